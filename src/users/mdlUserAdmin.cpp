#include "users/mdlUserAdmin.h"

#include "core/SystemConv.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QStringList>

namespace mdlUserAdmin {

namespace {

int adminFirstNumber(const std::shared_ptr<Quarrydb11> &db, const QString &sql, const QVariantList &params = {})
{
    std::shared_ptr<Recordset> rs = db->OpenRsParams(sql, params);
    if (!rs || rs->IsEOF())
        return 0;
    return lwconv::leadingLongOrZero(rs->Fields(0).Text());
}

// Whose rights a user has in one rights mode.
struct AdminHolder {
    int kind = 0; // 0 a user (himself or his template), 1 a permission group
    int id = 0;
    QString name;
    bool operator==(const AdminHolder &o) const { return kind == o.kind && id == o.id; }
};

struct AdminUserRow {
    int id = 0;
    QString name;
    int permId = 0;
    QString groupName;
    int templateId = 0;
    QString templateName;
};

AdminHolder adminHolderIn(const AdminUserRow &u, int mode)
{
    if (mode == 1 && u.permId > 0)
        return {1, u.permId, u.groupName};
    if (mode != 1 && u.templateId > 0)
        return {0, u.templateId, u.templateName};
    return {0, u.id, u.name};
}

QString adminHolderText(const std::shared_ptr<Quarrydb11> &db, const AdminHolder &h, int userId)
{
    const bool hasRows = adminFirstNumber(db, QStringLiteral("Select Count(*) From Sys_Permission Where UserID=? And HolderKind=?"),
                                          {h.id, h.kind})
                         > 0;
    QString text;
    if (h.kind == 1)
        text = QStringLiteral("权限组[") + h.name + QStringLiteral("]的权限");
    else if (h.id != userId)
        text = QStringLiteral("权限模板[") + h.name + QStringLiteral("]的权限");
    else
        text = QStringLiteral("本人单独设置的权限");
    if (!hasRows)
        text += QStringLiteral("（从未设置过，即各功能的默认权限）");
    return text;
}

} // namespace

QString ModeSwitchQuestion(const std::shared_ptr<Quarrydb11> &db, int toMode)
{
    if (!db || !db->IsOpen())
        return QString();
    const int fromMode = toMode == 1 ? 0 : 1;
    std::shared_ptr<Recordset> rs = db->OpenRs(QStringLiteral(
        "Select U.ID, U.Name, U.PermID, G.Name As GroupName, U.UserAuthID, T.Name As TemplateName From Sys_Users As U "
        "Left Join Sys_PermGroup As G On G.ID = U.PermID Left Join Sys_Users As T On T.ID = U.UserAuthID "
        "Where U.ParentID<>0 Order By U.OrderNo, U.ID"));
    if (!rs)
        return QString();
    QStringList lines;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        AdminUserRow u;
        u.id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        u.name = rs->Text(QStringLiteral("Name"));
        u.permId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("PermID")));
        u.groupName = rs->Text(QStringLiteral("GroupName"));
        u.templateId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("UserAuthID")));
        u.templateName = rs->Text(QStringLiteral("TemplateName"));
        const AdminHolder before = adminHolderIn(u, fromMode);
        const AdminHolder after = adminHolderIn(u, toMode);
        if (before == after)
            continue;
        lines << QStringLiteral("  ") + u.name + QStringLiteral("：") + adminHolderText(db, before, u.id) + QStringLiteral(" → ")
                     + adminHolderText(db, after, u.id);
    }
    QString text = toMode == 1 ? QStringLiteral("启用权限授权模式后，用户的权限取自其所属的权限组，不再取自本人或权限模板的设置。")
                               : QStringLiteral("取消权限授权模式后，用户的权限不再取自权限组，而取自本人或其权限模板的设置。");
    text += QStringLiteral("\n\n");
    if (lines.isEmpty())
        text += QStringLiteral("目前没有用户的权限因此改变。");
    else
        text += QStringLiteral("以下用户的权限将改变：\n") + lines.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\n切换在关闭本窗口时保存，用户下次登录时按新的模式取得权限。确实要切换吗？");
    return text;
}

QString DeleteHolderQuestion(const std::shared_ptr<Quarrydb11> &db, bool group, int id, const QString &name)
{
    QString text = (group ? QStringLiteral("确实要删除权限组：\n\n") : QStringLiteral("确实要删除用户：\n\n")) + name;
    if (!db || !db->IsOpen())
        return text;
    std::shared_ptr<Recordset> rs = db->OpenRsParams(
        group ? QStringLiteral("Select ID, Name From Sys_Users Where PermID=? And ParentID<>0 Order By OrderNo, ID")
              : QStringLiteral("Select ID, Name From Sys_Users Where UserAuthID=? And ParentID<>0 Order By OrderNo, ID"),
        {id});
    QStringList lines;
    for (; rs && !rs->IsEOF(); rs->MoveNext()) {
        const int userId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        // Without the holder he is his own holder: a member has no group any more, a follower no template.
        const AdminHolder after{0, userId, rs->Text(QStringLiteral("Name"))};
        lines << QStringLiteral("  ") + rs->Text(QStringLiteral("Name")) + QStringLiteral(" → ") + adminHolderText(db, after, userId);
    }
    if (lines.isEmpty())
        return text;
    text += group ? QStringLiteral("\n\n以下用户的权限取自该权限组，删除后改为：\n")
                  : QStringLiteral("\n\n以下用户以该用户为权限模板，删除后改为：\n");
    text += lines.join(QLatin1Char('\n'));
    return text;
}

int UserFolderID(const std::shared_ptr<Quarrydb11> &db)
{
    if (!db || !db->IsOpen())
        return 0;
    int folder = adminFirstNumber(db, QStringLiteral("Select Min(F.ID) From Sys_Users As F Where F.ParentID=0 And Exists "
                                                     "(Select 1 From Sys_Users As U Where U.ParentID=F.ID)"));
    if (folder <= 0)
        folder = adminFirstNumber(db, QStringLiteral("Select Min(ID) From Sys_Users Where ParentID=0"));
    if (folder > 0)
        return folder;
    const qint64 id = db->NextId(QStringLiteral("Sys_Users"));
    if (id <= 0)
        return 0;
    if (!db->ExecParams(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (?, '', ?, '', 0, 0)"),
                        {id, QStringLiteral("用户")}))
        return 0;
    return int(id);
}

int FileUnder(const std::shared_ptr<Quarrydb11> &db, int parentId)
{
    if (!db || !db->IsOpen())
        return 0;
    if (parentId > 0 && adminFirstNumber(db, QStringLiteral("Select ID From Sys_Users Where ID=?"), {parentId}) == parentId)
        return parentId;
    return UserFolderID(db);
}

} // namespace mdlUserAdmin

/*
 * Keeps the user table and the approval name lists consistent when users are added, renamed or
 * filed, and when a rights holder changes or is deleted. The name, group and department checks run
 * before any write. AddUser and RenameUser open a DbTransaction and call FileUnder/UserFolderID or
 * CarryRename inside it, so the folder, the user row, the rewritten approval lists and the log
 * entry commit together. CarryRename finds its tables through adminNamePlaces and rewrites each
 * list with RenameInNameList. ModeSwitchQuestion and DeleteHolderQuestion only read: they resolve
 * each user's rights holder with adminHolderIn and describe it with adminHolderText. Failed reads
 * are kept apart from empty results through std::optional or an unread flag.
 */
#include "users/mdlUserAdmin.h"

#include "core/SystemConv.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlSystemTypeDetail.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "users/mdlJxcLog.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace mdlUserAdmin {

namespace {

// The first column of the first row as a number (0 when there is no row); nothing when the read fails,
// so that a failed look-up is never taken for "none".
std::optional<int> adminFirstNumber(const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                                    const QVariantList &params = {})
{
    std::shared_ptr<Recordset> rs = db->OpenRsParams(sql, params);
    if (!rs)
        return std::nullopt;
    if (rs->IsEOF())
        return 0;
    // An open recordset with a row is parsed from the first field's text by
    // lwconv::leadingLongOrZero, so a Count or Min comes back as a plain int.
    return lwconv::leadingLongOrZero(rs->Fields(0).Text());
}

// Whose rights a user has in one rights mode.
struct AdminHolder {
    int kind = 0; // 0 a user (himself or his template), 1 a permission group
    int id = 0;
    QString name;
    bool operator==(const AdminHolder &o) const { return kind == o.kind && id == o.id; }
};

// One user as ModeSwitchQuestion reads him, with the joined names of his permission group and his
// template user. An id of 0 or below means none is set, since adminHolderIn tests for values above
// 0.
struct AdminUserRow {
    int id = 0;
    QString name;
    int permId = 0;
    QString groupName;
    int templateId = 0;
    QString templateName;
};

// Picks the holder for a rights mode. Mode 1 uses the permission group when permId > 0; any other
// mode uses the template user when templateId > 0; otherwise the user holds his own rights.
// Example: permId 7 and templateId 3 give group 7 in mode 1 and user 3 in mode 0; with both 0 he
// is his own holder in either mode.
AdminHolder adminHolderIn(const AdminUserRow &u, int mode)
{
    if (mode == 1 && u.permId > 0)
        return {1, u.permId, u.groupName};
    if (mode != 1 && u.templateId > 0)
        return {0, u.templateId, u.templateName};
    return {0, u.id, u.name};
}

// Nothing when the holder's rights cannot be counted: a failed count is not "never set".
std::optional<QString> adminHolderText(const std::shared_ptr<Quarrydb11> &db, const AdminHolder &h, int userId)
{
    // Whether any Sys_Permission row exists for this holder decides the never-set suffix. The
    // count is keyed by both id and kind, so a group and a user with the same id stay apart.
    const std::optional<int> rows = adminFirstNumber(
        db, QStringLiteral("Select Count(*) From Sys_Permission Where UserID=? And HolderKind=?"), {h.id, h.kind});
    if (!rows)
        return std::nullopt;
    const bool hasRows = *rows > 0;
    QString text;
    // A user-kind holder whose id differs from userId is the user's template; the same id means
    // the user's own settings.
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

// The columns that name users for approvals, table by table (each table as the database spells it): the
// waiting approvers and the deciders of every table with the approval columns (records, bill headers,
// the approval requests and their history), and the flows' own lists. Read from the database itself, so
// a record type or bill table added later is covered too. False when the tables cannot be listed.
struct AdminNamePlace {
    QString table;
    QStringList columns;
};

// Lists every base table, through information_schema when GetDbType() is 1 and through
// sqlite_master otherwise, then probes the columns of each table.
bool adminNamePlaces(Quarrydb11 &db, QList<AdminNamePlace> *places)
{
    std::shared_ptr<Recordset> rs = db.OpenRs(
        db.GetDbType() == 1 ? QStringLiteral("Select table_name From information_schema.tables "
                                             "Where table_schema=current_schema() And table_type='BASE TABLE'")
                            : QStringLiteral("Select name From sqlite_master Where type='table' And name Not Like 'sqlite%'"));
    if (!rs)
        return false;
    QStringList tables;
    for (; !rs->IsEOF(); rs->MoveNext())
        tables << rs->Fields(0).Text();
    // Besides the approval columns every such table has, the flows' lists and the deciders of the history,
    // which the next decision reads back into the list of who has decided.
    const QHash<QString, QStringList> own = {
        {QStringLiteral("oa_flowstep"), {QStringLiteral("AuthManList")}},
        {QStringLiteral("oa_flowlist"), {QStringLiteral("UserListPerm")}},
        {QStringLiteral("oa_authstep"), {QStringLiteral("AuthMan")}},
    };
    for (const QString &table : std::as_const(tables)) {
        // Where 1=0 reads no rows and yields only the column set for HasField. A failed probe
        // fails the whole listing, so CarryRename never works from a partial list.
        std::shared_ptr<Recordset> cols = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        if (!cols)
            return false;
        // Tables without ID are skipped because CarryRename writes each changed row back by ID.
        if (!cols->HasField(QStringLiteral("ID")))
            continue;
        // The fixed map is keyed in lower case, so the table name, as the database spells it, is
        // lowered before the look-up.
        QStringList wanted = own.value(table.toLower());
        // A table with NextAuthMan is taken to carry the approval columns, and AuthEdManList is
        // wanted with it. Only the columns the table really has are kept.
        if (cols->HasField(QStringLiteral("NextAuthMan")))
            wanted << QStringLiteral("NextAuthMan") << QStringLiteral("AuthEdManList");
        QStringList present;
        for (const QString &c : std::as_const(wanted))
            if (cols->HasField(c))
                present << c;
        if (!present.isEmpty())
            places->append({table, present});
    }
    return true;
}

// The separators of the approval name lists are the ASCII comma, semicolon and bar, the full-width
// comma and semicolon, and any character QChar::isSpace accepts. UserNameRefusal refuses names
// that contain any of them, so a stored name is always one whole token between separators.
bool adminIsSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QChar(0xFF0C) || c == QLatin1Char(';') || c == QChar(0xFF1B) || c == QLatin1Char('|')
           || c.isSpace();
}

} // namespace

// Copies separators one by one and compares each maximal run of non-separators with `from` as a
// whole. Example: list "张三,张三丰 李四", from 张三 and to 王五 gives "王五,张三丰 李四". Runs of separators and
// their kinds are kept as they are.
QString RenameInNameList(const QString &list, const QString &from, const QString &to)
{
    // Tokens are never empty, so an empty `from` could match nothing and the list is returned
    // unchanged.
    if (from.isEmpty())
        return list;
    QString out;
    out.reserve(list.size());
    int i = 0;
    while (i < list.size()) {
        if (adminIsSeparator(list.at(i))) {
            out += list.at(i++);
            continue;
        }
        int end = i;
        while (end < list.size() && !adminIsSeparator(list.at(end)))
            ++end;
        const QString token = list.mid(i, end - i);
        out += token == from ? to : token;
        i = end;
    }
    return out;
}

namespace {

// Takes the defined size of Sys_Users.Name as the driver reports it from an empty result. A closed
// connection, a failed read or a size of 0 falls back to kUserNameMax.
int adminNameMax(Quarrydb11 &db)
{
    if (db.IsOpen()) {
        std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select Name From Sys_Users Where 1=0"));
        if (rs && rs->HasField(QStringLiteral("Name")) && rs->Fields(QStringLiteral("Name")).DefinedSize() > 0)
            return rs->Fields(QStringLiteral("Name")).DefinedSize();
    }
    return kUserNameMax;
}

} // namespace

int UserNameMax(const std::shared_ptr<Quarrydb11> &db)
{
    return db ? adminNameMax(*db) : kUserNameMax;
}

QString UserNameRefusal(const std::shared_ptr<Quarrydb11> &db, int id, const QString &name)
{
    if (!db)
        return QStringLiteral("没有打开的帐套");
    return UserNameRefusal(*db, id, name);
}

// Checks in a fixed order: connection, blank name, separators, length, then a case-insensitive
// duplicate among the other rows. Only the first refusal found is returned. *unread is set only
// for the closed connection and the failed duplicate read, so a caller can tell an unreadable
// table from a bad name.
QString UserNameRefusal(Quarrydb11 &db, qint64 id, const QString &name, bool *unread)
{
    if (unread)
        *unread = false;
    if (!db.IsOpen()) {
        if (unread)
            *unread = true;
        return QStringLiteral("没有打开的帐套");
    }
    // A name of only blanks is refused here; apart from that, the name is checked as given,
    // without trimming.
    if (name.trimmed().isEmpty())
        return QStringLiteral("用户名不能为空");
    if (std::any_of(name.begin(), name.end(), adminIsSeparator))
        return QStringLiteral("用户名中不能有逗号、分号、竖线或空格（审批流程以它们分隔用户名）");
    const int most = adminNameMax(db);
    // size() counts UTF-16 code units.
    if (name.size() > most)
        return QStringLiteral("用户名最多 %1 个字符，输入了 %2 个").arg(most).arg(name.size());
    // Names are compared as the login compares them, without regard to case.
    std::shared_ptr<Recordset> rs = db.OpenRsParams(
        QStringLiteral("Select Count(*) From Sys_Users Where Lower(Name)=Lower(?) And ID<>?"), {name, id});
    if (!rs) {
        if (unread)
            *unread = true;
        return QStringLiteral("无法读取已有的用户：") + db.GetLastError();
    }
    if (!rs->IsEOF() && lwconv::leadingLongOrZero(rs->Fields(0).Text()) > 0)
        return QStringLiteral("用户[") + name + QStringLiteral("]已经存在");
    return QString();
}

bool CarryRename(const std::shared_ptr<Quarrydb11> &db, const QString &oldName, const QString &newName, QString *why)
{
    if (!db) {
        if (why)
            *why = QStringLiteral("没有打开的帐套");
        return false;
    }
    return CarryRename(*db, oldName, newName, why);
}

// Works in order: list the name places, open a DbTransaction, rewrite each place, write the log,
// commit. An empty oldName skips the listing, so no table is touched and only the log entry is
// written.
bool CarryRename(Quarrydb11 &db, const QString &oldName, const QString &newName, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!db.IsOpen())
        return fail(QStringLiteral("没有打开的帐套"));
    // Identical names leave nothing to carry, and no log entry is written.
    if (oldName == newName)
        return true;
    QList<AdminNamePlace> places;
    if (!oldName.isEmpty() && !adminNamePlaces(db, &places))
        return fail(QStringLiteral("无法读取审批流程所在的数据表：") + db.GetLastError());
    DbTransaction tx(db);
    if (!tx.ok())
        return fail(db.GetLastError());
    for (const AdminNamePlace &place : std::as_const(places)) {
        QStringList likes;
        QVariantList params;
        for (const QString &c : place.columns) {
            // The Like with % on both sides is only a coarse filter: it also matches names that
            // merely contain oldName. RenameInNameList then decides which whole tokens change.
            likes << c + QStringLiteral(" Like ?");
            params << QStringLiteral("%") + oldName + QStringLiteral("%");
        }
        std::shared_ptr<Recordset> rs = db.OpenRsParams(
            QStringLiteral("Select ID, ") + place.columns.join(QStringLiteral(", ")) + QStringLiteral(" From ")
                + place.table + QStringLiteral(" Where ") + likes.join(QStringLiteral(" Or ")),
            params);
        if (!rs)
            return fail(db.GetLastError());
        QList<QVariantList> updates;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QVariantList values;
            bool changed = false;
            for (const QString &c : place.columns) {
                // NULL values stay NULL and never count as changed. A row is written only when at
                // least one of its columns really changes.
                const QVariant before = rs->Value(c);
                const QString after = RenameInNameList(before.toString(), oldName, newName);
                changed = changed || (!before.isNull() && after != before.toString());
                values << (before.isNull() ? before : QVariant(after));
            }
            if (changed)
                updates << (values << rs->Value(QStringLiteral("ID")));
        }
        QStringList sets;
        for (const QString &c : place.columns)
            sets << c + QStringLiteral("=?");
        const QString update = QStringLiteral("Update ") + place.table + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(" Where ID=?");
        // The updates run only after the recordset has been read to its end. Any failed write
        // stops the carry with the database's error.
        for (const QVariantList &values : std::as_const(updates))
            if (!db.ExecParams(update, values))
                return fail(db.GetLastError());
    }
    // The log names the user by his new name and says what he was called, whichever window renamed him.
    if (!mdlJxc::AddLogInfoEx(db, newName, QStringLiteral("用户设置"), QStringLiteral("重命名用户：") + oldName, true))
        return fail(QStringLiteral("无法写入日志：") + db.GetLastError());
    if (!tx.commit())
        return fail(db.GetLastError());
    return true;
}

// Reads the stored name and checks the trimmed new name. Then, in one DbTransaction, it writes
// Name and Code and calls CarryRename, which opens its own DbTransaction inside this one.
bool RenameUser(const std::shared_ptr<Quarrydb11> &db, int id, const QString &code, const QString &newName,
                QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!db || !db->IsOpen())
        return fail(QStringLiteral("没有打开的帐套"));
    const QString name = newName.trimmed();
    std::shared_ptr<Recordset> rs = db->OpenRsParams(QStringLiteral("Select Name From Sys_Users Where ID=?"), {id});
    if (!rs)
        return fail(db->GetLastError());
    if (rs->IsEOF())
        return fail(QStringLiteral("该用户已不存在"));
    const QString oldName = rs->Text(QStringLiteral("Name"));
    // A name kept as it was is not checked again (a user of an older build keeps his name with a new code).
    if (name != oldName || name.isEmpty())
        if (const QString refusal = UserNameRefusal(db, id, name); !refusal.isEmpty())
            return fail(refusal);

    DbTransaction tx(*db);
    if (!tx.ok())
        return fail(db->GetLastError());
    if (!db->ExecParams(QStringLiteral("Update Sys_Users Set Name=?, Code=? Where ID=?"), {name, code, id}))
        return fail(db->GetLastError());
    // CarryRename has already filled *why on failure, so this returns false as it is, before the
    // commit.
    if (!CarryRename(db, oldName, name, why))
        return false;
    if (!tx.commit())
        return fail(db->GetLastError());
    return true;
}

// Reads every top-level row (ParentID NULL or 0) with a count of its children. It sorts each row
// into a stray user, a folder holding users or a bare folder, then moves the strays below one
// folder in a DbTransaction.
int FileStrayUsers(const std::shared_ptr<Quarrydb11> &db)
{
    if (!db || !db->IsOpen())
        return -1;
    std::shared_ptr<Recordset> rs = db->OpenRs(QStringLiteral(
        "Select T.ID, T.ParentID, T.Code, T.UserName, T.Pwd, T.PermID, T.UserAuthID, T.GroupID, "
        "(Select Count(*) From Sys_Users As C Where C.ParentID=T.ID) As Below "
        "From Sys_Users As T Where T.ParentID Is Null Or T.ParentID=0 Order By T.ID"));
    if (!rs)
        return -1;
    QList<int> strays;
    int folderWithUsers = 0;
    int bareFolder = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        const bool holdsUsers = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("Below"))) > 0;
        // A NULL ParentID alone marks a user. Otherwise any non-blank code, user name or password,
        // or any positive PermID, UserAuthID or GroupID does.
        bool userData = rs->Value(QStringLiteral("ParentID")).isNull();
        for (const char *c : {"Code", "UserName", "Pwd"})
            userData = userData || !rs->Text(QString::fromLatin1(c)).trimmed().isEmpty();
        for (const char *c : {"PermID", "UserAuthID", "GroupID"})
            userData = userData || lwconv::leadingLongOrZero(rs->Text(QString::fromLatin1(c))) > 0;
        // A row with children is never a stray. Rows come in ascending ID, so the chosen folders
        // have the lowest such ids. Example: row 1 (has children), row 5 (no children, Pwd set)
        // and row 8 (no children, nothing set) give strays {5}, folderWithUsers 1 and bareFolder
        // 8.
        if (!holdsUsers && userData)
            strays << id;
        else if (holdsUsers && folderWithUsers == 0)
            folderWithUsers = id;
        else if (!holdsUsers && bareFolder == 0)
            bareFolder = id;
    }
    if (strays.isEmpty())
        return 0;
    DbTransaction tx(*db);
    if (!tx.ok())
        return -1;
    // A folder holding users wins over a bare one. With neither, a folder named 用户 with ParentID 0
    // is inserted in the same transaction.
    int folder = folderWithUsers > 0 ? folderWithUsers : bareFolder;
    if (folder <= 0) {
        const qint64 id = db->NextId(QStringLiteral("Sys_Users"));
        if (id <= 0
            || !db->ExecParams(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (?, '', ?, '', 0, 0)"),
                               {id, QStringLiteral("用户")}))
            return -1;
        folder = int(id);
    }
    for (int id : std::as_const(strays))
        if (!db->ExecParams(QStringLiteral("Update Sys_Users Set ParentID=? Where ID=?"), {folder, id}))
            return -1;
    if (!tx.commit())
        return -1;
    // The number of rows moved. The earlier return of 0 means nothing needed moving, and no
    // transaction was opened then.
    return int(strays.size());
}

// Reads every non-folder user with the names of his group and template, and compares his holder in
// the current mode with his holder in toMode. Only users whose holder changes are listed. Any
// toMode other than 1 is taken as a switch away from mode 1.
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
        // Holders are equal when kind and id match. A user with neither group nor template, for
        // instance, holds his own rights in both modes and is not listed.
        if (before == after)
            continue;
        const std::optional<QString> was = adminHolderText(db, before, u.id);
        // The second text is read only when the first succeeded. Either failing makes the whole
        // question empty rather than partial.
        const std::optional<QString> will = was ? adminHolderText(db, after, u.id) : std::nullopt;
        if (!will)
            return QString();
        lines << QStringLiteral("  ") + u.name + QStringLiteral("：") + *was + QStringLiteral(" → ") + *will;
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

// The dependents are the users whose PermID (for a group) or UserAuthID (for a template user) is
// id. Folders are left out by ParentID<>0.
QString DeleteHolderQuestion(const std::shared_ptr<Quarrydb11> &db, bool group, int id, const QString &name,
                             QString *why)
{
    // Returns an empty question with the database's last error in *why, or the no-account-set text
    // when there is no database.
    auto fail = [&db, why]() {
        if (why)
            *why = db ? db->GetLastError() : QStringLiteral("没有打开的帐套");
        return QString();
    };
    if (!db || !db->IsOpen())
        return fail();
    QString text = (group ? QStringLiteral("确实要删除权限组：\n\n") : QStringLiteral("确实要删除用户：\n\n")) + name;
    std::shared_ptr<Recordset> rs = db->OpenRsParams(
        group ? QStringLiteral("Select ID, Name From Sys_Users Where PermID=? And ParentID<>0 Order By OrderNo, ID")
              : QStringLiteral("Select ID, Name From Sys_Users Where UserAuthID=? And ParentID<>0 Order By OrderNo, ID"),
        {id});
    if (!rs)
        return fail();
    QStringList lines;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int userId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        // Without the holder he is his own holder: a member has no group any more, a follower no template.
        const AdminHolder after{0, userId, rs->Text(QStringLiteral("Name"))};
        // Reads whether this user ever had his own rights set; that decides the suffix of his
        // line.
        const std::optional<QString> rights = adminHolderText(db, after, userId);
        if (!rights)
            return fail();
        lines << QStringLiteral("  ") + rs->Text(QStringLiteral("Name")) + QStringLiteral(" → ") + *rights;
    }
    if (lines.isEmpty())
        return text;
    text += group ? QStringLiteral("\n\n以下用户的权限取自该权限组，删除后改为：\n")
                  : QStringLiteral("\n\n以下用户以该用户为权限模板，删除后改为：\n");
    text += lines.join(QLatin1Char('\n'));
    return text;
}

// Looks for the lowest top-level row with children, then for the lowest top-level row. It inserts
// a folder only when both look-ups were read and found none. No transaction is opened here, so the
// insert belongs to whatever unit of work the caller holds.
int UserFolderID(const std::shared_ptr<Quarrydb11> &db)
{
    if (!db || !db->IsOpen())
        return 0;
    // A look-up that fails is no answer: only a table read to the end without a folder gets a new one.
    std::optional<int> folder = adminFirstNumber(
        db,
        QStringLiteral("Select Min(F.ID) From Sys_Users As F Where F.ParentID=0 And Exists "
                       "(Select 1 From Sys_Users As U Where U.ParentID=F.ID)"));
    // A value of 0 or less is an answer of no such folder; nullopt is a failed read and is never
    // taken for one.
    if (folder && *folder <= 0)
        folder = adminFirstNumber(db, QStringLiteral("Select Min(ID) From Sys_Users Where ParentID=0"));
    if (!folder)
        return 0;
    if (*folder > 0)
        return *folder;
    const qint64 id = db->NextId(QStringLiteral("Sys_Users"));
    if (id <= 0)
        return 0;
    if (!db->ExecParams(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (?, '', ?, '', 0, 0)"),
                        {id, QStringLiteral("用户")}))
        return 0;
    return int(id);
}

// Any existing row with id parentId is accepted as it is. A parent of 0 or below, or one whose row
// is gone, falls through to UserFolderID.
int FileUnder(const std::shared_ptr<Quarrydb11> &db, int parentId)
{
    if (!db || !db->IsOpen())
        return 0;
    if (parentId > 0) {
        const std::optional<int> found = adminFirstNumber(db, QStringLiteral("Select ID From Sys_Users Where ID=?"),
                                                          {parentId});
        if (!found)
            return 0;
        // The look-up answers 0 when no row has this id, so only an exact match returns parentId.
        if (*found == parentId)
            return parentId;
    }
    return UserFolderID(db);
}

int FileUnder(Quarrydb11 &db, int parentId)
{
    // The caller holds the connection (an import's unit of work); nothing here keeps it.
    return FileUnder(std::shared_ptr<Quarrydb11>(std::shared_ptr<Quarrydb11>(), &db), parentId);
}

// A permId of 0 needs no database and is accepted before the connection is checked.
QString PermGroupRefusal(const std::shared_ptr<Quarrydb11> &db, int permId)
{
    if (permId == 0)
        return QString();
    if (!db)
        return QStringLiteral("没有打开的帐套");
    return PermGroupRefusal(*db, permId);
}

// Refusals come in this order: closed connection or failed read (both set *unread), then a missing
// group, then the tree root.
QString PermGroupRefusal(Quarrydb11 &db, qint64 permId, bool *unread)
{
    if (unread)
        *unread = false;
    if (permId == 0)
        return QString();
    if (!db.IsOpen()) {
        if (unread)
            *unread = true;
        return QStringLiteral("没有打开的帐套");
    }
    std::shared_ptr<Recordset> rs = db.OpenRsParams(
        QStringLiteral("Select ID, ParentID, Code, Name From Sys_PermGroup Where ID=?"), {permId});
    if (!rs) {
        if (unread)
            *unread = true;
        return QStringLiteral("无法读取权限组：") + db.GetLastError();
    }
    if (rs->IsEOF())
        return QStringLiteral("权限组（编号%1）已不存在").arg(permId);
    // The row read here, with ID, ParentID, Code and Name, is what mdlSystem::IsTreeRootRow
    // judges.
    if (mdlSystem::IsTreeRootRow(*rs))
        return QStringLiteral("【") + rs->Text(QStringLiteral("Name"))
            + QStringLiteral("】是权限组树的根，包含全部权限组，本身不是权限组，请选定用户所属的权限组");
    return QString();
}

// The query's second column is 0 when mdlIndex::NotAllRecordsRootSql holds for the row and 1
// otherwise; a nonzero value gives the root refusal. A missing department is a refusal that sets
// neither *unread nor *root.
QString DepartmentRefusal(Quarrydb11 &db, qint64 groupId, bool *unread, bool *root)
{
    if (unread)
        *unread = false;
    if (root)
        *root = false;
    if (groupId == 0)
        return QString();
    auto unreadable = [unread](const QString &why) {
        if (unread)
            *unread = true;
        return why;
    };
    if (!db.IsOpen())
        return unreadable(QStringLiteral("没有打开的帐套"));
    const std::shared_ptr<Recordset> rs = db.OpenRsParams(
        QStringLiteral("Select G.Name, Case When %1 Then 0 Else 1 End From Sys_UGroup As G Where G.ID=?")
            .arg(mdlIndex::NotAllRecordsRootSql(QStringLiteral("Sys_UGroup"), QStringLiteral("G"))),
        {groupId});
    if (!rs)
        return unreadable(QStringLiteral("无法读取部门：") + db.GetLastError());
    if (rs->IsEOF())
        return QStringLiteral("部门（编号%1）已不存在").arg(groupId);
    if (rs->Fields(1).Value().toInt() != 0) {
        if (root)
            *root = true;
        return QStringLiteral("【") + rs->Fields(0).Text()
            + QStringLiteral("】是部门树的根，包含全部部门，本身不是部门，请选定用户所在的部门或留空");
    }
    return QString();
}

// Validation runs before the transaction. The transaction then covers any folder FileUnder
// creates, the new id and the insert, and *filedUnder is set only after the commit.
int AddUser(const std::shared_ptr<Quarrydb11> &db, int parentId, const QString &name, const QString &storedPwd,
            int permId, int *filedUnder, QString *why)
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return 0;
    };
    if (!db || !db->IsOpen())
        return fail(QStringLiteral("没有打开的帐套"));
    if (const QString refusal = UserNameRefusal(db, 0, name); !refusal.isEmpty())
        return fail(refusal);
    if (const QString refusal = PermGroupRefusal(db, permId); !refusal.isEmpty())
        return fail(refusal);
    // The folder a new account set first needs and the user in it: both or neither.
    DbTransaction tx(*db);
    if (!tx.ok())
        return fail(db->GetLastError());
    const int parent = FileUnder(db, parentId);
    if (parent <= 0)
        return fail(QStringLiteral("无法确定用户所在的分组：") + db->GetLastError());
    // The qint64 id from NextId is inserted as given but returned cast to int.
    const qint64 id = db->NextId(QStringLiteral("Sys_Users"));
    if (id <= 0)
        return fail(QStringLiteral("无法取得新用户的编号：") + db->GetLastError());
    if (!db->ExecParams(
            QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, Pwd, PermID) Values (?, ?, ?, ?, ?)"),
            {id, name, parent, storedPwd, permId}))
        return fail(db->GetLastError());
    if (!tx.commit())
        return fail(db->GetLastError());
    if (filedUnder)
        *filedUnder = parent;
    return int(id);
}

} // namespace mdlUserAdmin

/*
 * Loads the current user's permission dictionary and answers the permission checks from it.
 * LoadUserPermAll sets the holder with GetPermHolderID, walks the role tree into one default entry
 * per command, overlays the holder's own rows, adds the report-rights entry, and records the
 * outcome in gPermLoadState. The role walk leaves a visit list and a set of walked folders, which
 * the later overlay and the cycle guard read. The checks read only gDicPerm and gPermLoadState.
 * IsValidUserOper and CheckUserPwd query the database for users other than the current one.
 */
#include "users/mdlSystemPerm.h"

#include "lists/mdlSystemGroupPerm.h"

#include "core/mdlFile.h"
#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlString.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "core/mdlSoftIdentity.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"

#include <QSet>
#include <QStringList>

#include <exception>

// Every dictionary key is built from this id, and only this holder's Sys_Permission rows are read.
// LoadUserPermAll must set it before InitUserRoles runs, or the entries would be keyed to the
// previous holder.
int gCurPermGroupID = 0;
int gCurPermHolderKind = mdlSystem::kHolderUser;
QHash<QString, clsPerm> gDicPerm;
QString gUserCKList;

namespace mdlSystem {

// Starts as NotLoaded, so every operation check denies and every report check refuses until a load
// succeeds.
PermLoadState gPermLoadState = PermLoadState::NotLoaded;

namespace {

const QString kPermModule = QStringLiteral("mdlSystem");

// Role rows visited by the last role load, in visit order: the role's ID and its command id.
struct VisitedRole {
    int roleId;
    int code;
};
// Filled by walkRoles and read by InitUserPermission, so InitUserRoles has to run first.
// InitUserRoles clears it, and so does ClearUserPerm.
QList<VisitedRole> gVisitedRoles;
// Holds the folder ids already walked in this load. InitUserRolesChild uses it to stop on a folder
// that leads back to itself.
QSet<int> gVisitedFolders;

int permNumber(const QString &text)
{
    return lwconv::leadingLongOrZero(text);
}

int permNumber(Recordset &rs, const QString &field)
{
    return permNumber(rs.Text(field));
}

bool permAccountOpen()
{
    // Both conditions are needed: the connection object may exist while it is closed.
    return gDbAdo && gDbAdo->IsOpen();
}

// Walks the role rows of one query: commands become dictionary entries (first row of an id wins),
// folders are walked to any depth. False when a query of the walk could not be opened.
bool walkRoles(const QString &sql)
{
    // A query that cannot be opened is logged with its SQL and makes the walk report failure. The
    // dictionary keeps whatever earlier queries added.
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(sql);
    if (!rs) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRoles"), sql, gDbAdo->GetLastError());
        return false;
    }
    bool ok = true;
    QList<int> folders;
    try {
        while (!rs->IsEOF()) {
            const int id = permNumber(*rs, QStringLiteral("ID"));
            const QString codeText = rs->Text(QStringLiteral("Code")).trimmed();
            bool isNumber = false;
            // Examples: "" becomes 0 (a folder), "0" becomes 0 (a folder), "37" becomes command
            // 37, and "12a" or "-5" fail the test below.
            const int code = codeText.isEmpty() ? 0 : codeText.toInt(&isNumber);
            if (!codeText.isEmpty() && (!isNumber || code < 0)) {
                // Neither a folder nor a command: a row typed by hand ("12a", "-5") would otherwise claim a
                // command it does not name, or be walked as a folder. It guards nothing.
                mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRoles"),
                                      QStringLiteral("Sys_Roles ID=%1 Code=%2").arg(id).arg(codeText),
                                      QStringLiteral("the code is not a command id; the row is passed over"));
                rs->MoveNext();
                continue;
            }
            // A non-zero code is a command with its default string. Code 0 with a non-zero ID is a
            // folder. A row with both at 0 is passed over.
            if (code != 0) {
                clsPerm perm;
                perm.UserID = gCurPermGroupID;
                perm.PermString = rs->Text(QStringLiteral("PermString"));
                perm.RoleID = QString::number(id);
                perm.MsgID = code;
                // Every command row is recorded, including one whose id is already in the
                // dictionary, so that InitUserPermission can still match the holder's row for
                // either role.
                gVisitedRoles.append({id, code});
                const QString key = perm.Key();
                // The first role row of a command id keeps its entry and default string. Later
                // rows with the same id are only recorded in the visit list.
                if (!gDicPerm.contains(key))
                    gDicPerm.insert(key, perm);
            } else if (id != 0) {
                folders.append(id);
            }
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRoles"), QString(), QString::fromUtf8(e.what()));
        ok = false;
    }
    // The recordset is closed before descending, so nested queries never run while this one is
    // open. Each level holds only its own list of folder ids.
    rs->Close();
    for (int folder : folders)
        ok = InitUserRolesChild(folder) && ok;
    return ok;
}

} // namespace

// ---- loading -----------------------------------------------------------------------------------------

void ClearUserPerm()
{
    // The visit list and folder set are cleared too, so nothing from the previous user's walk can
    // feed the next overlay.
    gDicPerm.clear();
    gVisitedRoles.clear();
    gVisitedFolders.clear();
    gPermLoadState = PermLoadState::NotLoaded;
}

void EnsureHolderKindColumn()
{
    if (!permAccountOpen())
        return;
    // "Where 1=0" returns no rows but does return the field list, which HasField checks. An open
    // failure returns without changes.
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(QStringLiteral("Select * From Sys_Permission Where 1=0"));
    if (!rs || rs->HasField(QStringLiteral("HolderKind")))
        return;
    rs->Close();
    // Rows written before the column existed were all written for users. One unit: the column and the
    // key that keeps a user's and a permission group's rows apart.
    DbTransaction tx(*gDbAdo);
    // The statements run in order and stop at the first failure. The unique index keys on
    // HolderKind, UserID and RoleID, so a user and a group with the same id can each hold a row
    // for a role.
    const bool ok = gDbAdo->ExecSql(QStringLiteral("Alter Table Sys_Permission Add HolderKind INTEGER DEFAULT 0"))
                    && gDbAdo->ExecSql(QStringLiteral("Drop Index If Exists ux_Sys_Permission_Holder"))
                    && gDbAdo->ExecSql(QStringLiteral("Create Unique Index ux_Sys_Permission_Holder On "
                                                      "Sys_Permission (HolderKind, UserID, RoleID)"));
    // The error is read before commit, so a failed statement's message is logged rather than
    // whatever commit leaves behind.
    const QString error = gDbAdo->GetLastError();
    if (!ok || !tx.commit())
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("EnsureHolderKindColumn"), QString(),
                              ok ? gDbAdo->GetLastError() : error);
}

int GetPermHolderID(int userId, int &tempFlag, QString &holderName, int *holderKind)
{
    // The default answer is the user himself with kind user. It is returned for old account
    // versions, a closed account, a missing user row, or any exception.
    int result = userId;
    if (holderKind)
        *holderKind = kHolderUser;
    if (gDBVer <= 13 || !permAccountOpen())
        return result;
    try {
        // Group mode never touches tempFlag. A user whose PermID is 0 stays his own holder with
        // the user kind.
        if (gUsePermGroup != 0) {
            std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
                QStringLiteral("SELECT S.PermID, U.Name AS UserAuthName FROM Sys_Users AS S "
                               "LEFT JOIN Sys_PermGroup AS U ON S.PermID = U.ID Where S.ID=?"),
                {userId});
            if (!rs || rs->IsEOF())
                return result;
            const int permId = permNumber(*rs, QStringLiteral("PermID"));
            if (permId == 0)
                return result;
            result = permId;
            holderName = rs->Text(QStringLiteral("UserAuthName"));
            if (holderKind)
                *holderKind = kHolderGroup;
            return result;
        }
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
            QStringLiteral("SELECT S.IsTemp, S.ID, S.UserAuthID, U.Name AS UserAuthName FROM Sys_Users AS S "
                           "LEFT JOIN Sys_Users AS U ON S.UserAuthID = U.ID Where S.ID=?"),
            {userId});
        if (!rs || rs->IsEOF())
            return result;
        // Template mode: a UserAuthID of 0 keeps the user as holder. Either way the kind stays
        // kHolderUser and tempFlag receives IsTemp.
        const int authId = permNumber(*rs, QStringLiteral("UserAuthID"));
        if (authId != 0) {
            result = authId;
            holderName = rs->Text(QStringLiteral("UserAuthName"));
        }
        tempFlag = permNumber(*rs, QStringLiteral("IsTemp"));
    } catch (const std::exception &e) {
        // Any failure leaves the user as his own holder.
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("GetPermHolderID"), QString::number(userId),
                              QString::fromUtf8(e.what()));
    }
    return result;
}

bool InitUserRolesChild(int folderId)
{
    // A folder that holds itself (directly or further down) would never end the walk.
    if (gVisitedFolders.contains(folderId))
        return true;
    gVisitedFolders.insert(folderId);
    // The folder id is an int turned into text, so the statement carries only digits and a
    // possible sign.
    return walkRoles(QStringLiteral(" SELECT R.* FROM Sys_Roles As R  Where R.ParentID =") + QString::number(folderId));
}

bool InitUserRoles()
{
    if (!permAccountOpen())
        return false;
    // Each load starts a fresh visit order and folder set. Otherwise the previous walk's folders
    // would be skipped and its roles overlaid again.
    gVisitedRoles.clear();
    gVisitedFolders.clear();
    QString sql = QStringLiteral(" SELECT R.* FROM Sys_Roles As R ");
    QStringList folders;
    // Example: "3, x,7" keeps 3 and 7 and builds "In ( 3,7)". Parts that are not integers are
    // dropped. An empty or wholly invalid list selects every role row with no Where.
    for (const QString &part : gSoftParmRoleStrIndex.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            folders << QString::number(id);
    }
    if (!folders.isEmpty())
        sql += QStringLiteral(" Where R.ParentID In ( ") + folders.join(QLatin1Char(',')) + QLatin1Char(')');
    return walkRoles(sql);
}

bool InitUserPermission(int folderId)
{
    Q_UNUSED(folderId)
    if (!permAccountOpen())
        return false;
    const QString sql = QStringLiteral("SELECT P.RoleID, P.PermString FROM Sys_Permission AS P "
                                       "Where P.UserID=? And P.HolderKind=?");
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {gCurPermGroupID, gCurPermHolderKind});
    if (!rs) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserPermission"), sql, gDbAdo->GetLastError());
        return false;
    }
    QHash<int, QString> own;
    try {
        while (!rs->IsEOF()) {
            // RoleID is the key, so a second row with the same RoleID replaces the first one's
            // string.
            own.insert(permNumber(*rs, QStringLiteral("RoleID")), rs->Text(QStringLiteral("PermString")));
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserPermission"), sql, QString::fromUtf8(e.what()));
        return false;
    }
    // Applied in the order the role rows were visited: of two roles with one command id, the later wins.
    for (const VisitedRole &role : std::as_const(gVisitedRoles)) {
        const auto it = own.constFind(role.roleId);
        if (it == own.constEnd())
            continue;
        // The key uses the command id of the visited role, not the role id. Example: roles 10 and
        // 20 both carry code 500 and both have own rows, so entry 500 ends with role 20's string.
        const auto entry = gDicPerm.find(clsPerm::MakeKey(gCurPermGroupID, role.code));
        // A visited role whose entry is missing, such as one removed by a duplicate insert
        // elsewhere, is passed over.
        if (entry != gDicPerm.end())
            entry->PermString = *it;
    }
    return true;
}

bool InitUserRptPerm()
{
    if (!permAccountOpen())
        return false;
    // The report-rights entry is one row whose role id is soft id plus 100000, under the same
    // holder and kind as the other rows.
    const int rptId = gSoftID + kReportRightsBase;
    const QString sql = QStringLiteral("Select * From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?");
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {gCurPermGroupID, gCurPermHolderKind, rptId});
    if (!rs) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRptPerm"), sql, gDbAdo->GetLastError());
        return false;
    }
    try {
        // No row adds no entry. IsValidRpt then refuses every report, but the load still counts as
        // succeeded.
        if (!rs->IsEOF()) {
            clsPerm perm;
            perm.UserID = gCurPermGroupID;
            perm.MsgID = rptId;
            perm.PermString = rs->Text(QStringLiteral("PermString"));
            // insert replaces any entry already stored under this key.
            gDicPerm.insert(perm.Key(), perm);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRptPerm"), sql, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void InitUserPermByRole(int groupBase, int userId)
{
    if (!permAccountOpen())
        return;
    // Example: a group base of 102000 plus soft id 5 reads role 102005.
    const int roleId = groupBase + gSoftID;
    const QString sql = QStringLiteral("Select * From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?");
    try {
        // The row is read with the user kind and the given user id, not with the current holder or
        // its kind.
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {userId, int(kHolderUser), roleId});
        if (!rs) {
            mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRptPerm"), sql, gDbAdo->GetLastError());
            return;
        }
        if (!rs->IsEOF()) {
            clsPerm perm;
            perm.UserID = userId;
            perm.MsgID = roleId;
            perm.PermString = rs->Text(QStringLiteral("PermString"));
            gDicPerm.insert(perm.Key(), perm);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserRptPerm"), sql, QString::fromUtf8(e.what()));
    }
}

bool LoadUserPermAll(int folder)
{
    // Failed is set before anything is read, so checks made during the load deny. A missing user
    // or closed account returns with this state.
    gDicPerm.clear();
    gPermLoadState = PermLoadState::Failed;
    if (gCurUserID <= 0 || !permAccountOpen())
        return false;
    EnsureHolderKindColumn();
    int tempFlag = 0;
    QString holderName;
    int kind = kHolderUser;
    // The holder must be known before the role walk, because each entry's key is built from
    // gCurPermGroupID.
    gCurPermGroupID = GetPermHolderID(gCurUserID, tempFlag, holderName, &kind);
    gCurPermHolderKind = kind;
    // Each step runs even after an earlier failure, so one log line is written per unreadable
    // part. The order matters: the overlay needs the visit list, and the report entry is added
    // last.
    bool ok = InitUserRoles();
    ok = InitUserPermission(folder) && ok;
    ok = InitUserRptPerm() && ok;
    // The warehouses this user may see; a list that cannot be read limits to none rather than to all.
    try {
        mdlSystem::InitUserCKList();
    } catch (const std::exception &e) {
        // "''" is a quoted empty name, so a warehouse list built from it matches no warehouse.
        gUserCKList = QStringLiteral("''");
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("InitUserCKList"), QString(), QString::fromUtf8(e.what()));
    }
    gPermLoadState = ok ? PermLoadState::Loaded : PermLoadState::Failed;
    qCDebug(lcUsers) << "rights of user" << gCurUserID << "holder" << gCurPermGroupID << "kind" << kind
                     << (ok ? "loaded:" : "failed after") << gDicPerm.size() << "entries";
    // A failed load leaves an empty dictionary and the Failed state, so no partial rights remain.
    if (!ok)
        gDicPerm.clear();
    return ok;
}

// ---- checks ------------------------------------------------------------------------------------------

QString GrantHintText(const QString &breaks)
{
    return breaks + QStringLiteral("您也可以 单击 【文件】再选择【用户设置】进行操作授权！");
}

QString RefusalText(const QString &refusal, const QString &selfHelp)
{
    // Administrators get the pointer to 用户设置. A refusal that already tells the user to contact the
    // administrator is returned as it is.
    if (IsAdministrator())
        return refusal + selfHelp;
    if (refusal.contains(QStringLiteral("联系管理员")))
        return refusal;
    qsizetype breaks = 0;
    // Only the leading line breaks of selfHelp are kept. Example: for "\n\n您也可以…", breaks is 2 and
    // the text becomes refusal + "\n\n" + the contact sentence.
    while (breaks < selfHelp.size() && (selfHelp[breaks] == QLatin1Char('\r') || selfHelp[breaks] == QLatin1Char('\n')))
        ++breaks;
    return refusal + selfHelp.left(breaks) + QStringLiteral("请联系管理员为您开通权限！");
}

QString OperWarningText()
{
    return RefusalText(QStringLiteral("用户") + gCurUserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
                       GrantHintText(QStringLiteral("\n\n")));
}

QString ReportWarningText()
{
    return RefusalText(QStringLiteral("用户") + gCurUserName
                           + QStringLiteral("没有对该报表查询的权限，请联系管理员为您开通权限！"),
                       GrantHintText(QStringLiteral("\n\n")));
}

QString PasswordWarningText(const QString &name)
{
    return QStringLiteral("用户") + name + QStringLiteral("不存在或者密码错误！请重新输入");
}

bool IsNotValidOper(int id, int op)
{
    // NotLoaded and Failed both deny, whatever the dictionary holds.
    if (gPermLoadState != PermLoadState::Loaded)
        return true;
    const auto it = gDicPerm.constFind(clsPerm::MakeKey(gCurPermGroupID, id));
    // After a good load, a command that has no entry is allowed.
    if (it == gDicPerm.constEnd())
        return false;
    return !it->IsValidOper(op);
}

bool IsNotValidOperMsg(int id, int op)
{
    const bool refused = IsNotValidOper(id, op);
    if (refused)
        lw::MsgBox(OperWarningText(), lw::vbExclamation);
    return refused;
}

bool IsValidRpt(int reportId)
{
    if (gPermLoadState != PermLoadState::Loaded)
        return false;
    // The report entry sits under soft id plus 100000. Without it, or before a good load, every
    // report is refused.
    const auto it = gDicPerm.constFind(clsPerm::MakeKey(gCurPermGroupID, gSoftID + kReportRightsBase));
    return it != gDicPerm.constEnd() && it->IsValidRpt(reportId);
}

bool IsValidRptMsg(int reportId)
{
    const bool allowed = IsValidRpt(reportId);
    if (!allowed)
        lw::MsgBox(ReportWarningText(), lw::vbExclamation);
    return allowed;
}

int GetPropPermID(int controlType, int gridType)
{
    // Example: control type 5 with grid type 37 gives 10037. Control type 4 gives 0.
    return (controlType == 5 || controlType == 6) ? gridType + kTabRightsBase : 0;
}

QString GetBillManSql(int gridType, int id)
{
    Q_UNUSED(gridType)
    if (IsNotValidOper(id, 5)) {
        return QStringLiteral("billman = ") + SqlQuote::text(gCurUserName);
    }
    return QString();
}

bool IsValidUserOper(int userId, int id, int op)
{
    if (!permAccountOpen())
        return false;
    try {
        int tempFlag = 0;
        QString holderName;
        int kind = kHolderUser;
        // Any holder id and kind are accepted as found, including the user himself when no
        // template or group applies.
        const int holder = GetPermHolderID(userId, tempFlag, holderName, &kind);
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
            QStringLiteral("SELECT R.Code, R.Name, P.UserID, P.RoleID, P.PermString FROM Sys_Roles AS R "
                           "INNER JOIN Sys_Permission AS P ON R.ID = P.RoleID "
                           "Where P.UserID=? And P.HolderKind=? And R.Code=?"),
            {holder, kind, QString::number(id)});
        // Only stored rows count. A role without a holder row, or a command id that no role's Code
        // equals as text, is refused.
        if (!rs || rs->IsEOF())
            return false;
        clsPerm perm;
        perm.PermString = rs->Text(QStringLiteral("PermString"));
        // Only the first matching row's string is used. A temporary clsPerm applies the same
        // IsValidOper rule as the dictionary entries.
        return perm.IsValidOper(op);
    } catch (const std::exception &e) {
        // a right that cannot be read is refused
        mdlFile::SaveErrorLog(kPermModule, QStringLiteral("IsValidUserOper"),
                              QStringLiteral("%1,%2,%3").arg(userId).arg(id).arg(op), QString::fromUtf8(e.what()));
        return false;
    }
}

bool CheckUserPwd(const QString &name, const QString &pwd, int id, int op, bool &allowed)
{
    // Each failure shows the same password warning, whether the account is closed, the user is
    // unknown, or the password differs.
    if (!permAccountOpen()) {
        lw::MsgBox(PasswordWarningText(name), lw::vbExclamation);
        return false;
    }
    std::shared_ptr<Recordset> rs =
        gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where Name =?"), {name});
    if (!rs || rs->IsEOF()) {
        lw::MsgBox(PasswordWarningText(name), lw::vbExclamation);
        return false;
    }
    const int userId = permNumber(*rs, QStringLiteral("ID"));
    const QString stored = mdlString::DecodePwd(rs->Text(QStringLiteral("Pwd")));
    if (stored != pwd) {
        lw::MsgBox(PasswordWarningText(name), lw::vbExclamation);
        return false;
    }
    // allowed is written only when the name and password match and an id is given. Otherwise the
    // caller's value stays unchanged.
    if (id != 0)
        allowed = IsValidUserOper(userId, id, op);
    return true;
}

bool IsAdministrator()
{
    // This goes through IsNotValidOper, so before a good load nobody passes the administrator
    // test.
    return !IsNotValidOper(1073, 1) && !IsNotValidOper(1249, 1);
}

int GetGroupPermBaseID(const QString &table)
{
    static const QHash<QString, int> bases = {
        {QStringLiteral("jxc_ck"), 102000},       {QStringLiteral("pub_cjgroup"), 105000},
        {QStringLiteral("pub_cjb"), 105000},      {QStringLiteral("pub_vengroup"), 110000},
        {QStringLiteral("pub_vender"), 110000},   {QStringLiteral("pub_cusgroup"), 120000},
        {QStringLiteral("pub_customer"), 120000}, {QStringLiteral("ht_group"), 140000},
        {QStringLiteral("htb"), 140000},          {QStringLiteral("equip_group"), 150000},
        {QStringLiteral("equipment"), 150000},    {QStringLiteral("sys_ugroup"), 150000},
        {QStringLiteral("rs_empgroup"), 170000},  {QStringLiteral("rs_employee"), 170000},
        {QStringLiteral("hotel_group"), 310000},  {QStringLiteral("hotel"), 310000},
        {QStringLiteral("cy_group"), 320000},     {QStringLiteral("cy_table"), 320000},
        {QStringLiteral("ht_filegroup"), 330000}, {QStringLiteral("rs_dagroup"), 370000},
        {QStringLiteral("rs_dab"), 370000},       {QStringLiteral("oa_flowgroup"), 380000},
        {QStringLiteral("yl_spgroup"), 2740000},  {QStringLiteral("yl_sp"), 2740000},
    };
    // The look-up trims and lower-cases the name. Example: " PUB_CJB " finds pub_cjb and gives
    // 105000. Several tables share one base, and an unknown name gives 0.
    return bases.value(table.trimmed().toLower(), 0);
}

} // namespace mdlSystem

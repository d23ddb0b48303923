#pragma once
// mdlSystem (users and permissions part): the logged-in user, the permission dictionary loaded once per
// login, and the checks that every command asks before it runs.
//
// Rights are kept by holder: the user himself, the template user whose rights he borrows, or his
// permission group. Users and permission groups are told apart by Sys_Permission.HolderKind
// (kHolderUser / kHolderGroup), so user 5 and permission group 5 never share rows.
//
// Deny by default: until a full load for a logged-in user has succeeded (no user, a load that could not
// read the role catalogue or the holder's rows), every operation check answers "denied" and every report
// check "refused". After a good load, a command that the role catalogue does not name is allowed.
//
// Threading: UI thread only.
// Error contract: loads trap their errors (one error-log line each) and record the outcome in
// gPermLoadState; checks never touch the database and never throw; the two database checks of another
// user's rights (IsValidUserOper, CheckUserPwd) use bound parameters and answer false on any failure.
#include "core/mdlSession.h"
#include "users/clsPerm.h"

#include <QHash>
#include <QString>

// The current user's permission holder and its kind.
extern int gCurPermGroupID;
extern int gCurPermHolderKind;
// The permission dictionary: clsPerm by "holder K command id".
extern QHash<QString, clsPerm> gDicPerm;
// The warehouses the current user may see (quoted names), empty when unlimited.
extern QString gUserCKList;

namespace mdlSystem {

inline constexpr int kHolderUser = 0;  // a Sys_Users.ID (the user or his template user)
inline constexpr int kHolderGroup = 1; // a Sys_PermGroup.ID

// Derived ids.
inline constexpr int kReportRightsBase = 100000;  // report rights = soft id + this
inline constexpr int kTabRightsBase = 10000;      // guarded property tab = grid type + this

enum class PermLoadState {
    NotLoaded, // no user has logged in, or the user was logged off
    Loaded,    // the last full load succeeded
    Failed,    // the last full load could not read what it needs
};
extern PermLoadState gPermLoadState;

// ---- loading -----------------------------------------------------------------------------------------

// The full load for gCurUserID: holder, role defaults, the holder's own strings, report rights, warehouse
// list. `folder` is passed on to the holder's strings (every caller passes 0). True when it succeeded.
bool LoadUserPermAll(int folder = 0);
// Forgets the loaded rights (logged off): every check denies until the next load.
void ClearUserPerm();

// The holder of a user: the user himself (account version 13 or less, or no template / group), his
// template user (templates mode) or his permission group (gUsePermGroup). `tempFlag` receives IsTemp of the
// user row in templates mode, `holderName` the template's or group's name; `holderKind` the kind.
int GetPermHolderID(int userId, int &tempFlag, QString &holderName, int *holderKind = nullptr);

// One entry per command of the product's role tree, with the role's default string. False when the role
// catalogue cannot be read.
bool InitUserRoles();
bool InitUserRolesChild(int folderId);
// The holder's own strings replace the defaults. False when the holder's rows cannot be read.
bool InitUserPermission(int folderId);
// The holder's report rights (soft id + 100000). False when they cannot be read.
bool InitUserRptPerm();
// One group-visibility row (base + soft id) of user `userId` into the dictionary.
void InitUserPermByRole(int groupBase, int userId);

// Adds the HolderKind column to Sys_Permission of an account set that lacks it (older account files).
void EnsureHolderKindColumn();

// ---- checks ------------------------------------------------------------------------------------------

// True when the current user may NOT perform operation `op` of command `id`. Silent.
bool IsNotValidOper(int id, int op);
// The same; shows the operation warning when it answers true.
bool IsNotValidOperMsg(int id, int op);
// True when the current user may run report `reportId`; shows the report warning otherwise.
bool IsValidRptMsg(int reportId);
// Silent report check (no warning).
bool IsValidRpt(int reportId);
// The command id that guards a property tab: grid type + 10000 for control types 5 and 6, else 0.
int GetPropPermID(int controlType, int gridType);
// The condition that limits a list to the user's own records when operation 5 of `id` is denied
// ("billman = '<name>'", the name quoted), else empty.
QString GetBillManSql(int gridType, int id);
// Whether user `userId`'s stored rights (his holder's own row; role defaults do not count) allow
// operation `op` of command `id`.
bool IsValidUserOper(int userId, int id, int op);
// True when a user of that name exists and the password matches (exact); shows the password warning
// otherwise. With id not 0 and a match, `allowed` receives that user's right.
bool CheckUserPwd(const QString &name, const QString &pwd, int id, int op, bool &allowed);

// The administrator test: operation 1 of 1073 and of 1249 both allowed.
bool IsAdministrator();

// A refusal as the current user reads it. `refusal` is the sentence that says what is refused; `selfHelp`
// is the system's pointer to where rights are granted (【文件】-【用户设置】), with the line breaks before it.
// A user who passes the administrator test can open 用户设置, so he gets the pointer. Anyone else would be
// refused there the same way: he is told to ask the administrator instead ("请联系管理员为您开通权限！",
// after the same line breaks), unless the refusal already says so.
QString RefusalText(const QString &refusal, const QString &selfHelp);
// The system's pointer that ends most refusals, two line breaks `breaks` before it.
QString GrantHintText(const QString &breaks);

// The warning texts (exposed for tests and for callers that show them themselves).
QString OperWarningText();
QString ReportWarningText();
QString PasswordWarningText(const QString &name);

// ---- group-visibility bases ---------------------------------------------------------------------------

// The base number of the group-visibility right of a table (lower-cased look-up), 0 when none.
int GetGroupPermBaseID(const QString &table);

} // namespace mdlSystem

#pragma once
// mdlUserAdmin: the administrator's work on the users of the open account set that more than one window
// needs: where a new user is filed in the user tree, so that he can log in and shows in every list of
// users.
//
// A row of Sys_Users whose ParentID is 0 is a folder of the user tree: the login refuses it and the lists
// of users (v_Sys_Users, the pickers, the approval steps) leave it out. Every way of adding a user files
// him below a folder.
//
// Threading: UI thread. Errors: nothing throws; a failed read or write answers 0 and leaves the reason in
// the database object's last error.
#include <QString>

#include <memory>

class Quarrydb11;

namespace mdlUserAdmin {

// The folder new users are filed under: the top folder of the user tree (the lowest ParentID-0 row that
// holds users, else the lowest ParentID-0 row). An account set without any folder gets the top folder
// "用户" first (inside the caller's unit of work, when there is one). 0 when the table cannot be read or
// written: a failed look-up never adds a second folder.
int UserFolderID(const std::shared_ptr<Quarrydb11> &db);

// The question the administrator answers before the rights mode changes to `toMode` (1 permission
// groups, 0 users and templates): every user whose rights come from elsewhere afterwards, where they come
// from before and after (a holder that has never been given rights gives every command its default
// right), and that the change is stored when the permission manager closes. Empty, with the reason left
// in the database object's last error, when the users or their rights cannot be read.
QString ModeSwitchQuestion(const std::shared_ptr<Quarrydb11> &db, int toMode);

// The question asked before a holder is deleted: a permission group (`group`) or a user, by `id` and
// `name`. It names the users whose rights come from that holder (the group's members, the template
// user's followers) and what each falls back to; a holder nobody depends on gets the plain question.
// Empty, with the reason in *why, when those users or their rights cannot be read.
QString DeleteHolderQuestion(const std::shared_ptr<Quarrydb11> &db, bool group, int id, const QString &name,
                             QString *why = nullptr);

// The folder a user added at `parentId` is filed under: `parentId` itself when it names a row, else the
// top folder (a parent of 0 or of a row that is gone would make the user a folder nobody can log in as).
// 0 when the table cannot be read or written.
int FileUnder(const std::shared_ptr<Quarrydb11> &db, int parentId);
// The same on a connection the caller holds (an import run's unit of work).
int FileUnder(Quarrydb11 &db, int parentId);

// `list` (names separated by commas, blanks, semicolons or bars, as the approval columns keep them) with
// every whole name `from` replaced by `to`; the separators stay as they are, a name that merely contains
// `from` is left alone.
QString RenameInNameList(const QString &list, const QString &from, const QString &to);

// The longest user name: the size of the column Sys_Users.Name (kUserNameMax where the store gives none).
// Every box that takes a user name holds no more.
constexpr int kUserNameMax = 50;
int UserNameMax(const std::shared_ptr<Quarrydb11> &db);

// The rule every path that writes a user name keeps (增加用户, 类似 and 修改 in the users' list, the user
// tree's rename): why `name` cannot be the name of user `id` (0 for a user not stored yet): empty, holding
// a separator of the approval lists, longer than the column, or another row's name (compared without
// regard to case, as the login compares). Empty when it can; a failed read is a refusal with its reason.
QString UserNameRefusal(const std::shared_ptr<Quarrydb11> &db, int id, const QString &name);
// The same on a connection the caller holds (an import run's unit of work, whose rows written before count
// as taken); *unread is set when the refusal is a failed read rather than the name.
QString UserNameRefusal(Quarrydb11 &db, qint64 id, const QString &name, bool *unread = nullptr);

// Carries a user's rename from `oldName` to `newName` into every place where the approvals name him: the
// approvers of the flow steps, who may start a flow, the waiting approvers and the deciders of every
// record and bill (the tables with the approval columns, the approval requests and their history), and
// logs the rename (new name, "重命名用户：" + old name). The makers' columns (BillMan and the like) keep the
// old name as history. Runs inside the caller's unit of work, which has written the new name: false, with
// the reason in *why, when a read or write fails (the caller's unit is then to be rolled back).
bool CarryRename(const std::shared_ptr<Quarrydb11> &db, const QString &oldName, const QString &newName, QString *why);
bool CarryRename(Quarrydb11 &db, const QString &oldName, const QString &newName, QString *why);

// Renames user `id` to `name` with the code `code` and carries the rename (CarryRename). All in one unit
// of work: false, with the reason in *why and nothing changed, when the name breaks UserNameRefusal, the
// user is gone, or a read or write fails.
bool RenameUser(const std::shared_ptr<Quarrydb11> &db, int id, const QString &code, const QString &name, QString *why);

// Why a user cannot take his rights from permission group `permId` (0: none, which he may): the root of
// the group tree, which lists every group and is none itself (mdlSystem::IsTreeRootRow), or a group that
// is gone. Empty when he can; a failed read is a refusal with its reason.
QString PermGroupRefusal(const std::shared_ptr<Quarrydb11> &db, int permId);
// The same on a connection the caller holds (an import run's unit of work); *unread is set when the
// refusal is a failed read rather than the group.
QString PermGroupRefusal(Quarrydb11 &db, qint64 permId, bool *unread = nullptr);

// Why a user cannot be filed in department `groupId` (0: none, which he may): the root of the department tree,
// which lists every department and is none itself (mdlIndex::NotAllRecordsRootSql), or a department that is
// gone. Empty when he can; a failed read is a refusal with its reason (*unread set then); *root is set when
// the refusal is the root.
QString DepartmentRefusal(Quarrydb11 &db, qint64 groupId, bool *unread = nullptr, bool *root = nullptr);

// Adds user `name` with the stored password form `storedPwd` and permission group `permId`, filed as
// FileUnder(`parentId`) says; the folder an account set without one first needs and the user are one unit
// of work. The new id (and the folder in *filedUnder), or 0 with the reason in *why and nothing written
// when the name breaks UserNameRefusal, the group PermGroupRefusal, or a read or write fails.
int AddUser(const std::shared_ptr<Quarrydb11> &db, int parentId, const QString &name, const QString &storedPwd,
            int permId, int *filedUnder, QString *why);

// Users an earlier build filed at the top of the user tree (ParentID 0 or NULL: taken for folders, so
// they could not log in) are filed below the users' top folder. A top-level row counts as such a user
// when nothing hangs below it and it holds a user's data (a password, code, full name, permission group
// or template) or its ParentID is NULL; a bare folder stays a folder. Answers how many were filed, -1
// when the table cannot be read or written (nothing is changed then).
int FileStrayUsers(const std::shared_ptr<Quarrydb11> &db);

} // namespace mdlUserAdmin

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
// "用户" first. 0 when the table cannot be read or written.
int UserFolderID(const std::shared_ptr<Quarrydb11> &db);

// The question the administrator answers before the rights mode changes to `toMode` (1 permission
// groups, 0 users and templates): every user whose rights come from elsewhere afterwards, where they come
// from before and after (a holder that has never been given rights gives every command its default
// right), and that the change is stored when the permission manager closes. Empty when the users cannot
// be read.
QString ModeSwitchQuestion(const std::shared_ptr<Quarrydb11> &db, int toMode);

// The question asked before a holder is deleted: a permission group (`group`) or a user, by `id` and
// `name`. It names the users whose rights come from that holder (the group's members, the template
// user's followers) and what each falls back to; a holder nobody depends on gets the plain question.
QString DeleteHolderQuestion(const std::shared_ptr<Quarrydb11> &db, bool group, int id, const QString &name);

// The folder a user added at `parentId` is filed under: `parentId` itself when it names a row, else the
// top folder (a parent of 0 or of a row that is gone would make the user a folder nobody can log in as).
int FileUnder(const std::shared_ptr<Quarrydb11> &db, int parentId);

// `list` (names separated by commas, blanks, semicolons or bars, as the approval columns keep them) with
// every whole name `from` replaced by `to`; the separators stay as they are, a name that merely contains
// `from` is left alone.
QString RenameInNameList(const QString &list, const QString &from, const QString &to);

// Renames user `id` to `name` with the code `code`, and carries the new name into every place where the
// approvals name him: the approvers of the flow steps, who may start a flow, the waiting approvers and
// the deciders of every record and bill (the tables with the approval columns, the approval requests
// and their history). The makers' columns (BillMan and the like) keep the old name as history. All in
// one unit of work: false, with the reason in *why and nothing changed, when the name is empty or taken,
// the user is gone, or a write fails.
bool RenameUser(const std::shared_ptr<Quarrydb11> &db, int id, const QString &code, const QString &name, QString *why);

// Users an earlier build filed at the top of the user tree (ParentID 0 or NULL: taken for folders, so
// they could not log in) are filed below the users' top folder. A top-level row counts as such a user
// when nothing hangs below it and it holds a user's data (a password, code, full name, permission group
// or template) or its ParentID is NULL; a bare folder stays a folder. Answers how many were filed, -1
// when the table cannot be read or written (nothing is changed then).
int FileStrayUsers(const std::shared_ptr<Quarrydb11> &db);

} // namespace mdlUserAdmin

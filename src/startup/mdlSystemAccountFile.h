#pragma once
// Account files that are whole or absent: the checks made on a template before a new account set is
// copied from it and on an account file before it is opened, and the making of a new single-user
// account set, which appears under its name only when every step of it is done.
//
// A new set is built in a temporary file beside its final name (name + kAccountBuildSuffix): the
// template is copied there, the first data of the set (company rows, starter goods and groups) is
// written, the file is brought to a single file on disk (no journal beside it) and flushed, and only
// then renamed into place. A crash or a full disk on the way leaves at most the temporary file, which
// the next start removes; never a half-made set under the set's name.
//
// Threading: user-interface thread (the connection settings of the program). Errors: nothing throws;
// the results say what is wrong, with a Chinese text for the user that names the file.
#include "platform/db/DbError.h"

#include <QString>

class Quarrydb11;

namespace mdlSystem {

// The newest account database version (Sys_DBInfo.DBVer) this program knows; a set of a higher
// version was made by a newer program.
inline constexpr int kDBVerCurrent = 16;

// The name ending of a set being built.
inline constexpr const char *kAccountBuildSuffix = ".building";

// What a file check found.
struct AccountFileCheck {
    bool ok = true;
    DbError::Category category = DbError::Category::None;
    QString problem; // what is wrong, in a few words ("文件为空", "不是数据库文件", ...)
    QString message; // the full text for the user, naming the file
    int version = 0; // the file's DBVer (0 when it has none)
    explicit operator bool() const { return ok; }
};

// A template must be a sound SQLite database (quick check) with the account tables and a version row
// not above ours.
AccountFileCheck CheckTemplateFile(const QString &path);
// An account file must not be empty, must be a database and must carry a version row not above ours.
AccountFileCheck CheckAccountFile(const QString &path);

// An open account database (either engine) made by a newer program: the message that refuses it,
// naming the database and both versions; empty when its version is ours or older.
QString AccountDbTooNewMessage(Quarrydb11 &db);

// The user's text for a disk that has no room left in `folder`.
QString MsgDiskFull(const QString &folder);

struct NewAccountResult {
    bool ok = false;
    DbError::Category category = DbError::Category::None;
    QString message; // for the user (empty on success)
    explicit operator bool() const { return ok; }
};

// Makes the single-user account set `target` from the template file: checked template, temporary
// file, first data, rename. The target must not exist yet. On failure nothing is left under the
// target's name and the temporary file is removed. A set that brings its own company and goods (the
// demo) is copied without the first data (firstData false).
NewAccountResult CreateAccountFile(const QString &templatePath, const QString &target, bool firstData = true);

// Removes what an interrupted build left beside `target` (its temporary file and journals); true
// when something was removed.
bool RemoveAccountBuildLeftovers(const QString &target);

} // namespace mdlSystem

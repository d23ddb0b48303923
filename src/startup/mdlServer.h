#pragma once
// mdlServer: the server side of network mode, on the PostgreSQL server of the connection settings
// (gDBSource, gDBUser, gDBPwd): testing a connection, listing account databases, making the template
// account database from the shipped schema and new account sets from it (CREATE DATABASE ... TEMPLATE),
// dropping a set (other sessions ended first), ending other sessions; and, in mdlSystem, the backup
// (pg_dump, run by the program, the file written on this computer) and restore (pg_restore into a new
// database that replaces the old one only when complete) of an account database.
//
// Threading: UI thread (the global connection settings); each call makes its own short connection.
// Error contract: nothing throws. Operations return an empty text on success and the reason otherwise
// (the server's or the dump program's words); the backup also writes one error-log line. Passwords are
// handed to the server programs through their environment only and never appear in a text or a log.
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgConnection.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QStringList>

#include <functional>
#include <memory>

class Quarrydb11;

namespace mdlServer {

// The template account database on the server (opened itself when RunInfo is 1).
inline constexpr const char *kTemplateDbName = "tmpbm";

// The server login of the connection settings, or of the given texts.
lwpg::PgConnectParams ServerLogin();
lwpg::PgConnectParams ServerLogin(const QString &server, const QString &user, const QString &password);

// A connection test against the maintenance database, and whether `dbName` (trimmed) exists there.
struct TestResult {
    bool connected = false;
    bool dbExists = false;
    QString error;  // why the connection failed (the server's own words, for the log)
    QString reason; // the same in a Chinese sentence, for the user
};
TestResult TestServer(const QString &server, const QString &user, const QString &password, const QString &dbName);

// The account databases of the server (a set still being made under its temporary name is left out).
QStringList ListDatabases(QString *error = nullptr);
bool IsExistDb(const QString &name);
int EndOtherSessions(const QString &dbName, QString *error = nullptr);
// Who else works on the account database `dbName` now, one line each for the question before a
// restore: the live sessions only, from the server's connections to that database other than this
// run's (`own` is this program's open connection of that set, if any). A connection of this program
// names its session's user and computer from the session row of its run's key (read through `own`);
// a session row whose program has gone is not listed. Empty when nobody else is connected; a failure
// to read says so in *error.
QStringList OtherSessions(const QString &dbName, const std::shared_ptr<Quarrydb11> &own, QString *error = nullptr);
// Tells every other running copy connected to `dbName` (their RestoreWatch) at once that `who` (user
// and computer, in words) is about to restore it.
void AnnounceRestore(const QString &dbName, const QString &who);
// What such a copy shows its user.
QString RestoreWarning(const QString &dbName, const QString &who);

// Listens on its own connection to the open account set of the server for a restore announced by another
// copy, and tells the user at once (once for each restore), while the user's input can still be written
// down elsewhere.
class RestoreWatch : public QObject {
public:
    explicit RestoreWatch(const QString &dbName, QObject *parent = nullptr);
    ~RestoreWatch() override;
    // Reads what arrived (the timer calls it every 250 ms).
    void poll();
    bool listening() const { return m_conn && m_conn->isOpen(); }

private:
    bool listen();
    QString m_dbName;
    QString m_ownName; // this run's program name: its own announcement is not news
    std::unique_ptr<lwpg::PgConnection> m_conn;
    QTimer m_timer;
    int m_idleTicks = 0;
    bool m_told = false;
};
// The question that lists them ("…是否继续恢复？").
QString RestoreQuestion(const QString &dbName, const QStringList &sessions);

// What must be said before `backupFile` is restored into the account database `dbName` of the server:
// `refusal` when it cannot be restored there (not a backup of a server account set, a file the
// installed programs cannot read, a backup made on a newer server than this one); `question` when it
// is the backup of another account database (restoring it replaces this set's data by that set's).
// Both empty: nothing to say.
struct RestoreCheck {
    QString refusal;
    QString question;
};
RestoreCheck CheckRestoreFile(const QString &backupFile, const QString &dbName);
// The rule of CheckRestoreFile on what was read: the backup's header (`readError` when it could not be
// read) and the server's version (server_version_num, 0 when unknown).
RestoreCheck RestoreFileCheck(const QString &backupFile, const lwpg::BackupInfo &info, const QString &readError,
                              int serverVersionNum, const QString &dbName);

// The PostgreSQL script of a shipped database beside its SQLite file in the Data folder
// (kvtmp.sys -> kvtmp.pg.sql), written from the same text by the data generator.
QString ScriptPathFor(const QString &sqliteFileName);

// Makes the template account database when it is missing or older than the program's template
// (Sys_DBInfo.DBVer). Empty paths mean the files of the Data folder.
QString EnsureTemplateDb(const QString &scriptPath = QString(), const QString &twinPath = QString());
// A new account set `code` as a copy of the template database. It is made under a temporary name
// (BuildingDbName), given its first data by `fill` (when given; it receives that name and returns an
// empty text or the reason it failed), and renamed to `code` only when all of it is done; a failure
// drops the temporary database, and a leftover of an interrupted making is dropped first.
QString CreateAccountDb(const QString &code, const std::function<QString(const QString &dbName)> &fill = {});
// The temporary name of a set being made on the server.
QString BuildingDbName(const QString &code);
// A new account-set manager database from the shipped dbmng schema.
QString CreateManagerDb(const QString &name, const QString &scriptPath = QString(), const QString &twinPath = QString());
// Drops an account set; its other sessions are ended first. A missing database is no error; the
// maintenance and template databases are refused.
QString DropAccountDb(const QString &code);

// Opens an account database of the server on `db` and gives it the program's support objects when it
// lacks them (a database restored from elsewhere). The network branch of the account connection.
bool ConnectAccountDb(Quarrydb11 &db);
// Puts ConnectAccountDb in place as the account connection's server hook (mdlSystem::gServerConnectHook).
void Install();

} // namespace mdlServer

namespace mdlSystem {

// What the user reads when the server or its programs (pg_dump, pg_restore) failed a backup of the account
// database `dbName` into `file`, or a restore (an import) of `file` into it: the cause in Chinese, read from
// the tool's words `toolError` (the server stopped or the connection broke, the login refused, the database
// missing, the file not writable or readable, the disk full, the time run out, the program missing), and
// what became of the database or the file. A text that is Chinese already (the program's own) is kept. The
// tool's words themselves, with the SQL they quote, are for the error log only.
enum class ServerJob { Backup, Restore };
QString ServerJobFailureText(ServerJob job, const QString &toolError, const QString &file, const QString &dbName);

// Writes the database `dbName` (reached with the login of `db`, the open connection of that database)
// into `backupFile`, replacing the file. Empty on success; else the reason for the user (ServerJobFailureText),
// the tool's own words logged.
QString DBBackupDatabase(const QString &backupFile, const QString &dbName, const std::shared_ptr<Quarrydb11> &db);
// Replaces (or creates) the database `dbName` by the content of `backupFile`, ending the other sessions
// of that database first. Empty on success; else the reason (not logged: the caller tells the user).
QString DBRestoreDatabase(const QString &backupFile, const QString &dbName);

} // namespace mdlSystem

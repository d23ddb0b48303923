#pragma once
// Server-side maintenance of account databases on a PostgreSQL server: list, test for, create from a
// template, drop, end the sessions of, back up (pg_dump, custom format) and restore (pg_restore).
// All operations connect with the given login to the maintenance database "postgres" for the one call.
// Database names are folded as the server folds unquoted names (serverDatabaseName) and quoted when
// put into a statement, so no name a user types can change a statement.
// Errors: every operation returns false (or an empty list) and leaves the reason in *error; the
// password is passed to the dump and restore programs through their environment only, never on their
// command line, and never appears in an error text.
// Threading: any thread; each call is self-contained. Backup and restore block until the program ends.
#include "platform/db/pg/PgConnection.h"

#include <QString>
#include <QStringList>

namespace lwpg {

// What the header of a backup file in pg_dump's custom format says.
struct BackupInfo {
    QString dbName;         // the database it was made of
    int serverMajor = 0;    // the major version of the server it was made on (0: not said)
    QString serverVersion;  // that version as the header writes it ("15.18")
};
// The header lines of a listing of pg_restore --list.
BackupInfo parseBackupListing(const QString &listing);
// Why a backup made on a server of `info`'s version cannot be restored on a server of version
// `serverVersionNum` (server_version_num): made on a newer major version. Empty when it can.
QString newerBackupText(const BackupInfo &info, int serverVersionNum);

class PgAdmin {
public:
    // `login` names the server, port, user and password; its database name is not used.
    explicit PgAdmin(PgConnectParams login);

    // Connects to the maintenance database; the reason of a failure is in *error.
    bool testConnection(QString *error = nullptr);

    // Databases that users can connect to, except the maintenance and template databases, sorted.
    QStringList listDatabases(QString *error = nullptr);
    // Whether a database of that name exists; false (and *error) when the server cannot be asked.
    bool databaseExists(const QString &name, QString *error = nullptr);
    // CREATE DATABASE name TEMPLATE templateName. Fails when the name is taken or the template is in use.
    bool createFromTemplate(const QString &name, const QString &templateName, QString *error = nullptr);
    // An empty database (from template0, UTF-8).
    bool createEmpty(const QString &name, QString *error = nullptr);
    // ALTER DATABASE from RENAME TO to: fails when `to` is taken or `from` has sessions.
    bool renameDatabase(const QString &from, const QString &to, QString *error = nullptr);
    // DROP DATABASE ... WITH (FORCE): other sessions are ended first. A missing database is no error.
    bool dropDatabase(const QString &name, QString *error = nullptr);
    // Ends every other session connected to the database; returns how many were ended (-1 on failure).
    int terminateSessions(const QString &name, QString *error = nullptr);

    // Writes the database into `filePath` in pg_dump's custom format (the file is replaced).
    bool backup(const QString &name, const QString &filePath, QString *error = nullptr);
    // Replaces the database `name` by the content of a backup file. The file is first restored into a
    // new database beside it; only when that succeeded is the old database dropped and the new one
    // renamed, so a bad file or a failing restore leaves the old database as it was.
    bool restore(const QString &name, const QString &filePath, QString *error = nullptr);
    // Whether a restore of the database `name` holds its lock on the server now (from before its new
    // database is made until the old one has been replaced): the moment the database is missing then is
    // part of the restore, not a deletion. False when the server cannot be asked.
    bool restoreUnderWay(const QString &name);

    // Reads the header of a backup file (no server needed); false with *error when the file is no
    // backup in pg_dump's custom format or one that the installed programs cannot read.
    bool readBackupInfo(const QString &filePath, BackupInfo *info, QString *error = nullptr);
    // The server's version (server_version_num); 0 with *error when the server cannot be asked.
    int serverVersion(QString *error = nullptr);

    // Folder of the server's client programs (pg_dump, pg_restore) of the right major version.
    QString toolPath(const QString &program, int serverVersion) const;

    // Seconds that backup and restore may take before they are abandoned (0: no limit).
    void setToolTimeoutSeconds(int seconds) { m_toolTimeout = seconds; }

private:
    bool connectMaintenance(PgConnection &conn, QString *error);
    bool runTool(const QString &program, const QStringList &args, int serverVersion, QString *error,
                 QByteArray *output = nullptr);

    PgConnectParams m_login;
    int m_toolTimeout = 0;
};

} // namespace lwpg

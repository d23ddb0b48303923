#pragma once
// mdlAccountSets: the account sets of the installation, without windows. The list of sets is the table
// DBList of the manager database (gDbMng); a set itself lives in a store that depends on the mode: a
// SQLite file "<code>.sys" in the work folder (single-user) or a database "<code>" on the PostgreSQL
// server (network). The wizard and the backup dialog call these rules; they show the results.
//
// A set code is a file base name and a database name at once, so only [A-Za-z0-9_]{1,63} is accepted:
// a typed code can never leave the work folder nor reach SQL text. Every DBList statement binds its
// values; codes compare ignoring case, as the server folds names.
//
// Single-user backups copy the open connection with SQLite's online backup into a temporary file renamed
// when whole; a restore checks the backup first and writes the account file through a temporary file
// renamed over it, so a failed restore leaves the old file exactly as it was.
//
// Threading: UI thread (the program-wide connection values). Errors: nothing throws; the functions
// return an empty text on success and the reason (a Chinese text for the user) otherwise.
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class Quarrydb11;

namespace mdlAccountSets {

// ---- codes and names ----------------------------------------------------------------------------------

bool IsValidSetCode(const QString &code);
// The refusal of a code that is not a plain name.
QString SetCodeRefusalText();

// The first free code: program name + n, n from 0 while the list has the code, then (going on from
// that n, without testing the code again) while the store has it; `stop` (may be empty) ends the second
// search early on a code it accepts (the import of a file that already lies there under that name).
using CodeTest = std::function<bool(const QString &code)>;
QString ProposeSetCode(const QString &programName, const CodeTest &takenInList, const CodeTest &takenInStore,
                       const CodeTest &stop = {});

// "<file name with extension><yyyyMMddHHmmss>.bak" of a set's file path or database name.
QString BackupFileName(const QString &fileOrDb, const QDateTime &at);

// ---- DBList -----------------------------------------------------------------------------------------

struct ListRow {
    QString code;
    QString name;
    QString source;
    QDateTime created;
    bool isDft = false;
};

bool ListHasCode(Quarrydb11 &mng, const QString &code);
QString AddListRow(Quarrydb11 &mng, const ListRow &row);
QString DeleteListRow(Quarrydb11 &mng, const QString &code);
QString RenameListRow(Quarrydb11 &mng, const QString &code, const QString &newName);
// Ticked: this row 1 and every other 0, in one transaction; cleared: this row 0.
QString SetDefaultRow(Quarrydb11 &mng, const QString &code, bool isDft);

// ---- stores -----------------------------------------------------------------------------------------

class AccountSetStore {
public:
    virtual ~AccountSetStore();
    virtual int kind() const = 0;                      // 0 files, 1 server databases
    virtual bool exists(const QString &code) const = 0;
    // DBList.DBSource of a set: its file path, or the server.
    virtual QString sourceOf(const QString &code) const = 0;
    virtual QString templatePath() const = 0;
    // A new set from the template, with its first data. The code is checked; an existing set is refused.
    virtual QString create(const QString &code) = 0;
    // A set from a chosen file (an account file, or a server backup). Checked as create.
    virtual QString importFrom(const QString &file, const QString &code) = 0;
    // Removes a set; a missing one is no error.
    virtual QString remove(const QString &code) = 0;
};

// Sets as "<code>.sys" in `workFolder`, made from the template file.
class FileSetStore : public AccountSetStore {
public:
    FileSetStore(QString workFolder, QString templateFile);
    int kind() const override { return 0; }
    bool exists(const QString &code) const override;
    QString sourceOf(const QString &code) const override;
    QString templatePath() const override { return m_template; }
    QString create(const QString &code) override;
    QString importFrom(const QString &file, const QString &code) override;
    QString remove(const QString &code) override;
    QString pathOf(const QString &code) const;
    // Removes a set's file wherever the list says it lies, with its journals; a missing file is no error.
    static QString removeFile(const QString &path);

private:
    QString m_folder;
    QString m_template;
};

// Sets as databases of the PostgreSQL server of the connection settings, made from its template database.
class ServerSetStore : public AccountSetStore {
public:
    explicit ServerSetStore(QString server);
    int kind() const override { return 1; }
    bool exists(const QString &code) const override;
    QString sourceOf(const QString &) const override { return m_server; }
    QString templatePath() const override;
    QString create(const QString &code) override;
    QString importFrom(const QString &file, const QString &code) override;
    QString remove(const QString &code) override;

private:
    QString m_server;
};

// The message that tells the maker of a new server set what it starts with: the departments, warehouses,
// goods and code lists of the template and the first data, and, while the asset category tree holds only
// its root "所有", that the categories are still to be made (where the first cards are filed). The set is
// read on a connection of its own (gDBSource, gDBUser, gDBPwd); when it cannot be read the text says only
// that the set was added.
QString NewServerSetMessage(const QString &code);
// The same, read from an open connection to the new set.
QString NewSetMessage(const QString &code, Quarrydb11 &set);

// The store of the running mode (gDBType), on the work folder and the template of the installation.
std::unique_ptr<AccountSetStore> MakeStore();
// The template of the running mode: <Data folder>/kvtmp.sys (single-user; the Data folder above the program
// folder when RunInfo is 1); network sets come from the template database.
QString TemplateFilePath();

// ---- single-user files ----------------------------------------------------------------------------

// An account file that may be imported or restored: a SQLite database of ours whose Sys_DBInfo can be
// read and whose version is not above the program's. Empty when fit, else the reason for the user.
QString CheckSetFile(const QString &path, bool forRestore = false);

// Backs the open single-user connection up into `target` (online backup, temporary file, rename).
QString BackupOpenSet(Quarrydb11 &db, const QString &target, const std::function<void(int)> &progress = {});

// Replaces the closed account file by a backup: checks the backup, refuses while another connection has
// the account file open (a journal left by a crash alone does not refuse), writes a temporary file in the account file's
// folder, flushes it and renames it over the account file.
// When `keepCopyIn` is given, the account file as it was is first copied there under a backup name (its
// path in *keptAs), so the replaced set can be restored again; a copy that cannot be made refuses the
// restore and changes nothing.
QString RestoreSetFile(const QString &backupFile, const QString &accountFile, const QString &keepCopyIn = QString(),
                       QString *keptAs = nullptr);

// The backups of a set (file or database name) in the given folders: files named as BackupFileName names
// them, newest first by the time in their names. Folders that do not exist are skipped.
QStringList ListBackups(const QString &fileOrDb, const QStringList &folders);

} // namespace mdlAccountSets

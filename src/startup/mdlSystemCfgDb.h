#pragma once
// The installation's own databases in the Data folder: the configuration database kvcfg.sys
// (gDbSys), the interface-text database bmLan.sys (gDbLan, only with LanMul 1) and the template
// database kvtmp.sys (gDbTemp); and the ordered schema upgrade of the configuration database.
// Threading: user-interface thread.
// Errors: nothing here shows a message or throws. The openers return what went wrong; the caller
// (the start-up chain, or the window that needed the template) tells the user and ends the program
// where that is the rule. Failing schema statements are passed over (each upgrade step is one
// transaction: it is either done with its version mark or not at all).
#include "platform/db/DbError.h"

#include <QString>

#include <memory>

class Quarrydb11;

// Version of the configuration schema (DBInfo.DBSysVer of the newest row) and the definition
// feature level (SysVer.ValueF of the highest row).
extern int gDBSysVer;
extern int gSysVer;

namespace mdlSystem {

// The newest configuration schema version this program knows.
inline constexpr int kDBSysVerCurrent = 2;

// The Data folder: below the program folder's parent when RunInfo is 1, else below the program folder.
QString DataFolder();

struct DbOpenResult {
    enum Status { Opened, Missing, NotOpened, Error };
    Status status = NotOpened;
    QString path;
    QString error; // why it did not open (the data layer's text)
    // It did not open because the program may not write there: the engine said the file is read-only, or
    // the file or its folder is not writable for this user (a database in WAL mode cannot even be read
    // without making its -shm file beside it).
    bool notWritable = false;
    bool ok() const { return status == Opened; }
    explicit operator bool() const { return ok(); }
};

// Opens kvcfg.sys into a new gDbSys (making the file writable first), then, whatever its own result,
// bmLan.sys into gDbLan when LanMul is 1.
DbOpenResult OpenDbSys();
// Opens bmLan.sys into a new gDbLan when LanMul is 1 and the file exists (NotOpened otherwise).
DbOpenResult OpenDbLan();
// Opens kvtmp.sys into a new gDbTemp.
DbOpenResult OpenDbTemp();

struct InitDbSysResult {
    enum Status {
        Ok,
        FileMissing,  // kvcfg.sys missing: "系统文件丢失【path】，请重新安装软件！" and end
        OpenFailed,   // kvcfg.sys did not open: "初始化系统文件失败..." and end
        OpenError,    // an error while opening: the installation check, a log line and end
        NotWritable,  // kvcfg.sys did not open because the Data folder or the file cannot be written:
                      // MsgDataFolderNotWritable (the folder is named, no repair is offered) and end
    };
    Status status = Ok;
    DbOpenResult open;
    // The error of a schema step that failed (None when every step ran): a full disk ends the start.
    DbError::Category upgradeFailure = DbError::Category::None;
};

// Opens the configuration database (and the interface-text database) and brings the schema up to
// date; fills gDBSysVer and gSysVer.
InitDbSysResult InitDbSys();

// Runs the ordered schema upgrade of a configuration database from the given version; returns the
// version reached (each step in one transaction with its version mark). `failure` (when given)
// receives the error of the first step that failed.
int UpgradeCfgSchema(Quarrydb11 &db, int fromVersion, DbError *failure = nullptr);

// The two version readers: 0 when the table, the row or the value is missing.
int GetDBSysVer(Quarrydb11 &db);
int GetSysVer(Quarrydb11 &db);

// Why a database file the installation ships (the template every new account set is made from) cannot
// serve: "文件丢失", "无法读取", "文件为空" (an interrupted copy or a full disk at installation leaves
// one) or "不是有效的数据库文件"; empty when it can. Only the file's head is read.
QString ShippedDbFileProblem(const QString &path);

// The fixed texts of the messages about these files.
QString MsgSysFileMissing(const QString &path);
QString MsgSysFileDamaged(const QString &path, const QString &problem);
QString MsgInitSysFileFailed();
QString MsgDataFolderNotWritable(const QString &folder);

} // namespace mdlSystem

/*
 * Manages account sets: checks and proposes set codes, keeps the DBList registry rows, creates,
 * imports and removes sets through a store, writes the message shown after a new set, and checks,
 * backs up, lists and restores single-user set files. AccountSetStore has a file variant, with one
 * .sys SQLite file per code made from a template in the work folder, and a server variant with one
 * database per code; MakeStore picks between them by gDBType. Most functions return an empty
 * string on success and user-facing text on failure. RestoreSetFile checks the backup, refuses a
 * file that another connection holds, keeps a copy of the current set, then copies the backup to a
 * temporary file, syncs it and renames it over the account file.
 */
#include "startup/mdlAccountSets.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/os/FileSave.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemNewData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace mdlAccountSets {

namespace {

// Source name this unit writes into the error log.
const QString kSetsSource = QStringLiteral("mdlAccountSets");

QString setsNative(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Falls back to a generic text so that a failure never returns the empty string, which callers
// read as success.
QString setsFailure(Quarrydb11 &db)
{
    const QString why = db.GetLastError();
    return why.isEmpty() ? QStringLiteral("帐套列表写入失败") : why;
}

// Closes the handle on every return path; sqlite3_close_v2 accepts a null handle.
struct SetsSqlite {
    sqlite3 *db = nullptr;
    ~SetsSqlite() { sqlite3_close_v2(db); }
};

// std::filesystem::rename replaces an existing file at the target, where QFile::rename would
// refuse; the reason is filled only on failure.
bool setsRename(const QString &from, const QString &to, QString *why)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec && why)
        *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

void setsRemoveWithJournals(const QString &path)
{
    // The empty suffix removes the file itself, then its rollback journal, WAL and shared-memory
    // files.
    for (const char *end : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(end));
}

} // namespace

// ---- codes and names ------------------------------------------------------------------------------------

bool IsValidSetCode(const QString &code)
{
    // One to 63 characters, all ASCII letters, digits or underscore: "Set_01" passes, "a-b" and "a
    // b" do not.
    if (code.isEmpty() || code.size() > 63)
        return false;
    for (const QChar ch : code) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString SetCodeRefusalText()
{
    return QStringLiteral("帐套编码只能由字母、数字和下划线组成！");
}

QString ProposeSetCode(const QString &programName, const CodeTest &takenInList, const CodeTest &takenInStore,
                       const CodeTest &stop)
{
    // n is shared by both loops, so the second starts numbering after the last code the first one
    // tried.
    int n = 0;
    QString code;
    // Bounded: a store that answers "taken" for everything must not hang the window.
    constexpr int kLimit = 100000;
    do {
        code = programName + QString::number(n++);
    } while (takenInList && takenInList(code) && n < kLimit);
    do {
        code = programName + QString::number(n++);
        // stop ends the search at once and returns the code that triggered it, without asking the
        // store.
        if (stop && stop(code))
            break;
    } while (takenInStore && takenInStore(code) && n < kLimit);
    return code;
}

QString BackupFileName(const QString &fileOrDb, const QDateTime &at)
{
    // Folder dropped; the name is followed by a 14-digit local timestamp and ".bak". ListBackups
    // depends on exactly this length.
    return QFileInfo(fileOrDb).fileName() + at.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak");
}

// ---- DBList -------------------------------------------------------------------------------------------

bool ListHasCode(Quarrydb11 &mng, const QString &code)
{
    // Case-insensitive on both sides; a failed query, which gives a null recordset, counts as not
    // found.
    std::shared_ptr<Recordset> rs =
        mng.OpenRsParams(QStringLiteral("Select DBName From DBList Where Upper(DBName)=Upper(?)"), {code});
    return rs && !rs->IsEOF();
}

QString AddListRow(Quarrydb11 &mng, const ListRow &row)
{
    // Inserts the row as given; the code is not checked and duplicates are not tested here.
    if (!mng.ExecParams(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) "
                                       "Values (?, ?, ?, ?, ?)"),
                        {row.code, row.name, row.source, row.created, row.isDft ? 1 : 0}))
        return setsFailure(mng);
    return {};
}

QString DeleteListRow(Quarrydb11 &mng, const QString &code)
{
    if (!mng.ExecParams(QStringLiteral("Delete From DBList Where Upper(DBName)=Upper(?)"), {code}))
        return setsFailure(mng);
    return {};
}

QString RenameListRow(Quarrydb11 &mng, const QString &code, const QString &newName)
{
    if (!mng.ExecParams(QStringLiteral("Update DBList Set ChineseName=? Where Upper(DBName)=Upper(?)"), {newName, code}))
        return setsFailure(mng);
    return {};
}

QString SetDefaultRow(Quarrydb11 &mng, const QString &code, bool isDft)
{
    // Clearing touches only the named row and needs no transaction.
    if (!isDft) {
        if (!mng.ExecParams(QStringLiteral("Update DBList Set IsDft=0 Where Upper(DBName)=Upper(?)"), {code}))
            return setsFailure(mng);
        return {};
    }
    // At most one default: the other rows are cleared with the same unit of work.
    DbTransaction tx(mng);
    if (!tx.ok())
        return setsFailure(mng);
    // All defaults are cleared first, then one is set. If the code matches no row, the commit
    // leaves no default row at all.
    if (!mng.ExecParams(QStringLiteral("Update DBList Set IsDft=0"), {})
        || !mng.ExecParams(QStringLiteral("Update DBList Set IsDft=1 Where Upper(DBName)=Upper(?)"), {code}))
        return setsFailure(mng);
    // Every failure returns before commit.
    if (!tx.commit())
        return setsFailure(mng);
    return {};
}

// ---- stores -------------------------------------------------------------------------------------------

AccountSetStore::~AccountSetStore() = default;

FileSetStore::FileSetStore(QString workFolder, QString templateFile)
    : m_folder(std::move(workFolder)), m_template(std::move(templateFile))
{
}

// The code plus ".sys" inside the work folder, with the path cleaned.
QString FileSetStore::pathOf(const QString &code) const
{
    return QDir::cleanPath(mdlFile::JoinPath(m_folder, code + QStringLiteral(".sys")));
}

bool FileSetStore::exists(const QString &code) const
{
    return QFileInfo::exists(pathOf(code));
}

// A file set's source is its full path.
QString FileSetStore::sourceOf(const QString &code) const
{
    return pathOf(code);
}

QString FileSetStore::create(const QString &code)
{
    if (!IsValidSetCode(code))
        return SetCodeRefusalText();
    const QString target = pathOf(code);
    if (QFileInfo::exists(target))
        return QStringLiteral("帐套") + setsNative(target) + QStringLiteral(" 已经存在,请核对后重新输入!");
    if (!QFileInfo::exists(m_template)) {
        return QStringLiteral("模板文件[") + setsNative(m_template)
            + QStringLiteral("]不存在!请确认该文件是否存在，或者从其他地方拷贝一个相同的文件到对应的目录之后再运行！");
    }
    // A true result means the file was made; otherwise the result's own message is returned.
    const mdlSystem::NewAccountResult made = mdlSystem::CreateAccountFile(m_template, target);
    return made ? QString() : made.message;
}

QString FileSetStore::importFrom(const QString &file, const QString &code)
{
    if (!IsValidSetCode(code))
        return SetCodeRefusalText();
    // The file is validated before the target is examined, so a damaged or foreign file is refused
    // first.
    const QString why = CheckSetFile(file);
    if (!why.isEmpty())
        return why;
    const QString target = pathOf(code);
    // A file that already lies in the work folder under this name is registered as it is.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return {};
    if (QFileInfo::exists(target))
        return QStringLiteral("帐套") + setsNative(target) + QStringLiteral(" 已经存在,请核对后重新输入!");
    // Opened read-only as a SQLite source (type 0), so the import never writes to the chosen file.
    Quarrydb11 source;
    source.SetDbType(0);
    source.SetDataSource(file);
    source.SetReadOnly(true);
    if (!source.OpenDb()) {
        return QStringLiteral("系统检测到您当前打开的数据库 不是") + gSoftCorpName
            + QStringLiteral("所识别的有效的数据库格式！请检查后再导入！");
    }
    Quarrydb11Tool tool;
    // Copied through the database tool from the open source to the target path, with the tool's
    // error quoted on failure.
    if (!tool.BackupDb(source, target))
        return QStringLiteral("导入数据库失败 失败原因[") + tool.GetLastError() + QStringLiteral("]");
    return {};
}

QString FileSetStore::remove(const QString &code)
{
    return removeFile(pathOf(code));
}

QString FileSetStore::removeFile(const QString &path)
{
    // A missing file counts as already removed.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    // Only a failure on the main file is reported; the journal removals below are not checked.
    if (!file.remove())
        return QStringLiteral("删除文件【%1】失败：%2").arg(setsNative(path), file.errorString());
    // The journals of a removed set would meet a new set of the same name.
    for (const char *end : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(end));
    return {};
}

ServerSetStore::ServerSetStore(QString server) : m_server(std::move(server)) {}

bool ServerSetStore::exists(const QString &code) const
{
    return mdlServer::IsExistDb(code);
}

QString ServerSetStore::templatePath() const
{
    return QString::fromLatin1(mdlServer::kTemplateDbName);
}

QString ServerSetStore::create(const QString &code)
{
    if (!IsValidSetCode(code))
        return SetCodeRefusalText();
    // The callback writes the first data into the new database using the global server and user;
    // any non-empty return means failure, with a fallback text when the error has none.
    return mdlServer::CreateAccountDb(code, [](const QString &dbName) {
        DbError error;
        if (!mdlSystem::WriteNewAccountData(gDBSource, gDBUser, dbName, &error))
            return error.text().isEmpty() ? QStringLiteral("first data not written") : error.text();
        return QString();
    });
}

QString ServerSetStore::importFrom(const QString &file, const QString &code)
{
    if (!IsValidSetCode(code))
        return SetCodeRefusalText();
    if (!QFileInfo::exists(file))
        return QStringLiteral("文件【") + setsNative(file) + QStringLiteral("】不存在，请重新选择！");
    // A file that is no server backup (a single-user set's file, say) is named as such before the server
    // is asked to read it, and the tool's own words go to the error log only.
    const mdlServer::RestoreCheck check = mdlServer::CheckRestoreFile(file, code);
    if (!check.refusal.isEmpty())
        return check.refusal;
    // The restore runs only after the check found no refusal.
    return mdlSystem::DBRestoreDatabase(file, code);
}

QString ServerSetStore::remove(const QString &code)
{
    return mdlServer::DropAccountDb(code);
}

namespace {

// The names of a query's first column, joined for a sentence ("甲、乙、丙等" past `most`).
// A read that fails sets `failed`: the message then claims nothing of what the set holds.
QString setsNames(Quarrydb11 &db, const QString &sql, int *count, bool *failed, int most = 8)
{
    QStringList names;
    *count = 0;
    // A null recordset marks failed, leaving the count at 0 and the text empty.
    if (auto rs = db.OpenRs(sql)) {
        for (; !rs->IsEOF(); rs->MoveNext()) {
            ++*count;
            // Counts every row but keeps only the first `most` names. For example, 10 departments
            // with most=8 give eight names joined by 、 and followed by 等.
            if (names.size() < most)
                names << rs->Fields(0).Text().trimmed();
        }
    } else {
        *failed = true;
    }
    QString text = names.join(QStringLiteral("、"));
    if (*count > names.size())
        text += QStringLiteral("等");
    return text;
}

int setsCount(Quarrydb11 &db, const QString &sql, bool *failed)
{
    // Reads the first column of the first row as an int. No recordset or no row marks failed and
    // gives 0; non-numeric text also gives 0 but does not mark failed.
    auto rs = db.OpenRs(sql);
    if (!rs || rs->IsEOF()) {
        *failed = true;
        return 0;
    }
    return rs->Fields(0).Text().toInt();
}

} // namespace

QString NewSetMessage(const QString &code, Quarrydb11 &set)
{
    const QString added = QStringLiteral("帐套") + code + QStringLiteral("增加成功！");
    const QString clear = QStringLiteral("不需要的数据可以选择文件-清空数据清除。");
    // A set that is not open, or whose Equip_Group cannot be queried, gets only the short success
    // message.
    if (!set.IsOpen() || !set.OpenRs(QStringLiteral("Select Count(*) From Equip_Group")))
        return added + clear;
    QStringList holds;
    bool failed = false;
    // What each list holds: every row but the tree's single root, which stands for all of them.
    const auto listed = [](const QString &table) { return mdlIndex::NotAllRecordsRootSql(table); };
    int departments = 0;
    const QString departmentNames = setsNames(set,
                                              QStringLiteral("Select Name From Sys_UGroup Where ")
                                                  + listed(QStringLiteral("Sys_UGroup"))
                                                  + QStringLiteral(" Order By OrderNo, ID"),
                                              &departments, &failed);
    if (departments > 0)
        holds << QStringLiteral("部门%1个（%2）").arg(departments).arg(departmentNames);
    int categories = 0;
    const QString categoryNames = setsNames(set,
                                            QStringLiteral("Select Name From Equip_Group Where ")
                                                + listed(QStringLiteral("Equip_Group"))
                                                + QStringLiteral(" Order By OrderNo, ID"),
                                            &categories, &failed);
    if (categories > 0)
        holds << QStringLiteral("资产类别%1个（%2）").arg(categories).arg(categoryNames);
    if (const int warehouses = setsCount(
            set, QStringLiteral("Select Count(*) From JXC_CK Where ") + listed(QStringLiteral("JXC_CK")), &failed);
        warehouses > 0)
        holds << QStringLiteral("仓库%1个").arg(warehouses);
    if (const int goods = setsCount(set, QStringLiteral("Select Count(*) From Pub_CJB"), &failed); goods > 0)
        holds << QStringLiteral("商品%1种").arg(goods);
    int lists = 0;
    // Names only those of the four code lists that already have at least one detail row.
    const QString listNames = setsNames(
        set,
        QStringLiteral("Select L.Name From Pub_TypeList L Where L.Code In ('EquipType', 'UseState', 'address', 'LYType') "
                       "And Exists (Select 1 From Pub_TypeDetail D Where D.ObjID = L.ID) Order By L.ID"),
        &lists, &failed);
    if (lists > 0)
        holds << listNames + QStringLiteral("等代码表");
    QString text = added;
    // holds can be empty without a failure; the text then keeps only the success line before the
    // advice.
    if (!holds.isEmpty())
        text += QStringLiteral("新帐套中已有缺省的数据资料：") + holds.join(QStringLiteral("，")) + QStringLiteral("。\n");
    // Read after the summary is built; a failure here or in any earlier read drops everything but
    // the short message.
    const int cards = setsCount(set, QStringLiteral("Select Count(*) From EquipMent"), &failed);
    // A list that could not be read is not "empty": say only that the set was made.
    if (failed)
        return added + clear;
    // With no categories, the category advice is given, plus the no-cards clause if there are no
    // cards. With categories but no cards, only the no-cards line is added.
    if (categories == 0)
        text += QStringLiteral("资产类别还只有“所有”%1：请先在资产列表左边的分组中用“增加分组”建立资产类别，再登记资产。\n")
                    .arg(cards == 0 ? QStringLiteral("，也还没有资产卡片") : QString());
    else if (cards == 0)
        text += QStringLiteral("还没有资产卡片。\n");
    return text + clear;
}

QString NewServerSetMessage(const QString &code)
{
    Quarrydb11 set;
    set.SetDbType(1);
    set.SetDataSource(gDBSource);
    set.SetDbName(code);
    set.SetUserID(gDBUser);
    set.SetPassword(gDBPwd);
    // An open failure is only logged; NewSetMessage then gives the short message when the set is
    // not open.
    if (!set.OpenDb())
        mdlFile::SaveErrorLog(kSetsSource, QStringLiteral("NewServerSetMessage"), code, set.GetLastError());
    return NewSetMessage(code, set);
}

QString TemplateFilePath()
{
    // The template file lives in the data folder under a fixed name.
    return QDir(mdlSystem::DataFolder()).filePath(QStringLiteral("kvtmp.sys"));
}

std::unique_ptr<AccountSetStore> MakeStore()
{
    // 1 selects the server store; every other value uses files in the work folder.
    if (gDBType == 1)
        return std::make_unique<ServerSetStore>(gDBSource);
    return std::make_unique<FileSetStore>(gDftPathWork, TemplateFilePath());
}

// ---- single-user files --------------------------------------------------------------------------------

QString CheckSetFile(const QString &path, bool forRestore)
{
    // forRestore changes only the wording of the refusal.
    const QString notOurs = forRestore
        ? QStringLiteral("文件【") + setsNative(path) + QStringLiteral("】不是有效的备份文件，无法恢复！")
        : QStringLiteral("系统检测到您当前打开的数据库 不是") + gSoftCorpName
            + QStringLiteral("所识别的有效的数据库格式！请检查后再导入！");
    const QFileInfo info(path);
    // A blank path, a missing path and a folder all get the same not-found text.
    if (path.trimmed().isEmpty() || !info.exists() || info.isDir())
        return QStringLiteral("所选择的库不存在，请重新选择！");
    const mdlSystem::AccountFileCheck check = mdlSystem::CheckAccountFile(path);
    if (!check) {
        // A file made by a newer program keeps its own message; a missing table gets the
        // not-our-series wording when importing.
        if (check.category == DbError::Category::TooNew)
            return check.message;
        if (check.category == DbError::Category::MissingTable) {
            return forRestore ? notOurs
                              : QStringLiteral("数据库 不是") + gSoftCorpName + QStringLiteral("系列的数据库！请检查后再导入！");
        }
        return notOurs;
    }
    // A truncated or damaged copy may still show its first page: the whole file is checked.
    SetsSqlite h;
    // Opened read-only, so the check never changes the file.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return notOurs;
    sqlite3_stmt *st = nullptr;
    QString verdict;
    // quick_check answers a single row "ok" when it finds no problem; any other answer, or a
    // failed prepare or step, refuses the file.
    if (sqlite3_prepare_v2(h.db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (verdict != QLatin1String("ok"))
        return notOurs;
    // Sys_DBInfo must be readable (a version row alone is not enough for a file of ours).
    if (sqlite3_prepare_v2(h.db, "SELECT * FROM Sys_DBInfo", -1, &st, nullptr) != SQLITE_OK) {
        // Preparing fails when the table is missing; sqlite3_finalize accepts the null statement
        // left by that failure.
        sqlite3_finalize(st);
        return forRestore ? notOurs
                          : QStringLiteral("数据库 不是") + gSoftCorpName + QStringLiteral("系列的数据库！请检查后再导入！");
    }
    sqlite3_finalize(st);
    return {};
}

// Whether another connection has the account file open. Leaving write-ahead mode takes the only
// connection to the file (it folds a journal left by a crash into the file and removes it); a connection
// held elsewhere keeps the mode and is reported. A file that cannot be opened for writing is taken as held.
static bool setsHeldElsewhere(const QString &accountFile)
{
    // A missing file is held by no one, so restoring to a new path goes ahead.
    if (!QFileInfo::exists(accountFile))
        return false;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(accountFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // sqlite3_open_v2 can return a handle even when it fails, so it is closed before the file is
    // reported as held.
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return true;
    }
    // Waits up to 300 ms for a lock before the mode change gives up.
    sqlite3_busy_timeout(db, 300);
    sqlite3_stmt *st = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0;
}

QString BackupOpenSet(Quarrydb11 &db, const QString &target, const std::function<void(int)> &progress)
{
    Quarrydb11Tool tool;
    // Progress is passed through to the tool; success leaves nothing in the log.
    if (tool.BackupDb(db, target, progress))
        return {};
    const DbError &error = tool.LastError();
    mdlFile::SaveErrorLog(kSetsSource, QStringLiteral("BackupOpenSet"), target, error.text());
    // The sentences of the copy itself (no set open, no folder, full disk) are ours already; what SQLite
    // said about the file stays in the log and the user is told the cause in Chinese.
    if (error.engineCode() == 0 || error.category() == DbError::Category::DiskFull)
        return error.text();
    const QString file = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
    // The low byte is the primary result code, so extended codes such as the variants of
    // SQLITE_IOERR fall into their primary case.
    switch (error.engineCode() & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
        return QStringLiteral("无法写入备份文件【%1】：文件夹【%2】没有写入权限，或文件被其他程序占用。请选择其他文件夹或文件名！")
            .arg(file, folder);
    case SQLITE_IOERR:
        return QStringLiteral("写入备份文件【%1】时磁盘读写出错，备份没有完成。请检查磁盘后重试！").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("账套正被其他连接长时间写入，备份没有完成。请稍后重试！");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("账套文件已损坏，无法备份。请先修复账套！");
    default:
        // Unlisted codes show the full engine code and point to the log.
        return QStringLiteral("备份文件【%1】没有写成（错误代码 %2），详情见错误日志。").arg(file).arg(error.engineCode());
    }
}

QStringList ListBackups(const QString &fileOrDb, const QStringList &folders)
{
    // Only the file name is used, so backups of the same name are found in every folder given.
    const QString stem = QFileInfo(fileOrDb).fileName();
    QList<QPair<QString, QString>> found; // time stamp, path
    QStringList seen;
    // A path ending in a separator has no file name and finds nothing.
    if (stem.isEmpty())
        return {};
    for (const QString &folder : folders) {
        if (folder.trimmed().isEmpty())
            continue;
        const QDir dir(folder);
        // Folders are compared by cleaned absolute path, so the same folder listed twice is
        // scanned once.
        const QString key = QDir::cleanPath(dir.absolutePath());
        if (!dir.exists() || seen.contains(key))
            continue;
        seen << key;
        for (const QFileInfo &f : dir.entryInfoList(QDir::Files)) {
            const QString name = f.fileName();
            // The name must be exactly stem + 14 timestamp digits + ".bak": a stem of 5 characters
            // needs 23.
            if (name.size() != stem.size() + 14 + 4 || !name.startsWith(stem, Qt::CaseInsensitive)
                || !name.endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
                continue;
            const QString stamp = name.mid(stem.size(), 14);
            // A name whose middle is not a valid timestamp is skipped, even when its length and
            // ends match.
            if (!QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmmss")).isValid())
                continue;
            found << qMakePair(stamp, f.absoluteFilePath());
        }
    }
    // Newest first, because these fixed-width timestamps sort as text in time order; equal stamps
    // are ordered by path.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList paths;
    for (const auto &f : found)
        paths << f.second;
    return paths;
}

QString RestoreSetFile(const QString &backupFile, const QString &accountFile, const QString &keepCopyIn, QString *keptAs)
{
    if (backupFile.trimmed().isEmpty())
        return QStringLiteral("请选需要恢复的库！");
    // The backup is refused before the current set is touched.
    const QString why = CheckSetFile(backupFile, true);
    if (!why.isEmpty())
        return why;
    const QString inUse = QStringLiteral("当前库[") + setsNative(accountFile)
        + QStringLiteral("]正在使用，无法恢复，请关闭所有文件单击工具再进行恢复操作！");
    // A connection still open elsewhere would go on writing into the file renamed over it; a journal left
    // by a program that ended (a crash) belongs to no one and must not be joined to the restored file.
    if (setsHeldElsewhere(accountFile))
        return inUse;
    // The set being replaced is kept first: a wrong backup chosen must not cost the data it replaces.
    if (!keepCopyIn.isEmpty() && QFileInfo(accountFile).isFile()) {
        // A backup made in this same second (backed up and restored at once) already has the name: the
        // copy takes the next free second, so that it neither overwrites that backup nor stops the restore.
        const QDateTime now = QDateTime::currentDateTime();
        QString copy = QDir(keepCopyIn).filePath(BackupFileName(accountFile, now));
        // Up to 59 later seconds are tried; if all of them are taken, the existence check below
        // refuses the restore.
        for (int s = 1; s < 60 && QFileInfo::exists(copy); ++s)
            copy = QDir(keepCopyIn).filePath(BackupFileName(accountFile, now.addSecs(s)));
        QString copyWhy;
        // The folder is created only after the name is chosen; in a folder that does not exist
        // yet, the search above finds no clash.
        if (!QDir().mkpath(keepCopyIn))
            copyWhy = QStringLiteral("不能创建文件夹 %1").arg(setsNative(keepCopyIn));
        else if (QFileInfo::exists(copy))
            copyWhy = QStringLiteral("文件 %1 已经存在").arg(setsNative(copy));
        else if (!QFile::copy(accountFile, copy)) {
            copyWhy = QStringLiteral("不能复制到 %1").arg(setsNative(copy));
            QFile::remove(copy); // a part written before the copy failed; never a file that was there
        }
        if (!copyWhy.isEmpty()) {
            return QStringLiteral("恢复前未能保存当前帐套[%1]的副本（%2），没有恢复。").arg(setsNative(accountFile), copyWhy);
        }
        // keptAs is filled only when a copy was actually made.
        if (keptAs)
            *keptAs = copy;
    }
    // Any leftover WAL or shared-memory file of the old set is removed so it cannot be joined to
    // the restored file.
    for (const char *end : {"-wal", "-shm"})
        QFile::remove(accountFile + QLatin1String(end));
    const QString folder = QFileInfo(accountFile).absolutePath();
    // The temporary file lies beside the target in the same folder, so the final rename stays
    // within one file system.
    const QString temp = QFileInfo(accountFile).absoluteFilePath() + QStringLiteral(".restoring");
    // Leftovers of an earlier restore that did not finish are cleared first.
    setsRemoveWithJournals(temp);
    {
        QFile source(backupFile);
        QFile out(temp);
        if (!source.open(QIODevice::ReadOnly))
            return lw::fileWriteFailureText(backupFile, false, source.errorString());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return lw::fileWriteFailureText(temp, false, out.errorString());
        bool written = true;
        while (written && !source.atEnd()) {
            // Copied in 1 MiB blocks; an empty read with no error means end of file.
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() && source.error() != QFileDevice::NoError)
                break;
            written = lw::writeWhole(out, block);
        }
        // Success needs every block written, no read error, and a successful flush.
        written = written && source.error() == QFileDevice::NoError && out.flush();
        if (!written) {
            // The output's error is preferred when both sides failed; the reason text decides
            // between the disk-full message and the general write-failure text.
            const QString reason = out.error() != QFileDevice::NoError ? out.errorString() : source.errorString();
            const bool full = lw::isDiskFullReason(reason);
            out.close();
            QFile::remove(temp);
            return full ? mdlSystem::MsgDiskFull(folder) : lw::fileWriteFailureText(accountFile, false, reason);
        }
        out.close();
    }
    // The temporary file is synced before it replaces the account file; a sync error removes it
    // and leaves the old set as it was.
    if (const int syncError = lw::syncToDisk(temp); syncError != 0) {
        QFile::remove(temp);
        return lw::isDiskFullError(syncError) ? mdlSystem::MsgDiskFull(folder)
                                              : lw::fileWriteFailureText(accountFile, false,
                                                                         QString::fromLocal8Bit(std::strerror(syncError)));
    }
    QString renameWhy;
    // A failed rename removes the temporary file and leaves the account file untouched; the in-use
    // text is followed by the system's reason.
    if (!setsRename(temp, accountFile, &renameWhy)) {
        QFile::remove(temp);
        return inUse + renameWhy;
    }
    // A shared-memory index of the old file belongs to no journal now.
    QFile::remove(accountFile + QStringLiteral("-shm"));
    return {};
}

} // namespace mdlAccountSets

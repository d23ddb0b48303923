/*
 * Prepares a freshly created account set. WriteNewAccountData opens its own connection, resets the
 * company rows of Sys_Info and clears the Mobile row in one transaction, closes that connection,
 * then calls DBImportMtl. DBImportMtl opens the default goods database read-only and a second
 * connection to the set, and replaces Pub_CJGroup and then Pub_CJB through newDataReplaceTable
 * inside one transaction. An unusable goods file returns false with `error` untouched, which
 * WriteNewAccountData tells apart from a failed write.
 */
#include "startup/mdlSystemNewData.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemMerge.h"
#include "core/mdlSystemProgress.h"

#include <memory>

namespace mdlSystem {

namespace {

// The company rows of a new set: the user fills them in the company-information dialog.
const CompanyDefault kNewDataCompanyDefaults[] = {
    {"CorpName", u"我的单位"}, {"CorpAddress", u""},   {"CorpTel", u""},      {"CorpFax", u""},
    {"CorpPost", u""},        {"CorpWebUrl", u""},    {"LinkMan", u""},      {"CorpBankName", u""},
    {"CorpBankNumber", u""},
};

// The same file password serves the default goods database and, when gDBType is 0, the new set
// itself.
const char kNewDataFilePassword[] = "mqlurt_907381";

void newDataLogFailure(const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), context, description);
}

// A connection to the new set, by the installation's database kind.
std::unique_ptr<Quarrydb11> newDataConnect(const QString &dataSource, const QString &userName, const QString &dbName)
{
    auto db = std::make_unique<Quarrydb11>();
    // Kind 0 is a file opened with the fixed password; any other kind connects by server, database
    // name, user and gDBPwd. The connection is only configured here, and callers open it.
    if (gDBType == 0) {
        db->SetDbType(0);
        db->SetDataSource(dataSource);
        db->SetPassword(QString::fromLatin1(kNewDataFilePassword));
    } else {
        db->SetDbType(1);
        db->SetDataSource(dataSource);
        db->SetDbName(dbName);
        db->SetUserID(userName);
        db->SetPassword(gDBPwd);
    }
    return db;
}

// A default goods database that cannot be read: the new set then keeps the goods it has, which is no
// failure of the set (unlike a write into the set that fails).
struct NewDataGoodsUnusable {
    QString description;
};

void newDataReplaceTable(Quarrydb11 &goods, Quarrydb11 &target, const QString &table, const QString &caption)
{
    // The source is read before anything is deleted, so an unreadable default table throws
    // NewDataGoodsUnusable with the target untouched; when the database gives no error text, the
    // table name is used instead.
    const auto src = goods.OpenRs(QStringLiteral("Select * From ") + table);
    if (!src)
        throw NewDataGoodsUnusable{goods.GetLastError().isEmpty() ? table : goods.GetLastError()};
    if (!target.ExecSql(QStringLiteral("Delete From ") + table + QStringLiteral(" Where 1=1")))
        target.ThrowLastError(table);
    // A condition no row meets opens an empty record set that only serves to append rows with the
    // table's columns.
    const auto dst = target.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!dst)
        target.ThrowLastError(table);
    // CopyRsData throws a DbError when the target cannot be written, which ends the whole import;
    // its row count is not used.
    ProgressOn(caption);
    CopyRsData(*src, *dst, QString());
}

} // namespace

const CompanyDefault *CompanyDefaults(int *count)
{
    // count may be null; through it the caller gets the array's length, nine here.
    if (count)
        *count = int(sizeof(kNewDataCompanyDefaults) / sizeof(kNewDataCompanyDefaults[0]));
    return kNewDataCompanyDefaults;
}

QString DefaultGoodsFilePath()
{
    return mdlFile::JoinPath(DataFolder(), gSoftParmDftDBMtlFile);
}

bool WriteNewAccountData(const QString &dataSource, const QString &userName, const QString &dbName, DbError *error)
{
    lw::WaitCursor wait;
    try {
        auto db = newDataConnect(dataSource, userName, dbName);
        if (!db->OpenDb())
            db->ThrowLastError(QStringLiteral("OpenDb"));
        {
            // The company rows go in together: a set never keeps half of them.
            DbTransaction tx(*db);
            if (!tx.ok())
                db->ThrowLastError(QStringLiteral("BeginTrans"));
            for (const CompanyDefault &row : kNewDataCompanyDefaults) {
                if (!db->ExecSql(QStringLiteral("Update Sys_Info Set Cont=") + SqlQuote::text(QString::fromUtf16(row.value))
                                 + QStringLiteral(" Where Code=") + SqlQuote::text(QLatin1String(row.code))))
                    db->ThrowLastError(QLatin1String(row.code));
            }
            // Mobile is cleared together with the company rows, but it is not in the list
            // CompanyDefaults hands out.
            if (!db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='' Where Code='Mobile'")))
                db->ThrowLastError(QStringLiteral("Mobile"));
            if (!tx.commit())
                db->ThrowLastError(QStringLiteral("CommitTrans"));
        }
        db->CloseDb();
        DbError importError;
        // A false result with no error set means the default goods were missing or unreadable,
        // which is no failure here; only a real write error is rethrown.
        if (!DBImportMtl(dataSource, userName, dbName, &importError) && importError.isError())
            throw importError;
        return true;
    } catch (const DbError &e) {
        newDataLogFailure(dataSource, e.text());
        if (error)
            *error = e;
        return false;
    } catch (const std::exception &e) {
        newDataLogFailure(dataSource, QString::fromUtf8(e.what()));
        if (error)
            *error = DbError(DbError::Category::Other, QString::fromUtf8(e.what()));
        return false;
    }
}

// The result and the error are dropped; failures show only in the error log.
void DBInitMtl(const QString &dataSource, const QString &userName, const QString &dbName)
{
    WriteNewAccountData(dataSource, userName, dbName, nullptr);
}

bool DBImportMtl(const QString &dataSource, const QString &userName, const QString &dbName, DbError *error)
{
    lw::WaitCursor wait;
    try {
        Quarrydb11 goods;
        goods.SetDataSource(DefaultGoodsFilePath());
        goods.SetPassword(QString::fromLatin1(kNewDataFilePassword));
        goods.SetReadOnly(true);
        auto target = newDataConnect(dataSource, userName, dbName);
        // An empty DftDBMtlFile setting or a file that does not open returns false before the set
        // is opened.
        if (gSoftParmDftDBMtlFile.trimmed().isEmpty() || !goods.OpenDb())
            return false; // no default goods: the set starts without them
        if (!target->OpenDb())
            target->ThrowLastError(QStringLiteral("OpenDb"));
        // Reads Pub_CJGroup once, before any transaction begins, as a check that the file holds
        // goods at all.
        if (!goods.OpenRs(QStringLiteral("Select * From Pub_CJGroup"))) {
            newDataLogFailure(dataSource + QStringLiteral("无商品资料，不是一个正确的商品库"), goods.GetLastError());
            return false;
        }
        // Groups and goods are replaced together or not at all.
        DbTransaction tx(*target);
        // Both copies sit under this one transaction, so if either throws, the commit is never
        // reached.
        if (!tx.ok())
            target->ThrowLastError(QStringLiteral("BeginTrans"));
        newDataReplaceTable(goods, *target, QStringLiteral("Pub_CJGroup"), QStringLiteral("开始导入分组信息"));
        newDataReplaceTable(goods, *target, QStringLiteral("Pub_CJB"), QStringLiteral("开始导入商品资料信息"));
        if (!tx.commit())
            target->ThrowLastError(QStringLiteral("CommitTrans"));
        goods.CloseDb();
        target->CloseDb();
        return true;
    } catch (const NewDataGoodsUnusable &unusable) {
        ProgressOff();
        newDataLogFailure(DefaultGoodsFilePath(), unusable.description);
        return false;
    } catch (const std::exception &e) {
        ProgressOff();
        QString description = QString::fromUtf8(e.what());
        // When the cast succeeds, the database's own text and category are kept; otherwise the
        // message becomes a Category::Other error.
        const auto *dbe = dynamic_cast<const DbError *>(&e);
        if (dbe)
            description = dbe->text();
        newDataLogFailure(QString(), description);
        if (error)
            *error = dbe ? *dbe : DbError(DbError::Category::Other, description);
        return false;
    }
}

} // namespace mdlSystem

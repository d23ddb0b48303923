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
#include "startup/mdlSystemProgress.h"

#include <memory>

namespace mdlSystem {

namespace {

// The company rows of a new set: the user fills them in the company-information dialog.
const CompanyDefault kCompanyDefaults[] = {
    {"CorpName", u"我的单位"}, {"CorpAddress", u""},   {"CorpTel", u""},      {"CorpFax", u""},
    {"CorpPost", u""},        {"CorpWebUrl", u""},    {"LinkMan", u""},      {"CorpBankName", u""},
    {"CorpBankNumber", u""},
};

const char kDataFilePassword[] = "mqlurt_907381";

void logFailure(const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBInitMtl"), context, description);
}

// A connection to the new set, by the installation's database kind.
std::unique_ptr<Quarrydb11> connectNewSet(const QString &dataSource, const QString &userName, const QString &dbName)
{
    auto db = std::make_unique<Quarrydb11>();
    if (gDBType == 0) {
        db->SetDbType(0);
        db->SetDataSource(dataSource);
        db->SetPassword(QString::fromLatin1(kDataFilePassword));
    } else {
        db->SetDbType(1);
        db->SetDataSource(dataSource);
        db->SetDbName(dbName);
        db->SetUserID(userName);
        db->SetPassword(gDBPwd);
    }
    return db;
}

[[noreturn]] void throwLast(Quarrydb11 &db, const QString &what)
{
    DbError e = db.LastError();
    if (!e.isError())
        e = DbError(DbError::Category::Other, what);
    throw e;
}

void replaceTable(Quarrydb11 &goods, Quarrydb11 &target, const QString &table, const QString &caption)
{
    const auto src = goods.OpenRs(QStringLiteral("Select * From ") + table);
    if (!src)
        throwLast(goods, table);
    if (!target.ExecSql(QStringLiteral("Delete From ") + table + QStringLiteral(" Where 1=1")))
        throwLast(target, table);
    const auto dst = target.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!dst)
        throwLast(target, table);
    ProgressOn(caption);
    CopyRsData(*src, *dst, QString());
}

} // namespace

const CompanyDefault *CompanyDefaults(int *count)
{
    if (count)
        *count = int(sizeof(kCompanyDefaults) / sizeof(kCompanyDefaults[0]));
    return kCompanyDefaults;
}

QString DefaultGoodsFilePath()
{
    return mdlFile::JoinPath(DataFolder(), gSoftParmDftDBMtlFile);
}

void DBInitMtl(const QString &dataSource, const QString &userName, const QString &dbName)
{
    lw::WaitCursor wait;
    try {
        auto db = connectNewSet(dataSource, userName, dbName);
        if (!db->OpenDb())
            return;
        for (const CompanyDefault &row : kCompanyDefaults) {
            db->ExecSql(QStringLiteral("Update Sys_Info Set Cont=") + SqlQuote::text(QString::fromUtf16(row.value))
                        + QStringLiteral(" Where Code=") + SqlQuote::text(QLatin1String(row.code)));
        }
        db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='' Where Code='Mobile'"));
        db->CloseDb();
        DBImportMtl(dataSource, userName, dbName);
    } catch (const std::exception &e) {
        logFailure(QString(), QString::fromUtf8(e.what()));
    }
}

bool DBImportMtl(const QString &dataSource, const QString &userName, const QString &dbName)
{
    lw::WaitCursor wait;
    try {
        Quarrydb11 goods;
        goods.SetDataSource(DefaultGoodsFilePath());
        goods.SetPassword(QString::fromLatin1(kDataFilePassword));
        goods.SetReadOnly(true);
        auto target = connectNewSet(dataSource, userName, dbName);
        if (gSoftParmDftDBMtlFile.trimmed().isEmpty() || !goods.OpenDb() || !target->OpenDb())
            return false;
        if (!goods.OpenRs(QStringLiteral("Select * From Pub_CJGroup"))) {
            logFailure(dataSource + QStringLiteral("无商品资料，不是一个正确的商品库"), goods.GetLastError());
            return false;
        }
        // Groups and goods are replaced together or not at all.
        DbTransaction tx(*target);
        if (!tx.ok())
            throwLast(*target, QStringLiteral("BeginTrans"));
        replaceTable(goods, *target, QStringLiteral("Pub_CJGroup"), QStringLiteral("开始导入分组信息"));
        replaceTable(goods, *target, QStringLiteral("Pub_CJB"), QStringLiteral("开始导入商品资料信息"));
        if (!tx.commit())
            throwLast(*target, QStringLiteral("CommitTrans"));
        goods.CloseDb();
        target->CloseDb();
        return true;
    } catch (const std::exception &e) {
        ProgressOff();
        QString description = QString::fromUtf8(e.what());
        if (const auto *dbe = dynamic_cast<const DbError *>(&e))
            description = dbe->text();
        logFailure(QString(), description);
        return false;
    }
}

} // namespace mdlSystem

/*
 * Loads the system parameters of the open account database and writes them back by code.
 * LoadPubParmSet reads the Pub_ParmSet rows of ParentID 0 and 1 into gDicParmSet, refilling an
 * empty table from the template database (gDbTemp) or with InitPubParmSet's defaults.
 * parmFillValues then copies the well-known codes into program-wide globals. GetParmValue and
 * SetParmValue keep the dictionary and the table in step. Because parmFillValues adds every
 * well-known code it reads, these codes are present in the dictionary after a load.
 */
#include "startup/mdlSystemParm.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "core/SystemConv.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemMerge.h"


namespace mdlSystem {

namespace {

// The entry of a code; a missing code is added with an empty value, so that GetParmValue then gives
// the empty text for it.
QString parmEntry(const QString &code)
{
    // A missing code is inserted with an empty text, so on a set without a NeedAudit row, a later
    // GetParmValue("NeedAudit", "1") returns the empty text rather than "1" and writes nothing.
    auto it = gDicParmSet.find(code);
    if (it == gDicParmSet.end())
        it = gDicParmSet.insert(code, QString());
    return it.value();
}

// A whole-number parameter: a missing or empty code reads as 0; a text that is no number leaves the
// value as it was.
void parmWhole(int &target, const QString &code)
{
    // Blank or all-space text, including a code just added as missing, reads as 0.
    const QString text = parmEntry(code);
    if (text.trimmed().isEmpty()) {
        target = 0;
        return;
    }
    lwconv::assignWhole(target, text);
}

void parmNumber(int &target, const QString &code)
{
    target = lwconv::leadingLong(parmEntry(code));
}

// Unlike parmNumber, only an absent code takes the fallback, and the code is not added to the
// dictionary; an existing empty value still goes through leadingLong. Without a ZDDays row,
// gZDDays becomes 22.
void parmNumberOr(int &target, const QString &code, int missing)
{
    if (!gDicParmSet.contains(code))
        target = missing;
    else
        target = lwconv::leadingLong(gDicParmSet.value(code));
}

void parmFillValues()
{
    gCess = lwconv::leadingNumber(parmEntry(QStringLiteral("Cess")));
    parmWhole(gNeedAudit, QStringLiteral("NeedAudit"));
    parmWhole(gAuditSame, QStringLiteral("AuditSame"));
    parmWhole(gAllowSameMakeOrder, QStringLiteral("AllowSameMakeOrder"));
    parmWhole(gOnlySeeMe, QStringLiteral("OnlySeeMe"));
    parmWhole(gYYCheck, QStringLiteral("YYCheck"));
    parmWhole(gDelState, QStringLiteral("DelState"));
    parmWhole(gPrintOne, QStringLiteral("PrintOne"));
    parmWhole(gPrintFlagAuth, QStringLiteral("PrintFlagAuth"));
    parmWhole(gUseSysUGruopDept, QStringLiteral("UseSysUGruopDept"));
    parmWhole(gUseDftDept, QStringLiteral("UseDftDept"));
    parmWhole(gOnlySeeDept, QStringLiteral("OnlySeeDept"));
    parmWhole(gOnlyOperMe, QStringLiteral("OnlyOperMe"));
    parmWhole(gPrintExec, QStringLiteral("PrintExec"));
    parmWhole(gAllowZeroKC, QStringLiteral("AllowZeroKC"));
    parmWhole(gAllowFKCJZ, QStringLiteral("AllowFKCJZ"));
    parmWhole(gTHAutoCalcDD, QStringLiteral("THAutoCalcDD"));
    parmNumber(gGoodsPriceCalcType, QStringLiteral("GoodsPriceCalcType"));
    parmNumber(gAutoBuildLLD, QStringLiteral("AutoBuildLLD"));
    gStrBarCodeMode = parmEntry(QStringLiteral("StrBarCodeMode"));
    parmNumber(gAmountLen, QStringLiteral("AmountLen"));
    parmNumber(gMoneyLen, QStringLiteral("MoneyLen"));
    parmNumberOr(gZDDays, QStringLiteral("ZDDays"), 22);
    parmNumberOr(gWHDays, QStringLiteral("WHDays"), 22);
    parmNumberOr(gUseZRDaysLY, QStringLiteral("UseZRDaysLY"), 0);
    parmNumberOr(gUseZRDaysWH, QStringLiteral("UseZRDaysWH"), 0);
    parmNumber(gImgSaveMode, QStringLiteral("ImgSaveMode"));
    gImgSaveMode = 0; // pictures are always kept in the database's own way
    gServerFTP = parmEntry(QStringLiteral("ServerFTP"));
    gServerHTTP = parmEntry(QStringLiteral("ServerHTTP"));
    gFtpUser = parmEntry(QStringLiteral("FtpUser"));
    gFtpPwd = parmEntry(QStringLiteral("FtpPwd"));
    parmWhole(gImgPath, QStringLiteral("ImgPath"));
    gServerSharePath = parmEntry(QStringLiteral("ServerSharePath"));
    gSoftVerPath = parmEntry(QStringLiteral("SoftVerPath"));
    parmNumber(gSoftVerDB, QStringLiteral("SoftVerDB"));
    gSoftVerUser = parmEntry(QStringLiteral("SoftVerUser"));
    gSoftVerPwd = parmEntry(QStringLiteral("SoftVerPwd"));
    // Stored as the text of the parsed number, not as the raw text.
    gUseServerShare = QString::number(lwconv::leadingLong(parmEntry(QStringLiteral("UseServerShare"))));
    parmNumber(gFileSaveToDB, QStringLiteral("FileSaveToDB"));
    parmNumber(gUsePermGroup, QStringLiteral("UsePermGroup"));
}

} // namespace

void AddParmRow(Recordset &rs, int parentId, const QString &code, const QString &value)
{
    // ID is not set here; each row is written by its own Update.
    rs.AddNew();
    rs.Fields(QStringLiteral("Code")).SetValue(code);
    rs.Fields(QStringLiteral("ParentID")).SetValue(parentId);
    rs.Fields(QStringLiteral("Value")).SetValue(value);
    rs.Update();
}

// Does nothing without an open account database.
void InitPubParmSet(QList<Notice> &notices)
{
    try {
        if (!gDbAdo)
            return;
        if (gDbAdo->IsExistTable(QStringLiteral("Pub_ParmSet"))) {
            // An empty selection used only to append the defaults; existing rows are not checked.
            const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Pub_ParmSet Where 1=-1"));
            if (!rs)
                return;
            struct Row {
                const char *code;
                const char *value;
            };
            // All nine rows use ParentID 1, which LoadPubParmSet's filter reads; codes not listed
            // take parmFillValues' own values (empty, 0, or a fallback such as 22).
            static const Row kDefaults[] = {
                {"NeedAudit", "1"},    {"AllowSameMakeOrder", "1"}, {"AllowZeroKC", "1"},
                {"AllowFKCJZ", "1"},   {"THAutoCalcDD", "1"},       {"GoodsPriceCalcType", "0"},
                {"AutoBuildLLD", "0"}, {"AmountLen", "2"},          {"MoneyLen", "2"},
            };
            for (const Row &row : kDefaults)
                AddParmRow(*rs, 1, QLatin1String(row.code), QLatin1String(row.value));
            return;
        }
        // The values are texts (dates, paths, patterns), so the table keeps them as text.
        gDbAdo->ExecSql(QStringLiteral("Create Table Pub_ParmSet (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT 0, "
                                       "Code VARCHAR(50), Name VARCHAR(50), OrderNo INTEGER DEFAULT 0, Value TEXT, "
                                       "IsSys INTEGER)"));
        // The new table is empty, so LoadPubParmSet's next pass finds it present but still without
        // rows.
        notices << Notice{QStringLiteral("系统参数表不存在，请联系开发商索取最新版本数据库！"), lw::vbOKOnly};
    } catch (const std::exception &e) {
        // stops at its first error; the loader goes on
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("InitPubParmSet"),
                              QStringLiteral("Pub_ParmSet"), QString::fromUtf8(e.what()));
    }
}

ParmLoadResult LoadPubParmSet()
{
    ParmLoadResult result;
    int attempt = 0;
    // Each pass reads the table once. Trace: at attempt 0 the table is empty, so it is refilled
    // and attempt becomes 1; if still empty, it is refilled again and attempt becomes 2; if still
    // empty, the call returns with loaded false.
    for (;;) {
        // Cleared on every pass, so no value from an earlier pass or account remains.
        gDicParmSet.clear();
        if (!gDbAdo)
            return result;
        // Only ParentID 0 and 1 rows are loaded, in ID order; rows of other groups are ignored.
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Pub_ParmSet Where ParentID =1  Or ParentID=0 Order By ID"));
        if (!rs) {
            // A lost connection (the server stopped or unreachable) is named as such: the set's structure
            // is not what failed, and no upgrade is needed.
            const DbError::Category cause = gDbAdo->LastError().category();
            if (cause == DbError::Category::Connect || cause == DbError::Category::Cancelled)
                result.notices << Notice{QStringLiteral("无法读取系统参数：") + gDbAdo->LastError().userText(), lw::vbExclamation};
            else
                result.notices << Notice{QStringLiteral("检测到数据库结构过旧，可能需要升级,请联系开发商升级数据库！"), lw::vbExclamation};
            return result;
        }
        if (rs->IsEOF()) {
            if (attempt > 1)
                return result;
            // The template is opened only when needed. A missing file ends the program with a
            // notice; an open error ends it without one.
            if (!gDbTemp || !gDbTemp->IsOpen()) {
                const DbOpenResult open = OpenDbTemp();
                if (open.status == DbOpenResult::Missing) {
                    result.notices << Notice{MsgSysFileMissing(open.path), lw::vbExclamation};
                    result.endProgram = true;
                    return result;
                }
                if (open.status == DbOpenResult::Error) {
                    result.endProgram = true;
                    return result;
                }
            }
            // A successful copy from the template goes straight to another read, without a notice.
            if (DBUpdateTableSysToAdo(*gDbTemp, QStringLiteral("Pub_ParmSet"))) {
                ++attempt;
                continue;
            }
            result.notices << Notice{QStringLiteral("系统检测到您的配置文件[") + QStringLiteral("kvtmp.sys")
                                         + QStringLiteral("]不是最新版本！请联系我们升级最新版本！"),
                                     lw::vbExclamation};
            // Writes the nine defaults, or creates the table, before the next read.
            InitPubParmSet(result.notices);
            ++attempt;
            continue;
        }
        try {
            while (!rs->IsEOF()) {
                const QString code = rs->Fields(QStringLiteral("Code")).Text();
                // The first row of a code in ID order wins; later duplicates and empty codes are
                // skipped.
                if (!code.isEmpty() && !gDicParmSet.contains(code))
                    gDicParmSet.insert(code, rs->Fields(QStringLiteral("Value")).Text());
                rs->MoveNext();
            }
        } catch (const std::exception &e) {
            // what was read stays
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadPubParmSet"),
                                  QStringLiteral("Pub_ParmSet"), QString::fromUtf8(e.what()));
        }
        // Also runs after a partial read, so codes not reached take their missing-code values.
        parmFillValues();
        result.loaded = true;
        return result;
    }
}

bool SetParmValueDb(Quarrydb11 *db, const QString &code, const QString &value)
{
    if (!db)
        return false;
    try {
        // When the code has several rows, only the current row after opening is updated.
        const auto rs = db->OpenRs(QStringLiteral("Select * From Pub_ParmSet  Where Code=") + SqlQuote::text(code));
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SetParmValue"), code,
                                  db->GetLastError());
            return false;
        }
        // A new row gets ParentID 0 where the column exists, one of the groups LoadPubParmSet
        // reads.
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("Code")).SetValue(code);
            // The group of parameters that are loaded (the column's default).
            if (rs->HasField(QStringLiteral("ParentID")))
                rs->Fields(QStringLiteral("ParentID")).SetValue(0);
        }
        rs->Fields(QStringLiteral("Value")).SetValue(value);
        rs->Update();
        rs->Close();
        return true;
    } catch (const std::exception &e) {
        // the row is not written; the caller goes on
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("SetParmValue"), code,
                              QString::fromUtf8(e.what()));
        return false;
    }
}

bool SetParmValue(const QString &code, const QString &value)
{
    // The dictionary takes the value even when the write fails or gDbAdo is null, so this run sees
    // the new value while the next load may not.
    const bool written = SetParmValueDb(gDbAdo.get(), code, value);
    gDicParmSet.remove(code);
    gDicParmSet.insert(code, value);
    return written;
}

QString GetParmValue(const QString &code, const QString &defaultValue)
{
    const auto it = gDicParmSet.constFind(code);
    if (it != gDicParmSet.constEnd())
        return it.value();
    // A missing code is stored both in gDbAdo and in the dictionary, so the next call returns the
    // stored value even when it passes a different default.
    SetParmValue(code, defaultValue);
    return defaultValue;
}

} // namespace mdlSystem

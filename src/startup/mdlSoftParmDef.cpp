/*
 * Loads the running product's SoftParm row from the configuration database into program-wide
 * values, and names modules for messages. InitSoftParm runs one query on gDbSys and reads each
 * known column through spReadText or spReadLong. Those readers skip a column the row lacks and log
 * a failed read without stopping the rest. Failures go through spFailed, which logs and builds the
 * result. ModuleCaption uses the loaded caption of the running product and otherwise queries the
 * asked module's row.
 */
#include "startup/mdlSoftParmDef.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "core/mdlSoftIdentity.h"
#include "core/SystemConv.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"


namespace mdlSoftParm {

namespace {

// Copies one text column into its program-wide value; an absent column leaves the value as it was.
void spReadText(Recordset &rs, const char *column, QString &target)
{
    const QString name = QLatin1String(column);
    if (!rs.HasField(name))
        return;
    try {
        target = rs.Fields(name).Text();
    } catch (const std::exception &e) {
        // the column keeps its previous value; the row's other columns are still read
        mdlFile::SaveErrorLog(QStringLiteral("mdlSoftPram"), QStringLiteral("InitSoftParm"), name,
                              QString::fromUtf8(e.what()));
    }
}

// Same rule as spReadText for a number column: the field is read as text and converted by
// lwconv::leadingLong.
void spReadLong(Recordset &rs, const char *column, int &target)
{
    const QString name = QLatin1String(column);
    if (!rs.HasField(name))
        return;
    try {
        target = lwconv::leadingLong(rs.Fields(name).Text());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSoftPram"), QStringLiteral("InitSoftParm"), name,
                              QString::fromUtf8(e.what()));
    }
}

// Every failure of InitSoftParm comes here, so it is logged once and returned with ok false;
// category stays None unless the caller sets it.
SoftParmResult spFailed(const QString &description)
{
    // The source keeps the module's historical spelling, so old log readers still find the line.
    mdlFile::SaveErrorLog(QStringLiteral("mdlSoftPram"), QStringLiteral("InitSoftParm"), QString(), description);
    SoftParmResult r;
    r.ok = false;
    r.description = description;
    return r;
}

} // namespace

QString MsgSoftParmMissing()
{
    return QStringLiteral("无法读取软件配置信息，系统文件【kvcfg.sys】可能已损坏，请重新安装软件！");
}

SoftParmResult InitSoftParm()
{
    if (gSoftID == 0)
        return {};
    const QString sid = QString::number(gSoftID);
    if (!gDbSys)
        return spFailed(QStringLiteral("gDbSys 错误数据库访问出错！") + sid);

    // The soft id is a number, so it goes into the text as one.
    const auto rs = gDbSys->OpenRs(QStringLiteral("select *  From SoftParm where SoftID= ") + sid);
    if (!rs) {
        // Only a failed open carries the database's error category, so the caller can tell a
        // database failure from a missing row.
        SoftParmResult failed = spFailed(QStringLiteral("rs 为空 数据库访问出错！") + sid + gDbSys->GetLastError());
        failed.category = gDbSys->LastError().category();
        return failed;
    }
    if (rs->RecordCount() < 1)
        return spFailed(QStringLiteral("无法读取软件配置信息"));

    rs->MoveFirst();
    spReadText(*rs, "Caption", gSoftParmCaption);
    spReadLong(*rs, "GridType", gSoftParmGridType);
    spReadText(*rs, "TableGroup", gSoftParmTableGroup);
    spReadText(*rs, "TableName", gSoftParmTableName);
    spReadText(*rs, "StrIndex", gSoftParmStrIndex);
    spReadText(*rs, "StrNavIndex", gSoftParmStrNavIndex);
    spReadText(*rs, "RoleStrIndex", gSoftParmRoleStrIndex);
    spReadText(*rs, "StrGridListIndex", gSoftParmStrGridListIndex);
    spReadText(*rs, "RptStrIndex", gSoftParmRptStrIndex);
    spReadText(*rs, "DftDBMtlFile", gSoftParmDftDBMtlFile);
    spReadText(*rs, "TableColor", gSoftParmTableColor);
    spReadText(*rs, "DftCfgFile", gSoftParmDftCfgFile);
    spReadLong(*rs, "ColorObjID", gSoftParmColorObjID);
    gSoftParmTabPropInfo = QStringLiteral("TabPropInfo");
    // These three columns are read only when gSysVer is 3 or more; otherwise their values are left
    // untouched.
    if (gSysVer >= 3) {
        spReadText(*rs, "DBIDIndex", gSoftParmDBIDIndex);
        spReadText(*rs, "FLowIndex", gSoftParmFLowIndex);
        spReadText(*rs, "CheckList", gSoftParmCheckList);
    }
    return {};
}

QString ModuleCaption(int softId)
{
    // An empty loaded caption falls through to the query rather than being returned.
    if (softId == gSoftID && !gSoftParmCaption.isEmpty())
        return gSoftParmCaption;
    if (gDbSys) {
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select Caption From SoftParm Where SoftID=?"), {softId});
        if (rs && !rs->IsEOF()) {
            const QString caption = rs->Text(QStringLiteral("Caption")).trimmed();
            if (!caption.isEmpty())
                return caption;
        }
    }
    return QStringLiteral("所选模块");
}

} // namespace mdlSoftParm

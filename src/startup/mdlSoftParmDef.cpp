#include "startup/mdlSoftParmDef.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "shell/mdlSoftParm.h"
#include "startup/StartupConv.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"

int gSoftParmGridType = 0;
QString gSoftParmTableGroup;
QString gSoftParmTableName;
QString gSoftParmStrIndex;
QString gSoftParmStrNavIndex;
QString gSoftParmRoleStrIndex;
QString gSoftParmStrGridListIndex;
QString gSoftParmRptStrIndex;
QString gSoftParmDftDBMtlFile;
QString gSoftParmTableColor;
QString gSoftParmDftCfgFile;
int gSoftParmColorObjID = 0;
QString gSoftParmTabPropInfo;
QString gSoftParmDBIDIndex;
QString gSoftParmFLowIndex;
QString gSoftParmCheckList;

namespace mdlSoftParm {

namespace {

void readText(Recordset &rs, const char *column, QString &target)
{
    const QString name = QLatin1String(column);
    if (!rs.HasField(name))
        return;
    try {
        target = rs.Fields(name).Text();
    } catch (const std::exception &) {
    }
}

void readLong(Recordset &rs, const char *column, int &target)
{
    const QString name = QLatin1String(column);
    if (!rs.HasField(name))
        return;
    try {
        target = lwconv::leadingLong(rs.Fields(name).Text());
    } catch (const std::exception &) {
    }
}

SoftParmResult failed(const QString &description)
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
        return failed(QStringLiteral("gDbSys 错误数据库访问出错！") + sid);

    // The soft id is a number, so it goes into the text as one.
    const auto rs = gDbSys->OpenRs(QStringLiteral("select *  From SoftParm where SoftID= ") + sid);
    if (!rs)
        return failed(QStringLiteral("rs 为空 数据库访问出错！") + sid + gDbSys->GetLastError());
    if (rs->RecordCount() < 1)
        return failed(QStringLiteral("无法读取软件配置信息"));

    rs->MoveFirst();
    readText(*rs, "Caption", gSoftParmCaption);
    readLong(*rs, "GridType", gSoftParmGridType);
    readText(*rs, "TableGroup", gSoftParmTableGroup);
    readText(*rs, "TableName", gSoftParmTableName);
    readText(*rs, "StrIndex", gSoftParmStrIndex);
    readText(*rs, "StrNavIndex", gSoftParmStrNavIndex);
    readText(*rs, "RoleStrIndex", gSoftParmRoleStrIndex);
    readText(*rs, "StrGridListIndex", gSoftParmStrGridListIndex);
    readText(*rs, "RptStrIndex", gSoftParmRptStrIndex);
    readText(*rs, "DftDBMtlFile", gSoftParmDftDBMtlFile);
    readText(*rs, "TableColor", gSoftParmTableColor);
    readText(*rs, "DftCfgFile", gSoftParmDftCfgFile);
    readLong(*rs, "ColorObjID", gSoftParmColorObjID);
    gSoftParmTabPropInfo = QStringLiteral("TabPropInfo");
    if (gSysVer >= 3) {
        readText(*rs, "DBIDIndex", gSoftParmDBIDIndex);
        readText(*rs, "FLowIndex", gSoftParmFLowIndex);
        readText(*rs, "CheckList", gSoftParmCheckList);
    }
    return {};
}

} // namespace mdlSoftParm

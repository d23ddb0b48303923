/*
 * Holds the program's identity globals. InitSoftIdentity writes the fixed brand, company, edition
 * caption and flags, and sets the application name from AppTitle when a QCoreApplication exists.
 * ResetForTests reruns it and then zeroes or empties the SoftParm table and index values.
 */
#include "core/mdlSoftIdentity.h"

#include <QCoreApplication>

int gSoftID = 35;
QString gSoftBrand;
QString gSoftCorpName;
QString gSoftCorpFolder;
QString gSoftParmCaption;
int gSoftNoBom = 1;
int gHideBOM = 1;
int gSoftEditionFlag = 1;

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
// Our edition name; the product's SoftParm row may replace it during start-up.
const char16_t kIdentityEditionName[] = u"固定资产管理系统";
}

void InitSoftIdentity()
{
    gSoftNoBom = 1;
    gHideBOM = 1;
    gSoftBrand = QStringLiteral("Korvane");
    gSoftCorpName = QStringLiteral("Korvane软件");
    gSoftCorpFolder = QStringLiteral("Korvane软件");
    gSoftParmCaption = QString::fromUtf16(kIdentityEditionName);
    gSoftEditionFlag = 1;
    gSoftID = 35;
    // Skipped when there is no application object, so the identity globals can be set before Qt
    // starts.
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(AppTitle());
}

QString AppTitle()
{
    // Plain concatenation with no separator: the brand followed by the edition caption.
    return gSoftBrand + gSoftParmCaption;
}

QString VersionText(int major, int minor, int revision)
{
    // Joins the three numbers with dots, e.g. 4, 2, 17 gives "4.2.17"; there is no zero padding.
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.')
           + QString::number(revision);
}

void ResetForTests()
{
    InitSoftIdentity();
    gSoftParmGridType = 0;
    gSoftParmColorObjID = 0;
    // Pointers into the globals let one loop clear each string in place.
    for (QString *s : {&gSoftParmTableGroup, &gSoftParmTableName, &gSoftParmStrIndex, &gSoftParmStrNavIndex,
                       &gSoftParmRoleStrIndex, &gSoftParmStrGridListIndex, &gSoftParmRptStrIndex,
                       &gSoftParmDftDBMtlFile, &gSoftParmTableColor, &gSoftParmDftCfgFile, &gSoftParmTabPropInfo,
                       &gSoftParmDBIDIndex, &gSoftParmFLowIndex, &gSoftParmCheckList})
        s->clear();
}

} // namespace mdlSoftParm

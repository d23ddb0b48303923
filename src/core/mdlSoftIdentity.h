#pragma once
// mdlSoftParm (identity part): the program identity (soft id, brand and company words, edition name, the
// application title and version) and the product's module definition row (the gSoftParm* values that
// the start-up chain loads from the configuration database, startup/mdlSoftParmDef.h).
// Set at start-up on the UI thread and read everywhere afterwards.
// Errors: nothing here fails.
#include <QString>

extern int gSoftID;
extern QString gSoftBrand;
extern QString gSoftCorpName;
extern QString gSoftCorpFolder;
extern QString gSoftParmCaption;
extern int gSoftNoBom;
extern int gHideBOM; // 1: bills of materials are not shown (the goods picker's BOM tab)
extern int gSoftEditionFlag;

// The product's module definition (filled by mdlSoftParm::InitSoftParm).
extern int gSoftParmGridType;
extern QString gSoftParmTableGroup;
extern QString gSoftParmTableName;
extern QString gSoftParmStrIndex;
extern QString gSoftParmStrNavIndex;
extern QString gSoftParmRoleStrIndex;
extern QString gSoftParmStrGridListIndex;
extern QString gSoftParmRptStrIndex;
extern QString gSoftParmDftDBMtlFile;
extern QString gSoftParmTableColor;
extern QString gSoftParmDftCfgFile;
extern int gSoftParmColorObjID;
extern QString gSoftParmTabPropInfo; // always "TabPropInfo"
extern QString gSoftParmDBIDIndex;   // read only at feature level (gSysVer) 3 or more
extern QString gSoftParmFLowIndex;
extern QString gSoftParmCheckList;

namespace mdlSoftParm {

// Sets the identity values above and the application title (brand + edition name, no blank).
void InitSoftIdentity();

// The caption of the program's message boxes and of its main window.
QString AppTitle();

// The program's own version numbers (as the build declares them).
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// "major.minor.revision" in decimal without leading zeros.
QString VersionText(int major = kVersionMajor, int minor = kVersionMinor, int revision = kVersionRevision);

// The identity as InitSoftIdentity sets it, and the module definition values emptied.
void ResetForTests();

} // namespace mdlSoftParm

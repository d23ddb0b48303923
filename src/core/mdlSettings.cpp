/*
 * Defines the installation switches and the user's settings with their start values, and
 * ResetForTests sets most of them back, rebuilding gIniFile as a default-constructed clsIniFile.
 * Most values start at 0 or empty; gAutoCKTip and gGCLInPutType start at 1.
 */
#include "core/mdlSettings.h"

clsIniFile gIniFile;

QString gTelePhone;
QString gMobile;
QString gQQ;
QString gMailTo;
QString gURL;
QString gURLAdv;
int gRunInfo = 0;
int gDemoData = 0;
int gShowDebug = 0;
int gFirstRun = 0;
int gHTProjName = 0;
int gAnitCodeMode = 0;
// Six slots so that tools 1 to 5 can be indexed by their own number.
QString gExternExe[6];
int gLanMul = 0;
int gLanDebug = 0;
int gLanKind = 0;
int gRemindMinutes = 0;
int gShowRemind = 0;
int gShowRemindMinutesFlag = 0;
int gShowSysIcon = 0;
int gKeyDownAppend = 0;
int gKeyEnter = 0;
int gSkinType = 0;
int gSkinFile = 0;
QString gSkinColor;
QString gSkinFontSize;
QString gSysFontSize;
int gSkinSaveToolBar = 0;
int gVisualTheme = 0;
int gShowIconSize = 0;
QString gDftPathWork;
QString gDftPathPhoto;
QString gDftPathMtl;
QString gDftPathOutput;
QString gDftPathBackup;
QString gDftPathLog;
QString gDftPathRpt;
int gShowHideRpt = 0;
int gPrintByType = 0;
int gPrintAfter = 0;
QString gPrinterDftNamePre;
QString gPrinterDftNameAfter;
int gAutoLog = 0;
QString gDftCK;
QString gCurDept;
// Starts at 1, not 0, and ResetForTests puts it back to 1, so the stock-check default survives a
// reset.
int gAutoCKTip = 1;  // stock checks refuse by default
int gAutoCalcCMtlAmount = 0;
int gDftPriceType = 0;
int gUseFZUnit = 0;
int gGCLInPutType = 1;
int gImgBrowMode = 0;

namespace mdlSettings {

void ResetForTests()
{
    // Assigning a fresh default-constructed object drops whatever file gIniFile was bound to.
    gIniFile = clsIniFile();
    gTelePhone.clear();
    gMobile.clear();
    gQQ.clear();
    gMailTo.clear();
    gURL.clear();
    gURLAdv.clear();
    gRunInfo = 0;
    gShowDebug = 0;
    gFirstRun = 0;
    gHTProjName = 0;
    gAnitCodeMode = 0;
    // Iterates by reference so each stored string is cleared in place; a by-value loop would clear
    // copies only.
    for (QString &s : gExternExe)
        s.clear();
    gLanMul = 0;
    gLanDebug = 0;
    gLanKind = 0;
    gRemindMinutes = 0;
    gShowRemind = 0;
    gShowRemindMinutesFlag = 0;
    gShowSysIcon = 0;
    gKeyDownAppend = 0;
    gKeyEnter = 0;
    gSkinType = 0;
    gSkinFile = 0;
    gSkinColor.clear();
    gSkinFontSize.clear();
    gSysFontSize.clear();
    gSkinSaveToolBar = 0;
    gVisualTheme = 0;
    gShowIconSize = 0;
    gDftPathWork.clear();
    gDftPathPhoto.clear();
    gDftPathMtl.clear();
    gDftPathOutput.clear();
    gDftPathBackup.clear();
    gDftPathLog.clear();
    gDftPathRpt.clear();
    gShowHideRpt = 0;
    gPrintByType = 0;
    gPrintAfter = 0;
    gPrinterDftNamePre.clear();
    gPrinterDftNameAfter.clear();
    gAutoLog = 0;
    gDftCK.clear();
    gCurDept.clear();
    gAutoCKTip = 1;
    gAutoCalcCMtlAmount = 0;
    gDftPriceType = 0;
    gUseFZUnit = 0;
    gImgBrowMode = 0;
}

} // namespace mdlSettings

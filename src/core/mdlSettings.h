#pragma once
// mdlSettings: the installation's switches (kvsys.ini, read by the start-up chain into the values of the
// first block; the shared INI object gIniFile stays bound to that file for the whole run) and the user's
// named program settings (kvcfg.ini, read by mdlSystem::LoadSysSetting into the values of the second).
// The readers live in the start-up subsystem (startup/mdlSystemIni.h, startup/mdlSystemSetting.h); the
// values live here so that every layer can read them.
// Threading: UI thread only.
// Errors: nothing here fails.
#include "core/clsIniFile.h"

#include <QString>

// The shared INI object, bound to kvsys.ini by InitIniInfo (sections SysInfo, DBSet, Color and the
// main window's tool-bar keys are read and written through it).
extern clsIniFile gIniFile;

extern QString gTelePhone;
extern QString gMobile;
extern QString gQQ;
extern QString gMailTo; // "mailto:" followed by the Email key
extern QString gURL;
extern QString gURLAdv;
extern int gRunInfo;
// Installation switch: 1 = the first start of a single-user installation opens on the demo account set.
extern int gDemoData;
extern int gShowDebug;
extern int gFirstRun;
extern int gHTProjName;
extern int gAnitCodeMode;
// External tools 1 to 5 (entry 0 unused): what the shell opens, "|", the menu label; empty = none.
extern QString gExternExe[6];
extern int gLanMul;
extern int gLanDebug;
extern int gLanKind;

// The user's program settings.
extern int gRemindMinutes;
extern int gShowRemind;
extern int gShowRemindMinutesFlag;
extern int gShowSysIcon;
extern int gKeyDownAppend;
extern int gKeyEnter;
extern int gSkinType;
extern int gSkinFile;
extern QString gSkinColor;
extern QString gSkinFontSize;
extern QString gSysFontSize;
extern int gSkinSaveToolBar;
extern int gVisualTheme;
extern int gShowIconSize;
extern QString gDftPathWork;
extern QString gDftPathPhoto;
extern QString gDftPathMtl;
extern QString gDftPathOutput;
extern QString gDftPathBackup;
extern QString gDftPathLog;
extern QString gDftPathRpt;
extern int gShowHideRpt;
extern int gPrintByType;
extern int gPrintAfter;
extern QString gPrinterDftNamePre;
extern QString gPrinterDftNameAfter;
extern int gAutoLog;
extern QString gDftCK;
extern QString gCurDept;
extern int gAutoCKTip;
extern int gAutoCalcCMtlAmount;
extern int gDftPriceType;
extern int gUseFZUnit;
// The bill editor's "显示尺码" box (setting "GCLInPutType", 1 by default); remembered for later windows.
extern int gGCLInPutType;
extern int gImgBrowMode;

namespace mdlSettings {

// Puts every value above back to its start value and unbinds gIniFile.
void ResetForTests();

} // namespace mdlSettings

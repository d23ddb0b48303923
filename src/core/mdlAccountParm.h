#pragma once
// mdlAccountParm: the system parameters of the open account set as program-wide values: the dictionary of
// Pub_ParmSet rows and one value per well-known code. mdlSystem::LoadPubParmSet (startup/mdlSystemParm.h)
// fills them when an account set opens; every subsystem reads them.
// Threading: UI thread only.
// Errors: nothing here fails.
#include <QHash>
#include <QString>

// Code -> value text of the rows with ParentID 0 or 1 (codes compare exactly, letter case included).
extern QHash<QString, QString> gDicParmSet;

extern double gCess;
extern int gNeedAudit;
extern int gAuditSame;
extern int gAllowSameMakeOrder;
extern int gOnlySeeMe;
extern int gYYCheck;
extern int gDelState;
extern int gPrintOne;
extern int gPrintFlagAuth;
extern int gUseSysUGruopDept;
extern int gUseDftDept;
extern int gOnlySeeDept;
extern int gOnlyOperMe;
extern int gPrintExec;
extern int gAllowZeroKC;
extern int gAllowFKCJZ;
extern int gTHAutoCalcDD;
extern int gGoodsPriceCalcType;
extern int gAutoBuildLLD;
extern QString gStrBarCodeMode;
extern int gAmountLen;
extern int gMoneyLen;
extern int gZDDays;
extern int gWHDays;
extern int gUseZRDaysLY;
extern int gUseZRDaysWH;
extern int gImgSaveMode;
extern QString gServerFTP;
extern QString gServerHTTP;
extern QString gFtpUser;
extern QString gFtpPwd;
extern int gImgPath;
extern QString gServerSharePath;
extern QString gSoftVerPath;
extern int gSoftVerDB;
extern QString gSoftVerUser;
extern QString gSoftVerPwd;
extern QString gUseServerShare;
extern int gFileSaveToDB;

namespace mdlAccountParm {

// Puts every value above back to its start value.
void ResetForTests();

} // namespace mdlAccountParm

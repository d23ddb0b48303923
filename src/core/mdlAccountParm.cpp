/*
 * Defines the system-parameter values of the open account set with their start values: most are 0
 * or empty, gZDDays and gWHDays start at 22, and gUseServerShare starts as the text "0".
 */
#include "core/mdlAccountParm.h"

QHash<QString, QString> gDicParmSet;

double gCess = 0;
int gNeedAudit = 0;
int gAuditSame = 0;
int gAllowSameMakeOrder = 0;
int gOnlySeeMe = 0;
int gYYCheck = 0;
int gDelState = 0;
int gPrintOne = 0;
int gPrintFlagAuth = 0;
int gUseSysUGruopDept = 0;
int gUseDftDept = 0;
int gOnlySeeDept = 0;
int gOnlyOperMe = 0;
int gPrintExec = 0;
int gAllowZeroKC = 0;
int gAllowFKCJZ = 0;
int gTHAutoCalcDD = 0;
int gGoodsPriceCalcType = 0;
int gAutoBuildLLD = 0;
QString gStrBarCodeMode;
int gAmountLen = 0;
int gMoneyLen = 0;
int gZDDays = 22;
int gWHDays = 22;
int gUseZRDaysLY = 0;
int gUseZRDaysWH = 0;
int gImgSaveMode = 0;
QString gServerFTP;
QString gServerHTTP;
QString gFtpUser;
QString gFtpPwd;
int gImgPath = 0;
QString gServerSharePath;
QString gSoftVerPath;
int gSoftVerDB = 0;
QString gSoftVerUser;
QString gSoftVerPwd;
QString gUseServerShare = QStringLiteral("0");
int gFileSaveToDB = 0;

namespace mdlAccountParm {

// Each assignment repeats an initializer above, so the two lists must stay in step. A parameter
// added to the definitions needs its start value here too, or a test run after another would see
// the previous value.
void ResetForTests()
{
    // The dictionary of Pub_ParmSet rows is emptied along with the single values.
    gDicParmSet.clear();
    gCess = 0;
    gNeedAudit = 0;
    gAuditSame = 0;
    gAllowSameMakeOrder = 0;
    gOnlySeeMe = 0;
    gYYCheck = 0;
    gDelState = 0;
    gPrintOne = 0;
    gPrintFlagAuth = 0;
    gUseSysUGruopDept = 0;
    gUseDftDept = 0;
    gOnlySeeDept = 0;
    gOnlyOperMe = 0;
    gPrintExec = 0;
    gAllowZeroKC = 0;
    gAllowFKCJZ = 0;
    gTHAutoCalcDD = 0;
    gGoodsPriceCalcType = 0;
    gAutoBuildLLD = 0;
    gStrBarCodeMode.clear();
    gAmountLen = 0;
    gMoneyLen = 0;
    gZDDays = 22;
    gWHDays = 22;
    gUseZRDaysLY = 0;
    gUseZRDaysWH = 0;
    gImgSaveMode = 0;
    gServerFTP.clear();
    gServerHTTP.clear();
    gFtpUser.clear();
    gFtpPwd.clear();
    gImgPath = 0;
    gServerSharePath.clear();
    gSoftVerPath.clear();
    gSoftVerDB = 0;
    gSoftVerUser.clear();
    gSoftVerPwd.clear();
    // Text "0", not empty, matching its definition.
    gUseServerShare = QStringLiteral("0");
    gFileSaveToDB = 0;
}

} // namespace mdlAccountParm

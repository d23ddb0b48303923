#include "core/mdlSession.h"

int gCurUserID = 0;
QString gCurUserName;
QString gCurUserPwd;
QString gCurUserDept;
QString gCurUserDeptCode;
QString gCurBranch;
QString gComputerIP;
QString gComputerName;
QString gComputerUser;
QString gStartTime;

namespace mdlSession {

void ClearCurrentUser()
{
    gCurUserID = 0;
    gCurUserName.clear();
    gCurUserPwd.clear();
    gCurUserDept.clear();
    gCurUserDeptCode.clear();
    gCurBranch.clear();
}

void ResetForTests()
{
    ClearCurrentUser();
    gComputerIP.clear();
    gComputerName.clear();
    gComputerUser.clear();
    gStartTime.clear();
}

} // namespace mdlSession

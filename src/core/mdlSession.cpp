/*
 * Defines the session globals with their start values. ClearCurrentUser zeroes the user, group,
 * department and branch fields. ResetForTests calls it first and then also empties the computer
 * fields and the start time.
 */
#include "core/mdlSession.h"

int gCurUserID = 0;
QString gCurUserName;
QString gCurUserPwd;
QString gCurUserDept;
QString gCurUserDeptCode;
QString gCurBranch;
int gCurGroupID = 0;
QString gCurGroupName;
QString gCurGroupLeader;
QString gCurDeptName;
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
    gCurGroupID = 0;
    gCurGroupName.clear();
    gCurGroupLeader.clear();
    gCurDeptName.clear();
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

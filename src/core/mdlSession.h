#pragma once
// mdlSession: who is logged in, in which department, and the key of this run's session.
//
// Role: the values every subsystem reads about the current user and the running session. The account
//       session (users/AccountSession.h) sets them at login, user switch and log-off; the start-up chain
//       notes the computer and the start time.
// Threading: UI thread only.
// Errors: nothing here fails.
#include <QString>

extern int gCurUserID;           // the logged-in user's id (0: nobody)
extern QString gCurUserName;
extern QString gCurUserPwd;
// The current user's department name, its code in department list 51 and the session's branch.
extern QString gCurUserDept;
extern QString gCurUserDeptCode;
extern QString gCurBranch;
// The user's group (Sys_UGroup): its id and name, its leader (the first of its users with an approval
// grade) and the user's department as new records take it: the group's name, or the department of the
// user's employee record when that is a listed department.
extern int gCurGroupID;
extern QString gCurGroupName;
extern QString gCurGroupLeader;
extern QString gCurDeptName;
extern QString gComputerIP;     // dotted IPv4 address of this computer, "" when unknown
extern QString gComputerName;
extern QString gComputerUser;
extern QString gStartTime;      // "yyyy-MM-dd HH:mm:ss": the key of this run's login rows

namespace mdlSession {

// Forgets the user (id, name, password, department, branch, group); the computer and the start time stay.
void ClearCurrentUser();

// Puts every value above back to its start value.
void ResetForTests();

} // namespace mdlSession

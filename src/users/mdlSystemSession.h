#pragma once
// mdlSystem (session part): the session rows of Sys_Log and the current user's department.
//
// A run's session key is its start time gStartTime ("yyyy-MM-dd HH:mm:ss"). Every login row of the run
// carries it in BillCode, together with the user's name in LoginUserName; session updates select their
// rows by both, so a user switch ends the previous user's session without touching the new one.
// In network mode the main window asks CheckLoginSession once a minute whether the same user name has
// logged in later on another computer.
//
// Threading: UI thread only.
// Error contract: nothing throws; every value goes into the statements as a bound parameter.
// UpdateLoginState returns whether the statement ran; CheckLoginSession answers True unless another
// computer has taken the session over.
#include "core/mdlSession.h"

#include <QDateTime>
#include <QString>


namespace mdlSystem {

// Sets Resultion of this run's login rows of `userName` (empty: gCurUserName) to the state ("1" open,
// "0" ended).
bool UpdateLoginState(const QString &userName, int state);

// False when a later login row of the same user name, still open, comes from another address: the
// warning has then been shown and the caller ends the session. Refreshes OccurTime of this run's rows.
// Empty arguments mean the current user and this computer's address.
bool CheckLoginSession(const QString &userName = QString(), const QString &address = QString());

// Looks up the current user's group (id, name, leader), the department (employee of that name,
// department list 51; else the group's name for gCurDeptName) and sets the branch to it.
void InitCurUserInfo(const QString &userName);

// The clock the session rows use (tests may fix it; an invalid value restores the system clock).
QDateTime SessionNow();
void SetSessionClock(const QDateTime &fixed);

} // namespace mdlSystem

#pragma once
// AccountSession: the one sequence that turns a started program into a working session, used by the
// main window when it opens an account set and when the user switches or logs off:
//   open    PrepareSingleUserFile (single-user mode) -> Connect -> (the window shows the login form)
//           -> LogIn -> LoadAccount -> (the window shows the status bar and the module) -> RecordLogin
//   switch  (the window shows the login form) -> SwitchUser
//   log off LogOff
// LoadAccount loads, in this order: the drop-down lists and system parameters, the user's rights, the
// colour and size groups, the loads other subsystems registered for an opened account set
// (lwcore::LoadWhen::AccountOpen), the member discount kinds, the user's department, then the loads
// registered for a login (LoadWhen::UserLogin). SwitchUser rebuilds the rights and also loads the
// group-visibility row of the product's group table: at a first login the record browser loads that row
// itself when it opens, after a switch the browser is already open.
//
// Threading: UI thread only.
// Errors: every step reports through its SessionResult and shows nothing itself (the single-user
// connection failure of mdlSystem::DBAdoConnect excepted, which shows the engine's text as that procedure
// always has). A registered load that returns false or throws is passed over: it is written to the error
// log and named in failedLoads, and the next step runs.
#include "startup/mdlSystemParm.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mdlSystem {

struct SessionResult {
    bool ok = true;
    bool endProgram = false;       // the program cannot go on: the caller shows `message` and ends it
    QString message;               // a text for the user (empty: none)
    QString reason;                // what failed, in English, for the log and for tests
    QList<Notice> notices;         // messages of the loads, to be shown in order
    QStringList failedLoads;       // names of registered loads that failed and were passed over
};

class AccountSession {
public:
    // Single-user mode: the account file is the template itself (RunInfo 1) or "<program>Data.sys" in the
    // work folder, made from the template and prepared when missing; it goes into gDBSource and gDBPwd is
    // emptied. A template that cannot be copied ends the program (endProgram, message for the user).
    // With the installation switch DemoData 1 a missing default set is made from the demo set instead
    // (InstallDemo); network mode and "RunInfo 1" never install it.
    static SessionResult PrepareSingleUserFile();
    // Makes the default set `target` as a copy of the demo set `demoFile` (no first data: the demo has its
    // own company and goods) and adds it to the open account-set list of the work folder as "演示帐套" (the
    // row before the set appears, so that no interruption leaves the set unlisted; the row goes again when
    // the demo cannot be installed for another reason than a full disk). Never replaces an existing file or
    // list row. Connect lists a set that no row names at every start. False, with a line in the error log, when the demo
    // file is missing or cannot be installed: the caller then makes the set from the template, unless the
    // disk was full (then `diskFull`, when given, receives the message that names it).
    static bool InstallDemo(const QString &demoFile, const QString &target, QString *diskFull = nullptr);
    // Connects gDbAdo from the connection settings. Not ok: nothing may run against the account set.
    // In single-user mode the open set is then listed in the account-set list when no row names it
    // (mdlSystem::EnsureSetListed), rows whose file is gone are named in the status bar, and a list that
    // cannot be written for want of space ends the start (endProgram, the disk named).
    static SessionResult Connect();
    // The user the login form accepted becomes the current user.
    static void LogIn(const QString &name, const QString &password, int userId);
    // Everything that depends on the account set and the user (see above). Not ok with endProgram when
    // the system parameters say the program cannot run (their notices come first).
    static SessionResult LoadAccount();
    // Another user takes over the session: the new user's login row is written, the previous user's
    // session row is ended, the new user's rights, group-visibility row and department are loaded and the
    // login loads run. When the login row cannot be written nothing changes: not ok, with `message` naming
    // the cause (the full disk by its folder) and the user who stays logged in.
    static SessionResult SwitchUser(const QString &name, const QString &password, int userId);
    // Writes the login row of the current user. Not ok, with endProgram and the message naming the disk,
    // when the row cannot be written for want of space (other failures are only logged, as before).
    static SessionResult RecordLogin();
    // Ends the current user's session row (state 0) without forgetting him: the single-user re-login and
    // the forced log-off.
    static void EndSessionRow();
    // The user leaves: session row ended, log-off row written, rights and user forgotten.
    static void LogOff();
    static bool IsAccountOpen();

private:
    static void runLoads(int when, SessionResult &result);
};

} // namespace mdlSystem

#pragma once
// The program's entry procedure: one instance only, identity, splash, the start-up chain, the main
// window and the opening of the account set; and the one way the program ends early.
//
// Threading: UI thread.
// Errors: Main returns the exit code; every start-up failure has shown its message before it returns.
#include "platform/ui/QtTranslations.h"

#include <QString>
#include <QStringList>

#include <functional>

class QApplication;

namespace lw {
class SingleInstance;
}

namespace mdlMain {

// Runs the program; returns the process exit code.
int Main(int argc, char *argv[]);

// What every window of the program gets before the first one is shown: Qt's own texts in Chinese (a
// missing catalogue is logged, and the program goes on in English) and windows that fit their screen.
// `translationFolders`: where Qt's catalogue is looked for (Qt's own translations folder, then
// "translations" beside the program).
void InstallQtLook(QApplication *app, const QStringList &translationFolders = lw::ui::QtTranslationFolders());

// The cleaned command line: the arguments after the program joined by blanks and trimmed, cut before
// the first TAB and then before the first "/", double quotes removed, trimmed again.
QString GetCmdLine(const QStringList &arguments);
QString GetCmdLine();

// The message a second instance shows: "程序" + program name + " 已经运行！".
QString AlreadyRunningText(const QString &programName);

// True when this process is the program's one instance (it then answers later starts by bringing its
// login form or main window to the front). Otherwise shows the message under the program's name, asks
// the running instance to come to the front and returns false: the caller ends without touching any file.
bool CheckSingleInstance(lw::SingleInstance &instance);
// Brings the open login form, or else the main window, to the front.
void RaiseRunningWindow();

// Ends the program (leaves the event loop with the code, or exits when no loop runs yet). Tests replace
// the handler to see the request without ending the test program.
void EndProgram(int code = 0);
void SetEndProgramHandler(std::function<void(int code)> handler);
bool EndRequested();
void ResetEndRequested();

// The opening of the account set after the main window is shown (without a command line: the manager
// and the product's set, with the login form). -1 when the program goes on into its event loop; else
// the exit code: every way of failing ends the program (the user has been told), so that it never
// stays with a main window and no login form.
int OpenAtStartUp(const QString &cmdLine);

// The name of the executable without extension ("Ledgerwyn").
QString ProgramName();
// The key of the one-instance lock: the program name, followed by the desktop (X or Wayland display)
// when there is one, so that one instance runs per desktop and not per computer user.
QString InstanceKey(const QString &programName, const QString &desktop);
QString InstanceKey();

} // namespace mdlMain

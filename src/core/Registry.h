#pragma once
// The subsystem registry: the one place where the subsystems plug into the program. It holds, by kind,
// the command handlers by command id, the commands that act on the active child window, the window
// factories (record browser by module, command panel by page, the navigation pane, wizards and dialogs
// by name, the openers of windows that commands set up and show), the start-up steps of later
// subsystems, the loads run when an account set opens or a user logs in, and the main window's timer jobs.
//
// Every subsystem folder has one register<Area>() function; registerSubsystems() (shell/Subsystems.h)
// calls them all, explicitly, before the main window loads; the tests call the same list. Nothing
// registers itself from a static initialiser (a static library drops such objects).
//
// Threading: UI thread; register before the main window loads, look up afterwards.
// Errors: registering a key that is taken, or an empty function, is a programming error: the call
// returns false, writes the error log and adds a line to problems() (a test asserts that the real list
// registers without problems). Look-ups of unknown keys return an empty function or nullptr.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QObject;
class QWidget;

namespace lwcore {

// What a command handler is told: the command id, the caption of the chosen control (as it reads now),
// the control itself (a QAction, or nullptr) and the content widget of the child window that was active
// when the command was chosen (nullptr when none).
struct CommandRequest {
    int id = 0;
    QString caption;
    QObject *control = nullptr;
    QWidget *activeChild = nullptr;
};
// True when the handler consumed the command (it is not passed on to the active record browser).
using CommandHandler = std::function<bool(const CommandRequest &request)>;
// Creates and initialises the record browser of a module; returns it, or nullptr. A window returned
// without a parent is shown by the main window as one of its child windows.
using DocumentFactory = std::function<QWidget *(int softId)>;
// Opens or brings forward the command panel of a page with a title; false when it could not.
using CommandPanelFactory = std::function<bool(int page, const QString &title)>;
// Makes the content of the navigation pane; nullptr leaves the pane hidden.
using PaneFactory = std::function<QWidget *()>;
// Shows a wizard or dialog modal over `parent`; returns its ModalResult.
using DialogFactory = std::function<int(QWidget *parent)>;
// One set-up call on a window that a command opens: the member's name and its arguments in the member's
// order. An argument is a bool, an int or a text; an invalid QVariant stands for "none" (no object, no
// caller window, the current account set); a database is named by its program-wide value ("gDbAdo",
// "gDbSys").
struct SetupCall {
    QString member;
    QVariantList args;
    bool operator==(const SetupCall &) const = default;
};
// What a command asks of a window class (or of a procedure of another subsystem) that opens a window.
struct WindowRequest {
    int id = 0;                 // the command
    QString caption;            // the command's caption, for messages
    QString target;             // window class ("dlgCustomer") or procedure ("mdlRpt.ShowReport")
    bool shared = true;         // the one loaded instance, found by name; false: a new instance
    bool modal = false;         // shown modal; the opener returns once it is closed
    bool stopOnFailure = false; // a failing call ends the request and nothing is shown; otherwise it is
                                // passed over, the next call runs and the window is shown all the same
    QList<SetupCall> calls;     // in order
};
// Carries out a request: finds (shared) or creates (own) the window, runs the calls in order and shows it
// with the main window as owner (a procedure target runs its one call). Returns the description of the
// last failure, empty when everything ran.
using WindowOpener = std::function<QString(const WindowRequest &request)>;
// A load of an account set or a login: false (or an exception) when it failed; it has logged why.
using LoadStep = std::function<bool()>;
// A start-up step or a timer job.
using Job = std::function<void()>;

enum class LoadWhen {
    AccountOpen, // the account set has been opened (dictionaries, colours, ...)
    UserLogin,   // a user has logged in or switched (his own settings, ...)
};

// A record-browser factory registered for this key serves every module without a factory of its own.
inline constexpr int kAnyModule = 0;

// Names of the dialogs and timer jobs the landed code asks for.
inline constexpr char kDialogAccountWizard[] = "AccountWizard";
inline constexpr char kTimerShowRemind[] = "ShowRemind";
inline constexpr char kTimerEquipAutoBF[] = "EquipAutoBF";

template <typename F>
struct Named {
    QString name;
    F run;
};

class Registry {
public:
    static Registry &instance();

    bool addCommand(int id, CommandHandler handler);
    // The command is carried out by the active child window (passed on to it); with none open the main
    // window says that the command needs one.
    bool addWindowCommand(int id);
    bool addDocumentFactory(int softId, DocumentFactory factory);
    bool addCommandPanel(int page, CommandPanelFactory factory);
    // Drops the page's panel (tests that put a recording panel in its place); false when none was there.
    bool removeCommandPanel(int page);
    bool addNavigationPane(PaneFactory factory);
    bool addDialog(const QString &name, DialogFactory factory);
    bool addWindowOpener(const QString &target, WindowOpener opener);
    bool addStartupStep(const QString &name, Job step);
    bool addLoad(LoadWhen when, const QString &name, LoadStep step);
    bool addTimerJob(const QString &name, Job job);

    // nullptr when no handler is registered for the id.
    const CommandHandler *command(int id) const;
    bool isWindowCommand(int id) const;
    // The module's own factory, else the kAnyModule one; empty when neither exists.
    DocumentFactory documentFactory(int softId) const;
    CommandPanelFactory commandPanel(int page) const;
    PaneFactory navigationPane() const;
    DialogFactory dialog(const QString &name) const;
    // Empty when no subsystem opens that target yet.
    WindowOpener windowOpener(const QString &target) const;
    // In the order of registration.
    const QList<Named<Job>> &startupSteps() const { return m_startupSteps; }
    const QList<Named<LoadStep>> &loads(LoadWhen when) const;
    Job timerJob(const QString &name) const;
    // The ids that have a handler (any order).
    QList<int> commandIds() const { return m_commands.keys(); }

    // Every refused registration since the last clear(), one line each ("command 1074 registered twice").
    const QStringList &problems() const { return m_problems; }
    // Forgets every entry and problem (tests, before registering again).
    void clear();

private:
    bool refuse(const QString &what, const QString &why);

    QHash<int, CommandHandler> m_commands;
    QSet<int> m_windowCommands;
    QHash<int, DocumentFactory> m_documents;
    QHash<int, CommandPanelFactory> m_panels;
    PaneFactory m_navigationPane;
    QHash<QString, DialogFactory> m_dialogs;
    QHash<QString, WindowOpener> m_openers;
    QList<Named<Job>> m_startupSteps;
    QList<Named<LoadStep>> m_accountLoads;
    QList<Named<LoadStep>> m_loginLoads;
    QHash<QString, Job> m_timerJobs;
    QStringList m_problems;
};

} // namespace lwcore

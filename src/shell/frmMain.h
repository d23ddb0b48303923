#pragma once
// frmMain: the program's one main window: a multiple-document frame (QMdiArea) with the menu bar and the
// standard tool bar built from the command table, a docking pane for the navigation bar, a status bar
// of seven panels with a progress bar laid over panel 2, and two one-minute timers.
//
// It offers the rest of the program the progress API, look-ups of open windows, unloading of windows,
// and the opening of an account set (OpenFile). Every menu item, tool-bar button and pop-up item is a
// command control (a QAction carrying its command id); choosing one runs CmdBars_Execute.
//
// While a long job runs (between SetProgressOn and SetProgressOff) the window takes no user input and its
// timers wait, so no command can start inside another; the block also ends when the job has returned to
// the event loop without turning the progress off.
//
// Logic lives in plain members that tests call directly (timUpdate_Timer, timDog_Timer,
// CmdBars_Execute, OpenFile, MDIForm_QueryUnload ...); nothing of it needs a visible window.
//
// Threading: UI thread only.
// Error contract: the members trap their own errors as documented on each; message boxes go through
// the dialog hub (platform/ui/DialogHub.h).
#include <QHash>
#include <memory>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QDate>
#include <QString>

#include "shell/CommandTable.h"

class DocWindow;
namespace lwcore {
class Registry;
}
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

// The open account set's name after the program title in the caption (the wizard's choice; empty in
// single-user mode without the wizard).
extern QString gCurDBCaption;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The running main window (nullptr when none exists).
    static frmMain *instance();

    // ---- load --------------------------------------------------------------------------------------
    // Builds the window: placement, command bars, docking pane, caption, menus, tool bar, status bar.
    void MDIForm_Load();

    // ---- progress API ----------------------------------------------------------------------------------
    void SetProgressOn(const QString &caption);
    void SetProgressOff(const QString &caption = QString());
    void SetProgressCaption(const QString &caption);
    void SetProgressValue(int value);
    void SetProgressStep(int step);
    int GetProgressValue() const;
    bool IsProgressVisible() const;
    // A job that stops to wait for the user (a login form, a wizard) puts its progress display away, so
    // that no bar stands at 0% for as long as the user takes: the job's caption is returned (a null text
    // when no progress was shown), and ResumeProgress(caption) shows it again once the work goes on.
    QString PauseProgressForUser();
    void ResumeProgress(const QString &caption);
    // True while a long job holds the window (input blocked, timers deferred).
    bool IsBusy() const { return m_busy; }

    // ---- look-ups -------------------------------------------------------------------------------------
    // The active child window when it is a record browser.
    DocWindow *GetActiveDoc() const;
    // First open record browser of the soft id, or (message id not 0) of that message id and state.
    DocWindow *GetActiveDocEx(int softId, int msgId, int authState) const;
    QWidget *GetActiveFormByName(const QString &name) const;
    QWidget *GetActiveFrmIO(int msgId, int authState) const;
    // Unloads every window except the main window and "paneTree".
    void UnloadAllFroms();
    // Unloads the first open window of that name (only "dlgOrder" is acted on).
    void UnloadDlg(const QString &name);
    // The child window (content widget) that is active, or nullptr.
    QWidget *ActiveChild() const;
    // Adds a widget as a child window of the workspace and shows it.
    QMdiSubWindow *AddChildWindow(QWidget *content);
    // Brings a child window to the front and makes it the active one, with the keyboard focus inside it: the
    // work area otherwise gives the activation back to the window that holds the focus.
    void ActivateChild(QMdiSubWindow *sub);
    QMdiArea *Workspace() const { return m_mdi; }

    // ---- docking pane, tips, workspace ----------------------------------------------------------------
    // Shows (caption "显示工作台") or hides the workbench window; false when there is none to show or hide
    // (this version has none), and then nothing changes.
    bool ShowHideWork(const QString &caption);
    void LoadTip();
    void HideTip();
    void SetWorkSpaceClose();

    // ---- account set ----------------------------------------------------------------------------------
    // Opens the account set (single-user: connects and logs in the first time) and the module's window.
    void OpenFile(int &lngSoftID, bool &ok);
    bool IsLoggedIn() const { return m_loggedIn; }
    void SetLoggedIn(bool on) { m_loggedIn = on; }
    // No set open and nobody logged in: the child windows close, the set is closed, and only what needs no
    // set (opening one, leaving, the about box) stays available.
    void LeaveAccountSet();

    // ---- command bars -----------------------------------------------------------------------------------
    void InitMenuTheme();
    void InitToolBarTherme(int &iconSize);
    void SetToolBarIconSize(int sizeCode);
    void SaveToolBarLayout();
    void LoadToolBarLayout();
    void ShowPopupMenu(int iType);
    // Applies the update rules to every control (menus, tool bar).
    void UpdateCommandBars();
    // Enables the commands the current state allows (before a login only exit, about, login and opening
    // an account set).
    void UpdateCommandAvailability();

    // The execute event: runs the command of a control.
    void CmdBars_Execute(QAction *control);
    // The same for an id and caption (tests, key bindings).
    void ExecuteCommand(int id, const QString &caption = QString());
    // Registers the commands the main window carries out itself (called by the shell's registration).
    static void RegisterOwnCommands(lwcore::Registry &registry);

    // Hides or shows a tool-bar button as the user's customization does (it stays in the layout).
    void SetToolBarButtonHidden(int id, bool hidden);
    // Puts a command of the tool bar's catalogue on the bar as the user's customization does: appended
    // when it is not there, shown again when the user had hidden it. False for an id outside the catalogue.
    bool AddToolBarButton(int id);
    // The catalogue buttons the user put on the bar stay there at the next start, whether or not the
    // whole layout is restored: kvsys.ini [ToolBarAdded] Buttons, the ids in order, written at each change.
    void SaveAddedToolBarButtons();
    void RestoreAddedToolBarButtons();
    // The tool bar's controls in order: id, caption, begin-group flag, visible.
    QList<lwshell::SavedButton> ToolBarLayout() const;
    // The controls of the menu bar and of the tool bar with an id.
    QList<QAction *> MenuControls(int id) const;
    QList<QAction *> ToolBarControls(int id) const;
    QAction *FindControl(int id) const;
    QToolBar *StandardToolBar() const { return m_toolBar; }
    QMenu *MenuByCaption(const QString &caption) const;
    QMenu *ToolsMenu() const { return m_toolsMenu; }
    QMenu *OperationMenu() const { return m_operationMenu; }
    QMenu *PopupMenu() const { return m_popup; }

    // ---- status bar ---------------------------------------------------------------------------------
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString &text);
    // A short note in panel 1 (replaced by the next progress caption).
    void ShowStatusText(const QString &text);
    // Empties the first panel if it shows `text` (a note taken back, such as an outage that has ended).
    void ClearStatusText(const QString &text);
    bool IsStatusBarVisible() const;

    // ---- timers ---------------------------------------------------------------------------------------
    void timUpdate_Timer();
    void timDog_Timer();
    int UpdateTickCount() const { return m_tickCount; }
    bool IsUpdateTimerActive() const;
    void StartUpdateTimer();
    // The date the update timer takes as today (an invalid date: the real one).
    void SetToday(const QDate &date);

    // ---- closing --------------------------------------------------------------------------------------
    // The exit question and the session's end; false when the user keeps the program running.
    bool MDIForm_QueryUnload();
    void MDIForm_Unload();
    // Ends the program at once, without the question and without saving the placement.
    void EndAtOnce();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenuBar();
    QMenu *buildMenu(const lwshell::ControlDef &def, QWidget *parent);
    QAction *makeControl(const lwshell::ControlDef &def, QObject *parent);
    void buildStatusBar();
    void placeProgressBar();
    void buildToolBar();
    void renderToolBar();
    QAction *makeToolControl(int id, const QString &caption);
    void removeToolControl(int id);
    void fillWindowList(QMenu *menu);
    void fillToolBarList(QMenu *menu);
    void showToolBarCustomizeMenu(const QPoint &pos);
    void applyRule(QAction *control, const lwshell::CommandBarState &state);
    lwshell::CommandBarState commandBarState() const;
    bool runCommand(int id, QAction *control, const QString &caption, DocWindow *activeDoc, QWidget *activeChild);
    // The second checks of the administrator commands and of those with a second operation (false: refused,
    // the warning has been shown).
    bool passesExtraCheck(int id);
    // A command that threw: the error log gets the procedure and the command, the status bar says so.
    void commandFailed(const QString &procedure, int id, const QString &caption, const QString &what);
    void userSwitch(QWidget *activeChild);
    // Closes every window of the user who leaves; false (told) when one of them stayed open.
    bool closePreviousUserWindows();
    // The notes of panel 1 are the user's who made them: another user starts with none. The fixed panels
    // (support, mode, file, user, date and time) stay.
    void clearUserNotes();
    // A user whom the lock keeps out of the account set: told, logged off, and the program ends.
    void refuseLockedAccount();
    void setBusy(bool on);
    void runDeferredTicks();

    struct ToolControl {
        QAction *action = nullptr;
        bool beginGroup = false;
    };
    QList<ToolControl> m_toolControls; // bar 2, in order

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QDockWidget *m_navPane = nullptr;
    QDockWidget *m_tipPane = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_operationMenu = nullptr;
    QMenu *m_popup = nullptr;
    QList<QMenu *> m_menus;
    QList<QLabel *> m_panels; // panels 1..7 at index 0..6
    QString m_statusNote;     // the last note of panel 1 (ShowStatusText), until another or its clearing
    QProgressBar *m_progress = nullptr;
    QTimer *m_timUpdate = nullptr;
    QTimer *m_timDog = nullptr;
    QTimer *m_clock = nullptr;
    bool m_loaded = false;
    bool m_loggedIn = false;
    std::unique_ptr<QObject> m_restoreWatch; // network mode: hears another user's restore of the open set
    bool m_toldFallback = false; // the run on this computer's own set (server away) was told once
    // The run key and user of the last login row written: one row per session, however often a module is
    // opened; a new login (or the session row ended) starts a new session.
    QString m_loginRowKey;
    // The session whose login row is written: the start, the user and the account set.
    QString CurrentLoginRowKey() const;
    int m_tickCount = 0;
    // The day whose automatic scrapping failed in this session: not tried again (and its failure not shown
    // again) on every tick; the next start tries again, as the month is not recorded as done.
    QDate m_scrapFailedOn;
    bool m_busy = false;
    bool m_updateTickPending = false;
    bool m_dogTickPending = false;
    bool m_closing = false;
    bool m_closeConfirmed = false;
};

// The record browser of a child window's content widget, or nullptr when it is another kind of window.
DocWindow *AsDocWindow(QWidget *w);

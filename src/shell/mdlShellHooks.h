#pragma once
// The places where the shell hands work to windows that other parts of the program build: the record
// browser of a module, the command panels, the navigation pane, the account-set wizard, and the
// handlers of main-window commands whose windows live elsewhere.
// Each is a function that its owner registers at start-up; an empty one means "not available in this
// build", and the shell then says so in the status bar instead of opening anything.
//
// Threading: UI thread; register before the main window loads.
// Errors: the hooks report through their results; nothing here throws.
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace lwshell {

// Creates, initialises and shows the record browser of a module as a child window of the main window
// (it must carry the object name "frmDocument" and implement DocWindow); returns it, or nullptr.
extern std::function<QWidget *(int softId)> gCreateDocument;

// Opens or brings forward the command panel of a page with a title; false when it could not.
extern std::function<bool(int page, const QString &title)> gShowCommandPanel;

// Makes the content of the navigation pane (docking pane 2); nullptr leaves the pane hidden.
extern std::function<QWidget *()> gCreateNavigationPane;

// Shows the account-set wizard modal; returns its ModalResult (2 = an account set was opened, the user
// logged in and gDbAdo connected).
extern std::function<int()> gShowAccountWizard;

// Loads of the account set that belong to other subsystems, run by the main window's OpenFile in its
// load step (grid row colours).
extern std::function<void()> gLoadGridRowColours;

// The main window's update timer: the reminders (report window in reminder mode) and the monthly
// automatic scrapping of assets whose service life has ended.
extern std::function<void()> gShowRemind;
extern std::function<bool()> gEquipAutoBF;

// A handler of a main-window command whose window is built elsewhere: gets the command id and the
// caption of the chosen control; returns true when it consumed the id (nothing is passed on to the active
// record browser).
using CommandHandler = std::function<bool(int id, const QString &caption)>;
void RegisterCommandHandler(int id, CommandHandler handler);
CommandHandler FindCommandHandler(int id);
void ClearCommandHandlers();

} // namespace lwshell

#pragma once
// The main window's command vocabulary as data: one table of commands keyed by command id (caption,
// tool-tip key, icon key, shortcut), the designed menu tree and the designed tool bar that refer to
// those ids, the tool-bar buttons added when the window loads, the rules that hide, check and relabel
// controls while the program runs, and the text form of the saved tool-bar layout.
//
// Menus, tool bars, pop-up menus and the permission pre-check all read these tables; nothing here
// touches widgets, so every rule is testable without a display.
//
// Threading: the tables are immutable after their first use; the functions are pure.
// Errors: none; look-ups of unknown ids return nullptr or an empty result.
#include <QList>
#include <QString>

namespace lwshell {

// One command of the main window: the caption of its menu item (or of the designed catalogue when no
// loaded menu carries it), the designed English tool-tip key, the key of its picture in the shared
// icon set (empty: no picture), the shortcut in portable text and the customization category.
struct CommandDef {
    int id = 0;
    QString caption;
    QString tipKey;
    QString iconKey;
    QString shortcut;
    QString category;
};

// Kind of a control of the command bars.
enum class ControlKind {
    Button,      // runs its command id
    Popup,       // opens a further bar (its items follow as children)
    WindowList,  // the list of open child windows
    ToolBarList, // the bars with check marks
};

// One control of a designed bar: the command id (or -1 for pop-ups that only hold items), the shown
// caption, the begin-group flag and the items of a pop-up.
struct ControlDef {
    ControlKind kind = ControlKind::Button;
    int id = 0;
    QString caption;
    bool beginGroup = false;
    QList<ControlDef> items;
    QString category;
    QString tipKey;
};

// The whole command table, in id order.
const QList<CommandDef> &commandTable();
// The entry of an id; nullptr when the id is not in the table.
const CommandDef *findCommand(int id);

// The designed menu bar (bar 1) as it stands before the main window adjusts it: the seven menus with
// their items, including the designed items that the load removes again.
QList<ControlDef> designedMenuBar();
// The designed tool bar (bar 2, title "标准") before the load rebuilds it.
QList<ControlDef> designedToolBar();
// The buttons that the load appends to the tool bar, in order (with their begin-group flags).
QList<ControlDef> addedToolBarButtons();
// The designed buttons that the load deletes from the tool bar, in the order they are deleted.
QList<int> removedToolBarButtons();
// The designed items of the tools menu that the load removes.
QList<int> removedToolsMenuItems();

// Command ids of the menus and of a few fixed controls.
inline constexpr int kMenuOperation = 1079;
inline constexpr int kMenuTools = 1025;
inline constexpr int kExternToolBase = 1650;   // external tool n has the id 1650 + n
inline constexpr int kNeverSavedControl = 9148;

// ---- run-time rules of the controls ----------------------------------------------------------------

// What the rules read about the running program.
struct CommandBarState {
    bool hasActiveChild = false; // the main window has an active child window
    int iconSize = 1;            // gShowIconSize: 0 small, 1 medium, 2 large
    int dbType = 0;              // 0 single-user, otherwise network
    int showDebug = 0;           // the ShowDebug switch of kvsys.ini
    bool statusBarVisible = true;
    int visualTheme = 2;         // the command bars' visual theme
};

// What the update rules make of one control; unset fields leave the control as it is.
struct ControlUpdate {
    bool setVisible = false;
    bool visible = true;
    bool setChecked = false;
    bool checked = false;
    bool setCaption = false;
    QString caption;
};

// The update rule of the control with this id (applied before the control is shown).
ControlUpdate updateRule(int id, const CommandBarState &state);

// Icon edge in pixels for an icon-size code (0 -> 16, 1 -> 24, 2 -> 32); 0 for any other code, which
// leaves the bar's icon size unchanged.
int iconPixelsForSize(int sizeCode);

// ---- external tools ---------------------------------------------------------------------------------

// The caption of external tool setting "target|caption": the part after the first "|" when there is
// one and it is not empty; an empty text otherwise (no menu item is added).
QString externalToolCaption(const QString &setting);
// The target of the setting: the part before the first "|" (the whole text when there is none).
QString externalToolTarget(const QString &setting);

// ---- saved tool-bar layout (kvsys.ini section ToolBar) -------------------------------------------------

// The defaults are those a first line falls back to: no caption, no group, not visible.
struct SavedButton {
    int id = 0;
    bool beginGroup = false;
    bool visible = false;
    QString caption;
};

// "id|g_v{caption" for one control.
QString formatToolBarLine(const SavedButton &button);

// Reads one saved line. Missing parts keep the values of `previous` (the line read before it):
// no "{" keeps its caption, no "|" its begin-group flag, no "_" its visible flag. The id is the leading
// number of the line (0 when there is none; callers skip such lines).
SavedButton parseToolBarLine(const QString &line, const SavedButton &previous);

} // namespace lwshell

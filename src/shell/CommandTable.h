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

// The catalogue of further commands that the tool bar offers when the user customizes it, by category:
// the category key of the command table, its caption in the customize menu, and its commands in id order.
// Only commands with a caption of their own are offered.
struct CatalogueGroup {
    QString category;
    QString caption;
    QList<int> ids;
};
QList<CatalogueGroup> toolBarCatalogue();

// Command ids of the commands the main window carries out itself (the names of the command table's
// tool-tip keys where they are plain words).
inline constexpr int kCmdCloseWindow = 3;
inline constexpr int kCmdSendEmail = 1020;
inline constexpr int kCmdShowWeb = 1021;
inline constexpr int kCmdCalculator = 1026;
inline constexpr int kCmdPhone = 1027;
inline constexpr int kCmdIPAddress = 1028;
inline constexpr int kCmdSetting = 1029;
inline constexpr int kCmdQueryTime = 1030;
inline constexpr int kCmdSelectAll = 1064;
inline constexpr int kCmdUserSet = 1073;
inline constexpr int kCmdPassword = 1074;
inline constexpr int kCmdHelpManual = 1022;
inline constexpr int kCmdImport = 1076;
inline constexpr int kCmdExport = 1075;
inline constexpr int kCmdReport = 1077;
inline constexpr int kCmdSwitchUser = 1078;
inline constexpr int kCmdIconLarge = 1097;
inline constexpr int kCmdIconMiddle = 1100;
inline constexpr int kCmdIconSmall = 1103;
inline constexpr int kCmdPostCode = 1104;
inline constexpr int kCmdAdvertise = 1118;
inline constexpr int kCmdIDCard = 1160;
inline constexpr int kCmdPurchase = 1175;
inline constexpr int kCmdTypeSet = 1182;
inline constexpr int kCmdShiftUser = 1183;
inline constexpr int kCmdClearData = 1184;
inline constexpr int kCmdNotePad = 1185;
inline constexpr int kCmdBackup = 1186;
inline constexpr int kCmdRestore = 1187;
inline constexpr int kCmdCompact = 1188;
inline constexpr int kCmdMember = 1189;
inline constexpr int kCmdEmployee = 1192;
inline constexpr int kCmdDbUpgrade = 1193;
inline constexpr int kCmdShowWebB = 1197;
inline constexpr int kCmdTechnician = 1198;
inline constexpr int kCmdContracts = 1212;
inline constexpr int kCmdContainers = 1214;
inline constexpr int kCmdAssets = 1302;
inline constexpr int kCmdWorkbench = 1906;
inline constexpr int kCmdOpenAccount = 57601;
inline constexpr int kCmdExit = 57602;
inline constexpr int kCmdCopy = 57634;
inline constexpr int kCmdCut = 57635;
inline constexpr int kCmdPaste = 57637;
inline constexpr int kCmdArrangeIcons = 57649;
inline constexpr int kCmdCascade = 57650;
inline constexpr int kCmdTile = 57651;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExitProgram = 57665;
inline constexpr int kCmdStatusBar = 59393;
// External tools 1 to 5.
inline constexpr int kCmdExternTool1 = 1651;
inline constexpr int kCmdExternTool5 = 1655;

// The commands that the active child window carries out (passed on to it): editing, bookmarks, columns
// and properties, the group operations, import and export, the asset buttons, saving and searching.
// With no child window open the main window says that the command needs one.
const QList<int> &activeWindowCommands();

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

#pragma once
// The command table of the record browsers: one row per command id that the browser's menus, tool bars,
// context menus, keys and the main window send. A row names the caption, the permission rule checked
// before anything runs, the subsystem that carries the command out and the target (window class or
// procedure) of that subsystem. Every path to an action goes through RunGuards with the same row, so a
// refused right is refused the same way from the menu, the tool bar, the context menu or the key.
//
// Commands whose subsystem is not in this version reach an opener (a std::function kept here by target
// name, empty until the owning subsystem registers it); with none the main window's status bar shows
// "【<caption>】在此版本中尚未提供" and nothing else happens.
//
// Threading: UI thread. Errors: the guards show their own warning through the dialog hub; the table is
// constant data.
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <span>

namespace lwrecords {

struct BrowserState;

// Who carries a command out.
enum class CommandOwner {
    Browser,        // the browser itself
    Landed,         // a service of a subsystem that is in this version (grid, lists, fields, users)
    RecordEditor,   // the record editor
    RecordCommands, // the shared add/edit/delete commands and roll-ups
    BrowserDialog,  // the modal record browser and its pickers
    BillEditor,
    Workflow,       // approval, automatic jobs
    Goods,          // goods catalogue and attachments
    Reports,
    Depreciation,   // depreciation and split
    Exchange,       // import, export, re-code
    Designers,
    Hospitality,
    Nothing,        // accepted, no effect
};

// One permission check: `command` of kMsgId is the window's command id (1133 when it is 0), kMsgIdIfSet the
// window's command id only when it is not 0 (skipped otherwise).
inline constexpr int kMsgId = -1;
inline constexpr int kMsgIdIfSet = -2;
struct CommandGuard {
    int command = 0;
    int operation = 0;
};

// How the rights are checked before the command runs.
enum class GuardKind {
    None,
    Checks,           // each guard in turn with the standard warning
    Administrator,    // the administrator test, with the administrator message
    AdminGroupDelete, // the administrator test, with the group-delete message
    ExecuteEdit,      // a window command id of 0 becomes 1133 for good; (id, 6) silently, the batch-edit message
    ExecuteImport,    // the same with the import message
};

struct BrowserCommand {
    int id = 0;
    const char *caption = "";
    CommandOwner owner = CommandOwner::Nothing;
    const char *target = "";  // the window class or procedure that carries it out
    GuardKind guardKind = GuardKind::None;
    CommandGuard guards[2] = {};
};

// The whole table, sorted by id.
std::span<const BrowserCommand> BrowserCommandTable();
// The row of an id, or nullptr when the browser does not know the id.
const BrowserCommand *FindBrowserCommand(int id);
// The owning subsystem's name in words (for the report of a refused or missing command).
QString OwnerName(CommandOwner owner);

// Runs the row's permission rule for a window; false when refused (the warning has been shown). May set
// the window's command id (GuardKind::Execute*). `caption` is the window's caption for the messages.
bool RunGuards(const BrowserCommand &row, BrowserState &s);

// Whether a command of the window is enabled in its mode: 1158 only with the property area shown; in
// browse-only and submitter mode every command but the group and column ones is disabled. True when the
// command keeps its state.
bool CommandEnabled(int id, const BrowserState &s);

// The texts of the browser's own permission messages.
QString ExecuteEditText(const QString &windowCaption);
QString ExecuteImportText(const QString &windowCaption);
QString AdministratorText();
QString GroupDeleteText();
// The dialog's export button without the export rights of its command and of the administrator.
QString ExportRefusalText();

// One entry of a context menu: caption, command id, whether it begins a group (a separator above it), and
// the entries of a submenu ("检查数据").
struct PopupEntry {
    QString caption;
    int id = 0;
    bool group = false;
    QList<PopupEntry> sub;
};
// What the menus depend on.
struct PopupContext {
    int softId = 0;         // the window's record-type id
    int gridType = 0;
    QString tableName;
    int showTree = 0;
    int productSoftId = 0;  // the product's soft id
    int filePathColumn = -1; // index of the list's column keyed "FilePath", -1 when none
    int tabGridType = -1;   // grid type of the shown property tab, -1 when no tab is shown
    bool productEntries = true; // false: the entries of particular products are left out (the dialog)
};
// The asset lists (soft ids 5, 6, 35, 36, 38, 89 and 95): their context menu and tool bar carry the asset
// records and the depreciation.
bool IsAssetListSoftId(int softId);
// The asset records that move or scrap assets, the depreciation run and its report, as the asset list's
// submenu and tool-bar drop-down "资产业务" offer them. Each id is a command of the main window, whose
// handler opens the record list or runs the command (the browser passes it on, RunPopupCommand).
QList<PopupEntry> AssetBusinessEntries();
// The entries of a context menu. Kinds: 0 the group tree, 1 the list of a stand-alone window, 5 the list of
// a picker, 2 the tab grid, 6 the tab strip, 7 the file list, 8 the navigation tree, 9 the child grid,
// 10 the picture grid; any other kind has none.
QList<PopupEntry> PopupMenuEntries(int kind, const PopupContext &context);

// The openers of the commands whose subsystem is not in this version, by target name. An opener gets the
// command row, the window (as a QObject, the browser that asked) and a mode; it returns true when it
// carried the command out.
struct OpenerCall {
    const BrowserCommand *row = nullptr;
    void *window = nullptr; // the asking browser host (non-owning)
    int mode = 0;
    QVariantList args;
};
using BrowserOpener = std::function<bool(const OpenerCall &call)>;
void SetBrowserOpener(const QString &target, BrowserOpener opener);
BrowserOpener GetBrowserOpener(const QString &target);
void ResetBrowserOpenersForTests();

// Carries a command to its opener; with none, the placeholder text in the status bar. True when an opener
// ran it.
bool CallOpener(const BrowserCommand &row, void *window, int mode = 0, const QVariantList &args = {});

} // namespace lwrecords

#pragma once
// mdlNav (module commands): what the navigation bar lists under each module group, and how a chosen entry
// runs. Every entry runs through the normal command dispatch: a record list, a new record, a report or the
// depreciation list through the central dispatcher (mdlNav::WinCmdMsg, which checks the right and says why
// when it is refused); a command of the main window through frmMain::ExecuteCommand (the same right check);
// a command of the asset list (新增资产, 资产清理) in the open asset list, which is opened first when there
// is none; a module through frmMain::OpenFile, as a click on its group.
//
// The asset records that move assets (issue, return, lending, transfer, scrapping, repair) and the
// depreciation have commands of their own in the dispatcher (1860 to 1870, 1206, 1804, 1805); RegisterAssetCommands
// gives the main window a handler for each, so that they also run from the menu "资产" and from the asset
// list's context menu and tool bar.
//
// Threading: UI thread only. Errors: nothing throws; a refused right shows the rights warning.
#include <QList>
#include <QString>

namespace lwcore {
class Registry;
}

namespace mdlNav {

// How a navigation entry runs.
enum class NavRoute {
    Folder,     // a heading of the tree: opens nothing
    Module,     // frmMain::OpenFile with the id as soft id
    Dispatcher, // mdlNav::WinCmdMsg
    MainWindow, // frmMain::ExecuteCommand
    AssetList,  // a command of the asset list, run in it (the list is opened first)
};

struct NavCommand {
    int id = 0; // command id (module id for NavRoute::Module, 0 for a folder)
    QString caption;
    NavRoute route = NavRoute::Folder;
    QList<NavCommand> children; // the entries under a folder
};

// The entries of a module group of the navigation bar (module ids 2 to 8), top level first. A module the
// bar does not know has none.
QList<NavCommand> ModuleCommands(int moduleId);

// The asset commands that run through the dispatcher and get a main-window handler (in this order).
QList<int> AssetDispatcherCommands();

// The command whose operation 1 a module's own list needs when it is opened as a module (a click on the
// module's group, its list entry, the module menus): the command under which the panels open the same list.
// 0 for the asset modules (5, 6), whose list needs operation 1 of 1133, and for a module without one.
int ModuleRight(int moduleId);

// Runs a navigation entry as the user chose it.
void RunNavCommand(const NavCommand &command);

// The commands of the asset list (新增资产, 复制增加, 资产变更, 资产清理), which the menu "资产", the tool bar
// and the navigation tree offer also while no asset list is open.
bool IsAssetListCommand(int id);
// Runs one in the active asset list. With none, the asset list is opened first; then 新增资产 runs in it,
// and for a command that needs a chosen card the user is told to choose one (the new list has none chosen).
// A list that cannot be opened is said in the status bar.
void RunAssetListCommand(int id, const QString &caption);

// Gives the main window a handler (the dispatcher) for each asset dispatcher command that has none yet.
void RegisterAssetCommands(lwcore::Registry &registry);

} // namespace mdlNav

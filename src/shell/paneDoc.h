#pragma once
// paneDoc: the navigation pane of the main window (docking pane "Pane2"). It holds one shortcut bar with the
// seven module groups; the user's choice of a group opens that module through frmMain::OpenFile, exactly as
// choosing the module anywhere else. The expand button's menu shows one more or one fewer group button
// (300 "显示更多按钮", 301 "显示更少按钮") and, after a separator, the groups the bar has no room for.
// The group selected while the bar is built ("会员管理") opens nothing; the number of expanded lines and
// the selection live in memory only. The pane's WinCmdMsg handles no command.
// Under the buttons the selected group's client tree lists the module's commands (mdlNav::ModuleCommands:
// for the asset groups the asset records, the depreciation run and its report); a click on an entry runs
// it through the normal command dispatch (mdlNav::RunNavCommand); headings open and close as in any tree.
// Trees that several groups share are filled again for the group selected.
// Threading: UI thread only.
// Errors: a failure while a group opens its module is written to the error log (source the pane,
// procedure "wndShortcutBar_SelectedChanged", the group's caption) and passed over.
#include <QList>
#include <QString>
#include <QVariant>
#include <QIcon>
#include <QWidget>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class ShortcutBar;

class paneDoc : public QWidget {
    Q_OBJECT
public:
    explicit paneDoc(QWidget *parent = nullptr);

    // The seven groups: module id, caption, index of the client tree, icon key.
    struct Group {
        int moduleId;
        const char *caption;
        int treeIndex;
        const char *iconKey;
    };
    static const QList<Group> &Groups();

    // Builds the bar: the groups, "会员管理" selected (without opening it), nine expanded lines, icons and
    // the theme's window colour. Run once, by the constructor.
    void CreateShortcutBar();

    // The command entry of a window; the pane handles no id.
    void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant());

    // The group of the module whose list is in front: selected with its tree filled, nothing opened (the list
    // is open already). A module that has no group here leaves the selection as it is; false then.
    Q_INVOKABLE bool ShowModuleGroup(int moduleId);

    // A group chosen by the user: the client tree shown, then the module opened.
    void wndShortcutBar_SelectedChanged(int moduleId);
    // The expand menu (ids 300, 301, then the hidden groups after a separator); the caller owns it.
    QMenu *BuildExpandMenu();
    // The expand button pressed: the menu shown, and its choice carried out.
    void wndShortcutBar_ExpandButtonDown();
    // A choice of the expand menu: 300 one more line, 301 one fewer, a group's module id selects it
    // (as a click on it would), 0 and other ids change nothing.
    void ExpandMenu_Execute(int id);

    ShortcutBar *wndShortcutBar() const { return m_bar; }
    QTreeWidget *treeNavigate(int index) const;
    // The icons every navigation tree shows (the shared tree image list): a heading, an opened heading, a
    // list and a command; a command with a picture of its own shows that one.
    static const QList<QIcon> &TreeIcons();
    // The client tree of a group, filled with its module's commands (the tree of the group, or nullptr).
    QTreeWidget *FillModuleTree(int moduleId);
    // A tree entry chosen (click or Enter): a command runs, a heading does nothing. A second report of
    // the same entry within the double-click interval (the double click's second half) runs nothing.
    void treeNavigate_NodeChosen(QTreeWidgetItem *item);

private:
    ShortcutBar *m_bar = nullptr;
    QList<QTreeWidget *> m_trees;
    QTreeWidgetItem *m_lastChosen = nullptr;
    qint64 m_lastChosenAt = 0;
};

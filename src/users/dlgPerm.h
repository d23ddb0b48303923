#pragma once
// dlgPerm: the permission manager ("用户权限设置"). Left, the permission holders: the users of Sys_Users
// (user mode) or the permission groups of Sys_PermGroup (permission-group mode, gUsePermGroup 1). Choosing
// a holder shows his operation rights in the grid (one row per command of the product, one check column
// per operation) and his report rights as the ticked nodes of the report catalogue. In the group-set mode
// (SetGroupSet before showing) the middle tree lists the groups of one group table instead, and the ticks
// are the groups the holder may see.
//
// The mode is fixed when the window loads and every read and write of rights uses it: the tick box
// "采用权限授权模式" changes gUsePermGroup at once (stored when the window closes) but takes effect at the
// next opening. Rows are kept apart by holder kind (a user and a permission group with one number never
// share rights). A command without a stored row shows its catalogue default, so a save never takes away a
// right nobody touched. Saving is one transaction; the success message comes after the commit and the
// logged-in user's rights are rebuilt at once. Deleting a holder removes his rights rows and every
// reference to him in one transaction.
//
// One shared instance serves the run. The handlers are public members that tests call without showing
// the window. Threading: UI thread only. Errors: nothing throws out of a member; a failed statement is
// written to the error log (the window as source, the member's name) and, where the user acted, said in a
// message; nothing is half written.
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class Quarrydb11;

namespace lw {
class KeyedTree;
namespace ui {
class FlexGrid;
}
} // namespace lw

namespace mdlPerm {
// Brings an open window of this subsystem forward (restored when minimized). A platform without window
// stacking (offscreen) only restores it.
void BringForward(QWidget *window);
} // namespace mdlPerm

class dlgPerm : public QDialog {
    Q_OBJECT
public:
    explicit dlgPerm(QWidget *parent = nullptr);
    ~dlgPerm() override;
    static dlgPerm &instance();
    // Opens the shared instance (command 1073: modal; 1249: modeless), owned by `owner`.
    static void Open(QWidget *owner, bool modal);
    // Command 1034 of the record windows: the administrator test (the operation warning when it fails,
    // false), then the group rights of `groupTable`, modal.
    static bool OpenGroupSet(QWidget *owner, const QString &groupTable);

    int ModalResult = 0;
    std::shared_ptr<Quarrydb11> mDbAdo;
    QString mstrCurTypeCode;

    void Init(const QString &key, const std::shared_ptr<Quarrydb11> &db);
    void SetGroupSet(const QString &table);

    // Window life.
    void Form_Load();
    void Form_Unload();
    void chkUserPermGorup_Click();

    // Loading (the grid is cut back to its header first).
    void LoadPerm();
    void LoadUserRptPerm();

    // Choosing.
    void treeUser_NodeClick(QTreeWidgetItem *node);
    void treeRole_NodeClick(QTreeWidgetItem *node);
    void treeRole_Expand(QTreeWidgetItem *node);
    void treeRpt_NodeCheck(QTreeWidgetItem *node);

    // Grid cell rules.
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_AfterEdit(int row, int col);

    // Editing and saving.
    void SelectPerm(const QString &mode);
    bool SavePermission();
    void ProcUserAdd(lw::KeyedTree *tree, int placement);
    // Permission-group mode: a new user who takes his rights from the selected permission group.
    void ProcGroupUserAdd();
    bool UserDel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, bool allow);
    // 重命名 on the holder tree: a user is renamed as a user (his approvals follow him); a folder or a
    // permission group as a group.
    void RenameHolder();
    void ProcPermCopyPaste();
    void ProcPermTemplate(int flag);
    void ProcPermTemplateChoose();
    void tbrTop_ButtonClick(const QString &key);
    void tblSel_ButtonClick(const QString &key);
    // Runs the pop-up entry `id` (holder tree: 1035-1042 and 11-14; grid: 5-8).
    void CmdBars_Execute(int id);
    // Builds the pop-up of kind 0 (holder tree) or 1 (grid); the caller shows it.
    QMenu *BuildPopupMenu(int kind);

    // State, for the tests.
    bool groupMode() const { return m_groupMode; }
    bool groupSetMode() const { return m_groupSet == 1; }
    int currentHolder() const { return m_holder; }
    int holderKind() const;
    QString holderTable() const;

    // Controls.
    QToolBar *tbrTop = nullptr;
    QToolBar *tblSel = nullptr;
    QCheckBox *chkUserPermGorup = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    lw::KeyedTree *treeUser = nullptr;
    lw::KeyedTree *treeRpt = nullptr;
    lw::KeyedTree *treeRole = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void buildGrid();
    void resetGrid();
    void reloadGrid();
    void showTopButtons();
    // The holder whose rights the selected holder node shows (template user in user mode); marks the
    // caption when asked.
    int holderOfNode(QTreeWidgetItem *node, bool markCaption);
    QString baseCaption() const;
    QString buttonKey(const QObject *action) const;
    bool checkHolderForTemplate(QTreeWidgetItem *&node, QTreeWidgetItem *&parent);

    QSplitter *m_columns = nullptr;
    QWidget *m_commandPane = nullptr;
    int m_holder = -1;
    QString m_holderName;
    int m_roleNode = 0;
    int m_groupSet = 0;
    int m_groupBase = 0;
    QString m_groupTable;
    bool m_groupMode = false;
    bool m_loaded = false;
    bool m_settingChecks = false;
};

/*
 * Runs one permission-manager window that edits a holder's rights (a user, or a permission group
 * in group mode). Command rights appear as a check grid and report or group-visibility rights as a
 * checked tree. Form_Load fills the holder, command and report trees on every opening. Clicking a
 * holder sets m_holder and rebuilds the grid through LoadPerm, which joins Sys_Roles to the
 * holder's Sys_Permission rows and then checks the report tree through LoadUserRptPerm. After
 * SetGroupSet the command pane is hidden and the report tree shows the group table instead.
 * m_settingChecks keeps checks set by code from cascading, and gUsePermGroup is written back when
 * the window closes.
 */
#include "users/dlgPerm.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "fields/dialogs/dlgInput.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlIndexTreeMove.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/DbTransaction.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemParm.h"
#include "users/clsPerm.h"
#include "users/dlgPwd.h"
#include "users/mdlJxcLog.h"
#include "users/mdlPermRules.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlUserAdmin.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>

namespace {

// One window serves the whole process. The QPointer turns null when the window is deleted, so
// instance() then builds a new one.
QPointer<dlgPerm> gPermWindow;

const QString kPermUsers = QStringLiteral("Sys_Users");
const QString kPermGroups = QStringLiteral("Sys_PermGroup");

// GetPermHolderID reads gUsePermGroup; the manager asks it in the mode its holder tree was loaded in.
class PermModeScope {
public:
    // Sets gUsePermGroup for the life of the scope. The destructor restores the saved value, also
    // when the guarded call throws.
    explicit PermModeScope(int mode) : m_saved(gUsePermGroup) { gUsePermGroup = mode; }
    ~PermModeScope() { gUsePermGroup = m_saved; }
    PermModeScope(const PermModeScope &) = delete;
    PermModeScope &operator=(const PermModeScope &) = delete;

private:
    int m_saved;
};

// The key goes into the object name, which buttonKey reads to route a click to its handler, and
// into the action's data.
QAction *permButton(QToolBar *bar, const char *key, const QString &caption)
{
    QAction *a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(key));
    a->setData(QString::fromLatin1(key));
    return a;
}

// A group node (key "<id>K"), not a placeholder or member node.
bool permIsGroupNode(const QTreeWidgetItem *node)
{
    // A null node is false. Otherwise the node's own key must equal the group-key form of its ID.
    return node && lw::KeyedTree::key(node) == mdlIndex::GroupNodeKey(mdlIndex::NodeID(node));
}

} // namespace

void mdlPerm::BringForward(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    // On the offscreen platform the window is only restored; raise and activate are skipped.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    window->raise();
    window->activateWindow();
}

dlgPerm::dlgPerm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPerm"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1080, 640);

    // Holder pane.
    auto *holderPane = new QWidget(this);
    auto *holderBox = new QVBoxLayout(holderPane);
    holderBox->setContentsMargins(0, 0, 0, 0);
    tbrTop = new QToolBar(holderPane);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    permButton(tbrTop, "AddUser", QStringLiteral("增加用户"));
    permButton(tbrTop, "AddPerm", QStringLiteral("增加权限"));
    permButton(tbrTop, "DelPerm", QStringLiteral("删除权限组"));
    permButton(tbrTop, "DelUser", QStringLiteral("删除用户"));
    permButton(tbrTop, "EditPwd", QStringLiteral("修改密码"));
    permButton(tbrTop, "UserSet", QStringLiteral("用户设置"));
    treeUser = new lw::KeyedTree(holderPane);
    treeUser->setObjectName(QStringLiteral("treeUser"));
    treeUser->setHeaderHidden(true);
    treeUser->setContextMenuPolicy(Qt::CustomContextMenu);
    holderBox->addWidget(tbrTop);
    holderBox->addWidget(treeUser, 1);

    // Report pane.
    auto *reportPane = new QWidget(this);
    auto *reportBox = new QVBoxLayout(reportPane);
    reportBox->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("报表查询权限设置"), reportPane);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    treeRpt = new lw::KeyedTree(reportPane);
    treeRpt->setObjectName(QStringLiteral("treeRpt"));
    treeRpt->setHeaderHidden(true);
    treeRpt->setCheckBoxes(true);
    reportBox->addWidget(Label1);
    reportBox->addWidget(treeRpt, 1);

    // Command pane.
    m_commandPane = new QWidget(this);
    auto *commandBox = new QVBoxLayout(m_commandPane);
    commandBox->setContentsMargins(0, 0, 0, 0);
    Label2 = new QLabel(QStringLiteral("功能权限设置"), m_commandPane);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *commandSplit = new QSplitter(Qt::Horizontal, m_commandPane);
    treeRole = new lw::KeyedTree(commandSplit);
    treeRole->setObjectName(QStringLiteral("treeRole"));
    treeRole->setHeaderHidden(true);
    grdPage = new lw::ui::FlexGrid(commandSplit);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    commandSplit->addWidget(treeRole);
    commandSplit->addWidget(grdPage);
    commandSplit->setStretchFactor(0, 1);
    commandSplit->setStretchFactor(1, 4);
    commandSplit->setSizes({150, 600});
    commandBox->addWidget(Label2);
    commandBox->addWidget(commandSplit, 1);

    // The selection bar and the mode box across the report and command panes.
    auto *rightPane = new QWidget(this);
    auto *rightBox = new QVBoxLayout(rightPane);
    rightBox->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QHBoxLayout;
    tblSel = new QToolBar(rightPane);
    tblSel->setObjectName(QStringLiteral("tblSel"));
    tblSel->setToolButtonStyle(Qt::ToolButtonTextOnly);
    permButton(tblSel, "SelAll", QStringLiteral("全选"));
    permButton(tblSel, "UnSelAll", QStringLiteral("全清"));
    permButton(tblSel, "UnSel", QStringLiteral("反选"));
    tblSel->addSeparator();
    permButton(tblSel, "Save", QStringLiteral("保存"));
    permButton(tblSel, "Exit", QStringLiteral("退出"));
    chkUserPermGorup = new QCheckBox(QStringLiteral("采用权限授权模式"), rightPane);
    chkUserPermGorup->setObjectName(QStringLiteral("chkUserPermGorup"));
    strip->addWidget(tblSel);
    strip->addStretch(1);
    strip->addWidget(chkUserPermGorup);
    m_columns = new QSplitter(Qt::Horizontal, rightPane);
    m_columns->addWidget(reportPane);
    m_columns->addWidget(m_commandPane);
    m_columns->setStretchFactor(0, 1);
    m_columns->setStretchFactor(1, 3);
    rightBox->addLayout(strip);
    rightBox->addWidget(m_columns, 1);

    auto *outer = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(holderPane);
    outer->addWidget(rightPane);
    outer->setStretchFactor(0, 1);
    outer->setStretchFactor(1, 4);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(outer);
    outer->setSizes({220, 860});
    m_columns->setSizes({220, 640});

    buildGrid();

    // Both tool bars pass the key of the clicked action, so the handlers switch on the key and not
    // on the caption.
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(buttonKey(a)); });
    connect(tblSel, &QToolBar::actionTriggered, this, [this](QAction *a) { tblSel_ButtonClick(buttonKey(a)); });
    connect(chkUserPermGorup, &QCheckBox::clicked, this, [this] { chkUserPermGorup_Click(); });
    connect(treeUser, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeUser_NodeClick(item); });
    // A click and a change of current item both call treeUser_NodeClick. Its m_holder check makes
    // the second call for the same holder return without reloading.
    connect(treeUser, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { treeUser_NodeClick(item); });
    connect(treeUser, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *item) {
        bool showCode = false;
        QString condition;
        // Children of a holder node load from the account set only when the node is expanded.
        mdlIndex::LoadIndex(treeUser, gDbAdo, item, 0, showCode, QString(), condition);
    });
    connect(treeUser, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = BuildPopupMenu(0);
        menu->exec(treeUser->viewport()->mapToGlobal(pos));
        menu->deleteLater();
    });
    connect(treeRole, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeRole_NodeClick(item); });
    connect(treeRole, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *item) { treeRole_Expand(item); });
    connect(treeRpt, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *item) {
        bool showCode = false;
        QString condition;
        // In group-set mode the report tree holds rows of the account set's group table; otherwise
        // it holds the report list of gDbSys. Children load from the matching database.
        mdlIndex::LoadIndex(treeRpt, m_groupSet == 1 ? gDbAdo : gDbSys, item, 0, showCode, QString(), condition);
    });
    connect(treeRpt, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        // Checks set by code also raise itemChanged. m_settingChecks skips those, so only the
        // user's own clicks cascade.
        if (!m_settingChecks)
            treeRpt_NodeCheck(item);
    });
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this,
            [this](int r, int c, bool *cancel) { grdPage_BeforeEdit(r, c, cancel); });
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int r, int c) { grdPage_AfterEdit(r, c); });
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        // Only button 2 opens the grid's context menu.
        if (button != 2)
            return;
        QMenu *menu = BuildPopupMenu(1);
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
}

dlgPerm::~dlgPerm() = default;

dlgPerm &dlgPerm::instance()
{
    // The window is built without a parent on first use; Open may reparent it to its owner later.
    if (!gPermWindow)
        gPermWindow = new dlgPerm(nullptr);
    return *gPermWindow;
}

void dlgPerm::Open(QWidget *owner, bool modal)
{
    dlgPerm &d = instance();
    // A window already shown is only brought forward. It is not reloaded, so its unsaved edits
    // stay.
    if (d.isVisible()) {
        mdlPerm::BringForward(&d);
        return;
    }
    // setParent would reset the window flags, so the current flags are passed back in.
    if (owner && d.parentWidget() != owner)
        d.setParent(owner, d.windowFlags());
    d.setModal(modal);
    // Form_Load runs before every show, so each opening reloads all three trees and reads
    // gUsePermGroup afresh.
    d.Form_Load();
    if (modal)
        d.exec();
    else
        d.show();
}

bool dlgPerm::OpenGroupSet(QWidget *owner, const QString &groupTable)
{
    // A user who is not an administrator gets the warning, and nothing opens.
    if (!mdlSystem::IsAdministrator()) {
        lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
        return false;
    }
    dlgPerm &d = instance();
    // An already open window keeps its mode, and the group table asked for here is not applied.
    if (d.isVisible()) {
        mdlPerm::BringForward(&d);
        return true;
    }
    // SetGroupSet must come before Open, because Form_Load reads m_groupSet to choose what the
    // report tree shows.
    d.SetGroupSet(groupTable);
    Open(owner, true);
    return true;
}

void dlgPerm::Init(const QString &key, const std::shared_ptr<Quarrydb11> &db)
{
    mDbAdo = db;
    mstrCurTypeCode = key;
    // Init leaves group-set mode, so an Init after SetGroupSet undoes it.
    m_groupSet = 0;
}

void dlgPerm::SetGroupSet(const QString &table)
{
    m_groupTable = table;
    // LoadUserGroupPerm uses m_groupBase when a holder is clicked in group-set mode.
    m_groupBase = mdlSystem::GetGroupPermBaseID(table);
    m_groupSet = 1;
}

int dlgPerm::holderKind() const
{
    // The holder kind and holder table follow m_groupMode, which Form_Load fixes for the whole
    // opening.
    return m_groupMode ? mdlSystem::kHolderGroup : mdlSystem::kHolderUser;
}

QString dlgPerm::holderTable() const
{
    return m_groupMode ? kPermGroups : kPermUsers;
}

QString dlgPerm::buttonKey(const QObject *action) const
{
    return action ? action->objectName() : QString();
}

// ---- the grid -----------------------------------------------------------------------------------------

void dlgPerm::buildGrid()
{
    lw::ui::FlexGrid *g = grdPage;
    // The grid gets one column per PermGridColumn. A column whose key maps to an operation letter
    // above 0 becomes a Boolean check column.
    const QList<mdlPerm::PermGridColumn> &columns = mdlPerm::PermGridColumns();
    g->setRows(1);
    g->setCols(int(columns.size()));
    g->setFixedRows(mdlPerm::kPermHeaderRows);
    g->setFixedCols(1);
    g->setRowHeightMin(300);
    g->setEditable(1);
    g->setSelectionMode(int(lw::ui::FlexSelectionMode::ListBox));
    for (int c = 0; c < int(columns.size()); ++c) {
        const mdlPerm::PermGridColumn &col = columns.at(c);
        g->setColKey(c, QString::fromLatin1(col.key));
        g->setTextMatrix(0, c, QString::fromUtf8(col.caption));
        g->setColWidth(c, col.width);
        // Column 0 stays the fixed id column even when its key would map to a letter.
        if (c >= g->fixedCols() && mdlPerm::LetterOfKey(g->colKey(c)) > 0)
            g->setColDataType(c, lw::ui::FlexType::Boolean);
    }
}

void dlgPerm::resetGrid()
{
    // Only the header rows are kept: every command row goes before a reload.
    grdPage->setRows(grdPage->fixedRows());
}

void dlgPerm::reloadGrid()
{
    resetGrid();
    LoadPerm();
}

void dlgPerm::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row)
    if (!cancel)
        return;
    try {
        *cancel = !(col == mdlPerm::kPermRowSelectCol || mdlPerm::LetterOfKey(grdPage->colKey(col)) > 0);
    } catch (const std::exception &e) {
        *cancel = true;
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_BeforeEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgPerm::grdPage_AfterEdit(int row, int col)
{
    try {
        // The edited cell's value, reduced to "True" or "False", is copied into each cell that
        // mdlPerm::CascadeTargets names for this cell within the grid's present size.
        const QString v = mdlPerm::CellIsTrue(grdPage->textMatrix(row, col)) ? QStringLiteral("True") : QStringLiteral("False");
        for (const auto &[r, c] : mdlPerm::CascadeTargets(row, col, grdPage->rows(), grdPage->cols()))
            grdPage->setTextMatrix(r, c, v);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_AfterEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

// ---- window life --------------------------------------------------------------------------------------

void dlgPerm::showTopButtons()
{
    for (QAction *a : tbrTop->actions()) {
        const QString key = a->objectName();
        // AddPerm, DelPerm and UserSet belong to group mode.
        const bool groupOnly = key == QLatin1String("AddPerm") || key == QLatin1String("DelPerm")
                               || key == QLatin1String("UserSet");
        // Users are added in both modes, so nobody has to change the mode to add one.
        const bool both = key == QLatin1String("AddUser");
        // AddUser always shows. The group-only buttons show in group mode, and the rest, such as
        // DelUser and EditPwd, show only in user mode.
        a->setVisible(both || (m_groupMode ? groupOnly : !groupOnly));
    }
}

void dlgPerm::Form_Load()
{
    QString lastError;
    // Form_Unload runs only while this flag is set, so it does its work once per opening.
    m_loaded = true;
    mdlReg::LoadFormPos(this);
    setWindowTitle(QStringLiteral("用户权限设置"));
    // The command tree starts with the program's id as its chosen node, so clicking that node does
    // not rebuild the grid.
    m_roleNode = gSoftID;
    // The mode is fixed here for the whole opening; the check box changes only the global value.
    m_groupMode = gUsePermGroup == 1;
    chkUserPermGorup->setChecked(gUsePermGroup == 1);
    treeUser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bool showCode = false;
    QString condition;
    treeUser->removeAllNodes();
    treeUser->setTreeTag(holderTable());
    showTopButtons();
    mdlIndex::LoadIndex(treeUser, gDbAdo, nullptr, 0, showCode, QString(), condition);
    mdlIndex::ExpandNode(treeUser);

    treeRole->removeAllNodes();
    treeRole->setTreeTag(QStringLiteral("Sys_Roles"));
    QString roleList;
    // A role list that cannot be normalised is logged after loading, and roleList is passed on as
    // NormalizeIdList left it.
    if (!mdlIndex::NormalizeIdList(gSoftParmRoleStrIndex, &roleList))
        lastError = QStringLiteral("RoleStrIndex: ") + gSoftParmRoleStrIndex;
    showCode = false;
    mdlIndex::LoadIndex(treeRole, gDbAdo, nullptr, 0, showCode, roleList, condition);
    mdlIndex::ExpandNode(treeRole);

    // The guard covers the whole report-tree load, so the checks made while filling do not
    // cascade.
    m_settingChecks = true;
    treeRpt->removeAllNodes();
    showCode = false;
    if (m_groupSet == 1) {
        Label1->setText(QStringLiteral("分组权限设置，如果一个分组都没没有选中则代表有所有分组查看的权限"));
        treeRpt->setTreeTag(m_groupTable);
        lw::WaitCursor wait;
        // Only a plain table name is loaded. Any other name leaves the tree empty and is logged.
        if (mdlPerm::IsPlainName(m_groupTable))
            mdlIndex::LoadIndexAll(treeRpt, gDbAdo, nullptr, 0, showCode, QString());
        else
            lastError = QStringLiteral("group table: ") + m_groupTable;
        // In group-set mode only group visibility is edited, so the command pane is hidden.
        m_commandPane->setVisible(false);
    } else {
        Label1->setText(QStringLiteral("报表查询权限设置"));
        treeRpt->setTreeTag(QStringLiteral("AnlyList"));
        QString rptList;
        if (!mdlIndex::NormalizeIdList(gSoftParmRptStrIndex, &rptList))
            lastError = QStringLiteral("RptStrIndex: ") + gSoftParmRptStrIndex;
        // Without gDbSys the report tree stays empty.
        if (gDbSys)
            mdlIndex::LoadIndexAll(treeRpt, gDbSys, nullptr, 0, showCode, rptList);
        mdlIndex::ExpandNode(treeRpt);
        m_commandPane->setVisible(true);
    }
    m_settingChecks = false;
    // -1 makes the next holder click load, even for a node whose ID is 0.
    m_holder = -1;
    m_holderName.clear();
    resetGrid();
    // The user-edited interface texts of the two tool bars and the report tree.
    mdlReg::InitFormLan(tbrTop, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
    mdlReg::InitFormLan(tblSel, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
    mdlReg::InitFormLan(treeRpt, QStringLiteral("AnlyList"), QStringLiteral("报表"));
    // Errors gathered during loading are written once, after the window has been filled.
    if (!lastError.isEmpty())
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QString(), lastError);
}

void dlgPerm::Form_Unload()
{
    // closeEvent and done both end up here. The flag makes the second call return, so the position
    // and the parameter are saved once.
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPos(this);
    m_groupSet = 0;
    // A mode chosen with the check box is stored only now, when the window closes.
    mdlSystem::SetParmValue(QStringLiteral("UsePermGroup"), QString::number(gUsePermGroup));
}

void dlgPerm::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void dlgPerm::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

void dlgPerm::chkUserPermGorup_Click()
{
    const int wanted = chkUserPermGorup->isChecked() ? 1 : 0;
    // clicked comes only from the user, so setChecked below does not call back in. A box already
    // matching the mode does nothing.
    if (wanted == gUsePermGroup)
        return;
    // The switch changes whose rights every user has: the administrator learns who gets what before it
    // is made, and a cancelled switch leaves the box as it was.
    const QString question = mdlUserAdmin::ModeSwitchQuestion(gDbAdo, wanted);
    // An empty question means the users and their rights could not be read. The engine's error is
    // shown, and the box is reset below.
    if (question.isEmpty())
        lw::MsgBox(QStringLiteral("读取用户及其权限失败，权限授权模式没有改变：")
                       + (gDbAdo ? gDbAdo->GetLastError() : QString()),
                   lw::vbExclamation);
    if (question.isEmpty() || lw::MsgBox(question, lw::vbOKCancel | lw::vbQuestion) != lw::vbOK) {
        chkUserPermGorup->setChecked(gUsePermGroup == 1);
        return;
    }
    // Only the global value changes. m_groupMode, the trees and the buttons keep the old mode
    // until the next opening, as the status text tells the user.
    gUsePermGroup = wanted;
    mdlJxc::AddLogInfoEx(QStringLiteral("UsePermGroup"), QStringLiteral("用户设置"),
                         wanted == 1 ? QStringLiteral("启用权限授权模式") : QStringLiteral("取消权限授权模式"), true);
    mdlSystem::ShowStatusText(QStringLiteral("权限授权模式将在下次打开用户权限设置时生效"));
}

// ---- loading ------------------------------------------------------------------------------------------

QString dlgPerm::baseCaption() const
{
    return QStringLiteral("权限管理[") + m_holderName + QLatin1Char(']');
}

int dlgPerm::holderOfNode(QTreeWidgetItem *node, bool markCaption)
{
    const int id = mdlIndex::NodeID(node);
    // In group mode the node's ID is the group itself and needs no resolving.
    if (m_groupMode)
        return id;
    int tempFlag = 0;
    QString holderName;
    int holder = id;
    {
        PermModeScope scope(0);
        // In user mode a user may take his rights from another holder, such as a permission
        // template. The holder is resolved with gUsePermGroup at 0 to match the user tree,
        // whatever the check box now says.
        holder = mdlSystem::GetPermHolderID(id, tempFlag, holderName);
    }
    if (markCaption) {
        QString caption = baseCaption();
        // The caption is "权限管理[<name>]", then "-[<holder>]" when the rights come from another
        // holder, then "-(权限模板)" when tempFlag is 1.
        if (holder != id)
            caption += QStringLiteral("-[") + holderName + QLatin1Char(']');
        if (tempFlag == 1)
            caption += QStringLiteral("-(权限模板)");
        setWindowTitle(caption);
    }
    return holder;
}

void dlgPerm::LoadPerm()
{
    QTreeWidgetItem *node = treeUser->currentItem();
    if (!node || !gDbAdo)
        return;
    // Rights are read for the resolved holder, which may differ from the clicked node.
    const int holder = holderOfNode(node, true);
    // The left join keeps every command row. A null HolderRole marks a command with no stored row
    // for this holder (hasStored false).
    const QString sql = QStringLiteral(
        "Select R.ID, R.ParentID, R.Code, R.Name, R.OrderNo, R.PermString, P.RoleID As HolderRole, "
        "P.PermString As HolderString From Sys_Roles As R Left Join Sys_Permission As P "
        "On P.RoleID = R.ID And P.UserID = ? And P.HolderKind = ?");
    try {
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {holder, holderKind()});
        if (!rs)
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        QList<mdlPerm::RoleRow> rows;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            mdlPerm::RoleRow row;
            // Text that does not start with a number becomes 0.
            row.id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
            row.parentId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ParentID")));
            row.code = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("Code")));
            row.name = rs->Text(QStringLiteral("Name"));
            row.orderNo = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("OrderNo")));
            row.defaultString = rs->Text(QStringLiteral("PermString"));
            row.hasStored = !rs->Fields(QStringLiteral("HolderRole")).IsNull();
            row.stored = rs->Text(QStringLiteral("HolderString"));
            rows.append(row);
        }
        rs->Close();
        // The rows are ordered and filtered through the folder list from RoleStrIndex and the
        // program id gSoftID.
        const QList<mdlPerm::PermEntry> entries =
            mdlPerm::OrderPermEntries(rows, mdlPerm::ParseFolderList(gSoftParmRoleStrIndex), gSoftID);

        lw::ui::FlexGrid *g = grdPage;
        lw::ui::FlexRedrawGuard redraw(*g);
        const int nameCol = g->colIndex(u"Name");
        // The column-select row first, then one row per command.
        g->setRows(g->fixedRows() + 1 + int(entries.size()));
        const int selectRow = mdlPerm::kPermColumnSelectRow;
        g->setCell(lw::ui::FlexCellProp::BackColor, selectRow, 1, selectRow, g->cols() - 1,
                   quint32(lw::ui::FlexColor::InfoBackground));
        g->setTextMatrix(selectRow, 1, QStringLiteral("全选列"));
        int r = mdlPerm::kPermFirstCommandRow;
        for (const mdlPerm::PermEntry &e : entries) {
            auto perm = std::make_shared<clsPerm>();
            perm->UserID = holder;
            perm->RoleID = QString::number(e.roleId);
            perm->MsgID = e.msgId;
            perm->PermString = e.permString;
            g->setTextMatrix(r, 0, QString::number(e.msgId));
            if (nameCol >= 0)
                g->setTextMatrix(r, nameCol, e.name);
            // Each command row holds its own shared clsPerm with the holder, the role id, the
            // command id and the string as loaded.
            g->setRowData(r, lw::ui::FlexRowData::fromObject(perm));
            for (int c = g->fixedCols(); c < g->cols(); ++c) {
                const int letter = mdlPerm::LetterOfKey(g->colKey(c));
                if (letter == 0)
                    continue;
                // Each letter column shows the text CellOfLetter gives, and a cell it marks red
                // gets a red background.
                const mdlPerm::PermCell cell = mdlPerm::CellOfLetter(e.permString, letter);
                g->setTextMatrix(r, c, cell.text);
                if (cell.red)
                    g->setCell(lw::ui::FlexCellProp::BackColor, r, c, quint32(lw::ui::FlexColor::Red));
            }
            ++r;
        }
    } catch (const std::exception &e) {
        // A failure is logged with the SQL, and the report rights below still load.
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadPerm"), sql, QString::fromUtf8(e.what()));
    }
    // This call is outside the try, so the report tree is refreshed even when the grid failed.
    LoadUserRptPerm();
}

void dlgPerm::LoadUserRptPerm()
{
    QTreeWidgetItem *node = treeUser->currentItem();
    if (!node || !gDbAdo)
        return;
    // markCaption is false because LoadPerm has already set the caption.
    const int holder = holderOfNode(node, false);
    m_settingChecks = true;
    try {
        // All checks are cleared first, so a holder with no report row shows nothing checked.
        mdlIndex::SelectTree(treeRpt, QStringLiteral("unselall"));
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
            QStringLiteral("Select PermString From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?"),
            {holder, holderKind(), gSoftID + mdlSystem::kReportRightsBase});
        if (!rs)
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        if (!rs->IsEOF()) {
            clsPerm perm;
            perm.PermString = rs->Text(QStringLiteral("PermString"));
            for (int pos = 1; pos <= treeRpt->nodeCount(); ++pos) {
                QTreeWidgetItem *n = treeRpt->nodeAt(pos);
                // Only group nodes are matched against the "|id|" list; placeholder and member
                // nodes are skipped.
                if (permIsGroupNode(n) && perm.IsValidRpt(mdlIndex::NodeID(n)))
                    treeRpt->setChecked(n, true);
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadUserRptPerm"), QString(), QString::fromUtf8(e.what()));
    }
    // The guard is cleared after the catch as well, so a failed load does not leave the user's
    // clicks ignored.
    m_settingChecks = false;
}

// ---- choosing -----------------------------------------------------------------------------------------

void dlgPerm::treeUser_NodeClick(QTreeWidgetItem *node)
{
    if (!node || !m_loaded)
        return;
    try {
        const int id = mdlIndex::NodeID(node);
        // Clicking the same holder again reloads nothing, so the grid's edits stay.
        if (id == m_holder)
            return;
        m_holder = id;
        m_holderName = node->text(0);
        setWindowTitle(baseCaption());
        if (m_groupSet == 1) {
            int holder = m_holder;
            m_settingChecks = true;
            // Group-set mode loads the group-visibility checks for the clicked node's ID directly,
            // without holderOfNode, under the cascade guard.
            mdlIndex::LoadUserGroupPerm(treeUser, treeRpt, m_groupBase, holder, holderKind());
            m_settingChecks = false;
        } else {
            reloadGrid();
        }
    } catch (const std::exception &e) {
        // The guard is cleared here too, or later user checks would never cascade.
        m_settingChecks = false;
        mdlFile::SaveErrorLog(this, QStringLiteral("treeUser_NodeClick"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgPerm::treeRole_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        const int id = mdlIndex::NodeID(node);
        // m_roleNode starts at gSoftID in Form_Load.
        if (id == m_roleNode)
            return;
        m_roleNode = id;
        reloadGrid();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("treeRole_NodeClick"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgPerm::treeRole_Expand(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Two levels show in the tree; deeper commands appear as grid rows only.
    if (lw::KeyedTree::nodeTag(node).toInt() >= 2) {
        // Nodes whose tag is 2 or more lose their placeholder child instead of loading children,
        // so no expand mark stays.
        if (QTreeWidgetItem *placeholder = treeRole->node(mdlIndex::GetTmpNodeKey(lw::KeyedTree::key(node))))
            treeRole->removeNode(placeholder);
        return;
    }
    bool showCode = false;
    QString condition;
    mdlIndex::LoadIndex(treeRole, gDbAdo, node, 0, showCode, QString(), condition);
}

void dlgPerm::treeRpt_NodeCheck(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const bool checked = lw::KeyedTree::isChecked(node);
    m_settingChecks = true;
    // Only direct children are set. The guard stops itemChanged from cascading further, so
    // grandchildren keep their state.
    for (int i = 0; i < node->childCount(); ++i)
        treeRpt->setChecked(node->child(i), checked);
    if (checked) {
        // Checking also checks every ancestor up to the root. Unchecking clears the children but
        // leaves the parents checked.
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            treeRpt->setChecked(p, true);
    }
    m_settingChecks = false;
}

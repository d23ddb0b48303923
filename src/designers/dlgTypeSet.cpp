// The code-list editor's window: opening, the navigation tree of list types, choosing a list, the tool bar,
// the commands and the pop-up menus. The grid form is in dlgTypeSetGrid.cpp, the tree form in
// dlgTypeSetTree.cpp.
#include "designers/dlgTypeSet.h"

#include "core/LogCategories.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlToolBarImage.h"
#include "exchange/mdlIO.h"
#include "fields/mdlControlPanes.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlIndexTreeMove.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemMerge.h"
#include "users/dlgPerm.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Tracks the one open editor window. QPointer turns null when the window is destroyed (it deletes
// itself on close), so instance() then builds a fresh one.
QPointer<dlgTypeSet> gTypeSetWindow;

// The form name is the prefix of this window's registry keys: the ShowCode setting and the
// splitter position saved per list id.
QString typeSetFormName()
{
    return QString::fromLatin1(dlgTypeSet::kFormName);
}

// The refusal shown by the admin-only commands (5 and 1034). It names the current user and appends
// the grant hint.
QString typeSetAdminWarning()
{
    return mdlSystem::RefusalText(
        QStringLiteral("用户") + gCurUserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
        mdlSystem::GrantHintText(QStringLiteral("\r\r")));
}

// Admin here means neither operation 1073 nor operation 1249 is refused at level 1; one refusal is
// enough to deny.
bool typeSetIsAdmin()
{
    return !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
}

} // namespace

dlgTypeSet::dlgTypeSet(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(typeSetFormName());
    setWindowTitle(QStringLiteral("类别维护"));
    // Closing destroys the window. ShowWindow turns this off for modal use, so the caller can read
    // ModalResult after the window is hidden.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 560);

    // Must run before the layout below, which adds tbrTop to the box.
    buildToolBar();

    treeNavigate = new lw::KeyedTree(this);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->setHeaderHidden(true);
    // A remembered splitter position must not hide the list names.
    treeNavigate->setMinimumWidth(160);
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    treeRight = new lw::KeyedTree(this);
    treeRight->setObjectName(QStringLiteral("treeRight"));
    treeRight->setHeaderHidden(true);
    // Only one of grdPage and treeRight is shown. applyButtons picks it from the list's form
    // (mlngGridShowTree).
    treeRight->hide();

    auto *right = new QWidget(this);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(grdPage, 1);
    rightBox->addWidget(treeRight, 1);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->addWidget(treeNavigate);
    elcMain->addWidget(right);
    elcMain->setStretchFactor(1, 1);
    // Only a first guess. Form_Load restores the saved position per list when the navigation tree
    // is shown.
    elcMain->setSizes({220, 680});

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(tbrTop);
    box->addWidget(elcMain, 1);

    // A single click loads the list under the node (see ChooseList).
    connect(treeNavigate, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) { ChooseList(node); });
    // Children load lazily on expand. In the navigation tree codes are shown when mlngShowCode is
    // non-zero; the entry tree below never shows them.
    connect(treeNavigate, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *node) {
        bool showCode = mlngShowCode != 0;
        QString condition;
        mdlIndex::LoadIndex(treeNavigate, mDbAdo, node, 0, showCode, QString(), condition);
    });
    connect(treeRight, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *node) {
        bool showCode = false;
        QString condition;
        mdlIndex::LoadIndex(treeRight, mDbAdo, node, 0, showCode, QString(), condition);
    });
    // In picker mode, double-clicking a leaf entry chooses it. The hide ends a modal ShowWindow
    // through hideEvent.
    connect(treeRight, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node, int) {
        if (node && node->childCount() == 0 && mlngIsPicker == 1) {
            ModalResult = 1;
            hide();
        }
    });
    treeNavigate->setContextMenuPolicy(Qt::CustomContextMenu);
    // Popup kinds: 0 is the grid, 2 the navigation tree, 3 the entry tree. BuildPopupMenu builds a
    // different menu for each.
    connect(treeNavigate, &QWidget::customContextMenuRequested, this, [this](const QPoint &) { showPopup(2); });
    treeRight->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(treeRight, &QWidget::customContextMenuRequested, this, [this](const QPoint &) { showPopup(3); });

    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, &dlgTypeSet::grdPage_BeforeEdit);
    connect(grdPage, &lw::ui::FlexGrid::validateEdit, this, &dlgTypeSet::grdPage_ValidateEdit);
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, &dlgTypeSet::grdPage_AfterEdit);
    connect(grdPage, &lw::ui::FlexGrid::cellButtonClick, this, &dlgTypeSet::grdPage_CellButtonClick);
    // Only marks the widths as changed. ChooseList saves them under the old grid type when another
    // list is chosen.
    connect(grdPage, &lw::ui::FlexGrid::afterUserResize, this, [this](int, int) { mbColWidthChanged = true; });
    // Button code 2 opens the grid's pop-up menu (kind 0).
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int buttonPressed, int, int, int) {
        if (buttonPressed == 2)
            showPopup(0);
    });
    // Only a double-click on a data row (below the fixed rows) counts as a choice, and only in
    // picker mode.
    connect(grdPage, &lw::ui::FlexGrid::dblClick, this, [this] {
        if (mlngIsPicker == 1 && grdPage->row() >= grdPage->fixedRows()) {
            ModalResult = 1;
            hide();
        }
    });
}

// Form_Unload does nothing if closeEvent already ran it, because m_loaded guards it. Settings are
// saved once either way.
dlgTypeSet::~dlgTypeSet()
{
    // Going with its owner while shown modal: the loop in ShowWindow ends instead of waiting for a window
    // that no longer exists (the hide of a window being destroyed never reaches hideEvent here).
    if (m_modalLoop)
        m_modalLoop->quit();
    Form_Unload();
}

// Null when no editor window exists. Unlike instance(), it never creates one.
dlgTypeSet *dlgTypeSet::current()
{
    return gTypeSetWindow.data();
}

// Creates the window on first use, parented to `owner`. Later calls ignore `owner` and return the
// same window until it closes.
dlgTypeSet &dlgTypeSet::instance(QWidget *owner)
{
    if (!gTypeSetWindow)
        gTypeSetWindow = new dlgTypeSet(owner);
    return *gTypeSetWindow;
}

// Linear search of the tool bar's own actions by objectName; nullptr when none matches. The
// drop-down items of m_addMenu are not tool-bar actions, so the toolbar's "Add" is the one found.
QAction *dlgTypeSet::button(const QString &key) const
{
    for (QAction *a : tbrTop->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Each button's objectName is its key; tbrTop_ButtonClick dispatches on it. The same-level and
// child items of the 增加 drop-down call IndexAddDlg directly with level 0 or 1.
void dlgTypeSet::buildToolBar()
{
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto add = [this](const char *key, const QString &caption) {
        QAction *a = tbrTop->addAction(caption);
        a->setObjectName(QString::fromLatin1(key));
        a->setProperty("Key", QString::fromLatin1(key));
        return a;
    };
    QAction *addAction = add("Add", QStringLiteral("增加"));
    m_addMenu = new QMenu(this);
    QAction *same = m_addMenu->addAction(QStringLiteral("增加同级"));
    same->setObjectName(QStringLiteral("Add"));
    QAction *child = m_addMenu->addAction(QStringLiteral("增加下级"));
    child->setObjectName(QStringLiteral("AddChild"));
    connect(same, &QAction::triggered, this, [this] { IndexAddDlg(treeRight, gDbAdo, 0); });
    connect(child, &QAction::triggered, this, [this] { IndexAddDlg(treeRight, gDbAdo, 1); });
    addAction->setMenu(m_addMenu);
    // Null when the widget is not a QToolButton. applyButtons checks before setting its popup
    // mode.
    m_addButton = qobject_cast<QToolButton *>(tbrTop->widgetForAction(addAction));
    add("Edit", QStringLiteral("修改"));
    add("Delete", QStringLiteral("删除"));
    tbrTop->addSeparator();
    add("Import", QStringLiteral("导入"));
    add("Export", QStringLiteral("导出"));
    tbrTop->addSeparator();
    add("Top", QStringLiteral("顶部"));
    add("Up", QStringLiteral("向上"));
    add("Down", QStringLiteral("向下"));
    add("Bottom", QStringLiteral("底部"));
    add("Left", QStringLiteral("向左"));
    add("Right", QStringLiteral("向右"));
    tbrTop->addSeparator();
    add("OK", QStringLiteral("确定"));
    add("Select", QStringLiteral("选择"));
    add("Exit", QStringLiteral("退出"));
    // Every toolbar button goes through one handler keyed by objectName.
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (a->parent() == m_addMenu)
            return; // the drop-down items have their own handlers
        tbrTop_ButtonClick(a->objectName());
    });
}

// The visibility of every button comes from dlgTypeSetRules::VisibleButtons, given the chooser,
// picker, read-only and tree flags.
void dlgTypeSet::applyButtons()
{
    dlgTypeSetRules::UseMode mode;
    mode.chooser = mbShowCheck;
    mode.picker = mlngIsPicker == 1;
    mode.readOnly = mlngReadMode == 1;
    mode.tree = mlngGridShowTree == 1;
    const dlgTypeSetRules::ButtonVisibility b = dlgTypeSetRules::VisibleButtons(mode);
    const auto show = [this](const char *key, bool visible) {
        if (QAction *a = button(QString::fromLatin1(key)))
            a->setVisible(visible);
    };
    show("Add", b.add);
    show("Edit", b.edit);
    show("Delete", b.del);
    show("Import", b.import);
    show("Export", b.exportButton);
    show("Top", b.top);
    show("Up", b.up);
    show("Down", b.down);
    show("Bottom", b.bottom);
    show("Left", b.left);
    show("Right", b.right);
    show("OK", b.ok);
    show("Select", b.select);
    // In tree form 增加 drops down 增加下级 (a click on the button itself adds on the same level).
    for (QAction *item : m_addMenu->actions())
        item->setVisible(mode.tree && item->objectName() == QLatin1String("AddChild"));
    // In tree form the button gets a separate arrow, so a click on the button body runs Add and
    // the arrow opens the menu. In grid form the menu is removed below, so no drop-down shows.
    if (m_addButton)
        m_addButton->setPopupMode(mode.tree ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    if (QAction *a = button(QStringLiteral("Add")))
        a->setMenu(mode.tree ? m_addMenu : nullptr);
    // Grid form and tree form never show together.
    grdPage->setVisible(!mode.tree);
    treeRight->setVisible(mode.tree);
}

// An empty key falls back to the list id remembered in the registry by Form_Unload. ModalResult 2
// is the "nothing chosen" result that ShowWindow also returns when the window is gone.
void dlgTypeSet::Init(const QString &strKey, const std::shared_ptr<Quarrydb11> &db, const QString &strTableName,
                      bool bShowNav)
{
    mstrObjID = strKey.isEmpty() ? mdlReg::GetRegSetting(QStringLiteral("ObjID"), QString()).toString() : strKey;
    mbShowNav = bShowNav;
    mstrTableName = strTableName;
    mstrTableGroup = QStringLiteral("Pub_TypeList");
    mDbAdo = db;
    mlngInitMode = 0;
    ModalResult = 2;
}

// Chooser mode: the navigation tree gets check boxes. Form_Load checks the nodes named in
// `strNavIndex`.
void dlgTypeSet::SetParm(bool bShowCheck, const QString &strNavIndex)
{
    mbShowCheck = bShowCheck;
    mstrNavIndex = strNavIndex;
    ModalResult = 2;
}

// Picker mode: enables the double-click choice and the 选择 item of the grid menu. With no
// `frmParent` the parent widget is used.
void dlgTypeSet::SetParentInfo(QWidget *frmParent)
{
    mlngIsPicker = 1;
    mfrmParent = frmParent ? frmParent : parentWidget();
}

// Reads the list definition from the system database's TypeList, not the account set's
// Pub_TypeList. Without a database or a matching row it returns with the earlier values kept. Only
// type id 28 sets report mode and takes `strCu` as the list id.
void dlgTypeSet::InitEx(int lTypeID, const QString &strCu)
{
    mDbAdo = gDbSys;
    if (!mDbAdo)
        return;
    const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select * From TypeList Where ID=?"), {lTypeID});
    if (!rs || rs->IsEOF())
        return;
    mstrTypeName = rs->Fields(QStringLiteral("Name")).Text();
    mstrTableName = rs->Fields(QStringLiteral("TableName")).Text();
    mstrTableGroup = rs->Fields(QStringLiteral("TableGroup")).Text();
    mlngGridType = int(rs->Fields(QStringLiteral("GridType")).Value().toLongLong());
    mbShowNav = true;
    mlngInitMode = 1;
    if (lTypeID == 28) {
        mlngRptMode = 1;
        mstrObjID = strCu;
    }
    mdlGridEx::InitGrid(grdPage, mlngGridType, true, 0);
    ModalResult = 2;
}

// Report mode fills the tree from the report index list. Otherwise it is filled only when
// navigation is shown; without navigation it stays empty and Form_Load adds the single list node
// itself.
void dlgTypeSet::loadNavigation()
{
    treeNavigate->removeAllNodes();
    treeNavigate->setImageList({});
    treeNavigate->setTreeTag(mstrTableGroup);
    QString idList;
    if (mlngRptMode == 1)
        idList = gSoftParmRptStrIndex;
    else if (mbShowNav)
        idList = gSoftParmStrIndex;
    else
        return;
    bool showCode = false;
    QString condition;
    mdlIndex::LoadIndex(treeNavigate, mDbAdo, nullptr, 0, showCode, idList, condition);
    if (mbShowNav)
        mdlIndex::ExpandNode(treeNavigate);
}

// A refused permission returns false, and ShowWindow then closes the window. Level 3 of the list's
// own permission decides whether grid cells can be edited; that is applied in loadEntries.
bool dlgTypeSet::Form_Load()
{
    if (mdlSystem::IsNotValidOperMsg(1182, 1))
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 1))
        return false;
    m_gridEditable = !(mlngMsgID > 0 && mdlSystem::IsNotValidOper(mlngMsgID, 3));
    m_loaded = true;
    mlngShowCode = mdlReg::GetRegSetting(typeSetFormName() + QStringLiteral("ShowCode"), 1).toInt();
    mdlReg::LoadFormPosEx(this, mstrObjID);
    // Records the placement as loaded, so Form_Unload writes it back only if it changed or was
    // never stored.
    m_placement = {mstrObjID, geometry(), windowState(), mdlReg::HasFormPos(this, mstrObjID)};
    mdlSystem::InitToolBarImage(tbrTop);
    LoadTreeMode(listId());
    loadNavigation();

    QTreeWidgetItem *chosen = nullptr;
    // Nodes are 1-based. The remembered list id is matched without regard to case.
    for (int i = 1; i <= treeNavigate->nodeCount() && !chosen; ++i) {
        QTreeWidgetItem *n = treeNavigate->nodeAt(i);
        if (lw::KeyedTree::key(n).compare(mstrObjID, Qt::CaseInsensitive) == 0)
            chosen = n;
    }
    // Without navigation the list is not in the tree. Its definition is read and a single node is
    // added for it; a list with no grid type gets the default one.
    if (!chosen && !mbShowNav && !mstrObjID.isEmpty()) {
        LoadTypeInfo(listId());
        chosen = treeNavigate->addNode(nullptr, mstrObjID, mstrTypeName);
        if (mlngGridType == 0)
            mlngGridType = dlgTypeSetRules::kDefaultGridType;
    }
    // Opened on every list (类别维护): show the first list's entries rather than an empty grid under a
    // highlighted but unloaded list.
    for (int i = 1; i <= treeNavigate->nodeCount() && !chosen && mbShowNav && !mbShowCheck && mstrObjID.isEmpty(); ++i) {
        QTreeWidgetItem *n = treeNavigate->nodeAt(i);
        if (n->childCount() == 0)
            chosen = n;
    }
    // Every node starts unchecked, then the nodes named by mstrNavIndex are checked.
    if (mbShowCheck) {
        for (int i = 1; i <= treeNavigate->nodeCount(); ++i)
            treeNavigate->nodeAt(i)->setCheckState(0, Qt::Unchecked);
        mdlIndex::SetSelectNodeIndex(treeNavigate, mstrNavIndex);
    }
    treeNavigate->setVisible(mbShowNav);
    // The splitter position is kept per list id.
    if (mbShowNav)
        mdlControl::RegLoadSaveElasticPos(typeSetFormName() + QStringLiteral("elcMain") + mstrObjID, elcMain, 5, 0);
    if (chosen) {
        treeNavigate->setCurrentItem(chosen);
        ChooseList(chosen);
    }
    applyButtons();
    return true;
}

// m_loaded makes this run once per load, whether it is reached through closeEvent or the
// destructor.
void dlgTypeSet::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    if (!m_placement.stored || m_placement.suffix != mstrObjID || m_placement.geometry != geometry()
        || m_placement.state != windowState())
        mdlReg::SaveFormPosEx(this, mstrObjID);
    // Remembered for the next Init that passes an empty key.
    mdlReg::SetRegSetting(QStringLiteral("ObjID"), mstrObjID);
    mdlReg::SetRegSetting(typeSetFormName() + QStringLiteral("ShowCode"), mlngShowCode);
    // With navigation the splitter position is saved. Without it, the column widths are saved
    // under the current grid type.
    if (mbShowNav)
        mdlControl::RegLoadSaveElasticPos(typeSetFormName() + QStringLiteral("elcMain") + mstrObjID, elcMain, 5, 0);
    else if (mlngGridType > 0)
        mdlGridEx::SaveGridColWidth(grdPage, mlngGridType);
    mdlSystem::InitYHType();
}

// AskEmptyNewRows returning false (a cancel) keeps the window open, and nothing is saved or
// forgotten.
void dlgTypeSet::closeEvent(QCloseEvent *event)
{
    if (m_loaded && !AskEmptyNewRows()) {
        event->ignore();
        return;
    }
    if (gTypeSetWindow == this)
        gTypeSetWindow = nullptr; // the next opening makes a new window
    Form_Unload();
    QWidget::closeEvent(event);
}

// Returns 1 when something was chosen (OK, 选择 or a picker double-click). Otherwise it returns the
// value ModalResult was set to, usually 2. When Form_Load refuses, the window is closed and the
// unchanged ModalResult is returned.
int dlgTypeSet::ShowWindow(bool modal)
{
    if (!Form_Load()) {
        close();
        return ModalResult;
    }
    if (!modal) {
        show();
        mdlPerm::BringForward(this);
        return ModalResult;
    }
    // The caller reads the choice after the window is hidden, then closes it. The loop ends whenever the
    // window is no longer shown, whatever hid it (a button, the close box, a caller's close), also when that
    // happened before the loop started, and when the window went with its owner (nothing chosen then).
    setWindowModality(Qt::ApplicationModal);
    // With delete-on-close off, a close only hides the window, so the object survives for the
    // caller to read.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const QPointer<dlgTypeSet> alive(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    // The check before each exec covers a hide that happened before the loop started; a quit()
    // issued before exec() has no effect. It also restarts the loop if exec returns while the
    // window is still shown.
    while (alive && isVisible())
        loop.exec();
    // The destructor ended the loop: no member may be touched, and 2 means nothing was chosen.
    if (!alive)
        return 2;
    m_modalLoop = nullptr;
    return ModalResult;
}

// Any hide ends a running modal loop, whatever caused it.
void dlgTypeSet::hideEvent(QHideEvent *event)
{
    if (m_modalLoop)
        m_modalLoop->quit();
    QWidget::hideEvent(event);
}

// Starts from the current name, table and grid type. A Pub_TypeList row from gDbAdo overrides
// them, then NormalizeListInfo settles the result. The grid is rebuilt for the resulting grid
// type.
void dlgTypeSet::LoadTypeInfo(int id)
{
    dlgTypeSetRules::ListInfo info{mstrTypeName, mstrTableName, mlngGridType};
    if (gDbAdo) {
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_TypeList Where ID=?"), {id});
        if (rs && !rs->IsEOF()) {
            info.typeName = rs->Fields(QStringLiteral("Name")).Text();
            info.table = rs->Fields(QStringLiteral("TblName")).Text();
            info.gridType = int(rs->Fields(QStringLiteral("GridType")).Value().toLongLong());
        }
    }
    info = dlgTypeSetRules::NormalizeListInfo(info);
    mstrTypeName = info.typeName;
    mstrTableName = info.table;
    mlngGridType = info.gridType;
    mdlGridEx::InitGrid(grdPage, mlngGridType, true, 0);
}

void dlgTypeSet::ChooseList(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        const QString key = lw::KeyedTree::key(node);
        if (key.contains(QLatin1Char('\r')))
            return; // a placeholder
        // Empty rows added to the list being left are asked about while its table is still the current one.
        // (取消 cannot take the other list back here: the rows stay, as with 否.)
        if (key != mstrObjID)
            AskEmptyNewRows();
        // New-row ids belong to the list being left. They are forgotten only after AskEmptyNewRows
        // has dealt with them.
        m_addedIds.clear();
        mstrObjID = key;
        const int id = listId();
        LoadTreeMode(id);
        // Type-driven lists keep their table and grid. The title pairs the type name with the
        // node, as in Name[node].
        if (isTypeDriven()) {
            setWindowTitle(mstrTypeName + QLatin1Char('[') + node->text(0) + QLatin1Char(']'));
        } else {
            // With the navigation tree (every list) the window keeps its own name; the tree shows the list
            // chosen. Opened on one list, it is named after that list.
            setWindowTitle(mbShowNav ? QStringLiteral("类别维护") : node->text(0));
            // Clearing the rows and saving the widths must happen before LoadTypeInfo, while
            // mlngGridType is still the old list's type. Otherwise the widths would be stored
            // under the new type.
            grdPage->setRows(grdPage->fixedRows());
            if (mbColWidthChanged && mlngGridType > 0) {
                mdlGridEx::SaveGridColWidth(grdPage, mlngGridType);
                mbColWidthChanged = false;
            }
            LoadTypeInfo(id);
        }
        loadEntries(id);
        applyButtons();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("treeNavigate_NodeClick"), QStringLiteral("ndParent"),
                              QString::fromUtf8(e.what()));
    }
}

void dlgTypeSet::loadEntries(int id)
{
    // The table name is spliced into SQL, so anything that is not a plain identifier is logged and
    // nothing is loaded.
    if (!dlgTypeSetRules::IsPlainIdentifier(mstrTableName)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("treeNavigate_NodeClick"), QStringLiteral("ndParent"),
                              QStringLiteral("entries table [%1] is not a table name").arg(mstrTableName));
        return;
    }
    // Tree form: type-detail tables are narrowed to this list's entries by objid. Other tables
    // load whole.
    if (mlngGridShowTree != 0) {
        treeRight->removeAllNodes();
        treeRight->setTreeTag(mstrTableName);
        bool showCode = false;
        QString condition = dlgTypeSetRules::IsTypeDetailTable(mstrTableName)
                                ? QStringLiteral("objid=%1").arg(id) // a number of ours, not user text
                                : QString();
        mdlIndex::LoadIndex(treeRight, mDbAdo, nullptr, 0, showCode, QString(), condition);
    } else {
        // Grid form: the query text comes from EntryQuery with its values bound.
        const dlgTypeSetRules::Statement q = dlgTypeSetRules::EntryQuery(mstrTableName, id, isTypeDriven());
        const auto rs = mDbAdo ? mDbAdo->OpenRsParams(q.sql, q.params) : nullptr;
        // On failure the grid keeps only its fixed rows, as ChooseList left it, and the database's
        // last error is logged.
        if (rs)
            mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, true);
        else if (mDbAdo)
            mdlFile::SaveErrorLog(this, QStringLiteral("treeNavigate_NodeClick"), q.sql, mDbAdo->GetLastError());
        setListColumns();
        // Editable only when level 3 of the list's permission allowed it and the window is not
        // read-only.
        grdPage->setEditable(m_gridEditable && mlngReadMode != 1 ? 1 : 0);
    }
}

// Each fixed combo list is set only when its column exists in the current grid. The combos of the
// grid type and the colour cells follow.
void dlgTypeSet::setListColumns()
{
    int c = grdPage->colIndex(u"ChangeType");
    if (c >= 0)
        grdPage->setColComboList(c, QStringLiteral("|#0;借入借出|#1;还入还出"));
    c = grdPage->colIndex(u"InOutType");
    if (c >= 0)
        grdPage->setColComboList(c, QStringLiteral("|#1;入库类|#-1;出库类"));
    c = grdPage->colIndex(u"FileName");
    if (c >= 0)
        grdPage->setColComboList(c, QStringLiteral("..."));
    mdlGridEx::InitGridComboList(grdPage, mlngGridType, false);
    paintColourCells();
}

// The same key does different work by form. In tree form commands go through WinCmdMsg's tree ids;
// in grid form they go to ProcType (2 add, 3 edit, 4 delete) or ProcGridMove (Top 4, Up 2, Down 3,
// Bottom 5).
void dlgTypeSet::tbrTop_ButtonClick(const QString &key)
{
    const bool tree = mlngGridShowTree != 0;
    if (key == QLatin1String("Add")) {
        if (tree)
            WinCmdMsg(9);
        else
            ProcType(2);
    } else if (key == QLatin1String("Edit")) {
        if (tree)
            WinCmdMsg(13);
        else
            ProcType(3);
    } else if (key == QLatin1String("Delete")) {
        if (tree)
            WinCmdMsg(14);
        else
            ProcType(4);
    } else if (key == QLatin1String("Import")) {
        if (tree)
            mdlIO::ProcImportPropTree(this, treeRight, mlngGridType, mstrTableName, listId());
        else
            mdlIO::ProcImportProp(this, listId(), mlngGridType, mstrTableGroup, mstrTableName, grdPage,
                                  QStringLiteral("导入"));
    } else if (key == QLatin1String("Export")) {
        if (tree)
            return;
        // Export is also refused when level 7 of the list's permission is denied.
        if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 7))
            return;
        mdlIO::ProcExport(this, grdPage, windowTitle());
    } else if (key == QLatin1String("Top") || key == QLatin1String("Up")) {
        if (tree)
            WinCmdMsg(11);
        else
            ProcGridMove(key == QLatin1String("Top") ? 4 : 2);
    } else if (key == QLatin1String("Down") || key == QLatin1String("Bottom")) {
        if (tree)
            WinCmdMsg(12);
        else
            ProcGridMove(key == QLatin1String("Bottom") ? 5 : 3);
    } else if (key == QLatin1String("Left")) {
        mdlIndex::IndexMoveLevel(treeRight, gDbAdo, 1);
    } else if (key == QLatin1String("Right")) {
        mdlIndex::IndexMoveLevel(treeRight, gDbAdo, -1);
    } else if (key == QLatin1String("OK")) {
        // Outside tree form the checked navigation nodes are read back into mstrNavIndex before
        // hiding, so a chooser caller can read them.
        if (!tree)
            mstrNavIndex = mdlIndex::GetSelectNodeIndex(treeNavigate);
        ModalResult = 1;
        hide();
    } else if (key == QLatin1String("Select")) {
        ModalResult = 1;
        hide();
    } else if (key == QLatin1String("Exit")) {
        if (!tree)
            mdlSystem::InitSysParms();
        close();
    }
}

// The command ids are shared with the pop-up menus. For example, grid menu 删除 is id 3, which
// becomes ProcType(4), the same call as the Delete button in grid form.
void dlgTypeSet::WinCmdMsg(int iMsgID)
{
    switch (iMsgID) {
    case 1:
    case 2:
    case 3:
        ProcType(iMsgID + 1);
        break;
    case 4: {
        dlgGridSet d(this);
        d.Init(grdPage, mlngGridType, 0, nullptr);
        d.exec();
        break;
    }
    case 5:
        // Admin only, and confirmed first, because the copy replaces every list type of the
        // account set.
        if (!typeSetIsAdmin()) {
            lw::MsgBox(typeSetAdminWarning(), lw::vbExclamation);
            break;
        }
        // The copy replaces every list type of the account set, user-added ones and tree flags included.
        if (lw::MsgBox(QStringLiteral("将用系统配置中的类别替换本帐套的全部类别（包括自行增加的类别和树形设置），是否继续？"),
                       lw::vbYesNo | lw::vbQuestion) != lw::vbYes)
            break;
        if (gDbSys && mdlSystem::DBUpdateTableSysToAdo(*gDbSys, QStringLiteral("Pub_TypeList")))
            lw::MsgBox(QStringLiteral("更新成功,请先关闭该窗体然后重新打开查看更新效果！"), lw::vbInformation);
        break;
    case 6:
        mdlIndex::IndexReName(treeNavigate, gDbAdo, QString());
        break;
    case 7:
        ModalResult = 1;
        hide();
        break;
    case 8:
        // Only flips the setting. It affects nodes expanded afterwards and is saved on unload.
        mlngShowCode = mlngShowCode == 1 ? 0 : 1;
        break;
    case 9:
    case 10:
        // 9 adds on the same level (0), 10 adds a child (1).
        IndexAddDlg(treeRight, gDbAdo, iMsgID - 9);
        break;
    case 11:
    case 12:
        // 11 moves up (direction 0), 12 moves down (direction 1).
        mdlIndex::IndexMove(treeRight, gDbAdo, iMsgID - 11);
        break;
    case 13:
        IndexEdit(treeRight, gDbAdo, QString());
        break;
    case 14:
        ProcTypeTree(4, 0);
        break;
    case 15:
    case 16:
        // The chosen list is shown in its new form at once (its form is read again when it is chosen).
        if (ProcSetTree(iMsgID == 15 ? 1 : 0))
            ChooseList(treeNavigate->currentItem());
        break;
    case 1034:
        if (!typeSetIsAdmin()) {
            lw::MsgBox(typeSetAdminWarning(), lw::vbExclamation);
            break;
        }
        dlgPerm::instance().SetGroupSet(mstrTableName);
        dlgPerm::Open(this, true);
        break;
    case 1041:
    case 1042:
        // The same move as 11 and 12, applied to the navigation tree: 1041 up, 1042 down.
        mdlIndex::IndexMove(treeNavigate, gDbAdo, iMsgID - 1041);
        break;
    default:
        break;
    }
}

// Each item stores its command id and runs WinCmdMsg with it. The menu contents depend on kind and
// on picker, chooser and table.
QMenu *dlgTypeSet::BuildPopupMenu(int kind)
{
    auto *menu = new QMenu(this);
    const auto item = [this, menu](const QString &caption, int id) {
        QAction *a = menu->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { WinCmdMsg(id); });
        return a;
    };
    if (kind == 0) {
        if (mlngIsPicker == 1)
            item(QStringLiteral("选择"), 7);
        item(QStringLiteral("增加"), 1);
        item(QStringLiteral("删除"), 3);
        menu->addSeparator();
        item(QStringLiteral("显示隐藏列"), 4);
        if (mstrTableName == QLatin1String("JXC_CK"))
            item(QStringLiteral("用户仓库权限设置"), 1034);
    } else if (kind == 2) {
        QAction *code = item(QStringLiteral("显示编码"), 8);
        code->setCheckable(true);
        code->setChecked(mlngShowCode != 0);
        menu->addSeparator();
        item(QStringLiteral("重命名"), 6);
        menu->addSeparator();
        item(QStringLiteral("上移"), 1041);
        item(QStringLiteral("下移"), 1042);
        // The form of the chosen list, grid or tree: a property of the list kept in the account set.
        if (!mbShowCheck && !mstrObjID.isEmpty()) {
            menu->addSeparator();
            // The id is picked from the current form, so the checked item switches it: tree form
            // gives 16, which turns the tree off.
            QAction *tree = item(QStringLiteral("树形显示"), mlngGridShowTree != 0 ? 16 : 15);
            tree->setCheckable(true);
            tree->setChecked(mlngGridShowTree != 0);
        }
    } else if (kind == 3) {
        item(QStringLiteral("增加同级"), 9);
        item(QStringLiteral("增加下级"), 10);
        item(QStringLiteral("删除"), 14);
        item(QStringLiteral("修改"), 13);
        menu->addSeparator();
        item(QStringLiteral("上移"), 11);
        menu->addSeparator();
        item(QStringLiteral("下移"), 12);
    }
    return menu;
}

// exec blocks until the menu closes, and the chosen item's handler runs inside it. deleteLater
// frees each new menu afterwards, since the window keeps them as children otherwise.
void dlgTypeSet::showPopup(int kind)
{
    QMenu *menu = BuildPopupMenu(kind);
    menu->exec(QCursor::pos());
    menu->deleteLater();
}

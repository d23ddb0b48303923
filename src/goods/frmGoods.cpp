// frmGoods: the window, the group tree, the goods list, the search bar and the picker hand-over.
#include "goods/frmGoods.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlToolBarImage.h"
#include "core/mdlSoftIdentity.h"
#include "goods/GoodsSql.h"
#include "goods/GoodsStore.h"
#include "goods/clsMtl.h"
#include "goods/mdlDrawPictures.h"
#include "goods/mdlMtl.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridOrderBy.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeDrag.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/PickTargets.h"
#include "records/dialog/mdlDocPickers.h"
#include "users/mdlSystemPerm.h"
#include "fields/dialogs/dlgAdvSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using lw::ui::FlexGrid;

namespace {

// The one window handed out by Shared. QPointer becomes null when that window is deleted, so the
// next call builds a new window instead of returning a dangling pointer.
QPointer<frmGoods> gShared;

} // namespace

frmGoods::frmGoods(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QString::fromLatin1(kFormName));
    setWindowTitle(QStringLiteral("商品管理"));
    // Only widgets and connections are built here. Nothing is read from the database until Init
    // and Form_Load run.
    buildControls();
    resize(1000, 680);
}

frmGoods::~frmGoods() = default;

// owner is used only when the window is created. Delete-on-close is turned off, so closing only
// hides the shared window and later calls get the same window back.
frmGoods *frmGoods::Shared(QWidget *owner)
{
    if (!gShared) {
        gShared = new frmGoods(owner);
        gShared->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return gShared;
}

// Stores the caller's context and resets the load flags; nothing is loaded yet. Init must come
// before Form_Load, which reads mlngType, mfrmParent and mcMtl. With lngType 1 the window is a
// picker: list cells cannot be edited, rows cannot be dragged to groups, and double-click hands
// the row to mfrmParent.
void frmGoods::Init(int lngType, QWidget *frmParent, const std::shared_ptr<clsMtl> &cMtl)
{
    mlngType = lngType;
    mfrmParent = frmParent;
    mcMtl = cMtl;
    mstrTableName = QStringLiteral("Pub_CJB");
    mstrTableGroup = QStringLiteral("Pub_CJGroup");
    mstrViewName = QStringLiteral("v_Pub_CJB");
    mDbAdo = gDbAdo;
    // Clearing both flags lets a reused window load and unload again.
    mbEditTextBox = 0;
    m_loaded = false;
    m_unloaded = false;
}

// Prefixes the form name so each setting of this window has its own key: ShowCode, for example, is
// stored as kFormName followed by ShowCode.
QString frmGoods::settingKey(const QString &word) const
{
    return QString::fromLatin1(kFormName) + word;
}

// Writes to the window's own label when it exists, and to the application's status text in every
// case.
void frmGoods::status(const QString &text)
{
    if (lblStatus)
        lblStatus->setText(text);
    mdlSystem::ShowStatusText(text);
}

void frmGoods::buildControls()
{
    // Layout: a top toolbar above a horizontal splitter. The left pane holds the group toolbar,
    // the tree and the warehouse check box. The right pane is a vertical splitter: the search bar
    // and goods list on top, and below them a horizontal splitter of property tabs and pictures.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(2);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    root->addWidget(tbrTop);

    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    root->addWidget(elcMain, 1);

    auto *left = new QWidget(elcMain);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    tbrGroup = new QToolBar(left);
    tbrGroup->setObjectName(QStringLiteral("tbrGroup"));
    tbrGroup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    leftBox->addWidget(tbrGroup);
    treeGroup = new lw::KeyedTree(left);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->setHeaderHidden(true);
    treeGroup->setAcceptDrops(true);
    treeGroup->viewport()->setAcceptDrops(true);
    // Drag and drop events reach the tree's viewport, not the tree itself. So the filter goes on
    // the viewport, and eventFilter compares against viewport().
    treeGroup->viewport()->installEventFilter(this);
    treeGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    leftBox->addWidget(treeGroup, 1);
    chkShowCK = new QCheckBox(QStringLiteral("仅显示仓库商品"), left);
    chkShowCK->setObjectName(QStringLiteral("chkShowCK"));
    leftBox->addWidget(chkShowCK);

    elcRight = new QSplitter(Qt::Vertical, elcMain);
    elcRight->setObjectName(QStringLiteral("elcRight(0)"));
    auto *top = new QWidget(elcRight);
    auto *topBox = new QVBoxLayout(top);
    topBox->setContentsMargins(0, 0, 0, 0);
    topBox->setSpacing(1);
    // The search bar: field, value (text or list) or date range, 查询 / 高级查询.
    auto *bar = new QWidget(top);
    auto *barBox = new QHBoxLayout(bar);
    barBox->setContentsMargins(0, 0, 0, 0);
    auto *lblField = new QLabel(QStringLiteral("查询字段："), bar);
    lblField->setObjectName(QStringLiteral("lblField"));
    barBox->addWidget(lblField);
    cmbField = new QComboBox(bar);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setMinimumWidth(110);
    barBox->addWidget(cmbField);
    frameValue = new QWidget(bar);
    auto *valueBox = new QHBoxLayout(frameValue);
    valueBox->setContentsMargins(0, 0, 0, 0);
    txtValue = new QLineEdit(frameValue);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    cmbValue = new QComboBox(frameValue);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(140);
    valueBox->addWidget(txtValue);
    valueBox->addWidget(cmbValue);
    barBox->addWidget(frameValue);
    frameDate = new QWidget(bar);
    auto *dateBox = new QHBoxLayout(frameDate);
    dateBox->setContentsMargins(0, 0, 0, 0);
    auto *lblStart = new QLabel(QStringLiteral("起始日期："), frameDate);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    dateBox->addWidget(lblStart);
    dtpStart = new QDateEdit(frameDate);
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateBox->addWidget(dtpStart);
    auto *lblEnd = new QLabel(QStringLiteral("终止日期："), frameDate);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    dateBox->addWidget(lblEnd);
    dtpEnd = new QDateEdit(frameDate);
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateBox->addWidget(dtpEnd);
    barBox->addWidget(frameDate);
    // Only one of frameDate and frameValue is shown at a time. cmbField_Click switches between
    // them by the chosen field's data type.
    frameDate->hide();
    tbrFind = new QToolBar(bar);
    tbrFind->setObjectName(QStringLiteral("tbrTop(2)"));
    tbrFind->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barBox->addWidget(tbrFind);
    barBox->addStretch(1);
    topBox->addWidget(bar);
    grdPage = new FlexGrid(top);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->setSelectionMode(1);
    grdPage->setOleDragMode(1);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    topBox->addWidget(grdPage, 1);

    // The property tabs, and beside them the pictures of the current goods.
    elcProp = new QSplitter(Qt::Horizontal, elcRight);
    elcProp->setObjectName(QStringLiteral("elcProp"));
    auto *bottom = new QWidget(elcProp);
    auto *bottomBox = new QVBoxLayout(bottom);
    bottomBox->setContentsMargins(0, 0, 0, 0);
    bottomBox->setSpacing(1);
    auto *tabLine = new QHBoxLayout();
    TabProp = new QTabBar(bottom);
    TabProp->setObjectName(QStringLiteral("TabProp"));
    // Four tabs but three grid pages. Tab 3 maps to the fourth stacked page, the empty label added
    // after the loop, because Form_Load uses the tab index as the page index.
    for (const char *c : {"库存信息", "价格信息", "物料结构(BOM)", "进出信息"})
        TabProp->addTab(QString::fromUtf8(c));
    tabLine->addWidget(TabProp);
    chkShowPiHao = new QCheckBox(QStringLiteral("按照批号显示库存"), bottom);
    chkShowPiHao->setObjectName(QStringLiteral("chkShowPiHao"));
    tabLine->addWidget(chkShowPiHao);
    tabLine->addStretch(1);
    bottomBox->addLayout(tabLine);
    tbrProp = new QToolBar(bottom);
    tbrProp->setObjectName(QStringLiteral("tbrProp"));
    tbrProp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bottomBox->addWidget(tbrProp);
    propPages = new QStackedWidget(bottom);
    // Page i holds grdProp[i]. Page 2 also gets the BOM status row above its grid.
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget(propPages);
        auto *pageBox = new QVBoxLayout(page);
        pageBox->setContentsMargins(0, 0, 0, 0);
        if (i == 2) {
            // The BOM status frame.
            auto *state = new QHBoxLayout();
            lblFlag = new QLabel(QStringLiteral("未审核"), page);
            lblFlag->setObjectName(QStringLiteral("lblFlag"));
            lblFlag->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
            state->addWidget(lblFlag);
            // edit is a reference to a pointer, so each call stores the new box into the member
            // named in the call.
            const auto box = [&](const char *caption, const char *name, QLineEdit *&edit) {
                auto *label = new QLabel(QString::fromUtf8(caption), page);
                label->setObjectName(QString::fromLatin1(name));
                state->addWidget(label);
                edit = new QLineEdit(page);
                edit->setReadOnly(true);
                edit->setMaximumWidth(140);
                state->addWidget(edit);
            };
            box("操作员", "lblBillMan", txtBillMan);
            box("制单日期", "lblBillDate", txtBillDate);
            box("审核人", "lblAuthMan", txtAuthMan);
            box("审核日期", "lblAuthDate", txtAuthDate);
            state->addStretch(1);
            pageBox->addLayout(state);
        }
        grdProp[i] = new FlexGrid(page);
        grdProp[i]->setObjectName(QStringLiteral("grdProp(%1)").arg(i));
        grdProp[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        pageBox->addWidget(grdProp[i], 1);
        propPages->addWidget(page);
    }
    auto *empty = new QLabel(QStringLiteral("（无内容）"), propPages);
    empty->setObjectName(QStringLiteral("lblEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    propPages->addWidget(empty);
    bottomBox->addWidget(propPages, 1);
    lblStatus = new QLabel(bottom);
    bottomBox->addWidget(lblStatus);
    auto *framePic = new QWidget(elcProp);
    framePic->setObjectName(QStringLiteral("framePic"));
    auto *picBox = new QVBoxLayout(framePic);
    picBox->setContentsMargins(0, 0, 0, 0);
    picBox->setSpacing(1);
    auto *lblPic = new QLabel(QStringLiteral("图片信息"), framePic);
    lblPic->setObjectName(QStringLiteral("lblPic"));
    picBox->addWidget(lblPic);
    lstProp = new QListWidget(framePic);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    lstProp->setViewMode(QListView::IconMode);
    lstProp->setIconSize(QSize(mdlDraw::kThumbEdge, mdlDraw::kThumbEdge));
    lstProp->setResizeMode(QListView::Adjust);
    lstProp->setMovement(QListView::Static);
    lstProp->setSpacing(4);
    // The Tag property carries the picture table's name along with the list.
    lstProp->setProperty("Tag", QStringLiteral("Pub_CJImg"));
    picBox->addWidget(lstProp, 1);
    tbrPropEx = new QToolBar(framePic);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextOnly);
    picBox->addWidget(tbrPropEx);
    elcProp->setStretchFactor(0, 1);
    elcProp->setStretchFactor(1, 0);
    // Starting sizes only. restoreSplitters replaces them with saved sizes once the window has
    // shown.
    elcProp->setSizes({560, 300});
    elcMain->setStretchFactor(0, 0);
    elcMain->setStretchFactor(1, 1);
    elcMain->setSizes({220, 780});
    elcRight->setSizes({420, 240});

    buildToolBars();

    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n) { treeGroup_NodeClick(n); });
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, &frmGoods::treeGroup_Expand);
    connect(treeGroup, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(1); });
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(mlngType == 1 ? 2 : 0); });
    connect(grdPage, &FlexGrid::afterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { grdPage_AfterRowColChange(oldRow, newRow); });
    connect(grdPage, &FlexGrid::dblClick, this, &frmGoods::grdPage_DblClick);
    // In picker mode every edit of a list cell is cancelled before it starts.
    connect(grdPage, &FlexGrid::beforeEdit, this, [this](int, int, bool *cancel) {
        if (mlngType == 1)
            *cancel = true;
    });
    // The typed text is checked before the grid commits it. A false result cancels the edit and
    // the cell keeps its old value.
    connect(grdPage, &FlexGrid::validateEdit, this, [this](int r, int c, bool *cancel) {
        if (!grdPage_ValidateEdit(r, c, grdPage->editText()))
            *cancel = true;
    });
    // Records the list as the drag source for the tree's drag helpers. Picker mode allows no drop
    // action, so its rows cannot be moved between groups.
    connect(grdPage, &FlexGrid::startDrag, this, [this](const QList<int> &, Qt::DropActions *allowed) {
        mdlIndex::gDragSource = grdPage;
        *allowed = mlngType == 1 ? Qt::IgnoreAction : Qt::MoveAction;
    });
    connect(grdPage, &FlexGrid::beforeSort, this, [this](int c, int, bool *cancel) {
        *cancel = true; // the list is read again in that order
        SortByHeading(c);
    });
    // Key 13 is Enter: it acts like a double-click on the current row.
    connect(grdPage, &FlexGrid::keyDown, this, [this](int *key, int) {
        if (*key == 13)
            grdPage_DblClick();
    });
    connect(cmbField, &QComboBox::activated, this, [this] { cmbField_Click(); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { SearchByBar(); });
    // Only the flag changes here. The list is not read again until the next load.
    connect(chkShowCK, &QCheckBox::toggled, this, [this](bool on) { mbShowCK = on ? 1 : 0; });
    // The stock tab depends on the batch flag, so it is reloaded at once when it is the tab
    // showing and a goods line is current.
    connect(chkShowPiHao, &QCheckBox::toggled, this, [this](bool on) {
        mbShowPiHao = on ? 1 : 0;
        if (mlngCurTab == 0 && mcMtl)
            LoadProp(0, mcMtl);
    });
    connect(TabProp, &QTabBar::currentChanged, this, [this](int t) { TabProp_Switch(t); });
    // Column keys are compared without case, so the button of the Code column picks a component
    // whatever case the grid layout uses.
    connect(grdProp[2], &FlexGrid::cellButtonClick, this, [this](int r, int c) {
        if (grdProp[2]->colKey(c).compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0)
            BomPickComponent(r);
    });
    for (int i = 0; i < 3; ++i) {
        FlexGrid *g = grdProp[i];
        connect(g, &QWidget::customContextMenuRequested, this, [this, i] { ShowPopupMenu(i == 0 ? 5 : (i == 1 ? 3 : 4)); });
        // Only grid 0 limits edits, to the stock limits and the three date columns. The key is
        // lower-cased, so these names match whatever case the layout uses. Grids 1 and 2 allow any
        // column the grid itself allows.
        connect(g, &FlexGrid::beforeEdit, this, [this, i, g](int, int c, bool *cancel) {
            if (i != 0)
                return;
            const QString k = g->colKey(c).toLower();
            static const QStringList editable{QStringLiteral("upamount"), QStringLiteral("downamount"), QStringLiteral("begindate"),
                                              QStringLiteral("builddate"), QStringLiteral("enddate")};
            if (!editable.contains(k))
                *cancel = true;
        });
        connect(g, &FlexGrid::validateEdit, this, [this, i, g](int r, int c, bool *cancel) {
            if (!grdProp_ValidateEdit(i, r, c, g->editText()))
                *cancel = true;
        });
    }
    grdPage->installEventFilter(this);
}

void frmGoods::buildToolBars()
{
    struct Btn {
        const char *key;
        const char *caption;
    };
    // An entry with an empty key stands for a separator.
    for (const Btn &b : {Btn{"Add", "增加"}, Btn{"AddSame", "类似"}, Btn{"Delete", "删除"}, Btn{"", ""}, Btn{"Import", "导入"},
                         Btn{"Export", "导出"}, Btn{"", ""}, Btn{"Top", "顶部"}, Btn{"Up", "向上"}, Btn{"Down", "向下"},
                         Btn{"Bottom", "底部"}, Btn{"", ""}, Btn{"Set", "设置"}, Btn{"ReCode", "重编"}, Btn{"", ""}, Btn{"Exit", "退出"}}) {
        if (!*b.key) {
            tbrTop->addSeparator();
            continue;
        }
        QAction *a = mdlSystem::AddToolBarButton(tbrTop, b.key, b.caption);
        if (QByteArray(b.key) == "AddSame")
            a->setToolTip(QStringLiteral("增加类似记录"));
        else if (QByteArray(b.key) == "Export")
            a->setToolTip(QStringLiteral("导出到Excel"));
    }
    // Each button's Key property picks the branch in tbrTop_ButtonClick. The find buttons below
    // are sent to the same handler.
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->property("Key").toString()); });
    mdlSystem::AddToolBarButton(tbrFind, "Find", "查询");
    mdlSystem::AddToolBarButton(tbrFind, "AdvSql", "高级查询");
    connect(tbrFind, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->property("Key").toString()); });
    QAction *add = mdlSystem::AddToolBarButton(tbrGroup, "GroupAdd", "同级");
    add->setToolTip(QStringLiteral("增加"));
    mdlSystem::AddToolBarButton(tbrGroup, "GroupAddChild", "下级");
    mdlSystem::AddToolBarButton(tbrGroup, "GroupEdit", "修改");
    mdlSystem::AddToolBarButton(tbrGroup, "GroupDel", "删除");
    {
        QAction *open = mdlSystem::AddToolBarButton(tbrGroup, "open", "打开");
        open->setToolTip(QStringLiteral("打开商品交换文件"));
        auto *menu = new QMenu(this);
        menu->addAction(QStringLiteral("另存为商品库"))->setProperty("Key", QStringLiteral("save"));
        menu->addAction(QStringLiteral("导入商品库"))->setProperty("Key", QStringLiteral("impmtl"));
        open->setMenu(menu);
        // Menu entries carry their own Key and reach tbrGroup_ButtonClick through the menu's
        // signal.
        connect(menu, &QMenu::triggered, this, [this](QAction *m) { tbrGroup_ButtonClick(m->property("Key").toString()); });
        if (auto *b = qobject_cast<QToolButton *>(tbrGroup->widgetForAction(open)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Routes only actions placed on the bar itself. Menu entries are handled by the menu
    // connection above.
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (tbrGroup->actions().contains(a))
            tbrGroup_ButtonClick(a->property("Key").toString());
    });
    for (const Btn &b : {Btn{"Add", "增加"}, Btn{"Delete", "删除"}, Btn{"Top", "顶部"}, Btn{"Up", "向上"}, Btn{"Down", "向下"},
                         Btn{"Bottom", "底部"}, Btn{"Export", "导出"}, Btn{"Import", "导入"}, Btn{"Audit", "审核"}, Btn{"Save", "保存"},
                         Btn{"PrintPreview", "打印"}})
        mdlSystem::AddToolBarButton(tbrProp, b.key, b.caption);
    for (QAction *a : tbrProp->actions()) {
        if (a->property("Key").toString() == QLatin1String("PrintPreview")) {
            auto *menu = new QMenu(this);
            menu->addAction(QStringLiteral("报表设置"))->setProperty("Key", QStringLiteral("printset"));
            menu->addAction(QStringLiteral("设置缺省报表"))->setProperty("Key", QStringLiteral("dftrpt"));
            a->setMenu(menu);
            // printset leads to ProcPrintPreview(1, 0). Other keys from this menu are not acted on
            // in this handler.
            connect(menu, &QMenu::triggered, this, [this](QAction *m) {
                const QString k = m->property("Key").toString();
                if (k == QLatin1String("printset") || k == QLatin1String("rptdesign"))
                    ProcPrintPreview(1, 0);
            });
            if (auto *b = qobject_cast<QToolButton *>(tbrProp->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // Takes actions owned by the bar or placed on it; menu entries belong to the menus.
    connect(tbrProp, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (a->parent() == tbrProp || tbrProp->actions().contains(a))
            tbrProp_ButtonClick(a->property("Key").toString());
    });
    for (const Btn &b : {Btn{"add", "增加"}, Btn{"rename", "更名"}, Btn{"delete", "删除"}, Btn{"find", "查看"}}) {
        QAction *a = tbrPropEx->addAction(QString::fromUtf8(b.caption));
        // Form_Load checks this Key to leave only the find action enabled when the user may not
        // change goods.
        a->setProperty("Key", QString::fromLatin1(b.key));
        a->setObjectName(QStringLiteral("tbrPropEx_") + QString::fromLatin1(b.key));
    }
    connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrPropEx_ButtonClick(a->property("Key").toString()); });
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
}

void frmGoods::Form_Load()
{
    // Runs once per Init. m_loaded blocks a second call until Form_Unload clears it.
    if (m_loaded)
        return;
    m_loaded = true;
    m_unloaded = false;
    if (!mDbAdo)
        mDbAdo = gDbAdo;
    mdlSystem::InitToolBarImage(tbrTop);
    mdlSystem::InitToolBarImage(tbrGroup);
    mdlSystem::InitToolBarImage(tbrProp);
    // Stored settings go through leadingNumber. When nothing is stored, code display defaults to
    // 1, and expand-all and the warehouse filter default to 0.
    mbShowCode = int(lwconv::leadingNumber(mdlReg::GetRegSetting(settingKey(QStringLiteral("ShowCode")), 1).toString()));
    mbExpandAll = int(lwconv::leadingNumber(mdlReg::GetRegSetting(settingKey(QStringLiteral("ExpandAll")), 0).toString()));
    mbShowCK = int(lwconv::leadingNumber(mdlReg::GetRegSetting(settingKey(QStringLiteral("ShowCK")), 0).toString()));
    {
        // Blocked so restoring the saved state does not fire toggled. That handler would only
        // write the same flag back.
        const QSignalBlocker block(chkShowCK);
        chkShowCK->setChecked(mbShowCK != 0);
    }
    // The batch view is chosen per opening: the remembered value is read and set back to 0.
    mbShowPiHao = 0;
    {
        // Blocked so unchecking does not run the toggled handler, which could reload the stock tab
        // before any goods line is loaded.
        const QSignalBlocker block(chkShowPiHao);
        chkShowPiHao->setChecked(false);
    }
    if (mfrmParent)
        mdlReg::LoadFormPosEx(this, mfrmParent->objectName());
    else
        mdlReg::LoadFormPos(this);
    // Sizes given to a splitter before it has its own width are scaled on the first layout: they are set once
    // the window shows.
    if (isVisible())
        restoreSplitters();
    else
        m_splittersPending = true;
    // The same grid type selects the list's layout here, its searchable fields in the GridDisp
    // query below, and the column widths saved on unload.
    mlngGridType = 4;
    chkShowPiHao->setVisible(true);
    // The bill of materials is not offered in this product; its procedures stand ready.
    if (mbSCBOM == 1) {
        TabProp->setTabVisible(0, false);
        TabProp->setTabVisible(1, false);
    }
    if (gHideBOM == 1)
        TabProp->setTabVisible(2, false);
    mdlGridEx::InitGrid(grdPage, mlngGridType, true, 0);
    grdPage->setEditable(0);
    grdPage->setExplorerBar(1);
    grdPage->setOleDragMode(mlngType == 1 ? 0 : 1);
    if (const int c = grdPage->colIndex(u"MtlType"); c >= 0)
        grdPage->setColComboList(c, QStringLiteral("|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类"));
    // Without the cost right both cost columns are hidden. showStockCost then returns early
    // because SumCost is hidden.
    if (!mdlGridEx::MaySeeCostPrices()) {
        for (const char *k : {"CostPrice", "SumCost"})
            if (const int c = grdPage->colIndex(QString::fromLatin1(k)); c >= 0)
                grdPage->setColHidden(c, true);
    }
    mdlGridEx::InitGrid(grdProp[0], 21, true, 0);
    mdlGridEx::InitGrid(grdProp[1], 22, true, 0);
    mdlGridEx::InitGrid(grdProp[2], 154, true, 0);
    for (FlexGrid *g : grdProp)
        g->setEditable(1);
    grdProp[2]->setExplorerBar(1);
    // The code cell of a BOM line picks its component.
    if (const int c = grdProp[2]->colIndex(u"Code"); c >= 0)
        grdProp[2]->setColComboList(c, QStringLiteral("..."));

    // The group tree, levels loaded as they open; a small tree is opened in full.
    treeGroup->removeAllNodes();
    treeGroup->setTreeTag(mstrTableGroup);
    // A permission list of all means no restriction and is kept as an empty list.
    mstrGroupIDs = mdlSystem::GetGroupPermIDList(mdlSystem::GetGroupPermBaseID(mstrTableGroup), 0);
    if (mstrGroupIDs == QLatin1String("all"))
        mstrGroupIDs.clear();
    bool showCode = mbShowCode != 0;
    QString extra;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, mstrGroupIDs, extra);
    // The root has no code of its own: it shows its name alone.
    for (int i = 0; i < treeGroup->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *top = treeGroup->topLevelItem(i); top->text(0).startsWith(QLatin1Char('|')))
            top->setText(0, top->text(0).mid(1));
    mlngCurTab = TabProp->currentIndex();
    // A tree of 24 nodes or fewer, or the expand-all setting, opens every level at once; larger
    // trees open level by level.
    if (treeGroup->nodeCount() <= 24 || mbExpandAll != 0)
        mdlIndex::ExpandNode(treeGroup);

    // The searchable fields of the goods grid.
    cmbField->clear();
    lwlists::LoadComboListBySql(cmbField, gDbSys,
                                  QStringLiteral("Select * From GridDisp Where GridType=4 And SQLFlag = 1 And IsHidden = 0 Order By OrderNo"),
                                  QStringLiteral("Caption"), QString(), true);
    // Run once, so the value controls match the first field before any search.
    cmbField_Click();
    // The date range starts 365 days before today and ends today.
    dtpStart->setDate(QDate::currentDate().addDays(-365));
    dtpEnd->setDate(QDate::currentDate());

    // In picker mode the window opens on the caller's goods, located by code.
    if (mlngType == 1 && mcMtl)
        FindPos(*mcMtl, QStringLiteral("Code"), false);
    const int tab = int(lwconv::leadingNumber(mdlReg::GetRegSetting(settingKey(QStringLiteral("TabPropCurTab")), 0).toString()));
    // A saved tab outside 0..3, or one hidden by the BOM settings, falls back to tab 0.
    TabProp->setCurrentIndex(tab >= 0 && tab < 4 && TabProp->isTabVisible(tab) ? tab : 0);
    mlngCurTab = TabProp->currentIndex();
    propPages->setCurrentIndex(mlngCurTab);
    if (mlngMsgID != 0) {
        // With a message ID the operation rights are checked. Without right 6 the BOM tab is
        // hidden and the current tab moves off it. Without right 3 the property bars and grids are
        // disabled.
        if (mdlSystem::IsNotValidOper(mlngMsgID, 6)) {
            TabProp->setTabVisible(2, false);
            if (TabProp->currentIndex() == 2)
                TabProp->setCurrentIndex(0);
        }
        if (mdlSystem::IsNotValidOper(mlngMsgID, 3)) {
            tbrProp->setEnabled(false);
            for (FlexGrid *g : grdProp)
                g->setEnabled(false);
            // Pictures are part of the goods item: without the right to change it they can only be viewed.
            for (QAction *a : tbrPropEx->actions())
                a->setEnabled(a->property("Key").toString() == QLatin1String("find"));
        }
    }
    tbrTop->setVisible(true);
    if (mlngType == 1)
        setWindowTitle(QStringLiteral("商品目录 - 双击选择商品"));
    else
        setWindowTitle(QStringLiteral("商品管理"));
    mdlReg::InitFormLan(TabProp, QStringLiteral("Nav") + QString::fromLatin1(kFormName) + QStringLiteral("TabProp"), windowTitle());
}

// Loads one level of children under the node as it opens, using the same code display and
// permission list as the first load.
void frmGoods::treeGroup_Expand(QTreeWidgetItem *node)
{
    bool showCode = mbShowCode != 0;
    QString extra;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, node, 0, showCode, mstrGroupIDs, extra);
}

void frmGoods::treeGroup_NodeClick(QTreeWidgetItem *node)
{
    // Asks first whether unsaved BOM changes may be dropped; a refusal leaves the list unchanged.
    // Clicking the group already shown does nothing, which is why callers set mCurGroupIndex to -2
    // when they need a reload.
    if (!node || !ConfirmDropBom())
        return;
    const int id = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    if (id == mCurGroupIndex)
        return;
    mCurGroupIndex = id;
    mstrNodeIndexs = mdlIndex::GetNodeChildIndexS(node);
    QTreeWidgetItem *rootNode = treeGroup->topLevelItemCount() > 0 ? treeGroup->topLevelItem(0) : nullptr;
    // The root stands for the whole catalogue, so its child list is cleared and no group filter
    // applies. The root is recognised by its text.
    if (rootNode && node->text(0) == rootNode->text(0))
        mstrNodeIndexs.clear();
    LoadMainRSToGrid(QString());
}

// Keys of the non-fixed columns that have one. These are passed to GoodsHeadingOrderBy together
// with the sort key.
QStringList frmGoods::listColumns() const
{
    QStringList cols;
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c)
        if (!grdPage->colKey(c).isEmpty())
            cols << grdPage->colKey(c);
    return cols;
}

// Builds the list state from the current group, the warehouse filter, group permissions and the
// sort, turns it into one statement with parameters, and loads the grid. Each failure before the
// grid is loaded is logged or reported and returns false, leaving the grid's rows as they were.
// The condition is remembered only once the statement is built and not skipped, so SortByHeading
// can run the last search again.
bool frmGoods::LoadMainRSToGrid(const QString &sqlCond, const QVariantList &params)
{
    if (!mDbAdo)
        return false;
    lw::WaitCursor busy;
    lwgoods::GoodsListState s;
    s.viewName = mstrViewName;
    s.nodeIndexs = mstrNodeIndexs;
    s.showCK = mbShowCK == 1;
    if (QTreeWidgetItem *cur = treeGroup->currentItem())
        s.selectedNodeChildren = cur->childCount();
    // Building the permission SQL can throw. The error is logged and nothing is loaded.
    try {
        s.permFilter = mdlSystem::GetGroupPermSql(mstrTableGroup, QStringLiteral("GroupID"), 0, 0, 0);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadMainRSToGrid"), QStringLiteral("GetGroupPermSql"), QString::fromUtf8(e.what()));
        return false;
    }
    s.userCKNames = lwgoods::SplitQuotedNames(gUserCKList);
    // With no heading chosen, the grid's saved order is used; otherwise the clicked heading in its
    // current direction.
    s.orderBy = m_sortKey.isEmpty() ? mdlGridEx::GetGridOrderBySql(mlngGridType, true, QString())
                                    : lwgoods::GoodsHeadingOrderBy(m_sortKey, m_sortAscending, listColumns());
    const lwgoods::GoodsStatement st = lwgoods::BuildGoodsListStatement(s, {sqlCond, params});
    if (!st.ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadMainRSToGrid"), QString(), st.error);
        return false;
    }
    // A skipped statement loads nothing and asks the user to pick a group first. The previous
    // condition stays remembered.
    if (st.skipped) {
        status(QStringLiteral("分组太多，请先选择一个分组再显示仓库商品"));
        return false;
    }
    m_lastCond = sqlCond;
    m_lastParams = params;
    const auto rs = mDbAdo->OpenRsParams(st.sql, st.params);
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadMainRSToGrid"), QStringLiteral("strSql=") + st.sql, mDbAdo->GetLastError());
        status(QStringLiteral("商品列表未能读取：") + mDbAdo->GetLastError());
        return false;
    }
    // Reset so the row-change call below always loads the properties, even when the same row
    // number ends up selected again.
    m_lastRow = -1;
    {
        // Signals are blocked while the rows are replaced, so row-change handlers do not fire for
        // passing rows. The properties are loaded once, by the explicit call after the block.
        const QSignalBlocker block(grdPage);
        mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
        showStockCost(s.userCKNames);
        if (!m_sortKey.isEmpty())
            grdPage->setSortIndicator(grdPage->colIndex(m_sortKey), m_sortAscending);
        if (grdPage->rows() > grdPage->fixedRows())
            grdPage->setRow(grdPage->fixedRows());
    }
    status(QStringLiteral("共 %1 种商品").arg(grdPage->rows() - grdPage->fixedRows()));
    // -1 because there is no previous row. On an empty list the call returns at once and the
    // properties keep their last content.
    grdPage_AfterRowColChange(-1, grdPage->row());
    return true;
}

// Fills SumCost from a separate cost query, matched by code. Returns early when either column is
// missing, the cost column is hidden, or the list is empty. A code with no cost row gets 0, since
// QHash::value returns a default double. Each value is rounded half to even at gMoneyLen places.
void frmGoods::showStockCost(const QStringList &userCKNames)
{
    const int costCol = grdPage->colIndex(u"SumCost");
    const int codeCol = grdPage->colIndex(u"Code");
    if (costCol < 0 || codeCol < 0 || grdPage->colHidden(costCol) || grdPage->rows() <= grdPage->fixedRows())
        return;
    const lwgoods::GoodsStatement st = lwgoods::BuildStockCostStatement(userCKNames);
    const auto rs = mDbAdo->OpenRsParams(st.sql, st.params);
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadMainRSToGrid"), QStringLiteral("strSql=") + st.sql,
                              mDbAdo->GetLastError());
        status(QStringLiteral("成本金额未能读取：") + mDbAdo->GetLastError());
        return;
    }
    // If a code comes back more than once, the later row overwrites the earlier one in the hash.
    QHash<QString, double> cost;
    for (; !rs->IsEOF(); rs->MoveNext())
        cost.insert(rs->Fields(QStringLiteral("CLCode")).Text(),
                    lwconv::leadingNumber(rs->Fields(QStringLiteral("SumCost")).Text()));
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
        grdPage->setCellValue(r, costCol,
                              lwconv::roundHalfEvenTo(cost.value(grdPage->textMatrix(r, codeCol)), gMoneyLen));
}

// Clicking the current sort column flips the direction; a new column starts ascending, so Code
// clicked twice gives ascending then descending. The current row's ID is found again after the
// reload, so the selection follows the goods rather than the row number. A heading the order
// builder gives no clause for returns false and leaves the sort unchanged.
bool frmGoods::SortByHeading(int col)
{
    if (col < grdPage->fixedCols() || col >= grdPage->cols())
        return false;
    const QString key = grdPage->colKey(col);
    if (lwgoods::GoodsHeadingOrderBy(key, true, listColumns()).isEmpty())
        return false;
    m_sortAscending = m_sortKey.compare(key, Qt::CaseInsensitive) == 0 ? !m_sortAscending : true;
    m_sortKey = key;
    const int keep = currentGoodsRow() > 0 ? int(lwconv::leadingNumber(grdPage->textMatrix(currentGoodsRow(), grdPage->colIndex(u"ID")))) : 0;
    const bool ok = LoadMainRSToGrid(m_lastCond, m_lastParams);
    if (ok && keep > 0)
        FindGridRow(grdPage, QStringLiteral("ID"), QString::number(keep));
    return ok;
}

int frmGoods::currentGoodsRow() const
{
    const int r = grdPage->row();
    // The current row when it is a data row, else 0.
    return r >= grdPage->fixedRows() && r < grdPage->rows() ? r : 0;
}

// Prefers the clsMtl attached to the row. Otherwise a new one is read from the view by the row's
// ID, and filled from the grid cells when that query fails or finds nothing. A line built this way
// is not stored on the row, so changes to it do not reach the grid.
std::shared_ptr<clsMtl> frmGoods::RowMtl(int row) const
{
    if (row < grdPage->fixedRows() || row >= grdPage->rows())
        return nullptr;
    if (auto line = grdPage->rowData(row).object<clsMtl>())
        return line;
    // The list carries no line objects: one is read from the catalogue row when it is needed.
    const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(row, grdPage->colIndex(u"ID"))));
    auto line = std::make_shared<clsMtl>();
    const auto rs = mDbAdo ? mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrViewName + QStringLiteral(" Where ID=?"), {id}) : nullptr;
    if (rs && !rs->IsEOF())
        line->Serial(true, *rs);
    else
        mdlMtl::UpdateGridRowToMtl(*grdPage, row, *line);
    return line;
}

void frmGoods::grdPage_AfterRowColChange(int oldRow, int newRow)
{
    Q_UNUSED(oldRow)
    if (newRow < grdPage->fixedRows() || newRow >= grdPage->rows() || newRow == m_lastRow)
        return;
    m_lastRow = newRow;
    mcMtl = RowMtl(newRow);
    LoadProp(mlngCurTab, mcMtl);
}

bool frmGoods::FindPos(const clsMtl &goods, const QString &colKey, bool showFindMsg)
{
    // Only lookups by Code are handled; any other key, an empty code or a missing database returns
    // false.
    if (goods.Code.isEmpty() || colKey.compare(QLatin1String("Code"), Qt::CaseInsensitive) != 0 || !mDbAdo)
        return false;
    const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select GroupID From ") + mstrTableName + QStringLiteral(" Where Code=?"), {goods.Code});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("FindPos"), goods.Code, mDbAdo->GetLastError());
        return false;
    }
    if (rs->IsEOF()) {
        if (showFindMsg)
            lw::MsgBox(QStringLiteral("没有可查询的数据！"), lw::vbExclamation);
        return false;
    }
    const int group = int(lwconv::leadingNumber(rs->Fields(0).Text()));
    // When the database search gives no node, the node is looked up on the tree by its group key.
    QTreeWidgetItem *node = mdlIndex::FindNodeByDB(mDbAdo, treeGroup, group, QString(), 0);
    if (!node)
        node = treeGroup->node(mdlIndex::GroupNodeKey(group));
    if (node) {
        treeGroup->setCurrentItem(node);
        // -2 differs from any group just shown, so the node click below always reloads the list.
        mCurGroupIndex = -2;
        treeGroup_NodeClick(node);
    } else {
        // Goods of group 0 (or of a group the tree does not show): the whole catalogue.
        mstrNodeIndexs.clear();
        LoadMainRSToGrid(QString());
    }
    // The row is searched for after the list has been reloaded, in whichever group was loaded.
    return FindGridRow(grdPage, QStringLiteral("Code"), goods.Code);
}

bool frmGoods::FindGridRow(FlexGrid *grid, const QString &colKey, const QString &value)
{
    if (!grid)
        return false;
    const int c = grid->colIndex(colKey);
    if (c < 0)
        return false;
    // The search starts at the first data row. A result before the fixed rows, such as -1 for no
    // match, returns false.
    const int r = grid->findRow(value, grid->fixedRows(), c, false, true);
    if (r < grid->fixedRows())
        return false;
    grid->setRow(r);
    grid->showCell(r, c);
    // A row within 3 of the bottom visible row is scrolled to the top, so the found row is not
    // left at the edge.
    if (r > grid->bottomRow() - 3)
        grid->setTopRow(r);
    return true;
}

void frmGoods::cmbField_Click()
{
    // Looks for the display column whose caption matches the chosen text. If none matches, the
    // controls stay as they were.
    const auto disp = mdlGridEx::GridDispOf(mlngGridType);
    if (!disp)
        return;
    const QString chosen = cmbField->currentText();
    for (const clsGridCol &c : *disp) {
        const clsGridCol *col = &c;
        if (col->Caption != chosen)
            continue;
        cmbValue->clear();
        cmbValue->addItem(QStringLiteral("所有"));
        // Type 7 fields search by the date range and set mlngSqlKind 0. Others fill the value list
        // and set 1, which SearchByBar passes on.
        if (col->DataType == 7) {
            frameDate->show();
            frameValue->hide();
            mlngSqlKind = 0;
        } else {
            mdlSystem::LoadCmbList(cmbValue, col->Key, false, 0);
            frameDate->hide();
            frameValue->show();
            mlngSqlKind = 1;
        }
        // The field's key is kept in the Tag property, where SearchByBar reads it.
        cmbField->setProperty("Tag", col->Key);
        // A field with a list of values offers the list, any other the text box.
        const bool list = cmbValue->count() > 1;
        txtValue->setVisible(!list);
        cmbValue->setVisible(list);
        if (!list)
            txtValue->clear();
        return;
    }
}

bool frmGoods::SearchByBar()
{
    if (!ConfirmDropBom())
        return false;
    lwgoods::GoodsSearchBar bar;
    bar.sqlKind = mlngSqlKind;
    bar.key = cmbField->property("Tag").toString();
    bar.valueListVisible = cmbValue->isVisible();
    bar.valueText = cmbValue->currentText();
    const int idx = cmbValue->currentIndex();
    // Item data is sent only while the shown text still equals the current item's text. A value
    // typed over a list entry is not sent with that entry's data.
    if (idx >= 0 && cmbValue->itemText(idx) == bar.valueText)
        bar.valueItemData = cmbValue->itemData(idx);
    bar.freeText = txtValue->text();
    // Both dates are taken at midnight of their day.
    bar.start = QDateTime(dtpStart->date(), QTime());
    bar.end = QDateTime(dtpEnd->date(), QTime());
    const lwgoods::GoodsSearchResult r = lwgoods::BuildSearchCond(bar);
    if (!r.ok) {
        lw::MsgBox(r.error, lw::vbExclamation);
        return false;
    }
    return LoadMainRSToGrid(r.condition.text, r.condition.params);
}

void frmGoods::ProcAdvSearch()
{
    // The current goods record is opened only while mAdoRs is empty. Once set, the same recordset
    // is passed to every later dialog.
    if (!mAdoRs && currentGoodsRow() > 0 && mDbAdo) {
        const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(currentGoodsRow(), grdPage->colIndex(u"ID"))));
        mAdoRs = mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {id});
    }
    lwfields::dlgAdvSql dlg(this);
    dlg.Init(mlngGridType, mlngMsgID, mAdoRs, mstrTableGroup);
    dlg.exec();
    // Only an OK result reloads, with the dialog's condition and no parameters.
    if (dlg.mRet != 1)
        return;
    LoadMainRSToGrid(dlg.mstrSqlCont);
}

// Opens a new picker window (type 1), a child of this window's top level, that hands goods back to
// this window and is deleted on close. The line of the grid's current row, if it has one, is where
// the picker opens.
void frmGoods::ShowGoodsPicker(FlexGrid *grid)
{
    std::shared_ptr<clsMtl> line;
    if (grid && grid->row() >= grid->fixedRows() && grid->row() < grid->rows())
        line = grid->rowData(grid->row()).object<clsMtl>();
    auto *picker = new frmGoods(window());
    picker->setAttribute(Qt::WA_DeleteOnClose, true);
    picker->Init(1, this, line);
    picker->Form_Load();
    picker->show();
}

void frmGoods::handOver(int row, bool setOrigin)
{
    const std::shared_ptr<clsMtl> line = RowMtl(row);
    if (!line || !mfrmParent)
        return;
    // On double-click the origin price is first set from the sale price. Insertion of several rows
    // leaves it as it is.
    if (setOrigin)
        line->SetOriginPrice(line->SalePrice);
    // When the host is another frmGoods, the line goes into its BOM. Any other host is given the
    // code through DeliverGoods, and a refusal shows in the status.
    if (auto *host = qobject_cast<frmGoods *>(mfrmParent.data())) {
        host->InsertMtlBom(*line);
        return;
    }
    if (!mdlDoc::DeliverGoods(mfrmParent, line->Code))
        status(QStringLiteral("所选商品无法放入当前窗口：") + line->Code);
}

void frmGoods::grdPage_DblClick()
{
    const int row = currentGoodsRow();
    if (row <= 0)
        return;
    // In management mode, or without a host, double-click edits the goods. Only a picker with a
    // host hands the row over.
    if (!mfrmParent || mlngType != 1) {
        ProcEditMtl();
        return;
    }
    handOver(row, true);
}

void frmGoods::ProcInsertMtl()
{
    if (!mfrmParent)
        return;
    QList<int> rows;
    // Every selected row is handed over, or the current row when none is selected.
    for (int i = 0; i < grdPage->selectedRows(); ++i)
        rows << grdPage->selectedRow(i);
    if (rows.isEmpty() && currentGoodsRow() > 0)
        rows << currentGoodsRow();
    for (int r : rows)
        if (r >= grdPage->fixedRows())
            handOver(r, false);
}

void frmGoods::ProcReplaceMtl()
{
    // Only the first selected row, or the current row, replaces the host's line. A host that is
    // not a goods-line target gets nothing and the case is logged.
    const int row = grdPage->selectedRows() > 0 ? grdPage->selectedRow(0) : currentGoodsRow();
    const std::shared_ptr<clsMtl> line = RowMtl(row);
    if (!line || !mfrmParent)
        return;
    if (auto *bill = dynamic_cast<lwrecords::IGoodsLineTarget *>(mfrmParent.data()))
        bill->ReplaceMtl(*line);
    else
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcReplaceMtl"), line->Code, QStringLiteral("the host replaces no goods"));
}

bool frmGoods::DropRowsOnGroup(const QList<int> &rows, QTreeWidgetItem *node)
{
    if (!node || rows.isEmpty())
        return false;
    // The node keyed 0K and top-level nodes stand for all goods, so a drop on them is refused with
    // a note.
    if (lw::KeyedTree::key(node) == QLatin1String("0K") || !node->parent()) {
        status(QStringLiteral("【") + node->text(0) + QStringLiteral("】包含全部商品，请拖到一个分组上"));
        return false;
    }
    // With a message ID, moving goods needs right 3.
    if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 3))
        return false;
    const int target = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    QList<qint64> ids;
    const int idCol = grdPage->colIndex(u"ID");
    // Row numbers outside the data rows, and IDs that are not positive or repeat, are dropped
    // before the move.
    for (int r : rows) {
        if (r < grdPage->fixedRows() || r >= grdPage->rows() || idCol < 0)
            continue;
        const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(r, idCol)));
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    const lwgoods::GoodsResult res = lwgoods::MoveGoodsToGroup(*mDbAdo, mstrTableName, ids, target);
    if (!res.ok) {
        lw::MsgBox(res.message, lw::vbExclamation);
        return false;
    }
    // After a successful move the target group is selected and shown; -2 forces the reload.
    treeGroup->setCurrentItem(node);
    mCurGroupIndex = -2;
    treeGroup_NodeClick(node);
    status(QStringLiteral("已把 %1 种商品移到分组【%2】").arg(ids.size()).arg(node->text(0)));
    return true;
}

bool frmGoods::eventFilter(QObject *watched, QEvent *event)
{
    // Only drags that start in the goods list are handled here. The index helper picks the effect,
    // and a top-level node is always set to no drop.
    if (treeGroup && watched == treeGroup->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (FlexGrid::dragSourceOf(e) == grdPage) {
                mdlIndex::gDragSource = grdPage;
                int effect = mdlIndex::kDropEffectNone;
                mdlIndex::IndexDragOver(treeGroup, float(e->position().x()), float(e->position().y()), effect);
                QTreeWidgetItem *over = treeGroup->itemAt(e->position().toPoint());
                if (over && !over->parent())
                    effect = mdlIndex::kDropEffectNone;
                e->setDropAction(effect == mdlIndex::kDropEffectMove ? Qt::MoveAction : Qt::IgnoreAction);
                // DragEnter is always accepted, because an ignored DragEnter stops Qt from sending
                // further DragMove events. A drag that starts over a refusing node can then still
                // reach a group.
                if (effect == mdlIndex::kDropEffectMove || event->type() == QEvent::DragEnter)
                    e->accept();
                else
                    e->ignore();
                return true;
            }
        } else if (event->type() == QEvent::DragLeave) {
            // Clears the highlight the drag helper set while the drag was hovering.
            treeGroup->setDropHighlight(nullptr);
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            QTreeWidgetItem *node = treeGroup->itemAt(e->position().toPoint());
            treeGroup->setDropHighlight(nullptr);
            if (FlexGrid::dragSourceOf(e) == grdPage && node) {
                QList<int> rows;
                // The row numbers are read from the grid's row data as any runs of digits, so
                // "5,7;9" gives 5, 7 and 9.
                for (const QString &r : QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(FlexGrid::kRowsMimeType)))
                                            .split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
                    rows << r.toInt();
                // The drop is accepted with IgnoreAction, so no move is reported back to the grid.
                // The goods change group in the database and the list is read again.
                e->setDropAction(Qt::IgnoreAction);
                e->accept();
                DropRowsOnGroup(rows, node);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// "a,b,c" of a splitter's sizes, and back (empty or a count that does not fit gives nothing).
QString splitterText(const QSplitter *s)
{
    QStringList parts;
    for (int v : s->sizes())
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Any part that is not a number, or is negative, rejects the whole text. A zero total also gives
// nothing: for two panes, "220,780" passes, while "220,-5" and "0,0" give an empty list.
QList<int> splitterSizes(const QString &text, int count)
{
    QList<int> sizes;
    for (const QString &p : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok || v < 0)
            return {};
        sizes << v;
    }
    int total = 0;
    for (int v : sizes)
        total += v;
    return sizes.size() == count && total > 0 ? sizes : QList<int>();
}

} // namespace

void frmGoods::saveSplitters()
{
    // Each splitter is saved under Split_ plus its object name, e.g. Split_elcMain and
    // Split_elcRight(0).
    for (const QSplitter *s : {elcMain, elcRight, elcProp})
        if (s)
            mdlReg::SetRegSetting(settingKey(QStringLiteral("Split_") + s->objectName()), splitterText(s));
}

void frmGoods::restoreSplitters()
{
    for (QSplitter *s : {elcMain, elcRight, elcProp}) {
        if (!s)
            continue;
        const QList<int> sizes =
            splitterSizes(mdlReg::GetRegSetting(settingKey(QStringLiteral("Split_") + s->objectName()), QString()).toString(), s->count());
        // When nothing valid is stored, the splitter keeps its current sizes.
        if (!sizes.isEmpty())
            s->setSizes(sizes);

    }
}

void frmGoods::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_splittersPending)
        return;
    // The pending flag is cleared first, so only the first show restores sizes. The restore runs
    // from the event loop, after the first layout.
    m_splittersPending = false;
    QTimer::singleShot(0, this, [this] { restoreSplitters(); });
}

void frmGoods::closeEvent(QCloseEvent *event)
{
    // A refused BOM drop keeps the window open. Otherwise the settings are saved before the close
    // goes on; the shared window is only hidden.
    if (!ConfirmDropBom()) {
        event->ignore();
        return;
    }
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmGoods::Form_Unload()
{
    // Runs once per load. Form_Load clears m_unloaded so the next close saves again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (mfrmParent)
        mdlReg::SaveFormPosEx(this, mfrmParent->objectName());
    else
        mdlReg::SaveFormPos(this);
    mdlReg::SetRegSetting(settingKey(QStringLiteral("ShowCode")), mbShowCode);
    mdlReg::SetRegSetting(settingKey(QStringLiteral("ExpandAll")), mbExpandAll);
    mdlReg::SetRegSetting(settingKey(QStringLiteral("ShowCK")), mbShowCK);
    // The batch view is always stored as 0, whatever the box shows.
    mdlReg::SetRegSetting(settingKey(QStringLiteral("ShowPiHao")), 0);
    mdlReg::SetRegSetting(settingKey(QStringLiteral("TabPropCurTab")), TabProp->currentIndex());
    saveSplitters();
    // Column widths are saved only after a load, when the grid has its real layout.
    if (m_loaded)
        mdlGridEx::SaveGridColWidth(grdPage, mlngGridType);
    mCurGroupIndex = -1;
    // mlngType -1 leaves the window in neither mode until the next Init. Clearing m_loaded lets
    // the next Form_Load run in full.
    mlngType = -1;
    m_loaded = false;
}

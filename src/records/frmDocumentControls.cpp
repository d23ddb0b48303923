// The record browser's controls: the window's widgets and their wiring, the tool bars with their drop-downs
// and the asset business button of the asset lists.
#include "records/frmDocument.h"

#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlToolBarImage.h"
#include "goods/mdlDrawPictures.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridTotals.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlIndexTreeDrag.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/ToolBarEnd.h"
#include "records/mdlDocApproval.h"
#include "workflow/WageRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using lw::ui::FlexGrid;

// ---- controls --------------------------------------------------------------------------------------------

void frmDocument::buildControls()
{
    // The layout is set on the form itself and stacks, top to bottom, the record tool bar, the
    // search row and the main splitter. The splitter is added with stretch 1, so it alone takes
    // any extra height.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

    // This bar is filled by buildToolBars further down. addAssetBusinessButton and
    // addWageMonthButton later insert into it before the "First" action, so they must run after
    // buildToolBars.
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    root->addWidget(tbrTop);

    // The search bar.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    auto *lblField = new QLabel(QStringLiteral("查询字段"), this);
    lblField->setObjectName(QStringLiteral("lblField"));
    bar->addWidget(lblField);
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setMinimumWidth(110);
    bar->addWidget(cmbField);
    // cmbFile is created hidden and is not put into the search row here. Each change of its text
    // is copied into m.mstrRptFileName, so that member always holds the box's current text.
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setEditable(true);
    cmbFile->hide();
    connect(cmbFile, &QComboBox::currentTextChanged, this, [this](const QString &t) { m.mstrRptFileName = t; });
    // Pressing Enter in this box's line edit, or in txtValue below, runs SearchByBar (wired
    // further down). txtValue starts hidden, so cmbValue is the value field the bar shows at
    // first.
    cmbValue = new QComboBox(this);
    cmbValue->setObjectName(QStringLiteral("cmbValue"));
    cmbValue->setEditable(true);
    cmbValue->setMinimumWidth(160);
    bar->addWidget(cmbValue);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->hide();
    bar->addWidget(txtValue);
    // Reading a member card needs a card reader, which this version does not drive; the button stays hidden.
    cmdReadCard = new QPushButton(QStringLiteral("读取卡号"), this);
    cmdReadCard->setObjectName(QStringLiteral("cmdReadCard"));
    cmdReadCard->hide();
    bar->addWidget(cmdReadCard);
    connect(cmdReadCard, &QPushButton::clicked, this, [] { mdlSystem::ShowNotProvided(QStringLiteral("读取卡号")); });
    auto *lblStart = new QLabel(QStringLiteral("起始日期"), this);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    dtpStart = new QDateEdit(this);
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *lblEnd = new QLabel(QStringLiteral("终止日期"), this);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    dtpEnd = new QDateEdit(this);
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The casts give the initializer list a single element type. Each date widget is tagged with
    // the dynamic "dateFrame" property, so the four can be told apart from the rest of the row,
    // and all of them start hidden.
    for (QWidget *w : {static_cast<QWidget *>(lblStart), static_cast<QWidget *>(dtpStart),
                       static_cast<QWidget *>(lblEnd), static_cast<QWidget *>(dtpEnd)}) {
        w->setProperty("dateFrame", true);
        w->hide();
        bar->addWidget(w);
    }
    // tbrFind receives its one "Find" action in buildToolBars; findButton returns the tool button
    // Qt makes for that action.
    tbrFind = new QToolBar(this);
    tbrFind->setObjectName(QStringLiteral("tbrFind"));
    bar->addWidget(tbrFind);
    chkShowSum = new QCheckBox(QStringLiteral("显示汇总"), this);
    chkShowSum->setObjectName(QStringLiteral("chkShowSum"));
    chkShowSelGroup = new QCheckBox(QStringLiteral("仅显示选定组"), this);
    chkShowSelGroup->setObjectName(QStringLiteral("chkShowSelGroup"));
    chkSelType = new QCheckBox(QStringLiteral("模糊查询"), this);
    chkSelType->setObjectName(QStringLiteral("chkSelType"));
    bar->addWidget(chkShowSum);
    bar->addWidget(chkShowSelGroup);
    bar->addWidget(chkSelType);
    bar->addStretch(1);
    root->addLayout(bar);

    // The horizontal split puts the trees on the left and the list with its property area on the
    // right. The stretch factors set near the end give them 1 : 4 of any extra width.
    elcMain = new QSplitter(Qt::Horizontal, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    root->addWidget(elcMain, 1);

    // The trees.
    auto *left = new QWidget(elcMain);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->setSpacing(1);
    tbrGroup = new QToolBar(left);
    tbrGroup->setObjectName(QStringLiteral("tbrGroup"));
    leftBox->addWidget(tbrGroup);
    elcLeft = new QSplitter(Qt::Vertical, left);
    elcLeft->setObjectName(QStringLiteral("elcLeft"));
    treeGroup = new lw::KeyedTree(elcLeft);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->setHeaderHidden(true);
    // Drops are accepted on the viewport, and the viewport's events pass through this form's
    // eventFilter. This tree is where rows dragged out of grdPage end up, going by the drag wiring
    // below.
    treeGroup->setAcceptDrops(true);
    treeGroup->viewport()->setAcceptDrops(true);
    treeGroup->viewport()->installEventFilter(this);
    treeGroup->setContextMenuPolicy(Qt::CustomContextMenu);
    treeNavigate = new lw::KeyedTree(elcLeft);
    treeNavigate->setObjectName(QStringLiteral("treeNavigate"));
    treeNavigate->setHeaderHidden(true);
    treeNavigate->setContextMenuPolicy(Qt::CustomContextMenu);
    leftBox->addWidget(elcLeft, 1);
    chkSqlUnion = new QCheckBox(QStringLiteral("导航自动组合分组查询"), left);
    chkSqlUnion->setObjectName(QStringLiteral("chkSqlUnion"));
    leftBox->addWidget(chkSqlUnion);

    // The list and the property area.
    elcRight = new QSplitter(Qt::Vertical, elcMain);
    elcRight->setObjectName(QStringLiteral("elcRight"));
    auto *gridBox = new QWidget(elcRight);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    grdPage = new FlexGrid(gridBox);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->setSelectionMode(1);
    grdPage->setOleDragMode(1);
    connect(grdPage, &FlexGrid::startDrag, this, [this](const QList<int> &, Qt::DropActions *allowed) {
        // Rows dragged out of the list are moved into a group of the group tree, nothing else.
        mdlIndex::gDragSource = grdPage;
        *allowed = Qt::MoveAction;
    });
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    // This is the list's one-row sum strip, capped at 26 pixels. Its visibility follows
    // chkShowSum, whose handler also refills it before showing it.
    grdSum = new FlexGrid(gridBox);
    grdSum->setObjectName(QStringLiteral("grdSum"));
    grdSum->setMaximumHeight(26);
    gridLayout->addWidget(grdPage, 1);
    gridLayout->addWidget(grdSum);

    auto *propBox = new QWidget(elcRight);
    auto *propLayout = new QVBoxLayout(propBox);
    propLayout->setContentsMargins(0, 0, 0, 0);
    propLayout->setSpacing(0);
    TabPropM = new QTabBar(propBox);
    TabPropM->setObjectName(QStringLiteral("TabPropM"));
    TabPropM->setExpanding(false);
    TabPropM->hide();
    propLayout->addWidget(TabPropM);
    // The tab strip with its one-button tool bar: the tab settings.
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    // The extra tab strip shares a row with tbrTab. That bar holds only the "Set" button, so any
    // action triggered on it is sent to WinCmdMsg(1150) without checking which action it was.
    TabPropEx = new QTabBar(propBox);
    TabPropEx->setObjectName(QStringLiteral("TabPropEx"));
    TabPropEx->setExpanding(false);
    tabRow->addWidget(TabPropEx, 1);
    tbrTab = new QToolBar(propBox);
    tbrTab->setObjectName(QStringLiteral("tbrTab"));
    tbrTab->setIconSize(QSize(16, 16));
    tbrTab->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QAction *tabSet = mdlSystem::AddToolBarButton(tbrTab, "Set", "属性页显示设置");
    tabSet->setToolTip(tabSet->text());
    connect(tbrTab, &QToolBar::actionTriggered, this, [this] { WinCmdMsg(1150); });
    tabRow->addWidget(tbrTab);
    propLayout->addLayout(tabRow);
    tbrPropEx = new QToolBar(propBox);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    {
        // Each entry becomes a button through AddToolBarButton, and the click handler below reads
        // the action's "Key" property. Only "Find" goes past the continue to get a drop-down.
        static const struct {
            const char *key, *caption;
        } tabTools[] = {{"Add", "增加"},   {"Edit", "修改"},   {"ReName", "更名"}, {"Delete", "删除"},
                        {"Find", "查看"},  {"Import", "导入"}, {"Export", "导出"}, {"Design", "设计"}};
        for (const auto &t : tabTools) {
            QAction *a = mdlSystem::AddToolBarButton(tbrPropEx, t.key, t.caption);
            if (qstrcmp(t.key, "Find") != 0)
                continue;
            // "查看" carries the picture views that its menu chooses.
            a->setToolTip(QStringLiteral("点击查看大图"));
            auto *menu = new QMenu(tbrPropEx);
            for (const auto &[key, caption] : {std::pair{"FindHttp", "网页模式浏览"}, std::pair{"FindGrid", "表格式浏览"}}) {
                // The drop-down entries carry a "MenuKey" property instead of "Key". The handler
                // below uses that difference to send entries to tbrPropEx_ButtonMenuClick and
                // plain buttons to tbrPropEx_ButtonClick.
                QAction *item = menu->addAction(QString::fromUtf8(caption));
                item->setProperty("MenuKey", QString::fromLatin1(key));
            }
            a->setMenu(menu);
            if (auto *b = qobject_cast<QToolButton *>(tbrPropEx->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction *a) {
            // Drop-down entries also arrive through the tool bar's actionTriggered signal, by way
            // of the tool button. This is why the property test is needed.
            if (a->property("MenuKey").isValid())
                tbrPropEx_ButtonMenuClick(a->property("MenuKey").toString());
            else
                tbrPropEx_ButtonClick(a->property("Key").toString());
        });
        tbrPropEx->addSeparator();
        chkShowPropSum = new QCheckBox(QStringLiteral("显示汇总"), tbrPropEx);
        chkShowPropSum->setObjectName(QStringLiteral("chkShowPropSum"));
        tbrPropEx->addWidget(chkShowPropSum);
    }
    // The property tool bar starts hidden, together with its sum check box.
    tbrPropEx->hide();
    propLayout->addWidget(tbrPropEx);
    TabProp = new QStackedWidget(propBox);
    TabProp->setObjectName(QStringLiteral("TabProp"));
    // The stack always gets nine pages, 0 to 8, in order, so each page keeps a fixed index. Pages
    // 0–3 and 8 are empty placeholder widgets, page 4 holds the two read-only text panes, page 5
    // the property grids, page 6 the picture views and page 7 rtfProp.
    for (int page = 0; page <= 8; ++page) {
        QWidget *w = nullptr;
        if (page == 4) {
            w = new QWidget(TabProp);
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            txtDetail = new QPlainTextEdit(w);
            txtDetail->setReadOnly(true);
            txtDetailEx = new QPlainTextEdit(w);
            txtDetailEx->setReadOnly(true);
            l->addWidget(txtDetail);
            l->addWidget(txtDetailEx);
        } else if (page == 5) {
            w = new QWidget(TabProp);
            auto *l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            // Page 5 splits grdProp, with its sum strip below it, from grdPropEx. grdPropEx starts
            // hidden, so grdProp has the whole width at first.
            elcGrid = new QSplitter(Qt::Horizontal, w);
            elcGrid->setObjectName(QStringLiteral("elcGrid"));
            auto *left = new QWidget(elcGrid);
            auto *ll = new QVBoxLayout(left);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(0);
            grdProp = new FlexGrid(left);
            grdProp->setObjectName(QStringLiteral("grdProp"));
            grdProp->setContextMenuPolicy(Qt::CustomContextMenu);
            // lblTip is a child of the grid rather than of a layout, so it floats over the cells
            // and takes no layout space. It starts hidden.
            lblTip = new QLabel(QStringLiteral("提示"), grdProp);
            lblTip->setObjectName(QStringLiteral("lblTip"));
            lblTip->setFrameShape(QFrame::Box);
            lblTip->setAutoFillBackground(true);
            lblTip->setStyleSheet(QStringLiteral("background: #ffffe1;"));
            lblTip->hide();
            grdPropSum = new FlexGrid(left);
            grdPropSum->setObjectName(QStringLiteral("grdPropSum"));
            grdPropSum->setMaximumHeight(26);
            ll->addWidget(grdProp, 1);
            ll->addWidget(grdPropSum);
            grdPropEx = new FlexGrid(elcGrid);
            grdPropEx->setObjectName(QStringLiteral("grdPropEx"));
            grdPropEx->setContextMenuPolicy(Qt::CustomContextMenu);
            grdPropEx->hide();
            l->addWidget(elcGrid, 1);
        } else if (page == 6) {
            // The picture page: the view strip over its three views of the same rows.
            w = new QWidget(TabProp);
            auto *l = new QVBoxLayout(w);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            TabPropPic = new QTabBar(w);
            TabPropPic->setObjectName(QStringLiteral("TabPropPic"));
            TabPropPic->setExpanding(false);
            for (const char *caption : {"传统模式", "预览模式", "列表模式"})
                TabPropPic->addTab(QString::fromUtf8(caption));
            l->addWidget(TabPropPic);
            picViews = new QStackedWidget(w);
            picViews->setObjectName(QStringLiteral("picViews"));
            // The stack order is lstProp, WebBrowser1, grdPropPic, which gives indexes 0, 1 and 2
            // in picViews.
            lstProp = new QListWidget(picViews);
            lstProp->setObjectName(QStringLiteral("lstProp"));
            lstProp->setViewMode(QListView::IconMode);
            // The attachment lists' thumbnails are 128 x 128, with the name below.
            lstProp->setIconSize(QSize(mdlDraw::kThumbEdge, mdlDraw::kThumbEdge));
            // Each icon cell adds 24 pixels of width and 36 of height for the wrapped name. With
            // 128-pixel thumbnails, a cell is 152 x 164.
            lstProp->setGridSize(QSize(mdlDraw::kThumbEdge + 24, mdlDraw::kThumbEdge + 36));
            lstProp->setResizeMode(QListView::Adjust);
            lstProp->setMovement(QListView::Static);
            lstProp->setWordWrap(true);
            lstProp->setSelectionMode(QAbstractItemView::ExtendedSelection);
            lstProp->setContextMenuPolicy(Qt::CustomContextMenu);
            picViews->addWidget(lstProp);
            WebBrowser1 = new QTextBrowser(picViews);
            WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
            // Links are not followed by the browser itself. The anchorClicked handler further down
            // turns "pic:" links into OpenPicture calls instead.
            WebBrowser1->setOpenLinks(false);
            picViews->addWidget(WebBrowser1);
            grdPropPic = new FlexGrid(picViews);
            grdPropPic->setObjectName(QStringLiteral("grdPropPic"));
            grdPropPic->setSelectionMode(1);
            grdPropPic->setContextMenuPolicy(Qt::CustomContextMenu);
            picViews->addWidget(grdPropPic);
            l->addWidget(picViews, 1);
        } else if (page == 7) {
            // Page 7 is the text editor itself, with no wrapper widget. Its event filter is
            // installed further down.
            rtfProp = new QPlainTextEdit(TabProp);
            w = rtfProp;
        } else {
            w = new QWidget(TabProp);
        }
        TabProp->addWidget(w);
    }
    // The record's photo beside the pages, for record types that keep one.
    auto *pageRow = new QHBoxLayout;
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(2);
    pageRow->addWidget(TabProp, 1);
    // The photo frame is fixed at 200 pixels wide and starts hidden. The Ignored size policy on
    // picPhoto keeps a large picture from widening or heightening the layout, while its minimum
    // keeps at least 160 x 160.
    framePhoto = new QWidget(propBox);
    framePhoto->setObjectName(QStringLiteral("framePhoto"));
    {
        auto *l = new QVBoxLayout(framePhoto);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        tbrProp = new QToolBar(framePhoto);
        tbrProp->setObjectName(QStringLiteral("tbrProp"));
        tbrProp->setIconSize(QSize(16, 16));
        tbrProp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // "AddSame" gets an empty caption and starts invisible, so only its tooltip describes it
        // until code shows it.
        QAction *same = mdlSystem::AddToolBarButton(tbrProp, "AddSame", "");
        same->setToolTip(QStringLiteral("添加图片"));
        same->setVisible(false);
        mdlSystem::AddToolBarButton(tbrProp, "Open", "打开")->setToolTip(QStringLiteral("选择图片文件"));
        mdlSystem::AddToolBarButton(tbrProp, "Preview", "预览");
        // Every button on this bar, visible or not, goes to tbrProp_ButtonClick with its "Key"
        // property.
        connect(tbrProp, &QToolBar::actionTriggered, this,
                [this](QAction *a) { tbrProp_ButtonClick(a->property("Key").toString()); });
        l->addWidget(tbrProp);
        picPhoto = new QLabel(framePhoto);
        picPhoto->setObjectName(QStringLiteral("picPhoto"));
        picPhoto->setAlignment(Qt::AlignCenter);
        picPhoto->setFrameShape(QFrame::StyledPanel);
        picPhoto->setMinimumSize(160, 160);
        picPhoto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        picPhoto->installEventFilter(this);
        l->addWidget(picPhoto, 1);
    }
    framePhoto->setFixedWidth(200);
    framePhoto->hide();
    pageRow->addWidget(framePhoto);
    propLayout->addLayout(pageRow, 1);
    // In the right splitter the list gets 3 parts of extra height and the property area 2. In the
    // main splitter the trees get 1 part of extra width and the right side 4.
    elcRight->setStretchFactor(0, 3);
    elcRight->setStretchFactor(1, 2);
    elcMain->setStretchFactor(0, 1);
    elcMain->setStretchFactor(1, 4);
    resize(1000, 620);

    // The tool bars are filled before any signal wiring, once tbrTop, tbrFind and tbrGroup exist.
    buildToolBars();

    connect(cmbField, &QComboBox::currentIndexChanged, this, [this](int) { cmbField_Click(); });
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { SearchByBar(); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { SearchByBar(); });
    connect(chkShowSum, &QCheckBox::toggled, this, [this](bool on) {
        // The setting is stored as 1 or 0 before the refresh, and the strip is shown or hidden
        // after it.
        m.mlngShowSum = on ? 1 : 0;
        refreshSumRow(); // the rows' sums, not what the row held when it was last shown (or nothing)
        grdSum->setVisible(on);
    });
    connect(chkShowPropSum, &QCheckBox::toggled, this, [this](bool on) {
        m.mlngShowPropSum = on ? 1 : 0;
        grdPropSum->setVisible(on);
        // The sums are computed only when turning the strip on and only if the strip already has
        // columns. A strip with no columns is shown but left unfilled.
        if (on && grdPropSum->cols() > 0)
            mdlGridEx::GridCalcSum(grdProp, grdPropSum);
    });
    // These three check boxes only store 1 or 0 in the form's state; the searches read those
    // values later.
    connect(chkShowSelGroup, &QCheckBox::toggled, this, [this](bool on) { m.mlngShowSelGroup = on ? 1 : 0; });
    connect(chkSelType, &QCheckBox::toggled, this, [this](bool on) { m.mlngSelType = on ? 1 : 0; });
    connect(chkSqlUnion, &QCheckBox::toggled, this, [this](bool on) { m.mlngSqlUnion = on ? 1 : 0; });
    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { treeGroup_NodeClick(item); });
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, &frmDocument::treeGroup_Expand);
    connect(treeNavigate, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { treeNavigate_NodeClick(item); });
    // A right-click on an item selects it first, so menu 0 acts on that group. A click on empty
    // space keeps the current selection and still opens the menu.
    connect(treeGroup, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The group operations act on the selected group: the one right-clicked.
        if (QTreeWidgetItem *item = treeGroup->itemAt(pos))
            treeGroup->selectNode(item);
        ShowPopupMenu(0);
    });
    connect(treeNavigate, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(8); });
    // The list's menu comes from grdPage_MouseDown (right button) and from the menu key (eventFilter).
    grdPage->installEventFilter(this);
    connect(grdProp, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(2); });
    connect(grdPropEx, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(9); });
    // Every edit of grdProp is cancelled, so the grid stays read-only. A double-click runs command
    // 1125 instead.
    connect(grdProp, &FlexGrid::beforeEdit, this, [](int, int, bool *cancel) { *cancel = true; });
    connect(grdProp, &FlexGrid::dblClick, this, [this] { WinCmdMsg(1125); });
    connect(grdProp, &FlexGrid::afterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Child rows are loaded only when the row really changes to a valid row. A move between
        // columns of the same row, or a new row of −1, loads nothing.
        if (oldRow != newRow && newRow >= 0)
            LoadChildRows(newRow);
    });
    rtfProp->installEventFilter(this);
    connect(grdProp, &FlexGrid::afterSelChange, this, [this](int, int, int newRow, int newCol) { grdProp_SelChange(newRow, newCol); });
    connect(TabPropPic, &QTabBar::currentChanged, this, &frmDocument::TabPropPic_Switch);
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { lstProp_DblClick(); });
    connect(lstProp, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(7); });
    connect(grdPropPic, &FlexGrid::dblClick, this, [this] { WinCmdMsg(1131); });
    connect(grdPropPic, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(10); });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // The number is read from the URL path. For example, "pic:3" opens picture 3; a path that
        // is not a number gives toInt 0.
        if (url.scheme() == QLatin1String("pic"))
            OpenPicture(url.path().toInt());
    });
    // The extra tab strip gets its own context menu (6), separate from the tab settings button.
    TabPropEx->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabPropEx, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(6); });
    connect(grdPage, &FlexGrid::afterRowColChange, this, &frmDocument::grdPage_AfterRowColChange);
    connect(grdPage, &FlexGrid::beforeEdit, this, [this](int r, int c, bool *cancel) {
        *cancel = !mdlDoc::AuthCellEditable(grdPage, r, grdPage->colKey(c));
    });
    connect(grdPage, &FlexGrid::afterEdit, this, [this](int r, int c) {
        // The column key is compared in lower case, so "@AuthPass" also matches. GridAuthSel still
        // receives the key with its original case, together with the current approval state.
        const QString key = grdPage->colKey(c).toLower();
        if (key == QLatin1String("@authpass") || key == QLatin1String("@authnopass") || key == QLatin1String("@authsubmit"))
            mdlDoc::GridAuthSel(grdPage, grdPage->colKey(c), m.mlngAuthState, r);
    });
    connect(grdPage, &FlexGrid::dblClick, this, &frmDocument::grdPage_DblClick);
    // A click on a heading sorts the list by that column; the same heading again turns the order.
    grdPage->setExplorerBar(1);
    connect(grdPage, &FlexGrid::beforeSort, this, &frmDocument::grdPage_BeforeSort);
    connect(grdPage, &FlexGrid::mouseDown, this, &frmDocument::grdPage_MouseDown);
    connect(grdPage, &FlexGrid::keyUp, this, [this](int keyCode, int) {
        if (keyCode == 13) // the grid reports keys by their key codes: 13 is Enter (either key)
            mdlGridEx::GridKeyEnter(grdPage, gKeyEnter);
    });
    connect(grdPage, &FlexGrid::keyDown, this, [this](int *keyCode, int shift) {
        // The key is read once, at entry. The Insert and Down test below uses that same value
        // after GridKeyPressClear has run.
        const int key = *keyCode;
        // Backspace, or Delete alone, opens the current cell's editor empty; only an approval column has one.
        mdlHotel::GridKeyPressClear(grdPage, key, shift);
        if (key == kKeyInsert || key == kKeyDown)
            grdPage_KeyDownEx(key, shift);
    });
    connect(TabPropEx, &QTabBar::currentChanged, this, &frmDocument::TabPropEx_Switch);
    connect(TabPropM, &QTabBar::currentChanged, this, &frmDocument::TabPropM_Switch);
    // WidgetWithChildrenShortcut makes F3 fire only while focus is inside this form. It then runs
    // command 65532.
    m_f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    m_f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_f3, &QShortcut::activated, this, [this] { WinCmdMsg(65532); });
}

void frmDocument::buildToolBars()
{
    // A hidden entry still gets its action, only invisible, so code can later find it by key and
    // show it.
    struct ToolDef {
        const char *key;
        const char *caption;
        bool hidden;
    };
    // The record commands; the drop-down entries follow their button (below).
    static const ToolDef top[] = {
        {"BatchSubmit", "批量提交", true}, {"SearchOrder", "排序设置", false}, {"ReCode", "重新编码", false},
        {"PrintPreview", "打印", true},    {"Add", "增加", false},           {"AddLike", "类似", false},
        {"Edit", "修改", false},           {"Delete", "删除", false},        {"DelNull", "删空", false},
        {"First", "首项", false},          {"Pre", "前项", false},           {"Next", "下项", false},
        {"Last", "末项", false},           {"Top", "顶部", true},            {"Up", "向上", true},
        {"Down", "向下", true},            {"Bottom", "底部", true},         {"Import", "导入", false},
        {"Export", "导出", false},         {"Cancel", "取消", true},         {"Audit", "审核", true},
        {"UnAudit", "反审", true},         {"Set", "设置", false},           {"Design", "设计", false},
        {"AdvSql", "高级", false},         {"FindProjIO", "历史工程", true}, {"Exit", "退出", false},
    };
    // Export, AdvSql and PrintPreview get drop-downs whose entries carry their own "Key". Those
    // entries reach tbrTop_ButtonMenuClick through the menu's triggered signal, while
    // MenuButtonPopup lets a click on the button's body still run the button's own key.
    for (const ToolDef &d : top) {
        QAction *a = mdlSystem::AddToolBarButton(tbrTop, d.key, d.caption);
        a->setVisible(!d.hidden);
        QMenu *menu = nullptr;
        if (QLatin1String(d.key) == QLatin1String("Export")) {
            menu = new QMenu(this);
            menu->addAction(QStringLiteral("导出所有"))->setProperty("Key", QStringLiteral("Export"));
            menu->addAction(QStringLiteral("导出选定字段"))->setProperty("Key", QStringLiteral("ExportField"));
        } else if (QLatin1String(d.key) == QLatin1String("AdvSql")) {
            menu = new QMenu(this);
            // The query itself is in the drop-down too: a narrow window moves the button into the tool bar's
            // overflow, where only its drop-down can be reached.
            menu->addAction(QStringLiteral("高级查询"))->setProperty("Key", QStringLiteral("AdvSql"));
            menu->addSeparator();
            menu->addAction(QStringLiteral("导入主表信息"))->setProperty("Key", QStringLiteral("ImpGroup"));
            menu->addAction(QStringLiteral("导入数据"))->setProperty("Key", QStringLiteral("ImpTable"));
        } else if (QLatin1String(d.key) == QLatin1String("PrintPreview")) {
            menu = new QMenu(this);
            menu->addAction(QStringLiteral("报表设置"))->setProperty("Key", QStringLiteral("PrintSet"));
        }
        if (menu) {
            a->setMenu(menu);
            if (auto *b = qobject_cast<QToolButton *>(tbrTop->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
            connect(menu, &QMenu::triggered, this,
                    [this](QAction *item) { tbrTop_ButtonMenuClick(item->property("Key").toString()); });
        }
    }
    // Only the action whose key is "Exit" is passed to KeepToolBarActionInSight.
    for (QAction *a : tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("Exit"))
            lwrecords::KeepToolBarActionInSight(tbrTop, a); // never only behind the "»" of a narrow window
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) {
        // Drop-down entries belong to their QMenu, not to the bar, yet they also arrive here
        // through the tool button. This test passes on only the bar's own actions, so an entry is
        // not handled twice. Inserted actions parented to tbrTop, such as "GZMonth", pass the
        // test.
        if (a->parent() == tbrTop || a->associatedObjects().contains(tbrTop))
            tbrTop_ButtonClick(a->property("Key").toString());
    });
    // The search button with its date-range presets.
    QAction *find = mdlSystem::AddToolBarButton(tbrFind, "Find", "查询");
    Q_UNUSED(find)
    connect(tbrFind, &QToolBar::actionTriggered, this, [this](QAction *a) {
        if (a->associatedObjects().contains(tbrFind))
            tbrTop_ButtonClick(a->property("Key").toString());
    });
    static const ToolDef group[] = {{"GroupAdd", "同级", false}, {"GroupAddChild", "下级", false},
                                    {"GroupEdit", "修改", false}, {"GroupDel", "删除", false}};
    // The four group buttons go to tbrGroup_ButtonClick by their "Key".
    for (const ToolDef &d : group)
        mdlSystem::AddToolBarButton(tbrGroup, d.key, d.caption);
    connect(tbrGroup, &QToolBar::actionTriggered, this,
            [this](QAction *a) { tbrGroup_ButtonClick(a->property("Key").toString()); });
}

void frmDocument::addAssetBusinessButton()
{
    // The button is added only for an asset-list soft id and only when m.mfrmParent is empty. If a
    // "ZCYW" action already exists, the function returns at once, so calling it again adds no
    // second button.
    if (!lwrecords::IsAssetListSoftId(m.mlngSoftID) || !m.mfrmParent.isEmpty())
        return;
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("ZCYW"))
            return;
    }
    auto *menu = new QMenu(this);
    // Scrapping stands first: the context menu has it in its head, the tool bar only here.
    menu->addAction(QStringLiteral("资产清理"))->setData(1151);
    menu->addSeparator();
    for (const lwrecords::PopupEntry &e : lwrecords::AssetBusinessEntries()) {
        // A group-start entry gets a separator in front of it unless the menu is still empty. Here
        // the scrapping entry and its separator always come first, so the menu is never empty at
        // this point.
        if (e.group && !menu->isEmpty())
            menu->addSeparator();
        QAction *item = menu->addAction(e.caption);
        item->setData(e.id);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *item) {
        // Only entries that carry an id run; the id and the caption go to RunPopupCommand.
        if (item->data().isValid())
            RunPopupCommand(item->data().toInt(), item->text());
    });
    // After the record commands, before the moves through the list: in sight in a window of any width.
    QAction *before = nullptr;
    // The loop keeps the last action keyed "First". If none exists, before stays null, and
    // insertAction then appends the button at the end of the bar.
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("First"))
            before = a;
    }
    auto *button = new QAction(QStringLiteral("资产业务"), tbrTop);
    button->setProperty("Key", QStringLiteral("ZCYW"));
    button->setMenu(menu);
    tbrTop->insertAction(before, button);
    // InstantPopup makes every click open the menu. The button itself therefore never runs a
    // command through tbrTop's actionTriggered.
    if (auto *b = qobject_cast<QToolButton *>(tbrTop->widgetForAction(button)))
        b->setPopupMode(QToolButton::InstantPopup);
}

void frmDocument::addWageMonthButton()
{
    // The button is added only for a wage-line table and only when m.mfrmParent is empty. An
    // existing "GZMonth" action makes the call do nothing.
    if (!lwwages::IsWageLineTable(m.mstrTableName) || !m.mfrmParent.isEmpty())
        return;
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("GZMonth"))
            return;
    }
    // Beside the record commands: a clerk starts his month where he keeps its lines.
    QAction *before = nullptr;
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("First"))
            before = a;
    }
    // The button has no menu and is parented to tbrTop. Its click therefore passes tbrTop's filter
    // and reaches tbrTop_ButtonClick with the key "GZMonth".
    auto *button = new QAction(QStringLiteral("工资月份"), tbrTop);
    button->setProperty("Key", QStringLiteral("GZMonth"));
    button->setToolTip(QStringLiteral("新建、删除或打开一个月的工资表"));
    tbrTop->insertAction(before, button);
}

QToolButton *frmDocument::findButton() const
{
    // The button for the first action of tbrFind is returned, which after buildToolBars is "Find".
    // The result is null while tbrFind holds no actions, or when Qt made no tool button for that
    // action.
    const QList<QAction *> actions = tbrFind->actions();
    return actions.isEmpty() ? nullptr : qobject_cast<QToolButton *>(tbrFind->widgetForAction(actions.first()));
}

#include "records/frmDocument.h"
#include "workflow/mdlDocAuthBatch.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlToolBarImage.h"
#include "core/mdlJxc.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "fields/mdlControlPanes.h"
#include "goods/mdlDrawPictures.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridOrderBy.h"
#include "grid/mdlGridOutline.h"
#include "grid/mdlGridSpecialCols.h"
#include "grid/mdlGridTotals.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeDrag.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/PaneWidths.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemParm.h"
#include "records/browser/TabDescriptors.h"
#include "records/browser/ToolBarEnd.h"
#include "records/mdlDocApproval.h"
#include "records/mdlDocOutline.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "users/mdlSystemPerm.h"
#include "workflow/mdlSystemJobs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using lw::ui::FlexGrid;
using lwrecords::SqlCondition;

namespace {

// The record id in a grid row's "ID" cell (column idCol, -1 when the grid has none): the cell's leading
// number as a whole number, read without making the cell's text (a list sets it for every row it loads).
int docRowIdAt(const FlexGrid *grid, int row, int idCol)
{
    if (!grid || idCol < 0 || row < grid->fixedRows() || row >= grid->rows())
        return 0;
    return lwconv::toLong(grid->numberMatrix(row, idCol)).value_or(0);
}

// The record ids of grid rows: the row data when it holds one, else the "ID" cell.
int docRowId(const FlexGrid *grid, int row)
{
    return grid ? docRowIdAt(grid, row, grid->colIndex(u"ID")) : 0;
}

} // namespace

frmDocument::frmDocument(QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(lwrecords::kBrowserFormName)); // what the main window looks for
    buildControls();
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(kRowChangePauseMs);
    connect(m_rowTimer, &QTimer::timeout, this, &frmDocument::loadPendingProp);
}

frmDocument::~frmDocument()
{
    if (!m_unloaded && m.mbFormLoaded)
        Form_Unload();
}

frmDocument *frmDocument::Open(int softId)
{
    auto *doc = new frmDocument;
    doc->SetSoftID(softId);
    doc->Init(softId);
    doc->Form_Load();
    return doc;
}

// ---- binding ---------------------------------------------------------------------------------------------

void frmDocument::Init(int softId, const QString &parentForm)
{
    lwrecords::Init(m, gDbSys, gSysVer, softId, parentForm);
}

void frmDocument::Init(int softId, QWidget *parentForm)
{
    m_parentForm = parentForm;
    lwrecords::Init(m, gDbSys, gSysVer, softId, parentForm ? parentForm->objectName() : QString());
}

void frmDocument::InitEx(int id, QString &table, const QString &parentForm)
{
    lwrecords::InitEx(m, gDbSys, gSysVer, id, table, parentForm);
}

QVariant frmDocument::InitDBTbl()
{
    lwrecords::InitDBTbl(m, gDbSys, gSysVer);
    return QVariant();
}

void frmDocument::SetCaption(const QString &caption)
{
    m.mstrCaption = caption;
}

QString frmDocument::GetTablePropList() const
{
    QStringList names;
    for (const lwfields::clsProp &p : mColProp)
        names << p.TableName;
    return names.join(QLatin1Char('|'));
}

QString frmDocument::settingKey(const QString &a, const QString &b) const
{
    return a + b;
}

void frmDocument::status(const QString &text)
{
    mdlSystem::ShowStatusText(text);
}

void frmDocument::markListStale(const QString &why, bool outage)
{
    const QString loaded = m_listLoadedAt.isValid() ? m_listLoadedAt.toString(QStringLiteral("HH:mm:ss")) : QString();
    const QString old = loaded.isEmpty() ? QStringLiteral("列表中的数据不是最新的。")
                                         : QStringLiteral("列表中显示的仍是 %1 载入的数据，不是最新的。").arg(loaded);
    // A lost connection is taken back from the status bar once the account set answers again; the title
    // keeps saying that the list is not refreshed.
    if (outage)
        mdlSystem::ShowOutageText(QStringLiteral("列表未刷新：") + why);
    else
        status(QStringLiteral("列表未刷新：") + why);
    if (!m_listStale) {
        m_titleBeforeStale = windowTitle();
        m_listStale = true;
    }
    setWindowTitle(m_titleBeforeStale + QStringLiteral("（未刷新%1）").arg(loaded.isEmpty() ? QString() : QStringLiteral("，") + loaded));
    lw::MsgBox(QStringLiteral("列表未能刷新：%1\n%2").arg(why, old), lw::vbExclamation);
}

void frmDocument::clearListStale()
{
    m_listLoadedAt = QDateTime::currentDateTime();
    if (!m_listStale)
        return;
    m_listStale = false;
    setWindowTitle(m_titleBeforeStale);
}

// ---- controls --------------------------------------------------------------------------------------------

void frmDocument::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(2);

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
    cmbFile = new QComboBox(this);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setEditable(true);
    cmbFile->hide();
    connect(cmbFile, &QComboBox::currentTextChanged, this, [this](const QString &t) { m.mstrRptFileName = t; });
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
    for (QWidget *w : {static_cast<QWidget *>(lblStart), static_cast<QWidget *>(dtpStart),
                       static_cast<QWidget *>(lblEnd), static_cast<QWidget *>(dtpEnd)}) {
        w->setProperty("dateFrame", true);
        w->hide();
        bar->addWidget(w);
    }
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
                QAction *item = menu->addAction(QString::fromUtf8(caption));
                item->setProperty("MenuKey", QString::fromLatin1(key));
            }
            a->setMenu(menu);
            if (auto *b = qobject_cast<QToolButton *>(tbrPropEx->widgetForAction(a)))
                b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(tbrPropEx, &QToolBar::actionTriggered, this, [this](QAction *a) {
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
    tbrPropEx->hide();
    propLayout->addWidget(tbrPropEx);
    TabProp = new QStackedWidget(propBox);
    TabProp->setObjectName(QStringLiteral("TabProp"));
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
            elcGrid = new QSplitter(Qt::Horizontal, w);
            elcGrid->setObjectName(QStringLiteral("elcGrid"));
            auto *left = new QWidget(elcGrid);
            auto *ll = new QVBoxLayout(left);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(0);
            grdProp = new FlexGrid(left);
            grdProp->setObjectName(QStringLiteral("grdProp"));
            grdProp->setContextMenuPolicy(Qt::CustomContextMenu);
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
            lstProp = new QListWidget(picViews);
            lstProp->setObjectName(QStringLiteral("lstProp"));
            lstProp->setViewMode(QListView::IconMode);
            // The attachment lists' thumbnails are 128 x 128, with the name below.
            lstProp->setIconSize(QSize(mdlDraw::kThumbEdge, mdlDraw::kThumbEdge));
            lstProp->setGridSize(QSize(mdlDraw::kThumbEdge + 24, mdlDraw::kThumbEdge + 36));
            lstProp->setResizeMode(QListView::Adjust);
            lstProp->setMovement(QListView::Static);
            lstProp->setWordWrap(true);
            lstProp->setSelectionMode(QAbstractItemView::ExtendedSelection);
            lstProp->setContextMenuPolicy(Qt::CustomContextMenu);
            picViews->addWidget(lstProp);
            WebBrowser1 = new QTextBrowser(picViews);
            WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
            WebBrowser1->setOpenLinks(false);
            picViews->addWidget(WebBrowser1);
            grdPropPic = new FlexGrid(picViews);
            grdPropPic->setObjectName(QStringLiteral("grdPropPic"));
            grdPropPic->setSelectionMode(1);
            grdPropPic->setContextMenuPolicy(Qt::CustomContextMenu);
            picViews->addWidget(grdPropPic);
            l->addWidget(picViews, 1);
        } else if (page == 7) {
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
        QAction *same = mdlSystem::AddToolBarButton(tbrProp, "AddSame", "");
        same->setToolTip(QStringLiteral("添加图片"));
        same->setVisible(false);
        mdlSystem::AddToolBarButton(tbrProp, "Open", "打开")->setToolTip(QStringLiteral("选择图片文件"));
        mdlSystem::AddToolBarButton(tbrProp, "Preview", "预览");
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
    elcRight->setStretchFactor(0, 3);
    elcRight->setStretchFactor(1, 2);
    elcMain->setStretchFactor(0, 1);
    elcMain->setStretchFactor(1, 4);
    resize(1000, 620);

    buildToolBars();

    connect(cmbField, &QComboBox::currentIndexChanged, this, [this](int) { cmbField_Click(); });
    connect(cmbValue->lineEdit(), &QLineEdit::returnPressed, this, [this] { SearchByBar(); });
    connect(txtValue, &QLineEdit::returnPressed, this, [this] { SearchByBar(); });
    connect(chkShowSum, &QCheckBox::toggled, this, [this](bool on) {
        m.mlngShowSum = on ? 1 : 0;
        refreshSumRow(); // the rows' sums, not what the row held when it was last shown (or nothing)
        grdSum->setVisible(on);
    });
    connect(chkShowPropSum, &QCheckBox::toggled, this, [this](bool on) {
        m.mlngShowPropSum = on ? 1 : 0;
        grdPropSum->setVisible(on);
        if (on && grdPropSum->cols() > 0)
            mdlGridEx::GridCalcSum(grdProp, grdPropSum);
    });
    connect(chkShowSelGroup, &QCheckBox::toggled, this, [this](bool on) { m.mlngShowSelGroup = on ? 1 : 0; });
    connect(chkSelType, &QCheckBox::toggled, this, [this](bool on) { m.mlngSelType = on ? 1 : 0; });
    connect(chkSqlUnion, &QCheckBox::toggled, this, [this](bool on) { m.mlngSqlUnion = on ? 1 : 0; });
    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { treeGroup_NodeClick(item); });
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, &frmDocument::treeGroup_Expand);
    connect(treeNavigate, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { treeNavigate_NodeClick(item); });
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
    connect(grdProp, &FlexGrid::beforeEdit, this, [](int, int, bool *cancel) { *cancel = true; });
    connect(grdProp, &FlexGrid::dblClick, this, [this] { WinCmdMsg(1125); });
    connect(grdProp, &FlexGrid::afterRowColChange, this, [this](int oldRow, int, int newRow, int) {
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
        if (url.scheme() == QLatin1String("pic"))
            OpenPicture(url.path().toInt());
    });
    TabPropEx->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabPropEx, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(6); });
    connect(grdPage, &FlexGrid::afterRowColChange, this, &frmDocument::grdPage_AfterRowColChange);
    connect(grdPage, &FlexGrid::beforeEdit, this, [this](int r, int c, bool *cancel) {
        *cancel = !mdlDoc::AuthCellEditable(grdPage, r, grdPage->colKey(c));
    });
    connect(grdPage, &FlexGrid::afterEdit, this, [this](int r, int c) {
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
        const int key = *keyCode;
        // Backspace, or Delete alone, opens the current cell's editor empty; only an approval column has one.
        mdlHotel::GridKeyPressClear(grdPage, key, shift);
        if (key == kKeyInsert || key == kKeyDown)
            grdPage_KeyDownEx(key, shift);
    });
    connect(TabPropEx, &QTabBar::currentChanged, this, &frmDocument::TabPropEx_Switch);
    connect(TabPropM, &QTabBar::currentChanged, this, &frmDocument::TabPropM_Switch);
    m_f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    m_f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_f3, &QShortcut::activated, this, [this] { WinCmdMsg(65532); });
}

void frmDocument::buildToolBars()
{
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
    for (QAction *a : tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("Exit"))
            lwrecords::KeepToolBarActionInSight(tbrTop, a); // never only behind the "»" of a narrow window
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) {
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
    for (const ToolDef &d : group)
        mdlSystem::AddToolBarButton(tbrGroup, d.key, d.caption);
    connect(tbrGroup, &QToolBar::actionTriggered, this,
            [this](QAction *a) { tbrGroup_ButtonClick(a->property("Key").toString()); });
}

void frmDocument::addAssetBusinessButton()
{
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
        if (e.group && !menu->isEmpty())
            menu->addSeparator();
        QAction *item = menu->addAction(e.caption);
        item->setData(e.id);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *item) {
        if (item->data().isValid())
            RunPopupCommand(item->data().toInt(), item->text());
    });
    // After the record commands, before the moves through the list: in sight in a window of any width.
    QAction *before = nullptr;
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("First"))
            before = a;
    }
    auto *button = new QAction(QStringLiteral("资产业务"), tbrTop);
    button->setProperty("Key", QStringLiteral("ZCYW"));
    button->setMenu(menu);
    tbrTop->insertAction(before, button);
    if (auto *b = qobject_cast<QToolButton *>(tbrTop->widgetForAction(button)))
        b->setPopupMode(QToolButton::InstantPopup);
}

QToolButton *frmDocument::findButton() const
{
    const QList<QAction *> actions = tbrFind->actions();
    return actions.isEmpty() ? nullptr : qobject_cast<QToolButton *>(tbrFind->widgetForAction(actions.first()));
}

// ---- set-up ----------------------------------------------------------------------------------------------

void frmDocument::Form_Load()
{
    m.mbFormLoaded = false;
    mDbAdo = gDbAdo;
    // The staff ages and the lease states are brought up to date once a day, before the list shows them.
    mdlSystem::ProcAutoCalc(m.mstrTableName, false);
    InitDisp();
    if (!m.mbShowNav) {
        m.mstrNodeIndexs.clear();
        LoadRecordList(SqlCondition(), m.mstrSqlCont.isEmpty() ? 15 : 0);
    }
    m.mbFormLoaded = true;
    if (!m.missing.isEmpty())
        status(QStringLiteral("记录类型的定义不完整，缺少：") + m.missing.join(QStringLiteral("、")));
}

void frmDocument::InitDisp()
{
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    QString caption = m.mstrCaption;
    if (m.mlngAuthState > 0)
        caption = m.mstrCaption + QStringLiteral("[审批]");
    if (m.mlngBrowState >= 1)
        caption = m.mstrCaption + QStringLiteral("[查看]");
    setWindowTitle(caption.isEmpty() ? QStringLiteral("记录浏览") : caption);
    m.mstrFieldCrypt = mdlSystem::GetParmValue(QStringLiteral("fieldcrypt") + grid, QString());

    m.mlngShowSum = mdlReg::GetRegSetting(form + QStringLiteral("chkShowSum"), 0).toInt();
    m.mlngShowPropSum = mdlReg::GetRegSetting(form + QStringLiteral("chkShowPropSum"), 0).toInt();
    m.mlngSqlUnion = mdlReg::GetRegSetting(form + QStringLiteral("chkSqlUnion"), 0).toInt();
    // Only tables whose rows hang under each other by ParentID may show the outline.
    if (!mdlDoc::IsOutlineTable(m.mstrTableName))
        m.mlngShowTree = 0;
    chkShowSum->setChecked(m.mlngShowSum == 1);
    grdSum->setVisible(m.mlngShowSum == 1);
    chkSqlUnion->setChecked(m.mlngSqlUnion == 1);
    chkShowPropSum->setChecked(m.mlngShowPropSum == 1);
    grdPropSum->setVisible(m.mlngShowPropSum == 1);
    m.mlngShowSelGroup =
        mdlReg::GetRegSetting(form + QString::number(m.mlngSoftID) + QStringLiteral("chkShowSelGroup"), 0).toInt();
    m.mlngSelType = mdlReg::GetRegSetting(form + QStringLiteral("chkSelType"), 1).toInt();
    chkShowSelGroup->setChecked(m.mlngShowSelGroup == 1);
    chkSelType->setChecked(m.mlngSelType == 1);
    if (m.mlngMsgID == 0)
        m.mlngMsgID = 1133;

    if (m.mlngGridType != 0) {
        if (const auto layout = mdlGridEx::GridDispOf(m.mlngGridType); !layout || layout->Count() == 0)
            m.missing << QStringLiteral("GridDisp ") + QString::number(m.mlngGridType);
        mdlGridEx::InitGrid(grdPage, m.mlngGridType, true, m.mlngMsgID);
        mdlGridEx::InitGrid(grdSum, m.mlngGridType, false, m.mlngMsgID);
        grdSum->setFixedRows(0);
        grdSum->setRows(1);
        grdPage->attachFooter(grdSum);
        // Lists of records that pass an approval flow carry the check columns of batch approval.
        const bool authCols = m.mlngAuthBatch == 1 || m.mlngNeedAuth == 1;
        if (authCols)
            mdlGridEx::GridAddAuthCols(grdPage, m.mlngAuthState);
        // An approval list decides its ticked rows with the batch command.
        if (m.mlngAuthBatch == 1)
            for (QAction *a : tbrTop->actions())
                if (a->property("Key").toString() == QLatin1String("BatchSubmit"))
                    a->setVisible(true);
        grdPage->setEditable(authCols ? 1 : 0); // only the approval cells are ever edited
        grdSum->setVisible(m.mlngShowSum == 1);
        if (m.mlngShowTree == 1) {
            const int codeCol = grdPage->colIndex(u"Code");
            if (codeCol >= 0)
                grdPage->setOutlineCol(codeCol);
        }
    }
    // The depreciation list books the month from its first tool-bar button ("资产计提", key ZCJT); asset
    // lists carry the asset records and the depreciation in a drop-down; then every tool bar its pictures.
    if (tbrTop->actions().isEmpty()
        || tbrTop->actions().first()->property("Key").toString() != QLatin1String("ZCJT"))
        mdlSystem::SetToolBarByMsgID(m.mlngGridType, tbrTop);
    addAssetBusinessButton();
    for (QToolBar *bar : {tbrTop, tbrFind, tbrGroup, tbrPropEx, tbrProp, tbrTab})
        mdlSystem::InitToolBarImage(bar);
    // The photo box belongs to record types whose table keeps photos.
    m_hasPhotoTable = mDbAdo && lwrecords::HasPhotoTable(*mDbAdo, m.mstrTableName);
    framePhoto->setVisible(m_hasPhotoTable);
    loadSearchFields();
    dtpStart->setDate(QDate::currentDate().addDays(-365));
    dtpEnd->setDate(QDate::currentDate());
    m.mlngPropPicGridType = 1002;
    InitTabProp(0);
    if (m.mlngHideTreeGroup == 1) {
        m.mlngSqlUnion = 0;
        chkSqlUnion->setChecked(false);
    }

    if (m.mbShowNav) {
        treeGroup->setTreeTag(m.mstrTableGroup);
        if (m.mlngHideTreeGroup != 1 && !m.mstrTableGroup.isEmpty()) {
            bool failed = false;
            QString filter = groupPermCondition(QStringLiteral("ID"), 1, &failed);
            if (!failed) {
                bool showCode = false;
                mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), filter);
                mdlIndex::ExpandNode(treeGroup);
            }
            m.mCurGroupIndex =
                mdlReg::GetRegSetting(form + QStringLiteral("CurGroupIndex") + grid, 2).toInt();
        }
        const QString key = mdlIndex::GroupNodeKey(m.mCurGroupIndex);
        if (!m.mstrTableGroup.isEmpty() && mdlIndex::IsExistNode(key, treeGroup)) {
            QTreeWidgetItem *node = treeGroup->node(key);
            treeGroup->selectNode(node);
            m.mCurGroupIndex = -1;
            QTreeWidgetItem *root = node;
            while (root->parent())
                root = root->parent();
            // A window opens with its rows: a remembered root lists what a click on it lists.
            if (node->text(0) == root->text(0) && m.mlngLoadAll == 1)
                LoadRecordList(SqlCondition(), 0);
            else
                treeGroup_NodeClick(node);
        } else {
            m.mCurGroupIndex = -1;
            // No remembered group to open on (none yet, or one since removed): the first root of the tree,
            // or the whole list where there is no tree, rather than an empty list until a click.
            QTreeWidgetItem *first = m.mstrTableGroup.isEmpty() ? nullptr : treeGroup->topLevelItem(0);
            if (first && m.mlngLoadAll != 1) {
                treeGroup->selectNode(first);
                treeGroup_NodeClick(first);
            } else {
                LoadRecordList(SqlCondition(), 0);
            }
        }
        LoadNavigate();
    }
    LoadDftRptList();
    // The pane sizes are applied once the window has its size (first show).
    // The top tool-bar band stays only when asked for and not hidden.
    tbrTop->setVisible(!(m.mlngShowToolBar != 1 && m.mlngHideToolBar == 1) && m.mlngHideToolBar != 1);
    for (QAction *a : tbrTop->actions()) {
        if (a->property("Key").toString() == QLatin1String("FindProjIO"))
            a->setVisible(m.mlngGridType == 6020); // the assets issued to a project: the issue list only
    }
    if (m.mlngBrowState == 1) {
        for (QAction *a : tbrTop->actions()) {
            const QString k = a->property("Key").toString();
            if (k == QLatin1String("Add") || k == QLatin1String("AddLike") || k == QLatin1String("Edit")
                || k == QLatin1String("DelNull") || k == QLatin1String("ReCode") || k == QLatin1String("Import")
                || k == QLatin1String("SearchOrder"))
                a->setVisible(false);
        }
    }
}

void frmDocument::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_panesApplied)
        return;
    m_panesApplied = true;
    // In the workspace the main window's F3 reaches the active browser; a second binding of the key in the
    // same window would make it ambiguous, so that neither would fire.
    m_f3->setEnabled(!qobject_cast<QMdiSubWindow *>(parentWidget()));
    // The placement the user left this record type in; a browser seen for the first time fills the workspace.
    if (QWidget *frame = placementFrame()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(frame);
        if (sub)
            sub->setProperty(mdlReg::kPlacementNameProperty, objectName());
        int state = 2;
        const bool stored = mdlReg::HasFormPos(frame, placementSuffix(), &state);
        if (sub && (!stored || state == 2)) {
            sub->showMaximized();
        } else if (sub) {
            // A size of the user's own, once the workspace has activated the window (which maximizes it
            // while its neighbour is maximized).
            QTimer::singleShot(0, this, [this] {
                auto *frameNow = qobject_cast<QMdiSubWindow *>(placementFrame());
                if (!frameNow)
                    return;
                if (frameNow->isMaximized())
                    frameNow->showNormal();
                mdlReg::LoadFormPosEx(frameNow, placementSuffix(), false);
            });
        } else if (stored) {
            mdlReg::LoadFormPosEx(frame, placementSuffix(), false);
        }
    }
    QTimer::singleShot(0, this, [this] {
        const int w = std::max(elcMain->width(), 400);
        const int h = std::max(elcRight->height(), 300);
        elcMain->setSizes({lw::ui::BrowserTreeDefaultWidth(w), w - lw::ui::BrowserTreeDefaultWidth(w)});
        elcRight->setSizes({h * 3 / 5, h - h * 3 / 5});
        elcLeft->setSizes({elcLeft->height() * 3 / 5, elcLeft->height() * 2 / 5});
        applyPanes();
    });
}

void frmDocument::LoadDftRptList()
{
    // The print templates of the record type; the print button and the list stay hidden (printing comes
    // with its own subsystem), the chosen template is kept for it.
    cmbFile->clear();
    cmbFile->setEditText(m.mstrRptFileName);
    if (gDbSys) {
        if (const auto rs = gDbSys->OpenRsParams(
                QStringLiteral("Select FileName From DBTblDftRpt Where ObjID=? Order By OrderNo, ID"), {m.mlngGridType})) {
            for (; !rs->IsEOF(); rs->MoveNext())
                cmbFile->addItem(rs->Fields(0).Text());
        }
    }
    const QString key = m.hostFormName + QStringLiteral("cmbFile")
                        + QString::number(m.mlngGridType);
    const QString remembered = mdlReg::GetRegSetting(key, QString()).toString();
    if (const int i = cmbFile->findText(remembered); i >= 0)
        cmbFile->setCurrentIndex(i);
    if (!cmbFile->currentText().isEmpty())
        m.mstrRptFileName = cmbFile->currentText();
    cmbFile->hide();
    for (QAction *a : tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("PrintPreview"))
            a->setVisible(false);
}

void frmDocument::applyPanes()
{
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    QWidget *left = elcMain->widget(0);
    left->setVisible(m.mbShowNav);
    if (m.mbShowNav)
        mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcMain"), elcMain, 5, 0);
    // A record type without property tabs has nothing to show under its list: the list takes the room.
    elcRight->widget(1)->setVisible(m.mbShowProp && !(mColPropM.isEmpty() && mColProp.isEmpty()));
    if (elcRight->widget(1)->isVisibleTo(elcRight))
        m.mlngElcState = mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcRight"), elcRight, 4, 1) == 1 ? 0 : 1;
    // An approval window and a window asked to hide it show no group tree.
    const bool groupTree = m.mlngHideTreeGroup != 1 && m.mlngNeedAuth != 1;
    treeGroup->setVisible(groupTree);
    tbrGroup->setVisible(groupTree && !m.mstrTableGroup.isEmpty());
    chkSqlUnion->setVisible(groupTree);
    if (m.mlngNeedAuth < 1)
        mdlControl::RegLoadSaveElasticPos(form + grid + QStringLiteral("elcLeft") + QString::number(m.mlngNeedAuth)
                                              + QStringLiteral("N") + QString::number(m.mlngAuthState) + QStringLiteral("S"),
                                          elcLeft, 4, 0);
}

void frmDocument::loadSearchFields()
{
    const QSignalBlocker block(cmbField);
    cmbField->clear();
    if (!gDbSys)
        return;
    const auto rs = gDbSys->OpenRsParams(
        QStringLiteral("Select * From GridDisp Where GridType=? And SQLFlag = 1 Order By OrderNo"), {m.mlngGridType});
    if (!rs)
        return;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString key = rs->HasField(QStringLiteral("Key")) ? rs->Text(QStringLiteral("Key")) : QString();
        const QString caption = rs->HasField(QStringLiteral("Caption")) ? rs->Text(QStringLiteral("Caption")) : key;
        const int type = rs->HasField(QStringLiteral("DataType")) ? lwconv::leadingLongOrZero(rs->Text(QStringLiteral("DataType"))) : 0;
        cmbField->addItem(caption.isEmpty() ? key : caption, key);
        cmbField->setItemData(cmbField->count() - 1, type, Qt::UserRole + 1);
    }
    const int saved = mdlReg::GetRegSetting(QStringLiteral("cmbField") + QString::number(m.mlngGridType), 0).toInt();
    if (saved >= 0 && saved < cmbField->count())
        cmbField->setCurrentIndex(saved);
    cmbField_Click();
}

void frmDocument::cmbField_Click()
{
    const int i = cmbField->currentIndex();
    if (i < 0)
        return;
    const int type = cmbField->itemData(i, Qt::UserRole + 1).toInt();
    cmbValue->clear();
    cmbValue->addItem(QStringLiteral("所有"));
    const bool date = type == 7;
    m.mlngSearchByList = date ? 0 : 1;
    if (!date) {
        // The column's own drop-down values follow "所有".
        const QSignalBlocker block(cmbValue);
        mdlSystem::LoadCmbList(cmbValue, cmbField->itemData(i).toString(), false);
        cmbValue->setCurrentIndex(0);
    }
    for (QObject *o : children()) {
        if (auto *w = qobject_cast<QWidget *>(o); w && w->property("dateFrame").toBool())
            w->setVisible(date);
    }
    cmbValue->setVisible(!date);
    txtValue->hide();
    cmdReadCard->hide();
    mdlSystem::InitDateMenu(findButton(), date ? 0 : 1);
    if (QToolButton *b = findButton(); b && b->menu() && !b->menu()->property("wired").toBool()) {
        b->menu()->setProperty("wired", true);
        connect(b->menu(), &QMenu::triggered, this,
                [this](QAction *item) { tbrTop_ButtonMenuClick(item->property("Key").toString()); });
    }
}

// ---- the list --------------------------------------------------------------------------------------------

QString frmDocument::groupPermCondition(const QString &field, int ancestors, bool *failed)
{
    *failed = false;
    try {
        return mdlSystem::GetGroupPermSql(m.mstrTableGroup, field, 0, m.mlngMsgID, ancestors);
    } catch (const mdlSystem::GroupPermError &e) {
        *failed = true;
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), m.mstrTableGroup, QString::fromUtf8(e.what()));
        const DbError &why = gDbAdo ? gDbAdo->LastError() : DbError();
        const bool outage = why.category() == DbError::Category::Connect;
        markListStale(outage ? why.userText() : QStringLiteral("无法读取分组权限，原因已记入错误日志。"), outage);
        return QString();
    }
}

QStringList frmDocument::listColumns()
{
    // The source's columns, read once per source and connection (a statement that returns no row).
    const QString source = m.mstrViewName.isEmpty() || !lwrecords::ListAlias(m).isEmpty() ? m.mstrTableName : m.mstrViewName;
    if (source != m_listSource || mDbAdo.get() != m_listSourceDb) {
        m_listSource = source;
        m_listSourceDb = mDbAdo.get();
        m_listSourceColumns.clear();
        if (lwrecords::IsPlainName(source)) {
            if (const auto rs = mDbAdo->OpenRs(QStringLiteral("Select * From ") + source + QStringLiteral(" Where 1=0")))
                for (int j = 0; j < rs->FieldCount(); ++j)
                    m_listSourceColumns << rs->Fields(j).Name();
        }
    }
    // Those the grid lays out, and the row's ID.
    QStringList columns;
    const auto add = [&](const QString &key) {
        for (const QString &c : std::as_const(m_listSourceColumns))
            if (c.compare(key, Qt::CaseInsensitive) == 0 && !columns.contains(c))
                columns << c;
    };
    for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c)
        add(grdPage->colKey(c));
    if (columns.isEmpty())
        return columns; // a grid without a laid-out column of the source: the statement stays whole
    add(QStringLiteral("ID"));
    return columns;
}

bool frmDocument::LoadRecordList(const SqlCondition &condition, int top)
{
    if (m_loadingList)
        return false;
    QString perm;
    switch (lwrecords::PermFilterFor(m)) {
    case lwrecords::ListPermFilter::BillMaker:
        perm = mdlSystem::GetBillManSql(m.mlngGridType, m.mlngMsgID);
        break;
    case lwrecords::ListPermFilter::GroupVisibility: {
        bool failed = false;
        perm = groupPermCondition(QStringLiteral("GroupID"), 0, &failed);
        if (failed)
            return false; // never show the list unfiltered by mistake
        break;
    }
    case lwrecords::ListPermFilter::None:
        break;
    }
    const QString alias = lwrecords::ListAlias(m);
    const QString orderBy = top > 0 ? QString() : mdlGridEx::GetGridOrderBySql(m.mlngGridType, true, alias);
    // A heading the user sorted by orders a limited list in the statement (all rows are sorted in the grid).
    const QString headingOrder =
        top > 0 && !m_sortKey.isEmpty() ? lwrecords::HeadingOrderBy(alias, m_sortKey, m_sortAscending, listColumns())
                                        : QString();
    lwrecords::ListStatement st = lwrecords::BuildRecordListStatement(m, condition, top, perm, orderBy, headingOrder);
    if (!st.ok) {
        status(st.error);
        return false;
    }
    if (!mDbAdo)
        mDbAdo = gDbAdo;
    if (!mDbAdo)
        return false;
    lwrecords::NarrowListColumns(st, m, listColumns());

    // The rows are read before the list is emptied: a refresh that cannot read keeps the rows shown.
    std::shared_ptr<Recordset> rs;
    if (m.mlngShowTree != 1) {
        rs = mDbAdo->OpenRsParams(st.sql, st.params);
        if (!rs && mDbAdo->LastError().category() == DbError::Category::Connect) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, mDbAdo->GetLastError());
            markListStale(mDbAdo->LastError().userText(), true);
            return false;
        }
    }
    m_listCondition = condition;
    m_listTop = top;
    m_loadingList = true;
    lw::WaitCursor busy;
    mdlSystem::ProgressOn(QStringLiteral("正在加载数据"));
    bool ok = false;
    m.mlngCurID = -1;
    m_rowTimer->stop();
    if (grdProp)
        grdProp->setRows(grdProp->fixedRows());
    try {
        const QSignalBlocker block(grdPage);
        grdPage->setRedraw(false);
        grdPage->setRows(grdPage->fixedRows());
        if (m.mlngShowTree == 1) {
            ok = mdlDoc::LoadOutlineList(grdPage, mDbAdo, st.sql, st.params, m.mstrTableName);
            if (!ok)
                status(QStringLiteral("列表未能载入，原因已记入错误日志"));
        } else {
            if (!rs) {
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, mDbAdo->GetLastError());
                status(QStringLiteral("列表未能载入，原因已记入错误日志"));
            } else {
                mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
                ok = true;
            }
        }
        const int idCol = grdPage->colIndex(u"ID");
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
            grdPage->setRowData(r, lw::ui::FlexRowData::fromNumber(docRowIdAt(grdPage, r, idCol)));
        // A limit reached may have left records out (a joined list is never limited).
        m_listPartial = top > 0 && alias.isEmpty() && grdPage->rows() - grdPage->fixedRows() >= top;
        // The heading sort the user chose holds over the load: the statement ordered a partial list, the grid
        // orders a whole one.
        const int sortCol = m_sortKey.isEmpty() ? -1 : grdPage->colIndex(m_sortKey);
        if (sortCol < grdPage->fixedCols()) {
            m_sortKey.clear();
            grdPage->setSortIndicator(-1, true);
        } else if (!headingOrder.isEmpty()) {
            grdPage->setSortIndicator(sortCol, m_sortAscending);
        } else {
            grdPage->sort(sortCol, m_sortAscending);
            mdlGridEx::RefreshGridRowNo(grdPage);
        }
        refreshSumRow();
        if (grdPage->rows() > grdPage->fixedRows()) {
            grdPage->setRow(grdPage->fixedRows());
            grdPage->showCell(grdPage->fixedRows(), std::max(grdPage->col(), 0));
        }
        grdPage->setRedraw(true);
        mdlGridEx::GridSetColor(grdPage, m.mlngGridType);
        if (m.mlngAuthBatch == 1 || m.mlngNeedAuth == 1)
            mdlDoc::GridInitAuthCols(m.mlngAuthState == 1 ? 1 : 0, grdPage, m.mstrAuthStatus);
    } catch (const std::exception &e) {
        grdPage->setRedraw(true);
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadRecordList"), st.sql, QString::fromUtf8(e.what()));
        ok = false;
    }
    mdlSystem::ProgressOff();
    m_loadingList = false;
    if (ok)
        clearListStale();
    if (grdPage->rows() > grdPage->fixedRows())
        onRowChanged(grdPage->row());
    return ok;
}

bool frmDocument::SearchByBar()
{
    lwrecords::SearchBar bar;
    bar.searchByList = m.mlngSearchByList;
    const int i = cmbField->currentIndex();
    if (i >= 0) {
        bar.key = cmbField->itemData(i).toString();
        bar.keyDataType = cmbField->itemData(i, Qt::UserRole + 1).toInt();
        const int col = bar.key.isEmpty() ? -1 : grdPage->colIndex(bar.key);
        if (col >= 0)
            bar.keyDataType = grdPage->colDataType(col) != 0 ? grdPage->colDataType(col) : bar.keyDataType;
    }
    bar.valueListVisible = !cmbValue->isHidden();
    bar.valueText = cmbValue->currentText();
    const int vi = cmbValue->findText(bar.valueText);
    if (vi > 0 && cmbValue->itemData(vi).isValid())
        bar.valueItemData = cmbValue->itemData(vi);
    bar.freeText = txtValue->text();
    bar.start = dtpStart->dateTime();
    bar.end = dtpEnd->dateTime();
    if (m_presetRange && m_presetRange->start.date() == bar.start.date() && m_presetRange->end.date() == bar.end.date()) {
        // A preset's times stand as they are; dates the user picked run over whole days.
        bar.start = m_presetRange->start;
        bar.end = m_presetRange->end;
        bar.startHasTime = bar.endHasTime = true;
    }
    const lwrecords::SearchResult r = lwrecords::BuildSearchCondition(m, bar);
    if (!r.ok) {
        lw::MsgBox(r.error, lw::vbExclamation);
        return false;
    }
    return LoadRecordList(r.condition, 0);
}

// ---- trees -----------------------------------------------------------------------------------------------

void frmDocument::LoadNavigate()
{
    if (m.mstrStrNavIndex.trimmed().isEmpty() || !mDbAdo)
        return;
    QString ids;
    if (!mdlIndex::NormalizeIdList(m.mstrStrNavIndex, &ids) || ids.isEmpty()) {
        status(QStringLiteral("导航分类设置无效：") + m.mstrStrNavIndex);
        return;
    }
    const auto rs = mDbAdo->OpenRs(QStringLiteral("Select * From Pub_TypeList Where ID In (") + ids
                                   + QStringLiteral(")  Order By ParentID, OrderNo"));
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), ids, mDbAdo->GetLastError());
        return;
    }
    treeNavigate->removeAllNodes();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        const QString name = rs->Text(QStringLiteral("Name"));
        const QString code = rs->HasField(QStringLiteral("Code")) ? rs->Text(QStringLiteral("Code")) : QString();
        const QString source = rs->HasField(QStringLiteral("tblName")) ? rs->Text(QStringLiteral("tblName")).trimmed() : QString();
        QTreeWidgetItem *node = treeNavigate->addNode(nullptr, QString::number(id) + QLatin1Char('K'), name, 1);
        if (!node)
            continue;
        if (source.isEmpty()) {
            mdlIndex::LoadIndexChild(treeNavigate, mDbAdo, QStringLiteral("Pub_TypeDetail"), QStringLiteral("ObjID"), node,
                                     false, QStringLiteral("Name"));
        } else {
            QString member;
            if (source == QLatin1String("Equip_TypeX"))
                member = QStringLiteral("Select * from Equip_TypeX Where Data<>1 order by OrderNo");
            else if (source == QLatin1String("HTB Where SBIOType<>1")) {
                member = QStringLiteral("Select * from HTB Where SBIOType<>1");
                try {
                    const QString f = mdlSystem::GetGroupPermSql(QStringLiteral("HTB"), QStringLiteral("GroupID"), 82);
                    if (!f.isEmpty())
                        member += QStringLiteral(" and ") + f;
                } catch (const mdlSystem::GroupPermError &e) {
                    mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), source, QString::fromUtf8(e.what()));
                    continue;
                }
            } else if (lwrecords::IsPlainName(source))
                member = QStringLiteral("Select * from ") + source;
            else {
                // A value source that is no table name is passed over and written down.
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), name, QStringLiteral("值来源无效：") + source);
                continue;
            }
            mdlIndex::LoadIndexChild(treeNavigate, mDbAdo, member, QString(), node, false, QStringLiteral("Name"));
        }
        lw::KeyedTree::setNodeTag(node, code);
    }
    mdlIndex::ExpandNode(treeNavigate);
}

void frmDocument::treeGroup_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const int id = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    if (id == m.mCurGroupIndex)
        return;
    m.mCurGroupIndex = id;
    // The groups below the node count too, also those not opened yet: load them first (one statement per
    // level that has sub-groups), leaving the tree opened as the user left it.
    QList<QTreeWidgetItem *> pending{node};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *n = pending.takeFirst();
        if (n->childCount() == 1 && lw::KeyedTree::key(n->child(0)) == mdlIndex::GetTmpNodeKey(lw::KeyedTree::key(n))) {
            const bool wasOpen = n->isExpanded();
            treeGroup->setNodeExpanded(n, true);
            if (!wasOpen && n != node)
                treeGroup->setNodeExpanded(n, false);
        }
        for (int i = 0; i < n->childCount(); ++i)
            pending << n->child(i);
    }
    m.mstrNodeIndexs = mdlIndex::GetNodeChildIndexS(node);
    QTreeWidgetItem *root = node;
    while (root->parent())
        root = root->parent();
    if (node->text(0) == root->text(0)) {
        const int at = treeGroup->indexOfTopLevelItem(root);
        QTreeWidgetItem *next = treeGroup->topLevelItem(at + 1);
        if (!next || next->text(0).isEmpty())
            m.mstrNodeIndexs.clear(); // the single root stands for every record
    }
    if (m.groupGridTypes)
        ChangeGridTypeByGroup(id);
    LoadRecordList(SqlCondition(), 0);
}

bool frmDocument::ChangeGridTypeByGroup(int groupId)
{
    if (m.mlngGridTypeOrg == 0)
        m.mlngGridTypeOrg = m.mlngGridType;
    // An unreadable group row counts as a group without a record type of its own (the service logs why).
    const int own = mdlSystem::GetGridTypeByID(m.mstrTableGroup, groupId).toInt();
    if (own < 1) {
        if (m.mlngGridType == m.mlngGridTypeOrg)
            return false;
        m.mlngGridType = m.mlngGridTypeOrg;
    } else {
        m.mlngGridType = own;
    }
    loadSearchFields();
    mdlGridEx::InitGrid(grdPage, m.mlngGridType, true, m.mlngMsgID);
    mdlGridEx::InitGrid(grdSum, m.mlngGridType, false, m.mlngMsgID);
    grdSum->setFixedRows(0);
    grdSum->setRows(1);
    mdlGridEx::InitGridComboList(grdPage, m.mlngGridType, false);
    return true;
}

void frmDocument::treeGroup_Expand(QTreeWidgetItem *node)
{
    bool failed = false;
    QString filter = groupPermCondition(QStringLiteral("ID"), 1, &failed);
    if (failed)
        return;
    bool showCode = false;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, node, 0, showCode, QString(), filter);
}

void frmDocument::treeNavigate_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = lw::KeyedTree::key(node);
    const QString code = node->parent() ? lw::KeyedTree::nodeTag(node->parent()).toString() : QString();
    const SqlCondition c = lwrecords::NavigateCondition(m, key, code, node->text(0));
    if (c.isEmpty())
        return;
    m.mstrAuthStatus = node->text(0);
    UpdateUI();
    LoadRecordList(c, 0);
}

void frmDocument::tbrGroup_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("groupadd"))
        WinCmdMsg(1035);
    else if (k == QLatin1String("groupaddchild"))
        WinCmdMsg(1036);
    else if (k == QLatin1String("groupedit"))
        WinCmdMsg(1038);
    else if (k == QLatin1String("groupdel"))
        WinCmdMsg(1037);
}

bool frmDocument::isAllRecordsRoot(QTreeWidgetItem *node) const
{
    // Every group table has its root "所有" as its only top-level group (no group is added beside it).
    return node && !node->parent();
}

QString frmDocument::dropRefusal(QTreeWidgetItem *node) const
{
    if (!node)
        return QStringLiteral("请把记录拖到一个分组上");
    if (lw::KeyedTree::key(node) == QLatin1String("0K"))
        return QStringLiteral("不能把记录移到该分组");
    if (node == treeGroup->currentItem())
        return QStringLiteral("记录已在当前分组【") + node->text(0) + QStringLiteral("】中，请拖到另一个分组");
    if (isAllRecordsRoot(node))
        return QStringLiteral("【") + node->text(0) + QStringLiteral("】包含全部记录，不能把记录移到该分组");
    return QString();
}

bool frmDocument::GroupDragOver(const QPoint &at)
{
    // The rule reads the drag source: here always this window's list (its drags name it when they start).
    mdlIndex::gDragSource = grdPage;
    int effect = mdlIndex::kDropEffectNone;
    mdlIndex::IndexDragOver(treeGroup, float(at.x()), float(at.y()), effect);
    if (effect == mdlIndex::kDropEffectMove && mdlIndex::gDragSource == grdPage
        && isAllRecordsRoot(treeGroup->itemAt(at)))
        effect = mdlIndex::kDropEffectNone;
    if (effect != mdlIndex::kDropEffectMove)
        treeGroup->setDropHighlight(nullptr);
    return effect == mdlIndex::kDropEffectMove;
}

bool frmDocument::DropRowsOnGroup(FlexGrid *sourceGrid, const QList<int> &rows, QTreeWidgetItem *node)
{
    qCDebug(lcRecords) << "rows dropped on group" << (node ? lw::KeyedTree::key(node) : QString()) << "rows" << rows.size()
                       << "top-level groups" << treeGroup->topLevelItemCount();
    if (!sourceGrid || sourceGrid != grdPage || !node || rows.isEmpty())
        return false;
    if (const QString why = dropRefusal(node); !why.isEmpty()) {
        status(why);
        return false;
    }
    // Regrouping changes records: the user needs the modify right of the window's command.
    if (mdlSystem::IsNotValidOperMsg(m.mlngMsgID != 0 ? m.mlngMsgID : 1133, 3))
        return false;
    const int target = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    QString allowed;
    try {
        allowed = mdlSystem::GetGroupPermSql(m.mstrTableGroup, QStringLiteral("ID"), 0, m.mlngMsgID);
    } catch (const mdlSystem::GroupPermError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("DropRowsOnGroup"), m.mstrTableGroup, QString::fromUtf8(e.what()));
        return false;
    }
    if (!allowed.isEmpty()) {
        // "ID In (4,9,0)": the target must be one of the listed groups.
        const int open = allowed.indexOf(QLatin1Char('('));
        const int close = allowed.lastIndexOf(QLatin1Char(')'));
        const QStringList ids = allowed.mid(open + 1, close - open - 1).split(QLatin1Char(','));
        bool found = false;
        for (const QString &i : ids)
            found = found || i.trimmed().toInt() == target;
        if (!found) {
            lw::MsgBox(QStringLiteral("您没有该分组的权限，不能把记录移到该分组！"), lw::vbExclamation);
            return false;
        }
    }
    QList<int> ids;
    for (int r : rows) {
        const int id = docRowId(sourceGrid, r);
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return false;
    const QString field = m.mstrTGField.isEmpty() ? QStringLiteral("GroupID") : m.mstrTGField;
    if (!lwrecords::IsPlainName(field) || !lwrecords::IsPlainName(m.mstrTableName))
        return false;
    {
        // One statement per record, all in one unit of work: a refused row leaves every record where it was.
        const QString sql = QStringLiteral("Update ") + m.mstrTableName + QStringLiteral(" Set ") + field
                            + QStringLiteral(" = ? Where ID = ?");
        DbTransaction tx(*mDbAdo);
        int failedId = 0;
        bool ok = tx.ok();
        for (int i = 0; ok && i < ids.size(); ++i) {
            ok = mDbAdo->ExecParams(sql, {target, ids.at(i)});
            if (!ok)
                failedId = ids.at(i);
        }
        if (!ok || !tx.commit()) {
            mdlFile::SaveErrorLog(this, QStringLiteral("DropRowsOnGroup"),
                                  QStringLiteral("%1 records to group %2, failed at ID %3").arg(ids.size()).arg(target).arg(failedId),
                                  mDbAdo->GetLastError());
            status(QStringLiteral("记录未能移到该分组，没有记录被移动，原因已记入错误日志"));
            return false;
        }
    }
    treeGroup->selectNode(node);
    m.mCurGroupIndex = -1;
    treeGroup_NodeClick(node);
    status(QStringLiteral("已把 %1 条记录移到分组【%2】").arg(ids.size()).arg(node->text(0)));
    return true;
}

bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rtfProp && event->type() == QEvent::FocusOut && rtfProp->document()->isModified())
        SaveRemark();
    if (watched == grdPage && event->type() == QEvent::ContextMenu) {
        // A right click has shown the menu already (grdPage_MouseDown); the menu key shows it here.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse)
            ShowPopupMenu(1);
        return true;
    }
    if (watched == picPhoto && event->type() == QEvent::Resize)
        showPhotoImage();
    if (watched == treeGroup->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (FlexGrid::dragSourceOf(e) == grdPage) {
                const bool allowed = GroupDragOver(e->position().toPoint());
                // The enter is taken in any case, so that the tree keeps hearing where the pointer goes.
                e->setDropAction(allowed ? Qt::MoveAction : Qt::IgnoreAction);
                if (allowed || event->type() == QEvent::DragEnter)
                    e->accept();
                else
                    e->ignore();
                return true;
            }
        } else if (event->type() == QEvent::DragLeave) {
            treeGroup->setDropHighlight(nullptr);
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            FlexGrid *source = FlexGrid::dragSourceOf(e);
            QTreeWidgetItem *node = treeGroup->itemAt(e->position().toPoint());
            treeGroup->setDropHighlight(nullptr);
            if (source == grdPage && node) {
                QList<int> rows;
                for (const QString &r : QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(FlexGrid::kRowsMimeType)))
                                            .split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
                    rows << r.toInt();
                e->setDropAction(Qt::IgnoreAction); // the source removes nothing
                e->accept();
                DropRowsOnGroup(source, rows, node);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString frmDocument::GetDetailInfo()
{
    // The current record as text, one line per visible column of the list layout; "" on the header row.
    if (grdPage->row() < grdPage->fixedRows() || m.mlngCurID <= 0 || !lwrecords::IsPlainName(m.mstrTableName))
        return QString();
    mAdoRs = mdlJxc::OpenRsByID(m.mlngCurID, mDbAdo, m.mstrTableName);
    QString first;
    QString second;
    if (!mdlDoc::FillDetailInfo(mAdoRs.get(), m.mlngGridType, first, second))
        return QString();
    return first + second;
}

void frmDocument::SetControlText(const QString &code, const QString &text, qint64 id)
{
    Q_UNUSED(code)
    Q_UNUSED(id)
    const QString field = m.mstrCurCtrlField.toLower();
    if (field == QLatin1String("projname") || field == QLatin1String("htcode"))
        LoadProjectAssets(text);
}

bool frmDocument::LoadProjectAssets(const QString &projectName)
{
    const QString ids = mdlDoc::GetEquipOutByProj(projectName);
    lwrecords::SqlCondition c;
    // A project with no issued assets shows an empty list.
    c.text = ids.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("ID In (") + ids + QStringLiteral(" )");
    return LoadRecordList(c, 0);
}

QWidget *frmDocument::placementFrame() const
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return isWindow() ? const_cast<frmDocument *>(this) : nullptr;
}

QString frmDocument::placementSuffix() const
{
    // A browser opened for a caller keeps its placement apart from the same record type opened alone.
    return QString::number(m.mlngGridType) + m.mfrmParent;
}

// ---- unload ----------------------------------------------------------------------------------------------

void frmDocument::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmDocument::Form_Unload()
{
    if (m_unloaded || !m.mbFormLoaded)
        return;
    m_unloaded = true;
    const QString form = m.hostFormName;
    const QString grid = QString::number(m.mlngGridType);
    try {
        if (m.mlngGridType != 0)
            mdlGridEx::SaveGridColWidth(grdPage, m.mlngGridType);
        if (QWidget *frame = placementFrame(); frame && m_panesApplied)
            mdlReg::SaveFormPosEx(frame, placementSuffix());
        if (m.mbShowNav)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcMain"), elcMain, 5, 0, 1);
        if (m.mbShowProp)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcRight"), elcRight, 4, 1,
                                          m.mlngElcState == 1 ? 0 : 1);
        mdlReg::SetRegSetting(QStringLiteral("CurTabPropEx") + QString::number(m.mlngSoftID), m.mcurPropPage);
        mdlReg::SetRegSetting(QStringLiteral("CurTabPropM") + QString::number(m.mlngSoftID),
                              std::max(TabPropM->currentIndex(), 0));
        mdlReg::SetRegSetting(QStringLiteral("cmbField") + grid, cmbField->currentIndex());
        mdlReg::SetRegSetting(form + QStringLiteral("CurGroupIndex") + grid, m.mCurGroupIndex);
        if (m.mlngNeedAuth < 1)
            mdlControl::RegSaveElasticPos(form + grid + QStringLiteral("elcLeft") + QString::number(m.mlngNeedAuth)
                                              + QStringLiteral("N") + QString::number(m.mlngAuthState) + QStringLiteral("S"),
                                          elcLeft, 4, 0, 1);
        mdlReg::SetRegSetting(form + QStringLiteral("chkShowSum"), chkShowSum->isChecked() ? 1 : 0);
        if (m.storesPropSum)
            mdlReg::SetRegSetting(form + QStringLiteral("chkShowPropSum"), m.mlngShowPropSum);
        mdlReg::SetRegSetting(form + QString::number(m.mlngSoftID) + QStringLiteral("chkShowSelGroup"),
                              chkShowSelGroup->isChecked() ? 1 : 0);
        mdlReg::SetRegSetting(form + QStringLiteral("chkSqlUnion"), chkSqlUnion->isChecked() ? 1 : 0);
        mdlReg::SetRegSetting(form + QStringLiteral("chkSelType"), chkSelType->isChecked() ? 1 : 0);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Unload"), QString(), QString::fromUtf8(e.what()));
    }
}

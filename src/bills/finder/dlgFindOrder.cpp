/*
 * The bill finder window, one instance shared by the whole application. It works in four ways: a
 * plain search over a bill type chosen in a combo; the receivables (1404) or payables (1405) lists
 * with settlement columns; a related-lines search that feeds a bill editor (find mode 1); and a
 * project approval list (project mode 1). Init or InitEx and the setup calls set the mode, and the
 * next show runs LoadForm, which builds the controls once and sets the grid type and visibility.
 * LoadRsOrderToGrid fills the list and its total row from BuildFinderSql. Every close runs
 * saveAndReset, which clears the modes again, so each opening must set them before show.
 */
#include "bills/finder/dlgFindOrder.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/editor/RegisterBillEditor.h"
#include "bills/editor/dlgOrder.h"
#include "bills/finder/Settlement.h"
#include "bills/lines/LineRules.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "records/PickTargets.h"
#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlIcons.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexText.h"
#include "fields/dialogs/dlgInput.h"
#include "exchange/mdlIO.h"
#include "fields/ControlItems.h"
#include "records/editor/mdlRptRecords.h"
#include "reports/printing/mdlRptOrder.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QCursor>
#include <QMenu>
#include <QToolButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A QPointer, so the finder is created once and the pointer turns null if the window is ever
// deleted.
QPointer<dlgFindOrder> g_sharedFinder;

constexpr quint32 kFinderUnpaidColour = 255; // red, as the system writes colours

struct FinderButton {
    const char *key;
    const char *caption;
};
// key becomes the action's objectName and is what RunCommand matches after lowercasing; caption is
// the button text.
constexpr FinderButton kFinderButtons[] = {{"FindOrder", "查找"}, {"Export", "导出"}, {"PrintPreview", "套打"},
                                           {"Set", "设置"},       {"Build", "生成"},  {"Exit", "退出"}};

// Returns empty text when the grid has no column with that key.
QString finderCell(const lw::ui::FlexGrid &g, int r, const char16_t *key)
{
    const int c = g.colIndex(key);
    return c < 0 ? QString() : g.textMatrix(r, c);
}

double finderNumber(const lw::ui::FlexGrid &g, int r, const char16_t *key)
{
    return lwconv::leadingNumber(finderCell(g, r, key));
}

// Every bill editor that is open is asked to close through its own save question; false when one stays.
bool finderCloseBillEditors()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *editor = dynamic_cast<dlgOrder *>(w);
        if (!editor || !editor->isVisible())
            continue;
        if (!editor->close())
            return false;
    }
    return true;
}

} // namespace

// No controls are built here; they come on the first show, through LoadForm and buildControls.
dlgFindOrder::dlgFindOrder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFindOrder"));
    setWindowTitle(QStringLiteral("查找订单"));
    setModal(false);
}

dlgFindOrder::~dlgFindOrder() = default;

// The first call creates the window with owner; later calls return the same window whatever owner
// they pass. With WA_DeleteOnClose off, closing only hides the window and runs saveAndReset.
dlgFindOrder *dlgFindOrder::SharedFinder(QWidget *owner)
{
    if (!g_sharedFinder) {
        g_sharedFinder = new dlgFindOrder(owner);
        g_sharedFinder->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return g_sharedFinder;
}

dlgFindOrder *dlgFindOrder::existing()
{
    return g_sharedFinder;
}

// Sets plain find mode for orderType and clears the msg, find and project modes. mlngMsgID must
// therefore be set after this call. The FJ grid type is 516 for types below 10 and 517 otherwise.
// m_loaded false makes the next show run LoadForm again.
void dlgFindOrder::Init(const std::shared_ptr<clsOrder> &order, int orderType)
{
    mOrder = order;
    mlngOrderType = orderType;
    mstrTableName = mdlJxc::GetOrderTableName(orderType);
    mlngMsgID = 0;
    mlngFindMode = 0;
    mlngProjectMode = 0;
    mlngGridTypeFJ = orderType < 10 ? 516 : 517;
    mlngGridType = orderGridType(orderType);
    m_loaded = false;
}

// Falls back to 31 when there is no database, no OrderList row, a grid type that is not above 0,
// or a read error. When the row exists, the call also fills mstrParentPath and mstrRptFileName.
int dlgFindOrder::orderGridType(int orderType)
{
    if (!gDbSys || !gDbSys->IsOpen())
        return 31;
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select GridType, ParentPath, RptFileName From OrderList Where ID=?"), {orderType});
    if (!rs || rs->IsEOF())
        return 31;
    try {
        mstrParentPath = rs->Fields(1).Text();
        mstrRptFileName = rs->Fields(2).Text();
        const int t = lwconv::leadingLongOrZero(rs->Fields(0).Text());
        return t > 0 ? t : 31;
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("GetOrderGridType"), QString(), e.text());
        return 31;
    }
}

void dlgFindOrder::buildControls()
{
    // The finder is shared, so the controls are built only once, although LoadForm runs on every
    // opening.
    if (m_built)
        return;
    m_built = true;
    auto *root = new QVBoxLayout(this);
    m_tbrTop = new QToolBar(this);
    m_tbrTop->setObjectName(QStringLiteral("tbrTop"));
    m_tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const FinderButton &b : kFinderButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_tbrTop->addAction(lwcore::IconForKey(key), QString::fromUtf8(b.caption));
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
        if (key == QLatin1String("PrintPreview")) {
            // The button prints every listed bill's lines; its menu the other ways of printing.
            auto *menu = new QMenu(this);
            const FinderButton items[] = {{"PrintList", "打印所有"}, {"PrintAll", "套打所有"}, {"PrintSel", "套打选中"},
                                          {"PrintSet", "报表设置"}};
            for (const FinderButton &i : items)
                menu->addAction(QString::fromUtf8(i.caption))->setObjectName(QString::fromLatin1(i.key));
            connect(menu, &QMenu::triggered, this, [this](QAction *item) { RunCommand(item->objectName()); });
            a->setMenu(menu);
            // MenuButtonPopup makes a click run the button's own command, while the arrow opens
            // the menu.
            if (auto *button = qobject_cast<QToolButton *>(m_tbrTop->widgetForAction(a)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        } else if (key == QLatin1String("Set")) {
            auto *menu = new QMenu(this);
            menu->addAction(QStringLiteral("设置显示订单"))->setObjectName(QStringLiteral("SetOrderList"));
            connect(menu, &QMenu::triggered, this, [this](QAction *item) { RunCommand(item->objectName()); });
            a->setMenu(menu);
            if (auto *button = qobject_cast<QToolButton *>(m_tbrTop->widgetForAction(a)))
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    root->addWidget(m_tbrTop);

    auto *frame = new QGroupBox(QStringLiteral("查询条件"), this);
    m_frameSql = frame;
    frame->setObjectName(QStringLiteral("frameSql"));
    auto *grid = new QGridLayout(frame);
    // The captions carry names, so that a second set of interface texts reaches them.
    const auto findLabel = [frame](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, frame);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    };
    m_dtpStart = new QDateTimeEdit(frame);
    m_dtpStart->setObjectName(QStringLiteral("dtpStart"));
    m_dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpStart->setCalendarPopup(true);
    m_dtpEnd = new QDateTimeEdit(frame);
    m_dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    m_dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpEnd->setCalendarPopup(true);
    m_lblType = new QLabel(QStringLiteral("查找订单类型："), frame);
    m_lblType->setObjectName(QStringLiteral("lblType"));
    m_cmbType = new QComboBox(frame);
    m_cmbType->setObjectName(QStringLiteral("cmbType"));
    m_cmbType->setMinimumWidth(140);
    m_cmbAudit = new QComboBox(frame);
    m_cmbAudit->setObjectName(QStringLiteral("cmbAutdit"));
    // The index order (0 all, 1 audited, 2 not audited) is what CurrentFilter passes as auditIndex
    // and what LoadForm clamps the saved value to.
    m_cmbAudit->addItems({QStringLiteral("所有"), QStringLiteral("已审核"), QStringLiteral("未审核")});
    m_cmbUserID = new QComboBox(frame);
    m_cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    m_cmbUserID->setEditable(true);
    m_txtCode = new QLineEdit(frame);
    m_txtCode->setObjectName(QStringLiteral("txtCode"));
    m_chkShowWSF = new QCheckBox(QStringLiteral("仅显示未收付"), frame);
    m_chkShowWSF->setObjectName(QStringLiteral("chkShowWSF"));
    m_chkShowDel = new QCheckBox(QStringLiteral("显示作废"), frame);
    m_chkShowDel->setObjectName(QStringLiteral("chkShowDel"));
    grid->addWidget(findLabel("lblStart", QStringLiteral("起始日期：")), 0, 0);
    grid->addWidget(m_dtpStart, 0, 1);
    grid->addWidget(findLabel("lblEnd", QStringLiteral("终止日期：")), 0, 2);
    grid->addWidget(m_dtpEnd, 0, 3);
    grid->addWidget(m_lblType, 0, 4);
    grid->addWidget(m_cmbType, 0, 5);
    grid->addWidget(findLabel("lblAudit", QStringLiteral("审核状态")), 1, 0);
    grid->addWidget(m_cmbAudit, 1, 1);
    grid->addWidget(findLabel("lblUserID", QStringLiteral("制单员")), 1, 2);
    grid->addWidget(m_cmbUserID, 1, 3);
    grid->addWidget(findLabel("lblOrderCode", QStringLiteral("单号：")), 1, 4);
    grid->addWidget(m_txtCode, 1, 5);
    grid->addWidget(m_chkShowWSF, 0, 6);
    grid->addWidget(m_chkShowDel, 1, 6);
    m_cmbFile = new QComboBox(frame);
    m_cmbFile->setObjectName(QStringLiteral("cmbFile"));
    m_cmbFile->setMinimumWidth(160);
    m_cmbFile->setToolTip(QStringLiteral("打印模板"));
    auto *fileBox = new QHBoxLayout;
    fileBox->addWidget(findLabel("lblFile", QStringLiteral("打印模板：")));
    fileBox->addWidget(m_cmbFile, 1);
    grid->addLayout(fileBox, 0, 7);
    m_cmdSql = new QPushButton(QStringLiteral("设置过滤条件"), frame);
    m_cmdSql->setObjectName(QStringLiteral("cmdSql"));
    grid->addWidget(m_cmdSql, 1, 7);
    grid->setColumnStretch(8, 1);
    // The bill type's own query fields, built when the user asks for them.
    m_frameLine = new QWidget(frame);
    m_frameLine->setObjectName(QStringLiteral("frameLine"));
    m_frameLine->hide();
    grid->addWidget(m_frameLine, 2, 0, 1, 9);
    root->addWidget(frame);
    connect(m_cmdSql, &QPushButton::clicked, this, [this] { cmdSql_Click(); });
    // The chosen template index is saved per bill type, with the type number appended to the key,
    // and its text becomes the report file name.
    connect(m_cmbFile, &QComboBox::activated, this, [this](int index) {
        mdlReg::SetRegSetting(QStringLiteral("dlgFindOrdercmbFile") + QString::number(mlngOrderType), index);
        mstrRptFileName = m_cmbFile->itemText(index);
    });
    buildProjectFrame(root);

    // The list with its total row above, the attachments of the current bill below (collapsed until
    // "附件管理" opens them).
    m_elcMain = new QSplitter(Qt::Vertical, this);
    m_elcMain->setObjectName(QStringLiteral("elcMain"));
    auto *listPane = new QWidget(m_elcMain);
    auto *listBox = new QVBoxLayout(listPane);
    listBox->setContentsMargins(0, 0, 0, 0);
    listBox->setSpacing(0);
    m_grdPage = new lw::ui::FlexGrid(listPane);
    m_grdPage->setObjectName(QStringLiteral("grdPage"));
    listBox->addWidget(m_grdPage, 1);
    m_grdSum = new lw::ui::FlexGrid(listPane);
    m_grdSum->setObjectName(QStringLiteral("grdSum"));
    m_grdSum->setMaximumHeight(28);
    listBox->addWidget(m_grdSum);
    auto *propPane = new QWidget(m_elcMain);
    auto *propBox = new QVBoxLayout(propPane);
    propBox->setContentsMargins(0, 0, 0, 0);
    propBox->setSpacing(0);
    m_tbrPropEx = new QToolBar(propPane);
    m_tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    m_tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct {
        const char *key;
        const char *caption;
        int id;
    } propButtons[] = {{"Add", "上传", 1124}, {"Edit", "修改", 1125}, {"Delete", "删除", 1126}, {"Find", "查看", 1131}};
    for (const auto &b : propButtons) {
        QAction *a = m_tbrPropEx->addAction(lwcore::IconForKey(QString::fromLatin1(b.key)),
                                            QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromLatin1(b.key));
        const int id = b.id;
        connect(a, &QAction::triggered, this, [this, id] { WinCmdMsg(id); });
    }
    propBox->addWidget(m_tbrPropEx);
    m_grdProp = new lw::ui::FlexGrid(propPane);
    m_grdProp->setObjectName(QStringLiteral("grdProp"));
    propBox->addWidget(m_grdProp, 1);
    m_elcMain->addWidget(listPane);
    m_elcMain->addWidget(propPane);
    m_elcMain->setStretchFactor(0, 1);
    // The sizes 500 and 0 collapse the attachments pane. afterRowColChange loads attachments only
    // while that pane has a height.
    m_elcMain->setSizes({500, 0});
    root->addWidget(m_elcMain, 1);

    connect(m_txtCode, &QLineEdit::returnPressed, this, [this] { LoadRsOrderToGrid(); });
    // activated fires only on the user's choice. Each entry's data is its OrderType.
    connect(m_cmbType, &QComboBox::activated, this, [this](int index) {
        mlngOrderType = m_cmbType->itemData(index).toInt();
        typeChosen();
    });
    connect(m_grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int r, int c, bool *cancel) { grdPage_BeforeEdit(r, c, cancel); });
    connect(m_grdPage, &lw::ui::FlexGrid::validateEdit, this,
            [this](int r, int c, bool *cancel) { grdPage_ValidateEdit(r, c, cancel); });
    // Button 2 is the right button; the list and the attachments grid open different popup menus
    // (0 and 3).
    connect(m_grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    connect(m_grdProp, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(3);
    });
    connect(m_grdPage, &lw::ui::FlexGrid::afterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // The attachments follow the current bill while their pane is open.
        if (newRow == oldRow || mlngProjectMode == 1 || m_elcMain->sizes().value(1) <= 0)
            return;
        const qint64 id = currentBillID();
        if (id > 0)
            LoadProp(id);
    });
    // In find mode a double click inserts the current line into the editor, and in project mode it
    // opens the document. Otherwise it opens the bill, except on the settlement columns, where the
    // click belongs to editing the tick or the amount.
    connect(m_grdPage, &lw::ui::FlexGrid::dblClick, this, [this] {
        if (mlngFindMode == 1) {
            InsertSelMtl(false);
            return;
        }
        if (mlngProjectMode == 1) {
            ProcSeeOrder();
            return;
        }
        const QString key = m_grdPage->col() < 0 ? QString() : m_grdPage->colKey(m_grdPage->col());
        if (key != QLatin1String("SFKFlag") && key != QLatin1String("BCSFMoney"))
            ProcSeeOrder();
    });
    // Enter in the code box lists; it must not also press the first button of the window (the filter
    // panel, or a project button).
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    resize(1000, 600);
}

// The last type comes from the registry, with 41 as the default. The combo holds the visible types
// ordered by SoftID, then ID. If that type is hidden now, findData gives -1, nothing is selected,
// and LoadRsOrderToGrid then asks for a type.
void dlgFindOrder::loadOrderList()
{
    m_cmbType->clear();
    mlngOrderType = mdlReg::GetRegSetting(QStringLiteral("OrderListIndex"), 41).toInt();
    if (!gDbSys || !gDbSys->IsOpen())
        return;
    auto rs = gDbSys->OpenRs(QStringLiteral("Select Name, OrderType From OrderList Where IsHide=0 Order By SoftID, ID"));
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("LoadOrderList"), QString(), gDbSys->GetLastError());
        return;
    }
    try {
        for (; !rs->IsEOF(); rs->MoveNext())
            m_cmbType->addItem(rs->Fields(0).Text(), lwconv::leadingLongOrZero(rs->Fields(1).Text()));
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("LoadOrderList"), QString(), e.text());
    }
    m_cmbType->setCurrentIndex(m_cmbType->findData(mlngOrderType));
}

// Both grids come from the same grid type, so the total row's columns line up with the list's. The
// list is editable only in settlement mode. Setting the rows to the fixed rows empties the list.
void dlgFindOrder::layoutGrids()
{
    mdlGridEx::InitGrid(m_grdPage, mlngGridType, true, 0);
    mdlGridEx::InitGrid(m_grdSum, mlngGridType, false, 0);
    m_grdSum->setEditable(0);
    // One total row under the list, no header of its own. The finder is shared: the row must not keep the
    // figures of the list it showed before, under a list that is empty now.
    m_grdSum->setFixedRows(0);
    m_grdSum->setRows(0);
    m_grdSum->setRows(1);
    // The settlement tick has no total: its cell stays plain text rather than an empty check box.
    if (const int flag = m_grdSum->colIndex(u"SFKFlag"); flag >= 0)
        m_grdSum->setColDataType(flag, lw::ui::FlexType::String);
    m_grdPage->attachFooter(m_grdSum);
    m_grdPage->setEditable(settlementMode() ? 2 : 0);
    m_grdPage->setRows(m_grdPage->fixedRows());
}

// The order is: controls, remembered settings, the bill-maker list, the last 30 days, then the
// mode branches. Project mode returns before any bill-type handling and gets its own layout.
void dlgFindOrder::LoadForm()
{
    buildControls();
    m_cmbAudit->setCurrentIndex(std::clamp(mdlReg::GetRegSetting(QStringLiteral("AuditListIndex"), 0).toInt(), 0, 2));
    m_chkShowWSF->setChecked(mdlReg::GetRegSetting(QStringLiteral("chkShowWSF"), 0).toInt() != 0);
    m_chkShowDel->setChecked(mdlReg::GetRegSetting(QStringLiteral("chkShowDel"), 0).toInt() != 0);
    m_cmbUserID->clear();
    m_cmbUserID->addItem(QStringLiteral("所有"));
    if (gDbAdo && gDbAdo->IsOpen()) {
        if (auto rs = gDbAdo->OpenRs(QStringLiteral("Select Name From Sys_Users Where ParentID<>0 Order By OrderNo"))) {
            try {
                for (; !rs->IsEOF(); rs->MoveNext())
                    m_cmbUserID->addItem(rs->Fields(0).Text());
            } catch (const DbError &e) {
                mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("Form_Load"), QString(), e.text());
            }
        }
    }
    // The bill-maker box starts with empty text rather than on '所有'.
    m_cmbUserID->setCurrentText(QString());
    const QDate today = QDate::currentDate();
    m_dtpEnd->setDate(today);
    m_dtpStart->setDate(today.addDays(-30));
    // single leaves one fixed entry and hides the combo and its label, because these modes fix the
    // bill type.
    const auto single = [this](const QString &name, int type) {
        m_cmbType->clear();
        m_cmbType->addItem(name, type);
        m_cmbType->setCurrentIndex(0);
        m_cmbType->hide();
        m_lblType->hide();
    };
    if (mlngProjectMode == 1) {
        applyProjectMode();
        layoutGrids();
        m_loaded = true;
        return;
    }
    if (m_frameHT)
        m_frameHT->hide();
    m_frameSql->show();
    m_tbrTop->show();
    m_grdSum->show();
    // Receivables and payables fix the type at 41 or 31 and show the unpaid box and the Build
    // button.
    if (mlngMsgID == 1404) {
        setWindowTitle(QStringLiteral("应收管理"));
        mlngOrderType = 41;
        single(QStringLiteral("销售出库单"), 41);
        mlngGridType = orderGridType(41);
        m_chkShowWSF->show();
        Action(QStringLiteral("Build"))->setVisible(true);
    } else if (mlngMsgID == 1405) {
        setWindowTitle(QStringLiteral("应付管理"));
        mlngOrderType = 31;
        single(QStringLiteral("采购入库单"), 31);
        mlngGridType = orderGridType(31);
        m_chkShowWSF->show();
        Action(QStringLiteral("Build"))->setVisible(true);
    } else if (mlngFindMode == 1) {
        setWindowTitle(QStringLiteral("查找订单"));
        single(QStringLiteral("相关订单"), mlngOrderType);
        // The returned grid type is not used; the call fills mstrParentPath and mstrRptFileName
        // for this type.
        orderGridType(mlngOrderType);
        const bool stock = mlngOrderType == 31 || mlngOrderType == 36;
        mstrTableName = stock ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale");
        mlngGridType = stock ? 204 : 319;
        m_chkShowWSF->hide();
        Action(QStringLiteral("Build"))->setVisible(false);
    } else {
        setWindowTitle(QStringLiteral("查找订单"));
        loadOrderList();
        mlngGridType = orderGridType(mlngOrderType);
        m_cmbType->show();
        m_lblType->show();
        m_chkShowWSF->hide();
        // Settlement bills are generated in the receivables and payables lists only.
        Action(QStringLiteral("Build"))->setVisible(false);
    }
    // The grids are laid out only after mlngGridType is final for the mode.
    layoutGrids();
    mbShowSql = false;
    m_cmdSql->setText(QStringLiteral("设置过滤条件"));
    InitDynamicControl();
    mdlRpt::LoadCmbDftRpt(mlngOrderType, mstrRptFileName, m_cmbFile, QStringLiteral("dlgFindOrder"));
    m_loaded = true;
}

// m_loaded is false after Init and after every close, so each new opening runs LoadForm once
// before showing.
void dlgFindOrder::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        LoadForm();
    QDialog::showEvent(event);
}

// Returns null before the toolbar exists. LoadForm calls it only after buildControls, so the keys
// are found there.
QAction *dlgFindOrder::Action(const QString &key) const
{
    if (!m_tbrTop)
        return nullptr;
    for (QAction *a : m_tbrTop->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// An entry counts as chosen only when the combo text still equals the text of the item at its
// current index. Example: pick "A" and then type "Ab", and no item data is sent.
mdlBillFinder::FinderFilter dlgFindOrder::CurrentFilter() const
{
    mdlBillFinder::FinderFilter f;
    f.table = mlngFindMode == 1 ? mstrTableName : mdlJxc::GetOrderTableName(mlngOrderType);
    f.orderType = mlngOrderType;
    f.start = m_dtpStart->dateTime();
    f.end = m_dtpEnd->dateTime();
    f.auditIndex = m_cmbAudit->currentIndex();
    f.billMan = m_cmbUserID->currentText();
    f.code = m_txtCode->text();
    // The hidden box keeps its saved state in plain find mode, so the hidden check keeps that
    // state from filtering.
    f.unpaidOnly = m_chkShowWSF->isChecked() && !m_chkShowWSF->isHidden();
    f.showVoided = m_chkShowDel->isChecked();
    // Any nonzero message id, receivables or payables, marks the statement as a settlement list.
    f.settlementOrder = mlngMsgID != 0;
    f.showSql = mbShowSql;
    if (mbShowSql && mCtrlItems) {
        for (const auto &item : mCtrlItems->items()) {
            mdlBillFinder::FinderField field;
            field.name = item->FieldName;
            field.controlType = item->ControlType;
            field.text = item->Text();
            if (QComboBox *combo = item->cmbBox()) {
                field.hasSelection = combo->currentIndex() >= 0
                    && combo->currentText() == combo->itemText(combo->currentIndex());
                field.itemData = field.hasSelection ? combo->currentData() : QVariant();
            }
            f.fields << field;
        }
    }
    return f;
}

// The checks run in this order: a type chosen, the permission, the date order, a table and an open
// database. The statement and its parameters are kept in mstrSql and m_sqlParams.
bool dlgFindOrder::LoadRsOrderToGrid()
{
    if (!m_loaded)
        LoadForm();
    // The project approval list is loaded by choosing a project.
    if (mlngProjectMode == 1)
        return loadAuthList();
    if (m_cmbType->currentIndex() < 0) {
        lw::MsgBox(QStringLiteral("请选择要查找的订单类型!"), lw::vbExclamation);
        m_cmbType->setFocus();
        return false;
    }
    mlngOrderType = m_cmbType->currentData().toInt();
    if (mdlSystem::IsNotValidOper(mdlSystem::GetMsgIDByOrderType(mlngOrderType), 1)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("用户") + gCurUserName
                                              + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
                                          mdlSystem::GrantHintText(QStringLiteral("\r\r"))),
                   lw::vbExclamation);
        return false;
    }
    if (m_dtpStart->date() > m_dtpEnd->date()) {
        lw::MsgBox(QStringLiteral("起始日期不能晚于终止日期！"), lw::vbExclamation);
        return false;
    }
    // Find mode keeps the view name that LoadForm chose.
    if (mlngFindMode != 1)
        mstrTableName = mdlJxc::GetOrderTableName(mlngOrderType);
    if (mstrTableName.isEmpty() || !gDbAdo || !gDbAdo->IsOpen())
        return false;
    const mdlBillFinder::BoundSql q = mdlBillFinder::BuildFinderSql(CurrentFilter());
    mstrSql = q.sql;
    m_sqlParams = q.params;
    auto rs = gDbAdo->OpenRsParams(q.sql, q.params);
    if (!rs) {
        const QString why = gDbAdo->GetLastError();
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("LoadRsOrderToGrid"), q.sql, why);
        lw::MsgBox(QStringLiteral("查找单据失败：") + why, lw::vbExclamation);
        return false;
    }
    try {
        // When loading throws, the list keeps the rows it had read so far, and the totals are made
        // from those.
        mdlGridEx::LoadGridByRs(m_grdPage, rs, true, 0, false);
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("LoadRsOrderToGrid"), q.sql, e.text());
        calcTotals(); // the totals of what the list holds now
        lw::MsgBox(QStringLiteral("查找单据失败：") + e.text(), lw::vbExclamation);
        return false;
    }
    // The settlement columns are recomputed before the totals, so the total row sums the fresh
    // unpaid amounts.
    if (settlementMode() && mlngFindMode != 1)
        UpdateWSFMoney();
    calcTotals();
    return true;
}

// The type of each column is read from the list grid, because both grids share one column layout.
// Only text, boolean and date columns have a "0" blanked; numeric totals of zero stay.
void dlgFindOrder::calcTotals()
{
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
    // Codes, names, dates and the tick have no total: their cells stay empty instead of showing 0.
    lw::ui::FlexGrid &sum = *m_grdSum;
    if (sum.rows() < 1)
        return;
    for (int c = sum.fixedCols(); c < sum.cols(); ++c) {
        const int type = m_grdPage->colDataType(c);
        const bool text = type == lw::ui::FlexType::String || type == lw::ui::FlexType::Boolean
            || type == lw::ui::FlexType::Date;
        if (text && sum.textMatrix(0, c) == QLatin1String("0"))
            sum.setTextMatrix(0, c, QString());
    }
}

// Shows the settlement columns, moves them to sit after TotalPrice, hides the other side's
// columns, recomputes each row's unpaid amount, and clears every tick and amount.
void dlgFindOrder::UpdateWSFMoney()
{
    lw::ui::FlexGrid &g = *m_grdPage;
    for (const char16_t *key : {u"WSFMoney", u"SFKFlag", u"BCSFMoney", u"YSFMoney"}) {
        const int c = g.colIndex(key);
        if (c >= 0)
            g.setColHidden(c, false);
    }
    // The amounts of the settlement stand beside the bill's total.
    {
        // After each move, at is set to the column just placed, so the next one goes right after
        // it. Example: TotalPrice at 5 and WSFMoney at 2: removing column 2 shifts the rest left,
        // so moving to 5 lands WSFMoney right after TotalPrice. A missing column stops the loop,
        // and the remaining columns stay where they were.
        int at = g.colIndex(u"TotalPrice");
        for (const char16_t *key : {u"YSFMoney", u"WSFMoney", u"SFKFlag", u"BCSFMoney"}) {
            const int c = g.colIndex(key);
            if (at < 0 || c < 0)
                break;
            if (c != at + 1) {
                g.setColPosition(c, c > at ? at + 1 : at);
                // The total row keeps its columns under those of the list.
                if (c < m_grdSum->cols() && at + 1 < m_grdSum->cols())
                    m_grdSum->setColPosition(c, c > at ? at + 1 : at);
            }
            at = g.colIndex(key);
        }
    }
    // The other side's columns say nothing in a settlement list and would push the amounts out of view.
    const bool receivables = mlngMsgID == 1404;
    // Receivables hide Vender and payables hide Customer.
    for (const char16_t *key : {u"OrderCaption", u"InCK", u"OutCK", receivables ? u"Vender" : u"Customer"}) {
        const int c = g.colIndex(key);
        if (c >= 0) {
            g.setColHidden(c, true);
            if (c < m_grdSum->cols())
                m_grdSum->setColHidden(c, true);
        }
    }
    const int flag = g.colIndex(u"SFKFlag");
    const int wsf = g.colIndex(u"WSFMoney");
    const int now = g.colIndex(u"BCSFMoney");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (wsf >= 0) {
            // Unpaid is recomputed from the four amount columns with UnpaidAmount, the same
            // function Settlement uses on the stored bill. A positive amount is coloured and
            // anything else plain.
            const double unpaid = mdlBillFinder::UnpaidAmount(finderNumber(g, r, u"TotalPrice"), finderNumber(g, r, u"YUSFK"),
                                                              finderNumber(g, r, u"YSFMoney"), finderNumber(g, r, u"YTMoney"));
            g.setTextMatrix(r, wsf, QString::number(unpaid, 'f', 2));
            g.setCell(lw::ui::FlexCellProp::BackColor, r, wsf, unpaid > 0 ? QVariant(kFinderUnpaidColour) : QVariant());
        }
        if (flag >= 0)
            g.setTextMatrix(r, flag, lw::ui::flextext::boolText(false));
        if (now >= 0)
            g.setTextMatrix(r, now, QString());
    }
}

// Only SFKFlag and BCSFMoney are editable, and only in the receivables and payables lists.
void dlgFindOrder::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row)
    const QString key = m_grdPage->colKey(col);
    // Only the settlement columns of the receivables and payables lists are edited here.
    if (!settlementMode() || (key != QLatin1String("SFKFlag") && key != QLatin1String("BCSFMoney")))
        *cancel = true;
}

// The amount goes through settleAmountRule, which may rewrite the text; a refusal sets cancel and
// keeps the editor open. The tick goes through settleFlagRule. An exception is logged, and the
// edit stands.
void dlgFindOrder::grdPage_ValidateEdit(int row, int col, bool *cancel)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const QString key = g.colKey(col);
    try {
        if (key == QLatin1String("BCSFMoney")) {
            QString text;
            if (!settleAmountRule(row, g.editText(), &text)) {
                *cancel = true;
                return;
            }
            g.setEditText(text);
            g.setTextMatrix(row, col, text);
        } else if (key == QLatin1String("SFKFlag")) {
            settleFlagRule(row, lw::ui::flextext::boolFromText(g.editText()), cancel);
        }
        calcTotals();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("grdPage_ValidateEdit"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

// CheckSettleAmount judges the text against the row's unpaid amount. Cancel shows its message and
// refuses. Clear shows its message but still accepts the rule's edit text. Any other verdict
// accepts silently.
bool dlgFindOrder::settleAmountRule(int row, const QString &typed, QString *text)
{
    const mdlBillLines::FeeOutcome out = mdlBillLines::CheckSettleAmount(typed, finderNumber(*m_grdPage, row, u"WSFMoney"));
    if (out.verdict == mdlBillLines::FeeVerdict::Cancel) {
        lw::MsgBox(out.message, lw::vbExclamation);
        return false;
    }
    if (out.verdict == mdlBillLines::FeeVerdict::Clear)
        lw::MsgBox(out.message, lw::vbExclamation);
    *text = out.editText;
    return true;
}

// Applies the same rule as typing, for callers without the grid editor. Returns false for a
// missing column, a row outside the data rows, or a refused amount.
bool dlgFindOrder::EnterSettleAmount(int row, const QString &text)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int c = g.colIndex(u"BCSFMoney");
    if (c < 0 || row < g.fixedRows() || row >= g.rows())
        return false;
    QString accepted;
    if (!settleAmountRule(row, text, &accepted))
        return false;
    g.setTextMatrix(row, c, accepted);
    calcTotals();
    return true;
}

// Ticking a row with no unpaid amount is refused and its amount is cleared. Any other tick copies
// the unpaid text into the amount (unpaid 120.50 gives 120.50), and an untick clears it.
void dlgFindOrder::settleFlagRule(int row, bool on, bool *cancel)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const double unpaid = finderNumber(g, row, u"WSFMoney");
    const int now = g.colIndex(u"BCSFMoney");
    if (on && unpaid <= 0) {
        lw::MsgBox(QStringLiteral("无未收付款金额不能收付！"), lw::vbExclamation);
        *cancel = true;
        if (now >= 0)
            g.setTextMatrix(row, now, QString());
    } else if (now >= 0) {
        g.setTextMatrix(row, now, on ? finderCell(g, row, u"WSFMoney") : QString());
    }
}

// The tick is written only when the rule accepts it, while the amount cell follows the rule either
// way.
void dlgFindOrder::SetSettleFlag(int row, bool on)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int c = g.colIndex(u"SFKFlag");
    if (c < 0 || row < g.fixedRows() || row >= g.rows())
        return;
    bool cancel = false;
    settleFlagRule(row, on, &cancel);
    if (!cancel)
        g.setTextMatrix(row, c, lw::ui::flextext::boolText(on));
    calcTotals();
}

// Every data row is collected, and GroupSettlements decides the groups and the total. With no
// groups the user is told how to mark rows. After confirmation, BuildSettlements makes the bills.
// A failure reports how many bills were already made and reloads, since those sources changed. The
// result is true when any bill was made.
bool dlgFindOrder::ProcBuildOrder()
{
    const mdlBillFinder::SettleMode mode = mdlBillFinder::SettleModeFor(mlngMsgID);
    lw::ui::FlexGrid &g = *m_grdPage;
    QList<mdlBillFinder::SettleRow> rows;
    // The party column is Customer for receivables and Vender for payables.
    const char16_t *partyKey = mode.customers ? u"Customer" : u"Vender";
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        mdlBillFinder::SettleRow s;
        s.party = finderCell(g, r, partyKey);
        s.partyCode = finderCell(g, r, u"CustomerCode");
        s.code = finderCell(g, r, u"Code");
        s.billDate = finderCell(g, r, u"BillDate");
        s.totalPrice = finderNumber(g, r, u"TotalPrice");
        s.settled = finderNumber(g, r, u"YSFMoney");
        s.unpaid = finderNumber(g, r, u"WSFMoney");
        s.amount = finderNumber(g, r, u"BCSFMoney");
        rows << s;
    }
    double total = 0;
    const QList<mdlBillFinder::SettleGroup> groups = mdlBillFinder::GroupSettlements(rows, &total);
    if (groups.isEmpty()) {
        lw::MsgBox(QStringLiteral("请设置需要") + mode.actionWord +
                       QStringLiteral("的内容，单击【收付款】列标志进行收付款操作,也可以在【本次收付款金额】直接输入") +
                       mode.actionWord + QStringLiteral(" 金额"),
                   lw::vbExclamation);
        return false;
    }
    if (lw::MsgBox(QStringLiteral("本次") + mode.actionWord + QStringLiteral("额为:") + QString::number(total, 'f', 2) +
                       QStringLiteral("是否确认") + mode.actionWord + QStringLiteral("？"),
                   lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return false;
    mdlBillFinder::SettleResult result;
    mdlJxc::BillError error;
    const bool ok = mdlBillFinder::BuildSettlements(mode, rows, groups, gCurUserName, QDateTime::currentDateTime(), result,
                                                    &error);
    if (!ok) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("ProcBuildOrder"), QString(), error.text);
        lw::MsgBox((result.bills.isEmpty() ? QString() : QStringLiteral("已经生成%1张%2单，").arg(result.bills.size()).arg(mode.actionWord)) +
                       QStringLiteral("生成%1单失败：").arg(mode.actionWord) + error.text,
                   lw::vbExclamation);
        LoadRsOrderToGrid();
        return !result.bills.isEmpty();
    }
    if (lw::MsgBox(QStringLiteral("已经成功生成") + mode.actionWord + QStringLiteral("单，是否查看生成的") + mode.actionWord +
                       QStringLiteral("单"),
                   lw::vbYesNo | lw::vbQuestion) == lw::vbYes) {
        // Only the last bill made is opened, and only once every other bill editor has agreed to
        // close.
        if (finderCloseBillEditors()) {
            auto bill = result.bills.last();
            bill->OperType = 3;
            mdlBillEditor::OpenOrderEditor(bill, bill->OrderType(), mdlSystem::GetMsgIDByOrderType(bill->OrderType()), false);
        }
    }
    LoadRsOrderToGrid();
    return true;
}

// In project mode only a row with an OrderID above 0 opens. Otherwise the bill is opened by its
// Code and the current type, after the open editors close.
void dlgFindOrder::ProcSeeOrder()
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int r = g.row();
    if (r < g.fixedRows() || r >= g.rows())
        return;
    if (mlngProjectMode == 1) {
        // A template row without a submitted document has nothing to open.
        if (lwconv::leadingLongOrZero(finderCell(g, r, u"OrderID")) > 0)
            mdlRpt::ObjectEditFind(m_grdPage, gDbAdo, mlngMsgID);
        return;
    }
    const QString code = finderCell(g, r, u"Code");
    if (code.isEmpty())
        return;
    if (!finderCloseBillEditors())
        return;
    auto bill = std::make_shared<clsOrder>();
    bill->Code = code;
    bill->SetOrderType(mlngOrderType);
    bill->OperType = 3;
    mdlBillEditor::OpenOrderEditor(bill, mlngOrderType, mdlSystem::GetMsgIDByOrderType(mlngOrderType), false);
}

// Keys are compared lowercased. Build acts only in settlement mode. printpreview and printall make
// the same call.
void dlgFindOrder::RunCommand(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("findorder")) {
        LoadRsOrderToGrid();
    } else if (k == QLatin1String("build")) {
        if (settlementMode())
            ProcBuildOrder();
    } else if (k == QLatin1String("exit")) {
        close();
    } else if (k == QLatin1String("export")) {
        mdlIO::ProcExport(this, m_grdPage, windowTitle());
    } else if (k == QLatin1String("printpreview") || k == QLatin1String("printall")) {
        PrintOrderList(m_grdPage, 1, 0);
    } else if (k == QLatin1String("printsel")) {
        PrintOrderList(m_grdPage, 0, 0);
    } else if (k == QLatin1String("printset")) {
        PrintOrderList(m_grdPage, 0, 1);
    } else if (k == QLatin1String("printlist")) {
        ProcPrintPreview(0);
    } else if (k == QLatin1String("set")) {
        // Every code list of the account set, in the code-list editor (modeless).
        OpenCodeLists(QString(), true, false, QStringLiteral("设置"));
    } else if (k == QLatin1String("setorderlist")) {
        lwfields::dlgInput d(this);
        d.Init(14);
        d.exec();
        if (d.mRet == 1) {
            QList<QPair<qint64, bool>> entries;
            for (int i = 0; i < d.lstBox->count(); ++i)
                entries << qMakePair(d.lstBox->item(i)->data(Qt::UserRole).toLongLong(),
                                     d.lstBox->item(i)->checkState() == Qt::Checked);
            SetOrderListHidden(entries);
        }
    }
}

// All switches are written in one transaction. The first error stops the loop, and the commit runs
// only when nothing failed. The change shows at the next loadOrderList.
bool dlgFindOrder::SetOrderListHidden(const QList<QPair<qint64, bool>> &entries)
{
    if (!gDbSys || !gDbSys->IsOpen())
        return false;
    QString why;
    {
        // Every bill type's switch or none: a failure leaves the list as it was.
        DbTransaction tx(*gDbSys);
        if (!tx.ok())
            why = gDbSys->GetLastError();
        // Checking why at the top means a failed begin skips every update.
        for (const auto &[id, hidden] : entries) {
            if (!why.isEmpty())
                break;
            if (!gDbSys->ExecParams(QStringLiteral("Update OrderList Set IsHide=? Where ID=?"), {hidden ? 1 : 0, id}))
                why = gDbSys->GetLastError();
        }
        if (why.isEmpty() && !tx.commit())
            why = gDbSys->GetLastError();
    }
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("SetOrderList"), QString(), why);
        lw::MsgBox(QStringLiteral("设置显示订单失败：") + why, lw::vbExclamation);
        return false;
    }
    mdlSystem::ShowStatusText(QStringLiteral("订单类型的显示设置已保存，下次打开查找窗口时生效"));
    return true;
}

// Settings are saved only once the controls exist, and grid widths are saved per grid type. The
// modes and the parent editor are cleared, so the next opening starts only from its own setup and
// never inserts into an old editor.
void dlgFindOrder::saveAndReset()
{
    if (m_built) {
        if (mlngGridType != 0)
            mdlGridEx::SaveGridColWidth(m_grdPage, mlngGridType);
        mdlReg::SetRegSetting(QStringLiteral("AuditListIndex"), m_cmbAudit->currentIndex());
        if (m_cmbType->currentIndex() >= 0)
            mdlReg::SetRegSetting(QStringLiteral("OrderListIndex"), m_cmbType->currentData().toInt());
        mdlReg::SetRegSetting(QStringLiteral("chkShowWSF"), m_chkShowWSF->isChecked() ? 1 : 0);
        mdlReg::SetRegSetting(QStringLiteral("chkShowDel"), m_chkShowDel->isChecked() ? 1 : 0);
    }
    mlngMsgID = 0;
    mlngFindMode = 0;
    mlngProjectMode = 0;
    mfrmParent = nullptr;
    m_loaded = false;
}

// Sets find mode for an editor and clears the msg and project modes. The table name is chosen
// later, by LoadForm.
void dlgFindOrder::InitEx(QWidget *editor, int orderType)
{
    mfrmParent = editor;
    mlngOrderType = orderType;
    mlngMsgID = 0;
    mlngFindMode = 1;
    mlngProjectMode = 0;
    m_loaded = false;
}

// Works only in find mode with a parent that implements IGoodsLineTarget; a parent that is gone
// gives 0. Selected data rows are used, or just the current row. The goods are looked up by
// CLCode, and an unknown code gets a blank line carrying the row's price and amount. Returns the
// number of lines the editor accepted; a row that throws is logged and skipped.
int dlgFindOrder::InsertSelMtl(bool selectedOnly)
{
    auto *target = dynamic_cast<lwrecords::IGoodsLineTarget *>(mfrmParent.data());
    lw::ui::FlexGrid &g = *m_grdPage;
    if (mlngFindMode != 1 || !target)
        return 0;
    QList<int> rows;
    if (selectedOnly) {
        for (int i = 0; i < g.selectedRows(); ++i)
            if (g.selectedRow(i) >= g.fixedRows())
                rows << g.selectedRow(i);
    } else if (g.row() >= g.fixedRows() && g.row() < g.rows()) {
        rows << g.row();
    }
    int taken = 0;
    for (const int r : rows) {
        try {
            std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(finderCell(g, r, u"CLCode"), 2, QString(), QStringLiteral("Code"));
            if (!line)
                line = std::make_shared<clsMtl>();
            line->SalePrice = finderNumber(g, r, u"Price");
            // The listed line's quantity comes along (a line of nothing would only have to be typed over).
            line->SetAmount(finderNumber(g, r, u"Amount"));
            // Each line on its own: a line taken twice is the editor's to refuse.
            if (target->InsertMtl(*line))
                ++taken;
        } catch (const std::exception &e) {
            mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("InsertSelMtl"), QString(), QString::fromUtf8(e.what()));
        }
    }
    return taken;
}

void dlgFindOrder::closeEvent(QCloseEvent *event)
{
    // Runs on every close, including the opener's own close of a visible finder.
    saveAndReset();
    QDialog::closeEvent(event);
}

namespace mdlBillFinder {

// The setup calls are read first, and any unknown member returns an error text naming it. The type
// is Init's second argument, or the saved type when there was none. An editor that refuses to
// close cancels the opening with no error text. The owner is a top-level window named frmMain, the
// last one found.
void registerBillFinder()
{
    lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgFindOrder"), [](const lwcore::WindowRequest &request) {
        int type = -1;
        int msgId = 0;
        bool project = false;
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("Init")) {
                type = call.args.value(1).toInt();
            } else if (call.member == QLatin1String("SetMsgID")) {
                msgId = call.args.value(0).toInt();
            } else if (call.member == QLatin1String("InitAuth")) {
                project = true;
            } else {
                return call.member + QStringLiteral(": not a member of dlgFindOrder");
            }
        }
        // Opening the finder closes an open bill editor, through that editor's own save question.
        // The project approval list leaves bill editors alone.
        if (!project && !finderCloseBillEditors())
            return QString();
        QWidget *owner = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmMain"))
                owner = w;
        dlgFindOrder *d = dlgFindOrder::SharedFinder(owner);
        // An open finder starts again in what this command asks for (another bill type, or the project
        // approval list instead of bills), as a fresh opening would.
        if (d->isVisible())
            d->close();
        if (project)
            d->InitAuth();
        else
            d->Init(nullptr, type >= 0 ? type : mdlReg::GetRegSetting(QStringLiteral("OrderListIndex"), 41).toInt());
        // This runs after Init, because Init resets mlngMsgID to 0.
        d->SetMsgID(msgId);
        d->show();
        d->raise();
        d->activateWindow();
        return QString();
    });
}

} // namespace mdlBillFinder

// The code-list editor is reached through the registry opener for dlgTypeSet. With no opener, a
// not-provided notice is shown and false is returned. Its Init receives the list key, the database
// name, Pub_TypeDetail and the navigation flag, and a failure text is logged under the list key.
bool dlgFindOrder::OpenCodeLists(const QString &listKey, bool showNav, bool modal, const QString &caption)
{
    const QString target = QStringLiteral("dlgTypeSet");
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(target);
    if (!opener) {
        mdlSystem::ShowNotProvided(caption);
        return false;
    }
    lwcore::WindowRequest request;
    request.caption = caption;
    request.target = target;
    request.modal = modal;
    request.stopOnFailure = true;
    request.calls << lwcore::SetupCall{QStringLiteral("Init"),
                                       {listKey, QStringLiteral("gDbAdo"), QStringLiteral("Pub_TypeDetail"), showNav}};
    const QString failure = opener(request);
    if (!failure.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("OpenCodeLists"), listKey, failure);
        return false;
    }
    return true;
}

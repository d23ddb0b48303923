// Opening the bill editor: the window's controls, its tool bar and keys, Init, the load, closing.
#include "bills/editor/dlgOrder.h"
#include "hospitality/HotelMode.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOperMenu.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemDates.h"
#include "fields/ControlItems.h"
#include "fields/TypedDateEntry.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemStartup.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

struct OrderButton {
    const char *key;
    const char *caption;
    const char *tip;
};

// The main tool bar, in order; "Oper" carries the operation menu of the bill type, "PrintPreview" the direct
// print and the template design, "Design" the export and import of the type's layouts. "JZ" (settle and
// close) belongs to the consumption bills and stays hidden in this window.
constexpr OrderButton kOrderButtons[] = {
    {"Add", "新增", "增加新记录"},
    {"Edit", "修改", "修改"},
    {"Save", "保存", "保存当前单据"},
    {"SaveAdd", "保存新增", "保存当前单据并增加一个新的单据"},
    {"Delete", "删除", "删除当前记录"},
    {"Void", "作废", ""},
    {"Audit", "审核", "审核单据"},
    {"Exec", "执行", ""},
    {"Oper", "操作", "反审核单据"},
    {"First", "首张", "跳转到首项"},
    {"Pre", "上张", "跳转到前项"},
    {"Next", "下张", "跳转到下项"},
    {"Last", "末张", "跳转到最后项"},
    {"Excel", "导出", "导出到Excel"},
    {"PrintPreview", "打印", "打印预览单据"},
    {"Set", "设置", "设置一些参数"},
    {"Design", "设计", "设计单据样式"},
    {"OK", "确定", ""},
    {"JZ", "结账", ""},
    {"Close", "关闭", ""},
};

QLineEdit *orderReadOnlyBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

dlgOrder::dlgOrder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOrder"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildLayout();
}

dlgOrder::~dlgOrder() = default;

void dlgOrder::buildLayout()
{
    resize(980, 640);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    buildToolBar();
    root->addWidget(m_tbrTop);

    auto *title = new QHBoxLayout;
    m_lblOrderName = new QLabel(this);
    m_lblOrderName->setObjectName(QStringLiteral("lblOrderName"));
    QFont big = m_lblOrderName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_lblOrderName->setFont(big);
    m_lblFlag = new QLabel(this);
    m_lblFlag->setObjectName(QStringLiteral("lblFlag"));
    m_lblFlagF = new QLabel(this);
    m_lblFlagF->setObjectName(QStringLiteral("lblFlagF"));
    m_lblSFK = new QLabel(this);
    m_lblSFK->setObjectName(QStringLiteral("lblSFK"));
    m_lblSFK->hide();
    title->addWidget(m_lblOrderName);
    title->addStretch(1);
    title->addWidget(m_lblSFK);
    title->addSpacing(12);
    title->addWidget(m_lblFlag);
    title->addSpacing(12);
    title->addWidget(m_lblFlagF);
    root->addLayout(title);

    auto *fixed = new QHBoxLayout;
    auto *lblCode = new QLabel(QStringLiteral("单号"), this);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    fixed->addWidget(lblCode);
    m_txtCode = new QLineEdit(this);
    m_txtCode->setObjectName(QStringLiteral("txtCode"));
    fixed->addWidget(m_txtCode);
    auto *lblBillDate = new QLabel(QStringLiteral("日期"), this);
    lblBillDate->setObjectName(QStringLiteral("lblBillDate"));
    fixed->addWidget(lblBillDate);
    m_dtpDate = new QDateEdit(this);
    m_dtpDate->setObjectName(QStringLiteral("dtpDate"));
    m_dtpDate->setCalendarPopup(true);
    m_dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dtpDate->setDate(QDate::currentDate());
    // A date is typed (or scanned) as a whole, as in the entry forms, and a day no bill may carry is refused
    // where it lands rather than at the save.
    const mdlSystem::DayBounds billDays = mdlSystem::RecordDayBounds(QDate::currentDate());
    lwfields::AttachTypedDateEntry(m_dtpDate, QStringLiteral("日期"), billDays.first, billDays.last);
    fixed->addWidget(m_dtpDate);
    fixed->addStretch(1);
    root->addLayout(fixed);
    setTabOrder(m_dtpDate, m_txtCode);

    // The header fields over the lines, in a splitter whose pane sizes the window keeps per bill type.
    m_elcMain = new QSplitter(Qt::Vertical, this);
    m_elcMain->setObjectName(QStringLiteral("elcMain"));
    m_elcMain->setChildrenCollapsible(false);
    root->addWidget(m_elcMain, 1);

    // The header fields of the bill type are created inside this frame (positions in twips).
    auto *scroll = new QScrollArea(m_elcMain);
    scroll->setObjectName(QStringLiteral("scrHeader"));
    scroll->setWidgetResizable(false);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(40);
    m_frameLine = new QWidget;
    m_frameLine->setObjectName(QStringLiteral("frameLine"));
    scroll->setWidget(m_frameLine);
    m_elcMain->addWidget(scroll);
    for (int i = 0; i < 3; ++i) {
        m_txtRemark[i] = new QPlainTextEdit(m_frameLine);
        m_txtRemark[i]->setObjectName(QStringLiteral("txtRemark%1").arg(i));
        m_txtRemark[i]->hide();
    }

    // The line area: the lines (with their tool bars, total row and entry strip) beside the attachments,
    // over the code grid.
    auto *detail = new QWidget(m_elcMain);
    detail->setObjectName(QStringLiteral("frameDetail"));
    auto *detailBox = new QVBoxLayout(detail);
    detailBox->setContentsMargins(0, 0, 0, 0);
    m_elcMain->addWidget(detail);
    m_elcMain->setStretchFactor(0, 0);
    m_elcMain->setStretchFactor(1, 1);
    m_elcGrid = new QSplitter(Qt::Vertical, detail);
    m_elcGrid->setObjectName(QStringLiteral("elcGrid"));
    detailBox->addWidget(m_elcGrid);
    m_elcPic = new QSplitter(Qt::Horizontal, m_elcGrid);
    m_elcPic->setObjectName(QStringLiteral("elcPic"));
    m_elcPic->setChildrenCollapsible(false);
    m_elcGrid->addWidget(m_elcPic);
    auto *linesPane = new QWidget(m_elcPic);
    linesPane->setObjectName(QStringLiteral("frameLines"));
    m_linesBox = new QVBoxLayout(linesPane);
    m_linesBox->setContentsMargins(0, 0, 0, 0);
    m_linesBox->setSpacing(2);
    m_elcPic->addWidget(linesPane);
    m_elcPic->addWidget(buildAttachPane());
    m_elcPic->setStretchFactor(0, 1);
    m_elcPic->setStretchFactor(1, 0);

    m_grdPage = new lw::ui::FlexGrid(linesPane);
    m_grdPage->setObjectName(QStringLiteral("grdPage"));
    m_linesBox->addWidget(m_grdPage, 1);
    m_grdSum = new lw::ui::FlexGrid(linesPane);
    m_grdSum->setObjectName(QStringLiteral("grdSum"));
    m_grdSum->setMaximumHeight(28);
    m_linesBox->addWidget(m_grdSum);
    connect(m_grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int r, int c) { onGridEdited(r, c); });
    installLineGrid();
    m_elcGrid->setStretchFactor(0, 1);
    m_elcGrid->setStretchFactor(1, 0);
    m_elcGrid->setCollapsible(0, false);
    // A pane that appears (the code grid while codes are scanned, the attachments) takes its stored size.
    m_grdDetail->installEventFilter(this);
    m_framePic->installEventFilter(this);

    auto *makers = new QHBoxLayout;
    auto *lblBillMan = new QLabel(QStringLiteral("制单人"), this);
    lblBillMan->setObjectName(QStringLiteral("lblBillMan"));
    makers->addWidget(lblBillMan);
    m_txtBillMan = orderReadOnlyBox(this, "txtBillMan");
    makers->addWidget(m_txtBillMan);
    auto *lblMakeDate = new QLabel(QStringLiteral("制单日期"), this);
    lblMakeDate->setObjectName(QStringLiteral("lblMakeDate"));
    makers->addWidget(lblMakeDate);
    m_txtBillDate = orderReadOnlyBox(this, "txtBillDate");
    makers->addWidget(m_txtBillDate);
    auto *lblAuthMan = new QLabel(QStringLiteral("审核人"), this);
    lblAuthMan->setObjectName(QStringLiteral("lblAuthMan"));
    makers->addWidget(lblAuthMan);
    m_txtAuthMan = orderReadOnlyBox(this, "txtAuthMan");
    makers->addWidget(m_txtAuthMan);
    auto *lblAuthDate = new QLabel(QStringLiteral("审核日期"), this);
    lblAuthDate->setObjectName(QStringLiteral("lblAuthDate"));
    makers->addWidget(lblAuthDate);
    m_txtAuthDate = orderReadOnlyBox(this, "txtAuthDate");
    makers->addWidget(m_txtAuthDate);
    root->addLayout(makers);
    buildOptionBar(root);

    connect(m_txtCode, &QLineEdit::textEdited, this, [this] {
        if (mbLoaded)
            mbChanged = true;
    });
    connect(m_dtpDate, &QDateEdit::dateChanged, this, [this] {
        if (mbLoaded)
            mbChanged = true;
    });

    // The window's keys: the OK command, save, print, close.
    const struct {
        QKeySequence key;
        const char *command;
    } keys[] = {{QKeySequence(Qt::Key_F5), "OK"},    {QKeySequence(Qt::Key_F7), "OK"},
                {QKeySequence(Qt::Key_F8), "OK"},    {QKeySequence(Qt::Key_F9), "Save"},
                {QKeySequence(Qt::CTRL | Qt::Key_P), "Preview"}};
    // F10 prints as the print box says, after asking to save a changed bill first.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] { ExecuteLineCommand(3); });
    for (const auto &k : keys) {
        auto *sc = new QShortcut(k.key, this);
        sc->setContext(Qt::WindowShortcut);
        const QString command = QString::fromLatin1(k.command);
        connect(sc, &QShortcut::activated, this, [this, command] { RunCommand(command); });
    }
}

void dlgOrder::buildToolBar()
{
    m_tbrTop = new QToolBar(this);
    m_tbrTop->setObjectName(QStringLiteral("tbrTop"));
    // Twenty commands in a window of 980 pixels: the caption under its icon and little space between the
    // buttons, so that none of them (打印, 设置, 设计, 关闭 last) hides behind the bar's overflow arrow.
    m_tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tbrTop->setIconSize(QSize(16, 16));
    m_tbrTop->layout()->setSpacing(0);
    for (const OrderButton &b : kOrderButtons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *a = m_tbrTop->addAction(lwcore::IconForKey(key), QString::fromUtf8(b.caption));
        a->setObjectName(key);
        a->setProperty("Key", key);
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        if (key == QLatin1String("Oper")) {
            a->setMenu(new QMenu(this));
            if (auto *button = qobject_cast<QToolButton *>(m_tbrTop->widgetForAction(a)))
                button->setPopupMode(QToolButton::InstantPopup);
            connect(a->menu(), &QMenu::triggered, this, [this](QAction *item) { RunMenuCommand(item->objectName()); });
            continue;
        }
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
    buildPrintMenus();
}

QAction *dlgOrder::Action(const QString &key) const
{
    for (QAction *a : m_tbrTop->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

bool dlgOrder::Init(std::shared_ptr<clsOrder> cOrder, int lngID, int lngModal, int lngObjID, const QString &strMsg)
{
    mlngModal = lngModal;
    mlngObjID = lngObjID;
    mlngID = lngID;
    mlSeeMode = 0;
    QString why;
    if (!mdlBillEditor::ReadBillType(lngID, m_type, &why)) {
        // A window for a type without its definition would save bills nobody can find again.
        m_initialised = false;
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("Init"), QStringLiteral("cOrder"), why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    mbChanged = false;
    mlShowFJ = ShowFJ(m_type.OrderType);
    if (m_framePic)
        m_framePic->setVisible(mlShowFJ == 1);
    mcOrder = std::move(cOrder);
    mstrMsg = strMsg;
    mRet = 2;
    mlAuthMode = mcOrder && mcOrder->OperType == 5 ? 1 : 0;
    m_initialised = true;
    return true;
}

void dlgOrder::showEvent(QShowEvent *event)
{
    if (!m_formLoaded)
        LoadForm();
    QDialog::showEvent(event);
    // The stored pane sizes need the window's own size: once it is laid out.
    if (!m_panesRestored)
        QTimer::singleShot(0, this, [this] { RestorePaneSizes(); });
}

void dlgOrder::layoutGrids()
{
    if (m_type.ChildGridType != 0) {
        mdlGridEx::InitGrid(m_grdPage, m_type.ChildGridType, true, 0);
        mdlGridEx::InitGrid(m_grdSum, m_type.ChildGridType, false, 0);
        mdlGridEx::InitGridComboList(m_grdPage, m_type.ChildGridType, true);
        m_grdSum->setEditable(0);
        m_grdSum->setRows(m_grdSum->fixedRows() + 1);
        m_grdPage->attachFooter(m_grdSum);
        // The code grid takes its layout when there is one, so its column set-up applies to it.
        if (DetailGridType() == 90 && m_grdDetail) {
            const auto disp = mdlGridEx::GridDispOf(90);
            if (disp && disp->Count() > 0) {
                mdlGridEx::InitGrid(m_grdDetail, 90, true, 0);
                m_grdDetail->setEditable(0);
                m_grdDetail->setRows(m_grdDetail->fixedRows());
                m_detailLaidOut = true;
            }
        }
    } else {
        m_grdPage->hide();
        m_grdSum->hide();
    }
    showLineStrip();
}

bool dlgOrder::LoadForm()
{
    if (m_formLoaded)
        return true;
    m_formLoaded = true;
    if (!m_initialised)
        return false;
    mbLoaded = false;
    mbSaved = false;
    m_lblOrderName->setText(m_type.Caption);
    LoadOptions();
    LoadTemplateCombo();
    layoutGrids();
    InitDynamicControl();
    if (m_hotelMode) {
        // A consumption window: the mode lays out and loads the operation of its message id.
        SetToolBarByMode(true);
        m_hotelMode->InitUIEx();
        mdlReg::LoadFormPosEx(this, QString::number(mlngID));
        mbLoaded = true;
        mbChanged = false;
        UpdateCommandStates();
        return true;
    }
    if (QAction *oper = Action(QStringLiteral("Oper"))) {
        oper->setVisible(true);
        mdlJxc::InitOperMenu(m_tbrTop, m_type.OrderType);
        // Every type offers the state switches first, then its own entries, then the review opinions.
        oper->setVisible(true);
        if (QMenu *menu = oper->menu()) {
            QAction *first = menu->actions().isEmpty() ? nullptr : menu->actions().constFirst();
            const struct {
                const char *caption;
                const char *key;
            } states[] = {{"执行", "Exec"}, {"反执行", "UnExec"}, {"引用完成", "ExecF"}, {"反引用", "UnExecF"}};
            for (const auto &st : states) {
                auto *a = new QAction(QString::fromUtf8(st.caption), menu);
                a->setObjectName(QString::fromLatin1(st.key));
                menu->insertAction(first, a);
            }
            if (first)
                menu->insertSeparator(first);
            menu->addSeparator();
            menu->addAction(QStringLiteral("评审意见"))->setObjectName(QStringLiteral("auth"));
        }
    }
    // The types whose state is not audited hide the audit fields.
    const int t = m_type.OrderType;
    if (t == 3 || t == 46 || t == 47 || t == 48) {
        m_lblFlag->hide();
        m_txtAuthMan->hide();
        m_txtAuthDate->hide();
    }
    SetToolBarByMode(bool(mcOrder));
    if (!mcOrder) {
        startNewBill();
    } else {
        std::shared_ptr<Recordset> rs;
        auto stored = std::make_shared<clsOrder>();
        stored->Code = mcOrder->Code;
        stored->SetOrderType(m_type.OrderType);
        mdlJxc::BillError error;
        if (!mcOrder->Code.isEmpty() && mdlJxc::GetOrderInfo(*stored, m_type.OrderType, rs, &error)) {
            stored->OperType = mcOrder->OperType;
            mcOrder = stored;
            mlngOperType = 3;
        } else {
            // A code that is not stored starts a new bill for the object's partner and discount.
            const clsOrder given = *mcOrder;
            startNewBill();
            mcOrder->Customer = given.Customer;
            mcOrder->Vender = given.Vender;
            mcOrder->CustomerCode = given.CustomerCode;
            mcOrder->OldCode = given.OldCode;
            mcOrder->MemGrade = given.MemGrade;
            mcOrder->Agio = given.Agio;
        }
        LoadUIFromOrder(mcOrder);
    }
    if (mlngModal == 1 && !mstrMsg.isEmpty())
        m_lblFlag->setText(mstrMsg);
    QString caption = m_type.Caption;
    if (mlSeeMode == 1)
        caption += QStringLiteral("[查看模式]");
    else if (mlSeeMode == 2)
        caption += QStringLiteral("[查找模式]");
    setWindowTitle(caption);
    mdlReg::LoadFormPosEx(this, mlSeeMode != 0 ? QString::number(mlngID) + QStringLiteral("_1") : QString::number(mlngID));
    mbLoaded = true;
    mbChanged = false;
    UpdateCommandStates();
    return true;
}

bool dlgOrder::askSaveChanged(const QString &question)
{
    if (!mcOrder || mcOrder->CheckFlag != 0 || !mbChanged || mlSeeMode != 0 || m_locked)
        return true;
    if (lw::MsgBox(question, lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
        return true;
    // A failed save keeps the user on the bill: nothing typed is lost.
    return ProcSaveOrder(false);
}

bool dlgOrder::queryClose()
{
    // A changed consumption bill asks as any bill does, except the checkout and room-change bills, whose
    // changes are the settlement of the moment. Yes saves it and keeps the window open with the outcome.
    if (m_hotelMode) {
        static constexpr int kNoQuestion[] = {2105, 2109, 2110, 2205, 2210};
        const bool asks = std::find(std::begin(kNoQuestion), std::end(kNoQuestion), m_type.OrderType) == std::end(kNoQuestion);
        if (m_initialised && mcOrder && mbChanged && mlSeeMode == 0 && asks &&
            lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo) == lw::vbYes) {
            ProcSaveOrder(false);
            return false;
        }
        mbChanged = false;
        return true;
    }
    if (m_formLoaded && m_initialised && mcOrder && mcOrder->CheckFlag == 0 && mbChanged && mlSeeMode == 0 && !m_locked) {
        const int answer = lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo);
        if (answer == lw::vbYes) {
            // Saved or not, the window stays open with the bill: the user sees the outcome.
            ProcSaveOrder(false);
            return false;
        }
    }
    mbChanged = false;
    return true;
}

void dlgOrder::finishClose()
{
    if (m_closed || !m_formLoaded || !m_initialised)
        return;
    m_closed = true;
    SaveOptions();
    StorePaneSizes();
    mdlReg::SaveFormPosEx(this, mlSeeMode != 0 ? QString::number(mlngID) + QStringLiteral("_1") : QString::number(mlngID));
    if (m_type.ChildGridType != 0)
        mdlGridEx::SaveGridColWidth(m_grdPage, m_type.ChildGridType);
    if (m_detailLaidOut)
        mdlGridEx::SaveGridColWidth(m_grdDetail, DetailGridType());
    mdlSystem::UpdateOrderNumber(m_type.OrderType, -1);
}

void dlgOrder::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    finishClose();
    QDialog::closeEvent(event);
}

void dlgOrder::reject()
{
    // Esc and the Close command ask the same question as the window's close box.
    if (!queryClose())
        return;
    finishClose();
    QDialog::reject();
}

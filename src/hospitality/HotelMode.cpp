/*
 * Drives a bill editor window (dlgOrder) in its hotel modes: opening, booking, adding consumption,
 * deposit, checkout, merging, changing room and the other message ids. InitEx stores the object to
 * work on. InitUIEx builds a side panel (object grid, goods tree, transfer buttons) and a bottom
 * panel (settle boxes, on-account amount, follow-on and print boxes), then LoadOrderEx fills the
 * window for its message id. The window's copy of the object, mHotel, is shared by the loading,
 * the panel serialisation, the settle boxes and the save. On OK, buildJob packs that state and
 * callbacks into a HotelSaveJob and SaveConsumption runs it; afterwards the window stores its
 * settings, refreshes the desk, may print, and may chain to the next window. The free functions
 * after that open these windows and total a group's bills, load bill lines and object rows, and
 * keep the minimum-consumption top-up line in step.
 */
#include "hospitality/HotelMode.h"

#include "bills/editor/dlgOrder.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlRules.h"
#include "fields/dialogs/dlgInput.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridTotals.h"
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelChecks.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelEdition.h"
#include "hospitality/HotelEntryChecks.h"
#include "hospitality/HotelMember.h"
#include "hospitality/HotelSettle.h"
#include "hospitality/HotelStore.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/dialog/dlgCustomer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace mdlHotel {

// Named, not anonymous: the sources are compiled in unity batches beside files with helpers of the same names.
namespace modewin {

// The captions of the six settle boxes. A box's index is what setBox and box() receive, so the
// order matters; index 1 is the on-account box, which a finished checkout disables.
const char *const kBoxCaptions[] = {"签单", "挂账", "免费", "退单", "退押金", "开发票"};

// Gives the clsHotel a grid row carries. Callers take a null result to mean a row without an
// object, such as a goods line.
std::shared_ptr<clsHotel> rowRecord(const lw::ui::FlexGrid &g, int row)
{
    return g.rowData(row).object<clsHotel>();
}

// Looks the column up by key; when the layout lacks it, the result is empty text and *present is
// false, so a caller can tell a missing column from an empty cell.
QString cell(const lw::ui::FlexGrid &g, int row, const char *key, bool *present = nullptr)
{
    const int c = g.colIndex(QString::fromLatin1(key));
    if (present)
        *present = c >= 0;
    return c < 0 ? QString() : g.textMatrix(row, c);
}

}  // namespace modewin

namespace modelines {
// Builds the widget that the technician browser receives as its pick target.
QWidget *newPickHost(QWidget *parent, HotelOrderMode &mode);
}

// The mode is a QObject child of the form, so Qt destroys it with the form, and the m_form
// reference stays valid for the mode's whole life.
HotelOrderMode::HotelOrderMode(dlgOrder &form) : QObject(&form), m_form(form) {}

HotelOrderMode::~HotelOrderMode() = default;

int HotelOrderMode::msgId() const
{
    return m_form.GetMsgID();
}

// Must run before InitUIEx, which loads from these fields. mHotel is a clone that the window
// edits. mHotelOrg keeps the object as passed in: it becomes the merge window's page row and the
// save job's org. mstrTableName may still be replaced for merging.
void HotelOrderMode::InitEx(const clsHotel &cHotle, int lngModal)
{
    mlngModal = lngModal;
    mlngFlagF = cHotle.FlagF;
    mHotel = cHotle.Clone();
    mHotelOrg = cHotle;
    mlngKDModal = cHotle.IsHotel;
    mstrTableName = m_form.Type().TableName;
}

void HotelOrderMode::buildPanels()
{
    // Guards against a second call: the panels and their connections are built only once.
    if (m_leftPanel)
        return;
    auto *left = new QWidget(&m_form);
    left->setObjectName(QStringLiteral("frameLeft"));
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    m_grdLeft = new lw::ui::FlexGrid(left);
    m_grdLeft->setObjectName(QStringLiteral("grdLeft"));
    // Read-only, unlike the page grid, which the object and consumption windows make editable with
    // 2.
    m_grdLeft->setEditable(0);
    leftBox->addWidget(m_grdLeft);
    // A double click on the side grid does what ">>" does.
    connect(m_grdLeft, &lw::ui::FlexGrid::dblClick, this, [this] { cmdSelect_Click(0); });
    // The tree of goods groups (adding consumption) or object groups (opening, booking) beside the lines.
    m_tree = new lw::KeyedTree(left);
    m_tree->setObjectName(QStringLiteral("treeNavigate"));
    m_tree->setHeaderHidden(true);
    m_tree->hide();
    leftBox->addWidget(m_tree);
    connect(m_tree, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *node) { treeExpand(node); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node, int) { TreeDblClick(node); });
    // The transfer buttons under the side grid.
    auto *transfer = new QHBoxLayout;
    transfer->setContentsMargins(0, 0, 0, 0);
    // Button 0 is ">>" (forward) and button 1 is "<<" (back); cmdSelect_Click receives that index.
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(i == 0 ? QStringLiteral(">>") : QStringLiteral("<<"), left);
        b->setObjectName(QStringLiteral("cmdSelect%1").arg(i));
        b->setToolTip(i == 0 ? QStringLiteral("选入") : QStringLiteral("退回"));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdSelect_Click(i); });
        m_cmdSelect[size_t(i)] = b;
        transfer->addWidget(b);
    }
    leftBox->addLayout(transfer);
    m_pickHost = modelines::newPickHost(&m_form, *this);
    buildClock();
    // Stored so other code of the mode can open the technician browser on demand.
    openTechnicians = [this] {
        // The idle technicians; each pick comes back through the pick host's InsertMtlEx.
        dlgCustomer browser(&m_form);
        browser.Init(262, m_pickHost);
        browser.SetShowNav(true);
        browser.SetLoadAll(1);
        browser.Show(true);
    };
    // Ignores a click that stays on the same row or lands on the fixed header rows. After filling
    // the merge header, it filters the line grid only in windows that set mlngShowByRoom to 1,
    // which checkout does.
    connect(m_grdLeft, &lw::ui::FlexGrid::afterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow == newRow || newRow < m_grdLeft->fixedRows())
            return;
        const auto record = modewin::rowRecord(*m_grdLeft, newRow);
        if (!record)
            return;
        // Choosing the bill to merge with: its object becomes the main object of the header.
        if (msgId() == MsgMerge && m_form.CtrlItems())
            if (lwfields::ControlItem *code = m_form.CtrlItems()->GetItem(QStringLiteral("Code")))
                code->SetText(record->Code);
        if (mlngShowByRoom != 1)
            return;
        mlngShowByRoom = 1;
        // A main object with merged objects below it shows every line of the group.
        const bool heads = record->ParentID == 0 && newRow + 1 < m_grdLeft->rows() && modewin::rowRecord(*m_grdLeft, newRow + 1)
                           && modewin::rowRecord(*m_grdLeft, newRow + 1)->ParentID == record->ID;
        UpdateGridShow(heads ? QString() : record->BillCode);
    });
    // Hidden at first; LoadOrderEx shows it for checkout and for the merge windows.
    left->hide();
    m_leftPanel = left;

    auto *bottom = new QWidget(&m_form);
    bottom->setObjectName(QStringLiteral("elcBottom"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    m_frameFkType = new QWidget(bottom);
    m_frameFkType->setObjectName(QStringLiteral("frameFkType"));
    auto *boxes = new QHBoxLayout(m_frameFkType);
    boxes->setContentsMargins(0, 0, 0, 0);
    // A toggle updates the settle boxes, and afterSettleBox then sets every box again. Setting a
    // box emits toggled, so m_inBoxes stops that signal from re-entering here. Until the checkout
    // builds m_boxes, toggles change nothing.
    for (int i = 0; i < 6; ++i) {
        auto *b = new QCheckBox(QString::fromUtf8(modewin::kBoxCaptions[i]), m_frameFkType);
        b->setObjectName(QStringLiteral("chkFkType%1").arg(i));
        connect(b, &QCheckBox::toggled, this, [this, i](bool on) {
            if (m_inBoxes || !m_boxes)
                return;
            m_boxes->setBox(i, on);
            afterSettleBox();
        });
        m_chkFkType[size_t(i)] = b;
        boxes->addWidget(b);
    }
    auto *gzLabel = new QLabel(QStringLiteral("挂账金额"), m_frameFkType);
    gzLabel->setObjectName(QStringLiteral("lblGZMoney"));
    m_txtGZMoney = new QLineEdit(QStringLiteral("0"), m_frameFkType);
    m_txtGZMoney->setObjectName(QStringLiteral("txtGZMoney"));
    m_txtGZMoney->setMaximumWidth(90);
    // textEdited fires only for the user's typing, not for the setText in afterSettleBox, so the
    // amount written back there does not loop into the boxes again.
    connect(m_txtGZMoney, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_boxes)
            return;
        m_boxes->setOnAccountText(text);
        afterSettleBox();
    });
    // eventFilter decides which keys the on-account amount accepts.
    m_txtGZMoney->installEventFilter(this);
    boxes->addWidget(gzLabel);
    boxes->addWidget(m_txtGZMoney);
    m_frameFkType->hide();
    row->addWidget(m_frameFkType);
    row->addStretch(1);
    m_chkRelOper = new QCheckBox(bottom);
    m_chkRelOper->setObjectName(QStringLiteral("chkRelOper"));
    m_chkRelOper->hide();
    // Writes the form's follow-on flag directly; OK reads it to decide on chaining, and buildJob
    // passes it to the save.
    connect(m_chkRelOper, &QCheckBox::toggled, this, [this](bool on) { m_form.mlngRelOper = on ? 1 : 0; });
    m_chkPrintOrder = new QCheckBox(QStringLiteral("开单后立即打印单据"), bottom);
    m_chkPrintOrder->setObjectName(QStringLiteral("chkPrintOrder"));
    m_chkPrintOrder->hide();
    connect(m_chkPrintOrder, &QCheckBox::toggled, this, [this](bool on) { mlngPrintOrder = on ? 1 : 0; });
    auto *tip = new QLabel(bottom);
    tip->setObjectName(QStringLiteral("lblTipMsg"));
    tip->hide();
    row->addWidget(tip);
    row->addWidget(m_chkRelOper);
    row->addWidget(m_chkPrintOrder);
    m_bottomPanel = bottom;
    m_form.InsertModePanels(left, bottom);
}

// buildPanels must come before LoadOrderEx, which uses the side grid, the tree, the settle frame
// and the bottom panel's boxes.
void HotelOrderMode::InitUIEx()
{
    buildPanels();
    m_form.SetAuthFieldsVisible(false);
    if (m_form.tbrProp())
        m_form.tbrProp()->hide();
    if (m_form.tbrRelOper())
        m_form.tbrRelOper()->hide();
    const mdlBillEditor::BillType &type = m_form.Type();
    // The side grid gets a column layout only when the bill type names both a group table and a
    // related grid type.
    if (!type.TableGroup.isEmpty() && type.RelGridType != 0)
        mdlGridEx::InitGrid(m_grdLeft, type.RelGridType, true, 0);
    // An unset paid amount starts as the amount due: with SSMoney 180 and BKZFMoney 0, the box
    // will show 180.
    if (mHotel.BKZFMoney == 0)
        mHotel.BKZFMoney = mHotel.SSMoney();
    LoadOrderEx();
    if (lwfields::ControlItems *items = m_form.CtrlItems()) {
        // Reloading a combo's list would lose its selection, so the text is kept and put back; an
        // empty text leaves the first entry selected.
        for (const char *key : {"inaccount", "skmode"}) {
            lwfields::ControlItem *item = items->GetItem(QString::fromLatin1(key));
            if (item && item->cmbBox()) {
                const QString keep = item->Text();
                mdlSystem::LoadCmbList(item->cmbBox(), QString::fromLatin1(key), true);
                if (item->cmbBox()->count() > 0)
                    item->cmbBox()->setCurrentIndex(0);
                if (!keep.isEmpty())
                    item->SetText(keep);
            }
        }
    }
    // The objects opened or booked and the consumption added may be changed in the line grid (the edit rules say
    // which cells); the other windows only show their rows.
    const int id = msgId();
    m_form.grdPage()->setEditable(id == MsgOpen || id == MsgBook || id == MsgAdd || id == MsgQuick ? 2 : 0);
    m_form.setWindowTitle(HotelModeCaption(type.Caption));
    // Runs last, so the money items show the values LoadOrderEx has just set.
    prepareMoneyItems();
}

void HotelOrderMode::prepareMoneyItems()
{
    lwfields::ControlItems *items = m_form.CtrlItems();
    lwfields::ControlItem *paid = items ? items->GetItem(QStringLiteral("BKZFMoney")) : nullptr;
    // HotelPrepareMoney is told whether the panel has a paid-amount item. Without one, nothing is
    // shown, so the money values stay only in mHotel.
    HotelPrepareMoney(mHotel, paid != nullptr);
    if (!paid)
        return;
    paid->SetText(HotelNumText(mHotel.BKZFMoney));
    // The paid amount gets focus with its text selected, so typing replaces it.
    if (QLineEdit *box = paid->txtBox()) {
        box->selectAll();
        box->setFocus();
    }
    if (lwfields::ControlItem *change = items->GetItem(QStringLiteral("ZLMoney")))
        change->SetText(HotelNumText(mHotel.ZLMoney));
    if (lwfields::ControlItem *due = items->GetItem(QStringLiteral("SSMoney")))
        due->SetText(HotelNumText(mHotel.SSMoney()));
}

// bLoad true writes mHotel into the panel items; false reads the items back into mHotel. Three
// control types (-1, 4 and 6) are skipped both ways, and an item's key is its FieldName or, if
// that is empty, its Key. The result is always true.
bool HotelOrderMode::SerialControls(bool bLoad)
{
    lwfields::ControlItems *items = m_form.CtrlItems();
    if (!items)
        return true;
    for (const auto &item : items->items()) {
        if (item->ControlType == -1 || item->ControlType == 4 || item->ControlType == 6)
            continue;
        const QString key = item->FieldName.isEmpty() ? item->Key : item->FieldName;
        if (!bLoad) {
            HotelPanelRead(key, mHotel, item->Text(), item->DateType);
            continue;
        }
        QComboBox *combo = item->cmbBox();
        // A combo's list loads once per item. IsLoadList is set only when the list has entries, so
        // an empty list is tried again on the next load.
        if (combo && !item->IsLoadList) {
            mdlSystem::LoadCmbList(combo, key, true);
            if (combo->count() > 0) {
                combo->setCurrentIndex(0);
                item->IsLoadList = true;
            }
        }
        if (const auto text = HotelPanelText(key, mHotel, item->DateType))
            item->SetText(*text);
        // A choice item left empty falls back to the list's first entry.
        if (HotelPanelChoice(key) && combo && item->Text().isEmpty() && combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    return true;
}

// Appends, after the rows already there, the lines of billCode from table. A failed read is logged
// inside LoadPropLines, and the lines read before the failure are still appended.
void HotelOrderMode::appendLines(const QString &table, const QString &billCode)
{
    lw::ui::FlexGrid &g = *m_form.grdPage();
    bool ok = true;
    const auto lines = LoadPropLines(*gDbAdo, table, billCode, &ok);
    for (const auto &line : lines) {
        const int row = g.rows();
        g.setRows(row + 1);
        mdlMtl::UpdateMtlToGrid(g, line, row, true);
    }
}

// Empties the side grid, then fills it with head rows at outline level 0, each followed by its
// merged objects at level 1. A failed head query is logged with the window's MSGID and leaves the
// grid empty. A failed child query skips only that head's children.
void HotelOrderMode::loadLeftOutline(const QString &headSql, const QVariantList &headParams, const QString &childTable)
{
    lw::ui::FlexGrid &g = *m_grdLeft;
    g.setRows(g.fixedRows());
    auto heads = gDbAdo->OpenRsParams(headSql, headParams);
    if (!heads) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("LoadOrderEx"), QStringLiteral("MSGID=%1").arg(msgId()),
                              gDbAdo->GetLastError());
        return;
    }
    // All heads are read into memory before any child query is opened, so the head recordset is
    // finished before the next one starts.
    QList<clsHotel> headRows;
    while (!heads->IsEOF()) {
        clsHotel h;
        h.Serial(true, *heads);
        headRows << h;
        heads->MoveNext();
    }
    // An outline: each main object a node, the objects merged into it its children (a transfer takes children only,
    // unless told to take nodes too).
    g.setOutlineCol(1);
    g.setOutlineBar(4);
    const auto node = [&g](int row, int level) {
        g.setRowOutlineLevel(row, level);
        g.setIsSubtotal(row, true);
    };
    for (const clsHotel &h : headRows) {
        int row = g.rows();
        g.setRows(row + 1);
        std::make_shared<clsHotel>(h)->SerialGridRow(true, g, row);
        node(row, 0);
        // ID<>? keeps the head out of its own children even when its ParentID equals its own ID.
        auto children = gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + childTable +
                                                 QStringLiteral(" Where ParentID=? And ID<>? Order By ObjID,OrderNo"),
                                             {h.ID, h.ID});
        if (!children)
            continue;
        while (!children->IsEOF()) {
            auto child = std::make_shared<clsHotel>();
            child->Serial(true, *children);
            row = g.rows();
            g.setRows(row + 1);
            child->SerialGridRow(true, g, row);
            node(row, 1);
            children->MoveNext();
        }
    }
}

// Every step runs in one try block: an exception is logged with the MSGID and gives false, and the
// steps that already ran keep their effect on the window.
bool HotelOrderMode::LoadOrderEx()
{
    const int id = msgId();
    const mdlBillEditor::BillType &type = m_form.Type();
    const HotelEdition &ed = HotelEditionFor(gSoftID);
    lw::ui::FlexGrid &page = *m_form.grdPage();
    try {
        m_plan = HotelLoadPlanFor(id, mHotel, gSoftID);
        // Today's date is set before the picker is hidden, because dateText and the save job's
        // orderCodeDate are still read from it.
        m_form.dtpDate()->setDate(QDate::currentDate());
        // The bill's time runs in the date label instead of the date picker.
        m_form.dtpDate()->hide();
        m_lblDate->show();
        TickClock();
        // Until the plan's propType replaces it, editing of object cells stays off: BeforeEdit and
        // ValidateEdit allow edits only at 3.
        mlngPropType = 1;
        mstrObjName = HotelObjName(ed, mHotel.IsHotel);
        mstrObjTable = HotelObjTable(ed, mHotel.IsHotel);
        QLabel *flag = m_form.lblFlag();
        flag->setText(mstrObjName + QStringLiteral("号：") + mHotel.Code);
        const QString dateText = m_form.dtpDate()->date().toString(QStringLiteral("yyyy-MM-dd"));
        auto newCode = [&](const QString &table, const QString &date) {
            return mdlSystem::GetOrderCodeEx(table, QStringLiteral("BillCode"), type.PreCode, type.Format, date, QStringLiteral("BillDate"));
        };
        // Opening a reserved object takes its current deposit and day price from the group table's
        // row before the defaults are applied.
        if (id == MsgOpen && mHotel.State == HotelState::Reserved) {
            if (const auto row = GetHotelByCode(mHotel.Code, type.TableGroupEx)) {
                mHotel.PriceYJ = row->PriceYJ;
                mHotel.PriceDay = row->PriceDay;
            }
        }
        HotelApplyLoadDefaults(id, mHotel, gSoftID, mlngKDModal, QDateTime::currentDateTime());
        mlngPropType = m_plan.propType;
        buildConsumptionBar();
        loadTree();
        if (m_plan.showTree && m_tree->isVisibleTo(&m_form))
            m_grdLeft->hide();
        // Without a codeTable the new code comes from the window's own table with today's date;
        // with a codeTable it comes from that table and an empty date.
        if (m_plan.newBillCode)
            mHotel.BillCode = newCode(m_plan.codeTable.isEmpty() ? mstrTableName : m_plan.codeTable,
                                      m_plan.codeTable.isEmpty() ? dateText : QString());
        if (!m_plan.okText.isEmpty())
            if (QAction *ok = m_form.Action(QStringLiteral("OK")))
                ok->setText(m_plan.okText);
        if (!m_plan.relOperCaption.isEmpty()) {
            m_chkRelOper->setText(m_plan.relOperCaption);
            // Any non-zero stored value ticks the follow-on box.
            m_form.mlngRelOper = mdlReg::GetRegSetting(m_plan.relOperSetting, m_plan.relOperDefault).toInt() != 0 ? 1 : 0;
            m_chkRelOper->setChecked(m_form.mlngRelOper == 1);
            m_chkRelOper->show();
        }
        if (m_plan.offerPrint) {
            // The key names the bill type's ID, and SaveOrderEx writes the same key back after a
            // save.
            mlngPrintOrder = mdlReg::GetRegSetting(QStringLiteral("dlgOrderchkPrintOrder%1").arg(type.ID), 0).toInt() != 0 ? 1 : 0;
            m_chkPrintOrder->setChecked(mlngPrintOrder == 1);
            m_chkPrintOrder->show();
        }
        // Opening, booking and merging list objects in the line grid, not goods lines: the objects' layout.
        if (id == MsgOpen || id == MsgBook || id == MsgMerge || id == MsgMergedList)
            layoutObjectGrid();
        // The page grid is emptied before the switch fills it for the message id.
        page.setRows(page.fixedRows());
        // The checkout command is hidden here and shown again only by the add window.
        if (QAction *jz = m_form.Action(QStringLiteral("JZ")))
            jz->setVisible(false);

        switch (id) {
        case MsgOpen:
        case MsgBook: {
            SerialControls(true);
            // The object's own row: the objects opened or booked together are the rows of the line grid.
            const QString table = id == MsgBook && mHotel.OrderType == 2 ? mstrTableName : type.TableGroupEx;
            LoadHotelInfo(page, *gDbAdo, QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {mHotel.Code});
            break;
        }
        case MsgAdd:
            {
                QString why;
                // The add window may first remove the top-up line (HotelMinConsumeStep), and the
                // bill is totalled again afterwards. The reasons from both calls are dropped, so a
                // failure does not stop the loading.
                HotelMinConsumeStep(*gDbAdo, MsgAdd, ed, mHotel, type.TableGroupEx, gCurUserName, &why);
            }
            {
                QString why;
                CalcHotel(*gDbAdo, mHotel.BillCode, &mHotel, &why);
            }
            SerialControls(true);
            appendLines(type.TablePropName, mHotel.BillCode);
            mdlGridEx::GridCalcSum(&page, m_form.grdSum());
            if (m_form.tbrRelOper())
                m_form.tbrRelOper()->show();
            // "结账": the addition is saved and the checkout window follows (the window's "JZ" command).
            if (QAction *jz = m_form.Action(QStringLiteral("JZ")))
                jz->setVisible(true);
            if (QAction *saveAdd = m_form.Action(QStringLiteral("SaveAdd")))
                saveAdd->setVisible(false);
            break;
        case MsgDeposit:
            SerialControls(true);
            break;
        case MsgCheckout: {
            // Makes a row change in the side grid filter the line grid to that row's bill.
            mlngShowByRoom = 1;
            m_frameFkType->show();
            for (QPushButton *b : m_cmdSelect)
                b->hide();
            m_boxes = std::make_unique<HotelSettleBoxes>(mHotel);
            // The panel is reloaded from mHotel, but Custom1 to Custom4 are restored afterwards,
            // so whatever the reload does to them is undone.
            m_boxes->onRefresh = [this] {
                const QString c1 = mHotel.Custom1, c2 = mHotel.Custom2, c3 = mHotel.Custom3, c4 = mHotel.Custom4;
                SerialControls(true);
                mHotel.Custom1 = c1;
                mHotel.Custom2 = c2;
                mHotel.Custom3 = c3;
                mHotel.Custom4 = c4;
            };
            // A bill already put on account, or a FlagF of 3 on either the window or the object,
            // counts as finished: it shows the bills it settled instead of the open group.
            const bool finished = mHotel.JSState == QStringLiteral("挂账") || mlngFlagF == 3 || mHotel.FlagF == 3;
            m_leftPanel->show();
            if (!finished) {
                // A merged object is settled with its main object's group. When that main object
                // gives no open head row, the query is run again with the object's own ID.
                const int mainId = mHotel.ParentID != 0 ? mHotel.ParentID : mHotel.ID;
                const QString heads = QStringLiteral("Select * From ") + type.TableGroupEx + QStringLiteral(" Where State=1 And ID=? Order By ObjID,OrderNo");
                loadLeftOutline(heads, {mainId}, type.TableGroupEx);
                if (m_grdLeft->rows() == m_grdLeft->fixedRows())
                    loadLeftOutline(heads, {mHotel.ID}, type.TableGroupEx);
                // The group's bills are totalled again before the top-up check, so the minimum
                // consumption is compared with current totals.
                CalcHotels(*gDbAdo, mHotel, true, type.TableGroupEx);
                QString why;
                HotelMinConsumeStep(*gDbAdo, MsgCheckout, ed, mHotel, type.TableGroupEx, gCurUserName, &why);
                flag->setText(QStringLiteral("消费金额：") + HotelNumText(mHotel.TotalSumHK));
            } else {
                m_chkFkType[1]->setEnabled(false);
                // The condition 1=-1 returns no rows: the query only gives the side grid
                // Hotel_BKKD's columns before the settled bills are added.
                mdlGridEx::LoadGridBySQL(m_grdLeft, gDbAdo, QStringLiteral("Select * From Hotel_BKKD Where 1=-1"), true, 0, true);
                auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Hotel_BKKD Where RelBillCode=?"), {mHotel.BillCode});
                while (rs && !rs->IsEOF()) {
                    auto record = std::make_shared<clsHotel>();
                    record->Serial(true, *rs);
                    const int row = m_grdLeft->rows();
                    m_grdLeft->setRows(row + 1);
                    record->SerialGridRow(true, *m_grdLeft, row);
                    rs->MoveNext();
                }
                flag->setText(QStringLiteral("结账单号：") + mHotel.BillCode);
                mHotel.JSState.clear();
            }
            // Each bill in the side grid contributes its lines from v_HotelXF, in the grid's
            // order.
            for (int r = m_grdLeft->fixedRows(); r < m_grdLeft->rows(); ++r)
                if (const auto record = modewin::rowRecord(*m_grdLeft, r))
                    appendLines(QStringLiteral("v_HotelXF"), record->BillCode);
            mdlGridEx::GridCalcSum(&page, m_form.grdSum());
            SerialControls(true);
            // The on-account amount shows only while the on-account box is ticked.
            m_txtGZMoney->hide();
            if (auto *label = m_frameFkType->findChild<QLabel *>(QStringLiteral("lblGZMoney")))
                label->hide();
            // A window opened with FlagF 3 lets the total be edited.
            if (mlngFlagF == 3)
                if (lwfields::ControlItem *total = m_form.CtrlItems() ? m_form.CtrlItems()->GetItem(QStringLiteral("TotalPrice")) : nullptr)
                    total->SetEnabled(true);
            break;
        }
        case MsgMerge:
        case MsgMergedList: {
            if (ed.mergeUsesRoomTable && mHotel.IsHotel == 0)
                mstrTableName = QStringLiteral("YL_Hotel");
            if (id == MsgMerge)
                SerialControls(true);
            m_leftPanel->show();
            m_cmdSelect[1]->show();
            flag->setVisible(id != MsgMerge);
            // Only open main objects are listed, apart from the window's own code. The
            // merged-objects list passes an empty code, so there only rows with an empty code are
            // left out.
            loadLeftOutline(QStringLiteral("Select * From ") + type.TableGroupEx +
                                QStringLiteral(" Where State=1 And ParentID=0 And Code<>? Order By ObjID,OrderNo"),
                            {id == MsgMerge ? mHotel.Code : QString()}, type.TableGroupEx);
            if (id == MsgMergedList) {
                // Objects leave the list only by ">>"; nothing goes back into it.
                m_cmdSelect[1]->hide();
                // Only the groups that have merged objects.
                for (int r = m_grdLeft->rows() - 1; r >= m_grdLeft->fixedRows(); --r) {
                    const auto record = modewin::rowRecord(*m_grdLeft, r);
                    const auto next = r + 1 < m_grdLeft->rows() ? modewin::rowRecord(*m_grdLeft, r + 1) : nullptr;
                    if (record && record->ParentID == 0 && !(next && next->ParentID == record->ID))
                        m_grdLeft->removeItem(r);
                }
            }
            // The objects of the operation: the window's own object.
            auto record = std::make_shared<clsHotel>(mHotelOrg);
            const int row = page.rows();
            page.setRows(row + 1);
            record->SerialGridRow(true, page, row);
            break;
        }
        case MsgChangeRoom: {
            flag->setText(QStringLiteral("原") + mstrObjName + QStringLiteral("号：") + mHotel.Code + QStringLiteral("类型：") + mHotel.GroupName);
            if (auto *tip = m_bottomPanel->findChild<QLabel *>(QStringLiteral("lblTipMsg"))) {
                tip->setText(QStringLiteral("注意：调换同类型房间时，房价更改无效！\r\n类型不同时，不输入房价则目标房价同原房间相同！"));
                // The tip about room prices is shown only for bill type 2110.
                tip->setVisible(type.OrderType == 2110);
            }
            SerialControls(true);
            break;
        }
        case MsgAmend:
            SerialControls(true);
            break;
        case MsgQuick:
            flag->clear();
            if (QAction *save = m_form.Action(QStringLiteral("Save")))
                save->setVisible(true);
            if (m_form.tbrRelOper())
                m_form.tbrRelOper()->show();
            SerialControls(true);
            break;
        case MsgExpense:
            if (QAction *audit = m_form.Action(QStringLiteral("Audit")))
                audit->setVisible(false);
            SerialControls(true);
            break;
        default:
            SerialControls(true);
            break;
        }
        m_form.txtCode()->setText(mHotel.BillCode);
        m_form.txtBillDate()->setText(mHotel.BillDate);
        // The bill's maker is always the signed-in user, whatever the object held.
        mHotel.BillMan = gCurUserName;
        m_form.txtBillMan()->setText(mHotel.BillMan);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("LoadOrderEx"), QStringLiteral("MSGID=%1").arg(id),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

// Without a display definition for the object layout, the page grid keeps its current columns.
// Otherwise the sum grid becomes a read-only footer with one row.
void HotelOrderMode::layoutObjectGrid()
{
    const auto disp = mdlGridEx::GridDispOf(kObjectGridType);
    if (!disp || disp->Count() == 0)
        return;
    lw::ui::FlexGrid *page = m_form.grdPage();
    mdlGridEx::InitGrid(page, kObjectGridType, true, 0);
    mdlGridEx::InitGridComboList(page, kObjectGridType, true);
    if (lw::ui::FlexGrid *sum = m_form.grdSum()) {
        mdlGridEx::InitGrid(sum, kObjectGridType, false, 0);
        sum->setEditable(0);
        sum->setRows(sum->fixedRows() + 1);
        page->attachFooter(sum);
    }
}

// Returns false for a row without an object, leaving the edit to the form. For an object row it
// returns true and sets *cancel unless the object cells are editable (propType 3) and the column
// is one of the editable ones; it never sets *cancel back to false.
bool HotelOrderMode::BeforeEdit(int row, int col, bool *cancel)
{
    const lw::ui::FlexGrid &g = *m_form.grdPage();
    if (!modewin::rowRecord(g, row))
        return false;
    if (mlngPropType != 3 || !HotelObjectCellEditable(g.colKey(col)))
        *cancel = true;
    return true;
}

bool HotelOrderMode::ValidateEdit(int row, int col, const QString &editText, bool *cancel)
{
    lw::ui::FlexGrid &g = *m_form.grdPage();
    const auto record = modewin::rowRecord(g, row);
    if (!record)
        return false;
    if (mlngPropType != 3) {
        *cancel = true;
        return true;
    }
    const QString key = g.colKey(col);
    std::optional<int> listData;
    // A combo's item data is passed only when the column or the grid has a list, so free text is
    // applied without it.
    if (!g.colComboList(col).isEmpty() || !g.comboList().isEmpty())
        listData = int(g.comboData());
    if (HotelObjectCellApply(*record, key, editText, listData) == HotelCellEdit::Failed) {
        // The typed text stays in the cell; the object keeps its values.
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("grdPage_ValidateEdit"), key,
                              QStringLiteral("【%1】不是数字").arg(editText));
        return true;
    }
    // The whole row is written again from the object, so cells derived from the edited value show
    // the new result.
    record->SerialGridRow(true, g, row);
    m_form.SetChanged(true);
    return true;
}

// Copies a partner's details into mHotel, one column at a time, and only when the column exists; a
// missing column keeps the value already there.
void HotelOrderMode::UpdateByPartnerRow(Recordset &rs)
{
    if (rs.IsEOF())
        return;
    const auto take = [&rs](const char *column, QString &field) {
        const QString name = QString::fromLatin1(column);
        if (rs.HasField(name))
            field = rs.Fields(name).Text();
    };
    take("Code", mHotel.CustomerCode);
    take("Name", mHotel.Customer);
    take("MemGrade", mHotel.CusGrade);
    take("HomeAddress", mHotel.CusAddress);
    take("IDNumber", mHotel.IDNumber);
    take("IDClass", mHotel.IDClass);
    take("Phone", mHotel.Tel);
    take("Sex", mHotel.Sex);
    // A partner without a discount of its own gives none.
    const double agio = rs.HasField(QStringLiteral("YHAgio")) ? lwconv::leadingNumber(rs.Fields(QStringLiteral("YHAgio")).Text()) : 0;
    // Example: YHAgio 0.9 gives 0.9, while 0 or a missing column gives 1.
    mHotel.Agio = agio != 0 ? agio : 1;
    SerialControls(true);
    m_form.SetChanged(true);
}

// In the open, book and add windows, ">>" acts as a double click on the current tree node. For
// opening and booking, "<<" moves the selected page rows back to the side grid. For adding, "<<"
// inserts the selected side-grid rows as lines.
void HotelOrderMode::cmdSelect_Click(int index)
{
    lw::ui::FlexGrid *page = m_form.grdPage();
    if (!page || !m_grdLeft)
        return;
    const int id = msgId();
    const bool forward = index == 0;
    switch (id) {
    case MsgOpen:
    case MsgBook:
    case MsgAdd:
        if (forward) {
            if (m_tree)
                TreeDblClick(m_tree->currentItem());
            return;
        }
        if (id != MsgAdd) {
            mdlGridEx::GridUnSelDstToSrc(page, m_grdLeft);
            m_form.SetChanged(true);
            return;
        }
        for (int i = 0; i < m_grdLeft->selectedRows(); ++i) {
            const int r = m_grdLeft->selectedRow(i);
            if (r < m_grdLeft->fixedRows())
                continue;
            // A row that does not read as a line is passed over; the others still go.
            try {
                clsMtl line;
                mdlMtl::UpdateGridRowToMtlEx(*m_grdLeft, r, line);
                if (!line.Code.isEmpty() && InsertLine(line))
                    m_form.SetChanged(true);
            } catch (const std::exception &e) {
                mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("cmdSelect_Click"), QString::number(r), QString::fromUtf8(e.what()));
            }
        }
        CalcOrderMtlPrice();
        return;
    case MsgMerge:
    case MsgMergedList: {
        lw::ui::FlexGrid *to = forward ? page : m_grdLeft;
        // Forward moves the selected side-grid rows to the page; back moves the selected page rows
        // to the side grid.
        if (forward)
            GridSelSrcToDst(m_grdLeft, page, id == MsgMerge, id == MsgMergedList);
        else
            GridSelSrcToDst(page, m_grdLeft, true, true);
        // The two grids have different columns: each object shows every column of its new grid from its record.
        for (int r = to->fixedRows(); r < to->rows(); ++r)
            if (const auto record = modewin::rowRecord(*to, r))
                record->SerialGridRow(true, *to, r);
        m_form.SetChanged(true);
        return;
    }
    default:
        return;
    }
}

// Lists only the page rows that carry a clsMtl, skipping object rows. The shared pointers keep the
// lines alive for whoever holds the list.
QList<std::shared_ptr<clsMtl>> HotelOrderMode::GridLines() const
{
    QList<std::shared_ptr<clsMtl>> lines;
    const lw::ui::FlexGrid &g = *m_form.grdPage();
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (auto line = g.rowData(r).object<clsMtl>())
            lines << line;
    return lines;
}

// An empty code shows every row. Otherwise a row stays visible only when its line belongs to that
// bill: with code B2, lines of B1 and rows without a line are hidden.
void HotelOrderMode::UpdateGridShow(const QString &billCode)
{
    lw::ui::FlexGrid &g = *m_form.grdPage();
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const auto line = g.rowData(r).object<clsMtl>();
        g.setRowHidden(r, !billCode.isEmpty() && (!line || line->BillCode != billCode));
    }
}

void HotelOrderMode::afterSettleBox()
{
    if (!m_boxes)
        return;
    // m_inBoxes stays set while the boxes are written, so the toggled handlers ignore these
    // changes.
    m_inBoxes = true;
    for (int i = 0; i < 6; ++i) {
        m_chkFkType[size_t(i)]->setChecked(m_boxes->box(i));
        // Box 1 is enabled only if the boxes allow it and it is already enabled, so once a
        // finished checkout disables it, it stays disabled.
        m_chkFkType[size_t(i)]->setEnabled(m_boxes->boxEnabled(i) && (i != 1 || m_chkFkType[1]->isEnabled()));
    }
    // Ticking 挂账 puts what is left to pay on account: the box shows it, and the save reads the box.
    if (m_txtGZMoney->text() != m_boxes->onAccountText())
        m_txtGZMoney->setText(m_boxes->onAccountText());
    m_txtGZMoney->setVisible(m_boxes->onAccountShown());
    if (auto *label = m_frameFkType->findChild<QLabel *>(QStringLiteral("lblGZMoney")))
        label->setVisible(m_boxes->onAccountShown());
    if (lwfields::ControlItems *items = m_form.CtrlItems()) {
        if (lwfields::ControlItem *i = items->GetItem(QStringLiteral("SSMoney")))
            i->SetText(HotelNumText(m_boxes->itemSSMoney()));
        if (lwfields::ControlItem *i = items->GetItem(QStringLiteral("BKZFMoney")))
            i->SetText(HotelNumText(m_boxes->itemBKZFMoney()));
        if (lwfields::ControlItem *i = items->GetItem(QStringLiteral("ZLMoney")))
            i->SetText(HotelNumText(m_boxes->itemZLMoney()));
    }
    m_inBoxes = false;
}

bool HotelOrderMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_txtGZMoney || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only typed characters and Backspace are filtered, told apart by the key: moving the cursor, Delete, Tab
    // and Enter keep their meaning, whatever text the window system gives them (Delete carries one on X11).
    const QString typed = key->text();
    const bool backspace = key->key() == Qt::Key_Backspace;
    const bool character = typed.size() == 1 && typed.at(0).isPrint();
    // Keys other than printable characters and Backspace, and any key with Ctrl or Alt, go on to
    // the line edit unchanged.
    if ((!backspace && !character) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // HotelOnAccountKey gets 8 for Backspace, the character's code when it is below 128, and 0
    // otherwise. When it returns that same non-zero code, the edit takes the key itself. A result
    // of 8 is done here as a backspace, and any other key is swallowed, including every non-ASCII
    // character.
    const int code = backspace ? 8 : typed.at(0).unicode() < 128 ? typed.at(0).unicode() : 0;
    const int result = HotelOnAccountKey(m_txtGZMoney->text(), code, mHotel.TotalPrice);
    if (result == code && code != 0)
        return false;
    if (result == 8) {
        m_txtGZMoney->backspace();
        if (m_boxes) {
            // The boxes are told of the new text here, right after the backspace.
            m_boxes->setOnAccountText(m_txtGZMoney->text());
            afterSettleBox();
        }
    }
    return true;
}

HotelSaveJob HotelOrderMode::buildJob()
{
    const mdlBillEditor::BillType &type = m_form.Type();
    const int id = msgId();
    // The panel is read back into mHotel first, except in the merged-objects list, so the job's
    // copy of the object holds what the user typed.
    if (id != MsgMergedList)
        SerialControls(false);
    HotelSaveJob job;
    job.msgId = id;
    job.softId = gSoftID;
    job.kdModal = mlngKDModal;
    job.flagF = mlngFlagF;
    job.t.objTable = mstrObjTable;
    job.t.tableName = mstrTableName;
    job.t.tableProp = type.TablePropName;
    job.t.tableGroupEx = type.TableGroupEx;
    job.t.preCode = type.PreCode;
    job.t.format = type.Format;
    job.t.orderType = type.OrderType;
    job.hotel = mHotel;
    job.org = mHotelOrg;
    job.objName = mstrObjName;
    job.relOper = m_form.mlngRelOper;
    job.relOperBox = m_chkRelOper && m_chkRelOper->isChecked() ? 1 : 0;
    job.relOperBoxShown = m_chkRelOper && !m_plan.relOperCaption.isEmpty();
    job.gzText = m_txtGZMoney ? m_txtGZMoney->text() : QString();
    if (lwfields::ControlItems *items = m_form.CtrlItems()) {
        for (const auto &item : items->items()) {
            const QString key = item->FieldName.isEmpty() ? item->Key : item->FieldName;
            // Only enabled text items of number columns are passed, with their raw text, for the
            // save to handle.
            if (item->ControlType == lwfields::kKindText && item->Enabled() && HotelIsNumberColumn(key))
                job.typedNumbers << HotelTypedNumber{key, item->Text()};
        }
    }
    job.hasSKModeItem = m_form.CtrlItems() && m_form.CtrlItems()->GetItem(QStringLiteral("SKMode"));
    job.cleaningMinutes = gHotelJFSet.value(8);
    job.orderCodeDate = m_form.dtpDate()->date().toString(QStringLiteral("yyyy-MM-dd"));
    job.user = gCurUserName;

    const lw::ui::FlexGrid &page = *m_form.grdPage();
    for (int r = page.fixedRows(); r < page.rows(); ++r) {
        const auto record = modewin::rowRecord(page, r);
        if (!record)
            continue;
        HotelGridObject o;
        // A cell of the row where the layout has the column and shows a value; the row's object otherwise.
        const auto value = [&page, r](const char *key, const QString &fallback) {
            bool has = false;
            const QString text = modewin::cell(page, r, key, &has);
            return has && !text.trimmed().isEmpty() ? text : fallback;
        };
        o.code = value("Code", record->Code);
        // Name and RateType are taken as they stand, with flags that tell the save whether the
        // layout has those columns.
        o.name = modewin::cell(page, r, "Name", &o.hasName);
        o.groupName = value("GroupName", record->GroupName);
        o.agio = value("Agio", HotelNumText(record->Agio));
        o.originPrice = value("OriginPrice", HotelNumText(record->OriginPrice));
        o.price = value("Price", HotelNumText(record->Price));
        o.hourJF = value("HourJF", QString::number(record->HourJF));
        o.rateType = modewin::cell(page, r, "RateType", &o.hasRateType);
        job.objects << o;
    }
    if (m_grdLeft)
        for (int r = m_grdLeft->fixedRows(); r < m_grdLeft->rows(); ++r)
            if (const auto record = modewin::rowRecord(*m_grdLeft, r))
                job.left << HotelLeftRow{record->Code, record->BillCode};
    for (const auto &line : GridLines())
        job.lines << line.get();

    job.ask = [](const QString &q) { return lw::MsgBox(q, lw::vbQuestion | lw::vbYesNo) == lw::vbYes; };
    job.lookup = [](const QString &code, const QString &table) { return GetHotelByCode(code, table); };
    job.caption = [this](const QString &column) {
        lwfields::ControlItems *items = m_form.CtrlItems();
        const lwfields::ControlItem *label = items ? items->GetLableItem(column) : nullptr;
        auto *l = label ? qobject_cast<QLabel *>(label->mCtrl()) : nullptr;
        QString t = l ? l->text() : QString();
        t.remove(QLatin1Char('*'));
        t.remove(QLatin1Char(':'));
        // U+FF1A is the full-width colon, removed like the ASCII one so the caption is the bare
        // label text.
        t.remove(QChar(0xFF1A));
        return t.trimmed();
    };
    // The bill code is fixed when the job is built; the line check names this code even if the
    // save later changes job.hotel.
    const QString lineBillCode = job.hotel.BillCode;
    job.validLines = [this, lineBillCode](QList<clsMtl *> &lines) {
        // The bill editor's line check: blank rows go, a new line needs its quantity, and what is consumed
        // leaves the default warehouse's stock (refused below 0 when the options forbid it, pink beyond the
        // warehouse's limits).
        clsOrder order;
        order.Code = lineBillCode;
        if (!m_form.IsValidMtl(order))
            return false;
        lines.clear();
        int n = 0;
        // n counts line rows, not grid rows: the third goods line with a blank code is reported as
        // row 3 and stops the save.
        for (const auto &line : GridLines()) {
            ++n;
            if (line->Code.trimmed().isEmpty()) {
                lw::MsgBox(QStringLiteral("第%1行没有编号，不能保存！").arg(n), lw::vbExclamation);
                return false;
            }
            lines << line.get();
        }
        return true;
    };
    job.cardCheck = [](const clsHotel &h) {
        return IsCanJZ(h.CustomerCode, h.SKMode, h.TotalPrice, [](const QString &code) { return LookupCard(*gDbAdo, code); },
                       []() -> std::optional<QString> {
                           // The password dialog: what is typed is not shown.
                           lwfields::dlgInput d(QApplication::activeWindow());
                           d.Init(2, QStringLiteral("输入正确的密码才能从储值卡扣除！"));
                           d.exec();
                           // A password dialog that is not confirmed (mRet other than 1) gives
                           // nullopt, and IsCanJZ receives that as no password.
                           if (d.mRet != 1)
                               return std::nullopt;
                           return d.txtEdit->text();
                       });
    };
    job.newBillCode = [](const HotelModeTables &t, const QString &date) {
        return mdlSystem::GetOrderCodeEx(t.tableName, QStringLiteral("BillCode"), t.preCode, t.format, date, QStringLiteral("BillDate"));
    };
    // The fee save is set only for the expense window with at least one line. It uses the page
    // grid directly, which is still alive because the save runs inside SaveOrderEx.
    if (id == MsgExpense && page.rows() > page.fixedRows()) {
        lw::ui::FlexGrid *grid = m_form.grdPage();
        const int orderType = type.OrderType;
        const QString lineTable = type.TablePropName;
        job.saveFee = [grid, orderType, lineTable](Quarrydb11 &, const QString &billCode, QString *why) {
            mdlJxc::BillError error;
            if (mdlJxc::SaveFee(billCode, *grid, orderType, lineTable, &error))
                return true;
            if (why)
                *why = error.text;
            return false;
        };
    }
    // A checkout paid from a member's card moves the card's balance in the same unit of work: a recount that
    // fails rolls the checkout back.
    job.memberTotals = [](Quarrydb11 &db, const QString &table, const QString &memberCode, QString *why) {
        // No totals pointer is passed, so the recount's figures go only to the database.
        return UpdateMemTotalEx(db, table, memberCode, why);
    };
    return job;
}

bool HotelOrderMode::SaveOrderEx()
{
    const int id = msgId();
    HotelSaveJob job = buildJob();
    const QList<std::shared_ptr<clsMtl>> keepLines = GridLines();  // the job holds raw pointers to them
    // The outcome decides the rest. Refused shows its message only when there is one, Failed
    // always shows it, and Conflict also reloads the desk and closes the window.
    m_lastSave = SaveConsumption(*gDbAdo, job);
    switch (m_lastSave.outcome) {
    case HotelSaveOutcome::Saved:
        break;
    case HotelSaveOutcome::Refused:
        if (!m_lastSave.message.isEmpty())
            lw::MsgBox(m_lastSave.message, lw::vbExclamation);
        return false;
    case HotelSaveOutcome::Failed:
        lw::MsgBox(m_lastSave.message, lw::vbExclamation);
        return false;
    case HotelSaveOutcome::Conflict:
        // The window shows what another desk has changed since: the desk reads the objects again.
        lw::MsgBox(m_lastSave.message, lw::vbExclamation);
        if (IHotelRefresh *desk = HotelRefreshTarget())
            desk->LoadMainRs();
        // The close is queued for the next event-loop turn, after this call returns. Because the
        // form is the timer's context, Qt drops the call if the form is gone by then.
        QTimer::singleShot(0, &m_form, [form = &m_form] { form->CloseConfirmed(); });
        return false;
    }
    // Only a successful save copies back the object the save updated, so later steps such as
    // chaining use its new state.
    mHotel = job.hotel;
    m_form.mlngRelOper = job.relOper;
    // Opening stores the follow-on choice under its own key when the edition takes it from the box
    // or the box was shown. Checkout always stores it under its own key.
    if (id == MsgOpen && (HotelApplies(HotelEditionFor(gSoftID).relOperFromBox, mlngKDModal) || job.relOperBoxShown))
        mdlReg::SetRegSetting(QStringLiteral("chkRelOper1162"), job.relOper);
    if (id == MsgCheckout)
        mdlReg::SetRegSetting(QStringLiteral("chkRelOper1166"), job.relOper);
    if (m_plan.offerPrint)
        mdlReg::SetRegSetting(QStringLiteral("dlgOrderchkPrintOrder%1").arg(m_form.Type().ID), mlngPrintOrder);
    m_form.SetChanged(false);
    m_form.SetSaved(true);
    if (IHotelRefresh *desk = HotelRefreshTarget())
        desk->LoadMainRs();
    return true;
}

bool HotelOrderMode::OK()
{
    if (!mdlControl::IsValidData(m_form.CtrlItems()))
        return false;
    if (!SaveOrderEx())
        return false;
    const int id = msgId();
    // Chaining follows only opening and adding, with the follow-on box ticked; ShowHotelOrder
    // takes opening to adding and adding to checkout.
    const bool chain = (id == MsgOpen || id == MsgAdd) && m_form.mlngRelOper == 1;
    // The bill is printed after an opening or addition when asked for, and after a checkout with the follow-on
    // box: its tickets, one per printer of its goods groups.
    const bool print = ((id == MsgOpen || id == MsgAdd) && mlngPrintOrder == 1) || (id == MsgCheckout && m_form.mlngRelOper == 1);
    if (print)
        PrintConsumption();
    // The copy is taken before the window closes, and IsHotel is set to the window's mode so the
    // next window opens in the same one.
    clsHotel next = mHotel;
    next.IsHotel = mlngKDModal;
    if (mlngModal == 1) {
        if (IHotelRefresh *desk = HotelRefreshTarget())
            desk->LoadGridGroup();
        m_form.mRet = 1;
    }
    // The chain is queued on qApp, not the form, because closing may delete the form
    // (OpenHotelOrder sets WA_DeleteOnClose) before the timer fires.
    m_form.CloseConfirmed();
    if (chain)
        QTimer::singleShot(0, qApp, [id, next] { ShowHotelOrder(id, next); });
    return true;
}

bool OpenHotelOrder(int msgId, int orderType, const clsHotel &object, QString *why)
{
    // The owner is the top-level widget named frmMain (the last one found when there are several),
    // or else the active window.
    QWidget *owner = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            owner = w;
    if (!owner)
        owner = QApplication::activeWindow();
    auto *d = new dlgOrder(owner);
    d->InitEx(object, orderType, 1, 0, QString());
    // A bill type without a table or group table cannot be shown: the window is deleted at once
    // and the reason names the type.
    if (d->Type().TableName.isEmpty() || d->Type().TableGroupEx.isEmpty()) {
        if (why)
            *why = QStringLiteral("消费单类型【%1】没有定义，无法打开消费单！").arg(orderType);
        delete d;
        return false;
    }
    d->SetMsgID(msgId);
    // The window deletes itself when closed and is shown without blocking, so the caller gets true
    // as soon as it appears.
    d->setAttribute(Qt::WA_DeleteOnClose, true);
    d->show();
    d->activateWindow();
    return true;
}

bool ShowHotelOrder(int msgId, const clsHotel &hotel)
{
    // Every visible order window in hotel mode is closed first, so one window replaces another.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *open = dynamic_cast<dlgOrder *>(w); open && open->HotelMode() && open->isVisible())
            open->close();
    int next = 0;
    int type = 0;
    if (msgId == MsgOpen) {
        next = MsgAdd;
        type = GetHotelOrderListID(MsgAdd, hotel.IsHotel);
    } else if (msgId == MsgAdd) {
        next = MsgCheckout;
        type = GetHotelOrderListID(MsgCheckout, hotel.IsHotel);
    } else {
        // Only opening and adding have a next window; every other message id returns false without
        // opening anything.
        return false;
    }
    QString why;
    if (!OpenHotelOrder(next, type, hotel, &why)) {
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    return true;
}

void RegisterHotelOrderMode()
{
    SetHotelOrderOpener([](const HotelOpenRequest &request, QString *why) {
        return OpenHotelOrder(request.msgId, request.orderType, request.object, why);
    });
}

// Totals all open bills of the object's group into the object: the total price, the deposit and
// the list-price sum. A merged object's group covers rows linked to the object or to its parent.
bool CalcHotels(Quarrydb11 &db, clsHotel &hotel, bool recalc, const QString &table)
{
    try {
        std::shared_ptr<Recordset> rs;
        if (hotel.ParentID != 0)
            rs = db.OpenRsParams(QStringLiteral("Select * From ") + table +
                                     QStringLiteral(" Where State=1 And (ParentID=? Or ParentID=? Or ID=? Or ID=?) Order By ObjID,OrderNo"),
                                 {hotel.ID, hotel.ParentID, hotel.ID, hotel.ParentID});
        else
            rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where State=1 And (ParentID=? Or ID=?) Order By ObjID,OrderNo"),
                                 {hotel.ID, hotel.ID});
        if (!rs)
            throw std::runtime_error(db.GetLastError().toStdString());
        // All bill codes are read before any bill is recalculated or read, so the group query is
        // finished first.
        QStringList bills;
        while (!rs->IsEOF()) {
            bills << rs->Fields(QStringLiteral("BillCode")).Text();
            rs->MoveNext();
        }
        double total = 0, deposit = 0, listPrice = 0;
        for (const QString &bill : bills) {
            QString why;
            if (recalc && !CalcHotel(db, bill, nullptr, &why))
                throw std::runtime_error(why.toStdString());
            auto b = db.OpenRsParams(QStringLiteral("Select YJMoney, TotalPrice, TotalSumHK From Hotel_BKKD Where BillCode=?"), {bill});
            if (!b)
                throw std::runtime_error(db.GetLastError().toStdString());
            // A bill code without a Hotel_BKKD row adds nothing to the sums.
            if (!b->IsEOF()) {
                deposit += lwconv::leadingNumber(b->Fields(0).Text());
                total += lwconv::leadingNumber(b->Fields(1).Text());
                listPrice += lwconv::leadingNumber(b->Fields(2).Text());
            }
        }
        // The object is changed only here, at the end: any failure leaves its old totals and
        // returns false after logging. Only the total price is rounded to two places; the deposit
        // and list-price sums are kept as summed.
        hotel.TotalPrice = lwconv::roundHalfEvenTo(total, 2);
        hotel.YJMoney = deposit;
        hotel.TotalSumHK = listPrice;
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("CalcHotels"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

QList<std::shared_ptr<clsMtl>> LoadPropLines(Quarrydb11 &db, const QString &table, const QString &billCode, bool *ok)
{
    QList<std::shared_ptr<clsMtl>> lines;
    // *ok becomes true only after the last row is read; on a failure the lines read so far are
    // still returned.
    if (ok)
        *ok = false;
    try {
        auto rs = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where BillCode=? Order By OrderNo"), {billCode});
        if (!rs)
            throw std::runtime_error(db.GetLastError().toStdString());
        const bool view = table == QLatin1String("v_HotelXF");
        while (!rs->IsEOF()) {
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, *rs);
            // Rows of the consumption view with a consumption date carry their own remark, which
            // replaces the line's remark.
            if (view && rs->HasField(QStringLiteral("XFDate")) && !rs->Fields(QStringLiteral("XFDate")).Text().isEmpty())
                line->Remark = rs->Fields(QStringLiteral("XFRemark")).Text();
            // Every line is stamped with the requested bill code and marked as saved, whatever the
            // row held.
            line->BillCode = billCode;
            line->IsSaved = true;
            lines << line;
            rs->MoveNext();
        }
        if (ok)
            *ok = true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("LoadPropMtlRs"), QString(), QString::fromUtf8(e.what()));
    }
    return lines;
}

bool LoadHotelInfo(lw::ui::FlexGrid &grid, Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    try {
        auto rs = db.OpenRsParams(sql, params);
        if (!rs)
            throw std::runtime_error(db.GetLastError().toStdString());
        while (!rs->IsEOF()) {
            const int row = grid.rows();
            grid.setRows(row + 1);
            auto record = std::make_shared<clsHotel>();
            record->Serial(true, *rs);
            // Prices are updated from the record before the row is written, so the grid shows the
            // recalculated prices.
            record->UpdatePrice();
            record->SerialGridRow(true, grid, row);
            rs->MoveNext();
        }
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("LoadHotelInfo"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool HotelMinConsumeStep(Quarrydb11 &db, int msgId, const HotelEdition &ed, clsHotel &hotel, const QString &groupTable,
                         const QString &user, QString *why)
{
    // The add window only removes the top-up line, and only when the edition asks for that; its
    // result is that removal's result.
    if (msgId == MsgAdd)
        return !ed.removeMinConsumeFirst || DelMinConsumeLine(db, hotel, why);
    // At checkout, the check runs only when the edition enables it and the total differs from the
    // minimum consumption.
    if (msgId != MsgCheckout || !ed.checkoutMinConsumeCheck || hotel.TotalPrice == hotel.MinConsume)
        return true;
    const auto totalAgain = [&] {
        if (CalcHotels(db, hotel, true, groupTable))
            return true;
        if (why)
            *why = QStringLiteral("消费金额没有重新合计，详见错误日志");
        return false;
    };
    // An earlier top-up line goes first and the group is totalled without it: a total that still counted it would
    // charge a line that is gone, or top up by the wrong amount.
    if (!DelMinConsumeLine(db, hotel, why))
        return false;
    // The first recount runs only when the database reports affected rows after the removal.
    // Example: with a minimum of 200 and a total of 150, no line is removed, a top-up line is
    // added because 150 is below 200, and the group is totalled again.
    if (db.RowsAffected() > 0 && !totalAgain())
        return false;
    if (hotel.TotalPrice < hotel.MinConsume && (!AddMinConsumeLine(db, hotel, user, why) || !totalAgain()))
        return false;
    return true;
}

}  // namespace mdlHotel

// The bill editor's line grid: goods handed over by pickers, adding and deleting lines, the cell rules of
// the edit events, the keys, the pop-up menu and its commands, and the bar-code box under the lines.
// Deleting a stored line only removes it from the grid: the bill's save replaces the stored lines, so a
// bill closed without saving keeps its lines and its totals.
#include "bills/editor/dlgOrder.h"
#include "hospitality/HotelMode.h"
#include "fields/mdlControlPickers.h"
#include "lists/mdlSystemLists.h"
#include "bills/lines/AuthHistory.h"

#include "bills/BillStore.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/lines/BarCodes.h"
#include "platform/db/Recordset.h"
#include "platform/db/Quarrydb11.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcGuards.h"
#include "bills/lines/LineRules.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlSystemWeb.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridPopup.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridTotals.h"
#include "platform/ui/DialogHub.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/AnlyPDCKCJB.h"
#include "users/mdlSystemPerm.h"

#include <QBoxLayout>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

#include <algorithm>
#include <exception>

namespace {

// Lines not stored yet get ids below zero from one counter kept while the program runs, so two new lines
// are never taken for one another.
int linesNextTempId()
{
    // Delegates to the class's own counter, so ids handed out here and by the class itself come
    // from one sequence and cannot meet.
    return dlgOrder::NextTempLineId();
}

// Every failure in this file is written to the error log under the dialog's name, with the
// procedure name as passed in and the message text.
void linesLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QString::fromLatin1(procedure), QString(), what);
}

} // namespace

// Used by the edit events and the consumption menu: outside the consumption mode, or while that
// mode is not on goods, the bill type's own kind decides.
int dlgOrder::lineKind() const
{
    // The consumption mode's kind of lines: goods lines while it adds or settles consumption.
    if (m_hotelMode && m_hotelMode->mlngPropType == mdlBillEditor::PropGoods)
        return mdlBillEditor::PropGoods;
    return m_type.PropType;
}

// The counter is a function-local static, so every dialog shares it and it is never reset; it
// starts at 0 and is decremented before it is returned, so the ids run -1, -2, -3 and so on.
int dlgOrder::NextTempLineId()
{
    static int next = 0;
    return --next;
}

// Connects the line grid's events to this dialog's handlers and builds the tip label and the
// strips around the grid; each call adds a further set of connections, shortcuts and a further tip
// label.
void dlgOrder::installLineGrid()
{
    lw::ui::FlexGrid *g = m_grdPage;
    connect(g, &lw::ui::FlexGrid::beforeEdit, this, [this](int r, int c, bool *cancel) { grdPage_BeforeEdit(r, c, cancel); });
    connect(g, &lw::ui::FlexGrid::validateEdit, this,
            [this](int r, int c, bool *cancel) { grdPage_ValidateEdit(r, c, cancel); });
    connect(g, &lw::ui::FlexGrid::keyDown, this, [this](int *keyCode, int shift) {
        if (keyCode)
            grdPage_KeyDownEx(*keyCode, shift);
    });
    // The grid reports mouse buttons by number; only button 2 opens the line menu, and it opens at
    // the cursor's screen position, not at the reported cell.
    connect(g, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(QCursor::pos());
    });
    connect(g, &lw::ui::FlexGrid::keyUp, this, [this](int keyCode, int) {
        if (keyCode == 13) // the grid reports keys by their key codes: 13 is Enter
            grdPage_KeyEnter();
    });
    connect(g, &lw::ui::FlexGrid::afterUserResize, this, [this](int r, int c) { grdPage_AfterUserResize(r, c); });
    // Choosing from a cell's list ends the edit at once.
    connect(g, &lw::ui::FlexGrid::comboCloseUp, this, [](int, int, bool *finish) {
        if (finish)
            *finish = true;
    });
    // The tip is a child of the grid, so the positions grdPage_AfterSelChange gives it are grid
    // coordinates; it starts hidden and shows only for the name and remark columns.
    m_lblTip = new QLabel(g);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->setFrameShape(QFrame::Box);
    m_lblTip->setAutoFillBackground(true);
    m_lblTip->setBackgroundRole(QPalette::ToolTipBase);
    m_lblTip->setForegroundRole(QPalette::ToolTipText);
    m_lblTip->setTextFormat(Qt::PlainText);
    m_lblTip->setMargin(3);
    m_lblTip->hide();
    // Only the last two arguments, the newly selected row and column, are passed to the handler.
    connect(g, &lw::ui::FlexGrid::afterSelChange, this, [this](int, int, int r, int c) { grdPage_AfterSelChange(r, c); });
    // The tip stands for the cell it was shown beside: the columns keep their widths while it shows.
    connect(g, &lw::ui::FlexGrid::beforeUserResize, this, [this](int, int, bool *cancel) {
        if (cancel && m_lblTip && m_lblTip->isVisible())
            *cancel = true;
    });

    // The strips are built here once; showLineStrip later decides which of them are shown for the
    // current bill type and options.
    buildEntryStrip();
    buildPropToolBar();
    connect(g, &lw::ui::FlexGrid::cellButtonClick, this, [this](int r, int c) { grdPage_CellButtonClick(r, c); });
    buildRelOper();
    // F3 runs command 5 (empty the bar-code box and focus it) and F4 runs command 6 (start editing
    // the Amount cell of the current row), the same commands the menus send.
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] { ExecuteLineCommand(5); });
    auto *f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, [this] { ExecuteLineCommand(6); });
}

// The strip is found by object name, so when no child has that name nothing happens.
void dlgOrder::showEntryStrip()
{
    // Codes are scanned into goods lines only, through the strip the user asked for ("辅助输入").
    if (QWidget *strip = findChild<QWidget *>(QStringLiteral("frameInputBox")))
        strip->setVisible(m_type.PropType == mdlBillEditor::PropGoods && m_type.ChildGridType != 0
                          && m_options.ShowTMInput == 1);
}

// The code grid is wanted when scanned-code mode is on and the input box is shown, or when the
// code grid already holds rows below its fixed ones, so codes already scanned stay visible after
// the options change.
bool dlgOrder::CodeGridWanted() const
{
    return (m_options.BarCodeMode == 1 && m_options.ShowTMInput == 1)
           || (m_grdDetail && m_grdDetail->rows() > m_grdDetail->fixedRows());
}

// The input mode comes from a stored setting: only a stored value that reads as the number 1
// selects mode 1; "2", an empty value or text that is no number all select mode 0.
void dlgOrder::showLineStrip()
{
    showEntryStrip();
    bool ok = false;
    const int mode = mdlReg::GetRegSetting(OptionSettingName(QStringLiteral("InputMode")), 0).toString().toInt(&ok);
    optInputMode_Click(ok && mode == 1 ? 1 : 0);
    showPropToolBar();
    showRelOper();
}

// Audited bills (CheckFlag 1) and executed bills (FlagE 1) refuse additions and deletions; the
// message is shown here, so callers only return. Without a bill nothing is refused.
bool dlgOrder::lineStateRefused() const
{
    if (mcOrder && (mcOrder->CheckFlag == 1 || mcOrder->FlagE == 1)) {
        lw::MsgBox(QStringLiteral("已经审核或者执行的单据,不能再做增加删除操作!"), lw::vbExclamation);
        return true;
    }
    return false;
}

// The common tail after lines are added, removed, replaced or reordered: row numbers first, then
// warehouses, then prices by the bill's kind (fee or goods), then the sum row, and finally the
// bill is marked changed.
void dlgOrder::afterLinesChanged()
{
    mdlGridEx::RefreshGridRowNo(m_grdPage);
    ShowLineWarehouses();
    if (m_type.PropType == mdlBillEditor::PropFee)
        CalcOrderFeePrice();
    else
        CalcOrderMtlPrice();
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
    mbChanged = true;
}

// ---- goods handed over by pickers

bool dlgOrder::InsertMtl(const clsMtl &tMtl, bool bAddRow)
{
    // The catalogue opened by the manual frame's "..." picks for its code box.
    if (mlngBrowMode == 1 && m_txtCLCode) {
        // The mode is cleared before the box's Enter handler runs, so one pick fills the box once
        // and the next goods handed over goes to the lines.
        m_txtCLCode->setText(tMtl.Code);
        mlngBrowMode = 0;
        txtCLCode_Enter();
        return true;
    }
    // Every refusal says why: a picker hands goods over without looking at the answer.
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0) {
        mdlSystem::ShowStatusText(QStringLiteral("该类型单据没有商品明细，不能增加商品"));
        return false;
    }
    if (m_locked) {
        mdlSystem::ShowStatusText(QStringLiteral("单据已锁定，不能增加商品"));
        return false;
    }
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        // The picker's goods is cloned, so the grid's line never shares an object with the picker;
        // the clone gets a fresh negative id and counts as unsaved, so the next save writes it.
        std::shared_ptr<clsMtl> line = tMtl.Clone();
        line->ID = linesNextTempId();
        line->IsSaved = false;
        const QString customer = mcOrder ? mcOrder->Customer : QString();
        // For business type 2 the sale price follows the default price type: 1 takes Price1, 2
        // takes Price2, any other value keeps the goods' own SalePrice; the origin price is set
        // from it, and type 3 with a customer then takes that customer's last price. Other
        // business types price from the cost price.
        if (m_type.BusinessType == 2) {
            if (gDftPriceType == 1)
                line->SalePrice = line->Price1;
            else if (gDftPriceType == 2)
                line->SalePrice = line->Price2;
            line->SetOriginPrice(line->SalePrice);
            if (gDftPriceType == 3 && !customer.isEmpty())
                mdlMtl::GetCustomerLastPrice(customer, *line);
        } else {
            line->SetOriginPrice(line->CostPrice);
        }
        const int codeCol = g.colIndex(u"CLCode");
        if (!bAddRow && codeCol >= 0 && !line->Code.isEmpty()) {
            for (int r = g.fixedRows(); r < g.rows(); ++r)
                if (g.textMatrix(r, codeCol) == line->Code) {
                    mdlSystem::ShowStatusText(
                        QStringLiteral("商品【%1】已在第%2行，没有再增加").arg(line->Code).arg(r - g.fixedRows() + 1));
                    return false;
                }
        }
        // An empty current row takes the goods; otherwise the line goes after it.
        int row = -1;
        // Only when no new row was requested, and only if the current row is a data row: a row
        // without a line object, or whose line and code cell are both empty, is reused instead of
        // appending.
        if (!bAddRow && g.row() >= g.fixedRows() && g.row() < g.rows()) {
            const auto current = g.rowData(g.row()).object<clsMtl>();
            const bool blank = (!current || current->Code.isEmpty())
                               && (codeCol < 0 || g.textMatrix(g.row(), codeCol).trimmed().isEmpty());
            if (blank)
                row = g.row();
        }
        if (row < 0)
            row = mdlGridEx::GridAddRow(m_grdPage, true);
        line->AgioFlag = mdlMtl::GetMtlAgioFlag(line->Code);
        const double factor = 1.0;
        line->SetAgio(line->AgioFlag == 1 ? factor : 1.0);
        // The line object is written into the row first; the batch and, for count bills, the stock
        // columns are filled from the same line afterwards.
        mdlMtl::UpdateMtlToGrid(g, line, row, true);
        mdlMtl::UpdatePHByMtl(g, line->CKName, *line, row, m_type.OrderType);
        // For a count bill (order type 56) the handed-over quantity becomes the counted quantity,
        // and the book stock is read for the warehouse in the InCK header field, with the bill's
        // code passed so its own lines can be told apart.
        if (m_type.OrderType == 56) {
            line->PDAmount = line->Amount();
            QString ck;
            if (mCtrlItems)
                if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("InCK")))
                    ck = c->Text();
            mdlMtl::UpdateCKKC(g, ck, *line, row, m_txtCode ? m_txtCode->text() : QString());
        }
        mdlMtl::UpdateTailGridByRow(g, row);
        // A picker knows nothing of the bill: its totals follow here, once per goods handed over.
        afterLinesChanged();
        // mMtl keeps the last goods added, for the dialog's later use.
        mMtl = line;
        return true;
    } catch (const std::exception &e) {
        linesLog("InsertMtl", QString::fromUtf8(e.what()));
        mdlSystem::ShowStatusText(QStringLiteral("增加商品失败：") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool dlgOrder::ReplaceMtl(const clsMtl &tMtl)
{
    // Replacement works on the current row only; with no data row selected the user is told and
    // nothing changes.
    lw::ui::FlexGrid &g = *m_grdPage;
    if (g.row() < g.fixedRows() || g.row() >= g.rows()) {
        lw::MsgBox(QStringLiteral("没有可供替换的行！"), lw::vbExclamation);
        return false;
    }
    std::shared_ptr<clsMtl> line = tMtl.Clone();
    // Inbound bills (InOutType 1) price the new goods from its cost price, any other from its sale
    // price.
    line->SetOriginPrice(m_type.InOutType == 1 ? line->CostPrice : line->SalePrice);
    // The replaced line keeps its place in the bill: a stored line stays the same stored line.
    if (const auto old = g.rowData(g.row()).object<clsMtl>())
        line->ID = old->ID;
    else
        line->ID = linesNextTempId();
    // Marked unsaved even when it keeps a stored id, so the next save writes the new goods over
    // the stored line.
    line->IsSaved = false;
    mdlMtl::UpdateMtlToGrid(g, line, g.row(), true);
    afterLinesChanged();
    return true;
}

void dlgOrder::SetMtl(const clsMtl &tMtl)
{
    // When the catalogue was opened for the manual code box, the pick fills that box and goes no
    // further; the mode is cleared even when the box does not exist.
    if (mlngBrowMode == 1) {
        if (m_txtCLCode) {
            m_txtCLCode->setText(tMtl.Code);
            txtCLCode_Enter();
        }
        mlngBrowMode = 0;
        return;
    }
    // Writes a header field by its code and reports whether the field exists, so the caller can
    // fall back to other fields.
    const auto setField = [this](const char *code, const QString &text) {
        if (!mCtrlItems)
            return false;
        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QString::fromLatin1(code))) {
            c->SetText(text);
            return true;
        }
        return false;
    };
    // The goods fills the bill's header fields rather than a line: with no CLCode field, Custom10,
    // Custom9 and Custom8 take code, quantity and name instead, and a zero quantity there becomes
    // 1.
    std::shared_ptr<clsMtl> goods = tMtl.Clone();
    if (!setField("CLCode", goods->Code)) {
        setField("Custom10", goods->Code);
        if (goods->Amount() == 0)
            goods->SetAmount(1);
        // Numbers are written with up to 15 significant digits and no trailing zeros: 2.5 gives
        // "2.5" and 3 gives "3".
        setField("Custom9", QString::number(goods->Amount(), 'g', 15));
        setField("Custom8", goods->name);
    }
    setField("CLName", goods->name);
    setField("Unit", goods->Unit);
    setField("XHType", goods->XHType);
    setField("JGAmount", QString::number(goods->Amount(), 'g', 15));
    setField("Amount", QString::number(goods->Amount(), 'g', 15));
    // The header fields keep the picked quantity, while the kept goods is reset to one unit before
    // its bill of materials is expanded into the lines.
    goods->SetAmount(1);
    mMtl = goods;
    if (m_type.ChildGridType != 0) {
        mdlMtl::ExpandMtlBOM(*m_grdPage, *goods);
        afterLinesChanged();
    }
}

// ---- adding and deleting lines

namespace {

// The column by which the delete question names a line: its goods, fee or settled bill, never the hidden
// internal id that the grid's first column holds; 0 (the whole row) when the grid has none of them.
int lineLabelColumn(const lw::ui::FlexGrid &g)
{
    // The first visible column of this list wins; for example a grid whose Name column is hidden
    // but whose FeeName column is visible names its lines by FeeName.
    for (const char16_t *key : {u"CLName", u"Name", u"FeeName", u"RelBillCode", u"CLCode", u"Code"}) {
        const int c = g.colIndex(key);
        if (c >= 0 && !g.colHidden(c))
            return c;
    }
    return 0;
}

} // namespace

bool dlgOrder::ProcAddDelMtl(int op)
{
    // Command 9 is handled exactly like a delete (4); besides these, only 2 (add) does anything.
    if (op == 9)
        op = 4;
    if (m_locked || m_type.ChildGridType == 0)
        return false;
    // With a message id, the system may refuse the operation for it; refusal returns quietly
    // before the audit check.
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, op))
        return false;
    if (lineStateRefused())
        return false;
    lw::ui::FlexGrid &g = *m_grdPage;
    if (op == 2) {
        // An added row is only renumbered: prices and totals are left as they were, since an empty
        // line has nothing to total.
        const int row = mdlGridEx::GridAddRow(m_grdPage, true);
        auto line = std::make_shared<clsMtl>();
        // The new line takes the bill's discount when the bill has a nonzero one, otherwise 1.0
        // (no discount).
        line->SetAgio(mcOrder && mcOrder->Agio != 0 ? mcOrder->Agio : 1.0);
        // The line is filled from the new row's cells, then gets its temporary id and is stored as
        // the row's data, so later edits find an object on the row.
        mdlMtl::UpdateGridRowToMtl(g, row, *line);
        line->ID = linesNextTempId();
        g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
        mdlGridEx::RefreshGridRowNo(m_grdPage);
        return true;
    }
    if (op != 4)
        return false;
    bool any = false;
    // The selection is walked from the end. For consumption bills (order type above 2000) a single
    // stored line among the selected rows cancels the whole delete and is deselected, and the user
    // is sent to the refund command instead.
    for (int i = g.selectedRows() - 1; i >= 0; --i) {
        const int r = g.selectedRow(i);
        if (r < g.fixedRows())
            continue;
        const auto line = g.rowData(r).object<clsMtl>();
        if (m_type.OrderType > 2000 && line && line->IsSaved) {
            lw::MsgBox(QStringLiteral("已经保存的消费信息不能删除，请选择消费退单！"), lw::vbExclamation);
            g.setIsSelected(r, false);
            return false;
        }
        any = true;
    }
    // With no data row selected, the current row is selected so that it is the one deleted.
    if (!any && g.row() >= g.fixedRows() && g.row() < g.rows()) {
        g.setIsSelected(g.row(), true);
        any = true;
    }
    if (!any)
        return false;
    // The grid helper asks about and removes the selected rows, naming them by the label column;
    // when it reports false nothing else runs and the totals stay.
    if (!mdlGridEx::GridDelSelRows(m_grdPage, QString(), lineLabelColumn(g)))
        return false;
    dropOrphanCodeRows(); // the scanned codes of a deleted goods go with it
    afterLinesChanged();
    return true;
}

bool dlgOrder::ProcAddDelFee(int op)
{
    // Unlike goods lines, fee lines have no message-id check and no mapping of command 9.
    if (m_locked || m_type.ChildGridType == 0)
        return false;
    if (lineStateRefused())
        return false;
    lw::ui::FlexGrid &g = *m_grdPage;
    if (op == 2) {
        const int row = mdlGridEx::GridAddRow(m_grdPage, true);
        auto fee = std::make_shared<clsFee>();
        g.setRowData(row, lw::ui::FlexRowData::fromObject(fee));
        mdlGridEx::RefreshGridRowNo(m_grdPage);
        return true;
    }
    if (op != 4)
        return false;
    // The current row is selected only when nothing at all is selected.
    if (g.selectedRows() == 0 && g.row() >= g.fixedRows() && g.row() < g.rows())
        g.setIsSelected(g.row(), true);
    if (!mdlGridEx::GridDelSelRows(m_grdPage, QString(), lineLabelColumn(g)))
        return false;
    afterLinesChanged();
    return true;
}

// ---- the edit events

void dlgOrder::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // Edits on fixed rows, rows past the end or a negative column are not checked here and go
    // ahead.
    if (row < g.fixedRows() || row >= g.rows() || col < 0)
        return;
    const QString key = g.colKey(col);
    try {
        // A consumption window's rows of objects follow the mode's rules; its goods lines those of goods lines.
        if (m_hotelMode && m_hotelMode->BeforeEdit(row, col, cancel))
            return;
        switch (lineKind()) {
        case mdlBillEditor::PropGoods: {
            auto line = g.rowData(row).object<clsMtl>();
            // A row without a line object gets one built from its cells and a temporary id, so
            // ValidateEdit later finds the same object.
            if (!line) {
                line = std::make_shared<clsMtl>();
                mdlMtl::UpdateGridRowToMtl(g, row, *line);
                line->ID = linesNextTempId();
                g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
            }
            // The rule module decides from the line and the column key whether the cell may be
            // edited; a locked cell cancels the edit.
            if (mdlBillLines::IsGoodsCellLocked(*line, key))
                *cancel = true;
            break;
        }
        case mdlBillEditor::PropVoucher: {
            const QString k = key.toLower();
            // The column key is compared without regard to case; these three columns are given the
            // list text "..." before every edit.
            if (k == QLatin1String("subname") || k == QLatin1String("subcode") || k == QLatin1String("certmemo"))
                g.setColComboList(col, QStringLiteral("..."));
            break;
        }
        default:
            break;
        }
    } catch (const std::exception &e) {
        linesLog("grdPage_BeforeEdit", QString::fromUtf8(e.what()));
    }
}

void dlgOrder::grdPage_ValidateEdit(int row, int col, bool *cancel)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    if (row < g.fixedRows() || row >= g.rows() || col < 0)
        return;
    const QString key = g.colKey(col);
    // cellText is the value before the edit and editText the value being committed; the rule
    // module compares both.
    const QString cellText = g.textMatrix(row, col);
    QString editText = g.editText();
    try {
        // The list-editor entry of the column's drop-down: the column's code list opens as a picker; its
        // chosen entry is the edit text, a cancel empties it.
        if (editText.trimmed() == QStringLiteral("编辑...")) {
            QString chosen;
            // The list shown is the code list whose id is found for the column key in
            // Pub_TypeList; a cancelled pick commits an empty text.
            if (!mdlControl::PickCodeListEntry(this, mdlSystem::GetIDByCode(key, QStringLiteral("Pub_TypeList")), &chosen))
                chosen.clear();
            editText = chosen;
            g.setEditText(editText);
        }
        // A consumption window's mode checks the cell first; when it handles it, nothing below
        // runs.
        if (m_hotelMode && m_hotelMode->ValidateEdit(row, col, editText, cancel))
            return;
        if (lineKind() == mdlBillEditor::PropGoods) {
            auto line = g.rowData(row).object<clsMtl>();
            if (!line) {
                line = std::make_shared<clsMtl>();
                mdlMtl::UpdateGridRowToMtl(g, row, *line);
                line->ID = linesNextTempId();
                g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
            }
            // The rule module sees the bill only through this context: its types, operation type,
            // code, the grid's combo data, a yes/no question to the user and a unit conversion.
            mdlBillLines::LineContext ctx;
            ctx.orderType = m_type.OrderType;
            ctx.businessType = m_type.BusinessType;
            ctx.inOutType = m_type.InOutType;
            ctx.operType = mlngOperType;
            ctx.billCode = mcOrder ? mcOrder->Code : QString();
            ctx.autoCalcCMtlAmount = gAutoCalcCMtlAmount;
            ctx.comboData = g.comboData();
            ctx.confirm = [](const QString &q) { return lw::MsgBox(q, lw::vbYesNo | lw::vbQuestion) == lw::vbYes; };
            // A failed unit conversion is logged and yields 0, so the rule module gets a number in
            // every case.
            ctx.unitRate = [](const QString &from, const QString &to) {
                try {
                    return mdlJxc::GetUnitRate(from, to);
                } catch (const std::exception &e) {
                    linesLog("GetUnitRate", QString::fromUtf8(e.what()));
                    return 0.0;
                }
            };
            // The verdict chooses the path: Cancel refuses the edit, Stop means the rule module
            // finished the cell itself, LookupCode means the text is a goods code to look up, and
            // anything else accepts the possibly rewritten text.
            mdlBillLines::CellOutcome out = mdlBillLines::ApplyGoodsCell(*line, key, editText, cellText, ctx);
            if (out.verdict == mdlBillLines::CellVerdict::Cancel) {
                if (out.notNumber) {
                    const QString caption = g.fixedRows() > 0 && !g.textMatrix(0, col).trimmed().isEmpty()
                        ? g.textMatrix(0, col).trimmed()
                        : key;
                    lw::MsgBox(QStringLiteral("第%1行的").arg(row - g.fixedRows() + 1)
                                   + mdlBillLines::NotNumberMessage(caption, editText),
                               lw::vbExclamation);
                }
                *cancel = true;
                return;
            }
            if (out.verdict == mdlBillLines::CellVerdict::Stop) {
                m_lineRuleApplied = true;
                return;
            }
            // A code not in the goods list opens the code pop-up with the typed text; the picked
            // code replaces it.
            if (out.verdict == mdlBillLines::CellVerdict::LookupCode) {
                QString code = out.editText;
                if (!mdlMtl::IsExistMtlCode(code)) {
                    QString picked = code;
                    if (!mdlGridEx::ShowPopCodeList(m_grdPage, picked, code) || picked.isEmpty()) {
                        // Nothing chosen: the code goes, the rest of the line stays as it was.
                        line->Code.clear();
                        g.setEditText(QString());
                        m_lineRuleApplied = true;
                        return;
                    }
                    code = picked;
                    // Picking the code that was already in the cell changes nothing but the edit
                    // text, so the line keeps its quantity and prices.
                    if (code == cellText) {
                        g.setEditText(code);
                        m_lineRuleApplied = true;
                        return;
                    }
                }
                // The code's goods is read fresh from the database and starts with quantity 1,
                // replacing the row's line object below.
                std::shared_ptr<clsMtl> fresh =
                    mdlMtl::GetMtlFromDBByCode(code, m_type.BusinessType, mcOrder ? mcOrder->Customer : QString(),
                                               QStringLiteral("Code"));
                fresh->SetAmount(1);
                // The new goods keeps the row's place in the bill: a temporary id stays (-3 stays
                // -3), a stored line keeps its id (57 stays 57), and a line with id 0 that is not
                // saved gets a new temporary id such as -8.
                fresh->ID = line->ID < 0 ? line->ID : linesNextTempId();
                if (line->IsSaved || line->ID > 0)
                    fresh->ID = line->ID;
                fresh->IsSaved = false;
                // Under operation type 3 the new goods is flagged as edited.
                if (mlngOperType == 3)
                    fresh->EditFlag = 1;
                mdlMtl::UpdateMtlToGrid(g, fresh, row, false);
                mdlMtl::UpdatePHByMtl(g, fresh->CKName, *fresh, row, m_type.OrderType);
                if (m_type.OrderType == 56) {
                    // A count line takes its quantity as counted and the book stock of the counted
                    // warehouse; the difference follows from both (the quantity alone is no difference).
                    fresh->PDAmount = fresh->Amount();
                    QString ck;
                    if (mCtrlItems)
                        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("InCK")))
                            ck = c->Text();
                    mdlMtl::UpdateCKKC(g, ck, *fresh, row, m_txtCode ? m_txtCode->text() : QString());
                }
                g.setEditText(code);
                line = fresh;
            } else if (out.editText != editText) {
                g.setEditText(out.editText);
            }
            // The new sale price of a price adjustment: kept on the line, so a rewrite of the row shows it
            // again (empty: no new price; a text that is no number was refused above).
            if (key == QLatin1String("PriceNew"))
                line->PriceNew = mdlBillLines::CellNumber(g.editText()).value_or(0);
            // A counted-quantity edit also changes the line's quantity through the rule module, so
            // the Amount column is rewritten from the line.
            if (key == QLatin1String("PDAmount")) {
                const int a = g.colIndex(u"Amount");
                if (a >= 0)
                    g.setTextMatrix(row, a, QString::number(line->Amount(), 'g', 15));
            }
            // The row data is set again because the line may now be the freshly looked-up goods
            // rather than the old object.
            g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
            g.setTextMatrix(row, col, g.editText());
            mdlMtl::UpdateTailGridByRow(g, row);
            CalcOrderMtlPrice();
            mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
            mbChanged = true;
            m_lineRuleApplied = true;
            return;
        }
        if (m_type.PropType == mdlBillEditor::PropFee) {
            auto fee = g.rowData(row).object<clsFee>();
            if (!fee) {
                fee = std::make_shared<clsFee>();
                g.setRowData(row, lw::ui::FlexRowData::fromObject(fee));
            }
            // The two money columns are checked by the rule module, which is told whether the fee
            // settles a related bill and given the fee's WSFMoney; a refusal shows its message and
            // cancels the edit.
            if (key == QLatin1String("BCSFMoney") || key == QLatin1String("BCJHMoney")) {
                const mdlBillLines::FeeOutcome out =
                    mdlBillLines::CheckFeeLineAmount(editText, !fee->RelBillCode.isEmpty(), fee->WSFMoney);
                if (out.verdict != mdlBillLines::FeeVerdict::Accept) {
                    lw::MsgBox(out.message, lw::vbExclamation);
                    *cancel = true;
                    return;
                }
                g.setEditText(out.editText);
                (key == QLatin1String("BCSFMoney") ? fee->BCSFMoney : fee->BCJHMoney) = lwconv::leadingNumber(out.editText);
            } else if (key == QLatin1String("Remark")) {
                fee->Remark = editText;
            } else if (key == QLatin1String("Memos")) {
                fee->Memos = editText;
            } else if (key == QLatin1String("FeeType")) {
                fee->FeeType = editText;
            } else if (key == QLatin1String("FeeName")) {
                fee->FeeName = editText;
            }
            // Columns other than the money, text and name columns only change the cell text, not
            // the fee object.
            g.setTextMatrix(row, col, g.editText());
            CalcOrderFeePrice();
            mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
            mbChanged = true;
            m_lineRuleApplied = true;
            return;
        }
        if (m_type.PropType == mdlBillEditor::PropVoucher) {
            // Entering a value in one column empties the column that the rule module names as its
            // other side on the same row; an empty answer leaves the row alone.
            const QString other = mdlBillLines::VoucherOtherSide(key, editText);
            if (!other.isEmpty()) {
                const int oc = g.colIndex(other);
                if (oc >= 0)
                    g.setTextMatrix(row, oc, QString());
            }
        }
    } catch (const std::exception &e) {
        linesLog("grdPage_ValidateEdit", QString::fromUtf8(e.what()));
    }
}

void dlgOrder::grdPage_KeyDownEx(int keyCode, int shift)
{
    Q_UNUSED(shift)
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        // Here the fee kind is decided by order type (60 to 2000) rather than by the bill's kind.
        const bool feeKind = m_type.OrderType >= 60 && m_type.OrderType <= 2000;
        if (keyCode == 45) {
            feeKind ? ProcAddDelFee(2) : ProcAddDelMtl(2);
        } else if (keyCode == 40 && g.row() + 1 == g.rows() && gKeyDownAppend == 1) {
            feeKind ? ProcAddDelFee(2) : ProcAddDelMtl(2);
        }
    } catch (const std::exception &e) {
        linesLog("grdPage_KeyDownEx", QString::fromUtf8(e.what()));
    }
}

// ---- pop-up menu and commands

QList<mdlBillLines::MenuItem> dlgOrder::LinePopupItems() const
{
    // The menu kind is chosen from the grid, the message id and the child grid type; the menu
    // items then depend on the bill's kind and type and whether bills of materials are hidden.
    const int kind = mdlBillLines::PopupMenuKind(mdlBillLines::MenuGrid::Lines, mlngMsgID, m_type.ChildGridType, 90);
    mdlBillLines::MenuContext ctx;
    ctx.propType = m_type.PropType;
    ctx.orderType = m_type.OrderType;
    ctx.hideBOM = gHideBOM;
    if (m_hotelMode) {
        // The consumption menu follows the current line: its kind, whether it is stored, refunded or stopped.
        ctx.propType = m_hotelMode->mlngPropType;
        const lw::ui::FlexGrid &g = *m_grdPage;
        const int row = g.row();
        // The line's state goes into the context only when the current row is a data row holding a
        // line object.
        if (const auto line = row >= g.fixedRows() && row < g.rows() ? g.rowData(row).object<clsMtl>() : nullptr) {
            ctx.hasLine = true;
            ctx.lineKind = line->MtlType;
            ctx.lineStopJS = line->StopJS;
            ctx.lineSaved = line->IsSaved;
            ctx.lineAmount = line->Amount();
            ctx.lineTDFlag = line->TDFlag;
        }
    }
    return mdlBillLines::PopupMenuItems(kind, ctx);
}

void dlgOrder::ShowPopupMenu(const QPoint &globalPos)
{
    if (m_type.ChildGridType == 0)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    for (const mdlBillLines::MenuItem &item : LinePopupItems()) {
        // Separators are placed only between groups, never at the top of the menu.
        if (item.beginGroup && !menu.isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(item.caption);
        a->setData(item.id);
        // A locked bill shows every item disabled.
        a->setEnabled(item.enabled && !m_locked);
    }
    if (QAction *chosen = menu.exec(globalPos))
        ExecuteLineCommand(chosen->data().toInt());
}

void dlgOrder::ExecuteLineCommand(int id)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        // Refund, gift and the time billing of a consumption line are the consumption mode's.
        if (m_hotelMode && (id == 11 || id == 4 || id == 1057)) {
            QString caption;
            for (const mdlBillLines::MenuItem &item : LinePopupItems())
                if (item.id == id)
                    caption = item.caption;
            m_hotelMode->ExecuteLineCommand(id, caption);
            return;
        }
        switch (id) {
        case 1:
        case 1166:
            ProcOK();
            break;
        case 2:
            // Only a successful save sets mRet to 1.
            if (ProcSaveOrder(false))
                mRet = 1;
            break;
        case 3:
            // F10: a changed bill that is not audited is saved first, if the user agrees; No prints nothing.
            if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged && !m_locked && mlSeeMode == 0) {
                if (lw::MsgBox(QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo)
                    != lw::vbYes)
                    break;
                if (!ProcSaveOrder(false))
                    break;
            }
            ProcPrintPreview(0, m_options.PrintDirect, m_options.MergeCode, 0);
            break;
        case 5:
            if (m_txtBarCode) {
                m_txtBarCode->clear();
                m_txtBarCode->setFocus();
            }
            break;
        case 6: {
            const int c = g.colIndex(u"Amount");
            // Starts editing the Amount cell of the current row; nothing happens on a fixed row or
            // without an Amount column.
            if (c >= 0 && g.row() >= g.fixedRows() && g.row() < g.rows()) {
                g.setCol(c);
                g.setFocus();
                g.editCell();
            }
            break;
        }
        case 11:
            ProcAddDelFee(2);
            break;
        case 12:
            ProcAddDelFee(4);
            break;
        case 14:
            // Expands every bill of materials in the grid and then recomputes numbers, prices and
            // totals.
            mdlMtl::ExpandGridBOM(g);
            afterLinesChanged();
            break;
        case 31:
            // Moving a row changes the order of lines, which is part of the bill, so the bill
            // counts as changed.
            mdlGridEx::GridGotoPosEx(m_grdPage, QStringLiteral("pre"));
            mbChanged = true;
            break;
        case 32:
            mdlGridEx::GridGotoPosEx(m_grdPage, QStringLiteral("next"));
            mbChanged = true;
            break;
        case 38: {
            // Sorted in memory: unsaved lines and edits stay; the save writes the new order.
            const int c = g.colIndex(u"CLCode");
            // A sort needs at least two data rows: with 3 rows and 1 fixed row there are 2 data
            // rows and 3 > 2, so it sorts.
            if (c >= 0 && g.rows() > g.fixedRows() + 1) {
                g.sort(c, true);
                afterLinesChanged();
            }
            break;
        }
        case 1060:
            ProcAddDelMtl(2);
            break;
        case 1061:
            mdlGridEx::GridBatchEditMtl(m_grdPage, m_type.ChildGridType);
            afterLinesChanged();
            break;
        case 1062:
            ProcAddDelMtl(4);
            break;
        case 1261:
            dlgGridSet::ShowModeless(m_grdPage, m_type.ChildGridType, 0, m_grdSum);
            break;
        case 13:
            ProcRelOrder(0);
            break;
        case 15:
            ProcAutoPiHao();
            break;
        case 20:
            ProcBacthEdit(QStringLiteral("Agio"));
            break;
        case 1262:
            ProcFindMtl();
            break;
        case 33:
            ProcAutoStockTake();
            break;
        case 34:
            ProcCalcCurrentStock();
            break;
        case 36:
        case 37:
            ProcSeeImg(id == 37 ? 1 : 0);
            break;
        case 1125:
            if (m_grdDetail)
                ProcAuth(3, mdlBillLines::AuthOpinionAtRow(*m_grdDetail, m_grdDetail->row(), AuthOpinions()));
            break;
        case 1126: {
            if (!m_grdDetail || m_grdDetail->rows() <= m_grdDetail->fixedRows())
                break;
            // The code rows are not typed into, but they may be removed.
            const int editable = m_grdDetail->editable();
            // The grid's editable state is restored afterwards, so rows can be deleted from a code
            // grid that cannot be typed into.
            m_grdDetail->setEditable(1);
            const bool removed = mdlGridEx::GridDelSelRows(m_grdDetail, QString(), 0);
            m_grdDetail->setEditable(editable);
            if (removed) {
                // The remaining code rows are renumbered from 1 in column 0.
                for (int r = m_grdDetail->fixedRows(); r < m_grdDetail->rows(); ++r)
                    m_grdDetail->setTextMatrix(r, 0, QString::number(r - m_grdDetail->fixedRows() + 1));
                mbChanged = true;
            }
            break;
        }
        case 1127:
            if (m_grdDetail)
                dlgGridSet::ShowModeless(m_grdDetail, DetailGridType(), 0, nullptr);
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        linesLog("ExecuteLineCommand", QString::fromUtf8(e.what()));
    }
}

QList<mdlBillLines::MenuItem> dlgOrder::DetailPopupItems() const
{
    // Unlike the line menu, this menu has no consumption-mode context: it depends on the bill's
    // kind and type alone.
    const int kind = mdlBillLines::PopupMenuKind(mdlBillLines::MenuGrid::Detail, mlngMsgID, m_type.ChildGridType, DetailGridType());
    mdlBillLines::MenuContext ctx;
    ctx.propType = m_type.PropType;
    ctx.orderType = m_type.OrderType;
    ctx.hideBOM = gHideBOM;
    return mdlBillLines::PopupMenuItems(kind, ctx);
}

void dlgOrder::ShowDetailPopupMenu(const QPoint &globalPos)
{
    if (!m_grdDetail)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    for (const mdlBillLines::MenuItem &item : DetailPopupItems()) {
        if (item.beginGroup && !menu.isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(item.caption);
        a->setData(item.id);
        // Removing codes changes the bill; the layout dialog does not.
        a->setEnabled(item.enabled && (!m_locked || item.id == 1127));
    }
    if (QAction *chosen = menu.exec(globalPos))
        ExecuteLineCommand(chosen->data().toInt());
}

bool dlgOrder::ProcCalcCurrentStock()
{
    // Without an InCK header field the command returns false without a message.
    lwfields::ControlItem *ckItem = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("InCK")) : nullptr;
    if (!ckItem)
        return false;
    const QString ck = ckItem->Text().trimmed();
    if (ck.isEmpty()) {
        lw::MsgBox(QStringLiteral("请选择要盘点的仓库！"), lw::vbExclamation);
        return false;
    }
    lw::ui::FlexGrid &g = *m_grdPage;
    // The bill's own stored lines are left out of the book stock, as when a line is picked.
    const bool ok = mdlMtl::UpdateCKKCAll(g, ck, m_txtCode ? m_txtCode->text() : QString());
    // Every line is marked unsaved so the next save writes the book stock that was just read.
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (const auto line = g.rowData(r).object<clsMtl>()) {
            line->IsSaved = false;
            mdlMtl::UpdateTailGridByRow(g, r);
        }
    afterLinesChanged();
    // The lines are updated even when some stock could not be read; the message and the false
    // result only report it.
    if (!ok)
        lw::MsgBox(QStringLiteral("部分商品的库存没有读出，请查看错误日志。"), lw::vbExclamation);
    return ok;
}

bool dlgOrder::ProcAutoStockTake()
{
    lwfields::ControlItem *ckItem = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("InCK")) : nullptr;
    if (!ckItem) {
        lw::MsgBox(QStringLiteral("此单据没有盘点仓库，不能自动盘点。"), lw::vbExclamation);
        return false;
    }
    const QString ck = ckItem->Text().trimmed();
    if (ck.isEmpty()) {
        lw::MsgBox(QStringLiteral("请选择要盘点的仓库！"), lw::vbExclamation);
        return false;
    }
    mdlRpt::StockTakeRequest request;
    // The warehouse name goes into the condition through SqlQuote::text, so a quote inside the
    // name does not end the text.
    request.cond = QStringLiteral("CKName=") + SqlQuote::text(ck);
    try {
        mdlRpt::AnlyPDCKCJB(*m_grdPage, request);
    } catch (const std::exception &e) {
        // The book stock is read before any line is touched: the bill keeps its lines.
        lw::MsgBox(QStringLiteral("自动盘点未能完成，单据明细保持不变：") + QString::fromUtf8(e.what()), lw::vbExclamation);
        return false;
    }
    afterLinesChanged();
    return true;
}

void dlgOrder::grdPage_AfterUserResize(int row, int col)
{
    // The sum grid follows the line grid's column widths; column 0 and columns the sum grid lacks
    // are skipped.
    Q_UNUSED(row)
    if (col > 0 && m_grdSum && col < m_grdSum->cols())
        m_grdSum->setColWidth(col, m_grdPage->colWidth(col));
}

void dlgOrder::grdPage_AfterSelChange(int row, int col)
{
    if (!m_lblTip || col < 0)
        return;
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        // Moving to a fixed row, a row past the end or a column past the end hides the tip.
        if (row < g.fixedRows() || row >= g.rows() || col >= g.cols()) {
            m_lblTip->hide();
            return;
        }
        const QString key = g.colKey(col);
        const QRect cell = g.cellRect(row, col);
        const int gridHeight = g.height();
        QString text;
        int left = cell.left();
        int width = 0;
        if (key == QLatin1String("CLName")) {
            const auto line = g.rowData(row).object<clsMtl>();
            // The goods name shows the goods' stock text beside the cell, only for goods bills and
            // lines with a name and only when that text is not empty.
            if (m_type.PropType != mdlBillEditor::PropGoods || !line || line->name.isEmpty()) {
                m_lblTip->hide();
                return;
            }
            text = mdlMtl::GetMtlCKInfoText(*line, true).trimmed();
            if (text.isEmpty()) {
                m_lblTip->hide();
                return;
            }
            m_lblTip->setWordWrap(false);
            m_lblTip->setText(text);
            m_lblTip->adjustSize();
            width = m_lblTip->width();
            // The stock tip starts just right of the cell and keeps its natural width.
            left = cell.right() + 1;
        } else if (key == QLatin1String("Remark")) {
            text = g.textMatrix(row, col);
            if (text.trimmed().isEmpty()) {
                m_lblTip->hide();
                return;
            }
            m_lblTip->setWordWrap(true);
            m_lblTip->setText(text);
            // The remark tip wraps at the cell's width, never narrower than 80: a 50-wide cell
            // gives 80, a 120-wide cell gives 120.
            width = std::max(cell.width(), 80);
            m_lblTip->setFixedWidth(width);
            m_lblTip->adjustSize();
        } else {
            m_lblTip->hide();
            return;
        }
        // setFixedWidth above fixed both the minimum and maximum width; they are cleared again so
        // the next tip can take another size.
        m_lblTip->setMinimumWidth(0);
        m_lblTip->setMaximumWidth(QWIDGETSIZE_MAX);
        m_lblTip->resize(width, m_lblTip->sizeHint().height());
        // Below the cell when it fits inside the grid, else ending at the cell's bottom.
        int top = cell.bottom() + 1;
        // Example: grid height 300, cell bottom 279 and tip height 40 give top 280; 280 + 40
        // exceeds 300, so top becomes 240, never less than 0.
        if (top + m_lblTip->height() > gridHeight)
            top = cell.bottom() + 1 - m_lblTip->height();
        // A tip that would pass the grid's right edge is moved left: width 200 at left 120 in a
        // 250-wide grid moves to 50.
        if (left + width > g.width())
            left = std::max(0, g.width() - width);
        m_lblTip->move(left, std::max(0, top));
        // The tag property keeps the cell's text alongside the tip.
        m_lblTip->setProperty("tag", g.textMatrix(row, col));
        m_lblTip->show();
        m_lblTip->raise();
    } catch (const std::exception &e) {
        linesLog("grdPage_AfterSelChange", QString::fromUtf8(e.what()));
    }
}

void dlgOrder::grdPage_KeyEnter()
{
    lw::ui::FlexGrid &g = *m_grdPage;
    // Other bill kinds and fixed rows use the grid's plain Enter walk.
    if (m_type.PropType != mdlBillEditor::PropGoods || g.row() < g.fixedRows()) {
        mdlGridEx::GridKeyEnter(m_grdPage, gKeyEnter);
        return;
    }
    // The walk past the last line makes a line of this bill (its own new id and discount) instead of
    // the grid's bare one, then moves down to it.
    const int mode = gKeyEnter;
    const QString key = g.col() >= 0 && g.col() < g.cols() ? g.colKey(g.col()) : QString();
    bool visibleRight = false;
    for (int c = g.col() + 1; c < g.cols(); ++c)
        if (!g.colHidden(c)) {
            visibleRight = true;
            break;
        }
    // A new line is due when the Enter mode is 0 or 1, a visible column lies right of the current
    // one, and the cell is Amount under mode 0 or CJPrice under either mode.
    const bool nextLine = (mode == 0 || mode == 1) && visibleRight
                          && ((key == QLatin1String("Amount") && mode == 0) || key == QLatin1String("CJPrice"));
    if (nextLine && g.row() + 1 == g.rows()) {
        const int row = g.row();
        const int col = g.col();
        // Adding can be refused (locked or audited bill); then Enter does nothing. After a
        // successful add the previous cell is restored, so the grid's own walk moves down to the
        // new line.
        if (!ProcAddDelMtl(2))
            return;
        g.setRow(row);
        g.setCol(col);
    }
    mdlGridEx::GridKeyEnter(m_grdPage, gKeyEnter);
}

bool dlgOrder::GoodsLinesChanged() const
{
    const lw::ui::FlexGrid &g = *m_grdPage;
    // Counts the data rows that hold stored lines; any unsaved line or a line whose id is not
    // positive means the lines changed.
    int shown = 0;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const auto line = g.rowData(r).object<clsMtl>();
        if (!line)
            continue;
        if (!line->IsSaved || line->ID <= 0)
            return true;
        ++shown;
    }
    // Without a bill, a line table name or an open database, the lines are taken as changed.
    if (!mcOrder || m_type.TablePropName.isEmpty())
        return true;
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return true;
    // The stored lines are counted by bill code in the bill type's line table; the code is passed
    // as a parameter.
    auto rs = db->OpenRsParams(QStringLiteral("Select Count(*) From ") + m_type.TablePropName + QStringLiteral(" Where BillCode = ?"),
                               {mcOrder->Code});
    if (!rs || rs->IsEOF()) {
        if (rs == nullptr)
            linesLog("GoodsLinesChanged", db->GetLastError());
        return true;
    }
    // Equal counts mean no stored line was deleted: 5 shown against 6 stored means a line was
    // removed, so the lines changed.
    return rs->Fields(0).Value().toInt() != shown;
}

bool dlgOrder::CheckNextOrderGuard(const clsOrder &work, bool &headerOnly)
{
    headerOnly = false;
    // Only stored goods bills with lines are checked; others save normally with headerOnly false.
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || work.ID <= 0)
        return true;
    QString text;
    if (!mdlJxc::IsHasNextOrder(work, text))
        return true;
    if (GoodsLinesChanged()) {
        // Writing the header alone would leave its totals apart from the stored lines.
        lw::MsgBox(text + QStringLiteral("\r本单的商品明细已经修改，不能保存！"), lw::vbExclamation);
        return false;
    }
    // With later bills present and the lines unchanged, only the header is saved; the caller reads
    // headerOnly to skip the lines.
    headerOnly = true;
    mdlSystem::ShowStatusText(QStringLiteral("后面有相关的出入库单，只保存了单据表头，商品明细未改写"));
    return true;
}

void dlgOrder::UpdateMtlAgio(clsMtl &line, double factor, const QString &list)
{
    // The group's discount is chosen by the rule module from the line's group name, the factor and
    // the list.
    line.SetAgio(mdlBillLines::GroupAgio(line.GroupName, factor, list));
}

// ---- the bar-code box

bool dlgOrder::InsertMtlByCode(const QString &text)
{
    // Scans are refused for bills without goods lines and for locked bills, without a message.
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || m_locked)
        return false;
    // A scan makes lines: a catalogue still open for the manual code box no longer picks for it, or the
    // scanned goods would only fill that box.
    mlngBrowMode = 0;
    // Batch-number mode: batch numbers and storage positions, no totals here (a batch line brings its own).
    if (gAnitCodeMode == 2)
        return InsertMtlByPiHao(text);
    // In scanned-code mode the whole text is one code, handled by the anti-code path that
    // gAnitCodeMode selects.
    if (m_options.BarCodeMode == 1) {
        const QString code = text.trimmed();
        if (gAnitCodeMode == 1)
            InsertMtlByAntiCodeEx(code);
        else
            InsertMtlByAntiCode(code);
    } else {
        std::vector<mdlBillLines::CodeAmount> entries;
        int bad = 0;
        const QChar sep = mdlBillLines::CodeListSeparator(m_options.BarCodeSep);
        // The box's text is split into codes and quantities; one quantity that is no number stops
        // everything, and nothing is added.
        if (!mdlBillLines::SplitCodeList(text, sep, entries, &bad)) {
            lw::MsgBox(QStringLiteral("第%1行的数量不是数字，没有增加任何商品！").arg(bad), lw::vbExclamation);
            return false;
        }
        // A code whose goods could not be looked up (the server away) is never dropped: it stays in the box
        // and the user is told which.
        QStringList failed;
        QStringList failedCodes;
        QString why;
        for (const mdlBillLines::CodeAmount &e : entries) {
            if (InsertMtlByCodeOne(e.code, e.amount))
                continue;
            failedCodes << e.code;
            // A failed entry goes back into the box as it was typed: a quantity of 1 gives the
            // bare code, and quantity 3 gives the code, the separator and 3.
            failed << (e.amount == 1 ? e.code : e.code + sep + QString::number(e.amount, 'g', 15));
            // Only the first database error is kept as the reason shown.
            if (why.isEmpty() && gDbAdo)
                why = gDbAdo->LastError().userText();
        }
        if (!failed.isEmpty()) {
            // Codes added before a failure keep their lines, so prices and totals are computed
            // before returning false.
            CalcOrderMtlPrice();
            mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
            if (m_txtBarCode)
                m_txtBarCode->setText(failed.join(QStringLiteral("\r\n")));
            lw::MsgBox(QStringLiteral("条码【%1】的商品没有读到，没有加入明细：%2\n条码留在输入框中，请在连接恢复后按回车重新加入。")
                           .arg(failedCodes.join(QStringLiteral("、")), why.isEmpty() ? QStringLiteral("读取商品资料失败。") : why),
                       lw::vbExclamation);
            return false;
        }
    }
    CalcOrderMtlPrice();
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
    return true;
}

namespace {

// The goods of a code; a look-up that failed because the server could not be reached is tried once more
// after a new connection. *failed: the look-up itself failed (not the same as a code no goods has).
std::shared_ptr<clsMtl> linesScanLookup(const QString &value, int businessType, const QString &field, bool *failed)
{
    std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(value, businessType, QString(), field);
    // A look-up counts as failed only when no goods with a code came back and the database reports
    // an error; a code no goods has is not a failure.
    const auto lookupFailed = [&] { return (!line || line->Code.isEmpty()) && gDbAdo && gDbAdo->LastError().isError(); };
    // The reconnect is reached only when lookupFailed is true, which needs gDbAdo to be set, so it
    // is never called on a null connection.
    if (lookupFailed() && gDbAdo->ReconnectAfterFailure())
        line = mdlMtl::GetMtlFromDBByCode(value, businessType, QString(), field);
    *failed = lookupFailed();
    return line;
}

} // namespace

bool dlgOrder::InsertMtlByCodeOne(const QString &code, double amount)
{
    // An empty code counts as handled and adds nothing.
    if (code.isEmpty())
        return true;
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        const int barCol = g.colIndex(u"BarCode");
        const int codeCol = g.colIndex(u"CLCode");
        // A goods already on a line (by its bar code, or its code) takes the amount.
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const auto line = g.rowData(r).object<clsMtl>();
            if (!line)
                continue;
            // A line matches when its BarCode cell holds the scanned text or its own BarCode
            // equals it.
            const bool same = (barCol >= 0 && g.textMatrix(r, barCol) == code) || (!line->BarCode.isEmpty() && line->BarCode == code);
            if (!same)
                continue;
            // On a count bill the scanned quantity replaces the counted one (counted 5, scanned 2
            // gives 2) and the book stock is read again; on other bills it is added (3 plus 2
            // gives 5).
            if (m_type.OrderType == 56) {
                line->PDAmount = amount;
                QString ck;
                if (mCtrlItems)
                    if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("InCK")))
                        ck = c->Text();
                mdlMtl::UpdateCKKC(g, ck, *line, r, m_txtCode ? m_txtCode->text() : QString());
                mdlMtl::UpdateTailGridByRow(g, r);
            } else {
                line->SetAmount(line->Amount() + amount);
                line->IsSaved = false;
                mdlMtl::UpdateMtlToGrid(g, line, r, true);
            }
            mMtl = line;
            mbChanged = true;
            return true;
        }
        Q_UNUSED(codeCol)
        bool failed = false;
        std::shared_ptr<clsMtl> line = linesScanLookup(code, m_type.BusinessType, QStringLiteral("BarCode"), &failed);
        // A failed look-up returns false so the caller keeps the code in the box.
        if (failed)
            return false;
        if (line && !line->Code.isEmpty()) {
            line->SetAmount(amount);
        } else {
            // A weighing-scale code: goods code, quantity and money by the system's pattern.
            QString goodsCode;
            double n = 0;
            double e = 0;
            // The code is parsed into a goods code, a quantity and a money amount by the system's
            // pattern.
            mdlSystem::ParseBarCode(code, goodsCode, n, e);
            line = linesScanLookup(goodsCode, m_type.BusinessType, QStringLiteral("Code"), &failed);
            if (failed)
                return false;
            if (!line || line->Code.isEmpty())
                return true;  // no goods has the code: passed over
            // Quantity and money give the price: quantity 2 with money 7 makes the sale and deal
            // prices 3.5.
            if (n != 0) {
                line->SetAmount(n);
                if (e != 0) {
                    line->SalePrice = e / n;
                    line->SetCJPrice(line->SalePrice);
                }
            } else if (e != 0) {
                // Money alone gives the quantity from the origin price (10 at 2.5 gives 4); with
                // no origin price the code is logged and passed over.
                if (line->OriginPrice() == 0) {
                    linesLog("InsertMtlByCodeOne", QStringLiteral("条码%1的商品没有单价，不能按金额计算数量").arg(code));
                    return true;
                }
                line->SetAmount(e / line->OriginPrice());
            }
        }
        // Always a new row, since a matching line was already merged above; InsertMtl recomputes
        // totals and reports its own refusals, and its result is not used.
        InsertMtl(*line, true);
    } catch (const std::exception &e) {
        // An exception is logged and the code still counts as handled, so it does not stay in the
        // box.
        linesLog("InsertMtlByCodeOne", QString::fromUtf8(e.what()));
    }
    return true;
}

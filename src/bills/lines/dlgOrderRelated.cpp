// The bill editor's lines taken over from referenced bills: a goods bill takes the source lines with the
// quantity still open on them, a settlement bill one line per source bill with its unpaid amount, or the
// bills a payment request lists; and the related-bill tool bar that opens the picker. A take-over only
// changes the grid and the totals: the source bills' executed quantities and settled amounts move when the
// bill is saved, in the save's unit of work.
#include "bills/editor/dlgOrder.h"

#include "bills/BillTables.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/finder/RelOrderQuery.h"
#include "bills/finder/dlgFindOrder.h"
#include "bills/finder/dlgRelOrder.h"
#include "bills/mdlJxcLines.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <algorithm>
#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace {

// Writes one error-log entry under the dialog name and the given procedure name. Apart from their
// duplicate warnings, the take-over functions below report failures only here.
void relLinesLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QString::fromLatin1(procedure), QString(), what);
}

// The value of a field of the current record; Null (or no such field) reads as an invalid variant.
QVariant relField(Recordset &rs, const QString &name)
{
    // Checked first so that a column the query or view lacks gives an invalid variant instead of a
    // lookup of an unknown field. Callers treat that like Null.
    if (!rs.HasField(name))
        return QVariant();
    return rs.Fields(name).Value();
}

// Missing or Null amounts count as zero. So the open quantity Amount - AmountExec on a record
// whose AmountExec is Null is the full Amount, e.g. 10 - 0 = 10.
double relNumber(Recordset &rs, const QString &name)
{
    const QVariant v = relField(rs, name);
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

// A row of the line grid (its cell, or the line object behind it) names the source bill.
bool relRowNamesBill(const lw::ui::FlexGrid &g, int row, const QString &code)
{
    // The cell is tried first and the row's attached object second. A row whose cell holds another
    // code still matches if its line object names the bill. A row with neither a matching cell nor
    // a line object does not match.
    const int c = g.colIndex(u"RelBillCode");
    if (c >= 0 && g.textMatrix(row, c) == code)
        return true;
    if (const auto m = g.rowData(row).object<clsMtl>())
        return m->RelBillCode == code;
    if (const auto f = g.rowData(row).object<clsFee>())
        return f->RelBillCode == code;
    return false;
}

// Scans every data row below the fixed rows; the take-overs use it to refuse a source bill that is
// already in the grid.
bool relGridHasBill(const lw::ui::FlexGrid &g, const QString &code)
{
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (relRowNamesBill(g, r, code))
            return true;
    return false;
}

// When the grid has a CLCode column only the cells are compared. The line object's Code is used
// only when that column is absent.
bool relGridHasGoods(const lw::ui::FlexGrid &g, const QString &goodsCode)
{
    const int c = g.colIndex(u"CLCode");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (c >= 0 && g.textMatrix(r, c) == goodsCode)
            return true;
        if (const auto m = g.rowData(r).object<clsMtl>(); m && c < 0 && m->Code == goodsCode)
            return true;
    }
    return false;
}

// A settlement line read from its grid row (the cells by key).
std::shared_ptr<clsFee> relFeeFromRow(const lw::ui::FlexGrid &g, int row, int orderType)
{
    // Builds a fresh settlement object from what the row shows after it was filled, so the object
    // agrees with the cells. A missing column gives an empty string, and amount cells are read
    // through leadingNumber.
    auto fee = std::make_shared<clsFee>();
    const auto cell = [&g, row](const char *key) {
        const int c = g.colIndex(QString::fromLatin1(key));
        return c >= 0 ? g.textMatrix(row, c) : QString();
    };
    fee->RelBillCode = cell("RelBillCode");
    fee->RelBillDate = cell("RelBillDate");
    fee->RelTotalPrice = lwconv::leadingNumber(cell("RelTotalPrice"));
    fee->YSFMoney = lwconv::leadingNumber(cell("YSFMoney"));
    fee->WSFMoney = lwconv::leadingNumber(cell("WSFMoney"));
    fee->YTMoney = lwconv::leadingNumber(cell("YTMoney"));
    fee->BCSFMoney = lwconv::leadingNumber(cell("BCSFMoney"));
    fee->Remark = cell("Remark");
    fee->Memos = cell("Memos");
    fee->FeeType = cell("FeeType");
    fee->FeeName = cell("FeeName");
    fee->RelOrderType = orderType;
    return fee;
}

} // namespace

// Asks the rel-order module whether this editor's order type has related bills. ProcRelOrder
// refuses to open the picker when it does not.
bool dlgOrder::IsExistRelOrder() const
{
    return mdlRelOrder::IsExistRelOrder(m_type.OrderType);
}

// Takes over every bill selected in the picker's grid, or the current row when no data row is
// selected. Each row's Code and OrderType cells choose the route. Returns false only for a missing
// grid, a missing Code column or an exception; refusals for single bills still give true.
bool dlgOrder::InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc)
{
    if (!grdSrc)
        return false;
    try {
        const int codeCol = grdSrc->colIndex(u"Code"), typeCol = grdSrc->colIndex(u"OrderType");
        if (codeCol < 0)
            return false;
        QList<int> rows;
        for (int i = 0; i < grdSrc->selectedRows(); ++i)
            if (grdSrc->selectedRow(i) >= grdSrc->fixedRows())
                rows << grdSrc->selectedRow(i);
        // The current row is a fallback only when no data row is selected, and it must lie inside
        // the data rows.
        if (rows.isEmpty() && grdSrc->row() >= grdSrc->fixedRows() && grdSrc->row() < grdSrc->rows())
            rows << grdSrc->row();
        for (const int r : rows) {
            const QString code = grdSrc->textMatrix(r, codeCol);
            // A missing OrderType column or a non-numeric cell gives type 0, which is passed on as
            // is.
            const int type = typeCol >= 0 ? int(lwconv::leadingLongOrZero(grdSrc->textMatrix(r, typeCol))) : 0;
            // A refusal for one bill does not stop the next.
            if (m_type.OrderType > 59) {
                // A type 101 source is expanded: its v_JXC_SQDetail records, looked up by the
                // source's code, each name a bill and its type, and each of these is taken over
                // with InsertFeeBySQD.
                if (type == 101) {
                    if (!gDbAdo)
                        continue;
                    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From v_JXC_SQDetail Where BillCode=? Order By OrderNo, ID"),
                                                   {code});
                    if (!rs) {
                        relLinesLog("InsertRelOrderInfo", gDbAdo->GetLastError());
                        continue;
                    }
                    // The named bills are collected first, so the take-overs run only after this
                    // recordset has been read through.
                    QList<QPair<QString, int>> named;
                    for (; !rs->IsEOF(); rs->MoveNext())
                        named << qMakePair(relField(*rs, QStringLiteral("RelBillCode")).toString(),
                                           int(relNumber(*rs, QStringLiteral("RelOrderType"))));
                    for (const auto &n : named)
                        InsertFeeBySQD(n.first, n.second);
                } else {
                    InsertFeeByRelOrder(code, type);
                }
            } else {
                // Editors of order type 59 or less take goods lines; an empty goods code and line
                // id 0 take every open line of the bill.
                InsertMtlByRelOrder(code, type, QString(), 0);
            }
        }
        return true;
    } catch (const std::exception &e) {
        relLinesLog("InsertRelOrderInfo", QString::fromUtf8(e.what()));
        return false;
    }
}

// Appends one grid row per line of the bill's line table with open quantity (Amount - AmountExec >
// 0), ordered by OrderNo and ID. A nonzero lineId narrows this to that one line. Returns false on
// refusal, a failed query or an exception, and true otherwise, even when no line was open.
bool dlgOrder::InsertMtlByRelOrder(const QString &billCode, int orderType, const QString &goodsCode, qint64 lineId)
{
    if (m_type.PropType != mdlBillEditor::PropGoods || m_type.ChildGridType == 0 || m_locked || !gDbAdo)
        return false;
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        // The table name comes from the order type and is spliced into the SQL, so anything that
        // is not a plain name stops the take-over before a query is built. Bill code and line id
        // go in as parameters.
        const QString table = mdlJxc::GetOrderPropTableName(orderType);
        if (!SqlQuote::isPlainName(table))
            return false;
        QString sql = QStringLiteral("Select * From ") + table
                      + QStringLiteral(" Where (Amount-AmountExec>0) And BillCode=?");
        QVariantList params{billCode};
        if (lineId != 0) {
            sql += QStringLiteral(" And ID=?");
            params << lineId;
        }
        sql += QStringLiteral(" Order By OrderNo, ID");
        auto rs = gDbAdo->OpenRsParams(sql, params);
        if (!rs) {
            relLinesLog("InsertMtlByRelOrder", gDbAdo->GetLastError());
            return false;
        }
        // The duplicate checks run after the query opens, against rows already in the grid. A
        // whole bill is refused once any row names it. A single line is refused when both the bill
        // and the goods code appear somewhere in the grid.
        if (lineId == 0 && relGridHasBill(g, billCode)) {
            lw::MsgBox(QStringLiteral("不能重复引用单据！"), lw::vbExclamation);
            return false;
        }
        if (lineId != 0 && relGridHasBill(g, billCode) && relGridHasGoods(g, goodsCode)) {
            lw::MsgBox(QStringLiteral("不能重复引用商品资料！"), lw::vbExclamation);
            return false;
        }
        // The field plan is built once from the recordset's columns and reused by Serial for every
        // record.
        const auto plan = clsMtl::SerialPlan(*rs);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The open quantity (e.g. Amount 100 with AmountExec 30 gives 70) becomes the new
            // line's quantity and its UnAmountExec. The taken line itself starts with AmountExec
            // 0.
            const double open = relNumber(*rs, QStringLiteral("Amount")) - relNumber(*rs, QStringLiteral("AmountExec"));
            const int row = mdlGridEx::GridAddRow(m_grdPage, true);
            auto line = std::make_shared<clsMtl>();
            line->Serial(true, *rs, *plan);
            line->SetAmount(open);
            // Every taken line is a new line of this bill: the source line's own id would make the save
            // rewrite a stored line.
            line->ID = NextTempLineId();
            line->IsSaved = false;
            line->AmountExec = 0;
            line->RelOrderType = orderType;
            line->RelBillCode = billCode;
            line->UnAmountExec = open;
            mdlMtl::UpdateMtlToGrid(g, line, row, true);
            // After UpdateMtlToGrid has written the line, the Amount, ID and relation cells are
            // set again from this take-over's values. Quantities are written with 15 significant
            // digits.
            const int a = g.colIndex(u"Amount"), id = g.colIndex(u"ID");
            if (a >= 0)
                g.setTextMatrix(row, a, QString::number(open, 'g', 15));
            if (id >= 0)
                g.setTextMatrix(row, id, QString::number(line->ID));
            for (const char *key : {"RelBillCode", "RelOrderType", "UnAmountExec"}) {
                const int c = g.colIndex(QString::fromLatin1(key));
                if (c < 0)
                    continue;
                const QString k = QString::fromLatin1(key);
                g.setTextMatrix(row, c, k == QLatin1String("RelBillCode")    ? billCode
                                        : k == QLatin1String("RelOrderType") ? QString::number(orderType)
                                                                              : QString::number(open, 'g', 15));
            }
            // The row keeps the line object, which relRowNamesBill and relGridHasGoods consult
            // when the cells do not decide.
            g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
            mdlMtl::UpdateTailGridByRow(g, row);
        }
        // Totals and the editor are refreshed once after all rows. The catch path refreshes too,
        // because rows added before the exception stay in the grid.
        afterLinesChanged();
        // Marks the bill as holding taken-over lines; this is set only on the success path.
        if (mcOrder)
            mcOrder->HasRelOrder = true;
        return true;
    } catch (const std::exception &e) {
        relLinesLog("InsertMtlByRelOrder", QString::fromUtf8(e.what()));
        afterLinesChanged();
        return false;
    }
}

// Adds one settlement row per record of the source bill's header table whose Code is the given
// bill. Only an unlocked fee editor with a line grid takes bills.
bool dlgOrder::InsertFeeByRelOrder(const QString &billCode, int orderType)
{
    if (m_type.PropType != mdlBillEditor::PropFee || m_type.ChildGridType == 0 || m_locked || !gDbAdo)
        return false;
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        const QString table = mdlJxc::GetOrderTableName(orderType);
        if (!SqlQuote::isPlainName(table))
            return false;
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code=?"), {billCode});
        if (!rs) {
            relLinesLog("InsertFeeByRelOrder", gDbAdo->GetLastError());
            return false;
        }
        // A bill already named by any row is refused with a warning, so each source bill appears
        // once.
        if (relGridHasBill(g, billCode)) {
            lw::MsgBox(QStringLiteral("不能重复引用单据！"), lw::vbExclamation);
            return false;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int row = mdlGridEx::GridAddRow(m_grdPage, true);
            // Worked example of the unpaid amount: total 1000, advance 200, settled 300 and
            // returned 100 give WSFMoney 400 and YSFMoney 500.
            const double total = relNumber(*rs, QStringLiteral("TotalPrice"));
            const double advance = relNumber(*rs, QStringLiteral("YUSFK"));
            const double settled = relNumber(*rs, QStringLiteral("YSFMoney"));
            const double returned = relNumber(*rs, QStringLiteral("YTMoney"));
            // Each column with a key is filled by that key, compared in lower case. Relation and
            // amount columns take the computed values, and any other key takes the same-named
            // source field. Keys with no source are left alone. BCSFMoney and ID are never written
            // here.
            for (int c = g.fixedCols(); c < g.cols(); ++c) {
                const QString key = g.colKey(c);
                const QString k = key.toLower();
                if (key.isEmpty() || k == QLatin1String("bcsfmoney") || k == QLatin1String("id"))
                    continue;
                QVariant v;
                if (k == QLatin1String("relbillcode"))
                    v = relField(*rs, QStringLiteral("Code"));
                else if (k == QLatin1String("relbilldate"))
                    v = relField(*rs, QStringLiteral("BillDate"));
                else if (k == QLatin1String("reltotalprice"))
                    v = total;
                else if (k == QLatin1String("ysfmoney"))
                    v = advance + settled;  // the advance counts as settled
                else if (k == QLatin1String("wsfmoney"))
                    v = total - advance - settled - returned;
                else if (k == QLatin1String("ytmoney"))
                    v = returned;
                else if (rs->HasField(key))
                    v = relField(*rs, key);
                else
                    continue;
                // A Null or missing value blanks the cell instead of leaving whatever the added
                // row held.
                if (v.isValid() && !v.isNull())
                    g.setCellValue(row, c, v);
                else
                    g.setTextMatrix(row, c, QString());
            }
            // The object is read back from the cells. When the grid lacks the code or the unpaid
            // column, those values are set directly, so the object still names the bill and
            // carries its unpaid amount.
            auto fee = relFeeFromRow(g, row, orderType);
            if (fee->RelBillCode.isEmpty())
                fee->RelBillCode = billCode;
            if (g.colIndex(u"WSFMoney") < 0)
                fee->WSFMoney = total - advance - settled - returned;
            g.setRowData(row, lw::ui::FlexRowData::fromObject(fee));
        }
        afterLinesChanged();
        return true;
    } catch (const std::exception &e) {
        relLinesLog("InsertFeeByRelOrder", QString::fromUtf8(e.what()));
        afterLinesChanged();
        return false;
    }
}

// Adds one settlement row per v_JXC_SQDetail record whose RelBillCode is the given bill, ordered
// by ID. Unlike InsertFeeByRelOrder, each column is copied as is from the same-named view field,
// with no computed amounts.
bool dlgOrder::InsertFeeBySQD(const QString &billCode, int orderType)
{
    if (m_type.PropType != mdlBillEditor::PropFee || m_type.ChildGridType == 0 || m_locked || !gDbAdo)
        return false;
    lw::ui::FlexGrid &g = *m_grdPage;
    try {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From v_JXC_SQDetail Where RelBillCode=? Order By ID"), {billCode});
        if (!rs) {
            relLinesLog("InsertFeeBySQD", gDbAdo->GetLastError());
            return false;
        }
        // Same refusal as for a directly taken bill: a bill already named in the grid is not added
        // again.
        if (relGridHasBill(g, billCode)) {
            lw::MsgBox(QStringLiteral("不能重复引用单据！"), lw::vbExclamation);
            return false;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int row = mdlGridEx::GridAddRow(m_grdPage, true);
            for (int c = g.fixedCols(); c < g.cols(); ++c) {
                const QString key = g.colKey(c);
                const QString k = key.toLower();
                if (key.isEmpty() || k == QLatin1String("bcsfmoney") || k == QLatin1String("id") || !rs->HasField(key))
                    continue;
                const QVariant v = relField(*rs, key);
                if (v.isValid() && !v.isNull())
                    g.setCellValue(row, c, v);
                else
                    g.setTextMatrix(row, c, QString());
            }
            // Here the object comes only from the cells, so its code and amounts stay empty or
            // zero where the grid has no such column.
            g.setRowData(row, lw::ui::FlexRowData::fromObject(relFeeFromRow(g, row, orderType)));
        }
        afterLinesChanged();
        return true;
    } catch (const std::exception &e) {
        relLinesLog("InsertFeeBySQD", QString::fromUtf8(e.what()));
        afterLinesChanged();
        return false;
    }
}

// Checks the header fields the picker filters by, then opens the shared related-bill picker for
// this editor. relOrderType is 0 for the main button, and the menu entries pass other values. Both
// the header loop and the tool-bar caption can still override it before the picker sees it.
void dlgOrder::ProcRelOrder(int relOrderType)
{
    try {
        if (!IsExistRelOrder()) {
            lw::MsgBox(QStringLiteral("该类型单据无相关单据信息"), lw::vbExclamation);
            return;
        }
        const int type = m_type.OrderType;
        QString vender, customer;
        if (mCtrlItems) {
            // Caption and button items are skipped. The first empty required field stops the call
            // with a warning and puts focus on that field.
            for (const auto &item : mCtrlItems->items()) {
                if (!item || item->ControlType == lwfields::kKindCaption || item->ControlType == lwfields::kKindButton)
                    continue;
                const QString field = item->FieldName.toLower();
                const QString text = item->Text().trimmed();
                if (field == QLatin1String("vender")) {
                    // The supplier is read only for the main button and not for order types 1 and
                    // 5. Type 71 accepts it even when empty.
                    if (relOrderType != 0 || type == 1 || type == 5)
                        continue;
                    if (type != 71 && text.isEmpty()) {
                        lw::MsgBox(QStringLiteral("请选择供应商！"), lw::vbExclamation);
                        item->SetFocus();
                        return;
                    }
                    vender = text;
                } else if (field == QLatin1String("customer")) {
                    // The customer is skipped when relOrderType is 2 and required otherwise.
                    if (relOrderType == 2)
                        continue;
                    if (text.isEmpty()) {
                        lw::MsgBox(QStringLiteral("请选择客户！"), lw::vbExclamation);
                        item->SetFocus();
                        return;
                    }
                    customer = text;
                } else if (field == QLatin1String("sccj")) {
                    if ((type == 4703 || type == 4704) && text.isEmpty()) {
                        lw::MsgBox(QStringLiteral("请选择生产车间！"), lw::vbExclamation);
                        item->SetFocus();
                        return;
                    }
                    customer = text;
                    relOrderType = 4701;
                }
            }
        }
        // The main button's caption, which showRelOper may have set from the order type, decides
        // last and overrides any earlier value.
        if (m_tbrRelOper) {
            if (QAction *rel = m_tbrRelOper->findChild<QAction *>(QStringLiteral("relorder"))) {
                const QString caption = rel->text().trimmed();
                if (caption == QStringLiteral("引用生产订单"))
                    relOrderType = 6;
                else if (caption == QStringLiteral("引用采购申请单"))
                    relOrderType = 9;
                else if (caption == QStringLiteral("引用领料申请单"))
                    relOrderType = 11;
            }
        }
        // One picker is shared. It is re-initialised on every call with the filters, this editor's
        // order and grid types, and this dialog, before it is shown.
        dlgRelOrder *picker = dlgRelOrder::SharedPicker();
        picker->Init(vender, customer, type, m_type.RelGridType, this);
        picker->SetRelOrderType(relOrderType);
        dlgRelOrder::ShowPicker(picker);
    } catch (const std::exception &e) {
        relLinesLog("ProcRelOrder", QString::fromUtf8(e.what()));
    }
}

// Routes a tool-bar key, compared in lower case, to its handler: each reference key opens the
// picker with its own type value, and auth calls ProcAuth. Exceptions are logged and do not leave
// this slot.
void dlgOrder::tbrRelOper_Click(const QString &key)
{
    try {
        const QString k = key.toLower();
        if (k == QLatin1String("relorder"))
            ProcRelOrder(0);
        else if (k == QLatin1String("relcgjh"))
            ProcRelOrder(4);
        else if (k == QLatin1String("relcgsq"))
            ProcRelOrder(9);
        else if (k == QLatin1String("relxsdd"))
            ProcRelOrder(2);
        else if (k == QLatin1String("relfksq"))
            ProcRelOrder(101);
        else if (k == QLatin1String("preorder")) {
            // Earlier stock or sales lines of this type, picked in the shared finder beside the editor.
            dlgFindOrder *finder = dlgFindOrder::SharedFinder();
            // The finder is re-initialised with this editor and its order type on every open, then
            // brought to the front.
            finder->InitEx(this, m_type.OrderType);
            finder->show();
            finder->raise();
            finder->activateWindow();
        }
        else if (k == QLatin1String("auth"))
            ProcAuth(2);
    } catch (const std::exception &e) {
        relLinesLog("tbrRelOper_ButtonClick", QString::fromUtf8(e.what()));
    }
}

// Builds the hidden related-bill tool bar: a split button whose main part sends relorder and whose
// menu sends each entry's object name, plus an Auth button. Keys live in objectName, so
// tbrRelOper_Click and showRelOper find actions by them.
void dlgOrder::buildRelOper()
{
    m_tbrRelOper = new QToolBar(this);
    m_tbrRelOper->setObjectName(QStringLiteral("tbrRelOper"));
    m_tbrRelOper->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *rel = m_tbrRelOper->addAction(QStringLiteral("引用订单  "));
    rel->setObjectName(QStringLiteral("relorder"));
    auto *menu = new QMenu(this);
    const struct {
        const char *key, *caption;
    } items[] = {{"preorder", "引用出入库商品"}, {"relcgjh", "引用采购计划"}, {"relcgsq", "引用采购申请单"},
                 {"relxsdd", "引用销售订单"}, {"relfksq", "引用付款申请"}};
    for (const auto &i : items) {
        QAction *a = menu->addAction(QString::fromUtf8(i.caption));
        a->setObjectName(QString::fromLatin1(i.key));
    }
    rel->setMenu(menu);
    // In menu-button popup mode a click on the button triggers the main take-over while its arrow
    // opens the menu.
    if (auto *button = qobject_cast<QToolButton *>(m_tbrRelOper->widgetForAction(rel)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(rel, &QAction::triggered, this, [this] { tbrRelOper_Click(QStringLiteral("relorder")); });
    connect(menu, &QMenu::triggered, this, [this](QAction *a) { tbrRelOper_Click(a->objectName()); });
    QAction *auth = m_tbrRelOper->addAction(QStringLiteral("评审"));
    // Mixed case is harmless because tbrRelOper_Click lowers the key before comparing.
    auth->setObjectName(QStringLiteral("Auth"));
    auth->setToolTip(QStringLiteral("审核意见"));
    connect(auth, &QAction::triggered, this, [this] { tbrRelOper_Click(QStringLiteral("Auth")); });
    // Stays hidden until showRelOper decides for the current order type.
    m_tbrRelOper->setVisible(false);
    // Right above the lines (under the line tool bar).
    m_linesBox->insertWidget(std::max(0, m_linesBox->indexOf(m_grdPage)), m_tbrRelOper);
}

// Sets which reference entries apply to the current order type. It does nothing before
// buildRelOper has created the tool bar.
void dlgOrder::showRelOper()
{
    if (!m_tbrRelOper)
        return;
    const int type = m_type.OrderType;
    QString caption;
    // The main button shows only when the module reports a reference caption for this type. The
    // caption replaces the default text only when both language settings are 1 and it is
    // non-empty.
    const bool references = mdlJxc::GetRelOrderCaption(type, caption);
    QAction *rel = nullptr;
    for (QAction *a : m_tbrRelOper->actions())
        if (a->objectName() == QLatin1String("relorder"))
            rel = a;
    // Sets the visibility of one menu entry by its key; without the main action or its menu
    // nothing changes.
    const auto show = [rel](const char *key, bool on) {
        if (rel && rel->menu())
            for (QAction *a : rel->menu()->actions())
                if (a->objectName() == QLatin1String(key))
                    a->setVisible(on);
    };
    if (rel) {
        rel->setVisible(references);
        rel->setText(gLanMul == 1 && gLanKind == 1 && !caption.isEmpty() ? caption : QStringLiteral("引用订单  "));
    }
    show("preorder", type == 31 || type == 36 || type == 41 || type == 44 || type == 48);
    show("relcgjh", type == 1 || type == 31);
    show("relcgsq", type == 1);
    show("relxsdd", type == 1);
    // The payment-request entry is hidden for every order type here.
    show("relfksq", false);
    // The whole bar shows for any editor with a line grid, even when every entry in it is hidden.
    m_tbrRelOper->setVisible(m_type.ChildGridType != 0);
}

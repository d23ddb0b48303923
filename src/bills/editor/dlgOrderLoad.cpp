// The lines of the bill editor: loading the stored lines with their row objects, the line and bill
// totals, and the checks of goods lines before a save.
#include "bills/editor/dlgOrder.h"

#include "hospitality/HotelMode.h"

#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridMove.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/lines/LineRules.h"
#include "bills/mdlJxcGuards.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "core/mdlAccountDb.h"
#include "platform/db/SqlQuote.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "bills/BillStore.h"

#include <exception>
#include <optional>

namespace {


} // namespace

void dlgOrder::clearLines()
{
    m_grdPage->setRows(m_grdPage->fixedRows());
    m_provisionalCodes.clear();
    if (m_grdDetail)
        m_grdDetail->setRows(m_grdDetail->fixedRows()); // no lines, no scanned codes of lines
    if (m_type.ChildGridType != 0)
        mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
}

void dlgOrder::LoadProp()
{
    // The attachments of the bill shown, while the pane is on.
    if (mlShowFJ == 1)
        LoadAttachments();
    if (!mcOrder || m_type.TablePropName.isEmpty() || m_type.ChildGridType == 0)
        return;
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db)
        return;
    m_grdPage->setRows(m_grdPage->fixedRows());
    m_provisionalCodes.clear();
    const int t = m_type.OrderType;
    QString sql = QStringLiteral("Select * From ") + m_type.TablePropName + QStringLiteral(" Where BillCode = ?");
    if (m_type.PropType == mdlBillEditor::PropGoods)
        sql += QStringLiteral(" And (IsZZCX Is Null Or IsZZCX <> 1)");
    // A transfer is stored as a line out and a line in: the editor shows each goods once.
    if (t == 57)
        sql += QStringLiteral(" And IOType < 0");
    sql += QStringLiteral(" Order By OrderNo, ID");
    if (m_type.PropType == mdlBillEditor::PropGoods) {
        // Goods lines through the goods line's bulk loader: one saved clsMtl per row.
        mdlMtl::LoadMtlRsToGrid(*m_grdPage, gDbAdo, sql.replace(QStringLiteral("?"), SqlQuote::text(mcOrder->Code)));
        {
            // The derived cells (sums, tax) of each stored line, which the line totals add up, and the
            // warehouse column, written with the grid's notifications held back.
            lw::ui::FlexRedrawGuard noPaint(*m_grdPage);
            mdlMtl::UpdateTailGridRows(*m_grdPage, m_grdPage->fixedRows(), m_grdPage->rows());
            ShowLineWarehouses();
        }
        mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
        loadCodeRows();
        return;
    }
    auto rs = db->OpenRsParams(sql, {mcOrder->Code});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("LoadProp"), QStringLiteral("cOrder"), db->GetLastError());
        return;
    }
    try {
        const int first = m_grdPage->rows();
        mdlGridEx::LoadGridByRs(m_grdPage, rs, false, 0, false);
        // Fee and voucher rows keep their line object.
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            for (int r = first; !rs->IsEOF() && r < m_grdPage->rows(); ++r, rs->MoveNext()) {
                auto fee = std::make_shared<clsFee>();
                fee->Serial(true, *rs);
                m_grdPage->setRowData(r, lw::ui::FlexRowData::fromObject(fee));
            }
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("LoadProp"), QStringLiteral("cOrder"), e.text());
    }
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
}

QString dlgOrder::LineWarehouse() const
{
    // The warehouse the line store gives every line of the bill (the header's, by the bill's direction).
    const auto header = [this](const char *key, const QString &stored) {
        if (mCtrlItems)
            if (lwfields::ControlItem *c = mCtrlItems->GetItem(QString::fromLatin1(key)))
                return c->Text().trimmed();
        return stored;
    };
    if (!mcOrder)
        return QString();
    const int t = m_type.OrderType;
    const QString in = header("InCK", mcOrder->InCK);
    const QString out = header("OutCK", mcOrder->OutCK);
    if (t == 57)
        return out; // the editor shows a transfer's lines out of the issuing warehouse
    if (t == 56 || t == 58 || (t >= 4701 && t <= 4704))
        return in;
    return mcOrder->InOutType == 1 ? in : out;
}

void dlgOrder::ShowLineWarehouses()
{
    lw::ui::FlexGrid &g = *m_grdPage;
    const int col = g.colIndex(u"CKName");
    if (col < 0 || m_type.PropType != mdlBillEditor::PropGoods)
        return;
    const QString header = LineWarehouse();
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const auto line = g.rowData(r).object<clsMtl>();
        if (!line)
            continue;
        // Every line is posted into the header's warehouse; before one is chosen a stored line shows its own.
        const QString shown = header.isEmpty() ? line->CKName : header;
        if (g.textMatrix(r, col) != shown)
            g.setTextMatrix(r, col, shown);
    }
}

void dlgOrder::onGridEdited(int row, int col)
{
    if (!mbLoaded || row < m_grdPage->fixedRows())
        return;
    mbChanged = true;
    // The cell rules of the edit already changed the line and the totals.
    if (m_lineRuleApplied) {
        m_lineRuleApplied = false;
        return;
    }
    UpdateAllMtl(row, m_grdPage->colKey(col));
}

void dlgOrder::UpdateAllMtl(int row, const QString &key)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    if (m_type.PropType == mdlBillEditor::PropGoods) {
        if (row >= g.fixedRows() && row < g.rows() && !key.isEmpty()) {
            // The typed cell goes into the row's goods line, which then recomputes its prices and sums.
            std::shared_ptr<clsMtl> line = g.rowData(row).object<clsMtl>();
            if (!line) {
                line = std::make_shared<clsMtl>();
                g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
            }
            const int col = g.colIndex(key);
            const QString text = col < 0 ? QString() : g.textMatrix(row, col).trimmed();
            const QString k = key.toLower();
            // The number cells read as the cell check reads them (full-width digits as digits); a text that is no
            // number as typed ("3kg", "1/0", "abc") is refused naming it, and the cell shows again what the line
            // holds, instead of the line taking the number the text begins with (0 for "abc").
            static const QStringList numberKeys = {
                QStringLiteral("amount"),      QStringLiteral("price"),    QStringLiteral("cjprice"),
                QStringLiteral("originprice"), QStringLiteral("agio"),     QStringLiteral("cess"),
                QStringLiteral("sump"),        QStringLiteral("pdamount"), QStringLiteral("qmamount")};
            double number = 0;
            if (numberKeys.contains(k)) {
                const std::optional<double> read = mdlBillLines::CellNumber(text);
                if (!read) {
                    const double held = k == QLatin1String("amount") ? line->Amount()
                        : k == QLatin1String("price")                ? line->Price()
                        : k == QLatin1String("cjprice")              ? line->CJPrice()
                        : k == QLatin1String("originprice")          ? line->OriginPrice()
                        : k == QLatin1String("agio")                 ? line->Agio()
                        : k == QLatin1String("cess")                 ? line->Cess
                        : k == QLatin1String("sump")                 ? line->SumP()
                        : k == QLatin1String("pdamount")             ? line->PDAmount
                                                                     : line->QMAmount;
                    g.setTextMatrix(row, col, held == 0 ? QStringLiteral("0") : QString::number(held, 'g', 15));
                    const QString caption = g.fixedRows() > 0 && !g.textMatrix(0, col).trimmed().isEmpty()
                        ? g.textMatrix(0, col).trimmed()
                        : key;
                    lw::MsgBox(QStringLiteral("第%1行的").arg(row - g.fixedRows() + 1)
                                   + mdlBillLines::NotNumberMessage(caption, text),
                               lw::vbExclamation);
                    return;
                }
                number = *read;
            }
            if (k == QLatin1String("clcode") || k == QLatin1String("code"))
                line->Code = text;
            else if (k == QLatin1String("clname") || k == QLatin1String("name"))
                line->name = text;
            else if (k == QLatin1String("unit"))
                line->Unit = text;
            else if (k == QLatin1String("xhtype"))
                line->XHType = text;
            else if (k == QLatin1String("amount"))
                line->SetAmount(number);
            else if (k == QLatin1String("price"))
                line->UpdatePrice(number);
            else if (k == QLatin1String("cjprice"))
                line->SetCJPrice(number);
            else if (k == QLatin1String("originprice"))
                line->SetOriginPrice(number);
            else if (k == QLatin1String("agio"))
                line->SetAgio(number);
            else if (k == QLatin1String("cess"))
                line->Cess = number;
            else if (k == QLatin1String("sump"))
                line->UpdateSumP(number);
            else if (k == QLatin1String("pdamount"))
                line->PDAmount = number;
            else if (k == QLatin1String("qmamount"))
                line->QMAmount = number;
            else if (k == QLatin1String("pihao"))
                line->PiHao = text;
            else if (k == QLatin1String("xqdate"))
                line->XQDate = text;
            else if (k == QLatin1String("remark"))
                line->Remark = text;
            // A stock-take line moves the difference of the counted and the book quantity.
            if (k == QLatin1String("pdamount") || k == QLatin1String("qmamount"))
                line->SetAmount(line->PDAmount - line->QMAmount);
            line->IsSaved = false;
            mdlMtl::UpdateTailGridByRow(g, row);
            ShowLineWarehouses();
        }
        CalcOrderMtlPrice();
    } else if (m_type.PropType == mdlBillEditor::PropFee) {
        CalcOrderFeePrice();
    }
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
}

void dlgOrder::CalcOrderMtlPrice()
{
    // A consumption window totals its lines into its room or table record.
    if (m_hotelMode) {
        m_hotelMode->CalcOrderMtlPrice();
        return;
    }
    if (!mcOrder)
        return;
    lw::ui::FlexGrid &g = *m_grdPage;
    const int sumCol = g.colIndex(u"SumP");
    const int hkCol = g.colIndex(u"SumHK");
    const double p = sumCol < 0 ? 0 : g.columnSum(sumCol);
    double h = hkCol < 0 ? 0 : g.columnSum(hkCol);
    if (h == 0)
        h = p;
    mcOrder->TotalPrice = p;
    mcOrder->TotalSumHK = h;
    if (mCtrlItems) {
        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("TotalPrice")))
            c->SetText(QString::number(p, 'f', gMoneyLen < 0 ? 2 : gMoneyLen));
        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QStringLiteral("TotalSumHK")))
            c->SetText(QString::number(h, 'f', gMoneyLen < 0 ? 2 : gMoneyLen));
    }
}

void dlgOrder::CalcOrderFeePrice(const QString &key)
{
    if (!mcOrder)
        return;
    lw::ui::FlexGrid &g = *m_grdPage;
    const int col = g.colIndex(u"BCSFMoney");
    const double s = col < 0 ? 0 : g.columnSum(col);
    clsOrder &o = *mcOrder;
    o.TotalSumHK = s;
    const int places = gMoneyLen < 0 ? 2 : gMoneyLen;
    auto field = [this](const char *name) { return mCtrlItems ? mCtrlItems->GetItem(QLatin1String(name)) : nullptr; };
    auto show = [&](const char *name, double value) {
        if (lwfields::ControlItem *c = field(name))
            c->SetText(QString::number(value, 'f', places));
    };
    const QString k = key.toLower();
    // The user's own figure is kept: the total due or the discount amount typed in the header decides
    // the other, a new discount factor recomputes the total due from the lines.
    if (k == QLatin1String("totalprice")) {
        if (lwfields::ControlItem *c = field("TotalPrice"))
            o.TotalPrice = lwconv::leadingNumber(c->Text());
        show("YHMoney", o.YHMoney());
    } else if (k == QLatin1String("yhmoney")) {
        if (lwfields::ControlItem *c = field("YHMoney"))
            o.SetYHMoney(lwconv::leadingNumber(c->Text()));
        show("TotalPrice", o.TotalPrice);
    } else if (k == QLatin1String("agio")) {
        o.TotalPrice = o.Agio * o.TotalSumHK;
        show("YHMoney", o.YHMoney());
        show("TotalPrice", o.TotalPrice);
    } else {
        o.TotalPrice = s;
        show("TotalPrice", o.TotalPrice);
        if (lwfields::ControlItem *c = field("YHMoney"))
            c->SetText(QStringLiteral("0"));
    }
    show("TotalSumHK", o.TotalSumHK);
    o.RealSFMoney = o.TotalPrice;
    if (o.Agio != 0)
        show("RealSFMoney", o.Agio * s);
}

namespace {

// The back colour of a line beyond the stock limits of its warehouse (pink, as a legacy RGB value).
constexpr quint32 kOrderStockLimitColour = 250u + 139u * 256u + 181u * 65536u;

} // namespace

bool dlgOrder::IsValidMtl(const clsOrder &order)
{
    mdlSystem::ProgressScope progress(QStringLiteral("开始检验数据！"));
    bool result = false;
    try {
        result = checkMtlLines(order);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("IsValidMtl"), QStringLiteral("cOrder"),
                              QString::fromUtf8(e.what()));
    }
    // With the setting AutoCKTip 0 the checks only inform: their messages are shown and the bill is saved.
    return result || gAutoCKTip == 0;
}

bool dlgOrder::checkMtlLines(const clsOrder &order)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    m_stockFlags.clear();
    const int codeCol = g.colIndex(u"CLCode");
    const int nameCol = g.colIndex(u"CLName");
    const int amountCol = g.colIndex(u"Amount");
    const int t = m_type.OrderType;
    // Only the bills that move stock are checked (and the consumption added at a room or table); a
    // stock-take and an assembly bill are checked by their own rules.
    const bool consumption = mlngMsgID == 1164;
    const bool checked = ((t > 10 && t < 60) || consumption) && t != 56 && t != 58;
    const auto cellText = [&g](int r, int c) { return c < 0 ? QString() : g.textMatrix(r, c).trimmed(); };

    // First pass: blank rows go, a line needs its code and (where checked) its quantity.
    bool removed = false;
    for (int r = g.fixedRows(); r < g.rows();) {
        const QString code = cellText(r, codeCol);
        if (code.isEmpty() && cellText(r, nameCol).isEmpty()) {
            g.removeItem(r);
            removed = true;
            continue;
        }
        if (code.isEmpty()) {
            if (removed)
                mdlGridEx::RefreshGridRowNo(m_grdPage);
            g.setRow(r);
            lw::MsgBox(QStringLiteral("第%1行商品编号为空，无法保存！").arg(r - g.fixedRows() + 1), lw::vbExclamation);
            return false;
        }
        // A consumption line stored earlier is not the user's input now (a room's fee line waits for its
        // time at 0 and may be neither deleted nor changed here): only new lines need their quantity.
        const auto stored = consumption ? g.rowData(r).object<clsMtl>() : nullptr;
        if (checked && amountCol >= 0 && !(stored && stored->IsSaved)) {
            const std::optional<double> amount = lwconv::strictNumber(cellText(r, amountCol));
            if (!amount || *amount == 0) {
                if (removed)
                    mdlGridEx::RefreshGridRowNo(m_grdPage);
                g.setRow(r);
                lw::MsgBox(QStringLiteral("商品[") + code + QStringLiteral("]数量为0,请输入数量或者删除！"), lw::vbExclamation);
                return false;
            }
        }
        ++r;
    }
    if (removed)
        mdlGridEx::RefreshGridRowNo(m_grdPage);
    if (!checked)
        return true;

    // Second pass: each line against the stock of the warehouse it enters or leaves.
    const auto headerText = [this](const char *field) -> std::optional<QString> {
        lwfields::ControlItem *item = mCtrlItems ? mCtrlItems->GetItem(QLatin1String(field)) : nullptr;
        return item ? std::optional<QString>(item->Text().trimmed()) : std::nullopt;
    };
    QList<mdlMtl::MtlStockMove> moves;
    QList<std::pair<int, std::shared_ptr<clsMtl>>> rowLines;
    const int last = g.rows() - 1;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        std::shared_ptr<clsMtl> line = g.rowData(r).object<clsMtl>();
        if (!line) {
            line = std::make_shared<clsMtl>();
            mdlMtl::UpdateGridRowToMtl(g, r, *line);
            if (line->Code.isEmpty())
                line->Code = cellText(r, codeCol);
            if (amountCol >= 0)
                line->SetAmount(lwconv::strictNumber(cellText(r, amountCol)).value_or(0));
        }
        line->BillCode = order.Code;
        line->KCFlag = 0;
        rowLines.append({r, line});
        if (t == 55) {
            // The one warehouse the header names, in the bill's direction.
            const std::optional<QString> ck = headerText("InCK");
            if (order.InOutType == -1)
                moves << mdlMtl::MtlStockMove{ck ? *ck : order.OutCK, line, -1};
            else if (order.InOutType == 1)
                moves << mdlMtl::MtlStockMove{ck ? *ck : order.InCK, line, 1};
        } else if (t == 57) {
            moves << mdlMtl::MtlStockMove{order.InCK, line, 1};
            moves << mdlMtl::MtlStockMove{order.OutCK, line, -1};
        } else if (consumption || t == 2103 || t == 2203 || t == 2403) {
            // Consumption leaves the default warehouse, where its save posts it (the hand tags' bills too).
            if (!line->IsSaved)
                moves << mdlMtl::MtlStockMove{gDftCK, line, -1};
        } else if (order.InOutType == 1) {
            moves << mdlMtl::MtlStockMove{order.InCK, line, 1};
        } else {
            moves << mdlMtl::MtlStockMove{order.OutCK, line, -1};
        }
        mdlSystem::ProgressValue(last > 0 ? r * 100 / last : 100);
    }
    const mdlMtl::MtlStockVerdict v = moves.isEmpty() ? mdlMtl::MtlStockVerdict{true, {}, {}, {}}
                                                      : mdlMtl::IsValidMtlLines(moves);
    // A line that leaves its warehouse's stock limits is shown pink (the lines after a refusal were not
    // looked at and keep their colour cleared).
    for (const auto &[r, line] : rowLines) {
        g.setCell(lw::ui::FlexCellProp::BackColor, r, line->KCFlag != 0 ? QVariant(kOrderStockLimitColour) : QVariant());
        m_stockFlags.append({line->Code, line->KCFlag});
    }
    if (!v.error.isEmpty()) {
        lw::MsgBox(QStringLiteral("检查库存失败：") + v.error, lw::vbExclamation);
        return false;
    }
    for (const QString &w : v.warnings)
        lw::MsgBox(w, lw::vbExclamation);
    if (!v.ok) {
        lw::MsgBox(v.refusal, lw::vbExclamation);
        return false;
    }
    return true;
}

void dlgOrder::ShowStockFlags()
{
    // The pink of the lines beyond their stock limits outlives the reload of the saved bill.
    lw::ui::FlexGrid &g = *m_grdPage;
    const int codeCol = g.colIndex(u"CLCode");
    for (int i = 0; i < m_stockFlags.size(); ++i) {
        const int r = g.fixedRows() + i;
        if (r >= g.rows() || m_stockFlags[i].second == 0)
            continue;
        if (codeCol >= 0 && g.textMatrix(r, codeCol).trimmed() != m_stockFlags[i].first)
            continue;
        if (const auto line = g.rowData(r).object<clsMtl>())
            line->KCFlag = m_stockFlags[i].second;
        g.setCell(lw::ui::FlexCellProp::BackColor, r, QVariant(kOrderStockLimitColour));
    }
}

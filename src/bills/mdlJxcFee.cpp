/*
 * Stores the lines of fee, settlement and voucher bills and keeps the settled amounts of source
 * bills in step. SaveFee, SaveCWDetail and AddFee each pass a writer callback to feeReplaceLines.
 * That function opens a transaction, gathers the sources of the stored lines when the bill
 * settles, deletes those lines, reserves ids and runs the writer. It then sends the old and new
 * sources through UpdateRelOrderByFee before it commits. BuildYSFKOrder replaces an order's
 * earlier advance bill, then saves a new header and its single line through AddFee in one
 * transaction.
 */
#include "bills/mdlJxcFee.h"

#include "bills/BillTables.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "fields/mdlRptFieldKind.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace mdlJxc {

namespace {

// Converts cell text by field type: numbers keep the leading number, dates are rewritten as date
// text or become a null variant when no date is found, and anything else is stored as typed.
QVariant feeCellValue(const Field &f, const QString &text)
{
    const int t = f.Type();
    if (mdlRpt::IsNumericType(t))
        return lwconv::leadingNumber(text);
    if (mdlRpt::IsDateType(t)) {
        const auto d = lwconv::dateFromText(text.trimmed());
        return d ? QVariant(lwconv::dateText(*d)) : QVariant();
    }
    return text;
}

// A row is blank only when every non-fixed cell is empty after trimming, so cells holding spaces
// alone do not keep a row.
bool feeRowBlank(const lw::ui::FlexGrid &grid, int r)
{
    for (int c = grid.fixedCols(); c < grid.cols(); ++c)
        if (!grid.textMatrix(r, c).trimmed().isEmpty())
            return false;
    return true;
}

// The sources the stored lines of a bill settle (before they are replaced).
bool feeStoredSources(Quarrydb11 &db, const QString &table, const QString &billCode, RelatedSources &sources,
                      BillError *error)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select RelBillCode, RelOrderType From ") + table
                                  + QStringLiteral(" Where BillCode = ?"),
                              {billCode});
    if (!rs)
        return billFailDb(error, db, QStringLiteral("读取单据明细失败"));
    // Every old line's source is recorded before the delete, so a source that the new lines no
    // longer name still has its settled amount recomputed.
    for (; !rs->IsEOF(); rs->MoveNext())
        sources.add(rs->Fields(0).Text(), lwconv::leadingLongOrZero(rs->Fields(1).Text()));
    return true;
}

// The frame the three stores share: old lines out, rows in (given the record set and the first id), the
// settled bills after.
bool feeReplaceLines(const QString &procedure, const QString &billCode, int orderType, const QString &table, int rows,
                     bool settles, BillError *error,
                     const std::function<void(Recordset &, qint64 firstId, RelatedSources &)> &write)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    if (table.isEmpty() || billCode.isEmpty())
        return billFail(error, DbError::Category::Other, QStringLiteral("没有明细表或单据编号"));
    // Everything from here to the commit belongs to one transaction, and every early return below
    // skips the commit.
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    RelatedSources sources;
    if (settles && !feeStoredSources(*db, table, billCode, sources, error))
        return false;
    if (!db->ExecParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode = ?"), {billCode}))
        return billFailDb(error, *db, QStringLiteral("删除原有明细失败"));
    try {
        // "Where 1=2" opens an empty record set, used only for its field list and for AddNew.
        auto rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2"));
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("打开明细表失败"));
        qint64 first = 0;
        // Ids are reserved as one block: with 3 rows and NextId returning 100, the writer uses
        // 100, 101 and 102. With no rows nothing is reserved and first stays 0.
        if (rows > 0) {
            first = db->NextId(table, QStringLiteral("ID"), rows);
            if (first <= 0)
                return billFailDb(error, *db, QStringLiteral("取得明细序号失败"));
        }
        write(*rs, first, sources);
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), procedure, QStringLiteral("cOrder"), e.text());
        return billFail(error, e.category(), QStringLiteral("保存单据明细失败：%1").arg(e.userText()));
    }
    // Each source named by the old or the new lines is recomputed inside the same transaction, and
    // the first failure abandons the whole save.
    for (const QString &code : sources.codes)
        if (!UpdateRelOrderByFee(code, orderType, sources.types.at(code), QString(), error))
            return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("保存单据明细失败"));
    return true;
}

// The rows of a grid that hold something (a line object or a non-blank cell).
QList<int> feeRowsToStore(const lw::ui::FlexGrid &grid, bool withObjects)
{
    QList<int> out;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        // With withObjects, a row carrying a clsFee is kept even when all of its cells are blank.
        const bool hasLine = withObjects && grid.rowData(r).object<clsFee>();
        if (hasLine || !feeRowBlank(grid, r))
            out << r;
    }
    return out;
}

void feeWriteCells(Recordset &rs, const lw::ui::FlexGrid &grid, int r)
{
    for (int c = grid.fixedCols(); c < grid.cols(); ++c) {
        const QString key = grid.colKey(c);
        if (key.isEmpty() || !rs.HasField(key))
            continue;
        Field f = rs.Fields(key);
        f.SetValue(feeCellValue(f, grid.textMatrix(r, c)));
    }
}

void feeSet(Recordset &rs, const QString &name, const QVariant &value)
{
    if (rs.HasField(name))
        rs.Fields(name).SetValue(value);
}

} // namespace

QString AdvanceBillMessage()
{
    return QStringLiteral("单据审核成功,自动产生了一张预收付款单，请注意查看！");
}

// Rows are picked before the transaction. Each row gets its cells first; then the clsFee's
// FeeType, FeeName and RelOrderType overwrite any same-named cell values, followed by BillCode,
// the next id and EditFlag 0.
bool SaveFee(const QString &billCode, const lw::ui::FlexGrid &grid, int orderType, const QString &lineTable,
             BillError *error)
{
    const QList<int> rows = feeRowsToStore(grid, true);
    return feeReplaceLines(QStringLiteral("SaveFee"), billCode, orderType, lineTable, int(rows.size()), true, error,
                           [&](Recordset &rs, qint64 first, RelatedSources &sources) {
        qint64 id = first;
        for (const int r : rows) {
            const std::shared_ptr<clsFee> line = grid.rowData(r).object<clsFee>();
            rs.AddNew();
            feeWriteCells(rs, grid, r);
            if (line) {
                feeSet(rs, QStringLiteral("FeeType"), line->FeeType);
                feeSet(rs, QStringLiteral("FeeName"), line->FeeName);
                feeSet(rs, QStringLiteral("RelOrderType"), line->RelOrderType);
            }
            feeSet(rs, QStringLiteral("BillCode"), billCode);
            feeSet(rs, QStringLiteral("ID"), id++);
            feeSet(rs, QStringLiteral("EditFlag"), 0);
            rs.Update();
            // Only rows carrying a clsFee add a source; a row written from its cells alone settles
            // nothing.
            if (line)
                sources.add(line->RelBillCode, line->RelOrderType);
        }
    });
}

// Voucher lines settle nothing, so stored sources are not read and no source bill is updated; rows
// are picked by their cells alone and get no EditFlag.
bool SaveCWDetail(const QString &billCode, const lw::ui::FlexGrid &grid, int orderType, const QString &lineTable,
                  BillError *error)
{
    const QList<int> rows = feeRowsToStore(grid, false);
    return feeReplaceLines(QStringLiteral("SaveCWDetail"), billCode, orderType, lineTable, int(rows.size()), false, error,
                           [&](Recordset &rs, qint64 first, RelatedSources &) {
        qint64 id = first;
        for (const int r : rows) {
            rs.AddNew();
            feeWriteCells(rs, grid, r);
            feeSet(rs, QStringLiteral("BillCode"), billCode);
            feeSet(rs, QStringLiteral("ID"), id++);
            rs.Update();
        }
    });
}

// Replaces every stored line of the bill with this single line, using the one reserved id.
// BillCode and ID are set on the caller's object before it serialises itself into the new row.
bool AddFee(const QString &billCode, clsFee &line, int orderType, const QString &lineTable, BillError *error)
{
    return feeReplaceLines(QStringLiteral("AddFee"), billCode, orderType, lineTable, 1, true, error,
                           [&](Recordset &rs, qint64 first, RelatedSources &sources) {
        line.BillCode = billCode;
        line.ID = int(first);
        rs.AddNew();
        line.Serial(false, rs);
        feeSet(rs, QStringLiteral("EditFlag"), 0);
        rs.Update();
        sources.add(line.RelBillCode, line.RelOrderType);
    });
}

// Returns true without doing anything when there is no database, no source code, or no line table
// for the settling type. Only a source stored in JXC_IOCK gets its settled amount rewritten.
bool UpdateRelOrderByFee(const QString &sourceCode, int settlingType, int sourceType, const QString &remark,
                         BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || sourceCode.isEmpty())
        return true;
    const QString lines = GetOrderPropTableName(settlingType);
    const QString header = GetOrderTableName(sourceType);
    if (lines.isEmpty())
        return true;
    if (header == QLatin1String("JXC_IOCK")) {
        auto rs = db->OpenRsParams(QStringLiteral("Select Sum(BCSFMoney) From ") + lines
                                       + QStringLiteral(" Where RelBillCode = ? And (EditFlag Is Null Or EditFlag > -1)"),
                                   {sourceCode});
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("计算已收付金额失败"));
        // The sum covers lines whose EditFlag is null or 0 and above. Lines of 300, 200 and a
        // -1-flagged 50 give 500; when there are no rows, the result is 0.
        const double settled = rs->IsEOF() ? 0 : lwconv::leadingNumber(rs->Fields(0).Text());
        // An account set without the column cannot keep settled amounts: refuse the save, roll it back.
        if (!db->ExecParams(QStringLiteral("Update JXC_IOCK Set YSFMoney = ? Where Code = ?"), {settled, sourceCode})) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdateRelOrderByFee"), QStringLiteral("cOrder"),
                                  db->GetLastError());
            return billFailDb(error, *db, QStringLiteral("更新源单已收付金额失败，账套可能需要升级"));
        }
    }
    // For a receipt (81) with gAutoCalcCMtlAmount non-zero, the given remark, empty included, is
    // written to both Remark and Memos of every line of the source bill.
    if (settlingType == 81 && gAutoCalcCMtlAmount != 0) {
        const QString srcLines = GetOrderPropTableName(sourceType);
        if (!srcLines.isEmpty()
            && !db->ExecParams(QStringLiteral("Update ") + srcLines + QStringLiteral(" Set Remark = ?, Memos = ? Where BillCode = ?"),
                               {remark, remark, sourceCode}))
            return billFailDb(error, *db, QStringLiteral("更新源单备注失败"));
    }
    return true;
}

// Runs in its own transaction, so the removal of the earlier advance bill, the new header, its
// line and the CRM update are committed together or not at all.
bool BuildYSFKOrder(const clsOrder &order, const QString &dateText, BillError *error, std::shared_ptr<clsOrder> *made)
{
    const int type = order.OrderType();
    if (type != 1 && type != 2)
        return billFail(error, DbError::Category::Other, QStringLiteral("只有采购订单和销售订单产生预收付款单"));
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // A purchase order (1) becomes payment bill 71, marked by FKType, and a sales order (2)
    // becomes receipt bill 81, marked by SKType.
    const int newType = type == 1 ? 71 : 81;
    const QString kindColumn = type == 1 ? QStringLiteral("FKType") : QStringLiteral("SKType");
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    // The advance bill of an earlier audit of this order, and only that one.
    auto earlier = db->OpenRsParams(QStringLiteral("Select Code From JXC_SFB Where RelBillCode = ? And OrderType = ? And ")
                                        + kindColumn + QStringLiteral(" = 1"),
                                    {order.Code, newType});
    if (!earlier)
        return billFailDb(error, *db, QStringLiteral("查找原有预收付款单失败"));
    // The codes are collected first. Then each earlier bill loses its lines and its header, and a
    // deletion log entry is written under the new type and the order's caption.
    QStringList earlierCodes;
    for (; !earlier->IsEOF(); earlier->MoveNext())
        earlierCodes << earlier->Fields(0).Text();
    for (const QString &code : earlierCodes) {
        if (!db->ExecParams(QStringLiteral("Delete From JXC_SFDetail Where BillCode = ?"), {code})
            || !db->ExecParams(QStringLiteral("Delete From JXC_SFB Where Code = ?"), {code}))
            return billFailDb(error, *db, QStringLiteral("删除原有预收付款单失败"));
        clsOrder gone;
        gone.SetOrderType(newType);
        gone.Code = code;
        gone.OrderCaption = order.OrderCaption;
        AddLogInfo(gone, QStringLiteral("删除操作"));
    }
    // The new header starts as a copy of the order, then takes the advance YUSFK as its total, the
    // order as its source, and ID 0 and CheckFlag 0 as a new unaudited bill.
    std::shared_ptr<clsOrder> bill = order.Clone();
    bill->TotalPrice = order.YUSFK;
    bill->RealSFMoney = order.RealSFMoney;
    bill->RelBillCode = order.Code;
    bill->ID = 0;
    bill->CheckFlag = 0;
    OrderInfo info;
    InitOrderInfo(newType, info);
    bill->SetOrderType(newType);
    // The purchase remark names the order's date and the sales remark its code; only the purchase
    // side takes its caption from InitOrderInfo.
    if (type == 1) {
        bill->OrderCaption = info.Caption;
        bill->FKType = 1;
        bill->Remark = QStringLiteral("采购订单[") + order.BillDate + QStringLiteral("]转预付款");
    } else {
        bill->OrderCaption = QStringLiteral("销售收款单");
        bill->SKType = 1;
        bill->Remark = QStringLiteral("销售订单[") + order.Code + QStringLiteral("]转预收款");
    }
    // An empty code from numbering stops here before anything new is saved, with the delete of the
    // earlier bill left uncommitted.
    bill->Code = mdlSystem::GetOrderCode(newType, info.PreCode, QString(), dateText, error);
    if (bill->Code.isEmpty() || !SaveNewOrder(*bill, error))
        return false;
    clsFee line;
    line.BCSFMoney = order.YUSFK;
    line.RelBillCode = order.Code;
    if (type == 2)
        line.RelBillDate = order.BillDate;
    line.Remark = bill->Remark;
    // The line carries the advance amount and the order code; only the sales side also records the
    // order's date.
    if (!AddFee(bill->Code, line, newType, QStringLiteral("JXC_SFDetail"), error) || !UpdateCrmInfoByOrder(*bill, error))
        return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("产生预收付款单失败"));
    if (made)
        *made = bill;
    return true;
}

} // namespace mdlJxc

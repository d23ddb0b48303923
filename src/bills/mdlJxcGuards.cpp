/*
 * Blocks changes to bills that other bills depend on, recomputes member card totals, and stores or
 * loads the barcode lines and approval history shown in grids. IsHasYY and IsHasNextOrder return
 * true to block, with the blocking bill in text, and they also return true when the check itself
 * cannot run. ReadBillOwner reads a bill's stored owner and card code, which UpdateMemberOfBill
 * takes as the former owner so that both cards are recomputed through UpdateMemTotal. SaveDetail
 * validates every grid row before it opens its transaction.
 */
#include "bills/mdlJxcGuards.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDateTime>

namespace mdlJxc {

namespace {

// A check that cannot run counts as a block: the reason is logged and placed in text, and true is
// returned so the caller stops.
bool guardRefuse(const QString &procedure, const QString &context, const QString &reason, QString &text)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), procedure, context, reason);
    text = QStringLiteral("无法检查单据之间的关联，为安全起见本次操作已取消：") + reason;
    return true;
}

// The first row's "<OrderCaption>:<Code>", or "" when the query gives none; nullopt on failure.
std::optional<QString> guardFirstBill(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    auto rs = db.OpenRsParams(sql, params);
    if (!rs)
        return std::nullopt;
    if (rs->IsEOF())
        return QString();
    return rs->Fields(QStringLiteral("OrderCaption")).Text() + QLatin1Char(':') + rs->Fields(QStringLiteral("Code")).Text();
}

int gridCol(const lw::ui::FlexGrid &grid, const char *key)
{
    return grid.colIndex(QString::fromLatin1(key));
}

// A stored value as the history grid shows it: a date and time to the second, a Null as "".
QString authCellText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.isNull() ? QString() : value.toString();
}

QString gridCell(const lw::ui::FlexGrid &grid, int r, int c)
{
    // A negative index stands for a column the layout lacks and reads as empty text.
    return c >= 0 ? grid.textMatrix(r, c) : QString();
}

} // namespace

// text is cleared first, so a false result always comes with empty text.
bool IsHasYY(const clsOrder &order, QString &text)
{
    text.clear();
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return guardRefuse(QStringLiteral("IsHasYY"), order.Code, QStringLiteral("没有打开的账套"), text);
    // Only stock bills of types 31 and 41 are checked against settlement lines; the first
    // settlement bill naming this bill blocks, reported with just its caption and code.
    if (order.OrderType() == 31 || order.OrderType() == 41) {
        const auto settled = guardFirstBill(*db,
                                            QStringLiteral("Select S.OrderCaption, S.Code From JXC_SFB S Inner Join JXC_SFDetail D "
                                                           "On S.Code = D.BillCode Where D.RelBillCode = ?"),
                                            {order.Code});
        if (!settled)
            return guardRefuse(QStringLiteral("IsHasYY"), order.Code, db->GetLastError(), text);
        if (!settled->isEmpty()) {
            text = *settled;
            return true;
        }
    }
    // A return whose lines name no source refers to the bill its header names.
    const auto referring = guardFirstBill(
        *db,
        QStringLiteral("Select OrderCaption, Code From v_cjio Where RelBillCode = ? Or ((RelBillCode Is Null Or "
                       "RelBillCode = '') And OrderType In (33, 42) And Code In (Select Code From JXC_IOCK Where "
                       "OldCode = ?))"),
        {order.Code, order.Code});
    if (!referring)
        return guardRefuse(QStringLiteral("IsHasYY"), order.Code, db->GetLastError(), text);
    // A bill that no other bill refers to, neither through a line nor through a return header, is
    // free; otherwise the first referring bill is returned with an instruction.
    if (referring->isEmpty())
        return false;
    text = *referring + QStringLiteral("\n请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    return true;
}

bool IsHasNextOrder(const clsOrder &order, QString &text)
{
    text.clear();
    // Only bills with InOutType 1 that are not purchase orders (type 1) are checked, and only when
    // gGoodsPriceCalcType is above 0. Any JXC_IOCK bill with a higher ID then blocks, and the
    // lowest such ID is named: for bill 40 with bills 41 and 45 after it, bill 41 is named.
    if (order.InOutType != 1 || order.OrderType() == 1 || gGoodsPriceCalcType <= 0)
        return false;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return guardRefuse(QStringLiteral("IsHasNextOrder"), order.Code, QStringLiteral("没有打开的账套"), text);
    const auto later = guardFirstBill(*db, QStringLiteral("Select OrderCaption, Code From JXC_IOCK Where ID > ? Order By ID"),
                                      {order.ID});
    if (!later)
        return guardRefuse(QStringLiteral("IsHasNextOrder"), order.Code, db->GetLastError(), text);
    if (later->isEmpty())
        return false;
    text = *later + QStringLiteral("\n采用加权平均价计算方法，后面有相关的出入库单号，请先删除后面的出入库单号，才能修改本单的商品出入信息！");
    return true;
}

bool UpdateMemTotal(const QString &table, int memberId, const QString &memberCode, BillError *error)
{
    // Only Mem_Pay, JXC_IOCK and Hotel_SFB, in any letter case, trigger a recompute; any other
    // table returns true and leaves the member untouched.
    const QString t = table.toLower();
    if (t != QLatin1String("mem_pay") && t != QLatin1String("jxc_iock") && t != QLatin1String("hotel_sfb"))
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    const QString card = QStringLiteral("储值卡扣除");
    // Payments into the card; the member's stock bills, voided ones left out (a return, InOutType 1, counts
    // back); the consumption bills of the member's card. Whatever was paid from the card, in a stock bill
    // or a consumption bill, comes off the balance.
    auto pay = db->OpenRsParams(QStringLiteral("Select Sum(JFValue), Sum(JF) From Mem_Pay Where ObjID = ?"), {memberId});
    // The stock bill sums flip sign with InOutType: a bill totalling 100 with InOutType -1 adds
    // 100 to spending, while one with InOutType 1 takes 100 off. For points, type 47 subtracts
    // TotalJF and type 46 adds it.
    auto bills = pay ? db->OpenRsParams(
                           QStringLiteral("Select Sum(-1*TotalPrice*InOutType), "
                                          "Sum(Case When SKMode = ? Then -1*TotalPrice*InOutType Else 0 End), "
                                          "Sum(Case When OrderType = 47 Then -1*TotalJF When OrderType = 46 Then TotalJF Else 0 End) "
                                          "From JXC_IOCK Where ObjID = ? And (FlagE Is Null Or FlagE <> -1)"),
                           {card, memberId})
                     : nullptr;
    // Hotel bills are included only when a member code is given and the Hotel_SFB table exists;
    // each query runs only if the one before it opened.
    const bool hotelRows = !memberCode.trimmed().isEmpty() && db->IsExistTable(QStringLiteral("Hotel_SFB"));
    auto hotel = bills && hotelRows
                     ? db->OpenRsParams(QStringLiteral("Select Sum(TotalPrice), Sum(Case When SKMode = ? Then TotalPrice Else 0 End) "
                                                       "From Hotel_SFB Where CustomerCode = ?"),
                                        {card, memberCode})
                     : nullptr;
    const auto at = [](const std::shared_ptr<Recordset> &rs, int c) {
        return rs && !rs->IsEOF() ? lwconv::leadingNumber(rs->Fields(c).Text()) : 0.0;
    };
    // Example: 500 paid into the card, with 120 spent from the card in stock bills and 30 in hotel
    // bills, gives TotalXFCZK 150 and a balance of 350.
    const double spentCard = at(bills, 1) + at(hotel, 1);
    const double balance = at(pay, 0) - spentCard;
    const double spent = at(bills, 0) + at(hotel, 0);
    const double points = at(pay, 1) + at(bills, 2);
    // read is false when any needed query failed, and the short-circuit then skips the update
    // entirely.
    const bool read = pay && bills && (!hotelRows || hotel);
    if (!read
        || !db->ExecParams(QStringLiteral("Update Member Set TotalJE = ?, TotalJF = ?, TotalXF = ?, TotalXFCZK = ? Where ID = ?"),
                           {balance, points, spent, spentCard, memberId})) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdateMemTotal"), QString::number(memberId),
                              db->GetLastError());
        // Totals are written only from sums that were read.
        return billFailDb(error, *db, read ? QStringLiteral("更新会员合计失败") : QStringLiteral("会员合计读取失败"));
    }
    // The member's grade follows the newly computed points, inside the same transaction before the
    // commit.
    mdlSystem::UpdateMemGrade(memberId, points);
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("更新会员合计失败"));
    return true;
}

bool ReadBillOwner(const clsOrder &order, int *objId, QString *cardCode, BillError *error)
{
    *objId = 0;
    cardCode->clear();
    // Bills outside JXC_IOCK have no member owner: the outputs stay 0 and empty and true is
    // returned, and a code with no stored row leaves them the same way.
    if (GetOrderTableName(order.OrderType()).compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) != 0)
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    auto rs = db->OpenRsParams(QStringLiteral("Select ObjID, CustomerCode From JXC_IOCK Where Code = ?"), {order.Code});
    if (!rs)
        return billFailDb(error, *db, QStringLiteral("读取单据失败"));
    if (!rs->IsEOF()) {
        *objId = int(lwconv::leadingLongOrZero(rs->Fields(0).Text()));
        *cardCode = rs->Fields(1).Text();
    }
    return true;
}

bool UpdateMemberOfBill(const clsOrder &order, int formerOwner, const QString &formerCode, BillError *error)
{
    if (GetOrderTableName(order.OrderType()).compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) != 0)
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    QList<QPair<int, QString>> owners;
    // The current and the former owner are each considered once. Pairs with an ID of 0 or below or
    // with a blank code are dropped, so an unchanged owner is recomputed only one time.
    for (const QPair<int, QString> &o : {qMakePair(order.ObjID, order.CustomerCode), qMakePair(formerOwner, formerCode)})
        if (o.first > 0 && !o.second.trimmed().isEmpty() && !owners.contains(o))
            owners << o;
    for (const auto &[id, code] : owners) {
        // A member's bill carries the card's ID as its owner and the card's number as its customer code;
        // bills of other owners (assets, repair records ...) leave every card alone.
        auto rs = db->OpenRsParams(QStringLiteral("Select Code From Member Where ID = ? And Code = ?"), {id, code});
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("读取会员资料失败"));
        // A card is recomputed only when its ID and code match a Member row, and the code is
        // passed as stored.
        if (!rs->IsEOF() && !UpdateMemTotal(QStringLiteral("jxc_iock"), id, rs->Fields(0).Text(), error))
            return false;
    }
    return true;
}

bool SaveDetail(const lw::ui::FlexGrid &grid, const clsOrder &order, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // Any of the four columns may be missing from the layout, in which case its cells read as
    // empty.
    const int cCode = gridCol(grid, "CLCode"), cBar = gridCol(grid, "BarCode"), cAnti = gridCol(grid, "AntiCode"),
              cAmount = gridCol(grid, "Amount");
    struct CodeLine {
        QString code, bar, anti;
        double amount;
    };
    QList<CodeLine> lines;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        CodeLine l{gridCell(grid, r, cCode).trimmed(), gridCell(grid, r, cBar).trimmed(), gridCell(grid, r, cAnti).trimmed(), 0};
        const QString amount = gridCell(grid, r, cAmount).trimmed();
        // Rows with all four values empty are skipped, while a row holding only an amount is
        // stored with empty codes.
        if (l.code.isEmpty() && l.bar.isEmpty() && l.anti.isEmpty() && amount.isEmpty())
            continue;
        // An empty amount stores 0. A non-number fails the whole save before anything is deleted,
        // and the message counts rows from 1 after the fixed rows.
        if (!amount.isEmpty()) {
            const auto v = lwconv::strictDecimal(amount);
            if (!v)
                return billFail(error, DbError::Category::Conversion,
                                QStringLiteral("第%1行的数量【%2】不是数字").arg(r - grid.fixedRows() + 1).arg(amount));
            l.amount = *v;
        }
        lines << l;
    }
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    if (!db->ExecParams(QStringLiteral("Delete From JXC_IOCKCJBAnti Where BillCode = ?"), {order.Code}))
        return billFailDb(error, *db, QStringLiteral("删除原有条码明细失败"));
    // All rows draw their ids from one NextId block; with no rows, the old lines are simply
    // deleted.
    qint64 id = lines.isEmpty() ? 0 : db->NextId(QStringLiteral("JXC_IOCKCJBAnti"), QStringLiteral("ID"), int(lines.size()));
    if (!lines.isEmpty() && id <= 0)
        return billFailDb(error, *db, QStringLiteral("取得明细序号失败"));
    for (const CodeLine &l : lines) {
        if (!db->ExecParams(QStringLiteral("Insert Into JXC_IOCKCJBAnti (ID, BillCode, CLCode, BarCode, AntiCode, Amount) "
                                           "Values (?, ?, ?, ?, ?, ?)"),
                            {id++, order.Code, l.code, l.bar, l.anti, l.amount})) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("SaveDetail"), QStringLiteral("cOrder"), db->GetLastError());
            return billFailDb(error, *db, QStringLiteral("保存条码明细失败"));
        }
    }
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("保存条码明细失败"));
    return true;
}

bool LoadDetail(lw::ui::FlexGrid &grid, const clsOrder &order)
{
    Quarrydb11 *db = billDb();
    // Without a database the function returns before the grid is touched, so it keeps its old
    // rows.
    if (!db)
        return false;
    auto rs = db->OpenRsParams(QStringLiteral("Select CLCode, BarCode, AntiCode, Amount From JXC_IOCKCJBAnti Where BillCode = ? Order By ID"),
                               {order.Code});
    // The grid is cut back to its fixed rows before the read result is checked, so a failed read
    // leaves no stale rows.
    grid.setRows(grid.fixedRows());
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("LoadDetail"), QStringLiteral("cOrder"), db->GetLastError());
        return false;
    }
    const int cBill = gridCol(grid, "BillCode");
    const int cols[4] = {gridCol(grid, "CLCode"), gridCol(grid, "BarCode"), gridCol(grid, "AntiCode"), gridCol(grid, "Amount")};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Each record appends one row, and the bill code goes into a BillCode column when the
        // layout has one.
        const int r = grid.rows();
        grid.setRows(r + 1);
        if (cBill >= 0)
            grid.setTextMatrix(r, cBill, order.Code);
        // Fields(i) follows the Select order of CLCode, BarCode, AntiCode and Amount, matching the
        // cols array.
        for (int i = 0; i < 4; ++i)
            if (cols[i] >= 0)
                grid.setTextMatrix(r, cols[i], rs->Fields(i).Text());  // a null reads as ""
    }
    return true;
}

bool LoadOrderAuth(lw::ui::FlexGrid &grid, int recordType, const clsOrder &order)
{
    // The grid is cleared even when no database is open.
    grid.setRows(grid.fixedRows());
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return false;
    // Steps are matched by record type, the bill's flow and the bill's ID, and are taken oldest
    // first by ID.
    auto rs = db->OpenRsParams(QStringLiteral("Select * From OA_AuthStep Where DBID = ? And FlowID = ? And ObjID = ? Order By ID"),
                               {recordType, order.FlowID, order.ID});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("LoadOrderAuth"), QStringLiteral("cOrder"), db->GetLastError());
        return false;
    }
    // The workflow keeps the approver's note as AuthNote; a history layout that names it AuthCont gets it
    // there. The step name and the flow's state go where the layout has them.
    const int cBill = gridCol(grid, "BillCode");
    const char *keys[] = {"AuthMan", "AuthTime", "AuthResult", "AuthNote", "StepName", "AuthStatus"};
    const int cCont = gridCol(grid, "AuthCont");
    // The note is read from AuthCont when the table has that column, and from AuthNote otherwise.
    const QString contField = rs->HasField(QStringLiteral("AuthCont")) ? QStringLiteral("AuthCont") : QStringLiteral("AuthNote");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int r = grid.rows();
        grid.setRows(r + 1);
        if (cBill >= 0)
            grid.setTextMatrix(r, cBill, order.Code);
        for (const char *key : keys) {
            const int c = gridCol(grid, key);
            const QString name = QString::fromLatin1(key);
            // These columns are filled only when their index is above 0, unlike BillCode, which
            // accepts any found column; a field the table lacks is also passed over.
            if (c > 0 && rs->HasField(name))
                grid.setTextMatrix(r, c, authCellText(rs->Value(name)));
        }
        if (cCont > 0 && rs->HasField(contField))
            grid.setTextMatrix(r, cCont, authCellText(rs->Value(contField)));
    }
    return true;
}

} // namespace mdlJxc

#include "bills/mdlJxcGuards.h"

#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace mdlJxc {

namespace {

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

double memSum(Quarrydb11 &db, const QString &sql, const QVariantList &params, bool *ok)
{
    auto rs = db.OpenRsParams(sql, params);
    if (!rs) {
        *ok = false;
        return 0;
    }
    return rs->IsEOF() ? 0 : lwconv::leadingNumber(rs->Fields(0).Text());
}

int gridCol(const lw::ui::FlexGrid &grid, const char *key)
{
    return grid.colIndex(QString::fromLatin1(key));
}

QString gridCell(const lw::ui::FlexGrid &grid, int r, int c)
{
    return c >= 0 ? grid.textMatrix(r, c) : QString();
}

} // namespace

bool IsHasYY(const clsOrder &order, QString &text)
{
    text.clear();
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return guardRefuse(QStringLiteral("IsHasYY"), order.Code, QStringLiteral("没有打开的账套"), text);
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
    const auto referring = guardFirstBill(*db, QStringLiteral("Select OrderCaption, Code From v_cjio Where RelBillCode = ?"),
                                          {order.Code});
    if (!referring)
        return guardRefuse(QStringLiteral("IsHasYY"), order.Code, db->GetLastError(), text);
    if (referring->isEmpty())
        return false;
    text = *referring + QStringLiteral("\n请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    return true;
}

bool IsHasNextOrder(const clsOrder &order, QString &text)
{
    text.clear();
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
    const QString t = table.toLower();
    if (t != QLatin1String("mem_pay") && t != QLatin1String("jxc_iock") && t != QLatin1String("hotel_sfb"))
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    bool ok = true;
    const QString card = QStringLiteral("储值卡扣除");
    double je = memSum(*db, QStringLiteral("Select Sum(JFValue) From Mem_Pay Where ObjID = ?"), {memberId}, &ok);
    double xf = memSum(*db, QStringLiteral("Select Sum(-1*TotalPrice*InOutType) From JXC_IOCK Where ObjID = ?"), {memberId}, &ok);
    const double s = memSum(*db, QStringLiteral("Select Sum(-1*TotalPrice*InOutType) From JXC_IOCK Where ObjID = ? And SKMode = ?"),
                            {memberId, card}, &ok);
    je -= s;
    xf += memSum(*db, QStringLiteral("Select Sum(TotalPrice) From Hotel_SFB Where CustomerCode = ? And SKMode = ?"),
                 {memberCode, card}, &ok);
    const double jf = memSum(*db, QStringLiteral("Select Sum(JF) From Mem_Pay Where ObjID = ?"), {memberId}, &ok)
                      + memSum(*db, QStringLiteral("Select Sum(-1*TotalJF) From JXC_IOCK Where ObjID = ? And OrderType = 47"),
                               {memberId}, &ok)
                      + memSum(*db, QStringLiteral("Select Sum(TotalJF) From JXC_IOCK Where ObjID = ? And OrderType = 46"),
                               {memberId}, &ok);
    if (!ok || !db->ExecParams(QStringLiteral("Update Member Set TotalJE = ?, TotalJF = ?, TotalXF = ?, TotalXFCZK = ? Where ID = ?"),
                               {je, jf, xf, s, memberId})) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdateMemTotal"), QString::number(memberId),
                              db->GetLastError());
        return billFailDb(error, *db, QStringLiteral("更新会员合计失败"));
    }
    mdlSystem::UpdateMemGrade(memberId, jf);
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("更新会员合计失败"));
    return true;
}

bool SaveDetail(const lw::ui::FlexGrid &grid, const clsOrder &order, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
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
        if (l.code.isEmpty() && l.bar.isEmpty() && l.anti.isEmpty() && amount.isEmpty())
            continue;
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
    if (!db)
        return false;
    auto rs = db->OpenRsParams(QStringLiteral("Select CLCode, BarCode, AntiCode, Amount From JXC_IOCKCJBAnti Where BillCode = ? Order By ID"),
                               {order.Code});
    grid.setRows(grid.fixedRows());
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("LoadDetail"), QStringLiteral("cOrder"), db->GetLastError());
        return false;
    }
    const int cBill = gridCol(grid, "BillCode");
    const int cols[4] = {gridCol(grid, "CLCode"), gridCol(grid, "BarCode"), gridCol(grid, "AntiCode"), gridCol(grid, "Amount")};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int r = grid.rows();
        grid.setRows(r + 1);
        if (cBill >= 0)
            grid.setTextMatrix(r, cBill, order.Code);
        for (int i = 0; i < 4; ++i)
            if (cols[i] >= 0)
                grid.setTextMatrix(r, cols[i], rs->Fields(i).Text());  // a null reads as ""
    }
    return true;
}

bool LoadOrderAuth(lw::ui::FlexGrid &grid, int recordType, const clsOrder &order)
{
    Quarrydb11 *db = billDb();
    if (!db)
        return false;
    auto rs = db->OpenRsParams(QStringLiteral("Select * From OA_AuthStep Where DBID = ? And FlowID = ? And ObjID = ? Order By ID"),
                               {recordType, order.FlowID, order.ID});
    grid.setRows(grid.fixedRows());
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("LoadOrderAuth"), QStringLiteral("cOrder"), db->GetLastError());
        return false;
    }
    const int cBill = gridCol(grid, "BillCode");
    const char *keys[] = {"AuthMan", "AuthTime", "AuthCont", "AuthResult"};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int r = grid.rows();
        grid.setRows(r + 1);
        if (cBill >= 0)
            grid.setTextMatrix(r, cBill, order.Code);
        for (const char *key : keys) {
            const int c = gridCol(grid, key);
            const QString name = QString::fromLatin1(key);
            if (c > 0 && rs->HasField(name))
                grid.setTextMatrix(r, c, rs->Fields(name).Text());
        }
    }
    return true;
}

} // namespace mdlJxc

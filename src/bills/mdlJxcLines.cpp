/*
 * Saves the goods lines of a bill and keeps the data that depends on them in step: stock postings,
 * the executed quantities and completion flags of the bills the lines were taken from, the limits
 * on returns, and unique codes. SaveGoodsBill is the entry point. Inside one transaction it reads
 * what the stored bill touched, writes the header, deletes the old lines and numbers unique codes.
 * It then passes the lines to SaveMtls, twice for transfers and assemblies, or to SavePDCJB for a
 * stock-take. SaveMtls writes each line, checks returns with CheckReturnQuantities, posts stock
 * and walks the related sources through UpdateRelOrderExec and UpdateRelOrderFlag. Every failure
 * returns false and puts its reason into the BillError through billFail or billFailDb.
 */
#include "bills/mdlJxcLines.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/lines/BarCodes.h"
#include "bills/mdlJxcOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace mdlJxc {

// Builds a line writer of the kind SaveMtls and SavePDCJB call in place of linesWriteDefault. The
// lambda keeps its own copies of base and pricing, so the caller's objects need not outlive it.
// Code and Name each fill both the plain and the CL column. An empty batch (PiHao) is stored as
// null, not as an empty text.
std::function<void(Recordset &)> PricedLineSerial(const BillLine &base, const LinePricing &pricing)
{
    return [base, pricing](Recordset &rs) {
        // A field the table lacks is skipped, so one writer serves line tables whose columns
        // differ.
        const auto set = [&rs](const char *name, const QVariant &v) {
            const QString field = QString::fromLatin1(name);
            if (rs.HasField(field))
                rs.Fields(field).SetValue(v);
        };
        set("Code", base.Code);
        set("CLCode", base.Code);
        set("Name", base.Name);
        set("CLName", base.Name);
        set("Unit", base.Unit);
        set("XHType", pricing.XHType);
        set("BarCode", pricing.BarCode);
        set("Amount", base.Amount);
        set("OriginPrice", pricing.OriginPrice);
        set("CJPrice", pricing.CJPrice);
        set("Agio", pricing.Agio);
        set("Cess", pricing.Cess);
        set("Price", base.Price);
        set("SumP", base.SumP);
        set("PiHao", base.PiHao.isEmpty() ? QVariant() : QVariant(base.PiHao));
        set("Remark", base.Remark);
    };
}

namespace {

// Lines of a voided bill never count as executed.
const char kLinesLiveLine[] = " And (EditFlag Is Null Or EditFlag > -1)";

// Both bounds are exclusive: 21 through 59 count, so 33, 42 and 57 are stock types and 4702 is
// not. Only lines of these types add stock touches in SaveMtls.
bool linesIsStockType(int orderType)
{
    return orderType > 20 && orderType < 60;
}

void linesSetField(Recordset &rs, const QString &name, const QVariant &value)
{
    if (rs.HasField(name))
        rs.Fields(name).SetValue(value);
}

// A blank line, or one of quantity 0 where the grid has a quantity column: not stored.
bool linesPurged(const BillLine &l, bool hasAmountColumn)
{
    // Example: Code "" with Name "X" is kept. Amount 0 is dropped only when hasAmountColumn is
    // set; SavePDCJB passes false, so a stock-take line that counts zero is still stored.
    return (l.Code.isEmpty() && l.Name.isEmpty()) || (hasAmountColumn && l.Amount == 0);
}

// The line's fields by column name, for lines that bring no writer of their own.
void linesWriteDefault(Recordset &rs, const BillLine &l)
{
    linesSetField(rs, QStringLiteral("Code"), l.Code);
    linesSetField(rs, QStringLiteral("CLCode"), l.Code);
    linesSetField(rs, QStringLiteral("Name"), l.Name);
    linesSetField(rs, QStringLiteral("CLName"), l.Name);
    linesSetField(rs, QStringLiteral("Unit"), l.Unit);
    linesSetField(rs, QStringLiteral("Amount"), l.Amount);
    linesSetField(rs, QStringLiteral("Price"), l.Price);
    linesSetField(rs, QStringLiteral("SumP"), l.SumP);
    // Null rather than an empty text, so the "PiHao Is Not Null" filter in LargestUniqueCode
    // leaves such lines out.
    linesSetField(rs, QStringLiteral("PiHao"), l.PiHao.isEmpty() ? QVariant() : QVariant(l.PiHao));
    linesSetField(rs, QStringLiteral("Remark"), l.Remark);
}

// *ok reports only whether the query opened. An opened query with no row or no column still gives
// 0 with ok true, and the value is the leading number read from the first field's text.
double linesSum(Quarrydb11 &db, const QString &sql, const QVariantList &params, bool *ok)
{
    auto rs = db.OpenRsParams(sql, params);
    *ok = bool(rs);
    if (!rs || rs->IsEOF() || rs->FieldCount() < 1)
        return 0;
    return lwconv::leadingNumber(rs->Fields(0).Text());
}

// A processing order against its plan: the plan's quantity put into processing orders.
bool updateProcessingPlan(Quarrydb11 &db, const QString &planCode, const clsOrder &order, BillError *error)
{
    // A processing order that names no plan has nothing to roll up.
    if (order.RelBillCode.isEmpty())
        return true;
    bool ok = true;
    // Totals every live processing order of the plan, so a voided one drops out. The total
    // replaces YXDAmount rather than adding to it, so saving the same order again gives the same
    // figure.
    const double j = linesSum(db, QStringLiteral("Select Sum(JGAmount) From SC_JGD Where RelBillCode = ? And (FlagE Is Null Or FlagE > -1)"),
                             {planCode}, &ok);
    if (!ok || !db.ExecParams(QStringLiteral("Update SC_JHD Set YXDAmount = ? Where Code = ?"), {j, planCode}))
        return billFailDb(error, db, QStringLiteral("更新生产计划数量失败"));
    return true;
}

// An acceptance against its processing order: accepted and scrapped quantities of the order, and of its
// material lines through each accepted product's bill of materials. A product without one has no
// material to update; the next line goes on.
bool updateProcessingByAcceptance(Quarrydb11 &db, const QString &jgCode, const clsOrder &order, BillError *error)
{
    // Each product of this acceptance is kept once, in the order of its first line.
    auto lines = db.OpenRsParams(QStringLiteral("Select CLCode From SC_YSDetail Where BillCode = ? Order By OrderNo"), {order.Code});
    if (!lines)
        return billFailDb(error, db, QStringLiteral("读取验收明细失败"));
    QStringList products;
    for (; !lines->IsEOF(); lines->MoveNext())
        if (!products.contains(lines->Fields(0).Text()))
            products << lines->Fields(0).Text();
    for (const QString &product : products) {
        bool ok = true;
        const QString live = QStringLiteral(" And (EditFlag Is Null Or EditFlag > -1)");
        // The totals cover every live acceptance of the processing order for this product, not
        // only the one being saved.
        const double ys = linesSum(db, QStringLiteral("Select Sum(YSAmount) From SC_YSDetail Where RelBillCode = ? And CLCode = ?") + live,
                                  {jgCode, product}, &ok);
        const double fp = linesSum(db, QStringLiteral("Select Sum(FPAmount) From SC_YSDetail Where RelBillCode = ? And CLCode = ?") + live,
                                  {jgCode, product}, &ok);
        if (!ok || !db.ExecParams(QStringLiteral("Update SC_JGD Set SYAmount = ?, FPAmount = ? Where Code = ?"), {ys, fp, jgCode}))
            return billFailDb(error, db, QStringLiteral("更新加工单数量失败"));
        // The inner join keeps only components that exist in Pub_CJB; B.Amount is the quantity of
        // the component per unit of the product.
        auto bom = db.OpenRsParams(QStringLiteral("Select B.Code, B.Amount From SC_BOM B Inner Join Pub_CJB C On B.Code = C.Code "
                                                  "Where B.ParentCode = ? Order By B.OrderNo"),
                                   {product});
        if (!bom)
            return billFailDb(error, db, QStringLiteral("读取物料清单失败"));
        for (; !bom->IsEOF(); bom->MoveNext()) {
            const double per = lwconv::leadingNumber(bom->Fields(1).Text());
            // Example: ys 8, fp 2 and a component needing 3 per unit set SYAmount to (8 + 2) * 3 =
            // 30 and FPAmount to 2 * 3 = 6.
            if (!db.ExecParams(QStringLiteral("Update SC_JGDetail Set SYAmount = ?, FPAmount = ? Where BillCode = ? And CLCode = ?"),
                               {(ys + fp) * per, fp * per, jgCode, bom->Fields(0).Text()}))
                return billFailDb(error, db, QStringLiteral("更新加工单物料数量失败"));
        }
    }
    return true;
}

// The main window's progress display for a long save, on the user-interface thread only (a worker with a
// connection of its own saves silently); switched off however the save ends.
class LinesProgress {
public:
    // The display is on only when an application object exists and this is its thread. A total of
    // 0 or less becomes 1, so step never divides by zero.
    LinesProgress(const QString &caption, int total)
        : m_on(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()),
          m_total(total > 0 ? total : 1)
    {
        if (m_on)
            mdlSystem::ProgressOn(caption);
    }
    // Runs on every way out of the save, early returns and thrown errors included, so the display
    // never stays on.
    ~LinesProgress()
    {
        if (m_on)
            mdlSystem::ProgressOff();
    }
    LinesProgress(const LinesProgress &) = delete;
    LinesProgress &operator=(const LinesProgress &) = delete;
    // Computed in 64 bits so done * 100 cannot overflow: step(3) of 4 shows 75.
    void step(int done)
    {
        if (m_on)
            mdlSystem::ProgressValue(int(qint64(done) * 100 / m_total));
    }

private:
    bool m_on;
    int m_total;
};

} // namespace

// An empty code is ignored. The first type given for a code stays, because emplace does not
// overwrite, and codes keeps first-seen order without repeats: add("A", 31) then add("A", 0) keeps
// 31.
void RelatedSources::add(const QString &code, int type)
{
    if (code.isEmpty())
        return;
    if (types.emplace(code, type).second)
        codes << code;
}

// Codes already present keep this set's type, so sources read from the new lines win over those
// merged in from the stored bill.
void RelatedSources::merge(const RelatedSources &other)
{
    for (const QString &c : other.codes)
        add(c, other.types.at(c));
}

// The caption and the return value are separate. Types 4, 5 and 7 get a caption yet return false;
// 51 returns true and leaves the caption as passed in; any type not listed returns false and
// leaves it unchanged.
bool GetRelOrderCaption(int orderType, QString &caption)
{
    switch (orderType) {
    case 1: caption = QStringLiteral("引用相关订单"); return true;
    case 2: case 48: caption = QStringLiteral("引用销售报价单"); return true;
    case 4: case 5: caption = QStringLiteral("引用物资需求单"); return false;
    case 7: caption = QStringLiteral("引用以往物资需求单"); return false;
    case 31: caption = QStringLiteral("引用采购订单"); return true;
    case 33: case 71: case 101: caption = QStringLiteral("引用采购收货单"); return true;
    case 41: caption = QStringLiteral("引用销售订单"); return true;
    case 42: case 81: caption = QStringLiteral("引用销售出库单"); return true;
    case 45: caption = QStringLiteral("引用代销单"); return true;
    case 51: return true;
    default: return false;
    }
}

// Any type not listed gives 0.
int GetRelOrderType(int orderType)
{
    switch (orderType) {
    case 1: return 5;
    case 4: case 7: case 51: case 2451: return 7;
    default: return 0;
    }
}

namespace {

// The lines of a return that name no source return the bill its header names (OldCode), as the return rule
// reads them: that bill is one of the return's sources, its type read from its own header. The subquery
// names the returns whose such lines count on a source (its code bound twice more after the line's own).
const char kReturnLineOfSource[] =
    "(%1.RelBillCode = ? Or ((%1.RelBillCode Is Null Or %1.RelBillCode = '') And %1.BillCode In "
    "(Select RH.Code From JXC_IOCK RH Where RH.OldCode = ? And RH.OrderType In (33, 42))))";

// arg fills every %1, so all four column references take the alias; the caller binds the source
// code for both ? of the fragment.
QString returnLineOfSource(const QString &alias)
{
    return QString::fromLatin1(kReturnLineOfSource).arg(alias);
}

// Adds the stored header's trimmed OldCode only when the bill is a return and at least one of its
// stored lines names no source. The type is left 0, for UpdateRelatedSources to read from the
// source's own header. A bill not stored adds nothing and still succeeds.
bool addHeaderSource(Quarrydb11 &db, const QString &billCode, RelatedSources &sources, BillError *error)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select H.OldCode From JXC_IOCK H Where H.Code = ? And H.OrderType In "
                                             "(33, 42) And Exists (Select 1 From JXC_IOCKCJB L Where L.BillCode = "
                                             "H.Code And (L.RelBillCode Is Null Or L.RelBillCode = ''))"),
                              {billCode});
    if (!rs)
        return billFailDb(error, db, QStringLiteral("读取退货单的原单号失败"));
    if (!rs->IsEOF())
        sources.add(rs->Fields(0).Text().trimmed(), 0);
    return true;
}

} // namespace

// Reads the sources of the stored lines before an edit deletes them, so a source the edit no
// longer names still gets its quantities recounted. Without a connection or a line table there is
// nothing to read, and the function succeeds.
bool CollectStoredSources(const clsOrder &order, RelatedSources &sources, BillError *error)
{
    Quarrydb11 *db = billDb();
    const QString lines = GetOrderPropTableName(order.OrderType());
    if (!db || lines.isEmpty())
        return true;
    auto rs = db->OpenRsParams(QStringLiteral("Select RelBillCode, RelOrderType From ") + lines
                                   + QStringLiteral(" Where BillCode = ? Order By OrderNo"),
                               {order.Code});
    if (!rs) {
        // Lines without a source column (vouchers) name no source.
        if (db->LastError().category() == DbError::Category::MissingField)
            return true;
        return billFailDb(error, *db, QStringLiteral("读取单据明细失败"));
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        sources.add(rs->Fields(0).Text(), lwconv::leadingLongOrZero(rs->Fields(1).Text()));
    // Returns also count the bill their stored header names.
    if (order.OrderType() == 33 || order.OrderType() == 42)
        return addHeaderSource(*db, order.Code, sources, error);
    return true;
}

// Recounts from what is stored, not by adding the change, so calling it again yields the same
// figures. Order is read only by the two processing branches. Returns set the source's YTMoney and
// then, like other bills, the executed quantity of each live source line. When gTHAutoCalcDD is 1
// they also correct the bills behind the source.
bool UpdateRelOrderExec(const QString &sourceCode, int referringType, int sourceType, const clsOrder &order,
                        BillError *error)
{
    Quarrydb11 *db = billDb();
    // A maintenance record (6003) is a record, not a bill: its spare-part lines keep no executed quantities.
    if (!db || sourceCode.isEmpty() || sourceType == 6003)
        return true;
    const QString refLines = GetOrderPropTableName(referringType);
    const QString srcLines = GetOrderPropTableName(sourceType);
    const QString srcHeader = GetOrderTableName(sourceType);
    // 4701 and 4703 as the referring type update nothing.
    if (referringType == 4701 || referringType == 4703)
        return true;
    if (referringType == 4702)
        return updateProcessingPlan(*db, sourceCode, order, error);
    if (referringType == 4704)
        return updateProcessingByAcceptance(*db, sourceCode, order, error);
    if (refLines.isEmpty() || srcLines.isEmpty() || srcHeader.isEmpty())
        return true;
    const bool isReturn = referringType == 33 || referringType == 42;
    bool ok = true;
    if (isReturn) {
        // The movements view leaves void bills and void lines out.
        const double yt = linesSum(*db,
                                   QStringLiteral("Select Sum(SumP) From v_cjkc K Where ")
                                       + returnLineOfSource(QStringLiteral("K"))
                                       + QStringLiteral(" And K.OrderType = ?"),
                                   {sourceCode, sourceCode, referringType}, &ok);
        if (!ok || !db->ExecParams(QStringLiteral("Update ") + srcHeader + QStringLiteral(" Set YTMoney = ? Where Code = ?"),
                                   {yt, sourceCode}))
            return billFailDb(error, *db, QStringLiteral("更新退货金额失败"));
    }
    // Sources of type 4 or 7 keep no executed quantities, so they stop after the return total.
    if (sourceType == 4 || sourceType == 7)
        return true;
    // Every live line of the source gets what the referring lines of its goods executed, in one statement.
    const QString executed = isReturn || referringType == 51 ? QStringLiteral("R.Amount")
                                                              : QStringLiteral("R.Amount - R.AmountExec");
    const QString column = referringType == 51 && sourceType == 4702 ? QStringLiteral("LYAmount")
                                                                      : QStringLiteral("AmountExec");
    // A return's lines that name no source count on the bill its header names.
    const QString referring = isReturn ? returnLineOfSource(QStringLiteral("R")) : QStringLiteral("R.RelBillCode = ?");
    // The return fragment takes two binds and the plain test one; the last bind in both lists is
    // the source's BillCode.
    const QVariantList params = isReturn ? QVariantList{sourceCode, sourceCode, sourceCode}
                                         : QVariantList{sourceCode, sourceCode};
    // For each live source line, the correlated subquery sums the live referring lines of the same
    // goods. Nz gives 0 when none refer, and Abs makes negative return quantities positive.
    // Example: live referring lines of 5 and 3 on goods X set that source line's column to 8.
    if (!db->ExecParams(
            QStringLiteral("Update ") + srcLines + QStringLiteral(" Set ") + column
                + QStringLiteral(" = Abs(Nz((Select Sum(") + executed + QStringLiteral(") From ") + refLines
                + QStringLiteral(" R Where ") + referring + QStringLiteral(" And R.CLCode = ") + srcLines
                + QStringLiteral(".CLCode And (R.EditFlag Is Null Or R.EditFlag > -1)), 0)) Where BillCode = ?")
                + QLatin1String(kLinesLiveLine),
            params))
        return billFailDb(error, *db, QStringLiteral("更新执行数量失败"));
    // Sources of type 1 get today's date on every live line, each time any bill referring to them
    // is saved.
    if (sourceType == 1
        && !db->ExecParams(QStringLiteral("Update ") + srcLines + QStringLiteral(" Set SJJHDate = ? Where BillCode = ?")
                               + QLatin1String(kLinesLiveLine),
                           {QDate::currentDate(), sourceCode}))
        return billFailDb(error, *db, QStringLiteral("更新交货日期失败"));
    RelatedSources behind;
    // All codes behind the source are read before any nested call opens queries of its own.
    if (isReturn && gTHAutoCalcDD == 1) {
        auto rs = db->OpenRsParams(QStringLiteral("Select RelBillCode, RelOrderType From ") + srcLines
                                       + QStringLiteral(" Where BillCode = ?") + QLatin1String(kLinesLiveLine)
                                       + QStringLiteral(" Order By OrderNo"),
                                   {sourceCode});
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("读取源单明细失败"));
        for (; !rs->IsEOF(); rs->MoveNext())
            behind.add(rs->Fields(0).Text(), lwconv::leadingLongOrZero(rs->Fields(1).Text()));
    }
    // A return also corrects the bills behind its source (the order behind a receipt), when asked to.
    if (isReturn && gTHAutoCalcDD == 1) {
        // The nested call takes the source's type as the referring type, so it recurses again only
        // when the source is itself a return.
        for (const QString &c : behind.codes) {
            if (!UpdateRelOrderExec(c, sourceType, behind.types.at(c), order, error)
                || !UpdateRelOrderFlag(c, behind.types.at(c), error))
                return false;
        }
    }
    return true;
}

bool UpdateRelOrderFlag(const QString &sourceCode, int sourceType, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || sourceCode.isEmpty() || sourceType == 4 || sourceType == 7)
        return true;
    const QString header = GetOrderTableName(sourceType);
    if (header != QLatin1String("JXC_Order") && header != QLatin1String("JXC_IOCK"))
        return true;
    bool ok = true;
    const double open = linesSum(*db, QStringLiteral("Select Count(*) From ") + GetOrderPropTableName(sourceType)
                                         + QStringLiteral(" Where Amount - AmountExec > 0 And BillCode = ?")
                                         + QLatin1String(kLinesLiveLine),
                                {sourceCode}, &ok);
    if (!ok || !db->ExecParams(QStringLiteral("Update ") + header + QStringLiteral(" Set FlagF = ? Where Code = ?"),
                               {open > 0 ? 0 : 1, sourceCode}))
        return billFailDb(error, *db, QStringLiteral("更新源单完成标志失败"));
    return true;
}

// Walks the sources in first-seen order and stops at the first failure, leaving the caller's
// transaction to decide what is kept.
bool UpdateRelatedSources(const clsOrder &order, const RelatedSources &sources, BillError *error)
{
    const bool isReturn = order.OrderType() == 33 || order.OrderType() == 42;
    for (const QString &code : sources.codes) {
        int type = sources.types.at(code);
        // Returns generated by earlier versions stored their source without its type: the source is a stock
        // bill, read from its header, as the return rule reads it.
        if (type == 0 && isReturn) {
            // Without a connection no row is read, so the type stays 0 and the source is skipped.
            Quarrydb11 *db = billDb();
            auto rs = db ? db->OpenRsParams(QStringLiteral("Select OrderType From JXC_IOCK Where Code = ?"), {code})
                         : nullptr;
            if (db && !rs)
                return billFailDb(error, *db, QStringLiteral("读取退货的原单失败"));
            if (rs && !rs->IsEOF())
                type = int(lwconv::leadingLongOrZero(rs->Fields(0).Text()));
            // A return named as a source is not recounted through this path.
            if (type == 33 || type == 42)
                type = 0;
        }
        if (type == 0)
            continue;
        if (!UpdateRelOrderExec(code, order.OrderType(), type, order, error) || !UpdateRelOrderFlag(code, type, error))
            return false;
    }
    return true;
}

namespace {

// A quantity as the refusal shows it: no trailing zeros, no exponent.
QString linesQuantityText(double v)
{
    // Six decimals and then trailing zeros stripped: 2.5 shows "2.5", 3 shows "3", and a tiny
    // negative value that prints as "-0" shows "0".
    QString t = QString::number(v, 'f', 6);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

} // namespace

// Refuses a return that takes back more of any goods than its source bill moved, less what earlier
// returns took. A missing bill, a bill that is not a return, or a void one (FlagE -1) passes. Only
// the first pair over the limit is reported, with category Constraint.
bool CheckReturnQuantities(Quarrydb11 &db, const QString &billCode, BillError *error)
{
    auto head = db.OpenRsParams(
        QStringLiteral("Select OrderType, OldCode, FlagE, OrderCaption From JXC_IOCK Where Code = ?"), {billCode});
    if (!head)
        return billFailDb(error, db, QStringLiteral("读取退货单失败"));
    if (head->IsEOF())
        return true;
    const int type = int(lwconv::leadingLongOrZero(head->Fields(0).Text()));
    if ((type != 33 && type != 42) || lwconv::leadingLongOrZero(head->Fields(2).Text()) == -1)
        return true;
    const QString oldCode = head->Fields(1).Text().trimmed();
    const QString caption = head->Fields(3).Text();
    // What this bill takes back, per source bill and goods, in the order of its lines.
    struct Taken {
        QString source, goods, name;
        double amount = 0;
    };
    QList<Taken> taken;
    auto mine = db.OpenRsParams(
        QStringLiteral("Select RelBillCode, CLCode, CLName, Amount From JXC_IOCKCJB Where BillCode = ?")
            + QLatin1String(kLinesLiveLine) + QStringLiteral(" Order By OrderNo, ID"),
        {billCode});
    if (!mine)
        return billFailDb(error, db, QStringLiteral("读取退货单明细失败"));
    // A line without a source counts against the header's OldCode. Quantities are added as
    // absolute values, so signs on return lines do not matter.
    for (; !mine->IsEOF(); mine->MoveNext()) {
        QString source = mine->Fields(0).Text().trimmed();
        if (source.isEmpty())
            source = oldCode;
        const QString goods = mine->Fields(1).Text();
        // Lines naming no source and no goods, or no goods at all, cannot be held to a limit.
        if (source.isEmpty() || goods.isEmpty())
            continue;
        const double amount = std::fabs(lwconv::leadingNumber(mine->Fields(3).Text()));
        auto it = std::find_if(taken.begin(), taken.end(),
                               [&](const Taken &t) { return t.source == source && t.goods == goods; });
        if (it == taken.end())
            taken.append({source, goods, mine->Fields(2).Text(), amount});
        else
            it->amount += amount;
    }
    // Two workstations returning goods of one source bill at once: the second waits here until the first
    // has committed, and then counts its lines. The sources are locked in one order, so that two returns
    // naming the same two bills never wait on each other.
    if (db.GetDbType() == 1) {
        QStringList sources;
        for (const Taken &t : taken)
            if (!sources.contains(t.source))
                sources << t.source;
        sources.sort();
        for (const QString &source : sources)
            if (!db.ExecParams(QStringLiteral("Select pg_advisory_xact_lock(hashtext('lw_return'), hashtext(?))"),
                               {source}))
                return billFailDb(error, db, QStringLiteral("等待同一原单的其他退货单保存失败"));
    }
    // Void headers and void lines are both left out of the counts below.
    const QString live = QStringLiteral(
        " And (H.FlagE Is Null Or H.FlagE > -1) And (L.EditFlag Is Null Or L.EditFlag > -1)");
    for (const Taken &t : taken) {
        auto src = db.OpenRsParams(QStringLiteral("Select OrderType, OrderCaption From JXC_IOCK Where Code = ?"),
                                   {t.source});
        if (!src)
            return billFailDb(error, db, QStringLiteral("读取退货的原单失败"));
        // A code that names no stock bill (an order number kept for reference, a bill since deleted) has no
        // quantities to hold the return to; neither has a return named as the source.
        if (src->IsEOF())
            continue;
        const int srcType = int(lwconv::leadingLongOrZero(src->Fields(0).Text()));
        if (srcType == 33 || srcType == 42)
            continue;
        const QString srcCaption = src->Fields(1).Text();
        bool ok = true;
        // The total quantity of the goods on the source bill, as an absolute value.
        const double moved = linesSum(
            db,
            QStringLiteral("Select Sum(Abs(L.Amount)) From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code = L.BillCode "
                           "Where L.BillCode = ? And L.CLCode = ?")
                + live,
            {t.source, t.goods}, &ok);
        if (!ok)
            return billFailDb(error, db, QStringLiteral("读取原单数量失败"));
        // Counts every live return of the source, by its line's own source or through its header's
        // OldCode when the line names none. The arithmetic below treats this bill's lines as
        // already among them.
        const double returned = linesSum(
            db,
            QStringLiteral("Select Sum(Abs(L.Amount)) From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code = L.BillCode "
                           "Where H.OrderType In (33, 42) And L.CLCode = ? And (L.RelBillCode = ? Or "
                           "((L.RelBillCode Is Null Or L.RelBillCode = '') And H.OldCode = ?))")
                + live,
            {t.goods, t.source, t.source}, &ok);
        if (!ok)
            return billFailDb(error, db, QStringLiteral("读取已退数量失败"));
        // The tolerance keeps float rounding from refusing a return that matches exactly.
        if (returned <= moved + 1e-9)
            continue;
        // Example: moved 10, returned 12, this bill 5: earlier is 7 and left is 3, and the message
        // shows 10, 7, 5 and 3.
        const double earlier = std::max(0.0, returned - t.amount);
        const double left = std::max(0.0, moved - earlier);
        const QString goods = t.name.trimmed().isEmpty() ? t.goods : t.goods + QLatin1Char(' ') + t.name.trimmed();
        return billFail(
            error, DbError::Category::Constraint,
            QStringLiteral("%1【%2】退回的数量超过了%3【%4】还可以退回的数量：\n商品【%5】原单数量 %6，以前已退 %7，"
                           "本单退 %8，最多还可以退 %9。")
                .arg(caption.isEmpty() ? QStringLiteral("退货单") : caption, billCode,
                     srcCaption.isEmpty() ? QStringLiteral("原单") : srcCaption, t.source, goods,
                     linesQuantityText(moved), linesQuantityText(earlier), linesQuantityText(t.amount),
                     linesQuantityText(left)));
    }
    return true;
}

// Writes the lines into the type's line table inside a transaction, posts stock and recounts the
// related sources. The bill's stored lines must already be gone, as SaveGoodsBill arranges.
// newNumberFlag is in and out: 1 makes every line take a fresh ID, and it is left at 1 once any ID
// was drawn. alsoTouch and alsoSources merge in what the stored bill touched.
bool SaveMtls(clsOrder &order, QList<BillLine> &lines, int direction, const QString &warehouse, int &newNumberFlag,
              bool hasAmountColumn, BillError *error, const StockTouches *alsoTouch, const RelatedSources *alsoSources)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    const int type = order.OrderType();
    const QString table = GetOrderPropTableName(type);
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [&](const BillLine &l) { return linesPurged(l, hasAmountColumn); }),
        lines.end());
    // A type without a line table succeeds only when nothing is left to store.
    if (table.isEmpty()) {
        if (lines.isEmpty())
            return true;
        return billFail(error, DbError::Category::Other, QStringLiteral("单据类型%1没有明细表").arg(type));
    }
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    int firstNew = -1;
    // OrderNo runs 1..n after the purge. PreID keeps the ID a line had before renumbering. The
    // first line needing an ID decides where new numbering starts, and every line from there on,
    // kept or not, gets a new ID.
    for (int i = 0; i < lines.size(); ++i) {
        BillLine &l = lines[i];
        l.OrderNo = i + 1;
        l.PreID = l.ID;
        if (firstNew < 0 && (l.ID < 0 || newNumberFlag == 1))
            firstNew = i;
    }
    if (firstNew >= 0) {
        qint64 first = db->NextId(table, QStringLiteral("ID"), int(lines.size()) - firstNew);
        if (first <= 0)
            return billFailDb(error, *db, QStringLiteral("取得明细序号失败"));
        // The lines kept by a changed bill go back with their own ids, and their stored rows were deleted
        // above: when they were the table's last ids, the table's next id is one of theirs. New lines start
        // after every kept one.
        for (int i = 0; i < firstNew; ++i)
            first = qMax(first, qint64(lines[i].ID) + 1);
        for (int i = firstNew; i < lines.size(); ++i)
            lines[i].ID = int(first + (i - firstNew));
        // A second call for the same bill, as transfers and assemblies make, therefore numbers all
        // its lines fresh.
        newNumberFlag = 1;
    }
    StockTouches touches;
    RelatedSources sources;
    std::shared_ptr<Recordset> rs;
    LinesProgress progress(QStringLiteral("开始保存属性表数据"), int(lines.size()));
    int done = 0;
    try {
        // "1=2" opens an empty recordset with the table's columns, used only to append rows.
        rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2"));
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("打开明细表失败"));
        for (BillLine &l : lines) {
            // Incoming goods are costed at their own price, except for sales returns (42) and
            // transfers (57), which take a stock row's cost below.
            if (direction == 1 && type != 42 && type != 57)
                l.CostPrice = l.Price;
            // Goods leaving a warehouse, and both sides of a transfer, go at the cost the issuing stock row keeps.
            // Goods a customer returns come back at the cost the receiving stock row keeps: a return does not
            // move the average, so any other cost would leave the stock's value apart from its quantity.
            if (type > 10 && (direction == -1 || type == 57 || type == 42)) {
                const QString from = direction == -1 || type == 42 ? warehouse : order.OutCK;
                const std::optional<double> cost = StockRowCost(*db, from, l.Code, error);
                // A cost that cannot be read fails the save; no line written so far is committed.
                if (!cost)
                    return false;
                // A transfer takes out no more value than the issuing row holds: where it keeps no cost, the goods
                // go over at none, or the issuing row would be left with a value below nothing (a negative cost)
                // and the receiving row valued with what never was in stock.
                if (*cost != 0 || type == 57)
                    l.CostPrice = *cost;
            }
            if (type > 10) {
                l.IOType = direction;
                l.CKName = warehouse.trimmed();
            }
            // A line starts with nothing executed; the executed quantities of its sources are
            // recounted after all lines are stored.
            l.AmountExec = 0;
            rs->AddNew();
            // The columns written after the writer runs take the values set here, whatever the
            // writer put in them.
            if (l.serial)
                l.serial(*rs);
            else
                linesWriteDefault(*rs, l);
            // Writes the number NumberUniqueCodes gave, even over the null a writer stores for an
            // empty batch.
            if (l.AutoCode)
                linesSetField(*rs, QStringLiteral("PiHao"), l.PiHao);
            rs->Fields(QStringLiteral("ID")).SetValue(l.ID);
            linesSetField(*rs, QStringLiteral("BillCode"), order.Code);
            linesSetField(*rs, QStringLiteral("OrderNo"), l.OrderNo);
            linesSetField(*rs, QStringLiteral("PreID"), l.PreID);
            linesSetField(*rs, QStringLiteral("CostPrice"), l.CostPrice);
            linesSetField(*rs, QStringLiteral("AmountExec"), 0);
            // EditFlag 0 marks the line live for every "EditFlag > -1" filter.
            linesSetField(*rs, QStringLiteral("EditFlag"), 0);
            if (type > 10) {
                linesSetField(*rs, QStringLiteral("IOType"), l.IOType);
                linesSetField(*rs, QStringLiteral("CKName"), l.CKName);
            }
            linesSetField(*rs, QStringLiteral("IsZZCX"), l.IsZZCX);
            if (!l.RelBillCode.isEmpty()) {
                linesSetField(*rs, QStringLiteral("RelBillCode"), l.RelBillCode);
                linesSetField(*rs, QStringLiteral("RelOrderType"), l.RelOrderType);
                sources.add(l.RelBillCode, l.RelOrderType);
            }
            rs->Update();
            // One touch per line, by goods, batch and warehouse, for PostStock to repost.
            if (linesIsStockType(type))
                touches.addLine(order, l.Code, l.PiHao, l.CKName);
            progress.step(++done);
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("SaveMtls"), QStringLiteral("cOrder"), e.text());
        return billFail(error, e.category(), QStringLiteral("保存单据明细失败：%1").arg(e.userText()));
    }
    // A 4702 bill's plan becomes a 4701 source, which routes it to updateProcessingPlan.
    if (type == 4702 && !order.RelBillCode.isEmpty())
        sources.add(order.RelBillCode, 4701);
    if ((type == 33 || type == 42) && !addHeaderSource(*db, order.Code, sources, error))
        return false;
    // The stored bill's touches and sources are merged so the goods and bills an edit dropped are
    // also posted and recounted.
    if (alsoTouch)
        touches.merge(*alsoTouch);
    if (alsoSources)
        sources.merge(*alsoSources);
    // Every return passes here however it was made (typed, taken from a delivery, generated, changed).
    if ((type == 33 || type == 42) && !CheckReturnQuantities(*db, order.Code, error))
        return false;
    if (!PostStock(touches, error) || !UpdateRelatedSources(order, sources, error))
        return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("保存单据明细失败"));
    return true;
}

bool UpdateCKByMtl(const clsOrder &order, const BillLine &line, BillError *error)
{
    return UpdateCKByGrid(order, {line}, error);
}

// With a total of 1 and no step call, the display shows only the caption. Reposts stock for each
// line's goods, batch and warehouse, and opens no transaction of its own.
bool UpdateCKByGrid(const clsOrder &order, const QList<BillLine> &lines, BillError *error)
{
    LinesProgress progress(QStringLiteral("开始删除数据"), 1);
    StockTouches touches;
    for (const BillLine &l : lines)
        touches.addLine(order, l.Code, l.PiHao, l.CKName);
    return PostStock(touches, error);
}

// Recounts one source line from this type's line table, across every bill of that type.
// Amount*IOType turns outgoing lines negative, and fabs undoes it: two outgoing lines of 4 and 6
// sum to -10 and set AmountExec to 10. Lines with no source, type 0, 4 or 7 are skipped.
bool UpdateRelOrderByMtl(const clsOrder &order, const BillLine &line, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || line.RelOrderType == 0 || line.RelBillCode.isEmpty() || line.RelOrderType == 4 || line.RelOrderType == 7)
        return true;
    const QString lines = GetOrderPropTableName(order.OrderType());
    const QString srcLines = GetOrderPropTableName(line.RelOrderType);
    if (lines.isEmpty() || srcLines.isEmpty())
        return true;
    bool ok = true;
    const double executed = std::fabs(linesSum(*db, QStringLiteral("Select Sum(Amount*IOType) From ") + lines
                                                       + QStringLiteral(" Where RelBillCode = ? And CLCode = ?") + QLatin1String(kLinesLiveLine),
                                              {line.RelBillCode, line.Code}, &ok));
    if (!ok || !db->ExecParams(QStringLiteral("Update ") + srcLines + QStringLiteral(" Set AmountExec = ? Where BillCode = ? And CLCode = ?"),
                               {executed, line.RelBillCode, line.Code}))
        return billFailDb(error, *db, QStringLiteral("更新执行数量失败"));
    return true;
}

// Only types 31, 33, 41, 42 and 51 update their sources this way, inside a transaction of their
// own; lines without a source are skipped.
bool UpdateRelOrderInfo(const clsOrder &order, const QList<BillLine> &lines, BillError *error)
{
    const int t = order.OrderType();
    if (t != 31 && t != 33 && t != 41 && t != 42 && t != 51)
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    for (const BillLine &l : lines) {
        if (l.RelBillCode.isEmpty())
            continue;
        if (!UpdateRelOrderByMtl(order, l, error) || !UpdateRelOrderFlag(l.RelBillCode, l.RelOrderType, error))
            return false;
    }
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("更新源单失败"));
    return true;
}

// This bill's own codes are left out, so a saved bill can renumber its lines. nullopt means the
// query failed. The lambda reads the current row before moving on and ends at the last row.
std::optional<qint64> LargestUniqueCode(Quarrydb11 &db, int orderType, const QString &billCode)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select PiHao From v_cjio Where OrderType = ? And BillCode <> ? And PiHao Is Not Null"),
                              {orderType, billCode});
    if (!rs)
        return std::nullopt;
    return mdlBillLines::LargestNumericCode([&rs]() -> std::optional<QString> {
        if (rs->IsEOF())
            return std::nullopt;
        const QString v = rs->Fields(0).Text();
        rs->MoveNext();
        return v;
    });
}

bool NumberUniqueCodes(const clsOrder &order, QList<BillLine> &lines, BillError *error, bool hasAmountColumn)
{
    if (std::none_of(lines.cbegin(), lines.cend(), [](const BillLine &l) { return l.AutoCode; }))
        return true;
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // Another workstation numbering the same type waits here until this save commits or rolls back, and
    // then reads the codes it stored.
    if (db->GetDbType() == 1
        && !db->ExecParams(QStringLiteral("Select pg_advisory_xact_lock(hashtext('lw_unique_code'), ?)"),
                           {order.OrderType()}))
        return billFailDb(error, *db, QStringLiteral("等待唯一码编号失败"));
    // Read after the lock, so a save that held it has committed its codes and they count here.
    const std::optional<qint64> largest = LargestUniqueCode(*db, order.OrderType(), order.Code);
    if (!largest)
        return billFailDb(error, *db, QStringLiteral("读取已有唯一码失败"));
    qint64 last = *largest;
    // A code typed on a line of this bill counts too, or a numbered line could repeat it.
    int k = 0;
    // k is shared with the lambda by reference; each call skips AutoCode lines and returns the
    // next typed code.
    last = std::max(last, mdlBillLines::LargestNumericCode([&]() -> std::optional<QString> {
                        while (k < lines.size() && lines.at(k).AutoCode)
                            ++k;
                        if (k >= lines.size())
                            return std::nullopt;
                        return lines.at(k++).PiHao;
                    }));
    for (BillLine &l : lines)
        if (l.AutoCode && !linesPurged(l, hasAmountColumn))
            l.PiHao = mdlBillLines::UniqueCodeText(++last);
    return true;
}

// Stores a stock-take's lines and, for lines with a new price, updates the goods' SalePrice. Lines
// count as purged only when blank, so zero counts are kept. With no line left it succeeds without
// opening a transaction. Every line takes a fresh ID, and nothing is posted to stock here.
bool SavePDCJB(const clsOrder &order, QList<BillLine> &lines, const QString &warehouse, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    const QString table = GetOrderPropTableName(order.OrderType());
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const BillLine &l) { return linesPurged(l, false); }),
                lines.end());
    if (lines.isEmpty())
        return true;
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    const qint64 first = db->NextId(table, QStringLiteral("ID"), int(lines.size()));
    if (first <= 0)
        return billFailDb(error, *db, QStringLiteral("取得明细序号失败"));
    try {
        auto rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2"));
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("打开明细表失败"));
        for (int i = 0; i < lines.size(); ++i) {
            BillLine &l = lines[i];
            l.ID = int(first + i);
            l.OrderNo = i + 1;
            // The warehouse name is trimmed, so "A " and "A" name one warehouse.
            l.CKName = warehouse.trimmed();
            l.IOType = 0;
            rs->AddNew();
            if (l.serial)
                l.serial(*rs);
            else
                linesWriteDefault(*rs, l);
            rs->Fields(QStringLiteral("ID")).SetValue(l.ID);
            linesSetField(*rs, QStringLiteral("BillCode"), order.Code);
            linesSetField(*rs, QStringLiteral("OrderNo"), l.OrderNo);
            linesSetField(*rs, QStringLiteral("CKName"), l.CKName);
            // A stock-take line records the count and the price; it is no movement into or out of stock.
            linesSetField(*rs, QStringLiteral("IOType"), 0);
            rs->Update();
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("SavePDCJB"), QStringLiteral("cOrder"), e.text());
        return billFail(error, e.category(), QStringLiteral("保存单据明细失败：%1").arg(e.userText()));
    }
    for (const BillLine &l : lines) {
        // Only lines that carry a new price and name goods change the goods' sale price.
        if (!l.PriceNew || l.Code.isEmpty())
            continue;
        if (!db->ExecParams(QStringLiteral("Update Pub_CJB Set SalePrice = ? Where Code = ?"), {*l.PriceNew, l.Code}))
            return billFailDb(error, *db, QStringLiteral("更新商品售价失败"));
    }
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("保存单据明细失败"));
    return true;
}

bool UpdateDDState(const clsOrder &order, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // A line whose distribution is empty or was never set keeps the bill undistributed.
    const auto open = db->OpenRsParams(QStringLiteral("Select Count(*) From ") + GetOrderPropTableName(order.OrderType())
                                           + QStringLiteral(" Where (CusText5 = '' Or CusText5 Is Null) And BillCode = ?"),
                                       {order.Code});
    if (!open)
        return billFailDb(error, *db, QStringLiteral("读取分配状态失败"));
    // A bill with no lines counts 0 open lines and is marked distributed.
    const bool undistributed = !open->IsEOF() && open->Fields(0).Value().toLongLong() > 0;
    if (!db->ExecParams(QStringLiteral("Update ") + GetOrderTableName(order.OrderType()) + QStringLiteral(" Set DDState = ? Where Code = ?"),
                        {undistributed ? QString() : QStringLiteral("已分"), order.Code}))
        return billFailDb(error, *db, QStringLiteral("更新分配状态失败"));
    return true;
}

// Saves a whole goods bill in one transaction: what the stored bill touched is read first, because
// deleting its lines loses it. The header is saved, old lines are deleted, unique codes are
// numbered, and the lines are routed by type. Any failure returns before the commit.
bool SaveGoodsBill(clsOrder &order, QList<BillLine> &lines, bool isNew, BillError *error, bool hasAmountColumn)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    StockTouches old;
    RelatedSources oldSources;
    TransferShares transferred;
    if (!isNew && (!CollectStoredTouches(order, old, error) || !CollectStoredSources(order, oldSources, error)))
        return false;
    // A transfer's stored value shares are read before its lines are replaced, for
    // KeepTransferValue to compare with the new ones.
    if (!isNew && order.OrderType() == 57 && !ReadTransferShares(*db, order.Code, transferred, error))
        return false;
    if (!(isNew ? SaveNewOrder(order, error) : SaveEditOrder(order, error)))
        return false;
    const QString table = GetOrderPropTableName(order.OrderType());
    if (!isNew && !table.isEmpty()
        && !db->ExecParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode = ?"), {order.Code}))
        return billFailDb(error, *db, QStringLiteral("删除原有明细失败"));
    // Runs after the old lines are deleted and before any new line is written; stored codes of
    // this bill are left out either way.
    if (!NumberUniqueCodes(order, lines, error, hasAmountColumn))
        return false;
    // Receipts and payments of these types count as settled in full.
    if (order.OrderType() == 36 || order.OrderType() == 44) {
        if (!db->ExecParams(QStringLiteral("Update ") + GetOrderTableName(order.OrderType())
                                + QStringLiteral(" Set YSFMoney = TotalPrice Where Code = ?"),
                            {order.Code}))
            return billFailDb(error, *db, QStringLiteral("更新已结金额失败"));
        // The in-memory bill matches what was just written.
        order.YSFMoney = order.TotalPrice;
    }
    // 0 lets the first SaveMtls call keep the IDs of unchanged lines; only lines with a negative
    // ID draw new ones.
    int flag = 0;
    if (order.OrderType() == 54) {
        // The stock-take's lines move no stock; the lines an edit removed are posted again all the same.
        if (!SavePDCJB(order, lines, order.InCK, error) || !PostStock(old, error))
            return false;
    } else if (order.OrderType() == 57) {
        // A transfer: each line leaves the issuing warehouse and enters the receiving one, with its value.
        QList<BillLine> incoming = lines;
        TransferShares after;
        if (!SaveMtls(order, lines, -1, order.OutCK, flag, hasAmountColumn, error, &old, &oldSources))
            return false;
        flag = 1;
        if (!SaveMtls(order, incoming, 1, order.InCK, flag, hasAmountColumn, error)
            || !ReadTransferShares(*db, order.Code, after, error) || !KeepTransferValue(*db, transferred, after, error))
            return false;
    } else if (order.OrderType() == 58) {
        // An assembly: the item of the header enters the warehouse and its components leave it; taking
        // apart runs the other way. The header item is stored first, marked as such.
        QList<BillLine> item, parts;
        // IsZZCX 1 marks the header item; every other line is a component.
        for (const BillLine &l : lines)
            (l.IsZZCX == 1 ? item : parts) << l;
        // ZZCXType 0 brings the item in and takes the components out; any other value runs the
        // other way. Both sides post to InCK.
        const int itemDirection = order.ZZCXType == 0 ? 1 : -1;
        if (!SaveMtls(order, item, itemDirection, order.InCK, flag, hasAmountColumn, error, &old, &oldSources))
            return false;
        flag = 1;
        if (!SaveMtls(order, parts, -itemDirection, order.InCK, flag, hasAmountColumn, error))
            return false;
        // Item first, then components, matching the order in which they were stored.
        lines = item + parts;
    } else {
        // A negative InOutType means outgoing.
        const int direction = order.InOutType < 0 ? -1 : 1;
        QString warehouse;
        if (linesIsStockType(order.OrderType())) {
            const QStringList sides = PostingWarehouses(order);
            // The single posting warehouse when there is one, else InCK for incoming and OutCK for
            // outgoing; bills that are not stock types keep an empty warehouse.
            warehouse = sides.size() == 1 ? sides.first() : (direction > 0 ? order.InCK : order.OutCK);
        }
        if (!SaveMtls(order, lines, direction, warehouse, flag, hasAmountColumn, error, &old, &oldSources))
            return false;
    }
    // Type 7 also updates its DDState from its just-stored lines.
    if (order.OrderType() == 7 && !UpdateDDState(order, error))
        return false;
    if (!UpdateCrmInfoByOrder(order, error))
        return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("保存单据失败，所做修改已撤消"));
    return true;
}

} // namespace mdlJxc

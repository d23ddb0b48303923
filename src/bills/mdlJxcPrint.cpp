/*
 * Builds the SQL and bound values for printing a bill's header and lines, and the report
 * parameters taken from the bill's partners and the company data. GetPrintOrderSql and
 * GetPrintPropSql each return a PrintStatement whose params follow the order of the ? marks in its
 * sql, and OpenPrintStatement runs one on the account database. Both builders have two paths. An
 * ordinary bill is selected by its code. A consumption print with a room is selected by room and
 * bill codes, and for msgId 1166 by every bill of the checkout. BuildRptParm fills a flat
 * name-to-text table with the columns of rows under prefixes.
 */
#include "bills/mdlJxcPrint.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/printing/mdlRpt.h"

namespace mdlJxc {

namespace {

QString printNumber(double v)
{
    return QString::number(v, 'g', 15);
}

// The bills of a checkout as one bracketed condition (the room or table test then binds all of them).
QString printBillList(const PrintContext &ctx, QVariantList &params, const QString &fallbackBill)
{
    // Example: leftBillCodes A and B append A and B to params and return (BillCode = ? Or BillCode
    // = ?). With no codes, the fallback bill is bound alone, without brackets.
    QStringList tests;
    for (const QString &code : ctx.leftBillCodes) {
        tests << QStringLiteral("BillCode = ?");
        params << code;
    }
    if (tests.isEmpty()) {
        params << fallbackBill;
        return QStringLiteral("BillCode = ?");
    }
    return QLatin1Char('(') + tests.join(QStringLiteral(" Or ")) + QLatin1Char(')');
}

QString printChosenBill(const PrintContext &ctx)
{
    // A chosen room with a bill code wins; otherwise the room's own bill code is used, or an empty
    // code when there is no room.
    if (ctx.chosen && !ctx.chosen->BillCode.isEmpty())
        return ctx.chosen->BillCode;
    return ctx.room ? ctx.room->BillCode : QString();
}

// Every column of the row under prefix + its lower-cased name; a later column of the same name wins (the
// partner's code and name repeated as CorpCode and CorpName over the table's own columns of those names).
void printAddRow(QHash<QString, QString> &parms, const QString &prefix, Recordset &rs)
{
    // Names are lower-cased so lookups do not depend on a column's case; the values are the
    // fields' text.
    for (int i = 0; i < rs.FieldCount(); ++i)
        parms.insert(prefix + rs.Fields(i).Name().toLower(), rs.Fields(i).Text());
}

std::shared_ptr<Recordset> printOpen(Quarrydb11 &db, const QString &sql, const QVariantList &params, const QString &context)
{
    auto rs = db.OpenRsParams(sql, params);
    // A failed open is logged under BuildRptParm with the table as context, and the null record
    // set goes back to the caller.
    if (!rs)
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("BuildRptParm"), context, db.GetLastError());
    return rs;
}

} // namespace

PrintStatement GetPrintOrderSql(const PrintContext &ctx, const clsOrder &order, const QString &headerTable, int orderType)
{
    PrintStatement st;
    const QString h = headerTable;
    // Without consumption or a room, the print reads only the header row, by its code.
    if (!ctx.consumption || !ctx.room) {
        st.params << order.Code;
        // Type 56 and SC or CW tables are selected alone. Other headers also pick up three extras
        // by joining Pub_SFType once each on SKType, FKType and TKType.
        if (orderType == 56 || h.startsWith(QLatin1String("SC")) || h.startsWith(QLatin1String("CW"))) {
            st.sql = QStringLiteral("Select ") + h + QStringLiteral(".* From ") + h + QStringLiteral(" Where ") + h
                     + QStringLiteral(".Code = ?");
        } else {
            st.sql = QStringLiteral("Select ") + h + QStringLiteral(".*, S.SKTypeEx, F.FKTypeEx, T.TKTypeEx From ((") + h
                     + QStringLiteral(" Left Join Pub_SFType S On ") + h + QStringLiteral(".SKType = S.SKType) Left Join Pub_SFType F On ")
                     + h + QStringLiteral(".FKType = F.FKType) Left Join Pub_SFType T On ") + h
                     + QStringLiteral(".TKType = T.TKType Where ") + h + QStringLiteral(".Code = ?");
        }
        return st;
    }
    const PrintRoom &r = *ctx.room;
    QString table = h;
    QString columns;
    // %1 is filled with the chosen table at the end, and tail holds the values for the two Where
    // marks.
    QString where = QStringLiteral(" Where %1.Code = ? And BillCode = ?");
    QVariantList tail{r.Code, r.BillCode};
    // The column lists come first in the Select, so values bound for them go into st.params before
    // tail is appended.
    switch (ctx.msgId) {
    case 1164:
        table = QStringLiteral("Hotel_BKKD");
        columns = QStringLiteral("? As CodeList, ");
        st.params << r.ChildCodeList;
        break;
    case 1165:
        table = QStringLiteral("Hotel_YJGL");
        columns = QStringLiteral("? As CodeList, TotalPrice As YJMoney, ");
        st.params << r.ChildCodeList;
        break;
    case 1166:
        // FlagF 3 prints every bill of the checkout: tail keeps the room code, and printBillList
        // adds one value per bill.
        if (r.FlagF == 3) {
            table = QStringLiteral("Hotel_BKKD");
            columns = printNumber(r.GZMoney) + QStringLiteral(" As GZMoney, ") + printNumber(r.ZLMoney) + QStringLiteral(" As ZLMoney, ")
                      + printNumber(r.YHMoney) + QStringLiteral(" As YHMoney, ") + printNumber(r.YJMoney)
                      + QStringLiteral(" As YJMoney, ") + printNumber(r.BKZFMoney) + QStringLiteral(" As BKZFMoney, ");
            tail = {r.Code};
            where = QStringLiteral(" Where %1.Code = ? And ") + printBillList(ctx, tail, printChosenBill(ctx));
        } else if (ctx.saved) {
            // A saved consumption stays on the header table and binds BeginDate as a column value.
            columns = printNumber(r.GZMoney) + QStringLiteral(" As GZMoney, ? As BeginDate, ") + printNumber(r.ZLMoney)
                      + QStringLiteral(" As ZLMoney, ") + printNumber(r.YJMoney) + QStringLiteral(" As YJMoney, ")
                      + printNumber(r.BKZFMoney) + QStringLiteral(" As BKZFMoney, ");
            st.params << r.BeginDate;
        } else {
            table = QStringLiteral("Hotel_BKKD");
            // The unsaved case takes the bill code from the chosen room when there is one.
            const PrintRoom &c = ctx.chosen ? *ctx.chosen : r;
            columns = printNumber(r.DJQMoney) + QStringLiteral(" As DJQMoney, ") + printNumber(r.SSMoney) + QStringLiteral(" As SSMoney, ")
                      + printNumber(r.TotalSumHK) + QStringLiteral(" As TotalSumHK, ") + printNumber(r.TotalPrice)
                      + QStringLiteral(" As TotalPrice, ") + printNumber(r.ZLMoney) + QStringLiteral(" As ZLMoney, ")
                      + printNumber(r.YHMoney) + QStringLiteral(" As YHMoney, ") + printNumber(r.YJMoney)
                      + QStringLiteral(" As YJMoney, ") + printNumber(r.BKZFMoney) + QStringLiteral(" As BKZFMoney, ");
            tail = {r.Code, c.BillCode};
        }
        break;
    default:
        // Any other message binds the page codes, joined by commas, as CodeList.
        columns = printNumber(r.YJMoney) + QStringLiteral(" As YJMoney, ? As CodeList, ");
        st.params << ctx.pageCodes.join(QLatin1Char(','));
        break;
    }
    // Example for 1164: Select ? As CodeList, Hotel_BKKD.* From Hotel_BKKD Where Hotel_BKKD.Code =
    // ? And BillCode = ?, with params ChildCodeList, Code, BillCode.
    st.sql = QStringLiteral("Select ") + columns + table + QStringLiteral(".* From ") + table + where.arg(table);
    st.params << tail;
    return st;
}

std::shared_ptr<Recordset> OpenPrintStatement(const PrintStatement &statement)
{
    Quarrydb11 *db = billDb();
    // Without an account database the result is a null record set; otherwise the statement is run
    // as built.
    if (!db)
        return nullptr;
    return db->OpenRsParams(statement.sql, statement.params);
}

std::shared_ptr<Recordset> OpenPrintHeader(const PrintContext &ctx, const clsOrder &order, const QString &headerTable,
                                           int orderType)
{
    return OpenPrintStatement(GetPrintOrderSql(ctx, order, headerTable, orderType));
}

PrintStatement GetPrintPropSql(const PrintContext &ctx, const clsOrder &order, int orderType, const QString &lineTable,
                               int merge, int unprintedOnly, int group)
{
    PrintStatement st;
    const QString d = lineTable;
    // Consumption lines get SumHK and SumYH per line. Message 1166 takes every bill of the
    // checkout; other messages take the chosen bill.
    if (ctx.consumption && ctx.room) {
        const QString bill = printChosenBill(ctx);
        QString where = QStringLiteral("BillCode = ?");
        if (ctx.msgId == 1166)
            where = printBillList(ctx, st.params, bill);
        else
            st.params << bill;
        st.sql = QStringLiteral("Select *, OriginPrice*Amount As SumHK, Amount * (OriginPrice - Price) As SumYH From ") + d
                 + QStringLiteral(" Where ") + where;
        // unprintedOnly 1 keeps only lines with PrintFlag 0 and an MtlType other than 2.
        if (unprintedOnly == 1)
            st.sql += QStringLiteral(" And PrintFlag = 0 And MtlType <> 2");
        st.sql += group == 1 ? QStringLiteral(" Order By GroupName, OrderNo") : QStringLiteral(" Order By OrderNo");
        return st;
    }
    st.params << order.Code;
    // Only the two goods line tables get the goods view join and the merge. Any other line table
    // is read whole, and JXC_SQDetail is read through its view.
    if (d != QLatin1String("JXC_OrderCJB") && d != QLatin1String("JXC_IOCKCJB")) {
        const QString from = d == QLatin1String("JXC_SQDetail") ? QStringLiteral("v_JXC_SQDetail") : d;
        st.sql = QStringLiteral("Select * From ") + from + QStringLiteral(" Where BillCode = ? Order By OrderNo");
        return st;
    }
    // Merging sums the amounts of lines that share goods, unit and prices: two lines of 3 and 2 at
    // one price print as one line of 5.
    if (merge == 1) {
        st.sql = QStringLiteral("Select CLCode, CodeEx, CLName, XHType, Unit, OriginPrice, Price, CJPrice, Sum(Amount) As Amount, "
                                "Sum(OriginPrice*Amount) As SumHK, Sum(Price*Amount) As SumP, Sum(Cess*Price) As SumCess From ")
                 + d + QStringLiteral(" Where BillCode = ? Group By CLCode, CodeEx, CLName, XHType, Unit, OriginPrice, Price, CJPrice "
                                      "Order By CLCode");
        return st;
    }
    if (orderType == 56) {
        // For type 56, QMAmount is PDAmount minus Amount, and SumHK is SumP minus SumCess.
        st.sql = QStringLiteral("Select J.*, J.PDAmount - J.Amount As QMAmount, J.SumP - J.SumCess As SumHK, V.GroupName From ") + d
                 + QStringLiteral(" J Left Join v_PubCJB V On J.CLCode = V.Code Where J.BillCode = ?");
    } else {
        // The goods view shares column names with the lines: every line column is qualified.
        st.sql = QStringLiteral("Select J.*, J.OriginPrice*J.Amount As SumHK, V.GroupName From ") + d
                 + QStringLiteral(" J Left Join v_PubCJB V On J.CLCode = V.Code Where J.BillCode = ?");
        // Type 58 leaves out the IsZZCX lines, which BuildRptParm reads into the zz_ parameters;
        // type 57 keeps only lines with a negative IOType.
        if (orderType == 58)
            st.sql += QStringLiteral(" And J.IsZZCX = 0");
        else if (orderType == 57)
            st.sql += QStringLiteral(" And J.IOType < 0");
    }
    // Printed by goods category: the lines of one group stand together, in their order within it.
    st.sql += group == 1 ? QStringLiteral(" Order By V.GroupName, J.OrderNo") : QStringLiteral(" Order By J.OrderNo");
    return st;
}

void BuildRptParm(QHash<QString, QString> &parms, const clsOrder &order, int orderType, const QString &lineTable)
{
    // Starts from an empty table, so a closed database returns no parameters.
    parms = QHash<QString, QString>();
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return;
    // A partner is looked up by name, and only the first row found is used. An empty name or no
    // row adds nothing.
    auto partner = [&](const QString &table, const QString &name, const QString &prefix) {
        if (name.isEmpty())
            return;
        auto rs = printOpen(*db, QStringLiteral("Select *, Code As CorpCode, Name As CorpName From ") + table
                                     + QStringLiteral(" Where Name = ?"),
                            {name}, table);
        if (rs && !rs->IsEOF())
            printAddRow(parms, prefix, *rs);
    };
    // Supplier columns get the prefix v_, customer columns c_.
    partner(QStringLiteral("Pub_Vender"), order.Vender, QStringLiteral("v_"));
    partner(QStringLiteral("Pub_Customer"), order.Customer, QStringLiteral("c_"));
    // The company items; two codes that differ only in case name one item, the first entry's text.
    const mdlRpt::Parms company = mdlRpt::SysInfoParms(*db);
    // Company items never overwrite a key already set from a partner row.
    for (auto it = company.cbegin(); it != company.cend(); ++it)
        if (!parms.contains(it.key()))
            parms.insert(it.key(), it.value());
    // Only type 58 adds the zz_ parameters.
    if (orderType != 58)
        return;
    auto rs = printOpen(*db, QStringLiteral("Select *, CJPrice*Amount As SumHK From ") + lineTable
                                 + QStringLiteral(" Where BillCode = ? And IsZZCX = 1 Order By OrderNo"),
                        {order.Code}, lineTable);
    // The first IsZZCX line supplies the zz_ columns, with SumHK computed as CJPrice times Amount.
    if (rs && !rs->IsEOF())
        printAddRow(parms, QStringLiteral("zz_"), *rs);
    // ZZCXType 0 picks the first caption; any other value picks the second.
    parms.insert(QStringLiteral("zz_zzcxtype"), order.ZZCXType == 0 ? QStringLiteral("组装单") : QStringLiteral("拆卸单"));
}

} // namespace mdlJxc

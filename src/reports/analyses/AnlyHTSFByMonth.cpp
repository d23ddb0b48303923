/*
 * Builds the contract receipt and payment plan by month in the user's copy of HT_SFJHEx and loads
 * it into the grid. groupingOf turns the grid type into the group columns and switches. A Run
 * object carries the condition prefix, the group column list and the NameX key expression into
 * every query and update, so each aggregate lands on the row with the same key. Inside one
 * transaction the base rows are inserted with every derived figure at 0. Update statements then
 * fill, in a fixed order, the monthly plan, the first month's figures, the differences and,
 * depending on the grouping, the areas and the category unit prices. The result is read back in
 * the grid type's order, and the month headers are captioned before the grid is loaded.
 */
#include "reports/analyses/AnlyHTSFByMonth.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridOrderBy.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <QMap>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr const char *kHtsfLog = mdlRpt::anlylog::HTSFByMonth;
// The widest period in calendar months, matching the twelve YSFM columns.
constexpr int kMaxMonths = 12;

// What a grid type changes: the group columns, one row per contract instead of one per group,
// whether a project must be chosen, whether month headers are captioned, and whether the area and
// category price columns are filled.
struct Grouping {
    QStringList columns;
    bool perContract = false, projectNeeded = false, monthCaptions = false, areas = false, categoryPrices = false;
};

// Any type outside 4141 to 4146, 4140 included, gets one row per contract, keyed by Code, with
// captioned months.
Grouping groupingOf(int gridType)
{
    const QStringList project{QStringLiteral("XMName")};
    const QStringList full{QStringLiteral("XMName"), QStringLiteral("GCLBCode"), QStringLiteral("GCLB"),
                           QStringLiteral("Vender")};
    switch (gridType) {
    case 4141: return {full, false, true, false, true, false};
    case 4142: return {project, false, false, false, true, false};
    case 4143: return {project, false, false, false, true, true};
    case 4144: return {{QStringLiteral("XMName"), QStringLiteral("Vender")}, false, false, true, false, false};
    case 4145: return {full, false, true, false, true, false};
    case 4146: return {project, false, false, false, true, false};
    default: return {{QStringLiteral("Code")}, true, false, true, false, false};
    }
}

// The row key: the group columns joined, an empty column counting as empty text.
QString nameOf(const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("Coalesce(%1,'')").arg(c);
    // The parts are joined with no separator: XMName "P" and Vender "V" give the key "PV". Every
    // grouped query uses this expression, so the keys of the base rows and of the later aggregates
    // agree.
    return parts.join(QStringLiteral(" || "));
}

// Figures that later steps write or add up. They are inserted as 0 so that sums such as SumYSFM
// never meet a Null, and a group without plan rows shows 0.
const char *const kZeroColumns[] = {
    "YSFM1",    "YSFM2",    "YSFM3",    "YSFM4",    "YSFM5",    "YSFM6",    "YSFM7",  "YSFM8",  "YSFM9",  "YSFM10",
    "YSFM11",   "YSFM12",   "SumYSFM",  "SumWSFMJ", "YSFD1",    "YSFD2",    "YSFD3",  "CurSFKMoney", "CurQDMoney",
    "SumJDWSF", "SumGD1",   "SumGD2",   "SumGD3",   "SumGD4",   "SumGD5",   "GCJZMJ", "GCJRMJ", "GCKGJZMJ", "GCKGJRMJ",
    "DFPrice",  "KSDBL",    "KSPrice"};
// Price1 to Price20, one column per category code from 1 to 20.
constexpr int kPriceColumns = 20;

// Holds what every statement of one run shares. It keeps references to the run and to the
// grouping, so both must outlive it. last holds the statement sent most recently.
class Run {
public:
    Run(const mdlRpt::ContractPlanRun &r, const Grouping &g, const QString &t) : run(r), grouping(g), table(t)
    {
        prefix = mdlRpt::AnlyCondPrefix(r.cond);
        groups = g.columns.join(QLatin1Char(','));
        name = nameOf(g.columns);
    }
    // A statement without values goes through ExecSql and one with values through ExecParams. A
    // failure is logged with the statement and thrown.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        last = sql;
        if (!(params.isEmpty() ? gDbAdo->ExecSql(sql) : gDbAdo->ExecParams(sql, params)))
            mdlRpt::AnlyDbFail(kHtsfLog, sql);
    }
    std::shared_ptr<Recordset> open(const QString &sql, const QVariantList &params = {})
    {
        last = sql;
        auto rs = params.isEmpty() ? gDbAdo->OpenRs(sql) : gDbAdo->OpenRsParams(sql, params);
        if (!rs)
            mdlRpt::AnlyDbFail(kHtsfLog, sql);
        return rs;
    }
    // One figure per group over a range of dates, written into the group's row.
    void sumInto(const QString &column, const QString &from, const QString &amount, const QString &dateColumn,
                 const QDateTime &lo, const QDateTime &hi, const QString &where = QString())
    {
        // The prefix is either empty or ends in "And ", so the date range closes the Where clause
        // in both cases. A group with no rows in the range is not updated and keeps its 0.
        const QString sql = QStringLiteral("Select %1 As NameX, Sum(%2) As S From %3 Where %4 %5 %6>=? And %6<? "
                                           "Group By %7")
                                .arg(name, amount, from, prefix, where, dateColumn, groups);
        const auto rs = open(sql, {lo, hi});
        // The figure is set, not added. Each group appears once in the aggregate, and the update
        // reaches every row that carries its NameX.
        const QString update = QStringLiteral("Update %1 Set %2=? Where NameX=?").arg(table, column);
        for (; !rs->IsEOF(); rs->MoveNext())
            exec(update, {lwmoney::number(rs->Value(QStringLiteral("S"))), rs->Text(QStringLiteral("NameX"))});
    }

    const mdlRpt::ContractPlanRun &run;
    const Grouping &grouping;
    QString table, prefix, groups, name, last;
};

// Shows only the first count month columns and captions them from the period's first month.
// Columns the grid lacks are skipped, and at most the first two fixed rows get the caption.
void captionMonths(lw::ui::FlexGrid *grid, int year, int month, int count)
{
    for (int i = 1; i <= kMaxMonths; ++i) {
        const int c = grid->colIndex(QStringLiteral("YSFM%1").arg(i));
        if (c < 0)
            continue;
        grid->setColHidden(c, i > count);
        if (i > count)
            continue;
        const QString caption = mdlRpt::ContractPlanMonthCaption(year, month, i);
        for (int r = 0; r < std::min(2, grid->fixedRows()); ++r)
            grid->setTextMatrix(r, c, caption);
    }
}

} // namespace

namespace mdlRpt {

QString ContractPlanMonthCaption(int startYear, int startMonth, int i)
{
    // Months are counted from year 0 so that the place i rolls across year ends. For a period
    // starting in month 11 of year Y, i = 3 gives month 1 of year Y+1.
    const int at = startYear * 12 + startMonth - 1 + i - 1;
    return QStringLiteral("付款计划\r%1年%2月").arg(at / 12).arg(at % 12 + 1);
}

std::shared_ptr<Recordset> AnlyHTSFByMonth(const ContractPlanRun &run, lw::ui::FlexGrid *grid,
                                           QHash<QString, QVariant> *projectRow, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kHtsfLog);
    const Grouping g = groupingOf(run.gridType);
    // Checked before anything is written, so a refused run leaves the work table and the grid as
    // they were.
    if (g.projectNeeded && run.project.trimmed().isEmpty()) {
        lw::MsgBox(QStringLiteral("还未选定项目，请先选择项目!"), lw::vbExclamation);
        return nullptr;
    }
    const auto [lo, hi] = mdlRpt::AnlyPeriod(kHtsfLog, run.start, run.end);
    const QDate first = lo.date(), last = hi.date().addDays(-1);
    // Counts the calendar months touched, both ends included. Month 11 of year Y to month 2 of Y+1
    // counts 4, and a few days across a month end count 2.
    const int months = (last.year() * 12 + last.month()) - (first.year() * 12 + first.month()) + 1;
    if (months > kMaxMonths) {
        lw::MsgBox(QStringLiteral("统计期间跨%1个月，合同收付款计划最多按12个月统计，请缩短统计期间").arg(months),
                   lw::vbExclamation);
        return nullptr;
    }
    mdlSystem::ProgressScope progress(QStringLiteral("正在分析合同应收付款"));
    // Filled only for 4141 and only when a map is given. The map is cleared first, then filled
    // from the project's row under lower-case names, and stays empty when no project of that name
    // is found.
    if (run.gridType == 4141 && projectRow) {
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From HT_XMB Where Name=?"), {run.project});
        if (!rs)
            mdlRpt::AnlyDbFail(kHtsfLog, QStringLiteral("HT_XMB"));
        projectRow->clear();
        if (!rs->IsEOF())
            for (int i = 0; i < rs->FieldCount(); ++i)
                projectRow->insert(rs->Fields(i).Name().toLower(), rs->Fields(i).Value());
    }
    const QString t = mdlRpt::AnlyUserTable(kHtsfLog, QStringLiteral("HT_SFJHEx"), QString());
    if (workTable)
        *workTable = t;
    Run r(run, g, t);
    // The first-month figures cover the whole calendar month of the period's first day, including
    // days before the period starts.
    const QDate monthStart(first.year(), first.month(), 1);
    const QDateTime m0(monthStart, QTime(0, 0)), m1(monthStart.addMonths(1), QTime(0, 0));
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok())
            mdlRpt::AnlyDbFail(kHtsfLog, t);
        // The base rows in the order of their key, the same on every engine: numbered as they are written (the
        // contract list keeps its order without numbers), every figure that a later step adds to starting at 0.
        const QString sums = QStringLiteral("TotalPrice,AuthMoney,AuthDiffMoney,SumWSFMoney,SumYSFMoney,SumCont");
        const QString base = g.perContract
            ? QStringLiteral("Select %1 As NameX,ID As ObjID,XMName,GCLBCode,GCLB,Vender,BZRate,%2 From HTB Where %3 1=1")
                  .arg(r.name, sums, r.prefix)
            // contracts without a project are left out
            : QStringLiteral("Select %1 As NameX,%2,Sum(TotalPrice) As TotalPrice,Sum(AuthMoney) As AuthMoney,"
                             "Sum(AuthDiffMoney) As AuthDiffMoney,Sum(SumWSFMoney) As SumWSFMoney,"
                             "Sum(SumYSFMoney) As SumYSFMoney,Sum(SumCont) As SumCont From HTB Where %3 XMName<>'' "
                             "Group By %2")
                  .arg(r.name, r.groups, r.prefix);
        const auto groupsRs = r.open(base);
        const QStringList textCols = g.perContract
            ? QStringList{QStringLiteral("XMName"), QStringLiteral("GCLBCode"), QStringLiteral("GCLB"), QStringLiteral("Vender")}
            : g.columns;
        const QStringList numberCols = QStringList{QStringLiteral("TotalPrice"), QStringLiteral("AuthMoney"),
                                                   QStringLiteral("AuthDiffMoney"), QStringLiteral("SumWSFMoney"),
                                                   QStringLiteral("SumYSFMoney"), QStringLiteral("SumCont")}
            + (g.perContract ? QStringList{QStringLiteral("BZRate")} : QStringList());
        // One base row, kept in memory so that it can be sorted before it is numbered. key is
        // NameX, obj is the contract ID (0 when grouped), and values holds the text columns
        // followed by the number columns.
        struct BaseRow {
            QString key;
            qint64 obj = 0;
            QVariantList values;
        };
        std::vector<BaseRow> baseRows;
        for (; !groupsRs->IsEOF(); groupsRs->MoveNext()) {
            BaseRow b;
            b.key = groupsRs->Text(QStringLiteral("NameX"));
            if (g.perContract)
                b.obj = groupsRs->Value(QStringLiteral("ObjID")).toLongLong();
            for (const QString &c : textCols)
                b.values << groupsRs->Value(c);
            for (const QString &c : numberCols)
                b.values << lwmoney::number(groupsRs->Value(c));
            baseRows.push_back(std::move(b));
        }
        // Contracts that share a Code are ordered by their ID.
        std::sort(baseRows.begin(), baseRows.end(),
                  [](const BaseRow &a, const BaseRow &b) { return std::tie(a.key, a.obj) < std::tie(b.key, b.obj); });
        QStringList zero;
        for (const char *c : kZeroColumns)
            zero << QString::fromLatin1(c);
        for (int i = 1; i <= kPriceColumns; ++i)
            zero << QStringLiteral("Price%1").arg(i);
        const QStringList columns = QStringList{QStringLiteral("ID"), QStringLiteral("OrderNO"), QStringLiteral("NameX"),
                                                QStringLiteral("ObjID")}
            + textCols + numberCols + zero;
        // The values follow columns. ID gets the 1-based position, and so does OrderNO for grouped
        // rows only. ObjID is set only per contract. Then come the base values, then one 0 for
        // each zero column.
        mdlRpt::AnlyInsertRows(kHtsfLog, t, columns, baseRows.size(), [&](size_t i, QVariantList &v) {
            const BaseRow &b = baseRows[i];
            v << int(i + 1) << (g.perContract ? QVariant() : QVariant(int(i + 1))) << b.key
              << (g.perContract ? QVariant(b.obj) : QVariant());
            v += b.values;
            for (qsizetype z = 0; z < zero.size(); ++z)
                v << 0.0;
        });
        mdlSystem::ProgressValue(20);

        // The plan by month: a month's place counts from the first month of the period across year ends.
        const QString plan = QStringLiteral("Select %1 As NameX, Year(YSDate) As LYear, Month(YSDate) As LMonth, "
                                            "Sum(YSMoney) As YSM From v_HT_SFJH Where %2 YSDate>=? And YSDate<? "
                                            "Group By %3, Year(YSDate), Month(YSDate)")
                                 .arg(r.name, r.prefix, r.groups);
        const auto planned = r.open(plan, {lo, hi});
        for (; !planned->IsEOF(); planned->MoveNext()) {
            const int y = int(lwmoney::number(planned->Value(QStringLiteral("LYear"))));
            const int m = int(lwmoney::number(planned->Value(QStringLiteral("LMonth"))));
            // Example: with a first month of 11 in year Y, a plan row for month 2 of year Y+1
            // gives i = 4 and goes into YSFM4.
            const int i = (y * 12 + m) - (first.year() * 12 + first.month()) + 1;
            if (i < 1 || i > kMaxMonths)
                continue;
            r.exec(QStringLiteral("Update %1 Set YSFM%2=? Where NameX=?").arg(t).arg(i),
                   {lwmoney::number(planned->Value(QStringLiteral("YSM"))), planned->Text(QStringLiteral("NameX"))});
        }
        // Runs after the monthly updates. Columns past the period still hold their inserted 0.
        r.exec(QStringLiteral("Update %1 Set SumYSFM=YSFM1+YSFM2+YSFM3+YSFM4+YSFM5+YSFM6+YSFM7+YSFM8+YSFM9+YSFM10+YSFM11"
                              "+YSFM12").arg(t));
        r.exec(QStringLiteral("Update %1 Set SumWSFMJ=SumWSFMoney-SumYSFM").arg(t));
        mdlSystem::ProgressValue(40);

        // The first month by ten days, then what was received or paid and what was signed in it.
        const QDateTime d11(monthStart.addDays(10), QTime(0, 0)), d21(monthStart.addDays(20), QTime(0, 0));
        // Days 1 to 10, 11 to 20, and 21 to the end of the first month, each as a half-open range.
        r.sumInto(QStringLiteral("YSFD1"), QStringLiteral("v_HT_SFJH"), QStringLiteral("YSMoney"), QStringLiteral("YSDate"), m0, d11);
        r.sumInto(QStringLiteral("YSFD2"), QStringLiteral("v_HT_SFJH"), QStringLiteral("YSMoney"), QStringLiteral("YSDate"), d11, d21);
        r.sumInto(QStringLiteral("YSFD3"), QStringLiteral("v_HT_SFJH"), QStringLiteral("YSMoney"), QStringLiteral("YSDate"), d21, m1);
        r.sumInto(QStringLiteral("CurSFKMoney"), QStringLiteral("v_HTSFB"), QStringLiteral("SSMoney"), QStringLiteral("SSDate"), m0, m1);
        r.sumInto(QStringLiteral("CurQDMoney"), QStringLiteral("HTB"), QStringLiteral("TotalPrice"), QStringLiteral("BillDate"), m0, m1);
        mdlSystem::ProgressValue(60);

        // The order matters: SumGD2 reads SumGD1, and SumGD5 reads SumYSFM written above.
        for (const char *set : {"SumJDWSF=SumCont-SumYSFMoney", "SumGD1=TotalPrice-AuthDiffMoney-SumYSFMoney",
                                "SumGD2=SumWSFMoney-SumGD1", "SumGD3=TotalPrice-AuthDiffMoney-SumWSFMoney",
                                "SumGD4=SumCont-SumYSFMoney", "SumGD5=SumWSFMoney-SumYSFM"})
            r.exec(QStringLiteral("Update %1 Set %2").arg(t, QString::fromLatin1(set)));

        // The area columns come from the project's HT_XMB row: the largest value when the name
        // repeats, 0 when there is none.
        if (g.areas) {
            QStringList areas;
            for (const char *c : {"GCJZMJ", "GCJRMJ", "GCKGJZMJ", "GCKGJRMJ"})
                areas << QStringLiteral("%1=Coalesce((Select Max(B.%1) From HT_XMB B Where B.Name=%2.XMName),0)")
                             .arg(QString::fromLatin1(c), t);
            r.exec(QStringLiteral("Update %1 Set %2").arg(t, areas.join(QLatin1Char(','))));
            // Applies only where GCKGJZMJ is positive, so elsewhere DFPrice and KSDBL stay 0, and
            // so does KSPrice. Example: TotalPrice 1000000, GCKGJZMJ 2000 and GCKGJRMJ 500 give
            // DFPrice 500, KSDBL 0.25 and KSPrice 875.
            r.exec(QStringLiteral("Update %1 Set DFPrice=TotalPrice/GCKGJZMJ,KSDBL=GCKGJRMJ/GCKGJZMJ Where GCKGJZMJ>0").arg(t));
            r.exec(QStringLiteral("Update %1 Set KSPrice=DFPrice*(1+1-KSDBL)").arg(t));
        }
        if (g.categoryPrices) {
            // Runs after the areas, because it divides by GCKGJZMJ; 4143 turns on both steps.
            const auto cat = r.open(QStringLiteral("Select XMName,GCLBCode,Sum(TotalPrice) As SumTotalPrice From HTB "
                                                   "Where %1 1=1 Group By XMName,GCLBCode,GCLB").arg(r.prefix));
            for (; !cat->IsEOF(); cat->MoveNext()) {
                // The category code, read as a number, picks the Price column. Code 3 with a total
                // of 600000, on a project with GCKGJZMJ 2000, writes Price3 = 300. The total
                // enters the statement as a literal, and only the project name is bound.
                const int n = int(lwmoney::number(cat->Value(QStringLiteral("GCLBCode"))));
                if (n < 1 || n > kPriceColumns) // a category without a price column of its own
                    continue;
                const double sum = lwmoney::number(cat->Value(QStringLiteral("SumTotalPrice")));
                r.exec(QStringLiteral("Update %1 Set Price%2=%3/GCKGJZMJ Where XMName=? And GCKGJZMJ>0")
                           .arg(t).arg(n).arg(SqlQuote::number(sum)),
                       {cat->Text(QStringLiteral("XMName"))});
            }
        }
        mdlSystem::ProgressValue(80);

        if (!tx.commit())
            mdlRpt::AnlyDbFail(kHtsfLog, t);
    }
    // The rows are returned in the grid type's order rather than by ID.
    const QString result = QStringLiteral("Select * From ") + t + QLatin1Char(' ')
        + mdlGridEx::GetGridOrderBySql(run.gridType, true, QString());
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kHtsfLog, result);
    // Month headers are set only for groupings that ask for them and only when a grid is given,
    // before the grid is loaded.
    if (grid && g.monthCaptions)
        captionMonths(grid, first.year(), first.month(), months);
    lwmoney::loadGrid(kHtsfLog, grid, rs, run.subtotal, run.total);
    return rs;
}

} // namespace mdlRpt

/*
 * Computes two one-year analyses from the v_cjkc movements. Stock by month reads one pass of sums
 * grouped by goods key and month and folds it into one CkkcMonthGroup per key. It then turns the
 * months into running totals, builds a detached record set of the year's sums ordered by code, and
 * fills the grid ordered by first month. The structure analysis reads the year's totals first and
 * binds them as the divisors of a second grouped query. A failed step ends the run through
 * AnlyFail or AnlyDbFail, which throw AnlyError.
 */
#include "reports/analyses/AnlyCKKC.h"

#include "core/mdlAccountDb.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "reports/analyses/AnlyConventions.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace mdlRpt {

namespace {

// The movements of one calendar year: [1 January, 1 January of the next year).
QString ckkcYearRange(int year)
{
    // Both years are padded to four digits: 2026 gives BillDate>=#2026-01-01# And
    // BillDate<#2027-01-01#. AnlyYear accepts at most 9998, so the next year also fits four
    // digits.
    return QStringLiteral("BillDate>=#%1-01-01# And BillDate<#%2-01-01#").arg(year, 4, 10, QLatin1Char('0'))
        .arg(year + 1, 4, 10, QLatin1Char('0'));
}

// One goods key's months, indexed 1 to 12 with slot 0 unused. After the running-total pass,
// amount[m] and price[m] hold the sums through month m, so slot 12 is the year's sum.
struct CkkcMonthGroup {
    QVariantList key;
    std::array<double, 13> amount{}, price{};
    std::array<bool, 13> moved{};
    int first = 13;  // the first month with a movement
};

double ckkcNumber(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

std::shared_ptr<Recordset> AnlyCKKCByMonth(lw::ui::FlexGrid *grid, const QString &yearText, const QString &goodsColumns)
{
    const char *const log = anlylog::CKKCByMonth;
    AnlyNeedDb(log);
    const QStringList goods = AnlyGoodsColumnsOrFail(log, goodsColumns);
    const int year = AnlyYear(log, yearText);
    AnlyProgress progress(QStringLiteral("正在进行商品计算分析"));
    const QString list = goods.join(QLatin1Char(','));
    const int nk = int(goods.size());

    // One pass: the year's sums per goods key and month; the months are added up below.
    const auto rs = AnlyOpen(log, QStringLiteral("Select ") + list
                                      + QStringLiteral(",Month(BillDate) As MonthNo,Sum(Amount*IOType) As SumAmount,"
                                                       "Sum(SumP*IOType) As SumPrice From v_cjkc Where ")
                                      + ckkcYearRange(year) + QStringLiteral(" Group By ") + list
                                      + QStringLiteral(",Month(BillDate)"));
    // Key text over all goods columns, null-safe and lower-cased, so codes that differ only in
    // case add into one group.
    const AnlyRowKey key(goods, goods);
    QHash<QString, size_t> at;
    std::vector<CkkcMonthGroup> groups;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QVariantList k;
        for (int i = 0; i < nk; ++i)
            k << rs->Fields(i).Value();
        const int month = rs->Fields(nk).Value().toInt();
        // A month outside 1 to 12 would index past the arrays, and a null date reads as 0; such
        // rows are dropped.
        if (month < 1 || month > 12)
            continue;
        const QString kt = key.of(k);
        auto it = at.find(kt);
        if (it == at.end()) {
            it = at.insert(kt, groups.size());
            groups.push_back(CkkcMonthGroup{k, {}, {}, {}, 13});
        }
        CkkcMonthGroup &g = groups[it.value()];
        g.amount[size_t(month)] += ckkcNumber(rs->Fields(nk + 1).Value());
        g.price[size_t(month)] += ckkcNumber(rs->Fields(nk + 2).Value());
        g.moved[size_t(month)] = true;
        g.first = std::min(g.first, month);
    }
    // A row comes in the month of its first movement, by goods code within a month.
    const auto textOf = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // Grid order: by first month, then by each goods column compared case-insensitively, with null
    // taken as empty text.
    std::sort(groups.begin(), groups.end(), [&](const CkkcMonthGroup &a, const CkkcMonthGroup &b) {
        if (a.first != b.first)
            return a.first < b.first;
        for (int i = 0; i < nk; ++i) {
            const int c = textOf(a.key.at(i)).compare(textOf(b.key.at(i)), Qt::CaseInsensitive);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    // Running totals: January 5 and March -2 give amount[1]=5, [2]=5, [3]=3, and 3 through [12]. A
    // month without movement takes the previous month's value.
    for (CkkcMonthGroup &g : groups)
        for (int m = 2; m <= 12; ++m) {
            g.amount[size_t(m)] += g.amount[size_t(m - 1)];
            g.price[size_t(m)] += g.price[size_t(m - 1)];
        }

    // The result: the year's sums per goods key, by goods code, cut from the database.
    const auto result = AnlyOpen(log, QStringLiteral("Select ") + list
                                          + QStringLiteral(",Sum(Amount*IOType) As SumAmount,Sum(SumP*IOType) As SumPrice"
                                                           " From v_cjkc Where 1=-1 Group By ")
                                          + list);
    // The statement above matches no row and only gives the result its columns. The rows are added
    // here from the groups, with slot 12 as SumAmount and SumPrice.
    result->Detach();
    std::vector<size_t> byCode(groups.size());
    for (size_t i = 0; i < byCode.size(); ++i)
        byCode[i] = i;
    // The result is ordered by the first goods column only; stable_sort keeps the grid order among
    // equal codes.
    std::stable_sort(byCode.begin(), byCode.end(), [&](size_t a, size_t b) {
        return textOf(groups[a].key.at(0)).compare(textOf(groups[b].key.at(0)), Qt::CaseInsensitive) < 0;
    });
    // A failing AddNew, field assignment or Update ends the run through AnlyFail, which logs the
    // error and throws AnlyError.
    try {
        for (size_t i : byCode) {
            result->AddNew();
            for (int c = 0; c < nk; ++c)
                result->Fields(c) = groups[i].key.at(c);
            result->Fields(QStringLiteral("SumAmount")) = groups[i].amount[12];
            result->Fields(QStringLiteral("SumPrice")) = groups[i].price[12];
            result->Update();
        }
        result->MoveFirst();
    } catch (const std::exception &e) {
        AnlyFail(log, QStringLiteral("result"), QString::fromUtf8(e.what()));
    }

    if (grid) {
        // Removes every data row and keeps the fixed ones.
        grid->setRows(grid->fixedRows());
        const auto colOf = [grid](const QString &k) { return grid->colIndex(k); };
        std::array<int, 13> amountCol{}, sumCol{};
        for (int m = 1; m <= 12; ++m) {
            amountCol[size_t(m)] = colOf(QStringLiteral("Amount%1").arg(m));
            sumCol[size_t(m)] = colOf(QStringLiteral("Sum%1").arg(m));
        }
        std::vector<int> keyCol;
        for (const QString &c : goods)
            keyCol.push_back(colOf(c));
        for (const CkkcMonthGroup &g : groups) {
            grid->setRows(grid->rows() + 1);
            const int r = grid->rows() - 1;
            grid->setRowData(r, lw::ui::FlexRowData::fromNumber(0));
            // Column 0 numbers the data rows from 1.
            grid->setTextMatrix(r, 0, QString::number(r - grid->fixedRows() + 1));
            // Only a column index above 0 is written, since column 0 carries the row number.
            for (int i = 0; i < nk; ++i)
                if (keyCol[size_t(i)] > 0)
                    grid->setTextMatrix(r, keyCol[size_t(i)], textOf(g.key.at(i)));
            // Months before the first movement stay blank. A key first moved in March gets cells
            // from Amount3 and Sum3 through month 12, each with its running total.
            for (int m = g.first; m <= 12; ++m) {
                if (amountCol[size_t(m)] > 0)
                    grid->setCellValue(r, amountCol[size_t(m)], g.amount[size_t(m)]);
                if (sumCol[size_t(m)] > 0)
                    grid->setCellValue(r, sumCol[size_t(m)], g.price[size_t(m)]);
            }
        }
        // The total row is added only when there are data rows.
        if (!groups.empty())
            mdlGridEx::GridCalcSumRow(grid, false, true);
    }
    return result;
}

std::shared_ptr<Recordset> AnlyCKKCJG(const QString &yearText, const QString &goodsColumns)
{
    const char *const log = anlylog::CKKCJG;
    AnlyNeedDb(log);
    const QStringList goods = AnlyGoodsColumnsOrFail(log, goodsColumns);
    const int year = AnlyYear(log, yearText);
    AnlyProgress progress(QStringLiteral("正在进行商品计算分析"));
    const QString list = goods.join(QLatin1Char(','));
    const QString range = ckkcYearRange(year);
    const auto totals = AnlyOpen(log, QStringLiteral("Select Sum(Amount*IOType) As TotalAmount,Sum(SumP*IOType) As TotalPrice"
                                                     " From v_cjkc Where ")
                                          + range);
    // No row, or a null sum, reads as 0.
    double totalAmount = totals->IsEOF() ? 0 : ckkcNumber(totals->Fields(0).Value());
    double totalPrice = totals->IsEOF() ? 0 : ckkcNumber(totals->Fields(1).Value());
    // A total of 0 divides as 1: the shares are then 100 times the sums.
    if (totalAmount == 0)
        totalAmount = 1;
    if (totalPrice == 0)
        totalPrice = 1;
    // The two ? are bound in order to totalAmount and totalPrice: a key with 50 of a year total of
    // 200 gets PerAmount 25. SumCessP gets no share.
    return AnlyOpen(log,
                    QStringLiteral("Select ") + list
                        + QStringLiteral(",Sum(Amount*IOType) As SumAmount,100.0*Sum(Amount*IOType)/? As PerAmount,"
                                         "Sum(SumCess*IOType) As SumCessP,Sum(SumP*IOType) As SumPrice,"
                                         "100.0*Sum(SumP*IOType)/? As PerPrice From v_cjkc Where ")
                        + range + QStringLiteral(" Group By ") + list + QStringLiteral(" Order By ") + list,
                    {totalAmount, totalPrice});
}

} // namespace mdlRpt

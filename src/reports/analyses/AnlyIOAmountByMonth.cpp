/*
 * Sums one year's purchase or sales quantities and amounts per goods group and month. The grid
 * gets one row per group with a column pair per month. The caller gets the same figures as a
 * record set with one row per group and month. The grouped query runs twice: first to fill the
 * grid through an in-memory map, then with an order for the returned set. An empty year returns
 * nullptr before the grid is touched.
 */
#include "reports/analyses/AnlyIOAmountByMonth.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <array>
#include <map>

namespace {

constexpr const char *kByMonthLog = mdlRpt::anlylog::IOAmountByMonth;

// A group's goods values and its twelve monthly sums. used marks the months the query returned, so
// that cells of months without rows are left untouched.
struct ByMonthRow {
    QHash<QString, QString> goods;
    std::array<double, 12> amount{}, sum{};
    std::array<bool, 12> used{};
};

void setByMonthCell(lw::ui::FlexGrid *grid, int r, const QString &key, const QVariant &v)
{
    const int c = grid->colIndex(key);
    if (c >= 0)
        grid->setCellValue(r, c, v);
}

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOAmountByMonth(int direction, const QString &yearText, const QString &goodsColumns,
                                               lw::ui::FlexGrid *grid)
{
    mdlRpt::AnlyNeedDb(kByMonthLog);
    const int y = mdlRpt::AnlyYear(kByMonthLog, yearText);
    const QStringList cols = mdlRpt::AnlyGoodsColumnsOrFail(kByMonthLog, goodsColumns);
    // Any direction other than 1 means sales from v_cjSale, with every sum multiplied by -1.
    const int d = direction == 1 ? 1 : -1;
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行商品计算分析"));
    const QString l = cols.join(QLatin1Char(','));
    // The .arg calls are applied one after another. The list has passed AnlyGoodsColumnsOrFail and
    // names only goods columns, so it holds no % marker that a later .arg would replace.
    const QString sql = QStringLiteral("SELECT %1, Month(BillDate) AS [Month], Sum(%2*Amount*IOType) AS SumAmount, "
                                       "Sum(%2*SumP*IOType) AS SumPrice FROM %3 WHERE BillDate>=? AND BillDate<? "
                                       "GROUP BY %1, Month(BillDate)")
                            .arg(l)
                            .arg(d)
                            .arg(d == 1 ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale"));
    // The whole calendar year as a half-open range.
    const QVariantList bounds{QDateTime(QDate(y, 1, 1), QTime(0, 0)), QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))};
    const auto rs = gDbAdo->OpenRsParams(sql, bounds);
    if (!rs)
        mdlRpt::AnlyDbFail(kByMonthLog, sql);
    if (rs->IsEOF())
        return nullptr;
    // Rows keyed by the whole goods column list, in the order of its values.
    std::map<QStringList, ByMonthRow> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList key;
        for (const QString &c : cols)
            key << rs->Text(c);
        ByMonthRow &row = rows[key];
        for (int i = 0; i < cols.size(); ++i)
            row.goods.insert(cols[i], key[i]);
        // A month outside 1..12 is skipped, but its group still gets its row.
        const int m = int(lwmoney::number(rs->Value(QStringLiteral("Month"))));
        if (m < 1 || m > 12)
            continue;
        row.amount[size_t(m - 1)] += lwmoney::number(rs->Value(QStringLiteral("SumAmount")));
        row.sum[size_t(m - 1)] += lwmoney::number(rs->Value(QStringLiteral("SumPrice")));
        row.used[size_t(m - 1)] = true;
    }
    if (grid) {
        // The grid keeps only its fixed rows, then gets one row per group in the map's key order.
        // Cells for columns the grid lacks are skipped.
        grid->setRows(grid->fixedRows());
        for (const auto &[key, row] : rows) {
            const int r = grid->rows();
            grid->setRows(r + 1);
            for (auto it = row.goods.cbegin(); it != row.goods.cend(); ++it)
                setByMonthCell(grid, r, it.key(), it.value());
            double amount = 0, total = 0;
            for (int m = 1; m <= 12; ++m) {
                if (!row.used[size_t(m - 1)])
                    continue;
                setByMonthCell(grid, r, QStringLiteral("Amount%1").arg(m), row.amount[size_t(m - 1)]);
                setByMonthCell(grid, r, QStringLiteral("Sum%1").arg(m), row.sum[size_t(m - 1)]);
                amount += row.amount[size_t(m - 1)];
                total += row.sum[size_t(m - 1)];
            }
            // The row totals add up only the months that had rows.
            setByMonthCell(grid, r, QStringLiteral("Amount"), amount);
            setByMonthCell(grid, r, QStringLiteral("TotalPrice"), total);
        }
        mdlGridEx::GridCalcSumRow(grid, false, true);
    }
    // The returned set is ordered by the goods columns and then by month, independently of the
    // grid.
    auto result = gDbAdo->OpenRsParams(sql + QStringLiteral(" ORDER BY ") + l + QStringLiteral(", Month(BillDate)"), bounds);
    if (!result)
        mdlRpt::AnlyDbFail(kByMonthLog, sql);
    return result;
}

} // namespace mdlRpt

/*
 * Builds the book stock of a stock take. Movements in v_cjkc dated before the run moment are
 * summed per goods key, and per warehouse when asked. The sums are stored in the user's Anly_CKCJB
 * table, joined with v_Pub_CJB and returned. AnlyPDCKCJB then rewrites a grid from those rows. The
 * sum query, the inserts and the joined read share one transaction, committed only after the
 * result is open.
 */
#include "reports/analyses/AnlyPDCKCJB.h"

#include "core/mdlAccountDb.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/AnlyConventions.h"

#include <vector>

namespace mdlRpt {

namespace {

const char *const kTakeLog = anlylog::PDCKCJB;

// Output names, paired by index with the expressions of kTakeSums; the loop bound of 5 and the
// column list both depend on the two arrays keeping five entries in matching order.
const char *const kTakeQM[] = {"QMAmount", "QMSumPrice", "QMCusVal1", "QMCusVal2", "QMCusVal3"};
const char *const kTakeSums[] = {"Amount*IOType", "Amount*CostPrice*IOType", "CusVal1*Amount*IOType",
                             "CusVal2*Amount*IOType", "CusVal3*Amount*IOType"};

} // namespace

std::shared_ptr<Recordset> AnlyPDCKCJBRows(const StockTakeRequest &r, QString *workTable)
{
    AnlyNeedDb(kTakeLog);
    const QStringList goods = AnlyGoodsColumnsOrFail(kTakeLog, r.goodsColumns);
    const QString cond = AnlyNormalizeCond(r.cond);
    QStringList keyCols = goods;
    if (r.perWarehouse)
        keyCols.prepend(QStringLiteral("CKName"));
    const QString k = keyCols.join(QLatin1Char(','));
    // Without per-warehouse keys, order type 57 is left out of the sums.
    const QString x = r.perWarehouse ? QString() : QStringLiteral(" And OrderType<>57");
    const QString table = AnlyUserTable(kTakeLog, QStringLiteral("Anly_CKCJB"), QString());
    if (workTable)
        *workTable = table;

    QString sql = QStringLiteral("Select ") + k;
    for (int i = 0; i < 5; ++i)
        sql += QStringLiteral(",Sum(%1) As %2").arg(QLatin1String(kTakeSums[i]), QLatin1String(kTakeQM[i]));
    sql += QStringLiteral(" From v_cjkc Where BillDate<? ") + cond + x + QStringLiteral(" Group By ") + k;

    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        AnlyDbFail(kTakeLog, QStringLiteral("begin"));
    const QDateTime now = r.now.isValid() ? r.now : QDateTime::currentDateTime();
    const auto book = AnlyOpen(kTakeLog, sql, {now});
    QStringList cols = keyCols;
    for (const char *c : kTakeQM)
        cols << QString::fromLatin1(c);
    std::vector<QVariantList> rows;
    for (; !book->IsEOF(); book->MoveNext()) {
        QVariantList v;
        for (int i = 0; i < cols.size(); ++i) {
            // Fields are read by position, which relies on the select listing the key columns and
            // then the five sums, in the order of cols.
            const QVariant x = book->Fields(i).Value();
            // An empty sum (no movement with a custom value) counts as 0.
            v << (i >= keyCols.size() && x.isNull() ? QVariant(0.0) : x);
        }
        rows.push_back(std::move(v));
    }
    AnlyInsertRows(kTakeLog, table, cols, rows.size(), [&](size_t i, QVariantList &values) { values << rows[i]; });
    QStringList own;
    for (const QString &c : cols)
        own << QStringLiteral("A.") + c;
    // The left join keeps goods missing from the catalogue, with their catalogue columns empty.
    const auto result = AnlyOpen(kTakeLog, QStringLiteral("Select ") + own.join(QLatin1Char(','))
                                           + QStringLiteral(",C.CostPrice,C.SalePrice,C.GroupName,C.GroupID From ") + table
                                           + QStringLiteral(" As A Left Join v_Pub_CJB As C On A.CLCode=C.Code"
                                                            " Order By C.GroupID,A.CLCode,A.CLName,A.Unit"));
    if (!tx.commit())
        AnlyDbFail(kTakeLog, QStringLiteral("commit"));
    return result;
}

int AnlyPDCKCJB(lw::ui::FlexGrid &grid, const StockTakeRequest &r)
{
    AnlyProgress progress(QStringLiteral("正在进行商品库存统计"));
    const auto rs = AnlyPDCKCJBRows(r);
    // Removes every data row and keeps only the fixed header rows.
    grid.setRows(grid.fixedRows());
    const int qmCol = grid.colIndex(u"QMAmount");
    const int pdCol = grid.colIndex(u"PDAmount");
    int written = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        auto line = std::make_shared<clsMtl>();
        line->Serial(true, *rs);
        // Each line starts with amount 0, and its cost price is carried into the origin price and
        // from there into the CJ price.
        line->SetAmount(0);
        line->SetOriginPrice(line->CostPrice);
        line->SetCJPrice(line->OriginPrice());
        line->ID = -1;
        grid.setRows(grid.rows() + 1);
        const int row = grid.rows() - 1;
        mdlMtl::UpdateMtlToGrid(grid, line, row, true);
        const QVariant qm = rs->Fields(QStringLiteral("QMAmount")).Value();
        const double book = qm.isNull() ? 0 : qm.toDouble();
        if (qmCol >= 0)
            grid.setCellValue(row, qmCol, book);
        // PDAmount copies what the grid now holds in QMAmount when that column exists, otherwise
        // the book quantity, so the counted quantity starts equal to the book.
        if (pdCol >= 0)
            grid.setCellValue(row, pdCol, qmCol >= 0 ? grid.valueMatrix(row, qmCol) : book);
        ++written;
    }
    return written;
}

} // namespace mdlRpt

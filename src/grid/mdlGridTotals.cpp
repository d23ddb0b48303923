/*
 * Fills grids with computed rows: LoadGridByRsSum copies a record set into a grid, optionally with
 * a subtotal row after each run of equal group text taken from column 1's field and a grand total
 * at the end, while GridCalcSum and the GridCalcSumRow procedures total a grid already filled.
 * Every total is built by totalsAddRows, which adds chosen numeric columns of a row range onto
 * what the target row already holds, so recomputing callers first put 0 in the target's numeric
 * cells. Subtotal rows carry row data 1 and data rows 0, which lets a grand total add only the
 * subtotal rows instead of counting records twice. Rate columns are filled by totalsRate after the
 * sums.
 */
#include "grid/mdlGridTotals.h"

#include "core/mdlFile.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <algorithm>
#include <vector>

namespace mdlGridEx {

namespace {

const QString kTotalCaption = QStringLiteral("合计：");
const QString kSubtotalCaption = QStringLiteral("小计：");

bool totalsIsNumericCol(const lw::ui::FlexGrid &g, int c)
{
    // Column data types 3 and 5 are the only ones treated as numbers.
    const int t = g.colDataType(c);
    return t == 3 || t == 5;
}

// The columns a total adds: numeric ones, bound to the record set where `bound` is given, and not unit
// prices where `skipUnitPrices`.
std::vector<int> totalsColumns(const lw::ui::FlexGrid &g, const std::vector<bool> *bound, bool skipUnitPrices)
{
    // Columns come out in ascending order; fixed columns are never included.
    std::vector<int> cols;
    for (int c = g.fixedCols(); c < g.cols(); ++c) {
        if (!totalsIsNumericCol(g, c))
            continue;
        // A column beyond the end of the bound vector counts as unbound.
        if (bound && !(c < int(bound->size()) && (*bound)[std::size_t(c)]))
            continue;
        if (skipUnitPrices && IsUnitPriceKey(g.colKey(c)))
            continue;
        cols.push_back(c);
    }
    return cols;
}

std::vector<bool> totalsBoundColumns(const lw::ui::FlexGrid &g, Recordset &rs)
{
    // One flag per grid column, fixed ones included so indices line up; fixed columns stay false.
    std::vector<bool> bound(std::size_t(std::max(g.cols(), 0)), false);
    QStringList names;
    for (int j = 0; j < rs.FieldCount(); ++j)
        names << rs.Fields(j).Name();
    for (int c = g.fixedCols(); c < g.cols(); ++c) {
        const QString key = g.colKey(c);
        for (const QString &n : std::as_const(names)) {
            // A column with an empty key never binds, even to a field with an empty name.
            if (!key.isEmpty() && n.compare(key, Qt::CaseInsensitive) == 0) {
                bound[std::size_t(c)] = true;
                break;
            }
        }
    }
    return bound;
}

// Adds rows [from, to) (only those with row data 1 when onlySubtotals) into `target`: each column starts
// from the number its target cell holds. Columns are written only when at least one row was added.
void totalsAddRows(lw::ui::FlexGrid &g, int target, int from, int to, const std::vector<int> &cols, bool onlySubtotals)
{
    // One running sum per entry of cols, in the same order.
    std::vector<double> sums(cols.size(), 0.0);
    bool any = false;
    for (int r = from; r < to; ++r) {
        // Row data 1 marks the subtotal rows that LoadGridByRsSum's closeGroup writes.
        if (onlySubtotals && g.rowData(r).number() != 1.0)
            continue;
        any = true;
        for (std::size_t k = 0; k < cols.size(); ++k)
            sums[k] += g.numberMatrix(r, cols[k]);
    }
    // With no row added the target keeps its texts, so an empty range does not turn blank cells
    // into 0.
    if (!any)
        return;
    // Adds to the target's current number rather than overwriting it: a target holding 5 with rows
    // holding 3 and 4 ends at 12.
    for (std::size_t k = 0; k < cols.size(); ++k)
        g.setCellValue(target, cols[k], g.numberMatrix(target, cols[k]) + sums[k]);
}

// 100 * num / den read from the row; `whenZero` is written when den is 0 (an invalid QVariant: the cell is
// emptied). A column the grid lacks leaves the rate as it is.
void totalsRate(lw::ui::FlexGrid &g, int row, const char *rateKey, const char *numKey, const char *denKey,
                const QVariant &whenZero)
{
    const int rate = g.colIndex(QString::fromLatin1(rateKey));
    const int num = g.colIndex(QString::fromLatin1(numKey));
    const int den = g.colIndex(QString::fromLatin1(denKey));
    // Column 0 or a missing rate or base column leaves the rate untouched.
    if (rate <= 0 || den <= 0)
        return;
    const double d = g.numberMatrix(row, den);
    // When den is 0, a whenZero of "100" writes "100" and an invalid one empties the cell.
    if (d == 0.0) {
        if (whenZero.isValid())
            g.setTextMatrix(row, rate, whenZero.toString());
        else
            g.setTextMatrix(row, rate, QString());
        return;
    }
    if (num <= 0)
        return;
    // Example: num 25 and den 200 give 12.5.
    g.setCellValue(row, rate, 100.0 * g.numberMatrix(row, num) / d);
}

} // namespace

bool IsUnitPriceKey(const QString &key)
{
    // Exact match without case: "Price" counts, "SalePrice" does not.
    for (const char *k : {"price", "agio", "cjprice", "originprice"})
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int FirstVisibleCol(const lw::ui::FlexGrid *grid)
{
    if (!grid)
        return 0;
    // Fixed columns are never returned; with 0, callers write their captions into column 0.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (!grid->colHidden(c))
            return c;
    return 0;
}

QVariant LoadGridByRsSum(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal, bool total,
                         bool clearFirst, int mergeMode, int page, int pageSize)
{
    if (!grid || !rs)
        return QVariant();
    try {
        // Merge mode 1 selects merge setting 3, any other mode 5.
        grid->setMergeCells(mergeMode == 1 ? 3 : 5);
        // Group text is read from the field named like the key of column 1.
        const QString groupKey = grid->cols() > 1 ? grid->colKey(1) : QString();
        if (clearFirst)
            grid->setRows(grid->fixedRows());
        const int firstVisible = FirstVisibleCol(grid);
        // An empty set leaves a cleared grid cleared and reports invalid.
        if (rs->RecordCount() < 1)
            return QVariant();
        const std::vector<bool> bound = totalsBoundColumns(*grid, *rs);
        const std::vector<int> sumCols = totalsColumns(*grid, &bound, false);
        // Field of each bound column, and the group field (-1: the set lacks it, one group).
        std::vector<int> fieldOf(bound.size(), -1);
        int groupField = -1;
        // Each bound grid column takes the first field whose name matches its key without case;
        // the group field is found the same way.
        for (int j = 0; j < rs->FieldCount(); ++j) {
            const QString name = rs->Fields(j).Name();
            if (groupField < 0 && !groupKey.isEmpty() && name.compare(groupKey, Qt::CaseInsensitive) == 0)
                groupField = j;
            for (int c = grid->fixedCols(); c < grid->cols(); ++c)
                if (bound[std::size_t(c)] && fieldOf[std::size_t(c)] < 0
                    && name.compare(grid->colKey(c), Qt::CaseInsensitive) == 0)
                    fieldOf[std::size_t(c)] = j;
        }
        int groupStart = grid->fixedRows();
        // Appends a subtotal row summing every row from groupStart to the row just above it, marks
        // it with row data 1 for the grand total, and starts the next group after it.
        const auto closeGroup = [&](bool numbered) {
            grid->setRows(grid->rows() + 1);
            const int sr = grid->rows() - 1;
            totalsAddRows(*grid, sr, groupStart, sr, sumCols, false);
            grid->setRowData(sr, lw::ui::FlexRowData::fromNumber(1));
            if (numbered)
                grid->setTextMatrix(sr, 0, QString::number(sr));
            grid->setTextMatrix(sr, firstVisible, kSubtotalCaption);
            groupStart = sr + 1;
        };
        // previous starts as this sentinel so the group test does not close a group before the
        // first record.
        const QString noRecordYet = QStringLiteral("\r");
        QString previous = noRecordYet;
        int counter = 0;
        rs->MoveFirst();
        if (pageSize != 0) {
            // Page 3 of 50 moves 100 records past the first; page 1 or lower moves none; pageSize
            // 0 reads from the first record with no limit.
            const int skip = std::max(0, (page - 1) * pageSize);
            if (skip > 0)
                rs->Move(skip);
        }
        // Needs one fixed row and one fixed column; with subtotals the row-by-row loop is used
        // instead.
        const bool bulk = !subtotal && grid->fixedRows() == 1 && grid->fixedCols() == 1;
        if (bulk) {
            // Without subtotal rows the page goes in through the grid's bulk path: one notification, and the
            // record's values copied straight into the row.
            std::vector<int> slotOfColumn(fieldOf.size(), -1);
            std::vector<int> fields;
            // Only bound, non-fixed columns get a slot: slotOfColumn[c] is the index of column c's
            // value in buffer, -1 for every other column.
            for (std::size_t c = 0; c < fieldOf.size(); ++c) {
                if (c >= std::size_t(grid->fixedCols()) && fieldOf[c] >= 0) {
                    slotOfColumn[c] = int(fields.size());
                    fields.push_back(fieldOf[c]);
                }
            }
            const int startPos = rs->AbsolutePosition();
            // Records left from the current position: 120 records read from position 101 give 20,
            // capped at pageSize when it is 2 or more; a position below 1 gives 0.
            qsizetype count = startPos >= 1 ? qsizetype(rs->RecordCount() - startPos + 1) : 0;
            if (pageSize >= 2)
                count = std::min<qsizetype>(count, pageSize);
            std::vector<QVariant> buffer(fields.size());
            grid->appendRecords(
                count,
                [&](qsizetype) -> const QVariant * {
                    rs->ReadValues(fields, buffer.data());
                    rs->MoveNext();
                    return buffer.data();
                },
                slotOfColumn);
        }
        // Skipped entirely after the bulk path.
        while (!bulk && !rs->IsEOF()) {
            QString current;
            if (subtotal) {
                if (groupField >= 0)
                    current = rs->Fields(groupField).Text();
                // A change of group text closes the previous group before the new record's row is
                // added; without a group field current stays empty, so all records form one group.
                if (previous != current && previous != noRecordYet)
                    closeGroup(true);
            }
            grid->setRows(grid->rows() + 1);
            const int r = grid->rows() - 1;
            for (int c = grid->fixedCols(); c < int(fieldOf.size()); ++c) {
                const int f = fieldOf[std::size_t(c)];
                if (f < 0)
                    continue;
                const QVariant v = rs->Fields(f).Value();
                // An invalid field value leaves the cell as it is.
                if (v.isValid())
                    grid->setCellValue(r, c, v);
            }
            // Row data 0 marks a data row; column 0 gets the row's index.
            grid->setRowData(r, lw::ui::FlexRowData::fromNumber(0));
            grid->setTextMatrix(r, 0, QString::number(r));
            previous = current;
            ++counter;
            rs->MoveNext();
            // The page limit applies only when pageSize is 2 or more.
            if (pageSize >= 2 && counter >= pageSize)
                break;
        }
        // No row was added, so neither subtotal nor total rows are written.
        if (grid->rows() == grid->fixedRows())
            return QVariant();
        // The last group is closed here, without a row number.
        if (subtotal)
            closeGroup(false);
        if (total) {
            grid->setRows(grid->rows() + 1);
            const int tr = grid->rows() - 1;
            grid->setTextMatrix(tr, firstVisible, kTotalCaption);
            // With subtotals only rows with row data 1 are added, so each record counts once;
            // without them every data row is.
            totalsAddRows(*grid, tr, grid->fixedRows(), tr, sumCols, subtotal);
            // Emptied when SumRealPrice is 0.
            totalsRate(*grid, tr, "PerSumLR", "SumLR", "SumRealPrice", QVariant());
            // These two rates show "100" when the previous amount is 0.
            if (grid->colIndex(u"PerAmount") > 0 && grid->colIndex(u"PreAmount") > 0)
                totalsRate(*grid, tr, "PerAmount", "IncAmount", "PreAmount", QStringLiteral("100"));
            if (grid->colIndex(u"PerSumPrice") > 0 && grid->colIndex(u"PreSumPrice") > 0)
                totalsRate(*grid, tr, "PerSumPrice", "IncSumPrice", "PreSumPrice", QStringLiteral("100"));
        }
        GridSetRowNoWidth(grid);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("LoadGridByRsSum"), QString(),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

void GridCalcSum(lw::ui::FlexGrid *detail, lw::ui::FlexGrid *totalGrid)
{
    if (!detail || !totalGrid || totalGrid->rows() < 1)
        return;
    // Every numeric column of the total row, the last one too, starts from 0, so each call shows plain sums;
    // the others (names, codes, dates, check boxes) have no total and stay empty.
    const int shared = std::min(detail->cols(), totalGrid->cols());
    // Only columns both grids have are reset, judged by the detail grid's data types.
    for (int c = detail->fixedCols(); c < shared; ++c)
        totalGrid->setTextMatrix(0, c, totalsIsNumericCol(*detail, c) ? QStringLiteral("0") : QString());
    // With no data rows the total row keeps the zeros and gets no caption.
    if (detail->fixedRows() < detail->rows()) {
        const int firstVisible = FirstVisibleCol(detail);
        if (firstVisible > 0 && firstVisible < totalGrid->cols())
            totalGrid->setTextMatrix(0, firstVisible, kTotalCaption);
        // Unit-price columns are left out, so their total cells stay "0".
        std::vector<int> cols = totalsColumns(*detail, nullptr, true);
        // Passes the first and the last data row of the detail.
        const std::vector<double> sums = detail->columnSums(cols, detail->fixedRows(), detail->rows() - 1);
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (cols[k] < totalGrid->cols())
                totalGrid->setCellValue(0, cols[k], totalGrid->numberMatrix(0, cols[k]) + sums[k]);
        // The rate is worked out in the total grid from its own summed columns.
        totalsRate(*totalGrid, 0, "SumLRRate", "SumLR", "SumCost", QVariant());
    }
    // Column 0 takes the detail's width so the two grids' columns line up.
    if (detail->cols() > 0 && totalGrid->cols() > 0)
        totalGrid->setColWidth(0, detail->colWidth(0));
}

void GridCalcSumRowByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal)
{
    if (!grid || !rs)
        return;
    const int firstVisible = FirstVisibleCol(grid);
    // Unlike the other total rows, this one also sums unit-price columns that are bound to fields.
    const std::vector<bool> bound = totalsBoundColumns(*grid, *rs);
    // The new row's range ends just above it, so it never adds itself.
    grid->setRows(grid->rows() + 1);
    const int tr = grid->rows() - 1;
    grid->setTextMatrix(tr, firstVisible, kTotalCaption);
    totalsAddRows(*grid, tr, grid->fixedRows(), tr, totalsColumns(*grid, &bound, false), subtotal);
}

void GridCalcSumRow(lw::ui::FlexGrid *grid, bool subtotal, bool addRow)
{
    if (!grid)
        return;
    const int firstVisible = FirstVisibleCol(grid);
    if (addRow)
        grid->setRows(grid->rows() + 1);
    // Without addRow the existing last row becomes the total and is left out of its own range.
    const int tr = grid->rows() - 1;
    // Resetting the numeric cells to 0 first makes repeated calls show fresh sums instead of
    // adding onto an old total.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (totalsIsNumericCol(*grid, c))
            grid->setTextMatrix(tr, c, QStringLiteral("0"));
    grid->setTextMatrix(tr, firstVisible, kTotalCaption);
    totalsAddRows(*grid, tr, grid->fixedRows(), tr, totalsColumns(*grid, nullptr, true), subtotal);
}

void GridCalcSumRowEx(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->rows() <= grid->fixedRows())
        return;
    const int firstVisible = FirstVisibleCol(grid);
    // The last row is reused only when it already shows the total caption in the first visible
    // column; otherwise a new row is appended.
    if (grid->textMatrix(grid->rows() - 1, firstVisible) != kTotalCaption)
        grid->setRows(grid->rows() + 1);
    const int tr = grid->rows() - 1;
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (totalsIsNumericCol(*grid, c))
            grid->setTextMatrix(tr, c, QStringLiteral("0"));
    // Marks the row as a node row.
    grid->setIsSubtotal(tr, true);
    grid->setTextMatrix(tr, firstVisible, kTotalCaption);
    // Every row above the total is added, subtotal rows and data rows alike.
    totalsAddRows(*grid, tr, grid->fixedRows(), tr, totalsColumns(*grid, nullptr, true), false);
}

} // namespace mdlGridEx

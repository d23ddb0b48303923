// Goods lines in grids: the key tables of writing, refreshing and reading a goods row.
#include "goods/mdlMtl.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSystemProgress.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexText.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QDate>

#include <functional>
#include <optional>
#include <vector>

namespace mdlMtl {

namespace {

using lw::ui::FlexGrid;

// A cell of the write table: a text, or a number the grid stores typed (it reads back as the default
// number text, without formatting every number of a large load).
struct GridWriteKey {
    // The grid column key looked up by colIndex.
    const char16_t *key;
    // Reads the cell's value from a line. A QString result is written as text, and any other value
    // is written typed (see writeRow).
    std::function<QVariant(clsMtl &)> value;
};

// What UpdateMtlToGrid writes, in its order.
const std::vector<GridWriteKey> &gridWriteKeys()
{
    // Built once on first use; cells are written in this order. CLCode and CLName repeat Code and
    // name, so grids keyed either way get them.
    static const std::vector<GridWriteKey> keys = {
        {u"ID", [](clsMtl &m) { return QVariant(int(m.ID)); }},
        {u"OrderNo", [](clsMtl &m) { return QVariant(int(m.OrderNo)); }},
        {u"MtlType", [](clsMtl &m) { return QVariant(int(m.MtlType)); }},
        {u"Code", [](clsMtl &m) { return QVariant(m.Code); }},
        {u"CodeEx", [](clsMtl &m) { return QVariant(m.CodeEx); }},
        {u"BarCode", [](clsMtl &m) { return QVariant(m.BarCode); }},
        {u"Color", [](clsMtl &m) { return QVariant(m.Color); }},
        {u"SizeEx", [](clsMtl &m) { return QVariant(m.SizeEx); }},
        {u"PinPai", [](clsMtl &m) { return QVariant(m.PinPai); }},
        {u"PiHao", [](clsMtl &m) { return QVariant(m.PiHao); }},
        {u"FCode", [](clsMtl &m) { return QVariant(m.FCode); }},
        {u"PosCode", [](clsMtl &m) { return QVariant(m.PosCode); }},
        {u"EmpMan", [](clsMtl &m) { return QVariant(m.EmpMan); }},
        {u"MoneyType", [](clsMtl &m) { return QVariant(m.MoneyType); }},
        {u"SName", [](clsMtl &m) { return QVariant(m.sName); }},
        {u"Name", [](clsMtl &m) { return QVariant(m.name); }},
        {u"CLCode", [](clsMtl &m) { return QVariant(m.Code); }},
        {u"CLName", [](clsMtl &m) { return QVariant(m.name); }},
        {u"GroupName", [](clsMtl &m) { return QVariant(m.GroupName); }},
        {u"ProductArea", [](clsMtl &m) { return QVariant(m.ProductArea); }},
        {u"Unit", [](clsMtl &m) { return QVariant(m.Unit); }},
        {u"XHType", [](clsMtl &m) { return QVariant(m.XHType); }},
        {u"Amount", [](clsMtl &m) { return QVariant(double(m.Amount())); }},
        {u"AmountExec", [](clsMtl &m) { return QVariant(double(m.AmountExec)); }},
        {u"PDAmount", [](clsMtl &m) { return QVariant(double(m.PDAmount)); }},
        {u"QMAmount", [](clsMtl &m) { return QVariant(double(m.PDAmount - m.Amount())); }},
        {u"OriginPrice", [](clsMtl &m) { return QVariant(double(m.OriginPrice())); }},
        {u"CJPrice", [](clsMtl &m) { return QVariant(double(m.CJPrice())); }},
        {u"RateType", [](clsMtl &m) { return QVariant(int(m.RateType)); }},
        {u"Price", [](clsMtl &m) { return QVariant(double(m.Price())); }},
        {u"Price1", [](clsMtl &m) { return QVariant(double(m.Price1)); }},
        {u"Price2", [](clsMtl &m) { return QVariant(double(m.Price2)); }},
        {u"Agio", [](clsMtl &m) { return QVariant(double(m.Agio())); }},
        {u"AgioFlag", [](clsMtl &m) { return QVariant(int(m.AgioFlag)); }},
        {u"CostPrice", [](clsMtl &m) { return QVariant(double(m.CostPrice)); }},
        {u"BuyPrice", [](clsMtl &m) { return QVariant(double(m.BuyPrice)); }},
        {u"SalePrice", [](clsMtl &m) { return QVariant(double(m.SalePrice)); }},
        // No new price is an empty cell, never 0: the price adjustment's save leaves that goods' price alone.
        {u"PriceNew", [](clsMtl &m) { return m.PriceNew != 0 ? QVariant(double(m.PriceNew)) : QVariant(); }},
        {u"JF", [](clsMtl &m) { return QVariant(double(m.JF)); }},
        {u"Remark", [](clsMtl &m) { return QVariant(m.Remark); }},
        {u"Memos", [](clsMtl &m) { return QVariant(m.Memos); }},
        {u"UseDate", [](clsMtl &m) { return QVariant(int(m.UseDate)); }},
        {u"XFDate", [](clsMtl &m) { return QVariant(m.XFDate); }},
        {u"ColorGroupID", [](clsMtl &m) { return QVariant(int(m.ColorGroupID)); }},
        {u"SizeGroupID", [](clsMtl &m) { return QVariant(int(m.SizeGroupID)); }},
        {u"JS", [](clsMtl &m) { return QVariant(double(m.JS)); }},
        {u"PerJS", [](clsMtl &m) { return QVariant(double(m.PerJS())); }},
        {u"FZUnit", [](clsMtl &m) { return QVariant(m.FZUnit()); }},
        {u"UBAmount", [](clsMtl &m) { return QVariant(double(m.UBAmount())); }},
        {u"UAmount1", [](clsMtl &m) { return QVariant(double(m.UAmount1())); }},
        {u"UAmount2", [](clsMtl &m) { return QVariant(double(m.UAmount2())); }},
        {u"CusVal1", [](clsMtl &m) { return QVariant(double(m.CusVal1)); }},
        {u"CusVal2", [](clsMtl &m) { return QVariant(double(m.CusVal2)); }},
        {u"CusVal3", [](clsMtl &m) { return QVariant(double(m.CusVal3)); }},
        {u"CusText1", [](clsMtl &m) { return QVariant(m.CusText1); }},
        {u"CusText2", [](clsMtl &m) { return QVariant(m.CusText2); }},
        {u"CusText3", [](clsMtl &m) { return QVariant(m.CusText3); }},
        {u"CusText4", [](clsMtl &m) { return QVariant(m.CusText4); }},
        {u"CusText5", [](clsMtl &m) { return QVariant(m.CusText5); }},
        {u"XQDate", [](clsMtl &m) { return QVariant(m.XQDate); }},
        {u"SJJHDate", [](clsMtl &m) { return QVariant(m.SJJHDate); }},
        {u"RelBillCode", [](clsMtl &m) { return QVariant(m.RelBillCode); }},
        {u"RelBillDate", [](clsMtl &m) { return QVariant(m.RelBillDate); }},
        {u"RelOrderType", [](clsMtl &m) { return QVariant(int(m.RelOrderType)); }},
    };
    return keys;
}

// The columns of the write keys in one grid, found once per call (once per load for a whole grid).
struct GridWritePlan {
    // Pairs of column index and key. Only keys found at an index above 0 are kept, so column 0 is
    // never written and keys the grid lacks cost nothing per row.
    std::vector<std::pair<int, const GridWriteKey *>> cols;
    explicit GridWritePlan(const FlexGrid &grid)
    {
        for (const GridWriteKey &k : gridWriteKeys())
            if (const int c = grid.colIndex(QStringView(k.key)); c > 0)
                cols.emplace_back(c, &k);
    }
};

// Data rows run from fixedRows to rows - 1. With 1 fixed row and 5 rows, these are rows 1 to 4.
bool gridIsDataRow(const FlexGrid &grid, int row)
{
    return row >= grid.fixedRows() && row < grid.rows();
}

// Every failure in this file is logged under the source "mdlMtl", with the procedure's name.
void logGrid(const char *procedure, const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QString::fromLatin1(procedure), context, description);
}

bool writeRow(FlexGrid &grid, const std::shared_ptr<clsMtl> &line, int row, const GridWritePlan &plan)
{
    // The row data holds the shared line itself. UpdateTailGridByRow and UpdateTailGridRows later
    // read the same object back from it.
    grid.setRowData(row, lw::ui::FlexRowData::fromObject(line));
    // With a fixed column, column 0 shows a 1-based running number. With 2 fixed rows, row 2 shows
    // "1" and row 5 shows "4".
    if (grid.fixedCols() > 0)
        grid.setTextMatrix(row, 0, QString::number(row - grid.fixedRows() + 1));
    clsMtl &m = *line;
    for (const auto &[c, key] : plan.cols) {
        const QVariant v = key->value(m);
        // Text goes in as text, and everything else goes in typed. An empty QVariant, such as a
        // PriceNew of 0, is written as an empty cell.
        if (v.typeId() == QMetaType::QString)
            grid.setTextMatrix(row, c, v.toString());
        else
            grid.setCellValue(row, c, v);
    }
    // The marking covers columns 0 to 3, or fewer on a narrow grid: with 3 columns it covers 0 to
    // 2.
    const int lastMarked = std::min(3, grid.cols() - 1);
    // The order matters. The returned colour comes after the unsaved one, so a returned unsaved
    // line shows as returned. EditFlag 1 then colours the whole row over both.
    if (!m.IsSaved)
        grid.setCell(lw::ui::FlexCellProp::BackColor, row, 0, row, lastMarked, kMtlColorUnsaved);
    if (m.Amount() < 0 || m.TDFlag != 0)
        grid.setCell(lw::ui::FlexCellProp::BackColor, row, 0, row, lastMarked, kMtlColorReturned);
    if (m.EditFlag == 1)
        grid.setCell(lw::ui::FlexCellProp::BackColor, row, 0, row, grid.cols() - 1, kMtlColorUnsaved);
    // Always true; a failure comes out as an exception from the grid calls.
    return true;
}

// The batch number's production date (yyyyMMdd at its start) plus the shelf life, the day clamped to the
// end of the target month; a date before 1901 is no expiry date. False when ExpDate is no date at the end.
bool deriveExpDate(clsMtl &m)
{
    // A batch number shorter than 8 characters leaves ExpDate as it is and unchecked.
    if (m.PiHao.size() < 8)
        return true;
    // The first 8 characters are read as a production day. Adding UseDate months clamps the day:
    // the 31st plus one month into a 30-day month lands on the 30th. If those characters are no
    // date, the ExpDate already typed is kept and checked below.
    const QDate made = QDate::fromString(m.PiHao.left(8), QStringLiteral("yyyyMMdd"));
    if (made.isValid())
        m.ExpDate = made.addMonths(m.UseDate).toString(QStringLiteral("yyyy-MM-dd"));
    // Most goods carry no expiry: a line without one is no error, only a typed expiry that is not a date.
    if (m.ExpDate.trimmed().isEmpty()) {
        m.ExpDate.clear();
        return true;
    }
    // Any text that is not a date makes this return false, which writeTail turns into an error.
    const std::optional<QDateTime> exp = lwconv::dateFromText(m.ExpDate);
    if (!exp)
        return false;
    // An expiry before 1901 counts as none and is cleared, not reported.
    if (exp->date() < QDate(1901, 1, 1))
        m.ExpDate.clear();
    return true;
}

} // namespace

bool UpdateMtlToGrid(FlexGrid &grid, const std::shared_ptr<clsMtl> &line, int row, bool refresh)
{
    // A null line or a row outside the data rows is refused without logging.
    if (!line || !gridIsDataRow(grid, row))
        return false;
    try {
        // A fresh plan looks up every key column on each call. The batch writers build one plan
        // for many rows.
        writeRow(grid, line, row, GridWritePlan(grid));
    } catch (const std::exception &e) {
        logGrid("UpdateMtlToGrid", QString(), QString::fromUtf8(e.what()));
        return false;
    }
    // `refresh` recomputes this row's derived cells from the same line object.
    if (refresh)
        UpdateTailGridByRow(grid, row);
    return true;
}

bool UpdateMtlsToGrid(FlexGrid &grid, const std::vector<std::shared_ptr<clsMtl>> &lines, int first)
{
    // `end` is one past the last row: `first` 2 with 3 lines covers rows 2 to 4, with `end` 5.
    const int end = first + int(lines.size());
    if (lines.empty())
        return true;
    // Both ends are checked, so that either every row exists or nothing is written.
    if (!gridIsDataRow(grid, first) || !gridIsDataRow(grid, end - 1)) {
        logGrid("UpdateMtlsToGrid", QString::number(first), QStringLiteral("行不存在"));
        return false;
    }
    try {
        const GridWritePlan plan(grid);
        // A null entry leaves its row untouched but still takes up its position.
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k])
                writeRow(grid, lines[k], first + int(k), plan);
    } catch (const std::exception &e) {
        logGrid("UpdateMtlsToGrid", QString(), QString::fromUtf8(e.what()));
        return false;
    }
    // Derived cells are recomputed once for the whole range, after all rows are written.
    UpdateTailGridRows(grid, first, end);
    return true;
}

bool LoadMtlRsToGrid(FlexGrid &grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql)
{
    // The progress bar runs for the whole load and is turned off at the end on every path.
    mdlSystem::ProgressOn(QStringLiteral("正在加载分部分项数据到网格"));
    bool loaded = false;
    {
        // Painting is held off while rows are added; it is turned back on explicitly after this
        // scope.
        lw::ui::FlexRedrawGuard noPaint(grid);
        // Old data rows go first, so a failed or empty query leaves only the fixed rows.
        grid.setRows(grid.fixedRows());
        int end = -1; // the row after the last one written, while rows are being loaded
        try {
            // A null database gives no record set. Only with a database is there an error to log.
            const std::shared_ptr<Recordset> rs = db ? db->OpenRs(sql) : nullptr;
            if (!rs) {
                if (db)
                    logGrid("LoadMtlRsToGrid", QString(), db->GetLastError());
            } else if (rs->RecordCount() > 0) {
                const int count = rs->RecordCount();
                const int first = grid.fixedRows();
                end = first;
                // All rows are made at once and then filled in place.
                grid.setRows(first + count);
                const GridWritePlan plan(grid);
                // The column plan is read once from the record set and reused for every row.
                const std::shared_ptr<const MtlSerialPlan> columns = clsMtl::SerialPlan(*rs);
                int shown = -1; // the progress bar hears of each new percent only
                for (; !rs->IsEOF(); rs->MoveNext()) {
                    auto line = std::make_shared<clsMtl>();
                    // The row is read into a new line. It is marked saved, so it gets no unsaved
                    // colour.
                    line->Serial(true, *rs, *columns);
                    line->IsSaved = true;
                    writeRow(grid, line, end, plan);
                    ++end;
                    // With 1 fixed row and 200 records, after the third record `end` is 4:
                    // (4-1)*100/200 = 1.5, which rounds half-even to 2. More fixed rows can push
                    // the figure past 100, hence the min.
                    if (const int pct = lwconv::roundHalfEven(double(end - 1) * 100.0 / count); pct != shown) {
                        shown = pct;
                        mdlSystem::ProgressValue(std::min(pct, 100));
                    }
                }
                // Rows are trimmed to those written, in case the set yields fewer rows than
                // RecordCount.
                grid.setRows(end);
                // Selects the first data row and scrolls to it, in the current column, or column 0
                // when `col` is -1.
                if (grid.rows() > first) {
                    grid.setRow(first);
                    grid.showCell(first, std::max(grid.col(), 0));
                }
                loaded = true;
            }
        } catch (const std::exception &e) {
            logGrid("LoadMtlRsToGrid", QString(), QString::fromUtf8(e.what()));
            // `end` is 0 or more only once rows were prepared; before that the grid already holds
            // only fixed rows.
            if (end >= 0)
                grid.setRows(end); // the rows loaded stay, the ones made ready for the rest go
            loaded = false;
        }
    }
    // Turned on explicitly once the guard has ended, so the grid paints the loaded rows.
    grid.setRedraw(true);
    mdlSystem::ProgressOff();
    return loaded;
}

namespace {

// The derived cells of a goods row, in the order they are computed (the unit split needs the amount first,
// the prices and sums come after it). Numbers go in typed: they read back as the number text the grid writes.
struct TailKey {
    const char16_t *key;
    double (*value)(clsMtl &);
};

// Price is rounded to 4 decimals, SumCess and SumP to gMoneyLen decimals, and the others are
// written as computed.
const TailKey kTailKeys[] = {
    {u"UAmount1", [](clsMtl &m) { return m.UAmount1(); }},
    {u"UAmount2", [](clsMtl &m) { return m.UAmount2(); }},
    {u"UPrice1", [](clsMtl &m) { return m.UPrice1(); }},
    {u"Agio", [](clsMtl &m) { return m.Agio(); }},
    {u"Cess", [](clsMtl &m) { return m.Cess; }},
    {u"OriginPrice", [](clsMtl &m) { return m.OriginPrice(); }},
    {u"CostPrice", [](clsMtl &m) { return m.CostPrice; }},
    {u"CJPrice", [](clsMtl &m) { return m.CJPrice(); }},
    {u"Price", [](clsMtl &m) { return lwconv::roundHalfEvenTo(m.Price(), 4); }},
    {u"SumCess", [](clsMtl &m) { return lwconv::roundHalfEvenTo(m.SumCess(), gMoneyLen); }},
    {u"SumP", [](clsMtl &m) { return lwconv::roundHalfEvenTo(m.SumP(), gMoneyLen); }},
    {u"SumJF", [](clsMtl &m) { return m.SumJF(); }},
    {u"SumYH", [](clsMtl &m) { return m.SumYH(); }},
    {u"SumHK", [](clsMtl &m) { return m.SumHK(); }},
    {u"SumPEx", [](clsMtl &m) { return m.SumPEx(); }},
    {u"SumLR", [](clsMtl &m) { return m.SumLR(); }},
    {u"SumLRRate", [](clsMtl &m) { return m.SumLRRate(); }},
    {u"SumCost", [](clsMtl &m) { return m.SumCost(); }},
};

// The grid's columns of the derived cells, found once for any number of rows.
struct TailPlan {
    // -1 marks a column the grid lacks. The lookup maps index 0 to -1 as well, so column 0 is
    // never written.
    int amount = -1;
    int ubAmount = -1;
    int expDate = -1;
    std::vector<std::pair<int, const TailKey *>> cols;
    explicit TailPlan(const FlexGrid &grid)
    {
        const auto col = [&grid](const char16_t *key) {
            const int c = grid.colIndex(QStringView(key));
            return c > 0 ? c : -1;
        };
        amount = col(u"Amount");
        ubAmount = col(u"UBAmount");
        expDate = col(u"ExpDate");
        for (const TailKey &k : kTailKeys)
            if (const int c = col(k.key); c > 0)
                cols.emplace_back(c, &k);
    }
};

void writeTail(FlexGrid &grid, int row, clsMtl &m, const TailPlan &plan)
{
    // A cell that already shows its figure is left as it is: an edit changes two or three of them.
    const auto put = [&grid, row](int c, double v) {
        // A non-zero figure equal to what the cell already holds is skipped. A 0 is always
        // written, so a cell holding other text ends up showing 0.
        if (v != 0 && grid.numberMatrix(row, c) == v)
            return;
        grid.setCellValue(row, c, v);
    };
    if (plan.amount > 0)
        put(plan.amount, m.Amount());
    if (plan.ubAmount > 0) {
        // The flag makes CalcFJAmount redo the unit split. A failure throws, and the rest of this
        // row's derived cells are not written.
        m.IsNeedCalcUnit = true;
        if (m.CalcFJAmount() != MtlCalcError::None)
            throw std::runtime_error("辅助单位换算溢出或换算系数为0");
        // UBAmount is always written, without the equal-value check.
        grid.setCellValue(row, plan.ubAmount, m.UBAmount());
    }
    for (const auto &[c, key] : plan.cols)
        put(c, key->value(m));
    // The expiry comes after the numbers. Text that is not a date leaves the numbers written but
    // throws before the ExpDate cell.
    if (!deriveExpDate(m))
        throw std::runtime_error("有效期不是日期");
    if (plan.expDate > 0)
        grid.setTextMatrix(row, plan.expDate, m.ExpDate);
}

} // namespace

void UpdateTailGridByRow(FlexGrid &grid, int row)
{
    try {
        // The line is the object kept in the row data. A row outside the data rows, or one without
        // a line, is logged with its row number.
        const std::shared_ptr<clsMtl> line =
            gridIsDataRow(grid, row) ? grid.rowData(row).object<clsMtl>() : nullptr;
        if (!line)
            throw std::runtime_error("该行没有商品明细对象");
        // The columns are looked up once per layout: an edit of one cell rewrites a row, many times a minute.
        thread_local std::uint64_t planRevision = 0;
        // The plan is cached per thread and rebuilt when the grid's column key revision changes;
        // otherwise the cached lookups are reused.
        thread_local std::optional<TailPlan> plan;
        if (!plan || planRevision != grid.colKeysRevision()) {
            plan.emplace(grid);
            planRevision = grid.colKeysRevision();
        }
        writeTail(grid, row, *line, *plan);
    } catch (const std::exception &e) {
        logGrid("UpdateTailGridByRow", QString::number(row), QString::fromUtf8(e.what()));
    }
}

void UpdateTailGridRows(FlexGrid &grid, int first, int end)
{
    // One plan serves the whole range, which is clamped to the data rows, so out-of-range bounds
    // are not an error.
    const TailPlan plan(grid);
    first = std::max(first, grid.fixedRows());
    end = std::min(end, grid.rows());
    for (int row = first; row < end; ++row) {
        const std::shared_ptr<clsMtl> line = grid.rowData(row).object<clsMtl>();
        // Rows without a line are skipped. A failure in one row is logged and the remaining rows
        // still go on.
        if (!line)
            continue;
        try {
            writeTail(grid, row, *line, plan);
        } catch (const std::exception &e) {
            logGrid("UpdateTailGridRows", QString::number(row), QString::fromUtf8(e.what()));
        }
    }
}

namespace {

QString cellOf(const FlexGrid &grid, int row, const char16_t *key, bool *present = nullptr)
{
    // A column index above 0 counts as present, so column 0 is never read.
    const int c = grid.colIndex(QStringView(key));
    if (present)
        *present = c > 0;
    // A key the grid lacks reads as empty text.
    return c > 0 ? grid.textMatrix(row, c) : QString();
}

// Reads a text cell when the key is there.
void readText(const FlexGrid &grid, int row, const char16_t *key, QString &member)
{
    // A missing column leaves the member untouched, while an empty cell clears it.
    bool present = false;
    const QString t = cellOf(grid, row, key, &present);
    if (present)
        member = t;
}

void readNumber(const FlexGrid &grid, int row, const char16_t *key, const std::function<void(double)> &set)
{
    bool present = false;
    const QString t = cellOf(grid, row, key, &present);
    // Only the leading number of the cell text is used.
    if (present)
        set(mdlJxc::LeadingNumber(t));
}

void readWhole(const FlexGrid &grid, int row, const char16_t *key, int &member)
{
    bool present = false;
    const QString t = cellOf(grid, row, key, &present);
    if (!present)
        return;
    // A value outside the long range is thrown with the key's name. The caller catches it, and
    // reading stops there.
    if (const std::optional<int> v = lwconv::toLong(mdlJxc::LeadingNumber(t)))
        member = *v;
    else
        throw std::overflow_error(QStringLiteral("【%1】的数值超出范围").arg(QStringView(key)).toStdString());
}

void requireKey(const FlexGrid &grid, const char16_t *key)
{
    // A missing key throws; the caller logs it and stops reading at that key.
    if (grid.colIndex(QStringView(key)) <= 0)
        throw std::out_of_range(QStringLiteral("表格没有【%1】列").arg(QStringView(key)).toStdString());
}

} // namespace

void UpdateGridRowToMtl(const FlexGrid &grid, int row, clsMtl &line)
{
    try {
        // Any row in the grid is accepted here, fixed rows included.
        if (row < 0 || row >= grid.rows())
            throw lw::ui::FlexIndexError("row outside the grid");
        bool present = false;
        const QString id = cellOf(grid, row, u"ID", &present);
        // The ID is taken only when it is positive, so a blank or 0 cell keeps the line's current
        // id.
        if (present && mdlJxc::LeadingNumber(id) > 0)
            if (const std::optional<int> v = lwconv::toLong(mdlJxc::LeadingNumber(id)))
                line.ID = *v;
        readText(grid, row, u"Code", line.Code);
        // The order matters. CLCode overwrites the Code just read, and Name, read later,
        // overwrites CLName when both columns exist.
        readText(grid, row, u"CLName", line.name);
        readText(grid, row, u"CLCode", line.Code);
        readText(grid, row, u"CodeEx", line.CodeEx);
        readText(grid, row, u"BarCode", line.BarCode);
        readText(grid, row, u"Color", line.Color);
        readText(grid, row, u"SizeEx", line.SizeEx);
        readText(grid, row, u"PinPai", line.PinPai);
        readText(grid, row, u"PiHao", line.PiHao);
        readText(grid, row, u"ExpDate", line.ExpDate);
        readText(grid, row, u"FCode", line.FCode);
        readText(grid, row, u"PosCode", line.PosCode);
        readText(grid, row, u"EmpMan", line.EmpMan);
        readText(grid, row, u"MoneyType", line.MoneyType);
        readText(grid, row, u"SName", line.sName);
        readText(grid, row, u"Name", line.name);
        // OrderNo becomes the grid row index itself, not the running number shown in column 0.
        line.OrderNo = row;
        readNumber(grid, row, u"CostPrice", [&](double v) { line.CostPrice = v; });
        readNumber(grid, row, u"Price1", [&](double v) { line.Price1 = v; });
        readNumber(grid, row, u"Price2", [&](double v) { line.Price2 = v; });
        // The Price column feeds SalePrice.
        readNumber(grid, row, u"Price", [&](double v) { line.SalePrice = v; });
        readNumber(grid, row, u"PriceNew", [&](double v) { line.PriceNew = v; });
        // These go through setters, not plain fields.
        readNumber(grid, row, u"OriginPrice", [&](double v) { line.SetOriginPrice(v); });
        readNumber(grid, row, u"CJPrice", [&](double v) { line.SetCJPrice(v); });
        readNumber(grid, row, u"Cess", [&](double v) { line.Cess = v; });
        readNumber(grid, row, u"Amount", [&](double v) { line.SetAmount(v); });
        readNumber(grid, row, u"JS", [&](double v) { line.JS = v; });
        readNumber(grid, row, u"Agio", [&](double v) { line.SetAgio(v); });
        readWhole(grid, row, u"AgioFlag", line.AgioFlag);
        readNumber(grid, row, u"JF", [&](double v) { line.JF = v; });
        readText(grid, row, u"XHType", line.XHType);
        readText(grid, row, u"Unit", line.Unit);
        readText(grid, row, u"ProductArea", line.ProductArea);
        readText(grid, row, u"Remark", line.Remark);
        readText(grid, row, u"Memos", line.Memos);
        readWhole(grid, row, u"UseDate", line.UseDate);
        readNumber(grid, row, u"CusVal1", [&](double v) { line.CusVal1 = v; });
        readNumber(grid, row, u"CusVal2", [&](double v) { line.CusVal2 = v; });
        readNumber(grid, row, u"CusVal3", [&](double v) { line.CusVal3 = v; });
        readText(grid, row, u"CusText1", line.CusText1);
        readText(grid, row, u"CusText2", line.CusText2);
        readText(grid, row, u"CusText3", line.CusText3);
        readText(grid, row, u"CusText4", line.CusText4);
        readText(grid, row, u"CusText5", line.CusText5);
        readText(grid, row, u"SJJHDate", line.SJJHDate);
        readText(grid, row, u"XQDate", line.XQDate);
    } catch (const std::exception &e) {
        logGrid("UpdateGridRowToMtl", QString::number(row), QString::fromUtf8(e.what()));
    }
}

void UpdateGridRowToMtlEx(const FlexGrid &grid, int row, clsMtl &line)
{
    try {
        if (row < 0 || row >= grid.rows())
            throw lw::ui::FlexIndexError("row outside the grid");
        // This variant requires Code, Name, Amount, XHType, Unit and ProductArea. The first
        // missing one stops reading at that point.
        requireKey(grid, u"Code");
        readText(grid, row, u"Code", line.Code);
        requireKey(grid, u"Name");
        readText(grid, row, u"Name", line.name);
        line.OrderNo = row;
        readNumber(grid, row, u"CostPrice", [&](double v) { line.CostPrice = v; });
        readNumber(grid, row, u"OriginPrice", [&](double v) { line.SetOriginPrice(v); });
        readNumber(grid, row, u"CJPrice", [&](double v) { line.SetCJPrice(v); });
        readNumber(grid, row, u"Cess", [&](double v) { line.Cess = v; });
        requireKey(grid, u"Amount");
        readNumber(grid, row, u"Amount", [&](double v) { line.SetAmount(v); });
        readNumber(grid, row, u"Agio", [&](double v) { line.SetAgio(v); });
        readNumber(grid, row, u"JF", [&](double v) { line.JF = v; });
        for (const char16_t *key : {u"XHType", u"Unit", u"ProductArea"}) {
            requireKey(grid, key);
            // The member is chosen by comparing the key's text, not its pointer.
            QString &member = key == std::u16string_view(u"XHType") ? line.XHType
                              : key == std::u16string_view(u"Unit")  ? line.Unit
                                                                      : line.ProductArea;
            readText(grid, row, key, member);
        }
        readWhole(grid, row, u"UseDate", line.UseDate);
    } catch (const std::exception &e) {
        logGrid("UpdateGridRowToMtlEx", QString::number(row), QString::fromUtf8(e.what()));
    }
}

} // namespace mdlMtl

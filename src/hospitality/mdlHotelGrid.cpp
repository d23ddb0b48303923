/*
 * Grid helpers over lw::ui::FlexGrid for the hotel screens. Outline selection walks node children
 * recursively from each selected row. The column helpers sum or rewrite one keyed column over the
 * data rows. Two transfer routines move or copy selected source rows into a destination grid,
 * matching columns by key. Both transfer routines take the column map and the list of selected
 * rows before touching any source row. The check-column and transfer routines write failures to
 * the error log instead of raising them, so rows already handled stay handled. ProcCtrlSelectAll
 * sorts the focused widget into a text box or its owning grid before selecting.
 */
#include "hospitality/mdlHotelGrid.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlIndex.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mdlHotel {

// Depth-first: each child found through FirstChild and then NextSibling is selected before its own
// children, so a whole branch ends up selected. Fixed rows, rows out of range and rows that are
// not subtotal rows are passed over.
void GridSelectNodeSubRows(lw::ui::FlexGrid *grid, int row)
{
    if (!grid || row < grid->fixedRows() || row >= grid->rows() || !grid->isSubtotal(row))
        return;
    const lw::ui::FlexNode node = grid->getNode(row);
    if (node.isNull() || node.children() == 0)
        return;
    // A sibling row of 0 or below ends the walk at this level.
    for (int child = grid->getNodeRow(row, lw::ui::FlexNodeRelation::FirstChild); child > 0;
         child = grid->getNodeRow(child, lw::ui::FlexNodeRelation::NextSibling)) {
        grid->setIsSelected(child, true);
        GridSelectNodeSubRows(grid, child);
    }
}

// The selected rows are copied first because the recursive walk adds rows to the selection.
// Reading selectedRow(i) while walking would also visit those added rows.
void GridSelectSubRows(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->selectedRows() == 0)
        return;
    QList<int> rows;
    for (int i = 0; i < grid->selectedRows(); ++i)
        rows << grid->selectedRow(i);
    for (int r : std::as_const(rows))
        GridSelectNodeSubRows(grid, r);
}

namespace {

// Adds numberMatrix over every data row of the keyed column. With skipNodes, subtotal rows are
// left out. Example: data rows 10 and 20 with a subtotal row of 30 give 60 without skipNodes and
// 30 with it.
double hotelColSum(const lw::ui::FlexGrid *grid, const QString &key, bool skipNodes)
{
    if (!grid)
        return 0;
    const int c = grid->colIndex(key);
    if (c < 0)
        return 0;
    double sum = 0;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        if (!skipNodes || !grid->isSubtotal(r))
            sum += grid->numberMatrix(r, c);
    return sum;
}

} // namespace

// An unknown key, or an "unsel" cell whose text is not a yes/no value, throws and is logged. Rows
// before the failing one keep their new text.
void SelectGridByCol(lw::ui::FlexGrid *grid, const QString &mode, const QString &key)
{
    if (!grid)
        return;
    try {
        const int c = grid->colIndex(key);
        if (c < 0)
            throw std::runtime_error(QStringLiteral("表格没有【%1】列").arg(key).toStdString());
        // The mode is compared lower-cased, so "SelAll" also works. An unknown mode still walks
        // every row but writes nothing.
        const QString m = mode.toLower();
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
            if (m == QLatin1String("selall")) {
                grid->setTextMatrix(r, c, QStringLiteral("True"));
            } else if (m == QLatin1String("unselall")) {
                grid->setTextMatrix(r, c, QStringLiteral("False"));
            } else if (m == QLatin1String("unsel")) {
                const std::optional<bool> on = lwconv::boolOf(grid->textMatrix(r, c));
                if (!on)
                    throw std::runtime_error(QStringLiteral("第 %1 行的【%2】不是是/否值").arg(r).arg(key).toStdString());
                grid->setTextMatrix(r, c, *on ? QStringLiteral("False") : QStringLiteral("True"));
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("SelectGridByCol"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

double GetGridColSum(const lw::ui::FlexGrid *grid, const QString &key)
{
    return hotelColSum(grid, key, false);
}

double GetGridColSumEx(const lw::ui::FlexGrid *grid, const QString &key)
{
    return hotelColSum(grid, key, true);
}

// Key codes 8 and 46 are Backspace and Delete. The cell is emptied through the opened editor
// rather than written directly.
void GridKeyPressClear(QWidget *control, int keyCode, int shift)
{
    auto *grid = qobject_cast<lw::ui::FlexGrid *>(control);
    if (!grid)
        return;
    if (keyCode == 8 || (keyCode == 46 && shift == 0)) {
        grid->editCell();
        grid->setEditText(QString());
    }
}

namespace {

// For each column of the source, the column of the destination with the same key (-1: none).
std::vector<int> hotelColumnsByKey(const lw::ui::FlexGrid *src, const lw::ui::FlexGrid *dst)
{
    // The vector has one entry per source column, so fixed columns keep -1. A destination match at
    // column 0 also stays -1, so column 0 never receives data.
    std::vector<int> dstColOf(std::size_t(std::max(src->cols(), 0)), -1);
    for (int c = src->fixedCols(); c < src->cols(); ++c) {
        const int d = dst->colIndex(src->colKey(c));
        if (d > 0)
            dstColOf[std::size_t(c)] = d;
    }
    return dstColOf;
}

// The selected rows, in ascending order.
QList<int> hotelSelectedRows(const lw::ui::FlexGrid *grid)
{
    QList<int> rows;
    for (int i = 0; i < grid->selectedRows(); ++i)
        rows << grid->selectedRow(i);
    return rows;
}

} // namespace

void GridSelSrcToDst(lw::ui::FlexGrid *src, lw::ui::FlexGrid *dst, bool force, bool remove)
{
    if (!src || !dst)
        return;
    try {
        const std::vector<int> dstColOf = hotelColumnsByKey(src, dst);
        if (src->selectedRows() < 1)
            return;
        const QList<int> rows = hotelSelectedRows(src);
        const int srcCode = src->colIndex(u"Code");
        const int dstCode = dst->colIndex(u"Code");
        // The walk runs from the last selected row upward, so removing a source row does not shift
        // the rows still to be handled.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            const int r = *it;
            const QString code = src->textMatrix(r, srcCode);
            const int found = dst->findRow(code, dst->fixedRows(), dstCode, false);
            // A found row below 1 counts as absent.
            if (found < 1) {
                const lw::ui::FlexNode node = src->getNode(r);
                // A leaf is a row inside an outline (level not 0) that has no child node.
                // Top-level rows and branch rows move only with force.
                const bool leaf = src->rowOutlineLevel(r) != 0 && (node.isNull() || node.children() == 0);
                if (!leaf && !force)
                    continue;
                dst->setRows(dst->rows() + 1);
                const int n = dst->rows() - 1;
                for (int c = src->fixedCols(); c < src->cols(); ++c)
                    if (dstColOf[std::size_t(c)] > 0)
                        dst->setTextMatrix(n, dstColOf[std::size_t(c)], src->textMatrix(r, c));
                // Column 1's cell data records the source row index the row came from.
                dst->setCell(lw::ui::FlexCellProp::Data, n, 1, r);
                // The row's object goes with its cells: the grids of objects reach a row's record through it.
                dst->setRowData(n, src->rowData(r));
                if (remove)
                    src->removeItem(r);
                else
                    src->setRowHidden(r, true);
            } else {
                // A code already present is shown again rather than added twice. The source row is
                // removed only with remove, otherwise it stays as it is.
                dst->setRowHidden(found, false);
                if (remove)
                    src->removeItem(r);
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlgGridEx"), QStringLiteral("GridSelSrcToDst"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

void GridCopySrcToDst(lw::ui::FlexGrid *src, lw::ui::FlexGrid *dst, int goodsMode, const QString &table,
                      qint64 ownerId, int addMode, int dupCheck)
{
    if (!src || !dst)
        return;
    // Copies are counted and refused codes collected, so one message after the loop reports them
    // all. An exception logs and returns before any message.
    int copied = 0;
    QStringList missing;
    QStringList duplicates;
    try {
        const std::vector<int> dstColOf = hotelColumnsByKey(src, dst);
        if (src->selectedRows() < 1)
            return;
        const QList<int> rows = hotelSelectedRows(src);
        qint64 tempId = -1;
        // Temporary IDs start one below the smallest ID and never above -1. A minimum of 5 gives
        // min(5,0)-1 = -1, then -2, -3. A minimum of -7 gives -8, then -9.
        if (!table.isEmpty()) {
            tempId = std::min<qint64>(mdlIndex::GetMinID(gDbAdo, table), 0);
            tempId -= 1;
        }
        // The source's CLCode column is preferred to Code as the goods code.
        int codeCol = src->colIndex(u"CLCode");
        if (codeCol < 0)
            codeCol = src->colIndex(u"Code");
        const int dstCode = dst->colIndex(u"Code");
        // Lines made here carry their ID in the grid: without an ID column nothing is copied.
        const int idCol = dst->colIndex(u"ID");
        if (goodsMode == 0 && idCol < 0)
            throw std::runtime_error(QStringLiteral("目标表格没有【ID】列").toStdString());
        const int amountCol = src->colIndex(u"Amount");
        const int priceCol = src->colIndex(u"Price");
        const int remarkCol = src->colIndex(u"Remark");
        const int xqDateCol = src->colIndex(u"XQDate");
        for (const int sr : rows) {
            QString code;
            // The code is checked only when a code column above 0 exists. Without one the code
            // stays empty and the row is copied unchecked.
            if (codeCol > 0) {
                code = src->textMatrix(sr, codeCol).trimmed();
                code.remove(QLatin1Char('\r'));
                code.remove(QLatin1Char('\n'));
                if (!mdlMtl::IsExistMtlCode(code)) {
                    src->setIsSelected(sr, false);
                    // The refused row is unselected and given a back colour so it stands out in
                    // the source.
                    src->setCell(lw::ui::FlexCellProp::BackColor, sr, 255);
                    missing << code;
                    continue;
                }
                if (dupCheck != 0 && dstCode >= 0 && dst->findRow(code, dst->fixedRows(), dstCode, false) > 0) {
                    duplicates << code;
                    continue;
                }
            }
            int r = 0;
            // addMode below 1 appends at the end; otherwise GridAddRow chooses where the new row
            // goes.
            if (addMode < 1) {
                dst->setRows(dst->rows() + 1);
                r = dst->rows() - 1;
            } else {
                r = mdlGridEx::GridAddRow(dst, true);
            }
            std::shared_ptr<clsMtl> line;
            // In goods mode the line starts from the goods record of the code. Amount, price,
            // remark and XQDate are overridden only where the source has those columns, then the
            // line is written into the row.
            if (goodsMode != 0) {
                line = mdlMtl::GetMtlFromDBByCode(code, 1, QString(), QStringLiteral("Code"));
                if (amountCol > 0)
                    line->SetAmount(src->numberMatrix(sr, amountCol));
                if (priceCol > 0)
                    line->UpdatePrice(src->numberMatrix(sr, priceCol));
                if (remarkCol > 0)
                    line->Remark = src->textMatrix(sr, remarkCol);
                if (xqDateCol > 0)
                    line->XQDate = src->textMatrix(sr, xqDateCol);
                mdlMtl::UpdateMtlToGrid(*dst, line, r, false);
            } else {
                // Otherwise the cells are copied by key and the line is read back from the row.
                // The ID cell is set first so that the read-back carries the temporary ID.
                line = std::make_shared<clsMtl>();
                for (int c = src->fixedCols(); c < src->cols(); ++c)
                    if (dstColOf[std::size_t(c)] > 0)
                        dst->setTextMatrix(r, dstColOf[std::size_t(c)], src->textMatrix(sr, c));
                if (!table.isEmpty()) {
                    line->ObjID = ownerId;
                    line->ID = tempId--;
                } else {
                    line->ID = -1;
                }
                dst->setTextMatrix(r, idCol, QString::number(line->ID));
                mdlMtl::UpdateGridRowToMtl(*dst, r, *line);
            }
            // The row keeps its line object as row data, alongside its cells.
            dst->setRowData(r, lw::ui::FlexRowData::fromObject(line));
            ++copied;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlgGridEx"), QStringLiteral("GridCopySrcToDst"), QString(),
                              QString::fromUtf8(e.what()));
        return;
    }
    // The message lists missing and duplicate codes separated by commas, each group on its own
    // line.
    QString text = QStringLiteral("成功导入%1条记录!").arg(copied);
    if (!missing.isEmpty())
        text += QStringLiteral("\r以下编码 ") + missing.join(QLatin1Char(',')) +
                QStringLiteral(" 在系统中的基本商品资料不存在，无法导入!");
    if (!duplicates.isEmpty())
        text += QStringLiteral("\r以下编码 ") + duplicates.join(QLatin1Char(',')) +
                QStringLiteral(" 已经存在，不能重复导入!");
    lw::MsgBox(text, lw::vbInformation);
}

lw::ui::FlexGrid *OwningGrid(QWidget *control)
{
    return lw::ui::FlexGrid::owning(control);
}

void ProcCtrlSelectAll(QWidget *control)
{
    if (!control)
        return;
    // A text box keeps its own whole-text selection, also when it is a grid's cell editor.
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        // A line edit inside a grid is its cell editor. It falls through to select the grid's
        // cells instead of its own text.
        if (!OwningGrid(control)) {
            line->selectAll();
            return;
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
        text->selectAll();
        return;
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        plain->selectAll();
        return;
    }
    lw::ui::FlexGrid *grid = OwningGrid(control);
    if (!grid)
        return;
    // The whole-range select needs data rows, both selection permissions and at least one column.
    // It runs wrapped in lw::ui::skipIndexError.
    if (grid->rows() > grid->fixedRows() && grid->allowBigSelection() && grid->allowSelection() && grid->cols() > 0)
        lw::ui::skipIndexError(
            [&] { grid->select(grid->fixedRows(), grid->fixedCols(), grid->rows() - 1, grid->cols() - 1); });
}

} // namespace mdlHotel

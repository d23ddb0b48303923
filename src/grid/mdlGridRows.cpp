/*
 * Adds and deletes rows of grids, either in the grid alone or together with their database table.
 * A table delete runs in a fixed order: ShowDelMsg confirms, rowsCheck refuses system rows or rows
 * without a usable id, and the closed wage-month rule may refuse as well. Next, the child deletes,
 * the row deletes and the OrderNo renumbering run in one transaction through rowsRunAll, and only
 * after the commit is the grid itself changed. GridAddRowToDB goes the other way: it saves the
 * record first and then inserts a matching node into the grid's outline. The remaining helpers
 * move rows back between grids, hide columns by key and set a row's mark picture.
 */
#include "grid/mdlGridRows.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "hospitality/mdlHotelGrid.h"
#include "lists/mdlIndex.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/WageRules.h"

#include <QIcon>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace mdlGridEx {

// Empty until installed. It is called once per deleted row after a committed delete in a grid of
// type 5106, with that row's ObjID.
std::function<void(int objId, int gridType)> gCalcEquipSBAmountHook;

namespace {

const QString kRowsModule = QStringLiteral("mdlGridEx");
// The most rows listed in a delete question.
constexpr int kRowsListed = 8;

QString rowsSpaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The Boolean text of a cell as the grid writes it ("True"/"False", or a number, non-zero true).
bool rowsCellIsTrue(const QString &text)
{
    // Any text other than a case-insensitive "true" counts by its leading number.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return lwconv::leadingNumber(t) != 0.0;
}

struct RowsDeletion {
    QList<int> rows;      // grid rows, ascending
    QList<qint64> ids;    // their record ids
    // Filled in step with rows and ids, one entry per row, 0 when the grid has no ObjID column.
    QList<int> objIds;    // their ObjID cells (grid type 5106)
};

// Checks every confirmed row before anything is deleted: system rows (unless skipGuard) and ids. `strict`
// asks for a whole number in the ID cell; otherwise the leading number counts, but 0 (an empty cell) is
// refused all the same. nullopt after a message to the user.
std::optional<RowsDeletion> rowsCheck(lw::ui::FlexGrid &g, const QList<int> &confirmed, bool skipGuard, bool strict)
{
    RowsDeletion d;
    const int idCol = g.colIndex(u"ID");
    const int sysCol = g.colIndex(u"IsSys");
    const int objCol = g.colIndex(u"ObjID");
    QList<int> rows = confirmed;
    // Sorted ascending so that rows, ids and objIds stay parallel and the deletes can later run
    // from the bottom row upward.
    std::sort(rows.begin(), rows.end());
    for (int r : std::as_const(rows)) {
        // Column 0 is never treated as the IsSys column (sysCol > 0). The first system row stops
        // the whole command before any statement is built.
        if (!skipGuard && sysCol > 0 && rowsCellIsTrue(g.textMatrix(r, sysCol))) {
            lw::MsgBox(QStringLiteral("不能删除系统初始化数据！"), lw::vbExclamation);
            return std::nullopt;
        }
        const QString idText = idCol >= 0 ? g.textMatrix(r, idCol) : QString();
        // Both parsing modes leave 0 for an empty cell, and the check below refuses 0 as well as a
        // failed strict parse.
        std::optional<int> id = strict ? lwconv::strictLong(idText) : std::optional<int>(lwconv::leadingLongOrZero(idText));
        if (!id || *id == 0) {
            lw::MsgBox(QStringLiteral("第 %1 行没有有效的编号（ID），没有删除任何行。").arg(r), lw::vbExclamation);
            return std::nullopt;
        }
        d.rows << r;
        d.ids << *id;
        d.objIds << (objCol >= 0 ? lwconv::leadingLongOrZero(g.textMatrix(r, objCol)) : 0);
    }
    return d;
}

// OrderNo = the row index each remaining row will have once the deleted rows are gone (ids from RowData,
// else the ID cell), as bound parameter lists.
QList<QVariantList> rowsRenumbering(const lw::ui::FlexGrid &g, const QList<int> &deleted)
{
    QList<QVariantList> writes;
    const int idCol = g.colIndex(u"ID");
    const QSet<int> gone(deleted.cbegin(), deleted.cend());
    // Numbering starts at the first data row. Example: with one fixed row, data rows 1 to 5 and
    // rows 2 and 4 deleted, rows 1, 3 and 5 get OrderNo 1, 2 and 3.
    int index = g.fixedRows();
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        if (gone.contains(r))
            continue;
        double id = g.rowData(r).number();
        // The ID cell is the fallback when the row data holds no id; column 0 is never read as the
        // ID column.
        if (id == 0.0 && idCol > 0)
            id = lwconv::leadingNumber(g.textMatrix(r, idCol));
        // A whole id is bound as an integer: the key column compares integers without converting.
        if (id == std::trunc(id) && std::fabs(id) < 9.0e15)
            writes.append({index++, qint64(id)});
        else
            writes.append({index++, id});
    }
    return writes;
}

bool rowsRunAll(Quarrydb11 &db, const QList<std::pair<QString, QVariantList>> &statements)
{
    DbTransaction tx(db);
    if (!tx.ok())
        return false;
    // The first failing statement rolls back everything run so far, and no later statement runs.
    for (const auto &[sql, params] : statements) {
        if (!db.ExecParams(sql, params)) {
            tx.rollback();
            return false;
        }
    }
    // A failed commit also returns false, so the caller leaves the grid unchanged.
    return tx.commit();
}

// The grid after a committed delete: rows removed bottom up, then the row numbers.
void rowsRemoveFromGrid(lw::ui::FlexGrid &g, const QList<int> &rows)
{
    // Removed from the bottom up, so the indices of the rows still waiting stay valid.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        g.removeItem(*it);
}

void rowsNumber(lw::ui::FlexGrid &g)
{
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));
}

void rowsDeleteFromDb(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                      const QString &childTable, bool skipGuard, bool strict, bool totalRow, int gridType,
                      const QString &procedure)
{
    if (!grid || !db)
        return;
    // The log context names the table for every failure in this delete.
    const QString context = QStringLiteral("strTablName:=") + table;
    try {
        QString caption;
        QList<int> confirmed;
        if (!ShowDelMsg(grid, caption, 0, confirmed))
            return;
        const std::optional<RowsDeletion> d = rowsCheck(*grid, confirmed, skipGuard, strict);
        if (!d)
            return;
        // A closed wage month keeps its lines.
        if (const QString closed = lwwages::ClosedMonthRefusal(*db, table, d->ids); !closed.isEmpty()) {
            lw::MsgBox(closed, lw::vbExclamation);
            return;
        }
        QList<std::pair<QString, QVariantList>> statements;
        // Built from the last row down. Each row's child rows go before the row itself.
        for (int k = int(d->rows.size()) - 1; k >= 0; --k) {
            if (!childTable.isEmpty())
                statements.append({QStringLiteral("Delete From %1 Where ObjID=?").arg(childTable), {d->ids[k]}});
            statements.append({QStringLiteral("Delete From %1 Where ID=?").arg(table), {d->ids[k]}});
        }
        // Tables without an order column (the log, say) have nothing to renumber; writing one would refuse
        // the whole delete.
        const std::shared_ptr<Recordset> shape = db->OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
        if (shape && shape->HasField(QStringLiteral("OrderNo"))) {
            // The new numbers are computed from the grid before any row is removed from it,
            // skipping the rows being deleted.
            for (const QVariantList &w : rowsRenumbering(*grid, d->rows))
                statements.append({QStringLiteral("Update %1 Set OrderNo=? Where ID=?").arg(table), w});
        }
        if (!rowsRunAll(*db, statements)) {
            const QString reason = db->GetLastError();
            // The database error is logged and also shown to the user. The grid is not touched, so
            // it still matches the rolled-back table.
            mdlFile::SaveErrorLog(kRowsModule, procedure, context, reason);
            lw::MsgBox(QStringLiteral("删除失败，数据没有改动：") + reason, lw::vbExclamation);
            return;
        }
        if (gridType == 5106 && gCalcEquipSBAmountHook) {
            for (int objId : d->objIds)
                gCalcEquipSBAmountHook(objId, 5106);
        }
        {
            // Rows leave one by one: the view catches up once, afterwards.
            lw::ui::FlexRedrawGuard noPaint(*grid);
            rowsRemoveFromGrid(*grid, d->rows);
            if (totalRow)
                GridCalcSumRowEx(grid);
            rowsNumber(*grid);
        }
    } catch (const std::exception &e) {
        // Thrown errors are only logged; no message is shown.
        mdlFile::SaveErrorLog(kRowsModule, procedure, context, QString::fromUtf8(e.what()));
    }
}

} // namespace

int GridAddRowToDB(lw::ui::FlexGrid *grid, int relation, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const QString &extraField, const QVariant &extraValue, int parentRow)
{
    if (!grid || !db)
        return 0;
    // An id of 0 is treated as failure below.
    const int id = mdlIndex::GetNextID(db, table);
    // The condition matches no row, so the recordset is opened only so that AddNew can append a
    // record.
    const std::shared_ptr<Recordset> rs = db->OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(table), 2, 3, 3, 300);
    if (id == 0 || !rs) {
        mdlFile::SaveErrorLog(kRowsModule, QStringLiteral("GridAddRowToDB"), table, db->GetLastError());
        return 0;
    }
    const int current = grid->row();
    int height = 0;
    // The new row takes the current row's height; with no current data row the height stays 0 and
    // is not applied.
    lw::ui::skipIndexError([&] { height = current <= 0 ? 0 : grid->rowHeight(current); });
    // The OrderNo and the tree parent both come from parentRow when it is non-zero, otherwise from
    // the current row.
    const int p = parentRow != 0 ? parentRow : current;
    try {
        rs->AddNew();
        rs->Fields(QStringLiteral("ID")) = id;
        // Without a current row (an empty list) the record goes first: order 1 under a fixed row, never 0.
        rs->Fields(QStringLiteral("OrderNo")) = std::max(p, grid->fixedRows() - 1) + 1;
        if (!extraField.isEmpty())
            rs->Fields(extraField) = extraValue;
        // The record is saved before the grid is touched, so a failure here adds no row.
        rs->Update();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kRowsModule, QStringLiteral("GridAddRowToDB"), table, QString::fromUtf8(e.what()));
        return 0;
    }
    int r = -1;
    // With an empty list, or no current data row, the row goes in at the first data position as a
    // level-0 subtotal node.
    if (grid->rows() == grid->fixedRows() || current < grid->fixedRows()) {
        r = grid->fixedRows();
        grid->addItem(QString(), r);
        grid->setIsSubtotal(r, true);
        grid->setRowOutlineLevel(r, 0);
    } else {
        lw::ui::skipIndexError([&] {
            lw::ui::FlexNode parent = grid->getNode(p);
            if (!parent.isNull())
                r = parent.addNode(static_cast<lw::ui::FlexNodeRelation>(relation)).row();
        });
        // When the parent has no node or adding the node fails, the row is appended at the end of
        // the grid.
        if (r < 1) {
            grid->setRows(grid->rows() + 1);
            r = grid->rows() - 1;
        }
    }
    if (height != 0)
        lw::ui::skipIndexError([&] { grid->setRowHeight(r, height); });
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (grid->colDataType(c) == 11)
            grid->setTextMatrix(r, c, QStringLiteral("False"));
    RefreshGridRowByRs(grid, rs, r);
    // The id is kept in the row data, which rowsRenumbering reads before it falls back to the ID
    // cell.
    grid->setRowData(r, lw::ui::FlexRowData::fromNumber(id));
    grid->setTextMatrix(r, 0, QString::number(r));
    const int idCol = grid->colIndex(u"ID");
    if (idCol > 0)
        grid->setTextMatrix(r, idCol, QString::number(id));
    return r;
}

bool GridDelSelRows(lw::ui::FlexGrid *grid, const QString &caption, int textCol)
{
    // Returns false without asking when the grid is not editable or nothing is selected.
    if (!grid || grid->editable() == 0 || grid->selectedRows() == 0)
        return false;
    if (grid->row() < grid->fixedRows()) {
        lw::MsgBox(QStringLiteral("请选定要删除的行！"), lw::vbExclamation);
        return false;
    }
    QString list;
    // Lists at most kRowsListed rows. The ninth pass adds "..." instead of a row.
    for (int i = 0; i < grid->selectedRows() && i <= kRowsListed; ++i) {
        if (i == kRowsListed) {
            list += QStringLiteral("...\r");
            break;
        }
        const int r = grid->selectedRow(i);
        QString line;
        lw::ui::skipIndexError([&] {
            // With textCol 0 the line is the row's text from column 1 to the last column.
            line = textCol != 0 ? grid->textMatrix(r, textCol)
                                : grid->cell(lw::ui::FlexCellProp::Text, r, 1, r, grid->cols() - 1).toString();
        });
        list += line + QLatin1Char('\r');
    }
    const QString question = (caption.isEmpty() ? QStringLiteral("删除下列行：") + rowsSpaces(25) : caption + rowsSpaces(9))
                             + QStringLiteral("\r\r") + list;
    // Called after the list is built and before the rows are collected, so the rows it adds to the
    // selection are removed but not listed.
    mdlHotel::GridSelectSubRows(grid);
    bool removed = false;
    if (lw::MsgBox(question, lw::vbYesNo | lw::vbQuestion) == lw::vbYes) {
        QList<int> rows;
        for (int i = 0; i < grid->selectedRows(); ++i)
            rows << grid->selectedRow(i);
        // Removed from the last collected row to the first.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            grid->removeItem(*it);
        removed = true;
    }
    // Runs whether or not rows were removed, and focus goes back to the grid.
    lw::ui::skipIndexError([&] { grid->setRowSel(grid->row()); });
    grid->setFocus();
    return removed;
}

bool ShowDelMsg(lw::ui::FlexGrid *grid, QString &caption, int col, QList<int> &rows)
{
    Q_UNUSED(col);
    if (!grid || grid->selectedRows() == 0)
        return false;
    try {
        // A grid with only header rows has nothing to delete, even when the selection count is not
        // zero.
        if (grid->rows() <= grid->fixedRows()) {
            lw::MsgBox(QStringLiteral("没有选中行，无法删除!"), lw::vbExclamation);
            return false;
        }
        QString list;
        // Only columns up to index 10 are listed, and hidden ones are skipped.
        const int lastCol = std::min(grid->cols() - 1, 10);
        for (int i = 0; i < grid->selectedRows() && i < kRowsListed; ++i) {
            const int r = grid->selectedRow(i);
            for (int c = grid->fixedCols(); c <= lastCol; ++c)
                if (!grid->colHidden(c))
                    list += QLatin1Char(' ') + grid->textMatrix(r, c);
            list += QLatin1Char('\r');
        }
        const QString question = (caption.isEmpty() ? QStringLiteral("是否删除下列行？删除后数据将不可恢复：") + rowsSpaces(25)
                                                    : caption + rowsSpaces(9))
                                 + QStringLiteral("\r\r") + list;
        // caption is replaced by the list before the answer is known, so it changes even when the
        // user says no.
        caption = list;
        if (lw::MsgBox(question, lw::vbYesNo | lw::vbQuestion) != lw::vbYes)
            return false;
        // rows is cleared and refilled only on a yes; on a no it keeps its old contents.
        rows.clear();
        for (int i = 0; i < grid->selectedRows(); ++i)
            rows << grid->selectedRow(i);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kRowsModule, QStringLiteral("ShowDelMsg"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void GridDelFromDB(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table, bool skipGuard,
                   bool totalRow, int gridType)
{
    // Non-strict ids, no child table; the hook runs when gridType is 5106.
    rowsDeleteFromDb(grid, db, table, QString(), skipGuard, false, totalRow, gridType, QStringLiteral("GridDelFromDB"));
}

void GridDelFromDBEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                     const QString &childTable, bool skipGuard)
{
    // Strict ids, no total row, and grid type 0, so the 5106 hook never runs here.
    rowsDeleteFromDb(grid, db, table, childTable, skipGuard, true, false, 0, QStringLiteral("GridDelFromDBEx"));
}

void GridUnSelDstToSrc(lw::ui::FlexGrid *dst, lw::ui::FlexGrid *src)
{
    if (!dst || !src)
        return;
    try {
        QList<int> rows;
        for (int i = 0; i < dst->selectedRows(); ++i)
            rows << dst->selectedRow(i);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            // Column 1's cell data holds the row number in the source grid that this row came
            // from.
            const int sourceRow = dst->cell(lw::ui::FlexCellProp::Data, *it, 1).toInt();
            src->setRowHidden(sourceRow, false);
            dst->removeItem(*it);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlgGridEx"), QStringLiteral("GridSelSrcToDst"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

void GridSetColHidden(lw::ui::FlexGrid *grid, const QString &key, bool hidden)
{
    if (!grid)
        return;
    const int c = grid->colIndex(key);
    // Column 0 is never hidden or shown this way, and a key that is not found (-1) is ignored.
    if (c > 0)
        grid->setColHidden(c, hidden);
}

void GridSetRowMark(lw::ui::FlexGrid *grid, int row, int flag)
{
    if (!grid)
        return;
    lw::ui::skipIndexError([&] {
        if (flag == 1) {
            QIcon mark = lwcore::IconForKey(QStringLiteral("BA"));
            // Falls back to the "Bookmark" icon when there is no "BA" icon.
            if (mark.isNull())
                mark = lwcore::IconForKey(QStringLiteral("Bookmark"));
            grid->setCell(lw::ui::FlexCellProp::Picture, row, 0, QVariant::fromValue(mark));
        } else {
            grid->setCell(lw::ui::FlexCellProp::Picture, row, 0, QVariant());
        }
    });
}

} // namespace mdlGridEx

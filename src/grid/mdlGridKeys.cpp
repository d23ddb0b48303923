/*
 * Moves the grid cursor when Enter is pressed, and keeps the MarkF flag of listed records in step
 * with the mark picture in column 0. GridKeyEnter steps through visible columns and jumps between
 * the code, quantity and price columns, appending a goods line at the end. GridSetMarkF writes the
 * toggled flags in one transaction and only then redraws the pictures through GridShowMarkF.
 * GridGotoMarkF only reads the pictures, so it finds what the last writes left on screen.
 */
#include "grid/mdlGridKeys.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridRows.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QList>

#include <optional>

namespace mdlGridEx {

namespace {

const QString kKeysModule = QStringLiteral("mdlGridEx");

// Returns the first column at or after `from` that is not hidden, or -1 when all the rest are
// hidden; callers use -1 to tell that the cursor is in the last visible column.
int keysNextVisibleCol(const lw::ui::FlexGrid &g, int from)
{
    for (int c = from; c < g.cols(); ++c)
        if (!g.colHidden(c))
            return c;
    return -1;
}

// The arrow keys and Home as the grid answers them.
void keysRight(lw::ui::FlexGrid &g)
{
    const int c = keysNextVisibleCol(g, g.col() + 1);
    if (c >= 0) {
        g.setCol(c);
        g.showCell(g.row(), c);
    }
}

void keysHome(lw::ui::FlexGrid &g)
{
    const int c = keysNextVisibleCol(g, g.fixedCols());
    if (c >= 0) {
        g.setCol(c);
        g.showCell(g.row(), c);
    }
}

void keysGoToColumn(lw::ui::FlexGrid &g, const QString &key)
{
    const int c = g.colIndex(key);
    // Column 0 and a missing key (-1) are both ignored, so the row-number column is never entered;
    // otherwise the cell is opened for editing at once.
    if (c <= 0)
        return;
    g.setCol(c);
    g.showCell(g.row(), c);
    g.editCell();
}

// The record id of a row: the goods line in RowData, else the whole number of the ID column.
std::optional<qint64> keysRowId(const lw::ui::FlexGrid &g, int row)
{
    // A goods line in the row data wins over the ID column. Without one, the ID text must parse as
    // a whole number, and empty or mixed text gives no id.
    if (const auto line = g.rowData(row).object<clsMtl>())
        return line->ID;
    const int idCol = g.colIndex(u"ID");
    if (idCol < 0)
        return std::nullopt;
    const std::optional<int> id = lwconv::strictLong(g.textMatrix(row, idCol));
    if (!id)
        return std::nullopt;
    return *id;
}

QString keysTable(const lw::ui::FlexGrid &g, const QString &table)
{
    return table.isEmpty() ? g.tag() : table;
}

} // namespace

void GridKeyEnter(lw::ui::FlexGrid *grid, const QVariant &mode)
{
    if (!grid)
        return;
    try {
        const int m = mode.isValid() ? lwconv::leadingLongOrZero(mode.toString()) : 0;
        if (m == 2) {
            keysRight(*grid);
            return;
        }
        if (m != 0 && m != 1)
            return;
        // The end-of-row check comes before the column keys: from the last visible column the
        // cursor wraps to the first visible data column and one row down, or stays on the last
        // row.
        if (keysNextVisibleCol(*grid, grid->col() + 1) < 0) {
            keysHome(*grid);
            if (grid->row() < grid->rows() - 1)
                grid->setRow(grid->row() + 1);
            return;
        }
        const QString key = grid->colKey(grid->col());
        if (key == QLatin1String("CLCode")) {
            keysGoToColumn(*grid, QStringLiteral("Amount"));
        } else if (key == QLatin1String("Amount") && m == 1) {
            keysGoToColumn(*grid, QStringLiteral("CJPrice"));
        } else if (key == QLatin1String("Amount") || key == QLatin1String("CJPrice")) {
            // On the last row a row carrying an empty clsMtl is appended first; e.g. with 5 rows
            // and the cursor on row 4, rows becomes 6 and the cursor goes to CLCode of row 5.
            if (grid->rows() == grid->row() + 1) {
                grid->setRows(grid->rows() + 1);
                grid->setRowData(grid->rows() - 1, lw::ui::FlexRowData::fromObject(std::make_shared<clsMtl>()));
            }
            if (grid->row() < grid->rows() - 1) {
                grid->setRow(grid->row() + 1);
                keysGoToColumn(*grid, QStringLiteral("CLCode"));
            }
        } else {
            keysRight(*grid);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kKeysModule, QStringLiteral("GridKeyEnter"), QString(), QString::fromUtf8(e.what()));
    }
}

void GridShowMarkF(lw::ui::FlexGrid *grid, int row, int flag)
{
    GridSetRowMark(grid, row, flag);
}

void GridSetMarkF(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table)
{
    if (!grid || !db || grid->rows() == grid->fixedRows())
        return;
    const QString t = keysTable(*grid, table);
    struct Mark {
        int row;
        std::optional<qint64> id;
        int flag = 0;
    };
    QList<Mark> marks;
    // The scan stops at the first selected row that lies in the fixed rows, and every row's id is
    // read before any write.
    for (int i = 0; i < grid->selectedRows(); ++i) {
        const int r = grid->selectedRow(i);
        if (r < grid->fixedRows())
            break;
        marks.append({r, keysRowId(*grid, r)});
    }
    if (marks.isEmpty())
        return;
    try {
        DbTransaction tx(*db);
        bool checked = false;
        bool ok = tx.ok();
        for (Mark &m : marks) {
            if (!ok)
                break;
            // A row without an id keeps flag 0, so its picture is removed after the commit.
            if (!m.id)
                continue;
            const std::shared_ptr<Recordset> rs
                = db->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(t), {*m.id});
            if (!rs) {
                ok = false;
                break;
            }
            // MarkF is looked for once, on the first record read; without it the function returns
            // with nothing written or redrawn.
            if (!checked) {
                if (!rs->HasField(QStringLiteral("MarkF")))
                    return; // the table keeps no marks
                checked = true;
            }
            if (rs->RecordCount() < 1)
                continue;
            rs->MoveFirst();
            // A stored 1 becomes 0; anything else, including empty text, becomes 1.
            m.flag = lwconv::leadingNumber(rs->Text(QStringLiteral("MarkF"))) == 1.0 ? 0 : 1;
            ok = db->ExecParams(QStringLiteral("Update %1 Set MarkF=? Where ID=?").arg(t), {m.flag, *m.id});
        }
        if (ok)
            ok = tx.commit();
        else
            tx.rollback();
        if (!ok) {
            mdlFile::SaveErrorLog(kKeysModule, QStringLiteral("GridSetMarkF"), t, db->GetLastError());
            return;
        }
        // Pictures change only after a successful commit, so the screen shows no mark that the
        // database refused.
        for (const Mark &m : std::as_const(marks))
            GridShowMarkF(grid, m.row, m.flag);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kKeysModule, QStringLiteral("GridSetMarkF"), t, QString::fromUtf8(e.what()));
    }
}

void GridClearMarkF(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table)
{
    if (!grid || !db || grid->rows() == grid->fixedRows())
        return;
    const QString t = keysTable(*grid, table);
    // One statement without a Where clause unmarks every record of the table; on failure the
    // pictures stay.
    if (!db->ExecParams(QStringLiteral("Update %1 Set MarkF=?").arg(t), {0})) {
        mdlFile::SaveErrorLog(kKeysModule, QStringLiteral("GridClearMarkF"), t, db->GetLastError());
        return;
    }
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        if (grid->cell(lw::ui::FlexCellProp::Picture, r, 0).isValid())
            grid->setCell(lw::ui::FlexCellProp::Picture, r, 0, QVariant());
}

void GridGotoMarkF(lw::ui::FlexGrid *grid, int direction)
{
    if (!grid || grid->rows() == grid->fixedRows() || grid->cols() < 1)
        return;
    const auto marked = [&](int r) { return grid->cell(lw::ui::FlexCellProp::Picture, r, 0).isValid(); };
    int found = -1;
    if (direction == 1) {
        // Direction 1 searches upward from the row above the cursor; direction 2 searches downward
        // only when the cursor is on a data row; any other direction does nothing.
        for (int r = grid->row() - 1; r >= grid->fixedRows() && found < 0; --r)
            if (marked(r))
                found = r;
    } else if (direction == 2 && grid->row() >= grid->fixedRows()) {
        for (int r = grid->row() + 1; r < grid->rows() && found < 0; ++r)
            if (marked(r))
                found = r;
    }
    if (found >= 0) {
        grid->setRow(found);
        grid->showCell(found, std::max(grid->col(), 0));
    }
}

} // namespace mdlGridEx

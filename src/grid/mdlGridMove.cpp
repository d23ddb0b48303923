/*
 * Keeps a grid's row order and a table's OrderNo column in step. The commands either rearrange the
 * grid first (outline node moves in ProcGridMove, text moves through moveRowTo) and then collect
 * (OrderNo, ID) pairs, or take the order from the database (UpdateOrderByField). Every pair list
 * goes through moveWriteAll, which refuses lines of a closed wage month and otherwise writes all
 * pairs in one transaction. GridGotoPos builds and writes its pairs before it moves the row, so a
 * failed write leaves the grid as it was; ProcGridMove moves the node first and writes afterwards.
 */
#include "grid/mdlGridMove.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "goods/clsMtl.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/WageRules.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace mdlGridEx {

namespace {

// Module name under which every error of this file is logged.
const QString kMoveModule = QStringLiteral("mdlGridEx");

// Writes each (OrderNo, ID) of `params` to `table` in one transaction; false (rolled back, reason logged) on
// the first failure. The lines of a closed wage month keep their order: refused (`refused` set) with the
// month named.
bool moveWriteAll(Quarrydb11 &db, const QString &table, const QList<QVariantList> &params, const QString &procedure,
                  const QString &context, QString *why = nullptr, bool *refused = nullptr)
{
    // An empty list needs neither the month check nor a transaction and counts as success.
    if (params.isEmpty())
        return true;
    // The id is the second value of each pair, matching the order of the placeholders in the
    // Update statement (OrderNo first, ID second).
    QList<qint64> ids;
    for (const QVariantList &p : params)
        ids << p.value(1).toLongLong();
    // The closed-month check runs before any write. A refusal fills `why` and `refused` but writes
    // no log entry here; the caller decides how to report it.
    if (const QString closed = lwwages::ClosedMonthRefusal(db, table, ids); !closed.isEmpty()) {
        if (why)
            *why = closed;
        if (refused)
            *refused = true;
        return false;
    }
    const QString statement = QStringLiteral("Update %1 Set OrderNo=? Where ID=?").arg(table);
    DbTransaction tx(db);
    // If the transaction could not begin, the loop runs no statement and the failure path below
    // rolls back and logs.
    bool ok = tx.ok();
    for (const QVariantList &p : params) {
        if (!ok)
            break;
        // The first failing statement ends the loop, so later pairs are never sent.
        ok = db.ExecParams(statement, p);
    }
    // Commit is tried only when every statement succeeded; a failed commit counts as a failure
    // too.
    if (ok)
        ok = tx.commit();
    QString error;
    if (!ok) {
        error = db.GetLastError(); // before the rollback, which may leave another text
        tx.rollback();
        mdlFile::SaveErrorLog(kMoveModule, procedure, context, error);
    }
    // On success `error` is empty, so a caller's earlier reason text is cleared.
    if (why)
        *why = error;
    return ok;
}

// The target row of a text move; the current row for an unknown text.
int moveTargetRow(const lw::ui::FlexGrid &g, const QString &moveType)
{
    // Lower-casing makes the move words case-insensitive.
    const QString m = moveType.toLower();
    const int fixed = g.fixedRows();
    if (m == QLatin1String("first") || m == QLatin1String("top"))
        return fixed;
    // Clamped to the first data row: with fixedRows 1 and the current row 1, "up" gives max(0, 1)
    // = 1 and the row stays.
    if (m == QLatin1String("pre") || m == QLatin1String("up"))
        return std::max(g.row() - 1, fixed);
    // Clamped to the last row, so "down" on the last row keeps it in place.
    if (m == QLatin1String("next") || m == QLatin1String("down"))
        return std::min(g.row() + 1, g.rows() - 1);
    if (m == QLatin1String("last") || m == QLatin1String("bottom"))
        return g.rows() - 1;
    return g.row();
}

// Moves the current data row to the target of the move text and shows it.
void moveRowTo(lw::ui::FlexGrid &g, const QString &moveType)
{
    const int source = g.row();
    // A current row inside the fixed rows or past the end is not moved.
    if (source < g.fixedRows() || source >= g.rows())
        return;
    const int target = moveTargetRow(g, moveType);
    g.setRowPosition(source, target);
    g.setRow(target);
    g.showCell(g.row(), std::max(g.col(), 0));
    // When the moved row is at or below the bottom visible row, the grid scrolls so that it
    // becomes the top row.
    if (g.row() >= g.bottomRow())
        g.setTopRow(g.row());
}

// The whole-number id of a cell text; nullopt for an empty or non-numeric text.
std::optional<int> moveStrictId(const QString &text)
{
    return lwconv::strictLong(text);
}

} // namespace

bool RefreshOrderNo(lw::ui::FlexGrid *grid, int &first, int &last, bool useRowData,
                    const std::shared_ptr<Quarrydb11> &db, QString &table)
{
    if (!grid)
        return false;
    mdlSystem::ProgressOn(QStringLiteral("正在更新 序号"));
    bool ok = true;
    try {
        // `table` and `first`/`last` are references: the defaults chosen here are written back to
        // the caller.
        if (table.isEmpty() && grid->rows() > 1 && grid->cols() > 1)
            table = grid->cell(lw::ui::FlexCellProp::Data, 1, 1).toString();
        if (first == 0)
            first = grid->fixedRows();
        if (last == 0)
            last = grid->rows() - 1;
        const int idCol = grid->colIndex(u"ID");
        QList<QVariantList> writes;
        // Guards the percentage against a zero divisor: with first == last == 3, span is 1 and the
        // single row gives 100.
        const double span = last == first ? 1.0 : double(last - first);
        int k = 0;
        int lastPercent = -1;
        for (int i = first; i <= last; ++i) {
            // Column 0 gets the row index itself, not a count from 1: with one fixed row the first
            // data row shows 1.
            grid->setTextMatrix(i, 0, QString::number(i));
            if (useRowData) {
                // A goods line in RowData also gets its in-memory OrderNo changed, so it matches
                // what is written.
                if (const auto line = grid->rowData(i).object<clsMtl>()) {
                    line->OrderNo = i;
                    writes.append({i, line->ID});
                } else {
                    double id = grid->rowData(i).number();
                    // Falls back to the ID column text only when RowData holds 0 and an ID column
                    // exists past column 0.
                    if (id == 0.0 && idCol > 0)
                        id = lwconv::leadingNumber(grid->textMatrix(i, idCol));
                    // A whole id is bound as an integer: the key column compares integers without converting.
                    if (id == std::trunc(id) && std::fabs(id) < 9.0e15)
                        writes.append({i, qint64(id)});
                    else
                        writes.append({i, id});
                }
            }
            ++k;
            // The main window hears of each new percentage once.
            const int percent = lwconv::roundHalfEven(k / span * 100.0);
            if (percent != lastPercent) {
                mdlSystem::ProgressValue(percent);
                lastPercent = percent;
            }
        }
        // Pairs are only collected with useRowData, so without it only column 0 changes and
        // nothing is written.
        if (useRowData) {
            // A missing connection throws into the catch below: logged, false returned, and the
            // grid numbering already done stays.
            if (!db)
                throw std::runtime_error("没有数据库连接");
            QString why;
            bool refused = false;
            ok = moveWriteAll(*db, table, writes, QStringLiteral("RefreshOrderNo"), table, &why, &refused);
            // Only a closed-month refusal is shown to the user; other write failures are only
            // logged by moveWriteAll.
            if (refused)
                lw::MsgBox(QStringLiteral("序号未能更新：") + why, lw::vbExclamation);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("RefreshOrderNo"), table, QString::fromUtf8(e.what()));
        ok = false;
    }
    // Reached on every path because the catch is inside, so the progress is always switched off.
    mdlSystem::ProgressOff();
    return ok;
}

void ProcGridMove(lw::ui::FlexGrid *grid, int moveType, bool useRowData, const std::shared_ptr<Quarrydb11> &db,
                  const QString &table)
{
    if (!grid)
        return;
    // Painting stays suspended for the node move and the renumbering, until this guard goes out of
    // scope.
    lw::ui::FlexRedrawGuard noPaint(*grid);
    try {
        const int row = grid->row();
        lw::ui::FlexNode node = grid->getNode(row);
        // A row that is not an outline node cannot be moved; the throw ends in the log below.
        if (node.isNull())
            throw std::runtime_error("当前行不是大纲节点");
        int first = 0, last = 0;
        // first/last bound the rows whose places changed: moving row 5 up renumbers rows 4 and 5;
        // moving it to the first place renumbers everything from the first data row to row 5.
        switch (moveType) {
        case 2:
            if (row == grid->fixedRows())
                return;
            first = row - 1;
            last = row;
            break;
        case 3: {
            const lw::ui::FlexNode lastSibling = node.node(lw::ui::FlexNodeRelation::LastSibling);
            // The last sibling cannot move further down, so nothing is done.
            if (!lastSibling.isNull() && lastSibling.row() == row)
                return;
            first = row;
            last = row + 1;
            break;
        }
        case 4:
            first = grid->fixedRows();
            last = row;
            break;
        case 5:
            first = row;
            last = grid->rows() - 1;
            break;
        default:
            return;
        }
        // The move number is passed to the node unchanged; only 2 to 5 reach this line.
        node.move(static_cast<lw::ui::FlexNodeMove>(moveType));
        // A copy, because RefreshOrderNo may write a table name back into its argument.
        QString t = table;
        RefreshOrderNo(grid, first, last, useRowData, db, t);
        // After the move the current row is set to the first selected row.
        if (grid->selectedRows() > 0)
            grid->setRow(grid->selectedRow(0));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("ProcGridMove"),
                              QStringLiteral("MoveType = %1").arg(moveType), QString::fromUtf8(e.what()));
    }
}

bool GridGotoPos(lw::ui::FlexGrid *grid, const QString &moveType, const std::shared_ptr<Quarrydb11> &db,
                 const QString &table, QString *why)
{
    if (why)
        why->clear();
    if (!grid || !db)
        return false;
    // Every id is checked before the row moves, so a failure changes nothing. The order is the table's
    // OrderNo column; a grid that does not show it gets its row moved all the same.
    const int idCol = grid->colIndex(u"ID");
    const int orderCol = grid->colIndex(u"OrderNo");
    QString problem;
    if (idCol < 0)
        problem = QStringLiteral("列表没有 ID 列");
    QList<int> ids;
    // The loop stops at the first row without a whole-number id, and the reason names that row
    // index.
    for (int i = grid->fixedRows(); problem.isEmpty() && i < grid->rows(); ++i) {
        const std::optional<int> id = idCol >= 0 ? moveStrictId(grid->textMatrix(i, idCol)) : std::nullopt;
        if (!id)
            problem = QStringLiteral("第 %1 行的 ID 不是整数").arg(i);
        else
            ids << *id;
    }
    if (!problem.isEmpty()) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("GridGotoPos"), QString(), problem);
        if (why)
            *why = problem;
        return false;
    }
    const int source = grid->row();
    // A current row outside the data rows is not moved; the order is then written as the grid
    // shows it.
    const int target = source >= grid->fixedRows() && source < grid->rows() ? moveTargetRow(*grid, moveType) : source;
    if (source != target)
        ids.move(source - grid->fixedRows(), target - grid->fixedRows());
    QList<QVariantList> writes;
    for (int k = 0; k < ids.size(); ++k)
        writes.append({grid->fixedRows() + k, ids[k]});
    mdlSystem::ProgressOn(QStringLiteral("正在进行新的排序，请稍后！"));
    // `why` receives the closed-month text or the database error text.
    const bool ok = moveWriteAll(*db, table, writes, QStringLiteral("GridGotoPos"), QString(), why);
    if (ok) {
        // The grid is moved only after the table write succeeded.
        moveRowTo(*grid, moveType);
        // The OrderNo column shows the same row index that was written to the table.
        for (int i = grid->fixedRows(); orderCol >= 0 && i < grid->rows(); ++i)
            grid->setTextMatrix(i, orderCol, QString::number(i));
    }
    mdlSystem::ProgressOff();
    return ok;
}

QVariant GridGotoPosEx(lw::ui::FlexGrid *grid, const QString &moveType)
{
    if (!grid)
        return QVariant();
    try {
        // Moves the grid rows only; nothing is written to a database.
        moveRowTo(*grid, moveType);
        RefreshGridRowNo(grid);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("GridGotoPos"), QString(), QString::fromUtf8(e.what()));
        return QVariant();
    }
}

void RefreshGridRowNo(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->cols() < 1)
        return;
    for (int i = grid->fixedRows(); i < grid->rows(); ++i)
        grid->setTextMatrix(i, 0, QString::number(i - grid->fixedRows() + 1));
}

QVariant UpdateOrderByField(lw::ui::FlexGrid *grid, const QString &table, const QString &field)
{
    if (!grid || grid->fixedRows() >= grid->rows() || !gDbAdo)
        return QVariant();
    const int idCol = grid->colIndex(u"ID");
    QVariantList ids;
    QStringList marks;
    for (int i = grid->fixedRows(); i < grid->rows(); ++i) {
        // Any row without a whole-number id ends the call before the database is queried.
        const std::optional<int> id = idCol > 0 ? moveStrictId(grid->textMatrix(i, idCol)) : std::nullopt;
        if (!id) {
            mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("UpdateOrderByField"), QString(),
                                  QStringLiteral("第 %1 行的 ID 不是整数").arg(i));
            return QVariant();
        }
        ids << *id;
        // One placeholder per id, so every id is a bound value.
        marks << QStringLiteral("?");
    }
    // The database sorts the grid's ids by `field`; the grid's own row order is not used.
    const std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select ID From %1 Where ID In (%2)  Order By %3").arg(table, marks.join(QLatin1Char(',')), field), ids);
    if (!rs) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("UpdateOrderByField"), QString(), gDbAdo->GetLastError());
        return QVariant();
    }
    QList<QVariantList> writes;
    try {
        int n = 0;
        // Numbers follow the query's order from 1: ids returned as 7, 3, 9 become (1,7), (2,3),
        // (3,9).
        for (; !rs->IsEOF(); rs->MoveNext())
            writes.append({++n, rs->Fields(0).Value()});
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kMoveModule, QStringLiteral("UpdateOrderByField"), QString(), QString::fromUtf8(e.what()));
        return QVariant();
    }
    // Called without `why`, so a closed-month refusal only shows up as an invalid result.
    if (!moveWriteAll(*gDbAdo, table, writes, QStringLiteral("UpdateOrderByField"), QString()))
        return QVariant();
    return true;
}

} // namespace mdlGridEx

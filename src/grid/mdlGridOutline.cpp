/*
 * Fills grids as outlines of groups and members. LoadGridIndex adds one level of groups from a
 * table linked by ParentID, each followed by a thin placeholder row whose RowData (-2 with
 * sub-groups, -1 without) marks it unloaded; a later call on that node removes the placeholder and
 * loads the next level. LoadGridChild replaces a -1 placeholder with the members linked through a
 * given field. LoadGridIndexEx loads all groups from one query and each group's members at once
 * through LoadGridBySQL, and GridDelNoChild drops top-level groups left without children.
 */
#include "grid/mdlGridOutline.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QSet>

#include <vector>

#include <limits>

namespace mdlGridEx {

namespace {

const QString kOutlineModule = QStringLiteral("mdlGridEx");
const QString kOutlineProgress = QStringLiteral("开始加载数据");


// Fills a new node row from the current record.
void outlineFillRow(lw::ui::FlexGrid &g, Recordset &rs, int row, int level, const std::vector<int> &fieldOf)
{
    // An out-of-range row only skips the one setting, as skipIndexError is used throughout this
    // file.
    lw::ui::skipIndexError([&] { g.setRowOutlineLevel(row, level); });
    lw::ui::skipIndexError([&] { g.setTextMatrix(row, 0, QString::number(row)); });
    WriteRowFromRecord(g, rs, row, fieldOf);
    // RowData holds the record's ID number; the loaders later round it to build the ParentID or
    // link-field condition for the children.
    if (rs.HasField(QStringLiteral("ID")))
        g.setRowData(row, lw::ui::FlexRowData::fromNumber(lwconv::leadingNumber(rs.Text(QStringLiteral("ID")))));
    // Marking the row as subtotal makes it an outline node that getNode can return.
    g.setIsSubtotal(row, true);
}

// The ids among `ids` that have at least one row below them in the group table, in one statement;
// nullopt when the statement fails (the groups then get no placeholder).
std::optional<QSet<qint64>> outlineParentsWithChildren(Quarrydb11 &db, const QString &table, const QList<qint64> &ids)
{
    QSet<qint64> parents;
    // No ids gives an empty set, not nullopt, so every placeholder is then marked -1.
    if (ids.isEmpty())
        return parents;
    QStringList list;
    // Only numbers formatted here go into the In list.
    for (qint64 id : ids)
        list << QString::number(id);
    const std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select Distinct ParentID From %1 Where ParentID In (%2)")
                                                        .arg(table, list.join(QLatin1Char(','))),
                                                    2, 3, 3, 300);
    if (!rs) {
        mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridIndex"), table, db.GetLastError());
        return std::nullopt;
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        parents.insert(qint64(lwconv::leadingNumber(rs->Fields(0).Text())));
    return parents;
}

// True when the text has a WHERE keyword of its own: a word outside literals, names and parentheses.
bool outlineHasWhere(const QString &sql)
{
    // Parentheses are counted so that a WHERE inside a subquery, e.g. "Select * From (Select ...
    // Where x) t", does not count.
    int depth = 0;
    for (const SqlDialect::Token &t : SqlDialect::tokenize(sql)) {
        if (t.kind == SqlDialect::Token::Kind::LParen)
            ++depth;
        else if (t.kind == SqlDialect::Token::Kind::RParen)
            --depth;
        else if (depth == 0 && t.isWord(u"where"))
            return true;
    }
    return false;
}

} // namespace

int GridAddNodeRow(lw::ui::FlexGrid *grid, int relation, int parentRow)
{
    if (!grid)
        return -1;
    // Without a current row the first data row becomes current.
    if (grid->row() < 0)
        grid->setRow(grid->fixedRows());
    const int current = grid->row();
    // parentRow 0 means the node is added relative to the current row.
    const int p = parentRow != 0 ? parentRow : current;
    int height = 0;
    // Row 0 gives height 0, which means the new row keeps its default height.
    lw::ui::skipIndexError([&] { height = current == 0 ? 0 : grid->rowHeight(current); });
    int r = -1;
    // With data rows present and a data row current, the new row is added by the parent node with
    // the given relation; a row that is not a node gives -1.
    if (grid->rows() != grid->fixedRows() && current >= grid->fixedRows()) {
        lw::ui::FlexNode parent = grid->getNode(p);
        if (parent.isNull())
            return -1;
        r = parent.addNode(static_cast<lw::ui::FlexNodeRelation>(relation)).row();
    } else {
        // An empty grid, or a current row inside the fixed rows, gets a level-0 node at the first
        // data position.
        r = grid->fixedRows();
        grid->addItem(QString(), r);
        grid->setIsSubtotal(r, true);
        grid->setRowOutlineLevel(r, 0);
    }
    if (height != 0 && r >= 0)
        lw::ui::skipIndexError([&] { grid->setRowHeight(r, height); });
    return r;
}

void LoadGridIndex(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const lw::ui::FlexNode &node)
{
    if (!grid || !db)
        return;
    // The scope switches the progress off on every return below.
    mdlSystem::ProgressScope progress(kOutlineProgress);
    // Rows go in one by one: the view catches up once, at the end, not after every row.
    lw::ui::FlexRedrawGuard noPaint(*grid);
    try {
        grid->setOutlineCol(1);
        grid->setOutlineBar(4);
        QString sql;
        int level = 0;
        // At the top level there is no group row; refRow then points at the last fixed row.
        int refRow = grid->fixedRows() - 1;
        if (node.isNull()) {
            // Top-level groups are the rows whose ParentID is 0.
            sql = QStringLiteral("Select * From %1 Where ParentID= 0 ").arg(table);
        } else {
            if (node.children() > 0) {
                const lw::ui::FlexNode first = node.node(lw::ui::FlexNodeRelation::FirstChild);
                // Only a placeholder (-2 or -1) in the first child allows loading; any other value
                // means this level is already in the grid.
                const double mark = first.isNull() ? 0 : grid->rowData(first.row()).number();
                if (mark != -2.0 && mark != -1.0)
                    return; // loaded already
                // The placeholder is removed before the real rows go in.
                grid->removeItem(first.row());
            }
            refRow = node.row();
            level = grid->rowOutlineLevel(refRow) + 1;
            // The group's key is its RowData number, rounded to a whole number for the condition.
            const qint64 parentKey = qint64(lwconv::roundHalfEven(grid->rowData(refRow).number()));
            sql = QStringLiteral("Select * From %1 Where ParentID=%2").arg(table).arg(parentKey);
        }
        const std::shared_ptr<Recordset> rs = db->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) {
            mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridIndex"), QString(), db->GetLastError());
            return;
        }
        // With no records the placeholder is already gone, so the group shows no children.
        if (rs->RecordCount() < 1)
            return;
        const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
        // The level's ids first; one statement then tells which of them have sub-groups.
        const bool hasId = rs->HasField(QStringLiteral("ID"));
        QList<qint64> ids;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            ids << (hasId ? qint64(lwconv::leadingNumber(rs->Text(QStringLiteral("ID")))) : 0);
        const std::optional<QSet<qint64>> parents = outlineParentsWithChildren(*db, table, ids);
        // Each group is laid out with its placeholder right away, rows appended one after the other: top-level
        // groups show the last one read first (each used to go in at the top), sub-groups follow their order.
        // Appending keeps a long level linear, where inserting at the top moved every row added before.
        const int count = int(ids.size());
        const bool topLevel = node.isNull();
        int pos = topLevel ? grid->fixedRows() : refRow + 1;
        // Sub-groups take the height of the group they open under, as a node row added under it does.
        int height = 0;
        if (!topLevel)
            lw::ui::skipIndexError([&] { height = grid->rowHeight(refRow); });
        int lastAdded = -1;
        for (int k = 0; k < count; ++k) {
            // Top-level groups are read in reverse: with 3 records, k = 0 reads record 3 into the
            // first data row, so the rows show records 3, 2, 1.
            const int index = topLevel ? count - 1 - k : k;
            // Absolute positions count from 1, hence index + 1.
            rs->SetAbsolutePosition(index + 1);
            grid->addItem(QString(), pos);
            if (height != 0)
                grid->setRowHeight(pos, height);
            outlineFillRow(*grid, *rs, pos, level, fieldOf);
            grid->setIsCollapsed(pos, 2);
            if (index == count - 1)
                lastAdded = pos; // the last group read stays current
            ++pos;
            if (!parents)
                continue; // the sub-group test failed (logged): no placeholder
            // The placeholder goes one level deeper, directly below its group, and carries the
            // mark that a later LoadGridIndex or LoadGridChild checks.
            grid->addItem(QString(), pos);
            grid->setIsSubtotal(pos, true);
            grid->setRowOutlineLevel(pos, level + 1);
            grid->setRowHeight(pos, 2);
            grid->setRowData(pos, lw::ui::FlexRowData::fromNumber(parents->contains(ids[index]) ? -2 : -1));
            ++pos;
        }
        // The row of the last record read becomes current.
        if (lastAdded >= 0)
            grid->setRow(lastAdded);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridIndex"), QString(), QString::fromUtf8(e.what()));
    }
}

void LoadGridChild(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const lw::ui::FlexNode &node, const QString &linkField, const QString &extraCondition)
{
    if (!grid || !db)
        return;
    mdlSystem::ProgressScope progress(kOutlineProgress);
    // Rows go in one by one: the view catches up once, at the end, not after every row.
    lw::ui::FlexRedrawGuard noPaint(*grid);
    // A null node returns only after the progress and redraw guards are set up.
    if (node.isNull())
        return;
    try {
        const lw::ui::FlexNode first = node.node(lw::ui::FlexNodeRelation::FirstChild);
        if (!first.isNull()) {
            // Only a -1 placeholder (a group without sub-groups) lets members load; a group
            // without any child row loads too.
            if (grid->rowData(first.row()).number() != -1.0)
                return; // members loaded, or the group has sub-groups
            grid->removeItem(first.row());
        }
        const int refRow = node.row();
        const int level = grid->rowOutlineLevel(refRow) + 1;
        const qint64 parentKey = qint64(lwconv::roundHalfEven(grid->rowData(refRow).number()));
        // The link field compares with the group's rounded RowData number.
        QString sql = QStringLiteral("Select * From %1 Where %2=%3").arg(table, linkField).arg(parentKey);
        if (!extraCondition.isEmpty())
            sql += QStringLiteral(" And ") + extraCondition;
        sql += QStringLiteral(" Order By OrderNo");
        const std::shared_ptr<Recordset> rs = db->OpenRs(sql, 2, 3, 3, 300);
        if (!rs) {
            mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridChild"), QString(), db->GetLastError());
            return;
        }
        if (rs->RecordCount() < 1)
            return;
        const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            // GridAddNodeRow takes the current row as the node to add to, so the group row is made
            // current again before each member.
            grid->setRow(refRow);
            const int r = GridAddNodeRow(grid, 3, 0);
            if (r >= 0)
                outlineFillRow(*grid, *rs, r, level, fieldOf);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridChild"), QString(), QString::fromUtf8(e.what()));
    }
}

QString MemberQueryFor(const QString &memberSql, const QString &linkField, const QString &key, bool quoteKey)
{
    // A key that is numeric, without quoteKey, goes in bare: memberSql "Select * From T",
    // linkField "GroupID" and key "12" give "Select * From T Where GroupID = 12". Any other key is
    // quoted.
    const bool numeric = lwconv::strictNumber(key).has_value();
    const QString value = (quoteKey || !numeric) ? SqlQuote::text(key) : key.trimmed();
    return memberSql + (outlineHasWhere(memberSql) ? QStringLiteral(" And ") : QStringLiteral(" Where ")) + linkField
           + QStringLiteral(" = ") + value;
}

void LoadGridIndexEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &groupSql,
                     const QString &memberSql, const QString &linkField, const QString &keyField, bool quoteKey)
{
    if (!grid || !db)
        return;
    mdlSystem::ProgressScope progress(kOutlineProgress);
    // Rows go in one by one: the view catches up once, at the end, not after every row.
    lw::ui::FlexRedrawGuard noPaint(*grid);
    try {
        grid->setOutlineCol(1);
        grid->setOutlineBar(4);
        const std::shared_ptr<Recordset> rs = db->OpenRs(groupSql, 2, 3, 3, 300);
        if (!rs) {
            mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridIndexEx"), QString(), db->GetLastError());
            return;
        }
        const int total = rs->RecordCount();
        if (total < 1)
            return;
        const std::vector<int> fieldOf = MatchColumnsToFields(*grid, *rs);
        mdlSystem::ProgressTicker ticker(total);
        int done = 0;
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            // Each group is appended as a new last row at level 0.
            grid->setRows(grid->rows() + 1);
            const int r = grid->rows() - 1;
            outlineFillRow(*grid, *rs, r, 0, fieldOf);
            ++done;
            // A record without the key field adds its group row but loads no members.
            if (rs->HasField(keyField)) {
                const QString key = rs->Text(keyField);
                // Members go in at outline level 1 without clearing the grid, so they follow their
                // group row.
                LoadGridBySQL(grid, db, MemberQueryFor(memberSql, linkField, key, quoteKey), false, 1, true);
            }
            ticker.step(done);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("LoadGridIndexEx"), QString(), QString::fromUtf8(e.what()));
    }
}

void GridDelNoChild(lw::ui::FlexGrid *grid)
{
    if (!grid)
        return;
    try {
        // Walks bottom-up so a removal never shifts rows still to be visited.
        for (int r = grid->rows() - 1; r >= grid->fixedRows(); --r) {
            if (grid->rowOutlineLevel(r) != 0)
                continue;
            const lw::ui::FlexNode n = grid->getNode(r);
            // Level-0 rows that are not nodes, or nodes without children, are removed.
            if (n.isNull() || n.children() == 0)
                grid->removeItem(r);
        }
        // Column 0 gets the row index, as in RefreshOrderNo.
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            grid->setTextMatrix(r, 0, QString::number(r));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kOutlineModule, QStringLiteral("GridDelNoChild"), QString(), QString::fromUtf8(e.what()));
    }
}

} // namespace mdlGridEx

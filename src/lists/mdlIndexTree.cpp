/*
 * Loads group tables (ID, ParentID, OrderNo, Name and an optional Code) into an lw::KeyedTree
 * whose tag names the table. Node keys are the ID followed by 'K', and NodeIdOfKey reads the
 * leading digits back. A node that is not yet loaded carries a placeholder child keyed with its
 * own key plus a carriage return and 'T'. LoadIndex and LoadIndexEx remove that placeholder on
 * expansion before querying the node's children. LoadIndexAll reads the whole table once and
 * builds every level from memory, and LoadIndexChild hangs member rows under a group node. Each
 * loader logs its failure instead of throwing.
 */
#include "lists/mdlIndexTree.h"

#include "core/mdlFile.h"
#include "grid/mdlGridOrderBy.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>
#include <vector>

namespace mdlIndex {

namespace {

// How often LoadIndexAll lets the window repaint while it builds a large tree.
constexpr int kTreeLoadEventsEvery = 256;

// A failure that ends a loader through the logged path.
struct TreeLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Table and field names are tested this way before they are concatenated into SQL.
bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// The tree's tag names the table. A tag that is not a plain identifier ends the loader through the
// log.
QString treeTable(lw::KeyedTree *tree)
{
    const QString table = tree->treeTag().toString().trimmed();
    if (!isPlainIdentifier(table))
        throw TreeLoadError("the tree's tag is not a table name: \"" + table.toStdString() + "\"");
    return table;
}

// A blank list adds no restriction, and an entry that is not a number throws. Example: " 3, 07,,5"
// becomes " And t.ID In (3,7,5)", while ",," becomes " And 1=0".
QString idListClause(const QString &idList)
{
    QString normalized;
    if (!NormalizeIdList(idList, &normalized))
        throw TreeLoadError("the ID list holds an entry that is not a number: \"" + idList.toStdString() + "\"");
    if (idList.trimmed().isEmpty())
        return QString();
    // A list of only commas restricts to nothing rather than to everything.
    return normalized.isEmpty() ? QStringLiteral(" And 1=0") : QStringLiteral(" And t.ID In (") + normalized + QLatin1Char(')');
}

// The level query with the child test folded in: LwHasKids is 1 when the row has at least one child row
// (ignoring the ID list and the condition, so a node whose children are all filtered out still opens).
QString levelSql(const QString &table, const QString &where)
{
    return QStringLiteral("Select t.*, Case When Exists (Select 1 From ") + table
        + QStringLiteral(" c Where c.ParentID = t.ID) Then 1 Else 0 End As LwHasKids From ") + table
        + QStringLiteral(" t Where ") + where;
}

// A null record set becomes an error carrying the database's last error text.
std::shared_ptr<Recordset> openOrThrow(const std::shared_ptr<Quarrydb11> &db, const QString &sql)
{
    if (!db)
        throw TreeLoadError("no database");
    std::shared_ptr<Recordset> rs = db->OpenRs(sql, 2, 4, 3, 300);
    if (!rs)
        throw TreeLoadError(db->GetLastError().toStdString());
    return rs;
}

// A missing or null field reads as empty text.
QString textOf(Recordset &rs, const QString &field)
{
    const QVariant v = rs.Value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Removes the placeholder of a node; false when it has none (nothing is to be loaded).
bool takePlaceholder(lw::KeyedTree *tree, QTreeWidgetItem *node)
{
    // Removing the placeholder before loading means a later expansion finds none and loads nothing
    // again.
    const QString tmp = GetTmpNodeKey(lw::KeyedTree::key(node));
    for (int i = 0; i < node->childCount(); ++i) {
        if (lw::KeyedTree::key(node->child(i)) == tmp) {
            tree->removeNode(node->child(i));
            return true;
        }
    }
    return false;
}

void logLoadError(const QString &procedure, const QString &context, const char *what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), procedure, context, QString::fromUtf8(what));
}

// One row of a group table, read once for LoadIndexAll.
struct GroupRow {
    int id = 0;
    int parentId = 0;
    QString code, name;
};

struct GroupRows {
    std::vector<GroupRow> rows;             // in OrderNo order
    QHash<int, std::vector<int>> children;  // parent id -> indices into rows, in OrderNo order
    // Whether the table has a Code column; codes are read only then.
    bool hasCode = false;
};

// One query ordered by OrderNo then ID, so every children list is in that order. Rows are grouped
// by ParentID, with top-level rows under 0.
GroupRows readAllGroups(const std::shared_ptr<Quarrydb11> &db, const QString &table)
{
    GroupRows all;
    std::shared_ptr<Recordset> rs = openOrThrow(db, QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo, ID"));
    all.hasCode = rs->HasField(QStringLiteral("Code"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        GroupRow r;
        r.id = rs->Value(QStringLiteral("ID")).toInt();
        r.parentId = rs->Value(QStringLiteral("ParentID")).toInt();
        r.name = textOf(*rs, QStringLiteral("Name"));
        if (all.hasCode)
            r.code = textOf(*rs, QStringLiteral("Code"));
        // The index is taken before the push, so it is this row's position in rows.
        all.children[r.parentId].push_back(int(all.rows.size()));
        all.rows.push_back(std::move(r));
    }
    return all;
}

// Adds the subtree below `node` (whose row is `id`) from memory. A key already in the tree (a ParentID
// loop, or a row loaded before) ends this level through the log; the level above goes on.
void addGroupsBelow(lw::KeyedTree *tree, QTreeWidgetItem *node, int id, const GroupRows &all, int &added)
{
    const auto it = all.children.constFind(id);
    if (it == all.children.constEnd())
        return;
    // The key is kept so the node can be looked up again after processEvents.
    const QString nodeKey = lw::KeyedTree::key(node);
    try {
        for (int index : it.value()) {
            const GroupRow &r = all.rows[size_t(index)];
            QTreeWidgetItem *child = tree->addNode(node, GroupNodeKey(r.id), r.name, 1, 2);
            if (!child)
                throw TreeLoadError("the key " + GroupNodeKey(r.id).toStdString() + " is already in the tree");
            lw::KeyedTree::setNodeTag(child, r.id);
            if (++added % kTreeLoadEventsEvery == 0) {
                QCoreApplication::processEvents();
                if (tree->node(nodeKey) != node)
                    return; // the user removed the branch meanwhile
            }
            // Recursion is depth-first, so a child's whole subtree is built before its next
            // sibling.
            addGroupsBelow(tree, child, r.id, all, added);
        }
    } catch (const TreeLoadError &e) {
        logLoadError(QStringLiteral("LoadIndexAll"), QStringLiteral("ndParent"), e.what());
    }
}

} // namespace

// Example: group key "12K" gives the placeholder key "12K", a carriage return, then "T".
QString GetTmpNodeKey(const QString &groupKey)
{
    return groupKey + QChar(13) + QLatin1Char('T');
}

// Reads the ASCII digits at the start of the key. "12K" gives 12, "12K34C" gives 12, and "K5"
// gives 0. Non-ASCII digits that isDigit accepts stop the scan.
int NodeIdOfKey(const QString &key)
{
    int i = 0;
    while (i < key.size() && key.at(i).isDigit() && key.at(i).unicode() < 128)
        ++i;
    return i ? key.left(i).toInt() : 0;
}

int NodeID(const QTreeWidgetItem *node)
{
    return node ? NodeIdOfKey(lw::KeyedTree::key(node)) : 0;
}

QString GroupNodeKey(int id)
{
    return QString::number(id) + QLatin1Char('K');
}

// True only for a top-level node when every other top-level node has empty text in column 0.
bool IsAllRecordsRoot(const QTreeWidgetItem *node)
{
    if (!node || node->parent())
        return false;
    const QTreeWidget *tree = node->treeWidget();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *other = tree->topLevelItem(i);
        if (other != node && !other->text(0).isEmpty())
            return false;
    }
    return true;
}

// The SQL counterpart of IsAllRecordsRoot, used to exclude such a row. A ParentID 0 row is
// excluded when no other top-level row has a non-empty Name. qualifier is the outer alias; when
// empty the table name is used.
QString NotAllRecordsRootSql(const QString &table, const QString &qualifier)
{
    const QString q = qualifier.isEmpty() ? table : qualifier;
    return QStringLiteral("Not (%1.ParentID = 0 And Not Exists (Select 1 From %2 lw_top Where lw_top.ParentID = 0 "
                          "And lw_top.ID <> %1.ID And Coalesce(lw_top.Name, '') <> ''))")
        .arg(q, table);
}

// Empty entries are skipped and numbers rewritten plainly ("007" gives "7"). Any entry that is not
// an integer fails the whole list and leaves normalized untouched.
bool NormalizeIdList(const QString &list, QString *normalized)
{
    QStringList out;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        bool ok = false;
        const qlonglong v = p.toLongLong(&ok);
        if (!ok)
            return false;
        out << QString::number(v);
    }
    if (normalized)
        *normalized = out.join(QLatin1Char(','));
    return true;
}

// Loads one level on demand, in one of three cases. With no parent and a parentId, that single row
// is loaded. With no parent and no parentId, the top-level rows filtered by idList are loaded.
// With a parent, its children are loaded, but only if its placeholder was still there.
void LoadIndex(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
               int parentId, bool &showCode, const QString &idList, QString &condition)
{
    if (!tree)
        return;
    QString table = tree->treeTag().toString();
    QString sql;
    try {
        table = treeTable(tree);
        QString where;
        if (!parent && parentId != 0) {
            where = QStringLiteral("t.ID = ") + QString::number(parentId);
        } else if (!parent) {
            where = QStringLiteral("t.ParentID = 0") + idListClause(idList);
        } else {
            if (!takePlaceholder(tree, parent))
                return;
            where = QStringLiteral("t.ParentID = ") + QString::number(NodeID(parent)) + idListClause(idList);
        }
        // The caller's condition is trimmed in place. It is appended as is when it starts with
        // "and", otherwise after " And ".
        condition = condition.trimmed();
        if (!condition.isEmpty()) {
            if (condition.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
                where += QLatin1Char(' ') + condition;
            else
                where += QStringLiteral(" And ") + condition;
        }
        sql = levelSql(table, where) + QStringLiteral(" Order By t.OrderNo");
        std::shared_ptr<Recordset> rs = openOrThrow(db, sql);
        const bool hasCode = rs->HasField(QStringLiteral("Code"));
        // The node tag holds the depth: 1 at the top, and one more than the parent's tag below it.
        const int level = parent ? lw::KeyedTree::nodeTag(parent).toInt() + 1 : 1;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int id = rs->Value(QStringLiteral("ID")).toInt();
            const QString key = GroupNodeKey(id);
            // A row whose key is already in the tree is skipped, and this also turns showCode off
            // for the caller.
            if (tree->containsKey(key)) {
                showCode = false;
                continue;
            }
            // showCode is switched off for the caller when the table has no Code column.
            if (showCode && !hasCode)
                showCode = false;
            const QString name = textOf(*rs, QStringLiteral("Name"));
            const QString text = showCode ? textOf(*rs, QStringLiteral("Code")) + QLatin1Char('|') + name : name;
            QTreeWidgetItem *node = parent ? tree->addNode(parent, key, text, 1, 2) : tree->addNode(nullptr, key, text, 1, 0);
            lw::KeyedTree::setNodeTag(node, level);
            // A placeholder is added only for rows that have child rows, so leaves show no
            // expander.
            if (rs->Value(QStringLiteral("LwHasKids")).toInt() != 0)
                tree->addNode(node, GetTmpNodeKey(key), QString());
        }
        if (parent)
            tree->setNodeExpanded(parent, true);
    } catch (const std::exception &e) {
        logLoadError(QStringLiteral("LoadIndex"), QStringLiteral("ndParent strTableName=") + table + QStringLiteral("strSql: ") + sql,
                     e.what());
    }
}

// Unlike LoadIndex, a child level here takes no ID list and no condition, and every node gets a
// placeholder. The node tag is the row ID below the top and 0 at the top.
void LoadIndexEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
                 int parentId, bool &showCode, const QString &idList)
{
    if (!tree)
        return;
    try {
        const QString table = treeTable(tree);
        QString where;
        if (!parent && parentId != 0) {
            where = QStringLiteral("t.ID = ") + QString::number(parentId);
        } else if (!parent) {
            where = QStringLiteral("t.ParentID = 0") + idListClause(idList);
        } else {
            if (!takePlaceholder(tree, parent))
                return;
            where = QStringLiteral("t.ParentID = ") + QString::number(NodeID(parent));
        }
        // Every node shows an expander until it is expanded once, so no child test is needed.
        std::shared_ptr<Recordset> rs = openOrThrow(db, QStringLiteral("Select t.* From ") + table + QStringLiteral(" t Where ") + where
                                                            + QStringLiteral(" Order By t.OrderNo"));
        // Here showCode without a Code column fails the load instead of being switched off. The
        // code is joined to the name without a separator.
        if (showCode && !rs->HasField(QStringLiteral("Code")))
            throw TreeLoadError("the table has no Code column");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int id = rs->Value(QStringLiteral("ID")).toInt();
            const QString key = GroupNodeKey(id);
            const QString name = textOf(*rs, QStringLiteral("Name"));
            const QString text = showCode ? textOf(*rs, QStringLiteral("Code")) + name : name;
            QTreeWidgetItem *node = parent ? tree->addNode(parent, key, text, 1, 2) : tree->addNode(nullptr, key, text, 1, 0);
            if (!node)
                throw TreeLoadError("the key " + key.toStdString() + " is already in the tree");
            lw::KeyedTree::setNodeTag(node, parent ? id : 0);
            tree->addNode(node, GetTmpNodeKey(key), QString());
        }
        if (parent)
            tree->setNodeExpanded(parent, true);
    } catch (const std::exception &e) {
        logLoadError(QStringLiteral("LoadIndexEx"), QStringLiteral("ndParent"), e.what());
    }
}

// Builds the chosen first level and every level below it from one read, so no placeholders are
// added. The ID list is checked only when loading the top level without a parentId.
void LoadIndexAll(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
                  int parentId, bool &showCode, const QString &idList)
{
    if (!tree)
        return;
    try {
        const QString table = treeTable(tree);
        QString normalized;
        if (!parent && parentId == 0 && !NormalizeIdList(idList, &normalized))
            throw TreeLoadError("the ID list holds an entry that is not a number: \"" + idList.toStdString() + "\"");
        const GroupRows all = readAllGroups(db, table);
        if (showCode && !all.hasCode)
            throw TreeLoadError("the table has no Code column");

        // The first level as LoadIndexEx selects it.
        std::vector<int> first;
        if (!parent && parentId != 0) {
            for (size_t i = 0; i < all.rows.size(); ++i) {
                if (all.rows[i].id == parentId)
                    first.push_back(int(i));
            }
        } else if (!parent) {
            QSet<int> allowed;
            for (const QString &p : normalized.split(QLatin1Char(','), Qt::SkipEmptyParts))
                allowed.insert(p.toInt());
            const bool restrict = !idList.trimmed().isEmpty();
            // With a non-blank list only the listed top-level IDs are kept, so a list of only
            // commas keeps none.
            for (int i : all.children.value(0)) {
                if (!restrict || allowed.contains(all.rows[size_t(i)].id))
                    first.push_back(i);
            }
        } else {
            // A parent whose children are already in the tree makes addNode fail, which ends the
            // load through the log.
            first = all.children.value(NodeID(parent));
        }

        int added = 0;
        for (int i : first) {
            const GroupRow &r = all.rows[size_t(i)];
            const QString key = GroupNodeKey(r.id);
            const QString text = showCode ? r.code + r.name : r.name;
            QTreeWidgetItem *node = parent ? tree->addNode(parent, key, text, 1, 2) : tree->addNode(nullptr, key, text, 1, 0);
            if (!node)
                throw TreeLoadError("the key " + key.toStdString() + " is already in the tree");
            lw::KeyedTree::setNodeTag(node, parent ? r.id : 0);
            addGroupsBelow(tree, node, r.id, all, added);
            // First-level nodes also count toward added, sharing one counter with addGroupsBelow.
            if (++added % kTreeLoadEventsEvery == 0)
                QCoreApplication::processEvents();
            // If the parent was removed during processEvents, the load stops without expanding it.
            if (parent && tree->node(lw::KeyedTree::key(parent)) != parent)
                return;
        }
        if (parent)
            tree->setNodeExpanded(parent, true);
    } catch (const std::exception &e) {
        logLoadError(QStringLiteral("LoadIndexAll"), QStringLiteral("ndParent"), e.what());
    }
}

// member is used as given when it contains both "select" and "from". Otherwise it must be a table
// name that, with groupField, selects the rows whose group equals the parent's node ID.
void LoadIndexChild(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &member,
                    const QString &groupField, QTreeWidgetItem *parent, bool showCode, const QString &textField,
                    const QString &extraField)
{
    if (!tree || !parent)
        return;
    try {
        const QString lower = member.toLower();
        QString sql;
        if (lower.contains(QLatin1String("select")) && lower.contains(QLatin1String("from"))) {
            sql = member;
        } else {
            const QString table = member.trimmed();
            if (!isPlainIdentifier(table) || !isPlainIdentifier(groupField.trimmed()))
                throw TreeLoadError("not a table and group field: \"" + member.toStdString() + "\", \""
                                    + groupField.toStdString() + "\"");
            sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + groupField.trimmed()
                + QStringLiteral(" =") + QString::number(NodeID(parent)) + QStringLiteral("  ");
            // Goods come in the order of the goods list (its layout 4), by number when it sets none.
            sql += table.compare(QLatin1String("pub_cjb"), Qt::CaseInsensitive) == 0 ? mdlGridEx::GetGridOrderBySql(4, true, QString())
                                                                                      : QStringLiteral("  Order By OrderNo");
        }
        std::shared_ptr<Recordset> rs = openOrThrow(db, sql);
        const QString parentKey = lw::KeyedTree::key(parent);
        const bool hasCode = rs->HasField(QStringLiteral("Code"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // The child key is the parent key, the row ID and 'C', so the same row under two
            // parents gets two keys. A key already present is skipped, so calling again adds only
            // new rows.
            const QString key = parentKey + QString::number(rs->Value(QStringLiteral("ID")).toLongLong()) + QLatin1Char('C');
            if (tree->containsKey(key))
                continue;
            // With showCode the text is Code|Name, otherwise the textField column. A non-empty
            // extraField appends its value in brackets.
            QString text = showCode ? rs->Fields(QStringLiteral("Code")).Text() + QLatin1Char('|') + textOf(*rs, QStringLiteral("Name"))
                                    : rs->Fields(textField).Text();
            if (!extraField.isEmpty())
                text += QLatin1Char('[') + rs->Fields(extraField).Text() + QLatin1Char(']');
            QTreeWidgetItem *node = tree->addNode(parent, key, text, 1, 2);
            // The node tag keeps the Code when the record set has that field.
            if (hasCode)
                lw::KeyedTree::setNodeTag(node, rs->Fields(QStringLiteral("Code")).Text());
        }
    } catch (const std::exception &e) {
        logLoadError(QStringLiteral("LoadIndexChild"), QStringLiteral("ndParent"), e.what());
    }
}

} // namespace mdlIndex

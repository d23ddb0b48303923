/*
 * Helpers that work on a whole lw::KeyedTree by node position (1 to nodeCount) to expand,
 * collapse, check or collect node IDs, and that read parent links from the group table named in
 * the tree's tag. FindNodeByDB looks in the tree first. When the node is absent, LoadParentNodes
 * takes the ancestor chain from GetParentIDList and loads each ancestor's children, top down,
 * through LoadIndex or LoadIndexEx, and the node is then looked up again. Table names cannot be
 * bound, so each is checked against an identifier pattern before it goes into SQL text. A failure
 * returns an empty or missing value instead of throwing.
 */
#include "lists/mdlIndexTreeHelpers.h"

#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSession.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace mdlIndex {

namespace {

// Accepts only a plain identifier (a letter or underscore, then letters, digits or underscores);
// for any other name the database helpers return an empty or missing value before they run a
// query.
bool isTreeHelperTableName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

void ExpandNode(lw::KeyedTree *tree)
{
    if (!tree)
        return;
    const int n = tree->nodeCount();
    for (int pos = 1; pos <= n; ++pos) {
        QTreeWidgetItem *node = tree->nodeAt(pos);
        if (!node)
            break; // the tree holds fewer nodes than this position
        tree->setNodeExpanded(node, true);
    }
}

void ExpandNodeAll(lw::KeyedTree *tree)
{
    ExpandNode(tree);
}

void ColapseNode(lw::KeyedTree *tree)
{
    if (!tree)
        return;
    for (int pos = 1; pos <= tree->nodeCount(); ++pos)
        tree->setNodeExpanded(tree->nodeAt(pos), false);
}

void RemoveAllNodes(lw::KeyedTree *tree)
{
    if (tree)
        tree->removeAllNodes();
}

void SelectTree(lw::KeyedTree *tree, const QString &mode)
{
    if (!tree)
        return;
    const QString m = mode.toLower();
    // An unknown mode returns before the loop, so no node is touched.
    if (m != QLatin1String("selall") && m != QLatin1String("unselall") && m != QLatin1String("unsel"))
        return;
    for (int pos = 1; pos <= tree->nodeCount(); ++pos) {
        QTreeWidgetItem *node = tree->nodeAt(pos);
        if (m == QLatin1String("selall"))
            tree->setChecked(node, true);
        else if (m == QLatin1String("unselall"))
            tree->setChecked(node, false);
        else
            tree->setChecked(node, !lw::KeyedTree::isChecked(node));
    }
}

QString GetSelectNodeIndex(lw::KeyedTree *tree)
{
    if (!tree)
        return QString();
    QStringList ids;
    for (int pos = 1; pos <= tree->nodeCount(); ++pos) {
        QTreeWidgetItem *node = tree->nodeAt(pos);
        if (lw::KeyedTree::isChecked(node))
            ids << QString::number(NodeID(node));
    }
    return ids.join(QLatin1Char(','));
}

void SetSelectNodeIndex(lw::KeyedTree *tree, const QString &list)
{
    if (!tree)
        return;
    // Wrapping the list and each ID in commas makes the match whole-number: with list "12,3" the
    // text is ",12,3,", and node 2 searches for ",2,", so it stays unchecked although "12"
    // contains "2".
    const QString wrapped = QLatin1Char(',') + list + QLatin1Char(',');
    for (int pos = 1; pos <= tree->nodeCount(); ++pos) {
        QTreeWidgetItem *node = tree->nodeAt(pos);
        if (wrapped.contains(QLatin1Char(',') + QString::number(NodeID(node)) + QLatin1Char(',')))
            tree->setChecked(node, true);
    }
}

QString GetNodeChildIndexS(const QTreeWidgetItem *node)
{
    if (!node)
        return QStringLiteral("0");
    const QString own = QString::number(NodeID(node));
    if (node->childCount() == 0)
        return own;
    QString out;
    // Each child's subtree string is followed by a comma, and the node's own ID comes last: node 1
    // with children 2 (which has children 4 and 5) and 3 gives "4,5,2,3,1".
    for (int i = 0; i < node->childCount(); ++i)
        out += GetNodeChildIndexS(node->child(i)) + QLatin1Char(',');
    return out + own;
}

bool IsExistNode(const QString &key, lw::KeyedTree *tree)
{
    return tree && tree->containsKey(key);
}

QTreeWidgetItem *FindNode(lw::KeyedTree *tree, int id)
{
    // Selecting the node is a side effect, so a call that only tests whether the node is present
    // still moves the selection.
    const QString key = GroupNodeKey(id);
    if (!IsExistNode(key, tree))
        return nullptr;
    QTreeWidgetItem *node = tree->node(key);
    tree->selectNode(node);
    return node;
}

void LoadParentNodes(const std::shared_ptr<Quarrydb11> &db, lw::KeyedTree *tree, int id, const QString &condition,
                     int loaderMode)
{
    if (!tree)
        return;
    const QString table = tree->treeTag().toString();
    const QStringList ancestors = GetParentIDList(db, id, table).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The ancestors come nearest first, so the loop walks backwards to load the top level first.
    // With "12,3", node 3's children are loaded first, which puts 12 in the tree so that its own
    // children can be loaded next.
    for (int i = ancestors.size() - 1; i >= 0; --i) {
        QTreeWidgetItem *node = FindNode(tree, ancestors.at(i).toInt());
        if (!node)
            continue;
        bool showCode = false;
        if (loaderMode == 1) {
            LoadIndexEx(tree, db, node, 0, showCode, QString());
        } else {
            QString cond = condition;
            LoadIndex(tree, db, node, 0, showCode, QString(), cond);
        }
    }
}

QTreeWidgetItem *FindNodeByDB(const std::shared_ptr<Quarrydb11> &db, lw::KeyedTree *tree, int id,
                              const QString &condition, int loaderMode)
{
    // When the first lookup fails, ancestors are loaded and the node is looked up once more;
    // nullptr means it is still absent.
    if (QTreeWidgetItem *node = FindNode(tree, id))
        return node;
    LoadParentNodes(db, tree, id, condition, loaderMode);
    return FindNode(tree, id);
}

std::optional<int> GetParentIDName(const std::shared_ptr<Quarrydb11> &db, int id, const QString &table,
                                   QString *name)
{
    if (!db || !isTreeHelperTableName(table))
        return std::nullopt;
    std::shared_ptr<Recordset> rs = db->OpenRsParams(
        QStringLiteral("Select ParentID,Name From ") + table + QStringLiteral(" Where ID=?"), {id});
    if (!rs || rs->IsEOF())
        return std::nullopt;
    const QVariant parent = rs->Fields(0).Value();
    if (name) {
        const QVariant n = rs->Fields(1).Value();
        *name = n.isValid() && !n.isNull() ? n.toString() : QString();
    }
    // A null ParentID converts to 0, the same value a top-level row gives.
    return parent.toInt();
}

QString GetParentIDList(const std::shared_ptr<Quarrydb11> &db, int id, const QString &table)
{
    if (!db || !isTreeHelperTableName(table))
        return QString();
    // One read of the parent links, walked in memory.
    std::shared_ptr<Recordset> rs = db->OpenRs(QStringLiteral("Select ID, ParentID From ") + table, 2, 3, 3, 300);
    if (!rs)
        return QString();
    QHash<int, int> parentOf;
    for (; !rs->IsEOF(); rs->MoveNext())
        parentOf.insert(rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt());
    QStringList chain;
    // The start ID counts as seen, so a chain that leads back to the row itself also stops with a
    // log line.
    QSet<int> seen{id};
    // A missing ID and a parent of 0 both end the walk. For 5→12→3→0 the chain is "12,3", and a
    // parent that is absent from the table is included and then ends the chain.
    int parent = parentOf.value(id, 0);
    while (parent != 0) {
        if (seen.contains(parent)) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("GetParentIDList"),
                                  table + QStringLiteral(" ID=") + QString::number(id),
                                  QStringLiteral("the ParentID chain loops at ID ") + QString::number(parent));
            break;
        }
        seen.insert(parent);
        chain << QString::number(parent);
        parent = parentOf.value(parent, 0);
    }
    return chain.join(QLatin1Char(','));
}

std::optional<int> GetDftDeptID(const QString &table)
{
    if (gUseDftDept != 1)
        return std::nullopt;
    // Looks up the current user's department by name in the given table and takes the ID of the
    // first row.
    std::shared_ptr<Recordset> rs = mdlJxc::GetRsByName(gCurUserDept, table);
    if (!rs || rs->IsEOF())
        return std::nullopt;
    return rs->Value(QStringLiteral("ID")).toInt();
}

} // namespace mdlIndex

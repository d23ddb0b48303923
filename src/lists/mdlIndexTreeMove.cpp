/*
 * Reorders and re-parents groups in a tree-backed group table, with operation 3 of command 1034
 * required. IndexMove swaps the selected node with a neighbour and rewrites OrderNo for all group
 * siblings. IndexMoveLevel rewrites ParentID, either to lift a node beside its parent or to sink
 * it into the previous sibling. Each move writes in one transaction, logs the edit, and only then
 * rebuilds the node in the tree. Tree keys are unique, so the rebuild copies the subtree under
 * keys with an "M" suffix, removes the original and then strips the suffix. Inside the code,
 * failures are thrown as TreeMoveError and caught into a single error-log line; nothing escapes to
 * the caller.
 */
#include "lists/mdlIndexTreeMove.h"

#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "users/mdlSystemPerm.h"

#include <QList>
#include <QRegularExpression>

#include <stdexcept>

namespace mdlIndex {

namespace {

// Internal exception whose message becomes the error-log text in the catch blocks.
struct TreeMoveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isGroupNodeKey(const QString &key)
{
    // Only keys made of digits followed by "K" count as groups. Other nodes get no OrderNo and
    // cannot receive a demoted node.
    static const QRegularExpression re(QStringLiteral("^[0-9]+K$"));
    return re.match(key).hasMatch();
}

QString moveTable(lw::KeyedTree *tree)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // The trimmed tag is concatenated into SQL, so anything that is not an identifier aborts the
    // move.
    const QString table = tree->treeTag().toString().trimmed();
    if (!re.match(table).hasMatch())
        throw TreeMoveError("the tree's tag is not a table name");
    return table;
}

bool moveRefused()
{
    // A true result shows the standard refusal with the grant hint and stops the move before
    // anything is read.
    if (!mdlSystem::IsNotValidOper(1034, 3))
        return false;
    lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("用户") + gCurUserName
                                          + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限,需要有分组管理修改权限！"),
                                      mdlSystem::GrantHintText(QStringLiteral("\n\n"))),
               lw::vbExclamation);
    return true;
}

// The sibling list of a node (top-level nodes or the parent's children), in tree order.
QList<QTreeWidgetItem *> siblingsOf(lw::KeyedTree *tree, QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> out;
    if (QTreeWidgetItem *parent = node->parent()) {
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i);
    } else {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i);
    }
    return out;
}

// Writes OrderNo for the groups among `siblings` in that order; the caller's transaction holds them.
void writeOrder(Quarrydb11 &db, const QString &table, const QList<QTreeWidgetItem *> &siblings, bool topLevel)
{
    // Top-level groups are numbered from 1 and child groups from 0, so three top-level groups get
    // 1,2,3 and three children get 0,1,2.
    int number = topLevel ? 1 : 0;
    for (QTreeWidgetItem *s : siblings) {
        if (!isGroupNodeKey(lw::KeyedTree::key(s)))
            continue;
        if (!db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo = ? Where ID = ?"), {number, NodeID(s)}))
            throw TreeMoveError(db.GetLastError().toStdString());
        ++number;
    }
}

// Copies the node under its temporary key next to (or under) `anchor`, moves the subtree along, removes the
// old subtree, restores the keys and selects the copy.
QTreeWidgetItem *rebuildAt(lw::KeyedTree *tree, QTreeWidgetItem *node, QTreeWidgetItem *anchor, lw::KeyedTree::Relation relation,
                           int level)
{
    // Read before the original is removed, so the copy can reopen when the original was open.
    const bool wasExpanded = node->isExpanded();
    // The original still holds its key, so the copy temporarily takes that key plus "M"; a null
    // result means even that key is already in use.
    QTreeWidgetItem *copy = tree->addNode(anchor, relation, lw::KeyedTree::key(node) + QLatin1Char('M'), node->text(0),
                                          lw::KeyedTree::nodeImage(node), lw::KeyedTree::nodeSelectedImage(node));
    if (!copy)
        throw TreeMoveError("the temporary key is taken");
    lw::KeyedTree::setNodeTag(copy, level);
    if (tree->checkBoxes())
        tree->setChecked(copy, lw::KeyedTree::isChecked(node));
    for (int i = 0; i < node->childCount(); ++i)
        IndexCopyNode(node->child(i), copy, tree);
    // Removing the original frees its keys, which lets IndexRestoreKey strip the suffix from the
    // copy and its descendants.
    tree->removeNode(node);
    IndexRestoreKey(copy);
    if (wasExpanded)
        tree->setNodeExpanded(copy, true); // its children are there: the loaders add nothing
    tree->setCurrentItem(copy);
    copy->setSelected(true);
    return copy;
}

} // namespace

// Writes OrderNo for the node's siblings in their current tree order. It returns false, with the
// reason in the error log, on a null argument, a bad table name or a failed statement or commit.
bool IndexRefreshOrderNo(lw::KeyedTree *tree, QTreeWidgetItem *node, const std::shared_ptr<Quarrydb11> &db)
{
    if (!tree || !node || !db)
        return false;
    try {
        const QString table = moveTable(tree);
        DbTransaction tx(*db);
        if (!tx.ok())
            throw TreeMoveError(db->GetLastError().toStdString());
        writeOrder(*db, table, siblingsOf(tree, node), node->parent() == nullptr);
        if (!tx.commit())
            throw TreeMoveError(db->GetLastError().toStdString());
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexRefreshOrderNo"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void IndexMove(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int direction)
{
    if (!tree || moveRefused())
        return;
    try {
        const QString table = moveTable(tree);
        QTreeWidgetItem *node = tree->currentItem();
        if (!node || !db || lw::KeyedTree::key(node) == QLatin1String("0K"))
            return;
        QList<QTreeWidgetItem *> siblings = siblingsOf(tree, node);
        // The swap only changes the list that gets written: with siblings A,B,C, B selected and
        // direction -1, at is 1 and other is 0, so B,A,C is written as 1,2,3 at top level. The
        // tree itself changes later, in rebuildAt.
        const int at = int(siblings.indexOf(node));
        const int other = direction <= 0 ? at - 1 : at + 1;
        if (at < 0 || other < 0 || other >= siblings.size())
            throw TreeMoveError(direction <= 0 ? "no sibling above" : "no sibling below");
        QTreeWidgetItem *neighbour = siblings.at(other);
        siblings.swapItemsAt(at, other);

        DbTransaction tx(*db);
        if (!tx.ok())
            throw TreeMoveError(db->GetLastError().toStdString());
        // The database is written and committed before the tree changes, so a throw here leaves
        // the tree as it was.
        writeOrder(*db, table, siblings, node->parent() == nullptr);
        if (!tx.commit())
            throw TreeMoveError(db->GetLastError().toStdString());
        LogGroupEdit(table, node->text(0), direction <= 0 ? QStringLiteral("分组上移") : QStringLiteral("分组下移"));
        // The node goes before its neighbour when moving up and after it when moving down, keeping
        // its level tag.
        rebuildAt(tree, node, neighbour, direction <= 0 ? lw::KeyedTree::Relation::Before : lw::KeyedTree::Relation::After,
                  lw::KeyedTree::nodeTag(node).toInt());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexMove"), QString(), QString::fromUtf8(e.what()));
    }
}

void IndexMoveLevel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int direction)
{
    if (!tree || moveRefused())
        return;
    try {
        const QString table = moveTable(tree);
        QTreeWidgetItem *node = tree->currentItem();
        if (!node || !db || lw::KeyedTree::key(node) == QLatin1String("0K"))
            return;
        QTreeWidgetItem *anchor = nullptr;
        lw::KeyedTree::Relation relation;
        int newParentId = 0;
        int level = lw::KeyedTree::nodeTag(node).toInt();
        // Moving out: the new ParentID is the grandparent's ID, or 0 under a top-level parent, and
        // the node is placed right after its old parent one level higher. For a node under group
        // 7, which sits under group 2, ParentID becomes 2.
        if (direction > 0) {
            QTreeWidgetItem *parent = node->parent();
            if (!parent)
                throw TreeMoveError("a top-level group cannot move out");
            newParentId = parent->parent() ? NodeID(parent->parent()) : 0;
            anchor = parent;
            relation = lw::KeyedTree::Relation::After;
            level -= 1;
        } else {
            // Moving in: the previous sibling becomes the parent and the node becomes its last
            // child, one level deeper; a first sibling, or one that is not a group, throws.
            const QList<QTreeWidgetItem *> siblings = siblingsOf(tree, node);
            const int at = int(siblings.indexOf(node));
            if (at <= 0)
                throw TreeMoveError("no previous sibling to move into");
            anchor = siblings.at(at - 1);
            if (!isGroupNodeKey(lw::KeyedTree::key(anchor)))
                throw TreeMoveError("the previous sibling is not a group");
            newParentId = NodeID(anchor);
            relation = lw::KeyedTree::Relation::LastChild;
            level += 1;
        }
        DbTransaction tx(*db);
        if (!tx.ok())
            throw TreeMoveError(db->GetLastError().toStdString());
        // Only ParentID is written; no OrderNo is rewritten for either the old or the new sibling
        // list.
        if (!db->ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ParentID = ? Where ID = ?"), {newParentId, NodeID(node)}))
            throw TreeMoveError(db->GetLastError().toStdString());
        if (!tx.commit())
            throw TreeMoveError(db->GetLastError().toStdString());
        LogGroupEdit(table, node->text(0), direction > 0 ? QStringLiteral("分组升级") : QStringLiteral("分组降级"));
        rebuildAt(tree, node, anchor, relation, level);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexMoveLevel"), QString(), QString::fromUtf8(e.what()));
    }
}

QTreeWidgetItem *IndexCopyNode(QTreeWidgetItem *source, QTreeWidgetItem *newParent, lw::KeyedTree *tree)
{
    if (!source || !newParent || !tree)
        return nullptr;
    QTreeWidgetItem *copy = tree->addNode(newParent, lw::KeyedTree::key(source) + QLatin1Char('M'), source->text(0),
                                          lw::KeyedTree::nodeImage(source), 0);
    if (!copy) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexCopyNode"), QString(),
                              QStringLiteral("the temporary key is taken: ") + lw::KeyedTree::key(source));
        return nullptr;
    }
    // The copy's level tag is one more than its new parent's tag.
    lw::KeyedTree::setNodeTag(copy, lw::KeyedTree::nodeTag(newParent).toInt() + 1);
    if (tree->checkBoxes())
        tree->setChecked(copy, lw::KeyedTree::isChecked(source));
    // Recursion copies the whole subtree; when a copy fails, nullptr is returned before recursing,
    // so that node's descendants are not copied.
    for (int i = 0; i < source->childCount(); ++i)
        IndexCopyNode(source->child(i), copy, tree);
    return copy;
}

void IndexRestoreKey(QTreeWidgetItem *node)
{
    // The tree comes from the item's widget; an item outside a KeyedTree is left unchanged.
    auto *tree = node ? qobject_cast<lw::KeyedTree *>(node->treeWidget()) : nullptr;
    if (!tree)
        return;
    const QString key = lw::KeyedTree::key(node);
    // When the plain key is taken, the node keeps its "M" key and a log line is written; its
    // children are still restored.
    if (key.endsWith(QLatin1Char('M')) && !tree->rekey(node, key.chopped(1)))
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexRestoreKey"), QString(),
                              QStringLiteral("the key is taken: ") + key.chopped(1));
    for (int i = 0; i < node->childCount(); ++i)
        IndexRestoreKey(node->child(i));
}

} // namespace mdlIndex

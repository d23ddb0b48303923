#pragma once
// KeyedTree: a tree control whose nodes are reached by a unique text key (exact, case-sensitive match
// through a hash), by their position in the order they were added (1-based; removing a node closes the
// gap), or as QTreeWidgetItem. Each node carries a tag (any value) and the tree carries one (callers keep
// the name of the table it shows there). Icons come from the caller's image list by 1-based index, with a
// separate index for the selected state. Nodes may carry check boxes, which never change their parent's
// or children's state (no automatic tri-state). One node at a time can be shown as the drop target.
//
// Expand notification: nodeExpand(item) is raised when the user opens a node and also when code calls
// setNodeExpanded(item, true), before the node opens, so a handler can replace a placeholder child with the
// real children. While a handler runs for a node, expanding that same node again (the handler itself, or a
// helper it calls) does not raise the notification a second time.
//
// The control knows nothing of the system: keys, tags and texts are whatever the caller gives.
//
// Threading: UI thread only. Errors: nothing throws; addNode returns nullptr for an empty key or one already
// in the tree, and rekey returns false for a key already taken; the tree is left unchanged in both cases.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTreeWidget>
#include <QVariant>

namespace lw {

class KeyedTree : public QTreeWidget {
    Q_OBJECT
public:
    // Where addNode puts the new node relative to `relative`.
    enum class Relation { LastChild, Before, After };

    explicit KeyedTree(QWidget *parent = nullptr);

    QVariant treeTag() const { return m_treeTag; }
    void setTreeTag(const QVariant &tag) { m_treeTag = tag; }

    // Images by 1-based index; index 0 or one out of range shows none.
    void setImageList(const QList<QIcon> &images);
    const QList<QIcon> &imageList() const { return m_images; }

    // Adds a node. relative == nullptr adds a top-level node at the end. With LastChild the node becomes
    // relative's last child; with Before/After it becomes relative's sibling just before/after it.
    QTreeWidgetItem *addNode(QTreeWidgetItem *relative, Relation relation, const QString &key,
                             const QString &text, int image = 0, int selectedImage = 0);
    // Shorthand: last child of parent, or last top-level node when parent is nullptr.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image = 0,
                             int selectedImage = 0)
    {
        return addNode(parent, Relation::LastChild, key, text, image, selectedImage);
    }

    // Removes the node and everything below it.
    void removeNode(QTreeWidgetItem *item);
    void removeAllNodes();

    QTreeWidgetItem *node(const QString &key) const { return m_byKey.value(key, nullptr); }
    bool containsKey(const QString &key) const { return m_byKey.contains(key); }
    int nodeCount() const { return int(m_order.size()); }
    QTreeWidgetItem *nodeAt(int position) const; // 1-based; nullptr out of range
    int positionOf(QTreeWidgetItem *item) const;  // 1-based; 0 when not in this tree

    static QString key(const QTreeWidgetItem *item);
    bool rekey(QTreeWidgetItem *item, const QString &newKey);

    static QVariant nodeTag(const QTreeWidgetItem *item);
    static void setNodeTag(QTreeWidgetItem *item, const QVariant &tag);

    static int nodeImage(const QTreeWidgetItem *item);
    static int nodeSelectedImage(const QTreeWidgetItem *item);
    void setNodeImages(QTreeWidgetItem *item, int image, int selectedImage);

    // Check boxes on every node (present and future).
    void setCheckBoxes(bool on);
    bool checkBoxes() const { return m_checkBoxes; }
    static bool isChecked(const QTreeWidgetItem *item);
    void setChecked(QTreeWidgetItem *item, bool checked);

    // Expands or collapses from code; expanding raises nodeExpand first (see the header comment).
    void setNodeExpanded(QTreeWidgetItem *item, bool expanded);

    // The node shown as the drop target, or none.
    void setDropHighlight(QTreeWidgetItem *item);
    QTreeWidgetItem *dropHighlight() const { return m_dropHighlight; }

    // Selects the node and makes it current.
    void selectNode(QTreeWidgetItem *item);

signals:
    void nodeExpand(QTreeWidgetItem *item);
    void nodeCollapse(QTreeWidgetItem *item);

private:
    void onItemExpanded(QTreeWidgetItem *item);
    void onItemCollapsed(QTreeWidgetItem *item);
    void raiseExpand(QTreeWidgetItem *item);
    void applyIcon(QTreeWidgetItem *item);
    void collectSubtree(QTreeWidgetItem *item, QSet<QTreeWidgetItem *> &out) const;

    QVariant m_treeTag;
    QList<QIcon> m_images;
    QHash<QString, QTreeWidgetItem *> m_byKey;
    QList<QTreeWidgetItem *> m_order;
    QSet<QTreeWidgetItem *> m_inExpand;
    QTreeWidgetItem *m_dropHighlight = nullptr;
    bool m_checkBoxes = false;
};

} // namespace lw

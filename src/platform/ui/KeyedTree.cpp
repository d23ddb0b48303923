/*
 * Shows a single-column tree whose nodes are each addressed by a unique non-empty string key. Key,
 * tag and 1-based image indices live in item data roles. m_byKey maps keys to items, and m_order
 * keeps addition order for 1-based positions. Nodes must be added and removed through addNode,
 * removeNode and removeAllNodes so these lists stay in step with the widget. Expand notifications
 * go through raiseExpand, where m_inExpand stops a second emission for a node whose handler is
 * running.
 */
#include "platform/ui/KeyedTree.h"

#include <QPalette>

namespace lw {

namespace {

// All of these roles are stored on column 0, above Qt::UserRole so they cannot clash with Qt's own
// roles.
constexpr int kKeyedTreeKeyRole = Qt::UserRole + 1;
constexpr int kKeyedTreeTagRole = Qt::UserRole + 2;
constexpr int kKeyedTreeImageRole = Qt::UserRole + 3;
constexpr int kKeyedTreeSelImageRole = Qt::UserRole + 4;

} // namespace

KeyedTree::KeyedTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Qt's signals are forwarded as nodeExpand and nodeCollapse.
    connect(this, &QTreeWidget::itemExpanded, this, &KeyedTree::onItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &KeyedTree::onItemCollapsed);
}

// Every node's icon is rebuilt, so stored indices resolve against the new list.
void KeyedTree::setImageList(const QList<QIcon> &images)
{
    m_images = images;
    for (QTreeWidgetItem *item : std::as_const(m_order))
        applyIcon(item);
}

QTreeWidgetItem *KeyedTree::addNode(QTreeWidgetItem *relative, Relation relation, const QString &key,
                                    const QString &text, int image, int selectedImage)
{
    // Refusing empty and duplicate keys keeps m_byKey one-to-one.
    if (key.isEmpty() || m_byKey.contains(key))
        return nullptr;
    // A null relative means top level, whatever the relation.
    if (relative && relative->treeWidget() != this)
        return nullptr;
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, kKeyedTreeKeyRole, key);
    item->setData(0, kKeyedTreeImageRole, image);
    item->setData(0, kKeyedTreeSelImageRole, selectedImage);
    // New nodes follow the current checkbox mode.
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    if (!relative) {
        addTopLevelItem(item);
    } else if (relation == Relation::LastChild) {
        relative->addChild(item);
    } else {
        // Before and After make siblings. For example, with the relative at index 2, After inserts
        // at 3, and Before inserts at 2 and pushes the relative to 3.
        QTreeWidgetItem *parent = relative->parent();
        const int at = parent ? parent->indexOfChild(relative) : indexOfTopLevelItem(relative);
        const int pos = relation == Relation::Before ? at : at + 1;
        if (parent)
            parent->insertChild(pos, item);
        else
            insertTopLevelItem(pos, item);
    }
    applyIcon(item);
    m_byKey.insert(key, item);
    // m_order follows addition order, not the visual order.
    m_order.append(item);
    return item;
}

void KeyedTree::collectSubtree(QTreeWidgetItem *item, QSet<QTreeWidgetItem *> &out) const
{
    out.insert(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectSubtree(item->child(i), out);
}

void KeyedTree::removeNode(QTreeWidgetItem *item)
{
    if (!item || item->treeWidget() != this)
        return;
    // Keys are read from item data, so they must be collected before delete destroys the items.
    QSet<QTreeWidgetItem *> gone;
    collectSubtree(item, gone);
    for (QTreeWidgetItem *it : std::as_const(gone)) {
        m_byKey.remove(key(it));
        m_inExpand.remove(it);
    }
    // Otherwise the highlight pointer would outlive its item.
    if (gone.contains(m_dropHighlight))
        m_dropHighlight = nullptr;
    m_order.removeIf([&gone](QTreeWidgetItem *it) { return gone.contains(it); });
    delete item; // takes its children along and detaches from the parent
}

void KeyedTree::removeAllNodes()
{
    // clear() deletes every item, so all three stores are emptied with it.
    m_byKey.clear();
    m_order.clear();
    m_inExpand.clear();
    m_dropHighlight = nullptr;
    clear();
}

// Positions are 1-based over addition order; 0 or beyond the count gives null.
QTreeWidgetItem *KeyedTree::nodeAt(int position) const
{
    if (position < 1 || position > m_order.size())
        return nullptr;
    return m_order.at(position - 1);
}

int KeyedTree::positionOf(QTreeWidgetItem *item) const
{
    // An unknown item gives indexOf -1, so the result is 0.
    return int(m_order.indexOf(item)) + 1;
}

QString KeyedTree::key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyedTreeKeyRole).toString() : QString();
}

// The same key returns true unchanged. A key taken by another node returns false, and the item
// keeps its old key.
bool KeyedTree::rekey(QTreeWidgetItem *item, const QString &newKey)
{
    if (!item || item->treeWidget() != this || newKey.isEmpty())
        return false;
    const QString old = key(item);
    if (old == newKey)
        return true;
    if (m_byKey.contains(newKey))
        return false;
    m_byKey.remove(old);
    m_byKey.insert(newKey, item);
    item->setData(0, kKeyedTreeKeyRole, newKey);
    return true;
}

QVariant KeyedTree::nodeTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyedTreeTagRole) : QVariant();
}

void KeyedTree::setNodeTag(QTreeWidgetItem *item, const QVariant &tag)
{
    if (item)
        item->setData(0, kKeyedTreeTagRole, tag);
}

int KeyedTree::nodeImage(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyedTreeImageRole).toInt() : 0;
}

int KeyedTree::nodeSelectedImage(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kKeyedTreeSelImageRole).toInt() : 0;
}

void KeyedTree::setNodeImages(QTreeWidgetItem *item, int image, int selectedImage)
{
    if (!item)
        return;
    item->setData(0, kKeyedTreeImageRole, image);
    item->setData(0, kKeyedTreeSelImageRole, selectedImage);
    applyIcon(item);
}

void KeyedTree::applyIcon(QTreeWidgetItem *item)
{
    const int image = nodeImage(item);
    const int selected = nodeSelectedImage(item);
    // Indices are 1-based into m_images; 0, negative or past the end mean none.
    const bool hasImage = image >= 1 && image <= m_images.size();
    const bool hasSelected = selected >= 1 && selected <= m_images.size();
    if (!hasImage && !hasSelected) {
        item->setIcon(0, QIcon());
        return;
    }
    QIcon icon;
    // Pixmaps use the view's icon size, or 16×16 when none is set.
    const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
    if (hasImage) {
        const QIcon &normal = m_images.at(image - 1);
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        // Without its own selected image, the normal one serves both states. For example, image 2
        // with selected 0 uses m_images[1] twice.
        if (!hasSelected)
            icon.addPixmap(normal.pixmap(size), QIcon::Selected);
    }
    if (hasSelected)
        icon.addPixmap(m_images.at(selected - 1).pixmap(size), QIcon::Selected);
    item->setIcon(0, icon);
}

void KeyedTree::setCheckBoxes(bool on)
{
    m_checkBoxes = on;
    for (QTreeWidgetItem *item : std::as_const(m_order)) {
        if (on) {
            // Auto-tristate is cleared so a parent's state is not derived from its children.
            // Existing states are kept.
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
            if (!item->data(0, Qt::CheckStateRole).isValid())
                item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // An empty role removes the box entirely, and isChecked then reads false.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

bool KeyedTree::isChecked(const QTreeWidgetItem *item)
{
    return item && item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
}

void KeyedTree::setChecked(QTreeWidgetItem *item, bool checked)
{
    if (item)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// While a handler for this item runs, a second request for the same item is swallowed. The handler
// may also remove the node.
void KeyedTree::raiseExpand(QTreeWidgetItem *item)
{
    if (m_inExpand.contains(item))
        return;
    m_inExpand.insert(item);
    emit nodeExpand(item);
    m_inExpand.remove(item); // harmless when the handler removed the node (removeNode dropped it already)
}

void KeyedTree::setNodeExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (!item || item->treeWidget() != this)
        return;
    if (!expanded) {
        item->setExpanded(false); // itemCollapsed forwards the notification
        return;
    }
    if (item->isExpanded())
        return;
    // Raise the notification ourselves, before opening, and keep Qt's itemExpanded from raising it again.
    const bool guarded = m_inExpand.contains(item);
    // The key is captured before the handler runs, so the check below never dereferences a deleted
    // item.
    const QString itemKey = key(item);
    raiseExpand(item);
    if (m_byKey.value(itemKey) != item)
        return; // the handler removed it: the pointer is not to be touched again
    if (!guarded)
        m_inExpand.insert(item);
    item->setExpanded(true);
    if (!guarded)
        m_inExpand.remove(item);
}

void KeyedTree::onItemExpanded(QTreeWidgetItem *item)
{
    raiseExpand(item);
}

void KeyedTree::onItemCollapsed(QTreeWidgetItem *item)
{
    emit nodeCollapse(item);
}

void KeyedTree::setDropHighlight(QTreeWidgetItem *item)
{
    if (m_dropHighlight == item)
        return;
    if (m_dropHighlight) {
        // Clearing the roles restores the default colours of the previous node.
        m_dropHighlight->setData(0, Qt::BackgroundRole, QVariant());
        m_dropHighlight->setData(0, Qt::ForegroundRole, QVariant());
    }
    // An item from another tree only clears the highlight.
    m_dropHighlight = (item && item->treeWidget() == this) ? item : nullptr;
    if (m_dropHighlight) {
        m_dropHighlight->setBackground(0, palette().brush(QPalette::Highlight));
        m_dropHighlight->setForeground(0, palette().brush(QPalette::HighlightedText));
    }
}

void KeyedTree::selectNode(QTreeWidgetItem *item)
{
    if (!item || item->treeWidget() != this)
        return;
    setCurrentItem(item);
    item->setSelected(true);
}

} // namespace lw

/*
 * An icon-mode list whose entries carry a key, a tag and a remembered place in item data roles.
 * Places set through SetEntryPos or left by a drop are stored on each entry, and every new layout
 * puts them back, so the view's own arrangement cannot move entries that were placed.
 */
#include "shell/CommandList.h"

#include "core/SystemConv.h"
#include "core/mdlIcons.h"
#include "fields/mdlControlListView.h"

namespace {

constexpr int kCommandListKeyRole = Qt::UserRole;
constexpr int kCommandListTagRole = Qt::UserRole + 1;
// The place an entry was given or moved to; the view's own layout would forget it.
constexpr int kCommandListPosRole = Qt::UserRole + 2;

} // namespace

CommandList::CommandList(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setWrapping(true);
    setWordWrap(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    // Free movement keeps the places entries are given; whether they can be dragged is the drag mode's.
    setMovement(QListView::Free);
    // Starts in click mode; SetCanDrag also hands the mode to the shared list-view styling.
    SetCanDrag(false);
}

QListWidgetItem *CommandList::AddEntry(const QString &key, const QString &text, const QString &iconKey)
{
    // Giving the list as parent appends the entry and makes the list its owner.
    auto *item = new QListWidgetItem(lwcore::IconForKey(iconKey), text, this);
    item->setData(kCommandListKeyRole, key);
    item->setToolTip(text);
    return item;
}

QString CommandList::EntryKey(const QListWidgetItem *item)
{
    return item ? item->data(kCommandListKeyRole).toString() : QString();
}

QVariant CommandList::EntryTag(const QListWidgetItem *item)
{
    return item ? item->data(kCommandListTagRole) : QVariant();
}

void CommandList::SetEntryTag(QListWidgetItem *item, const QVariant &tag)
{
    if (item)
        item->setData(kCommandListTagRole, tag);
}

int CommandList::EntryCommandId(const QListWidgetItem *item)
{
    // Example: a report key "12K" gives 12.
    return lwconv::leadingLongOrZero(EntryKey(item));
}

QPoint CommandList::EntryPos(const QListWidgetItem *item) const
{
    if (!item || item->listWidget() != this)
        return QPoint();
    // rectForIndex works in contents coordinates, so scrolling leaves the result unchanged.
    return rectForIndex(indexFromItem(item)).topLeft();
}

void CommandList::SetEntryPos(QListWidgetItem *item, const QPoint &pos)
{
    if (!item || item->listWidget() != this)
        return;
    item->setData(kCommandListPosRole, pos);
    // Stored first so that the next doItemsLayout puts the entry back at this place.
    setPositionForIndex(pos, indexFromItem(item));
}

void CommandList::SetCanDrag(bool canDrag)
{
    m_canDrag = canDrag;
    mdlControl::SetListViewStyle(this, canDrag);
}

void CommandList::doItemsLayout()
{
    QListWidget::doItemsLayout();
    // A static list keeps the base layout and ignores stored places.
    if (movement() == QListView::Static)
        return;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        const QVariant pos = it->data(kCommandListPosRole);
        if (pos.isValid())
            setPositionForIndex(pos.toPoint(), indexFromItem(it));
    }
}

void CommandList::dropEvent(QDropEvent *event)
{
    QListWidget::dropEvent(event);
    // After the base class moves the dropped entry, every entry's current place is stored, so the
    // next layout does not undo the drag.
    rememberPlaces();
}

void CommandList::rememberPlaces()
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        it->setData(kCommandListPosRole, rectForIndex(indexFromItem(it)).topLeft());
    }
}

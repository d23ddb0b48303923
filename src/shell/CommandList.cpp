#include "shell/CommandList.h"

#include "core/SystemConv.h"
#include "core/mdlIcons.h"
#include "fields/mdlControlListView.h"

namespace {

constexpr int kCommandListKeyRole = Qt::UserRole;
constexpr int kCommandListTagRole = Qt::UserRole + 1;

} // namespace

CommandList::CommandList(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setWrapping(true);
    setWordWrap(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    SetCanDrag(false);
}

QListWidgetItem *CommandList::AddEntry(const QString &key, const QString &text, const QString &iconKey)
{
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
    return lwconv::leadingLongOrZero(EntryKey(item));
}

QPoint CommandList::EntryPos(const QListWidgetItem *item) const
{
    if (!item || item->listWidget() != this)
        return QPoint();
    return rectForIndex(indexFromItem(item)).topLeft();
}

void CommandList::SetEntryPos(QListWidgetItem *item, const QPoint &pos)
{
    if (!item || item->listWidget() != this)
        return;
    setPositionForIndex(pos, indexFromItem(item));
}

void CommandList::SetCanDrag(bool canDrag)
{
    m_canDrag = canDrag;
    // Positions count only while entries stay where they are put: free movement in both modes, the
    // drag itself allowed only in drag mode (setMovement would allow it, so the style comes after).
    setMovement(QListView::Free);
    mdlControl::SetListViewStyle(this, canDrag);
}

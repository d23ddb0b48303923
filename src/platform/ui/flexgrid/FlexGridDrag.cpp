// Dragging rows out of the grid: the window is asked for the allowed effects, the drag names this grid as
// its source and the rows it carries.
#include "FlexGrid.h"

#include "FlexStore.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace lw::ui {

void FlexGrid::runRowDrag()
{
    QList<int> dragged;
    for (int i = 0; i < selectedRows(); ++i)
        dragged.append(selectedRow(i));
    if (dragged.isEmpty())
        return;
    QStringList numbers;
    for (int r : dragged)
        numbers.append(QString::number(r));
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowsMimeType), numbers.join(u',').toLatin1());
    drag->setMimeData(mime);
    Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
    emit startDrag(dragged, &allowed);
    if (allowed == Qt::IgnoreAction) {
        delete drag;
        return;
    }
    drag->exec(allowed, (allowed & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
}

FlexGrid *FlexGrid::dragSourceOf(const QDropEvent *event)
{
    if (!event || !event->mimeData() || !event->mimeData()->hasFormat(QString::fromLatin1(kRowsMimeType)))
        return nullptr;
    return qobject_cast<FlexGrid *>(event->source());
}

} // namespace lw::ui

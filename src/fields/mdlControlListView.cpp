#include "fields/mdlControlListView.h"

#include <QAbstractItemView>

namespace mdlControl {

void SetListViewStyle(QAbstractItemView *view, bool canDrag)
{
    if (!view)
        return;
    view->setDragEnabled(canDrag);
    view->setDragDropMode(canDrag ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    view->setMouseTracking(true);
    // The list's hot tracking (one click acts) is the style without dragging.
    view->setProperty("lwOneClickActivation", !canDrag);
}

void ProcListViewHover(QAbstractItemView *view, const QPoint &pos)
{
    if (!view)
        return;
    if (view->indexAt(pos).isValid())
        view->viewport()->setCursor(Qt::PointingHandCursor);
    else
        view->viewport()->unsetCursor();
}

} // namespace mdlControl

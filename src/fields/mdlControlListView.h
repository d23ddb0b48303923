#pragma once
// The command window's navigation lists: a list either lets its entries be dragged to another order or
// acts on a single click, and the pointer becomes a hand over an entry.
// Threading: UI thread only. Errors: none.
#include <QPoint>

class QAbstractItemView;

namespace mdlControl {

// canDrag false: entries act on one click and cannot be dragged; true: entries can be dragged.
void SetListViewStyle(QAbstractItemView *view, bool canDrag);
// The mouse moved to `pos` (viewport coordinates): a hand over an entry, the normal pointer elsewhere.
void ProcListViewHover(QAbstractItemView *view, const QPoint &pos);

} // namespace mdlControl

#pragma once
// mdlIndex, dragging onto a group tree: where a dragged item may be dropped. gDragSource names the control
// a drag started from (a window's record grid puts itself there when a drag starts; it keeps naming that
// control afterwards, and becomes empty when the control is destroyed). The rule only decides the effect
// and the tree's drop highlight: it never changes data and never reads the database.
//
// Threading: UI thread only. Errors: nothing throws; a failure is logged ("mdlIndex", "IndexDragOver") and
// leaves the effect as the event gave it.
#include <QPointer>
#include <QWidget>

namespace lw {
class KeyedTree;
}

namespace mdlIndex {

extern QPointer<QWidget> gDragSource;

inline constexpr int kDropEffectNone = 0;
inline constexpr int kDropEffectMove = 2;
// Group trees are at most this many levels deep (a node's tag holds its level).
inline constexpr int kMaxGroupLevel = 5;

// The drag-over rule at the point (x, y) of the tree's viewport. Allowed: effect 2 and the node under the
// point highlighted; refused: effect 0 and no highlight. With no drag source yet, nothing changes. Over
// empty space or the selected node itself a drop is refused.
// From a grid (FlexGrid): refused over the group "0K" and while the grid's current row is a fixed row.
// From this tree: refused when the dropped group would stand deeper than the fifth level or inside the
// dragged subtree. From anything else: refused.
void IndexDragOver(lw::KeyedTree *tree, float x, float y, int &effect);

} // namespace mdlIndex

#pragma once
// The lower grid of a bill type whose window keeps review opinions (layout 92): the bill's approval steps,
// oldest first, then its review opinions, oldest first. An opinion row carries the opinion's number in the
// hidden "ID" column (an approval step leaves it empty), so a rewrite finds its opinion by number.
// Threading: UI thread. Errors: a failed read of the steps is logged by the store; the opinions still show.
#include "bills/editor/dlgOrder.h"

namespace lw::ui {
class FlexGrid;
}
class clsOrder;

namespace mdlBillLines {

inline constexpr int kAuthHistoryGridType = 92;

// Lays `grid` out as the history layout when it is not one yet, then fills it; false when the steps could
// not be read (the opinions are shown all the same).
bool ShowAuthHistory(lw::ui::FlexGrid &grid, int recordType, const clsOrder &order,
                     const QList<dlgOrder::AuthOpinion> &opinions);

// The index in `opinions` of the opinion shown in data row `row` of the history grid; -1 for an approval
// step, a fixed row or a grid without the "ID" column.
int AuthOpinionAtRow(const lw::ui::FlexGrid &grid, int row, const QList<dlgOrder::AuthOpinion> &opinions);

} // namespace mdlBillLines

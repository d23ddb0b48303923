#pragma once
// The approval check columns of a batch approval list ("@AuthSubmit", "@AuthPass", "@AuthNoPass",
// "@AuthNote", "@IsLock") as the browser's list treats them: which cells may be edited, and the tick logic
// (a tick in the first data row stands for every row; "@AuthPass" and "@AuthNoPass" exclude each other).
// Also the member card password rule.
//
// Threading: UI thread (grid cells). Errors: a grid without the column changes nothing; nothing throws.
#include <QString>

namespace lw::ui {
class FlexGrid;
}

namespace mdlDoc {

// True when the cell of `key` (exact case) in `row` may be edited: the approval columns of a row that is not
// locked; never any other column.
bool AuthCellEditable(const lw::ui::FlexGrid *grid, int row, const QString &key);
// After an edit of an approval check cell (key compared without case).
void GridAuthSel(lw::ui::FlexGrid *grid, const QString &key, int authState, int row);

// The card's password check: an empty entry stands for the logged-in operator's password.
bool MemberCardPwdAccepted(const QString &entry, const QString &cardPassword, const QString &operatorPassword);

} // namespace mdlDoc

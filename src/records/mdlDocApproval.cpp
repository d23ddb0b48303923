/*
 * Decides which approval cells of a batch approval grid may be edited and keeps the ticks
 * consistent after an edit. It also holds the member card password check. Both grid functions read
 * ticks through approvalTicked, and GridAuthSel uses approvalOpposite to find the column to clear.
 * Only the grid passed in is read or written.
 */
#include "records/mdlDocApproval.h"

#include "core/SystemConv.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace mdlDoc {

namespace {

bool approvalTicked(const lw::ui::FlexGrid *grid, int row, int col)
{
    // Empty text, or text that boolOf cannot read, counts as not ticked.
    const QString text = grid->textMatrix(row, col);
    return !text.isEmpty() && lwconv::boolOf(text).value_or(false);
}

// Takes a lower-case key and returns the exact-case key of the excluding column. @AuthNote and
// @AuthSubmit get an empty result, so nothing is cleared for them.
QString approvalOpposite(const QString &lowerKey)
{
    if (lowerKey == QLatin1String("@authpass"))
        return QStringLiteral("@AuthNoPass");
    if (lowerKey == QLatin1String("@authnopass"))
        return QStringLiteral("@AuthPass");
    return QString();
}

} // namespace

bool AuthCellEditable(const lw::ui::FlexGrid *grid, int row, const QString &key)
{
    if (!grid || row < grid->fixedRows() || row >= grid->rows())
        return false;
    if (key != QLatin1String("@AuthPass") && key != QLatin1String("@AuthNoPass") && key != QLatin1String("@AuthNote")
        && key != QLatin1String("@AuthSubmit"))
        return false;
    // Without an @IsLock column, every data row is editable.
    const int lock = grid->colIndex(u"@IsLock");
    return lock < 0 || !approvalTicked(grid, row, lock);
}

void GridAuthSel(lw::ui::FlexGrid *grid, const QString &key, int authState, int row)
{
    Q_UNUSED(authState)
    if (!grid)
        return;
    const int col = grid->colIndex(key);
    if (col < 0 || row < grid->fixedRows() || row >= grid->rows())
        return;
    const QString opposite = approvalOpposite(key.toLower());
    const int other = opposite.isEmpty() ? -1 : grid->colIndex(opposite);
    const bool value = approvalTicked(grid, row, col);
    const QString valueText = value ? QStringLiteral("True") : QStringLiteral("False");
    // For example, ticking @AuthPass in the first data row writes True into every row's @AuthPass
    // and False into every @AuthNoPass. Unticking it writes False everywhere and leaves
    // @AuthNoPass alone.
    if (row == grid->fixedRows()) {
        // The first data row stands for all rows, locked ones included.
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
            grid->setTextMatrix(r, col, valueText);
            if (value && other >= 0)
                grid->setTextMatrix(r, other, QStringLiteral("False"));
        }
        return;
    }
    // In other rows, only a tick clears the opposite column.
    if (value && other >= 0)
        grid->setTextMatrix(row, other, QStringLiteral("False"));
}

bool MemberCardPwdAccepted(const QString &entry, const QString &cardPassword, const QString &operatorPassword)
{
    return (entry.isEmpty() ? operatorPassword : entry) == cardPassword;
}

} // namespace mdlDoc

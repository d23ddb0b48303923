#include "hospitality/mdlHotelGrid.h"

#include "platform/ui/flexgrid/FlexGrid.h"

#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mdlHotel {

void GridSelectNodeSubRows(lw::ui::FlexGrid *grid, int row)
{
    if (!grid || row < grid->fixedRows() || row >= grid->rows() || !grid->isSubtotal(row))
        return;
    const lw::ui::FlexNode node = grid->getNode(row);
    if (node.isNull() || node.children() == 0)
        return;
    for (int child = grid->getNodeRow(row, lw::ui::FlexNodeRelation::FirstChild); child > 0;
         child = grid->getNodeRow(child, lw::ui::FlexNodeRelation::NextSibling)) {
        grid->setIsSelected(child, true);
        GridSelectNodeSubRows(grid, child);
    }
}

void GridSelectSubRows(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->selectedRows() == 0)
        return;
    QList<int> rows;
    for (int i = 0; i < grid->selectedRows(); ++i)
        rows << grid->selectedRow(i);
    for (int r : std::as_const(rows))
        GridSelectNodeSubRows(grid, r);
}

lw::ui::FlexGrid *OwningGrid(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<lw::ui::FlexGrid *>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void ProcCtrlSelectAll(QWidget *control)
{
    if (!control)
        return;
    // A text box keeps its own whole-text selection, also when it is a grid's cell editor.
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        if (!OwningGrid(control)) {
            line->selectAll();
            return;
        }
    } else if (auto *text = qobject_cast<QTextEdit *>(control)) {
        text->selectAll();
        return;
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        plain->selectAll();
        return;
    }
    lw::ui::FlexGrid *grid = OwningGrid(control);
    if (!grid)
        return;
    if (grid->rows() > grid->fixedRows() && grid->allowBigSelection() && grid->allowSelection() && grid->cols() > 0)
        lw::ui::skipIndexError(
            [&] { grid->select(grid->fixedRows(), grid->fixedCols(), grid->rows() - 1, grid->cols() - 1); });
}

} // namespace mdlHotel

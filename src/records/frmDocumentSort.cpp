// The record list's heading sort: the grid orders the rows it holds; a list cut at its row limit is read
// again in the order of the clicked column, so that it shows the first records of that order rather than the
// first records of another order sorted.
#include "records/frmDocument.h"

#include "core/SystemConv.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridTotals.h"
#include "platform/ui/flexgrid/FlexGrid.h"

using lw::ui::FlexGrid;

namespace {

int rowOfId(const FlexGrid *grid, int id)
{
    const int idCol = grid->colIndex(u"ID");
    if (idCol < 0 || id <= 0)
        return -1;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        if (lwconv::leadingLongOrZero(grid->textMatrix(r, idCol)) == id)
            return r;
    return -1;
}

} // namespace

void frmDocument::grdPage_BeforeSort(int col, int order, bool *cancel)
{
    Q_UNUSED(order)
    // The window orders its list itself: it keeps the choice for the next load and the current record.
    *cancel = true;
    SortByHeading(col);
}

bool frmDocument::SortByHeading(int col)
{
    if (m_loadingList || !grdPage || col < grdPage->fixedCols() || col >= grdPage->cols())
        return false;
    const QString key = grdPage->colKey(col);
    const bool ascending = !m_sortKey.isEmpty() && key.compare(m_sortKey, Qt::CaseInsensitive) == 0 ? !m_sortAscending
                                                                                                     : true;
    if (m_listPartial && !key.isEmpty()
        && !lwrecords::HeadingOrderBy(lwrecords::ListAlias(m), key, ascending, listColumns()).isEmpty()) {
        // Only the first rows are here: the statement orders all records and the list holds the first of them.
        m_sortKey = key;
        m_sortAscending = ascending;
        const lwrecords::SqlCondition condition = m_listCondition;
        return LoadRecordList(condition, m_listTop);
    }
    m_sortKey = key;
    m_sortAscending = ascending;
    if (grdPage->rows() <= grdPage->fixedRows()) {
        // An empty list: the choice is shown and kept for its next load.
        grdPage->setSortIndicator(col, ascending);
        return true;
    }
    const int keepId = m.mlngCurID;
    grdPage->sort(col, ascending);
    afterHeadingSort(keepId);
    return true;
}

void frmDocument::afterHeadingSort(int keepId)
{
    mdlGridEx::RefreshGridRowNo(grdPage);
    const int first = grdPage->fixedRows();
    if (grdPage->rows() <= first)
        return;
    int row = rowOfId(grdPage, keepId);
    if (row < 0)
        row = first;
    grdPage->setRow(row);
    grdPage->showCell(row, std::max(grdPage->col(), grdPage->fixedCols()));
    const int idCol = grdPage->colIndex(u"ID");
    if (idCol >= 0 && lwconv::leadingLongOrZero(grdPage->textMatrix(row, idCol)) != m.mlngCurID)
        onRowChanged(row);
}

void frmDocument::refreshSumRow()
{
    if (m.mlngShowSum == 1 && grdSum && grdSum->cols() > 0)
        mdlGridEx::GridCalcSum(grdPage, grdSum);
}

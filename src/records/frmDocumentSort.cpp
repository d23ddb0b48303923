// The record list's heading sort: the grid orders the rows it holds; a list cut at its row limit is read
// again in the order of the clicked column, so that it shows the first records of that order rather than the
// first records of another order sorted.
#include "records/frmDocument.h"

#include "core/SystemConv.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridTotals.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QSignalBlocker>
#include <QTimer>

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
    // The view lays out the sorted rows only when events run again; the card is brought into view once it has.
    QTimer::singleShot(0, grdPage, [grid = grdPage, row] {
        if (row < grid->rows())
            grid->showCell(row, std::max(grid->col(), grid->fixedCols()));
    });
    const int idCol = grdPage->colIndex(u"ID");
    if (idCol >= 0 && lwconv::leadingLongOrZero(grdPage->textMatrix(row, idCol)) != m.mlngCurID)
        onRowChanged(row);
}

void frmDocument::refreshSumRow()
{
    if (m.mlngShowSum == 1 && grdSum && grdSum->cols() > 0)
        mdlGridEx::GridCalcSum(grdPage, grdSum);
}

void frmDocument::AfterRecordSaved(int rowsBefore)
{
    const int first = grdPage->fixedRows();
    const int rows = grdPage->rows();
    if (rows <= first) {
        refreshSumRow(); // the last row went: zeros
        return;
    }
    const int idCol = grdPage->colIndex(u"ID");
    int id = 0;
    if (rows > rowsBefore && rowsBefore >= first) {
        // Added: the new rows get their record ids as row data, the last one is the record to show.
        for (int r = rowsBefore; r < rows; ++r)
            if (idCol >= 0)
                grdPage->setRowData(r, lw::ui::FlexRowData::fromNumber(lwconv::leadingLongOrZero(grdPage->textMatrix(r, idCol))));
        id = idCol >= 0 ? int(lwconv::leadingLongOrZero(grdPage->textMatrix(rows - 1, idCol))) : 0;
    } else if (grdPage->row() >= first && grdPage->row() < rows && idCol >= 0) {
        id = int(lwconv::leadingLongOrZero(grdPage->textMatrix(grdPage->row(), idCol)));
    }
    // The editor wrote the rows from the record's table; a list that reads a view shows the view's columns
    // too (the group's name of an asset card): the saved rows are read again from it.
    if (!m.mstrViewName.isEmpty() && lwrecords::ListAlias(m).isEmpty() && lwrecords::IsPlainName(m.mstrViewName)
        && mDbAdo && idCol >= 0) {
        const int from = rows > rowsBefore && rowsBefore >= first ? rowsBefore : grdPage->row();
        const int to = rows > rowsBefore && rowsBefore >= first ? rows : grdPage->row() + 1;
        for (int r = std::max(from, first); r < to && r < rows; ++r) {
            const int rowId = int(lwconv::leadingLongOrZero(grdPage->textMatrix(r, idCol)));
            const auto rs = rowId > 0 ? mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + m.mstrViewName
                                                                 + QStringLiteral(" Where ID=?"),
                                                             {rowId})
                                      : nullptr;
            if (rs && !rs->IsEOF())
                mdlGridEx::RefreshGridRowByRs(grdPage, rs, r);
        }
    }
    // A row a heading sort ordered goes to its place in that order.
    const int sortCol = m_sortKey.isEmpty() ? -1 : grdPage->colIndex(m_sortKey);
    if (sortCol >= grdPage->fixedCols() && !m_listPartial)
        grdPage->sort(sortCol, m_sortAscending);
    mdlGridEx::RefreshGridRowNo(grdPage);
    refreshSumRow();
    const int row = id > 0 ? rowOfId(grdPage, id) : -1;
    if (row < first)
        return;
    {
        // The pane is loaded below at once, not after the pause of a row change.
        const QSignalBlocker block(grdPage);
        grdPage->setRow(row);
    }
    grdPage->showCell(row, std::max(grdPage->col(), grdPage->fixedCols()));
    m.mlngCurID = id;
    m_pendingRecord = id;
    m_rowTimer->stop();
    LoadProp(m.mcurPropPage, id, true);
}

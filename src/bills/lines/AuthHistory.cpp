/*
 * Builds the review-history grid of a bill from two sources: the approval steps read from the
 * store, then the review opinions the window holds, appended below them with each opinion's number
 * in the "ID" column. AuthOpinionAtRow turns a clicked row back into an index in that same
 * opinions list by reading that number, so it needs the list that filled the grid. Fixed rows are
 * kept throughout.
 */
#include "bills/lines/AuthHistory.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcGuards.h"
#include "grid/mdlGridLoad.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace mdlBillLines {

bool ShowAuthHistory(lw::ui::FlexGrid &grid, int recordType, const clsOrder &order,
                     const QList<dlgOrder::AuthOpinion> &opinions)
{
    // The layout is applied only when the "AuthMan" column is missing, so a grid already laid out
    // keeps its columns on every refill.
    if (grid.colIndex(QStringLiteral("AuthMan")) < 0)
        mdlGridEx::InitGrid(&grid, kAuthHistoryGridType, true, 0);
    // Steps are read only for a stored bill (ID above 0); a new bill counts as read, so it returns
    // true and shows opinions alone.
    const bool stepsRead = order.ID > 0 ? mdlJxc::LoadOrderAuth(grid, recordType, order) : true;
    // Drops every data row but keeps the fixed rows, so the opinions below start right under the
    // header.
    if (order.ID <= 0 || !stepsRead)
        grid.setRows(grid.fixedRows());
    const int cId = grid.colIndex(QStringLiteral("ID"));
    const int cBill = grid.colIndex(QStringLiteral("BillCode"));
    const int cStep = grid.colIndex(QStringLiteral("StepName"));
    const int cMan = grid.colIndex(QStringLiteral("AuthMan"));
    const int cTime = grid.colIndex(QStringLiteral("AuthTime"));
    const int cNote = grid.colIndex(QStringLiteral("AuthNote"));
    // A column the layout lacks is skipped instead of written.
    const auto put = [&grid](int r, int c, const QString &text) {
        if (c >= 0)
            grid.setTextMatrix(r, c, text);
    };
    for (const dlgOrder::AuthOpinion &o : opinions) {
        const int r = grid.rows();
        grid.setRows(r + 1);
        put(r, cId, QString::number(o.ID));
        put(r, cBill, order.Code);
        put(r, cStep, QStringLiteral("评审意见"));
        put(r, cMan, o.AuthMan);
        put(r, cTime, o.AuthDate);
        put(r, cNote, o.AuthCont);
    }
    // Made visible only when the grid sits inside a widget.
    if (grid.parentWidget())
        grid.setVisible(true);
    return stepsRead;
}

int AuthOpinionAtRow(const lw::ui::FlexGrid &grid, int row, const QList<dlgOrder::AuthOpinion> &opinions)
{
    const int cId = grid.colIndex(QStringLiteral("ID"));
    if (cId < 0 || row < grid.fixedRows() || row >= grid.rows())
        return -1;
    bool ok = false;
    // Approval-step rows leave "ID" empty, so toInt fails and the row maps to -1.
    const int id = grid.textMatrix(row, cId).toInt(&ok);
    if (!ok)
        return -1;
    // Linear search by number; with duplicate IDs the first match wins.
    for (int i = 0; i < opinions.size(); ++i)
        if (opinions.at(i).ID == id)
            return i;
    return -1;
}

} // namespace mdlBillLines

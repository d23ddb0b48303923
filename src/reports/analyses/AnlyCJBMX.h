#pragma once
// The stock movement detail of a period (库存明细账): per goods variant (and warehouse when asked) an opening row
// "期初" with the balance before the first day, one row per goods line of a bill in the period, and a closing
// row "期末" with the balance at the end of the last day, written into the user's copy of Anly_CJMX. The report
// window opens the returned statement and shows its rows a page at a time.
//
// Quantities and custom values carry the sign of the movement in every row; the money columns of detail rows
// are unsigned products, those of opening and closing rows signed sums. A goods variant first moved inside the
// period gets a zero opening row unless its code, unit and model (matched null-safe, whatever the warehouse)
// have one.
//
// Threading: UI thread only. Errors: a failed step ends the run (error log "AnlyCJBMX", AnlyError); the
// user's table is left as before the run's unit of work.
#include <QString>

#include <memory>

class Recordset;

namespace mdlRpt {

struct MovementDetailRequest {
    bool perWarehouse = false;
    QString start, end;
    QString goodsColumns;
    QString cond;           // the report window's condition fragment on v_cjkc, or empty
    bool hideUnmoved = false; // goods codes with only their opening and closing rows are left out
    bool sizeColor = false;   // ordered by colour and size after the unit
    bool piHao = false;       // ordered by batch after colour and size
};

// Fills the user's detail table and returns the statement that reads it in report order. *columns (may be
// null) receives an empty record set with the table's columns; *detailTable its name.
QString AnlyCJBMX(const MovementDetailRequest &request, std::shared_ptr<Recordset> *columns = nullptr,
                  QString *detailTable = nullptr);

// The view's further columns a detail row takes (original price, batch, brand, codes, custom texts 4 and 5,
// notes, departments): each as "," and its name in the view's order, when the detail table has it and the
// column list does not name it yet (a substring test on the lower-cased list).
QString GetCJMXExtraFields(const QString &columnList, Recordset &detail, Recordset &view);

} // namespace mdlRpt

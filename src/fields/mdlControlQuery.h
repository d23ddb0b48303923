#pragma once
// Query panels and condition text. InitDynamicControlSql builds a query panel for a grid type from
// its query columns (GridDisp rows with SQLFlag 1); GetSqlWhereByCtrls turns any panel's entries into
// condition text: zero or more pieces " and <condition>" in the system's dialect, for the caller to
// append to a WHERE clause. Values go in through SqlQuote: typed text as a quoted literal, a fuzzy
// match as a LIKE pattern that matches "%" and "_" literally, dates as dialect date literals.
// A date range adds bounds only when the user chose a period or changed a date; the period drop-down
// itself adds nothing (its pickers carry the range). Entry-panel pickers without a Tag stand for their
// own field.
// Threading: UI thread only. Errors: the builder logs a failing query and leaves the panel empty;
// the condition builder never fails and returns the pieces it could build.
#include <QString>

class QWidget;
class Recordset;

namespace lwfields {
class ControlItems;
}

namespace mdlControl {

// False when the grid type has no query columns (the panel then stays empty and unbound).
bool InitDynamicControlSql(lwfields::ControlItems *panel, QWidget *form, QWidget *frame, int gridType, int layoutMode = 2);
bool InitControlsEx(lwfields::ControlItems *panel, Recordset *rows);
QString GetSqlWhereByCtrls(const lwfields::ControlItems *panel, Recordset *rs, int fuzzy);

} // namespace mdlControl

#pragma once
// Builds the entry panel of one record type or bill type from its field-definition rows (the rows of
// DBTblList joined with DBTblField, or of OrderListField, ordered by Row, Col): a caption and a control
// per field, the "..." buttons, up-downs and the file field's view button, placed by the numbers of
// EntryPanelLayout.h. The host has called SetForm and SetRemarkTextBox on a fresh panel.
// Threading: UI thread only.
// Errors: nothing is thrown. A row whose Style, Row, Col, RowCount or ColCount is no whole number is
// skipped, and a control the panel could not create (a duplicate code) is left out; each is written to
// the error log with the type and the field code, and the build goes on with the next field. An empty
// or missing set of rows builds nothing and returns false.
#include "fields/EntryPanelLayout.h"

#include <QString>

class Recordset;

namespace lwfields {
class ControlItems;
}

namespace mdlControl {

// Reads the definition rows from the set's current row to its end. `typeName` names the record or bill
// type in the error log ("记录类型 6001").
bool ReadEntryDefinitions(Recordset *rows, const QString &typeName, lwfields::EntryLayoutSettings &layout,
                          std::vector<lwfields::EntryFieldDef> &fields);
bool InitControls(lwfields::ControlItems *panel, Recordset *rows, const QString &typeName = QString());
// Creates the planned controls on the panel; false when some could not be created (logged).
bool ApplyEntryPlan(lwfields::ControlItems *panel, const lwfields::EntryPanelPlan &plan, const QString &typeName);

} // namespace mdlControl

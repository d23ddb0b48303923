#pragma once
// Plugs the record editor into the program: the opener of the record commands ("mdlRpt.ObjectAddEdit",
// reached by the command panels, the record browsers and the main tool bar) and the main window's
// record commands that add a movement, a test or a maintenance record.
// Threading: UI thread, called once by registerSubsystems(). Errors: as the registry's.
#include <QVariantList>

namespace mdlSystem {
void registerRecordEditor();
}

namespace mdlRpt {
struct AddEditArgs;
// The arguments of an "ObjectAddEdit" set-up call, in the command's order (operation type, parent, grid,
// record type, table, detail text, parent row, group table, command id, database, add-child, related id,
// need-approval, record id); a grid is passed as a QObject pointer. False when they cannot be read.
bool AddEditArgsFromCall(const QVariantList &args, AddEditArgs &out);
}

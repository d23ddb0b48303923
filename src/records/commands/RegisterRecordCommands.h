#pragma once
// Registers the shared record commands (the delete and the delete of records without a name) as the
// openers of the record browsers, and the roll-up branches in the editor's roll-up registry.
//
// Threading: called once at start-up (and by tests) on the UI thread.
namespace mdlSystem {

void registerRecordCommands();
// The delete openers of the record browsers alone (tests reset the openers).
void registerDeleteOpeners();

} // namespace mdlSystem

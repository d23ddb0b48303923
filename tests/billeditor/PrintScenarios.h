#pragma once
// Printing from the bill editor on both engines: the SQLite cases in test_billeditor_print, the server
// cases in pg_server.
namespace lwtest {

class BillEditorEnv;

// Print once and executed on print: the first print marks the bill, a second one is refused to a user
// without the reprint rights and allowed to one with them; the design and Excel modes apply no rule.
void scenarioEditorPrintOnce(BillEditorEnv &env);
// Lines of one goods and price printed as one; lines printed by goods group; the size matrix.
void scenarioEditorPrintMergedAndGrouped(BillEditorEnv &env);

} // namespace lwtest

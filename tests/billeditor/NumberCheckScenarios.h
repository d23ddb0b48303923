#pragma once
// The numbers of a bill's header and lines on both engines: the SQLite case in test_billeditor, the server
// case in pg_server.
namespace lwtest {

class BillEditorEnv;

// A number no column holds, or a text that is no number, stops the save with the field and the text named;
// nothing is written. A bill of ordinary numbers is saved with them.
void scenarioEditorNumbersOutOfRange(BillEditorEnv &env);

// The stock count over the demo set: a counted quantity no column holds is named under its own column, as
// its cell shows it, not under the difference made from it; nothing is written.
void scenarioStockCountNamesTheCountedQuantity(BillEditorEnv &env);

} // namespace lwtest

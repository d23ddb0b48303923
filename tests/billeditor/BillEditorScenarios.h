#pragma once
// Scenarios of the bill editor that run on both engines: the SQLite cases in test_billeditor, the server
// cases in pg_server. Each takes a ready BillEditorEnv and reports through gtest.
namespace lwtest {

class BillEditorEnv;

// The lines of a bill per bill type saved through the editor: line count, direction and warehouse.
void scenarioEditorLinesPerType(BillEditorEnv &env);
// A line that cannot be stored: nothing of the bill is kept and the window keeps what was typed.
void scenarioEditorRollbackKeepsInput(BillEditorEnv &env);
// A save that meets another user's lock past the wait ("database is locked", the server's lock timeout):
// the user reads the cause in Chinese without the engine's words, the error log keeps them, nothing of the
// save is kept and the window keeps what was typed.
void scenarioEditorSaveMeetsAnotherUsersLock(BillEditorEnv &env);
// A line added to a saved bill whose lines hold the table's last ids: the changed bill saves with both lines.
void scenarioEditorLineAddedToTheNewestBill(BillEditorEnv &env);
// Two editors that numbered a bill alike both save; neither touches the other's bill.
void scenarioEditorSameNumberTwice(BillEditorEnv &env);
// Two editors show the same provisional unique codes; each save gives its lines the next free ones, and a
// code typed over a provisional one is kept.
void scenarioEditorUniqueCodesAtSave(BillEditorEnv &env);
// Void of a delivery: the state, the stock back to its figure before the delivery, and the refusals after.
void scenarioEditorVoidRestoresStock(BillEditorEnv &env);
// An assembly bill: its header item stored as a marked line opposite its components, shown again on load.
void scenarioEditorAssemblyHeaderItem(BillEditorEnv &env);
// A bill handed to a two-step approval flow: submission, passes, final approval and refusal, with the
// history, the bill's approval columns and its approval request.
void scenarioEditorApprovalFlow(BillEditorEnv &env);
// Vouchers: refused unbalanced, numbered within their month, their amount the debit side.
void scenarioEditorVoucherNumbers(BillEditorEnv &env);
// Scanned item codes imported into a sales issue: each code takes the first booked line carrying it; codes
// issued already or never booked in are refused into the scan log (typed price replaces the booked one).
void scenarioScanImportIssue(BillEditorEnv &env);

// The save's steps by bill type: the stock-take's lines (no stock moved, new sale prices, reopened), its
// line of another warehouse refused, the distribution state of type 7, the settled amount of types 36 and
// 44, and a receipt's automatic requisition (once, and only with a department).
void scenarioEditorSaveStepsPerType(BillEditorEnv &env);

} // namespace lwtest

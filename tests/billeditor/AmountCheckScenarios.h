#pragma once
// The amount check of payments and receipts on both engines: the SQLite case in test_billeditor, the
// server case in pg_server.
namespace lwtest {

class BillEditorEnv;

// A payment or receipt with the amount typed in its header and no line to settle (a fresh set has no
// bill to settle against) saves with that amount; only a total of 0 is refused.
void scenarioEditorTypedAmountOfPaymentsAndReceipts(BillEditorEnv &env);

// The money account of a payment or receipt is one of the accounts list: a made-up one is refused by name
// and nothing is stored.
void scenarioEditorAccountsComeFromTheList(BillEditorEnv &env);

} // namespace lwtest

#pragma once
// The bill finder and its settlement bills on an account set of either engine.
namespace lwtest {

class BillEditorEnv;

void scenarioFinderListsTheRange(BillEditorEnv &env);
void scenarioSettlementBills(BillEditorEnv &env);
void scenarioSettlementRollsBackOneBill(BillEditorEnv &env);
void scenarioSettlementTwoUsers(BillEditorEnv &env);

} // namespace lwtest

#pragma once
// The bill finder and its settlement bills on an account set of either engine.
namespace lwtest {

class BillEditorEnv;

void scenarioFinderListsTheRange(BillEditorEnv &env);
void scenarioSettlementBills(BillEditorEnv &env);
void scenarioSettlementRollsBackOneBill(BillEditorEnv &env);
void scenarioSettlementTwoUsers(BillEditorEnv &env);
// The project approval list (1473): opinions, the settlement check and the project's completion.
void scenarioProjectApproval(BillEditorEnv &env);

} // namespace lwtest

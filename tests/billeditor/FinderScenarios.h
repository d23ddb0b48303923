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
// On the demo set: the finders of the command panels (1606, 1607, 1608) list the demo's bills of their type, and a
// new purchase order's "引用采购申请单" offers the approved open requests.
void scenarioDemoFindersListTheirTypes(BillEditorEnv &env);
// On the demo set: the one finder window opened for another command, or on another bill type, shows no totals of
// the list it showed before.
void scenarioSharedFinderTotalsFollowTheList(BillEditorEnv &env);

} // namespace lwtest

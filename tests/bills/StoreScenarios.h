#pragma once
// Bill-store scenarios that run on both engines: the file cases in test_bill_guards.cpp and friends, the
// server cases in test_bills_pg.cpp.
namespace lwtest {

class BillEnv;

// A member's totals follow the member's stock bills through save, edit (a bill moved to another card),
// void and delete, inside the save's unit of work; a bill of another owner touches no card.
void scenarioMemberTotalsFollowBills(BillEnv &env);
// The approval steps of a bill, oldest first, and its review opinions after them in the history grid.
void scenarioApprovalHistory(BillEnv &env);

// The stock rows a save posts: one row per warehouse and goods (duplicates from before the unique index
// go, the first keeps its limits), GG "1", the base quantities of all the bill's lines of that goods; a
// save that fails leaves the rows as they were; a void posts them back.
void scenarioStockRowsOfASave(BillEnv &env);

// A return never takes back more than its delivery (or receipt) has left, whichever path saves it: typed
// against the delivery's lines or its header, generated, changed, audited; a line over it is refused naming
// the return, the source, the goods and the figures, and leaves stock and bills as they were.
void scenarioReturnsHoldToTheirSources(BillEnv &env);
// A transfer moves quantity and value: the receiving warehouse's cost becomes the weighted average of what
// it held and what came, and the value summed over the warehouses stays the same through a new transfer,
// its change, its void and its delete.
void scenarioTransferMovesValue(BillEnv &env);
// A transfer out of a stock row that keeps no cost moves no value: the issuing row keeps no cost instead of
// a negative one, the receiving row's cost is diluted, the summed value stays through change, delete, void.
void scenarioTransferFromARowWithoutCost(BillEnv &env);
// A bill names only warehouses of the list, not its root, on every save of its header (typed, a stock count, a
// transfer's either side, generated); one stored naming another keeps it while it is unchanged.
void scenarioBillsNameListedWarehouses(BillEnv &env);
// A return generated from a delivery or receipt leaves it as the same return taken from it by hand: its
// lines name the source and its type, the source's executed quantities, used-up flag and returned money
// count it, and its void or delete gives them back, also for one stored with lines that name no type.
void scenarioGeneratedReturnsCountOnTheirSource(BillEnv &env);
// A return whose header alone names its delivery or receipt (its lines name none) leaves that source as the
// same return whose lines name it: executed quantities, used-up flag, returned money and the refusal to
// change a bill referred to, through its save, change, a change of the source it names, void and delete.
void scenarioHeaderNamedReturnsCountOnTheirSource(BillEnv &env);

} // namespace lwtest

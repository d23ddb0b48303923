#pragma once
// Bill-editor cases that read or write the account set, run on both engines: the file cases in
// test_billeditor*.cpp, the server cases in tests/pg/test_billeditor_pg.cpp.
namespace lwtest {

class BillEditorEnv;

// Under weighted-average costing a stored receipt followed by later stock bills keeps its lines: a header
// change alone is saved, a changed line refuses the save and nothing is written.
void scenarioEditorWeightedAverageGuard(BillEditorEnv &env);
// Enter in the member-card field fills the bill from the card (a card that does not exist is named), and
// Enter in the discount field gives every line the bill's discount (goods that take discounts) or the
// discount of its goods group listed in the bill's remark.
void scenarioEditorMemberCardAndGroupDiscount(BillEditorEnv &env);

} // namespace lwtest

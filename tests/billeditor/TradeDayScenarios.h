#pragma once
// A clerk's day of stock bills through the bill editor, run on both engines: the file cases in
// test_billeditor_tradeday.cpp, the server cases in tests/pg/test_tradeday_pg.cpp.
namespace lwtest {

class BillEditorEnv;

// A count line whose goods code is typed takes the book stock of the counted warehouse, again when the
// warehouse changes; the saved difference brings the stock to the counted quantity.
void scenarioStockTakeTypedCode(BillEditorEnv &env);
// Receipts value the stock row of their warehouse; sales, transfers and sales returns carry that cost into their
// lines.
void scenarioIssueCosts(BillEditorEnv &env);
// A bill date typed in the header is the date stored; a text that is no date stops the save with the reason.
void scenarioTypedBillDate(BillEditorEnv &env);
// A bill day outside the days a record may name, in the fixed date box or typed in the header, is refused naming
// the field, with the box focused and nothing stored; a stock count so dated leaves the stock as it was.
void scenarioBillDateBounds(BillEditorEnv &env);
void scenarioTypedBillDateBox(BillEditorEnv &env);
// A number typed into a line cell is read as typed: full-width digits are digits, a text that is no number is
// refused in the cell naming it, and the line, the save and the stock keep what was there.
void scenarioTypedLineNumbers(BillEditorEnv &env);
// A requisition's department is one of the department list: a typed fragment or the tree's root is refused
// naming the field and the entries, nothing is stored, and the department a stored bill holds stays.
void scenarioRequisitionDepartment(BillEditorEnv &env);
// A bill's warehouse is one of the warehouse list: a typed name or the list's root is refused naming the field
// and the entries, nothing is stored, and the warehouse a stored bill holds stays.
void scenarioBillWarehouseOfTheList(BillEditorEnv &env);
// A receipt of money keeps its handler (the clerk, by default) when its customer is chosen, unless the customer
// has a handler of his own; the handler shown is the one stored.
void scenarioReceiptHandler(BillEditorEnv &env);

} // namespace lwtest

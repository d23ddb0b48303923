#pragma once
// Scenarios of the consumption writes that run on a file and on the test server alike.
namespace lwtest {
class BillEnv;

// Three rooms open on one bill (a guest whose name has an apostrophe): deposits add up, a returned deposit
// brings the total to 0, a receipt saved again keeps one row, and a failure injected into the last write leaves
// everything as it was.
void scenarioDepositsOfARoomBill(BillEnv &env);
}  // namespace lwtest

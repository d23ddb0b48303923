#pragma once
// Scenarios of the consumption writes that run on a file and on the test server alike.
namespace lwtest {
class BillEnv;

// Three rooms open on one bill (a guest whose name has an apostrophe): deposits add up, a returned deposit
// brings the total to 0, a receipt saved again keeps one row, and a failure injected into the last write leaves
// everything as it was.
void scenarioDepositsOfARoomBill(BillEnv &env);

// Three rooms open on one bill: its lines rewritten in their order with the saved flag, the rotation step of a new
// service line, the entertainment room of a room-time line put in use, the totals counted once per line; a failure
// injected into one line leaves the earlier lines, the rotation and the totals as they were.
void scenarioLinesOfARoomBill(BillEnv &env);

// Rooms a checkout left in cleaning come back available once the cleaning minutes since their last checkout have
// passed; a room put into cleaning by hand, or with no checkout at all, stays.
void scenarioCleaningEnds(BillEnv &env);
}  // namespace lwtest

#pragma once
// Scenarios of saving consumption bills (opening to checkout) that run on a file and on the test server alike.
namespace lwtest {
class BillEnv;

// Rooms 101 and 102 opened together with a deposit for a guest with an apostrophe, saved twice; consumption added;
// a further deposit; room 102 changed to 103 (another type); checkout in cash with change, the rooms left cleaning.
void scenarioModeOpenToCheckout(BillEnv &env);

// Rooms 101 and 102 opened on their own bills; 102 merged into 101 (a room not in use and an unknown code refused),
// the link on the room and on its open bill row only, not on an earlier guest's bill; then taken out again.
void scenarioModeMergeAndUnmerge(BillEnv &env);

// Room 101 opened with a dish, changed to 102 of the same type (one question; the bill row keeps its start and the
// consumption stays), then checked out with no cleaning time: the room is available at once.
void scenarioModeSameTypeChangeAndNoCleaning(BillEnv &env);

// The refusals before anything is written: a payment short of the amount due, on account with nothing on account,
// a free bill without its reason, a room change to the same, a missing and a busy room; a hand tag checked out
// goes back to available; a booking; a quick consumption; an expense bill saved twice keeps one row.
void scenarioModeChecksAndOtherBills(BillEnv &env);

// A failure injected into the last write of an opening and of a checkout leaves every table as it was; the second of
// two checkouts of one room (from a second connection) gets the conflict and changes nothing.
void scenarioModeFailuresAndConflicts(BillEnv &env);
// The minimum-spend top-up line by product code: adding consumption removes it where the edition says so (never a room
// line of the same name); an open checkout tops a bill below the minimum spend up to it, removes a top-up that is no
// longer due, replaces an earlier one, and totals the group again each time.
void scenarioModeMinimumSpend(BillEnv &env);
// Values the columns or the business cannot hold (guest count, stay, a text longer than its column, negative or
// unstorable line quantities and prices, an on-account amount above the bill) are refused naming the field, with
// nothing written; a refund line keeps its negative quantity.
void scenarioModeEntryRefusals(BillEnv &env);
}  // namespace lwtest

#pragma once
// Scenarios of the consumption line commands that write, run on a file and on the test server alike.
namespace lwtest {
class BillEnv;

// Three rooms on one bill with ten saved lines: a goods line and another room refunded, a dish given free, the
// refusals (the bill's own room, a refunded line, the refund line itself) leaving their lines as they were; saved
// again, the table holds the marks, the negative copies and totals that agree to the cent.
void scenarioRefundAndGiftOfARoomBill(BillEnv &env);

// Technicians on a bill: a busy one refused, an idle one served by rotation goes to the end of the rotation when
// the bill is saved, his time billing stopped and restarted on the saved line (he becomes idle), a stop whose
// write fails changes neither the table nor the line.
void scenarioTechniciansOfARoomBill(BillEnv &env);

// A member card recounted from its payments, stock bills and settlement rows: the stored value left to the cent,
// the points and the grade; inside a unit of work that is rolled back nothing changes; a failed write says so.
void scenarioMemberTotals(BillEnv &env);
}  // namespace lwtest

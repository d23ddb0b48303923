#pragma once
// Scenarios of the bill store that run on both engines: the SQLite cases in test_bills, the server cases
// in pg_server. Each takes a ready BillEnv and reports through gtest.
namespace lwtest {

class BillEnv;

void scenarioHeaderStore(BillEnv &env);
void scenarioCodePatterns(BillEnv &env);
void scenarioEndToEnd(BillEnv &env);
void scenarioFailedSavesLeaveNothing(BillEnv &env);
// A bill without lines, a line whose source is gone, a goods code missing from the catalogue.
void scenarioOddLines(BillEnv &env);
// Unique codes given by the save to the lines that carry a provisional one.
void scenarioUniqueCodesAtSave(BillEnv &env);
// Settlement lines, the advance bill, a return generated twice, print statements and parameters.
void scenarioMoneyPrintAndReturns(BillEnv &env);

} // namespace lwtest

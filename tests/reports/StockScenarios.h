#pragma once
// The stock analyses on a small fixture, the same on every engine: the cases run on the account set that
// gDbAdo has open (an empty template on SQLite, or on the test server), after stockFixture has written the
// movements. Figures are worked out by hand in each case's table.
#include <QString>
#include <QStringList>

namespace lwtest {

class BillEnv;

// Four goods in two warehouses ("Main" and 配件库) with bills of the types 31, 33, 41, 42, 52 and 57 before,
// inside and after the period 2026-04-01 .. 2026-06-30; A1 has no model, B1 two units (个, and 盒 of 100 个);
// A1 and B1 are in goods group 五金, C1 in 油品, D1 and E1 are in no catalogue.
void stockFixture(BillEnv &env);

void stockLedgerCases();
void stockLedgerVariantCases();
void stockLedgerFailureKeepsGridAndResult();
void movementDetailCases();
void stockByMonthCases();
void stockStructureCases();
void stockTakeCases();
void badInputCases();

} // namespace lwtest

#pragma once
// The four hospitality analyses on a small account set of bills, lines and settlement rows, on a file and on the
// test server alike.
namespace lwtest {
class BillEnv;

// The daily report of 29 February 2024: the guest-source and room-type rows with their occupancies and renamed
// types, the hourly-room and extra-bed rows after the type total, the 28 figures by key, and a filter whose
// quoted value has capitals.
void hotelCaseDailyReport(BillEnv &env);
// Walk-in check-ins (散客入住) of the report's days only: both bounds, a two-day report, group guests and
// restaurant bills left out.
void hotelCaseWalkIns(BillEnv &env);
// Income by item and by settlement mode: refunds left out, a settlement without a state or a mode kept, totals
// to the cent.
void hotelCaseIncome(BillEnv &env);
// The months of 2024 beside 2023: leap-year February, lines of other years left out, months without lines.
void hotelCaseYear(BillEnv &env);
// Room fees and goods per bill around the billing time of the first day.
void hotelCaseListing(BillEnv &env);
// Two users running the daily report and the income at once: each keeps his own rows.
void hotelCaseTwoUsers(BillEnv &env);
}  // namespace lwtest

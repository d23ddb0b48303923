#pragma once
// Brings an account set made by an earlier build of the program up to the asset tables the depreciation
// runs and asset analyses read: the month rows' first day stored as a date, the index that finds a
// month's booked cost rows, and the two views of the service and settlement due lists in their present
// columns. Each step looks before it changes anything, so a set that has them (every new set) is left
// as it is; the steps run in one transaction on either engine.
// Threading: UI thread. Errors: -1 with the reason in *why (logged); nothing throws.
#include <QString>

class Quarrydb11;

namespace mdlRpt {

// The steps applied (0 for an up-to-date set), or -1 after a failure, which leaves the set as it was.
int UpgradeAssetSchema(Quarrydb11 &db, QString *why = nullptr);

} // namespace mdlRpt

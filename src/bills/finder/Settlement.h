#pragma once
// Settlement bills from the receivables and payables lists: one receipt (81) or payment (71) per run of
// marked rows of one party, with one JXC_SFDetail row per settled bill, the settled amounts of the source
// bills raised and the party's totals brought up to date.
//
// Each bill is one unit of work: a fresh header numbered by the bill store (party, department and the cash
// account taken over from the first source bill of the run), its detail rows with ids from the id source
// (each row with its own bill's date), the sources and the partner totals. A failing step rolls that bill
// back entirely; the bills of the runs before it stay.
// Threading: UI thread (or under a BillDbScope). Errors: false with a BillError; nothing is shown.
#include "bills/BillStore.h"
#include "bills/finder/FinderQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class clsOrder;

namespace mdlBillFinder {

// The values of the two settlement modes.
struct SettleMode {
    int sourceType = 31;    // the bills listed
    int generatedType = 71; // the bills made
    QString actionWord;     // "收款" or "付款"
    bool customers = false; // the party is a customer
};
// 1404: receivables (41 -> 81, customers); any other id: payables (31 -> 71, vendors).
SettleMode SettleModeFor(int msgId);

struct SettleResult {
    QList<std::shared_ptr<clsOrder>> bills; // in the order they were made
    int groups = 0;
};

// Makes the bills of `groups` over `rows` (as GroupSettlements gave them). Stops at the first bill that
// cannot be made: `result` then holds the bills made before it, and *error says why.
bool BuildSettlements(const SettleMode &mode, const QList<SettleRow> &rows, const QList<SettleGroup> &groups,
                      const QString &userName, const QDateTime &now, SettleResult &result,
                      mdlJxc::BillError *error);

} // namespace mdlBillFinder

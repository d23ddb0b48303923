#pragma once
// Receivable and payable ageing: for every customer (side 1, sales deliveries) or vendor (side -1, purchase
// receipts) the unpaid part of its bills spread over nine age buckets, the age counted in days from the
// bill's due date (bill date + payment term) to `today`.
//
// The rows go into the user's copy of Anly_SFB (party, Days1..Days9; a bucket without a bill stays empty)
// and are handed back as the result; the grid, when given, is loaded from them, so that the grid, its print
// and its export show the same rows. Without any bill of the side nothing changes and nullptr comes back.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt", "AnlySFB");
// the grid keeps its former rows.
#include <QDate>
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

// The bucket (1..9) of an age in days. Each limit belongs to the lower bucket (30 to the first, 180 to the
// fifth, 731 to the eighth); 31 to 40 days are the second; the third takes none.
int AgeingBucket(int ageDays);

std::shared_ptr<Recordset> AnlySFB(int side, lw::ui::FlexGrid *grid, const QDate &today,
                                   QString *workTable = nullptr);

} // namespace mdlRpt

#pragma once
// Receivables per customer (kind 1) or payables per vendor (kind -1) over a period: the balance at its end
// (QMMoney, every movement of v_ysfb up to the last day), what was billed and settled in it (BQMoney,
// BQSFMoney; when the settled sum is not above 0 both are shown as absolute values) and the balance at its
// start (QCMoney = QMMoney - BQMoney + BQSFMoney). Partners with an empty name are left out.
//
// The rows go into the user's copy of Anly_YSF in the order of the partners' names; `cond`, a condition on
// the work table's columns (trimmed, "Where 1=1 " before one that begins with "and"), filters the result,
// which loads the grid with a total row.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlyCKCJB"); the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyYSF(int kind, const QString &start, const QString &end, const QString &cond,
                                   lw::ui::FlexGrid *grid, QString *workTable = nullptr);

} // namespace mdlRpt

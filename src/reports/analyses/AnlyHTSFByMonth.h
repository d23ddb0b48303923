#pragma once
// The contract receipt and payment plan by month (grid types 4140 to 4146): per contract (4140), per project
// (4142, 4143, 4146), per project and vendor (4144) or per project, category and vendor (4141, 4145), the
// contracts' totals beside the planned instalments of each month of the period (YSFM1..YSFM12, a period of
// at most twelve calendar months, which may cross a year end), the plan of the first month by ten days,
// what was received or paid and what was signed in the first month, the differences and, per project, the
// building areas and unit prices.
//
// The rows are computed in the user's copy of HT_SFJHEx, numbered in the order of their key NameX and handed
// back with the grid type's order; the grid, when given, is loaded from them, and for 4140 and 4144 its month
// columns are captioned "付款计划" + CR + year + "年" + month + "月" in both header rows, the others hidden.
// A refused run (4141 or 4145 without a project, a period of more than twelve months) shows its message and
// changes nothing; it returns nullptr.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlyHTSFByMonth"); the grid keeps its former rows.
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

struct ContractPlanRun {
    int gridType = 4140;
    QString project;   // the project chosen in the report's filters, or empty
    QString start, end; // the period's date texts
    QString cond;      // the report's filter condition: terms joined by " And ", possibly beginning with "And"
    bool subtotal = false, total = false;
};

// The caption of the month column i (1..12) of a period that starts in startYear/startMonth.
QString ContractPlanMonthCaption(int startYear, int startMonth, int i);

// projectRow receives, for 4141, the project's HT_XMB row (lower-case column names).
std::shared_ptr<Recordset> AnlyHTSFByMonth(const ContractPlanRun &run, lw::ui::FlexGrid *grid,
                                           QHash<QString, QVariant> *projectRow = nullptr,
                                           QString *workTable = nullptr);

} // namespace mdlRpt

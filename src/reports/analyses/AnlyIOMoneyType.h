#pragma once
// Amounts by money type: the rows of the report's own query (CorpCode, MoneyType, the partner, SumAmount,
// SumHK, SumCessP, SumPrice) converted into the base currency of their money type (the conversions of
// Sys_MoneyTran; a money type without one keeps its amounts and its name) and summed per company code, base
// currency and partner (Vender for kind 1, Customer for any other kind). An empty amount counts 0.
//
// The converted rows go into the user's copy of Anly_IO_MoneyType; the grouped result (SumAmountEx,
// SumHKEx, SumCessPEx, SumPriceEx) loads the grid with a total row.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlyCKKCJG"); the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOMoneyType(int kind, const QString &reportSql, lw::ui::FlexGrid *grid,
                                           QString *workTable = nullptr);

} // namespace mdlRpt

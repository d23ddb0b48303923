#pragma once
// Bank account balances over a period: for every account of Pub_Bank (in its order) the balance before the
// first day (QCMoney), the money in and out during the period (BQMoneyIn, BQMoneyOut) and the balance at the
// end of the last day (QMMoney), from the receipts and payments of v_sfbUnion. An account without movements
// shows 0 everywhere; names are compared as they are (an apostrophe in one is an ordinary character).
//
// The rows go into the user's copy of Anly_BankSumByPeriod and load the grid with a total row; without any
// account the grid is not touched and the empty result comes back.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt", "AnlyBankIO");
// the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyBankIO(const QString &start, const QString &end, lw::ui::FlexGrid *grid,
                                      QString *workTable = nullptr);

} // namespace mdlRpt

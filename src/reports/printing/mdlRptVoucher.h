#pragma once
// Asset vouchers: up to eight asset records that agree in type, department, in/out state, fund subject,
// fund management department and source are printed as one voucher with a serial code (CWCode) and a
// row of its own in Equip_LSM holding the totals. The first print creates the voucher; later prints
// of its records reuse it.
//
// Role: CheckVoucherSelection runs every rule on the selected rows before anything is written;
//       SaveAssetVoucher creates the voucher row, its totals and the stamps on the records in one
//       transaction, with the id the database gave the row; PrintPreviewGrid is the record editor's
//       print command (questions, checks, voucher, quantities, preview).
// Threading: UI thread. Errors: nothing throws; a failed check is told with its message and nothing is
//       written; a failure while creating the voucher rolls everything back, is logged under
//       "PrintPreviewGrid" and told.
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

struct VoucherKind {
    QString view;    // read for the lines and the totals
    QString table;   // receives the serial code
};
std::optional<VoucherKind> VoucherKindOf(int kind);

// One selected row: its text by column key; a column the grid lacks is absent.
using VoucherRow = QHash<QString, QString>;

struct VoucherCheck {
    bool ok = false;
    QString message;   // the reason, when !ok
    int icon = 0;      // the message's icon
    QString idList;    // "1,2,3"
    QString code;      // the serial code the rows share ("" for a new voucher)
};
VoucherCheck CheckVoucherSelection(int kind, const QList<VoucherRow> &rows, const QString &templatePath);

// Creates the voucher; returns its serial code, or "" with the reason in `error` (nothing written).
QString SaveAssetVoucher(int kind, const QString &view, const QString &table, const QString &idList, QString *error);

// The record editor's print of the selected records of `grid` as a voucher; false when it stopped.
bool PrintPreviewGrid(int kind, lw::ui::FlexGrid *grid, int cmdId, const QString &templatePath);

// Recomputes an asset's quantities after its records got a serial code (the record subsystem installs it).
extern std::function<void(int objId, int kind)> gVoucherRecalcHook;

} // namespace mdlRpt

#pragma once
// Batch approval from the record browsers: the check columns of a freshly filled grid (a tinted top row
// that ticks every row, all ticks cleared) and one decision per ticked row, each row in its own unit of
// work, with the flows and user groups read once for the run. A row another user decided on meanwhile is
// skipped and named in the summary.
//
// Threading: UI thread (the browser's grid, the account database). Errors: a row whose decision fails is
// counted and the batch goes on; rows before it stay recorded.
#include <QString>
#include <QStringList>

namespace lw::ui {
class FlexGrid;
}

namespace mdlDoc {

// Prepares the approval check columns after the browser filled its grid. `mode` 1: the approver view;
// otherwise the submitter view, whose submit column shows only under the status node "未提交/未通过".
void GridInitAuthCols(int mode, lw::ui::FlexGrid *grid, const QString &statusNode);

// What a batch came to.
struct AuthBatchResult {
    int passed = 0;  // ticked "通过" (approver view) or to submit (submitter view)
    int refused = 0; // ticked "未通过"
    int failed = 0;  // decisions not recorded (a check refused, or a failure)
    QStringList conflicts; // rows another user decided on meanwhile (their code or id), skipped
    QString stopMessage;   // the batch could not start on these rows (no FLowID column)
    QString Summary() const;
};

// One decision per ticked row from the row below the top row on; `flowId` above 0 is the flow chosen for
// all rows (written into their FLowID cells), otherwise each row's FLowID cell, or the first flow open to
// its maker.
AuthBatchResult SaveAuthInfoRows(int mode, int flowId, const QString &caption, lw::ui::FlexGrid *grid, int recordType,
                                 const QString &table);

// The browser's batch command: in mode 0 the flow is chosen first (dlgInput, mode 21); the summary, or
// the reason the batch could not run, is shown in one message.
void SaveAuthInfoAll(int mode, const QString &caption, lw::ui::FlexGrid *grid, int recordType, const QString &table);

} // namespace mdlDoc

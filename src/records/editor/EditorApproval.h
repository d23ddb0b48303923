#pragma once
// The record editor's approval page without widgets: which of the lower tabs a record type shows, how the
// approval panel is laid out for the record's place in its flow, the note proposed for a decision, the
// first flow a user may start, and the hand-over of a submission or decision to the approval workflow.
//
// Threading: UI thread (the flow look-up reads the account database). Errors: a failing look-up is written
// to the error log and gives the "none" answer (flow 0); nothing throws.
#include <QString>

#include <functional>

class Quarrydb11;

namespace lweditor {

// The lower area under the header: the lines tab (0) and the approval tab (1). Hidden when the record type
// has no lines and takes no part in approval.
struct LowerArea {
    bool shown = false;
    bool linesTab = false;
    bool authTab = false;
    int current = 0;
};
LowerArea LowerAreaFor(int gridTypeC, int authMode, int needAuth);

// The panel for a record at `step` (its newest decision's step, 0 before any) of a flow with `maxStep`
// steps. `approve`: the editor decides (opened for approval); otherwise it submits.
struct AuthPanelInput {
    bool approve = false;
    QString status; // the record's AuthStatus
    int step = 0;
    int maxStep = 0;
    int gridTypeC = 0;
    bool noFlow = false; // no flow stored on the record and none open to its submitter
};
struct AuthPanelState {
    bool finished = false;       // status "办理审结" or no step left: the flow is over
    int stepShown = 0;           // the step to decide (approval) or the record's step (submission)
    bool lastStep = false;       // the step shown is the flow's last: no next approvers
    QString stepCaption;         // fixed caption of the step label; empty: the step's own name
    QString authingCaption;      // the line under the status; empty: as designed
    QString nextCaption;         // caption of the next-approver label; empty: as designed
    bool nextShown = true;       // next-approver box and its picker
    bool decisionShown = false;  // result, note and the current approvers' label
    bool submitShown = true;     // the tool bar's "BatchSubmit"
    bool submitEnabled = true;
    QString submitCaption;       // "提交" or "审核"
    bool okEnabled = true;
    QString okCaption;           // empty: unchanged
    bool linesEnabled = true;    // the lines page's buttons
    bool flowEnabled = false;    // the flow choice
    bool printShown = false;     // a finished flow prints again
};
AuthPanelState AuthPanelLayout(const AuthPanelInput &in);

// Whether the account set keeps any approval flow for the record type; a read that fails counts as yes.
bool TypeHasFlows(Quarrydb11 &db, int gridType);

// The note proposed for a decision: "同意" for "通过", "不同意" for "未通过", else the note as typed.
QString AuthNoteFor(const QString &result, const QString &note);
// Whether putting the proposed note in place of `note` would drop what the approver wrote: a note that is
// neither empty nor one of the proposed notes, and differs from the proposal.
bool AuthNoteReplacesTyped(const QString &note, const QString &proposed);

// One submission (empty decision) or decision on a saved record, for the approval workflow.
struct AuthHandOverRequest {
    QString caption;
    int flowId = 0;
    int gridType = 0;
    QString table;
    int recordId = 0;
    QString decision;
    QString note;
    QString nextAuthMen;
    // The record's approval state when the panel was filled (AuthStepNo, AuthStatus): a decision on a
    // record that another user has moved on since is refused.
    bool seenKnown = false;
    int seenStep = 0;
    QString seenStatus;
};
// The text of a hand-over refused because another user decided on the record meanwhile.
inline constexpr const char16_t *kAuthHandOverConflict = u"该记录已被其他用户修改，请刷新后重试";
// The workflow's service; false (with *why, or after its own message) when it refused or failed.
using AuthHandOver = std::function<bool(const AuthHandOverRequest &request, QString *why)>;
// Installed by the approval workflow; none until then (the editor then says the command is not provided).
void SetAuthHandOver(AuthHandOver handOver);
const AuthHandOver &GetAuthHandOver();

} // namespace lweditor

namespace mdlDoc {
// The ID of the first flow (by StepS) of record type `gridType` that `userName` may start (named in the
// flow's UserListPerm, or the flow is open to "[所有人]"); 0 when there is none or the look-up fails.
int GetFlowIDByUser(const QString &userName, int gridType);
} // namespace mdlDoc

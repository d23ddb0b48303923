#pragma once
// Approval flows on records and bills: the read side (the last step of a flow, a step's name and approvers
// with the leader tokens resolved, where a record stands in its flow, who has acted on it), the
// re-submission guard, and the one procedure that records a decision (a submission, a pass of the current
// step or a refusal) on a record's own row, in the history (OA_AuthStep) and in the record's approval
// request (OA_FlowAuthList).
//
// Threading: UI thread, on the account database gDbAdo. Errors: look-ups give 0 / "" for a failing read;
// SaveAuthInfoOne writes its rows in one unit of work and reports a failure (logged) without writing
// anything. Nothing here shows a message: the windows show the texts given back.
#include <QString>

namespace mdlDoc {

// The refusal of the re-submission guard.
inline constexpr const char16_t
    *kAuthResubmitRefused = u"当前单据已经通过流程审核，除非下一流程有不通过才能重新发起申请，所有审核流程重新开始！";

// The number of the flow's last step (its largest StepNo); 0 for a flow without steps.
int GetFlowMaxStepNo(int flowId);
// The name of a step; "" when the step does not exist.
QString GetFlowStepName(int flowId, int stepNo);
// The approvers of a step ("," list), "[本级领导]" / "[上级领导]" replaced by the leaders (AuthGrade > 0) of
// the submitter's group and of its parent group; "" when the step does not exist. `stepName` receives the
// step's name when it exists.
QString GetFlowStepAuthManList(int flowId, int stepNo, const QString &submitter, QString *stepName = nullptr);
// The step reached by the record's newest decision in the flow, with its step name and next approvers;
// without history 0, and the name and (unresolved) approvers of step 1 when the flow has one.
int GetLastAuthStep(int recordId, int recordType, int flowId, QString *stepName, QString *approvers);
// The users who have decided on the record, in the order of their first decision, "," joined.
QString GetAuthEdManList(int recordId, int recordType);
// False when the record's approval request stands at step 2 or later: it may not be submitted again.
bool IsCanSubmitAuth(int recordId, int recordType);

// What a decision came to.
enum class AuthOutcome {
    Recorded, // the decision is stored
    NoFlow, // flow id below 1: nothing written
    NotNow, // a submission while the record stands between the first and the last step
    Failed, // a read or write failed (logged): nothing written
};

// Records one decision of the current user on the record `recordId` of `table` (record type `recordType`,
// the flow `flowId`): an empty decision submits the record to the flow, "通过" passes the current step
// (the last one ends the flow, "办理审结"), "未通过" refuses it back to its maker; any other text is kept
// as it stands and moves no step. `extraApprovers` are added to the next approvers of every decision but
// a refusal. The history row, the record's approval columns (those its table has) and its approval
// request are written in one unit of work.
AuthOutcome SaveAuthInfoOne(const QString &caption, int flowId, int recordType, const QString &table, int recordId,
                            const QString &decision, const QString &note, const QString &extraApprovers,
                            QString *error = nullptr);

} // namespace mdlDoc

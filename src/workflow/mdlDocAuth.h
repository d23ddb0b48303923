#pragma once
// Approval flows on records and bills: the read side (the last step of a flow, a step's name and approvers
// with the leader tokens resolved, where a record stands in its flow, who has acted on it), the
// re-submission guard, and the one procedure that records a decision (a submission, a pass of the current
// step or a refusal) on a record's own row, in the history (OA_AuthStep) and in the record's approval
// request (OA_FlowAuthList).
//
// Threading: UI thread, on the account database gDbAdo. Errors: look-ups give 0 / "" for a failing read;
// SaveAuthInfoOne writes its rows, the record's and the effects of a final approval in one unit of work
// and reports a failure (logged) without writing anything. The only messages shown here are those of the
// approver check and of the checks before a submission and a final approval; every other outcome is given
// back for the window to show.
#include "workflow/AuthTransition.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>

class Recordset;

namespace mdlDoc {

// What a second decider is told when the record moved on under him.
inline constexpr const char16_t *kAuthConflict = u"该记录已被其他用户修改，请刷新后重试";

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

// True when the current user may decide on a step with this approver list (whole names; an empty list
// lets everybody decide, "[所有人]" too); otherwise shows "<user>无审批该流程权限,..." and gives False.
// With a submitter, the leader tokens the list still holds stand for his group's and its parent group's
// leaders.
bool IsHasAuthPerm(const QString &authManList, const QString &submitter = QString());

// The checks of a record type on its row before a submission and before the final approval; each shows
// its own message (the 5101 submission asks OK/Cancel) and gives False to refuse the decision.
bool CheckSubmitData(int recordType, Recordset &record);
bool CheckFinalAuthData(int recordType, Recordset &record);

// What the final approval of a record means for the data (asset cards, asset items, a contract's totals,
// a bill's CheckFlag), run inside the decision's unit of work; False with *why when a statement failed,
// and the caller then rolls the whole decision back.
bool SaveAuthInfoOneAfter(int recordType, const QString &table, int recordId, QString *why = nullptr);

// The approval request of a record saved under an approval requirement (HT_Auth, one row per record and
// record type): the record's content, contract, project and attached file where its table has them. A new
// row gets the next id, an existing one keeps its own. False (logged) when it could not be written.
bool AddEditAuthList(int recordType, const QString &caption, const QString &table, Recordset &record);

// The approval request of a record in a flow (OA_FlowAuthList, one row per record, type and flow): the
// mirror of the record's approval columns, those its table has, with BillCode over Code and Title over
// Name, `authEdManList` as who has decided, and FlowEDate stamped only while the record is "办理审结". A new
// row takes the next id and the flow's start date; an existing one keeps both. Runs inside the caller's
// unit of work; false (logged, *why) when a read or write failed. `table` names the record's table and is
// not needed for the row.
bool AddEditOAAuth(Recordset &record, const QString &caption, int recordType, int flowId, const QString &table,
                   const QString &authEdManList, QString *why = nullptr);

// What a decision came to.
enum class AuthOutcome {
    Recorded, // the decision is stored
    NoFlow, // flow id below 1: nothing written
    NotNow, // a submission while the record stands between the first and the last step
    Failed, // a read or write failed (logged): nothing written
    Refused, // a check refused the decision after its own message: nothing written
    Conflict, // another user decided on the record meanwhile: nothing written (kAuthConflict)
};

// Flows, steps and user groups read once for a run of many decisions (a batch); a single decision reads
// them afresh.
class AuthRunCache {
public:
    struct Flow {
        bool read = false;
        int lastStep = 0;
        QMap<int, QPair<QString, QString>> steps; // StepNo -> (Name, AuthManList)
    };
    const Flow *flow(int flowId);
    // The approvers of a step with the tokens resolved for the submitter.
    QString approvers(const Flow &flow, int step, const QString &submitter);
    // "[本级领导]" / "[上级领导]" of a list replaced by the leaders of the submitter's group and of its
    // parent group; a submitter who is no user keeps the tokens.
    QString resolveTokens(QString list, const QString &submitter);
    // The record type's field definitions (for the final check).
    const QList<lwworkflow::AuthFieldDef> &fieldDefs(int recordType);
    bool failed = false; // a read failed: no decision may rest on it

private:
    QString leaders(int groupId);
    std::unordered_map<int, Flow> m_flows; // stable references while others are added
    QHash<QString, int> m_userGroup; // -1: no such user
    QHash<int, QString> m_leaders;
    QHash<int, int> m_parent;
    std::unordered_map<int, QList<lwworkflow::AuthFieldDef>> m_defs;
};

// The record's approval state as the decider saw it: a decision on a record that has moved on since is
// refused as a conflict.
struct AuthSeen {
    bool known = false;
    int step = 0;
    QString status;
};

// Records one decision of the current user on the record `recordId` of `table` (record type `recordType`,
// the flow `flowId`): an empty decision submits the record to the flow, "通过" passes the current step
// (the last one ends the flow, "办理审结"), "未通过" refuses it back to its maker; any other text is kept
// as it stands and moves no step. `extraApprovers` are added to the next approvers of every decision but
// a refusal. The history row, the record's approval columns (those its table has) and its approval
// request are written in one unit of work.
// A decision that the record's state no longer allows (another user decided between the read and the
// write, or after what `seen` says the decider saw) gives Conflict and writes nothing.
AuthOutcome SaveAuthInfoOne(const QString &caption, int flowId, int recordType, const QString &table, int recordId,
                            const QString &decision, const QString &note, const QString &extraApprovers,
                            QString *error = nullptr, const AuthSeen &seen = {}, AuthRunCache *cache = nullptr);

// Tests: run between the reads of a decision and its writes (another connection deciding "at once").
void SetAuthBeforeWriteHookForTests(std::function<void()> hook);

} // namespace mdlDoc

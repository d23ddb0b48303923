#pragma once
// The rules of an approval decision without a database: where one decision (a submission, a pass, a
// refusal, or any other text) takes a record in its flow, what its history row holds and who must act
// next; the asset-item id list of a movement record read into ids; and the texts of the checks run before
// a submission and before the final approval.
//
// Threading: any thread; pure functions. Errors: none; a decision that may not be taken now is an answer
// (`allowed` false), not an error.
#include <QList>
#include <QString>

#include <functional>

namespace lwworkflow {

// The flow as a decision sees it: its last step, and the name and approvers (tokens resolved for the
// record's maker) of a step; both give "" for a step the flow does not have.
struct AuthFlowView {
    int lastStep = 0;
    std::function<QString(int step)> stepName;
    std::function<QString(int step)> approvers;
};

// Where the record stands before the decision.
struct AuthTransitionIn {
    int step = 0;            // the step of its newest decision in the flow; 0 without history
    QString stepName;        // that decision's step name (the name of step 1 without history)
    QString nextApprovers;   // who must act now (the newest decision's list)
    QString status;          // the record's AuthStatus
    QString lastResult;      // AuthResult of the newest decision in the flow; "" without history
    bool hasHistory = false; // the record has decisions in the flow
    QString maker;           // BillMan: who gets a refused record back
    QString decision;        // "" submit, "通过" pass, "未通过" refuse, anything else kept as it stands
    QString note;            // the decider's note
    QString extraApprovers;  // added to the next approvers of every decision but a refusal
};

enum class AuthKind { Submit, Pass, Refuse, Other };

struct AuthTransitionOut {
    AuthKind kind = AuthKind::Other;
    bool allowed = true;          // false: a submission while the record stands between first and last step
    bool dropHistory = false;     // delete the record's decisions in this flow before the new one
    bool submitCheck = false;     // the submission checks must pass first
    bool finalApproval = false;   // the last step is passed: final checks first, effects after
    bool byUser = false;          // the history row names the decider (a pass or a refusal)
    bool stampStart = false;      // FlowSDate: the new step is 1
    int step = 0;                 // the new current step
    QString stepName;             // StepName / AuthStepName
    QString status;               // the record's new AuthStatus
    QString historyStatus;        // "审结", "未通过" or ""
    QString result;               // AuthResult as stored
    QString note;                 // AuthNote as stored
    QString nextApprovers;        // NextAuthMan, a "," ended list for all but a refusal's "maker,"
};

// The one decision rule: no database, the flow handed in.
AuthTransitionOut AuthTransition(const AuthTransitionIn &in, const AuthFlowView &flow);

// The names of a "," list, blanks trimmed, empties dropped.
QStringList AuthNames(const QString &list);
// Whether a "," list names the user as a whole name; "[所有人]" names everybody. An empty list names nobody.
bool AuthListNames(const QString &list, const QString &userName);
// `list` with the names of `added` that it does not yet hold (whole names), "," joined.
QString AuthMergeNames(const QString &list, const QString &added);

// The asset-item ids of a movement record's MXList ("3,4", ",3,4,", "3,,x" gives 3): the whole numbers
// only; an empty list when none.
QList<qint64> ParseMXList(const QString &mxList);

// The submission check of a record type on its values (fields by lower-case name, as text). `ask`:
// the text must be confirmed (OK/Cancel) rather than shown as a refusal; empty text: passes.
struct AuthCheckText {
    QString text;
    bool ask = false;
};
using AuthFieldReader = std::function<QString(const QString &lowerName, bool *present)>;
// 5101 (quantity, price, sum), 5303 (issue or transfer); 5301 is counted in the database.
AuthCheckText SubmitCheckText(int recordType, const AuthFieldReader &field);
// 5301: the item count differs from the registered quantity.
QString ItemCountCheckText(qint64 items, double amountDJ);
// 5101 / 5106 at the final approval: the titles of the required definitions left empty. `defs`: the
// record type's DBTblField rows in order (Field, Code, Title).
struct AuthFieldDef {
    QString field;
    QString code;
    QString title;
};
QString FinalCheckText(int recordType, const QList<AuthFieldDef> &defs, const AuthFieldReader &field);
// 5101 / 5106 at submission: the same required definitions, so that the submitter completes them rather than
// the final approver meeting a record he cannot pass; "" for other types or when they are filled.
QString SubmitRequiredText(int recordType, const QList<AuthFieldDef> &defs, const AuthFieldReader &field);

} // namespace lwworkflow

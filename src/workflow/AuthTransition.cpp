/*
 * Helpers for approval flows: comma-separated name lists, the state change that a decision makes
 * on a record, a parser for id lists, and the texts that block or question a submission or final
 * approval. AuthTransition works only on AuthTransitionIn and on the step names and approvers that
 * AuthFlowView supplies. It answers an AuthTransitionOut for the caller to store. The check
 * functions read fields through an AuthFieldReader, which also reports whether a column exists.
 */
#include "workflow/AuthTransition.h"

#include "core/SystemConv.h"

#include <QStringList>

#include <cmath>

namespace lwworkflow {

namespace {

// One shared "\r" string, built on first use, that separates lines in the check texts.
const QString &transCr()
{
    static const QString cr = QStringLiteral("\r");
    return cr;
}

} // namespace

// Splits on commas only, trims each part and drops empty ones; duplicates are kept.
QStringList AuthNames(const QString &list)
{
    QStringList names;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool AuthListNames(const QString &list, const QString &userName)
{
    // [所有人] anywhere in the list admits everyone. Otherwise the trimmed user name must equal one
    // whole name.
    if (list.contains(QStringLiteral("[所有人]")))
        return true;
    const QString name = userName.trimmed();
    return !name.isEmpty() && AuthNames(list).contains(name);
}

// Keeps the order of list and appends each name from added that is not already present. Example:
// "a,b" and "b, c" give "a,b,c".
QString AuthMergeNames(const QString &list, const QString &added)
{
    QStringList names = AuthNames(list);
    for (const QString &name : AuthNames(added))
        if (!names.contains(name))
            names << name;
    return names.join(QLatin1Char(','));
}

// Starts from the input's step, names, approvers and note, then changes them by decision: 通过 is a
// pass, 未通过 a refusal and empty a submission. Any other decision keeps them as they were.
AuthTransitionOut AuthTransition(const AuthTransitionIn &in, const AuthFlowView &flow)
{
    const auto nameOf = [&flow](int step) { return flow.stepName ? flow.stepName(step) : QString(); };
    const auto approversOf = [&flow](int step) { return flow.approvers ? flow.approvers(step) : QString(); };
    AuthTransitionOut out;
    out.step = in.step;
    out.stepName = in.stepName;
    out.nextApprovers = in.nextApprovers;
    out.status = QStringLiteral("等待办理");
    out.result = in.decision;
    out.note = in.note;
    if (in.decision == QStringLiteral("通过")) {
        out.kind = AuthKind::Pass;
        out.step = in.step + 1;
        out.stepName = nameOf(out.step);
        out.historyStatus = QStringLiteral("审结");
        // Example with lastStep 3: a pass at step 1 moves to step 2 and waits for the approvers of
        // step 3. A pass at step 2 reaches step 3 and ends the flow with no next approvers.
        if (out.step < flow.lastStep) {
            out.nextApprovers = approversOf(out.step + 1);
        } else {
            out.status = QStringLiteral("办理审结");
            out.nextApprovers.clear();
            out.finalApproval = true;
        }
        out.byUser = true;
        // The approver's own words are kept; "同意" stands for a pass without a note.
        if (out.note.trimmed().isEmpty())
            out.note = QStringLiteral("同意");
    } else if (in.decision == QStringLiteral("未通过")) {
        out.kind = AuthKind::Refuse;
        // A refusal names the step after the current one, resets to step 0 and hands the record
        // back to its maker. Its note defaults to 不同意 only when the note is empty.
        out.stepName = nameOf(in.step + 1);
        out.byUser = true;
        out.step = 0;
        out.status = QStringLiteral("未提交/未通过");
        out.historyStatus = QStringLiteral("未通过");
        out.nextApprovers = in.maker + QLatin1Char(',');
        if (out.note.isEmpty())
            out.note = QStringLiteral("不同意");
    } else if (in.decision.isEmpty()) {
        out.kind = AuthKind::Submit;
        out.submitCheck = true;
        // A submission at a middle step is not allowed and returns at once. At the last step it
        // restarts at step 0 and drops the history. At step 1 it stays at step 1 and waits for the
        // approvers of step 2.
        if (in.step > 1) {
            if (in.step != flow.lastStep) {
                out.allowed = false;
                return out;
            }
            // A finished flow starts again from its first step.
            out.dropHistory = true;
            out.step = 0;
        } else if (in.step == 0 && in.hasHistory && in.lastResult == QStringLiteral("提交")) {
            // A submission nobody has decided on yet is replaced by this one.
            out.dropHistory = true;
        }
        out.result = QStringLiteral("提交");
        out.stepName = out.step == 0 ? QStringLiteral("发起申请") : nameOf(out.step);
        out.nextApprovers = approversOf(out.step + 1);
    } else {
        out.kind = AuthKind::Other;
    }
    // Extra approvers join the next approvers on every path except a refusal, and the resulting
    // list always ends with a comma.
    if (out.kind != AuthKind::Refuse)
        out.nextApprovers = AuthMergeNames(out.nextApprovers, in.extraApprovers) + QLatin1Char(',');
    // Set when the outcome is step 1, for example a pass from step 0.
    out.stampStart = out.step == 1;
    return out;
}

// Keeps each positive integer once, in order of first appearance. Example: "3, x,3,-1,5" gives 3
// and 5.
QList<qint64> ParseMXList(const QString &mxList)
{
    QList<qint64> ids;
    for (const QString &part : mxList.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok && id > 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

AuthCheckText SubmitCheckText(int recordType, const AuthFieldReader &field)
{
    // A column the reader reports absent reads as empty text, and *present says which case it was.
    const auto text = [&field](const char *name, bool *present = nullptr) {
        bool here = false;
        const QString v = field(QString::fromLatin1(name), &here);
        if (present)
            *present = here;
        return here ? v : QString();
    };
    const auto number = [&text](const char *name) { return lwconv::leadingNumber(text(name)); };
    AuthCheckText out;
    if (recordType == 5101) {
        // For record type 5101, the difference between sump and amount × price is measured. A
        // difference above one thousandth of sump adds a warning. Example: sump 1000, amount 10
        // and price 99 give d = 10, which exceeds 1.
        const double d = std::fabs(number("sump") - number("amount") * number("price"));
        out.ask = true;
        out.text = QStringLiteral("请确认提交审核部门是否正确，数量 单价 金额 是否吻合，单击确定继续提交！");
        if (number("sump") * 0.001 < d)
            out.text = QStringLiteral("数量 * 单价 <> 金额 ,相差太大") + out.text;
    } else if (recordType == 5303) {
        const QString again = QStringLiteral("不能提交审核，请完善这些字段信息，再重新提交审批！");
        bool hasAmount = false, hasIn = false, hasOut = false, hasType = false;
        const QString amount = text("amountex", &hasAmount);
        const QString in = text("inck", &hasIn);
        const QString outCk = text("outck", &hasOut);
        const QString type = text("lytype", &hasType);
        // A column the record lacks fails its rule.
        if (!hasAmount || lwconv::leadingNumber(amount) < 1)
            out.text = QStringLiteral("出库数量必须大于0！ ") + transCr() + again;
        if (!hasIn || in.isEmpty())
            out.text += QStringLiteral("做出库时候，转入仓库等字段不能为空！ ") + transCr() + again;
        if (!hasType || !hasIn || !hasOut || (type == QStringLiteral("调拨出库") && in == outCk))
            out.text += QStringLiteral("转入仓库不能跟转出仓库是同一个仓库，请重新选择转入仓库！");
    }
    return out;
}

QString ItemCountCheckText(qint64 items, double amountDJ)
{
    // Compares the item count exactly with the registered amount, so any fraction in amountDJ
    // fails the check.
    if (double(items) == amountDJ)
        return QString();
    return QStringLiteral("登记入库数量跟资产明细数量不一致，请检查确保生产的资产明细数量跟登记数量一致！");
}

namespace {

// The required definitions of an asset registration (5101 / 5106) left empty, named by their titles and
// followed by `tail`; "" when all are filled.
QString wfRequiredFieldsText(const QList<AuthFieldDef> &defs, const AuthFieldReader &field, const QString &tail)
{
    const auto value = [&field](const QString &name) {
        bool here = false;
        const QString v = field(name, &here);
        return here ? v : QString();
    };
    QString text = QStringLiteral("资产编码[") + value(QStringLiteral("code")) + QStringLiteral("]名称[")
                   + value(QStringLiteral("name")) + QStringLiteral("]  ");
    bool refused = false;
    static const QStringList required{QStringLiteral("equiptype1"), QStringLiteral("equiptype2"),
                                      QStringLiteral("remark2"), QStringLiteral("emcust1")};
    // The entry form disables and empties the sub-kind that does not belong to the asset's kind (资产大类
    // for 固定资产, 资产小类 for 库存物资): demanding it would keep every such asset from its final approval.
    const QString kind = value(QStringLiteral("equiptype"));
    QString unused;
    if (kind == QStringLiteral("固定资产"))
        unused = QStringLiteral("equiptype1");
    else if (kind == QStringLiteral("库存物资"))
        unused = QStringLiteral("equiptype2");
    // Skips the remark row and the unused sub-kind. Every other definition whose lower-cased code
    // is required and whose value is empty adds its title.
    for (const AuthFieldDef &d : defs) {
        if (d.field == QStringLiteral("@备注说明行"))
            continue;
        const QString code = d.code.toLower();
        if (code == unused)
            continue;
        if (required.contains(code) && value(code).isEmpty()) {
            text += transCr() + d.title + QLatin1Char(',');
            refused = true;
        }
    }
    // Empty when nothing is missing; otherwise the asset's code and name, the missing titles and
    // tail.
    return refused ? text + transCr() + tail : QString();
}

} // namespace

QString FinalCheckText(int recordType, const QList<AuthFieldDef> &defs, const AuthFieldReader &field)
{
    const QString tail = QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！");
    // Record types 5101 and 5106 check the required definitions and 5303 checks inck; every other
    // type passes.
    if (recordType == 5101 || recordType == 5106)
        return wfRequiredFieldsText(defs, field, tail);
    bool here = false;
    const QString inCk = field(QStringLiteral("inck"), &here);
    if (recordType == 5303 && (!here || inCk.isEmpty()))
        return QStringLiteral("转入仓库") + transCr() + tail;
    return QString();
}

QString SubmitRequiredText(int recordType, const QList<AuthFieldDef> &defs, const AuthFieldReader &field)
{
    // Checks the same fields as the final check, but at submission, with a tail saying they will
    // be required at the final approval.
    if (recordType != 5101 && recordType != 5106)
        return QString();
    return wfRequiredFieldsText(defs, field,
                                QStringLiteral("等字段不能为空，终审时必须填写，请完善这些字段信息，再提交审批！"));
}

} // namespace lwworkflow

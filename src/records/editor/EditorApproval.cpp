/*
 * Pure functions derive the editor's lower tabs and the approval panel's captions, visibility and
 * enabled states from where a record stands in its flow, and propose a note for a decision. Two
 * lookups read the flow views through the database. A single function-local slot holds the
 * workflow hand-over: SetAuthHandOver fills it and GetAuthHandOver reads it. GetFlowIDByUser
 * returns the first flow that FlowsOpenToUser lists.
 */
#include "records/editor/EditorApproval.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/dialogs/dlgInput.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

namespace lweditor {

LowerArea LowerAreaFor(int gridTypeC, int authMode, int needAuth)
{
    LowerArea a;
    // Approval counts when authMode is positive or needAuth is exactly 1. For example, gridTypeC
    // 0, authMode 0 and needAuth 1 show only the approval tab, with current 1.
    const bool auth = authMode > 0 || needAuth == 1;
    a.shown = gridTypeC > 0 || auth;
    if (!a.shown)
        return a;
    a.linesTab = gridTypeC > 0;
    a.authTab = auth;
    // A record type with approval but without lines opens on the approval page.
    a.current = a.linesTab ? 0 : 1;
    return a;
}

// Three cases are tested in order: no flow, finished flow, then a flow in progress; the first two
// return early with a fixed layout.
AuthPanelState AuthPanelLayout(const AuthPanelInput &in)
{
    AuthPanelState s;
    s.submitCaption = QStringLiteral("提交");
    s.decisionShown = in.approve;
    // Deciding disables OK from the start; the in-progress branch may also disable it for a
    // submitter.
    if (in.approve)
        s.okEnabled = false;
    if (in.noFlow) {
        // Nothing to submit into: the record is neither finished nor printable as approved.
        s.stepCaption = QStringLiteral("审批状态提示：");
        s.authingCaption = QStringLiteral("没有可用的审批流程，请联系管理员设置审批流程");
        s.submitEnabled = false;
        s.decisionShown = false;
        s.nextShown = false;
        return s;
    }
    // Finished when the status says so or the step has reached maxStep, as with step 3 of maxStep
    // 3.
    if (in.status == QStringLiteral("办理审结") || in.step >= in.maxStep) {
        s.finished = true;
        s.stepShown = in.step;
        s.stepCaption = QStringLiteral("审批状态提示：");
        s.authingCaption = QStringLiteral("已经审核通过,请点击取消或者关闭按钮退出审核界面");
        s.printShown = true;
        s.submitShown = false;
        s.submitEnabled = false;
        s.decisionShown = false;
        s.nextShown = false;
        // Lines of a settlement stay printable after the flow ended.
        s.linesEnabled = in.gridTypeC == 6094;
        return s;
    }
    // The step to decide follows the newest decision.
    s.stepShown = in.approve ? in.step + 1 : in.step;
    // Approving at step 2 of maxStep 3 gives stepShown 3, the last step: no next approver, and the
    // submit button reads 审核.
    if (s.stepShown >= in.maxStep) {
        s.lastStep = true;
        s.nextShown = false;
        s.nextCaption = QStringLiteral("终审");
        if (in.approve)
            s.submitCaption = QStringLiteral("审核");
    }
    // A submitter may submit only a record with no status or one marked 未提交/未通过; for an approver,
    // submit keeps its default, enabled.
    if (!in.approve)
        s.submitEnabled = in.status.isEmpty() || in.status == QStringLiteral("未提交/未通过");
    // OK is disabled for any step past 1, whichever side opened the panel.
    if (s.stepShown > 1)
        s.okEnabled = false;
    // Any step other than 0 locks the lines. At step 0, only a submitter gets the data-completion
    // layout below.
    if (s.stepShown != 0) {
        s.linesEnabled = false;
    } else if (!in.approve) {
        // Not yet submitted: the record is still being completed and its flow may change.
        s.nextShown = false;
        s.nextCaption.clear();
        s.stepCaption = QStringLiteral("完善数据");
        s.linesEnabled = true;
        s.okCaption = QStringLiteral("保存");
        s.flowEnabled = true;
    }
    return s;
}

bool TypeHasFlows(Quarrydb11 &db, int gridType)
{
    // A failed open is logged and answered true, and a result with no row also counts as true;
    // only a count of 0 gives false.
    const auto rs = db.OpenRsParams(QStringLiteral("Select Count(*) As N From v_OA_FlowList Where DBID = ?"), {gridType});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgInputEx"), QStringLiteral("TypeHasFlows"), QString::number(gridType),
                              db.GetLastError());
        return true;
    }
    return rs->IsEOF() || rs->Value(QStringLiteral("N")).toLongLong() > 0;
}

QString AuthNoteFor(const QString &result, const QString &note)
{
    if (result == QStringLiteral("通过"))
        return QStringLiteral("同意");
    if (result == QStringLiteral("未通过"))
        return QStringLiteral("不同意");
    return note;
}

// A note of "同意" against a proposal of "不同意" gives false, because a proposed note may be replaced;
// a note such as "请补充发票" gives true.
bool AuthNoteReplacesTyped(const QString &note, const QString &proposed)
{
    const QString typed = note.trimmed();
    return !typed.isEmpty() && typed != proposed && typed != QStringLiteral("同意") && typed != QStringLiteral("不同意");
}

namespace {
AuthHandOver &handOverSlot()
{
    // Empty until SetAuthHandOver fills it; GetAuthHandOver returns a reference, so a caller
    // holding it sees any later replacement.
    static AuthHandOver slot;
    return slot;
}
} // namespace

void SetAuthHandOver(AuthHandOver handOver)
{
    handOverSlot() = std::move(handOver);
}

const AuthHandOver &GetAuthHandOver()
{
    return handOverSlot();
}

} // namespace lweditor

namespace mdlDoc {

int GetFlowIDByUser(const QString &userName, int gridType)
{
    // Returns 0 without a query when no database is open; the first flow's id is narrowed to int.
    if (!gDbAdo || !gDbAdo->IsOpen())
        return 0;
    const QList<lwfields::FlowChoice> flows = lwfields::FlowsOpenToUser(*gDbAdo, gridType, userName);
    return flows.isEmpty() ? 0 : int(flows.first().id);
}

} // namespace mdlDoc

#include "workflow/RegisterWorkflow.h"

#include "records/editor/EditorApproval.h"
#include "workflow/mdlDocAuth.h"

#include "core/LogCategories.h"


namespace {

// The editor's submission or decision, recorded by the one decision procedure; each outcome but the
// recorded one comes back as the text the editor shows (a refused check has shown its own).
bool wfEditorHandOver(const lweditor::AuthHandOverRequest &r, QString *why)
{
    mdlDoc::AuthSeen seen;
    seen.known = r.seenKnown;
    seen.step = r.seenStep;
    seen.status = r.seenStatus;
    QString error;
    const mdlDoc::AuthOutcome outcome = mdlDoc::SaveAuthInfoOne(r.caption, r.flowId, r.gridType, r.table, r.recordId,
                                                                r.decision, r.note, r.nextAuthMen, &error, seen);
    qCDebug(lcWorkflow) << "decision" << r.table << r.recordId << r.decision << int(outcome);
    QString text;
    switch (outcome) {
    case mdlDoc::AuthOutcome::Recorded:
        return true;
    case mdlDoc::AuthOutcome::NoFlow:
        text = QStringLiteral("还未选定流程!");
        break;
    case mdlDoc::AuthOutcome::NotNow:
        text = QStringLiteral("记录正在审批流程中，不能重新提交！");
        break;
    case mdlDoc::AuthOutcome::Refused:
        break; // the check has said why
    case mdlDoc::AuthOutcome::Conflict:
        text = QString::fromUtf16(mdlDoc::kAuthConflict);
        break;
    case mdlDoc::AuthOutcome::Failed:
        text = QStringLiteral("审批未能保存：") + error;
        break;
    }
    if (why)
        *why = text;
    return false;
}

} // namespace

namespace mdlSystem {

void registerWorkflow()
{
    lweditor::SetAuthHandOver(wfEditorHandOver);
}

} // namespace mdlSystem

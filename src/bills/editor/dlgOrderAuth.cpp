// Review opinions on a stored bill and its hand-over to the approval workflow.
#include "bills/editor/dlgOrder.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "bills/lines/AuthHistory.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "fields/dialogs/dlgInput.h"
#include "users/mdlSystemPerm.h"
#include "workflow/mdlDocAuth.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The current local time as text in the same "yyyy-MM-dd HH:mm:ss" form that authDateText gives a
// stored date-time, so a newly written opinion reads like one loaded back from the store.
QString authNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A stored date and time as the review list shows it (the engines hand back a date-time or a text).
QString authDateText(const QVariant &value)
{
    // Only a true date-time value is formatted here; any other value, a null one included, goes
    // through toString, so a null date shows as empty text.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

// Every failure of the review path goes to the error log under the "dlgOrder" and "cOrder" names;
// procedure names the calling method.
void authLog(const QString &procedure, const QString &text)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), procedure, QStringLiteral("cOrder"), text);
}

} // namespace

// Rebuilds m_authOpinions from JXC_OrderAuth in ID order, so a list index is the row index
// ProcAuth takes. Returns true when there is nothing to read and false only when the store is
// closed or the read fails.
bool dlgOrder::LoadAuthOpinions()
{
    // Cleared first so a failed read leaves an empty list rather than a stale one; the guard below
    // then shows that empty list.
    m_authOpinions.clear();
    // The review layout shows the bill's approval steps and its opinions, whatever the read below gives.
    const auto show = qScopeGuard([this] {
        // The guard runs on every return, but it only paints when the detail grid is in the
        // approval-history layout.
        if (m_grdDetail && mcOrder && DetailGridType() == mdlBillLines::kAuthHistoryGridType)
            mdlBillLines::ShowAuthHistory(*m_grdDetail, m_type.GridType, *mcOrder, m_authOpinions);
    });
    // A bill with no stored id or no code has no opinions yet; the empty list counts as success.
    if (!mcOrder || mcOrder->ID <= 0 || mcOrder->Code.isEmpty())
        return true;
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return false;
    auto rs = db->OpenRsParams(
        QStringLiteral("Select ID, AuthMan, AuthDate, AuthCont From JXC_OrderAuth Where BillCode = ? Order By ID"),
        {mcOrder->Code});
    // A null recordset is a failed read: it is logged and the list stays empty.
    if (!rs) {
        authLog(QStringLiteral("LoadAuthOpinions"), db->GetLastError());
        return false;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        AuthOpinion o;
        o.ID = rs->Value(QStringLiteral("ID")).toInt();
        o.AuthMan = rs->Text(QStringLiteral("AuthMan"));
        o.AuthDate = authDateText(rs->Value(QStringLiteral("AuthDate")));
        o.AuthCont = rs->Text(QStringLiteral("AuthCont"));
        m_authOpinions.append(o);
    }
    return true;
}

// lMode 2 adds a new opinion; any other mode rewrites the opinion at row, an index into
// m_authOpinions as LoadAuthOpinions or this method left it.
bool dlgOrder::ProcAuth(int lMode, int row)
{
    if (!mcOrder)
        return false;
    // When the editor was opened from a message, mdlSystem::IsNotValidOperMsg can refuse the
    // operation before anything is asked.
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return false;
    mdlJxc::BillError exists;
    // The bill must be stored and still exist in the store; a read error in exists is logged apart
    // from the message the user sees.
    if (!hasStoredBill() || !mdlJxc::IsExistOrder(*mcOrder, &exists)) {
        if (exists.isError())
            authLog(QStringLiteral("ProcAuth"), exists.text);
        lw::MsgBox(QStringLiteral("还未选择单据，不能评审！"), lw::vbExclamation);
        return false;
    }
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return false;

    if (lMode != 2) {
        // Rewrite: only an opinion row of this bill, and only the user's own.
        if (row < 0 || row >= m_authOpinions.size())
            return false;
        // The writer is matched by exact name against gCurUserName.
        if (m_authOpinions.at(row).AuthMan != gCurUserName) {
            lw::MsgBox(QStringLiteral("系统评审只能修改自己的评审意见，不能修改其他人评审意见！"), lw::vbExclamation);
            return false;
        }
    }

    bool ok = false;
    // A rewrite starts from the current text; at(row) is in range here because any other mode
    // returned above unless row was valid.
    const QString text = lw::InputBox(QStringLiteral("请输入评审意见"), QString(),
                                      lMode == 2 ? QString() : m_authOpinions.at(row).AuthCont, &ok);
    // Cancelling the input writes nothing.
    if (!ok)
        return false;
    // Whitespace alone counts as an empty opinion.
    if (text.trimmed().isEmpty()) {
        lw::MsgBox(QStringLiteral("评审意见不能为空！"), lw::vbExclamation);
        return false;
    }
    // One timestamp serves both the store and the in-memory list, so both hold the same time.
    const QString now = authNow();

    if (lMode == 2) {
        // The id and the row in one unit, so two users adding at once never share an id.
        DbTransaction tx(*db);
        // If the transaction did not start, id stays 0 and the failure branch below logs and
        // reports it.
        const qint64 id = tx.ok() ? db->NextId(QStringLiteral("JXC_OrderAuth"), QStringLiteral("ID")) : 0;
        if (id <= 0
            || !db->ExecParams(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) "
                                                  "Values (?, ?, ?, ?, ?)"),
                                   {id, mcOrder->Code, gCurUserName, now, text})
            || !tx.commit()) {
            authLog(QStringLiteral("ProcAuth"), db->GetLastError());
            lw::MsgBox(QStringLiteral("保存评审意见失败！"), lw::vbExclamation);
            return false;
        }
        // The new opinion is appended locally with the id it was stored under, instead of reading
        // the table again.
        m_authOpinions.append(AuthOpinion{int(id), gCurUserName, now, text});
    } else {
        AuthOpinion &o = m_authOpinions[row];
        // The bill's code and the writer are part of the match: a stale row never reaches another bill's
        // opinion or another user's.
        if (!db->ExecParams(QStringLiteral("Update JXC_OrderAuth Set AuthCont = ?, AuthDate = ? "
                                               "Where ID = ? And BillCode = ? And AuthMan = ?"),
                                {text, now, o.ID, mcOrder->Code, gCurUserName})) {
            authLog(QStringLiteral("ProcAuth"), db->GetLastError());
            lw::MsgBox(QStringLiteral("保存评审意见失败！"), lw::vbExclamation);
            return false;
        }
        // No row matched: the opinion was removed or is no longer this user's, so the list is read
        // again to match the store.
        if (db->RowsAffected() == 0) {
            lw::MsgBox(QStringLiteral("该评审意见已不存在，可能已被删除！"), lw::vbExclamation);
            LoadAuthOpinions();
            return false;
        }
        o.AuthCont = text;
        o.AuthDate = now;
    }
    // The header boxes show the bill's own approver and date from mcOrder, not the opinion just
    // written.
    m_txtAuthMan->setText(mcOrder->AuthMan);
    m_txtAuthDate->setText(mcOrder->AuthDate);
    if (m_grdDetail && DetailGridType() == mdlBillLines::kAuthHistoryGridType)
        mdlBillLines::ShowAuthHistory(*m_grdDetail, m_type.GridType, *mcOrder, m_authOpinions);
    return true;
}

// mlAuthMode 0 submits the bill with a flow picked in dlgInput Init(21); mode 1 records a decision
// picked in Init(16); any other mode hands over the stored FlowID with no decision.
bool dlgOrder::SaveAuthInfo()
{
    if (!mcOrder)
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return false;
    int flowId = mcOrder->FlowID;
    QString decision;
    if (mlAuthMode == 0) {
        // When the type needs approval and the bill is stored, mdlDoc::IsCanSubmitAuth can refuse
        // a new submission.
        if (mlNeedAuth == 1 && hasStoredBill() && !mdlDoc::IsCanSubmitAuth(mcOrder->ID, m_type.GridType)) {
            lw::MsgBox(QString::fromUtf16(mdlDoc::kAuthResubmitRefused), lw::vbExclamation);
            return false;
        }
        // The picker sits on mfrmParent when that is a top-level window, otherwise on this
        // dialog's parent.
        lwfields::dlgInput d(mfrmParent && !mfrmParent->parentWidget() ? mfrmParent.data() : parentWidget());
        d.SetGridType(m_type.GridType);
        d.Init(21);
        d.exec();
        // mRet 1 is the confirmed choice; any other value is a cancel and nothing is handed over.
        if (d.mRet != 1)
            return false;
        // In submit mode the picked flow replaces the bill's stored FlowID for this hand-over.
        flowId = int(d.EditItemId());
    } else if (mlAuthMode == 1) {
        lwfields::dlgInput d(parentWidget());
        d.Init(16);
        d.exec();
        if (d.mRet != 1)
            return false;
        // The decision is the trimmed text of the picker's drop-down.
        decision = d.cmbEdit->currentText().trimmed();
    }
    return SaveAuthStep(flowId, decision);
}

bool dlgOrder::SaveAuthStep(int flowId, const QString &decision)
{
    if (!mcOrder)
        return false;
    // Only a submission needs a flow; a decision goes with whatever FlowID the bill has.
    if (mlAuthMode == 0 && flowId <= 0) {
        lw::MsgBox(QStringLiteral("还未选定审核流程!"), lw::vbExclamation);
        return false;
    }
    // The workflow keeps the stored bill: a new or changed one goes through the one save first; a bill
    // that cannot be saved is not handed over.
    if ((!hasStoredBill() || mbChanged) && !m_locked && mcOrder->CheckFlag != 1 && !ProcSaveOrder(false))
        return false;
    // A locked or checked bill skips the save above, so whether it is stored is checked again.
    if (!hasStoredBill()) {
        lw::MsgBox(QStringLiteral("还未选择单据，不能评审！"), lw::vbExclamation);
        return false;
    }
    QString error;
    // Each outcome other than Recorded ends with false; Refused shows nothing here because the
    // check already did.
    const mdlDoc::AuthOutcome outcome = mdlDoc::SaveAuthInfoOne(m_type.Caption, flowId, m_type.GridType, m_type.TableName,
                                                                mcOrder->ID, decision, QString(), QString(), &error);
    switch (outcome) {
    case mdlDoc::AuthOutcome::Recorded:
        break;
    case mdlDoc::AuthOutcome::NoFlow:
        lw::MsgBox(QStringLiteral("还未选定审核流程!"), lw::vbExclamation);
        return false;
    case mdlDoc::AuthOutcome::NotNow:
        lw::MsgBox(QStringLiteral("单据正在审批流程中，不能重新提交！"), lw::vbExclamation);
        return false;
    case mdlDoc::AuthOutcome::Failed:
        lw::MsgBox(QStringLiteral("审批未能保存：") + error, lw::vbExclamation);
        return false;
    case mdlDoc::AuthOutcome::Refused:
        return false; // the check has shown why
    case mdlDoc::AuthOutcome::Conflict:
        lw::MsgBox(error, lw::vbExclamation);
        return false;
    }
    // FlowID is taken over only once the workflow recorded the step.
    mcOrder->FlowID = flowId;
    // The bill as the workflow left it, for the list that opened the editor; then the window closes.
    std::shared_ptr<Recordset> rs;
    // A fresh object is read by code; if GetOrderInfo fails, mcOrder keeps the editor's object, so
    // the status text below still has the code.
    auto stored = std::make_shared<clsOrder>();
    stored->Code = mcOrder->Code;
    stored->SetOrderType(m_type.OrderType);
    if (mdlJxc::GetOrderInfo(*stored, m_type.OrderType, rs))
        mcOrder = stored;
    // The editor is marked unchanged before close() and its result set to 1 for the caller.
    mbChanged = false;
    mRet = 1;
    refreshOpener();
    // With no decision the status text reports a submission; otherwise it names the decision
    // taken.
    mdlSystem::ShowStatusText(decision.isEmpty() ? QStringLiteral("单据【%1】已提交审批").arg(mcOrder->Code)
                                                 : QStringLiteral("单据【%1】审批：%2").arg(mcOrder->Code, decision));
    close();
    return true;
}

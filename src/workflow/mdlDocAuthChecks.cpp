// The approver check and the record-type checks run before a submission and before a final approval:
// the rules are the pure texts of AuthTransition; here they read the record and show their messages.
#include "workflow/mdlDocAuth.h"
#include "workflow/mdlDocAuth_p.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "fields/dialogs/dlgInput.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

namespace mdlDoc {

namespace {

lwworkflow::AuthFieldReader wfCheckReader(Recordset &record)
{
    return [&record](const QString &lowerName, bool *present) {
        const bool here = !record.IsEOF() && record.HasField(lowerName);
        if (present)
            *present = here;
        return here ? record.Text(lowerName) : QString();
    };
}

} // namespace

bool IsHasAuthPerm(const QString &authManList, const QString &submitter)
{
    if (authManList.trimmed().isEmpty() || lwfields::FlowListNamesUser(authManList, gCurUserName))
        return true;
    if (!submitter.isEmpty() && (authManList.contains(QStringLiteral("[本级领导]"))
                                 || authManList.contains(QStringLiteral("[上级领导]")))) {
        AuthRunCache cache;
        if (lwfields::FlowListNamesUser(cache.resolveTokens(authManList, submitter), gCurUserName))
            return true;
    }
    lw::MsgBox(gCurUserName + QStringLiteral("无审批该流程权限,请联系管理员开通此审批流程权限！"), lw::vbExclamation);
    return false;
}

bool CheckSubmitData(int recordType, Recordset &record)
{
    if (recordType == 5301) {
        const int id = record.HasField(QStringLiteral("ID")) ? lwconv::leadingLongOrZero(record.Text(QStringLiteral("ID"))) : 0;
        const auto rs = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) As N From Equip_MX Where ObjID=?"), {id})
                               : nullptr;
        const QString amount = record.HasField(QStringLiteral("AmountDJ")) ? record.Text(QStringLiteral("AmountDJ")) : QString();
        // A count that cannot be read refuses as a wrong count does.
        const QString text = rs && !rs->IsEOF()
                                 ? lwworkflow::ItemCountCheckText(qint64(lwconv::leadingNumber(rs->Text(QStringLiteral("N")))),
                                                                  lwconv::leadingNumber(amount))
                                 : lwworkflow::ItemCountCheckText(-1, 0);
        if (!rs)
            mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("CheckSubmitData"), QString::number(id),
                                  gDbAdo ? gDbAdo->GetLastError() : QString());
        if (text.isEmpty())
            return true;
        lw::MsgBox(text, lw::vbExclamation);
        return false;
    }
    if (recordType == 5101 || recordType == 5106) {
        // What the final approval will demand is asked of the submitter now, while he can still fill it in.
        // Definitions that cannot be read leave it to the final approval, which refuses then.
        AuthRunCache cache;
        const QList<lwworkflow::AuthFieldDef> defs = cache.fieldDefs(recordType);
        const QString missing = cache.failed ? QString() : lwworkflow::SubmitRequiredText(recordType, defs, wfCheckReader(record));
        if (!missing.isEmpty()) {
            lw::MsgBox(missing, lw::vbExclamation);
            return false;
        }
    }
    const lwworkflow::AuthCheckText check = lwworkflow::SubmitCheckText(recordType, wfCheckReader(record));
    if (check.text.isEmpty())
        return true;
    if (check.ask)
        return lw::MsgBox(check.text, lw::vbOKCancel | lw::vbQuestion) == lw::vbOK;
    lw::MsgBox(check.text, lw::vbExclamation);
    return false;
}

bool CheckFinalAuthData(int recordType, Recordset &record)
{
    AuthRunCache cache;
    return detail::finalAuthCheck(recordType, record, cache);
}

namespace detail {

bool finalAuthCheck(int recordType, Recordset &record, AuthRunCache &cache)
{
    QList<lwworkflow::AuthFieldDef> defs;
    if (recordType == 5101 || recordType == 5106) {
        defs = cache.fieldDefs(recordType);
        if (cache.failed) {
            // The required fields cannot be told: the final approval waits rather than pass unchecked.
            lw::MsgBox(QStringLiteral("记录类型的字段定义未能读取，不能通过终审，原因已记入错误日志。"), lw::vbExclamation);
            return false;
        }
    }
    const QString text = lwworkflow::FinalCheckText(recordType, defs, wfCheckReader(record));
    if (text.isEmpty())
        return true;
    lw::MsgBox(text, lw::vbExclamation);
    return false;
}

} // namespace detail

} // namespace mdlDoc

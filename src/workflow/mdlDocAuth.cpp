#include "workflow/mdlDocAuth.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/browser/RecordListSql.h"
#include "records/mdlDocRecords.h"

#include <QDateTime>
#include <QStringList>

namespace mdlDoc {

namespace {

// Set when a read of the flow failed: a decision must never be taken on a step count or an approver list
// that only looks empty because the database did not answer.
bool gAuthReadFailed = false;

std::shared_ptr<Recordset> authRead(const QString &sql, const QVariantList &params)
{
    auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
    if (!rs) {
        gAuthReadFailed = true;
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("authRead"), sql,
                              gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的帐套"));
    }
    return rs;
}

QString authText(const std::shared_ptr<Recordset> &rs, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return rs && !rs->IsEOF() && rs->HasField(name) ? rs->Text(name) : QString();
}

int authNumber(const std::shared_ptr<Recordset> &rs, const char *field)
{
    return int(lwconv::leadingLongOrZero(authText(rs, field)));
}

// The names of the leaders of one user group, "," joined in the order the database gives them.
QString authLeaders(int groupId)
{
    const auto rs = authRead(QStringLiteral("Select Name From Sys_Users Where GroupID=? And AuthGrade>0"), {groupId});
    QStringList names;
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        names << rs->Text(QStringLiteral("Name"));
    return names.join(QLatin1Char(','));
}

// A "," list ending in ",", as the approver lists are kept.
QString authList(const QString &list)
{
    return list.endsWith(QLatin1Char(',')) ? list : list + QLatin1Char(',');
}

} // namespace

int GetFlowMaxStepNo(int flowId)
{
    const auto rs = authRead(QStringLiteral("Select Max(StepNo) As MaxNo From OA_FlowStep Where ObjID=?"), {flowId});
    return authNumber(rs, "MaxNo");
}

QString GetFlowStepName(int flowId, int stepNo)
{
    const auto rs = authRead(QStringLiteral("Select Name From OA_FlowStep Where StepNo=? And ObjID=?"),
                             {stepNo, flowId});
    return authText(rs, "Name");
}

QString GetFlowStepAuthManList(int flowId, int stepNo, const QString &submitter, QString *stepName)
{
    const auto step = authRead(QStringLiteral("Select Name, AuthManList From OA_FlowStep Where StepNo=? And ObjID=?"),
                               {stepNo, flowId});
    if (!step || step->IsEOF())
        return QString();
    QString list = authText(step, "AuthManList");
    if (stepName)
        *stepName = authText(step, "Name");
    const auto user = authRead(QStringLiteral("Select GroupID From Sys_Users Where Name=?"), {submitter});
    if (!user || user->IsEOF())
        return list;
    const int group = authNumber(user, "GroupID");
    if (list.contains(QStringLiteral("[本级领导]")))
        list.replace(QStringLiteral("[本级领导]"), authLeaders(group));
    if (list.contains(QStringLiteral("[上级领导]"))) {
        const auto parent = authRead(QStringLiteral("Select ParentID From Sys_UGroup Where ID=?"), {group});
        list.replace(QStringLiteral("[上级领导]"), authLeaders(authNumber(parent, "ParentID")));
    }
    return list;
}

int GetLastAuthStep(int recordId, int recordType, int flowId, QString *stepName, QString *approvers)
{
    const auto last = authRead(QStringLiteral("Select Top 1 StepNo, StepName, NextAuthMan From OA_AuthStep "
                                              "Where ObjID=? And DBID=? And FlowID=? Order By ID Desc"),
                               {recordId, recordType, flowId});
    if (last && !last->IsEOF()) {
        if (stepName)
            *stepName = authText(last, "StepName");
        if (approvers)
            *approvers = authText(last, "NextAuthMan");
        return authNumber(last, "StepNo");
    }
    const auto first = authRead(QStringLiteral("Select Name, AuthManList From OA_FlowStep Where ObjID=? And StepNo=1"),
                                {flowId});
    if (first && !first->IsEOF()) {
        if (stepName)
            *stepName = authText(first, "Name");
        if (approvers)
            *approvers = authText(first, "AuthManList");
    }
    return 0;
}

QString GetAuthEdManList(int recordId, int recordType)
{
    const auto rs = authRead(QStringLiteral("Select AuthMan From OA_AuthStep Where ObjID=? And DBID=? Order By ID"),
                             {recordId, recordType});
    QStringList names;
    for (; rs && !rs->IsEOF(); rs->MoveNext()) {
        const QString man = rs->Text(QStringLiteral("AuthMan")).trimmed();
        // Whole names: a user whose name lies inside another's still counts as having acted.
        if (!man.isEmpty() && !names.contains(man))
            names << man;
    }
    return names.join(QLatin1Char(','));
}

bool IsCanSubmitAuth(int recordId, int recordType)
{
    const auto rs = authRead(
        QStringLiteral("Select AuthStepNo From OA_FlowAuthList Where ObjID=? And DBID=? Order By ID"),
        {recordId, recordType});
    return !(rs && !rs->IsEOF() && authNumber(rs, "AuthStepNo") >= 2);
}

AuthOutcome SaveAuthInfoOne(const QString &caption, int flowId, int recordType, const QString &table, int recordId,
                            const QString &decision, const QString &note, const QString &extraApprovers, QString *error)
{
    const auto fail = [error](const QString &why) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("SaveAuthInfoOne"), QString(), why);
        if (error)
            *error = why;
        return AuthOutcome::Failed;
    };
    if (flowId < 1)
        return AuthOutcome::NoFlow;
    if (!gDbAdo || !lwrecords::IsPlainName(table))
        return fail(QStringLiteral("无效的表名：") + table);
    Quarrydb11 &db = *gDbAdo;
    gAuthReadFailed = false;
    const int lastStep = GetFlowMaxStepNo(flowId);
    const QDateTime now = QDateTime::currentDateTime();
    const QString rowSql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?");
    const auto row = db.OpenRsParams(rowSql, {recordId});
    if (!row)
        return fail(db.GetLastError());
    if (row->IsEOF())
        return fail(QStringLiteral("记录不存在：%1 %2").arg(table).arg(recordId));
    const QString maker = authText(row, "BillMan");
    QString stepName;
    QString next = authText(row, "NextAuthMan");
    int step = GetLastAuthStep(recordId, recordType, flowId, &stepName, &next);

    QString status = QStringLiteral("等待办理");
    QString historyStatus;
    QString result = decision;
    QString decider;
    QString kept = note;
    bool restart = false;
    if (decision == QStringLiteral("通过")) {
        ++step;
        stepName = GetFlowStepName(flowId, step);
        historyStatus = QStringLiteral("审结");
        if (step < lastStep) {
            next = GetFlowStepAuthManList(flowId, step + 1, maker);
        } else {
            status = QStringLiteral("办理审结");
            next.clear();
        }
        decider = gCurUserName;
        kept = QStringLiteral("同意");
    } else if (decision == QStringLiteral("未通过")) {
        stepName = GetFlowStepName(flowId, step + 1);
        decider = gCurUserName;
        step = 0;
        status = QStringLiteral("未提交/未通过");
        historyStatus = QStringLiteral("未通过");
        next = maker + QLatin1Char(',');
        if (kept.isEmpty())
            kept = QStringLiteral("不同意");
    } else if (decision.isEmpty()) {
        if (step > 1) {
            if (step != lastStep)
                return AuthOutcome::NotNow;
            restart = true; // a finished flow starts again
            step = 0;
        }
        result = QStringLiteral("提交");
        stepName = step == 0 ? QStringLiteral("发起申请") : GetFlowStepName(flowId, step);
        next = GetFlowStepAuthManList(flowId, step + 1, maker);
    }
    if (decision != QStringLiteral("未通过"))
        next = authList(MergeIDList(next, extraApprovers));
    if (gAuthReadFailed)
        return fail(QStringLiteral("读取审批流程失败：") + db.GetLastError());

    DbTransaction tx(db);
    if (!tx.ok())
        return fail(db.GetLastError());
    const QVariantList recordKey{recordType, flowId, recordId};
    const QString dropHistory = QStringLiteral("Delete From OA_AuthStep Where DBID=? And FlowID=? And ObjID=?");
    if (restart && !db.ExecParams(dropHistory, recordKey))
        return fail(db.GetLastError());
    if (step == 0 && result == QStringLiteral("提交") && !restart) {
        // A submission nobody has decided on yet is replaced by this one.
        const auto latest = db.OpenRsParams(QStringLiteral("Select Top 1 StepNo, AuthResult From OA_AuthStep "
                                                           "Where DBID=? And FlowID=? And ObjID=? Order By ID Desc"),
                                            recordKey);
        if (!latest)
            return fail(db.GetLastError());
        if (!latest->IsEOF() && authNumber(latest, "StepNo") == 0
            && authText(latest, "AuthResult") == QStringLiteral("提交") && !db.ExecParams(dropHistory, recordKey))
            return fail(db.GetLastError());
    }
    if (!db.ExecParams(
            QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepName, StepNo, AuthTime, AuthMan, "
                           "AuthResult, AuthNote, NextAuthMan, AuthStatus) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {recordType, flowId, recordId, stepName, step, now, decider, result, kept, next, historyStatus}))
        return fail(db.GetLastError());
    const QString edList = authList(GetAuthEdManList(recordId, recordType));
    // An unread list of who approved would be written back empty and wipe it.
    if (gAuthReadFailed)
        return fail(QStringLiteral("读取已审批人失败：") + db.GetLastError());

    // The record's own approval columns, those its table has.
    const QVariant finished = status == QStringLiteral("办理审结") ? QVariant(now) : QVariant();
    const struct {
        const char *column;
        QVariant value;
        bool write;
    } columns[] = {
        {"AuthStepName", stepName, true}, {"AuthStepNo", step, true},    {"AuthTime", now, true},
        {"AuthMan", gCurUserName, true},  {"AuthResult", result, true},  {"AuthNote", kept, true},
        {"AuthStatus", status, true},     {"NextAuthMan", next, true},   {"AuthEdManList", edList, true},
        {"FlowID", flowId, true},         {"FlowSDate", now, step == 1}, {"FlowEDate", finished, true},
    };
    QStringList sets;
    QVariantList values;
    for (const auto &c : columns) {
        const QString name = QString::fromLatin1(c.column);
        if (c.write && row->HasField(name)) {
            sets << name + QStringLiteral("=?");
            values << c.value;
        }
    }
    values << recordId;
    if (!sets.isEmpty()
        && !db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                              + QStringLiteral(" Where ID=?"),
                          values))
        return fail(db.GetLastError());

    // The approval request: one row per record and flow, the mirror of the record's approval state.
    const auto request = db.OpenRsParams(
        QStringLiteral("Select ID From OA_FlowAuthList Where ObjID=? And DBID=? And FlowID=?"),
        {recordId, recordType, flowId});
    if (!request)
        return fail(db.GetLastError());
    int requestId = request->IsEOF() ? 0 : authNumber(request, "ID");
    if (requestId == 0) {
        requestId = int(db.NextId(QStringLiteral("OA_FlowAuthList")));
        if (requestId <= 0
            || !db.ExecParams(
                QStringLiteral(
                    "Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate) Values (?, ?, ?, ?, ?)"),
                {requestId, recordId, recordType, flowId, now}))
            return fail(db.GetLastError());
    }
    QString code = authText(row, "Code");
    if (row->HasField(QStringLiteral("BillCode")))
        code = authText(row, "BillCode");
    QString name = authText(row, "Name");
    if (row->HasField(QStringLiteral("Title")))
        name = authText(row, "Title");
    const QVariant billMan = row->HasField(QStringLiteral("BillMan")) ? row->Value(QStringLiteral("BillMan"))
                                                                      : QVariant();
    const QString billDate = authText(row, "BillDate");
    if (!db.ExecParams(
            QStringLiteral("Update OA_FlowAuthList Set Code=?, Name=?, OrderCaption=?, AuthStepName=?, AuthStepNo=?, "
                           "BillMan=?, BillDate=?, AuthTime=?, AuthMan=?, AuthResult=?, AuthStatus=?, NextAuthMan=?, "
                           "AuthEdManList=?, FlowEDate=? Where ID=?"),
            {code, name, caption, stepName, step, billMan,
             lwconv::dateFromText(billDate) ? QVariant(*lwconv::dateFromText(billDate)) : QVariant(), now, gCurUserName,
             result, status, next, edList, finished, requestId}))
        return fail(db.GetLastError());
    if (!tx.commit())
        return fail(db.GetLastError());
    return AuthOutcome::Recorded;
}

} // namespace mdlDoc

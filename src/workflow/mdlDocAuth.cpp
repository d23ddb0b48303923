/*
 * Records approval decisions on records and bills, and answers the read-only questions about a
 * record's flow (last step, step names and approvers, the record's newest decision, who has
 * decided). Every flow read goes through wfAuthRead, which logs a failed read and raises a flag
 * shared by the whole file. AuthRunCache keeps flows, user groups, parent groups and group leaders
 * so a run of decisions reads each of them once. SaveAuthInfoOne checks the flag and the cache's
 * `failed` only after AuthTransition has asked the cache for approvers. It then writes the history
 * row, the record's own approval columns and the OA_FlowAuthList mirror (through AddEditOAAuth) in
 * one DbTransaction.
 */
#include "workflow/mdlDocAuth.h"
#include "workflow/mdlDocAuth_p.h"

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

#include <algorithm>
#include <QStringList>

namespace mdlDoc {

namespace {

// Set when a read of the flow failed: a decision must never be taken on a step count or an approver list
// that only looks empty because the database did not answer.
bool gWfAuthReadFailed = false;

// With no gDbAdo this logs "没有打开的帐套" and returns null, like a failed query. The flag is only ever
// raised here; SaveAuthInfoOne is the one that lowers it before its reads.
std::shared_ptr<Recordset> wfAuthRead(const QString &sql, const QVariantList &params)
{
    auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
    if (!rs) {
        gWfAuthReadFailed = true;
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("wfAuthRead"), sql,
                              gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的帐套"));
    }
    return rs;
}

// Gives "" for a null recordset, for one at EOF and for a field the query did not select, so an
// absent row and an empty column read the same.
QString wfAuthText(const std::shared_ptr<Recordset> &rs, const char *field)
{
    const QString name = QString::fromLatin1(field);
    return rs && !rs->IsEOF() && rs->HasField(name) ? rs->Text(name) : QString();
}

// Missing rows and fields reach lwconv::leadingLongOrZero as an empty text. Its 64-bit result is
// cut to int.
int wfAuthNumber(const std::shared_ptr<Recordset> &rs, const char *field)
{
    return int(lwconv::leadingLongOrZero(wfAuthText(rs, field)));
}

} // namespace

// A failed read and a flow with no steps give the same answer here; only gWfAuthReadFailed tells
// them apart.
int GetFlowMaxStepNo(int flowId)
{
    const auto rs = wfAuthRead(QStringLiteral("Select Max(StepNo) As MaxNo From OA_FlowStep Where ObjID=?"), {flowId});
    return wfAuthNumber(rs, "MaxNo");
}

QString GetFlowStepName(int flowId, int stepNo)
{
    const auto rs = wfAuthRead(QStringLiteral("Select Name From OA_FlowStep Where StepNo=? And ObjID=?"),
                             {stepNo, flowId});
    return wfAuthText(rs, "Name");
}

// A fresh cache on each call, so nothing read here is kept. A failed read makes `flow` null and
// gives "", the same as a missing step.
QString GetFlowStepAuthManList(int flowId, int stepNo, const QString &submitter, QString *stepName)
{
    AuthRunCache cache;
    const AuthRunCache::Flow *flow = cache.flow(flowId);
    if (!flow || !flow->steps.contains(stepNo))
        return QString();
    if (stepName)
        *stepName = flow->steps.value(stepNo).first;
    return cache.approvers(*flow, stepNo, submitter);
}

// The newest history row (highest ID) wins. Without one, the name and the unresolved AuthManList
// of step 1 are given and the result is 0. A failed history read also takes this second path.
int GetLastAuthStep(int recordId, int recordType, int flowId, QString *stepName, QString *approvers)
{
    const auto last = wfAuthRead(QStringLiteral("Select Top 1 StepNo, StepName, NextAuthMan From OA_AuthStep "
                                              "Where ObjID=? And DBID=? And FlowID=? Order By ID Desc"),
                               {recordId, recordType, flowId});
    if (last && !last->IsEOF()) {
        if (stepName)
            *stepName = wfAuthText(last, "StepName");
        if (approvers)
            *approvers = wfAuthText(last, "NextAuthMan");
        return wfAuthNumber(last, "StepNo");
    }
    const auto first = wfAuthRead(QStringLiteral("Select Name, AuthManList From OA_FlowStep Where ObjID=? And StepNo=1"),
                                {flowId});
    if (first && !first->IsEOF()) {
        if (stepName)
            *stepName = wfAuthText(first, "Name");
        if (approvers)
            *approvers = wfAuthText(first, "AuthManList");
    }
    return 0;
}

// Rows run in ID order and repeats are skipped, so each name keeps its first place: decisions by
// A, B, A give "A,B".
QString GetAuthEdManList(int recordId, int recordType)
{
    const auto rs = wfAuthRead(QStringLiteral("Select AuthMan From OA_AuthStep Where ObjID=? And DBID=? Order By ID"),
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

// Only the oldest request row is looked at. No row, a failed read or an AuthStepNo below 2 allows
// a new submission: AuthStepNo 1 gives true, 3 gives false.
bool IsCanSubmitAuth(int recordId, int recordType)
{
    const auto rs = wfAuthRead(
        QStringLiteral("Select AuthStepNo From OA_FlowAuthList Where ObjID=? And DBID=? Order By ID"),
        {recordId, recordType});
    return !(rs && !rs->IsEOF() && wfAuthNumber(rs, "AuthStepNo") >= 2);
}

namespace {

// A function-local static, so the one hook for the whole program exists before its first use.
std::function<void()> &wfAuthBeforeWriteHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetAuthBeforeWriteHookForTests(std::function<void()> hook)
{
    wfAuthBeforeWriteHook() = std::move(hook);
}

// operator[] adds an empty entry. A failed read erases it again, so a later call reads afresh
// instead of finding it half made. The returned pointer stays valid while other flows are added,
// because unordered_map never moves its elements.
const AuthRunCache::Flow *AuthRunCache::flow(int flowId)
{
    Flow &f = m_flows[flowId];
    if (f.read)
        return &f;
    const auto rs = wfAuthRead(QStringLiteral("Select StepNo, Name, AuthManList From OA_FlowStep Where ObjID=? Order By StepNo"),
                             {flowId});
    if (!rs) {
        failed = true;
        m_flows.erase(flowId);
        return nullptr;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int no = wfAuthNumber(rs, "StepNo");
        // QMap::insert replaces an existing key, so of two rows with the same StepNo the one read
        // last is kept. lastStep is the largest StepNo seen, and stays 0 when there are no rows.
        f.steps.insert(no, {wfAuthText(rs, "Name"), wfAuthText(rs, "AuthManList")});
        f.lastStep = std::max(f.lastStep, no);
    }
    f.read = true;
    return &f;
}

// An empty leader list is cached like any other. A failed read is not cached, so the next call
// asks again.
QString AuthRunCache::leaders(int groupId)
{
    const auto it = m_leaders.constFind(groupId);
    if (it != m_leaders.constEnd())
        return *it;
    const auto rs = wfAuthRead(QStringLiteral("Select Name From Sys_Users Where GroupID=? And AuthGrade>0"), {groupId});
    if (!rs) {
        failed = true;
        return QString();
    }
    QStringList names;
    for (; !rs->IsEOF(); rs->MoveNext())
        names << rs->Text(QStringLiteral("Name"));
    return m_leaders[groupId] = names.join(QLatin1Char(','));
}

QString AuthRunCache::approvers(const Flow &flow, int step, const QString &submitter)
{
    const auto s = flow.steps.constFind(step);
    if (s == flow.steps.constEnd())
        return QString();
    return resolveTokens(s->second, submitter);
}

// Makes no reads unless a token is present. For example, with "A,[本级领导]" and a submitter in group
// 5 whose leaders are B and C, the result is "A,B,C".
QString AuthRunCache::resolveTokens(QString list, const QString &submitter)
{
    const bool own = list.contains(QStringLiteral("[本级领导]"));
    const bool upper = list.contains(QStringLiteral("[上级领导]"));
    if (!own && !upper)
        return list;
    auto g = m_userGroup.constFind(submitter);
    if (g == m_userGroup.constEnd()) {
        // On a failed read the tokens stay, `failed` is raised and nothing is cached for the
        // submitter. An unknown name is cached as -1.
        const auto user = wfAuthRead(QStringLiteral("Select GroupID From Sys_Users Where Name=?"), {submitter});
        if (!user) {
            failed = true;
            return list;
        }
        g = m_userGroup.insert(submitter, user->IsEOF() ? -1 : wfAuthNumber(user, "GroupID"));
    }
    // A submitter who is no user keeps the tokens: nobody is named for them.
    if (*g < 0)
        return list;
    if (own)
        list.replace(QStringLiteral("[本级领导]"), leaders(*g));
    if (upper) {
        auto p = m_parent.constFind(*g);
        if (p == m_parent.constEnd()) {
            // A group with no Sys_UGroup row reads ParentID as 0 through wfAuthNumber, so the
            // leaders of group 0 are put in.
            const auto parent = wfAuthRead(QStringLiteral("Select ParentID From Sys_UGroup Where ID=?"), {*g});
            if (!parent) {
                failed = true;
                return list;
            }
            p = m_parent.insert(*g, wfAuthNumber(parent, "ParentID"));
        }
        list.replace(QStringLiteral("[上级领导]"), leaders(*p));
    }
    return list;
}

// Reads from the configuration database gDbSys and logs under "CheckFinalAuthData". After a failed
// read the empty list is still stored for the type, so later calls on the same cache get it
// without another read.
const QList<lwworkflow::AuthFieldDef> &AuthRunCache::fieldDefs(int recordType)
{
    auto it = m_defs.find(recordType);
    if (it != m_defs.end())
        return it->second;
    QList<lwworkflow::AuthFieldDef> defs;
    const auto rs = gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select * From DBTblField Where ObjID=? Order By ID"),
                                                  {recordType})
                           : nullptr;
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("CheckFinalAuthData"), QString::number(recordType),
                              gDbSys ? gDbSys->GetLastError() : QStringLiteral("没有打开的配置库"));
        failed = true;
    }
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        defs.append({wfAuthText(rs, "Field"), wfAuthText(rs, "Code"), wfAuthText(rs, "Title")});
    return m_defs.emplace(recordType, defs).first->second;
}

// Builds SET pairs from the columns the record has, then finds the request by ObjID, DBID and
// FlowID. If none exists it inserts a bare row with a new id and FlowSDate set to now. Finally it
// writes every pair in one Update on that id.
bool AddEditOAAuth(Recordset &record, const QString &caption, int recordType, int flowId, const QString &,
                   const QString &authEdManList, QString *why)
{
    const auto failed = [why](const QString &reason) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("AddEditOAAuth"), QString(), reason);
        if (why)
            *why = reason;
        return false;
    };
    if (!gDbAdo)
        return failed(QStringLiteral("没有打开的帐套"));
    if (record.IsEOF() || !record.HasField(QStringLiteral("ID")))
        return failed(QStringLiteral("记录没有ID字段"));
    Quarrydb11 &db = *gDbAdo;
    // The record's ID text is parsed the same way as the other numbers; a text that does not start
    // with digits goes through as whatever leadingLongOrZero makes of it.
    const qint64 recordId = lwconv::leadingLongOrZero(record.Text(QStringLiteral("ID")));
    const auto has = [&record](const char *column) { return record.HasField(QString::fromLatin1(column)); };
    const auto text = [&record](const char *column) { return record.Text(QString::fromLatin1(column)); };
    QStringList sets;
    QVariantList values;
    // Each column and its value are added together, so the n-th "=?" always binds the n-th value.
    const auto set = [&sets, &values](const char *column, const QVariant &value) {
        sets << QString::fromLatin1(column) + QStringLiteral("=?");
        values << value;
    };
    // BillCode wins over Code and Title over Name where a record has both.
    if (has("BillCode"))
        set("Code", text("BillCode"));
    else if (has("Code"))
        set("Code", text("Code"));
    if (has("Title"))
        set("Name", text("Title"));
    else if (has("Name"))
        set("Name", text("Name"));
    set("OrderCaption", caption);
    if (has("AuthStepName"))
        set("AuthStepName", text("AuthStepName"));
    if (has("AuthStepNo"))
        set("AuthStepNo", qint64(lwconv::leadingLongOrZero(text("AuthStepNo"))));
    if (has("BillMan"))
        set("BillMan", record.Value(QStringLiteral("BillMan")));
    // A date text that lwconv::dateFromText cannot parse is written as NULL, not left as it was.
    if (has("BillDate")) {
        const auto date = lwconv::dateFromText(text("BillDate"));
        set("BillDate", date ? QVariant(*date) : QVariant());
    }
    if (has("AuthTime")) {
        const auto time = lwconv::dateFromText(text("AuthTime"));
        set("AuthTime", time ? QVariant(*time) : QVariant());
    }
    for (const char *column : {"AuthMan", "AuthResult", "AuthStatus", "NextAuthMan"})
        if (has(column))
            set(column, text(column));
    set("AuthEdManList", authEdManList);
    set("FlowEDate", has("AuthStatus") && text("AuthStatus") == QStringLiteral("办理审结")
                         ? QVariant(QDateTime::currentDateTime())
                         : QVariant());
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID From OA_FlowAuthList Where ObjID=? And DBID=? And FlowID=?"),
                                    {recordId, recordType, flowId});
    if (!rs)
        return failed(db.GetLastError());
    // An existing request keeps its id and the date its flow started.
    qint64 id = rs->IsEOF() ? 0 : lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
    if (id == 0) {
        // A NextId of 0 or less is treated as a failure, the same as a failed Insert.
        id = db.NextId(QStringLiteral("OA_FlowAuthList"));
        if (id <= 0
            || !db.ExecParams(QStringLiteral("Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, FlowSDate) "
                                             "Values (?, ?, ?, ?, ?)"),
                              {id, recordId, recordType, flowId, QDateTime::currentDateTime()}))
            return failed(db.GetLastError());
    }
    // The id goes last so that it binds the " Where ID=?" that follows all the SET placeholders.
    values << id;
    if (!db.ExecParams(QStringLiteral("Update OA_FlowAuthList Set ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" Where ID=?"),
                       values))
        return failed(db.GetLastError());
    return true;
}

// In order: validate, read the flow and the row, compare with `seen`, read the newest history row,
// let AuthTransition decide, check the reads, run the submission and final checks, call the test
// hook, then do every write in one transaction and commit.
AuthOutcome SaveAuthInfoOne(const QString &caption, int flowId, int recordType, const QString &table, int recordId,
                            const QString &decision, const QString &note, const QString &extraApprovers, QString *error,
                            const AuthSeen &seen, AuthRunCache *cache)
{
    const auto fail = [error](const QString &why) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("SaveAuthInfoOne"), QString(), why);
        if (error)
            *error = why;
        return AuthOutcome::Failed;
    };
    const auto conflict = [error] {
        if (error)
            *error = QString::fromUtf16(kAuthConflict);
        return AuthOutcome::Conflict;
    };
    // Returned before any read or log entry.
    if (flowId < 1)
        return AuthOutcome::NoFlow;
    // `table` is joined into the SQL text, so only names that lwrecords::IsPlainName accepts go
    // on.
    if (!gDbAdo || !lwrecords::IsPlainName(table))
        return fail(QStringLiteral("无效的表名：") + table);
    Quarrydb11 &db = *gDbAdo;
    AuthRunCache own;
    // A caller's cache lets a batch share reads. Otherwise `own` lives for this one decision.
    AuthRunCache &c = cache ? *cache : own;
    // Lowered so that only reads made by this decision can refuse it.
    gWfAuthReadFailed = false;
    const AuthRunCache::Flow *flow = c.flow(flowId);
    if (!flow)
        return fail(QStringLiteral("读取审批流程失败：") + db.GetLastError());
    const QDateTime now = QDateTime::currentDateTime();
    const auto row = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {recordId});
    if (!row)
        return fail(db.GetLastError());
    if (row->IsEOF())
        return fail(QStringLiteral("记录不存在：%1 %2").arg(table).arg(recordId));
    const bool hasStep = row->HasField(QStringLiteral("AuthStepNo"));
    const bool hasStatus = row->HasField(QStringLiteral("AuthStatus"));
    const QVariant stepNow = hasStep ? row->Value(QStringLiteral("AuthStepNo")) : QVariant();
    const QVariant statusNow = hasStatus ? row->Value(QStringLiteral("AuthStatus")) : QVariant();
    // Only columns the table has are compared. For example, seen.step 2 against a row now at
    // AuthStepNo 3 gives Conflict before the history is read.
    if (seen.known && ((hasStep && lwconv::leadingLongOrZero(stepNow.toString()) != seen.step)
                       || (hasStatus && statusNow.toString() != seen.status)))
        return conflict();

    // Where the record stands in this flow: its newest decision there.
    const auto hist = db.OpenRsParams(QStringLiteral("Select Top 1 StepNo, StepName, NextAuthMan, AuthResult From OA_AuthStep "
                                                     "Where DBID=? And FlowID=? And ObjID=? Order By ID Desc"),
                                      {recordType, flowId, recordId});
    if (!hist)
        return fail(db.GetLastError());
    lwworkflow::AuthTransitionIn in;
    in.maker = wfAuthText(row, "BillMan");
    // This default from the record survives only without history and without a step 1. Otherwise
    // the newest history row, or step 1's unresolved AuthManList, replaces it.
    in.nextApprovers = wfAuthText(row, "NextAuthMan");
    in.status = statusNow.toString();
    in.decision = decision;
    in.note = note;
    in.extraApprovers = extraApprovers;
    if (!hist->IsEOF()) {
        in.hasHistory = true;
        in.step = wfAuthNumber(hist, "StepNo");
        in.stepName = wfAuthText(hist, "StepName");
        in.nextApprovers = wfAuthText(hist, "NextAuthMan");
        in.lastResult = wfAuthText(hist, "AuthResult");
    }
    if (!in.hasHistory && flow->steps.contains(1)) {
        in.stepName = flow->steps.value(1).first;
        in.nextApprovers = flow->steps.value(1).second;
    }
    lwworkflow::AuthFlowView view;
    view.lastStep = flow->lastStep;
    view.stepName = [flow](int step) { return flow->steps.value(step).first; };
    // Tokens are resolved for the record's maker (BillMan), not for the deciding user. `in` is
    // captured by reference and outlives the AuthTransition call that uses it.
    view.approvers = [&c, flow, &in](int step) { return c.approvers(*flow, step, in.maker); };
    const lwworkflow::AuthTransitionOut t = lwworkflow::AuthTransition(in, view);
    if (!t.allowed)
        return AuthOutcome::NotNow;
    // Checked after AuthTransition, because the view's lambdas read through the cache during that
    // call.
    if (c.failed || gWfAuthReadFailed)
        return fail(QStringLiteral("读取审批流程失败：") + db.GetLastError());
    if (t.submitCheck && !CheckSubmitData(recordType, *row))
        return AuthOutcome::Refused;
    if (t.finalApproval && !detail::finalAuthCheck(recordType, *row, c))
        return AuthOutcome::Refused;
    // A copy: the hook may clear itself.
    if (const std::function<void()> hook = wfAuthBeforeWriteHook())
        hook();

    // Every write from here to the commit is in this unit of work. The checks above run before it,
    // so a refusal writes nothing.
    DbTransaction tx(db);
    if (!tx.ok())
        return fail(db.GetLastError());
    const QVariantList recordKey{recordType, flowId, recordId};
    // When the transition drops history, every earlier row of this record in this flow goes before
    // the new row is added.
    if (t.dropHistory
        && !db.ExecParams(QStringLiteral("Delete From OA_AuthStep Where DBID=? And FlowID=? And ObjID=?"), recordKey))
        return fail(db.GetLastError());
    // The history row names the user only when the transition says so. The record's own AuthMan
    // column below always takes gCurUserName.
    const QString decider = t.byUser ? gCurUserName : QString();
    if (!db.ExecParams(
            QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepName, StepNo, AuthTime, AuthMan, "
                           "AuthResult, AuthNote, NextAuthMan, AuthStatus) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {recordType, flowId, recordId, t.stepName, t.step, now, decider, t.result, t.note, t.nextApprovers,
             t.historyStatus}))
        return fail(db.GetLastError());
    // Who has decided on the record, in the order of their first decision, this decision included (read
    // inside the unit of work, so a dropped history no longer counts).
    gWfAuthReadFailed = false;
    // A trailing comma is added ("A,B" becomes "A,B,"), and that form goes to both the record and
    // the request.
    const QString edList = GetAuthEdManList(recordId, recordType) + QLatin1Char(',');
    if (gWfAuthReadFailed)
        return fail(db.GetLastError());

    // The record's own approval columns, those its table has, written only while the record still stands
    // where this decision found it.
    const QVariant finished = t.status == QStringLiteral("办理审结") ? QVariant(now) : QVariant();
    // FlowSDate is the only entry with a condition, written only when the transition sets
    // stampStart. The other entries are written whenever the table has the column.
    const struct {
        const char *column;
        QVariant value;
        bool write;
    } columns[] = {
        {"AuthStepName", t.stepName, true}, {"AuthStepNo", t.step, true},     {"AuthTime", now, true},
        {"AuthMan", gCurUserName, true},    {"AuthResult", t.result, true},   {"AuthNote", t.note, true},
        {"AuthStatus", t.status, true},     {"NextAuthMan", t.nextApprovers, true}, {"AuthEdManList", edList, true},
        {"FlowID", flowId, true},           {"FlowSDate", now, t.stampStart}, {"FlowEDate", finished, true},
    };
    QStringList sets;
    QVariantList values;
    for (const auto &col : columns) {
        const QString name = QString::fromLatin1(col.column);
        if (col.write && row->HasField(name)) {
            sets << name + QStringLiteral("=?");
            values << col.value;
        }
    }
    // The guard matches the step and status read earlier. A NULL needs "Is Null" because "=?" with
    // NULL matches no row. A record read at AuthStepNo 2 and moved to 3 meanwhile updates no row.
    QString where = QStringLiteral(" Where ID=?");
    values << recordId;
    if (hasStep) {
        where += stepNow.isNull() ? QStringLiteral(" And AuthStepNo Is Null") : QStringLiteral(" And AuthStepNo=?");
        if (!stepNow.isNull())
            values << stepNow;
    }
    if (hasStatus) {
        where += statusNow.isNull() ? QStringLiteral(" And AuthStatus Is Null") : QStringLiteral(" And AuthStatus=?");
        if (!statusNow.isNull())
            values << statusNow;
    }
    // A table with none of these columns gets no Update and so no write-time conflict check.
    if (!sets.isEmpty()) {
        if (!db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + sets.join(QStringLiteral(", "))
                               + where,
                           values))
            return fail(db.GetLastError());
        // No matching row means another decision came in between: the transaction is rolled back
        // and Conflict is given.
        if (db.RowsAffected() == 0) {
            tx.rollback();
            return conflict();
        }
    }

    // The approval request: one row per record and flow, the mirror of the record's approval state as
    // it now stands.
    const auto again = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {recordId});
    // Read again so that the request copies the values just written. A vanished row gets its own
    // message; a failed read gives the database error.
    if (!again || again->IsEOF())
        return fail(again ? QStringLiteral("记录不存在：%1 %2").arg(table).arg(recordId) : db.GetLastError());
    QString why;
    if (!AddEditOAAuth(*again, caption, recordType, flowId, table, edList, &why))
        return fail(why);
    // A failure of the final approval's effects rolls back the history row and the record's
    // columns too.
    if (t.finalApproval) {
        if (!SaveAuthInfoOneAfter(recordType, table, recordId, &why)) {
            tx.rollback();
            return fail(QStringLiteral("终审的生效处理失败，审批未保存：") + why);
        }
    }
    // A failed commit is reported as Failed like any other write.
    if (!tx.commit())
        return fail(db.GetLastError());
    return AuthOutcome::Recorded;
}

} // namespace mdlDoc

/*
 * Runs each registered roll-up branch under a ReadWatch, so a read that fails anywhere inside it,
 * reported through a static hook, turns the branch's answer into false. Roll ties a procedure name
 * and the caller's reason string to the account database gDbAdo. Its reads report failures to the
 * innermost watch, while run() and fail() write their reason straight into the caller's string.
 * latest() and LatestInto() pick one sub-row of a master.
 */
#include "records/rollups/RollUpSupport.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "records/editor/mdlRptRecords.h"

namespace lwrollup {

namespace {
const QString kRollUpModule = QStringLiteral("mdlControl");
// The watches form a stack linked through m_outer, so they must end in reverse order of creation,
// which the scoped watch in RegisterBranch keeps.
ReadWatch *gInnermostWatch = nullptr;
} // namespace

ReadWatch::ReadWatch() : m_outer(gInnermostWatch)
{
    gInnermostWatch = this;
}

ReadWatch::~ReadWatch()
{
    // Pops first, then hands this watch's failure outward unless the outer watch already has one,
    // so the first failure wins at every level.
    gInnermostWatch = m_outer;
    if (m_outer && m_outer->m_failure.isEmpty())
        m_outer->m_failure = m_failure;
}

bool ReadWatch::settle(bool ok, QString *why) const
{
    if (m_failure.isEmpty())
        return ok;
    // A read failure replaces `why` when the branch answered true or left it empty; a branch that
    // failed with its own reason keeps that reason.
    if (why && (ok || why->isEmpty()))
        *why = m_failure;
    return false;
}

void ReadWatch::noteFailure(const QString &reason)
{
    // Only the first failure per watch is kept, and with no live watch it is dropped. An empty
    // reason gets fixed text because failed() tests for non-empty.
    if (gInnermostWatch && gInnermostWatch->m_failure.isEmpty())
        gInnermostWatch->m_failure = reason.isEmpty() ? QStringLiteral("读取失败") : reason;
}

void RegisterBranch(const QString &table, std::function<bool(const mdlRpt::RollUpContext &, QString *)> branch)
{
    mdlRpt::SetRollUpBranch(table, [branch = std::move(branch)](const mdlRpt::RollUpContext &ctx, QString *why) {
        ReadWatch watch;
        const bool ok = branch(ctx, why);
        return watch.settle(ok, why);
    });
}

// Without an open account every read returns null and every write returns false; the failure is
// noted once, here.
Roll::Roll(const QString &procedure, QString *why) : m_procedure(procedure), m_why(why), m_db(gDbAdo)
{
    if (!m_db)
        ReadWatch::noteFailure(procedure + QStringLiteral("：没有打开的账套"));
}

std::shared_ptr<Recordset> Roll::open(const QString &sql, const QVariantList &params)
{
    if (!m_db)
        return nullptr;
    auto rs = m_db->OpenRsParams(sql, params);
    if (!rs) {
        // The engine's wording goes to the log; the save's message names the cause in Chinese.
        mdlFile::SaveErrorLog(kRollUpModule, m_procedure, sql, m_db->GetLastError());
        ReadWatch::noteFailure(m_procedure + QStringLiteral("：读取失败：") + m_db->LastError().userText());
    }
    return rs;
}

std::shared_ptr<Recordset> Roll::latest(const QString &table, int objId, const QString &orderColumn, bool earliest)
{
    // The names are spliced into the SQL. A rejected name returns null without noting a failure,
    // so callers treat it as no row.
    if (!SqlQuote::isPlainName(table) || !SqlQuote::isPlainName(orderColumn))
        return nullptr;
    // Rows without a date sort last on both engines; ties go to the newest row.
    auto rs = open(QStringLiteral("Select Top 1 * From %1 Where ObjID=? Order By Case When %2 Is Null Then 1 Else 0 End, %2 %3, ID Desc")
                       .arg(table, orderColumn, earliest ? QStringLiteral("Asc") : QStringLiteral("Desc")),
                   {objId});
    if (!rs || rs->IsEOF())
        return nullptr;
    return rs;
}

std::optional<double> Roll::number(const QString &sql, const QVariantList &params)
{
    auto rs = open(sql, params);
    if (!rs)
        return std::nullopt;
    if (rs->IsEOF() || rs->FieldCount() == 0)
        return 0.0;
    const QVariant v = rs->Fields(0).Value();
    // A Sum over no rows gives Null, hence 0.
    return v.isValid() ? lwconv::leadingNumber(v.toString()) : 0.0;
}

bool Roll::run(const QString &sql, const QVariantList &params)
{
    if (!m_db)
        return false;
    // A failed write is not reported to the watch; the branch must return this false itself.
    if (m_db->ExecParams(sql, params))
        return true;
    mdlFile::SaveErrorLog(kRollUpModule, m_procedure, sql, m_db->GetLastError());
    if (m_why)
        *m_why = m_procedure + QStringLiteral("：") + m_db->LastError().userText();
    return false;
}

bool Roll::fail(const QString &reason)
{
    if (m_why)
        *m_why = m_procedure + QStringLiteral("：") + reason;
    return false;
}

bool LatestInto(Roll &roll, const QString &sub, const QString &subColumn, const QString &master, const QString &masterColumn,
                int masterId)
{
    // The sub table and its column are checked by latest().
    if (!SqlQuote::isPlainName(master) || !SqlQuote::isPlainName(masterColumn))
        return true;
    auto rs = roll.latest(sub, masterId, subColumn);
    if (!rs)
        return true;
    const QVariant v = field(*rs, subColumn);
    // Because undated rows sort last, a Null here means no sub-row has a value.
    if (!v.isValid())
        return true;
    return roll.run(QStringLiteral("Update %1 Set %2=? Where ID=?").arg(master, masterColumn), {v, masterId});
}

QVariant field(Recordset &rs, const QString &name)
{
    return rs.HasField(name) ? rs.Fields(name).Value() : QVariant();
}

QString fieldText(Recordset &rs, const QString &name)
{
    return rs.HasField(name) ? rs.Text(name) : QString();
}

double fieldNumber(Recordset &rs, const QString &name)
{
    return lwconv::leadingNumber(fieldText(rs, name));
}

bool tableExists(const QString &name)
{
    // Returns false when no account is open, without noting a failure.
    return gDbAdo && SqlQuote::isPlainName(name) && gDbAdo->IsExistTable(name);
}

PeriodBounds CurrentPeriods(const QDateTime &now)
{
    const QDate today = now.date();
    const QDate month(today.year(), today.month(), 1);
    // Mid-December gives 1 December, 1 January of the next year (addMonths rolls the year) and 1
    // January of the same year.
    return {month, month.addMonths(1), QDate(today.year(), 1, 1), now};
}

} // namespace lwrollup

/*
 * Keeps maintenance and inspection plans and the asset cards they touch up to date. UpdatJHAllByID
 * writes a carried-out plan's last and next dates and then hands over to UndateJHState.
 * UndateJHState sets one plan's state: from PlanStateByDays for dated plans, and from
 * GetJHRunHours against the plan's Period for running-time plans. UpdateJHStateAll sets the same
 * date states for a whole table in bulk. Each failure goes through plansFail, which logs it and
 * hands the reason back to the caller.
 */
#include "reports/mdlRptPlans.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "fields/mdlControlRules.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "reports/mdlRpt.h"

namespace {

// Always returns false, so callers can return its result directly; the reason is copied to *why
// only when it is given.
bool plansFail(const QString &proc, const QString &context, const QString &reason, QString *why)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, context, reason);
    if (why)
        *why = reason;
    return false;
}

} // namespace

namespace mdlRpt {

// For example, 31 days gives 6, 30 gives 5, 1 gives 4, 0 gives 3 and -1 gives 2.
int PlanStateByDays(qint64 d)
{
    if (d > 30)
        return 6;
    if (d >= 2)
        return 5;
    if (d >= 1)
        return 4;
    if (d >= 0)
        return 3;
    return 2;
}

bool UpdateJHStateAll(const QString &planTable, QString *why)
{
    const QString proc = QStringLiteral("UpdateJHStateAll");
    // The table name is put into the SQL text, so only plain names are accepted.
    if (!SqlQuote::isPlainName(planTable))
        return plansFail(proc, planTable, QStringLiteral("无效的表名"), why);
    if (!gDbAdo)
        return plansFail(proc, planTable, QStringLiteral("没有打开的帐套"), why);
    mdlSystem::ProgressOn(QStringLiteral("开始更新计划ID"));
    // Days until the next date count day boundaries, as a calendar does: due "tomorrow" is any time
    // tomorrow. Each state is a range of next dates from the start of a day.
    const QDate today = QDate::currentDate();
    const auto day = [&today](int n) { return QDateTime(today.addDays(n), QTime(0, 0)); };
    // JHState<>0 leaves ended plans alone. A null DateN matches no comparison, so such plans keep
    // their state.
    const QString head = QStringLiteral("Update %1 Set JHState=? Where JHState<>0 And DateN").arg(planTable);
    struct Step {
        int state;
        QString where;
        QVariantList bounds;
    };
    // The bounds are half-open day ranges that mirror PlanStateByDays, and they do not overlap. A
    // next date from day(2) up to but not including day(31) is 2 to 30 days away and gets 5.
    const Step steps[] = {
        {6, QStringLiteral(">=?"), {day(31)}},
        {5, QStringLiteral(">=? And DateN<?"), {day(2), day(31)}},
        {4, QStringLiteral(">=? And DateN<?"), {day(1), day(2)}},
        {3, QStringLiteral(">=? And DateN<?"), {day(0), day(1)}},
        {2, QStringLiteral("<?"), {day(0)}},
    };
    bool ok = true;
    {
        DbTransaction tx(*gDbAdo);
        // A failed begin skips every update, and the first failing update stops the rest. Commit
        // is only tried when all five updates succeeded.
        ok = tx.ok();
        int n = 0;
        for (const Step &s : steps) {
            if (!ok)
                break;
            ok = gDbAdo->ExecParams(head + s.where, QVariantList{s.state} + s.bounds);
            // Five steps of 20 bring the progress bar to 100.
            mdlSystem::ProgressValue(++n * 20);
        }
        ok = ok && tx.commit();
    }
    if (!ok) {
        // The reason is read before the progress bar is closed and the failure is logged.
        const QString reason = gDbAdo->GetLastError();
        mdlSystem::ProgressOff();
        return plansFail(proc, planTable, reason, why);
    }
    // The reminder counts of catalogue row "38" are recounted only after a successful commit.
    UpdateAnlyRsCount(0, QStringLiteral("38"));
    mdlSystem::ProgressOff();
    return true;
}

double GetJHRunHours(const QString &planTable, int assetId, bool *ok)
{
    if (ok)
        *ok = false;
    // The table name is compared without regard to case; any other table name reads inspection
    // records from v_Equip_JYJLD.
    const bool maintenance = planTable.toLower() == QLatin1String("equip_wxjh");
    const QString source = maintenance ? QStringLiteral("Equip_WX") : QStringLiteral("v_Equip_JYJLD");
    const QString column = maintenance ? QStringLiteral("WXDate") : QStringLiteral("JYDate");
    // When there is no earlier record or its date cannot be read, 1900-01-01 makes the sum cover
    // every running record of the asset.
    QDateTime last(QDate(1900, 1, 1), QTime(0, 0));
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Top 1 %1 From %2 Where ObjID=? Order By %1 Desc").arg(column, source), {assetId});
    if (!rs) {
        plansFail(QStringLiteral("GetJHRunHours"), source, gDbAdo->GetLastError(), nullptr);
        return 0;
    }
    if (!rs->IsEOF())
        if (const auto d = lwconv::dateFromText(rs->Fields(0).Text()))
            last = *d;
    auto sum = gDbAdo->OpenRsParams(QStringLiteral("Select Sum(Period) From Equip_YX Where ObjID=? And DateN>=?"), {assetId, last});
    if (!sum) {
        plansFail(QStringLiteral("GetJHRunHours"), source, gDbAdo->GetLastError(), nullptr);
        return 0;
    }
    if (ok)
        *ok = true;
    // An empty result gives 0; *ok is already true because both queries ran.
    return sum->IsEOF() ? 0 : lwconv::leadingNumber(sum->Fields(0).Text());
}

bool UndateJHState(const QString &planTable, int planId, QString *why)
{
    if (!SqlQuote::isPlainName(planTable))
        return plansFail(QStringLiteral("UndateJHState"), planTable, QStringLiteral("无效的表名"), why);
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(planTable), {planId});
    if (!rs)
        return plansFail(QStringLiteral("UndateJHState"), planTable, gDbAdo->GetLastError(), why);
    // A plan that is not found counts as success and nothing is changed.
    if (rs->IsEOF())
        return true;
    const int state = int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("JHState"))));
    // A table without a JHType column treats every plan as dated (kind 0).
    const int kind = rs->HasField(QStringLiteral("JHType")) ? int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("JHType")))) : 0;
    int next = state;
    // Any kind other than 0 or 1 keeps its current state, which the update below writes back
    // unchanged.
    if (kind == 0) {
        if (state == 0)
            return true;
        const auto due = lwconv::dateFromText(rs->Text(QStringLiteral("DateN")));
        if (!due)
            return true; // no next date: the state stays
        // Counts whole days between today and the due date; the times of day play no part.
        next = PlanStateByDays(QDate::currentDate().daysTo(due->date()));
    } else if (kind == 1) {
        bool read = false;
        const double hours = GetJHRunHours(planTable, int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ObjID")))), &read);
        if (!read)
            return plansFail(QStringLiteral("UndateJHState"), planTable, QStringLiteral("运转时间读取失败：") + gDbAdo->GetLastError(), why);
        // Only strictly more hours than Period gives 7; equal hours stay 1.
        next = hours > lwconv::leadingNumber(rs->Text(QStringLiteral("Period"))) ? 7 : 1;
    }
    if (!gDbAdo->ExecParams(QStringLiteral("Update %1 Set JHState=? Where ID=?").arg(planTable), {next, planId}))
        return plansFail(QStringLiteral("UndateJHState"), planTable, gDbAdo->GetLastError(), why);
    return true;
}

bool UpdatJHAllByID(const QString &planTable, const QDateTime &doneOn, int planId, QString *why)
{
    if (!SqlQuote::isPlainName(planTable))
        return plansFail(QStringLiteral("UpdatJHAllByID"), planTable, QStringLiteral("无效的表名"), why);
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(planTable), {planId});
    if (!rs)
        return plansFail(QStringLiteral("UpdatJHAllByID"), planTable, gDbAdo->GetLastError(), why);
    if (rs->IsEOF())
        return true;
    // Ended plans keep both their dates and their state.
    if (lwconv::leadingLongOrZero(rs->Text(QStringLiteral("JHState"))) == 0)
        return true;
    const int kind = rs->HasField(QStringLiteral("JHType")) ? int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("JHType")))) : 0;
    if (kind == 0) {
        // The next date is the done date moved on by Period in PeriodUnit. An unknown unit stops
        // here, before anything is written.
        const std::optional<QDateTime> next = mdlControl::AdvanceByPeriod(doneOn, lwconv::leadingNumber(rs->Text(QStringLiteral("Period"))),
                                                                          rs->Text(QStringLiteral("PeriodUnit")));
        if (!next)
            return plansFail(QStringLiteral("UpdatJHAllByID"), planTable, QStringLiteral("周期单位无效：") + rs->Text(QStringLiteral("PeriodUnit")), why);
        if (!gDbAdo->ExecParams(QStringLiteral("Update %1 Set DateL=?, DateN=? Where ID=?").arg(planTable), {doneOn, *next, planId}))
            return plansFail(QStringLiteral("UpdatJHAllByID"), planTable, gDbAdo->GetLastError(), why);
    }
    // Runs after the dates are written, so a dated plan's state is computed from the new DateN.
    // Running-time plans get only their state.
    return UndateJHState(planTable, planId, why);
}

bool UpdateEquipMentJYDate(int assetId, int planId, QString *why)
{
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Equip_JYJH Where ID=?"), {planId});
    if (!rs)
        return plansFail(QStringLiteral("UpdateEquipMentJYDate"), QString::number(planId), gDbAdo->GetLastError(), why);
    if (rs->IsEOF())
        return true;
    const auto last = lwconv::dateFromText(rs->Text(QStringLiteral("DateL")));
    const auto next = lwconv::dateFromText(rs->Text(QStringLiteral("DateN")));
    if (!last || !next)
        return true; // a plan without its dates leaves the card as it is
    // JYPeriod is the Period text followed by the unit text; for example "6" and "月" give "6月".
    if (!gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set JYDateL=?, JYDateN=?, JYPeriod=? Where ID=?"),
                            {*last, *next, rs->Text(QStringLiteral("Period")) + rs->Text(QStringLiteral("PeriodUnit")), assetId}))
        return plansFail(QStringLiteral("UpdateEquipMentJYDate"), QString::number(assetId), gDbAdo->GetLastError(), why);
    return true;
}

bool UpdateEquipMentState(const QString &state, int assetId, QString *why)
{
    const bool working = state == QStringLiteral("在修") || state == QStringLiteral("在检");
    // While the asset is being repaired or inspected, only a card that is currently "完好" changes,
    // and other states are kept. Any other value of `state` sets "完好" unconditionally.
    const bool ok = working ? gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set UseState=? Where ID=? And UseState=?"),
                                                 {QStringLiteral("正在维修或检验"), assetId, QStringLiteral("完好")})
                            : gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set UseState=? Where ID=?"), {QStringLiteral("完好"), assetId});
    return ok || plansFail(QStringLiteral("UpdateEquipMentState"), QString::number(assetId), gDbAdo->GetLastError(), why);
}

bool UpdateEquipYXBY(int mode, int assetId, QString billCode, QString kind, const QDate &day, QString *why)
{
    // The day is the half-open span from its midnight to the next midnight.
    const QDateTime from(day, QTime(0, 0)), to = from.addDays(1);
    // In mode 1 the bill and kind come from the first maintenance record of that day that the
    // query returns. If there is no such record, nothing is changed and the call succeeds.
    if (mode == 1) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select BillCode, BYType From Equip_WX Where ObjID=? And WXDate>=? And WXDate<?"),
                                       {assetId, from, to});
        if (!rs)
            return plansFail(QStringLiteral("UpdateEquipYXBY"), QString::number(assetId), gDbAdo->GetLastError(), why);
        if (rs->IsEOF())
            return true;
        billCode = rs->Text(QStringLiteral("BillCode"));
        kind = rs->Text(QStringLiteral("BYType"));
    }
    // The bill's code is cleared from both columns first, so a bill whose kind changed keeps only
    // one mark.
    for (const char *col : {"BY1", "BY2"})
        if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_YX Set %1='' Where ObjID=? And %1=?").arg(QString::fromLatin1(col)), {assetId, billCode}))
            return plansFail(QStringLiteral("UpdateEquipYXBY"), QString::number(assetId), gDbAdo->GetLastError(), why);
    // A kind that is neither "一保" nor "二保" leaves only the clearing done.
    const QString col = kind == QStringLiteral("一保") ? QStringLiteral("BY1") : kind == QStringLiteral("二保") ? QStringLiteral("BY2") : QString();
    if (col.isEmpty())
        return true;
    // The running records of the day are chosen by their DateL.
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_YX Set %1=? Where ObjID=? And DateL>=? And DateL<?").arg(col), {billCode, assetId, from, to}))
        return plansFail(QStringLiteral("UpdateEquipYXBY"), QString::number(assetId), gDbAdo->GetLastError(), why);
    return true;
}

} // namespace mdlRpt

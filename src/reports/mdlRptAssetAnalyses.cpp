/*
 * Runs the asset analyses of the report window and returns each result as a record set opened over
 * the user's own work tables. Each public analysis first checks gDbAdo through anlyNeedDb. The
 * dated analyses turn their text period into a half-open interval through anlyPeriod. Each
 * analysis holds an AnlyProgress for its whole run and writes its tables inside a DbTransaction.
 * Every failure passes through anlyFail, which logs and throws, so a transaction still in scope
 * and the progress guard are unwound together on the way out.
 */
#include "reports/mdlRptAssetAnalyses.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "startup/mdlSystemDb.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// The progress bar for the length of an analysis, switched off however it ends.
class AnlyProgress {
public:
    // The guard's lifetime is the progress bar's lifetime. Copying is deleted so each ProgressOn
    // is matched by exactly one ProgressOff, even when anlyFail throws.
    explicit AnlyProgress(const QString &caption) { mdlSystem::ProgressOn(caption); }
    ~AnlyProgress() { mdlSystem::ProgressOff(); }
    AnlyProgress(const AnlyProgress &) = delete;
    AnlyProgress &operator=(const AnlyProgress &) = delete;
};

// Writes the error log first, then throws the reason. Because it never returns, callers such as
// anlyUserTable need no return value after calling it.
[[noreturn]] void anlyFail(const char *proc, const QString &context, const QString &reason)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QString::fromLatin1(proc), context, reason);
    throw std::runtime_error(reason.toStdString());
}

// Called first by every public analysis, before any progress bar or work table is set up.
void anlyNeedDb(const char *proc)
{
    if (!gDbAdo)
        anlyFail(proc, QString(), QStringLiteral("没有打开的帐套"));
}

// The period of an analysis as a half-open interval of whole days: [first day 00:00, day after the last).
std::pair<QDateTime, QDateTime> anlyPeriod(const char *proc, const QString &start, const QString &end)
{
    const auto from = lwconv::dateFromText(start);
    const auto to = lwconv::dateFromText(end);
    // Both texts must read as dates; equal dates are allowed and give a one-day period.
    if (!from || !to)
        anlyFail(proc, start + QStringLiteral(" - ") + end,
                 QStringLiteral("统计期间的日期无效：") + start + QStringLiteral(" - ") + end);
    if (to->date() < from->date())
        anlyFail(proc, start + QStringLiteral(" - ") + end, QStringLiteral("统计期间的结束日期早于开始日期"));
    // Times are dropped and the end moves to the next midnight, so callers filter with >=lo and
    // <hi. A record timed late on the last day still counts; for a period from the 1st to the
    // 31st, hi is 00:00 on the 1st of the following month.
    return {QDateTime(from->date(), QTime(0, 0)), QDateTime(to->date().addDays(1), QTime(0, 0))};
}

// Turns any exception from the table helper into a logged runtime_error, with the table's base
// name and suffix as context.
QString anlyUserTable(const char *proc, const QString &base, const QString &suffix)
{
    try {
        return mdlSystem::GetUserTmpTable(base, true, suffix);
    } catch (const std::exception &e) {
        anlyFail(proc, base + suffix, QString::fromUtf8(e.what()));
    }
}

// The movement columns copied into the register's work table, in this order.
const char *const kIOColumns[] = {"Vender",   "EmpMan",    "BuyDate",     "Department", "UseDepartMent", "SumMary",
                                  "BillDate", "SJSubject", "LBSubject",   "EquipType",  "LYType",        "ZCIOType",
                                  "Code",     "Name",      "BarCode",     "XHType",     "BGMan",         "Unit",
                                  "Price",    "SumP",      "AccountType", "GroupID",    "AmountEx",      "Amount1",
                                  "SumP1",    "Amount2",   "SumP2"};

// One movement record as read: its sort key, the kIOColumns values in that order, the memo text,
// and the four numbers that drive the running balance.
struct IORow {
    QString key;
    QDateTime billDate;
    // The last tie-break, so records with the same item and bill date keep the order of their
    // source IDs.
    qint64 sourceId = 0;
    QVariantList values;
    QString memo;
    double amountIn = 0, amountOut = 0, valueIn = 0, valueOut = 0;
};

// A null field counts as 0; otherwise only the leading number of the field's text is taken.
double ioNumber(const QVariant &v)
{
    return v.isNull() ? 0 : lwconv::leadingNumber(v.toString());
}

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyEquipWX(const QDate &today, int days, QDate *bound)
{
    anlyNeedDb("AnlyEquipWX");
    AnlyProgress progress(QStringLiteral("正在计算维修"));
    {
        // Both updates commit together or not at all, so WXDateN is never half recomputed when the
        // list is read.
        DbTransaction tx(*gDbAdo);
        // The month step of DateAdd keeps the end of a month: 31 January + 1 month = the end of February.
        if (!tx.ok()
            || !gDbAdo->ExecSql(
                QStringLiteral("Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate Is Null"))
            || !gDbAdo->ExecSql(QStringLiteral(
                "Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,EditDate) Where EditDate Is Not Null"))
            || !tx.commit())
            anlyFail("AnlyEquipWX", QStringLiteral("WXDateN"), gDbAdo->GetLastError());
    }
    // With days=7, last is today+7 and the bound is 00:00 on today+8, so an asset due at any time
    // on today+7 is listed. With days=0, only assets due today or earlier are listed.
    const QDate last = today.addDays(days);
    if (bound)
        *bound = last;
    // An asset without a maintenance interval is never due; the whole last day counts, whatever its time.
    auto rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select * From EquipMent Where WXPeriod>0 And WXDateN<? Order By WXDateN, Code"),
        {QDateTime(last.addDays(1), QTime(0, 0))});
    if (!rs)
        anlyFail("AnlyEquipWX", last.toString(Qt::ISODate), gDbAdo->GetLastError());
    return rs;
}

std::shared_ptr<Recordset> AnlyCrmWX(const QString &dateColumn, const QString &periodColumn, const QDate &from,
                                     int days)
{
    anlyNeedDb("AnlyCrmWX");
    // Column names cannot be bound as parameters. Only the two schedule names, in any case, are
    // accepted, and they are rewritten to a fixed spelling before being spliced into SQL.
    const QString c = dateColumn.toLower() == QLatin1String("bydate1") ? QStringLiteral("BYDate1")
        : dateColumn.toLower() == QLatin1String("bydate2")             ? QStringLiteral("BYDate2")
                                                                       : QString();
    // The period column is derived from the date column's last digit: "BYDate2" gives "BYPeriod2".
    // A mismatched pair such as BYDate2 with BYPeriod1 is refused.
    const QString p = c.isEmpty() ? QString() : QStringLiteral("BYPeriod") + c.right(1);
    if (c.isEmpty() || periodColumn.compare(p, Qt::CaseInsensitive) != 0)
        anlyFail("AnlyCrmWX", dateColumn + QLatin1Char(',') + periodColumn,
                 QStringLiteral("不是售后服务的日期和周期列：") + dateColumn + QLatin1Char(',') + periodColumn);
    AnlyProgress progress(QStringLiteral("正在计算"));
    // A service is never counted from before its installation.
    const QString fix = QStringLiteral("Update Crm_SaleSvc Set %1=AZDate Where %1<AZDate Or %1 Is Null").arg(c);
    // Unlike the other analyses, this writes shared Crm_SaleSvc rows. It runs before the select so
    // DQDate is computed from the corrected dates.
    if (!gDbAdo->ExecSql(fix))
        anlyFail("AnlyCrmWX", fix, gDbAdo->GetLastError());
    const QString sql = QStringLiteral("Select *, DateAdd('m',%2,%1) As DQDate From v_Crm_SaleSvc "
                                       "Where DateAdd('m',%2,%1)<? Order By DateAdd('m',%2,%1)")
                            .arg(c, p);
    // The bound is 00:00 on from+days+1, so a service falling anywhere on day from+days is
    // included.
    auto rs = gDbAdo->OpenRsParams(sql, {QDateTime(from.addDays(days + 1), QTime(0, 0))});
    if (!rs)
        anlyFail("AnlyCrmWX", sql, gDbAdo->GetLastError());
    return rs;
}

QString SBFYTJCondition(const QString &cond)
{
    const QString t = cond.trimmed();
    if (t.isEmpty())
        return t;
    // An empty condition stays empty. "x=1" becomes " and x=1", and "AND x=1" keeps its own
    // connective behind two spaces.
    return (t.left(3).toLower() == QLatin1String("and") ? QStringLiteral("  ") : QStringLiteral(" and ")) + t;
}

std::shared_ptr<Recordset> AnlySBFYTJ(const QString &start, const QString &end, const QString &cond, QString *workTable)
{
    anlyNeedDb("AnlySBFYTJ");
    // The period is checked before the progress bar and work tables exist, so a bad date fails
    // before any table is touched.
    const auto [lo, hi] = anlyPeriod("AnlySBFYTJ", start, end);
    const QString c = SBFYTJCondition(cond);
    AnlyProgress progress(QStringLiteral("正在进行设备统计"));
    // t0 holds the final per-asset rows; t1, t2 and t3 each hold one source's sums per ObjID.
    const QString t0 = anlyUserTable("AnlySBFYTJ", QStringLiteral("Anly_SBFYTJ"), QString());
    const QString t1 = anlyUserTable("AnlySBFYTJ", QStringLiteral("Anly_SBFYTJ"), QStringLiteral("1"));
    const QString t2 = anlyUserTable("AnlySBFYTJ", QStringLiteral("Anly_SBFYTJ"), QStringLiteral("2"));
    const QString t3 = anlyUserTable("AnlySBFYTJ", QStringLiteral("Anly_SBFYTJ"), QStringLiteral("3"));
    if (workTable)
        *workTable = t0;
    // The figures stay in the user's tables: the asset cards other users see are not written.
    const QString sums[] = {
        QStringLiteral("Insert Into %1 (ObjID,LJYZHours) Select ObjID,Sum(Period) From Equip_YX Where 1=1 %2 "
                       "And DateN>=? And DateN<? Group By ObjID")
            .arg(t1, c),
        QStringLiteral("Insert Into %1 (ObjID,InMoney) Select ObjID,Sum(SumJS) From v_HT_SBJS Where 1=1 %2 "
                       "And JSDate>=? And JSDate<? Group By ObjID")
            .arg(t2, c),
        // An empty amount of a cost row counts 0: the row's other amounts still count.
        QStringLiteral("Insert Into %1 (ObjID,OutMoney) Select ObjID,Sum(Coalesce(ZJF,0)+Coalesce(GPSF,0)+"
                       "Coalesce(RYFY,0)+Coalesce(RANYOU,0)+Coalesce(WXF,0)) From Equip_FY Where 1=1 %2 "
                       "And TJDate>=? And TJDate<? Group By ObjID")
            .arg(t3, c),
    };
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok())
            anlyFail("AnlySBFYTJ", QStringLiteral("begin"), gDbAdo->GetLastError());
        int step = 0;
        for (const QString &sql : sums) {
            // Each sum is bound to the same interval. Progress reaches 25, 50 and 75 after the
            // three sums, and the final insert follows.
            if (!gDbAdo->ExecParams(sql, {lo, hi}))
                anlyFail("AnlySBFYTJ", sql, QStringLiteral("可能有数据字段溢出") + gDbAdo->GetLastError());
            mdlSystem::ProgressValue(++step * 25);
        }
        // Every asset in EquipMent gets a row, with 0 where a source had none, so an asset with no
        // activity in the period still appears.
        const QString all =
            QStringLiteral(
                "Insert Into %1 (ID,ObjID,LJYZHours,InMoney,OutMoney) Select E.ID,E.ID,"
                "Coalesce(A.LJYZHours,0),Coalesce(B.InMoney,0),Coalesce(C.OutMoney,0) From EquipMent E "
                "Left Join %2 A On A.ObjID=E.ID Left Join %3 B On B.ObjID=E.ID Left Join %4 C On C.ObjID=E.ID")
                .arg(t0, t1, t2, t3);
        if (!gDbAdo->ExecSql(all) || !tx.commit())
            anlyFail("AnlySBFYTJ", all, gDbAdo->GetLastError());
    }
    // YKMoney is income minus costs: InMoney 500 and OutMoney 200 give 300.
    const QString result =
        QStringLiteral("Select E.ID,E.Code,E.Name,E.XHType,E.EquipType,E.UseDepartMent,E.DepartMent,E.OriginValue,"
                       "T.LJYZHours,T.InMoney,T.OutMoney,T.InMoney-T.OutMoney As YKMoney From %1 T "
                       "Inner Join EquipMent E On E.ID=T.ObjID Order By E.ID")
            .arg(t0);
    auto rs = gDbAdo->OpenRs(result, 3, 1, 3, 600);
    if (!rs)
        anlyFail("AnlySBFYTJ", result, gDbAdo->GetLastError());
    return rs;
}

std::shared_ptr<Recordset> AnlyEquipIO(const QString &start, const QString &end, const QString &kind,
                                       const QString &filter, QString *workTable)
{
    anlyNeedDb("AnlyEquipIO");
    const auto [lo, hi] = anlyPeriod("AnlyEquipIO", start, end);
    AnlyProgress progress(QStringLiteral("正在进行库存物资登记分析"));
    const QString table = anlyUserTable("AnlyEquipIO", QStringLiteral("Anly_EquipIO"), QString());
    if (workTable)
        *workTable = table;
    const bool fixedAssets = kind == QStringLiteral("固定资产");
    // The kind picks the source view; the comparison is exact, so any other text reads the general
    // in/out view.
    const QString view = fixedAssets ? QStringLiteral("v_Equip_ZCOper") : QStringLiteral("v_Equip_ZCIOEx");
    QString cond;
    const QString f = filter.trimmed();
    // The condition always ends in " And " so the fixed clauses can follow. An empty filter
    // becomes "1=1 And ", and "Dept='A'" becomes "Dept='A' And ".
    if (f.isEmpty())
        cond = QStringLiteral("1=1 And ");
    else if (f.left(3).toLower() == QLatin1String("and"))
        cond = QStringLiteral("1=1 ") + f + QStringLiteral(" And ");
    else
        cond = f + QStringLiteral(" And ");
    cond += QStringLiteral("EquipType=? And AuthStatus=? And ");
    // The group permission clause is added only when one is returned.
    const QString perm = mdlSystem::GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("GroupID"), 0, 0, 0);
    if (!perm.isEmpty())
        cond += perm + QStringLiteral(" And ");
    QStringList cols;
    for (const char *col : kIOColumns)
        cols << QString::fromLatin1(col);
    const QString select = QStringLiteral("Select ID,") + cols.join(u',') + QStringLiteral(" From ") + view
        + QStringLiteral(" Where ") + cond + QStringLiteral("BillDate>=? And BillDate<?");
    // The bound values follow the order of the placeholders: kind, approval status, lo, hi.
    auto src = gDbAdo->OpenRsParams(select, {kind, QStringLiteral("办理审结"), lo, hi});
    if (!src)
        anlyFail("AnlyEquipIO", select, gDbAdo->GetLastError());
    std::vector<IORow> rows;
    while (!src->IsEOF()) {
        IORow r;
        // The ID is read as its leading number, or 0 when there is none.
        r.sourceId = lwconv::leadingLongOrZero(src->Fields(0).Text());
        for (const char *col : kIOColumns)
            r.values << src->Fields(QString::fromLatin1(col)).Value();
        // Name and model make the item; a missing one counts as empty, so such a record keeps its own item.
        r.key = src->Text(QStringLiteral("Name")) + QLatin1Char('_') + src->Text(QStringLiteral("XHType"));
        r.billDate = src->Fields(QStringLiteral("BillDate")).Value().toDateTime();
        const auto buy = lwconv::dateFromText(src->Text(QStringLiteral("BuyDate")));
        // The memo joins buy date, person and vendor with '_'. An unreadable buy date leaves the
        // first part empty, but the separator stays.
        r.memo = (buy ? buy->date().toString(QStringLiteral("yyyy-MM-dd")) : QString()) + QLatin1Char('_')
            + src->Text(QStringLiteral("EmpMan")) + QLatin1Char('_') + src->Text(QStringLiteral("Vender"));
        r.amountIn = ioNumber(src->Fields(QStringLiteral("Amount1")).Value());
        r.amountOut = ioNumber(src->Fields(QStringLiteral("Amount2")).Value());
        r.valueIn = ioNumber(src->Fields(QStringLiteral("SumP1")).Value());
        r.valueOut = ioNumber(src->Fields(QStringLiteral("SumP2")).Value());
        rows.push_back(std::move(r));
        src->MoveNext();
    }
    // The source set is released before the writes begin.
    src.reset();
    // Sorting by item key (case-insensitive), then bill date, then source ID fixes the order in
    // which the running balance is added up. Stability plus the ID tie-break makes repeat runs
    // give the same register.
    std::stable_sort(rows.begin(), rows.end(), [](const IORow &a, const IORow &b) {
        if (const int k = a.key.compare(b.key, Qt::CaseInsensitive))
            return k < 0;
        if (a.billDate != b.billDate)
            return a.billDate < b.billDate;
        return a.sourceId < b.sourceId;
    });
    QStringList marks;
    // There are 27 movement columns plus ID, NameX, MemoF, Amount3 and SumP3, so 32 placeholders
    // in the order the values are built below.
    for (int i = 0; i < int(std::size(kIOColumns)) + 5; ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID,NameX,") + cols.join(u',')
        + QStringLiteral(",MemoF,Amount3,SumP3) Values (") + marks.join(u',') + QLatin1Char(')');
    {
        DbTransaction tx(*gDbAdo);
        // Old rows are deleted in the same transaction as the new ones are written, so a failed
        // run leaves the previous register in place.
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + table))
            anlyFail("AnlyEquipIO", table, gDbAdo->GetLastError());
        mdlSystem::ProgressTicker ticker(qint64(rows.size()));
        double q = 0, v = 0;
        QString previous;
        for (size_t i = 0; i < rows.size(); ++i) {
            const IORow &r = rows[i];
            // Each item keeps its own balance; fixed assets run one balance over the whole register.
            const bool newItem = !fixedAssets && (i == 0 || r.key.compare(previous, Qt::CaseInsensitive) != 0);
            // For one item with rows of +5 in then 2 out, Amount3 reads 5 and then 3. The next
            // item starts again from its own first row.
            if (i == 0 || newItem) {
                q = r.amountIn - r.amountOut;
                v = r.valueIn - r.valueOut;
            } else {
                q += r.amountIn - r.amountOut;
                v += r.valueIn - r.valueOut;
            }
            previous = r.key;
            // The ID is the 1-based position in the sorted order, so the final "Order By ID"
            // returns the register in that order.
            QVariantList values{qint64(i + 1), r.key};
            values << r.values << r.memo << q << v;
            if (!gDbAdo->ExecParams(insert, values))
                anlyFail("AnlyEquipIO", insert, gDbAdo->GetLastError());
            ticker.step(qint64(i + 1));
        }
        // The result is opened only after commit, so it reads the finished table.
        if (!tx.commit())
            anlyFail("AnlyEquipIO", QStringLiteral("commit"), gDbAdo->GetLastError());
    }
    const QString result = QStringLiteral("Select * From ") + table + QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result, 3, 1, 3, 600);
    if (!rs)
        anlyFail("AnlyEquipIO", result, gDbAdo->GetLastError());
    return rs;
}

} // namespace mdlRpt

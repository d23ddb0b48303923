/*
 * Maintenance jobs on the account database: scrapping assets at the end of their life, rent sums
 * of lent assets, generating a card's items, lease states of units, and employees' ages and years
 * of service. Each Run function takes the database and the date as arguments, does its writes in
 * one DbTransaction and returns a JobResult with ok, count, message and icon. Failures pass
 * through jobFailed or jobFailedDb, which log the statement. The wrappers without Run take gDbAdo
 * and the current date, hold a wait cursor during the run and then show the message.
 * ProcAutoCalcRun runs the age or lease job once a day per parameter key.
 */
#include "workflow/mdlSystemJobs.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemParm.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mdlSystem {

namespace {

// The UseState of a scrapped card: cards already in it are skipped, and found cards are set to it.
const QString kScrapped = QStringLiteral("已报废");

// A failed job: logged with its last statement, nothing kept, the reason for the user.
JobResult jobFailed(const QString &job, const QString &sql, const QString &reason, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), job, sql, reason);
    JobResult r;
    r.message = what + QStringLiteral("未能完成：") + reason;
    r.icon = lw::vbExclamation;
    return r;
}

// A job stopped by a failed statement: the engine's own wording (English, SQLite's or the server's) goes
// to the error log, the user reads the cause in Chinese.
JobResult jobFailedDb(const QString &job, const QString &sql, const Quarrydb11 &db, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), job, sql, db.GetLastError());
    JobResult r;
    r.message = what + QStringLiteral("未能完成：") + db.LastError().userText();
    r.icon = lw::vbExclamation;
    return r;
}

// A refusal carries only the text and the icon; nothing is logged.
JobResult refusal(const QString &text)
{
    JobResult r;
    r.message = text;
    r.icon = lw::vbExclamation;
    return r;
}

// Start of the given day, the reference for the end-of-life comparison and the DateDiff and Year
// parameters.
QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

void showResult(const JobResult &r)
{
    // An empty message, as ProcAutoCalcRun leaves for unforced runs, shows nothing.
    if (!r.message.isEmpty())
        lw::MsgBox(r.message, r.icon);
}

} // namespace

// Day text in yyyy-MM-dd, the form stored under the daily job keys.
QString JobDateText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

JobResult EquipAutoBFRun(Quarrydb11 &db, const QDate &today)
{
    const QString job = QStringLiteral("EquipAutoBF");
    // The cards in use with a start and a life are read once; the end of each life (start + UseYears x 365
    // days) is computed here and compared with today at midnight: strictly later means the life has ended.
    // The cards found are then scrapped by their keys, a few hundred to a statement, in the same unit of work.
    const QString sql = QStringLiteral("Select ID, Code, Name, BeginDate, UseYears From EquipMent Where UseState<>? "
                                       "And BeginDate Is Not Null And UseYears Is Not Null Order By ID");
    const QString what = QStringLiteral("自动报废");
    const QDateTime dayStart = midnight(today);
    struct Row {
        qint64 id;
        QString code, name;
    };
    std::vector<Row> rows;
    {
        DbTransaction tx(db);
        if (!tx.ok())
            return jobFailedDb(job, sql, db, what);
        const auto rs = db.OpenRsParams(sql, {kScrapped});
        if (!rs)
            return jobFailedDb(job, sql, db, what);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QDateTime begin = rs->Fields(3).Value().toDateTime();
            // A begin date that does not convert is skipped, not treated as ended.
            if (!begin.isValid())
                continue;
            // UseYears may be fractional: 2.5 gives 912.5 days, 78,840,000,000 ms after rounding
            // to whole milliseconds.
            const double days = rs->Fields(4).Value().toDouble() * 365.0;
            // A card begun 10 days ago with UseYears 0.02 (7.3 days) has ended before today's
            // midnight and is picked.
            if (begin.addMSecs(qint64(std::llround(days * 86400000.0))) < dayStart)
                rows.push_back({qint64(rs->Fields(0).Value().toLongLong()), rs->Fields(1).Text(), rs->Fields(2).Text()});
        }
        // Ids are bound 500 to a statement: 1,203 cards give statements of 500, 500 and 203 ids.
        constexpr std::size_t kChunk = 500;
        for (std::size_t first = 0; first < rows.size(); first += kChunk) {
            const std::size_t n = std::min(kChunk, rows.size() - first);
            QVariantList params{kScrapped};
            params.reserve(qsizetype(n) + 1);
            for (std::size_t i = first; i < first + n; ++i)
                params << rows[i].id;
            QString update = QStringLiteral("Update EquipMent Set UseState=? Where ID In (?");
            // The first placeholder is written out and the rest repeated, so n=3 gives "In
            // (?,?,?)"; n is at least 1 because first < rows.size().
            update += QStringLiteral(",?").repeated(qsizetype(n) - 1) + QLatin1Char(')');
            if (!db.ExecParams(update, params))
                return jobFailedDb(job, update.left(80), db, what);
        }
        // The read and all updates commit together; an earlier return leaves the transaction
        // uncommitted.
        if (!tx.commit())
            return jobFailedDb(job, sql, db, what);
    }
    // The listing and the first cards named follow ascending id.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
    JobResult r;
    r.ok = true;
    r.count = int(rows.size());
    r.icon = lw::vbExclamation;
    // No card to scrap is still a success, with count 0 and its own message.
    if (rows.empty()) {
        r.message = QStringLiteral("无有效的报废资产信息！");
        return r;
    }
    // The message box must fit the screen: a long run names its first cards and says that more follow.
    constexpr std::size_t kListed = 30;
    QString list;
    for (std::size_t i = 0; i < rows.size() && i < kListed; ++i)
        list += QLatin1Char('[') + rows[i].code + QLatin1Char(']') + rows[i].name + QLatin1Char('\r');
    if (rows.size() > kListed)
        list += QStringLiteral("……\r");
    r.message = QStringLiteral("自动报废成功，共报废 ") + QString::number(r.count) + QStringLiteral("个资产！\r") + list;
    return r;
}

JobResult EquipAutoCalcRentRun(Quarrydb11 &db, const QDate &today)
{
    const QString job = QStringLiteral("EquipAutoCalcRent");
    // Whole days from the lending date to today, from 0 up (a lending dated later has earned nothing yet).
    const QString days = QStringLiteral("IIf(DateDiff('d', JCDate, ?)>0, DateDiff('d', JCDate, ?), 0)");
    // SumRent is the day count times the largest DayRent found for the asset in v_EquipMent, or 0
    // when none; a lending 12 days ago at DayRent 5 gives 60. Only 借出 rows with a lending date and
    // an asset in the view change.
    const QString sql = QStringLiteral("Update Equip_IO Set SumRent=") + days
        + QStringLiteral("*(Select Nz(Max(M.DayRent),0) From v_EquipMent As M Where M.ID=Equip_IO.ObjID) "
                         "Where ZCIOType=? And JCDate Is Not Null And ObjID In (Select ID From v_EquipMent)");
    // Midnight is bound to both DateDiff parameters, so the day count does not depend on the time
    // the job runs.
    const QDateTime day = midnight(today);
    qint64 changed = 0;
    {
        DbTransaction tx(db);
        if (!tx.ok() || !db.ExecParams(sql, {day, day, QStringLiteral("借出")}))
            return jobFailedDb(job, sql, db, QStringLiteral("自动计算日租金"));
        // The affected count is read before commit and reported as the number of assets; 0 gives
        // the no-lending message.
        changed = db.RowsAffected();
        if (!tx.commit())
            return jobFailedDb(job, sql, db, QStringLiteral("自动计算日租金"));
    }
    JobResult r;
    r.ok = true;
    r.count = int(changed);
    r.icon = lw::vbExclamation;
    r.message = changed == 0 ? QStringLiteral("无有效的资产借出信息！")
                             : QStringLiteral("自动计算日租金成功，共有 ") + QString::number(changed) + QStringLiteral("个资产！\r");
    return r;
}

JobResult EquipAutoBuildFSRun(Quarrydb11 &db, Quarrydb11 &sys, int assetId, int itemTypeId)
{
    const QString job = QStringLiteral("EquipAutoBuildFS");
    const QString what = QStringLiteral("自动生成资产明细");
    // Ids below 1 are refused before either database is read.
    if (assetId < 1)
        return refusal(QStringLiteral("请选定资产！"));
    const QString typeSql = QStringLiteral("Select tblName From DBTblList Where ID=?");
    const auto type = sys.OpenRsParams(typeSql, {itemTypeId});
    if (!type)
        return jobFailedDb(job, typeSql, sys, what);
    const QString table = type->IsEOF() ? QString() : type->Fields(0).Text().trimmed();
    // The item table is named by the record type in the system database and must pass isPlainName,
    // since it is pasted into the SQL below.
    if (!SqlQuote::isPlainName(table))
        return jobFailed(job, typeSql, QStringLiteral("记录类型 %1 没有定义明细表").arg(itemTypeId), what);

    const QString assetSql = QStringLiteral("Select ID, Code, Amount, AuthStatus, Address, CKName From EquipMent Where ID=?");
    const auto asset = db.OpenRsParams(assetSql, {assetId});
    if (!asset)
        return jobFailedDb(job, assetSql, db, what);
    if (asset->IsEOF())
        return refusal(QStringLiteral("请选定资产！"));
    // Only a card in 未提交/未通过 gets items.
    if (asset->Fields(QStringLiteral("AuthStatus")).Text() != QStringLiteral("未提交/未通过"))
        return refusal(QStringLiteral("只有未提交未审核状态才能做生成操作,切勿重复生成资产明细！"));
    const QString code = asset->Fields(QStringLiteral("Code")).Text();
    if (code.isEmpty())
        return refusal(QStringLiteral("资产编码不能为空！"));
    // Amount is rounded half to even: 2.5 gives 2 and 3.5 gives 4. A negative count is refused,
    // and 0 passes and inserts nothing.
    const int n = lwconv::roundHalfEven(asset->Fields(QStringLiteral("Amount")).Value().toDouble());
    if (n < 0)
        return refusal(QStringLiteral("无有效生成资产！"));
    const QString address = asset->Fields(QStringLiteral("Address")).Text();
    const QString ckName = asset->Fields(QStringLiteral("CKName")).Text();

    const QString countSql = QStringLiteral("Select Count(*) From %1 Where ObjID=?").arg(table);
    const QString insertSql = QStringLiteral("Insert Into %1 (ID, Code, BarCode, Address, CKName, Amount, ObjID, LYType, DBState) "
                                             "Values (?, ?, ?, ?, ?, 1, ?, ?, ?)")
                                  .arg(table);
    {
        DbTransaction tx(db);
        if (!tx.ok())
            return jobFailedDb(job, countSql, db, what);
        // Items of the card exist already: a second set would repeat their bar codes.
        const auto existing = db.OpenRsParams(countSql, {assetId});
        if (!existing)
            return jobFailedDb(job, countSql, db, what);
        const int have = lwconv::leadingLongOrZero(existing->Fields(0).Text());
        // The count is read inside the same transaction as the inserts.
        if (have > 0)
            return refusal(QStringLiteral("该资产已经生成了 %1 条资产明细，切勿重复生成资产明细！").arg(have));
        if (n > 0) {
            // One NextId call reserves n ids, and item k takes first + k - 1.
            const qint64 first = db.NextId(table, QStringLiteral("ID"), n);
            if (first <= 0)
                return jobFailedDb(job, insertSql, db, what);
            for (int k = 1; k <= n; ++k) {
                // The bar code is the card code plus the item number padded to three digits: code
                // A100, item 7 gives A100007; past 999 the number takes more digits.
                const QString barCode = code + QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
                // Each item is one unit, 入库 and 调拨中, with the card's address and store.
                if (!db.ExecParams(insertSql, {first + k - 1, code, barCode, address, ckName, assetId,
                                               QStringLiteral("入库"), QStringLiteral("调拨中")}))
                    return jobFailedDb(job, insertSql, db, what);
            }
        }
        if (!tx.commit())
            return jobFailedDb(job, insertSql, db, what);
    }
    JobResult r;
    r.ok = true;
    r.count = n;
    r.icon = lw::vbExclamation;
    r.message = QStringLiteral("自动生成，共有 ") + QString::number(n) + QStringLiteral("个资产！\r");
    return r;
}

JobResult HTZWAutoCalcRun(Quarrydb11 &db, const QDateTime &now)
{
    const QString job = QStringLiteral("HTZWAutoCalc");
    // Every 出租 or 承租 unit first goes back to 未租, so a unit whose contracts have all ended loses
    // its state.
    const QString reset = QStringLiteral("Update HT_ZWB Set ZLState=? Where ZLState=? Or ZLState=?");
    // A unit under a running receipt contract is leased out, whatever payment contract runs beside it: the
    // payment side is written first and the receipt side over it.
    const QString mark = QStringLiteral("Update HT_ZWB Set ZLState=? Where Code In (Select ZLCode From v_htzlb "
                                        "Where BeginDate<? And EndDate>? And HTSFType=?)");
    const QString out = QStringLiteral("出租"), in = QStringLiteral("承租");
    // last follows the statement in progress, so the log names the one that failed.
    QString last = reset;
    {
        DbTransaction tx(db);
        bool ok = tx.ok() && db.ExecParams(reset, {QStringLiteral("未租"), out, in});
        if (ok) {
            last = mark;
            // A contract runs when it began strictly before now and ends strictly after; HTSFType
            // -1 writes 承租 and 1 writes 出租.
            ok = db.ExecParams(mark, {in, now, now, -1}) && db.ExecParams(mark, {out, now, now, 1});
        }
        if (!ok || !tx.commit())
            return jobFailedDb(job, last, db, QStringLiteral("租赁状态重算"));
    }
    JobResult r;
    r.ok = true;
    return r;
}

JobResult RSAutoCalcAgeRun(Quarrydb11 &db, const QDate &today)
{
    const QString job = QStringLiteral("RSAutoCalcAge");
    // Whole years completed: the difference of the years, less one while this year's anniversary is still
    // to come (a birthday of 29 February counts from 1 March in other years).
    const auto years = [](const QString &column) {
        // Month*100+Day gives a comparable number: with today 15 March (315), a birthday on 20
        // March (320) subtracts 1.
        return QStringLiteral("Year(?)-Year(%1)-IIf(Month(%1)*100+Day(%1)>?, 1, 0)").arg(column);
    };
    const int monthDay = today.month() * 100 + today.day();
    const QDateTime day = midnight(today);
    // Years of service change only for 在职 employees; the age statement below updates every row.
    const QString service = QStringLiteral("Update Rs_Employee Set WorkYears=") + years(QStringLiteral("RZDate"))
        + QStringLiteral(" Where ZZState=?");
    const QString age = QStringLiteral("Update Rs_Employee Set Age=") + years(QStringLiteral("birthday"));
    // A date after today (a typing error) gives 0, not a negative count.
    const QString futureService = QStringLiteral("Update Rs_Employee Set WorkYears=0 Where ZZState=? And RZDate>?");
    const QString futureAge = QStringLiteral("Update Rs_Employee Set Age=0 Where birthday>?");
    QString last = service;
    {
        DbTransaction tx(db);
        // Each step runs only after the previous one succeeded; the zero resets come after the
        // computations so that they overwrite the negative results.
        bool ok = tx.ok() && db.ExecParams(service, {day, monthDay, QStringLiteral("在职")});
        if (ok) {
            last = age;
            ok = db.ExecParams(age, {day, monthDay});
        }
        if (ok) {
            last = futureService;
            ok = db.ExecParams(futureService, {QStringLiteral("在职"), day});
        }
        if (ok) {
            last = futureAge;
            ok = db.ExecParams(futureAge, {day});
        }
        if (!ok || !tx.commit())
            return jobFailedDb(job, last, db, QStringLiteral("年龄和工龄重算"));
    }
    JobResult r;
    r.ok = true;
    return r;
}

JobResult ProcAutoCalcRun(const QString &table, bool force, const QDate &today)
{
    const QString lower = table.toLower();
    QString key;
    // A table other than the two leaves run null; the result is then ok, and only the forced
    // message applies.
    JobResult (*run)(const QDate &) = nullptr;
    if (lower == QLatin1String("rs_employee")) {
        key = QStringLiteral("RSAutoCalcAge");
        run = [](const QDate &day) { return RSAutoCalcAge(day); };
    } else if (lower == QLatin1String("ht_zwb")) {
        key = QStringLiteral("HT_ZWBCalc");
        // The lease job gets today's date with the current clock time as its now.
        run = [](const QDate &day) { return HTZWAutoCalc(QDateTime(day, QTime::currentTime())); };
    }
    JobResult r;
    r.ok = true;
    if (run) {
        const QString todayText = JobDateText(today);
        // The first call ever creates the key with today's date and so runs nothing.
        const QString lastText = GetParmValue(key, todayText);
        const std::optional<QDateTime> last = lwconv::dateFromText(lastText);
        // A stored text that is no date counts as another day: the job runs and the key is mended.
        if (force || !last || last->date() != today) {
            r = run(today);
            // The date is stored only after a successful run, so a failed day is tried again at
            // the next opening.
            if (r.ok)
                SetParmValue(key, todayText);
        }
    }
    // A forced success gets the info message; a forced failure keeps the job's own message.
    if (force && r.ok) {
        r.icon = lw::vbInformation;
        r.message = QStringLiteral("重算成功，请重新加载！\r注意：系统会每天自动计算一次，所以不必每次点击这个自动重算按钮！");
    } else if (!force) {
        // The opening of a list says nothing; a failure is in the error log.
        r.message.clear();
        r.icon = 0;
    }
    return r;
}

bool EquipAutoBF()
{
    // Without an open account database this returns false and shows nothing.
    if (!gDbAdo)
        return false;
    JobResult r;
    {
        // The wait cursor is scoped to the run, so it is gone before the message box opens.
        lw::WaitCursor wait;
        r = EquipAutoBFRun(*gDbAdo, QDate::currentDate());
    }
    showResult(r);
    return r.ok;
}

void EquipAutoCalcRent()
{
    if (!gDbAdo)
        return;
    JobResult r;
    {
        lw::WaitCursor wait;
        r = EquipAutoCalcRentRun(*gDbAdo, QDate::currentDate());
    }
    showResult(r);
}

void EquipAutoBuildFS(lw::ui::FlexGrid *grid, int itemTypeId)
{
    if (!grid || !gDbAdo || !gDbSys)
        return;
    // A fixed current row does nothing.
    if (grid->row() < grid->fixedRows())
        return;
    const int col = grid->colIndex(u"ID");
    // The ID cell's leading number is rounded half to even; a missing column gives 0, which the
    // run refuses.
    const int id = col < 0 ? 0 : lwconv::roundHalfEven(lwconv::leadingNumber(grid->textMatrix(grid->row(), col)));
    JobResult r;
    {
        lw::WaitCursor wait;
        r = EquipAutoBuildFSRun(*gDbAdo, *gDbSys, id, itemTypeId);
    }
    showResult(r);
}

JobResult HTZWAutoCalc(const QDateTime &now)
{
    // This and RSAutoCalcAge show no message; ProcAutoCalcRun takes their result and decides what
    // is shown.
    if (!gDbAdo)
        return jobFailed(QStringLiteral("HTZWAutoCalc"), QString(), QStringLiteral("没有打开的帐套"), QStringLiteral("租赁状态重算"));
    lw::WaitCursor wait;
    return HTZWAutoCalcRun(*gDbAdo, now);
}

JobResult RSAutoCalcAge(const QDate &today)
{
    if (!gDbAdo)
        return jobFailed(QStringLiteral("RSAutoCalcAge"), QString(), QStringLiteral("没有打开的帐套"), QStringLiteral("年龄和工龄重算"));
    lw::WaitCursor wait;
    return RSAutoCalcAgeRun(*gDbAdo, today);
}

void ProcAutoCalc(const QString &table, bool force)
{
    JobResult r;
    {
        lw::WaitCursor wait;
        r = ProcAutoCalcRun(table, force, QDate::currentDate());
    }
    showResult(r);
}

} // namespace mdlSystem

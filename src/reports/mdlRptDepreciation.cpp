#include "reports/mdlRptDepreciation.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlIndex.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "reports/clsZJF.h"
#include "startup/mdlSystemDb.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

// The progress bar for the length of a run, switched off however the run ends.
class DeprProgress {
public:
    DeprProgress() { mdlSystem::ProgressOn(QStringLiteral("正在计算折旧费")); }
    ~DeprProgress() { mdlSystem::ProgressOff(); }
    DeprProgress(const DeprProgress &) = delete;
    DeprProgress &operator=(const DeprProgress &) = delete;
};

bool deprFail(const QString &proc, const QString &context, const QString &reason, QString *why)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, context, reason);
    if (why)
        *why = reason;
    return false;
}

// The same for a failed statement of the set: the engine's wording goes to the log, the user reads the
// cause in Chinese.
bool deprFailDb(const QString &proc, const QString &context, QString *why)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, context, gDbAdo->GetLastError());
    if (why)
        *why = gDbAdo->LastError().userText();
    return false;
}

// The card columns copied into a line or a report row, in this order.
const char *const kDeprCardColumns[] = {"Code",   "Name",     "OriginValue", "EndValue", "UseYears", "JRate",
                                        "ZJType", "ZJMethod", "BeginDate",   "DelFlag",  "DelDate"};

QString deprCardSelect()
{
    QString cols = QStringLiteral("ID");
    for (const char *c : kDeprCardColumns)
        cols += QLatin1Char(',') + QString::fromLatin1(c);
    return QStringLiteral("Select ") + cols + QStringLiteral(" From EquipMent");
}

// Rows written by one INSERT: the monthly run's lines, the report's work rows.
constexpr int kDeprLinesPerInsert = 100;

QString deprPlaceholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Rows written many to one INSERT, as the monthly run writes its lines and the report its work rows: a
// statement of its own for every row costs more than the row's figures, and on a server a round trip.
// The caller appends one row's values to `values`, then calls rowAdded; flush writes what is left.
class DeprRowBatch {
public:
    // `insertHead` is the statement up to and including "Values ".
    DeprRowBatch(const QString &insertHead, int valuesPerRow)
        : m_head(insertHead), m_row(QLatin1Char('(') + deprPlaceholders(valuesPerRow) + QLatin1Char(')')),
          m_full(statementOf(kDeprLinesPerInsert))
    {
        values.reserve(qsizetype(kDeprLinesPerInsert) * valuesPerRow);
    }
    QVariantList values; // the values of the rows not yet written, row after row
    // Writes the batch once it is full; false when its INSERT failed.
    bool rowAdded() { return ++m_pending < kDeprLinesPerInsert || flush(); }
    // Writes the rows not yet written (none: nothing to do); false when the INSERT failed.
    bool flush()
    {
        const bool ok = m_pending == 0
            || gDbAdo->ExecParams(m_pending == kDeprLinesPerInsert ? m_full : statementOf(m_pending), values);
        values.clear();
        m_pending = 0;
        return ok;
    }

private:
    QString statementOf(int rows) const
    {
        QStringList all;
        for (int i = 0; i < rows; ++i)
            all << m_row;
        return m_head + all.join(QLatin1Char(','));
    }
    QString m_head, m_row, m_full;
    int m_pending = 0;
};

// What one month's attempt left behind when it failed.
enum class DeprAttempt { Done, Failed, HeaderTaken };

// The month's last day: the date the month is booked on (header, lines, cost rows and the calculation).
QDateTime deprMonthEnd(int year, int month)
{
    return QDateTime(QDate(year, month, 1).addMonths(1).addDays(-1), QTime(0, 0));
}

// The condition that selects the lines and cost rows of the cards passing the filter ("" for all).
QString deprSelectedCards(const QString &filter)
{
    return filter.isEmpty() ? QString()
                            : QStringLiteral(" And ObjID In (Select ID From EquipMent Where 1=1 ") + filter
            + QStringLiteral(")");
}

// Notes of a card the month charges nothing for although it has a method: not yet in use in the month,
// a residual value above the original value, dates that cannot be read.
void deprNote(mdlRpt::ZJRunResult &r, const clsZJF &z, bool calculated, const QString &code)
{
    QStringList *list = nullptr;
    if (!calculated)
        list = &r.unreadable;
    else if (z.SYMonths < 0)
        list = &r.notInUse;
    else if (lwzjf::MethodOf(z.ZJMethod) != lwzjf::Method::None && z.EndValue > z.OriginValue)
        list = &r.residualAboveCost;
    if (list)
        list->append(code);
}

DeprAttempt deprRunMonth(int year, int month, const QString &filter, mdlRpt::ZJRunResult *result, QString *why)
{
    const QString proc = QStringLiteral("CalcEquipZJ");
    const QString ctx = QStringLiteral("%1-%2").arg(year).arg(month);
    const auto dbFail = [&](const QString &what) {
        deprFailDb(proc, ctx + QLatin1Char(' ') + what, why);
        return DeprAttempt::Failed;
    };
    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        return dbFail(QStringLiteral("begin"));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime monthEnd = deprMonthEnd(year, month);
    // The header first: its row (or, for a new month, its unique year and month) is what a second user
    // booking the same month waits on until this run is committed.
    auto head = gDbAdo->OpenRsParams(QStringLiteral("Select ID From Equip_ZJB Where ZJYear=? And ZJMonth=?"),
                                     {year, month});
    if (!head)
        return dbFail(QStringLiteral("Equip_ZJB"));
    int headerId = 0;
    if (head->IsEOF()) {
        headerId = mdlIndex::GetNextID(gDbAdo, QStringLiteral("Equip_ZJB"));
        if (!gDbAdo->ExecParams(
                QStringLiteral(
                    "Insert Into Equip_ZJB (ID,ZJYear,ZJMonth,ZJDate,BillDate,BillMan) Values (?,?,?,?,?,?)"),
                {headerId, year, month, monthEnd, now, gCurUserName})) {
            const bool taken = gDbAdo->LastError().category() == DbError::Category::Constraint;
            dbFail(QStringLiteral("Equip_ZJB"));
            return taken ? DeprAttempt::HeaderTaken : DeprAttempt::Failed;
        }
    } else {
        headerId = int(lwconv::leadingLongOrZero(head->Fields(0).Text()));
        if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_ZJB Set ZJDate=?, BillDate=?, BillMan=? Where ID=?"),
                                {monthEnd, now, gCurUserName, headerId}))
            return dbFail(QStringLiteral("Equip_ZJB"));
    }
    head.reset();
    // Only the lines and cost rows of the cards this run books are replaced; a filtered run leaves the
    // month's other lines as they were.
    const QString selected = deprSelectedCards(filter);
    if (!gDbAdo->ExecParams(QStringLiteral("Delete From Equip_ZJDetail Where ZJYear=? And ZJMonth=?") + selected,
                            {year, month}))
        return dbFail(QStringLiteral("Equip_ZJDetail"));
    if (!gDbAdo->ExecParams(QStringLiteral("Delete From Equip_FY Where ZJID=?") + selected, {headerId}))
        return dbFail(QStringLiteral("Equip_FY"));
    auto cards = gDbAdo->OpenRs(deprCardSelect() + QStringLiteral(" Where 1=1 ") + filter, 3, 1, 3, 600);
    if (!cards)
        return dbFail(QStringLiteral("EquipMent"));
    const int total = cards->RecordCount();
    // The lines take their ids from one block and go in many to a statement: a server then spends neither
    // an id look-up nor a round trip on every line.
    const qint64 firstId = total > 0 ? gDbAdo->NextId(QStringLiteral("Equip_ZJDetail"), QString(), total) : 1;
    if (firstId <= 0)
        return dbFail(QStringLiteral("Equip_ZJDetail"));
    QString lineInsert = QStringLiteral("Insert Into Equip_ZJDetail (ID,ObjID");
    for (const char *c : kDeprCardColumns)
        lineInsert += QLatin1Char(',') + QString::fromLatin1(c);
    lineInsert += QStringLiteral(",PID,ZJDate,ZJYear,ZJMonth,SYYears,SYMonths,CurMonthZJVal,CurVal,LjZjVal,CurYearZJVal) Values ");
    DeprRowBatch batch(lineInsert, 2 + int(std::size(kDeprCardColumns)) + 10);
    QVariantList &values = batch.values;
    const QString runText = lwconv::dateText(monthEnd);
    mdlRpt::ZJRunResult notes;
    mdlSystem::ProgressTicker ticker(total);
    int done = 0;
    while (!cards->IsEOF()) {
        clsZJF z;
        z.CalcDate = runText;
        QString unread;
        z.Serial(true, *cards, &unread); // a card whose dates cannot be read gets zero figures
        deprNote(notes, z, unread.isEmpty(), cards->Fields(QStringLiteral("Code")).Text());
        values << firstId + done << cards->Fields(0).Value();
        for (const char *c : kDeprCardColumns)
            values << cards->Fields(QString::fromLatin1(c)).Value();
        values << headerId << runText << year << month << z.SYYears << z.SYMonths << z.CurMonthZJVal << z.CurVal
               << z.LjZjVal << z.CurYearZJVal;
        if (!batch.rowAdded())
            return dbFail(QStringLiteral("Equip_ZJDetail ") + cards->Fields(0).Text());
        ticker.step(++done);
        cards->MoveNext();
    }
    if (!batch.flush())
        return dbFail(QStringLiteral("Equip_ZJDetail"));
    cards.reset();
    // One cost row per line of this run, dated like the month's header.
    if (!gDbAdo->ExecParams(
            QStringLiteral("Insert Into Equip_FY (ObjID,ZJID,ZJF,FYLY) Select ObjID,PID,CurMonthZJVal,'折旧费' "
                           "From Equip_ZJDetail Where PID=? And ID>=? And ID<?"),
            {headerId, firstId, firstId + total}))
        return dbFail(QStringLiteral("Equip_FY"));
    if (!gDbAdo->ExecParams(QStringLiteral("Update Equip_FY Set TJDate=? Where ZJID=?"), {monthEnd, headerId}))
        return dbFail(QStringLiteral("Equip_FY"));
    if (!tx.commit())
        return dbFail(QStringLiteral("commit"));
    if (result) {
        notes.headerId = headerId;
        notes.lines = done;
        *result = notes;
    }
    return DeprAttempt::Done;
}

// The report's opening side: the last day of the month before the period's first month. Depreciation is
// charged by calendar month and the month of a calculation date counts in full, so the accumulated value
// there, taken from the one at the period's end, is the charge of every month the period touches (a
// period inside one month gives that month's charge, not 0).
QDate deprOpeningDate(const QDate &start)
{
    return QDate(start.year(), start.month(), 1).addDays(-1);
}

// The card columns of the report's narrow result: E.ID and every column of EquipMent whose name matches
// one of `fields` without regard to case, in the table's order ("E.ID,E.Code,..."). Every column a look-up
// by name could pick in the whole result (the exact spelling first, or the first match without regard to
// case) stays, in the same order before the figures, so each field finds the same column. Empty when a
// column's name cannot stand in a statement as it is (the whole result is read then); nothing when the
// table's columns cannot be read.
std::optional<QString> deprCardColumnsFor(const QStringList &fields)
{
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where 1=0"));
    if (!rs)
        return std::nullopt;
    QStringList cols;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Fields(i).Name();
        const bool wanted = name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0
            || fields.contains(name, Qt::CaseInsensitive);
        if (!wanted)
            continue;
        if (!SqlQuote::isPlainName(name))
            return QString();
        cols << QStringLiteral("E.") + name;
    }
    return cols.join(QLatin1Char(','));
}

// The months a card had been in use by the calculator's date: counted to its scrapping month once it is
// scrapped, 0 before it goes into use. The calculator itself counts a scrapped card's months on to the
// calculation date, and a card not yet in use negative: neither is time in use within a period.
int deprMonthsInUse(const clsZJF &z)
{
    int months = z.SYMonths;
    if (z.DelFlag) {
        const auto begin = lwconv::dateFromText(z.BeginDate);
        const auto del = lwconv::dateFromText(z.DelDate);
        const auto calc = lwconv::dateFromText(z.CalcDate);
        if (begin && del && calc && del->date() <= calc->date())
            months = lwzjf::MonthsBetween(begin->date(), del->date());
    }
    return std::max(0, months);
}

} // namespace

namespace mdlRpt {

QString NormaliseAssetFilter(const QString &filter)
{
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return f;
    if (f.left(3).toLower() == QLatin1String("and"))
        return f;
    return QStringLiteral(" And ") + f;
}

bool CalcEquipZJ(const QDateTime &runDate, const QString &filter, ZJRunResult *result, QString *why)
{
    if (!gDbAdo)
        return deprFail(QStringLiteral("CalcEquipZJ"), QString(), QStringLiteral("没有打开的帐套"), why);
    if (!runDate.isValid())
        return deprFail(QStringLiteral("CalcEquipZJ"), QString(), QStringLiteral("计提日期无效"), why);
    const int year = runDate.date().year(), month = runDate.date().month();
    const QString f = NormaliseAssetFilter(filter);
    DeprProgress progress;
    QString reason;
    DeprAttempt a = deprRunMonth(year, month, f, result, &reason);
    // Two users booking the same new month: the second one's header insert waits for the first one's
    // header (unique by year and month) and fails once that commits; the second try finds and reuses it.
    if (a == DeprAttempt::HeaderTaken)
        a = deprRunMonth(year, month, f, result, &reason);
    if (a == DeprAttempt::Done)
        return true;
    const DbError::Category c = gDbAdo->LastError().category();
    if (c == DbError::Category::Busy || c == DbError::Category::Timeout || c == DbError::Category::Conflict)
        reason = QStringLiteral("另一用户正在计提或修改%1年%2月的折旧，请稍后再试。\r").arg(year).arg(month) + reason;
    if (why)
        *why = reason;
    return false;
}

QDate LastBookedMonth(bool *ok, QString *why)
{
    if (ok)
        *ok = false;
    if (!gDbAdo) {
        if (why)
            *why = QStringLiteral("没有打开的帐套");
        return QDate();
    }
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select ZJYear, ZJMonth From Equip_ZJB Where ZJMonth Between 1 And 12 "
                                                  "Order By ZJYear Desc, ZJMonth Desc"));
    if (!rs) {
        deprFailDb(QStringLiteral("LastBookedMonth"), QString(), why);
        return QDate();
    }
    if (ok)
        *ok = true;
    if (rs->IsEOF())
        return QDate();
    return QDate(int(lwconv::leadingLongOrZero(rs->Fields(0).Text())), int(lwconv::leadingLongOrZero(rs->Fields(1).Text())), 1);
}

bool IsMonthBooked(int year, int month, bool *ok)
{
    const auto rs = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=? And ZJMonth=?"),
                                                  {year, month})
                           : nullptr;
    if (ok)
        *ok = rs != nullptr;
    return rs && !rs->IsEOF() && lwconv::leadingLongOrZero(rs->Fields(0).Text()) > 0;
}

QDate ProposedMonth(const QDate &lastBooked, const QDate &today)
{
    if (lastBooked.isValid())
        return QDate(lastBooked.year(), lastBooked.month(), 1).addMonths(1);
    return QDate(today.year(), today.month(), 1);
}

QList<QDate> MonthsLeftUnbooked(const QDate &lastBooked, const QDate &chosen)
{
    QList<QDate> out;
    if (!lastBooked.isValid() || !chosen.isValid())
        return out;
    const QDate end(chosen.year(), chosen.month(), 1);
    for (QDate m = QDate(lastBooked.year(), lastBooked.month(), 1).addMonths(1); m < end; m = m.addMonths(1))
        out << m;
    return out;
}

QString MonthText(const QDate &month)
{
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}

QString MonthRangeText(const QList<QDate> &months)
{
    if (months.isEmpty())
        return QString();
    if (months.size() == 1)
        return MonthText(months.first());
    return MonthText(months.first()) + QStringLiteral("至") + MonthText(months.last())
        + QStringLiteral("（%1个月）").arg(months.size());
}

std::shared_ptr<Recordset> AnlyEquipZJF(const QString &start, const QString &end, const QString &filter, int grouping,
                                        bool hideScrapped, QString *workTable, const QStringList &cardFields,
                                        QString *wholeSql)
{
    if (wholeSql)
        wholeSql->clear();
    const QString proc = QStringLiteral("AnlyEquipZJF");
    const auto fail = [&](const QString &reason) -> std::shared_ptr<Recordset> {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, start + QStringLiteral(" - ") + end, reason);
        throw std::runtime_error(reason.toStdString());
    };
    if (!gDbAdo)
        return fail(QStringLiteral("没有打开的帐套"));
    const auto from = lwconv::dateFromText(start);
    const auto to = lwconv::dateFromText(end);
    if (!from || !to)
        return fail(QStringLiteral("统计期间的日期无效：") + start + QStringLiteral(" - ") + end);
    if (to->date() < from->date())
        return fail(QStringLiteral("统计期间的结束日期早于开始日期"));
    QString f = NormaliseAssetFilter(filter);
    if (hideScrapped)
        f += QStringLiteral(" And DelFlag=0");

    DeprProgress progress;
    QString table;
    try {
        table = mdlSystem::GetUserTmpTable(QStringLiteral("Equip_ZJF"), true, QString());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (workTable)
        *workTable = table;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + table))
            return fail(gDbAdo->GetLastError());
        auto cards = gDbAdo->OpenRs(deprCardSelect() + QStringLiteral(" Where ZJType>0 ") + f, 3, 1, 3, 600);
        if (!cards)
            return fail(gDbAdo->GetLastError());
        QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID");
        for (const char *c : kDeprCardColumns)
            insert += QLatin1Char(',') + QString::fromLatin1(c);
        insert += QStringLiteral(",CurMonthZJVal,LjZjVal,SYYears,SYMonths,CurVal,CurYearZJVal,CurMonthZJVal1,LJZJVal1,"
                                 "SYYears1,SYMonths1,CurVal1,CurYearZJVal1,PeriodZJVal,PeriodMonth) Values ");
        DeprRowBatch batch(insert, 1 + int(std::size(kDeprCardColumns)) + 14);
        QVariantList &values = batch.values;
        const QString endText = lwconv::dateText(*to);
        const QString startText = lwconv::dateText(QDateTime(deprOpeningDate(from->date()), QTime(0, 0)));
        mdlSystem::ProgressTicker ticker(cards->RecordCount());
        int done = 0;
        while (!cards->IsEOF()) {
            // The card's columns stand in the select in the order of kDeprCardColumns, after its ID.
            for (int f = 0; f <= int(std::size(kDeprCardColumns)); ++f)
                values << cards->Fields(f).Value();
            clsZJF z;
            z.CalcDate = endText;
            z.Serial(true, *cards);
            values << z.CurMonthZJVal << z.LjZjVal << z.SYYears << z.SYMonths << z.CurVal << z.CurYearZJVal;
            const double accEnd = z.LjZjVal;
            const int monthsEnd = deprMonthsInUse(z);
            z.CalcDate = startText;
            z.Serial(true, *cards);
            values << z.CurMonthZJVal << z.LjZjVal << z.SYYears << z.SYMonths << z.CurVal << z.CurYearZJVal
                   << accEnd - z.LjZjVal << monthsEnd - deprMonthsInUse(z);
            if (!batch.rowAdded())
                return fail(gDbAdo->GetLastError());
            ticker.step(++done);
            cards->MoveNext();
        }
        if (!batch.flush())
            return fail(gDbAdo->GetLastError());
        if (!tx.commit())
            return fail(gDbAdo->GetLastError());
    }
    const QString sums = QStringLiteral(
        "Sum(Z.OriginValue) As SumOriginValue,Sum(Z.EndValue) As SumEndValue,Sum(Z.CurVal) As SumCurVal, "
        "Sum(Z.CurMonthZJVal) As SumCurMonthZJVal,Sum(Z.CurYearZJVal) As SumCurYearZJVal, Sum(Z.LJZJVal) As SumLJZJVal "
        ",Sum(Z.PeriodZJVal) as SumPeriodZJVal,Sum(Z.CurVal1) As SumCurVal1, Sum(Z.CurMonthZJVal1) As "
        "SumCurMonthZJVal1,"
        "Sum(Z.CurYearZJVal1) As SumCurYearZJVal1, Sum(Z.LJZJVal1) As SumLJZJVal1");
    // Every row of the work table shows, with its card's columns where the card is still there.
    const QString join = QStringLiteral(" FROM ") + table
        + QStringLiteral(" AS Z LEFT JOIN EquipMent AS E ON E.ID = Z.ID ");
    QString sql;
    if (grouping == 1)
        sql = QStringLiteral("SELECT E.UseDepartMent,") + sums + join + QStringLiteral(" Group By E.UseDepartMent");
    else if (grouping == 2)
        sql = QStringLiteral("SELECT E.EquipType,") + sums + join + QStringLiteral(" Group By E.EquipType");
    else {
        const QString figures = QStringLiteral(
            " Z.SYYears, Z.SYMonths, Z.CurVal, Z.CurMonthZJVal,Z.CurYearZJVal, Z.LJZJVal, Z.SYYears1, Z.SYMonths1, "
            "Z.CurVal1, Z.CurMonthZJVal1,Z.CurYearZJVal1, Z.LJZJVal1,Z.PeriodZJVal,Z.PeriodMonth");
        const QString whole = QStringLiteral("SELECT E.*,") + figures + join;
        sql = whole;
        if (!cardFields.isEmpty()) {
            const std::optional<QString> cols = deprCardColumnsFor(cardFields);
            if (!cols)
                return fail(gDbAdo->GetLastError());
            if (!cols->isEmpty()) {
                sql = QStringLiteral("SELECT ") + *cols + QLatin1Char(',') + figures + join;
                if (wholeSql)
                    *wholeSql = whole;
            }
        }
    }
    auto rs = gDbAdo->OpenRs(sql, 3, 1, 3, 600);
    if (!rs)
        return fail(gDbAdo->GetLastError());
    return rs;
}

} // namespace mdlRpt

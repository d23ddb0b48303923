/*
 * Reads wage sheets and their set's items from the database and applies the wage rules to them:
 * the closed-month check run before wage lines change, the full-attendance day limit, and a line's
 * gross, deductions and net. ReadWageSheet and ReadWageItems feed RecomputeWageLines.
 * RecomputeWageLines finds each line's set, caches sheets and sets by id, computes the totals with
 * ComputeWageTotals and writes them back only after every read has succeeded. Id lists of any
 * length are queried in chunks of kCheckChunk ids, and chunkMarks builds each chunk's "?" marks.
 */
#include "workflow/WageRules.h"

#include "core/SystemConv.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace lwwages {

std::optional<WageSheet> ReadWageSheet(Quarrydb11 &db, int sheetId, QString *why)
{
    // Cleared first, so a nullopt with an empty `why` means the sheet does not exist rather than
    // that the read failed.
    if (why)
        why->clear();
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID, Name, GZDays, IsJZ, ZTID From GZ_GZZT Where ID=?"), {sheetId});
    if (!rs) {
        if (why)
            *why = db.GetLastError();
        return std::nullopt;
    }
    // No row means the sheet does not exist. `why` stays empty, and RecomputeWageLines relies on
    // that to treat the sheet as having no set.
    if (rs->IsEOF())
        return std::nullopt;
    WageSheet s;
    s.id = sheetId;
    s.name = rs->Fields(1).Text();
    s.days = lwconv::leadingLongOrZero(rs->Fields(2).Text());
    // IsJZ is read as a number, so any non-zero value closes the month, matching the S.IsJZ<>0
    // test of ClosedMonthRefusal.
    s.closed = lwconv::leadingNumber(rs->Fields(3).Text()) != 0;
    s.setId = lwconv::leadingLongOrZero(rs->Fields(4).Text());
    return s;
}

QString ClosedSheetText(const WageSheet &sheet)
{
    return QStringLiteral("工资表【%1】已经结账，不能修改！如需修改，请先在月末处理中反结账。").arg(sheet.name);
}

bool IsWageLineTable(const QString &table)
{
    return table.trimmed().compare(QLatin1String(kWageLineTable), Qt::CaseInsensitive) == 0;
}

namespace {

// Ids bound per statement: well under every engine's limit of parameters.
constexpr qsizetype kCheckChunk = 400;

// The marks "?,?,..." of the chunk of `ids` that starts at `from` (at most kCheckChunk), its ids appended to
// `params`.
QString chunkMarks(const QList<qint64> &ids, qsizetype from, QVariantList *params)
{
    // Example: 900 ids give chunks starting at 0, 400 and 800, and the last has min(400, 100) =
    // 100 marks. Callers only pass a `from` below ids.size().
    const qsizetype n = std::min(kCheckChunk, ids.size() - from);
    QString marks;
    for (qsizetype k = 0; k < n; ++k) {
        marks += k == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        *params << ids.at(from + k);
    }
    return marks;
}

// The name of the first closed sheet `sql` + " In (ids)" finds; empty when none. False: the read failed.
bool firstClosedName(Quarrydb11 &db, const QString &sql, const QList<qint64> &ids, QString *name, QString *why)
{
    // Stops after the first chunk that finds a closed sheet. Within that chunk, the ordering by
    // year, month and id names the earliest one.
    for (qsizetype i = 0; i < ids.size() && name->isEmpty(); i += kCheckChunk) {
        QVariantList params;
        const QString marks = chunkMarks(ids, i, &params);
        const auto rs = db.OpenRsParams(
            sql + QStringLiteral(" In (") + marks + QStringLiteral(") Order By S.GZYear, S.GZMonth, S.ID"), params);
        if (!rs) {
            *why = db.GetLastError();
            return false;
        }
        if (!rs->IsEOF())
            *name = rs->Fields(0).Text();
    }
    return true;
}

} // namespace

QString ClosedMonthRefusal(Quarrydb11 &db, const QString &table, const QList<qint64> &lineIds,
                           const QList<qint64> &sheets)
{
    // Other tables and empty id lists need no read, so the answer is empty at once.
    if (!IsWageLineTable(table) || (lineIds.isEmpty() && sheets.isEmpty()))
        return {};
    // A month counts as closed by the number in IsJZ, as the month-end window sets it.
    const QString ofLines = QStringLiteral(
        "Select S.Name From GZ_GZZT As S Inner Join GZ_GZDetail As D On D.ObjID=S.ID "
        "Where S.IsJZ<>0 And D.ID");
    const QString ofSheets = QStringLiteral("Select S.Name From GZ_GZZT As S Where S.IsJZ<>0 And S.ID");
    QString name, why;
    // Lines are checked first, and the sheets are read only when no line lies in a closed month. A
    // failure in either read gives the refusal below, so the caller gets a refusal rather than an
    // empty answer.
    if (!firstClosedName(db, ofLines, lineIds, &name, &why)
        || (name.isEmpty() && !firstClosedName(db, ofSheets, sheets, &name, &why)))
        return QStringLiteral("无法读取工资表是否已经结账，没有修改任何工资：%1").arg(why);
    if (name.isEmpty())
        return {};
    // A sheet is built only for its name and closed flag, so the text is the same one
    // ClosedSheetText gives elsewhere.
    WageSheet sheet;
    sheet.name = name;
    sheet.closed = true;
    return ClosedSheetText(sheet);
}

QString ClosedMonthRefusal(Quarrydb11 &db, const QString &table, const QList<int> &lineIds, const QList<int> &sheets)
{
    // Widens the ids to qint64 and runs the same check.
    return ClosedMonthRefusal(db, table, QList<qint64>(lineIds.cbegin(), lineIds.cend()),
                              QList<qint64>(sheets.cbegin(), sheets.cend()));
}

QString FullDaysRefusal(const QString &typed, int monthDays)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    bool isNumber = false;
    const int days = t.toInt(&isNumber);
    // toInt refuses text such as "2.5" or "a". The fixed bound of 31 refuses "32" even on a sheet
    // whose days are unknown.
    if (!isNumber || days < 0 || days > 31)
        return QStringLiteral("全勤天数只能输入0到31之间的整数！");
    // A month length of 0 or less leaves only the 0..31 bound. Typed 31 is refused with monthDays
    // 30 and allowed with monthDays 0.
    if (monthDays > 0 && days > monthDays)
        return QStringLiteral("【全勤天数】%1 不能大于【本月天数】%2，请重新输入！").arg(t).arg(monthDays);
    return {};
}

std::optional<QList<WageItem>> ReadWageItems(Quarrydb11 &db, int setId, QString *why)
{
    const auto rs = db.OpenRsParams(QStringLiteral("Select Code, TypeF, OrderNo From GZ_ZTDetail Where ObjID=? Order By OrderNo, ID"),
                                    {setId});
    if (!rs) {
        if (why)
            *why = db.GetLastError();
        return std::nullopt;
    }
    QList<WageItem> items;
    // Codes are trimmed so the case-insensitive YFGZ match and the column lookups by code are not
    // thrown off by padding.
    for (; !rs->IsEOF(); rs->MoveNext())
        items << WageItem{rs->Fields(0).Text().trimmed(), lwconv::leadingLongOrZero(rs->Fields(1).Text()),
                          lwconv::leadingLongOrZero(rs->Fields(2).Text())};
    return items;
}

WageTotals ComputeWageTotals(const QList<WageItem> &items, const std::function<double(const QString &code)> &value)
{
    WageTotals t;
    // The first YFGZ item splits the list. Without one, TypeF 0 items count as neither earned nor
    // deducted, and only TypeF -1 items are summed.
    const auto gross = std::find_if(items.cbegin(), items.cend(),
                                    [](const WageItem &i) { return i.code.compare(QLatin1String("YFGZ"), Qt::CaseInsensitive) == 0; });
    bool below = false;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it == gross) {
            below = true;
            continue;
        }
        const double v = value ? value(it->code) : 0.0;
        // Example: JB 3000 (0), JT 500 (0), YFGZ, SB 300 (0) and SDS 100 (-1) give gross 3500,
        // deductions 400 and net 3100. Items of any other TypeF are ignored.
        if (it->typeF == 0 && !below && gross != items.cend())
            t.gross += v;
        else if ((it->typeF == 0 && below) || it->typeF == -1)
            t.deductions += v;
    }
    t.gross = lwconv::roundMoney(t.gross, 2);
    t.deductions = lwconv::roundMoney(t.deductions, 2);
    // The net is taken from the already rounded gross and deductions, so the three stored figures
    // agree to the cent.
    t.net = lwconv::roundMoney(t.gross - t.deductions, 2);
    return t;
}

bool IsComputedWageColumn(const QString &column)
{
    for (const char *c : {"YFGZ", "Sum", "SJ"})
        if (column.trimmed().compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool RecomputeWageLines(Quarrydb11 &db, const QList<qint64> &lineIds, QString *why)
{
    QHash<int, std::optional<QList<WageItem>>> sets; // by set id; nullopt: a set without items
    QHash<int, int> setOfSheet;
    QList<QVariantList> totals;
    const auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // Every line is read before anything is written, so a failed read leaves all lines untouched.
    for (qsizetype i = 0; i < lineIds.size(); i += kCheckChunk) {
        QVariantList params;
        const QString marks = chunkMarks(lineIds, i, &params);
        const auto rs = db.OpenRsParams(QStringLiteral("Select * From GZ_GZDetail Where ID In (%1)").arg(marks),
                                        params);
        if (!rs)
            return fail(QStringLiteral("无法读取工资表的行：%1").arg(db.GetLastError()));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // A line's own ZTID wins. A missing or non-positive one falls back to the set of its
            // sheet, found through ObjID.
            int setId = rs->HasField(QStringLiteral("ZTID"))
                ? lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ZTID")))
                : 0;
            if (setId <= 0 && rs->HasField(QStringLiteral("ObjID"))) {
                const int sheetId = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ObjID")));
                // Each sheet is read once. A sheet that does not exist is cached as set 0, so its
                // lines are skipped and keep their figures.
                if (!setOfSheet.contains(sheetId)) {
                    QString readWhy;
                    const auto sheet = ReadWageSheet(db, sheetId, &readWhy);
                    if (!sheet && !readWhy.isEmpty())
                        return fail(QStringLiteral("无法读取工资表：%1").arg(readWhy));
                    setOfSheet.insert(sheetId, sheet ? sheet->setId : 0);
                }
                setId = setOfSheet.value(sheetId);
            }
            if (setId <= 0)
                continue;
            // Items are read once per set, and a failed read stops the whole recompute.
            if (!sets.contains(setId)) {
                QString readWhy;
                auto items = ReadWageItems(db, setId, &readWhy);
                if (!items)
                    return fail(QStringLiteral("无法读取工资项目：%1").arg(readWhy));
                sets.insert(setId, std::move(items));
            }
            // Values come from the line's own columns named by item code, and a missing column
            // counts as 0.
            const WageTotals t = ComputeWageTotals(*sets.value(setId), [&rs](const QString &code) {
                return rs->HasField(code) ? lwconv::leadingNumber(rs->Value(code).toString()) : 0.0;
            });
            // The parameters follow the order of the Update below: YFGZ, Sum, SJ, then the line's
            // ID.
            totals.append({t.gross, t.deductions, t.net, rs->Value(QStringLiteral("ID"))});
        }
    }
    // The first failed write stops the loop. Writes already done are not undone here, which is why
    // callers run this inside their unit of work.
    for (const QVariantList &t : std::as_const(totals))
        if (!db.ExecParams(QStringLiteral("Update GZ_GZDetail Set YFGZ=?, Sum=?, SJ=? Where ID=?"), t))
            return fail(QStringLiteral("无法保存工资表的应发工资、扣款合计和实发工资：%1").arg(db.GetLastError()));
    return true;
}

} // namespace lwwages

/*
 * Builds the next free code for a bill or for any table column. The bill date text is parsed
 * (orderCodeDate), the lower-cased pattern picks a counting period (orderCodePeriod), and one
 * Count(*) or Max(ID) query gives the starting serial. firstFreeCode then builds candidates with
 * orderCodeCandidate from that serial upward and asks the table about each one until it finds one
 * that is unused. GetOrderCode works on a bill type's table and filters by OrderType and BillDate.
 * GetOrderCodeEx takes a table, a column and an optional date column, and checks those names
 * before they are put into SQL; each failure goes through failCode, which logs it, fills the error
 * and yields an empty text.
 */
#include "bills/mdlSystemOrderCode.h"

#include "bills/BillTables.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QRegularExpression>

namespace mdlSystem {

namespace {

// The number of candidates tried before numbering gives up.
constexpr int kOrderCodeCandidates = 10000;

// The rows a serial starts after. When counted, these are the rows dated in [from, to); otherwise
// from and to stay unset and the caller reads Max(ID) instead.
struct CodePeriod {
    bool counted = false;   // false: the serial follows the highest ID
    QDate from;
    QDate to;               // exclusive
};

// Zero-pads to at least `width` digits, and a longer number keeps all its digits. So serial 123 at
// width 2 gives "123", and the code grows by one character.
QString codePad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// The bill date as the numbering reads it: leading non-digits (up to five) dropped, then any form users
// type; "5月15日" takes the current year.
std::optional<QDate> orderCodeDate(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QDate::currentDate();
    // Only text that starts with a non-digit is stripped, and at most five characters go. Six or
    // more leading non-digits leave a non-digit in front, which the month-day pattern below does
    // not accept.
    if (!t.at(0).isDigit()) {
        int drop = 0;
        while (drop < 5 && drop < t.size() && !t.at(drop).isDigit())
            ++drop;
        t = t.mid(drop).trimmed();
    }
    // A full date in any form that lwconv::dateFromText reads takes precedence, and only its date
    // part is kept.
    if (const auto dt = lwconv::dateFromText(t))
        return dt->date();
    // Month and day separated by 月, /, - or ., with an optional trailing 日, so "5/15" matches as
    // well.
    static const QRegularExpression monthDay(QStringLiteral("^(\\d{1,2})\\s*[月/\\-.]\\s*(\\d{1,2})\\s*日?$"));
    const auto m = monthDay.match(t);
    if (m.hasMatch()) {
        // An impossible day such as 2/30 gives an invalid QDate and falls through to nullopt.
        const QDate d(QDate::currentDate().year(), m.captured(1).toInt(), m.captured(2).toInt());
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Maps a pattern to the period whose rows are counted. The day patterns count one day, yymmdd and
// the two month patterns count the calendar month, yyyymmdd-0000 counts a month starting at the
// date, and yyyy0000 counts the calendar year. Any other text is a serial format and is not
// counted by date.
CodePeriod orderCodePeriod(const QString &fmt, const QDate &d)
{
    CodePeriod p;
    p.counted = true;
    if (fmt.isEmpty() || fmt == QLatin1String("yyyymmdd") || fmt == QLatin1String("_yyyymmdd_")) {
        p.from = d;
        p.to = d.addDays(1);
    } else if (fmt == QLatin1String("yymmdd") || fmt == QLatin1String("yyyymm0000")
               || fmt == QLatin1String("yyyymm-0000")) {
        p.from = QDate(d.year(), d.month(), 1);
        p.to = p.from.addMonths(1);
    } else if (fmt == QLatin1String("yyyymmdd-0000")) {
        p.from = d;
        p.to = d.addMonths(1);
    } else if (fmt == QLatin1String("yyyy0000")) {
        p.from = QDate(d.year(), 1, 1);
        p.to = QDate(d.year() + 1, 1, 1);
    } else {
        p.counted = false;
    }
    return p;
}

// fmt is the lower-cased pattern that chooses the layout, while format is the caller's text,
// passed unchanged to FormatSerial so its literal characters keep their case. Example for
// "yyyymmdd": prefix "PO", user 3 and serial 7 give "PO" + eight date digits + "03" + "07".
QString orderCodeCandidate(const QString &fmt, const QString &format, const QString &prefix, const QDate &d,
                           qint64 serial, bool withUser)
{
    const QString user = codePad(gCurUserID, 2);
    if (fmt.isEmpty() || fmt == QLatin1String("yyyymmdd"))
        return prefix + d.toString(QStringLiteral("yyyyMMdd")) + user + codePad(serial, 2);
    if (fmt == QLatin1String("_yyyymmdd_"))
        return prefix + QLatin1Char('_') + d.toString(QStringLiteral("yyyyMMdd")) + user + QLatin1Char('_') + codePad(serial, 2);
    if (fmt == QLatin1String("yymmdd"))
        return prefix + d.toString(QStringLiteral("yyMMdd")) + user + codePad(serial, 2);
    if (fmt == QLatin1String("yyyymmdd-0000"))
        return prefix + d.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + codePad(serial, 4);
    if (fmt == QLatin1String("yyyy0000"))
        return prefix + d.toString(QStringLiteral("yyyy")) + codePad(serial, 4);
    if (fmt == QLatin1String("yyyymm0000"))
        return prefix + d.toString(QStringLiteral("yyyyMM")) + codePad(serial, 4);
    if (fmt == QLatin1String("yyyymm-0000"))
        return prefix + d.toString(QStringLiteral("yyyyMM")) + QLatin1Char('-') + codePad(serial, 4);
    // withUser places the two-digit user number between the prefix and the formatted serial.
    // GetOrderCode passes true and GetOrderCodeEx passes false.
    return prefix + (withUser ? user : QString()) + FormatSerial(serial, format);
}

// Table and column names are concatenated into SQL, so only an ASCII letter or underscore followed
// by letters, digits or underscores is accepted. "Bill Code" or "a;b" is refused.
bool codePlainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Reads the first column of the first row as a leading number. It returns 0 when the query
// returned no row or no column.
qint64 codeFirstNumber(const std::shared_ptr<Recordset> &rs)
{
    if (!rs || rs->RecordCount() < 1 || rs->FieldCount() < 1)
        return 0;
    return qint64(lwconv::leadingNumber(rs->Fields(0).Text()));
}

// Logs the text, records it with its category in *error through billFail and returns the empty
// code, so each caller can return the call's result directly.
QString failCode(mdlJxc::BillError *error, const QString &module, const QString &procedure, DbError::Category c,
                 const QString &text)
{
    mdlFile::SaveErrorLog(module, procedure, QString(), text);
    mdlJxc::billFail(error, c, text);
    return QString();
}

// The first free candidate from serial `start` on, testing `existsSql` with the candidate bound.
QString firstFreeCode(Quarrydb11 &db, const QString &existsSql, qint64 start,
                      const std::function<QString(qint64)> &candidate, mdlJxc::BillError *error,
                      const QString &module, const QString &procedure)
{
    // Each try costs one query. With a start of 5 and the codes for serials 5 to 7 taken, the loop
    // queries four times and returns the serial 8 code.
    for (int i = 0; i < kOrderCodeCandidates; ++i) {
        const QString code = candidate(start + i);
        auto rs = db.OpenRsParams(existsSql, {code});
        if (!rs)
            return failCode(error, module, procedure, db.LastError().category(),
                            QStringLiteral("查询单据编号失败：") + db.GetLastError());
        // The exists query returns Count(*), so 0 means no row holds this code.
        if (codeFirstNumber(rs) == 0)
            return code;
    }
    return failCode(error, module, procedure, DbError::Category::Other,
                    QStringLiteral("连续%1个编号都已被使用，无法产生新的编号").arg(kOrderCodeCandidates));
}

} // namespace

// The check ignores case, but only the two spellings shown are replaced, so "[DEPTCODE]" passes
// the check and stays in the text.
QString OrderCodePrefix(const QString &preCode, const QString &deptCode)
{
    if (!preCode.toLower().contains(QLatin1String("[deptcode]")))
        return preCode;
    QString p = preCode;
    p.replace(QLatin1String("[deptcode]"), deptCode);
    p.replace(QLatin1String("[DeptCode]"), deptCode);
    return p;
}

// Each '0' adds one padding digit, and each '0' or '#' adds one placeholder. Example: "A-##0" with
// serial 7 pads to "7", fills the '0', leaves both '#' empty and gives "A-7". With serial 12345
// the placeholders take "345" and "12" goes in front of them, giving "A-12345".
QString FormatSerial(qint64 serial, const QString &format)
{
    int zeros = 0;
    int places = 0;
    for (const QChar c : format) {
        if (c == QLatin1Char('0'))
            ++zeros, ++places;
        else if (c == QLatin1Char('#'))
            ++places;
    }
    const QString digits = codePad(serial, zeros);
    // A format with no placeholder, such as "INV", is unpadded and gets the serial appended:
    // "INV7".
    if (places == 0)
        return format + digits;
    // Fill the placeholders from the right; digits left over go in front of the first placeholder.
    QString out;
    int next = int(digits.size()) - 1;
    int firstPlace = -1;
    for (int i = int(format.size()) - 1; i >= 0; --i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            firstPlace = i;
            if (next >= 0)
                out.prepend(digits.at(next--));
        } else {
            out.prepend(c);
        }
    }
    if (next >= 0) {
        // position of the first placeholder in `out`: the literal characters before it stay in front.
        int literalsBefore = 0;
        for (int i = 0; i < firstPlace; ++i)
            ++literalsBefore;
        out.insert(literalsBefore, digits.left(next + 1));
    }
    return out;
}

QString GetOrderCode(int orderType, const QString &preCode, const QString &format, const QString &billDate,
                     mdlJxc::BillError *error)
{
    const QString module = QStringLiteral("mdlSystem");
    const QString procedure = QStringLiteral("GetOrderCode");
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return failCode(error, module, procedure, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    const QString table = mdlJxc::GetOrderTableName(orderType);
    if (table.isEmpty())
        return failCode(error, module, procedure, DbError::Category::Other,
                        QStringLiteral("单据类型%1没有单据表").arg(orderType));
    // An empty date means today. A text that gives no date ends with a Conversion error before any
    // query runs.
    const auto date = orderCodeDate(billDate);
    if (!date)
        return failCode(error, module, procedure, DbError::Category::Conversion,
                        QStringLiteral("单据日期【%1】不是有效的日期").arg(billDate));
    const QString prefix = OrderCodePrefix(preCode, gCurUserDeptCode);
    // Patterns are compared lower-cased, so "YYYYMMDD" and "yyyymmdd" choose the same layout.
    const QString fmt = format.toLower();
    const CodePeriod period = orderCodePeriod(fmt, *date);
    std::shared_ptr<Recordset> rs;
    // A counted pattern starts after the bills of this type in the period: with 12 bills of the
    // type dated that day, the first "yyyymmdd" candidate has serial 13. Otherwise the serial
    // follows the table's highest ID.
    if (period.counted)
        rs = db->OpenRsParams(QStringLiteral("Select Count(*) From ") + table
                                  + QStringLiteral(" Where OrderType = ? And BillDate >= ? And BillDate < ?"),
                              {orderType, period.from, period.to});
    else
        rs = db->OpenRs(QStringLiteral("Select Max(ID) From ") + table);
    if (!rs)
        return failCode(error, module, procedure, db->LastError().category(),
                        QStringLiteral("统计单据数量失败：") + db->GetLastError());
    // Deleted rows make the count smaller than the serials already used, and the free-code search
    // below steps over the codes still taken.
    const qint64 start = codeFirstNumber(rs) + 1;
    return firstFreeCode(
        *db, QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where Code = ?"), start,
        [&](qint64 n) { return orderCodeCandidate(fmt, format, prefix, *date, n, true); }, error, module, procedure);
}

// Unlike GetOrderCode, the date must parse with lwconv::dateFromText alone, with no leading-text
// stripping or month-day form. No user number is placed in a custom-format code.
QString GetOrderCodeEx(const QString &table, const QString &field, const QString &preCode, const QString &format,
                       const QString &date, const QString &dateField, mdlJxc::BillError *error)
{
    const QString module = QStringLiteral("mdlDoc");
    const QString procedure = QStringLiteral("GetOrderCodeEx");
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return failCode(error, module, procedure, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    if (!codePlainName(table) || !codePlainName(field) || (!dateField.isEmpty() && !codePlainName(dateField)))
        return failCode(error, module, procedure, DbError::Category::Syntax,
                        QStringLiteral("表名或字段名无效：%1.%2").arg(table, field));
    QDate d = QDate::currentDate();
    if (!date.trimmed().isEmpty()) {
        const auto parsed = lwconv::dateFromText(date.trimmed());
        if (!parsed)
            return failCode(error, module, procedure, DbError::Category::Conversion,
                            QStringLiteral("日期【%1】不是有效的日期").arg(date));
        d = parsed->date();
    }
    const QString prefix = OrderCodePrefix(preCode, gCurUserDeptCode);
    const QString fmt = format.toLower();
    CodePeriod period = orderCodePeriod(fmt, d);
    std::shared_ptr<Recordset> rs;
    // Without a date column every row of the table is counted, whatever the pattern.
    if (dateField.isEmpty()) {
        rs = db->OpenRs(QStringLiteral("Select Count(*) From ") + table);
    } else if (period.counted) {
        if (fmt == QLatin1String("yymmdd"))  // the day, as for the other day patterns
            period.from = d, period.to = d.addDays(1);
        rs = db->OpenRsParams(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + dateField
                                  + QStringLiteral(" >= ? And ") + dateField + QStringLiteral(" < ?"),
                              {period.from, period.to});
    } else {
        rs = db->OpenRs(QStringLiteral("Select Max(ID) From ") + table);
    }
    if (!rs)
        return failCode(error, module, procedure, db->LastError().category(),
                        QStringLiteral("统计数量失败：") + db->GetLastError());
    const qint64 start = codeFirstNumber(rs) + 1;
    return firstFreeCode(
        *db, QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where ") + field + QStringLiteral(" = ?"),
        start, [&](qint64 n) { return orderCodeCandidate(fmt, format, prefix, d, n, false); }, error, module,
        procedure);
}

// One statement moves every TP_OrderCode row of the type. The OrderNumber > 0 condition leaves
// counters at 0 or below unchanged in both directions, and a failure is only logged.
void UpdateOrderNumber(int orderType, int mode)
{
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db)
        return;
    const QString sql = mode == 1
        ? QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber + 1 Where OrderNumber > 0 And OrderType = ?")
        : QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber - 1 Where OrderNumber > 0 And OrderType = ?");
    if (!db->ExecParams(sql, {orderType}))
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("GetOrderCode"), QString(), db->GetLastError());
}

} // namespace mdlSystem

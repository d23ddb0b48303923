/*
 * Builds the bill finder's list statement with bound values, splits marked settlement rows into
 * runs per party, and formats the print range and the overlay-lines query. BuildFinderSql writes
 * the table, order type and date range, then appends FinderConditions. FinderConditions adds the
 * fixed conditions and, only when the query panel is shown, one condition per panel field.
 * IsExactMatchField decides whether a field is compared with "=" against a number or matched as a
 * contained part. The remaining functions stand alone and share no state.
 */
#include "bills/finder/FinderQuery.h"

#include "core/SystemConv.h"
#include "platform/db/SqlQuote.h"

namespace mdlBillFinder {


bool IsExactMatchField(const QString &fieldName)
{
    // Matched case-insensitively, because the field name is lowered before the loop.
    static const char *const exact[] = {"fktype", "sktype",  "tktype",      "sfktimelimit", "agio",
                                        "cess",   "inouttype", "invoicetype", "zzcxtype"};
    const QString n = fieldName.toLower();
    for (const char *e : exact)
        if (n == QLatin1String(e))
            return true;
    return false;
}

QString FinderConditions(const FinderFilter &f, QVariantList &params)
{
    QString s;
    if (f.auditIndex == 1)
        s += QStringLiteral(" And CheckFlag>0");
    else if (f.auditIndex == 2)
        s += QStringLiteral(" And CheckFlag=0");
    // The line views of the picking mode name the bill by BillCode and carry no bill maker.
    const bool lineView = f.table.startsWith(QLatin1String("v_cj"), Qt::CaseInsensitive);
    const QString man = f.billMan.trimmed();
    // Trimmed before the test, so a name of only spaces adds no condition.
    if (!lineView && !man.isEmpty() && man != QStringLiteral("所有")) {
        s += QStringLiteral(" And BillMan=?");
        params << man;
    }
    const QString code = f.code.trimmed();
    if (!code.isEmpty()) {
        s += lineView ? QStringLiteral(" And BillCode=?") : QStringLiteral(" And Code=?");
        params << code;
    }
    // Only a table named exactly JXC_IOCK, in any case, gets the unpaid condition.
    if (f.unpaidOnly && f.table.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0)
        s += QStringLiteral(" And (TotalPrice-YSFMoney-YTMoney)>0");
    // Always appended, so every list is split by FlagE, even when nothing else applies.
    s += f.showVoided ? QStringLiteral(" And FlagE=-1") : QStringLiteral(" And FlagE>-1");
    // Without the query panel, the type's own fields are ignored whatever they hold.
    if (!f.showSql)
        return s;
    for (const FinderField &field : f.fields) {
        // Field names come from the type's definition rows; anything else never reaches the statement.
        if (!SqlQuote::isPlainName(field.name))
            continue;
        const bool exact = IsExactMatchField(field.name);
        // Only text boxes (0) and combo boxes (1) add conditions; any other control type is passed
        // over.
        if (field.controlType == 0) {
            if (field.text.isEmpty())
                continue;
            if (exact) {
                // Text that strictNumber rejects drops the condition, e.g. "abc" typed into agio
                // adds nothing.
                const std::optional<double> v = lwconv::strictNumber(field.text);
                if (!v)
                    continue;
                s += QStringLiteral(" And ") + field.name + QStringLiteral("=?");
                params << *v;
            } else {
                s += QStringLiteral(" And ") + field.name + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
                params << SqlQuote::likeContainsPattern(field.text);
            }
        } else if (field.controlType == 1) {
            // An exact combo field filters by the chosen entry's item data, not its shown text; no
            // selection, empty text or non-numeric data adds nothing.
            if (exact) {
                if (!field.hasSelection || field.text.isEmpty())
                    continue;
                bool ok = false;
                const double v = field.itemData.toDouble(&ok);
                if (!ok)
                    continue;
                s += QStringLiteral(" And ") + field.name + QStringLiteral("=?");
                params << v;
            } else if (!field.text.isEmpty()) {
                s += QStringLiteral(" And ") + field.name + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
                params << SqlQuote::likeContainsPattern(field.text);
            }
        }
    }
    return s;
}

BoundSql BuildFinderSql(const FinderFilter &f)
{
    BoundSql out;
    out.sql = QStringLiteral("Select * From ") + f.table + QStringLiteral(" Where OrderType=? And BillDate>=? And BillDate");
    out.params << f.orderType;
    // Without a time the start is bound as a bare date, so the range starts at the beginning of
    // that day.
    out.params << (f.startHasTime ? QVariant(f.start) : QVariant(f.start.date()));
    if (f.endHasTime) {
        out.sql += QStringLiteral("<=?");
        out.params << QVariant(f.end);
    } else {
        // The whole end day, whatever the time of day a bill carries.
        out.sql += QStringLiteral("<?");
        out.params << QVariant(f.end.date().addDays(1));
    }
    out.sql += FinderConditions(f, out.params);
    // Sorting by party keeps each party's bills adjacent, which lets GroupSettlements form a
    // single run per party.
    if (f.settlementOrder)
        out.sql += QStringLiteral(" Order By CustomerCode, Customer, Vender, BillDate");
    return out;
}

double UnpaidAmount(double totalPrice, double advance, double settled, double returned)
{
    // E.g. total 100, advance 10, settled 30 and returned 20 leave 40; the result can be negative.
    return totalPrice - settled - returned - advance;
}

QList<SettleGroup> GroupSettlements(const QList<SettleRow> &rows, double *grandTotal)
{
    QList<SettleGroup> groups;
    double total = 0;
    bool first = true;
    QString previous;
    for (int i = 0; i < rows.size(); ++i) {
        const SettleRow &r = rows.at(i);
        // Rows with a zero, negative or NaN amount are skipped without ending the current run,
        // because previous is left unchanged.
        if (!(r.amount > 0))
            continue;
        // A group starts at the first kept row and at each change of party, so parties A, A, B, A
        // give three groups.
        if (first || r.party != previous) {
            SettleGroup g;
            g.party = r.party;
            g.partyCode = r.partyCode;
            g.firstCode = r.code;
            groups << g;
            first = false;
        }
        previous = r.party;
        groups.last().rows << i;
        groups.last().total += r.amount;
        total += r.amount;
    }
    if (grandTotal)
        *grandTotal = total;
    return groups;
}

QString PrintStartText(const QString &startText)
{
    // Under 12 characters the text counts as a bare date, e.g. a 10-character date gains "
    // 00:00:00".
    return startText.size() < 12 ? startText + QStringLiteral(" 00:00:00") : startText;
}

QString PrintEndText(const QDate &end)
{
    return end.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

BoundSql OverlayLinesSql(const QStringList &codes)
{
    BoundSql out;
    QStringList marks;
    for (const QString &c : codes) {
        // Repeated codes are dropped at their later positions, so each code is bound once in the
        // order it first appears.
        if (out.params.contains(c))
            continue;
        out.params << c;
        marks << QStringLiteral("?");
    }
    out.sql = QStringLiteral("Select * From v_cjio Where BillCode In (") + marks.join(QLatin1Char(','))
              + QStringLiteral(") Order By BillCode,OrderNo");
    return out;
}

} // namespace mdlBillFinder

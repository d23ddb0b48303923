/*
 * Builds the SQL text and bound values of the goods window without touching a database or a
 * widget. Each builder first checks every name that enters the text, using SqlQuote::isPlainName
 * and, for the group list, mdlIndex::NormalizeIdList, and returns a record whose ok flag says
 * whether sql may be run. The condition made by BuildSearchCond feeds BuildGoodsListStatement,
 * which puts it in parentheses before the visibility filter and the order clause. BuildCellSave
 * prepares one cell update; the store reuses its first parameter as the value it writes.
 */
#include "goods/GoodsSql.h"

#include "core/SystemConv.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/SqlQuote.h"

#include <QTime>

namespace lwgoods {

namespace {

// One bound marker followed by SqlQuote's escape clause; both callers here bind a pattern made by
// SqlQuote::likeContainsPattern, so the clause and the pattern's escaping belong together.
QString likeClause(const QString &key)
{
    return key + QStringLiteral(" Like ?") + SqlQuote::likeEscape();
}

// n markers joined by commas for an In list: n = 3 gives "?,?,?", and n = 0 gives an empty string,
// so callers use it only for a non-empty list.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

} // namespace

// Walks the text with an inside flag: characters outside quotes (commas, spaces) are dropped, a
// doubled quote inside a name becomes one quote, and an unpaired quote closes the name.
// "'A','B''s'" gives A and B's; "''" gives one empty name; a name whose closing quote is missing
// is never added.
QStringList SplitQuotedNames(const QString &quoted)
{
    QStringList out;
    QString cur;
    bool inside = false;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        const QChar ch = quoted.at(i);
        if (ch == QLatin1Char('\'')) {
            if (inside && i + 1 < quoted.size() && quoted.at(i + 1) == QLatin1Char('\'')) {
                cur += ch; // a doubled quote inside a name
                ++i;
            } else if (inside) {
                out << cur;
                cur.clear();
                inside = false;
            } else {
                inside = true;
            }
        } else if (inside) {
            cur += ch;
        }
    }
    return out;
}

GoodsStatement BuildGoodsListStatement(const GoodsListState &s, const GoodsCondition &condition)
{
    GoodsStatement st;
    // The view name goes into the text as it stands, so a name that fails the check refuses the
    // whole statement.
    if (!SqlQuote::isPlainName(s.viewName)) {
        st.error = QStringLiteral("goods view is no plain name: ") + s.viewName;
        return st;
    }
    QString ids;
    // The tree's id text is rewritten into the comma list used below; text that is not a list of
    // whole numbers refuses the statement.
    if (!mdlIndex::NormalizeIdList(s.nodeIndexs, &ids)) {
        st.error = QStringLiteral("group list is no list of ids: ") + s.nodeIndexs;
        return st;
    }
    if (s.showCK) {
        // Only goods with a stock limit in a warehouse the user may see; the search condition does not apply.
        QString c;
        if (!ids.isEmpty()) {
            c = QStringLiteral(" C.GroupID In(") + ids + QLatin1Char(')');
        } else if (s.selectedNodeChildren > 20) {
            st.ok = true;
            st.skipped = true;
            return st;
        } else {
            c = QStringLiteral("1=1");
        }
        // An item qualifies when one of its stock rows in an allowed warehouse has a nonzero upper
        // or lower limit; the Group By folds several warehouses into one code, so the join yields
        // each item once.
        QString k = QStringLiteral(" (J0.DownAmount<>0 Or J0.UpAmount<>0) ");
        if (!s.userCKNames.isEmpty()) {
            k += QStringLiteral(" And J0.CKName In (") + placeholders(s.userCKNames.size()) + QLatin1Char(')');
            for (const QString &n : s.userCKNames)
                st.params << n;
        }
        st.sql = QStringLiteral("SELECT C.* FROM v_PubCJB AS C INNER JOIN (Select J0.CLCode From JXC_CKCJB AS J0 Where ")
                 + k + QStringLiteral(" Group By J0.CLCode) AS J ON C.Code = J.CLCode Where ") + c;
        // The filter is prefixed with the alias "C.", so it must begin with a column name, as in
        // "GroupID In (3,5,0)".
        if (!s.permFilter.trimmed().isEmpty())
            st.sql += QStringLiteral(" And (C.") + s.permFilter.trimmed() + QLatin1Char(')');
        st.sql += s.orderBy;
        st.ok = true;
        return st;
    }
    // A leading "and" of any case is dropped so the text can follow Where: " and Name Like ?"
    // becomes "Name Like ?".
    QString cond = condition.text.trimmed();
    if (cond.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
        cond = cond.mid(3).trimmed();
    st.sql = QStringLiteral("Select * From ") + s.viewName;
    // A search condition takes the place of the group restriction rather than narrowing it, and
    // only then are its values copied into params.
    if (!cond.isEmpty()) {
        st.sql += QStringLiteral(" Where (") + cond + QLatin1Char(')');
        st.params = condition.params;
    } else if (!ids.isEmpty()) {
        st.sql += QStringLiteral(" Where GroupID In(") + ids + QLatin1Char(')');
    } else {
        st.sql += QStringLiteral(" Where 1=1");
    }
    if (!s.permFilter.trimmed().isEmpty())
        st.sql += QStringLiteral(" And (") + s.permFilter.trimmed() + QLatin1Char(')');
    st.sql += s.orderBy;
    st.ok = true;
    return st;
}

GoodsStatement BuildStockCostStatement(const QStringList &userCKNames)
{
    GoodsStatement st;
    // One row per code; with warehouse names given, only stock in those warehouses is summed, the
    // names bound in order.
    st.sql = QStringLiteral("Select CLCode, Sum(Amount * CostPrice) As SumCost From JXC_CKCJB");
    if (!userCKNames.isEmpty()) {
        st.sql += QStringLiteral(" Where CKName In (") + placeholders(userCKNames.size()) + QLatin1Char(')');
        for (const QString &n : userCKNames)
            st.params << n;
    }
    st.sql += QStringLiteral(" Group By CLCode");
    st.ok = true;
    return st;
}

GoodsSearchResult BuildSearchCond(const GoodsSearchBar &bar)
{
    GoodsSearchResult r;
    const QString key = bar.key.trimmed();
    if (key.isEmpty())
        return r;
    if (!SqlQuote::isPlainName(key)) {
        r.ok = false;
        r.error = QStringLiteral("查询字段无效：") + key;
        return r;
    }
    GoodsCondition &c = r.condition;
    // Kind 0 is a date range over the key column: both ends inclusive, bound as two values.
    if (bar.sqlKind == 0) {
        QDateTime start = bar.start;
        QDateTime end = bar.end;
        // A picker without time widens the range to whole days: start 5th and end 5th cover
        // 00:00:00 to 23:59:59 of the 5th.
        if (!bar.startHasTime)
            start = QDateTime(start.date(), QTime(0, 0, 0));
        if (!bar.endHasTime)
            end = QDateTime(end.date(), QTime(23, 59, 59));
        if (!start.isValid() || !end.isValid()) {
            r.ok = false;
            r.error = QStringLiteral("请选择起始日期和终止日期！");
            return r;
        }
        if (start > end) {
            r.ok = false;
            r.error = QStringLiteral("起始日期不能晚于终止日期！");
            return r;
        }
        c.text = QLatin1Char(' ') + key + QStringLiteral(">= ? And ") + key + QStringLiteral("<=? ");
        c.params = {start, end};
        return r;
    }
    // Any kind other than 0 and 1 gives an empty condition with ok still true.
    if (bar.sqlKind != 1)
        return r;
    if (bar.valueListVisible) {
        const QString text = bar.valueText;
        if (text == QStringLiteral("所有") || text.isEmpty())
            return r;
        // This key is compared for equality with a number: the chosen entry's item data, or the
        // leading number of the typed text when no entry was chosen.
        if (key.compare(QLatin1String("memcardtype"), Qt::CaseInsensitive) == 0) {
            c.text = key + QStringLiteral("=?");
            c.params = {bar.valueItemData.isValid() ? bar.valueItemData : QVariant(lwconv::leadingNumber(text))};
            return r;
        }
        c.text = likeClause(key);
        c.params = {SqlQuote::likeContainsPattern(text)};
        return r;
    }
    // The free text box is read only when the value list is hidden; an empty box gives no
    // condition.
    if (!bar.freeText.isEmpty()) {
        c.text = likeClause(key);
        c.params = {SqlQuote::likeContainsPattern(bar.freeText)};
    }
    return r;
}

QString GoodsHeadingOrderBy(const QString &key, bool ascending, const QStringList &columns)
{
    if (!SqlQuote::isPlainName(key))
        return QString();
    for (const QString &c : columns) {
        // The column's own spelling from `columns` goes into the text, and ID follows in the same
        // direction so rows with equal keys keep a fixed order.
        if (c.compare(key, Qt::CaseInsensitive) == 0)
            return QStringLiteral(" Order By ") + c + (ascending ? QString() : QStringLiteral(" Desc"))
                   + QStringLiteral(", ID") + (ascending ? QString() : QStringLiteral(" Desc"));
    }
    return QString();
}

GoodsCellSave BuildCellSave(const QString &table, const QString &key, int dataType, qint64 id,
                            const QString &editText, const QVariant &listValue)
{
    GoodsCellSave s;
    if (!SqlQuote::isPlainName(table) || !SqlQuote::isPlainName(key)) {
        s.error = QStringLiteral("column is no plain name: ") + key;
        return s;
    }
    if (id <= 0) {
        s.error = QStringLiteral("the row has no ID");
        return s;
    }
    const QString head = QStringLiteral("Update ") + table + QStringLiteral(" Set ") + key + QStringLiteral(" = ? Where ID = ?");
    QVariant value;
    // Types 3 and 5: a valid list value wins, else the parsed decimal, else the leading number of
    // the half-width text; type 3 is then rounded through lwconv::roundHalfEven.
    if (dataType == 3 || dataType == 5) {
        // Full-width digits and separators read as their plain forms ("１２３", "1,000"); else the leading number.
        const auto typed = lwconv::typedDecimal(editText);
        double v = listValue.isValid() ? listValue.toDouble() : typed ? *typed : lwconv::leadingNumber(lwconv::halfWidth(editText));
        if (dataType == 3)
            v = double(lwconv::roundHalfEven(v));
        value = v;
        // A list column keeps the entry's text as edited; otherwise the cell shows the stored
        // number as SqlQuote::number formats it.
        s.shownText = listValue.isValid() ? editText : SqlQuote::number(v);
    } else if (dataType == 11) {
        // On only when the leading number is exactly 1 or the text is "True" in any case; "2" or
        // "yes" store 0.
        const bool on = lwconv::leadingNumber(editText) == 1.0 || editText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        value = on ? 1 : 0;
        s.shownText = on ? QStringLiteral("1") : QStringLiteral("0");
    } else {
        value = editText;
        s.shownText = editText;
    }
    s.sql = head;
    // Values in marker order, the new value then the id; SaveGoodsCell reads the value as the
    // first parameter.
    s.params = {value, id};
    s.ok = true;
    return s;
}

GoodsStatement BuildFindSameStatement(const QString &view, const QString &field)
{
    GoodsStatement st;
    if (!SqlQuote::isPlainName(view) || !SqlQuote::isPlainName(field)) {
        st.error = QStringLiteral("view or field is no plain name");
        return st;
    }
    // The inner select lists the non-null values of `field` that occur more than once; the outer
    // order by field then ID puts each set of duplicates together.
    st.sql = QStringLiteral("Select * From ") + view + QStringLiteral(" Where ") + field + QStringLiteral(" In (Select ")
             + field + QStringLiteral(" From ") + view + QStringLiteral(" Where ") + field + QStringLiteral(" Is Not Null Group By ")
             + field + QStringLiteral(" Having Count(*)>1) Order By ") + field + QStringLiteral(", ID");
    st.ok = true;
    return st;
}

} // namespace lwgoods

/*
 * Builds the SQL text of a record list from the browser's state: the main list statement, an
 * optional narrowing of its column list, the search bar's condition, a kind-by-code condition and
 * a tree navigation condition. Names pasted into the text (tables, views, columns, aliases, group
 * link fields) are checked with IsPlainName first. User values travel as bound parameters in
 * SqlCondition.params, except the code pattern of OwnKindCondition, which is quoted. A condition
 * from BuildSearchCondition or NavigateCondition is wrapped by BuildRecordListStatement with
 * source, group join, extra conditions and order, after which NarrowListColumns may replace the
 * star.
 */
#include "records/browser/RecordListSql.h"

#include "core/SystemConv.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/SqlQuote.h"

#include <QRegularExpression>

namespace lwrecords {

namespace {

// Kept in lower case; PermFilterFor lowercases the view name before looking it up.
const QStringList &groupViews()
{
    static const QStringList views = {QStringLiteral("v_pub_customer"), QStringLiteral("v_equipmentex"),
                                      QStringLiteral("v_member"),       QStringLiteral("v_htb"),
                                      QStringLiteral("v_rs_employee"),  QStringLiteral("v_pub_cjb"),
                                      QStringLiteral("v_equipment"),    QStringLiteral("v_rs_dab")};
    return views;
}

// The group condition of the chosen groups, or empty when the list of ids is not whole numbers.
bool groupCondition(const BrowserState &s, QString *out)
{
    // Succeeds only when NormalizeIdList accepts the ids, they are not empty and the parent key is
    // a plain name; it then writes "<ParentKey> In (<ids>)".
    QString ids;
    if (!mdlIndex::NormalizeIdList(s.mstrNodeIndexs, &ids) || ids.isEmpty() || !IsPlainName(s.mstrParentKey))
        return false;
    *out = s.mstrParentKey + QStringLiteral(" In (") + ids + QLatin1Char(')');
    return true;
}

QString recordsLikeClause(const QString &key)
{
    // The escape clause is appended so that escaped %, _ in the bound pattern match literally.
    return key + QStringLiteral(" like ?") + SqlQuote::likeEscape();
}

} // namespace

bool IsPlainName(const QString &name)
{
    // "Equipment", "dbo.Equipment" and "@p" match; "a.b.c", "x y" and "[T]" do not.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_@][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

ListPermFilter PermFilterFor(const BrowserState &s)
{
    // Grid type 6082 gets BillMaker regardless of the auth state.
    if (s.mlngGridType == 6082)
        return ListPermFilter::BillMaker;
    // The view name is compared case-insensitively, and the filter is skipped when the auth state
    // is 1.
    if (s.mlngAuthState != 1 && groupViews().contains(s.mstrViewName.toLower()))
        return ListPermFilter::GroupVisibility;
    return ListPermFilter::None;
}

QString ListAlias(const BrowserState &s)
{
    // The alias "M" appears only for a group table without a view, and it is what makes
    // BuildRecordListStatement build the group join.
    return !s.mstrTableGroup.isEmpty() && s.mstrViewName.isEmpty() ? QStringLiteral("M") : QString();
}

QString HeadingOrderBy(const QString &alias, const QString &key, bool ascending, const QStringList &columns)
{
    QString column;
    // The key must name one of the columns case-insensitively and be plain and unqualified; the
    // list's own spelling is used. An unknown key gives an empty order, so the caller's default
    // stays.
    for (const QString &c : columns)
        if (c.compare(key, Qt::CaseInsensitive) == 0 && IsPlainName(c) && !c.contains(QLatin1Char('.'))) {
            column = c;
            break;
        }
    if (column.isEmpty())
        return QString();
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString order = QStringLiteral(" Order By ") + prefix + column + (ascending ? QString() : QStringLiteral(" Desc"));
    // ID Desc breaks ties unless ID is already the sort column: alias "M", key "Name", descending
    // gives " Order By M.Name Desc,M.ID Desc".
    if (column.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
        order += QLatin1Char(',') + prefix + QStringLiteral("ID Desc");
    return order;
}

ListStatement BuildRecordListStatement(const BrowserState &s, const SqlCondition &condition, int top,
                                       const QString &permFilter, const QString &orderBy,
                                       const QString &headingOrder)
{
    ListStatement out;
    // A view, when set, is listed instead of the table.
    const QString source = s.mstrViewName.isEmpty() ? s.mstrTableName : s.mstrViewName;
    if (!IsPlainName(source) || (!s.mstrTableGroup.isEmpty() && !IsPlainName(s.mstrTableGroup))) {
        out.error = source.isEmpty() ? QStringLiteral("记录类型没有定义数据表") : QStringLiteral("数据表名称无效：") + source;
        return out;
    }
    out.alias = ListAlias(s);
    QString head;
    if (!out.alias.isEmpty()) {
        // The group table is right-joined, so records without a matching group row are still
        // listed. ObjID and GroupID choose the ObjCode/ObjName or GroupCode/GroupName headings;
        // any other plain field uses the latter.
        const QString join = QStringLiteral("  As G RIGHT Join   ") + s.mstrTableName + QStringLiteral(" As M On G.ID=M.");
        if (s.mstrTGField == QLatin1String("ObjID"))
            head = QStringLiteral("Select G.Code As ObjCode,G.Name As ObjName, M.* From ") + s.mstrTableGroup + join
                   + QStringLiteral("ObjID ");
        else if (s.mstrTGField == QLatin1String("GroupID"))
            head = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, M.* From ") + s.mstrTableGroup + join
                   + QStringLiteral("GroupID ");
        else if (IsPlainName(s.mstrTGField))
            head = QStringLiteral("Select G.Code As GroupCode,G.Name As GroupName, M.* From ") + s.mstrTableGroup + join
                   + s.mstrTGField + QLatin1Char(' ');
        else {
            out.error = QStringLiteral("分组关联字段无效：") + s.mstrTGField;
            return out;
        }
    } else {
        // Top is only written without the group join: top 200 gives "Select Top 200 * From
        // Equipment".
        const QString topText = top > 0 ? QStringLiteral("Top ") + QString::number(top) : QString();
        head = QStringLiteral("Select ") + topText + QStringLiteral(" *") + QStringLiteral(" From ") + source;
    }

    QString where;
    if (!condition.isEmpty()) {
        const QString trimmed = condition.text.trimmed();
        where = trimmed.startsWith(QLatin1String("and")) ? QStringLiteral(" 1=1 ") + trimmed : trimmed;
        out.params = condition.params;
    } else if (!s.mstrNodeIndexs.isEmpty()) {
        // An invalid group list stops with an error instead of listing every record.
        if (!groupCondition(s, &where)) {
            out.error = QStringLiteral("分组条件无效：") + s.mstrNodeIndexs;
            return out;
        }
    } else {
        where = QStringLiteral("1=1");
    }
    // The extra condition is pasted as text; "1=1" stands in front when nothing else is there.
    if (!s.mstrSqlCont.isEmpty())
        where = (where.isEmpty() ? QStringLiteral(" 1=1 ") : where) + QStringLiteral(" and ") + s.mstrSqlCont;
    if (!permFilter.isEmpty())
        where += QStringLiteral(" and ") + permFilter;

    QString sql = head + QStringLiteral(" Where ") + where;
    // In tree mode only top-level rows (ParentID=0) are listed, added after every other condition.
    if (s.mlngShowTree != 0)
        sql += out.alias.isEmpty() ? QStringLiteral(" And ParentID=0 ") : QStringLiteral(" And ") + out.alias
                                                                             + QStringLiteral(".ParentID=0 ");
    // The heading order wins, then newest ID first when a Top is set, else the caller's order.
    if (!headingOrder.isEmpty())
        sql += headingOrder;
    else if (top > 0)
        sql += out.alias.isEmpty() ? QStringLiteral(" Order By ID desc")
                                   : QStringLiteral(" Order By ") + out.alias + QStringLiteral(".ID desc");
    else
        sql += orderBy;
    out.sql = sql;
    // The child statement always reads the table, never the view.
    out.childSql = QStringLiteral("Select * From ") + s.mstrTableName;
    out.ok = true;
    return out;
}

void NarrowListColumns(ListStatement &st, const BrowserState &s, const QStringList &columns)
{
    // Nothing is narrowed for a failed statement, an empty column list or tree mode; a single
    // qualified or non-plain column leaves the statement unchanged.
    if (!st.ok || columns.isEmpty() || s.mlngShowTree != 0)
        return;
    for (const QString &c : columns)
        if (!IsPlainName(c) || c.contains(QLatin1Char('.')))
            return;
    const QString all = st.alias.isEmpty() ? QStringLiteral(" * From ") : st.alias + QStringLiteral(".* From ");
    const qsizetype at = st.sql.indexOf(all);
    if (at < 0)
        return;
    const QString prefix = st.alias.isEmpty() ? QString() : st.alias + QLatin1Char('.');
    QStringList list;
    for (const QString &c : columns)
        list << prefix + c;
    // The replaced span ends before " From ": " * From " is 8 characters, so 2 (" *") become "
    // Name,Code"; "M.* From " is 9, so 3 ("M.*") become "M.Name,M.Code".
    st.sql.replace(at, all.size() - 6, (st.alias.isEmpty() ? QStringLiteral(" ") : QString()) + list.join(QLatin1Char(',')));
}

SearchResult BuildSearchCondition(const BrowserState &s, const SearchBar &bar)
{
    SearchResult r;
    SqlCondition &c = r.condition;
    const QString key = bar.key;
    // An empty key is allowed here and handled per mode below.
    if (!key.isEmpty() && !IsPlainName(key)) {
        r.ok = false;
        r.error = QStringLiteral("查询字段无效：") + key;
        return r;
    }
    // Mode 0 is a date range on the key column, bound as two parameters.
    if (bar.searchByList == 0) {
        if (key.isEmpty())
            return r; // no column: nothing at all, not even the group
        if (!bar.start.isValid() || !bar.end.isValid()) {
            r.ok = false;
            r.error = QStringLiteral("请输入有效的起始日期和终止日期！");
            return r;
        }
        QDateTime start = bar.start;
        QDateTime end = bar.end;
        // A date without time widens to whole days, from 00:00:00 on the start day to 23:59:59 on
        // the end day.
        if (!bar.startHasTime)
            start = QDateTime(start.date(), QTime(0, 0, 0));
        if (!bar.endHasTime)
            end = QDateTime(end.date(), QTime(23, 59, 59));
        if (start > end) {
            r.ok = false;
            r.error = QStringLiteral("起始日期不能晚于终止日期！");
            return r;
        }
        c.text = QLatin1Char(' ') + key + QStringLiteral(">= ? And ") + key + QStringLiteral("<=? ");
        c.params = {start, end};
    } else if (bar.valueListVisible) {
        const QString text = bar.valueText;
        // An empty value or "所有" adds no value condition.
        if (!key.isEmpty() && !text.isEmpty() && text != QStringLiteral("所有")) {
            const bool numeric = key.toLower() == QLatin1String("memcardtype") || bar.keyDataType == 5
                                 || bar.keyDataType == 3;
            if (numeric) {
                // The list item's own data is preferred. Typed text must pass strictNumber, else
                // the search is refused rather than compared as text.
                QVariant value = bar.valueItemData;
                if (!value.isValid()) {
                    const auto typed = lwconv::strictNumber(text);
                    if (!typed) {
                        r.ok = false;
                        r.error = QStringLiteral("该查询字段只能输入数字：") + text;
                        return r;
                    }
                    value = *typed;
                }
                c.text = key + QStringLiteral("=?");
                c.params = {value};
            } else {
                c.text = recordsLikeClause(key);
                // Non-numeric keys match the text anywhere in the column.
                c.params = {SqlQuote::likeContainsPattern(text)};
            }
        }
    } else if (!bar.freeText.isEmpty() && !key.isEmpty()) {
        c.text = recordsLikeClause(key);
        c.params = {SqlQuote::likeContainsPattern(bar.freeText)};
    }
    QString group;
    // The group is added only when mlngShowSelGroup is 1, and an invalid list is skipped silently
    // here. With an empty text the result starts with "and", which BuildRecordListStatement
    // prefixes with "1=1".
    if (!s.mstrNodeIndexs.isEmpty() && s.mlngShowSelGroup == 1 && groupCondition(s, &group))
        c.text += QStringLiteral(" and  ") + group;
    return r;
}

QString OwnKindCondition(const QString &preCode, const QString &alias)
{
    // A blank code or one containing '[' gives no condition at all.
    if (preCode.trimmed().isEmpty() || preCode.contains(QLatin1Char('[')))
        return QString();
    if (!alias.isEmpty() && !IsPlainName(alias))
        return QString();
    QString pattern;
    pattern.reserve(preCode.size() + 4);
    // %, _ and the escape character are escaped and one % appended, so the code matches as a
    // prefix: "A_1" matches "A_1..." but not "AB1".
    for (const QChar c : preCode) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QChar(SqlQuote::kLikeEscape))
            pattern += QChar(SqlQuote::kLikeEscape);
        pattern += c;
    }
    pattern += QLatin1Char('%');
    const QString column = alias.isEmpty() ? QStringLiteral("Code") : alias + QStringLiteral(".Code");
    // The pattern is quoted into the text rather than bound.
    return column + QStringLiteral(" Like ") + SqlQuote::text(pattern) + SqlQuote::likeEscape();
}

SqlCondition NavigateCondition(const BrowserState &s, const QString &nodeKey, const QString &categoryCode,
                               const QString &nodeText)
{
    SqlCondition c;
    // Keys ending in 'C' narrow by category. The column is the category code, except that
    // department becomes UseDepartMent for equipment and NewDepartMent for rs_employee.
    if (nodeKey.endsWith(QLatin1Char('C'))) {
        QString column = categoryCode;
        const QString table = s.mstrTableName.toLower();
        const QString code = categoryCode.toLower();
        if (table == QLatin1String("equipment") && code == QLatin1String("department"))
            column = QStringLiteral("UseDepartMent");
        else if (table == QLatin1String("rs_employee") && code == QLatin1String("department"))
            column = QStringLiteral("NewDepartMent");
        if (!IsPlainName(column))
            return c; // a category without a usable column narrows nothing
        c.text = column + QStringLiteral(" =?");
        c.params = {nodeText};
    } else {
        // Other node keys narrow nothing beyond the group below.
        c.text = QStringLiteral("1=1");
    }
    QString group;
    // The group is added only when mlngSqlUnion is 1 and its id list is valid.
    if (s.mlngSqlUnion == 1 && !s.mstrNodeIndexs.isEmpty() && groupCondition(s, &group))
        c.text += QStringLiteral("  And ") + group;
    return c;
}

} // namespace lwrecords

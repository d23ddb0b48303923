/*
 * Pure rules behind the report window. They turn its date frame and filter rows into SQL condition
 * text, split a stored report query into its body, Where, Group By and Order By parts and rebuild
 * it around that condition, and handle paging arithmetic, menu contents, the picker used by each
 * filter column, template paths and print parameters. The functions take plain inputs and return
 * values; they keep no state apart from static constant regexes and lists. SqlCond builds the date
 * part and then appends FieldSqlCond's filter part, and CompleteRptSql uses SplitSql to merge that
 * text into a stored query. Column names coming from input are checked by IsPlainColumn before
 * they enter SQL text, and values go through SqlQuote.
 */
#include "reports/RptRules.h"

#include "core/SystemConv.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace mdlRptRules {

namespace {

// A midnight value is moved to the day-start time on the same date; for example, with "08:00:00"
// midnight becomes 08:00:00. Any other time, or an invalid value, is returned unchanged. A
// day-start that cannot be parsed leaves the value at midnight.
QDateTime rptWithDayStart(const QDateTime &dt, const QString &dayStart)
{
    // A picker value of exactly midnight carries no time: the business day starts at the day-start time.
    if (!dt.isValid() || dt.time() != QTime(0, 0))
        return dt;
    const QTime t = QTime::fromString(dayStart, QStringLiteral("HH:mm:ss"));
    return QDateTime(dt.date(), t.isValid() ? t : QTime(0, 0));
}

QString rptRange(const QString &column, const QString &from, const QString &to)
{
    // Produces " col>= from And col<=to " with both ends inclusive. The from and to arguments must
    // already be quoted SQL literals.
    return QStringLiteral(" ") + column + QStringLiteral(">= ") + from + QStringLiteral(" And ") + column
        + QStringLiteral("<=") + to + QStringLiteral(" ");
}

QString rptDayRange(const QString &column, const QDate &first, const QDate &last)
{
    return rptRange(column, SqlQuote::date(first), SqlQuote::date(last));
}

const QString &rptAll()
{
    // This filter text means no restriction. Rows that hold it are skipped by both the condition
    // builders and the print summary.
    static const QString all = QStringLiteral("所有");
    return all;
}

} // namespace

bool IsPlainColumn(const QString &name)
{
    // The name must start with an ASCII letter, an underscore or a CJK ideograph, and may have one
    // dotted suffix made of ASCII word characters. Both ends are anchored, so "a.CLName" passes
    // while "a b" and "x;--" fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_\\x{4e00}-\\x{9fff}][A-Za-z0-9_\\x{4e00}-\\x{9fff}]*"
                                                      "(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

int SeasonOfMonth(int month)
{
    // Months 1–3 give 1, 4–6 give 2, and so on; for example, month 8 gives 7/3+1 = 3. A month
    // outside 1–12 gives 0.
    return (month >= 1 && month <= 12) ? (month - 1) / 3 + 1 : 0;
}

std::optional<int> ParseYear(const QString &text)
{
    // Accepts one to four digits, with optional surrounding whitespace. "0", "12345" and "20a" all
    // give nullopt.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int y = m.captured(1).toInt();
    if (y < 1 || y > 9999)
        return std::nullopt;
    return y;
}

QString AnniversaryCond(const QString &column, int days)
{
    // DateSerial rolls 29 February over to 1 March in other years, so no invalid date text arises.
    const QString n = QString::number(days);
    // True when the anniversary of the column's month and day falls between today and the given
    // number of days ahead, inclusive. The window is checked for this year and for next year,
    // which catches anniversaries just past the year end.
    auto window = [&](const QString &year) {
        const QString at = QStringLiteral("DateSerial(") + year + QStringLiteral(",Month(") + column
            + QStringLiteral("),Day(") + column + QStringLiteral("))");
        return QStringLiteral("(DateDiff('d',Date(),") + at + QStringLiteral(")<=") + n
            + QStringLiteral(" And DateDiff('d',Date(),") + at + QStringLiteral(")>=0)");
    };
    return QStringLiteral(" (") + window(QStringLiteral("Year(Date())")) + QStringLiteral(" Or ")
        + window(QStringLiteral("Year(Date())+1")) + QStringLiteral(") ");
}

RptCondText FieldSqlCond(const RptCondInput &in)
{
    // Each visible row that holds a value adds its own " And …" clause, so the result begins with
    // And. Rows are handled by the first matching case: type 11 is skipped, a group id with
    // sub-groups becomes an In list, type 3/5 and group-id rows compare the id, barcode matches a
    // range, outdepartment is limited to the user's department, ';' splits the text into Or'd Like
    // terms, and anything else becomes Like or =, widened by sub-group names.
    RptCondText out;
    for (const RptFilterRow &row : in.filters) {
        if (!row.visible || row.text.isEmpty() || row.text == rptAll())
            continue;
        // This check runs before the type-11 skip, so a bad key fails even on a row that would add
        // nothing. The first bad key aborts with ok false.
        if (!IsPlainColumn(row.key)) {
            out.ok = false;
            out.error = QStringLiteral("过滤字段【%1】不是有效的列名").arg(row.key);
            return out;
        }
        const QString key = row.key.toLower();
        if (row.dataType == 11)
            continue;
        if (key == QLatin1String("groupid") && row.id && !row.subGroups.isEmpty()) {
            // For example, id 7 with sub-groups 9 and 12 gives " And GroupID In (7,9,12)  ",
            // keeping the key as the row writes it.
            QStringList ids{SqlQuote::number(*row.id)};
            for (qint64 sub : row.subGroups)
                ids << SqlQuote::number(sub);
            out.text += QStringLiteral(" And ") + row.key + QStringLiteral(" In (") + ids.join(QLatin1Char(','))
                + QStringLiteral(")  ");
            continue;
        }
        if (row.dataType == 3 || row.dataType == 5 || key == QLatin1String("groupid")) {
            // A row of one of these kinds that has no id adds no clause.
            if (row.id)
                out.text += QStringLiteral(" And ") + row.key + QStringLiteral("=") + SqlQuote::number(*row.id)
                    + QStringLiteral("  ");
            continue;
        }
        if (key == QLatin1String("barcode") && in.barcodeRange) {
            // In range mode the typed barcode must fall between CusText1 and CusText2. Without
            // barcodeRange, a barcode row falls through to the generic text handling below.
            const QString v = SqlQuote::text(row.text);
            out.text += QStringLiteral(" And CusText1<=") + v + QStringLiteral(" And  CusText2>=") + v;
            continue;
        }
        if (key == QLatin1String("outdepartment")) {
            QString dept = row.text;
            // A non-administrator with a known department who asks for a different department is
            // switched to their own department and given the notice. If several rows do this, the
            // last notice is kept.
            if (!in.deptAdmin && !in.curDept.isEmpty() && row.text != in.curDept) {
                dept = in.curDept;
                // Only a user who fails the administrator test gets here, and 用户设置 would refuse him too.
                out.notice = QStringLiteral("用户") + in.userName
                    + QStringLiteral("没有对该操作的权限，只能查看自己部门的操作情况！\n\n"
                                     "请联系管理员为您开通权限！");
            }
            out.text += QStringLiteral(" And ") + row.key + QStringLiteral(" Like ") + SqlQuote::likeContainsLiteral(dept)
                + QStringLiteral(" ");
            continue;
        }
        if (row.text.contains(QLatin1Char(';'))) {
            // Each ';'-separated part becomes its own Like term. This path ignores sqlLike and the
            // sub-group names.
            QStringList terms;
            for (const QString &item : row.text.split(QLatin1Char(';')))
                terms << row.key + QStringLiteral(" Like ") + SqlQuote::likeContainsLiteral(item);
            out.text += QStringLiteral(" And (") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(")");
        } else {
            const QString own = in.sqlLike
                ? row.key + QStringLiteral(" Like ") + SqlQuote::likeContainsLiteral(row.text)
                : row.key + QStringLiteral("=") + SqlQuote::text(row.text);
            if (row.subGroupNames.isEmpty()) {
                out.text += QStringLiteral(" And ") + own + QStringLiteral(" ");
            } else {
                QStringList names;
                for (const QString &name : row.subGroupNames)
                    names << SqlQuote::text(name);
                out.text += QStringLiteral(" And (") + own + QStringLiteral(" Or ") + row.key + QStringLiteral(" In (")
                    + names.join(QLatin1Char(',')) + QStringLiteral(")) ");
            }
        }
    }
    // Reports 202, 218 and 310 with showUnExec keep only rows where Amount still exceeds
    // AmountExec.
    if (in.showUnExec && (in.anlyId == 202 || in.anlyId == 218 || in.anlyId == 310))
        out.text += QStringLiteral(" And  Amount-AmountExec>0 ");
    return out;
}

QList<qint64> GroupDescendants(qint64 id, const QList<std::pair<qint64, qint64>> &idParent)
{
    // Breadth-first walk over the child lists built from (child, parent) pairs. out doubles as the
    // queue, and next = -1 stands for the root. seen starts with the root, so cycles and repeated
    // pairs end and the root is never listed. Pairs (2,1), (3,2), (4,1) from id 1 give 2, 4, 3.
    QHash<qint64, QList<qint64>> children;
    for (const auto &[child, parent] : idParent)
        children[parent].append(child);
    QList<qint64> out;
    QSet<qint64> seen{id};
    for (qsizetype next = -1; next < out.size(); ++next) {
        const qint64 at = next < 0 ? id : out[next];
        for (qint64 child : children.value(at)) {
            if (!seen.contains(child)) {
                seen.insert(child);
                out.append(child);
            }
        }
    }
    return out;
}

QStringList GroupDescendantNames(const QString &name, const QList<std::pair<qint64, qint64>> &idParent,
                                 const QHash<qint64, QString> &names)
{
    // Several groups may share one name; the descendants of all of them are gathered. Empty names,
    // the name itself and repeats are dropped, and first-seen order is kept.
    QList<qint64> named;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == name)
            named << it.key();
    }
    std::sort(named.begin(), named.end()); // one order, whatever the hash's
    QStringList out;
    for (qint64 id : named) {
        for (qint64 sub : GroupDescendants(id, idParent)) {
            const QString subName = names.value(sub);
            if (!subName.isEmpty() && subName != name && !out.contains(subName))
                out << subName;
        }
    }
    return out;
}

QString FieldXMName(const RptCondInput &in)
{
    QString name;
    // If several visible xmname rows hold a value, the last one wins. The result is empty when
    // there is none.
    for (const RptFilterRow &row : in.filters) {
        if (row.visible && row.key.compare(QLatin1String("xmname"), Qt::CaseInsensitive) == 0 && !row.text.isEmpty()
            && row.text != rptAll())
            name = row.text;
    }
    return name;
}

RptCondText SqlCond(const RptCondInput &in)
{
    // Builds the date part from conType, then appends the filter part; an error from either
    // returns ok false with no text. Types 0, 2 and 4 compare datetimes, 1 and 6 a month or
    // quarter of the typed year, 3 year*100+month numbers, and 5 a year number. Any other type
    // gives filters only.
    RptCondText out;
    const QString f = in.dateCode.trimmed();
    const bool needsColumn = in.conType >= 0 && in.conType <= 6 && !f.isEmpty();
    if (needsColumn && !IsPlainColumn(f)) {
        out.ok = false;
        out.error = QStringLiteral("日期字段【%1】不是有效的列名").arg(f);
        return out;
    }
    QString d;
    switch (in.conType) {
    case 0:
    case 2:
    case 4: {
        if (f.isEmpty())
            break;
        const QDateTime start = rptWithDayStart(in.start, in.dayTimeStart);
        const QDateTime end = rptWithDayStart(in.end, in.dayTimeStart);
        const QString lower = f.toLower();
        // Birthday-like columns ignore the picked range and use the tipDays anniversary window
        // instead.
        if (lower == QLatin1String("birthday") || lower == QLatin1String("comday")) {
            d = AnniversaryCond(f, in.tipDays);
        } else if (lower == QLatin1String("enddate") || lower == QLatin1String("bydaten")
                   || lower == QLatin1String("wxdaten")) {
            // Due-date columns have no lower bound: everything due up to end plus tipDays is
            // matched, so overdue items stay listed.
            d = QStringLiteral(" ") + f + QStringLiteral("<= ") + SqlQuote::dateTime(end.addDays(in.tipDays))
                + QStringLiteral(" ");
        } else {
            // In tip mode the upper bound moves tipDays past the picked end.
            const QDateTime to = in.isTip ? end.addDays(in.tipDays) : end;
            d = rptRange(f, SqlQuote::dateTime(start), SqlQuote::dateTime(to));
        }
        break;
    }
    case 1:
    case 6: {
        if (in.conType == 1 && in.period == 0)
            return out; // no month chosen: no condition at all, filter rows included
        const std::optional<int> year = ParseYear(in.yearText);
        if (!year) {
            out.ok = false;
            out.error = QStringLiteral("年份【%1】必须是 1 到 9999 之间的整数").arg(in.yearText);
            return out;
        }
        if (in.conType == 1) {
            // The period is clamped to 1–12. The range runs from the first of that month to one
            // day before the first of the next month, so February ends on the 28th or 29th as the
            // year requires.
            const QDate first(*year, qBound(1, in.period, 12), 1);
            d = rptDayRange(f, first, first.addMonths(1).addDays(-1));
        } else {
            // A period outside 1–4 falls back to the quarter of today's month. Quarter 3 starts in
            // month 3*3-2 = 7 and spans three months. qMax turns a 0 quarter into 1.
            const int q = in.period >= 1 && in.period <= 4 ? in.period : SeasonOfMonth(in.today.month());
            const QDate first(*year, 3 * qMax(q, 1) - 2, 1);
            d = rptDayRange(f, first, first.addMonths(3).addDays(-1));
        }
        break;
    }
    case 3: {
        // Compares numeric year-month codes: year 2023, month 3 becomes 202303.
        const int a = in.start.date().year() * 100 + in.start.date().month();
        const int b = in.end.date().year() * 100 + in.end.date().month();
        d = f + QStringLiteral(" >= ") + QString::number(a) + QStringLiteral(" And ") + f + QStringLiteral("<=")
            + QString::number(b) + QStringLiteral("  ");
        break;
    }
    case 5: {
        const std::optional<int> year = ParseYear(in.yearText);
        if (!year) {
            out.ok = false;
            out.error = QStringLiteral("年份【%1】必须是 1 到 9999 之间的整数").arg(in.yearText);
            return out;
        }
        d = QStringLiteral(" ") + f + QStringLiteral("= ") + QString::number(*year) + QStringLiteral("   ");
        break;
    }
    default:
        break;
    }
    // Filters are appended even when d is empty, so the text can begin with " And". CompleteRptSql
    // handles that case with Where 1=1.
    const RptCondText fields = FieldSqlCond(in);
    if (!fields.ok)
        return fields;
    out.text = d + fields.text;
    out.notice = fields.notice;
    return out;
}

bool IsCopyableColumn(const QString &key)
{
    static const QStringList keys = {QStringLiteral("Code"),   QStringLiteral("BillCode"), QStringLiteral("Name"),
                                     QStringLiteral("CLCode"), QStringLiteral("CLName"),   QStringLiteral("BY1"),
                                     QStringLiteral("BY2")};
    // The match is case-sensitive, so "code" does not count as a copyable column.
    return keys.contains(key, Qt::CaseSensitive);
}

std::optional<RptOwnCommand> OwnCommandOfReport(int anlyId)
{
    // Maps report ids to the extra grid command and its caption. Unlisted reports get no command.
    if (anlyId == 202 || anlyId == 310)
        return RptOwnCommand{2, QStringLiteral("重新计算已经执行量")};
    if (anlyId == 519)
        return RptOwnCommand{19, QStringLiteral("初始化未上线用户次数")};
    if (anlyId == 2417)
        return RptOwnCommand{9, QStringLiteral("生成领用单")};
    if (anlyId >= 6041 && anlyId <= 6045)
        return RptOwnCommand{15, QStringLiteral("执行维修计划")};
    if (anlyId >= 6051 && anlyId <= 6055)
        return RptOwnCommand{16, QStringLiteral("执行检验计划")};
    if (anlyId == 6065)
        return RptOwnCommand{18, QStringLiteral("重新计算完好利用天数")};
    return std::nullopt;
}

QList<RptMenuItem> CatalogueMenuItems(int showDebug)
{
    QList<RptMenuItem> items;
    // The entries 1035–1037 are added only when showDebug is exactly 1. Items keep the order in
    // which they are appended.
    if (showDebug == 1) {
        items << RptMenuItem{1035, QStringLiteral("增加分组"), false} << RptMenuItem{1036, QStringLiteral("增加子分组"), false}
              << RptMenuItem{1037, QStringLiteral("删除类型"), false};
    }
    items << RptMenuItem{1038, QStringLiteral("修改报表名称"), false} << RptMenuItem{1041, QStringLiteral("上移"), true}
          << RptMenuItem{1042, QStringLiteral("下移"), false} << RptMenuItem{8, QStringLiteral("显示所有报表"), true}
          << RptMenuItem{7, QStringLiteral("隐藏选中报表"), false} << RptMenuItem{1048, QStringLiteral("隐藏分组"), false}
          << RptMenuItem{13, QStringLiteral("导出所有网格样式"), true}
          << RptMenuItem{14, QStringLiteral("导入所有网格样式"), false};
    return items;
}

QList<RptMenuItem> GridMenuItems(int anlyId, int filePathCol)
{
    QList<RptMenuItem> items;
    // The report's own command, if it has one, comes right after the first item. "查看文件" is added
    // only when the file-path column index is at least 1.
    items << RptMenuItem{1, QStringLiteral("显示隐藏列"), true};
    if (const std::optional<RptOwnCommand> own = OwnCommandOfReport(anlyId))
        items << RptMenuItem{own->id, own->caption, false};
    items << RptMenuItem{12, QStringLiteral("导出网格样式"), true} << RptMenuItem{11, QStringLiteral("导入网格样式"), false}
          << RptMenuItem{1155, QStringLiteral("自定义排列顺序"), false};
    if (filePathCol >= 1)
        items << RptMenuItem{17, QStringLiteral("查看文件"), false};
    return items;
}

QString FilterGroupTable(const QString &current, const QString &caption)
{
    // A table that is already set wins. Otherwise captions are tested in order and a later match
    // overrides an earlier one, so a caption containing both 客户 and 合同 gives HT_Group. No match
    // gives Pub_CJGroup.
    if (!current.isEmpty())
        return current;
    QString table;
    if (caption.contains(QStringLiteral("客户")))
        table = QStringLiteral("Pub_CusGroup");
    if (caption.contains(QStringLiteral("供应商")))
        table = QStringLiteral("Pub_VenGroup");
    if (caption.contains(QStringLiteral("商品")))
        table = QStringLiteral("Pub_CJGroup");
    if (caption.contains(QStringLiteral("合同")))
        table = QStringLiteral("HT_Group");
    return table.isEmpty() ? QStringLiteral("Pub_CJGroup") : table;
}

RptPicker PickerOfFilterKey(const QString &filterKey)
{
    // Maps filter keys to pickers, ignoring case. FilterHasButton relies on this, so a filter gets
    // a button exactly when its key has a picker.
    const QString k = filterKey.toLower();
    if (k == QLatin1String("clcode") || k == QLatin1String("clname"))
        return RptPicker::Goods;
    if (k == QLatin1String("vender"))
        return RptPicker::Vender;
    if (k == QLatin1String("customer"))
        return RptPicker::Customer;
    // A project or group named by its text takes the same pickers as the one named by its id.
    if (k == QLatin1String("xmname") || k == QLatin1String("projname"))
        return RptPicker::Project;
    if (k == QLatin1String("groupid") || k == QLatin1String("groupname"))
        return RptPicker::Group;
    if (k == QLatin1String("address"))
        return RptPicker::Address;
    return RptPicker::None;
}

bool FilterHasButton(const QString &filterKey)
{
    return PickerOfFilterKey(filterKey) != RptPicker::None;
}

bool FilterLockedToOwnName(const QString &columnKey, int anlyId, bool isAdmin)
{
    // Only non-administrators are locked, and only on the empman column of reports 305, 306, 317
    // and 318.
    return !isAdmin && columnKey.compare(QLatin1String("empman"), Qt::CaseInsensitive) == 0
           && (anlyId == 305 || anlyId == 306 || anlyId == 317 || anlyId == 318);
}

QString AddressOfNode(const QString &nodeText)
{
    const qsizetype bar = nodeText.indexOf(QLatin1Char('|'));
    // Keeps the text after the first '|', so "a|b|c" gives "b|c". Text without a bar is returned
    // whole.
    return bar < 0 ? nodeText : nodeText.mid(bar + 1);
}

std::optional<std::pair<QString, QString>> NameLookupTables(const QString &columnKey)
{
    const QString k = columnKey.toLower();
    // Customer and vender columns map to a pair of record table and group table. Every other
    // column gives nullopt.
    if (k == QLatin1String("customer"))
        return std::pair{QStringLiteral("Pub_Customer"), QStringLiteral("Pub_CusGroup")};
    if (k == QLatin1String("vender"))
        return std::pair{QStringLiteral("Pub_Vender"), QStringLiteral("Pub_VenGroup")};
    return std::nullopt;
}

std::optional<std::pair<int, int>> ExecTypesOfReport(int anlyId)
{
    // Only reports 201, 202, 309 and 310 have a pair; all others give nullopt.
    if (anlyId == 201 || anlyId == 202)
        return std::pair{41, 2};
    if (anlyId == 309 || anlyId == 310)
        return std::pair{31, 1};
    return std::nullopt;
}

SqlParts SplitSql(const QString &sql)
{
    using Kind = SqlDialect::Token::Kind;
    // Works on SqlDialect tokens and only at bracket depth 0, so keywords inside strings, comments
    // or subqueries are not counted. The first top-level non-space token after the first From
    // becomes the main table. Where, Group By and Order By are each taken once and only in that
    // order, so a Where after Group By is ignored. The query is then cut from its end backwards.
    const std::vector<SqlDialect::Token> tokens = SqlDialect::tokenize(sql);
    int depth = 0;
    int wherePos = -1, groupPos = -1, orderPos = -1;
    SqlParts parts;
    bool fromSeen = false, tableTaken = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlDialect::Token &t = tokens[i];
        if (t.kind == Kind::LParen) {
            ++depth;
            continue;
        }
        if (t.kind == Kind::RParen) {
            // The clamp stops a stray ')' from driving depth negative and hiding every later
            // keyword.
            depth = qMax(0, depth - 1);
            continue;
        }
        if (depth != 0)
            continue;
        if (fromSeen && !tableTaken && t.kind != Kind::Space && t.kind != Kind::Comment) {
            tableTaken = true;
            if (t.kind == Kind::Word || t.kind == Kind::Bracketed) {
                QString name = t.unquoted();
                // a dotted name: owner.table keeps the table
                size_t j = i + 1;
                // A dotted name keeps its last part, so "dbo.[Sales]" gives Sales.
                while (j + 1 < tokens.size() && tokens[j].kind == Kind::Dot
                       && (tokens[j + 1].kind == Kind::Word || tokens[j + 1].kind == Kind::Bracketed)) {
                    name = tokens[j + 1].unquoted();
                    j += 2;
                }
                parts.mainTable = name;
            }
        }
        if (t.kind != Kind::Word)
            continue;
        // Skips spaces and comments, so "Group" followed by a line break and "By" is still
        // recognised.
        auto nextWordIs = [&](QStringView w) {
            for (size_t j = i + 1; j < tokens.size(); ++j) {
                if (tokens[j].kind == Kind::Space || tokens[j].kind == Kind::Comment)
                    continue;
                return tokens[j].isWord(w);
            }
            return false;
        };
        if (t.isWord(u"from") && !fromSeen)
            fromSeen = true;
        else if (t.isWord(u"where") && wherePos < 0 && groupPos < 0 && orderPos < 0)
            wherePos = t.pos;
        else if (t.isWord(u"group") && groupPos < 0 && orderPos < 0 && nextWordIs(u"by"))
            groupPos = t.pos;
        else if (t.isWord(u"order") && orderPos < 0 && nextWordIs(u"by"))
            orderPos = t.pos;
    }
    int end = sql.size();
    if (orderPos >= 0) {
        parts.orderBy = sql.mid(orderPos).trimmed();
        end = orderPos;
    }
    if (groupPos >= 0) {
        parts.groupBy = sql.mid(groupPos, end - groupPos).trimmed();
        end = groupPos;
    }
    if (wherePos >= 0) {
        parts.where = sql.mid(wherePos, end - wherePos).trimmed();
        end = wherePos;
    }
    parts.body = sql.left(end).trimmed();
    return parts;
}

QString CompleteRptSql(const QString &stored, const QString &cond, const QString &groupFilter,
                       const QString &gridOrderBy)
{
    // Merges the stored query with cond and groupFilter. The stored Where is bracketed and ours is
    // joined to it with And, and a grid ordering replaces the stored Order By. "Select * From T
    // Where a=1 Or b=2 Order By x" with " And c=3" gives "Select * From T Where (a=1 Or b=2) And
    // c=3 Order By x".
    const SqlParts p = SplitSql(stored);
    QString c = cond.trimmed();
    if (!groupFilter.trimmed().isEmpty())
        c = c.isEmpty() ? QStringLiteral("And ") + groupFilter.trimmed()
                        : c + QStringLiteral(" And ") + groupFilter.trimmed();
    QString where = p.where;
    if (!c.isEmpty()) {
        // "And" counts only as a whole word, so a condition beginning "Android=1" gets its own And
        // prefix.
        const bool startsAnd = c.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0
            && (c.size() == 3 || !c.at(3).isLetterOrNumber());
        if (where.isEmpty())
            where = startsAnd ? QStringLiteral("Where 1=1 ") + c : QStringLiteral("Where ") + c;
        else
            // The stored condition is bracketed so that an Or in it cannot swallow ours.
            where = QStringLiteral("Where (") + where.mid(5).trimmed() + QStringLiteral(") ")
                + (startsAnd ? c : QStringLiteral("And ") + c);
    }
    QString sql = p.body;
    if (!where.isEmpty())
        sql += QStringLiteral(" ") + where;
    if (!p.groupBy.isEmpty())
        sql += QStringLiteral(" ") + p.groupBy;
    const QString order = gridOrderBy.trimmed().isEmpty() ? p.orderBy : gridOrderBy.trimmed();
    if (!order.isEmpty())
        sql += QStringLiteral(" ") + order;
    return sql;
}

int PageCount(qint64 rows, int size)
{
    // Ceiling division: 101 rows at 50 per page give 3 pages. No rows, or a size of 0 or less,
    // gives 0.
    if (rows <= 0 || size <= 0)
        return 0;
    return static_cast<int>((rows + size - 1) / size);
}

int ClampPage(int page, int count)
{
    // Keeps the page within 1..count; when count is 0 the page is 1.
    return qBound(1, page, qMax(1, count));
}

std::optional<int> ParsePageSize(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    // The size must be an integer from 1 to 100000 after trimming.
    if (!ok || v < 1 || v > 100000)
        return std::nullopt;
    return static_cast<int>(v);
}

QString PageLabel(int page, int count, std::optional<qint64> rows)
{
    QString s = QStringLiteral("当前页[%1]共[%2]页").arg(page).arg(count);
    if (rows)
        s += QStringLiteral("：共[%1]条记录").arg(*rows);
    return s;
}

bool FrameHasDates(int frame)
{
    // Frames 0, 2, 3 and 4 carry start and end dates; the other frames do not.
    return frame == 0 || frame == 2 || frame == 3 || frame == 4;
}

RptRowView ViewOfRow(int id, int conType, int chartType, bool isTip, int tipDays)
{
    RptRowView v;
    // A conType outside 0–6 becomes frame -1. A tipDays of 0 becomes 30. datesNow is set only for
    // tip reports whose frame has dates.
    v.frame = conType >= 0 && conType <= 6 ? conType : -1;
    v.tipDays = tipDays == 0 ? 30 : tipDays;
    v.chart = chartType > 0;
    switch (id) {
    case 73: case 74: case 75: case 76: case 183: case 184: case 185: case 186: case 420: case 1603:
        v.unitHB = v.qmShowZero = v.showSizeColor = v.notShowDel = true;
        break;
    case 405: case 413: case 415: case 1604:
        v.showZero = v.showSizeColor = v.showXJ = v.showZJ = true;
        break;
    case 202: case 218: case 310:
        v.showUnExec = true;
        break;
    case 5026: case 5029: case 5035: case 5074:
        v.hideBF = true;
        break;
    case 5119:
        v.monthStartDefaults = FrameHasDates(v.frame);
        break;
    case 5313:
        v.paged = true;
        break;
    default:
        break;
    }
    v.datesNow = isTip && FrameHasDates(v.frame);
    return v;
}

std::optional<RptRowBill> BillOfRow(int codeCol, const QString &code, int billCodeCol, const QString &billCode,
                                    int orderTypeCol, const QString &orderType)
{
    QString number;
    // The number comes from the code column when its index is at least 1, otherwise from the
    // bill-code column when its index is at least 0. An order-type column and a non-empty number
    // are both required. The type is the leading number of the order-type text, or 0 when there is
    // none.
    if (codeCol >= 1)
        number = code.trimmed();
    else if (billCodeCol >= 0)
        number = billCode.trimmed();
    else
        return std::nullopt;
    if (orderTypeCol < 0 || number.isEmpty())
        return std::nullopt;
    const std::optional<int> type = lwconv::toLong(lwconv::leadingNumber(orderType));
    return RptRowBill{number, type.value_or(0)};
}

std::optional<QString> TemplateGroup(const QList<RptNodeRef> &chain, bool chosenHasChildren)
{
    // Returns the first caption when the chosen node has children. Otherwise it returns the second
    // caption, or the third when the second is at level 2 and a third exists. A chain that is too
    // short gives nullopt.
    if (chain.isEmpty())
        return std::nullopt;
    if (chosenHasChildren)
        return chain.at(0).caption;
    if (chain.size() < 2)
        return std::nullopt;
    if (chain.at(1).level == 2 && chain.size() >= 3)
        return chain.at(2).caption;
    return chain.at(1).caption;
}

QString TemplatePath(const QString &folder, const QString &group, const QString &templateName)
{
    // "C:\rpt\" with group "Sales" and template "sub\Month.xls" gives "C:\rpt/Sales/Month.tab".
    // Only the base name is kept and its extension removed, while a leading-dot name such as
    // ".xls" stays whole.
    QString base = templateName.trimmed();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base = base.left(dot);
    QString dir = folder;
    while (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    return dir + QLatin1Char('/') + group + QLatin1Char('/') + base + QStringLiteral(".tab");
}

QList<std::pair<QString, QVariant>> PrintParms(const RptPrintInput &in)
{
    // Sources are applied in order of precedence. printValues go in first, lowercased, with later
    // duplicates replacing earlier ones. begindate, enddate and billman then always overwrite.
    // Filter rows, rptfilter and the l_ system entries are added only when their key is missing.
    // begindate is text and enddate is a QDate; both are empty when the frame has no dates.
    QList<std::pair<QString, QVariant>> out;
    auto indexOf = [&out](const QString &key) {
        for (qsizetype i = 0; i < out.size(); ++i) {
            if (out.at(i).first == key)
                return i;
        }
        return qsizetype(-1);
    };
    auto set = [&](const QString &key, const QVariant &value) {
        const qsizetype at = indexOf(key);
        if (at >= 0)
            out.removeAt(at);
        out.append({key, value});
    };
    auto addOnce = [&](const QString &key, const QVariant &value) {
        if (indexOf(key) < 0)
            out.append({key, value});
    };
    for (const auto &[key, value] : in.printValues)
        set(key.toLower(), value);
    const bool dates = FrameHasDates(in.conType);
    set(QStringLiteral("begindate"), dates ? in.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    set(QStringLiteral("enddate"), dates ? QVariant(in.end.date()) : QVariant(QDate()));
    set(QStringLiteral("billman"), in.userName);
    QStringList summary;
    for (const RptFilterRow &row : in.filters) {
        // A row whose key is already set, such as "enddate", is also left out of the summary.
        if (row.visible && !row.key.isEmpty() && !row.text.isEmpty() && row.text != rptAll()
            && indexOf(row.key.toLower()) < 0) {
            addOnce(row.key.toLower(), row.text);
            // A trailing colon is stripped before a full-width one is added, so caption "客户：" with
            // value "A" gives "客户：A". A row without a caption shows only its value.
            const QString caption = row.caption.trimmed().remove(QRegularExpression(QStringLiteral("[:：]$")));
            summary << (caption.isEmpty() ? row.text : caption + QStringLiteral("：") + row.text);
        }
    }
    addOnce(QStringLiteral("rptfilter"), summary.join(QStringLiteral("  ")));
    for (const auto &[code, cont] : in.sysInfo)
        addOnce(QStringLiteral("l_") + code.toLower(), cont);
    return out;
}

RptPrintHeader PrintHeader(const RptPrintInput &in, const QDate &today, int gridType,
                           const std::optional<std::pair<QString, QString>> &lastRowTotals)
{
    // Header dates fall back to today when the frame has no dates or a picker value is invalid.
    // Totals are filled only for grid types 5112 and 5118 when the last row's totals are given.
    // Commas are removed first, so "1,234.50" gives 1234.5, and text that cannot be parsed gives
    // 0.0.
    RptPrintHeader h;
    const bool dates = FrameHasDates(in.conType);
    h.beginDate = dates && in.start.isValid() ? in.start.date() : today;
    h.endDate = dates && in.end.isValid() ? in.end.date() : today;
    h.billMan = in.userName;
    if ((gridType == 5112 || gridType == 5118) && lastRowTotals) {
        bool ok = false;
        const double amount = lastRowTotals->first.trimmed().remove(QLatin1Char(',')).toDouble(&ok);
        h.totalAmount = ok ? QVariant(amount) : QVariant(0.0);
        const double price = lastRowTotals->second.trimmed().remove(QLatin1Char(',')).toDouble(&ok);
        h.totalPrice = ok ? QVariant(price) : QVariant(0.0);
    }
    return h;
}

} // namespace mdlRptRules

/*
 * Holds the designer rules that need no window: they parse and check what the user typed, and they
 * build the SQL text and bound parameters that the store runs. Type-list and field-property edits
 * go through TypePropertyStatement or FieldPropertyStatement. Both turn the typed text into a
 * value, refuse it with a reason, or skip it. When they write, they add an old-value condition
 * through dbStyleOldValueCondition, so the update only matches a row that still holds what the
 * cell showed. The grid helpers turn stored field rows into grid cells and back, and the
 * derived-id helpers pick the id of a new derived type. The property-grid helpers share the item
 * lists of dbStyleItems, which map list captions to stored numbers.
 */
#include "designers/dlgDBStyleRules.h"

#include "core/SystemConv.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace dlgDBStyleRules {

namespace {

// A whole number typed by the user: optional blanks and sign, digits, nothing else.
std::optional<qint64> dbStyleWholeNumber(const QString &text)
{
    // The pattern is anchored and allows at most 12 digits, so every match fits in qint64. For
    // example, " -42 " gives -42, while "1.5", "12a" and "" give nullopt.
    static const QRegularExpression whole(QStringLiteral("^\\s*([-+]?\\d{1,12})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

// The condition that finds the row only while it still holds the value the cell showed: an empty cell
// stands for Null (or an empty text, or 0 for a number the list shows by name).
void dbStyleOldValueCondition(Statement &st, const QString &column, const QVariant &old, bool text)
{
    // The column name is wrapped in brackets. Callers only pass a name from a fixed list or one
    // that passed IsPlainIdentifier.
    const QString c = QLatin1Char('[') + column + QLatin1Char(']');
    // An invalid QVariant means the cell was empty. For a text column, a stored Null and a stored
    // '' both display as empty, so either one counts as the old value.
    if (!old.isValid()) {
        st.sql += text ? QStringLiteral(" And (%1 Is Null Or %1 = '')").arg(c) : QStringLiteral(" And %1 Is Null").arg(c);
        return;
    }
    // For a number column, an old value of 0 also matches a stored Null, so a row holding Null is
    // not reported as changed by someone else.
    if (!text && old.toLongLong() == 0) {
        st.sql += QStringLiteral(" And (%1 Is Null Or %1 = 0)").arg(c);
        return;
    }
    // This is the only branch that binds a parameter. It is appended after the caller's new value
    // and ID, which matches the order of the placeholders in the SQL.
    st.sql += QStringLiteral(" And %1 = ?").arg(c);
    st.params << old;
}

// Keys are compared without case. These columns are stored as typed; TypePropertyStatement parses
// every other type-list column as a whole number.
bool dbStyleIsTextTypeColumn(const QString &key)
{
    static const QStringList texts = {QStringLiteral("tblName"), QStringLiteral("Caption"), QStringLiteral("PreCode"),
                                      QStringLiteral("DateField"), QStringLiteral("Format"), QStringLiteral("ParentPath"),
                                      QStringLiteral("RptFileName"), QStringLiteral("Name")};
    return texts.contains(key, Qt::CaseInsensitive);
}

struct DbStyleComboItem {
    int value;
    const char *text;
};

// lowerName must already be lower case. The function returns shared static lists, and the empty
// list for any other property, which callers read as "not a list property".
const QList<DbStyleComboItem> &dbStyleItems(const QString &lowerName)
{
    static const QList<DbStyleComboItem> style = {{0, "文本型"},      {1, "下拉框型"}, {2, "日期型"},
                                           {3, "CheckBox型"}, {7, "富文本"},   {8, "备注说明行"}};
    static const QList<DbStyleComboItem> button = {{0, "无按钮"}, {1, "Button按钮"}, {2, "UpDown按钮"}};
    static const QList<DbStyleComboItem> format = {{0, "短整型2008-08-08"}, {1, "长整型 2008-08-08 08:08:08"}};
    static const QList<DbStyleComboItem> type = {{0, "普通文本型"}, {1, "数字型"}};
    static const QList<DbStyleComboItem> none;
    if (lowerName == QLatin1String("style"))
        return style;
    if (lowerName == QLatin1String("hasbutton"))
        return button;
    if (lowerName == QLatin1String("dataformat"))
        return format;
    if (lowerName == QLatin1String("datatype"))
        return type;
    return none;
}

// The number an item's text stands for, or the whole number typed.
std::optional<qint64> dbStyleItemValue(const QString &lowerName, const QString &text)
{
    // An exact caption match comes first. Otherwise a typed number is accepted even if no item has
    // that value; for example, "5" for Style gives 5.
    for (const DbStyleComboItem &item : dbStyleItems(lowerName))
        if (text == QString::fromUtf8(item.text))
            return item.value;
    return dbStyleWholeNumber(text);
}

} // namespace

// This check runs before a name is spliced into SQL. The unicode() >= 128 test rejects non-ASCII
// letters that isLetterOrNumber would accept. For example, "tbl_1" passes, while "1tbl", "a-b" and
// "" fail.
bool IsPlainIdentifier(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

Statement TypeListQuery(const QString &tblList, int softId, bool groupMode, int groupGridType)
{
    // In group mode the grid type is bound twice: once to match types of that grid type, and once
    // to match types derived from the type with that id.
    if (groupMode)
        return {QStringLiteral("Select * From %1 Where (GridType=? Or ParentID=?) Order By ID").arg(tblList),
                {groupGridType, groupGridType}};
    return {QStringLiteral("Select * From %1 Where SoftID=? Order By ID").arg(tblList), {softId}};
}

int OutlineLevel(const QString &parentIdText)
{
    // The row counts as derived whenever the leading number of its ParentID text is above 0.
    return lwconv::leadingNumber(parentIdText) > 0 ? 1 : 0;
}

const QStringList &TypeListColumns()
{
    static const QStringList keys = {
        QStringLiteral("ParentID"),  QStringLiteral("GridType"),   QStringLiteral("tblName"),
        QStringLiteral("Caption"),   QStringLiteral("ParentPath"), QStringLiteral("Rows"),
        QStringLiteral("Cols"),      QStringLiteral("RowHeight"),  QStringLiteral("ColWidth"),
        QStringLiteral("lblWidth"),  QStringLiteral("AutoCode"),   QStringLiteral("DateField"),
        QStringLiteral("PreCode"),   QStringLiteral("Format"),     QStringLiteral("RptFileName"),
        QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight"), QStringLiteral("Name")};
    return keys;
}

QList<DesignColumn> DesignColumns(int layoutCols)
{
    QList<DesignColumn> out;
    // A negative count is treated as 0, which gives an empty list. For example, layoutCols 5 gives
    // columns 1/2 as Title1/Field1, 3/4 as Title2/Field2, and column 5 with no header.
    const int last = std::max(0, layoutCols);
    for (int i = 2; i <= last; i += 2) {
        const QString n = QString::number(i / 2);
        out.append({i - 1, QStringLiteral("标题") + n, QStringLiteral("Title") + n});
        out.append({i, QStringLiteral("内容") + n, QStringLiteral("Field") + n});
    }
    if (last % 2 == 1)
        out.append({last, QString(), QString()});
    return out;
}

Design PlaceFields(int layoutRows, int layoutCols, const QList<FieldRow> &fields)
{
    Design d;
    // One is added for the header row and one for the number column. For example, layoutRows 3
    // gives rows 4, with data rows 1..3.
    d.rows = 1 + std::max(0, layoutRows);
    d.cols = 1 + std::max(0, layoutCols);
    for (const FieldRow &f : fields) {
        // The fields must come in row order for this to work. With rows 4, a field on row 4 raises
        // rows to 5, and a following field on row 5 can raise it again. A field on row 7 right
        // after that is skipped.
        if (f.row == d.rows)
            ++d.rows;  // one row directly below the last one joins the grid
        if (f.row < 1 || f.row >= d.rows)
            continue;  // outside the grid (the header row is never written)
        // A field outside the columns adds no cell, but its row is still numbered below.
        if (f.col >= 1 && f.col < d.cols)
            d.cells.append({f.row, f.col, f.title, f.field, f.id});
        if (!d.numberedRows.contains(f.row))
            d.numberedRows.append(f.row);
    }
    return d;
}

QList<PlacementFault> FindPlacementFaults(const QList<PlacedCell> &cells)
{
    QList<PlacedCell> ordered = cells;
    // The stable sort keeps the input order among cells at the same position, so the "first
    // occurrence" is the one met first in row-then-column order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const PlacedCell &a, const PlacedCell &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    QList<PlacementFault> out;
    QHash<QString, QPair<int, int>> first;
    const QString captionLine = QString::fromUtf8(kCaptionLine);
    for (const PlacedCell &c : ordered) {
        if (c.text.isEmpty())
            continue;
        // An "@ID" cell is reported here and then still goes through the duplicate check, so a
        // second "@ID" produces both kinds of fault.
        if (c.text == QLatin1String("@ID")) {
            PlacementFault f;
            f.idField = true;
            f.text = c.text;
            f.row = c.row;
            f.col = c.col;
            f.id = c.id;
            out.append(f);
        }
        // Caption lines may repeat, so they never enter the first-occurrence table.
        if (c.text == captionLine)
            continue;
        const auto it = first.constFind(c.text);
        if (it != first.constEnd()) {
            PlacementFault f;
            f.text = c.text;
            f.firstRow = it->first;
            f.firstCol = it->second;
            f.row = c.row;
            f.col = c.col;
            f.id = c.id;
            out.append(f);
        } else {
            // The text is used as the key exactly as given, so "@Name" and "@name" count as
            // different columns.
            first.insert(c.text, {c.row, c.col});
        }
    }
    return out;
}

QString PlacementFaultText(const PlacementFault &f)
{
    if (f.idField)
        return QStringLiteral("ID不能放在设计录入界面！");
    // The first position goes in the first pair of arguments and the repeat in the second.
    return f.text + QStringLiteral(" 在第[%1行，第%2列]和第[%3行，第%4列]已经有该字段 重复选择使用了！")
                        .arg(f.firstRow)
                        .arg(f.firstCol)
                        .arg(f.row)
                        .arg(f.col);
}

QList<int> RowDeleteOrder(const QList<int> &selected, int firstDataRow)
{
    QList<int> out;
    // Rows below firstDataRow are dropped and each row is kept once. For example, selected {3, 1,
    // 5, 3} with firstDataRow 2 gives {5, 3}.
    for (int r : selected)
        if (r >= firstDataRow && !out.contains(r))
            out.append(r);
    std::sort(out.begin(), out.end(), std::greater<int>());
    return out;
}

qint64 DerivedTypeId(const QString &parentText, int i)
{
    const QString p = parentText.trimmed();
    // The function returns 0 for an empty parent, a parent longer than four characters, or an
    // ordinal below 1.
    if (p.isEmpty() || p.size() > 4 || i < 1)
        return 0;
    for (const QChar c : p)
        if (!c.isDigit() || c.unicode() >= 128)
            return 0;
    if (p.toLongLong() <= 0)
        return 0;
    // The field width pads but never truncates. For example, parent "12" with i 3 gives "1200" +
    // "03" = 120003.
    const QString text = p + QString(4 - p.size(), QLatin1Char('0')) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return text.toLongLong();
}

qint64 NextDerivedTypeId(const QString &parentText, int existingChildren, const std::function<bool(qint64)> &isFree)
{
    int i = std::max(0, existingChildren);
    // Counting starts just past the existing children. Each step appends a longer or larger
    // ordinal, and a candidate above the int maximum of 2147483647 ends the search with 0.
    for (int step = 0; step < 9999; ++step) {
        ++i;
        const qint64 candidate = DerivedTypeId(parentText, i);
        if (candidate <= 0 || candidate > 2147483647)
            return 0;
        if (isFree(candidate))
            return candidate;
    }
    return 0;
}

PropertyWrite TypePropertyStatement(const QString &tblList, const QString &key, const QStringList &layoutKeys,
                                    const QString &oldText, const QString &newText, qint64 typeId)
{
    PropertyWrite w;
    w.shown = newText;
    // The function refuses a key that is not in the layout, or any name that is not a plain
    // identifier. The reason names the key.
    if (!layoutKeys.contains(key, Qt::CaseInsensitive) || !IsPlainIdentifier(key) || !IsPlainIdentifier(tblList)) {
        w.refused = true;
        w.reason = QStringLiteral("列[%1]不能在这里修改！").arg(key);
        return w;
    }
    const QString lower = key.toLower();
    // ID and Name are refused even when the layout lists them.
    if (lower == QLatin1String("id") || lower == QLatin1String("name")) {
        w.refused = true;
        w.reason = QStringLiteral("列[%1]不能修改！").arg(key);
        return w;
    }
    // An unchanged text returns write false and refused false, meaning there is nothing to do.
    if (newText == oldText)
        return w;
    Statement &st = w.statement;
    st.sql = QStringLiteral("Update %1 Set [%2] = ? Where ID = ?").arg(tblList, key);
    if (dbStyleIsTextTypeColumn(key)) {
        // The bind order is new text, then ID, then the old text that dbStyleOldValueCondition
        // appends.
        st.params << newText << typeId;
        dbStyleOldValueCondition(st, key, oldText.isEmpty() ? QVariant() : QVariant(oldText), true);
    } else if (lower == QLatin1String("autocode")) {
        bool on = false;
        // AutoCode accepts True or False in any case, or a whole number where only 1 means on. The
        // value is written as a literal, and no old-value condition is added.
        if (newText.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            on = true;
        } else if (newText.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
            const std::optional<qint64> n = dbStyleWholeNumber(newText);
            if (!n) {
                w.refused = true;
                w.reason = QStringLiteral("[%1]只能输入数字：1 表示自动编号，其他数字表示不自动编号！").arg(key);
                return w;
            }
            on = *n == 1;
        }
        st.sql = QStringLiteral("Update %1 Set [%2] = %3 Where ID = ?").arg(tblList, key, on ? QStringLiteral("True")
                                                                                              : QStringLiteral("False"));
        st.params << typeId;
        // The shown text is normalised. For example, " 1 " becomes "True" and "false" becomes
        // "False".
        w.shown = on ? QStringLiteral("True") : QStringLiteral("False");
    } else {
        const std::optional<qint64> n = dbStyleWholeNumber(newText);
        if (!n) {
            w.refused = true;
            w.reason = QStringLiteral("[%1]必须是整数，[%2]不是整数！").arg(key, newText);
            return w;
        }
        // For example, a new text of " 12 " stores 12 and shows "12". An old text of "" adds an Is
        // Null condition, and an old text of "0" adds Is Null Or = 0.
        st.params << *n << typeId;
        w.shown = QString::number(*n);
        const std::optional<qint64> old = dbStyleWholeNumber(oldText);
        dbStyleOldValueCondition(st, key, old ? QVariant(*old) : QVariant(), false);
    }
    w.write = true;
    return w;
}

const QStringList &FieldPropertyNames()
{
    static const QStringList names = {
        QStringLiteral("ID"),         QStringLiteral("Title"),    QStringLiteral("Code"),     QStringLiteral("Row"),
        QStringLiteral("Col"),        QStringLiteral("RowCount"), QStringLiteral("ColCount"), QStringLiteral("Style"),
        QStringLiteral("HasButton"),  QStringLiteral("IsMultiLine"), QStringLiteral("CmbStyle"),
        QStringLiteral("IsLocked"),   QStringLiteral("NotNull"),  QStringLiteral("DataFormat"),
        QStringLiteral("DataType")};
    return names;
}

QString FieldPropertyCaption(const QString &name)
{
    static const std::pair<const char *, const char *> kCaptions[] = {
        {"ID", "字段编号"},   {"Title", "标题"},        {"Code", "数据列"},       {"Row", "行"},
        {"Col", "列"},        {"RowCount", "占行数"},   {"ColCount", "占列数"},   {"Style", "样式"},
        {"HasButton", "按钮"}, {"IsMultiLine", "多行"}, {"CmbStyle", "下拉方式"}, {"IsLocked", "锁定"},
        {"NotNull", "必填"},  {"DataFormat", "日期格式"}, {"DataType", "数据类型"}};
    for (const auto &[key, caption] : kCaptions)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(caption);
    return name;
}

QString FieldPropertyComboList(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("style"))
        return QStringLiteral("|#0;文本型|#1;下拉框型|#2;日期型|#3;CheckBox型|#7;富文本|#8;备注说明行");
    if (lower == QLatin1String("dataformat"))
        return QStringLiteral("|#0;短整型2008-08-08|#1;长整型 2008-08-08 08:08:08|");
    if (lower == QLatin1String("hasbutton"))
        return QStringLiteral("|#0;无按钮|#1;Button按钮|#2;UpDown按钮|");
    if (lower == QLatin1String("datatype"))
        return QStringLiteral("|#0;普通文本型|#1;数字型|");
    return QString();
}

QString FieldPropertyText(const QString &name, const QString &stored)
{
    const QList<DbStyleComboItem> &items = dbStyleItems(name.toLower());
    if (items.isEmpty())
        return stored;
    // The leading number of the stored text is compared with each item value. For example, Style
    // "3" shows the item of value 3. An unknown value keeps the stored text.
    const double v = lwconv::leadingNumber(stored);
    for (const DbStyleComboItem &item : items)
        if (v == item.value)
            return QString::fromUtf8(item.text);
    return stored;
}

PropertyWrite FieldPropertyStatement(const QString &tblField, const QString &name, const QString &oldText,
                                     const QString &newText, bool fromList, qint64 comboData, qint64 fieldId)
{
    PropertyWrite w;
    w.shown = newText;
    const QString lower = name.toLower();
    static const QStringList numbers = {QStringLiteral("rowcount"), QStringLiteral("colcount"),
                                        QStringLiteral("ismultiline"), QStringLiteral("cmbstyle"),
                                        QStringLiteral("islocked"), QStringLiteral("notnull")};
    const bool listed = !dbStyleItems(lower).isEmpty();
    // Only Title, the list properties and the number properties are stored. Any other name returns
    // write false without a refusal.
    if ((lower != QLatin1String("title") && !listed && !numbers.contains(lower)) || !IsPlainIdentifier(tblField))
        return w;  // ID, Code, Row and Col are shown, not stored from here
    // A fieldId of 0 or below means there is no stored row, so nothing is written.
    if (newText == oldText || fieldId <= 0)
        return w;
    QString column;
    // The column takes its spelling from FieldPropertyNames rather than from the caller's case.
    for (const QString &n : FieldPropertyNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            column = n;
    Statement &st = w.statement;
    st.sql = QStringLiteral("Update %1 Set [%2] = ? Where ID = ?").arg(tblField, column);
    if (lower == QLatin1String("title")) {
        st.params << newText << fieldId;
        dbStyleOldValueCondition(st, column, oldText.isEmpty() ? QVariant() : QVariant(oldText), true);
        w.write = true;
        return w;
    }
    std::optional<qint64> value;
    // A list choice takes comboData as given. A typed text is matched to an item caption, or else
    // read as a whole number.
    if (listed)
        value = fromList ? std::optional<qint64>(comboData) : dbStyleItemValue(lower, newText);
    else
        value = dbStyleWholeNumber(newText);
    if (!value) {
        w.refused = true;
        w.reason = listed ? QStringLiteral("[%1]请从列表中选择！").arg(name)
                          : QStringLiteral("[%1]必须是整数，[%2]不是整数！").arg(name, newText);
        return w;
    }
    st.params << *value << fieldId;
    // The old text is converted the same way as the new one, because the grid may show a caption
    // rather than the stored number.
    const std::optional<qint64> old = listed ? dbStyleItemValue(lower, oldText) : dbStyleWholeNumber(oldText);
    dbStyleOldValueCondition(st, column, old ? QVariant(*old) : QVariant(), false);
    // A list value is shown as its caption again. For example, Style 2 shows the caption of item
    // 2.
    w.shown = listed ? FieldPropertyText(name, QString::number(*value)) : QString::number(*value);
    w.write = true;
    return w;
}

QList<LayoutField> AutoLayout(int cols, const QList<LayoutColumn> &columns,
                              const std::function<bool(const QString &lowerKey)> &isListKey)
{
    QList<LayoutField> out;
    // Fields go into the even columns, starting at row 1, column 2; each title stands one column
    // to the left.
    int row = 1;
    int col = 2;
    for (const LayoutColumn &c : columns) {
        const QString key = c.key.trimmed();
        if (key == QLatin1String("ID") || key == QLatin1String("ObjID"))
            continue;
        LayoutField f;
        f.row = row;
        f.col = col;
        // code keeps the untrimmed key, while the matching below uses the trimmed key.
        f.code = c.key;
        f.field = QLatin1Char('@') + c.caption;
        f.title = c.caption;
        const QString lower = key.toLower();
        // This match is case-sensitive. Later rules overwrite earlier ones, so a "Date" key that
        // isListKey also knows ends with style 1 and a button.
        if (key.contains(QLatin1String("Date")))
            f.style = 2;
        if (c.dataType == 7)
            f.style = 2;
        if (isListKey && isListKey(lower)) {
            f.style = 1;
            f.hasButton = 1;
        }
        if (lower == QLatin1String("groupid"))
            f.style = 1;
        out.append(f);
        // A new row begins only when col reaches cols exactly. For example, cols 4 places (1,2),
        // (1,4), (2,2), (2,4), and so on.
        if (col == cols) {
            ++row;
            col = 2;
        } else {
            col += 2;
        }
    }
    return out;
}

Statement AutoLayoutColumnsQuery(int gridType)
{
    // GroupID is offered even when it is hidden or has no caption.
    return {QStringLiteral("Select * From GridDisp Where GridType = ? And ((IsHidden = False And Caption <> '') "
                           "Or [Key] = 'GroupID') Order By OrderNo"),
            {gridType}};
}

Statement GroupGridTypeStatement(const QString &groupTable, int mode, int gridType, const QString &nodeIds,
                                 qint64 currentGroup)
{
    if (!IsPlainIdentifier(groupTable))
        return {};
    // Any mode other than 1 updates only currentGroup.
    if (mode != 1)
        return {QStringLiteral("Update %1 Set GridType = ? Where ID = ?").arg(groupTable), {gridType, currentGroup}};
    // Empty pieces are skipped, and a single non-number aborts the whole statement. For example,
    // "3, 7,,4" binds 3, 7 and 4, while "3,x" gives an empty Statement.
    const QStringList ids = nodeIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVariantList params = {gridType};
    QStringList marks;
    for (const QString &text : ids) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (!ok)
            return {};
        params << id;
        marks << QStringLiteral("?");
    }
    // With no ids the update has no Where clause, so it changes every row of the group table.
    if (marks.isEmpty())
        return {QStringLiteral("Update %1 Set GridType = ?").arg(groupTable), {gridType}};
    return {QStringLiteral("Update %1 Set GridType = ? Where ID In (%2)").arg(groupTable, marks.join(QLatin1Char(','))), params};
}

int GroupDesignBaseType(bool groupsCarryTypes, int openedWith, int baseType, int currentType)
{
    // For example, with groups carrying types and openedWith 520, the result is 520. Otherwise it
    // is baseType, or currentType when baseType is 0.
    if (groupsCarryTypes && openedWith > 0)
        return openedWith;
    return baseType > 0 ? baseType : currentType;
}

} // namespace dlgDBStyleRules

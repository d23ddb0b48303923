/*
 * Builds, for one TypeList definition, the parameterised UPDATE that stores one edited group or
 * detail cell, along with the delete guard's message and the salary items the generation writes.
 * Both cell builders run the same steps. frame() drops unchanged cells and refuses bad names, then
 * the column's data type picks the bound value and how it is shown. appendOldValue then adds the
 * condition on the cell's previous text. The two constant tables of salary item keys feed the
 * delete guard and AutoFillItems; nothing else is shared.
 */
#include "designers/dlgTypeSetExRules.h"

#include "core/SystemConv.h"

namespace dlgTypeSetExRules {

namespace {

// The salary items that hold the sheet together: they stay in every wage account set.
const char *const kProtectedSalaryItems[] = {"id",     "ztid",         "gzdate",       "gzyear", "gzmonth", "qqdays",
                                             "hstxdays", "gzdays",     "cqdays",       "curmonqjdays",
                                             "curmontxdays", "empid",  "empman",       "yfgz",   "sum",     "sj"};

// The salary items that are text, not money.
const char *const kTextSalaryItems[] = {"ID",         "GZDate",   "EmpCode", "EmpMan", "IDCard",      "HeadShip",
                                        "TechPost",   "Department", "Func",  "GZBankNumber", "Signer"};

// The condition's params go after SET's values and the ID, matching the order of the placeholders
// in the text. When OldValueCondition yields no SQL, the row is matched by ID alone.
void appendOldValue(dlgTypeSetRules::Statement *st, const CellEdit &e, int dataType)
{
    const dlgTypeSetRules::Statement c = dlgTypeSetRules::OldValueCondition(e.key, dataType, e.valueList, e.oldText);
    if (c.sql.isEmpty())
        return;
    st->sql += QStringLiteral(" And ") + c.sql;
    st->params += c.params;
}

// Only text that parses to exactly 1 counts as true: " 1.0 " is true, while "-1", "True" and ""
// are false.
bool readsAsOne(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v == 1.0;
}

// The common frame: unchanged cells write nothing, names must be identifiers.
bool frame(const CellEdit &e, CellWrite *w)
{
    // shown starts as the typed text, so a result that writes nothing still carries what the cell
    // holds. Empty table or unchanged text gives write and refused both false, and nothing
    // happens.
    w->shown = e.newText;
    if (e.table.isEmpty() || e.newText == e.oldText)
        return false;
    if (!dlgTypeSetRules::IsPlainIdentifier(e.table) || !dlgTypeSetRules::IsPlainIdentifier(e.key)) {
        w->refused = true;
        w->reason = QStringLiteral("列[%1]或表[%2]不是有效的名称").arg(e.key, e.table);
        return false;
    }
    return true;
}

} // namespace

bool IsSalaryDefinition(const Definition &d)
{
    // The code is compared case-insensitively, so "ztsz" also marks a salary definition.
    return d.code.toUpper() == QLatin1String("ZTSZ");
}

QString DetailValueList(const QString &key)
{
    if (key == QLatin1String("TypeF"))
        return QStringLiteral("|#2;文本项目|#0;工资项目|#1;计算项目|#-1;所得税项目");
    if (key == QLatin1String("State"))
        return QStringLiteral("|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用");
    if (key == QLatin1String("DataType"))
        return QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型");
    if (key == QLatin1String("Alignment"))
        return QStringLiteral("#1;左对齐|#4;居中|#7;右对齐");
    return QString();
}

bool IsDetailListKey(const QString &key)
{
    const QString k = key.toLower();
    return k == QLatin1String("typef") || k == QLatin1String("state") || k == QLatin1String("datatype") ||
           k == QLatin1String("alignment");
}

QString HintText(const Definition &d)
{
    if (IsSalaryDefinition(d))
        return QStringLiteral("注意:ID,EmpID,CurMonQJDays,CQDays,EmpCode,EmpName,Sum,SJ,YFGZ等字段不能删除") +
               QLatin1Char('\r') + QStringLiteral("首次做工资帐套可以在下方点击右键利用自动填充数据功能！");
    return QStringLiteral("注意:ID,Code,Name等系统字段不要删除！");
}

CellWrite GroupCellStatement(const CellEdit &e)
{
    CellWrite w;
    if (!frame(e, &w))
        return w;
    QVariant value;
    int conditionType = e.dataType;
    // A list column stores the chosen item's data. Otherwise qint64 truncates toward zero for
    // Long: a parsed 2.7 is stored and shown as 2.
    if (e.dataType == 3 || e.dataType == 5) {
        if (e.hasList) {
            value = e.listData;
        } else {
            const double n = lwconv::leadingNumber(e.newText);
            value = e.dataType == 3 ? QVariant(qint64(n)) : QVariant(n);
            w.shown = e.dataType == 3 ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
        }
    } else if (e.dataType == 11) {
        // No condition type is forced here, so the old value is compared as a boolean; text
        // columns are compared as type 8.
        value = readsAsOne(e.newText) ? -1 : 0; // the Yes/No column's True and False
    } else {
        value = e.newText;
        conditionType = 8;
    }
    w.statement = {QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(e.table, e.key), {value, e.id}};
    appendOldValue(&w.statement, e, conditionType);
    w.write = true;
    return w;
}

CellWrite DetailCellStatement(const CellEdit &e, QString *nameOut)
{
    CellWrite w;
    if (!frame(e, &w))
        return w;
    QVariant value;
    QString extra;
    QVariantList extraParams;
    if (e.dataType == 3 || e.dataType == 5) {
        // List keys store the item's data, or the truncated leading number when the column has no
        // list.
        if (IsDetailListKey(e.key)) {
            value = e.hasList ? e.listData : qint64(lwconv::leadingNumber(e.newText));
        } else {
            const QString t = e.newText.trimmed();
            // Commas are stripped before parsing, so "1,234.5" stores 1234.5 and "12abc" is
            // refused with nothing written.
            if (t.isEmpty()) {
                value = QVariant(); // no number: Null
            } else {
                bool ok = false;
                QString digits = t;
                digits.remove(QLatin1Char(','));
                const double n = digits.toDouble(&ok);
                if (!ok) {
                    w.refused = true;
                    w.reason = QStringLiteral("[%1]不是有效的数字").arg(e.newText);
                    return w;
                }
                value = e.dataType == 3 ? QVariant(qint64(n)) : QVariant(n);
                w.shown = e.dataType == 3 ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
            }
        }
    } else if (e.dataType == 11) {
        // The detail grid stores booleans as 1 / 0, unlike the group grid's -1 / 0.
        value = readsAsOne(e.newText) ? 1 : 0;
    } else {
        value = e.newText;
        if (e.key == QLatin1String("Code")) {
            // The first item whose key equals the typed Code exactly (case-sensitive) wins. Its
            // name becomes a second bound value between the new value and the ID.
            for (const auto &item : e.items) {
                if (item.first == e.newText) {
                    extra = QStringLiteral(", Name = ?");
                    extraParams << item.second;
                    if (nameOut)
                        *nameOut = item.second;
                    break;
                }
            }
        }
    }
    w.statement = {QStringLiteral("Update %1 Set %2 = ?%3 Where ID = ?").arg(e.table, e.key, extra), {value}};
    w.statement.params += extraParams;
    w.statement.params << e.id;
    // Numbers and booleans keep their own type in the old-value condition; everything else is
    // compared as text.
    appendOldValue(&w.statement, e, (e.dataType == 3 || e.dataType == 5 || e.dataType == 11) ? e.dataType : 8);
    w.write = true;
    return w;
}

qint64 NextStepNo(const QVariant &highest)
{
    // Null or zero gives 1, "7" gives 8, and a negative highest such as "-3" also gives 1.
    const qint64 n = highest.isNull() ? 0 : qint64(lwconv::leadingNumber(highest.toString()));
    return n < 0 ? 1 : n + 1;
}

bool IsProtectedSalaryItem(const QString &code)
{
    // Lower-casing first makes "EmpID" and "empid" both protected.
    const QString c = code.toLower();
    for (const char *p : kProtectedSalaryItems)
        if (c == QLatin1String(p))
            return true;
    return false;
}

QString DeleteRefusal(const Definition &d, bool hasStateColumn, const QString &nameCaption, const QList<DetailRow> &rows)
{
    // The first offending row refuses the whole delete. A row in use (State above 0) is reported
    // before a protected salary code.
    for (const DetailRow &r : rows) {
        if (hasStateColumn && lwconv::leadingNumber(r.state) > 0)
            return QStringLiteral("该") + nameCaption.left(2) + QStringLiteral("已处于占用状态，无法删除！");
        if (IsSalaryDefinition(d) && IsProtectedSalaryItem(r.code))
            return QStringLiteral("字段[") + r.code + QStringLiteral("]") + r.name + QStringLiteral("不能删除！") +
                   QLatin1Char('\r') + QStringLiteral("如果不想显示，可以取消显示钩钩!");
    }
    return QString();
}

QList<SalaryItem> AutoFillItems(const QList<ItemColumn> &columns)
{
    QList<SalaryItem> out;
    // Items keep the columns' order. Text items keep SalaryItem's defaults (dataType 0, alignment
    // 1, empty format); every other key becomes Double, right-aligned, with format "0.00".
    for (const ItemColumn &c : columns) {
        SalaryItem item;
        item.code = c.key;
        item.name = c.caption;
        item.orderNo = c.orderNo;
        bool text = false;
        for (const char *k : kTextSalaryItems)
            text = text || c.key == QLatin1String(k); // exact: "id" is a money item
        if (!text) {
            item.dataType = 5;
            item.alignment = 7;
            item.format = QStringLiteral("0.00");
        }
        out << item;
    }
    return out;
}

} // namespace dlgTypeSetExRules

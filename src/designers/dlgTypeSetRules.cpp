/*
 * Turns a chosen list and one grid edit into SQL text with bound parameters, touching neither a
 * window nor a database. CellEditStatement builds the UPDATE for one cell, and through
 * appendOldValue and OldValueCondition it adds a condition on the value the cell showed before, so
 * a row another user changed meanwhile matches nothing. ComboItemData maps an edit-list caption
 * back to its stored number for that condition. The other helpers normalise a list row, check
 * names before they are spliced into SQL, read list ids from keys, build the entries query and
 * work out which buttons show.
 */
#include "designers/dlgTypeSetRules.h"

#include "core/SystemConv.h"

#include <QStringList>

#include <cmath>

namespace dlgTypeSetRules {

namespace {

// When OldValueCondition yields no sql (dates, booleans, unreadable numbers), the statement stays
// keyed on its ID alone and can overwrite a concurrent change.
void appendOldValue(Statement *st, const CellEdit &edit)
{
    const Statement c = OldValueCondition(edit.key, edit.dataType, edit.comboList, edit.oldText);
    if (c.sql.isEmpty())
        return;
    st->sql += QStringLiteral(" And ") + c.sql;
    st->params += c.params;
}

} // namespace

ListInfo NormalizeListInfo(ListInfo info)
{
    // The order matters: the table is normalised after the grid type, and the two never affect
    // each other.
    if (info.gridType == 0)
        info.gridType = kDefaultGridType;
    if (info.table.trimmed().isEmpty())
        info.table = QStringLiteral("Pub_TypeDetail");
    else if (info.table.left(3).compare(QLatin1String("HTB"), Qt::CaseInsensitive) == 0)
        info.table = QStringLiteral("HTB");
    return info;
}

bool IsTypeDetailTable(const QString &table)
{
    return table.compare(QLatin1String("Pub_TypeDetail"), Qt::CaseInsensitive) == 0;
}

bool IsPlainIdentifier(const QString &name)
{
    // The digit test on the first character and the ASCII test below keep out names such as "1ab"
    // or non-Latin letters, which QChar::isLetterOrNumber alone would accept.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

int ListIdOfKey(const QString &key)
{
    // One leading minus is allowed: "-3K" gives -3, "12K" gives 12, while "-K", "K12" and "" give
    // 0 because no digit follows.
    int i = 0;
    if (i < key.size() && key.at(i) == QLatin1Char('-'))
        ++i;
    const int start = i;
    while (i < key.size() && key.at(i).isDigit())
        ++i;
    if (i == start)
        return 0;
    return key.left(i).toInt();
}

Statement EntryQuery(const QString &table, int listId, bool typeDriven)
{
    // Only owned tables are filtered by ObjID; any other table returns every row whatever listId
    // is.
    if (typeDriven || IsTypeDetailTable(table))
        return {QStringLiteral("Select * From %1 Where ObjID=? Order By OrderNo").arg(table), {listId}};
    return {QStringLiteral("Select * From %1 Order By OrderNo").arg(table), {}};
}

bool IsListTypeColumn(const QString &key)
{
    return key == QLatin1String("ChangeType") || key == QLatin1String("InOutType");
}

bool WritesShortName(const QString &key, int gridType)
{
    return key == QLatin1String("Name") && gridType == kDefaultGridType;
}

bool ComboItemData(const QString &comboList, const QString &caption, qint64 *data)
{
    // Each item has the form "#n;caption", e.g. "|#7;X|#9;Y" with caption "Y" finds "#9;Y", takes
    // "9" between "#" and ";", and returns 9. Items without "#", without ";" or with a non-number
    // are skipped, and the first match wins.
    const QStringList items = comboList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        if (!item.startsWith(QLatin1Char('#')))
            continue;
        const int semi = item.indexOf(QLatin1Char(';'));
        if (semi < 0 || item.mid(semi + 1) != caption)
            continue;
        bool ok = false;
        const qint64 v = item.mid(1, semi - 1).trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        *data = v;
        return true;
    }
    return false;
}

Statement OldValueCondition(const QString &key, int dataType, const QString &comboList, const QString &oldText)
{
    const bool numeric = dataType == 3 || dataType == 5;
    // Dates and booleans are checked first, so they give no condition even though the numeric flag
    // is computed above.
    if (dataType == 7 || dataType == 11)
        return {};
    const QString text = oldText.trimmed();
    if (numeric || IsListTypeColumn(key)) {
        if (text.isEmpty())
            return {QStringLiteral("(%1 Is Null Or %1 = 0)").arg(key), {}};
        qint64 item = 0;
        // The untrimmed text is matched against the captions, because captions are compared
        // exactly.
        if (!comboList.isEmpty() && ComboItemData(comboList, oldText, &item))
            return {QStringLiteral("%1 = ?").arg(key), {item}};
        QString digits = text;
        // Thousands separators are dropped first: "1,234.5" reads as 1234.5.
        digits.remove(QLatin1Char(','));
        bool ok = false;
        const double v = digits.toDouble(&ok);
        if (!ok)
            return {}; // a caption of a list we cannot read back: no condition rather than a false conflict
        if (dataType != 5)
            return {QStringLiteral("%1 = ?").arg(key), {qint64(v)}};
        const int dot = digits.indexOf(QLatin1Char('.'));
        const int decimals = dot < 0 ? 0 : int(digits.size() - dot - 1);
        // Times 1.0: the server then reads both values as decimals, whether the column holds whole numbers or not.
        const double tolerance = 0.5 / std::pow(10.0, decimals);
        return {QStringLiteral("Abs(%1 * 1.0 - ?) < ?").arg(key), {v, tolerance * 1.000001}};
    }
    // The untrimmed text is compared here, so a text cell is matched exactly as it was shown.
    if (oldText.isEmpty())
        return {QStringLiteral("(%1 Is Null Or %1 = '')").arg(key), {}};
    return {QStringLiteral("%1 = ?").arg(key), {oldText}};
}

CellWrite CellEditStatement(const CellEdit &edit)
{
    CellWrite w;
    w.shown = edit.newText;
    // An unchanged cell returns write false with shown equal to the typed text, so the caller
    // stores nothing.
    if (edit.table.isEmpty() || edit.newText == edit.oldText)
        return w;
    if (!IsPlainIdentifier(edit.table) || !IsPlainIdentifier(edit.key)) {
        w.refused = true;
        w.reason = QStringLiteral("列[%1]或表[%2]不是有效的名称").arg(edit.key, edit.table);
        return w;
    }
    const bool numeric = edit.dataType == 3 || edit.dataType == 5;
    QVariant value;
    if (IsListTypeColumn(edit.key)) {
        // Without an edit list, the number the text begins with is stored; ObjID is added to the
        // key so that only an entry of the chosen list is updated.
        value = edit.hasComboList ? QVariant(edit.comboData) : QVariant(lwconv::leadingNumber(edit.newText));
        w.statement = {QStringLiteral("Update %1 Set %2 = ? Where ObjID = ? And ID = ?").arg(edit.table, edit.key),
                       {value, edit.listId, edit.id}};
        w.write = true;
        appendOldValue(&w.statement, edit);
        return w;
    }
    if (numeric) {
        if (edit.hasComboList) {
            value = edit.comboData;
        } else {
            // E.g. "12.7kg" reads as 12.7: a Long column stores and shows 12, a Double column
            // shows 12.7 (up to 15 significant digits).
            const double n = lwconv::leadingNumber(edit.newText);
            if (edit.dataType == 3)
                value = qint64(n);
            else
                value = n;
            w.shown = edit.dataType == 3 ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
        }
    } else {
        // Text columns keep the text exactly as typed; any trimming, as for Code, is done by the
        // caller before this.
        value = edit.newText;
    }
    w.statement = {QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(edit.table, edit.key), {value, edit.id}};
    w.write = true;
    appendOldValue(&w.statement, edit);
    return w;
}

ButtonVisibility VisibleButtons(const UseMode &mode)
{
    ButtonVisibility b{};
    const bool writable = !mode.readOnly;
    // Read-only hides Add and Delete in both forms; Edit additionally needs tree form.
    b.add = writable;
    b.del = writable;
    b.edit = writable && mode.tree;
    b.import = !mode.tree;
    b.exportButton = !mode.tree;
    b.top = !mode.tree;
    b.bottom = !mode.tree;
    // Up and Down show in every mode; Top and Bottom only in grid form, Left and Right only in
    // tree form.
    b.up = true;
    b.down = true;
    b.left = mode.tree;
    b.right = mode.tree;
    b.ok = mode.chooser;
    b.select = mode.picker;
    return b;
}

} // namespace dlgTypeSetRules

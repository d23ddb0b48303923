/*
 * Keeps named numbers and evaluates arithmetic texts in which those names stand for their values.
 * m_items and m_keys are parallel lists: the key at each index is that item's upper-cased name
 * followed by K. Every add, remove and clear changes both lists, keeping the indices aligned.
 * Value brackets each token with marks, replaces whole-token names by their numbers in shortest
 * round-trip form, and hands the rest to the arithmetic evaluator, taking 0 when it gives no
 * value.
 */
#include "core/clsCalc.h"

#include "platform/os/ArithmeticEvaluator.h"

#include <QLocale>

#include <stdexcept>

namespace {
// This brackets every token in Value so that only whole names are replaced; any marks left over
// are stripped before evaluation.
const QChar kCalcMark = QLatin1Char('\r');
} // namespace

int clsCalc::IndexOfKey(const QString &fullKey) const
{
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).compare(fullKey, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void clsCalc::Add(QString &name, double dValue)
{
    auto item = std::make_shared<clsCalcParm>();
    item->name = name;
    item->Value = dValue;
    // The caller's name is upper-cased in place, while the item keeps the spelling it was given.
    // Adding a name already present in any case drops the old item, so Add("rate", 1) then
    // Add("RATE", 2) leaves one item, RATE = 2, now last.
    name = name.toUpper();
    const QString key = name + QLatin1Char('K');
    if (Exist(name)) {
        const int idx = IndexOfKey(key);
        if (idx >= 0) {
            m_items.removeAt(idx);
            m_keys.removeAt(idx);
        }
    }
    m_items.append(item);
    m_keys.append(key);
}

void clsCalc::Add(const QString &name, double dValue)
{
    QString copy = name;
    Add(copy, dValue);
}

clsCalc::ItemPtr clsCalc::Item(const QString &key) const
{
    const int idx = IndexOfKey(key + QLatin1Char('K'));
    if (idx < 0)
        throw std::out_of_range("clsCalc::Item: no item of that name");
    return m_items.at(idx);
}

void clsCalc::Remove(const QVariant &vntIndex)
{
    int idx = -1;
    const int type = vntIndex.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong || type == QMetaType::Double || type == QMetaType::Short
        || type == QMetaType::Long) {
        // A number is taken as a 1-based position; any other value is compared as a full key text.
        const long long pos = vntIndex.toLongLong();
        if (pos >= 1 && pos <= m_items.size())
            idx = int(pos - 1);
    } else {
        idx = IndexOfKey(vntIndex.toString());
    }
    if (idx < 0)
        throw std::out_of_range("clsCalc::Remove: no item at that key or position");
    m_items.removeAt(idx);
    m_keys.removeAt(idx);
}

bool clsCalc::Exist(const QString &name) const
{
    const QString wanted = name.toLower();
    for (const ItemPtr &item : m_items) {
        if (item->name.toLower() == wanted)
            return true;
    }
    return false;
}

double clsCalc::Value(QString &sExpr) const
{
    // A one-character text that is not a digit gives 0 without any lookup.
    if (sExpr.size() == 1 && !(sExpr.at(0) >= QLatin1Char('0') && sExpr.at(0) <= QLatin1Char('9')))
        return 0.0;
    sExpr = sExpr.toUpper();

    // Enclose every run between operators in marks, so that only whole tokens are replaced.
    QString text;
    text.reserve(sExpr.size() * 2 + 2);
    text.append(kCalcMark);
    for (const QChar c : sExpr) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/')
            || c == QLatin1Char('(') || c == QLatin1Char(')')) {
            text.append(kCalcMark);
            text.append(c);
            text.append(kCalcMark);
        } else {
            text.append(c);
        }
    }
    text.append(kCalcMark);

    // For example, with A = 2 and B = 0.5, "a*(b+1)" becomes "2*(0.5+1)". Items are replaced in
    // the order they were added.
    for (const ItemPtr &item : m_items) {
        const QString value = QString::number(item->Value, 'g', QLocale::FloatingPointShortest);
        text.replace(kCalcMark + item->name + kCalcMark, value);
        text.replace(kCalcMark + item->name.toUpper() + kCalcMark, value);
    }
    text.remove(kCalcMark);
    text.remove(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        return 0.0;
    return lw::evaluateArithmetic(text).value_or(0.0);
}

double clsCalc::Value(const QString &sExpr) const
{
    QString copy = sExpr;
    return Value(copy);
}

void clsCalc::Clear()
{
    m_items.clear();
    m_keys.clear();
}

clsCalc clsCalc::Clone() const
{
    clsCalc copy;
    // Each item is re-added, so the copy owns new items, and changing a value in the copy leaves
    // this object's items alone.
    for (const ItemPtr &item : m_items)
        copy.Add(item->name, item->Value);
    return copy;
}

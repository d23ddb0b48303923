/*
 * Backs the unit and currency dictionaries with a QHash whose keys are upper-cased on every call,
 * so look-ups ignore case and Keys returns upper-case text.
 */
#include "core/clsUnit.h"

clsUnitDic gDicUnit;
clsUnitDic gDicMoney;

void clsUnitDic::Add(const QString &key, const clsUnit &unit)
{
    m_items.insert(key.toUpper(), unit);
}

bool clsUnitDic::Exists(const QString &key) const
{
    return m_items.contains(key.toUpper());
}

const clsUnit *clsUnitDic::Item(const QString &key) const
{
    auto it = m_items.constFind(key.toUpper());
    return it == m_items.constEnd() ? nullptr : &it.value();
}

void clsUnitDic::Remove(const QString &key)
{
    m_items.remove(key.toUpper());
}

QStringList clsUnitDic::Keys() const
{
    return m_items.keys();
}

#pragma once
// CalcParmDic: a string-keyed dictionary of clsCalcParm items that hands its items out in the order of
// insertion (keys compared exactly), the shape of the program-wide dictionaries of lists and grades; the
// template OrderedDic gives the same shape to other items (the colour and size groups).
// Threading: UI thread. Errors: Item of a missing key is null; Add of an existing key does nothing.
#include "core/clsCalcParm.h"

#include <QHash>
#include <QList>
#include <QString>

// An ordered, string-keyed dictionary: items handed out in the order of insertion, keys compared exactly.
template <typename T>
class OrderedDic {
public:
    // Adds the item unless the key exists; true when added.
    bool Add(const QString &key, const T &item)
    {
        if (m_index.contains(key))
            return false;
        m_index.insert(key, int(m_items.size()));
        m_keys.append(key);
        m_items.append(item);
        return true;
    }
    bool Exists(const QString &key) const { return m_index.contains(key); }
    T *Item(const QString &key)
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_items[*it];
    }
    const T *Item(const QString &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_items[*it];
    }
    int Count() const { return int(m_items.size()); }
    void Clear()
    {
        m_index.clear();
        m_keys.clear();
        m_items.clear();
    }
    const QList<QString> &Keys() const { return m_keys; }
    const QList<T> &Items() const { return m_items; }

private:
    QHash<QString, int> m_index;
    QList<QString> m_keys;
    QList<T> m_items;
};

// A class of its own (not an alias) so that headers can declare it ahead.
class CalcParmDic : public OrderedDic<clsCalcParm> {};

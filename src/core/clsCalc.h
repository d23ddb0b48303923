#pragma once
// clsCalc: an ordered collection of named numbers that evaluates arithmetic expressions written with
// those names: each whole token that is a name is replaced by its value and the arithmetic text is
// evaluated (lw::evaluateArithmetic). Names are keyed by their upper-case text followed by "K";
// look-ups ignore letter case.
//
// Threading: UI thread (no shared state). Errors: Item of a missing name and Remove of a missing
// key or position throw std::out_of_range; Value never fails (every failure gives 0).
#include "core/clsCalcParm.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class clsCalc {
public:
    using ItemPtr = std::shared_ptr<clsCalcParm>;

    clsCalc() = default;
    clsCalc(clsCalc &&) = default;
    clsCalc &operator=(clsCalc &&) = default;
    clsCalc(const clsCalc &) = delete; // use Clone: items are shared objects
    clsCalc &operator=(const clsCalc &) = delete;

    // Adds the name with its value, or replaces the item of the same name (which then moves to the
    // end). The caller's name variable is upper-cased.
    void Add(QString &name, double dValue);
    void Add(const QString &name, double dValue);
    // The item of a name (letter case ignored); throws std::out_of_range when there is none.
    ItemPtr Item(const QString &key) const;
    int Count() const { return int(m_items.size()); }
    // Removes by position (1 to Count, an integer variant) or by full key (upper-case name + "K",
    // letter case ignored); throws std::out_of_range when nothing is there.
    void Remove(const QVariant &vntIndex);
    // Evaluates the expression; the caller's expression variable is upper-cased. 0 on any failure.
    double Value(QString &sExpr) const;
    double Value(const QString &sExpr) const;
    // True when an item's name equals the argument, ignoring letter case.
    bool Exist(const QString &name) const;
    void Clear();
    // A new collection with new items of the same names and values, in the same order.
    clsCalc Clone() const;

    // Iteration in order (the collection's enumerator).
    QList<ItemPtr>::const_iterator begin() const { return m_items.cbegin(); }
    QList<ItemPtr>::const_iterator end() const { return m_items.cend(); }

private:
    int IndexOfKey(const QString &fullKey) const;

    QList<ItemPtr> m_items;
    QList<QString> m_keys; // upper-case name + "K", parallel to m_items
};

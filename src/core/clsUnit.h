#pragma once
// clsUnit: a unit of measure or a currency with its factor to its base unit, and the two program-wide
// dictionaries of them (gDicUnit for units, gDicMoney for currencies).
//
// Role: plain holder of public fields. The dictionaries are keyed by the unit's name followed by "K";
//       look-ups ignore letter case. They are filled at log-in from Sys_UnitTran and Sys_MoneyTran by the
//       dictionary loaders; until then they exist empty.
// Threading: UI thread only. Error contract: nothing throws; Item() of a missing key is null.
#include <QHash>
#include <QString>
#include <QStringList>

class clsUnit {
public:
    int ID = 0;
    QString BaseUnit;   // the base unit's name
    double dXS = 1.0;   // factor from this unit to its base
    QString name;
    bool IsStandard = false;
};

// A keyed collection of units (the system's dictionary of clsUnit items).
class clsUnitDic {
public:
    // Adds or replaces the item under `key` (e.g. name + "K").
    void Add(const QString &key, const clsUnit &unit);
    bool Exists(const QString &key) const;
    // The item under `key`, null when absent.
    const clsUnit *Item(const QString &key) const;
    void Remove(const QString &key);
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    QStringList Keys() const;

private:
    QHash<QString, clsUnit> m_items;  // upper-cased key -> item
};

extern clsUnitDic gDicUnit;   // units of measure
extern clsUnitDic gDicMoney;  // currencies

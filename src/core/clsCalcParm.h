#pragma once
// clsCalcParm: a keyed name-and-value item, the element of many keyed lists (warehouses, drop-down
// lists, grades, import field maps, table groups) and of the named values of clsCalc.
// A plain holder of public fields; no threading rule, no errors.
#include <QString>

class clsCalcParm {
public:
    QString Key;
    QString Code;
    QString name;
    QString Func;
    double Value = 0.0;
    QString Format;
};

#pragma once
// The narrow view of an entry form that the depreciation calculator reads and writes: a field's text by
// its field name (any letter case), and whether the form has it. The record editor implements it over
// its field panel, tests over a map.
// Threading: the implementer's. Errors: reading a missing field gives an empty text; writing one does
// nothing.
#include <QString>

class IZJFFields {
public:
    virtual ~IZJFFields() = default;
    virtual bool HasField(const QString &name) const = 0;
    virtual QString FieldText(const QString &name) const = 0;
    virtual void SetFieldText(const QString &name, const QString &text) = 0;
};

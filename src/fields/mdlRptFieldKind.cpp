/*
 * Sorts record-set type codes into numeric, date, yes/no or other kinds, and reads text as a truth
 * value through lwconv::boolOf.
 */
#include "fields/mdlRptFieldKind.h"

#include "core/SystemConv.h"

namespace mdlRpt {

bool IsNumericType(int typeCode)
{
    return (typeCode >= 2 && typeCode <= 6) || typeCode == 14 || (typeCode >= 16 && typeCode <= 21)
        || typeCode == 131;
}

bool IsDateType(int typeCode)
{
    return typeCode == 7 || (typeCode >= 133 && typeCode <= 135);
}

int GetFieldKind(int typeCode)
{
    if (IsNumericType(typeCode))
        return kFieldKindNumeric;
    if (IsDateType(typeCode))
        return kFieldKindDate;
    if (typeCode == 11)
        return kFieldKindBoolean;
    return kFieldKindOther;
}

std::optional<bool> TextToBool(const QString &text)
{
    return lwconv::boolOf(text);
}

bool StrToBool(const QString &text)
{
    // Turns the nullopt of TextToBool into false, so "abc" and "False" both give false.
    return TextToBool(text).value_or(false);
}

} // namespace mdlRpt

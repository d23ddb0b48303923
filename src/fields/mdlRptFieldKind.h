#pragma once
// The field-type helpers of record commands: which record-set type codes are numeric, date or yes/no,
// and a text read as a truth value.
// Threading: any thread. Errors: none; a text that is no truth value reads as false (or nullopt).
#include <QString>

#include <optional>

namespace mdlRpt {

enum FieldKindCode { kFieldKindOther = 0, kFieldKindNumeric = 1, kFieldKindDate = 2, kFieldKindBoolean = 3 };

// Integer, floating, currency, decimal and numeric types: 2 to 6, 14, 16 to 21 and 131.
bool IsNumericType(int typeCode);
// Date, database date, time and time stamp: 7 and 133 to 135.
bool IsDateType(int typeCode);
// 1 numeric, 2 date (7, 133 to 135), 3 yes/no (11), 0 any other.
int GetFieldKind(int typeCode);
// "True"/"False" in any letter case, or a number (non-zero is true); nullopt for anything else,
// the empty text included.
std::optional<bool> TextToBool(const QString &text);
// False for an empty text and a text that is no truth value.
bool StrToBool(const QString &text);

} // namespace mdlRpt

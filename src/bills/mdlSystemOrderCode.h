#pragma once
// mdlSystem (bill numbering): the next code of a bill type or of a column of any table, made of a prefix
// (with "[DeptCode]" replaced by the user's department code), a date part chosen by the pattern, for some
// patterns the user's number, and a serial. The serial starts after the rows of the pattern's period and
// is raised until the code is free. A code is not reserved: a save that meets the unique Code index takes
// the next free one inside its own transaction (mdlJxc::SaveNewOrder).
//
// Patterns (lower-cased; "" = "yyyymmdd"): yyyymmdd, _yyyymmdd_, yymmdd, yyyymmdd-0000, yyyy0000,
// yyyymm0000, yyyymm-0000; any other text is a number format for the serial ('0' pads, '#' does not,
// other characters stay; a text without either gets the serial after it).
// Threading: UI thread (or under a BillDbScope). Errors: the empty text, with the reason in *error and
//       the error log (a type without tables, a date that is no date, a failed query, no free code in
//       10,000 candidates).
#include "bills/BillStore.h"

#include <QString>

namespace mdlSystem {

QString GetOrderCode(int orderType, const QString &preCode, const QString &format, const QString &billDate,
                     mdlJxc::BillError *error = nullptr);
QString GetOrderCodeEx(const QString &table, const QString &field, const QString &preCode, const QString &format,
                       const QString &date, const QString &dateField, mdlJxc::BillError *error = nullptr);
// Moves the TP_OrderCode counter of the type by one (mode 1 up, any other down; a counter at 0 stays).
void UpdateOrderNumber(int orderType, int mode);

// The serial written with a number format as described above.
QString FormatSerial(qint64 serial, const QString &format);
// The prefix with "[DeptCode]"/"[deptcode]" replaced by the department code.
QString OrderCodePrefix(const QString &preCode, const QString &deptCode);

} // namespace mdlSystem

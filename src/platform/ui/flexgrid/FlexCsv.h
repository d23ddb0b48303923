#pragma once
// Comma-separated text as the grid's loader and the import preview read it, and the guard its writer puts on
// a field a spreadsheet would run as a formula.
// Threading: any thread (pure). Errors: none; any text gives records.
#include <QList>
#include <QStringList>
#include <QStringView>

namespace lw::ui {

// The records of comma-separated text (RFC 4180): fields separated by commas, records by a line break (LF,
// CR LF or CR); a quoted field may hold commas, doubled quotes and line breaks. A final line break ends the
// last record (no empty record after it); an empty line is a record of one empty field. `separator` stands
// for the comma in text that separates its fields otherwise (a semicolon, a tab).
// A field that flexCsvGuard guarded comes back as it was (see there).
QList<QStringList> flexParseCsv(QStringView text, QChar separator = u',');

// A spreadsheet opening comma-separated text runs a field that begins with "=", "+", "-" or "@" (after
// a tab or a carriage return as well) as a formula: "=HYPERLINK(...)" typed into a remark would become a
// live link. Such a field is written with a single quote in front, which the spreadsheet shows as text;
// so is one that begins with quotes followed by such a character, so that taking one quote off on reading
// gives every text back exactly. A plain number ("-5", "+1.5e3") is no formula and goes as it is.
QString flexCsvGuard(const QString &text);
// The text a field read from the file stands for: one leading quote off a field flexCsvGuard guarded.
QString flexCsvUnguard(const QString &field);

} // namespace lw::ui

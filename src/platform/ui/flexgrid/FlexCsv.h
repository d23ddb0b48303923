#pragma once
// Comma-separated text as the grid's loader and the import preview read it.
// Threading: any thread (pure). Errors: none; any text gives records.
#include <QList>
#include <QStringList>
#include <QStringView>

namespace lw::ui {

// The records of comma-separated text (RFC 4180): fields separated by commas, records by a line break (LF,
// CR LF or CR); a quoted field may hold commas, doubled quotes and line breaks. A final line break ends the
// last record (no empty record after it); an empty line is a record of one empty field. `separator` stands
// for the comma in text that separates its fields otherwise (a semicolon, a tab).
QList<QStringList> flexParseCsv(QStringView text, QChar separator = u',');

} // namespace lw::ui

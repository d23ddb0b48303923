#pragma once
// The import dialog's preview grid and its column mapping. The preview's layout is the same for every
// source: row 0 the fixed header (the source column's title, or the caption of the field it is mapped to),
// row 1 the mapping row (the chosen caption; never imported), rows 2 onward the source rows as text,
// column 0 the fixed row numbers, columns 1 onward one per source column. Each data column carries a key:
// the GridDisp Key of its target field, or the empty key.
//
// Sources: an Excel workbook (.xlsx read directly, .xls through FreeXL; the sheet's first row holds the
// titles), a database file (a SQLite file, or an Access .mdb read through libmdb; the table's field names
// are the titles) and comma-separated text (UTF-8 with or without a byte-order mark, else GB18030; the
// first line is the header). A source is read row by row into the grid.
//
// Threading: UI thread. Errors: nothing throws; a source that cannot be read gives false with the reason
// (for the user) and leaves the preview as it was.
#include "lists/CalcParmDic.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lw::ui {
class FlexGrid;
}

namespace lwexchange {

enum SourceKind { kSourceExcel = 0, kSourceDatabase = 1, kSourceCsv = 2 };
// The text encodings of a CSV file: found by the bytes, or as the user chose.
enum CsvEncoding { kCsvAuto = 0, kCsvUtf8 = 1, kCsvGb18030 = 2, kCsvUtf16 = 3 };

// The kind of source a file is, by its content (a zip package or an OLE file is a workbook, a SQLite or
// Access file a database file), else by its name's ending; `chosen` when neither tells.
int DetectSourceKind(const QString &path, int chosen);
// The encoding of a CSV file's bytes: a byte-order mark (UTF-8, or UTF-16 either way round) or plain ASCII
// is certain; bytes that are valid in only one of UTF-8 and GB18030 are that one; valid UTF-8 that holds
// Chinese characters is UTF-8; other bytes valid in both (GBK text such as "省医院" is also valid UTF-8,
// as Latin and Cyrillic letters) are read as the one that gives more Chinese characters, and *certain is
// false.
int GuessCsvEncoding(const QByteArray &bytes, bool *certain);
// The text of a CSV file's bytes in that encoding (kCsvAuto: as guessed), without its byte-order mark.
QString DecodeCsv(const QByteArray &bytes, int encoding);
// The separator of the fields of a text whose lines do not split at commas: a semicolon, tab or vertical
// bar that splits its first lines alike into two or more fields; a comma when none does (or when commas
// split them already).
QChar GuessCsvSeparator(const QString &text);

// The sheets of a workbook or the user tables of a database file; `hidden` (when given) tells which
// sheets the workbook hides.
bool ListSourceParts(const QString &path, int kind, QStringList *parts, QString *error, QList<bool> *hidden = nullptr);

// Reads sheet or table `part` (a sheet by its name, else by `sheetIndex`) into the preview. titlesInHeader:
// the titles go into the header and the mapping row (the ordinary way); otherwise they are read as the
// first data row (the grid's own loader, "重新载入"), to be matched and removed by AutoMatch(…, 1).
// Data cells of a database table are trimmed; a workbook's and a text's keep their text.
// `tick` is called every few hundred rows (the dialog lets the window breathe).
// A CSV file is read in `csvEncoding` (kCsvAuto: GuessCsvEncoding), its fields split at `csvSeparator`.
bool ReadSourceIntoPreview(lw::ui::FlexGrid *grid, const QString &path, int kind, const QString &part, int sheetIndex,
                           bool titlesInHeader, QString *error, const std::function<void(int rows)> &tick = {},
                           int csvEncoding = kCsvAuto, QChar csvSeparator = u',');

// Sets up an empty preview (header and mapping rows, the row-number column, block selection).
void ResetPreview(lw::ui::FlexGrid *grid);
// Writes the row numbers 1, 2 … into column 0 of the data rows.
void NumberPreviewRows(lw::ui::FlexGrid *grid);
// Shows the mapping row and every source row of the preview alike: the tooltip yellow behind black text
// at 9 points, not bold (how a sheet read by the grid's own loader, "重新载入", is shown).
void MarkSourceRows(lw::ui::FlexGrid *grid);
// The tooltip yellow of the mapping row (a BGR value, as the grid's colours are).
inline constexpr unsigned kMappingRowColour = 0xE1FFFFu;

// Automatic matching of every data column: the title (mapping row, or the first data row when that is
// empty) that equals a caption exactly gives the column that caption and its key. Mode 1 then removes the
// first data row (the sheet's title row).
void AutoMatch(lw::ui::FlexGrid *grid, const CalcParmDic &fields, int mode);
// Sets every data column's key from its header text (the empty key when it names no field).
void SetColKeys(lw::ui::FlexGrid *grid, const CalcParmDic &fields);
// Whether any data column's header equals the caption of a field.
bool AnyColumnMapped(const lw::ui::FlexGrid *grid, const CalcParmDic &fields);
// After a choice in the mapping row: the header takes the text, the column the key of its caption.
void ApplyMappingChoice(lw::ui::FlexGrid *grid, const CalcParmDic &fields, int col, const QString &text);

} // namespace lwexchange

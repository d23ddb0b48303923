#pragma once
// Numbering of new records: the next free code of a column, made of the record type's prefix, a date
// part and a serial, as the type's number format describes it. A format is date letters (y, m, d, in
// the date's own order, e.g. "yyyymm") followed by the serial's zeros ("0000"); a format without date
// letters ("00000000") numbers without a date; one without zeros gets four serial digits.
// Threading: UI thread (reads gDbAdo). Errors: a failed query is logged and numbering starts at 1, so
// the user still gets a code to correct; the save's duplicate checks guard the table.
#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class Quarrydb11;

namespace lweditor {

struct CodePattern {
    QString stem;    // prefix and date part
    int digits = 4;  // width of the serial
};

CodePattern ParseCodeFormat(const QString &prefix, const QString &format, const QDate &date);
// The serial of `code` when it is the stem followed by digits only, else nullopt-like -1.
int SerialOfCode(const CodePattern &pattern, const QString &code);
QString CodeText(const CodePattern &pattern, int serial);
// The next free code of `column` in `table` (plain names checked by the caller: they come from the
// configuration, never from the user).
QString NextCode(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &column,
                 const QString &prefix, const QString &format, const QDate &date);

// Whether a row of `table` other than `excludeId` (0: none) holds `code` in `column`; nullopt when
// that could not be read (logged).
std::optional<bool> CodeIsTaken(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &column,
                                const QString &code, int excludeId = 0);
// How a message names a code column ("编码", "单据号", "条码"; the column itself otherwise).
QString CodeColumnCaption(const QString &column);

} // namespace lweditor

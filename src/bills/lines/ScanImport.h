#pragma once
// The checks of a list of scanned item codes taken into a bill, as pure functions: a code is refused when
// it is empty, already on the bill, already booked in (stock-in bills), never booked in or already out again
// (stock-out bills); each refusal has its line of the scan log. The look-ups in the bill type's line table
// come in as functions, so the rules are tested without a database.
//
// Threading: any. Errors: CheckScannedCode trusts its look-ups; ReadBookedCodes says when a read failed.
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsMtl;
class Quarrydb11;

namespace mdlBillLines {

enum class ScanRefusal { None, Empty, AlreadyScanned, NotBookedIn, AlreadyOut };

struct ScanLookups {
    std::function<double(const QString &code)> bookedIn;                  // Sum(Amount*IOType), IOType 1
    std::function<std::shared_ptr<clsMtl>(const QString &code)> firstLine; // the first line carrying the code
    std::function<double(const QString &code)> netBooked;                 // Sum(Amount*IOType), all lines
};

// `inOutType` 1 in, -1 out, 0 neither. For a stock-out code that passes, `booked` receives the goods line of
// the first line that carries it.
ScanRefusal CheckScannedCode(const QString &code, int inOutType, const QSet<QString> &onBill, const ScanLookups &lookups,
                             std::shared_ptr<clsMtl> *booked = nullptr);

// What the line table holds of a list of codes, read in a few grouped statements (chunks of bound codes)
// instead of two per code: the sums booked in, the net sums and the first line (by ID) of each code. With
// `lineColumns` empty only the sums are read; else the first lines too, with those of the columns the table
// has (a line needs what its grid shows and what its goods and figures come from, not all of the source
// line). Codes the table does not hold are absent; codes are keyed without letter case. False (with the
// database's text) when a statement failed: nothing read can then be trusted.
struct BookedCodes {
    QHash<QString, double> bookedIn;
    QHash<QString, double> net;
    QHash<QString, std::shared_ptr<clsMtl>> firstLine;
};
bool ReadBookedCodes(Quarrydb11 &db, const QString &table, const QStringList &codes, const QStringList &lineColumns,
                     BookedCodes &out, QString *error);
// The columns a line taken from a booked line reads: the line grid's keys `shown` and the goods, figures,
// units and item details a line keeps beside them.
QStringList ScanLineColumns(const QStringList &shown);
// Look-ups over what ReadBookedCodes read. The first line of a code is handed out itself once (the caller
// may change it), as a copy after that.
ScanLookups LookupsOf(BookedCodes &booked);

// The scan log's line for a refusal (without its line break); empty for ScanRefusal::None.
QString ScanRefusalText(ScanRefusal refusal, int previewRow, const QString &code);

// The codes of a scanned-code file's text: the first cell (before a comma or Tab) of every line that is not
// blank, trimmed; a line whose first cell is empty keeps its place as an empty code, so the import names its
// row. A first line "条码" or "BarCode" is a heading and is left out.
QStringList CodesOfScanFile(const QString &text);

// The scan log's file name: "yy-mm-dd_hhmmss.txt" of the moment.
QString ScanLogName(const QDateTime &at);

} // namespace mdlBillLines

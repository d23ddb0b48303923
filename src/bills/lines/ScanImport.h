#pragma once
// The checks of a list of scanned item codes taken into a bill, as pure functions: a code is refused when
// it is empty, already on the bill, already booked in (stock-in bills), never booked in or already out again
// (stock-out bills); each refusal has its line of the scan log. The look-ups in the bill type's line table
// come in as functions, so the rules are tested without a database.
//
// Threading: any. Errors: none; a look-up that fails reads as "nothing booked".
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

// What the line table holds of a list of codes, read in a few grouped statements instead of two per code:
// the sums booked in, the net sums and the first line (by ID) of each code. Codes the table does not hold
// are absent; codes are keyed without letter case. False (with the database's text) when a statement
// failed: the caller then asks per code.
struct BookedCodes {
    QHash<QString, double> bookedIn;
    QHash<QString, double> net;
    QHash<QString, std::shared_ptr<clsMtl>> firstLine;
};
bool ReadBookedCodes(Quarrydb11 &db, const QString &table, const QStringList &codes, bool withLines, BookedCodes &out,
                     QString *error);
// Look-ups over what ReadBookedCodes read.
ScanLookups LookupsOf(const BookedCodes &booked);

// The scan log's line for a refusal (without its line break); empty for ScanRefusal::None.
QString ScanRefusalText(ScanRefusal refusal, int previewRow, const QString &code);

// The codes of a scanned-code file's text: the first cell (before a comma or Tab) of every line that is not
// blank, trimmed; a line whose first cell is empty keeps its place as an empty code, so the import names its
// row. A first line "条码" or "BarCode" is a heading and is left out.
QStringList CodesOfScanFile(const QString &text);

// The scan log's file name: "yy-mm-dd_hhmmss.txt" of the moment.
QString ScanLogName(const QDateTime &at);

} // namespace mdlBillLines

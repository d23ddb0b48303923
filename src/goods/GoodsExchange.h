#pragma once
// The goods exchange file (.mtl): an SQLite file made from the template Data/bmMtl.mtl that carries a whole
// goods catalogue -- groups (Pub_CJGroup), goods (Pub_CJB), bill-of-materials lines (SC_BOM) and the goods'
// pictures (Pub_CJImg, with their bytes, since the picture folder does not travel) -- from one account set
// to another. Its price list (Pub_CJPrice) belongs to the price-list exchange and is never touched here.
//
// Export empties the file's four tables and fills them from the source database; import replaces the
// target's groups, goods and BOM lines by the file's (IDs and codes as in the file) and its pictures by the
// file's, whose bytes are written into the picture folder under free names. Each runs as one unit of work:
// a failure (a damaged file, a full disk, a refused row) leaves the target as it was and removes the files
// written for it. Rows are copied column by column where both tables have the column, values bound.
//
// Threading: UI thread (the caller's database objects). Errors: false with the user's message in `why`.
#include <QString>
#include <QStringList>

class Quarrydb11;

namespace lwgoods {

// The tables an exchange file must hold to be read as a catalogue.
QStringList MtlCatalogueTables();

// Why `path` cannot be read as an exchange file holding `tables` (missing, empty, not an SQLite file --
// damaged or another program's --, no such table), or empty when it can.
QString CheckMtlFile(const QString &path, const QStringList &tables);

struct MtlCounts {
    int groups = 0;
    int goods = 0;
    int bomLines = 0;
    int pictures = 0;
};

// Writes the catalogue of `source` into the exchange file `path` (made from the template when it does not
// exist; an existing file keeps its price list).
bool ExportGoodsFile(Quarrydb11 &source, const QString &path, MtlCounts *counts, QString *why);

// The number of goods the exchange file holds; -1 with the reason when it cannot be read.
int MtlGoodsCount(const QString &path, QString *why);

// Replaces the catalogue of `target` by the file's. `pictureFolder` receives the pictures' files.
bool ImportGoodsFile(Quarrydb11 &target, const QString &path, const QString &pictureFolder, MtlCounts *counts, QString *why);

} // namespace lwgoods

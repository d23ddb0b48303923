#pragma once
// mdlGridEx (layout packages): a window's layout -- a grid type (GridList + GridDisp), a bill type
// (OrderList + OrderField), a record type (DBTblList + DBTblField) -- carried to another installation in a
// package file (.grd): an SQLite file made from the template style.grd of the Data folder with the six
// definition tables. Exporting into an existing package replaces the definitions it carries and keeps the
// others; importing replaces each live definition the package holds.
//
// Threading: UI thread only (the configuration database gDbSys and the dialogs).
// Errors: nothing throws. A package is opened by a connection of its own and its rows are read and checked
//       before anything live changes; each definition is copied in one transaction, so a failure leaves
//       the live definition (or the package's) as it was. Failures are logged (source "mdlGridEx") and
//       reported per definition; the window procedures tell the user what was copied and what was not.
#include <QString>
#include <QStringList>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

enum class PackageCopy {
    Copied,  // the definition row and its field rows were replaced
    Missing, // the source has no definition row for the id: nothing changed
    Failed,  // refused or failed: nothing changed (logged)
};

// Copies one definition between gDbSys and an open package: direction 1 imports (package to gDbSys), -1
// exports. The tables must be one of the pairs GridList/GridDisp/GridType, OrderList/OrderField/ObjID,
// DBTblList/DBTblField/ObjID; anything else, an id of 0 or another direction is refused (Failed, or
// Missing for an id of 0 and a direction that does nothing).
PackageCopy GridDispImpExpSingle(int direction, int id, const QString &definitionTable, const QString &fieldTable,
                                 const QString &keyColumn, Quarrydb11 &package);

// The package template: style.grd in the Data folder.
QString PackageTemplatePath();

// What one export or import did, by definition ("网格 7", "单据 12", "档案 3").
struct PackageReport {
    bool opened = false; // the package could be made/opened and is one (its tables are there)
    QString error;       // why not, naming the file
    QStringList copied;
    QStringList missing;
    QStringList failed;
    // The user's message: what was copied, what the package lacked, what failed.
    QString Summary(bool import) const;
};

// Writes the definitions (ids of 0 are left out) into the package `file`, made from the template when it
// does not exist yet.
PackageReport ExportLayoutPackage(const QString &file, int gridType, int billType, int recordType);
// Replaces the live definitions by those of the package `file` (ids of 0 are left out).
PackageReport ImportLayoutPackage(const QString &file, int gridType, int billType, int recordType);
// Every grid type selected by `condition` on GridList (empty: all) into the package.
PackageReport ExportAllLayouts(const QString &file, const QString &condition);
// Every grid type the package holds.
PackageReport ImportAllLayouts(const QString &file);

// The window commands: ask for the file, copy, tell the user. direction 1 import, -1 export; other values do
// nothing. The export first saves the grid's column widths; the import re-applies the grid type to `grid`.
void GridDispImpExp(int direction, lw::ui::FlexGrid *grid, int gridType, int billType, int recordType);
void GridDispImpExpAll(int direction, const QString &condition);

} // namespace mdlGridEx

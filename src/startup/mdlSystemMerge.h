#pragma once
// The default definitions merge and the record-set copy routines.
//
// The product ships, beside the configuration database, a default-definitions file (named by
// SoftParm.DftCfgFile, in the Data folder) with grid layouts (GridList + GridDisp), bill types
// (OrderList + OrderField) and record types (DBTblList + DBTblField). DBSysInit merges it into the
// configuration database once: every definition the file holds replaces its namesake, head row and
// all detail rows; definitions only the configuration database holds stay. The whole merge is one
// transaction and the "merged" flag (SysInfo.ValueF = 1) is written at its end, so a merge that fails
// leaves the definitions as they were and is tried again at the next start.
//
// Threading: user-interface thread; progress is reported through mdlSystemProgress.h.
// Errors: nothing throws or shows a message; failures are written to the error log and returned.
#include "platform/db/DbError.h"

#include <QString>

#include <memory>

class Quarrydb11;
class Recordset;

namespace mdlSystem {

struct MergeResult {
    enum Status {
        AlreadyMerged, // the flag was 1: nothing opened beyond SysInfo, nothing written
        NoFlagTable,   // SysInfo could not be read: nothing merged, no flag written
        NoDefaultFile, // the default-definitions file could not be opened: nothing merged, no flag
        Merged,        // merged and flagged
        Failed,        // a step failed: everything rolled back, no flag (logged)
    };
    Status status = Failed;
    int gridLayouts = 0; // definitions merged per kind
    int billTypes = 0;
    int recordTypes = 0;
    QString error;
    DbError::Category category = DbError::Category::None; // of a Failed merge's database error
};

// The one-time merge of the default definitions into gDbSys.
MergeResult DBSysInit();

// The path of the default-definitions file: the Data folder and SoftParm.DftCfgFile.
QString DefaultCfgFilePath();

// Merges one definition (head row by key, then all its detail rows) from the source database into
// gDbSys. keyColumn is "GridType" for grid layouts (details keep ids given by the database) or
// "ObjID" for bill and record types (head found by ID, details numbered on from the largest ID + 1).
// The source's rows are read before gDbSys changes; a source without the head row changes nothing and
// gives false. Throws DbError (or std::exception) when a statement fails; the caller owns the transaction.
bool ImportDefinition(Quarrydb11 &source, int keyValue, const QString &headTable, const QString &detailTable,
                      const QString &keyColumn);

// Appends every remaining row of the source to the target, each column by name except skipColumn
// (exact comparison; empty skips nothing). Columns the target lacks, values it refuses and rows it
// refuses (a key or a rule) are skipped; a target that cannot be written at all (a full disk, a
// read-only or locked file, a lost connection) makes it throw that DbError, so that the caller's
// transaction is not committed short. Returns the number of rows appended.
int CopyRsData(Recordset &source, Recordset &target, const QString &skipColumn = QString());

// As CopyRsData, converting each value by the kind of its source column (numbers: null for an empty
// text; dates: null for a text that is no date; Yes/No: the text's truth value). `skipped` (may be null)
// gets the number of source rows the target refused. With `targetDb` (the target's database, may be null)
// inside a transaction every row goes in under a savepoint, so a refused row does not spoil the rows after it.
int CopyRsDataEx(Recordset &source, Recordset &target, int *skipped = nullptr, Quarrydb11 *targetDb = nullptr);

// As CopyRsDataEx, giving each appended row the next id in column ID; nextId ends one past the last
// id used.
int CopyRsDataNoID(Recordset &source, Recordset &target, int &nextId);

// Replaces all rows of a table of the open account database (gDbAdo) by those of the same table in
// the source database, in one transaction: the old rows stay when the copy cannot be made.
bool DBUpdateTableSysToAdo(Quarrydb11 &source, const QString &table);

// The kind of a field type code: 1 numeric, 2 date, 3 Yes/No, 0 other.
int FieldKind(int adoType);
// A text's truth value: false for an empty text or a text that does not convert.
bool TextToBool(const QString &text);

} // namespace mdlSystem

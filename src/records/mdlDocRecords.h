#pragma once
// Record operations the record browsers share with other windows: the re-code rules and their statements,
// a record described as text (every layout column, caption and value), the assets issued to a project, the
// merge of two id lists, the bill lines of a deleted record's bill tab, and the asset quantities recomputed
// from the movements, changes, disposals and item rows of an asset.
//
// No value reaches SQL as text: codes, names and numbers are bound; table and column names must be plain
// names. Writes of one operation run in one transaction: all or nothing.
//
// Threading: UI thread (the account database is the program-wide one). Errors: failures are written to the
// error log (module "mdlDoc" and the operation's name) and reported through the result; nothing throws.
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class clsMtl;
class Recordset;

namespace lwfields {
class clsProp;
}

namespace mdlDoc {

// ---- re-coding --------------------------------------------------------------------------------------------

struct ReCodeOptions {
    int reCodeType = 0;       // 0 prefix and running number, 1 Code takes CodeEx, 2 CodeEx takes Code
    QString preCode = QStringLiteral("A");
    int codeLen = 6;
    bool addIdToRule2 = false; // "_" and the ID after the code taken by rule 2
    bool addIdToRule3 = false;
    int type = 0;              // rule 1 re-codes 0 Code, 1 BarCode
    int startNo = 1;
    bool onlyEmpty = false;    // "只对空编码重新编码": only rows whose rule-1 column is empty
};
// One row to re-code, in the order it is re-coded (the selection order).
struct ReCodeRow {
    int id = 0;
    QString code;
    QString codeEx;
    QString barCode;
};
struct ReCodeChange {
    int id = 0;
    QString column; // "Code", "BarCode" or "CodeEx"
    QString value;
    bool operator==(const ReCodeChange &) const = default;
};
// The new values by the rules. Rule 1 skips numbers whose code another record already holds (`taken`, the
// stored values of the rule-1 column); a row passed over by the empty-code filter uses no number.
QList<ReCodeChange> PlanReCode(const ReCodeOptions &options, const QList<ReCodeRow> &rows, const QSet<QString> &taken);
// Writes the changes to `table` in one transaction; false (nothing written, logged) when one fails.
bool ApplyReCode(const QString &table, const QList<ReCodeChange> &changes);
// The stored values of a column of the table (for PlanReCode's `taken`); nothing, with the reason in *why
// (and logged), when they cannot be read: a re-code must then stop rather than plan from no codes.
std::optional<QSet<QString>> StoredCodes(const QString &table, const QString &column, QString *why = nullptr);

// ---- small operations ------------------------------------------------------------------------------------

// Does nothing (an extension point after a delete).
QVariant ObjectDelHook(int gridType, const QString &table, int id, int objId);
// Deletes the bill lines of the bills that record `recordId` carries in a bill tab (OrderType not 0), in one
// transaction. False when it failed (logged); true when there was nothing to do.
bool DelPropOrderDetail(const lwfields::clsProp &tab, int recordId, const QString &lineTable);
// The record as "caption: value" lines, one per layout column of the grid type (hidden columns and
// "groupname" left out): columns 1 to 19 in `first`, the others in `second`. False with no record.
bool FillDetailInfo(Recordset *rs, int gridType, QString &first, QString &second);
// The IDs of the assets issued to the project, joined by ","; "" when none.
QString GetEquipOutByProj(const QString &projectName);
// `list` with the items of `added` that are not already items of it (whole items compared), joined by ",".
QString MergeIDList(const QString &list, const QString &added);

// Copies the rows `sourceIds` of a tab table to every record of `targetIds` (their ObjID), except
// `currentId`: each copy keeps every field's typed value (Null stays Null) and gets a new ID; one
// transaction. After each target (copied or passed over) `progress` gets the share of targets done, in
// percent rounded to the nearest whole number. Returns the rows written, -1 when it failed (logged,
// nothing written).
int CopyTabRows(const QString &table, const QList<int> &sourceIds, const QList<int> &targetIds, int currentId,
                const std::function<void(int percent)> &progress = {});
// The e-mail addresses of the records of `table` whose group is one of `groupIds` (none: every record),
// non-empty ones in ID order.
QStringList GroupEmails(const QString &table, const QString &groupField, const QString &groupIds);

// Files the copy of asset `assetId` in the table of scrapped assets (Equip_BF) under the asset's ID, with
// ObjID = the asset: any earlier copy is replaced, every column of the card keeps its typed value. One transaction; false (nothing written, logged) when a
// step fails.
bool FileScrappedCopy(int assetId);

// Stores a goods line handed to a record's goods tab in the tab's table: the row of that record with the
// line's code (Code, or CLCode where the table has no Code) is updated, a missing one added with ObjID =
// `objId`; rows of other records are never touched. The goods columns the table has are written (CustomerID,
// Name, ProductArea, XHType, GroupID, Unit, BuyPrice, SalePrice, CostPrice, JF, UpAmount, DefaultCK, Remark,
// AgioFlag). One transaction; false (nothing written, logged, the reason in `why`) when the table is no plain
// name, has no ObjID, the line has no code or a statement failed.
bool StoreTabGoodsLine(const QString &table, int objId, const clsMtl &line, QString *why = nullptr);

// ---- asset quantities --------------------------------------------------------------------------------------

struct EquipAmounts {
    double in = 0, out = 0, stock = 0, change = 0, disposal = 0, items = 0;
    double inReal = 0, outReal = 0;
};
// The quantities of asset `assetId`. With `leaveOut` 0 the asset's row is rewritten in one transaction (in,
// out, real in and out, stock, change, disposal, item quantity, Amount and SumP). With a row to leave out
// (the validation of an edited line of grid type `gridType`) the sums leave that row out and nothing is
// written. False when a statement failed (logged; nothing written).
bool CalcEquipSBAmount(int assetId, int gridType, int leaveOut, EquipAmounts &out, QString *why = nullptr);

} // namespace mdlDoc

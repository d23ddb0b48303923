#pragma once
// The writes of the goods catalogue window, below the window: each operation is one unit of work on the
// database object it is given (the account set, or an opened goods exchange file), with bound values, and
// comes back with what the window tells the user. Nothing here shows a message.
//
// - DeleteGoods: goods that bill lines or another item's bill of materials use are refused (named with
//   their reason); the others go with their price rows, bill of materials, pictures, batches and stock rows.
// - PropagateGoodsEdit: after an item was edited, its bill-of-materials uses, its price list and own bill of
//   materials, and (for items with movements) the bill lines follow: names everywhere, the code only in the
//   lines of bills not executed. A changed code renames the stock rows (merging into rows of the new code,
//   limits kept) and recounts both codes in every warehouse touched.
// - SetGoodsAudit / SetGoodsMaker: only the audit (maker) columns, and only when the row still holds what
//   the window read: another user's change is a conflict, never overwritten.
// - ReadStockTab: the warehouses the user may see with the item's stock row, one joined query; the missing
//   stock rows are created first with one INSERT ... SELECT in the same unit of work.
// - SaveStockLimit, SavePriceCell: numbers strictly read; a refusal or failure leaves the table unchanged
//   and says so, so the window can restore the cell.
// - SaveBom: the lines replaced in one unit of work.
//
// Threading: UI thread (the connection's). Errors: returned in GoodsResult; database failures also logged
// (source "frmGoods", the operation's name).
#include <QList>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QVariant>

#include <memory>
#include <vector>

class Quarrydb11;
class clsMtl;

namespace lwgoods {

struct GoodsResult {
    bool ok = false;
    bool conflict = false; // another user changed the row meanwhile
    QString message;       // for the user (a refusal, a conflict, a failure)
    QString error;         // the database's reason, when there was one
};

struct GoodsDeleteResult {
    bool ok = false;
    QList<qint64> deleted;
    QStringList refused; // "<code> <name>：<reason>"
    QString error;
};
// Rows without a positive id are passed over.
GoodsDeleteResult DeleteGoods(Quarrydb11 &db, const QList<qint64> &ids);

// The text of the goods' use in bills and stock (empty when none): what refuses a delete.
QString GoodsUseReason(Quarrydb11 &db, const QString &code, bool *failed = nullptr);
// True when stock lines or order lines name the code.
bool GoodsHasMovements(Quarrydb11 &db, const QString &code, bool *failed = nullptr);

struct GoodsIdentity {
    QString code, name, xhType, codeEx, unit, barCode, pinPai, color;
};
GoodsIdentity IdentityOf(const clsMtl &line);
GoodsResult PropagateGoodsEdit(Quarrydb11 &db, const QString &oldCode, const GoodsIdentity &now, bool hasMovements);

// Writes CheckFlag, AuthMan, AuthDate of goods `id` when its CheckFlag is still `expectedFlag`.
GoodsResult SetGoodsAudit(Quarrydb11 &db, qint64 id, int expectedFlag, int flag, const QString &authMan,
                          const QString &authDate);
// Writes BillMan and BillDate when BillMan is still empty.
GoodsResult SetGoodsMaker(Quarrydb11 &db, qint64 id, const QString &billMan, const QString &billDate);

struct StockTabRow {
    QString ckName;
    qint64 stockId = 0;
    double amount = 0, upAmount = 0, downAmount = 0;
};
// `warehouseFilter` is the group-visibility condition on JXC_CK ("ID In (1,2,0)") or empty.
bool ReadStockTab(Quarrydb11 &db, const QString &code, const QString &warehouseFilter, std::vector<StockTabRow> &rows,
                  QString *error = nullptr);

// key UpAmount or DownAmount; the limit for every code (missing stock rows added).
GoodsResult SaveStockLimit(Quarrydb11 &db, const QStringList &codes, const QString &ckName, const QString &key,
                           const QString &text, double *stored = nullptr);
// One cell of a price-list row; dataType 3/5 numbers (strict), 7 dates, else text.
GoodsResult SavePriceCell(Quarrydb11 &db, qint64 id, const QString &key, int dataType, const QString &text,
                          QString *shown = nullptr);
// One date cell of the batch stock.
GoodsResult SaveBatchDate(Quarrydb11 &db, qint64 id, const QString &key, const QDateTime &value);

// The bill of materials of `parentCode`: every line in the given order with OrderNo 1, 2, ... and new IDs,
// in one unit of work (the old lines go in it). The loop check through the stored bills is the caller's
// (mdlMtl::IsValidBOM); a line without code or with the parent's own code is refused here.
GoodsResult SaveBom(Quarrydb11 &db, const QString &parentCode, const std::vector<std::shared_ptr<clsMtl>> &lines);

// The refusal of filing goods in group `groupId` of the goods tree (Pub_CJGroup): the tree's root 所有 holds every
// group and is no group of its own, as the department and warehouse lists leave out their roots, and no group at
// all (0: the window had no group open) would leave the goods under the root too. Empty for any other group; a
// group that cannot be read is refused with the reason.
QString GoodsGroupRefusal(Quarrydb11 &db, qint64 groupId);

// Moves the goods into group `groupId` in one unit of work; the root of the tree is refused (GoodsGroupRefusal).
GoodsResult MoveGoodsToGroup(Quarrydb11 &db, const QString &table, const QList<qint64> &ids, int groupId);

// One goods-grid cell: the row is written only when it still holds `shownBefore` (another user's change is
// a conflict).
GoodsResult SaveGoodsCell(Quarrydb11 &db, const QString &table, qint64 id, const QString &key, int dataType,
                          const QString &shownBefore, const QString &editText, const QVariant &listValue,
                          QString *shown = nullptr);

} // namespace lwgoods

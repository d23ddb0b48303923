#pragma once
// mdlMtl (stock): the one stock model of the goods lines and the services on it.
//
// Stock of a goods item in a warehouse = Sum(Amount x IOType) over the movement view v_cjkc for that
// warehouse name and goods code: every line of a stock bill, audited or not, except the lines of void bills
// and void lines; a transfer is stored as two lines of opposite IOType, one per warehouse. The stock check
// (IsValidMtlEx, IsValidMtlLines), the stock-take book stock (UpdateCKKC) and the stored stock rows
// (UpdateCKAmount, JXC_CKCJB) all read it, so they agree for any pair. Batches (JXC_CKCJBPH) are read only.
//
// Nothing here talks to the user: the checks return their verdict with the exact texts the window shows
// (refusal: exclamation icon, OK only; limit warnings: exclamation icon). Values are bound.
// Threading: UI thread. Errors: a database failure is logged (source "mdlMtl", the procedure's name) and
// returned (a verdict with `error`, false, or the text built so far), never taken for a refusal.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CalcParmDic;
class clsMtl;

namespace lw::ui {
class FlexGrid;
}

class Quarrydb11;

namespace mdlMtl {

// The warehouses of the account set (key: name + "K", Code and name), loaded on first use.
extern std::shared_ptr<CalcParmDic> gDicCK;

struct MtlStockVerdict {
    bool ok = false;      // the line (all lines) may be saved
    QString refusal;      // why a line is refused: shown with the exclamation icon and OK only
    QStringList warnings; // stock-limit warnings of accepted lines, shown with the exclamation icon
    QString error;        // the check itself failed (a database error); ok is false
};

// One movement of a bill's goods line: the warehouse it leaves (sign -1) or enters (+1).
struct MtlStockMove {
    QString ck;
    std::shared_ptr<clsMtl> line;
    int sign = -1;
};

// Checks one line against the stock of warehouse `ck` without the line's own bill: fills CurCkSumAmount,
// UpAmount and DownAmount, refuses negative stock unless gAllowZeroKC (goods kinds 1, 2 and 6 are never
// refused), and returns the limit warning.
MtlStockVerdict IsValidMtlEx(const QString &ck, clsMtl &line, int sign);
// The check of a whole bill: the lines of one warehouse and goods code are added up in their order, so two
// outgoing lines of 5 on a stock of 5 refuse the second. The first refusal ends the check.
MtlStockVerdict IsValidMtlLines(const QList<MtlStockMove> &moves);

// Empties and refills gDicCK from JXC_CK in OrderNo order; false when the query failed (logged).
bool InitCKInfo();
// "<code>|<name>" and one line per warehouse (kind 1: per warehouse and batch) whose stock is not 0, cached
// in the line (CKAmountInfo / CKPHAmountInfo); refresh rebuilds the cache.
QString GetCKAmountInfo(clsMtl &line, bool refresh, int kind = 0);
// The text of the floating stock label: the batch text when it holds a batch row, else the warehouse text.
QString GetMtlCKInfoText(clsMtl &line, bool refresh);

// Stock-take line: the book stock of `ck` without bill `billCode` into QMAmount, an uncounted line counted
// at the book stock, Amount = PDAmount - QMAmount; the cells QMAmount, PDAmount and Amount of `row`. The
// stored stock row is not touched (posting rebuilds it). False when the query failed (logged).
bool UpdateCKKC(lw::ui::FlexGrid &grid, const QString &ck, clsMtl &line, int row, const QString &billCode);
// UpdateCKKC for every data row that holds a line; false when one failed (the others still ran).
bool UpdateCKKCAll(lw::ui::FlexGrid &grid, const QString &ck, const QString &billCode);
// Rebuilds the stored stock row of (ck, line.Code) from the movements (GG "1"), keeping the limits of the
// first row when there were duplicates; the stock goes into line.CurCkSumAmount. False with the reason in
// *error when a statement failed (nothing is logged: the caller reports it).
bool UpdateCKAmount(const QString &ck, clsMtl &line, QString *error = nullptr);
// The one writer of stock rows, on `db` and inside the caller's unit of work (a savepoint when one is
// open): the row of (ck, code) rebuilt from the movements, or from `knownStock` when the caller has just
// summed them; duplicates go, the first row keeps its limits; a row another workstation adds at the same
// moment is updated instead. The stock goes into *stock. False with the reason in *error.
bool UpdateCKAmount(Quarrydb11 &db, const QString &ck, const QString &code, QString *error = nullptr,
                    double *stock = nullptr, const double *knownStock = nullptr);
// The batches in stock of the line's goods (in warehouse `ck`, all warehouses when empty), oldest first,
// into line.mColPiHao and PiHaoList, the batch column's list, and the oldest batch with its quantity into
// the line and its cells. Bill types 31 and 53 take no batch list. False when the query failed (logged).
bool UpdatePHByMtl(lw::ui::FlexGrid &grid, const QString &ck, clsMtl &line, int row, int orderType);

void ResetStockForTests();

} // namespace mdlMtl

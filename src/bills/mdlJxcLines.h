#pragma once
// mdlJxc (bill line store): the goods lines of a bill written into the line table of its type, posted to
// warehouse stock and cost, and carried into the executed quantities and completion flags of the source
// bills they name; and the whole save of a goods bill (header, old lines out, new lines in, stock, cost,
// sources and partner totals) as one unit of work.
//
// A line is a BillLine: the fields the store reads and sets, and the goods line's own row writer
// (`serial`, the goods line's mapping in the saving direction), which the store calls before it sets its
// own columns (ID, BillCode, OrderNo, PreID, IOType, CKName, CostPrice, AmountExec, EditFlag,
// RelBillCode). Without a writer the store writes the line's fields by column name. Blank lines (neither
// code nor name) and, where the grid has a quantity column, lines of quantity 0 are purged first.
// Line ids: a stored id is kept until the first line that needs a new one; from there every line gets a
// new id, all of them from one Quarrydb11::NextId call inside the transaction.
// Source bills: each distinct source code is recomputed once, those of the lines removed by an edit too.
// Threading: UI thread (or under a BillDbScope). Errors: false with a BillError; everything the call did
// is rolled back (and the caller's unit of work with it).
#include "bills/BillStore.h"
#include "bills/mdlJxcStock.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class clsOrder;
class Quarrydb11;
class Recordset;

namespace mdlJxc {

struct BillLine {
    int ID = -1;          // -1: never stored
    int PreID = 0;
    int OrderNo = 0;
    QString Code;         // goods code (CLCode in line tables)
    QString Name;
    QString Unit;
    double Amount = 0;
    double Price = 0;
    double CostPrice = 0;
    double SumP = 0;
    int IOType = 0;
    QString CKName;
    double AmountExec = 0;
    QString RelBillCode;
    int RelOrderType = 0;
    QString PiHao;
    QString Remark;
    int IsZZCX = 0;       // 1: the assembled item named in an assembly bill's header
    // PiHao is only a provisional unique code: the save replaces it with the next free number of the bill
    // type (SaveGoodsBill, see NumberUniqueCodes).
    bool AutoCode = false;
    // The new sale price of the goods (stock-take bills, 54); none: the goods keep their price.
    std::optional<double> PriceNew;
    // The goods line's own columns into the new row (saving direction); empty: the fields above by name.
    std::function<void(Recordset &)> serial;
};

// What a generated line keeps of the goods line it came from beside the fields of `base`: its model, bar code,
// list price, discount, deal price and tax rate, so that the bill read back prices it as the source did.
struct LinePricing {
    QString XHType;
    QString BarCode;
    double OriginPrice = 0;
    double Agio = 1;
    double CJPrice = 0;
    double Cess = 0;
};
// The saving mapping of such a line: code, name, unit, quantity, price, sum, batch and remark from `base`,
// the rest from `pricing`; a column the line table lacks is passed over.
std::function<void(Recordset &)> PricedLineSerial(const BillLine &base, const LinePricing &pricing);

// The source bills named by lines: code -> source bill type, in order of first appearance.
struct RelatedSources {
    QStringList codes;
    std::map<QString, int> types;
    void add(const QString &code, int type);
    void merge(const RelatedSources &other);
};

// The caption of the bill editor's reference command for a bill type (left alone for 51 and the types
// without one); true when the command is offered.
bool GetRelOrderCaption(int orderType, QString &caption);
// The bill type the lines of a bill of `orderType` refer to (1 -> 5; 4, 7, 51, 2451 -> 7), else 0.
int GetRelOrderType(int orderType);

// Purges blank lines (and zero quantities when `hasAmountColumn`), numbers and writes the rest into the
// line table of the order's type (the caller removed the bill's earlier lines), then posts stock and cost
// and recomputes the sources (merged with `alsoTouch`/`alsoSources`, the stored lines an edit removed).
// direction: 1 in, -1 out; warehouse: the side the lines post to (empty for order bills);
// newNumberFlag: 0 keeps ids where it can, 1 gives new ids; it comes back 1 once a new id was handed out.
bool SaveMtls(clsOrder &order, QList<BillLine> &lines, int direction, const QString &warehouse, int &newNumberFlag,
              bool hasAmountColumn, BillError *error, const StockTouches *alsoTouch = nullptr,
              const RelatedSources *alsoSources = nullptr);

// A return (33, 42) never takes back more than the bill it returns holds: for each delivery or receipt its
// live lines name (by their own source code, else by the bill's OldCode) and each goods item, the live
// returns of it, this one among them however each was made, add up to at most the quantity that bill
// moved. False with the return, the source bill, the goods and the figures when a line goes over, or when
// the figures could not be read. A code that names no stored stock bill, and every other type, pass.
bool CheckReturnQuantities(Quarrydb11 &db, const QString &billCode, BillError *error);

// The source codes of a bill's stored lines (before they are deleted, voided or replaced).
bool CollectStoredSources(const clsOrder &order, RelatedSources &sources, BillError *error);
// Recomputes each source: its lines' executed quantities, returned money and completion flag.
bool UpdateRelatedSources(const clsOrder &order, const RelatedSources &sources, BillError *error);
// Executed quantities (and, after returns, the returned money) of one source bill; for a processing
// order the plan's quantity in processing, for an acceptance the processing order's used and scrapped
// quantities and those of its materials by the bill of materials.
bool UpdateRelOrderExec(const QString &sourceCode, int referringType, int sourceType, const clsOrder &order,
                        BillError *error);
// FlagF of a source in JXC_Order or JXC_IOCK (types 4 and 7 excepted): 1 when no line is open.
bool UpdateRelOrderFlag(const QString &sourceCode, int sourceType, BillError *error);

// Stock and cost of one line, or of every line, of a bill after the bill editor changed or removed them.
bool UpdateCKByMtl(const clsOrder &order, const BillLine &line, BillError *error = nullptr);
bool UpdateCKByGrid(const clsOrder &order, const QList<BillLine> &lines, BillError *error = nullptr);
// A line's source after an edit: the executed quantity of the source's lines of that goods as the
// (absolute) net quantity of this bill type's lines that name the source (4 and 7 excepted).
bool UpdateRelOrderByMtl(const clsOrder &order, const BillLine &line, BillError *error = nullptr);
// For returns, receipts, deliveries and requisitions (31, 33, 41, 42, 51): each line's source by
// UpdateRelOrderByMtl, then its completion flag.
bool UpdateRelOrderInfo(const clsOrder &order, const QList<BillLine> &lines, BillError *error = nullptr);

// Gives the lines marked AutoCode, top to bottom, the numbers after the largest numeric unique code
// (PiHao) on the other bills of the order's type ("00000001" when there is none; codes that are no number
// do not count); lines the save purges get none. Call it inside the save's transaction: on a server it holds the type's numbering lock
// until that transaction ends, so two workstations saving at once never hand out the same codes (a file
// database serialises writing transactions already). False with the reason when the codes cannot be read.
bool NumberUniqueCodes(const clsOrder &order, QList<BillLine> &lines, BillError *error, bool hasAmountColumn = true);
// The largest numeric unique code (PiHao) on the bills of the type other than `billCode` (0 when none; codes
// that are no number do not count); nullopt when they cannot be read (the database's last error says why).
std::optional<qint64> LargestUniqueCode(Quarrydb11 &db, int orderType, const QString &billCode);

// The lines of a stock-take bill (54), whose bill store already emptied: each line's own writer fills the
// row, then its id, the bill's code, its number and `warehouse`; the lines do not move stock. Each line
// with a new price gives its goods that sale price (Pub_CJB.SalePrice).
bool SavePDCJB(const clsOrder &order, QList<BillLine> &lines, const QString &warehouse, BillError *error);
// The distribution state of a type-7 bill: '已分' when every line names its distribution (CusText5), else ''.
bool UpdateDDState(const clsOrder &order, BillError *error);

// The whole save of a goods bill in one unit of work: the header (new or edited), the stored lines out,
// `lines` in (a transfer, 57, as one line out of OutCK and one into InCK each), stock, cost, sources and
// the partner's totals.
bool SaveGoodsBill(clsOrder &order, QList<BillLine> &lines, bool isNew, BillError *error,
                   bool hasAmountColumn = true);

} // namespace mdlJxc

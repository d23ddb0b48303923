#pragma once
// The arithmetic of one asset line of a movement record and the reading of the bar-code box, as pure
// functions. A movement record type has a kind: 5036 stock-take ("清查盘点"), 6027 issue ("出库"),
// 6038 direct take into use ("直接领用"), 6073 return ("入库"); other types have none.
// Threading: any. Errors: ParseBarCodeEntries reports the first line whose quantity is no number.
#include <QString>
#include <QStringList>

#include <vector>

namespace lweditor {

QString MovementKind(int gridType);

struct LineQuantities {
    double diff = 0;     // this time's quantity less the registered one
    double in = 0;       // quantity in
    double out = 0;      // quantity out
    double sumP = 0;     // price x registered quantity
    double sumPrice = 0; // price x this time's quantity
    double sumP1 = 0;    // value in
    double sumP2 = 0;    // value out
};
// e: this time's quantity, a: registered quantity, p: price.
LineQuantities ComputeLine(const QString &kind, double e, double a, double p);

struct BarCodeEntry {
    QString code;
    double amount = 1;
    bool given = false; // the quantity was typed after a comma (else the record type proposes one)
};
// One entry per line ("code" or "code,quantity"); an empty box is one entry with an empty code and 1.
// False when a quantity is no number; *badLine then holds the 1-based line and `out` the entries before
// it.
bool ParseBarCodeEntries(const QString &text, std::vector<BarCodeEntry> &out, int *badLine);

// The quantity of this movement checked against what the asset still has for the movement's kind
// ("入库": not above Amount - AmountIn; "直接领用": not above Amount - AmountOut; "出库": not above the
// stock AmountKC). The warning naming the limit, or an empty text when the quantity is accepted.
QString CheckLineQuantity(const QString &kind, double v, double amount, double amountIn, double amountOut, double amountKC);

// The quantity v of a disposal line (record type 5106) checked against what the asset still holds, by
// the asset's own movement kind: an asset received into stock ("入库") may dispose of what was issued less
// what is disposed of already (cz) and on its other lines (hb); any other asset of what is registered
// (dj) less the same. The warning naming the limit, or an empty text when the quantity is accepted.
QString CheckDisposalQuantity(const QString &assetKind, double v, double out, double dj, double cz, double hb);

// The stock an issue draws on: the asset's stock by its in and out records; a card registered whole and
// never moved through such records (no stock, nothing in or out) has its registered quantity in the depot,
// for the issue record types (6027, 6038).
double IssueStock(int gridType, double amount, double amountIn, double amountOut, double amountKC);

// The record types that move assets (use, issue, project issue, return, transfer and lending): a scrapped
// card takes part in none of them.
bool MovesAssets(int gridType);

// The record types whose own asset (the record's object) must be a card still in service: the movements and
// the repair record (6003).
bool NamesLiveAssetOnly(int gridType);

// The condition of the asset picker that leaves scrapped cards out.
QString NotScrappedCondition();

// Plain decimal text of a number (3, 2.5, -2), as cells and fields show it.
QString NumberText(double v);

} // namespace lweditor

#pragma once
// Splitting an asset card of several units into smaller cards: the proposal (pieces of equal quantity, the
// last one taking the rest, coded with the card's code and a two-digit number, kept in Equip_CF) and the
// save (one new card per piece, a copy of the source card but for its code, quantity, price, value and
// residual figures; the source card and its sub-records removed), each in one transaction.
// A save is refused without pieces, with more pieces than units, with a quantity that is no number or not
// above 0, or when the pieces' quantities do not add up to the card's quantity.
// Threading: UI thread (gDbAdo). Errors: nullopt with the reason; database failures are logged ("mdlRpt").
#include <QList>
#include <QString>

#include <optional>

namespace mdlRpt {

struct SplitPiece {
    QString code;
    double amount = 0, price = 0, sumP = 0, jRate = 0, endValue = 0;
};
// A piece row as the user left it in the grid (cell texts).
struct SplitPieceText {
    QString code, amount, price, sumP, jRate, endValue;
};

constexpr int kMaxSplitPieces = 32767;

// The refusal of the split command for a card, empty when it may be split ("资产拆分资产数量必须大于1",
// "已经报废资产不能再拆分").
QString SplitRefusal(double amount, bool scrapped);
// A piece's value and residual value from its quantity, price and residual rate.
void RecomputePiece(SplitPiece &piece);
// Proposes `pieces` pieces (0 reads as 1) of the card into Equip_CF, replacing an earlier proposal.
std::optional<QList<SplitPiece>> SplitEquip(int assetId, int pieces, QString *why = nullptr);
// Writes the pieces as new cards (ids from the id source) and removes the source card with its
// sub-records. Returns the new ids.
std::optional<QList<int>> SaveSplit(int assetId, const QList<SplitPieceText> &rows, QString *why = nullptr);

} // namespace mdlRpt

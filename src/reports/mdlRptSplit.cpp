/*
 * Proposes and saves the split of an asset card of several units. SplitEquip reads the card
 * through splitReadCard and checks it with SplitRefusal. It then divides the card's rounded
 * quantity into pieces, fills each piece's figures with RecomputePiece and replaces the card's
 * Equip_CF rows in one transaction. SaveSplit parses the grid's cell texts and checks each row
 * against the card rules and the card's quantity. In one transaction it then inserts one EquipMent
 * row per piece, copied from the source row, and deletes the source card and its rows in four
 * sub-tables. Both need gDbAdo open and report failures through splitFail.
 */
#include "reports/mdlRptSplit.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "lists/mdlIndex.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/editor/CardRules.h"

#include <QDate>

namespace {

// Returns nullopt, so callers of either optional type can end with it. Only database errors set
// log; refusals of the user's input just fill *why.
std::nullopt_t splitFail(const QString &proc, int assetId, const QString &reason, QString *why, bool log)
{
    if (log)
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), proc, QString::number(assetId), reason);
    if (why)
        *why = reason;
    return std::nullopt;
}

// The source card's figures a split needs, each taken as the leading number of its column's text.
struct SplitCard {
    double amount = 0, price = 0, jRate = 0;
    QString code;
    bool scrapped = false;
};

// A failed query is logged; a missing card is only reported in *why. A DelFlag reading as any
// number but 0 marks the card scrapped.
std::optional<SplitCard> splitReadCard(int assetId, QString *why)
{
    auto rs = gDbAdo->OpenRsParams(
        QStringLiteral("Select Code, Amount, Price, JRate, DelFlag From EquipMent Where ID=?"), {assetId});
    if (!rs)
        return splitFail(QStringLiteral("SplitEquip"), assetId, gDbAdo->GetLastError(), why, true);
    if (rs->IsEOF())
        return splitFail(QStringLiteral("SplitEquip"), assetId, QStringLiteral("资产卡片不存在（编号%1）").arg(assetId),
                         why, false);
    SplitCard c;
    c.code = rs->Text(QStringLiteral("Code"));
    c.amount = lwconv::leadingNumber(rs->Text(QStringLiteral("Amount")));
    c.price = lwconv::leadingNumber(rs->Text(QStringLiteral("Price")));
    c.jRate = lwconv::leadingNumber(rs->Text(QStringLiteral("JRate")));
    c.scrapped = lwconv::leadingNumber(rs->Text(QStringLiteral("DelFlag"))) != 0;
    return c;
}

} // namespace

namespace mdlRpt {

// Quantity is checked before scrapping, so a scrapped card of one unit gets the quantity message.
// 1.5 units is refused too, since the bound is 2.
QString SplitRefusal(double amount, bool scrapped)
{
    if (amount < 2)
        return QStringLiteral("资产拆分资产数量必须大于1");
    if (scrapped)
        return QStringLiteral("已经报废资产不能再拆分");
    return {};
}

// Example: 3 units at 100 with jRate 5 give sumP 300 and endValue 15; jRate is a percentage.
void RecomputePiece(SplitPiece &piece)
{
    piece.sumP = piece.amount * piece.price;
    piece.endValue = piece.sumP * piece.jRate / 100;
}

std::optional<QList<SplitPiece>> SplitEquip(int assetId, int pieces, QString *why)
{
    const QString proc = QStringLiteral("SplitEquip");
    if (!gDbAdo)
        return splitFail(proc, assetId, QStringLiteral("没有打开的帐套"), why, false);
    const auto card = splitReadCard(assetId, why);
    if (!card)
        return std::nullopt;
    const QString refused = SplitRefusal(card->amount, card->scrapped);
    if (!refused.isEmpty())
        return splitFail(proc, assetId, refused, why, false);
    // The quantity is rounded half to even before dividing, so 2.5 units split as 2.
    const int total = lwconv::roundHalfEven(card->amount);
    if (total > kMaxSplitPieces)
        return splitFail(proc, assetId, QStringLiteral("资产数量%1超出可拆分的范围").arg(total), why, false);
    if (pieces == 0)
        pieces = 1;
    if (pieces < 0 || pieces > kMaxSplitPieces)
        return splitFail(proc, assetId, QStringLiteral("拆分数量必须在1到%1之间").arg(kMaxSplitPieces), why, false);
    // The last piece takes the remainder: 10 units in 3 pieces give 3, 3 and 4. With more pieces
    // than units each gets 0 and the last takes all, so 2 units in 3 pieces give 0, 0 and 2.
    const int rest = total % pieces;
    const int each = (total - rest) / pieces;
    QList<SplitPiece> out;
    out.reserve(pieces);
    // The earlier proposal is deleted in the same transaction as the new rows, so nothing here is
    // committed until tx.commit succeeds.
    DbTransaction tx(*gDbAdo);
    if (!tx.ok() || !gDbAdo->ExecParams(QStringLiteral("Delete From Equip_CF Where ObjID=?"), {assetId}))
        return splitFail(proc, assetId, QStringLiteral("拆分失败：原因:") + gDbAdo->GetLastError(), why, true);
    for (int i = 1; i <= pieces; ++i) {
        SplitPiece p;
        // The suffix is the 1-based index padded to two digits: code A, piece 3 becomes A03.
        // rightJustified does not cut, so piece 100 adds three digits.
        p.code = card->code + QString::number(i).rightJustified(2, QLatin1Char('0'));
        p.amount = i == pieces ? each + rest : each;
        p.price = card->price;
        p.jRate = card->jRate;
        RecomputePiece(p);
        if (!gDbAdo->ExecParams(
                QStringLiteral(
                    "Insert Into Equip_CF (Code,ObjID,Amount,Price,SumP,JRate,EndValue) Values (?,?,?,?,?,?,?)"),
                {p.code, assetId, p.amount, p.price, p.sumP, p.jRate, p.endValue}))
            return splitFail(proc, assetId, QStringLiteral("拆分失败：原因:") + gDbAdo->GetLastError(), why, true);
        out << p;
    }
    if (!tx.commit())
        return splitFail(proc, assetId, QStringLiteral("拆分失败：原因:") + gDbAdo->GetLastError(), why, true);
    return out;
}

std::optional<QList<int>> SaveSplit(int assetId, const QList<SplitPieceText> &rows, QString *why)
{
    // Failures of this save are logged under the procedure name SaveProp.
    const QString proc = QStringLiteral("SaveProp");
    if (!gDbAdo)
        return splitFail(proc, assetId, QStringLiteral("没有打开的帐套"), why, false);
    const auto card = splitReadCard(assetId, why);
    if (!card)
        return std::nullopt;
    if (rows.isEmpty())
        return splitFail(proc, assetId, QStringLiteral("没有拆分明细，请先预生成"), why, false);
    // The row count is compared against the unrounded quantity, so a card of 2.5 units accepts up
    // to 2 rows.
    if (rows.size() > card->amount)
        return splitFail(proc, assetId,
                         QStringLiteral("拆分明细的行数(%1)不能多于资产数量(%2)").arg(rows.size()).arg(card->amount),
                         why, false);
    // Every cell that becomes a number of the new card must be one.
    QList<SplitPiece> pieces;
    double sum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const SplitPieceText &t = rows[i];
        SplitPiece p;
        p.code = t.code.trimmed();
        const struct {
            const QString &text;
            double &value;
            const char *caption;
        } cells[] = {{t.amount, p.amount, "数量"},
                     {t.price, p.price, "单价"},
                     {t.sumP, p.sumP, "金额"},
                     {t.jRate, p.jRate, "残值率"},
                     {t.endValue, p.endValue, "残值"}};
        for (const auto &c : cells) {
            // A blank cell counts as 0; other text must parse whole through strictDecimal. The
            // message names the 1-based row, the column caption and the text.
            const auto v = c.text.trimmed().isEmpty() ? std::optional<double>(0) : lwconv::strictDecimal(c.text);
            if (!v)
                return splitFail(
                    proc, assetId,
                    QStringLiteral("第%1行的%2不是有效数字：%3").arg(i + 1).arg(QString::fromUtf8(c.caption), c.text),
                    why, false);
            c.value = *v;
        }
        if (p.code.isEmpty())
            return splitFail(proc, assetId, QStringLiteral("第%1行没有资产编号").arg(i + 1), why, false);
        if (p.amount <= 0)
            return splitFail(proc, assetId, QStringLiteral("第%1行的数量必须大于0").arg(i + 1), why, false);
        // Each piece becomes a card: its figures keep the card rules the card form and the imports keep.
        lweditor::CardFigures figures;
        figures.quantity = p.amount;
        figures.price = p.price;
        figures.origin = p.sumP;
        figures.rate = p.jRate;
        figures.residual = p.endValue;
        figures.originForResidual = p.sumP;
        // The rules are checked as of today, with the piece's value standing for both the original
        // value and the base of its residual.
        if (const auto breach = lweditor::CardFiguresBreach(figures, QDate::currentDate()))
            return splitFail(
                proc, assetId,
                QStringLiteral("第%1行的【%2】“%3”%4").arg(i + 1).arg(breach->caption, breach->value, breach->rule),
                why, false);
        sum += p.amount;
        pieces << p;
    }
    // The 1e-9 tolerance absorbs floating-point sums of fractional quantities. The total must
    // match the card's quantity before anything is written.
    if (qAbs(sum - card->amount) > 1e-9)
        return splitFail(proc, assetId,
                         QStringLiteral("拆分明细的数量合计(%1)与资产数量(%2)不一致").arg(sum).arg(card->amount), why,
                         false);

    // The other columns of the source card are copied as they stand.
    auto cols = gDbAdo->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {assetId});
    if (!cols)
        return splitFail(proc, assetId, gDbAdo->GetLastError(), why, true);
    // Columns the new card takes from the piece, compared in lower case. Every other EquipMent
    // column is copied by name from the source row.
    static const QStringList own = {QStringLiteral("id"),       QStringLiteral("code"),       QStringLiteral("amount"),
                                    QStringLiteral("price"),    QStringLiteral("sump"),       QStringLiteral("jrate"),
                                    QStringLiteral("endvalue"), QStringLiteral("originvalue")};
    QStringList copied;
    for (int i = 0; i < cols->FieldCount(); ++i) {
        const QString name = cols->Fields(i).Name();
        if (!own.contains(name.toLower()))
            copied << name;
    }
    cols.reset();
    // Example: with copied columns Dept and Place the statement ends with OriginValue,Dept,Place)
    // Select ?,?,?,?,?,?,?,?,Dept,Place From EquipMent Where ID=?. The last parameter is the
    // source card, and OriginValue takes the piece's sumP.
    const QString insert = QStringLiteral("Insert Into EquipMent (ID,Code,Amount,Price,SumP,JRate,EndValue,OriginValue")
        + (copied.isEmpty() ? QString() : QLatin1Char(',') + copied.join(QLatin1Char(',')))
        + QStringLiteral(") Select ?,?,?,?,?,?,?,?")
        + (copied.isEmpty() ? QString() : QLatin1Char(',') + copied.join(QLatin1Char(',')))
        + QStringLiteral(" From EquipMent Where ID=?");
    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        return splitFail(proc, assetId, gDbAdo->GetLastError(), why, true);
    // One id is fetched and the rest are counted up from it, so the pieces get consecutive ids.
    int next = mdlIndex::GetNextID(gDbAdo, QStringLiteral("EquipMent"));
    QList<int> ids;
    for (const SplitPiece &p : pieces) {
        if (!gDbAdo->ExecParams(insert,
                                {next, p.code, p.amount, p.price, p.sumP, p.jRate, p.endValue, p.sumP, assetId}))
            return splitFail(proc, assetId, QStringLiteral("保存失败：") + gDbAdo->GetLastError(), why, true);
        ids << next++;
    }
    // The deletes follow the inserts because each insert selects its copied columns from the
    // source row. EquipMent is keyed by ID, its sub-tables by ObjID.
    for (const char *table : {"EquipMent", "Equip_DBGL", "Equip_IO", "Equip_YSGL", "Equip_WX"}) {
        const QString column = qstrcmp(table, "EquipMent") == 0 ? QStringLiteral("ID") : QStringLiteral("ObjID");
        if (!gDbAdo->ExecParams(QStringLiteral("Delete From %1 Where %2=?").arg(QString::fromLatin1(table), column),
                                {assetId}))
            return splitFail(proc, assetId, QStringLiteral("保存失败：") + gDbAdo->GetLastError(), why, true);
    }
    if (!tx.commit())
        return splitFail(proc, assetId, QStringLiteral("保存失败：") + gDbAdo->GetLastError(), why, true);
    return ids;
}

} // namespace mdlRpt

/*
 * Pure arithmetic and checks for one asset line of a movement record. MovementKind maps a record
 * type to the kind text that ComputeLine and CheckLineQuantity compare against.
 * ParseBarCodeEntries turns the bar-code box into entries, and the predicates tell which record
 * types move assets. Every number shown in a warning goes through NumberText.
 */
#include "records/editor/EditorLines.h"

#include "core/SystemConv.h"

#include <cmath>

namespace lweditor {

QString MovementKind(int gridType)
{
    switch (gridType) {
    case 5036: return QStringLiteral("清查盘点");
    case 6027: return QStringLiteral("出库");
    case 6038: return QStringLiteral("直接领用");
    case 6073: return QStringLiteral("入库");
    default: return {};
    }
}

LineQuantities ComputeLine(const QString &kind, double e, double a, double p)
{
    LineQuantities q;
    // diff is always filled, even for kinds that do not use it.
    q.diff = e - a;
    // An empty or unknown kind leaves in and out at 0, so sumP1 and sumP2 are 0 as well.
    if (kind == QStringLiteral("出库")) {
        q.out = e;
    } else if (kind == QStringLiteral("入库")) {
        q.in = e;
    } else if (kind == QStringLiteral("直接领用")) {
        q.in = e;
        q.out = e;
    } else if (kind == QStringLiteral("清查盘点")) {
        // For a stock-take, e 5 and a 3 give diff 2, which goes to in. e 3 and a 5 give out 2, and
        // no difference gives out 0.
        if (q.diff > 0)
            q.in = q.diff;
        else
            q.out = std::fabs(q.diff);
    }
    // For example, price 10 with in 2 gives sumP1 20.
    q.sumP1 = p * q.in;
    q.sumP2 = p * q.out;
    q.sumP = p * a;
    q.sumPrice = p * e;
    return q;
}

bool ParseBarCodeEntries(const QString &text, std::vector<BarCodeEntry> &out, int *badLine)
{
    out.clear();
    QString t = text;
    // CRLF is replaced before a lone CR, so each CRLF makes one line break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Blank lines are skipped, so badLine counts only the non-empty lines.
    const QStringList lines = t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) {
        out.push_back(BarCodeEntry{});
        return true;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        BarCodeEntry e;
        // Only the first comma splits the line; everything after it is the quantity text.
        const int comma = line.indexOf(QLatin1Char(','));
        if (comma < 0) {
            // Without a comma the entry keeps amount 1 and given false.
            e.code = line.trimmed();
        } else {
            e.code = line.left(comma).trimmed();
            const std::optional<double> n = lwconv::strictNumber(line.mid(comma + 1).trimmed());
            if (!n) {
                if (badLine)
                    *badLine = i + 1;
                // out keeps the entries read before the bad line.
                return false;
            }
            e.amount = *n;
            e.given = true;
        }
        out.push_back(e);
    }
    return true;
}

QString CheckLineQuantity(const QString &kind, double v, double amount, double amountIn, double amountOut, double amountKC)
{
    // The limit itself is accepted. For example, amount 10 with amountIn 4 accepts up to 6 and
    // warns at 7.
    if (kind == QStringLiteral("入库") && v > amount - amountIn)
        return QStringLiteral("已入库%1本次入库不能大于 (%2)").arg(NumberText(amountIn), NumberText(amount - amountIn));
    if (kind == QStringLiteral("直接领用") && v > amount - amountOut)
        return QStringLiteral("资产登记是%1已经出库 %2,本次直接领用不能大于 (%3)").arg(NumberText(amount), NumberText(amountOut), NumberText(amount - amountOut));
    if (kind == QStringLiteral("出库") && v > amountKC)
        return QStringLiteral("库存只有%1本次出库不能大于 (%2)").arg(NumberText(amountKC), NumberText(amountKC));
    return {};
}

QString CheckDisposalQuantity(const QString &assetKind, double v, double out, double dj, double cz, double hb)
{
    // Only an asset that went through the depot is limited by what left it; one taken directly into use,
    // or recorded without a kind, by what is registered.
    if (assetKind == QStringLiteral("入库")) {
        // For example, out 10, hb 2 and cz 3 allow at most 5. The registered quantity dj is not
        // used in this branch.
        const double limit = out - hb - cz;
        if (v > limit)
            return QStringLiteral("该资产出库[%1]已处置[%2]已验收[%3]本次处置数量不能大于 (%4)")
                .arg(NumberText(out), NumberText(cz), NumberText(hb), NumberText(limit));
        return {};
    }
    const double limit = dj - hb - cz;
    if (v > limit)
        return QStringLiteral("该资产登记[%1]已处置[%2]已验收[%3]本次处置数量不能大于 (%4)")
            .arg(NumberText(dj), NumberText(cz), NumberText(hb), NumberText(limit));
    return {};
}

double IssueStock(int gridType, double amount, double amountIn, double amountOut, double amountKC)
{
    // Only when stock, in and out are all exactly 0; any movement makes the stock figure count,
    // even when it is 0.
    if ((gridType == 6027 || gridType == 6038) && amountKC == 0 && amountIn == 0 && amountOut == 0)
        return amount;
    return amountKC;
}

bool MovesAssets(int gridType)
{
    switch (gridType) {
    case 6010:
    case 6026:
    case 6027:
    case 6038:
    case 6053:
    case 6073:
    case 6082:
        return true;
    default:
        return false;
    }
}

bool NamesLiveAssetOnly(int gridType)
{
    return MovesAssets(gridType) || gridType == 6003;
}

QString NotScrappedCondition()
{
    return QStringLiteral(" (DelFlag=0 Or DelFlag Is Null) ");
}

QString NumberText(double v)
{
    // A zero of either sign prints as "0", so a negative zero never shows as "-0".
    if (v == 0)
        return QStringLiteral("0");
    // Fifteen significant digits with 'g' drop trailing zeros, so 2.50 shows as "2.5" and 3.0 as
    // "3".
    return QString::number(v, 'g', 15);
}

} // namespace lweditor

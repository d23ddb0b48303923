/*
 * Pure helpers that read the bar-code box's input. A pasted list is split line by line into code
 * and amount. Anti-counterfeit and package codes are turned into unit counts by length and by
 * leading or trailing characters, with a scan history to avoid counting a pack twice. Unique codes
 * are numbered from the largest all-digit code seen, and batch-mode texts are sorted into batch
 * numbers or storage positions. No function keeps state between calls.
 */
#include "bills/lines/BarCodes.h"

#include "core/SystemConv.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace mdlBillLines {

QChar CodeListSeparator(const QString &choice)
{
    // Any choice other than "逗号" falls back to the tab character.
    return choice == QStringLiteral("逗号") ? QLatin1Char(',') : QLatin1Char('\t');
}

bool SplitCodeList(const QString &text, QChar separator, std::vector<CodeAmount> &out, int *badLine)
{
    out.clear();
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList pieces = text.split(breaks);
    std::vector<CodeAmount> result;
    for (int i = 0; i < pieces.size(); ++i) {
        // A line holding only blanks counts as empty and is skipped, but badLine still counts it,
        // so the number reported matches the line in the pasted text.
        const QString piece = pieces.at(i).trimmed().isEmpty() ? QString() : pieces.at(i);
        if (piece.isEmpty())
            continue;
        CodeAmount entry;
        const int at = piece.indexOf(separator);
        // Without a separator the amount keeps its default of 1.
        if (at < 0) {
            entry.code = piece.trimmed();
        } else {
            entry.code = piece.left(at).trimmed();
            const std::optional<double> amount = lwconv::strictNumber(piece.mid(at + 1).trimmed());
            if (!amount) {
                if (badLine)
                    *badLine = i + 1;
                // `out` was cleared on entry and `result` is dropped, so one bad line yields no
                // lines at all.
                return false;
            }
            entry.amount = *amount;
        }
        // A line such as ",5" gives an empty code and is skipped even though its amount read.
        if (entry.code.isEmpty())
            continue;
        result.push_back(entry);
    }
    out = std::move(result);
    if (badLine)
        *badLine = 0;
    return true;
}

int AntiCodeUnits(int length)
{
    // For example a 9-character code counts 96 units, an 11-character one 12.
    switch (length) {
    case 8:
        return 48;
    case 9:
        return 96;
    case 10:
    case 11:
        return 12;
    default:
        return 0;
    }
}

int PackageCodeUnits(const QString &code, bool stockIn)
{
    const int n = static_cast<int>(code.size());
    // For an 8-character code, a leading '9' on stock-in or '8' otherwise gives 20 units; e.g.
    // "81234567" on stock-out gives 20, "91234567" on stock-out gives 48.
    if (n == 8)
        return code.startsWith(stockIn ? QLatin1Char('9') : QLatin1Char('8')) ? 20 : 48;
    if (n == 10) {
        const QString head = code.left(2);
        if (head == QLatin1String("11") || head == QLatin1String("21"))
            return 36;
        if (head == QLatin1String("12") || head == QLatin1String("22"))
            return 24;
        return 12;
    }
    if (n == 12) {
        // A 12-character code ending "00" counts 5 when it starts with '9', else 12; any other
        // 12-character code is one item.
        if (code.endsWith(QLatin1String("00")))
            return code.startsWith(QLatin1Char('9')) ? 5 : 12;
        return 1;
    }
    return 0;
}

int PackageUnitsToCount(const QString &code, const QStringList &scanned)
{
    const int n = static_cast<int>(code.size());
    if (n != 8 && n != 10 && n != 12)
        return 0;
    // The code itself or its first 8 characters already scanned means it lies in a counted case.
    if (scanned.contains(code) || scanned.contains(code.left(8)))
        return 0;
    // E.g. "123456789001" counts 0 once "123456789000" was scanned.
    if (n == 12 && !code.endsWith(QLatin1String("00")) && scanned.contains(code.left(10) + QLatin1String("00")))
        return 0;
    // Always uses the stock-out reading of the first character.
    return PackageCodeUnits(code, false);
}

qint64 LargestNumericCode(const std::function<std::optional<QString>()> &next)
{
    qint64 largest = 0;
    while (const std::optional<QString> text = next()) {
        const QString t = text->trimmed();
        // Up to 18 digits always fits in qint64, and the ASCII check keeps out other Unicode
        // digits that isDigit accepts.
        bool digits = !t.isEmpty() && t.size() <= 18;
        for (const QChar ch : t)
            digits = digits && ch.isDigit() && ch.unicode() < 128;
        if (digits)
            largest = std::max(largest, t.toLongLong());
    }
    return largest;
}

QString UniqueCodeText(qint64 number)
{
    // Pads to at least 8 digits: 42 gives "00000042", 123456789 stays "123456789".
    return QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
}

BatchScan ClassifyBatchScan(const QString &text)
{
    const int n = static_cast<int>(text.size());
    if (n == 8)
        return BatchScan::BatchNumber;
    if (n == 10 || n == 11)
        return BatchScan::Position;
    return BatchScan::Ignored;
}

QString PositionOf(const QString &text)
{
    // An 11-character position text drops its last character.
    return text.left(10);
}

} // namespace mdlBillLines

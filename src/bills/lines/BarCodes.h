#pragma once
// Reading what the bill editor's bar-code box receives, as pure functions: a pasted list of codes with
// amounts, the units an anti-counterfeit or package code stands for, batch numbers and storage positions.
// Weighing-scale codes are split by mdlSystem::ParseBarCode.
//
// Threading: any. Errors: SplitCodeList reports the first line whose amount is no number; nothing throws.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mdlBillLines {

struct CodeAmount {
    QString code;
    double amount = 1;
};

// The separator choice of the bar-code box: "Tab键" or "逗号".
QChar CodeListSeparator(const QString &choice);

// Splits the box's text at line breaks (CR LF, CR or LF) into code and amount: "code<sep>amount", or
// "code" for one unit. Empty lines are skipped. False when an amount after the separator is empty or no
// number: *badLine (1-based) names that line and `out` holds nothing, so a bad paste makes no line at all.
bool SplitCodeList(const QString &text, QChar separator, std::vector<CodeAmount> &out, int *badLine);

// Units an anti-counterfeit code of `length` characters stands for (8: 48, 9: 96, 10 and 11: 12), 0 for a
// length that is no such code.
int AntiCodeUnits(int length);

// Units a package code stands for, by its length and leading and trailing characters; 0 for a length that
// is no package code (8, 10 and 12 are).
int PackageCodeUnits(const QString &code, bool stockIn);

// Units a package code scanned on a stock-out (or neither) bill counts, given the codes scanned before: 0 when
// the code, its case (first 8 characters) or, for a single item, its pack (first 10 characters + "00") was
// scanned already, so an item inside a scanned pack is not counted twice.
int PackageUnitsToCount(const QString &code, const QStringList &scanned);

// Unique codes of goods lines: the largest code among `next()`'s texts that is a whole number (0 when none
// is), and the text of a code number ("00000042": eight digits, larger numbers in full).
qint64 LargestNumericCode(const std::function<std::optional<QString>()> &next);
QString UniqueCodeText(qint64 number);

// What a text of the batch-number mode is.
enum class BatchScan { BatchNumber, Position, Ignored };
BatchScan ClassifyBatchScan(const QString &text);
// The storage position a position code names (its first 10 characters).
QString PositionOf(const QString &text);

} // namespace mdlBillLines

#pragma once
// Reading what the bill editor's bar-code box and the scanned-code imports receive, as pure functions: a
// pasted list of codes with amounts, the units an anti-counterfeit or package code stands for, batch
// numbers and storage positions, and the refusal text of a scanned-code import with its log file name.
// Weighing-scale codes are split by mdlSystem::ParseBarCode.
//
// Threading: any. Errors: SplitCodeList reports the first line whose amount is no number; nothing throws.
#include <QDateTime>
#include <QString>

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

// What a text of the batch-number mode is.
enum class BatchScan { BatchNumber, Position, Ignored };
BatchScan ClassifyBatchScan(const QString &text);
// The storage position a position code names (its first 10 characters).
QString PositionOf(const QString &text);

// Refusal lines of a scanned-code import.
QString EmptyCodeRefusal(int previewRow);
QString AlreadyScannedRefusal(const QString &code);
QString NotBookedInRefusal(const QString &code);
QString AlreadyOutRefusal(const QString &code);
// The log file name of an import at `when`: "yy-mm-dd_hhmmss.txt".
QString ScanLogFileName(const QDateTime &when);

} // namespace mdlBillLines

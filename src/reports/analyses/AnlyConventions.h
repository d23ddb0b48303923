#pragma once
// What the trade analyses of the report window share: the condition fragment as they append it to their
// Where clauses, the goods column list that keys their rows, the names under which they write the error log,
// the user's own copies of the work tables, the period and year of a run, the null-safe key match, and how a
// run ends when a statement fails (logged, then thrown, so that the report window names the report and
// the grid and the result keep what they showed).
//
// Threading: UI thread only (the analyses run on gDbAdo).
// Errors: the Anly* helpers that can fail write one error-log line (source "mdlRpt", the analysis's log
//       name) and throw AnlyError; nothing else throws.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class Quarrydb11;
class Recordset;

namespace mdlRpt {

struct AnalysisArgs;

// The log names of the analyses (the procedure name of their error-log lines). The receivables and payables
// write under the stock ledger's name and the amounts by money type under the stock structure's, as the
// users' logs always have.
namespace anlylog {
inline constexpr const char *CKCJB = "AnlyCKCJB";
inline constexpr const char *CKKCByMonth = "AnlyCKKCByMonth";
inline constexpr const char *CKKCJG = "AnlyCKKCJG";
inline constexpr const char *PDCKCJB = "AnlyPDCKCJB";
inline constexpr const char *CJBMX = "AnlyCJBMX";
inline constexpr const char *IOPrice = "AnlyIOPrice";
inline constexpr const char *IOAmountByMonth = "AnlyIOAmountByMonth";
inline constexpr const char *GXC = "AnlyGXC";
inline constexpr const char *IOAmountByPeriod = "AnlyIOAmountByPeriod";
inline constexpr const char *BankIO = "AnlyBankIO";
inline constexpr const char *YSF = "AnlyCKCJB";
inline constexpr const char *SalesByMonthInYear = "AnlySalesByMonthInYear";
inline constexpr const char *IOMoneyType = "AnlyCKKCJG";
inline constexpr const char *SFB = "AnlySFB";
inline constexpr const char *HTSFByMonth = "AnlyHTSFByMonth";
} // namespace anlylog

// A run that could not finish: the reason as the user reads it (the error log has the statement).
class AnlyError : public std::runtime_error {
public:
    explicit AnlyError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// Writes the error-log line (source "mdlRpt", the log name, the context) and throws AnlyError(reason).
[[noreturn]] void AnlyFail(const char *logName, const QString &context, const QString &reason);
// The same with the reason of gDbAdo's last failure; a statement past its time limit says so.
[[noreturn]] void AnlyDbFail(const char *logName, const QString &context);
// Fails with "没有打开的帐套" when no account set is open.
void AnlyNeedDb(const char *logName);

// The condition fragment of the report window as an analysis appends it to a Where clause. Only the blanks
// around it are taken away: the values inside keep their case, so that a warehouse "Main" is still found.
// A fragment that begins with the word "and" (in any case) gets two blanks in front, any other one
// " and "; an empty fragment stays empty.
QString AnlyNormalizeCond(const QString &cond);
// The same fragment as the first part of a Where clause that goes on: "" for an empty one,
// "1=1 and ... And " for one that begins with "and", "... And " for any other.
QString AnlyCondPrefix(const QString &cond);

// The goods column list the report window hands to the goods analyses: "CLCode,Unit,CLName,XHType "
// with ",Color,SizeEx" before the blank when by colour and size, and ",PiHao" after it when by batch.
QString AnlyGoodsColumns(bool sizeColor, bool piHao);
// The columns of a goods column list, trimmed, in its order; empty when the list is empty or names
// anything but the seven goods columns (CLCode, Unit, CLName, XHType, Color, SizeEx, PiHao) or one twice.
QStringList AnlyGoodsColumnNames(const QString &list);
// The columns of the list, failing with a message when it is not a goods column list.
QStringList AnlyGoodsColumnsOrFail(const char *logName, const QString &list);

// A fresh copy of a work table for the current user (mdlSystem::GetUserTmpTable with force), emptied:
// "<base><user as 000><suffix>". Two users never write the same table, on either engine.
QString AnlyUserTable(const char *logName, const QString &base, const QString &suffix);

// The period of a run as whole days: [first day 00:00, the day after the last day 00:00). Fails on a date
// that cannot be read and on an end before the start.
std::pair<QDateTime, QDateTime> AnlyPeriod(const char *logName, const QString &start, const QString &end);
// The year of a run: four digits from 1000 to 9998 ("2026"), else fails ("二〇二四", "24x", "24").
int AnlyYear(const char *logName, const QString &text);

// The key match of two aliases over the columns, null-safe (two empty models match), each column as
// " And a.Col Is Not Distinct From b.Col".
QString AnlyKeyMatch(const QStringList &cols, const QString &a = QStringLiteral("a"),
                     const QString &b = QStringLiteral("b"));

// The key under which rows of two aggregates meet when an analysis merges them in memory: the values of the
// match columns, null-safe (two empty values meet, an empty text is not a Null) and without regard to case,
// as the databases compare texts. A match column the rows do not carry counts as empty.
class AnlyRowKey {
public:
    AnlyRowKey(const QStringList &rowColumns, const QStringList &matchColumns);
    QString of(const QVariantList &row) const;

private:
    std::vector<int> m_at;
};

// Inserts `count` rows into a table, many rows per statement, every value bound; `row(i, values)` appends the
// values of row i in the order of `columns`. Fails (logged) when a statement does not run.
void AnlyInsertRows(const char *logName, const QString &table, const QStringList &columns, size_t count,
                    const std::function<void(size_t, QVariantList &)> &row);

// Runs a statement on gDbAdo with bound values; fails (logged with the statement) when it does not run.
void AnlyExec(const char *logName, const QString &sql, const QVariantList &params = {});
// Opens a query on gDbAdo with bound values; never null, fails when it does not run.
std::shared_ptr<Recordset> AnlyOpen(const char *logName, const QString &sql, const QVariantList &params = {});

// Hands the result to the report window: the record set, and the grid loaded from it with subtotal and
// total rows as asked (emptied when the result has no row). Call it only once the run has succeeded.
void AnlyShow(AnalysisArgs &args, const std::shared_ptr<Recordset> &rs, bool subtotal, bool total);

// The progress display for the length of a run.
class AnlyProgress {
public:
    explicit AnlyProgress(const QString &caption);
    ~AnlyProgress();
    AnlyProgress(const AnlyProgress &) = delete;
    AnlyProgress &operator=(const AnlyProgress &) = delete;
};

} // namespace mdlRpt

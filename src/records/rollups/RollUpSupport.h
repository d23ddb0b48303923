#pragma once
// What the roll-up branches share: reading the latest sub-record of a master row, grouped sums and bound
// writes on the account database, with the branches' error rule: a read that fails is logged and fails the
// whole roll-up (a master row is never written from totals that could not be read, and never left with
// its old totals while the save commits); a write that fails stops the branch with the database's reason.
//
// Threading: UI thread. Errors: see above; nothing throws.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class Quarrydb11;
class Recordset;

namespace mdlRpt {
struct RollUpContext;
}

namespace lwrollup {

// One roll-up as the caller sees it: every read of a Roll made while the watch lives that fails is kept,
// and settle() turns the roll-up's own answer into false with that reason. Watches nest; a failure seen by
// an inner one is seen by the outer ones too.
class ReadWatch {
public:
    ReadWatch();
    ~ReadWatch();
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;
    bool failed() const { return !m_failure.isEmpty(); }
    // `ok` unless a read failed; then false, with the read's reason in `why` (a reason of the roll-up's
    // own, already there, is kept).
    bool settle(bool ok, QString *why) const;
    // Called by Roll when a read fails.
    static void noteFailure(const QString &reason);

private:
    ReadWatch *m_outer = nullptr;
    QString m_failure;
};

// Registers a branch of the roll-up registry under a watch: a branch whose read failed fails.
void RegisterBranch(const QString &table, std::function<bool(const mdlRpt::RollUpContext &, QString *)> branch);

class Roll {
public:
    Roll(const QString &procedure, QString *why);
    bool ok() const { return m_db != nullptr; }
    // A record set, or null (logged, and failing the watching roll-up) when the query cannot be run.
    std::shared_ptr<Recordset> open(const QString &sql, const QVariantList &params = {});
    // The latest row of `table` for master `objId` by `orderColumn` (rows without a value come last, then the
    // highest ID); null when there is none or it could not be read.
    std::shared_ptr<Recordset> latest(const QString &table, int objId, const QString &orderColumn, bool earliest = false);
    // The first column of the first row as a number: 0 for no row or Null; nothing when the query failed.
    std::optional<double> number(const QString &sql, const QVariantList &params = {});
    // A write; false with the reason kept for the caller.
    bool run(const QString &sql, const QVariantList &params = {});
    // Stops the branch with a reason of its own (false).
    bool fail(const QString &reason);
    Quarrydb11 &db() { return *m_db; }

private:
    QString m_procedure;
    QString *m_why;
    std::shared_ptr<Quarrydb11> m_db;
};

// The latest value of `subColumn` among the sub-records of `masterId` in `sub`, written into `masterColumn`
// of `master`; the master keeps its value when there is no row or no value. False when the write failed.
bool LatestInto(Roll &roll, const QString &sub, const QString &subColumn, const QString &master, const QString &masterColumn,
                int masterId);

// A field's value, Null when the record set lacks the field.
QVariant field(Recordset &rs, const QString &name);
QString fieldText(Recordset &rs, const QString &name);
double fieldNumber(Recordset &rs, const QString &name);
// True when `name` is a plain table name that exists in the account database.
bool tableExists(const QString &name);

// The first day of the month of `now` and of the next month, the first day of its year, and `now` itself.
// Bound as days, a stored date of midnight of the first day falls inside its month and its year.
struct PeriodBounds {
    QDate monthStart, nextMonth, yearStart;
    QDateTime now;
};
PeriodBounds CurrentPeriods(const QDateTime &now);

} // namespace lwrollup

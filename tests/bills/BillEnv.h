#pragma once
// An account set for the bill-store tests on either engine: SQLite (a copy of the generated template) or
// the test server (a database made from the server template). It opens gDbAdo, gives the configuration
// database a few definition rows of its own (OrderList), a logged-in user with a department, and the
// account parameters the store reads. Failure injection: a trigger that aborts the insert of a line, a
// stock row or a cost update whose key is "G-FAIL"/a given code.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <ostream>

class Quarrydb11;

// Rows in failure messages as text.
inline void PrintTo(const QStringList &rows, std::ostream *os)
{
    *os << '[' << rows.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace lwtest {

class TempDataDir;

class BillEnv {
public:
    enum class Engine { Sqlite, Postgres };
    // The account set: the empty template, or the shipped demo set with its bills.
    enum class Source { Template, Demo };
    explicit BillEnv(Engine engine = Engine::Sqlite, Source source = Source::Template);
    ~BillEnv();
    BillEnv(const BillEnv &) = delete;
    BillEnv &operator=(const BillEnv &) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    Engine engine() const { return m_engine; }
    std::shared_ptr<Quarrydb11> db() const;
    // A second connection to the same account set (a second workstation).
    std::shared_ptr<Quarrydb11> openSecond() const;

    bool exec(const QString &sql, const QVariantList &params = {});
    QStringList rows(const QString &sql, const QVariantList &params = {});  // every row, cells joined by "|"
    QString value(const QString &sql, const QVariantList &params = {});     // first cell of the first row
    // The error-log lines written so far.
    QStringList logLines() const;

    // A trigger that aborts inserts into `table` whose `column` equals `value` (updates too when
    // `onUpdate`); dropped with clearFailures.
    bool failWhen(const QString &table, const QString &column, const QString &value, bool onUpdate = false);
    void clearFailures();

    // A goods item in the catalogue with a cost price.
    void addGoods(const QString &code, double costPrice = 0);
    void addPartner(bool supplier, const QString &code, const QString &name);

private:
    bool execDdl(const QString &script);

    Engine m_engine;
    std::unique_ptr<TempDataDir> m_dir;
    QString m_prog;
    QString m_account;
    QString m_pgName;
    QStringList m_triggers;
    QString m_error;
    bool m_ok = false;
};

// The definition rows the tests give the configuration database: (type, caption, pre code, format).
void addOrderListRow(int type, const QString &caption, const QString &preCode, const QString &format,
                     int inOutType = 1);

} // namespace lwtest

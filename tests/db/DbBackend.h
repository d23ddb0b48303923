#pragma once
// The engine under test for the data-layer contract tests (DbContract.cpp). Each engine supplies a
// backend: fresh databases and tables made from the declared types of the shipped schema. The SQLite
// backend is in SqliteBackend.cpp; a PostgreSQL backend instantiates the same suite with its own.
//
//     INSTANTIATE_TEST_SUITE_P(Pg, DbContract, ::testing::Values(myPgBackend()),
//                              [](const auto &info) { return info.param->name().toStdString(); });
#include "platform/db/Quarrydb11.h"

#include <QList>
#include <QString>

#include <memory>

namespace lwtest {

struct ColumnSpec {
    QString name;
    QString type;          // as the shipped schema declares it: VARCHAR(20), MONEY, DATETIME, YESNO, ...
    QString defaultValue;  // SQL text of a default, empty for none
};

class DbBackend {
public:
    virtual ~DbBackend() = default;
    virtual QString name() const = 0;
    // Why the engine cannot run here (empty when it can); the suite is skipped then.
    virtual QString unavailableReason() const { return QString(); }
    // A fresh, empty, open database, gone after the test.
    virtual std::shared_ptr<Quarrydb11> freshDatabase() = 0;
    // A second connection to the database of `db` (same file or server database).
    virtual std::shared_ptr<Quarrydb11> reopen(const Quarrydb11 &db) = 0;
    // CREATE TABLE with an "ID" integer primary key the database numbers (when withId) and the columns;
    // text columns compare ignoring case.
    virtual void createTable(Quarrydb11 &db, const QString &table, const QList<ColumnSpec> &cols, bool withId = true) = 0;
};

} // namespace lwtest

#pragma once
// The fixture of the data-layer contract: one fresh database per test with the table Goods (every
// declared type of the shipped schema) and five rows, on the engine the suite is instantiated with.
#include "DbBackend.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

#include <QStringList>

class DbContract : public ::testing::TestWithParam<lwtest::DbBackend *> {
protected:
    void SetUp() override;

    // The rows of a query, fields joined by "|", Text() of each field, NULL for a null.
    QStringList rowsOf(const QString &sql);
    static QStringList rowsOf(Recordset &rs);
    // One value of a query (first field of the first row, as rowsOf renders it).
    QString scalar(const QString &sql);
    int countOf(const QString &table);

    lwtest::DbBackend *backend() const { return GetParam(); }
    std::shared_ptr<Quarrydb11> db;
};

// The same answer on every engine (DbConformance.cpp): the contract's fixture plus a small ledger.
class DbConformance : public DbContract {
protected:
    void SetUp() override;
};

namespace lwtest {
// Test-name generator for INSTANTIATE_TEST_SUITE_P.
std::string backendName(const ::testing::TestParamInfo<DbBackend *> &info);
}

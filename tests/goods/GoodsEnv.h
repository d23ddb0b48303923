#pragma once
// A fresh account set for each goods test, with the same tests on both engines: the goods program opens an
// SQLite account set (GoodsEnvSqlite.cpp), the PostgreSQL program an account set of the test server made from
// the shipped server template (tests/pg/GoodsEnvPg.cpp). `env` queries gDbAdo and reads the error log of the
// test's program folder. A derived SetUp returns when the base one did not finish (no server).
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

namespace lwtest {

class GoodsDb {
public:
    bool exec(const QString &sql, const QVariantList &params = {}) const
    {
        return gDbAdo && gDbAdo->ExecParams(sql, params);
    }
    // The first column of every row as text.
    QStringList query(const QString &sql, const QVariantList &params = {}) const
    {
        QStringList out;
        const auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
        if (!rs)
            return {QStringLiteral("<error>")};
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    }
    QString value(const QString &sql, const QVariantList &params = {}) const
    {
        const QStringList rows = query(sql, params);
        return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first();
    }
    // Every column of the first row as text, joined by "|".
    QString firstRow(const QString &sql, const QVariantList &params = {}) const
    {
        const auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
        if (!rs || rs->IsEOF())
            return QStringLiteral("<no row>");
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->Fields(i).Text();
        return cells.join(QLatin1Char('|'));
    }
    QStringList logLines() const
    {
        QFile f(mdlFile::AppPath() + QStringLiteral("/Log/ErrorOper.log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // A file beside the program folder, in the test's own folder.
    QString path(const QString &name) const
    {
        return QDir::cleanPath(mdlFile::AppPath() + QStringLiteral("/../") + name);
    }
};

struct GoodsEngine;

class GoodsEnv : public ::testing::Test {
protected:
    GoodsEnv();
    ~GoodsEnv() override;
    void SetUp() override;
    void TearDown() override;
    // True when SetUp left an open account set.
    bool ready() const { return gDbAdo && !HasFatalFailure() && !IsSkipped(); }

    GoodsDb env;
    std::unique_ptr<GoodsEngine> engine;
};

} // namespace lwtest

/*
 * Gives each grid test a fresh configuration database beside the AccountEnv account set: a copy of
 * kvcfg.sys made in a temporary directory is opened as the global gDbSys. SetUp also clears
 * gSoftID and gSoftParmStrGridListIndex and resets the grid module; TearDown resets the module
 * again before it drops gDbSys, so grid state read from one copy never reaches the next test.
 * cfgExec and cfgQuery run bound statements on gDbSys, and addLayout uses them to give a grid type
 * the test's own GridList and GridDisp rows.
 */
#pragma once
// An account set (gDbAdo) and a copy of the generated configuration database opened as gDbSys, with an
// empty grid-definition cache: the ground of the grid-procedure tests.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

namespace lwtest {

class GridEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        const QString cfg = cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        // A failed open stops the test here and shows the database's own error text.
        ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
        gSoftID = 0;
        gSoftParmStrGridListIndex.clear();
        mdlGridEx::ResetForTests();
    }
    void TearDown() override
    {
        mdlGridEx::ResetForTests();
        gDbSys.reset();
    }
    bool cfgExec(const QString &sql, const QVariantList &params = {})
    {
        return gDbSys->ExecParams(sql, params);
    }
    QStringList cfgQuery(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        const auto rs = gDbSys->OpenRsParams(sql, params);
        // A failed open gives the single entry "<error>", so a comparison with an expected list
        // fails visibly instead of matching an empty one.
        if (!rs)
            return {QStringLiteral("<error>")};
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    }
    // A grid type of the test's own: rows "Key|Caption|Width|IsHidden|OrderNo|SqlNo|SortMode" (an IsHidden
    // of "null" stores Null).
    void addLayout(int gridType, const QStringList &rows, int fixRows = 1)
    {
        // Existing rows of the grid type are deleted first, so calling addLayout again for the
        // same type replaces its layout rather than adding to it.
        cfgExec(QStringLiteral("Delete From GridDisp Where GridType=?"), {gridType});
        cfgExec(QStringLiteral("Delete From GridList Where GridType=?"), {gridType});
        cfgExec(QStringLiteral("Insert Into GridList (GridType, TblName, ChineseName, RowHeight, FixRows, WordWrap, "
                               "SoftID) Values (?, 'T_Test', '测试', 300, ?, 0, 0)"),
                {gridType, fixRows});
        for (const QString &row : rows) {
            const QStringList p = row.split(QLatin1Char('|'));
            // The text "null" binds a null value; any other text goes through toInt, so text that
            // is not a number is stored as 0.
            const QVariant hidden = p[3] == QLatin1String("null") ? QVariant() : QVariant(p[3].toInt());
            EXPECT_TRUE(cfgExec(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Width, IsHidden, OrderNo, "
                                               "SqlNo, SortMode, DataType, Alignment) Values (?, ?, ?, ?, ?, ?, ?, ?, 0, 1)"),
                                {gridType, p[0], p[1], p[2], hidden, p[4].toInt(), p[5].toInt(), p[6]}))
                << gDbSys->GetLastError().toStdString();
        }
    }

    AccountEnv env;
    // Holds the copied configuration file for the life of the fixture.
    TempDataDir cfgDir;
};

} // namespace lwtest

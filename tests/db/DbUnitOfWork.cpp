// A unit of work in which a statement fails, and the ids a unit of work reserves: the same on every
// engine (the contract fixture of DbContract.h).
#include "DbContract.h"

#include "platform/db/DbTransaction.h"

#include <functional>

using Cat = DbError::Category;

namespace {

// A failed row write spoils its unit of work (what the unit wrote before cannot be trusted and, on a
// server, the transaction is lost anyway); a failed query or schema step fails alone, as schema upgrades
// and existence probes inside a unit of work rely on.
TEST_P(DbContract, AFailedWriteSpoilsItsUnitOfWorkAndOtherFailuresFailAlone)
{
    struct Case {
        const char *what;
        std::function<bool()> fail;
        bool spoils;
        Cat category;  // None: not checked (the engines word it differently)
    };
    const Case cases[] = {
        {"a query of a missing table", [&] { return db->OpenRs(QStringLiteral("Select * From NoSuchTable")) != nullptr; },
         false, Cat::MissingTable},
        {"a schema step already done", [&] { return db->ExecSql(QStringLiteral("Alter Table Goods Add Code VARCHAR(20)")); },
         false, Cat::None},
        {"an insert with a duplicate key",
         [&] { return db->ExecSql(QStringLiteral("Insert Into Goods (ID, Code) Values (1, 'dup')")); }, true,
         Cat::Constraint},
        {"an update of a missing column", [&] { return db->ExecSql(QStringLiteral("Update Goods Set NoSuchField = 1")); },
         true, Cat::MissingField},
        {"a delete from a missing table", [&] { return db->ExecSql(QStringLiteral("Delete From NoSuchTable")); }, true,
         Cat::MissingTable},
        {"a record set's new row with a duplicate key",
         [&] {
             auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
             rs->AddNew();
             rs->Fields(QStringLiteral("ID")) = 2;
             try {
                 rs->Update();
             } catch (const DbError &) {
                 return false;
             }
             return true;
         },
         true, Cat::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->BeginTrans());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1 Where Code = 'A001'")));
        EXPECT_FALSE(c.fail());
        if (c.category != Cat::None) {
            EXPECT_EQ(db->LastError().category(), c.category) << db->GetLastError().toStdString();
        }
        const bool goesOn = db->ExecSql(QStringLiteral("Update Goods Set Qty = 2 Where Code = 'A002'"));
        EXPECT_EQ(goesOn, !c.spoils) << db->GetLastError().toStdString();
        EXPECT_EQ(db->CommitTrans(), !c.spoils) << db->GetLastError().toStdString();
        EXPECT_EQ(db->TransLevel(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("Select Qty From Goods Where Code In ('A001', 'A002') Order By Code")),
                  c.spoils ? QStringList({"10", "3"}) : QStringList({"1", "2"}));
        EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
        // The connection is usable after either end.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 10 Where Code = 'A001'")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 3 Where Code = 'A002'")));
    }
}

// An inner unit of work whose write failed is rolled back alone; the outer one goes on and commits.
TEST_P(DbContract, RollingBackTheInnerUnitMendsTheOuter)
{
    DbTransaction outer(*db);
    ASSERT_TRUE(outer.ok());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1 Where Code = 'A001'")));
    {
        DbTransaction inner(*db);
        ASSERT_TRUE(inner.ok());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 99 Where Code = 'C001'")));
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into Goods (ID, Code) Values (1, 'dup')")));
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 98 Where Code = 'C001'")));
        // Committing the spoilt inner unit fails and rolls it back.
        EXPECT_FALSE(inner.commit());
    }
    EXPECT_EQ(db->TransLevel(), 1);
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 2 Where Code = 'A002'")))
        << db->GetLastError().toStdString();
    ASSERT_TRUE(outer.commit()) << db->GetLastError().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code, Qty From Goods Where Code In ('A001', 'A002', 'C001') Order By Code")),
              QStringList({"A001|1", "A002|2", "C001|20"}));
}

// Ids handed out inside a unit of work, one or a block, are not handed out again before its rows are
// written; rows written with ids of their own move the next id past them.
TEST_P(DbContract, IdsHandedOutInAUnitOfWorkStayReserved)
{
    DbTransaction tx(*db);
    ASSERT_TRUE(tx.ok());
    struct Case {
        const char *column;
        int count;
        qint64 id;
    };
    const Case cases[] = {{"", 5, 6}, {"ID", 1, 11}, {"Qty", 2, 21}, {"Qty", 1, 23}, {"", 1, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " x" + std::to_string(c.count));
        EXPECT_EQ(db->NextId(QStringLiteral("Goods"), QString::fromLatin1(c.column), c.count), c.id)
            << db->GetLastError().toStdString();
    }
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (ID, Code) Values (40, 'X')")));
    EXPECT_EQ(db->NextId(QStringLiteral("Goods")), 41);
    EXPECT_TRUE(tx.commit());
}

} // namespace

// The first data of a new account set: company rows reset and the default goods imported, all or
// nothing.
#include "StartupEnv.h"

#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemNewData.h"

#include <gtest/gtest.h>

namespace {

// Each test builds its own fixture: it clears gRunInfo and gDBType, copies the template into a new
// set file under work, copies the default goods database, then gives the set old company values
// and one old good, ID 90001, so a later check can tell whether the import replaced them.
struct NewSetFixture {
    lwtest::StartupEnv env;
    QString set;
    QString goods;

    NewSetFixture()
    {
        gRunInfo = 0;
        gDBType = 0;
        // The goods copy carries the file name held here, and the later tests that change f.goods
        // expect the import to see that change.
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        set = env.copyData(QStringLiteral("kvtmp.sys"), QStringLiteral("work/新账套.sys"));
        goods = env.copyData(QStringLiteral("kvdftmtl.sys"));
        // The set as the template made it, with goods of its own that the import replaces.
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(set, QStringLiteral(
            "UPDATE Sys_Info SET Cont='旧值' WHERE Code IN ('CorpName','Mobile','LinkMan');"
            "INSERT INTO Pub_CJB (ID, Code, Name) VALUES (90001, 'OLD-1', '旧商品');")));
    }
    QStringList q(const QString &sql) const { return lwtest::StartupEnv::query(set, sql); }
};

} // namespace

TEST(NewAccountData, CompanyRowsAndDefaultGoods)
{
    NewSetFixture f;
    // After the init CorpName holds a fixed default, Mobile and LinkMan are empty rather than the
    // old values, and ZYLB is filled.
    mdlSystem::DBInitMtl(f.set, QString(), QString());
    EXPECT_EQ(f.q(QStringLiteral("select Cont from Sys_Info where Code='CorpName'")), QStringList{QStringLiteral("我的单位")});
    EXPECT_EQ(f.q(QStringLiteral("select Cont from Sys_Info where Code='Mobile'")), QStringList{QString()});
    EXPECT_EQ(f.q(QStringLiteral("select Cont from Sys_Info where Code='LinkMan'")), QStringList{QString()});
    EXPECT_EQ(f.q(QStringLiteral("select Cont from Sys_Info where Code='ZYLB'")), QStringList{QStringLiteral("固定资产")});

    // The old good is gone and the ID lists match the goods database exactly, so the set's goods
    // and groups are replaced, not merged; group_concat over an ordered subquery turns each table
    // into one comparable string.
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_CJB where Code='OLD-1'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(f.q(QStringLiteral("select group_concat(ID) from (select ID from Pub_CJB order by ID)")),
              lwtest::StartupEnv::query(f.goods, QStringLiteral("select group_concat(ID) from (select ID from Pub_CJB order by ID)")));
    EXPECT_EQ(f.q(QStringLiteral("select group_concat(ID) from (select ID from Pub_CJGroup order by ID)")),
              lwtest::StartupEnv::query(f.goods, QStringLiteral("select group_concat(ID) from (select ID from Pub_CJGroup order by ID)")));
}

TEST(NewAccountData, GoodsDatabaseWithoutGroupsChangesNoGoods)
{
    NewSetFixture f;
    // With no group table in the goods database the import returns false, leaves the count of
    // goods as it was and writes exactly one log line naming the cause.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.goods, QStringLiteral("DROP TABLE Pub_CJGroup;")));
    const QStringList before = f.q(QStringLiteral("select count(*) from Pub_CJB"));
    EXPECT_FALSE(mdlSystem::DBImportMtl(f.set, QString(), QString()));
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_CJB")), before);
    ASSERT_EQ(f.env.logLines().size(), 1);
    EXPECT_TRUE(f.env.logLines().first().contains(QStringLiteral("无商品资料，不是一个正确的商品库")));
}

TEST(NewAccountData, GoodsDatabaseWithoutGoodsKeepsTheOldGroupsToo)
{
    NewSetFixture f;
    // The reverse case: without a goods table the set keeps both its groups and its old good, so
    // neither table changes when the other cannot be imported.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.goods, QStringLiteral("DROP TABLE Pub_CJB;")));
    const QStringList groups = f.q(QStringLiteral("select group_concat(ID || Name) from Pub_CJGroup"));
    EXPECT_FALSE(mdlSystem::DBImportMtl(f.set, QString(), QString()));
    EXPECT_EQ(f.q(QStringLiteral("select group_concat(ID || Name) from Pub_CJGroup")), groups);
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_CJB where Code='OLD-1'")), QStringList{QStringLiteral("1")});
}

TEST(NewAccountData, GoodsDatabaseFollowsTheDataFolderRule)
{
    lwtest::StartupEnv env;
    gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
    // gRunInfo 1 is the layout whose Data folder sits under env.root(), as the DataFolder cases
    // show.
    gRunInfo = 1;
    EXPECT_EQ(mdlSystem::DefaultGoodsFilePath(), env.root() + QStringLiteral("/Data/kvdftmtl.sys"));
}

TEST(NewAccountData, OnlyAFailedWriteIntoTheNewSetIsAFailureOfTheSet)
{
    struct Case {
        const char *name;
        const char *goodsScript; // applied to the default goods database
    } cases[] = {
        // An unusable goods database leaves the set without the starter goods, not without a set.
        {"sound goods database", "SELECT 1;"},
        {"goods database without goods", "DROP TABLE Pub_CJB;"},
        {"goods database without groups", "DROP TABLE Pub_CJGroup;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewSetFixture f;
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.goods, QString::fromLatin1(c.goodsScript)));
        DbError error;
        // WriteNewAccountData must give true, no error and the reset company name even when the
        // goods database has lost a table.
        EXPECT_TRUE(mdlSystem::WriteNewAccountData(f.set, QString(), QString(), &error));
        EXPECT_FALSE(error.isError()) << error.text().toStdString();
        EXPECT_EQ(f.q(QStringLiteral("select Cont from Sys_Info where Code='CorpName'")), QStringList{QStringLiteral("我的单位")});
    }
    // A set that cannot be opened: the failure is returned with the engine's category.
    NewSetFixture f;
    DbError error;
    // Appending .missing names a set file that does not exist, so opening fails and the error
    // carries the Connect category.
    EXPECT_FALSE(mdlSystem::WriteNewAccountData(f.set + QStringLiteral(".missing"), QString(), QString(), &error));
    EXPECT_EQ(error.category(), DbError::Category::Connect) << error.text().toStdString();
}

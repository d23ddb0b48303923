// The configuration database's version readers and its ordered schema upgrade: each step is done with
// its version mark or not at all, a version-0 file reaches the current version in one start, and a
// step that cannot be made stops the later ones.
#include "StartupEnv.h"

#include "platform/db/Quarrydb11.h"
#include "startup/mdlSystemCfgDb.h"

#include <gtest/gtest.h>

namespace {

// Builds small configuration databases from one old-layout script and checks the version readers
// and UpgradeCfgSchema against them. Fixture fills the script's %1 to %5 holes to decide whether
// AnlyList has IsHide and GridDisp has Name. It can also rename AnlyList away, and it adds a
// DBInfo row carrying the wanted DBSysVer. Each test then calls the upgrade with a start version
// and reads the file back by path. The tests show that the upgrade returns the version it reached
// and stores it in DBInfo, and that a step which fails leaves every later step undone.
const char kOldConfig[] = R"(
CREATE TABLE DBInfo (ID INTEGER PRIMARY KEY, DBVer INTEGER, DBSysVer INTEGER);
CREATE TABLE SysVer (ID INTEGER PRIMARY KEY, ValueF DOUBLE);
CREATE TABLE AnlyList (ID INTEGER PRIMARY KEY, Name TEXT %1);
CREATE TABLE GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, Caption TEXT %2);
INSERT INTO GridDisp (ID, GridType, Caption %3) VALUES (1, 5, '名称' %4), (2, 5, '数量' %5);
INSERT INTO SysVer VALUES (1, 2), (2, 3);
)";

// Holds the temporary environment, the file's path and one connection that stays open for the
// test; q reads by path rather than through db.
struct Fixture {
    lwtest::StartupEnv env;
    QString path;
    std::shared_ptr<Quarrydb11> db;

    // version -1: no DBInfo row; anlyHide/gridName: the column is there.
    Fixture(int version, bool anlyHide, bool gridName, bool anlyTable = true)
    {
        // The same path that ChainFixture::cfg names, Data/kvcfg.sys under the program folder.
        path = env.progFile(QStringLiteral("Data/kvcfg.sys"));
        // The five arguments fill %1 to %5 in order: the IsHide column on AnlyList, the Name
        // column on GridDisp, then Name, '品名' and NULL in the GridDisp insert. Row 1 gets a name
        // and row 2 gets none. With gridName false all four GridDisp holes are empty, so the
        // insert lists only ID, GridType and Caption.
        QString script = QString::fromUtf8(kOldConfig)
                             .arg(anlyHide ? QStringLiteral(", IsHide INTEGER") : QString(),
                                  gridName ? QStringLiteral(", Name TEXT") : QString(),
                                  gridName ? QStringLiteral(", Name") : QString(),
                                  gridName ? QStringLiteral(", '品名'") : QString(),
                                  gridName ? QStringLiteral(", NULL") : QString());
        // Without AnlyList the upgrade step that changes that table cannot be made, which the
        // stopping test relies on.
        if (!anlyTable)
            script.replace(QStringLiteral("CREATE TABLE AnlyList"), QStringLiteral("CREATE TABLE Other"));
        // A version of -1 leaves DBInfo empty. Any other value becomes DBSysVer of row 1, with
        // DBVer fixed at 1.
        if (version >= 0)
            script += QStringLiteral("INSERT INTO DBInfo VALUES (1, 1, %1);").arg(version);
        // With IsHide, row 1 gets NULL and row 2 gets 1, so a test can tell the filling of empty
        // flags from the overwriting of set ones. Without the column the rows are plain, and when
        // AnlyList was renamed away no rows are added at all.
        if (anlyHide)
            script += QStringLiteral("INSERT INTO AnlyList VALUES (1, 'a', NULL), (2, 'b', 1);");
        else if (anlyTable)
            script += QStringLiteral("INSERT INTO AnlyList VALUES (1, 'a'), (2, 'b');");
        QString error;
        // A failed build is reported with the error text, and the test goes on.
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(path, script, &error)) << error.toStdString();
        db = lwtest::StartupEnv::open(path);
        EXPECT_TRUE(db->IsOpen());
    }
    QStringList q(const QString &sql) { return lwtest::StartupEnv::query(path, sql); }
};

} // namespace

// GetDBSysVer reads DBSysVer from DBInfo, here 1. From the SysVer rows holding 2 and 3, GetSysVer
// gives 3.
TEST(ConfigSchema, VersionReaders)
{
    Fixture f(1, false, false);
    EXPECT_EQ(mdlSystem::GetDBSysVer(*f.db), 1);
    EXPECT_EQ(mdlSystem::GetSysVer(*f.db), 3);

    // With no DBInfo row the reader gives 0 rather than failing.
    Fixture empty(-1, false, false);
    EXPECT_EQ(mdlSystem::GetDBSysVer(*empty.db), 0);
    // Dropping SysVer makes GetSysVer meet a missing table, and it must still give 0.
    ASSERT_TRUE(empty.db->ExecSql(QStringLiteral("Drop Table SysVer")));
    EXPECT_EQ(mdlSystem::GetSysVer(*empty.db), 0);
}

TEST(ConfigSchema, VersionZeroReachesTheCurrentVersionInOneStart)
{
    Fixture f(0, false, false);
    // From 0 every step runs. The checks below show that kDBSysVerCurrent is 2: IsHide is added
    // with both flags set to 0, and each empty grid name takes its caption.
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, 0), mdlSystem::kDBSysVerCurrent);
    EXPECT_EQ(f.q(QStringLiteral("select DBSysVer from DBInfo")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(f.q(QStringLiteral("select IsHide from AnlyList order by ID")),
              (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(f.q(QStringLiteral("select Name from GridDisp order by ID")),
              (QStringList{QStringLiteral("名称"), QStringLiteral("数量")}));
    // A later start finds nothing to do.
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, mdlSystem::GetDBSysVer(*f.db)), 2);
}

// At version 1 the AnlyList step is already done, so only the GridDisp step runs. Where the column
// was missing it is added and filled. Where it is there, row 1 keeps 品名 and row 2's NULL takes 数量.
TEST(ConfigSchema, VersionOneGetsTheGridColumnNames)
{
    struct Case {
        const char *name;
        bool columnThere;
        QStringList names;
    } cases[] = {
        {"column missing", false, {QStringLiteral("名称"), QStringLiteral("数量")}},
        // A name already given is kept; only the empty ones take the caption.
        {"column there", true, {QStringLiteral("品名"), QStringLiteral("数量")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(1, true, c.columnThere);
        EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, 1), 2);
        EXPECT_EQ(f.q(QStringLiteral("select Name from GridDisp order by ID")), c.names);
        EXPECT_EQ(f.q(QStringLiteral("select DBSysVer from DBInfo")), QStringList{QStringLiteral("2")});
    }
}

// At the current version (2) and above it (3), the call returns its input and leaves DBSysVer
// alone. The NULL hide flag of row 1 still becomes 0, while the NULL grid name of row 2 stays
// unfilled.
TEST(ConfigSchema, CurrentVersionOnlyFillsEmptyHideFlags)
{
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        Fixture f(version, true, true);
        EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, version), version);
        EXPECT_EQ(f.q(QStringLiteral("select IsHide from AnlyList order by ID")),
                  (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        // The query helper shows a NULL value as <null>.
        EXPECT_EQ(f.q(QStringLiteral("select Name from GridDisp order by ID")),
                  (QStringList{QStringLiteral("品名"), QStringLiteral("<null>")}));
        EXPECT_EQ(f.q(QStringLiteral("select DBSysVer from DBInfo")), QStringList{QString::number(version)});
    }
}

// Without AnlyList the first step fails, so the call returns 0 and DBSysVer stays 0. GridDisp also
// gets no Name column, which shows that the later step was never tried.
TEST(ConfigSchema, AStepThatCannotBeMadeStopsTheLaterOnes)
{
    Fixture f(0, false, false, /*anlyTable=*/false);
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, 0), 0);
    EXPECT_EQ(f.q(QStringLiteral("select DBSysVer from DBInfo")), QStringList{QStringLiteral("0")});
    // Counts the columns of GridDisp named Name, so 0 means the column was never added.
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from pragma_table_info('GridDisp') where name='Name'")),
              QStringList{QStringLiteral("0")});
}

// With no version row GetDBSysVer reads 0, so each call starts the upgrade from the beginning. The
// edit on row 1 must survive the second run, which shows that a caption is only copied into an
// empty name.
TEST(ConfigSchema, WithoutVersionRowTheUpgradeIsRepeatedHarmlessly)
{
    Fixture f(-1, false, false);
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, mdlSystem::GetDBSysVer(*f.db)), 2);
    ASSERT_TRUE(f.db->ExecSql(QStringLiteral("Update GridDisp Set Name='改过' Where ID=1")));
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, mdlSystem::GetDBSysVer(*f.db)), 2);
    EXPECT_EQ(f.q(QStringLiteral("select Name from GridDisp order by ID")),
              (QStringList{QStringLiteral("改过"), QStringLiteral("数量")}));
}

// The data file as shipped must already be at kDBSysVerCurrent, with SysVer at least 3.
TEST(ConfigSchema, ShippedConfigurationIsCurrent)
{
    lwtest::StartupEnv env;
    const QString path = env.copyData(QStringLiteral("kvcfg.sys"));
    auto db = lwtest::StartupEnv::open(path);
    ASSERT_TRUE(db->IsOpen());
    EXPECT_EQ(mdlSystem::GetDBSysVer(*db), mdlSystem::kDBSysVerCurrent);
    EXPECT_GE(mdlSystem::GetSysVer(*db), 3);
}

// Version 1 with IsHide present leaves only the GridDisp step to do.
TEST(ConfigSchema, AStepThatMeetsAFullDiskIsUndoneAndItsErrorReturned)
{
    Fixture f(1, true, false);
    // 2000 extra rows with 300-character captions (hex of 150 random bytes) make filling the new
    // Name column need fresh pages.
    ASSERT_TRUE(f.db->ExecSql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
        "INSERT INTO GridDisp (GridType, Caption) SELECT 5, hex(randomblob(150)) FROM n")));
    const int pages = f.q(QStringLiteral("PRAGMA page_count")).value(0).toInt();
    // Capping max_page_count at the present page count lets the file hold what it has but never
    // grow, which stands in for a full disk.
    ASSERT_TRUE(f.db->ExecSql(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    DbError failure;
    // The call stays at 1 and reports DiskFull. DBSysVer is still 1 and GridDisp has no Name
    // column, so the column's addition was undone together with the failed fill.
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, 1, &failure), 1);
    EXPECT_EQ(failure.category(), DbError::Category::DiskFull) << failure.text().toStdString();
    EXPECT_EQ(f.q(QStringLiteral("select DBSysVer from DBInfo")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from pragma_table_info('GridDisp') where name='Name'")),
              QStringList{QStringLiteral("0")});

    // With room again the step is made.
    ASSERT_TRUE(f.db->ExecSql(QStringLiteral("PRAGMA max_page_count=1000000")));
    DbError none;
    // The same call reaches 2 once the file can grow, and it leaves no error in the DbError.
    EXPECT_EQ(mdlSystem::UpgradeCfgSchema(*f.db, 1, &none), 2);
    EXPECT_FALSE(none.isError());
}

// The one-time merge of the default definitions: added, overwritten and untouched definitions, ids of
// the new detail rows, once only, and a failing merge that leaves everything as it was.
#include "StartupEnv.h"

#include "platform/db/Quarrydb11.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemMerge.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// %1 is filled with nothing for the configuration database and with an Extra column for the
// default file's GridList, so the merge must copy between tables whose columns differ. GridDisp
// keys are unique per grid type, compared without case.
const char kSchema[] = R"(
CREATE TABLE SysInfo (ID INTEGER PRIMARY KEY, ValueF DOUBLE DEFAULT 0);
CREATE TABLE GridList (GridType INTEGER PRIMARY KEY, TblName TEXT, ChineseName TEXT, SoftID INTEGER DEFAULT 0 %1);
CREATE TABLE GridDisp (ID INTEGER PRIMARY KEY AUTOINCREMENT, GridType INTEGER, "Key" TEXT COLLATE NOCASE,
                       Caption TEXT, Width INTEGER DEFAULT 1000);
CREATE UNIQUE INDEX ux_GridDisp_Key ON GridDisp (GridType, "Key");
CREATE TABLE OrderList (ID INTEGER PRIMARY KEY, Caption TEXT);
CREATE TABLE OrderField (ID INTEGER PRIMARY KEY, ObjID INTEGER, Title TEXT, "Row" INTEGER, IsLocked INTEGER);
CREATE TABLE DBTblList (ID INTEGER PRIMARY KEY, Caption TEXT);
CREATE TABLE DBTblField (ID INTEGER PRIMARY KEY, ObjID INTEGER, Title TEXT, "NotNull" INTEGER);
)";

// The configuration database: grid 10 and bill type 31 also in the default file, grid 20 and record
// type 5 only here.
const char kConfigRows[] = R"(
INSERT INTO SysInfo VALUES (1, 0);
INSERT INTO GridList VALUES (10, 'EquipMent', '旧资产', 35), (20, 'Pub_CJB', '商品', 35);
INSERT INTO GridDisp (ID, GridType, "Key", Caption) VALUES (1, 10, 'Code', '旧编号'), (2, 10, 'Old', '旧列'), (3, 20, 'Code', '商品编号');
INSERT INTO OrderList VALUES (9, '入库单'), (31, '旧采购单');
INSERT INTO OrderField VALUES (100, 31, '旧字段', 1, 0), (101, 31, '旧字段2', 2, 0), (150, 9, '入库字段', 1, 0);
INSERT INTO DBTblList VALUES (5, '客户');
INSERT INTO DBTblField VALUES (7, 5, '客户名称', 1);
)";

// GridList rows here carry a fifth value for the Extra column. Grid 10, bill type 31 and their
// rows overlap the configuration database, while grid 30, bill type 41 and record type 6001 are
// new.
const char kDefaultRows[] = R"(
INSERT INTO GridList VALUES (10, 'EquipMent', '资产', 35, 'x'), (30, 'Equip_IO', '资产出入', 35, 'y');
INSERT INTO GridDisp (ID, GridType, "Key", Caption, Width) VALUES
  (1, 10, 'Code', '编号', 900), (2, 10, 'Name', '名称', 1500), (3, 10, 'Place', '存放地点', 1200), (4, 30, 'BillCode', '单号', 1000);
INSERT INTO OrderList VALUES (31, '采购单'), (41, '领用单');
INSERT INTO OrderField VALUES (1, 31, '日期', 1, -1), (2, 31, '供应商', 2, 0), (3, 41, '领用人', 1, 0);
INSERT INTO DBTblList VALUES (6001, '资产卡片');
INSERT INTO DBTblField VALUES (1, 6001, '资产编号', -1), (2, 6001, '资产名称', 0);
)";

struct MergeFixture {
    lwtest::StartupEnv env;
    QString cfg;
    QString dft;

    // The constructor builds both databases under the program's Data folder, sets gRunInfo 0 so
    // that the default file's path resolves there, and opens gDbSys on the configuration database.
    // A test can append rows to the default file or replace the configuration's rows.
    explicit MergeFixture(const QString &extraDefaultRows = QString(), const QString &configRows = QString::fromUtf8(kConfigRows))
    {
        gRunInfo = 0;
        cfg = env.progFile(QStringLiteral("Data/kvcfg.sys"));
        dft = env.progFile(QStringLiteral("Data/kvdftcfg.sys"));
        QString error;
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(cfg, QString::fromUtf8(kSchema).arg(QString()) + configRows, &error))
            << error.toStdString();
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(dft, QString::fromUtf8(kSchema).arg(QStringLiteral(", Extra TEXT"))
                                                        + QString::fromUtf8(kDefaultRows) + extraDefaultRows,
                                               &error))
            << error.toStdString();
        // DBSysInit finds the default file by this name, through DefaultCfgFilePath.
        gSoftParmDftCfgFile = QStringLiteral("kvdftcfg.sys");
        gDbSys = lwtest::StartupEnv::open(cfg);
        EXPECT_TRUE(gDbSys->IsOpen());
    }
    // q runs its query through a separate open of the configuration file, not through gDbSys.
    QStringList q(const QString &sql) const { return lwtest::StartupEnv::query(cfg, sql); }
};

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

} // namespace

// The counts follow the overlap: 2 grid layouts (10 overwritten, 30 added), 2 bill types (31
// overwritten, 41 added) and 1 record type (6001). Grid 20, bill type 9 and record type 5 exist
// only in the configuration and stay untouched.
TEST(DefaultsMerge, AddsOverwritesAndKeeps)
{
    MergeFixture f;
    const auto r = mdlSystem::DBSysInit();
    ASSERT_EQ(r.status, mdlSystem::MergeResult::Merged) << r.error.toStdString();
    EXPECT_EQ(r.gridLayouts, 2);
    EXPECT_EQ(r.billTypes, 2);
    EXPECT_EQ(r.recordTypes, 1);

    // Grid layouts: 10 overwritten (its own column Old gone), 20 untouched, 30 added.
    EXPECT_EQ(f.q(QStringLiteral("select GridType || ':' || ChineseName from GridList order by GridType")),
              list({"10:资产", "20:商品", "30:资产出入"}));
    // Grid 10's columns are replaced by the default set, so its own Old column is dropped and the
    // default widths are taken.
    EXPECT_EQ(f.q(QStringLiteral("select \"Key\" || ':' || Caption || ':' || Width from GridDisp where GridType=10 order by ID")),
              list({"Code:编号:900", "Name:名称:1500", "Place:存放地点:1200"}));
    EXPECT_EQ(f.q(QStringLiteral("select ID || ':' || Caption from GridDisp where GridType=20")), list({"3:商品编号"}));
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from GridDisp where GridType=30")), list({"1"}));
    // The database gives the new grid columns their ids: none takes an id of the default file's rows
    // that the configuration database already uses for another type.
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from GridDisp where ID=3")), list({"1"}));

    // Bill types: 31 overwritten with fields numbered on from the largest id of the whole table, 41
    // added after it; 9 untouched.
    EXPECT_EQ(f.q(QStringLiteral("select ID || ':' || Caption from OrderList order by ID")),
              list({"9:入库单", "31:采购单", "41:领用单"}));
    // The largest OrderField id in the configuration is 150. The old fields 100 and 101 of type 31
    // go, its two defaults become 151 and 152, and type 41's field becomes 153.
    EXPECT_EQ(f.q(QStringLiteral("select ID || ':' || ObjID || ':' || Title || ':' || IsLocked from OrderField order by ID")),
              list({"150:9:入库字段:0", "151:31:日期:-1", "152:31:供应商:0", "153:41:领用人:0"}));

    // Record types: 5 untouched, 6001 added with fields after the largest id.
    EXPECT_EQ(f.q(QStringLiteral("select ID || ':' || ObjID || ':' || Title from DBTblField order by ID")),
              list({"7:5:客户名称", "8:6001:资产编号", "9:6001:资产名称"}));

    // SysInfo row 1 going from ValueF 0 to 1 marks the merge as done; the later tests depend on
    // this flag.
    EXPECT_EQ(f.q(QStringLiteral("select ValueF from SysInfo")), list({"1.0"}));
}

TEST(DefaultsMerge, RunsOnceOnly)
{
    MergeFixture f;
    ASSERT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::Merged);
    // A user edit made after the merge must survive the second call, which returns AlreadyMerged
    // without copying anything.
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Update GridList Set ChineseName='用户改过' Where GridType=10")));
    EXPECT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::AlreadyMerged);
    EXPECT_EQ(f.q(QStringLiteral("select ChineseName from GridList where GridType=10")), list({"用户改过"}));
}

TEST(DefaultsMerge, ConfigurationWithoutFlagRowGetsOne)
{
    QString rows = QString::fromUtf8(kConfigRows);
    // With the SysInfo row removed, there is no flag to read, so the merge has to insert one with
    // ValueF 1.
    rows.replace(QStringLiteral("INSERT INTO SysInfo VALUES (1, 0);"), QString());
    MergeFixture f(QString(), rows);
    ASSERT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::Merged);
    EXPECT_EQ(f.q(QStringLiteral("select ValueF from SysInfo")), list({"1.0"}));
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Update GridList Set ChineseName='用户改过' Where GridType=10")));
    EXPECT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::AlreadyMerged);
    EXPECT_EQ(f.q(QStringLiteral("select ChineseName from GridList where GridType=10")), list({"用户改过"}));
}

TEST(DefaultsMerge, FailureLeavesEverythingAsItWas)
{
    // Two columns of grid 30 with the same key break the unique rule half way through the merge.
    MergeFixture f(QStringLiteral("INSERT INTO OrderField VALUES (4, 41, '重复', 2, 0);"
                                  "DROP INDEX ux_GridDisp_Key;"
                                  "INSERT INTO GridDisp (ID, GridType, \"Key\", Caption) VALUES (5, 30, 'BillCode', '重复');"));
    // The snapshot is taken before the merge, so the rollback can be compared against it.
    const QStringList before = f.q(QStringLiteral("select GridType || ChineseName from GridList order by 1"));
    const auto r = mdlSystem::DBSysInit();
    EXPECT_EQ(r.status, mdlSystem::MergeResult::Failed);
    EXPECT_EQ(f.q(QStringLiteral("select GridType || ChineseName from GridList order by 1")), before);
    // Three is the configuration's own GridDisp row count, so none of the new grid columns remains
    // after the failure.
    EXPECT_EQ(f.q(QStringLiteral("select count(*) from GridDisp")), list({"3"}));
    EXPECT_EQ(f.q(QStringLiteral("select Caption from OrderList where ID=31")), list({"旧采购单"}));
    // The flag stays 0, so the next start attempts the merge again.
    EXPECT_EQ(f.q(QStringLiteral("select ValueF from SysInfo")), list({"0.0"}));
    ASSERT_FALSE(f.env.logLines().isEmpty());
    // The failure is logged under the merge's own name.
    EXPECT_TRUE(f.env.logLines().last().contains(QStringLiteral("mdlSystemDBSysInit()")));

    // The next start tries again, and succeeds once the default file is sound.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.dft, QStringLiteral("DELETE FROM GridDisp WHERE ID=5;")));
    // After the duplicate row is removed from the default file, the same configuration merges
    // normally.
    EXPECT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::Merged);
}

TEST(DefaultsMerge, MissingDefaultFileMergesNothingAndTriesAgainLater)
{
    MergeFixture f;
    ASSERT_TRUE(QFile::remove(f.dft));
    // A missing default file changes nothing, and the flag staying 0 leaves the merge for a later
    // start.
    EXPECT_EQ(mdlSystem::DBSysInit().status, mdlSystem::MergeResult::NoDefaultFile);
    EXPECT_EQ(f.q(QStringLiteral("select ValueF from SysInfo")), list({"0.0"}));
    EXPECT_EQ(f.q(QStringLiteral("select ChineseName from GridList where GridType=10")), list({"旧资产"}));
}

TEST(DefaultsMerge, DefaultFileFollowsTheDataFolderRule)
{
    lwtest::StartupEnv env;
    gSoftParmDftCfgFile = QStringLiteral("kvdftcfg.sys");
    gRunInfo = 1;
    // RunInfo 1 looks for the default file under the root's Data folder, and RunInfo 0 under the
    // program's Data folder.
    EXPECT_EQ(mdlSystem::DefaultCfgFilePath(), env.root() + QStringLiteral("/Data/kvdftcfg.sys"));
    gRunInfo = 0;
    EXPECT_EQ(mdlSystem::DefaultCfgFilePath(), env.prog() + QStringLiteral("/Data/kvdftcfg.sys"));
}

TEST(DefaultsMerge, ShippedDefaultsMergeIntoTheShippedConfiguration)
{
    lwtest::StartupEnv env;
    gRunInfo = 0;
    const QString cfg = env.copyData(QStringLiteral("kvcfg.sys"));
    env.copyData(QStringLiteral("kvdftcfg.sys"));
    // The flag is reset to 0 so that the shipped files really merge. The GridDisp row count must
    // then come out the same as it went in.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(cfg, QStringLiteral("UPDATE SysInfo SET ValueF=0;")));
    const QStringList before = lwtest::StartupEnv::query(cfg, QStringLiteral("select count(*) from GridDisp"));
    gSoftParmDftCfgFile = QStringLiteral("kvdftcfg.sys");
    gDbSys = lwtest::StartupEnv::open(cfg);
    const auto r = mdlSystem::DBSysInit();
    EXPECT_EQ(r.status, mdlSystem::MergeResult::Merged) << r.error.toStdString();
    EXPECT_EQ(lwtest::StartupEnv::query(cfg, QStringLiteral("select count(*) from GridDisp")), before);
}

TEST(MergeHelpers, ATableReplacedIntoTheAccountSetIsReplacedWholeOrNotAtAll)
{
    lwtest::StartupEnv env;
    const QString source = env.progFile(QStringLiteral("Data/src.sys"));
    const QString target = env.progFile(QStringLiteral("Data/set.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(source, QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT); INSERT INTO T VALUES (2, 'b'), (3, 'c');")));
    // In each case, targetExtra is SQL added to the target, replaced is the expected return value,
    // and rows are the target's rows afterwards, each written as ID followed by Name.
    struct Case {
        const char *name;
        const char *targetExtra;
        bool replaced;
        const char *rows;
    } cases[] = {
        {"replaced", "", true, "2b3c"},
        // The old rows cannot be deleted: the copy must not be added beside them.
        {"delete refused", "CREATE TRIGGER keep BEFORE DELETE ON T BEGIN SELECT RAISE(ABORT, 'kept'); END;", false, "1a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the target from scratch. The handle from the previous case was closed
        // and released, so the file can be removed here.
        QFile::remove(target);
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(target, QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT); INSERT INTO T VALUES (1, 'a');") + QLatin1String(c.targetExtra)));
        auto src = lwtest::StartupEnv::open(source);
        gDbAdo = lwtest::StartupEnv::open(target);
        ASSERT_TRUE(src && gDbAdo);
        // DBUpdateTableSysToAdo copies table T from the source into gDbAdo. With the delete
        // trigger, it returns false and the target keeps only 1a instead of gaining rows beside
        // it.
        EXPECT_EQ(mdlSystem::DBUpdateTableSysToAdo(*src, QStringLiteral("T")), c.replaced);
        gDbAdo->CloseDb();
        // gDbAdo is global, so it is reset so that no handle to the target outlives the case.
        gDbAdo.reset();
        src->CloseDb();
        EXPECT_EQ(lwtest::StartupEnv::query(target, QStringLiteral("select group_concat(ID || Name, '') from (select * from T order by ID)")),
                  QStringList{QString::fromLatin1(c.rows)});
    }
}

// The generated databases of the build's Data folder: each one opens, carries its version, holds every table
// and view of its schema text with a primary key on every table, and compares text as the program expects.
#include "BuildPaths.h"
#include "DataText.h"
#include "ShippedDb.h"
#include "TempDataDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

lwdata::DataSet loadData()
{
    lwdata::DataSet data;
    QString error;
    EXPECT_TRUE(data.load(lwtest::sourceDir() + QStringLiteral("/data"), &error)) << error.toStdString();
    return data;
}

using lwtest::s;

} // namespace

TEST(ShippedFiles, EveryDatabaseOpensWithItsVersionAndSchema)
{
    const lwdata::DataSet data = loadData();
    ASSERT_FALSE(data.databases().isEmpty());
    for (const lwdata::DatabaseSpec &spec : data.databases()) {
        SCOPED_TRACE(s(spec.name));
        lwtest::ShippedDb db(QDir(lwtest::dataDir()).filePath(spec.fileName));
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        EXPECT_EQ(db.value(QStringLiteral("PRAGMA user_version")).toInt(), spec.version);
        lwdata::Schema schema;
        QString error;
        ASSERT_TRUE(data.schemaOf(spec.name, &schema, &error)) << s(error);
        for (const lwdata::Table &t : schema.tables) {
            EXPECT_TRUE(db.hasObject(t.name)) << "missing table " << s(t.name);
            EXPECT_EQ(db.columns(t.name).size(), t.columns.size()) << s(t.name);
        }
        for (const lwdata::Statement &v : schema.views) {
            EXPECT_TRUE(db.hasObject(v.objectName)) << "missing view " << s(v.objectName);
            EXPECT_FALSE(db.columns(v.objectName).isEmpty()) << "view without columns " << s(v.objectName);
        }
        EXPECT_EQ(db.tables().size(), schema.tables.size());
    }
}

// The tables the start-up chain, the login and the account-set wizard open by name.
TEST(ShippedFiles, HoldTheTablesTheProgramOpensByName)
{
    const struct {
        const char *folder;
        QStringList objects;
    } cases[] = {
        {"kvcfg", {"DBInfo", "SysInfo", "SysVer", "SoftParm", "RegPostion", "GridList", "GridDisp", "DBTblList",
                   "DBTblField", "OrderList", "OrderField", "OrderListField", "TabPropInfo", "AnlyList", "Pub_TypeList"}},
        {"bmlan", {"FrmList", "FrmDetail"}},
        {"kvtmp", {"Sys_DBInfo", "Sys_Users", "Sys_Roles", "Sys_Permission", "Pub_ParmSet", "Sys_Info", "Sys_Color",
                   "Sys_Log", "Pub_CJGroup", "Pub_CJB", "EquipMent", "v_EquipMentEx", "v_Sys_Users"}},
        {"dbmng", {"DBList"}},
        {"dftcfg", {"GridList", "GridDisp", "OrderList", "OrderField", "DBTblList", "DBTblField"}},
        {"dftmtl", {"Pub_CJGroup", "Pub_CJB"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        lwtest::ShippedDb db(lwtest::shippedFile(QString::fromLatin1(c.folder)));
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        for (const QString &o : c.objects)
            EXPECT_TRUE(db.hasObject(o)) << s(o);
    }
}

TEST(ShippedFiles, EveryTableHasAPrimaryKey)
{
    const lwdata::DataSet data = loadData();
    for (const lwdata::DatabaseSpec &spec : data.databases()) {
        lwtest::ShippedDb db(QDir(lwtest::dataDir()).filePath(spec.fileName));
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        for (const QString &t : db.tables()) {
            SCOPED_TRACE(s(spec.name + u'.' + t));
            EXPECT_FALSE(db.keyColumns(t).isEmpty());
        }
    }
}

TEST(ShippedFiles, VersionRowsAgreeWithTheFileVersion)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(cfg.isOpen() && tmp.isOpen());
    // The readers take the row with the largest value.
    EXPECT_EQ(cfg.value(QStringLiteral("SELECT DBSysVer FROM DBInfo WHERE DBSysVer=(SELECT Max(DBSysVer) FROM DBInfo)")).toInt(),
              cfg.value(QStringLiteral("PRAGMA user_version")).toInt());
    EXPECT_EQ(cfg.value(QStringLiteral("SELECT ValueF FROM SysVer WHERE ValueF=(SELECT Max(ValueF) FROM SysVer)")).toInt(), 4);
    EXPECT_EQ(tmp.value(QStringLiteral("SELECT DBVer FROM Sys_DBInfo WHERE DBVer=(SELECT Max(DBVer) FROM Sys_DBInfo)")).toInt(),
              tmp.value(QStringLiteral("PRAGMA user_version")).toInt());
    // The merge reads the first SysInfo row only: exactly one, already merged.
    const auto sysInfo = cfg.rows(QStringLiteral("SELECT ValueF FROM SysInfo"));
    ASSERT_EQ(sysInfo.size(), 1);
    EXPECT_EQ(sysInfo.first().value(0).toInt(), 1);
}

// Codes, names and keys compare without regard to case, except the parameter codes, which are exact.
TEST(ShippedFiles, TextComparesAsTheProgramExpects)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(cfg.isOpen() && tmp.isOpen());
    const struct {
        lwtest::ShippedDb *db;
        const char *sql;
        int count;
    } cases[] = {
        {&cfg, "SELECT Count(*) FROM GridList WHERE TblName = 'WZDFILE'", 1},
        {&cfg, "SELECT Count(*) FROM GridDisp WHERE GridType = 529 AND Key = 'isorg'", 1},
        {&tmp, "SELECT Count(*) FROM Sys_Users WHERE Name = 'admin'", 1},
        {&tmp, "SELECT Count(*) FROM Sys_Info WHERE Code = 'corpname'", 1},
        {&tmp, "SELECT Count(*) FROM Pub_ParmSet WHERE Code = 'NeedAudit'", 1},
        {&tmp, "SELECT Count(*) FROM Pub_ParmSet WHERE Code = 'needaudit'", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(c.db->value(QString::fromUtf8(c.sql)).toInt(), c.count);
    }
}

// Network mode makes the template account database and the manager database on the server from the
// PostgreSQL scripts beside the SQLite files; the build writes them from the same text, so they must be
// there and say what the text says now.
TEST(ShippedFiles, ServerScriptsStandBesideTheirFilesAndMatchTheText)
{
    const lwdata::DataSet data = loadData();
    lwtest::TempDataDir dir;
    for (const char *name : {"kvtmp", "dbmng"}) {
        SCOPED_TRACE(name);
        const QString db = QString::fromLatin1(name);
        const QString shipped = QDir(lwtest::dataDir()).filePath(db + QStringLiteral(".pg.sql"));
        ASSERT_TRUE(QFileInfo::exists(shipped)) << s(shipped);
        const QString fresh = dir.file(db + QStringLiteral(".pg.sql"));
        QString error;
        ASSERT_TRUE(data.writePostgres(db, fresh, false, &error)) << s(error);
        EXPECT_EQ(lwtest::readText(shipped), lwtest::readText(fresh));
    }
}

// The tests read the databases as the build generated them; the program run from the build tree works on
// its own copies in the installation's Data folder and may leave them changed (a WAL file beside, new rows).
TEST(ShippedFiles, TheTestsReadTheBuildsOwnCopyLeftAsGenerated)
{
    const QString generated = QDir(lwtest::dataDir()).canonicalPath();
    const QString installed = QDir(lwtest::binaryDir() + QStringLiteral("/Data")).canonicalPath();
    ASSERT_FALSE(generated.isEmpty());
    EXPECT_NE(generated, installed);
    const lwdata::DataSet data = loadData();
    for (const lwdata::DatabaseSpec &spec : data.databases()) {
        SCOPED_TRACE(s(spec.fileName));
        const QString file = QDir(generated).filePath(spec.fileName);
        for (const char *side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(file + QLatin1String(side))) << side << " beside the generated file";
        lwtest::ShippedDb db(file);
        ASSERT_TRUE(db.isOpen()) << s(db.error());
        EXPECT_EQ(db.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        // scripts/run starts the program on the installed copy.
        EXPECT_TRUE(QFileInfo::exists(QDir(lwtest::binaryDir() + QStringLiteral("/Data")).filePath(spec.fileName)));
    }
}

// A misspelt table or column must fail the test that asks, not read as "no rows".
TEST(ShippedFiles, AQueryThatCannotRunFailsTheTest)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    EXPECT_NONFATAL_FAILURE(cfg.rows(QStringLiteral("SELECT NoSuchColumn FROM DBInfo")), "does not prepare");
    EXPECT_NONFATAL_FAILURE(cfg.rows(QStringLiteral("SELECT * FROM NoSuchTable")), "no such table");
    lwtest::ShippedDb missing(lwtest::dataDir() + QStringLiteral("/no-such-file.sys"));
    EXPECT_NONFATAL_FAILURE(missing.rows(QStringLiteral("SELECT 1")), "not open");
}

// Header fields of the consumption bills that the desk's user types into must be open, the numbers the program
// draws locked: the room change reads the new room from the room field.
TEST(ShippedFiles, ConsumptionHeaderFieldsTheUserTypesAreOpen)
{
    const struct {
        int orderType;
        const char *field;
        int locked;
    } cases[] = {
        {2110, "Code", 0},          // the new room of a room change
        {2110, "BillCode", 1},
        {2103, "Code", 1},          // opening and adding consumption stay on the room chosen at the desk
        {2103, "Customer", 0},
    };
    lwtest::ShippedDb db(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(db.isOpen()) << s(db.error());
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.orderType << ' ' << c.field);
        EXPECT_EQ(db.value(QStringLiteral("Select IsLocked From OrderField Where OrderType=%1 And Code='%2'")
                               .arg(c.orderType)
                               .arg(QString::fromLatin1(c.field)))
                      .toInt(),
                  c.locked);
    }
}

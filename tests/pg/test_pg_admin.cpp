// Server-side maintenance of account databases: back up, restore, create from a template, drop, end
// sessions, list; and the template account database made from the shipped schema.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

namespace {

QStringList rowsOf(Quarrydb11 &db, const QString &sql)
{
    auto rs = db.OpenRs(sql);
    if (!rs)
        return {QStringLiteral("<failed: %1>").arg(db.GetLastError())};
    QStringList out;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList f;
        for (int i = 0; i < rs->FieldCount(); ++i)
            f << (rs->Fields(i).IsNull() ? QStringLiteral("NULL") : rs->Fields(i).Text());
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

const char *const kAllRows = "Select ID, Code, Name, Flag, Price, BuyDate, Length(Pic) From Goods Order By ID";

class PgAdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("admin"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        auto db = scratch->open();
        ASSERT_TRUE(db->ExecSql(QStringLiteral(
            "CREATE TABLE Goods (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name TEXT, Flag YESNO, Price MONEY, "
            "BuyDate DATETIME, Pic BLOB)")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral(
            "Insert Into Goods (Code, Name, Flag, Price, BuyDate) Values ('A1', '螺丝''钉', True, 2.5, #2024-01-15 08:30#)")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (Code, Name, Flag) Values ('B2', Null, False)")));
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Update Goods Set Pic = ? Where Code = 'A1'"),
                                   {QByteArray("\x00\x01\xff picture", 12)}));
        original = rowsOf(*db, QString::fromLatin1(kAllRows));
    }

    lwpg::PgAdmin admin() const { return lwpg::PgAdmin(lwtest::pgParams()); }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    QStringList original;
    lwtest::TempDataDir dir;
};

TEST_F(PgAdminTest, BackupThenRestoreGivesBackTheSameRows)
{
    const QString file = dir.file(QStringLiteral("Backup/acc.bak"));
    QString error;
    ASSERT_TRUE(admin().backup(scratch->name(), file, &error)) << error.toStdString();
    ASSERT_TRUE(QFile::exists(file));
    {
        auto db = scratch->open();
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods Where Code = 'A1'")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (Code) Values ('new')")));
    }
    // A user still connected to the database is ended by the restore.
    auto stillOpen = scratch->open();
    ASSERT_TRUE(admin().restore(scratch->name(), file, &error)) << error.toStdString();
    EXPECT_FALSE(stillOpen->ExecSql(QStringLiteral("Select 1")));

    auto db = scratch->open();
    EXPECT_EQ(rowsOf(*db, QString::fromLatin1(kAllRows)), original);
    // The restored database still knows its declared types, functions and next ids.
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Year(BuyDate) = 2024"));
    ASSERT_TRUE(rs) << db->GetLastError().toStdString();
    EXPECT_EQ(rs->Fields(QStringLiteral("Flag")).Type(), 11);
    EXPECT_EQ(rs->Fields(QStringLiteral("BuyDate")).Name(), QStringLiteral("BuyDate"));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (Code) Values ('C3')")));
    EXPECT_EQ(rowsOf(*db, QStringLiteral("Select ID From Goods Where Code = 'C3'")), QStringList({"3"}));

    // The same file restores into a database that does not exist yet.
    const QString copy = lwtest::uniquePgName(QStringLiteral("copy"));
    ASSERT_TRUE(admin().restore(copy, file, &error)) << error.toStdString();
    auto other = lwtest::openPgDatabase(copy);
    EXPECT_EQ(rowsOf(*other, QString::fromLatin1(kAllRows)), original);
    other.reset();
    EXPECT_TRUE(admin().dropDatabase(copy));
}

TEST_F(PgAdminTest, AFailedRestoreLeavesTheDatabaseAsItWas)
{
    struct Case {
        const char *what;
        QString file;
    };
    const Case cases[] = {
        {"not a backup", dir.writeText(QStringLiteral("junk.bak"), QStringLiteral("this is no backup"))},
        {"missing file", dir.file(QStringLiteral("nothing.bak"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(admin().restore(scratch->name(), c.file, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(lwtest::pgServer().password));
        auto db = scratch->open();
        EXPECT_EQ(rowsOf(*db, QString::fromLatin1(kAllRows)), original);
    }
    // No scratch database of a failed restore is left behind.
    for (const QString &name : admin().listDatabases())
        EXPECT_FALSE(name.startsWith(scratch->name() + QStringLiteral("_rs"))) << name.toStdString();
}

TEST_F(PgAdminTest, AFailedBackupKeepsAnEarlierFile)
{
    const QString file = dir.writeText(QStringLiteral("old.bak"), QStringLiteral("earlier backup"));
    QString error;
    EXPECT_FALSE(admin().backup(QStringLiteral("no_such_db_here"), file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lwtest::readText(file), QStringLiteral("earlier backup"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
}

TEST_F(PgAdminTest, CreateFromTemplateListAndDrop)
{
    const QString name = lwtest::uniquePgName(QStringLiteral("fromtpl"));
    QString error;
    ASSERT_TRUE(admin().createFromTemplate(name, scratch->name(), &error)) << error.toStdString();
    EXPECT_TRUE(admin().listDatabases().contains(name));
    EXPECT_FALSE(admin().listDatabases().contains(QStringLiteral("postgres")));
    EXPECT_TRUE(admin().databaseExists(name.toUpper()));
    {
        auto db = lwtest::openPgDatabase(name);
        EXPECT_EQ(rowsOf(*db, QString::fromLatin1(kAllRows)), original);
    }
    // A name that is taken is refused with the server's reason.
    EXPECT_FALSE(admin().createFromTemplate(name, scratch->name(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("exists"))) << error.toStdString();
    // A template in use cannot be copied; the reason says so.
    {
        auto busy = scratch->open();
        EXPECT_FALSE(admin().createFromTemplate(lwtest::uniquePgName(QStringLiteral("busy")), scratch->name(), &error));
        EXPECT_TRUE(error.contains(QLatin1String("other users"))) << error.toStdString();
    }
    // Dropping ends the sessions of the database; a missing one is no error.
    auto user = lwtest::openPgDatabase(name);
    ASSERT_TRUE(admin().dropDatabase(name, &error)) << error.toStdString();
    EXPECT_FALSE(admin().databaseExists(name));
    EXPECT_FALSE(user->ExecSql(QStringLiteral("Select 1")));
    EXPECT_TRUE(admin().dropDatabase(name, &error));
    EXPECT_FALSE(admin().dropDatabase(QStringLiteral("postgres"), &error));
}

TEST_F(PgAdminTest, NamesTypedByUsersNeverChangeTheStatement)
{
    const QString odd = QStringLiteral("lwt_x\"; drop database %1; --").arg(scratch->name());
    QString error;
    ASSERT_TRUE(admin().createEmpty(odd, &error)) << error.toStdString();
    EXPECT_TRUE(admin().databaseExists(odd));
    EXPECT_TRUE(admin().databaseExists(scratch->name()));
    EXPECT_TRUE(admin().dropDatabase(odd, &error)) << error.toStdString();
    EXPECT_FALSE(admin().databaseExists(odd));
}

TEST_F(PgAdminTest, OtherSessionsAreEnded)
{
    auto a = scratch->open();
    auto b = scratch->open();
    EXPECT_EQ(admin().terminateSessions(scratch->name()), 2);
    // Nothing runs on a or b here: their next statement may reconnect, which would open a session again.
    EXPECT_EQ(admin().terminateSessions(scratch->name()), 0);
}

TEST(PgAdmin, AServerThatCannotBeReachedSaysWhy)
{
    lwpg::PgConnectParams p = lwtest::pgParams();
    p.port = QStringLiteral("1");
    lwpg::PgAdmin admin(p);
    QString error;
    EXPECT_FALSE(admin.testConnection(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(admin.listDatabases(&error).isEmpty());
    EXPECT_FALSE(admin.backup(QStringLiteral("x"), QStringLiteral("/tmp/never.bak"), &error));
}

// The template account database on the server, made from the script the data generator writes for
// PostgreSQL and from the shipped SQLite template of the same text.
TEST(PgTemplate, TheTemplateHoldsTheShippedSchemaRowsAndTypes)
{
    LW_REQUIRE_PG_SERVER();
    lwtest::TempDataDir dir;
    const QString script = dir.file(QStringLiteral("kvtmp.pg.sql"));
    QProcess mkdata;
    mkdata.start(lwtest::binaryDir() + QStringLiteral("/data/mkdata"),
                 {QStringLiteral("--data"), lwtest::sourceDir() + QStringLiteral("/data"), QStringLiteral("--pg"), script,
                  QStringLiteral("kvtmp")});
    ASSERT_TRUE(mkdata.waitForFinished(60000));
    ASSERT_EQ(mkdata.exitCode(), 0) << mkdata.readAllStandardError().toStdString();
    const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
    const QString name = lwtest::uniquePgName(QStringLiteral("tmpbm"));
    QString error;
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
    struct DropAtEnd {
        QString n;
        ~DropAtEnd() { lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n); }
    } dropAtEnd{name};

    // A second program that made the same database at the same time finds the first one's copy complete and
    // uses it; its own half is dropped.
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
    const QString building = QStringLiteral("%1_mk%2").arg(name.left(40)).arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(lwpg::PgAdmin(lwtest::pgParams()).databaseExists(building));

    auto pg = lwtest::openPgDatabase(name);
    Quarrydb11 lite;
    lite.SetDbType(0);
    lite.SetDataSource(twin);
    lite.SetReadOnly(true);
    ASSERT_TRUE(lite.OpenDb()) << lite.GetLastError().toStdString();

    // Every table: the same rows, the same field names, the same field types as in single-user mode.
    auto tables = lite.OpenRs(QStringLiteral("Select name From sqlite_master Where type = 'table' And name Not Like 'sqlite%' Order By name"));
    ASSERT_TRUE(tables);
    int checked = 0;
    for (; !tables->IsEOF(); tables->MoveNext()) {
        const QString t = tables->Text(QStringLiteral("name"));
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(rowsOf(*pg, QStringLiteral("Select Count(*) From ") + t), rowsOf(lite, QStringLiteral("Select Count(*) From ") + t));
        auto a = lite.OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(t));
        auto b = pg->OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(t));
        ASSERT_TRUE(a && b) << pg->GetLastError().toStdString();
        ASSERT_EQ(a->FieldCount(), b->FieldCount());
        for (int i = 0; i < a->FieldCount(); ++i) {
            EXPECT_EQ(b->Fields(i).Name(), a->Fields(i).Name());
            EXPECT_EQ(b->Fields(i).Type(), a->Fields(i).Type()) << a->Fields(i).Name().toStdString();
        }
        ++checked;
    }
    EXPECT_GT(checked, 50);
    // The views of the schema work (one calls DateAdd), and new rows get the next id.
    EXPECT_NE(pg->OpenRs(QStringLiteral("Select * From v_Crm_SaleSvc")), nullptr) << pg->GetLastError().toStdString();
    const QString maxId = rowsOf(*pg, QStringLiteral("Select Max(ID) From Pub_ParmSet")).value(0);
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Insert Into Pub_ParmSet (Code, Value) Values ('lw_test', 'x')")))
        << pg->GetLastError().toStdString();
    EXPECT_EQ(rowsOf(*pg, QStringLiteral("Select ID From Pub_ParmSet Where Code = 'lw_test'")),
              QStringList({QString::number(maxId.toInt() + 1)}));

    // A script that fails leaves no half-made database.
    const QString bad = dir.writeText(QStringLiteral("bad.sql"), QStringLiteral("CREATE TABLE a (x integer); SELECT * FROM nothing;"));
    const QString badName = lwtest::uniquePgName(QStringLiteral("bad"));
    EXPECT_FALSE(lwpg::createDatabaseFromScript(lwtest::pgParams(), badName, bad, twin, &error));
    EXPECT_TRUE(error.contains(QLatin1String("nothing"))) << error.toStdString();
    EXPECT_FALSE(lwpg::PgAdmin(lwtest::pgParams()).databaseExists(badName));
}

} // namespace

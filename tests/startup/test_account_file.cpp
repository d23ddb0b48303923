// A template is checked before a set is copied from it and a set before it is opened; a new set
// appears under its name only when it is complete; a full database is named as such.
#include "StartupEnv.h"

#include "platform/db/Quarrydb11.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlManagerFile.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemMerge.h"
#include "startup/mdlSystemNewData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "OtherProgramRead.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray acctTestRead(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so before/after comparisons still work
    // when a case removes the file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void acctTestWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // An assertion failure here returns only from this helper; the calling test goes on with the
    // file unwritten. Truncate with empty bytes leaves a zero-length file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites the middle pages of a database with rubbish (its header stays sound).
void acctTestDamage(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    // More than eight 4096-byte pages are needed so that the 16 KiB written from the midpoint
    // stays clear of the first page and inside the file: for a 40960-byte file the write covers
    // bytes 20480 to 36864.
    ASSERT_GT(size, 8 * 4096);
    f.seek(size / 2);
    f.write(QByteArray(4 * 4096, '\x5a'));
}

// One way of spoiling a file and the verdict the check must give for it.
struct FileCase {
    const char *name;
    // Changes the freshly copied file in place; a no-op leaves the shipped file as it is.
    std::function<void(const QString &path)> spoil;
    DbError::Category category; // None: accepted
    // Expected start of the problem text; an empty text matches any problem, so accepted cases do
    // not check it.
    const char16_t *problem;
};

} // namespace

TEST(AccountFiles, TemplateChecks)
{
    const FileCase cases[] = {
        {"the shipped template", [](const QString &) {}, DbError::Category::None, u""},
        {"empty", [](const QString &p) { acctTestWrite(p, QByteArray()); }, DbError::Category::NotADatabase, u"是空文件"},
        {"a text file", [](const QString &p) { acctTestWrite(p, QByteArray("[SysInfo]\nRunInfo=0\n")); },
         DbError::Category::NotADatabase, u"不是数据库文件"},
        {"damaged pages", acctTestDamage, DbError::Category::NotADatabase, u"已损坏"},
        {"without the goods table",
         [](const QString &p) { ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("DROP TABLE Pub_CJB;"))); },
         DbError::Category::MissingTable, u"缺少数据表 Pub_CJB"},
        {"without a version row",
         [](const QString &p) { ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("DELETE FROM Sys_DBInfo;"))); },
         DbError::Category::MissingTable, u"缺少版本信息"},
        {"made by a newer program",
         [](const QString &p) { ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("UPDATE Sys_DBInfo SET DBVer=DBVer+1;"))); },
         DbError::Category::TooNew, u"版本较新"},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh environment and a fresh copy of the template, so one case's
        // damage never reaches the next.
        lwtest::StartupEnv env;
        const QString tmpl = env.copyData(QStringLiteral("kvtmp.sys"));
        c.spoil(tmpl);
        const QByteArray before = acctTestRead(tmpl);
        const mdlSystem::AccountFileCheck check = mdlSystem::CheckTemplateFile(tmpl);
        EXPECT_EQ(check.category, c.category);
        EXPECT_EQ(check.ok, c.category == DbError::Category::None);
        // Only a prefix as long as the expected text is compared: for a three-character
        // expectation, the first three characters of problem.
        EXPECT_EQ(check.problem.left(int(std::char_traits<char16_t>::length(c.problem))), QString::fromUtf16(c.problem))
            << check.problem.toStdString();
        if (!check.ok) {
            // A refusal must name the file, written with the platform's separators.
            EXPECT_TRUE(check.message.contains(QDir::toNativeSeparators(tmpl))) << check.message.toStdString();
        }

        // A set is made only from a sound template, and a refused template is left as it is.
        const QString target = env.home() + QStringLiteral("/work/LedgerwynData.sys");
        // The default goods file is set program-wide before creation, because a new set takes its
        // starter goods from it.
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        env.copyData(QStringLiteral("kvdftmtl.sys"));
        const mdlSystem::NewAccountResult made = mdlSystem::CreateAccountFile(tmpl, target);
        EXPECT_EQ(made.ok, check.ok);
        // The target exists exactly when the template was accepted: a refused template makes no
        // set.
        EXPECT_EQ(QFileInfo::exists(target), check.ok);
        EXPECT_EQ(acctTestRead(tmpl), before);
        // Neither outcome may leave the temporary build file beside the target.
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1String(mdlSystem::kAccountBuildSuffix)));
    }
}

TEST(AccountFiles, AccountChecksBeforeOpening)
{
    const FileCase cases[] = {
        {"a made set", [](const QString &) {}, DbError::Category::None, u""},
        {"empty", [](const QString &p) { acctTestWrite(p, QByteArray()); }, DbError::Category::NotADatabase, u"是空文件"},
        {"a text file", [](const QString &p) { acctTestWrite(p, QByteArray("not a database at all, but long enough")); },
         DbError::Category::NotADatabase, u"不是数据库文件"},
        {"without a version row",
         [](const QString &p) { ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("DROP TABLE Sys_DBInfo;"))); },
         DbError::Category::MissingTable, u"缺少版本信息"},
        {"made by a newer program",
         [](const QString &p) {
             // A second version row holding the next version up is added, and the check must still
             // see the file as too new.
             ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("INSERT INTO Sys_DBInfo (DBVer) VALUES (%1);")
                                                            .arg(mdlSystem::kDBVerCurrent + 1)));
         },
         DbError::Category::TooNew, u"版本较新"},
        // A missing file is for the opening to report ("连接失败").
        {"missing", [](const QString &p) { QFile::remove(p); }, DbError::Category::None, u""},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::StartupEnv env;
        // The set is a copy of the template, as a freshly made set would be.
        const QString set = env.copyData(QStringLiteral("kvtmp.sys"), QStringLiteral("work/LedgerwynData.sys"));
        c.spoil(set);
        const QByteArray before = acctTestRead(set);
        const mdlSystem::AccountFileCheck check = mdlSystem::CheckAccountFile(set);
        EXPECT_EQ(check.category, c.category);
        EXPECT_EQ(check.problem.left(int(std::char_traits<char16_t>::length(c.problem))), QString::fromUtf16(c.problem))
            << check.problem.toStdString();
        if (c.category == DbError::Category::TooNew) {
            // A too-new refusal states the version the file claims.
            EXPECT_TRUE(check.message.contains(QString::number(mdlSystem::kDBVerCurrent + 1)));
        }
        EXPECT_EQ(acctTestRead(set), before); // never turned into an empty database
    }
}

TEST(AccountFiles, AnOpenDatabaseOfANewerProgramIsRefused)
{
    // The version one above what this program writes, as text, so the message can be searched for
    // it.
    const QString newer = QString::number(mdlSystem::kDBVerCurrent + 1);
    struct Case {
        QString statement;
        bool refused;
    } cases[] = {
        {QStringLiteral("SELECT 1;"), false},
        {QStringLiteral("UPDATE Sys_DBInfo SET DBVer=DBVer-1;"), false},
        {QStringLiteral("INSERT INTO Sys_DBInfo (DBVer) VALUES (%1);").arg(newer), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        lwtest::StartupEnv env;
        const QString set = env.copyData(QStringLiteral("kvtmp.sys"), QStringLiteral("work/LedgerwynData.sys"));
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(set, c.statement));
        auto db = lwtest::StartupEnv::open(set);
        // open ignores the result of OpenDb, so the test checks that the connection really is
        // open.
        ASSERT_TRUE(db && db->IsOpen());
        const QString message = mdlSystem::AccountDbTooNewMessage(*db);
        // An empty message means the open database is accepted.
        EXPECT_EQ(!message.isEmpty(), c.refused) << message.toStdString();
        if (c.refused) {
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(set)));
            EXPECT_TRUE(message.contains(newer));
        }
    }
}

TEST(AccountFiles, TheProgramKnowsTheVersionOfItsTemplate)
{
    lwtest::StartupEnv env;
    const QString tmpl = env.copyData(QStringLiteral("kvtmp.sys"));
    // The shipped template must carry exactly the version this program writes.
    EXPECT_EQ(mdlSystem::CheckTemplateFile(tmpl).version, mdlSystem::kDBVerCurrent);
}

TEST(AccountFiles, ANewSetHoldsItsStarterDataAndLeftoversGo)
{
    lwtest::StartupEnv env;
    gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
    const QString goods = env.copyData(QStringLiteral("kvdftmtl.sys"));
    const QString tmpl = env.copyData(QStringLiteral("kvtmp.sys"));
    const QString target = env.home() + QStringLiteral("/work/LedgerwynData.sys");
    // What a build killed half-way left.
    QDir().mkpath(env.home() + QStringLiteral("/work"));
    // Leftovers named after the target with build suffixes, as a killed build would leave them;
    // creation must clear them away.
    acctTestWrite(target + QStringLiteral(".building"), QByteArray("half"));
    acctTestWrite(target + QStringLiteral(".building-wal"), QByteArray("half"));

    const mdlSystem::NewAccountResult made = mdlSystem::CreateAccountFile(tmpl, target);
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    const QString count = QStringLiteral("select count(*) from %1");
    // The new set's goods and goods groups must match the default goods database row for row in
    // count.
    for (const char *table : {"Pub_CJB", "Pub_CJGroup"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(lwtest::StartupEnv::query(target, count.arg(QLatin1String(table))),
                  lwtest::StartupEnv::query(goods, count.arg(QLatin1String(table))));
    }
    EXPECT_EQ(lwtest::StartupEnv::query(target, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")),
              QStringList{QStringLiteral("我的单位")});
    // The finished set is left in rollback-journal mode, not WAL.
    EXPECT_EQ(lwtest::StartupEnv::query(target, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
    // Only the set file remains in the work folder: the leftovers and any build file are gone.
    EXPECT_EQ(QDir(env.home() + QStringLiteral("/work")).entryList(QDir::Files), QStringList{QStringLiteral("LedgerwynData.sys")});

    // An existing set is never replaced.
    const QByteArray made1 = acctTestRead(target);
    // Creating over an existing set fails and keeps its bytes.
    EXPECT_FALSE(mdlSystem::CreateAccountFile(tmpl, target).ok);
    EXPECT_EQ(acctTestRead(target), made1);
}

TEST(AccountFiles, AFullDatabaseIsNamedAndTheCopyIsNotCommittedShort)
{
    // The new set's file may not grow past its size: the goods import meets a full database.
    lwtest::StartupEnv env;
    // Program-wide layout and database kind are set to 0, the shipped layout with Data inside the
    // program folder.
    gRunInfo = 0;
    gDBType = 0;
    gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
    const QString goods = env.copyData(QStringLiteral("kvdftmtl.sys"));
    // 3000 extra goods rows of 400 hex characters each make the goods far larger than the few
    // pages the target may grow by.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(goods, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
        "INSERT INTO Pub_CJB (ID, Code, Name) SELECT 100000+i, 'G'||i, hex(randomblob(200)) FROM n;")));
    const QString set = env.copyData(QStringLiteral("kvtmp.sys"), QStringLiteral("work/新账套.sys"));
    const QStringList groupsBefore = lwtest::StartupEnv::query(set, QStringLiteral("select count(*) from Pub_CJGroup"));
    // Page count of the set as copied, the base of the size limit below.
    const int pages = lwtest::StartupEnv::query(set, QStringLiteral("PRAGMA page_count")).value(0).toInt();
    // The set file is put into rollback-journal mode before the limited connection opens it.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(set, QStringLiteral("PRAGMA journal_mode=DELETE;")));

    // The page limit holds for the connection that sets it, so the copy runs on a connection of its own.
    Quarrydb11 target;
    target.SetDataSource(set);
    ASSERT_TRUE(target.OpenDb());
    // The file may grow by two pages only: with 60 pages now, SQLite refuses to go past 62, so the
    // copy meets a full database.
    ASSERT_TRUE(target.ExecSql(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 2)));
    auto src = std::make_shared<Quarrydb11>();
    src->SetDataSource(goods);
    ASSERT_TRUE(src->OpenDb());
    const auto from = src->OpenRs(QStringLiteral("Select * From Pub_CJB"));
    ASSERT_TRUE(from);
    // The delete and the copy run inside one transaction, which is rolled back after the failure.
    DbTransaction tx(target);
    ASSERT_TRUE(target.ExecSql(QStringLiteral("Delete From Pub_CJB Where 1=1")));
    // A condition no row meets gives an empty recordset with the table's columns, which serves as
    // the copy's destination.
    const auto to = target.OpenRs(QStringLiteral("Select * From Pub_CJB Where 1=-1"));
    ASSERT_TRUE(to);
    try {
        // CopyRsData must throw; if it returns, the silent partial copy is a failure.
        mdlSystem::CopyRsData(*from, *to, QString());
        ADD_FAILURE() << "a full database was copied into without a word";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), DbError::Category::DiskFull) << e.text().toStdString();
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("磁盘空间不足"))) << e.text().toStdString();
        // The disk-full text must name the folder holding the set, in native separators.
        EXPECT_TRUE(e.text().contains(QDir::toNativeSeparators(QFileInfo(set).absolutePath()))) << e.text().toStdString();
    }
    tx.rollback();
    // The connection is closed so that the read-only queries below see the file as it was left on
    // disk.
    target.CloseDb();
    // After the rollback the groups are unchanged and the file passes SQLite's integrity check, so
    // nothing of the short copy was committed.
    EXPECT_EQ(lwtest::StartupEnv::query(set, QStringLiteral("select count(*) from Pub_CJGroup")), groupsBefore);
    EXPECT_EQ(lwtest::StartupEnv::query(set, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
}


// The set open now, checked again (chosen in the set wizard, or picked as a set to import), and the open
// list of sets checked again are accepted without the program giving up its hold on the file: another
// program reading the file meanwhile does not delete the WAL, and what the program writes afterwards is
// what the file holds.
TEST(AccountFiles, CheckingTheOpenSetKeepsTheProgramsHoldOnTheFile)
{
    struct Case {
        const char *what;
        const char *file; // the shipped file the open one is copied from
        // Runs one check on the open file and returns its refusal text, or an empty string when
        // the file is accepted.
        std::function<QString(const QString &path)> check; // empty: accepted
    } cases[] = {
        {"the set check", "kvtmp.sys",
         [](const QString &p) {
             const mdlSystem::AccountFileCheck c = mdlSystem::CheckAccountFile(p);
             // The check object converts to true when the file is accepted.
             return c ? QString() : c.message;
         }},
        {"the check of a set to import", "kvtmp.sys", [](const QString &p) { return mdlAccountSets::CheckSetFile(p); }},
        {"the check of the list of sets", "dbmng.sys",
         [](const QString &p) {
             const mdlSystem::ManagerFileState s = mdlSystem::CheckManagerFile(p);
             // Only the Sound state counts as accepted; any other state yields its problem text.
             return s.kind == mdlSystem::ManagerFileState::Sound ? QString() : s.problem;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::StartupEnv env;
        const QString set = env.copyData(QString::fromLatin1(c.file), QStringLiteral("work/open.sys"));
        auto db = lwtest::StartupEnv::open(set);
        ASSERT_TRUE(db && db->IsOpen());
        // A write on the WAL connection makes the -wal file appear, which the next line relies on.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table HoldCheck (V Text)")));
        ASSERT_TRUE(QFile::exists(set + QStringLiteral("-wal")));
        // The check must accept the file while the program's own connection holds it.
        EXPECT_EQ(c.check(set), QString());
        // A separate process reads the new, still empty table through the WAL, so the check left
        // the journal in use.
        EXPECT_EQ(lwtest::readByAnotherProgram(set, QStringLiteral("select count(*) from HoldCheck")),
                  QStringLiteral("0"));
        // The check must not have checkpointed the journal and removed it.
        EXPECT_TRUE(QFile::exists(set + QStringLiteral("-wal")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into HoldCheck (V) Values ('after')")));
        // A write made after the check reaches the file that other programs read, so the program's
        // connection is still the one writing to it.
        EXPECT_EQ(lwtest::readByAnotherProgram(set, QStringLiteral("select max(V) from HoldCheck")),
                  QStringLiteral("after"));
    }
}

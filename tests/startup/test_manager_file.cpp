// The account-set list of single-user mode at the start: made when missing; an empty, damaged or foreign
// file named and replaced (a file that holds anything kept beside it); the open set listed when no row
// names it, once; rows whose file is gone named; the user's set never touched.
#include "FolderWriteLock.h"
#include "StartupEnv.h"

#include "platform/db/Quarrydb11.h"
#include "startup/mdlManagerFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList keptBeside(const QString &path)
{
    const QFileInfo info(path);
    return QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".*.bad")}, QDir::Files);
}

struct ManagerCase {
    const char *name;
    // Puts the file in place (nothing: missing).
    std::function<void(const lwtest::StartupEnv &env, const QString &path)> make;
    mdlSystem::ManagerFileState::Kind kind;
    const char *message; // a part of the message the start shows; "" for none
    bool kept;           // the old file is kept beside the new one
};

const ManagerCase kManagerCases[] = {
    {"missing", [](const lwtest::StartupEnv &, const QString &) {}, mdlSystem::ManagerFileState::Missing, "", false},
    {"sound", [](const lwtest::StartupEnv &env, const QString &path) { env.copyData(QStringLiteral("dbmng.sys"), path); },
     mdlSystem::ManagerFileState::Sound, "", false},
    {"a 0-byte file", [](const lwtest::StartupEnv &, const QString &path) { writeBytes(path, QByteArray()); },
     mdlSystem::ManagerFileState::Empty, "是空文件，已重新建立", false},
    {"a damaged list",
     [](const lwtest::StartupEnv &env, const QString &path) {
         env.copyData(QStringLiteral("dbmng.sys"), path);
         // The pages after the first overwritten: the header still says SQLite, the tables are gone.
         QByteArray bytes = fileBytes(path);
         ASSERT_GT(bytes.size(), 4096);
         for (qsizetype i = 1024; i < bytes.size(); ++i)
             bytes[i] = char(0xA5);
         writeBytes(path, bytes);
     },
     mdlSystem::ManagerFileState::Damaged, "已损坏，已另存为【", true},
    {"another program's text file",
     [](const lwtest::StartupEnv &, const QString &path) { writeBytes(path, QByteArray("[Settings]\r\nA=1\r\n")); },
     mdlSystem::ManagerFileState::Foreign, "不是帐套列表文件，已另存为【", true},
    {"another program's database",
     [](const lwtest::StartupEnv &, const QString &path) {
         ASSERT_TRUE(lwtest::StartupEnv::makeDb(path, QStringLiteral("CREATE TABLE Notes (ID INTEGER, Txt TEXT);"
                                                                      "INSERT INTO Notes VALUES (1, 'keep me');")));
     },
     mdlSystem::ManagerFileState::Foreign, "不是帐套列表文件，已另存为【", true},
};

TEST(ManagerFile, EachKindOfFileIsNamedAndMendedAndTheSetIsListed)
{
    for (const ManagerCase &c : kManagerCases) {
        SCOPED_TRACE(c.name);
        lwtest::StartupEnv env;
        const QString source = env.copyData(QStringLiteral("dbmng.sys"));
        const QString path = env.home() + QStringLiteral("/work/Data/dbmng.sys");
        // The user's set beside the list: whatever the list is, the set stays as it is.
        const QString set = env.home() + QStringLiteral("/work/LedgerwynData.sys");
        writeBytes(set, QByteArray("the user's set"));
        c.make(env, path);
        const QByteArray before = fileBytes(path);
        EXPECT_EQ(mdlSystem::CheckManagerFile(path).kind, c.kind);

        const mdlSystem::ManagerFileResult r = mdlSystem::PrepareManagerFile(path, source);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        if (*c.message) {
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(path))) << r.message.toStdString();
        } else {
            EXPECT_EQ(r.message, QString());
        }
        EXPECT_EQ(mdlSystem::CheckManagerFile(path).kind, mdlSystem::ManagerFileState::Sound);
        const QStringList kept = keptBeside(path);
        if (c.kept) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(fileBytes(QFileInfo(path).absolutePath() + QLatin1Char('/') + kept.first()), before);
            EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(r.keptAs))) << r.message.toStdString();
        } else {
            EXPECT_TRUE(kept.isEmpty()) << kept.join(QLatin1Char(',')).toStdString();
        }
        if (c.kind == mdlSystem::ManagerFileState::Sound) {
            EXPECT_EQ(fileBytes(path), before);
        }

        // The open set is listed once, however often the start runs.
        const auto mng = lwtest::StartupEnv::open(path);
        ASSERT_TRUE(mng->IsOpen());
        for (int start = 0; start < 2; ++start) {
            const mdlSystem::ListedResult listed = mdlSystem::EnsureSetListed(*mng, set, QStringLiteral("演示帐套"), true);
            EXPECT_FALSE(listed.error.isError()) << listed.error.text().toStdString();
            EXPECT_EQ(listed.added, start == 0);
        }
        mng->CloseDb();
        EXPECT_EQ(lwtest::StartupEnv::query(path, QStringLiteral("Select DBName || '|' || ChineseName || '|' || DBSource || '|' || IsDft From DBList")),
                  QStringList{QStringLiteral("LedgerwynData|演示帐套|") + QDir::toNativeSeparators(set) + QStringLiteral("|1")});
        EXPECT_EQ(fileBytes(set), QByteArray("the user's set"));
    }
}

TEST(ManagerFile, AFileThatCannotBeKeptIsRefusedAndLeftAsItIs)
{
    lwtest::StartupEnv env;
    const QString source = env.copyData(QStringLiteral("dbmng.sys"));
    const QString path = env.home() + QStringLiteral("/work/Data/dbmng.sys");
    writeBytes(path, QByteArray("another program's data"));
    // A folder where nothing can be renamed: the file cannot be kept aside, so it is not replaced either.
    lwtest::FolderWriteLock lock(QFileInfo(path).absolutePath());
    if (!lock.locked())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    const mdlSystem::ManagerFileResult r = mdlSystem::PrepareManagerFile(path, source);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(path))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("不是帐套列表文件，且无法改名保存，不能使用"))) << r.message.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("another program's data"));
}

TEST(ManagerFile, RowsOfTheListAgainstTheOpenSet)
{
    struct Case {
        const char *name;
        const char *rows;        // inserted into DBList; %SET% is the open set's path, %GONE% a missing file
        bool added;              // the open set gets a row now
        int gone;                // rows named for their missing file
        const char *listedAs;    // the free code the set gets when its own names another file
    } cases[] = {
        {"empty list", "", true, 0, ""},
        {"listed by its path", "('LedgerwynData', '演示帐套', '%SET%', '2026-01-01 00:00:00', 1)", false, 0, ""},
        {"listed with the other separators and a dot", "('LedgerwynData', 'x', '%SETDOT%', '2026-01-01', 0)", false, 0, ""},
        {"a set whose file is gone", "('Old', '旧帐套', '%GONE%', '2026-01-01', 0)", true, 1, ""},
        {"the code taken by another existing file", "('LedgerwynData', 'y', '%OTHER%', '2026-01-01', 0)", true, 0, "LedgerwynData_2"},
        {"the next code taken too", "('LedgerwynData', 'y', '%OTHER%', '2026-01-01', 0), ('ledgerwyndata_2', 'z', '%GONE%', '2026-01-01', 0)",
         true, 1, "LedgerwynData_3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::StartupEnv env;
        const QString path = env.copyData(QStringLiteral("dbmng.sys"), QStringLiteral("home/work/Data/dbmng.sys"));
        const QString set = env.home() + QStringLiteral("/work/LedgerwynData.sys");
        const QString other = env.home() + QStringLiteral("/elsewhere/LedgerwynData.sys");
        writeBytes(set, QByteArray("set"));
        writeBytes(other, QByteArray("other"));
        QString rows = QString::fromUtf8(c.rows);
        rows.replace(QStringLiteral("%SETDOT%"), QDir::toNativeSeparators(env.home() + QStringLiteral("/work/./LedgerwynData.sys")));
        rows.replace(QStringLiteral("%SET%"), QDir::toNativeSeparators(set));
        rows.replace(QStringLiteral("%GONE%"), QDir::toNativeSeparators(env.home() + QStringLiteral("/work/Old.sys")));
        rows.replace(QStringLiteral("%OTHER%"), QDir::toNativeSeparators(other));
        const auto mng = lwtest::StartupEnv::open(path);
        ASSERT_TRUE(mng->IsOpen());
        if (!rows.isEmpty()) {
            ASSERT_TRUE(mng->ExecSql(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, CreateTime, IsDft) Values ")
                                     + rows))
                << mng->GetLastError().toStdString();
        }
        const mdlSystem::ListedResult listed = mdlSystem::EnsureSetListed(*mng, set, QString(), false);
        EXPECT_FALSE(listed.error.isError()) << listed.error.text().toStdString();
        EXPECT_EQ(listed.added, c.added);
        EXPECT_EQ(listed.goneFiles.size(), c.gone);
        EXPECT_EQ(listed.listedAs, QString::fromUtf8(c.listedAs));
        if (*c.listedAs) {
            // The other row stays as it was; the set is listed by its path under the free code, once.
            EXPECT_EQ(listed.codeTakenBy, QDir::toNativeSeparators(other));
            EXPECT_EQ(lwtest::StartupEnv::query(path, QStringLiteral("Select DBName From DBList Where DBSource='")
                                                          + QDir::toNativeSeparators(set) + QStringLiteral("'")),
                      QStringList{QString::fromUtf8(c.listedAs)});
            EXPECT_FALSE(mdlSystem::EnsureSetListed(*mng, set, QString(), false).added);
        }
        if (c.gone) {
            EXPECT_EQ(mdlSystem::GoneFilesText(listed.goneFiles),
                      QStringLiteral("帐套列表中的帐套文件已不存在：【") + QDir::toNativeSeparators(env.home() + QStringLiteral("/work/Old.sys"))
                          + QStringLiteral("】"));
        }
        mng->CloseDb();
    }
}

// A set listed before it is made carries no time until it is there: a start that finds its file missing tells
// an interrupted making from a lost set by that.
TEST(ManagerFile, ASetListedBeforeItIsMadeIsNotTakenForALostOne)
{
    lwtest::StartupEnv env;
    const QString path = env.copyData(QStringLiteral("dbmng.sys"), QStringLiteral("home/work/Data/dbmng.sys"));
    const QString set = env.home() + QStringLiteral("/work/LedgerwynData.sys");
    const auto mng = lwtest::StartupEnv::open(path);
    ASSERT_TRUE(mng->IsOpen());
    EXPECT_FALSE(mdlSystem::SetWasListedComplete(*mng, set));
    EXPECT_TRUE(mdlSystem::EnsureSetListed(*mng, set, QStringLiteral("演示帐套"), true, true).added);
    EXPECT_FALSE(mdlSystem::SetWasListedComplete(*mng, set));
    // Made: the next listing (the same start, or the next one) gives the row its time, once.
    EXPECT_FALSE(mdlSystem::EnsureSetListed(*mng, set, QString(), false).added);
    EXPECT_TRUE(mdlSystem::SetWasListedComplete(*mng, set));
    const QStringList rows = lwtest::StartupEnv::query(path, QStringLiteral("Select ChineseName || '|' || length(CreateTime) From DBList"));
    EXPECT_EQ(rows, QStringList{QStringLiteral("演示帐套|19")});
    mng->CloseDb();
}

} // namespace

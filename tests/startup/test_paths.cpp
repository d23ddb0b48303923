// Folder rules and the file helpers: joining, parents, folder trees, one-line files, the Data folder
// by installation layout, and the open-file dialog's title, filter and starting folder by kind.
#include "StartupEnv.h"

#include "core/mdlFilePaths.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// A trailing slash on the folder is not doubled: /a and /a/ both give /a/b.txt.
TEST(FilePaths, JoinPathAddsOneSeparator)
{
    struct Case {
        const char *folder, *name, *expected;
    } cases[] = {
        {"/a", "b.txt", "/a/b.txt"},
        {"/a/", "b.txt", "/a/b.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(mdlFile::JoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
    }
}

TEST(FilePaths, ParentPathOfFoldersAndOfTheProgramFolder)
{
    lwtest::StartupEnv env;
    struct Case {
        const char *path, *expected;
    } cases[] = {
        {"/srv/prog/app", "/srv/prog"},
        {"/srv/prog/app/", "/srv/prog"},
        {"/srv", "/"},
        {"/", ""},
        {"name", ""},
        {"//server/share/x", "//server/share"},
    };
    // A trailing slash is ignored, the parent of a top folder is /, the root and a bare name have
    // none, and a two-slash share keeps its server and share parts.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mdlFile::GetParentPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(mdlFile::GetParentPath(), env.root());
}

TEST(FilePaths, CreateFolderTreeMakesEveryMissingLevel)
{
    lwtest::StartupEnv env;
    const QString deep = env.root() + QStringLiteral("/A/B/C");
    // Only A exists beforehand, so B and C both have to be made.
    QDir().mkpath(env.root() + QStringLiteral("/A"));
    EXPECT_TRUE(mdlFile::CreateFolderTree(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // GetSubFolder creates the subfolder as well as returning its joined path.
    EXPECT_EQ(mdlFile::GetSubFolder(env.root() + QStringLiteral("/A"), QStringLiteral("D")), env.root() + QStringLiteral("/A/D"));
    EXPECT_TRUE(QFileInfo(env.root() + QStringLiteral("/A/D")).isDir());

    // Below a file nothing can be made: the result says so instead of raising.
    const QString file = env.root() + QStringLiteral("/plain.txt");
    ASSERT_TRUE(mdlFile::WriteTextFile(QStringLiteral("x"), file, false));
    // A path through a plain file cannot become a folder: CreateFolderTree returns false and
    // GetSubFolder an empty string.
    EXPECT_FALSE(mdlFile::CreateFolderTree(file + QStringLiteral("/sub")));
    EXPECT_TRUE(mdlFile::GetSubFolder(file, QStringLiteral("sub")).isEmpty());
}

TEST(FilePaths, WriteTextFileAppendsOrReplacesOneLine)
{
    lwtest::StartupEnv env;
    const QString file = env.root() + QStringLiteral("/t.txt");
    EXPECT_TRUE(mdlFile::WriteTextFile(QStringLiteral("一"), file, false));
    // true appends and false replaces; every line ends in CR LF, and a missing folder is not
    // created, so the last write fails.
    EXPECT_TRUE(mdlFile::WriteTextFile(QStringLiteral("二"), file, true));
    EXPECT_EQ(lwtest::readText(file), QStringLiteral("一\r\n二\r\n"));
    EXPECT_TRUE(mdlFile::WriteTextFile(QStringLiteral("三"), file, false));
    EXPECT_EQ(lwtest::readText(file), QStringLiteral("三\r\n"));
    EXPECT_FALSE(mdlFile::WriteTextFile(QStringLiteral("x"), env.root() + QStringLiteral("/missing/t.txt"), true));
}

TEST(FilePaths, DataFolderFollowsTheInstallationLayout)
{
    lwtest::StartupEnv env;
    struct Case {
        int runInfo;
        QString expected;
    } cases[] = {
        {1, env.root() + QStringLiteral("/Data")},
        {0, env.prog() + QStringLiteral("/Data")},
        {2, env.prog() + QStringLiteral("/Data")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runInfo);
        // Layout 1 keeps Data under env.root(); layouts 0 and 2 keep it under env.prog().
        gRunInfo = c.runInfo;
        EXPECT_EQ(mdlSystem::DataFolder(), c.expected);
    }
}

TEST(FilePaths, OpenFileDialogKinds)
{
    lwtest::StartupEnv env;
    // These defaults are the start folders of kinds whose case gives no initial path.
    gDftPathWork = QStringLiteral("/w");
    gDftPathBackup = QStringLiteral("/w/Backup");
    gDftPathRpt = QStringLiteral("/p/Report");
    gDftPathPhoto = QStringLiteral("/w/Image");
    // Keys match in any case; an initial folder loses its trailing slash; a report file starts in
    // the rpt folder when one is given and in its own folder otherwise; picex has no start folder
    // while pic uses the image folder; an unknown key gets the generic title and no filter.
    struct Case {
        const char *initial, *key, *rpt;
        const char16_t *title;
        const char *folder;
        const char16_t *firstFilter;
    } cases[] = {
        {"/d/Exp/", "XLS", "", u"电子表格文件", "/d/Exp", u"电子表格文件(*.xlsx;*.xls)"},
        {"", "mdb", "", u"数据库文件", "/w", u"数据库文件(*.db;*.mdb)"},
        {"", "csv", "", u"CSV 文件", "/w", u"CSV 文件(*.csv)"},
        {"", "bak", "", u"选用备份文件", "/w/Backup", u"备份文件(*.bak)"},
        {"/a/t.tab", "tab", "/b", u"打开", "/b", u"报表文件(*.tab)"},
        {"/a/t.tab", "tab", "", u"打开", "/a", u"报表文件(*.tab)"},
        {"", "picex", "", u"选用图片文件", "", u"所有图片文件"},
        {"", "pic", "", u"选用图片文件", "/w/Image", u"所有图片文件"},
        {"", "mdf", "", u"打开", "", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        const mdlFile::OpenFileKind kind = mdlFile::GetOpenFileKind(key);
        EXPECT_EQ(kind.title, QString::fromUtf16(c.title));
        // value(0) returns an empty string when the kind has no filters, which the mdf case relies
        // on.
        EXPECT_EQ(kind.filterPairs.value(0), QString::fromUtf16(c.firstFilter));
        EXPECT_EQ(mdlFile::OpenFileStartFolder(QString::fromUtf8(c.initial), key, QString::fromUtf8(c.rpt)),
                  QString::fromUtf8(c.folder));
    }
}

TEST(FilePaths, ShowOpenFileDlgLowerCasesTheKeyAndReturnsTheChoice)
{
    lwtest::StartupEnv env;
    lw::ScriptedMsgBox msg;
    // The scripted responder answers the next file dialog with this path instead of showing one.
    msg.answerFile(QStringLiteral("/d/Exp/a.xls"));
    QString key = QStringLiteral("XLS");
    EXPECT_EQ(mdlFile::ShowOpenFileDlg(QStringLiteral("/d/Exp/"), key), QStringLiteral("/d/Exp/a.xls"));
    // The key is passed by reference and comes back lower-cased.
    EXPECT_EQ(key, QStringLiteral("xls"));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().title, QStringLiteral("电子表格文件"));
    EXPECT_EQ(msg.last().request.initialPath, QStringLiteral("/d/Exp"));
    EXPECT_EQ(msg.last().request.defaultExt, QStringLiteral("xls"));  // the kind key

    msg.cancelFile();
    key = QStringLiteral("bak");
    // A cancelled dialog yields an empty string.
    EXPECT_TRUE(mdlFile::ShowOpenFileDlg(QString(), key).isEmpty());

    msg.answerFiles({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
    key = QStringLiteral("picex");
    // With the third argument true several files may be chosen, and the result is the shared
    // folder followed by each file name, separated by NUL characters.
    EXPECT_EQ(mdlFile::ShowOpenFileDlg(QString(), key, true),
              QStringLiteral("/p") + QChar(0) + QStringLiteral("a.jpg") + QChar(0) + QStringLiteral("b.jpg"));
}

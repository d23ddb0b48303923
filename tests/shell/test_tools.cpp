// Commands that hand work to another program (calculator, text editor, browser, mail program): when
// nothing can be started the status bar says what was looked for or what could not be opened. The status
// bar's panels at the smallest screen, and the support contact it shares with the about box.
#include "ShellEnv.h"

#include "FolderWriteLock.h"

#include "core/mdlFilePaths.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/ShellOpen.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/mdlShellTools.h"
#include "startup/mdlSystemIni.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// PATH for the lifetime of the scope.
class ToolsSearchPath {
public:
    explicit ToolsSearchPath(const QByteArray &path) : m_old(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ToolsSearchPath() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// The program-wide screen fit taken away for the lifetime of the scope, and put back when it was there: a
// test that installs the program's look (as the start does) leaves it behind in the test program, and it
// would make a window sized for the smallest supported screen fit the test platform's smaller one.
class WithoutScreenFit {
public:
    WithoutScreenFit()
    {
        if (QObject *fit = qApp->findChild<QObject *>(QStringLiteral("lwScreenFit"), Qt::FindDirectChildrenOnly)) {
            m_was = true;
            delete fit;
        }
    }
    ~WithoutScreenFit()
    {
        if (m_was)
            lw::ui::InstallScreenFit(qApp);
    }
    WithoutScreenFit(const WithoutScreenFit &) = delete;
    WithoutScreenFit &operator=(const WithoutScreenFit &) = delete;

private:
    bool m_was = false;
};

} // namespace

TEST(ShellTools, StartFirstProgramSaysWhatItLookedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An executable that the system cannot run (no program format).
    const QString broken = dir.filePath(QStringLiteral("lw-broken-tool"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02 not a program\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    struct Case {
        const char *name;
        QStringList programs;
        QString expected; // empty: started
    } cases[] = {
        {"none installed", {QStringLiteral("lw-no-calc"), QStringLiteral("lw-no-calc2")},
         QStringLiteral("【计算器】本机没有找到可用的程序（已查找 lw-no-calc、lw-no-calc2），请安装其中一个")},
        {"a later one is installed", {QStringLiteral("lw-no-calc"), QStringLiteral("true")}, QString()},
        {"found but cannot run", {QStringLiteral("lw-no-calc"), broken}, QStringLiteral("【计算器】无法启动 ") + broken},
        {"a broken one before a working one", {broken, QStringLiteral("true")}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lwshell::StartFirstProgram(QStringLiteral("计算器"), c.programs).toStdString(), c.expected.toStdString());
    }
}

TEST(ShellTools, OpenAddressSaysWhenNoProgramTakesIt)
{
    struct Case {
        const char *address;
        bool desktopTakesIt;
        const char *expected;
        bool handedOver; // the desktop was asked at all
    } cases[] = {
        {"http://example.com/home", true, "", true},
        {" http://example.com/home ", false, "【访问主页】无法打开 http://example.com/home：本机没有可以启动的浏览器", true},
        {"mailto:support@example.com", false, "【访问主页】无法打开 mailto:support@example.com：本机没有可以启动的邮件程序", true},
        {"", true, "【访问主页】没有设置地址", false},
        {"mailto:", true, "【访问主页】没有设置地址", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        int asked = 0;
        lw::setShellOpenHandler([&](const QUrl &) {
            ++asked;
            return c.desktopTakesIt;
        });
        EXPECT_EQ(lwshell::OpenAddress(QStringLiteral("访问主页"), QString::fromUtf8(c.address)).toStdString(),
                  std::string(c.expected));
        EXPECT_EQ(asked > 0, c.handedOver);
    }
    lw::setShellOpenHandler([](const QUrl &) { return true; });
}

TEST(ShellTools, CommandsThatStartNothingSayItInTheStatusBar)
{
    lwtest::ShellEnv env;
    ASSERT_TRUE(env.account().ok());
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    gMailTo = QStringLiteral("mailto:support@example.com");
    gURL = QStringLiteral("http://example.com/home");
    gURLAdv = QStringLiteral("http://example.com/notice");
    lw::setShellOpenHandler([](const QUrl &) { return false; });
    const ToolsSearchPath noPrograms("/nonexistent-lw-path");
    struct Case {
        int id;
        const char *starts;
    } cases[] = {
        {1020, "【给我Email】无法打开 mailto:support@example.com"},
        {1021, "【访问主页】无法打开 http://example.com/home"},
        {1118, "【查看公告】无法打开 http://example.com/notice"},
        {1197, "【查看公告】无法打开 http://example.com/notice"},
        {1026, "【计算器】本机没有找到可用的程序（已查找 gnome-calculator、"},
        {1185, "【记事本】本机没有找到可用的程序（已查找 gedit、"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        w.ShowStatusText(QString());
        w.ExecuteCommand(c.id);
        EXPECT_TRUE(w.PanelText(1).startsWith(QString::fromUtf8(c.starts))) << w.PanelText(1).toStdString();
    }
    lw::setShellOpenHandler([](const QUrl &) { return true; });
}

TEST(ShellStatusBar, PanelsGiveWayAtTheSmallestScreenAndKeepTheirTexts)
{
    const WithoutScreenFit exactSize; // the window is 1024 pixels wide, whatever the test screen is
    lwtest::ShellEnv env;
    ASSERT_TRUE(env.account().ok());
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    const QString path = QStringLiteral("/home/someone/Korvane软件/Korvane固定资产管理系统/一个很长的帐套名称/LedgerwynData.sys");
    const QString note = QStringLiteral("【资产折旧】在此版本中尚未提供，请等待以后的版本，或者联系技术支持");
    w.SetPanelText(1, note);
    w.SetPanelText(3, QStringLiteral("单机版"));
    w.SetPanelText(4, path);
    w.resize(1024, 768);
    w.show();
    QApplication::processEvents();

    QStatusBar *bar = w.statusBar();
    QList<QLabel *> panels;
    for (int i = 1; i <= 7; ++i) {
        auto *panel = bar->findChild<QLabel *>(QStringLiteral("Panel%1").arg(i));
        ASSERT_NE(panel, nullptr) << i;
        panels << panel;
    }
    for (int i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QRect g = panels[i]->geometry();
        EXPECT_GT(g.width(), 0);
        EXPECT_GE(g.left(), 0);
        EXPECT_LE(g.right(), bar->width());
        if (i + 1 < panels.size()) {
            EXPECT_LT(g.right(), panels[i + 1]->geometry().left()); // no panel drawn over the next
        }
    }
    // The edition and the clock are never cut; the long texts are shortened on screen only.
    EXPECT_GE(panels[2]->width(), panels[2]->fontMetrics().horizontalAdvance(QStringLiteral("单机版")));
    EXPECT_GE(panels[6]->width(), panels[6]->fontMetrics().horizontalAdvance(w.PanelText(7)));
    EXPECT_GE(panels[0]->width(), 200);
    // The note is cut only after the support text and the path have given up what they can.
    if (panels[0]->width() < panels[0]->fontMetrics().horizontalAdvance(note)) {
        EXPECT_LE(panels[1]->width(), 100);
        EXPECT_LE(panels[3]->width(), 100);
    }
    EXPECT_EQ(w.PanelText(1), note);
    EXPECT_EQ(w.PanelText(4), path);
    w.hide();
}

TEST(ShellStatusBar, OneSupportNumberInTheStatusBarAndTheAboutBox)
{
    lwtest::ShellEnv env;
    ASSERT_TRUE(env.account().ok());
    struct Case {
        const char *telephone;
        const char *mobile;
        const char *qq;
        const char *status;
        const char *about;
    } cases[] = {
        {"400-000-0000", "138-0000-0000", "800000000", "技术支持电话：138-0000-0000 QQ:800000000",
         "技术支持电话：138-0000-0000 QQ:800000000 座机：400-000-0000"},
        {"", "138-0000-0000", "", "技术支持电话：138-0000-0000", "技术支持电话：138-0000-0000"},
        {"138-0000-0000", "138-0000-0000", "", "技术支持电话：138-0000-0000", "技术支持电话：138-0000-0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.about);
        gTelePhone = QString::fromUtf8(c.telephone);
        gMobile = QString::fromUtf8(c.mobile);
        gQQ = QString::fromUtf8(c.qq);
        env.recreateMain();
        EXPECT_EQ(env.main().PanelText(2).toStdString(), std::string(c.status));
        frmAbout about;
        about.Form_Load();
        EXPECT_EQ(about.lblTelePhone->text().toStdString(), std::string(c.about));
    }
}

TEST(ShellTools, UnwritableFolderIsTheOneThatMustHoldTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString shut = dir.filePath(QStringLiteral("shut"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QDir().mkpath(shut));
    lwtest::FolderWriteLock lock(shut);
    if (!lock.locked())
        GTEST_SKIP() << "a folder cannot be made unwritable here";
    struct Case {
        const char *name;
        QString file;
        QString expected;
    } cases[] = {
        {"a writable folder", open + QStringLiteral("/a.sys"), QString()},
        {"a folder still to be made below a writable one", open + QStringLiteral("/x/y/a.sys"), QString()},
        {"a folder that refuses", shut + QStringLiteral("/a.sys"), QDir::toNativeSeparators(shut)},
        {"a folder to be made below one that refuses", shut + QStringLiteral("/Data/a.sys"),
         QDir::toNativeSeparators(shut + QStringLiteral("/Data"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mdlFile::UnwritableFolderOf(c.file).toStdString(), c.expected.toStdString());
    }
}

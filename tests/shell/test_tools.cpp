// Commands that hand work to another program (calculator, text editor, browser, mail program): when
// nothing can be started the status bar says what was looked for or what could not be opened.
#include "ShellEnv.h"

#include "platform/ui/ShellOpen.h"
#include "shell/frmMain.h"
#include "shell/mdlShellTools.h"
#include "startup/mdlSystemIni.h"

#include <QFile>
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

// The command table, the run-time rules of the controls, the saved tool-bar layout, the command line and
// the icon set.
#include "shell/CommandTable.h"
#include "shell/mdlIcons.h"
#include "shell/mdlMain.h"
#include "shell/mdlSystemToolBar.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using lwshell::CommandBarState;
using lwshell::ControlUpdate;

TEST(CommandTable, EveryControlOfTheBarsHasACommand)
{
    // Recursion into items means buttons nested inside menus are checked too; every button needs a
    // table command and a non-empty caption.
    std::function<void(const QList<lwshell::ControlDef> &)> walk = [&](const QList<lwshell::ControlDef> &items) {
        for (const lwshell::ControlDef &c : items) {
            if (c.kind == lwshell::ControlKind::Button) {
                SCOPED_TRACE(c.id);
                EXPECT_NE(lwshell::findCommand(c.id), nullptr);
                EXPECT_FALSE(c.caption.isEmpty());
            }
            walk(c.items);
        }
    };
    walk(lwshell::designedMenuBar());
    walk(lwshell::designedToolBar());
    walk(lwshell::addedToolBarButtons());
    QSet<int> ids;
    for (const lwshell::CommandDef &def : lwshell::commandTable())
        EXPECT_FALSE(ids.contains(def.id)) << def.id; // one entry per id
    // findCommand returns null for an id no table entry has.
    EXPECT_EQ(lwshell::findCommand(424242), nullptr);
}

TEST(CommandTable, IconsForEveryKey)
{
    const QStringList &shared = lwshell::ToolBarImageKeys();
    // The shared image list holds 88 keys, and each one must resolve to an icon.
    EXPECT_EQ(shared.size(), 88);
    for (const QString &key : shared) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(lwshell::HasIcon(key));
    }
    // The tool-bar buttons all have a picture; a few menu items have none, as designed.
    for (const lwshell::ControlDef &c : lwshell::addedToolBarButtons())
        EXPECT_FALSE(lwshell::CommandIcon(c.id).isNull()) << c.id;
    // A null QIcon means no picture: 1029 has one, while the five ids below are menu items drawn
    // without a picture.
    EXPECT_FALSE(lwshell::CommandIcon(1029).isNull());
    for (int id : {1031, 1092, 1185, 1188, 1193})
        EXPECT_TRUE(lwshell::CommandIcon(id).isNull()) << id;
    for (const lwshell::CommandDef &def : lwshell::commandTable()) {
        if (!def.iconKey.isEmpty()) {
            EXPECT_TRUE(lwshell::HasIcon(def.iconKey)) << def.id;
        }
    }
    // A key with no icon yields a null icon instead of failing.
    EXPECT_TRUE(lwshell::IconForKey(QStringLiteral("ZCJT")).isNull());
}

TEST(CommandTable, UpdateRules)
{
    // setVisible and setChecked say whether the rule touches that property; visible and checked
    // are compared only when it does.
    struct Case {
        const char *what;
        int id;
        CommandBarState state;
        bool setVisible, visible, setChecked, checked;
        const char *caption; // nullptr: caption unchanged
    };
    CommandBarState base;
    // with copies the default state and applies one change, so each case differs from base only in
    // the field it names.
    auto with = [base](auto change) {
        CommandBarState s = base;
        change(s);
        return s;
    };
    // For example, 1078 changes its caption with hasActiveChild. The icon-size items are checked
    // only when their size matches: 1097 and 1103 at sizes 2 and 0, and 1100 not at 2.
    const Case cases[] = {
        {"update online hidden", 1023, base, true, false, false, false, nullptr},
        {"calendar hidden", 1030, base, true, false, false, false, nullptr},
        {"login without child", 1078, with([](CommandBarState &s) { s.hasActiveChild = false; }), false, true, false, false, "用户登录"},
        {"switch with child", 1078, with([](CommandBarState &s) { s.hasActiveChild = true; }), false, true, false, false, "切换用户"},
        {"large icons", 1097, with([](CommandBarState &s) { s.iconSize = 2; }), false, true, true, true, nullptr},
        {"medium not checked", 1100, with([](CommandBarState &s) { s.iconSize = 2; }), false, true, true, false, nullptr},
        {"small icons", 1103, with([](CommandBarState &s) { s.iconSize = 0; }), false, true, true, true, nullptr},
        {"compact single-user", 1188, with([](CommandBarState &s) { s.dbType = 0; }), true, true, false, false, nullptr},
        {"compact network", 1188, with([](CommandBarState &s) { s.dbType = 1; }), true, false, false, false, nullptr},
        {"upgrade without debug", 1193, with([](CommandBarState &s) { s.showDebug = 0; }), true, false, false, false, nullptr},
        {"upgrade with debug", 1193, with([](CommandBarState &s) { s.showDebug = 1; }), true, true, false, false, nullptr},
        {"status bar shown", 59393, with([](CommandBarState &s) { s.statusBarVisible = true; }), false, true, true, true, nullptr},
        {"status bar hidden", 59393, with([](CommandBarState &s) { s.statusBarVisible = false; }), false, true, true, false, nullptr},
        {"theme 2003", 1060, with([](CommandBarState &s) { s.visualTheme = 2; }), false, true, true, true, nullptr},
        {"theme 2000 off", 1061, with([](CommandBarState &s) { s.visualTheme = 2; }), false, true, true, false, nullptr},
        {"other id untouched", 1029, base, false, true, false, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ControlUpdate u = lwshell::updateRule(c.id, c.state);
        EXPECT_EQ(u.setVisible, c.setVisible);
        // The value is meaningful only when the rule sets the property, so it is compared only
        // then.
        if (c.setVisible) {
            EXPECT_EQ(u.visible, c.visible);
        }
        EXPECT_EQ(u.setChecked, c.setChecked);
        if (c.setChecked) {
            EXPECT_EQ(u.checked, c.checked);
        }
        // A null caption in the case means the rule must leave setCaption false.
        EXPECT_EQ(u.setCaption, c.caption != nullptr);
        if (c.caption) {
            EXPECT_EQ(u.caption, QString::fromUtf8(c.caption));
        }
    }
    // Sizes 0, 1 and 2 map to 16, 24 and 32 pixels; any other size, such as 7, yields 0.
    EXPECT_EQ(lwshell::iconPixelsForSize(0), 16);
    EXPECT_EQ(lwshell::iconPixelsForSize(1), 24);
    EXPECT_EQ(lwshell::iconPixelsForSize(2), 32);
    EXPECT_EQ(lwshell::iconPixelsForSize(7), 0);
}

TEST(CommandTable, ExternalToolSettings)
{
    struct Case {
        const char *setting;
        const char *caption;
        const char *target;
    } cases[] = {
        {"/usr/bin/xcalc|计算工具", "计算工具", "/usr/bin/xcalc"},
        {"/usr/bin/xcalc", "", "/usr/bin/xcalc"},
        {"/usr/bin/xcalc|", "", "/usr/bin/xcalc"},
        {"", "", ""},
        {"http://a|主页|x", "主页", "http://a"},
    };
    // A setting reads target|caption. The target is the text before the first bar and the caption
    // the second part; later parts are dropped, and a missing or empty caption gives an empty
    // string.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(lwshell::externalToolCaption(QString::fromUtf8(c.setting)), QString::fromUtf8(c.caption));
        EXPECT_EQ(lwshell::externalToolTarget(QString::fromUtf8(c.setting)), QString::fromUtf8(c.target));
    }
    // The five tool command ids map to slots 1 to 5, and any other id, such as 1029, maps to 0.
    EXPECT_EQ(mdlSystem::QueryToolNumber(1104), 1);
    EXPECT_EQ(mdlSystem::QueryToolNumber(1027), 2);
    EXPECT_EQ(mdlSystem::QueryToolNumber(1030), 3);
    EXPECT_EQ(mdlSystem::QueryToolNumber(1028), 4);
    EXPECT_EQ(mdlSystem::QueryToolNumber(1160), 5);
    EXPECT_EQ(mdlSystem::QueryToolNumber(1029), 0);
}

TEST(ToolBarLayout, LinesReadBack)
{
    lwshell::SavedButton b;
    b.id = 1136;
    b.beginGroup = true;
    b.visible = false;
    // The caption deliberately holds { and | of its own. The line reads id|group_visible{caption,
    // and parsing takes everything after the first { as the caption, so they survive the round
    // trip.
    b.caption = QStringLiteral("资产{变更|x_1");
    EXPECT_EQ(lwshell::formatToolBarLine(b), QStringLiteral("1136|1_0{资产{变更|x_1"));
    const lwshell::SavedButton back = lwshell::parseToolBarLine(lwshell::formatToolBarLine(b), lwshell::SavedButton());
    EXPECT_EQ(back.id, 1136);
    EXPECT_TRUE(back.beginGroup);
    EXPECT_FALSE(back.visible);
    EXPECT_EQ(back.caption, b.caption);

    struct Case {
        const char *line;
        int id;
        bool group, visible;
        const char *caption;
    } cases[] = {
        {"1029|0_1{系统选项", 1029, false, true, "系统选项"},
        {"1182", 1182, false, true, "系统选项"}, // no parts: those of the line before
        {"1043{人事", 1043, false, true, "人事"},
        {"x|1_0{y", 0, true, false, "y"},         // no leading number: id 0 (skipped by the loader)
        {"  77|1_1{a", 77, true, true, "a"},
    };
    // Each parsed result becomes previous for the next line. So 1182 takes the flags and caption
    // of the 1029 line, and 1043 keeps the 0_1 flags inherited through it. Leading blanks before
    // the id are tolerated.
    lwshell::SavedButton previous; // first line: no caption, no group, not visible
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const lwshell::SavedButton r = lwshell::parseToolBarLine(QString::fromUtf8(c.line), previous);
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.beginGroup, c.group);
        EXPECT_EQ(r.visible, c.visible);
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption));
        previous = r;
    }
    // A bare id after a default button inherits visible off.
    EXPECT_FALSE(lwshell::parseToolBarLine(QStringLiteral("5"), lwshell::SavedButton()).visible);
}

TEST(CommandLine, Cleaned)
{
    // GetCmdLine ignores the program name, strips quotes and outer blanks, and stops at the first
    // slash or tab. That is why a Unix path yields nothing, while a Windows path followed by /open
    // keeps just the path.
    struct Case {
        QStringList args;
        const char *expected;
    } cases[] = {
        {{"prog"}, ""},
        {{"prog", "\"/data/my file.sys\"", "/x"}, ""}, // a slash inside the path cuts it there
        {{"prog", "\"D:\\data\\a.sys\"", "/open"}, "D:\\data\\a.sys"},
        {{"prog", "   ", "\"\""}, ""},
        {{"prog", "/silent"}, ""},
        {{"prog", "abc\tdef/ghi"}, "abc"},
        {{"prog", " a\"b\"c "}, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(mdlMain::GetCmdLine(c.args), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(mdlMain::AlreadyRunningText(QStringLiteral("Ledgerwyn")), QStringLiteral("程序Ledgerwyn 已经运行！"));
}

} // namespace

// ---- save dialog by file kind ----------------------------------------------------------------------------

#include "../users/AccountEnv.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/frmSplash.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemSetting.h"

#include <QDir>
#include <QFile>

namespace {

TEST(SaveFileDialog, KindsFoldersAndReadOnlyFiles)
{
    lwtest::TempDataDir dir;
    // Each default folder gets its own subfolder of the temporary directory, so the expected
    // initial paths are known.
    gDftPathWork = dir.file(QStringLiteral("work"));
    gDftPathOutput = dir.file(QStringLiteral("out"));
    gDftPathRpt = dir.file(QStringLiteral("rpt"));
    gDftPathBackup = dir.file(QStringLiteral("bak"));
    gDftPathMtl = dir.file(QStringLiteral("mtl"));
    const QString other = dir.file(QStringLiteral("other"));
    // initial is the given path when there is one, with a trailing slash dropped. Otherwise it is
    // the kind's default folder: output for xls, xlsx and pdf, rpt for tab, and work, mtl or
    // backup for grd, mtl and bak. An unknown kind gets none. A name typed without an extension
    // gets the kind appended, as d becomes d.xlsx.
    struct Case {
        const char *what;
        QString path;
        const char *kind;
        QString initial;   // what the dialog starts with
        const char *filter;
        QString answer;    // chosen file (empty: cancel)
        QString result;
    } cases[] = {
        {"xls, no path", QString(), "XLS", gDftPathOutput, "Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.xls)|*.xls|所有文件(*.*)|*.*",
         other + QStringLiteral("/a.xls"), other + QStringLiteral("/a.xls")},
        {"xls in another folder", other + QStringLiteral("/b.xls"), "xls", other + QStringLiteral("/b.xls"),
         "Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.xls)|*.xls|所有文件(*.*)|*.*", other + QStringLiteral("/b.xls"), other + QStringLiteral("/b.xls")},
        {"xlsx, a name typed without its extension", QString(), "xlsx", gDftPathOutput,
         "Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*", other + QStringLiteral("/d"),
         other + QStringLiteral("/d.xlsx")},
        {"tab, folder only", other + QStringLiteral("/"), "tab", other,
         "报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*", QString(), QString()},
        {"tab, no path", QString(), "tab", gDftPathRpt, "报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*",
         gDftPathRpt + QStringLiteral("/t"), gDftPathRpt + QStringLiteral("/t.tab")},
        {"pdf", QString(), "pdf", gDftPathOutput, "PDF文件(*.pdf)|*.pdf|所有文件(*.*)|*.*",
         other + QStringLiteral("/p"), other + QStringLiteral("/p.pdf")},
        {"grd", QString(), "grd", gDftPathWork, "设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*", QString(), QString()},
        {"mtl", QString(), "mtl", gDftPathMtl, "电子表格文件(*.mtl)|*.mtl|所有文件(*.*)|*.*", QString(), QString()},
        {"bak", QString(), "bak", gDftPathBackup, "备份文件(*.bak)|*.bak|所有文件(*.*)|*.*", QString(), QString()},
        {"unknown kind", QString(), "zzz", QString(), "", other + QStringLiteral("/c"), other + QStringLiteral("/c.zzz")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ScriptedMsgBox msg;
        // Each case scripts exactly one file-dialog answer; an empty one cancels, and the call
        // then returns an empty string.
        if (c.answer.isEmpty())
            msg.cancelFile();
        else
            msg.answerFile(c.answer);
        EXPECT_EQ(mdlSoftParm::ShowSaveFileDlg(c.path, QString::fromLatin1(c.kind), QString()), c.result);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().request.initialPath, c.initial);
        EXPECT_EQ(msg.last().request.filter, QString::fromUtf8(c.filter));
        // The kind is passed through unchanged, so XLS stays upper case even though it is matched
        // like xls.
        EXPECT_EQ(msg.last().request.defaultExt, QString::fromLatin1(c.kind));  // the kind as passed
        EXPECT_EQ(msg.last().title, QStringLiteral("另存为..."));
    }

    // An existing read-only file is asked about once more.
    const QString ro = dir.writeText(QStringLiteral("other/ro.xls"), QStringLiteral("x"));
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    // The chosen read-only file triggers a second, message-box call, and the dialog's title is the
    // one the caller passed. No returns an empty string and Yes returns the path.
    for (int answer : {lw::vbNo, lw::vbYes}) {
        SCOPED_TRACE(answer);
        lw::ScriptedMsgBox msg;
        msg.answerFile(ro).answer(answer);
        EXPECT_EQ(mdlSoftParm::ShowSaveFileDlg(QString(), QStringLiteral("xls"), QStringLiteral("导出")),
                  answer == lw::vbYes ? ro : QString());
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.calls().at(0).title, QStringLiteral("导出"));
        EXPECT_EQ(msg.last().text, QLatin1Char('[') + ro + QStringLiteral("]是一个只读文件,是否强行覆盖它?"));
    }
    // The owner's write permission removed above is given back at the end of the test.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(Identity, VersionLabelsAndTitle)
{
    EXPECT_EQ(mdlSoftParm::VersionText(2, 9, 9), QStringLiteral("2.9.9"));
    EXPECT_EQ(frmSplash::VersionLabel(), QStringLiteral("版本：") + mdlSoftParm::VersionText());
    // Called before the caption is set and again afterwards, so the title is built from a known
    // start and the identity is rebuilt for whatever runs next.
    mdlSoftParm::InitSoftIdentity();
    // The title is a fixed prefix followed by the module caption, which replaces the edition name.
    gSoftParmCaption = QStringLiteral("资产管理"); // the module row replaces the edition name
    EXPECT_EQ(mdlSoftParm::AppTitle(), QStringLiteral("Korvane资产管理"));
    mdlSoftParm::InitSoftIdentity();
}

} // namespace

#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"

#include "MessageGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace lw;

TEST(DialogHub, MessageBoxFlagsReachTheResponderSplitIntoButtonsIconAndDefault)
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvane固定资产管理系统"));
    struct Case {
        int flags;
        const char *title;
        int answer;
        int buttons;
        int icon;
        int defaultButton;
        const char *shownTitle;
    };
    const Case cases[] = {
        {vbOKOnly, "标题", vbOK, vbOKOnly, 0, 0, "标题"},
        {vbOKOnly + vbInformation, "", vbOK, vbOKOnly, vbInformation, 0, "Korvane固定资产管理系统"},
        {vbYesNo + vbQuestion, "提示", vbNo, vbYesNo, vbQuestion, 0, "提示"},
        {vbYesNo + vbQuestion + vbDefaultButton2, "提示", vbYes, vbYesNo, vbQuestion, 1, "提示"},
        {vbYesNoCancel + vbExclamation + vbDefaultButton3, "提示", vbCancel, vbYesNoCancel, vbExclamation, 2, "提示"},
        {vbOKCancel + vbCritical, "错误", vbCancel, vbOKCancel, vbCritical, 0, "错误"},
        {vbAbortRetryIgnore, "t", vbIgnore, vbAbortRetryIgnore, 0, 0, "t"},
        {vbRetryCancel + vbSystemModal, "t", vbRetry, vbRetryCancel, 0, 0, "t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_EQ(MsgBox(QStringLiteral("内容"), c.flags, QString::fromUtf8(c.title)), c.answer);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().kind, DialogKind::MessageBox);
        EXPECT_EQ(msg.last().text, QStringLiteral("内容"));
        EXPECT_EQ(msg.last().title, QString::fromUtf8(c.shownTitle));
        EXPECT_EQ(msg.last().buttons, c.buttons);
        EXPECT_EQ(msg.last().icon, c.icon);
        EXPECT_EQ(msg.last().request.defaultButton, c.defaultButton);
        EXPECT_TRUE(msg.errors().isEmpty());
    }
}

TEST(DialogHub, AskYesNoIsAQuestionBox)
{
    struct Case {
        int answer;
        bool defaultNo;
        bool expected;
        int defaultButton;
    };
    const Case cases[] = {{vbYes, false, true, 0}, {vbNo, false, false, 0}, {vbYes, true, true, 1}, {vbNo, true, false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_EQ(AskYesNo(QStringLiteral("确定要退出系统吗？"), QStringLiteral("提示"), c.defaultNo), c.expected);
        EXPECT_EQ(msg.last().buttons, vbYesNo);
        EXPECT_EQ(msg.last().icon, vbQuestion);
        EXPECT_EQ(msg.last().request.defaultButton, c.defaultButton);
    }
}

TEST(DialogHub, InputBoxGivesTheTextOrEmptyWhenCancelled)
{
    ScriptedMsgBox msg;
    msg.answerInput(QStringLiteral("新名称")).cancelInput().answerInput(QString());
    bool ok = false;
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QStringLiteral("输入"), QStringLiteral("旧"), &ok),
              QStringLiteral("新名称"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg.last().request.defaultText, QStringLiteral("旧"));
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QString(), QStringLiteral("旧"), &ok), QString());
    EXPECT_FALSE(ok);
    // An accepted empty text is told apart from a cancel only by ok.
    EXPECT_EQ(InputBox(QStringLiteral("请输入名称"), QString(), QString(), &ok), QString());
    EXPECT_TRUE(ok);
    EXPECT_EQ(msg.count(), 3);
}

TEST(DialogHub, FileAndFolderDialogsGiveThePathOrEmpty)
{
    ScriptedMsgBox msg;
    msg.answerFile(QStringLiteral("/tmp/a.xls"))
        .cancelFile()
        .answerFile(QStringLiteral("/tmp/out.csv"))
        .answerFiles({QStringLiteral("/tmp/1.txt"), QStringLiteral("/tmp/2.txt")})
        .answerFile(QStringLiteral("/tmp/backup"))
        .cancelFile();
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开"), QStringLiteral("Excel文件(*.xls)|*.xls")), QStringLiteral("/tmp/a.xls"));
    EXPECT_EQ(msg.last().kind, DialogKind::OpenFile);
    EXPECT_EQ(msg.last().request.filter, QStringLiteral("Excel文件(*.xls)|*.xls"));
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开")), QString());
    EXPECT_EQ(GetSaveFileName(QStringLiteral("保存"), QString(), QStringLiteral("/tmp")), QStringLiteral("/tmp/out.csv"));
    EXPECT_EQ(msg.last().kind, DialogKind::SaveFile);
    EXPECT_EQ(msg.last().request.initialPath, QStringLiteral("/tmp"));
    EXPECT_EQ(GetOpenFileNames(QStringLiteral("打开")),
              (QStringList{QStringLiteral("/tmp/1.txt"), QStringLiteral("/tmp/2.txt")}));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("选择文件夹")), QStringLiteral("/tmp/backup"));
    EXPECT_EQ(msg.last().kind, DialogKind::Folder);
    EXPECT_EQ(GetOpenFileNames(QStringLiteral("打开")), QStringList());
}

TEST(DialogHub, WithoutResponderOrDisplayACallWarnsAndGivesTheCancelAnswer)
{
    ASSERT_EQ(dialogResponder(), nullptr);
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    struct Case {
        int flags;
        int expected;
    };
    const Case cases[] = {
        {vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbYesNo, vbNo}, {vbYesNoCancel, vbCancel},
        {vbAbortRetryIgnore, vbAbort}, {vbRetryCancel, vbCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        lwtest::AllowQtWarnings allow;
        EXPECT_EQ(MsgBox(QStringLiteral("无人回答"), c.flags), c.expected);
        EXPECT_TRUE(allow.seen().contains(QStringLiteral("无人回答")));
    }
    lwtest::AllowQtWarnings allow;
    bool ok = true;
    EXPECT_EQ(InputBox(QStringLiteral("p"), QString(), QStringLiteral("d"), &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetOpenFileName(QStringLiteral("打开")), QString());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("选择")), QString());
    EXPECT_EQ(allow.seen().count(QLatin1Char('\n')), 3);
}

TEST(DialogHub, SystemFiltersBecomeQtFilters)
{
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"", ""},
        {"Excel文件(*.xls)|*.xls", "Excel文件(*.xls) (*.xls)"},
        {"文本文件|*.txt;*.csv|所有文件(*.*)|*.*", "文本文件 (*.txt *.csv);;所有文件(*.*) (*.*)"},
        {"Images (*.png *.jpg);;Any (*)", "Images (*.png *.jpg);;Any (*)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(DialogHub, WaitCursorNestsAndRestores)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
            inner.restore();
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

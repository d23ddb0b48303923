// The help manual of the Help menu (found beside the program, or named when missing) and the system lock
// of the account set: its question and result for each stored value, and a write that fails.
#include "ShellEnv.h"

#include "core/mdlAccountParm.h"
#include "core/mdlSoftIdentity.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "shell/frmMain.h"
#include "shell/mdlSystemHelp.h"
#include "startup/mdlSystemParm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The lock and unlock questions are compared in full with the text ProcSysLock shows, so any
// change to the wording must be made here too.
const QString kLockQuestion = QStringLiteral("是否确定锁定系统？\n锁定之后，将只有具有系统锁定功能的人进入帐套哦，"
                                             "其他用户均无法进入帐套操作？");
const QString kUnlockQuestion = QStringLiteral("当前系统已经锁定，是否确定解锁？");

// This reads the row straight from the table, so each test can compare it with GetParmValue's
// answer and catch a value held only in memory.
QString helpLockStored(lwtest::ShellEnv &env)
{
    return env.account().value(QStringLiteral("Select Value From Pub_ParmSet Where Code='SysLock'"));
}

} // namespace

TEST(ShellHelp, ManualOpensBesideTheProgramOrIsNamedWhenMissing)
{
    lwtest::ShellEnv env;
    ASSERT_TRUE(env.account().ok());
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    const QString file = mdlSystem::HelpFilePath();
    // The manual's folder must equal the program folder given by prog() in full.
    EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(env.account().prog()).absoluteFilePath());
    EXPECT_TRUE(file.endsWith(QStringLiteral("固定资产管理系统软件操作手册.html"))) << file.toStdString();

    struct Case {
        const char *name;
        bool present;
        bool desktopTakesIt;
        const char *message; // empty: no message box
    } cases[] = {
        {"shipped and opened", true, true, ""},
        {"missing", false, true, "无法显示帮助文件[%1]，该工程没有相关联的帮助。"},
        {"no viewer on the desktop", true, false, "无法打开帮助文件[%1]：桌面上没有能显示它的程序。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed at the start of each case, so the missing case truly finds nothing;
        // the present cases write a small page back.
        QFile::remove(file);
        if (c.present) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html><body>手册</body></html>");
        }
        QList<QUrl> opened;
        // The handler records each URL it is asked to open, and its return value stands for
        // whether the desktop could show it.
        lw::setShellOpenHandler([&](const QUrl &url) {
            opened.append(url);
            return c.desktopTakesIt;
        });
        lw::ScriptedMsgBox msg;
        // An empty message means no box is expected; an OK is queued only when a box is expected,
        // and the count check below catches any extra box.
        const bool expectMessage = *c.message != '\0';
        if (expectMessage)
            msg.answer(lw::vbOK);
        w.ExecuteCommand(1022);
        // The missing case never tries to open anything, while the no-viewer case tries once and
        // then shows its message.
        EXPECT_EQ(opened.size(), c.present ? 1 : 0);
        if (!opened.isEmpty()) {
            EXPECT_EQ(opened.first().toLocalFile(), file);
        }
        ASSERT_EQ(msg.count(), expectMessage ? 1 : 0);
        if (expectMessage) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(file)));
            EXPECT_EQ(msg.last().icon, lw::vbInformation);
        }
        // The handler is reset at the end of each case because the lambda refers to opened and c,
        // which go out of scope when the case ends.
        lw::setShellOpenHandler([](const QUrl &) { return true; });
    }
}

TEST(ShellSysLock, EachStoredValueGetsItsQuestionAndResult)
{
    using Outcome = mdlSystem::SysLockOutcome;
    struct Case {
        const char *name;
        const char *stored; // nullptr: no row yet
        const char *warning; // shown before the question; empty: none
        bool unlockQuestion;
        int answer;
        Outcome outcome;
        const char *after;
    } cases[] = {
        {"first use, cancelled", nullptr, "", false, lw::vbCancel, Outcome::Cancelled, "0"},
        {"first use, locked", nullptr, "", false, lw::vbOK, Outcome::Locked, "1"},
        {"unlocked, locked", "0", "", false, lw::vbOK, Outcome::Locked, "1"},
        {"locked, unlocked", "1", "", true, lw::vbOK, Outcome::Unlocked, "0"},
        {"locked, cancelled", "1", "", true, lw::vbCancel, Outcome::Cancelled, "1"},
        {"2 counts as locked", "2", "", true, lw::vbOK, Outcome::Unlocked, "0"},
        {"-1 counts as unlocked", "-1", "", false, lw::vbOK, Outcome::Locked, "1"},
        {"not a number", "abc", "系统锁定标志[abc]不是数字，按未锁定处理。", false, lw::vbOK, Outcome::Locked, "1"},
        {"empty", "", "系统锁定标志[]不是数字，按未锁定处理。", false, lw::vbCancel, Outcome::Cancelled, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::ShellEnv env;
        ASSERT_TRUE(env.account().ok());
        env.login(2, QStringLiteral("Admin"));
        // Both the table row and gDicParmSet's entry are dropped, so no value from a previous case
        // reaches this one.
        env.account().exec(QStringLiteral("Delete From Pub_ParmSet Where Code='SysLock'"));
        gDicParmSet.remove(QStringLiteral("SysLock"));
        if (c.stored) {
            ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("SysLock"), QString::fromUtf8(c.stored)));
        }

        // Answers are queued in the order the boxes appear: the warning, then the question, then
        // the result note, which comes only after an OK; "not a number" answered OK expects 1 + 2
        // = 3 boxes.
        lw::ScriptedMsgBox msg;
        const bool warned = *c.warning != '\0';
        if (warned)
            msg.answer(lw::vbOK);
        msg.answer(c.answer);
        if (c.answer == lw::vbOK)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlSystem::ProcSysLock(), c.outcome);

        int at = 0;
        ASSERT_EQ(msg.count(), (warned ? 1 : 0) + (c.answer == lw::vbOK ? 2 : 1));
        if (warned) {
            EXPECT_EQ(msg.calls().at(at).text, QString::fromUtf8(c.warning));
            EXPECT_EQ(msg.calls().at(at).icon, lw::vbExclamation);
            ++at;
        }
        EXPECT_EQ(msg.calls().at(at).text, c.unlockQuestion ? kUnlockQuestion : kLockQuestion);
        EXPECT_EQ(msg.calls().at(at).icon, lw::vbQuestion);
        EXPECT_EQ(msg.calls().at(at).title, mdlSoftParm::AppTitle());
        if (c.answer == lw::vbOK) {
            EXPECT_EQ(msg.last().text, c.outcome == Outcome::Locked ? QStringLiteral("系统已锁定！")
                                                                    : QStringLiteral("系统已解锁！"));
            EXPECT_EQ(msg.last().icon, lw::vbInformation);
        }
        EXPECT_EQ(helpLockStored(env), QString::fromUtf8(c.after));
        // The default "x" would come back only if no value were stored; even the empty case
        // expects "", so a row must exist after every case.
        EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("SysLock"), QStringLiteral("x")), QString::fromUtf8(c.after));
    }
}

TEST(ShellSysLock, FailedWriteNeverReportsSuccessAndKeepsTheState)
{
    lwtest::ShellEnv env;
    ASSERT_TRUE(env.account().ok());
    env.login(2, QStringLiteral("Admin"));
    // Storing "0" first means the row exists, so the lock's write is an update, which the trigger
    // below refuses.
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("SysLock"), QStringLiteral("0")));
    QString error;
    // The trigger aborts every update of Pub_ParmSet, which makes the lock's write fail while
    // reads still work.
    ASSERT_TRUE(env.account().execRaw(
        QStringLiteral("Create Trigger lw_refuse_parm Before Update On Pub_ParmSet "
                       "Begin Select Raise(Abort, 'refused'); End;"),
        &error))
        << error.toStdString();

    lw::ScriptedMsgBox msg;
    // The first OK confirms the question, and the second dismisses the failure notice.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    EXPECT_EQ(mdlSystem::ProcSysLock(), mdlSystem::SysLockOutcome::WriteFailed);
    ASSERT_EQ(msg.count(), 2);
    EXPECT_EQ(msg.last().text, QStringLiteral("无法保存系统锁定标志，系统未锁定。"));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    // No box at all, not only the last one, may claim that the system is locked.
    for (const lw::ScriptedMsgBox::Call &call : msg.calls())
        EXPECT_NE(call.text, QStringLiteral("系统已锁定！"));
    EXPECT_EQ(helpLockStored(env), QStringLiteral("0"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("SysLock"), QStringLiteral("x")), QStringLiteral("0"));
    // The failed write must also leave at least one line in the account's log.
    EXPECT_FALSE(env.account().logLines().isEmpty());
}

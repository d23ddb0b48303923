/*
 * Tests the responder that stands in for message boxes, input boxes, file dialogs and colour
 * dialogs. Answers are queued in order and each dialog call takes the next one and is recorded. A
 * call whose queued answer does not fit gets the refusing result (vbNo, vbCancel, an empty string,
 * no colour) and is reported through the failure handler. An answer never taken is reported when
 * the responder ends. Responders nest: the newest one serves until it is destroyed.
 */
#include "platform/ui/ScriptedResponder.h"

#include "MessageGuard.h"

#include <gtest/gtest.h>

using namespace lw;

namespace {
// Collects the failures a responder reports instead of failing the test.
struct FailureLog {
    QStringList messages;
    // The lambda captures this, so the log must outlive every responder it is given to, including
    // that responder's destructor, which can still report.
    ScriptedMsgBox::FailureHandler handler()
    {
        return [this](const QString &m) { messages.append(m); };
    }
};
} // namespace

TEST(ScriptedMsgBox, AnswersEachCallInTurnAndRecordsIt)
{
    ScriptedMsgBox msg;
    // answer() returns the responder, so the queue is built in call order: vbYes for the question
    // box, "abc" for the input box, vbOK for the information box.
    msg.answer(vbYes).answerInput(QStringLiteral("abc")).answer(vbOK);
    // The style mixes buttons and icon; the record keeps the icon apart, as the check on the third
    // call's icon shows.
    EXPECT_EQ(MsgBox(QStringLiteral("删除吗？"), vbYesNo + vbQuestion, QStringLiteral("提示")), vbYes);
    EXPECT_EQ(InputBox(QStringLiteral("名称")), QStringLiteral("abc"));
    EXPECT_EQ(MsgBox(QStringLiteral("已删除"), vbInformation, QStringLiteral("提示")), vbOK);
    ASSERT_EQ(msg.count(), 3);
    EXPECT_EQ(msg.calls().at(0).text, QStringLiteral("删除吗？"));
    EXPECT_EQ(msg.calls().at(1).kind, DialogKind::InputBox);
    EXPECT_EQ(msg.calls().at(2).icon, vbInformation);
    // pending() counts queued answers not yet taken; zero means every scripted answer met its
    // call.
    EXPECT_EQ(msg.pending(), 0);
    EXPECT_TRUE(msg.errors().isEmpty());
}

TEST(ScriptedMsgBox, UnscriptedCallsAreFailures)
{
    struct Case {
        const char *name;
        std::function<void(ScriptedMsgBox &)> script;
        std::function<void()> act;
        const char *messagePart;
    };
    // Each case scripts nothing or an answer of the wrong kind, then makes one call; that call
    // must still return its refusing value and produce exactly one failure.
    const Case cases[] = {
        {"a dialog with nothing scripted", [](ScriptedMsgBox &) {},
         [] { EXPECT_EQ(MsgBox(QStringLiteral("意外"), vbYesNo), vbNo); }, "unexpected message box"},
        {"an answer of the wrong kind", [](ScriptedMsgBox &m) { m.answerFile(QStringLiteral("/x")); },
         [] { EXPECT_EQ(MsgBox(QStringLiteral("意外"), vbOKCancel), vbCancel); }, "expected a file dialog"},
        {"a result the box has no button for", [](ScriptedMsgBox &m) { m.answer(vbYes); },
         [] { EXPECT_EQ(MsgBox(QStringLiteral("只有确定")), vbOK); }, "not a button"},
        {"an input box where a message was scripted", [](ScriptedMsgBox &m) { m.answer(vbOK); },
         [] { EXPECT_EQ(InputBox(QStringLiteral("名称")), QString()); }, "expected a message box"},
        {"a file dialog where a colour was scripted", [](ScriptedMsgBox &m) { m.answerColor(Qt::red); },
         [] { EXPECT_EQ(GetSaveFileName(QStringLiteral("保存")), QString()); }, "expected a colour dialog"},
        {"a colour dialog where a file was scripted", [](ScriptedMsgBox &m) { m.answerFile(QStringLiteral("/x")); },
         [] { EXPECT_FALSE(GetColor(QStringLiteral("颜色"))); }, "expected a file dialog but got the colour dialog"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is declared before the responder, so it is destroyed after it and still collects
        // what the responder's destructor reports.
        FailureLog log;
        ScriptedMsgBox msg(log.handler());
        c.script(msg);
        c.act();
        ASSERT_EQ(log.messages.size(), 1);
        EXPECT_TRUE(log.messages.first().contains(QString::fromUtf8(c.messagePart))) << log.messages.first().toStdString();
        // The mismatched call is still recorded, flagged as unexpected.
        EXPECT_TRUE(msg.last().unexpected);
        msg.verifyAllUsed();
    }
}

TEST(ScriptedMsgBox, AnAnswerNeverUsedIsAFailureWhenTheResponderEnds)
{
    FailureLog log;
    {
        ScriptedMsgBox msg(log.handler());
        // The answer is never taken; the closing brace destroys the responder, which reports it.
        msg.answer(vbYes);
    }
    ASSERT_EQ(log.messages.size(), 1);
    EXPECT_TRUE(log.messages.first().contains(QStringLiteral("never used")));
}

TEST(ScriptedMsgBox, DefaultFailureIsAQtWarningThatTheTestMainReports)
{
    // With no handler given, the failure goes out as a Qt warning; AllowQtWarnings captures it so
    // it is checked here instead of failing the run, and errors() keeps it as well.
    lwtest::AllowQtWarnings allow;
    ScriptedMsgBox msg;
    MsgBox(QStringLiteral("没人想到的提示"));
    EXPECT_TRUE(allow.seen().contains(QStringLiteral("没人想到的提示")));
    EXPECT_EQ(msg.errors().size(), 1);
}

TEST(ScriptedMsgBox, NestedRespondersRestoreTheOuterOne)
{
    // No responder may be current before the test, or the identity checks below would not hold.
    ASSERT_EQ(dialogResponder(), nullptr);
    ScriptedMsgBox outer;
    outer.answer(vbOK);
    {
        ScriptedMsgBox inner;
        EXPECT_EQ(dialogResponder(), &inner);
        inner.answer(vbCancel);
        EXPECT_EQ(MsgBox(QStringLiteral("内"), vbOKCancel), vbCancel);
    }
    EXPECT_EQ(dialogResponder(), &outer);
    EXPECT_EQ(MsgBox(QStringLiteral("外"), vbOKCancel), vbOK);
    // The inner responder served the inner call, so only the outer call was recorded by the outer
    // one.
    EXPECT_EQ(outer.count(), 1);
}

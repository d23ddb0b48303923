// The question a silent server brings up (wait on, or give the operation up): after 是 the statement waits
// on, and the program's windows are drawn again meanwhile instead of staying as the question left them, under
// a modal note, so that work queued meanwhile (which waits while a modal window is open) does not close
// windows under the statement; the note goes when the wait ends. The silence is made by a relay between the
// program and the test server that stops relaying. Label pg.
#include "MessageGuard.h"
#include "PgTestServer.h"
#include "StallProxy.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlServerWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class PaintedWindow : public QWidget {
public:
    std::function<void()> onPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (onPaint)
            onPaint();
    }
};

TEST(ServerWaitQuestion, WhileTheUserWaitsOnTheWindowsAreDrawnUnderAModalNote)
{
    struct Case {
        const char *what;
        int answer;            // the user's answer to the question
        bool statementOk;      // the statement ends with the server's answer
        bool drawnWhileWaiting;
    };
    const Case cases[] = {
        {"the user waits on", lw::vbYes, true, true},
        {"the user gives up", lw::vbNo, false, false},
    };
    LW_REQUIRE_PG_SERVER();
    lwtest::StallProxy proxy;
    ASSERT_TRUE(proxy.ok());
    lwtest::PgScratchDb scratch(QStringLiteral("waitq"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    mdlSystem::InstallServerWaitQuestion();
    lwpg::setStallLookMs(300);
    struct Restore {
        ~Restore()
        {
            lwpg::setStallHandler({});
            lwpg::setStallWaitHook({});
            lwpg::setStallLookMs(0);
        }
    } restore;

    PaintedWindow window;
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        auto db = std::make_shared<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(proxy.dataSource());
        db->SetDbName(scratch.name());
        db->SetUserID(s.user);
        db->SetPassword(s.password);
        ASSERT_TRUE(db->OpenDb()) << db->GetLastError().toStdString();

        lw::ScriptedMsgBox responder;
        responder.answer(c.answer);
        int drawnAfterTheAnswer = 0;
        window.onPaint = [&] {
            if (responder.count() != 1)
                return;
            ++drawnAfterTheAnswer;
            // Drawn while waiting: the server may answer now.
            proxy.setSilent(false);
        };
        bool inStatement = false;
        bool queuedCallRan = false;
        bool queuedCallSawAModalWindow = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                queuedCallRan = true;
                queuedCallSawAModalWindow = !inStatement || QApplication::activeModalWidget() != nullptr;
            },
            Qt::QueuedConnection);

        proxy.setSilent(true);
        // The way out when the window is never drawn: the relay speaks again well before the question would be
        // asked a second time, and the case fails instead of waiting.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 160 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            proxy.setSilent(false);
        });
        // The window has a drawing pending, as one has that the question covered.
        window.update();
        inStatement = true;
        bool ok = false;
        {
            const lwtest::AllowQtWarnings platform; // the off-screen platform cannot raise the note's window
            ok = db->OpenRs(QStringLiteral("Select 1")) != nullptr;
        }
        inStatement = false;
        done = true;
        watchdog.join();
        proxy.setSilent(false);

        EXPECT_EQ(ok, c.statementOk) << db->GetLastError().toStdString();
        ASSERT_EQ(responder.count(), 1);
        EXPECT_TRUE(responder.last().text.contains(QStringLiteral("没有响应"))) << responder.last().text.toStdString();
        EXPECT_EQ(drawnAfterTheAnswer > 0, c.drawnWhileWaiting);
        // The note is gone once the statement has ended.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(queuedCallRan);
        EXPECT_TRUE(queuedCallSawAModalWindow);
        window.onPaint = {};
    }
}

} // namespace

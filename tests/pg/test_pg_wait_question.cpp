// The question a silent server brings up (wait on, or give the operation up): after 是 the statement waits
// on, and the program's windows are drawn again meanwhile instead of staying as the question left them; the
// event queue is not run in the middle of the statement (a queued call waits until it has ended). The
// silence is made by a relay between the program and the test server that stops relaying. Label pg.
#include "PgTestServer.h"
#include "StallProxy.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlServerWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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

TEST(ServerWaitQuestion, WhileTheUserWaitsOnTheWindowsAreDrawnAndNothingElseRuns)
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
        bool queuedCallRan = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { queuedCallRan = true; }, Qt::QueuedConnection);

        proxy.setSilent(true);
        // The way out when the window is never drawn: the relay speaks again well before the question would be
        // asked a second time, and the case fails instead of waiting.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 160 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            proxy.setSilent(false);
        });
        const bool ok = db->OpenRs(QStringLiteral("Select 1")) != nullptr;
        done = true;
        watchdog.join();
        proxy.setSilent(false);

        EXPECT_EQ(ok, c.statementOk) << db->GetLastError().toStdString();
        ASSERT_EQ(responder.count(), 1);
        EXPECT_TRUE(responder.last().text.contains(QStringLiteral("没有响应"))) << responder.last().text.toStdString();
        EXPECT_EQ(drawnAfterTheAnswer > 0, c.drawnWhileWaiting);
        EXPECT_FALSE(queuedCallRan);
        QCoreApplication::processEvents();
        EXPECT_TRUE(queuedCallRan);
        window.onPaint = {};
    }
}

} // namespace

// The widget test programs' way out of a modal window that nothing in the test ends: the window fails the
// running test and is closed, and the exec() that waited on it comes back.
#include "MessageGuard.h"
#include "ModalWatchdog.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog that refuses to be closed, as a form that asks "save first?" and is told no.
class StubbornDialog : public QDialog {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class WatchdogLimit {
public:
    explicit WatchdogLimit(int ms) : m_old(lwtest::setModalWatchdogLimit(ms)) {}
    ~WatchdogLimit() { lwtest::setModalWatchdogLimit(m_old); }

private:
    int m_old;
};

TEST(ModalWatchdog, AWindowNothingEndsFailsTheTestAndIsClosed)
{
    const WatchdogLimit limit(300);
    struct Case {
        const char *what;
        std::function<bool()> openAndWait; // true when the window is down afterwards
    };
    const Case cases[] = {
        {"a dialog",
         [] {
             QDialog dialog;
             dialog.exec();
             return !dialog.isVisible();
         }},
        {"a dialog that refuses to close",
         [] {
             StubbornDialog dialog;
             dialog.exec();
             return !dialog.isVisible();
         }},
        {"a popup menu",
         [] {
             // The offscreen platform says it cannot raise the menu nor grab the keyboard for it.
             const lwtest::AllowQtWarnings platform;
             QMenu menu;
             menu.addAction(QStringLiteral("删除"));
             menu.exec(QPoint(10, 10));
             return !menu.isVisible();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool down = false;
        EXPECT_NONFATAL_FAILURE(down = c.openAndWait(), "was still open after 300 ms");
        EXPECT_TRUE(down);
    }
}

} // namespace

// The tray icon's state machine over a shell that records every request and refuses on demand: which
// request each member sends (and which it does not), the fields a change sends, the states after a
// refusal, the tip's length, the end of the object's life; and the shell over QSystemTrayIcon on a
// desktop without a notification area.
#include "shell/CSystrayIcon.h"

#include <QApplication>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using lwshell::CSystrayIcon;

// One shell request as the recording shell saw it; equality compares all four fields, so an
// expected list matches only when operation, flags, tip and callback message each agree.
struct TrayRequest {
    int operation;
    quint32 flags;
    QString tip;
    quint32 message;
    bool operator==(const TrayRequest &o) const
    {
        return operation == o.operation && flags == o.flags && tip == o.tip && message == o.message;
    }
};

// Held through a shared pointer by both the test and the shell that the tray owns, so the test can
// still read the requests after the tray and its shell are gone. The test also uses it to queue
// refusals and to fire the activation handler.
struct TrayLog {
    QList<TrayRequest> requests;
    QList<int> refuseNext; // error numbers for the next requests (0 accepts)
    std::function<void(int)> handler;
};

// Accepts every request unless the test has queued an error number; each request is appended to
// the log before it is answered, so refused requests are recorded too.
class RecordingTrayShell : public lwshell::TrayShell {
public:
    explicit RecordingTrayShell(std::shared_ptr<TrayLog> log) : m_log(std::move(log)) {}
    bool NotifyIcon(int operation, const lwshell::NotifyIconData &data) override
    {
        // The tip buffer is fixed size and padded with NULs, so only the text before the first NUL
        // is recorded. With no NUL, indexOf gives -1 and left(-1) keeps the whole string.
        m_log->requests.append({operation, data.uFlags, data.szTip.left(data.szTip.indexOf(QChar(0))),
                                data.uCallbackMessage});
        // Each request takes one queued number. An empty queue or a queued 0 accepts. The number
        // stays in m_error until the next request, which is what LastError reports to the tray.
        m_error = m_log->refuseNext.isEmpty() ? 0 : m_log->refuseNext.takeFirst();
        return m_error == 0;
    }
    int LastError() const override { return m_error; }
    void SetActivationHandler(std::function<void(int)> handler) override { m_log->handler = std::move(handler); }

private:
    std::shared_ptr<TrayLog> m_log;
    int m_error = 0;
};

// Each step maps to one call in the switch below. Refuse calls nothing on the tray and only queues
// an error for the request of the following step.
enum class TrayStep { Show, Hide, Update, Icon, Tip, Message, NoUpdateOnChange, VisibleOn, VisibleOff, Refuse };

// Built by position, as in {TrayStep::Refuse, false, {}, {}, 1400}, so the field order here is the
// order the case table relies on.
struct TrayAction {
    TrayStep step;
    bool result = false;           // of Show, Hide, Update
    QList<TrayRequest> sent = {};  // requests this step sends
    QString tip = {};              // for Tip
    int refuse = 0;                // for Refuse: the error number of the next request
};

// The callback message the tray is initialised with; each Message step adds one to the current
// value.
constexpr quint32 kTrayMsg = 0x400 + 7;

// Operation 0 with flags 7. In the cases, an icon change sends flag 2, a tip change 4 and a
// message change 1, so 7 is all three fields.
TrayRequest trayAdd(const QString &tip = QStringLiteral("资产"), quint32 msg = kTrayMsg) { return {0, 7, tip, msg}; }
// Operation 2 with the initial tip and message, so it only matches a delete that follows no tip or
// message change.
TrayRequest trayDel() { return {2, 7, QStringLiteral("资产"), kTrayMsg}; }

} // namespace

TEST(SystrayIcon, StateMachine)
{
    // errors lists the numbers the NIError signal is expected to carry, in order: for example a
    // refused add with 1400 gives {1400}.
    struct Case {
        const char *name;
        QList<TrayAction> steps;
        bool visibleAtEnd;
        QList<int> errors;
    } cases[] = {
        {"show twice: the second sends nothing",
         {{TrayStep::Show, true, {trayAdd()}}, {TrayStep::Show, false, {}}}, true, {}},
        {"hide a hidden icon: nothing sent", {{TrayStep::Hide, false, {}}}, false, {}},
        {"update a hidden icon: nothing sent", {{TrayStep::Update, false, {}}}, false, {}},
        {"show then hide", {{TrayStep::Show, true, {trayAdd()}}, {TrayStep::Hide, true, {trayDel()}}}, false, {}},
        {"a refused add leaves it hidden, a second try shows it",
         {{TrayStep::Refuse, false, {}, {}, 1400},
          {TrayStep::Show, false, {trayAdd()}},
          {TrayStep::Hide, false, {}},
          {TrayStep::Show, true, {trayAdd()}}},
         true, {1400}},
        {"a refused delete leaves it visible",
         {{TrayStep::Show, true, {trayAdd()}}, {TrayStep::Refuse, false, {}, {}, 5}, {TrayStep::Hide, false, {trayDel()}}},
         true, {5}},
        {"a refused modify leaves it visible",
         {{TrayStep::Show, true, {trayAdd()}}, {TrayStep::Refuse, false, {}, {}, 87}, {TrayStep::Update, false, {{1, 7, QStringLiteral("资产"), kTrayMsg}}}},
         true, {87}},
        {"each change sends its one field, then all fields again",
         {{TrayStep::Show, true, {trayAdd()}},
          {TrayStep::Icon, false, {{1, 2, QStringLiteral("资产"), kTrayMsg}}},
          {TrayStep::Tip, false, {{1, 4, QStringLiteral("新提示"), kTrayMsg}}, QStringLiteral("新提示")},
          {TrayStep::Message, false, {{1, 1, QStringLiteral("新提示"), kTrayMsg + 1}}},
          {TrayStep::Update, true, {{1, 7, QStringLiteral("新提示"), kTrayMsg + 1}}}},
         true, {}},
        {"changes while hidden go with the next show",
         {{TrayStep::Tip, false, {}, QStringLiteral("隐藏时改")},
          {TrayStep::Message, false, {}},
          {TrayStep::Icon, false, {}},
          {TrayStep::Show, true, {trayAdd(QStringLiteral("隐藏时改"), kTrayMsg + 1)}}},
         true, {}},
        {"without update on change nothing goes until Update",
         {{TrayStep::Show, true, {trayAdd()}},
          {TrayStep::NoUpdateOnChange},
          {TrayStep::Icon, false, {}},
          {TrayStep::Tip, false, {}, QStringLiteral("稍后")},
          {TrayStep::Update, true, {{1, 7, QStringLiteral("稍后"), kTrayMsg}}}},
         true, {}},
        {"a refused one-field change leaves the record whole",
         {{TrayStep::Show, true, {trayAdd()}},
          {TrayStep::Refuse, false, {}, {}, 31},
          {TrayStep::Icon, false, {{1, 2, QStringLiteral("资产"), kTrayMsg}}},
          {TrayStep::Update, true, {{1, 7, QStringLiteral("资产"), kTrayMsg}}}},
         true, {31}},
        {"Visible on and off run show and hide",
         {{TrayStep::VisibleOn, false, {trayAdd()}},
          {TrayStep::VisibleOn, false, {}},
          {TrayStep::VisibleOff, false, {trayDel()}}},
         false, {}},
    };
    // Each case gets a new log and a new tray, so requests and queued refusals from one case never
    // reach the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<TrayLog>();
        std::vector<int> errors;
        {
            CSystrayIcon tray(std::make_unique<RecordingTrayShell>(log));
            // Every NIError number is collected here and compared with the case's list after the
            // last step.
            QObject::connect(&tray, &CSystrayIcon::NIError, [&errors](int e) { errors.push_back(e); });
            QWidget owner;
            QPixmap pix(16, 16);
            pix.fill(Qt::red);
            // Initialize succeeds with 0, leaves the icon hidden and sends nothing, so every
            // request recorded afterwards belongs to a step.
            EXPECT_EQ(tray.Initialize(&owner, QIcon(pix), QStringLiteral("资产"), kTrayMsg), 0);
            EXPECT_FALSE(tray.Visible());
            EXPECT_TRUE(log->requests.isEmpty()) << "Initialize sends nothing";
            for (int i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE(i);
                const TrayAction &a = c.steps.at(i);
                // mid(before) then yields only what this step sent. For a Refuse step it is empty,
                // because the refusal applies to the following step's request.
                const qsizetype before = log->requests.size();
                bool result = false;
                switch (a.step) {
                case TrayStep::Show: result = tray.ShowIcon(); break;
                case TrayStep::Hide: result = tray.HideIcon(); break;
                case TrayStep::Update: result = tray.Update(); break;
                case TrayStep::Icon: tray.IconHandle(QIcon(pix)); break;
                case TrayStep::Tip: tray.TipText(a.tip); break;
                case TrayStep::Message: tray.CallbackMessage(tray.CallbackMessage() + 1); break;
                case TrayStep::NoUpdateOnChange: tray.UpdateOnChange(false); break;
                case TrayStep::VisibleOn: tray.Visible(true); break;
                case TrayStep::VisibleOff: tray.Visible(false); break;
                case TrayStep::Refuse: log->refuseNext.append(a.refuse); break;
                }
                // Only these three steps return a result, so the others leave result false and it
                // is not checked.
                if (a.step == TrayStep::Show || a.step == TrayStep::Hide || a.step == TrayStep::Update) {
                    EXPECT_EQ(result, a.result);
                }
                EXPECT_EQ(log->requests.mid(before), a.sent);
                // The record carries flags 7 after every step, even right after a one-field change
                // sent 2 or a refused request.
                EXPECT_EQ(tray.Record().uFlags, 7u) << "all fields valid again after every step";
            }
            EXPECT_EQ(tray.Visible(), c.visibleAtEnd);
            EXPECT_EQ(errors, std::vector<int>(c.errors.begin(), c.errors.end()));
        }
    }
}

// Destroying a visible tray sends exactly one request, a delete with operation 2. A hidden one
// sends nothing.
TEST(SystrayIcon, EndOfLifeRemovesOnlyAVisibleIcon)
{
    struct Case {
        const char *name;
        bool show;
        int sentAtEnd;
    } cases[] = {{"visible", true, 1}, {"hidden", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<TrayLog>();
        qsizetype before = 0;
        {
            CSystrayIcon tray(std::make_unique<RecordingTrayShell>(log));
            // A null owner and an empty icon are accepted, so nothing here depends on a window.
            tray.Initialize(nullptr, QIcon(), QStringLiteral("x"), 1);
            if (c.show) {
                ASSERT_TRUE(tray.ShowIcon());
            }
            // Taken after the optional show, so the difference at the end counts only what the
            // destructor sent.
            before = log->requests.size();
        }
        // The tray and its shell are gone by now, and the log is readable only because the test
        // holds its own shared pointer.
        ASSERT_EQ(log->requests.size() - before, c.sentAtEnd);
        if (c.sentAtEnd) {
            EXPECT_EQ(log->requests.last().operation, 2);
        }
    }
}

TEST(SystrayIcon, TipKeepsSixtyThreeCharactersAndMouseEventsReachTheOwner)
{
    struct Case {
        const char *name;
        QString tip;
        QString kept;
    } cases[] = {
        {"short", QStringLiteral("固定资产"), QStringLiteral("固定资产")},
        {"empty", QString(), QString()},
        {"exactly 63", QString(63, QLatin1Char('a')), QString(63, QLatin1Char('a'))},
        {"70 characters", QString(70, QChar(u'资')), QString(63, QChar(u'资'))},
        {"a character pair across the end is not cut in two",
         QString(62, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("cc"),
         QString(62, QLatin1Char('b'))},
    };
    // One tray serves every case, so each TipText replaces the previous case's tip.
    auto log = std::make_shared<TrayLog>();
    CSystrayIcon tray(std::make_unique<RecordingTrayShell>(log));
    tray.Initialize(nullptr, QIcon(), QString(), 9);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tray.TipText(c.tip);
        EXPECT_EQ(tray.TipText(), c.kept);
        // The buffer keeps its full size whatever the tip is. The kept text is followed by a NUL.
        // For 70 characters, 63 are kept and the NUL sits at index 63. In the pair case, a
        // two-unit pair sits at 62–63, so keeping 63 would split it and only 62 are kept.
        EXPECT_EQ(tray.Record().szTip.size(), lwshell::kTrayTipChars);
        EXPECT_EQ(tray.Record().szTip.at(c.kept.size()), QChar(0));
    }
    // Initialize cuts the same way.
    tray.Initialize(nullptr, QIcon(), QString(70, QLatin1Char('z')), 9);
    // Seventy 'z' pass through Initialize and come back as 63, the same cut TipText makes.
    EXPECT_EQ(tray.TipText(), QString(63, QLatin1Char('z')));

    QSignalSpy spy(&tray, &CSystrayIcon::IconMessage);
    // The tray has handed the shell an activation handler, and calling it here stands in for the
    // desktop reporting a mouse event.
    ASSERT_TRUE(log->handler);
    log->handler(3); // a click on the icon
    tray.CallbackMessage(77);
    // Each call emits IconMessage with the callback message current at that moment and the event
    // number. The first call carries 9 from Initialize and 3, and the second carries 77 after the
    // change.
    log->handler(2);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 9u);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
    EXPECT_EQ(spy.at(1).at(0).toUInt(), 77u);
}

// The default constructor gives the tray its own shell rather than the recording one.
TEST(SystrayIcon, TheQtShellRefusesWhatItCannotDo)
{
    // The test platform has no notification area: an add is refused with its number, nothing is shown.
    CSystrayIcon tray;
    QSignalSpy errors(&tray, &CSystrayIcon::NIError);
    struct Case {
        const char *name;
        bool initialize;
        int error;
    } cases[] = {
        {"not initialised", false, lwshell::kTrayErrorNotInitialized},
        {"no notification area", true, lwshell::kTrayErrorNoTray},
    };
    // Both cases run in order on the same tray: first before Initialize, then after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.initialize)
            tray.Initialize(nullptr, QIcon(), QStringLiteral("资产"), 1);
        // Cleared for each case, so the single error counted belongs to this case's ShowIcon.
        errors.clear();
        EXPECT_FALSE(tray.ShowIcon());
        EXPECT_FALSE(tray.Visible());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.at(0).at(0).toInt(), c.error);
        // Nothing to remove or change: no request, no error.
        EXPECT_FALSE(tray.HideIcon());
        EXPECT_FALSE(tray.Update());
        EXPECT_EQ(errors.size(), 1);
    }
}

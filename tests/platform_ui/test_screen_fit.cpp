// Windows that fit their screen: the geometry rule as a table of screens and window sizes, and the rule at
// work on dialogs and workspace children as they are shown (the offscreen screen is 800x600, the size of
// the smallest screen a user may open the program on).
#include "platform/ui/ScreenFit.h"

#include "MessageGuard.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using lw::ui::FitClientGeometry;

namespace {

std::string rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

const QMargins kNoFrame;
const QMargins kTitleBar(4, 30, 4, 4);

TEST(ScreenFit, TheFrameKeepsInsideTheAvailableArea)
{
    const QRect laptop1280(0, 0, 1280, 770); // 1280x800 less a 30-pixel task bar
    const QRect laptop1024(0, 0, 1024, 738); // 1024x768 less the task bar
    const QRect small800(0, 0, 800, 600);
    const QRect secondScreen(1280, 0, 1024, 768);
    struct Case {
        const char *name;
        QRect area;
        QMargins frame;
        QRect client;
        QRect expected;
    } cases[] = {
        {"a 720-pixel dialog low on a 1280x800 screen moves up", laptop1280, kTitleBar, {260, 100, 760, 720},
         {260, 46, 760, 720}},
        {"the same dialog centred there fits as it is", laptop1280, kTitleBar, {260, 34, 760, 720}, {260, 34, 760, 720}},
        {"a 720-pixel dialog on 1024x768 loses height and comes below the top", laptop1024, kTitleBar,
         {132, 24, 760, 720}, {132, 30, 760, 704}},
        {"a list window wider than 1024 gets the width", laptop1024, kTitleBar, {10, 40, 1100, 620}, {4, 40, 1016, 620}},
        {"800x600: larger both ways", small800, kNoFrame, {0, 0, 1000, 620}, {0, 0, 800, 600}},
        {"800x600: with a frame", small800, kTitleBar, {100, 100, 760, 720}, {36, 30, 760, 566}},
        {"a window that fits is left alone", small800, kNoFrame, {50, 50, 400, 300}, {50, 50, 400, 300}},
        {"beyond the right and bottom edges: moved back whole", QRect(0, 0, 1024, 768), kNoFrame,
         {900, 700, 300, 200}, {724, 568, 300, 200}},
        {"above and left of the area: moved in", small800, kTitleBar, {-50, 0, 300, 200}, {4, 30, 300, 200}},
        {"stored on another screen: brought onto this one", secondScreen, kNoFrame, {100, 100, 640, 480},
         {1280, 100, 640, 480}},
        {"a frame wider than the area: the top-left corner wins", QRect(0, 0, 100, 100), QMargins(0, 200, 0, 0),
         {0, 0, 50, 50}, {0, 200, 50, 1}},
        {"no area: unchanged", QRect(), kTitleBar, {-500, -500, 3000, 3000}, {-500, -500, 3000, 3000}},
        {"an empty window: unchanged", small800, kNoFrame, QRect(), QRect()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect got = FitClientGeometry(c.client, c.frame, c.area);
        EXPECT_EQ(got, c.expected) << rectText(got);
    }
}

// A dialog of the size the test gives it, laid out around a panel of a fixed minimum (the rows a
// definition lays out).
class SizedDialog : public QDialog {
public:
    SizedDialog(QSize minimum, QSize size, QSize sizeInShow = QSize()) : m_sizeInShow(sizeInShow)
    {
        auto *layout = new QVBoxLayout(this);
        auto *panel = new QWidget(this);
        panel->setMinimumSize(minimum);
        layout->addWidget(panel);
        layout->addWidget(new QPushButton(QStringLiteral("确定"), this));
        resize(size);
    }

protected:
    // Some windows size themselves while they open (a placement restored, rows laid out).
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        if (m_sizeInShow.isValid())
            resize(m_sizeInShow);
    }

private:
    QSize m_sizeInShow;
};

class ScreenFitWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        lw::ui::InstallScreenFit(qApp);
        lw::ui::InstallScreenFit(qApp); // a second call adds no second fit
        ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
        area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(area.isValid());
    }
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    bool inside(const QWidget &w) const { return area.contains(w.frameGeometry()); }

    lwtest::AllowQtWarnings offscreen; // the offscreen platform cannot place every window
    QRect area;
};

TEST_F(ScreenFitWindows, DialogsShownOnASmallScreenFitIt)
{
    struct Case {
        const char *name;
        QSize minimum;
        QSize size;
        QSize sizeInShow;
    } cases[] = {
        {"taller than the screen", {200, 100}, {760, 720}, {}},
        {"wider and taller", {200, 100}, {1200, 900}, {}},
        {"a layout whose minimum is larger than the screen", {1000, 900}, {1000, 900}, {}},
        {"a dialog that makes itself 720 high while it opens", {200, 100}, {500, 400}, {760, 720}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SizedDialog d(c.minimum, c.size, c.sizeInShow);
        d.show();
        settle();
        EXPECT_TRUE(inside(d)) << rectText(d.frameGeometry()) << " in " << rectText(area);
        EXPECT_LE(d.minimumWidth(), area.width());
        EXPECT_LE(d.minimumHeight(), area.height());
        d.hide();
    }
}

TEST_F(ScreenFitWindows, AWindowThatFitsKeepsItsPlaceAndSize)
{
    SizedDialog d({100, 80}, {400, 300});
    d.move(area.topLeft() + QPoint(30, 40));
    const QSize before = d.size();
    d.show();
    settle();
    EXPECT_EQ(d.size(), before);
    EXPECT_TRUE(inside(d));
}

TEST_F(ScreenFitWindows, WorkspaceChildrenFitTheWorkspace)
{
    QMainWindow main;
    auto *mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(640, 480);
    main.show();
    settle();
    const QRect room = mdi->viewport()->rect();
    ASSERT_TRUE(room.isValid());

    // A list window wider and taller than the workspace, opened in normal state.
    auto *list = new QWidget;
    list->resize(1000, 620);
    QMdiSubWindow *sub = mdi->addSubWindow(list);
    sub->show();
    settle();
    EXPECT_TRUE(room.contains(sub->geometry())) << rectText(sub->geometry()) << " in " << rectText(room);

    // One that fills the workspace although its content asks for more room than there is.
    auto *wide = new QWidget;
    auto *layout = new QVBoxLayout(wide);
    auto *panel = new QWidget(wide);
    panel->setMinimumSize(1100, 200);
    layout->addWidget(panel);
    QMdiSubWindow *max = mdi->addSubWindow(wide);
    max->showMaximized();
    settle();
    EXPECT_LE(max->minimumWidth(), room.width());
    EXPECT_LE(max->width(), room.width());
}

} // namespace

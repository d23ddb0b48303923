// Window placement in the configuration database (after start-up) and in the registry stand-in
// (before it): first load, state rules, the collapsed-size rule, suffixes, and saving.
#include "StartupEnv.h"

#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/db/Quarrydb11.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Gives each test its own environment with kvcfg.sys obtained through env.copyData, hands that
// database to mdlReg, and builds a top-level widget named dlgTest at 40,30 with size 400x300. The
// row and store helpers read and seed the RegPostion table of that same file, so the assertions
// see exactly the rows the mdlReg calls wrote.
struct PlacementFixture {
    lwtest::StartupEnv env;
    QString cfg;
    QWidget form;

    PlacementFixture()
    {
        cfg = env.copyData(QStringLiteral("kvcfg.sys"));
        // The database is handed to mdlReg before any test body runs, so every placement call made
        // through this fixture reads and writes this file.
        mdlReg::SetRegDb(lwtest::StartupEnv::open(cfg));
        form.setObjectName(QStringLiteral("dlgTest"));
        form.setGeometry(40, 30, 400, 300);
    }
    QStringList row(const QString &name) const
    {
        // Joins State, Left, Top, Width and Height with commas and turns NULL columns into empty
        // text, so a row holding only state 2 reads "2,,,,". One string comes back per matching
        // row, which lets size() count a name's entries. Left is quoted because it is an SQL
        // keyword.
        return lwtest::StartupEnv::query(
            cfg, QStringLiteral("select State || ',' || ifnull(\"Left\",'') || ',' || ifnull(Top,'') || ',' || "
                                "ifnull(Width,'') || ',' || ifnull(Height,'') from RegPostion where Name='%1'")
                     .arg(name));
    }
    void store(const QString &values)
    {
        // The values text is one or more parenthesised tuples appended to a single INSERT.
        // ASSERT_TRUE inside a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(
            cfg, QStringLiteral("INSERT INTO RegPostion (Name, State, \"Left\", Top, Width, Height) VALUES ") + values + QLatin1Char(';')));
    }
    // Both conversions go through the form widget, so the factor follows its screen. At 15 twips
    // per pixel (96 dpi), for example, 40 px is stored as 600 twips. The tests compare through
    // these helpers rather than through fixed twip numbers.
    int tw(int px) const { return mdlReg::PixelsToTwips(&form, px); }
    int px(int twips) const { return mdlReg::TwipsToPixels(&form, twips); }
};

} // namespace

TEST(WindowPlacement, FirstLoadStoresTheCurrentPlacement)
{
    PlacementFixture f;
    // The arguments after the bool are left, top, width, height and state. With no row stored yet,
    // the assertions below show that the form keeps its own 400x300 size and normal state, and
    // that the row written holds state 0 with the form's own geometry in twips.
    mdlReg::LoadFormPos(&f.form, false, 1000, 1000, 10000, 7000, 2); // the caller's values are not used
    EXPECT_EQ(f.form.size(), QSize(400, 300));
    EXPECT_EQ(mdlReg::FormWindowState(&f.form), 0);
    EXPECT_EQ(f.row(QStringLiteral("dlgTest")),
              QStringList{QStringLiteral("0,%1,%2,%3,%4").arg(f.tw(40)).arg(f.tw(30)).arg(f.tw(400)).arg(f.tw(300))});
}

TEST(WindowPlacement, FirstLoadOfAWindowNeverShownStoresWhereItWillAppear)
{
    // A window that was neither shown nor moved has no position of its own yet; storing 0,0 would pin it
    // to the corner of the screen at every later start.
    PlacementFixture f;
    QWidget fresh;
    fresh.setObjectName(QStringLiteral("dlgFresh"));
    fresh.resize(300, 200);
    mdlReg::LoadFormPos(&fresh);
    // The expected point centres the frame, not the client area, in the screen's available
    // geometry. The tolerance of 2 px allows a small rounding difference.
    const QRect screen = fresh.screen()->availableGeometry();
    const QPoint expected(screen.x() + (screen.width() - fresh.frameGeometry().width()) / 2,
                          screen.y() + (screen.height() - fresh.frameGeometry().height()) / 2);
    EXPECT_NE(fresh.pos(), QPoint(0, 0));
    EXPECT_LE((fresh.pos() - expected).manhattanLength(), 2);
}

TEST(WindowPlacement, StoredRowsAsLoaded)
{
    struct Case {
        const char *name;
        const char *values;
        int state;
        QRect geometryTwips; // left, top, width, height
    } cases[] = {
        {"maximized only", "('dlgTest', 2, NULL, NULL, NULL, NULL)", 2, QRect(0, 0, 3000, 3000)},
        {"minimized", "('dlgTest', 1, 150, 300, 6000, 4500)", 0, QRect(150, 300, 6000, 4500)},
        {"too narrow", "('dlgTest', 0, 150, 300, 499, 500)", 0, QRect(150, 300, 3000, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case gives each stored row its own environment and a form that starts
        // again at 40,30 400x300.
        PlacementFixture f;
        f.store(QString::fromUtf8(c.values));
        mdlReg::LoadFormPos(&f.form);
        EXPECT_EQ(mdlReg::FormWindowState(&f.form), c.state);
        EXPECT_EQ(f.form.pos(), QPoint(f.px(c.geometryTwips.left()), f.px(c.geometryTwips.top())));
        EXPECT_EQ(f.form.size(), QSize(f.px(c.geometryTwips.width()), f.px(c.geometryTwips.height())));
    }
}

TEST(WindowPlacement, AWindowLargerThanTheScreenOrOffItIsBroughtInside)
{
    struct Case {
        const char *name;
        const char *values;
    } cases[] = {
        {"larger than the screen", "('dlgTest', 0, 0, 0, 60000, 45000)"},
        {"stored on a screen far to the right", "('dlgTest', 0, 90000, 300, 6000, 4500)"},
        {"above and left of the screen", "('dlgTest', 0, -9000, -9000, 6000, 4500)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlacementFixture f;
        // A widget that has never been shown may report no screen, so the primary screen gives the
        // area instead. Only containment in that area is checked, not an exact position.
        const QScreen *screen = f.form.screen() ? f.form.screen() : QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        const QRect area = screen->availableGeometry();
        f.store(QString::fromUtf8(c.values));
        mdlReg::LoadFormPos(&f.form);
        EXPECT_TRUE(area.contains(f.form.geometry())) << "window " << f.form.geometry().x() << ","
                                                      << f.form.geometry().y() << " " << f.form.width() << "x"
                                                      << f.form.height();
    }
}

// A list window stored in the wide workspace of a larger screen opens inside the workspace it has now.
TEST(WindowPlacement, AWorkspaceChildIsBroughtInsideItsWorkspace)
{
    PlacementFixture f;
    QMainWindow main;
    auto *mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    // The main window is shown and events are processed before the viewport rect is taken, so the
    // workspace has its real size. isValid guards against an empty rect that would make every
    // containment check meaningless.
    main.resize(700, 500);
    main.show();
    QApplication::processEvents();
    const QRect room = mdi->viewport()->rect();
    ASSERT_TRUE(room.isValid());
    struct Case {
        const char *name;
        const char *entry;
        QRect stored; // pixels
    } cases[] = {
        {"wider and taller than the workspace", "frmListA", {0, 0, 1000, 620}},
        {"beyond the right and bottom edges", "frmListB", {600, 400, 300, 200}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds and shows its own subwindow under its own entry name before loading, so
        // the subwindow already sits in the workspace whose viewport bounds it.
        QMdiSubWindow *sub = mdi->addSubWindow(new QWidget);
        sub->setObjectName(QString::fromLatin1(c.entry));
        sub->show();
        // The stored pixels go through the fixture form's twip conversion, which is the same
        // conversion LoadFormPos applies when it reads the row back.
        f.store(QStringLiteral("('%1', 0, %2, %3, %4, %5)")
                    .arg(QString::fromLatin1(c.entry))
                    .arg(f.tw(c.stored.x()))
                    .arg(f.tw(c.stored.y()))
                    .arg(f.tw(c.stored.width()))
                    .arg(f.tw(c.stored.height())));
        mdlReg::LoadFormPos(sub);
        EXPECT_TRUE(room.contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
    }
}

TEST(WindowPlacement, SuffixKeepsItsOwnEntry)
{
    PlacementFixture f;
    f.store(QStringLiteral("('dlgTest', 0, 150, 150, 6000, 6000)"));
    // With the suffix "5", the entry used is dlgTest5. The dlgTest row is neither applied (the
    // size stays 400x300) nor changed, and a dlgTest5 row is created from the current placement.
    mdlReg::LoadFormPosEx(&f.form, QStringLiteral("5"));
    EXPECT_EQ(f.form.size(), QSize(400, 300));
    EXPECT_EQ(f.row(QStringLiteral("dlgTest5")).size(), 1);
    EXPECT_EQ(f.row(QStringLiteral("dlgTest")),
              QStringList{QStringLiteral("0,150,150,6000,6000")});
}

TEST(WindowPlacement, SavingKeepsThePositionOfAMaximizedWindow)
{
    PlacementFixture f;
    mdlReg::SaveFormPos(&f.form);
    const QStringList normal = f.row(QStringLiteral("dlgTest"));
    ASSERT_EQ(normal.size(), 1);
    f.form.setWindowState(Qt::WindowMaximized);
    // Saving again while maximized must change only the state. replace(0, 1, ...) swaps the
    // leading state digit, which works because the normal state 0 is a single character.
    mdlReg::SaveFormPos(&f.form);
    QString expected = normal.first();
    expected.replace(0, 1, QStringLiteral("2"));
    EXPECT_EQ(f.row(QStringLiteral("dlgTest")), QStringList{expected});
}

TEST(WindowPlacement, FormNameWithAQuote)
{
    PlacementFixture f;
    f.form.setObjectName(QStringLiteral("dlg'Odd"));
    mdlReg::SaveFormPos(&f.form);
    // The SQL literal doubles the quote to match the stored name dlg'Odd. A count of 1 shows the
    // name was stored as is.
    EXPECT_EQ(lwtest::StartupEnv::query(f.cfg, QStringLiteral("select count(*) from RegPostion where Name='dlg''Odd'")),
              QStringList{QStringLiteral("1")});
}

TEST(WindowPlacement, RegistryStoreBeforeStartUpAttachesTheDatabase)
{
    lwtest::StartupEnv env;
    // No SetRegDb call is made here; only the registry key path and section names are set. Saving
    // and loading under the same object name then have to find a place to store the entry
    // themselves.
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                        QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    QWidget form;
    form.setObjectName(QStringLiteral("frmLogin"));
    form.setGeometry(40, 30, 400, 300);
    mdlReg::SaveFormPos(&form);

    QWidget other;
    other.setObjectName(QStringLiteral("frmLogin"));
    other.setGeometry(0, 0, 100, 100);
    mdlReg::LoadFormPos(&other);
    EXPECT_EQ(other.geometry(), QRect(40, 30, 400, 300));

    // Nothing stored yet: the caller's values stand in, and a minimized state opens normal.
    QWidget fresh;
    fresh.setObjectName(QStringLiteral("frmSplash"));
    // The caller's values are given in twips converted from 10,20 and 300x200 px, so the expected
    // geometry can be stated in pixels. Per the comment above, the state 1 argument is expected to
    // open as normal.
    mdlReg::LoadFormPos(&fresh, false, mdlReg::PixelsToTwips(&fresh, 10), mdlReg::PixelsToTwips(&fresh, 20),
                        mdlReg::PixelsToTwips(&fresh, 300), mdlReg::PixelsToTwips(&fresh, 200), 1);
    EXPECT_EQ(fresh.geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(mdlReg::FormWindowState(&fresh), 0);
}

TEST(WindowPlacement, WhereATopLevelWindowOpens)
{
    // The host is 1280x800 at the origin and the menu bar covers y 24 to 46. A new 400x300 frame
    // centred on it lands at (1280-400)/2 = 440 and (800-300)/2 = 250.
    const QRect host(0, 0, 1280, 800);     // the main window's frame
    const QRect menuBar(0, 24, 1280, 22);  // its menu bar under the title bar
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char *name;
        QRect frame;
        bool stored;
        QRect host;
        QPoint expected;
    } cases[] = {
        {"new: centred on the main window", {0, 0, 400, 300}, false, host, {440, 250}},
        {"new, main window elsewhere", {0, 0, 400, 300}, false, {200, 100, 600, 500}, {300, 200}},
        {"new, no main window: where it is", {30, 40, 400, 300}, false, QRect(), {30, 40}},
        {"stored clear of the menu bar", {100, 120, 400, 300}, true, host, {100, 120}},
        {"stored at 0,0 over the menu bar", {0, 0, 400, 300}, true, host, {440, 250}},
        {"stored with its top on the menu bar", {700, 30, 400, 300}, true, host, {440, 250}},
        {"stored below the screen", {100, 900, 400, 300}, true, host, {440, 250}},
        {"stored with its title bar left of the screen", {-500, 300, 400, 300}, true, host, {440, 250}},
        {"stored partly off, title bar in reach", {1100, 300, 400, 300}, true, host, {1100, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mdlReg::PlacementPosition(c.frame, c.stored, c.host, menuBar, screen), c.expected);
    }
}

namespace {

// A dialog that restores its placement in its own show handler, before the dialog's default placement runs
// (as the bill editor and the advanced query do).
class PlacementLateDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *e) override
    {
        // The placement is restored before QDialog::showEvent runs, which is the order under test.
        // The entry used is dlgLate71, the object name with the suffix.
        mdlReg::LoadFormPosEx(this, QStringLiteral("71"));
        QDialog::showEvent(e);
    }
};

} // namespace

TEST(WindowPlacement, ADialogOpensCentredOnTheMainWindowNotOverItsMenuBar)
{
    struct Case {
        const char *name;
        const char *stored; // the stored row, or nullptr
    } cases[] = {
        {"no placement stored", nullptr},
        {"stored at 0,0 by an earlier version", "('dlgLate71', 0, 0, 0, 6000, 4500)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlacementFixture f;
        QMainWindow main;
        main.setMenuBar(new QMenuBar(&main));
        // A menu gives the bar an entry, so it takes up height that the dialog must avoid.
        main.menuBar()->addMenu(QStringLiteral("文件"));
        main.setCentralWidget(new QWidget(&main));
        main.setGeometry(0, 0, 900, 640);
        main.show();
        QApplication::processEvents();
        if (c.stored)
            f.store(QString::fromUtf8(c.stored));
        PlacementLateDialog dialog(&main);
        dialog.setObjectName(QStringLiteral("dlgLate"));
        dialog.resize(400, 300);
        dialog.show();
        QApplication::processEvents();
        // The dialog is a top-level window, so its frameGeometry is in screen coordinates. The
        // menu bar's rect is mapped to global coordinates so that the two can be compared.
        const QRect bar(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
        EXPECT_FALSE(dialog.frameGeometry().intersects(bar))
            << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
        const QPoint offset = dialog.frameGeometry().center() - main.frameGeometry().center();
        // The centre offset allows up to 4 px, Manhattan distance, between the dialog frame's
        // centre and the main frame's centre.
        EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
        // What is stored is where it stands, not the corner.
        const QStringList row = f.row(QStringLiteral("dlgLate71"));
        ASSERT_EQ(row.size(), 1);
        if (!c.stored) {
            // With nothing stored before, the saved row must hold where the dialog actually
            // stands, not the corner 0,0 with the dialog's size.
            EXPECT_NE(row.first(), QStringLiteral("0,0,0,%1,%2").arg(f.tw(400)).arg(f.tw(300)));
        }
    }
}

// The shipped layouts as a user meets them: the company-information list (grid 529) filled from the shipped
// Sys_Info rows, the column-layout editor over it and over the asset list (grid 6001) with a two-row
// header, and the code picker of the type-detail table (grid type 12) under a box near the bottom of the
// screen. With LW_SHOT_DIR set, each view is also saved as a picture for a look by eye (run under Xvfb
// with QT_QPA_PLATFORM=xcb to see it as a desktop shows it).
#include "GridEnv.h"

#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridPopup.h"
#include "grid/popBillCode.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using lw::ui::FlexGrid;

// Writes a picture of the widget only when LW_SHOT_DIR is set; with it unset or empty the test
// writes no file. The directory is created if it is missing, and pending events are processed
// first so the grab shows the laid-out, painted widget.
void saveShot(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + name);
}

// The whole screen (a desktop's own look, window frames included) when the platform can give it.
void saveScreenShot(const QString &name)
{
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    // This is skipped when no directory is set or the platform has no primary screen.
    // grabWindow(0) takes the whole screen, so the picture holds every window on it, frames
    // included.
    if (dir.isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name);
}

// Before each test, the grid display settings are read from the database after the base
// environment is set up, so InitGrid can find the shipped layouts of grid types 529 and 6001.
class ShippedViews : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        mdlGridEx::InitGridDispFromDB();
    }
};

TEST_F(ShippedViews, CompanyInformationListShowsEveryShippedRowUnderChineseCaptions)
{
    QWidget host;
    host.resize(900, 420);
    auto *layout = new QVBoxLayout(&host);
    auto *grid = new FlexGrid(&host);
    layout->addWidget(grid);
    // The layout of grid type 529 is applied before any rows exist. The load that follows fills
    // one row per Sys_Info record, ordered by ID.
    mdlGridEx::InitGrid(grid, 529, true, 0);
    ASSERT_TRUE(mdlGridEx::LoadGridBySQL(grid, gDbAdo, QStringLiteral("Select * From Sys_Info Order By ID"), true, 0, true));
    host.show();
    QApplication::processEvents();
    // rows() counts the header rows too, so they are subtracted. Thirteen data rows are expected
    // from the shipped Sys_Info.
    EXPECT_EQ(grid->rows() - grid->fixedRows(), 13);
    int visible = 0;
    // Only visible columns after the fixed ones are checked. Each needs a header text that is not
    // empty and differs from its key, and a positive width.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
        if (grid->colHidden(c))
            continue;
        ++visible;
        const QString caption = grid->textMatrix(0, c);
        SCOPED_TRACE(grid->colKey(c).toStdString());
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_NE(caption, grid->colKey(c)) << "a caption of its own, not the field name";
        EXPECT_GT(grid->colWidth(c), 0);
    }
    EXPECT_GE(visible, 2);
    // The fixed column 0 holds a running row number. With one header row, the first data row (r =
    // 1) reads "1".
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        EXPECT_EQ(grid->textMatrix(r, 0), QString::number(r)) << "row numbers in the fixed column";
    saveShot(host, QStringLiteral("grid-529-sysinfo.png"));
}

TEST_F(ShippedViews, ColumnLayoutEditorOverTheShippedLayouts)
{
    struct Case {
        int gridType;
        int fixRows;
        const char *shot;
    } cases[] = {{529, 1, "gridset-529"}, {6001, 2, "gridset-6001-fixrows2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gridType);
        // FixRows is changed in GridList, then the layout cache is reset and reread, so InitGrid
        // sees the new header row count and not the cached one.
        ASSERT_TRUE(cfgExec(QStringLiteral("Update GridList Set FixRows=? Where GridType=?"), {c.fixRows, c.gridType}));
        mdlGridEx::ResetForTests();
        mdlGridEx::InitGridDispFromDB();
        QWidget host;
        host.resize(1000, 360);
        auto *layout = new QVBoxLayout(&host);
        auto *grid = new FlexGrid(&host);
        layout->addWidget(grid);
        mdlGridEx::InitGrid(grid, c.gridType, true, 0);
        EXPECT_EQ(grid->fixedRows(), c.fixRows);
        host.show();
        saveShot(host, QString::fromLatin1(c.shot) + QStringLiteral("-grid.png"));

        dlgGridSet d;
        // The editor is expected to list one row per GridDisp entry of the grid type, so its data
        // rows must match the number of keys returned by the query below.
        d.Init(grid, c.gridType, 0, nullptr);
        d.LoadForm();
        const QStringList keys = cfgQuery(QStringLiteral("Select Key From GridDisp Where GridType=?"), {c.gridType});
        EXPECT_EQ(d.grdCols->rows() - d.grdCols->fixedRows(), keys.size());
        // ASSERT_GE guards the header read below, since a negative index means no column has the
        // key.
        const int captionCol = d.grdCols->colIndex(u"Caption");
        ASSERT_GE(captionCol, 0);
        EXPECT_FALSE(d.grdCols->textMatrix(0, captionCol).isEmpty());
        d.resize(900, 560);
        d.show();
        saveShot(d, QString::fromLatin1(c.shot) + QStringLiteral(".png"));
    }
}

TEST_F(ShippedViews, TypeDetailPickerNearTheScreenBottomOpensAboveTheBox)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // availableGeometry leaves out panels such as taskbars. The host is placed 90 pixels above the
    // usable bottom, so there is no room for the picker below the box.
    const QRect avail = screen->availableGeometry();
    QWidget host;
    host.setWindowTitle(QStringLiteral("部门"));
    auto *layout = new QVBoxLayout(&host);
    auto *box = new QLineEdit(&host);
    layout->addWidget(box);
    host.resize(320, 60);
    host.move(avail.left() + 120, avail.bottom() - 90);
    host.show();
    QApplication::processEvents();

    const auto saved = mdlGridEx::PopBillCodeShow();
    QRect popup, boxRect;
    QStringList shownCodes;
    mdlGridEx::PopBillCodeShow() = [&](mdlGridEx::popBillCode &dlg) {
        dlg.show();
        QApplication::processEvents();
        popup = dlg.frameGeometry();
        boxRect = QRect(box->mapToGlobal(QPoint(0, 0)), box->size());
        const FlexGrid *g = dlg.grdPage;
        const int codeCol = g->colIndex(u"Code");
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            shownCodes << g->textMatrix(r, codeCol);
        saveScreenShot(QStringLiteral("popbillcode-12-above.png"));
        saveShot(dlg, QStringLiteral("popbillcode-12.png"));
        dlg.KeyPress(27);
    };
    QString code = QStringLiteral("0"), name;
    // The search runs on Pub_TypeDetail for codes matching "0", and the picker is shown through
    // the hook set above.
    mdlGridEx::ShowPopCodeListByTextBoxEx(box, code, QStringLiteral("Pub_TypeDetail"), name, QString());
    mdlGridEx::PopBillCodeShow() = saved;
    ASSERT_FALSE(shownCodes.isEmpty()) << "the shipped departments match \"0\"";
    EXPECT_TRUE(shownCodes.contains(QStringLiteral("01")));
    ASSERT_TRUE(popup.isValid());
    // popup.bottom() <= boxRect.top() means the whole frame, title bar included, lies above the
    // top edge of the box.
    EXPECT_LE(popup.bottom(), boxRect.top()) << "no room below the box: the list opens above it";
}

} // namespace

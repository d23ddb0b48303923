// The asset layouts over the demo set as a user meets them: every list of an asset record type loads its
// table's demo rows, each visible column has a Chinese caption that fits its width, and the asset list comes
// sorted by its code. With LW_SHOT_DIR set, each list is also saved as a picture for a look by eye.
#include "GridEnv.h"

#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using lw::ui::FlexGrid;

class DemoViews : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        mdlGridEx::InitGridDispFromDB();
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
    }
    void TearDown() override
    {
        demo->CloseDb();
        GridEnv::TearDown();
    }
    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo;
};

TEST_F(DemoViews, AssetListsShowTheDemoRowsUnderCaptionsThatFit)
{
    // Each case gives a grid type, the statement over the demo set and the least number of data
    // rows; a minimum of 0 only requires that the load succeeds and the captions hold.
    const struct {
        int gridType;
        const char *sql;
        int atLeast;
    } cases[] = {
        {6001, "Select * From v_EquipMentEx Order By Code", 250},
        {5102, "Select * From Equip_ZCIO", 0},
        {5105, "Select * From Equip_ZCCZ", 1},
        {5107, "Select * From Equip_ZCBG", 1},
        {6003, "Select * From Equip_WX", 1},
        {6004, "Select * From Equip_WXD", 1},
        {6021, "Select * From Equip_WXJH Order By DateN", 300},
        {6027, "Select * From Equip_IOM", 1},
        {6053, "Select * From Equip_DBM", 1},
        {6060, "Select * From Equip_YX", 1},
        {5010, "Select * From Equip_BF", 3},
        {6074, "Select * From Equip_BFM", 2},
        {6075, "Select * From Equip_BFD", 2},
        {6010, "Select * From Equip_IO", 1},
        // The other modules' lists and the lists of their records.
        {3002, "Select * From v_pub_customer Order By Code", 10},
        {3001, "Select * From Member Order By Code", 10},
        {3009, "Select * From Mem_Pay", 10},
        {4001, "Select * From v_htb Order By Code", 10},
        {4404, "Select * From HT_SKB", 1},
        {4403, "Select * From HT_FKB", 1},
        {7016, "Select * From v_RS_Employee Order By Code", 35},
        {8001, "Select * From GZ_GZDetail Where ObjID=3", 35},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gridType);
        // The grid sits in a shown 1200x420 host, and events are processed, so it is measured as a
        // displayed widget.
        QWidget host;
        host.resize(1200, 420);
        auto *layout = new QVBoxLayout(&host);
        auto *grid = new FlexGrid(&host);
        layout->addWidget(grid);
        // InitGrid applies the grid type's layout; LoadGridBySQL then fills the grid from the demo
        // database.
        mdlGridEx::InitGrid(grid, c.gridType, true, 0);
        ASSERT_TRUE(mdlGridEx::LoadGridBySQL(grid, demo, QString::fromLatin1(c.sql), true, 0, true)) << demo->GetLastError().toStdString();
        host.show();
        QApplication::processEvents();
        EXPECT_GE(grid->rows() - grid->fixedRows(), c.atLeast);
        const QFontMetrics metrics(grid->font());
        // Only visible columns after the fixed ones are checked.
        for (int col = grid->fixedCols(); col < grid->cols(); ++col) {
            if (grid->colHidden(col))
                continue;
            const QString caption = grid->textMatrix(0, col);
            SCOPED_TRACE(grid->colKey(col).toStdString());
            EXPECT_FALSE(caption.isEmpty());
            EXPECT_NE(caption, grid->colKey(col)) << "a caption of its own, not the field name";
            // Column widths are in twips and are turned into pixels before comparing them with
            // font metrics.
            const int width = lw::ui::FlexTwips::toPixelsX(grid->colWidth(col));
            EXPECT_LE(metrics.horizontalAdvance(caption), width) << "caption " << caption.toStdString() << " is cut";
            // Codes, numbers and dates are read whole: the widest of them fits (with the cell's margins).
            static const QRegularExpression whole(QStringLiteral("^[A-Z]{0,3}[0-9][0-9,.: -]*$"));
            int widest = 0;
            QString widestText;
            for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
                const QString text = grid->textMatrix(r, col);
                // Only cells matching the pattern count: up to three capital letters, then a
                // digit, then digits, commas, dots, colons, spaces or hyphens, such as "ZC0012",
                // "1,250.00" or "2024-01-01 08:30"; free text may be cut.
                if (whole.match(text).hasMatch() && metrics.horizontalAdvance(text) > widest) {
                    widest = metrics.horizontalAdvance(text);
                    widestText = text;
                }
            }
            // The 6 pixels leave room for the cell's margins; a column with no matching cell only
            // needs a width of 6.
            EXPECT_LE(widest + 6, width) << "value " << widestText.toStdString() << " is cut";
        }
        // With LW_SHOT_DIR unset, no picture is saved.
        const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            host.grab().save(dir + QStringLiteral("/demo-grid-%1.png").arg(c.gridType));
        }
    }
}

TEST_F(DemoViews, AssetListComesInCodeOrderWithTheDemoCards)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *grid = new FlexGrid(&host);
    layout->addWidget(grid);
    mdlGridEx::InitGrid(grid, 6001, true, 0);
    ASSERT_TRUE(mdlGridEx::LoadGridBySQL(grid, demo, QStringLiteral("Select * From v_EquipMentEx Order By Code"), true, 0, true));
    const int codeCol = grid->colIndex(u"Code");
    const int stateCol = grid->colIndex(u"UseState");
    // A negative index means the loaded layout has no such column, and the test stops.
    ASSERT_GE(codeCol, 0);
    ASSERT_GE(stateCol, 0);
    QString previous;
    QSet<QString> states;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const QString code = grid->textMatrix(r, codeCol);
        // Each code must be strictly greater than the one before it, so a repeated code fails too;
        // the first row is compared with an empty string.
        EXPECT_LT(previous, code);
        previous = code;
        states.insert(grid->textMatrix(r, stateCol));
    }
    // The UseState values across all rows must be exactly these six, no more and no fewer.
    EXPECT_EQ(states, (QSet<QString>{QStringLiteral("完好"), QStringLiteral("出库"), QStringLiteral("库存"), QStringLiteral("正在维修或检验"),
                                    QStringLiteral("待报废"), QStringLiteral("已报废")}));
}

} // namespace

// Price lists through real goods exchange files: export then import round-trips the prices; a failed export
// leaves no file; a file that is no exchange file, or a cancelled dialog, changes nothing.
#include "BuildPaths.h"
#include "GoodsEnv.h"

#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemCfgDb.h"

#include <QDir>
#include <QFile>

namespace {

using lw::ui::FlexGrid;

// Fixture for the exchange tests: after GoodsEnv's own setup it copies bmMtl.mtl from the test
// data to MtlTemplatePath(), so each test starts from the same template file.
class GoodsExchange : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        // When the base environment is not ready, the data folder and template steps are skipped.
        if (!ready())
            return;
        // mkpath makes sure the data folder exists for the copy. The old template is removed first
        // because QFile::copy fails when the target already exists.
        QDir().mkpath(mdlSystem::DataFolder());
        QFile::remove(mdlMtl::MtlTemplatePath());
        ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/bmMtl.mtl"), mdlMtl::MtlTemplatePath()));
    }
    // Six columns: column 0 has no key and columns 1 to 5 are keyed Code, Unit, CJPrice, Price and
    // SumP. There is one heading row and no data rows, so add() fills rows from 1.
    static void layout(FlexGrid &g)
    {
        g.setCols(6);
        g.setFixedRows(1);
        g.setRows(1);
        const char *keys[] = {"Code", "Unit", "CJPrice", "Price", "SumP"};
        for (int i = 0; i < 5; ++i)
            g.setColKey(i + 1, QString::fromLatin1(keys[i]));
    }
    // Appends one written row and returns its line so the test can read the prices after an
    // import. Every line gets ID -1 and amount 2, with cost half and sale twice the deal price: cj
    // 10 gives cost 5 and sale 20, as the case table expects.
    static std::shared_ptr<clsMtl> add(FlexGrid &g, const char *code, const char *unit, double cj, double cess = 0)
    {
        auto m = std::make_shared<clsMtl>();
        m->ID = -1;
        m->Code = QString::fromUtf8(code);
        m->Unit = QString::fromUtf8(unit);
        m->SetAmount(2);
        m->Cess = cess;
        m->SetCJPrice(cj);
        m->CostPrice = cj / 2;
        m->SalePrice = cj * 2;
        g.setRows(g.rows() + 1);
        mdlMtl::UpdateMtlToGrid(g, m, g.rows() - 1, false);
        return m;
    }
    QString file(const char *name) const { return env.path(QString::fromLatin1(name)); }
};

TEST_F(GoodsExchange, ExportThenImportRoundTripsThePrices)
{
    FlexGrid out;
    layout(out);
    add(out, "A1", "个", 10, 13);
    add(out, "A1", "个", 99);      // the same code and unit again: the first one counts on import
    add(out, "A", "12", 5);        // "A"+"12" and "A1"+"2" make the same key
    add(out, "B'1", "箱", 7.25);
    const QString path = file("prices.mtl");
    QString error;
    ASSERT_TRUE(mdlMtl::ExportPriceFile(out, path, &error)) << error.toStdString();
    // After a successful export no ".building" file is left beside the target.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".building")));

    // The matching lines start at deal price 1, so the expected prices can only come from the
    // file. Line "C" has no entry in the file and keeps 3, 1.5 and 6.
    FlexGrid in;
    layout(in);
    const auto a1 = add(in, "A1", "个", 1, 13);
    // Code "A1" with unit "2" shares its key with the exported "A"+"12" row, so it takes deal
    // price 5 with cost 2.5 and sale 10. This shows that cost and sale travel with the deal price.
    const auto a12 = add(in, "A1", "2", 1);
    const auto b = add(in, "B'1", "箱", 1);
    const auto other = add(in, "C", "个", 3);
    ASSERT_TRUE(mdlMtl::ImportPriceFile(in, path, &error)) << error.toStdString();
    struct Case {
        std::shared_ptr<clsMtl> line;
        double cj, cost, sale;
    } cases[] = {{a1, 10, 5, 20}, {a12, 5, 2.5, 10}, {b, 7.25, 3.625, 14.5}, {other, 3, 1.5, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line->Code.toStdString());
        EXPECT_NEAR(c.line->CJPrice(), c.cj, 1e-9);
        EXPECT_NEAR(c.line->CostPrice, c.cost, 1e-9);
        EXPECT_NEAR(c.line->SalePrice, c.sale, 1e-9);
    }
    // Column 4 is Price: deal price 10 with Cess 13 gives 10 × 1.13 = 11.3. Column 5 of row 4 is
    // SumP: amount 2 × price 3.
    EXPECT_EQ(in.textMatrix(1, 4), QStringLiteral("11.3")); // refreshed cells
    EXPECT_EQ(in.textMatrix(4, 5), QStringLiteral("6"));     // unmatched rows are refreshed too

    // Export to an existing file replaces only its price list.
    FlexGrid empty;
    layout(empty);
    ASSERT_TRUE(mdlMtl::ExportPriceFile(empty, path, &error)) << error.toStdString();
    // The exchange file is opened directly as a database to see that Pub_CJPrice now has no rows
    // while Pub_CJGroup is still there.
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(path);
    ASSERT_TRUE(db.OpenDb());
    const auto rs = db.OpenRs(QStringLiteral("Select Count(*) From Pub_CJPrice"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Text(), QStringLiteral("0"));
    EXPECT_TRUE(db.IsExistTable(QStringLiteral("Pub_CJGroup")));
    db.CloseDb();
}

TEST_F(GoodsExchange, FailuresChangeNothing)
{
    FlexGrid g;
    layout(g);
    // This line's deal price of 10 must come through every failed import below.
    const auto line = add(g, "A1", "个", 10);
    QString error;

    // A line too long for the price list: the export fails and leaves no file.
    FlexGrid bad;
    layout(bad);
    // The unit is lengthened on the line object after its row was written, yet the export fails,
    // so the export reads the unit from the line.
    add(bad, "A1", "个", 1)->Unit = QString(40, QLatin1Char('u'));
    const QString path = file("bad.mtl");
    EXPECT_FALSE(mdlMtl::ExportPriceFile(bad, path, &error));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".building")));

    // Each case is a file that import must reject, with the text its error message must begin
    // with.
    struct Case {
        const char *name;
        QString path;
        const char *starts;
    } cases[] = {
        {"not an SQLite file", file("text.mtl"), "无法打开商品交换文件【"},
        {"an SQLite file without a price list", file("none.mtl"), "【"},
        {"a missing file", file("missing.mtl"), "商品交换文件【"},
    };
    {
        // A file of ordinary text, which SQLite cannot open as a database.
        QFile text(file("text.mtl"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("这不是数据库文件，只是一段文字。这不是数据库文件，只是一段文字。");
    }
    // dbmng.sys from the test data is an SQLite file that has no price list table.
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), file("none.mtl")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        // Each failure returns false, leaves a non-empty error and keeps the grid line's deal
        // price at 10.
        EXPECT_FALSE(mdlMtl::ImportPriceFile(g, c.path, &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.starts))) << error.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_DOUBLE_EQ(line->CJPrice(), 10);
    }

    // The bill editor's buttons: a cancelled dialog does nothing; a result is said once.
    lw::ScriptedMsgBox msg;
    // An empty file name is the answer of a cancelled dialog.
    msg.answerFile(QString());
    mdlMtl::ProcImpExpPrice(g, -1);
    msg.answerFile(QString());
    mdlMtl::ProcImpExpPrice(g, 1);
    EXPECT_EQ(msg.count(), 2); // the two file dialogs, no message
    // Export to ok.mtl, then import from the same file. Each shows its file dialog and then one
    // message, which is answered with OK.
    msg.answerFile(file("ok.mtl"));
    msg.answer(lw::vbOK);
    mdlMtl::ProcImpExpPrice(g, -1);
    EXPECT_EQ(msg.last().text, QStringLiteral("已经成功导出！"));
    msg.answerFile(file("ok.mtl"));
    msg.answer(lw::vbOK);
    mdlMtl::ProcImpExpPrice(g, 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("已经成功导入！"));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
}

} // namespace

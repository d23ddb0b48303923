// Stock checks, stock texts, stock rows, stock-take lines and batches on an SQLite account set.
#include "GoodsEnv.h"
#include "GoodsStockCases.h"

#include "lists/CalcParmDic.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;
using lwtest::kGoodsMainCk;
using lwtest::kGoodsPartsCk;

// Fixture for the stock tests: SetUp and TearDown both clear gAllowZeroKC and call
// mdlMtl::ResetStockForTests, so every test starts from the same setting and nothing it changes
// carries over to the next test.
class GoodsStock : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        // When ready() reports false, SetUp returns at once and leaves both resets to TearDown.
        if (!ready())
            return;
        gAllowZeroKC = 0;
        mdlMtl::ResetStockForTests();
    }
    void TearDown() override
    {
        gAllowZeroKC = 0;
        mdlMtl::ResetStockForTests();
    }
    // Builds a grid with one fixed header row and an unkeyed column 0, with the keys at columns
    // 1..n; with keys {"Code", "QMAmount", "PDAmount", "Amount"}, column 2 is QMAmount and column
    // 4 is Amount, which is what the textMatrix checks below read.
    static void layout(FlexGrid &g, const QStringList &keys, int dataRows)
    {
        g.setCols(int(keys.size()) + 1);
        g.setFixedRows(1);
        g.setRows(1 + dataRows);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
    }
};

TEST_F(GoodsStock, CheckAndStockRowsAgreeWithVoidsAndTransfers)
{
    lwtest::goodsStockAgreement(gDbAdo);
}

TEST_F(GoodsStock, ChecksOfLinesAndBills)
{
    lwtest::goodsStockChecks(gDbAdo);
}

TEST_F(GoodsStock, ADatabaseFailureIsAnErrorNotARefusal)
{
    lwtest::goodsStockFixture(gDbAdo);
    // Once the account set is closed, the stock check has to report a failed read, not a shortage.
    gDbAdo->CloseDb(); // every statement now fails
    const auto line = lwtest::goodsStockLine(QStringLiteral("A1"), 1);
    const int logged = int(env.logLines().size());
    const mdlMtl::MtlStockVerdict v = mdlMtl::IsValidMtlEx(kGoodsMainCk, *line, -1);
    EXPECT_FALSE(v.ok);
    // ok false with an empty refusal and a filled error means the check itself failed, not that it
    // refused the line for its stock.
    EXPECT_TRUE(v.refusal.isEmpty());
    EXPECT_TRUE(v.error.startsWith(QStringLiteral("无法读取商品[A1]在仓库 [主仓库]中的库存："))) << v.error.toStdString();
    // Each failed read writes exactly one log line.
    EXPECT_EQ(int(env.logLines().size()), logged + 1);
    QString error;
    // UpdateCKAmount fails on the same closed set and reports through its error text.
    EXPECT_FALSE(mdlMtl::UpdateCKAmount(kGoodsMainCk, *line, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(GoodsStock, StockRowsKeepTheirLimits)
{
    lwtest::goodsStockFixture(gDbAdo);
    // Rows from before the unique index: three of one pair; the first keeps its limits.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Index ux_JXC_CKCJB_CKName_CLCode")));
    // Rows 11, 12 and 13 for (main warehouse, A1), all with Amount 99 and limits (100, 1), (200,
    // 2) and (300, 3); the unique index is dropped first so the duplicates can be inserted.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                            "Values (?, ?, 'A1', 99, ?, ?)"),
                             {10 + i, kGoodsMainCk, 100 * i, i}));
    // Row 20 for the parts warehouse, Amount 0, with limits 50 and 5.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                        "Values (20, ?, 'A1', 0, 50, 5)"),
                         {kGoodsPartsCk}));
    // Each case gives a pair and the "ID|Amount|UpAmount|DownAmount|GG" text of the single row
    // expected afterwards; for the main warehouse the row kept is 11 with the first row's limits
    // 100 and 1, and A'9 gets a new row with ID 21, one past the highest, and zero limits.
    struct Case {
        const QString &ck;
        const char *code;
        const char *row;
    } cases[] = {
        {kGoodsMainCk, "A1", "11|4|100|1|1"},
        {kGoodsPartsCk, "A1", "20|2|50|5|1"},
        {kGoodsPartsCk, "A'9", "21|0|0|0|1"}, // a new row, its code an ordinary code
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        auto line = lwtest::goodsStockLine(QString::fromUtf8(c.code), 0);
        QString error;
        // The warehouse name is passed with a space on each side, yet the row found and updated is
        // the one stored under the bare name.
        ASSERT_TRUE(mdlMtl::UpdateCKAmount(QStringLiteral(" ") + c.ck + QStringLiteral(" "), *line, &error))
            << error.toStdString();
        // Exactly one row per pair remains, so rows 12 and 13 are gone after the update.
        EXPECT_EQ(env.query(QStringLiteral("Select ID From JXC_CKCJB Where CKName=? And CLCode=?"),
                            {c.ck, QString::fromUtf8(c.code)})
                      .size(),
                  1);
        EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, Amount, UpAmount, DownAmount, GG From JXC_CKCJB "
                                              "Where CKName=? And CLCode=?"),
                               {c.ck, QString::fromUtf8(c.code)}),
                  QString::fromLatin1(c.row));
    }
}

TEST_F(GoodsStock, StockTakeLinesComputeAndDoNotWrite)
{
    lwtest::goodsStockFixture(gDbAdo);
    // Row 1 holds Amount 77; the check after the loop shows that the stock-take calls leave it at
    // 77.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (1, ?, 'A1', 77)"),
                         {kGoodsMainCk}));
    // Each case sets the counted amount and an excluded bill, and expects the book stock QMAmount
    // and the difference Amount(): counted 12 against book 4 gives 8, counted 1 gives -3, and an
    // uncounted 0 counts as the book stock, giving 0; with bill B3 left out, the book stock is 8
    // and counted 8 gives 0.
    struct Case {
        const char *name;
        double counted;
        const char *bill;
        double book, diff;
    } cases[] = {
        {"uncounted: counted at the book stock", 0, "", 4, 0},
        {"counted more", 12, "", 4, 8},
        {"counted less", 1, "", 4, -3},
        {"the bill's own lines are left out", 8, "B3", 8, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        layout(g, {"Code", "QMAmount", "PDAmount", "Amount"}, 1);
        auto line = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
        line->PDAmount = c.counted;
        // Row 1 of the grid is the line's row; the bill text names the bill whose own lines are
        // left out of the book stock.
        EXPECT_TRUE(mdlMtl::UpdateCKKC(g, kGoodsMainCk, *line, 1, QString::fromLatin1(c.bill)));
        EXPECT_DOUBLE_EQ(line->QMAmount, c.book);
        EXPECT_DOUBLE_EQ(line->Amount(), c.diff);
        EXPECT_EQ(g.textMatrix(1, 2), QString::number(c.book));
        // The PDAmount cell is compared with the line's value after the call, not with c.counted.
        EXPECT_EQ(g.textMatrix(1, 3), QString::number(line->PDAmount));
        EXPECT_EQ(g.textMatrix(1, 4), QString::number(c.diff));
    }
    // Stock-take computation never writes JXC_CKCJB.
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where ID=1")), QStringLiteral("77"));

    // Without a QMAmount column the line keeps its book stock; the all-lines form does every line row.
    FlexGrid g;
    // Three data rows, but only rows 1 and 3 carry a line; row 2 has no row data, and
    // UpdateCKKCAll still returns true.
    layout(g, {"Code", "PDAmount", "Amount"}, 3);
    auto a = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
    // Line a has book stock 1 and counted 5; with no QMAmount column it keeps its 1, so its
    // difference is 5 - 1 = 4.
    a->QMAmount = 1;
    a->PDAmount = 5;
    auto b = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
    g.setRowData(1, lw::ui::FlexRowData::fromObject(a));
    g.setRowData(3, lw::ui::FlexRowData::fromObject(b));
    EXPECT_TRUE(mdlMtl::UpdateCKKCAll(g, kGoodsMainCk, QString()));
    EXPECT_DOUBLE_EQ(a->QMAmount, 1);
    EXPECT_DOUBLE_EQ(a->Amount(), 4);
    // Line b starts uncounted; after the call its PDAmount is 4, and row 3's third column (Amount)
    // shows 4.
    EXPECT_DOUBLE_EQ(b->PDAmount, 4);
    EXPECT_EQ(g.textMatrix(3, 3), QStringLiteral("4"));
}

TEST_F(GoodsStock, BatchesOldestFirst)
{
    // Batch rows of JXC_CKCJBPH for A1: warehouse, batch PiHao, amount, BeginDate and the CusText1
    // text.
    struct Row {
        const QString &ck;
        const char *pihao;
        double amount;
        const char *begin;
        const char *text;
    } rows[] = {
        {kGoodsMainCk, "P2", 3.5, "2024-02-01", "x"},  {kGoodsMainCk, "P1", 2.5, "2024-01-01", "7"},
        {kGoodsMainCk, "P0", 0, "2023-01-01", ""},     {kGoodsPartsCk, "P9", 4, "2023-06-01", "9"},
        {kGoodsPartsCk, "P1", 1, "2024-01-01", "1"},
    };
    // Rows get IDs 1 to 5 in the order listed.
    int id = 0;
    for (const Row &r : rows)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount, BeginDate, "
                                            "CusText1) Values (?, ?, 'A1', ?, ?, ?, ?)"),
                             {++id, r.ck, QString::fromLatin1(r.pihao), r.amount, QString::fromLatin1(r.begin),
                              QString::fromLatin1(r.text)}));
    // Order type 21 takes batches, while 31 and 53 take none; list is the PiHaoList text, pihao,
    // text and amount are the first batch's cells in row 1, and items counts the batch entries.
    struct Case {
        const char *name;
        QString ck;
        int orderType;
        const char *list, *pihao, *amount, *text;
        int items;
    } cases[] = {
        {"one warehouse", kGoodsMainCk, 21, "|P1|P2", "P1", "2", "7", 2},
        {"all warehouses", QString(), 21, "|P9|P1|P2", "P9", "4", "9", 3},
        {"receipts take no batch", kGoodsMainCk, 31, "", "", "", "", 0},
        {"stock-takes take no batch", kGoodsMainCk, 53, "", "", "", "", 0},
        {"no batch in stock", QStringLiteral("无此仓库"), 21, "", "", "", "", 0},
    };
    // Main warehouse, type 21: P0 has amount 0 and is left out, and P1 (2024-01-01) comes before
    // P2 (2024-02-01), so "|P1|P2" with P1 in the cells. With every warehouse, P9 (2023-06-01)
    // comes first, and P1, held in both warehouses, is one list entry, giving three items.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        layout(g, {"Code", "PiHao", "CusText1", "Amount"}, 1);
        auto line = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
        EXPECT_TRUE(mdlMtl::UpdatePHByMtl(g, c.ck, *line, 1, c.orderType));
        EXPECT_EQ(line->PiHaoList, QString::fromLatin1(c.list));
        // The PiHao column (2) gets the same list as its combo list.
        EXPECT_EQ(g.colComboList(2), QString::fromLatin1(c.list));
        EXPECT_EQ(line->PiHao, QString::fromLatin1(c.pihao));
        EXPECT_EQ(g.textMatrix(1, 2), QString::fromLatin1(c.pihao));
        EXPECT_EQ(g.textMatrix(1, 3), QString::fromLatin1(c.text));
        EXPECT_EQ(g.textMatrix(1, 4), QString::fromLatin1(c.amount));
        // mColPiHao may stay null when no batch is taken, which counts here as 0 items.
        EXPECT_EQ(line->mColPiHao ? line->mColPiHao->Count() : 0, c.items);
    }
    FlexGrid g;
    layout(g, {"PiHao"}, 1);
    auto line = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
    ASSERT_TRUE(mdlMtl::UpdatePHByMtl(g, kGoodsMainCk, *line, 1, 21));
    ASSERT_TRUE(line->mColPiHao);
    // Batch entries are keyed by the batch name followed by "K"; Value holds the batch amount,
    // here P2's 3.5.
    const clsCalcParm *p2 = line->mColPiHao->Item(QStringLiteral("P2K"));
    ASSERT_TRUE(p2);
    EXPECT_DOUBLE_EQ(p2->Value, 3.5);
    EXPECT_EQ(p2->name, QStringLiteral("0")); // the batch text as a number
    EXPECT_EQ(line->mColPiHao->Item(QStringLiteral("P1K"))->name, QStringLiteral("7"));
}

TEST_F(GoodsStock, StockTexts)
{
    // Stock rows for A1: the main warehouse with 4, the parts warehouse with 0, and a name that is
    // not a warehouse with 9.
    struct Row {
        const QString ck;
        double amount;
    } rows[] = {{kGoodsMainCk, 4}, {kGoodsPartsCk, 0}, {QStringLiteral("不在列表"), 9}};
    int id = 0;
    for (const Row &r : rows)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount) Values (?, ?, 'A1', ?)"),
                             {++id, r.ck, r.amount}));
    // One batch row, P1 with 2.5, in the parts warehouse.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount) "
                                        "Values (1, ?, 'A1', 'P1', 2.5)"),
                         {kGoodsPartsCk}));
    auto line = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
    // Every text starts with "code|name" and CRLF.
    const QString heading = QStringLiteral("A1|螺丝\r\n");
    // Only the main warehouse appears: the zero-stock row and the row under the unknown warehouse
    // name give no line.
    EXPECT_EQ(mdlMtl::GetCKAmountInfo(*line, false), heading + QStringLiteral("仓库:主仓库|当前库存：4\r\n"));
    // A third argument of 1 gives the batch form, which lists the parts warehouse's batch row even
    // though that warehouse's plain stock is 0.
    EXPECT_EQ(mdlMtl::GetCKAmountInfo(*line, false, 1),
              heading + QStringLiteral("仓库:配件仓库|批号:P1|当前库存：2.5\r\n"));
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_CKCJB Set Amount=6 Where ID=1")));
    // With false, the earlier text showing 4 is returned despite the update; true reads the rows
    // again and shows 6.
    EXPECT_EQ(mdlMtl::GetCKAmountInfo(*line, false), heading + QStringLiteral("仓库:主仓库|当前库存：4\r\n"));
    EXPECT_EQ(mdlMtl::GetCKAmountInfo(*line, true), heading + QStringLiteral("仓库:主仓库|当前库存：6\r\n"));
    // When CKPHAmountInfo holds more than the heading it is preferred; once it is set back to the
    // heading alone, the text falls back to CKAmountInfo.
    EXPECT_EQ(mdlMtl::GetMtlCKInfoText(*line, true), line->CKPHAmountInfo); // it holds a batch row
    line->CKPHAmountInfo = heading;
    EXPECT_EQ(mdlMtl::GetMtlCKInfoText(*line, true), line->CKAmountInfo);

    // No warehouse at all: the heading alone.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_CK")));
    // The reset runs between emptying JXC_CK and building the new line's text, so that text comes
    // from the emptied warehouse table.
    mdlMtl::ResetStockForTests();
    auto other = lwtest::goodsStockLine(QStringLiteral("A1"), 0);
    EXPECT_EQ(mdlMtl::GetCKAmountInfo(*other, true), heading);
}

} // namespace

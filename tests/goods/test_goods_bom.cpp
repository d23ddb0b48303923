// Bills of materials: the loop check at any depth and the expansion of bill lines into their components.
#include "GoodsEnv.h"

#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// Seeds SC_BOM and the Pub_CJB catalogue shared by every test here. Only A, B, X, Y, W and Q'1
// have catalogue rows, so Z, P, C and D are components without one; C and D list each other, and
// E's component Q'1 has a null quantity.
class GoodsBom : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        // A's components go in as Y, X, Z while their OrderNo is 2, 1, 3, so the expected X before
        // Y cannot come from insert order; the remarks r1 and r2 are what expansion later puts in
        // BarCode.
        struct Bom {
            const char *parent, *code;
            QVariant amount;
            int orderNo;
            const char *remark;
        } boms[] = {
            {"A", "Y", 1, 2, "r2"}, {"A", "X", 3, 1, "r1"}, {"A", "Z", 5, 3, ""}, {"X", "W", 2, 1, ""},
            {"B", "P", 1, 1, ""},   {"C", "D", 1, 1, ""},   {"D", "C", 1, 1, ""}, {"10", "110", 1, 1, ""},
            {"E", "Q'1", QVariant(), 1, ""},
        };
        int id = 0;
        for (const Bom &b : boms)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo, Remark) "
                                                "Values (?, ?, ?, ?, ?, ?)"),
                                 {++id, QString::fromLatin1(b.parent), QString::fromLatin1(b.code), b.amount,
                                  b.orderNo, QString::fromLatin1(b.remark)}));
        struct Item {
            int id;
            const char *code;
            double cost;
        } items[] = {{11, "A", 50}, {12, "B", 9}, {13, "X", 4}, {14, "Y", 2.5}, {15, "W", 1}, {16, "Q'1", 7}};
        for (const Item &i : items)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, BarCode) "
                                                "Values (?, ?, ?, ?, 'cat')"),
                                 {i.id, QString::fromLatin1(i.code), QStringLiteral("件") + QString::fromLatin1(i.code),
                                  i.cost}));
    }
    // Column 0 stays unkeyed and keys start at column 1, with one fixed header row and no data
    // rows; with five keys, SumP is column 5.
    static void layout(FlexGrid &g, const QStringList &keys)
    {
        g.setCols(int(keys.size()) + 1);
        g.setFixedRows(1);
        g.setRows(1);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
    }
    // Puts a line holding only Code and Amount into a new last row through UpdateMtlToGrid; an
    // ASSERT failure here returns only from this helper, so the test goes on.
    static void addLine(FlexGrid &g, const char *code, double amount)
    {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->SetAmount(amount);
        g.setRows(g.rows() + 1);
        ASSERT_TRUE(mdlMtl::UpdateMtlToGrid(g, m, g.rows() - 1, false));
    }
    // Lists data rows as code x quantity, with ? for a row that has no clsMtl attached.
    static QStringList lines(const FlexGrid &g)
    {
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            const auto m = g.rowData(r).object<clsMtl>();
            out << (m ? QStringLiteral("%1x%2").arg(m->Code).arg(m->Amount()) : QStringLiteral("?"));
        }
        return out;
    }
};

// Only the component grid is given for the parent; stored BOM rows supply the deeper levels, as in
// P->B->P, where B's stored component is P. Each loop is the path from the parent to the repeated
// code.
TEST_F(GoodsBom, LoopsAtAnyDepth)
{
    struct Case {
        const char *name;
        const char *parent;
        QStringList components;
        const char *loops; // the lines after the fixed text, joined by "|"
    } cases[] = {
        {"deep, no loop", "P", {"A", "W"}, ""},
        {"a component lists the parent", "P", {"B"}, "P->B->P"},
        {"the parent as its own component", "P", {"P"}, "P->P"},
        {"a loop below, not through the parent", "P", {"C"}, "P->C->D->C"},
        {"several loops in walking order", "P", {"B", "C", "P"}, "P->B->P|P->C->D->C|P->P"},
        {"a code that ends another is another code", "1", {"10"}, ""},
        {"a code with a quote is an ordinary code", "Q'1", {"E"}, "Q'1->E->Q'1"},
        {"saving A's new bill replaces its stored one", "A", {"W"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        layout(g, {"Code"});
        for (const QString &code : c.components) {
            g.setRows(g.rows() + 1);
            g.setTextMatrix(g.rows() - 1, 1, code);
        }
        // Every case must run without an error; ok and message alone tell loop from no loop.
        const mdlMtl::MtlBomCheck check = mdlMtl::IsValidBOM(g, QString::fromLatin1(c.parent));
        EXPECT_TRUE(check.error.isEmpty());
        const QString loops = QString::fromLatin1(c.loops);
        EXPECT_EQ(check.ok, loops.isEmpty());
        EXPECT_EQ(check.message, loops.isEmpty() ? QString()
                                                 : QStringLiteral("该物料清单存在循环引用问题！\n") +
                                                       loops.split(QLatin1Char('|')).join(QLatin1Char('\n')));
    }
}

TEST_F(GoodsBom, ExpandingTheLinesOfABill)
{
    FlexGrid g;
    layout(g, {"Code", "Amount", "OriginPrice", "BarCode", "SumP"});
    addLine(g, "A", 2);
    addLine(g, "B", 1);
    addLine(g, "W", 4); // no components: stays
    // X 6 and Y 2 are A's stored quantities 3 and 1 times the line's 2.
    ASSERT_TRUE(mdlMtl::ExpandGridBOM(g));
    // A goes, its components follow the lines that stay in OrderNo order. Components without a catalogue row
    // (Z of A, P of B) are left out, so B stays; one level only: X stays X.
    EXPECT_EQ(lines(g), (QStringList{"Bx1", "Wx4", "Xx6", "Yx2"}));
}

TEST_F(GoodsBom, ExpansionDetails)
{
    FlexGrid g;
    layout(g, {"Code", "Amount", "OriginPrice", "BarCode", "SumP"});
    addLine(g, "A", 2);
    ASSERT_TRUE(mdlMtl::ExpandGridBOM(g));
    ASSERT_EQ(g.rows(), 3);
    // X takes its ID and its cost 4 from the catalogue row, but BarCode r1 comes from its BOM
    // remark, not the catalogue's cat; column 0 is numbered from 1.
    const auto x = g.rowData(1).object<clsMtl>();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->Code, QStringLiteral("X"));
    EXPECT_EQ(x->ID, 13); // the catalogue row's id
    EXPECT_DOUBLE_EQ(x->OriginPrice(), 4);
    EXPECT_EQ(x->BarCode, QStringLiteral("r1"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g.textMatrix(1, 5), QStringLiteral("24")); // refreshed: 6 x 4

    FlexGrid none; // nothing to expand: nothing changes
    layout(none, {"Code"});
    addLine(none, "W", 1);
    addLine(none, "none", 1);
    ASSERT_TRUE(mdlMtl::ExpandGridBOM(none));
    EXPECT_EQ(lines(none), (QStringList{"Wx1", "nonex1"}));

    FlexGrid broken; // a row without a line: logged, nothing removed or added
    layout(broken, {"Code"});
    addLine(broken, "A", 1);
    // setRows(3) adds a third row with no clsMtl behind it, so A is not expanded either.
    broken.setRows(3);
    const int logged = int(env.logLines().size());
    EXPECT_FALSE(mdlMtl::ExpandGridBOM(broken));
    EXPECT_EQ(lines(broken), (QStringList{"Ax1", "?"}));
    EXPECT_EQ(int(env.logLines().size()), logged + 1);
}

// ExpandMtlBOM replaces the grid's data rows with the item's components when it has any. New rows
// get ids -1, -2 in order, while the B and C lines put in through UpdateMtlToGrid carry 0; E × 3
// gives 0 because Q'1's stored quantity is null.
TEST_F(GoodsBom, ExpandingOneItem)
{
    struct Case {
        const char *name;
        const char *code;
        double amount;
        QStringList lines;
        QList<int> ids;
    } cases[] = {
        {"two components that have catalogue rows", "A", 2, {"Xx6", "Yx2"}, {-1, -2}},
        {"an empty quantity counts 0", "E", 3, {"Q'1x0"}, {-1}},
        {"no components: the lines stay", "W", 1, {"Bx1", "Cx2"}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        layout(g, {"Code", "Amount"});
        addLine(g, "B", 1);
        addLine(g, "C", 2);
        clsMtl item;
        item.Code = QString::fromLatin1(c.code);
        item.SetAmount(c.amount);
        ASSERT_TRUE(mdlMtl::ExpandMtlBOM(g, item));
        EXPECT_EQ(lines(g), c.lines);
        QList<int> ids;
        // Data starts at row 1, after the single fixed row from layout, and every row here is
        // expected to carry a clsMtl.
        for (int r = 1; r < g.rows(); ++r)
            ids << g.rowData(r).object<clsMtl>()->ID;
        EXPECT_EQ(ids, c.ids);
    }
}

} // namespace

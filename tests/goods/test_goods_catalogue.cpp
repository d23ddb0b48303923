// The writes of the goods catalogue (GoodsStore.h) and its list statements run on an account set: the delete
// guards and cascade, the propagation of an edited code and name into bills and stock, the audit columns with
// a concurrent change, strict stock limits and price cells, the stock tab's missing rows, the bill of
// materials, and the search conditions with awkward text and inclusive date ranges.
#include "GoodsEnv.h"

#include "goods/GoodsSql.h"
#include "goods/GoodsStore.h"
#include "goods/clsMtl.h"
#include "goods/mdlDrawFiles.h"
#include "core/mdlSettings.h"
#include "platform/ui/ShellOpen.h"

#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace lwgoods;

// Fixture for the catalogue tests. Each SetUp empties and refills the goods table Pub_CJB with
// five goods and the warehouse table JXC_CK with two warehouses. The helpers add a stock bill, or
// run a built list statement and return its codes in order. Every test calls ready() first and
// returns at once when the environment has no database.
class GoodsCatalogue : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        // When the base environment is not ready there is no database to write to, so SetUp stops
        // here; every test makes the same check and returns without assertions.
        if (!ready())
            return;
        // Both tables are emptied before the inserts so the fixed IDs and codes below cannot
        // collide with rows already present.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_CK")));
        // The rows are built for the search tests. A1's name holds a percent sign and an
        // underscore and A2's a quote, for the wildcard and quoting cases. The dates sit on the
        // edges of January 2026 (A1 at 10:00 on the 5th, A2 at the last second of the 31st, B1 at
        // the first second of February, B2 at the last second of 2025, C1 at midnight on the
        // 10th), so an inclusive range of days can be told from an exclusive one. Groups are 3, 3,
        // 4, 4 and 5.
        struct Item {
            int id;
            const char *code;
            const char *name;
            int group;
            const char *date;
        } items[] = {{1, "A1", "螺钉50%_型", 3, "2026-01-05 10:00:00"}, {2, "A2", "O'Neil 垫圈", 3, "2026-01-31 23:59:59"},
                     {3, "B1", "钻头", 4, "2026-02-01 00:00:00"},           {4, "B2", "电钻", 4, "2025-12-31 23:59:59"},
                     {5, "C1", "配件甲", 5, "2026-01-10 00:00:00"}};
        // Every goods starts with CheckFlag 0, the unaudited state the audit test begins from.
        for (const Item &i : items)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit, BillDate, CheckFlag) "
                                                "Values (?, ?, ?, ?, '个', ?, 0)"),
                                 {i.id, QString::fromLatin1(i.code), QString::fromUtf8(i.name), i.group, QString::fromLatin1(i.date)}));
        // IDs are pre-incremented inside the braced list, which is evaluated left to right, so 主仓库
        // gets ID, Code and OrderNo 101 and 配件仓 gets 102. 主仓库 therefore comes first in the stock
        // tab, and the stock tab test's filter "ID In (102,0)" keeps only 配件仓.
        int id = 100;
        for (const char *w : {"主仓库", "配件仓"})
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (?, 0, ?, ?, ?)"),
                                 {++id, QString::number(id), QString::fromUtf8(w), id}));
    }
    // A stock bill with one line of `code` in 主仓库; flagE 1 marks an executed bill.
    void stockBill(const char *bill, int flagE, const char *code, double amount, int lineId)
    {
        // The line's ID doubles as the bill header's ID, so each call needs a fresh lineId; the
        // header carries the flagE that decides whether a code change follows the line.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, BillDate) Values (?, ?, 31, ?, '2026-01-02')"),
                             {lineId, QString::fromLatin1(bill), flagE}));
        // The line's CLName starts as 旧名, which lets the propagation tests see whether a new name
        // reached it; the line always names 主仓库, the warehouse whose stock row the code-change
        // test checks.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, IOType, Amount) "
                                            "Values (?, ?, '主仓库', ?, '旧名', 1, ?)"),
                             {lineId, QString::fromLatin1(bill), QString::fromLatin1(code), amount}));
    }
    // Checks the build with EXPECT rather than ASSERT, so a refused build is reported and the run
    // goes on. If the open fails, the list holds a single "<error> " entry with the database's
    // last error, which makes the caller's comparison fail and show that message instead of an
    // empty list.
    QStringList list(const GoodsListState &s, const GoodsCondition &c)
    {
        const GoodsStatement st = BuildGoodsListStatement(s, c);
        EXPECT_TRUE(st.ok) << st.error.toStdString();
        QStringList codes;
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        if (!rs)
            return {QStringLiteral("<error> ") + gDbAdo->GetLastError()};
        for (; !rs->IsEOF(); rs->MoveNext())
            codes << rs->Fields(QStringLiteral("Code")).Text();
        return codes;
    }
};

// Each case builds its condition through BuildSearchCond and runs it through the fixture's list,
// so the escaping and the widening of dates are checked against real rows, not only as text.
TEST_F(GoodsCatalogue, SearchFindsAwkwardTextAndInclusiveDateRanges)
{
    if (!ready())
        return;
    GoodsListState s;
    s.viewName = QStringLiteral("v_Pub_CJB");
    s.orderBy = QStringLiteral(" Order By Code");
    // An underscore alone would match every name if passed as a wildcard, so finding only A1 shows
    // it is escaped. The range from 5 to 31 January keeps A1 at 10:00 and A2 at 23:59:59 on the
    // 31st, because the bar stretches the start to the day's first second and the end to its last.
    // B1 on 1 February and B2 on 31 December stay out. The one-day range on 1 February finds B1 at
    // midnight.
    const struct {
        const char *name;
        int kind;
        const char *key;
        QString text;
        QDate start, end;
        QStringList codes;
    } cases[] = {
        {"percent and underscore", 1, "Name", QStringLiteral("50%_"), {}, {}, {QStringLiteral("A1")}},
        {"underscore alone matches literally", 1, "Name", QStringLiteral("_"), {}, {}, {QStringLiteral("A1")}},
        {"quote", 1, "Name", QStringLiteral("O'Neil"), {}, {}, {QStringLiteral("A2")}},
        {"January inclusive", 0, "BillDate", QString(), QDate(2026, 1, 5), QDate(2026, 1, 31),
         {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("C1")}},
        {"one day", 0, "BillDate", QString(), QDate(2026, 2, 1), QDate(2026, 2, 1), {QStringLiteral("B1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsSearchBar bar;
        bar.sqlKind = c.kind;
        bar.key = QString::fromLatin1(c.key);
        bar.freeText = c.text;
        // Only the dates matter: the bar replaces the times passed here with the start and end of
        // each day, as the statement test checks.
        bar.start = QDateTime(c.start, QTime());
        bar.end = QDateTime(c.end, QTime());
        const GoodsSearchResult r = BuildSearchCond(bar);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(list(s, r.condition), c.codes);
    }
}

// A1 is in group 3 and B1 in group 4. With the visibility filter "GroupID In (3,0)", the Or of the
// condition still returns only A1, because the list statement puts the condition in parentheses
// before Anding the filter.
TEST_F(GoodsCatalogue, AnOrInTheConditionStaysInsideTheVisibleGroups)
{
    if (!ready())
        return;
    GoodsListState s;
    s.orderBy = QStringLiteral(" Order By Code");
    s.permFilter = QStringLiteral("GroupID In (3,0)");
    EXPECT_EQ(list(s, {QStringLiteral("Code=? Or Code=?"), {QStringLiteral("A1"), QStringLiteral("B1")}}), QStringList{QStringLiteral("A1")});
    // Clearing the filter and choosing group 4 through nodeIndexs lists both goods of that group,
    // B1 and B2, with no condition at all.
    s.permFilter.clear();
    s.nodeIndexs = QStringLiteral("4");
    EXPECT_EQ(list(s, {}), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
}

// A1 has an upper limit of 10 and B1 a lower limit of 2, while B2's row has amount and both limits
// zero. Only A1 and B1 are listed, so B2's all-zero row does not put it in the stock-only list.
TEST_F(GoodsCatalogue, StockOnlyListKeepsToTheUsersWarehouses)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values "
                                        "(1, '主仓库', 'A1', 0, 10, 0), (2, '配件仓', 'B1', 0, 0, 2), (3, '主仓库', 'B2', 0, 0, 0)")));
    GoodsListState s;
    s.showCK = true;
    // The stock-only statement names the goods under alias C, so the order must name C.Code.
    s.orderBy = QStringLiteral(" Order By C.Code");
    EXPECT_EQ(list(s, {}), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
    // Naming the user's warehouses restricts the list to stock rows in them: only B1's row is in
    // 配件仓.
    s.userCKNames = {QStringLiteral("配件仓")};
    EXPECT_EQ(list(s, {}), QStringList{QStringLiteral("B1")});
}

// Each of the first three goods is made busy in a different way: A1 by an open stock bill line, A2
// by an order line, B1 as a component of C1's bill of materials. B2 is the parent of a bill of
// materials holding C1 and has a price, a picture (ObjID 4 is its ID) and a stock row, all of
// which must go with it.
TEST_F(GoodsCatalogue, DeleteRefusesUsedGoodsAndTakesTheRowsOfTheOthers)
{
    if (!ready())
        return;
    stockBill("RK1", 0, "A1", 5, 11);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType) Values (21, 'DD1', 21)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode) Values (21, 'DD1', 'A2')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount) Values (1, 'C1', 'B1', 2), (2, 'B2', 'C1', 1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, SalePrice) Values (1, 'B2', 9)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName) Values (1, 4, 'p.png')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (9, '主仓库', 'B2', 0, 3)")));
    // IDs 0 and -5 match no goods and end up neither deleted nor refused, since only three
    // refusals come back; C1, ID 5, is not asked for.
    const GoodsDeleteResult r = DeleteGoods(*gDbAdo, {0, 1, 2, 3, 4, -5});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.deleted, (QList<qint64>{4}));
    // Refusals come in the order of the requested IDs, each naming the goods' code first and the
    // reason after it.
    ASSERT_EQ(r.refused.size(), 3);
    EXPECT_TRUE(r.refused.at(0).startsWith(QStringLiteral("A1 ")));
    EXPECT_TRUE(r.refused.at(0).contains(QStringLiteral("1条出入库明细")));
    EXPECT_TRUE(r.refused.at(1).contains(QStringLiteral("1条订单明细")));
    EXPECT_TRUE(r.refused.at(2).contains(QStringLiteral("物料清单的组件")));
    EXPECT_EQ(env.query(QStringLiteral("Select Code From Pub_CJB Order By Code")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("C1")}));
    // B2's price, picture, stock row and the bill of materials where it is the parent are all
    // removed with it.
    for (const char *t : {"Select Count(*) From Pub_CJPrice", "Select Count(*) From Pub_CJImg",
                          "Select Count(*) From JXC_CKCJB Where CLCode='B2'", "Select Count(*) From SC_BOM Where ParentCode='B2'"})
        EXPECT_EQ(env.value(QString::fromLatin1(t)), QStringLiteral("0")) << t;
    // The one row left is C1's, with component B1; the row naming C1 as a component went with B2
    // as its parent.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From SC_BOM")), QStringLiteral("1"));
}

// A1 sits in an open bill (RK1, 5 units) and an executed one (RK2, 3 units); its stock row in 主仓库
// holds their sum 8, with limits 40 and 2. It is a component in C1's bill of materials and the
// parent of another, and it has a price row.
TEST_F(GoodsCatalogue, ACodeChangeFollowsIntoOpenBillsAndKeepsTheLimits)
{
    if (!ready())
        return;
    stockBill("RK1", 0, "A1", 5, 11);
    stockBill("RK2", 1, "A1", 3, 12);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                        "Values (1, '主仓库', 'A1', 8, 40, 2)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name) Values (1, 'C1', 'A1', '旧'), (2, 'A1', 'B1', '钻头')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, SalePrice) Values (1, 'A1', 9)")));
    // Only the first two fields, the new code A1-N and the name 新螺钉, are checked below.
    GoodsIdentity now{QStringLiteral("A1-N"), QStringLiteral("新螺钉"), QStringLiteral("M5"), QString(), QStringLiteral("个"),
                      QString(), QStringLiteral("牌"), QString()};
    const GoodsResult r = PropagateGoodsEdit(*gDbAdo, QStringLiteral("A1"), now, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The open bill follows; the executed one keeps its code but takes the new name.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, CLName From JXC_IOCKCJB Where ID=11")), QStringLiteral("A1-N|新螺钉"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, CLName From JXC_IOCKCJB Where ID=12")), QStringLiteral("A1|新螺钉"));
    // Stock: the new code's row keeps the limits and holds the open line; the old code keeps the executed one.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Amount, UpAmount, DownAmount From JXC_CKCJB Where CLCode='A1-N'")), QStringLiteral("5|40|2"));
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode='A1'")), QStringLiteral("3"));
    // Both the component row and the parent row of the bill of materials take the new code, and
    // the component row the new name too; the price row follows the code.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name From SC_BOM Where ID=1")), QStringLiteral("A1-N|新螺钉"));
    EXPECT_EQ(env.value(QStringLiteral("Select ParentCode From SC_BOM Where ID=2")), QStringLiteral("A1-N"));
    EXPECT_EQ(env.value(QStringLiteral("Select Code From Pub_CJPrice Where ID=1")), QStringLiteral("A1-N"));
}

// With the code unchanged, the open line only takes the new name, and the first stock row keeps
// its ID, amount 5 and limit 9, so no stock row is moved or split.
TEST_F(GoodsCatalogue, ANameChangeAloneTouchesNoCodeAndNoStock)
{
    if (!ready())
        return;
    stockBill("RK1", 0, "B1", 5, 11);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (1, '主仓库', 'B1', 5, 9)")));
    GoodsIdentity now{QStringLiteral("B1"), QStringLiteral("冲击钻头"), QString(), QString(), QStringLiteral("支"), QString(), QString(), QString()};
    ASSERT_TRUE(PropagateGoodsEdit(*gDbAdo, QStringLiteral("B1"), now, true).ok);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, CLName From JXC_IOCKCJB Where ID=11")), QStringLiteral("B1|冲击钻头"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, Amount, UpAmount From JXC_CKCJB")), QStringLiteral("1|5|9"));
}

TEST_F(GoodsCatalogue, AFailedPropagationLeavesEverythingAsItWas)
{
    if (!ready())
        return;
    stockBill("RK1", 0, "A1", 5, 11);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name) Values (1, 'C1', 'A1', '旧')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (1, '主仓库', 'A1', 5, 7)")));
    // The open-line test of stock bills fails half way (its view is gone).
    ASSERT_TRUE(env.exec(QStringLiteral("Drop View v_cjio")));
    GoodsIdentity now{QStringLiteral("A9"), QStringLiteral("新"), QString(), QString(), QString(), QString(), QString(), QString()};
    // A1 appears in several tables in this setup; after the failure each is checked unchanged, so
    // no step that ran before the failing one keeps its write.
    const GoodsResult r = PropagateGoodsEdit(*gDbAdo, QStringLiteral("A1"), now, true);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name From SC_BOM")), QStringLiteral("A1|旧"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, CLName From JXC_IOCKCJB")), QStringLiteral("A1|旧名"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, UpAmount From JXC_CKCJB")), QStringLiteral("A1|7"));
}

// SetGoodsAudit is given the goods ID, the flag the caller believes is stored, the new flag, the
// auditor and the date. The Name another user changed before the audit survives it, so the audit
// does not write the name back.
TEST_F(GoodsCatalogue, AuditWritesOnlyItsColumnsAndMeetsAnotherUsersChange)
{
    if (!ready())
        return;
    // Another user changed the name meanwhile: the audit keeps it.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set Name='别人改的' Where ID=3")));
    GoodsResult r = SetGoodsAudit(*gDbAdo, 3, 0, 1, QStringLiteral("Admin"), QStringLiteral("2026-03-01"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, CheckFlag, AuthMan From Pub_CJB Where ID=3")), QStringLiteral("别人改的|1|Admin"));
    // The window still thinks it is not audited: a conflict, nothing written.
    r = SetGoodsAudit(*gDbAdo, 3, 0, 1, QStringLiteral("Other"), QStringLiteral("2026-03-02"));
    // The stored flag 1 differs from the believed 0, so the call reports a conflict and AuthMan
    // keeps Admin.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.conflict);
    EXPECT_EQ(env.value(QStringLiteral("Select AuthMan From Pub_CJB Where ID=3")), QStringLiteral("Admin"));
    // Going back from 1 to 0 with an empty auditor clears AuthMan, seen as the empty text after
    // the separator.
    r = SetGoodsAudit(*gDbAdo, 3, 1, 0, QString(), QString());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CheckFlag, AuthMan From Pub_CJB Where ID=3")), QStringLiteral("0|"));
    // An ID with no goods row fails rather than succeeding with nothing written.
    EXPECT_FALSE(SetGoodsAudit(*gDbAdo, 999, 0, 1, QStringLiteral("Admin"), QString()).ok);
}

// The cases run in order against the same row. Each refused text is checked against the 4 set up
// first, and the empty text after 1,250.5 is seen to overwrite it with 0. Trailing letters, a lone
// sign and a negative number are refused, thousands separators are accepted, and a message comes
// back exactly when the save is refused.
TEST_F(GoodsCatalogue, StockLimitsAndPriceCellsAreReadStrictly)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) Values (1, '主仓库', 'A1', 0, 4)")));
    const struct {
        const char *text;
        bool ok;
        QString stored;
    } limits[] = {{"12abc", false, QStringLiteral("4")}, {"-", false, QStringLiteral("4")}, {"-3", false, QStringLiteral("4")},
                  {"1,250.5", true, QStringLiteral("1250.5")}, {"", true, QStringLiteral("0")}};
    for (const auto &c : limits) {
        SCOPED_TRACE(c.text);
        // Both A1 and A2 are named; A1 has a row in 主仓库 and A2 has none.
        const GoodsResult r = SaveStockLimit(*gDbAdo, {QStringLiteral("A1"), QStringLiteral("A2")}, QStringLiteral("主仓库"),
                                             QStringLiteral("UpAmount"), QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message.isEmpty(), c.ok);
        EXPECT_EQ(env.value(QStringLiteral("Select UpAmount From JXC_CKCJB Where CLCode='A1'")), c.stored);
    }
    // The second goods got its missing stock row with the limit.
    EXPECT_EQ(env.value(QStringLiteral("Select UpAmount From JXC_CKCJB Where CLCode='A2'")), QStringLiteral("0"));
    // Amount is refused as the column here; the saves above went to UpAmount.
    EXPECT_FALSE(SaveStockLimit(*gDbAdo, {QStringLiteral("A1")}, QStringLiteral("主仓库"), QStringLiteral("Amount"), QStringLiteral("3")).ok);

    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, SalePrice, Remark) Values (1, 'A1', 9, '')")));
    QString shown;
    // Unlike a goods cell save, which reads 12abc as 12, the price cell refuses trailing letters
    // and leaves 9 stored.
    EXPECT_FALSE(SavePriceCell(*gDbAdo, 1, QStringLiteral("SalePrice"), 5, QStringLiteral("12abc"), &shown).ok);
    EXPECT_EQ(env.value(QStringLiteral("Select SalePrice From Pub_CJPrice")), QStringLiteral("9"));
    // The shown text is the stored number's form, 12.5, not the typed 12.50.
    ASSERT_TRUE(SavePriceCell(*gDbAdo, 1, QStringLiteral("SalePrice"), 5, QStringLiteral("12.50"), &shown).ok);
    EXPECT_EQ(shown, QStringLiteral("12.5"));
    // This column, given type 8, keeps a quote and a percent sign exactly as typed.
    ASSERT_TRUE(SavePriceCell(*gDbAdo, 1, QStringLiteral("Remark"), 8, QStringLiteral("含'引号' 100%"), &shown).ok);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SalePrice, Remark From Pub_CJPrice")), QStringLiteral("12.5|含'引号' 100%"));
}

// A1 has a stock row only in 配件仓 (6 units, limits 9 and 1). The first read returns both
// warehouses, 主仓库 first by its OrderNo 101, and inserts the missing 主仓库 row, taking the table to
// two rows. A second read leaves the count at two, so no duplicate row is added.
TEST_F(GoodsCatalogue, TheStockTabAddsMissingRowsOnceWithOneStatement)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (7, '配件仓', 'A1', 6, 9, 1)")));
    std::vector<StockTabRow> rows;
    ASSERT_TRUE(ReadStockTab(*gDbAdo, QStringLiteral("A1"), QString(), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ckName, QStringLiteral("主仓库"));
    EXPECT_EQ(rows[1].amount, 6);
    EXPECT_EQ(rows[1].upAmount, 9);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB")), QStringLiteral("2"));
    ASSERT_TRUE(ReadStockTab(*gDbAdo, QStringLiteral("A1"), QString(), rows));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB")), QStringLiteral("2"));
    // A warehouse the user may not see gets no row.
    ASSERT_TRUE(ReadStockTab(*gDbAdo, QStringLiteral("B1"), QStringLiteral("ID In (102,0)"), rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ckName, QStringLiteral("配件仓"));
    EXPECT_EQ(env.query(QStringLiteral("Select CKName From JXC_CKCJB Where CLCode='B1'")), QStringList{QStringLiteral("配件仓")});
}

// The stock tab lists the warehouses a bill may name: every row of the list but its root, a row that holds
// others included (a bill posts to it as to any other), and a root left without warehouses is none.
TEST_F(GoodsCatalogue, TheStockTabListsEveryWarehouseButTheRoot)
{
    if (!ready())
        return;
    // The cases share the database and run in order, each setup acting on what the earlier ones
    // left. The second case's Update changes the 主仓库 row of A1 that the first case's read
    // inserted, and the third deletes every warehouse under the root.
    struct Case {
        const char *what;
        QStringList setup;
        QStringList shown; // warehouse|amount, in the tab's order
    } cases[] = {
        {"the shipped list",
         {QStringLiteral("Delete From JXC_CK"),
          QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '', '所有', 0), "
                         "(2, 1, '01', '主仓库', 1), (3, 1, '02', '配件仓库', 2)")},
         {QStringLiteral("主仓库|0"), QStringLiteral("配件仓库|0")}},
        {"a warehouse holding another, with stock of its own",
         {QStringLiteral(
              "Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (10, 2, '0101', '主仓库货架', 3)"),
          QStringLiteral("Update JXC_CKCJB Set Amount = 4 Where CKName = '主仓库' And CLCode = 'A1'")},
         {QStringLiteral("主仓库|4"), QStringLiteral("配件仓库|0"), QStringLiteral("主仓库货架|0")}},
        {"the root left without warehouses", {QStringLiteral("Delete From JXC_CK Where ParentID <> 0")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &sql : c.setup)
            ASSERT_TRUE(env.exec(sql)) << sql.toStdString();
        std::vector<StockTabRow> rows;
        ASSERT_TRUE(ReadStockTab(*gDbAdo, QStringLiteral("A1"), QString(), rows));
        QStringList shown;
        for (const StockTabRow &r : rows)
            shown << r.ckName + QStringLiteral("|") + QString::number(r.amount);
        EXPECT_EQ(shown, c.shown);
    }
    // After all three reads the root 所有 has still received no stock row.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName = '所有'")), QStringLiteral("0"));
}

TEST_F(GoodsCatalogue, TheBillOfMaterialsIsSavedWholeOrRefused)
{
    if (!ready())
        return;
    // C1's bill of materials holds one row, component OLD, and each refused save must leave it
    // exactly so.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'C1', 'OLD', 1, 1)")));
    // Each line gets the given code, a name made from 件 and the code, and an amount.
    const auto line = [](const char *code, double amount) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->name = QStringLiteral("件") + m->Code;
        m->SetAmount(amount);
        return m;
    };
    // The refused cases are a component with the parent's own code C1, a code given twice in
    // different case (A1 and a1), and a line with no code; each refusal's message is matched by a
    // substring.
    const struct {
        const char *name;
        std::vector<std::shared_ptr<clsMtl>> lines;
        const char *refusal;
    } refused[] = {
        {"parent", {line("A1", 1), line("C1", 2)}, "跟主编码相同"},
        {"twice", {line("A1", 1), line("a1", 2)}, "已经存在"},
        {"no code", {line("", 1)}, "未选择商品"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        const GoodsResult r = SaveBom(*gDbAdo, QStringLiteral("C1"), c.lines);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.refusal))) << r.message.toStdString();
        EXPECT_EQ(env.query(QStringLiteral("Select Code From SC_BOM")), QStringList{QStringLiteral("OLD")});
    }
    // A valid save replaces the whole list: OLD is gone, two rows remain with OrderNo following
    // the list order from 1, and the fractional amount 0.5 is kept.
    const GoodsResult ok = SaveBom(*gDbAdo, QStringLiteral("C1"), {line("B1", 2), line("A1", 0.5)});
    ASSERT_TRUE(ok.ok) << ok.message.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From SC_BOM")), QStringLiteral("2"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Amount From SC_BOM Where ParentCode='C1' And OrderNo=1")), QStringLiteral("B1|2"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Amount From SC_BOM Where ParentCode='C1' And OrderNo=2")), QStringLiteral("A1|0.5"));
}

TEST_F(GoodsCatalogue, DraggedGoodsMoveTogether)
{
    if (!ready())
        return;
    // IDs 1, 3 and 5 (A1, B1, C1) are moved to group 9 in one call, and exactly those three end up
    // in it.
    ASSERT_TRUE(MoveGoodsToGroup(*gDbAdo, QStringLiteral("Pub_CJB"), {1, 3, 5}, 9).ok);
    EXPECT_EQ(env.query(QStringLiteral("Select Code From Pub_CJB Where GroupID=9 Order By Code")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")}));
}

TEST_F(GoodsCatalogue, ACellSaveMeetsAnotherUsersChange)
{
    if (!ready())
        return;
    QString shown;
    // SaveGoodsCell takes the table, row ID, column, data type, the value the grid showed before
    // the edit and the new text. With the stored price 0 as the old value, 12abc is saved as 12
    // and the shown text becomes 12.
    GoodsResult r = SaveGoodsCell(*gDbAdo, QStringLiteral("Pub_CJB"), 1, QStringLiteral("SalePrice"), 5, QStringLiteral("0"),
                                  QStringLiteral("12abc"), {}, &shown);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(shown, QStringLiteral("12"));
    // The grid still shows 0; another user's 12 is not overwritten.
    r = SaveGoodsCell(*gDbAdo, QStringLiteral("Pub_CJB"), 1, QStringLiteral("SalePrice"), 5, QStringLiteral("0"), QStringLiteral("7"), {}, &shown);
    // The old value 0 no longer matches the stored 12, so the save is a conflict and 12 stays.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.conflict);
    EXPECT_EQ(env.value(QStringLiteral("Select SalePrice From Pub_CJB Where ID=1")), QStringLiteral("12"));
    // The old value here carries a quote and CJK text and still matches, and the new name with a
    // quote is stored as typed.
    r = SaveGoodsCell(*gDbAdo, QStringLiteral("Pub_CJB"), 2, QStringLiteral("Name"), 8, QStringLiteral("O'Neil 垫圈"),
                      QStringLiteral("O'Neil's"), {}, &shown);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(env.value(QStringLiteral("Select Name From Pub_CJB Where ID=2")), QStringLiteral("O'Neil's"));
}

// A file kept in the row's bytes whose path is gone on this workstation: on a server database it is rebuilt
// below the picture folder and opened; in a file database (single-user: the bytes are not kept) the user is told.
TEST_F(GoodsCatalogue, AMissingRecordFileIsRebuiltFromItsBytesOnAServer)
{
    if (!ready())
        return;
    // The picture folder global and the shell-open handler are replaced for the test and put back
    // at its end; the handler records the path instead of opening anything.
    QTemporaryDir photos;
    const QString saved = gDftPathPhoto;
    gDftPathPhoto = photos.path();
    QStringList opened;
    lw::setShellOpenHandler([&](const QUrl &u) {
        opened << u.toLocalFile();
        return true;
    });
    // The row's FilePath points to a folder that does not exist, while RelPath, FileName, FileExt
    // and the bytes in ContB are enough to rebuild the file.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName, FileExt, FilePath, RelPath, ContB) "
                                        "Values (1, 1, '说明书', 'txt', '/nowhere/说明书.txt', '商品/A1', ?)"),
                         {QByteArray("manual text")}));
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Pub_CJImg Where ID=1"));
    ASSERT_TRUE(rs);
    QString path;
    const QString why = mdlDraw::OpenFileFromRow(*gDbAdo, *rs, &path);
    // The outcome depends on the database type of the run: one branch expects the file written and
    // opened, the other a message that it does not exist and nothing opened.
    if (gDbAdo->GetDbType() != 0) {
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        // The rebuilt file lies at the picture folder, then RelPath, then FileName with FileExt;
        // it holds the stored bytes and is opened exactly once.
        EXPECT_EQ(path, photos.path() + QStringLiteral("/商品/A1/说明书.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("manual text"));
        EXPECT_EQ(opened, QStringList{path});
    } else {
        EXPECT_TRUE(why.contains(QStringLiteral("不存在"))) << why.toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
    lw::setShellOpenHandler({});
    gDftPathPhoto = saved;
}

} // namespace

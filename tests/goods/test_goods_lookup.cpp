// Goods look-ups and catalogue upkeep on an SQLite account set.
#include "GoodsEnv.h"

#include "core/mdlSettings.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "lists/mdlSystemLists.h"

namespace {

// Seeds three catalogue rows. A1 has sale, tier, cost and purchase prices and tax 17. B1 has only
// sale and purchase prices and a NULL agio flag. Q'1 has a quote in its code.
class GoodsLookup : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        // The look-ups read the default price type and money type from these globals. TearDown
        // puts the price type back to 0 so a case's value does not reach later tests.
        gDftPriceType = 0;
        gDftMoneyType = QStringLiteral("人民币");
        struct Item {
            int id;
            const char *code, *bar;
            double sale, p1, p2, cost, buy, cess;
            // A QVariant, so an empty one binds as NULL, as B1 needs.
            QVariant agioFlag;
        } items[] = {
            {1, "A1", "690001", 100, 90, 80, 60, 55, 17, 1},
            {2, "B1", "690002", 10, 0, 0, 0, 7, 0, QVariant()},
            {3, "Q'1", "690003", 5, 0, 0, 4, 0, 0, 0},
        };
        // Values are bound as parameters, so the quote in Q'1 is stored as it stands.
        for (const Item &i : items)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, BarCode, SalePrice, Price1, "
                                                "Price2, CostPrice, BuyPrice, Cess, AgioFlag) "
                                                "Values (?, ?, ?, '个', ?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {i.id, QString::fromUtf8(i.code), QStringLiteral("品") + QString::fromUtf8(i.code),
                                  QString::fromLatin1(i.bar), i.sale, i.p1, i.p2, i.cost, i.buy, i.cess, i.agioFlag}));
    }
    void TearDown() override { gDftPriceType = 0; }
    // Writes one sale bill (order type 41) with its FlagE and customer. It also writes one
    // outgoing line of one A1 with the given list, deal and taxed prices, which the last-price
    // look-ups read.
    void sale(int id, const char *bill, const char *customer, int flagE, double origin, double cj, double price,
              const char *date)
    {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, Customer, BillDate) "
                                            "Values (?, ?, 41, ?, ?, ?)"),
                             {id, QString::fromLatin1(bill), flagE, QString::fromUtf8(customer),
                              QString::fromLatin1(date)}));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Unit, CKName, Amount, IOType, "
                                            "OriginPrice, CJPrice, Price, EditFlag) "
                                            "Values (?, ?, 'A1', '个', '主仓库', 1, -1, ?, ?, ?, 0)"),
                             {id, QString::fromLatin1(bill), origin, cj, price}));
    }
};

TEST_F(GoodsLookup, NewLinesFromTheCatalogue)
{
    sale(1, "S1", "客户甲", 0, 100, 90, 105.3, "2024-01-05");
    sale(2, "S2", "客户甲", -1, 100, 50, 58.5, "2024-03-01"); // a void bill is no last price
    // Price type 0 takes the sale price, and with tax 17, 100 gives 117. Type 1 takes Price1, 90 ×
    // 1.17 = 105.3, and type 2 takes Price2, 80 × 1.17 = 93.6. Type 7, or type 3 without a
    // customer, falls back to the sale price.
    struct Case {
        const char *name;
        const char *value;
        int side, priceType;
        const char *customer;
        const char *field;
        // The customer's last price comes from the newest bill that is not void, S1. Agio is 90 /
        // 100 = 0.9, and the taxed 105.3 is taken as it is rather than taxed again; SalePrice also
        // reads 105.3.
        double origin, agio, cj, salePrice, price;
    } cases[] = {
        {"sale price", "A1", 2, 0, "", "Code", 100, 1, 100, 100, 117},
        {"price 1", "A1", 2, 1, "", "Code", 90, 1, 90, 90, 105.3},
        {"price 2", "A1", 2, 2, "", "Code", 80, 1, 80, 80, 93.6},
        {"other setting", "A1", 2, 7, "", "Code", 100, 1, 100, 100, 117},
        {"last price without customer", "A1", 2, 3, "", "Code", 100, 1, 100, 100, 117},
        {"customer's last price, taxed once", "A1", 2, 3, "客户甲", "Code", 100, 0.9, 90, 105.3, 105.3},
        {"customer without history", "A1", 2, 3, "客户乙", "Code", 100, 1, 100, 100, 117},
        {"purchase side: cost price", "A1", 1, 1, "", "Code", 60, 1, 60, 100, 70.2},
        {"purchase side without cost: purchase price", "B1", 1, 0, "", "Code", 7, 1, 7, 10, 7},
        {"by bar code", "690002", 2, 0, "", "BarCode", 10, 1, 10, 10, 10},
        {"a code with a quote", "Q'1", 1, 0, "", "Code", 4, 1, 4, 5, 4},
    };
    // On side 1 the deal price starts from the cost price, 60 × 1.17 = 70.2, while SalePrice stays
    // 100. B1 has no cost, so its purchase price 7 is used, untaxed at rate 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The price type is a global, so it must be set before each look-up.
        gDftPriceType = c.priceType;
        const auto m = mdlMtl::GetMtlFromDBByCode(QString::fromUtf8(c.value), c.side, QString::fromUtf8(c.customer),
                                                  QString::fromLatin1(c.field));
        ASSERT_TRUE(m);
        // A line built from the catalogue carries ID -1, not the row's id.
        EXPECT_EQ(m->ID, -1);
        EXPECT_EQ(m->MoneyType, QStringLiteral("人民币"));
        EXPECT_NEAR(m->OriginPrice(), c.origin, 1e-9);
        EXPECT_NEAR(m->Agio(), c.agio, 1e-9);
        EXPECT_NEAR(m->CJPrice(), c.cj, 1e-9);
        EXPECT_NEAR(m->SalePrice, c.salePrice, 1e-9);
        EXPECT_NEAR(m->Price(), c.price, 1e-9);
    }
    // A value that matches nothing gives a line at its start values: no code, no money type, agio
    // 1. So does a field text that is an expression or no known column.
    for (const char *field : {"Code", "Code=Code Or 1", "NoSuchField"}) {
        SCOPED_TRACE(field);
        const auto m = mdlMtl::GetMtlFromDBByCode(QStringLiteral("none"), 2, QString(), QString::fromLatin1(field));
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->Code.isEmpty());
        EXPECT_TRUE(m->MoneyType.isEmpty());
        EXPECT_DOUBLE_EQ(m->Agio(), 1);
    }
}

TEST_F(GoodsLookup, FlagsCodesAndNamedTables)
{
    EXPECT_EQ(mdlMtl::GetMtlAgioFlag(QStringLiteral("A1")), 1);
    // A NULL agio flag reads as 0, the same as an unknown code.
    EXPECT_EQ(mdlMtl::GetMtlAgioFlag(QStringLiteral("B1")), 0); // empty flag
    EXPECT_EQ(mdlMtl::GetMtlAgioFlag(QStringLiteral("none")), 0);
    EXPECT_TRUE(mdlMtl::IsExistMtlCode(QStringLiteral("Q'1")));
    // The code is matched whole: "Q'" is not found, though "Q'1" starts with it.
    EXPECT_FALSE(mdlMtl::IsExistMtlCode(QStringLiteral("Q'")));

    // logged says whether exactly one log line must be added. A value that is not found logs
    // nothing. A table name that is no identifier, or does not exist, logs one line.
    struct Case {
        const char *name;
        const char *table, *field, *value;
        const char *code;
        bool logged;
    } cases[] = {
        {"by field", "Pub_CJB", "Name", "品B1", "B1", false},
        {"by field of the view", "v_Pub_CJB", "BarCode", "690003", "Q'1", false},
        {"unknown value", "Pub_CJB", "Name", "none", "", false},
        {"table that is no identifier", "Pub_CJB Where 1=1 --", "Name", "x", "", true},
        {"table that does not exist", "NoSuchTable", "Name", "x", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int logged = int(env.logLines().size());
        const auto m = mdlMtl::GetMtlFromDBByField(QString::fromUtf8(c.value), QString::fromLatin1(c.table),
                                                   QString::fromLatin1(c.field));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Code, QString::fromUtf8(c.code));
        // The money type is filled only when a row is found, so its emptiness follows the expected
        // code's.
        EXPECT_EQ(m->MoneyType.isEmpty(), QString::fromUtf8(c.code).isEmpty());
        EXPECT_EQ(int(env.logLines().size()), logged + (c.logged ? 1 : 0));
    }
    EXPECT_EQ(mdlMtl::GetMtlFromDBByBarCode(QStringLiteral("690001"), QStringLiteral("v_PubCJB"))->Code,
              QStringLiteral("A1"));
}

// Bill R1 brings 5 of 690001 and 1 of 690002 in, and X1 takes 5 of 690001 and 3 of 690002 out.
// Code AC-1 sits on R1 and AC-2 on X1.
TEST_F(GoodsLookup, AntiCounterfeitCodesAndBarCodeSums)
{
    struct Line {
        int id;
        const char *bill, *bar;
        double amount;
        int io;
        const char *text;
    } lines[] = {{1, "R1", "690001", 5, 1, "入库批注"}, {2, "X1", "690001", 5, -1, "出库"},
                 {3, "X1", "690002", 3, -1, ""},        {4, "R1", "690002", 1, 1, ""}};
    for (const Line &l : lines)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, Amount, "
                                            "IOType, CusText1, ObjID) Values (?, ?, 'A1', '螺丝', ?, ?, ?, ?, 9)"),
                             {l.id, QString::fromLatin1(l.bill), QString::fromLatin1(l.bar), l.amount, l.io,
                              QString::fromUtf8(l.text)}));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (ID, BillCode, CLCode, BarCode, AntiCode) Values "
                                        "(1, 'R1', 'A1', '690001', 'AC-1'), (2, 'X1', 'A1', '690001', 'AC-2')")));
    QString bar = QStringLiteral("keep");
    std::shared_ptr<clsMtl> line;
    // AC-1 finds A1, sets the bar code, and builds a line from the incoming line with its note,
    // ObjID and name.
    EXPECT_EQ(mdlMtl::GetMtlCodeByAntiCode(QStringLiteral("AC-1"), bar, line), QStringLiteral("A1"));
    EXPECT_EQ(bar, QStringLiteral("690001"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->CusText1, QStringLiteral("入库批注"));
    EXPECT_EQ(line->ObjID, 9);
    EXPECT_EQ(line->name, QStringLiteral("螺丝"));
    bar = QStringLiteral("keep");
    std::shared_ptr<clsMtl> none;
    EXPECT_TRUE(mdlMtl::GetMtlCodeByAntiCode(QStringLiteral("AC-2"), bar, none).isEmpty()); // only on an outgoing line
    // When nothing is found, the bar code passed in is left as it was and the line stays null.
    EXPECT_EQ(bar, QStringLiteral("keep"));
    EXPECT_FALSE(none);
    // A code text holding a quote and SQL words matches nothing.
    EXPECT_TRUE(mdlMtl::GetMtlCodeByAntiCode(QStringLiteral("' Or 1=1 --"), bar, none).isEmpty());

    const QString t = QStringLiteral("JXC_IOCKCJB");
    // The Ex sum adds amounts signed by IOType: 690001 gives 5 − 5 = 0, and 690002 gives 1 − 3 =
    // -2.
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCodeEx(QStringLiteral("690001"), t), 0);
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCodeEx(QStringLiteral("690002"), t), -2);
    // With an IOType given, only lines of that direction are summed, signed by it: 5 in, -5 out.
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCode(QStringLiteral("690001"), t, 1), 5);
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCode(QStringLiteral("690001"), t, -1), -5);
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCodeEx(QStringLiteral("none"), t), 0);
    // A table text that is no identifier gives 0.
    EXPECT_DOUBLE_EQ(mdlMtl::GetSumAmountByBarCodeEx(QStringLiteral("690001"), QStringLiteral("x;y")), 0);
}

TEST_F(GoodsLookup, CatalogueUpkeepFromLines)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    // On the emptied table, a line with ID -1 is inserted and gets id 1. The code with a quote is
    // stored as it stands.
    clsMtl first;
    first.ID = -1;
    first.Code = QStringLiteral("N'1");
    first.name = QStringLiteral("新品");
    first.SalePrice = 12;
    QString error;
    ASSERT_TRUE(mdlMtl::AddEditMtl(first, &error)) << error.toStdString();
    EXPECT_EQ(first.ID, 1); // an empty table: the first id
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, Code, Name, SalePrice From Pub_CJB")),
              QStringLiteral("1|N'1|新品|12"));

    // A looked-up line (ID -1) of an existing code: the row keeps its id, every mapped column is rewritten.
    clsMtl again;
    again.ID = -1;
    again.Code = QStringLiteral("N'1");
    again.name = QStringLiteral("改名");
    ASSERT_TRUE(mdlMtl::AddEditMtl(again, &error)) << error.toStdString();
    // Updating an existing row leaves the passed line's ID at -1.
    EXPECT_EQ(again.ID, -1);
    // SalePrice reads 0 because again never set it and all mapped columns are written.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, Name, SalePrice From Pub_CJB")), QStringLiteral("1|改名|0"));

    clsMtl tooLong; // a refused column stores nothing and says which
    tooLong.Code = QStringLiteral("L1");
    tooLong.Unit = QString(30, QLatin1Char('u'));
    EXPECT_FALSE(mdlMtl::AddEditMtl(tooLong, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Unit"))) << error.toStdString();
    // The count stays 1: nothing of the refused line was inserted.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJB")), QStringLiteral("1"));

    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Goods (ID Integer Primary Key, Code VarChar(50), "
                                        "Name VarChar(50), Unit VarChar(10), Note VarChar(20))")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Goods (ID, Code, Name, Unit, Note) Values (5, 'K1', 'old', 'x', 'n')")));
    // Rows are matched by code. K1 keeps id 5 and its Note, which the line has no field for. K2
    // gets the highest id plus 1, that is 6, though the line says 5.
    struct Case {
        const char *name;
        const char *code;
        int id;
        const char *row;
    } cases[] = {
        {"existing code keeps id and other columns", "K1", 5, "5|K1|名K1|个|n"},
        {"new code gets the next id", "K2", 6, "6|K2|名K2|个|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl m;
        m.ID = 5;
        m.Code = QString::fromLatin1(c.code);
        m.name = QStringLiteral("名") + m.Code;
        m.Unit = QStringLiteral("个");
        m.CustomerID = 3; // no such column: passed over
        EXPECT_TRUE(mdlMtl::AddEditRsMtl(m, QStringLiteral("T_Goods")));
        EXPECT_EQ(m.ID, c.id);
        EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, Code, Name, Unit, Note From T_Goods Where Code=?"), {m.Code}),
                  QString::fromUtf8(c.row));
    }
    clsMtl bad;
    bad.Code = QStringLiteral("K3");
    // A table text with a second statement is refused. A count of 2, K1 and K2, shows T_Goods is
    // unchanged.
    EXPECT_FALSE(mdlMtl::AddEditRsMtl(bad, QStringLiteral("T_Goods; Drop Table T_Goods")));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From T_Goods")), QStringLiteral("2"));
}

} // namespace

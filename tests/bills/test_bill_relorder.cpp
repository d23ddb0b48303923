// The related-bill picker's statements: which source bills a bill type lists, the additions (audited only,
// voided, bill maker), the search bar's conditions with bound values, and the listings run on a database.
#include "BillEnv.h"
#include "RelOrderScenario.h"

#include "bills/finder/RelOrderQuery.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

using mdlRelOrder::BuildList;
using mdlRelOrder::ListInput;

// For each pair of calling type and related type, BuildList must choose the source table, the type
// it lists, the related type it keeps, and the line table and layout. It must also bind any
// partner value. For example, type 1 with related type 0 lists type 5 and binds the vender "V",
// while 4702 with 0 lists from JXC_OrderCJB and resets the related type to 0.
TEST(RelOrderQuery, SourceRulesByCallingAndRelatedType)
{
    // type and rel are the inputs and the rest are expected outputs. An empty lineTable with
    // layout 0 marks a listing that has no line table, as for 4702 and 4703.
    struct Case {
        int type, rel;
        const char *table;
        int listed;
        int relAfter;
        const char *lineTable;
        int layout;
        // These are the exact bound values, in order. Case {1, 9} binds a fixed text rather than a
        // partner name, and most cases bind nothing.
        QVariantList params;
    } cases[] = {
        {1, 2, "JXC_Order", 2, 2, "JXC_OrderCJB", 120, {}},
        {1, 9, "JXC_Order", 9, 9, "JXC_OrderCJB", 120, {QStringLiteral("办理审结")}},
        {1, 0, "JXC_Order", 5, 5, "JXC_OrderCJB", 120, {QStringLiteral("V")}},
        {2, 0, "JXC_Order", 3, 3, "JXC_OrderCJB", 120, {QStringLiteral("C")}},
        {5, 0, "JXC_Order", 7, 7, "JXC_OrderCJB", 120, {}},
        {5, 3, "JXC_Order", 4, 4, "JXC_OrderCJB", 120, {}},
        {31, 4, "JXC_Order", 1, 1, "JXC_OrderCJB", 120, {}},
        {31, 0, "JXC_Order", 1, 1, "JXC_OrderCJB", 120, {QStringLiteral("V")}},
        {33, 0, "JXC_IOCK", 31, 31, "JXC_IOCKCJB", 120, {QStringLiteral("V")}},
        {42, 0, "JXC_IOCK", 41, 41, "JXC_IOCKCJB", 120, {QStringLiteral("C")}},
        {51, 11, "JXC_Order", 11, 11, "JXC_OrderCJB", 120, {}},
        {71, 0, "JXC_IOCK", 31, 31, "JXC_IOCKCJB", 120, {QStringLiteral("V")}},
        {71, 101, "JXC_SQD", 101, 101, "v_JXC_SQDetail", 37, {}},
        {101, 0, "JXC_IOCK", 31, 31, "JXC_IOCKCJB", 120, {}},
        {4702, 4701, "SC_JHD", 4701, 4701, "", 0, {}},
        {4702, 0, "JXC_OrderCJB", 4701, 0, "", 0, {}},
        {4703, 0, "SC_YSD", 0, 0, "", 0, {QStringLiteral("C")}},
    };
    for (const Case &c : cases) {
        // Labels a failure with the pair, such as "71/101", since all cases share one loop.
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.rel));
        ListInput in;
        in.orderType = c.type;
        in.relOrderType = c.rel;
        // Vender and customer get different values, so params show which partner a statement
        // binds: type 1 with related type 0 binds "V", and type 2 binds "C".
        in.vender = QStringLiteral("V");
        in.customer = QStringLiteral("C");
        const mdlRelOrder::Listing l = BuildList(in);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.table, QString::fromLatin1(c.table));
        EXPECT_EQ(l.listedType, c.listed);
        EXPECT_EQ(l.relOrderType, c.relAfter);
        EXPECT_EQ(l.lineTable, QString::fromLatin1(c.lineTable));
        EXPECT_EQ(l.lineLayout, c.layout);
        EXPECT_EQ(l.statement.params, c.params);
        // Each '?' in the statement must have exactly one bound value, so a condition added
        // without its value, or a value without its placeholder, fails here.
        EXPECT_EQ(l.statement.sql.count(QLatin1Char('?')), l.statement.params.size());
    }
    // Each of these unknown types must be refused by BuildList and also denied by IsExistRelOrder,
    // so the two must agree.
    for (const int unknown : {35, 56, 61, 0}) {
        ListInput in;
        in.orderType = unknown;
        EXPECT_FALSE(BuildList(in).ok) << unknown;
        EXPECT_FALSE(mdlRelOrder::IsExistRelOrder(unknown)) << unknown;
    }
    // IsExistRelOrder also accepts types, such as 81 and 4704, that the table above does not list.
    for (const int t : {1, 31, 33, 41, 42, 71, 81, 4704})
        EXPECT_TRUE(mdlRelOrder::IsExistRelOrder(t)) << t;
}

// Each case checks the listing statement only by substrings it must and must not contain; the
// bound values are not compared here.
TEST(RelOrderQuery, AdditionsAuditedVoidedAndBillMaker)
{
    struct Case {
        const char *what;
        int type;
        bool audited;
        int dbVer;
        const char *billMan;
        // hasNot guards both ways: "plain" must add no CheckFlag or BillMan condition when neither
        // is asked for, and the bill-maker case must not contain the name itself, which proves the
        // name with its quote is bound rather than pasted into the text.
        QStringList has, hasNot;
    } cases[] = {
        {"plain", 31, false, 11, "", {" And FlagE>-1", "Order By ID"}, {"CheckFlag", "BillMan"}},
        {"audited only", 31, true, 11, "", {" And CheckFlag>0"}, {}},
        {"old account set keeps voided bills", 31, false, 10, "", {}, {"FlagE"}},
        {"bill maker bound", 31, false, 11, "张三'", {" And BillMan=?"}, {"张三"}},
        {"sales-order lines qualify the header", 4702, true, 11, "甲", {" And M.CheckFlag>0", " And M.FlagE>-1", " And M.BillMan=?", "Order By M.ID"}, {}},
        {"production tables are no bill tables of the store", 4704, false, 11, "甲", {"Order By ID"}, {"FlagE>-1", "BillMan"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ListInput in;
        in.orderType = c.type;
        in.vender = QStringLiteral("V");
        in.auditedOnly = c.audited;
        in.dbVer = c.dbVer;
        // An empty bill maker adds no condition, as the "plain" case's hasNot shows.
        in.billMan = QString::fromUtf8(c.billMan);
        const QString sql = BuildList(in).statement.sql;
        for (const QString &h : c.has)
            EXPECT_TRUE(sql.contains(h)) << sql.toStdString() << " lacks " << h.toStdString();
        for (const QString &h : c.hasNot)
            EXPECT_FALSE(sql.contains(h)) << sql.toStdString() << " has " << h.toStdString();
    }
    // Record mode lists the given table; the audited filter stays off its (bill-less) columns, and a name
    // that is no plain identifier lists nothing.
    ListInput rec;
    // An order type of -1 together with recordTable switches BuildList to listing that table as it
    // stands.
    rec.orderType = -1;
    rec.recordTable = QStringLiteral("v_EquipMent");
    rec.auditedOnly = true;
    rec.dbVer = 11;
    const mdlRelOrder::Listing l = BuildList(rec);
    ASSERT_TRUE(l.ok);
    // The whole statement is compared. Although auditedOnly is set and dbVer is 11, it has neither
    // a CheckFlag nor a FlagE condition, only 1=1 and the ID order.
    EXPECT_EQ(l.statement.sql, QStringLiteral("Select * From v_EquipMent Where 1=1 Order By ID"));
    EXPECT_EQ(l.lineLayout, 0);
    // A name with a space and a semicolon is no plain identifier, so ok turns false and no
    // statement is to be run.
    rec.recordTable = QStringLiteral("EquipMent; Drop Table X");
    EXPECT_FALSE(BuildList(rec).ok);
}

// SearchConditions turns a date range and the search rows into one " And ..." fragment with a
// bound value per '?'.
TEST(RelOrderQuery, SearchConditionsAreBound)
{
    using mdlRelOrder::FieldRow;
    // The end day is bound as the day after with "<", so a 2024-05-31 end gives
    // BillDate<2024-06-01 and keeps every time on the last day.
    const QDate d1(2024, 5, 1), d2(2024, 5, 31);
    // Builds a row with only key and text set; every flag keeps its default.
    const auto text = [](const char *key, const char *t) {
        FieldRow r;
        r.key = QString::fromLatin1(key);
        r.text = QString::fromUtf8(t);
        return r;
    };
    // With hasItem set, the condition binds itemData 7, which the expectation compares as 7.0, and
    // ignores the displayed text.
    FieldRow numeric = text("GroupID", "五金");
    numeric.hasItem = true;
    numeric.itemData = 7;
    // A numeric row without a list entry, like the Boolean row below, adds no condition.
    FieldRow numericNoItem = text("TotalPrice", "12");
    numericNoItem.numeric = true;
    FieldRow flag = text("SFKFlag", "1");
    flag.boolean = true;
    struct Case {
        const char *what;
        QList<FieldRow> rows;
        bool like;
        bool barCodeRange;
        QString sql;
        QVariantList params;
    } cases[] = {
        {"dates only", {}, false, false, " And BillDate>=? And BillDate<?", {d1, d2.addDays(1)}},
        {"all and empty add nothing", {text("Vender", "所有"), text("Customer", "  ")}, false, false, " And BillDate>=? And BillDate<?", {d1, d2.addDays(1)}},
        {"exact text with a quote", {text("Vender", "O'Neil")}, false, false, " And BillDate>=? And BillDate<? And Vender=?",
         {d1, d2.addDays(1), QStringLiteral("O'Neil")}},
        {"fuzzy text, wildcards literal", {text("Vender", "50%")}, true, false, " And BillDate>=? And BillDate<? And Vender Like ? ESCAPE '\\'",
         {d1, d2.addDays(1), QStringLiteral("%50\\%%")}},
        {"alternatives", {text("Customer", "甲;乙")}, false, false,
         " And BillDate>=? And BillDate<? And (Customer Like ? ESCAPE '\\' Or Customer Like ? ESCAPE '\\')",
         {d1, d2.addDays(1), QStringLiteral("%甲%"), QStringLiteral("%乙%")}},
        {"group by item data", {numeric}, false, false, " And BillDate>=? And BillDate<? And GroupID=?", {d1, d2.addDays(1), 7.0}},
        {"number without a list entry, Boolean", {numericNoItem, flag}, false, false, " And BillDate>=? And BillDate<?", {d1, d2.addDays(1)}},
        {"bar-code range", {text("BarCode", "690")}, false, true, " And BillDate>=? And BillDate<? And CusText1<=? And CusText2>=?",
         {d1, d2.addDays(1), QStringLiteral("690"), QStringLiteral("690")}},
        {"bar code without the range setting", {text("BarCode", "690")}, false, false, " And BillDate>=? And BillDate<? And BarCode=?",
         {d1, d2.addDays(1), QStringLiteral("690")}},
        {"a key that is no name", {text("Vender=1 Or 1", "x")}, false, false, " And BillDate>=? And BillDate<?", {d1, d2.addDays(1)}},
    };
    // In each case the two date conditions come first, and each row's condition is appended in row
    // order after them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mdlRelOrder::SearchInput in;
        in.dateField = QStringLiteral("BillDate");
        in.start = d1;
        in.end = d2;
        in.rows = c.rows;
        in.like = c.like;
        in.barCodeRange = c.barCodeRange;
        // Comparing both sql and params together shows, for instance, that "50%" in like mode
        // becomes "%50\%%": the percent is escaped with a backslash to match ESCAPE '\', then
        // wrapped in wildcards. Text split on ';' gives one Like per part, joined by Or, even with
        // like off.
        const mdlRelOrder::Bound b = mdlRelOrder::SearchConditions(in);
        EXPECT_EQ(b.sql, c.sql);
        EXPECT_EQ(b.params, c.params);
    }
    // No date field: no condition at all.
    mdlRelOrder::SearchInput none;
    none.rows = {text("Vender", "甲")};
    EXPECT_TRUE(mdlRelOrder::SearchConditions(none).sql.isEmpty());
}

// A user not allowed every department is held to their own one, and the refused flag reports that
// the asked department was replaced.
TEST(RelOrderQuery, DepartmentRuleKeepsAUserToTheOwnDepartment)
{
    struct Case {
        const char *what;
        bool all;
        // own is the user's department, asked is what the row names, and used is the department
        // the bound value must contain.
        const char *own, *asked, *used;
        bool refused;
    } cases[] = {
        {"allowed every department", true, "销售部", "财务部", "财务部", false},
        {"no department of one's own", false, "", "财务部", "财务部", false},
        {"one's own department", false, "销售部", "销售部", "销售部", false},
        {"another department", false, "销售部", "财务部", "销售部", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mdlRelOrder::SearchInput in;
        in.dateField = QStringLiteral("BillDate");
        in.start = in.end = QDate(2024, 1, 1);
        mdlRelOrder::FieldRow r;
        r.key = QStringLiteral("OutDepartMent");
        r.text = QString::fromUtf8(c.asked);
        in.rows = {r};
        in.allDepartments = c.all;
        in.ownDept = QString::fromUtf8(c.own);
        bool refused = false;
        // refused is passed by pointer and set only in the "another department" case; the search
        // then still runs, on the user's own department.
        const mdlRelOrder::Bound b = mdlRelOrder::SearchConditions(in, &refused);
        EXPECT_EQ(refused, c.refused);
        // The department is matched as "%name%", so its value is the last one bound after the two
        // dates.
        EXPECT_EQ(b.params.last().toString(), QStringLiteral("%") + QString::fromUtf8(c.used) + QStringLiteral("%"));
    }
}

// The listing scenario runs here on a file database; the server test file runs the same scenario
// on Postgres.
TEST(RelOrderQuery, ListingsOnAFile)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRelOrderListing(env);
}

} // namespace

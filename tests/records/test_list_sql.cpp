// The list statement and the search bar's condition: their text, and what they find on a real account file.
#include "../grid/GridEnv.h"

#include "records/browser/RecordListSql.h"

#include <gtest/gtest.h>

namespace {

using lwrecords::BrowserState;
using lwrecords::SqlCondition;

// Builds a list state from the four names and always sets the parent key to GroupID. The expected
// "GroupID In (...)" filters in the cases below come from that fixed key, not from the link
// column.
BrowserState listState(const char *group, const char *table, const char *view, const char *tgField)
{
    BrowserState s;
    s.mstrTableGroup = QString::fromLatin1(group);
    s.mstrTableName = QString::fromLatin1(table);
    s.mstrViewName = QString::fromLatin1(view);
    s.mstrTGField = QString::fromLatin1(tgField);
    s.mstrParentKey = QStringLiteral("GroupID");
    return s;
}

// Each case fixes a browser state, a caller condition, a row limit and the permission text, and
// compares the exact statement text. A group table with a link column gives a RIGHT join of group
// G and table M. A view takes the table's place, and Top appears only for an unjoined list with a
// limit.
TEST(RecordListStatement, TextByDefinitionConditionAndOptions)
{
    // The expected statement carries the condition's parameters unchanged, so each case's params
    // are checked against the condition that was passed in.
    const struct Case {
        const char *name;
        BrowserState s;
        SqlCondition condition;
        int top;
        const char *perm;
        const char *expected;
    } cases[] = {
        {"group join with the chosen groups", [] {
             // Node indexes "3,7" become "GroupID In (3,7)" through the parent key, unprefixed
             // even inside the join. This filter appears only because no caller condition is
             // given.
             BrowserState s = listState("Sys_UGroup", "EquipMent", "", "GroupID");
             s.mstrNodeIndexs = QStringLiteral("3,7");
             return s;
         }(),
         {}, 0, "",
         "Select G.Code As GroupCode,G.Name As GroupName, M.* From Sys_UGroup  As G RIGHT Join   EquipMent As M On "
         "G.ID=M.GroupID  Where GroupID In (3,7) Order By M.ID"},
        {"view, first load of 15 with the group filter", listState("Equip_Group", "EquipMent", "v_equipmentex", ""), {}, 15,
         "GroupID In (4,9,0)", "Select Top 15 * From v_equipmentex Where 1=1 and GroupID In (4,9,0) Order By ID desc"},
        {"ObjID join", listState("Mem_Group", "Mem_Card", "", "ObjID"), {}, 0, "",
         "Select G.Code As ObjCode,G.Name As ObjName, M.* From Mem_Group  As G RIGHT Join   Mem_Card As M On "
         "G.ID=M.ObjID  Where 1=1 Order By M.ID"},
        {"other link column; a join never carries Top", listState("G1", "T1", "", "PID"), {}, 15, "",
         "Select G.Code As GroupCode,G.Name As GroupName, M.* From G1  As G RIGHT Join   T1 As M On G.ID=M.PID  Where "
         "1=1 Order By M.ID desc"},
        {"a condition starting with and", listState("", "T1", "", ""), {QStringLiteral("  and Name=?"), {1}}, 0, "",
         "Select  * From T1 Where  1=1 and Name=? Order By ID"},
        {"a caller condition replaces the group filter", [] {
             // With a caller condition the expected text has neither "1=1" nor "GroupID In (3)".
             // The condition replaces both rather than being added to them.
             BrowserState s = listState("", "T1", "", "");
             s.mstrNodeIndexs = QStringLiteral("3");
             return s;
         }(),
         {QStringLiteral("Dept =?"), {1}}, 0, "", "Select  * From T1 Where Dept =? Order By ID"},
        {"the caller's extra condition", [] {
             // The state's own extra condition goes after "1=1 and", the same place the permission
             // text takes in the view case.
             BrowserState s = listState("", "T1", "", "");
             s.mstrSqlCont = QStringLiteral("DelFlag=0");
             return s;
         }(),
         {}, 0, "", "Select  * From T1 Where 1=1 and DelFlag=0 Order By ID"},
        {"outline list, top level only", [] {
             // An outline list (mlngShowTree 1) gets "And M.ParentID=0", so only top-level rows
             // load, aliased to M because of the join.
             BrowserState s = listState("G1", "T1", "", "GroupID");
             s.mlngShowTree = 1;
             return s;
         }(),
         {}, 0, "",
         "Select G.Code As GroupCode,G.Name As GroupName, M.* From G1  As G RIGHT Join   T1 As M On G.ID=M.GroupID  "
         "Where 1=1 And M.ParentID=0  Order By M.ID"},
        {"bill-maker filter", [] {
             // The permission text is quoted by the caller. The doubled quote in 'a''b' reaches
             // the statement as written, with no second escaping.
             BrowserState s = listState("", "T1", "", "");
             s.mlngGridType = 6082;
             return s;
         }(),
         {}, 0, "billman = 'a''b'", "Select  * From T1 Where 1=1 and billman = 'a''b' Order By ID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString alias = lwrecords::ListAlias(c.s);
        // A limited list passes an empty order, and the builder then adds its own newest-first "
        // Order By ID desc" (or "M.ID desc" for a join). A whole list gets " Order By " plus the
        // alias and a dot when ListAlias gives one, e.g. " Order By M.ID" for a join.
        const QString order = c.top > 0 ? QString() : QStringLiteral(" Order By ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("ID");
        const lwrecords::ListStatement st =
            lwrecords::BuildRecordListStatement(c.s, c.condition, c.top, QString::fromUtf8(c.perm), order);
        // ASSERT ends the whole test at the first failing case and prints the builder's error, so
        // later cases in the table are not run.
        ASSERT_TRUE(st.ok) << st.error.toStdString();
        EXPECT_EQ(st.sql, QString::fromUtf8(c.expected));
        EXPECT_EQ(st.params, c.condition.params);
    }
}

// NarrowListColumns rewrites an already built statement in place, swapping "*" for the grid's
// columns. A join keeps the group's Code and Name aliases and prefixes each column with M. An
// empty list, any column that is not a plain name, or an outline list all leave "*".
TEST(RecordListStatement, NarrowedToTheColumnsTheGridLaysOut)
{
    const struct Case {
        const char *name;
        BrowserState s;
        int top;
        QStringList columns;
        const char *expected;
    } cases[] = {
        {"a view", listState("Equip_Group", "EquipMent", "v_EquipMentEx", ""), 0, {QStringLiteral("ID"), QStringLiteral("Code")},
         "Select  ID,Code From v_EquipMentEx Where 1=1 Order By ID"},
        {"the first load of 15", listState("Equip_Group", "EquipMent", "v_EquipMentEx", ""), 15, {QStringLiteral("ID")},
         "Select Top 15 ID From v_EquipMentEx Where 1=1 Order By ID desc"},
        {"a join with the group table keeps the group's code and name",
         listState("Sys_UGroup", "EquipMent", "", "GroupID"), 0, {QStringLiteral("ID"), QStringLiteral("Name")},
         "Select G.Code As GroupCode,G.Name As GroupName, M.ID,M.Name From Sys_UGroup  As G RIGHT Join   EquipMent As M "
         "On G.ID=M.GroupID  Where 1=1 Order By M.ID"},
        {"no columns: every column", listState("", "T1", "", ""), 0, {}, "Select  * From T1 Where 1=1 Order By ID"},
        {"a name that is no name: every column", listState("", "T1", "", ""), 0, {QStringLiteral("ID"), QStringLiteral("1;x")},
         "Select  * From T1 Where 1=1 Order By ID"},
        {"an outline reads its rows whole", [] {
             BrowserState s = listState("", "T1", "", "");
             s.mlngShowTree = 1;
             return s;
         }(),
         0, {QStringLiteral("ID")}, "Select  * From T1 Where 1=1 And ParentID=0  Order By ID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString alias = lwrecords::ListAlias(c.s);
        const QString order = c.top > 0 ? QString() : QStringLiteral(" Order By ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.')) + QStringLiteral("ID");
        // The statement is built first with no condition or permission text. Only its column list
        // is changed afterwards.
        lwrecords::ListStatement st = lwrecords::BuildRecordListStatement(c.s, {}, c.top, QString(), order);
        lwrecords::NarrowListColumns(st, c.s, c.columns);
        EXPECT_EQ(st.sql, QString::fromUtf8(c.expected));
    }
}

// Each bad input must make the builder refuse outright: ok false, an empty statement and a
// non-empty error. The bad inputs are a missing table, a view holding a second statement, node ids
// that are not numbers, and a link column that is not a name. A caller can therefore test ok
// before running anything.
TEST(RecordListStatement, RefusesNamesThatAreNoNames)
{
    const struct Case {
        const char *name;
        BrowserState s;
    } cases[] = {
        {"no table at all", listState("", "", "", "")},
        {"a view that is a statement", listState("", "T1", "T1; Drop Table T1", "")},
        {"group ids that are no numbers", [] {
             BrowserState s = listState("", "T1", "", "");
             s.mstrNodeIndexs = QStringLiteral("1) Or (1=1");
             return s;
         }()},
        {"a link column that is no name", listState("G", "T1", "", "ID Or 1=1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order is empty here, so only the names decide refusal.
        const auto st = lwrecords::BuildRecordListStatement(c.s, {}, 0, QString(), QString());
        EXPECT_FALSE(st.ok);
        EXPECT_TRUE(st.sql.isEmpty());
        EXPECT_FALSE(st.error.isEmpty());
    }
}

// HeadingOrderBy matches the key case-blind against the grid's columns and writes it in the
// columns' spelling, e.g. "code" becomes "Code". It adds "ID Desc" as a tie breaker, and prefixes
// both with the alias when one is given. A key equal to ID yields just "ID Desc". A key not among
// the columns, or no key, yields an empty string.
TEST(RecordListStatement, TheOrderOfAClickedHeading)
{
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Amount")};
    const struct Case {
        const char *name;
        const char *alias;
        const char *key;
        bool ascending;
        const char *expected;
    } cases[] = {
        {"a column, in the source's spelling", "", "code", true, " Order By Code,ID Desc"},
        {"descending, with the join's alias", "M", "Amount", false, " Order By M.Amount Desc,M.ID Desc"},
        {"the ID itself", "", "ID", false, " Order By ID Desc"},
        {"a computed column the source lacks", "", "@AuthPass", true, ""},
        {"text that is no column", "", "Code; Drop Table T1", true, ""},
        {"no key", "", "", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lwrecords::HeadingOrderBy(QString::fromLatin1(c.alias), QString::fromLatin1(c.key), c.ascending, columns),
                  QString::fromLatin1(c.expected));
    }
    // It replaces the newest-first order of a limited list and the saved order of a whole one.
    const BrowserState view = listState("Equip_Group", "EquipMent", "v_equipmentex", "");
    // A heading order passed as the last argument wins in both cases. It replaces the builder's
    // "ID desc" for the list of 15, and the caller's " Order By Name" for the whole list.
    const QString heading = lwrecords::HeadingOrderBy(QString(), QStringLiteral("Code"), false, columns);
    EXPECT_EQ(lwrecords::BuildRecordListStatement(view, {}, 15, QString(), QString(), heading).sql,
              QStringLiteral("Select Top 15 * From v_equipmentex Where 1=1 Order By Code Desc,ID Desc"));
    EXPECT_EQ(lwrecords::BuildRecordListStatement(view, {}, 0, QString(), QStringLiteral(" Order By Name"), heading).sql,
              QStringLiteral("Select  * From v_equipmentex Where 1=1 Order By Code Desc,ID Desc"));
}

// Grid type 6082 selects the bill-maker filter whatever the view. Otherwise v_equipmentex,
// compared case-blind, selects group visibility unless mlngAuthState is 1. Any other view, or
// none, gets no filter.
TEST(RecordListStatement, PermissionFilterByGridTypeViewAndApprovalMode)
{
    const struct Case {
        const char *name;
        int gridType;
        const char *view;
        int authState;
        lwrecords::ListPermFilter expected;
    } cases[] = {
        {"bill-maker list, whatever its view", 6082, "v_equipmentex", 0, lwrecords::ListPermFilter::BillMaker},
        {"a group view in any letter case", 6001, "V_EquipMentEx", 0, lwrecords::ListPermFilter::GroupVisibility},
        {"the submitter sees all groups", 6001, "v_equipmentex", 1, lwrecords::ListPermFilter::None},
        {"another view", 6001, "v_other", 0, lwrecords::ListPermFilter::None},
        {"no view", 6001, "", 2, lwrecords::ListPermFilter::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the view, grid type and approval state vary; group "G" and table "T" stay fixed.
        BrowserState s = listState("G", "T", c.view, "");
        s.mlngGridType = c.gridType;
        s.mlngAuthState = c.authState;
        EXPECT_EQ(lwrecords::PermFilterFor(s), c.expected);
    }
}

TEST(SearchCondition, FromTheBarState)
{
    // Both ends are at midnight. The end is expected to widen to 23:59:59 of its day, so the last
    // day is searched whole.
    const QDateTime d1(QDate(2024, 1, 5), QTime(0, 0));
    const QDateTime d2(QDate(2024, 1, 31), QTime(0, 0));
    // byList 0 asks for the date range on key, and 1 for a value search. The value comes from the
    // list's text and item data when the list is shown, and from the free text otherwise.
    auto bar = [](int byList, const char *key, int type, bool listShown, const QString &text,
                  const QVariant &item = QVariant(), const QString &free = QString()) {
        lwrecords::SearchBar b;
        b.searchByList = byList;
        b.key = QString::fromLatin1(key);
        b.keyDataType = type;
        b.valueListVisible = listShown;
        b.valueText = text;
        b.valueItemData = item;
        b.freeText = free;
        return b;
    };
    lwrecords::SearchBar dates = bar(0, "BuyDate", 7, false, QString());
    dates.start = d1;
    dates.end = d2;
    // Start after end is refused rather than swapped or run as an empty range.
    lwrecords::SearchBar reversed = dates;
    reversed.start = d2;
    reversed.end = d1;
    // With startHasTime the start keeps 08:30 instead of being cut to midnight; the end still
    // widens to 23:59:59.
    lwrecords::SearchBar timed = dates;
    timed.start = QDateTime(QDate(2024, 1, 5), QTime(8, 30));
    timed.startHasTime = true;
    const struct Case {
        const char *name;
        lwrecords::SearchBar bar;
        bool selGroupOnly;
        bool ok;
        const char *text;
        QVariantList params;
    } cases[] = {
        {"date range, whole days", dates, false, true, " BuyDate>= ? And BuyDate<=? ",
         {d1, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))}},
        {"date range with a time kept", timed, false, true, " BuyDate>= ? And BuyDate<=? ",
         {QDateTime(QDate(2024, 1, 5), QTime(8, 30)), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))}},
        {"reversed date range", reversed, false, false, "", {}},
        {"date frame without a column", bar(0, "", 7, false, QString()), true, true, "", {}},
        {"所有 searches nothing", bar(1, "Name", 0, true, QStringLiteral("所有")), false, true, "", {}},
        {"empty text searches nothing", bar(1, "Name", 0, true, QString()), false, true, "", {}},
        {"text: any part, matched literally", bar(1, "Name", 0, true, QStringLiteral("O'B%_#\\")), false, true,
         "Name like ? ESCAPE '\\'", {QStringLiteral("%O'B\\%\\_#\\\\%")}},
        {"numeric column: the entry's item data", bar(1, "Amount", 5, true, QStringLiteral("五"), 5), false, true,
         "Amount=?", {5}},
        {"numeric column: a typed number", bar(1, "Amount", 3, true, QStringLiteral(" 12 ")), false, true, "Amount=?",
         {12.0}},
        {"numeric column: letters refused", bar(1, "Amount", 5, true, QStringLiteral("abc")), false, false, "", {}},
        {"member card type is numeric", bar(1, "MemCardType", 0, true, QStringLiteral("金卡"), 3), false, true,
         "MemCardType=?", {3}},
        {"free text box", bar(1, "Code", 0, false, QString(), QVariant(), QStringLiteral("ZC")), false, true,
         "Code like ? ESCAPE '\\'", {QStringLiteral("%ZC%")}},
        {"only the chosen group, nothing else", bar(1, "Name", 0, true, QStringLiteral("所有")), true, true,
         " and  GroupID In (3,7)", {}},
        {"text and the chosen group", bar(1, "Name", 0, true, QStringLiteral("椅")), true, true,
         "Name like ? ESCAPE '\\' and  GroupID In (3,7)", {QStringLiteral("%椅%")}},
        {"a column key that is no name", bar(1, "Name Or 1", 0, true, QStringLiteral("x")), false, false, "", {}},
    };
    // Every case shares parent key GroupID and chosen groups 3,7. Only "only the chosen group"
    // differs, which decides whether " and  GroupID In (3,7)" is appended.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrowserState s;
        s.mstrParentKey = QStringLiteral("GroupID");
        s.mstrNodeIndexs = QStringLiteral("3,7");
        s.mlngShowSelGroup = c.selGroupOnly ? 1 : 0;
        const lwrecords::SearchResult r = lwrecords::BuildSearchCondition(s, c.bar);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        // A refused search must explain itself; its text and params are not checked.
        if (!c.ok) {
            EXPECT_FALSE(r.error.isEmpty());
            continue;
        }
        EXPECT_EQ(r.condition.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.condition.params, c.params);
    }
}

// A key ending in C is a value node. Its code names the column, compared as "column =?" with the
// node text as the only parameter. DepartMent becomes UseDepartMent on EquipMent, and department
// becomes NewDepartMent on RS_Employee. A key without the trailing C is a category and lists
// everything with "1=1". mlngSqlUnion 1 adds the chosen groups.
TEST(SearchCondition, NavigationNodes)
{
    const struct Case {
        const char *name;
        const char *table;
        const char *key, *code, *text;
        int sqlUnion;
        const char *expected;
    } cases[] = {
        {"a value of a category", "Pub_Vender", "4K12C", "Area", "苏州", 0, "Area =?"},
        {"department of assets is the user department", "EquipMent", "4K12C", "DepartMent", "财务部", 0,
         "UseDepartMent =?"},
        {"department of staff is the new department", "RS_Employee", "4K12C", "department", "财务部", 0,
         "NewDepartMent =?"},
        {"a category lists everything", "EquipMent", "4K", "DepartMent", "部门", 0, "1=1"},
        {"combined with the chosen groups", "EquipMent", "4K12C", "UseState", "完好", 1, "UseState =?  And GroupID In (3,7)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrowserState s;
        s.mstrTableName = QString::fromLatin1(c.table);
        s.mstrParentKey = QStringLiteral("GroupID");
        s.mstrNodeIndexs = QStringLiteral("3,7");
        s.mlngSqlUnion = c.sqlUnion;
        const SqlCondition cond = lwrecords::NavigateCondition(s, QString::fromLatin1(c.key), QString::fromLatin1(c.code),
                                                               QString::fromUtf8(c.text));
        EXPECT_EQ(cond.text, QString::fromUtf8(c.expected));
        // Parameters are checked only for value nodes, since a category's "1=1" takes none.
        if (QString::fromLatin1(c.key).endsWith(QLatin1Char('C'))) {
            EXPECT_EQ(cond.params, QVariantList{QString::fromUtf8(c.text)});
        }
    }
}

// The statements run on an account file and find exactly the rows asked for, whatever the text holds.
class ListOnAccount : public lwtest::GridEnv {
protected:
    // Seven rows hold names with a quote, %, _, #, a backslash and digits, one character each, so
    // a literal search can hit exactly one row. Rows 1 and 2 sit on the edges of the 5–31 January
    // range (2024-01-05 00:00:00 and 2024-01-31 23:59:59), and rows 3 and 4 lie just outside it.
    // Groups 3, 7 and 9 let the group filter drop rows 5 and 6.
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_RecSearch (ID INTEGER PRIMARY KEY, Name TEXT, Amount REAL, "
                                            "BuyDate DATETIME, GroupID INTEGER, ParentID INTEGER)")));
        const struct {
            int id;
            const char *name;
            double amount;
            const char *date;
            int group;
        } rows[] = {{1, "O'Brien", 1, "2024-01-05 00:00:00", 3}, {2, "100%", 2, "2024-01-31 23:59:59", 3},
                    {3, "a_b", 3, "2024-02-01 00:00:00", 7},      {4, "x#y", 5, "2023-12-31 23:59:59", 7},
                    {5, "c\\d", 5, "2024-01-15 12:00:00", 9},     {6, "1000", 6, "2024-01-20 00:00:00", 9},
                    {7, "ab", 7, "2024-01-21 00:00:00", 3}};
        // Values go in as parameters, so names like O'Brien are stored exactly as written.
        for (const auto &r : rows)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_RecSearch Values (?, ?, ?, ?, ?, 0)"),
                                 {r.id, QString::fromUtf8(r.name), r.amount, QString::fromLatin1(r.date), r.group}));
    }
    // Runs the built statement ordered by ID and returns the ID column as text. If the statement
    // fails to open, it returns one "<error> ..." entry carrying the engine's message, so the
    // comparison fails readably instead of reading a null result set.
    QStringList ids(const BrowserState &s, const SqlCondition &c)
    {
        const auto st = lwrecords::BuildRecordListStatement(s, c, 0, QString(), QStringLiteral(" Order By ID"));
        EXPECT_TRUE(st.ok);
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        if (!rs)
            return {QStringLiteral("<error> ") + gDbAdo->GetLastError()};
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("ID"));
        return out;
    }
};

// Each special character must find only its own row. "b" finds rows 1, 3 and 7; row 1 matches
// through the capital B of O'Brien, so the expectation follows the engine's case-blind like.
TEST_F(ListOnAccount, SearchValuesAreFoundAsTyped)
{
    const struct Case {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"quote", "'", "1"},        {"percent", "%", "2"}, {"underscore", "_", "3"},
        {"hash", "#", "4"},         {"backslash", "\\", "5"}, {"plain", "b", "1,3,7"},
        {"nothing matches", "zz", ""},
    };
    BrowserState s = listState("", "T_RecSearch", "", "");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the key and the text are set. The rest of the bar stays at its defaults, which this
        // test expects to mean a text search.
        lwrecords::SearchBar bar;
        bar.key = QStringLiteral("Name");
        bar.valueText = QString::fromUtf8(c.text);
        const auto r = lwrecords::BuildSearchCondition(s, bar);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(ids(s, r.condition).join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
}

// The chosen groups are 3 and 7, yet the date search also finds rows 5 and 6 from group 9. A
// search condition replaces the group filter, as in the statement tests above.
TEST_F(ListOnAccount, DatesNumbersAndGroupsNarrowTheList)
{
    BrowserState s = listState("", "T_RecSearch", "", "");
    s.mstrNodeIndexs = QStringLiteral("3,7");
    lwrecords::SearchBar dates;
    dates.searchByList = 0;
    dates.key = QStringLiteral("BuyDate");
    dates.start = QDateTime(QDate(2024, 1, 5), QTime());
    dates.end = QDateTime(QDate(2024, 1, 31), QTime());
    auto r = lwrecords::BuildSearchCondition(s, dates);
    ASSERT_TRUE(r.ok);
    // Row 2 at 23:59:59 on the 31st is found because the end widens to the last second. Row 3 at
    // midnight on 1 February is not.
    EXPECT_EQ(ids(s, r.condition).join(QLatin1Char(',')), QStringLiteral("1,2,5,6,7")); // both ends inclusive

    lwrecords::SearchBar number;
    number.key = QStringLiteral("Amount");
    number.keyDataType = 5;
    number.valueText = QStringLiteral("5");
    r = lwrecords::BuildSearchCondition(s, number);
    ASSERT_TRUE(r.ok);
    // Amount 5 finds rows 4 (group 7) and 5 (group 9), again ignoring the chosen groups.
    EXPECT_EQ(ids(s, r.condition).join(QLatin1Char(',')), QStringLiteral("4,5"));

    // No search: the chosen groups; with "only the chosen group" also under a search.
    EXPECT_EQ(ids(s, {}).join(QLatin1Char(',')), QStringLiteral("1,2,3,4,7"));
    // With only the chosen group set, the same search keeps just row 4: group 7 is chosen, group 9
    // is not.
    s.mlngShowSelGroup = 1;
    r = lwrecords::BuildSearchCondition(s, number);
    EXPECT_EQ(ids(s, r.condition).join(QLatin1Char(',')), QStringLiteral("4"));
}

// A list of one kind of a shared table holds the records numbered under its code prefix (at the start of the
// code, not anywhere in it), the prefix taken literally (a "_" or "%" in it is no wildcard, a quote no end of text), also when the list joins its group
// table, whose code column has the same name; a prefix with a placeholder tells no kind apart.
TEST_F(ListOnAccount, OwnKindListsTheRecordsOfItsCodePrefix)
{
    // The group table's own code 'SC9' begins with the prefix too. The joined case checks that the
    // condition reads the listed table's Code and not the group's.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_RecKind (ID INTEGER PRIMARY KEY, Code TEXT, ObjID INTEGER, GroupID INTEGER)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_RecKindGroup (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_RecKindGroup Values (1, 'SC9', 'g')")));
    // Rows 3, 5 and 6 hold _, % and a quote right after the first letter, so a prefix containing
    // those characters must match them literally. Row 8 has no code at all.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_RecKind Values (1, 'SC202601', 1, 0), (2, 'XC202601', 1, 0), "
                                        "(3, 'S_202601', 1, 0), (4, 'SX202601', 1, 0), (5, 'S%202601', 1, 0), "
                                        "(6, 'O''K1', 1, 0), (7, 'sc202602', 1, 0), (8, NULL, 1, 0), "
                                        // another kind's code that holds the prefix inside it, not at its start
                                        "(9, 'XSC2026', 1, 0), (10, 'AS_1', 1, 0)")));
    const struct Case {
        const char *name;
        const char *preCode;
        const char *group; // a group table joined on ObjID (alias M), or none
        const char *expected;
    } cases[] = {
        {"prefix", "SC", "", "1,7"}, // the letter case of the prefix is the engine's affair
        {"other kind", "XC", "", "2"},
        {"underscore literal", "S_", "", "3"},
        {"percent literal", "S%", "", "5"},
        {"quote", "O'", "", "6"},
        {"joined list", "SC", "T_RecKindGroup", "1,7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A group table makes the list join on ObjID with alias M. Without one there is no alias,
        // and the condition must name the plain Code column.
        BrowserState s = listState(c.group, "T_RecKind", "", *c.group ? "ObjID" : "");
        // The prefix condition goes in the state's extra condition, so it lands after "1=1 and" in
        // the statement.
        s.mstrSqlCont = lwrecords::OwnKindCondition(QString::fromUtf8(c.preCode), lwrecords::ListAlias(s));
        // Every real prefix here must give a condition; only the placeholder cases below give
        // none.
        ASSERT_FALSE(s.mstrSqlCont.isEmpty());
        const auto st = lwrecords::BuildRecordListStatement(s, {}, 0, QString(),
                                                            lwrecords::ListAlias(s).isEmpty() ? QStringLiteral(" Order By ID")
                                                                                              : QStringLiteral(" Order By M.ID"));
        ASSERT_TRUE(st.ok);
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString() << " " << st.sql.toStdString();
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("ID"));
        EXPECT_EQ(out.join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
    // Blank text, or any prefix with a bracketed placeholder, gives an empty condition. Such a
    // prefix cannot tell one kind's records from another's.
    for (const char *none : {"", "  ", "[DeptCode]SC", "[deptcode]"}) {
        SCOPED_TRACE(none);
        EXPECT_TRUE(lwrecords::OwnKindCondition(QString::fromLatin1(none)).isEmpty());
    }
}

} // namespace

namespace {

// Lists of 3 rows check which rows survive the cut under each heading order. Amount ascending
// gives 1,2,3. Amount descending takes 7 and 6, then of rows 4 and 5 (both 5) the "ID Desc" tie
// breaker keeps 5. By name, "100%" sorts before "1000" because % comes before 0. A binary order
// would then put O'Brien (row 1) ahead of a_b, so the expected 2,6,3 holds only under a case-blind
// comparison.
TEST_F(ListOnAccount, ALimitedListHoldsTheFirstRowsOfTheHeadingsOrder)
{
    BrowserState s = listState("", "T_RecSearch", "", "");
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Amount")};
    const struct Case {
        const char *name;
        const char *key;
        bool ascending;
        const char *expected; // the IDs of the three rows the list holds
    } cases[] = {
        {"newest first without a heading", "", true, "7,6,5"},
        {"by a number, rows with the same value newest first", "Amount", true, "1,2,3"},
        {"by a number, descending: of the two rows of 5 at the cut the newer one", "Amount", false, "7,6,5"},
        {"by a text (the engine's case-blind order)", "Name", true, "2,6,3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString heading = lwrecords::HeadingOrderBy(QString(), QString::fromLatin1(c.key), c.ascending, columns);
        // The heading order goes in with an empty caller order. With no heading key it is empty,
        // and the builder's newest-first order applies.
        const auto st = lwrecords::BuildRecordListStatement(s, {}, 3, QString(), QString(), heading);
        ASSERT_TRUE(st.ok);
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
        QStringList got;
        for (; !rs->IsEOF(); rs->MoveNext())
            got << rs->Text(QStringLiteral("ID"));
        EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
}

} // namespace

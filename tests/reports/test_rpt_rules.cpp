// The report window's rules without a window: condition texts by condition kind (dates, months, quarters,
// years, due dates, reminder lead days, filter rows), the completion of stored statements, the page
// arithmetic and what a catalogue row shows.
#include "reports/RptRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace mdlRptRules;

// Parses the tables' "yyyy-MM-dd HH:mm:ss" texts; an empty text, as the month, quarter and year
// rows give, comes back from Qt as an invalid QDateTime.
QDateTime rulesAt(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds a filter row that is by default of type 8, has no id and is visible. The cases show that
// type and id decide the clause: type 8 or 5 with an id gives an id equality, type 3 without one
// and type 11 give nothing, and type 8 without an id compares the text.
RptFilterRow rulesRow(const char *key, const char *text, int type = 8, std::optional<qint64> id = std::nullopt,
                      bool visible = true)
{
    RptFilterRow r;
    r.key = QString::fromLatin1(key);
    r.text = QString::fromUtf8(text);
    r.dataType = type;
    r.id = id;
    r.visible = visible;
    return r;
}

// Kinds seen here: 0 and 2 take start and end, 1 a month of the typed year, 3 year-month numbers,
// 4 only an upper bound, 5 one year and 6 a quarter. Kind 7 gives no text, and so does an empty
// date column. Each expected string is compared with its exact spacing.
TEST(RptConditions, DateKindsBuildTheirRanges)
{
    const struct {
        const char *name;
        int kind;
        const char *dateCode;
        const char *start, *end;
        const char *year;
        int period;
        bool isTip;
        const char *dayStart;
        const char *expected;
    } cases[] = {
        {"range with times", 0, "BeginDate", "2024-03-01 08:00:00", "2024-03-31 23:59:59", "", 0, false, "00:00:00",
         " BeginDate>= #2024-03-01 08:00:00# And BeginDate<=#2024-03-31 23:59:59# "},
        {"midnight takes the day start", 2, "BillDate", "2024-03-01 00:00:00", "2024-03-02 00:00:00", "", 0, false,
         "06:00:00", " BillDate>= #2024-03-01 06:00:00# And BillDate<=#2024-03-02 06:00:00# "},
        {"reminder widens the end", 0, "DateN", "2024-03-01 08:00:00", "2024-03-01 08:00:00", "", 0, true,
         "00:00:00", " DateN>= #2024-03-01 08:00:00# And DateN<=#2024-03-31 08:00:00# "},
        {"due date: only an upper bound", 4, "WXDateN", "1900-01-01 00:00:00", "2024-03-01 10:00:00", "", 0, false,
         "00:00:00", " WXDateN<= #2024-03-31 10:00:00# "},
        {"no date column", 0, "", "2024-03-01 08:00:00", "2024-03-31 23:59:59", "", 0, false, "00:00:00", ""},
        {"month of a leap February", 1, "BillDate", "", "", "2024", 2, false, "00:00:00",
         " BillDate>= #2024-02-01# And BillDate<=#2024-02-29# "},
        {"no month chosen", 1, "BillDate", "", "", "2024", 0, false, "00:00:00", ""},
        {"quarter four", 6, "BillDate", "", "", "2023", 4, false, "00:00:00",
         " BillDate>= #2023-10-01# And BillDate<=#2023-12-31# "},
        {"no quarter: the current one", 6, "BillDate", "", "", "2024", 0, false, "00:00:00",
         " BillDate>= #2024-07-01# And BillDate<=#2024-09-30# "},
        {"year-month numbers", 3, "YM", "2024-01-15 00:00:00", "2024-03-02 00:00:00", "", 0, false, "00:00:00",
         "YM >= 202401 And YM<=202403  "},
        {"one year", 5, "KJYear", "", "", " 2024 ", 0, false, "00:00:00", " KJYear= 2024   "},
        {"kind above six", 7, "BillDate", "2024-03-01 08:00:00", "2024-03-31 23:59:59", "", 0, false, "00:00:00", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptCondInput in;
        in.conType = c.kind;
        in.dateCode = QString::fromLatin1(c.dateCode);
        // For kind 3 only the year and month of start and end count: 2024-01-15 and 2024-03-02
        // become 202401 and 202403.
        in.start = rulesAt(c.start);
        in.end = rulesAt(c.end);
        in.yearText = QString::fromLatin1(c.year);
        in.period = c.period;
        in.isTip = c.isTip;
        // Thirty lead days: with isTip the end 2024-03-01 08:00 moves to 2024-03-31 08:00. Kind 4
        // adds them even without isTip, so 2024-03-01 10:00 becomes 2024-03-31 10:00.
        in.tipDays = 30;
        // With a 06:00:00 day start a midnight bound takes that time, so 2024-03-01 00:00 becomes
        // 2024-03-01 06:00; rows with a 00:00:00 start keep their times.
        in.dayTimeStart = QString::fromLatin1(c.dayStart);
        // A fixed today makes the quarter row without a choice repeatable: 15 August lies in
        // quarter three, so the typed year 2024 gives 2024-07-01 to 2024-09-30.
        in.today = QDate(2024, 8, 15);
        const RptCondText out = SqlCond(in);
        // Every row here must report ok, even those whose text is empty, so an empty text is not a
        // refusal.
        EXPECT_TRUE(out.ok) << out.error.toStdString();
        EXPECT_EQ(out.text.toStdString(), c.expected);
    }
}

// For the month kind, a period of 0 empties the whole text, the filter row included; with period 3
// the row's Like clause follows the month range.
TEST(RptConditions, MonthWithoutChoiceDropsTheFilterRowsToo)
{
    RptCondInput in;
    in.conType = 1;
    in.dateCode = QStringLiteral("BillDate");
    in.yearText = QStringLiteral("2024");
    in.filters << rulesRow("Name", "abc");
    EXPECT_EQ(SqlCond(in).text, QString());
    in.period = 3;
    EXPECT_TRUE(SqlCond(in).text.endsWith(QStringLiteral(" And Name Like '%abc%' ESCAPE '\\' ")))
        << SqlCond(in).text.toStdString();
}

// Each row breaks one input: a year that is not four digits for kinds 1, 5 and 6, a date column
// with a space, or a filter key with ';' or ')--'. Every one must come back not ok, with a message
// and no text at all.
TEST(RptConditions, BadYearsAndNamesAreRefusedWithAMessage)
{
    const struct {
        int kind;
        const char *year;
        const char *dateCode;
        const char *filterKey;
    } cases[] = {
        {1, "2O24", "BillDate", "Name"}, {5, "abc", "KJYear", "Name"},   {6, "", "BillDate", "Name"},
        {5, "20245", "KJYear", "Name"},  {5, "1e3", "KJYear", "Name"},   {0, "", "Bill Date", "Name"},
        {0, "", "BillDate", "Name;Drop"}, {0, "", "BillDate", "Name)--"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.dateCode + "/" + c.filterKey);
        RptCondInput in;
        in.conType = c.kind;
        in.dateCode = QString::fromLatin1(c.dateCode);
        in.yearText = QString::fromLatin1(c.year);
        in.period = 1;
        // A valid range, so for the kind-0 rows only the date column or the filter key can cause
        // the refusal.
        in.start = rulesAt("2024-01-01 08:00:00");
        in.end = rulesAt("2024-01-02 08:00:00");
        in.filters << rulesRow(c.filterKey, "x");
        const RptCondText out = SqlCond(in);
        EXPECT_FALSE(out.ok);
        EXPECT_FALSE(out.error.isEmpty());
        EXPECT_TRUE(out.text.isEmpty());
    }
}

// Filter rows become " And ..." clauses. A quote is doubled, so O'Neil becomes O''Neil. In Like
// mode, % and _ get a backslash and an ESCAPE clause with a backslash follows, and a ';' splits
// the text into an Or-list in parentheses. With sqlLike false the row gives an equality. A 所有
// text, an empty text and a hidden row add nothing.
TEST(RptConditions, FilterRowsQuoteAndEscapeWhatTheUserTyped)
{
    const struct {
        const char *name;
        RptFilterRow row;
        bool like;
        const char *expected;
    } cases[] = {
        {"like with a quote", rulesRow("Name", "O'Neil"), true, " And Name Like '%O''Neil%' ESCAPE '\\' "},
        {"like with wildcards", rulesRow("Name", "5%_x"), true, " And Name Like '%5\\%\\_x%' ESCAPE '\\' "},
        {"exact with a quote", rulesRow("Name", "a'b"), false, " And Name='a''b' "},
        {"or-list of two", rulesRow("Dept", "生产;仓储"), true,
         " And (Dept Like '%生产%' ESCAPE '\\' Or Dept Like '%仓储%' ESCAPE '\\')"},
        {"number with an id", rulesRow("Amount", "5", 5, 7), true, " And Amount=7  "},
        {"number without an id", rulesRow("Amount", "5", 3), true, ""},
        {"group id", rulesRow("GroupID", "办公", 8, 12), true, " And GroupID=12  "},
        {"Boolean column", rulesRow("DelFlag", "是", 11, 1), true, ""},
        {"所有", rulesRow("Name", "所有"), true, ""},
        {"empty", rulesRow("Name", ""), true, ""},
        {"hidden row", rulesRow("Name", "abc", 8, std::nullopt, false), true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptCondInput in;
        in.filters << c.row;
        in.sqlLike = c.like;
        const RptCondText out = FieldSqlCond(in);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.text.toStdString(), c.expected);
    }
}

// GroupDescendants walks the (id, ParentID) pairs downward and returns every group below the given
// one, leaving that group out. A row carrying them becomes an In list led by its own id, or a
// plain equality when none lie below. The 7 and 8 cycle must still end, with 7 giving just 8.
TEST(RptConditions, AGroupRowTakesItsSubGroupsAtEveryLevel)
{
    // 1 资产 > 2 办公 > {3 电脑 > 5 笔记本, 4 家具}; 6 车辆 apart; 7 and 8 point at each other.
    const QList<std::pair<qint64, qint64>> table = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 0}, {7, 8}, {8, 7}};
    const struct {
        const char *name;
        qint64 id;
        QList<qint64> below;
        const char *cond;
    } cases[] = {
        {"a parent with two levels", 2, {3, 4, 5}, " And GroupID In (2,3,4,5)  "},
        {"the top group", 1, {2, 3, 4, 5}, " And GroupID In (1,2,3,4,5)  "},
        {"a leaf", 5, {}, " And GroupID=5  "},
        {"a group without rows below", 6, {}, " And GroupID=6  "},
        {"a ParentID cycle", 7, {8}, " And GroupID In (7,8)  "},
        {"an id the table lacks", 99, {}, " And GroupID=99  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<qint64> below = GroupDescendants(c.id, table);
        // The function's order is not part of the rule, so a sorted copy is compared. The unsorted
        // list goes into the row, and the clause text is compared as it comes.
        QList<qint64> sorted = below;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.below);
        // Type 8 with an id makes the row an id match; its text 'g' does not appear in the clause.
        RptFilterRow row = rulesRow("GroupID", "g", 8, c.id);
        row.subGroups = below;
        RptCondInput in;
        in.filters << row;
        EXPECT_EQ(FieldSqlCond(in).text.toStdString(), c.cond);
    }
}

// GroupDescendantNames finds each group of the given name and collects the names of all groups
// below it. The row then matches its own text Or an In list of those names, each quote doubled.
// 计算机 names groups 3 and 7, so the list holds the names of 5 and 8.
TEST(RptConditions, AGroupNameRowTakesTheNamesOfItsSubGroups)
{
    // 1 资产 > 2 电子设备 > {3 计算机 > 5 O'Book, 4 网络设备}; 6 车辆 > 7 计算机 (a second group of that name).
    const QList<std::pair<qint64, qint64>> table = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 0}, {7, 6}, {8, 7}};
    const QHash<qint64, QString> names = {{1, "资产"},   {2, "电子设备"}, {3, "计算机"}, {4, "网络设备"},
                                          {5, "O'Book"}, {6, "车辆"},     {7, "计算机"}, {8, "车载电脑"}};
    const struct {
        const char *name;
        const char *text;
        bool like;
        const char *cond;
    } cases[] = {
        {"a parent, exact", "电子设备", false,
         " And (GroupName='电子设备' Or GroupName In ('计算机','网络设备','O''Book')) "},
        {"a parent, like", "电子设备", true,
         " And (GroupName Like '%电子设备%' ESCAPE '\\' Or GroupName In ('计算机','网络设备','O''Book')) "},
        {"two groups of one name", "计算机", false,
         " And (GroupName='计算机' Or GroupName In ('O''Book','车载电脑')) "},
        {"a leaf", "网络设备", false, " And GroupName='网络设备' "},
        {"no such group", "家具", false, " And GroupName='家具' "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptFilterRow row = rulesRow("GroupName", c.text);
        row.subGroupNames = GroupDescendantNames(QString::fromUtf8(c.text), table, names);
        RptCondInput in;
        in.filters << row;
        // In Like mode only the chosen text uses Like; the sub-group names still go into an exact
        // In list.
        in.sqlLike = c.like;
        EXPECT_EQ(FieldSqlCond(in).text.toStdString(), c.cond);
    }
}

// A user without deptAdmin whose workstation has a department gets that department in place of any
// other choice, with a notice. An administrator, an empty curDept or a choice equal to curDept
// keeps the choice without one. Quotes and wildcards are escaped as in other Like rows.
TEST(RptConditions, DepartmentRowHoldsOtherUsersToTheirOwnDepartment)
{
    const struct {
        const char *name;
        bool admin;
        const char *curDept;
        const char *chosen;
        const char *expected;
        bool told;
    } cases[] = {
        {"administrator picks any", true, "生产部", "财务部", " And OutDepartment Like '%财务部%' ESCAPE '\\' ", false},
        {"user held to his own", false, "生产部", "财务部", " And OutDepartment Like '%生产部%' ESCAPE '\\' ", true},
        {"user picks his own", false, "生产部", "生产部", " And OutDepartment Like '%生产部%' ESCAPE '\\' ", false},
        {"no workstation department", false, "", "财务部", " And OutDepartment Like '%财务部%' ESCAPE '\\' ", false},
        {"quote in the workstation department", false, "O'Dept", "x", " And OutDepartment Like '%O''Dept%' ESCAPE '\\' ", true},
        {"wildcards in the choice", true, "", "a%b", " And OutDepartment Like '%a\\%b%' ESCAPE '\\' ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptCondInput in;
        in.deptAdmin = c.admin;
        in.curDept = QString::fromUtf8(c.curDept);
        in.userName = QStringLiteral("张三");
        in.filters << rulesRow("OutDepartment", c.chosen);
        in.sqlLike = false; // the department always matches by like
        const RptCondText out = FieldSqlCond(in);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.text.toStdString(), c.expected);
        // A notice is set in exactly the rows where the choice was replaced.
        EXPECT_EQ(!out.notice.isEmpty(), c.told);
        if (c.told) {
            EXPECT_TRUE(out.notice.startsWith(QStringLiteral("用户张三没有对该操作的权限")));
            // the date condition's builder passes the notice on
            in.conType = 5;
            in.dateCode = QStringLiteral("Y");
            in.yearText = QStringLiteral("2024");
            // Kind 5 with a valid year lets SqlCond build its text too, and its notice must equal
            // the one from the filter rows.
            EXPECT_EQ(SqlCond(in).notice, out.notice);
        }
    }
}

// With barcodeRange, a BarCode row matches rows whose CusText1 is at most the value and whose
// CusText2 is at least the value, instead of a Like on BarCode. In that mode a ';' is not split,
// and quotes are still doubled.
TEST(RptConditions, BarcodeMatchesItsRangeOnlyWhenRowsStandForRanges)
{
    const struct {
        const char *name;
        bool range;
        const char *value;
        const char *expected;
    } cases[] = {
        {"range rows", true, "B100", " And CusText1<='B100' And  CusText2>='B100'"},
        {"range rows, quoted value", true, "B'1", " And CusText1<='B''1' And  CusText2>='B''1'"},
        {"plain rows", false, "B100", " And BarCode Like '%B100%' ESCAPE '\\' "},
        {"range rows, or-list stays a range value", true, "a;b", " And CusText1<='a;b' And  CusText2>='a;b'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptCondInput in;
        in.barcodeRange = c.range;
        in.filters << rulesRow("BarCode", c.value);
        const RptCondText out = FieldSqlCond(in);
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.text.toStdString(), c.expected);
    }
}

// showUnExec adds " And  Amount-AmountExec>0 " only for report ids 202, 218 and 310. With no
// filter rows that clause is the whole text, so any other id must give something else.
TEST(RptConditions, UnexecutedOnlyAppliesToItsThreeReports)
{
    for (int id : {202, 218, 310, 201, 1}) {
        SCOPED_TRACE(id);
        RptCondInput in;
        in.anlyId = id;
        in.showUnExec = true;
        const bool expected = id == 202 || id == 218 || id == 310;
        EXPECT_EQ(FieldSqlCond(in).text == QStringLiteral(" And  Amount-AmountExec>0 "), expected);
    }
}

// FieldXMName takes the text of the last visible XMName row, with the key matched in any case. The
// 所有 row and the hidden row after 乙项目 are passed over, so the lower-case xmname row wins. No rows
// give an empty string.
TEST(RptConditions, ProjectNameIsTheLastChosenProjectRow)
{
    RptCondInput in;
    in.filters << rulesRow("XMName", "甲项目") << rulesRow("Name", "x") << rulesRow("xmname", "乙项目")
               << rulesRow("XMName", "所有") << rulesRow("XMName", "丙", 8, std::nullopt, false);
    EXPECT_EQ(FieldXMName(in), QStringLiteral("乙项目"));
    in.filters.clear();
    EXPECT_EQ(FieldXMName(in), QString());
}

// CompleteRptSql finds the top-level Where, Group By and Order By, passing over keywords inside
// quotes, sub-queries and longer words. A stored Where is wrapped in parentheses before the
// condition; without one, an And-condition gets Where 1=1, while a date condition goes straight
// after Where. Group filters join with And, a non-empty grid order replaces the stored one, and
// the statement's own case is kept.
TEST(RptStatement, ConditionsGoIntoTheTopLevelClauses)
{
    const struct {
        const char *name;
        const char *stored;
        const char *cond;
        const char *groupFilter;
        const char *gridOrder;
        const char *expected;
        const char *mainTable;
    } cases[] = {
        {"no where, filter rows", "Select * From T", " And A=1 ", "", "", "Select * From T Where 1=1 And A=1", "T"},
        {"no where, date condition", "Select * From T", " D>= #2024-01-01# ", "", "",
         "Select * From T Where D>= #2024-01-01#", "T"},
        {"keywords inside a literal", "Select * From T Where X='where from group by' Order By Y", " And A=1", "", "",
         "Select * From T Where (X='where from group by') And A=1 Order By Y", "T"},
        {"sub-query, group and grid order", "Select K, Count(*) From T Where ID In (Select ID From U Where Z=1) Group By K Order By K",
         " And A=1", "", " Order By Code",
         "Select K, Count(*) From T Where (ID In (Select ID From U Where Z=1)) And A=1 Group By K Order By Code", "T"},
        {"keywords inside words", "Select Somewhere, FromDate, OrderBy From Tab", " And A=1", "", "",
         "Select Somewhere, FromDate, OrderBy From Tab Where 1=1 And A=1", "Tab"},
        {"case kept", "SELECT * FROM EquipMent WHERE NAME='ABC' ORDER BY CODE", " And A=1", "", "",
         "SELECT * FROM EquipMent Where (NAME='ABC') And A=1 ORDER BY CODE", "EquipMent"},
        {"an Or stays inside", "Select * From V Where DelFlag=0 Or DelFlag Is Null", " And A=1", "", "",
         "Select * From V Where (DelFlag=0 Or DelFlag Is Null) And A=1", "V"},
        {"group filter alone", "Select * From Pub_Customer As C", "", "GroupID In (3,0)", "",
         "Select * From Pub_Customer As C Where 1=1 And GroupID In (3,0)", "Pub_Customer"},
        {"nothing to add", "Select * From [dbo].[EquipMent] Group By A", "", "", "",
         "Select * From [dbo].[EquipMent] Group By A", "EquipMent"},
        {"grid order replaces the stored one", "Select * From T Order By B Desc", "", "", " Order By A",
         "Select * From T Order By A", "T"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(CompleteRptSql(stored, QString::fromUtf8(c.cond), QString::fromUtf8(c.groupFilter),
                                 QString::fromUtf8(c.gridOrder))
                      .toStdString(),
                  c.expected);
        // SplitSql also names the main table: the first table after From, without schema, brackets
        // or alias, so [dbo].[EquipMent] gives EquipMent.
        EXPECT_EQ(SplitSql(stored).mainTable.toStdString(), c.mainTable);
    }
}

// PageCount rounds up, so 1201 rows of 600 give 3 pages; it gives 0 for no rows or for a page size
// of 0.
TEST(RptPaging, CountsClampsAndSizes)
{
    const struct {
        qint64 rows;
        int size;
        int pages;
    } counts[] = {{1200, 600, 2}, {1201, 600, 3}, {0, 600, 0}, {5, 1, 5}, {599, 600, 1}, {10, 0, 0}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(PageCount(c.rows, c.size), c.pages);
    }
    // ClampPage keeps the page between 1 and the count but never below 1, even with 0 pages; 0
    // rises to 1 and 5 falls to 3.
    EXPECT_EQ(ClampPage(2, 0), 1);
    EXPECT_EQ(ClampPage(0, 3), 1);
    EXPECT_EQ(ClampPage(5, 3), 3);
    // Page sizes are accepted only as whole numbers from 1 to 100000 after trimming; zero,
    // negatives, decimals, letters and numbers past int range give nullopt.
    const struct {
        const char *text;
        std::optional<int> size;
    } sizes[] = {{"600", 600}, {" 1 ", 1}, {"100000", 100000}, {"100001", std::nullopt}, {"0", std::nullopt},
                 {"abc", std::nullopt}, {"1000000000000", std::nullopt}, {"-5", std::nullopt}, {"12.5", std::nullopt}};
    for (const auto &c : sizes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePageSize(QString::fromLatin1(c.text)), c.size);
    }
    // The label shows the page, the page count and, when known, the row count; with no count the
    // record part is left off.
    EXPECT_EQ(PageLabel(1, 2, 1200), QStringLiteral("当前页[1]共[2]页：共[1200]条记录"));
    EXPECT_EQ(PageLabel(2, 2, std::nullopt), QStringLiteral("当前页[2]共[2]页"));
}

// ViewOfRow picks the condition frame and option boxes from report id, condition kind, chart type,
// reminder flag and lead days. The frame equals the kind for the kinds 0 to 5 shown and is -1 for
// kinds 9 and -1. Report 5119 has month-start defaults only with kind 0.
TEST(RptCatalogueRow, FramesAndOptionBoxes)
{
    const struct {
        int id, conType, chartType;
        bool isTip;
        int frame;
        const char *boxes; // U unitHB, Z showZero, Q qmShowZero, E showUnExec, C sizeColor, X xj, T zj, D notShowDel, B hideBF
        bool paged, monthStart, chart, datesNow;
    } cases[] = {
        {73, 0, 0, false, 0, "UQCD", false, false, false, false},
        {1604, 2, 0, false, 2, "ZCXT", false, false, false, false},
        {218, 4, 0, false, 4, "E", false, false, false, false},
        {5029, 0, 0, true, 0, "B", false, false, false, true},
        {5119, 0, 0, false, 0, "", false, true, false, false},
        {5119, 5, 0, false, 5, "", false, false, false, false},
        {5313, 0, 0, false, 0, "", true, false, false, false},
        {6032, 1, 0, true, 1, "", false, false, false, false},
        {1, 9, 1, false, -1, "", false, false, true, false},
        {1, -1, 0, false, -1, "", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.conType));
        // A lead-day argument of 0 yields the default 30, and 7 yields 7, as the last check shows.
        const RptRowView v = ViewOfRow(c.id, c.conType, c.chartType, c.isTip, 0);
        const std::string boxes = c.boxes;
        // A box is expected on exactly when its letter is in the case's string.
        auto has = [&boxes](char b) { return boxes.find(b) != std::string::npos; };
        EXPECT_EQ(v.frame, c.frame);
        EXPECT_EQ(v.unitHB, has('U'));
        EXPECT_EQ(v.showZero, has('Z'));
        EXPECT_EQ(v.qmShowZero, has('Q'));
        EXPECT_EQ(v.showUnExec, has('E'));
        EXPECT_EQ(v.showSizeColor, has('C'));
        EXPECT_EQ(v.showXJ, has('X'));
        EXPECT_EQ(v.showZJ, has('T'));
        EXPECT_EQ(v.notShowDel, has('D'));
        EXPECT_EQ(v.hideBF, has('B'));
        EXPECT_EQ(v.paged, c.paged);
        EXPECT_EQ(v.monthStartDefaults, c.monthStart);
        EXPECT_EQ(v.chart, c.chart);
        EXPECT_EQ(v.datesNow, c.datesNow);
        EXPECT_EQ(v.tipDays, 30);
    }
    EXPECT_EQ(ViewOfRow(1, 0, 0, false, 7).tipDays, 7);
}

} // namespace

namespace {

// The chain runs from the chosen node upward as (name, level) pairs. Reports at level 2 or 3 use
// the level-1 name as folder, a report at level 4 uses its level-3 parent, and a chosen group uses
// its own name. A top-level report or an empty chain gives none.
TEST(RptPrinting, TemplateFolderAndPath)
{
    const struct {
        const char *name;
        QList<RptNodeRef> chain;
        bool hasChildren;
        const char *group; // nullptr: none
    } cases[] = {
        {"report at level 2", {{"月报", 2}, {"资产报表", 1}}, false, "资产报表"},
        {"report at level 3", {{"月报", 3}, {"折旧", 2}, {"资产报表", 1}}, false, "资产报表"},
        {"report at level 4", {{"月报", 4}, {"明细", 3}, {"折旧", 2}}, false, "明细"},
        {"a group chosen", {{"折旧", 2}, {"资产报表", 1}}, true, "折旧"},
        {"report on the top level", {{"月报", 1}}, false, nullptr},
        {"nothing chosen", {}, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> g = TemplateGroup(c.chain, c.hasChildren);
        // Asserted first, so *g is only read when a folder was expected and found.
        ASSERT_EQ(g.has_value(), c.group != nullptr);
        if (c.group) {
            EXPECT_EQ(*g, QString::fromUtf8(c.group));
        }
    }
    // TemplatePath drops the folder's trailing backslash and joins folder, group and name with
    // '/'. It strips any directory part of the name under either separator and gives the name the
    // .tab extension in place of its own.
    EXPECT_EQ(TemplatePath(QStringLiteral("D:\\Rpt\\"), QStringLiteral("资产报表"), QStringLiteral("月报.xls")),
              QStringLiteral("D:\\Rpt/资产报表/月报.tab"));
    EXPECT_EQ(TemplatePath(QStringLiteral("/opt/rpt"), QStringLiteral("系统"), QStringLiteral("sub/dir\\默认报表")),
              QStringLiteral("/opt/rpt/系统/默认报表.tab"));
}

// PrintParms lists lower-cased keys in order: printValues first, then begindate as text with the
// time, enddate as a QDate, and billman from userName in place of the printValues' own BillMan.
// Next comes each visible filter row whose text is neither empty nor 所有, keeping the first of a
// key in any case. Then rptfilter is built from the rows with captions, and sysInfo follows with
// an l_ prefix, duplicates in any case dropped.
TEST(RptPrinting, ParameterDictionaryAndHeader)
{
    RptPrintInput in;
    in.printValues = {{QStringLiteral("Hotel"), QStringLiteral("甲")}, {QStringLiteral("BillMan"), QStringLiteral("旧")}};
    in.conType = 0;
    in.start = QDateTime(QDate(2024, 3, 1), QTime(8, 0));
    in.end = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59));
    in.userName = QStringLiteral("张三");
    in.filters = {rulesRow("UseDepartMent", "财务部"), rulesRow("Name", "所有"), rulesRow("Code", ""),
                  rulesRow("usedepartment", "销售部"), rulesRow("BGMan", "李四", 8, std::nullopt, false),
                  rulesRow("UseState", "完好")};
    in.filters[0].caption = QStringLiteral("使用部门：");
    // The ASCII colon of this caption comes out full-width in rptfilter, where entries are
    // separated by two spaces.
    in.filters[5].caption = QStringLiteral("使用状态:");
    in.sysInfo = {{QStringLiteral("CorpName"), QStringLiteral("青岚")}, {QStringLiteral("corpname"), QStringLiteral("重复")},
                  {QStringLiteral("Tel"), QStringLiteral("123")}};
    QStringList got;
    for (const auto &[k, v] : PrintParms(in))
        got << k + QLatin1Char('=') + (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
    EXPECT_EQ(got, (QStringList{QStringLiteral("hotel=甲"), QStringLiteral("begindate=2024-03-01 08:00:00"),
                                QStringLiteral("enddate=2024-03-31"), QStringLiteral("billman=张三"),
                                QStringLiteral("usedepartment=财务部"), QStringLiteral("usestate=完好"),
                                QStringLiteral("rptfilter=使用部门：财务部  使用状态：完好"), QStringLiteral("l_corpname=青岚"),
                                QStringLiteral("l_tel=123")}));

    // In PrintHeader, kind 0 takes its dates from start and end, while kinds 5 and -1 give today
    // for both. Of these grid types only 5112 turns the totals into numbers, "1,250.5" and "30"
    // becoming 1250.5 and 30; 5117 ignores them, and 5118 without any leaves both invalid.
    const QDate today(2024, 6, 30);
    const struct {
        const char *name;
        int conType, gridType;
        std::optional<std::pair<QString, QString>> totals;
        QDate begin, end;
        QVariant amount, price;
    } cases[] = {
        {"date frame", 0, 1, std::nullopt, QDate(2024, 3, 1), QDate(2024, 3, 31), QVariant(), QVariant()},
        {"year frame", 5, 1, std::nullopt, today, today, QVariant(), QVariant()},
        {"totals of 5112", 0, 5112, std::make_pair(QStringLiteral("1,250.5"), QStringLiteral("30")), QDate(2024, 3, 1),
         QDate(2024, 3, 31), 1250.5, 30.0},
        {"5118 without rows", -1, 5118, std::nullopt, today, today, QVariant(), QVariant()},
        {"totals of another type", 0, 5117, std::make_pair(QStringLiteral("5"), QStringLiteral("6")), QDate(2024, 3, 1),
         QDate(2024, 3, 31), QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RptPrintInput h = in;
        h.conType = c.conType;
        const RptPrintHeader header = PrintHeader(h, today, c.gridType, c.totals);
        EXPECT_EQ(header.beginDate, c.begin);
        EXPECT_EQ(header.endDate, c.end);
        EXPECT_EQ(header.billMan, QStringLiteral("张三"));
        EXPECT_EQ(header.totalAmount, c.amount);
        EXPECT_EQ(header.totalPrice, c.price);
    }
    in.conType = 6;
    const auto year = PrintParms(in);
    // With kind 6, entry 1 (begindate) becomes empty text and entry 2 (enddate) an invalid date;
    // entry 0 is hotel.
    EXPECT_EQ(year.at(1).second.toString(), QString());
    EXPECT_FALSE(year.at(2).second.toDate().isValid());
}

} // namespace

namespace {

// Only these exact names open an editor. code, NAME and " Name" fail, so the match keeps case and
// spaces, and BY3 fails where BY1 and BY2 pass.
TEST(RptRowCommands, OnlyNumberNameAndNoteColumnsOpenTheirEditor)
{
    const struct {
        const char *key;
        bool opens;
    } cases[] = {
        {"Code", true},    {"BillCode", true}, {"Name", true},    {"CLCode", true}, {"CLName", true},
        {"BY1", true},     {"BY2", true},      {"code", false},   {"NAME", false},  {"Amount", false},
        {"BY3", false},    {"", false},        {" Name", false},  {"SumCount", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IsCopyableColumn(QString::fromLatin1(c.key)), c.opens);
    }
}

// BillOfRow takes the number from the code column when its index is above 0, else from the bill
// code column. No number, a blank one or no type column gives nothing. The type text is rounded
// half to even, and non-numbers become 0.
TEST(RptRowCommands, BillOfARow)
{
    const struct {
        const char *name;
        int codeCol;
        const char *code;
        int billCodeCol;
        const char *billCode;
        int typeCol;
        const char *type;
        const char *expected; // "code/type" or nullptr
    } cases[] = {
        {"code column", 2, "RK-001", 5, "X", 4, "31", "RK-001/31"},
        {"code at index 0 counts as missing", 0, "RK-001", 5, "CG-9", 4, "31", "CG-9/31"},
        {"no code, no bill code", -1, "", -1, "", 4, "31", nullptr},
        {"no type column", 2, "RK-001", -1, "", -1, "", nullptr},
        {"empty number", 2, " ", -1, "", 4, "31", nullptr},
        {"type rounds halves to even", 2, "A", -1, "", 3, "2.5", "A/2"},
        {"type that is no number", 2, "A", -1, "", 3, "x", "A/0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto bill = BillOfRow(c.codeCol, QString::fromLatin1(c.code), c.billCodeCol, QString::fromLatin1(c.billCode),
                                    c.typeCol, QString::fromLatin1(c.type));
        ASSERT_EQ(bill.has_value(), c.expected != nullptr);
        if (bill) {
            EXPECT_EQ((bill->code + QLatin1Char('/') + QString::number(bill->orderType)).toStdString(), c.expected);
        }
    }
}

} // namespace

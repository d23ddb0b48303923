// The window-free rules of the permission manager and the log viewer: letters and cells, the saved
// ten-letter strings, report rights, the grid cascade, the listing order of the commands, and the
// log viewer's range, row limit and query.
#include "users/mdlPermRules.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a permission string and a 1-based letter number, and expects CellOfLetter to
// return the cell's text and red flag. Letter 0, and letters past the end of the string, come out
// "False" and not red.
TEST(PermRules, CellsShowTheLettersOfAString)
{
    struct Case {
        const char *perm;
        int letter;
        const char *text;
        bool red;
    } cases[] = {
        // A holder's ten letters A,A,A,A,X,X,X,S,A,A: letter 8 has no column, 9 and 10 are shown.
        {"AAAAXXXSAA", 1, "True", false}, {"AAAAXXXSAA", 4, "True", false}, {"AAAAXXXSAA", 5, "False", false},
        {"AAAAXXXSAA", 7, "False", false}, {"AAAAXXXSAA", 9, "True", false}, {"AAAAXXXSAA", 10, "True", false},
        // A short string: letters past its end are unchecked, "S" is red.
        {"AS", 1, "True", false}, {"AS", 2, "False", true}, {"AS", 3, "False", false}, {"AS", 10, "False", false},
        // Only a capital A ticks; any other letter shows unchecked.
        {"aQ", 1, "False", false}, {"aQ", 2, "False", false}, {"", 1, "False", false}, {"A", 0, "False", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.perm) + " letter " + std::to_string(c.letter));
        // The letter number goes in as written, so in "AS" letter 2 is the S. Its cell reads
        // "False" but is red, while a lowercase "a" or a "Q" reads plainly "False".
        const mdlPerm::PermCell cell = mdlPerm::CellOfLetter(QString::fromLatin1(c.perm), c.letter);
        EXPECT_EQ(cell.text, QString::fromLatin1(c.text));
        EXPECT_EQ(cell.red, c.red);
    }
}

// The grid always has eleven columns: ID and Name carry no letter, then nine letter columns. R9
// comes first among them, before R1, and R10 comes last. Letter 8 never gets a column.
TEST(PermRules, TheGridLayoutIsFixed)
{
    const QList<mdlPerm::PermGridColumn> &cols = mdlPerm::PermGridColumns();
    ASSERT_EQ(cols.size(), 11);
    QStringList keys;
    QList<int> letters;
    for (const mdlPerm::PermGridColumn &c : cols) {
        keys << QString::fromLatin1(c.key);
        letters << mdlPerm::LetterOfKey(QString::fromLatin1(c.key));
    }
    EXPECT_EQ(keys.join(QLatin1Char(',')), QStringLiteral("ID,Name,R9,R1,R2,R3,R4,R5,R6,R7,R10"));
    EXPECT_EQ(letters, (QList<int>{0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 10}));
    EXPECT_EQ(QString::fromUtf8(cols.at(2).caption), QStringLiteral("全选"));
    EXPECT_EQ(QString::fromUtf8(cols.at(10).caption), QStringLiteral("严管"));
    // A key with nothing, or no number, after the R maps to 0, the same as ID and Name. So 0 means
    // the column has no letter.
    EXPECT_EQ(mdlPerm::LetterOfKey(QStringLiteral("Rx")), 0);
    EXPECT_EQ(mdlPerm::LetterOfKey(QStringLiteral("R")), 0);
}

// BuildPermString must always give ten letters. A ticked cell gives A and anything else gives X,
// but an S already at that place in the current string is kept whatever the cell holds.
TEST(PermRules, SavedStringsHaveTenLettersAndKeepS)
{
    // Letter 8 is absent even here, so the first case saves X at position 8 with every other box
    // ticked.
    const QHash<int, QString> allTicked = {{1, "True"}, {2, "True"}, {3, "True"}, {4, "True"}, {5, "True"},
                                           {6, "True"}, {7, "True"}, {9, "True"}, {10, "True"}};
    struct Case {
        const char *what;
        QHash<int, QString> cells;
        const char *current;
        const char *saved;
    } cases[] = {
        {"every box ticked: letter 8 stays X", allTicked, "", "AAAAAAAXAA"},
        {"S of the definition kept over a tick", allTicked, "AAAASSSXSS", "AAAASSSXSS"},
        {"S at 5 kept, the rest as ticked", {{1, "True"}, {5, "True"}}, "XXXXSXXXXX", "AXXXSXXXXX"},
        {"empty and missing cells are X", {{1, ""}, {2, "False"}}, "AAAAAAAAAA", "XXXXXXXXXX"},
        {"numbers count as ticks", {{1, "-1"}, {2, "0"}, {3, "1"}}, "", "AXAXXXXXXX"},
        {"the row box is letter 9", {{9, "True"}}, "", "XXXXXXXXAX"},
        {"a short current string", {{2, "True"}}, "S", "SAXXXXXXXX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // In the numeric case "-1" and "1" tick while "0" does not, so letters 1 and 3 become A.
        // With the one-letter current "S" only position 1 keeps S, and positions beyond the
        // current string are built from the cells alone.
        const QString s = mdlPerm::BuildPermString(c.cells, QString::fromLatin1(c.current));
        EXPECT_EQ(s, QString::fromLatin1(c.saved));
        EXPECT_EQ(s.size(), 10);
    }
}

// Each id is written followed by a bar, after one leading bar. So {3, 7} gives "|3|7|", and an
// empty list still gives the lone "|".
TEST(PermRules, ReportRightsString)
{
    EXPECT_EQ(mdlPerm::ReportRightsString({}), QStringLiteral("|"));
    EXPECT_EQ(mdlPerm::ReportRightsString({3, 7}), QStringLiteral("|3|7|"));
    EXPECT_EQ(mdlPerm::ReportRightsString({12}), QStringLiteral("|12|"));
}

TEST(PermRules, CascadeOfRowAndColumnSelect)
{
    // Header, column-select row, 4 commands (rows 2..5); 11 columns.
    const int cols = 11;
    // Each case gives the row count, the clicked cell, how many cells the cascade reaches, and
    // sample cells that must or must not be among them.
    struct Case {
        const char *what;
        int rows;
        int row;
        int col;
        int count;
        QList<QPair<int, int>> mustContain;
        QList<QPair<int, int>> mustNotContain;
    } cases[] = {
        {"row 1, column 2: every check cell", 6, 1, 2, 4 + 5 * 8, {{1, 3}, {2, 2}, {5, 10}, {1, 10}}, {{0, 3}, {2, 1}}},
        {"row 1 of an operation: that operation of every command", 6, 1, 7, 4, {{2, 7}, {5, 7}}, {{1, 7}, {2, 6}}},
        {"row-select column of a command: its operations", 6, 3, 2, 8, {{3, 3}, {3, 10}}, {{3, 2}, {2, 3}, {4, 3}}},
        {"any other cell: only itself", 6, 3, 5, 0, {}, {}},
        {"row 1 with no commands yet", 2, 1, 5, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Row 1, column 2 reaches column 2 of the four command rows 2..5, plus columns 3..10 of
        // rows 1..5: 4 + 5 * 8 = 44. The clicked cell itself, header row 0 and columns 0 and 1 are
        // not in the list.
        const QList<QPair<int, int>> t = mdlPerm::CascadeTargets(c.row, c.col, c.rows, cols);
        EXPECT_EQ(t.size(), c.count);
        for (const auto &cell : c.mustContain)
            EXPECT_TRUE(t.contains(cell)) << cell.first << "," << cell.second;
        for (const auto &cell : c.mustNotContain)
            EXPECT_FALSE(t.contains(cell)) << cell.first << "," << cell.second;
    }
}

// A null stored string marks a row with no saved permission; hasStored is then false and stored
// stays empty. The name is "r" followed by the id.
mdlPerm::RoleRow roleRow(int id, int parent, int code, int order, const char *dft = "AAAAAAAXAA",
                         const char *stored = nullptr)
{
    mdlPerm::RoleRow r;
    r.id = id;
    r.parentId = parent;
    r.code = code;
    r.name = QStringLiteral("r%1").arg(id);
    r.orderNo = order;
    r.defaultString = QString::fromLatin1(dft);
    r.hasStored = stored != nullptr;
    r.stored = stored ? QString::fromLatin1(stored) : QString();
    return r;
}

// Folders (code 0) give no entry of their own. Within a folder, entries follow orderNo, and a
// sub-folder's commands appear at the sub-folder's place. So folder 2 yields 1210 from sub-folder
// 21 (order 1) before 1020 (order 2). The row coded 100035 is not listed with 35 as the third
// argument.
TEST(PermRules, CommandsAreListedDepthFirstInOrder)
{
    const QList<mdlPerm::RoleRow> rows = {
        roleRow(2, 0, 0, 2),              // top folder 2
        roleRow(1, 0, 0, 1),              // top folder 1
        roleRow(20, 2, 1020, 2),          // in 2, second
        roleRow(21, 2, 0, 1),             // sub-folder of 2, first
        roleRow(210, 21, 1210, 1),        // in the sub-folder
        roleRow(10, 1, 1010, 5, "ASSSSSSXSS", "AXSSSSSXSS"),
        roleRow(11, 1, 100035, 1, "|"),   // the report-rights row
        roleRow(30, 3, 1030, 1),          // folder 3 is not a top folder of the product
        roleRow(40, 41, 0, 1),            // 40 and 41 hold each other
        roleRow(41, 40, 0, 1),
        roleRow(42, 41, 1042, 1),
    };
    struct Case {
        const char *what;
        QList<int> tops;
        QList<int> msgIds;
    } cases[] = {
        // Folders in ascending id, whatever the order of the list; a sub-folder's commands at its place.
        {"the product's folders", {2, 1}, {1010, 1210, 1020}},
        {"an empty list means every top folder", {}, {1010, 1210, 1020}},
        {"a folder loop is visited once", {40}, {1042}},
        {"an unknown folder lists nothing", {99}, {}},
    };
    // Only rows whose parent is 0 count as top folders, so command 1030 under folder 3 never
    // appears. Folder 40 reaches 42 through 41, and 41 leads back to 40 without listing anything
    // twice.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> got;
        for (const mdlPerm::PermEntry &e : mdlPerm::OrderPermEntries(rows, c.tops, 35))
            got << e.msgId;
        EXPECT_EQ(got, c.msgIds);
    }
    // Folder 1 then holds only command 1010. Its entry carries the stored string, not the
    // definition's default.
    const QList<mdlPerm::PermEntry> entries = mdlPerm::OrderPermEntries(rows, {1}, 35);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().stored);
    EXPECT_EQ(entries.first().permString, QStringLiteral("AXSSSSSXSS"));
    // Without a stored value the entry falls back to the row's default string and marks stored
    // false.
    const QList<mdlPerm::PermEntry> dft = mdlPerm::OrderPermEntries(rows, {2}, 35);
    ASSERT_EQ(dft.size(), 2);
    EXPECT_FALSE(dft.first().stored);
    EXPECT_EQ(dft.first().permString, QStringLiteral("AAAAAAAXAA")); // the default, not empty
    // Parts are split on commas with spaces ignored; empty and non-numeric parts are dropped.
    EXPECT_EQ(mdlPerm::ParseFolderList(QStringLiteral("1, 2,,x,3")), (QList<int>{1, 2, 3}));
    // A plain name may hold ASCII letters, digits and underscores, but may not begin with a digit.
    // Empty names, spaces, quotes, dots, semicolons, newlines and non-ASCII letters are refused.
    for (const char *name : {"JXC_CK", "_t1", "Sys_Users"})
        EXPECT_TRUE(mdlPerm::IsPlainName(QString::fromLatin1(name))) << name;
    for (const char *name : {"", "1T", "T;Drop", "T x", "T'", "a.b", "T\n", "表"})
        EXPECT_FALSE(mdlPerm::IsPlainName(QString::fromUtf8(name))) << name;
}

TEST(LogRules, RangeLimitAndQuery)
{
    // For 31 March 2026 the range runs from 1 March at 00:00:00 to 31 March at 23:59:59.
    const mdlPerm::LogRange range = mdlPerm::DefaultLogRange(QDate(2026, 3, 31));
    EXPECT_EQ(range.from, QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0)));
    EXPECT_EQ(range.to, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));

    struct Case {
        const char *text;
        int limit;
    } cases[] = {{"500", 500}, {"50", 50}, {" 7 rows", 7}, {"12.5", 12}, {"13.5", 14},
                 {"abc", 0},   {"", 0},    {"-5", 0},     {"0", 0}};
    // Leading spaces and trailing text are ignored. A half rounds to the even neighbour, so 12.5
    // gives 12 and 13.5 gives 14. Text that is not a number, an empty string, a negative value and
    // zero all give 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mdlPerm::ParseRowLimit(QString::fromLatin1(c.text)), c.limit);
    }
    struct SqlCase {
        int limit;
        const char *engineLimit;
        const char *sql;
    } sqls[] = {
        {0, "", "Select Top 0 * From Sys_Log Where OccurTime>? And OccurTime<=? Order By OccurTime Desc, ID Desc"},
        {500, " LIMIT 500", "Select * From Sys_Log Where OccurTime>? And OccurTime<=? Order By OccurTime Desc, ID Desc LIMIT 500"},
        {-3, "", "Select Top 0 * From Sys_Log Where OccurTime>? And OccurTime<=? Order By OccurTime Desc, ID Desc"},
    };
    // A positive limit appends the given engine clause with no Top, while 0 or below yields "Top
    // 0". Either way the start time is exclusive, the end inclusive, both bound as placeholders,
    // and rows come newest first with ID breaking ties.
    for (const SqlCase &c : sqls) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(mdlPerm::SysLogSql(c.limit, QString::fromLatin1(c.engineLimit)), QString::fromLatin1(c.sql));
    }
}

} // namespace

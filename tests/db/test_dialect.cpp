// The translator and the quoting helper on their own: texts in, texts out, no database.
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/LruCache.h"
#include "platform/db/SqliteDateParams.h"
#include "platform/db/SqliteFunctions.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using SqlDialect::Token;

TEST(SqlTokenizer, LiteralsAndNamesAreSingleTokens)
{
    struct Case {
        const char *sql;
        Token::Kind kind;
        const char *unquoted;
    };
    const Case cases[] = {
        {"'1#楼'", Token::Kind::String, "1#楼"},
        {"'it''s'", Token::Kind::String, "it's"},
        {"[Unit Price]", Token::Kind::Bracketed, "Unit Price"},
        {"#2024-01-31#", Token::Kind::DateLiteral, "2024-01-31"},
        {"\"a\"\"b\"", Token::Kind::DoubleQuoted, "a\"b"},
        {"Mid$", Token::Kind::Word, "Mid$"},
        {"1.5e3", Token::Kind::Number, "1.5e3"},
        {"-- note", Token::Kind::Comment, "-- note"},
        {"/* a 'b' */", Token::Kind::Comment, "/* a 'b' */"},
        {"<>", Token::Kind::Operator, "<>"},
    };
    for (const Case &c : cases) {
        // Labels any failure in this iteration with the input, since every case reports the same
        // source line.
        SCOPED_TRACE(c.sql);
        QString error;
        const auto tokens = SqlDialect::tokenize(QString::fromUtf8(c.sql), &error);
        EXPECT_TRUE(error.isEmpty());
        // Stops this case before tokens[0] is read from a list of the wrong size.
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].kind, c.kind);
        // unquoted() removes the delimiters and undoes doubled quotes ('it''s' gives it's), while
        // comments, words, numbers and operators come back as written.
        EXPECT_EQ(tokens[0].unquoted(), QString::fromUtf8(c.unquoted));
    }
}

// For each opener (quote, bracket, double quote, block comment), input that ends before the closer
// must fill the error. The tokens returned are not checked.
TEST(SqlTokenizer, UnterminatedLiteralsAreReported)
{
    for (const char *sql : {"Select 'abc", "Select [abc", "Select \"abc", "Select /* x"}) {
        SCOPED_TRACE(sql);
        QString error;
        SqlDialect::tokenize(QString::fromUtf8(sql), &error);
        EXPECT_FALSE(error.isEmpty());
    }
}

// Each Access-style statement must translate with no error to exactly one SQLite statement with
// exactly this text, so the spacing and letter case in the expected strings matter.
TEST(SqlTranslator, RewritesTheSystemsSqlForSqlite)
{
    struct Case {
        const char *access;
        const char *sqlite;
    };
    // Top with Order By becomes a LIMIT equal to the count of rows whose rank over the order is at
    // most n. For A = 1,2,3,4,5,5,6 the ranks are 1,2,3,4,5,5,7, so Top 5 gives LIMIT 6. Top
    // without an order is a plain LIMIT. + becomes lw_add unless both operands are number
    // literals. True and False become -1 and 0 except after a dot. Division casts its left side to
    // REAL so that SQLite does not truncate integers.
    const Case cases[] = {
        {"Delete * From T Where A=1", "Delete From T Where A=1"},
        {"Delete T.* From T", "Delete From T"},
        // Top n over an order also returns the rows that tie with the n-th.
        {"Select Top 5 * From T Order By A",
         "Select * From T Order By A LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY A) AS lw_rank From T) WHERE lw_rank <= 5)"},
        {"Select Distinct Top 1 A From T", "Select Distinct A From T LIMIT 1"},
        {"Select Distinct A From T", "Select Distinct A From T"},
        {"Select A From T Where B In (Select Top 2 B From U Order By C)",
         "Select A From T Where B In (Select B From U Order By C LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY C) AS lw_rank From U) WHERE lw_rank <= 2))"},
        {"Select Top 3 A From T Union Select B From U", "Select A From T LIMIT 3 Union Select B From U"},
        {"Select A & B & 'x' From T", "Select lw_concat(A, B, 'x') From T"},
        {"Select A + 1 * 2 From T", "Select lw_add(A, 1 * 2) From T"},
        {"Select 1 + 2 From T", "Select 1 + 2 From T"},
        {"Where D > #2024-01-31# - 7", "Where D > lw_sub('2024-01-31', 7)"},
        {"Where D = #2024-01-31 10:20#", "Where D = '2024-01-31 10:20:00'"},
        {"Where A = True Or B = False", "Where A = -1 Or B = 0"},
        {"Where T.True = 1", "Where T.True = 1"},
        {"Select IIf(A > 1, 'y', 'n') From T", "Select (CASE WHEN A > 1 THEN 'y' ELSE 'n' END) From T"},
        {"Select Year(D), Format$(D, 'yyyy') From T", "Select lw_year(D), lw_format(D, 'yyyy') From T"},
        {"Select Left(A, 2), Right(A, 1) From T Left Join U On T.X = U.X",
         "Select lw_left(A, 2), lw_right(A, 1) From T Left Join U On T.X = U.X"},
        {"Select GetDate() From T", "Select lw_now() From T"},
        {"Select Asc(A) + 1, AscW(B) From T Order By A Asc, B Desc",
         "Select lw_add(lw_asc(A), 1), lw_ascw(B) From T Order By A Asc, B Desc"},
        {"Select IsNull(A, 0), IsNull(B) From T", "Select coalesce(A, 0), lw_isnull(B) From T"},
        {"Select Nz(A) From T", "Select coalesce(A, '') From T"},
        {"Select Convert(varchar(10), D, 120) From T", "Select lw_convert('varchar(10)', D, 120) From T"},
        {"Select DateDiff(day, A, B), DateAdd(mm, 1, A) From T", "Select lw_datediff('d', A, B), lw_dateadd('m', 1, A) From T"},
        {"Select A Mod 3 From T", "Select lw_mod(A, 3) From T"},
        {"Select Count(*), T.* From T", "Select Count(*), T.* From T"},
        {"Where Name = '1#楼' And Code Like '%#%'", "Where Name = '1#楼' And Code Like '%#%'"},
        {"Where Name = 'a & b + Year(c)'", "Where Name = 'a & b + Year(c)'"},
        {"Select [Unit Price] From [My Table]", "Select [Unit Price] From [My Table]"},
        {"Where 1=-1", "Where 1=-1"},
        {"Update T Set N = N + 1 Where ID = ?", "Update T Set N = lw_add(N, 1) Where ID = ?"},
        {"Select Sum(Qty*Price) As S From T", "Select Sum(Qty*Price) As S From T"},
        {"Select A / B, A / 2 * 3 From T", "Select (CAST(A AS REAL) / B), (CAST(A AS REAL) / 2) * 3 From T"},
        {"UPDATE U AS B INNER JOIN T AS A ON B.K=A.K SET A.X = B.X, A.Y=1 Where B.Z>0",
         "UPDATE T AS A SET X = B.X, Y=1 FROM U AS B WHERE (B.K=A.K) AND (B.Z>0)"},
        {"update L a ,I b set a.X=b.X  where a.K=b.K and a.C=b.C", "UPDATE L AS a SET X=b.X FROM I AS b WHERE a.K=b.K and a.C=b.C"},
        {"UPDATE A  Set A.X=B.X From [T] As A,U As B Where A.K=B.K", "UPDATE [T] AS A SET X=B.X FROM U AS B WHERE A.K=B.K"},
        {"update L set X=b.X From L a ,I b where a.K=b.K", "UPDATE L AS a SET X=b.X FROM I AS b WHERE a.K=b.K"},
        {"Update T Set X = (Select Max(Y) From U Where U.K = T.K)", "Update T Set X = (Select Max(Y) From U Where U.K = T.K)"},
        // Text columns the program declares compare ignoring case, as the shipped ones do.
        {"Create Table X (ID INTEGER PRIMARY KEY, N VARCHAR(50))", "Create Table X (ID INTEGER PRIMARY KEY, N VARCHAR(50) COLLATE NOCASE)"},
        {"Create Table X (A Text, B char (2) Not Null, C Memo Default '', D Int, E VarChar(9) Collate Binary, "
         "Constraint PK Primary Key (A))",
         "Create Table X (A Text COLLATE NOCASE, B char (2) COLLATE NOCASE Not Null, C Memo COLLATE NOCASE Default '', D Int, "
         "E VarChar(9) Collate Binary, Constraint PK Primary Key (A))"},
        {" alter table GridDisp add SortMode varchar(50) ", "alter table GridDisp add SortMode varchar(50) COLLATE NOCASE"},
        {"Alter Table T Add Column N Text, M Integer", "Alter Table T Add Column N Text COLLATE NOCASE, M Integer"},
        {"Create Table X As Select Left(A, 1) From T", "Create Table X As Select lw_left(A, 1) From T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        const auto t = SqlDialect::translate(QString::fromUtf8(c.access), SqlDialect::sqliteRules());
        // Streams the translator's error text into the failure message, so a refused statement
        // shows why.
        EXPECT_TRUE(t.ok()) << t.error.toStdString();
        ASSERT_EQ(t.statements.size(), 1u);
        EXPECT_EQ(t.statements[0].sql, QString::fromUtf8(c.sqlite));
    }
}

// The Into clause is cut out and its table reported in intoTable, the statement is flagged as not
// a query, and the spacing of the rest is kept.
TEST(SqlTranslator, SelectIntoLeavesTheTableToTheEngine)
{
    const auto t = SqlDialect::translate(QStringLiteral("Select   *   into   Anly_X0071   From   Anly_X"),
                                         SqlDialect::sqliteRules());
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0].intoTable, QStringLiteral("Anly_X0071"));
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("Select   *   From   Anly_X"));
    EXPECT_FALSE(t.statements[0].isQuery);
    // Insert Into is not a Select..Into.
    const auto ins = SqlDialect::translate(QStringLiteral("Insert Into A Select * From B"), SqlDialect::sqliteRules());
    EXPECT_TRUE(ins.statements[0].intoTable.isEmpty());
}

// The ; inside 'x;y' does not split. The trailing ; with only a space after it adds no empty
// statement, and each part is still translated (Delete * From becomes Delete From).
TEST(SqlTranslator, SplitsStatementsAtSemicolonsOutsideLiterals)
{
    const auto t = SqlDialect::translate(QStringLiteral("Update T Set A = 'x;y'; Delete * From T ;"), SqlDialect::sqliteRules());
    ASSERT_EQ(t.statements.size(), 2u);
    EXPECT_EQ(t.statements[0].sql, QStringLiteral("Update T Set A = 'x;y'"));
    EXPECT_EQ(t.statements[1].sql, QStringLiteral("Delete From T"));
}

// A missing closing parenthesis and a stray one both make the result not ok.
TEST(SqlTranslator, ReportsUnbalancedParentheses)
{
    for (const char *sql : {"Select (A From T", "Select A) From T"}) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(SqlDialect::translate(QString::fromUtf8(sql), SqlDialect::sqliteRules()).ok());
    }
}

// Two kinds of refusal are told apart by unsupported: constructs with no equivalent (DistinctRow,
// Top..Percent, Top with an ordinal Order By) and date literals that are no real date (February
// 30, words, day 32, also inside a subquery). The error must name the word or literal, compared
// ignoring case.
TEST(SqlTranslator, RefusesWhatNoEngineGivesWithAccesssMeaning)
{
    struct Case {
        const char *access;
        bool unsupported;  // else a syntax error
        const char *named;
    };
    const Case cases[] = {
        {"Select DistinctRow A From T", true, "DISTINCTROW"},
        {"Select Top 10 Percent A From T Order By A", true, "PERCENT"},
        {"Select Top 2 A, B From T Order By 2", true, "TOP"},
        {"Select A From T Where D = #2024-02-30#", false, "2024-02-30"},
        {"Select A From T Where D > #next week#", false, "next week"},
        {"Select A From T Where B In (Select Top 1 B From U Where D < #32/1/2024#)", false, "32/1/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        const auto t = SqlDialect::translate(QString::fromUtf8(c.access), SqlDialect::sqliteRules());
        EXPECT_FALSE(t.ok());
        EXPECT_EQ(t.unsupported, c.unsupported);
        EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.named), Qt::CaseInsensitive)) << t.error.toStdString();
    }
    // Dates that parse, and a # inside a text, stay what they were.
    EXPECT_TRUE(SqlDialect::translate(QStringLiteral("Select A From T Where D = #2024-02-29# And N = '#x#'"),
                                      SqlDialect::sqliteRules()).ok());
}

// A Like pattern holding a character class becomes REGEXP anchored with ^ and $: % becomes .*, _
// becomes ., [!0-9] becomes [^0-9] and a literal dot is escaped. For example, '_[!0-9]' becomes
// '^.[^0-9]$'. A bracket escaped with the Escape character, or one never closed, leaves the
// engine's own Like. In '%\%[x]' only the % is escaped, so the class is real and the Escape clause
// is dropped.
TEST(SqlTranslator, LikeWithACharacterClassBecomesAnAnchoredExpression)
{
    struct Case {
        const char *access;
        const char *sqlite;
    };
    const Case cases[] = {
        {"Select A From T Where N Like '[AB]%'", "Select A From T Where N REGEXP '^[AB].*$'"},
        {"Select A From T Where N Not Like '_[!0-9]'", "Select A From T Where N NOT REGEXP '^.[^0-9]$'"},
        {"Select A From T Where N Like '%[所有人]%'", "Select A From T Where N REGEXP '^.*[所有人].*$'"},
        {"Select A From T Where N Like 'a.b[c]' And M = 1", "Select A From T Where N REGEXP '^a\\.b[c]$' And M = 1"},
        // Escaped: no class, the engine's own LIKE.
        {"Select A From T Where N Like '%\\[x]%' Escape '\\'", "Select A From T Where N Like '%\\[x]%' Escape '\\'"},
        {"Select A From T Where N Like '%\\%[x]' Escape '\\'", "Select A From T Where N REGEXP '^.*\\%[x]$'"},
        {"Select A From T Where N Like '[x'", "Select A From T Where N Like '[x'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        // translateText returns the text alone, so these cases check only the output string and
        // not whether the translation was ok.
        EXPECT_EQ(SqlDialect::translateText(QString::fromUtf8(c.access), SqlDialect::sqliteRules()), QString::fromUtf8(c.sqlite));
    }
}

// Only # date literals change (to quoted texts), and now(), time() and date() written in lower
// case become getdate(). Capitalised Now() and anything inside quotes stay as written, including
// inside a DEFAULT.
TEST(SqlTranslator, ServerTextChangesOnlyDateLiteralsAndLowerCaseNow)
{
    struct Case {
        const char *access;
        const char *server;
    };
    const Case cases[] = {
        {"Where D >= #2024-01-01# And D < #2024-02-01#", "Where D >= '2024-01-01' And D < '2024-02-01'"},
        {"Set D = now(), T = time(), E = date()", "Set D = getdate(), T = getdate(), E = getdate()"},
        {"Set D = getdate()", "Set D = getdate()"},
        {"Set D = Now()", "Set D = Now()"},
        {"Where Name = '1#楼' Or Name = 'now()'", "Where Name = '1#楼' Or Name = 'now()'"},
        {"Create Table T (D datetime DEFAULT (date()))", "Create Table T (D datetime DEFAULT (getdate()))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        EXPECT_EQ(SqlDialect::toServerText(QString::fromUtf8(c.access)), QString::fromUtf8(c.server));
    }
}

// Quotes are doubled, so the text cannot close its literal early. An empty QString gives '' while
// a null QVariant or an invalid QDate gives NULL. Booleans give -1 and 0. 0.1 + 0.2 prints as 0.3,
// 1e20 in exponent form and 1e6 in full. Access dates use # and SQLite dates use quotes, and a
// midnight time prints as the date alone. Bytes become an X'' hex blob.
TEST(SqlQuote, ValuesBecomeLiteralsThatCannotEndEarly)
{
    struct Case {
        QVariant value;
        SqlDialect::Target target;
        const char *sql;
    };
    const Case cases[] = {
        {QStringLiteral("O'Brien"), SqlDialect::Target::Access, "'O''Brien'"},
        {QStringLiteral("1#楼"), SqlDialect::Target::Access, "'1#楼'"},
        {QString(), SqlDialect::Target::Access, "''"},
        {QVariant(), SqlDialect::Target::Access, "NULL"},
        {true, SqlDialect::Target::Access, "-1"},
        {false, SqlDialect::Target::Sqlite, "0"},
        {42, SqlDialect::Target::Access, "42"},
        {0.1 + 0.2, SqlDialect::Target::Access, "0.3"},
        {1e20, SqlDialect::Target::Access, "1E+20"},
        {1000000.0, SqlDialect::Target::Access, "1000000"},
        {QDate(2024, 1, 31), SqlDialect::Target::Access, "#2024-01-31#"},
        {QDate(2024, 1, 31), SqlDialect::Target::Sqlite, "'2024-01-31'"},
        {QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30)), SqlDialect::Target::Access, "#2024-01-31 10:20:30#"},
        {QDateTime(QDate(2024, 1, 31), QTime(0, 0)), SqlDialect::Target::Access, "#2024-01-31#"},
        {QDate(), SqlDialect::Target::Access, "NULL"},
        {QByteArray("\x01\xff", 2), SqlDialect::Target::Sqlite, "X'01ff'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(SqlQuote::value(c.value, c.target), QString::fromUtf8(c.sql));
    }
    // The text is wrapped in % for a contains match, and its quote is doubled as in value().
    EXPECT_EQ(SqlQuote::likeContains(QStringLiteral("a'b")), QStringLiteral("'%a''b%'"));
}

// In number formats, 0 forces a digit, # is an optional one, a comma groups thousands and %
// multiplies by 100. "0.##" on 2.0 keeps the point and gives "2.". Fixed gives two decimals, and
// Standard adds grouping. Date texts are parsed first: mm is the month next to yyyy or dd and
// minutes after hh. > upper-cases, and a number format applied to a non-number text returns it
// unchanged.
TEST(AccessFunctions, FormatAndRound)
{
    struct FormatCase {
        QVariant value;
        const char *format;
        const char *text;
    };
    const FormatCase formats[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {0.5, "0%", "50%"},
        {3.14159, "0.00", "3.14"},
        {2.0, "0.##", "2."},
        {7, "000", "007"},
        {12.5, "Fixed", "12.50"},
        {1234567.891, "Standard", "1,234,567.89"},
        {QStringLiteral("2024-03-05 10:20:00"), "yyyy-mm-dd", "2024-03-05"},
        {QStringLiteral("2024-03-05 10:20:00"), "yyyymm", "202403"},
        {QStringLiteral("2024-03-05 10:20:00"), "hh:mm", "10:20"},
        {QStringLiteral("2024-03-05"), "yyyy年m月d日", "2024年3月5日"},
        {QStringLiteral("abc"), ">", "ABC"},
        {QStringLiteral("abc"), "0.00", "abc"},
    };
    for (const FormatCase &c : formats) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(lwdb::accessFormat(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text));
    }
    struct RoundCase {
        double value;
        int digits;
        double result;
    };
    // Halves round away from zero (2.5 to 3, -2.5 to -3). 2.675 and 1.005 round up as their
    // decimal text reads, although their doubles lie just below the half. A negative digits count
    // rounds to tens, so 1234.5 with -1 gives 1230.
    const RoundCase rounds[] = {{2.675, 2, 2.68}, {2.5, 0, 3}, {-2.5, 0, -3}, {1.005, 2, 1.01},
                                {0.125, 2, 0.13}, {1234.5, -1, 1230}, {2.4999, 0, 2},
                                // Whole and large amounts stay as they are; only a true half rounds up.
                                {50000, 4, 50000}, {410500, 4, 410500}, {123456789.3, 0, 123456789},
                                {123456789.5, 0, 123456790}, {9876543.21, 4, 9876543.21}};
    for (const RoundCase &c : rounds) {
        SCOPED_TRACE(c.value);
        // EXPECT_DOUBLE_EQ allows a difference of up to 4 units in the last place, so results need
        // only match to that precision.
        EXPECT_DOUBLE_EQ(lwdb::accessRound(c.value, c.digits), c.result);
    }
}

// insert returns an empty result when nothing is evicted, and otherwise the value it pushed out.
// find returns a pointer or nullptr and makes its key the most recent.
TEST(LruCache, KeepsTheMostRecentlyUsedAndHandsBackWhatItEvicts)
{
    lwdb::LruCache<int> cache(3);
    EXPECT_FALSE(cache.insert(QStringLiteral("a"), 1));
    EXPECT_FALSE(cache.insert(QStringLiteral("b"), 2));
    EXPECT_FALSE(cache.insert(QStringLiteral("c"), 3));
    ASSERT_TRUE(cache.find(QStringLiteral("a")));  // a is now the most recent: b is the oldest
    // The cache holds three entries, ordered by use as b (oldest), c, a, so inserting d evicts b
    // and hands back 2.
    const auto evicted = cache.insert(QStringLiteral("d"), 4);
    ASSERT_TRUE(evicted);
    EXPECT_EQ(*evicted, 2);
    EXPECT_EQ(cache.find(QStringLiteral("b")), nullptr);
    ASSERT_TRUE(cache.find(QStringLiteral("a")));
    EXPECT_EQ(*cache.find(QStringLiteral("a")), 1);
    EXPECT_EQ(cache.size(), 3);
    QList<int> released;
    // clear passes each value to the callback from most to least recent. After the finds of a, the
    // order is a, d, c, which gives 1, 4, 3.
    cache.clear([&](int v) { released << v; });
    EXPECT_EQ(released, QList<int>({1, 4, 3}));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.find(QStringLiteral("a")), nullptr);
}

// For INSERT and UPDATE, the call gives the bare table name (schema prefix and brackets removed)
// and each ? that is a column's whole value, as index:column. Indexes count every ? in the text.
// In the second case ?0 sits inside lw_cdate and is skipped, ?1 is N and ?2 is the first column of
// the second row. A qualifier such as B.DueDate is dropped, while N + ?, WHERE ?, and a ? inside a
// subquery are skipped.
TEST(SqliteDateParams, FindsTheBoundValuesThatAreAColumnsWholeValue)
{
    struct Case {
        const char *sql;
        const char *table;
        QStringList targets;  // "index:column"
    };
    const Case cases[] = {
        {"INSERT INTO Bill (Code, BillDate) VALUES (?, ?)", "Bill", {"0:Code", "1:BillDate"}},
        {"insert into main.[Bill] ([Bill Date], N) values (lw_cdate(?), ?), (?, 5)", "Bill", {"1:N", "2:Bill Date"}},
        {"INSERT OR REPLACE INTO Bill (BillDate) VALUES (?)", "Bill", {"0:BillDate"}},
        {"UPDATE Bill SET BillDate = ?, B.DueDate=?, N = N + ? WHERE ID = ?", "Bill", {"0:BillDate", "1:DueDate"}},
        {"UPDATE Bill SET N = (SELECT ? FROM T), D = ? FROM T WHERE T.ID = ?", "Bill", {"1:D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QString table;
        std::vector<lwdb::ParamTarget> targets;
        ASSERT_TRUE(lwdb::directParamTargets(QString::fromUtf8(c.sql), &table, &targets));
        EXPECT_EQ(table, QString::fromUtf8(c.table));
        QStringList got;
        for (const auto &t : targets)
            got << QString::number(t.param) + QLatin1Char(':') + t.column;
        EXPECT_EQ(got, c.targets);
    }
    QString table;
    std::vector<lwdb::ParamTarget> targets;
    // A statement with no direct targets passes whether the call returns false or returns true
    // with an empty list.
    for (const char *other : {"SELECT ? FROM T", "INSERT INTO T SELECT ? FROM U", "DELETE FROM T WHERE D = ?", "UPDATE T SET D = 1"})
        EXPECT_FALSE(lwdb::directParamTargets(QString::fromUtf8(other), &table, &targets) && !targets.empty()) << other;
}

// A date alone is stored as zero-padded yyyy-MM-dd. A date with a time gains seconds, and a
// midnight time collapses to the date. A time alone is kept. February 30, month 13, a non-date and
// empty text all return false.
TEST(SqliteDateParams, DateTextsTakeTheOneStoredForm)
{
    struct Case {
        const char *text;
        const char *stored;  // null: no date
    };
    const Case cases[] = {
        {"2024-01-05", "2024-01-05"},           {"2024/1/5", "2024-01-05"},
        {"2024-1-5 8:30", "2024-01-05 08:30:00"}, {"2024-01-05 00:00:00", "2024-01-05"},
        {"2024-01-05 23:59:59", "2024-01-05 23:59:59"}, {"2024年1月5日", "2024-01-05"},
        {"08:30:00", "08:30:00"},               {"2024-02-30", nullptr},
        {"2024-13-01", nullptr},                {"not a date", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString stored;
        const bool ok = lwdb::storedDateText(QString::fromUtf8(c.text), &stored);
        EXPECT_EQ(ok, c.stored != nullptr);
        // stored is compared only when the call succeeded and a date was expected.
        if (ok && c.stored) {
            EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        }
    }
}

// In writes, number and text literals become ? and their values are appended in order, with
// integers as long long. A sign stays in the text, so -3 gives -? with 3. Like patterns, blobs,
// Top counts, dates and booleans stay in the text, translated as usual.
TEST(SqlTranslator, LiteralsOfWritesAreLiftedOutAsBoundValues)
{
    struct Case {
        const char *access;
        const char *sqlite;   // the translated shape
        QVariantList values;  // the lifted values, in order (empty: translated as written)
    };
    const Case cases[] = {
        {"Update T Set Qty = 5, Price = 1.25, Note = 'it''s' Where ID = 17",
         "Update T Set Qty = ?, Price = ?, Note = ? Where ID = ?", {5LL, 1.25, QStringLiteral("it's"), 17LL}},
        {"Insert Into T (A, B) Values (-3, 'x')", "Insert Into T (A, B) Values (-?, ?)", {3LL, QStringLiteral("x")}},
        {"Delete From T Where Code Like 'A%' And N = 2", "Delete From T Where Code Like 'A%' And N = ?", {2LL}},
        {"Update T Set P = X'CAFE' Where ID = 1", "Update T Set P = X'CAFE' Where ID = ?", {1LL}},
        {"Delete From T Where ID In (Select Top 2 ID From T Where F = 1)",
         "Delete From T Where ID In (Select ID From T Where F = ? LIMIT 2)", {1LL}},
        {"Update T Set D = #2024-01-05#, F = True Where ID = 3", "Update T Set D = '2024-01-05', F = -1 Where ID = ?", {3LL}},
        // Translated as written: selects, ordinals, parameters, several statements.
        {"Select * From T Where ID = 5", "Select * From T Where ID = 5", {}},
        {"Delete From T Where ID In (Select Top 1 ID From T Order By 2)", nullptr, {}},
        {"Update T Set A = ? Where ID = 5", "Update T Set A = ? Where ID = 5", {}},
        {"Update T Set A = 1; Update T Set B = 2", "Update T Set A = 1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        QVariantList values;
        const auto t = SqlDialect::translateLifted(QString::fromUtf8(c.access), SqlDialect::sqliteRules(), &values);
        // The values are checked before the null-shape skip, so the nullptr case still requires
        // that nothing is lifted.
        EXPECT_EQ(values, c.values);
        if (!c.sqlite)
            continue;
        ASSERT_FALSE(t.statements.empty());
        EXPECT_EQ(t.statements.front().sql, QString::fromUtf8(c.sqlite));
    }
    // Statements that differ only in their values share the shape.
    QVariantList a, b;
    // Two writes that differ only in their numbers must yield identical joined text, and the
    // second list holds its numbers in order of appearance.
    EXPECT_EQ(SqlDialect::translateLifted(QStringLiteral("Update T Set Q = 1 Where ID = 2"), SqlDialect::sqliteRules(), &a).joined(),
              SqlDialect::translateLifted(QStringLiteral("Update T Set Q = 30 Where ID = 40"), SqlDialect::sqliteRules(), &b).joined());
    EXPECT_EQ(b, QVariantList({30LL, 40LL}));
}

// Accepted names in these cases are ASCII letters, digits and underscores that do not start with a
// digit. Empty names, spaces, quotes, semicolons, hyphens, comment dashes, brackets, qualified
// names, leading spaces and non-ASCII letters are all rejected.
TEST(SqlQuote, PlainNamesAreTheOnlyNamesThatMayStandInSqlText)
{
    struct Case {
        const char *name;
        bool plain;
    };
    const Case cases[] = {
        {"Jxc_Goods", true},  {"_tmp1", true},       {"a", true},          {"T2024", true},
        {"", false},          {"1abc", false},      {"Sys Info", false},  {"Sys_Info;", false},
        {"a'b", false},       {"a-b", false},       {"[Sys_Info]", false}, {"main.Sys_Info", false},
        {"资产", false},      {"Goods\"", false},   {" Goods", false},    {"Goods--", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each name is checked on its own so that the trace shows which one failed.
        EXPECT_EQ(SqlQuote::isPlainName(QString::fromUtf8(c.name)), c.plain);
    }
}

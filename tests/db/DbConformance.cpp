// The same answer on every engine: Access-dialect statements over the contract's Goods rows (and a small
// ledger of their own), each with the result Access gives. The suite runs once per engine (see
// SqliteBackend.cpp and tests/pg/PgBackend.cpp); a row that fails on one engine only is an engine
// difference the translator or the engine's functions must close.
#include "DbContract.h"

#include "platform/db/SqlQuote.h"

#include <QDateTime>

#include <algorithm>

using Cat = DbError::Category;

namespace {

// One case of the Access-dialect suite: a label, a statement and the rows that statement must
// return.
struct Row {
    // The label is traced together with the statement, so a failing row names its case.
    const char *what;
    QString sql;
    // Each expected row is its columns joined with '|', with Null written as NULL, in the order
    // the statement returns them.
    QStringList rows;
    bool anyOrder = false;  // the statement fixes no order (ties of a Top): compare sorted
};

} // namespace

// Adds a Ledger table beside the contract's Goods rows for the money, date and Like cases. It must
// run after DbContract::SetUp, which supplies db.
void DbConformance::SetUp()
{
    DbContract::SetUp();
    // When the engine is unavailable or the base setup already failed, db cannot be used, so no
    // table is made.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Amount is declared MONEY so that the sum 0.1 + 0.2 can be compared exactly with 0.3. A
    // double sum would be 0.30000000000000004.
    backend()->createTable(*db, QStringLiteral("Ledger"),
                           {{QStringLiteral("Code"), QStringLiteral("VARCHAR(20)"), {}},
                            {QStringLiteral("BillDate"), QStringLiteral("DATETIME"), {}},
                            {QStringLiteral("Amount"), QStringLiteral("MONEY"), {}},
                            {QStringLiteral("Perm"), QStringLiteral("VARCHAR(50)"), {}}});
    // Three inserts run in one ExecSql call, separated by semicolons and using #...# Access date
    // literals. L3's Amount is Null, so money sums cover only 0.1 and 0.2. L2's Perm is the
    // bracketed text that the Like-class case looks for.
    ASSERT_TRUE(db->ExecSql(QStringLiteral(
        "Insert Into Ledger (Code, BillDate, Amount, Perm) Values ('L1', #2024-01-05#, 0.1, '张三,李四');"
        "Insert Into Ledger (Code, BillDate, Amount, Perm) Values ('L2', #2024-01-20#, 0.2, '[所有人]');"
        "Insert Into Ledger (Code, BillDate, Amount, Perm) Values ('L3', #2024-02-01#, Null, '王五')")))
        << db->GetLastError().toStdString();
}

// Worked examples behind some expectations: Top 1 ordered by Flag returns all three rows sharing
// the lowest Flag value, -1, because Access keeps ties. Top 2 ordered by Flag Desc returns exactly
// the two rows where Flag is 0. Count(*) with Having Sum(Amount) = 0.3 counts all 3 Ledger rows,
// because the Null amount adds nothing. String(2, 65) repeats the character with code 65.
TEST_P(DbConformance, AccessStatementsGiveAccessResults)
{
    const Row cases[] = {
        // Yes/No columns and comparisons as values (-1 / 0).
        {"Yes/No column alone as a condition", "Select Code From Goods Where Flag Order By Code", {"A001", "B001", "C001"}},
        {"Not of a Yes/No column", "Select Code From Goods Where Not Flag Order By Code", {"A002", "b002"}},
        {"Yes/No column beside another condition", "Select Code From Goods Where Qty > 5 And Flag Order By Code",
         {"A001", "C001"}},
        {"Yes/No column in parentheses", "Select Code From Goods Where (Flag) And (Qty < 5) Order By Code", {"B001"}},
        {"True and a number alone as conditions", "Select Count(*) From Goods Where True And 1 And Not False", {"5"}},
        {"IIf on a Yes/No column", "Select IIf(Flag, 'y', 'n') From Goods Order By Code", {"y", "n", "y", "n", "y"}},
        {"comparison equal to True", "Select Code From Goods Where (Price > 100) = True", {"C001"}},
        {"comparison equal to False", "Select Code From Goods Where (Price > 100) = False Order By Code",
         {"A001", "A002", "B001", "b002"}},
        {"Yes/No column equal to a comparison", "Select Code From Goods Where Flag = (Qty > 5) Order By Code",
         {"A001", "A002", "C001"}},
        {"a condition in the select list", "Select (Qty > 5), (Qty > 50) As Big, (Name Is Null) From Goods Where Code = 'A001'",
         {"-1|0|0"}},
        // Mod and \ round both operands to whole numbers first, halves to the even number.
        {"Mod of non-integers", "Select 7.5 Mod 2, 6.5 Mod 4, -7.5 Mod 3 From Goods Where Code = 'A001'", {"0|2|-2"}},
        {"\\ of non-integers", "Select 7.5 \\ 2, 6.5 \\ 2, -7.5 \\ 2 From Goods Where Code = 'A001'", {"4|3|-4"}},
        {"Mod and \\ of columns", "Select Qty Mod Rate, Qty \\ Rate From Goods Where Code = 'b002'", {"1|3"}},
        {"Mod of Null", "Select Count(*) From Goods Where (Qty Mod Null) Is Null", {"5"}},
        // Choose, Switch, String.
        {"Choose", "Select Choose(2, 'a', 'b', 'c'), Choose(Qty \\ 10 + 1, 'low', 'mid', 'high') From Goods Where Code = 'C001'",
         {"b|high"}},
        {"Choose out of range is Null", "Select Choose(4, 'a', 'b', 'c') From Goods Where Code = 'A001'", {"NULL"}},
        {"Switch with a True catch-all",
         "Select Switch(Qty > 10, 'big', Qty > 5, 'mid', True, 'small') From Goods Order By Code",
         {"mid", "small", "small", "mid", "big"}},
        {"Switch without a match is Null", "Select Switch(Qty > 100, 'x') From Goods Where Code = 'A001'", {"NULL"}},
        {"String", "Select String(3, '*'), String(2, 'ab'), String(0, 'x'), String(2, 65) From Goods Where Code = 'A001'",
         {"***|aa||AA"}},
        // FROM, Top.
        {"subquery in FROM without an alias", "Select Count(*) From (Select Code From Goods Where Flag)", {"3"}},
        {"columns of a subquery in FROM without an alias",
         "Select Code From (Select Code, Qty From Goods Where Qty > 5) Where Qty < 20 Order By Code", {"A001", "b002"}},
        {"Top n returns the ties of its last row", "Select Top 1 Code From Goods Order By Flag", {"A001", "B001", "C001"}, true},
        {"Top n with ties in a descending order", "Select Top 2 Code From Goods Order By Flag Desc",
         {"A002", "b002"}, true},
        {"Top n with ties inside a subquery",
         "Select Code From Goods Where ID In (Select Top 1 ID From Goods Order By Flag) Order By Code",
         {"A001", "B001", "C001"}},
        {"Top n in a correlated subquery",
         "Select Code From Goods As G Where Exists (Select Top 1 ID From Goods Where Goods.Qty > G.Qty Order By Qty) Order By Code",
         {"A001", "A002", "B001", "b002"}},
        {"Top n without ties", "Select Top 2 Code From Goods Order By Qty Desc", {"C001", "A001"}},
        {"Top n over a tie-free order of two keys", "Select Top 2 Code From Goods Order By Flag, Code", {"A001", "B001"}},
        // Like: % and _, and a character class as Access reads it.
        {"Like with a character class", "Select Code From Goods Where Code Like '[AB]%' Order By Code",
         {"A001", "A002", "B001", "b002"}},
        {"Like with a negated class", "Select Code From Goods Where Code Like '[!A]00_' Order By Code",
         {"B001", "b002", "C001"}},
        {"Like with a range", "Select Code From Goods Where Code Like 'A00[1-1]'", {"A001"}},
        {"Not Like with a class", "Select Code From Goods Where Code Not Like '[AB]%'", {"C001"}},
        {"Like with a class of Chinese characters", "Select Code From Ledger Where Perm Like '%[所有人]%' Order By Code",
         {"L2"}},
        {"Like with a class and a wildcard inside a text", "Select Code From Goods Where Name Like '%[楼丝]' Order By Code",
         {"A001", "A002"}},
        // Money: Currency is exact to four decimals.
        {"Sum of money equals its decimal total", "Select Count(*) From Ledger Having Sum(Amount) = 0.3", {"3"}},
        {"Sum of money reads back as its decimal total", "Select Sum(Amount) From Ledger", {"0.3"}},
        {"Sum of money in a condition", "Select Code From Goods Where (Select Sum(Amount) From Ledger) = 0.3 And Code = 'A001'",
         {"A001"}},
        {"Sum of money times a sign", "Select Sum(Ledger.Amount * -1), Sum(Ledger.Amount * Qty) From Ledger, Goods Where Goods.Code = 'b002'",
         {"-0.3|2.1"}},
        {"Sum of money over groups", "Select Code, Sum(Amount) From Ledger Group By Code Having Sum(Amount) >= 0.1 Order By Code",
         {"L1|0.1", "L2|0.2"}},
        {"Avg of money", "Select Avg(Ledger.Amount), Avg(Qty) From Ledger, Goods Where Goods.Code = 'A002' Having Avg(Ledger.Amount) = 0.15",
         {"0.15|3"}},
        {"Sum of whole numbers stays whole", "Select Sum(Qty) From Goods", {"40"}},
        {"Sum of nothing is Null", "Select Sum(Amount) From Ledger Where 1 = 0", {"NULL"}},
        // What the system's own statements use.
        {"Nz of a number", "Select Nz(BuyDate, #2000-01-01#), Nz(Name, '') From Goods Where Code = 'B001'", {"2024-01-31|"}},
        {"IsNull in a condition", "Select Code From Goods Where IsNull(Name) Or IsNull(BuyDate) Order By Code", {"B001", "b002"}},
        {"DatePart", "Select DatePart('q', BuyDate), DatePart('yyyy', BuyDate) From Goods Where Code = 'A002'", {"1|2024"}},
        {"DateDiff in a condition", "Select Code From Goods Where DateDiff('d', BuyDate, #2024-02-01#) > 10 Order By Code",
         {"A001", "C001"}},
        {"DateAdd of years", "Select DateAdd('yyyy', 1, BuyDate) From Goods Where Code = 'A001'", {"2025-01-15"}},
        {"Year of a date text in a condition", "Select Count(*) From Ledger Where Year(BillDate) = 2024 And Month(BillDate) = 1", {"2"}},
        {"Format of a date in a condition", "Select Code From Ledger Where Format(BillDate, 'yyyy-mm') = '2024-02'", {"L3"}},
        {"Format of money", "Select Format(Sum(Amount), '0.00') From Ledger", {"0.30"}},
        {"Mid without a length", "Select Mid(Code, 2) From Goods Where Code = 'A001'", {"001"}},
        {"InStr with a start", "Select InStr(2, Name, '楼') From Goods Where Code = 'A002'", {"3"}},
        {"Len of Null is Null", "Select Len(Name) From Goods Where Code = 'B001'", {"NULL"}},
        {"Val of a text column", "Select Val(Code) From Goods Where Code = 'C001'", {"0"}},
        {"CInt rounds halves to even", "Select CInt(2.5), CInt(3.5), CLng(-2.5) From Goods Where Code = 'A001'", {"2|4|-2"}},
        {"CDbl of a text", "Select CDbl('1.25') * 2 From Goods Where Code = 'A001'", {"2.5"}},
        {"Int and Fix of negatives", "Select Int(-2.5), Fix(-2.5) From Goods Where Code = 'A001'", {"-3|-2"}},
        {"Sgn", "Select Sgn(-4), Sgn(0), Sgn(Price) From Goods Where Code = 'A001'", {"-1|0|1"}},
        {"& with a date and a number", "Select Code & ':' & Qty * 2 From Goods Where Code = 'A001'", {"A001:20"}},
        {"Between numbers", "Select Code From Goods Where Qty Between 3 And 7 Order By Code", {"A002", "b002"}},
        {"In a list of texts", "Select Code From Goods Where Code In ('a001', 'C001') Order By Code", {"A001", "C001"}},
        {"Not In a subquery", "Select Code From Goods Where ID Not In (Select ID From Goods Where Flag) Order By Code",
         {"A002", "b002"}},
        {"Like ignores case", "Select Code From Goods Where Code Like 'b%' Order By Code", {"B001", "b002"}},
        {"Count of a column skips Nulls", "Select Count(Name), Count(*) From Goods", {"4|5"}},
        {"DateAdd of a T-SQL month before GetDate()", "Select Count(*) From Ledger Where DateAdd(Month, 1, BillDate) < GetDate()",
         {"3"}},
        {"Max of a date", "Select Max(BillDate), Min(BillDate) From Ledger", {"2024-02-01|2024-01-05"}},
        {"Date() in a condition", "Select Count(*) From Ledger Where BillDate < Date()", {"3"}},
        // What the trade analyses use: null-safe key matches, conditional sums in one pass, months as groups.
        {"Is Not Distinct From matches two Nulls", "Select a.Code From Ledger a, Ledger b Where a.Amount Is Not Distinct From b.Amount Order By a.Code",
         {"L1", "L2", "L3"}},
        {"Is Not Distinct From a value and Null", "Select Code From Ledger Where Amount Is Not Distinct From 0.1 Or Perm Is Not Distinct From Null",
         {"L1"}},
        {"Is Not Distinct From texts ignores case", "Select Count(*) From Goods a, Goods b Where a.Code Is Not Distinct From b.Code And a.Code <> b.Code",
         {"0"}},
        {"IIf inside Sum with date literals", "Select Sum(IIf(BillDate<#2024-01-20#, 1, 0)), Sum(IIf(BillDate>=#2024-01-20#, Amount, 0)) From Ledger",
         {"1|0.2"}},
        {"Month as a group", "Select Month(BillDate), Count(*) From Ledger Group By Month(BillDate) Order By Month(BillDate)",
         {"1|2", "2|1"}},
        {"& of Nz of an empty text and a text", "Select Nz(Name, '') & Code From Goods Where Code = 'B001'", {"B001"}},
    };
    // EXPECT_EQ rather than ASSERT lets a single run report every case that differs on this
    // engine, each under its label and statement.
    for (const Row &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.sql.toStdString());
        QStringList got = rowsOf(c.sql);
        QStringList want = c.rows;
        // Only the ties of a Top have no fixed order, so both lists are sorted and compared
        // regardless of order.
        if (c.anyOrder) {
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(got, want);
    }
}

// Access constructs that have no common meaning across engines must be refused before they run, in
// queries and in writes alike.
TEST_P(DbConformance, ConstructsWithoutTheSameMeaningEverywhereAreRefused)
{
    struct Case {
        const char *what;
        const char *sql;
        Cat category;
        const char *named;  // the construct the message names
    };
    // Each case gives the expected error category and a word the message must contain, compared
    // ignoring case, so the message points at the refused construct.
    const Case cases[] = {
        {"Top n Percent", "Select Top 50 Percent Code From Goods Order By Code", Cat::Unsupported, "PERCENT"},
        {"DistinctRow", "Select DistinctRow Code From Goods", Cat::Unsupported, "DISTINCTROW"},
        {"a date literal that is no date", "Select Code From Goods Where BuyDate < #2024-13-45#", Cat::Syntax, "2024-13-45"},
        {"a date literal of words", "Select Code From Goods Where BuyDate < #yesterday#", Cat::Syntax, "yesterday"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // OpenRs returns null when it refuses a statement, and the category and text are then read
        // from LastError and GetLastError.
        EXPECT_EQ(db->OpenRs(QString::fromUtf8(c.sql)), nullptr);
        EXPECT_EQ(db->LastError().category(), c.category) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->GetLastError().contains(QString::fromUtf8(c.named), Qt::CaseInsensitive))
            << db->GetLastError().toStdString();
        // The same construct inside an Update's subquery must be refused as well. Every Code is
        // swapped for ID so that the subquery selects IDs.
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 0 Where ID In (") + QString::fromUtf8(c.sql).replace(
                         QStringLiteral("Code"), QStringLiteral("ID")) + QLatin1Char(')')));
    }
    // Sum(Qty) still being 40 shows that none of the refused Updates set any Qty to 0.
    EXPECT_EQ(scalar(QStringLiteral("Select Sum(Qty) From Goods")), QStringLiteral("40"));
}

// Date texts in several spellings are each written three ways: as a literal, as a bound value and
// through a record set. All are stored as yyyy-mm-dd, with hh:mm:ss added only when a time is
// given. A text that is no date is refused with a Conversion error.
TEST_P(DbConformance, DateTextsAreStoredInOneFormAndNoDateIsRefused)
{
    struct Case {
        const char *code;
        QString value;
        const char *stored;
    };
    const Case cases[] = {
        {"D1", QStringLiteral("2024/1/5"), "2024-01-05"},
        {"D2", QStringLiteral("2024-1-6"), "2024-01-06"},
        {"D3", QStringLiteral("2024/1/7 8:05"), "2024-01-07 08:05:00"},
        {"D4", QStringLiteral("2024-01-08 10:00:00"), "2024-01-08 10:00:00"},
        {"D5", QStringLiteral("2024/01/12"), "2024-01-12"},
    };
    // Ledger is emptied first, so the counts at the end see only this test's rows.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Ledger")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // As a text literal of the statement.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Ledger (Code, BillDate) Values ('%1', %2)")
                                    .arg(QString::fromLatin1(c.code), SqlQuote::text(c.value))))
            << db->GetLastError().toStdString();
        // When read back, slashes become dashes, one-digit months and days get a leading zero, and
        // a time such as 8:05 gains seconds as 08:05:00.
        EXPECT_EQ(scalar(QStringLiteral("Select BillDate From Ledger Where Code = '%1'").arg(QString::fromLatin1(c.code))),
                  QString::fromLatin1(c.stored));
        // As a bound value of an update.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Update Ledger Set BillDate = ? Where Code = ?"),
                                   {c.value, QString::fromLatin1(c.code)}))
            << db->GetLastError().toStdString();
        // Writing the same text as a bound value must give the same stored form as the literal
        // did.
        EXPECT_EQ(scalar(QStringLiteral("Select BillDate From Ledger Where Code = '%1'").arg(QString::fromLatin1(c.code))),
                  QString::fromLatin1(c.stored));
    }
    // Through a record set.
    {
        // A record set converts assigned field texts the same way, both when it edits a row and
        // when it adds one.
        auto rs = db->OpenRs(QStringLiteral("Select * From Ledger Where Code = 'D5'"));
        ASSERT_TRUE(rs);
        // This is the slash spelling of D5's stored date; after Update it reads back in the dash
        // form.
        rs->Fields(QStringLiteral("BillDate")) = QStringLiteral("2024/1/12");
        ASSERT_NO_THROW(rs->Update());
        rs->AddNew();
        rs->Fields(QStringLiteral("Code")) = QStringLiteral("D6");
        // The added row has a one-digit hour, which reads back as 09:00:00.
        rs->Fields(QStringLiteral("BillDate")) = QStringLiteral("2024-1-13 9:00");
        ASSERT_NO_THROW(rs->Update());
    }
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code, BillDate From Ledger Where Code >= 'D5' Order By Code")),
              QStringList({"D5|2024-01-12", "D6|2024-01-13 09:00:00"}));
    // D6 is removed so that five rows remain for the final count.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Ledger Where Code = 'D6'")));
    // Date-literal comparisons work on the stored form. D3 carries a time but its day is before
    // the bound, while D4 falls on the bound's day at ten o'clock, so it counts as on or after it.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Ledger Where BillDate < #2024-01-08# Order By Code")),
              QStringList({"D1", "D2", "D3"}));
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Ledger Where BillDate >= #2024-01-08# Order By BillDate")),
              QStringList({"D4", "D5"}));

    // A text with no date, a month of 13 and an empty text are each refused both as a literal and
    // as a bound value.
    const QString noDates[] = {QStringLiteral("not a date"), QStringLiteral("2024-13-01"), QStringLiteral("")};
    for (const QString &bad : noDates) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into Ledger (Code, BillDate) Values ('X', %1)").arg(SqlQuote::text(bad))));
        EXPECT_EQ(db->LastError().category(), Cat::Conversion) << db->GetLastError().toStdString();
        EXPECT_FALSE(db->ExecParams(QStringLiteral("Update Ledger Set BillDate = ? Where Code = 'D1'"), {bad}));
        EXPECT_EQ(db->LastError().category(), Cat::Conversion) << db->GetLastError().toStdString();
    }
    // The refused inserts added no row, and the refused updates left D1 as it was.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Ledger")), QStringLiteral("5"));
    EXPECT_EQ(scalar(QStringLiteral("Select BillDate From Ledger Where Code = 'D1'")), QStringLiteral("2024-01-05"));
}

// Double quotes delimit a name, as in standard SQL, so the first query selects the Code column and
// filters on Qty.
TEST_P(DbConformance, DoubleQuotedTextIsANameOnEveryEngine)
{
    EXPECT_EQ(rowsOf(QStringLiteral("Select \"Code\" From Goods Where \"Qty\" = 3")), QStringList({"A002"}));
    // Never silently a text: a name no column has is an error, as on the server.
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Code From Goods Where Name = \"螺丝\"")), nullptr);
    // A double-quoted word that names no column gives MissingField instead of silently matching
    // nothing.
    EXPECT_EQ(db->LastError().category(), Cat::MissingField) << db->GetLastError().toStdString();
}

// likeContainsLiteral builds a Like pattern that finds the typed text anywhere in a value. It
// treats %, _, backslash, brackets, the quote and ! as plain characters.
TEST_P(DbConformance, LikeOfUserTextMatchesItLiterally)
{
    const QString values[] = {QStringLiteral("100%"), QStringLiteral("a_b"), QStringLiteral("x\\y"),
                              QStringLiteral("[AB]"), QStringLiteral("it's"), QStringLiteral("!^")};
    // Each value is inserted with the code U plus the value, so every code stays distinct.
    for (const QString &v : values)
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into Goods (Code, Name) Values (?, ?)"), {QStringLiteral("U") + v, v}));
    struct Case {
        QString typed;
        QStringList names;
    };
    // Typed [ab] finds [AB] because text compares ignoring case. The quote also finds a row that
    // already held a quote. 0% finds only 100%, not every value that contains a 0.
    const Case cases[] = {
        {QStringLiteral("%"), {QStringLiteral("100%")}},
        {QStringLiteral("_"), {QStringLiteral("a_b")}},
        {QStringLiteral("\\"), {QStringLiteral("x\\y")}},
        {QStringLiteral("[ab]"), {QStringLiteral("[AB]")}},
        {QStringLiteral("'"), {QStringLiteral("it's"), QStringLiteral("O'Brien")}},
        {QStringLiteral("!"), {QStringLiteral("!^")}},
        {QStringLiteral("0%"), {QStringLiteral("100%")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Order By Name gives a stable order when there are several matches.
        EXPECT_EQ(rowsOf(QStringLiteral("Select Name From Goods Where Name Like ") + SqlQuote::likeContainsLiteral(c.typed)
                         + QStringLiteral(" Order By Name")),
                  c.names);
    }
}

// Statements repeated with changing literals, as a loop writes them, must each act on their own
// values and not on those of an earlier pass.
TEST_P(DbConformance, RowAtATimeWritesWithLiteralsKeepTheirMeaning)
{
    // The same statements with other values, as a loop writes them: each must do what its text says.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // With i = 1 this sets Qty 100, Price 0.5 and Note n'1 on A001; the doubled quote stores a
        // single one. With i = 3 it names A003, which no row has.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = %1, Price = %2, Note = 'n''%3', Flag = False "
                                               "Where Code = 'A00%3'")
                                    .arg(i * 100)
                                    .arg(i * 0.5)
                                    .arg(i)))
            << db->GetLastError().toStdString();
        // RowsAffected counts only the rows the last statement changed.
        EXPECT_EQ(db->RowsAffected(), i <= 2 ? 1 : 0);
    }
    // A Yes/No column selected on its own reads back as False, while a comparison in a select list
    // reads as -1 or 0.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code, Qty, Price, Note, Flag From Goods Where Code Like 'A%' Order By Code")),
              QStringList({"A001|100|0.5|n'1|False", "A002|200|1|n'2|False"}));
    // A blob literal, a Like pattern and a Top count stay in the text.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Pic = X'CAFE' Where Code Like 'b%'")))
        << db->GetLastError().toStdString();
    // Like ignores case, so both codes starting with b or B received the blob literal.
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Goods Where Pic Is Not Null")), QStringLiteral("2"));
    // Top 1 by Qty descending picks the single row with the highest Qty, A002 at 200, so one of
    // the five rows is deleted.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods Where ID In (Select Top 1 ID From Goods Order By Qty Desc)")))
        << db->GetLastError().toStdString();
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 4);
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (Code, Qty, Rate) Values ('N1', -5, 1e2)")));
    // A negative number keeps its sign, and the exponent literal 1e2 is stored and read back as
    // 100.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty, Rate From Goods Where Code = 'N1'")), QStringList({"-5|100"}));
}

// A Top whose ties add rows must still give a writable record set.
TEST_P(DbConformance, TopWithTiesKeepsTheRowsWritable)
{
    auto rs = db->OpenRs(QStringLiteral("Select Top 1 * From Goods Where Qty >= 0 Order By Flag Desc"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);  // A002 and b002 tie
    // Each row is updated before MoveNext, so both tied rows get Note set to top.
    while (!rs->IsEOF()) {
        rs->Fields(QStringLiteral("Note")) = QStringLiteral("top");
        ASSERT_NO_THROW(rs->Update());
        rs->MoveNext();
    }
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods Where Note = 'top' Order By Code")), QStringList({"A002", "b002"}));
}

// A Create Table preceded by blanks, a line comment and a block comment must still be recognised
// as schema. The new table then gets the same case-insensitive text and single date form as tables
// made by createTable.
TEST_P(DbConformance, SchemaStatementsAreRecognisedAfterCommentsAndBlanks)
{
    ASSERT_TRUE(db->ExecSql(QStringLiteral("  -- the program's own table\n /* made at run time */\n"
                                           "Create Table Remark (ID INTEGER PRIMARY KEY, Note VARCHAR(20), Made DATETIME)")))
        << db->GetLastError().toStdString();
    // The slash date text reads back in the dash form, and 'ABC' finds 'Abc'.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Remark (Note, Made) Values ('Abc', '2024/3/4')")))
        << db->GetLastError().toStdString();
    // Text columns of the new table compare ignoring case, its dates are stored in one form.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Note, Made From Remark Where Note = 'ABC'")), QStringList({"Abc|2024-03-04"}));
}

// One Insert has three row groups and nine bound values, taken in order, three per row.
TEST_P(DbConformance, ManyRowsInOneInsertWithBoundValues)
{
    // QVariant() binds Null. A QDateTime at midnight reads back as a date alone, one with a time
    // reads back as date and time, and 0.0 reads back as 0.
    ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into Ledger (Code, BillDate, Amount) Values (?, ?, ?), (?, ?, ?), (?, ?, ?)"),
                               {QStringLiteral("M1"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 1.25, QStringLiteral("M2"),
                                QDateTime(QDate(2024, 3, 2), QTime(9, 30)), QVariant(), QStringLiteral("M3"), QVariant(), 0.0}))
        << db->GetLastError().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code, BillDate, Amount From Ledger Where Code Like 'M%' Order By Code")),
              QStringList({"M1|2024-03-01|1.25", "M2|2024-03-02 09:30:00|NULL", "M3|NULL|0"}));
}

// The contract of Quarrydb11 and its record sets, run on every engine (see DbBackend.h).
#include "DbContract.h"

#include "platform/db/SqlQuote.h"

#include <QDate>

using Cat = DbError::Category;

namespace lwtest {
// Runs one database contract against every engine through GoogleTest value-parameterized tests,
// and backendName turns each DbBackend parameter's name into the suffix that tells the runs apart.
// SetUp skips a test when the backend gives a reason it cannot run; otherwise it opens a fresh
// database, builds Goods from kGoodsColumns and inserts five seed rows whose values the tests
// depend on. The helpers rowsOf, scalar and countOf flatten record sets into 'a|b' strings, so
// results compare as plain QStringLists. The tests cover translated SQL, field types, moves and
// paging, edits through record sets, binary chunks, failures, quoting, new ids and nested
// transactions.
std::string backendName(const ::testing::TestParamInfo<DbBackend *> &info)
{
    return info.param->name().toStdString();
}
} // namespace lwtest

namespace {

// Columns of the shared Goods table, one of each declared type the field-type test checks. Tests
// also read and write an ID field that is not listed here. Status alone has a default, "1", which
// a new row takes when nothing is assigned to it.
const QList<lwtest::ColumnSpec> kGoodsColumns = {
    {QStringLiteral("Code"), QStringLiteral("VARCHAR(20)"), {}},
    {QStringLiteral("Name"), QStringLiteral("VARCHAR(50)"), {}},
    {QStringLiteral("Price"), QStringLiteral("MONEY"), {}},
    {QStringLiteral("Qty"), QStringLiteral("INTEGER"), {}},
    {QStringLiteral("Rate"), QStringLiteral("REAL"), {}},
    {QStringLiteral("BuyDate"), QStringLiteral("DATETIME"), {}},
    {QStringLiteral("Flag"), QStringLiteral("YESNO"), {}},
    {QStringLiteral("Note"), QStringLiteral("TEXT"), {}},
    {QStringLiteral("Pic"), QStringLiteral("BLOB"), {}},
    {QStringLiteral("Amount"), QStringLiteral("NUMERIC(19,4)"), {}},
    {QStringLiteral("Stamp"), QStringLiteral("TIMESTAMP"), {}},
    {QStringLiteral("Small"), QStringLiteral("SMALLINT"), {}},
    {QStringLiteral("Tiny"), QStringLiteral("TINYINT"), {}},
    {QStringLiteral("Big"), QStringLiteral("BIGINT"), {}},
    {QStringLiteral("Single"), QStringLiteral("FLOAT"), {}},
    {QStringLiteral("Status"), QStringLiteral("INTEGER"), QStringLiteral("1")},
    {QStringLiteral("Short"), QStringLiteral("TEXT(30)"), {}},
};

} // namespace

void DbContract::SetUp()
{
    // An empty reason means the engine can run; any other text skips every test for this backend
    // and is shown as the skip message.
    const QString why = backend()->unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Each test starts from its own fresh database, so rows changed or deleted by one test never
    // reach another.
    db = backend()->freshDatabase();
    // ASSERT in SetUp stops the test before the table is built when the database did not open.
    ASSERT_TRUE(db && db->IsOpen());
    backend()->createTable(*db, QStringLiteral("Goods"), kGoodsColumns);
    // Seed rows chosen for edge cases: B001 has a null Name and Note, C001 has the empty Name,
    // A002 has '#' in its Name and a time in its date, b002 has a quote in its Name, a lowercase
    // code and a null date. Tests assume these get IDs 1 to 5 in this order and Qty values that
    // sum to 40.
    const char *rows[] = {
        "Insert Into Goods (Code, Name, Price, Qty, Rate, BuyDate, Flag, Note) "
        "Values ('A001', '螺丝', 2.5, 10, 0.1, #2024-01-15#, True, 'note')",
        "Insert Into Goods (Code, Name, Price, Qty, Rate, BuyDate, Flag, Note) "
        "Values ('A002', '1#楼', 100, 3, 0.2, #2024-02-10 08:30:00#, False, '')",
        "Insert Into Goods (Code, Name, Price, Qty, Rate, BuyDate, Flag, Note) "
        "Values ('B001', Null, 0, 0, 0, #2024-01-31#, True, Null)",
        "Insert Into Goods (Code, Name, Price, Qty, Rate, BuyDate, Flag, Note) "
        "Values ('b002', 'O''Brien', 12.345, 7, 1.5, Null, False, 'x')",
        "Insert Into Goods (Code, Name, Price, Qty, Rate, BuyDate, Flag, Note) "
        "Values ('C001', '', 1234.5, 20, 2, #2023-12-31#, True, 'y')",
    };
    // An ASSERT inside the loop ends SetUp at the first failing insert and prints the engine's
    // error.
    for (const char *sql : rows)
        ASSERT_TRUE(db->ExecSql(QString::fromUtf8(sql))) << db->GetLastError().toStdString();
}

// Reads from the current position to EOF, leaving the set at EOF. Each row becomes its field texts
// joined with '|', and a null field is written as NULL so it differs from the empty text. A row
// with Code A001 and null Name gives "A001|NULL".
QStringList DbContract::rowsOf(Recordset &rs)
{
    QStringList out;
    while (!rs.IsEOF()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            Field f = rs.Fields(i);
            fields << (f.IsNull() ? QStringLiteral("NULL") : f.Text());
        }
        out << fields.join(QLatin1Char('|'));
        rs.MoveNext();
    }
    return out;
}

// Opens the statement with the explicit OpenRs arguments shown and flattens every row. A failed
// open is recorded as a test failure and returns the single row "<failed>", so the caller's
// comparison also fails instead of crashing.
QStringList DbContract::rowsOf(const QString &sql)
{
    auto rs = db->OpenRs(sql, 2, 3, 3, 300);
    if (!rs) {
        ADD_FAILURE() << sql.toStdString() << " -> " << db->GetLastError().toStdString();
        return {QStringLiteral("<failed>")};
    }
    return rowsOf(*rs);
}

// Gives the first field of the first row by cutting the flattened row at the first '|'; an empty
// result gives "<no row>" so it never equals a real value.
QString DbContract::scalar(const QString &sql)
{
    const QStringList rows = rowsOf(sql);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.front().section(QLatin1Char('|'), 0, 0);
}

// The argument is pasted after "From", so a caller may pass a table plus a Where clause, as "Goods
// Where Code = 'MEM'".
int DbContract::countOf(const QString &table)
{
    return scalar(QStringLiteral("Select Count(*) From ") + table).toInt();
}

// --- the system's SQL, translated for the engine ---------------------------------------------

TEST_P(DbContract, AccessStyleStatementsGiveTheRowsAccessGives)
{
    // Each case pairs a statement in the system's dialect with the rows the engine must return,
    // flattened by rowsOf.
    struct Case {
        const char *what;
        QString sql;
        QStringList rows;
    };
    // Taken from the clock when the test runs, so the GetDate case checks the current year
    // whatever day the test runs on.
    const QString year = QString::number(QDate::currentDate().year());
    const Case cases[] = {
        {"date literal", "Select Code From Goods Where BuyDate >= #2024-01-15# Order By Code", {"A001", "A002", "B001"}},
        {"slash date literal", "Select Code From Goods Where BuyDate = #2024/1/31#", {"B001"}},
        {"month-first date literal", "Select Code From Goods Where BuyDate = #1/31/2024#", {"B001"}},
        {"date and time literal", "Select Code From Goods Where BuyDate = #2024-02-10 08:30:00#", {"A002"}},
        {"between dates", "Select Code From Goods Where BuyDate Between #2024-01-01# And #2024-01-31# Order By Code",
         {"A001", "B001"}},
        {"top n", "Select Top 2 Code From Goods Order By Price Desc", {"C001", "A002"}},
        {"null sorts first in ascending order", "Select Code From Goods Order By BuyDate",
         {"b002", "C001", "A001", "B001", "A002"}},
        {"top n of a descending order skips nulls", "Select Top 1 Code From Goods Order By BuyDate Desc", {"A002"}},
        {"top n in a subquery", "Select Code From Goods Where ID In (Select Top 1 ID From Goods Order By Qty Desc)", {"C001"}},
        {"& joins, null as empty", "Select Code & '-' & Name From Goods Where Qty < 4 Order By Code", {"A002-1#楼", "B001-"}},
        {"& of nulls only is null", "Select Name & Note From Goods Where Code = 'B001'", {"NULL"}},
        {"& with a number", "Select Code & Qty From Goods Where Code = 'A001'", {"A00110"}},
        {"+ joins two texts", "Select 'x' + Code From Goods Where Code = 'A001'", {"xA001"}},
        {"+ adds numbers", "Select Qty + 1 From Goods Where Code = 'A001'", {"11"}},
        {"date minus days", "Select Code From Goods Where BuyDate > #2024-02-10# - 15 Order By Code", {"A002", "B001"}},
        {"date minus date is days", "Select BuyDate - #2024-01-01# From Goods Where Code = 'B001'", {"30"}},
        {"IIf", "Select IIf(Qty > 5, 'many', 'few') From Goods Order By Code", {"many", "few", "few", "many", "many"}},
        {"True", "Select Code From Goods Where Flag = True Order By Code", {"A001", "B001", "C001"}},
        {"False", "Select Code From Goods Where Flag = False Order By Code", {"A002", "b002"}},
        {"Year and Month", "Select Code From Goods Where Year(BuyDate) = 2024 And Month(BuyDate) = 1 Order By Code",
         {"A001", "B001"}},
        {"Day", "Select Day(BuyDate) From Goods Where Code = 'B001'", {"31"}},
        {"DateDiff days", "Select DateDiff('d', #2024-01-01#, BuyDate) From Goods Where Code = 'A001'", {"14"}},
        {"DateDiff months counts boundaries", "Select DateDiff('m', #2024-01-31#, #2024-02-01#) From Goods Where Code = 'A001'", {"1"}},
        {"DateDiff years counts boundaries", "Select DateDiff('yyyy', #2023-12-31#, #2024-01-01#) From Goods Where Code = 'A001'", {"1"}},
        {"DateAdd month at month end", "Select DateAdd('m', 1, BuyDate) From Goods Where Code = 'B001'", {"2024-02-29"}},
        {"DateAdd day across a year", "Select DateAdd('d', 1, BuyDate) From Goods Where Code = 'C001'", {"2024-01-01"}},
        {"Format of a date", "Select Format(BuyDate, 'yyyy-mm') From Goods Where Code = 'A002'", {"2024-02"}},
        {"Format of a date and time", "Select Format(BuyDate, 'yyyy-mm-dd hh:nn') From Goods Where Code = 'A002'", {"2024-02-10 08:30"}},
        {"Format of a number", "Select Format(Price, '#,##0.00') From Goods Where Code = 'C001'", {"1,234.50"}},
        {"Format of a percentage", "Select Format(0.256, '0.0%') From Goods Where Code = 'A001'", {"25.6%"}},
        {"Val", "Select Val('12.5kg') From Goods Where Code = 'A001'", {"12.5"}},
        {"Val of no number", "Select Val('kg') From Goods Where Code = 'A001'", {"0"}},
        {"CStr", "Select CStr(Qty) From Goods Where Code = 'A001'", {"10"}},
        {"Len counts characters", "Select Len(Name) From Goods Where Code = 'A002'", {"3"}},
        {"Left, Right, Mid", "Select Left(Code, 1) & Right(Code, 2) & Mid(Code, 2, 2) From Goods Where Code = 'A001'", {"A0100"}},
        {"InStr ignores case", "Select InStr(Code, 'b') From Goods Where Code = 'B001'", {"1"}},
        {"InStr not found", "Select InStr(Code, 'z') From Goods Where Code = 'B001'", {"0"}},
        {"UCase, LCase, Trim", "Select UCase(Code) & LCase('AbC') & Trim('  x  ') From Goods Where Code = 'b002'", {"B002abcx"}},
        {"Nz", "Select Nz(Name, '无') From Goods Where Code = 'B001'", {"无"}},
        {"IsNull as a test", "Select Code From Goods Where IsNull(BuyDate)", {"b002"}},
        {"IsNull of T-SQL", "Select IsNull(Name, 'x') From Goods Where Code = 'B001'", {"x"}},
        {"Int rounds down", "Select Int(-1.5) From Goods Where Code = 'A001'", {"-2"}},
        {"Abs", "Select Abs(-3) From Goods Where Code = 'A001'", {"3"}},
        {"Round halves away from zero", "Select Round(2.675, 2), Round(2.5, 0) From Goods Where Code = 'A001'", {"2.68|3"}},
        {"Chr", "Select Chr(65) From Goods Where Code = 'A001'", {"A"}},
        {"Asc, and Asc as a sort order", "Select Asc(Code) + 1 From Goods Where Qty > 5 Order By Code Asc", {"66", "99", "68"}},
        {"Mod", "Select 7 Mod 3 From Goods Where Code = 'A001'", {"1"}},
        {"/ divides whole numbers as reals", "Select 7 / 2, Qty / 4 From Goods Where Code = 'A001'", {"3.5|2.5"}},
        {"\\ divides whole numbers", "Select 7 \\ 2 From Goods Where Code = 'A001'", {"3"}},
        {"GetDate of T-SQL", "Select Year(GetDate()) From Goods Where Code = 'A001'", {year}},
        {"Now", "Select Count(*) From Goods Where BuyDate < Now()", {"4"}},
        {"Date", "Select Count(*) From Goods Where BuyDate <= Date()", {"4"}},
        {"Convert of T-SQL", "Select Convert(varchar(10), BuyDate, 120) From Goods Where Code = 'A002'", {"2024-02-10"}},
        {"DateDiff with a T-SQL date part", "Select DateDiff(day, #2024-01-01#, BuyDate) From Goods Where Code = 'B001'", {"30"}},
        {"DateAdd with a T-SQL date part", "Select DateAdd(month, 1, BuyDate) From Goods Where Code = 'A001'", {"2024-02-15"}},
        {"bracketed names", "Select [Code] From [Goods] Where [ID] = 1", {"A001"}},
        {"# inside a text literal", "Select Code From Goods Where Name = '1#楼'", {"A002"}},
        {"# inside a Like pattern", "Select Code From Goods Where Name Like '%#%'", {"A002"}},
        {"quote inside a literal", "Select Code From Goods Where Name = 'O''Brien'", {"b002"}},
        {"text compares ignoring case", "Select Code From Goods Where Code = 'B002'", {"b002"}},
        {"Distinct", "Select Distinct Flag From Goods Order By Flag", {"True", "False"}},
        {"Count and Sum", "Select Count(*), Sum(Qty) From Goods", {"5|40"}},
        {"empty text is not null", "Select Code From Goods Where Name = '' ", {"C001"}},
        {"null is not empty", "Select Code From Goods Where Name Is Null", {"B001"}},
    };
    // All cases run even after one fails, and SCOPED_TRACE names the failing case with its
    // statement.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.sql.toStdString());
        EXPECT_EQ(rowsOf(c.sql), c.rows);
    }
}

TEST_P(DbContract, JoinedUpdatesTakeTheOtherTablesValuesInEitherForm)
{
    // Area.Name holds 'a001' in lowercase, so matching it to A001 also checks that the join
    // compares text ignoring case.
    backend()->createTable(*db, QStringLiteral("Area"),
                           {{QStringLiteral("Name"), QStringLiteral("VARCHAR(20)"), {}}, {QStringLiteral("M2"), QStringLiteral("REAL"), {}}});
    // Two statements in one ExecSql call, separated by ';'.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Area (Name, M2) Values ('a001', 5); Insert Into Area (Name, M2) Values ('C001', 7)")));
    struct Case {
        const char *what;
        const char *sql;
    };
    // Each sets Qty of the goods that have an area row to that row's M2, and touches no other row.
    const Case cases[] = {
        {"Access, inner join", "UPDATE Area AS B INNER JOIN Goods AS A ON B.Name=A.Code SET A.Qty = B.M2"},
        {"Access, inner join and a condition", "Update Area As B Inner Join Goods As A On B.Name=A.Code Set A.Qty=B.M2 Where B.M2 > 0"},
        {"Access, two tables", "update Goods a ,Area b set a.Qty=b.M2  where a.Code=b.Name"},
        {"server, alias of the list", "UPDATE A  Set A.Qty=B.M2 From Goods As A,Area As B Where A.Code=B.Name"},
        {"server, table listed again", "update Goods set Qty=b.M2 From Goods a ,Area b where a.Code=b.Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from Qty 1 on all rows, so each join form must set A001 to 5 and C001
        // to 7 on its own and leave the other three at 1.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1")));
        EXPECT_TRUE(db->ExecSql(QString::fromLatin1(c.sql))) << db->GetLastError().toStdString();
        EXPECT_EQ(rowsOf(QStringLiteral("Select Code, Qty From Goods Order By Code")),
                  QStringList({"A001|5", "A002|1", "B001|1", "b002|1", "C001|7"}));
    }
}

TEST_P(DbContract, TablesAndColumnsMadeByTheProgramCompareTextIgnoringCase)
{
    // Made with plain SQL rather than createTable, and the column is added by Alter Table, so
    // case-insensitive comparison must also hold for tables and columns a statement creates.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table Parm (ID INTEGER PRIMARY KEY, ParmName VARCHAR(50), Note TEXT)")))
        << db->GetLastError().toStdString();
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Alter Table Parm Add Extra varchar(20)"))) << db->GetLastError().toStdString();
    // The stored values are mixed case; the query asks for all-lowercase values on all three
    // columns and must still find the row.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Parm (ParmName, Note, Extra) Values ('MoneyLen', 'X', 'Y')")));
    EXPECT_EQ(rowsOf(QStringLiteral("Select ParmName From Parm Where ParmName = 'moneylen' And Note = 'x' And Extra = 'y'")),
              QStringList({"MoneyLen"}));
}

TEST_P(DbContract, DeleteStarRemovesEveryMatchingRow)
{
    // Flag is True on A001, B001 and C001, so three rows go and A002 and b002 stay.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete * From Goods Where Flag = True")));
    EXPECT_EQ(db->RowsAffected(), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods Order By Code")), QStringList({"A002", "b002"}));
    // The table-qualified "Goods.*" form with no Where empties the table.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete Goods.* From Goods")));
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 0);
}

TEST_P(DbContract, SelectIntoMakesATableWithTheSameFieldTypes)
{
    // The extra spaces and lowercase "into" are part of the case. Qty > 5 selects A001 (10), b002
    // (7) and C001 (20).
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Select   *   into   Goods007   From   Goods Where Qty > 5")))
        << db->GetLastError().toStdString();
    EXPECT_TRUE(db->IsExistTable(QStringLiteral("Goods007")));
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods007 Order By Code")), QStringList({"A001", "b002", "C001"}));
    // Where 1=-1 gives empty sets whose field lists still describe each table, so the types can be
    // compared without reading rows.
    auto src = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
    auto copy = db->OpenRs(QStringLiteral("Select * From Goods007 Where 1=-1"));
    ASSERT_TRUE(src && copy);
    ASSERT_EQ(src->FieldCount(), copy->FieldCount());
    for (int i = 0; i < src->FieldCount(); ++i) {
        SCOPED_TRACE(src->Fields(i).Name().toStdString());
        EXPECT_EQ(copy->Fields(i).Type(), src->Fields(i).Type());
    }
    // The copy compares text ignoring case, as its source does.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods007 Where Code = 'B002'")), QStringList({"b002"}));
}

// --- field types --------------------------------------------------------------------------------

TEST_P(DbContract, FieldTypesFollowTheDeclaredColumnTypes)
{
    // Expected type codes are compared as plain integers against what each field reports.
    struct Case {
        const char *field;
        int type;
    };
    // Status, declared with a default, must report the same code as Qty, and Short, declared
    // TEXT(30), the same code as the VARCHAR columns.
    const Case cases[] = {
        {"ID", 3},      {"Code", 202},  {"Name", 202},   {"Price", 6}, {"Qty", 3},     {"Rate", 5},
        {"BuyDate", 7}, {"Flag", 11},   {"Note", 203},   {"Pic", 205}, {"Amount", 131}, {"Stamp", 135},
        {"Small", 2},   {"Tiny", 17},   {"Big", 20},     {"Single", 4}, {"Status", 3},
        {"Short", 202},
    };
    // Select * must give exactly the listed fields, ID included, so the field count equals the
    // number of cases.
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->FieldCount(), int(std::size(cases)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(rs->Fields(QString::fromLatin1(c.field)).Type(), c.type);
    }
    // Text columns keep their declared lengths: 20 for VARCHAR(20), 30 for TEXT(30).
    EXPECT_EQ(rs->Fields(QStringLiteral("Code")).DefinedSize(), 20);
    EXPECT_EQ(rs->Fields(QStringLiteral("Short")).DefinedSize(), 30);
}

TEST_P(DbContract, ExpressionFieldsTakeTheTypeOfTheirValues)
{
    struct Case {
        const char *sql;
        int type;
    };
    // Fields with no column behind them take a type from their value. Sum(Price) must report a
    // different code from the Price column itself, and a constant 1 read through a derived table
    // must report the same code as an INTEGER column.
    const Case cases[] = {
        {"Select Count(*) From Goods", 3},
        {"Select Sum(Price) From Goods", 5},
        {"Select Max(BuyDate) From Goods", 7},
        {"Select Code & Name From Goods", 202},
        {"Select Max(DBVerX) From (Select 1 As DBVerX From Goods) T", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db->OpenRs(QString::fromLatin1(c.sql));
        ASSERT_TRUE(rs) << db->GetLastError().toStdString();
        EXPECT_EQ(rs->Fields(0).Type(), c.type);
    }
}

TEST_P(DbContract, ValuesComeBackTypedWithNullDistinctFromEmpty)
{
    // Order By Code ignores case, so the rows come as A001, A002, B001, b002, C001 and the set
    // starts on A001.
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Order By Code"));
    ASSERT_TRUE(rs);
    // Value gives a typed QVariant, an int for an INTEGER column rather than text.
    EXPECT_EQ(rs->Value(QStringLiteral("Qty")).typeId(), QMetaType::Int);
    EXPECT_EQ(rs->Value(QStringLiteral("Qty")).toInt(), 10);
    EXPECT_DOUBLE_EQ(rs->Value(QStringLiteral("Price")).toDouble(), 2.5);
    EXPECT_EQ(rs->Value(QStringLiteral("BuyDate")).toDateTime(), QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_EQ(rs->Value(QStringLiteral("Flag")), QVariant(true));
    // Text of a date whose time is midnight shows the date alone; A002, two rows down, shows the
    // full date and time.
    EXPECT_EQ(rs->Text(QStringLiteral("BuyDate")), QStringLiteral("2024-01-15"));
    EXPECT_EQ(rs->Text(QStringLiteral("Flag")), QStringLiteral("True"));
    rs->MoveNext();  // A002: Note is the empty text
    // The empty text is a valid QVariant holding an empty string, unlike the null of the next row.
    EXPECT_TRUE(rs->Value(QStringLiteral("Note")).isValid());
    EXPECT_EQ(rs->Value(QStringLiteral("Note")).toString(), QString());
    EXPECT_EQ(rs->Text(QStringLiteral("BuyDate")), QStringLiteral("2024-02-10 08:30:00"));
    rs->MoveNext();  // B001: Name and Note are null
    // A null field gives an invalid QVariant; IsNull says the same, and Text gives an empty string
    // rather than throwing.
    EXPECT_FALSE(rs->Value(QStringLiteral("Name")).isValid());
    EXPECT_TRUE(rs->Fields(QStringLiteral("Name")).IsNull());
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QString());
    // Field names ignore case.
    EXPECT_EQ(rs->Fields(QStringLiteral("cODE")).Name(), QStringLiteral("Code"));
}

TEST_P(DbContract, ARowReadAtOnceGivesWhatEachFieldGives)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Order By Code"));
    ASSERT_TRUE(rs);
    // Every field, out of order and one twice: typed values, nulls and the empty text as Value gives them.
    std::vector<int> fields;
    // Field indexes from last to first and then 0 again, so ReadValues must honour any order and a
    // repeated index.
    for (int f = rs->FieldCount() - 1; f >= 0; --f)
        fields.push_back(f);
    fields.push_back(0);
    std::vector<QVariant> out(fields.size());
    for (int row = 0; !rs->IsEOF(); ++row, rs->MoveNext()) {
        // Row 1 is A002. The pending Qty edit must appear in ReadValues just as Value shows it.
        if (row == 1)
            rs->Fields(QStringLiteral("Qty")) = 77; // a pending edit is what the row reads
        rs->ReadValues(fields, out.data());
        // Each value ReadValues gave must match Fields(i).Value() in type, validity and content,
        // nulls included.
        for (std::size_t k = 0; k < fields.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", field " << fields[k]);
            const QVariant one = rs->Fields(fields[k]).Value();
            EXPECT_EQ(out[k].typeId(), one.typeId());
            EXPECT_EQ(out[k].isValid(), one.isValid());
            EXPECT_EQ(out[k], one);
        }
        // Dropped before MoveNext, since moving on writes a pending edit and would store 77 for
        // A002.
        if (row == 1)
            rs->CancelUpdate();
    }
    // The errors of Fields(i).Value(): a field that is not there, a row that is not there.
    struct Case {
        const char *what;
        std::vector<int> fields;
        bool atEnd;
        Cat category;
    };
    const Case cases[] = {
        {"field past the last", {0, 99}, false, Cat::MissingField},
        {"negative field", {-1}, false, Cat::MissingField},
        {"no current row", {0}, true, Cat::NoCurrentRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.atEnd) {
            while (!rs->IsEOF())
                rs->MoveNext();
        } else {
            // The read loop left the set at EOF, so the missing-field cases first go back to a
            // row; the no-current-row case instead moves on to EOF.
            rs->MoveFirst();
        }
        // Sized to the request so ReadValues has a slot for each index even though it is expected
        // to throw.
        std::vector<QVariant> values(c.fields.size());
        try {
            rs->ReadValues(c.fields, values.data());
            ADD_FAILURE() << "no throw";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), c.category);
        }
    }
}

// --- positions and paging -----------------------------------------------------------------------

TEST_P(DbContract, MovesStopAtTheEnds)
{
    auto rs = db->OpenRs(QStringLiteral("Select Code From Goods Order By Code"));
    ASSERT_TRUE(rs);
    // Five seed rows; a freshly opened non-empty set is on its first row, neither BOF nor EOF.
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_FALSE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    rs->MoveLast();
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("C001"));
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    // MoveNext at EOF throws, while the next read at EOF throws with the NoCurrentRow category.
    EXPECT_THROW(rs->MoveNext(), DbError);
    try {
        rs->Fields(0).Value();
        ADD_FAILURE() << "reading at EOF must throw";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::NoCurrentRow);
    }
    // MovePrevious from EOF goes back to the last row.
    rs->MovePrevious();
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("C001"));
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->IsBOF());
    // From BOF, Move(3) counts three rows forward: A001, A002, B001. Move(10) then runs past the
    // end and leaves the set at EOF.
    rs->Move(3);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("B001"));
    rs->Move(10);
    EXPECT_TRUE(rs->IsEOF());

    auto empty = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_TRUE(empty->IsBOF());
    EXPECT_TRUE(empty->IsEOF());
    // MoveFirst on an empty set must not throw.
    EXPECT_NO_THROW(empty->MoveFirst());
    // Moving to the first row of an empty set leaves it before the first and after the last row, with no
    // current row: reading a field says so in words.
    EXPECT_TRUE(empty->IsBOF());
    EXPECT_TRUE(empty->IsEOF());
    try {
        empty->Text(QStringLiteral("Code"));
        ADD_FAILURE() << "a field read with no current row";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::NoCurrentRow);
        // The message must carry the field-reading wording, not only the category.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("读取字段"))) << e.what();
    }
}

TEST_P(DbContract, PagesCutTheRowsByPageSize)
{
    // Twenty extra rows P00 to P19, zero-padded to two digits, with Qty equal to the number,
    // giving 25 rows in all.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods (Code, Qty) Values ('P%1', %2)")
                                    .arg(i, 2, 10, QLatin1Char('0'))
                                    .arg(i)));
    // Order By ID keeps the five seed rows first, then P00 to P19 in insert order.
    auto rs = db->OpenRs(QStringLiteral("Select Code From Goods Order By ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 25);
    struct Case {
        int pageSize, page, firstPosition, pageCount;
    };
    // With 25 rows: size 10 gives 3 pages and page 3 starts at row 21; size 24 gives 2 pages, the
    // second holding only row 25; size 600 gives a single page.
    const Case cases[] = {{10, 1, 1, 3}, {10, 3, 21, 3}, {600, 1, 1, 1}, {5, 5, 21, 5}, {1, 25, 25, 25}, {24, 2, 25, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "page size " << c.pageSize << ", page " << c.page);
        // The page count is read right after SetPageSize, before any page is chosen.
        rs->SetPageSize(c.pageSize);
        EXPECT_EQ(rs->PageCount(), c.pageCount);
        rs->SetAbsolutePage(c.page);
        EXPECT_EQ(rs->AbsolutePosition(), c.firstPosition);
        EXPECT_EQ(rs->AbsolutePage(), c.page);
    }
    rs->SetPageSize(10);
    // With size 10 there are three pages, so page 4 and page 0 are both out of range.
    EXPECT_THROW(rs->SetAbsolutePage(4), DbError);
    EXPECT_THROW(rs->SetAbsolutePage(0), DbError);
    // The grid loader's way: first row, then (page - 1) * size rows on.
    rs->MoveFirst();
    // MoveFirst then Move(20) lands on row 21; rows 6 to 25 are P00 to P19, so row 21 is P15.
    rs->Move(20);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("P15"));
    rs->MoveLast();
    rs->MoveNext();
    // Past the last row AbsolutePage gives a negative value instead of a page number.
    EXPECT_EQ(rs->AbsolutePage(), -3);
}

// --- changes through record sets ----------------------------------------------------------------

TEST_P(DbContract, AddNewOnAnEmptySelectStoresTheRowAndGivesItsNewId)
{
    // An empty select on one table must still allow AddNew; ReadOnlyReason is printed if it does
    // not.
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->CanUpdate()) << rs->ReadOnlyReason().toStdString();
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("N001");
    // The text "3.5" must convert to the MONEY column at assignment.
    rs->Fields(QStringLiteral("Price")) = QStringLiteral("3.5");      // text into money
    rs->Fields(QStringLiteral("BuyDate")) = QDate(2024, 3, 5);
    rs->Fields(QStringLiteral("Flag")) = true;
    rs->Update();
    // After Update the new row stays current, with the id the engine gave it; the seed rows hold 1
    // to 5, so the first new row gets 6.
    const int id = rs->Value(QStringLiteral("ID")).toInt();
    EXPECT_EQ(id, 6);
    // Status was never assigned, so the row read back holds the column default.
    EXPECT_EQ(rs->Value(QStringLiteral("Status")).toInt(), 1);  // the column default
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("N002");
    rs->Update();
    EXPECT_EQ(rs->Value(QStringLiteral("ID")).toInt(), 7);
    // N002 had only Code set, so Price, BuyDate and Flag come back null.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code, Price, BuyDate, Flag From Goods Where ID >= 6 Order By ID")),
              QStringList({"N001|3.5|2024-03-05|True", "N002|NULL|NULL|NULL"}));
}

TEST_P(DbContract, ChangedFieldsAreWrittenBackByKey)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A002'"));
    ASSERT_TRUE(rs);
    rs->Fields(QStringLiteral("Qty")) = 42;
    // The quote and '#' check that the write-back puts the text in unchanged.
    rs->Fields(QStringLiteral("Name")) = QStringLiteral("新名'称#");
    EXPECT_EQ(rs->Value(QStringLiteral("Qty")).toInt(), 42);  // the edit is read back before Update
    rs->Update();
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty, Name From Goods Where Code = 'A002'")), QStringList({"42|新名'称#"}));
    // A second connection sees the change.
    auto other = backend()->reopen(*db);
    auto rs2 = other->OpenRs(QStringLiteral("Select Qty From Goods Where Code = 'A002'"));
    ASSERT_TRUE(rs2);
    EXPECT_EQ(rs2->Value(QStringLiteral("Qty")).toInt(), 42);
}

TEST_P(DbContract, MovingOnWritesAPendingEditAndCancelUpdateDropsIt)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Order By Code"));
    ASSERT_TRUE(rs);
    rs->Fields(QStringLiteral("Qty")) = 11;
    // Moving off A001 with a pending edit stores Qty 11 without an explicit Update.
    rs->MoveNext();  // writes A001
    rs->Fields(QStringLiteral("Qty")) = 99;
    // Drops the edit to 99, so A002 shows its stored Qty 3 again.
    rs->CancelUpdate();
    EXPECT_EQ(rs->Value(QStringLiteral("Qty")).toInt(), 3);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("Z999");
    // Cancelling an AddNew adds no row and returns to the row that was current, A002.
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("A002"));
    // Z999 never reached the table, so only A001 (11) and A002 (3) are listed.
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty From Goods Where Code In ('A001', 'A002', 'Z999') Order By Code")),
              QStringList({"11", "3"}));
}

TEST_P(DbContract, DeleteInALoopRemovesEveryRow)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Flag = True"));
    ASSERT_TRUE(rs);
    int deleted = 0;
    while (!rs->IsEOF()) {
        // After Delete, MoveNext goes on to the next matching row, so the loop meets each of the
        // three Flag = True rows once.
        rs->Delete();
        ++deleted;
        rs->MoveNext();
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods Order By Code")), QStringList({"A002", "b002"}));
}

TEST_P(DbContract, AValueTheColumnCannotHoldIsRefusedAtAssignment)
{
    struct Case {
        const char *field;
        QVariant value;
    };
    // Each value must be refused when assigned with Conversion: text that is not a number, date or
    // yes/no, a null string for an INTEGER, 21 characters into VARCHAR(20), 70000 into SMALLINT
    // and -1 into TINYINT.
    const Case cases[] = {
        {"Qty", QStringLiteral("abc")},
        {"Qty", QString()},
        {"Price", QStringLiteral("1,2x")},
        {"BuyDate", QStringLiteral("not a date")},
        {"Flag", QStringLiteral("maybe")},
        {"Code", QStringLiteral("123456789012345678901")},  // 21 characters into VARCHAR(20)
        {"Small", 70000},
        {"Tiny", -1},
    };
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
    ASSERT_TRUE(rs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        try {
            rs->Fields(QString::fromLatin1(c.field)) = c.value;
            ADD_FAILURE() << "accepted " << c.value.toString().toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), Cat::Conversion);
        }
    }
    // Drops any part of an edit the refused assignments may have left before the good values are
    // set.
    rs->CancelUpdate();
    // Values that convert are taken.
    rs->Fields(QStringLiteral("Qty")) = QStringLiteral(" 12 ");
    rs->Fields(QStringLiteral("BuyDate")) = QStringLiteral("2024/3/5");
    rs->Fields(QStringLiteral("Flag")) = 0;
    rs->Update();
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty, BuyDate, Flag From Goods Where Code = 'A001'")),
              QStringList({"12|2024-03-05|False"}));
}

TEST_P(DbContract, AJoinIsReadOnlyAndSaysWhy)
{
    backend()->createTable(*db, QStringLiteral("Grp"), {{QStringLiteral("GName"), QStringLiteral("VARCHAR(20)"), {}}});
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Grp (GName) Values ('g1')")));
    // Grp's only row gets ID 1, which matches A001, so the join gives one row.
    auto rs = db->OpenRs(QStringLiteral("Select G.GName, M.Code From Grp G, Goods M Where M.ID = G.ID"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_FALSE(rs->CanUpdate());
    EXPECT_FALSE(rs->ReadOnlyReason().isEmpty());
    try {
        // Writing to a read-only set is refused at assignment with ReadOnly, before any Update.
        rs->Fields(QStringLiteral("Code")) = QStringLiteral("X");
        ADD_FAILURE() << "a join must not be written";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::ReadOnly);
    }
    auto sum = db->OpenRs(QStringLiteral("Select Sum(Qty) As S From Goods"));
    ASSERT_TRUE(sum);
    // A set with only an aggregate cannot take a new row either.
    EXPECT_THROW(sum->AddNew(), DbError);
}

TEST_P(DbContract, AClonePositionsItselfButSharesTheRows)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Order By Code"));
    ASSERT_TRUE(rs);
    // The original is left on the last row so the clone's own position can be checked.
    rs->MoveLast();
    auto clone = rs->Clone();
    ASSERT_TRUE(clone);
    // A clone starts on the first row, A001, whatever the position of the set it came from.
    EXPECT_EQ(clone->Text(QStringLiteral("Code")), QStringLiteral("A001"));
    clone->Fields(QStringLiteral("Qty")) = 77;
    clone->Update();
    rs->MoveFirst();
    // The update made through the clone is seen through the original, which shares its rows.
    EXPECT_EQ(rs->Value(QStringLiteral("Qty")).toInt(), 77);
    rs->Close();
    EXPECT_FALSE(rs->IsOpen());
    EXPECT_EQ(clone->RecordCount(), 5);  // closing one leaves the other
    // The closed original refuses to move, while the clone still works.
    EXPECT_THROW(rs->MoveFirst(), DbError);
}

TEST_P(DbContract, ADetachedSetChangesOnlyInMemory)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods"));
    ASSERT_TRUE(rs);
    // After Detach, AddNew, Update and Delete change only the rows held in the set; the table
    // keeps its five rows and never gets MEM.
    rs->Detach();
    EXPECT_TRUE(rs->IsDetached());
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("MEM");
    rs->Fields(QStringLiteral("BuyDate")) = QDateTime(QDate(2024, 5, 6), QTime(10, 20));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 6);
    // The date assigned with a time reads back in the date-and-time text form.
    EXPECT_EQ(rs->Text(QStringLiteral("BuyDate")), QStringLiteral("2024-05-06 10:20:00"));
    rs->MoveFirst();
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    EXPECT_EQ(countOf(QStringLiteral("Goods Where Code = 'MEM'")), 0);
}

// --- binary fields --------------------------------------------------------------------------

TEST_P(DbContract, ChunksMakeUpTheBinaryValueExactly)
{
    struct Case {
        int size;
        int chunk;
    };
    const Case cases[] = {{2500, 1024}, {2048, 1024}, {4097, 4096}, {1, 1024}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes in chunks of " << c.chunk);
        QByteArray bytes(c.size, Qt::Uninitialized);
        for (int i = 0; i < c.size; ++i)
            bytes[i] = char((i * 37 + c.size) & 0xff);
        auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
        ASSERT_TRUE(rs);
        Field pic = rs->Fields(QStringLiteral("Pic"));
        // Clears the field first, so the chunks that follow make up the whole value rather than
        // adding to what was stored.
        pic = QVariant();
        // 2500 bytes in chunks of 1024 makes 1024, 1024 and 452; 2048 splits exactly in two; 4097
        // leaves a one-byte last chunk; a 1-byte value is one short chunk.
        for (int off = 0; off < c.size; off += c.chunk)
            pic.AppendChunk(bytes.mid(off, c.chunk));
        rs->Update();
        EXPECT_EQ(rs->Fields(QStringLiteral("Pic")).ActualSize(), c.size);

        auto back = db->OpenRs(QStringLiteral("Select Pic From Goods Where Code = 'A001'"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Fields(0).ActualSize(), c.size);
        EXPECT_EQ(back->Value(QStringLiteral("Pic")).toByteArray(), bytes);
        QByteArray read;
        // GetChunk(1000) gives the next part on each call and an empty array at the end, which
        // stops the loop.
        for (QByteArray part; !(part = back->Fields(0).GetChunk(1000)).isEmpty();)
            read += part;
        EXPECT_EQ(read, bytes);
    }
}

TEST_P(DbContract, AnInsertThatMeetsAUniqueKeyCanBePassedOver)
{
    // Two users making the same missing row at once: the second insert is passed over, not an error.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table Stock (ID INTEGER PRIMARY KEY, CKName VARCHAR(50), "
                                           "CLCode VARCHAR(50), Amount DOUBLE)")));
    // A unique index over the pair, so only the pair decides whether an insert meets an existing
    // row.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Unique Index ux_Stock ON Stock (CKName, CLCode)")));
    struct Case {
        const char *what;
        int id;
        const char *ck;
        bool inserted;
    } cases[] = {{"new pair", 1, "A", true}, {"same pair", 2, "A", false}, {"same pair, other case", 3, "a", false},
                 {"other pair", 4, "B", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // On Conflict Do Nothing must pass over a clash with success; RowsAffected then tells
        // whether a row was added.
        EXPECT_TRUE(db->ExecParams(QStringLiteral("Insert Into Stock (ID, CKName, CLCode, Amount) Values (?, ?, 'X', 5) "
                                                  "On Conflict (CKName, CLCode) Do Nothing"),
                                   {c.id, QString::fromLatin1(c.ck)}))
            << db->GetLastError().toStdString();
        // 'a' clashes with 'A' because text compares ignoring case, so only IDs 1 and 4 go in.
        EXPECT_EQ(db->RowsAffected(), c.inserted ? 1 : 0);
    }
    EXPECT_EQ(rowsOf(QStringLiteral("Select ID, CKName From Stock Order By ID")), (QStringList{"1|A", "4|B"}));
}

// --- failures ---------------------------------------------------------------------------------

TEST_P(DbContract, AFailedStatementReturnsFalseAndKeepsItsReason)
{
    struct Case {
        const char *what;
        QString sql;
        Cat category;
    };
    // Each bad statement must give the same category from ExecSql, from LastError and from
    // ExecSqlOrThrow; OpenRs must return null and keep a reason. ID 1 already belongs to A001,
    // hence the Constraint case.
    const Case cases[] = {
        {"malformed", "Selec * Form Goods", Cat::Syntax},
        {"unterminated text", "Select * From Goods Where Name = 'abc", Cat::Syntax},
        {"unbalanced parenthesis", "Select * From Goods Where (Qty > 1", Cat::Syntax},
        {"missing table", "Select * From NoSuchTable", Cat::MissingTable},
        {"missing table in an update", "Update NoSuchTable Set A = 1", Cat::MissingTable},
        {"missing field", "Select NoSuchField From Goods", Cat::MissingField},
        {"duplicate key", "Insert Into Goods (ID, Code) Values (1, 'dup')", Cat::Constraint},
        {"empty text", "   ", Cat::Syntax},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(db->ExecSql(c.sql));
        EXPECT_FALSE(db->GetLastError().isEmpty());
        EXPECT_EQ(db->LastError().category(), c.category) << db->GetLastError().toStdString();
        EXPECT_EQ(db->OpenRs(c.sql), nullptr);
        EXPECT_FALSE(db->GetLastError().isEmpty());
        try {
            db->ExecSqlOrThrow(c.sql);
            ADD_FAILURE() << "ExecSqlOrThrow did not throw";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), c.category);
        }
        // The next good statement clears the error.
        EXPECT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = Qty Where 1 = 0")));
        EXPECT_TRUE(db->GetLastError().isEmpty());
    }
    // None of the failed statements changed the table.
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
}

TEST_P(DbContract, AMissingFieldThrowsMissingField)
{
    auto rs = db->OpenRs(QStringLiteral("Select Code From Goods"));
    ASSERT_TRUE(rs);
    // Name is a Goods column but not in this select, so it is missing here; the empty name is
    // missing too.
    for (const QString &name : {QStringLiteral("Nope"), QStringLiteral("Name"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        try {
            rs->Fields(name).Value();
            ADD_FAILURE() << "no throw";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), Cat::MissingField);
        }
    }
    // The select has one field, so only index 0 exists.
    EXPECT_THROW(rs->Fields(1), DbError);
    EXPECT_THROW(rs->Fields(-1), DbError);
    EXPECT_FALSE(rs->HasField(QStringLiteral("Nope")));
}

TEST_P(DbContract, SeveralStatementsRunAllOrNothing)
{
    // The first update would zero every Qty; the second fails, and the whole batch must leave the
    // table as it was.
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 0; Update NoSuchTable Set A = 1")));
    EXPECT_EQ(db->LastError().category(), Cat::MissingTable);
    // Sum of the seed Qty values: 10 + 3 + 0 + 7 + 20 = 40.
    EXPECT_EQ(scalar(QStringLiteral("Select Sum(Qty) From Goods")), QStringLiteral("40"));
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1; Update Goods Set Qty = Qty + 1")));
    // Every row set to 1 and then raised to 2, so five rows sum to 10.
    EXPECT_EQ(scalar(QStringLiteral("Select Sum(Qty) From Goods")), QStringLiteral("10"));
}

TEST_P(DbContract, QuotedValuesRoundTripWhateverTheyHoldInside)
{
    // Values that hold quotes, '#', a date literal, statement separators, brackets, Like wildcards
    // and a null string; each must be stored and matched back exactly through SqlQuote::text.
    const QStringList values = {QStringLiteral("O'Brien"), QStringLiteral("1#楼"), QStringLiteral("#2024-01-01#"),
                                QStringLiteral("a'; Delete From Goods; --"), QStringLiteral("[x]"), QStringLiteral("\"q\""),
                                QStringLiteral("100%_"), QString()};
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Name = ") + SqlQuote::text(v)
                                + QStringLiteral(" Where Code = 'A001'")))
            << db->GetLastError().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("Select Name From Goods Where Code = 'A001'")), v);
        // The quoted value must also work in a comparison and match exactly the one row.
        EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Goods Where Code = 'A001' And Name = ") + SqlQuote::text(v)),
                  QStringLiteral("1"));
    }
    // No value ran as a statement: all five rows are still there.
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    // Dates and numbers in the system's dialect.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set BuyDate = ") + SqlQuote::date(QDate(2025, 6, 7))
                            + QStringLiteral(", Price = ") + SqlQuote::number(0.1 + 0.2) + QStringLiteral(" Where Code = 'A001'")));
    EXPECT_EQ(rowsOf(QStringLiteral("Select BuyDate, Price From Goods Where Code = 'A001'")), QStringList({"2025-06-07|0.3"}));
}

TEST_P(DbContract, BoundValuesNeverEnterTheText)
{
    ASSERT_TRUE(db->ExecParams(QStringLiteral("Update Goods Set Name = ?, BuyDate = ?, Flag = ? Where Code = ?"),
                               {QStringLiteral("x'); Drop Table Goods; --"), QDate(2024, 7, 1), false, QStringLiteral("A001")}));
    EXPECT_EQ(db->RowsAffected(), 1);
    auto rs = db->OpenRsParams(QStringLiteral("Select Name, BuyDate, Flag From Goods Where Code = ?"), {QStringLiteral("A001")});
    ASSERT_TRUE(rs);
    EXPECT_EQ(rowsOf(*rs), QStringList({"x'); Drop Table Goods; --|2024-07-01|False"}));
    // Two placeholders and one value: the call fails with the Syntax category.
    EXPECT_FALSE(db->ExecParams(QStringLiteral("Update Goods Set Name = ? Where Code = ?"), {QStringLiteral("only one")}));
    EXPECT_EQ(db->LastError().category(), Cat::Syntax);
}

TEST_P(DbContract, ExistenceTests)
{
    // A view that must count as a view, not as a table.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create View v_Goods As Select Code From Goods")));
    struct Case {
        const char *name;
        bool table, view;
    };
    // The table name matches ignoring case; a view is not a table, and an unknown name is neither.
    const Case cases[] = {{"Goods", true, false}, {"goods", true, false}, {"v_Goods", false, true}, {"Nothing", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db->IsExistTable(QString::fromLatin1(c.name)), c.table);
        EXPECT_EQ(db->IsExistTableEx(QString::fromLatin1(c.name)), c.table);
        EXPECT_EQ(db->IsExistView(QString::fromLatin1(c.name)), c.view);
    }
    // ClearTable empties the table but keeps it; on a missing table it fails with MissingTable.
    EXPECT_TRUE(db->ClearTable(QStringLiteral("Goods")));
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 0);
    EXPECT_FALSE(db->ClearTable(QStringLiteral("NoSuchTable")));
    EXPECT_EQ(db->LastError().category(), Cat::MissingTable);
}

// --- new ids ----------------------------------------------------------------------------------

TEST_P(DbContract, NextIdIsTheLargestValuePlusOneAndRefusesWrongNames)
{
    backend()->createTable(*db, QStringLiteral("Empty"), {{QStringLiteral("Code"), QStringLiteral("VARCHAR(10)"), {}}});
    backend()->createTable(*db, QStringLiteral("Below"), {{QStringLiteral("Code"), QStringLiteral("VARCHAR(10)"), {}}});
    // Explicit negative ids, so the largest id in Below is -3.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Below (ID, Code) Values (-5, 'a')")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Below (ID, Code) Values (-3, 'b')")));
    struct Case {
        const char *table;
        const char *column;
        int count;
        qint64 id;
        Cat error;
    };
    // Each table and column is asked once: on a server an id handed out stays reserved.
    const Case cases[] = {
        {"Goods", "", 1, 6, Cat::None},
        {"goods", "Qty", 3, 21, Cat::None},
        {"Empty", "ID", 1, 1, Cat::None},
        {"Below", "", 1, -2, Cat::None},
        {"NoSuchTable", "", 1, 0, Cat::MissingTable},
        {"Goods", "NoSuchColumn", 1, 0, Cat::MissingField},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(db->NextId(QString::fromLatin1(c.table), QString::fromLatin1(c.column), c.count), c.id);
        // A call that succeeds must leave the error category at None.
        EXPECT_EQ(db->LastError().category(), c.error) << db->GetLastError().toStdString();
    }
}

// --- transactions -----------------------------------------------------------------------------

TEST_P(DbContract, TransactionsNestAsSavepoints)
{
    // Reads one row's Qty as text through scalar.
    auto qtyOf = [&](const char *code) {
        return scalar(QStringLiteral("Select Qty From Goods Where Code = '%1'").arg(QLatin1String(code)));
    };
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1 Where Code = 'A001'")));
    ASSERT_TRUE(db->BeginTrans());
    // A second BeginTrans nests; the level counts each open transaction.
    EXPECT_EQ(db->TransLevel(), 2);
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 2 Where Code = 'A002'")));
    // Rolls back only A002's change; A001's change in the outer level stays.
    ASSERT_TRUE(db->RollbackTrans());  // only the inner level
    EXPECT_EQ(qtyOf("A002"), QStringLiteral("3"));
    EXPECT_EQ(qtyOf("A001"), QStringLiteral("1"));
    // Committing the outer level makes A001's 1 permanent and brings the level back to 0.
    ASSERT_TRUE(db->CommitTrans());
    EXPECT_EQ(db->TransLevel(), 0);
    EXPECT_EQ(qtyOf("A001"), QStringLiteral("1"));

    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods")));
    ASSERT_TRUE(db->RollbackTrans());
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    // With no transaction open, both commit and rollback return false.
    EXPECT_FALSE(db->CommitTrans());
    EXPECT_FALSE(db->RollbackTrans());
}

TEST_P(DbContract, AUnitOfWorkRollsBackUnlessCommitted)
{
    {
        // DbTransaction begins a transaction on the database it is given; ok() tells whether that
        // worked.
        DbTransaction tx(*db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods")));
        // The record-set change joins the open transaction, so the rollback removes it along with
        // the delete.
        auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
        rs->AddNew();
        rs->Fields(QStringLiteral("Code")) = QStringLiteral("T1");
        rs->Update();
        // An exception or an early return leaves the scope here without commit.
    }
    // Leaving the scope without commit rolled everything back: the five seed rows are back and T1
    // is absent.
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    {
        DbTransaction outer(*db);
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 0 Where Code = 'A001'")));
        {
            // The inner scope ends without commit, so only its delete is undone and the outer A001
            // change stays.
            DbTransaction inner(*db);
            ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods")));
        }
        EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
        // Committing the outer transaction keeps Qty 0 for A001 and closes every level.
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(scalar(QStringLiteral("Select Qty From Goods Where Code = 'A001'")), QStringLiteral("0"));
    EXPECT_EQ(db->TransLevel(), 0);
}

TEST_P(DbContract, AFailedUpdateKeepsTheEditAndWritesNothing)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
    ASSERT_TRUE(rs);
    // ID 2 belongs to A002, so Update must fail on the unique key.
    rs->Fields(QStringLiteral("ID")) = 2;  // collides with A002
    rs->Fields(QStringLiteral("Qty")) = 500;
    try {
        rs->Update();
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::Constraint);
    }
    // The failed Update leaves the edit pending, to be corrected or cancelled.
    EXPECT_TRUE(rs->EditPending());
    rs->CancelUpdate();
    // Neither the new ID nor Qty 500 reached the table: A001 still has ID 1 and Qty 10.
    EXPECT_EQ(rowsOf(QStringLiteral("Select ID, Qty From Goods Where Code = 'A001'")), QStringList({"1|10"}));
}

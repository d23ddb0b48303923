// What the system's SQL and schema statements become on the PostgreSQL server: texts in, texts out.
#include "platform/db/SqlDialect.h"
#include "platform/db/pg/PgDdl.h"
#include "platform/db/pg/PgDialect.h"

#include <gtest/gtest.h>

// Each text goes through translateText with postgresRules and must come out exactly as listed, so
// any change to spacing or case in the rewrite breaks a case. A Top n becomes FETCH FIRST n ROWS
// WITH TIES, which also keeps rows that tie with the n-th one on the sort key. Every Order By term
// without a Nulls of its own gets NULLS FIRST when ascending and NULLS LAST with Desc. A term that
// already has one is left alone.
TEST(PgTranslator, RewritesTheSystemsSqlForTheServer)
{
    struct Case {
        const char *access;
        const char *pg;
    };
    // Worked cases: A & B & 'x' yields NULL only when all three operands are null, so num_nulls is
    // compared with the count 3; otherwise concat is used, which skips nulls. The + turns into ||
    // only beside a string literal, so A + 1 * 2 stays numeric. #1/31/2024# is read month first
    // and written as TIMESTAMP '2024-01-31', and a time given to the minute gains :00 seconds.
    // True and False become -1 and 0, and a bare column in IIf is tested with <> 0. Each ? becomes
    // $1, $2 in order, and a # inside quotes is not a date.
    const Case cases[] = {
        {"Delete * From T Where A=1", "Delete From T Where A=1"},
        {"Select Top 5 * From T Order By A", "Select * From T Order By A NULLS FIRST FETCH FIRST 5 ROWS WITH TIES"},
        // Null sorts below every value, as in single-user mode: the largest value comes first with Desc.
        {"Select Top 1 PiHao From V Where A=1 Order By PiHao Desc", "Select PiHao From V Where A=1 Order By PiHao Desc NULLS LAST FETCH FIRST 1 ROWS WITH TIES"},
        {"Select A From T Order By Sum(B) Desc, [C], D Nulls Last", "Select A From T Order By Sum(B) Desc NULLS LAST, C NULLS FIRST, D Nulls Last"},
        {"Select A From T Union Select B From U Order By 1", "Select A From T Union Select B From U Order By 1 NULLS FIRST"},
        {"Select A From T Where B In (Select Top 2 B From U Order By C)",
         "Select A From T Where B In (Select B From U Order By C NULLS FIRST FETCH FIRST 2 ROWS WITH TIES)"},
        {"Select A & B & 'x' From T",
         "Select (CASE WHEN num_nulls(A, B, 'x') = 3 THEN NULL ELSE concat(A, B, 'x') END) From T"},
        {"Select 'No.' + Code From T", "Select ('No.' || Code) From T"},
        {"Select A + 1 * 2 From T", "Select A + 1 * 2 From T"},
        {"Where D > #2024-01-31# - 7", "Where D > TIMESTAMP '2024-01-31' - 7"},
        {"Where D = #2024-01-31 10:20#", "Where D = TIMESTAMP '2024-01-31 10:20:00'"},
        {"Where D = #1/31/2024#", "Where D = TIMESTAMP '2024-01-31'"},
        {"Where A = True Or B = False", "Where A = -1 Or B = 0"},
        {"Select IIf(A > 1, 'y', 'n') From T", "Select (CASE WHEN A > 1 THEN 'y' ELSE 'n' END) From T"},
        {"Select IIf(IsHide, 'y', 'n') From T", "Select (CASE WHEN (IsHide <> 0) THEN 'y' ELSE 'n' END) From T"},
        {"Select Switch(A = 1, 'x', A = 2, 'y') From T", "Select (CASE WHEN A = 1 THEN 'x' WHEN A = 2 THEN 'y' END) From T"},
        {"Select Year(D), Format$(D, 'yyyy'), Format(N) From T", "Select Year(D), lw_format(D, 'yyyy'), CAST(N AS text) From T"},
        {"Select GetDate(), Now(), Date() From T",
         "Select LOCALTIMESTAMP(0), LOCALTIMESTAMP(0), CAST(CURRENT_DATE AS timestamp) From T"},
        {"Select IsNull(A, 0), Nz(B, ''), Nz(C) From T Where IsNull(D)",
         "Select coalesce(A, 0), coalesce(B, ''), C From T Where (D IS NULL)"},
        {"Select Convert(varchar(10), D, 120) From T",
         "Select left(to_char(CAST(D AS timestamp), 'YYYY-MM-DD HH24:MI:SS'), 10) From T"},
        {"Select Convert(varchar(8), D, 112), Convert(int, A), Convert(money, B) From T",
         "Select left(to_char(CAST(D AS timestamp), 'YYYYMMDD'), 8), CAST(round(CAST(A AS numeric)) AS integer), "
         "CAST(B AS numeric(19,4)) From T"},
        {"Select DateDiff(day, A, B), DateAdd(mm, 1, A), DatePart(yy, A) From T",
         "Select DateDiff('d', A, B), DateAdd('m', 1, A), DatePart('yyyy', A) From T"},
        {"Select CInt(A), CLng(B), CDbl(C), CStr(D), CDate(E), CCur(F) From T",
         "Select CAST(CAST(A AS double precision) AS integer), CAST(CAST(B AS double precision) AS integer), "
         "CAST(C AS double precision), CAST(D AS text), CAST(E AS timestamp), CAST(F AS numeric(19,4)) From T"},
        {"Select Int(A), Fix(B), Sgn(C), Sqr(D), Round(E), Round(F, 2) From T",
         "Select floor(A), trunc(B), sign(C), sqrt(D), round(CAST(E AS numeric)), round(CAST(F AS numeric), 2) From T"},
        {"Select 7 Mod 3, A Mod 2 From T", "Select (7 % 3), (CAST(CAST(A AS double precision) AS bigint) % 2) From T"},
        {"Select A \\ 4 From T", "Select (CAST(CAST(A AS double precision) AS bigint) / 4) From T"},
        {"Select CharIndex('-', A), CharIndex('-', A, 3), SubString(A, 2, 3) From T",
         "Select instr(A, '-'), instr(3, A, '-'), substr(A, 2, 3) From T"},
        {"Select Asc(A) + 1, AscW(B) From T Order By A Asc, B Desc",
         "Select ascii(A) + 1, ascii(B) From T Order By A Asc NULLS FIRST, B Desc NULLS LAST"},
        {"Select Space(2), String(3, '*'), Chr(65) From T",
         "Select repeat(' ', 2), repeat(left(CAST('*' AS text), 1), 3), chr(65) From T"},
        {"Select StDev(A), Var(B), First(C), Last(D) From T",
         "Select stddev_samp(A), var_samp(B), First(C), Last(D) From T"},
        {"Select [Code], [Unit Price], [Order], [Left] From [T]",
         "Select Code, \"unit price\", \"order\", \"left\" From T"},
        {"Select \"Code\" From T", "Select Code From T"},
        {"Select A From T Where B = ? And C = ?", "Select A From T Where B = $1 And C = $2"},
        {"Select A From T Where N = '1#楼' Or M Like '%#%'", "Select A From T Where N = '1#楼' Or M Like '%#%'"},
        {"Select Mid$(A, 2), Len(B), UCase(C) From T", "Select Mid(A, 2), Len(B), UCase(C) From T"},
    };
    // Bracketed names lose their brackets when plain, and become quoted lower case when they hold
    // a space or a reserved word, the same rule pgName follows below. A double-quoted plain name
    // loses its quotes.
    for (const Case &c : cases) {
        // The trace names the input text, so a failing expectation shows which case broke.
        SCOPED_TRACE(c.access);
        // Functions with a server counterpart are renamed or wrapped in CAST. Year, Mid, Len,
        // UCase, First and Last pass through by name, with only the $ dropped from Mid$.
        EXPECT_EQ(SqlDialect::translateText(QString::fromUtf8(c.access), lwpg::postgresRules()).toStdString(),
                  std::string(c.pg));
    }
}

// translate, unlike translateText, returns the statements with their details. A Select ... into is
// not turned into server SQL: the target table is reported apart in intoTable, spelled as written.
// The into clause is taken out of sql, so the engine can make the table itself.
TEST(PgTranslator, SelectIntoIsLeftToTheEngine)
{
    // The runs of blanks around each word check that the into clause is found however it is
    // spaced.
    const SqlDialect::Translation t =
        SqlDialect::translate(QStringLiteral("Select   *   into   Anly_X007   From   Anly_X Where A > 1"), lwpg::postgresRules());
    // ok() and the single statement are asserted first because statements[0] is read below.
    ASSERT_TRUE(t.ok());
    ASSERT_EQ(t.statements.size(), 1u);
    EXPECT_EQ(t.statements[0].intoTable, QStringLiteral("Anly_X007"));
    // The check ignores case, so no spelling of into may remain in the text sent to the server.
    EXPECT_FALSE(t.statements[0].sql.contains(QLatin1String("into"), Qt::CaseInsensitive));
}

// rewriteDdl is called with true here and with false in the next test. With true, a counter column
// takes its values from lw_next_id, with the table and column names in lower case. Text types
// become citext unless COLLATE BINARY is given, which keeps varchar(n). YESNO and Long become
// integer, MONEY and Currency numeric(19,4), DATETIME timestamp and LONGBINARY bytea.
// CURRENT_TIMESTAMP as a default becomes LOCALTIMESTAMP(0). A created table is written one column
// to a line, indented by two spaces.
TEST(PgSchemaStatements, TypesAndOptionsAreMadeFitForTheServer)
{
    struct Case {
        const char *sql;
        lwpg::PgDdl::Kind kind;
        const char *server;
        const char *declared;  // "Column:TYPE, ..." of the remembered columns
    };
    using K = lwpg::PgDdl::Kind;
    // The declared list keeps each column as written, with its type word in the system's spelling,
    // upper-cased: Qty Long is remembered as LONG, and int IDENTITY(1,1) as COUNTER. A table-level
    // PRIMARY KEY declares no column. Drops and indexes leave the list empty, and an index loses
    // its COLLATE and With Primary parts. Kind None marks a statement passed through unchanged, as
    // with the view and the added constraint.
    const Case cases[] = {
        {"CREATE TABLE Anly_A (ID COUNTER PRIMARY KEY, Name TEXT(50) COLLATE NOCASE, Flag YESNO, Amt MONEY, "
         "D DATETIME, Memo MEMO, Pic LONGBINARY, Code VARCHAR(20) COLLATE BINARY)",
         K::CreateTable,
         "CREATE TABLE Anly_A (\n  ID integer DEFAULT lw_next_id('anly_a', 'id') PRIMARY KEY,\n  Name citext,\n"
         "  Flag integer,\n  Amt numeric(19,4),\n  D timestamp,\n  Memo citext,\n  Pic bytea,\n  Code varchar(20)\n)",
         "ID:COUNTER, Name:TEXT(50), Flag:YESNO, Amt:MONEY, D:DATETIME, Memo:MEMO, Pic:LONGBINARY, Code:VARCHAR(20)"},
        {"Create Table T (ID int IDENTITY(1,1) NOT NULL, Qty Long DEFAULT 0, Price Currency, Stamp DATETIME DEFAULT CURRENT_TIMESTAMP)",
         K::CreateTable,
         "Create Table T (\n  ID integer DEFAULT lw_next_id('t', 'id') NOT NULL,\n  Qty integer DEFAULT 0,\n"
         "  Price numeric(19,4),\n  Stamp timestamp DEFAULT LOCALTIMESTAMP(0)\n)",
         "ID:COUNTER, Qty:LONG, Price:CURRENCY, Stamp:DATETIME"},
        {"CREATE TABLE K (A INTEGER, B INTEGER, PRIMARY KEY (A, B))", K::CreateTable,
         "CREATE TABLE K (\n  A integer,\n  B integer,\n  PRIMARY KEY (A, B)\n)", "A:INTEGER, B:INTEGER"},
        {"Alter Table Pub_TypeDetail Add IsSys YESNO", K::AddColumns,
         "Alter Table Pub_TypeDetail ADD COLUMN IsSys integer", "IsSys:YESNO"},
        {"ALTER TABLE T ADD COLUMN Remark Text(200), Price2 Double", K::AddColumns,
         "ALTER TABLE T ADD COLUMN Remark citext, ADD COLUMN Price2 double precision", "Remark:TEXT(200), Price2:DOUBLE"},
        {"Alter Table T Alter Column Name varchar(100)", K::AlterColumn,
         "Alter Table T ALTER COLUMN Name TYPE citext USING CAST(Name AS citext)", "Name:VARCHAR(100)"},
        {"Alter Table T Drop Column A, B", K::DropColumns, "Alter Table T DROP COLUMN A, DROP COLUMN B", ""},
        {"Drop Table Anly_A007", K::DropTables, "Drop Table Anly_A007", ""},
        {"Create Index ix_T_Code On T (Code COLLATE NOCASE) With Primary", K::CreateIndex,
         "Create Index ix_T_Code On T (Code)", ""},
        {"Create View v_T As Select * From T", K::None, "Create View v_T As Select * From T", ""},
        {"Alter Table T Add Constraint pk_T Primary Key (ID)", K::None, "Alter Table T Add Constraint pk_T Primary Key (ID)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const lwpg::PgDdl d = lwpg::rewriteDdl(QString::fromUtf8(c.sql), true);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.sql.toStdString(), std::string(c.server));
        // Each remembered column is shown as spelled:declType and joined in declaration order, so
        // the expected text also pins the order.
        QStringList declared;
        for (const lwpg::PgColumnDecl &col : d.columns)
            declared << col.spelled + QLatin1Char(':') + col.declType;
        EXPECT_EQ(declared.join(QStringLiteral(", ")).toStdString(), std::string(c.declared));
    }
}

// With false, the counter column gets no lw_next_id default and becomes GENERATED BY DEFAULT AS
// IDENTITY, an identity that still accepts ids given explicitly.
TEST(PgSchemaStatements, WithoutTheSupportObjectsACounterIsAnIdentity)
{
    const lwpg::PgDdl d = lwpg::rewriteDdl(QStringLiteral("CREATE TABLE T (ID COUNTER PRIMARY KEY, A INTEGER)"), false);
    EXPECT_EQ(d.sql, QStringLiteral("CREATE TABLE T (\n  ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,\n  A integer\n)"));
}

// pgName leaves a plain name unquoted and in its own case, since the server folds unquoted names
// to lower case and so matches it whatever its spelling. Reserved words such as Order, User and
// Limit, names with a space and names starting with a digit are quoted and lower-cased, so the
// quoted form equals what folding would give. A name of non-ASCII letters stays bare, and an
// embedded double quote is doubled inside the quotes.
TEST(PgNames, ReservedAndUnusualNamesAreQuotedInLowerCase)
{
    struct Case {
        const char *name;
        const char *server;
    };
    const Case cases[] = {{"Code", "Code"},         {"Order", "\"order\""}, {"User", "\"user\""},
                          {"Unit Price", "\"unit price\""}, {"名称", "名称"},  {"1st", "\"1st\""},
                          {"Limit", "\"limit\""}, {"a\"b", "\"a\"\"b\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lwpg::pgName(QString::fromUtf8(c.name)).toStdString(), std::string(c.server));
    }
}

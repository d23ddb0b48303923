// The generator of the shipped databases: reading row files, translating declared types for both engines,
// refusing schema text it cannot carry faithfully, and building a file in one piece.
#include "DataText.h"
#include "ShippedDb.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

using lwtest::s;

// Wraps the column list in a one-statement CREATE TABLE named T with the source name "t.sql", so
// parse errors come back prefixed "t.sql:1: ". For example, "ID INTEGER PRIMARY KEY, A INTEGER" is
// parsed as "CREATE TABLE T (ID INTEGER PRIMARY KEY, A INTEGER)". Callers judge success only by
// whether error is empty, because a default Table is returned either way.
lwdata::Table parseOne(const QString &columns, QString *error)
{
    const QList<lwdata::Statement> st = lwdata::splitSql(QStringLiteral("CREATE TABLE T (") + columns + u')', QStringLiteral("t.sql"), error);
    lwdata::Table t;
    // The statement is parsed only when the split yields exactly one statement; otherwise t stays
    // empty and the caller learns of it only through whatever error splitSql left.
    if (st.size() == 1)
        lwdata::parseCreateTable(st.first(), &t, error);
    return t;
}

// A data folder with one database "main" (and optionally more lines in databases.txt).
struct MiniData {
    // The temporary folder lives as long as the MiniData, so every file a test writes and every
    // database it builds share one lifetime.
    lwtest::TempDataDir dir;
    // Row and schema sources go under "data/", which is the folder load() reads.
    void write(const QString &name, const QString &text) { dir.writeText(QStringLiteral("data/") + name, text); }
    QString dataDir() const { return dir.file(QStringLiteral("data")); }
    // Built databases land in "Data", the folder the tests open with ShippedDb.
    QString outDir() const { return dir.file(QStringLiteral("Data")); }
    // Each call loads the data folder afresh, so files written between two builds are picked up.
    // The && stops before building when loading fails, and error then holds the load failure.
    bool build(const QString &db, QString *error)
    {
        lwdata::DataSet set;
        return set.load(dataDir(), error) && set.buildSqlite(db, outDir(), error);
    }
};

} // namespace

// The input ends its header with CRLF and its last row with an extra blank line; exactly two rows
// must come out, so the trailing empty line makes no row. Each field carries three facts apart:
// given (the field had content or quotes), null (\N) and text. This is how an empty field, which
// takes the column default, is told apart from "", which is an empty string.
TEST(RowFiles, CsvFieldsKeepTextNullsAndDefaultsApart)
{
    QStringList header;
    QList<QList<lwdata::CsvField>> rows;
    QString error;
    ASSERT_TRUE(lwdata::parseCsv(QStringLiteral("A,B,C,D\r\n\"x, y\",,\\N,\"\"\n\"say \"\"hi\"\"\",\"two\nlines\",3,4\n\n"),
                                 &header, &rows, &error)) << s(error);
    EXPECT_EQ(header, (QStringList{"A", "B", "C", "D"}));
    ASSERT_EQ(rows.size(), 2);
    const struct {
        int row, col;
        const char *text;
        bool given, null;
    } cases[] = {
        {0, 0, "x, y", true, false},     // quoted comma stays in the field
        {0, 1, "", false, false},        // empty: the column's default
        {0, 2, "\\N", true, true},       // NULL
        {0, 3, "", true, false},         // "": an empty text
        {1, 0, "say \"hi\"", true, false},
        {1, 1, "two\nlines", true, false},
        {1, 3, "4", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << ',' << c.col);
        const lwdata::CsvField &f = rows[c.row][c.col];
        EXPECT_EQ(f.given, c.given);
        EXPECT_EQ(f.null, c.null);
        // A NULL field's text is left unchecked, because only the null flag is meant to carry it.
        if (!c.null) {
            EXPECT_EQ(f.text, QString::fromUtf8(c.text));
        }
    }
}

// The three inputs are a row with more fields than the header, a quote that never closes, and an
// empty text with no header at all. Each must return false and also leave a message.
TEST(RowFiles, MalformedCsvIsRefused)
{
    const char *cases[] = {"A,B\n1,2,3\n", "A,B\n\"1,2\n", ""};
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        QStringList header;
        QList<QList<lwdata::CsvField>> rows;
        QString error;
        EXPECT_FALSE(lwdata::parseCsv(QString::fromUtf8(text), &header, &rows, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Observed mapping: text with no collation gets COLLATE NOCASE in SQLite and citext in PostgreSQL,
// while COLLATE BINARY keeps a plain varchar. Number types with no default gain DEFAULT 0.
// PostgreSQL names are lower-cased, and reserved words such as Left and NotNull stay quoted in
// both engines. NUMERIC(18, 4) loses the space, and CURRENT_TIMESTAMP becomes a local-time
// expression in each engine.
TEST(SchemaText, DeclaredTypesTranslateForBothEngines)
{
    const struct {
        const char *declared, *sqlite, *pg;
    } cases[] = {
        {"Code VARCHAR(50)", "Code VARCHAR(50) COLLATE NOCASE", "code citext"},
        {"Code VARCHAR(50) COLLATE BINARY", "Code VARCHAR(50) COLLATE BINARY", "code varchar(50)"},
        {"Remark TEXT", "Remark TEXT COLLATE NOCASE", "remark citext"},
        {"Amount DOUBLE", "Amount DOUBLE DEFAULT 0", "amount double precision DEFAULT 0"},
        {"Rate FLOAT", "Rate FLOAT DEFAULT 0", "rate real DEFAULT 0"},
        {"Price MONEY", "Price MONEY DEFAULT 0", "price numeric(19,4) DEFAULT 0"},
        {"Qty NUMERIC(18, 4)", "Qty NUMERIC(18,4) DEFAULT 0", "qty numeric(18,4) DEFAULT 0"},
        {"Flag YESNO DEFAULT -1", "Flag YESNO DEFAULT -1", "flag integer DEFAULT -1"},
        {"Note VARCHAR(10) DEFAULT NULL", "Note VARCHAR(10) DEFAULT NULL COLLATE NOCASE", "note citext DEFAULT NULL"},
        {"BillDate DATETIME DEFAULT CURRENT_TIMESTAMP", "BillDate DATETIME DEFAULT (datetime('now','localtime'))",
         "billdate timestamp DEFAULT LOCALTIMESTAMP(0)"},
        {"Stamp TIMESTAMP", "Stamp TIMESTAMP", "stamp timestamp"},
        {"Pic BLOB", "Pic BLOB", "pic bytea"},
        {"Big BIGINT", "Big BIGINT DEFAULT 0", "big bigint DEFAULT 0"},
        {"Small TINYINT", "Small TINYINT DEFAULT 0", "small smallint DEFAULT 0"},
        {"Left INTEGER", "\"Left\" INTEGER DEFAULT 0", "\"left\" integer DEFAULT 0"},
        {"\"NotNull\" INTEGER", "\"NotNull\" INTEGER DEFAULT 0", "\"notnull\" integer DEFAULT 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declared);
        QString error;
        // The key column comes first, so the declared column is always at index 1 of a two-column
        // table.
        const lwdata::Table t = parseOne(QStringLiteral("ID INTEGER PRIMARY KEY, ") + QString::fromUtf8(c.declared), &error);
        ASSERT_TRUE(error.isEmpty()) << s(error);
        ASSERT_EQ(t.columns.size(), 2);
        EXPECT_EQ(lwdata::sqliteColumnDdl(t.columns[1], false), QString::fromUtf8(c.sqlite));
        EXPECT_EQ(lwdata::pgColumnDdl(t.columns[1], false), QString::fromUtf8(c.pg));
    }
}

// Only fragments are matched, so the rest of each DDL can change freely. A trailing comma in a
// fragment proves the key column carries no DEFAULT 0 and is followed by another column. The
// one-column table-level key PRIMARY KEY (ID) comes out as a column key with INT widened to
// INTEGER. The two-column key stays table-level and is lower-cased for PostgreSQL.
TEST(SchemaText, KeysTranslateForBothEngines)
{
    const struct {
        const char *columns;
        const char *sqliteFragment, *pgFragment;
    } cases[] = {
        // The database fills COUNTER keys, never reusing a number; explicit values are accepted.
        {"ID COUNTER PRIMARY KEY, A INTEGER", "ID INTEGER PRIMARY KEY AUTOINCREMENT", "id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        // An integer key is the row id (next id given by the program), without a default.
        {"ID INTEGER PRIMARY KEY, A INTEGER", "ID INTEGER PRIMARY KEY,", "id integer PRIMARY KEY,"},
        {"ID INT, A INTEGER, PRIMARY KEY (ID)", "ID INTEGER PRIMARY KEY,", "id integer PRIMARY KEY,"},
        {"Name VARCHAR(150) PRIMARY KEY, A INTEGER", "Name VARCHAR(150) PRIMARY KEY COLLATE NOCASE", "name citext PRIMARY KEY"},
        {"ID INTEGER, ObjID INTEGER, PRIMARY KEY (ID, ObjID)", "PRIMARY KEY (ID, ObjID)", "PRIMARY KEY (id, objid)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.columns);
        QString error;
        const lwdata::Table t = parseOne(QString::fromUtf8(c.columns), &error);
        ASSERT_TRUE(error.isEmpty()) << s(error);
        EXPECT_TRUE(lwdata::sqliteTableDdl(t).contains(QString::fromUtf8(c.sqliteFragment))) << s(lwdata::sqliteTableDdl(t));
        EXPECT_TRUE(lwdata::pgTableDdl(t).contains(QString::fromUtf8(c.pgFragment))) << s(lwdata::pgTableDdl(t));
    }
}

// Every refusal must name the source and line, here "t.sql:1: ", since all the text sits on one
// line. Names compare without case, so A and a count as one column.
TEST(SchemaText, TextItCannotCarryFaithfullyIsRefused)
{
    const char *cases[] = {
        "ID INTEGER PRIMARY KEY, A LONGTEXT",              // unknown type
        "ID INTEGER PRIMARY KEY, A VARCHAR",               // text without length
        "ID INTEGER PRIMARY KEY, A NUMERIC",               // numeric without precision
        "ID INTEGER PRIMARY KEY, A COUNTER",               // counter that is not the key
        "ID INTEGER PRIMARY KEY, A INTEGER, a TEXT",       // same column twice (names ignore case)
        "ID INTEGER PRIMARY KEY, A INTEGER COLLATE NOCASE", // collation on a number
        "ID INTEGER PRIMARY KEY, A TEXT COLLATE RTRIM",    // collation PostgreSQL has no twin for
        "ID INTEGER PRIMARY KEY, A INTEGER CHECK (A > 0)", // clause outside the portable set
        "ID INTEGER, PRIMARY KEY (Nope)",                  // key column that does not exist
    };
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        QString error;
        parseOne(QString::fromUtf8(c), &error);
        EXPECT_TRUE(error.startsWith(QLatin1String("t.sql:1: "))) << s(error);
    }
}

TEST(Generator, BuildsSchemaRowsAndVersionInOneFile)
{
    MiniData d;
    d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 7\ncopy copy.sys 3 main:Item\n"));
    d.write(QStringLiteral("main/schema.sql"), QStringLiteral(
        "CREATE TABLE Item (ID COUNTER PRIMARY KEY, Code VARCHAR(20), Qty DOUBLE, Made DATETIME DEFAULT CURRENT_TIMESTAMP);\n"
        "CREATE TABLE Other (ID INTEGER PRIMARY KEY, Name VARCHAR(20));\n"
        "CREATE UNIQUE INDEX ux_Item_Code ON Item (Code);\n"
        "CREATE VIEW v_Item AS SELECT ID, Code FROM Item;\n"));
    d.write(QStringLiteral("main/rows/10-Item.csv"), QStringLiteral("ID,Code,Qty\n1,a1,\n2,\\N,2.5\n"));
    d.write(QStringLiteral("main/rows/20-more.sql"), QStringLiteral(
        "-- a comment; with a semicolon\nINSERT INTO Item (Code) VALUES ('b;2');\nINSERT INTO Other (ID, Name) VALUES (1, 'x');\n"));
    QString error;
    // Both builds use the same data folder; copy reads its Item schema and rows from main's
    // sources.
    ASSERT_TRUE(d.build(QStringLiteral("main"), &error)) << s(error);
    ASSERT_TRUE(d.build(QStringLiteral("copy"), &error)) << s(error);

    lwtest::ShippedDb main(d.outDir() + QStringLiteral("/main.sys"));
    ASSERT_TRUE(main.isOpen());
    EXPECT_EQ(main.value(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    // Worked values: ID 1 left Qty empty, so it takes DEFAULT 0 (an integer); ID 2 gave \N for
    // Code. The INSERT from 20-more.sql runs after the CSV's rows 1 and 2, so AUTOINCREMENT gives
    // it 3, and 'B;2' still finds 'b;2' through NOCASE. Made is filled by
    // datetime('now','localtime'), whose "YYYY-MM-DD HH:MM:SS" is 19 characters long.
    const struct {
        const char *sql;
        QVariant expected;
    } cases[] = {
        {"SELECT Qty FROM Item WHERE ID=1", QVariant(qlonglong(0))},      // empty CSV field: the default
        {"SELECT Code IS NULL FROM Item WHERE ID=2", QVariant(qlonglong(1))},
        {"SELECT Qty FROM Item WHERE ID=2", QVariant(2.5)},
        {"SELECT ID FROM Item WHERE Code='B;2'", QVariant(qlonglong(3))}, // database-given id after 2; text ignores case
        {"SELECT length(Made) FROM Item WHERE ID=3", QVariant(qlonglong(19))},
        {"SELECT Count(*) FROM v_Item", QVariant(qlonglong(3))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(main.value(QString::fromUtf8(c.sql)), c.expected);
    }
    // The borrowing database gets the borrowed table with its index and rows, nothing else.
    lwtest::ShippedDb copy(d.outDir() + QStringLiteral("/copy.sys"));
    ASSERT_TRUE(copy.isOpen());
    EXPECT_EQ(copy.tables(), QStringList{QStringLiteral("Item")});
    EXPECT_EQ(copy.value(QStringLiteral("SELECT Count(*) FROM Item")).toInt(), 3);
    EXPECT_EQ(copy.value(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name='ux_Item_Code'")).toInt(), 1);
    EXPECT_EQ(copy.value(QStringLiteral("PRAGMA user_version")).toInt(), 3);
    // The built file must come out writable, not read-only.
    EXPECT_TRUE(QFileInfo(d.outDir() + QStringLiteral("/copy.sys")).isWritable());
}

// "main/schema:Item,Other" lends the two tables and their index but none of main's rows.
TEST(Generator, SchemaOnlyBorrowLendsTablesAndIndexesWithoutRows)
{
    MiniData d;
    d.write(QStringLiteral("databases.txt"),
            QStringLiteral("main main.sys 1\nempty empty.sys 2 main/schema:Item,Other\nbad bad.sys 1 /schema:Item\n"));
    d.write(QStringLiteral("main/schema.sql"), QStringLiteral(
        "CREATE TABLE Item (ID INTEGER PRIMARY KEY, Code VARCHAR(20));\n"
        "CREATE TABLE Other (ID INTEGER PRIMARY KEY);\n"
        "CREATE UNIQUE INDEX ux_Item_Code ON Item (Code);\n"));
    d.write(QStringLiteral("main/rows/10-Item.csv"), QStringLiteral("ID,Code\n1,a1\n"));
    d.write(QStringLiteral("main/rows/20-more.sql"), QStringLiteral("INSERT INTO Other (ID) VALUES (1);\n"));
    QString error;
    // Only the "bad" line lacks a database name, yet building "empty" fails too, so one bad line
    // in databases.txt stops every build until it is rewritten.
    EXPECT_FALSE(d.build(QStringLiteral("empty"), &error)); // a source without a database name is refused
    EXPECT_TRUE(error.contains(QLatin1String("database[/schema]:table"))) << s(error);
    d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 1\nempty empty.sys 2 main/schema:Item,Other\n"));
    ASSERT_TRUE(d.build(QStringLiteral("empty"), &error)) << s(error);
    lwtest::ShippedDb empty(d.outDir() + QStringLiteral("/empty.sys"));
    ASSERT_TRUE(empty.isOpen());
    EXPECT_EQ(empty.tables(), QStringList({QStringLiteral("Item"), QStringLiteral("Other")}));
    EXPECT_EQ(empty.value(QStringLiteral("SELECT Count(*) FROM Item")).toInt(), 0);
    EXPECT_EQ(empty.value(QStringLiteral("SELECT Count(*) FROM Other")).toInt(), 0);
    EXPECT_EQ(empty.value(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name='ux_Item_Code'")).toInt(), 1);
}

// "db:*" takes the whole source (tables, indexes, views, rows) and then the borrower's own rows, which may
// build on the borrowed ones; a fault in the borrower's rows names its own file.
TEST(Generator, BorrowingEverythingTakesTheWholeSourceThenOwnRows)
{
    MiniData d;
    d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 1\ndemo demo.sys 4 main:*\n"));
    d.write(QStringLiteral("main/schema.sql"), QStringLiteral(
        "CREATE TABLE Item (ID INTEGER PRIMARY KEY, Code VARCHAR(20));\n"
        "CREATE TABLE Other (ID INTEGER PRIMARY KEY, ItemID INTEGER);\n"
        "CREATE UNIQUE INDEX ux_Item_Code ON Item (Code);\n"
        "CREATE VIEW v_Item AS SELECT ID, Code FROM Item;\n"));
    d.write(QStringLiteral("main/rows/10-Item.csv"), QStringLiteral("ID,Code\n1,a1\n"));
    d.write(QStringLiteral("main/rows/20-more.sql"), QStringLiteral("INSERT INTO Other (ID, ItemID) VALUES (1, 1);\n"));
    d.write(QStringLiteral("demo/rows/10-Item.csv"), QStringLiteral("ID,Code\n2,d2\n"));
    d.write(QStringLiteral("demo/rows/20-own.sql"), QStringLiteral("UPDATE Other SET ItemID = 2 WHERE ID = 1;\n"));
    QString error;
    ASSERT_TRUE(d.build(QStringLiteral("demo"), &error)) << s(error);
    {
        lwtest::ShippedDb demo(d.outDir() + QStringLiteral("/demo.sys"));
        ASSERT_TRUE(demo.isOpen());
        EXPECT_EQ(demo.tables(), QStringList({QStringLiteral("Item"), QStringLiteral("Other")}));
        EXPECT_EQ(demo.views(), QStringList{QStringLiteral("v_Item")});
        EXPECT_EQ(demo.value(QStringLiteral("SELECT Count(*) FROM v_Item")).toInt(), 2);
        EXPECT_EQ(demo.value(QStringLiteral("SELECT ItemID FROM Other")).toInt(), 2);
        EXPECT_EQ(demo.value(QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE name='ux_Item_Code'")).toInt(), 1);
        EXPECT_EQ(demo.value(QStringLiteral("PRAGMA user_version")).toInt(), 4);
    }
    // The borrowed unique index holds for the borrower's rows too.
    d.write(QStringLiteral("demo/rows/10-Item.csv"), QStringLiteral("ID,Code\n2,a1\n"));
    EXPECT_FALSE(d.build(QStringLiteral("demo"), &error));
    EXPECT_TRUE(error.contains(QLatin1String("demo/rows/10-Item.csv"))) << s(error);
    // The PostgreSQL script carries the whole source as well.
    lwdata::DataSet set;
    // The set is loaded while the CSV still holds the duplicate 'a1'. The CSV is rewritten to 'd2'
    // afterwards, yet the script must contain 'd2', so writePostgres reads the row files when it
    // writes, not when load runs.
    ASSERT_TRUE(set.load(d.dataDir(), &error)) << s(error);
    const QString script = d.outDir() + QStringLiteral("/demo.pg.sql");
    d.write(QStringLiteral("demo/rows/10-Item.csv"), QStringLiteral("ID,Code\n2,d2\n"));
    ASSERT_TRUE(set.writePostgres(QStringLiteral("demo"), script, false, &error)) << s(error);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char *part : {"v_item", "ux_item_code", "'a1'", "'d2'"})
        EXPECT_TRUE(text.contains(QLatin1String(part), Qt::CaseInsensitive)) << part;
}

TEST(Generator, AFaultNamesItsPlaceAndKeepsThePreviousFile)
{
    const struct {
        const char *file, *text, *where;
    } cases[] = {
        {"main/rows/30-bad.sql", "INSERT INTO Item (ID, Code) VALUES (9, 'a1');", "main/rows/30-bad.sql:1: "},        // duplicate code
        {"main/rows/30-bad.sql", "\nINSERT INTO Nope (ID) VALUES (1);", "main/rows/30-bad.sql:2: "},
        {"main/rows/30-bad.sql", "CREATE TABLE X (ID INTEGER PRIMARY KEY);", "main/rows/30-bad.sql:1: "},
        {"main/rows/30-Item.csv", "ID,Nope\n1,2\n", "main/rows/30-Item.csv: "},
        {"main/rows/30-Nope.csv", "ID\n1\n", "main/rows/30-Nope.csv: "},
        {"main/schema/20-more.sql", "CREATE TABLE NoKey (A INTEGER);", "main/schema/20-more.sql:1: "},
        {"main/schema/20-more.sql", "CREATE VIEW v_Bad AS SELECT Nope FROM Item;", "main/schema/20-more.sql:1: "},
        {"main/schema/20-more.sql", "CREATE TABLE Copy (\n  LIKE Nope\n);", "main/schema/20-more.sql:1: "},           // unknown model
        {"main/schema/20-more.sql", "CREATE TABLE A (LIKE B);\nCREATE TABLE B (LIKE A);", "main/schema/20-more.sql:2: "}, // cycle
        {"main/schema/20-more.sql", "\nCREATE COLUMNS S (LIKE S);", "main/schema/20-more.sql:2: "},                    // refers to itself
        {"main/schema/20-more.sql", "CREATE TABLE Copy (ID INTEGER PRIMARY KEY, LIKE Item);", "main/schema/20-more.sql:1: "}, // column twice
        {"main/schema/20-more.sql", "CREATE COLUMNS Item (A INTEGER);", "main/schema/20-more.sql:1: "},                   // set named like a table
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        MiniData d;
        d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 1\n"));
        d.write(QStringLiteral("main/schema/10-item.sql"),
                QStringLiteral("CREATE TABLE Item (ID INTEGER PRIMARY KEY, Code VARCHAR(20));\nCREATE UNIQUE INDEX ux_Code ON Item (Code);\n"));
        d.write(QStringLiteral("main/rows/10-Item.csv"), QStringLiteral("ID,Code\n1,a1\n"));
        QString error;
        ASSERT_TRUE(d.build(QStringLiteral("main"), &error)) << s(error);
        d.write(QString::fromUtf8(c.file), QString::fromUtf8(c.text));
        EXPECT_FALSE(d.build(QStringLiteral("main"), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.where))) << s(error);
        lwtest::ShippedDb kept(d.outDir() + QStringLiteral("/main.sys"));
        EXPECT_EQ(kept.value(QStringLiteral("SELECT Code FROM Item WHERE ID=1")).toString(), QStringLiteral("a1"));
        EXPECT_FALSE(QFileInfo::exists(d.outDir() + QStringLiteral("/main.sys.tmp")));
    }
}

// CREATE COLUMNS names a column set that LIKE copies but that is never built as a table. LIKE may
// name a model from a later file (Model lives in 20-b.sql) and may chain (Chain copies Inherits,
// which copies Line). A model's key comes along only when the copying table declares none: OwnKey
// and TableKey get ID as a plain INTEGER.
TEST(Generator, LikeWritesOutTheModelsColumnsForBothEngines)
{
    // Each copy must come out exactly as the same table written out in full.
    MiniData d;
    d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 1\n"));
    d.write(QStringLiteral("main/schema/10-a.sql"), QStringLiteral(
        "CREATE COLUMNS Line (ID COUNTER PRIMARY KEY, Code VARCHAR(20) COLLATE BINARY, Qty DOUBLE DEFAULT 1, Made DATETIME DEFAULT CURRENT_TIMESTAMP);\n"
        "CREATE TABLE Inherits (LIKE Line, Extra MONEY);\n"            // the set's key comes along
        "CREATE TABLE OwnKey (Tag VARCHAR(10) PRIMARY KEY, LIKE Model);\n" // declares its own key; Model is in a later file
        "CREATE TABLE TableKey (LIKE Model, PRIMARY KEY (Code));\n"
        "CREATE TABLE Chain (LIKE Inherits);\n"));
    d.write(QStringLiteral("main/schema/20-b.sql"), QStringLiteral(
        "CREATE TABLE Model (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Amount NUMERIC(18,4));\n"));
    const struct {
        const char *table, *written;
    } cases[] = {
        {"Inherits", "ID COUNTER PRIMARY KEY, Code VARCHAR(20) COLLATE BINARY, Qty DOUBLE DEFAULT 1, "
                     "Made DATETIME DEFAULT CURRENT_TIMESTAMP, Extra MONEY"},
        {"OwnKey", "Tag VARCHAR(10) PRIMARY KEY, ID INTEGER, Code VARCHAR(20), Amount NUMERIC(18,4)"},
        {"TableKey", "ID INTEGER, Code VARCHAR(20), Amount NUMERIC(18,4), PRIMARY KEY (Code)"},
        {"Chain", "ID COUNTER PRIMARY KEY, Code VARCHAR(20) COLLATE BINARY, Qty DOUBLE DEFAULT 1, "
                  "Made DATETIME DEFAULT CURRENT_TIMESTAMP, Extra MONEY"},
    };
    lwdata::DataSet set;
    lwdata::Schema schema;
    QString error;
    ASSERT_TRUE(set.load(d.dataDir(), &error)) << s(error);
    ASSERT_TRUE(set.schemaOf(QStringLiteral("main"), &schema, &error)) << s(error);
    // Five tables exist: Inherits, OwnKey, TableKey, Chain and Model; Line is not one of them.
    EXPECT_EQ(schema.tables.size(), 5);
    EXPECT_EQ(schema.table(QStringLiteral("Line")), nullptr); // a column set is no table
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const lwdata::Table *got = schema.table(QString::fromUtf8(c.table));
        ASSERT_NE(got, nullptr);
        lwdata::Table want = parseOne(QString::fromUtf8(c.written), &error);
        ASSERT_TRUE(error.isEmpty()) << s(error);
        // parseOne always names its table T, so the name is copied over before the DDL texts are
        // compared.
        want.name = got->name;
        EXPECT_EQ(s(lwdata::sqliteTableDdl(*got)), s(lwdata::sqliteTableDdl(want)));
        EXPECT_EQ(s(lwdata::pgTableDdl(*got)), s(lwdata::pgTableDdl(want)));
    }
    // Beyond matching DDL, the expanded schema must also build into a real SQLite file.
    ASSERT_TRUE(d.build(QStringLiteral("main"), &error)) << s(error);
}

// Expected script parts: the citext extension comes first and table names are lower-cased. Quoted
// "Left" stays quoted but becomes "left", even inside the hand-written index and INSERT, whose
// other names keep their spelling. CSV rows become INSERTs with quotes doubled (O''Brien). setval
// with is_called false makes the next identity max(id)+1, here 6+1=7, and COALESCE gives 1 for an
// empty table. The whole script ends in COMMIT.
TEST(Generator, PostgresScriptMovesIdentitiesPastShippedIds)
{
    MiniData d;
    d.write(QStringLiteral("databases.txt"), QStringLiteral("main main.sys 1\n"));
    d.write(QStringLiteral("main/schema.sql"), QStringLiteral(
        "CREATE TABLE Pos (ID COUNTER PRIMARY KEY, \"Left\" INTEGER, Name VARCHAR(20));\n"
        "CREATE INDEX ix_Pos ON Pos (\"Left\");\n"));
    d.write(QStringLiteral("main/rows/10-Pos.csv"), QStringLiteral("ID,Left,Name\n5,1,O'Brien\n"));
    d.write(QStringLiteral("main/rows/20-pos.sql"), QStringLiteral("INSERT INTO Pos (ID, \"Left\") VALUES (6, 2);\n"));
    lwdata::DataSet set;
    QString error;
    ASSERT_TRUE(set.load(d.dataDir(), &error)) << s(error);
    const QString out = d.dir.file(QStringLiteral("main.pg.sql"));
    ASSERT_TRUE(set.writePostgres(QStringLiteral("main"), out, false, &error)) << s(error);
    const QString sql = lwtest::readText(out);
    for (const char *fragment : {"CREATE EXTENSION IF NOT EXISTS citext;", "CREATE TABLE pos (",
                                 "CREATE INDEX ix_Pos ON Pos (\"left\");",
                                 "INSERT INTO pos (id, \"left\", name) VALUES (5, 1, 'O''Brien');",
                                 "INSERT INTO Pos (ID, \"left\") VALUES (6, 2);",
                                 "SELECT setval(pg_get_serial_sequence('pos', 'id'), COALESCE((SELECT max(id) FROM pos), 0) + 1, false);",
                                 "COMMIT;"})
        EXPECT_TRUE(sql.contains(QString::fromUtf8(fragment))) << fragment;
}

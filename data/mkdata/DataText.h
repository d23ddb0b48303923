#pragma once
// Reading the shipped databases' text (schema, rows, the list of databases) and turning it into SQLite files
// or a PostgreSQL script. Used by the build-time generator `mkdata` and by the definition tests.
// Single-threaded helpers; every failure is returned as a message "file:line: text", nothing throws.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lwdata {

// The declared column types of the schema text and what each stands for.
enum class TypeKind {
    Unknown,
    Integer,   // INTEGER, INT, LONG
    SmallInt,  // SMALLINT
    TinyInt,   // TINYINT, BYTE
    BigInt,    // BIGINT
    Counter,   // COUNTER: an integer key that the database fills (accepts explicit values)
    Float,     // FLOAT, SINGLE
    Double,    // REAL, DOUBLE
    Money,     // MONEY, CURRENCY
    Numeric,   // NUMERIC(p,s), DECIMAL(p,s)
    DateTime,  // DATETIME, DATE
    Timestamp, // TIMESTAMP
    YesNo,     // YESNO, BOOLEAN, BIT: -1 / 0
    VarChar,   // VARCHAR(n), CHAR(n), NVARCHAR(n)
    Text,      // TEXT, MEMO
    Blob       // BLOB, LONGBINARY, IMAGE
};

TypeKind typeKindOf(const QString &typeWord);
bool isNumericKind(TypeKind k);
bool isTextKind(TypeKind k);

struct Column {
    QString name;
    QString declType;       // as written, upper-cased: "VARCHAR(50)", "MONEY"
    TypeKind kind = TypeKind::Unknown;
    int length = 0;         // VARCHAR(n)
    int precision = 0;      // NUMERIC(p,s)
    int scale = 0;
    bool primaryKey = false; // declared PRIMARY KEY on the column itself
    QString defaultExpr;    // text after DEFAULT, empty when none
    QString collate;        // explicit COLLATE name, upper-cased; empty when none
    bool notNull = false;
    bool unique = false;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;      // key columns (column or table constraint)
    QStringList otherConstraints; // table constraints other than the primary key, as written
    QString file;
    int line = 0;

    int columnIndex(const QString &name) const; // case-insensitive; -1 when absent
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }
};

struct Statement {
    // ColumnSet: "CREATE COLUMNS Name (...)", a named list of columns that tables take in with "LIKE Name".
    enum Kind { CreateTable, CreateColumns, CreateIndex, CreateView, Insert, Update, Delete, Other };
    Kind kind = Other;
    QString text;       // without comments and the closing ";"
    QString objectName; // table, index or view created; table written to
    QString onTable;    // CREATE INDEX: its table
    QString file;
    int line = 0;
};

// Splits SQL text into statements (comments removed, quotes respected).
QList<Statement> splitSql(const QString &text, const QString &file, QString *error);
// Parses a CREATE TABLE or CREATE COLUMNS statement. A "LIKE Name" item stands for the columns of the table or
// column set Name, asked of `model` (nullptr, or returning false with an error, refuses it). The copied columns
// bring the model's key only when the statement declares no key of its own.
using ModelLookup = std::function<bool(const QString &name, const Table **model, QString *error)>;
bool parseCreateTable(const Statement &st, Table *table, QString *error, const ModelLookup &model = {});

struct Schema {
    QList<Table> tables;
    QList<Statement> indexes;
    QList<Statement> views;

    const Table *table(const QString &name) const;
    const Statement *view(const QString &name) const;
};

// One database of the list in databases.txt.
struct DatabaseSpec {
    QString name;         // folder under data/
    QString fileName;     // file written into the Data folder
    int version = 0;      // PRAGMA user_version of the file
    QString fromDb;       // borrows tables (schema and rows) from this database ...
    QStringList fromTables; // ... these ones
    bool schemaOnly = false; // written "database/schema:table,...": the tables come without their rows
    // Written "database:*": every table, index and view of the source and all of its row files.
    bool borrowsAll() const { return fromTables.size() == 1 && fromTables.first() == QLatin1String("*"); }
};

// One row file: an .sql file of INSERT/UPDATE/DELETE statements or a .csv file with a header line.
struct RowFile {
    QString path;
    bool csv = false;
    QString table; // CSV only: from the file name "<order>-<Table>[.<tag>].csv"
    QStringList onlyTables; // SQL files borrowed by another database: only statements on these tables
};

class DataSet {
public:
    // dataDir = the data/ folder of the source tree.
    bool load(const QString &dataDir, QString *error);

    const QList<DatabaseSpec> &databases() const { return m_specs; }
    const DatabaseSpec *spec(const QString &name) const;
    // The schema of a database (borrowed tables included).
    bool schemaOf(const QString &name, Schema *schema, QString *error) const;
    // The row files of a database in load order (borrowed tables' files first, filtered to those tables).
    QList<RowFile> rowFilesOf(const QString &name) const;
    QString dataDir() const { return m_dataDir; }

    // Writes <outDir>/<fileName> (through a temporary file, replaced at the end). One transaction.
    bool buildSqlite(const QString &name, const QString &outDir, QString *error) const;
    // The same database as a PostgreSQL script (schema, then rows unless schemaOnly).
    bool writePostgres(const QString &name, const QString &outFile, bool schemaOnly, QString *error) const;

private:
    bool readSchemaFiles(const QString &name, Schema *schema, QString *error) const;

    QString m_dataDir;
    QList<DatabaseSpec> m_specs;
};

// Identifier and type translation (exposed for tests).
QString sqliteColumnDdl(const Column &c, bool soleIntegerKey);
QString sqliteTableDdl(const Table &t);
QString pgColumnDdl(const Column &c, bool soleKey);
QString pgTableDdl(const Table &t);
QString pgIdent(const QString &name);
// Lower-cases double-quoted identifiers of a statement (strings left alone) for PostgreSQL.
QString pgStatement(const QString &sql);

// Reads CSV text: first line = column names. An empty unquoted field = "not given" (the column default);
// \N = NULL; "" = empty text.
struct CsvField {
    QString text;
    bool given = true;
    bool null = false;
};
bool parseCsv(const QString &text, QStringList *header, QList<QList<CsvField>> *rows, QString *error);

} // namespace lwdata

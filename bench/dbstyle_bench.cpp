// The screen designer's automatic layout of a type with 200 offered columns (delete the old fields, read the
// columns, write one field row each, one unit of work) against writing the same 200 rows with one prepared
// statement in one transaction through raw sqlite3.
#include "designers/dlgDBStyleRules.h"
#include "designers/dlgDBStyleStore.h"
#include "platform/db/Quarrydb11.h"

#include "BenchDb.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Number of GridDisp rows seeded for type 7001, and so the number of DBTblField rows each side
// writes per run.
constexpr int kColumns = 200;

QTemporaryDir &dbstyleBenchDir()
{
    // A function-local static keeps the directory, and the database file inside it, alive for the
    // whole process; QTemporaryDir removes it when destroyed at exit.
    static QTemporaryDir dir;
    return dir;
}

// Errors are only printed to stderr, never returned, so a failed statement does not stop the
// benchmark; sqlite3_free on a null message is harmless.
void dbstyleExecRaw(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
    }
}

QString dbstyleBenchFile()
{
    // The cached path makes the build run only once; later calls return early. main calls this
    // before any timing starts.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dbstyleBenchDir().filePath(QStringLiteral("designer.sys"));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // WAL mode is stored in the database file, so every later connection to it inherits it.
    dbstyleExecRaw(db, "PRAGMA journal_mode=WAL");
    dbstyleExecRaw(db, "CREATE TABLE DBTblList (ID INTEGER PRIMARY KEY, ParentID INTEGER, GridType INTEGER, Rows INTEGER, Cols INTEGER)");
    dbstyleExecRaw(db, "CREATE TABLE DBTblField (ID INTEGER PRIMARY KEY, ObjID INTEGER, GridType INTEGER, Row INTEGER, Col INTEGER, "
                       "RowCount INTEGER, ColCount INTEGER, Title TEXT COLLATE NOCASE, Field TEXT COLLATE NOCASE, Code TEXT COLLATE NOCASE, Style INTEGER DEFAULT 0, "
                       "HasButton INTEGER DEFAULT 0)");
    dbstyleExecRaw(db, "CREATE TABLE GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, Key TEXT COLLATE NOCASE, "
                       "Caption TEXT COLLATE NOCASE, DataType INTEGER, IsHidden INTEGER, OrderNo INTEGER)");
    dbstyleExecRaw(db, "CREATE INDEX ix_field ON DBTblField (ObjID)");
    dbstyleExecRaw(db, "CREATE INDEX ix_disp ON GridDisp (GridType, OrderNo)");
    dbstyleExecRaw(db, "INSERT INTO DBTblList VALUES (7001, 0, 7001, 10, 6)");
    dbstyleExecRaw(db, "BEGIN");
    // Seeds keys F1..F200, where every tenth gets a Date suffix (F10Date), DataType 7 for
    // multiples of 7 and 8 otherwise, and OrderNo equal to i, all inside one transaction.
    for (int i = 1; i <= kColumns; ++i) {
        const std::string sql = "INSERT INTO GridDisp (GridType, Key, Caption, DataType, IsHidden, OrderNo) VALUES (7001, 'F" +
                                std::to_string(i) + (i % 10 == 0 ? "Date" : "") + "', '字段" + std::to_string(i) + "', " +
                                (i % 7 == 0 ? "7" : "8") + ", 0, " + std::to_string(i) + ")";
        dbstyleExecRaw(db, sql.c_str());
    }
    dbstyleExecRaw(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

void BM_AutoLayoutPair(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration opens two connections to the same file, one through the layer and one
        // raw, so both sides write the same table.
        const auto db = lwbench::openSqliteLayer(dbstyleBenchFile());
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(dbstyleBenchFile()).constData(), &raw);
        // Empties DBTblField so each run starts from the same state.
        auto reset = [&] { dbstyleExecRaw(raw, "DELETE FROM DBTblField"); };
        auto rawSide = [&] {
            // IMMEDIATE takes the write lock up front, so the delete and all 200 inserts commit as
            // one unit.
            dbstyleExecRaw(raw, "BEGIN IMMEDIATE");
            dbstyleExecRaw(raw, "DELETE FROM DBTblField WHERE ObjID=7001");
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw,
                               "INSERT INTO DBTblField (ID, ObjID, GridType, Row, Col, Code, Field, Title, Style, RowCount, ColCount) "
                               "VALUES (?, 7001, 7001, ?, ?, ?, ?, ?, ?, 1, 1)",
                               -1, &st, nullptr);
            // Fields fill columns 2, 4 and 6 and then wrap to the next row: i=1 goes to (1,2), i=3
            // to (1,6), i=4 to (2,2), and i=200 ends at (67,4).
            int row = 1, col = 2;
            for (int i = 1; i <= kColumns; ++i) {
                const QByteArray key = "F" + QByteArray::number(i) + (i % 10 == 0 ? QByteArray("Date") : QByteArray());
                const QByteArray caption = QStringLiteral("字段%1").arg(i).toUtf8();
                const QByteArray field = "@" + caption;
                sqlite3_bind_int(st, 1, i);
                sqlite3_bind_int(st, 2, row);
                sqlite3_bind_int(st, 3, col);
                // SQLITE_TRANSIENT makes SQLite copy the text, because these QByteArrays are
                // destroyed at the end of each loop pass.
                sqlite3_bind_text(st, 4, key.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 5, field.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 6, caption.constData(), -1, SQLITE_TRANSIENT);
                // Style 2 goes to Date-suffixed keys and to multiples of 7 (i=14 gives 2, i=11
                // gives 0).
                sqlite3_bind_int(st, 7, (i % 10 == 0 || i % 7 == 0) ? 2 : 0);
                sqlite3_step(st);
                // Reset lets the prepared statement run again; every parameter is bound anew on
                // the next pass anyway.
                sqlite3_reset(st);
                if (col == 6) {
                    ++row;
                    col = 2;
                } else {
                    col += 2;
                }
            }
            sqlite3_finalize(st);
            dbstyleExecRaw(raw, "COMMIT");
        };
        auto layer = [&] {
            QString why;
            // The predicate returns false for every string; on failure the reason text filled into
            // why is printed.
            if (!lwdesigners::dbstyle::WriteAutoLayout(*db, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 7001,
                                                       7001, [](const QString &) { return false; }, &why))
                std::fprintf(stderr, "layout: %s\n", why.toUtf8().constData());
        };
        // Stores the paired result under "layout", the key that printPair reads in main.
        lwbench::pairResults()["layout"] = lwbench::alternate(15, reset, rawSide, layer);
        sqlite3_close(raw);
    }
}

} // namespace

// With one iteration, the body runs once, so the connections open once and the pair result is
// written once.
BENCHMARK(BM_AutoLayoutPair)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the seeded database before any benchmark is timed, so its creation cost is not
    // measured.
    dbstyleBenchFile();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    lwbench::printPair("automatic layout, 200 columns", "layout", "raw", "designer", "(goal <= 2x)");
    benchmark::Shutdown();
    return 0;
}

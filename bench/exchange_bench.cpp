// The data exchange against the raw work it does: an import of 100,000 rows x 12 columns from an .xlsx and
// from a UTF-8 CSV through the import dialog's path (read into the preview, map, convert by field kind,
// look codes up, insert in one transaction) against a raw read (minizip and QXmlStreamReader, or QFile)
// plus prepared inserts of the same values in one transaction; the preview of that .xlsx against the
// reader alone; the export of a 100,000 x 12 grid as a tidy workbook and as CSV against libxlsxwriter and
// QFile writing the same cells. Each pair alternates after a warm-up (BenchPair.h) on a SQLite account set;
// the two imports run again on the PostgreSQL test server when one is started (eval "$(scripts/pg-test-server
// start)"), the raw side then sending the same prepared inserts through libpq in one transaction.
#include "BuildPaths.h"
#include "BenchMain.h"
#include "PgBenchServer.h"

#include "exchange/ExportTargets.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/WorkbookCodec.h"
#include "platform/db/Quarrydb11.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxStreamWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <unzip.h>
#include <xlsxwriter.h>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 12;

// Builds the text of cell (r, c) the same way for the .xlsx, the CSV and the export grid, so both
// sides of each pair see the same values. Columns 2, 3, 7 and 10 are numeric text, which rawInsert
// binds as doubles, and column 6 is a date without zero padding. For r = 1000: column 0 gives
// "C0001000", column 2 gives 3.5 (1000 % 997 = 3), column 3 gives "12", column 6 gives "2024-5-21"
// (1000 % 12 + 1 = 5, 1000 % 28 + 1 = 21), and column 10 gives "0" (1000 % 5 = 0).
QString cellText(int r, int c)
{
    switch (c) {
    case 0: return QStringLiteral("C%1").arg(r, 7, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("设备%1号").arg(r);
    case 2: return QString::number(r % 997 + 0.5);
    case 3: return QString::number(r % 13);
    case 6: return QStringLiteral("2024-%1-%2").arg(r % 12 + 1).arg(r % 28 + 1);
    case 7: return QString::number(r * 3 % 10007);
    case 10: return QString::number(r % 5 * 1.25);
    default: return QStringLiteral("文字%1-%2").arg(c).arg(r % 311);
    }
}

// These are the header texts of both sources and of the export grid, in cellText's column order,
// and also the field keys and the TBench column names.
const char *kColumns[kCols] = {"Code", "Name", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11", "C12"};

// Owns a temporary directory holding the two source files and a writable copy of the template
// account set, plus the field dictionary the import maps the preview columns onto.
struct Fixture {
    QTemporaryDir dir;
    QString xlsx, csv, db;
    CalcParmDic fields;
    // Writes the header and all kRows rows to the workbook and the CSV text in one pass; the CSV
    // is built in memory and written at the end.
    Fixture()
    {
        xlsx = dir.filePath(QStringLiteral("src.xlsx"));
        csv = dir.filePath(QStringLiteral("src.csv"));
        db = dir.filePath(QStringLiteral("bench.db"));
        QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), db);
        // Adds owner write to whatever permissions the copy has, so the import and the raw inserts
        // can write to it.
        QFile::setPermissions(db, QFile::permissions(db) | QFileDevice::WriteOwner);
        lwoffice::XlsxStreamWriter w;
        QString why;
        w.open(xlsx, {}, &why);
        QVariantList head;
        for (const char *c : kColumns)
            head.append(QString::fromLatin1(c));
        // The header goes in as the first sheet row; rawReadXlsx removes it again so its row count
        // matches kRows.
        w.writeRow(head);
        QString text = QStringLiteral("Code,Name,C3,C4,C5,C6,C7,C8,C9,C10,C11,C12\n");
        for (int r = 0; r < kRows; ++r) {
            QVariantList row;
            QStringList line;
            for (int c = 0; c < kCols; ++c) {
                row.append(cellText(r, c));
                line.append(cellText(r, c));
            }
            w.writeRow(row);
            // Lines are comma-joined with '\n' endings, the two separators rawReadCsv splits on.
            text += line.join(u',') + u'\n';
        }
        w.close(&why);
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        // There is one parameter per column, with key and name both equal to the header text, so
        // each preview column has a field of the same name.
        for (const char *c : kColumns) {
            clsCalcParm p;
            p.Key = QString::fromLatin1(c);
            p.name = p.Key;
            fields.Add(p.Key, p);
        }
    }
};

// This function-local static is built on first use and shared by every benchmark. Each benchmark
// calls it before its timed loop so that writing the sources is never timed.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Defines the import target, used both on SQLite and on the server. C3, C4, C8 and C11 are DOUBLE,
// matching cellText columns 2, 3, 7 and 10; C7 is DATETIME for the date column.
const char *const kBenchTable =
    "Create Table TBench (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
    "Name VARCHAR(60), C3 DOUBLE, C4 DOUBLE, C5 VARCHAR(50), C6 VARCHAR(50), C7 DATETIME, C8 DOUBLE, "
    "C9 VARCHAR(50), C10 VARCHAR(50), C11 DOUBLE, C12 VARCHAR(100))";

// This is the reset step of the SQLite import pairs. It drops and recreates TBench so every run
// inserts into an empty table with IDs from 1, and its own connection is closed before the timed
// run starts.
void recreateTable()
{
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(fixture().db);
    db.OpenDb();
    db.ExecSql(QStringLiteral("Drop Table TBench"));
    db.ExecSql(QString::fromLatin1(kBenchTable));
    db.CloseDb();
}

// Holds the server's database until main's after hook drops it.
std::unique_ptr<lwbench::PgBenchServer> server;
// Marks the setup as attempted, so it happens at most once even when it failed.
bool serverTried = false;

// The server's database, made once when a test server is running (nullptr otherwise).
lwbench::PgBenchServer *pgServer()
{
    // The server is only attempted when PGPORT is set. One that reports !ok is dropped and
    // released, and every later call then returns nullptr without a retry.
    if (!serverTried) {
        serverTried = true;
        if (!qEnvironmentVariableIsEmpty("PGPORT")) {
            server = std::make_unique<lwbench::PgBenchServer>("exchange_bench", QStringLiteral("lwbench_exchange"),
                                                             QStringList{QString::fromLatin1(kBenchTable)}, QStringList());
            if (!server->ok) {
                server->drop();
                server.reset();
            }
        }
    }
    return server.get();
}

void recreateTablePg()
{
    // Mirrors recreateTable on the server, then runs VACUUM ANALYZE on a separate raw libpq
    // connection that is closed straight after. The unquoted name is the lowercase table.
    auto db = pgServer()->open();
    db->ExecSql(QStringLiteral("Drop Table TBench"));
    db->ExecSql(QString::fromLatin1(kBenchTable));
    PGconn *c = pgServer()->raw();
    PQclear(PQexec(c, "VACUUM ANALYZE tbench"));
    PQfinish(c);
}

// The same rows through libpq: one prepared insert, every value as text, one transaction.
void rawInsertPg(const QList<QStringList> &rows)
{
    // IDs count from 1 as in rawInsert, with ObjID and GroupID as "0". Null lengths and formats
    // mean every parameter is NUL-terminated text, which the server converts by column type.
    PGconn *c = pgServer()->raw();
    PQclear(PQexec(c, "BEGIN"));
    PQclear(PQprepare(c, "ins",
                      "INSERT INTO tbench (id, objid, groupid, code, name, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12) "
                      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)",
                      15, nullptr));
    int id = 1;
    // values owns the bytes that params points into. params is refreshed for every row after
    // values is reassigned, because a new QByteArray carries new data.
    std::vector<QByteArray> values(15);
    std::vector<const char *> params(15);
    for (const QStringList &r : rows) {
        values[0] = QByteArray::number(id++);
        values[1] = "0";
        values[2] = "0";
        for (int c = 0; c < kCols; ++c)
            values[size_t(3 + c)] = r.value(c).toUtf8();
        for (size_t i = 0; i < values.size(); ++i)
            params[i] = values[i].constData();
        PGresult *res = PQexecPrepared(c, "ins", 15, params.data(), nullptr, nullptr, 0);
        // A failed row is reported and the loop goes on, ending with a single COMMIT.
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "raw insert: %s", PQerrorMessage(c));
        PQclear(res);
    }
    PQclear(PQexec(c, "COMMIT"));
    PQfinish(c);
}

// Prepared inserts of rows of texts into TBench in one transaction, with the plain sqlite3 API.
void rawInsert(const QList<QStringList> &rows)
{
    // Opens a connection per call, so this side pays an open and a close, as ourImport does.
    sqlite3 *h = nullptr;
    sqlite3_open(QFile::encodeName(fixture().db).constData(), &h);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h,
                       "Insert Into TBench (ID, ObjID, GroupID, Code, Name, C3, C4, C5, C6, C7, C8, C9, C10, C11, C12) "
                       "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    int id = 1;
    for (const QStringList &r : rows) {
        sqlite3_bind_int(st, 1, id++);
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, 0);
        for (int c = 0; c < kCols; ++c) {
            const QByteArray v = r.value(c).toUtf8();
            // For c = 2, 3, 7 and 10 this targets bind indexes 6, 7, 11 and 14 (C3, C4, C8 and
            // C11), the DOUBLE columns. The other columns are bound as text with an explicit byte
            // length, which SQLITE_TRANSIENT copies.
            if (c == 2 || c == 3 || c == 7 || c == 10)
                sqlite3_bind_double(st, 4 + c, r.value(c).toDouble());
            else
                sqlite3_bind_text(st, 4 + c, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// The sheet's rows as texts, straight from the package: the part inflated in chunks into QXmlStreamReader
// (inline strings, as the export writes them).
QList<QStringList> rawReadXlsx()
{
    // Reads only sheet1.xml and no shared-strings part. The text of each t or v element becomes
    // the next cell of its row, in document order, so a cell absent from the sheet shifts the
    // cells after it to the left.
    QList<QStringList> rows;
    unzFile z = unzOpen64(QFile::encodeName(fixture().xlsx).constData());
    unzLocateFile(z, "xl/worksheets/sheet1.xml", 0);
    unzOpenCurrentFile(z);
    QXmlStreamReader x;
    QStringList row;
    QString text;
    bool inText = false;
    bool eof = false;
    // Holds each inflated chunk, 64 KiB at a time.
    QByteArray buf(1 << 16, '\0');
    for (;;) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::Invalid) {
            // A premature end means the reader has used up all data fed so far, so the next chunk
            // is added and reading resumes. Once a read returns n <= 0, eof is set and the next
            // premature end leaves the loop. Any other error also ends it, keeping the rows
            // already read.
            if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError && !eof) {
                const int n = unzReadCurrentFile(z, buf.data(), unsigned(buf.size()));
                if (n <= 0)
                    eof = true;
                else
                    x.addData(buf.left(n));
                continue;
            }
            break;
        }
        if (t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("row"))
                row.clear();
            else if (x.name() == QLatin1String("t") || x.name() == QLatin1String("v")) {
                inText = true;
                text.clear();
            }
        } else if (t == QXmlStreamReader::Characters && inText) {
            // Character data can arrive in several pieces, for example split across chunks, so it
            // is accumulated until the element ends.
            text += x.text();
        } else if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("t") || x.name() == QLatin1String("v")) {
                inText = false;
                row.append(text);
            } else if (x.name() == QLatin1String("row")) {
                rows.append(row);
            }
        }
    }
    unzCloseCurrentFile(z);
    unzClose(z);
    // Drops the header row.
    if (!rows.isEmpty())
        rows.removeFirst();
    return rows;
}

QList<QStringList> rawReadCsv()
{
    QList<QStringList> rows;
    QFile f(fixture().csv);
    f.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i)
        rows.append(lines.at(i).split(u','));
    return rows;
}

// Follows the import dialog's steps on the given connection: read into a preview grid, match the
// columns to the fields, set the column keys, then write the selected rows into TBench. A failure,
// or a count other than kRows, is only reported to stderr.
void ourImportInto(Quarrydb11 &db, int kind, const QString &file)
{
    lw::ui::FlexGrid grid;
    QString why;
    lwexchange::ReadSourceIntoPreview(&grid, file, kind, QString(), 0, true, &why);
    lwexchange::AutoMatch(&grid, fixture().fields, 0);
    lwexchange::SetColKeys(&grid, fixture().fields);
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TBench");
    const auto res = lwexchange::WriteRecords(db, &grid, lwexchange::RowsToImport(&grid, true), lwexchange::ImportOptions(), t,
                                              nullptr, {});
    if (!res.ok || res.imported != kRows)
        std::fprintf(stderr, "import failed: %s (%d)\n", qPrintable(res.error), res.imported);
}

void ourImport(int kind, const QString &file)
{
    // Opens a fresh SQLite connection per run and closes it after the import, matching rawInsert.
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(fixture().db);
    db.OpenDb();
    ourImportInto(db, kind, file);
    db.CloseDb();
}

void ourImportPg(int kind, const QString &file)
{
    auto db = pgServer()->open();
    ourImportInto(*db, kind, file);
}

// Both sides read the same .xlsx and insert into a table that recreateTable resets before each
// run. The manual time is the import side's median, converted from milliseconds to seconds, and
// the result is stored under "impxlsx" for main's report.
void BM_ImportXlsx(benchmark::State &state)
{
    fixture();
    auto raw = [] { rawInsert(rawReadXlsx()); };
    auto ours = [] { ourImport(lwexchange::kSourceExcel, fixture().xlsx); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, recreateTable, raw, ours);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["impxlsx"] = r;
    }
}

void BM_ImportCsv(benchmark::State &state)
{
    fixture();
    auto raw = [] { rawInsert(rawReadCsv()); };
    auto ours = [] { ourImport(lwexchange::kSourceCsv, fixture().csv); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, recreateTable, raw, ours);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["impcsv"] = r;
    }
}

void BM_ImportXlsxPg(benchmark::State &state)
{
    fixture();
    // Skips before any timing when there is no test server.
    if (!pgServer()) {
        state.SkipWithError("no test server (eval \"$(scripts/pg-test-server start)\")");
        return;
    }
    auto raw = [] { rawInsertPg(rawReadXlsx()); };
    auto ours = [] { ourImportPg(lwexchange::kSourceExcel, fixture().xlsx); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, recreateTablePg, raw, ours);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["impxlsxpg"] = r;
    }
}

void BM_ImportCsvPg(benchmark::State &state)
{
    fixture();
    if (!pgServer()) {
        state.SkipWithError("no test server (eval \"$(scripts/pg-test-server start)\")");
        return;
    }
    auto raw = [] { rawInsertPg(rawReadCsv()); };
    auto ours = [] { ourImportPg(lwexchange::kSourceCsv, fixture().csv); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, recreateTablePg, raw, ours);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["impcsvpg"] = r;
    }
}

// Compares the reader alone with the preview fill of the same sheet. It has no reset because
// neither side writes anything.
void BM_Preview(benchmark::State &state)
{
    fixture();
    auto reader = [] {
        QList<QStringList> rows;
        QString why;
        lwoffice::readXlsxSheetTexts(fixture().xlsx, 0, &rows, &why);
    };
    auto preview = [] {
        lw::ui::FlexGrid grid;
        QString why;
        lwexchange::ReadSourceIntoPreview(&grid, fixture().xlsx, lwexchange::kSourceExcel, QString(), 0, true, &why);
    };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, [] {}, reader, preview);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["preview"] = r;
    }
}

std::unique_ptr<lw::ui::FlexGrid> exportGrid()
{
    // Builds kRows + 1 rows by kCols + 1 columns: row 0 holds the headers, and fixed column 0
    // holds the row numbers, with an empty corner cell.
    auto g = std::make_unique<lw::ui::FlexGrid>();
    g->setCols(kCols + 1);
    g->setFixedCols(1);
    g->setRows(kRows + 1);
    g->setFixedRows(1);
    for (int c = 0; c < kCols; ++c)
        g->setTextMatrix(0, c + 1, QString::fromLatin1(kColumns[c]));
    for (int r = 0; r < kRows; ++r) {
        g->setTextMatrix(r + 1, 0, QString::number(r + 1));
        for (int c = 0; c < kCols; ++c)
            g->setTextMatrix(r + 1, c + 1, cellText(r, c));
    }
    return g;
}

void BM_ExportXlsx(benchmark::State &state)
{
    // The workbook codec is installed before WriteGridWorkbook is used.
    lwexchange::InstallWorkbookCodec();
    auto grid = exportGrid();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString raw = dir.filePath(QStringLiteral("raw.xlsx"));
    QList<QStringList> texts;
    // The grid's texts are copied out before timing, including the fixed column and the header
    // row, so the direct side only writes.
    for (int r = 0; r < grid->rows(); ++r) {
        QStringList line;
        for (int c = 0; c < grid->cols(); ++c)
            line.append(grid->textMatrix(r, c));
        texts.append(line);
    }
    auto reset = [&] {
        QFile::remove(ours);
        QFile::remove(raw);
    };
    auto direct = [&] {
        lxw_workbook_options o = {};
        // In constant-memory mode libxlsxwriter flushes each row as it goes, so cells must be
        // written row by row in order, as this loop does.
        o.constant_memory = LXW_TRUE;
        lxw_workbook *wb = workbook_new_opt(QFile::encodeName(raw).constData(), &o);
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *bold = workbook_add_format(wb);
        format_set_bold(bold);
        worksheet_set_default_row(ws, 15, LXW_FALSE);
        for (int r = 0; r < texts.size(); ++r) {
            if (r == 0)
                worksheet_set_row(ws, 0, 15, nullptr);
            for (int c = 0; c < texts.at(r).size(); ++c)
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), texts.at(r).at(c).toUtf8().constData(), r == 0 ? bold : nullptr);
        }
        workbook_close(wb);
    };
    auto engine = [&] { lwexchange::WriteGridWorkbook(grid.get(), ours, {true}); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, reset, direct, engine);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["expxlsx"] = r;
    }
}

void BM_ExportCsv(benchmark::State &state)
{
    auto grid = exportGrid();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.csv"));
    const QString raw = dir.filePath(QStringLiteral("raw.csv"));
    auto reset = [&] {
        QFile::remove(ours);
        QFile::remove(raw);
    };
    // The same text from the same cells (no quoting is needed for these), written with QFile.
    auto direct = [&] {
        // Builds the whole file in memory with comma separators and CRLF line ends, then writes a
        // three-byte prefix followed by the UTF-8 text.
        QString all;
        for (int r = 0; r < grid->rows(); ++r) {
            for (int c = 0; c < grid->cols(); ++c) {
                if (c > 0)
                    all += u',';
                all += grid->textMatrix(r, c);
            }
            all += QStringLiteral("\r\n");
        }
        QFile f(raw);
        f.open(QIODevice::WriteOnly);
        f.write("\xEF\xBB\xBF");
        f.write(all.toUtf8());
    };
    auto engine = [&] { lwexchange::WriteGridCsv(grid.get(), ours); };
    for (auto _ : state) {
        const auto r = lwbench::alternate(3, reset, direct, engine);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["expcsv"] = r;
    }
}

// UseManualTime makes each reported time the import, preview or export median set through
// SetIterationTime. Iterations(1) runs each loop body, and with it each alternation, once.
BENCHMARK(BM_ImportXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportXlsxPg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportCsvPg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Preview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    // Prints the four import pairs with printCold. It then drops the server database here, while
    // libpq can still be used.
    options.after = [] {
        lwbench::printCold("import .xlsx 100,000 x 12", "impxlsx", "raw", "import");
        lwbench::printCold("import CSV 100,000 x 12", "impcsv", "raw", "import");
        lwbench::printCold("import .xlsx 100,000 x 12 (server)", "impxlsxpg", "raw", "import");
        lwbench::printCold("import CSV 100,000 x 12 (server)", "impcsvpg", "raw", "import");
        // libpq may not be used from static destructors: the server's database goes now.
        if (server)
            server->drop();
    };
    // Each row gives a title, the pairResults key set by a benchmark above, the names of its two
    // sides and the goal ratio.
    return lwbench::widgetMain(argc, argv, {
        {"import .xlsx 100,000 x 12", "impxlsx", "raw", "import", "goal <= 2x"},
        {"import CSV 100,000 x 12", "impcsv", "raw", "import", "goal <= 2x"},
        {"import .xlsx 100,000 x 12 (server)", "impxlsxpg", "raw", "import", "goal <= 2x"},
        {"import CSV 100,000 x 12 (server)", "impcsvpg", "raw", "import", "goal <= 2x"},
        {"preview of the .xlsx", "preview", "reader", "preview", "goal <= 1.3x"},
        {"export .xlsx 100,000 x 12 (tidy)", "expxlsx", "libxlsxwriter", "export", "goal <= 1.5x"},
        {"export CSV 100,000 x 12", "expcsv", "QFile", "export", "goal <= 1.5x"},
    }, options);
}

// Speed of the data layer against the bare sqlite3 C API on the same work, each pair run alternately
// from the same state with a warm-up, as medians (see BenchPair.h):
//  - a 100,000-row, 12-column select read into a record set and walked field by field, against the raw
//    prepare/step loop reading every column (goal: at most 2x);
//  - 100,000 rows appended through AddNew/Update in one transaction, against raw prepared inserts
//    (goal: at most 3x);
//  - 10,000 existing rows changed through a record set (each Update checks that nobody changed the row
//    meanwhile), against the same changes by key with a prepared UPDATE (goal: at most 2x);
//  - reading 100,000 date-times (for the time-zone cost; the same with TZ set or unset);
//  - translating 10,000 typical statements of the system (goal: under 50 ms in all);
//  - 100,000 single-row UPDATEs with literal values through ExecSql, against sqlite3_exec of the same
//    texts (goal: at most 1.5x), and what exact Currency sums and stored date texts cost (fair pairs,
//    printed as they finish);
//  - 50 saves of a header with 20 lines and 20 stock rows, each one transaction: bare sqlite3 with
//    synchronous=NORMAL against FULL (the cost of a flush per save), and the layer against bare sqlite3,
//    both FULL.
// The ratios are printed after the runs.
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteFunctions.h"

#include "BenchDb.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

const char *const kCreate =
    "CREATE TABLE Big (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Name VARCHAR(50) COLLATE NOCASE,"
    " Qty INTEGER, Rate REAL, Price MONEY, BuyDate DATETIME, Flag YESNO, Note TEXT COLLATE NOCASE, Status INTEGER,"
    " Unit VARCHAR(10) COLLATE NOCASE, Amount REAL)";

struct BenchFiles {
    QTemporaryDir dir;
    QString bigPath;    // Big with kRows rows
    QString emptyPath;  // Big without rows, for the appends
    QString updatePath; // Upd: the first 10,000 rows of Big, for the updates

    BenchFiles()
    {
        bigPath = QDir(dir.path()).filePath(QStringLiteral("big.sys"));
        emptyPath = QDir(dir.path()).filePath(QStringLiteral("append.sys"));
        updatePath = QDir(dir.path()).filePath(QStringLiteral("update.sys"));
        for (const QString &p : {bigPath, emptyPath}) {
            sqlite3 *db = nullptr;
            sqlite3_open(QFile::encodeName(p).constData(), &db);
            sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(bigPath).constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Big (Code, Name, Qty, Rate, Price, BuyDate, Flag, Note, Status, Unit, Amount)"
                           " VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &ins, nullptr);
        for (int i = 0; i < kRows; ++i)
            bindRow(ins, i), sqlite3_step(ins), sqlite3_reset(ins);
        sqlite3_finalize(ins);
        // Date-times with a time of day, read as QDateTime.
        sqlite3_exec(db,
                     "CREATE TABLE Stamps (ID INTEGER PRIMARY KEY, Stamp DATETIME);"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)"
                     " INSERT INTO Stamps (Stamp) SELECT datetime('2024-01-01 08:00:00', '+' || (i * 37) || ' seconds') FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        sqlite3_open(QFile::encodeName(updatePath).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE Upd (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Qty INTEGER, Price MONEY);"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)"
                     " INSERT INTO Upd (Code, Qty, Price) SELECT printf('C%06d', i), i % 1000, i * 1.25 FROM n",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    static void bindRow(sqlite3_stmt *s, int i)
    {
        char code[32], name[64], date[32];
        std::snprintf(code, sizeof code, "C%06d", i);
        std::snprintf(name, sizeof name, "物品名称 %d 号", i);
        std::snprintf(date, sizeof date, "2024-%02d-%02d", i % 12 + 1, i % 28 + 1);
        sqlite3_bind_text(s, 1, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, i % 1000);
        sqlite3_bind_double(s, 4, i * 0.01);
        sqlite3_bind_double(s, 5, i * 1.25);
        sqlite3_bind_text(s, 6, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 7, i % 2 ? -1 : 0);
        if (i % 3)
            sqlite3_bind_text(s, 8, "备注文字", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(s, 8);
        sqlite3_bind_int(s, 9, 1);
        sqlite3_bind_text(s, 10, "个", -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 11, i * 2.5);
    }
};

BenchFiles &files()
{
    static BenchFiles f;
    return f;
}

constexpr int kUpdateRows = 10000;
constexpr int kRounds = 5;

sqlite3 *rawOpen(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    return db;
}

std::unique_ptr<Quarrydb11> layerOpen(const QString &path)
{
    auto db = std::make_unique<Quarrydb11>();
    db->SetDataSource(path);
    db->OpenDb();
    return db;
}

const QStringList &bigNames()
{
    static const QStringList names = {QStringLiteral("ID"),      QStringLiteral("Code"), QStringLiteral("Name"),
                                      QStringLiteral("Qty"),     QStringLiteral("Rate"), QStringLiteral("Price"),
                                      QStringLiteral("BuyDate"), QStringLiteral("Flag"), QStringLiteral("Note"),
                                      QStringLiteral("Status"),  QStringLiteral("Unit"), QStringLiteral("Amount")};
    return names;
}

void rawSelectWalk(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Big", -1, &s, nullptr);
    qint64 check = 0;
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: check += sqlite3_column_int64(s, c); break;
            case SQLITE_FLOAT: check += qint64(sqlite3_column_double(s, c)); break;
            case SQLITE_TEXT: check += sqlite3_column_bytes(s, c) + *sqlite3_column_text(s, c); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(check);
}

template <bool ByName>
void recordsetWalk(Quarrydb11 &db)
{
    auto rs = db.OpenRs(QStringLiteral("Select * From Big"), 2, 3, 3, 300);
    qint64 check = rs->RecordCount();
    const int n = rs->FieldCount();
    const QStringList &names = bigNames();
    while (!rs->IsEOF()) {
        for (int c = 0; c < n; ++c) {
            const QVariant v = ByName ? rs->Fields(names[c]).Value() : rs->Fields(c).Value();
            check += v.typeId();
        }
        rs->MoveNext();
    }
    benchmark::DoNotOptimize(check);
}

template <bool ByName>
void BM_SelectWalk(benchmark::State &state)
{
    sqlite3 *raw = rawOpen(files().bigPath);
    auto db = layerOpen(files().bigPath);
    const std::string key = ByName ? "select_by_name" : "select_by_index";
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, [] {}, [&] { rawSelectWalk(raw); }, [&] { recordsetWalk<ByName>(*db); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()[key] = r;
    }
    sqlite3_close(raw);
}

void rawInserts(sqlite3 *db)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Big (Code, Name, Qty, Rate, Price, BuyDate, Flag, Note, Status, Unit, Amount)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &ins, nullptr);
    for (int i = 0; i < kRows; ++i) {
        BenchFiles::bindRow(ins, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_Append(benchmark::State &state)
{
    sqlite3 *raw = rawOpen(files().emptyPath);
    auto db = layerOpen(files().emptyPath);
    // Both sides start from an empty table and a checkpointed journal.
    auto reset = [&] {
        sqlite3_exec(raw, "DELETE FROM Big; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, reset, [&] { rawInserts(raw); }, [&] { lwbench::addNewUpdates(*db, QStringLiteral("Big"), kRows); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["append"] = r;
    }
    sqlite3_close(raw);
}

// The new values of row `i` (ID i + 1) in round `round`: every run changes every row.
int updQty(int i, int round) { return (i + round) % 1000; }
double updPrice(int i, int round) { return i * 1.25 + round * 0.5; }

void BM_UpdateExisting(benchmark::State &state)
{
    sqlite3 *raw = rawOpen(files().updatePath);
    auto db = layerOpen(files().updatePath);
    int round = 0;
    std::shared_ptr<Recordset> rs;
    // Both sides start with the same record set open (read before the run; only the layer's side uses
    // it) and a checkpointed journal.
    auto reset = [&] {
        rs.reset();
        sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        rs = db->OpenRs(QStringLiteral("Select ID, Code, Qty, Price From Upd Order By ID"), 2, 3, 3, 300);
        ++round;
    };
    auto rawSide = [&] {
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *upd = nullptr;
        sqlite3_prepare_v2(raw, "UPDATE Upd SET Qty = ?, Price = ? WHERE ID = ?", -1, &upd, nullptr);
        for (int i = 0; i < kUpdateRows; ++i) {
            sqlite3_bind_int(upd, 1, updQty(i, round));
            sqlite3_bind_double(upd, 2, updPrice(i, round));
            sqlite3_bind_int(upd, 3, i + 1);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(upd);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    };
    auto layerSide = [&] {
        DbTransaction tx(*db);
        Field qty = rs->Fields(QStringLiteral("Qty")), price = rs->Fields(QStringLiteral("Price"));
        for (int i = 0; i < kUpdateRows; ++i) {
            qty = updQty(i, round);
            price = updPrice(i, round);
            rs->Update();
            rs->MoveNext();
        }
        tx.commit();
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(kRounds, reset, rawSide, layerSide);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["update"] = r;
    }
    rs.reset();
    sqlite3_close(raw);
}

void BM_ReadDateTimes(benchmark::State &state)
{
    auto db = layerOpen(files().bigPath);
    for (auto _ : state) {
        auto rs = db->OpenRs(QStringLiteral("Select Stamp From Stamps"), 2, 3, 3, 300);
        qint64 check = 0;
        Field stamp = rs->Fields(0);
        while (!rs->IsEOF()) {
            check += stamp.Value().toDateTime().time().second();
            rs->MoveNext();
        }
        benchmark::DoNotOptimize(check);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Translate10000(benchmark::State &state)
{
    const QStringList statements = {
        QStringLiteral("Select * From Pub_CJ Where ID=12"),
        QStringLiteral("Select * From GridDisp Where GridType=101 Order By OrderNo"),
        QStringLiteral("Select Sum(Amount*IOType) as SumAmount From v_cjio Where CkName='总仓' And CLCode='A001' And BillCode <>'XS0001'"),
        QStringLiteral("Update TP_OrderCode Set OrderNumber = OrderNumber+1 Where OrderNumber>0 And  OrderType =12"),
        QStringLiteral("Delete * From Anly_CKCJB007"),
        QStringLiteral("Select   *   into   Anly_CKCJB0071   From   Anly_CKCJB"),
        QStringLiteral("Select Top 10 Code, Name & '(' & Unit & ')' As FullName From Pub_CJ Where Name Like '%螺丝%' Order By Code"),
        QStringLiteral("Select * From JXC_Order Where BillDate >= #2024-01-01# And BillDate <= #2024-01-31 23:59:59# And Flag = True"),
        QStringLiteral("Select IIf(IsNull(EndDate), '在用', '停用') As State, DateDiff('d', BeginDate, Date()) As Days From EquipMent"),
        QStringLiteral("Select Format(BillDate, 'yyyy-mm') As YM, Sum(Money) From JXC_Order Group By Format(BillDate, 'yyyy-mm')"),
        QStringLiteral("Select G.Code As GroupCode, G.Name As GroupName, M.*  FROM Pub_CJGroup AS G RIGHT JOIN Pub_CJ AS M ON G.ID = M.GroupID"),
        QStringLiteral("Update Member Set TotalJE =12.5 ,TotalJF=3,TotalXF=100 Where ID=7"),
        QStringLiteral("Select Count(*) From Sys_Users Where Name='管理员' And Pwd='abc'"),
        QStringLiteral("Select * From Sys_DBInfo  Where DBVer=(select Max(DBVer) from Sys_DBInfo)"),
        QStringLiteral("Insert Into Sys_Log (UserName, LoginTime, Oper) Values ('张三', #2024-05-06 10:20:30#, '登录')"),
        QStringLiteral("Select * From Pub_CJ Where Code Like '%1#楼%' Or Name Like '%#%' Or SName Like '%A%'"),
        QStringLiteral("Select Year(BillDate) As Y, Month(BillDate) As M, Sum(IIf(IOType > 0, Amount, 0)) From v_cjio Group By Year(BillDate), Month(BillDate)"),
        QStringLiteral("Select Convert(varchar(10), BillDate, 120) From JXC_Order Where DateDiff(day, BillDate, GetDate()) < 30"),
        QStringLiteral("Select Left(Code, 2) & Mid(Name, 2, 3) & Right(Code, 1) From Pub_CJ Where InStr(Name, 'x') > 0"),
        QStringLiteral("Update EquipMent Set State='报废', EndDate=Date() Where DateAdd('m', UseMonth, BeginDate) < Now()"),
    };
    const SqlDialect::DialectRules &rules = SqlDialect::sqliteRules();
    for (auto _ : state) {
        int total = 0;
        for (int i = 0; i < 10000; ++i)
            total += int(SqlDialect::translate(statements[i % statements.size()], rules).statements.size());
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

// --- the dialect's costs, each a fair pair: both sides do the same work on identical files, run
// alternately (ABBA...) after a warm-up of each, and the medians are compared ---------------------

double benchMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

double benchMedian(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Medians (ms) of `reps` runs of each side, sides alternating in ABBA order, after one warm-up of each.
std::pair<double, double> benchPair(int reps, const std::function<void()> &a, const std::function<void()> &b)
{
    a();
    b();
    std::vector<double> ta, tb;
    for (int r = 0; r < reps; ++r) {
        if (r % 2 == 0) {
            ta.push_back(benchMs(a));
            tb.push_back(benchMs(b));
        } else {
            tb.push_back(benchMs(b));
            ta.push_back(benchMs(a));
        }
    }
    return {benchMedian(ta), benchMedian(tb)};
}

QString benchCopyOfBig(const QString &name)
{
    const QString path = QDir(QFileInfo(files().bigPath).absolutePath()).filePath(name);
    QFile::remove(path);
    QFile::copy(files().bigPath, path);
    return path;
}

sqlite3 *benchOpenRaw(const QString &path, bool accessFunctions)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // The engine's own settings.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (accessFunctions)
        lwdb::registerAccessFunctions(db);
    return db;
}

// 100,000 single-row UPDATEs with literal values: through ExecSql (translated, literals lifted out and
// bound to one prepared statement) against sqlite3_exec of the same texts, each in one transaction.
void BM_RowUpdatesPair(benchmark::State &state)
{
    const QString ours = benchCopyOfBig(QStringLiteral("updates-ours.sys"));
    const QString raw = benchCopyOfBig(QStringLiteral("updates-raw.sys"));
    QStringList texts;
    std::vector<QByteArray> utf8;
    texts.reserve(kRows);
    utf8.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        texts << QStringLiteral("Update Big Set Qty = %1, Price = %2, Unit = '箱' Where ID = %3").arg(i % 977).arg(i * 0.25).arg(i + 1);
        utf8.push_back(texts.back().toUtf8());
    }
    Quarrydb11 db;
    db.SetDataSource(ours);
    db.OpenDb();
    sqlite3 *rawDb = benchOpenRaw(raw, false);
    std::pair<double, double> m;
    for (auto _ : state) {
        m = benchPair(
            5,
            [&] {
                db.BeginTrans();
                for (const QString &t : std::as_const(texts))
                    db.ExecSql(t);
                db.CommitTrans();
            },
            [&] {
                sqlite3_exec(rawDb, "BEGIN", nullptr, nullptr, nullptr);
                for (const QByteArray &t : utf8)
                    sqlite3_exec(rawDb, t.constData(), nullptr, nullptr, nullptr);
                sqlite3_exec(rawDb, "COMMIT", nullptr, nullptr, nullptr);
            });
    }
    sqlite3_close(rawDb);
    std::printf("100,000 literal UPDATEs: ExecSql %.0f ms (%.2f us each), sqlite3_exec %.0f ms (%.2f us each): %.2fx "
                "(goal <= 1.5x)\n",
                m.first, m.first * 1000 / kRows, m.second, m.second * 1000 / kRows, m.first / m.second);
}

// The cost of exact Currency sums: Sum(Price) over 100,000 rows with the layer's sum against SQLite's own.
void BM_MoneySumPair(benchmark::State &state)
{
    sqlite3 *withOurs = benchOpenRaw(files().bigPath, true);
    sqlite3 *plain = benchOpenRaw(files().bigPath, false);
    auto sum = [](sqlite3 *db) {
        return [db] {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(db, "SELECT sum(Price), sum(Qty) FROM Big", -1, &s, nullptr);
            sqlite3_step(s);
            benchmark::DoNotOptimize(sqlite3_column_double(s, 0));
            sqlite3_finalize(s);
        };
    };
    std::pair<double, double> m;
    for (auto _ : state)
        m = benchPair(9, sum(withOurs), sum(plain));
    sqlite3_close(withOurs);
    sqlite3_close(plain);
    std::printf("Sum of a money and an integer column over 100,000 rows: exact sum %.2f ms, SQLite's sum %.2f ms: %.2fx\n",
                m.first, m.second, m.first / m.second);
}

// The cost of keeping date texts in one stored form: 100,000 inserts through ExecParams with two date
// texts each into DATETIME columns (checked, and rewritten when not in the stored form) against the same
// texts into TEXT columns (bound as they are), in one transaction each.
void BM_DateTextPair(benchmark::State &state)
{
    const QString path = QDir(QFileInfo(files().bigPath).absolutePath()).filePath(QStringLiteral("dates.sys"));
    QFile::remove(path);
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_exec(raw, "CREATE TABLE Dated (ID INTEGER PRIMARY KEY, Code TEXT, BillDate DATETIME, DueDate DATETIME);"
                      "CREATE TABLE Texts (ID INTEGER PRIMARY KEY, Code TEXT, BillDate TEXT, DueDate TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    Quarrydb11 db;
    db.SetDataSource(path);
    db.OpenDb();
    QList<QVariantList> rows;
    for (int i = 0; i < kRows; ++i)
        rows << QVariantList{QStringLiteral("C"), QStringLiteral("2024-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                             QStringLiteral("2024-%1-%2 10:%3:00").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))};
    auto inserts = [&](const QString &table) {
        return [&db, &rows, table] {
            db.BeginTrans();
            db.ExecSql(QStringLiteral("Delete From ") + table);
            const QString sql = QStringLiteral("Insert Into %1 (Code, BillDate, DueDate) Values (?, ?, ?)").arg(table);
            for (const QVariantList &r : std::as_const(rows))
                db.ExecParams(sql, r);
            db.CommitTrans();
        };
    };
    std::pair<double, double> m;
    for (auto _ : state)
        m = benchPair(5, inserts(QStringLiteral("Dated")), inserts(QStringLiteral("Texts")));
    std::printf("100,000 inserts with two date texts: into date columns %.0f ms, into text columns %.0f ms: %.2fx\n", m.first,
                m.second, m.first / m.second);
}

// What a save costs now that every commit is flushed to the disk (synchronous=FULL, as the layer opens the
// account files): 50 saves, each one transaction of a header, 20 lines and 20 stock rows changed.
//  - "flush": bare sqlite3 with synchronous=NORMAL (the setting before, no flush at a commit) against bare
//    sqlite3 with synchronous=FULL: the price of a save that survives a power cut;
//  - "save": the layer (ExecParams in a DbTransaction, FULL) against bare sqlite3 with FULL and prepared
//    statements, the same rows.
// Each side has a file of its own; before every run the files are emptied and their journals checkpointed.
constexpr int kSaves = 50;
constexpr int kSaveLines = 20;

const char *const kSaveSchema =
    "CREATE TABLE Head (ID INTEGER PRIMARY KEY, Code VARCHAR(20), BillDate DATETIME, Total MONEY);"
    "CREATE TABLE Line (ID INTEGER PRIMARY KEY, PID INTEGER, Code VARCHAR(20), Qty REAL, Price MONEY);"
    "CREATE INDEX Line_PID ON Line (PID);"
    "CREATE TABLE Stock (Code VARCHAR(20) PRIMARY KEY, Qty REAL);"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99)"
    " INSERT INTO Stock (Code, Qty) SELECT printf('G%03d', i), 0 FROM n";

QString saveBenchFile(const char *name)
{
    const QString path = QDir(QFileInfo(files().bigPath).absolutePath()).filePath(QString::fromLatin1(name));
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kSaveSchema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void saveBenchReset(sqlite3 *db)
{
    sqlite3_exec(db, "DELETE FROM Head; DELETE FROM Line; UPDATE Stock SET Qty = 0; PRAGMA wal_checkpoint(TRUNCATE)", nullptr,
                 nullptr, nullptr);
}

// The 50 saves with prepared statements on a bare connection.
void saveBenchRaw(sqlite3 *db)
{
    sqlite3_stmt *head = nullptr, *line = nullptr, *stock = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Head (ID, Code, BillDate, Total) VALUES (?, ?, ?, ?)", -1, &head, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO Line (ID, PID, Code, Qty, Price) VALUES (?, ?, ?, ?, ?)", -1, &line, nullptr);
    sqlite3_prepare_v2(db, "UPDATE Stock SET Qty = Qty + ? WHERE Code = ?", -1, &stock, nullptr);
    char code[16];
    for (int s = 1; s <= kSaves; ++s) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::snprintf(code, sizeof code, "RK%04d", s);
        sqlite3_bind_int(head, 1, s);
        sqlite3_bind_text(head, 2, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 3, "2026-12-13 09:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_double(head, 4, kSaveLines * 10.0);
        sqlite3_step(head);
        sqlite3_reset(head);
        for (int l = 0; l < kSaveLines; ++l) {
            std::snprintf(code, sizeof code, "G%03d", (s * 7 + l) % 100);
            sqlite3_bind_int(line, 1, s * 100 + l);
            sqlite3_bind_int(line, 2, s);
            sqlite3_bind_text(line, 3, code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 4, 1);
            sqlite3_bind_double(line, 5, 10);
            sqlite3_step(line);
            sqlite3_reset(line);
            sqlite3_bind_double(stock, 1, 1);
            sqlite3_bind_text(stock, 2, code, -1, SQLITE_TRANSIENT);
            sqlite3_step(stock);
            sqlite3_reset(stock);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
    sqlite3_finalize(stock);
}

// The same 50 saves through the data layer, each in its unit of work.
void saveBenchLayer(Quarrydb11 &db)
{
    const QString head = QStringLiteral("Insert Into Head (ID, Code, BillDate, Total) Values (?, ?, ?, ?)");
    const QString line = QStringLiteral("Insert Into Line (ID, PID, Code, Qty, Price) Values (?, ?, ?, ?, ?)");
    const QString stock = QStringLiteral("Update Stock Set Qty = Qty + ? Where Code = ?");
    const QDateTime when(QDate(2026, 12, 13), QTime(9, 0));
    for (int s = 1; s <= kSaves; ++s) {
        DbTransaction tx(db);
        db.ExecParams(head, {s, QStringLiteral("RK%1").arg(s, 4, 10, QLatin1Char('0')), when, kSaveLines * 10.0});
        for (int l = 0; l < kSaveLines; ++l) {
            const QString code = QStringLiteral("G%1").arg((s * 7 + l) % 100, 3, 10, QLatin1Char('0'));
            db.ExecParams(line, {s * 100 + l, s, code, 1.0, 10.0});
            db.ExecParams(stock, {1.0, code});
        }
        tx.commit();
    }
}

void BM_SaveFlushPair(benchmark::State &state)
{
    sqlite3 *normal = benchOpenRaw(saveBenchFile("save-normal.sys"), false);
    sqlite3_exec(normal, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3 *full = benchOpenRaw(saveBenchFile("save-full.sys"), false);
    const QString layerPath = saveBenchFile("save-layer.sys");
    Quarrydb11 layer;
    layer.SetDataSource(layerPath);
    layer.OpenDb();
    sqlite3 *layerReset = benchOpenRaw(layerPath, false);
    const auto reset = [&] {
        saveBenchReset(normal);
        saveBenchReset(full);
        saveBenchReset(layerReset);
    };
    for (auto _ : state) {
        lwbench::pairResults()["save_flush"] = lwbench::alternate(kRounds, reset, [&] { saveBenchRaw(normal); }, [&] { saveBenchRaw(full); });
        lwbench::pairResults()["save_layer"] = lwbench::alternate(kRounds, reset, [&] { saveBenchRaw(full); }, [&] { saveBenchLayer(layer); });
    }
    const auto heads = layer.OpenRs(QStringLiteral("Select Count(*) From Head"));
    std::printf("saves: the layer's file holds %s headers after its last run (expect 0 after the reset, %d written each run)\n",
                heads ? qPrintable(heads->Fields(0).Text()) : "?", kSaves);
    layer.CloseDb();
    sqlite3_close(layerReset);
    sqlite3_close(normal);
    sqlite3_close(full);
}

BENCHMARK(BM_RowUpdatesPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MoneySumPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DateTextPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveFlushPair)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps the mean real time of every run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;  // in the run's time unit (ms here)
};

} // namespace

BENCHMARK(BM_SelectWalk<false>)->Name("BM_SelectWalkByIndex")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectWalk<true>)->Name("BM_SelectWalkByName")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateExisting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadDateTimes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Translate10000)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    const bool tzAtStart = qEnvironmentVariableIsSet("TZ");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    files();  // build the files before timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char *name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    std::printf("\n");
    lwbench::printPair("select 100,000 x 12 + walk by index", "select_by_index", "raw", "record set", "(goal <= 2x)");
    lwbench::printPair("select 100,000 x 12 + walk by name", "select_by_name", "raw", "record set", "");
    lwbench::printPair("append 100,000 rows (AddNew/Update)", "append", "raw", "record set", "(goal <= 3x)");
    lwbench::printPair("update 10,000 rows with conflict check", "update", "raw", "record set", "(goal <= 2x)");
    lwbench::printPair("50 saves (header, 20 lines, 20 stock rows each)", "save_flush", "sync NORMAL", "sync FULL", "(cost of a flush per save)");
    lwbench::printPair("50 saves, both with sync FULL", "save_layer", "raw", "layer", "(report)");
    const double dt = t("BM_ReadDateTimes/iterations:5");
    if (dt > 0)
        std::printf("read 100,000 date-times: %.1f ms (TZ %s)\n", dt, tzAtStart ? "set" : "unset at start");
    const double tr = t("BM_Translate10000/iterations:10");
    if (tr > 0)
        std::printf("translate 10,000 statements: %.1f ms (goal < 50 ms)\n", tr);
    benchmark::Shutdown();
    return 0;
}

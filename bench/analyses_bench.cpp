// Speed of the stock analyses against the raw work they stand on, each pair from the same state (BenchPair.h),
// over 100,000 stock movement lines of 2,000 goods in two warehouses (bills of the types 31, 33, 41, 42, 52 and
// 57 from January 2025 to June 2026) in a copy of the account-set template:
// - the stock ledger of April to June 2026 against one hand-written grouped query over v_cjkc giving the same
//   opening, in, out and closing quantities and values (goal <= 2x);
// - the stock by month of 2026 into the report grid against one grouped query by goods and month (goal <= 1.5x);
// - the stock movement detail of April to June 2026 against inserting the same rows with raw prepared
//   statements in one transaction (goal <= 2x).
// The same pairs run on the test server when one is started (eval "$(scripts/pg-test-server start)").
// Run: QT_QPA_PLATFORM=offscreen build/bench/analyses_bench
#include "BuildPaths.h"
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/AnlyCJBMX.h"
#include "reports/analyses/AnlyCKCJB.h"
#include "reports/analyses/AnlyCKKC.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// Goods are numbered 0 to kGoods-1 and each line's goods index is reduced modulo this count, both
// here and in the server's fill.
constexpr int kGoods = 2000;
constexpr int kBills = 10000;
// 10,000 bills of 10 lines each give the 100,000 movement lines; the server's fill uses the same
// two counts.
constexpr int kLinesPerBill = 10;  // 100,000 lines
// The rounds each pair passes to alternate(); LW_BENCH_ROUNDS can lower them for a run.
constexpr int kRounds = 5;
const QString kList = QStringLiteral("CLCode,Unit,CLName,XHType ");

// Bill n: its type, its sign and its date (spread over 546 days from 2025-01-01).
int benchType(int n)
{
    // Indexed by n % 10, so bills 0, 2 and 8 of every ten are type 31 and bills 1, 3 and 9 are
    // type 41. The server's fill repeats this array in its SQL, so the two must change together.
    static const int types[] = {31, 41, 31, 41, 33, 42, 52, 57, 31, 41};
    return types[n % 10];
}

int benchSign(int type, int line)
{
    switch (type) {
    case 31: case 42: case 52: return 1;
    case 57: return line % 2 ? 1 : -1;
    default: return -1;
    }
}

// The hand-written ledger: the same four sums per goods key in one grouped pass.
const QString kLedgerQuery = QStringLiteral(
    "Select CLCode,Unit,CLName,XHType,"
    "Sum(IIf(BillDate<#2026-04-01#,Amount*IOType,0)),Sum(IIf(BillDate<#2026-04-01#,Amount*CostPrice*IOType,0)),"
    "Sum(IIf(BillDate>=#2026-04-01# And ((IOType=1 And OrderType<>42 And OrderType<>52) Or OrderType=33),Amount*IOType,0)),"
    "Sum(IIf(BillDate>=#2026-04-01# And ((IOType=1 And OrderType<>42 And OrderType<>52) Or OrderType=33),Amount*CostPrice*IOType,0)),"
    "-Sum(IIf(BillDate>=#2026-04-01# And ((IOType=-1 And OrderType<>33) Or OrderType=42 Or OrderType=52),Amount*IOType,0)),"
    "-Sum(IIf(BillDate>=#2026-04-01# And ((IOType=-1 And OrderType<>33) Or OrderType=42 Or OrderType=52),Amount*CostPrice*IOType,0)),"
    "Sum(Amount*IOType),Sum(Amount*CostPrice*IOType) "
    "From v_cjkc Where BillDate<#2026-07-01# And OrderType<>57 Group By CLCode,Unit,CLName,XHType Order By CLCode,Unit,CLName,XHType");
// The raw side of the by-month pair: one grouped read of 2026 by goods key and month. Only the
// layer side fills the grid.
const QString kMonthQuery = QStringLiteral(
    "Select CLCode,Unit,CLName,XHType,Month(BillDate),Sum(Amount*IOType),Sum(SumP*IOType) From v_cjkc "
    "Where BillDate>=#2026-01-01# And BillDate<#2027-01-01# Group By CLCode,Unit,CLName,XHType,Month(BillDate)");

// The raw side of the movement detail: the lines up to the last day read once, the balances before the first
// day and at the end of the last summed per goods key in memory, the period's lines and the balance rows
// written with one prepared INSERT in one transaction.
const char *const kRawSelect =
    "SELECT CLCode,Unit,CLName,XHType,BillDate,Amount,IOType,CostPrice,OriginPrice,Price,CusVal1,CusVal2,CusVal3,"
    "Customer,Vender,BillCode,OrderType,OrderCaption,CKName,BarCode,CusText1,CusText2,CusText3,CJPrice,Color,SizeEx "
    "FROM v_cjkc WHERE BillDate < '2026-07-01'";
// The 28 columns of every RawCJMX insert, in this order; the row built in rawDetail and the
// indexes in balanceRow are positions in this list (12 OrderCaption, 13 BillDate, 15 Amount, 25
// SumP).
const char *const kRawCols[] = {"CLCode",   "Unit",     "CLName",   "XHType",    "Color",   "SizeEx",   "CKName",
                                "Customer", "Vender",   "CorpName", "BillCode",  "OrderType", "OrderCaption", "BillDate",
                                "BarCode",  "Amount",   "CusVal1",  "CusVal2",   "CusVal3", "CusText1", "CusText2",
                                "CusText3", "CostPrice", "Price",   "CJPrice",   "SumP",    "SumPrice", "SumHK"};
// Used both as the width of a balance row and as the number of bound parameters per insert.
constexpr int kRawColCount = int(std::size(kRawCols));
using RawValue = std::optional<QByteArray>;
using RawRow = std::vector<RawValue>;

// Running sums for one goods key of the seven figures Amount, SumP, SumHK, SumPrice and
// CusVal1..3: `open` covers lines before April 2026, `close` covers all lines read.
struct RawBalance {
    RawRow key;  // CLCode, Unit, CLName, XHType
    double open[7] = {}, close[7] = {};
    // Set once any line of this key falls before the period.
    bool hasOpen = false;
};

// `next(row)` gives the lines one by one (false at the end); `insert(values)` writes one row.
template <class Next, class Insert>
void rawDetail(Next &&next, Insert &&insert)
{
    // Keyed by the joined key bytes, so the balance rows are written in that byte order after all
    // the detail rows.
    std::map<QByteArray, RawBalance> balances;
    RawRow l;
    const auto num = [](const RawValue &v) { return v ? v->toDouble() : 0.0; };
    while (next(l)) {
        // The '\x01' separators keep ("G1","2") apart from ("G12",""); a NULL Unit, CLName or
        // XHType joins as empty.
        const QByteArray key = *l[0] + '\x01' + l[1].value_or("") + '\x01' + l[2].value_or("") + '\x01' + l[3].value_or("");
        RawBalance &b = balances[key];
        // The first line of a key records its four parts for the balance rows.
        if (b.key.empty())
            b.key = {l[0], l[1], l[2], l[3]};
        // Signed quantity: Amount 5 with IOType -1 gives -5, and then -5 x cost for SumP.
        const double a = num(l[5]) * num(l[6]);
        const double sums[7] = {a, a * num(l[7]), a * num(l[8]), a * num(l[9]), a * num(l[10]), a * num(l[11]), a * num(l[12])};
        // BillDate comes as ISO text, so a byte compare is a date compare: "2026-03-31 10:00:00"
        // sorts before "2026-04-01".
        const bool before = *l[4] < QByteArray("2026-04-01");
        // Every line read (the select stops before July) adds to the closing sums; lines before
        // April also add to the opening ones.
        for (int i = 0; i < 7; ++i) {
            b.close[i] += sums[i];
            if (before)
                b.open[i] += sums[i];
        }
        // Lines before the period only feed the balances and get no detail row.
        if (before) {
            b.hasOpen = true;
            continue;
        }
        // Fills the 28 columns in kRawCols order from the 26 selected ones. Amount and CusVal1..3
        // are signed by IOType, CorpName is Customer followed by Vender, and SumP, SumPrice and
        // SumHK are amount times CostPrice, Price and OriginPrice.
        const double amount = num(l[5]), io = num(l[6]);
        RawRow out = {l[0], l[1], l[2], l[3], l[24], l[25], l[18], l[13], l[14], l[13].value_or("") + l[14].value_or(""),
                      l[15], l[16], l[17], l[4], l[19], QByteArray::number(amount * io), QByteArray::number(num(l[10]) * io),
                      QByteArray::number(num(l[11]) * io), QByteArray::number(num(l[12]) * io), l[20], l[21], l[22], l[7],
                      l[9], l[23], QByteArray::number(amount * num(l[7])), QByteArray::number(amount * num(l[9])),
                      QByteArray::number(amount * num(l[8]))};
        insert(out);
    }
    // The keys with an opening balance, reduced to CLCode, Unit and XHType, leaving CLName out.
    std::set<QByteArray> opened;
    for (const auto &[k, b] : balances)
        if (b.hasOpen)
            opened.insert(*b.key[0] + '\x01' + b.key[1].value_or("") + '\x01' + b.key[3].value_or(""));
    // A 28-column row with every other column NULL: the key, the caption in OrderCaption, the day
    // in BillDate and the seven sums at their columns.
    const auto balanceRow = [](const RawBalance &b, const double *v, const char *caption, const char *day) {
        RawRow out(kRawColCount);
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = b.key[size_t(i)];
        out[12] = QByteArray(caption);
        out[13] = QByteArray(day);
        // Maps the sum order (a, a x CostPrice, a x OriginPrice, a x Price, then the CusVal
        // products) onto SumP, SumHK and SumPrice.
        const int at[7] = {15, 25, 27, 26, 16, 17, 18};  // Amount, SumP, SumHK, SumPrice, CusVal1..3
        for (int i = 0; i < 7; ++i)
            out[size_t(at[i])] = QByteArray::number(v[i]);
        return out;
    };
    static const double zero[7] = {};
    // Each key gets an opening row, then a closing row dated the last second of June 30. A key
    // with no earlier lines gets a zero opening row only when no key sharing its CLCode, Unit and
    // XHType had one.
    for (const auto &[k, b] : balances) {
        if (b.hasOpen)
            insert(balanceRow(b, b.open, "期初", "2026-04-01"));
        else if (!opened.count(*b.key[0] + '\x01' + b.key[1].value_or("") + '\x01' + b.key[3].value_or("")))
            insert(balanceRow(b, zero, "期初", "2026-04-01"));
        insert(balanceRow(b, b.close, "期末", "2026-06-30 23:59:59"));
    }
}

// For example, "INSERT INTO RawCJMX (CLCode,...,SumHK) VALUES (?,...,?)" for SQLite. With
// `dollars` the marks run $1 to $28, as PQprepare needs.
QString insertText(const QString &table, bool dollars)
{
    QStringList cols, marks;
    int n = 0;
    for (const char *c : kRawCols) {
        cols << QString::fromLatin1(c);
        marks << (dollars ? QStringLiteral("$%1").arg(++n) : QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// Reads every field of every row as a number, so each side pays for fetching its whole result.
// DoNotOptimize keeps the sum from being dropped.
void walk(Recordset &rs)
{
    double sink = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
            sink += rs.Fields(i).Value().toDouble();
    benchmark::DoNotOptimize(sink);
}

// A grid holding only its fixed header row: column 0 plus 28 keyed columns, the four goods columns
// with one data type and the 24 month columns (Amount1, Sum1 .. Amount12, Sum12) with the other.
void monthGrid(lw::ui::FlexGrid &g)
{
    QStringList keys = {QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("XHType"), QStringLiteral("Unit")};
    for (int m = 1; m <= 12; ++m)
        keys << QStringLiteral("Amount%1").arg(m) << QStringLiteral("Sum%1").arg(m);
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(int(keys.size()) + 1);
    for (int c = 0; c < keys.size(); ++c) {
        g.setColKey(c + 1, keys.at(c));
        g.setColDataType(c + 1, c < 4 ? 8 : 5);
    }
}

// ---- the account sets ------------------------------------------------------------------------------------

struct SqliteSet {
    // Removed when the set is destroyed, taking the copied account set with it.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Quarrydb11> db;
    SqliteSet()
    {
        // The movements are written with bare sqlite3 in one transaction before the layer opens
        // the file.
        path = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("analyses_bench.sys"));
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *head = nullptr, *line = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, FlagE, CheckFlag, Customer, "
                                "Vender) VALUES (?, ?, ?, ?, ?, 0, 1, ?, ?)", -1, &head, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CKName, CLCode, CLName, Unit, XHType, IOType, "
                                "Amount, CostPrice, OriginPrice, Price, CJPrice, SumP, EditFlag) VALUES "
                                "(?, ?, ?, ?, ?, ?, '个', ?, ?, ?, ?, ?, ?, ?, ?, 0)", -1, &line, nullptr);
        int id = 0;
        for (int b = 0; b < kBills; ++b) {
            const int type = benchType(b);
            const QByteArray code = "B" + QByteArray::number(b);
            // Bill b is dated b x 546 / 10,000 days after 2025-01-01 (integer division), so bill
            // 9999 falls on day 545, 2026-06-30. Every bill therefore falls before the July bound
            // of the queries.
            const QByteArray day = QDate(2025, 1, 1).addDays(b * 546 / kBills).toString(Qt::ISODate).toUtf8() + " 10:00:00";
            sqlite3_bind_int(head, 1, b + 1);
            sqlite3_bind_text(head, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(head, 3, type);
            sqlite3_bind_text(head, 4, "单据", -1, SQLITE_STATIC);
            sqlite3_bind_text(head, 5, day.constData(), -1, SQLITE_TRANSIENT);
            // Customers go on types 41 and 42 and vendors on 31 and 33, matching the b % 10 lists
            // in the server's fill.
            sqlite3_bind_text(head, 6, type >= 41 && type <= 42 ? "客户" : "", -1, SQLITE_STATIC);
            sqlite3_bind_text(head, 7, type == 31 || type == 33 ? "供应商" : "", -1, SQLITE_STATIC);
            sqlite3_step(head);
            sqlite3_reset(head);
            for (int l = 0; l < kLinesPerBill; ++l) {
                const int g = (b * 7 + (type == 57 ? l / 2 : l) * 13) % kGoods;
                const QByteArray cl = "G" + QByteArray::number(g);
                const QByteArray model = "M" + QByteArray::number(g % 10);
                const QByteArray ck = type == 57 ? (l % 2 ? "W2" : "W1") : (b % 3 ? "W1" : "W2");
                // Cost runs from 1 to 50 by goods and amount from 1 to 20 by bill and line.
                const double cost = 1 + g % 50, amount = 1 + (b + l) % 20;
                sqlite3_bind_int(line, 1, ++id);
                sqlite3_bind_text(line, 2, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 3, l + 1);
                sqlite3_bind_text(line, 4, ck.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 5, cl.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 6, cl.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(line, 7, model.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(line, 8, benchSign(type, l));
                sqlite3_bind_double(line, 9, amount);
                // Parameters 10 to 13 are CostPrice, OriginPrice, Price and CJPrice, all given the
                // same cost.
                for (int p = 10; p <= 13; ++p)
                    sqlite3_bind_double(line, p, cost);
                sqlite3_bind_double(line, 14, amount * cost);
                sqlite3_step(line);
                sqlite3_reset(line);
            }
        }
        sqlite3_finalize(head);
        sqlite3_finalize(line);
        // ANALYZE runs after the commit, so the planner sees the filled tables when the pairs
        // start.
        sqlite3_exec(raw, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db = lwbench::openSqliteLayer(path);
        // Makes RawCJMX as an empty table with the analysis table's columns; the raw detail side
        // writes there.
        db->ExecSql(QStringLiteral("Select * Into RawCJMX From Anly_CJMX Where 1=0"));
    }
};

// The same account set on the test server. ok stays false when no PGPORT is set or any step fails.
struct PgSet {
    lwpg::PgConnectParams login;
    QString name;
    std::shared_ptr<Quarrydb11> db;
    bool ok = false;
    PgSet()
    {
        login.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        login.port = qEnvironmentVariable("PGPORT");
        login.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        login.password = qEnvironmentVariable("LW_PGPASSWORD");
        if (login.port.isEmpty())
            return;
        // The process id in the name keeps concurrent runs apart.
        name = QStringLiteral("lwanly_%1").arg(QCoreApplication::applicationPid());
        QTemporaryDir dir;
        const QString twin = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("kvtmp.sys"));
        QString error;
        if (!lwpg::createDatabaseFromScript(login, name, lwtest::dataDir() + QStringLiteral("/kvtmp.pg.sql"), twin, &error)) {
            std::fprintf(stderr, "analyses_bench: %s\n", qPrintable(error));
            // An empty name makes drop() leave the server alone.
            name.clear();
            return;
        }
        // The same movements, made by the server itself.
        const QByteArray fill = QStringLiteral(
            "INSERT INTO jxc_iock (id, code, ordertype, ordercaption, billdate, flage, checkflag, customer, vender) "
            "SELECT b + 1, 'B' || b, (ARRAY[31,41,31,41,33,42,52,57,31,41])[b %% 10 + 1], '单据', "
            "DATE '2025-01-01' + (b * 546 / %1) + TIME '10:00', 0, 1, "
            "CASE WHEN b %% 10 IN (1,3,5,9) THEN '客户' ELSE '' END, CASE WHEN b %% 10 IN (0,2,4,8) THEN '供应商' ELSE '' END "
            "FROM generate_series(0, %1 - 1) AS s(b);"
            "INSERT INTO jxc_iockcjb (id, billcode, orderno, ckname, clcode, clname, unit, xhtype, iotype, amount, costprice, "
            "originprice, price, cjprice, sump, editflag) "
            "SELECT b * %2 + l + 1, 'B' || b, l + 1, CASE WHEN t = 57 THEN CASE WHEN l %% 2 = 1 THEN 'W2' ELSE 'W1' END "
            "WHEN b %% 3 <> 0 THEN 'W1' ELSE 'W2' END, 'G' || g, 'G' || g, '个', 'M' || (g %% 10), "
            "CASE WHEN t IN (31,42,52) THEN 1 WHEN t = 57 THEN CASE WHEN l %% 2 = 1 THEN 1 ELSE -1 END ELSE -1 END, "
            "1 + (b + l) %% 20, 1 + g %% 50, 1 + g %% 50, 1 + g %% 50, 1 + g %% 50, (1 + (b + l) %% 20) * (1 + g %% 50), 0 "
            "FROM (SELECT b, l, (ARRAY[31,41,31,41,33,42,52,57,31,41])[b %% 10 + 1] AS t, "
            "(b * 7 + (CASE WHEN (ARRAY[31,41,31,41,33,42,52,57,31,41])[b %% 10 + 1] = 57 THEN l / 2 ELSE l END) * 13) %% %3 AS g "
            "FROM generate_series(0, %1 - 1) AS s(b), generate_series(0, %2 - 1) AS u(l)) AS x;"
            "ANALYZE")
                                     .arg(kBills).arg(kLinesPerBill).arg(kGoods).replace(QStringLiteral("%%"), QStringLiteral("%"))
                                     .toUtf8();
        // A libpq connection of its own runs the whole multi-statement fill. PQexec reports the
        // status of the last statement, ANALYZE.
        PGconn *conn = PQconnectdb(connInfo().constData());
        PGresult *r = PQexec(conn, fill.constData());
        const bool filled = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!filled)
            std::fprintf(stderr, "analyses_bench: %s\n", PQerrorMessage(conn));
        PQclear(r);
        PQfinish(conn);
        db = std::make_shared<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(login.host + QLatin1Char(':') + login.port);
        db->SetDbName(name);
        db->SetUserID(login.user);
        db->SetPassword(login.password);
        // The set is usable only when the fill, the layer's open and the making of RawCJMX all
        // succeed.
        ok = filled && db->OpenDb() && db->ExecSql(QStringLiteral("Select * Into RawCJMX From Anly_CJMX Where 1=0"));
    }
    QByteArray connInfo() const
    {
        return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(login.host, login.port, name, login.user, login.password)
            .toUtf8();
    }
    // Closes the layer's connection before dropping the database. Main calls this from its after
    // step, while libpq can still be used.
    void drop()
    {
        if (db)
            db->CloseDb();
        db.reset();
        if (!name.isEmpty())
            lwpg::PgAdmin(login).dropDatabase(name);
        name.clear();
    }
};

// Built on the first call, which is inside the SQLite benchmark run.
SqliteSet &sqliteSet()
{
    static SqliteSet s;
    return s;
}

// Set only once pgSet() has run, so main drops a server database only when the server benchmark
// made one.
PgSet *gPg = nullptr;
PgSet &pgSet()
{
    static PgSet s;
    gPg = &s;
    return s;
}

// ---- the pairs, on the set that gDbAdo has open ---------------------------------------------------------

lwbench::PairResult ledgerPair()
{
    // Both sides only read, so there is nothing to restore between runs.
    const auto reset = [] {};
    const auto raw = [] { walk(*gDbAdo->OpenRs(kLedgerQuery)); };
    const auto layer = [] {
        mdlRpt::StockLedgerRequest r;
        r.start = QStringLiteral("2026-04-01");
        r.end = QStringLiteral("2026-06-30");
        r.goodsColumns = kList;
        walk(*mdlRpt::AnlyCKCJB(r));
    };
    return lwbench::alternate(kRounds, reset, raw, layer);
}

lwbench::PairResult monthPair()
{
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    // A fresh grid with just its header before every run, so the layer always fills an empty grid.
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        monthGrid(*grid);
    };
    const auto raw = [] { walk(*gDbAdo->OpenRs(kMonthQuery)); };
    const auto layer = [&] { mdlRpt::AnlyCKKCByMonth(grid.get(), QStringLiteral("2026"), kList); };
    return lwbench::alternate(kRounds, reset, raw, layer);
}

lwbench::PairResult detailPair(bool server)
{
    mdlRpt::MovementDetailRequest r;
    r.start = QStringLiteral("2026-04-01");
    r.end = QStringLiteral("2026-06-30");
    r.goodsColumns = kList;
    QString table;
    // An untimed first run of the analysis, whose table name in `table` is used for the row count
    // printed at the end.
    mdlRpt::AnlyCJBMX(r, nullptr, &table);
    const auto count = [](const QString &t) {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From ") + t);
        return rs ? rs->Fields(0).Value().toInt() : -1;
    };
    // Only the raw side's table is emptied between runs.
    const auto reset = [] { gDbAdo->ExecSql(QStringLiteral("Delete From RawCJMX")); };
    const auto layer = [&] { mdlRpt::AnlyCJBMX(r); };
    lwbench::PairResult out;
    if (!server) {
        sqlite3 *raw = nullptr;
        // A raw connection of its own beside the layer's. The busy timeout makes it wait up to
        // five seconds for the other connection's lock instead of failing at once.
        sqlite3_open_v2(sqliteSet().path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(raw, 5000);
        const auto rawSide = [&] {
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *sel = nullptr, *ins = nullptr;
            sqlite3_prepare_v2(raw, kRawSelect, -1, &sel, nullptr);
            sqlite3_prepare_v2(raw, insertText(QStringLiteral("RawCJMX"), false).toUtf8().constData(), -1, &ins, nullptr);
            const auto next = [&](RawRow &row) {
                if (sqlite3_step(sel) != SQLITE_ROW)
                    return false;
                // 26 is the column count of kRawSelect; a NULL column stays nullopt.
                row.assign(26, std::nullopt);
                for (int i = 0; i < 26; ++i)
                    if (sqlite3_column_type(sel, i) != SQLITE_NULL)
                        row[size_t(i)] = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(sel, i)));
                return true;
            };
            const auto insert = [&](const RawRow &row) {
                for (int i = 0; i < kRawColCount; ++i) {
                    if (row[size_t(i)])
                        sqlite3_bind_text(ins, i + 1, row[size_t(i)]->constData(), int(row[size_t(i)]->size()), SQLITE_TRANSIENT);
                    else
                        sqlite3_bind_null(ins, i + 1);
                }
                sqlite3_step(ins);
                sqlite3_reset(ins);
            };
            rawDetail(next, insert);
            sqlite3_finalize(sel);
            sqlite3_finalize(ins);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        };
        out = lwbench::alternate(kRounds, reset, rawSide, layer);
        // alternate() ends with a reset, so one more raw run leaves RawCJMX filled for the row
        // count.
        rawSide();
        sqlite3_close(raw);
    } else {
        PGconn *conn = PQconnectdb(pgSet().connInfo().constData());
        // Prepared once, outside the timed side, under the name "ins".
        PQclear(PQprepare(conn, "ins", insertText(QStringLiteral("rawcjmx"), true).toUtf8().constData(), 0, nullptr));
        const auto rawSide = [&] {
            PQclear(PQexec(conn, "BEGIN"));
            // The whole result is fetched in one call; next() then walks it row by row.
            PGresult *sel = PQexec(conn, QByteArray(kRawSelect).replace("BillDate < '", "billdate < '").constData());
            int at = 0;
            const int rows = PQntuples(sel);
            const auto next = [&](RawRow &row) {
                if (at >= rows)
                    return false;
                row.assign(26, std::nullopt);
                for (int i = 0; i < 26; ++i)
                    if (!PQgetisnull(sel, at, i))
                        row[size_t(i)] = QByteArray(PQgetvalue(sel, at, i));
                ++at;
                return true;
            };
            // Reused for every insert; a null pointer passes that parameter as SQL NULL.
            std::vector<const char *> values(static_cast<std::size_t>(kRawColCount), nullptr);
            const auto insert = [&](const RawRow &row) {
                for (int i = 0; i < kRawColCount; ++i)
                    values[size_t(i)] = row[size_t(i)] ? row[size_t(i)]->constData() : nullptr;
                PQclear(PQexecPrepared(conn, "ins", kRawColCount, values.data(), nullptr, nullptr, 0));
            };
            rawDetail(next, insert);
            PQclear(sel);
            PQclear(PQexec(conn, "COMMIT"));
        };
        out = lwbench::alternate(kRounds, reset, rawSide, layer);
        rawSide();
        PQfinish(conn);
    }
    // Printed so the two sides can be checked to have written the same number of rows.
    std::printf("movement detail rows: analysis %d, raw %d\n", count(table), count(QStringLiteral("RawCJMX")));
    return out;
}

void runPairs(benchmark::State &state, const char *prefix, bool server)
{
    // The open set is restored after the pairs, so the benchmark leaves gDbAdo as it found it.
    const auto saved = gDbAdo;
    if (server) {
        if (!pgSet().ok) {
            state.SkipWithError("no test server");
            return;
        }
        gDbAdo = pgSet().db;
    } else {
        gDbAdo = sqliteSet().db;
    }
    // A current user is set before the analyses run.
    gCurUserID = 1;
    gCurUserName = QStringLiteral("bench");
    for (auto _ : state) {
        const std::string p(prefix);
        lwbench::pairResults()[p + "ledger"] = ledgerPair();
        lwbench::pairResults()[p + "month"] = monthPair();
        lwbench::pairResults()[p + "detail"] = detailPair(server);
        // The reported time is the ledger analysis's median, in seconds as manual time requires.
        state.SetIterationTime(lwbench::pairResults()[p + "ledger"].medianB() / 1000.0);
    }
    gDbAdo = saved;
}

void BM_StockAnalyses_sqlite(benchmark::State &state) { runPairs(state, "lite_", false); }
void BM_StockAnalyses_pg(benchmark::State &state) { runPairs(state, "pg_", true); }

} // namespace

// One iteration each: every iteration runs all three pairs in full.
BENCHMARK(BM_StockAnalyses_sqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAnalyses_pg)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    // Warm-up lines for all six keys; printCold prints nothing for a key that never ran, such as
    // the server pairs when no server is up.
    options.after = [] {
        for (const char *p : {"lite_", "pg_"}) {
            const std::string k(p);
            lwbench::printCold((k + "ledger").c_str(), k + "ledger", "query", "ledger");
            lwbench::printCold((k + "month").c_str(), k + "month", "query", "by month");
            lwbench::printCold((k + "detail").c_str(), k + "detail", "inserts", "detail");
        }
        if (gPg)
            gPg->drop();
    };
    // In every line the first side is the hand-written work and the second is the program's
    // analysis, so the ratio is analysis time over raw time.
    return lwbench::widgetMain(argc, argv,
                               {{"stock ledger, 100,000 lines (SQLite)", "lite_ledger", "query", "ledger", "goal <= 2x"},
                                {"stock by month, 100,000 lines (SQLite)", "lite_month", "query", "by month", "goal <= 1.5x"},
                                {"movement detail, 100,000 lines (SQLite)", "lite_detail", "inserts", "detail", "goal <= 2x"},
                                {"stock ledger, 100,000 lines (server)", "pg_ledger", "query", "ledger", "goal <= 2x"},
                                {"stock by month, 100,000 lines (server)", "pg_month", "query", "by month", "goal <= 1.5x"},
                                {"movement detail, 100,000 lines (server)", "pg_detail", "inserts", "detail", "goal <= 2x"}},
                               options);
}

// Speed of the months-of-the-year hospitality analysis against the raw work it stands on, as a fair pair from the
// same state (BenchPair.h), over 100,000 consumption lines of 2025 and 2026 (5,000 room bills of 20 lines, a room
// night or goods each) in a copy of the account-set template: the analysis (one grouped query over both years, the
// twelve rows written into the user's work table and read back) against one grouped query per year over the same
// lines giving the same four sums per month (goal <= 1.5x).
// Run: QT_QPA_PLATFORM=offscreen build/bench/hotelreports_bench
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "hospitality/HotelReports.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kBills = 5000;
constexpr int kLinesPerBill = 20;   // 100,000 lines
constexpr int kRooms = 20;
constexpr int kRounds = 7;

struct Set {
    QTemporaryDir dir;
    QString path;
    bool ok = false;
};

// The lines written with raw statements: bill n stays in room n % 20 from a day of 2025 or 2026; its first lines
// are room nights, the others goods.
Set &set()
{
    static Set s;
    if (!s.path.isEmpty())
        return s;
    s.path = lwbench::copyShipped(s.dir.path(), "kvtmp.sys", QStringLiteral("hotel.sys"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(s.path.toUtf8().constData(), &db) != SQLITE_OK)
        return s;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int r = 1; r <= kRooms; ++r) {
        const QByteArray sql = QStringLiteral("Insert Into Hotel (ID,Code,Name,State,GroupName,IsHotel) Values (%1,'%2','%2',0,'标准间',1)")
                                   .arg(r)
                                   .arg(100 + r)
                                   .toUtf8();
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_stmt *bill = nullptr, *line = nullptr;
    sqlite3_prepare_v2(db,
                       "Insert Into Hotel_BKKD (ID,BillCode,Code,BillDate,EndDate,RZState,JSState,IsHotel,TotalPrice) "
                       "Values (?,?,?,?,?,'已经离店','已结账',1,0)",
                       -1, &bill, nullptr);
    sqlite3_prepare_v2(db,
                       "Insert Into Hotel_XFMX (ID,BillCode,CLName,IsRoom,Amount,OriginPrice,SumP,XFDate) "
                       "Values (?,?,?,?,?,?,?,?)",
                       -1, &line, nullptr);
    const QDate first(2025, 1, 1);
    int id = 0;
    for (int b = 0; b < kBills; ++b) {
        const QDate day = first.addDays(b * 730 / kBills);
        const QByteArray code = QStringLiteral("KF%1").arg(b, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray room = QByteArray::number(101 + b % kRooms);
        const QByteArray opened = day.toString(QStringLiteral("yyyy-MM-dd 14:00:00")).toUtf8();
        const int nights = 1 + b % 3;
        const QByteArray left = day.addDays(nights).toString(QStringLiteral("yyyy-MM-dd 11:00:00")).toUtf8();
        sqlite3_bind_int(bill, 1, b + 1);
        sqlite3_bind_text(bill, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(bill, 3, room.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(bill, 4, opened.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(bill, 5, left.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(bill);
        sqlite3_reset(bill);
        for (int l = 0; l < kLinesPerBill; ++l) {
            const bool roomNight = l < nights;
            const QByteArray at = day.addDays(roomNight ? l : l % nights)
                                      .toString(roomNight ? QStringLiteral("yyyy-MM-dd 14:00:00") : QStringLiteral("yyyy-MM-dd 20:00:00"))
                                      .toUtf8();
            const QByteArray name = roomNight ? QByteArray("房间费") : QByteArray("啤酒");
            const double price = roomNight ? 288 : 12;
            const double amount = roomNight ? 1 : 1 + l % 3;
            sqlite3_bind_int(line, 1, ++id);
            sqlite3_bind_text(line, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 4, roomNight ? 1 : 0);
            sqlite3_bind_double(line, 5, amount);
            sqlite3_bind_double(line, 6, price);
            sqlite3_bind_double(line, 7, amount * price);
            sqlite3_bind_text(line, 8, at.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(bill);
    sqlite3_finalize(line);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    s.ok = id == kBills * kLinesPerBill;
    return s;
}

// The raw side: one grouped query per year, the four sums per month.
const QString kYearQuery = QStringLiteral(
    "Select Mid(XFDate,6,2) As M, Sum(Case When IsRoom=1 Then 1 Else 0 End), Sum(Case When IsRoom=1 Then Amount Else 0 End), "
    "Sum(Case When IsRoom=1 Then SumP Else 0 End), Sum(SumP) From v_HotelXF Where XFDate>=? And XFDate<? "
    "Group By Mid(XFDate,6,2)");

double walk(Recordset &rs)
{
    double sum = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        for (int i = 0; i < rs.FieldCount(); ++i)
            sum += rs.Fields(i).Value().toDouble();
    return sum;
}

void BM_HotelYear(benchmark::State &state)
{
    if (!set().ok) {
        state.SkipWithError("the lines could not be written");
        return;
    }
    const auto saved = gDbAdo;
    gDbAdo = lwbench::openSqliteLayer(set().path);
    gCurUserID = 1;
    double rawSum = 0, layerSum = 0;
    const auto reset = [] {};
    const auto raw = [&] {
        rawSum = 0;
        for (const int y : {2025, 2026})
            rawSum += walk(*gDbAdo->OpenRsParams(kYearQuery, {QStringLiteral("%1-01-01").arg(y),
                                                              QStringLiteral("%1-01-01").arg(y + 1)}));
    };
    const auto layer = [&] { layerSum = walk(*mdlRpt::AnlyHotelYear(QDate(2026, 6, 30), nullptr)); };
    for (auto _ : state)
        lwbench::pairResults()["year"] = lwbench::alternate(kRounds, reset, raw, layer);
    benchmark::DoNotOptimize(rawSum);
    benchmark::DoNotOptimize(layerSum);
    gDbAdo->CloseDb();
    gDbAdo = saved;
}
BENCHMARK(BM_HotelYear)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return lwbench::widgetMain(argc, argv,
                               {{"months of the year, 100,000 lines", "year", "two grouped queries",
                                 "AnlyHotelYear", "goal <= 1.5x"}});
}

// Speed of a merged checkout at the front desk against the same writes in raw sqlite3, as a fair pair from the
// same state (BenchPair.h). In a copy of the account-set template on SQLite, rooms 101-103 are in use, 102 and
// 103 merged under 101 (ParentID/ParentCode in Hotel and in the bill rows), each with its own open Hotel_BKKD bill
// and 100 consumption lines (three room nights, then goods), 300 lines in all; 101's bill holds a deposit.
//
// The layer: mdlHotel::SaveConsumption with message 1166 (checkout), paid in cash with change, the job filled as
// the checkout window fills it: the main room's object and its bill, the merged group's totals (CalcHotels), the
// side grid's three rooms and the 300 lines read from v_HotelXF. The window's checkout freezes every line it
// holds unsaved (time-billed amounts that became final); here all 300 are, the most a checkout writes.
//
// The raw side, one sqlite3 connection with the layer's settings (WAL, synchronous=FULL), its statements prepared
// in the run and bound, runs exactly the writes the layer makes, in one transaction:
//   BEGIN IMMEDIATE
//   DELETE FROM Hotel_SFB WHERE BillCode=?                          an earlier save of this checkout
//   SELECT max(ID) FROM Hotel_SFB                                  the settlement row's id
//   INSERT INTO Hotel_SFB (<the row's columns>) VALUES (?, ...)     the settlement row, the values the layer wrote
//   per room (3): UPDATE Hotel SET ParentID=0, ParentCode='', BillCode='', State=? WHERE Code=? AND BillCode=?
//                 (one row changed, or the checkout stops: another desk was first)
//                 UPDATE Hotel_BKKD SET RZState=?, CustomerCode=?, Customer=?, RelBillCode=?, EndDate=? WHERE BillCode=?
//   per line (300): UPDATE Hotel_XFMX SET StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, SumP=?
//                   WHERE ID=? AND CLCode=? AND BillCode=?
//   COMMIT
// Before timing, the program runs each side once from the prepared state and compares every row of the four
// tables afterwards: the pair stops with an error when they differ.
//
// `reset` (untimed) puts the four tables back from the prepared copy of the file, attached on a connection of its
// own, and checkpoints the journal; both timed connections stay open, as the desk's connection does.
// Run: QT_QPA_PLATFORM=offscreen build/bench/hotelcheckout_bench
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "goods/clsMtl.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelMode.h"
#include "hospitality/HotelModeSave.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRooms = 3;
constexpr int kLinesPerBill = 100;  // 300 lines
constexpr int kRoomNights = 3;
constexpr int kRounds = 11;
const char *const kSettlement = "JZ0001";
const QDateTime kNow(QDate(2026, 3, 5), QTime(11, 30, 0));

const char *const kTables[] = {"Hotel", "Hotel_BKKD", "Hotel_SFB", "Hotel_XFMX"};

bool exec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, msg ? msg : "?");
        sqlite3_free(msg);
    }
    return rc == SQLITE_OK;
}

struct Goods {
    const char *code;
    const char *name;
    double price;
};
const Goods kGoods[] = {{"0601", "啤酒", 12}, {"0602", "矿泉水", 5}, {"0603", "花生", 18}, {"0501", "足浴", 98}, {"0604", "香烟", 25}};

// The state a merged checkout finds, written with raw statements into a copy of the template; a second copy of
// the file is what `reset` restores from.
struct Set {
    QTemporaryDir dir;
    QString path;
    QString pristine;
    bool ok = false;
};

Set &set()
{
    static Set s;
    if (!s.path.isEmpty())
        return s;
    s.path = lwbench::copyShipped(s.dir.path(), "kvtmp.sys", QStringLiteral("hotel.sys"));
    s.pristine = QDir(s.dir.path()).filePath(QStringLiteral("prepared.sys"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(s.path.toUtf8().constData(), &db) != SQLITE_OK)
        return s;
    bool ok = exec(db, "BEGIN");
    for (const char *t : kTables)
        ok = ok && exec(db, QByteArray("DELETE FROM ").append(t).constData());
    sqlite3_stmt *room = nullptr, *bill = nullptr, *line = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Hotel (ID,Code,Name,State,BillCode,ParentID,ParentCode,ObjID,OrderNo,GroupName,PriceDay,PriceYJ,IsHotel) "
                       "VALUES (?,?,?,1,?,?,?,1,?,'标准间',288,300,1)",
                       -1, &room, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Hotel_BKKD (ID,Code,Name,BillCode,RZState,BillDate,BeginDate,Customer,YJMoney,TotalPrice,TotalSumHK,"
                       "IsHotel,ParentID,ParentCode,FlagF,Agio,Price,OriginPrice,GroupName,BillMan) "
                       "VALUES (?,?,?,?,'正在消费','2026-03-02 14:00:00','2026-03-02 14:00:00','王先生',?,?,?,1,?,?,2,1,288,288,'标准间','Admin')",
                       -1, &bill, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Hotel_XFMX (ID,OrderNo,BillCode,CLCode,CLName,IsRoom,MtlType,Amount,Agio,OriginPrice,CJPrice,Price,SumP,"
                       "XFDate,StopJS,BillMan) VALUES (?,?,?,?,?,?,?,?,1,?,?,?,?,?,0,'Admin')",
                       -1, &line, nullptr);
    int lineId = 0;
    for (int r = 0; r < kRooms && ok; ++r) {
        const QByteArray code = QByteArray::number(101 + r);
        const QByteArray billCode = "B" + code;
        double total = 0;
        for (int l = 0; l < kLinesPerBill; ++l) {
            const bool night = l < kRoomNights;
            const Goods &g = kGoods[size_t(l) % std::size(kGoods)];
            const double price = night ? 288 : g.price;
            const double amount = night ? 1 : 1 + l % 3;
            const QByteArray at = QDate(2026, 3, 2)
                                      .addDays(night ? l : l % kRoomNights)
                                      .toString(night ? QStringLiteral("yyyy-MM-dd 14:00:00") : QStringLiteral("yyyy-MM-dd 20:00:00"))
                                      .toUtf8();
            sqlite3_bind_int(line, 1, ++lineId);
            sqlite3_bind_int(line, 2, l + 1);
            sqlite3_bind_text(line, 3, billCode.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 4, night ? code.constData() : g.code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 5, night ? "房间费" : g.name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 6, night ? 1 : 0);
            sqlite3_bind_int(line, 7, night ? 6 : 0);
            sqlite3_bind_double(line, 8, amount);
            sqlite3_bind_double(line, 9, price);
            sqlite3_bind_double(line, 10, price);
            sqlite3_bind_double(line, 11, price);
            sqlite3_bind_double(line, 12, amount * price);
            sqlite3_bind_text(line, 13, at.constData(), -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(line) == SQLITE_DONE;
            sqlite3_reset(line);
            total += amount * price;
        }
        sqlite3_bind_int(room, 1, r + 1);
        sqlite3_bind_text(room, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(room, 3, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(room, 4, billCode.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(room, 5, r == 0 ? 0 : 1);
        sqlite3_bind_text(room, 6, r == 0 ? "" : "101", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(room, 7, r + 1);
        ok = ok && sqlite3_step(room) == SQLITE_DONE;
        sqlite3_reset(room);
        sqlite3_bind_int(bill, 1, r + 1);
        sqlite3_bind_text(bill, 2, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(bill, 3, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(bill, 4, billCode.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(bill, 5, r == 0 ? 500 : 0);
        sqlite3_bind_double(bill, 6, total);
        sqlite3_bind_double(bill, 7, total);
        sqlite3_bind_int(bill, 8, r == 0 ? 0 : 1);
        sqlite3_bind_text(bill, 9, r == 0 ? "" : "101", -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(bill) == SQLITE_DONE;
        sqlite3_reset(bill);
    }
    sqlite3_finalize(room);
    sqlite3_finalize(bill);
    sqlite3_finalize(line);
    ok = ok && exec(db, "COMMIT") && exec(db, "ANALYZE");
    sqlite3_close(db);
    s.ok = ok && lineId == kRooms * kLinesPerBill && QFile::copy(s.path, s.pristine);
    return s;
}

// Every row of the four tables, each value with its stored type: what both sides must leave behind alike.
QStringList dump(sqlite3 *db)
{
    QStringList rows;
    for (const char *t : kTables) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, QByteArray("SELECT * FROM ").append(t).append(" ORDER BY ID").constData(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QString row = QString::fromLatin1(t);
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                row += QLatin1Char('|') + QString::fromUtf8(sqlite3_column_name(st, c)) + QLatin1Char('=');
                const int type = sqlite3_column_type(st, c);
                row += type == SQLITE_NULL ? QStringLiteral("null")
                                           : QString::number(type) + QLatin1Char(':') +
                                                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            }
            rows << row;
        }
        sqlite3_finalize(st);
    }
    return rows;
}

// What the raw side writes, taken from the job before the run and from the settlement row the layer wrote.
struct RawLine {
    qint64 id = 0;
    QByteArray code, billCode;
    double amount = 0, agio = 0, originPrice = 0, cjPrice = 0, price = 0, sumP = 0;
};
struct RawPlan {
    QByteArray settlement;
    std::vector<QByteArray> columns;        // the settlement row's columns but ID, as stored by the layer
    std::vector<sqlite3_value *> values;    // their values
    std::vector<std::pair<QByteArray, QByteArray>> rooms;  // code, bill
    int freed = 3;
    QByteArray left, customerCode, customer, endDate;
    bool customerCodeNull = false, customerNull = false;
    std::vector<RawLine> lines;
    ~RawPlan()
    {
        for (sqlite3_value *v : values)
            sqlite3_value_free(v);
    }
};

bool rawCheckout(sqlite3 *db, const RawPlan &p)
{
    const auto prepare = [db](const QByteArray &sql) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        return st;
    };
    const auto text = [](sqlite3_stmt *st, int i, const QByteArray &v) { sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_STATIC); };
    if (!exec(db, "BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    sqlite3_stmt *del = prepare("DELETE FROM Hotel_SFB WHERE BillCode=?");
    text(del, 1, p.settlement);
    ok = ok && sqlite3_step(del) == SQLITE_DONE;
    sqlite3_finalize(del);

    sqlite3_stmt *maxId = prepare("SELECT max(ID) FROM Hotel_SFB");
    qint64 id = 0;
    if (sqlite3_step(maxId) == SQLITE_ROW)
        id = sqlite3_column_type(maxId, 0) == SQLITE_NULL ? 1 : sqlite3_column_int64(maxId, 0) + 1;
    else
        ok = false;
    sqlite3_finalize(maxId);

    QByteArray sql = "INSERT INTO Hotel_SFB (ID";
    for (const QByteArray &c : p.columns)
        sql += ',' + c;
    sql += ") VALUES (?";
    for (std::size_t i = 0; i < p.columns.size(); ++i)
        sql += ",?";
    sql += ')';
    sqlite3_stmt *ins = prepare(sql);
    sqlite3_bind_int64(ins, 1, id);
    for (std::size_t i = 0; i < p.values.size(); ++i)
        sqlite3_bind_value(ins, int(i) + 2, p.values[i]);
    ok = ok && sqlite3_step(ins) == SQLITE_DONE;
    sqlite3_finalize(ins);

    sqlite3_stmt *freeRoom = prepare("UPDATE Hotel SET ParentID=0, ParentCode='', BillCode='', State=? WHERE Code=? AND BillCode=?");
    sqlite3_stmt *mark = prepare("UPDATE Hotel_BKKD SET RZState=?, CustomerCode=?, Customer=?, RelBillCode=?, EndDate=? WHERE BillCode=?");
    for (const auto &[code, bill] : p.rooms) {
        sqlite3_bind_int(freeRoom, 1, p.freed);
        text(freeRoom, 2, code);
        text(freeRoom, 3, bill);
        ok = ok && sqlite3_step(freeRoom) == SQLITE_DONE && sqlite3_changes(db) > 0;
        sqlite3_reset(freeRoom);
        text(mark, 1, p.left);
        if (p.customerCodeNull)
            sqlite3_bind_null(mark, 2);
        else
            text(mark, 2, p.customerCode);
        if (p.customerNull)
            sqlite3_bind_null(mark, 3);
        else
            text(mark, 3, p.customer);
        text(mark, 4, p.settlement);
        text(mark, 5, p.endDate);
        text(mark, 6, bill);
        ok = ok && sqlite3_step(mark) == SQLITE_DONE;
        sqlite3_reset(mark);
    }
    sqlite3_finalize(freeRoom);
    sqlite3_finalize(mark);

    sqlite3_stmt *freeze = prepare("UPDATE Hotel_XFMX SET StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, SumP=? "
                                   "WHERE ID=? AND CLCode=? AND BillCode=?");
    for (const RawLine &l : p.lines) {
        sqlite3_bind_double(freeze, 1, l.amount);
        sqlite3_bind_double(freeze, 2, l.agio);
        sqlite3_bind_double(freeze, 3, l.originPrice);
        sqlite3_bind_double(freeze, 4, l.cjPrice);
        sqlite3_bind_double(freeze, 5, l.price);
        sqlite3_bind_double(freeze, 6, l.sumP);
        sqlite3_bind_int64(freeze, 7, l.id);
        text(freeze, 8, l.code);
        text(freeze, 9, l.billCode);
        ok = ok && sqlite3_step(freeze) == SQLITE_DONE;
        sqlite3_reset(freeze);
    }
    sqlite3_finalize(freeze);
    if (!ok || !exec(db, "COMMIT")) {
        exec(db, "ROLLBACK");
        return false;
    }
    return true;
}

sqlite3 *openRaw(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    exec(db, "PRAGMA foreign_keys=OFF");
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    return db;
}

// The checkout job as the window fills it on room 101, before its save.
struct Checkout {
    mdlHotel::HotelSaveJob job;
    QList<std::shared_ptr<clsMtl>> lines;  // the lines the job's pointers point to
};

bool prepareCheckout(Checkout &c, QString *why)
{
    auto org = mdlHotel::GetHotelByCode(QStringLiteral("101"), QStringLiteral("Hotel"));
    if (!org || !mdlHotel::ReadHotelBill(*org, why)) {
        if (why && why->isEmpty())
            *why = QStringLiteral("room 101 not found");
        return false;
    }
    mdlHotel::HotelSaveJob &j = c.job;
    j.msgId = 1166;
    j.softId = 35;
    j.kdModal = 1;
    j.flagF = org->FlagF;
    j.t.objTable = QStringLiteral("Hotel");
    j.t.tableGroupEx = QStringLiteral("Hotel");
    j.t.tableName = QStringLiteral("Hotel_SFB");
    j.t.tableProp = QStringLiteral("Hotel_XFMX");
    j.org = *org;
    j.hotel = org->Clone();
    if (!mdlHotel::CalcHotels(*gDbAdo, j.hotel, false, QStringLiteral("Hotel"))) {
        *why = QStringLiteral("CalcHotels failed");
        return false;
    }
    j.hotel.BillCode = QString::fromLatin1(kSettlement);
    j.hotel.SKMode = QStringLiteral("现金");
    // Cash up to the next hundred: the desk gives change.
    j.hotel.BKZFMoney = std::ceil((j.hotel.TotalPrice - j.hotel.YJMoney) / 100 + 0.01) * 100;
    j.now = kNow;
    j.user = QStringLiteral("Admin");
    j.cleaningMinutes = QStringLiteral("20");
    j.ask = [](const QString &) { return true; };
    // The side grid: the main room, then the rooms merged under it.
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Code, BillCode From Hotel Where State=1 And (ID=? Or ParentID=?) Order By ObjID, OrderNo"),
                                   {org->ID, org->ID});
    for (; rs && !rs->IsEOF(); rs->MoveNext()) {
        const mdlHotel::HotelLeftRow row{rs->Fields(0).Text(), rs->Fields(1).Text()};
        j.left << row;
        bool ok = false;
        for (const auto &line : mdlHotel::LoadPropLines(*gDbAdo, QStringLiteral("v_HotelXF"), row.billCode, &ok)) {
            line->IsSaved = false;
            c.lines << line;
        }
        if (!ok) {
            *why = QStringLiteral("the lines of %1 could not be read").arg(row.billCode);
            return false;
        }
    }
    if (j.left.size() != kRooms || c.lines.size() != kRooms * kLinesPerBill) {
        *why = QStringLiteral("%1 rooms, %2 lines").arg(j.left.size()).arg(c.lines.size());
        return false;
    }
    return true;
}

// A fresh working copy of the prepared job: the save changes its record, and a line may be marked on the way.
void fillJob(const Checkout &prepared, Checkout &work)
{
    work.job = prepared.job;
    work.lines.clear();
    work.job.lines.clear();
    for (const auto &line : prepared.lines) {
        work.lines << line->Clone();
        work.lines.back()->IsSaved = false;
        work.job.lines << work.lines.back().get();
    }
}

void planRaw(const Checkout &prepared, sqlite3 *db, RawPlan &p, QString *why)
{
    const mdlHotel::HotelSaveJob &j = prepared.job;
    p.settlement = j.hotel.BillCode.toUtf8();
    p.freed = 3;  // cleaning minutes above 0, rooms
    p.left = QStringLiteral("已经离店").toUtf8();
    p.endDate = lwconv::dateText(kNow).toUtf8();
    for (const auto &row : j.left)
        p.rooms.emplace_back(row.code.toUtf8(), row.billCode.toUtf8());
    for (const auto &line : prepared.lines)
        p.lines.push_back({line->ID, line->Code.toUtf8(), line->BillCode.toUtf8(), line->Amount(), line->Agio(), line->OriginPrice(),
                           line->CJPrice(), line->Price(), line->SumP()});
    // The settlement row and the guest on the bill rows, as the layer stored them (run just before).
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Hotel_SFB WHERE BillCode=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, p.settlement.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) {
        *why = QStringLiteral("the layer wrote no settlement row");
    } else {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const QByteArray name = sqlite3_column_name(st, c);
            if (name.compare("ID", Qt::CaseInsensitive) == 0 || sqlite3_column_type(st, c) == SQLITE_NULL)
                continue;
            p.columns.push_back(name);
            p.values.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT CustomerCode, Customer FROM Hotel_BKKD WHERE BillCode=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, p.rooms.empty() ? "" : p.rooms.front().second.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        p.customerCodeNull = sqlite3_column_type(st, 0) == SQLITE_NULL;
        p.customerCode = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        p.customerNull = sqlite3_column_type(st, 1) == SQLITE_NULL;
        p.customer = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
}

void BM_MergedCheckout(benchmark::State &state)
{
    Set &s = set();
    if (!s.ok) {
        state.SkipWithError("the prepared state could not be written");
        return;
    }
    const auto saved = gDbAdo;
    gDbAdo = lwbench::openSqliteLayer(s.path);
    gCurUserID = 1;
    gCurUserName = QStringLiteral("Admin");
    sqlite3 *raw = openRaw(s.path);
    sqlite3 *restore = openRaw(s.path);
    const QByteArray attach = "ATTACH DATABASE '" + s.pristine.toUtf8() + "' AS prepared";
    bool ready = raw && restore && exec(restore, attach.constData());

    const auto reset = [&] {
        bool ok = exec(restore, "BEGIN IMMEDIATE");
        for (const char *t : kTables) {
            ok = ok && exec(restore, QByteArray("DELETE FROM main.").append(t).constData());
            ok = ok && exec(restore, QByteArray("INSERT INTO main.").append(t).append(" SELECT * FROM prepared.").append(t).constData());
        }
        ok = ok && exec(restore, "COMMIT");
        exec(restore, "PRAGMA main.wal_checkpoint(TRUNCATE)");
        if (!ok)
            std::fprintf(stderr, "reset failed\n");
    };

    Checkout prepared, work;
    QString why;
    RawPlan plan;
    bool layerOk = true, rawOk = true;
    const auto layer = [&] {
        layerOk = mdlHotel::SaveConsumption(*gDbAdo, work.job).ok() && layerOk;
    };
    const auto rawSide = [&] { rawOk = rawCheckout(raw, plan) && rawOk; };
    QStringList afterLayer, afterRaw;
    if (ready) {
        reset();
        ready = prepareCheckout(prepared, &why);
    }
    if (ready) {
        fillJob(prepared, work);
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, work.job);
        ready = r.ok();
        if (!ready)
            why = r.message;
    }
    if (ready) {
        afterLayer = dump(raw);
        planRaw(prepared, raw, plan, &why);
        ready = why.isEmpty();
    }
    if (ready) {
        reset();
        ready = rawCheckout(raw, plan);
        afterRaw = dump(raw);
        if (afterRaw != afterLayer) {
            ready = false;
            for (int i = 0; i < std::max(afterRaw.size(), afterLayer.size()); ++i)
                if (afterRaw.value(i) != afterLayer.value(i)) {
                    why = QStringLiteral("the sides differ:\nlayer %1\nraw   %2").arg(afterLayer.value(i), afterRaw.value(i));
                    break;
                }
        }
    }
    if (ready) {
        // What a checkout of the group must have done, on either side.
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT (SELECT count(*) FROM Hotel WHERE State=3 AND BillCode=''), (SELECT count(*) FROM Hotel_XFMX WHERE StopJS=1), "
                           "(SELECT count(*) FROM Hotel_SFB), (SELECT count(*) FROM Hotel_BKKD WHERE RZState='已经离店' AND RelBillCode='JZ0001')",
                           -1, &st, nullptr);
        ready = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kRooms && sqlite3_column_int(st, 1) == kRooms * kLinesPerBill
                && sqlite3_column_int(st, 2) == 1 && sqlite3_column_int(st, 3) == kRooms;
        sqlite3_finalize(st);
        if (!ready)
            why = QStringLiteral("the checkout did not free the rooms, freeze the lines or mark the bills");
    }
    if (!ready) {
        state.SkipWithError(why.isEmpty() ? "the benchmark could not be set up" : why.toUtf8().constData());
    } else {
        const auto resetBoth = [&] {
            reset();
            fillJob(prepared, work);
        };
        for (auto _ : state)
            lwbench::pairResults()["checkout"] = lwbench::alternate(kRounds, resetBoth, rawSide, layer);
        if (!layerOk || !rawOk)
            state.SkipWithError("a timed run failed");
    }
    sqlite3_close(raw);
    sqlite3_close(restore);
    gDbAdo->CloseDb();
    gDbAdo = saved;
}
BENCHMARK(BM_MergedCheckout)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.after = [] { lwbench::printCold("merged checkout, 3 rooms, 300 lines", "checkout", "raw", "SaveConsumption"); };
    return lwbench::widgetMain(argc, argv,
                               {{"merged checkout, 3 rooms, 300 lines", "checkout", "raw prepared statements",
                                 "SaveConsumption", "goal <= 2x"}},
                               options);
}

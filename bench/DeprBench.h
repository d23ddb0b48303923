#pragma once
// What the depreciation benchmarks share:
// - the raw side of the monthly-run pair on SQLite (deprRawMonth): bare sqlite3 on a connection of its own
//   writing the rows the run writes (the month's header, one complete line per card with the calculator's
//   figures, the cost rows from the lines) with prepared statements in one transaction;
// - the raw loop of the report pairs and of the server's run pair (deprRawLoop: one select of the cards
//   through the layer, the same calculator per card, one prepared UPDATE per row writing its results, in
//   one transaction) on the open account set (gDbAdo), whichever engine it is.
// Threading: main thread only. Errors: none reported; a failing statement shows as a wrong ratio (the raw
// SQLite side prints the first failure).
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "BenchPair.h"
#include "core/SystemConv.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptDepreciation.h"

#include <QDateTime>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

namespace lwbench {

inline const QString kDeprCards = QStringLiteral(
    "Select ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,DelDate From EquipMent");

// The results table of the raw side: one row per card.
inline const char *const kZJRawCreate =
    "CREATE TABLE ZJRaw (ID INTEGER PRIMARY KEY, SYYears REAL, SYMonths REAL, CurMonthZJVal REAL, CurVal REAL, "
    "LjZjVal REAL, CurYearZJVal REAL, SYYears1 REAL, SYMonths1 REAL, CurMonthZJVal1 REAL, CurVal1 REAL, "
    "LjZjVal1 REAL, CurYearZJVal1 REAL)";

// One select of the cards, the calculator at each date given, one prepared UPDATE per row.
inline void deprRawLoop(const QStringList &dates, const QString &where)
{
    DbTransaction tx(*gDbAdo);
    auto rs = gDbAdo->OpenRs(kDeprCards + where, 3, 1, 3, 600);
    const QString update = dates.size() == 1
        ? QStringLiteral("Update ZJRaw Set SYYears=?,SYMonths=?,CurMonthZJVal=?,CurVal=?,LjZjVal=?,"
                         "CurYearZJVal=? Where ID=?")
        : QStringLiteral("Update ZJRaw Set SYYears=?,SYMonths=?,CurMonthZJVal=?,CurVal=?,LjZjVal=?,"
                         "CurYearZJVal=?,SYYears1=?,SYMonths1=?,CurMonthZJVal1=?,CurVal1=?,LjZjVal1=?,"
                         "CurYearZJVal1=? Where ID=?");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QVariantList values;
        clsZJF z;
        for (const QString &d : dates) {
            z.CalcDate = d;
            z.Serial(true, *rs);
            values << z.SYYears << z.SYMonths << z.CurMonthZJVal << z.CurVal << z.LjZjVal << z.CurYearZJVal;
        }
        values << z.ID;
        gDbAdo->ExecParams(update, values);
    }
    tx.commit();
}

// The card columns a line copies, after the card's ID, as the run selects them.
inline const char *const kDeprRawCardSelect =
    "SELECT ID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,BeginDate,DelFlag,DelDate FROM EquipMent";
constexpr int kDeprRawCardColumns = 11; // Code .. DelDate

inline bool deprRawOk(sqlite3 *db, int rc, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "depreciation raw side: %s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

inline sqlite3_stmt *deprRawPrepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    deprRawOk(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    return st;
}

inline QString deprRawText(sqlite3_stmt *st, int col)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(st, col)) : QString();
}

// The monthly run's rows written with bare sqlite3 on `db` (a connection of its own on the same file, WAL
// with full sync as the layer opens it), in one transaction: the month's header (no header there yet: the
// reset empties the run's tables), the month's old lines deleted, every card read once and computed by the
// same calculator from its column values, each line inserted complete by one prepared single-row INSERT
// (ids counted on from the table's highest), then the cost rows booked from the header's lines as the run
// books them. Returns the number of lines.
inline int deprRawMonth(sqlite3 *db, const QDateTime &runDate)
{
    const int year = runDate.date().year(), month = runDate.date().month();
    const QByteArray runText = lwconv::dateText(runDate).toUtf8();
    const QString calcText = lwconv::dateText(runDate);
    const QByteArray now = lwconv::dateText(QDateTime::currentDateTime()).toUtf8();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *head = deprRawPrepare(db, "SELECT ID FROM Equip_ZJB WHERE ZJYear=? AND ZJMonth=?");
    sqlite3_bind_int(head, 1, year);
    sqlite3_bind_int(head, 2, month);
    const bool haveHeader = sqlite3_step(head) == SQLITE_ROW;
    sqlite3_finalize(head);
    sqlite3_stmt *maxHeader = deprRawPrepare(db, "SELECT COALESCE(MAX(ID),0)+1 FROM Equip_ZJB");
    sqlite3_step(maxHeader);
    const int headerId = sqlite3_column_int(maxHeader, 0);
    sqlite3_finalize(maxHeader);
    if (!haveHeader) {
        sqlite3_stmt *ins = deprRawPrepare(
            db, "INSERT INTO Equip_ZJB (ID,ZJYear,ZJMonth,ZJDate,BillDate,BillMan) VALUES (?,?,?,?,?,?)");
        sqlite3_bind_int(ins, 1, headerId);
        sqlite3_bind_int(ins, 2, year);
        sqlite3_bind_int(ins, 3, month);
        sqlite3_bind_text(ins, 4, now.constData(), int(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 5, now.constData(), int(now.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 6, "bench", -1, SQLITE_STATIC);
        deprRawOk(db, sqlite3_step(ins), "Equip_ZJB");
        sqlite3_finalize(ins);
    }
    sqlite3_stmt *del = deprRawPrepare(db, "DELETE FROM Equip_ZJDetail WHERE ZJYear=? AND ZJMonth=?");
    sqlite3_bind_int(del, 1, year);
    sqlite3_bind_int(del, 2, month);
    deprRawOk(db, sqlite3_step(del), "delete lines");
    sqlite3_finalize(del);
    sqlite3_stmt *maxLine = deprRawPrepare(db, "SELECT COALESCE(MAX(ID),0) FROM Equip_ZJDetail");
    sqlite3_step(maxLine);
    sqlite3_int64 lineId = sqlite3_column_int64(maxLine, 0);
    sqlite3_finalize(maxLine);

    sqlite3_stmt *cards = deprRawPrepare(db, kDeprRawCardSelect);
    sqlite3_stmt *line = deprRawPrepare(
        db, "INSERT INTO Equip_ZJDetail (ID,ObjID,Code,Name,OriginValue,EndValue,UseYears,JRate,ZJType,ZJMethod,"
            "BeginDate,DelFlag,DelDate,PID,ZJDate,ZJYear,ZJMonth,SYYears,SYMonths,CurMonthZJVal,CurVal,LjZjVal,"
            "CurYearZJVal) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int lines = 0;
    while (sqlite3_step(cards) == SQLITE_ROW) {
        clsZJF z;
        z.ID = sqlite3_column_int(cards, 0);
        z.OriginValue = sqlite3_column_double(cards, 3);
        z.EndValue = sqlite3_column_double(cards, 4);
        z.UseYears = sqlite3_column_double(cards, 5);
        z.JRate = sqlite3_column_double(cards, 6);
        z.ZJType = sqlite3_column_int(cards, 7);
        z.ZJMethod = deprRawText(cards, 8);
        z.BeginDate = deprRawText(cards, 9);
        z.DelFlag = sqlite3_column_int(cards, 10) != 0;
        z.DelDate = deprRawText(cards, 11);
        z.CalcDate = calcText;
        z.Calc();
        sqlite3_bind_int64(line, 1, ++lineId);
        for (int c = 0; c <= kDeprRawCardColumns; ++c)
            sqlite3_bind_value(line, 2 + c, sqlite3_column_value(cards, c));
        sqlite3_bind_int(line, 14, headerId);
        sqlite3_bind_text(line, 15, runText.constData(), int(runText.size()), SQLITE_STATIC);
        sqlite3_bind_int(line, 16, year);
        sqlite3_bind_int(line, 17, month);
        sqlite3_bind_int(line, 18, z.SYYears);
        sqlite3_bind_int(line, 19, z.SYMonths);
        sqlite3_bind_double(line, 20, z.CurMonthZJVal);
        sqlite3_bind_double(line, 21, z.CurVal);
        sqlite3_bind_double(line, 22, z.LjZjVal);
        sqlite3_bind_double(line, 23, z.CurYearZJVal);
        if (!deprRawOk(db, sqlite3_step(line), "Equip_ZJDetail"))
            break;
        sqlite3_reset(line);
        ++lines;
    }
    sqlite3_finalize(line);
    sqlite3_finalize(cards);

    sqlite3_stmt *fyDel = deprRawPrepare(db, "DELETE FROM Equip_FY WHERE ZJID=?");
    sqlite3_bind_int(fyDel, 1, headerId);
    deprRawOk(db, sqlite3_step(fyDel), "delete cost rows");
    sqlite3_finalize(fyDel);
    sqlite3_stmt *fy = deprRawPrepare(db, "INSERT INTO Equip_FY (ObjID,ZJID,ZJF,FYLY) SELECT ObjID,PID,CurMonthZJVal,"
                                          "'折旧费' FROM Equip_ZJDetail WHERE PID=?");
    sqlite3_bind_int(fy, 1, headerId);
    deprRawOk(db, sqlite3_step(fy), "Equip_FY");
    sqlite3_finalize(fy);
    sqlite3_stmt *fyDate = deprRawPrepare(db, "UPDATE Equip_FY SET TJDate=? WHERE ZJID=?");
    sqlite3_bind_text(fyDate, 1, runText.constData(), int(runText.size()), SQLITE_STATIC);
    sqlite3_bind_int(fyDate, 2, headerId);
    deprRawOk(db, sqlite3_step(fyDate), "Equip_FY date");
    sqlite3_finalize(fyDate);
    deprRawOk(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    return lines;
}

// The monthly-run pair on the open account set: the run's tables emptied before every run, the raw loop
// against the program's run for the same month.
inline PairResult deprMonthlyRunPair(const QDateTime &runDate)
{
    const auto reset = [] {
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_FY"));
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_ZJDetail"));
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_ZJB"));
    };
    const auto raw = [&] { deprRawLoop({lwconv::dateText(runDate)}, QString()); };
    const auto run = [&] { mdlRpt::CalcEquipZJ(runDate, QString()); };
    return alternate(3, reset, raw, run);
}

} // namespace lwbench

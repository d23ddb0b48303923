#pragma once
// The database a server benchmark works in: made fresh on the private test server (scripts/pg-test-server),
// with the program's support functions and the 100,000 x 12 table Big, then the benchmark's own tables and
// rows; dropped by drop() before the program ends (libpq cannot be used from static destructors).
// Threading: made and dropped on the main thread; open() and raw() give each caller a connection of its own.
// Errors: a step that fails prints the reason on stderr and leaves ok false.
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace lwbench {

constexpr int kBigRows = 100000;

inline const char *const kBigCreate =
    "CREATE TABLE Big (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Name VARCHAR(50) COLLATE NOCASE,"
    " Qty INTEGER, Rate REAL, Price MONEY, BuyDate DATETIME, Flag YESNO, Note TEXT COLLATE NOCASE, Status INTEGER,"
    " Unit VARCHAR(10) COLLATE NOCASE, Amount REAL)";

inline const char *const kBigFill =
    "INSERT INTO big (id, code, name, qty, rate, price, buydate, flag, note, status, unit, amount)"
    " SELECT i + 1, 'C' || lpad(i::text, 6, '0'), '物品名称 ' || i || ' 号', i % 1000, i * 0.01, i * 1.25,"
    " make_date(2024, i % 12 + 1, i % 28 + 1), CASE WHEN i % 2 = 1 THEN -1 ELSE 0 END,"
    " CASE WHEN i % 3 <> 0 THEN '备注文字' END, 1, '个', i * 2.5 FROM generate_series(0, %1) AS s(i)";

struct PgBenchServer {
    lwpg::PgConnectParams login;
    QString dbName;
    QString dataSource;
    bool ok = false;

    // `tables`: statements in the system's dialect run through the layer after Big is made; `rawAfterFill`:
    // server statements run after Big is filled (copies of its rows, VACUUM, ANALYZE).
    PgBenchServer(const char *program, const QString &dbPrefix, const QStringList &tables, const QStringList &rawAfterFill)
    {
        login.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        login.port = qEnvironmentVariable("PGPORT");
        login.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        login.password = qEnvironmentVariable("LW_PGPASSWORD");
        dataSource = login.host + QLatin1Char(':') + login.port;
        if (login.port.isEmpty()) {
            std::fprintf(stderr, "%s: no server; first run  eval \"$(scripts/pg-test-server start)\"\n", program);
            return;
        }
        dbName = QStringLiteral("%1_%2").arg(dbPrefix).arg(QCoreApplication::applicationPid());
        lwpg::PgAdmin admin(login);
        QString error;
        if (!admin.createEmpty(dbName, &error)) {
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(error));
            return;
        }
        lwpg::PgConnectParams p = login;
        p.dbName = dbName;
        lwpg::PgConnection conn;
        if (!conn.open(p) || !lwpg::installSupport(conn, &error)) {
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(error.isEmpty() ? conn.lastError() : error));
            return;
        }
        auto db = open();
        QStringList made = {QString::fromLatin1(kBigCreate)};
        made += tables;
        for (const QString &sql : std::as_const(made)) {
            if (!db->ExecSql(sql)) {
                std::fprintf(stderr, "%s: %s\n", program, qPrintable(db->GetLastError()));
                return;
            }
        }
        QStringList fill = {QString::fromLatin1(kBigFill).arg(kBigRows - 1)};
        fill += rawAfterFill;
        for (const QString &sql : std::as_const(fill)) {
            if (conn.exec(sql).isNull()) {
                std::fprintf(stderr, "%s: %s\n", program, qPrintable(conn.lastError()));
                return;
            }
        }
        ok = true;
    }
    void drop()
    {
        if (!dbName.isEmpty())
            lwpg::PgAdmin(login).dropDatabase(dbName);
        dbName.clear();
    }
    std::unique_ptr<Quarrydb11> open() const
    {
        auto db = std::make_unique<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(dataSource);
        db->SetDbName(dbName);
        db->SetUserID(login.user);
        db->SetPassword(login.password);
        db->OpenDb();
        return db;
    }
    PGconn *raw() const
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(login.host, login.port, dbName, login.user, login.password)
                                    .toUtf8();
        return PQconnectdb(info.constData());
    }
};

} // namespace lwbench

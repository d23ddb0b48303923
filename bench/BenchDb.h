#pragma once
// Database helpers the benchmark programs share. Header only.
#include "BuildPaths.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>

#include <memory>

namespace lwbench {

// The program's layer on an existing SQLite file (typically one a raw generator has just written).
inline std::shared_ptr<Quarrydb11> openSqliteLayer(const QString &path)
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    db->OpenDb();
    return db;
}

// A writable copy of a shipped database (a file name in the generated Data folder, e.g. "kvtmp.sys") in
// `folder`, under `asName`; returns its path.
inline QString copyShipped(const QString &folder, const char *shipped, const QString &asName)
{
    const QString path = QDir(folder).filePath(asName);
    QFile::copy(lwtest::dataDir() + QStringLiteral("/") + QLatin1String(shipped), path);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    return path;
}

// `rows` rows of the append benchmark's eleven columns through AddNew/Update in one transaction: the
// layer's side of the append comparison, on either engine.
inline void addNewUpdates(Quarrydb11 &db, const QString &table, int rows)
{
    const QString unit = QStringLiteral("个"), note = QStringLiteral("备注文字");
    DbTransaction tx(db);
    auto rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(table), 2, 3, 3, 300);
    Field code = rs->Fields(QStringLiteral("Code")), name = rs->Fields(QStringLiteral("Name")),
          qty = rs->Fields(QStringLiteral("Qty")), rate = rs->Fields(QStringLiteral("Rate")),
          price = rs->Fields(QStringLiteral("Price")), buyDate = rs->Fields(QStringLiteral("BuyDate")),
          flag = rs->Fields(QStringLiteral("Flag")), noteF = rs->Fields(QStringLiteral("Note")),
          status = rs->Fields(QStringLiteral("Status")), unitF = rs->Fields(QStringLiteral("Unit")),
          amount = rs->Fields(QStringLiteral("Amount"));
    for (int i = 0; i < rows; ++i) {
        rs->AddNew();
        code = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
        name = QStringLiteral("物品名称 %1 号").arg(i);
        qty = i % 1000;
        rate = i * 0.01;
        price = i * 1.25;
        buyDate = QDate(2024, i % 12 + 1, i % 28 + 1);
        flag = bool(i % 2);
        noteF = i % 3 ? QVariant(note) : QVariant();
        status = 1;
        unitF = unit;
        amount = i * 2.5;
        rs->Update();
    }
    tx.commit();
}

} // namespace lwbench

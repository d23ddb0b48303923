// Books the demo's depreciation with the program's own monthly run and writes the booked rows as the demo's
// row files: lw_demo_depreciation <kvdemo.sys> <data/demo/rows>.
//
// The demo file is copied first and the copy's booked months are cleared, so a second run writes the same
// text. The twelve months up to the demo's reference date (2026-06-30) are booked on their last day at
// 17:30 by Admin, and their availability figures computed for every asset; the line and cost-row ids are written in booking order, numbers with every digit of
// the run so that the shipped rows are exactly the run's own.
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptStats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

QString csvCell(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("\\N");
    QString t;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        t = d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy-MM-dd"))
                                    : d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    }
    case QMetaType::QDate:
        t = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::Double:
        t = QString::number(v.toDouble(), 'g', 17);
        break;
    default:
        t = v.toString();
        break;
    }
    if (t.isEmpty())
        return QStringLiteral("\"\"");
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n'))
        t = u'"' + QString(t).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

// Writes the rows of `sql` to `file`; with `renumber` the first column (the id) becomes the row's place.
// With `renumber`, the rows get the ids after `idBase` in their order (rows of the same table that the
// tool does not write keep the ids up to it).
bool dumpRows(Quarrydb11 &db, const QString &sql, const QString &file, bool renumber, qint64 idBase = 0)
{
    const auto rs = db.OpenRs(sql);
    QFile out(file);
    if (!rs || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(file), qPrintable(db.GetLastError()));
        return false;
    }
    QTextStream s(&out);
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        names << rs->Fields(i).Name();
    s << names.join(u',') << '\n';
    qint64 n = idBase;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << (i == 0 && renumber ? QString::number(++n) : csvCell(rs->Fields(i).Value()));
        s << cells.join(u',') << '\n';
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lw_demo_depreciation <kvdemo.sys> <rows folder>\n");
        return 2;
    }
    QTemporaryDir tmp;
    const QString copy = tmp.filePath(QStringLiteral("kvdemo.sys"));
    if (!tmp.isValid() || !QFile::copy(QString::fromLocal8Bit(argv[1]), copy)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(copy);
    if (!db->OpenDb()) {
        std::fprintf(stderr, "%s\n", qPrintable(db->GetLastError()));
        return 1;
    }
    gDbAdo = db;
    gCurUserID = 1;
    gCurUserName = QStringLiteral("Admin");
    for (const char *sql : {"Delete From Equip_FY Where ZJID>0", "Delete From Equip_ZJDetail", "Delete From Equip_ZJB",
                            "Delete From Equip_TJD", "Delete From Equip_TJS", "Delete From Equip_TJY"})
        if (!db->ExecSql(QString::fromLatin1(sql))) {
            std::fprintf(stderr, "%s\n", qPrintable(db->GetLastError()));
            return 1;
        }
    const QDate last(2026, 6, 30);
    for (int back = 11; back >= 0; --back) {
        const QDate first = QDate(last.year(), last.month(), 1).addMonths(-back);
        const QDateTime runDate(first.addMonths(1).addDays(-1), QTime(17, 30));
        mdlRpt::ZJRunResult r;
        QString why;
        if (!mdlRpt::CalcEquipZJ(runDate, QString(), &r, &why)
            || !db->ExecParams(QStringLiteral("Update Equip_ZJB Set ZJDate=?, BillDate=? Where ID=?"),
                               {runDate, runDate, r.headerId})) {
            std::fprintf(stderr, "%s: %s %s\n", qPrintable(runDate.toString(Qt::ISODate)), qPrintable(why),
                         qPrintable(db->GetLastError()));
            return 1;
        }
        std::printf("%s: %d lines\n", qPrintable(runDate.toString(QStringLiteral("yyyy-MM"))), r.lines);
    }
    // The availability figures of the same months, as saving each repair, issue, use and running record
    // would have stored them.
    {
        std::vector<int> assets;
        for (auto rs = db->OpenRs(QStringLiteral("Select ID From EquipMent Order By ID")); rs && !rs->IsEOF();
             rs->MoveNext())
            assets.push_back(rs->Fields(0).Value().toInt());
        DbTransaction tx(*db);
        for (int back = 11; back >= 0; --back) {
            const QDate first = QDate(last.year(), last.month(), 1).addMonths(-back);
            QString why;
            if (mdlRpt::CalcEquipTJAllMonths(first.year(), first.month(), &why) < 0) {
                std::fprintf(stderr, "%s\n", qPrintable(why));
                return 1;
            }
            for (const int id : assets)
                for (const char *key : {"whdays", "ckdays", "sydays", "yzhours", "xclydays"})
                    if (!mdlRpt::CalcEquipTJ(QString::fromLatin1(key), id, first.year(), first.month(), 0, &why)) {
                        std::fprintf(stderr, "%d %s: %s\n", id, key, qPrintable(why));
                        return 1;
                    }
        }
        if (!tx.commit()) {
            std::fprintf(stderr, "%s\n", qPrintable(db->GetLastError()));
            return 1;
        }
    }
    const QDir rows(QString::fromLocal8Bit(argv[2]));
    // The demo's other cost rows (repairs) stay in their own file; the booked ones follow their ids.
    qint64 otherCostRows = 0;
    if (const auto rs = db->OpenRs(QStringLiteral("Select Max(ID) From Equip_FY Where ZJID Is Null Or ZJID<=0"));
        rs && !rs->IsEOF())
        otherCostRows = rs->Fields(0).Value().toLongLong();
    const bool ok = dumpRows(*db, QStringLiteral("Select * From Equip_ZJB Order By ID"),
                             rows.filePath(QStringLiteral("98-Equip_ZJB.csv")), false)
        && dumpRows(*db, QStringLiteral("Select * From Equip_ZJDetail Order By ID"),
                    rows.filePath(QStringLiteral("98-Equip_ZJDetail.csv")), true)
        && dumpRows(*db, QStringLiteral("Select * From Equip_FY Where ZJID>0 Order By ID"),
                    rows.filePath(QStringLiteral("98-Equip_FY.csv")), true, otherCostRows)
        && dumpRows(*db, QStringLiteral("Select * From Equip_TJD Order By ID"),
                    rows.filePath(QStringLiteral("98-Equip_TJD.csv")), false)
        && dumpRows(*db, QStringLiteral("Select * From Equip_TJS Order By ID"),
                    rows.filePath(QStringLiteral("98-Equip_TJS.csv")), false)
        && dumpRows(*db, QStringLiteral("Select * From Equip_TJY Order By ID"),
                    rows.filePath(QStringLiteral("98-Equip_TJY.csv")), false);
    db->CloseDb();
    gDbAdo.reset();
    return ok ? 0 : 1;
}

// The import scenarios of the fault child: 1,000 asset cards read from an .xlsx (written once beside the
// program by the fixture) into the import preview and written by the record writer, as the import dialog
// does, in one transaction; and the re-import of an exported asset list (a database file of groups, cards
// and their items, written once beside the program) with new ids and its links, in one transaction.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFilePaths.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/ReImport.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "startup/mdlAccountSets.h"
#include "platform/office/XlsxWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

QString faultImportFile()
{
    return QDir(mdlFile::AppPath()).filePath(QStringLiteral("fault-import.xlsx"));
}

bool faultImportFixture()
{
    if (QFileInfo::exists(faultImportFile()))
        return true;
    lwoffice::XlsxSheet s;
    s.cells.push_back({0, 0, QVariant(QStringLiteral("编码")), -1});
    s.cells.push_back({0, 1, QVariant(QStringLiteral("名称")), -1});
    s.cells.push_back({0, 2, QVariant(QStringLiteral("单价")), -1});
    for (int r = 1; r <= 1000; ++r) {
        s.cells.push_back({r, 0, QVariant(QStringLiteral("XI%1").arg(r, 4, 10, QLatin1Char('0'))), -1});
        s.cells.push_back({r, 1, QVariant(QStringLiteral("导入设备%1").arg(r)), -1});
        s.cells.push_back({r, 2, QVariant(double(r) + 0.5), -1});
    }
    QString why;
    return lwoffice::writeXlsx(faultImportFile(), s, &why);
}

bool faultImport()
{
    CalcParmDic fields;
    for (const auto &[key, caption] : {std::pair{"Code", "编码"}, {"Name", "名称"}, {"Price", "单价"}}) {
        clsCalcParm p;
        p.Key = QString::fromLatin1(key);
        p.name = QString::fromUtf8(caption);
        fields.Add(p.Key, p);
    }
    lw::ui::FlexGrid grid;
    QString why;
    if (!lwexchange::ReadSourceIntoPreview(&grid, faultImportFile(), lwexchange::kSourceExcel, QString(), 0, true, &why)) {
        std::printf("WHY %s\n", why.toUtf8().constData());
        return false;
    }
    lwexchange::AutoMatch(&grid, fields, 0);
    lwexchange::SetColKeys(&grid, fields);
    // Cards are filed in a real category, never in the tree's root: one below the root, made once.
    const auto category = [] {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select Min(ID) From Equip_Group Where ParentID<>0"));
        return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : 0;
    };
    if (category() <= 0
        && !gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) "
                                           "Select Max(ID) + 1, Min(ID), 'XI', 'XI导入', 1 From Equip_Group"))) {
        std::printf("WHY %s\n", gDbAdo->GetLastError().toUtf8().constData());
        return false;
    }
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("EquipMent");
    t.groupId = category();
    const auto res = lwexchange::WriteRecords(*gDbAdo, &grid, lwexchange::RowsToImport(&grid, true), lwexchange::ImportOptions(),
                                              t, nullptr, {});
    if (!res.ok)
        std::printf("WHY %s\n", res.error.toUtf8().constData());
    return res.ok;
}

QString faultReImportFile()
{
    return QDir(mdlFile::AppPath()).filePath(QStringLiteral("fault-reimport.db"));
}

// The file as the database export writes it: a copy of the template with 20 groups (a chain under the
// file's root group 1), 500 cards spread over them and one item per card, ids from 1.
bool faultReImportFixture()
{
    if (QFileInfo::exists(faultReImportFile()))
        return true;
    const QString building = faultReImportFile() + QStringLiteral(".~building");
    QFile::remove(building);
    if (!QFile::copy(mdlAccountSets::TemplateFilePath(), building))
        return false;
    QFile::setPermissions(building, QFile::permissions(building) | QFileDevice::WriteOwner);
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(building);
        if (!db.OpenDb())
            return false;
        DbTransaction tx(db);
        bool ok = db.ExecSql(QStringLiteral("Delete From Equip_Group")) && db.ExecSql(QStringLiteral("Delete From EquipMent"))
                  && db.ExecSql(QStringLiteral("Delete From Equip_MX"));
        ok = ok && db.ExecParams(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Name) Values (1, 0, ?)"), {QStringLiteral("XR所有")});
        for (int g = 2; ok && g <= 20; ++g)
            ok = db.ExecParams(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Name, OrderNo) Values (?, ?, ?, ?)"),
                               {g, g - 1, QStringLiteral("XR组%1").arg(g), g});
        for (int r = 1; ok && r <= 500; ++r) {
            ok = db.ExecParams(QStringLiteral("Insert Into EquipMent (ID, GroupID, Code, Name, Price) Values (?, ?, ?, ?, ?)"),
                               {r, r % 20 + 1, QStringLiteral("XR%1").arg(r, 4, 10, QLatin1Char('0')),
                                QStringLiteral("回导设备%1").arg(r), double(r) + 0.25})
                 && db.ExecParams(QStringLiteral("Insert Into Equip_MX (ID, ObjID, BarCode) Values (?, ?, ?)"),
                                  {r, r, QStringLiteral("XRB%1").arg(r, 4, 10, QLatin1Char('0'))});
        }
        if (!ok || !tx.commit()) {
            std::printf("WHY %s\n", db.GetLastError().toUtf8().constData());
            return false;
        }
        db.CloseDb();
    }
    return QFile::rename(building, faultReImportFile());
}

bool faultReImport()
{
    const QString group = QStringLiteral("Equip_Group"), main = QStringLiteral("EquipMent"), item = QStringLiteral("Equip_MX");
    QHash<QString, lwexchange::SourceTable> source;
    QString why;
    if (!lwexchange::ReadSourceTables(faultReImportFile(), {group, main, item}, &source, &why)) {
        std::printf("WHY %s\n", why.toUtf8().constData());
        return false;
    }
    const auto res = lwexchange::ReImportTables(*gDbAdo, source, group, main, {item});
    if (!res.ok)
        std::printf("WHY %s\n", res.error.toUtf8().constData());
    return res.ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("import", faultImportFixture, faultImport);
LW_FAULT_CHILD_SCENARIO("reimport", faultReImportFixture, faultReImport);

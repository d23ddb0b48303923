// The import scenario of the fault child: 1,000 asset cards read from an .xlsx (written once beside the
// program by the fixture) into the import preview and written by the record writer, as the import dialog
// does, in one transaction.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFilePaths.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "platform/db/Quarrydb11.h"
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
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("EquipMent");
    t.groupId = 1;
    const auto res = lwexchange::WriteRecords(*gDbAdo, &grid, lwexchange::RowsToImport(&grid, true), lwexchange::ImportOptions(),
                                              t, nullptr, {});
    if (!res.ok)
        std::printf("WHY %s\n", res.error.toUtf8().constData());
    return res.ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("import", faultImportFixture, faultImport);

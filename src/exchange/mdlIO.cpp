#include "exchange/mdlIO.h"

#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace mdlIO {

QString ExportGridTo(lw::ui::FlexGrid *grid, const QString &file)
{
    if (!grid)
        return QStringLiteral("没有可导出的表格");
    const bool csv = QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    try {
        grid->saveGrid(file, csv ? lw::ui::FlexFileKind::Csv : lw::ui::FlexFileKind::Excel, true);
    } catch (const lw::ui::FlexIoError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExport"), file, QString::fromUtf8(e.what()));
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString ProcExport(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption)
{
    Q_UNUSED(window)
    if (!grid || grid->rows() <= grid->fixedRows()) {
        lw::MsgBox(QStringLiteral("没有可导出的数据"), lw::vbInformation);
        return QString();
    }
    QString name = caption.trimmed().isEmpty() ? QStringLiteral("导出") : caption.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString start = gDftPathOutput.isEmpty() ? name + QStringLiteral(".xlsx")
                                                   : QDir(gDftPathOutput).filePath(name + QStringLiteral(".xlsx"));
    const QString file = lw::GetSaveFileName(QStringLiteral("导出"),
                                             QStringLiteral("Excel 工作簿 (*.xlsx)|*.xlsx|CSV 文件 (*.csv)|*.csv"), start,
                                             QStringLiteral("xlsx"));
    if (file.isEmpty())
        return QString();
    const QString why = ExportGridTo(grid, file);
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("导出失败：") + why, lw::vbExclamation);
        return QString();
    }
    lw::MsgBox(QStringLiteral("已导出到：") + QDir::toNativeSeparators(file), lw::vbInformation);
    return file;
}

} // namespace mdlIO

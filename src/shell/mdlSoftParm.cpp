/*
 * Maps a file kind (an extension such as "csv") to a save-dialog filter and default folder, and
 * shows a save dialog seeded from a path. ShowSaveFileDlg splits the given path into folder and
 * file name, falls back to the kind's default folder, and asks through lw::GetSaveFileName. It
 * then asks once more before it returns a chosen file that exists and lacks the owner's write bit.
 */
#include "shell/mdlSoftParm.h"

#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemSetting.h"

#include <QDir>
#include <QFileInfo>

namespace mdlSoftParm {

// Kinds are compared in lower case, so "PDF" matches "pdf". Each filter is a "|"-separated list of
// caption and pattern pairs. "rpt" and "tab" share a filter that lists *.tab first. An unknown
// kind gives a value-initialized SaveFileKind.
SaveFileKind SaveFileKindOf(const QString &kind)
{
    const QString k = kind.toLower();
    if (k == QLatin1String("grd"))
        return {QStringLiteral("设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*"), gDftPathWork};
    if (k == QLatin1String("mdb"))
        return {QStringLiteral("Access数据库(*.mdb)|*.mdb|所有文件(*.*)|*.*"), gDftPathWork};
    if (k == QLatin1String("csv"))
        return {QStringLiteral("电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("xlsx"))
        return {QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("xls"))
        return {QStringLiteral("电子表格文件(*.xls)|*.xls|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("pdf"))
        return {QStringLiteral("PDF文件(*.pdf)|*.pdf|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("rpt") || k == QLatin1String("tab"))
        return {QStringLiteral("报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*"), gDftPathRpt};
    if (k == QLatin1String("bak"))
        return {QStringLiteral("备份文件(*.bak)|*.bak|所有文件(*.*)|*.*"), gDftPathBackup};
    if (k == QLatin1String("bmp"))
        return {QStringLiteral("位图文件(*.bmp)|*.bmp|所有文件(*.*)|*.*"), gDftPathBackup};
    if (k == QLatin1String("txt"))
        return {QStringLiteral("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"), gDftPathBackup};
    if (k == QLatin1String("mtl"))
        return {QStringLiteral("电子表格文件(*.mtl)|*.mtl|所有文件(*.*)|*.*"), gDftPathMtl};
    return {};
}

QString ShowSaveFileDlg(const QString &path, const QString &kind, const QString &title)
{
    QString folder;
    QString fileName;
    // A trailing separator means the path is only a folder. For example, "C:\Out\" gives the
    // folder "C:\Out" and no file name; backslashes are left as they are in this branch.
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) {
        folder = path.left(path.size() - 1);
    } else if (!path.isEmpty()) {
        // "D:\Work\a.grd" becomes "D:/Work/a.grd", which gives the name "a.grd" and the folder
        // "D:/Work". A path without any slash is taken as a bare name.
        QString normal = path;
        normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
        fileName = slash >= 0 ? normal.mid(slash + 1) : normal;
        folder = slash >= 0 ? normal.left(slash) : QString();
    }
    const SaveFileKind k = SaveFileKindOf(kind);
    // An empty path, or a bare name, takes its folder from the kind.
    if (folder.isEmpty())
        folder = k.defaultFolder;
    // Joins the folder and name, for example "D:/Work" and "a.grd" into "D:/Work/a.grd". When only
    // one of the two is present, that one is used alone.
    const QString initial = folder.isEmpty() ? fileName : (fileName.isEmpty() ? folder : QDir(folder).filePath(fileName));
    // The kind, as passed, is the extension of a name typed without one; the dialog adds it before it asks
    // about overwriting, so that question is about the file that will be written.
    const QString chosen = lw::GetSaveFileName(title.isEmpty() ? QStringLiteral("另存为...") : title, k.filter, initial, kind);
    // An empty result from the dialog is passed on as an empty string.
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen);
    // Read-only as the file says so (its write bit), whoever may write it anyway.
    if (!info.exists() || info.permission(QFileDevice::WriteOwner))
        return chosen;
    const int answer = lw::MsgBox(QLatin1Char('[') + chosen + QStringLiteral("]是一个只读文件,是否强行覆盖它?"),
                                  lw::vbQuestion | lw::vbYesNo);
    // Any answer other than Yes discards the choice and returns an empty string.
    return answer == lw::vbYes ? chosen : QString();
}

} // namespace mdlSoftParm

/*
 * Resolves file dialogs and program paths. A static table maps short kind keys to a dialog title,
 * a filter made of description and pattern pairs joined by '|', and the name of a settings folder.
 * GetOpenFileKind looks a key up, OpenFileStartFolder picks the start folder from the initial
 * path, that settings folder or a report folder, and ShowOpenFileDlg hands the result to the
 * platform dialogs. The program folder, the executable name and the drive root each have a
 * function-local override; SetAppPath also points the error log at the new folder. The save side
 * uses an if chain over kind names instead of the table, and asks once more before returning a
 * read-only file.
 */
#include "core/mdlFilePaths.h"

#include "core/mdlFile.h"
#include "platform/os/FileSave.h"
#include "platform/ui/DialogHub.h"

#include "core/mdlSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mdlFile {

namespace {

// Function-local statics exist from their first use, so the overrides work whatever the order in
// which other files' statics are initialised.
QString &fpAppPathOverride()
{
    static QString folder;
    return folder;
}

QString &fpExeNameOverride()
{
    static QString name;
    return name;
}

QString &fpDriveRootOverride()
{
    static QString folder;
    return folder;
}

// Strips every trailing slash or backslash but never the last character: "/" stays "/" and
// "C:/x//" gives "C:/x".
QString fpWithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// One row of kFpOpenFileKinds; key is compared with a lower-cased kind key, so it must itself be
// lower case.
struct FpKindRow {
    const char *key;
    const char16_t *title;          // nullptr: "打开"
    const char16_t *filter;         // "desc|pattern|desc|pattern"; nullptr: none
    const char *startFolderSetting; // nullptr: none
};

// The kinds of the open-file dialog, as the windows of the system ask for them.
const FpKindRow kFpOpenFileKinds[] = {
    {"grd", nullptr, u"设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*", "DftPathWork"},
    {"bmp", nullptr, u"位图文件(*.bmp)|*.bmp|图像(*.gif)|*.gif|JPEG图像(*.jpg)|*.jpg", "DftPathWork"},
    {"mdb", u"数据库文件", u"数据库文件(*.db;*.mdb)|*.db;*.mdb|SQLite 数据库文件(*.db)|*.db|Access数据库(*.mdb)|*.mdb|所有文件(*.*)|*.*",
     "DftPathWork"},
    {"lb_mdb", u"鲁班算量接口", u"鲁班算量接口(*.mdb)|*.mdb|所有文件(*.*)|*.*", "DftPathOutput"},
    {"yd_mdb", u"易达招投标接口", u"易达招投标接口(*.mdb)|*.mdb|所有文件(*.*)|*.*", "DftPathOutput"},
    {"xls", u"电子表格文件", u"电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|所有文件(*.*)|*.*", "DftPathWork"},
    {"csv", u"CSV 文件", u"CSV 文件(*.csv)|*.csv|文本文件(*.txt)|*.txt|所有文件(*.*)|*.*", "DftPathWork"},
    {"sys", nullptr, u"系统文件(*.sys)|*.sys|所有文件(*.*)|*.*", "DftPathWork"},
    {"mtl", u"商品价格文件", u"电子表格文件(*.mtl)|*.mtl|所有文件(*.*)|*.*", "DftPathMtl"},
    {"ini", nullptr, u"INI文件(*.ini)|*.ini|所有文件(*.*)|*.*", "DftPathWork"},
    {"txt", u"文本文件", u"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*", "DftPathBackup"},
    {"rtf", nullptr, u"RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt|所有文件(*.*)|*.*", "DftPathWork"},
    {"doc", nullptr, u"Word 文档(*.doc)|*.doc|RTF 格式(*.rtf)|*.rtf|TXT 格式(*.txt)|*.txt|所有文件(*.*)|*.*",
     "DftPathWork"},
    {"xls_mdb", nullptr, u"电子表格文件(*.xlsx;*.xls)|*.xlsx;*.xls|数据库文件(*.db;*.mdb)|*.db;*.mdb", "DftPathWork"},
    {"rpt", nullptr, u"报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*", "DftPathRpt"},
    {"tab", nullptr, u"报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*", "DftPathRpt"},
    {"fmt", nullptr, u"报表文件(*.tab)|*.tab|报表文件(*.rpt)|*.rpt|所有文件(*.*)|*.*", "DftPathRpt"},
    {"bak", u"选用备份文件", u"备份文件(*.bak)|*.bak|所有文件(*.*)|*.*", "DftPathBackup"},
    {"jpg", u"选用图片文件", u"图片文件(*.jpg)|*.jpg|所有文件(*.*)|*.*", "DftPathPhoto"},
    {"pic", u"选用图片文件", u"所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*", "DftPathPhoto"},
    {"picex", u"选用图片文件", u"所有图片文件|*.jpg;*.bmp;*.png;*.ico;*.jpeg;*.gif;|所有文件(*.*)|*.*", nullptr},
};

// Maps a setting name from the table to the current value of the matching program-wide folder
// variable; an unknown or empty name gives an empty text, so the dialog gets no start folder.
QString fpDefaultFolderOfSetting(const QString &setting)
{
    if (setting == QLatin1String("DftPathWork"))
        return gDftPathWork;
    if (setting == QLatin1String("DftPathPhoto"))
        return gDftPathPhoto;
    if (setting == QLatin1String("DftPathMtl"))
        return gDftPathMtl;
    if (setting == QLatin1String("DftPathOutput"))
        return gDftPathOutput;
    if (setting == QLatin1String("DftPathBackup"))
        return gDftPathBackup;
    if (setting == QLatin1String("DftPathRpt"))
        return gDftPathRpt;
    return {};
}

// The kinds for which a report folder passed by the caller overrides every other start folder.
bool fpIsReportKind(const QString &key)
{
    return key == QLatin1String("rpt") || key == QLatin1String("tab") || key == QLatin1String("fmt");
}

} // namespace

OpenFileKind GetOpenFileKind(const QString &kindKey)
{
    const QString key = kindKey.toLower();
    OpenFileKind kind;
    kind.title = QStringLiteral("打开");
    // Keys in the table are unique, so the break only ends the scan early; a key not found leaves
    // the title "打开" with no filter and no folder.
    for (const FpKindRow &row : kFpOpenFileKinds) {
        if (key != QLatin1String(row.key))
            continue;
        if (row.title)
            kind.title = QString::fromUtf16(row.title);
        if (row.filter)
            kind.filterPairs = QString::fromUtf16(row.filter).split(QLatin1Char('|'));
        if (row.startFolderSetting)
            kind.startFolderSetting = QLatin1String(row.startFolderSetting);
        break;
    }
    return kind;
}

QString OpenFileStartFolder(const QString &initialPath, const QString &kindKey, const QString &rptFolder)
{
    QString folder;
    if (!initialPath.isEmpty()) {
        if (initialPath.endsWith(QLatin1Char('/')) || initialPath.endsWith(QLatin1Char('\\'))) {
            folder = initialPath.left(initialPath.size() - 1);
        } else {
            QString normal = initialPath;
            normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // The position is found on the slash-normalised copy but cut from the original, so
            // backslashes are kept; "/a.txt" gives "/", and a bare name with no separator gives no
            // folder.
            const int cut = normal.lastIndexOf(QLatin1Char('/'));
            if (cut > 0)
                folder = initialPath.left(cut);
            else if (cut == 0)
                folder = QStringLiteral("/");
        }
    }
    const QString key = kindKey.toLower();
    // Only an initial path that yields no folder falls back to the kind's settings folder.
    if (folder.isEmpty())
        folder = fpDefaultFolderOfSetting(GetOpenFileKind(key).startFolderSetting);
    // For report kinds a non-empty report folder wins even over an explicit initial path.
    if (fpIsReportKind(key) && !rptFolder.isEmpty())
        folder = rptFolder;
    return folder;
}

QString ShowOpenFileDlg(const QString &initialPath, QString &kindKey, bool multiSelect, const QString &rptFolder)
{
    kindKey = kindKey.toLower();
    const OpenFileKind kind = GetOpenFileKind(kindKey);
    const QString folder = OpenFileStartFolder(initialPath, kindKey, rptFolder);
    // An unknown key gives an empty filter text.
    const QString filter = kind.filterPairs.join(QLatin1Char('|'));
    // The kind key is also the extension given to a name typed without one.
    if (!multiSelect)
        return lw::GetOpenFileName(kind.title, filter, folder, kindKey);
    const QStringList files = lw::GetOpenFileNames(kind.title, filter, folder, kindKey);
    // Cancel gives no files, so value(0) returns an empty text; a single file gives its full path,
    // as in single selection.
    if (files.size() <= 1)
        return files.value(0);
    // Several files: the folder, then each name, separated by NUL characters.
    QStringList parts;
    // The folder is taken from the first file: /d/a.txt and /d/b.txt give "/d", NUL, "a.txt", NUL,
    // "b.txt".
    parts << QFileInfo(files.first()).absolutePath();
    for (const QString &f : files)
        parts << QFileInfo(f).fileName();
    return parts.join(QChar(0));
}

QString BrowseFolder(const QString &title)
{
    return lw::BrowseForFolder(title);
}

QString BrowseFolderEx(const QString &initialFolder)
{
    return lw::BrowseForFolder(QString(), initialFolder);
}

QString JoinPath(const QString &folder, const QString &name)
{
    // Either separator counts as a trailing one; an empty folder gives "/name".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

bool CreateFolderTree(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The isDir check makes true mean the folder is actually there, not only that mkpath reported
    // success.
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString GetSubFolder(const QString &folder, const QString &subFolder)
{
    const QString joined = JoinPath(folder, subFolder);
    if (!CreateFolderTree(joined))
        return {};
    return joined;
}

QString GetParentPath(const QString &path)
{
    // Backslashes become slashes first, so the result always uses '/': "C:\a\b\" becomes "C:/a/b"
    // after trimming and gives "C:/a".
    QString start = path.isEmpty() ? AppPath() : path;
    start.replace(QLatin1Char('\\'), QLatin1Char('/'));
    start = fpWithoutTrailingSeparator(start);
    if (start == QLatin1String("/") || start.isEmpty())
        return {};
    const int cut = start.lastIndexOf(QLatin1Char('/'));
    // After trimming, a drive root such as "C:/" becomes "C:", which has no separator and gives an
    // empty text.
    if (cut < 0)
        return {};
    // A path one level below the root, such as "/a", gives "/".
    if (cut == 0)
        return QStringLiteral("/");
    // A network path keeps its two leading separators ("//server/share/x" gives "//server/share").
    return start.left(cut);
}

bool WriteTextFile(const QString &text, const QString &filePath, bool append)
{
    // The text is encoded as UTF-8 and followed by CR LF in both the rewrite and the append case.
    const QByteArray line = text.toUtf8() + QByteArrayLiteral("\r\n");
    // A rewrite goes through a temporary file: a failed write leaves the old text whole.
    if (!append)
        return lw::saveFileWhole(filePath, line).ok;
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The buffered write may fail only when it is passed on: the flush is checked too.
    const bool ok = lw::writeWhole(file, line) && file.flush();
    file.close();
    return ok;
}

QString AppPath()
{
    // The order of precedence is the override, then the executable's folder, then the current
    // folder when no application object exists yet.
    if (!fpAppPathOverride().isEmpty())
        return fpAppPathOverride();
    if (QCoreApplication::instance())
        return fpWithoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return fpWithoutTrailingSeparator(QDir::currentPath());
}

void SetAppPath(const QString &folder)
{
    // cleanPath normalises separators and removes "." and ".." parts; an empty folder clears both
    // this override and the error-log folder.
    fpAppPathOverride() = folder.isEmpty() ? QString() : fpWithoutTrailingSeparator(QDir::cleanPath(folder));
    SetErrorLogProgramFolder(fpAppPathOverride());
}

QString AppExeName()
{
    if (!fpExeNameOverride().isEmpty())
        return fpExeNameOverride();
    // completeBaseName keeps everything before the last dot, so "a.b.exe" gives "a.b".
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("Ledgerwyn");
}

void SetAppExeName(const QString &name)
{
    fpExeNameOverride() = name;
}

QString DriveRoot()
{
    if (!fpDriveRootOverride().isEmpty())
        return fpDriveRootOverride();
    return fpWithoutTrailingSeparator(QDir::homePath());
}

void SetDriveRoot(const QString &folder)
{
    // Normalised like SetAppPath, but the error-log folder is left as it is.
    fpDriveRootOverride() = folder.isEmpty() ? QString() : fpWithoutTrailingSeparator(QDir::cleanPath(folder));
}

QString UnwritableFolderOf(const QString &filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    // The nearest folder that exists decides: it must let this user make what is missing below it.
    QString existing = folder;
    // Climbs to the nearest existing ancestor; when absolutePath stops changing no ancestor
    // exists, and the file's folder is reported as unwritable.
    while (!QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            return QDir::toNativeSeparators(folder);
        existing = parent;
    }
    // Only whether the nearest existing folder is writable decides: with /x/y missing, a file at
    // /x/y/f.txt is judged by /x.
    return QFileInfo(existing).isWritable() ? QString() : QDir::toNativeSeparators(folder);
}

QString FolderNotWritableText(const QString &folder)
{
    // The '\r' starts the advice on a new line of the message.
    return QStringLiteral("无法写入文件夹【") + folder + QStringLiteral("】：当前用户不能在其中建立或修改文件。")
           + QLatin1Char('\r') + QStringLiteral("请为当前用户开放该文件夹的读写权限后再运行程序。");
}

} // namespace mdlFile

namespace mdlSoftParm {

SaveFileKind SaveFileKindOf(const QString &kind)
{
    // mdb and db both map to the SQLite filter, and bmp and txt use the backup folder; the folder
    // values are read at the time of the call.
    const QString k = kind.toLower();
    if (k == QLatin1String("grd"))
        return {QStringLiteral("设计样式文件(*.grd)|*.grd|所有文件(*.*)|*.*"), gDftPathWork};
    if (k == QLatin1String("mdb") || k == QLatin1String("db"))
        return {QStringLiteral("SQLite 数据库文件(*.db)|*.db|所有文件(*.*)|*.*"), gDftPathWork};
    if (k == QLatin1String("csv"))
        return {QStringLiteral("电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("xlsx"))
        return {QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.csv)|*.csv|所有文件(*.*)|*.*"), gDftPathOutput};
    if (k == QLatin1String("xls"))
        return {QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx|电子表格文件(*.xls)|*.xls|所有文件(*.*)|*.*"), gDftPathOutput};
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
    // A trailing separator gives a folder with no proposed file name.
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) {
        folder = path.left(path.size() - 1);
    } else if (!path.isEmpty()) {
        // Here both parts come from the slash-normalised text, so "D:\out\r.xlsx" gives the folder
        // "D:/out" and the name "r.xlsx".
        QString normal = path;
        normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
        fileName = slash >= 0 ? normal.mid(slash + 1) : normal;
        folder = slash >= 0 ? normal.left(slash) : QString();
    }
    const SaveFileKind k = SaveFileKindOf(kind);
    if (folder.isEmpty())
        folder = k.defaultFolder;
    // With no folder only the name is proposed, with no name only the folder, otherwise the two
    // joined, such as "D:/out/r.xlsx".
    const QString initial = folder.isEmpty() ? fileName : (fileName.isEmpty() ? folder : QDir(folder).filePath(fileName));
    // The kind, as passed, is the extension of a name typed without one; the dialog adds it before it asks
    // about overwriting, so that question is about the file that will be written.
    const QString chosen = lw::GetSaveFileName(title.isEmpty() ? QStringLiteral("另存为...") : title, k.filter, initial, kind);
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen);
    // Read-only as the file says so (its write bit), whoever may write it anyway.
    if (!info.exists() || info.permission(QFileDevice::WriteOwner))
        return chosen;
    // Only an existing file without the owner-write bit reaches this question; answering No
    // returns an empty text, as a cancel does.
    const int answer = lw::MsgBox(QLatin1Char('[') + chosen + QStringLiteral("]是一个只读文件,是否强行覆盖它?"),
                                  lw::vbQuestion | lw::vbYesNo);
    return answer == lw::vbYes ? chosen : QString();
}

} // namespace mdlSoftParm

/*
 * Builds and shows an HTML gallery page of files kept on a web server. LoadHttpPic fills the grid
 * from a record set and reads each row's FilePath, FileName and FileExt into WebFileRow values.
 * GalleryPageHtml turns them into a two-row table, using WebServerAddress and WebLink for the
 * links and WebFileKindOf to choose the thumbnail. WriteGalleryPage replaces index.html in the
 * program folder, and the browser is then pointed at that file. GetFtpFileName builds a remote
 * name by mode, and the Ftp functions check the grid's current row and return false.
 */
#include "goods/mdlDrawGallery.h"

#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

namespace mdlDraw {

QString WebServerAddress(const QString &serverHttp)
{
    QString server = serverHttp.left(4) == QLatin1String("http") ? serverHttp : QStringLiteral("http://") + serverHttp;
    if (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

QString WebLink(const QString &server, const QString &filePath, const QString &fileName, const QString &fileExt)
{
    return server + QLatin1Char('/') + filePath + QLatin1Char('/') + fileName + QLatin1Char('.') + fileExt;
}

WebFileKind WebFileKindOf(const QString &fileExt)
{
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("bmp"),
                                      QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("jpeg")};
    static const QStringList videos{QStringLiteral("avi"), QStringLiteral("dat"), QStringLiteral("mkv"), QStringLiteral("vob"),
                                    QStringLiteral("flv"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("swf"),
                                    QStringLiteral("wmv"), QStringLiteral("asf"), QStringLiteral("asx"), QStringLiteral("mpg"),
                                    QStringLiteral("mpeg"), QStringLiteral("mpe")};
    // The extension is lower-cased first, so "JPG" and "Mp4" match. Any extension in neither list,
    // an empty one included, counts as a document.
    const QString ext = fileExt.toLower();
    if (pictures.contains(ext))
        return WebFileKind::Picture;
    if (videos.contains(ext))
        return WebFileKind::Video;
    return WebFileKind::Document;
}

QString GalleryPageHtml(const QString &serverHttp, const QList<WebFileRow> &rows)
{
    QString thumbs;
    QString names;
    // The address is normalised once, so every link and icon in the page shares the same base.
    const QString server = WebServerAddress(serverHttp);
    for (const WebFileRow &r : rows) {
        const QString link = WebLink(server, r.filePath, r.fileName, r.fileExt);
        QString source;
        QString closing;
        // A picture is its own thumbnail. Videos and documents show a fixed icon from the server
        // root, but their link still points at the file itself.
        switch (WebFileKindOf(r.fileExt)) {
        case WebFileKind::Picture:
            source = link;
            closing = QStringLiteral(" border=0 alt=点击查看大图 ></a></td>");
            break;
        case WebFileKind::Video:
            source = server + QStringLiteral("/video.jpg");
            closing = QStringLiteral(" border=0 alt=点击查看视频 ></a></td>");
            break;
        case WebFileKind::Document:
            source = server + QStringLiteral("/word.jpg");
            closing = QStringLiteral(" border=0 alt=点击查看相应文档 ></a></td>");
            break;
        }
        // Attribute values go in unquoted, exactly as they stand. Each row adds one cell to the
        // thumbnail row and one to the name row, so the two rows stay aligned column by column.
        thumbs += QStringLiteral("<td><a href=") + link + QStringLiteral(" target=_blank><img width=100 height =100 src=") + source
                  + closing;
        names += QStringLiteral("<td>") + r.fileName + QLatin1Char('.') + r.fileExt + QStringLiteral(" </td>");
    }
    // With no rows the page is a table of two empty rows.
    return QStringLiteral("<table><tr>") + thumbs + QStringLiteral("</tr><tr>") + names + QStringLiteral("</tr></table>");
}

QString GalleryPagePath()
{
    return mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("index.html"));
}

bool WriteGalleryPage(const QString &page, QString *why)
{
    const QString path = GalleryPagePath();
    // Any old page is removed before writing. A failed remove, such as when no file exists yet, is
    // ignored, and Truncate empties the file anyway.
    QFile::remove(path);
    QFile f(path);
    // A failed open or a failed write both give `why`, naming the path and the device's error
    // string.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(page.toUtf8()) < 0) {
        if (why)
            *why = QStringLiteral("无法写入文件【%1】：%2").arg(path, f.errorString());
        return false;
    }
    return true;
}

void LoadHttpPic(QTextBrowser *browser, lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs)
{
    if (!rs)
        return;
    // The wait cursor is restored after the try block, both on a normal end and after a logged
    // DbError.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (grid)
            mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
        QList<WebFileRow> rows;
        // The cursor is moved to the first row only when rows exist, because loading the grid may
        // have moved it. An empty set skips the loop, since IsEOF holds.
        if (rs->RecordCount() > 0)
            rs->MoveFirst();
        for (; !rs->IsEOF(); rs->MoveNext())
            rows.append({rs->Text(QStringLiteral("FilePath")), rs->Text(QStringLiteral("FileName")), rs->Text(QStringLiteral("FileExt"))});
        const QString page = GalleryPageHtml(gServerHTTP, rows);
        const QString path = GalleryPagePath();
        QString why;
        if (!WriteGalleryPage(page, &why))
            throw DbError(DbError::Category::Other, why);
        if (browser) {
            // The source is set and then reloaded, so a page at the same path is read again rather
            // than shown from before.
            browser->setSource(QUrl::fromLocalFile(path));
            browser->reload();
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("LoadHttpPic"), QString(), e.text());
    }
    QApplication::restoreOverrideCursor();
}

QString GetFtpFileName(const QString &first, const QString &second, const QString &caption, int mode)
{
    // For first "a", second "b" and caption "c": mode 0 gives "c", mode 1 gives "a/c", mode 2
    // gives "a_b", and mode 3 gives an empty text.
    switch (mode) {
    case 0:
        return caption;
    case 1:
        return first + QLatin1Char('/') + caption;
    case 2:
        return first + QLatin1Char('_') + second;
    default:
        return QString();
    }
}

bool FtpAddFile(lw::ui::FlexGrid *, Quarrydb11 &, const QString &, const QString &, const QString &, qint64, const QString &)
{
    return false;
}

bool FtpEditFile(lw::ui::FlexGrid *grid, Quarrydb11 &db, const QString &table, const QString &, const QString &, qint64,
                 const QString &)
{
    // A current row below 1 is refused with a message before anything is read.
    if (!grid || grid->row() < 1) {
        lw::MsgBox(QStringLiteral("请选定要修改的行！"), lw::vbExclamation);
        return false;
    }
    const int c = grid->colIndex(u"ID");
    // The id is the leading number of the row's ID cell. A grid without an ID column gives 0.
    const qint64 id = c >= 0 ? qint64(lwconv::leadingNumber(grid->textMatrix(grid->row(), c))) : 0;
    // The table is queried only when it is a plain name, because it is joined into the SQL text;
    // the id goes in as a parameter. A failed open is logged with the table name, and the function
    // returns false in every case.
    if (SqlQuote::isPlainName(table) && !db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id}))
        mdlFile::SaveErrorLog(QStringLiteral("mdlDraw"), QStringLiteral("FtpEditFile"), table, db.GetLastError());
    return false;
}

bool FtpDelFile(lw::ui::FlexGrid *grid, Quarrydb11 &, const QString &)
{
    // The message appears only when no row is current; the result is false either way.
    if (!grid || grid->row() < 1)
        lw::MsgBox(QStringLiteral("请选定要删除的行！"), lw::vbExclamation);
    return false;
}

} // namespace mdlDraw

#pragma once
// mdlDraw (gallery): the web-server arrangement of attachment files. The files lie on a web server
// (ServerHTTP); a picture tab then shows a gallery page ("index.html" in the program folder) beside a list
// grid, and add, rename and delete go to the web-server variants, which transfer nothing. The record
// browsers take this arrangement only when ImgSaveMode is not 0, and the start-up sets it to 0 every time:
// the running program always shows the thumbnail list of mdlDrawPictures.h.
//
// The link, kind and page builders are pure and tested; LoadHttpPic writes the page and shows it.
// Threading: UI thread. Errors: LoadHttpPic logs (source "mdlDraw", "LoadHttpPic") and leaves.
#include <QString>

#include <memory>

class QTextBrowser;
class Quarrydb11;
class Recordset;

namespace lw::ui {
class FlexGrid;
}

namespace mdlDraw {

// The server address: ServerHTTP itself when it starts with "http" (letter case counts), else "http://"
// in front; one trailing "/" dropped.
QString WebServerAddress(const QString &serverHttp);
// server, "/", the row's FilePath, "/", FileName "." FileExt.
QString WebLink(const QString &server, const QString &filePath, const QString &fileName, const QString &fileExt);

enum class WebFileKind { Picture, Video, Document };
// The kind by the lower-cased extension.
WebFileKind WebFileKindOf(const QString &fileExt);

struct WebFileRow {
    QString filePath, fileName, fileExt;
};
// The page text: one table, a row of clickable thumbnails and a row of file names.
QString GalleryPageHtml(const QString &serverHttp, const QList<WebFileRow> &rows);
// The page file in the program folder.
QString GalleryPagePath();
// Writes the page file, replacing an old one; false with the reason.
bool WriteGalleryPage(const QString &page, QString *why = nullptr);

// Fills the grid from the rows, writes the page (replacing the old one) and shows it; `rs` may be null.
void LoadHttpPic(QTextBrowser *browser, lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs);

// The remote name by mode: 0 the caption, 1 first "/" caption, 2 first "_" second, any other empty.
QString GetFtpFileName(const QString &first, const QString &second, const QString &caption, int mode);

// The web-server variants: none changes data or files; edit and delete want a current row.
bool FtpAddFile(lw::ui::FlexGrid *grid, Quarrydb11 &db, const QString &table, const QString &caption,
                const QString &linkColumn, qint64 objId, const QString &remoteName);
bool FtpEditFile(lw::ui::FlexGrid *grid, Quarrydb11 &db, const QString &table, const QString &caption,
                 const QString &linkColumn, qint64 objId, const QString &remoteName);
bool FtpDelFile(lw::ui::FlexGrid *grid, Quarrydb11 &db, const QString &table);

} // namespace mdlDraw

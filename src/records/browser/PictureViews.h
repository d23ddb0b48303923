#pragma once
// What the three views of a record's picture tab show: the thumbnail list ("传统模式"), the gallery page
// ("预览模式") and the list grid ("列表模式"), all from the same rows of the attachment table. The browse mode
// is the user's setting "ImgBrowMode": 0 thumbnails, 1 gallery, 2 list grid (chosen on the view strip),
// 3 list grid (chosen from the "查看" menu, "表格式浏览").
//
// Threading: UI thread (pictures are decoded on the caller's thread). Errors: a file that is gone or is no
// picture gets its kind's icon; nothing throws.
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace lwrecords {

// One row of a picture tab as the views show it.
struct PictureRow {
    int id = 0;
    QString fileName;
    QString filePath;
    QString fileExt;
    qint64 fileLength = 0;
};

// The strip page a browse mode shows (3 shows the list grid), and whether a mode lists the dates and notes.
int PicturePageOfMode(int mode);
bool PictureModeListsDates(int mode);

// A small picture of the file (at most `edge` pixels each way), or a null image when the file is gone,
// larger than the thumbnail limit or no picture. Results are kept by path, size and time of change.
QImage PictureThumbnail(const QString &path, int edge = 96);
void ClearPictureThumbnailsForTests();

// The gallery page of the rows: each picture as a thumbnail with its name, a link "pic:<ID>" to open it.
// The thumbnails are named "thumb:<ID>" in the page and handed back in `images`, for the document that
// shows the page (addResource after setHtml). An empty list gives a page that says so.
QString PictureGalleryHtml(const QList<PictureRow> &rows, QList<std::pair<QUrl, QImage>> *images);

} // namespace lwrecords

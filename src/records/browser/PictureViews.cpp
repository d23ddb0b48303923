/*
 * Turns attachment rows into what the picture tab shows. It maps browse modes to strip pages,
 * decodes small thumbnails and builds the gallery HTML. Thumbnails live in one process-wide hash
 * keyed by absolute path, size, modification time and edge, so a changed file is decoded again.
 * The gallery asks for each row's thumbnail at edge 120 and hands the images back for the caller
 * to register under their "thumb:" names.
 */
#include "records/browser/PictureViews.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QUrl>

namespace lwrecords {

namespace {

// Files above this size are not decoded for a thumbnail: the view stays quick with large scans attached.
constexpr qint64 kThumbnailMaxBytes = 30LL * 1024 * 1024;
// When the cache reaches this count it is emptied whole, not trimmed entry by entry.
constexpr int kThumbnailCacheSize = 300;

// The edge is part of the key, so one file at 96 and at 120 pixels is kept as two entries.
struct ThumbKey {
    QString path;
    qint64 size;
    qint64 changed;
    int edge;
    bool operator==(const ThumbKey &o) const
    {
        return path == o.path && size == o.size && changed == o.changed && edge == o.edge;
    }
};

size_t qHash(const ThumbKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.path, k.size, k.changed, k.edge);
}

QHash<ThumbKey, QImage> &thumbnails()
{
    static QHash<ThumbKey, QImage> cache;
    return cache;
}

QString htmlText(const QString &s)
{
    return s.toHtmlEscaped();
}

} // namespace

int PicturePageOfMode(int mode)
{
    // Modes 0 and 1 map to their own pages; 2, 3 and any other value map to page 2.
    return mode == 0 ? 0 : mode == 1 ? 1 : 2;
}

bool PictureModeListsDates(int mode)
{
    // Mode 3 shares page 2 with mode 2 but lists without FileDate and NoteF.
    return mode == 2;
}

QImage PictureThumbnail(const QString &path, int edge)
{
    const QFileInfo info(path);
    // These cases return a null image before the cache is consulted, so they are never stored.
    if (path.isEmpty() || !info.isFile() || info.size() == 0 || info.size() > kThumbnailMaxBytes)
        return QImage();
    const ThumbKey key{info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(), edge};
    auto &cache = thumbnails();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImageReader reader(path);
    // The format comes from the bytes, so a picture with a wrong extension still decodes.
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (reader.canRead()) {
        const QSize size = reader.size();
        // Lets the decoder produce the small size directly: a 4000x3000 file at edge 96 is read as
        // 96x72.
        if (size.isValid() && (size.width() > edge || size.height() > edge))
            reader.setScaledSize(size.scaled(edge, edge, Qt::KeepAspectRatio));
        image = reader.read();
        // Second scaling for readers that ignore the scaled size or report no size.
        if (!image.isNull() && (image.width() > edge || image.height() > edge))
            image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (cache.size() >= kThumbnailCacheSize)
        cache.clear();
    // A failed decode is stored as a null image too, so an unreadable file is not read again until
    // its size or time changes.
    cache.insert(key, image);
    return image;
}

void ClearPictureThumbnailsForTests()
{
    thumbnails().clear();
}

QString PictureGalleryHtml(const QList<PictureRow> &rows, QList<std::pair<QUrl, QImage>> *images)
{
    if (rows.isEmpty())
        return QStringLiteral("<p style='color:gray'>这条记录还没有图片或附件。</p>");
    QString html = QStringLiteral("<table cellspacing='8'>");
    constexpr int kPerRow = 4;
    for (int i = 0; i < rows.size(); ++i) {
        const PictureRow &r = rows[i];
        // A row opens before every fourth cell and closes after the fourth or the last one: six
        // rows give two table rows, the second with two cells.
        if (i % kPerRow == 0)
            html += QStringLiteral("<tr>");
        const QString link = QStringLiteral("pic:%1").arg(r.id);
        const QImage thumb = PictureThumbnail(r.filePath, 120);
        QString cell;
        if (!thumb.isNull()) {
            const QString name = QStringLiteral("thumb:%1").arg(r.id);
            if (images)
                images->append({QUrl(name), thumb});
            cell = QStringLiteral("<a href='%1'><img src='%2' width='%3' height='%4'></a>")
                       .arg(link, name)
                       .arg(thumb.width())
                       .arg(thumb.height());
        } else {
            // Without a thumbnail the cell shows either the missing-file label or the extension in
            // capitals, "文件" when there is none.
            const bool gone = !QFileInfo::exists(r.filePath);
            cell = QStringLiteral("<a href='%1'>[%2]</a>")
                       .arg(link, gone ? QStringLiteral("文件不存在") : htmlText(r.fileExt.isEmpty() ? QStringLiteral("文件")
                                                                                               : r.fileExt.toUpper()));
        }
        // The file name is HTML-escaped; the links carry only the numeric ID.
        html += QStringLiteral("<td align='center' valign='bottom'>%1<br><a href='%2'>%3</a></td>")
                    .arg(cell, link, htmlText(r.fileName));
        if (i % kPerRow == kPerRow - 1 || i == rows.size() - 1)
            html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

} // namespace lwrecords

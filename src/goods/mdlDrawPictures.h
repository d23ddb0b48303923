#pragma once
// mdlDraw (pictures): the pictures and files attached to records, bills and goods, as every attachment list
// shows and changes them. An attachment table (any table of the attachment layout: ID, ObjID, GroupID,
// FileName, FilePath, FileExt, FileLength, ContB, ...) holds any number of files per owning record. Adding a
// file copies it into the picture folder (DftPathPhoto) under a free name and stores a row naming the copy;
// on a server account set the file's bytes go into the binary column as well, so another workstation can
// rebuild a file it lacks before opening it. A single-user file account set keeps the path only.
//
// The list is a QListWidget in icon mode (the caller's lstProp); its "Tag" property tells the lists of
// different attachment tables apart. Thumbnails are drawn once per key "<ID>K<Tag>" at 128 x 128 into a
// program-wide cache; an id handed out by AddPic is not handed out again for the same Tag while the program
// runs, so a cached thumbnail never shows under a new picture's key.
//
// The store functions (FreeTargetPath, StorePicture, SaveFileToField, the cache) have no dialogs and are
// tested directly; the list operations ask through the dialog hub.
// Threading: UI thread only (the cache and the key set are program-wide and not locked). Errors: the list
// operations log a failure (source "mdlDraw", the operation's name) and tell the user; the store functions
// give the reason to their caller.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class Field;
class QLabel;
class QListWidget;
class QListWidgetItem;
class Quarrydb11;
class Recordset;

namespace mdlDraw {

// ---- drawing
// The edge of a thumbnail in the lists.
constexpr int kThumbEdge = 128;
// Draws the picture file stretched to exactly width x height (proportions are not kept) at (0, 0) of
// `surface`. Returns 0 when the file was loaded and drawn; any other value leaves the surface as it was
// (a file that is missing or no picture the program reads). A reading that fails is tried once more.
int DrawPicture(QImage &surface, const QString &path, int width, int height);
// The drawing needs no library session of its own (QImage and its readers are ready with the
// application), so these two do nothing; they stay so that a platform layer can hook in here.
void StartGdiPlus();
void StopGdiPlus();

// ---- thumbnail cache
// "<id>K<tag>", and the id read back from a key (its leading number).
QString ImageKey(qint64 id, const QString &tag);
qint64 ImageKeyId(const QString &key);
// True when the cache holds an image under exactly this key (letter case counts).
bool ImageKeyExists(const QString &key);
// The cached thumbnail of `key`, drawing `path` into a cleared 128 x 128 surface on the first request
// (or always when `redraw`). A missing file gives an empty (white) thumbnail, a file that is no picture
// its kind's icon on white.
QImage Thumbnail(const QString &key, const QString &path, bool redraw = false);
int ThumbnailCount();
// Forgets the cache and the handed-out keys (a program start, for tests).
void ResetPicturesForTests();

// Where the file an attachment row names lies: a full path as it stands; a relative one (the shipped demo
// pictures) below the picture folder when it is there, else below the program's Data folder.
QString ResolveAttachmentPath(const QString &filePath);

// ---- store (no dialogs)
// Where a copy of `source` goes in `folder`: folder/<name>, or folder/<base>_<n>.<ext> with the smallest
// n from 1 whose file does not exist. When the source already is folder/<name> it is returned unchanged
// (nothing is copied then).
QString FreeTargetPath(const QString &folder, const QString &source);
// The next id of `table` for a list of this tag: the table's next id, past every id handed out before for
// the same tag while the program runs. The key is remembered.
qint64 NextPictureId(Quarrydb11 &db, const QString &table, const QString &tag);
// Writes the file's bytes into the binary field of the current (new) row in chunks of 4,096 bytes.
// A file of 0 bytes (or none) leaves the field as it was and gives false with the message
// "<path> 无内容或不存在 !".
bool SaveFileToField(Field field, const QString &path, QString *message = nullptr);

// What the caller stores one file into.
struct PictureTarget {
    QString table;        // attachment table (a plain name)
    QString binColumn;    // "ContB"; empty: no bytes
    QString linkColumn;   // "ObjID"; empty: no owner column written
    qint64 linkValue = 0; // the owning record's id
    QString tag;          // the list's Tag (key of the thumbnails and of the handed-out ids)
    QString folder;       // the picture folder
    QString adder;        // EmpMan of the new row
};
struct StoredPicture {
    qint64 id = -1;       // -1: nothing stored
    QString filePath;     // the copy in the picture folder
    QString fileName;     // the shown name
    QString message;      // why nothing was stored, or a note (an empty file's bytes were not stored)
};
// Copies `source` into the picture folder by the free-name rule and stores its row: ID, the link column,
// FileName (`shownName`, or the source's base name when blank), FilePath, FileExt, FileLength, OrderNo
// after the owner's last file, FileDate, EmpMan, and on a server account set the bytes. The copy is
// removed again when the row cannot be stored.
StoredPicture StorePicture(Quarrydb11 &db, const PictureTarget &target, const QString &source, const QString &shownName);

// ---- list operations (the caller's list and database object)
// Rebuilds the list from the rows (ID, FilePath, FileName; ObjID when given); `rs` may be null.
void LoadListViewPic(QListWidget *list, Recordset *rs);
// Asks for files (kind "picex", several allowed) and adds each through AddPic; a group above 0 is set on
// each new row. A record id below 1 is refused with "无主项目或者主属性，无法增加图片".
void ListViewAddPic(QListWidget *list, Quarrydb11 &db, const QString &table, const QString &binColumn,
                    const QString &linkColumn, qint64 objId, const QString &subFolder, qint64 groupId);
// Stores one file (asking its shown name with "请输入图片名称") and adds it to the list; the new id or -1.
qint64 AddPic(const QString &source, QListWidget *list, Quarrydb11 &db, const QString &table, const QString &binColumn,
              const QString &linkColumn, qint64 linkValue, const QString &subFolder);
// Deletes the selected item's row after "确实要删除选定的图片信息？"; the copy in the folder stays. A system
// row (IsSys set) is refused with a message.
void ListViewDelPic(QListWidget *list, Quarrydb11 &db, const QString &table);
// Gives the selected item a new shown name.
void ListViewRenamePic(QListWidget *list, Quarrydb11 &db, const QString &table);
// Opens the selected item's file; on a server account set a file missing here is rebuilt in the picture
// folder from the row's bytes first. A file that cannot be found is named in a message.
void ListViewOpenPic(QListWidget *list, Quarrydb11 &db, const QString &table);
// The file ListViewOpenPic would open for the item, rebuilding it when it may; empty with the message.
QString PictureFileForOpening(QListWidgetItem *item, Quarrydb11 &db, const QString &table, QString *message);
// Asks for one picture (kind "pic") and makes it the record's photo (the record table's photo table: the
// new row replaces the old ones in one unit of work), then shows it in `box` stretched over the box.
// 1 stored, 0 cancelled or refused (the message was shown), -1 failed (logged and shown).
int PicBoxAddPic(QLabel *box, Quarrydb11 &db, const QString &recordTable, qint64 objId, const QString &adder);

// The id, path and owner kept with a list item.
qint64 ItemId(const QListWidgetItem *item);
QString ItemPath(const QListWidgetItem *item);

} // namespace mdlDraw

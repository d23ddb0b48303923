// The pictures of records and goods: files copied into the picture folder by the free-name rule, rows with
// the bytes on a server account set (in chunks, exactly), the handed-out ids, the thumbnail cache, and the
// list operations through the dialogs (add with names and groups, rename, delete, open with a rebuild from
// the stored bytes), on the goods window's picture table Pub_CJImg.
#include "GoodsEnv.h"

#include "core/mdlSettings.h"
#include "goods/frmGoods.h"
#include "goods/mdlDrawPictures.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QApplication>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Fixture for the picture tests. Each test gets a temporary picture folder and an empty Pub_CJImg
// table. The global picture folder and the shell-open handler are put back afterwards. Every test
// returns early when ready() is false.
class GoodsPictures : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        // The temporary directory must exist before gDftPathPhoto is pointed into it. A failed
        // creation stops here, before anything is copied into the previous folder.
        ASSERT_TRUE(dir.isValid());
        // Kept so TearDown can restore the global folder that the picture code reads for every
        // copy.
        oldFolder = gDftPathPhoto;
        gDftPathPhoto = dir.filePath(QStringLiteral("Image"));
        QDir().mkpath(gDftPathPhoto);
        // Sources live in src, apart from the picture folder. A copy therefore never finds its own
        // source under the target name unless a case asks for that.
        QDir().mkpath(dir.filePath(QStringLiteral("src")));
        // Clears the handed-out ids and the thumbnail cache. Ids and ThumbnailCount then start
        // afresh in each test, which the id and cache checks below rely on.
        mdlDraw::ResetPicturesForTests();
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJImg")));
        // The list's Tag names the table. Thumbnail keys built from it look like "1KPub_CJImg":
        // the row id, K, then the tag.
        list.setProperty("Tag", QStringLiteral("Pub_CJImg"));
    }
    void TearDown() override
    {
        // Restored before the base TearDown, so nothing later in the run uses a folder inside the
        // deleted temporary directory.
        gDftPathPhoto = oldFolder;
        // Drops the capturing handler installed by the opening test. It refers to a local list
        // that no longer exists once that test ends.
        lw::setShellOpenHandler({});
        lwtest::GoodsEnv::TearDown();
    }
    // A picture (or, with `bytes` >= 0, a file of that many bytes) in the source folder.
    QString source(const QString &name, int bytes = -1, QColor colour = Qt::red, QSize size = QSize(64, 48)) const
    {
        // Every source file goes under src, so a name given here never collides with a copy in the
        // picture folder.
        const QString path = dir.filePath(QStringLiteral("src/") + name);
        if (bytes >= 0) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            QByteArray data(bytes, '\0');
            // The pattern repeats every 251 bytes, which does not divide 4096. A chunk written at
            // the wrong offset therefore changes the bytes: byte 4096 must be 4096 % 251 = 80, not
            // 0.
            for (int i = 0; i < bytes; ++i)
                data[i] = char(i % 251);
            f.write(data);
        } else {
            // A solid fill in RGB32, saved by the file's extension (PNG for all callers here),
            // gives exact colours for the pixel checks after reloading.
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            EXPECT_TRUE(image.save(path));
        }
        return path;
    }
    QString photo(const QString &name) const { return QDir(gDftPathPhoto).filePath(name); }
    // Any database type other than 0 counts as a server in the expectations below; several checks
    // branch on it.
    bool server() const { return gDbAdo->GetDbType() != 0; }
    // Owner 7 matches the ObjID the row checks expect. The tag equals the table name, so keys look
    // like those built by the list.
    mdlDraw::PictureTarget target(qint64 owner = 7) const
    {
        mdlDraw::PictureTarget t;
        t.table = QStringLiteral("Pub_CJImg");
        t.binColumn = QStringLiteral("ContB");
        t.linkColumn = QStringLiteral("ObjID");
        t.linkValue = owner;
        t.tag = QStringLiteral("Pub_CJImg");
        t.folder = gDftPathPhoto;
        return t;
    }
    QByteArray storedBytes(qint64 id) const
    {
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ContB From Pub_CJImg Where ID=?"), {id});
        // A missing row yields "<no row>" rather than an empty array. It can then never match the
        // empty bytes expected on a file account set.
        return rs && !rs->IsEOF() ? rs->Value(QStringLiteral("ContB")).toByteArray() : QByteArray("<no row>");
    }

    // Every row of the statement, its columns joined by "|".
    QStringList rows(const QString &sql) const
    {
        QStringList out;
        const auto rs = gDbAdo->OpenRsParams(sql, {});
        if (!rs)
            return {QStringLiteral("<error> ") + gDbAdo->GetLastError()};
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Fields(i).Text();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Removed together with its contents when the fixture is destroyed, so each test's files
    // vanish with it.
    QTemporaryDir dir;
    QString oldFolder;
    // One list per test; the list operations fill it and read its current and selected items.
    QListWidget list;
};

QString native(const QString &p)
{
    // FilePath values in the rows are stored with native separators, so expected paths pass
    // through this before comparing.
    return QDir::toNativeSeparators(p);
}

TEST_F(GoodsPictures, CopiesTakeAFreeNameInThePictureFolder)
{
    if (!ready())
        return;
    const QString a = source(QStringLiteral("a.png"));
    // Ten bytes with no extension, used for the case where the free name must be formed without a
    // dot.
    const QString plainFile = source(QStringLiteral("readme"), 10);
    const struct {
        const char *name;
        QString existing; // a file made in the picture folder first
        QString from;
        QString expected;
    } cases[] = {
        {"a free name keeps the file's own", QString(), a, photo(QStringLiteral("a.png"))},
        {"a taken name gets _1", QStringLiteral("a.png"), a, photo(QStringLiteral("a_1.png"))},
        {"_1 taken as well gets _2", QStringLiteral("a_1.png"), a, photo(QStringLiteral("a_2.png"))},
        {"a file already there under its own name stays", QString(), photo(QStringLiteral("a.png")), photo(QStringLiteral("a.png"))},
        {"a name without extension", QStringLiteral("readme"), plainFile, photo(QStringLiteral("readme_1"))},
    };
    // The cases run in order against one folder. The second makes a.png, so a_1.png is expected.
    // The third adds a_1.png, so a_2.png follows. The fourth asks for a file already in the
    // folder, which keeps its path although a.png is taken.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The copied content does not matter, only that the name is now taken in the picture
        // folder.
        if (!c.existing.isEmpty())
            QFile(a).copy(photo(c.existing));
        EXPECT_EQ(mdlDraw::FreeTargetPath(gDftPathPhoto, c.from), c.expected);
    }
}

TEST_F(GoodsPictures, StoringCopiesTheFileAndKeepsTheBytesOnAServer)
{
    if (!ready())
        return;
    const QString a = source(QStringLiteral("front.png"));
    const QByteArray bytes = [&] {
        QFile f(a);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The apostrophe and the CJK text must come back unchanged in FileName, as the row check below
    // shows.
    const mdlDraw::StoredPicture first = mdlDraw::StorePicture(*gDbAdo, target(), a, QStringLiteral("正面 O'Neil"));
    ASSERT_GT(first.id, 0) << first.message.toStdString();
    // A blank name falls back to the file's base name "front". Because front.png is now taken, the
    // copy goes to front_1.png.
    const mdlDraw::StoredPicture second = mdlDraw::StorePicture(*gDbAdo, target(), a, QStringLiteral("  "));
    ASSERT_GT(second.id, first.id) << second.message.toStdString();
    EXPECT_TRUE(QFile::exists(photo(QStringLiteral("front.png"))));
    EXPECT_TRUE(QFile::exists(photo(QStringLiteral("front_1.png"))));
    // FileExt has no dot, and FileLength is the source's size. OrderNo counts 1 then 2 in the
    // order of storing.
    EXPECT_EQ(rows(QStringLiteral("Select FileName, FilePath, FileExt, FileLength, ObjID, OrderNo From Pub_CJImg Order By ID")),
              (QStringList{QStringLiteral("正面 O'Neil|%1|png|%2|7|1").arg(native(photo(QStringLiteral("front.png")))).arg(bytes.size()),
                           QStringLiteral("front|%1|png|%2|7|2").arg(native(photo(QStringLiteral("front_1.png")))).arg(bytes.size())}));
    // A file account set keeps the path only; a server keeps the bytes too, exactly.
    EXPECT_EQ(storedBytes(first.id), server() ? bytes : QByteArray());

    // A file that cannot be stored leaves no row and no copy behind.
    const mdlDraw::StoredPicture gone = mdlDraw::StorePicture(*gDbAdo, target(), dir.filePath(QStringLiteral("src/none.png")), QString());
    // A source that does not exist yields id -1 and a message naming the file.
    EXPECT_EQ(gone.id, -1);
    EXPECT_TRUE(gone.message.contains(QStringLiteral("none.png")));
    mdlDraw::PictureTarget bad = target();
    // A table name carrying a second statement is refused with id -1. The counts below show that
    // it added neither a row nor a copy.
    bad.table = QStringLiteral("Pub_CJImg; Drop Table Pub_CJB");
    EXPECT_EQ(mdlDraw::StorePicture(*gDbAdo, bad, a, QString()).id, -1);
    // Only the two pictures stored first remain, in the table and in the folder.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJImg")), QStringLiteral("2"));
    EXPECT_EQ(QDir(gDftPathPhoto).entryList(QDir::Files).size(), 2);
}

TEST_F(GoodsPictures, BytesGoInFourKilobyteChunksAndAnEmptyFileIsTold)
{
    if (!ready())
        return;
    const struct {
        const char *name;
        int bytes;
        bool stored;
    } cases[] = {{"an empty file", 0, false}, {"one chunk", 4096, true}, {"a chunk and one byte", 4097, true}, {"several", 10000, true}};
    // Ids from 101 up, one row per case, read back by id after Update.
    int id = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = source(QStringLiteral("f%1.bin").arg(c.bytes), c.bytes);
        // The impossible condition opens an empty recordset with the table's columns, to which a
        // new row is added.
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Pub_CJImg Where 1=-1"));
        ASSERT_TRUE(rs);
        rs->AddNew();
        rs->Fields(QStringLiteral("ID")).SetValue(++id);
        QString message;
        // The bytes go into the pending row's ContB field and are written only by Update. This
        // runs on both kinds of account set, unlike StorePicture.
        EXPECT_EQ(mdlDraw::SaveFileToField(rs->Fields(QStringLiteral("ContB")), path, &message), c.stored);
        // On success the message stays empty. For the empty file it is the path followed by a
        // fixed text.
        EXPECT_EQ(message, c.stored ? QString() : path + QStringLiteral(" 无内容或不存在 !"));
        rs->Update();
        const QByteArray back = storedBytes(id);
        // For the empty file the row exists ("<no row>" would have eight bytes) and its field
        // reads back empty.
        EXPECT_EQ(back.size(), c.bytes);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(back, f.readAll());
    }
}

TEST_F(GoodsPictures, AnIdHandedOutIsNotHandedOutAgainWhileTheProgramRuns)
{
    if (!ready())
        return;
    const QString a = source(QStringLiteral("a.png"));
    const qint64 first = mdlDraw::StorePicture(*gDbAdo, target(), a, QString()).id;
    ASSERT_GT(first, 0);
    // Deleting the row frees the first id in the table, but not in the module's memory of ids
    // handed out.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJImg Where ID=?"), {first}));
    const qint64 second = mdlDraw::StorePicture(*gDbAdo, target(), a, QString()).id;
    // The next picture gets first + 1, not the freed id.
    EXPECT_EQ(second, first + 1);
    // Another list (another Tag) has its own keys.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJImg")));
    mdlDraw::PictureTarget other = target();
    // A different tag keeps its own counter, so it does not continue from the ids of the Pub_CJImg
    // tag.
    other.tag = QStringLiteral("12");
    const qint64 otherId = mdlDraw::StorePicture(*gDbAdo, other, a, QString()).id;
    EXPECT_GT(otherId, 0);
    // With the table emptied, a file account set counts the new tag from the largest id present.
    // It therefore repeats first.
    if (!server()) {
        // A file account set counts from the largest id: after a restart the deleted ids come back.
        EXPECT_EQ(otherId, first);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJImg")));
        // Clearing the module state stands for a restart. The remembered ids are forgotten, and
        // first comes back for the original tag.
        mdlDraw::ResetPicturesForTests();
        EXPECT_EQ(mdlDraw::StorePicture(*gDbAdo, target(), a, QString()).id, first);
    }
}

TEST_F(GoodsPictures, DrawingStretchesAndAFileThatIsNoPictureLeavesTheSurface)
{
    if (!ready())
        return;
    const QString wide = source(QStringLiteral("wide.png"), -1, Qt::blue, QSize(640, 480));
    const QString text = source(QStringLiteral("note.txt"), 20);
    QImage surface(128, 128, QImage::Format_RGB32);
    surface.fill(Qt::white);
    // A return of 0 means drawn. All four corners and the middle being blue shows stretching: 640
    // x 480 kept in proportion would be 128 x 96, leaving white bands of 16 rows above and below.
    EXPECT_EQ(mdlDraw::DrawPicture(surface, wide, 128, 128), 0);
    // Stretched over the whole square, proportions not kept.
    for (const QPoint p : {QPoint(0, 0), QPoint(127, 0), QPoint(0, 127), QPoint(127, 127), QPoint(64, 64)})
        EXPECT_EQ(surface.pixelColor(p), QColor(Qt::blue)) << p.x() << "," << p.y();
    // Both a text file and a missing file must return non-zero and leave the green surface
    // untouched.
    for (const QString &bad : {text, dir.filePath(QStringLiteral("src/missing.png"))}) {
        QImage s(128, 128, QImage::Format_RGB32);
        s.fill(Qt::green);
        EXPECT_NE(mdlDraw::DrawPicture(s, bad, 128, 128), 0);
        EXPECT_EQ(s.pixelColor(10, 10), QColor(Qt::green));
    }
}

TEST_F(GoodsPictures, AThumbnailKeepsThePicturesProportions)
{
    if (!ready())
        return;
    // The wide 640 x 320 picture scales to 128 x 64 in rows 32 to 95, so (64, 10) stays white. The
    // tall one gives columns 32 to 95, so (10, 64) stays white. The 50 x 50 square is enlarged to
    // the full edge.
    const struct {
        const char *name;
        QSize size;
        QPoint white, blue; // a point of the square outside the picture (-1: none) and one inside it
    } cases[] = {
        {"wide.png", QSize(640, 320), QPoint(64, 10), QPoint(64, 64)},   // 128 x 64 in the middle: bands above, below
        {"tall.png", QSize(300, 600), QPoint(10, 64), QPoint(64, 64)},   // 64 x 128: bands left and right
        {"square.png", QSize(50, 50), QPoint(-1, -1), QPoint(1, 1)},     // a small square fills the square
    };
    int key = 900;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = source(QString::fromLatin1(c.name), -1, Qt::blue, c.size);
        // Keys 901 to 903 differ, so each case is drawn from its file rather than taken from the
        // cache.
        const QImage t = mdlDraw::Thumbnail(QStringLiteral("%1KPub_CJImg").arg(++key), path, true);
        ASSERT_EQ(t.size(), QSize(mdlDraw::kThumbEdge, mdlDraw::kThumbEdge));
        EXPECT_EQ(t.pixelColor(c.blue), QColor(Qt::blue));
        if (c.white.x() >= 0)
            EXPECT_EQ(t.pixelColor(c.white), QColor(Qt::white));
        else
            EXPECT_EQ(t.pixelColor(126, 126), QColor(Qt::blue));
    }
}

TEST_F(GoodsPictures, TheListIsBuiltFromTheRowsAndDrawsEachKeyOnce)
{
    if (!ready())
        return;
    // A null recordset leaves the list empty.
    mdlDraw::LoadListViewPic(&list, nullptr);
    EXPECT_EQ(list.count(), 0);
    const QString a = source(QStringLiteral("a.png"));
    const QString insert = QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName, FilePath) Values (?, ?, ?, ?)");
    ASSERT_TRUE(env.exec(insert, {1, 7, QStringLiteral("正面"), a}));
    // The file named here does not exist, and the name is empty. The item shows the base name
    // without extension, and its thumbnail comes out white.
    ASSERT_TRUE(env.exec(insert, {2, 7, QString(), native(dir.filePath(QStringLiteral("src/侧面.jpg")))}));
    // Owner 8's row is excluded by the query below, so only ids 1 and 2 are listed.
    ASSERT_TRUE(env.exec(insert, {3, 8, QStringLiteral("x"), a}));
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_CJImg Where ObjID=? Order By ID"), {7});
    ASSERT_TRUE(rs);
    mdlDraw::LoadListViewPic(&list, rs.get());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("正面"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("侧面")); // an empty name shows the file's base name
    EXPECT_EQ(mdlDraw::ItemPath(list.item(0)), a);
    EXPECT_TRUE(mdlDraw::ImageKeyExists(QStringLiteral("1KPub_CJImg")));
    // Key lookup is case-sensitive.
    EXPECT_FALSE(mdlDraw::ImageKeyExists(QStringLiteral("1kpub_cjimg")));
    // The id is the number before K: "12K5" gives 12.
    EXPECT_EQ(mdlDraw::ImageKeyId(QStringLiteral("12K5")), 12);
    // The thumbnail shows the picture; the missing file an empty one.
    EXPECT_EQ(mdlDraw::Thumbnail(QStringLiteral("1KPub_CJImg"), QString()).pixelColor(64, 64), QColor(Qt::red));
    // An empty path asks only the cache. The load drew a white thumbnail for the missing file.
    EXPECT_EQ(mdlDraw::Thumbnail(QStringLiteral("2KPub_CJImg"), QString()).pixelColor(64, 64), QColor(Qt::white));
    const int drawn = mdlDraw::ThumbnailCount();
    // With the source gone, only the cache can still give red for key 1.
    QFile::remove(a); // a second load takes the cache, not the file
    // The first load ran the recordset to its end, so it is rewound before loading again.
    rs->MoveFirst();
    mdlDraw::LoadListViewPic(&list, rs.get());
    EXPECT_EQ(list.count(), 2);
    // An unchanged count shows the second load drew nothing new.
    EXPECT_EQ(mdlDraw::ThumbnailCount(), drawn);
    EXPECT_EQ(mdlDraw::Thumbnail(QStringLiteral("1KPub_CJImg"), QString()).pixelColor(64, 64), QColor(Qt::red));
}

TEST_F(GoodsPictures, AddingAsksForFilesAndNamesThroughTheDialogs)
{
    if (!ready())
        return;
    const QString a = source(QStringLiteral("a.png"));
    const QString b = source(QStringLiteral("b.png"), -1, Qt::blue);
    {
        // No owner: the message, and no file is asked for.
        lw::ScriptedMsgBox msg;
        // With owner 0, the only dialog is this message. The count of 1 shows that no file dialog
        // follows.
        msg.answer(lw::vbOK);
        mdlDraw::ListViewAddPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 0,
                                QString(), 0);
        EXPECT_EQ(msg.last().text, QStringLiteral("无主项目或者主属性，无法增加图片"));
        EXPECT_EQ(msg.count(), 1);
    }
    {
        // Two files: the first named, the second's name cancelled (its base name); group 5 on both.
        lw::ScriptedMsgBox msg;
        // The script answers the file dialog with two files and one name, then cancels the second
        // name prompt. The second file therefore gets its base name "b".
        msg.answerFiles({a, b}).answerInput(QStringLiteral("正面")).cancelInput();
        mdlDraw::ListViewAddPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 7,
                                QString(), 5);
        // No scripted answer is left over: exactly one file dialog and two name prompts were
        // shown.
        EXPECT_EQ(msg.pending(), 0);
    }
    EXPECT_EQ(rows(QStringLiteral("Select FileName, GroupID From Pub_CJImg Order By ID")),
              (QStringList{QStringLiteral("正面|5"), QStringLiteral("b|5")}));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("b"));
    // The item points at the copy in the picture folder, not at the source under src.
    EXPECT_EQ(mdlDraw::ItemPath(list.item(1)), native(photo(QStringLiteral("b.png"))));
    {
        lw::ScriptedMsgBox msg;
        // Cancelling the file dialog adds neither a row nor an item.
        msg.cancelFile();
        mdlDraw::ListViewAddPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"), QStringLiteral("ContB"), QStringLiteral("ObjID"), 7,
                                QString(), 0);
    }
    EXPECT_EQ(list.count(), 2);

    // Rename (a quote is kept as typed), then delete answered no and yes; the copy stays in the folder.
    list.setCurrentRow(0);
    // Rename and delete act on the current, selected item.
    list.item(0)->setSelected(true);
    {
        lw::ScriptedMsgBox msg;
        msg.answerInput(QStringLiteral("O'Neil 正面"));
        mdlDraw::ListViewRenamePic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
    }
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("O'Neil 正面"));
    // The new name is written to the row found through the item's id.
    EXPECT_EQ(env.value(QStringLiteral("Select FileName From Pub_CJImg Where ID=?"), {mdlDraw::ItemId(list.item(0))}),
              QStringLiteral("O'Neil 正面"));
    // The same confirmation appears both times. Only the yes removes the row and the item.
    for (const int answer : {lw::vbNo, lw::vbYes}) {
        lw::ScriptedMsgBox msg;
        msg.answer(answer);
        mdlDraw::ListViewDelPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
        EXPECT_EQ(msg.last().text, QStringLiteral("确实要删除选定的图片信息？"));
    }
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJImg")), QStringLiteral("1"));
    // Deleting removes the row and the item but leaves the picture copy on disk.
    EXPECT_TRUE(QFile::exists(photo(QStringLiteral("a.png"))));
}

TEST_F(GoodsPictures, OpeningFindsTheFileOrRebuildsItFromTheBytesOnAServer)
{
    if (!ready())
        return;
    QStringList opened;
    // Records the opened path instead of launching a viewer.
    lw::setShellOpenHandler([&](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    const QString a = source(QStringLiteral("a.png"));
    const mdlDraw::StoredPicture stored = mdlDraw::StorePicture(*gDbAdo, target(), a, QString());
    ASSERT_GT(stored.id, 0);
    // The row names a copy on another workstation's folder, which this one lacks.
    const QString elsewhere = native(dir.filePath(QStringLiteral("other-pc/Image/a.png")));
    // The row now names a path that does not exist here, and the local copy is removed. Only the
    // stored bytes can bring the picture back.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJImg Set FilePath=? Where ID=?"), {elsewhere, stored.id}));
    ASSERT_TRUE(QFile::remove(photo(QStringLiteral("a.png"))));
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_CJImg Where ID=?"), {stored.id});
    mdlDraw::LoadListViewPic(&list, rs.get());
    ASSERT_EQ(list.count(), 1);
    list.setCurrentRow(0);
    list.item(0)->setSelected(true);
    list.item(0)->setData(Qt::UserRole + 1, QString()); // no path kept: looked up by the id
    if (server()) {
        // On a server the picture is rebuilt from the bytes under its own file name in this
        // picture folder, then opened there.
        mdlDraw::ListViewOpenPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QDir::cleanPath(opened.first()), QDir::cleanPath(photo(QStringLiteral("a.png"))));
        QFile rebuilt(photo(QStringLiteral("a.png")));
        ASSERT_TRUE(rebuilt.open(QIODevice::ReadOnly));
        QFile original(a);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(rebuilt.readAll(), original.readAll());
        rebuilt.close();
        // A second open finds the copy and writes nothing.
        const QDateTime written = QFileInfo(photo(QStringLiteral("a.png"))).lastModified();
        // The rebuilt file is found this time, so it is opened again without being rewritten.
        mdlDraw::ListViewOpenPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
        EXPECT_EQ(opened.size(), 2);
        EXPECT_EQ(QFileInfo(photo(QStringLiteral("a.png"))).lastModified(), written);
    } else {
        lw::ScriptedMsgBox msg;
        // A file account set has no bytes to rebuild from. The user gets a message naming the
        // file, and nothing is opened.
        msg.answer(lw::vbOK);
        mdlDraw::ListViewOpenPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("a.png"))) << msg.last().text.toStdString();
        EXPECT_TRUE(opened.isEmpty());
    }
    // Without a selected item nothing happens.
    list.clearSelection();
    // No selected item: the count stays at most 2, so no open was added.
    mdlDraw::ListViewOpenPic(&list, *gDbAdo, QStringLiteral("Pub_CJImg"));
    EXPECT_LE(opened.size(), 2);
}

TEST_F(GoodsPictures, TheCatalogueWindowListsAndAddsTheGoodsPictures)
{
    if (!ready())
        return;
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (11, 'P1', '电钻', 1, '台')")));
    const QString a = source(QStringLiteral("a.png"));
    // One picture for goods 11, the item the window loads below.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName, FilePath) Values (1, 11, '正面', ?)"), {a}));
    auto w = std::make_unique<frmGoods>();
    w->Init(0, nullptr, nullptr);
    w->Form_Load();
    w->resize(780, 560); // inside the test screen, so the placement comes back unchanged
    w->show();
    ASSERT_TRUE(w->lstProp);
    QStringList keys;
    // The toolbar actions carry their keys in a "Key" property, checked in order.
    for (QAction *act : w->tbrPropEx->actions())
        keys << act->property("Key").toString();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("add"), QStringLiteral("rename"), QStringLiteral("delete"), QStringLiteral("find")}));
    w->LoadPictures(11);
    ASSERT_EQ(w->lstProp->count(), 1);
    EXPECT_EQ(w->lstProp->item(0)->text(), QStringLiteral("正面"));
    // Loading owner 0 empties the list.
    w->LoadPictures(0);
    EXPECT_EQ(w->lstProp->count(), 0);

    // Adding goes to the current goods item; without one the user is told.
    w->mlngPropObjID = 0;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The capitalised key still reaches the adding operation, which answers with the no-owner
        // message.
        w->tbrPropEx_ButtonClick(QStringLiteral("Add"));
        EXPECT_EQ(msg.last().text, QStringLiteral("无主项目或者主属性，无法增加图片"));
    }
    w->mlngPropObjID = 11;
    // Reloaded so the list holds the existing picture before one more is added.
    w->LoadPictures(11);
    {
        lw::ScriptedMsgBox msg;
        msg.answerFiles({source(QStringLiteral("b.png"), -1, Qt::blue)}).answerInput(QStringLiteral("侧面"));
        w->tbrPropEx_ButtonClick(QStringLiteral("add"));
    }
    EXPECT_EQ(w->lstProp->count(), 2);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJImg Where ObjID=11")), QStringLiteral("2"));

    // The splitters come back as the user left them.
    const QList<int> shown = w->elcProp->sizes();
    // Two panes are expected; the second is the picture pane whose width is checked after
    // reopening.
    ASSERT_EQ(shown.size(), 2);
    const int total = shown[0] + shown[1];
    // Gives the picture pane a third of the total, as a user dragging the bar would.
    w->elcProp->setSizes({total - total / 3, total / 3});
    // Lets the splitter settle before its sizes are read back.
    QApplication::processEvents();
    const QList<int> left = w->elcProp->sizes();
    // Guards against a move that did not change anything, which would make the final check pass
    // trivially.
    ASSERT_NE(left.value(1), shown.value(1)); // the user moved the bar
    w->close();
    w.reset();
    auto again = std::make_unique<frmGoods>();
    again->Init(0, nullptr, nullptr);
    again->resize(780, 560);
    again->Form_Load();
    again->show();
    QApplication::processEvents();
    // A tolerance of 2 pixels allows for layout rounding when the sizes are restored.
    EXPECT_NEAR(again->elcProp->sizes().value(1), left.value(1), 2); // the picture pane keeps its width
    again->close();
}

TEST_F(GoodsPictures, TheCatalogueWindowIsTitledForItsUsers)
{
    if (!ready())
        return;
    // The title is what the user reads: the catalogue or the picker, no note of the developers.
    const struct {
        // Kind 0 is the catalogue and kind 1 the picker, as the titles show.
        int kind;
        const char *title;
    } cases[] = {{0, "商品管理"}, {1, "商品目录 - 双击选择商品"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        auto w = std::make_unique<frmGoods>();
        // Before Init, every window carries the catalogue title.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("商品管理"));
        w->Init(c.kind, nullptr, nullptr);
        w->Form_Load();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        w->close();
    }
}

} // namespace

// The record's photo: what a chosen file becomes (a picture, a file that is none, one far too large, a
// record type without a photo table), that a photo replaces only the record's own photo row, that a failed
// write leaves the old photo and no stray copy, that a photo whose copy is gone still shows from the
// account set, the photo table made for an older account set, and the photo box of the browser window.
#include "RecordsEnv.h"

#include "core/mdlSettings.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/PhotoStore.h"
#include "records/commands/mdlRptDelete.h"
#include "records/frmDocument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>

namespace {

class PhotoBoxTest : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        // The scratch folder must exist, or every path built from it below would point nowhere.
        ASSERT_TRUE(files.isValid());
        // The Image subfolder is made at the start because copies() lists it. The helpers write
        // their source files one level up, so the count covers only the copies that SetPhoto
        // stores.
        ASSERT_TRUE(QDir().mkpath(photoFolder()));
        // Card 2 already has a photo; card 1 has a picture attachment that a photo must leave alone.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentPhoto (ID, ObjID, FileName, FilePath) Values (5, 2, 'old.png', 'x')")))
            << gDbAdo->GetLastError().toStdString();
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentImg (ID, ObjID, OrderNo, FileName) Values (7, 1, 1, 'a.jpg')")));
        // The global default photo folder is pointed at the scratch folder so the window tests
        // store their copies there. TearDown puts the saved value back before the base teardown
        // runs.
        m_oldPhotoFolder = gDftPathPhoto;
        gDftPathPhoto = photoFolder();
    }
    void TearDown() override
    {
        gDftPathPhoto = m_oldPhotoFolder;
        RecordsEnv::TearDown();
    }
    // The photo folder lies inside the temporary directory but apart from the source files that
    // picture() and textFile() write to its root.
    QString photoFolder() const { return files.filePath(QStringLiteral("Image")); }
    // Writes a PNG filled with one colour, 40 by 30 unless another size is given, and returns its
    // path. A failed save is only an EXPECT, so the case still runs, with a file that does not
    // exist.
    QString picture(const QString &name, const QSize &size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }
    // Writes the given bytes unchanged; empty content gives the zero-length file of the empty-file
    // case. The file is closed when f leaves scope at the return.
    QString textFile(const QString &name, const QByteArray &content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // Returns the FileName of each photo row of objId in ID order. A record without rows, or a
    // query that gives no recordset, yields an empty list.
    QStringList photoRows(int objId)
    {
        QStringList out;
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select FileName From EquipMentPhoto Where ObjID=? Order By ID"), {objId});
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("FileName"));
        return out;
    }
    // Counts only regular files directly inside the photo folder.
    int copies() const { return int(QDir(photoFolder()).entryList(QDir::Files).size()); }

    // Removed with all its contents when the fixture is destroyed.
    QTemporaryDir files;

private:
    QString m_oldPhotoFolder;
};

// The cases run in order against one database, so only the first adds a row. Every later case must
// leave card 1 with exactly that row and the folder with exactly that one copy.
TEST_F(PhotoBoxTest, WhatAChosenFileBecomes)
{
    const QString huge = files.filePath(QStringLiteral("huge.jpg"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize sets the length without writing any content. At 50 MB it is above the 20.0 MB
        // limit that the expected message names.
        ASSERT_TRUE(f.resize(50LL * 1024 * 1024)); // 50 MB, never read
    }
    // expected is the return value of SetPhoto; message must appear inside the error text it gives
    // back.
    const struct {
        const char *what;
        QString table;
        int objId;
        QString path;
        int expected;
        const char *message; // a part of the user's message
    } cases[] = {
        {"a picture", QStringLiteral("EquipMent"), 1, picture(QStringLiteral("正面.png")), 1, ""},
        {"a text named .jpg", QStringLiteral("EquipMent"), 1, textFile(QStringLiteral("说明.jpg"), "not a picture"), 0,
         "不是能显示的图片"},
        {"an empty file", QStringLiteral("EquipMent"), 1, textFile(QStringLiteral("empty.png"), ""), 0, "文件是空的"},
        {"50 MB", QStringLiteral("EquipMent"), 1, huge, 0, "超过照片的上限 20.0 MB"},
        {"a file that is gone", QStringLiteral("EquipMent"), 1, files.filePath(QStringLiteral("gone.png")), 0, "不存在"},
        {"no record", QStringLiteral("EquipMent"), 0, picture(QStringLiteral("b.png")), 0, "没有选择主表内容"},
        {"a record type without a photo table", QStringLiteral("Pub_Customer"), 1, picture(QStringLiteral("c.png")), 0,
         "没有照片表（Pub_CustomerPhoto）"},
        {"a table name that is no name", QStringLiteral("EquipMent;Drop Table EquipMent"), 1, picture(QStringLiteral("d.png")), 0,
         "没有照片表"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes a snapshot before the call, so a rejected case can be checked for leaving both
        // rows and copies as they were.
        const QStringList before1 = photoRows(1);
        const int copiesBefore = copies();
        QString stored;
        QString error;
        // The arguments are the connection, the record table, the record ID, the chosen file, the
        // folder for copies, the user's name and two optional outputs. The result is 1 when the
        // photo is stored and 0 when the file is turned down.
        EXPECT_EQ(lwrecords::SetPhoto(*gDbAdo, c.table, c.objId, c.path, photoFolder(), QStringLiteral("张三"), &stored, &error),
                  c.expected);
        if (c.expected == 1) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            // On success the record holds exactly one row, named after the chosen file. The copy
            // lies in the photo folder, exactly one file was added, and EmpMan keeps the name that
            // was passed in.
            EXPECT_EQ(photoRows(1), QStringList{QFileInfo(c.path).fileName()});
            EXPECT_TRUE(QFileInfo(stored).isFile());
            // This compares the directory of the stored copy with the absolute path of the folder
            // itself.
            EXPECT_EQ(QFileInfo(stored).absolutePath(), QFileInfo(photoFolder()).absoluteFilePath());
            EXPECT_EQ(copies(), copiesBefore + 1);
            EXPECT_EQ(env.value(QStringLiteral("Select EmpMan From EquipMentPhoto Where ObjID=1")), QStringLiteral("张三"));
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
            EXPECT_EQ(photoRows(1), before1);
            EXPECT_EQ(copies(), copiesBefore);
        }
        // Nothing else moves: the other card's photo and the card's attachments.
        EXPECT_EQ(photoRows(2), QStringList{QStringLiteral("old.png")});
        // The seeded attachment of card 1 must stay at one row whatever the photo does.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMentImg Where ObjID=1")), QStringLiteral("1"));
    }
}

// Two photos are set one after the other on card 2. Each time card 2 ends with exactly one row,
// card 1 gains none and the attachment table keeps its single row. Passing nullptr for the stored
// path is allowed.
TEST_F(PhotoBoxTest, ANewPhotoReplacesTheOldOneOnly)
{
    QString error;
    ASSERT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 2, picture(QStringLiteral("新.png")), photoFolder(),
                                  QString(), nullptr, &error),
              1)
        << error.toStdString();
    EXPECT_EQ(photoRows(2), QStringList{QStringLiteral("新.png")});
    ASSERT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 2, picture(QStringLiteral("再.png")), photoFolder(),
                                  QString(), nullptr, &error),
              1);
    EXPECT_EQ(photoRows(2), QStringList{QStringLiteral("再.png")});
    EXPECT_TRUE(photoRows(1).isEmpty());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMentImg")), QStringLiteral("1"));
}

TEST_F(PhotoBoxTest, AFailedWriteKeepsTheOldPhotoAndNoCopy)
{
    // A photo table of an odd shape (no content column): the insert fails after the delete.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table EquipMentPhoto")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table EquipMentPhoto (ID INTEGER PRIMARY KEY, ObjID INTEGER, FileName TEXT, "
                                        "FilePath TEXT, FileExt TEXT)")));
    // The old row is seeded without FilePath, since only the columns of this table exist.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentPhoto (ID, ObjID, FileName) Values (5, 2, 'old.png')")));
    QString error;
    // A failed write returns -1 instead of 0. The old row still being there shows that the delete
    // does not last, and zero copies shows that no file is left behind.
    EXPECT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 2, picture(QStringLiteral("新.png")), photoFolder(),
                                  QString(), nullptr, &error),
              -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(photoRows(2), QStringList{QStringLiteral("old.png")});
    EXPECT_EQ(copies(), 0);
}

TEST_F(PhotoBoxTest, APhotoWhoseCopyIsGoneShowsFromTheAccountSet)
{
    QString stored;
    QString error;
    // Using 1600 by 400 gives a 4:1 shape, so the scaling below can be checked: fitting it into
    // 200 by 200 gives 200 by 50.
    ASSERT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 1, picture(QStringLiteral("p.png"), QSize(1600, 400)),
                                  photoFolder(), QString(), &stored, &error),
              1);
    lwrecords::StoredPhoto photo;
    // ReadPhoto fills in the record's photo row. A positive id and the same path that SetPhoto
    // returned tie it to the stored copy.
    ASSERT_TRUE(lwrecords::ReadPhoto(*gDbAdo, QStringLiteral("EquipMent"), 1, &photo, &error));
    ASSERT_GT(photo.id, 0);
    EXPECT_EQ(photo.filePath, stored);
    // Once the copy is deleted, the image can only come from what the account set holds.
    ASSERT_TRUE(QFile::remove(stored));
    const QImage image = lwrecords::LoadPhotoImage(*gDbAdo, QStringLiteral("EquipMent"), photo, QSize(200, 200));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(200, 50)); // scaled to fit, shape kept
    // Opening it writes the copy back first.
    const QString file = lwrecords::PhotoFileForOpening(*gDbAdo, QStringLiteral("EquipMent"), photo, photoFolder(), &error);
    EXPECT_EQ(file, stored);
    EXPECT_FALSE(QImage(file).isNull());
    // A record without a photo, a record type without a photo table.
    ASSERT_TRUE(lwrecords::ReadPhoto(*gDbAdo, QStringLiteral("EquipMent"), 3, &photo, &error));
    EXPECT_EQ(photo.id, 0);
    EXPECT_TRUE(lwrecords::PhotoFileForOpening(*gDbAdo, QStringLiteral("EquipMent"), photo, photoFolder(), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("还没有照片")));
    // A table without a photo table reads the same way, with id 0, instead of failing.
    ASSERT_TRUE(lwrecords::ReadPhoto(*gDbAdo, QStringLiteral("Pub_Customer"), 1, &photo, &error));
    EXPECT_EQ(photo.id, 0);
}

TEST_F(PhotoBoxTest, AnOlderAccountSetGetsItsPhotoTables)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table EquipMentPhoto")));
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table RS_EmployeePhoto")));
    QString why;
    // The return value counts the tables made: 2 after both are dropped, then 0 on the second call
    // because both now exist. The SetPhoto that follows shows that the new table has every column
    // a write needs.
    EXPECT_EQ(lwrecords::UpgradePhotoSchema(*gDbAdo, &why), 2) << why.toStdString();
    EXPECT_TRUE(lwrecords::HasPhotoTable(*gDbAdo, QStringLiteral("EquipMent")));
    EXPECT_TRUE(lwrecords::HasPhotoTable(*gDbAdo, QStringLiteral("RS_Employee")));
    EXPECT_EQ(lwrecords::UpgradePhotoSchema(*gDbAdo, &why), 0);
    EXPECT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 1, picture(QStringLiteral("p.png")), photoFolder(),
                                  QString(), nullptr, &why),
              1)
        << why.toStdString();
}

TEST_F(PhotoBoxTest, ACardsPhotoGoesWithTheCard)
{
    ASSERT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), 1, picture(QStringLiteral("p.png")), photoFolder(),
                                  QString(), nullptr, nullptr),
              1);
    // Row 0 and column 0 are fixed, so row 1 is the only data row. Its ID column carries record 1,
    // and the row is marked selected for the delete.
    lw::ui::FlexGrid grid;
    grid.setCols(4);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRows(2);
    grid.setColKey(1, QStringLiteral("ID"));
    grid.setColKey(2, QStringLiteral("Code"));
    grid.setColKey(3, QStringLiteral("Name"));
    grid.setTextMatrix(1, 1, QStringLiteral("1"));
    grid.setTextMatrix(1, 2, QStringLiteral("ZC001"));
    grid.setTextMatrix(1, 3, QStringLiteral("办公椅"));
    grid.setIsSelected(1, true);
    {
        // The scripted box answers Yes to the confirmation. Its answers last only for this block.
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        // The delete of card 1 must take its photo row along and leave card 2's row in place.
        EXPECT_EQ(mdlRpt::ObjectDel(6001, 1133, &grid, QStringLiteral("EquipMent"), true, nullptr, QString()), 1);
    }
    EXPECT_TRUE(photoRows(1).isEmpty());
    EXPECT_EQ(photoRows(2), QStringList{QStringLiteral("old.png")});
}

class PhotoBoxWindowTest : public PhotoBoxTest {
protected:
    // EXPECT is used instead of ASSERT because fatal assertions are only allowed in functions that
    // return void, so the caller must check for null.
    std::unique_ptr<frmDocument> openAssets()
    {
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        EXPECT_TRUE(w);
        if (w)
            w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        return w;
    }
    // Looks for the row in the Code column, starting at the first data row. A result before that
    // row fails the assertion, which ends only this helper.
    void selectCard(frmDocument &w, const char *code)
    {
        const int row = w.grdPage->findRow(QString::fromLatin1(code), w.grdPage->fixedRows(), w.grdPage->colIndex(u"Code"));
        ASSERT_GE(row, w.grdPage->fixedRows());
        w.grdPage->setRow(row);
        // Reloads the property page for the record that is now current, which is what refreshes
        // the photo box for it.
        w.LoadProp(w.state().mcurPropPage, w.CurrentRecordId(), true);
    }
};

TEST_F(PhotoBoxWindowTest, TheBoxChoosesAndShowsTheCardsPhoto)
{
    auto w = openAssets();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->HasPhotoBox());
    EXPECT_FALSE(w->framePhoto->isHidden());
    selectCard(*w, "ZC001");
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    EXPECT_EQ(w->picPhoto->text(), QStringLiteral("无照片"));

    // Keys match exactly: "open" is no command.
    w->tbrProp_ButtonClick(QStringLiteral("open"));
    EXPECT_TRUE(photoRows(1).isEmpty());
    // A file that is not a picture is told, nothing changes.
    {
        lw::ScriptedMsgBox box;
        // One answer goes to the file dialog and one to the message that follows. A count of 2
        // means both were used.
        box.answerFile(textFile(QStringLiteral("x.jpg"), "text"));
        box.answer(lw::vbOK);
        w->tbrProp_ButtonClick(QStringLiteral("Open"));
        ASSERT_EQ(box.count(), 2);
        EXPECT_TRUE(box.last().text.contains(QStringLiteral("不是能显示的图片")));
    }
    EXPECT_TRUE(photoRows(1).isEmpty());
    {
        lw::ScriptedMsgBox box;
        box.answerFile(picture(QStringLiteral("椅子.png")));
        w->tbrProp_ButtonClick(QStringLiteral("Open"));
    }
    // After a picture is chosen, the record gains its row, the box shows a pixmap and PhotoPath
    // names an existing copy.
    EXPECT_EQ(photoRows(1), QStringList{QStringLiteral("椅子.png")});
    EXPECT_FALSE(w->picPhoto->pixmap().isNull());
    EXPECT_TRUE(QFileInfo(w->PhotoPath()).isFile());

    // Preview opens the copy with the desktop's program.
    QList<QUrl> opened;
    // The handler records URLs instead of launching a program. It is cleared right after, so
    // nothing later reaches this lambda.
    lw::setShellOpenHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    w->tbrProp_ButtonClick(QStringLiteral("Preview"));
    lw::setShellOpenHandler({});
    // Exactly one URL is opened, and it is the local copy the window reports.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), w->PhotoPath());

    // Another card shows its own (none).
    selectCard(*w, "ZC003");
    EXPECT_TRUE(w->picPhoto->pixmap().isNull());
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->tbrProp_ButtonClick(QStringLiteral("Preview"));
        EXPECT_TRUE(box.last().text.contains(QStringLiteral("还没有照片")));
    }
}

TEST_F(PhotoBoxWindowTest, WithoutTheRightOrARecordNothingChanges)
{
    // With browse rights only, Open shows the permission warning and nothing else. A count of 1
    // shows that the file dialog was never reached.
    loginBrowseOnly();
    auto w = openAssets();
    ASSERT_TRUE(w);
    selectCard(*w, "ZC001");
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK); // the permission warning; no file dialog
        w->tbrProp_ButtonClick(QStringLiteral("Open"));
        EXPECT_EQ(box.count(), 1);
    }
    EXPECT_TRUE(photoRows(1).isEmpty());
    // The header row is current: the tool bar does nothing at all.
    w->grdPage->setRow(0);
    w->tbrProp_ButtonClick(QStringLiteral("Open"));
    w->tbrProp_ButtonClick(QStringLiteral("Preview"));
}

TEST_F(PhotoBoxWindowTest, ARecordTypeWithoutAPhotoTableHasNoBox)
{
    // Without its photo table the window hides the photo box. Open then shows one message that
    // names the missing table.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table EquipMentPhoto")));
    auto w = openAssets();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->HasPhotoBox());
    EXPECT_TRUE(w->framePhoto->isHidden());
    selectCard(*w, "ZC001");
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    w->tbrProp_ButtonClick(QStringLiteral("Open"));
    ASSERT_EQ(box.count(), 1);
    EXPECT_TRUE(box.last().text.contains(QStringLiteral("没有照片表（EquipMentPhoto）")));
}

} // namespace

// The picture tab's rows: listing, adding after the last picture, removing only the record's own
// non-system rows, and nothing written when a step fails; the window adds copies into the picture folder,
// renames and deletes through the attachment list operations, in every view.
#include "RecordsEnv.h"

#include "core/mdlAccountParm.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "goods/mdlDrawPictures.h"

#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/PictureTab.h"
#include "records/frmDocument.h"

#include <QDir>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>

#include <QTemporaryDir>

namespace {

using lwrecords::PictureFile;

class PictureTabTest : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        // Card 1 has a picture at order 5 and a system row; card 2 has one of its own.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentImg (ID, ObjID, OrderNo, FileName, IsSys) Values "
                                            "(10, 1, 5, 'a.jpg', 0), (11, 1, 2, 'sys.pdf', -1), (12, 2, 1, 'b.png', 0)")))
            << gDbAdo->GetLastError().toStdString();
        m_browMode = gImgBrowMode;
        m_photoFolder = gDftPathPhoto;
        mdlDraw::ResetPicturesForTests();
    }
    void TearDown() override
    {
        gImgBrowMode = m_browMode;
        gDftPathPhoto = m_photoFolder;
        lw::setShellOpenHandler({});
        RecordsEnv::TearDown();
    }
    // The asset list on card 3 with its picture tab shown; -1 when the tab is missing.
    int openOnPictures(std::unique_ptr<frmDocument> &w)
    {
        w.reset(frmDocument::Open(35));
        if (!w)
            return -1;
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        int tab = -1;
        for (int i = 0; i < w->mColProp.size(); ++i)
            if (w->mColProp[i].ControlType == 6 && w->mColProp[i].TableName == QLatin1String("EquipMentImg"))
                tab = i;
        const int row = w->grdPage->findRow(QStringLiteral("ZC003"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code"));
        if (tab < 0 || row < w->grdPage->fixedRows())
            return -1;
        w->grdPage->setRow(row);
        w->TabPropEx->setCurrentIndex(tab);
        w->LoadProp(tab, 3, true);
        return tab;
    }
    QStringList names(int objId)
    {
        QStringList out;
        const auto rs = gDbAdo->OpenRsParams(lwrecords::PictureListSql(QStringLiteral("EquipMentImg")), {objId});
        EXPECT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("FileName")) + QLatin1Char('@') + rs->Text(QStringLiteral("OrderNo"));
        return out;
    }

private:
    int m_browMode = 0;
    QString m_photoFolder;
};

TEST_F(PictureTabTest, FileOfAFolderAndCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("照片.JPG"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("12345");
    }
    const struct {
        const char *path, *folder, *code;
        const char *name, *ext, *rel;
        qint64 length;
    } cases[] = {
        {nullptr, "Img", "ZC001", "照片.JPG", "JPG", "Img\\ZC001", 5},
        {nullptr, "", "ZC001", "照片.JPG", "JPG", "ZC001", 5},
        {nullptr, " Img ", "", "照片.JPG", "JPG", "Img", 5},
        {"/no/such/说明", "Img", "ZC001", "说明", "", "Img\\ZC001", 0},
    };
    for (const auto &c : cases) {
        const QString p = c.path ? QString::fromUtf8(c.path) : path;
        SCOPED_TRACE(p.toStdString() + " " + c.folder + "|" + c.code);
        const PictureFile f = lwrecords::PictureFileOf(p, QString::fromUtf8(c.folder), QString::fromUtf8(c.code));
        EXPECT_EQ(f.fileName, QString::fromUtf8(c.name));
        EXPECT_EQ(f.fileExt, QString::fromUtf8(c.ext));
        EXPECT_EQ(f.relPath, QString::fromUtf8(c.rel));
        EXPECT_EQ(f.fileLength, c.length);
        EXPECT_EQ(f.filePath, p);
    }
}

TEST_F(PictureTabTest, AddAppendsAfterTheLastPicture)
{
    EXPECT_EQ(names(1), (QStringList{QStringLiteral("sys.pdf@2"), QStringLiteral("a.jpg@5")}));
    PictureFile x{QStringLiteral("O'Neil#1.jpg"), QStringLiteral("jpg"), 7, QStringLiteral("C:/p/O'Neil#1.jpg"),
                  QStringLiteral("Img\\ZC001")};
    PictureFile y{QStringLiteral("说明.pdf"), QStringLiteral("pdf"), 9, QStringLiteral("C:/p/说明.pdf"), QString()};
    QString error;
    EXPECT_EQ(lwrecords::AddPictures(*gDbAdo, QStringLiteral("EquipMentImg"), 1, {x, y}, QStringLiteral("张三"), &error), 2)
        << error.toStdString();
    EXPECT_EQ(names(1), (QStringList{QStringLiteral("sys.pdf@2"), QStringLiteral("a.jpg@5"), QStringLiteral("O'Neil#1.jpg@6"),
                                     QStringLiteral("说明.pdf@7")}));
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From EquipMentImg Where FileName=?"), {x.fileName});
    ASSERT_TRUE(rs && !rs->IsEOF());
    EXPECT_EQ(rs->Text(QStringLiteral("FilePath")), x.filePath);
    EXPECT_EQ(rs->Text(QStringLiteral("RelPath")), x.relPath);
    EXPECT_EQ(rs->Value(QStringLiteral("FileLength")).toInt(), 7);
    EXPECT_EQ(rs->Text(QStringLiteral("EmpMan")), QStringLiteral("张三"));
    // A record without pictures starts at 1; other records are untouched.
    EXPECT_EQ(lwrecords::AddPictures(*gDbAdo, QStringLiteral("EquipMentImg"), 3, {y}, QString(), &error), 1);
    EXPECT_EQ(names(3), QStringList{QStringLiteral("说明.pdf@1")});
    EXPECT_EQ(names(2), QStringList{QStringLiteral("b.png@1")});
}

TEST_F(PictureTabTest, BadTableOrNothingToDoWritesNothing)
{
    const PictureFile f{QStringLiteral("a"), QString(), 0, QStringLiteral("a"), QString()};
    const struct {
        const char *table;
        bool withFile;
        int expected;
    } cases[] = {
        {"EquipMentImg;Drop Table EquipMent", true, -1},
        {"NoSuchImg", true, -1},
        {"EquipMentImg", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        QString error;
        const QList<PictureFile> files = c.withFile ? QList<PictureFile>{f} : QList<PictureFile>{};
        EXPECT_EQ(lwrecords::AddPictures(*gDbAdo, QString::fromLatin1(c.table), 1, files, QString(), &error), c.expected);
        EXPECT_EQ(error.isEmpty(), c.expected >= 0);
        EXPECT_EQ(lwrecords::DeletePictures(*gDbAdo, QString::fromLatin1(c.table), 1, c.withFile ? QList<int>{10} : QList<int>{},
                                            &error),
                  c.expected);
        EXPECT_EQ(names(1).size(), 2);
    }
}

TEST_F(PictureTabTest, DeleteRemovesOnlyTheRecordsOwnRows)
{
    const struct {
        const char *what;
        QList<int> ids;
        int deleted;
        QStringList left1;
    } cases[] = {
        {"a system row stays", {11}, 0, {QStringLiteral("sys.pdf@2"), QStringLiteral("a.jpg@5")}},
        {"another record's row stays", {12}, 0, {QStringLiteral("sys.pdf@2"), QStringLiteral("a.jpg@5")}},
        {"own rows go, the rest stays", {10, 11, 12, 99}, 1, {QStringLiteral("sys.pdf@2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(lwrecords::DeletePictures(*gDbAdo, QStringLiteral("EquipMentImg"), 1, c.ids, &error), c.deleted)
            << error.toStdString();
        EXPECT_EQ(names(1), c.left1);
        EXPECT_EQ(names(2), QStringList{QStringLiteral("b.png@1")});
    }
}

TEST_F(PictureTabTest, RenameChangesOnlyTheRecordsOwnRow)
{
    const struct {
        const char *what;
        const char *table;
        int objId, id;
        const char *name;
        int expected;
        const char *left; // FileName of row 10 afterwards
    } cases[] = {
        {"blank name writes nothing", "EquipMentImg", 1, 10, "  ", 0, "a.jpg"},
        {"another record's row stays", "EquipMentImg", 2, 10, "x", 0, "a.jpg"},
        {"no such row", "EquipMentImg", 1, 99, "x", 0, "a.jpg"},
        {"bad table", "EquipMentImg;Drop Table EquipMent", 1, 10, "x", -1, "a.jpg"},
        {"quotes and wildcards kept as typed", "EquipMentImg", 1, 10, " O'Neil 50%_#\\ ", 1, "O'Neil 50%_#\\"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(lwrecords::RenamePicture(*gDbAdo, QString::fromLatin1(c.table), c.objId, c.id, QString::fromUtf8(c.name),
                                           &error),
                  c.expected);
        EXPECT_EQ(error.isEmpty(), c.expected >= 0);
        EXPECT_EQ(env.value(QStringLiteral("Select FileName From EquipMentImg Where ID=10")), QString::fromUtf8(c.left));
        EXPECT_EQ(env.value(QStringLiteral("Select FileName From EquipMentImg Where ID=12")), QStringLiteral("b.png"));
    }
}

TEST_F(PictureTabTest, TheWindowAddsAndRemovesThroughTheDialogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paths{dir.filePath(QStringLiteral("正面.jpg")), dir.filePath(QStringLiteral("发票.pdf"))};
    for (const QString &path : paths) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    // The picture folder already holds a file of the first name: its copy takes the next free name.
    const QString pictures = dir.filePath(QStringLiteral("Image"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    gDftPathPhoto = pictures;
    {
        QFile f(QDir(pictures).filePath(QStringLiteral("正面.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The list view ("列表模式") acts on the rows selected in the picture grid.
    gImgBrowMode = 2;
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    ASSERT_TRUE(w);
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    int tab = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].ControlType == 6 && w->mColProp[i].TableName == QLatin1String("EquipMentImg"))
            tab = i;
    ASSERT_GE(tab, 0);
    const int row = w->grdPage->findRow(QStringLiteral("ZC003"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code"));
    ASSERT_GE(row, w->grdPage->fixedRows());
    w->grdPage->setRow(row);
    w->TabPropEx->setCurrentIndex(tab);
    w->LoadProp(tab, 3, true);
    EXPECT_EQ(w->grdPropPic->rows(), w->grdPropPic->fixedRows());

    // Cancelled file dialog: nothing added.
    {
        lw::ScriptedMsgBox box;
        box.answerFiles({});
        w->ProcProp(2);
    }
    EXPECT_TRUE(names(3).isEmpty());
    // Each file asks its shown name; a cancelled name keeps the file's base name.
    {
        lw::ScriptedMsgBox box;
        box.answerFiles(paths).answerInput(QStringLiteral("设备正面")).cancelInput();
        w->ProcProp(2);
        EXPECT_EQ(box.pending(), 0);
    }
    EXPECT_EQ(w->TabPropPic->currentIndex(), 2);
    EXPECT_EQ(names(3), (QStringList{QStringLiteral("设备正面@1"), QStringLiteral("发票@2")}));
    ASSERT_EQ(w->grdPropPic->rows() - w->grdPropPic->fixedRows(), 2);
    ASSERT_EQ(w->lstProp->count(), 2);
    // The rows name copies in the picture folder; the file that was there is left as it was.
    const QString copy = QDir(pictures).filePath(QStringLiteral("正面_1.jpg"));
    EXPECT_EQ(QDir::fromNativeSeparators(env.value(QStringLiteral("Select FilePath From EquipMentImg Where ObjID=3 And OrderNo=1"))),
              copy);
    EXPECT_EQ(QDir::fromNativeSeparators(env.value(QStringLiteral("Select FilePath From EquipMentImg Where ObjID=3 And OrderNo=2"))),
              QDir(pictures).filePath(QStringLiteral("发票.pdf")));
    EXPECT_EQ(env.value(QStringLiteral("Select FileExt From EquipMentImg Where ObjID=3 And OrderNo=2")), QStringLiteral("pdf"));
    {
        QFile c(copy);
        ASSERT_TRUE(c.open(QIODevice::ReadOnly));
        EXPECT_EQ(c.readAll(), QByteArray("abc"));
        QFile old(QDir(pictures).filePath(QStringLiteral("正面.jpg")));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }

    // Removing: nothing selected is told; a "no" keeps the row; a "yes" removes it from table and list.
    const int nameCol = w->grdPropPic->colIndex(u"FileName");
    ASSERT_GE(nameCol, 0);
    const int first = w->grdPropPic->fixedRows();
    for (int r = first; r < w->grdPropPic->rows(); ++r)
        w->grdPropPic->setIsSelected(r, false);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(4);
    }
    const int pdf = w->grdPropPic->findRow(QStringLiteral("发票"), first, nameCol);
    ASSERT_GE(pdf, first);
    w->grdPropPic->setIsSelected(pdf, true);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbNo);
        w->ProcProp(4);
    }
    EXPECT_EQ(names(3).size(), 2);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        w->ProcProp(4);
    }
    EXPECT_EQ(names(3), QStringList{QStringLiteral("设备正面@1")});
    ASSERT_EQ(w->grdPropPic->rows() - first, 1);
    EXPECT_EQ(w->grdPropPic->textMatrix(first, nameCol), QStringLiteral("设备正面"));
    EXPECT_EQ(w->lstProp->count(), 1);
    // The files themselves stay, the chosen ones and the copies.
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pictures).filePath(QStringLiteral("发票.pdf"))));

    // Changing the picture renames the current row: a cancelled box keeps the name, OK writes it.
    w->grdPropPic->setRow(first);
    {
        lw::ScriptedMsgBox box;
        box.answerInput(QString());
        w->ProcProp(3);
    }
    EXPECT_EQ(names(3), QStringList{QStringLiteral("设备正面@1")});
    {
        lw::ScriptedMsgBox box;
        box.answerInput(QStringLiteral("正面'照"));
        w->tbrPropEx_ButtonClick(QStringLiteral("ReName"));
    }
    EXPECT_EQ(names(3), QStringList{QStringLiteral("正面'照@1")});
    EXPECT_EQ(w->grdPropPic->textMatrix(first, nameCol), QStringLiteral("正面'照"));
}

// A system attachment stays when the user deletes it; the others go.
TEST_F(PictureTabTest, ASystemAttachmentIsNotDeleted)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentImg (ID, ObjID, OrderNo, FileName, IsSys) Values "
                                        "(30, 3, 1, '说明书', -1), (31, 3, 2, '铭牌', 0)")));
    gImgBrowMode = 0;
    std::unique_ptr<frmDocument> w;
    ASSERT_GE(openOnPictures(w), 0);
    ASSERT_EQ(w->lstProp->count(), 2);
    w->lstProp->setCurrentRow(0);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(4);
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.last().text, QStringLiteral("【说明书】是系统附件，不能删除！"));
    }
    w->lstProp->setCurrentRow(1);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        w->ProcProp(4);
    }
    EXPECT_EQ(names(3), QStringList{QStringLiteral("说明书@1")});
    EXPECT_EQ(w->lstProp->count(), 1);
}

TEST_F(PictureTabTest, TheViewsFollowTheBrowseMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("正面.png"));
    {
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(png, "PNG"));
    }
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMentImg (ID, ObjID, OrderNo, FileName, FilePath, FileExt) Values "
                                        "(20, 3, 1, '正面.png', ?, 'png'), (21, 3, 2, '发票.pdf', ?, 'pdf')"),
                         {png, dir.filePath(QStringLiteral("发票.pdf"))}));
    gImgBrowMode = 0;
    std::unique_ptr<frmDocument> w;
    ASSERT_GE(openOnPictures(w), 0);
    // Thumbnails first: one per row, a picture with its own small image; the gallery and the grid hold the
    // same rows.
    EXPECT_EQ(w->TabPropPic->currentIndex(), 0);
    EXPECT_EQ(w->picViews->currentIndex(), 0);
    ASSERT_EQ(w->lstProp->count(), 2);
    EXPECT_EQ(w->lstProp->item(0)->text(), QStringLiteral("正面.png"));
    EXPECT_EQ(w->grdPropPic->rows() - w->grdPropPic->fixedRows(), 2);
    const QString page = w->WebBrowser1->toHtml();
    EXPECT_TRUE(page.contains(QStringLiteral("正面.png")) && page.contains(QStringLiteral("发票.pdf")));
    EXPECT_FALSE(w->WebBrowser1->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("thumb:20"))).isNull());

    // The strip and the "查看" menu choose the mode, which is kept in the settings.
    const struct {
        const char *what;
        int strip;       // strip tab chosen, or -1
        const char *menu; // menu entry chosen, or nullptr
        int mode, shown;
    } steps[] = {
        {"strip 预览模式", 1, nullptr, 1, 1}, {"strip 列表模式", 2, nullptr, 2, 2},  {"menu 表格式浏览", -1, "FindGrid", 3, 2},
        {"menu 网页模式浏览", -1, "FindHttp", 1, 1}, {"menu of another key", -1, "Excel", 1, 1}, {"strip 传统模式", 0, nullptr, 0, 0},
    };
    for (const auto &st : steps) {
        SCOPED_TRACE(st.what);
        if (st.strip >= 0)
            w->TabPropPic->setCurrentIndex(st.strip);
        else
            w->tbrPropEx_ButtonMenuClick(QString::fromLatin1(st.menu));
        EXPECT_EQ(gImgBrowMode, st.mode);
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ImgBrowMode"), -1).toInt(), st.mode);
        EXPECT_EQ(w->TabPropPic->currentIndex(), st.shown);
        EXPECT_EQ(w->picViews->currentIndex(), st.shown);
        EXPECT_EQ(w->lstProp->count(), 2);
    }

    // Opening: the thumbnail's file with the desktop's program; a file that is gone is told.
    QList<QUrl> opened;
    lw::setShellOpenHandler([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    w->lstProp->setCurrentRow(0);
    w->tbrPropEx_ButtonClick(QStringLiteral("Find"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(), png);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->lstProp->setCurrentRow(1);
        w->lstProp_DblClick();
        EXPECT_TRUE(box.last().text.contains(QStringLiteral("不存在")));
    }
    EXPECT_EQ(opened.size(), 1);

    // In the gallery nothing is selected: renaming and removing ask for the list view.
    w->TabPropPic->setCurrentIndex(1);
    for (int op : {3, 4}) {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(op);
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.last().text, QStringLiteral("请切换预览模式为列表模式执行此操作！"));
    }
    EXPECT_EQ(names(3).size(), 2);

    // In the thumbnails the selected pictures are renamed and removed.
    w->TabPropPic->setCurrentIndex(0);
    w->lstProp->clearSelection();
    w->lstProp->setCurrentRow(1);
    {
        lw::ScriptedMsgBox box;
        box.answerInput(QStringLiteral("发票 2024"));
        w->tbrPropEx_ButtonClick(QStringLiteral("rename"));
    }
    EXPECT_EQ(names(3), (QStringList{QStringLiteral("正面.png@1"), QStringLiteral("发票 2024@2")}));
    w->lstProp->clearSelection();
    w->lstProp->setCurrentRow(1);
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        w->ProcProp(4);
        EXPECT_EQ(box.last().text, QStringLiteral("确实要删除选定的图片信息？"));
    }
    EXPECT_EQ(names(3), QStringList{QStringLiteral("正面.png@1")});
    EXPECT_EQ(w->lstProp->count(), 1);
}

TEST_F(PictureTabTest, FilesOnTheFileServerAreNotChangedHere)
{
    const int saveMode = gImgSaveMode;
    gImgSaveMode = 1;
    gImgBrowMode = 1;
    std::unique_ptr<frmDocument> w;
    ASSERT_GE(openOnPictures(w), 0);
    // No thumbnails on the file server: the gallery shows.
    EXPECT_FALSE(w->TabPropPic->isTabVisible(0));
    EXPECT_EQ(w->TabPropPic->currentIndex(), 1);
    for (int op : {3, 4}) {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->ProcProp(op);
        EXPECT_EQ(box.last().text, QStringLiteral("请切换预览模式为列表模式执行此操作！"));
    }
    notes.clear();
    w->ProcProp(2);
    EXPECT_FALSE(notes.isEmpty());
    EXPECT_TRUE(names(3).isEmpty());
    gImgSaveMode = saveMode;
}

} // namespace

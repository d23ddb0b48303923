// The goods exchange file: a catalogue with its groups, BOM lines and pictures exported and imported back
// (IDs and codes as in the file, the BOM not doubled, pictures rebuilt in the picture folder), the file's
// price list kept, bad files named, and a failing import that leaves the catalogue as it was.
#include "BuildPaths.h"
#include "GoodsEnv.h"

#include "core/mdlSettings.h"
#include "goods/GoodsExchange.h"
#include "goods/mdlMtl.h"
#include "startup/mdlSystemCfgDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives each test a temporary folder, a fresh template copied from the test data, and a catalogue
// of two groups, two goods, one BOM line and one picture. It also points the picture folder inside
// the temporary folder.
class GoodsMtlFile : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(mdlSystem::DataFolder());
        // QFile::copy does not overwrite, so an earlier template is removed first.
        QFile::remove(mdlMtl::MtlTemplatePath());
        ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/bmMtl.mtl"), mdlMtl::MtlTemplatePath()));
        // All four tables are cleared so the catalogue holds only the rows below.
        for (const char *t : {"Pub_CJImg", "SC_BOM", "Pub_CJB", "Pub_CJGroup"})
            ASSERT_TRUE(env.exec(QStringLiteral("Delete From ") + QString::fromLatin1(t)));
        const QString group = QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (?, ?, ?, ?, ?)");
        ASSERT_TRUE(env.exec(group, {1, 0, QString(), QStringLiteral("所有"), 1}));
        ASSERT_TRUE(env.exec(group, {3, 1, QStringLiteral("01"), QStringLiteral("五金"), 2}));
        const QString goods = QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, Unit) Values (?, ?, ?, ?, ?)");
        // The apostrophe checks that names with quotes pass through export and import.
        ASSERT_TRUE(env.exec(goods, {11, QStringLiteral("P1"), QStringLiteral("电钻 O'Neil"), 3, QStringLiteral("台")}));
        ASSERT_TRUE(env.exec(goods, {12, QStringLiteral("C1"), QStringLiteral("钻头"), 3, QStringLiteral("个")}));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, CLCode, Amount) Values (1, 'P1', 'C1', 2)")));
        const QString picture = dir.filePath(QStringLiteral("drill.png"));
        {
            QFile f(picture);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Only the picture's 26 bytes matter: the round trip compares them.
            f.write(QByteArray("\x89PNG not really, but bytes", 26));
        }
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName, FilePath, FileExt) Values (5, 11, '正面', ?, 'png')"),
                             {QDir::toNativeSeparators(picture)}));
        // The picture folder is a global. It is saved here and restored in TearDown.
        oldFolder = gDftPathPhoto;
        gDftPathPhoto = dir.filePath(QStringLiteral("Image"));
    }
    void TearDown() override
    {
        gDftPathPhoto = oldFolder;
        lwtest::GoodsEnv::TearDown();
    }
    // Every row of the statement, its columns joined by ":".
    static QStringList rows(const QString &sql)
    {
        QStringList out;
        const auto rs = gDbAdo->OpenRsParams(sql, {});
        // On failure a single line carries the error text, so a mismatch shows why.
        if (!rs)
            return {QStringLiteral("<error> ") + gDbAdo->GetLastError()};
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Fields(i).Text();
            out << cells.join(QLatin1Char(':'));
        }
        return out;
    }
    // Groups, goods and BOM lines in id order, each row joined by ":", with the three parts split
    // by "/". The root group's empty code gives "1:".
    QString catalogue() const
    {
        return (rows(QStringLiteral("Select ID, Code From Pub_CJGroup Order By ID")) + QStringList{QStringLiteral("/")}
                + rows(QStringLiteral("Select ID, Code, Name From Pub_CJB Order By ID")) + QStringList{QStringLiteral("/")}
                + rows(QStringLiteral("Select ParentCode, CLCode From SC_BOM Order By ID")))
            .join(QLatin1Char(' '));
    }
    QString fileCount(const QString &path, const char *table) const
    {
        // The file is opened through its own SQLite connection (type 0) and closed again, apart
        // from the account set.
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(path);
        if (!db.OpenDb())
            return QStringLiteral("<no file>");
        const auto rs = db.OpenRs(QStringLiteral("Select Count(*) From ") + QString::fromLatin1(table));
        const QString n = rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<error>");
        db.CloseDb();
        return n;
    }
    QTemporaryDir dir;
    QString oldFolder;
};

// Each bad file must be named with the expected text both by CheckMtlFile and by a refused
// ImportGoodsFile. The template must pass with an empty message, so it is checked but not
// imported.
TEST_F(GoodsMtlFile, BadFilesAreNamed)
{
    if (!ready())
        return;
    const QString empty = dir.filePath(QStringLiteral("empty.mtl"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(QStringLiteral("text.mtl"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("这不是数据库文件，只是一段文字。这不是数据库文件。");
    }
    const QString other = dir.filePath(QStringLiteral("other.mtl"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), other));
    struct Case {
        const char *name;
        QString path;
        const char *contains;
    };
    std::vector<Case> cases = {
        {"missing", dir.filePath(QStringLiteral("none.mtl")), "不存在"},
        {"empty", empty, "是空文件"},
        {"another program's or damaged", text, "文件已损坏，或者是其他程序的文件"},
        {"a database without the catalogue", other, "缺少表 Pub_CJGroup"},
        {"the template", mdlMtl::MtlTemplatePath(), ""},
    };
    // The account set open now holds a catalogue of its own, but taken as an exchange file it would replace
    // the catalogue with itself, and reading its header outside SQLite would drop the program's locks on it.
    if (gDbAdo->GetDbType() == 0)
        cases.push_back({"the account set in use", gDbAdo->GetDataSource(), "是正在使用的数据库文件"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = lwgoods::CheckMtlFile(c.path, lwgoods::MtlCatalogueTables());
        // An empty expected text marks the file that must pass.
        if (*c.contains)
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.contains))) << why.toStdString();
        else
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        QString error;
        if (*c.contains) {
            EXPECT_FALSE(lwgoods::ImportGoodsFile(*gDbAdo, c.path, gDftPathPhoto, nullptr, &error));
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.contains))) << error.toStdString();
        }
    }
    // After all the refused imports, the catalogue is still the one seeded in SetUp.
    EXPECT_EQ(catalogue(), QStringLiteral("1: 3:01 / 11:P1:电钻 O'Neil 12:C1:钻头 / P1:C1"));
}

TEST_F(GoodsMtlFile, ExportThenImportRoundTripsTheCatalogue)
{
    if (!ready())
        return;
    const QString before = catalogue();
    const QString path = dir.filePath(QStringLiteral("out/导出商品库.mtl"));
    lwgoods::MtlCounts n;
    QString why;
    ASSERT_TRUE(lwgoods::ExportGoodsFile(*gDbAdo, path, &n, &why)) << why.toStdString();
    // No file with the ".building" suffix may be left beside the export.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".building")));
    // The counts match the rows seeded in SetUp.
    EXPECT_EQ(n.groups, 2);
    EXPECT_EQ(n.goods, 2);
    EXPECT_EQ(n.bomLines, 1);
    EXPECT_EQ(n.pictures, 1);
    EXPECT_EQ(lwgoods::MtlGoodsCount(path, &why), 2);

    // The account set changes meanwhile; the import brings the file's catalogue back, twice without doubling.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB Where ID=12")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (40, 'X9', '临时', 1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, CLCode, Amount) Values (2, 'X9', 'P1', 1)")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Each import must bring back C1 and drop X9 with its BOM line. The second round shows
        // nothing is doubled.
        ASSERT_TRUE(lwgoods::ImportGoodsFile(*gDbAdo, path, gDftPathPhoto, &n, &why)) << why.toStdString();
        EXPECT_EQ(catalogue(), before);
        EXPECT_EQ(n.pictures, 1);
    }
    // The picture was rebuilt in the picture folder from the file's bytes (a second import: the next free name).
    const QString copy = QDir(gDftPathPhoto).filePath(QStringLiteral("drill_1.png"));
    EXPECT_TRUE(QFile::exists(QDir(gDftPathPhoto).filePath(QStringLiteral("drill.png"))));
    // The row's path points at the copy from the latest import.
    EXPECT_EQ(env.value(QStringLiteral("Select FilePath From Pub_CJImg Where ObjID=11")), QDir::toNativeSeparators(copy));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x89PNG not really, but bytes", 26));
    // On a server database (any type but 0), the picture bytes are expected in ContB too. On
    // SQLite that column stays empty.
    const bool server = gDbAdo->GetDbType() != 0;
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJImg Where ContB Is Not Null")), server ? QStringLiteral("1") : QStringLiteral("0"));

    // Export over an existing file keeps its price list.
    Quarrydb11 file;
    file.SetDbType(0);
    file.SetDataSource(path);
    ASSERT_TRUE(file.OpenDb());
    // A price row is written straight into the file, then the BOM is emptied in the account set.
    // The next export must keep the price row while the file's BOM follows the account set down to
    // 0.
    ASSERT_TRUE(file.ExecSql(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, Unit) Values (1, 'P1', '台')")));
    file.CloseDb();
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From SC_BOM")));
    ASSERT_TRUE(lwgoods::ExportGoodsFile(*gDbAdo, path, &n, &why)) << why.toStdString();
    EXPECT_EQ(fileCount(path, "Pub_CJPrice"), QStringLiteral("1"));
    EXPECT_EQ(fileCount(path, "SC_BOM"), QStringLiteral("0"));
    EXPECT_EQ(fileCount(path, "Pub_CJB"), QStringLiteral("2"));
}

TEST_F(GoodsMtlFile, AFailedImportLeavesTheCatalogueAsItWas)
{
    if (!ready())
        return;
    const QString path = dir.filePath(QStringLiteral("goods.mtl"));
    QString why;
    ASSERT_TRUE(lwgoods::ExportGoodsFile(*gDbAdo, path, nullptr, &why)) << why.toStdString();
    // The name is changed after the export, so an import that went through would bring the old
    // name back.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set Name='改过的名称' Where ID=11")));
    const QString before = catalogue();
    const QString pictures = env.value(QStringLiteral("Select FilePath From Pub_CJImg"));
    // The picture folder cannot be made (a file stands in its place): the import fails after the goods
    // were written, and nothing of it stays.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    {
        // An empty file named blocked, so no folder can be created beneath it.
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(lwgoods::ImportGoodsFile(*gDbAdo, path, blocked + QStringLiteral("/Image"), nullptr, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("商品资料未改动"))) << why.toStdString();
    EXPECT_EQ(catalogue(), before);
    // The picture rows keep their old paths as well.
    EXPECT_EQ(env.value(QStringLiteral("Select FilePath From Pub_CJImg")), pictures);
    // Exporting into the file the window has open is refused.
    Quarrydb11 open;
    open.SetDbType(0);
    open.SetDataSource(path);
    ASSERT_TRUE(open.OpenDb());
    // A file this connection holds open is refused as the export target.
    EXPECT_FALSE(lwgoods::ExportGoodsFile(open, path, nullptr, &why));
    open.CloseDb();
}

} // namespace

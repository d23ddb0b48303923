// The export of a report result to an .xlsx workbook, read back independently of the writer: the package is
// opened with minizip and its parts are read with QXmlStreamReader. A write that cannot finish leaves no file
// and keeps what was there.
#include "../grid/GridEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/office/XlsxSheetWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "exchange/mdlIO.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/frmReport.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <unzip.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>

namespace {

// Every part of a zip package by name.
QHash<QString, QByteArray> xlsxParts(const QString &file)
{
    // Reads every entry of the zip package into a hash keyed by entry name. It returns an empty
    // hash if the file cannot be opened. It stops at the first entry whose header cannot be read
    // or which cannot be opened. It leaves out an entry whose read returns an error.
    QHash<QString, QByteArray> parts;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return parts;
    // The loop ends when minizip stops returning UNZ_OK, which covers both the end of the entry
    // list and any error moving to the next entry.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        if (unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        // The buffer is sized from the uncompressed size in the entry header, so one read can
        // fetch the whole entry and can never go past it.
        QByteArray data(qsizetype(info.uncompressed_size), '\0');
        const int read = unzReadCurrentFile(zip, data.data(), unsigned(data.size()));
        unzCloseCurrentFile(zip);
        // A negative result is a minizip error code. Otherwise only the bytes actually read are
        // kept.
        if (read >= 0)
            parts.insert(QString::fromUtf8(name), data.left(read));
    }
    unzClose(zip);
    return parts;
}

// The shared strings in order.
QStringList xlsxStrings(const QByteArray &xml)
{
    // Collects the text of every element named "t", in document order, so an entry's position in
    // the list is its shared-string index. A string item made of several runs would add one entry
    // per run.
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
            out << r.readElementText();
    }
    return out;
}

// The cells of sheet1 as "A1" -> text (numbers as written, strings looked up).
struct XlsxCell {
    // The cell's "t" attribute as written: "s" means the value is a shared-string index, while
    // empty or "n" means a number.
    QString type;
    QString value;
};
// Maps each cell reference to its type and the text of its "v" element. For example, `<c
// r="B2"><v>3</v></c>` gives B2 -> {"", "3"}. A cell with no "v" child, such as an inline string
// or an empty styled cell, is not recorded.
QHash<QString, XlsxCell> xlsxCells(const QByteArray &xml)
{
    QHash<QString, XlsxCell> out;
    QXmlStreamReader r(xml);
    QString ref, type;
    // The ref and type of the latest "c" start element are kept until its "v" is reached.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("c")) {
            ref = r.attributes().value(QLatin1String("r")).toString();
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.isStartElement() && r.name() == QLatin1String("v")) {
            out.insert(ref, {type, r.readElementText()});
        }
    }
    return out;
}

TEST(RptXlsx, WriterPartsReadBackWithNumbersAndChineseTexts)
{
    QTemporaryDir dir;
    // A non-ASCII file name checks that the path reaches the file system and minizip intact.
    const QString file = dir.filePath(QStringLiteral("资产.xlsx"));
    // Row i and column j of this list become cell (letter A+j, row i+1). The null QVariant in the
    // third row must produce no cell at B3.
    const QList<QVariantList> cells = {
        {QStringLiteral("部门"), QStringLiteral("数量"), QStringLiteral("原值")},
        {QStringLiteral("生产部"), 3.0, 1250.5},
        {QStringLiteral("小计："), QVariant(), 1250.5},
        {QStringLiteral("合计："), 3.0, -0.25},
    };
    QString why;
    ASSERT_TRUE(lwoffice::WriteXlsxSheet(file, cells, &why)) << why.toStdString();
    const QHash<QString, QByteArray> parts = xlsxParts(file);
    ASSERT_TRUE(parts.contains(QStringLiteral("[Content_Types].xml")));
    ASSERT_TRUE(parts.contains(QStringLiteral("xl/workbook.xml")));
    ASSERT_TRUE(parts.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_TRUE(parts.contains(QStringLiteral("xl/sharedStrings.xml")));
    // The content type for the main workbook part must be declared, not just the part present.
    EXPECT_TRUE(parts.value(QStringLiteral("[Content_Types].xml")).contains("spreadsheetml.sheet.main+xml"));
    const QStringList strings = xlsxStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    const QHash<QString, XlsxCell> got = xlsxCells(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    const struct {
        const char *ref;
        const char *text; // a shared string, or nullptr for a number
        double number;
    } expected[] = {
        {"A1", "部门", 0},   {"B1", "数量", 0},  {"C1", "原值", 0},    {"A2", "生产部", 0}, {"B2", nullptr, 3},
        {"C2", nullptr, 1250.5}, {"A3", "小计：", 0}, {"C3", nullptr, 1250.5}, {"A4", "合计：", 0},
        {"B4", nullptr, 3}, {"C4", nullptr, -0.25},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.ref);
        ASSERT_TRUE(got.contains(QString::fromLatin1(e.ref)));
        const XlsxCell c = got.value(QString::fromLatin1(e.ref));
        // A text cell must be typed "s", and its value must be an index that resolves to the
        // expected string.
        if (e.text) {
            EXPECT_EQ(c.type, QStringLiteral("s"));
            EXPECT_EQ(strings.value(c.value.toInt()), QString::fromUtf8(e.text));
        } else {
            // A number cell may omit the type attribute or use "n"; both mean numeric.
            EXPECT_TRUE(c.type.isEmpty() || c.type == QLatin1String("n"));
            EXPECT_DOUBLE_EQ(c.value.toDouble(), e.number);
        }
    }
    EXPECT_FALSE(got.contains(QStringLiteral("B3"))); // the empty cell stays empty
    // Only the workbook itself may remain, so any staging file the writer used must be gone after
    // success.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
}

TEST(RptXlsx, FailedWritesLeaveNoFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    // An existing file with known content, which must survive every failed write below.
    const QString kept = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0555 leaves the folder listable but not writable.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // Permission bits do not stop the super-user, so the write check is made directly rather than
    // assumed from the mode.
    const bool rootCanWrite = ::access(QFile::encodeName(locked).constData(), W_OK) == 0;
    const struct {
        const char *name;
        QString file;
        bool skipAsRoot;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("no-such/a.xlsx")), false},
        {"read-only folder", locked + QStringLiteral("/a.xlsx"), true},
        {"target is a folder", locked, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the read-only-folder case depends on permissions, so only it is skipped when the
        // folder is still writable.
        if (c.skipAsRoot && rootCanWrite)
            continue; // permissions do not bind the super-user; the other cases still run
        QString why;
        // Each failure must return false and give a non-empty reason.
        EXPECT_FALSE(lwoffice::WriteXlsxSheet(c.file, {{QStringLiteral("x"), 1.0}}, &why));
        EXPECT_FALSE(why.isEmpty());
        // For the case where the target is a folder, the path stays a directory, so isFile remains
        // false.
        EXPECT_FALSE(QFileInfo(c.file).isFile());
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    // No partial or staging file may be left inside the locked folder.
    EXPECT_EQ(QDir(locked).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // The folder listing counts files only, so the locked folder does not appear. Only the
    // untouched old file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old content"));
}

class RptXlsxWindow : public lwtest::GridEnv {
protected:
    // Logs in the test user while gDbAdo still refers to the account database. It then opens a
    // copy of the demo data and makes it the global connection. The previous connection is kept in
    // `account` so that TearDown can put it back before the demo database is closed.
    void SetUp() override
    {
        GridEnv::SetUp();
        gSoftID = 35;
        // The report index string that each test passes to frmReport::Init.
        gSoftParmRptStrIndex = QStringLiteral("5000,19");
        env.addUser(7, QStringLiteral("analyst"), QString());
        env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|"));
        ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
        mdlGridEx::InitGridDispFromDB();
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
        // Must be saved before the swap on the next line, or TearDown would restore the demo
        // connection.
        account = gDbAdo;
        gDbAdo = demo;
    }
    void TearDown() override
    {
        gDbAdo = account;
        demo->CloseDb();
        GridEnv::TearDown();
    }
    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo, account;
};

TEST_F(RptXlsxWindow, RegisterExportKeepsSubtotalsAndTotalAsNumbers)
{
    frmReport f;
    f.Init(1, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
    f.Load();
    ASSERT_TRUE(f.LoadRsToGrid());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("资产台账.xlsx"));
    // ExportTo returns an empty string on success, so a non-empty result is the failure reason.
    ASSERT_EQ(f.ExportTo(file), QString());
    const QHash<QString, QByteArray> parts = xlsxParts(file);
    // Texts are shared strings or, from the streaming writer, inline strings of the sheet.
    const QStringList strings = xlsxStrings(parts.value(QStringLiteral("xl/sharedStrings.xml")))
                                + xlsxStrings(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    const QHash<QString, XlsxCell> cells = xlsxCells(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("使用部门")));
    EXPECT_TRUE(strings.contains(QStringLiteral("小计：")));
    EXPECT_TRUE(strings.contains(QStringLiteral("合计：")));
    // The last row is the total: its quantity is the number of assets, written as a number.
    const lw::ui::FlexGrid *g = f.grid();
    // The last grid row is index rows()-1 counted from 0, which is sheet row rows() counted from
    // 1.
    const int lastRow = g->rows(); // 1-based row of the sheet
    const int qtyCol = g->colIndex(u"Amount");
    ASSERT_GT(qtyCol, 0);
    // Single-letter column: qtyCol 3 gives "D". This relies on qtyCol being below 26 and on no
    // hidden column before it.
    const QString ref = QString(QChar(u'A' + qtyCol)) + QString::number(lastRow);
    ASSERT_TRUE(cells.contains(ref)) << ref.toStdString();
    // No type attribute means the total quantity was written as a number, not as text.
    EXPECT_TRUE(cells.value(ref).type.isEmpty());
    EXPECT_DOUBLE_EQ(cells.value(ref).value.toDouble(), g->textMatrix(g->rows() - 1, qtyCol).toDouble());
}

TEST_F(RptXlsxWindow, DepreciationFiguresGoOutWithTheSetsMoneyDecimals)
{
    const struct {
        const char *moneyLen;
        double scale; // 10^decimals
    } cases[] = {{"2", 100}, {"0", 1}};
    // Permissions and login go to the account database, so gDbAdo points there until report 5026
    // has been granted alongside 1.
    gDbAdo = account; // the rights to the depreciation report
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|5026|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    gDbAdo = demo;
    // The money parameters are changed per case and restored after the loop.
    const QHash<QString, QString> parms = gDicParmSet;
    const int moneyLen = gMoneyLen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moneyLen);
        gDicParmSet.insert(QStringLiteral("MoneyLen"), QString::fromLatin1(c.moneyLen));
        gMoneyLen = QString::fromLatin1(c.moneyLen).toInt();
        frmReport f;
        f.Init(5026, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
        f.Load();
        f.startPicker()->setDate(QDate(2025, 7, 1));
        f.endPicker()->setDate(QDate(2026, 6, 30));
        ASSERT_TRUE(f.LoadRsToGrid());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("折旧明细.xlsx"));
        ASSERT_EQ(f.ExportTo(file), QString());
        const QHash<QString, XlsxCell> cells = xlsxCells(xlsxParts(file).value(QStringLiteral("xl/worksheets/sheet1.xml")));
        const lw::ui::FlexGrid *g = f.grid();
        // At least two rows below the fixed header rows are required, so the report must return
        // data for the chosen dates.
        ASSERT_GT(g->rows(), g->fixedRows() + 1);
        int compared = 0, moreDigits = 0;
        for (const char *key : {"LJZJVal", "CurVal", "CurMonthZJVal", "PeriodZJVal"}) {
            const int col = g->colIndex(QString::fromLatin1(key));
            ASSERT_GT(col, 0) << key;
            for (int r = g->fixedRows(); r < g->rows(); ++r) {
                // The sheet column of the grid column (hidden columns are left out): "A" ... "Z", "AA" ...
                int shown = 0;
                for (int k = 0; k < col; ++k)
                    shown += g->colHidden(k) ? 0 : 1;
                QString letters;
                // Bijective base-26 conversion: shown 27 gives n 28. The first letter is 'A'+27%26
                // = 'B', then n becomes 1, which gives 'A', so the result is "AB".
                for (int n = shown + 1; n > 0; n = (n - 1) / 26)
                    letters.prepend(QChar(u'A' + (n - 1) % 26));
                // Grid rows, counted from 0 and including the fixed rows, map one-to-one to sheet
                // rows counted from 1.
                const QString ref = letters + QString::number(r + 1);
                // Blank figures produce no "v" element and are not compared.
                if (!cells.contains(ref))
                    continue;
                const double raw = g->textMatrix(r, col).toDouble();
                const double out = cells.value(ref).value.toDouble();
                // The written value is the grid value rounded to the set decimals, so it differs
                // by at most half a unit: 0.005 when the scale is 100.
                EXPECT_LE(std::abs(out - raw), 0.5 / c.scale + 1e-9) << key << " row " << r;
                // The written value carries no more decimals than MoneyLen allows: out*scale must
                // be a whole number.
                EXPECT_NEAR(out * c.scale, std::round(out * c.scale), 1e-6) << key << " row " << r;
                // Counts grid values that have more digits than the set decimals, which proves the
                // rounding was actually exercised.
                moreDigits += std::abs(raw * c.scale - std::round(raw * c.scale)) > 1e-6;
                ++compared;
            }
        }
        EXPECT_GT(compared, 100);
        EXPECT_GT(moreDigits, 10); // the grid holds the calculation's full digits behind what it shows
    }
    gDicParmSet = parms;
    gMoneyLen = moneyLen;
}

TEST_F(RptXlsxWindow, ExportAsksForTheTargetAndSaysWhatHappened)
{
    frmReport f;
    f.Init(1, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
    f.Load();
    QTemporaryDir dir;
    ASSERT_TRUE(f.LoadRsToGrid());
    const struct {
        const char *name;
        QString path;   // empty: the export dialog cancelled
        int kind;
        bool written;
        const char *message;
    } cases[] = {
        {"workbook", dir.filePath(QStringLiteral("a.xlsx")), 0, true, "已成功导出,是否打开相应的文件?"},
        {"text", dir.filePath(QStringLiteral("a.csv")), 2, true, "已成功导出,是否打开相应的目录?"},
        {"cancelled", QString(), 0, false, nullptr},
        {"folder missing", dir.filePath(QStringLiteral("gone/a.xlsx")), 0, false, "导出失败"},
        {"a database file needs a record list", dir.filePath(QStringLiteral("a.db")), 1, false, "当前窗体的内容不支持导出到数据库文件操作！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString caption;
        // Replaces the export dialog. The callback records the caption, fills in the chosen path
        // and kind, and reports a cancel when the path is empty.
        mdlIO::SetExportChooser([&](QWidget *, const QString &cap, mdlIO::ExportChoice *choice) {
            caption = cap;
            choice->path = c.path;
            choice->kind = c.kind;
            return !c.path.isEmpty();
        });
        lw::ScriptedMsgBox msg;
        // After a successful write, the prompt to open the file or folder is answered No. After a
        // failure, the notice is acknowledged with OK.
        if (c.message)
            msg.answer(c.written ? lw::vbNo : lw::vbOK);
        // Returns the written path, or an empty string when nothing was written.
        const QString written = mdlIO::ProcExport(&f, f.grid(), QStringLiteral("资产台账"));
        // The callback captures `c` and `caption` by reference, so it is cleared before they go
        // out of scope.
        mdlIO::SetExportChooser({});
        EXPECT_EQ(caption, QStringLiteral("资产台账"));
        EXPECT_EQ(!written.isEmpty(), c.written);
        // In the cancelled case the path is empty, so isFile is false, as expected.
        EXPECT_EQ(QFileInfo(c.path).isFile(), c.written);
        // Exactly one message box must be shown when a message is expected, and none when the
        // dialog is cancelled.
        ASSERT_EQ(msg.count(), c.message ? 1 : 0);
        if (c.message) {
            // Only the start of the text is checked, since the message may go on after the
            // expected wording.
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        }
    }
}

} // namespace

// Excel 97-2003 workbooks (.xls) as print templates: their first sheet's values open as a template,
// bind and paginate like one of our own, and the workbook itself is never written. The workbooks are
// written by xlwt (python3-xlwt), independently of the program's reader.
#include "BuildPaths.h"
#include "platform/office/XlsReader.h"
#include "platform/print/ReportControl.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/printing/frmPreview.h"

#include "TempDataDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// The Python that has xlwt: the system's first (a user's own Python may lack it).
QString pythonWithXlwt()
{
    // The absolute system path is tried before whatever python3 is on PATH. Each candidate gets 20
    // seconds, and the import succeeding (exit code 0) is what qualifies it.
    for (const QString &exe : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(exe, {QStringLiteral("-c"), QStringLiteral("import xlwt")});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return exe;
    }
    // An empty result means no interpreter with xlwt was found. writeXls turns that into a test
    // failure.
    return QString();
}

struct XlsCell {
    // These are 0-based, while ReportSheet cells are 1-based: xls cell (0,0) is read back at
    // (1,1).
    int row, col;   // from 0
    QJsonValue value;
};
struct XlsSheetSpec {
    QString name;
    std::vector<XlsCell> cells;
};

// Writes the workbook; a missing writer is a failure that names the package.
bool writeXls(const QString &path, const std::vector<XlsSheetSpec> &sheets)
{
    // Being static, the probe runs only once per test process, however many workbooks are written.
    static const QString python = pythonWithXlwt();
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3-xlwt is missing: install it with scripts/setup-deps";
        return false;
    }
    // The whole workbook travels as one compact JSON argument: an array of sheets, each with a
    // name and its cells as [row, col, value] triples.
    QJsonArray spec;
    for (const XlsSheetSpec &s : sheets) {
        QJsonArray cells;
        for (const XlsCell &c : s.cells)
            cells.append(QJsonArray{c.row, c.col, c.value});
        spec.append(QJsonObject{{QStringLiteral("name"), s.name}, {QStringLiteral("cells"), cells}});
    }
    QProcess p;
    p.start(python, {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), path,
                     QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
    // A timeout counts as a failure, just as a non-zero exit does.
    const bool ok = p.waitForFinished(30000) && p.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << "make-xls.py failed: " << p.readAllStandardError().toStdString();
    return ok;
}

QJsonValue dateValue(const char *iso)
{
    // A date is sent as an object under the key "date", so it stays distinguishable from plain
    // text and numbers.
    return QJsonObject{{QStringLiteral("date"), QString::fromLatin1(iso)}};
}

// A bill template as someone laid it out in a spreadsheet: kind 1 (main and detail), five lines a page,
// a company key, a header field, two detail fields and the page formula as text.
XlsSheetSpec billSheet()
{
    // Row 0 holds the kind (1) and the lines per page (5). Row 2 holds the company key, row 3 the
    // header field and a date, row 4 the detail fields beside a number, and row 5 the page
    // formula.
    return {QStringLiteral("单据"),
            {{0, 0, 1},
             {0, 1, 5},
             {2, 0, QStringLiteral("l_corpname")},
             {3, 0, QStringLiteral("@@Code")},
             {3, 2, dateValue("2026-03-31")},
             {4, 0, QStringLiteral("@GoodsName")},
             {4, 1, QStringLiteral("@Qty")},
             {4, 2, 2.5},
             {5, 0, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\"")}}};
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    // An unreadable file hashes to an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

std::shared_ptr<BoundTable> lines(int n)
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("GoodsName"), QStringLiteral("Qty")};
    // The rows are 角钢1 … 角钢n, each with Qty equal to its number.
    for (int i = 1; i <= n; ++i)
        t->rows.push_back({QStringLiteral("角钢%1").arg(i), double(i)});
    return t;
}

std::shared_ptr<BoundTable> head()
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("Code")};
    t->rows.push_back({QStringLiteral("CG-2026-0031")});
    return t;
}

} // namespace

TEST(XlsTemplate, TheFirstSheetsValuesOpenAsATemplate)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("收货单.xls"));
    ASSERT_TRUE(writeXls(path, {billSheet(), {QStringLiteral("备注"), {{0, 0, QStringLiteral("第二页")}}}}));

    ReportSheet s;
    ASSERT_TRUE(s.openExcelFile(path)) << s.lastError().toStdString();
    EXPECT_FALSE(s.isModified());
    // Six rows and three columns are the extent of the first sheet: its highest cell indices 5 and
    // 2, plus one.
    EXPECT_EQ(s.getRowCount(), 6);
    EXPECT_EQ(s.getColCount(), 3);
    struct Case {
        int r, c;
        const char *text;
    };
    const Case cases[] = {
        {1, 1, "1"},             // the kind code, a number in the workbook
        {1, 2, "5"},
        {3, 1, "l_corpname"},
        {4, 1, "@@Code"},
        {4, 3, "2026-03-31"},    // a date cell reads as its date
        {5, 3, "2.5"},
        {6, 1, "=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""},
        {2, 1, ""},              // an empty cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.c);
        EXPECT_EQ(s.getCellText(c.r, c.c), QString::fromUtf8(c.text));
    }
    // The kind code reads back as the number 1.0 as well as the text "1".
    EXPECT_EQ(s.getCellValue(1, 1), 1.0);

    // The second sheet on request; the template's page zones and fonts are the defaults.
    ReportSheet second;
    // The sheet index is 0-based, so 1 opens the second sheet, 备注.
    ASSERT_TRUE(second.openExcelFile(path, 1));
    EXPECT_EQ(second.getCellText(1, 1), QStringLiteral("第二页"));
    EXPECT_EQ(second.page(), PageSetup());
}

TEST(XlsTemplate, AWorkbookThatCannotBeReadLeavesTheSheetAsItWas)
{
    lwtest::TempDataDir dir;
    const QString good = dir.file(QStringLiteral("good.xls"));
    ASSERT_TRUE(writeXls(good, {billSheet()}));
    ReportSheet tab;
    // A sheet saved in the program's own template format under an .xls name must be rejected as
    // not being a workbook.
    tab.setCellText(1, 1, QStringLiteral("1000"));
    const QString renamedTab = dir.file(QStringLiteral("模板.xls"));
    ASSERT_TRUE(tab.saveTemplateFile(renamedTab));
    const QString text = dir.writeText(QStringLiteral("text.xls"), QStringLiteral("名称,数量\n角钢,3\n"));
    QFile empty(dir.file(QStringLiteral("empty.xls")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    struct Case {
        const char *what;
        QString path;
        int sheet;
        const char *reason;
    };
    // The reported sheet number is the index plus one, so index 1 names the 2nd sheet and index -1
    // names the 0th.
    const Case cases[] = {
        {"missing", dir.file(QStringLiteral("无此文件.xls")), 0, "不存在"},
        {"our own template renamed", renamedTab, 0, "不是Excel 97-2003工作簿"},
        {"a text file", text, 0, "不是Excel 97-2003工作簿"},
        {"an empty file", empty.fileName(), 0, "无法打开Excel文件"},
        {"a sheet it lacks", good, 1, "没有第2个工作表"},
        {"a negative sheet", good, -1, "没有第0个工作表"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportSheet s;
        // The sheet gets content and is marked unmodified before the copy is taken. A failed open
        // must leave both the content and the flag as they were.
        s.setCellText(2, 2, QStringLiteral("原有内容"));
        s.setModified(false);
        const ReportSheet before = s;
        EXPECT_FALSE(s.openExcelFile(c.path, c.sheet));
        EXPECT_TRUE(s.lastError().contains(QString::fromUtf8(c.reason))) << s.lastError().toStdString();
        EXPECT_TRUE(s == before);
        EXPECT_FALSE(s.isModified());
    }
}

class XlsPreviewFixture : public testing::Test {
protected:
    // Each test starts with a fresh preview form. TearDown closes it before destroying it.
    void SetUp() override { form = std::make_unique<frmPreview>(); }
    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
    }
    lwtest::TempDataDir dir;
    std::unique_ptr<frmPreview> form;
};

TEST_F(XlsPreviewFixture, AWorkbookTemplatePreviewsAndIsNeverWritten)
{
    struct Case {
        const char *name;   // the extension in any capitals
    };
    // The same workbook is saved under three capitalisations of the extension, and each must
    // preview the same way.
    const Case cases[] = {{"收货单.xls"}, {"收货单B.XLS"}, {"收货单C.Xls"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromUtf8(c.name));
        ASSERT_TRUE(writeXls(path, {billSheet()}));
        const QByteArray hash = fileHash(path);

        form = std::make_unique<frmPreview>();
        form->Init(0, path, QString(), nullptr, nullptr);
        // 58 detail lines come out as 60 records, filled up to a multiple of the 5 lines a page
        // that row 0 of the workbook sets.
        form->SetTables(head(), lines(58));
        auto parms = std::make_shared<RptParms>();
        parms->insert(QStringLiteral("l_corpname"), QStringLiteral("青岚精密机械有限公司"));
        form->SetParms(parms, QString(), nullptr);
        // The scripted message box records every dialog. A count of 0 means the preview showed no
        // message.
        lw::ScriptedMsgBox msg;
        form->Show();
        EXPECT_EQ(msg.count(), 0);
        // A workbook has no page zones: the rows flow over the pages, the records padded to fives.
        const FilledReport &filled = form->Filled().result();
        ASSERT_EQ(form->Filled().pageCount(), 2);
        EXPECT_EQ(filled.records, 60);
        // Template row 3 (l_corpname) takes the parameter's value, and row 4 (@@Code) takes the
        // header table's only row.
        EXPECT_EQ(pageCellText(filled, form->Filled().layout(), 0, 3, 1), QStringLiteral("青岚精密机械有限公司"));
        EXPECT_EQ(pageCellText(filled, form->Filled().layout(), 0, 4, 1), QStringLiteral("CG-2026-0031"));
        EXPECT_EQ(pageCellText(filled, form->Filled().layout(), 0, filled.filledRowOf(5, 0), 1), QStringLiteral("角钢1"));
        EXPECT_EQ(pageCellText(filled, form->Filled().layout(), 1, filled.filledRowOf(6, -1), 1),
                  QStringLiteral("第2页 共2页"));
        // An unchanged hash shows that previewing never wrote the workbook.
        EXPECT_EQ(fileHash(path), hash);
    }
}

TEST_F(XlsPreviewFixture, SavingADesignedWorkbookAsksForANewTemplateFile)
{
    const QString path = dir.file(QStringLiteral("报表.xls"));
    ASSERT_TRUE(writeXls(path, {billSheet()}));
    const QByteArray hash = fileHash(path);
    form->Init(1, path, QString(), nullptr, nullptr);
    form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
    form->Show();
    // A cell is edited so that there is something to save.
    form->ExcelRpt().setCellText(2, 1, QStringLiteral("收货单"));

    struct Case {
        const char *what;
        bool cancel;
        const char *saveAs;
        bool saved;
    };
    // Both cases run on the same edited form in order: the cancelled save first, then the one that
    // goes through.
    const Case cases[] = {{"cancelled", true, "", false}, {"as a template", false, "收货单.tab", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ScriptedMsgBox msg;
        const QString target = c.cancel ? QString() : dir.file(QString::fromUtf8(c.saveAs));
        if (c.cancel)
            msg.cancelFile();
        else
            msg.answerFile(target).answer(lw::vbOK);
        // Every save opens a save-file dialog for a new target. The workbook's hash stays the same
        // even when the save succeeds.
        EXPECT_EQ(form->DesignCommand(QStringLiteral("Save")), c.saved);
        EXPECT_EQ(fileHash(path), hash);   // the workbook stays as it was
        ASSERT_FALSE(msg.calls().isEmpty());
        EXPECT_EQ(msg.calls().first().kind, lw::DialogKind::SaveFile);
        if (c.saved) {
            ReportSheet back;
            // The saved .tab holds both the edit and the workbook's original detail field.
            ASSERT_TRUE(back.openTemplateFile(target));
            EXPECT_EQ(back.getCellText(2, 1), QStringLiteral("收货单"));
            EXPECT_EQ(back.getCellText(5, 1), QStringLiteral("@GoodsName"));
        }
    }
}

TEST(XlsReader, NumbersStayNumbersAndTextsTexts)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("values.xls"));
    // The integer 42 must come back as a double, the text "042" must keep its leading zero, and
    // 1e12 must stay a number.
    ASSERT_TRUE(writeXls(path, {{QStringLiteral("数据"),
                                 {{0, 0, 42}, {0, 1, -0.125}, {1, 0, QStringLiteral("042")}, {1, 2, 1e12}}}}));
    lwoffice::XlsSheetValues v;
    QString error;
    ASSERT_TRUE(lwoffice::readXlsSheet(path, 0, v, error)) << error.toStdString();
    EXPECT_EQ(v.name, QStringLiteral("数据"));
    ASSERT_EQ(v.rows, 2);
    // Two rows and three columns follow from the highest indices written, 1 and 2.
    ASSERT_EQ(v.cols, 3);
    struct Case {
        int r, c;
        QVariant expected;
    };
    const Case cases[] = {{0, 0, 42.0}, {0, 1, -0.125}, {1, 0, QStringLiteral("042")}, {1, 2, 1e12}, {0, 2, QVariant()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.c);
        // The type is checked on its own, so a text cell can never pass for the number it spells.
        // The unwritten cell (0,2) must be a null QVariant.
        EXPECT_EQ(v.value(c.r, c.c).typeId(), c.expected.typeId());
        EXPECT_EQ(v.value(c.r, c.c), c.expected);
    }
}

// A list exported to Excel as the screen shows it: the workbook read back part by part (minizip and
// QXmlStreamReader, not the program's reader) for each cell's type and number format, the headings and the
// total row; from a small grid with a total grid under it, and through the asset list of the demo set
// exported by the browser's command.
#include "BuildPaths.h"
#include "../fixtures/TempDataDir.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSoftIdentity.h"
#include "exchange/ExportTargets.h"
#include "exchange/RegisterExchange.h"
#include "exchange/dlgImpData.h"
#include "exchange/WorkbookCodec.h"
#include "exchange/mdlIO.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexCsv.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "records/browser/BrowserCommands.h"
#include "records/frmDocument.h"
#include "startup/mdlSystemParm.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <unzip.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

QByteArray listExportPart(const QString &file, const char *part)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, part, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

// One cell as the package holds it.
struct SheetCell {
    bool number = false;   // a <v> without a type: a number
    QString text;          // the value as written (the number's digits or the string)
    QString format;        // the number-format code of its style ("General" for none)
};

// Sheet 1 of a written workbook: cells by reference ("B2"), with the format codes from styles.xml.
struct WrittenSheet {
    QHash<QString, SheetCell> cells;
    int rows = 0;
    bool fill = false;     // some style has a solid fill
    SheetCell at(const QString &ref) const { return cells.value(ref); }
};

WrittenSheet readWritten(const QString &file)
{
    WrittenSheet out;
    // Number formats: the built-in ids a writer uses for common codes, then the workbook's own.
    QHash<int, QString> codes{{0, QStringLiteral("General")}, {1, QStringLiteral("0")},       {2, QStringLiteral("0.00")},
                              {3, QStringLiteral("#,##0")},   {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")},
                              {10, QStringLiteral("0.00%")}};
    std::vector<int> xfFormat;
    const QByteArray styles = listExportPart(file, "xl/styles.xml");
    out.fill = styles.contains("solid");
    QXmlStreamReader st(styles);
    bool inCellXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == QLatin1String("numFmt"))
            codes.insert(st.attributes().value(QLatin1String("numFmtId")).toInt(),
                         st.attributes().value(QLatin1String("formatCode")).toString());
        else if (st.isStartElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (st.isEndElement() && st.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && st.isStartElement() && st.name() == QLatin1String("xf"))
            xfFormat.push_back(st.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    QXmlStreamReader x(listExportPart(file, "xl/worksheets/sheet1.xml"));
    QString ref;
    SheetCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            ++out.rows;
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            const int style = x.attributes().value(QLatin1String("s")).toInt();
            cell = SheetCell();
            cell.number = !x.attributes().hasAttribute(QLatin1String("t"));
            cell.format = codes.value(style < int(xfFormat.size()) ? xfFormat[std::size_t(style)] : 0, QStringLiteral("?"));
        } else if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t"))) {
            cell.text += x.readElementText();
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            out.cells.insert(ref, cell);
        }
    }
    return out;
}

QString cellRef(int col, int row)
{
    QString letters;
    for (int n = col + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

// The list of the fixture: the row numbers without a heading, a code, a quantity shown "0.##", money shown
// "#,##0.00", a date and a date with its time, and a hidden column; a total grid of the same columns.
struct ListFixture {
    std::unique_ptr<lw::ui::FlexGrid> list = std::make_unique<lw::ui::FlexGrid>();
    lw::ui::FlexGrid *total = new lw::ui::FlexGrid;

    ListFixture()
    {
        for (lw::ui::FlexGrid *g : {list.get(), total}) {
            g->setCols(8);
            g->setFixedCols(1);
            const char *keys[] = {"", "Code", "Amount", "OriginValue", "BeginDate", "Stamp", "Secret", "Remark"};
            for (int c = 0; c < 8; ++c)
                g->setColKey(c, QString::fromLatin1(keys[c]));
            g->setColDataType(2, lw::ui::FlexType::Double);
            g->setColFormat(2, QStringLiteral("0.##"));
            g->setColDataType(3, lw::ui::FlexType::Double);
            g->setColFormat(3, QStringLiteral("#,##0.00"));
            g->setColDataType(4, lw::ui::FlexType::Date);
            g->setColFormat(4, QStringLiteral("yyyy-MM-dd"));
            g->setColDataType(5, lw::ui::FlexType::Date);
            g->setColFormat(5, QStringLiteral("yyyy-mm-dd hh:nn"));
            g->setColHidden(6, true);
        }
        list->setRows(3);
        list->setFixedRows(1);
        const char16_t *heads[] = {u"", u"资产编号", u"数量", u"原值", u"启用日期", u"登记时间", u"密", u"备注"};
        for (int c = 0; c < 8; ++c)
            list->setTextMatrix(0, c, QString::fromUtf16(heads[c]));
        const char16_t *rows[2][8] = {
            {u"1", u"ZC001", u"5", u"1234.5678", u"2018-07-16", u"2024-03-05 08:30:00", u"x", u"第一台"},
            {u"2", u"ZC002", u"2.5", u"0.004", u"", u"未登记", u"x", u""}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 8; ++c)
                list->setTextMatrix(r + 1, c, QString::fromUtf16(rows[r][c]));
        total->setFixedRows(0);
        total->setRows(1);
        total->setTextMatrix(0, 1, QStringLiteral("合计："));
        total->setCellValue(0, 2, 7.5);
        total->setCellValue(0, 3, 1234.5718);
        list->attachFooter(total);
    }
};

} // namespace

// Ticked or not, the option changes only the fill and the row height: every cell keeps its type and
// its column's format, the headings are those shown (the row numbers' blank one named), and the total
// row follows while the total grid is shown.
TEST(ListExport, EachCellKeepsItsColumnsFormatAndTheTotalRowFollows)
{
    lwtest::TempDataDir dir;
    lwexchange::InstallWorkbookCodec();
    const struct Case {
        const char *name;
        bool tidy;
        bool totalShown;
    } cases[] = {{"tidy, with the total", true, true}, {"plain, with the total", false, true},
                 {"tidy, total grid hidden", true, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ListFixture f;
        f.total->setVisible(k.totalShown);
        const QString file = dir.file(QString::fromUtf8(k.name) + QStringLiteral(".xlsx"));
        ASSERT_EQ(lwexchange::WriteGridWorkbook(f.list.get(), file, {k.tidy}), QString());
        const WrittenSheet s = readWritten(file);
        EXPECT_EQ(s.fill, !k.tidy);
        EXPECT_EQ(s.rows, k.totalShown ? 4 : 3);
        // Headings as shown; the hidden column is left out.
        const QStringList heads{QStringLiteral("序号"), QStringLiteral("资产编号"), QStringLiteral("数量"), QStringLiteral("原值"),
                                QStringLiteral("启用日期"), QStringLiteral("登记时间"), QStringLiteral("备注")};
        for (int c = 0; c < heads.size(); ++c) {
            EXPECT_FALSE(s.at(cellRef(c, 0)).number);
            EXPECT_EQ(s.at(cellRef(c, 0)).text, heads[c]) << c;
        }
        const struct Expect {
            const char *ref;
            bool number;
            const char *text;
            const char *format;
        } expected[] = {
            {"A2", true, "1", "General"},
            {"B2", false, "ZC001", "General"},
            {"C2", true, "5", "0"},                 // a whole quantity: no lone decimal point
            {"C3", true, "2.5", "0.##"},
            {"D2", true, "1234.57", "#,##0.00"},    // the cents shown, kept a number
            {"D3", true, "0", "#,##0.00"},
            {"E2", true, "43297", "yyyy-mm-dd"},    // 2018-07-16 as a date
            {"F2", true, "45356.3541666667", "yyyy-mm-dd hh:mm"},
            {"F3", false, "未登记", "General"},      // no date: the text as shown
            {"G2", false, "第一台", "General"},
        };
        for (const Expect &e : expected) {
            SCOPED_TRACE(e.ref);
            const SheetCell c = s.at(QString::fromLatin1(e.ref));
            EXPECT_EQ(c.number, e.number);
            if (e.number)
                EXPECT_NEAR(c.text.toDouble(), QString::fromUtf8(e.text).toDouble(), 1e-9);
            else
                EXPECT_EQ(c.text, QString::fromUtf8(e.text));
            EXPECT_EQ(c.format, QString::fromUtf8(e.format));
        }
        EXPECT_FALSE(s.cells.contains(QStringLiteral("E3"))); // an empty date stays empty
        if (k.totalShown) {
            EXPECT_FALSE(s.cells.contains(QStringLiteral("A4")));
            EXPECT_EQ(s.at(QStringLiteral("B4")).text, QStringLiteral("合计："));
            EXPECT_TRUE(s.at(QStringLiteral("C4")).number);
            EXPECT_EQ(s.at(QStringLiteral("C4")).format, QStringLiteral("0.##"));
            EXPECT_EQ(s.at(QStringLiteral("D4")).text, QStringLiteral("1234.57"));
            EXPECT_EQ(s.at(QStringLiteral("D4")).format, QStringLiteral("#,##0.00"));
        }
        // The program's own reader sees the date as a date.
        QList<QStringList> back;
        QString why;
        ASSERT_TRUE(lwoffice::readXlsxSheetTexts(file, 0, &back, &why)) << why.toStdString();
        EXPECT_EQ(back.value(1).value(4), QStringLiteral("2018-07-16"));
        EXPECT_EQ(back.value(1).value(5), QStringLiteral("2024-03-05 08:30:00"));
    }
}

// The user's path: the asset list of the demo set with its total shown, exported to Excel by the
// browser's command with the option ticked and unticked; money carries the account set's decimals.
TEST(ListExport, TheDemoAssetListGoesOutAsTheScreenShowsIt)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir cfgDir;
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
    gSoftID = 0;
    mdlGridEx::ResetForTests();
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("MoneyLen"), QStringLiteral("3")));
    ASSERT_TRUE(mdlSystem::LoadPubParmSet().loaded);
    ASSERT_EQ(gMoneyLen, 3);
    lwrecords::ResetBrowserOpenersForTests();
    mdlSystem::registerExchange();

    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    ASSERT_TRUE(w);
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->chkShowSum->setChecked(true);
    lw::ui::FlexGrid *list = w->grdPage;
    const int listed = list->rows() - list->fixedRows();
    ASSERT_GT(listed, 100);
    const int originCol = list->colIndex(QStringLiteral("OriginValue"));
    const int dateCol = list->colIndex(QStringLiteral("BeginDate"));
    ASSERT_GT(originCol, 0);
    ASSERT_GT(dateCol, 0);

    lwtest::TempDataDir out;
    for (const bool tidy : {true, false}) {
        SCOPED_TRACE(tidy ? "ticked" : "unticked");
        const QString file = out.file(tidy ? QStringLiteral("tidy.xlsx") : QStringLiteral("plain.xlsx"));
        mdlIO::SetExportChooser([&](QWidget *, const QString &, mdlIO::ExportChoice *choice) {
            choice->path = file;
            choice->kind = 0;
            choice->tidy = tidy;
            return true;
        });
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        w->WinCmdMsg(1075);
        mdlIO::SetExportChooser({});
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().at(0).text, QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"));
        const WrittenSheet s = readWritten(file);
        EXPECT_EQ(s.fill, !tidy);
        ASSERT_EQ(s.rows, 1 + listed + 1); // headings, the list, 合计
        // The written columns in screen order: find the two by their headings.
        int xlOrigin = -1;
        int xlDate = -1;
        int written = 0;
        for (int c = 0; c < list->cols(); ++c) {
            if (list->colHidden(c))
                continue;
            if (c == originCol)
                xlOrigin = written;
            if (c == dateCol)
                xlDate = written;
            ++written;
        }
        ASSERT_GE(xlOrigin, 0);
        ASSERT_GE(xlDate, 0);
        EXPECT_EQ(s.at(QStringLiteral("A1")).text, QStringLiteral("序号"));
        EXPECT_EQ(s.at(cellRef(xlOrigin, 0)).text, QStringLiteral("原值"));
        EXPECT_EQ(s.at(cellRef(xlDate, 0)).text, QStringLiteral("启用日期"));
        for (int r = list->fixedRows(); r < list->rows(); ++r) {
            const int row = r - list->fixedRows() + 1;
            const SheetCell money = s.at(cellRef(xlOrigin, row));
            ASSERT_TRUE(money.number) << row;
            EXPECT_EQ(money.format, QStringLiteral("#,##0.000")) << row;
            EXPECT_NEAR(money.text.toDouble(), list->numberMatrix(r, originCol), 0.0005) << row;
            const SheetCell date = s.at(cellRef(xlDate, row));
            ASSERT_TRUE(date.number) << row;
            EXPECT_EQ(date.format, QStringLiteral("yyyy-mm-dd")) << row;
            EXPECT_EQ(QDate(1899, 12, 30).addDays(qint64(date.text.toDouble())).toString(QStringLiteral("yyyy-MM-dd")),
                      list->textMatrix(r, dateCol).left(10))
                << row;
        }
        const int last = listed + 1;
        EXPECT_EQ(s.at(cellRef(1, last)).text, QStringLiteral("合计："));
        const SheetCell sum = s.at(cellRef(xlOrigin, last));
        EXPECT_TRUE(sum.number);
        EXPECT_EQ(sum.format, QStringLiteral("#,##0.000"));
        EXPECT_NEAR(sum.text.toDouble(), w->grdSum->numberMatrix(0, originCol), 0.0005);
        EXPECT_GT(sum.text.toDouble(), 1e6);
    }
    w.reset();
    lwrecords::ResetBrowserOpenersForTests();
    mdlGridEx::ResetForTests();
    gDbSys.reset();
}

// The user's path for a database export: rows the copy's table refuses (here two codes that differ only
// in letter case, which an older set without the unique code rule holds) are passed over, and the closing
// question names how many instead of a plain success.
TEST(ListExport, ADatabaseExportNamesTheRowsItCouldNotWrite)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir cfgDir;
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
    // The template is looked for in the program folder's Data.
    const QString dataDir = QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(dataDir));
    QFile::remove(QDir(dataDir).filePath(QStringLiteral("kvtmp.sys")));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), QDir(dataDir).filePath(QStringLiteral("kvtmp.sys"))));
    gSoftID = 0;
    mdlGridEx::ResetForTests();
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    lwrecords::ResetBrowserOpenersForTests();
    mdlSystem::registerExchange();
    const QString live = env.value(QStringLiteral("Select Count(*) From EquipMent"));
    ASSERT_GT(live.toInt(), 100);

    struct Case {
        const char *what;
        bool clash;         // a second card whose code differs from another's only in letter case
        int refused;
    } cases[] = {
        {"every row written: the plain success", false, 0},
        {"a row refused: the count named", true, 1},
    };
    lwtest::TempDataDir out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.clash) {
            ASSERT_TRUE(env.exec(QStringLiteral("Drop Index If Exists ux_EquipMent_Code")));
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) "
                                                "Values (90001, 0, 'zc-case', '叉车', 1, 0)")));
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) "
                                                "Values (90002, 0, 'ZC-CASE', '叉车二', 1, 0)")));
        }
        std::unique_ptr<frmDocument> w(frmDocument::Open(35));
        ASSERT_TRUE(w);
        const QString file = out.file(QStringLiteral("list%1.db").arg(c.refused));
        mdlIO::SetExportChooser([&](QWidget *, const QString &, mdlIO::ExportChoice *choice) {
            choice->path = file;
            choice->kind = 1;
            return true;
        });
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        w->WinCmdMsg(1075);
        mdlIO::SetExportChooser({});
        ASSERT_EQ(msg.count(), 1);
        const QString said = msg.calls().at(0).text;
        if (c.refused == 0)
            EXPECT_EQ(said, QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！"));
        else
            EXPECT_TRUE(said.startsWith(QStringLiteral("已导出，但有%1行数据未能写入导出文件").arg(c.refused)))
                << said.toStdString();
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(file);
        db.SetReadOnly(true);
        ASSERT_TRUE(db.OpenDb());
        auto rs = db.OpenRs(QStringLiteral("Select Count(*) From EquipMent"));
        ASSERT_TRUE(rs);
        const int total = env.value(QStringLiteral("Select Count(*) From EquipMent")).toInt();
        EXPECT_EQ(rs->Fields(0).Value().toInt(), total - c.refused);
        db.CloseDb();
    }
    lwrecords::ResetBrowserOpenersForTests();
    mdlGridEx::ResetForTests();
    gDbSys.reset();
}

// The demo asset list exported to a workbook and to comma-separated text and each file imported back into
// the set through the import dialog: every text comes back as it went, a line break (which the workbook
// format escapes as "_x000D_"), a text holding that escape itself, texts a spreadsheet would run as formulas
// (guarded in the text file by a leading quote) and a text that begins with a quote; a negative amount
// stays a number. The text file's row numbers have a heading, so the import names no column without one.
TEST(ListExport, TheDemoListComesBackFromItsOwnFilesTextForText)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir cfgDir;
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
    gSoftID = 0;
    mdlGridEx::ResetForTests();
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    ASSERT_TRUE(mdlSystem::LoadPubParmSet().loaded);
    lwrecords::ResetBrowserOpenersForTests();
    mdlSystem::registerExchange();

    const struct {
        const char *code;
        QString name;
        QString model;
    } cards[] = {
        {"ZC2020080001", QStringLiteral("综合\r\n办公楼"), QStringLiteral("-2+3")},
        {"ZC2024010004", QStringLiteral("=HYPERLINK(\"http://example.invalid\",\"门卫室\")"),
         QStringLiteral("@SUM(1)")},
        {"ZC2025040003", QStringLiteral("成品_x000D_仓库"), QStringLiteral("'=1")},
    };
    for (const auto &c : cards)
        ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Name=?, XHType=? Where Code=?"),
                             {c.name, c.model, QString::fromLatin1(c.code)}));
    // A negative price: written as a number, not guarded as text, and then refused by the card rules on import.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Price=-5 Where Code='ZC2018070001'")));
    const QString group = env.value(QStringLiteral("Select GroupID From EquipMent Where Code='ZC2020080001'"));

    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    ASSERT_TRUE(w);
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    lw::ui::FlexGrid *list = w->grdPage;

    lwtest::TempDataDir out;
    const struct {
        const char *what;
        const char *file;
        int kind;
        int source;
        const char *suffix;
    } files[] = {
        {"workbook", "list.xlsx", lwexchange::kExportExcel, 0, "_B"},
        {"text", "list.csv", lwexchange::kExportCsv, 2, "_C"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        const QString file = out.file(QString::fromLatin1(f.file));
        mdlIO::SetExportChooser([&](QWidget *, const QString &, mdlIO::ExportChoice *choice) {
            choice->path = file;
            choice->kind = f.kind;
            choice->tidy = true;
            return true;
        });
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbNo);
            w->WinCmdMsg(1075);
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("已成功导出"))) << msg.last().text.toStdString();
        }
        mdlIO::SetExportChooser({});
        // The grid keeps its own (blank) heading over the row numbers.
        EXPECT_EQ(list->textMatrix(0, 0), QString());

        if (f.kind == lwexchange::kExportCsv) {
            // What a spreadsheet opening the file meets: guarded formulas, a plain negative number.
            QFile raw(file);
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            QByteArray bytes = raw.readAll();
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            const QString text = QString::fromUtf8(bytes);
            EXPECT_TRUE(text.startsWith(QStringLiteral("序号,资产编号,"))) << text.left(40).toStdString();
            for (const char *part : {",\"'=HYPERLINK(\"\"http:", ",'@SUM(1),", ",'-2+3,", ",''=1,", ",-5,"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
        }

        dlgImpData dlg;
        lw::ui::FlexGrid target;
        dlg.Init(nullptr, group.toInt(), 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), &target,
                 QStringLiteral("资产"), 0);
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol, dlg.chkDftDate})
            box->setChecked(false);
        dlg.optRang[0]->setChecked(true);
        dlg.optDbType[f.source]->setChecked(true);
        dlg.txtFile->setText(file);
        lw::ScriptedMsgBox msg;
        dlg.LoadImpFile(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        // The codes are the set's own, so the question names them (stored with a suffix); nothing else.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        ASSERT_TRUE(dlg.ProcImpData());
        ASSERT_GE(msg.count(), 2);
        EXPECT_FALSE(msg.calls().at(0).text.contains(QStringLiteral("没有标题")))
            << msg.calls().at(0).text.toStdString();
        for (const auto &c : cards) {
            SCOPED_TRACE(c.code);
            const QString code = QString::fromLatin1(c.code) + QString::fromLatin1(f.suffix);
            EXPECT_EQ(env.value(QStringLiteral("Select Name From EquipMent Where Code=?"), {code}),
                      c.name + QString::fromLatin1(f.suffix));
            EXPECT_EQ(env.value(QStringLiteral("Select XHType From EquipMent Where Code=?"), {code}), c.model);
        }
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("1条记录的必填内容为空或不能读取、数值超出资产卡片允许的范围")))
            << msg.last().text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where Code=?"),
                            {QStringLiteral("ZC2018070001") + QString::fromLatin1(f.suffix)}),
                  QStringLiteral("0"));
    }
    w.reset();
    lwrecords::ResetBrowserOpenersForTests();
    mdlGridEx::ResetForTests();
    gDbSys.reset();
}

// The guard of comma-separated text taken off on reading gives every text back, and only what the writer
// guarded loses its quote.
TEST(ListExport, TheFormulaGuardOfCommaSeparatedTextComesOffExactly)
{
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"=1+1", "'=1+1"}, {"+86 138", "'+86 138"},
        {"-2+3", "'-2+3"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},   {"\r=x", "'\r=x"},
        {"'=x", "''=x"},   {"''-x", "'''-x"},
        {"-5", "-5"},      {"+1.5e3", "+1.5e3"},
        {"-.5", "-.5"},    {"'-5", "''-5"},
        {"'abc", "'abc"},  {"'", "'"},
        {"a=b", "a=b"},    {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(lw::ui::flexCsvGuard(text), QString::fromUtf8(c.written));
        EXPECT_EQ(lw::ui::flexCsvUnguard(lw::ui::flexCsvGuard(text)), text);
    }
    // A hand-made file's quote before a plain number was no guard of ours: it stays.
    EXPECT_EQ(lw::ui::flexCsvUnguard(QStringLiteral("'-5")), QStringLiteral("'-5"));
}

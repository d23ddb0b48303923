// Exports and import sources as files: the export target rules, the export dialog's entries and checks,
// a grid written as a workbook (tidy or plain) and as CSV and read back, the field export's layout, the
// database export of a record list's tables, FlexGrid::loadGrid of .xlsx and .xls through the codec, the
// preview readers of every source kind, the column mapping, the conversion of cells by field kind, and the
// re-coding dialog's remembered options.
#include "BuildPaths.h"
#include "../fixtures/MessageGuard.h"
#include "../users/AccountEnv.h"
#include "ExchangeScenarios.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "exchange/ExportTargets.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/RegisterExchange.h"
#include "exchange/WorkbookCodec.h"
#include "exchange/clsExcel.h"
#include "exchange/dlgExport.h"
#include "exchange/dlgImpData.h"
#include "exchange/dlgReCode.h"
#include "exchange/mdlIO.h"
#include "fields/mdlRptFieldKind.h"
#include "platform/db/Quarrydb11.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/browser/BrowserCommands.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QStringDecoder>

#include <unzip.h>

#include <gtest/gtest.h>

namespace {

// One part of a zip package, read with minizip (not through the program's reader).
QByteArray packagePart(const QString &file, const char *part)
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

std::unique_ptr<lw::ui::FlexGrid> listGrid(int dataRows, int cols, int fixedRows = 1)
{
    auto g = std::make_unique<lw::ui::FlexGrid>();
    g->setCols(cols);
    g->setFixedCols(1);
    g->setRows(fixedRows + dataRows);
    g->setFixedRows(fixedRows);
    for (int c = 1; c < cols; ++c)
        g->setTextMatrix(fixedRows - 1, c, QStringLiteral("列%1").arg(c));
    for (int r = fixedRows; r < g->rows(); ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        for (int c = 1; c < cols; ++c)
            g->setTextMatrix(r, c, QStringLiteral("值%1-%2").arg(r).arg(c));
    }
    return g;
}

TEST(ExchangeFiles, ExportTargetNames)
{
    struct Case {
        const char *folder;
        const char *typed;
        int kind;
        const char *path;
    } cases[] = {
        {"/out", "资产列表20240131", lwexchange::kExportExcel, "/out/资产列表20240131.xlsx"},
        {"/out/", "D:\\x\\list.txt", lwexchange::kExportCsv, "/out/list.csv"},
        {"/out", "/tmp/a/report.txt", lwexchange::kExportDatabase, "/out/report.db"},
        {"/out", "  名单.v2.xls ", lwexchange::kExportExcel, "/out/名单.v2.xlsx"},
        {"/out", "plain", 7, "/out/plain.xlsx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(lwexchange::ExportTargetPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.typed), c.kind),
                  QString::fromUtf8(c.path));
    }
    const QDate d(2024, 1, 31);
    EXPECT_EQ(lwexchange::DefaultExportName(QStringLiteral("a|b"), d), QStringLiteral("ab20240131"));
    EXPECT_EQ(lwexchange::DefaultExportName(QString(), d), QStringLiteral("导出文件20240131"));
    EXPECT_EQ(lwexchange::DefaultExportName(QStringLiteral("入库/出库"), d), QStringLiteral("入库_出库20240131"));
}

TEST(ExchangeFiles, TheExportDialogRemembersItsFoldersAndKindAndChecksTheName)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    gDftPathOutput = env.path(QStringLiteral("Output"));
    QDir().mkpath(gDftPathOutput);
    {
        // A stored kind beyond the list chooses Excel; the name is the caption and the date.
        mdlReg::SetRegSetting(QStringLiteral("ExportType"), 5);
        dlgExport dlg;
        dlg.Init(1, nullptr, QStringLiteral("资产|列表"));
        EXPECT_EQ(dlg.mlngExportType, 0);
        EXPECT_TRUE(dlg.chkExcelType->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.txtFileName->text(), QStringLiteral("资产列表") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.cmbFilePath->currentText()), gDftPathOutput);
        // The kind follows the list and is remembered at once; the typed name stays.
        dlg.txtFileName->setText(QStringLiteral("report.txt"));
        dlg.lstType->setCurrentRow(2);
        EXPECT_EQ(dlg.mlngExportType, 2);
        EXPECT_FALSE(dlg.chkExcelType->isVisibleTo(&dlg));
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ExportType"), 0).toInt(), 2);
        EXPECT_EQ(dlg.txtFileName->text(), QStringLiteral("report.txt"));
        // An empty name is refused.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        dlg.txtFileName->clear();
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 0);
        EXPECT_EQ(msg.last().text, QStringLiteral("文件名不能为空！请重新输入！"));
        // An existing file asks; Cancel keeps the dialog open, OK accepts.
        QFile existing(QDir(gDftPathOutput).filePath(QStringLiteral("report.csv")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.close();
        dlg.txtFileName->setText(QStringLiteral("report.txt"));
        msg.answer(lw::vbCancel);
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 0);
        EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("已经存在！确实要覆盖吗？")));
        msg.answer(lw::vbOK);
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 1);
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.TargetPath()), existing.fileName());
    }
    {
        // The folder list keeps eight folders, the newest first; a folder already listed is only chosen.
        dlgExport dlg;
        dlg.Init(1, nullptr, QString());
        for (int i = 0; i < 9; ++i) {
            const QString f = env.path(QStringLiteral("f%1").arg(i));
            QDir().mkpath(f);
            lw::ScriptedMsgBox msg;
            msg.answerFile(f);
            dlg.cmdBrowse_Click();
        }
        EXPECT_EQ(dlg.cmbFilePath->count(), 8);
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.cmbFilePath->itemText(0)), env.path(QStringLiteral("f8")));
        lw::ScriptedMsgBox msg;
        msg.answerFile(env.path(QStringLiteral("F5")).toUpper() == env.path(QStringLiteral("F5")) ? env.path(QStringLiteral("f5"))
                                                                                                   : env.path(QStringLiteral("f5")));
        dlg.cmdBrowse_Click();
        EXPECT_EQ(dlg.cmbFilePath->count(), 8);
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.cmbFilePath->currentText()), env.path(QStringLiteral("f5")));
        dlg.txtFileName->setText(QStringLiteral("x"));
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 1);
    }
    {
        // The next dialog starts in the folder chosen last, with the list as it was left.
        dlgExport dlg;
        dlg.Init(1, nullptr, QString());
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.cmbFilePath->currentText()), env.path(QStringLiteral("f5")));
        EXPECT_EQ(dlg.cmbFilePath->count(), 8);
    }
}

TEST(ExchangeFiles, AGridWrittenAsAWorkbookAndAsTextReadsBack)
{
    lwtest::TempDataDir dir;
    lwexchange::InstallWorkbookCodec();
    auto g = listGrid(3, 31);
    g->setTextMatrix(1, 1, QStringLiteral("固定资产，\"甲\"\n第二行"));
    g->setColDataType(2, int(lw::ui::FlexType::Double));
    g->setTextMatrix(1, 2, QStringLiteral("1234.5"));
    g->setRowHeight(1, 400);
    const QString tidy = dir.file(QStringLiteral("tidy.xlsx"));
    ASSERT_EQ(lwexchange::WriteGridWorkbook(g.get(), tidy, {true}), QString());
    QList<QStringList> rows;
    QString why;
    ASSERT_TRUE(lwoffice::readXlsxSheetTexts(tidy, 0, &rows, &why)) << why.toStdString();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(30), QStringLiteral("列30"));          // column AE
    EXPECT_EQ(rows[1].value(1), QStringLiteral("固定资产，\"甲\"\n第二行"));
    EXPECT_EQ(rows[1].value(2), QStringLiteral("1234.5"));
    EXPECT_EQ(rows[3].value(30), QStringLiteral("值3-30"));
    // The number is a number cell; every row takes the first data row's height in points (400 twips = 20 pt);
    // there is no fill.
    const QByteArray sheet = packagePart(tidy, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<c r=\"C2\" s=\"0\"><v>1234.5</v></c>") || sheet.contains("<c r=\"C2\"><v>1234.5</v></c>"))
        << sheet.left(2000).toStdString();
    EXPECT_TRUE(sheet.contains("defaultRowHeight=\"20\"")) << sheet.left(600).toStdString();
    EXPECT_FALSE(packagePart(tidy, "xl/styles.xml").contains("solid"));
    // Plain: the header keeps a light fill and rows their own height.
    const QString plain = dir.file(QStringLiteral("plain.xlsx"));
    ASSERT_EQ(lwexchange::WriteGridWorkbook(g.get(), plain, {false}), QString());
    EXPECT_TRUE(packagePart(plain, "xl/styles.xml").contains("solid"));
    EXPECT_FALSE(packagePart(plain, "xl/worksheets/sheet1.xml").contains("defaultRowHeight=\"20\""));
    // CSV: UTF-8 with a byte-order mark, quoted where needed.
    const QString csv = dir.file(QStringLiteral("list.csv"));
    ASSERT_EQ(lwexchange::WriteGridCsv(g.get(), csv), QString());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("\"固定资产，\"\"甲\"\"\n第二行\",1234.5,")));
    // A folder that does not exist: the reason, and no file.
    EXPECT_FALSE(lwexchange::WriteGridWorkbook(g.get(), dir.file(QStringLiteral("none/x.xlsx"))).isEmpty());
    EXPECT_FALSE(lwexchange::WriteGridCsv(g.get(), dir.file(QStringLiteral("none/x.csv"))).isEmpty());
}

TEST(ExchangeFiles, TheFieldExportWritesSeveralValuesALine)
{
    lwtest::TempDataDir dir;
    struct Case {
        const char *what;
        int fixedRows, dataRows, perLine;
        QList<QStringList> lines;   // texts of columns A, C, E … per line
    } cases[] = {
        {"one fixed row, 7 rows, 3 a line", 1, 7, 3,
         {{"值1-1", "值2-1", "值3-1"}, {"值4-1", "值5-1", "值6-1"}, {"值7-1"}}},
        {"two fixed rows: the first line ends at row 3", 2, 5, 3, {{"值2-1", "值3-1"}, {"值4-1", "值5-1", "值6-1"}}},
        {"0 a line counts as 1", 1, 2, 0, {{"值1-1"}, {"值2-1"}}},
        {"only the caption row: an empty sheet", 1, 0, 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto g = listGrid(c.dataRows, 3, c.fixedRows);
        const QString file = dir.file(QStringLiteral("field.xlsx"));
        ASSERT_EQ(lwexchange::WriteFieldWorkbook(g.get(), 1, c.perLine, file), QString());
        QList<QStringList> rows;
        QString why;
        ASSERT_TRUE(lwoffice::readXlsxSheetTexts(file, 0, &rows, &why)) << why.toStdString();
        QList<QStringList> lines;
        for (const QStringList &r : rows) {
            QStringList vals;
            for (int i = 0; i < r.size(); ++i) {
                if (i % 2 == 1)
                    EXPECT_TRUE(r.at(i).isEmpty());
                else
                    vals.append(r.at(i));
            }
            lines.append(vals);
        }
        QList<QStringList> expected;
        for (const QStringList &l : c.lines) {
            QStringList e;
            for (const QString &s : l)
                e.append(s);
            expected.append(e);
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST(ExchangeFiles, ADatabaseExportCarriesTheListTablesWithTheirIds)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values (7, 1, 1, '07', '库房')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values (41, 0, 'ZC41', '叉车', 7, 0)")));
    const QString file = env.path(QStringLiteral("list.db"));
    lwexchange::ListTables t{QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), {QStringLiteral("NoSuchTable")}};
    ASSERT_EQ(lwexchange::WriteListDatabase(*gDbAdo, t, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), file), QString());
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(file);
    db.SetReadOnly(true);
    ASSERT_TRUE(db.OpenDb());
    auto rs = db.OpenRs(QStringLiteral("Select ID, Code, Name, GroupID From EquipMent"));
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("叉车"));
    EXPECT_EQ(rs->Text(QStringLiteral("ID")), QStringLiteral("41"));
    auto grp = db.OpenRs(QStringLiteral("Select Count(*) From Equip_Group Where ID=7"));
    EXPECT_EQ(grp->Fields(0).Text(), QStringLiteral("1"));
    db.CloseDb();
    // No template, or no folder: the reason, and the target as it was.
    EXPECT_FALSE(lwexchange::WriteListDatabase(*gDbAdo, t, env.path(QStringLiteral("none.sys")), file).isEmpty());
    EXPECT_FALSE(lwexchange::WriteListDatabase(*gDbAdo, t, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"),
                                               env.path(QStringLiteral("none/list.db")))
                     .isEmpty());
    EXPECT_TRUE(QFile::exists(file));
}

// The re-import of a database file through the command's path (file dialog, messages): only a file that
// gave rows says 导入完成; a file of another list, one whose list tables are empty and a damaged file each
// say that nothing came in, and the live table keeps its rows.
TEST(ExchangeFiles, ReImportSaysNothingCameInUnlessRowsDid)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values (41, 0, 'ZC41', '叉车', 7, 0)")));
    // An exported file with the one card; the template itself (its list tables empty); a file of another
    // kind of list; a file that is no database.
    const QString full = env.path(QStringLiteral("full.db"));
    lwexchange::ListTables t{QString(), QStringLiteral("EquipMent"), {}};
    ASSERT_EQ(lwexchange::WriteListDatabase(*gDbAdo, t, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), full), QString());
    const QString empty = env.path(QStringLiteral("empty.db"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), empty));
    const QString other = env.path(QStringLiteral("other.db"));
    ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), other));
    QFile::setPermissions(other, QFile::permissions(other) | QFileDevice::WriteOwner);
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(other);
        ASSERT_TRUE(db.OpenDb()) << db.GetLastError().toStdString();
        ASSERT_TRUE(db.ExecSql(QStringLiteral("Drop Table EquipMent")));
        ASSERT_TRUE(db.ExecSql(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (9, 0, '09', '库房')")));
        db.CloseDb();
    }
    const QString damaged = env.path(QStringLiteral("damaged.db"));
    {
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        bytes.truncate(16);   // the SQLite signature and nothing behind it
        QFile d(damaged);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(bytes);
    }
    struct Case {
        const char *what;
        QString file;
        QString said;    // how the message starts
        int cards;       // cards afterwards
    } cases[] = {
        {"a file of another list", other, QStringLiteral("数据库文件中没有本列表的数据表【EquipMent】，没有导入任何记录！"), 1},
        {"the list tables empty", empty, QStringLiteral("数据库文件中本列表的数据表没有记录，没有导入任何记录！"), 1},
        {"a damaged file", damaged, QStringLiteral("不是有效的数据库文件，无法导入！"), 1},
        {"a file with a card", full, QStringLiteral("导入完成！"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ScriptedMsgBox msg;
        msg.answerFile(c.file).answer(lw::vbOK);
        mdlIO::ProcImportTable(QString(), QStringLiteral("EquipMent"), QString());
        ASSERT_EQ(msg.count(), 2);   // the file dialog, then the one message
        EXPECT_TRUE(msg.calls().at(1).text.startsWith(c.said)) << msg.calls().at(1).text.toStdString();
        if (c.cards == 2) {
            EXPECT_TRUE(msg.calls().at(1).text.contains(QStringLiteral("1条记录的编码或名称重复，已自动加上后缀字母。")));
        }
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")), QString::number(c.cards));
    }
    // The card came back beside the one it was exported from, with a new id: the code the set holds
    // took a suffix (the unique code rule refused it as it was) and the message says so.
    EXPECT_EQ(env.query(QStringLiteral("Select ID || '|' || Code From EquipMent Order By ID")),
              (QStringList{QStringLiteral("41|ZC41"), QStringLiteral("42|ZC41_B")}));
}

// A workbook of our writer and an .xls of xlwt load into a grid through the installed codec.
TEST(ExchangeFiles, GridsLoadWorkbooksThroughTheCodec)
{
    lwtest::TempDataDir dir;
    lwexchange::InstallWorkbookCodec();
    auto g = listGrid(2, 4);
    const QString xlsx = dir.file(QStringLiteral("g.xlsx"));
    ASSERT_EQ(lwexchange::WriteGridWorkbook(g.get(), xlsx), QString());
    lw::ui::FlexGrid back;
    back.loadGrid(xlsx, lw::ui::FlexFileKind::Excel, 0);
    ASSERT_EQ(back.rows(), 4);    // an empty header row, then the sheet
    EXPECT_EQ(back.textMatrix(1, 1), QStringLiteral("列1"));
    EXPECT_EQ(back.textMatrix(3, 3), QStringLiteral("值2-3"));
    const QString xls = dir.file(QStringLiteral("g.xls"));
    const QJsonArray spec{QJsonObject{{QStringLiteral("name"), QStringLiteral("S")},
                                      {QStringLiteral("cells"), QJsonArray{QJsonArray{0, 0, QStringLiteral("编码")},
                                                                           QJsonArray{1, 0, 7.25}}}}};
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), xls,
                                                 QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed (scripts/setup-deps)";
    back.loadGrid(xls, lw::ui::FlexFileKind::Excel, 0);
    EXPECT_EQ(back.textMatrix(1, 0), QStringLiteral("编码"));
    EXPECT_EQ(back.textMatrix(2, 0), QStringLiteral("7.25"));
    EXPECT_THROW(back.loadGrid(dir.file(QStringLiteral("none.xlsx")), lw::ui::FlexFileKind::Excel, 0), lw::ui::FlexIoError);
}

TEST(ExchangeFiles, ThePreviewReadersGiveOneLayoutForEverySource)
{
    lwtest::TempDataDir dir;
    lwexchange::InstallWorkbookCodec();
    const CalcParmDic fields = lwtest::FieldDic({{QStringLiteral("Code"), QStringLiteral("编码")},
                                                 {QStringLiteral("Name"), QStringLiteral("名称")},
                                                 {QStringLiteral("Code2"), QStringLiteral("编码")},
                                                 {QStringLiteral("Price"), QStringLiteral("单价")}});
    // A workbook whose first row holds titles: one equal to a caption, one with a trailing blank, one empty.
    lwoffice::XlsxSheet s;
    const QStringList titles = {QStringLiteral("编码"), QStringLiteral("名称 "), QString(), QStringLiteral("单价")};
    for (int c = 0; c < titles.size(); ++c)
        if (!titles.at(c).isEmpty())
            s.cells.push_back({0, c, QVariant(titles.at(c)), -1});
    s.cells.push_back({1, 0, QVariant(QStringLiteral(" A1 ")), -1});
    s.cells.push_back({1, 2, QVariant(QStringLiteral("x")), -1});
    s.cells.push_back({1, 3, QVariant(12.5), -1});
    s.cells.push_back({3, 0, QVariant(QStringLiteral("A3")), -1});
    const QString xlsx = dir.file(QStringLiteral("src.xlsx"));
    QString why;
    ASSERT_TRUE(lwoffice::writeXlsx(xlsx, s, &why));
    lw::ui::FlexGrid g;
    // The ordinary way: the titles in the header and mapping rows, then matched.
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, xlsx, lwexchange::kSourceExcel, QString(), 0, true, &why)) << why.toStdString();
    lwexchange::AutoMatch(&g, fields, 0);
    ASSERT_EQ(g.rows(), 5);       // header, mapping, three data rows (the empty one kept)
    EXPECT_EQ(g.colKey(1), QStringLiteral("Code"));      // the first field of a repeated caption
    EXPECT_EQ(g.colKey(2), QString());                    // a trailing blank is no match
    EXPECT_EQ(g.colKey(3), QString());
    EXPECT_EQ(g.colKey(4), QStringLiteral("Price"));
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral(" A1 "));   // workbook cells keep their text
    EXPECT_EQ(g.textMatrix(2, 4), QStringLiteral("12.5"));
    EXPECT_EQ(g.textMatrix(2, 0), QStringLiteral("1"));
    EXPECT_TRUE(lwexchange::AnyColumnMapped(&g, fields));
    // "重新载入": the titles arrive as the first data row and leave once matched.
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, xlsx, lwexchange::kSourceExcel, QString(), 0, false, &why));
    EXPECT_EQ(g.rows(), 6);
    lwexchange::AutoMatch(&g, fields, 1);
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("编码"));
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("编码"));
    EXPECT_EQ(g.textMatrix(1, 3), QString());             // the empty title stays unmapped
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral(" A1 "));
    // A choice in the mapping row; "无" unmaps.
    lwexchange::ApplyMappingChoice(&g, fields, 3, QStringLiteral("名称"));
    EXPECT_EQ(g.colKey(3), QStringLiteral("Name"));
    lwexchange::ApplyMappingChoice(&g, fields, 3, QStringLiteral("无"));
    EXPECT_EQ(g.colKey(3), QString());
    EXPECT_EQ(g.textMatrix(0, 3), QStringLiteral("无"));

    // CSV: UTF-8 with quotes, commas and line breaks in fields; the header takes the first line, no match
    // yet; the keys come from the header at import time.
    const QString csv = dir.writeText(QStringLiteral("a.csv"),
                                      QStringLiteral("编码,名称,备注\r\nC1,\"桌,子\",\"两\r\n行\"\r\nC2,\"说\"\"明\"\"\",\r\n"));
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, csv, lwexchange::kSourceCsv, QString(), 0, true, &why));
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("名称"));
    EXPECT_EQ(g.textMatrix(1, 2), QString());
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("桌,子"));
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("两\r\n行"));
    EXPECT_EQ(g.textMatrix(3, 2), QStringLiteral("说\"明\""));
    EXPECT_EQ(g.colKey(1), QString());
    lwexchange::SetColKeys(&g, fields);
    EXPECT_EQ(g.colKey(1), QStringLiteral("Code"));
    // CSV in GB18030.
    QStringEncoder gb("GB18030");
    const QByteArray gbBytes = gb(QStringLiteral("编码,名称\r\n甲1,设备乙\r\n"));
    const QString gbFile = dir.file(QStringLiteral("gb.csv"));
    QFile f(gbFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbBytes);
    f.close();
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, gbFile, lwexchange::kSourceCsv, QString(), 0, true, &why));
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("设备乙"));
    // A header-only CSV: header and mapping rows only.
    const QString headOnly = dir.writeText(QStringLiteral("h.csv"), QStringLiteral("编码,名称\r\n"));
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, headOnly, lwexchange::kSourceCsv, QString(), 0, true, &why));
    EXPECT_EQ(g.rows(), 2);
    // 70,000 rows.
    QString big = QStringLiteral("编码,名称\n");
    for (int i = 0; i < 70000; ++i)
        big += QStringLiteral("C%1,N%1\n").arg(i);
    const QString bigFile = dir.writeText(QStringLiteral("big.csv"), big);
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, bigFile, lwexchange::kSourceCsv, QString(), 0, true, &why));
    EXPECT_EQ(g.rows(), 70002);
    EXPECT_EQ(g.textMatrix(70001, 1), QStringLiteral("C69999"));
    // A file that is no workbook: the reason, the preview as it was.
    EXPECT_FALSE(lwexchange::ReadSourceIntoPreview(&g, csv, lwexchange::kSourceExcel, QString(), 0, true, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(g.rows(), 70002);
}

TEST(ExchangeFiles, ADatabaseFileListsItsTablesAndReadsOneTrimmed)
{
    lwtest::TempDataDir dir;
    const QString file = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(file);
        ASSERT_TRUE(db.OpenDb());
        ASSERT_TRUE(db.ExecSql(QStringLiteral("Create Table TSrc (ID INTEGER PRIMARY KEY, Code VARCHAR(10), Name VARCHAR(20))")));
        ASSERT_TRUE(db.ExecSql(QStringLiteral("Insert Into TSrc (ID, Code, Name) Values (1, ' K1 ', Null)")));
        db.CloseDb();
    }
    QStringList tables;
    QString why;
    ASSERT_TRUE(lwexchange::ListSourceParts(file, lwexchange::kSourceDatabase, &tables, &why)) << why.toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("TSrc")));
    lw::ui::FlexGrid g;
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, file, lwexchange::kSourceDatabase, QStringLiteral("TSrc"), 0, true, &why));
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("Code"));
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("K1"));
    EXPECT_EQ(g.textMatrix(2, 3), QString());
    // A text file is neither a SQLite file nor an Access file.
    const QString bad = dir.writeText(QStringLiteral("bad.mdb"), QStringLiteral("hello"));
    EXPECT_FALSE(lwexchange::ListSourceParts(bad, lwexchange::kSourceDatabase, &tables, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("SQLite 数据库"))) << why.toStdString();
}

TEST(ExchangeFiles, CellsAreConvertedByFieldKind)
{
    using lwexchange::ConvertCell;
    const QDate today = QDate::currentDate();
    struct Case {
        const char *text;
        int kind;
        bool records, defaultDate;
        QVariant expected;
    } cases[] = {
        {"12.5kg", mdlRpt::kFieldKindNumeric, true, false, 12.5},
        {"", mdlRpt::kFieldKindNumeric, true, false, QVariant()},
        {"", mdlRpt::kFieldKindNumeric, false, false, 0.0},
        {"abc", mdlRpt::kFieldKindNumeric, true, false, 0.0},
        {" -3 ", mdlRpt::kFieldKindNumeric, true, false, -3.0},
        {"inf", mdlRpt::kFieldKindNumeric, true, false, 0.0},
        {"2024-1-31", mdlRpt::kFieldKindDate, true, false, QDate(2024, 1, 31)},
        {"2024-02-30", mdlRpt::kFieldKindDate, true, false, QVariant()},
        {"24-1-31", mdlRpt::kFieldKindDate, true, false, QVariant()},
        {"24-01-31", mdlRpt::kFieldKindDate, true, false, QVariant()},   // two-digit year first: no year 24
        {"15.06.24", mdlRpt::kFieldKindDate, true, false, QVariant()},   // day first, not the year 15
        {"2024-01-31", mdlRpt::kFieldKindDate, true, false, QDate(2024, 1, 31)},
        {"2024/2/29", mdlRpt::kFieldKindDate, true, false, QDate(2024, 2, 29)},
        {"2024年3月1日", mdlRpt::kFieldKindDate, true, false, QDate(2024, 3, 1)},
        {"2024-13-45", mdlRpt::kFieldKindDate, true, false, QVariant()},
        {"2024-13-45", mdlRpt::kFieldKindDate, true, true, QVariant()}, // the default date is for empty cells
        {"", mdlRpt::kFieldKindDate, true, true, today},
        {"", mdlRpt::kFieldKindDate, true, false, QVariant()},
        {"2023-02-29", mdlRpt::kFieldKindDate, false, false, today},
        {"True", mdlRpt::kFieldKindBoolean, true, false, true},
        {"", mdlRpt::kFieldKindBoolean, true, false, false},
        {"是", mdlRpt::kFieldKindBoolean, true, false, false},
        {"  text  ", mdlRpt::kFieldKindOther, true, false, QStringLiteral("text")},
        {"  text  ", mdlRpt::kFieldKindOther, false, false, QStringLiteral("  text  ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(ConvertCell(QString::fromUtf8(c.text), c.kind, c.records, c.defaultDate), c.expected);
    }
    EXPECT_EQ(lwexchange::ConvertCell(QStringLiteral("2024-01-31 08:30"), mdlRpt::kFieldKindDate, true, false),
              QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 30))));
}

TEST(ExchangeFiles, TheImportCommandRefusesAnEmptyOrUnmappedPreview)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    dlgImpData dlg;
    lw::ui::FlexGrid target;
    dlg.Init(nullptr, 0, 0, QString(), QStringLiteral("TImpMain"), &target, QStringLiteral("资产"), 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("导入记录[资产]"));
    EXPECT_TRUE(dlg.mstrFieldList.startsWith(QStringLiteral("无|")));
    dlg.mdicField = lwtest::FieldDic({{QStringLiteral("Code"), QStringLiteral("编码")}});
    lw::ScriptedMsgBox msg;
    struct Case {
        const char *what;
        QStringList titles;
        QList<QStringList> rows;
        bool selectedOnly;
        const char *message;
    } cases[] = {
        {"no source columns", {}, {}, false, "无数据内容可导入！      "},
        {"header and mapping rows only", {QStringLiteral("编码")}, {}, false, "无数据内容可导入！      "},
        {"selected rows, none selected", {QStringLiteral("编码")}, {{QStringLiteral("A")}}, true, "请选定数据内容，再导入！      "},
        {"no column mapped", {QStringLiteral("代号")}, {{QStringLiteral("A")}}, false,
         "请至少选定一列匹配，在第一行中下拉选择，再导入！      "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwexchange::ResetPreview(dlg.grdTbl);
        dlg.grdTbl->setCols(int(c.titles.size()) + 1);
        dlg.grdTbl->setRows(2 + int(c.rows.size()));
        for (int i = 0; i < c.titles.size(); ++i)
            dlg.grdTbl->setTextMatrix(0, i + 1, c.titles.at(i));
        for (int r = 0; r < c.rows.size(); ++r)
            dlg.grdTbl->setTextMatrix(r + 2, 1, c.rows.at(r).value(0));
        dlg.optRang[c.selectedOnly ? 1 : 0]->setChecked(true);
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.ProcImpData());
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
    }
}

// Owner rows through the import dialog: after a property-row import the owner's tab gets only the rows
// imported for that owner (the others are stored for theirs); a code list shown as a tree stores its
// entries under the list's id, also when the shared dialog was used before for another list.
TEST(ExchangeFiles, OwnerRowsGoToTheirOwnerAndTreeEntriesToTheirList)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::CreateExchangeTables(*gDbAdo);
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into TImpMain (ID, ObjID, GroupID, Code, Name) Values (11, 2, 2, 'B9', '柜子')")));
    auto fill = [](dlgImpData &dlg, const QStringList &titles, const QList<QStringList> &rows) {
        lwexchange::ResetPreview(dlg.grdTbl);
        dlg.grdTbl->setCols(int(titles.size()) + 1);
        dlg.grdTbl->setRows(2 + int(rows.size()));
        for (int i = 0; i < titles.size(); ++i)
            dlg.grdTbl->setTextMatrix(0, i + 1, titles.at(i));
        for (int r = 0; r < rows.size(); ++r)
            for (int i = 0; i < rows.at(r).size(); ++i)
                dlg.grdTbl->setTextMatrix(r + 2, i + 1, rows.at(r).at(i));
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol, dlg.chkDftDate})
            box->setChecked(false);
        dlg.optRang[0]->setChecked(true);
    };
    {
        // The tab of record 10 (A001) is open; the file holds rows for A001, for B9 and one without an owner.
        dlgImpData dlg;
        lw::ui::FlexGrid tab;   // the tab's grid: its columns keyed by field
        tab.setCols(3);
        tab.setRows(1);
        tab.setColKey(1, QStringLiteral("ObjID"));
        tab.setColKey(2, QStringLiteral("Name"));
        dlg.Init(nullptr, 10, 0, QStringLiteral("TImpMain"), QStringLiteral("TImpProp"), &tab, QStringLiteral("属性"), 2);
        dlg.mdicField = lwtest::FieldDic({{QStringLiteral("ObjCode"), QStringLiteral("资产编码")},
                                          {QStringLiteral("Name"), QStringLiteral("名称")}});
        fill(dlg, {QStringLiteral("资产编码"), QStringLiteral("名称")},
             {{QStringLiteral("A001"), QStringLiteral("甲行")}, {QStringLiteral("B9"), QStringLiteral("乙行")},
              {QString(), QStringLiteral("丙行")}});
        const int before = tab.rows();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_EQ(env.query(QStringLiteral("Select ObjID || '|' || Name From TImpProp Order By ID")),
                  (QStringList{QStringLiteral("10|甲行"), QStringLiteral("11|乙行"), QStringLiteral("10|丙行")}));
        const int nameCol = tab.colIndex(QStringLiteral("Name"));
        ASSERT_GE(nameCol, 0);
        QStringList shown;
        for (int r = before; r < tab.rows(); ++r)
            shown.append(tab.textMatrix(r, nameCol));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("甲行"), QStringLiteral("丙行")}));
    }
    {
        // The shared dialog, used first for a record list of group 3, then for the tree of list 7.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From TImpProp")));
        dlgImpData dlg;
        lw::ui::FlexGrid list;
        dlg.Init(nullptr, 3, 0, QStringLiteral("TImpGroup"), QStringLiteral("TImpMain"), &list, QStringLiteral("资产"), 0);
        dlg.InitTree(nullptr, nullptr, 0, QStringLiteral("TImpProp"), 7);
        dlg.mdicField = lwtest::FieldDic({{QStringLiteral("Code"), QStringLiteral("编码")}, {QStringLiteral("Name"), QStringLiteral("名称")}});
        fill(dlg, {QStringLiteral("编码"), QStringLiteral("名称")},
             {{QStringLiteral("01"), QStringLiteral("北区")}, {QStringLiteral("02"), QStringLiteral("南区")}});
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_EQ(env.query(QStringLiteral("Select ObjID || '|' || Code From TImpProp Order By ID")),
                  (QStringList{QStringLiteral("7|01"), QStringLiteral("7|02")}));
    }
}

// "重新载入" reads the first sheet with the grid's own loader: the mapping row and every sheet row are shown
// alike (yellow, black, 9 points, not bold, whatever the grid's font), the title row leaves once matched; a
// sheet without any row leaves the import off.
TEST(ExchangeFiles, TheReloadedSheetShowsEveryRowMarkedAndAnEmptySheetLeavesImportOff)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    dlgImpData dlg;
    dlg.mdicField = lwtest::FieldDic({{QStringLiteral("Code"), QStringLiteral("编码")}});
    QFont big = dlg.grdTbl->font();
    big.setPointSize(12);
    big.setBold(true);
    dlg.grdTbl->setFont(big);
    lwoffice::XlsxSheet s;
    s.cells.push_back({0, 0, QVariant(QStringLiteral("编码")), -1});
    s.cells.push_back({0, 1, QVariant(QStringLiteral("其他")), -1});
    for (int r = 1; r <= 3; ++r)
        s.cells.push_back({r, 0, QVariant(QStringLiteral("C%1").arg(r)), -1});
    const QString xlsx = dir.file(QStringLiteral("sheet.xlsx"));
    QString why;
    ASSERT_TRUE(lwoffice::writeXlsx(xlsx, s, &why)) << why.toStdString();
    ASSERT_TRUE(dlg.FillTableEx(0, xlsx));
    ASSERT_EQ(dlg.grdTbl->rows(), 5); // header, mapping, three rows; the titles gone
    EXPECT_EQ(dlg.grdTbl->textMatrix(2, 1), QStringLiteral("C1"));
    EXPECT_EQ(dlg.grdTbl->colKey(1), QStringLiteral("Code"));
    EXPECT_TRUE(dlg.actImport->isEnabled());
    for (int r = 1; r < dlg.grdTbl->rows(); ++r) {
        for (int c = 1; c < dlg.grdTbl->cols(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(dlg.grdTbl->cell(lw::ui::FlexCellProp::BackColor, r, c).toUInt(), lwexchange::kMappingRowColour);
            EXPECT_EQ(dlg.grdTbl->cell(lw::ui::FlexCellProp::ForeColor, r, c).toUInt(), 0u);
            EXPECT_EQ(dlg.grdTbl->cell(lw::ui::FlexCellProp::FontSize, r, c).toDouble(), 9.0);
            EXPECT_FALSE(dlg.grdTbl->cell(lw::ui::FlexCellProp::FontBold, r, c).toBool());
        }
    }
    // The header keeps the grid's own look.
    EXPECT_NE(dlg.grdTbl->cell(lw::ui::FlexCellProp::BackColor, 0, 1).toUInt(), lwexchange::kMappingRowColour);

    lwoffice::XlsxSheet empty;
    const QString blank = dir.file(QStringLiteral("blank.xlsx"));
    ASSERT_TRUE(lwoffice::writeXlsx(blank, empty, &why)) << why.toStdString();
    dlg.optDbType[0]->setChecked(true);
    dlg.txtFile->setText(blank);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK).answer(lw::vbOK);
    dlg.LoadImpFile(1);
    EXPECT_FALSE(dlg.actImport->isEnabled());
    EXPECT_EQ(msg.last().text, QStringLiteral("无数据内容可导入！      "));
    EXPECT_FALSE(dlg.FillTableEx(0, blank));
    EXPECT_EQ(dlg.grdTbl->rows(), 2); // no rows of the earlier sheet under the empty one's name
}

// Other subsystems ask the registry for the import entry points by name (the goods catalogue does): each
// reaches the one shared import dialog, set up for that caller.
TEST(ExchangeFiles, TheImportOpenersByNameReachTheSharedDialog)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    const lwtest::AllowQtWarnings platform; // the off-screen platform cannot raise the import window
    mdlSystem::registerExchange();
    auto &r = lwcore::Registry::instance();
    lw::ui::FlexGrid goods;
    auto request = [&goods](const char *member, QVariantList args) {
        lwcore::WindowRequest q;
        q.target = QStringLiteral("mdlIO.") + QString::fromLatin1(member);
        q.calls << lwcore::SetupCall{QString::fromLatin1(member), args};
        return q;
    };
    const QVariant grid = QVariant::fromValue<QObject *>(&goods);
    const QVariant none = QVariant::fromValue<QObject *>(nullptr);
    ASSERT_TRUE(r.windowOpener(QStringLiteral("mdlIO.ProcImport")));
    EXPECT_EQ(r.windowOpener(QStringLiteral("mdlIO.ProcImport"))(
                  request("ProcImport", {none, 0, 0, QString(), QStringLiteral("TImpMain"), grid, QStringLiteral("商品资料")})),
              QString());
    dlgImpData *dlg = dlgImpData::Shared();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->mstrTable, QStringLiteral("TImpMain"));
    EXPECT_EQ(dlg->mlngImpType, 0);
    EXPECT_EQ(dlg->mgrdParent.data(), &goods);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入记录[商品资料]"));
    // Goods lines: the same window, set up again for the new caller.
    EXPECT_EQ(r.windowOpener(QStringLiteral("mdlIO.GridImportMtl"))(request("GridImportMtl", {none, grid, 154, QString(), -1})),
              QString());
    EXPECT_EQ(dlgImpData::Shared(), dlg);
    EXPECT_EQ(dlg->mlngImpType, 1);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入记录"));
    // A call the opener does not know, or one without its arguments, is named and opens nothing new.
    EXPECT_FALSE(r.windowOpener(QStringLiteral("mdlIO.ProcImportProp"))(request("ProcImportProp", {none, 0})).isEmpty());
    EXPECT_FALSE(r.windowOpener(QStringLiteral("mdlIO.ProcImport"))(request("Other", {})).isEmpty());
    EXPECT_EQ(dlg->mlngImpType, 1);
    dlg->close();
    QApplication::processEvents();
}

// Every record-browser command owned by data exchange reaches an opener once the subsystem registers (a
// missing one would show the placeholder); 1533 is the empty command: it asks and changes nothing.
TEST(ExchangeFiles, EveryBrowserCommandOfTheExchangeReachesItsOpener)
{
    mdlSystem::registerExchange();
    int seen = 0;
    for (const lwrecords::BrowserCommand &row : lwrecords::BrowserCommandTable()) {
        if (row.owner != lwrecords::CommandOwner::Exchange)
            continue;
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(bool(lwrecords::GetBrowserOpener(QString::fromLatin1(row.target))));
        ++seen;
    }
    EXPECT_GT(seen, 0);
    const lwrecords::BrowserCommand *empty = lwrecords::FindBrowserCommand(1533);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->target, "mdlIO.ProcEmpty");
    lw::ScriptedMsgBox msg; // any message would be unexpected
    lwrecords::OpenerCall call;
    call.row = empty;
    EXPECT_TRUE(lwrecords::GetBrowserOpener(QStringLiteral("mdlIO.ProcEmpty"))(call));
    EXPECT_EQ(msg.count(), 0);
}

TEST(ExchangeFiles, TheReCodingDialogStartsWithItsDefaultsAndKeepsWhatOkChose)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    {
        dlgReCode dlg;
        EXPECT_EQ(dlg.mRet, 2);
        EXPECT_TRUE(dlg.optType[0]->isChecked());
        EXPECT_TRUE(dlg.optRange[0]->isChecked());
        EXPECT_TRUE(dlg.optReCodeType[0]->isChecked());
        EXPECT_EQ(dlg.txtPreCode->text(), QStringLiteral("A"));
        EXPECT_EQ(dlg.txtCodeLen->text(), QStringLiteral("6"));
        EXPECT_FALSE(dlg.chkAddTpye[0]->isChecked());
        EXPECT_TRUE(dlg.chkAddTpye[1]->isChecked());
        EXPECT_FALSE(dlg.chkRecodeAutoExport->isChecked());
        EXPECT_EQ(dlg.txtStartNo->text(), QStringLiteral("0"));
        dlg.optType[1]->setChecked(true);
        dlg.optRange[1]->setChecked(true);
        dlg.optReCodeType[0]->setChecked(true);
        dlg.txtPreCode->setText(QStringLiteral("ZC"));
        dlg.txtCodeLen->setText(QStringLiteral("4"));
        dlg.chkStartNo->setChecked(true);
        dlg.txtStartNo->setText(QStringLiteral("100"));
        dlg.chkRecodeAutoExport->setChecked(true);
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 1);
        const mdlDoc::ReCodeOptions o = dlg.Options();
        EXPECT_EQ(o.type, 1);
        EXPECT_EQ(o.preCode, QStringLiteral("ZC"));
        EXPECT_EQ(o.codeLen, 4);
        EXPECT_EQ(o.startNo, 100);
    }
    {
        dlgReCode dlg;
        EXPECT_TRUE(dlg.optType[1]->isChecked());
        EXPECT_TRUE(dlg.optRange[1]->isChecked());
        EXPECT_EQ(dlg.txtPreCode->text(), QStringLiteral("ZC"));
        EXPECT_EQ(dlg.txtCodeLen->text(), QStringLiteral("4"));
        EXPECT_TRUE(dlg.chkStartNo->isChecked());
        EXPECT_EQ(dlg.txtStartNo->text(), QStringLiteral("100"));
        EXPECT_TRUE(dlg.chkRecodeAutoExport->isChecked());
        // A length that is no number keeps the dialog open.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        dlg.txtCodeLen->setText(QStringLiteral("x"));
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 2);
    }
}

} // namespace

namespace {

// The workbook class over the office layer: what it writes, the file holds when it is opened again.
TEST(ExchangeFiles, TheWorkbookClassKeepsCellsNamesAndLayoutAcrossASave)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("book.xlsx"));
    {
        clsExcel x;
        ASSERT_TRUE(x.OpenExcelBook(file, false));    // a new book when the file is missing
        EXPECT_EQ(x.SheetCount(), 1);
        x.SetCell(1, QStringLiteral("2"), 28, QStringLiteral("AB列"));   // column 28 is AB
        x.WriteToCell(12.5, 1, QStringLiteral("B"), 70000, 4, true);
        x.WriteCellName(QStringLiteral("Total"), 1, QStringLiteral("B"), 70000);
        x.WriteToHeadByColumn(QStringLiteral("Price"), 1, 1);              // 0 is A: column B
        x.SetColumnWidth(1, QStringLiteral("B"), QStringLiteral("C"), 1500);
        x.SetRowHeight(1, 1, 40, 225);
        x.MergeCells(1, 1, 3, 3, 4);
        x.SetRowHidden(1, 5, true);
        x.SetPageBreakByRow(1, 20);
        x.AddSheet(QStringLiteral("封面"));
        EXPECT_EQ(x.SheetName(1), QStringLiteral("封面"));
        ASSERT_TRUE(x.CloseExcel(true));
    }
    clsExcel y;
    ASSERT_TRUE(y.OpenExcelBook(file, false));
    ASSERT_EQ(y.SheetCount(), 2);
    EXPECT_EQ(y.GetCell(2, 2, QStringLiteral("AB")), QVariant(QStringLiteral("AB列")));
    EXPECT_EQ(y.GetCellByColumn(2, 70000, 2), QVariant(12.5));
    EXPECT_EQ(y.GetCellByName(2, QStringLiteral("Total")), QVariant(12.5));
    EXPECT_EQ(y.GetCellName(2, QStringLiteral("B"), 70000), QStringLiteral("Total"));
    EXPECT_EQ(y.GetColumnByKey(2, QStringLiteral("Price")), 2);
    EXPECT_EQ(y.GetCellByKey(2, QStringLiteral("Price"), 70000), QVariant(12.5));
    EXPECT_NEAR(y.GetColumnWidth(2, QStringLiteral("C")), 1500, 15);
    EXPECT_NEAR(y.GetRowHeight(2, 40), 225, 1);          // 225 twips = 11.25 points
    EXPECT_TRUE(y.IsRowHidden(2, 5));
    EXPECT_FALSE(y.IsRowHidden(2, 4));
    EXPECT_NEAR(y.GetCellRight(2, QStringLiteral("B"), 1) - y.GetCellLeft(2, QStringLiteral("B"), 1), 75, 1);
    const QVariantList block = y.GetCellValue(2, 70000, 1, 2, 70000).toList();
    ASSERT_EQ(block.size(), 1);
    EXPECT_EQ(block.at(0).toList().value(1), QVariant(12.5));
    EXPECT_EQ(y.AddLine(1, 0, 0, 10, 10), nullptr);       // shapes need a spreadsheet program
    y.CloseExcel(false);
    // A file that is no workbook: the message, and false.
    const QString bad = dir.writeText(QStringLiteral("bad.xlsx"), QStringLiteral("text"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    clsExcel z;
    EXPECT_FALSE(z.OpenExcelBook(bad, false));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("打开Excel时出错")));
}

} // namespace

// Outside files as the import dialog meets them: cells read as the user's files hold them, every kind of
// source (empty, damaged, of another kind than the option, with a hidden sheet, in an uncertain encoding)
// loaded or refused with its reason and never ending the program, and a workbook of asset cards imported
// into the demo set through the dialog's own command, with the check before writing.
#include "BuildPaths.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlString.h"
#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/ReImport.h"
#include "exchange/dlgImpData.h"
#include "exchange/mdlIO.h"
#include "fields/mdlRptFieldKind.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTest>

#include <functional>

#include "OtherProgramRead.h"

#include <gtest/gtest.h>

namespace {

// An .xlsx written by hand (zip and XML), as another program writes it; see make-xlsx.py.
bool makeXlsx(const QString &path, const QByteArray &json)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {lwtest::sourceDir() + QStringLiteral("/tests/exchange/make-xlsx.py"), path,
                                                 QString::fromUtf8(json)});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// A CSV file written by Python's csv module; see make-csv.py.
bool makeCsv(const QString &path, const QByteArray &json, const QString &encoding = QStringLiteral("utf-8"),
             const QString &delimiter = QStringLiteral(","))
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {lwtest::sourceDir() + QStringLiteral("/tests/exchange/make-csv.py"), path,
                                                 QString::fromUtf8(json), encoding, delimiter});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The shipped definitions (the lists' captions, the entry forms' required fields) as the configuration
// database for one test.
struct ConfigDb {
    explicit ConfigDb(const QString &file)
    {
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(file);
        gDbSys->OpenDb();
    }
    ~ConfigDb() { gDbSys.reset(); }
};

// The dialog opened for a record list and the file loaded, every option off.
void openForList(dlgImpData &dlg, lw::ui::FlexGrid &target, int group, int gridType, const QString &groupTable,
                 const QString &table, const QString &file)
{
    dlg.Init(nullptr, group, gridType, groupTable, table, &target, QStringLiteral("导入"), 0);
    for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol, dlg.chkDftDate})
        box->setChecked(false);
    dlg.optRang[0]->setChecked(true);
    dlg.txtFile->setText(file);
    dlg.LoadImpFile(0);
}

QString writeBytes(const lwtest::TempDataDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.file(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

TEST(ImportSources, CellsAreReadAsTheUsersFilesHoldThem)
{
    using lwexchange::ReadCell;
    constexpr int num = mdlRpt::kFieldKindNumeric, date = mdlRpt::kFieldKindDate, yes = mdlRpt::kFieldKindBoolean;
    struct Case {
        const char *text;
        int kind;
        bool percentField;
        QVariant value;
        bool readable;
    } cases[] = {
        {"1,234.50", num, false, 1234.5, true},
        {"￥1,234.50", num, false, 1234.5, true},
        {"¥ 1,234.50", num, false, 1234.5, true},
        {"-1,234.56", num, false, -1234.56, true},
        {"-￥1,234.56", num, false, -1234.56, true},
        {"(1,234.00)", num, false, -1234.0, true},
        {"1234元", num, false, 1234.0, true},
        {"12.50%", num, false, 0.125, true},
        {"5%", num, true, 5.0, true},          // a rate held in per cent
        {"１２３", num, false, 123.0, true},
        {"１，２３４．５", num, false, 1234.5, true},
        {"1,23", num, false, 1.0, false},      // a separator out of place
        {"abc", num, false, 0.0, false},
        {"12.5kg", num, false, 12.5, false},
        {"", num, false, QVariant(), true},
        {"15/03/2026", date, false, QDate(2026, 3, 15), true},
        {"3/15/2026", date, false, QDate(2026, 3, 15), true},
        {"２０２６－０３－１５", date, false, QDate(2026, 3, 15), true},
        {"２０２６年３月１５日", date, false, QDate(2026, 3, 15), true},
        {"20260315", date, false, QDate(2026, 3, 15), true},
        {"2026-02-30", date, false, QVariant(), false},
        {"32/01/2026", date, false, QVariant(), false},
        {"24-1-31", date, false, QVariant(), false},
        {"True", yes, false, true, true},
        {"是", yes, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const lwexchange::CellReading r = ReadCell(QString::fromUtf8(c.text), c.kind, true, false, c.percentField);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.readable, c.readable);
    }
}

TEST(ImportSources, EverySourceLoadsOrIsRefusedWithItsReasonAndNeverEndsTheProgram)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString good = dir.file(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(makeXlsx(good, R"([{"name":"旧表","hidden":true,"rows":[["隐藏"],["x"]]},
        {"name":"资产","rows":[["编码","账号"],[{"v":123,"fmt":"00000"},6222021234567890],["C2",1.5]]},
        {"name":"空表","rows":[]}])"))
        << "python3 is needed";
    const QString emptyBook = dir.file(QStringLiteral("emptybook.xlsx"));
    ASSERT_TRUE(makeXlsx(emptyBook, R"([{"name":"Sheet1","rows":[]}])"));
    const QString zero = writeBytes(dir, QStringLiteral("zero.csv"), QByteArray());
    const QString fake = dir.writeText(QStringLiteral("fake.xlsx"), QStringLiteral("编码,名称\r\nA,B\r\n"));
    const QString damagedDb = writeBytes(dir, QStringLiteral("damaged.db"),
                                         QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a'));

    dlgImpData dlg;
    lw::ScriptedMsgBox msg;
    struct Case {
        const char *what;
        QString path;
        int option;       // the source option on before the load
        int mode;         // 0 "…", 1 "重新载入"
        const char *message; // part of the message told, "" none
        int cols;         // the preview's columns afterwards (1: none)
        bool importOn;
        int kindAfter;
    } cases[] = {
        {"a 0-byte CSV at 重新载入", zero, 2, 1, "无数据内容可导入！", 1, false, 2},
        {"an empty workbook opened through …", emptyBook, 0, 0, "无数据内容可导入！", 1, false, 0},
        {"a workbook picked while on CSV is read as a workbook, its first visible sheet", good, 2, 0, "", 3, true, 0},
        {"a text file named .xlsx is refused and no earlier rows stay", fake, 0, 0, "不是", 1, false, 0},
        {"a workbook at 重新载入 fills the sheet list as well", good, 0, 1, "", 3, true, 0},
        {"a file that does not exist is named", dir.file(QStringLiteral("none.csv")), 2, 0, "文件不存在", 1, false, 2},
        {"a damaged SQLite file is refused with its reason", damagedDb, 1, 0, "不是有效的数据库", 1, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = msg.count();
        if (*c.message)
            msg.answer(lw::vbOK);
        dlg.optDbType[c.option]->setChecked(true);
        dlg.txtFile->setText(c.path);
        EXPECT_NO_THROW(dlg.LoadImpFile(c.mode));
        if (*c.message) {
            ASSERT_EQ(msg.count(), before + 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), before) << msg.last().text.toStdString();
        }
        EXPECT_EQ(dlg.grdTbl->cols(), c.cols);
        EXPECT_EQ(dlg.actImport->isEnabled(), c.importOn);
        EXPECT_TRUE(dlg.optDbType[c.kindAfter]->isChecked());
        if (c.cols > 1) {
            // The hidden first sheet is passed over but can be chosen; codes and long numbers keep their digits.
            EXPECT_EQ(dlg.cmbSheet->count(), 3);
            EXPECT_EQ(dlg.cmbSheet->currentText(), QStringLiteral("资产"));
            const int first = dlg.grdTbl->rows() - 2; // the data row of 00123
            EXPECT_EQ(dlg.grdTbl->textMatrix(first, 1), QStringLiteral("00123"));
            EXPECT_EQ(dlg.grdTbl->textMatrix(first, 2), QStringLiteral("6222021234567890"));
        }
    }
    // An empty sheet chosen in 工作表 after a full one: told, and the full one's rows do not stay.
    msg.answer(lw::vbOK);
    dlg.optDbType[0]->setChecked(true);
    dlg.txtFile->setText(good);
    dlg.LoadImpFile(0);
    ASSERT_EQ(dlg.grdTbl->cols(), 3);
    dlg.cmbSheet->setCurrentIndex(2);
    EXPECT_NO_THROW(emit dlg.cmbSheet->activated(2));
    EXPECT_EQ(msg.last().text, QStringLiteral("无数据内容可导入！      "));
    EXPECT_EQ(dlg.grdTbl->cols(), 1);
    EXPECT_FALSE(dlg.actImport->isEnabled());

    // GBK text whose bytes are valid UTF-8 as well: read as GBK, the user told and able to choose.
    QStringEncoder gbk("GB18030");
    const QString gbFile = writeBytes(dir, QStringLiteral("gbk.csv"), gbk(QStringLiteral("Name\r\n省医院\r\n")));
    msg.answer(lw::vbOK);
    dlg.txtFile->setText(gbFile);
    dlg.LoadImpFile(0);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("无法确定文件的文字编码"))) << msg.last().text.toStdString();
    EXPECT_EQ(dlg.grdTbl->textMatrix(2, 1), QStringLiteral("省医院"));
    EXPECT_EQ(dlg.cmbSheet->currentData().toInt(), int(lwexchange::kCsvGb18030));
    const int utf8 = dlg.cmbSheet->findData(int(lwexchange::kCsvUtf8));
    dlg.cmbSheet->setCurrentIndex(utf8);
    emit dlg.cmbSheet->activated(utf8);
    EXPECT_NE(dlg.grdTbl->textMatrix(2, 1), QStringLiteral("省医院"));
    EXPECT_EQ(msg.pending(), 0);
}

// The user's path on the demo set: a workbook of cards with money and dates as Chinese Excel writes them,
// read by the dialog and imported by its command. The check names every cell it cannot read before
// anything is written (No writes nothing); Yes writes the cards with the values the entry form gives.
TEST(ImportSources, AWorkbookOfCardsGoesIntoTheDemoAsTheEntryFormWouldSaveIt)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString book = dir.file(QStringLiteral("cards.xlsx"));
    ASSERT_TRUE(makeXlsx(book, R"([{"name":"资产","rows":[
        ["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","残值率","使用部门","使用状态"],
        ["IMP-001","导入椅子",1,1003.5,{"v":46096,"fmt":"date"},"平均年限法",5,"办公室","在用"],
        [],
        ["IMP-002"," 导入柜子 ","1","￥1,234.50","15/03/2026","年数总和法","5%","办公室","在用"],
        ["IMP-003","   ",1,10,"2026-03-15","平均年限法",5,"办公室","在用"],
        ["IMP-004","坏价格",1,"abc","2026-02-30","平均年限法",5,"办公室","在用"]]}])"));
    const QString group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'"));
    ASSERT_FALSE(group.isEmpty());
    const QString before = env.value(QStringLiteral("Select Count(*) From EquipMent"));

    // The shipped definitions: the list's captions and the card form's required fields.
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->IsOpen());
    dlgImpData dlg;
    lw::ui::FlexGrid target;
    dlg.Init(nullptr, group.toInt(), 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), &target,
             QStringLiteral("资产"), 0);
    for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol, dlg.chkDftDate})
        box->setChecked(false);
    dlg.optRang[0]->setChecked(true);
    dlg.optDbType[0]->setChecked(true);
    dlg.txtFile->setText(book);
    lw::ScriptedMsgBox msg;
    dlg.LoadImpFile(0);
    ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
    ASSERT_TRUE(dlg.actImport->isEnabled());

    // No: nothing written.
    msg.answer(lw::vbNo);
    EXPECT_FALSE(dlg.ProcImpData());
    const QString question = msg.last().text;
    for (const char *part : {"第4行：资产名称不能为空，该行不导入", "第5行第4列【单价】：“abc”不是数字",
                             "第5行第5列【启用日期】：“2026-02-30”不是有效的日期",
                             "第5行：启用日期“2026-02-30”不是有效的日期，该行不导入", "是否继续导入"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(part))) << part << "\n" << question.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")), before);

    // Yes: the readable rows go in (a card whose required date is no date is refused, as the entry form
    // refuses it); the closing message counts what was written and skipped.
    msg.answer(lw::vbYes).answer(lw::vbOK);
    EXPECT_TRUE(dlg.ProcImpData());
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入2条记录"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("2条记录的必填内容为空"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("1个空行已跳过"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")).toInt(), before.toInt() + 2);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, SName, GroupID, GroupName, Amount, AmountDJ, Price, SumP, OriginValue, "
                                          "EndValue, JRate, ZJType, ZJMethod From EquipMent Where Code='IMP-001'")),
              QStringLiteral("导入椅子|%1|%2|文件柜|1|1|1003.5|1003.5|1003.5|50.175|5|1|平均年限法")
                  .arg(mdlString::GetPyCode(QStringLiteral("导入椅子")), group));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, Price, OriginValue, JRate, EndValue, ZJType From EquipMent Where Code='IMP-002'")),
              QStringLiteral("导入柜子|1234.5|1234.5|5|61.725|2"));
    EXPECT_TRUE(env.value(QStringLiteral("Select BeginDate From EquipMent Where Code='IMP-002'")).startsWith(QLatin1String("2026-03-15")));
    EXPECT_TRUE(env.value(QStringLiteral("Select BeginDate From EquipMent Where Code='IMP-001'")).startsWith(QLatin1String("2026-03-15")));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where Code='IMP-003' Or Code='' Or Code Is Null")),
              QStringLiteral("0"));
    EXPECT_EQ(msg.pending(), 0);
}

// Customers from a CSV of another program into the demo set, whose customer codes have no unique index:
// a code the demo has, one differing from it only in letter case, a code twice in the file and a demo
// customer's name are each named before writing and stored with a suffix, never as a second record of
// the same code; the closing message counts them.
TEST(ImportSources, RepeatedCustomerCodesAreNamedAndNeverStoredTwice)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString demoName = env.value(QStringLiteral("Select Name From Pub_Customer Where Code='KH0003'"));
    ASSERT_FALSE(demoName.isEmpty());
    const QString file = dir.file(QStringLiteral("customers.csv"));
    ASSERT_TRUE(makeCsv(file, QStringLiteral(R"([["客户编号","客户名称","电话"],
        ["KH0001","新客户甲","0512-1"],["kh0002","新客户乙","0512-2"],["C-900","新客户丙","0512-3"],
        ["C-900","新客户丁","0512-4"],["c-900","新客户戊","0512-5"],["C-901","%1","0512-6"],["C-902","新客户己","0512-7"]])")
                                  .arg(demoName)
                                  .toUtf8(),
                       QStringLiteral("utf-8-sig")))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->IsOpen());
    const int before = env.value(QStringLiteral("Select Count(*) From Pub_Customer")).toInt();
    const int group = env.value(QStringLiteral("Select Min(ID) From Pub_CusGroup")).toInt();

    dlgImpData dlg;
    lw::ui::FlexGrid target;
    lw::ScriptedMsgBox msg;
    openForList(dlg, target, group, 3002, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), file);
    ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
    ASSERT_TRUE(dlg.actImport->isEnabled());
    msg.answer(lw::vbYes).answer(lw::vbOK);
    EXPECT_TRUE(dlg.ProcImpData());
    ASSERT_EQ(msg.count(), 2);
    const QString question = msg.calls().at(0).text;
    for (const QString &part : {QStringLiteral("第1行【客户编号】：“KH0001”已存在，将导入为“KH0001_B”"),
                                QStringLiteral("第2行【客户编号】：“kh0002”已存在，将导入为“kh0002_B”"),
                                QStringLiteral("第4行【客户编号】：“C-900”与第3行重复，将导入为“C-900_B”"),
                                QStringLiteral("第5行【客户编号】：“c-900”与第3行重复，将导入为“c-900_C”"),
                                QStringLiteral("第6行【客户名称】：“%1”已存在，将导入为“%1_B”").arg(demoName)})
        EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
    // The value that repeats nothing takes the suffix with the one that does, and is named with it.
    for (const QString &part : {QStringLiteral("“KH0001_B”，【客户名称】“新客户甲”同时导入为“新客户甲_B”"),
                                QStringLiteral("“c-900_C”，【客户名称】“新客户戊”同时导入为“新客户戊_C”"),
                                QStringLiteral("“%1_B”，【客户编号】“C-901”同时导入为“C-901_B”").arg(demoName)})
        EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入7条记录"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("5条记录的编码或名称重复"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_Customer")).toInt(), before + 7);
    const QStringList stored = env.query(QStringLiteral("Select Code || '|' || Name || '|' || Phone From Pub_Customer "
                                                        "Where ID>(Select Max(ID)-7 From Pub_Customer) Order By ID"));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("KH0001_B|新客户甲_B|0512-1"), QStringLiteral("kh0002_B|新客户乙_B|0512-2"),
                                   QStringLiteral("C-900|新客户丙|0512-3"), QStringLiteral("C-900_B|新客户丁_B|0512-4"),
                                   QStringLiteral("c-900_C|新客户戊_C|0512-5"), QStringLiteral("C-901_B|%1_B|0512-6").arg(demoName),
                                   QStringLiteral("C-902|新客户己|0512-7")}));
    // No code of the list is held twice, whatever the letter case.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From (Select Lower(Code) From Pub_Customer Group By Lower(Code) "
                                       "Having Count(*)>1)")),
              QStringLiteral("0"));
    EXPECT_EQ(msg.pending(), 0);
}

// An .xls of xlwt whose cards leave 启用日期 empty in some rows and hold a text that is no date in one:
// without 日期为空时默认为当前日期 the empty ones are refused with a word on the option that would take
// them; with it they start today. A text that is no date is never today: it is named and its row refused.
TEST(ImportSources, TheDefaultDateFillsEmptyDateCellsAndNeverAnUnreadableOne)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString book = dir.file(QStringLiteral("dates.xls"));
    QJsonArray cells;
    const QList<QStringList> rows = {
        {"资产编号", "资产名称", "数量", "单价", "启用日期", "折旧方法", "使用部门", "使用状态"},
        {"DD-1", "有日期", "1", "10", "2026-03-15", "平均年限法", "办公室", "在用"},
        {"DD-2", "空日期甲", "1", "10", "", "平均年限法", "办公室", "在用"},
        {"DD-3", "空日期乙", "1", "10", "", "平均年限法", "办公室", "在用"},
        {"DD-4", "坏日期", "1", "10", "下个月", "平均年限法", "办公室", "在用"},
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            if (!rows.at(r).at(c).isEmpty())
                cells.append(QJsonArray{r, c, rows.at(r).at(c)});
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), book,
             QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("卡片")},
                                                                     {QStringLiteral("cells"), cells}}})
                                   .toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char *what;
        bool defaultDate;
        QStringList question; // parts of the check before writing
        QStringList summary;  // parts of the closing message
        QStringList stored;   // Code|BeginDate (the date part) of the cards stored
    } cases[] = {
        {"without the option",
         false,
         {QStringLiteral("第2行：启用日期不能为空，该行不导入（勾选“日期为空时默认为当前日期”可按当前日期导入）"),
          QStringLiteral("第4行第5列【启用日期】：“下个月”不是有效的日期"), QStringLiteral("第4行：启用日期“下个月”不是有效的日期，该行不导入")},
         {QStringLiteral("已成功导入1条记录"), QStringLiteral("其中2条记录的日期为空：勾选“日期为空时默认为当前日期”后可按当前日期导入")},
         {QStringLiteral("DD-1|2026-03-15")}},
        {"with the option",
         true,
         {QStringLiteral("第4行第5列【启用日期】：“下个月”不是有效的日期"), QStringLiteral("第4行：启用日期“下个月”不是有效的日期，该行不导入")},
         {QStringLiteral("已成功导入3条记录"), QStringLiteral("1条记录的必填内容为空")},
         {QStringLiteral("DD-1|2026-03-15"), QStringLiteral("DD-2|") + today, QStringLiteral("DD-3|") + today}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), book);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        dlg.chkDftDate->setChecked(c.defaultDate);
        msg.answer(lw::vbYes).answer(lw::vbOK);
        dlg.ProcImpData();
        ASSERT_EQ(msg.count(), 2);
        const QString question = msg.calls().at(0).text;
        for (const QString &part : c.question)
            EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
        if (c.defaultDate) {
            EXPECT_FALSE(question.contains(QStringLiteral("不能为空"))) << question.toStdString();
        }
        for (const QString &part : c.summary)
            EXPECT_TRUE(msg.last().text.contains(part)) << part.toStdString() << "\n" << msg.last().text.toStdString();
        QStringList stored;
        for (const QString &row : env.query(QStringLiteral("Select Code || '|' || Coalesce(BeginDate, '') From EquipMent "
                                                            "Where Code Like 'DD-%' Order By Code")))
            stored.append(row.left(row.indexOf(u'|') + 11));
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code Like 'DD-%'")));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// Cards from an .xls of xlwt that lacks columns the card form requires: without quantity, department,
// state, method and date nothing is written and each missing column is named once before writing (no
// cards worth 0 that never depreciate); with the registered quantity, state and method in the file the
// cards get the form's start values (the user's department, the user as handler, today with the default
// date) for the columns the file lacks.
TEST(ImportSources, RequiredFieldsTheFileLacksAreFilledAsTheFormFillsThemOrNamed)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const auto makeXls = [&dir](const QString &name, const QList<QStringList> &rows) {
        const QString book = dir.file(name);
        QJsonArray cells;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                cells.append(QJsonArray{r, c, rows.at(r).at(c)});
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), book,
                 QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("卡片")},
                                                                         {QStringLiteral("cells"), cells}}})
                                       .toJson(QJsonDocument::Compact))});
        return p.waitForFinished(30000) && p.exitCode() == 0 ? book : QString();
    };
    const QString bare = makeXls(QStringLiteral("bare.xls"), {{"资产编号", "资产名称", "单价"}, {"RQ-1", "缺列甲", "100"}});
    const QString fuller = makeXls(QStringLiteral("fuller.xls"), {{"资产编号", "资产名称", "单价", "登记数量", "使用状态", "折旧方法"},
                                                                 {"RQ-2", "缺列乙", "100", "2", "在用", "平均年限法"}});
    ASSERT_FALSE(bare.isEmpty()) << "python3-xlwt is needed";
    ASSERT_FALSE(fuller.isEmpty());
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    const QString before = env.value(QStringLiteral("Select Count(*) From EquipMent"));
    gCurUserName = QStringLiteral("Admin");
    gCurDeptName = QStringLiteral("办公室");
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), bare);
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_FALSE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        const QString question = msg.calls().at(0).text;
        for (const char *caption : {"启用日期", "使用状态", "数量", "折旧方法"})
            EXPECT_TRUE(question.contains(QStringLiteral("文件中没有【%1】列：%1不能为空，所有行都不导入").arg(QString::fromUtf8(caption))))
                << caption << "\n" << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("【使用部门】"))) << "the user's department is the form's start value";
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("没有导入任何记录"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("文件中没有必填的"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")), before);
        // Nothing was written: closing asks before the loaded rows are thrown away.
        msg.answer(lw::vbNo);
        dlg.reject();
        ASSERT_EQ(msg.count(), 3);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("将放弃已载入的导入内容"))) << msg.last().text.toStdString();
    }
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), fuller);
        dlg.chkDftDate->setChecked(true);
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.firstRow(QStringLiteral("Select Amount, AmountDJ, Price, OriginValue, UseState, ZJType, UseDepartMent, EmpMan, "
                                              "BillMan, Substr(BeginDate, 1, 10) From EquipMent Where Code='RQ-2'")),
                  QStringLiteral("2|2|100|200|在用|1|办公室|Admin|Admin|") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(msg.pending(), 0);
        // Every loaded row is written: closing abandons nothing and asks nothing.
        const int told = msg.count();
        dlg.show();
        dlg.reject();
        EXPECT_EQ(msg.count(), told) << msg.last().text.toStdString();
        EXPECT_FALSE(dlg.isVisible());
        // The same file loaded again is new content, not yet imported.
        dlg.LoadImpFile(0);
        dlg.show();
        msg.answer(lw::vbNo);
        dlg.reject();
        ASSERT_EQ(msg.count(), told + 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("将放弃已载入的导入内容"))) << msg.last().text.toStdString();
        EXPECT_TRUE(dlg.isVisible());
    }
    gCurUserName.clear();
    gCurDeptName.clear();
}

// A workbook's hidden sheet is marked in 工作表 (a workbook of another program and one of xlwt), and
// chosen there it still loads under its own name. Escape in the preview grid asks, as elsewhere in the
// dialog, whether to throw the loaded rows away: No keeps the dialog open, Yes closes it.
TEST(ImportSources, HiddenSheetsAreMarkedAndEscapeInThePreviewClosesTheDialog)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString xlsx = dir.file(QStringLiteral("hidden.xlsx"));
    ASSERT_TRUE(makeXlsx(xlsx, R"([{"name":"旧表","hidden":true,"rows":[["隐藏"],["x"]]},
        {"name":"资产","rows":[["编码"],["C1"]]}])"))
        << "python3 is needed";
    const QString xls = dir.file(QStringLiteral("hidden.xls"));
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), xls,
                 QStringLiteral(R"([{"name":"旧表","hidden":true,"cells":[[0,0,"隐藏"],[1,0,"x"]]},
                                   {"name":"资产","cells":[[0,0,"编码"],[1,0,"C1"]]}])")});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed";
    }
    for (const QString &path : {xlsx, xls}) {
        SCOPED_TRACE(path.toStdString());
        dlgImpData dlg;
        lw::ScriptedMsgBox msg;
        dlg.optDbType[0]->setChecked(true);
        dlg.txtFile->setText(path);
        dlg.LoadImpFile(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        ASSERT_EQ(dlg.cmbSheet->count(), 2);
        EXPECT_EQ(dlg.cmbSheet->itemText(0).toStdString(), "旧表（隐藏）");
        EXPECT_EQ(dlg.cmbSheet->itemText(1).toStdString(), "资产");
        EXPECT_EQ(dlg.cmbSheet->currentIndex(), 1);
        dlg.cmbSheet->setCurrentIndex(0);
        emit dlg.cmbSheet->activated(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        EXPECT_EQ(dlg.grdTbl->textMatrix(0, 1), QStringLiteral("隐藏"));
        EXPECT_EQ(dlg.grdTbl->textMatrix(2, 1), QStringLiteral("x"));

        // The key goes where the focus is: the table inside the grid.
        dlg.show();
        QWidget *table = dlg.grdTbl->focusProxy() ? dlg.grdTbl->focusProxy() : dlg.grdTbl;
        table->setFocus();
        msg.answer(lw::vbNo);
        QTest::keyClick(table, Qt::Key_Escape);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("关闭窗口将放弃已载入的导入内容"))) << msg.last().text.toStdString();
        EXPECT_TRUE(dlg.isVisible());
        msg.answer(lw::vbYes);
        QTest::keyClick(table, Qt::Key_Escape);
        EXPECT_EQ(msg.count(), 2);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// Cards from a CSV of Python's csv module get what the card form gives a new card where the row gives
// no value, an empty cell or no column: the next free bar code (counted past the codes the file holds),
// today as purchase date, the user as handler; a value the row gives is kept. The short code of a name
// longer than its column is cut to the column (the form's own save refuses a longer one).
TEST(ImportSources, ImportedCardsGetWhatTheCardFormFillsIn)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString longName = QString(40, QChar(u'深')) + QString(40, QChar(u'沟'));
    const QString withColumns = dir.file(QStringLiteral("columns.csv"));
    ASSERT_TRUE(makeCsv(withColumns, QStringLiteral(R"([
        ["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","使用部门","使用状态","条码","购置日期","经办人"],
        ["TM-1","空白甲","1","10","2026-03-15","平均年限法","办公室","在用","","",""],
        ["TM-2","自带乙","1","10","2026-03-15","平均年限法","办公室","在用","00009000","2025-01-02","张三"],
        ["TM-3","%1","1","10","2026-03-15","平均年限法","办公室","在用"," ","",""]])").arg(longName).toUtf8()))
        << "python3 is needed";
    const QString without = dir.file(QStringLiteral("without.csv"));
    ASSERT_TRUE(makeCsv(without, QByteArrayLiteral(R"([
        ["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","使用部门","使用状态"],
        ["TM-4","无列丙","1","10","2026-03-15","平均年限法","办公室","在用"]])")));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    ASSERT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where BarCode >= '00009000' And Length(BarCode) = 8")),
              QStringLiteral("0"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    gCurUserName = QStringLiteral("Admin");
    // The purchase date the run fills in is today, or the card's start date where that is earlier: a card
    // is never started before it was bought.
    const QString start = QStringLiteral("2026-03-15") < today ? QStringLiteral("2026-03-15") : today;
    struct Case {
        const char *what;
        QString file;
        QStringList stored;   // Code|BarCode|BuyDate (the date part)|EmpMan|SName
    } cases[] = {
        {"empty cells",
         withColumns,
         {QStringLiteral("TM-1|00009001|%1|Admin|KBJ").arg(start), QStringLiteral("TM-2|00009000|2025-01-02|张三|ZDY"),
          QStringLiteral("TM-3|00009002|%1|Admin|%2").arg(start, QString(40, u'S') + QString(10, u'G'))}},
        {"no columns", without, {QStringLiteral("TM-4|00000001|%1|Admin|WLB").arg(start)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), c.file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入%1条记录").arg(c.stored.size()))) << msg.last().text.toStdString();
        EXPECT_EQ(env.query(QStringLiteral("Select Code || '|' || Coalesce(BarCode, '') || '|' || Substr(Coalesce(BuyDate, ''), 1, 10) "
                                           "|| '|' || Coalesce(EmpMan, '') || '|' || Coalesce(SName, '') From EquipMent "
                                           "Where Code Like 'TM-%' Order By Code"))
                      .join(u'\n')
                      .toStdString(),
                  c.stored.join(u'\n').toStdString());
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code Like 'TM-%'")));
        EXPECT_EQ(msg.pending(), 0);
    }
    gCurUserName.clear();
}

// An .xls of xlwt and an .xlsx written by hand whose cards hold codes under a number format ("ZC"0000),
// long numbers and dates under yyyy/m/d: a text field takes each cell as the sheet shows it, with every
// digit the file keeps; the date field still reads the date.
TEST(ImportSources, TextFieldsTakeCellsAsTheSheetShowsThem)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QStringList titles = {"资产编号", "资产名称", "登记数量", "单价", "启用日期", "折旧方法", "使用部门", "使用状态",
                                "条码", "规格型号", "备注"};
    // The same card in both files; the .xlsx keeps an 18-digit number whole, an .xls only holds a double.
    QJsonArray xlsCells;
    for (int c = 0; c < titles.size(); ++c)
        xlsCells.append(QJsonArray{0, c, titles.at(c)});
    const QJsonObject code{{"v", 8}, {"fmt", "\"ZC\"0000"}};
    const QJsonArray xlsRow = {code, "格式编码", 1, 10, QJsonObject{{"v", QJsonObject{{"date", "2026-03-15"}}}, {"fmt", "yyyy/m/d"}},
                               "平均年限法", "办公室", "在用", 1e15, QJsonObject{{"v", 2}, {"fmt", "0000\"号\""}},
                               QJsonObject{{"v", QJsonObject{{"date", "2026-04-01"}}}, {"fmt", "yyyy\"年\"m\"月\"d\"日\""}}};
    for (int c = 0; c < xlsRow.size(); ++c)
        xlsCells.append(QJsonArray{1, c, xlsRow.at(c)});
    const QString xls = dir.file(QStringLiteral("codes.xls"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), xls,
             QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{"name", "卡片"}, {"cells", xlsCells}}}).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed";
    const QString xlsx = dir.file(QStringLiteral("codes.xlsx"));
    ASSERT_TRUE(makeXlsx(xlsx, R"([{"name":"卡片","rows":[
        ["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","使用部门","使用状态","条码","规格型号","备注"],
        [{"v":8,"fmt":"\"ZC\"0000"},"格式编码",1,10,{"v":46096,"fmt":"yyyy/m/d"},"平均年限法","办公室","在用",
         1000000000000000,123456789012345678,{"v":46113,"fmt":"yyyy\"年\"m\"月\"d\"日\""}]]}])"));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    struct Case {
        const char *what;
        QString file;
        const char *stored; // Code|BarCode|XHType|Remark|BeginDate (the date part)
    } cases[] = {
        {"an .xls of xlwt", xls, "ZC0008|1000000000000000|0002号|2026年4月1日|2026-03-15"},
        {"an .xlsx of another program", xlsx, "ZC0008|1000000000000000|123456789012345678|2026年4月1日|2026-03-15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), c.file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        EXPECT_EQ(dlg.grdTbl->textMatrix(2, 5), QStringLiteral("2026/3/15"));
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        ASSERT_EQ(msg.count(), 1) << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
        const QString row = env.firstRow(QStringLiteral("Select Code, BarCode, XHType, Remark, Substr(BeginDate, 1, 10) From EquipMent "
                                                        "Where Name='格式编码'"));
        EXPECT_EQ(row, QString::fromUtf8(c.stored));
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Name='格式编码'")));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// Numbers beyond 2^53 in text columns, as openpyxl and xlwt write them (the .xlsx in exponent form, as
// spreadsheet programs do; the .xls as a double): the card keeps the digits the file holds, padded with
// zeros as the sheet shows them, never digits that only the number's binary form holds.
TEST(ImportSources, LongNumbersInTextFieldsKeepTheDigitsTheFileHolds)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QStringList titles = {"资产编号", "资产名称", "登记数量", "单价", "启用日期", "折旧方法", "使用部门", "使用状态",
                                "规格型号", "备注", "条码"};
    const QJsonArray row = {"LD-1", "长数字", 1, 10, "2026-03-15", "平均年限法", "办公室", "在用",
                            123456789012345000.0, 123456789012345678.0, 6222021234567890.0};
    const QString xlsx = dir.file(QStringLiteral("long.xlsx"));
    {
        QJsonArray rows = {QJsonArray::fromStringList(titles), row};
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {lwtest::sourceDir() + QStringLiteral("/tests/exchange/make-openpyxl.py"), xlsx,
                                                     QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-openpyxl is needed (scripts/setup-deps)";
    }
    const QString xls = dir.file(QStringLiteral("long.xls"));
    {
        QJsonArray cells;
        for (int c = 0; c < titles.size(); ++c) {
            cells.append(QJsonArray{0, c, titles.at(c)});
            cells.append(QJsonArray{1, c, row.at(c)});
        }
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), xls,
                 QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{"name", "卡片"}, {"cells", cells}}}).toJson(QJsonDocument::Compact))});
        ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed";
    }
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    struct Case {
        const char *what;
        QString file;
        const char *stored; // XHType|Remark|BarCode
    } cases[] = {
        // The .xlsx holds 1.23456789012345e+17 and 1.234567890123457e+17.
        {"an .xlsx of openpyxl", xlsx, "123456789012345000|123456789012345700|6222021234567890"},
        // The .xls holds doubles: their shortest digits.
        {"an .xls of xlwt", xls, "123456789012345000|123456789012345680|6222021234567890"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), c.file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.firstRow(QStringLiteral("Select XHType, Remark, BarCode From EquipMent Where Code='LD-1'")),
                  QString::fromUtf8(c.stored));
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code='LD-1'")));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// A CSV that Excel saved from a sheet whose formulas failed: its error values (#N/A, #DIV/0!) are no
// data. Each is named before writing and its field stays empty; in a required field (the price, the name)
// it refuses the row as an empty cell does.
TEST(ImportSources, FormulaErrorValuesAreNamedAndNeverStored)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("errors.csv"));
    ASSERT_TRUE(makeCsv(file, R"([["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","使用部门","使用状态","规格型号","备注"],
        ["ER-1","错误值甲","1","#DIV/0!","2026-03-15","平均年限法","办公室","在用","#N/A","#DIV/0!"],
        ["ER-2","错误值乙","1","10","2026-03-15","平均年限法","办公室","在用","A4","#N/A"],
        ["ER-3","#N/A","1","10","2026-03-15","平均年限法","办公室","在用","A5","名称是错误值"]])",
                        QStringLiteral("utf-8-sig")))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    dlgImpData dlg;
    lw::ui::FlexGrid target;
    lw::ScriptedMsgBox msg;
    openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), file);
    ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
    msg.answer(lw::vbYes).answer(lw::vbOK);
    dlg.ProcImpData();
    ASSERT_EQ(msg.count(), 2);
    const QString question = msg.calls().at(0).text;
    for (const char *part : {"第1行第4列【单价】：“#DIV/0!”是公式的错误值", "第1行第9列【规格型号】：“#N/A”是公式的错误值",
                             "第1行第10列【备注】：“#DIV/0!”是公式的错误值", "第2行第10列【备注】：“#N/A”是公式的错误值",
                             "第1行：单价“#DIV/0!”是公式的错误值，不是数字，该行不导入",
                             "第3行：资产名称“#N/A”是公式的错误值，不是文本，该行不导入"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(part))) << part << "\n" << question.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.query(QStringLiteral("Select Code || '|' || Name || '|' || Coalesce(Price, 'null') || '|' || Coalesce(XHType, 'null') "
                                       "|| '|' || Coalesce(Remark, 'null') From EquipMent Where Code Like 'ER-%' Order By Code")),
              QStringList{QStringLiteral("ER-2|错误值乙|10|A4|null")});
    EXPECT_EQ(msg.pending(), 0);
}

// A CSV merged into the demo's cards by their codes, with some cells left empty: a card keeps what an
// empty cell would have changed (its registered quantity, name and model) and takes what the row gives.
TEST(ImportSources, MergingKeepsWhatEmptyCellsLeaveAlone)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString before = env.firstRow(QStringLiteral("Select Name, AmountDJ, Amount, Price, XHType, UseState From EquipMent "
                                                       "Where Code='ZC2023030003'"));
    ASSERT_FALSE(before.isEmpty());
    const QString file = dir.file(QStringLiteral("merge.csv"));
    ASSERT_TRUE(makeCsv(file, R"([["资产编号","资产名称","登记数量","单价","规格型号","使用状态","备注"],
        ["ZC2023030003","","","","","","盘点已核对"],
        ["ZC2023030004","办公椅（新）","","600","","待报废",""]])"))
        << "python3 is needed";
    const QString chair = env.firstRow(QStringLiteral("Select AmountDJ, Amount, XHType, Remark From EquipMent Where Code='ZC2023030004'"));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select GroupID From EquipMent Where Code='ZC2023030003'")).toInt();
    dlgImpData dlg;
    lw::ui::FlexGrid target;
    lw::ScriptedMsgBox msg;
    openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), file);
    ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
    dlg.chkImpCol->setChecked(true);
    msg.answer(lw::vbOK);
    EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
    ASSERT_EQ(msg.count(), 1) << msg.calls().at(0).text.toStdString();
    EXPECT_FALSE(msg.last().text.contains(QStringLiteral("不能为空"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, AmountDJ, Amount, Price, XHType, UseState From EquipMent "
                                          "Where Code='ZC2023030003'")),
              before);
    EXPECT_EQ(env.value(QStringLiteral("Select Remark From EquipMent Where Code='ZC2023030003'")), QStringLiteral("盘点已核对"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, Price, UseState From EquipMent Where Code='ZC2023030004'")),
              QStringLiteral("办公椅（新）|600|待报废"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select AmountDJ, Amount, XHType, Remark From EquipMent Where Code='ZC2023030004'")), chair);
    EXPECT_EQ(msg.pending(), 0);
}

// The asset list's own 数量 is the quantity now, the registered quantity less what was changed, disposed of
// or split off since; merged back by code it moves the registered quantity by as much, never onto it. The
// demo's desks and chairs have such movements: the list exported and imported again left them with a
// registered quantity that the next recount took their movements from a second time.
TEST(ImportSources, MergedQuantityKeepsWhatLeftTheCard)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    struct Case {
        const char *column, *code, *value;
        const char *after; // AmountDJ|Amount
    } cases[] = {
        {"数量", "ZC2023030003", "18", "20|18"},    // as exported: unchanged
        {"数量", "ZC2023030004", "25", "52|25"},    // two more now: two more registered
        {"登记数量", "ZC2024090001", "31", "31|22"}, // one more registered: one more now
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        const QString moved = env.value(QStringLiteral("Select Printf('%g', AmountDJ - Amount) From EquipMent Where Code=?"), {code});
        ASSERT_NE(moved.toDouble(), 0.0) << "the case needs a card with movements";
        const QString file = dir.file(code + QStringLiteral(".csv"));
        ASSERT_TRUE(makeCsv(file, QStringLiteral(R"([["资产编号","%1"],["%2","%3"]])")
                                      .arg(QString::fromUtf8(c.column), code, QString::fromLatin1(c.value))
                                      .toUtf8()))
            << "python3 is needed";
        const int group = env.value(QStringLiteral("Select GroupID From EquipMent Where Code=?"), {code}).toInt();
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        dlg.chkImpCol->setChecked(true);
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_EQ(env.firstRow(QStringLiteral("Select Printf('%g|%g', AmountDJ, Amount) From EquipMent Where Code=?"), {code}),
                  QString::fromLatin1(c.after));
        EXPECT_EQ(env.value(QStringLiteral("Select Printf('%g', AmountDJ - Amount) From EquipMent Where Code=?"), {code}), moved);
    }
}

// A CSV merged into the demo's cards while the dialog's import group is another one (the list stood on
// 文件柜): the cards stay in their own group, as a file without a group column says nothing about it; with
// 自动匹配分组 a group column moves them.
TEST(ImportSources, MergedCardsStayInTheirGroupUnlessTheFileNamesOne)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString own = env.firstRow(QStringLiteral("Select GroupID, GroupName From EquipMent Where Code='ZC2023030003'"));
    const QString cabinets = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'"));
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(own.startsWith(cabinets + u'|'));
    const QString plain = dir.file(QStringLiteral("merge.csv"));
    ASSERT_TRUE(makeCsv(plain, R"([["资产编号","备注"],["ZC2023030003","盘点已核对"]])")) << "python3 is needed";
    const QString grouped = dir.file(QStringLiteral("merge-group.csv"));
    ASSERT_TRUE(makeCsv(grouped, R"([["资产编号","资产类别","备注"],["ZC2023030003","文件柜","移入文件柜"]])"));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    struct Case {
        const char *what;
        QString file;
        bool autoGroup;
        QString stored; // GroupID|GroupName|Remark
    } cases[] = {
        {"no group column", plain, false, own + QStringLiteral("|盘点已核对")},
        {"a group column read by name", grouped, true, cabinets + QStringLiteral("|文件柜|移入文件柜")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, cabinets.toInt(), 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), c.file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        dlg.chkImpCol->setChecked(true);
        dlg.chkAutoGroup->setChecked(c.autoGroup);
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("其中1条合并到编码相同的记录"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.firstRow(QStringLiteral("Select GroupID, GroupName, Remark From EquipMent Where Code='ZC2023030003'")), c.stored);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where Code='ZC2023030003'")), QStringLiteral("1"));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// Cards filed by the name in their 资产类别 cell (自动匹配分组) go into a real category or are not written:
// the tree's root 所有 or a name no category has is listed before the run (line, column, value) and the
// row is left out, as the card form refuses a card without its category. They were written with no
// category at all ("分组为空"), and a merged card lost its own.
TEST(ImportSources, CardsFiledByCategoryNameGoIntoARealOne)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString own = env.value(QStringLiteral("Select GroupID From EquipMent Where Code='ZC2023030003'"));
    const QString cabinets = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'"));
    ASSERT_FALSE(own.isEmpty());
    const QString added = dir.file(QStringLiteral("categories.csv"));
    ASSERT_TRUE(makeCsv(added, R"([["资产编号","资产名称","资产类别","使用部门","使用状态","登记数量","单价","使用年限","折旧方法","启用日期"],
        ["CAT-1","类别柜","文件柜","设备部","完好","1","500","5","平均年限法","2026-06-01"],
        ["CAT-2","根类别","所有","设备部","完好","1","500","5","平均年限法","2026-06-01"],
        ["CAT-3","无此类别","不存在的类别","设备部","完好","1","500","5","平均年限法","2026-06-01"]])"))
        << "python3 is needed";
    const QString merged = dir.file(QStringLiteral("merge-root.csv"));
    ASSERT_TRUE(makeCsv(merged, R"([["资产编号","资产类别","备注"],["ZC2023030003","所有","移到根"]])"));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    struct Case {
        const char *what;
        QString file;
        bool merge;
        QStringList listed; // parts of the question before the run
        const char *query;
        QStringList stored;
    } cases[] = {
        {"new cards", added, false,
         {QStringLiteral("第2行第3列【资产类别】：“所有”不是一个资产类别"),
          QStringLiteral("第3行第3列【资产类别】：“不存在的类别”不是一个资产类别")},
         "Select Code || '|' || GroupID From EquipMent Where Code Like 'CAT-%' Order By Code",
         {QStringLiteral("CAT-1|") + cabinets}},
        {"a merged card", merged, true, {QStringLiteral("第1行第2列【资产类别】：“所有”不是一个资产类别")},
         "Select GroupID || '|' || Coalesce(Remark, '') From EquipMent Where Code='ZC2023030003'",
         {own + QStringLiteral("|")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString remark = env.value(QStringLiteral("Select Coalesce(Remark, '') From EquipMent Where Code='ZC2023030003'"));
        ASSERT_TRUE(remark.isEmpty());
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, cabinets.toInt(), 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), c.file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        dlg.chkAutoGroup->setChecked(true);
        dlg.chkImpCol->setChecked(c.merge);
        msg.answer(lw::vbYes).answer(lw::vbOK);
        dlg.ProcImpData();
        ASSERT_GE(msg.count(), 1);
        const QString question = msg.calls().at(0).text;
        for (const QString &part : c.listed)
            EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
        EXPECT_EQ(env.query(QString::fromUtf8(c.query)), c.stored);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where GroupID Not In (Select ID From Equip_Group Where ParentID<>0)")),
                  QStringLiteral("0"));
    }
}

// Customer lists saved by Python's csv module as other programs save them: UTF-16 with its byte-order mark,
// UTF-8 of Chinese text without one, fields separated by semicolons or tabs. Each is read without a word
// on its encoding; a file whose lines split at another mark than the comma names that mark and is split
// there when the user says so. The customers then go into the demo set cell by cell.
TEST(ImportSources, TextFilesInOtherEncodingsAndSeparatorsAreReadAsWritten)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select Min(ID) From Pub_CusGroup")).toInt();
    struct Case {
        const char *what;
        const char *encoding;
        const char *delimiter;
        const char *code;
        const char *question; // part of the question on the separator, "" none
        int answer;
        int encodingShown;
        bool split;           // the fields land in their columns
    } cases[] = {
        {"UTF-16 with its byte-order mark", "utf-16", ",", "EN-1", "", 0, lwexchange::kCsvUtf16, true},
        {"UTF-8 of Chinese text without a byte-order mark", "utf-8", ",", "EN-2", "", 0, lwexchange::kCsvUtf8, true},
        {"semicolons, taken", "utf-8-sig", ";", "EN-3", "分号（;）", lw::vbYes, lwexchange::kCsvUtf8, true},
        {"tabs in UTF-16, taken", "utf-16", "\t", "EN-4", "制表符（Tab）", lw::vbYes, lwexchange::kCsvUtf16, true},
        {"semicolons, declined", "utf-8", ";", "EN-5", "分号（;）", lw::vbNo, lwexchange::kCsvUtf8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.file(QStringLiteral("%1.csv").arg(QString::fromUtf8(c.code)));
        ASSERT_TRUE(makeCsv(file, QStringLiteral(R"([["客户编号","客户名称","电话"],["%1","苏州市第一人民医院","0512-6"]])")
                                      .arg(QString::fromUtf8(c.code))
                                      .toUtf8(),
                            QString::fromUtf8(c.encoding), QString::fromUtf8(c.delimiter)))
            << "python3 is needed";
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        if (*c.question)
            msg.answer(c.answer);
        openForList(dlg, target, group, 3002, QStringLiteral("Pub_CusGroup"), QStringLiteral("Pub_Customer"), file);
        if (*c.question) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.question))) << msg.last().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        }
        EXPECT_EQ(dlg.cmbSheet->currentData().toInt(), c.encodingShown);
        if (!c.split) {
            EXPECT_EQ(dlg.grdTbl->cols(), 2);
            EXPECT_EQ(dlg.grdTbl->textMatrix(2, 1), QStringLiteral("%1;苏州市第一人民医院;0512-6").arg(QString::fromUtf8(c.code)));
            EXPECT_EQ(msg.pending(), 0);
            continue;
        }
        ASSERT_EQ(dlg.grdTbl->cols(), 4);
        EXPECT_EQ(dlg.grdTbl->textMatrix(0, 2), QStringLiteral("客户名称"));
        EXPECT_EQ(dlg.grdTbl->textMatrix(2, 1), QString::fromUtf8(c.code));
        EXPECT_EQ(dlg.grdTbl->textMatrix(2, 2), QStringLiteral("苏州市第一人民医院"));
        EXPECT_EQ(dlg.grdTbl->textMatrix(2, 3), QStringLiteral("0512-6"));
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name, Phone From Pub_Customer Where Code='%1'").arg(QString::fromUtf8(c.code))),
                  QStringLiteral("%1|苏州市第一人民医院|0512-6").arg(QString::fromUtf8(c.code)));
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From Pub_Customer Where Code='%1'").arg(QString::fromUtf8(c.code))));
        EXPECT_EQ(msg.pending(), 0);
    }
}


// Users from a file into the users' list of the demo (导入数据, 导入主表信息): every name keeps the users'
// rule as 增加用户 keeps it. A row with an empty name, a separator of the approval lists, a name longer
// than the column, or a name another user or an earlier row has (letter case ignored) is named before
// writing (row, column, value, rule) and not written; merging by code renames a user by the same rule and
// his approvals follow him.
TEST(ImportSources, UsersFromAFileKeepTheUsersNameRule)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString tooLong(51, QLatin1Char('x'));
    const QString file = dir.file(QStringLiteral("users.csv"));
    ASSERT_TRUE(makeCsv(file, QStringLiteral(R"([["用户编号","用户名","姓名","密码"],
        ["u1","xin1","新一"," pw1 "],["u2","","空名",""],["u3","a,b","逗号",""],["u4","%1","过长",""],["u5","CKGL","重名",""],
        ["u6","XIN1","文件内重名",""],["u7","a b","空格",""],["u8","xin2","新二",""]])")
                                  .arg(tooLong)
                                  .toUtf8(),
                       QStringLiteral("utf-8-sig")))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->IsOpen());
    const int group = env.value(QStringLiteral("Select Min(ID) From Sys_UGroup")).toInt();
    const QString users = QStringLiteral("Select Count(*) From Sys_Users");
    const int before = env.value(users).toInt();
    const QString separator = QStringLiteral("用户名中不能有逗号、分号、竖线或空格（审批流程以它们分隔用户名）");
    const QStringList refused = {
        QStringLiteral("第3行第2列【用户名】：“a,b”——%1，该行不导入").arg(separator),
        QStringLiteral("第5行第2列【用户名】：“CKGL”——用户[CKGL]已经存在，该行不导入"),
        QStringLiteral("第6行第2列【用户名】：“XIN1”——用户[XIN1]与第1行重复，该行不导入"),
        QStringLiteral("第7行第2列【用户名】：“a b”——%1，该行不导入").arg(separator),
    };
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 534, QStringLiteral("Sys_UGroup"), QStringLiteral("Sys_Users"), file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        // No: the rows the rule refuses are named, nothing is written.
        msg.answer(lw::vbNo);
        EXPECT_FALSE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 1);
        const QString question = msg.last().text;
        for (const QString &part : refused
                 + QStringList{QStringLiteral("第2行：用户名不能为空，该行不导入"),
                               QStringLiteral("用户名或权限组不能使用的行不导入，编码重复的行加上后缀字母导入"),
                               QStringLiteral("第4行【用户名】：“xxxxxxxxxxxxxxxxxxxx…”超过50个字符")})
            EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
        EXPECT_EQ(env.value(users).toInt(), before);
        // Yes: only the names the rule takes are written; the closing message names the others.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        const QString done = msg.last().text;
        EXPECT_TRUE(done.contains(QStringLiteral("已成功导入2条记录"))) << done.toStdString();
        EXPECT_TRUE(done.contains(QStringLiteral("4条记录的用户名或权限组不能使用，未导入：\r") + refused.join(u'\r')))
            << done.toStdString();
        EXPECT_EQ(msg.pending(), 0);
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name From Sys_Users Where Code Like 'u%' Order By Code")),
              QStringList({QStringLiteral("xin1"), QStringLiteral("xin2")}));
    // A password from the file is stored as the password dialog stores it.
    const QString stored = env.value(QStringLiteral("Select Pwd From Sys_Users Where Code='u1'"));
    EXPECT_NE(stored, QStringLiteral(" pw1 "));
    EXPECT_EQ(mdlString::DecodePwd(stored), QStringLiteral("pw1"));
    EXPECT_EQ(env.value(QStringLiteral("Select Coalesce(Pwd, '') From Sys_Users Where Code='u8'")), QString());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where Lower(Name)='ckgl'")), QStringLiteral("1"));
    // Imported while the list stood on the department tree's root 所有: the users start without a department.
    EXPECT_EQ(env.query(QStringLiteral("Select GroupID From Sys_Users Where Code Like 'u%' Order By Code")),
              QStringList({QStringLiteral("0"), QStringLiteral("0")}));

    // Merging by code: a new name by the rule carries the approvals; a taken one is refused; an empty
    // cell keeps the name.
    const QString merge = dir.file(QStringLiteral("rename.csv"));
    ASSERT_TRUE(makeCsv(merge, QByteArray(R"([["用户编号","用户名","姓名"],
        ["ckgl","ck8","王仓库"],["zcgl","BMYH","张资产"],["bmyh","","李部门二"]])"),
                        QStringLiteral("utf-8-sig")));
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group, 534, QStringLiteral("Sys_UGroup"), QStringLiteral("Sys_Users"), merge);
        dlg.chkImpCol->setChecked(true);
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.calls().at(0).text.contains(QStringLiteral("第2行第2列【用户名】：“BMYH”——用户[BMYH]已经存在，该行不导入")))
            << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入2条记录"))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name || '|' || UserName From Sys_Users Where ID In (3, 4, 5) Order By ID")),
              QStringList({QStringLiteral("zcgl|张资产"), QStringLiteral("bmyh|李部门二"), QStringLiteral("ck8|王仓库")}));
    EXPECT_EQ(env.query(QStringLiteral("Select AuthManList From OA_FlowStep Where Name='仓库审核' Order By ID")),
              QStringList({QStringLiteral("ck8,"), QStringLiteral("ck8,")}));
}


// The same rule when the users' list takes back a database file (高级 → 导入数据 / 导入主表信息): the
// refused rows are named before anything is written (No writes nothing), the others are appended, and
// the closing message counts the refused ones.
TEST(ImportSources, UsersFromADatabaseFileKeepTheUsersNameRule)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString file = writeBytes(dir, QStringLiteral("users.db"), QByteArray());
    {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(file);
        ASSERT_TRUE(src.OpenDb()) << src.GetLastError().toStdString();
        ASSERT_TRUE(src.ExecSql(QStringLiteral("Create Table Sys_Users (ID Integer Primary Key, Code Text, Name Text, "
                                               "UserName Text, ParentID Integer, PermID Integer)")));
        const QStringList names = {QStringLiteral("xin1"), QString(), QStringLiteral("a|b"), QString(51, u'x'),
                                   QStringLiteral("CKGL"), QStringLiteral("XIN1"), QStringLiteral("xin2")};
        for (int i = 0; i < names.size(); ++i)
            ASSERT_TRUE(src.ExecParams(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, ParentID, PermID) "
                                                      "Values (?, ?, ?, 1, 1003)"),
                                       {i + 1, QStringLiteral("u%1").arg(i + 1), names.at(i)}));
        src.CloseDb();
    }
    const QString users = QStringLiteral("Select Count(*) From Sys_Users");
    const int before = env.value(users).toInt();
    const QStringList refused = {
        QStringLiteral("第2行第3列【用户名】：“”——用户名不能为空，该行不导入"),
        QStringLiteral("第3行第3列【用户名】：“a|b”——用户名中不能有逗号、分号、竖线或空格（审批流程以它们分隔用户名），该行不导入"),
        QStringLiteral("第4行第3列【用户名】：“xxxxxxxxxxxxxxxxxxxx…”——用户名最多 50 个字符，输入了 51 个，该行不导入"),
        QStringLiteral("第5行第3列【用户名】：“CKGL”——用户[CKGL]已经存在，该行不导入"),
        QStringLiteral("第6行第3列【用户名】：“XIN1”——用户[XIN1]与第1行重复，该行不导入"),
    };
    const QString question = QStringLiteral("以下5条记录的用户名或权限组不能使用，不会导入：\r") + refused.join(u'\r')
        + QStringLiteral("\r\r是否导入其余的记录？");
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(file).answer(lw::vbNo);
        mdlIO::ProcImportTable(QString(), QStringLiteral("Sys_Users"), QString());
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.last().text, question);
        EXPECT_EQ(env.value(users).toInt(), before);
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(file).answer(lw::vbYes).answer(lw::vbOK);
        mdlIO::ProcImportTable(QString(), QStringLiteral("Sys_Users"), QString());
        ASSERT_EQ(msg.count(), 3);
        EXPECT_EQ(msg.calls().at(1).text, question);
        EXPECT_TRUE(
            msg.last().text.contains(QStringLiteral("Sys_Users：2条\r5条记录的用户名或权限组不能使用，未导入。")))
            << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name From Sys_Users Where Code Like 'u%' Order By Code")),
              QStringList({QStringLiteral("xin1"), QStringLiteral("xin2")}));
    EXPECT_EQ(env.value(users).toInt(), before + 2);
}

// A user from a file takes a real permission group as 增加用户 gives one (never the root 所有 of the group
// tree, never a group that is gone; none is allowed), is filed below the users' folder in the run itself
// (a user left at the top is taken for a folder and cannot log in), and logs in with the password the
// file holds as typed. A merged row moves no user to the root either.
TEST(ImportSources, UsersFromAFileTakeARealGroupAndAreFiledBelowTheUsersFolder)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("users.csv"));
    // g4's password is in the stored form, as a list of this system holds it (ckgl123).
    const QString exported = env.value(QStringLiteral("Select Pwd From Sys_Users Where Name='ckgl'"));
    ASSERT_EQ(mdlString::DecodePwd(exported), QStringLiteral("ckgl123"));
    ASSERT_TRUE(makeCsv(file,
                        QStringLiteral(R"([["用户编号","用户名","姓名","权限组","密码"],
        ["g1","g1","根组","1000",""],["g2","g2","无此组","4242",""],["g3","g3","仓库","1003","g3pwd"],
        ["g4","g4","无组","","%1"]])")
                            .arg(exported)
                            .toUtf8(),
                        QStringLiteral("utf-8-sig")))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->IsOpen());
    const int department = env.value(QStringLiteral("Select Min(ID) From Sys_UGroup")).toInt();
    const QString folder = env.value(QStringLiteral("Select ParentID From Sys_Users Where Name='Admin'"));
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_NE(folder, QStringLiteral("0"));
    const QStringList refused = {
        QStringLiteral("第1行第4列【权限组】：“1000”——【所有】是权限组树的根，包含全部权限组，本身不是权限组，"
                       "请选定用户所属的权限组，该行不导入"),
        QStringLiteral("第2行第4列【权限组】：“4242”——权限组（编号4242）已不存在，该行不导入"),
    };
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, department, 534, QStringLiteral("Sys_UGroup"), QStringLiteral("Sys_Users"), file);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        for (const QString &line : refused)
            EXPECT_TRUE(msg.calls().at(0).text.contains(line)) << line.toStdString() << "\n"
                                                               << msg.calls().at(0).text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入2条记录"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(refused.join(u'\r'))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name || '|' || Coalesce(PermID, 0) || '|' || ParentID From Sys_Users "
                                       "Where Code Like 'g%' Order By Code")),
              QStringList({QStringLiteral("g3|1003|") + folder, QStringLiteral("g4|0|") + folder}));
    const QString stored = env.value(QStringLiteral("Select Pwd From Sys_Users Where Code='g3'"));
    EXPECT_NE(stored, QStringLiteral("g3pwd"));
    EXPECT_EQ(mdlString::DecodePwd(stored), QStringLiteral("g3pwd"));
    EXPECT_EQ(env.value(QStringLiteral("Select Pwd From Sys_Users Where Code='g4'")), exported);

    // Merging by code: a row that would move a user to the root is refused, his group stays.
    const QString merge = dir.file(QStringLiteral("merge.csv"));
    ASSERT_TRUE(makeCsv(merge, QByteArray(R"([["用户编号","权限组"],["ckgl","1000"],["zcgl","1002"]])"),
                        QStringLiteral("utf-8-sig")));
    {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, department, 534, QStringLiteral("Sys_UGroup"), QStringLiteral("Sys_Users"), merge);
        dlg.chkImpCol->setChecked(true);
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData());
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(
            msg.calls().at(0).text.contains(QStringLiteral("第1行第2列【权限组】：“1000”——【所有】是权限组树的根")))
            << msg.calls().at(0).text.toStdString();
    }
    EXPECT_EQ(env.query(QStringLiteral(
                  "Select Name || '|' || PermID From Sys_Users Where Name In ('ckgl', 'zcgl') Order By Name")),
              QStringList({QStringLiteral("ckgl|1003"), QStringLiteral("zcgl|1002")}));
}

// The same when the users' list takes back a database file (高级 → 导入数据): a group that is the root or
// gone refuses its row before writing; the users are filed below this set's users' folder, not under the
// file's folder id; a password the file holds in the stored form (as this system exports it) is kept, one
// typed into a file made by hand is stored encoded, and each logs in with the password meant.
TEST(ImportSources, UsersFromADatabaseFileTakeARealGroupAndLogInWithTheFilesPassword)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString exported = env.value(QStringLiteral("Select Pwd From Sys_Users Where Name='ckgl'"));
    ASSERT_EQ(mdlString::DecodePwd(exported), QStringLiteral("ckgl123"));
    const QString file = writeBytes(dir, QStringLiteral("users.db"), QByteArray());
    {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(file);
        ASSERT_TRUE(src.OpenDb()) << src.GetLastError().toStdString();
        ASSERT_TRUE(src.ExecSql(QStringLiteral("Create Table Sys_Users (ID Integer Primary Key, Code Text, Name Text, "
                                               "UserName Text, Pwd Text, ParentID Integer, PermID Integer)")));
        const struct {
            const char *name;
            const char *pwd; // nullptr: the stored form of ckgl123, as an export of this system holds it
            int perm;
        } rows[] = {{"d1", "", 1000}, {"d2", "", 4242}, {"d3", "d3pwd", 1003}, {"d4", nullptr, 1001}, {"d5", "", 0}};
        int id = 0;
        for (const auto &row : rows) {
            ++id;
            const QString pwd = row.pwd ? QString::fromUtf8(row.pwd) : exported;
            ASSERT_TRUE(src.ExecParams(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, PermID) "
                                                      "Values (?, ?, ?, ?, 77, ?)"),
                                       {id, QString::fromUtf8(row.name), QString::fromUtf8(row.name), pwd, row.perm}));
        }
        src.CloseDb();
    }
    const QString folder = env.value(QStringLiteral("Select ParentID From Sys_Users Where Name='Admin'"));
    ASSERT_NE(folder, QStringLiteral("0"));
    const QString question = QStringLiteral(
        "以下2条记录的用户名或权限组不能使用，不会导入：\r"
        "第1行第7列【权限组】：“1000”——【所有】是权限组树的根，包含全部权限组，本身不是权限组，请选定用户所属的权限组，"
        "该行不导入\r"
        "第2行第7列【权限组】：“4242”——权限组（编号4242）已不存在，该行不导入\r\r是否导入其余的记录？");
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(file).answer(lw::vbYes).answer(lw::vbOK);
        mdlIO::ProcImportTable(QString(), QStringLiteral("Sys_Users"), QString());
        ASSERT_EQ(msg.count(), 3);
        EXPECT_EQ(msg.calls().at(1).text, question);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("Sys_Users：3条"))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name || '|' || PermID || '|' || ParentID From Sys_Users "
                                       "Where Code Like 'd%' Order By Code")),
              QStringList({QStringLiteral("d3|1003|") + folder, QStringLiteral("d4|1001|") + folder,
                           QStringLiteral("d5|0|") + folder}));
    const QString typed = env.value(QStringLiteral("Select Pwd From Sys_Users Where Code='d3'"));
    EXPECT_NE(typed, QStringLiteral("d3pwd"));
    EXPECT_EQ(mdlString::DecodePwd(typed), QStringLiteral("d3pwd"));
    EXPECT_EQ(env.value(QStringLiteral("Select Pwd From Sys_Users Where Code='d4'")), exported);
    EXPECT_EQ(env.value(QStringLiteral("Select Coalesce(Pwd, '') From Sys_Users Where Code='d5'")), QString());
}

} // namespace

// A workbook of asset cards whose figures the card form refuses: each such row is listed before writing
// with its line, column, value and the rule (the card form's own), and is not written; a required number
// or date that cannot be read (a formula's error value with 日期为空时默认为当前日期 ticked too) refuses
// its row; only the sound cards are stored, with a purchase date no later than their start date.
TEST(ImportSources, CardsBreakingTheCardFormsRulesAreListedAndNotWritten)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString book = dir.file(QStringLiteral("rules.xlsx"));
    const QString nextYear = QString::number(QDate::currentDate().year() + 2) + QStringLiteral("-01-01");
    ASSERT_TRUE(makeXlsx(book, QString::fromUtf8(R"json([{"name":"资产","rows":[
        ["资产编号","资产名称","登记数量","单价","启用日期","购置日期","折旧方法","残值率","残值","使用年限","使用部门","使用状态"],
        ["CR-01","合格甲",1,5000,"2026-03-15","2026-03-01","平均年限法",5,null,5,"办公室","在用"],
        ["CR-02","年限过长",1,5000,"2026-03-15",null,"平均年限法",5,null,999,"办公室","在用"],
        ["CR-03","残值率过高",1,5000,"2026-03-15",null,"平均年限法",150,null,5,"办公室","在用"],
        ["CR-04","残值过高",1,5000,"2026-03-15",null,"平均年限法",null,6000,5,"办公室","在用"],
        ["CR-05","启用太晚",1,5000,"%1",null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-06","数量为负",-1,5000,"2026-03-15",null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-07","单价为负",1,-5000,"2026-03-15",null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-08","单价约数",1,"约100","2026-03-15",null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-09","单价不明",1,"N/A","2026-03-15",null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-10","日期错误值",1,5000,{"f":"NA()","e":"#N/A"},null,"平均年限法",5,null,5,"办公室","在用"],
        ["CR-11","购置前启用",1,5000,"2000-01-01","2026-12-14","平均年限法",5,null,5,"办公室","在用"],
        ["CR-12","零年限",1,5000,"2026-03-15",null,"平均年限法",5,null,0,"办公室","在用"],
        ["CR-13","合格乙",2,100,"2000-01-01",null,"年数总和法",5,null,10,"办公室","在用"]]}])json")
                                 .arg(nextYear)
                                 .toUtf8()));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    const QString before = env.value(QStringLiteral("Select Count(*) From EquipMent"));
    const QString last = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList listed = {
        QStringLiteral("第2行第10列【使用年限】：“999”必须在 1 到 100 年之间，该行不导入"),
        QStringLiteral("第3行第8列【残值率】：“150”必须在 0 到 100（%）之间，该行不导入"),
        QStringLiteral("第4行第9列【残值】：“6000”必须在 0 到原值（5000）之间，该行不导入"),
        QStringLiteral("第5行第5列【启用日期】：“%1”必须在 1900-01-01 到 %2 之间（至多为一年之后），该行不导入").arg(nextYear, last),
        QStringLiteral("第6行第3列【登记数量】：“-1”不能为负数"),
        QStringLiteral("第7行第4列【单价】：“-5000”不能为负数"),
        QStringLiteral("第8行：单价“约100”不是数字，该行不导入"),
        QStringLiteral("第9行：单价“N/A”不是数字，该行不导入"),
        QStringLiteral("第10行：启用日期“#N/A”是公式的错误值，不是有效的日期，该行不导入"),
        QStringLiteral("第11行第5列【启用日期】：“2000-01-01”不能早于购置日期“2026-12-14”"),
        QStringLiteral("第12行第10列【使用年限】：“0”必须在 1 到 100 年之间，该行不导入"),
    };
    for (bool defaultDate : {false, true}) {
        SCOPED_TRACE(defaultDate ? "with the default date" : "without the default date");
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        dlg.Init(nullptr, group, 6001, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), &target, QStringLiteral("资产"), 0);
        for (QCheckBox *box : {dlg.chkAutoGroup, dlg.chkCheck, dlg.chkCheckName, dlg.chkImpCol})
            box->setChecked(false);
        dlg.chkDftDate->setChecked(defaultDate);
        dlg.optRang[0]->setChecked(true);
        dlg.optDbType[0]->setChecked(true);
        dlg.txtFile->setText(book);
        dlg.LoadImpFile(0);
        ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
        // No: nothing written; the question names every refused row.
        msg.answer(lw::vbNo);
        EXPECT_FALSE(dlg.ProcImpData());
        const QString question = msg.last().text;
        for (const QString &line : listed)
            EXPECT_TRUE(question.contains(line)) << line.toStdString() << "\n" << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("第1行第"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("第13行第"))) << question.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent")), before);
        // Yes: only the sound cards are written.
        msg.answer(lw::vbYes).answer(lw::vbOK);
        EXPECT_TRUE(dlg.ProcImpData()) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入2条记录"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("11条记录的必填内容为空"))) << msg.last().text.toStdString();
        EXPECT_EQ(env.query(QStringLiteral("Select Code || '|' || Printf('%g|%g|%g|%g|', AmountDJ, Price, OriginValue, UseYears) "
                                           "|| Substr(BeginDate, 1, 10) || '|' || Substr(BuyDate, 1, 10) From EquipMent "
                                           "Where Code Like 'CR-%' Order By Code"))
                      .join(u'\n')
                      .toStdString(),
                  (QStringList{QStringLiteral("CR-01|1|5000|5000|5|2026-03-15|2026-03-01"),
                               QStringLiteral("CR-13|2|100|200|10|2000-01-01|2000-01-01")}
                       .join(u'\n')
                       .toStdString()));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where Code Like 'CR-%' And (BeginDate Is Null Or Price=0)")),
                  QStringLiteral("0"));
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code Like 'CR-%'")));
        EXPECT_EQ(msg.pending(), 0);
    }
}

// Cards imported with the category tree on its root ("所有", the dialog's group) are refused before anything
// is written, naming the root, as the card form refuses it; with a real category they go in.
TEST(ImportSources, CardsAreImportedIntoARealCategoryOnly)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("category.csv"));
    ASSERT_TRUE(makeCsv(file, R"([["资产编号","资产名称","登记数量","单价","启用日期","折旧方法","使用部门","使用状态"],
        ["CT-1","类别甲","1","10","2026-03-15","平均年限法","办公室","在用"]])"))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int root = env.value(QStringLiteral("Select ID From Equip_Group Where ParentID=0")).toInt();
    const int cabinet = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    ASSERT_GT(root, 0);
    struct Case {
        const char *what;
        int group;
        const char *message;
        const char *stored; // GroupID|GroupName of CT-1, empty: none
    } cases[] = {
        {"the root", root, "【资产类别】“所有”是全部资产类别的总称，不是一个资产类别", ""},
        {"a category", cabinet, "已成功导入1条记录", "文件柜"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int type : {5101, 6001}) {
            dlgImpData dlg;
            lw::ui::FlexGrid target;
            lw::ScriptedMsgBox msg;
            openForList(dlg, target, c.group, type, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), file);
            ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
            msg.answer(lw::vbOK);
            dlg.ProcImpData();
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select Coalesce(Max(GroupName), '') From EquipMent Where Code='CT-1'")),
                      QString::fromUtf8(c.stored));
            EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code='CT-1'")));
        }
    }
}

// Goods imported from the goods window go into the group the dialog files them in, by the rule of 增加 there:
// the root 所有 of the goods tree and no group at all are refused before anything is written, naming the rule,
// from a CSV and from a workbook alike; with a group they go in under it.
TEST(ImportSources, GoodsAreImportedIntoAGroupOfTheTreeOnly)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString csv = dir.file(QStringLiteral("goods.csv"));
    const QString book = dir.file(QStringLiteral("goods.xlsx"));
    ASSERT_TRUE(
        makeCsv(csv, R"([["商品编号","商品名称","单位"],["GI-1","导入商品甲","个"],["GI-2","导入商品乙","箱"]])"))
        << "python3 is needed";
    ASSERT_TRUE(makeXlsx(book, R"([{"name":"商品","rows":[["商品编号","商品名称","单位"],["GI-1","导入商品甲","个"],
        ["GI-2","导入商品乙","箱"]]}])"));
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const int root = env.value(QStringLiteral("Select ID From Pub_CJGroup Where ParentID=0")).toInt();
    const int office = env.value(QStringLiteral("Select ID From Pub_CJGroup Where Name='办公用品'")).toInt();
    ASSERT_GT(root, 0);
    ASSERT_GT(office, 0);
    const QString before = env.value(QStringLiteral("Select Count(*) From Pub_CJB"));
    struct Case {
        const char *what;
        int group;
        const char *message;
        bool written; // both items, under the group
    } cases[] = {
        {"the root", root, "【所有】是商品分类树的根，包含全部分类，不是商品分类", false},
        {"no group", 0, "还没有选定商品分类", false},
        {"a group", office, "已成功导入2条记录", true},
    };
    for (const Case &c : cases) {
        for (const QString &file : {csv, book}) {
            SCOPED_TRACE(std::string(c.what) + " " + file.toStdString());
            dlgImpData dlg;
            lw::ui::FlexGrid target;
            lw::ScriptedMsgBox msg;
            openForList(dlg, target, c.group, 4, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), file);
            ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
            msg.answer(lw::vbOK);
            dlg.ProcImpData();
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
            const QString stored = c.written ? QString::number(office) + u',' + QString::number(office) : QString();
            EXPECT_EQ(env.query(QStringLiteral("Select GroupID From Pub_CJB Where Code Like 'GI-%' Order By Code"))
                          .join(u','),
                      stored);
            EXPECT_TRUE(env.exec(QStringLiteral("Delete From Pub_CJB Where Code Like 'GI-%'")));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJB")), before);
        }
    }
}

// A database file of asset cards (the program's own export, or an Access file) is held to the same card
// rules: a card outside them is named with its row, code, field and rule, and nothing of the file is
// written (its records are linked to the cards by id); a file of sound cards goes in, also one whose card
// holds the life 0 of a stored card whose life was never given.
TEST(ImportSources, ADatabaseFileOfCardsKeepsTheCardRules)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    const auto file = [](const QList<QVariantList> &rows) {
        lwexchange::SourceTable cards;
        cards.cols = {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("AmountDJ"),
                      QStringLiteral("Price"), QStringLiteral("OriginValue"), QStringLiteral("UseYears"),
                      QStringLiteral("BeginDate"), QStringLiteral("BuyDate")};
        cards.rows = rows;
        return QHash<QString, lwexchange::SourceTable>{{QStringLiteral("EquipMent"), cards}};
    };
    const QVariantList sound = {1, QStringLiteral("DB-1"), QStringLiteral("合格"), 1, 100, 100, 5, QStringLiteral("2026-03-15"),
                                QStringLiteral("2026-03-01")};
    struct Case {
        const char *what;
        QList<QVariantList> rows;
        const char *error; // empty: written
        int stored;
    } cases[] = {
        {"a life of centuries", {sound, {2, QStringLiteral("DB-2"), QStringLiteral("长年限"), 1, 100, 100, 999, QStringLiteral("2026-03-15"), QVariant()}},
         "第2行（资产编号 DB-2）【使用年限】：“999”必须在 1 到 100 年之间", 0},
        {"started before its purchase", {sound, {2, QStringLiteral("DB-2"), QStringLiteral("先启用"), 1, 100, 100, 5, QStringLiteral("2000-01-01"),
                                                 QStringLiteral("2026-12-14")}},
         "第2行（资产编号 DB-2）【启用日期】：“2000-01-01”不能早于购置日期“2026-12-14”", 0},
        {"a negative price", {sound, {2, QStringLiteral("DB-2"), QStringLiteral("负价"), 1, -5000, -5000, 5, QStringLiteral("2026-03-15"), QVariant()}},
         "第2行（资产编号 DB-2）【单价】：“-5000”不能为负数", 0},
        {"sound cards", {sound, {2, QStringLiteral("DB-2"), QStringLiteral("未填年限"), 1, 100, 100, 0, QStringLiteral("2026-03-15"), QVariant()}}, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto res = lwexchange::ReImportTables(*gDbAdo, file(c.rows), QString(), QStringLiteral("EquipMent"), {});
        EXPECT_EQ(res.ok, *c.error == 0) << res.error.toStdString();
        EXPECT_TRUE(res.error.contains(QString::fromUtf8(c.error))) << res.error.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where Code Like 'DB-%'")).toInt(), c.stored);
        EXPECT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where Code Like 'DB-%'")));
    }
}

// Merging by code holds the values a row changes to the same card rules: a stored card is not given a life
// of centuries or a start before its purchase (both dates in the row), and keeps what it holds; a sound
// change goes in.
TEST(ImportSources, MergedValuesKeepTheCardRules)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("merge.csv"));
    ASSERT_TRUE(makeCsv(file, R"([["资产编号","使用年限","启用日期","购置日期"],
        ["ZC2018070001","999","",""],
        ["ZC2018070002","8","2010-01-01","2018-07-16"],
        ["ZC2018080001","8","",""]])"))
        << "python3 is needed";
    ConfigDb config(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    const QString before = env.firstRow(QStringLiteral("Select UseYears, BeginDate From EquipMent Where Code='ZC2018070001'"));
    const QString before2 = env.firstRow(QStringLiteral("Select UseYears, BeginDate From EquipMent Where Code='ZC2018070002'"));
    const int group = env.value(QStringLiteral("Select ID From Equip_Group Where Name='文件柜'")).toInt();
    dlgImpData dlg;
    lw::ui::FlexGrid target;
    lw::ScriptedMsgBox msg;
    openForList(dlg, target, group, 6001, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"), file);
    ASSERT_EQ(msg.count(), 0) << msg.last().text.toStdString();
    dlg.chkImpCol->setChecked(true);
    msg.answer(lw::vbYes).answer(lw::vbOK);
    EXPECT_TRUE(dlg.ProcImpData());
    ASSERT_EQ(msg.count(), 2);
    const QString question = msg.calls().at(0).text;
    for (const char *line : {"第1行第2列【使用年限】：“999”必须在 1 到 100 年之间，该行不导入",
                             "第2行第3列【启用日期】：“2010-01-01”不能早于购置日期“2018-07-16”"})
        EXPECT_TRUE(question.contains(QString::fromUtf8(line))) << line << "\n" << question.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已成功导入1条记录"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.firstRow(QStringLiteral("Select UseYears, BeginDate From EquipMent Where Code='ZC2018070001'")), before);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select UseYears, BeginDate From EquipMent Where Code='ZC2018070002'")), before2);
    EXPECT_EQ(env.value(QStringLiteral("Select Cast(UseYears As Integer) From EquipMent Where Code='ZC2018080001'")), QStringLiteral("8"));
}


// The open account set chosen as the source of an import (by its own name or by a link to it) is read
// without the program giving up its hold on the file: another program reading the file meanwhile must
// not take it for unused and delete the WAL, and what the program writes afterwards must be what the
// file holds.
TEST(ImportSources, TheOpenSetReadAsASourceKeepsItsHoldOnTheFile)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    const QString account = env.accountPath();
    ASSERT_EQ(env.value(QStringLiteral("PRAGMA journal_mode")).toLower(), QStringLiteral("wal"));
    const QString link = env.path(QStringLiteral("link.db"));
    ASSERT_TRUE(QFile::link(account, link));
    const QString group = env.value(QStringLiteral("Select Min(ID) From Equip_Group"));

    const auto loadInDialog = [&](const QString &source) {
        dlgImpData dlg;
        lw::ui::FlexGrid target;
        lw::ScriptedMsgBox msg;
        openForList(dlg, target, group.toInt(), 5101, QStringLiteral("Equip_Group"), QStringLiteral("EquipMent"),
                    source);
        EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_GT(dlg.cmbSheet->findData(QStringLiteral("EquipMent")), -1);
    };
    const auto readForReImport = [&](const QString &source) {
        QHash<QString, lwexchange::SourceTable> tables;
        QString why;
        EXPECT_TRUE(lwexchange::ReadSourceTables(source, {QStringLiteral("EquipMent")}, &tables, &why))
            << why.toStdString();
        EXPECT_GT(tables.value(QStringLiteral("EquipMent")).rows.size(), 0);
    };
    struct Case {
        const char *what;
        std::function<void(const QString &)> read;
        QString source;
    } cases[] = {
        {"the import dialog loads the set", loadInDialog, account},
        {"the import dialog loads a link to the set", loadInDialog, link},
        {"the data import command reads the set", readForReImport, account},
        {"the data import command reads a link to the set", readForReImport, link},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.read(c.source);
        const QString before = env.value(QStringLiteral("Select Count(*) From EquipMent"));
        EXPECT_EQ(lwtest::readByAnotherProgram(account, QStringLiteral("select count(*) from EquipMent")), before);
        // The journal stays while the program has the set open.
        EXPECT_TRUE(QFile::exists(account + QStringLiteral("-wal")));
        const QString remark = QStringLiteral("hold-%1").arg(++n);
        ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Remark=? Where ID=(Select Min(ID) From EquipMent)"),
                             {remark}));
        EXPECT_EQ(lwtest::readByAnotherProgram(account, QStringLiteral("select Remark from EquipMent order by ID limit 1")),
                  remark);
    }
}

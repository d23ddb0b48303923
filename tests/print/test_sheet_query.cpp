// A template's own data query: only one read-only SELECT is accepted, it runs on the account set
// without changing it, it is kept in the template file (older files without it still open), the
// preview fills templates of kind 1001/1003 from it, and the designer's wizard writes it.
#include "platform/db/Quarrydb11.h"
#include "platform/print/ReportControl.h"
#include "platform/print/SheetQuery.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/printing/clsPrint.h"
#include "reports/printing/dlgSheetQuery.h"
#include "reports/printing/frmPreview.h"

#include "TempDataDir.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The empty file is created first and closed when its scope ends, before Quarrydb11 opens it. Open
// failure returns null, and callers assert on that. Seeding failures use ADD_FAILURE, because
// gtest's ASSERT macros only work in functions returning void.
std::shared_ptr<Quarrydb11> queryDb(const lwtest::TempDataDir &dir)
{
    const QString path = dir.file(QStringLiteral("query.db"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    auto db = std::make_shared<Quarrydb11>();
    db->SetDataSource(path);
    if (!db->OpenDb())
        return nullptr;
    const QStringList script = {QStringLiteral("Create Table Goods (ID Integer, GoodsName Text, Qty Integer)"),
                                QStringLiteral("Insert Into Goods Values (1, '钢管', 3)"),
                                QStringLiteral("Insert Into Goods Values (2, '角钢', 5)"),
                                QStringLiteral("Insert Into Goods Values (3, '螺栓', 7)")};
    // Goods gets three rows with IDs 1..3 and Qty 3, 5 and 7. Later counts and filters depend on
    // these values: Qty > 4 matches 2 rows.
    for (const QString &sql : script)
        if (!db->ExecSql(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << db->GetLastError().toStdString();
    return db;
}

int goodsCount(Quarrydb11 &db)
{
    auto rs = db.OpenRs(QStringLiteral("Select Count(*) As N From Goods"));
    // The value -1 marks a failed query, so it cannot be mistaken for an empty table.
    return rs ? rs->Fields(0).Value().toInt() : -1;
}

TEST(SheetQueryCheck, OnlyOneReadOnlySelectIsAccepted)
{
    struct Case {
        const char *sql;
        bool ok;
        const char *reasonPart;
    };
    // These cases count as text, not as statement structure: keywords, semicolons and INTO inside
    // string literals, comments and bracketed or quoted names. A single trailing semicolon with
    // spaces is allowed. A second statement, a doubled semicolon, SELECT INTO, FOR UPDATE, an
    // opening WITH or parenthesis, an unclosed quote and an unclosed comment are each refused with
    // their own reason.
    const Case cases[] = {
        {"Select * From Goods", true, ""},
        {"  select GoodsName, Qty from Goods where GoodsName = 'x; drop table Goods' ;  ", true, ""},
        {"-- 货品\nSelect [Update], \"Delete\" From Goods /* into */", true, ""},
        {"Select 'it''s; insert' From Goods", true, ""},
        {"", false, "为空"},
        {"  -- nothing\n", false, "为空"},
        {"Delete From Goods", false, "SELECT"},
        {"Update Goods Set Qty = 0", false, "SELECT"},
        {"With t As (Select 1) Select * From t", false, "SELECT"},
        {"Select * From Goods; Delete From Goods", false, "分号"},
        {"Select * From Goods;;", false, "分号"},
        {"Select * Into Copy1 From Goods", false, "INTO"},
        {"Select * From Goods Where ID In (Select ID From Goods) For Update", false, "UPDATE"},
        {"Select 'open From Goods", false, "引号"},
        {"Select * From Goods /* open", false, "注释"},
        {"(Select * From Goods)", false, "SELECT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QString reason;
        EXPECT_EQ(lwprint::isReadOnlySelect(QString::fromUtf8(c.sql), &reason), c.ok);
        // On acceptance the reason must stay empty. On refusal it must contain the case's
        // fragment.
        EXPECT_TRUE(c.ok ? reason.isEmpty() : reason.contains(QString::fromUtf8(c.reasonPart))) << reason.toStdString();
    }
}

TEST(SheetQueryRun, ReadsRowsAndNeverChangesTheAccountSet)
{
    lwtest::TempDataDir dir;
    auto db = queryDb(dir);
    ASSERT_TRUE(db);
    QString error;
    auto all = lwprint::runSheetQuery(*db, QStringLiteral("Select GoodsName, Qty From Goods Order By ID"), &error);
    ASSERT_TRUE(all) << error.toStdString();
    EXPECT_EQ(all->fields, (QStringList{QStringLiteral("GoodsName"), QStringLiteral("Qty")}));
    ASSERT_EQ(all->rows.size(), 3u);
    EXPECT_EQ(all->rows[2].value(0).toString(), QStringLiteral("螺栓"));
    // The fourth argument caps the rows returned, here 2 of the table's 3.
    auto first = lwprint::runSheetQuery(*db, QStringLiteral("Select * From Goods Order By ID"), &error, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rows.size(), 2u);

    EXPECT_FALSE(lwprint::runSheetQuery(*db, QStringLiteral("Delete From Goods"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("SELECT")));
    // The refused SELECT INTO must not create Goods2 as a side effect.
    EXPECT_FALSE(lwprint::runSheetQuery(*db, QStringLiteral("Select * Into Goods2 From Goods"), &error));
    EXPECT_FALSE(db->IsExistTable(QStringLiteral("Goods2")));
    EXPECT_FALSE(lwprint::runSheetQuery(*db, QStringLiteral("Select Nope From Goods"), &error));
    // A statement that passes the check but fails in the database gets its own error prefix,
    // separate from the check's reasons.
    EXPECT_TRUE(error.startsWith(QStringLiteral("模板的查询执行失败")));
    EXPECT_EQ(goodsCount(*db), 3);
    // The connection is usable for writes again afterwards.
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Insert Into Goods Values (4, '垫片', 9)")));
    EXPECT_EQ(goodsCount(*db), 4);

    EXPECT_TRUE(lwprint::sheetQueryTables(*db).contains(QStringLiteral("Goods")));
    // The fields come back in the table's column order.
    EXPECT_EQ(lwprint::sheetQueryFields(*db, QStringLiteral("Goods")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("GoodsName"), QStringLiteral("Qty")}));
}

TEST(SheetQueryRun, TheWizardsSelectBracketsNamesAndRefusesUnsafeOnes)
{
    struct Case {
        const char *table;
        QStringList fields;
        const char *sql;
    };
    // With no fields the wizard selects *. Plain names stay bare, and names with spaces are
    // bracketed. A name holding ']' would close its brackets, so the whole select is refused as an
    // empty string. So is an empty table name.
    const Case cases[] = {
        {"Goods", {}, "Select * From Goods"},
        {"Goods", {QStringLiteral("GoodsName"), QStringLiteral("Qty")}, "Select GoodsName, Qty From Goods"},
        {"货品 表", {QStringLiteral("数 量")}, "Select [数 量] From [货品 表]"},
        {"Goods]; Drop Table Goods --", {}, ""},
        {"Goods", {QStringLiteral("a]b")}, ""},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(lwprint::buildSheetSelect(QString::fromUtf8(c.table), c.fields), QString::fromUtf8(c.sql));
    }
}

TEST(SheetQueryFile, TheQueryIsKeptAndOlderFilesStillOpen)
{
    lwtest::TempDataDir dir;
    lwprint::ReportSheet s;
    s.setColCount(2);
    s.setRowCount(3);
    s.setCellText(1, 1, QStringLiteral("1003"));
    // The key is left out when there is no query, so files without a query keep the older layout.
    EXPECT_FALSE(s.toJson().contains("dataQuery"));   // a template without a query writes what older files hold
    s.setModified(false);
    // The query is stored trimmed, and setting it marks the sheet modified.
    s.setDataQuery(QStringLiteral("  Select * From Goods  "));
    EXPECT_TRUE(s.isModified());
    EXPECT_EQ(s.dataQuery(), QStringLiteral("Select * From Goods"));
    const QString path = dir.file(QStringLiteral("q.tab"));
    ASSERT_TRUE(s.saveTemplateFile(path));
    lwprint::ReportSheet back;
    ASSERT_TRUE(back.openTemplateFile(path));
    EXPECT_EQ(back.dataQuery(), QStringLiteral("Select * From Goods"));
    EXPECT_TRUE(back == s);

    QByteArray older = s.toJson();
    // The replaced text includes the key's trailing comma as the serialiser writes it. The ASSERT
    // below proves the key is really gone, so the test cannot pass by a mismatch here.
    older.replace("\"dataQuery\": \"Select * From Goods\",", "");
    ASSERT_FALSE(older.contains("dataQuery"));
    lwprint::ReportSheet old;
    ASSERT_TRUE(old.fromJson(older)) << old.lastError().toStdString();
    EXPECT_TRUE(old.dataQuery().isEmpty());

    QByteArray bad = s.toJson();
    bad.replace("\"dataQuery\": \"Select * From Goods\"", "\"dataQuery\": 5");
    // The copy of a loaded sheet shows that a failed fromJson leaves the earlier query in place.
    lwprint::ReportSheet kept = back;
    EXPECT_FALSE(kept.fromJson(bad));
    EXPECT_EQ(kept.dataQuery(), QStringLiteral("Select * From Goods"));   // unchanged on a bad file
}

class SheetQueryPreview : public testing::Test {
protected:
    void SetUp() override
    {
        // The print singleton is reset on both sides of each test. The printer source returns one
        // fixed printer as both the list and the default, so previews need no real printer.
        clsPrint::Instance().ResetForTests();
        clsPrint::Instance().SetPrinterSource([] { return QStringList{QStringLiteral("办公室打印机")}; },
                                              [] { return QStringLiteral("办公室打印机"); });
        db = queryDb(dir);
        form = std::make_unique<frmPreview>();
    }
    void TearDown() override
    {
        // The form is destroyed before the singleton is reset again.
        form.reset();
        clsPrint::Instance().ResetForTests();
    }
    // Row 3 holds the detail fields @GoodsName and @Qty, and A1 holds the template kind code. Each
    // call overwrites the same list.tab.
    QString listTemplate(const QString &code, const QString &query)
    {
        lwprint::ReportSheet s;
        s.setColCount(2);
        s.setRowCount(4);
        s.setCellText(1, 1, code);
        s.setCellText(3, 1, QStringLiteral("@GoodsName"));
        s.setCellText(3, 2, QStringLiteral("@Qty"));
        s.setDataQuery(query);
        const QString path = dir.file(QStringLiteral("list.tab"));
        EXPECT_TRUE(s.saveTemplateFile(path));
        return path;
    }
    lwtest::TempDataDir dir;
    std::shared_ptr<Quarrydb11> db;
    std::unique_ptr<frmPreview> form;
};

TEST_F(SheetQueryPreview, TemplatesWithoutCallerDataFillFromTheirQuery)
{
    ASSERT_TRUE(db);
    struct Case {
        const char *code;
        const char *query;
        int records;
        const char *errorPart;
    };
    // Case "1001" with Qty > 4 keeps the rows with Qty 5 and 7, so 2 records. An empty query fills
    // nothing and reports no error. A refused or failing query fills nothing and reports its
    // reason through LastQueryError.
    const Case cases[] = {
        {"1003", "Select GoodsName, Qty From Goods Order By ID", 3, ""},
        {"1001", "Select GoodsName, Qty From Goods Where Qty > 4", 2, ""},
        {"1003", "", 0, ""},
        {"1003", "Delete From Goods", 0, "SELECT"},
        {"1001", "Select Missing From Goods", 0, "执行失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const QString path = listTemplate(QString::fromLatin1(c.code), QString::fromUtf8(c.query));
        form->Init(0, path, QString(), nullptr, nullptr);
        form->SetQueryDatabase(db);
        // The parameters are empty and no recordset is passed, so the only data source is the
        // template's own query.
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
        EXPECT_EQ(form->Filled().result().records, c.records);
        EXPECT_TRUE(QString::fromUtf8(c.errorPart).isEmpty() ? form->LastQueryError().isEmpty()
                                                             : form->LastQueryError().contains(QString::fromUtf8(c.errorPart)))
            << form->LastQueryError().toStdString();
        if (c.records == 3) {
            // The first record, ID 1, lands on the template's detail row 3.
            EXPECT_EQ(form->Filled().result().sheet.getCellText(3, 1), QStringLiteral("钢管"));
        }
        form->close();
    }
    // Five previews ran, and Goods still has its 3 rows.
    EXPECT_EQ(goodsCount(*db), 3);
}

TEST_F(SheetQueryPreview, TheWizardBuildsPreviewsAndStoresTheQuery)
{
    ASSERT_TRUE(db);
    const QString path = listTemplate(QStringLiteral("1003"), QString());
    form->Init(1, path, QString(), nullptr, nullptr);
    form->SetQueryDatabase(db);
    form->Show();
    lwreports::dlgSheetQuery *wizard = form->DatabaseWizard();
    ASSERT_TRUE(wizard);
    // Choosing the table lists its 3 columns in order, so item 1 is GoodsName.
    wizard->tables()->setCurrentIndex(wizard->tables()->findText(QStringLiteral("Goods")));
    ASSERT_EQ(wizard->fields()->count(), 3);
    wizard->fields()->item(1)->setCheckState(Qt::Checked);
    wizard->buildFromChoice();
    EXPECT_EQ(wizard->queryEdit()->toPlainText(), QStringLiteral("Select GoodsName From Goods"));
    ASSERT_TRUE(wizard->preview());
    EXPECT_EQ(wizard->previewTable()->rowCount(), 3);
    EXPECT_EQ(wizard->previewTable()->item(0, 0)->text(), QStringLiteral("钢管"));

    // A statement that would write is refused with its reason and nothing reaches the template.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    wizard->queryEdit()->setPlainText(QStringLiteral("Delete From Goods"));
    EXPECT_FALSE(wizard->preview());
    EXPECT_TRUE(wizard->statusText().contains(QStringLiteral("SELECT")));
    // Accepting a refused statement keeps the wizard from writing to the template: the query stays
    // empty and the design is not marked changed.
    wizard->accept();
    EXPECT_EQ(msg.count(), 1);
    EXPECT_TRUE(form->ExcelRpt().dataQuery().isEmpty());
    EXPECT_FALSE(form->DesignChanged());

    wizard->queryEdit()->setPlainText(QStringLiteral("Select GoodsName, Qty From Goods"));
    wizard->accept();
    EXPECT_EQ(form->ExcelRpt().dataQuery(), QStringLiteral("Select GoodsName, Qty From Goods"));
    EXPECT_TRUE(form->DesignChanged());
    EXPECT_EQ(goodsCount(*db), 3);
    form->close();
}

}   // namespace

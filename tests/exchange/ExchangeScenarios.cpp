/*
 * Import scenarios, each a function taking an open Quarrydb11, that build a preview grid as the
 * import screen fills it, run lwexchange's checks, writers or re-import, and compare the stored
 * rows as query texts. CreateExchangeTables has to run first: it makes TImpGroup, TImpMain and
 * TImpProp and seeds groups 1–3 and record 10 'A001', whose code and id later scenarios count on
 * (new ids from 11, A001 already stored). The scenarios leave rows behind or delete those above id
 * 10, so they share one database's state. Branches on GetDbType() == 1 cover the server engine,
 * where an id handed out stays reserved.
 */
#include "ExchangeScenarios.h"

#include "exchange/ImpPreview.h"
#include "exchange/ImpWriter.h"
#include "exchange/ReImport.h"
#include "exchange/mdlIO.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// Runs a statement, with parameters when any are given. As a gtest ASSERT inside a void helper, a
// failure returns only from this helper, with the statement and the connection's last error in the
// message; the caller goes on.
void exec(Quarrydb11 &db, const QString &sql, const QVariantList &params = {})
{
    const bool ok = params.isEmpty() ? db.ExecSql(sql) : db.ExecParams(sql, params);
    ASSERT_TRUE(ok) << sql.toStdString() << ": " << db.GetLastError().toStdString();
}

// Every row of a query, each as its columns' texts joined by "|".
QStringList rowsOf(Quarrydb11 &db, const QString &sql)
{
    QStringList out;
    auto rs = db.OpenRs(sql);
    // EXPECT rather than ASSERT: a failed open returns an empty list, so the caller's comparison
    // fails as well.
    EXPECT_TRUE(rs) << sql.toStdString() << ": " << db.GetLastError().toStdString();
    while (rs && !rs->IsEOF()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells.append(rs->Fields(i).IsNull() ? QStringLiteral("<null>") : rs->Fields(i).Text());
        // Each row is its cells joined by "|".
        out.append(cells.join(u'|'));
        rs->MoveNext();
    }
    return out;
}

// table may carry a Where clause, as in "TImpAsset Where Code='L5' …". The result is the count as
// text, or "" when the query fails.
QString countOf(Quarrydb11 &db, const QString &table)
{
    return rowsOf(db, QStringLiteral("Select Count(*) From ") + table).value(0);
}

// Field keys with the captions that MakePreview writes as column titles. Some keys are not columns
// of TImpMain (GroupName, ObjCode, Amount); they serve other targets, or show that a mapped column
// the table lacks is ignored.
CalcParmDic mainFields()
{
    return FieldDic({{QStringLiteral("Code"), QStringLiteral("编码")},
                     {QStringLiteral("Name"), QStringLiteral("名称")},
                     {QStringLiteral("Price"), QStringLiteral("单价")},
                     {QStringLiteral("BuyDate"), QStringLiteral("购置日期")},
                     {QStringLiteral("Used"), QStringLiteral("在用")},
                     {QStringLiteral("Remark"), QStringLiteral("备注")},
                     {QStringLiteral("GroupName"), QStringLiteral("分组")},
                     {QStringLiteral("Qty"), QStringLiteral("数量")},
                     {QStringLiteral("ObjCode"), QStringLiteral("所属编码")},
                     {QStringLiteral("Amount"), QStringLiteral("金额")}});
}

// SHA-256 of the whole file, or an empty array when it cannot be opened. The re-import compares it
// before and after to show the source file is only read.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// One clsCalcParm per pair, keyed by the field key and carrying the caption in name.
CalcParmDic FieldDic(const QList<QPair<QString, QString>> &keysAndCaptions)
{
    CalcParmDic dic;
    for (const auto &[key, caption] : keysAndCaptions) {
        clsCalcParm p;
        p.Key = key;
        p.name = caption;
        dic.Add(key, p);
    }
    return dic;
}

// Grid layout: column 0 is left free, row 0 holds the titles, row 1 (the mapping row) repeats
// them, and data starts at row 2. File row n is therefore grid row n + 1, while a title's column
// number is its index + 1; the check messages use these numbers. Rows shorter than the titles
// leave their last cells empty.
std::unique_ptr<lw::ui::FlexGrid> MakePreview(const QStringList &titles, const QList<QStringList> &rows,
                                              const CalcParmDic &fields)
{
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    // The preview is reset before sizing, so the grid starts as the import screen's empty preview.
    lwexchange::ResetPreview(grid.get());
    // One column more than the titles, for the free column 0.
    grid->setCols(int(titles.size()) + 1);
    // Two header rows above the data.
    grid->setRows(2 + int(rows.size()));
    for (int c = 0; c < titles.size(); ++c) {
        grid->setTextMatrix(0, c + 1, titles.at(c));
        grid->setTextMatrix(1, c + 1, titles.at(c));
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            grid->setTextMatrix(r + 2, c + 1, rows.at(r).at(c));
    // Runs last, once the titles are in place, so the columns get the dictionary's keys.
    lwexchange::SetColKeys(grid.get(), fields);
    return grid;
}

// With uniqueCode, a unique index on TImpMain.Code makes the table itself refuse a repeated code,
// which the duplicate scenarios answer with a suffix.
void CreateExchangeTables(Quarrydb11 &db, bool uniqueCode)
{
    exec(db, QStringLiteral("Create Table TImpGroup (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                            "Name VARCHAR(50), OrderNo INTEGER)"));
    exec(db, QStringLiteral("Create Table TImpMain (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
                            "Name VARCHAR(60), Price DOUBLE, BuyDate DATETIME, Used BIT, Remark VARCHAR(100), Qty DOUBLE)"));
    if (uniqueCode)
        exec(db, QStringLiteral("Create Unique Index IX_TImpMain_Code On TImpMain (Code)"));
    exec(db, QStringLiteral("Create Table TImpProp (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
                            "Name VARCHAR(60), Amount DOUBLE, OrderNo INTEGER, Remark VARCHAR(100))"));
    // Group 1 is the root (ParentID 0), with 办公 (2) and 生产 (3) under it; imported names like
    // GroupName 办公 come from these rows.
    exec(db, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '00', '所有', 0)"));
    exec(db, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Code, Name, OrderNo) Values (2, 1, '01', '办公', 1)"));
    exec(db, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Code, Name, OrderNo) Values (3, 1, '02', '生产', 2)"));
    // Record 10 'A001' 桌子 in group 2. Imports into TImpMain start at id 11, A001 is the stored
    // duplicate, and 桌子 the stored name.
    exec(db, QStringLiteral("Insert Into TImpMain (ID, ObjID, GroupID, Code, Name, Price) Values (10, 2, 2, 'A001', '桌子', 100)"));
}

// One write of three rows with cells of each kind, then a write with default dates, then a write
// of selected rows only. "12.5kg" stores its leading 12.5 and "abc" stores 0. "  旧  " is trimmed,
// "2024/1/31" and "2024年2月3日 8:05" are read as dates, and "2024-13-45" stays Null.
void ScenarioRecordValuesAndIds(Quarrydb11 &db)
{
    const CalcParmDic f = mainFields();
    // Cells by field kind: numbers (leading number, empty -> Null), dates (no date -> Null or today),
    // yes/no, texts trimmed; a mapped column the table lacks is ignored.
    auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("购置日期"),
                             QStringLiteral("在用"), QStringLiteral("备注"), QStringLiteral("金额")},
                            {{QStringLiteral("B001"), QStringLiteral("椅子"), QStringLiteral("12.5kg"), QStringLiteral("2024/1/31"),
                              QStringLiteral("True"), QStringLiteral("  旧  "), QStringLiteral("9")},
                             {QStringLiteral("B002"), QStringLiteral("柜子"), QString(), QStringLiteral("2024-13-45"),
                              QString(), QString(), QString()},
                             {QStringLiteral("B003"), QStringLiteral("灯"), QStringLiteral("abc"), QStringLiteral("2024年2月3日 8:05"),
                              QStringLiteral("False"), QString(), QString()}},
                            f);
    // groupId 3 goes into both ObjID and GroupID, as the expected rows "11|3|3|…" show.
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpMain");
    t.groupId = 3;
    lwexchange::ImportOptions o;
    // true takes every data row. No group dictionary is given, and the empty callback means no
    // question is asked.
    const auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), o, t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    // The writer has to close its own unit of work on success as well as on failure; every run
    // below checks this.
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(res.imported, 3);
    // One above the stored maximum, 10.
    EXPECT_EQ(res.firstId, 11);
    const QStringList rows = rowsOf(db, QStringLiteral("Select ID, ObjID, GroupID, Code, Name, Price, Remark From TImpMain "
                                                       "Where ID>10 Order By ID"));
    // An empty text cell is an empty text, an empty number cell Null.
    EXPECT_EQ(rows, QStringList({QStringLiteral("11|3|3|B001|椅子|12.5|旧"), QStringLiteral("12|3|3|B002|柜子|<null>|"),
                                 QStringLiteral("13|3|3|B003|灯|0|")}));
    const QStringList dates = rowsOf(db, QStringLiteral("Select BuyDate From TImpMain Where ID>10 Order By ID"));
    ASSERT_EQ(dates.size(), 3);
    EXPECT_TRUE(dates.at(0).startsWith(QLatin1String("2024-01-31"))) << dates.at(0).toStdString();
    EXPECT_EQ(dates.at(1), QStringLiteral("<null>"));
    EXPECT_TRUE(dates.at(2).startsWith(QLatin1String("2024-02-03 08:05"))) << dates.at(2).toStdString();
    // The default date gives an empty cell today; a text that is no date stays no date.
    auto again = MakePreview({QStringLiteral("编码"), QStringLiteral("购置日期")},
                             {{QStringLiteral("B004"), QStringLiteral("2024-13-45")}, {QStringLiteral("B005"), QString()}}, f);
    // defaultDate fills only an empty date cell with today; B004's "2024-13-45" is not a date and
    // stays Null.
    o.defaultDate = true;
    const auto res2 = lwexchange::WriteRecords(db, again.get(), lwexchange::RowsToImport(again.get(), true), o, t, nullptr, {});
    ASSERT_TRUE(res2.ok) << res2.error.toStdString();
    const QStringList defaulted = rowsOf(db, QStringLiteral("Select Code, BuyDate From TImpMain Where Code In ('B004', 'B005') Order By Code"));
    ASSERT_EQ(defaulted.size(), 2);
    EXPECT_EQ(defaulted.at(0), QStringLiteral("B004|<null>"));
    EXPECT_TRUE(defaulted.at(1).startsWith(QStringLiteral("B005|") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))))
        << defaulted.at(1).toStdString();
    // Selected rows only; the mapping row never counts as a data row.
    auto sel = MakePreview({QStringLiteral("编码")}, {{QStringLiteral("C1")}, {QStringLiteral("C2")}, {QStringLiteral("C3")}}, f);
    // Grid rows 1 and 3 are marked: row 1 is the mapping row, which is dropped, and row 3 is the
    // second data row, C2.
    sel->setIsSelected(1, true);
    sel->setIsSelected(3, true);
    const QList<int> chosen = lwexchange::RowsToImport(sel.get(), false);
    // With false only the selected data rows come back, here row 3 alone.
    EXPECT_EQ(chosen, QList<int>({3}));
    const auto res3 = lwexchange::WriteRecords(db, sel.get(), chosen, lwexchange::ImportOptions(), t, nullptr, {});
    ASSERT_TRUE(res3.ok);
    // Only C2 was written.
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code From TImpMain Where Code Like 'C%' Order By Code")),
              QStringList({QStringLiteral("C2")}));
}

// Asset cards whose linked values are derived on import as the entry form derives them. L1: 1 ×
// 1003.5 gives SumP and OriginValue 1003.5 and EndValue 5% = 50.175, and 平均年限法 gives ZJType 1. L2
// keeps its given original value 5000, and residual 100 gives the rate 100 / 5000 = 2%. L3 reads
// "￥1,234.50" as 1234.5 and turns type 3 into 双倍余额法. L4 reads "１２" as 12, so 12 × 0.5 = 6.
void ScenarioLinkedValuesAndRows(Quarrydb11 &db)
{
    // Defaults of 0 let unset values read as 0 in the stored rows.
    exec(db, QStringLiteral("Create Table TImpAsset (ID INTEGER PRIMARY KEY, GroupID INTEGER, GroupName VARCHAR(50), "
                            "Code VARCHAR(30), Name VARCHAR(60), SName VARCHAR(50), Amount DOUBLE DEFAULT 0, "
                            "AmountDJ DOUBLE DEFAULT 0, Price DOUBLE DEFAULT 0, SumP DOUBLE DEFAULT 0, "
                            "OriginValue DOUBLE DEFAULT 0, EndValue DOUBLE DEFAULT 0, JRate DOUBLE DEFAULT 0, "
                            "ZJType INTEGER DEFAULT 0, ZJMethod VARCHAR(20), BeginDate DATETIME)"));
    const CalcParmDic f = FieldDic({{QStringLiteral("Code"), QStringLiteral("资产编号")},
                                    {QStringLiteral("Name"), QStringLiteral("资产名称")},
                                    {QStringLiteral("AmountDJ"), QStringLiteral("登记数量")},
                                    {QStringLiteral("Price"), QStringLiteral("单价")},
                                    {QStringLiteral("OriginValue"), QStringLiteral("原值")},
                                    {QStringLiteral("EndValue"), QStringLiteral("净残值")},
                                    {QStringLiteral("JRate"), QStringLiteral("残值率")},
                                    {QStringLiteral("ZJMethod"), QStringLiteral("折旧方法")},
                                    {QStringLiteral("ZJType"), QStringLiteral("折旧类型")},
                                    {QStringLiteral("BeginDate"), QStringLiteral("启用日期")}});
    const QStringList titles = {QStringLiteral("资产编号"), QStringLiteral("资产名称"), QStringLiteral("登记数量"),
                                QStringLiteral("单价"),     QStringLiteral("原值"),     QStringLiteral("净残值"),
                                QStringLiteral("残值率"),   QStringLiteral("折旧方法"), QStringLiteral("折旧类型"),
                                QStringLiteral("启用日期")};
    struct Case {
        const char *what;
        QStringList cells;     // in the order of the titles
        // SName is derived from the name (导入椅子 gives DRYZ). GroupName is the name of group 2, 办公,
        // and Amount follows AmountDJ.
        const char *stored;    // Code|Name|SName|GroupName|Amount|AmountDJ|Price|SumP|OriginValue|EndValue|JRate|ZJType|ZJMethod
    } cases[] = {
        {"quantity and price give sum, original and residual value; the method its number",
         {"L1", "导入椅子", "1", "1003.5", "", "", "5", "平均年限法", "", "2026-03-15"},
         "L1|导入椅子|DRYZ|办公|1|1|1003.5|1003.5|1003.5|50.175|5|1|平均年限法"},
        {"an original value the file gives is kept; the residual value gives the rate",
         {"L2", "柜", "2", "3000", "5000", "100", "", "年数总和法", "", "2026-03-15"},
         "L2|柜|G|办公|2|2|3000|6000|5000|100|2|2|年数总和法"},
        {"a method number without its name gives the name",
         {"L3", "车床", "1", "￥1,234.50", "", "", "", "", "3", "15/03/2026"},
         "L3|车床|CC|办公|1|1|1234.5|1234.5|1234.5|0|0|3|双倍余额法"},
        {"code and name are trimmed as the entry form saves them",
         {"  L4 ", " 灯 ", "１２", "0.5", "", "", "", "不计提折旧", "", ""},
         "L4|灯|D|办公|12|12|0.5|6|6|0|0|0|不计提折旧"},
    };
    QList<QStringList> rows;
    for (const Case &c : cases)
        rows.append(c.cells);
    // The empty line at index 2 moves L3 to file row 4, and L5 and L6 to rows 6 and 7, as the
    // messages number them.
    rows.insert(2, QStringList());                                                          // an empty line
    // A name of blanks counts as empty, so this required field refuses the row.
    rows.append({QStringLiteral("L5"), QStringLiteral("   "), QStringLiteral("1"), QStringLiteral("10")}); // no name
    // L6 has unreadable cells but a code and a name: it is reported and still written, and only
    // the stored comparison leaves it out.
    rows.append({QStringLiteral("L6"), QStringLiteral("坏价"), QStringLiteral("1"), QStringLiteral("abc"), QString(), QString(),
                 QString(), QString(), QString(), QStringLiteral("2026-02-30")});
    auto grid = MakePreview(titles, rows, f);
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpAsset");
    t.ownerTable = QStringLiteral("TImpGroup");
    t.groupId = 2;
    // Code and Name are required; the caption names the field in the refusal message.
    t.required = {{QStringLiteral("Code"), QStringLiteral("资产编号")}, {QStringLiteral("Name"), QStringLiteral("资产名称")}};
    const QList<int> all = lwexchange::RowsToImport(grid.get(), true);

    // Told before anything is written: the unreadable cells by row, column and text; the refused row.
    const lwexchange::ImportCheck check = lwexchange::CheckRows(db, grid.get(), all, t, true);
    // Nothing was written yet: the check only lists the rows. Column 4 is 单价 (title index 3) and
    // column 10 is 启用日期 (index 9).
    EXPECT_EQ(check.error, QString());
    EXPECT_EQ(check.emptyRows, 1);
    EXPECT_EQ(check.lines, QStringList({QStringLiteral("第6行：资产名称不能为空，该行不导入"),
                                        QStringLiteral("第7行第4列【单价】：“abc”不是数字"),
                                        QStringLiteral("第7行第10列【启用日期】：“2026-02-30”不是有效的日期")}));

    const auto res = lwexchange::WriteRecords(db, grid.get(), all, lwexchange::ImportOptions(), t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    // L1–L4 and L6; the empty line and L5 are not counted.
    EXPECT_EQ(res.imported, 5);
    EXPECT_EQ(res.emptyRows, 1);
    EXPECT_EQ(res.refused, 1);
    EXPECT_TRUE(res.Summary().contains(QStringLiteral("1个空行已跳过"))) << res.Summary().toStdString();
    const QStringList stored =
        rowsOf(db, QStringLiteral("Select Code, Name, SName, GroupName, Amount, AmountDJ, Price, SumP, OriginValue, EndValue, "
                                  "JRate, ZJType, ZJMethod From TImpAsset Where Code Like 'L%' And Code<>'L6' Order By Code"));
    // Excludes L6, so the query gives exactly one row per case, in code order.
    ASSERT_EQ(stored.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(stored.at(i), QString::fromUtf8(cases[i].stored));
    }
    // "15/03/2026" is read day first.
    EXPECT_TRUE(rowsOf(db, QStringLiteral("Select BeginDate From TImpAsset Where Code='L3'")).value(0).startsWith(QLatin1String("2026-03-15")));
    // The refused L5 left no row, and no row with an empty code appeared.
    EXPECT_EQ(countOf(db, QStringLiteral("TImpAsset Where Code='L5' Or Code='' Or Code Is Null")), QStringLiteral("0"));

    // Merged into the cards of the same code: a linked value the file does not give keeps what is stored
    // unless a value the file changes moves it, as when the user edits that value in the entry form.
    struct MergeCase {
        // Cells in the order of the merge grid's five titles.
        const char *what;
        QStringList cells; // 资产编号, 资产名称, 登记数量, 残值率, 折旧方法
        const char *stored;
    } merges[] = {
        {"a new quantity moves the sum, the original and the residual value",
         {"L1", "导入椅子", "3", "", ""},
         "L1|导入椅子|DRYZ|办公|3|3|1003.5|3010.5|3010.5|150.525|5|1|平均年限法"},
        {"a new rate moves the residual value of the stored original value; a new method its number; a new name its short code",
         {"L2", "新柜", "", "10", "双倍余额法"},
         "L2|新柜|XG|办公|2|2|3000|6000|5000|500|10|3|双倍余额法"},
    };
    // L1 at quantity 3 gives SumP 3 × 1003.5 = 3010.5, the same original value and 5% of it =
    // 150.525. L2's rate 10 applies to its stored original value 5000, giving 500, 双倍余额法 gives
    // ZJType 3, and 新柜 gives SName XG.
    QList<QStringList> mergeRows;
    for (const MergeCase &c : merges)
        mergeRows.append(c.cells);
    auto mergeGrid = MakePreview({QStringLiteral("资产编号"), QStringLiteral("资产名称"), QStringLiteral("登记数量"),
                                  QStringLiteral("残值率"), QStringLiteral("折旧方法")},
                                 mergeRows, f);
    lwexchange::ImportOptions merge;
    // With merge, rows update the stored card of the same code instead of adding one.
    merge.merge = true;
    const auto merged = lwexchange::WriteRecords(db, mergeGrid.get(), lwexchange::RowsToImport(mergeGrid.get(), true), merge, t,
                                                 nullptr, {});
    ASSERT_TRUE(merged.ok) << merged.error.toStdString();
    // Both rows found their card.
    EXPECT_EQ(merged.merged, int(std::size(merges)));
    for (const MergeCase &c : merges) {
        SCOPED_TRACE(c.what);
        // Rows are joined with ";", so a second card with the same code would show in the text.
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code, Name, SName, GroupName, Amount, AmountDJ, Price, SumP, OriginValue, "
                                            "EndValue, JRate, ZJType, ZJMethod From TImpAsset Where Code='%1'")
                                 .arg(c.cells.at(0)))
                      .join(u';')
                      .toStdString(),
                  std::string(c.stored));
    }
}

// TImpMain here has the unique code index. Row A001 repeats stored record 10 and D1 is new. With
// checkCode the callback is asked once about A001: no skips the row (declined), yes stores it as
// A001_B. Without checkCode nobody is asked and the suffix is applied. A second N1 in the same
// file becomes N1_B with its name 乙_B.
void ScenarioDuplicates(Quarrydb11 &db)
{
    const CalcParmDic f = mainFields();
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpMain");
    t.groupId = 2;
    struct Case {
        const char *what;
        bool checkCode;
        bool answer;
        int imported, declined, suffixed;
        QStringList codes; // codes of the rows written by the run
    } cases[] = {
        {"question answered no: the row is skipped", true, false, 1, 1, 0, {QStringLiteral("D1")}},
        {"question answered yes: the unique code gets a suffix", true, true, 2, 0, 1,
         {QStringLiteral("A001_B"), QStringLiteral("D1")}},
        {"no question: the unique code gets a suffix, only that row", false, true, 2, 0, 1,
         {QStringLiteral("A001_B"), QStringLiteral("D1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the seeded rows only.
        exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));
        auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("名称")},
                                {{QStringLiteral("A001"), QStringLiteral("新桌子")}, {QStringLiteral("D1"), QStringLiteral("床")}}, f);
        lwexchange::ImportOptions o;
        o.checkCode = c.checkCode;
        QStringList asked;
        // Records each question and gives the case's answer.
        const auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), o, t, nullptr,
                                                  [&](const QString &q) {
                                                      asked.append(q);
                                                      return c.answer;
                                                  });
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
        EXPECT_EQ(res.imported, c.imported);
        EXPECT_EQ(res.declined, c.declined);
        EXPECT_EQ(res.suffixed, c.suffixed);
        // Only A001 repeats, so at most one question.
        EXPECT_EQ(asked.size(), c.checkCode ? 1 : 0);
        if (c.checkCode) {
            EXPECT_EQ(asked.value(0), QStringLiteral("已经存在记录[A001]是否继续导入！"));
        }
        // A declined row uses no id: the written rows span firstId to firstId + imported − 1, so
        // the no case has min = max = firstId.
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code From TImpMain Where ID>10 Order By Code")), c.codes);
        // The rows written take consecutive ids of the run: a skipped row uses none.
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select Min(ID), Max(ID) From TImpMain Where ID>10")).value(0),
                  QStringLiteral("%1|%2").arg(res.firstId).arg(res.firstId + c.imported - 1));
    }
    // Two rows of the file with one new code: the second gets the suffix, name too.
    exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));
    // The second N1 is not in the table yet when checked, but repeats the first row of the same
    // file.
    auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("名称")},
                            {{QStringLiteral("N1"), QStringLiteral("甲")}, {QStringLiteral("N1"), QStringLiteral("乙")}}, f);
    const auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), lwexchange::ImportOptions(),
                                              t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code, Name From TImpMain Where ID>10 Order By ID")),
              QStringList({QStringLiteral("N1|甲"), QStringLiteral("N1_B|乙_B")}));
    // The summary reports both the count written and the count suffixed.
    EXPECT_TRUE(res.Summary().contains(QStringLiteral("已成功导入2条记录")));
    EXPECT_TRUE(res.Summary().contains(QStringLiteral("1条记录的编码或名称重复")));
}

void ScenarioCaseOnlyDuplicates(Quarrydb11 &db)
{
    // The code column ignores letter case (NOCASE in a file, citext on a server) and is unique: "a001"
    // beside the stored "A001" is refused by the table, so it takes the suffix, in both imports.
    const CalcParmDic f = mainFields();
    // a001 repeats stored A001 only in letter case, and e1 repeats E1 of the same file, so two
    // rows get a suffix: a001_B and e1_B, both with their names suffixed too.
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpMain");
    t.groupId = 2;
    auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("名称")},
                            {{QStringLiteral("a001"), QStringLiteral("小桌子")}, {QStringLiteral("E1"), QStringLiteral("凳子")},
                             {QStringLiteral("e1"), QStringLiteral("小凳子")}},
                            f);
    const auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), lwexchange::ImportOptions(),
                                              t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(res.imported, 3);
    EXPECT_EQ(res.suffixed, 2);
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code, Name From TImpMain Where ID>10 Order By ID")),
              QStringList({QStringLiteral("a001_B|小桌子_B"), QStringLiteral("E1|凳子"), QStringLiteral("e1_B|小凳子_B")}));
    exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));

    // The re-import: new ids reserved through the engine, the property rows following their records by
    // the id map, the case-only duplicate suffixed. An id another session reserved meanwhile (on a
    // server: NextId keeps it) is not taken.
    const qint64 reserved = db.NextId(QStringLiteral("TImpMain"));
    // This id is taken out before the re-import, as another session would; the re-import must not
    // reuse it.
    ASSERT_GT(reserved, 0) << db.GetLastError().toStdString();
    QHash<QString, lwexchange::SourceTable> source;
    lwexchange::SourceTable main;
    main.cols = QStringList{QStringLiteral("ID"), QStringLiteral("GroupID"), QStringLiteral("Code"), QStringLiteral("Name")};
    // The source ids 5 and 9 are not kept; the records get new ids, and the property rows follow
    // them through the id map.
    main.rows = {{5, 2, QStringLiteral("a001"), QStringLiteral("小桌子")}, {9, 2, QStringLiteral("F1"), QStringLiteral("柜")}};
    lwexchange::SourceTable prop;
    prop.cols = QStringList{QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("Name")};
    // 77 matches no source record, so its ObjID is kept as it stands.
    prop.rows = {{1, 9, QStringLiteral("p9")}, {2, 5, QStringLiteral("p5")}, {3, 77, QStringLiteral("p77")}};
    source.insert(QStringLiteral("TImpMain"), main);
    source.insert(QStringLiteral("TImpProp"), prop);
    // No group table is named, so the records keep GroupID 2.
    const auto back = lwexchange::ReImportTables(db, source, QString(), QStringLiteral("TImpMain"), {QStringLiteral("TImpProp")});
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(back.suffixed, 1);
    // On a server the new ids start after the reserved one. A file reserves nothing outside a unit
    // of work, so there they start at 11, right after record 10.
    const qint64 first = db.GetDbType() == 1 ? reserved + 1 : 11;   // a file reserves nothing outside a unit of work
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, Code From TImpMain Where ID>10 Order By ID")),
              QStringList({QStringLiteral("%1|a001_B").arg(first), QStringLiteral("%1|F1").arg(first + 1)}));
    // p9 follows F1 to first + 1, and p5 follows a001_B to first.
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select ObjID, Name From TImpProp Order By ID")),
              QStringList({QStringLiteral("%1|p9").arg(first + 1), QStringLiteral("%1|p5").arg(first), QStringLiteral("77|p77")}));
    // Storing a row under the reserved id succeeds only because the re-import left that id free.
    if (db.GetDbType() == 1) {
        // The other session's row goes in under the id it was given.
        exec(db, QStringLiteral("Insert Into TImpMain (ID, Code, Name) Values (%1, 'R1', '预留')").arg(reserved));
    }
    // Clears what this scenario added, so later scenarios start from record 10 and an empty
    // TImpProp.
    exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));
    exec(db, QStringLiteral("Delete From TImpProp"));
}

// Without a unique index the check lists each repeat before writing, and all seven rows are
// written. A001 repeats record 10 and becomes A001_B. n1 and " N1 " repeat row 2's N1 ignoring
// case and blanks, and take _B then _C in turn. The two empty codes repeat nothing and are stored
// with empty codes. With uniqueName, 桌子 repeats record 10's name, so M1's row becomes M1_B / 桌子_B.
void ScenarioDuplicatesWithoutUniqueIndex(Quarrydb11 &db)
{
    const CalcParmDic f = mainFields();
    const QList<QStringList> file = {{QStringLiteral("A001"), QStringLiteral("新桌子")}, {QStringLiteral("N1"), QStringLiteral("甲")},
                                     {QStringLiteral("n1"), QStringLiteral("乙")},       {QStringLiteral(" N1 "), QStringLiteral("丙")},
                                     {QStringLiteral("M1"), QStringLiteral("桌子")},     {QString(), QStringLiteral("无码一")},
                                     {QString(), QStringLiteral("无码二")}};
    struct Case {
        const char *what;
        bool uniqueName;
        QStringList lines;  // listed before writing
        QStringList stored; // Code|Name of the new rows
        int suffixed;
    } cases[] = {
        {"codes only",
         false,
         {QStringLiteral("第1行【编码】：“A001”已存在，将导入为“A001_B”，【名称】“新桌子”同时导入为“新桌子_B”"), QStringLiteral("第3行【编码】：“n1”与第2行重复，将导入为“n1_B”，【名称】“乙”同时导入为“乙_B”"),
          QStringLiteral("第4行【编码】：“N1”与第2行重复，将导入为“N1_C”，【名称】“丙”同时导入为“丙_C”")},
         {QStringLiteral("A001_B|新桌子_B"), QStringLiteral("N1|甲"), QStringLiteral("n1_B|乙_B"), QStringLiteral("N1_C|丙_C"),
          QStringLiteral("M1|桌子"), QStringLiteral("|无码一"), QStringLiteral("|无码二")},
         3},
        {"names kept unique as well",
         true,
         {QStringLiteral("第1行【编码】：“A001”已存在，将导入为“A001_B”，【名称】“新桌子”同时导入为“新桌子_B”"), QStringLiteral("第3行【编码】：“n1”与第2行重复，将导入为“n1_B”，【名称】“乙”同时导入为“乙_B”"),
          QStringLiteral("第4行【编码】：“N1”与第2行重复，将导入为“N1_C”，【名称】“丙”同时导入为“丙_C”"), QStringLiteral("第5行【名称】：“桌子”已存在，将导入为“桌子_B”，【编码】“M1”同时导入为“M1_B”")},
         {QStringLiteral("A001_B|新桌子_B"), QStringLiteral("N1|甲"), QStringLiteral("n1_B|乙_B"), QStringLiteral("N1_C|丙_C"),
          QStringLiteral("M1_B|桌子_B"), QStringLiteral("|无码一"), QStringLiteral("|无码二")},
         4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));
        auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("名称")}, file, f);
        lwexchange::ImportTarget t;
        t.table = QStringLiteral("TImpMain");
        t.groupId = 2;
        // Names are also checked for repeats, which adds the fifth-row line and a fourth suffix.
        t.uniqueName = c.uniqueName;
        const QList<int> all = lwexchange::RowsToImport(grid.get(), true);
        const lwexchange::ImportCheck check = lwexchange::CheckRows(db, grid.get(), all, t, true);
        EXPECT_EQ(check.error, QString());
        EXPECT_EQ(check.lines, c.lines);
        const auto res = lwexchange::WriteRecords(db, grid.get(), all, lwexchange::ImportOptions(), t, nullptr, {});
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
        // Every row is written, suffixed or not.
        EXPECT_EQ(res.imported, int(file.size()));
        EXPECT_EQ(res.suffixed, c.suffixed);
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code, Name From TImpMain Where ID>10 Order By ID")), c.stored);
        // The summary's count of repeated rows equals the suffixed count, 3 or 4.
        EXPECT_TRUE(res.Summary().contains(QStringLiteral("%1条记录的编码或名称重复").arg(c.suffixed))) << res.Summary().toStdString();
    }
    // Merged rows repeat nothing: they are the stored record.
    {
        // A merged A001 updates record 10 itself, so the check lists nothing.
        auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("单价")}, {{QStringLiteral("A001"), QStringLiteral("9")}}, f);
        lwexchange::ImportTarget t;
        t.table = QStringLiteral("TImpMain");
        lwexchange::ImportOptions merge;
        merge.merge = true;
        EXPECT_EQ(lwexchange::CheckRows(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), t, true, merge).lines,
                  QStringList());
    }
    // A code list shown as a tree holds the entries of every list in one table: codes repeat only within one.
    exec(db, QStringLiteral("Insert Into TImpProp (ID, ObjID, Code, Name) Values (1, 7, '01', '东区')"));
    // 01 is stored under list 7, and 02 only under list 8.
    exec(db, QStringLiteral("Insert Into TImpProp (ID, ObjID, Code, Name) Values (2, 8, '02', '西区')"));
    auto tree = MakePreview({QStringLiteral("编码"), QStringLiteral("名称")},
                            {{QStringLiteral("01"), QStringLiteral("北区")}, {QStringLiteral("02"), QStringLiteral("南区")}}, f);
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpProp");
    t.groupId = 7;
    lwexchange::ImportOptions treeMode;
    treeMode.treeMode = true;
    // In tree mode groupId 7 goes into ObjID, and repeats are sought within list 7 only: 01
    // becomes 01_B, while 02 is free in list 7.
    const auto res = lwexchange::WriteRecords(db, tree.get(), lwexchange::RowsToImport(tree.get(), true), treeMode, t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select ObjID, Code, Name From TImpProp Where ID>2 Order By ID")),
              QStringList({QStringLiteral("7|01_B|北区_B"), QStringLiteral("7|02|南区")}));
    // Clears the list entries and the new rows, leaving record 10.
    exec(db, QStringLiteral("Delete From TImpProp"));
    exec(db, QStringLiteral("Delete From TImpMain Where ID>10"));
}

// Merge updates by code and adds nothing: A001's price becomes 250 and ZZZ is only counted as not
// found. A merge without a Code column is refused before writing. Grouping by the 分组 column maps a
// name to its group, and a row whose name is unknown is still written with GroupID 0.
void ScenarioMergeAndGroups(Quarrydb11 &db)
{
    const CalcParmDic f = mainFields();
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpMain");
    t.groupId = 2;
    lwexchange::ImportOptions merge;
    merge.merge = true;
    auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("单价")},
                            {{QStringLiteral("A001"), QStringLiteral("250")}, {QStringLiteral("ZZZ"), QStringLiteral("1")}}, f);
    auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), merge, t, nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(res.merged, 1);
    EXPECT_EQ(res.notFound, 1);
    EXPECT_EQ(res.imported, 0);
    // Only record 10 is stored, now with its new price.
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, Price From TImpMain Order By ID")), QStringList({QStringLiteral("10|250")}));
    // Merge without a code column: refused before anything is written.
    auto noCode = MakePreview({QStringLiteral("单价")}, {{QStringLiteral("5")}}, f);
    // Refused with the message that asks for the code column to be picked in the first row.
    res = lwexchange::WriteRecords(db, noCode.get(), lwexchange::RowsToImport(noCode.get(), true), merge, t, nullptr, {});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(res.error, QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！"));

    // Groups by name.
    CalcParmDic groups;
    // Each key is the group id followed by K, e.g. 3K for 生产; the stored GroupID 3 comes from it.
    for (const auto &[id, name] : QList<QPair<int, QString>>{{2, QStringLiteral("办公")}, {3, QStringLiteral("生产")}}) {
        clsCalcParm p;
        p.Key = QString::number(id) + u'K';
        p.name = name;
        groups.Add(p.Key, p);
    }
    lwexchange::ImportOptions byGroup;
    byGroup.autoGroup = true;
    auto g = MakePreview({QStringLiteral("编码"), QStringLiteral("分组")},
                         {{QStringLiteral("G1"), QStringLiteral("生产")}, {QStringLiteral("G2"), QStringLiteral("不存在")}}, f);
    // G2's group 不存在 is not in the dictionary, so it gets GroupID 0 and counts in noGroup. ObjID
    // still comes from t.groupId, 2.
    res = lwexchange::WriteRecords(db, g.get(), lwexchange::RowsToImport(g.get(), true), byGroup, t, &groups, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_EQ(res.noGroup, 1);
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select Code, GroupID, ObjID From TImpMain Where Code Like 'G%' Order By Code")),
              QStringList({QStringLiteral("G1|3|2"), QStringLiteral("G2|0|2")}));
    auto noGroupCol = MakePreview({QStringLiteral("编码")}, {{QStringLiteral("G3")}}, f);
    // autoGroup without a 分组 column is refused as a whole.
    res = lwexchange::WriteRecords(db, noGroupCol.get(), lwexchange::RowsToImport(noGroupCol.get(), true), byGroup, t, &groups, {});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_TRUE(res.error.startsWith(QStringLiteral("还未设置分组列")));
    // Record 10 plus G1 and G2; the refused run added nothing.
    EXPECT_EQ(countOf(db, QStringLiteral("TImpMain")), QStringLiteral("3"));
}

// Property rows take their owner from the 所属编码 column, matched to TImpMain's code: A002 is record
// 12, A001 is record 10, and an empty code means parentId 10. NOPE matches no record: the row is
// not written and the code is listed. ownerIds names 12 and 10, although 10 owns two rows.
void ScenarioPropertyOwners(Quarrydb11 &db)
{
    exec(db, QStringLiteral("Insert Into TImpMain (ID, ObjID, GroupID, Code, Name) Values (12, 2, 2, 'A002', '沙发')"));
    const CalcParmDic f = mainFields();
    auto grid = MakePreview({QStringLiteral("所属编码"), QStringLiteral("名称"), QStringLiteral("金额")},
                            {{QStringLiteral("A002"), QStringLiteral("保养"), QString()},
                             {QString(), QStringLiteral("检修"), QStringLiteral("30")},
                             {QStringLiteral("NOPE"), QStringLiteral("丢失"), QStringLiteral("1")},
                             {QStringLiteral("A001"), QStringLiteral(" 换件 "), QStringLiteral("7.5元")}},
                            f);
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpProp");
    t.ownerTable = QStringLiteral("TImpMain");
    t.parentId = 10;
    // groupId 5 is stored as each property row's GroupID.
    t.groupId = 5;
    const auto res = lwexchange::WritePropRows(db, grid.get(), lwexchange::RowsToImport(grid.get(), true),
                                               lwexchange::ImportOptions(), t, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    // Three of the four rows; the NOPE row is left out.
    EXPECT_EQ(res.imported, 3);
    EXPECT_EQ(res.unknownOwners, QStringList({QStringLiteral("NOPE")}));
    // Property rows keep their cells' blanks (" 换件 "), unlike the trimmed record fields. "7.5元"
    // stores 7.5.
    EXPECT_EQ(res.ownerIds, QList<int>({12, 10}));
    // An empty owner code goes to the owner the import was opened for; an empty amount is 0; cells keep
    // their blanks; OrderNo is the row's id.
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, ObjID, GroupID, Name, Amount, OrderNo From TImpProp Order By ID")),
              QStringList({QStringLiteral("1|12|5|保养|0|1"), QStringLiteral("2|10|5|检修|30|2"),
                           QStringLiteral("3|10|5| 换件 |7.5|3")}));
    EXPECT_TRUE(res.Summary().contains(QStringLiteral("所属编码在系统中不存在，未导入：NOPE")));
}

// Qty is NOT NULL, so S3's empty quantity, which becomes Null, makes row 3 fail. The whole run is
// undone, including S1 and S2 already written, and the connection must stay usable for the next
// run.
void ScenarioFailedRunKeepsNothing(Quarrydb11 &db)
{
    exec(db, QStringLiteral("Create Table TImpStrict (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
                            "Qty DOUBLE NOT NULL)"));
    const CalcParmDic f = mainFields();
    auto grid = MakePreview({QStringLiteral("编码"), QStringLiteral("数量")},
                            {{QStringLiteral("S1"), QStringLiteral("1")}, {QStringLiteral("S2"), QStringLiteral("2")},
                             {QStringLiteral("S3"), QString()}, {QStringLiteral("S4"), QStringLiteral("4")}},
                            f);
    lwexchange::ImportTarget t;
    t.table = QStringLiteral("TImpStrict");
    auto res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), lwexchange::ImportOptions(), t,
                                        nullptr, {});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    EXPECT_TRUE(res.error.startsWith(QStringLiteral("第3行无法写入"))) << res.error.toStdString();
    // Nothing of the failed run remains.
    EXPECT_EQ(countOf(db, QStringLiteral("TImpStrict")), QStringLiteral("0"));
    // The connection is usable afterwards; the second run writes all four rows.
    grid->setTextMatrix(4, 2, QStringLiteral("3"));
    // Row 3's quantity was filled in (grid row 4, column 2 数量), so all four rows now go in.
    res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), lwexchange::ImportOptions(), t,
                                   nullptr, {});
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    // The four rows take consecutive ids from firstId.
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    // (On a server the ids of the failed run stay reserved; in a file they are free again.)
    EXPECT_EQ(rowsOf(db, QStringLiteral("Select Count(*), Min(ID), Max(ID) From TImpStrict")).value(0),
              QStringLiteral("4|%1|%2").arg(res.firstId).arg(res.firstId + 3));
    // A table name that is no plain name is refused.
    t.table = QStringLiteral("TImpStrict; Drop Table TImpMain");
    // The table name carries a second statement, so the run is refused as a whole.
    res = lwexchange::WriteRecords(db, grid.get(), lwexchange::RowsToImport(grid.get(), true), lwexchange::ImportOptions(), t,
                                   nullptr, {});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    // TImpMain still exists and keeps its row count.
    EXPECT_EQ(countOf(db, QStringLiteral("TImpMain")), QStringLiteral("1"));
}

// A database file is made from the template and filled with a group chain 1→2→3, records F1 (group
// 2) and F2 (group 3), and property rows p1 for record 1 and p2 and p3 for record 2. Its tables
// are read into memory once and re-imported several times. Each run gives new ids above the live
// ones and carries the links across: group parents, record groups and property owners.
void ScenarioReImport(Quarrydb11 &db, const QString &templateFile, const QString &fileDir)
{
    const QString file = QDir(fileDir).filePath(QStringLiteral("list.db"));
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(templateFile, file));
    // The copied template may be read-only, and this file is written before it is read back.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(file);
        ASSERT_TRUE(src.OpenDb()) << src.GetLastError().toStdString();
        exec(src, QStringLiteral("Create Table TImpGroup (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), Name VARCHAR(50), "
                                 "OrderNo INTEGER)"));
        exec(src, QStringLiteral("Create Table TImpMain (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
                                 "Name VARCHAR(60), Price DOUBLE, BuyDate DATETIME, Used BIT, Remark VARCHAR(100), Qty DOUBLE)"));
        exec(src, QStringLiteral("Create Table TImpProp (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, Code VARCHAR(30), "
                                 "Name VARCHAR(60), Amount DOUBLE, OrderNo INTEGER, Remark VARCHAR(100))"));
        exec(src, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Name) Values (1, 0, '所有')"));
        exec(src, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Name) Values (2, 1, '甲组')"));
        exec(src, QStringLiteral("Insert Into TImpGroup (ID, ParentID, Name) Values (3, 2, '乙组')"));
        exec(src, QStringLiteral("Insert Into TImpMain (ID, ObjID, GroupID, Code, Name) Values (1, 2, 2, 'F1', '一')"));
        exec(src, QStringLiteral("Insert Into TImpMain (ID, ObjID, GroupID, Code, Name) Values (2, 3, 3, 'F2', '二')"));
        exec(src, QStringLiteral("Insert Into TImpProp (ID, ObjID, Name) Values (1, 1, 'p1')"));
        exec(src, QStringLiteral("Insert Into TImpProp (ID, ObjID, Name) Values (2, 2, 'p2')"));
        exec(src, QStringLiteral("Insert Into TImpProp (ID, ObjID, Name) Values (3, 2, 'p3')"));
        src.CloseDb();
    }
    // Taken after the file is filled, so later reads must leave it byte for byte as it is.
    const QByteArray before = fileHash(file);
    const QStringList tables = {QStringLiteral("TImpGroup"), QStringLiteral("TImpMain"), QStringLiteral("TImpProp")};
    QHash<QString, lwexchange::SourceTable> source;
    QString why;
    // Reads the three tables into source; why receives the reason on failure.
    ASSERT_TRUE(lwexchange::ReadSourceTables(file, tables, &source, &why)) << why.toStdString();
    struct Run {
        const char *what;
        QString group;
        QStringList groups;   // the new group rows: ID|ParentID|Name
        QStringList mains;    // the new main rows: ID|GroupID|Code
        QStringList props;    // the new property rows: ID|ObjID|Name
    } runs[] = {
        {"first import: ids above the live ones, links kept", QStringLiteral("TImpGroup"),
         {QStringLiteral("4|0|所有"), QStringLiteral("5|4|甲组"), QStringLiteral("6|5|乙组")},
         {QStringLiteral("11|5|F1"), QStringLiteral("12|6|F2")},
         {QStringLiteral("1|11|p1"), QStringLiteral("2|12|p2"), QStringLiteral("3|12|p3")}},
        {"the same file again: new ids again", QStringLiteral("TImpGroup"),
         {QStringLiteral("7|0|所有"), QStringLiteral("8|7|甲组"), QStringLiteral("9|8|乙组")},
         {QStringLiteral("13|8|F1"), QStringLiteral("14|9|F2")},
         {QStringLiteral("4|13|p1"), QStringLiteral("5|14|p2"), QStringLiteral("6|14|p3")}},
        {"without the group table: the file's group links stay", QString(), {},
         {QStringLiteral("15|2|F1"), QStringLiteral("16|3|F2")},
         {QStringLiteral("7|15|p1"), QStringLiteral("8|16|p2"), QStringLiteral("9|16|p3")}},
    };
    // The maxima at entry: the seeded groups 1–3, record 10 and an empty TImpProp. Each run's
    // query looks only above them.
    qint64 groupMax = 3, mainMax = 10, propMax = 0;
    for (const Run &r : runs) {
        SCOPED_TRACE(r.what);
        // With the group table named, groups are re-imported too, and records point at the new
        // group ids (2→5, 3→6 in the first run). Without it, GroupID keeps the file's 2 and 3.
        const auto res = lwexchange::ReImportTables(db, source, r.group, QStringLiteral("TImpMain"), {QStringLiteral("TImpProp")});
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, ParentID, Name From TImpGroup Where ID>%1 Order By ID").arg(groupMax)), r.groups);
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, GroupID, Code From TImpMain Where ID>%1 Order By ID").arg(mainMax)), r.mains);
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, ObjID, Name From TImpProp Where ID>%1 Order By ID").arg(propMax)), r.props);
        // The maxima advance by the rows just added, so the next run sees only its own.
        groupMax += r.groups.size();
        mainMax += r.mains.size();
        propMax += r.props.size();
    }
    // The table copy's append mode, straight from the open file: the same offsets, the file unchanged.
    {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(file);
        src.SetReadOnly(true);
        // The file is opened read-only, so copying from it cannot change it.
        ASSERT_TRUE(src.OpenDb()) << src.GetLastError().toStdString();
        QStringList copied;
        // Appends TImpMain and then TImpProp from the open file, naming each table as it goes. The
        // records continue at 17 and 18 with the file's group ids, and p1–p3 follow them as 10–12.
        const QString why2 = mdlIO::ProcCopyTable(1, src, db, QStringLiteral("TImpMain"), QStringLiteral("TImpProp|"),
                                                  [&copied](const QString &t) { copied.append(t); });
        src.CloseDb();
        ASSERT_TRUE(why2.isEmpty()) << why2.toStdString();
        // Both tables were copied, in the order named.
        EXPECT_EQ(copied, (QStringList{QStringLiteral("TImpMain"), QStringLiteral("TImpProp")}));
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, GroupID, Code From TImpMain Where ID>%1 Order By ID").arg(mainMax)),
                  (QStringList{QStringLiteral("17|2|F1"), QStringLiteral("18|3|F2")}));
        EXPECT_EQ(rowsOf(db, QStringLiteral("Select ID, ObjID, Name From TImpProp Where ID>%1 Order By ID").arg(propMax)),
                  (QStringList{QStringLiteral("10|17|p1"), QStringLiteral("11|18|p2"), QStringLiteral("12|18|p3")}));
        // Keeps the maxima in step with the two records and three property rows just appended.
        mainMax += 2;
        propMax += 3;
    }
    // None of the reads or copies above wrote to the file.
    EXPECT_EQ(fileHash(file), before);
    // An empty table in the file appends nothing and changes nothing.
    QHash<QString, lwexchange::SourceTable> empty = source;
    // Property rows are cleared in a copy, so source stays whole.
    empty[QStringLiteral("TImpProp")].rows.clear();
    const auto res = lwexchange::ReImportTables(db, empty, QString(), QStringLiteral("TImpMain"), {QStringLiteral("TImpProp")});
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(db.TransLevel(), 0) << "the run left a transaction open";
    // No property rows were appended, and TImpProp still holds exactly propMax rows.
    EXPECT_EQ(res.rowsByTable.value(QStringLiteral("TImpProp")), 0);
    EXPECT_EQ(countOf(db, QStringLiteral("TImpProp")), QString::number(propMax));
    // A file that is no database is refused with the reason.
    const QString bad = QDir(fileDir).filePath(QStringLiteral("bad.db"));
    // A text file written in place of a database is read and refused, with the reason that it is
    // not a database file.
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("not a database at all, just text");
    b.close();
    EXPECT_FALSE(lwexchange::ReadSourceTables(bad, tables, &source, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("不是有效的数据库文件"))) << why.toStdString();
}

} // namespace lwtest

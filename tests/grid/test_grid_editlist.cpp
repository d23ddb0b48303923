// Column edit lists (fixed lists, dictionary lists read once, picker columns left alone, the edit entry) and
// the batch edit of selected rows (look-up fields store the chosen entry's item data, numbers are bound,
// bad ids, fields and values refused before anything is written, the grid after the commit).
#include "GridEnv.h"

#include "goods/clsMtl.h"
#include "grid/mdlGridEditList.h"
#include "lists/mdlGridEditLists.h"
#include "lists/mdlSystemTypeDetail.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// SetUp saves and clears gDicTypeList and saves the batch-edit opener, and TearDown restores both,
// so dictionary entries and scripted dialogs stay within one test. It adds the list zzlist (ID
// 99001) with three detail rows in OrderNo order, one with an empty name, and creates T_Batch,
// whose CHECK on Memo lets a test make the update statement fail.
class GridEditList : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        savedDic = gDicTypeList;
        gDicTypeList.Clear();
        savedOpener = mdlGridEx::BatchEditDialog();
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code) Values (99001, 'zzlist')")));
        const char16_t *names[] = {u"甲", u"", u"乙"};
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (?, 99001, ?, ?)"),
                                 {99001 + i, QString::fromUtf16(names[i]), i + 1}));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Batch (ID INTEGER PRIMARY KEY, Name TEXT, HtSfType INTEGER, "
                                            "Amount DOUBLE, Memo TEXT CHECK (Memo <> 'bad'))")));
        // Rows 1 to 3 start with HtSfType 0, Amount 5 and Memo 'm', which the tests check against
        // afterwards.
        for (int i = 1; i <= 3; ++i)
            env.exec(QStringLiteral("Insert Into T_Batch (ID, Name, HtSfType, Amount, Memo) Values (?, ?, 0, 5, 'm')"),
                     {i, QStringLiteral("r%1").arg(i)});
    }
    void TearDown() override
    {
        mdlGridEx::BatchEditDialog() = savedOpener;
        gDicTypeList = savedDic;
        lwtest::GridEnv::TearDown();
    }
    // One fixed row and one fixed column; each header caption is "列" plus the key, so the dialog's
    // field entry for Name reads "Name|列Name".
    static void layout(FlexGrid &g, const QStringList &keys)
    {
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setCols(int(keys.size()) + 1);
        g.setRows(1);
        for (int i = 0; i < keys.size(); ++i) {
            g.setColKey(i + 1, keys[i]);
            g.setTextMatrix(0, i + 1, QStringLiteral("列") + keys[i]);
        }
    }
    // A dictionary entry whose name is the table to read, with Func "null"; after
    // InitGridComboList reads the list, Func holds the list text, as the read-once test shows.
    void addDic(const QString &key, const QString &table = QString())
    {
        clsCalcParm p;
        p.name = table;
        p.Key = QStringLiteral("ID");
        p.Func = QStringLiteral("null");
        gDicTypeList.Add(key, p);
    }
    // A record list of T_Batch with rows 1..3 (ids as given) selected as asked.
    void records(FlexGrid &g, const QStringList &ids, std::initializer_list<int> selected)
    {
        // The Tag "7777" comes back as the request's gridType; the current row is the first
        // selected row.
        layout(g, {"ID", "Name", "HtSfType", "Amount", "Memo"});
        g.setTag(QStringLiteral("7777"));
        g.setSelectionMode(3);
        g.setRows(1 + int(ids.size()));
        for (int r = 1; r <= ids.size(); ++r) {
            g.setTextMatrix(r, 1, ids[r - 1]);
            g.setTextMatrix(r, 2, QStringLiteral("r%1").arg(r));
        }
        g.setRow(*selected.begin());
        for (int r : selected)
            g.setIsSelected(r, true);
    }
    // Installs a dialog that records the request in lastRequest and returns a confirmed answer
    // whose field entry has the same "key|caption" form as the grid's columns.
    void answer(const QString &field, const QString &shown, bool chosen = false, qint64 data = 0)
    {
        mdlGridEx::BatchEditDialog() = [this, field, shown, chosen, data](const mdlGridEx::BatchEditRequest &req) {
            lastRequest = req;
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = field + QStringLiteral("|列") + field;
            a.shown = shown;
            a.entryChosen = chosen;
            a.itemData = data;
            return a;
        };
    }
    QStringList column(const QString &col)
    {
        // Numbers as plain decimals, whatever text the engine gives a double.
        QStringList out = env.query(QStringLiteral("Select %1 From T_Batch Order By ID").arg(col));
        // Every value that parses as a number is rewritten by QString::number, so "5.0" and "5"
        // compare equal.
        for (QString &s : out) {
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok)
                s = QString::number(d);
        }
        return out;
    }

    CalcParmDic savedDic;
    mdlGridEx::BatchEditOpener savedOpener;
    // Filled by the scripted dialog each time GridBatchEdit asks.
    mdlGridEx::BatchEditRequest lastRequest;
};

// Fixed lists come from the key whatever its case, while a dictionary entry under the lower-cased
// key wins, as "sex" shows; customer and clcode keep the preset "old" even with an entry, an
// unknown key keeps it too, and MtlType gets no edit entry even when asked.
TEST_F(GridEditList, ColumnsGetTheirListsByKey)
{
    struct Case {
        const char *key;
        bool editEntry;
        bool dictionary; // a dictionary entry for the key exists (reads list zzlist's rows)
        const char16_t *expected;
    } cases[] = {
        {"Sex", false, false, u"|男|女"},
        {"Sex", true, false, u"|男|女|      编辑...|"},
        {"ygstyle", false, false, u"|#0;临时工|#1;正式员工|#2;离休|#3;退休|"},
        {"MtlType", true, false, u"|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类"},
        {"customer", false, true, u"old"},
        {"clcode", true, true, u"old"},
        {"sex", false, true, u"||甲|乙"},
        {"zzlist", true, true, u"||甲|乙|      编辑...|"},
        {"nolist", false, false, u"old"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        gDicTypeList.Clear();
        const QString lower = QString::fromLatin1(c.key).toLower();
        if (c.dictionary) {
            // Keyed by the column's own lower-cased key; the other keys are given the test list's text.
            addDic(lower);
            // The zzlist entry is left to be read from its rows; the other keys get the zzlist
            // text preset in their Func.
            if (lower != QLatin1String("zzlist"))
                gDicTypeList.Item(lower)->Func = mdlSystem::GetTypeDetailList(QStringLiteral("zzlist"), QString());
        }
        FlexGrid g;
        layout(g, {QString::fromLatin1(c.key)});
        g.setColComboList(1, QStringLiteral("old"));
        // With editEntry true, "|      编辑...|" is appended after the list text.
        mdlGridEx::InitGridComboList(&g, 0, c.editEntry);
        EXPECT_EQ(g.colComboList(1), QString::fromUtf16(c.expected));
    }
}

TEST_F(GridEditList, DictionaryListsAreReadOnceAndAliasesFollowTheirList)
{
    // department has an empty table name, and emptylist reads T_NoNames, which is created empty.
    addDic(QStringLiteral("department"));
    addDic(QStringLiteral("emptylist"), QStringLiteral("T_NoNames"));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_NoNames (ID INTEGER, Name TEXT, OrderNo INTEGER)")));
    FlexGrid g;
    // OldDepartment and NewDepartment both map to the "department" entry, and EmptyList to
    // "emptylist".
    layout(g, {"OldDepartment", "NewDepartment", "EmptyList"});
    // Both department columns take the shipped "department" list; a list without entries gives only the
    // edit entry.
    mdlGridEx::InitGridComboList(&g, 0, true);
    const QString dept = gDicTypeList.Item(QStringLiteral("department"))->Func;
    EXPECT_TRUE(dept.startsWith(QStringLiteral("||"))) << dept.toStdString();
    EXPECT_EQ(g.colComboList(1), dept + QStringLiteral("|      编辑...|"));
    EXPECT_EQ(g.colComboList(2), dept + QStringLiteral("|      编辑...|"));
    EXPECT_EQ(g.colComboList(3), QStringLiteral("|      编辑...|"));

    // Once read, the text stays: a second grid does not read the rows again.
    gDicTypeList.Item(QStringLiteral("department"))->Func = QStringLiteral("|甲");
    // Func was overwritten with "|甲" after the first read; the second grid showing exactly that
    // proves the rows are not read again.
    FlexGrid g2;
    layout(g2, {"NewDepartment"});
    mdlGridEx::InitGridComboList(&g2, 0, false);
    EXPECT_EQ(g2.colComboList(1), QStringLiteral("|甲"));
}

// GetTypeDetailList(code, table): with a table it reads that table's Name values in OrderNo order
// (南 with OrderNo 1 before 北 with 2) and ignores the code; without one it reads the code's rows of
// Pub_TypeDetail.
TEST_F(GridEditList, DetailListsOfACodeOrATable)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Names (ID INTEGER, Name TEXT, OrderNo INTEGER)")));
    env.exec(QStringLiteral("Insert Into T_Names Values (1, '北', 2), (2, '南', 1)"));
    struct Case {
        const char *code;
        const char *table;
        const char16_t *expected;
    } cases[] = {
        {"zzlist", "", u"||甲|乙"},
        {"nosuchlist", "", u"|"},
        {"zz'list", "", u"|"},                 // a quote is a plain character of the bound code
        {"zzlist", "T_Names", u"||南|北"},      // the table's rows, whatever the code
        {"zzlist", "T_Names; Drop", u""},      // no plain table name: unreadable
        {"zzlist", "T_Missing", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code + std::string(" ") + c.table);
        EXPECT_EQ(mdlSystem::GetTypeDetailList(QString::fromUtf8(c.code), QString::fromLatin1(c.table)),
                  QString::fromUtf16(c.expected));
    }
    // T_Names still has both rows, so the "; Drop" name ran nothing.
    EXPECT_EQ(env.query(QStringLiteral("Select Count(*) From T_Names")), QStringList({"2"}));
}

// Rows 1 and 2 of three are selected, and row 3 must keep its stored values and its empty cell.
TEST_F(GridEditList, BatchEditWritesEverySelectedRowInOneGo)
{
    struct Case {
        const char *name;
        const char *field;
        const char16_t *shown;
        bool chosen;
        qint64 data;
        const char *column;
        QStringList stored; // rows 1..3 after the edit
        const char16_t *gridText;
    } cases[] = {
        {"look-up, first entry", "HtSfType", u"收款", true, 1, "HtSfType", {"1", "1", "0"}, u"收款"},
        {"look-up, second entry", "htsftype", u"付款", true, -1, "HtSfType", {"-1", "-1", "0"}, u"付款"},
        {"numeric, empty", "Amount", u"", false, 0, "Amount", {"0", "0", "5"}, u""},
        {"numeric", "Amount", u"12.5", false, 0, "Amount", {"12.5", "12.5", "5"}, u"12.5"},
        {"text with a quote", "Memo", u"O'Brien", false, 0, "Memo", {"O'Brien", "O'Brien", "m"}, u"O'Brien"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.exec(QStringLiteral("Update T_Batch Set HtSfType = 0, Amount = 5, Memo = 'm'"));
        FlexGrid g;
        records(g, {"1", "2", "3"}, {1, 2});
        answer(QString::fromLatin1(c.field), QString::fromUtf16(c.shown), c.chosen, c.data);
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(mdlGridEx::GridBatchEdit(&g, gDbAdo, QStringLiteral("T_Batch"), QStringLiteral("T_Group")));
        EXPECT_EQ(msg.count(), 0);
        EXPECT_EQ(column(QString::fromLatin1(c.column)), c.stored);
        const int col = g.colIndex(QString::fromLatin1(c.field));
        EXPECT_EQ(g.textMatrix(1, col), QString::fromUtf16(c.gridText));
        EXPECT_EQ(g.textMatrix(3, col), QString());
    }
    // The grid's Tag and the group table argument reach the dialog unchanged.
    EXPECT_EQ(lastRequest.gridType, 7777);
    EXPECT_EQ(lastRequest.groupTable, QStringLiteral("T_Group"));
    // The record's key is not offered: other rows refer to the record by it.
    EXPECT_EQ(lastRequest.fields.first(), QStringLiteral("Name|列Name"));
    // Four fields are offered, Name, HtSfType, Amount and Memo; ID is left out.
    EXPECT_EQ(lastRequest.fields.size(), 4);
}

// Each bad input gives one message box whose text starts as given, and afterwards every stored
// value and the grid's Memo cell (column 5) are unchanged.
TEST_F(GridEditList, BatchEditRefusesBadInputAndWritesNothing)
{
    struct Case {
        const char *name;
        QStringList ids;
        const char *table;
        const char *field;
        const char16_t *shown;
        const char16_t *message; // start of the message
    } cases[] = {
        {"not a number", {"1", "2", "3"}, "T_Batch", "Amount", u"abc", u"批量修改：字段“Amount”是数值字段"},
        {"empty id", {"1", "", "3"}, "T_Batch", "Memo", u"x", u"批量修改：第 2 行没有有效的编号"},
        {"text id", {"1", "2x", "3"}, "T_Batch", "Memo", u"x", u"批量修改：第 2 行没有有效的编号"},
        {"unknown field", {"1", "2", "3"}, "T_Batch", "Colour", u"x", u"批量修改：表“T_Batch”没有字段“Colour”"},
        {"field not a name", {"1", "2", "3"}, "T_Batch", "Memo=1,Name", u"x", u"批量修改：请选择要修改的字段"},
        {"table not a name", {"1", "2", "3"}, "T_Batch Set", "Memo", u"x", u"批量修改：表名“T_Batch Set”无效"},
        {"statement fails", {"1", "2", "3"}, "T_Batch", "Memo", u"bad", u"批量修改失败，数据没有改动"},
        {"the record's key", {"1", "2", "3"}, "T_Batch", "ID", u"7", u"批量修改：【ID】是记录的编号"},
        {"the key in lower case", {"1", "2", "3"}, "T_Batch", "id", u"7", u"批量修改：【id】是记录的编号"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        records(g, c.ids, {1, 2});
        answer(QString::fromLatin1(c.field), QString::fromUtf16(c.shown));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(mdlGridEx::GridBatchEdit(&g, gDbAdo, QString::fromLatin1(c.table), QString()));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf16(c.message))) << msg.last().text.toStdString();
        EXPECT_EQ(column(QStringLiteral("ID")), QStringList({"1", "2", "3"}));
        EXPECT_EQ(column(QStringLiteral("Memo")), QStringList({"m", "m", "m"}));
        EXPECT_EQ(column(QStringLiteral("Amount")), QStringList({"5", "5", "5"}));
        EXPECT_EQ(g.textMatrix(1, 5), QString());
    }

    // Cancelled: nothing asked, nothing written.
    FlexGrid g;
    records(g, {"1", "2", "3"}, {1});
    // A default-built answer ends the edit with no message and no write.
    mdlGridEx::BatchEditDialog() = [](const mdlGridEx::BatchEditRequest &) { return mdlGridEx::BatchEditAnswer{}; };
    lw::ScriptedMsgBox msg;
    EXPECT_FALSE(mdlGridEx::GridBatchEdit(&g, gDbAdo, QStringLiteral("T_Batch"), QString()));
    EXPECT_EQ(msg.count(), 0);
}

// GridBatchEditMtl changes only the grid cells and the clsMtl objects of the selected rows 1 and
// 3, and never writes a table.
TEST_F(GridEditList, BatchEditOfGoodsLinesChangesGridAndLinesOnly)
{
    struct Case {
        const char *name;
        const char *field;
        const char *value;
        bool changed;
        QStringList column;   // the field's cells of rows 1..3 afterwards
        QList<int> orderNos;  // the lines' OrderNo afterwards
    } cases[] = {
        {"order number", "orderno", "9", true, {"9", "2", "9"}, {9, 2, 9}},
        {"remark", "Remark", "O'x", true, {"O'x", "", "O'x"}, {1, 2, 3}},
        {"no such column", "Colour", "x", false, {}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        layout(g, {"ID", "OrderNo", "Remark"});
        g.setSelectionMode(3);
        g.setRows(4);
        QList<std::shared_ptr<clsMtl>> lines;
        for (int r = 1; r <= 3; ++r) {
            auto line = std::make_shared<clsMtl>();
            line->ID = -r;
            line->OrderNo = r;
            g.setTextMatrix(r, 1, QString::number(-r));
            g.setTextMatrix(r, 2, QString::number(r));
            g.setRowData(r, lw::ui::FlexRowData::fromObject(line));
            lines << line;
        }
        g.setRow(1);
        g.setIsSelected(1, true);
        g.setIsSelected(3, true);
        answer(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        lw::ScriptedMsgBox msg;
        if (!c.changed)
            msg.answer(lw::vbOK);
        // The second argument is passed to the dialog as the request's gridType, and no group
        // table is sent.
        EXPECT_EQ(mdlGridEx::GridBatchEditMtl(&g, 4), c.changed);
        EXPECT_EQ(lastRequest.gridType, 4);
        EXPECT_TRUE(lastRequest.groupTable.isEmpty());
        EXPECT_EQ(msg.count(), c.changed ? 0 : 1);
        if (!c.column.isEmpty()) {
            const int col = g.colIndex(QString::fromLatin1(c.field));
            EXPECT_EQ(QStringList({g.textMatrix(1, col), g.textMatrix(2, col), g.textMatrix(3, col)}), c.column);
        }
        EXPECT_EQ(QList<int>({lines[0]->OrderNo, lines[1]->OrderNo, lines[2]->OrderNo}), c.orderNos);
        // The lines' IDs never change, whatever field is edited.
        EXPECT_EQ(lines[0]->ID, -1);
    }
}

} // namespace

// The screen designer's rules without a window: the type list's query and outline levels, the design
// grid's columns and the placement of field rows, the check for a column placed twice, the order of
// layout-row deletes, derived type ids, the statements of type and field property edits, the automatic
// layout, and the entry-screen type given to record groups.
#include "designers/dlgDBStyleRules.h"

#include <gtest/gtest.h>

#include <QSet>

namespace dbstyle_rules_test {

using namespace dlgDBStyleRules;

// Checks the pure rule functions of dlgDBStyleRules on literal inputs, with no database and no
// window. Each test feeds fixed values to one function and compares the result with expected
// values: a statement's SQL text and bound parameters, a list, or a number. Because statements are
// compared as exact SQL text with parameters in order, a change in spacing or in binding order
// fails these tests. Table-driven tests run named cases under SCOPED_TRACE so that a failure names
// its case. The functions share no state here, so the tests can run in any order.
TEST(DBStyleRules, TypeListQueryByGroupValueOrGroupGridType)
{
    // Outside group mode the list is filtered by soft id alone. The grid type argument 5121 is
    // ignored, so only 35 is bound.
    const dlgDBStyleRules::Statement plain = TypeListQuery(QStringLiteral("DBTblList"), 35, false, 5121);
    EXPECT_EQ(plain.sql, QStringLiteral("Select * From DBTblList Where SoftID=? Order By ID"));
    EXPECT_EQ(plain.params, (QVariantList{35}));
    // In group mode the soft id is dropped and the grid type is bound twice, once for GridType and
    // once for ParentID. The list therefore holds the type itself and the rows whose parent is
    // that type.
    const dlgDBStyleRules::Statement group = TypeListQuery(QStringLiteral("DBTblList"), 35, true, 5121);
    EXPECT_EQ(group.sql, QStringLiteral("Select * From DBTblList Where (GridType=? Or ParentID=?) Order By ID"));
    EXPECT_EQ(group.params, (QVariantList{5121, 5121}));
}

TEST(DBStyleRules, OutlineLevelOfParentId)
{
    // Only text that parses to a positive integer gives level 1. Empty text, zero, letters and a
    // negative number all give 0. A leading space before 7 still parses and gives 1.
    const struct {
        const char *parent;
        int level;
    } cases[] = {{"", 0}, {"0", 0}, {"abc", 0}, {"-3", 0}, {"5121", 1}, {" 7", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(OutlineLevel(QString::fromLatin1(c.parent)), c.level) << c.parent;
}

TEST(DBStyleRules, DesignColumnsComeInPairs)
{
    // Columns alternate title and content, numbered from 1, and the key carries the pair index.
    // For example, column 3 is the second title (Title2) and column 4 is its content (Field2).
    const QList<DesignColumn> four = DesignColumns(4);
    ASSERT_EQ(four.size(), 4);
    const struct {
        int col;
        const char *header;
        const char *key;
    } expected[] = {{1, "标题1", "Title1"}, {2, "内容1", "Field1"}, {3, "标题2", "Title2"}, {4, "内容2", "Field2"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(four[i].col, expected[i].col);
        EXPECT_EQ(four[i].header, QString::fromUtf8(expected[i].header));
        EXPECT_EQ(four[i].key, QString::fromLatin1(expected[i].key));
    }
    // Zero columns yield an empty list, not a list with only a header.
    EXPECT_TRUE(DesignColumns(0).isEmpty());
    // With an odd count, the last title column has no content partner. That is why it gets no key.
    const QList<DesignColumn> odd = DesignColumns(3);
    ASSERT_EQ(odd.size(), 3);
    EXPECT_TRUE(odd[2].key.isEmpty()); // the unpaired last column has no key
}

TEST(DBStyleRules, PlaceFieldsInTheDesignGrid)
{
    struct Case {
        const char *name;
        // rows and cols are the type's stored Rows and Cols.
        int rows, cols;
        QList<FieldRow> fields;
        // The expected number of grid lines, with the header line included.
        int gridRows;
        QList<QPair<int, int>> shown; // (row, col) of the cells shown
        // The rows expected to show their row number, in the order their fields were placed.
        QList<int> numbered;
    };
    // The grid starts at Rows+1 lines. It grows by one line only for a field on the row just past
    // the current last row. With Rows=2, a field on row 3 makes 4 lines, but a later field on row
    // 5 is still more than one past the end, so it is dropped and gets no number. A field on row 0
    // or beyond the last column is never shown.
    const Case cases[] = {
        {"empty type", 0, 0, {}, 1, {}, {}},
        {"two fields", 3, 4, {{11, 1, 2, "名称", "@名称"}, {12, 2, 4, "日期", "@日期"}}, 4, {{1, 2}, {2, 4}}, {1, 2}},
        {"column beyond the grid shows its row number only", 2, 4, {{11, 1, 6, "甲", "@甲"}}, 3, {}, {1}},
        {"a row directly below the last row is added",
         2, 4, {{11, 3, 2, "甲", "@甲"}, {12, 5, 2, "乙", "@乙"}}, 4, {{3, 2}}, {3}},
        {"rows added one at a time", 1, 2, {{11, 2, 2, "甲", "@甲"}, {12, 3, 2, "乙", "@乙"}}, 4, {{2, 2}, {3, 2}}, {2, 3}},
        {"header row never written", 2, 2, {{11, 0, 2, "甲", "@甲"}}, 3, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Design d = PlaceFields(c.rows, c.cols, c.fields);
        EXPECT_EQ(d.rows, c.gridRows);
        // The grid always has one column more than Cols, because there is a leading column before
        // the first title column.
        EXPECT_EQ(d.cols, c.cols + 1);
        QList<QPair<int, int>> shown;
        for (const DesignCell &cell : d.cells)
            shown << qMakePair(cell.row, cell.col);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(d.numberedRows, c.numbered);
    }
    // A placed cell carries its field row id, its title and its field text unchanged. Here the
    // title differs from the field name so that each is checked separately.
    const Design d = PlaceFields(1, 2, {{42, 1, 2, "标题", "@名称"}});
    ASSERT_EQ(d.cells.size(), 1);
    EXPECT_EQ(d.cells[0].id, 42);
    EXPECT_EQ(d.cells[0].title, QStringLiteral("标题"));
    EXPECT_EQ(d.cells[0].field, QStringLiteral("@名称"));
}

TEST(DBStyleRules, PlacementFaults)
{
    struct Case {
        const char *name;
        // Each cell is given as row, column, field text and field row id. An empty field text is
        // an unplaced cell and never counts as a fault.
        QList<PlacedCell> cells;
        QStringList messages;
        QList<qint64> ids;
    };
    // Cells are ranked by row, then column, not by list order. In "a column twice" the row 3 cell
    // comes first in the list, yet the message names row 2 as the first place and the fault
    // carries id 7, the later cell's id. Each later repeat is reported against the first place.
    // The caption line may repeat, @ID is a fault even once, and codes differing only in case are
    // different.
    const Case cases[] = {
        {"no faults", {{1, 2, "@名称", 1}, {1, 4, "@编号", 2}, {2, 2, "", 0}}, {}, {}},
        {"a column twice",
         {{3, 4, "@名称", 7}, {2, 2, "@名称", 5}},
         {"@名称 在第[2行，第2列]和第[3行，第4列]已经有该字段 重复选择使用了！"},
         {7}},
        {"three times: two faults, each naming the first",
         {{1, 2, "@名称", 1}, {1, 4, "@名称", 2}, {2, 2, "@名称", 3}},
         {"@名称 在第[1行，第2列]和第[1行，第4列]已经有该字段 重复选择使用了！",
          "@名称 在第[1行，第2列]和第[2行，第2列]已经有该字段 重复选择使用了！"},
         {2, 3}},
        {"caption lines repeat freely", {{1, 2, "@备注说明行", 1}, {2, 2, "@备注说明行", 2}}, {}, {}},
        {"@ID once", {{1, 2, "@ID", 9}}, {"ID不能放在设计录入界面！"}, {9}},
        {"case matters", {{1, 2, "@Name", 1}, {1, 4, "@name", 2}}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        QList<qint64> ids;
        // PlacementFaultText builds the message for each fault. The fault's id names the cell that
        // is reported.
        for (const PlacementFault &f : FindPlacementFaults(c.cells)) {
            messages << PlacementFaultText(f);
            ids << f.id;
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(DBStyleRules, LayoutRowsDeletedHighestFirst)
{
    // Selected rows come back unique and highest first, and rows below the second argument are
    // dropped. For example, {2,7,4,4} gives {7,4,2}, and {0,1} gives {1}.
    const struct {
        QList<int> selected;
        QList<int> order;
    } cases[] = {{{3, 5}, {5, 3}}, {{5, 3}, {5, 3}}, {{2, 7, 4, 4}, {7, 4, 2}}, {{0, 1}, {1}}, {{}, {}}};
    for (const auto &c : cases)
        EXPECT_EQ(RowDeleteOrder(c.selected, 1), c.order);

    // Rows 3 and 5 of seven deleted: the fields of rows 4, 6 and 7 end on rows 3, 4 and 5.
    QList<int> fieldRows = {1, 2, 3, 4, 5, 6, 7};
    // Deleting from the bottom keeps each later index valid. Removing row 5 first leaves row 3
    // where it was. Removing row 3 first would shift the old row 5 to row 4, and the second delete
    // would then hit the wrong row.
    for (int s : RowDeleteOrder({3, 5}, 1)) {
        fieldRows.removeAll(s);
        // Every row at or below the deleted one moves up by one. This mirrors the renumbering
        // DeleteLayoutRows performs in the window tests.
        for (int &r : fieldRows)
            if (r >= s)
                --r;
    }
    EXPECT_EQ(fieldRows, (QList<int>{1, 2, 3, 4, 5}));
}

TEST(DBStyleRules, DerivedTypeIds)
{
    // A derived id is the parent's digits followed by the child number, zero-padded to fill six
    // digits. For example, 5121 and 1 give 512101, 114 and 1 give 114001, and 7 and 1 give 700001.
    // A number too wide for the padding is appended whole: 5121 and 100 give 5121100. A five-digit
    // parent, an empty parent, a non-numeric parent or 0 all give 0.
    const struct {
        const char *parent;
        int i;
        qint64 id;
    } cases[] = {{"5121", 1, 512101}, {"5121", 2, 512102}, {"114", 1, 114001}, {"7", 1, 700001},
                 {"5121", 99, 512199}, {"5121", 100, 5121100}, {"51210", 1, 0}, {"", 1, 0},
                 {"abc", 1, 0}, {"0", 1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(DerivedTypeId(QString::fromLatin1(c.parent), c.i), c.id) << c.parent << " " << c.i;
}

TEST(DBStyleRules, NextDerivedTypeIdSkipsTakenIds)
{
    struct Case {
        const char *name;
        int children;
        QSet<qint64> taken;
        qint64 id;
    };
    // The search starts at child number children+1 and steps up while the predicate reports the id
    // as taken, so a gap below the count is never reused. For example, with one child and only
    // 512102 taken, 512102 is refused and 512103 is returned. With 99 children the count reaches
    // 100 and the id becomes 5121100.
    const Case cases[] = {
        {"first", 0, {}, 512101},
        {"second", 1, {512101}, 512102},
        {"a gap is filled only when the count lands on it", 1, {512102}, 512103},
        {"99 children", 99, {}, 5121100},
        {"an id taken as a grid type is refused", 0, {512101, 512102}, 512103},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The predicate returns true for an id that is still free.
        EXPECT_EQ(NextDerivedTypeId(QStringLiteral("5121"), c.children, [&](qint64 id) { return !c.taken.contains(id); }),
                  c.id);
    }
    // A five-digit parent gives 0 even when every id is free.
    EXPECT_EQ(NextDerivedTypeId(QStringLiteral("12345"), 0, [](qint64) { return true; }), 0);
}

TEST(DBStyleRules, TypePropertyStatements)
{
    // These are the columns the caller allows. A key outside them is refused, and ID and Name are
    // refused even though they are listed.
    const QStringList keys = {QStringLiteral("ID"),      QStringLiteral("Name"),     QStringLiteral("Caption"),
                              QStringLiteral("Rows"),    QStringLiteral("AutoCode"), QStringLiteral("RowHeight"),
                              QStringLiteral("PreCode")};
    struct Case {
        const char *name;
        const char *key;
        const char *oldText;
        const char *text;
        bool write, refused;
        const char *sql;
        QVariantList params;
        const char *shown;
    };
    // Each write is an optimistic update: the old value sits in the Where clause, so it matches
    // nothing if the row changed meanwhile. An empty old text, or a numeric old value of 0, is
    // matched as Null-or-empty (or Null-or-0) instead of being bound. Numbers are trimmed and must
    // be whole: " 12 " stores 12, while "3.5" and "3.5abc" are refused. Text identical to the old
    // value neither writes nor refuses.
    const Case cases[] = {
        {"text with a quote", "Caption", "卡片", "O'Neil 卡片", true, false,
         "Update DBTblList Set [Caption] = ? Where ID = ? And [Caption] = ?", {"O'Neil 卡片", 5121, "卡片"}, "O'Neil 卡片"},
        {"text from empty", "PreCode", "", "ZC", true, false,
         "Update DBTblList Set [PreCode] = ? Where ID = ? And ([PreCode] Is Null Or [PreCode] = '')", {"ZC", 5121}, "ZC"},
        {"number", "Rows", "8", " 12 ", true, false, "Update DBTblList Set [Rows] = ? Where ID = ? And [Rows] = ?",
         {12, 5121, 8}, "12"},
        {"number from zero", "RowHeight", "0", "300", true, false,
         "Update DBTblList Set [RowHeight] = ? Where ID = ? And ([RowHeight] Is Null Or [RowHeight] = 0)", {300, 5121}, "300"},
        {"number with letters", "Rows", "8", "3.5abc", false, true, "", {}, "3.5abc"},
        {"empty number", "Rows", "8", "", false, true, "", {}, ""},
        {"fraction", "Rows", "8", "3.5", false, true, "", {}, "3.5"},
        {"AutoCode 1", "AutoCode", "False", "1", true, false, "Update DBTblList Set [AutoCode] = True Where ID = ?", {5121}, "True"},
        {"AutoCode 2", "AutoCode", "True", "2", true, false, "Update DBTblList Set [AutoCode] = False Where ID = ?", {5121}, "False"},
        {"AutoCode -1", "AutoCode", "True", "-1", true, false, "Update DBTblList Set [AutoCode] = False Where ID = ?", {5121}, "False"},
        {"AutoCode 0", "AutoCode", "True", "0", true, false, "Update DBTblList Set [AutoCode] = False Where ID = ?", {5121}, "False"},
        {"AutoCode text", "AutoCode", "True", "yes", false, true, "", {}, "yes"},
        {"Name is not edited", "Name", "卡片", "x", false, true, "", {}, "x"},
        {"ID is not edited", "ID", "5121", "5122", false, true, "", {}, "5122"},
        {"a key outside the layout", "Cols", "4", "6", false, true, "", {}, "6"},
        {"a key that is no name", "Caption; Drop", "", "x", false, true, "", {}, "x"},
        {"unchanged", "Caption", "卡片", "卡片", false, false, "", {}, "卡片"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList k = keys;
        // Adding a key that is not a plain column name to the allowed keys shows that being listed
        // is not enough; that key is still refused.
        k << QStringLiteral("Caption; Drop");
        const PropertyWrite w = TypePropertyStatement(QStringLiteral("DBTblList"), QString::fromUtf8(c.key), k,
                                                      QString::fromUtf8(c.oldText), QString::fromUtf8(c.text), 5121);
        EXPECT_EQ(w.write, c.write);
        EXPECT_EQ(w.refused, c.refused);
        // Every refusal must carry a non-empty reason.
        if (c.refused) {
            EXPECT_FALSE(w.reason.isEmpty());
        }
        if (c.write) {
            EXPECT_EQ(w.statement.sql, QString::fromUtf8(c.sql));
            QVariantList expected;
            for (const QVariant &v : c.params)
                expected << (v.typeId() == QMetaType::Int ? QVariant(qint64(v.toInt())) : v);
            EXPECT_EQ(w.statement.params, expected);
            EXPECT_EQ(w.shown, QString::fromUtf8(c.shown));
        }
    }
}

TEST(DBStyleRules, FieldPropertyStatements)
{
    struct Case {
        const char *name;
        const char *prop;
        const char *oldText;
        const char *text;
        bool fromList;
        qint64 comboData;
        bool write, refused;
        const char *sql;
        QVariantList params;
        const char *shown;
    };
    // For list properties the list number is stored. A choice from the list binds its combo data,
    // such as 7 for 富文本. Typed text is looked up by caption (UpDown按钮 becomes 2) or taken as a
    // number when it is one (1 shows 数字型). Text matching no entry is refused. The old value is
    // mapped the same way, so Button按钮 binds 1, and 文本型 maps to 0 and is matched as Null or 0.
    const Case cases[] = {
        {"title with a quote", "Title", "名称", "客户's 名称", false, 0, true, false,
         "Update DBTblField Set [Title] = ? Where ID = ? And [Title] = ?", {"客户's 名称", qint64(77), "名称"}, "客户's 名称"},
        {"rich text chosen", "Style", "文本型", "富文本", true, 7, true, false,
         "Update DBTblField Set [Style] = ? Where ID = ? And ([Style] Is Null Or [Style] = 0)", {qint64(7), qint64(77)}, "富文本"},
        {"up-down typed as its text", "HasButton", "Button按钮", "UpDown按钮", false, 0, true, false,
         "Update DBTblField Set [HasButton] = ? Where ID = ? And [HasButton] = ?", {qint64(2), qint64(77), qint64(1)},
         "UpDown按钮"},
        {"a number typed into a list row", "DataType", "普通文本型", "1", false, 0, true, false,
         "Update DBTblField Set [DataType] = ? Where ID = ? And ([DataType] Is Null Or [DataType] = 0)",
         {qint64(1), qint64(77)}, "数字型"},
        {"a text not in the list", "Style", "文本型", "花样", false, 0, false, true, "", {}, ""},
        {"row count", "RowCount", "1", "3", false, 0, true, false,
         "Update DBTblField Set [RowCount] = ? Where ID = ? And [RowCount] = ?", {qint64(3), qint64(77), qint64(1)}, "3"},
        {"not null, lower case name", "notnull", "", "1", false, 0, true, false,
         "Update DBTblField Set [NotNull] = ? Where ID = ? And [NotNull] Is Null", {qint64(1), qint64(77)}, "1"},
        {"bad number", "ColCount", "1", "3.5abc", false, 0, false, true, "", {}, ""},
        {"empty number", "IsLocked", "0", "", false, 0, false, true, "", {}, ""},
        {"code is shown, not stored", "Code", "Name", "Other", false, 0, false, false, "", {}, ""},
        {"row is shown, not stored", "Row", "1", "2", false, 0, false, false, "", {}, ""},
        {"id is shown, not stored", "ID", "77", "78", false, 0, false, false, "", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyWrite w = FieldPropertyStatement(QStringLiteral("DBTblField"), QString::fromUtf8(c.prop),
                                                       QString::fromUtf8(c.oldText), QString::fromUtf8(c.text),
                                                       c.fromList, c.comboData, 77);
        EXPECT_EQ(w.write, c.write);
        EXPECT_EQ(w.refused, c.refused);
        if (c.write) {
            EXPECT_EQ(w.statement.sql, QString::fromUtf8(c.sql));
            EXPECT_EQ(w.statement.params, c.params);
            EXPECT_EQ(w.shown, QString::fromUtf8(c.shown));
        }
    }
}

TEST(DBStyleRules, FieldPropertyTexts)
{
    const struct {
        const char *prop, *stored, *shown;
    } cases[] = {{"Style", "7", "富文本"},       {"Style", "", "文本型"},          {"Style", "5", "5"},
                 {"HasButton", "2", "UpDown按钮"}, {"DataFormat", "1", "长整型 2008-08-08 08:08:08"},
                 {"DataType", "1", "数字型"},       {"RowCount", "3", "3"},           {"Title", "名称", "名称"}};
    for (const auto &c : cases)
        EXPECT_EQ(FieldPropertyText(QString::fromLatin1(c.prop), QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown))
            << c.prop << " " << c.stored;
    // The combo list is found without regard to case, so "style" finds Style. It is a string of
    // "|#number;caption" entries. A property with no list gets an empty string.
    EXPECT_EQ(FieldPropertyComboList(QStringLiteral("style")),
              QStringLiteral("|#0;文本型|#1;下拉框型|#2;日期型|#3;CheckBox型|#7;富文本|#8;备注说明行"));
    EXPECT_TRUE(FieldPropertyComboList(QStringLiteral("Title")).isEmpty());
}

TEST(DBStyleRules, AutomaticLayout)
{
    const QList<LayoutColumn> five = {{"A", "甲", 8}, {"B", "乙", 8}, {"C", "丙", 8}, {"D", "丁", 8}, {"E", "戊", 8}};
    const auto places = [](const QList<LayoutField> &fields) {
        QList<QPair<int, int>> out;
        for (const LayoutField &f : fields)
            out << qMakePair(f.row, f.col);
        return out;
    };
    const auto none = [](const QString &) { return false; };
    struct Case {
        const char *name;
        int cols;
        QList<QPair<int, int>> places;
    };
    // Fields fill content columns 2, 4, 6 and so on, left to right, and wrap when the column
    // passes Cols. So Cols 4 holds two fields per row and Cols 6 holds three. With an odd Cols, or
    // one below 2, every field stays on row 1 at ever higher columns.
    const Case cases[] = {
        {"two field columns", 4, {{1, 2}, {1, 4}, {2, 2}, {2, 4}, {3, 2}}},
        {"three field columns", 6, {{1, 2}, {1, 4}, {1, 6}, {2, 2}, {2, 4}}},
        {"odd Cols never wraps", 5, {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}},
        {"Cols below 2 never wraps", 0, {{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(places(AutoLayout(c.cols, five, none)), c.places);
    }

    // ID and ObjID are left out. The other columns keep their order and their codes exactly as
    // given, including the spaces around Name, and the content text is @ followed by the caption.
    const QList<LayoutColumn> keyed = {{"ID", "编号", 3},         {"ObjID", "对象", 3},       {" Name ", "名称", 8},
                                       {"BuyDate", "购置日期", 8}, {"buydate", "日期二", 8},   {"mydue", "到期", 7},
                                       {"UseState", "使用状态", 8}, {"GroupID", "分组", 3},    {"groupid", "分组二", 3},
                                       {"Unit", "单位", 8}};
    // The predicate receives the code in lower case. So UseState, GroupID and groupid all match it
    // and get style 1 with a button.
    const auto lists = [](const QString &lower) { return lower == QLatin1String("usestate") || lower == QLatin1String("groupid"); };
    const QList<LayoutField> fields = AutoLayout(4, keyed, lists);
    ASSERT_EQ(fields.size(), 8); // ID and ObjID take no place
    // An unset optional means the field gets no style or button value. In this table BuyDate and
    // mydue are expected at style 2, but buydate is not.
    const struct {
        const char *code;
        std::optional<int> style, button;
    } expected[] = {{" Name ", {}, {}}, {"BuyDate", 2, {}}, {"buydate", {}, {}}, {"mydue", 2, {}},
                    {"UseState", 1, 1}, {"GroupID", 1, 1},  {"groupid", 1, 1},  {"Unit", {}, {}}};
    for (int i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(expected[i].code);
        EXPECT_EQ(fields[i].code, QString::fromLatin1(expected[i].code));
        EXPECT_EQ(fields[i].style, expected[i].style);
        EXPECT_EQ(fields[i].hasButton, expected[i].button);
    }
    // The first placed field keeps its caption as title and lands on row 1, column 2.
    EXPECT_EQ(fields[0].field, QStringLiteral("@名称"));
    EXPECT_EQ(fields[0].title, QStringLiteral("名称"));
    EXPECT_EQ(qMakePair(fields[0].row, fields[0].col), qMakePair(1, 2));
    // Only ID and ObjID: nothing to place.
    EXPECT_TRUE(AutoLayout(4, {{"ID", "编号", 3}, {"ObjID", "对象", 3}}, none).isEmpty());
}

TEST(DBStyleRules, EntryScreenTypeOfGroups)
{
    // Mode 0 sets only the current group, which is the last argument 3, and ignores the id list.
    // Mode 1 binds each listed id, trimmed, inside an In list. An empty list, or one of only
    // separators, updates every row. A non-numeric id, a table name that is not a plain name, or
    // no table at all gives an empty statement.
    const struct {
        const char *name;
        const char *table;
        int mode;
        const char *nodeIds;
        const char *sql;
        QVariantList params;
    } cases[] = {
        {"the current group", "Equip_Group", 0, "3,4", "Update Equip_Group Set GridType = ? Where ID = ?", {510101, 3}},
        {"the chosen groups", "Equip_Group", 1, "3, 4,7", "Update Equip_Group Set GridType = ? Where ID In (?,?,?)",
         {510101, 3, 4, 7}},
        {"no chosen groups: every group", "Equip_Group", 1, "", "Update Equip_Group Set GridType = ?", {510101}},
        {"only separators: every group", "Equip_Group", 1, " , ,", "Update Equip_Group Set GridType = ?", {510101}},
        {"an id that is no number", "Equip_Group", 1, "3,4 or 1=1", "", {}},
        {"a table name that is no name", "Equip_Group;", 0, "", "", {}},
        {"no group table", "", 1, "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Statement st = GroupGridTypeStatement(QString::fromLatin1(c.table), c.mode, 510101,
                                                    QString::fromLatin1(c.nodeIds), 3);
        EXPECT_EQ(st.sql, QString::fromLatin1(c.sql));
        // An empty statement is not run, so its parameters are not checked.
        if (!st.sql.isEmpty()) {
            EXPECT_EQ(st.params, c.params);
        }
    }
}

TEST(DBStyleRules, BaseTypeOfTheGroupDesigner)
{
    // When groups carry types and the dialog was opened with a type, that type wins. An openedWith
    // of 0 falls back to the base type. A window with no base type uses the current one.
    const struct {
        const char *name;
        bool groupsCarryTypes;
        int openedWith, base, current;
        int expected;
    } cases[] = {
        {"dialog switched by a group: the type it opened with", true, 5101, 5101, 510101, 5101},
        {"dialog before any group click", true, 0, 5101, 5101, 5101},
        {"window: its base type", false, 0, 5101, 5101, 5101},
        {"window without a base type: the current one", false, 0, 0, 6001, 6001},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupDesignBaseType(c.groupsCarryTypes, c.openedWith, c.base, c.current), c.expected) << c.name;
}

} // namespace dbstyle_rules_test

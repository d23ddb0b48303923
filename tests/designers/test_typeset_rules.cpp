// The code-list editor's rules without a window: what a list resolves to, the statement of one edited cell
// (bound values, the condition per column with the value the cell showed, numbers as numbers, nothing for an
// unchanged cell, names that are not identifiers refused) and the buttons per use.
#include "designers/dlgTypeSetRules.h"

#include <gtest/gtest.h>

namespace {

using namespace dlgTypeSetRules;

// One row of the list table: a list's stored table name and grid type, and what NormalizeListInfo
// is expected to make of them.
struct ListCase {
    const char *table;
    int gridType;
    const char *wantTable;
    int wantGridType;
};

TEST(TypeSetRules, ListInfoDefaults)
{
    // A blank or empty table falls back to Pub_TypeDetail, and grid type 0 falls back to 12. A
    // nonzero type is kept (7 stays 7). Both "HTB_Main" and "htb2" resolve to HTB, whatever their
    // case or suffix. "JXC_CK" passes through unchanged.
    const ListCase cases[] = {
        {"", 0, "Pub_TypeDetail", 12},
        {"  ", 7, "Pub_TypeDetail", 7},
        {"HTB_Main", 0, "HTB", 12},
        {"htb2", 30, "HTB", 30},
        {"JXC_CK", 40, "JXC_CK", 40},
    };
    for (const ListCase &c : cases) {
        // Only the table and grid type are under test, so the first field is left as an empty
        // QString.
        const ListInfo got = NormalizeListInfo({QString(), QString::fromLatin1(c.table), c.gridType});
        EXPECT_EQ(got.table, QString::fromLatin1(c.wantTable)) << c.table;
        EXPECT_EQ(got.gridType, c.wantGridType) << c.table;
    }
}

TEST(TypeSetRules, ListIdOfKey)
{
    // The id is the signed integer before the trailing K ("-3K" gives -3). A bare "K" or an empty
    // key gives 0, and "81" with no K still gives 81.
    const std::pair<const char *, int> cases[] = {{"12K", 12}, {"-3K", -3}, {"K", 0}, {"", 0}, {"81", 81}};
    for (const auto &[key, id] : cases)
        EXPECT_EQ(ListIdOfKey(QString::fromLatin1(key)), id) << key;
}

// Input and expected result of one edited cell. write: a statement is produced. refused: the key
// is no identifier. shown: the text the cell should display afterwards. comboData: the item data
// of the caption chosen from a list.
struct CellCase {
    const char *name;
    const char *key;
    int dataType;
    bool combo;
    qint64 comboData;
    QString oldText;
    QString newText;
    bool write;
    bool refused;
    const char *sql;
    QVariantList params;
    QString shown;
};

TEST(TypeSetRules, CellEditStatements)
{
    const QString quoted = QStringLiteral("O'Brien's");
    // Doubles bind the new number and match the old one within half a unit of its last shown
    // digit, widened by 1.000001. "1" gives 0.5 * 1.000001 and "3.14" gives 0.005 * 1.000001. An
    // empty old cell is matched as Null or '' for text and as Null or 0 for numbers.
    const CellCase cases[] = {
        {"unchanged writes nothing", "Name", 8, false, 0, "办公", "办公", false, false, "", {}, "办公"},
        {"text with quotes is bound", "Name", 8, false, 0, "a", quoted, true, false,
         "Update Pub_TypeDetail Set Name = ? Where ID = ? And Name = ?", {quoted, 5, "a"}, quoted},
        {"an empty text cell matches Null or empty", "Name", 8, false, 0, "", "b", true, false,
         "Update Pub_TypeDetail Set Name = ? Where ID = ? And (Name Is Null Or Name = '')", {"b", 5}, "b"},
        {"double keeps the number", "Data", 5, false, 0, "1", "3.50", true, false,
         "Update Pub_TypeDetail Set Data = ? Where ID = ? And Abs(Data * 1.0 - ?) < ?", {3.5, 5, 1.0, 0.5 * 1.000001}, "3.5"},
        {"a rounded double matches within its last digit", "Data", 5, false, 0, "3.14", "2", true, false,
         "Update Pub_TypeDetail Set Data = ? Where ID = ? And Abs(Data * 1.0 - ?) < ?", {2.0, 5, 3.14, 0.005 * 1.000001}, "2"},
        {"letters in a number store 0", "OrderNo", 3, false, 0, "2", "abc", true, false,
         "Update Pub_TypeDetail Set OrderNo = ? Where ID = ? And OrderNo = ?", {qint64(0), 5, qint64(2)}, "0"},
        {"an empty number cell matches Null or 0", "OrderNo", 3, false, 0, "", "4", true, false,
         "Update Pub_TypeDetail Set OrderNo = ? Where ID = ? And (OrderNo Is Null Or OrderNo = 0)", {qint64(4), 5}, "4"},
        {"number with a list stores its item data", "OrderNo", 3, true, 7, "1", "七", true, false,
         "Update Pub_TypeDetail Set OrderNo = ? Where ID = ? And OrderNo = ?", {qint64(7), 5, qint64(1)}, "七"},
        {"ChangeType on list and row", "ChangeType", 3, true, 1, "借入借出", "还入还出", true, false,
         "Update Pub_TypeDetail Set ChangeType = ? Where ObjID = ? And ID = ? And ChangeType = ?", {qint64(1), 81, 5, qint64(0)},
         "还入还出"},
        {"InOutType -1", "InOutType", 3, true, -1, "入库类", "出库类", true, false,
         "Update Pub_TypeDetail Set InOutType = ? Where ObjID = ? And ID = ? And InOutType = ?", {qint64(-1), 81, 5, qint64(1)},
         "出库类"},
        {"a date adds no old-value condition", "BeginDate", 7, false, 0, "2026-01-02", "2026-02-03", true, false,
         "Update Pub_TypeDetail Set BeginDate = ? Where ID = ?", {"2026-02-03", 5}, "2026-02-03"},
        {"a key that is no name is refused", "Name;Drop", 8, false, 0, "a", "b", false, true, "", {}, "b"},
    };
    for (const CellCase &c : cases) {
        CellEdit e;
        e.table = QStringLiteral("Pub_TypeDetail");
        e.key = QString::fromLatin1(c.key);
        e.dataType = c.dataType;
        e.hasComboList = c.combo;
        e.comboData = c.comboData;
        e.oldText = c.oldText;
        e.newText = c.newText;
        // All cases share row id 5 and list id 81. Only ChangeType and InOutType put the list id
        // into the Where clause, as ObjID.
        e.id = 5;
        e.listId = 81;
        // These two keys get a caption list so that the old caption can be turned back into its
        // item data. For example, "借入借出" gives 0 and "入库类" gives 1 in the expected old-value
        // parameter.
        if (e.key == QLatin1String("ChangeType"))
            e.comboList = QStringLiteral("|#0;借入借出|#1;还入还出");
        else if (e.key == QLatin1String("InOutType"))
            e.comboList = QStringLiteral("|#1;入库类|#-1;出库类");
        const CellWrite w = CellEditStatement(e);
        EXPECT_EQ(w.write, c.write) << c.name;
        EXPECT_EQ(w.refused, c.refused) << c.name;
        EXPECT_EQ(w.shown, c.shown) << c.name;
        // A case that writes nothing has no statement, so only write, refused and shown are
        // checked for it.
        if (!c.write)
            continue;
        EXPECT_EQ(w.statement.sql, QString::fromLatin1(c.sql)) << c.name;
        ASSERT_EQ(w.statement.params.size(), c.params.size()) << c.name;
        // Parameters are compared by their text, so an int 5 and a qint64 5 compare equal, and so
        // do 3.5 and the double parsed from "3.50".
        for (int i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(w.statement.params[i].toString(), c.params[i].toString()) << c.name << " param " << i;
    }
}

TEST(TypeSetRules, ComboItemData)
{
    struct Case {
        const char *list;
        const char *caption;
        bool found;
        qint64 data;
    };
    // Items are split on '|', and each one reads "#data;caption", with or without a leading '|'. A
    // caption must match an item as a whole: "借入" does not match "借入借出". Items without "#data;"
    // and an empty list find nothing.
    const Case cases[] = {
        {"|#0;借入借出|#1;还入还出", "还入还出", true, 1},
        {"|#1;入库类|#-1;出库类", "出库类", true, -1},
        {"#0;自动型|#8;字符串", "字符串", true, 8},
        {"|#0;借入借出", "借入", false, 0},
        {"甲|乙", "乙", false, 0},
        {"", "x", false, 0},
    };
    for (const Case &c : cases) {
        qint64 data = 0;
        EXPECT_EQ(ComboItemData(QString::fromUtf8(c.list), QString::fromUtf8(c.caption), &data), c.found) << c.list;
        // The data is compared only when an item was found.
        if (c.found) {
            EXPECT_EQ(data, c.data) << c.list;
        }
    }
}

TEST(TypeSetRules, EntryQueries)
{
    // A lower-case "pub_typedetail" still binds the grid type, and JXC_CK binds nothing. YL_SP
    // binds the grid type when the third argument is true.
    EXPECT_EQ(EntryQuery(QStringLiteral("pub_typedetail"), 12, false).params, QVariantList{12});
    EXPECT_TRUE(EntryQuery(QStringLiteral("JXC_CK"), 12, false).params.isEmpty());
    EXPECT_EQ(EntryQuery(QStringLiteral("YL_SP"), 3, true).params, QVariantList{3});
}

TEST(TypeSetRules, ButtonsPerUse)
{
    struct Case {
        const char *name;
        UseMode mode;
        bool add, edit, import, top, left, ok, select;
    };
    // Each UseMode case maps to a set of visible buttons. Only the tree editor shows edit and
    // left, and it hides import and top. The chooser adds ok to the grid editor's set. The
    // read-only picker hides add and shows select.
    const Case cases[] = {
        {"grid editor", {false, false, false, false}, true, false, true, true, false, false, false},
        {"tree editor", {false, false, false, true}, true, true, false, false, true, false, false},
        {"chooser", {true, false, false, false}, true, false, true, true, false, true, false},
        {"picker read only", {false, true, true, false}, false, false, true, true, false, false, true},
    };
    for (const Case &c : cases) {
        const ButtonVisibility b = VisibleButtons(c.mode);
        EXPECT_EQ(b.add, c.add) << c.name;
        EXPECT_EQ(b.edit, c.edit) << c.name;
        EXPECT_EQ(b.import, c.import) << c.name;
        EXPECT_EQ(b.top, c.top) << c.name;
        EXPECT_EQ(b.left, c.left) << c.name;
        EXPECT_EQ(b.ok, c.ok) << c.name;
        EXPECT_EQ(b.select, c.select) << c.name;
    }
}

} // namespace

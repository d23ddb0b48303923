// The statements of the goods catalogue window: the goods list (group, condition, visibility filter, stock-only
// list), the search bar's condition, the cell save by data type and the duplicate finder.
#include "goods/GoodsSql.h"

#include <gtest/gtest.h>

namespace {

using namespace lwgoods;

// Each case sets the group list and the visibility filter and passes a condition with two
// parameters. No group, filter or condition gives "Where 1=1", and spaces in the group list are
// dropped ("3,5 ,7" becomes "3,5,7"). A leading And of the condition is removed and the rest
// parenthesised. A condition replaces the group, while a group with a filter keeps both.
TEST(GoodsListStatement, BuildsTheListOfEachCase)
{
    const struct {
        const char *name;
        QString nodes;
        QString perm;
        QString cond;
        QString expected;
    } cases[] = {
        {"all goods", QString(), QString(), QString(), QStringLiteral("Select * From v_Pub_CJB Where 1=1")},
        {"a group", QStringLiteral("3,5 ,7"), QString(), QString(), QStringLiteral("Select * From v_Pub_CJB Where GroupID In(3,5,7)")},
        // The caller's condition is parenthesised before the filter: an Or never reaches hidden groups.
        {"or under a filter", QString(), QStringLiteral("GroupID In (3,0)"), QStringLiteral("Code Like ? Or Name Like ?"),
         QStringLiteral("Select * From v_Pub_CJB Where (Code Like ? Or Name Like ?) And (GroupID In (3,0))")},
        {"and-condition", QString(), QString(), QStringLiteral("  AND Unit=? or Unit=?"),
         QStringLiteral("Select * From v_Pub_CJB Where (Unit=? or Unit=?)")},
        {"condition over the group", QStringLiteral("4"), QString(), QStringLiteral("Code=?"),
         QStringLiteral("Select * From v_Pub_CJB Where (Code=?)")},
        {"group with filter", QStringLiteral("4"), QStringLiteral("GroupID In (4,0)"), QString(),
         QStringLiteral("Select * From v_Pub_CJB Where GroupID In(4) And (GroupID In (4,0))")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsListState s;
        s.nodeIndexs = c.nodes;
        s.permFilter = c.perm;
        s.orderBy = QStringLiteral(" Order By Code");
        // The two parameters are always passed, but the statement keeps them only when there is a
        // condition, as the count check below shows.
        const GoodsStatement st = BuildGoodsListStatement(s, {c.cond, {QStringLiteral("a"), QStringLiteral("b")}});
        ASSERT_TRUE(st.ok) << st.error.toStdString();
        // The order clause is appended unchanged after the Where part in each case.
        EXPECT_EQ(st.sql, c.expected + QStringLiteral(" Order By Code"));
        EXPECT_EQ(st.params.size(), c.cond.isEmpty() ? 0 : 2);
    }
}

TEST(GoodsListStatement, RefusesNamesAndListsThatAreNotPlain)
{
    // A group list that is not only numbers and commas, and a view name with more than a name in
    // it, are both refused rather than placed in the statement.
    GoodsListState s;
    s.nodeIndexs = QStringLiteral("3) Or (1=1");
    EXPECT_FALSE(BuildGoodsListStatement(s, {}).ok);
    s.nodeIndexs.clear();
    s.viewName = QStringLiteral("v_Pub_CJB; Drop Table Pub_CJB");
    EXPECT_FALSE(BuildGoodsListStatement(s, {}).ok);
}

TEST(GoodsListStatement, StockOnlyListBindsTheWarehousesAndIgnoresTheCondition)
{
    // The warehouse names, one with a quote, reach the statement only as bound parameters, one
    // placeholder each. The condition Code=? and its parameter x are dropped, so the statement
    // ends with the group clause and the parameters hold only the names.
    GoodsListState s;
    s.showCK = true;
    s.nodeIndexs = QStringLiteral("2,9");
    s.userCKNames = {QStringLiteral("主仓库"), QStringLiteral("O'Neil仓")};
    const GoodsStatement st = BuildGoodsListStatement(s, {QStringLiteral("Code=?"), {QStringLiteral("x")}});
    ASSERT_TRUE(st.ok);
    EXPECT_TRUE(st.sql.contains(QStringLiteral("J0.CKName In (?,?)")));
    EXPECT_TRUE(st.sql.endsWith(QStringLiteral("Where  C.GroupID In(2,9)")));
    EXPECT_EQ(st.params, (QVariantList{QStringLiteral("主仓库"), QStringLiteral("O'Neil仓")}));
    // At the root of a large tree nothing is loaded.
    s.nodeIndexs.clear();
    // With no group chosen and 21 children at the selected node, the build succeeds but is marked
    // skipped with no statement, so the caller loads nothing.
    s.selectedNodeChildren = 21;
    const GoodsStatement big = BuildGoodsListStatement(s, {});
    EXPECT_TRUE(big.ok);
    EXPECT_TRUE(big.skipped);
    EXPECT_TRUE(big.sql.isEmpty());
}

TEST(GoodsSearchBar, BuildsTheConditionOfEachKind)
{
    // The same start (10:00 on 5 January) and end (09:00 on 1 February) are set for every case;
    // only the date case uses them.
    const QDateTime start(QDate(2026, 1, 5), QTime(10, 0));
    const QDateTime end(QDate(2026, 2, 1), QTime(9, 0));
    // A free text has its percent sign and underscore escaped with a backslash and is wrapped in
    // percent signs for a contains match; its quote stays as typed because the value is bound. An
    // empty text and the list's 所有 entry add no condition. A list entry with item data gives an
    // equality on that data, 3 here, instead of a Like. The date range is stretched to whole days,
    // from 00:00:00 on the 5th to 23:59:59 on the 1st.
    const struct {
        const char *name;
        int kind;
        const char *key;
        bool list;
        QString listText;
        QVariant itemData;
        QString freeText;
        QString text;
        QVariantList params;
    } cases[] = {
        {"text with % and _", 1, "Name", false, QString(), {}, QStringLiteral("50%_a'b"), QStringLiteral("Name Like ? ESCAPE '\\'"),
         {QStringLiteral("%50\\%\\_a'b%")}},
        {"empty text", 1, "Name", false, QString(), {}, QString(), QString(), {}},
        {"list all", 1, "Unit", true, QStringLiteral("所有"), {}, QString(), QString(), {}},
        {"list entry", 1, "Unit", true, QStringLiteral("个"), {}, QString(), QStringLiteral("Unit Like ? ESCAPE '\\'"), {QStringLiteral("%个%")}},
        {"card type by number", 1, "MemCardType", true, QStringLiteral("金卡"), 3, QString(), QStringLiteral("MemCardType=?"), {3}},
        {"date range", 0, "BillDate", false, QString(), {}, QString(), QStringLiteral(" BillDate>= ? And BillDate<=? "),
         {QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QDateTime(QDate(2026, 2, 1), QTime(23, 59, 59))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GoodsSearchBar bar;
        bar.sqlKind = c.kind;
        bar.key = QString::fromLatin1(c.key);
        bar.valueListVisible = c.list;
        bar.valueText = c.listText;
        bar.valueItemData = c.itemData;
        bar.freeText = c.freeText;
        bar.start = start;
        bar.end = end;
        const GoodsSearchResult r = BuildSearchCond(bar);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.condition.text, c.text);
        EXPECT_EQ(r.condition.params, c.params);
    }
}

TEST(GoodsSearchBar, RefusesAReversedRangeAndAKeyThatIsNoName)
{
    // A start later than the end is refused, and so is a key that is not a plain column name, even
    // with a search text present.
    GoodsSearchBar bar;
    bar.sqlKind = 0;
    bar.key = QStringLiteral("BillDate");
    bar.start = QDateTime(QDate(2026, 3, 2), QTime());
    bar.end = QDateTime(QDate(2026, 3, 1), QTime());
    EXPECT_FALSE(BuildSearchCond(bar).ok);
    bar.sqlKind = 1;
    bar.key = QStringLiteral("Name) Or (1=1");
    bar.freeText = QStringLiteral("x");
    EXPECT_FALSE(BuildSearchCond(bar).ok);
}

TEST(GoodsCellSave, StoresEachDataTypeBound)
{
    // Numbers are read from the leading digits (12abc gives 12, abc gives 0), drop thousands
    // separators, and accept full-width digits, minus, comma and point. With type 3, 2.5 is stored
    // as 2. With list data present, the data is stored and the entry's text is shown. Type 11
    // stores 1 only for the text 1 and 0 for anything else; type 8 keeps a text with a quote
    // unchanged.
    const struct {
        const char *name;
        const char *key;
        int type;
        QString text;
        QVariant list;
        QVariant value;
        QString shown;
    } cases[] = {
        {"double with letters", "SalePrice", 5, QStringLiteral("12abc"), {}, 12.0, QStringLiteral("12")},
        {"long rounds", "UseDate", 3, QStringLiteral("2.5"), {}, 2.0, QStringLiteral("2")},
        {"no number", "SalePrice", 5, QStringLiteral("abc"), {}, 0.0, QStringLiteral("0")},
        {"thousands separators", "SalePrice", 5, QStringLiteral("1,000"), {}, 1000.0, QStringLiteral("1000")},
        {"full-width digits", "CostPrice", 5, QStringLiteral("１２３"), {}, 123.0, QStringLiteral("123")},
        {"full-width separators and sign", "CostPrice", 5, QStringLiteral("－１，０００．５"), {}, -1000.5, QStringLiteral("-1000.5")},
        {"full-width digits before letters", "CostPrice", 5, QStringLiteral("１２元"), {}, 12.0, QStringLiteral("12")},
        {"a full-width long", "UseDate", 3, QStringLiteral("３"), {}, 3.0, QStringLiteral("3")},
        {"list entry's number", "MtlType", 3, QStringLiteral("菜品类(经营性)"), 3, 3.0, QStringLiteral("菜品类(经营性)")},
        {"boolean 1", "IsSys", 11, QStringLiteral("1"), {}, 1, QStringLiteral("1")},
        {"boolean other", "IsSys", 11, QStringLiteral("yes"), {}, 0, QStringLiteral("0")},
        {"text with quote", "Name", 8, QStringLiteral("O'Neil 50%"), {}, QStringLiteral("O'Neil 50%"), QStringLiteral("O'Neil 50%")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row ID 7 is the same in every case and is bound second, as a 64-bit integer.
        const GoodsCellSave s = BuildCellSave(QStringLiteral("Pub_CJB"), QString::fromLatin1(c.key), c.type, 7, c.text, c.list);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.sql, QStringLiteral("Update Pub_CJB Set ") + QString::fromLatin1(c.key) + QStringLiteral(" = ? Where ID = ?"));
        EXPECT_EQ(s.params.value(0), c.value);
        EXPECT_EQ(s.params.value(1), QVariant(qint64(7)));
        EXPECT_EQ(s.shownText, c.shown);
    }
    // A column name carrying an assignment is refused, and so is row ID 0.
    EXPECT_FALSE(BuildCellSave(QStringLiteral("Pub_CJB"), QStringLiteral("Name=1,Code"), 8, 7, QStringLiteral("x")).ok);
    EXPECT_FALSE(BuildCellSave(QStringLiteral("Pub_CJB"), QStringLiteral("Name"), 8, 0, QStringLiteral("x")).ok);
}

TEST(GoodsFindSame, ListsRepeatedValuesOnly)
{
    // The statement lists every row whose column value occurs more than once, leaves nulls out of
    // the grouping, and orders by the value and then ID so repeats sit together; a column name
    // with a semicolon is refused.
    const GoodsStatement st = BuildFindSameStatement(QStringLiteral("v_Pub_CJB"), QStringLiteral("Code"));
    ASSERT_TRUE(st.ok);
    EXPECT_EQ(st.sql, QStringLiteral("Select * From v_Pub_CJB Where Code In (Select Code From v_Pub_CJB Where Code Is Not Null "
                                     "Group By Code Having Count(*)>1) Order By Code, ID"));
    EXPECT_FALSE(BuildFindSameStatement(QStringLiteral("v_Pub_CJB"), QStringLiteral("Code;")).ok);
}

TEST(GoodsWarehouseNames, SplitsTheQuotedList)
{
    // Each single-quoted name is taken out with a doubled quote turned into one and inner spaces
    // kept; an empty text gives an empty list.
    EXPECT_EQ(SplitQuotedNames(QStringLiteral("'主仓库','O''Neil','配件 仓'")),
              (QStringList{QStringLiteral("主仓库"), QStringLiteral("O'Neil"), QStringLiteral("配件 仓")}));
    EXPECT_TRUE(SplitQuotedNames(QString()).isEmpty());
}

} // namespace

// Where a record's file is looked for: the shared folder (the row's folder, or the caller's default for a grid
// row and none for a record set), else the stored path; the copy below the picture folder when files are kept
// in the database.
#include "goods/mdlDrawFiles.h"

namespace {

TEST(RecordFilePaths, FollowTheSharedFolderAndTheDatabaseCopy)
{
    mdlDraw::RecordFile f;
    f.filePath = QStringLiteral("C:\\docs\\合同\\A01.pdf");
    f.fileName = QStringLiteral("A01");
    f.fileExt = QStringLiteral("pdf");
    // Without the share or a database copy, the stored path is used. With the share, the path is
    // the share, then the row's RelPath with backslashes turned to slashes, then name and
    // extension, without doubling the share's trailing slash. An empty RelPath takes the caller's
    // default folder, except for a record set, whose file lies in the share itself. Saving to the
    // database keeps the stored path and adds a copy under photoFolder and RelPath.
    const struct {
        const char *name;
        bool share;
        bool toDb;
        QString rel;
        bool recordSet;
        QString primary;
        QString copy;
    } cases[] = {
        {"stored path", false, false, QString(), false, QStringLiteral("C:\\docs\\合同\\A01.pdf"), QString()},
        {"share with the row's folder", true, false, QStringLiteral("合同\\2026"), false, QStringLiteral("/srv/share/合同/2026/A01.pdf"), QString()},
        {"share with the default folder", true, false, QString(), false, QStringLiteral("/srv/share/合同/HT01/A01.pdf"), QString()},
        {"record set: the share itself", true, false, QString(), true, QStringLiteral("/srv/share/A01.pdf"), QString()},
        {"copy below the picture folder", false, true, QStringLiteral("合同"), false, QStringLiteral("C:\\docs\\合同\\A01.pdf"),
         QStringLiteral("/home/u/Image/合同/A01.pdf")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mdlDraw::FileSettings s;
        s.useServerShare = c.share;
        s.serverSharePath = QStringLiteral("/srv/share/");
        s.fileSaveToDB = c.toDb;
        s.photoFolder = QStringLiteral("/home/u/Image");
        // The record f is shared across the cases; only relPath is set anew each time.
        f.relPath = c.rel;
        const mdlDraw::RecordFilePaths p = mdlDraw::ResolveRecordFile(s, f, QStringLiteral("合同\\HT01"), c.recordSet);
        EXPECT_EQ(p.primary, c.primary);
        EXPECT_EQ(p.localCopy, c.copy);
    }
    // The switch is on when the text reads as the number 1, including with decimals or a leading
    // space; an empty text, 0, 2 and a word leave it off.
    for (const char *on : {"1", "1.00", " 1"})
        EXPECT_TRUE(mdlDraw::UseServerShareOn(QString::fromLatin1(on))) << on;
    for (const char *off : {"", "0", "2", "yes"})
        EXPECT_FALSE(mdlDraw::UseServerShareOn(QString::fromLatin1(off))) << off;
}

} // namespace

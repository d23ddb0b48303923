#pragma once
// The statements of the goods catalogue window, built without a widget or a database: the goods list (group,
// search condition, visibility filter, stock-only list, order), the search bar's condition, the cell save of
// the goods grid by data type, and the duplicate finder.
//
// No value a user typed or chose enters the SQL text: values are bound ("?" markers, in order) and LIKE
// patterns are escaped, so quotes, "%" and "_" are searched for as they are. Names (view, column keys, group
// ids) come from definition rows and the tree; one that is not a plain name or a list of whole numbers is
// refused (`ok` false) and no statement is built. A caller's condition is put in parentheses before the
// group-visibility filter is added, so an "Or" in it can never reach goods of groups the user may not see.
// Statements are in the system's dialect (both engines).
//
// Threading: pure functions, any thread. Errors: none thrown; see `ok` and `error`.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace lwgoods {

// A WHERE fragment (without Where) with the values of its "?" markers.
struct GoodsCondition {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

struct GoodsStatement {
    bool ok = false;
    bool skipped = false; // the stock-only list of a large root: nothing is loaded, the grid keeps its rows
    QString error;
    QString sql;
    QVariantList params;
};

// What the goods list depends on.
struct GoodsListState {
    QString viewName = QStringLiteral("v_Pub_CJB");
    QString nodeIndexs;        // ids of the clicked group and its descendants; empty: all goods
    QString permFilter;        // the group-visibility filter of GetGroupPermSql ("GroupID In (3,5,0)"), or empty
    bool showCK = false;       // only goods with stock limits ("仅显示仓库商品")
    int selectedNodeChildren = 0;
    QStringList userCKNames;   // warehouses the user may see; empty: all
    QString orderBy;           // " Order By ..." of the grid type, or a heading order
};

// The list statement (LoadMainRSToGrid). A condition that begins with "and" has the word dropped.
GoodsStatement BuildGoodsListStatement(const GoodsListState &s, const GoodsCondition &condition);

// The cost amount of every goods item's stock (quantity x the stock row's cost, summed over the warehouses the
// user may see; all when `userCKNames` is empty): rows of CLCode and SumCost. The catalogue row itself holds
// no stock, so its list shows this.
GoodsStatement BuildStockCostStatement(const QStringList &userCKNames);

// The search bar as the window reads it.
struct GoodsSearchBar {
    int sqlKind = 1;           // 0 date range, 1 text or list
    QString key;               // the chosen column's key
    bool valueListVisible = false;
    QString valueText;         // the list's text
    QVariant valueItemData;    // the chosen entry's item data (invalid when typed)
    QString freeText;          // the text box
    QDateTime start;
    QDateTime end;
    bool startHasTime = false;
    bool endHasTime = false;
};

struct GoodsSearchResult {
    bool ok = true;
    QString error; // for the user
    GoodsCondition condition;
};

// BuildSearchCond: a LIKE on any part of the text for text and list fields ("所有" gives none), the list
// number for "memcardtype", an inclusive date range (00:00:00 to 23:59:59 when the pickers carry no time).
GoodsSearchResult BuildSearchCond(const GoodsSearchBar &bar);

// The order of a clicked heading: " Order By <key> [Desc], ID" when the key is one of `columns` (any case);
// empty otherwise.
QString GoodsHeadingOrderBy(const QString &key, bool ascending, const QStringList &columns);

// The save of one goods-grid cell. Data types as the grid keeps them: 3 Long, 5 Double, 11 Boolean, else
// text. Numbers take the leading number of the text (12abc -> 12); a column with a drop-down list stores the
// entry's number (listValue valid). `shownText` is what the cell shows afterwards.
struct GoodsCellSave {
    bool ok = false;
    QString error;
    QString sql;
    QVariantList params;
    QString shownText;
};
GoodsCellSave BuildCellSave(const QString &table, const QString &key, int dataType, qint64 id,
                            const QString &editText, const QVariant &listValue = QVariant());

// The duplicate finder: every goods row of `view` whose `field` occurs more than once (rows without a value
// never appear).
GoodsStatement BuildFindSameStatement(const QString &view, const QString &field);

// The warehouse names of the user's restriction text ("'主仓库','配件仓库'"), unquoted; empty: no limit.
QStringList SplitQuotedNames(const QString &quoted);

} // namespace lwgoods

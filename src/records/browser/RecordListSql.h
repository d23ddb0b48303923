#pragma once
// The statements of a record browser's list, built from its state without touching a widget or a database:
// the list statement (its table or view, the join with the group table, the caller's condition or the
// group chosen in the tree, the caller's extra condition, the permission filter, the top-level rule of an
// outline list, the row limit and the order) and the search bar's condition.
//
// No value a user typed or chose enters the SQL text: conditions carry their values as bound parameters
// ("?" markers, in order) and LIKE patterns are escaped, so quotes, "%", "_", "#" and backslashes are
// searched for as they are. Names (tables, columns, group ids) come from the definition rows and the tree;
// a column key or id list that is not a plain name or a list of whole numbers is refused (`ok` false) and
// no statement is built. Statements are in the system's dialect and are never rewritten afterwards.
//
// Threading: pure functions, any thread. Errors: none thrown; see `ok` and `error`.
#include "records/browser/BrowserState.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace lwrecords {

// A WHERE fragment without the word Where, with the values of its "?" markers in order.
struct SqlCondition {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

// Which permission filter the list of this state needs: the bill-maker filter (grid type 6082 only), the
// group-visibility filter (the eight group views, unless the user is the submitter of an approval list),
// or none.
enum class ListPermFilter { None, BillMaker, GroupVisibility };
ListPermFilter PermFilterFor(const BrowserState &s);

// "M" when the list joins the group table (a group table and no view), else empty.
QString ListAlias(const BrowserState &s);

struct ListStatement {
    bool ok = false;
    QString error;
    QString sql;
    QVariantList params;
    QString alias;
    QString childSql; // the member statement of an outline list ("Select * From <table>")
};

// The list statement. `permFilter` is the text of the filter PermFilterFor asked for (empty when none);
// `orderBy` is the saved order of the grid type for the alias (used when top is 0). `headingOrder`, when not
// empty (HeadingOrderBy), is the order of a heading the user clicked: it replaces both the saved order and the
// newest-first order of a limited list, so that a limited list holds the first rows of that order.
ListStatement BuildRecordListStatement(const BrowserState &s, const SqlCondition &condition, int top,
                                       const QString &permFilter, const QString &orderBy,
                                       const QString &headingOrder = QString());

// The order of a clicked heading: " Order By " + the column (prefixed with the alias when there is one) +
// " Desc" when descending, then the ID (newest first) so that rows with the same value keep one order and a
// limit cuts at a definite row. `key` is the grid column's key; it is used only in the spelling of the entry
// of `columns` it matches (any letter case): the columns of the list's source that its grid lays out. Empty
// when it matches none, or is no plain name.
QString HeadingOrderBy(const QString &alias, const QString &key, bool ascending, const QStringList &columns);

// Narrows the select list of a list statement (not an outline's) to `columns`, names of the columns of its
// source (of its table when the list joins the group table, whose code and name stay in the list): a
// browser reads what its grid lays out instead of every column of its source. An empty list, or one with a
// name that is no plain name, leaves the statement as it is.
void NarrowListColumns(ListStatement &st, const BrowserState &s, const QStringList &columns);

// The state of the search bar as the window reads it from its controls.
struct SearchBar {
    int searchByList = 1;       // 1 the value frame, 0 the date frame
    QString key;                // key of the chosen column; empty: none chosen
    int keyDataType = 0;        // data type of that column of the list (5 double, 3 long, 7 date ...)
    bool valueListVisible = true;
    QString valueText;          // text of the value list
    QVariant valueItemData;     // item data of the chosen entry (invalid when the text was typed)
    QString freeText;           // the free-text box, read when the value list is hidden
    QDateTime start;
    QDateTime end;
    bool startHasTime = false;  // the pickers carry a time of day (used as it is)
    bool endHasTime = false;
};

struct SearchResult {
    bool ok = true;
    QString error;              // a message for the user when !ok
    SqlCondition condition;     // empty: nothing to search for
};

// The search bar's condition (see the header comment). Fuzzy matching is a LIKE on any part of the text;
// a numeric column compares the chosen entry's item data, or the typed text when it is a number (letters in
// a numeric field are refused); a reversed date range is refused. With "only the selected group" on and a
// group chosen, the group condition is appended (" and  <ParentKey> In (ids)").
SearchResult BuildSearchCondition(const BrowserState &s, const SearchBar &bar);

// The condition of a navigation-tree click: a value node ("C") compares the category's column with the
// node's text, a category node ("K") is "1=1"; with the combine option on and a group chosen the group
// condition follows.
SqlCondition NavigateCondition(const BrowserState &s, const QString &nodeKey, const QString &categoryCode,
                               const QString &nodeText);

// The fixed condition of a list that shows one kind of the records its table holds for several record types
// (issues, project issues and returns share one table): the records numbered under the record type's code
// prefix, "Code Like 'SC%' ESCAPE '\'" (the code column prefixed with the alias when the list joins its group
// table). The prefix is taken literally. Empty when the prefix is empty or holds a placeholder such as
// "[DeptCode]": such codes do not tell the kinds apart.
QString OwnKindCondition(const QString &preCode, const QString &alias = QString());

// True when the text is a plain column or table name (letters, digits, "_", an optional "X." prefix).
bool IsPlainName(const QString &name);

} // namespace lwrecords

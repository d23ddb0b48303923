#pragma once
// The report window's rules that need no window: the condition text of a report (dates, periods,
// anniversaries, due dates and filter rows), the completion of a stored report statement with it, the page
// arithmetic of paged results and the reading of a catalogue row into the window's state (which condition
// frame and which option boxes a report shows).
//
// Condition texts are written in the system's own SQL dialect (Access style, dates between "#"), which every
// connection translates for its engine, so one text serves SQLite and PostgreSQL alike. Every value a user
// typed goes through SqlQuote; LIKE patterns escape their wildcards; column names must be plain
// identifiers.
//
// Threading: pure functions, any thread.
// Errors: nothing throws. A condition that cannot be built (a year that is no whole number, a column name
// that is no identifier) comes back as a failed RptCondText with a Chinese message for the user.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

namespace mdlRptRules {

// One filter row of the window: the grid column it filters, that column's data type (the grid's codes:
// 3 Long, 5 Double, 11 Boolean, other text), the text the user typed or chose and the id of a chosen entry.
// A group row also carries the chosen group's sub-groups at every level, by id (a "GroupID" row) or by name
// (a "GroupName" row): a group stands for the rows filed under it and under its sub-groups, as in the record
// lists.
struct RptFilterRow {
    QString key;
    int dataType = 8;
    QString text;
    std::optional<qint64> id;
    QList<qint64> subGroups;
    QStringList subGroupNames;
    bool visible = true;
    QString caption;   // the row's label, for the printed summary of the filters
};

// The window state that the condition text is built from.
struct RptCondInput {
    int anlyId = -1;
    int conType = -1;        // SqlConType of the report
    QString dateCode;        // DateCode: the column the date condition applies to
    bool isTip = false;
    int tipDays = 30;
    QDateTime start, end;    // the pickers of the frame
    QString yearText;        // the year box of the frame
    int period = 0;          // the month (1..12) or quarter (1..4) chosen; 0 none
    QList<RptFilterRow> filters;
    bool sqlLike = true;
    bool showUnExec = false;
    QString dayTimeStart = QStringLiteral("00:00:00");
    QDate today;             // the day anniversaries and due dates count from
    // The department filter (key "outdepartment"): a user who may see every department (deptAdmin) filters
    // freely; anyone else with a workstation department (curDept) that differs from the chosen one is held
    // to the workstation's department and told so.
    bool deptAdmin = true;
    QString curDept;
    QString userName;
    // A "barcode" filter matches the rows whose range CusText1..CusText2 holds the value (the setting that
    // lets one row stand for a range of bar codes).
    bool barcodeRange = false;
};

struct RptCondText {
    bool ok = true;
    QString text;
    QString error;
    QString notice; // a message for the user that does not stop the run (the department restriction)
};

// The date condition followed by the filter-row conditions; empty when there is none. In the month kind with
// no month chosen the whole text is empty; in the quarter kind with none chosen the quarter of `today` is
// used.
RptCondText SqlCond(const RptCondInput &in);
// The filter rows and the unexecuted-only condition, each piece beginning with " And ".
RptCondText FieldSqlCond(const RptCondInput &in);
// The project name chosen in the filter rows (key "xmname"), the last one winning; empty when none.
QString FieldXMName(const RptCondInput &in);
// The quarter (1..4) of a month; 0 outside 1..12.
int SeasonOfMonth(int month);
// A year text as the year: whole numbers 1..9999 only (blanks around allowed).
std::optional<int> ParseYear(const QString &text);

// The top-level clauses of a stored statement, found outside literals, names and parentheses.
struct SqlParts {
    QString body;     // the select list and FROM part
    QString where;    // "where ..." as written, or empty
    QString groupBy;  // "group by ..." as written (with HAVING), or empty
    QString orderBy;  // "order by ..." as written, or empty
    QString mainTable; // the first name after the top-level FROM
};
SqlParts SplitSql(const QString &sql);
// The stored statement with the condition text (pieces beginning with " And ", or a bare condition), the
// group filter and the grid's sort order (a non-empty one replaces the stored ORDER BY) put in. The text of
// the stored statement keeps its case.
QString CompleteRptSql(const QString &stored, const QString &cond, const QString &groupFilter,
                       const QString &gridOrderBy);

// Paging: pages of n rows at `size` rows per page (0 for an empty result); the page clamped to
// 1..max(1, count); a page-size text as the size, accepted from 1 to 100,000 (else nullopt).
int PageCount(qint64 rows, int size);
int ClampPage(int page, int count);
std::optional<int> ParsePageSize(const QString &text);
// "当前页[c]共[n]页：共[r]条记录", or without the record count.
QString PageLabel(int page, int count, std::optional<qint64> rows);

// Whether a result column opens its cell editor: only the number, name and note columns, so that their text
// can be selected and copied (exact keys, case-sensitive). An edit is never written anywhere.
bool IsCopyableColumn(const QString &key);

// The command of its own that a report's result grid offers, by catalogue id (at most one): its command id
// and caption. nullopt for a report without one.
struct RptOwnCommand {
    int id = 0;
    QString caption;
};
std::optional<RptOwnCommand> OwnCommandOfReport(int anlyId);
// One item of a pop-up menu: its command id, caption and whether a separator line stands before it.
struct RptMenuItem {
    int id = 0;
    QString caption;
    bool separator = false;
};
// The catalogue tree's menu: adding and deleting groups only in debug mode (showDebug 1), then renaming,
// moving, the hidden reports and the layouts of all grid types.
QList<RptMenuItem> CatalogueMenuItems(int showDebug);
// The result grid's menu: the column layout, the report's own command, the layout file, the sort order and,
// when the grid has a "FilePath" column after the first (filePathCol >= 1), the attached file.
QList<RptMenuItem> GridMenuItems(int anlyId, int filePathCol);

// The ids below a group at every level, nearest levels first, from the (ID, ParentID) pairs of its group
// table; a ParentID cycle ends the walk (no id twice, never the group itself).
QList<qint64> GroupDescendants(qint64 id, const QList<std::pair<qint64, qint64>> &idParent);
// The names of the sub-groups, at every level, of the groups of that name (several groups may share one), each
// once, without the name itself.
QStringList GroupDescendantNames(const QString &name, const QList<std::pair<qint64, qint64>> &idParent,
                                 const QHash<qint64, QString> &names);

// Filter rows. The group table of a filter row: once set it stays; an empty one is derived from the column's
// caption (customer, supplier, goods, contract groups), the goods groups when the caption names none.
QString FilterGroupTable(const QString &current, const QString &caption);
// The picker behind a filter row's "..." button, by its filter key (lower case, after the shared list key):
// a project or a group named by text ("projname", "groupname") takes the picker of the one named by id.
enum class RptPicker { None, Goods, Vender, Customer, Project, Group, Address };
RptPicker PickerOfFilterKey(const QString &filterKey);
// Whether the row shows a "..." button: every row with a picker.
bool FilterHasButton(const QString &filterKey);
// Whether an "empman" row of the reports that list one person's work is locked to the user's own name: on
// catalogue rows 305, 306, 317 and 318, for a user who is not an administrator.
bool FilterLockedToOwnName(const QString &columnKey, int anlyId, bool isAdmin);
// The text an address picked in the dictionary tree puts into its row: the part after the first "|".
QString AddressOfNode(const QString &nodeText);
// The look-up of a name typed into a customer or supplier row: its table and group table; nullopt for
// any other row.
std::optional<std::pair<QString, QString>> NameLookupTables(const QString &columnKey);

// The bill types an order-execution report recomputes: the executing bills' type and the orders' type
// (sales deliveries and sales orders, purchase receipts and purchase orders). nullopt for other reports.
std::optional<std::pair<int, int>> ExecTypesOfReport(int anlyId);

// What the window shows for a catalogue row.
struct RptRowView {
    int frame = -1;          // the condition frame 0..6; -1 none (also for a kind above 6)
    bool unitHB = false, showZero = false, qmShowZero = false, showUnExec = false, showSizeColor = false,
         showXJ = false, showZJ = false, notShowDel = false, hideBF = false;
    bool paged = false;
    bool monthStartDefaults = false; // start on the 1st of this month, end tomorrow, at the day start
    bool chart = false;
    bool datesNow = false;           // a reminder with a date frame: both pickers take the present moment
    int tipDays = 30;
};
RptRowView ViewOfRow(int id, int conType, int chartType, bool isTip, int tipDays);
// Whether a condition frame has date pickers (0, 2, 3 and 4).
bool FrameHasDates(int frame);

// The anniversary window of a date column on `today` (rows whose anniversary falls within `days` days, in
// this year or the next), in the system's dialect. The column name must be an identifier.
QString AnniversaryCond(const QString &column, int days);
// Whether a text is a plain column name (letters, digits, "_", optionally "table.column").
bool IsPlainColumn(const QString &name);

// The bill a result row stands for: its number from the "Code" column (when that column is not the first,
// the row-number column) or else from "BillCode", and its bill type from "OrderType" (rounded, halves to
// even). nullopt when the row names no bill. A column index below 0 means the grid has no such column.
struct RptRowBill {
    QString code;
    int orderType = 0;
};
std::optional<RptRowBill> BillOfRow(int codeCol, const QString &code, int billCodeCol, const QString &billCode,
                                    int orderTypeCol, const QString &orderType);

// Printing. A node of the catalogue as the template folder rule sees it: its caption and level (1 at the top).
struct RptNodeRef {
    QString caption;
    int level = 0;
};
// The catalogue group whose caption names the template folder: the chosen node itself when it is a group,
// else its parent, or the parent's parent when the parent is on level 2. `chain` holds the chosen node, its
// parent and its grandparent, as far as they exist; nullopt for a report on the top level (no group).
std::optional<QString> TemplateGroup(const QList<RptNodeRef> &chain, bool chosenHasChildren);
// <folder>/<group>/<template's base name>.tab; the extension of the template name is always replaced.
QString TemplatePath(const QString &folder, const QString &group, const QString &templateName);

// The print parameters in the order the template sees them (keys lower case): the run's print values, then
// "begindate"/"enddate" (dates of a date frame, else empty and no date), "billman", the filter rows that hold
// a value (an earlier key wins), "rptfilter" (those rows as "caption：value" joined by two spaces, empty when
// none, so that a grid template shows the filters of any report in one cell), "l_" + each account information
// code (the first of two codes that differ only in case wins).
struct RptPrintInput {
    QList<std::pair<QString, QVariant>> printValues;
    int conType = -1;
    QDateTime start, end;
    QString userName;
    QList<RptFilterRow> filters;
    QList<std::pair<QString, QString>> sysInfo; // Code, Cont
};
QList<std::pair<QString, QVariant>> PrintParms(const RptPrintInput &in);

// The one header row of a print: the dates of a date frame (today otherwise), the user, and for the grid
// types 5112 and 5118 the totals read from the last grid row (empty when the grid has no data rows).
struct RptPrintHeader {
    QDate beginDate, endDate;
    QString billMan;
    QVariant totalAmount, totalPrice;
};
RptPrintHeader PrintHeader(const RptPrintInput &in, const QDate &today, int gridType,
                           const std::optional<std::pair<QString, QString>> &lastRowTotals);

} // namespace mdlRptRules

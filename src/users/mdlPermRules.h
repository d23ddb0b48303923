#pragma once
// The rules behind the permission manager and the operation-log viewer that need no window: the fixed
// layout of the operation grid, the letter shown by a check cell, the ten-letter string built back from the
// cells, the report-rights string, the row and column cascade of the grid, the order in which the commands
// of the role catalogue are listed, and the log viewer's range, row limit, query and rights.
//
// Permission strings: letter n is operation n; "A" allowed, "X" denied, "S" the operation does not exist for
// the command (it survives every save). A saved string always has ten letters; letter 8 has no column and
// is written "X"; letter 9 records the row's "全选" box.
//
// Threading: pure functions, any thread (the rights check of the log viewer reads the loaded permission
// dictionary and belongs to the UI thread). Errors: nothing throws; bad input gives the documented
// fallback (an unknown letter shows unchecked, a row limit without a number is 0, a folder loop is
// visited once).
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace mdlPerm {

// ---- the operation grid -------------------------------------------------------------------------------

struct PermGridColumn {
    const char *key;
    const char *caption; // UTF-8
    int width;           // twips
    int letter;          // letter of the permission string; 0 for the id and name columns
};

// The eleven columns, in grid order: MsgID, 功能, 全选 (letter 9), 浏览 .. 打印 (1..7), 严管 (10).
const QList<PermGridColumn> &PermGridColumns();

// Grid places: the header row, the column-select row, the first command row; the row-select column and the
// first operation column.
inline constexpr int kPermHeaderRows = 1;
inline constexpr int kPermColumnSelectRow = 1;
inline constexpr int kPermFirstCommandRow = 2;
inline constexpr int kPermRowSelectCol = 2;
inline constexpr int kPermFirstOperationCol = 3;

// The letter a column key stands for: "R" followed by a number n gives n; any other key gives 0.
int LetterOfKey(const QString &key);

// What a check cell shows for letter n of a string: "True" for "A"; "False" for "X", any other letter or
// none; `red` for "S".
struct PermCell {
    QString text;
    bool red = false;
};
PermCell CellOfLetter(const QString &permString, int letter);

// Whether a check cell's text counts as ticked: "True" (any case) or a number other than 0.
bool CellIsTrue(const QString &text);

// The ten-letter string of a row from its check cells (letter -> cell text; a missing or empty cell is
// unticked) and the row's current string, whose "S" letters are kept whatever the cells show.
QString BuildPermString(const QHash<int, QString> &cellsByLetter, const QString &current);

// "|3|7|" for the ticked report ids in the order given; "|" when none is ticked.
QString ReportRightsString(const QList<int> &ticked);

// The cells an edit of (row, col) sets to the edited value, besides the edited cell itself: a column-select
// row edit sets the column for every command row; a row-select column edit sets the operations of that row,
// and of every command row when it is the column-select row. `rows`/`cols` are the grid's counts.
QList<QPair<int, int>> CascadeTargets(int row, int col, int rows, int cols);

// ---- the commands of the role catalogue ---------------------------------------------------------------

// One row of Sys_Roles joined with the holder's own row of Sys_Permission, if any.
struct RoleRow {
    int id = 0;
    int parentId = 0;
    int code = 0;            // the command id; 0 for a folder
    QString name;
    int orderNo = 0;
    QString defaultString;   // Sys_Roles.PermString
    bool hasStored = false;  // the holder has a row for this role
    QString stored;          // its PermString
};

// One grid row of the manager.
struct PermEntry {
    int roleId = 0;
    int msgId = 0;
    QString name;
    QString permString; // the stored string when the holder has a row, else the role's default
    bool stored = false;
};

// The commands in listing order: the rows whose parent is one of the top folders (by ascending folder id,
// then OrderNo, then ID), a folder replaced by its own commands at its place, depth first. An empty folder
// list means every folder at the top (ParentID 0). A folder met again through a ParentID loop is visited
// once. The report-rights row (code = soft id + 100000) is not listed.
QList<PermEntry> OrderPermEntries(const QList<RoleRow> &rows, const QList<int> &topFolders, int softId);

// A table name that may reach SQL text: a letter or "_", then letters, digits and "_".
bool IsPlainName(const QString &name);

// The folder ids of a comma list ("1,2, 3"); entries that are not whole numbers are passed over.
QList<int> ParseFolderList(const QString &list);

// ---- the operation-log viewer -------------------------------------------------------------------------

struct LogRange {
    QDateTime from; // exclusive
    QDateTime to;   // inclusive
};
// The range a fresh viewer shows: 30 days before today at midnight to today 23:59:59.
LogRange DefaultLogRange(const QDate &today);

// The row limit typed in the viewer: the leading number, rounded to a whole number; 0 when the text holds
// no number or a negative one.
int ParseRowLimit(const QString &text);

// The newest `limit` rows of Sys_Log after `from` up to and including `to` (bound as the two parameters, in
// that order), newest first. `engineLimit` is the engine's plain row-limit clause from its dialect rules
// (" LIMIT n"): the order ends on the unique ID, so no row can tie with the last one and the plain limit
// gives what "Top n" would, without ranking the whole range. Empty: the statement keeps "Top n".
QString SysLogSql(int limit, const QString &engineLimit = QString());

// The viewer's four ways to act on the log.
enum class LogAction { ToolbarDelete, ToolbarExport, MenuDelete, MenuExport };
// Every way needs operation 1 of command 1249 and operation 4 of command 1073 of the current user.
bool LogActionAllowed(LogAction action);
// The refusal shown when it is not allowed.
QString LogRefusalText(LogAction action, const QString &userName);

} // namespace mdlPerm

#pragma once
// The writers of the import dialog: the rows of the preview grid (row 1 the mapping row, never written;
// each data column keyed with its target field) become new records of a record table (or, in merge mode,
// update the record of the same code), or new property rows of their owners.
//
// One run is one transaction: every row is converted, checked and written, and the whole run is committed
// at the end or rolled back when a row cannot be written for a reason other than a duplicate (a full disk,
// a lost connection, a value the table refuses): then nothing of the run is kept and the reason names the
// row. Values are bound, never pasted into SQL; column names come only from the target table's own fields.
// Ids are reserved for the run at its start (Quarrydb11::NextId with the count), so no id is used twice.
//
// Duplicates: a new record's code, and its name where the list keeps names unique, is compared with the
// list's (letter case ignored) and with the rows of the file before it, whether or not the table has a
// unique index. With the code (name) question on, a stored one asks whether to import the row; No skips
// it. A row that would repeat a code or name is written with "_B" (then "_C" …) after its code and name;
// only that row gets the suffix, and the closing message counts such rows. In a code list shown as a tree
// the codes are compared within the list.
//
// Threading: UI thread. Errors: nothing throws; the result says what happened.
#include "lists/CalcParmDic.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace lwexchange {

struct ImportOptions {
    bool checkCode = false;   // ask before a code that exists
    bool checkName = false;   // ask before a name that exists
    bool defaultDate = false; // an empty date cell gives today (records; property rows always)
    bool merge = false;       // update the record of the same code; unknown codes are skipped
    bool autoGroup = false;   // the group by the name in the GroupName column
    bool treeMode = false;    // a code list shown as a tree: a Name column is required
};

struct ImportTarget {
    QString table;            // the target table
    QString ownerTable;       // property rows: the owners' table (group table for records)
    int groupId = 0;          // records: ObjID and GroupID; property rows: GroupID
    int parentId = 0;         // property rows: the owner of rows without an owner code
    // The fields the entry form will not save empty (field name -> its caption): a row whose mapped cell of
    // one of them is empty is not written, as the entry form would refuse it.
    QList<QPair<QString, QString>> required;
    // Whether the list keeps names unique as it keeps codes (the entry form refuses a repeated name).
    bool uniqueName = false;
    // What the entry form starts a new record with (field name -> value): a record whose file has no
    // column for such a field gets it. A required field the file has no column for and the run cannot
    // fill (a default, the quantity from the registered one, the method from its number, today for a date
    // with the default date) refuses every row; the check before writing names it once.
    QList<QPair<QString, QVariant>> defaults;
    // What the entry form puts into a field of a new record whether or not the user goes there (the user
    // as handler, today as purchase date): a row with no value for it, no column or an empty cell, gets
    // it; a value the row gives is kept.
    QList<QPair<QString, QVariant>> emptyDefaults;
    // A code the entry form numbers for a new record (the asset card's bar code) and its number format
    // (date letters and zeros): a row with no value for it gets the next free code, counted past every
    // code of that form in the table and in the file.
    QString numberedField;
    QString numberedFormat;
};

struct ImportResult {
    bool ok = false;          // false: nothing was kept (see error)
    QString error;            // the reason of a failed run or of a refusal before it
    int imported = 0;         // rows added
    int merged = 0;           // rows that updated a record
    int declined = 0;         // rows the user declined at a question
    int notFound = 0;         // merge mode: codes the table lacks
    int suffixed = 0;         // rows written with a suffix after their code and name
    int noGroup = 0;          // group names the group table lacks (GroupID 0)
    int emptyRows = 0;        // rows without any value (not records, passed over)
    int refused = 0;          // rows the entry form would refuse (a required field empty, a value too long)
    int refusedEmptyDate = 0; // of those, rows the default date would take (a required date empty)
    QStringList refusedUsers; // rows of users whose name the users' rule refuses: one line each (not written)
    QStringList unknownOwners; // owner codes that match no owner (rows skipped)
    QStringList missingColumns; // captions of required fields the file has no column for (rows refused)
    qint64 firstId = 0;       // the first id reserved (new rows have ids from here)
    QList<int> ownerIds;      // property rows: the owners met, in the order first met
    QStringList ownerCodes;
    // The closing message for the user.
    QString Summary() const;
};

// The questions: return true to import the row.
using AskFn = std::function<bool(const QString &question)>;
using TickFn = std::function<void(int done, int total)>;

// The field kinds: 1 numeric, 2 date, 3 Boolean, 0 other (by the table's field types).
// A cell converted by kind. Records: an empty numeric cell gives Null and cells are trimmed;
// property rows: an empty numeric cell gives 0 and cells are kept as they are.
QVariant ConvertCell(const QString &text, int kind, bool forRecords, bool defaultDate);
// A text read as a date ("2024-1-31", "2024/01/31", "2024.1.31", "2024年1月31日", with an optional time).
std::optional<QDateTime> ParseDateText(const QString &text);

// A cell as a user's file holds it, read by the kind of its field. Besides the plain forms a number may
// carry thousands separators, a currency sign (¥ ￥ $ € £, 元 after it), a per-cent sign (the hundredth
// part, except for a field that is itself held in per cent: `percentField`), accounting brackets for a
// negative amount and full-width digits; a date may be any form the date fields accept ("2024-1-31",
// "2024/1/31", "2024年1月31日", "20240131", "3/15/2024" month first, "15/3/2024" day first where the first
// part cannot be a month), in full-width characters too. `readable` is false for a cell that has text
// but cannot be read so (its value is then what the conversion gives anyway: the leading number; for a
// date Null in a record, today in a property row). An empty date cell of a record is today with
// `defaultDate`, else Null. A formula's error value (#N/A) is not readable in any field and gives Null in
// a record, the empty value of its kind in a property row.
struct CellReading {
    QVariant value;
    bool readable = true;
};
CellReading ReadCell(const QString &text, int kind, bool forRecords, bool defaultDate, bool percentField = false);
// Whether a cell holds the error value of a formula (#N/A, #DIV/0! …): no value, never stored as text.
bool IsSheetErrorValue(const QString &text);
// Whether a field is held in per cent ("5" meaning 5 %): the residual and tax rates.
bool IsPercentField(const QString &field);

// What a run would meet, told before anything is written: every cell that cannot be read by its field's
// kind (row, column, text), the rows whose required field is empty and the values longer than their
// field; rows without any value are counted, not listed. Lines for the user, at most `maxLines` (then a
// line "…"), and the count of all problems.
struct ImportCheck {
    QStringList lines;
    int problems = 0;
    int emptyRows = 0;
    QString error;            // the target could not be read
};
// Rows of users (Sys_Users) keep the users' name rule (mdlUserAdmin::UserNameRefusal, an earlier row of
// the file counting as taken): a row that breaks it is listed with its column, value and the rule, and is
// not written.
// For records it also lists the rows whose code (or unique name) repeats a stored one or an earlier row's,
// with the code they will be written under (`options`: merge mode repeats nothing, a tree compares within
// its list).
ImportCheck CheckRows(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows, const ImportTarget &target,
                      bool forRecords, const ImportOptions &options = ImportOptions(), int maxLines = 30);

// Whether the rows of `table` are users, whose names keep the users' rule on every import.
bool IsUserTable(const QString &table);
// Where a row's user name stands in the file: its line (1 the first data row), the column of the names
// (counted from 1; 0 when the file has none) and that column's title.
struct UserRowPlace {
    int line = 0;
    int column = 0;
    QString caption;
};
// Why a row of a file cannot be written as user `id` (0 for a new one) named `name`, as a line for the user
// naming the row, the column, the value and the rule (mdlUserAdmin::UserNameRefusal; a name an earlier row
// of the file brought counts as taken: `fileUsers`, folded name -> line, takes the names let through).
// Empty when it can; *unread is set when the users could not be read (the run stops).
QString UserRowRefusal(Quarrydb11 &db, const UserRowPlace &place, qint64 id, const QString &name,
                       QHash<QString, int> &fileUsers, bool *unread);

// Why a row of a file cannot give its user the permission group `group` (the value of the file's cell or
// field; empty or 0: none, which a user may have): the group tree's root or a group that is gone
// (mdlUserAdmin::PermGroupRefusal, as 增加用户 keeps it), as a line naming the row, the column and the value.
// Empty when it can, and for a value that is no number (the cell check names that); *unread is set when
// the groups could not be read (the run stops).
QString UserGroupRefusal(Quarrydb11 &db, const UserRowPlace &place, const QVariant &group, bool *unread);

// The data rows to write: every data row (allRows) or the selected ones, never the mapping row.
QList<int> RowsToImport(const lw::ui::FlexGrid *grid, bool allRows);

ImportResult WriteRecords(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows, const ImportOptions &options,
                          const ImportTarget &target, const CalcParmDic *groups, const AskFn &ask, const TickFn &tick = {});
ImportResult WritePropRows(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows,
                           const ImportOptions &options, const ImportTarget &target, const AskFn &ask,
                           const TickFn &tick = {});

} // namespace lwexchange

#pragma once
// The rules of the code-list editor that need no window: what a chosen list resolves to (entries table,
// grid layout), the query of its entries, the statement that stores one edited cell, and which buttons
// show in which use of the window. The window (dlgTypeSet) runs what these return.
//
// Statements carry every value as a bound parameter; the table name comes from the list definition and the
// column name from the grid layout's keys, and both must be plain identifiers or nothing is written.
//
// Threading: any. Errors: none; a refused cell write is a CellWrite with ok false and the reason.
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace dlgTypeSetRules {

// The standard layout of Pub_TypeDetail, used when a list names none.
inline constexpr int kDefaultGridType = 12;
// The custodians' list: an entry still named on an asset card must not be deleted.
inline constexpr int kCustodianList = 86;

// What a list row of Pub_TypeList says about its entries.
struct ListInfo {
    QString typeName;
    QString table;  // TblName as stored
    int gridType = 0;
};
// Grid type 0 becomes 12, an empty table Pub_TypeDetail, a table beginning "HTB" the contracts table "HTB".
ListInfo NormalizeListInfo(ListInfo info);

// True for Pub_TypeDetail in any case.
bool IsTypeDetailTable(const QString &table);
// Letters, digits and "_" only, not starting with a digit, not empty.
bool IsPlainIdentifier(const QString &name);

// The list id of a node or list key: the number the key begins with ("12K" -> 12, "-3K" -> -3); 0 for none.
int ListIdOfKey(const QString &key);

struct Statement {
    QString sql;
    QVariantList params;
};
// The entries of a list, in OrderNo order: rows of that list (ObjID) in Pub_TypeDetail or in a type-driven
// table, every row of another table.
Statement EntryQuery(const QString &table, int listId, bool typeDriven);

// One edited cell. dataType is the grid column's data type (3 Long and 5 Double are numeric);
// hasComboList: the column has an edit list, whose chosen entry's item data is comboData.
struct CellEdit {
    QString table;
    QString key;       // the column key of the layout
    int dataType = 0;
    bool hasComboList = false;
    qint64 comboData = 0;
    QString comboList; // the column's edit list ("|#n;caption|..."), to read the old cell's stored value
    QString oldText;   // the cell before the edit
    QString newText;   // the editor's text
    qint64 id = 0;     // the row's ID
    int listId = 0;    // the chosen list (ObjID), for the code-list columns ChangeType and InOutType
};
struct CellWrite {
    bool write = false;  // false: nothing to store (unchanged, or a column written elsewhere, or refused)
    bool refused = false;
    QString reason;      // why it was refused
    QString shown;       // the text the cell takes (a number as the number it was read as)
    Statement statement;
};
// ChangeType and InOutType are stored with the condition on ObjID and ID, everything else on ID alone.
// Numeric columns store the number the text begins with (0 for none); with an edit list the chosen entry's
// item data; text columns the text as typed.
// The condition also carries the value the cell showed before the edit (OldValueCondition), so that a
// row another user changed meanwhile matches nothing: the caller reads RowsAffected() and reports a
// conflict instead of overwriting the other user's value.
CellWrite CellEditStatement(const CellEdit &edit);

// The part of the condition that finds the row only while the column still holds what the cell showed:
// text as shown (an empty cell matches Null or ''), whole numbers exactly, decimal numbers within half a
// unit of the last shown digit (the grid may round), a list column's item data of the shown caption.
// Dates and booleans, whose shown text need not read back as the stored value, add no condition (empty sql).
Statement OldValueCondition(const QString &key, int dataType, const QString &comboList, const QString &oldText);
// The item data of the entry of an edit list ("|#0;借入借出|#1;还入还出") whose caption is `caption`;
// false when the list has no such entry.
bool ComboItemData(const QString &comboList, const QString &caption, qint64 *data);
// True for the columns whose value is chosen from a fixed list and written after the edit ends.
bool IsListTypeColumn(const QString &key);
// The pinyin initials column of a Name edit, only in the standard layout.
bool WritesShortName(const QString &key, int gridType);

// How the window is used; what is visible follows from it.
struct UseMode {
    bool chooser = false;  // check boxes on the navigation tree, OK
    bool picker = false;   // Select
    bool readOnly = false; // no Add, Edit, Delete
    bool tree = false;     // entries in tree form
};
struct ButtonVisibility {
    bool add, edit, del, import, exportButton, top, up, down, bottom, left, right, ok, select;
};
ButtonVisibility VisibleButtons(const UseMode &mode);

} // namespace dlgTypeSetRules

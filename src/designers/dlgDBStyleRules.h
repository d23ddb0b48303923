#pragma once
// The rules of the screen designer (dlgDBStyle) that need no window: the query of the type list and its
// outline levels, the design grid's columns and the placement of a type's field rows in it, the check for
// a data column placed twice, the id of a derived entry-screen type, the statement that stores one edited
// type or field property, the automatic layout of a type, and the texts the field property grid shows.
// The window and the store (dlgDBStyleStore.h) run what these return.
//
// Statements carry every value as a bound parameter; a column name comes only from the grid layout's keys
// (or the fixed list of field properties) and must be a plain identifier, or nothing is written.
//
// Threading: any. Errors: none; a refused edit is a PropertyWrite with refused true and the reason.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace dlgDBStyleRules {

// The two kinds of types the designer works on.
inline constexpr int kBillPageGridType = 114;
inline constexpr int kRecordPageGridType = 115;
inline constexpr int kTemplateGridType = 116;
inline constexpr char kCaptionLine[] = "@备注说明行";

struct Statement {
    QString sql;
    QVariantList params;
};

// Letters, digits and "_" only, not starting with a digit, not empty.
bool IsPlainIdentifier(const QString &name);

// ---- type list
// The types of one group value in id order; in group mode the types of the group's grid type and those
// derived from a type with that id, whatever their group value.
Statement TypeListQuery(const QString &tblList, int softId, bool groupMode, int groupGridType);
// Outline level of a type row: 1 for a derived type (ParentID above 0), else 0 (empty, 0, not a number).
int OutlineLevel(const QString &parentIdText);
// The list-table columns copied into the type list, in order (each only where list and layout have it).
const QStringList &TypeListColumns();

// ---- design grid
struct DesignColumn {
    int col = 0;
    QString header;
    QString key;
};
// The non-fixed columns of a design grid of `layoutCols` columns: label and field columns in pairs,
// "标题n"/"Titlen" at odd positions and "内容n"/"Fieldn" at even ones. An odd count leaves the last column
// without header or key.
QList<DesignColumn> DesignColumns(int layoutCols);

struct FieldRow {
    qint64 id = 0;
    int row = 0;
    int col = 0;
    QString title;
    QString field;
};
struct DesignCell {
    int row = 0;
    int col = 0;  // the field column; the title stands at col - 1
    QString title;
    QString field;
    qint64 id = 0;
};
struct Design {
    int rows = 1;  // grid rows, the header row included
    int cols = 1;  // grid columns, the row-number column included
    QList<int> numberedRows;  // rows whose number column shows their number
    QList<DesignCell> cells;
};
// The design grid of a type of `layoutRows` rows and `layoutCols` columns with its field rows in
// (Row, Col) order: a field one row below the last grid row adds that row (one at a time); a field further
// down, or outside the columns, shows nothing (its row number only when the row exists).
Design PlaceFields(int layoutRows, int layoutCols, const QList<FieldRow> &fields);

// ---- placement check
struct PlacedCell {
    int row = 0;
    int col = 0;
    QString text;
    qint64 id = 0;
};
struct PlacementFault {
    bool idField = false;  // "@ID" placed on the screen
    QString text;
    int firstRow = 0, firstCol = 0;  // the first occurrence (duplicates only)
    int row = 0, col = 0;
    qint64 id = 0;  // the field row to delete
};
// Walks the cells row by row and left to right: "@ID" anywhere, and every data column placed again after
// its first occurrence (caption lines may repeat; texts compared exactly).
QList<PlacementFault> FindPlacementFaults(const QList<PlacedCell> &cells);
QString PlacementFaultText(const PlacementFault &f);

// ---- layout rows
// The selected rows in the order they are deleted: from the highest row down, each once, header rows
// (below `firstDataRow`) left out, so that a deletion never shifts a row still to be deleted.
QList<int> RowDeleteOrder(const QList<int> &selected, int firstDataRow);

// ---- derived types
// The id of the i-th type derived from the type `parentText`: the parent id padded with "0" to four
// characters, then i with at least two digits (5121, 1 -> 512101; 114, 1 -> 114001; 7, 1 -> 700001;
// 5121, 100 -> 5121100). 0 when the parent is not a positive whole number of at most four characters.
qint64 DerivedTypeId(const QString &parentText, int i);
// The first free id after the `existingChildren` already derived: the count is stepped until `isFree`
// accepts a candidate. 0 when none is found (parent refused, or no free id below 9999 further steps).
qint64 NextDerivedTypeId(const QString &parentText, int existingChildren, const std::function<bool(qint64)> &isFree);

// ---- property edits
struct PropertyWrite {
    bool write = false;    // false: nothing to store
    bool refused = false;  // the text is not a value of the column: say why, keep the stored value
    QString reason;
    QString shown;         // the text the cell takes once stored
    Statement statement;   // the update; its condition also names the old value where one is known
};
// One edited cell of the type list. `layoutKeys` are the keys of the list's grid layout; only a key among
// them (compared without case) is written. Text columns store the text as typed, AutoCode true for 1 (or
// "True") and false for any other number, the other columns a whole number; the old text goes into the
// condition so that a row another user changed meanwhile is not overwritten.
PropertyWrite TypePropertyStatement(const QString &tblList, const QString &key, const QStringList &layoutKeys,
                                    const QString &oldText, const QString &newText, qint64 typeId);
// The names of the field property grid, in order.
const QStringList &FieldPropertyNames();
// The caption the property grid shows for a property name (the name itself when it has none).
QString FieldPropertyCaption(const QString &name);
// The edit list of a field property's value cell ("" for a plain text).
QString FieldPropertyComboList(const QString &name);
// The text the property grid shows for a stored value (names for Style, HasButton, DataFormat, DataType).
QString FieldPropertyText(const QString &name, const QString &stored);
// One edited value of the field property grid: Title as text; Style, HasButton, DataFormat and DataType
// the number of the chosen item (`comboData` when `fromList`, else the item whose text was typed, or a
// typed whole number); RowCount, ColCount, IsMultiLine, CmbStyle, IsLocked and NotNull a whole number;
// the other names are not stored.
PropertyWrite FieldPropertyStatement(const QString &tblField, const QString &name, const QString &oldText,
                                     const QString &newText, bool fromList, qint64 comboData, qint64 fieldId);

// ---- automatic layout
struct LayoutColumn {
    QString key;
    QString caption;
    int dataType = 0;
};
struct LayoutField {
    int row = 0;
    int col = 0;
    QString code;
    QString field;
    QString title;
    std::optional<int> style;
    std::optional<int> hasButton;
};
// One field per column in order from (1, 2): ID and ObjID skipped; after the field in column `cols` the
// next row begins at column 2, else the next field is two columns to the right. Style: 2 when the key
// contains "Date", 2 when the data type is 7, 1 with a button when `isListKey` knows the lower-case key,
// 1 for "groupid"; a later rule wins.
QList<LayoutField> AutoLayout(int cols, const QList<LayoutColumn> &columns,
                              const std::function<bool(const QString &lowerKey)> &isListKey);
// The columns the automatic layout offers: shown and captioned, or the GroupID column.
Statement AutoLayoutColumnsQuery(int gridType);

// ---- entry screens of record groups
// The statement that gives groups of `groupTable` the entry-screen type `gridType`: mode 0 the group
// `currentGroup`; mode 1 the groups of `nodeIds` (a comma list of ids, each group with its descendants as
// the group tree gives them), every group of the table when the list is empty. No statement (empty sql)
// when the table name is no plain identifier or an id of the list is no whole number.
Statement GroupGridTypeStatement(const QString &groupTable, int mode, int gridType, const QString &nodeIds,
                                 qint64 currentGroup);
// The record type whose entry screens the designer offers for a group: the type the record browser opened
// with (`openedWith`, 0 while no group click has switched the list) where groups carry types of their own,
// else the browser's base type.
int GroupDesignBaseType(bool groupsCarryTypes, int openedWith, int baseType, int currentType);

} // namespace dlgDBStyleRules

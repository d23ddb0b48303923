#pragma once
// The rules of the type-driven group and detail editor that need no window: the definition a TypeList row
// gives, the value lists of the detail columns, the statement that stores one edited cell of the group grid
// or of the detail grid, the guard of a detail delete, and the salary items that the generation writes.
//
// Statements carry every value as a bound parameter; the table name comes from the definition and the
// column name from the grid layout's keys, and both must be plain identifiers or nothing is written. The
// condition carries the value the cell showed, so that a row another user changed meanwhile matches nothing.
//
// Threading: any. Errors: none; a refused edit is a CellWrite with refused set and the reason.
#include "designers/dlgTypeSetRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dlgTypeSetExRules {

// One TypeList row of the configuration database.
struct Definition {
    int id = 0;
    QString code;
    QString name;
    QString tableName;  // detail table (rows carry ObjID = the group's ID)
    QString tableGroup; // group table
    int gridType = 0;   // both detail grids
    int gridTypeG = 0;  // the group grid
    int gridTypeCmb = 0; // the salary item list
};

// The wage account sets with their salary items.
bool IsSalaryDefinition(const Definition &d);
// The generation of salary items is offered for this detail grid type only.
inline constexpr int kSalaryItemGridType = 8003;

// The value list of a detail column by its key (exact): TypeF, State, DataType, Alignment; empty for others.
QString DetailValueList(const QString &key);
// The keys whose numeric value is the chosen list item's data (compared in lower case).
bool IsDetailListKey(const QString &key);

// The hint under the grids.
QString HintText(const Definition &d);

// One edited cell. dataType is the grid column's data type (3 Long, 5 Double, 11 Boolean, else text).
struct CellEdit {
    QString table;
    QString key;
    int dataType = 0;
    bool hasList = false;     // the column has a value list; listData is the chosen item's data
    qint64 listData = 0;
    QString valueList;        // the column's value list, to read the old cell's stored value
    QString oldText;
    QString newText;
    qint64 id = 0;
    // Detail grid only: the salary item keys with their names (Code -> Name).
    QList<QPair<QString, QString>> items;
};
using dlgTypeSetRules::CellWrite;
// The group grid: numbers (a list's item data, else the number typed), booleans stored as -1 / 0 (True /
// False), text as typed.
CellWrite GroupCellStatement(const CellEdit &edit);
// The detail grid: the list columns' item data, other numbers parsed (a text that is no number is refused,
// an empty one stores Null), booleans as 1 / 0, text as typed; a salary item key typed into Code also
// writes the item's name (`nameOut` then holds it).
CellWrite DetailCellStatement(const CellEdit &edit, QString *nameOut = nullptr);

// The column that numbers the detail rows of a group where the details are steps (unique within a group).
inline constexpr const char *kStepField = "StepNo";
// The number of a new step after the highest one stored in its group (Null or no number: none yet).
qint64 NextStepNo(const QVariant &highest);

// A row of the detail grid as the delete guard sees it.
struct DetailRow {
    QString code;
    QString name;
    QString state; // the State cell's text (empty: no State column)
};
// Empty when every row may be deleted; else the message that refuses the whole delete.
// nameCaption: the header caption of the Name column.
QString DeleteRefusal(const Definition &d, bool hasStateColumn, const QString &nameCaption, const QList<DetailRow> &rows);
// The salary item codes that may not be deleted (lower case).
bool IsProtectedSalaryItem(const QString &code);

// A column of the salary item list (GridDisp of GridTypeCmb, OrderNo order).
struct ItemColumn {
    QString key;
    QString caption;
    int orderNo = 0;
};
// A salary item the generation writes (GZ_ZTDetail); dataType 0 and an empty format for text items.
struct SalaryItem {
    QString code;
    QString name;
    int orderNo = 0;
    int width = 1005;
    int alignment = 1;
    QString format;
    int dataType = 0;
};
QList<SalaryItem> AutoFillItems(const QList<ItemColumn> &columns);

} // namespace dlgTypeSetExRules

#pragma once
// mdlGridEx (edit lists and batch edit): the drop-down edit lists of a laid-out grid's columns, and the
// batch change of one column on every selected row of a record list.
// Threading: UI thread. Errors: InitGridComboList logs a failure and leaves the remaining columns as they
// were. GridBatchEdit checks the field, the value and every selected row first, writes all rows in one
// transaction with bound values and changes the grid only after the commit; what it refuses or what fails
// is said in a message (lw::MsgBox) and logged, and nothing is written then.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Quarrydb11;

namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// Gives each column from fixedCols() on its edit list by column key: a fixed status list, the code-list
// dictionary (gDicTypeList, read once per list), none for the picker columns. With addEditEntry the list
// ends in an "编辑..." entry. A column whose list stays empty keeps the list it had.
void InitGridComboList(lw::ui::FlexGrid *grid, int gridType, bool addEditEntry);

// What the batch-edit dialog is asked and what it answers.
struct BatchEditRequest {
    int gridType = 0;        // the remembered field choice is kept per grid type
    QString groupTable;      // handed to the dialog for the field GroupID
    QStringList fields;      // "key|caption" per grid column
};
struct BatchEditAnswer {
    bool confirmed = false;
    QString fieldEntry;      // the chosen "key|caption"
    QString shown;           // the value as typed or chosen
    bool entryChosen = false; // an entry of the value list is chosen (its text is the shown text)
    qint64 itemData = 0;     // that entry's stored value
};
using BatchEditOpener = std::function<BatchEditAnswer(const BatchEditRequest &)>;
// The opener of the batch-edit dialog; by default the general input dialog in its batch-edit mode. Tests
// put a scripted stand-in here.
BatchEditOpener &BatchEditDialog();

// Sets the chosen column to the chosen value on every selected row, in `table` on `db` and in the grid.
// Look-up fields store the chosen entry's item data. True when rows were changed.
bool GridBatchEdit(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const QString &groupTable);

// Sets the chosen column to the chosen value on every selected goods line of a bill's grid and in the
// lines the rows carry; nothing is written to the database (the bill is stored when it is saved). True
// when rows were changed.
bool GridBatchEditMtl(lw::ui::FlexGrid *grid, int gridType);

} // namespace mdlGridEx

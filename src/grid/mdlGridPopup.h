#pragma once
// The pop-up code pickers: a list of the rows whose code, name or short name contains the typed text,
// shown right under a grid cell or a text box (above it when it would run past the screen's bottom),
// from which the user picks one row. The goods list (Pub_CJB) uses grid type 4; other code tables use
// the grid type of GetGridTypeByTable. The typed text is matched literally (a typed %, _ or quote
// matches itself). Cost price columns follow the one cost-price right of the grids (MaySeeCostPrices).
// Threading: UI thread only; the pop-up is modal, a picker returns after it closed.
// Errors: a failing query or layout is written to the error log (source "mdlGridEx", procedure
//         "ShowPopCodeList" or "ShowPopCodeListByTextBox") and the picker returns false.
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

class popBillCode;

// Shows the pop-up modal; tests replace it with a script that sets the list's row and presses keys.
std::function<void(popBillCode &)> &PopBillCodeShow();

// The grid type of a code table (name compared without case); 0 for any other table.
QVariant GetGridTypeByTable(const QString &table);

// The screen top (pixels) of a pop-up of `popupHeight` for an anchor from anchorTop to anchorBottom:
// under the anchor when it fits above screenBottom; otherwise above it, unless that top would lie
// above `minTop` (the top of the grid's client area), where it goes under the anchor after all.
int PopupTop(int anchorTop, int anchorBottom, int popupHeight, int screenBottom, int minTop);

// Moves the pop-up under the grid's current cell (a row below the header rows is made the first data
// row and scrolled into view) or under a text box.
void ShowFormUnderCell(lw::ui::FlexGrid *grid, QWidget *form);
void ShowFormUnderTextBox(QWidget *textBox, QWidget *form);

// Goods picked for a grid cell / a text box: code in = the typed text, out = the chosen code, or
// previousText when nothing was chosen; false when nothing matched or nothing was chosen (no pop-up
// is shown when nothing matched, and code keeps the typed text then).
bool ShowPopCodeList(lw::ui::FlexGrid *grid, QString &code, const QString &previousText);
bool ShowPopCodeListByTextBox(QWidget *textBox, QString &code, const QString &previousText);
// A code table's row picked under a text box, inside `condition` (an SQL condition of the caller's
// code, never user text; empty: no further condition). Code out = the chosen row's Code, or the value
// of name when nothing was chosen; name out = the chosen row's Name.
bool ShowPopCodeListByTextBoxEx(QWidget *textBox, QString &code, const QString &table, QString &name,
                                const QString &condition);

// The value pop-up (popParms of the field controls, which installs the real one) over a grid cell: it is
// placed under the cell (ShowFormUnderCell), set up with the title, the current value and the editor
// type, and gives the new text when the user confirmed, nothing when not.
struct PopEditorRequest {
    lw::ui::FlexGrid *grid = nullptr;
    QString title;
    QString value;
    int editorType = 0;
};
using PopEditorOpener = std::function<std::optional<QString>(const PopEditorRequest &)>;
PopEditorOpener &PopEditor();

// Makes the column of `colKey` current and opens the value pop-up over the cell: true with the new
// value when confirmed; false and value unchanged otherwise. An unknown column is logged (source
// "mdlSystem", procedure "ShowPopEditor") and gives false; without an installed pop-up the status bar
// says it is not provided.
bool ShowPopEditor(lw::ui::FlexGrid *grid, const QString &colKey, const QString &title, QString &value,
                   int editorType);

// The query of a picker (exposed for the tests of its matching rules).
QString PopCodeListSql(const QString &table, const QString &typed, const QString &condition);

} // namespace mdlGridEx

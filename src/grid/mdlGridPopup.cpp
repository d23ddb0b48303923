/*
 * Shows a modal list of code-table rows matching the typed text, placed under a grid cell or a
 * text box, and hands back the chosen row's code (and name for the Ex variant). The public pickers
 * fill a PopupPick and pass it to popupRunPicker. That function positions the dialog, builds the
 * query with PopCodeListSql, fills the list and shows it through the replaceable PopBillCodeShow.
 * It returns 1, 0 or -1, and each caller maps that to the code it writes back. PopupArrowCursor
 * wraps each run, and thrown errors are caught at the picker entry points and logged.
 */
#include "grid/mdlGridPopup.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/popBillCode.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemDb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <exception>
#include <memory>

namespace mdlGridEx {

namespace {

// While a pop-up is up the pointer is the plain arrow; the caller's pointer comes back afterwards.
class PopupArrowCursor {
public:
    // Pushes the arrow only when some override cursor (a wait cursor, say) is already active; with
    // no override the normal cursor is already showing.
    PopupArrowCursor()
        : m_set(QApplication::overrideCursor() != nullptr)
    {
        if (m_set)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PopupArrowCursor()
    {
        // Pops only the one override pushed in the constructor, so the caller's own override
        // cursor is back on top.
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    PopupArrowCursor(const PopupArrowCursor &) = delete;
    PopupArrowCursor &operator=(const PopupArrowCursor &) = delete;

private:
    bool m_set;
};

QRect popupScreenArea(const QWidget *anchor)
{
    QScreen *screen = anchor ? anchor->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Falls back to the primary screen, and to a fixed 1024x768 area when the application has no
    // screen at all.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

enum class PopupAnchor { Cell, TextBox };

struct PopupPick {
    QString table;      // searched table
    int gridType = 0;   // list layout
    bool hideCost = false;
    PopupAnchor anchor = PopupAnchor::Cell;
    lw::ui::FlexGrid *grid = nullptr;
    QWidget *textBox = nullptr;
    // An extra SQL condition ANDed into the query; empty adds nothing.
    QString condition;
    // The procedure name written to the error log when the run throws.
    QString procedure;
};

// Runs one picker: code in = the typed text. Returns 1 chosen (code and name set), 0 nothing matched,
// -1 left without a choice.
int popupRunPicker(const PopupPick &p, QString &code, QString *name)
{
    const QString typed = code;
    // The dialog is placed before the query runs, so its position does not depend on the result.
    popBillCode dlg(QApplication::activeWindow());
    if (p.anchor == PopupAnchor::Cell)
        ShowFormUnderCell(p.grid, &dlg);
    else
        ShowFormUnderTextBox(p.textBox, &dlg);
    const QString sql = PopCodeListSql(p.table, typed, p.condition);
    // Each pass re-lays out the grid and re-runs the same query, so a confirmation that is not
    // usable shows the list again instead of closing the picker.
    for (;;) {
        InitGrid(dlg.grdPage, p.gridType, true, 0);
        if (p.hideCost)
            GridHideCostCols(dlg.grdPage, QStringLiteral("CostPrice"));
        if (!gDbAdo)
            throw std::runtime_error("no account set is open");
        const auto rs = gDbAdo->OpenRs(sql);
        if (!rs)
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        // Returns before the dialog is shown, so nothing pops up when no row matches and code
        // still holds the typed text.
        if (rs->RecordCount() < 1)
            return 0;
        LoadGridByRs(dlg.grdPage, rs, true, 0, false);
        if (dlg.grdPage->rows() > dlg.grdPage->fixedRows()) {
            dlg.grdPage->setRow(dlg.grdPage->fixedRows());
            dlg.grdPage->showCell(dlg.grdPage->fixedRows(), dlg.grdPage->col());
        }
        // Preset so that closing the dialog any way other than confirming leaves a value other
        // than 1.
        dlg.ModalResult = 2;
        PopBillCodeShow()(dlg);
        if (dlg.ModalResult != 1)
            return -1;
        const int row = dlg.grdPage->row();
        // A confirmation on a header row is not a choice; the list is shown again.
        if (row < dlg.grdPage->fixedRows())
            continue;
        const int codeCol = dlg.grdPage->colIndex(QStringLiteral("Code"));
        const QString chosen = codeCol >= 0 ? dlg.grdPage->textMatrix(row, codeCol) : QString();
        // The chosen code must still exist in the table; an empty or vanished code reopens the
        // list.
        if (chosen.isEmpty() || !mdlSystem::IsExistRs(p.table, chosen, QStringLiteral("Code")))
            continue;
        code = chosen;
        if (name) {
            const int nameCol = dlg.grdPage->colIndex(QStringLiteral("Name"));
            *name = nameCol >= 0 ? dlg.grdPage->textMatrix(row, nameCol) : QString();
        }
        return 1;
    }
}

bool popupGoods(const PopupPick &p, QString &code, const QString &previousText)
{
    PopupArrowCursor cursor;
    try {
        const int r = popupRunPicker(p, code, nullptr);
        // Left without a choice: code goes back to previousText. When nothing matched (r == 0),
        // code keeps the typed text.
        if (r < 0)
            code = previousText;
        return r > 0;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), p.procedure, QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

std::function<void(popBillCode &)> &PopBillCodeShow()
{
    // The default just runs the dialog's event loop; assigning another function to the returned
    // reference changes how every later picker is shown.
    static std::function<void(popBillCode &)> show = [](popBillCode &dlg) { dlg.exec(); };
    return show;
}

QVariant GetGridTypeByTable(const QString &table)
{
    // Compared in lower case, so "Pub_Customer" and "pub_customer" both give 2013.
    const QString t = table.toLower();
    if (t == QLatin1String("member"))
        return 3001;
    if (t == QLatin1String("pub_customer"))
        return 2013;
    if (t == QLatin1String("pub_vender"))
        return 1001;
    if (t == QLatin1String("pub_typedetail"))
        return 12;
    if (t == QLatin1String("rs_employee"))
        return 7001;
    return 0;
}

int PopupTop(int anchorTop, int anchorBottom, int popupHeight, int screenBottom, int minTop)
{
    // Example: an anchor from 700 to 720, a popup 200 high and a screen bottom of 800 give 920 >
    // 800, so above = 500 is used when minTop is 100 or less. With an anchor top of 150, above =
    // -50 < minTop, so it returns 170 and opens below anyway.
    if (anchorBottom + popupHeight <= screenBottom)
        return anchorBottom;
    const int above = anchorTop - popupHeight;
    return above < minTop ? anchorBottom : above;
}

void ShowFormUnderCell(lw::ui::FlexGrid *grid, QWidget *form)
{
    if (!grid || !form)
        return;
    lw::ui::skipIndexError([&] {
        // Moves the current row to the first data row when it is negative or inside the header
        // rows, so the popup never sits on a header cell.
        if (grid->row() < 0 || grid->row() < grid->fixedRows())
            grid->setRow(grid->fixedRows());
        grid->showCell(grid->row(), grid->col());
        const QRect cell = grid->cellRect(grid->row(), grid->col());
        const QPoint topLeft = grid->mapToGlobal(cell.topLeft());
        // QRect::bottom() is top + height - 1, hence the + 1. The upper limit is the grid's own
        // top on screen, so the popup is never placed above the grid.
        const int top = PopupTop(topLeft.y(), topLeft.y() + cell.height(), form->height(),
                                 popupScreenArea(grid).bottom() + 1, grid->mapToGlobal(QPoint(0, 0)).y());
        form->move(topLeft.x(), top);
    });
}

void ShowFormUnderTextBox(QWidget *textBox, QWidget *form)
{
    if (!textBox || !form)
        return;
    const QPoint origin = textBox->mapToGlobal(QPoint(0, 0));
    const QRect area = popupScreenArea(textBox);
    // Here the upper limit is the top of the screen's available area, not the text box's window.
    const int top = PopupTop(origin.y(), origin.y() + textBox->height(), form->height(), area.bottom() + 1, area.top());
    form->move(origin.x(), top);
}

QString PopCodeListSql(const QString &table, const QString &typed, const QString &condition)
{
    // The typed text becomes a quoted contains-pattern literal; it goes into the SQL as a literal,
    // not as a bound parameter.
    const QString like = SqlQuote::likeContainsLiteral(typed);
    // QString::arg replaces every %1, so the same literal is tested against Code, Name and SName.
    QString where = QStringLiteral("(Code Like %1 Or Name Like %1 Or SName Like %1)").arg(like);
    if (!condition.trimmed().isEmpty())
        where += QStringLiteral(" And (") + condition + QLatin1Char(')');
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + where + QStringLiteral(" Order By Code");
}

PopEditorOpener &PopEditor()
{
    // Starts empty; the field controls install the real opener later.
    static PopEditorOpener opener;
    return opener;
}

bool ShowPopEditor(lw::ui::FlexGrid *grid, const QString &colKey, const QString &title, QString &value,
                   int editorType)
{
    try {
        if (!grid)
            throw std::runtime_error("no grid");
        const int col = grid->colIndex(colKey);
        if (col < 0)
            throw std::runtime_error("no column " + colKey.toStdString());
        // The column is made current before the opener runs, so the popup lands under that
        // column's cell.
        grid->setCol(col);
        const PopEditorOpener &open = PopEditor();
        // An empty opener is reported to the user through ShowNotProvided and is not logged.
        if (!open) {
            mdlSystem::ShowNotProvided(title);
            return false;
        }
        const std::optional<QString> result = open({grid, title, value, editorType});
        // nullopt means the user did not confirm; value stays as it was.
        if (!result)
            return false;
        value = *result;
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowPopEditor"), QString(),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

bool ShowPopCodeList(lw::ui::FlexGrid *grid, QString &code, const QString &previousText)
{
    PopupPick p;
    p.table = QStringLiteral("Pub_CJB");
    p.gridType = 4;
    // Cost columns of the goods list are hidden through GridHideCostCols.
    p.hideCost = true;
    p.anchor = PopupAnchor::Cell;
    p.grid = grid;
    p.procedure = QStringLiteral("ShowPopCodeList");
    return popupGoods(p, code, previousText);
}

bool ShowPopCodeListByTextBox(QWidget *textBox, QString &code, const QString &previousText)
{
    PopupPick p;
    p.table = QStringLiteral("Pub_CJB");
    p.gridType = 4;
    p.hideCost = true;
    p.anchor = PopupAnchor::TextBox;
    p.textBox = textBox;
    p.procedure = QStringLiteral("ShowPopCodeListByTextBox");
    return popupGoods(p, code, previousText);
}

bool ShowPopCodeListByTextBoxEx(QWidget *textBox, QString &code, const QString &table, QString &name,
                                const QString &condition)
{
    PopupPick p;
    p.table = table;
    p.gridType = GetGridTypeByTable(table).toInt();
    p.anchor = PopupAnchor::TextBox;
    p.textBox = textBox;
    p.condition = condition;
    p.procedure = QStringLiteral("ShowPopCodeListByTextBox");
    // Cost columns are not hidden here, and the cursor guard is set up here instead of in
    // popupGoods, so a chosen name can also be returned.
    PopupArrowCursor cursor;
    try {
        QString chosenName;
        const int r = popupRunPicker(p, code, &chosenName);
        // On a cancel, code takes the incoming name. When nothing matched, code keeps the typed
        // text and name is unchanged.
        if (r < 0)
            code = name;
        if (r > 0)
            name = chosenName;
        return r > 0;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), p.procedure, QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace mdlGridEx

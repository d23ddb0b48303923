#include "core/mdlDraw.h"

#include "core/mdlFile.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace mdlDraw {

namespace {

QClipboard *drawClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Puts a plain text on the clipboard (the clipboard is emptied first, so an empty text leaves it empty).
void drawSetClipboard(const QString &text)
{
    QClipboard *cb = drawClipboard();
    if (!cb)
        return;
    cb->clear();
    if (!text.isEmpty())
        cb->setText(text);
}

// A line edit that belongs to a combo box, a spin/date box or a grid (a cell editor) is part of that
// control, not a text box of the window: emptying a cell editor would empty the cell when it commits.
bool drawIsInnerEditor(const QWidget *w, const QWidget *form)
{
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const lw::ui::FlexGrid *>(p))
            return true;
    }
    return false;
}

// Cuts the selection of an open editor; false when the widget is no text editor.
bool drawCutEditor(QWidget *w)
{
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        le->cut();
        return true;
    }
    if (auto *te = qobject_cast<QTextEdit *>(w)) {
        te->cut();
        return true;
    }
    if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        pe->cut();
        return true;
    }
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->lineEdit()) {
        cb->lineEdit()->cut();
        return true;
    }
    return false;
}

void drawCutFlexGrid(lw::ui::FlexGrid *grid)
{
    drawSetClipboard(QString());
    if (grid->rows() <= grid->fixedRows())
        return;
    // The grid cuts the open editor's selection, or the current cell's text (through its editor,
    // so the grid's edit checks run), then the same cell is selected again.
    const int row = grid->row();
    const int col = grid->col();
    const bool wasEditing = grid->isEditing();
    grid->cut();
    if (!wasEditing)
        grid->select(row, col);
}

void drawCutGrid(QAbstractItemView *grid)
{
    drawSetClipboard(QString());
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    // Rows beyond the fixed ones: a grid that reports fixed rows inside its model says so.
    int fixedRows = 0;
    const QVariant fixed = grid->property("FixedRows");
    if (fixed.isValid())
        fixedRows = fixed.toInt();
    if (model->rowCount() <= fixedRows)
        return;
    // A cell editor that is open sits inside the grid's viewport: the one with the focus, else the
    // visible one (a window that is not active has no focus widget).
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != grid && grid->viewport()->isAncestorOf(focus) && drawCutEditor(focus))
        return;
    for (QObject *o : grid->viewport()->children()) {
        QWidget *w = qobject_cast<QWidget *>(o);
        if (w && w->isVisible() && drawCutEditor(w))
            return;
    }
    const QModelIndex cur = grid->currentIndex();
    if (!cur.isValid())
        return;
    drawSetClipboard(model->data(cur, Qt::DisplayRole).toString());
    model->setData(cur, QString(), Qt::EditRole);
    grid->setCurrentIndex(cur);
}

} // namespace

int AddToComboBoxList(QComboBox *combo, const QString &text)
{
    if (!combo) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlPublic"), QStringLiteral("AddToComboBoxList"), QString(),
                              QStringLiteral("no combo box"));
        return -1;
    }
    const QString wanted = text.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).toUpper() == wanted)
            return i;
    }
    combo->insertItem(0, text);
    // One entry at most goes per call, so a list that never held more than 8 keeps at most 8.
    if (combo->count() >= 9)
        combo->removeItem(8);
    return 0;
}

void ClearFormInput(QWidget *form)
{
    if (!form)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (auto *le = qobject_cast<QLineEdit *>(w)) {
            if (!drawIsInnerEditor(le, form))
                le->clear();
        } else if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
            if (!drawIsInnerEditor(pe, form))
                pe->clear(); // a text box of several lines
        } else if (auto *dt = qobject_cast<QDateTimeEdit *>(w)) {
            dt->setDateTime(now);
        }
    }
}

void EditCut(QWidget *control)
{
    if (!control)
        return;
    if (lw::ui::FlexGrid *flex = lw::ui::FlexGrid::owning(control)) {
        drawCutFlexGrid(flex);
        return;
    }
    if (auto *grid = qobject_cast<QAbstractItemView *>(control)) {
        drawCutGrid(grid);
        return;
    }
    if (auto *le = qobject_cast<QLineEdit *>(control)) {
        if (le->isReadOnly())
            return;
        drawSetClipboard(le->selectedText());
        if (le->hasSelectedText())
            le->insert(QString());
        return;
    }
    if (auto *te = qobject_cast<QTextEdit *>(control)) {
        if (te->isReadOnly())
            return;
        QTextCursor c = te->textCursor();
        drawSetClipboard(c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        c.removeSelectedText();
        te->setTextCursor(c);
        return;
    }
    if (auto *pe = qobject_cast<QPlainTextEdit *>(control)) {
        if (pe->isReadOnly())
            return;
        QTextCursor c = pe->textCursor();
        drawSetClipboard(c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        c.removeSelectedText();
        pe->setTextCursor(c);
    }
}

void StubProc()
{
}

} // namespace mdlDraw

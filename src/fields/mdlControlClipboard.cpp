/*
 * Carries the Copy and Paste commands to the focused control according to its kind, tried in a
 * fixed order: a grid found through FlexGrid::owning, then a line edit or an editable combo's line
 * edit, then rich and plain text edits, and for copy an item view. The first kind that matches
 * handles the command and returns.
 */
#include "fields/mdlControlClipboard.h"

#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace mdlControl {

namespace {

QLineEdit *clipLineOf(QWidget *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->lineEdit();
    return nullptr;
}

void clipSet(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

} // namespace

void ProcCtrlCopy(QWidget *control)
{
    if (!control)
        return;
    if (lw::ui::FlexGrid *grid = lw::ui::FlexGrid::owning(control)) {
        // The clipboard is emptied first, so a grid with only fixed rows leaves it empty rather
        // than holding older text.
        clipSet(QString());
        if (grid->rows() > grid->fixedRows())
            grid->copy();
        return;
    }
    if (QLineEdit *line = clipLineOf(control)) {
        // Any echo mode other than Normal copies nothing and leaves the clipboard as it was.
        if (line->echoMode() == QLineEdit::Normal)
            clipSet(line->selectedText());
        return;
    }
    if (auto *text = qobject_cast<QTextEdit *>(control)) {
        // selectedText marks paragraph breaks with U+2029, and these become newlines.
        clipSet(text->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        return;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        clipSet(plain->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        return;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        if (view->currentIndex().isValid())
            clipSet(view->currentIndex().data().toString());
    }
}

void ProcCtrlPaste(QWidget *control)
{
    if (!control)
        return;
    const QString text = QApplication::clipboard()->text();
    if (lw::ui::FlexGrid *grid = lw::ui::FlexGrid::owning(control)) {
        if (grid->rows() <= grid->fixedRows())
            return;
        // The editing state and the current cell are taken before the paste. Without an open
        // editor, that cell is selected again afterwards.
        const bool editing = grid->isEditing();
        const int row = grid->row();
        const int col = grid->col();
        grid->paste();
        if (!editing)
            grid->select(row, col);
        return;
    }
    if (QLineEdit *line = clipLineOf(control)) {
        if (line->isReadOnly())
            return;
        static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
        // Example: "a\r\nb\n" becomes "a b " and, once trimmed, "a b".
        line->insert(QString(text).replace(breaks, QStringLiteral(" ")).trimmed());
        return;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(control)) {
        if (!edit->isReadOnly())
            edit->insertPlainText(text);
        return;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        if (!plain->isReadOnly())
            plain->insertPlainText(text);
    }
}

} // namespace mdlControl

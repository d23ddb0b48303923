// FlexGrid: the edit cycle. BeforeEdit → StartEdit → editor → ValidateEdit (EditText may be rewritten or the
// edit refused) → the cell takes the text → AfterEdit. Esc closes the editor without events.
#include "FlexGrid.h"

#include "FlexEditors.h"
#include "FlexGridView.h"
#include "FlexStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace lw::ui {

using detail::EditorKind;
using detail::FlexEditorHost;

// Editing is refused outright when m_editable is 0 or when the grid is attached as another grid's
// footer (m_master is set). Otherwise only non-fixed cells inside the current bounds can be
// edited.
bool FlexGrid::canEdit(int r, int c) const
{
    if (m_editable == 0 || m_master)
        return false;
    return r >= m_fixedRows && c >= m_fixedCols && r < rows() && c < cols();
}

// A Boolean column with no combo list is toggled in place by toggleCheck, never through an editor.
// editCell skips such cells for that reason.
bool FlexGrid::isCheckCell(int r, int c) const
{
    if (r < m_fixedRows || c < m_fixedCols || r >= rows() || c >= cols())
        return false;
    const detail::FlexColumn &col = m_store->column(c);
    return col.dataType == FlexType::Boolean && col.combo.isEmpty();
}

FlexComboList FlexGrid::effectiveList(int r, int c) const
{
    Q_UNUSED(r);
    // A list set through setComboList during beforeEdit overrides the column's own list for this
    // one edit only. r is not used.
    if (m_edit->perEditListSet)
        return FlexComboList::parse(m_edit->perEditList);
    return m_store->column(c).combo;
}

bool FlexGrid::raiseBeforeEdit(int r, int c)
{
    // The per-edit list is cleared before each beforeEdit, so a list set for an earlier edit never
    // carries over. A handler that wants one must set it again inside this event.
    m_edit->perEditList.clear();
    m_edit->perEditListSet = false;
    bool cancel = false;
    emit beforeEdit(r, c, &cancel);
    return !cancel;
}

void FlexGrid::prepareCurrentCellButton()
{
    detail::FlexEditState &es = *m_edit;
    // The old button row is remembered so that a button drawn earlier is repainted away even when
    // no button is shown now.
    const int oldR = es.buttonRow;
    es.currentButton = EditorKind::None;
    es.buttonRow = es.buttonCol = -1;
    if (canEdit(m_row, m_col) && !m_store->column(m_col).combo.isEmpty() && !es.editor && !es.opening
        && !es.committing) {
        // the button is drawn only when an edit would be allowed now
        es.opening = true;
        const bool ok = raiseBeforeEdit(m_row, m_col);
        es.opening = false;
        // The bounds are checked again because a beforeEdit handler may have removed rows or
        // columns.
        if (ok && m_row >= 0 && m_col >= 0 && m_row < rows() && m_col < cols()) {
            const FlexComboList list = effectiveList(m_row, m_col);
            if (list.isEllipsis())
                es.currentButton = EditorKind::Ellipsis;
            else if (!list.isEmpty())
                es.currentButton = EditorKind::Combo;
            // The position is recorded even when the list is empty and currentButton stays None.
            // That still triggers the repaint below.
            es.buttonRow = m_row;
            es.buttonCol = m_col;
        }
    }
    if (oldR >= 0 || es.buttonRow >= 0)
        m_view->viewport()->update();
}

bool FlexGrid::openEditor(int r, int c, const QString *initialText, bool dropDown)
{
    detail::FlexEditState &es = *m_edit;
    // This returns true only when an editor is open on (r, c) afterwards. If the editor is already
    // on that cell, it returns true without events. If it is on another cell, that edit is
    // committed first, and a refused commit keeps the old editor and returns false.
    if (!canEdit(r, c) || es.opening || es.committing)
        return false;
    if (es.editor) {
        if (es.row == r && es.col == c)
            return true;
        if (!commitEdit())
            return false;
    }
    es.opening = true;
    // The target cell is stored before the events, so m_edit already names it while the handlers
    // run.
    es.row = r;
    es.col = c;
    bool ok = raiseBeforeEdit(r, c);
    if (ok) {
        bool cancel = false;
        emit startEdit(r, c, &cancel);
        ok = !cancel;
    }
    es.opening = false;
    // A handler may shrink the grid, so (r, c) is checked again before an editor is built.
    if (!ok || r >= rows() || c >= cols()) {
        es.row = es.col = -1;
        return false;
    }
    const FlexComboList list = effectiveList(r, c);
    // Ellipsis lists take precedence, then any non-empty list gives a combo, then a Date column
    // gives a date picker. Everything else gets a line editor. For example, a Date column with a
    // combo list gets a combo.
    EditorKind kind = EditorKind::Line;
    if (list.isEllipsis())
        kind = EditorKind::Ellipsis;
    else if (!list.isEmpty())
        kind = EditorKind::Combo;
    else if (m_store->column(c).dataType == FlexType::Date)
        kind = EditorKind::Date;

    syncView();
    // The cell is brought into view first, so the geometry that positionEditor takes from cellRect
    // lands on the visible cell.
    showCell(r, c);
    QWidget *editor = FlexEditorHost::create(this, kind, list, m_view->viewport());
    es.editor = editor;
    es.kind = kind;
    es.list = list;
    // Values captured by the previous commit are reset, so comboData and comboIndex do not report
    // a stale choice.
    es.comboData = 0;
    es.comboIndex = -1;
    es.editText.clear();

    const QString cellText = m_store->text(r, c);
    if (kind == EditorKind::Date) {
        bool parsed = false;
        const QDateTime dt = flextext::parseDateTime(cellText, &parsed);
        // Cell text that does not parse as a date starts the picker at today. dateEditInit may
        // replace the value, and a result equal to 1901-01-01 or invalid also falls back to today.
        QDate value = parsed ? dt.date() : QDate::currentDate();
        emit dateEditInit(r, c, &value);
        if (value == QDate(1901, 1, 1) || !value.isValid())
            value = QDate::currentDate();
        static_cast<QDateEdit *>(editor)->setDate(value);
    } else if (initialText) {
        FlexEditorHost::setText(editor, kind, list, *initialText);
    } else {
        // A typed first key replaces the cell text. Otherwise the cell text is shown, and a
        // translated list shows the label for the stored value.
        FlexEditorHost::setText(editor, kind, list, list.translated() ? list.labelFor(cellText) : cellText);
    }
    if (kind == EditorKind::Combo) {
        auto *combo = static_cast<detail::FlexComboEditor *>(editor);
        connect(combo, &detail::FlexComboEditor::popupShown, this, [this, editor] {
            detail::flexGuarded("list opened", [&] {
                // Each lambda compares m_edit->editor with the editor it was made for, so signals
                // from an editor that has since been closed or replaced do nothing.
                if (m_edit->editor == editor)
                    emit comboDropDown(m_edit->row, m_edit->col);
            });
        });
        connect(combo, &detail::FlexComboEditor::popupHidden, this, [this, editor] {
            detail::flexGuarded("list closed", [&] {
                if (m_edit->editor != editor)
                    return;
                // comboCloseUp lets the handler end the edit by setting finish. The commit is
                // queued so that it runs after the popup has finished closing.
                bool finish = false;
                emit comboCloseUp(m_edit->row, m_edit->col, &finish);
                if (!finish)
                    return;
                // the choice ends the edit once the list has closed
                QMetaObject::invokeMethod(
                    this,
                    [this, editor] {
                        detail::flexGuarded("list choice", [&] {
                            if (m_edit->editor == editor)
                                commitEdit();
                        });
                    },
                    Qt::QueuedConnection);
            });
        });
    } else if (kind == EditorKind::Ellipsis) {
        auto *ell = static_cast<detail::FlexEllipsisEditor *>(editor);
        connect(ell->button(), &QToolButton::clicked, this, [this, editor] {
            detail::flexGuarded("cell button", [&] {
                if (m_edit->editor != editor)
                    return;
                const int er = m_edit->row, ec = m_edit->col;
                const QString before = m_store->text(er, ec);
                emit cellButtonClick(er, ec);
                // a picker that wrote the cell has decided the value: the typed text goes
                if (m_edit->editor == editor && er < rows() && ec < cols() && m_store->text(er, ec) != before)
                    cancelEdit();
            });
        });
    }
    // Filtering the editor and every child routes their keys to editorKey and their focus loss to
    // the deferred commit in eventFilter.
    editor->installEventFilter(this);
    for (QWidget *w : editor->findChildren<QWidget *>())
        w->installEventFilter(this);
    positionEditor();
    editor->show();
    QWidget *focus = FlexEditorHost::focusWidget(editor, kind);
    focus->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        // After a typed first key the caret goes to the end so typing continues. Otherwise the
        // whole text is selected so typing replaces it.
        if (initialText) {
            line->deselect();
            line->setCursorPosition(int(line->text().size()));
        } else {
            line->selectAll();
        }
    }
    m_view->viewport()->update();
    // dropDown comes from buttonClicked, where a click on the combo button opens the list at once.
    if (dropDown && kind == EditorKind::Combo)
        static_cast<QComboBox *>(editor)->showPopup();
    return true;
}

bool FlexGrid::commitEdit()
{
    detail::FlexEditState &es = *m_edit;
    // This returns true when there was nothing to commit or the edit ended, and false when
    // validateEdit refused.
    if (!es.editor)
        return true;
    if (es.committing)
        return false; // the outer commit decides
    es.committing = true;
    const int r = es.row, c = es.col;
    // A QPointer is used because handlers may delete the editor. Every later use checks it for
    // null.
    QPointer<QWidget> editor = es.editor;
    // The text and combo choice are captured before validateEdit. While committing, comboIndex and
    // comboData return these captured values, not the live editor state.
    es.editText = FlexEditorHost::text(editor, es.kind);
    es.comboIndex = -1;
    es.comboData = 0;
    if (es.kind == EditorKind::Combo) {
        int i = static_cast<QComboBox *>(editor.data())->currentIndex();
        // The combo's own index is used only when its label matches the text. Otherwise the index
        // is looked up by label. Typed text that matches no item gives index -1 and data 0.
        if (i < 0 || i >= es.list.items().size() || es.list.items().at(i).label != es.editText)
            i = es.list.indexOfLabel(es.editText);
        es.comboIndex = i;
        es.comboData = i >= 0 ? es.list.items().at(i).data : 0;
    }
    bool cancel = false;
    emit validateEdit(r, c, &cancel);
    if (cancel) {
        // After a refusal the editor stays open with focus back in it, so the user can correct the
        // entry.
        es.committing = false;
        if (editor) {
            QWidget *focus = FlexEditorHost::focusWidget(editor, es.kind);
            focus->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }
    // The text is re-read because a handler may have rewritten it with setEditText. A translated
    // list then maps the shown label back to the stored value.
    QString text = editor ? FlexEditorHost::text(editor, es.kind) : es.editText;
    if (es.list.translated())
        text = es.list.valueFor(text);
    // Focus is tested before hiding, so focus returns to the view only when the editor held it. A
    // click elsewhere keeps its own focus.
    const bool hadFocus = editor && (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    if (r >= 0 && c >= 0 && r < rows() && c < cols())
        writeCellText(r, c, text);
    if (editor) {
        editor->hide();
        // deleteLater is used because this can run inside one of the editor's own event handlers.
        editor->deleteLater();
    }
    // The state is cleared before afterEdit, so its handlers see no open edit and may start
    // another one.
    es.editor = nullptr;
    es.kind = EditorKind::None;
    es.row = es.col = -1;
    es.committing = false;
    if (hadFocus)
        m_view->setFocus(Qt::OtherFocusReason);
    emit afterEdit(r, c);
    prepareCurrentCellButton();
    return true;
}

void FlexGrid::cancelEdit()
{
    detail::FlexEditState &es = *m_edit;
    // Cancelling emits no events and leaves the cell's stored text unchanged.
    if (!es.editor)
        return;
    QPointer<QWidget> editor = es.editor;
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    es.editor = nullptr;
    es.kind = EditorKind::None;
    es.row = es.col = -1;
    editor->hide();
    editor->deleteLater();
    if (hadFocus)
        m_view->setFocus(Qt::OtherFocusReason);
    m_view->viewport()->update();
}

bool FlexGrid::finishEdit()
{
    // This also returns true while an outer commit is running, leaving the outcome to that commit.
    if (!m_edit->editor || m_edit->committing)
        return true;
    return commitEdit();
}

void FlexGrid::finishEditIfAny()
{
    if (!m_edit->editor || m_edit->committing)
        return;
    // A refused validation discards the edit here. Unless a commit is already running, no editor
    // stays open afterwards.
    if (!commitEdit())
        cancelEdit();
}

void FlexGrid::toggleCheck(int r, int c)
{
    detail::FlexEditState &es = *m_edit;
    if (!canEdit(r, c) || es.committing || es.opening)
        return;
    if (es.editor && !commitEdit())
        return;
    es.row = r;
    es.col = c;
    es.opening = true;
    // This runs the same beforeEdit, validateEdit, afterEdit sequence as an editor, but no editor
    // is opened.
    const bool ok = raiseBeforeEdit(r, c);
    es.opening = false;
    if (!ok || r >= rows() || c >= cols()) {
        es.row = es.col = -1;
        return;
    }
    // editText holds the toggled value, for example the opposite of whatever boolFromText reads
    // from the cell.
    es.editText = flextext::boolText(!flextext::boolFromText(m_store->text(r, c)));
    // committing is set so a validateEdit handler calling setEditText rewrites es.editText, which
    // is then stored, instead of opening an editor.
    es.committing = true;
    bool cancel = false;
    emit validateEdit(r, c, &cancel);
    const QString text = es.editText;
    es.committing = false;
    es.row = es.col = -1;
    if (cancel)
        return;
    if (r < rows() && c < cols())
        writeCellText(r, c, text);
    emit afterEdit(r, c);
}

void FlexGrid::buttonClicked(int r, int c)
{
    const EditorKind kind = m_edit->currentButton;
    if (kind == EditorKind::Combo) {
        // A combo button opens the editor with its list dropped down.
        openEditor(r, c, nullptr, true);
        return;
    }
    if (kind == EditorKind::Ellipsis) {
        // An ellipsis button opens no editor: beforeEdit may veto the click, then cellButtonClick
        // is emitted.
        m_edit->opening = true;
        const bool ok = raiseBeforeEdit(r, c);
        m_edit->opening = false;
        if (ok)
            emit cellButtonClick(r, c);
    }
}

void FlexGrid::positionEditor()
{
    if (!m_edit || !m_edit->editor || m_edit->row < 0)
        return;
    if (m_edit->row >= rows() || m_edit->col >= cols())
        return;
    // cellRect is in grid coordinates and is mapped into the viewport, which is the editor's
    // parent. A viewport resize calls this again.
    const QRect g = cellRect(m_edit->row, m_edit->col);
    const QPoint topLeft = m_view->viewport()->mapFrom(this, g.topLeft());
    m_edit->editor->setGeometry(QRect(topLeft, g.size()));
}

void FlexGrid::editCell()
{
    if (m_row < m_fixedRows || m_col < m_fixedCols || m_row >= rows() || m_col >= cols())
        return;
    if (isCheckCell(m_row, m_col))
        return;
    openEditor(m_row, m_col, nullptr, false);
}

// A check cell opens nothing here, because editors are only for other cells.
bool FlexGrid::isEditing() const { return m_edit->editor != nullptr; }

QWidget *FlexGrid::editor() const { return m_edit->editor; }

QString FlexGrid::editText() const
{
    // While an editor is open, this returns its live text. Otherwise it returns the last captured
    // text, which is the validated value during toggleCheck and the committed text after a commit.
    if (m_edit->editor)
        return FlexEditorHost::text(m_edit->editor, m_edit->kind);
    return m_edit->editText;
}

void FlexGrid::setEditText(const QString &text)
{
    detail::FlexEditState &es = *m_edit;
    // An open editor takes the text directly.
    if (es.editor) {
        FlexEditorHost::setText(es.editor, es.kind, es.list, text);
        return;
    }
    // During beforeEdit or validation the text is only stored. commitEdit and toggleCheck read it
    // from there.
    if (es.committing || es.opening) {
        es.editText = text;
        return;
    }
    // no editor: open one on the current cell so that the text is validated like typing
    editCell();
    // editCell may be refused by a fixed, check or non-editable cell, or by beforeEdit. In that
    // case nothing is written.
    if (es.editor)
        FlexEditorHost::setText(es.editor, es.kind, es.list, text);
}

QString FlexGrid::comboList() const { return m_edit->perEditListSet ? m_edit->perEditList : QString(); }

void FlexGrid::setComboList(const QString &list)
{
    // The list stays set until the next raiseBeforeEdit clears it. So it is meant to be called
    // from a beforeEdit handler.
    m_edit->perEditList = list;
    m_edit->perEditListSet = true;
}

qint64 FlexGrid::comboData() const
{
    const detail::FlexEditState &es = *m_edit;
    // The live combo choice is reported while the list editor is open. Otherwise the value
    // captured at the last commit is reported.
    if (es.editor && es.kind == EditorKind::Combo && !es.committing) {
        const int i = comboIndex();
        return i >= 0 ? es.list.items().at(i).data : 0;
    }
    return es.comboData;
}

int FlexGrid::comboIndex() const
{
    const detail::FlexEditState &es = *m_edit;
    if (es.editor && es.kind == EditorKind::Combo && !es.committing) {
        const auto *combo = static_cast<const QComboBox *>(es.editor.data());
        const QString t = combo->currentText();
        int i = combo->currentIndex();
        // This uses the same index rule as commitEdit: the combo index counts only if its label
        // matches the shown text.
        if (i < 0 || i >= es.list.items().size() || es.list.items().at(i).label != t)
            i = es.list.indexOfLabel(t);
        return i;
    }
    return es.comboIndex;
}

void FlexGrid::setEditable(int mode)
{
    m_editable = mode;
    // Disabling editing closes any open edit, committing it or discarding it on refusal. The
    // button is then recomputed, and canEdit now hides it.
    if (mode == 0)
        finishEditIfAny();
    prepareCurrentCellButton();
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view) // the grid is being destroyed
        return QWidget::eventFilter(watched, event);
    detail::FlexEditState &es = *m_edit;
    // syncFooter sizes the footer's right margin from the vertical bar's visibility, so showing or
    // hiding either one queues a footer sync.
    if ((m_footer && watched == m_footer) || watched == m_view->verticalScrollBar()) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            m_footerSyncQueued = m_footer != nullptr;
            scheduleFlush();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::Resize)
            positionEditor();
        return QWidget::eventFilter(watched, event);
    }
    // From here on only the editor and its children are handled.
    if (!es.editor || !(watched == es.editor || es.editor->isAncestorOf(qobject_cast<QWidget *>(watched))))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        bool taken = false;
        detail::flexGuarded("editor key", [&] { taken = editorKey(static_cast<QKeyEvent *>(event)); });
        // A true result from editorKey consumes the key so the editor never sees it.
        return taken;
    }
    if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // Opening the combo list or calendar moves focus to a popup, and that focus loss is
        // ignored. Other focus losses are checked one event-loop pass later, once focus has
        // settled.
        if (fe->reason() != Qt::PopupFocusReason) {
            QPointer<QWidget> editor = es.editor;
            QTimer::singleShot(0, this, [this, editor] {
                detail::flexGuarded("editor focus", [&] {
                    if (!editor || m_edit->editor != editor || m_edit->committing)
                        return;
                    QWidget *f = QApplication::focusWidget();
                    if (f && (f == editor || editor->isAncestorOf(f)))
                        return;
                    // An open combo list counts as still editing.
                    if (m_edit->kind == EditorKind::Combo
                        && static_cast<QComboBox *>(editor.data())->view()->isVisible())
                        return;
                    if (m_edit->kind == EditorKind::Date && f && f->window() != window())
                        return; // the calendar popup
                    commitEdit();
                });
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keys in the open editor: Enter commits, Esc cancels, Tab and the arrows of a line commit and move.
bool FlexGrid::editorKey(QKeyEvent *ke)
{
    detail::FlexEditState &es = *m_edit;
    if (!es.editor)
        return false;
    // While the combo list is open, Enter and Esc belong to the list.
    const bool popupOpen =
        es.kind == EditorKind::Combo && static_cast<QComboBox *>(es.editor.data())->view()->isVisible();
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (popupOpen)
            return false;
        commitEdit();
        return true;
    case Qt::Key_Escape:
        if (popupOpen)
            return false;
        cancelEdit();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int r = es.row, c = es.col;
        // Tab commits, then moves within the same row. A refused commit leaves the editor open,
        // yet the key is still consumed.
        if (commitEdit()) {
            const int next = nextVisibleCol(c, ke->key() == Qt::Key_Tab ? 1 : -1);
            if (r >= m_fixedRows && r < rows())
                moveCurrent(r, next, r, next, true);
        }
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Only line and ellipsis editors give Up and Down to the grid. Combo and date editors use
        // the arrows themselves.
        if (es.kind == EditorKind::Line || es.kind == EditorKind::Ellipsis) {
            const int r = es.row, c = es.col;
            if (commitEdit() && r >= m_fixedRows && r < rows()) {
                const int next = nextVisibleRow(r, ke->key() == Qt::Key_Up ? -1 : 1);
                moveCurrent(next, c, next, c, true);
                showCell(next, c);
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace lw::ui

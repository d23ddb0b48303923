/*
 * Builds the in-cell editor widgets for each editor kind and moves cell text into and out of them.
 * create picks the widget from the kind and fills a combo from the parsed list. text, setText and
 * focusWidget cast the widget back by the kind they are given, so it must be the kind the widget
 * was created with. focusWidget returns the inner line edit that should take the keyboard.
 */
#include "FlexEditors.h"

#include "FlexGrid.h"
#include "FlexText.h"

#include <QAbstractItemView>
#include <QHBoxLayout>

namespace lw::ui::detail {

void FlexComboEditor::showPopup()
{
    QComboBox::showPopup();
    emit popupShown();
}

void FlexComboEditor::hidePopup()
{
    // Read before the base call hides the list. popupHidden is emitted only when a list was
    // actually showing, not on every hidePopup call.
    const bool wasVisible = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (wasVisible)
        emit popupHidden();
}

FlexEllipsisEditor::FlexEllipsisEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_line = new QLineEdit(this);
    m_line->setFrame(false);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    // The button never takes focus, so a click leaves the focus in the line edit that
    // setFocusProxy points at.
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_line, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_line);
}

QWidget *FlexEditorHost::create(FlexGrid *grid, EditorKind kind, const FlexComboList &list, QWidget *parent)
{
    Q_UNUSED(grid);
    switch (kind) {
    case EditorKind::Line: {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        return e;
    }
    case EditorKind::Combo: {
        auto *e = new FlexComboEditor(parent);
        e->setEditable(list.editable());
        e->setInsertPolicy(QComboBox::NoInsert);
        e->setMaxVisibleItems(16);
        for (const FlexComboList::Item &item : list.items())
            e->addItem(item.label, item.hasData ? QVariant(item.data) : QVariant());
        return e;
    }
    case EditorKind::Ellipsis:
        return new FlexEllipsisEditor(parent);
    case EditorKind::Date: {
        auto *e = new QDateEdit(parent);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setFrame(false);
        return e;
    }
    case EditorKind::None:
        break;
    }
    return nullptr;
}

QString FlexEditorHost::text(const QWidget *editor, EditorKind kind)
{
    if (!editor)
        return QString();
    switch (kind) {
    case EditorKind::Line:
        return static_cast<const QLineEdit *>(editor)->text();
    case EditorKind::Combo:
        return static_cast<const QComboBox *>(editor)->currentText();
    case EditorKind::Ellipsis:
        return static_cast<const FlexEllipsisEditor *>(editor)->line()->text();
    case EditorKind::Date:
        return flextext::dateText(static_cast<const QDateEdit *>(editor)->date());
    case EditorKind::None:
        break;
    }
    return QString();
}

void FlexEditorHost::setText(QWidget *editor, EditorKind kind, const FlexComboList &list, const QString &text)
{
    if (!editor)
        return;
    switch (kind) {
    case EditorKind::Line:
        static_cast<QLineEdit *>(editor)->setText(text);
        return;
    case EditorKind::Combo: {
        auto *combo = static_cast<QComboBox *>(editor);
        // Looks the text up by label, the text the combo shows. An editable combo with no matching
        // entry shows the typed text with no current entry.
        int i = list.indexOfLabel(text);
        if (i >= 0) {
            combo->setCurrentIndex(i);
        } else if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(-1); // a pick-only list shows nothing it does not hold
        }
        return;
    }
    case EditorKind::Ellipsis:
        static_cast<FlexEllipsisEditor *>(editor)->line()->setText(text);
        return;
    case EditorKind::Date: {
        bool ok = false;
        const QDateTime dt = flextext::parseDateTime(text, &ok);
        // Text that does not parse as a date or time opens the editor on today's date.
        static_cast<QDateEdit *>(editor)->setDate(ok ? dt.date() : QDate::currentDate());
        return;
    }
    case EditorKind::None:
        break;
    }
}

QWidget *FlexEditorHost::focusWidget(QWidget *editor, EditorKind kind)
{
    if (!editor)
        return nullptr;
    if (kind == EditorKind::Ellipsis)
        return static_cast<FlexEllipsisEditor *>(editor)->line();
    if (kind == EditorKind::Combo) {
        auto *combo = static_cast<QComboBox *>(editor);
        // An editable combo has its own line edit, and that edit must have the focus so that
        // typing goes into it.
        if (combo->isEditable() && combo->lineEdit())
            return combo->lineEdit();
    }
    return editor;
}

} // namespace lw::ui::detail

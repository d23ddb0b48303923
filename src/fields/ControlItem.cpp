/*
 * Implements one panel field. Init takes either a bare widget, which FieldEditors::instance().bind
 * wraps in an editor chosen by the widget's class, or an editor the panel has just created.
 * bindEditor stores that editor, copies its kind into ControlType and, for single-line editors
 * only, forwards each widget event to the owning panel with the item stamped on it. The typed
 * accessors cast the bound widget only when ControlType matches. The common operations forward to
 * the editor and give an empty, false or true answer when no editor is bound.
 */
#include "fields/ControlItem.h"

#include "core/mdlRegPos.h"
#include "fields/ControlItems.h"
#include "fields/FieldUpDown.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace lwfields {

ControlItem::ControlItem() = default;
ControlItem::~ControlItem() = default;

// Converts the absolute value and puts the sign back afterwards, so a move up and the same move
// down give pixel counts of equal size whatever TwipsToPixels does with negatives; with no widget,
// nullptr is passed as the window.
int FieldTwipsToPixels(const QWidget *w, int twips)
{
    const int px = mdlReg::TwipsToPixels(w ? w->window() : nullptr, twips < 0 ? -twips : twips);
    return twips < 0 ? -px : px;
}

bool ControlItem::Init(QWidget *control, ControlItems *parent)
{
    if (!control)
        return false;
    // The object name is only the first key: bindEditor replaces it with the widget's tag when the
    // editor turns out to be multi-line.
    Key = control->objectName();
    // IsMul must already be set by the caller because bind receives it as the multi-line flag; a
    // widget of no known class still returns true here, leaving the item without an editor.
    bindEditor(FieldEditors::instance().bind(control, IsMul != 0));
    m_panel = parent;
    return true;
}

// Here the multi-line flag comes from the editor itself, not from IsMul; bindEditor sets IsMul to
// 1 when the editor reports multiLine.
bool ControlItem::Init(std::unique_ptr<FieldEditor> editor, ControlItems *parent)
{
    if (!editor || !editor->widget())
        return false;
    Key = editor->widget()->objectName();
    bindEditor(std::move(editor));
    m_panel = parent;
    return true;
}

void ControlItem::bindEditor(std::unique_ptr<FieldEditor> editor)
{
    if (!editor)
        return;
    m_editor = std::move(editor);
    ControlType = m_editor->kind();
    // A multi-line field is keyed by its tag, which AddCtrl sets to the field code, so two remark
    // boxes never collide on their object names.
    if (m_editor->multiLine()) {
        IsMul = 1;
        Key = ControlTag(m_editor->widget());
        return; // multi-line boxes raise no events
    }
    m_editor->connectEvents([this](FieldEvent &ev) {
        ev.item = this;
        // For a drop-down with CmbStyle 1, key presses reach the panel with keyAscii already
        // zeroed, so the host's handler sees no character for them.
        if (ev.kind == FieldEventKind::KeyPress && ControlType == kKindCombo && CmbStyle == 1)
            ev.keyAscii = 0;
        if (m_panel)
            m_panel->raise(ev);
    });
}

QWidget *ControlItem::mCtrl() const
{
    return m_editor ? m_editor->widget() : nullptr;
}

QLineEdit *ControlItem::txtBox() const
{
    // Requires the text kind and a single-line editor; txtBoxMul below is the multi-line
    // counterpart, so at most one of the two is non-null.
    return ControlType == kKindText && m_editor && !m_editor->multiLine() ? qobject_cast<QLineEdit *>(mCtrl()) : nullptr;
}

QPlainTextEdit *ControlItem::txtBoxMul() const
{
    return ControlType == kKindText && m_editor && m_editor->multiLine() ? qobject_cast<QPlainTextEdit *>(mCtrl()) : nullptr;
}

QComboBox *ControlItem::cmbBox() const
{
    return ControlType == kKindCombo ? qobject_cast<QComboBox *>(mCtrl()) : nullptr;
}

QDateTimeEdit *ControlItem::dtp() const
{
    return ControlType == kKindDate ? qobject_cast<QDateTimeEdit *>(mCtrl()) : nullptr;
}

QCheckBox *ControlItem::chkBox() const
{
    return ControlType == kKindCheck ? qobject_cast<QCheckBox *>(mCtrl()) : nullptr;
}

QAbstractButton *ControlItem::cmdButton() const
{
    return ControlType == kKindButton ? qobject_cast<QAbstractButton *>(mCtrl()) : nullptr;
}

FieldUpDown *ControlItem::updDown() const
{
    return ControlType == kKindUpDown ? dynamic_cast<FieldUpDown *>(mCtrl()) : nullptr;
}

QWidget *ControlItem::picBox() const
{
    return ControlType == kKindPicture ? mCtrl() : nullptr;
}

void ControlItem::SetContainer(QWidget *frame)
{
    QWidget *w = mCtrl();
    if (!w || !frame)
        return;
    // Qt hides a widget when it is reparented, so position and visibility are read first and put
    // back; the same coordinates now count from the frame's corner, and raise stacks it above the
    // frame's other children.
    const QPoint at = w->pos();
    const bool shown = !w->isHidden();
    w->setParent(frame);
    w->move(at);
    w->setVisible(shown);
    w->raise();
}

QString ControlItem::Text() const
{
    return m_editor ? m_editor->text() : QString();
}

bool ControlItem::SetText(const QString &text)
{
    // With no editor there is nothing to refuse the text, so the write counts as accepted;
    // SetValue answers the same way.
    return m_editor ? m_editor->setText(text) : true;
}

bool ControlItem::Enabled() const
{
    return m_editor && m_editor->enabled();
}

void ControlItem::SetEnabled(bool enabled)
{
    if (m_editor)
        m_editor->setEnabled(enabled);
}

bool ControlItem::Visible() const
{
    return m_editor && m_editor->visible();
}

void ControlItem::SetVisible(bool visible)
{
    if (m_editor)
        m_editor->setVisible(visible);
}

QVariant ControlItem::Value() const
{
    return m_editor ? m_editor->value() : QVariant();
}

bool ControlItem::SetValue(const QVariant &value)
{
    return m_editor ? m_editor->setValue(value) : true;
}

QVariant ControlItem::Tag() const
{
    return m_editor ? m_editor->tag() : QVariant();
}

void ControlItem::SetTag(const QVariant &tag)
{
    if (m_editor)
        m_editor->setTag(tag);
}

void ControlItem::SetFocus()
{
    if (m_editor)
        m_editor->setFocus();
}

void ControlItem::MoveStep(int twips)
{
    QWidget *w = mCtrl();
    if (!w)
        return;
    // Only y changes: x and the size stay as they are.
    w->move(w->x(), w->y() + FieldTwipsToPixels(w, twips));
}

} // namespace lwfields

/*
 * Implements the shared base of every field editor, the helpers for control tags, box backgrounds
 * and system key codes, the filter that turns a widget's key and focus events into FieldEvents,
 * and the registry of kinds. The registry singleton asks each kind's file to register itself on
 * first use, keeps the entries sorted by kind, and hands out editors through create or bind. An
 * editor's connectEvents records its signal connections with track and its filters with own. The
 * base destructor later undoes both, so a widget that outlives its editor keeps nothing that
 * points into it.
 */
#include "fields/FieldEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>

namespace lwfields {

namespace {
const char *const kFieldTagProperty = "lwFieldTag";
}

// Disconnects every tracked connection, then removes each owned filter from the widget before the
// unique_ptrs delete them. The QPointer is null once the widget is gone, which skips the removal.
FieldEditor::~FieldEditor()
{
    for (const auto &c : m_connections)
        QObject::disconnect(c);
    if (m_widget) {
        for (const auto &f : m_filters)
            m_widget->removeEventFilter(f.get());
    }
}

QString ControlTag(const QWidget *w)
{
    // A null widget or an unset property both give an empty string, because an invalid QVariant
    // converts to an empty text.
    return w ? w->property(kFieldTagProperty).toString() : QString();
}

void SetControlTag(QWidget *w, const QString &tag)
{
    if (w)
        w->setProperty(kFieldTagProperty, tag);
}

QString FieldEditor::widgetTag() const
{
    return ControlTag(m_widget);
}

void FieldEditor::setWidgetTag(const QVariant &v)
{
    SetControlTag(m_widget, v.toString());
}

bool FieldEditor::widgetEnabled() const
{
    // A null widget reads as disabled.
    if (!m_widget)
        return false;
    // The control's own switch, as the form shows it, not the one inherited from a disabled frame.
    return !m_widget->testAttribute(Qt::WA_ForceDisabled);
}

bool FieldEditor::widgetVisible() const
{
    // isHidden rather than isVisible: a box that was shown but sits inside a hidden frame still
    // reads as visible.
    return m_widget && !m_widget->isHidden();
}

void SetFieldBackground(QWidget *w, bool window)
{
    if (!w)
        return;
    // Both colours come from the application palette for this widget, so a palette already changed
    // on w does not feed back into the choice.
    const QPalette app = QApplication::palette(w);
    QPalette p = w->palette();
    const QColor c = window ? app.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Active, QPalette::Button);
    // Only the Base role changes, and it is set in all three groups so that a disabled box shows
    // the chosen colour instead of the style's disabled one.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, c);
    w->setPalette(p);
}

bool HasWindowBackground(const QWidget *w)
{
    if (!w)
        return false;
    // True for a box set with window true and for a box whose palette was never changed.
    return w->palette().color(QPalette::Active, QPalette::Base)
        == QApplication::palette(w).color(QPalette::Active, QPalette::Base);
}

int SystemKeyCode(int qtKey)
{
    // Qt's codes for digits and letters already equal their ASCII codes (Key_A is 0x41), so they
    // pass through unchanged.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

int SystemShiftMask(Qt::KeyboardModifiers mods)
{
    // Ctrl+Shift gives 1 | 2 = 3.
    return ((mods & Qt::ShiftModifier) ? 1 : 0) | ((mods & Qt::ControlModifier) ? 2 : 0)
        | ((mods & Qt::AltModifier) ? 4 : 0);
}

FieldEventFilter::FieldEventFilter(QWidget *target, int flags, FieldEventSink sink)
    : m_target(target), m_flags(flags), m_sink(std::move(sink))
{
    // target must not be null. The filter is installed here, so constructing it is enough to start
    // the translation.
    target->installEventFilter(this);
}

// Precondition: typed is not empty. Returns false only when the host left keyAscii unchanged.
// Otherwise the original key is consumed: 0 drops it, a value of 32 or more is inserted instead
// into a writable line edit or a drop-down's edit, and any other value drops it as well. For
// example, typed 'a' (97) with the host writing 65 inserts 'A'.
bool FieldEventFilter::raiseKeyPress(QObject *watched, const QString &typed)
{
    const int original = typed.at(0).unicode();
    FieldEvent ev;
    ev.kind = FieldEventKind::KeyPress;
    ev.keyAscii = original;
    m_sink(ev);
    if (ev.keyAscii == original)
        return false;
    if (ev.keyAscii >= 32) {
        // The host typed another character in place of the key.
        QLineEdit *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit) {
            if (auto *combo = qobject_cast<QComboBox *>(watched))
                edit = combo->lineEdit();
        }
        if (edit && !edit->isReadOnly())
            edit->insert(QString(QChar(char16_t(ev.keyAscii))));
    }
    return true;
}

bool FieldEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (m_flags & Keys) {
            FieldEvent ev;
            ev.kind = FieldEventKind::KeyDown;
            ev.keyCode = SystemKeyCode(ke->key());
            ev.shift = SystemShiftMask(ke->modifiers());
            const int before = ev.keyCode;
            m_sink(ev);
            // Only a key that had a system code can be swallowed. For a key that maps to 0, the
            // host's 0 looks the same as no answer.
            if (before != 0 && ev.keyCode == 0)
                return true;
        }
        const QString typed = ke->text();
        // Tabs and Ctrl or Alt chords raise no KeyPress, so shortcuts and focus moves are never
        // typed as characters. Keys implies KeyPress; KeyPressOnly gives KeyPress without KeyDown
        // and KeyUp.
        if ((m_flags & (Keys | KeyPressOnly)) && !typed.isEmpty() && typed.at(0) != QLatin1Char('\t')
            && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return raiseKeyPress(watched, typed);
        return false;
    }
    case QEvent::KeyRelease:
        if (m_flags & Keys) {
            auto *ke = static_cast<QKeyEvent *>(event);
            FieldEvent ev;
            ev.kind = FieldEventKind::KeyUp;
            ev.keyCode = SystemKeyCode(ke->key());
            ev.shift = SystemShiftMask(ke->modifiers());
            m_sink(ev);
        }
        return false;
    case QEvent::MouseButtonPress:
        // A press on a drop-down of a window that is not active yet (just after a modal picker closed,
        // before the window has the focus back) reaches the box before its focus does. Its list is filled
        // on focus, so the box would open an empty list, that is nothing: the focus is announced first.
        if ((m_flags & FocusIn) && qobject_cast<QComboBox *>(m_target) && !m_target->hasFocus()) {
            m_focusRaisedByPress = true;
            FieldEvent ev;
            ev.kind = FieldEventKind::GotFocus;
            m_sink(ev);
        }
        return false;
    case QEvent::FocusIn: {
        // The window's activation completing that press is not announced twice.
        const bool announced = m_focusRaisedByPress
            && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        // Every focus-in clears the flag, so only the first activation after the press is skipped.
        m_focusRaisedByPress = false;
        if (announced)
            return false;
        if (m_flags & FocusIn) {
            FieldEvent ev;
            ev.kind = FieldEventKind::GotFocus;
            m_sink(ev);
        }
        return false;
    }
    case QEvent::FocusOut: {
        if (!(m_flags & FocusOutValidate))
            return false;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A popup opening or another window taking activation is not the field being left, so no
        // Validate is raised.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        FieldEvent ev;
        ev.kind = FieldEventKind::Validate;
        m_sink(ev);
        // On cancel, LostFocus is not raised either.
        if (ev.cancel)
            return false; // the panel takes the focus back (ControlItems::raise)
        FieldEvent lost;
        lost.kind = FieldEventKind::LostFocus;
        m_sink(lost);
        return false;
    }
    default:
        return false;
    }
}

FieldEditors &FieldEditors::instance()
{
    // A function-local static: it is built on the first call and shared afterwards.
    static FieldEditors registry;
    return registry;
}

FieldEditors::FieldEditors()
{
    // The call order does not matter: add inserts each kind at its sorted place.
    registerCaptionEditor(*this);
    registerTextEditor(*this);
    registerComboEditor(*this);
    registerDateEditor(*this);
    registerCheckEditor(*this);
    registerButtonEditor(*this);
    registerPictureEditor(*this);
    registerUpDownEditor(*this);
}

bool FieldEditors::add(int kind, Create create, Bind bind)
{
    if (!bind)
        return false;
    // Keeps m_entries sorted. For entries -1, 0 and 2, adding 1 inserts it before 2, and adding 0
    // again returns false.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), kind,
                               [](const Entry &e, int k) { return e.kind < k; });
    if (it != m_entries.end() && it->kind == kind)
        return false;
    m_entries.insert(it, Entry{kind, std::move(create), std::move(bind)});
    return true;
}

std::unique_ptr<FieldEditor> FieldEditors::create(int kind, const FieldEditorSpec &spec) const
{
    for (const Entry &e : m_entries) {
        if (e.kind == kind)
            return e.create ? e.create(spec) : nullptr;
    }
    return nullptr;
}

std::unique_ptr<FieldEditor> FieldEditors::bind(QWidget *control, bool multiLine) const
{
    if (!control)
        return nullptr;
    for (const Entry &e : m_entries) {
        // The entries are sorted, so the binders are tried in kind order and the first non-null
        // editor wins.
        if (auto editor = e.bind(control, multiLine))
            return editor;
    }
    return nullptr;
}

bool FieldEditors::hasCreator(int kind) const
{
    for (const Entry &e : m_entries) {
        if (e.kind == kind)
            return bool(e.create);
    }
    return false;
}

} // namespace lwfields

// Drop-downs: an editable QComboBox whose items carry 64-bit ids as item data. Locked, it keeps its
// look but ignores keys, clicks and the wheel. Style 1 takes no typed key unless the host puts one back.
#include "fields/FieldEditor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace lwfields {
namespace {

// The completer of a drop-down's text is set up when the box first gets the focus: nobody types before
// that, and building a completer over the list for every drop-down of a form is the dearest part of its
// opening.
class ComboCompleterOnFocus : public QObject {
public:
    explicit ComboCompleterOnFocus(QComboBox *combo) : QObject(combo), m_combo(combo) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        watched->removeEventFilter(this);
        if (QLineEdit *edit = m_combo->lineEdit(); edit && edit->completer()) {
            QCompleter *c = edit->completer();
            c->setModel(m_combo->model());
            c->setCompletionColumn(m_combo->modelColumn());
            c->setCaseSensitivity(Qt::CaseInsensitive);
            c->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
            m_combo->setCompleter(c); // the combo follows the completer's choice
        }
        deleteLater();
        return false;
    }

private:
    QComboBox *m_combo;
};

class ComboLockFilter : public QObject {
public:
    explicit ComboLockFilter(QComboBox *combo) : m_combo(combo) {}
    bool locked = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The wheel turned over a form scrolls the form: a closed drop-down the user is not in keeps its
        // value, and the wheel goes on to what holds it.
        if (event->type() == QEvent::Wheel && watched == m_combo && !m_combo->hasFocus()
            && !(m_combo->lineEdit() && m_combo->lineEdit()->hasFocus()) && !m_combo->view()->isVisible()) {
            // Handed up by hand: a wheel event sent on is not passed to the parents by itself.
            const auto *wheel = static_cast<QWheelEvent *>(event);
            for (QWidget *w = m_combo->parentWidget(); w; w = w->parentWidget()) {
                const QPointF global = wheel->globalPosition();
                QWheelEvent up(w->mapFromGlobal(global), global, wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                               wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
                up.ignore();
                QCoreApplication::sendEvent(w, &up);
                if (up.isAccepted() || w->isWindow())
                    break;
            }
            return true;
        }
        if (!locked)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    QComboBox *m_combo;
};

class ComboFieldEditor : public FieldEditor {
public:
    explicit ComboFieldEditor(QComboBox *combo) : FieldEditor(combo), m_combo(combo)
    {
        m_lock = new ComboLockFilter(combo);
        own(m_lock);
        combo->installEventFilter(m_lock);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(m_lock);
    }
    int kind() const override { return kKindCombo; }
    QString text() const override { return m_combo->currentText(); }
    bool setText(const QString &s) override
    {
        const int idx = m_combo->findText(s, Qt::MatchExactly);
        if (idx >= 0) {
            m_combo->setCurrentIndex(idx);
        } else if (m_combo->isEditable()) {
            m_combo->setCurrentIndex(-1);
            m_combo->setEditText(s);
        } else {
            // A list without an edit part has no such item: the text cannot be shown.
            return s.isEmpty() ? (m_combo->setCurrentIndex(-1), true) : false;
        }
        return true;
    }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override
    {
        m_combo->setEnabled(b);
        SetFieldBackground(m_combo, b);
        if (m_combo->lineEdit())
            SetFieldBackground(m_combo->lineEdit(), b);
    }
    bool visible() const override { return widgetVisible(); }
    void setVisible(bool b) override { m_combo->setVisible(b); }
    QVariant tag() const override { return widgetTag(); }
    void setTag(const QVariant &v) override { setWidgetTag(v); }
    bool setFocus() override
    {
        m_combo->setFocus(Qt::OtherFocusReason);
        return true;
    }
    void setLocked(bool lock) override
    {
        m_lock->locked = lock;
        if (m_combo->lineEdit())
            m_combo->lineEdit()->setReadOnly(lock);
    }
    bool locked() const override { return m_lock->locked; }
    void connectEvents(FieldEventSink sink) override
    {
        track(QObject::connect(m_combo, &QComboBox::currentIndexChanged, [sink](int index) {
            if (index < 0)
                return;
            FieldEvent ev;
            ev.kind = FieldEventKind::Click;
            sink(ev);
        }));
        // Style 1 (no typing) is applied by the item, which zeroes the key before the host sees it.
        own(new FieldEventFilter(m_combo, FieldEventFilter::KeyPressOnly | FieldEventFilter::FocusIn, sink));
    }

private:
    QComboBox *m_combo;
    ComboLockFilter *m_lock = nullptr;
};

} // namespace

void registerComboEditor(FieldEditors &r)
{
    r.add(
        kKindCombo,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *combo = new QComboBox(spec.parent);
            combo->setObjectName(spec.name);
            // Editable through a line edit that already has a bare completer, so the combo does not build
            // its own over the list now; ComboCompleterOnFocus completes it at the first focus.
            auto *edit = new QLineEdit(combo);
            edit->setCompleter(new QCompleter(edit));
            combo->setLineEdit(edit);
            edit->installEventFilter(new ComboCompleterOnFocus(combo));
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCurrentIndex(-1);
            return std::make_unique<ComboFieldEditor>(combo);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            if (auto *combo = qobject_cast<QComboBox *>(control))
                return std::make_unique<ComboFieldEditor>(combo);
            return nullptr;
        });
}

} // namespace lwfields

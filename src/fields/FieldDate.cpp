// Date pickers: a QDateEdit, or a QDateTimeEdit showing "yyyy-MM-dd HH:mm:ss" for data type 1, with a
// calendar pop-up. Text reads as ISO text (with the time for a date-and-time picker); a text that names
// no date leaves the picker as it was. A date typed on the keyboard is read as a whole (TypedDateEntry).
#include "fields/FieldEditor.h"
#include "fields/TypedDateEntry.h"

#include "core/SystemConv.h"
#include "platform/ui/DialogHub.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace lwfields {
namespace {

const QString &isoDateFormat()
{
    static const QString f = QStringLiteral("yyyy-MM-dd");
    return f;
}

const QString &isoDateTimeFormat()
{
    static const QString f = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return f;
}

// A day clicked in the calendar pop-up is the field's click. The calendar is made by the picker on first
// use, and making it costs more than the rest of an entry form's date field, so it is connected when the
// user first presses a mouse button or a key in the picker (which is what opens the pop-up), not before.
class CalendarClickHook : public QObject {
public:
    CalendarClickHook(QDateTimeEdit *edit, FieldEventSink sink) : QObject(edit), m_edit(edit), m_sink(std::move(sink))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
            m_edit->removeEventFilter(this);
            if (QCalendarWidget *calendar = m_edit->calendarWidget())
                QObject::connect(calendar, &QCalendarWidget::clicked, this, [sink = m_sink](QDate) {
                    FieldEvent ev;
                    ev.kind = FieldEventKind::Click;
                    sink(ev);
                });
        }
        return false;
    }

private:
    QDateTimeEdit *m_edit;
    FieldEventSink m_sink;
};

// 1901-01-01 is the picker's "no date" (saved as Null): the picker shows it as an empty box, its value and
// text stay that date. Only while it holds that date is it the picker's lowest one (Qt shows its special
// text for the lowest date alone), so earlier dates stored elsewhere still show and keep as they are. The
// calendar opened on an empty box shows the current month, not January 1901.
class NoDateDisplay : public QObject {
public:
    static void attach(QDateTimeEdit *edit)
    {
        if (!of(edit))
            new NoDateDisplay(edit);
    }
    // The lowest date the picker takes, whatever it shows now.
    static QDateTime floor(const QDateTimeEdit *edit)
    {
        const NoDateDisplay *d = of(edit);
        return d ? d->m_floor : edit->minimumDateTime();
    }
    // Before a date earlier than 1901 is set: the picker takes it again.
    static void release(QDateTimeEdit *edit, const QDateTime &when)
    {
        NoDateDisplay *d = of(edit);
        if (d && d->m_none && when < edit->minimumDateTime() && when >= d->m_floor) {
            d->m_none = false;
            edit->setSpecialValueText(QString());
            edit->setMinimumDateTime(d->m_floor);
        }
    }
    static const QDateTime &noDate()
    {
        static const QDateTime d(QDate(1901, 1, 1), QTime(0, 0));
        return d;
    }

private:
    static NoDateDisplay *of(const QDateTimeEdit *edit)
    {
        return edit->findChild<NoDateDisplay *>(QStringLiteral("lwNoDateDisplay"), Qt::FindDirectChildrenOnly);
    }
    explicit NoDateDisplay(QDateTimeEdit *edit) : QObject(edit), m_edit(edit), m_floor(edit->minimumDateTime())
    {
        setObjectName(QStringLiteral("lwNoDateDisplay"));
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] { follow(); });
        if (edit->calendarPopup())
            edit->installEventFilter(this);
        follow();
    }
    void follow()
    {
        const bool none = m_edit->dateTime() == noDate();
        if (none == m_none)
            return;
        m_none = none;
        if (none) {
            m_edit->setMinimumDateTime(noDate());
            m_edit->setSpecialValueText(QStringLiteral(" "));
        } else {
            m_edit->setSpecialValueText(QString());
            m_edit->setMinimumDateTime(m_floor);
        }
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
            if (QCalendarWidget *calendar = m_edit->calendarWidget(); calendar && !m_calendar) {
                m_calendar = calendar;
                calendar->installEventFilter(this);
            }
        } else if (watched == m_calendar && event->type() == QEvent::Show && m_none) {
            const QDate today = QDate::currentDate();
            m_calendar->setCurrentPage(today.year(), today.month());
        }
        return false;
    }
    QDateTimeEdit *m_edit;
    QDateTime m_floor;
    QPointer<QCalendarWidget> m_calendar;
    bool m_none = false;
};

// Qt's picker takes typed digits one section at a time: a whole date typed over the selected text lands
// partly in the wrong sections ("2026-12-13" typed over "1901-01-01" gave 1901-12-13) and an impossible
// date ("2026-13-01") is silently bent into another one. So a printable key opens a plain text box over
// the picker; Enter or leaving the box reads its whole text as a date. A date sets the picker; any other
// text is refused with a message and the picker keeps its date; Esc closes the box unchanged. Arrow keys,
// the wheel and the calendar pop-up still work on the picker itself. While the box is open the field's
// text is the typed text, so a save started meanwhile sees what the user typed, never the old date.
class TypedDateEntry : public QObject {
public:
    explicit TypedDateEntry(QDateTimeEdit *edit) : QObject(edit), m_edit(edit)
    {
        setObjectName(QStringLiteral("lwTypedDateEntry"));
        edit->installEventFilter(this);
        if (auto *line = edit->findChild<QLineEdit *>())
            line->installEventFilter(this);
        // A date chosen in the calendar (or stepped with the arrows) replaces what was being typed.
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!m_busy)
                close();
        });
    }
    static TypedDateEntry *of(QDateTimeEdit *edit)
    {
        if (auto *t = edit->findChild<TypedDateEntry *>(QStringLiteral("lwTypedDateEntry"), Qt::FindDirectChildrenOnly))
            return t;
        return new TypedDateEntry(edit);
    }
    // The field named in a refusal and the days it takes beyond the picker's own range; a box outside the
    // entry forms names its field, as the forms' own checks do.
    void setRule(const QString &caption, const QDate &first, const QDate &last)
    {
        m_caption = caption;
        m_first = first;
        m_last = last;
    }
    bool typing() const { return m_open && m_box; }
    QString typed() const { return m_box ? m_box->text() : QString(); }
    // The date the box's text names, when it names one the picker can show.
    std::optional<QDateTime> typedDate() const
    {
        const auto when = lwconv::dateFromText(typed());
        if (!when || !when->isValid() || *when < NoDateDisplay::floor(m_edit) || *when > m_edit->maximumDateTime())
            return std::nullopt;
        if ((m_first.isValid() && when->date() < m_first) || (m_last.isValid() && when->date() > m_last))
            return std::nullopt;
        return when;
    }
    void type(const QString &text)
    {
        if (!m_box) {
            m_box = new QLineEdit(m_edit);
            m_box->setObjectName(m_edit->objectName() + QStringLiteral("_typed"));
            m_box->installEventFilter(this);
            QObject::connect(m_box, &QLineEdit::editingFinished, this, [this] { commit(); });
        }
        // Over the picker's text only: its drop-down button still opens the calendar.
        const QLineEdit *inner = m_edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        m_box->setGeometry(inner && inner != m_box ? inner->geometry() : m_edit->rect());
        m_box->setText(text);
        m_open = true;
        m_box->show();
        m_box->raise();
        m_box->setFocus(Qt::OtherFocusReason);
    }
    // Reads the typed text; false when it was refused.
    bool commit()
    {
        if (m_busy || !typing())
            return true;
        m_busy = true;
        const QString text = m_box->text().trimmed();
        const std::optional<QDateTime> when = typedDate();
        close();
        bool ok = true;
        if (when) {
            NoDateDisplay::release(m_edit, *when);
            if (m_edit->displayedSections() & QDateTimeEdit::TimeSections_Mask)
                m_edit->setDateTime(*when);
            else
                m_edit->setDate(when->date());
        } else if (!text.isEmpty() && !m_caption.isEmpty()) {
            ok = false;
            const QString format = QStringLiteral("yyyy-MM-dd");
            const QString range = m_first.isValid() && m_last.isValid()
                ? QStringLiteral(" %1 到 %2 之间的").arg(m_first.toString(format), m_last.toString(format))
                : QString();
            lw::MsgBox(QStringLiteral("【%1】“%2”不是%3有效日期，请按“年-月-日”输入，例如 %4。该日期未改动。")
                           .arg(m_caption, text, range, QDate::currentDate().toString(format)),
                       lw::vbExclamation);
        } else if (!text.isEmpty()) {
            ok = false;
            lw::MsgBox(QStringLiteral("“%1”不是有效的日期，请按“年-月-日”输入，例如 %2。该日期未改动。")
                           .arg(text, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
                       lw::vbExclamation);
        }
        m_busy = false;
        return ok;
    }
    void close()
    {
        if (!typing())
            return;
        const bool hadFocus = m_box->hasFocus();
        m_open = false;
        m_box->hide();
        if (hadFocus)
            m_edit->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_box) {
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            // Enter ends the typing only: it presses no button of the form the field is on.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commit();
                return true;
            }
            return false;
        }
        if (typing()) {
            // Keys that still reach the picker while the box is open (its focus moved on later) are the
            // box's. A key the box leaves (a modifier alone, a function key) goes on to its parent, this
            // picker: it ends here instead of going round between the two.
            if (m_forwarding)
                return true;
            m_forwarding = true;
            QCoreApplication::sendEvent(m_box, event);
            m_forwarding = false;
            return true;
        }
        if (!m_edit->isEnabled() || m_edit->isReadOnly())
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        type(text);
        return true;
    }

private:
    QDateTimeEdit *m_edit;
    QPointer<QLineEdit> m_box;
    bool m_open = false;
    bool m_busy = false;
    bool m_forwarding = false;
    QString m_caption;
    QDate m_first;
    QDate m_last;
};

// Enter pressed in a date picker, raised as the field's key 13; consumed when the form took it.
class EnterHook : public QObject {
public:
    EnterHook(QDateTimeEdit *edit, FieldEventSink sink) : QObject(edit), m_edit(edit), m_sink(std::move(sink))
    {
        edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // While a date is being typed, Enter ends the typing (the typed box's own).
        if (const TypedDateEntry *typed = TypedDateEntry::of(m_edit); typed && typed->typing())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        FieldEvent ev;
        ev.kind = FieldEventKind::KeyPress;
        ev.keyAscii = 13;
        m_sink(ev);
        return ev.keyAscii != 13;
    }

private:
    QDateTimeEdit *m_edit;
    FieldEventSink m_sink;
};

class DateFieldEditor : public FieldEditor {
public:
    explicit DateFieldEditor(QDateTimeEdit *edit) : FieldEditor(edit), m_edit(edit), m_typed(TypedDateEntry::of(edit))
    {
        NoDateDisplay::attach(edit);
    }
    // The hook goes with the editor, so a picker handed to another editor raises nothing here.
    ~DateFieldEditor() override
    {
        delete m_hook;
        delete m_enter;
    }
    int kind() const override { return kKindDate; }
    bool withTime() const { return m_edit->displayedSections() & QDateTimeEdit::TimeSections_Mask; }
    QString text() const override
    {
        if (m_typed && m_typed->typing())
            return m_typed->typed();
        return withTime() ? m_edit->dateTime().toString(isoDateTimeFormat())
                          : m_edit->date().toString(isoDateFormat());
    }
    bool setText(const QString &s) override
    {
        const auto when = lwconv::dateFromText(s);
        if (!when || !when->isValid())
            return false;
        return put(*when);
    }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override { m_edit->setEnabled(b); }
    bool visible() const override { return widgetVisible(); }
    void setVisible(bool b) override { m_edit->setVisible(b); }
    QVariant value() const override
    {
        if (m_typed && m_typed->typing()) {
            // Text that names no date has no value: the save then refuses the text itself.
            const auto when = m_typed->typedDate();
            if (!when)
                return QVariant();
            return withTime() ? QVariant(*when) : QVariant(when->date());
        }
        return withTime() ? QVariant(m_edit->dateTime()) : QVariant(m_edit->date());
    }
    bool setValue(const QVariant &v) override
    {
        switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().isValid() && put(v.toDate().startOfDay());
        case QMetaType::QDateTime:
            return v.toDateTime().isValid() && put(v.toDateTime());
        default:
            return setText(v.toString());
        }
    }
    QVariant tag() const override { return widgetTag(); }
    void setTag(const QVariant &v) override { setWidgetTag(v); }
    void setLocked(bool lock) override { m_edit->setEnabled(!lock); }
    bool locked() const override { return !widgetEnabled(); }
    void connectEvents(FieldEventSink sink) override
    {
        track(QObject::connect(m_edit, &QDateTimeEdit::dateTimeChanged, [sink](const QDateTime &) {
            FieldEvent ev;
            ev.kind = FieldEventKind::Change;
            sink(ev);
        }));
        if (m_edit->calendarPopup())
            m_hook = new CalendarClickHook(m_edit, sink);
        // Enter in the picker reaches the form as the key 13, as in a text field (the form completes the field
        // and moves on); typed dates stay the picker's own.
        m_enter = new EnterHook(m_edit, sink);
    }

private:
    bool put(const QDateTime &when)
    {
        if (when < NoDateDisplay::floor(m_edit) || when > m_edit->maximumDateTime())
            return false;
        NoDateDisplay::release(m_edit, when);
        if (m_typed)
            m_typed->close(); // a value set by the program replaces what was being typed
        if (withTime())
            m_edit->setDateTime(when);
        else
            m_edit->setDate(when.date());
        return true;
    }
    QPointer<CalendarClickHook> m_hook;
    QPointer<EnterHook> m_enter;
    QDateTimeEdit *m_edit;
    QPointer<TypedDateEntry> m_typed;
};

} // namespace

void AttachTypedDateEntry(QDateTimeEdit *edit, const QString &caption, const QDate &first, const QDate &last)
{
    if (edit)
        TypedDateEntry::of(edit)->setRule(caption, first, last);
}

bool CommitTypedDate(QDateTimeEdit *edit)
{
    auto *typed = edit
        ? edit->findChild<TypedDateEntry *>(QStringLiteral("lwTypedDateEntry"), Qt::FindDirectChildrenOnly)
        : nullptr;
    return !typed || typed->commit();
}

void registerDateEditor(FieldEditors &r)
{
    r.add(
        kKindDate,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            QDateTimeEdit *edit = nullptr;
            if (spec.dataType == 1) {
                edit = new QDateTimeEdit(QDateTime::currentDateTime(), spec.parent);
                edit->setDisplayFormat(isoDateTimeFormat());
            } else {
                edit = new QDateEdit(QDate::currentDate(), spec.parent);
                edit->setDisplayFormat(isoDateFormat());
            }
            edit->setObjectName(spec.name);
            edit->setCalendarPopup(true);
            edit->setMinimumDate(QDate(100, 1, 1));
            return std::make_unique<DateFieldEditor>(edit);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            if (auto *edit = qobject_cast<QDateTimeEdit *>(control))
                return std::make_unique<DateFieldEditor>(edit);
            return nullptr;
        });
}

} // namespace lwfields

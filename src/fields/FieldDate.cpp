// Date pickers: a QDateEdit, or a QDateTimeEdit showing "yyyy-MM-dd HH:mm:ss" for data type 1, with a
// calendar pop-up. Text reads as ISO text (with the time for a date-and-time picker); a text that names
// no date leaves the picker as it was.
#include "fields/FieldEditor.h"

#include "core/SystemConv.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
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

class DateFieldEditor : public FieldEditor {
public:
    explicit DateFieldEditor(QDateTimeEdit *edit) : FieldEditor(edit), m_edit(edit) {}
    // The hook goes with the editor, so a picker handed to another editor raises nothing here.
    ~DateFieldEditor() override { delete m_hook; }
    int kind() const override { return kKindDate; }
    bool withTime() const { return m_edit->displayedSections() & QDateTimeEdit::TimeSections_Mask; }
    QString text() const override
    {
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
    }

private:
    bool put(const QDateTime &when)
    {
        if (when < m_edit->minimumDateTime() || when > m_edit->maximumDateTime())
            return false;
        if (withTime())
            m_edit->setDateTime(when);
        else
            m_edit->setDate(when.date());
        return true;
    }
    QPointer<CalendarClickHook> m_hook;
    QDateTimeEdit *m_edit;
};

} // namespace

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

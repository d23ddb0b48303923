// Text fields: a QLineEdit (masked for password fields by the builder), or for a multi-line field one of
// the host's QPlainTextEdit boxes, which raises no events and whose Tag is the field code.
#include "fields/FieldEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace lwfields {
namespace {

class LineFieldEditor : public FieldEditor {
public:
    explicit LineFieldEditor(QLineEdit *edit) : FieldEditor(edit), m_edit(edit) {}
    int kind() const override { return kKindText; }
    QString text() const override { return m_edit->text(); }
    bool setText(const QString &s) override
    {
        m_edit->setText(s);
        return true;
    }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override
    {
        m_edit->setEnabled(b);
        SetFieldBackground(m_edit, b);
    }
    bool visible() const override { return widgetVisible(); }
    void setVisible(bool b) override
    {
        m_edit->setVisible(b);
        SetFieldBackground(m_edit, b);
    }
    QVariant value() const override { return m_edit->text(); }
    bool setValue(const QVariant &v) override { return setText(v.toString()); }
    QVariant tag() const override { return widgetTag(); }
    void setTag(const QVariant &v) override { setWidgetTag(v); }
    bool setFocus() override
    {
        m_edit->setFocus(Qt::OtherFocusReason);
        return true;
    }
    void setLocked(bool lock) override { m_edit->setReadOnly(lock); }
    bool locked() const override { return m_edit->isReadOnly(); }
    void connectEvents(FieldEventSink sink) override
    {
        track(QObject::connect(m_edit, &QLineEdit::textChanged, [sink](const QString &) {
            FieldEvent ev;
            ev.kind = FieldEventKind::Change;
            sink(ev);
        }));
        own(new FieldEventFilter(m_edit, FieldEventFilter::Keys | FieldEventFilter::FocusOutValidate, sink));
    }

private:
    QLineEdit *m_edit;
};

class MultiLineFieldEditor : public FieldEditor {
public:
    explicit MultiLineFieldEditor(QPlainTextEdit *edit) : FieldEditor(edit), m_edit(edit) {}
    int kind() const override { return kKindText; }
    bool multiLine() const override { return true; }
    QString text() const override { return m_edit->toPlainText(); }
    bool setText(const QString &s) override
    {
        m_edit->setPlainText(s);
        return true;
    }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override
    {
        m_edit->setEnabled(b);
        SetFieldBackground(m_edit, b);
    }
    bool visible() const override { return widgetVisible(); }
    void setVisible(bool b) override { m_edit->setVisible(b); }
    QVariant value() const override { return m_edit->toPlainText(); }
    bool setValue(const QVariant &v) override { return setText(v.toString()); }
    bool setFocus() override
    {
        m_edit->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPlainTextEdit *m_edit;
};

} // namespace

void registerTextEditor(FieldEditors &r)
{
    r.add(
        kKindText,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *edit = new QLineEdit(spec.parent);
            edit->setObjectName(spec.name);
            return std::make_unique<LineFieldEditor>(edit);
        },
        [](QWidget *control, bool multiLine) -> std::unique_ptr<FieldEditor> {
            if (auto *edit = qobject_cast<QLineEdit *>(control); edit && !multiLine)
                return std::make_unique<LineFieldEditor>(edit);
            if (auto *box = qobject_cast<QPlainTextEdit *>(control))
                return std::make_unique<MultiLineFieldEditor>(box);
            return nullptr;
        });
}

} // namespace lwfields

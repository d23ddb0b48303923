// Text fields: a QLineEdit (masked for password fields by the builder), or for a multi-line field one of
// the host's QPlainTextEdit boxes, which raises no events and whose Tag is the field code.
#include "fields/FieldEditor.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace lwfields {

// Drops every Unicode Cc character (NUL, tab, CR, LF and the rest) plus U+2028 and U+2029, which
// are not Cc. Only LF survives with keepLineBreaks, and CR is dropped even then. For example,
// "a\tb\r\nc" with keepLineBreaks gives "ab\nc".
QString DropControlChars(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (keepLineBreaks && u == u'\n')
            out.append(c);
        else if (c.category() != QChar::Other_Control && u != 0x2028 && u != 0x2029)
            out.append(c);
    }
    return out;
}

namespace {

// A pasted or typed text keeps what can be shown: a control character (a NUL from another program's
// clipboard, a tab, an escape) goes from the box at once, and never reaches the record.
void keepPrintable(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        const QString clean = DropControlChars(text, false);
        // Removal is the only change the cleanup makes, so an unchanged size means there was
        // nothing to drop.
        if (clean.size() == text.size())
            return;
        const int before = edit->cursorPosition();
        // The cursor stays behind the same visible characters. In "ab\tc" with the cursor at 3,
        // the prefix "ab\t" cleans to "ab", so the cursor goes to 2. setText emits textChanged
        // again, but the clean text returns at the size test.
        const int kept = int(DropControlChars(text.left(before), false).size());
        edit->setText(clean);
        edit->setCursorPosition(kept);
    });
}

class LineFieldEditor : public FieldEditor {
public:
    // The cleanup is connected at construction, so created and bound boxes both clean their input
    // whether or not connectEvents is ever called.
    explicit LineFieldEditor(QLineEdit *edit) : FieldEditor(edit), m_edit(edit) { keepPrintable(edit); }
    int kind() const override { return kKindText; }
    // Cleaned again on reading.
    QString text() const override { return DropControlChars(m_edit->text(), false); }
    bool setText(const QString &s) override
    {
        // A text set from the record goes through the same cleanup as typed text.
        m_edit->setText(DropControlChars(s, false));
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
    QVariant value() const override { return text(); }
    bool setValue(const QVariant &v) override { return setText(v.toString()); }
    QVariant tag() const override { return widgetTag(); }
    void setTag(const QVariant &v) override { setWidgetTag(v); }
    bool setFocus() override
    {
        m_edit->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Read-only keeps focus and look but refuses typing. raiseKeyPress also checks read-only
    // before inserting a replacement.
    void setLocked(bool lock) override { m_edit->setReadOnly(lock); }
    bool locked() const override { return m_edit->isReadOnly(); }
    void connectEvents(FieldEventSink sink) override
    {
        track(QObject::connect(m_edit, &QLineEdit::textChanged, [sink](const QString &) {
            FieldEvent ev;
            ev.kind = FieldEventKind::Change;
            sink(ev);
        }));
        // Keys and FocusOutValidate only, so a text box raises no GotFocus. The filter is owned by
        // the editor and removed in the base destructor.
        own(new FieldEventFilter(m_edit, FieldEventFilter::Keys | FieldEventFilter::FocusOutValidate, sink));
    }

private:
    QLineEdit *m_edit;
};

class MultiLineFieldEditor : public FieldEditor {
public:
    // No cleanup hook and no connectEvents override, so the box raises no events.
    explicit MultiLineFieldEditor(QPlainTextEdit *edit) : FieldEditor(edit), m_edit(edit) {}
    int kind() const override { return kKindText; }
    bool multiLine() const override { return true; }
    // Line breaks are the box's own; other control characters are dropped from what the record gets.
    QString text() const override { return DropControlChars(m_edit->toPlainText(), true); }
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
    QVariant value() const override { return text(); }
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
            // A QLineEdit is taken only when multiLine is false. Otherwise this binder returns
            // nullptr unless the widget is a QPlainTextEdit, and the later kinds are asked.
            if (auto *edit = qobject_cast<QLineEdit *>(control); edit && !multiLine)
                return std::make_unique<LineFieldEditor>(edit);
            if (auto *box = qobject_cast<QPlainTextEdit *>(control))
                return std::make_unique<MultiLineFieldEditor>(box);
            return nullptr;
        });
}

} // namespace lwfields

// Buttons: a QToolButton with the field's caption ("..." for a picker, "查看" for a file). Its Text,
// Value and Tag read as empty and Visible as false; only Enabled and Click act on it.
#include "fields/FieldEditor.h"

#include <QToolButton>

namespace lwfields {
namespace {

class ButtonFieldEditor : public FieldEditor {
public:
    explicit ButtonFieldEditor(QAbstractButton *button) : FieldEditor(button), m_button(button) {}
    int kind() const override { return kKindButton; }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override { m_button->setEnabled(b); }
    void setLocked(bool lock) override { m_button->setEnabled(!lock); }
    bool locked() const override { return !widgetEnabled(); }
    void connectEvents(FieldEventSink sink) override
    {
        track(QObject::connect(m_button, &QAbstractButton::clicked, [sink](bool) {
            FieldEvent ev;
            ev.kind = FieldEventKind::Click;
            sink(ev);
        }));
    }

private:
    QAbstractButton *m_button;
};

} // namespace

void registerButtonEditor(FieldEditors &r)
{
    r.add(
        kKindButton,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *button = new QToolButton(spec.parent);
            button->setObjectName(spec.name);
            button->setText(spec.caption);
            button->setFocusPolicy(Qt::TabFocus);
            return std::make_unique<ButtonFieldEditor>(button);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                return std::make_unique<ButtonFieldEditor>(button);
            return nullptr;
        });
}

} // namespace lwfields

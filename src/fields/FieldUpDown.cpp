// Up-downs: a FieldUpDown. Every read gives an empty text, Empty or false and every write changes
// nothing; it raises Change, UpClick and DownClick and still moves with its panel.
#include "fields/FieldUpDown.h"

#include "fields/FieldEditor.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace lwfields {

// The buttons fill the widget and take no focus, so clicking them leaves the focus in the field.
// Each click steps first and then calls onUp or onDown, even when the value was already at a limit
// and did not move.
FieldUpDown::FieldUpDown(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_up, m_down}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(m_up, &QToolButton::clicked, this, [this] {
        step(1);
        if (onUp)
            onUp();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        step(-1);
        if (onDown)
            onDown();
    });
}

void FieldUpDown::setValue(int v)
{
    // Keeps 0..m_max. With a maximum of 10000, setValue(10005) stores 10000.
    v = std::clamp(v, 0, m_max);
    // onChange fires only for a real change, so stepping up at the maximum raises no Change.
    if (v == m_value)
        return;
    m_value = v;
    if (onChange)
        onChange();
}

void FieldUpDown::setMaximum(int max)
{
    // A negative maximum becomes 0. Lowering it below the value pulls the value down through
    // setValue, which raises onChange.
    m_max = std::max(0, max);
    if (m_value > m_max)
        setValue(m_max);
}

void FieldUpDown::step(int delta)
{
    setValue(m_value + delta);
}

namespace {

class UpDownFieldEditor : public FieldEditor {
public:
    explicit UpDownFieldEditor(FieldUpDown *updown) : FieldEditor(updown), m_updown(updown) {}
    // Clears the callbacks so that a widget outliving the editor no longer calls the host's sink
    // through them.
    ~UpDownFieldEditor() override
    {
        if (m_updown) {
            m_updown->onUp = nullptr;
            m_updown->onDown = nullptr;
            m_updown->onChange = nullptr;
        }
    }
    int kind() const override { return kKindUpDown; }
    void connectEvents(FieldEventSink sink) override
    {
        // Each callback holds its own copy of raise, and with it a copy of sink.
        auto raise = [sink](FieldEventKind kind) {
            FieldEvent ev;
            ev.kind = kind;
            sink(ev);
        };
        m_updown->onChange = [raise] { raise(FieldEventKind::Change); };
        m_updown->onUp = [raise] { raise(FieldEventKind::UpClick); };
        m_updown->onDown = [raise] { raise(FieldEventKind::DownClick); };
    }

private:
    // Becomes null when the widget is deleted, which lets the destructor skip it.
    QPointer<FieldUpDown> m_updown;
};

} // namespace

void registerUpDownEditor(FieldEditors &r)
{
    r.add(
        kKindUpDown,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *updown = new FieldUpDown(spec.parent);
            updown->setObjectName(spec.name);
            // Replaces the default maximum of 100.
            updown->setMaximum(10000);
            return std::make_unique<UpDownFieldEditor>(updown);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            // dynamic_cast is used because FieldUpDown declares no Q_OBJECT of its own, so
            // qobject_cast would not tell it apart from QWidget.
            if (auto *updown = dynamic_cast<FieldUpDown *>(control))
                return std::make_unique<UpDownFieldEditor>(updown);
            return nullptr;
        });
}

} // namespace lwfields

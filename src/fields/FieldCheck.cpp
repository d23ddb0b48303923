// Check boxes: a QCheckBox with the three values 0 (clear), 1 (ticked) and 2 (grey). The user's click
// only toggles between clear and ticked; grey is set by the program. Its Validate is not passed on.
#include "fields/FieldEditor.h"

#include "core/SystemConv.h"

#include <QCheckBox>

namespace lwfields {
namespace {

// Overrides the click cycle so a click never lands on grey, even after put(2) made the box
// tristate: grey and clear both go to ticked, ticked goes to clear.
class FieldCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

int checkFieldValue(Qt::CheckState s)
{
    return s == Qt::Checked ? 1 : (s == Qt::PartiallyChecked ? 2 : 0);
}

class CheckFieldEditor : public FieldEditor {
public:
    explicit CheckFieldEditor(QCheckBox *box) : FieldEditor(box), m_box(box) {}
    int kind() const override { return kKindCheck; }
    QString text() const override { return QString::number(checkFieldValue(m_box->checkState())); }
    // The text's leading number, through lwconv::toLong, goes to put, so a text whose number is
    // not 0, 1 or 2 is refused and leaves the box as it was.
    bool setText(const QString &s) override { return put(lwconv::toLong(lwconv::leadingNumber(s))); }
    bool enabled() const override { return widgetEnabled(); }
    void setEnabled(bool b) override { m_box->setEnabled(b); }
    bool visible() const override { return widgetVisible(); }
    void setVisible(bool b) override { m_box->setVisible(b); }
    QVariant value() const override { return QVariant::fromValue<qint16>(qint16(checkFieldValue(m_box->checkState()))); }
    bool setValue(const QVariant &v) override
    {
        // A string is parsed like setText; any other variant must convert to a double, and a
        // failed conversion returns false without touching the box.
        if (v.typeId() == QMetaType::QString)
            return setText(v.toString());
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && put(lwconv::toLong(d));
    }
    QVariant tag() const override { return widgetTag(); }
    void setTag(const QVariant &v) override { setWidgetTag(v); }
    // Locking just disables the box, so locked() and enabled() read the same widget state from
    // opposite sides.
    void setLocked(bool lock) override { m_box->setEnabled(!lock); }
    bool locked() const override { return !widgetEnabled(); }
    void connectEvents(FieldEventSink sink) override
    {
        // stateChanged also fires when setText or setValue changes the state, so a program write
        // raises Click as a user click does; setting the same state again raises nothing.
        track(QObject::connect(m_box, &QCheckBox::stateChanged, [sink](int) {
            FieldEvent ev;
            ev.kind = FieldEventKind::Click;
            sink(ev);
        }));
    }

private:
    // A value outside 0 to 2 is refused and changes nothing.
    bool put(std::optional<int> v)
    {
        if (!v || *v < 0 || *v > 2)
            return false;
        // Tristate is switched on for 2 only and nothing here switches it off.
        if (*v == 2)
            m_box->setTristate(true);
        m_box->setCheckState(*v == 1 ? Qt::Checked : (*v == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
        return true;
    }
    QCheckBox *m_box;
};

} // namespace

void registerCheckEditor(FieldEditors &r)
{
    r.add(
        kKindCheck,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *box = new FieldCheckBox(spec.caption, spec.parent);
            box->setObjectName(spec.name);
            return std::make_unique<CheckFieldEditor>(box);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            // Any QCheckBox is adopted, but only a FieldCheckBox made above has the two-state
            // click cycle.
            if (auto *box = qobject_cast<QCheckBox *>(control))
                return std::make_unique<CheckFieldEditor>(box);
            return nullptr;
        });
}

} // namespace lwfields

// Captions: a QLabel that only moves. It reads as empty and takes no writes; it raises nothing.
#include "fields/FieldEditor.h"

#include <QLabel>

namespace lwfields {
namespace {

class CaptionFieldEditor : public FieldEditor {
public:
    explicit CaptionFieldEditor(QLabel *label) : FieldEditor(label) {}
    int kind() const override { return kKindCaption; }
};

} // namespace

void registerCaptionEditor(FieldEditors &r)
{
    r.add(
        kKindCaption,
        [](const FieldEditorSpec &spec) -> std::unique_ptr<FieldEditor> {
            auto *label = new QLabel(spec.caption, spec.parent);
            label->setObjectName(spec.name);
            return std::make_unique<CaptionFieldEditor>(label);
        },
        [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
            if (auto *label = qobject_cast<QLabel *>(control))
                return std::make_unique<CaptionFieldEditor>(label);
            return nullptr;
        });
}

} // namespace lwfields

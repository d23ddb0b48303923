// Picture boxes: recognised when a host binds one (a QFrame that is no other kind), never created by
// a panel. They read as empty and take no writes.
#include "fields/FieldEditor.h"

#include <QFrame>

namespace lwfields {
namespace {

class PictureFieldEditor : public FieldEditor {
public:
    explicit PictureFieldEditor(QWidget *w) : FieldEditor(w) {}
    int kind() const override { return kKindPicture; }
};

} // namespace

void registerPictureEditor(FieldEditors &r)
{
    r.add(kKindPicture, FieldEditors::Create(), [](QWidget *control, bool) -> std::unique_ptr<FieldEditor> {
        // Only a plain frame: labels, text edits and other frames' subclasses belong to their own kinds.
        if (control->metaObject() == &QFrame::staticMetaObject)
            return std::make_unique<PictureFieldEditor>(control);
        return nullptr;
    });
}

} // namespace lwfields

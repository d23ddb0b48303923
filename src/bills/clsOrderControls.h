#pragma once
// The bill header and the entry controls of the bill editor's header panel: the header's members into
// the panel's controls (LoadControls), back from them with the header's required-field checks and the
// rules of its bill type (SaveControls), and the two module entry points the bill editor calls.
// Controls are matched by their field name in any letter case; labels, buttons and up-downs are never
// read or written. A step that cannot be carried out (a control without the part it uses, a number that
// does not read) is passed over and its member keeps its value. A failed check shows its warning through
// the dialog hub, puts the focus on the control and ends the save with false.
// Threading: UI thread. Errors: as said; nothing throws.
#include <QVariant>

class clsOrder;

namespace lwfields {
class ControlItems;
}

namespace mdlJxc {

bool LoadOrderControls(clsOrder &order, lwfields::ControlItems &panel);
bool SaveOrderControls(clsOrder &order, lwfields::ControlItems &panel);
// load true: LoadOrderControls; false: SaveOrderControls.
QVariant SerilaControl(clsOrder &order, bool load, lwfields::ControlItems &panel);

// The bill editor's entry points: nothing (and false for the save) when the panel or the header is
// missing.
void SerilaControlOrder(lwfields::ControlItems *panel, clsOrder *order);
bool SaveControlsOrder(lwfields::ControlItems *panel, clsOrder *order);

} // namespace mdlJxc

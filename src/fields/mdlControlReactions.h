#pragma once
// What a choice in a drop-down or a click on a check box does to the other fields of its panel:
// enabling and disabling dependent fields, refilling dependent lists (cities of a province, member
// discount types, employees of a group, equipment sub-types), and copying values of the chosen master
// row (post code, bank account, payment plan, department code, employee telephone). Drop-downs react by
// the list key of their field, check boxes by their field name.
// Every value that goes into SQL is bound or quoted; a dependent field the panel lacks is passed over.
// Threading: UI thread only. Errors: a failing statement ends that reaction with a line in the error
// log (source "mdlControl", procedure "CtrlItems_Click", the list key); no message is shown.
#include <QString>

namespace lwfields {
class ControlItem;
class ControlItems;
}

namespace mdlControl {

// The shared click handler's part for drop-downs (kind 1) and check boxes (kind 3); other kinds are
// left to the pickers.
void CtrlItems_Click(lwfields::ControlItems *panel, lwfields::ControlItem *item);
void ApplyListReaction(lwfields::ControlItems *panel, lwfields::ControlItem *item);
void ApplyCheckReaction(lwfields::ControlItems *panel, lwfields::ControlItem *item);
// The member discount-type list ("yhtype") by the card kind: 折扣卡 empties and disables it and the
// password fields; 储值卡 and 计次卡 refill it with their types and enable them; other kinds change nothing.
void ApplyMemberCardKind(lwfields::ControlItems *panel, const QString &cardKind);

} // namespace mdlControl

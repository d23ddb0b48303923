#pragma once
// Fill-ins from a chosen master row: a contract (HTB) fills htcode, projname and Custom1..3; a project
// (HT_XMB) fills xmname (its Tag the project id), HTCust1..5 and XMVal1..5; a dictionary choice is
// checked and fills its code field (a seal must be in normal state and not lent out; a department
// brings its code). Look-ups by name or id are bound parameters.
// Threading: UI thread only. Errors: a contract or project that is not found changes nothing and keeps
// the id passed in; UpdateCtrlCodeByName shows the seal's refusal and logs a failing query.
#include <QString>

namespace lwfields {
class ControlItems;
}

namespace mdlControl {

// By id when id >= 1, else by name. On a find, id becomes the row's id; a host window named
// "dlgInputEx" also gets it through its SetObjID(qint64) slot.
void UpdateCtrlByHTB(lwfields::ControlItems *panel, const QString &name, qint64 &id);
void UpdateCtrlByHTXMB(lwfields::ControlItems *panel, const QString &name, qint64 &id);
bool UpdateCtrlCodeByName(lwfields::ControlItems *panel, const QString &fieldName, qint64 &id);

} // namespace mdlControl

#pragma once
// mdlSystem, field key to shared drop-down list: the fields that offer the same list (department,
// indepartment ... all offer "Department") lead to one Pub_TypeList row, whose ID the code-list editor
// needs. A list that does not exist yet is created on request, empty, with an ID below every existing one
// (never 0, which means "no list"), and added to gDicTypeList so the next fill of this run finds it.
//
// Threading: UI thread (may ask one question through the dialog hub). Errors: nothing throws; a failing
// read or write gives 0 and one line in the error log. The code reaches the database as a bound value.
#include <QString>

namespace mdlSystem {

// The shared list code of a field key (compared without regard to case); an unmapped key as given.
QString TypeListCodeOfField(const QString &fieldKey);
// The ID of the field's list; 0 when there is none and the user declined to create it, or on failure.
int GetTypeListID(const QString &fieldKey);

} // namespace mdlSystem

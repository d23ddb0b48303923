#pragma once
// Moves the values of an entry panel between its field controls and the current row of a record set,
// in either direction, paired by field name and converted by control kind and field kind. A few field
// names have rules of their own: never moved ("pwdex", "oldpwd", "groupname", "objname"), ids kept in
// drop-down item data (the id-list names), the employment state that enables "LZDate", the member
// discount kinds ("yhtype" / "YHTypeVal", "memgrade" / "YHAgio") and the depreciation method
// ("zjmethod" / "zjtype"). It never moves, adds or updates rows: the host positions the set first and
// updates it afterwards.
// Dates move as QDate / QDateTime; "1901-01-01" is the no-date value of a picker and saves as Null.
// Threading: UI thread only.
// Errors: a field the record set lacks is passed over. A value that cannot be taken (a check-box value
// that is no truth value, numeric text that is no number, a value the column refuses) stops the pass
// with a message naming the field and a line in the error log; the result is false and the fields
// after it are untouched.
#include <QString>

#include <optional>

class Recordset;

namespace lwfields {
class ControlItem;
class ControlItems;
}

namespace mdlControl {

bool SerialAdoRs(lwfields::ControlItems *panel, Recordset *rs, bool load);
bool IsNotSerialField(const QString &fieldName);
// Drop-downs selected by their item text on load ("zjmethod").
bool IsListByText(const lwfields::ControlItem *item);
// The id-list names: drop-downs whose saved value is the selected item's id.
bool IsIdListField(const QString &fieldName);
// A number typed into a numeric field: blanks around it and grouping commas allowed, an empty text is
// 0; nullopt for anything else ("12abc").
std::optional<double> NumericEntry(const QString &text);
// The refusal of the text of the drop-down `item` of `panel` that is none of its list's entries (a fragment, a
// misspelling, the tree's root 所有, which the department and warehouse lists do not offer), naming the field and
// the entries; empty when the text is empty, one of the entries, `stored` (what the record already holds, so an
// older record stays editable) or when the list is not filled.
QString ListEntryRefusal(const lwfields::ControlItems *panel, const lwfields::ControlItem *item, const QString &stored);

} // namespace mdlControl

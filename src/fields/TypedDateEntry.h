#pragma once

#include <QDate>
#include <QString>

class QDateTimeEdit;

namespace lwfields {

// Whole-date typing for a date picker outside the entry forms (whose date fields have it already): a
// printable key opens a text box over the picker and Enter or leaving the box reads its whole text as a date,
// so a date typed or scanned into the picker is never bent section by section into another one. A text that
// names no date, or one outside `first`..`last` (when given), is refused with a message naming the field
// `caption`, and the picker keeps its date.
void AttachTypedDateEntry(QDateTimeEdit *edit, const QString &caption, const QDate &first = QDate(),
                          const QDate &last = QDate());
// Reads what is being typed into the picker, as leaving the box would; false when the text was refused (the
// message is shown). True when nothing is being typed.
bool CommitTypedDate(QDateTimeEdit *edit);

} // namespace lwfields

#pragma once
// The rules of a repair record (record type 6003) that are not a field's own: when the repair counts as
// finished and what its end date then shows, and the line of the requisition that takes one of its spare
// parts out of the parts store.
// Pure: no widgets, no database. Threading: any.
#include "bills/mdlJxcLines.h"

#include <QDate>
#include <QString>

class clsMtl;

namespace lweditor {

// The picker's "no date" value (stored as Null).
QString NoDateText();

// The state list's finished state ("已完成"; "已结束" is read the same).
bool RepairFinished(const QString &state);

// The end date a repair shows once its state is `state`: none while the repair is not finished, today
// when it is finished and has no end date yet, else the date it has.
QString RepairEndDateText(const QString &state, const QString &endDate, const QDate &today);

// The requisition line of a spare part: its goods, quantity and price as the repair costed them, with
// the list price, discount and deal price a reopened bill reads its price from (a line without them shows
// price 0).
mdlJxc::BillLine RepairRequisitionLine(const clsMtl &part);

} // namespace lweditor

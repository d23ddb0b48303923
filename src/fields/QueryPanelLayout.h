#pragma once
// The two-column layout of a query panel, as pure numbers: a number column becomes a from/to pair of
// text boxes, a date column a period drop-down with a from/to pair of date pickers (both lines wide), any
// other column a drop-down. A range that would start in the second column moves to the next line.
// Threading: any thread. Errors: none.
#include "fields/EntryPanelLayout.h"

#include <vector>

namespace lwfields {

enum class QueryColumnKind { List, NumberRange, DateRange };

struct QueryColumnDef {
    QString key;
    QString title;
    int dataType = 0; // 7 date; 3 or 5 number; anything else a list
};

QueryColumnKind QueryKindOf(int dataType);

// Planned controls; `tag` is the column a range control stands for, and `initial` names the picker's
// starting value: "from" (1900-01-01) or "to" (tomorrow), empty for other controls. Period drop-downs
// have `period` set.
struct PlannedQueryControl {
    PlannedControl control;
    QString tag;
    QString initial;
    bool period = false;
    bool allEntry = false; // a list drop-down that starts with the entry "所有"
};

std::vector<PlannedQueryControl> PlanQueryPanel(const EntryLayoutSettings &s, const std::vector<QueryColumnDef> &columns);

} // namespace lwfields

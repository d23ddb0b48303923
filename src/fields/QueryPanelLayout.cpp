/*
 * Turns the query columns of a panel into planned controls placed on a two-column grid, as plain
 * numbers. QueryKindOf sorts each column by data type. PlanQueryPanel walks the columns in order
 * with a slot counter `c` (2 is the first column, 4 the second, 6 means wrap) and a row top `y`. A
 * list column takes one slot, while a number or date range takes both. Each control is appended to
 * the result in the order it is planned.
 */
#include "fields/QueryPanelLayout.h"

namespace lwfields {

QueryColumnKind QueryKindOf(int dataType)
{
    if (dataType == 7)
        return QueryColumnKind::DateRange;
    if (dataType == 3 || dataType == 5)
        return QueryColumnKind::NumberRange;
    return QueryColumnKind::List;
}

std::vector<PlannedQueryControl> PlanQueryPanel(const EntryLayoutSettings &s, const std::vector<QueryColumnDef> &columns)
{
    std::vector<PlannedQueryControl> out;
    // One column step is label, box and gap. For example, lblWidth 1000, colWidth 2000 and
    // spaceColWidth 200 give pitch 3200 and box width w 2200.
    const int pitch = s.lblWidth + s.colWidth + s.spaceColWidth;
    const int w = pitch - s.lblWidth;
    const int h = s.rowHeight;
    int y = 120;
    int c = 2;
    int previousHeight = 0;
    // The returned reference points into `out` and is invalid after the next push_back, so callers
    // set `period`, `initial` or `allEntry` in the same statement.
    auto add = [&](int kind, const QString &code, const QString &caption, int left, int top, int width, int dataType,
                   const QString &tag = QString()) -> PlannedQueryControl & {
        PlannedQueryControl p;
        p.control.kind = kind;
        p.control.code = code;
        p.control.caption = caption;
        p.control.left = left;
        p.control.top = top;
        p.control.width = width;
        p.control.height = h;
        p.control.dataType = dataType;
        p.tag = tag;
        out.push_back(p);
        return out.back();
    };
    for (const QueryColumnDef &col : columns) {
        const QueryColumnKind kind = QueryKindOf(col.dataType);
        // A range needs both columns, so one that would start in the second column forces a wrap.
        if (kind != QueryColumnKind::List && c == 4)
            c = 6;
        if (c == 6) {
            c = 2;
            // Rows are spaced by the previous row's height plus the row gap, and no wrap happens
            // after the last column.
            y += s.spaceRowHeight + previousHeight;
        }
        // c=2 gives x=120 and c=4 gives x=120+pitch, so 3320 with the numbers above.
        const int x = 120 + (c / 2 - 1) * pitch;
        const int cl = x + s.lblWidth - s.spaceColWidth;
        add(-1, col.key, col.title, x, y + 50, s.lblWidth, 0);
        const QString start = col.key + QStringLiteral("start");
        const QString end = col.key + QStringLiteral("end");
        // This is the box position of the second column, where the end box of a range goes.
        const int secondLeft = x + pitch + s.lblWidth - s.spaceColWidth;
        switch (kind) {
        case QueryColumnKind::NumberRange:
            add(0, start, col.title + QStringLiteral("从"), cl, y, w, col.dataType, col.key);
            add(-1, end, QStringLiteral("至"), x + pitch, y, s.lblWidth, 0);
            add(0, end, col.title, secondLeft, y, w, col.dataType, col.key);
            c += 2;
            break;
        case QueryColumnKind::DateRange:
            add(1, col.key, col.title, cl, y, 1200, 0, col.key).period = true;
            add(2, start, col.title + QStringLiteral("从"), cl + 1300, y, w - 600, col.dataType, col.key).initial =
                QStringLiteral("from");
            add(-1, end, QStringLiteral("至"), x + pitch + 900, y, s.lblWidth, 0);
            add(2, end, col.title, secondLeft, y, w - 600, col.dataType, col.key).initial = QStringLiteral("to");
            c += 2;
            break;
        case QueryColumnKind::List:
            add(1, col.key, col.title, cl, y, w, 0).allEntry = true;
            break;
        }
        previousHeight = h;
        // A range adds 2 in its case and 2 here, so c goes from 2 to 6 and the next column wraps.
        c += 2;
    }
    return out;
}

} // namespace lwfields

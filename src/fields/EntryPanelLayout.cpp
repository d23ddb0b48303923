/*
 * Turns entry field definitions into a flat list of planned controls, all in twips. Each field
 * gives a caption (none for style 3), the control of its style and up to two buttons. A field
 * whose row number differs from the previous field's starts a new row below it. The plan carries
 * the row height and the number of rows taken.
 */
#include "fields/EntryPanelLayout.h"

#include "core/SystemConv.h"

#include <algorithm>

namespace lwfields {

namespace {
constexpr int kEntryMargin = 120;
constexpr int kCaptionDrop = 50;
constexpr int kButtonWidth = 350;
constexpr int kViewButtonWidth = 700;
} // namespace

int EntryFieldLeft(const EntryLayoutSettings &s, int col)
{
    // Columns are counted in halves: col 2 lies on the margin, col 4 one pitch further. Example:
    // lblWidth 1000, colWidth 2000, spaceColWidth 200 give a pitch of 3200, so col 3 is at 120 +
    // 0.5 × 3200 = 1720.
    const double pitch = double(s.lblWidth) + s.colWidth + s.spaceColWidth;
    return lwconv::roundHalfEven(kEntryMargin + (col / 2.0 - 1.0) * pitch);
}

EntryPanelPlan PlanEntryPanel(const EntryLayoutSettings &s, const std::vector<EntryFieldDef> &fields)
{
    EntryPanelPlan plan;
    plan.rowHeight = s.rowHeight;
    const int pitch = s.lblWidth + s.colWidth + s.spaceColWidth;
    int top = kEntryMargin;
    int previousRow = 0;
    int previousHeight = 0;
    for (const EntryFieldDef &f : fields) {
        const int left = EntryFieldLeft(s, f.col);
        // The drop uses the last field's height, not the tallest in the row. Example: with
        // rowHeight 300 and spaceRowHeight 60, the first field of row 1 starts at 120 + 0 + 60 =
        // 180, and the next row at 180 + 300 + 60 = 540.
        const bool newRow = f.row != previousRow;
        if (newRow)
            top += previousHeight + s.spaceRowHeight;
        // A field spans colCount pitches less its own label: with the figures above, one column
        // gives 3200 − 1000 = 2200 twips.
        const int width = pitch * f.colCount - s.lblWidth;
        const int height = s.rowHeight * f.rowCount;
        previousHeight = height;
        // The control starts SpaceColWidth before the label's end: 120 + 1000 − 200 = 920 for a
        // field at col 2.
        const int controlLeft = left + s.lblWidth - s.spaceColWidth;
        const int buttonLeft = controlLeft + width;
        // Caption lines have no field code, so one is made from row and column: row 3, col 2 gives
        // "rem_ark32".
        const QString code = f.style == 8 ? QStringLiteral("rem_ark%1%2").arg(f.row).arg(f.col) : f.code;
        const QString caption = f.notNull == 1 ? f.title + QLatin1Char('*') : f.title;
        // Style 7 is planned as a text control, but the caption test below still uses the original
        // style.
        const int style = f.style == 7 ? 0 : f.style;

        // The returned reference is to the element just pushed, so it is valid only until the next
        // add; each caller sets its fields at once.
        auto add = [&](int kind, const QString &c, const QString &text, int l, int t, int w, int h) -> PlannedControl & {
            PlannedControl p;
            p.kind = kind;
            p.code = c;
            p.caption = text;
            p.left = l;
            p.top = t;
            p.width = w;
            p.height = h;
            plan.controls.push_back(p);
            return plan.controls.back();
        };
        if (f.style == 8) {
            add(-1, code, caption, left, top + kCaptionDrop, s.lblWidth + width, height).captionLine = true;
        } else if (f.style != 3) {
            PlannedControl &c = add(-1, code, caption, left, top + kCaptionDrop, s.lblWidth, height);
            c.captionEnd = controlLeft;
            // The control of the column before ends SpaceColWidth before this caption; the first column has
            // the panel's margin.
            c.captionRoom = std::max(0, std::min(s.spaceColWidth, left));
        }
        const QString lower = code.toLower();
        switch (style) {
        case 0: {
            PlannedControl &p = add(0, code, caption, controlLeft, top, width, height);
            // A text field spanning more than one row becomes multi-line; the codes "pwd" and
            // "pwdex", in any letter case, get a masked entry.
            p.isMul = f.rowCount > 1 ? 1 : 0;
            p.dataType = f.dataType;
            p.notNull = f.notNull;
            p.locked = f.isLocked == 1;
            p.masked = lower == QLatin1String("pwd") || lower == QLatin1String("pwdex");
            break;
        }
        case 1: {
            PlannedControl &p = add(1, code, caption, controlLeft, top, width, height);
            p.notNull = f.notNull;
            p.cmbStyle = f.cmbStyle;
            p.locked = f.isLocked == 1;
            break;
        }
        case 2:
            // Style 2's control carries dataFormat, not dataType, in its dataType slot.
            add(2, code, caption, controlLeft, top, width, height).dataType = f.dataFormat;
            break;
        case 3:
            add(3, code, caption, controlLeft, top, width, height);
            break;
        default:
            break; // caption lines and unknown styles: the caption only
        }
        if (f.hasButton == 1) {
            add(4, code, QStringLiteral("..."), buttonLeft, top, kButtonWidth, height);
            // A "filepath" field gets a second, wider button right after the first, coded with
            // "open" appended.
            if (lower == QLatin1String("filepath"))
                add(4, code + QStringLiteral("open"), QStringLiteral("查看"), buttonLeft + kButtonWidth, top,
                    kViewButtonWidth, height);
        } else if (f.hasButton == 2) {
            add(6, code, QStringLiteral("..."), buttonLeft, top, kButtonWidth, height);
        }
        // Only the first field of a row adds its rowCount to the row total.
        if (newRow)
            plan.rows += f.rowCount;
        previousRow = f.row;
    }
    return plan;
}

} // namespace lwfields

#pragma once
// The layout of an entry panel from its field-definition rows, as pure numbers: where each caption,
// control, "..." button, up-down and view button goes (twips), which kind each gets, and the panel's
// row height and row count. Nothing here touches a widget, so the formulas are tested on numbers.
// Threading: any thread. Errors: none; invalid rows are the reader's concern (mdlControlBuilders.h).
#include <QString>

#include <vector>

namespace lwfields {

struct EntryLayoutSettings {
    int lblWidth = 0;
    int colWidth = 0;
    int rowHeight = 0;
    int spaceColWidth = 0;
    int spaceRowHeight = 0;
};

struct EntryFieldDef {
    QString code;
    QString title;
    int style = 0;     // 0 text, 1 drop-down, 2 date, 3 check box, 7 rich text, 8 caption line
    int row = 0;
    int col = 0;       // the designer's cell column: 2n for the n-th layout column
    int rowCount = 0;
    int colCount = 0;
    int hasButton = 0; // 1 "...", 2 up-down
    int dataType = 0;
    int dataFormat = 0;
    int isLocked = 0;
    int notNull = 0;
    int cmbStyle = 0;
};

// One AddCtrl call and what the builder does to the control afterwards.
struct PlannedControl {
    int kind = 0; // -1 caption, 0 text, 1 drop-down, 2 date, 3 check box, 4 button, 6 up-down
    QString code;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0;
    int isMul = 0, dataType = 0, notNull = 0, cmbStyle = 0;
    bool locked = false;      // text and drop-down: read-only, button face
    bool masked = false;      // password text
    bool captionLine = false; // a blue caption across the field's span
    // A field's caption: where its control begins (the control covers the caption's last SpaceColWidth),
    // and how far the caption may reach to the left of `left` into the free space before it, so that a
    // caption too long for the visible part (a required mark "*" after four characters) can still be read.
    int captionEnd = 0;
    int captionRoom = 0;
};

struct EntryPanelPlan {
    std::vector<PlannedControl> controls; // per field: caption, control, button(s)
    int rowHeight = 0;
    int rows = 0;
};

// Field left x: 120 + (col / 2 - 1) x pitch, rounded halves to even.
int EntryFieldLeft(const EntryLayoutSettings &s, int col);
EntryPanelPlan PlanEntryPanel(const EntryLayoutSettings &s, const std::vector<EntryFieldDef> &fields);

} // namespace lwfields

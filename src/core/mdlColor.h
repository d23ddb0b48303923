#pragma once
// Colour settings: the product's colour table (SoftParm.TableColor rows of type ColorObjID in the
// account database) edited in a grid, and the two program-wide colour arrays. Item n has its fore and
// back colour at index n + 1; item 9's back colour is the program setting "ObjBackColor9".
// Colours are 32-bit values of the system: an RGB value (0x00BBGGRR) or a system colour with the top
// bit set (0x80000005 the window colour).
// The editing grid: column 1 "Name1" (类别), 2 "Name2" (名称), 3 "ForeColor" (前景颜色), 4 "BackColor"
// (背景颜色); each row's data holds the item's ID; the row's colours are the cell colours of columns 1
// and 2, columns 3 and 4 show them as swatches.
// Threading: user-interface thread.
// Errors: LoadColorGrid logs a failure and keeps the rows added so far; SaveColorGrid writes all rows in
// one transaction and, when a statement fails, logs it, writes nothing and returns false; PickCellColor passes over a cell outside the grid; nothing throws.
#include <QString>
#include <QtGlobal>

namespace lw::ui {
class FlexGrid;
}

inline constexpr int kColorItems = 22; // indexes 0 to 21 (items -1 to 20)
extern qint32 gColorFore[kColorItems];
extern qint32 gColorBack[kColorItems];

namespace mdlColor {

// Fills the grid from the colour table, with the colours of the arrays.
void LoadColorGrid(lw::ui::FlexGrid *grid);
// Writes the grid's colours to the table, the arrays and the setting "ObjBackColor9"; false (nothing
// written, arrays and setting unchanged) when the table could not be written.
bool SaveColorGrid(lw::ui::FlexGrid *grid);
// The colours of section Color of kvsys.ini into items 0 to 10 and the grid's text colours.
void ResetColorGrid(lw::ui::FlexGrid *grid);
// The colour dialog for the colour cell (row, col), starting at that cell's back colour, titled
// "字体颜色" in the column keyed "ForeColor" and "背景颜色" elsewhere. A chosen colour goes into `colour`,
// becomes the fore colour (ForeColor column) or back colour (any other) of the row's two text cells and
// the back colour of the swatch cell. Cancelled: nothing changes, `colour` included.
void PickCellColor(lw::ui::FlexGrid *grid, int row, int col, qint32 &colour);

// A colour as the settings store keeps it: a decimal 32-bit number (0x80000005 is -2147483643), or
// a hexadecimal text written "0x80000005" or "&H80000005"; anything else reads as 0.
qint32 ColorFromText(const QString &text);

} // namespace mdlColor

namespace mdlJxc {

// Fills the colour arrays from the product's colour table of the open account set (gDbAdo) and item
// 9's back colour from the setting "ObjBackColor9" (default the window colour). An item outside -1 to
// 20 stops the load with a log line. Run when an account set has been opened.
void InitGridColorDispFromDB();

} // namespace mdlJxc

#pragma once
// mdlGridEx (special columns): columns added to a laid-out grid at run time -- one per size of a goods'
// size group, the approval check/note columns of record browsers -- and whole-row colours taken from the
// code-list entries shown in a layout's colour columns (GridDisp rows with FlagC > 0).
//
// Threading: UI thread only (grids are widgets; the colour-dictionary cache is unguarded).
// Errors: GridUpdateSizeColList, GridAddAuthCols, GridSetColor and GetDicColorKey write any failure to the
//       error log (source "mdlGridEx") and stop, leaving the columns already added; GetDicColorKey then
//       returns null. GridSetAuthColHidden lets a grid error reach its caller. No message is shown.
#include "core/clsCalcParm.h"
#include "lists/CalcParmDic.h"

#include <QList>
#include <QString>

#include <memory>

class Quarrydb11;

namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// The sizes of a size group in the group's order (Key = id + "K", Code, name); empty when the group has
// none or the account set cannot be read (logged).
QList<clsCalcParm> SizesOfGroup(int sizeGroupId);

// Shows the size columns of the group directly before "SizeEx" (at the end of a grid without it), hiding
// those of other groups; a size group unknown to gDicSizeGroup leaves the grid as it is. A totals grid
// gets the same columns without header texts.
void GridUpdateSizeColList(int sizeGroupId, lw::ui::FlexGrid *grid, bool totalsGrid);

// A list of users (main table Sys_Users) shows the name of each user's permission group in its "PermID"
// column; the cells keep the group's number, by which the list sorts and saves. A user in no group (0) shows
// nothing; a number no group has any more shows as it is. Other lists are left as they are.
void GridShowPermGroupNames(lw::ui::FlexGrid *grid, const QString &mainTable, Quarrydb11 *db);

// State 1: @IsLock, @AuthPass, @AuthNoPass, @AuthNote from position 1; any other state: @IsLock,
// @AuthSubmit. @IsLock is hidden; @AuthNote takes free text.
void GridAddAuthCols(lw::ui::FlexGrid *grid, int authState);
void GridSetAuthColHidden(lw::ui::FlexGrid *grid, bool hidden);

// Colours every data row whose text in a colour column names an entry of that column's code list (the
// code list whose Code is the column key). A colour column the grid lacks is skipped.
void GridSetColor(lw::ui::FlexGrid *grid, int gridType);

// The colour dictionary of a code list: entries keyed by name + "K", Value the colour number; entries
// without colour are left out and the first of two equal names wins. Cached for the run.
std::shared_ptr<const CalcParmDic> GetDicColorKey(const QString &code);
// Drops the cached colour dictionary of one code list (all of them with an empty code), so the next
// colouring reads the edited list.
void DropColorDicCache(const QString &code = QString());

} // namespace mdlGridEx

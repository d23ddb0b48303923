#pragma once
// SheetClipboard: the template designer's copy, cut and paste of cells, headless.
//
// Role: a copied block is itself a small ReportSheet (its cells with every format, and the merged ranges
//       that lie inside it), so the designer can hand it between windows through the clipboard in the
//       sheet's own JSON under kSheetCellsMimeType, and beside it as tab-separated text for other
//       programs. A copy that cuts through a merged range grows to take the whole range, as spreadsheets do.
//       Pasting a block replaces the target cells with their formats; merged ranges the target area
//       touches are dissolved first (their texts stay) and the block's own merges are laid down. Pasting
//       text from another program sets texts only and keeps the target cells' formats. The sheet grows
//       when the pasted block reaches past its last row or column.
// Threading: as ReportSheet, one thread. No widgets.
// Errors: nothing throws. A range or target outside the sheet yields an empty block / returns false and
//       leaves the sheet unchanged; text that is not tab-separated is one cell per line.
#include "platform/print/ReportSheet.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lwprint {

inline constexpr char kSheetCellsMimeType[] = "application/x-ledgerwyn-sheet-cells";

// The range (r1..r2, c1..c2 in any order) widened until no merged range crosses its edge.
SheetRange clipRangeWithMerges(const ReportSheet &sheet, int r1, int c1, int r2, int c2);

// The block of cells of the range, widened over merges; an empty sheet (0 rows) when the range is not
// inside the sheet.
ReportSheet copySheetCells(const ReportSheet &sheet, int r1, int c1, int r2, int c2);
// Copy, then the cut cells go back to default cells and their merges are dissolved.
ReportSheet cutSheetCells(ReportSheet &sheet, int r1, int c1, int r2, int c2);
// Lays the block with its top-left cell at (r, c).
bool pasteSheetCells(ReportSheet &sheet, const ReportSheet &block, int r, int c);

// Tab-separated texts of the block, rows ending in a line feed; a text holding a tab, a line break or a
// double quote is quoted with its quotes doubled, the form spreadsheet programs exchange.
QString sheetCellsToText(const ReportSheet &block);
// The rows of tab-separated text (CR LF or LF line ends, quoted fields as above).
std::vector<QStringList> sheetTextRows(const QString &text);
// Sets the texts with the first at (r, c); formats and merges of the target stay.
bool pasteSheetTexts(ReportSheet &sheet, const std::vector<QStringList> &rows, int r, int c);

} // namespace lwprint

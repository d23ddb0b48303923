#pragma once
// mdlSystem (shell part): the contents of the command panels' lists. A page's function and related-function
// entries are the rows of ListViewPos / ListRelViewPos of the configuration database (gDbSys), read in
// their stored order and positions; storing a layout rewrites all rows of the page from the list in one
// transaction, so a failure leaves the page as it was. The report list shows the report catalogue's
// (AnlyList) reports of the page's report group.
// Threading: user-interface thread only.
// Errors: nothing throws. A read that fails leaves the list empty, a store that fails changes nothing;
// both return false and write the reason to the error log (and to *error when given).
#include <QString>

class CommandList;

namespace mdlSystem {

// Fills the list (its Tag names the table) with the page's entries, ordered by their stored number.
bool LoadListViewPos(CommandList *list, int page);
// Replaces the page's rows of the list's table with the list's entries, numbered 1 to n in list order.
bool SaveListViewPos(CommandList *list, int page, QString *error = nullptr);
// Fills the list with the reports of the page's group (hidden ones too while gShowHideRpt is 1).
bool LoadRptList(CommandList *list, int page);

// The report group of a page: a few combined pages map to their group, and page numbers 131 to 155 fold
// back to the group number below them; every other page is its own group.
int RptGroupOfPage(int page);

} // namespace mdlSystem

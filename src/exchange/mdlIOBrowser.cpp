/*
 * Finds the record browser behind a window by walking up the window's parents. It also collects
 * that browser's group, main and property tables for the database export.
 */
#include "exchange/mdlIOBrowser.h"

#include "records/dialog/dlgCustomer.h"
#include "records/frmDocument.h"

namespace mdlIO {

frmDocument *BrowserOf(QWidget *window)
{
    // The first match up the parent chain wins. A dialog yields its core browser, and reaching the
    // top yields nullptr.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *doc = dynamic_cast<frmDocument *>(w))
            return doc;
        if (auto *dlg = dynamic_cast<dlgCustomer *>(w))
            return dlg->core();
    }
    return nullptr;
}

lwexchange::ListTables BrowserTables(const frmDocument *doc)
{
    lwexchange::ListTables t;
    if (!doc)
        return t;
    t.group = doc->GetTableGroup();
    t.main = doc->GetTableName();
    // Each property table is kept once, without regard to case, and the main and group tables are
    // left out. With main "Items", the list "P|p|items" gives just P.
    for (const QString &p : lwexchange::SplitPropList(doc->GetTablePropList()))
        if (!t.props.contains(p, Qt::CaseInsensitive) && p.compare(t.main, Qt::CaseInsensitive) != 0
            && p.compare(t.group, Qt::CaseInsensitive) != 0)
            t.props.append(p);
    return t;
}

} // namespace mdlIO

#pragma once
// The property-tab descriptors of a record browser, read from the configuration rows that define them:
// main tabs (TabPropM) and sub-tabs (TabPropInfo) of a property id, or the record types listed in a record
// type's PropIDList (DBTblList rows); and the tab shown first from the remembered index.
//
// Threading: UI thread (the configuration database is the program-wide one). Errors: a column a row lacks
// leaves its field at the default; a failing read gives no descriptors and names the failure in `error`.
#include "fields/clsProp.h"

#include <QList>
#include <QString>

#include <memory>

class Quarrydb11;

namespace lwrecords {

// The main tabs of a property id, in OrderNo order.
QList<lwfields::clsProp> ReadMainTabs(const std::shared_ptr<Quarrydb11> &cfg, int propId, QString *error = nullptr);
// The sub-tabs: of a main tab's ObjID (objId above 0) or of the whole property id; with propId -1 the record
// types of `propIdList` (DBTblList IDs) in ID order, all visible.
QList<lwfields::clsProp> ReadSubTabs(const std::shared_ptr<Quarrydb11> &cfg, int propId, int objId,
                                     const QString &propIdList, QString *error = nullptr);
// The tab to show first: the remembered index, or the next one when it is hidden (one step only); 0 when
// the remembered index is out of range.
int FirstTab(const QList<lwfields::clsProp> &tabs, int remembered);
// The property id whose tabs a window shows: its own when set, else the soft id (4213 reads 34's tabs).
int PropIdOf(int softId, int propId);

} // namespace lwrecords

#pragma once
// mdlJxc (colour and size dictionaries): the colour and size groups with their members, held in memory
// after login so that bill lines and the goods catalogue offer a group's colours or sizes without a read.
// gDicColor / gDicSize: group ID + "K" -> the group's members (member ID + "K" -> clsCalcParm with Key,
// Code and name), groups in their OrderNo order, members in their own OrderNo order. The list texts
// ("#id;name|#id;name") stay gStrColorGroupList / gStrSizeGroupList (lists/mdlSystemLists.h).
// The dictionaries can be rebuilt at any time (the goods catalogue does after editing colours and sizes).
// A member listed twice in one group is taken once; the group goes on with its next member.
// Threading: UI thread. Errors: logged ("InitFZGroupDic", "InitColorSizeDicChild"); what could be read
//       is kept, a missing table leaves its dictionary empty.
#include "lists/CalcParmDic.h"

#include <QHash>
#include <QList>
#include <QString>

// An ordered dictionary of member dictionaries.
using FZGroupDic = OrderedDic<CalcParmDic>;

extern FZGroupDic gDicColor;
extern FZGroupDic gDicSize;

namespace mdlJxc {

// kind "Color" or "Size": FZ_<kind>Group by OrderNo, each group's members from FZ_<kind>Rel/FZ_<kind>.
// `groups` (when given) receives the groups alone, "K" + ID -> clsCalcParm (Key, name), for the readers
// that only test a group.
void InitFZGroupDic(const QString &kind, FZGroupDic &dic, QString &listText, CalcParmDic *groups = nullptr);
void InitColorSizeDicChild(const QString &kind, int groupId, CalcParmDic &members);

} // namespace mdlJxc

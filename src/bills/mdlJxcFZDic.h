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
class FZGroupDic {
public:
    bool Add(const QString &key, const CalcParmDic &members)
    {
        if (m_index.contains(key))
            return false;
        m_index.insert(key, int(m_items.size()));
        m_keys.append(key);
        m_items.append(members);
        return true;
    }
    bool Exists(const QString &key) const { return m_index.contains(key); }
    const CalcParmDic *Item(const QString &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? nullptr : &m_items[*it];
    }
    int Count() const { return int(m_items.size()); }
    void Clear()
    {
        m_index.clear();
        m_keys.clear();
        m_items.clear();
    }
    const QList<QString> &Keys() const { return m_keys; }

private:
    QHash<QString, int> m_index;
    QList<QString> m_keys;
    QList<CalcParmDic> m_items;
};

extern FZGroupDic gDicColor;
extern FZGroupDic gDicSize;

namespace mdlJxc {

// kind "Color" or "Size": FZ_<kind>Group by OrderNo, each group's members from FZ_<kind>Rel/FZ_<kind>.
// `groups` (when given) receives the groups alone, "K" + ID -> clsCalcParm (Key, name), for the readers
// that only test a group.
void InitFZGroupDic(const QString &kind, FZGroupDic &dic, QString &listText, CalcParmDic *groups = nullptr);
void InitColorSizeDicChild(const QString &kind, int groupId, CalcParmDic &members);

} // namespace mdlJxc

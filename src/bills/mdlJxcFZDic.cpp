/*
 * Reads colour or size groups and their members from the FZ_ tables into ordered dictionaries.
 * InitFZGroupDic walks the groups in OrderNo order, fills each group's members through
 * InitColorSizeDicChild, and joins "#id;name" entries with "|" into the list text. When given, the
 * groups dictionary receives the groups alone. Both functions clear their outputs first, so a
 * closed database or failed read leaves them empty, and a read that stops partway keeps what was
 * added.
 */
#include "bills/mdlJxcFZDic.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

FZGroupDic gDicColor;
FZGroupDic gDicSize;

namespace mdlJxc {

namespace {

// Only these two kinds are accepted, because the kind is pasted straight into table names in the
// SQL text.
bool fzKindValid(const QString &kind)
{
    return kind == QLatin1String("Color") || kind == QLatin1String("Size");
}

} // namespace

void InitColorSizeDicChild(const QString &kind, int groupId, CalcParmDic &members)
{
    members.Clear();
    if (!fzKindValid(kind) || !gDbAdo || !gDbAdo->IsOpen())
        return;
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select R.ObjID, B.ID, B.OrderNo, B.Code, B.Name From FZ_") + kind
                                       + QStringLiteral("Rel R Inner Join FZ_") + kind
                                       + QStringLiteral(" B On R.ID = B.ID Where R.ObjID = ? Order By B.OrderNo, B.ID"),
                                   {groupId});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitColorSizeDicChild"), QString::number(groupId),
                              gDbAdo->GetLastError());
        return;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        clsCalcParm p;
        // The member key is the ID followed by "K", e.g. ID 12 gives "12K"; an ID that does not
        // start with a number reads as 0.
        p.Key = QString::number(lwconv::leadingLongOrZero(rs->Fields(1).Text())) + QLatin1Char('K');
        p.Code = rs->Fields(3).Text();
        p.name = rs->Fields(4).Text();
        if (!members.Add(p.Key, p))
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitColorSizeDicChild"),
                                  QString::number(groupId), QStringLiteral("重复的成员 %1 已跳过").arg(p.Key));
    }
}

void InitFZGroupDic(const QString &kind, FZGroupDic &dic, QString &listText, CalcParmDic *groups)
{
    dic.Clear();
    listText.clear();
    if (groups)
        groups->Clear();
    if (!fzKindValid(kind) || !gDbAdo || !gDbAdo->IsOpen())
        return;
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select ID, Name From FZ_") + kind + QStringLiteral("Group Order By OrderNo"));
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitFZGroupDic"), kind, gDbAdo->GetLastError());
        return;
    }
    QStringList entries;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = lwconv::leadingLongOrZero(rs->Fields(0).Text());
        CalcParmDic members;
        InitColorSizeDicChild(kind, id, members);
        // In the dictionary the "K" follows the group ID, while the groups dictionary below puts
        // it in front: group 5 is "5K" here but "K5" there.
        const QString key = QString::number(id) + QLatin1Char('K');
        if (!dic.Add(key, members)) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitFZGroupDic"), kind,
                                  QStringLiteral("重复的分组 %1 已跳过").arg(key));
            // A duplicate group is logged and adds neither a list-text entry nor a groups entry.
            continue;
        }
        entries << QLatin1Char('#') + QString::number(id) + QLatin1Char(';') + rs->Fields(1).Text();
        if (groups) {
            clsCalcParm g;
            g.Key = QLatin1Char('K') + QString::number(id);
            g.name = rs->Fields(1).Text();
            groups->Add(g.Key, g);
        }
    }
    listText = entries.join(QLatin1Char('|'));
}

} // namespace mdlJxc

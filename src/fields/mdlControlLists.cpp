#include "fields/mdlControlLists.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlReactions.h"
#include "lists/mdlSystemLists.h"

#include <QComboBox>

namespace mdlControl {

std::function<QString(const QString &)> &GroupPermSqlProvider()
{
    static std::function<QString(const QString &)> provider;
    return provider;
}

QString GroupFilter(const QString &groupTable)
{
    const auto &provider = GroupPermSqlProvider();
    const QString filter = provider ? provider(groupTable) : QString();
    return filter.trimmed().isEmpty() ? QStringLiteral(" 1=1") : filter;
}

void CtrlItems_GotFocus(lwfields::ControlItems *panel, lwfields::ControlItem *item, int gridType)
{
    if (!panel || !item || item->ControlType != lwfields::kKindCombo || !item->cmbBox())
        return;
    QComboBox *combo = item->cmbBox();
    const QString shown = item->Text();
    const QString key = lwlists::GetFieldListKey(item->FieldName.toLower()).toLower();
    auto in = [&key](std::initializer_list<const char *> keys) {
        for (const char *k : keys) {
            if (key == QLatin1String(k))
                return true;
        }
        return false;
    };
    if (key == QLatin1String("yhtype")) {
        if (const lwfields::ControlItem *kind = panel->GetItem(QStringLiteral("memcardtype")))
            ApplyMemberCardKind(panel, kind->Text());
        return;
    }
    if (key == QLatin1String("corpcity") || item->IsLoadList)
        return;
    bool writeBack = true;
    if (in({"corpcountry"})) {
        lwlists::LoadComboListBySql(combo, gDbSys, QStringLiteral("Select * From AreaGroup Where ParentID=0 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"corpprovince", "jiguan"})) {
        lwlists::LoadComboListBySql(combo, gDbSys, QStringLiteral("Select * From AreaGroup Where ParentID=1 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"corptype", "corpkind"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("CorpKind"), true, 0);
    } else if (in({"primarybusiness", "trade", "corpindustry"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("trade"), true, 0);
    } else if (in({"nation"})) {
        mdlSystem::LoadCmbList(combo, QStringLiteral("nation"), true, 0);
    } else if (in({"empman", "reqman", "pzempman", "oldempman", "newempman"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo, QStringLiteral("Select Top 50 * From RS_Employee Where  1=1"),
                                    QStringLiteral("Name"), QString(), true);
    } else if (in({"customer", "j_corpname"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo,
                                    QStringLiteral("Select Top 50 * From Pub_Customer Where ") +
                                        GroupFilter(QStringLiteral("Pub_CusGroup")),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"vender", "y_corpname"})) {
        lwlists::LoadComboListBySql(combo, gDbAdo,
                                    QStringLiteral("Select Top 50 * From Pub_Vender Where ") +
                                        GroupFilter(QStringLiteral("Pub_VenGroup")),
                                    QStringLiteral("Name"), QString(), false);
    } else if (in({"dbid"})) {
        mdlSystem::LoadCmbList(combo, item->FieldName, true, 0);
        writeBack = false;
    } else {
        mdlSystem::LoadCmbList(combo, key, true, gridType);
    }
    item->IsLoadList = true;
    if (writeBack)
        item->SetText(shown);
}

} // namespace mdlControl

/*
 * Reacts to a click on an entry-panel field: CtrlItems_Click sends drop-downs to
 * ApplyListReaction, check boxes to ApplyCheckReaction and buttons to CtrlItems_ButtonClick. The
 * list reaction picks its branch by the field's list key and reads the chosen entry's ID from the
 * combo's item data. It then enables fields, refills dependent combos or copies columns of a
 * looked-up row into other fields by name. Look-ups go through reactRow, which binds parameters
 * and logs a failing statement under the list key. The helpers skip any target field the panel
 * lacks.
 */
#include "fields/mdlControlReactions.h"
#include "fields/mdlControlPickers.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlFillIns.h"
#include "fields/mdlControlRules.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "startup/mdlSystemParm.h"

#include <QComboBox>
#include <QLineEdit>

namespace mdlControl {

namespace {

using lwfields::ControlItem;
using lwfields::ControlItems;

void reactLog(const QString &key, const QString &description)
{
    // Every reaction error goes to the log under the same source and procedure names; only the key
    // varies, so the list key shows which branch failed.
    mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("CtrlItems_Click"), key, description);
}

// The chosen ID is the item data at the current combo index, read as a 64-bit integer; a field
// with no combo or no selection gives 0, which the branches then bind or compare like any other
// ID.
qint64 reactChosenId(const ControlItem *item)
{
    const QComboBox *combo = item->cmbBox();
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->itemData(combo->currentIndex()).toLongLong();
}

// Looks the field up by name and does nothing when the panel lacks it, so one reaction can serve
// panels that show only some of its dependent fields.
void reactEnable(ControlItems *panel, const char *field, bool enable)
{
    if (ControlItem *f = panel->GetItem(QString::fromLatin1(field)))
        f->SetEnabled(enable);
}

// Same skip rule as reactEnable, applied to setting a field's text.
void reactSetText(ControlItems *panel, const char *field, const QString &text)
{
    if (ControlItem *f = panel->GetItem(QString::fromLatin1(field)))
        f->SetText(text);
}

// The first row of a bound query, or nullptr (no row, or a failure that is logged).
std::shared_ptr<Recordset> reactRow(const std::shared_ptr<Quarrydb11> &db, const QString &key, const QString &sql,
                                    const QVariantList &params)
{
    // Without a connection there is no row and no log entry.
    if (!db)
        return nullptr;
    auto rs = db->OpenRsParams(sql, params);
    if (!rs) {
        reactLog(key, db->GetLastError());
        return nullptr;
    }
    // An empty result is not logged, so most callers cannot tell it from a failure; they just
    // leave their fields as they were.
    return rs->IsEOF() ? nullptr : rs;
}

void reactRefill(ControlItem *target, const std::shared_ptr<Quarrydb11> &db, const QString &sql, bool restore)
{
    // A target without a combo is skipped; otherwise the combo is cleared and then loaded from
    // `sql` with the Name column.
    QComboBox *combo = target ? target->cmbBox() : nullptr;
    if (!combo)
        return;
    combo->clear();
    lwlists::LoadComboListBySql(combo, db, sql, QStringLiteral("Name"), QString(), restore);
}

} // namespace

void ApplyMemberCardKind(ControlItems *panel, const QString &kind)
{
    // Returns unless the panel has a yhtype field backed by a combo; the password fields are
    // touched only after this check passes.
    ControlItem *types = panel ? panel->GetItem(QStringLiteral("yhtype")) : nullptr;
    if (!types || !types->cmbBox())
        return;
    if (kind == QStringLiteral("折扣卡")) {
        types->cmbBox()->clear();
        types->SetEnabled(false);
        reactEnable(panel, "pwd", false);
        reactEnable(panel, "pwdex", false);
    } else if (kind == QStringLiteral("储值卡") || kind == QStringLiteral("计次卡")) {
        types->SetEnabled(true);
        // The two kinds split Mem_YHType by YHType: 3 for 计次卡 and every other value for 储值卡, both
        // ordered by OrderNo.
        reactRefill(types, gDbAdo,
                   kind == QStringLiteral("储值卡")
                       ? QStringLiteral("Select * From Mem_YHType Where YHType<>3 Order By OrderNo")
                       : QStringLiteral("Select * From Mem_YHType Where YHType=3 Order By OrderNo"),
                   true);
        reactEnable(panel, "pwd", true);
        reactEnable(panel, "pwdex", true);
    }
}

namespace {

void reactPaymentPlan(ControlItems *panel, ControlItem *item, const QString &key)
{
    // A missing plan and a failed query both end here with the same log line; a failed query has
    // already been logged once inside reactRow.
    auto rs = reactRow(gDbAdo, key, QStringLiteral("Select * From HT_SFJH Where ID = ?"), {reactChosenId(item)});
    if (!rs) {
        reactLog(key, QStringLiteral("收付款计划不存在"));
        return;
    }
    // Yields the column through lwconv::leadingNumber, or 0.0 when the row has no such column.
    auto num = [&](const char *column) {
        const QString c = QString::fromLatin1(column);
        return rs->HasField(c) ? lwconv::leadingNumber(rs->Text(c)) : 0.0;
    };
    // The plan's HTSFType number is kept on the chosen field's Tag. The money fields get their
    // numbers re-formatted, while YSDate and YiShouMoney are copied as text, and only when the row
    // has them.
    item->SetTag(num("HTSFType"));
    for (const char *field : {"YSMoney", "WSFMoney"})
        reactSetText(panel, field, SqlQuote::number(num(field)));
    for (const char *field : {"YSDate", "YiShouMoney"}) {
        if (rs->HasField(QString::fromLatin1(field)))
            reactSetText(panel, field, rs->Text(QString::fromLatin1(field)));
    }
}

} // namespace

void ApplyListReaction(ControlItems *panel, ControlItem *item)
{
    // The branch key is the field's list key, not its field name, so fields sharing a list react
    // alike; it is lower-cased, so every key below is compared in lower case.
    const QString key = lwlists::GetFieldListKey(item->FieldName.toLower()).toLower();
    const QString text = item->Text();
    if (key == QLatin1String("wxstate")) {
        // The shipped state list names the finished state "已完成"; "已结束" is read the same.
        reactEnable(panel, "wxenddate", text == QStringLiteral("已结束") || text == QStringLiteral("已完成"));
    } else if (key == QLatin1String("zzstate")) {
        // Only the state with ID 1 enables the leaving date.
        reactEnable(panel, "LZDate", reactChosenId(item) == 1);
    } else if (key == QLatin1String("flowid")) {
        reactSetText(panel, "flowname", text);
    } else if (key == QLatin1String("corpprovince")) {
        // Changing the province reloads the city list from the system connection, filtered by the
        // province's integer ID and showing the City column.
        ControlItem *city = panel->GetItem(QStringLiteral("CorpCity"));
        if (city && city->cmbBox()) {
            city->cmbBox()->clear();
            lwlists::LoadComboListBySql(city->cmbBox(), gDbSys,
                                        QStringLiteral("Select * From AreaCity Where ObjID=%1 Order By OrderNo")
                                            .arg(reactChosenId(item)),
                                        QStringLiteral("City"), QString(), false);
        }
    } else if (key == QLatin1String("corpcity")) {
        ControlItem *post = panel->GetItem(QStringLiteral("CorpPost"));
        const ControlItem *province = panel->GetItem(QStringLiteral("CorpProvince"));
        // The post code is copied only when both province and city have text; it comes from the
        // first column of the city's AreaCity row.
        if (post && province && !province->Text().isEmpty() && !text.isEmpty()) {
            if (auto rs = reactRow(gDbSys, key, QStringLiteral("Select * From AreaCity Where ID = ?"), {reactChosenId(item)}))
                post->SetText(rs->Fields(0).Text());
        }
    } else if (key == QLatin1String("yhtype")) {
        // gDicYHType is keyed by the chosen ID followed by "K", e.g. ID 4 looks up "4K"; an ID
        // with no entry leaves the Tag as it was.
        if (const clsCalcParm *type = gDicYHType.Item(QStringLiteral("%1K").arg(reactChosenId(item))))
            item->SetTag(SqlQuote::number(type->Value));
    } else if (key == QLatin1String("memgrade")) {
        // Starts at "1", which is kept when no grade row is found; a found Agio is re-formatted as
        // a number, and either value goes to both the Tag and the yhagio field.
        QString agio = QStringLiteral("1");
        if (auto rs = reactRow(gDbAdo, key, QStringLiteral("Select Agio From Mem_Grade Where ID = ?"), {reactChosenId(item)}))
            agio = SqlQuote::number(lwconv::leadingNumber(rs->Text(QStringLiteral("Agio"))));
        item->SetTag(agio);
        reactSetText(panel, "yhagio", agio);
    } else if (key == QLatin1String("memcardtype")) {
        ApplyMemberCardKind(panel, text);
    } else if (key == QLatin1String("sfkname")) {
        reactPaymentPlan(panel, item, key);
    } else if (key == QLatin1String("accountcode")) {
        // Bank code and bank name look each other up in Pub_Bank by the typed text: a code fills
        // AccountName, and a name fills AccountCode from BANKAccount.
        if (auto rs = reactRow(gDbAdo, key, QStringLiteral("Select Name From Pub_Bank Where Code = ?"), {text}))
            reactSetText(panel, "AccountName", rs->Text(QStringLiteral("Name")));
    } else if (key == QLatin1String("accountname")) {
        if (auto rs = reactRow(gDbAdo, key, QStringLiteral("Select BANKAccount From Pub_Bank Where Name = ?"), {text}))
            reactSetText(panel, "AccountCode", rs->Text(QStringLiteral("BANKAccount")));
    } else if (key == QLatin1String("projname")) {
        // The id given to UpdateCtrlByHTB is not read afterwards.
        qint64 id = 0;
        UpdateCtrlByHTB(panel, text, id);
    } else if (key == QLatin1String("gclb")) {
        // The Pub_TypeDetail row must match both the shown name and the chosen ID.
        if (auto rs = reactRow(gDbAdo, key, QStringLiteral("Select Code From Pub_TypeDetail Where Name = ? And ID = ?"),
                               {text, reactChosenId(item)}))
            reactSetText(panel, "GCLBCode", rs->Text(QStringLiteral("Code")));
    } else if (key == QLatin1String("department")) {
        // The code of the chosen entry itself: a name shared by two code lists must not bring the other's code.
        if (auto rs = reactRow(gDbAdo, key, QStringLiteral("Select Code From Pub_TypeDetail Where ID = ?"), {reactChosenId(item)}))
            reactSetText(panel, "deptcode", rs->Text(QStringLiteral("Code")));
        // Only when the UseGroup parameter trims to "1" does a department choice also reload BGMan
        // with the employees of that group whose AuthGrade is above 0.
        if (mdlSystem::GetParmValue(QStringLiteral("UseGroup"), QStringLiteral("0")).trimmed() == QLatin1String("1")) {
            if (ControlItem *men = panel->GetItem(QStringLiteral("BGMan"))) {
                reactRefill(men, gDbAdo,
                           QStringLiteral("Select * From v_RS_Employee where GroupID=%1 And AuthGrade>0").arg(reactChosenId(item)),
                           true);
                men->IsLoadList = true;
            }
        }
    } else if (key == QLatin1String("equiptype")) {
        if (ControlItem *sub = panel->GetItem(QStringLiteral("equiptypex"))) {
            // IsLoadList is false while the sub-type list is cleared and refilled, and it is set
            // true afterwards in every case, including an empty type.
            sub->IsLoadList = false;
            if (sub->cmbBox())
                sub->cmbBox()->clear();
            // No type, no sub-types.
            if (!text.isEmpty())
                reactRefill(sub, gDbAdo, QStringLiteral("Select * From Equip_TypeX Where EquipType=") + SqlQuote::text(text),
                           true);
            sub->IsLoadList = true;
        }
    } else if (key == QLatin1String("empman")) {
        if (auto rs = reactRow(gDbAdo, key,
                               QStringLiteral("Select NewDepartMent, Tel, MobileTel From RS_Employee Where Name = ?"), {text})) {
            // The employee's Tel goes to custom3 and the employee's department to NewDepartMent.
            reactSetText(panel, "custom3", rs->Text(QStringLiteral("Tel")));
            reactSetText(panel, "NewDepartMent", rs->Text(QStringLiteral("NewDepartMent")));
        }
    } else if (key == QLatin1String("jhtype")) {
        // Plan type ID 2 disables the last date, period unit and period; any other ID, 0 included,
        // enables them.
        const bool enable = reactChosenId(item) != 2;
        for (const char *f : {"DateL", "PeriodUnit", "Period"})
            reactEnable(panel, f, enable);
    } else if (key == QLatin1String("wxtype")) {
        // Only the 保养 type enables BYType and WXEndDate.
        const bool upkeep = text == QStringLiteral("保养");
        reactEnable(panel, "BYType", upkeep);
        reactEnable(panel, "WXEndDate", upkeep);
    } else if (key == QLatin1String("period") || key == QLatin1String("periodunit")) {
        // A change of period or of its unit recomputes DateN from DateL.
        CalcDateNByPeriod(panel);
    } else if (key == QLatin1String("dbid")) {
        reactSetText(panel, "DBName", text);
    }
}

void ApplyCheckReaction(ControlItems *panel, ControlItem *item)
{
    const QString name = item->FieldName.toLower();
    // The check value is read as an integer; text that is not a number reads as 0, the unticked
    // state.
    const int v = item->Text().toInt();
    if (name == QLatin1String("usedaysflag")) {
        reactEnable(panel, "EndDate", v != 0);
    } else if (name == QLatin1String("wxcorptype")) {
        // Value 1 disables these seven fields and enables JHEndDate; any other value does the
        // reverse.
        for (const char *f : {"PZMan", "SendDate", "WXCust1", "WXDate", "WXCust3", "ReqMan", "WXEndDate"})
            reactEnable(panel, f, v != 1);
        reactEnable(panel, "JHEndDate", v == 1);
    } else if (name == QLatin1String("zzstate")) {
        // A ticked state box means the employee has left.
        reactEnable(panel, "LZDate", v == 1);
    }
}

void CtrlItems_Click(ControlItems *panel, ControlItem *item)
{
    // A null panel or item ends the click without effect.
    if (!panel || !item)
        return;
    if (item->ControlType == lwfields::kKindCombo)
        ApplyListReaction(panel, item);
    else if (item->ControlType == lwfields::kKindCheck)
        ApplyCheckReaction(panel, item);
    else if (item->ControlType == lwfields::kKindButton)
        CtrlItems_ButtonClick(panel, item);
}

} // namespace mdlControl

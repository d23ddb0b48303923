// The record editor's rules of two asset record types: the scrapping entry (5010), which always scraps
// one asset card (opened on the card, or naming it with the asset picker when opened to add), and the
// repair record (6003), whose end date follows its state and whose cost is its labour and materials.
#include "records/editor/dlgInputEx.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSystemDates.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBinding.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "records/editor/EditorLines.h"
#include "records/editor/RepairRules.h"
#include "records/mdlDocRecords.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>

#include <functional>
#include <optional>

// ---- the scrapping entry ----------------------------------------------------------------------------

void dlgInputEx::PrepareScrapEntry()
{
    // Opened to add, the entry has no card yet: the user names it with the asset picker, whose choice
    // arrives through SetControlText for "objid" (TakeScrapCard).
    if (mlngGridType != kScrapEntryType || (mlngOperType != 2 && mlngOperType != 8))
        return;
    m_ownGroupTable = mstrTableGroup;
    mstrTableGroup = QStringLiteral("EquipMent");
    mlngShowSelObjEx = 1;
}

bool dlgInputEx::ScrapEntryIsNew() const
{
    // Opened on a card that was never scrapped, the entry makes a new scrapping of it.
    if (mlngGridType != kScrapEntryType || mlngOperType != 3 || !mAdoRs || mAdoRs->IsEOF() || mAdoRs->IsBOF()
        || !mAdoRs->HasField(QStringLiteral("DelFlag")))
        return false;
    return lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("DelFlag"))) != 1;
}

void dlgInputEx::TakeScrapCard(int id)
{
    if (mlngGridType != kScrapEntryType || (mlngOperType != 2 && mlngOperType != 8 && !m_scrapPickedCard) || id <= 0)
        return;
    const auto card = db()->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {id});
    if (!card) {
        lw::MsgBox(QStringLiteral("读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("TakeScrapCard"), QString::number(id))),
                   lw::vbExclamation);
        return;
    }
    if (card->IsEOF()) {
        lw::MsgBox(QStringLiteral("所选资产卡片已不存在（可能已被其他用户删除），请重新选择。"), lw::vbExclamation);
        return;
    }
    // The card is shown as it stands; what the user already entered for the scrapping stays.
    lwfields::ControlItem *reason = field(QStringLiteral("DelReason"));
    lwfields::ControlItem *date = field(QStringLiteral("DelDate"));
    const QString typedReason = reason ? reason->Text() : QString();
    const QString typedDate = date ? date->Text() : QString();
    const bool events = mbEnableEvent;
    mbEnableEvent = false;
    mAdoRs = card;
    mlngID = id;
    mlngObjID = 0; // the card itself is the record; it belongs to no object
    mlngOperType = 3;
    m_scrapPickedCard = true;
    mdlControl::SerialAdoRs(mCtrlItems.get(), mAdoRs.get(), true);
    if (reason && !typedReason.trimmed().isEmpty())
        reason->SetText(typedReason);
    if (date && lwconv::fieldText(card->Value(QStringLiteral("DelDate"))).trimmed().isEmpty() && !date->SetText(typedDate))
        PresetScrapping();
    mbEnableEvent = events;
}

void dlgInputEx::PresetScrapping()
{
    // A card that was never scrapped proposes today as its scrapping date, not the picker's "no date".
    lwfields::ControlItem *date = field(QStringLiteral("DelDate"));
    if (!date || !mAdoRs || mAdoRs->IsEOF() || !mAdoRs->HasField(QStringLiteral("DelDate")))
        return;
    if (lwconv::fieldText(mAdoRs->Value(QStringLiteral("DelDate"))).trimmed().isEmpty())
        date->SetValue(QDate::currentDate());
}

bool dlgInputEx::ScrapAssetCard(QString *why)
{
    // The card saved with its scrapping date and reason is marked scrapped, and its copy is filed with the
    // scrapped assets, inside the save's unit of work: the card and the copy agree or neither changes.
    const std::shared_ptr<Quarrydb11> conn = db();
    if (!conn->ExecParams(QStringLiteral("Update EquipMent Set DelFlag=?, UseState=? Where ID=?"),
                          {1, QStringLiteral("已报废"), mlngID})) {
        if (why)
            *why = QStringLiteral("资产卡片未能标记为已报废：") + dbCause(*conn, QStringLiteral("ScrapAssetCard"), QString::number(mlngID));
        return false;
    }
    if (!mdlDoc::FileScrappedCopy(mlngID)) {
        if (why)
            *why = QStringLiteral("报废资产的备份未能保存，原因已记入错误日志。");
        return false;
    }
    return true;
}

// ---- the repair record -------------------------------------------------------------------------------

void dlgInputEx::ApplyRepairState()
{
    lwfields::ControlItem *state = field(QStringLiteral("WXState"));
    lwfields::ControlItem *end = field(QStringLiteral("WXEndDate"));
    if (mlngGridType != 6003 || !state || !end)
        return;
    const QString text = lweditor::RepairEndDateText(state->Text(), end->Text(), QDate::currentDate());
    if (text != end->Text())
        end->SetText(text);
}

// ---- before the save -----------------------------------------------------------------------------------

namespace {

// The first value of an asset card that the depreciation cannot work with, as the message that names the
// field and the range; empty when every value the form shows is within it. The depreciation divides by the
// life, takes the residual off the original value and counts months from the start date: a negative value,
// a residual above the original value, a life of no years or of centuries, or a start date outside the
// calendar the cards live in would give figures nobody can use.
// A value the card already holds (a life never given shows as 0) is not asked about again: only what the
// user changed is checked, so an old card stays editable.
QString cardValueProblem(const std::function<lwfields::ControlItem *(const char *)> &item,
                         const std::function<QString(const char *)> &stored, const QDate &today)
{
    auto number = [&item, &stored](const char *n) -> std::optional<double> {
        lwfields::ControlItem *i = item(n);
        if (!i || i->Text().trimmed().isEmpty())
            return std::nullopt;
        const double v = lwconv::leadingNumber(i->Text());
        if (v == lwconv::leadingNumber(stored(n)))
            return std::nullopt;
        return v;
    };
    auto text = [](double v) { return lweditor::NumberText(v); };
    const auto origin = number("OriginValue");
    if (origin && *origin < 0)
        return QStringLiteral("【原值】不能为负数（%1）：折旧只能按 0 或以上的原值计算，请修改后再保存！").arg(text(*origin));
    if (const auto rate = number("JRate"); rate && (*rate < 0 || *rate > 100))
        return QStringLiteral("【残值率】必须在 0 到 100（%）之间，“%1”不在此范围内，请修改后再保存！").arg(text(*rate));
    lwfields::ControlItem *originBox = item("OriginValue");
    const double originNow = originBox ? lwconv::leadingNumber(originBox->Text()) : 0;
    if (const auto end = number("EndValue"); end && (*end < 0 || (originBox && *end > originNow)))
        return QStringLiteral("【残值】必须在 0 到原值（%1）之间，“%2”不在此范围内，请修改后再保存！").arg(text(originNow), text(*end));
    if (const auto years = number("UseYears"); years && (*years < 1 || *years > 100))
        return QStringLiteral("【使用年限】必须在 1 到 100 年之间，“%1”不在此范围内，请修改后再保存！").arg(text(*years));
    if (lwfields::ControlItem *begin = item("BeginDate")) {
        const auto [first, last] = mdlSystem::RecordDayBounds(today);
        const auto when = lwconv::dateFromText(begin->Text());
        const auto before = lwconv::dateFromText(stored("BeginDate"));
        if (when && !(before && before->date() == when->date()) && (when->date() < first || when->date() > last))
            return QStringLiteral("【启用日期】必须在 %1 到 %2 之间（至多为一年之后），“%3”不在此范围内，请修改后再保存！")
                .arg(first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd")),
                     when->date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    return {};
}

} // namespace

bool dlgInputEx::PrepareEntryRules()
{
    if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0 && mlngGridType != kScrapEntryType
        && mlngOperType == 3 && mlngID > 0) {
        // A card scrapped meanwhile (by another user, after this form was opened) is no longer kept through the
        // card form: its state, place and values stay as the scrapping left them.
        const auto card = db()->OpenRsParams(QStringLiteral("Select DelFlag, DelDate, DelReason From EquipMent Where ID=?"), {mlngID});
        if (!card) {
            lw::MsgBox(QStringLiteral("保存失败，读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("PrepareEntryRules"), QStringLiteral("EquipMent"))),
                       lw::vbExclamation);
            return false;
        }
        if (!card->IsEOF() && lwconv::leadingLongOrZero(card->Text(QStringLiteral("DelFlag"))) == 1) {
            const auto when = lwconv::dateFromText(card->Text(QStringLiteral("DelDate")));
            lw::MsgBox(QStringLiteral("该资产卡片已报废（报废日期 %1，原因：%2），不能再修改；本次修改未保存。")
                           .arg(when ? when->date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("未填"),
                                card->Text(QStringLiteral("DelReason")).trimmed().isEmpty() ? QStringLiteral("未填")
                                                                                            : card->Text(QStringLiteral("DelReason"))),
                       lw::vbExclamation);
            return false;
        }
    }
    if (lweditor::MovesAssets(mlngGridType) && mstrTableGroup.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0
        && mlngObjID > 0) {
        // A lending names its one card: a scrapped card is lent no more.
        const auto card = db()->OpenRsParams(QStringLiteral("Select Code, Name, DelFlag From EquipMent Where ID=?"), {mlngObjID});
        if (!card) {
            lw::MsgBox(QStringLiteral("保存失败，读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("PrepareEntryRules"), QStringLiteral("EquipMent"))),
                       lw::vbExclamation);
            return false;
        }
        if (!card->IsEOF() && lwconv::leadingLongOrZero(card->Text(QStringLiteral("DelFlag"))) == 1) {
            lw::MsgBox(QStringLiteral("资产【%1 %2】已报废，不能再领用、借用、归还或调拨！")
                           .arg(card->Text(QStringLiteral("Code")), card->Text(QStringLiteral("Name"))),
                       lw::vbExclamation);
            return false;
        }
    }
    if (mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0) {
        const QString problem = cardValueProblem(
            [this](const char *n) { return field(QString::fromLatin1(n)); },
            [this](const char *n) {
                const QString name = QString::fromLatin1(n);
                return mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF() && mAdoRs->HasField(name) ? mAdoRs->Text(name) : QString();
            },
            QDate::currentDate());
        if (!problem.isEmpty()) {
            lw::MsgBox(problem, lw::vbExclamation);
            return false;
        }
    }
    if (mlngGridType == kScrapEntryType) {
        // A scrapping always names its card: one added without a card would be filed with nothing to scrap.
        if (mlngOperType == 2 || mlngOperType == 8) {
            lw::MsgBox(QStringLiteral("【资产编号】未指定资产卡片：报废必须针对一张资产卡片，请点击“选择设备”选定要报废的资产后再保存。"),
                       lw::vbExclamation);
            return false;
        }
        const int id = mAdoRs && !mAdoRs->IsEOF() && !mAdoRs->IsBOF() && mAdoRs->HasField(QStringLiteral("ID"))
                           ? int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID"))))
                           : 0;
        const auto card = id > 0 ? db()->OpenRsParams(QStringLiteral("Select ID From EquipMent Where ID=?"), {id}) : nullptr;
        if (id > 0 && !card) {
            lw::MsgBox(QStringLiteral("保存失败，读取资产卡片失败：%1").arg(dbCause(*db(), QStringLiteral("PrepareEntryRules"), QStringLiteral("EquipMent"))),
                       lw::vbExclamation);
            return false;
        }
        if (!card || card->IsEOF()) {
            lw::MsgBox(QStringLiteral("【资产编号】对应的资产卡片已不存在（已从主设备表中移除），不能再报废。"), lw::vbExclamation);
            return false;
        }
    }
    if (mlngGridType == 6003) {
        // A finished repair has an end date; the cost is the labour and the materials together.
        if (lwfields::ControlItem *state = field(QStringLiteral("WXState")); state && lweditor::RepairFinished(state->Text()))
            ApplyRepairState();
        if (field(QStringLiteral("TotalPrice")) && field(QStringLiteral("WXRGF")) && field(QStringLiteral("WXJXF"))) {
            auto number = [this](const char *n) {
                lwfields::ControlItem *i = field(QString::fromLatin1(n));
                return i ? lwconv::leadingNumber(i->Text()) : 0.0;
            };
            const bool events = mbEnableEvent;
            mbEnableEvent = false;
            setFieldText(QStringLiteral("TotalPrice"), lweditor::NumberText(number("WXRGF") + number("WXJXF")));
            mbEnableEvent = events;
        }
    }
    return true;
}

/*
 * Checks an asset card's figures against fixed ranges in a fixed order and reports the first
 * figure that breaks one, formats the card form's message for that breach, and tells whether a
 * category is the top of the category tree. The figure check takes plain optional values, so any
 * caller can fill CardFigures, while the category check reads Equip_Group through the caller's
 * database.
 */
#include "records/editor/CardRules.h"

#include "core/SystemConv.h"
#include "core/mdlSystemDates.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/editor/EditorLines.h"

namespace lweditor {

namespace {

// The same day format serves both the value shown and the bounds quoted in the rule text.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Picks one of three message shapes from the rule text: the before-purchase rule, which names no
// caption; a "不能为负数" rule, split around the value; and any other rule, shown as a range the value
// lies outside.
QString CardRuleBreach::FormMessage() const
{
    if (field == QLatin1String("BeginDate") && rule.startsWith(QStringLiteral("不能早于")))
        return QStringLiteral("【启用日期】“%1”%2，请修改后再保存！").arg(value, rule);
    static const QString negative = QStringLiteral("不能为负数");
    // For example, price -5 with rule "不能为负数：原值…" leaves "：原值…" after the prefix, giving
    // 【单价】不能为负数（-5）：原值…
    if (rule.startsWith(negative))
        return QStringLiteral("【%1】%2（%3）%4，请修改后再保存！")
            .arg(caption, negative, value, rule.mid(negative.size()));
    return QStringLiteral("【%1】%2，“%3”不在此范围内，请修改后再保存！").arg(caption, rule, value);
}

// Checks stop at the first breach, so a card with a negative quantity and a rate of 150 reports
// only the quantity.
std::optional<CardRuleBreach> CardFiguresBreach(const CardFigures &card, const QDate &today)
{
    const auto text = [](double v) { return NumberText(v); };
    if (card.quantity && *card.quantity < 0)
        return CardRuleBreach{QStringLiteral("AmountDJ"), QStringLiteral("登记数量"), text(*card.quantity),
                              QStringLiteral("不能为负数：资产的数量是 0 或以上")};
    if (card.price && *card.price < 0)
        return CardRuleBreach{QStringLiteral("Price"), QStringLiteral("单价"), text(*card.price),
                              QStringLiteral("不能为负数：原值由数量和单价算出，只能是 0 或以上")};
    if (card.origin && *card.origin < 0)
        return CardRuleBreach{QStringLiteral("OriginValue"), QStringLiteral("原值"), text(*card.origin),
                              QStringLiteral("不能为负数：折旧只能按 0 或以上的原值计算")};
    // Both bounds are inclusive: 0 and 100 pass, while 100.5 fails.
    if (card.rate && (*card.rate < 0 || *card.rate > 100))
        return CardRuleBreach{QStringLiteral("JRate"), QStringLiteral("残值率"), text(*card.rate),
                              QStringLiteral("必须在 0 到 100（%）之间")};
    // The upper bound applies only when originForResidual is given; without it only a negative
    // residual fails, and the rule text then quotes 0 as the original value.
    if (card.residual && (*card.residual < 0 || (card.originForResidual && *card.residual > *card.originForResidual)))
        return CardRuleBreach{
            QStringLiteral("EndValue"), QStringLiteral("残值"), text(*card.residual),
            QStringLiteral("必须在 0 到原值（%1）之间").arg(text(card.originForResidual.value_or(0)))};
    // Years are doubles, so 0.5 fails and 1.5 passes.
    if (card.years && (*card.years < 1 || *card.years > 100))
        return CardRuleBreach{QStringLiteral("UseYears"), QStringLiteral("使用年限"), text(*card.years),
                              QStringLiteral("必须在 1 到 100 年之间")};
    if (card.begin) {
        const auto [first, last] = mdlSystem::RecordDayBounds(today);
        // Clearing checkBeginRange skips only this range check; the purchase-date rule below still
        // applies.
        if (card.checkBeginRange && (*card.begin < first || *card.begin > last))
            return CardRuleBreach{
                QStringLiteral("BeginDate"), QStringLiteral("启用日期"), dayText(*card.begin),
                QStringLiteral("必须在 %1 到 %2 之间（至多为一年之后）").arg(dayText(first), dayText(last))};
        // Booked from a start before its purchase, a card would be written off for months it was not held.
        if (card.buy && card.buy->isValid() && *card.begin < *card.buy)
            return CardRuleBreach{
                QStringLiteral("BeginDate"), QStringLiteral("启用日期"), dayText(*card.begin),
                QStringLiteral("不能早于购置日期“%1”：资产不能在购置之前启用").arg(dayText(*card.buy))};
    }
    return std::nullopt;
}

QString CardCategoryProblem(Quarrydb11 &db, qint64 groupId, bool *failed)
{
    // Cleared first, so *failed is correct on every return; an id of 0 or below names no category
    // and passes without a query.
    if (failed)
        *failed = false;
    if (groupId <= 0)
        return QString();
    const auto rs = db.OpenRsParams(QStringLiteral("Select ParentID, Name From Equip_Group Where ID=?"), {groupId});
    // A failed open sets *failed and puts the database error in the text, which separates an
    // unreadable table from a root category.
    if (!rs) {
        if (failed)
            *failed = true;
        return QStringLiteral("读取资产类别失败：%1").arg(db.GetLastError());
    }
    // Only the root stands at the top of the category tree.
    if (rs->IsEOF() || lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ParentID"))) != 0)
        return QString();
    // Reached only for a found row whose ParentID reads as 0; a missing row or a nonzero parent
    // returned empty above.
    return QStringLiteral("【资产类别】“%1”是全部资产类别的总称，不是一个资产类别：资产卡片必须属于一个具体的资产类别")
        .arg(rs->Text(QStringLiteral("Name")).trimmed());
}

} // namespace lweditor

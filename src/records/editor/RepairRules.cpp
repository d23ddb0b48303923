/*
 * Decides when a repair counts as finished and what its end date shows, and builds the requisition
 * line for a spare part. Each missing price falls back to the next price the part has, so the line
 * gets a usable price, cost, list price and discount.
 */
#include "records/editor/RepairRules.h"

#include "core/SystemConv.h"
#include "goods/clsMtl.h"
#include "platform/db/Recordset.h"

namespace lweditor {

QString NoDateText()
{
    return QStringLiteral("1901-01-01");
}

bool RepairFinished(const QString &state)
{
    const QString s = state.trimmed();
    return s == QStringLiteral("已完成") || s == QStringLiteral("已结束");
}

QString RepairEndDateText(const QString &state, const QString &endDate, const QDate &today)
{
    if (!RepairFinished(state))
        return NoDateText();
    const auto when = lwconv::dateFromText(endDate.trimmed());
    // An end date that cannot be read, or that is not after 1901-01-01 (the picker's no-date
    // value), counts as no date yet, so a finished repair shows today.
    if (!when || !when->isValid() || when->date() <= QDate(1901, 1, 1))
        return today.toString(QStringLiteral("yyyy-MM-dd"));
    return endDate;
}

mdlJxc::BillLine RepairRequisitionLine(const clsMtl &part)
{
    mdlJxc::BillLine l;
    l.Code = part.Code;
    l.Name = part.name;
    l.Unit = part.Unit;
    l.Amount = part.Amount();
    // The part's price as the repair line shows it; a line that has none is priced at its cost.
    const double price = part.Price() != 0 ? part.Price() : part.CostPrice;
    l.Price = price;
    // Cost falls back to the shown price, so a part with neither a price nor a cost gets 0 for
    // both.
    l.CostPrice = part.CostPrice != 0 ? part.CostPrice : price;
    l.SumP = l.Amount * price;
    l.Remark = part.Remark;
    const double deal = part.CJPrice() != 0 ? part.CJPrice() : price;
    const double list = part.OriginPrice() != 0 ? part.OriginPrice() : deal;
    // The discount is the deal price over the list price: list 100 and deal 80 give 0.8. The list
    // price is 0 only when the deal price is also 0, and then the discount stays 1.
    const double agio = list != 0 ? deal / list : 1.0;
    l.serial = mdlJxc::PricedLineSerial(l, {part.XHType, part.BarCode, list, agio, deal, part.Cess});
    return l;
}

} // namespace lweditor

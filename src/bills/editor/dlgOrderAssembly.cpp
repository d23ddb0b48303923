// The assembly bill's own goods item: the item assembled (or taken apart) is named in the header, stored
// as a marked line of the bill beside its components, and shown in the header again when the bill loads.
#include "bills/editor/dlgOrder.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

namespace {

// Header field names in the same order as the columns the load query selects, so index i names
// both the column read and the control filled.
constexpr const char *kAssemblyFields[] = {"CLCode", "CLName", "Unit", "Amount", "Price"};

} // namespace

// Fills item from the header only for bill type 58. Item is overwritten only once every check
// passes, so on any false return it keeps its earlier content and the user has seen why.
bool dlgOrder::AssemblyItem(mdlJxc::BillLine &item)
{
    if (m_type.OrderType != 58 || !mCtrlItems)
        return false;
    auto text = [this](const char *name) {
        lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(name));
        return c ? c->Text().trimmed() : QString();
    };
    const QString code = text("CLCode");
    if (code.isEmpty()) {
        lw::MsgBox(QStringLiteral("请输入组装商品的编号！"), lw::vbExclamation);
        return false;
    }
    // The item is the catalogue's goods of that code; the header gives its quantity and price.
    std::shared_ptr<clsMtl> goods = mdlMtl::GetMtlFromDBByCode(code, m_type.BusinessType, QString(), QStringLiteral("Code"));
    if (!goods || goods->Code.isEmpty()) {
        lw::MsgBox(QStringLiteral("商品[") + code + QStringLiteral("]不存在，请重新输入！"), lw::vbExclamation);
        return false;
    }
    // Any number other than zero passes; text that strictNumber rejects counts as no quantity.
    const std::optional<double> amount = lwconv::strictNumber(text("Amount"));
    if (!amount || *amount == 0) {
        lw::MsgBox(QStringLiteral("组装商品[") + code + QStringLiteral("]数量为0,请输入数量！"), lw::vbExclamation);
        return false;
    }
    const QString priceText = text("Price");
    // An empty price falls back to the goods' cost price, while text that is not a number is
    // refused.
    const std::optional<double> price = priceText.isEmpty() ? std::optional<double>(goods->CostPrice) : lwconv::strictNumber(priceText);
    if (!price) {
        lw::MsgBox(QStringLiteral("【单价】必须输入数字！"), lw::vbExclamation);
        return false;
    }
    // Starting from a blank line drops every field a previous call left, and IsZZCX = 1 is the
    // mark the load query selects on.
    item = mdlJxc::BillLine{};
    item.IsZZCX = 1;
    item.Code = goods->Code;
    item.Name = goods->name;
    item.Unit = goods->Unit;
    item.Amount = *amount;
    item.Price = *price;
    // A negative gMoneyLen means two places, e.g. 3 × 1.25 gives 3.75.
    item.SumP = lwconv::roundMoney(*amount * *price, gMoneyLen < 0 ? 2 : gMoneyLen);
    return true;
}

void dlgOrder::LoadAssemblyItem()
{
    if (m_type.OrderType != 58 || !mCtrlItems || !mcOrder)
        return;
    // Code that checks mbLoaded sees the bill as not loaded while the controls are filled; the
    // earlier value is put back afterwards.
    const bool wasLoaded = mbLoaded;
    mbLoaded = false;
    // An unsaved bill, a failed query or no marked line leaves these empty, so the header fields
    // are cleared.
    QString values[5];
    if (mcOrder->ID > 0)
        if (Quarrydb11 *db = mdlJxc::billDb()) {
            auto rs = db->OpenRsParams(QStringLiteral("Select CLCode, CLName, Unit, Amount, Price From ") + m_type.TablePropName
                                           + QStringLiteral(" Where BillCode = ? And IsZZCX = 1 Order By ID"),
                                       {mcOrder->Code});
            // A failed read is only logged; the user gets no message.
            if (!rs)
                mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("SerailMtl"), QStringLiteral("cOrder"), db->GetLastError());
            else if (rs->RecordCount() > 0) {
                // With several marked lines, the one with the lowest ID is used.
                rs->MoveFirst();
                for (int i = 0; i < 5; ++i)
                    values[i] = rs->Fields(QLatin1String(kAssemblyFields[i])).Text();
            }
        }
    for (int i = 0; i < 5; ++i)
        if (lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(kAssemblyFields[i])))
            c->SetText(values[i]);
    // A stored item keeps the price it was booked at.
    if (lwfields::ControlItem *price = mCtrlItems->GetItem(QStringLiteral("Price")))
        price->SetEnabled(mcOrder->ID <= 0);
    mbLoaded = wasLoaded;
}

// Other bill types pass untouched; for type 58, loading refills the header and saving checks it
// into m_assemblyItem.
bool dlgOrder::SerailMtl(bool bLoad)
{
    if (m_type.OrderType != 58)
        return true;
    if (bLoad) {
        LoadAssemblyItem();
        return true;
    }
    return AssemblyItem(m_assemblyItem);
}

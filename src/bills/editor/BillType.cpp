/*
 * Builds the bill editor's view of a bill type from the configuration database. The OrderType,
 * GridType and BusinessType columns are read straight from the OrderList row; the other fields
 * come from the bill store's InitOrderInfo. The header and line tables and the kind of lines are
 * then derived from the order type alone. SameMoney compares two amounts after rounding both to
 * the same number of decimals.
 */
#include "bills/editor/BillType.h"

#include "bills/BillTables.h"
#include "bills/mdlJxcOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <cmath>

namespace mdlBillEditor {

// Each bound is exclusive, so 60, 4700 and 5100 match no test and fall through to PropNone. For
// example, 4800 passes the second half of the first test and gives PropGoods.
int GetPropType(int orderType)
{
    const int t = orderType;
    if (t < 60 || (t > 4700 && t < 5100))
        return PropGoods;
    if (t > 60 && t < 4700)
        return PropFee;
    if (t > 5100)
        return PropVoucher;
    return PropNone;
}

bool ReadBillType(int id, BillType &type, QString *why)
{
    // Every refusal goes through here: the reason is stored only when the caller passed `why`, and
    // false comes back.
    auto fail = [&](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    // The same message is used for a closed database, a failed query, a missing row, an unreadable
    // OrderType and a failed InitOrderInfo.
    const QString missing = QStringLiteral("单据类型【%1】没有定义，无法打开单据！").arg(id);
    if (!gDbSys || !gDbSys->IsOpen())
        return fail(missing);
    // The columns the bill store does not keep, then the store's own reading of the row.
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select OrderType, GridType, BusinessType From OrderList Where ID = ?"),
                                   {id});
    if (!rs) {
        // A failed query is logged with the id before the refusal.
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("InitOrderInfo"), QString::number(id),
                              gDbSys->GetLastError());
        return fail(missing);
    }
    if (rs->RecordCount() < 1)
        return fail(missing);
    rs->MoveFirst();
    const auto orderType = lwconv::strictLong(rs->Fields(QStringLiteral("OrderType")).Text());
    // An OrderType that strictLong cannot read refuses the type instead of defaulting.
    if (!orderType)
        return fail(missing);
    mdlJxc::OrderInfo info;
    if (!mdlJxc::InitOrderInfo(id, info))
        return fail(missing);
    BillType t;
    t.ID = id;
    t.OrderType = *orderType;
    // Unlike OrderType, unreadable GridType and BusinessType texts become 0.
    t.GridType = lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("GridType")).Text());
    t.BusinessType = lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("BusinessType")).Text());
    t.ChildGridType = info.ChildGridType;
    t.Caption = info.Caption;
    t.InOutType = info.InOutType;
    t.RelGridType = info.RelGridType;
    t.PreCode = info.PreCode;
    t.Format = info.Format;
    t.ParentPath = info.ParentPath;
    t.RptFileName = info.RptFileName;
    // The order type decides the tables, whatever the row's TableName and TableProp say.
    t.TableName = mdlJxc::GetOrderTableName(t.OrderType);
    t.TablePropName = mdlJxc::GetOrderPropTableName(t.OrderType);
    if (t.TableName.isEmpty())
        return fail(QStringLiteral("单据类型【%1】没有单据表，无法打开单据！").arg(id));
    t.PropType = GetPropType(t.OrderType);
    // The caller's object is assigned only here, so any refusal leaves it as it was.
    type = t;
    return true;
}

bool SameMoney(double a, double b, int digits)
{
    // A negative digit count means 2 decimals. For example, SameMoney(1.004, 1.001, -1) rounds
    // both amounts to 1.00 and returns true.
    const int d = digits < 0 ? 2 : digits;
    return lwconv::roundMoney(a, d) == lwconv::roundMoney(b, d);
}

} // namespace mdlBillEditor

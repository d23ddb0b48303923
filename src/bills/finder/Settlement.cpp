/*
 * Makes receipt or payment bills from the marked rows of the receivables or payables list.
 * BuildSettlements takes the open bill database and runs settleOneGroup once per group, in order,
 * collecting each bill made. settleOneGroup does all its work inside its own DbTransaction. It
 * reads the group's first source bill for the party data and rechecks every row's amount against
 * the stored unpaid amount. It then numbers and saves a new header, writes one detail row per
 * source bill, updates each source and the party's CRM totals, and commits last. Any failing step
 * returns before the commit. SettleModeFor picks the source and generated bill types.
 */
#include "bills/finder/Settlement.h"

#include "bills/BillTables.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/DbError.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <cmath>

namespace mdlBillFinder {

namespace {

// This tolerance of half a cent lets two-decimal amounts settle a stored unpaid amount in full
// despite rounding. Example: with stored 99.999, an entry of 100.00 passes (limit 100.004) and
// 100.01 is refused.
constexpr double kSettleCent = 0.005;

// The unpaid amount of a source bill as stored now (another user may have settled it meanwhile).
bool settleStoredUnpaid(Quarrydb11 &db, int sourceType, const QString &code, double &unpaid, mdlJxc::BillError *error)
{
    // The row is found by type and code in the source type's table. A missing row, or a FlagE
    // whose leading number is below 0, is refused with the matching message. Otherwise unpaid
    // comes from the four stored amounts through UnpaidAmount.
    const QString table = mdlJxc::GetOrderTableName(sourceType);
    auto rs = db.OpenRsParams(QStringLiteral("Select TotalPrice, YUSFK, YSFMoney, YTMoney, FlagE From ") + table +
                                  QStringLiteral(" Where OrderType = ? And Code = ?"),
                              {sourceType, code});
    if (!rs)
        return mdlJxc::billFailDb(error, db, QStringLiteral("读取源单失败"));
    if (rs->IsEOF())
        return mdlJxc::billFail(error, DbError::Category::Other, QStringLiteral("单据[%1]已经不存在，请重新查找！").arg(code));
    if (lwconv::leadingNumber(rs->Fields(4).Text()) < 0)
        return mdlJxc::billFail(error, DbError::Category::Other, QStringLiteral("单据[%1]已经作废，不能收付！").arg(code));
    const auto num = [&](int i) { return lwconv::leadingNumber(rs->Fields(i).Text()); };
    unpaid = UnpaidAmount(num(0), num(1), num(2), num(3));
    return true;
}

bool settleOneGroup(Quarrydb11 &db, const SettleMode &mode, const QList<SettleRow> &rows, const SettleGroup &group,
                    const QString &userName, const QDateTime &now, std::shared_ptr<clsOrder> &made,
                    mdlJxc::BillError *error)
{
    // The transaction is opened before any read, so the checks and the writes share one unit of
    // work.
    DbTransaction tx(db);
    if (!tx.ok())
        return mdlJxc::billFailDb(error, db, QStringLiteral("开始事务失败"));
    // The first source bill of the run gives the party and its accounts.
    clsOrder source;
    source.Code = group.firstCode;
    std::shared_ptr<Recordset> rs;
    // If GetOrderInfo fails without recording an error, the bill is taken to be gone, and a
    // not-found message is supplied.
    if (!mdlJxc::GetOrderInfo(source, mode.sourceType, rs, error)) {
        if (error && !error->isError())
            mdlJxc::billFail(error, DbError::Category::Other, QStringLiteral("单据[%1]已经不存在，请重新查找！").arg(group.firstCode));
        return false;
    }
    // Every row is checked before anything is written, so one source that changed meanwhile
    // refuses the whole group with nothing saved.
    for (const int i : group.rows) {
        double unpaid = 0;
        if (!settleStoredUnpaid(db, mode.sourceType, rows.at(i).code, unpaid, error))
            return false;
        if (rows.at(i).amount > unpaid + kSettleCent)
            return mdlJxc::billFail(error, DbError::Category::Other,
                                    QStringLiteral("单据[%1]的未收付金额已经变为%2，请重新查找后再收付！")
                                        .arg(rows.at(i).code, QString::number(unpaid, 'f', 2)));
    }
    mdlJxc::OrderInfo info;
    mdlJxc::InitOrderInfo(mode.generatedType, info);
    auto bill = std::make_shared<clsOrder>();
    bill->SetOrderType(mode.generatedType);
    bill->OrderCaption = info.Caption;
    bill->BillDate = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bill->BillMan = userName;
    bill->Customer = source.Customer;
    bill->Vender = source.Vender;
    // The group's party code is used when it has one; otherwise the first source bill's code is
    // used.
    bill->CustomerCode = group.partyCode.isEmpty() ? source.CustomerCode : group.partyCode;
    bill->LinkMan = source.LinkMan;
    bill->LinkCall = source.LinkCall;
    bill->InDepartMent = source.InDepartMent;
    bill->OutDepartMent = source.OutDepartMent;
    bill->EmpCode = source.EmpCode;
    bill->EmpMan = source.EmpMan;
    bill->Branch = source.Branch;
    bill->MoneyType = source.MoneyType;
    // A receipt takes cash into InAccount and a payment pays it out of OutAccount.
    if (mode.customers)
        bill->InAccount = QStringLiteral("现金");
    else
        bill->OutAccount = QStringLiteral("现金");
    bill->SKType = 0;
    bill->Agio = 1;
    bill->OldCode = group.firstCode;
    bill->Remark = QStringLiteral("直接生成[") + group.firstCode + QStringLiteral("]");
    bill->TotalPrice = group.total;
    bill->TotalSumHK = group.total;
    bill->RealSFMoney = group.total;
    // The number comes from the type's prefix, format and the bill date. An empty code means
    // GetOrderCode has already filled error.
    bill->Code = mdlSystem::GetOrderCode(mode.generatedType, info.PreCode, info.Format, bill->BillDate, error);
    if (bill->Code.isEmpty())
        return false;
    if (!mdlJxc::SaveNewOrder(*bill, error))
        return false;
    const QString lineTable = mdlJxc::GetOrderPropTableName(mode.generatedType);
    try {
        // Any detail rows already under the new code are removed before the new ones are written.
        if (!db.ExecParams(QStringLiteral("Delete From ") + lineTable + QStringLiteral(" Where BillCode = ?"), {bill->Code}))
            return mdlJxc::billFailDb(error, db, QStringLiteral("删除原有明细失败"));
        // "Where 1=2" opens the detail table with its columns but no rows, ready for AddNew.
        auto lines = db.OpenRs(QStringLiteral("Select * From ") + lineTable + QStringLiteral(" Where 1=2"));
        if (!lines)
            return mdlJxc::billFailDb(error, db, QStringLiteral("打开明细表失败"));
        // One call reserves ids for the whole group, and the rows take consecutive values from the
        // returned id. Example: 500 for three rows gives 500, 501, 502.
        qint64 id = db.NextId(lineTable, QStringLiteral("ID"), int(group.rows.size()));
        if (id <= 0)
            return mdlJxc::billFailDb(error, db, QStringLiteral("取得明细序号失败"));
        for (const int i : group.rows) {
            const SettleRow &r = rows.at(i);
            clsFee fee;
            fee.ID = int(id++);
            fee.BillCode = bill->Code;
            fee.RelBillCode = r.code;
            // A source row without a date takes the new bill's date.
            fee.RelBillDate = r.billDate.isEmpty() ? bill->BillDate : r.billDate;
            fee.RelOrderType = mode.sourceType;
            fee.RelTotalPrice = r.totalPrice;
            fee.YSFMoney = r.settled;
            fee.WSFMoney = r.unpaid;
            fee.BCSFMoney = r.amount;
            lines->AddNew();
            fee.Serial(false, *lines);
            lines->Update();
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("ProcBuildOrder"), bill->Code, e.text());
        return mdlJxc::billFail(error, e.category(), QStringLiteral("保存收付款明细失败：%1").arg(e.userText()));
    }
    // The sources are raised only after all the detail lines are in place.
    for (const int i : group.rows)
        if (!mdlJxc::UpdateRelOrderByFee(rows.at(i).code, mode.generatedType, mode.sourceType, QString(), error))
            return false;
    if (!mdlJxc::UpdateCrmInfoByOrder(*bill, error))
        return false;
    if (!tx.commit())
        return mdlJxc::billFailDb(error, db, QStringLiteral("生成收付款单失败"));
    // made is set only after the commit, so BuildSettlements collects only committed bills.
    made = bill;
    return true;
}

} // namespace

// Any msgId other than 1404, including 0 and 1405, gives the payables mode.
SettleMode SettleModeFor(int msgId)
{
    SettleMode m;
    if (msgId == 1404) {
        m.sourceType = 41;
        m.generatedType = 81;
        m.actionWord = QStringLiteral("收款");
        m.customers = true;
    } else {
        m.sourceType = 31;
        m.generatedType = 71;
        m.actionWord = QStringLiteral("付款");
        m.customers = false;
    }
    return m;
}

bool BuildSettlements(const SettleMode &mode, const QList<SettleRow> &rows, const QList<SettleGroup> &groups,
                      const QString &userName, const QDateTime &now, SettleResult &result, mdlJxc::BillError *error)
{
    // Without an open database the call fails with a Connect error before any group is tried.
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db || !db->IsOpen())
        return mdlJxc::billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // The first group that fails stops the loop. result keeps the bills already committed, and
    // groups counts exactly those.
    for (const SettleGroup &g : groups) {
        std::shared_ptr<clsOrder> made;
        if (!settleOneGroup(*db, mode, rows, g, userName, now, made, error))
            return false;
        result.bills << made;
        ++result.groups;
    }
    return true;
}

} // namespace mdlBillFinder

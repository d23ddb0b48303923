// The asset branches of the roll-up registry and the asset cost lines.
#include "records/rollups/RollUpSupport.h"
#include "records/rollups/RollUps.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "records/editor/mdlRptRecords.h"

#include <QDateTime>

namespace {

using lwrollup::Roll;

bool assetLatestDate(Roll &roll, const QString &sub, const QString &subColumn, const QString &assetColumn, int assetId)
{
    return lwrollup::LatestInto(roll, sub, subColumn, QStringLiteral("EquipMent"), assetColumn, assetId);
}

bool rollEquipWX(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_WX"), why);
    if (!assetLatestDate(roll, QStringLiteral("Equip_WX"), QStringLiteral("WXDate"), QStringLiteral("EditDate"), ctx.objId))
        return false;
    // The next maintenance falls WXPeriod months after the latest repair, or after the start of use.
    if (!roll.run(QStringLiteral("Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,BeginDate) Where EditDate Is Null And ID=?"),
                  {ctx.objId})
        || !roll.run(QStringLiteral("Update EquipMent Set WXDateN=DateAdd('m',WXPeriod,EditDate) Where EditDate Is Not Null And ID=?"),
                     {ctx.objId}))
        return false;
    return mdlControl::EquipADDFYMX(ctx.table, ctx.recordId, why);
}

bool rollEquipCostOnly(const mdlRpt::RollUpContext &ctx, QString *why)
{
    return mdlControl::EquipADDFYMX(ctx.table, ctx.recordId, why);
}

bool rollEquipBY(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_BY"), why);
    return assetLatestDate(roll, QStringLiteral("Equip_BY"), QStringLiteral("BYDateN"), QStringLiteral("BYDateN"), ctx.objId);
}

bool rollEquipIO(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_IO"), why);
    auto rs = roll.latest(QStringLiteral("Equip_IO"), ctx.objId, QStringLiteral("JCDate"));
    if (!rs)
        return true; // no lending row: the asset keeps its state (a failed read fails through the watch)
    // The latest lending row says where the asset is: out ("出库"; a loan, "借出", is out as well) or back
    // in store ("库存") for every other word, a return or an empty one.
    const QString kind = lwrollup::fieldText(*rs, QStringLiteral("ZCIOType"));
    const bool out = kind == QStringLiteral("出库") || kind == QStringLiteral("借出");
    return roll.run(QStringLiteral("Update EquipMent Set UseState=? Where ID=?"),
                    {out ? QStringLiteral("出库") : QStringLiteral("库存"), ctx.objId});
}

bool rollEquipDBGL(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_DBGL"), why);
    auto rs = roll.latest(QStringLiteral("EQUIP_DBGL"), ctx.objId, QStringLiteral("DBDate"));
    if (!rs)
        return true; // no transfer row: the asset keeps its department, keeper and place
    return roll.run(QStringLiteral("Update EquipMent Set UseDepartment=?, BGMan=?, Address=? Where ID=?"),
                    {lwrollup::fieldText(*rs, QStringLiteral("NewDepartment")), lwrollup::fieldText(*rs, QStringLiteral("NewEmpMan")),
                     lwrollup::fieldText(*rs, QStringLiteral("NewAddress")), ctx.objId});
}

// A change record of an asset (变动记录): the record keeps where the asset came from, and the asset moves
// to the department, keeper and place of its latest change record (a change that names none of them, such
// as a change of quantity, moves nothing). The changed quantity counts in the asset's quantities.
bool rollEquipZCBG(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_ZCBG"), why);
    if (ctx.objId <= 0)
        return true;
    auto card = roll.open(QStringLiteral("Select UseDepartMent, DepartMent From EquipMent Where ID=?"), {ctx.objId});
    if (!card)
        return false;
    if (card->IsEOF())
        return roll.fail(QStringLiteral("资产已不存在（可能已被其他用户删除），资产ID：%1").arg(ctx.objId));
    if (ctx.recordId > 0) {
        const QString oldUse = lwrollup::fieldText(*card, QStringLiteral("UseDepartMent"));
        const QString oldDept = lwrollup::fieldText(*card, QStringLiteral("DepartMent"));
        if (!roll.run(QStringLiteral("Update Equip_ZCBG Set OldUseDepartMent=? Where ID=? And (OldUseDepartMent Is Null Or OldUseDepartMent='')"),
                      {oldUse, ctx.recordId})
            || !roll.run(QStringLiteral("Update Equip_ZCBG Set OldDepartMent=? Where ID=? And (OldDepartMent Is Null Or OldDepartMent='')"),
                         {oldDept, ctx.recordId}))
            return false;
    }
    auto rs = roll.latest(QStringLiteral("Equip_ZCBG"), ctx.objId, QStringLiteral("BillDate"));
    if (!rs)
        return true; // no change row: nothing moves (a failed read fails through the watch)
    QStringList sets;
    QVariantList params;
    for (const char *column : {"UseDepartMent", "BGMan", "Address"}) {
        const QString value = lwrollup::fieldText(*rs, QString::fromLatin1(column)).trimmed();
        if (value.isEmpty())
            continue;
        sets << QString::fromLatin1(column) + QStringLiteral("=?");
        params << value;
    }
    if (!sets.isEmpty()) {
        params << ctx.objId;
        if (!roll.run(QStringLiteral("Update EquipMent Set %1 Where ID=?").arg(sets.join(QLatin1Char(','))), params))
            return false;
    }
    return mdlRpt::RecalcAssetQuantities({ctx.objId}, 0, why);
}

bool rollEquipDBAuth(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_DBAUTH"), why);
    const QDateTime now = QDateTime::currentDateTime();
    auto rs = roll.latest(ctx.table, ctx.objId, QStringLiteral("FlowCurNo"));
    if (!rs)
        return true;
    return roll.run(QStringLiteral("Update Equip_DBM Set AuthResult=?, FlowState=?, FlowCurStep=?, FlowCurNo=?, AuthDate=?, "
                                   "AuthMan=?, AuthManList=? Where ID=?"),
                    {lwrollup::fieldText(*rs, QStringLiteral("AuthResult")), lwrollup::fieldText(*rs, QStringLiteral("FlowState")),
                     lwrollup::fieldText(*rs, QStringLiteral("FlowCurStep")),
                     qRound(lwrollup::fieldNumber(*rs, QStringLiteral("FlowCurNo"))), now, gCurUserName,
                     lwrollup::fieldText(*rs, QStringLiteral("AuthManList")), ctx.objId});
}

// The records listed on an asset voucher are marked as booked (CWFlag 1).
bool rollEquipLSM(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_LSM"), why);
    auto rs = roll.open(QStringLiteral("Select ObjIDList, tblName From Equip_LSM Where ID=?"), {ctx.recordId});
    if (!rs || rs->IsEOF())
        return true;
    const QString table = lwrollup::fieldText(*rs, QStringLiteral("tblName")).trimmed();
    QVariantList ids;
    for (const QString &part : lwrollup::fieldText(*rs, QStringLiteral("ObjIDList")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("EQUIP_LSM"), part, QStringLiteral("凭证记录编号无效"));
            return true;
        }
        ids << id;
    }
    if (ids.isEmpty())
        return true;
    if (!lwrollup::tableExists(table)) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("EQUIP_LSM"), table, QStringLiteral("凭证所记的表不存在"));
        return true;
    }
    QString marks;
    for (qsizetype i = 0; i < ids.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    ids.prepend(1);
    return roll.run(QStringLiteral("Update %1 Set CWFlag=? Where ID In (%2)").arg(table, marks), ids);
}

// The assets and asset records of one person handed to another.
bool rollEquipZCJJ(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("EQUIP_ZCJJ"), why);
    auto rs = roll.open(QStringLiteral("Select * From Equip_ZCJJ Where ID=?"), {ctx.recordId});
    if (!rs || rs->IsEOF())
        return true;
    const QString newBill = lwrollup::fieldText(*rs, QStringLiteral("NewBillMan")).trimmed();
    const QString oldBill = lwrollup::fieldText(*rs, QStringLiteral("OldBillMan")).trimmed();
    const QString newKeeper = lwrollup::fieldText(*rs, QStringLiteral("NewBGMan")).trimmed();
    const QString oldKeeper = lwrollup::fieldText(*rs, QStringLiteral("OldBGMan")).trimmed();
    // An empty old name would hand over every row without a name; the same name hands over nothing.
    if (!oldBill.isEmpty() && oldBill != newBill) {
        for (const char *table : {"EquipMent", "Equip_ZCIO", "Equip_ZCCZ", "Equip_ZCBG"})
            if (!roll.run(QStringLiteral("Update %1 Set BillMan=? Where BillMan=?").arg(QLatin1String(table)), {newBill, oldBill}))
                return false;
    }
    if (!oldKeeper.isEmpty() && oldKeeper != newKeeper
        && !roll.run(QStringLiteral("Update EquipMent Set BGMan=? Where BGMan=?"), {newKeeper, oldKeeper}))
        return false;
    return true;
}

// The cost line of a repair or fuel row: found by its own key column, added once, rewritten afterwards.
bool costLineOf(Roll &roll, const QString &table, int recordId, const QString &keyColumn, const QString &costSource,
                const QString &dateSource, const QString &costColumn, const QString &origin)
{
    // A record browser's tab change names no row (record id 0): no line to keep in step.
    if (!SqlQuote::isPlainName(table) || recordId <= 0)
        return true;
    auto src = roll.open(QStringLiteral("Select * From %1 Where ID=?").arg(table), {recordId});
    if (!src || src->IsEOF()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlControl"), QStringLiteral("EquipADDFYMX"), table + QStringLiteral(" ID=") + QString::number(recordId),
                              QStringLiteral("来源记录不存在"));
        return true;
    }
    const double cost = lwrollup::fieldNumber(*src, costSource);
    const int asset = qRound(lwrollup::fieldNumber(*src, QStringLiteral("ObjID")));
    const QVariant date = lwrollup::field(*src, dateSource);
    auto line = roll.open(QStringLiteral("Select Top 1 ID From Equip_FY Where %1=? Order By ID").arg(keyColumn), {recordId});
    if (!line)
        return true;
    if (line->IsEOF()) {
        const qint64 id = roll.db().NextId(QStringLiteral("Equip_FY"));
        if (id <= 0)
            return roll.fail(roll.db().GetLastError());
        return roll.run(QStringLiteral("Insert Into Equip_FY (ID, %1, ObjID, TJDate, %2, FYLY, IOType) Values (?, ?, ?, ?, ?, ?, -1)")
                            .arg(keyColumn, costColumn),
                        {id, recordId, asset, date, cost, origin});
    }
    return roll.run(QStringLiteral("Update Equip_FY Set TJDate=?, %1=?, FYLY=?, IOType=-1 Where ID=?").arg(costColumn),
                    {date, cost, origin, line->Fields(0).Value()});
}

} // namespace

namespace mdlControl {

static bool EquipADDFYMXUnwatched(const QString &table, int recordId, QString *why)
{
    Roll roll(QStringLiteral("EquipADDFYMX"), why);
    const QString t = table.toUpper();
    if (t == QLatin1String("EQUIP_WX"))
        return costLineOf(roll, table, recordId, QStringLiteral("WXID"), QStringLiteral("TotalPrice"), QStringLiteral("WXDate"),
                          QStringLiteral("WXF"), QStringLiteral("维修费"));
    if (t == QLatin1String("EQUIP_RY"))
        return costLineOf(roll, table, recordId, QStringLiteral("RYID"), QStringLiteral("SumP"), QStringLiteral("JYDate"),
                          QStringLiteral("RANYOU"), QStringLiteral("燃油费"));
    if (t != QLatin1String("EQUIP_FYM"))
        return true;
    const std::optional<double> lines = roll.number(QStringLiteral("Select Count(*) From Equip_FY Where PID=?"), {recordId});
    if (!lines || *lines <= 0)
        return true;
    auto src = roll.open(QStringLiteral("Select * From Equip_FYM Where ID=?"), {recordId});
    if (!src || src->IsEOF())
        return true;
    const double n = *lines;
    // Every line of the allocation carries the same unrounded share of each total.
    return roll.run(QStringLiteral("Update Equip_FY Set RYFY=?, GPSF=?, WXJJF=?, FYLY='费用分摊', TJDate=?, IOType=-1 Where PID=?"),
                    {lwrollup::fieldNumber(*src, QStringLiteral("RYFY")) / n, lwrollup::fieldNumber(*src, QStringLiteral("GPSF")) / n,
                     lwrollup::fieldNumber(*src, QStringLiteral("WXJJF")) / n, lwrollup::field(*src, QStringLiteral("TJDate")), recordId});
}

bool EquipADDFYMX(const QString &table, int recordId, QString *why)
{
    lwrollup::ReadWatch watch;
    const bool ok = EquipADDFYMXUnwatched(table, recordId, why);
    return watch.settle(ok, why);
}

void registerAssetRollUps()
{
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_DBAUTH"), rollEquipDBAuth);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_WX"), rollEquipWX);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_RY"), rollEquipCostOnly);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_BY"), rollEquipBY);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_IO"), rollEquipIO);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_DBGL"), rollEquipDBGL);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_ZCBG"), rollEquipZCBG);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_FYM"), rollEquipCostOnly);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_LSM"), rollEquipLSM);
    lwrollup::RegisterBranch(QStringLiteral("EQUIP_ZCJJ"), rollEquipZCJJ);
}

} // namespace mdlControl

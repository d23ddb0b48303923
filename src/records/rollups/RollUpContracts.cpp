// The contract and project branches of the roll-up registry and the contract money and progress
// recomputations they share.
#include "records/rollups/RollUpSupport.h"
#include "records/rollups/RollUps.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "records/editor/mdlRptRecords.h"

#include <QDateTime>
#include <QHash>

namespace {

using lwrollup::Roll;

// A field read by column position rather than by name: an invalid value counts as 0, and any other
// value goes through lwconv::leadingNumber of its text, so the grouped and summed columns below
// need no column names.
double contractNumber(Recordset &rs, int column)
{
    const QVariant v = rs.Fields(column).Value();
    return v.isValid() ? lwconv::leadingNumber(v.toString()) : 0.0;
}

// The contract's amounts: total price and approved amount; nothing when the contract cannot be read.
struct ContractBase {
    // total is HTB.TotalPrice and auth is HTB.AuthMoney. project is the contract's XMID rounded to
    // a whole number, which UpdateJDFK uses to reach the project totals.
    double total = 0, auth = 0;
    int project = 0;
};
// Nothing when the open fails or no HTB row has this id. Callers then skip their writes and return
// true.
std::optional<ContractBase> contractBase(Roll &roll, int contractId)
{
    auto rs = roll.open(QStringLiteral("Select XMID, TotalPrice, AuthMoney From HTB Where ID=?"), {contractId});
    if (!rs || rs->IsEOF())
        return std::nullopt;
    return ContractBase{lwrollup::fieldNumber(*rs, QStringLiteral("TotalPrice")), lwrollup::fieldNumber(*rs, QStringLiteral("AuthMoney")),
                        qRound(lwrollup::fieldNumber(*rs, QStringLiteral("XMID")))};
}

// Settled money of a contract: the settlements' total and what remains of the base amount.
bool settle(Roll &roll, int contractId, const QString &settlements, const std::optional<QString> &settlementText)
{
    // ObjID ties each settlement row to its contract, so the sum covers every settlement of
    // `contractId` in the table named by `settlements`.
    const std::optional<double> sum = roll.number(QStringLiteral("Select Sum(JSMoney) From %1 Where ObjID=?").arg(settlements), {contractId});
    const std::optional<ContractBase> base = contractBase(roll, contractId);
    if (!sum || !base)
        return true;
    // The base is the approved amount unless it is below 0.1, in which case the total price is
    // used. Example: total 1000, approved 0, settlements 300 gives 700 unsettled; with 800
    // approved it gives 500.
    const double unsettled = (base->auth < 0.1 ? base->total : base->auth) - *sum;
    // Without a text, GCJSQK is left untouched. With a text, even an empty one, GCJSQK is
    // overwritten.
    if (!settlementText)
        return roll.run(QStringLiteral("Update HTB Set SumJSMoney=?, SumWJSMoney=? Where ID=?"), {*sum, unsettled, contractId});
    return roll.run(QStringLiteral("Update HTB Set SumJSMoney=?, SumWJSMoney=?, GCJSQK=? Where ID=?"),
                    {*sum, unsettled, *settlementText, contractId});
}

bool rollContract(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // Steps run in order and stop at the first failure: settled money, then profit (UpdateHTLR),
    // then progress and received money (UpdateJDFK), which also refreshes the contract's project.
    Roll roll(QStringLiteral("HTB"), why);
    // Saving the contract keeps its settlement text: no settlement row is read here.
    if (!settle(roll, ctx.recordId, QStringLiteral("HT_YJS"), std::nullopt))
        return false;
    return mdlControl::UpdateHTLR(ctx.recordId, why) && mdlControl::UpdateJDFK(ctx.recordId, why);
}

bool rollSettlement(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_YJS"), why);
    // A table name that is not a plain name is skipped with success, because it is spliced into
    // the SQL text.
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    // ctx.objId is the contract here. The settlement text is taken from the row with the latest
    // JSDate.
    auto latest = roll.latest(ctx.table, ctx.objId, QStringLiteral("JSDate"));
    // When there is no settlement row an empty text is passed rather than nothing, so GCJSQK is
    // cleared.
    return settle(roll, ctx.objId, ctx.table, latest ? lwrollup::fieldText(*latest, QStringLiteral("GCJSQK")) : QString());
}

// A planned instalment hands its amount to the receipts of the same name, and takes from them what has been
// received of it and what is still to come, as a receipt's save gives them: a plan just added shows its whole
// amount still to come, a changed amount its new rest.
bool rollPlannedInstalment(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // Example: a plan with YSMoney 5000 whose receipts of the same SFKName add up to 2000 gets
    // YiShouMoney 2000 and WSFMoney 3000. WSFMoney is computed in SQL from the plan's own YSMoney.
    Roll roll(QStringLiteral("HT_SFJH"), why);
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    // The plan is read from ctx.table, but the totals are written to HT_SFJH below.
    auto rs = roll.open(QStringLiteral("Select SFKName, YSMoney From %1 Where ID=?").arg(ctx.table), {ctx.recordId});
    if (!rs || rs->IsEOF())
        return true;
    const QString name = lwrollup::fieldText(*rs, QStringLiteral("SFKName"));
    // Receipts are matched by name within the same contract (ObjID). A plan renamed on save no
    // longer matches its earlier receipts.
    if (!roll.run(QStringLiteral("Update HT_SFB Set YSMoney=? Where SFKName=? And ObjID=?"),
                  {lwrollup::fieldNumber(*rs, QStringLiteral("YSMoney")), name, ctx.objId}))
        return false;
    const std::optional<double> got = roll.number(
        QStringLiteral("Select Sum(SSMoney) From HT_SFB Where SFKName=? And ObjID=?"), {name, ctx.objId});
    // Unlike the other reads in this file, a failed sum here fails the branch instead of skipping.
    if (!got)
        return false;
    return roll.run(QStringLiteral("Update HT_SFJH Set YiShouMoney=?, WSFMoney=YSMoney-? Where ID=?"),
                    {*got, *got, ctx.recordId});
}

bool costThenProfit(const mdlRpt::RollUpContext &ctx, QString *why, const QString &table, const QString &column)
{
    // Serves HT_COST and HT_PRODUCT; the upper-cased record table becomes the roll's name.
    Roll roll(ctx.table.toUpper(), why);
    // When this read fails, SumCost keeps its old value, but profit is still recomputed below.
    const std::optional<double> cost = roll.number(QStringLiteral("Select Sum(%1) From %2 Where ObjID=?").arg(column, table), {ctx.objId});
    if (cost && !roll.run(QStringLiteral("Update HTB Set SumCost=? Where ID=?"), {*cost, ctx.objId}))
        return false;
    // Must follow the SumCost write: UpdateHTLR computes LR as the base amount minus SumCost.
    if (!mdlControl::UpdateHTLR(ctx.objId, why))
        return false;
    // A contract receipt is money received: the received total that the contract lists and the plan
    // analysis show moves with it.
    return ctx.table.compare(QLatin1String("HT_SKB"), Qt::CaseInsensitive) != 0 || mdlControl::UpdateJDFK(ctx.objId, why);
}

bool rollCost(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // The cost rows are always summed from HT_COST, whatever ctx.table is.
    return costThenProfit(ctx, why, QStringLiteral("HT_COST"), QStringLiteral("CBMoney"));
}

bool rollProduct(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // The product rows' SumP adds into the same SumCost column as the costs.
    return costThenProfit(ctx, why, QStringLiteral("HT_PRODUCT"), QStringLiteral("SumP"));
}

bool rollProgressOnly(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // Registered for HT_FPGL: such a record only moves the progress and received-money totals.
    return mdlControl::UpdateJDFK(ctx.objId, why);
}

bool rollPaymentOrReceipt(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // Registered for both HT_SKB and HT_FKB; ctx.table chooses which extra steps run.
    Roll roll(ctx.table.toUpper(), why);
    // An executed payment's paid amount is its two parts.
    if (ctx.table.compare(QLatin1String("HT_FKB"), Qt::CaseInsensitive) == 0 && ctx.recordId > 0
        && !roll.run(QStringLiteral("Update HT_FKB Set FKMoneySJ=FKFBF+FKCLF Where ID=?"), {ctx.recordId}))
        return false;
    // Runs for both tables. It only counts payments whose AuthStatus is "办理审结", with the executed
    // parts gated by FlagE=1.
    if (!mdlControl::UpdateHTLR(ctx.objId, why))
        return false;
    // A contract receipt is money received: the received total that the contract lists and the plan
    // analysis show moves with it.
    return ctx.table.compare(QLatin1String("HT_SKB"), Qt::CaseInsensitive) != 0 || mdlControl::UpdateJDFK(ctx.objId, why);
}

bool rollReceipt(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // The contract's GCJSState follows the receipt with the latest SSDate. With no receipt it is
    // left as it is.
    Roll roll(QStringLiteral("HT_SFB"), why);
    if (auto latest = roll.latest(QStringLiteral("HT_SFB"), ctx.objId, QStringLiteral("SSDate"))) {
        if (!roll.run(QStringLiteral("Update HTB Set GCJSState=? Where ID=?"),
                      {lwrollup::fieldText(*latest, QStringLiteral("GCJSState")), ctx.objId}))
            return false;
    }
    // Each planned instalment takes the receipts of its name: one grouped sum, one statement.
    auto sums = roll.open(QStringLiteral("Select SFKName, Sum(SSMoney) From HT_SFB Where ObjID=? Group By SFKName"), {ctx.objId});
    auto plans = roll.open(QStringLiteral("Select Distinct SFKName From HT_SFJH Where ObjID=?"), {ctx.objId});
    // If either read fails, no plan is touched, but UpdateJDFK still runs.
    if (sums && plans) {
        QHash<QString, double> byName;
        // Example: receipts A 300 and A 200 give byName {A: 500}. A plan named B with no receipts
        // gets 0, so its WSFMoney equals its YSMoney. Receipt names with no plan are ignored.
        for (; !sums->IsEOF(); sums->MoveNext())
            byName.insert(sums->Fields(0).Text(), contractNumber(*sums, 1));
        for (; !plans->IsEOF(); plans->MoveNext()) {
            const QString name = plans->Fields(0).Text();
            const double got = byName.value(name);
            // Every plan row sharing a name in the contract gets the same received amount.
            if (!roll.run(QStringLiteral("Update HT_SFJH Set YiShouMoney=?, WSFMoney=YSMoney-? Where SFKName=? And ObjID=?"),
                          {got, got, name, ctx.objId}))
                return false;
        }
    }
    return mdlControl::UpdateJDFK(ctx.objId, why);
}

bool rollMaterials(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_CLGY"), why);
    // The latest material row by CLDate decides the contract's CLGY. With no row, neither CLGY nor
    // SumCLCB is touched.
    auto latest = roll.latest(ctx.table, ctx.objId, QStringLiteral("CLDate"));
    if (!latest)
        return true;
    if (!roll.run(QStringLiteral("Update HTB Set CLGY=? Where ID=?"), {lwrollup::fieldText(*latest, QStringLiteral("CLGY")), ctx.objId}))
        return false;
    // Materials without any amount leave the contract's material cost as it is.
    auto rs = roll.open(QStringLiteral("Select Sum(SumP) From %1 Where ObjID=?").arg(ctx.table), {ctx.objId});
    // Sum over no rows or only empty amounts gives an invalid value, which leaves SumCLCB as it
    // is.
    if (!rs || rs->IsEOF() || !rs->Fields(0).Value().isValid())
        return true;
    return roll.run(QStringLiteral("Update HTB Set SumCLCB=? Where ID=?"), {contractNumber(*rs, 0), ctx.objId});
}

bool rollAccounts(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_JSGL"), why);
    // The two custom values are copied from the accounts row with the latest BookinDate.
    auto latest = roll.latest(ctx.table, ctx.objId, QStringLiteral("BookinDate"));
    if (!latest)
        return true;
    return roll.run(QStringLiteral("Update HTB Set CusVal1=?, CusVal2=? Where ID=?"),
                    {lwrollup::fieldText(*latest, QStringLiteral("CusVal1")), lwrollup::fieldText(*latest, QStringLiteral("CusVal2")), ctx.objId});
}

bool rollCostParts(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_CBF"), why);
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    // SumCost becomes the sum of the three parts. Example: labour 100, material 250, subcontract
    // 50 gives SumCost 400.
    auto rs = roll.open(QStringLiteral("Select Sum(RGF), Sum(CLF), Sum(FBF) From %1 Where ObjID=?").arg(ctx.table), {ctx.objId});
    if (rs && !rs->IsEOF()) {
        const double rgf = contractNumber(*rs, 0), clf = contractNumber(*rs, 1), fbf = contractNumber(*rs, 2);
        if (!roll.run(QStringLiteral("Update HTB Set SumRGF=?, SumCLF=?, SumFBF=?, SumCost=? Where ID=?"),
                      {rgf, clf, fbf, rgf + clf + fbf, ctx.objId}))
            return false;
    }
    // Runs even when the sums could not be read, so profit is recomputed from whatever SumCost
    // holds.
    return mdlControl::UpdateHTLR(ctx.objId, why);
}

bool rollProgress(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // Registered for both HT_JDGL and HT_FJ_GZZB; the rows are read from ctx.table.
    Roll roll(QStringLiteral("HT_JDGL"), why);
    auto latest = roll.latest(ctx.table, ctx.objId, QStringLiteral("JDDate"));
    if (!latest)
        return true;
    // This second read (the extra true argument) supplies the memo and KGDate. When it yields
    // nothing, the memo comes from the latest row and KGDate is left alone.
    auto earliest = roll.latest(ctx.table, ctx.objId, QStringLiteral("SDate"), true);
    const QString state = lwrollup::fieldText(*latest, QStringLiteral("GCState"));
    // The memo is the earliest row's, as is the start date.
    const QString memo = lwrollup::fieldText(earliest ? *earliest : *latest, QStringLiteral("JDMemo"));
    // PerExec, CurCont, CurExec and the state come from the latest row by JDDate. SumCont takes
    // that row's LJCont.
    if (!roll.run(QStringLiteral("Update HTB Set PerExec=?, GCState=?, JDMemo=?, CurCont=?, CurExec=?, SumCont=? Where ID=?"),
                  {lwrollup::fieldNumber(*latest, QStringLiteral("PerExec")), state, memo,
                   lwrollup::fieldNumber(*latest, QStringLiteral("CurCont")), lwrollup::fieldText(*latest, QStringLiteral("CurExec")),
                   lwrollup::fieldNumber(*latest, QStringLiteral("LJCont")), ctx.objId}))
        return false;
    // Only the "竣工" state writes WGDate, taken from the latest row's EDate. Other states leave an
    // earlier WGDate in place.
    if (state == QStringLiteral("竣工")
        && !roll.run(QStringLiteral("Update HTB Set WGDate=? Where ID=?"), {lwrollup::field(*latest, QStringLiteral("EDate")), ctx.objId}))
        return false;
    if (earliest && !roll.run(QStringLiteral("Update HTB Set KGDate=? Where ID=?"),
                              {lwrollup::field(*earliest, QStringLiteral("SDate")), ctx.objId}))
        return false;
    // UpdateJDFK sums CurExec from HT_JDGL itself, not from ctx.table.
    return mdlControl::UpdateJDFK(ctx.objId, why);
}

bool rollCompletion(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_XMJS"), why);
    // Counts passed completion rows of the contract in ht_xmjs, whatever table the record came
    // from.
    const std::optional<double> passed =
        roll.number(QStringLiteral("Select Count(*) From ht_xmjs Where AuthResult='通过' And ObjID=?"), {ctx.objId});
    // A failed count leaves WGState as it is.
    if (!passed)
        return true;
    // Seven or more passed rows mark the contract "完工". Fewer clear WGState to an empty text, so
    // removing a pass can undo the mark.
    return roll.run(QStringLiteral("Update HTB Set WGState=? Where ID=?"),
                    {*passed >= 7 ? QStringLiteral("完工") : QString(), ctx.objId});
}

// True when records of type `gridType` are sub-records of contracts (0: the caller did not say, a contract's
// own tab). Approval rows of other record types must not reach a contract that happens to share the id.
// Nothing (with the reason in *failure) when the record type's definition cannot be read: the approval
// would otherwise be left out of the contract while the save reports success.
std::optional<bool> isContractRecordType(int gridType, QString *failure)
{
    // Record type 0 is taken as a contract's own tab without consulting DBTblList.
    if (gridType == 0)
        return true;
    if (!gDbSys) {
        *failure = QStringLiteral("配置数据库没有打开，无法读取记录类型 %1 的定义").arg(gridType);
        return std::nullopt;
    }
    // The record type's definition comes from the configuration database gDbSys, not the account
    // database.
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select TableGroup From DBTblList Where GridType=?"), {gridType});
    if (!rs) {
        *failure = QStringLiteral("记录类型 %1 的定义读取失败：%2").arg(gridType).arg(gDbSys->GetLastError());
        return std::nullopt;
    }
    // Any row of the type whose TableGroup is "HTB" (any letter case) makes it a contract
    // sub-record. A type with no rows counts as not one.
    for (; !rs->IsEOF(); rs->MoveNext())
        if (rs->Fields(0).Text().compare(QLatin1String("HTB"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool rollApproval(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("OA_AUTH"), why);
    QString failure;
    const std::optional<bool> contract = isContractRecordType(ctx.gridType, &failure);
    // An unreadable type definition fails the save with its reason, rather than passing silently.
    if (!contract)
        return roll.fail(failure);
    if (!*contract)
        return true;
    // The approval row with the latest AuthDate for this id sets the contract's result, flow state
    // and current step.
    auto rs = roll.latest(QStringLiteral("OA_AUTH"), ctx.objId, QStringLiteral("AuthDate"));
    if (!rs)
        return true;
    return roll.run(QStringLiteral("Update HTB Set AuthResult=?, FlowState=?, FlowCurStep=? Where ID=?"),
                    {lwrollup::fieldText(*rs, QStringLiteral("AuthResult")), lwrollup::fieldText(*rs, QStringLiteral("FlowState")),
                     lwrollup::fieldText(*rs, QStringLiteral("FlowCurStep")), ctx.objId});
}

bool rollSigners(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_SCS"), why);
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    // The signers come from the first row by ID, not the latest one.
    auto rs = roll.open(QStringLiteral("Select Top 1 * From %1 Where ObjID=? Order By ID").arg(ctx.table), {ctx.objId});
    if (!rs || rs->IsEOF())
        return true;
    QStringList names;
    // All seven slots are kept, empty ones too. Example: only EmpMan1 "A" and EmpMan2 "B" gives
    // "A|B|||||", so each name keeps its position.
    for (int i = 1; i <= 7; ++i)
        names << lwrollup::fieldText(*rs, QStringLiteral("EmpMan") + QString::number(i));
    return roll.run(QStringLiteral("Update HTB Set AuthManList=? Where ID=?"), {names.join(QLatin1Char('|')), ctx.objId});
}

bool rollChange(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_CBG"), why);
    // ctx.table's BGDate column is read and HTB.BGDate written for contract ctx.objId.
    return lwrollup::LatestInto(roll, ctx.table, QStringLiteral("BGDate"), QStringLiteral("HTB"), QStringLiteral("BGDate"), ctx.objId);
}

bool rollFiling(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_GD"), why);
    // The filing with the latest GDDate gives the contract its filing code and date.
    auto latest = roll.latest(ctx.table, ctx.objId, QStringLiteral("GDDate"));
    if (!latest)
        return true;
    return roll.run(QStringLiteral("Update HTB Set GDCode=?, GDDate=? Where ID=?"),
                    {lwrollup::fieldText(*latest, QStringLiteral("GDCode")), lwrollup::field(*latest, QStringLiteral("GDDate")), ctx.objId});
}

// A project hands its name and custom fields to its contracts, then adds them up.
bool rollProject(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // ctx.recordId is the project id here. Every contract whose XMID is that project receives its
    // name and custom fields.
    Roll roll(QStringLiteral("HT_XMB"), why);
    auto rs = roll.open(QStringLiteral("Select * From HT_XMB Where ID=?"), {ctx.recordId});
    if (rs && !rs->IsEOF()) {
        // Placeholder order is the project name, HTCust1 to HTCust5, XMVal1 to XMVal5, then the
        // project id: twelve values.
        QVariantList values{lwrollup::fieldText(*rs, QStringLiteral("Name"))};
        for (int i = 1; i <= 5; ++i)
            values << lwrollup::fieldText(*rs, QStringLiteral("HTCust") + QString::number(i));
        for (int i = 1; i <= 5; ++i)
            values << lwrollup::fieldNumber(*rs, QStringLiteral("XMVal") + QString::number(i));
        values << ctx.recordId;
        if (!roll.run(QStringLiteral("Update HTB Set XMName=?, HTCust1=?, HTCust2=?, HTCust3=?, HTCust4=?, HTCust5=?, "
                                     "XMVal1=?, XMVal2=?, XMVal3=?, XMVal4=?, XMVal5=? Where XMID=?"),
                      values))
            return false;
    }
    // Runs even when the project row is missing, so the project totals are still summed from its
    // contracts.
    return mdlControl::UpdateHTXMB(ctx.recordId, why);
}

} // namespace

namespace mdlControl {

static bool UpdateHTLRUnwatched(int contractId, QString *why)
{
    // The base amount here switches to the total price only when the approved amount is not
    // positive. Settlement and UpdateJDFK switch below 0.1 instead.
    Roll roll(QStringLiteral("UpdateHTLR"), why);
    const std::optional<ContractBase> b = contractBase(roll, contractId);
    // Contract receipts (HT_SKB) alone make the received amount here. Plan receipts (HT_SFB) are
    // not counted.
    auto received = roll.number(QStringLiteral("Select Sum(SSMoney) From HT_SKB Where ObjID=?"), {contractId});
    // Payments count once approval is through; the paid parts once the payment is executed too.
    auto pay = roll.open(QStringLiteral("Select Sum(Case When FlagE=1 Then FKFBF Else 0 End), Sum(Case When FlagE=1 Then FKCLF Else 0 End), "
                                        "Sum(FKMoneySQ) From HT_FKB Where ObjID=? And AuthStatus=?"),
                         {contractId, QStringLiteral("办理审结")});
    // Any failed read writes nothing and returns true. The wrapper's watch then decides the
    // result.
    if (!b || !received || !pay)
        return true;
    const double fbf = pay->IsEOF() ? 0 : contractNumber(*pay, 0);
    const double clf = pay->IsEOF() ? 0 : contractNumber(*pay, 1);
    // The applied amount FKMoneySQ counts once approval is through, whether or not FlagE is set.
    const double applied = pay->IsEOF() ? 0 : contractNumber(*pay, 2);
    // Example: approved 0, total 10000, received 4000, SumCost 6000 gives SumWSMoney 6000, LR 4000
    // and LRL 40.
    const double base = b->auth > 0 ? b->auth : b->total;
    // Placeholders in order: received, unreceived, applied, paid parts total, paid subcontract,
    // paid material, then the same two again subtracted from FBF and CLF, the base for LR, and the
    // id.
    return roll.run(QStringLiteral("Update HTB Set SumYSMoney=?, SumWSMoney=?, SumFKMoneySQ=?, SumFKMoneySJ=?, SumYFFBF=?, SumYFCLF=?, "
                                   "SumWFFBF=FBF-?, SumWFCLF=CLF-?, LR=?-SumCost Where ID=?"),
                    {*received, base - *received, applied, fbf + clf, fbf, clf, fbf, clf, base, contractId})
           && roll.run(QStringLiteral("Update HTB Set PerYFFBF=100*SumYFFBF/FBF Where ID=? And FBF<>0"), {contractId})
           && roll.run(QStringLiteral("Update HTB Set PerYFCLF=100*SumYFCLF/CLF Where ID=? And CLF<>0"), {contractId})
           && roll.run(QStringLiteral("Update HTB Set LRL=? Where ID=?"), {base > 0 ? QVariant() : QVariant(0), contractId})
           && (base <= 0 || roll.run(QStringLiteral("Update HTB Set LRL=100*LR/? Where ID=?"), {base, contractId}));
}

// Callers outside this file call this; the watch's settle turns a read failure that the inner code
// passed over as true into a failure.
bool UpdateHTLR(int contractId, QString *why)
{
    lwrollup::ReadWatch watch;
    const bool ok = UpdateHTLRUnwatched(contractId, why);
    return watch.settle(ok, why);
}

static bool UpdateJDFKUnwatched(int contractId, QString *why)
{
    // Shares the base rule with settlement: the approved amount unless it is below 0.1.
    Roll roll(QStringLiteral("UpdateJDFK"), why);
    const std::optional<ContractBase> b = contractBase(roll, contractId);
    if (!b)
        return true;
    // The period bounds come from lwrollup::CurrentPeriods at this moment, so repeated runs can
    // give different month and year figures.
    const lwrollup::PeriodBounds p = lwrollup::CurrentPeriods(QDateTime::currentDateTime());
    // All, this month and this year (up to now) in one pass each: conditional sums.
    const QString sums = QStringLiteral("Select Sum(%1), Sum(Case When %2>=? And %2<? Then %1 Else 0 End), "
                                        "Sum(Case When %2>=? And %2<? Then %1 Else 0 End) From %3 Where ObjID=?");
    // The order matches the placeholders: month start and now, year start and now, then the
    // contract id.
    const QVariantList params{p.monthStart, p.now, p.yearStart, p.now, contractId};
    // %1 is the summed column, %2 the date column and %3 the table: CurExec by JDDate from
    // HT_JDGL.
    auto exec = roll.open(sums.arg(QStringLiteral("CurExec"), QStringLiteral("JDDate"), QStringLiteral("HT_JDGL")), params);
    if (exec && !exec->IsEOF()
        && !roll.run(QStringLiteral("Update HTB Set SumExec=?, CurMonExec=?, CurYearExec=? Where ID=?"),
                     {contractNumber(*exec, 0), contractNumber(*exec, 1), contractNumber(*exec, 2), contractId}))
        return false;
    // Money received comes as receipts against the plans and as contract receipts (dated by their BillDate):
    // both make up the one received total.
    auto got = roll.open(QStringLiteral("Select Sum(RM), Sum(Case When RD>=? And RD<? Then RM Else 0 End), "
                                        "Sum(Case When RD>=? And RD<? Then RM Else 0 End) From "
                                        "(Select SSMoney As RM, SSDate As RD From HT_SFB Where ObjID=? "
                                        "Union All Select SSMoney, BillDate From HT_SKB Where ObjID=?) As R"),
                         {p.monthStart, p.now, p.yearStart, p.now, contractId, contractId});
    // Example: total 20000, approved 0, received 5000 in all gives SumWSFMoney 15000 and PerYSF
    // 25. With a base of 0, PerYSF is 0.
    if (got && !got->IsEOF()) {
        const double all = contractNumber(*got, 0);
        const double base = b->auth < 0.1 ? b->total : b->auth;
        const double percent = base > 0 ? 100 * all / base : 0;
        if (!roll.run(QStringLiteral("Update HTB Set SumYSFMoney=?, SumWSFMoney=?, CurMonYSF=?, CurYearYSF=?, PerYSF=? Where ID=?"),
                      {all, base - all, contractNumber(*got, 1), contractNumber(*got, 2), percent, contractId}))
            return false;
    }
    // The project refresh uses the XMID read at the start, even when a sum above was skipped.
    return UpdateHTXMB(b->project, why);
}

bool UpdateJDFK(int contractId, QString *why)
{
    lwrollup::ReadWatch watch;
    const bool ok = UpdateJDFKUnwatched(contractId, why);
    return watch.settle(ok, why);
}

static bool UpdateHTXMBUnwatched(int projectId, QString *why)
{
    Roll roll(QStringLiteral("UpdateHTXMB"), why);
    // The six sums are read in the column order of the update below. Example: CurMonExec summing
    // to 250000 is written to MonthExec as 25.
    auto rs = roll.open(QStringLiteral("Select Sum(SumExec), Sum(CurMonExec), Sum(CurMonYSF), Sum(CurYearExec), Sum(CurYearYSF), "
                                       "Sum(SumYSFMoney) From HTB Where XMID=?"),
                        {projectId});
    if (!rs || rs->IsEOF())
        return true;
    // The project keeps its amounts in units of ten thousand.
    QVariantList values;
    for (int c = 0; c < 6; ++c)
        values << contractNumber(*rs, c) / 10000.0;
    values << projectId;
    // The yearly percentages against plan are only written when the plan value is non-zero.
    // Otherwise they keep their old value.
    return roll.run(QStringLiteral("Update HT_XMB Set SumExec=?, MonthExec=?, MonthYSF=?, YearSJExec=?, YearSJTZ=?, SumYSF=? Where ID=?"), values)
           && roll.run(QStringLiteral("Update HT_XMB Set PerYearExec=100*YearSJExec/YearJHExec Where YearJHExec<>0 And ID=?"), {projectId})
           && roll.run(QStringLiteral("Update HT_XMB Set PerYearTZ=100*YearSJTZ/YearJHTZ Where YearJHTZ<>0 And ID=?"), {projectId});
}

bool UpdateHTXMB(int projectId, QString *why)
{
    lwrollup::ReadWatch watch;
    const bool ok = UpdateHTXMBUnwatched(projectId, why);
    return watch.settle(ok, why);
}

void registerContractRollUps()
{
    // Each record table name maps to the branch that runs after a record of that table is saved.
    // HT_SKB/HT_FKB share one branch, and so do HT_JDGL/HT_FJ_GZZB.
    lwrollup::RegisterBranch(QStringLiteral("HT_XMB"), rollProject);
    lwrollup::RegisterBranch(QStringLiteral("HTB"), rollContract);
    lwrollup::RegisterBranch(QStringLiteral("HT_YJS"), rollSettlement);
    lwrollup::RegisterBranch(QStringLiteral("HT_SFJH"), rollPlannedInstalment);
    lwrollup::RegisterBranch(QStringLiteral("HT_COST"), rollCost);
    lwrollup::RegisterBranch(QStringLiteral("HT_PRODUCT"), rollProduct);
    lwrollup::RegisterBranch(QStringLiteral("HT_FPGL"), rollProgressOnly);
    lwrollup::RegisterBranch(QStringLiteral("HT_SFB"), rollReceipt);
    lwrollup::RegisterBranch(QStringLiteral("HT_SKB"), rollPaymentOrReceipt);
    lwrollup::RegisterBranch(QStringLiteral("HT_FKB"), rollPaymentOrReceipt);
    lwrollup::RegisterBranch(QStringLiteral("HT_CLGY"), rollMaterials);
    lwrollup::RegisterBranch(QStringLiteral("HT_JSGL"), rollAccounts);
    lwrollup::RegisterBranch(QStringLiteral("HT_CBF"), rollCostParts);
    lwrollup::RegisterBranch(QStringLiteral("HT_JDGL"), rollProgress);
    lwrollup::RegisterBranch(QStringLiteral("HT_FJ_GZZB"), rollProgress);
    lwrollup::RegisterBranch(QStringLiteral("HT_XMJS"), rollCompletion);
    lwrollup::RegisterBranch(QStringLiteral("OA_AUTH"), rollApproval);
    lwrollup::RegisterBranch(QStringLiteral("HT_SCS"), rollSigners);
    lwrollup::RegisterBranch(QStringLiteral("HT_CBG"), rollChange);
    lwrollup::RegisterBranch(QStringLiteral("HT_GD"), rollFiling);
}

void RegisterRollUps()
{
    // Fills the registry with the party, contract and asset branches in that order.
    registerPartyRollUps();
    registerContractRollUps();
    registerAssetRollUps();
}

} // namespace mdlControl

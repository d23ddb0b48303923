// The roll-up branches of members, seals, staff, personnel files, customers, after-sales services and
// vendors, and the code rows of a contract.
#include "records/rollups/RollUpSupport.h"
#include "records/rollups/RollUps.h"

#include "bills/mdlJxcGuards.h"
#include "core/SystemConv.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "records/editor/mdlRptRecords.h"

#include <QDateTime>

namespace {

using lwrollup::Roll;

// A member's money and points: the bill store's one writer of member totals, for the member's card.
bool rollMember(const mdlRpt::RollUpContext &ctx, QString *why)
{
    // The procedure name stays MEM_PAY for logs and reasons, even when the branch runs for
    // JXC_IOCK or HOTEL_SFB.
    Roll roll(QStringLiteral("MEM_PAY"), why);
    // A missing member returns true with nothing to total. A read that fails also returns null
    // here, and the watch set up by RegisterBranch turns that into failure.
    auto m = roll.open(QStringLiteral("Select Code From Member Where ID=?"), {ctx.objId});
    if (!m || m->IsEOF())
        return true;
    mdlJxc::BillError error;
    // The BillError text comes back through fail(), prefixed with the procedure name.
    if (!mdlJxc::UpdateMemTotal(ctx.table, ctx.objId, lwrollup::fieldText(*m, QStringLiteral("Code")), &error))
        return roll.fail(error.text);
    return true;
}

// A completed lending marks the seal lent; a record of another direction gives it back.
bool rollSeal(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_FJ_YZSP"), why);
    // ctx.table is spliced into the SQL, so only a plain name is read; any other name skips the
    // branch and reports success.
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    // Read by ctx.recordId, the saved sub-record itself, not by its master.
    auto rs = roll.open(QStringLiteral("Select * From %1 Where ID=?").arg(ctx.table), {ctx.recordId});
    if (!rs || rs->IsEOF())
        return true;
    const QString seal = lwrollup::fieldText(*rs, QStringLiteral("YZCode"));
    // Only a row of direction "出库" that has reached "已完成" lends the seal; an unfinished row of
    // that direction changes nothing.
    if (lwrollup::fieldText(*rs, QStringLiteral("ZCIOType")) == QStringLiteral("出库")) {
        if (lwrollup::fieldText(*rs, QStringLiteral("JCState")) != QStringLiteral("已完成"))
            return true;
        return roll.run(QStringLiteral("Update HT_YZB Set DepartMent=?, JCDate=?, LYMan=?, YZState='借出', ProjName=? Where Code=?"),
                        {lwrollup::fieldText(*rs, QStringLiteral("DepartMent")), lwrollup::field(*rs, QStringLiteral("JCDate")),
                         lwrollup::fieldText(*rs, QStringLiteral("LYMan")), lwrollup::fieldText(*rs, QStringLiteral("projname")), seal});
    }
    // Every other direction, an empty or absent ZCIOType included, resets the seal and clears its
    // project and department.
    return roll.run(QStringLiteral("Update HT_YZB Set YZState='正常', ProjName='', DepartMent='' Where Code=?"), {seal});
}

// Writes a contract's ZLCode values into HTB.ZLList, sorted and comma-joined: codes B and A give
// "A,B". A contract with no sub-row keeps the list it had.
bool rollContractCodes(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("HT_ZLZW"), why);
    if (!SqlQuote::isPlainName(ctx.table))
        return true;
    auto rs = roll.open(QStringLiteral("Select ZLCode From %1 Where ObjID=? Order By ZLCode").arg(ctx.table), {ctx.objId});
    if (!rs || rs->IsEOF())
        return true;
    QStringList codes;
    for (; !rs->IsEOF(); rs->MoveNext())
        codes << rs->Fields(0).Text();
    return roll.run(QStringLiteral("Update HTB Set ZLList=? Where ID=?"), {codes.join(QLatin1Char(',')), ctx.objId});
}

// The latest transfer by ddDate, with undated rows last and then the highest ID, sets the
// employee's department and headship.
bool rollStaffTransfer(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("RS_DDGL"), why);
    auto rs = roll.latest(ctx.table, ctx.objId, QStringLiteral("ddDate"));
    // Null means no transfer or a failed read; a failed read is already noted in the watch, so
    // this true still becomes false.
    if (!rs)
        return true;
    return roll.run(QStringLiteral("Update RS_Employee Set NewDepartMent=?, HeadShip=? Where ID=?"),
                    {lwrollup::fieldText(*rs, QStringLiteral("NewDepartment")), lwrollup::fieldText(*rs, QStringLiteral("NewHeadShip")),
                     ctx.objId});
}

// The days off in lieu still due this month: overtime days less days taken.
bool rollStaffAttendance(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("RS_KQB"), why);
    // The month comes from the clock at save time, not from the record: a save in mid-March binds
    // TXDate from 1 March up to, but not including, 1 April.
    const lwrollup::PeriodBounds p = lwrollup::CurrentPeriods(QDateTime::currentDateTime());
    // Rows (3, 1) and (2, 2) give 2. A month without rows sums to Null, which number() makes 0, so
    // the balance is overwritten with 0.
    const std::optional<double> balance = roll.number(
        QStringLiteral("Select Sum(JBDays-TXDays) From rs_kqb Where ObjID=? And TXDate>=? And TXDate<?"),
        {ctx.objId, p.monthStart, p.nextMonth});
    if (!balance)
        return true;
    return roll.run(QStringLiteral("Update RS_Employee Set HSTxDays=? Where ID=?"), {*balance, ctx.objId});
}

bool rollFileLending(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("RS_DAIO"), why);
    // The latest lending by JCDate sets the file's direction, borrower and date.
    auto rs = roll.latest(ctx.table, ctx.objId, QStringLiteral("JCDate"));
    if (!rs)
        return true;
    return roll.run(QStringLiteral("Update RS_DAB Set ZCIOType=?, JYManL=?, JYDate=? Where ID=?"),
                    {lwrollup::fieldText(*rs, QStringLiteral("ZCIOType")), lwrollup::fieldText(*rs, QStringLiteral("EmpMan")),
                     lwrollup::field(*rs, QStringLiteral("JCDate")), ctx.objId});
}

bool rollCustomerNote(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("CRM_NOTE"), why);
    // The sub table is named here rather than taken from ctx.table; LastRelDate is left alone when
    // no note is dated.
    return lwrollup::LatestInto(roll, QStringLiteral("CRM_NOTE"), QStringLiteral("RelDate"), QStringLiteral("Pub_Customer"),
                                QStringLiteral("LastRelDate"), ctx.objId);
}

// Both service schedules write the same Crm_SaleSvc row, each into its own column.
bool rollServiceFirst(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("CRM_SALEBY"), why);
    return lwrollup::LatestInto(roll, QStringLiteral("CRM_SALEBY"), QStringLiteral("BYDate1"), QStringLiteral("Crm_SaleSvc"),
                                QStringLiteral("BYDate1"), ctx.objId);
}

bool rollServiceSecond(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("CRM_SALEBY2"), why);
    return lwrollup::LatestInto(roll, QStringLiteral("CRM_SALEBY2"), QStringLiteral("BYDate2"), QStringLiteral("Crm_SaleSvc"),
                                QStringLiteral("BYDate2"), ctx.objId);
}

// Only the latest grading counts: the sum of its grade columns.
bool rollVendorGrade(const mdlRpt::RollUpContext &ctx, QString *why)
{
    Roll roll(QStringLiteral("VEN_GRADE"), why);
    auto rs = roll.latest(QStringLiteral("VEN_GRADE"), ctx.objId, QStringLiteral("GradeDate"));
    if (!rs)
        return true;
    double sum = 0;
    // Sums sixteen columns, Grade0 through Grade15; a column absent from the row reads as empty
    // text.
    for (int i = 0; i <= 15; ++i)
        sum += lwrollup::fieldNumber(*rs, QStringLiteral("Grade") + QString::number(i));
    return roll.run(QStringLiteral("Update Pub_Vender Set SumGrade=?, LastGradeDate=? Where ID=?"),
                    {sum, lwrollup::field(*rs, QStringLiteral("GradeDate")), ctx.objId});
}

} // namespace

namespace mdlControl {

void registerPartyRollUps()
{
    // Three tables share the member branch.
    for (const char *t : {"MEM_PAY", "JXC_IOCK", "HOTEL_SFB"})
        lwrollup::RegisterBranch(QString::fromLatin1(t), rollMember);
    lwrollup::RegisterBranch(QStringLiteral("HT_FJ_YZSP"), rollSeal);
    lwrollup::RegisterBranch(QStringLiteral("HT_ZLZW"), rollContractCodes);
    lwrollup::RegisterBranch(QStringLiteral("RS_DDGL"), rollStaffTransfer);
    lwrollup::RegisterBranch(QStringLiteral("RS_KQB"), rollStaffAttendance);
    lwrollup::RegisterBranch(QStringLiteral("RS_DAIO"), rollFileLending);
    lwrollup::RegisterBranch(QStringLiteral("CRM_NOTE"), rollCustomerNote);
    lwrollup::RegisterBranch(QStringLiteral("CRM_SALEBY"), rollServiceFirst);
    lwrollup::RegisterBranch(QStringLiteral("CRM_SALEBY2"), rollServiceSecond);
    lwrollup::RegisterBranch(QStringLiteral("VEN_GRADE"), rollVendorGrade);
}

} // namespace mdlControl

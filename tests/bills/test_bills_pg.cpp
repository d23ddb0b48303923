// The bill store on the test server: the same scenarios as on a file, and two workstations saving bills
// of one type at the same moment.
#include "BillEnv.h"
#include "BillScenarios.h"
#include "StoreScenarios.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

using lwtest::BillEnv;

// Each test from here on builds a Postgres environment, stops at once with its error if setup
// failed, and runs a scenario shared with the file tests.
TEST(BillsPg, MemberTotalsFollowTheMembersBills)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMemberTotalsFollowBills(env);
}

TEST(BillsPg, StockRowsOneWriterInsideTheSave)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockRowsOfASave(env);
}

TEST(BillsPg, AReturnNeverTakesBackMoreThanItsSourceMoved)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioReturnsHoldToTheirSources(env);
}

TEST(BillsPg, AGeneratedReturnCountsOnItsSource)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioGeneratedReturnsCountOnTheirSource(env);
}

TEST(BillsPg, AReturnNamingItsSourceInItsHeaderCountsOnIt)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioHeaderNamedReturnsCountOnTheirSource(env);
}

TEST(BillsPg, ATransferMovesValueWithItsGoods)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTransferMovesValue(env);
}

TEST(BillsPg, ATransferFromARowWithoutCostMovesNoValue)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTransferFromARowWithoutCost(env);
}

TEST(BillsPg, ABillNamesOnlyListedWarehouses)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioBillsNameListedWarehouses(env);
}

TEST(BillsPg, ApprovalHistory)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioApprovalHistory(env);
}

TEST(BillsPg, HeaderStore)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioHeaderStore(env);
}

TEST(BillsPg, CodePatterns)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioCodePatterns(env);
}

TEST(BillsPg, OrderReceiptEditVoidDelete)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEndToEnd(env);
}

TEST(BillsPg, FailedSavesLeaveNothing)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioFailedSavesLeaveNothing(env);
}

// Two threads on separate connections save 12 bills of type 31 each. Every code is asked for
// before a save, so both stations can get the same code, yet the saves must store 24 bills with 24
// distinct codes and 24 distinct IDs.
TEST(BillsPg, TwoWorkstationsSaveBillsOfOneTypeAtOnce)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Registers type 31 with prefix "SH" and pattern "yyyymmdd", which GetOrderCode below uses to
    // make codes.
    lwtest::addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 5);
    const int perStation = 12;
    // Each thread appends only to its own index, and the lists are read after both joins, so no
    // lock is needed.
    QStringList failures[2];
    auto station = [&](int n) {
        // Each station opens its own connection, and the scope over it stays alive for the whole
        // loop, so both stations really work side by side against the server.
        std::shared_ptr<Quarrydb11> db = env.openSecond();
        if (!db) {
            failures[n] << QStringLiteral("no connection");
            return;
        }
        mdlJxc::BillDbScope scope(*db);
        for (int i = 0; i < perStation; ++i) {
            // Both ask for the code before either saves: they get the same one.
            clsOrder o;
            o.SetOrderType(31);
            o.InOutType = 1;
            o.InCK = QStringLiteral("总仓");
            o.BillDate = QStringLiteral("2024-05-10");
            o.Code = mdlSystem::GetOrderCode(31, QStringLiteral("SH"), QStringLiteral("yyyymmdd"), o.BillDate);
            QList<mdlJxc::BillLine> lines;
            // The third goods item has no stock row yet: both stations add it at the same moment.
            for (const QString &g : {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("N%1").arg(i)}) {
                mdlJxc::BillLine l;
                l.Code = g;
                l.Amount = 1;
                l.Price = 5;
                lines << l;
            }
            mdlJxc::BillError e;
            if (!mdlJxc::SaveGoodsBill(o, lines, true, &e))
                failures[n] << e.text;
        }
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join(QLatin1Char('\n')).toStdString();
    // 24 bills of 3 lines give 72 line rows with distinct IDs, and each bill adds 1 of G1 and G2,
    // so each ends at 24.
    const QString bills = QString::number(2 * perStation);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK")), bills);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(Distinct Code) From JXC_IOCK")), bills);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(Distinct ID) From JXC_IOCK")), bills);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB")), QString::number(6 * perStation));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(Distinct ID) From JXC_IOCKCJB")), QString::number(6 * perStation));
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From JXC_CKCJB Where CLCode Like 'G%' Order By CLCode")),
              (QStringList{QStringLiteral("G1|%1").arg(2 * perStation), QStringLiteral("G2|%1").arg(2 * perStation)}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Distinct Amount From JXC_CKCJB Where CLCode Like 'N%'")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode Like 'N%'")), QString::number(perStation));
}

// Two workstations return goods of one delivery at the same moment: the second counts the first's return
// once it is committed, instead of each finding all of the delivery left.
TEST(BillsPg, TwoWorkstationsReturningGoodsOfOneDeliveryAtOnce)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.addGoods(QStringLiteral("G1"), 5);
    const QString main = QStringLiteral("总仓");
    // Type 41 is the delivery, going out of the warehouse with InOutType -1; every other type
    // comes in. A line with a source points to type 41. The result is empty on success, otherwise
    // the error text, or "<refused>" when the text is empty.
    auto bill = [&](int type, const QString &code, double amount, const QString &source) {
        clsOrder o;
        o.SetOrderType(type);
        o.Code = code;
        o.BillDate = QStringLiteral("2024-06-01");
        o.InOutType = type == 41 ? -1 : 1;
        (type == 41 ? o.OutCK : o.InCK) = main;
        mdlJxc::BillLine l;
        l.Code = QStringLiteral("G1");
        l.Amount = amount;
        l.Price = 5;
        l.RelBillCode = source;
        l.RelOrderType = source.isEmpty() ? 0 : 41;
        QList<mdlJxc::BillLine> lines{l};
        mdlJxc::BillError e;
        const bool ok = mdlJxc::SaveGoodsBill(o, lines, true, &e);
        return ok ? QString() : e.text.isEmpty() ? QStringLiteral("<refused>") : e.text;
    };
    ASSERT_EQ(bill(31, QStringLiteral("SH-1"), 10, QString()), QString());
    ASSERT_EQ(bill(41, QStringLiteral("XS-1"), 4, QString()), QString());
    // The first station has written and checked its return of 3; its unit of work is still open.
    std::optional<DbTransaction> first(std::in_place, *env.db());
    ASSERT_TRUE(first->ok());
    ASSERT_EQ(bill(42, QStringLiteral("XT-1"), 3, QStringLiteral("XS-1")), QString());
    QString second;
    std::thread station([&] {
        std::shared_ptr<Quarrydb11> db = env.openSecond();
        if (!db) {
            second = QStringLiteral("no connection");
            return;
        }
        mdlJxc::BillDbScope scope(*db);
        second = bill(42, QStringLiteral("XT-2"), 3, QStringLiteral("XS-1"));
    });
    // The pause lets the second station reach its return while XT-1 is still uncommitted. It is
    // refused below only if its check waits for that commit and does not read the delivery as
    // still fully open.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The transaction is committed and released before the join, because a second save waiting on
    // it could otherwise never end.
    const bool committed = first->commit();
    first.reset();
    station.join();
    ASSERT_TRUE(committed);
    // 4 delivered less 3 already returned leaves 1, so a return of 3 is refused and only XT-1 is
    // stored.
    EXPECT_TRUE(second.contains(QStringLiteral("以前已退 3，本单退 3，最多还可以退 1"))) << second.toStdString();
    EXPECT_EQ(env.rows(QStringLiteral("Select Code From JXC_IOCK Where OrderType = 42")),
              QStringList{QStringLiteral("XT-1")});
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"), {main}),
              QStringLiteral("9"));
}

} // namespace

namespace {

TEST(BillsPg, SettlementAdvanceReturnsAndPrint)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMoneyPrintAndReturns(env);
}

} // namespace

namespace {

TEST(BillsPg, OddLines)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioOddLines(env);
}

// Checks codes numbered at save on one connection; the next test runs the same numbering from two
// stations at once.
TEST(BillsPg, UniqueCodesNumberedBySave)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioUniqueCodesAtSave(env);
}

// Two stations each save 10 bills of 3 lines marked AutoCode. Both send the same provisional batch
// codes, and the save must give 60 distinct final codes, consecutive within each bill.
TEST(BillsPg, TwoWorkstationsNumberUniqueCodesAtOnce)
{
    BillEnv env(BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    env.addGoods(QStringLiteral("G1"), 5);
    const int perStation = 10;
    const int perBill = 3;
    QStringList failures[2];
    auto station = [&](int n) {
        std::shared_ptr<Quarrydb11> db = env.openSecond();
        if (!db) {
            failures[n] << QStringLiteral("no connection");
            return;
        }
        mdlJxc::BillDbScope scope(*db);
        for (int i = 0; i < perStation; ++i) {
            clsOrder o;
            o.SetOrderType(31);
            o.InOutType = 1;
            o.InCK = QStringLiteral("总仓");
            o.BillDate = QStringLiteral("2024-05-10");
            o.Code = QStringLiteral("U%1-%2").arg(n).arg(i);
            // Both stations showed the same provisional codes: the save gives the final ones.
            QList<mdlJxc::BillLine> lines;
            for (int k = 1; k <= perBill; ++k) {
                mdlJxc::BillLine l;
                l.Code = QStringLiteral("G1");
                l.Amount = 1;
                l.Price = 5;
                // Gives "00000001" to "00000003", identical in every bill of both stations, so
                // only numbering at save can make the codes unique.
                l.PiHao = QStringLiteral("0000000%1").arg(k);
                l.AutoCode = true;
                lines << l;
            }
            mdlJxc::BillError e;
            if (!mdlJxc::SaveGoodsBill(o, lines, true, &e))
                failures[n] << e.text;
        }
    };
    std::thread a(station, 0), b(station, 1);
    a.join();
    b.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join(QLatin1Char('\n')).toStdString();
    const QString all = QString::number(2 * perStation * perBill);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB")), all);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(Distinct PiHao) From JXC_IOCKCJB")), all);
    // With 60 distinct codes, a maximum of "00000060" means the numbering ran with no gaps.
    EXPECT_EQ(env.value(QStringLiteral("Select Max(PiHao) From JXC_IOCKCJB")), QStringLiteral("000000") + all);
    // Each bill's codes are consecutive: no other save numbered between its lines.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From (Select BillCode From JXC_IOCKCJB Group By BillCode "
                                       "Having Max(Cast(PiHao As Integer)) - Min(Cast(PiHao As Integer)) <> ?) As t"),
                        {perBill - 1}),
              QStringLiteral("0"));
}

} // namespace

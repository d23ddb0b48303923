// The header store on a file account set: save, edit, find, void, delete, their log rows and refusals,
// a code taken meanwhile, and the partner totals.
#include "BillEnv.h"
#include "BillScenarios.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;

TEST(BillStore, HeaderStoreOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioHeaderStore(env);
}

TEST(BillStore, PartnerTotals)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    env.addPartner(true, QStringLiteral("V1"), QStringLiteral("供应商"));
    env.addPartner(false, QStringLiteral("C1"), QStringLiteral("客户"));
    struct Row {
        const char *table;
        int type, inOut, flagE;
        const char *partnerCode;
        double total;
    } rows[] = {
        {"JXC_IOCK", 31, 1, 0, "V1", 1000}, {"JXC_IOCK", 33, -1, 0, "V1", 200}, {"JXC_SFB", 71, 1, 0, "V1", 300},
        {"JXC_IOCK", 31, 1, -1, "V1", 5000},  // void: left out
        {"JXC_IOCK", 41, -1, 0, "C1", 700},  {"JXC_IOCK", 42, 1, 0, "C1", 100},  {"JXC_IOCK", 48, -1, 0, "C1", 50},
        {"JXC_SFB", 81, 1, 0, "C1", 400},    {"JXC_IOCK", 31, 1, 0, "C1", 999},  // another partner's code
    };
    int id = 1;
    for (const Row &r : rows) {
        const bool supplier = QLatin1String(r.partnerCode) == QLatin1String("V1");
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into ") + QLatin1String(r.table)
                                 + QStringLiteral(" (ID, Code, OrderType, InOutType, FlagE, CustomerCode, Vender, Customer, TotalPrice) "
                                                  "Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {id, QStringLiteral("B%1").arg(id), r.type, r.inOut, r.flagE, QString::fromLatin1(r.partnerCode),
                              supplier ? QStringLiteral("供应商") : QString(), supplier ? QString() : QStringLiteral("客户"), r.total}));
        ++id;
    }
    struct Case {
        int type;
        const char *code;
        const char *expect;
    } cases[] = {
        {31, "V1", "V1|800|300|500"},
        {81, "C1", "C1|650|400|250"},
        {51, "V1", "V1|800|300|500"},  // not a partner bill: nothing changes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        clsOrder o;
        o.SetOrderType(c.type);
        o.CustomerCode = QString::fromLatin1(c.code);
        o.Vender = QStringLiteral("供应商");
        o.Customer = QStringLiteral("客户");
        EXPECT_TRUE(mdlJxc::UpdateCrmInfoByOrder(o));
        const QString table = QLatin1String(c.code) == QLatin1String("V1") ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
        EXPECT_EQ(env.rows(QStringLiteral("Select Code, TotalJE, TotalYSFMoney, TotalWSFMoney From ") + table
                           + QStringLiteral(" Where Code = ?"), {QString::fromLatin1(c.code)}),
                  QStringList{QString::fromLatin1(c.expect)});
    }
    // An old database counts void bills too.
    gDBVer = 10;
    clsOrder o;
    o.SetOrderType(31);
    o.CustomerCode = QStringLiteral("V1");
    o.Vender = QStringLiteral("供应商");
    EXPECT_TRUE(mdlJxc::UpdateCrmInfoByOrder(o));
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Pub_Vender Where Code = 'V1'")), QStringLiteral("5800"));
}

TEST(BillStore, ALogRowThatFailsNeverUndoesTheBill)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.failWhen(QStringLiteral("Sys_Log"), QStringLiteral("Action"), QStringLiteral("增加操作")));
    clsOrder o;
    o.SetOrderType(31);
    o.Code = QStringLiteral("L1");
    mdlJxc::BillError e;
    EXPECT_TRUE(mdlJxc::SaveNewOrder(o, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = 'L1'")), QStringLiteral("1"));
    EXPECT_FALSE(env.logLines().filter(QStringLiteral("AddLogInfoEx")).isEmpty());
}

} // namespace

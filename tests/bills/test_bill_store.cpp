// The header store on a file account set: save, edit, find, void, delete, their log rows and refusals,
// a code taken meanwhile, and the partner totals.
#include "BillEnv.h"
#include "BillScenarios.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"

#include <QDate>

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

// A bill's date is one of the days a record may name (1900-01-01 to a year ahead, as an asset's start date),
// on every save of a header, whoever makes it: a bar code read into the date box (6901-02-03) or a count dated
// a century ahead is refused naming the field, and no row is written. A stored bill keeps the day it has.
TEST(BillStore, ABillDateOutsideTheDaysARecordMayNameIsRefused)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    const QDate today = QDate::currentDate();
    const QString f = QStringLiteral("yyyy-MM-dd");
    const QString bounds = QStringLiteral("【日期】必须在 1900-01-01 到 %1 之间（至多为一年之后），")
                               .arg(today.addYears(1).toString(f));
    struct Case {
        const char *what;
        QString date;
        QString refusal; // empty: stored
    } cases[] = {
        {"today", today.toString(f), {}},
        {"a year ahead", today.addYears(1).toString(f), {}},
        {"the first day", QStringLiteral("1900-01-01 08:00:00"), {}},
        {"a day past a year ahead", today.addYears(1).addDays(1).toString(f),
         bounds + QStringLiteral("“%1”不在此范围内，请修改后再保存！").arg(today.addYears(1).addDays(1).toString(f))},
        {"a scanned bar code", QStringLiteral("6901-02-03"),
         bounds + QStringLiteral("“6901-02-03”不在此范围内，请修改后再保存！")},
        {"a count a century ahead", QStringLiteral("2100-01-01"),
         bounds + QStringLiteral("“2100-01-01”不在此范围内，请修改后再保存！")},
        {"before the first day", QStringLiteral("1899-12-31"),
         bounds + QStringLiteral("“1899-12-31”不在此范围内，请修改后再保存！")},
        {"no date at all", QStringLiteral("6901020304057"),
         QStringLiteral("【日期】“6901020304057”不是有效的日期，请按“年-月-日”修改后再保存！")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsOrder o;
        o.SetOrderType(31);
        o.Code = QStringLiteral("D%1").arg(++n);
        o.BillDate = c.date;
        mdlJxc::BillError e;
        EXPECT_EQ(mdlJxc::SaveNewOrder(o, &e), c.refusal.isEmpty()) << e.text.toStdString();
        EXPECT_EQ(e.text, c.refusal);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {o.Code}),
                  c.refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // A bill stored with such a day before it was refused is still edited with it; a new day is held to the bounds.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set BillDate = '2100-01-01' Where Code = 'D1'")));
    clsOrder kept;
    kept.SetOrderType(31);
    kept.Code = QStringLiteral("D1");
    kept.BillDate = QStringLiteral("2100-01-01");
    kept.Remark = QStringLiteral("changed");
    mdlJxc::BillError e;
    EXPECT_TRUE(mdlJxc::SaveEditOrder(kept, &e)) << e.text.toStdString();
    kept.BillDate = QStringLiteral("2100-01-02");
    e = {};
    EXPECT_FALSE(mdlJxc::SaveEditOrder(kept, &e));
    EXPECT_EQ(e.text, bounds + QStringLiteral("“2100-01-02”不在此范围内，请修改后再保存！"));
    EXPECT_EQ(env.rows(QStringLiteral("Select substr(BillDate, 1, 10), Remark From JXC_IOCK Where Code = 'D1'")),
              QStringList{QStringLiteral("2100-01-01|changed")});
}

} // namespace

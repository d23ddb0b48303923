// The consumption writes on an account-set file (the same scenarios run on the test server in hospitality_pg).
#include "BillEnv.h"
#include "HotelScenarios.h"

#include "core/mdlAccountDb.h"
#include "core/mdlString.h"
#include "hospitality/HotelChecks.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace {

TEST(HotelStore, DepositsOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioDepositsOfARoomBill(env);
}

TEST(HotelStore, LinesOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioLinesOfARoomBill(env);
}

TEST(HotelStore, CleaningEnds)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioCleaningEnds(env);
}

// The card test reads the card by its code (bound: a code with an apostrophe is just a code that does not exist)
// and compares the typed password with the stored one decoded.
TEST(HotelStore, CardTestReadsTheMemberCard)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name, UseFlag, TotalJE, Pwd) Values "
                                        "(1, 'M1', '甲', '可用', 300, ?), (2, 'M2', '乙', '挂失', 900, '')"),
                         {mdlString::EncodePwd(QStringLiteral("8866"))}))
        << gDbAdo->GetLastError().toStdString();
    const struct {
        const char *code;
        double total;
        const char *typed;
        bool ok;
        const char *message;
    } cases[] = {
        {"M1", 300, "8866", true, ""},
        {"M1", 300, "8867", false, "密码不正确，请重新输入,无法结账!"},
        {"M1", 300.01, "8866", false, "卡内余额为[300]<当前消费金额[300.01]"},
        {"M2", 10, "", false, "卡片处于不可用状态，不能结账！"},
        {"M'3", 10, "", false, "编号M'3不存在，请重新输入!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const auto r = mdlHotel::IsCanJZ(
            QString::fromUtf8(c.code), QStringLiteral("储值卡扣除"), c.total,
            [](const QString &code) { return mdlHotel::LookupCard(*gDbAdo, code); },
            [&c] { return std::optional<QString>(QString::fromUtf8(c.typed)); });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

}  // namespace

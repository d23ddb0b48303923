/*
 * Drives the payment and receipt bill editor through save attempts and checks the outcome of each.
 * The first scenario covers the header amount, the second whether the named account is in the
 * list. Each case opens a fresh editor from the environment, fills header fields and possibly a
 * line, and answers the single message box with OK. It then checks the message and reads JXC_SFB
 * by the bill's code: a saved bill has its row, a refused one has none.
 */
#include "AmountCheckScenarios.h"

#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace lwtest {

void scenarioEditorTypedAmountOfPaymentsAndReceipts(BillEditorEnv &env)
{
    // Type 81 is a receipt and type 71 is a payment, per the case names. The header amount decides
    // the outcome, and a line amount does not stand in for an empty header.
    struct Case {
        const char *name;
        int type;
        const char *amount;   // typed in the header
        const char *line;     // the amount of a line (nullptr: no line)
        bool saved;
        const char *message;  // when refused
    } cases[] = {
        {"receipt of 100 on a line, the header left empty", 81, "", "100", false, "收款金额*不能为空"},
        {"receipt of 100 in the header and on a line", 81, "100", "100", true, nullptr},
        {"payment of 250.5 on a line", 71, "250.5", "250.5", true, nullptr},
        {"receipt of 0", 81, "0", nullptr, false, "收款金额不能为零！"},
        {"payment left empty", 71, "", nullptr, false, "付款金额不能为零！"},
        {"receipt of 100 without a line", 81, "100", nullptr, true, nullptr},
        {"payment of 80 without a line", 71, "80", nullptr, true, nullptr},
    };
    // Trace: an empty receipt header with a 100 line is refused with the "cannot be empty" text.
    // With no line, the same empty header on a payment gets the "cannot be zero" text, the same
    // one that 0 gets.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        // Both parties and both accounts are filled so that one sequence fits both types. Only the
        // amount's result is asserted.
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("OutAccount"), QStringLiteral("现金"));
        bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        bedSetHeader(*d, QStringLiteral("InAccount"), QStringLiteral("现金"));
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("RealSFMoney"), QString::fromLatin1(c.amount)));
        if (c.line)
            bedAddLine(*d, {{QStringLiteral("BCSFMoney"), QString::fromLatin1(c.line)}});
        // The code is read before saving, so the row can be looked up afterwards whether the save
        // succeeds or fails.
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        // Every attempt, saved or refused, is expected to show exactly one message box; a save
        // shows it with the information icon.
        ASSERT_EQ(msg.count(), 1);
        if (c.saved) {
            EXPECT_EQ(msg.last().icon, lw::vbInformation) << msg.last().text.toStdString();
            const double amount = QString::fromLatin1(c.amount).toDouble();
            // A saved bill stores the typed header amount both as TotalPrice and as RealSFMoney,
            // so 250.5 is expected in both columns.
            EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select TotalPrice From JXC_SFB Where Code = ?"), {code}).toDouble(), amount);
            EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select RealSFMoney From JXC_SFB Where Code = ?"), {code}).toDouble(), amount);
        } else {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB Where Code = ?"), {code}), QStringLiteral("0"));
            // The refused bill's changed flag is cleared before the next case opens another
            // editor.
            d->SetChanged(false);
        }
    }
}

// An account typed by hand must be one of the listed accounts. The refusal names the field in
// brackets and the account in quotes, and nothing is stored.
void scenarioEditorAccountsComeFromTheList(BillEditorEnv &env)
{
    struct Case {
        const char *name;
        int type;
        const char *field;
        const char *account;
        const char *message;  // nullptr: saved
    } cases[] = {
        {"a receipt to a made-up account", 81, "InAccount", "某某假账户", "【收款账户】“某某假账户”不在账户列表中，请从列表中选择账户！"},
        {"a payment from a made-up account", 71, "OutAccount", "不存在的账户", "【付款账户】“不存在的账户”不在账户列表中，请从列表中选择账户！"},
        {"a receipt to an account of the list", 81, "InAccount", "现金", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        ASSERT_TRUE(bedSetHeader(*d, QString::fromLatin1(c.field), QString::fromUtf8(c.account)));
        ASSERT_TRUE(bedSetHeader(*d, QStringLiteral("RealSFMoney"), QStringLiteral("100")));
        const QString code = d->txtCode()->text();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.message == nullptr);
        ASSERT_EQ(msg.count(), 1);
        if (c.message) {
            EXPECT_EQ(msg.last().text.toStdString(), std::string(c.message));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFB Where Code = ?"), {code}), QStringLiteral("0"));
            d->SetChanged(false);
        } else {
            EXPECT_EQ(msg.last().icon, lw::vbInformation) << msg.last().text.toStdString();
            // An account from the list is stored unchanged in InAccount.
            EXPECT_EQ(env.value(QStringLiteral("Select InAccount From JXC_SFB Where Code = ?"), {code}), QString::fromUtf8(c.account));
        }
    }
}

} // namespace lwtest

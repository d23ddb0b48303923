// The bill editor hands each saved bill back to the window that opened it (a record browser's bill tab),
// as a new bill (2) or a changed one (3); a refused save hands nothing back.
#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/PickTargets.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Stands in for the browser: records what the editor hands back.
class RecordingOpener : public QWidget, public lwrecords::ILoadOrderToGridByRow {
public:
    struct HandBack {
        QString code;
        int operation;
        int orderType;
    };
    QList<HandBack> calls;
    QVariant LoadOrderToGridByRow(const QVariant &, int) override { return QVariant(); }
    QVariant LoadOrderToGridByRow(clsOrder &order, int operation) override
    {
        calls << HandBack{order.Code, operation, order.OrderType()};
        // What the browser does with it (reading the stored header) does not change the editor's bill.
        order.Code = QStringLiteral("changed-by-the-opener");
        return QVariant();
    }
};

void fillReceipt(dlgOrder &d, const QString &amount)
{
    lwtest::bedSetHeader(d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    lwtest::bedAddLine(d, {{QStringLiteral("CLCode"), QStringLiteral("G1")},
                           {QStringLiteral("CLName"), QStringLiteral("商品G1")},
                           {QStringLiteral("Amount"), amount},
                           {QStringLiteral("Price"), QStringLiteral("10")}});
}

TEST(BillEditorOpener, EachSaveIsHandedBackToTheOpeningWindow)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    RecordingOpener opener;
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->SetParentForm(&opener);
    fillReceipt(*d, QStringLiteral("2"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcSaveOrder(false));
    }
    const QString code = d->Order()->Code;
    ASSERT_EQ(opener.calls.size(), 1);
    EXPECT_EQ(opener.calls[0].code, code);
    EXPECT_EQ(opener.calls[0].operation, 2);
    EXPECT_EQ(opener.calls[0].orderType, 31);
    EXPECT_EQ(d->Order()->Code, code);

    lwtest::bedSetHeader(*d, QStringLiteral("Remark"), QStringLiteral("改过"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->ProcSaveOrder(false));
    }
    ASSERT_EQ(opener.calls.size(), 2);
    EXPECT_EQ(opener.calls[1].code, code);
    EXPECT_EQ(opener.calls[1].operation, 3);
}

TEST(BillEditorOpener, NothingIsHandedBackWithoutASaveOrAnOpener)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    const struct {
        const char *what;
        bool withLines;    // a bill without lines is refused
        bool openerIsTarget;
        int saved;         // hand-backs expected
    } cases[] = {
        {"a refused save", false, true, 0},
        {"an opener that takes no bills", true, false, 0},
        {"a saved bill", true, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOpener target;
        QWidget plain;
        auto d = env.open(31);
        ASSERT_TRUE(d);
        d->SetParentForm(c.openerIsTarget ? static_cast<QWidget *>(&target) : &plain);
        if (c.withLines)
            fillReceipt(*d, QStringLiteral("1"));
        else
            lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.withLines);
        EXPECT_EQ(int(target.calls.size()), c.saved);
    }
}

} // namespace

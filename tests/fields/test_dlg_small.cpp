// The code-and-name and year-and-month dialogs, driven through their members: trimmed results, the
// empty-name and empty-year refusals that keep the dialog open, the outcome of the close box, and the
// year and month they open on.
#include "../users/AccountEnv.h"

#include "fields/dialogs/dlgInputDB.h"
#include "fields/dialogs/dlgInputDate.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

class SmallDialogs : public ::testing::Test {
protected:
    // Each test only needs the account environment to have opened.
    void SetUp() override { ASSERT_TRUE(env.ok()); }
    lwtest::AccountEnv env;
};

TEST_F(SmallDialogs, CodeAndName)
{
    // Code and name are trimmed on OK and quotes kept; an empty code is accepted; an empty or
    // blank name is refused with a message, the dialog stays open with Modal 2, and the previous
    // code and name are kept.
    struct Case {
        const char *code, *name;
        bool accepted;
        const char *outCode, *outName;
    } cases[] = {
        {" 01 ", " 财务部 ", true, "01", "财务部"},
        {"", "名称", true, "", "名称"},
        {"01", "", false, "old", "旧名"},
        {"01", "   ", false, "old", "旧名"},
        {"O'Brien", "A'B", true, "O'Brien", "A'B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlgInputDB dlg;
        // Modal starts at 2 after Init, so closing without OK counts as a cancel.
        dlg.Init(QStringLiteral("分组维护"), QStringLiteral("old"), QStringLiteral("旧名"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("分组维护"));
        EXPECT_EQ(dlg.txtCode->text(), QStringLiteral("old"));
        EXPECT_EQ(dlg.Modal, 2);
        dlg.show();
        dlg.txtCode->setText(QString::fromUtf8(c.code));
        dlg.txtName->setText(QString::fromUtf8(c.name));
        lw::ScriptedMsgBox msg;
        // A box is answered only for refusals; accepted cases expect none.
        if (!c.accepted)
            msg.answer(lw::vbOK);
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.Modal, c.accepted ? 1 : 2);
        EXPECT_EQ(dlg.isHidden(), c.accepted);
        EXPECT_EQ(dlg.mstrCode, QString::fromUtf8(c.outCode));
        EXPECT_EQ(dlg.mstrName, QString::fromUtf8(c.outName));
        if (!c.accepted) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("名称不能为空!"));
        }
    }
    dlgInputDB closed;
    closed.Init(QString(), QString(), QString());
    closed.show();
    // The close box leaves Modal at 2.
    closed.reject();
    EXPECT_EQ(closed.Modal, 2);
}

TEST_F(SmallDialogs, YearAndMonth)
{
    const QDate today = QDate::currentDate();
    {
        // Even without Init the constructor opens on today's year and month and fills mlngYear.
        dlgInputDate dlg;
        EXPECT_EQ(dlg.txtYear->value(), today.year());
        EXPECT_EQ(dlg.cmbPeriod->currentText(), QString::number(today.month()));
        EXPECT_EQ(dlg.mlngYear, QString::number(today.year()));
        dlg.show();
        dlg.reject();
        EXPECT_EQ(dlg.Modal, 0); // closed without Init
    }
    struct Case {
        int year;
        int monthIndex;
        bool clearYear;
        const char *message;
        const char *outYear, *outMonth;
    } cases[] = {
        {2024, 0, false, "", "2024", "1"},
        {1999, 11, false, "", "1999", "12"},
        {2024, 3, true, "年份不能为空!", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        dlgInputDate dlg;
        // After Init a refused OK reports Modal 2, unlike the 0 left by a dialog closed without
        // Init.
        dlg.Init();
        dlg.SetCaption(QStringLiteral("选择工资月份"));
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择工资月份"));
        dlg.show();
        dlg.txtYear->setValue(c.year);
        dlg.cmbPeriod->setCurrentIndex(c.monthIndex);
        if (c.clearYear) {
            dlg.txtYear->setFocus();
            dlg.txtYear->selectAll();
            // Deleting the selected text leaves the spin box empty, which setValue cannot do
            // because it always holds a number.
            QTest::keyClick(dlg.txtYear, Qt::Key_Delete);
        }
        lw::ScriptedMsgBox msg;
        // A non-empty message means the case expects a refusal.
        if (*c.message)
            msg.answer(lw::vbOK);
        dlg.cmdOK_Click();
        if (*c.message) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(dlg.Modal, 2);
            EXPECT_FALSE(dlg.isHidden());
        } else {
            EXPECT_EQ(dlg.Modal, 1);
            EXPECT_EQ(dlg.mlngYear, QString::fromLatin1(c.outYear));
            // Index 0 gives "1" and index 11 gives "12": the combo lists the months 1 to 12 in
            // order.
            EXPECT_EQ(dlg.mlngMonth, QString::fromLatin1(c.outMonth));
        }
    }
    // Opened on a proposed month (the depreciation run's next month); a month outside 1-12 changes nothing.
    const struct {
        int year, month;
        int shownYear;
        const char *shownMonth;
    } proposals[] = {{2026, 7, 2026, "7"}, {2027, 1, 2027, "1"}, {2026, 13, today.year(), nullptr}};
    for (const auto &p : proposals) {
        SCOPED_TRACE(p.month);
        dlgInputDate dlg;
        dlg.Init();
        // Month 13 leaves both year and month at the constructor's values, not just the month.
        dlg.SetYearMonth(p.year, p.month);
        EXPECT_EQ(dlg.txtYear->value(), p.shownYear);
        const QString month = p.shownMonth ? QString::fromLatin1(p.shownMonth) : QString::number(today.month());
        EXPECT_EQ(dlg.cmbPeriod->currentText(), month);
        dlg.show();
        // OK after a proposal returns exactly what is shown.
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.Modal, 1);
        EXPECT_EQ(dlg.mlngYear, QString::number(p.shownYear));
        EXPECT_EQ(dlg.mlngMonth, month);
    }
    // The spin box keeps the year in range.
    dlgInputDate range;
    range.txtYear->setValue(5000);
    // 5000 is capped at 3000, and stepUp cannot pass it.
    EXPECT_EQ(range.txtYear->value(), 3000);
    range.txtYear->stepUp();
    EXPECT_EQ(range.txtYear->value(), 3000);
}

} // namespace

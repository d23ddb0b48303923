// Field rules: the required-field check, the next date of a plan from its period, and the employee
// look-up by code (bound, so an apostrophe in the code is only a character).
#include "../users/AccountEnv.h"

#include "fields/ControlItems.h"
#include "fields/mdlControlRules.h"
#include "platform/ui/ScriptedResponder.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

class FieldRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
    }
    ControlItem *add(int kind, const QString &field, int notNull = 0, const QString &caption = QString())
    {
        if (!caption.isEmpty())
            panel.AddCtrl(kKindCaption, field, caption, 0, 0, 500, 300);
        panel.AddCtrl(kind, field, field, 600, 0, 1000, 300, 0, 0, notNull);
        return panel.GetItem(field);
    }
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(FieldRules, RequiredFieldCheck)
{
    // The name, unit and date fields are required and have a caption, SpecCode is required with no
    // caption, and Memo is not required; the date and Memo fields are only there to be skipped.
    ControlItem *name = add(kKindText, QStringLiteral("Name"), 1, QStringLiteral("名称*"));
    ControlItem *unit = add(kKindCombo, QStringLiteral("Unit"), 1, QStringLiteral("单位*"));
    ControlItem *date = add(kKindDate, QStringLiteral("BuyDate"), 1, QStringLiteral("日期*"));
    ControlItem *bare = add(kKindText, QStringLiteral("SpecCode"), 1);
    ControlItem *free = add(kKindText, QStringLiteral("Memo"));
    // The first entry has empty text but carries data, so the case that selects index 0 shows that
    // a selected entry counts as filled even when its text is blank.
    unit->cmbBox()->addItem(QString(), qint64(1));
    unit->cmbBox()->addItem(QStringLiteral("台"), qint64(2));
    (void)date;
    (void)free;
    // The form is shown and activated so that moving the focus to the failing control really
    // happens and can be read back from focusWidget.
    form->show();
    QApplication::setActiveWindow(form.get());
    struct Case {
        const char *what;
        const char *name;
        bool nameEnabled;
        int unitIndex;
        const char *unitText;
        const char *spec;
        const char *message; // empty: the check passes
        ControlItem *focus;
    } cases[] = {
        {"all filled", "n", true, 1, "台", "s", "", nullptr},
        {"blanks only", "   ", true, 1, "台", "s", "名称*不能为空", name},
        {"disabled empty field", "", false, 1, "台", "s", "", nullptr},
        {"entry selected, empty text", "n", true, 0, "", "s", "", nullptr},
        {"typed text, nothing selected", "n", true, -1, "台x", "s", "", nullptr},
        {"empty drop-down", "n", true, -1, "", "s", "单位*不能为空", unit},
        {"two empty: the first", "", true, -1, "", "s", "名称*不能为空", name},
        {"no caption: the field code", "n", true, 1, "台", "", "SpecCode不能为空", bare},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Disabling the name field shows that a disabled field is not checked, even when it is
        // empty.
        name->SetEnabled(c.nameEnabled);
        name->SetText(QString::fromUtf8(c.name));
        unit->cmbBox()->setCurrentIndex(c.unitIndex);
        // With no entry selected, the drop-down's edit text decides: typed text counts as filled,
        // empty text fails.
        if (c.unitIndex < 0)
            unit->cmbBox()->setEditText(QString::fromUtf8(c.unitText));
        bare->SetText(QString::fromUtf8(c.spec));
        // The focus is parked on the form first, so a focus found on the failing control
        // afterwards must have been set by the check.
        form->setFocus();
        // Message boxes are captured here instead of shown; a reply is scripted only for the cases
        // that expect a message.
        lw::ScriptedMsgBox msg;
        const bool expectPass = *c.message == 0;
        if (!expectPass)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlControl::IsValidData(&panel), expectPass);
        if (!expectPass) {
            // Exactly one message: the check stops at the first empty required field, so the case
            // with both the name and the unit empty reports only the name's caption.
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
            // Lets a focus change posted by the check arrive before the focus widget is read.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), c.focus->mCtrl());
        }
    }
}

// DateN is DateL moved forward by Period units of PeriodUnit: a month from the 31st ends on the
// last day of the shorter month (the 29th in a leap year), a year from the 29th of February ends
// on the 28th, three days from the 30th of December cross into the next year, and hours add a time
// part, shown as a date alone when it falls on midnight.
TEST_F(FieldRules, NextDateByPeriod)
{
    ControlItem *last = add(kKindText, QStringLiteral("DateL"));
    ControlItem *period = add(kKindText, QStringLiteral("Period"));
    ControlItem *unit = add(kKindCombo, QStringLiteral("PeriodUnit"));
    ControlItem *next = add(kKindText, QStringLiteral("DateN"));
    struct Case {
        // Leading digits of the period count ("2abc" gives two months); zero, negative or empty
        // periods, a unit with no rule, and a last date that is no date leave DateN untouched.
        const char *last, *period, *unit, *next;
    } cases[] = {
        {"2024-01-31", "1", "月", "2024-02-29"},
        {"2023-02-28", "1", "年", "2024-02-28"},
        {"2024-02-29", "1", "年", "2025-02-28"},
        {"2024-12-30", "3", "日", "2025-01-02"},
        {"2024-01-01", "5", "小时", "2024-01-01 05:00:00"},
        {"2024-01-01 20:00:00", "4", "小时", "2024-01-02"},
        {"2024-01-31", "2abc", "月", "2024-03-31"},
        {"2024-01-31", "0", "月", "unchanged"},
        {"2024-01-31", "-1", "月", "unchanged"},
        {"2024-01-31", "", "月", "unchanged"},
        {"2024-01-31", "1", "周", "unchanged"},
        {"no date", "1", "月", "unchanged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last + std::string(" ") + c.period);
        last->SetText(QString::fromLatin1(c.last));
        period->SetText(QString::fromLatin1(c.period));
        unit->SetText(QString::fromUtf8(c.unit));
        // DateN is preset to a marker so the cases that must not write can be told from a written
        // result.
        next->SetText(QStringLiteral("unchanged"));
        mdlControl::CalcDateNByPeriod(&panel);
        EXPECT_EQ(next->Text(), QString::fromLatin1(c.next));
    }
    // A panel without DateN is left alone.
    ControlItems other;
    other.SetForm(form.get(), nullptr);
    // Nothing is checked here: the call only has to return on a panel with no fields.
    mdlControl::CalcDateNByPeriod(&other);
}

TEST_F(FieldRules, EmployeeLookupByCode)
{
    // AccountEnv provides the account database; RS_Employee is emptied first so only the two rows
    // below can match.
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From RS_Employee")));
    // The second code holds an apostrophe, doubled in this SQL literal; the lookup must find it
    // from the plain code.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, NewDepartMent) Values "
                                        "(1, 'E01', '张三', '财务部'), (2, 'O''Neil', '奥尼尔', Null)")));
    ControlItem *name = add(kKindText, QStringLiteral("EmpMan"));
    struct Case {
        const char *code;
        bool found;
        const char *name;
    } cases[] = {{"E01", true, "张三"},        {"O'Neil", true, "奥尼尔"}, {"E02", false, "before"},
                 {"' Or '1'='1", false, "before"}, {"", false, "before"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        name->SetText(QStringLiteral("before"));
        EXPECT_EQ(mdlControl::UpdateCtrlByEmpCode(&panel, QString::fromUtf8(c.code)), c.found);
        EXPECT_EQ(name->Text(), QString::fromUtf8(c.name));
    }
    // DepartMent is added only after the loop, so the lookups above filled EmpMan alone; from here
    // on NewDepartMent is copied too, and a Null department clears the field to empty text.
    ControlItem *dept = add(kKindText, QStringLiteral("DepartMent"));
    dept->SetText(QStringLiteral("x"));
    ASSERT_TRUE(mdlControl::UpdateCtrlByEmpCode(&panel, QStringLiteral("O'Neil")));
    EXPECT_EQ(dept->Text(), QString());
    ASSERT_TRUE(mdlControl::UpdateCtrlByEmpCode(&panel, QStringLiteral("E01")));
    EXPECT_EQ(dept->Text(), QStringLiteral("财务部"));
}

} // namespace

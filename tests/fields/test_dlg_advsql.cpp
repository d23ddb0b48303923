// The advanced query dialog driven through its members: the panel of a grid type's query columns, the
// condition text on OK, the close box, the fuzzy choice shared by every grid type, clicks ignored before
// the dialog is shown, period choices with and without their range, the group list from the caller's
// table (none without one), lists filled once on focus, and a picker's text coming back to its field.
#include "../grid/GridEnv.h"

#include "fields/ControlItems.h"
#include "fields/dialogs/dlgAdvSql.h"

#include "core/mdlReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>

using namespace lwfields;

namespace {

// Configures grid 9901 with four searchable columns, amount, regdate, groupid and name, in that
// order. It creates a group table whose OrderNo runs against its IDs and an empty data table. The
// shared fuzzy setting is reset to 0, so each test starts with exact matching.
class AdvSqlDialog : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblList (ID, Name, GridType, lblWidth, ColWidth, RowHeight) "
                                           "Values (9901, 'T_Adv', ?, 1000, 2000, 300)"),
                            {kGrid}));
        const struct {
            const char *key, *caption;
            int dataType, order;
        } cols[] = {{"amount", "金额", 5, 1}, {"regdate", "日期", 7, 2}, {"groupid", "分组", 0, 3}, {"name", "名称", 0, 4}};
        for (const auto &c : cols) {
            ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Width, DataType, Alignment, "
                                               "IsHidden, OrderNo, SQLFlag) Values (?, ?, ?, 1000, ?, 1, 0, ?, 1)"),
                                {kGrid, QString::fromLatin1(c.key), QString::fromUtf8(c.caption), c.dataType, c.order}))
                << gDbSys->GetLastError().toStdString();
        }
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_AdvGroup (ID INTEGER PRIMARY KEY, Name TEXT, OrderNo INTEGER)")));
        // The OrderNo values reverse the ID order, so the list "甲组 乙组" shows a sort by OrderNo.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_AdvGroup Values (1, '乙组', 2), (2, '甲组', 1)")));
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table T_AdvData (ID INTEGER PRIMARY KEY, amount REAL, regdate DATETIME, groupid INTEGER, name TEXT)")));
        data = gDbAdo->OpenRs(QStringLiteral("Select * From T_AdvData"));
        ASSERT_TRUE(data);
        // The setting is shared by every grid type. The second test shows a new dialog picking it
        // up.
        mdlReg::SetRegSetting(QStringLiteral("dlgAdvSqlchkSelType"), 0);
    }
    static FieldEvent event(FieldEventKind kind, ControlItem *item)
    {
        FieldEvent e;
        e.kind = kind;
        e.item = item;
        return e;
    }
    static constexpr int kGrid = 9901;
    std::shared_ptr<Recordset> data;
};

TEST_F(AdvSqlDialog, OkCancelAndCloseBox)
{
    const struct Case {
        const char *what;
        const char *button; // nullptr: the close box
        const char *name;   // typed into the name list
        bool fuzzy;
        int ret;
        const char *where;
    } cases[] = {
        {"ok untouched", "OK", nullptr, false, 1, ""},
        {"ok exact with a quote", "ok", "O'Brien", false, 1, " and name='O''Brien'"},
        {"ok fuzzy", "OK", "a_b", true, 1, " and name like '%a\\_b%' ESCAPE '\\'"},
        {"cancel", "Cancel", "x", false, 2, ""},
        {"close box", nullptr, "x", false, 2, ""},
    };
    // Worked conditions: an exact match doubles the quote, so O'Brien becomes 'O''Brien'. A fuzzy
    // match wraps the text in % and escapes "_" with a backslash under ESCAPE '\'. Cancel and the
    // close box give mRet 2 with no condition. The button text matches in any case, since both
    // "ok" and "OK" are accepted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgAdvSql d;
        d.Init(kGrid, 1031, data, QStringLiteral("T_AdvGroup"));
        d.show();
        ASSERT_NE(d.panel()->GetItem(QStringLiteral("name")), nullptr);
        // mRet is 2 before any button is pressed, so closing without one counts as cancel.
        EXPECT_EQ(d.mRet, 2);
        if (c.name)
            d.panel()->GetItem(QStringLiteral("name"))->SetText(QString::fromUtf8(c.name));
        d.chkSelType->setChecked(c.fuzzy);
        if (c.button)
            d.tbrTop_ButtonClick(QString::fromLatin1(c.button));
        else
            d.close();
        EXPECT_TRUE(d.isHidden());
        EXPECT_EQ(d.mRet, c.ret);
        EXPECT_EQ(d.mstrSqlCont, QString::fromUtf8(c.where));
        // The checkbox state is stored on every exit, cancel and close box included.
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("dlgAdvSqlchkSelType"), -1).toInt(), c.fuzzy ? 1 : 0);
    }
}

TEST_F(AdvSqlDialog, FuzzyChoiceIsSharedAndAGridWithoutColumnsGivesNoCondition)
{
    {
        dlgAdvSql d;
        d.Init(kGrid, 0, data, QString());
        d.show();
        d.chkSelType->setChecked(true);
        d.tbrTop_ButtonClick(QStringLiteral("Cancel"));
    }
    dlgAdvSql other;
    // Grid 4242 has no GridDisp rows, so the panel is empty and OK gives mRet 1 with an empty
    // condition.
    other.Init(4242, 0, data, QString());
    other.show();
    EXPECT_TRUE(other.chkSelType->isChecked());
    EXPECT_EQ(other.selType(), 1);
    EXPECT_EQ(other.panel()->Count(), 0);
    other.tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(other.mRet, 1);
    EXPECT_EQ(other.mstrSqlCont, QString());
}

TEST_F(AdvSqlDialog, PeriodClicksCountOnlyOnceShown)
{
    dlgAdvSql d;
    d.Init(kGrid, 0, data, QString());
    // Form_Load builds the controls without showing the dialog, so isReady() stays false.
    d.Form_Load();
    ControlItem *period = d.panel()->GetItem(QStringLiteral("regdate"));
    ControlItem *from = d.panel()->GetItem(QStringLiteral("regdatestart"));
    ASSERT_TRUE(period && from);
    FieldEvent focus = event(FieldEventKind::GotFocus, period);
    d.mCtrlItems_Event(focus);
    const int periods = period->cmbBox()->count();
    EXPECT_GT(periods, 1);
    // A second focus must neither refill nor extend the list.
    d.mCtrlItems_Event(focus); // a second focus keeps the list
    EXPECT_EQ(period->cmbBox()->count(), periods);
    period->cmbBox()->setCurrentText(QStringLiteral("本年至今"));
    FieldEvent click = event(FieldEventKind::Click, period);
    EXPECT_FALSE(d.isReady());
    // Before the dialog is shown the click is ignored, and the start date keeps 1900-01-01.
    d.mCtrlItems_Event(click);
    EXPECT_EQ(from->dtp()->date(), QDate(1900, 1, 1));
    d.show();
    ASSERT_TRUE(d.isReady());
    d.mCtrlItems_Event(click);
    EXPECT_EQ(from->dtp()->date(), QDate(QDate::currentDate().year(), 1, 1));
    // A period whose range lost its start field does nothing.
    period->SetTag(QStringLiteral("nosuchdate"));
    from->dtp()->setDate(QDate(2001, 2, 3));
    d.mCtrlItems_Event(click);
    EXPECT_EQ(from->dtp()->date(), QDate(2001, 2, 3));
}

TEST_F(AdvSqlDialog, GroupListComesFromTheCallersTable)
{
    const struct {
        const char *table;
        QStringList items;
    } cases[] = {{"T_AdvGroup", {"甲组", "乙组"}}, {"", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        dlgAdvSql d;
        d.Init(kGrid, 0, data, QString::fromLatin1(c.table));
        d.show();
        ControlItem *group = d.panel()->GetItem(QStringLiteral("groupid"));
        ASSERT_TRUE(group && group->cmbBox());
        // The list is cleared and then focused twice. It must hold the table's rows once, in
        // OrderNo order, and with no table it stays empty.
        group->cmbBox()->clear();
        FieldEvent focus = event(FieldEventKind::GotFocus, group);
        d.mCtrlItems_Event(focus);
        d.mCtrlItems_Event(focus);
        QStringList items;
        for (int i = 0; i < group->cmbBox()->count(); ++i)
            items << group->cmbBox()->itemText(i);
        EXPECT_EQ(items, c.items);
        d.ProcCancel();
    }
}

TEST_F(AdvSqlDialog, PickerTextGoesToTheLastClickedList)
{
    dlgAdvSql d;
    d.Init(kGrid, 1031, data, QString());
    d.show();
    EXPECT_EQ(d.GetMsgID(), 1031);
    ControlItem *name = d.panel()->GetItem(QStringLiteral("name"));
    ASSERT_TRUE(name);
    // A picker's text before any list was clicked has no target and is dropped. After the click on
    // name, the text goes to that field.
    d.SetControlText(QStringLiteral("C1"), QStringLiteral("没有字段"), 1); // no list clicked yet: ignored
    EXPECT_NE(name->Text(), QStringLiteral("没有字段"));
    FieldEvent click = event(FieldEventKind::Click, name);
    d.mCtrlItems_Event(click);
    d.SetControlText(QStringLiteral("C1"), QStringLiteral("张三"), 1);
    EXPECT_EQ(name->Text(), QStringLiteral("张三"));
    d.ProcCancel();
}

} // namespace

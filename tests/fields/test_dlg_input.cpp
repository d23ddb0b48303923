// The general input dialog, driven through its members without exec(): every mode's title, prompt and
// controls, the lists it fills (ticked grid columns by whole keys, bill types, approval flows by whole
// user names, permission templates), the remembered field choice and OK / Cancel.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "fields/dialogs/dlgInput.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

class DlgInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the account environment failed to open, the tables below would have nowhere to go, so
        // the test stops here.
        ASSERT_TRUE(env.ok());
        // The configuration tables the list modes read, in the account set for the test.
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, [Key] TEXT, Caption TEXT, OrderNo INTEGER)")));
        // Grid type 50 has three keys whose OrderNo runs against their IDs, and key AB contains
        // both A and B as text, so a list that matched keys by substring or kept the wrong order
        // would show it; the one row of type 51 must never appear.
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Insert Into GridDisp Values (1, 50, 'B', '乙', 3), (2, 50, 'A', '甲', 2), (3, 50, 'AB', '甲乙', 1), "
            "(4, 51, 'C', '丙', 1)")));
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table OrderList (ID INTEGER PRIMARY KEY, SoftID INTEGER, Name TEXT, IsHide TEXT)")));
        // Bill types: ID 1 has SoftID 2 and IsHide '1'; IDs 2 and 3 have SoftID 1 with IsHide ''
        // and '0'. The mode 14 case below reads these.
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Insert Into OrderList Values (1, 2, '销售单', '1'), (2, 1, '采购单', ''), (3, 1, '退货单', '0')")));
        // Redirecting gDbSys to the account connection makes the dialog's system-side queries read
        // the tables just created.
        savedSys = gDbSys;
        gDbSys = gDbAdo;
    }
    // Puts back the system handle saved in SetUp, so later tests see the connection they started
    // with.
    void TearDown() override { gDbSys = savedSys; }
    lwtest::AccountEnv env;
    // Shared ownership keeps the original system connection alive while gDbSys points at the
    // account connection.
    std::shared_ptr<Quarrydb11> savedSys;
};

TEST_F(DlgInput, ModesTitlesPromptsAndControls)
{
    // One row per mode: the message given to Init, the expected title and prompt, and which of the
    // four controls are visible. Modes -1 and 99 are expected to fall back to the same default
    // layout.
    struct Case {
        int mode;
        const char *message;
        const char *title;
        const char *prompt; // nullptr: the message
        // In order these map to cmbField, txtEdit, cmbEdit and lstBox.
        bool field, text, value, list;
    } cases[] = {
        {-1, "", "输入框", "请选择相应字段", true, true, true, false},
        {99, "", "输入框", "请选择相应字段", true, true, true, false},
        {2, "请输入会员卡密码", "请输入密码", nullptr, false, true, false, false},
        {3, "6001", "输入框", "请选择对应的字段信息进行批量修改", true, false, true, false},
        {6, "02:00:00", "设置当班时间段", "请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 第二天的  01:59:59",
         false, true, false, false},
        {7, "选择颜色", "选择颜色", nullptr, false, false, false, true},
        {9, "6001", "输入框", "请选择要导出的字段,在下面输入每行的列数", true, true, false, false},
        {14, "", "隐藏下拉订单列表", "选择不想显示的订单形式", false, false, false, true},
        {15, "", "设置校验字段", "请设置需要校验的字段", false, false, false, true},
        {21, "", "请选择审核流程", "请选择审核流程", false, false, true, false},
        {22, "", "请选择权限模板", "请选择权限模板", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh dialog per case, so controls hidden by one mode cannot carry into the next.
        dlgInput dlg;
        dlg.Init(c.mode, QString::fromUtf8(c.message));
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
        // A nullptr prompt means the label shows the message itself, as for modes 2 and 7.
        EXPECT_EQ(dlg.lblInput->text(), QString::fromUtf8(c.prompt ? c.prompt : c.message));
        // isHidden rather than isVisible, because the dialog is never shown and isVisible would be
        // false for every child regardless of mode.
        EXPECT_EQ(!dlg.cmbField->isHidden(), c.field);
        EXPECT_EQ(!dlg.txtEdit->isHidden(), c.text);
        EXPECT_EQ(!dlg.cmbEdit->isHidden(), c.value);
        EXPECT_EQ(!dlg.lstBox->isHidden(), c.list);
        // Init alone leaves the outcome at 0; only cmdOK_Click (1) and cmdCancel_Click (2) change
        // it, as the last test shows.
        EXPECT_EQ(dlg.mRet, 0);
    }
    dlgInput password;
    password.Init(2, QStringLiteral("密码"));
    // Mode 2 masks what is typed.
    EXPECT_EQ(password.txtEdit->echoMode(), QLineEdit::Password);
    dlgInput shift;
    shift.Init(6, QStringLiteral("02:00:00"));
    EXPECT_EQ(shift.txtEdit->text(), QStringLiteral("02:00:00"));
    // Mode 6 puts the proposed shift start into the line and selects all of it, so typing replaces
    // it rather than appending.
    EXPECT_EQ(shift.txtEdit->selectedText(), QStringLiteral("02:00:00"));
    dlgInput batch;
    batch.Init(3, QStringLiteral("6001"));
    // In mode 3 the message carries the grid type as text; "6001" becomes the integer 6001.
    EXPECT_EQ(batch.gridType(), 6001);
}

TEST_F(DlgInput, GridColumnsTickedByWholeKeys)
{
    // Mode 15 is given "A|B|" and must tick B and A but not AB, though AB contains both; mode 19
    // is given "AB|" and must tick only AB; mode 20 ticks nothing. Mode 15 lists the rows B, A,
    // AB, while modes 19 and 20 follow ascending OrderNo (AB 1, A 2, B 3).
    struct Case {
        int mode;
        const char *current;
        std::vector<const char *> order;
        QStringList ticked;
    } cases[] = {
        {15, "A|B|", {"B|乙", "A|甲", "AB|甲乙"}, {QStringLiteral("B"), QStringLiteral("A")}},
        {19, "AB|", {"AB|甲乙", "A|甲", "B|乙"}, {QStringLiteral("AB")}},
        {20, "", {"AB|甲乙", "A|甲", "B|乙"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        dlgInput dlg;
        // The grid type is set before Init so that Init loads the GridDisp rows of type 50.
        dlg.SetGridType(50);
        // Latin-1 is enough because the current settings hold only ASCII keys.
        dlg.Init(c.mode, QString::fromLatin1(c.current));
        ASSERT_EQ(dlg.lstBox->count(), int(c.order.size()));
        for (int i = 0; i < dlg.lstBox->count(); ++i)
            EXPECT_EQ(dlg.lstBox->item(i)->text(), QString::fromUtf8(c.order[i]));
        // CheckedKeys returns only the key part, in list order: for mode 15 B comes before A
        // because B is the first row.
        EXPECT_EQ(dlg.CheckedKeys(), c.ticked);
        // The list layout: 9000 twips high, the list at 1000, the buttons 1000 above the bottom.
        EXPECT_EQ(dlg.height(), mdlReg::TwipsToPixels(&dlg, 9000));
        EXPECT_EQ(dlg.lstBox->y(), mdlReg::TwipsToPixels(&dlg, 1000));
        // The OK button's top sits 1000 twips above the dialog's bottom edge.
        EXPECT_EQ(dlg.cmdOK->y(), dlg.height() - mdlReg::TwipsToPixels(&dlg, 1000));
    }
    dlgInput bills;
    // Mode 14 without a message lists every bill type regardless of SoftID.
    bills.Init(14);
    ASSERT_EQ(bills.lstBox->count(), 3);
    EXPECT_EQ(bills.lstBox->item(0)->text(), QStringLiteral("采购单"));
    // CheckedIds reports database IDs; only ID 1, whose IsHide is '1', is ticked, so both '' and
    // '0' count as shown.
    EXPECT_EQ(bills.CheckedIds(), (QList<qint64>{1}));
}

TEST_F(DlgInput, FlowsOfferedByWholeUserNames)
{
    // Clears any flows the account already holds, so only the five rows below can match.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From OA_FlowList")));
    // Flow 1 names two users, flow 2 uses the all-users marker, flow 3 belongs to type 6002, flow
    // 4 names a user whose name extends flow 1's first name, and flow 5 has an apostrophe in both
    // name and list (doubled in the SQL).
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS) Values "
        "(1, '张三流程', 6001, '张三,李四', 2), (2, '全员流程', 6001, '[所有人]', 1), "
        "(3, '别的类型', 6002, '张', 1), (4, '张三丰流程', 6001, '张三丰', 3), (5, 'O''Brien 流程', 6001, 'O''Brien', 4)")));
    // A name that is only a prefix of a listed name sees just the all-users flow; each user named
    // in flow 1 sees it; the apostrophe name sees its own flow; '%' is expected to match no named
    // list.
    struct Case {
        const char *user;
        QStringList flows;
    } cases[] = {
        {"张", {QStringLiteral("全员流程")}},
        {"张三", {QStringLiteral("全员流程"), QStringLiteral("张三流程")}},
        {"李四", {QStringLiteral("全员流程"), QStringLiteral("张三流程")}},
        {"O'Brien", {QStringLiteral("全员流程"), QStringLiteral("O'Brien 流程")}},
        {"%", {QStringLiteral("全员流程")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        // gCurUserName is global session state read by Init; each case overwrites it.
        gCurUserName = QString::fromUtf8(c.user);
        dlgInput dlg;
        // Flows are filtered by DBID, which is why the user matching flow 3's list still sees only
        // the all-users flow.
        dlg.SetGridType(6001);
        dlg.Init(21);
        QStringList shown;
        for (int i = 0; i < dlg.cmbEdit->count(); ++i)
            shown << dlg.cmbEdit->itemText(i);
        // The all-users flow comes first in every case although its ID is 2.
        EXPECT_EQ(shown, c.flows);
        // Right after Init no flow is current, so EditItemId reports 0.
        EXPECT_EQ(dlg.EditItemId(), 0);
        dlg.cmbEdit->setCurrentIndex(0);
        // The first entry is the all-users flow; EditItemId maps the combo row back to its ID, 2.
        EXPECT_EQ(dlg.EditItemId(), 2);
    }
}

TEST_F(DlgInput, RememberedFieldChoiceAndButtons)
{
    {
        // In mode 9 the remembered field index is kept under "dlgInputcmbField" followed by the
        // message, here 77.
        dlgInput dlg;
        dlg.Init(9, QStringLiteral("77"));
        dlg.RegLoadCmbField(); // an empty field list: nothing stored, nothing chosen
        for (const char *entry : {"Code|编号", "Name|名称", "Spec"})
            dlg.cmbField->addItem(QString::fromUtf8(entry));
        // With no field chosen, OK is expected to store -1.
        dlg.cmbField->setCurrentIndex(-1);
        // OK stores the combo's index, sets mRet to 1 and hides the dialog.
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.mRet, 1);
        EXPECT_TRUE(dlg.isHidden());
        // Reading back -1 rather than the fallback argument shows a value was written.
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("dlgInputcmbField77"), 5).toInt(), -1);
    }
    struct Case {
        int stored;
        int expected;
    } cases[] = {{1, 1}, {7, -1}, {-1, -1}, {2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        mdlReg::SetRegSetting(QStringLiteral("dlgInputcmbField77"), c.stored);
        dlgInput dlg;
        dlg.Init(9, QStringLiteral("77"));
        for (const char *entry : {"Code|编号", "Name|名称", "Spec"})
            dlg.cmbField->addItem(QString::fromUtf8(entry));
        // addItem on an empty combo selects the first entry, so clearing here makes any selection
        // seen afterwards come from RegLoadCmbField.
        dlg.cmbField->setCurrentIndex(-1);
        // Runs after the entries exist; on an empty list it chooses nothing, as the first block
        // shows.
        dlg.RegLoadCmbField();
        EXPECT_EQ(dlg.cmbField->currentIndex(), c.expected);
    }
    dlgInput cancelled;
    cancelled.Init(2, QStringLiteral("x"));
    cancelled.show();
    // Cancel sets mRet to 2 and hides the dialog.
    cancelled.cmdCancel_Click();
    EXPECT_EQ(cancelled.mRet, 2);
    EXPECT_TRUE(cancelled.isHidden());
    // The close box leaves the outcome as it was.
    dlgInput closed;
    closed.Init(2, QStringLiteral("x"));
    closed.show();
    // reject goes through QDialog's own path, not cmdCancel_Click, so mRet keeps the 0 from Init.
    closed.reject();
    EXPECT_EQ(closed.mRet, 0);
}

TEST_F(DlgInput, GroupIdChoiceFillsFromTheGroupTable)
{
    // The group table exists only in this test's account database.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Groups (ID INTEGER PRIMARY KEY, Name TEXT)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Groups Values (1, '一组'), (2, '二组')")));
    struct Case {
        const char *table;
        int count;
    } cases[] = {{"T_Groups", 2}, {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        dlgInput dlg;
        dlg.Init(3, QStringLiteral("6001"), QString::fromLatin1(c.table));
        // Field entries are key|caption; only the key decides that this is the group field.
        dlg.cmbField->addItem(QStringLiteral("GroupID|分组"));
        dlg.cmbField->setCurrentIndex(0);
        // cmbField_Click reads the chosen field and refills cmbEdit; setting the index alone is
        // not relied on here.
        dlg.cmbField_Click();
        EXPECT_EQ(dlg.cmbEdit->count(), c.count);
    }
}

TEST(FlowUserList, WholeNamesOnly)
{
    // Lists split on both ASCII and full-width commas; a user must equal an entry, not be its
    // prefix; the all-users marker matches anyone; an empty list matches nobody, not even an empty
    // user; a trailing comma does not stop the entry before it from matching.
    struct Case {
        const char *list, *user;
        bool named;
    } cases[] = {{"张三,李四", "张三", true}, {"张三,李四", "张", false}, {"张三丰", "张三", false},
                 {"甲，乙", "乙", true},      {"[所有人]", "谁", true},     {"", "", false},
                 {"张三,", "张三", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(FlowListNamesUser(QString::fromUtf8(c.list), QString::fromUtf8(c.user)), c.named);
    }
}

} // namespace

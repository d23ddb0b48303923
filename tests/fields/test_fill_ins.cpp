// Fill-ins from a chosen contract, project, seal or department: by id or by name (bound, so an
// apostrophe in a name finds its row), nothing changed when nothing is found, the seal's refusals.
#include "../users/AccountEnv.h"

#include "fields/ControlItems.h"
#include "fields/mdlControlFillIns.h"
#include "fields/mdlControlReactions.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

// Each test inserts rows into the contract, project and seal tables that the account environment
// provides, then builds one panel with six text fields and a drop-down.
class FillIns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into HTB (ID, Code, Name, Custom1) Values (71, 'HT-1', 'O''Neil 工程', '甲方'), "
                                            "(72, 'HT-2', '二号工程', Null)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into HT_XMB (ID, Name, HTCust1, XMVal5) Values (81, '项目一', '客一', '五')")));
        // Only the first seal is both in the normal state and free of a project; the second is
        // voided and the third is already lent to a project.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into HT_YZB (ID, Code, YZState, ProjName) Values "
                                            "(1, 'YZ1', '正常', ''), (2, 'YZ2', '作废', '工程A'), (3, 'YZ3', '正常', '工程B')")));
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
        for (const char *f : {"htcode", "Custom1", "xmname", "HTCust1", "XMVal5", "yzcode"})
            panel.AddCtrl(kKindText, QString::fromLatin1(f), QString(), 0, 0, 1000, 300);
        // projname is a drop-down, so the click test below can carry a contract id in its item
        // data.
        panel.AddCtrl(kKindCombo, QStringLiteral("projname"), QString(), 0, 0, 1000, 300);
    }
    QString text(const char *f) { return panel.GetItem(QString::fromLatin1(f))->Text(); }
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(FillIns, ContractsAndProjects)
{
    struct Case {
        const char *name;
        qint64 id;
        qint64 idAfter;
        const char *code;
        const char *custom1;
    } cases[] = {
        {"O'Neil 工程", 0, 71, "HT-1", "甲方"},
        {"", 72, 72, "HT-2", ""},
        {"没有的工程", 5, 5, "before", "before"},
        {"' Or '1'='1", 0, 0, "before", "before"},
    };
    // A name finds its contract even with an apostrophe; when the name is empty the id is used; a
    // miss changes neither the id nor the fields.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.GetItem(QStringLiteral("htcode"))->SetText(QStringLiteral("before"));
        panel.GetItem(QStringLiteral("Custom1"))->SetText(QStringLiteral("before"));
        qint64 id = c.id;
        mdlControl::UpdateCtrlByHTB(&panel, QString::fromUtf8(c.name), id);
        EXPECT_EQ(id, c.idAfter);
        EXPECT_EQ(text("htcode"), QString::fromUtf8(c.code));
        EXPECT_EQ(text("Custom1"), QString::fromUtf8(c.custom1));
    }
    qint64 project = 81;
    mdlControl::UpdateCtrlByHTXMB(&panel, QString(), project);
    EXPECT_EQ(text("xmname"), QStringLiteral("项目一"));
    // The project's id is also kept, as text, in the Tag of xmname.
    EXPECT_EQ(panel.GetItem(QStringLiteral("xmname"))->Tag().toString(), QStringLiteral("81"));
    EXPECT_EQ(text("HTCust1"), QStringLiteral("客一"));
    EXPECT_EQ(text("XMVal5"), QStringLiteral("五"));

    // Choosing a contract in its list fills the contract fields.
    ControlItem *list = panel.GetItem(QStringLiteral("projname"));
    // Item data 72 is the contract id; the click handler fills the contract fields from it, as the
    // lookup by id does.
    list->cmbBox()->addItem(QStringLiteral("二号工程"), qint64(72));
    list->cmbBox()->setCurrentIndex(0);
    mdlControl::CtrlItems_Click(&panel, list);
    EXPECT_EQ(text("htcode"), QStringLiteral("HT-2"));
}

TEST_F(FillIns, SealChoices)
{
    struct Case {
        qint64 id;
        bool taken;
        const char *message;
    } cases[] = {
        {1, true, ""},
        {2, false, "印章【YZ2】不是正常状态,请选择正常状态印章！"},
        {3, false, "印章【YZ3】已经借出工程【工程B】了,请选择还未使用的工程！"},
        {99, false, ""},
    };
    // For YZName the call takes the seal by id: it returns true and writes the code only for a
    // normal seal not yet lent; otherwise it shows one refusal, returns false and leaves yzcode
    // empty, and an unknown id returns false with no message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // yzcode is cleared each round, so a refused seal must leave it empty.
        panel.GetItem(QStringLiteral("yzcode"))->SetText(QString());
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        qint64 id = c.id;
        EXPECT_EQ(mdlControl::UpdateCtrlCodeByName(&panel, QStringLiteral("YZName"), id), c.taken);
        EXPECT_EQ(text("yzcode"), c.taken ? QStringLiteral("YZ1") : QString());
        if (*c.message) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
    }
    qint64 other = 5;
    // For a field name other than YZName the call returns true.
    EXPECT_TRUE(mdlControl::UpdateCtrlCodeByName(&panel, QStringLiteral("remark"), other));
}

} // namespace

// The administrator's work on users as he sets up the program: adding users in every way the program
// offers, and whether the user can then log in and shows in the lists of users.
#include "AccountEnv.h"
#include "ModalDriver.h"
#include "ReadRefusal.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "fields/dialogs/dlgInputDB.h"
#include "core/mdlString.h"
#include "fields/ControlItem.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "grid/mdlGridEditList.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/BrowserCommands.h"
#include "records/editor/dlgInputEx.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/dlgPerm.h"
#include "users/dlgPwd.h"
#include "users/frmLogin.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlUserAdmin.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QToolBar>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace {

class UserAdmin : public ::testing::Test {
public:
    explicit UserAdmin(const QString &shippedFile = QStringLiteral("kvtmp.sys")) : env(shippedFile) { }
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(gDbSys->OpenDb());
        mdlSystem::EnsureHolderKindColumn();
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    }
    void TearDown() override
    {
        perm.reset();
        gDbSys.reset();
    }

    // The users list of 用户设置 (record type 534): a new user, or one like user `likeId`, in department
    // `department`, saved with the password typed twice.
    bool addInUserList(int oper, int likeId, int department, const QString &name, const QString &pwd)
    {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=?"), {oper == 8 ? likeId : -1});
        dlgInputEx d;
        d.Init(oper, 534, department, nullptr, rs, QString(), nullptr, QString(), 1073);
        if (!d.Open() || !d.mCtrlItems)
            return false;
        for (const auto &[field, text] : {std::pair{"Code", name}, std::pair{"Name", name}, std::pair{"Pwd", pwd},
                                          std::pair{"PwdEx", pwd}}) {
            lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(field));
            if (!i) {
                ADD_FAILURE() << "the users' form has no field " << field;
                return false;
            }
            i->SetText(text);
        }
        return d.ProcSave(false);
    }

    // The permission manager in user mode: node `nodeId` selected, then the tool-bar button or pop-up
    // entry, with the new-user dialog filled in and confirmed.
    bool addInManager(int nodeId, const std::function<void(dlgPerm &)> &command, const QString &name, const QString &pwd)
    {
        gUsePermGroup = 0;
        perm = std::make_unique<dlgPerm>();
        perm->Form_Load();
        QTreeWidgetItem *node = perm->treeUser->node(QString::number(nodeId) + QLatin1Char('K'));
        if (!node)
            return false;
        perm->treeUser->setCurrentItem(node);
        bool filled = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<dlgAddUser *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dlg->txtUserName->setText(name);
            dlg->txtPwdNew->setText(pwd);
            dlg->txtPwdCheck->setText(pwd);
            filled = dlg->cmdOK_Click();
            if (!filled)
                dlg->cmdCancel_Click();
        });
        // Whatever happens above, no modal window outlives the test.
        QTimer::singleShot(3000, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        command(*perm);
        return filled && perm->treeUser->node(env.value(QStringLiteral("Select ID From Sys_Users Where Name=?"), {name})
                                              + QLatin1Char('K'));
    }

    // The login form's answer; `refusal` receives its message when it refuses.
    bool logsIn(const QString &name, const QString &pwd, QString *refusal = nullptr)
    {
        frmLogin form;
        form.Form_Load();
        form.cmbUserID->setEditText(name);
        form.txtPwd->setText(pwd);
        lw::ScriptedMsgBox msg;
        // A refusal is answered; an accepted login shows nothing and leaves the answer unused.
        msg.setFailureHandler([](const QString &m) {
            if (!m.contains(QStringLiteral("never used")))
                ADD_FAILURE() << m.toStdString();
        });
        msg.answer(lw::vbOK);
        const bool ok = form.cmdOK_Click();
        if (refusal)
            *refusal = msg.count() > 0 ? msg.last().text : QString();
        return ok;
    }

    lwtest::AccountEnv env;
    lwtest::TempDataDir cfgDir;
    std::unique_ptr<dlgPerm> perm;
};

// Whatever the administrator selects when he adds a user, the user is filed below the users' folder: he
// can log in with the password given and shows in the lists of users (v_Sys_Users).
TEST_F(UserAdmin, EveryAddedUserCanLogInAndIsListed)
{
    struct Case {
        const char *how;
        const char *name;
        const char *pwd;
        std::function<bool(UserAdmin &, const QString &, const QString &)> add;
    } cases[] = {
        {"用户设置, a department selected", "dept", "pw1",
         [](UserAdmin &t, const QString &n, const QString &p) { return t.addInUserList(2, 0, 3, n, p); }},
        {"用户设置, the department root selected", "root", "",
         [](UserAdmin &t, const QString &n, const QString &p) { return t.addInUserList(2, 0, 1, n, p); }},
        {"用户设置, 类似 on the administrator", "like", "pw3",
         [](UserAdmin &t, const QString &n, const QString &p) { return t.addInUserList(8, 2, 1, n, p); }},
        {"用户权限设置, pop-up 增加分组 on a user", "popup", "pw4",
         [](UserAdmin &t, const QString &n, const QString &p) {
             return t.addInManager(2, [](dlgPerm &d) { d.CmdBars_Execute(1035); }, n, p);
         }},
        {"用户权限设置, 增加用户 on the folder", "button", "pw5",
         [](UserAdmin &t, const QString &n, const QString &p) {
             return t.addInManager(1, [](dlgPerm &d) { d.tbrTop_ButtonClick(QStringLiteral("AddUser")); }, n, p);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QString name = QString::fromUtf8(c.name);
        const QString pwd = QString::fromUtf8(c.pwd);
        {
            lw::ScriptedMsgBox msg;
            ASSERT_TRUE(c.add(*this, name, pwd));
            EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
        }
        EXPECT_EQ(env.value(QStringLiteral("Select ParentID From Sys_Users Where Name=?"), {name}), QStringLiteral("1"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From v_Sys_Users Where Name=?"), {name}), QStringLiteral("1"));
        EXPECT_EQ(mdlString::DecodePwd(env.value(QStringLiteral("Select Pwd From Sys_Users Where Name=?"), {name})), pwd);
        QString refusal;
        EXPECT_TRUE(logsIn(name, pwd, &refusal)) << refusal.toStdString();
        EXPECT_FALSE(logsIn(name, pwd + QStringLiteral("x"), &refusal));
        EXPECT_EQ(refusal, QStringLiteral("用户") + name + QStringLiteral("不存在或者密码错误！请重新输入"));
    }
    // The folder itself stays no user.
    EXPECT_FALSE(logsIn(QStringLiteral("用户"), QString()));
}


// The rights mode box says whose rights change before the change is made; Cancel leaves the mode and the
// box as they were.
TEST_F(UserAdmin, TheModeSwitchSaysWhoseRightsChangeFirst)
{
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '资产管理员', 1)"));
    env.setPerm(1001, mdlSystem::kHolderGroup, 1154, QStringLiteral("XSSSSSSXSS"));
    env.addUser(3, QStringLiteral("zcgl"), QString(), 1001);
    env.addUser(4, QStringLiteral("own"), QString());
    env.setPerm(4, mdlSystem::kHolderUser, 1154, QStringLiteral("XSSSSSSXSS"));
    env.addUser(5, QStringLiteral("follower"), QString(), 0, 4);
    struct Case {
        const char *what;
        int from;
        int answer;
        int mode; // afterwards
        QStringList lines;
    } cases[] = {
        {"to user mode, cancelled", 1, lw::vbCancel, 1, {"  zcgl：权限组[资产管理员]的权限 → 本人单独设置的权限（从未设置过，即各功能的默认权限）"}},
        {"to user mode", 1, lw::vbOK, 0, {"  zcgl：权限组[资产管理员]的权限 → 本人单独设置的权限（从未设置过，即各功能的默认权限）"}},
        {"to group mode", 0, lw::vbOK, 1,
         {"  zcgl：本人单独设置的权限（从未设置过，即各功能的默认权限） → 权限组[资产管理员]的权限",
          "  follower：权限模板[own]的权限 → 本人单独设置的权限（从未设置过，即各功能的默认权限）"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gUsePermGroup = c.from;
        perm = std::make_unique<dlgPerm>();
        perm->Form_Load();
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        perm->chkUserPermGorup->setChecked(c.from == 0);
        perm->chkUserPermGorup_Click();
        ASSERT_EQ(msg.count(), 1);
        const QString text = msg.last().text;
        for (const QString &line : c.lines)
            EXPECT_TRUE(text.contains(line + QLatin1Char('\n')) || text.contains(line + QStringLiteral("\n\n"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("  own："))) << "a user whose rights stay the same is not named";
        EXPECT_TRUE(text.endsWith(QStringLiteral("确实要切换吗？")));
        EXPECT_EQ(gUsePermGroup, c.mode);
        EXPECT_EQ(perm->chkUserPermGorup->isChecked(), c.mode == 1);
    }
}

// In the permission-group mode a user is added into the selected group: he logs in with the group's
// rights, without the mode being switched.
TEST_F(UserAdmin, TheGroupModeAddsUsersIntoTheSelectedGroup)
{
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '资产管理员', 1)"));
    env.setPerm(1001, mdlSystem::kHolderGroup, 1154, QStringLiteral("XSSSSSSXSS"));
    gUsePermGroup = 1;
    perm = std::make_unique<dlgPerm>();
    perm->Form_Load();
    QAction *button = nullptr;
    for (QAction *a : perm->tbrTop->actions())
        if (a->objectName() == QLatin1String("AddUser"))
            button = a;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    perm->treeUser->setNodeExpanded(perm->treeUser->node(QStringLiteral("1000K")), true);
    QTreeWidgetItem *group = perm->treeUser->node(QStringLiteral("1001K"));
    ASSERT_NE(group, nullptr);
    perm->treeUser->setCurrentItem(group);
    bool filled = false;
    QTimer::singleShot(0, [&filled] {
        auto *dlg = qobject_cast<dlgAddUser *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        dlg->txtUserName->setText(QStringLiteral("zcgl2"));
        dlg->txtPwdNew->setText(QStringLiteral("pw"));
        dlg->txtPwdCheck->setText(QStringLiteral("pw"));
        filled = dlg->cmdOK_Click();
        if (!filled)
            dlg->cmdCancel_Click();
    });
    QTimer::singleShot(3000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    perm->tbrTop_ButtonClick(QStringLiteral("AddUser"));
    ASSERT_TRUE(filled);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("已经增加用户[zcgl2]，其权限取自权限组[资产管理员]。部门等资料可以在【用户设置】中修改。"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ParentID, PermID From Sys_Users Where Name='zcgl2'")), QStringLiteral("1|1001"));
    EXPECT_EQ(gUsePermGroup, 1);
    QString refusal;
    ASSERT_TRUE(logsIn(QStringLiteral("zcgl2"), QStringLiteral("pw"), &refusal)) << refusal.toStdString();
    ASSERT_TRUE(env.loginAs(env.value(QStringLiteral("Select ID From Sys_Users Where Name='zcgl2'")).toInt(), QStringLiteral("zcgl2")));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1154, 1)); // the group's refusal holds
}

// Each box the rights editor shows for booking a month governs it: "浏览" of 计提折旧 and "执行" of 资产计提.
TEST_F(UserAdmin, BookingAMonthObeysBothBoxesShownForIt)
{
    const lwrecords::BrowserOpener book = lwrecords::GetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ"));
    ASSERT_TRUE(book);
    env.addUser(3, QStringLiteral("clerk"), QString());
    struct Case {
        const char *what;
        const char *depreciation; // 1154
        const char *booking;      // 1206
        bool refused;
    } cases[] = {
        {"浏览 of 计提折旧 unticked", "XSSSSSSXSS", "ASSSSAASSS", true},
        {"执行 of 资产计提 unticked", "ASSSSSSXSS", "ASSSSXASSS", true},
        {"both ticked", "ASSSSSSXSS", "ASSSSAASSS", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From Sys_Permission Where UserID=3"));
        env.setPerm(3, mdlSystem::kHolderUser, 1154, QString::fromLatin1(c.depreciation));
        env.setPerm(3, mdlSystem::kHolderUser, 1206, QString::fromLatin1(c.booking));
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        // Allowed, the run asks for the month: that dialog is closed unanswered, which books nothing.
        bool asked = false;
        QTimer::singleShot(0, [&asked] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                asked = true;
                w->close();
            }
        });
        QTimer::singleShot(3000, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        lw::ScriptedMsgBox msg;
        if (c.refused)
            msg.answer(lw::vbOK);
        lwrecords::OpenerCall call;
        EXPECT_EQ(book(call), !c.refused);
        EXPECT_EQ(asked, !c.refused);
        EXPECT_EQ(msg.count() > 0 && msg.calls().first().text == mdlSystem::OperWarningText(), c.refused);
    }
}

// 复制上级权限 replaces the user's own rights only after he said so.
TEST_F(UserAdmin, CopyingTheParentsRightsIsAskedFirst)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.setPerm(1, mdlSystem::kHolderUser, 1245, QStringLiteral("AXXXXXXXXX"));
    env.setPerm(3, mdlSystem::kHolderUser, 1133, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(3, mdlSystem::kHolderUser, 1154, QStringLiteral("ASSSSSSXSS"));
    struct Case {
        const char *what;
        int answer;
        const char *rights; // clerk's rows afterwards
    } cases[] = {
        {"cancelled", lw::vbCancel, "1133:AAAAAAAAAA,1154:ASSSSSSXSS"},
        {"confirmed", lw::vbOK, "1245:AXXXXXXXXX"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gUsePermGroup = 0;
        perm = std::make_unique<dlgPerm>();
        perm->Form_Load();
        QTreeWidgetItem *node = perm->treeUser->node(QStringLiteral("3K"));
        ASSERT_NE(node, nullptr);
        perm->treeUser->setCurrentItem(node);
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        if (c.answer == lw::vbOK)
            msg.answer(lw::vbOK);
        perm->CmdBars_Execute(11);
        ASSERT_GE(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("确实要用上级[用户]的权限替换用户[clerk]的权限吗？\n\n"
                                                           "用户[clerk]本人设置的2项权限将被删除，改为[用户]的1项权限。"));
        EXPECT_EQ(msg.count(), c.answer == lw::vbOK ? 2 : 1);
        EXPECT_EQ(env.query(QStringLiteral("Select RoleID || ':' || PermString From Sys_Permission Where UserID=3 And HolderKind=0 "
                                           "Order By RoleID")).join(QLatin1Char(',')),
                  QString::fromLatin1(c.rights));
    }
}

// What the administrator does to users and rights is logged with his name and the time; a refused login
// with the name that was tried.
TEST_F(UserAdmin, AdministratorActionsAreLogged)
{
    env.exec(QStringLiteral("Delete From Sys_Log"));
    gUsePermGroup = 0;
    perm = std::make_unique<dlgPerm>();
    perm->Form_Load();
    struct Case {
        const char *what;
        std::function<void(UserAdmin &)> act;
        const char *row; // BillCode|Operation|Action|LoginUserName
    } cases[] = {
        {"a user added",
         [](UserAdmin &) {
             dlgAddUser d;
             d.Init(1);
             d.Form_Load();
             d.txtUserName->setText(QStringLiteral("new1"));
             EXPECT_TRUE(d.cmdOK_Click());
         },
         "new1|用户设置|增加用户|Admin"},
        {"a password set",
         [](UserAdmin &) {
             dlgPwd d;
             d.Init(gDbAdo, QStringLiteral("new1"), 1);
             d.Form_Load();
             d.txtPwdNew->setText(QStringLiteral("x"));
             d.txtPwdCheck->setText(QStringLiteral("x"));
             lw::ScriptedMsgBox msg;
             msg.answer(lw::vbOK);
             EXPECT_TRUE(d.cmdOK_Click());
         },
         "new1|用户设置|修改密码|Admin"},
        {"rights saved",
         [](UserAdmin &t) {
             t.perm->Form_Load();
             t.perm->treeUser->setCurrentItem(t.perm->treeUser->node(t.env.value(QStringLiteral("Select ID From Sys_Users Where Name='new1'")) + QLatin1Char('K')));
             lw::ScriptedMsgBox msg;
             msg.answer(lw::vbOK);
             EXPECT_TRUE(t.perm->SavePermission());
         },
         "new1|用户设置|保存用户权限|Admin"},
        {"the mode switched",
         [](UserAdmin &t) {
             lw::ScriptedMsgBox msg;
             msg.answer(lw::vbOK);
             t.perm->chkUserPermGorup->setChecked(true);
             t.perm->chkUserPermGorup_Click();
         },
         "UsePermGroup|用户设置|启用权限授权模式|Admin"},
        {"a user deleted",
         [](UserAdmin &t) {
             t.perm->treeUser->setCurrentItem(t.perm->treeUser->node(t.env.value(QStringLiteral("Select ID From Sys_Users Where Name='new1'")) + QLatin1Char('K')));
             lw::ScriptedMsgBox msg;
             msg.answer(lw::vbOK);
             EXPECT_TRUE(t.perm->UserDel(t.perm->treeUser, gDbAdo, QString(), true));
         },
         "new1|用户设置|删除用户|Admin"},
        {"a refused login", [](UserAdmin &t) { EXPECT_FALSE(t.logsIn(QStringLiteral("Admin"), QStringLiteral("guess"))); },
         "Admin|登陆|登录失败：密码错误|Admin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = env.value(QStringLiteral("Select Count(*) From Sys_Log")).toInt();
        c.act(*this);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log")).toInt(), before + 1);
        EXPECT_EQ(env.firstRow(QStringLiteral("Select BillCode, Operation, Action, LoginUserName From Sys_Log Order By ID Desc")),
                  QString::fromUtf8(c.row));
        EXPECT_FALSE(env.value(QStringLiteral("Select OccurTime From Sys_Log Order By ID Desc")).isEmpty());
    }
}

// Renaming a user in the permission manager carries him through his approvals: the flows' steps and
// starters, the approvers that cards and bills wait for, and who has decided (read back at the next
// decision); the makers stay as history, and a user whose name merely starts the same is left alone. A
// name that is taken is refused with nothing changed. The dialog and the log speak of a user.
TEST_F(UserAdmin, RenamingAUserCarriesHisApprovals)
{
    env.addUser(5, QStringLiteral("ckgl"), QStringLiteral("pw"));
    env.addUser(6, QStringLiteral("ckgl2"), QStringLiteral("pw"));
    for (const char *sql : {
             "Insert Into OA_FlowList (ID, GroupID, Name, DBID, UserListPerm) Values (1, 1, '资产登记审批', 5101, 'zcgl,ckgl, ckgl2')",
             "Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, '仓库审核', 'ckgl,'), "
             "(2, 1, 2, '终审', 'Admin,')",
             "Insert Into EquipMent (ID, Code, Name, BillMan, FlowID, NextAuthMan, AuthEdManList) Values "
             "(1, 'ZC1', '图形工作站', 'zcgl', 1, 'ckgl,', ','), (2, 'ZC2', '数控车床', 'ckgl', 1, 'Admin,', 'ckgl,')",
             "Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, BillMan, AuthMan, NextAuthMan, AuthEdManList) Values "
             "(1, 1, 5101, 1, 'zcgl', 'zcgl', 'ckgl,', ','), (2, 2, 5101, 1, 'ckgl', 'ckgl', 'Admin,', 'ckgl,')",
             "Insert Into OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, NextAuthMan) Values "
             "(1, 5101, 1, 1, 0, '发起申请', '', '提交', 'ckgl,'), (2, 5101, 1, 2, 1, '仓库审核', 'ckgl', '通过', 'Admin,')",
             "Insert Into JXC_Order (ID, Code, BillMan, NextAuthMan, AuthEdManList) Values (1, 'CG1', 'ckgl', 'ckgl2,ckgl,', 'ckgl2,')",
         })
        ASSERT_TRUE(env.exec(QString::fromUtf8(sql))) << sql;
    env.exec(QStringLiteral("Delete From Sys_Log"));
    gUsePermGroup = 0;
    perm = std::make_unique<dlgPerm>();
    perm->Form_Load();
    perm->treeUser->setCurrentItem(perm->treeUser->node(QStringLiteral("5K")));
    ASSERT_NE(perm->treeUser->currentItem(), nullptr);

    auto rename = [this](const QString &to, QString *caption) {
        const auto guard = std::make_unique<lwtest::ModalGuard>([to, caption](QWidget *w) {
            auto *dlg = qobject_cast<lwfields::dlgInputDB *>(w);
            if (!dlg)
                return false;
            *caption = dlg->windowTitle();
            dlg->txtName->setText(to);
            dlg->cmdOK_Click();
            return true;
        });
        perm->CmdBars_Execute(1038);
    };
    QString caption;
    rename(QStringLiteral("cangku"), &caption);
    EXPECT_EQ(caption, QStringLiteral("用户维护"));
    EXPECT_EQ(perm->treeUser->node(QStringLiteral("5K"))->text(0), QStringLiteral("cangku"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select BillCode, Operation, Action, LoginUserName From Sys_Log Order By ID Desc")),
              QStringLiteral("cangku|用户设置|重命名用户：ckgl|Admin"));

    const struct {
        const char *sql;
        const char *value;
    } places[] = {
        {"Select Name From Sys_Users Where ID=5", "cangku"},
        {"Select Name From Sys_Users Where ID=6", "ckgl2"},
        {"Select AuthManList From OA_FlowStep Where ID=1", "cangku,"},
        {"Select AuthManList From OA_FlowStep Where ID=2", "Admin,"},
        {"Select UserListPerm From OA_FlowList Where ID=1", "zcgl,cangku, ckgl2"},
        {"Select NextAuthMan From EquipMent Where ID=1", "cangku,"},
        {"Select AuthEdManList From EquipMent Where ID=2", "cangku,"},
        {"Select BillMan From EquipMent Where ID=2", "ckgl"},
        {"Select NextAuthMan From OA_FlowAuthList Where ID=1", "cangku,"},
        {"Select AuthEdManList From OA_FlowAuthList Where ID=2", "cangku,"},
        {"Select BillMan From OA_FlowAuthList Where ID=2", "ckgl"},
        {"Select NextAuthMan From OA_AuthStep Where ID=1", "cangku,"},
        {"Select AuthMan From OA_AuthStep Where ID=2", "cangku"},
        {"Select NextAuthMan From JXC_Order Where ID=1", "ckgl2,cangku,"},
        {"Select AuthEdManList From JXC_Order Where ID=1", "ckgl2,"},
        {"Select BillMan From JXC_Order Where ID=1", "ckgl"},
    };
    for (const auto &p : places)
        EXPECT_EQ(env.value(QString::fromUtf8(p.sql)), QString::fromUtf8(p.value)) << p.sql;

    // A name another user has: refused, named, nothing changed.
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        rename(QStringLiteral("ckgl2"), &caption);
        ASSERT_GT(msg.count(), 0);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("用户[ckgl2]已经存在"))) << msg.last().text.toStdString();
    }
    for (const auto &p : places)
        EXPECT_EQ(env.value(QString::fromUtf8(p.sql)), QString::fromUtf8(p.value)) << p.sql;
    EXPECT_EQ(perm->treeUser->node(QStringLiteral("5K"))->text(0), QStringLiteral("cangku"));
}

// The demo account set: users zcgl (zcgl123), bmyh and ckgl (ckgl123), ckgl the approver of both steps
// 仓库审核 of the flows.
class DemoUserAdmin : public UserAdmin {
public:
    DemoUserAdmin() : UserAdmin(QStringLiteral("kvdemo.sys")) { }

    // The form of 用户设置 (record type 534) opened on user `id` as `oper` (3 修改, 8 类似).
    std::unique_ptr<dlgInputEx> openInUserList(int oper, int id)
    {
        auto d = std::make_unique<dlgInputEx>();
        d->Init(oper, 534, 1, nullptr, gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=?"), {id}),
                QString(), nullptr, QString(), 1073);
        if (!d->Open() || !d->mCtrlItems)
            return nullptr;
        return d;
    }
    QString text(dlgInputEx &d, const char *field) { return d.mCtrlItems->GetItem(QString::fromLatin1(field))->Text(); }
    void setText(dlgInputEx &d, const char *field, const QString &value)
    {
        d.mCtrlItems->GetItem(QString::fromLatin1(field))->SetText(value);
    }
};

// Whichever window renames a user, his approvals follow him and the log says who he was: 修改 in the
// users' list as the tree's 重命名 does. A name the rule refuses is refused there too, nothing changed.
TEST_F(DemoUserAdmin, EveryRenameCarriesTheApprovals)
{
    ASSERT_EQ(env.query(QStringLiteral("Select AuthManList From OA_FlowStep Where Name='仓库审核' Order By ID")),
              QStringList({QStringLiteral("ckgl,"), QStringLiteral("ckgl,")}));
    env.exec(QStringLiteral("Delete From Sys_Log"));
    struct Case {
        const char *how;
        const char *to;
        const char *refusal; // empty: renamed
    } cases[] = {
        {"修改 in 用户设置", "ck2", ""},
        {"修改 in 用户设置, a name taken in another case", "ZCGL", "用户[ZCGL]已经存在"},
        {"修改 in 用户设置, a blank inside", "ck 3", "用户名中不能有逗号、分号、竖线或空格"},
        {"重命名 in the user tree", "ck3", ""},
        {"重命名 in the user tree, a name taken", "zcgl", "用户[zcgl]已经存在"},
    };
    QString now = QStringLiteral("ckgl");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QString to = QString::fromUtf8(c.to);
        lw::ScriptedMsgBox msg;
        if (*c.refusal)
            msg.answer(lw::vbOK);
        if (QString::fromUtf8(c.how).startsWith(QStringLiteral("修改"))) {
            std::unique_ptr<dlgInputEx> d = openInUserList(3, 5);
            ASSERT_TRUE(d);
            setText(*d, "Name", to);
            EXPECT_EQ(d->ProcSave(false), !*c.refusal);
        } else {
            gUsePermGroup = 0;
            perm = std::make_unique<dlgPerm>();
            perm->Form_Load();
            perm->treeUser->setCurrentItem(perm->treeUser->node(QStringLiteral("5K")));
            const lwtest::ModalGuard guard([to](QWidget *w) {
                auto *dlg = qobject_cast<lwfields::dlgInputDB *>(w);
                if (!dlg)
                    return false;
                dlg->txtName->setText(to);
                dlg->cmdOK_Click();
                return true;
            });
            perm->CmdBars_Execute(1038);
        }
        if (*c.refusal) {
            ASSERT_GT(msg.count(), 0);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.refusal))) << msg.last().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
            EXPECT_EQ(env.firstRow(
                          QStringLiteral("Select BillCode, Operation, Action From Sys_Log Where Action Like '重命名%' "
                                         "Order By ID Desc")),
                      to + QStringLiteral("|用户设置|重命名用户：") + now);
            now = to;
        }
        EXPECT_EQ(env.value(QStringLiteral("Select Name From Sys_Users Where ID=5")), now);
        EXPECT_EQ(env.query(QStringLiteral("Select AuthManList From OA_FlowStep Where Name='仓库审核' Order By ID")),
                  QStringList({now + QLatin1Char(','), now + QLatin1Char(',')}));
    }
    QString refusal;
    EXPECT_TRUE(logsIn(now, QStringLiteral("ckgl123"), &refusal)) << refusal.toStdString();
}

// A user whose name an older build let in (a blank inside) keeps it when the rest of his record changes;
// only a new name meets the rule.
TEST_F(DemoUserAdmin, AnOldNameIsKeptWhenTheRestChanges)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Sys_Users Set Name='li si' Where ID=4")));
    std::unique_ptr<dlgInputEx> d = openInUserList(3, 4);
    ASSERT_TRUE(d);
    setText(*d, "UserName", QStringLiteral("李四"));
    {
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d->ProcSave(false));
    }
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Name, UserName From Sys_Users Where ID=4")),
              QStringLiteral("li si|李四"));
    QString why;
    EXPECT_TRUE(mdlUserAdmin::RenameUser(gDbAdo, 4, QStringLiteral("ls"), QStringLiteral("li si"), &why))
        << why.toStdString();
    EXPECT_FALSE(mdlUserAdmin::RenameUser(gDbAdo, 4, QStringLiteral("ls"), QStringLiteral("li wu"), &why));
}

// 批量修改 of 用户名 in the users' list is a rename too: of one user, carried through his approvals; several
// users are never given one name.
TEST_F(DemoUserAdmin, ABatchEditOfTheNameIsARename)
{
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    mdlGridEx::BatchEditDialog() = [](const mdlGridEx::BatchEditRequest &) {
        mdlGridEx::BatchEditAnswer a;
        a.confirmed = true;
        a.fieldEntry = QStringLiteral("Name|用户名");
        a.shown = QStringLiteral("ck9");
        return a;
    };
    env.exec(QStringLiteral("Delete From Sys_Log"));
    struct Case {
        const char *what;
        QList<int> selected; // rows of the list: 1 ckgl, 2 zcgl
        const char *names; // of users 5 and 3 afterwards
        const char *refusal;
    } cases[] = {
        {"two users", {1, 2}, "ckgl,zcgl", "批量修改：用户名各不相同，不能把2个用户改成同一个名字，没有修改任何行。"},
        {"one user", {1}, "ck9,zcgl", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ui::FlexGrid grid;
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setCols(3);
        grid.setRows(3);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("Name"));
        grid.setTag(QStringLiteral("534"));
        grid.setSelectionMode(3);
        grid.setTextMatrix(1, 1, QStringLiteral("5"));
        grid.setTextMatrix(1, 2, QStringLiteral("ckgl"));
        grid.setTextMatrix(2, 1, QStringLiteral("3"));
        grid.setTextMatrix(2, 2, QStringLiteral("zcgl"));
        grid.setRow(c.selected.first());
        for (int r : c.selected)
            grid.setIsSelected(r, true);
        lw::ScriptedMsgBox msg;
        if (*c.refusal)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlGridEx::GridBatchEdit(&grid, gDbAdo, QStringLiteral("Sys_Users"), QStringLiteral("Sys_UGroup")),
                  !*c.refusal);
        if (*c.refusal) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(env.query(QStringLiteral("Select Name From Sys_Users Where ID In (5, 3) Order By ID Desc"))
                      .join(QLatin1Char(',')),
                  QString::fromUtf8(c.names));
    }
    EXPECT_EQ(env.query(QStringLiteral("Select AuthManList From OA_FlowStep Where Name='仓库审核' Order By ID")),
              QStringList({QStringLiteral("ck9,"), QStringLiteral("ck9,")}));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select BillCode, Action From Sys_Log Order By ID Desc")),
              QStringLiteral("ck9|重命名用户：ckgl"));
    mdlGridEx::BatchEditDialog() = saved;
}

// 批量修改 of 密码 in the users' list gives the chosen users the typed password as the password dialog
// gives it: stored encoded (trimmed), so each then logs in with it; the list's hidden column holds the
// stored form and the log says whose password changed.
TEST_F(DemoUserAdmin, ABatchEditOfThePasswordStoresItEncoded)
{
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    mdlGridEx::BatchEditDialog() = [](const mdlGridEx::BatchEditRequest &) {
        mdlGridEx::BatchEditAnswer a;
        a.confirmed = true;
        a.fieldEntry = QStringLiteral("Pwd|密码");
        a.shown = QStringLiteral(" new9 ");
        return a;
    };
    env.exec(QStringLiteral("Delete From Sys_Log"));
    lw::ui::FlexGrid grid;
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setCols(4);
    grid.setRows(3);
    grid.setColKey(1, QStringLiteral("ID"));
    grid.setColKey(2, QStringLiteral("Name"));
    grid.setColKey(3, QStringLiteral("Pwd"));
    grid.setColHidden(3, true);
    grid.setTag(QStringLiteral("534"));
    grid.setSelectionMode(3);
    grid.setRow(1);
    for (const auto &[r, id, name] : {std::tuple{1, "5", "ckgl"}, std::tuple{2, "4", "bmyh"}}) {
        grid.setTextMatrix(r, 1, QString::fromLatin1(id));
        grid.setTextMatrix(r, 2, QString::fromLatin1(name));
        grid.setIsSelected(r, true);
    }
    EXPECT_TRUE(mdlGridEx::GridBatchEdit(&grid, gDbAdo, QStringLiteral("Sys_Users"), QStringLiteral("Sys_UGroup")));
    mdlGridEx::BatchEditDialog() = saved;

    for (const auto &[r, id, name] : {std::tuple{1, 5, "ckgl"}, std::tuple{2, 4, "bmyh"}}) {
        SCOPED_TRACE(name);
        const QString stored = env.value(QStringLiteral("Select Pwd From Sys_Users Where ID=?"), {id});
        EXPECT_NE(stored, QStringLiteral(" new9 "));
        EXPECT_EQ(mdlString::DecodePwd(stored), QStringLiteral("new9"));
        EXPECT_EQ(grid.textMatrix(r, 3), stored);
        QString refusal;
        EXPECT_TRUE(logsIn(QString::fromLatin1(name), QStringLiteral("new9"), &refusal)) << refusal.toStdString();
    }
    // The others keep theirs.
    EXPECT_EQ(mdlString::DecodePwd(env.value(QStringLiteral("Select Pwd From Sys_Users Where ID=3"))),
              QStringLiteral("zcgl123"));
    EXPECT_EQ(env.query(QStringLiteral("Select BillCode || ':' || Action From Sys_Log Order By ID")),
              QStringList({QStringLiteral("ckgl:修改密码"), QStringLiteral("bmyh:修改密码")}));
}

// A user that starts from another user's values (类似 in the users' list, 复制增加 in his form, the next
// user of a continuous add) starts without that user's password: the boxes are empty, and saved so he
// logs in with no password, never with the other's.
TEST_F(DemoUserAdmin, ACopiedUserStartsWithoutAPassword)
{
    struct Case {
        const char *how;
        const char *name;
    } cases[] = {
        {"类似 on zcgl", "zc2"}, {"复制增加 in zcgl's form", "zc3"}, {"the next user of a continuous add", "zc5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const QString how = QString::fromUtf8(c.how);
        std::unique_ptr<dlgInputEx> d = openInUserList(how.startsWith(QStringLiteral("类似")) ? 8 : 3, 3);
        ASSERT_TRUE(d);
        if (how.startsWith(QStringLiteral("复制增加"))) {
            ASSERT_EQ(text(*d, "Pwd"), QStringLiteral("zcgl123")); // his own form shows his password
            d->AddLike();
        } else if (how.startsWith(QStringLiteral("the next"))) {
            d->AddLike();
            d->chkAddType->setChecked(true);
            setText(*d, "Name", QStringLiteral("zc4"));
            setText(*d, "Code", QStringLiteral("zc4"));
            setText(*d, "Pwd", QStringLiteral("pw4"));
            setText(*d, "PwdEx", QStringLiteral("pw4"));
            lw::ScriptedMsgBox msg;
            ASSERT_TRUE(d->ProcSave(false));
        }
        EXPECT_EQ(text(*d, "Pwd"), QString());
        EXPECT_EQ(text(*d, "PwdEx"), QString());
        const QString name = QString::fromUtf8(c.name);
        setText(*d, "Name", name);
        setText(*d, "Code", name);
        {
            lw::ScriptedMsgBox msg;
            ASSERT_TRUE(d->ProcSave(false));
            EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
        }
        EXPECT_EQ(mdlString::DecodePwd(env.value(QStringLiteral("Select Pwd From Sys_Users Where Name=?"), {name})),
                  QString());
        EXPECT_FALSE(logsIn(name, QStringLiteral("zcgl123")));
        EXPECT_FALSE(logsIn(name, QStringLiteral("pw4")));
        QString refusal;
        EXPECT_TRUE(logsIn(name, QString(), &refusal)) << refusal.toStdString();
    }
}

// A user name is no longer than its column, on every path that writes one: the boxes take no more, and the
// store refuses a longer name that reaches it, with nothing written.
TEST_F(DemoUserAdmin, AUserNameFitsItsColumnOnEveryPath)
{
    const QString longName(200, QLatin1Char('x'));
    const QString fits(50, QLatin1Char('y'));
    const QString users = QStringLiteral("Select Group_Concat(ID || ':' || Name) From Sys_Users");
    const QString before = env.value(users);

    // 增加用户: the box holds 50; a longer name put past the box is refused by the store.
    {
        dlgAddUser dlg;
        dlg.Init(1);
        dlg.Form_Load();
        dlg.txtUserName->setText(longName);
        EXPECT_EQ(dlg.txtUserName->text().size(), 50);
        dlg.txtUserName->setMaxLength(32767);
        dlg.txtUserName->setText(longName);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.cmdOK_Click());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("增加用户失败！用户名最多 50 个字符，输入了 200 个"));
    }
    // 增加 / 类似 / 修改 in 用户设置: the name box holds 50.
    for (int oper : {2, 8, 3}) {
        SCOPED_TRACE(oper);
        std::unique_ptr<dlgInputEx> d = openInUserList(oper, oper == 2 ? -1 : 3);
        ASSERT_TRUE(d);
        setText(*d, "Name", longName);
        EXPECT_EQ(text(*d, "Name").size(), 50);
    }
    // The user tree's rename: its box, and the store behind it.
    {
        gUsePermGroup = 0;
        perm = std::make_unique<dlgPerm>();
        perm->Form_Load();
        perm->treeUser->setCurrentItem(perm->treeUser->node(QStringLiteral("4K")));
        int held = 0;
        const lwtest::ModalGuard guard([&](QWidget *w) {
            auto *dlg = qobject_cast<lwfields::dlgInputDB *>(w);
            if (!dlg)
                return false;
            dlg->txtName->setText(longName);
            held = int(dlg->txtName->text().size());
            dlg->cmdCancel_Click();
            return true;
        });
        perm->CmdBars_Execute(1038);
        EXPECT_EQ(held, 50);
        QString why;
        EXPECT_FALSE(mdlUserAdmin::RenameUser(gDbAdo, 4, QString(), longName, &why));
        EXPECT_EQ(why, QStringLiteral("用户名最多 50 个字符，输入了 200 个"));
    }
    EXPECT_EQ(env.value(users), before);
    // A name as long as the column is a name.
    QString why;
    EXPECT_TRUE(mdlUserAdmin::RenameUser(gDbAdo, 4, QStringLiteral("bmyh"), fits, &why)) << why.toStdString();
}

// A user takes his rights from a real permission group or from none, never from the root 所有 of the group
// tree, whichever way he is added: 增加用户 on the root says so before a name is typed, and the store
// refuses the root on any path that reaches it.
TEST_F(DemoUserAdmin, ANewUserNeverBelongsToTheGroupTreesRoot)
{
    const QString users = QStringLiteral("Select Group_Concat(ID || ':' || Name || ':' || PermID) From Sys_Users");
    const QString before = env.value(users);
    gUsePermGroup = 1;
    perm = std::make_unique<dlgPerm>();
    perm->Form_Load();
    QTreeWidgetItem *root = perm->treeUser->node(QStringLiteral("1000K"));
    ASSERT_NE(root, nullptr);
    perm->treeUser->setCurrentItem(root);
    bool opened = false;
    const lwtest::ModalGuard guard([&opened](QWidget *w) {
        auto *dlg = qobject_cast<dlgAddUser *>(w);
        if (!dlg)
            return false;
        opened = true;
        dlg->txtUserName->setText(QStringLiteral("root1"));
        if (!dlg->cmdOK_Click())
            dlg->cmdCancel_Click();
        return true;
    });
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    perm->tbrTop_ButtonClick(QStringLiteral("AddUser"));
    EXPECT_FALSE(opened);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("不能增加用户：【所有】是权限组树的根，包含全部权限组，本身不是权限组，请选定用户所属的权限组"));
    EXPECT_EQ(env.value(users), before);

    const struct {
        int permId;
        bool added;
        const char *why;
    } cases[] = {
        {1000, false, "【所有】是权限组树的根，包含全部权限组，本身不是权限组，请选定用户所属的权限组"},
        {1099, false, "权限组（编号1099）已不存在"},
        {1003, true, ""},
        {0, true, ""}, // no group: the user's own rights
    };
    // 批量修改 of 权限组 with the root's number typed in: refused, the users keep their groups.
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    mdlGridEx::BatchEditDialog() = [](const mdlGridEx::BatchEditRequest &) {
        mdlGridEx::BatchEditAnswer a;
        a.confirmed = true;
        a.fieldEntry = QStringLiteral("PermID|权限组");
        a.shown = QStringLiteral("1000");
        return a;
    };
    {
        lw::ui::FlexGrid grid;
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setCols(3);
        grid.setRows(2);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("PermID"));
        grid.setTag(QStringLiteral("534"));
        grid.setTextMatrix(1, 1, QStringLiteral("5"));
        grid.setRow(1);
        grid.setIsSelected(1, true);
        lw::ScriptedMsgBox edit;
        edit.answer(lw::vbOK);
        EXPECT_FALSE(mdlGridEx::GridBatchEdit(&grid, gDbAdo, QStringLiteral("Sys_Users"), QStringLiteral("Sys_UGroup")));
        ASSERT_EQ(edit.count(), 1);
        EXPECT_EQ(edit.last().text, QStringLiteral("批量修改：【所有】是权限组树的根，包含全部权限组，本身不是权限组，"
                                                   "请选定用户所属的权限组，没有修改任何行。"));
    }
    mdlGridEx::BatchEditDialog() = saved;
    EXPECT_EQ(env.value(users), before);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.permId);
        const QString name = QStringLiteral("u%1").arg(c.permId);
        QString why;
        int parent = 0;
        const int id = mdlUserAdmin::AddUser(gDbAdo, 1, name, QString(), c.permId, &parent, &why);
        EXPECT_EQ(id > 0, c.added);
        EXPECT_EQ(why, QString::fromUtf8(c.why));
        EXPECT_EQ(env.value(QStringLiteral("Select PermID From Sys_Users Where Name=?"), {name}),
                  c.added ? QString::number(c.permId) : QStringLiteral("<no row>"));
    }
}

// A user's department is a real department or none, never the root 所有 of the department tree, on every path
// that writes it: 增加 and 类似 in 用户设置 while the list stands on the root, 修改, and 批量修改.
TEST_F(DemoUserAdmin, AUsersDepartmentIsNeverTheDepartmentTreesRoot)
{
    const QString users = QStringLiteral("Select Group_Concat(ID || ':' || Name || ':' || GroupID) From Sys_Users");
    const QString rootRefusal = QStringLiteral("【所有】是部门树的根，包含全部部门，本身不是部门，请选定用户所在的部门或留空");
    // The demo's users, Admin too, sit in real departments.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where GroupID=1")), QStringLiteral("0"));

    // 增加 and 类似 in the card form, opened while the list stands on the root (group 1): the new user starts
    // without a department, the root being only where the list stood.
    for (int oper : {2, 8}) {
        SCOPED_TRACE(oper);
        auto d = std::make_unique<dlgInputEx>();
        d->Init(oper, 534, 1, nullptr, gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=?"), {3}),
                QString(), nullptr, QString(), 1073);
        ASSERT_TRUE(d->Open() && d->mCtrlItems);
        const QString name = QStringLiteral("dep%1").arg(oper);
        setText(*d, "Name", name);
        setText(*d, "Code", name);
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d->ProcSave(false));
        EXPECT_EQ(msg.count(), 0);
        EXPECT_EQ(env.value(QStringLiteral("Select GroupID From Sys_Users Where Name=?"), {name}), QStringLiteral("0"));
    }
    // 修改 of a user an older account set filed in the root stays possible while his department is left as it
    // is; one of a user without a department, the list standing on the root, keeps him without one.
    for (const char *stored : {"1", "0"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(env.exec(QStringLiteral("Update Sys_Users Set GroupID=?, Code='bmyh' Where ID=4"),
                             {QString::fromLatin1(stored)}));
        std::unique_ptr<dlgInputEx> d = openInUserList(3, 4);
        ASSERT_TRUE(d);
        setText(*d, "Code", QStringLiteral("bm2"));
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d->ProcSave(false));
        EXPECT_EQ(msg.count(), 0);
        EXPECT_EQ(env.value(QStringLiteral("Select Code || ':' || GroupID From Sys_Users Where ID=4")),
                  QStringLiteral("bm2:") + QString::fromLatin1(stored));
    }
    ASSERT_TRUE(env.exec(QStringLiteral("Update Sys_Users Set GroupID=6, Code='bmyh' Where ID=4")));

    // 批量修改 of 部门 to the root, or to a department that is gone: refused, the users keep theirs.
    const QString before = env.value(users);
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    const struct {
        const char *shown;
        bool written;
        QString says;
    } cases[] = {
        {"1", false, QStringLiteral("批量修改：") + rootRefusal + QStringLiteral("，没有修改任何行。")},
        {"99", false, QStringLiteral("批量修改：部门（编号99）已不存在，没有修改任何行。")},
        {"3", true, QString()},
        {"0", true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = QString::fromLatin1(c.shown);
        mdlGridEx::BatchEditDialog() = [shown](const mdlGridEx::BatchEditRequest &) {
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = QStringLiteral("GroupID|部门");
            a.shown = shown;
            return a;
        };
        lw::ui::FlexGrid grid;
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setCols(3);
        grid.setRows(3);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("GroupID"));
        grid.setTag(QStringLiteral("534"));
        grid.setSelectionMode(3);
        grid.setTextMatrix(1, 1, QStringLiteral("4"));
        grid.setTextMatrix(2, 1, QStringLiteral("5"));
        grid.setRow(1);
        grid.setIsSelected(1, true);
        grid.setIsSelected(2, true);
        lw::ScriptedMsgBox edit;
        if (!c.written)
            edit.answer(lw::vbOK);
        EXPECT_EQ(mdlGridEx::GridBatchEdit(&grid, gDbAdo, QStringLiteral("Sys_Users"), QStringLiteral("Sys_UGroup")),
                  c.written);
        if (c.written) {
            EXPECT_EQ(edit.count(), 0);
            EXPECT_EQ(env.value(QStringLiteral("Select Group_Concat(GroupID) From Sys_Users Where ID In (4, 5)")),
                      shown + QLatin1Char(',') + shown);
        } else {
            ASSERT_EQ(edit.count(), 1);
            EXPECT_EQ(edit.last().text, c.says);
            EXPECT_EQ(env.value(users), before);
        }
    }
    mdlGridEx::BatchEditDialog() = saved;
}

// A read that fails stops the administrator's work and says why; it is never taken for "no folder", "no
// rights set" or "nobody depends on him".
TEST_F(UserAdmin, AFailedReadStopsTheAdministratorsWork)
{
    env.exec(
        QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '资产管理员', 1)"));
    env.addUser(3, QStringLiteral("zcgl"), QString(), 1001);
    env.addUser(4, QStringLiteral("own"), QString());
    env.addUser(5, QStringLiteral("follower"), QString(), 0, 4);
    const QString users = QStringLiteral("Select Group_Concat(ID || ':' || ParentID || ':' || Name) From Sys_Users");
    const QString before = env.value(users);
    env.setPerm(1, mdlSystem::kHolderUser, 1245, QStringLiteral("AXXXXXXXXX"));
    const QString rights = QStringLiteral("Select Group_Concat(UserID || ':' || RoleID) From Sys_Permission");
    const QString rightsBefore = env.value(rights);
    gUsePermGroup = 0;
    perm = std::make_unique<dlgPerm>();
    perm->Form_Load();

    // A new user while the user folders cannot be looked up: no second folder "用户", no user.
    {
        lwtest::ReadRefusal refused(*gDbAdo, "Sys_Users", "ParentID");
        ASSERT_TRUE(refused.ok());
        dlgAddUser dlg;
        dlg.Init(0);
        dlg.Form_Load();
        dlg.txtUserName->setText(QStringLiteral("new1"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.cmdOK_Click());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("增加用户失败！无法确定用户所在的分组：")))
            << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.value(users), before);

    // The rights mode, when whose rights change cannot be counted: nothing switched.
    {
        lwtest::ReadRefusal refused(*gDbAdo, "Sys_Permission", "UserID");
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        perm->chkUserPermGorup->setChecked(true);
        perm->chkUserPermGorup_Click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("读取用户及其权限失败，权限授权模式没有改变：")))
            << msg.last().text.toStdString();
        EXPECT_EQ(gUsePermGroup, 0);
        EXPECT_FALSE(perm->chkUserPermGorup->isChecked());
    }

    // 复制上级权限 when the rights cannot be counted: not asked, nothing copied.
    {
        perm->treeUser->setCurrentItem(perm->treeUser->node(QStringLiteral("3K")));
        ASSERT_NE(perm->treeUser->currentItem(), nullptr);
        lwtest::ReadRefusal refused(*gDbAdo, "Sys_Permission", "UserID");
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        perm->CmdBars_Execute(11);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("无法读取[zcgl]和[用户]的权限，没有复制：")))
            << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.value(rights), rightsBefore);

    // Deleting a template user whose followers cannot be read: not asked, not deleted.
    {
        perm->treeUser->setCurrentItem(perm->treeUser->node(QStringLiteral("4K")));
        ASSERT_NE(perm->treeUser->currentItem(), nullptr);
        lwtest::ReadRefusal refused(*gDbAdo, "Sys_Users", "UserAuthID");
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(perm->UserDel(perm->treeUser, gDbAdo, QString(), true));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("无法读取哪些用户的权限取自[own]，没有删除：")))
            << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.value(users), before);
}

// The folder a new account set first needs and the user filed in it are one unit: when the user cannot be
// written, no folder is left behind.
TEST_F(UserAdmin, ANewUsersFolderGoesWithHim)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Sys_Users Where ParentID=0")));
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Trigger no_user Before Insert On Sys_Users When New.ParentID<>0 "
                                           "Begin Select Raise(Abort, 'locked'); End")));
    const QString folders = QStringLiteral("Select Count(*) From Sys_Users Where ParentID=0");
    ASSERT_EQ(env.value(folders), QStringLiteral("0"));
    dlgAddUser dlg;
    dlg.Init(0);
    dlg.Form_Load();
    dlg.txtUserName->setText(QStringLiteral("new1"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(dlg.cmdOK_Click());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("增加用户失败！"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(folders), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where Name='new1'")), QStringLiteral("0"));
}

// Whole names only, whatever separates them; the separators stay as they were.
TEST(UserNameLists, RenameReplacesWholeNames)
{
    const struct {
        const char *list;
        const char *expected;
    } cases[] = {
        {"ckgl,", "cangku,"},
        {"Admin,ckgl,", "Admin,cangku,"},
        {"ckgl2,ckgl,xckgl,", "ckgl2,cangku,xckgl,"},
        {"zcgl， ckgl；Admin|ckgl", "zcgl， cangku；Admin|cangku"},
        {"[所有人]", "[所有人]"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mdlUserAdmin::RenameInNameList(QString::fromUtf8(c.list), QStringLiteral("ckgl"), QStringLiteral("cangku")),
                  QString::fromUtf8(c.expected))
            << c.list;
}

// Users an earlier build filed at the top of the user tree are filed below the users' folder when the
// login form opens, and can log in; a bare folder stays a folder.
TEST_F(UserAdmin, UsersLeftAtTheTopCanLogInAgain)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values "
                                        "(7, '', 'top1', ?, 0, 7), (8, 'top2', 'top2', '', Null, 8), (9, '', '空分组', '', 0, 9)"),
                         {mdlString::EncodePwd(QStringLiteral("pw"))}));
    const struct {
        const char *name;
        const char *pwd;
        bool logsIn;
        const char *parent;
    } cases[] = {
        {"top1", "pw", true, "1"},
        {"top2", "", true, "1"},
        {"空分组", "", false, "0"},
        {"Admin", "", true, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logsIn(QString::fromUtf8(c.name), QString::fromUtf8(c.pwd)), c.logsIn);
        EXPECT_EQ(env.value(QStringLiteral("Select ParentID From Sys_Users Where Name=?"), {QString::fromUtf8(c.name)}),
                  QString::fromUtf8(c.parent));
    }
    EXPECT_EQ(mdlUserAdmin::FileStrayUsers(gDbAdo), 0) << "filed once";
}

} // namespace

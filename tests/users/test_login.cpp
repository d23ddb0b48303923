// The login form, the password dialog and the new-user dialog, driven through their members with the
// dialog hub's scripted responder.
#include "AccountEnv.h"

#include "core/mdlReg.h"
#include "core/mdlString.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemStartup.h"
#include "users/dlgPwd.h"
#include "users/frmLogin.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Each test starts from an account set holding Admin (ID 2, no password), clerk (ID 3, password
// Secret) and O'Brien (ID 4, no password, a name with an apostrophe), with the login form already
// loaded once.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        env.addUser(3, QStringLiteral("clerk"), QStringLiteral("Secret"));
        env.addUser(4, QStringLiteral("O'Brien"), QString());
        // This is the first showing that FirstShowingProposesAdminAndListsTheAccountSetsUsers
        // inspects; TearDown deletes the form.
        form = new frmLogin;
        form->Form_Load();
    }
    void TearDown() override { delete form; }
    // Fills the editable name box and the password box as a user would, then presses OK; the
    // result is what cmdOK_Click returns, true for an accepted login.
    bool tryLogin(const QString &name, const QString &pwd)
    {
        form->cmbUserID->setEditText(name);
        form->txtPwd->setText(pwd);
        return form->cmdOK_Click();
    }
    lwtest::AccountEnv env;
    frmLogin *form = nullptr;
};

TEST_F(Login, FirstShowingProposesAdminAndListsTheAccountSetsUsers)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("登录"));
    EXPECT_EQ(form->cmbUserID->currentText(), QStringLiteral("Admin"));
    EXPECT_TRUE(form->chkIsSave->isChecked());
    EXPECT_TRUE(form->chkLoadDB->isChecked());
    EXPECT_TRUE(form->txtPwd->text().isEmpty());
    EXPECT_TRUE(form->cmbBranch->isHidden());
    // Modal stays 2 until an accepted login sets it to 1, so 2 here means no login has happened
    // yet.
    EXPECT_EQ(form->Modal, 2);
    QStringList names;
    for (int i = 0; i < form->cmbUserID->count(); ++i)
        names << form->cmbUserID->itemText(i);
    EXPECT_TRUE(names.contains(QStringLiteral("Admin")));
    EXPECT_TRUE(names.contains(QStringLiteral("clerk")));
}

// The folder 财务组 has an empty code and ParentID 0; keeper sits below it with OrderNo 9.
TEST_F(Login, ListOffersUsersNeverTheFoldersOfTheUserTree)
{
    // A second folder below the top one, and a user filed in it.
    env.exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (10, '', '财务组', '', 0, 0)"));
    env.exec(QStringLiteral("Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (11, 'k', 'keeper', '', 10, 9)"));
    struct Case {
        const char *how;
        bool reloadByTick; // through the tick box rather than the form's loading
    } cases[] = {{"form load", false}, {"tick box", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        if (c.reloadByTick) {
            // Ticking adds to the list as it stands: start from an empty one.
            form->cmbUserID->clear();
            // The handler is called directly, so the box is first put in the state a click would
            // leave.
            form->chkLoadDB->setChecked(true);
            form->chkLoadDB_Click();
        } else {
            form->Form_Load();
        }
        QStringList names;
        for (int i = 0; i < form->cmbUserID->count(); ++i)
            names << form->cmbUserID->itemText(i);
        // Neither 财务组 nor the existing folder row 用户 may appear, while keeper, filed below a
        // folder, must, and must come last.
        EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(), "Admin|clerk|O'Brien|keeper");
    }
}

// Spaces around the name or the password are ignored (" Secret " logs in), but the password's case
// is not ("secret" is refused). A known name with a wrong password gets the longer message, while
// an unknown or empty name gets the shorter one. A quote-bearing name is refused and echoed back
// as typed, and O'Brien's apostrophe still logs in.
TEST_F(Login, NamesAndPasswords)
{
    struct Case {
        const char *name;
        const char *pwd;
        bool accepted;
        const char *message; // expected warning (empty when accepted)
        const char *userName;
        const char *id;
    } cases[] = {
        {"Admin", "", true, "", "Admin", "2"},
        {"  Admin ", "", true, "", "Admin", "2"},
        {"clerk", "Secret", true, "", "clerk", "3"},
        {"clerk", " Secret ", true, "", "clerk", "3"},
        {"O'Brien", "", true, "", "O'Brien", "4"},
        {"Admin", "x", false, "用户Admin不存在或者密码错误！请重新输入", "", ""},
        {"clerk", "secret", false, "用户clerk不存在或者密码错误！请重新输入", "", ""},
        {"nobody", "", false, "用户nobody不存在！请重新输入", "", ""},
        {"", "", false, "用户不存在！请重新输入", "", ""},
        {"用户", "", false, "用户用户不存在！请重新输入", "", ""}, // the folder row is no user
        {"x' or '1'='1", "", false, "用户x' or '1'='1不存在！请重新输入", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh showing of the form, as a user would meet it.
        form->Form_Load();
        // The scripted box records every message shown. Only refused cases queue an OK answer,
        // since an accepted login must show no box at all.
        lw::ScriptedMsgBox msg;
        if (!c.accepted)
            msg.answer(lw::vbOK);
        EXPECT_EQ(tryLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.pwd)), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(form->Modal, 1);
            EXPECT_EQ(form->mstrUserName, QString::fromUtf8(c.userName));
            EXPECT_EQ(form->mlngLoginID, QString::fromLatin1(c.id));
            EXPECT_EQ(msg.count(), 0);
        } else {
            EXPECT_EQ(form->Modal, 2);
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
    }
}

// The log row written for clerk is forced to Resultion '0', so the '1' read afterwards can only
// come from the accepted login; the form also keeps the plain password it accepted.
TEST_F(Login, AcceptedLoginOpensTheSessionRows)
{
    mdlJxc::AddLoginLog(QStringLiteral("clerk"));
    env.exec(QStringLiteral("Update Sys_Log Set Resultion='0'"));
    ASSERT_TRUE(tryLogin(QStringLiteral("clerk"), QStringLiteral("Secret")));
    EXPECT_EQ(env.value(QStringLiteral("Select Resultion From Sys_Log Where LoginUserName='clerk'")), QStringLiteral("1"));
    EXPECT_EQ(form->mstrUserPwd, QStringLiteral("Secret"));
}

// The save box is ticked by default, so the first login remembers clerk and his password, and the
// next showing offers both.
TEST_F(Login, RememberedNameAndPassword)
{
    ASSERT_TRUE(tryLogin(QStringLiteral("clerk"), QStringLiteral("Secret")));
    form->Form_Load();
    EXPECT_EQ(form->cmbUserID->currentText(), QStringLiteral("clerk"));
    EXPECT_EQ(form->txtPwd->text(), QStringLiteral("Secret"));
    // The stored form is encoded, never the plain text.
    const QString stored = mdlReg::GetRegSetting(frmLogin::SettingName(QStringLiteral("UserPwdclerk")), QString()).toString();
    EXPECT_NE(stored, QStringLiteral("Secret"));
    EXPECT_EQ(mdlString::DecodePwd(stored), QStringLiteral("Secret"));

    // With the box unticked, the login keeps the box's state, and picking clerk again leaves the
    // password empty even after re-ticking, because no password is remembered for him any more.
    form->chkIsSave->setChecked(false);
    ASSERT_TRUE(tryLogin(QStringLiteral("clerk"), QStringLiteral("Secret")));
    form->Form_Load();
    EXPECT_FALSE(form->chkIsSave->isChecked());
    form->chkIsSave->setChecked(true);
    form->cmbUserID_Click(form->cmbUserID->findText(QStringLiteral("clerk")));
    EXPECT_TRUE(form->txtPwd->text().isEmpty());
}

// Without Sys_Users the list is empty, and the refusal names the data source gDBSource; no login
// log row may be written.
TEST_F(Login, AccountSetWithoutUsersTable)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table Sys_Users")));
    form->Form_Load();
    EXPECT_EQ(form->cmbUserID->count(), 0);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(tryLogin(QStringLiteral("Admin"), QString()));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text,
              QStringLiteral("目标数据库") + gDBSource + QStringLiteral("不可能不是一个正确的数据库！请连写管理员！"));
    EXPECT_EQ(form->Modal, 2);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log")), QStringLiteral("0"));
}

// An earlier accepted login must not make a later cancel look like a login.
TEST_F(Login, CancelReportsNoLogin)
{
    ASSERT_TRUE(tryLogin(QStringLiteral("Admin"), QString()));
    form->Form_Load(); // a later showing
    form->cmdCancel_Click();
    EXPECT_EQ(form->Modal, 2);
}

// ---- password and new-user dialogs -------------------------------------------------------------------------

class UserDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // clerk starts with the password "old"; storedPwd decodes the Pwd column, so every
        // comparison below is on plain text.
        env.addUser(3, QStringLiteral("clerk"), QStringLiteral("old"));
    }
    QString storedPwd(const QString &name)
    {
        return mdlString::DecodePwd(env.value(QStringLiteral("Select Pwd From Sys_Users Where Name=?"), {name}));
    }
    lwtest::AccountEnv env;
};

// With permType 0 the user changes his own password and the old one must match. With permType 1 an
// administrator sets it and the old field is not checked. The cases share clerk's row and run in
// order: the two refusals need "old" still stored, "own change" then stores n1, which the later
// cases overwrite with n2 and then with an empty password.
TEST_F(UserDialogs, PasswordChange)
{
    struct Case {
        const char *what;
        int permType;
        const char *oldPwd;
        const char *newPwd;
        const char *check;
        bool changed;
        const char *message;
    } cases[] = {
        {"wrong old password", 0, "bad", "n1", "n1", false, "原密码不正确！"},
        {"confirmation differs", 0, "old", "n1", "n2", false, "校验密码必须和新密码一致！"},
        {"own change", 0, "old", "n1", "n1", true, "修改密码成功！"},
        {"administrator sets it", 1, "", "n2", "n2", true, "修改密码成功！"},
        {"empty cancels the password", 1, "", "", "", true, "修改密码成功！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the dialog runs, so a refused case can prove that nothing was written.
        const QString before = storedPwd(QStringLiteral("clerk"));
        dlgPwd dlg;
        dlg.Init(gDbAdo, QStringLiteral("clerk"), c.permType);
        dlg.Form_Load();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改密码clerk"));
        dlg.txtPwdOld->setText(QString::fromUtf8(c.oldPwd));
        dlg.txtPwdNew->setText(QString::fromUtf8(c.newPwd));
        dlg.txtPwdCheck->setText(QString::fromUtf8(c.check));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(dlg.cmdOK_Click(), c.changed);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(storedPwd(QStringLiteral("clerk")), c.changed ? QString::fromUtf8(c.newPwd) : before);
        EXPECT_EQ(dlg.ModalResult, c.changed ? 1 : 2);
    }
}

TEST_F(UserDialogs, FailedPasswordWriteIsNotSuccess)
{
    // The SQLite trigger aborts every update of Sys_Users, so the write fails. The dialog must
    // then report failure, return false and leave ModalResult at 2.
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Trigger no_pwd Before Update On Sys_Users "
                                        "Begin Select Raise(Abort, 'locked'); End")));
    dlgPwd dlg;
    dlg.Init(gDbAdo, QStringLiteral("clerk"), 1);
    dlg.Form_Load();
    dlg.txtPwdNew->setText(QStringLiteral("n1"));
    dlg.txtPwdCheck->setText(QStringLiteral("n1"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(dlg.cmdOK_Click());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("修改密码失败！")));
    EXPECT_EQ(dlg.ModalResult, 2);
    EXPECT_EQ(storedPwd(QStringLiteral("clerk")), QStringLiteral("old"));
}

// Names are trimmed, and the duplicate check ignores case: " CLERK " is refused against clerk, and
// the message shows the trimmed name as typed. A new user gets the highest ID plus one and
// ParentID 1.
TEST_F(UserDialogs, NewUser)
{
    struct Case {
        const char *what;
        const char *name;
        const char *pwd;
        const char *check;
        bool added;
        const char *message;
    } cases[] = {
        {"empty name", "  ", "", "", false, "用户名不能为空，请输入用户名！"},
        {"existing name", " CLERK ", "", "", false, "增加用户失败！用户[CLERK]已经存在"},
        {"confirmation differs", "new1", "a", "b", false, "校验密码必须和新密码一致！"},
        {"added", " new1 ", "pw", "pw", true, ""},
        {"added without password", "new2", "", "", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This is recomputed each pass because an earlier added case adds a row. For example, if
        // the highest ID is 3, "added" expects 4 and "added without password" then expects 5.
        const int nextId = env.value(QStringLiteral("Select Max(ID) From Sys_Users")).toInt() + 1;
        dlgAddUser dlg;
        dlg.Init(1);
        dlg.Form_Load();
        dlg.txtUserName->setText(QString::fromUtf8(c.name));
        dlg.txtPwdNew->setText(QString::fromUtf8(c.pwd));
        dlg.txtPwdCheck->setText(QString::fromUtf8(c.check));
        lw::ScriptedMsgBox msg;
        if (!c.added)
            msg.answer(lw::vbOK);
        EXPECT_EQ(dlg.cmdOK_Click(), c.added);
        if (c.added) {
            const QString name = QString::fromUtf8(c.name).trimmed();
            EXPECT_EQ(dlg.ModalResult, 1);
            EXPECT_EQ(dlg.mlngUserID, nextId);
            EXPECT_EQ(dlg.mstrUserName, name);
            // firstRow joins the row's columns with '|', so the expected text reads "ID|ParentID".
            EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, ParentID From Sys_Users Where Name=?"), {name}),
                      QString::number(nextId) + QStringLiteral("|1"));
            EXPECT_EQ(storedPwd(name), QString::fromUtf8(c.pwd));
        } else {
            EXPECT_EQ(dlg.ModalResult, 2);
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
    }
}

TEST_F(UserDialogs, FailedInsertIsNotSuccess)
{
    // The trigger aborts any insert, so the dialog must report the failure with its 增加用户失败！ prefix
    // and leave no new1 row behind.
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Trigger no_user Before Insert On Sys_Users "
                                        "Begin Select Raise(Abort, 'locked'); End")));
    dlgAddUser dlg;
    dlg.Init(1);
    dlg.Form_Load();
    dlg.txtUserName->setText(QStringLiteral("new1"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(dlg.cmdOK_Click());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("增加用户失败！")));
    EXPECT_EQ(dlg.ModalResult, 2);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where Name='new1'")), QStringLiteral("0"));
}

} // namespace

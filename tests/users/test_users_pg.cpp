// The permission manager and the log viewer on an account set of the server: the same load, save and
// delete as in single-user mode, and the log's range and limit, through the PostgreSQL engine.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/Subsystems.h"
#include "fields/ControlItem.h"
#include "records/editor/dlgInputEx.h"
#include "users/dlgPerm.h"
#include "users/dlgPwd.h"
#include "users/frmLogin.h"
#include "users/dlgSysLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlUserAdmin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDateTimeEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own PostgreSQL database, built from kvtmp.pg.sql with a temp copy of
// kvtmp.sys, plus a temp copy of kvcfg.sys as the config store. The current user is Admin with ID
// 2, and that user's rights are loaded before the test body runs.
class UsersPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If no server is reachable, the assertion ends SetUp before anything is created, so
        // `created` stays false and TearDown drops nothing.
        ASSERT_TRUE(lwtest::requirePgServer());
        lwshell::ResetAllForTests();
        // A name unique to this run keeps the test's tables apart from any other database on the
        // same server.
        name = lwtest::uniquePgName(QStringLiteral("perm"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        QString error;
        // The build's kvtmp.sys is never passed here, only the copy in the temp directory, so the
        // build data stays untouched.
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, lwtest::dataDir() + QStringLiteral("/kvtmp.pg.sql"),
                                                   twin, &error))
            << error.toStdString();
        // Set only after creation succeeded, so TearDown never drops a database this fixture did
        // not make.
        created = true;
        // The code under test works through these globals, so they must all be set before
        // LoadUserPermAll and before any dialog is built.
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDBType = 1;
        gDBVer = 16;
        const QString cfg = dir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        // The config store opens from its temp copy, so anything written to it stays in the temp
        // directory.
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ASSERT_TRUE(gDbSys->OpenDb());
        // Cleared in both SetUp and TearDown, so a test never starts with grid state left by
        // another test.
        mdlGridEx::ResetForTests();
        gSoftParmRoleStrIndex = QStringLiteral("1,2,3,4,5,6");
        gCurUserID = 2;
        gCurUserName = QStringLiteral("Admin");
        // The rights are loaded for the user in gCurUserID; whenever that global changes,
        // LoadUserPermAll must be called again, as the first test does.
        ASSERT_TRUE(mdlSystem::LoadUserPermAll());
    }
    void TearDown() override
    {
        // Both connections are released before the drop, because PostgreSQL refuses to drop a
        // database that still has an open connection.
        gDbAdo.reset();
        gDbSys.reset();
        mdlGridEx::ResetForTests();
        lwshell::ResetAllForTests();
        if (created)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    // Returns the first column of the first row as text. A failed query gives "<error: …>" with
    // the engine's message, and an empty result gives "<no row>", so a failed expectation shows
    // which case occurred instead of an empty string. For example, a Count(*) over no rows returns
    // "0".
    QString value(const QString &sql, const QVariantList &params = {})
    {
        auto rs = gDbAdo->OpenRsParams(sql, params);
        if (!rs)
            return QStringLiteral("<error: ") + gDbAdo->GetLastError() + QLatin1Char('>');
        return rs->IsEOF() ? QStringLiteral("<no row>") : rs->Fields(0).Text();
    }

    lwtest::TempDataDir dir;
    QString name;
    bool created = false;
};

TEST_F(UsersPg, SaveAndDeleteAPermissionGroup)
{
    // Group 1001 sits below node 1000, and user 7 takes its rights from that group through PermID.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '仓管组', 1)")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, OrderNo, PermID) Values (7, 'member', 1, 7, 1001)")));
    gUsePermGroup = 1;
    dlgPerm d;
    d.Form_Load();
    // The group's node is fetched only after its parent node 1000K is expanded. Selecting it fills
    // grdPage with the group's rights.
    d.treeUser->setNodeExpanded(d.treeUser->node(QStringLiteral("1000K")), true);
    QTreeWidgetItem *node = d.treeUser->node(QStringLiteral("1001K"));
    ASSERT_NE(node, nullptr);
    d.treeUser->setCurrentItem(node);
    ASSERT_GT(d.grdPage->rows(), 3);
    int row1133 = -1;
    // The loop starts at row 2, the same two rows that `commands` below leaves out. A command id
    // sits in column 0.
    for (int r = 2; r < d.grdPage->rows(); ++r)
        if (d.grdPage->textMatrix(r, 0) == QLatin1String("1133"))
            row1133 = r;
    ASSERT_GT(row1133, 0);
    EXPECT_EQ(d.grdPage->textMatrix(row1133, d.grdPage->colIndex(u"R1")), QStringLiteral("True")); // the default
    // Only one cell changes, so the stored PermString for 1133 differs from its default in that
    // column alone.
    d.grdPage->setTextMatrix(row1133, d.grdPage->colIndex(u"R1"), QStringLiteral("False"));
    {
        lw::ScriptedMsgBox msg;
        // One OK answer is queued for each save's message box.
        msg.answer(lw::vbOK).answer(lw::vbOK);
        ASSERT_TRUE(d.SavePermission());
        // The second save must update the rows the first save wrote. The count check below would
        // catch duplicates.
        EXPECT_TRUE(d.SavePermission()); // updates, adds nothing
        EXPECT_EQ(msg.last().text, QStringLiteral("已经成功保存！"));
    }
    EXPECT_EQ(value(QStringLiteral("Select PermString From Sys_Permission Where UserID=1001 And HolderKind=1 And RoleID=1133")),
              QStringLiteral("XAAAAAAXAA"));
    const int commands = d.grdPage->rows() - 2;
    // Each command row of the grid is saved as one row, plus one further row. For example, 12 grid
    // rows give 10 commands and 11 stored rows.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=1001 And HolderKind=1")).toInt(), commands + 1);
    gCurUserID = 7;
    gCurUserName = QStringLiteral("member");
    ASSERT_TRUE(mdlSystem::LoadUserPermAll());
    // After the switch to user 7 and the reload, the right saved for group 1001 governs this user.
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1133, 1));

    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // The group node is still current, so the group is deleted. Its permission rows go, and the
    // member's PermID falls back to 0.
    EXPECT_TRUE(d.UserDel(d.treeUser, gDbAdo, QString(), true));
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=1001 And HolderKind=1")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("Select PermID From Sys_Users Where ID=7")), QStringLiteral("0"));
}

TEST_F(UsersPg, TheLogRangeAndLimit)
{
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0, 0));
    const QDateTime to(QDate(2026, 3, 31), QTime(23, 59, 59));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Delete From Sys_Log")));
    // The four rows sit on and one second past each end of the chosen range.
    for (const auto &[action, at] : {std::pair{"start", from}, std::pair{"after start", from.addSecs(1)},
                                     std::pair{"end", to}, std::pair{"after end", to.addSecs(1)}})
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Log (Action, OccurTime) Values (?, ?)"),
                                       {QString::fromLatin1(action), at}))
            << gDbAdo->GetLastError().toStdString();
    dlgSysLog v;
    v.Init(110);
    v.Form_Load();
    v.dtpStart->setDateTime(from);
    v.dtpEnd->setDateTime(to);
    struct Case {
        const char *limit;
        QStringList actions;
    } cases[] = {{"500", {"end", "after start"}}, {"1", {"end"}}, {"x", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        v.cmbRsCount->setEditText(QString::fromLatin1(c.limit));
        ASSERT_TRUE(v.LoadSysLog());
        QStringList got;
        // Data rows start after the fixed header rows.
        for (int r = v.grdPage->fixedRows(); r < v.grdPage->rows(); ++r)
            got << v.grdPage->textMatrix(r, v.grdPage->colIndex(u"Action"));
        EXPECT_EQ(got, c.actions);
    }
    v.Form_Unload();
}

// On the server too the administrator learns whose rights change before a mode switch or the deletion of a
// permission group or a template user, and what each falls back to.
TEST_F(UsersPg, TheQuestionsNameWhoseRightsChange)
{
    // zcgl takes its rights from group 1001. own is a template user (IsTemp 1) with its own row,
    // HolderKind 0. follower takes its rights from own through UserAuthID 4.
    for (const char *sql : {
             "Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '资产管理员', 1)",
             "Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo, PermID, UserAuthID, IsTemp) Values "
             "(3, 'zcgl', 'zcgl', '', 1, 3, 1001, 0, 0), (4, 'own', 'own', '', 1, 4, 0, 0, 1), "
             "(5, 'follower', 'follower', '', 1, 5, 0, 4, 0)",
             "Insert Into Sys_Permission (ID, UserID, RoleID, PermString, HolderKind) Values "
             "(9001, 1001, 1154, 'XSSSSSSXSS', 1), (9002, 4, 1154, 'XSSSSSSXSS', 0)",
         })
        ASSERT_TRUE(gDbAdo->ExecSql(QString::fromUtf8(sql))) << sql << gDbAdo->GetLastError().toStdString();
    const QString fallback = QStringLiteral("本人单独设置的权限（从未设置过，即各功能的默认权限）");
    // All the questions are built before any checks run, from the same inserted data.
    const struct {
        const char *what;
        QString question;
        QStringList lines;
    } cases[] = {
        {"to user mode", mdlUserAdmin::ModeSwitchQuestion(gDbAdo, 0),
         {QStringLiteral("  zcgl：权限组[资产管理员]的权限 → ") + fallback}},
        {"to group mode", mdlUserAdmin::ModeSwitchQuestion(gDbAdo, 1),
         {QStringLiteral("  zcgl：") + fallback + QStringLiteral(" → 权限组[资产管理员]的权限"),
          QStringLiteral("  follower：权限模板[own]的权限 → ") + fallback}},
        {"a permission group", mdlUserAdmin::DeleteHolderQuestion(gDbAdo, true, 1001, QStringLiteral("资产管理员")),
         {QStringLiteral("确实要删除权限组：\n\n资产管理员\n\n以下用户的权限取自该权限组，删除后改为：\n  zcgl → ") + fallback}},
        {"a template user", mdlUserAdmin::DeleteHolderQuestion(gDbAdo, false, 4, QStringLiteral("own")),
         {QStringLiteral("确实要删除用户：\n\nown\n\n以下用户以该用户为权限模板，删除后改为：\n  follower → ") + fallback}},
    };
    // Each expected line only has to appear somewhere in the question, and the whole question is
    // printed when it is missing. Users that are not listed are not checked.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &line : c.lines)
            EXPECT_TRUE(c.question.contains(line)) << c.question.toStdString();
    }
}

// A user added in the users list (record type 534) or with the new-user dialog is filed below the users'
// folder on the server too, and logs in with the password given.
TEST_F(UsersPg, AnAddedUserCanLogIn)
{
    {
        // No row has ID -1, so the recordset is empty and the dialog opens on a new record.
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=?"), {-1});
        dlgInputEx d;
        d.Init(2, 534, 3, nullptr, rs, QString(), nullptr, QString(), 1073);
        ASSERT_TRUE(d.Open());
        ASSERT_TRUE(d.mCtrlItems);
        // Pwd and PwdEx carry the same text, so the password and its repeat match.
        for (const auto &[field, text] : {std::pair{"Code", "u1"}, std::pair{"Name", "u1"}, std::pair{"Pwd", "pw"},
                                          std::pair{"PwdEx", "pw"}}) {
            lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(field));
            ASSERT_NE(i, nullptr) << field;
            i->SetText(QString::fromLatin1(text));
        }
        ASSERT_TRUE(d.ProcSave(false));
    }
    {
        // The second user comes through the new-user dialog, with the new password and its check
        // matching.
        dlgAddUser d;
        d.Init(0);
        d.Form_Load();
        d.txtUserName->setText(QStringLiteral("u2"));
        d.txtPwdNew->setText(QStringLiteral("pw"));
        d.txtPwdCheck->setText(QStringLiteral("pw"));
        ASSERT_TRUE(d.cmdOK_Click());
    }
    // Both users must have ParentID 1, appear once in v_Sys_Users, and pass the login form with
    // "pw".
    for (const char *name : {"u1", "u2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value(QStringLiteral("Select ParentID From Sys_Users Where Name=?"), {QString::fromLatin1(name)}), QStringLiteral("1"));
        EXPECT_EQ(value(QStringLiteral("Select Count(*) From v_Sys_Users Where Name=?"), {QString::fromLatin1(name)}), QStringLiteral("1"));
        frmLogin form;
        form.Form_Load();
        form.cmbUserID->setEditText(QString::fromLatin1(name));
        form.txtPwd->setText(QStringLiteral("pw"));
        EXPECT_TRUE(form.cmdOK_Click());
    }
}

// On the server too a rename carries the user through his approvals in one unit of work (the tables found
// in the server's catalogue), refuses a taken name, and users left at the top of the user tree are filed
// below the users' folder.
TEST_F(UsersPg, RenamingAUserCarriesHisApprovals)
{
    // ckgl2 starts with "ckgl", so the replacement must match whole comma-ended names rather than
    // substrings. BillMan in EquipMent also holds ckgl.
    for (const char *sql : {
             "Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (5, 'ckgl', 'ckgl', '', 1, 5), "
             "(6, 'ckgl2', 'ckgl2', '', 1, 6), (7, 'top', 'top', '', 0, 7)",
             "Insert Into OA_FlowList (ID, GroupID, Name, DBID, UserListPerm) Values (1, 1, '资产登记审批', 5101, 'zcgl,ckgl,')",
             "Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, '仓库审核', 'ckgl,')",
             "Insert Into EquipMent (ID, Code, Name, BillMan, FlowID, NextAuthMan, AuthEdManList) Values "
             "(1, 'ZC1', '图形工作站', 'ckgl', 1, 'ckgl2,ckgl,', 'ckgl,')",
             "Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, BillMan, NextAuthMan, AuthEdManList) Values "
             "(1, 1, 5101, 1, 'ckgl', 'ckgl,', ',')",
             "Insert Into OA_AuthStep (ID, DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, NextAuthMan) Values "
             "(1, 5101, 1, 1, 1, '仓库审核', 'ckgl', '通过', 'ckgl,')",
             "Insert Into JXC_Order (ID, Code, BillMan, NextAuthMan) Values (1, 'CG1', 'ckgl', 'ckgl,')",
         })
        ASSERT_TRUE(gDbAdo->ExecSql(QString::fromUtf8(sql))) << sql << gDbAdo->GetLastError().toStdString();
    QString why;
    ASSERT_TRUE(mdlUserAdmin::RenameUser(gDbAdo, 5, QStringLiteral("cangku"), QStringLiteral("cangku"), &why)) << why.toStdString();
    // ID 5 is already cangku here, and ckgl2 belongs to user 6, so the rename is refused and `why`
    // names the taken user.
    EXPECT_FALSE(mdlUserAdmin::RenameUser(gDbAdo, 5, QStringLiteral("x"), QStringLiteral("ckgl2"), &why));
    EXPECT_EQ(why, QStringLiteral("用户[ckgl2]已经存在"));
    const struct {
        const char *sql;
        const char *value;
    } places[] = {
        {"Select Name From Sys_Users Where ID=5", "cangku"},
        {"Select Code From Sys_Users Where ID=5", "cangku"},
        {"Select UserListPerm From OA_FlowList Where ID=1", "zcgl,cangku,"},
        {"Select AuthManList From OA_FlowStep Where ID=1", "cangku,"},
        {"Select NextAuthMan From EquipMent Where ID=1", "ckgl2,cangku,"},
        {"Select AuthEdManList From EquipMent Where ID=1", "cangku,"},
        {"Select BillMan From EquipMent Where ID=1", "ckgl"},
        {"Select NextAuthMan From OA_FlowAuthList Where ID=1", "cangku,"},
        {"Select AuthMan From OA_AuthStep Where ID=1", "cangku"},
        {"Select NextAuthMan From OA_AuthStep Where ID=1", "cangku,"},
        {"Select NextAuthMan From JXC_Order Where ID=1", "cangku,"},
    };
    for (const auto &p : places)
        EXPECT_EQ(value(QString::fromUtf8(p.sql)), QString::fromUtf8(p.value)) << p.sql;

    // Only user 7 had ParentID 0, so one user is moved. User 1, the users' folder itself, stays at
    // the top.
    EXPECT_EQ(mdlUserAdmin::FileStrayUsers(gDbAdo), 1);
    EXPECT_EQ(value(QStringLiteral("Select ParentID From Sys_Users Where ID=7")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("Select ParentID From Sys_Users Where ID=1")), QStringLiteral("0"));
}

// On the server too 修改 of a user's name in the users' list (record type 534) carries him through his
// approvals and logs old and new name in the save's unit of work, and a name taken in another case or longer
// than its column is refused with nothing changed.
TEST_F(UsersPg, RenamingInTheUsersListCarriesHisApprovals)
{
    // Sys_Log is emptied, so the newest log row can only come from a rename in the loop below.
    for (const char *sql : {
             "Insert Into Sys_Users (ID, Code, Name, Pwd, ParentID, OrderNo) Values (5, 'cangku', 'cangku', '', 1, 5), "
             "(6, 'zcgl', 'zcgl', '', 1, 6)",
             "Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (1, 1, 1, '仓库审核', 'cangku,'), "
             "(2, 2, 1, '仓库审核', 'cangku,')",
             "Insert Into EquipMent (ID, Code, Name, BillMan, FlowID, NextAuthMan) Values (1, 'ZC1', '图形工作站', "
             "'zcgl', 1, 'cangku,')",
             "Delete From Sys_Log",
         })
        ASSERT_TRUE(gDbAdo->ExecSql(QString::fromUtf8(sql))) << sql << gDbAdo->GetLastError().toStdString();
    const struct {
        const char *to;
        bool renamed;
    } cases[] = {{"ZCGL", false}, {"ck2x", true}, {"ck2", true}, {"", false}};
    // Tracks the name the store should hold. It moves only after a rename that succeeds, so every
    // refused case must leave the previous name everywhere.
    QString now = QStringLiteral("cangku");
    for (const auto &c : cases) {
        QString to = QString::fromUtf8(c.to);
        if (to.isEmpty())
            to = QString(51, QLatin1Char('k'));
        SCOPED_TRACE(to.toStdString());
        dlgInputEx d;
        // The user's row is read again on each pass, so the dialog starts from the name left by
        // the previous case.
        d.Init(3, 534, 1, nullptr, gDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where ID=5"), {}),
               QString(), nullptr, QString(), 1073);
        ASSERT_TRUE(d.Open());
        ASSERT_TRUE(d.mCtrlItems);
        QLineEdit *box = d.mCtrlItems->GetItem(QStringLiteral("Name"))->txtBox();
        ASSERT_NE(box, nullptr);
        box->setMaxLength(32767); // what reaches the store past the box
        box->setText(to);
        lw::ScriptedMsgBox msg;
        // A refusal shows one message box, answered OK. A successful rename is expected to show
        // none.
        if (!c.renamed)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d.ProcSave(false), c.renamed);
        if (c.renamed) {
            // BillCode holds the new name, and the old name follows the fixed prefix in Action.
            EXPECT_EQ(value(QStringLiteral("Select BillCode || '|' || Action From Sys_Log Order By ID Desc")),
                      to + QStringLiteral("|重命名用户：") + now);
            now = to;
        }
        EXPECT_EQ(value(QStringLiteral("Select Name From Sys_Users Where ID=5")), now);
        // Both steps are joined in ID order. For example, after ck2x this reads "ck2x,;ck2x,".
        EXPECT_EQ(value(QStringLiteral("Select String_Agg(AuthManList, ';' Order By ID) From OA_FlowStep")),
                  now + QStringLiteral(",;") + now + QLatin1Char(','));
        EXPECT_EQ(value(QStringLiteral("Select NextAuthMan From EquipMent Where ID=1")), now + QLatin1Char(','));
    }
}

} // namespace

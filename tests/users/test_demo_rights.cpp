// The demo's users hold the rights data/demo/README.md promises, and the loader's answer to role rows it
// cannot take, on the single-user engine (the same cases run on PostgreSQL in test_demo_rights_pg.cpp).
#include "AccountEnv.h"
#include "DemoRightsCases.h"

#include "records/editor/EditorApproval.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoRights, EachUserMayWhatTheDemoPromisesAndNothingElse)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::demorights::CheckPromisedRights();
}

// Each approval flow of the demo can be started by the users data/demo/README.md names for it, the
// administrator always among them, as the record editor asks before it opens a new record of the flow's type;
// the other users cannot start it.
TEST(DemoRights, EachFlowIsStartedByTheUsersTheDemoNames)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    const struct {
        const char *flow;
        int recordType;
        QStringList starters;
    } cases[] = {
        {"资产登记审批", 5101, {QStringLiteral("Admin"), QStringLiteral("zcgl")}},
        {"维修记录审批", 6003, {QStringLiteral("Admin"), QStringLiteral("zcgl")}},
        {"采购申请审批", 32, {QStringLiteral("Admin"), QStringLiteral("zcgl"), QStringLiteral("bmyh"), QStringLiteral("ckgl")}},
    };
    const QStringList users{QStringLiteral("Admin"), QStringLiteral("zcgl"), QStringLiteral("bmyh"), QStringLiteral("ckgl")};
    QStringList covered;
    for (const auto &c : cases) {
        const QString flow = QString::fromUtf8(c.flow);
        SCOPED_TRACE(c.flow);
        covered << flow;
        const QString id = env.value(QStringLiteral("Select ID From OA_FlowList Where Name=? And DBID=?"), {flow, c.recordType});
        ASSERT_FALSE(id.isEmpty()) << "the demo has no such flow";
        for (const QString &user : users) {
            SCOPED_TRACE(user.toStdString());
            EXPECT_EQ(mdlDoc::GetFlowIDByUser(user, c.recordType), c.starters.contains(user) ? id.toInt() : 0);
        }
    }
    // A flow the table does not know would go untested.
    for (const QString &name : env.query(QStringLiteral("Select Name From OA_FlowList Order By ID")))
        EXPECT_TRUE(covered.contains(name)) << "flow " << name.toStdString() << " has no case";
}

TEST(DemoRights, RoleRowsNamingNoCommandHaveADefinedResult)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::demorights::CheckOddRoleRows(2);
    // The rows that guard nothing are named in the error log.
    bool named = false;
    for (const QString &line : env.logLines())
        named = named || line.contains(QStringLiteral("Code=12a"));
    EXPECT_TRUE(named);
}

// A refusal names the way to the right the user can take: 【用户设置】 for a user who can open it, and the
// administrator for the demo's other users, whom 用户设置 would refuse the same way.
TEST(DemoRights, ARefusalSendsEachUserWhereHeCanGetTheRight)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    const QString selfHelp = QStringLiteral("\n\n您也可以 单击 【文件】再选择【用户设置】进行操作授权！");
    const struct {
        int user;
        const char *name;
        int id; // a command the user is refused (0: none, the text as it would read)
        bool opensUserSettings;
    } cases[] = {
        {2, "Admin", 0, true},
        {3, "zcgl", 1476, false},
        {4, "bmyh", 1133, false}, // operation 2 below
        {5, "ckgl", 1244, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(lwtest::demorights::loginDemo(c.user, c.name));
        EXPECT_EQ(mdlSystem::IsNotValidOper(1073, 1), !c.opensUserSettings);
        if (c.id != 0) {
            EXPECT_TRUE(mdlSystem::IsNotValidOper(c.id, c.id == 1133 ? 2 : 1));
        }
        const QString head = QStringLiteral("用户") + QString::fromLatin1(c.name)
                             + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！");
        EXPECT_EQ(mdlSystem::OperWarningText(), c.opensUserSettings ? head + selfHelp : head);
        const QString report = mdlSystem::ReportWarningText();
        EXPECT_EQ(report.contains(QStringLiteral("【用户设置】")), c.opensUserSettings);
        EXPECT_TRUE(report.startsWith(QStringLiteral("用户") + QString::fromLatin1(c.name)
                                      + QStringLiteral("没有对该报表查询的权限，请联系管理员为您开通权限！")));
        // A refusal that does not itself name the administrator gets him named.
        EXPECT_EQ(mdlSystem::RefusalText(QStringLiteral("只有管理员才有此权限！"),
                                         QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                  c.opensUserSettings ? QStringLiteral("只有管理员才有此权限！在【文件】-【用户设置】可以设置权限！")
                                      : QStringLiteral("只有管理员才有此权限！请联系管理员为您开通权限！"));
        EXPECT_EQ(mdlSystem::RefusalText(QStringLiteral("需要有执行权限！"), QStringLiteral("\r\r您也可以")),
                  c.opensUserSettings ? QStringLiteral("需要有执行权限！\r\r您也可以")
                                      : QStringLiteral("需要有执行权限！\r\r请联系管理员为您开通权限！"));
    }
}

} // namespace

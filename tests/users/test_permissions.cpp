// Permission strings, the holder of a user's rights, the full load and the checks.
#include "AccountEnv.h"

#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlSystemDb.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

namespace {

TEST(PermString, LettersOperationsAndReports)
{
    struct Case {
        const char *perm;
        int op;
        bool allowed;
    } cases[] = {
        {"AXAA", 1, true}, {"AXAA", 2, false}, {"AXAA", 3, true},  {"AXAA", 4, true},
        {"AXAA", 5, false}, // past the end of the string
        {"", 1, false},     {"AASX", 3, false}, {"AASX", 4, false}, {"aAAA", 1, false}, // only a capital A allows
        {"AAAA", 0, false}, // no operation 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.perm) + " op " + std::to_string(c.op));
        clsPerm p;
        p.PermString = QString::fromLatin1(c.perm);
        EXPECT_EQ(p.IsValidOper(c.op), c.allowed);
    }

    struct RptCase {
        const char *perm;
        int id;
        bool allowed;
    } rpts[] = {{"|112|120|", 12, false}, {"|5|12|", 12, true}, {"|5|12", 12, false}, {"", 12, false}, {"|", 1, false}};
    for (const RptCase &c : rpts) {
        SCOPED_TRACE(std::string(c.perm) + " report " + std::to_string(c.id));
        clsPerm p;
        p.PermString = QString::fromLatin1(c.perm);
        EXPECT_EQ(p.IsValidRpt(c.id), c.allowed);
    }

    clsPerm key;
    key.UserID = 0;
    key.MsgID = 1034;
    EXPECT_EQ(key.Key(), QStringLiteral("0K1034"));
    key.PermString = QStringLiteral("XAXXXXXXX");
    EXPECT_TRUE(key.IsValidOperByKey(QStringLiteral("R2")));
    EXPECT_FALSE(key.IsValidOperByKey(QStringLiteral("R10"))); // reads operation 0
}

class Permissions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok()); }
    lwtest::AccountEnv env;
};

// The rights of the shipped administrator and of users set up in the ways the program knows: own rows,
// a template user, a permission group, an old account version.
TEST_F(Permissions, RightsByUserCommandAndOperation)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.addUser(4, QStringLiteral("half"), QString());
    env.setPerm(4, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAAAAAAAA"));
    // Permission group 1000 and user 1000 share the number: their rows must stay apart.
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name) Values (1000, 0, '管理组')"));
    env.addUser(1000, QStringLiteral("u1000"), QString());
    env.setPerm(1000, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(1000, mdlSystem::kHolderUser, 1249, QStringLiteral("AAAAAAAAAA"));
    env.addUser(5, QStringLiteral("grouped"), QString(), 1000);
    env.addUser(6, QStringLiteral("admins"), QString(), 1001);
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name) Values (1001, 0, '系统组')"));
    env.setPerm(1001, mdlSystem::kHolderGroup, 1073, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(1001, mdlSystem::kHolderGroup, 1249, QStringLiteral("AAAAAAAAAA"));

    struct Case {
        const char *who;
        int user;
        int id;
        int op;
        bool denied;
    } cases[] = {
        {"Admin", 2, 1073, 1, false},    {"Admin", 2, 1249, 1, false},  {"Admin", 2, 1184, 2, false},
        {"Admin", 2, 1133, 1, false},    {"Admin", 2, 1133, 8, true},   // the role default denies operation 8
        {"clerk", 3, 1073, 1, true},     {"clerk", 3, 1249, 1, true},   {"clerk", 3, 1133, 1, false},
        {"clerk", 3, 1133, 4, false},    {"clerk", 3, 1151, 2, true},   // "S": no such operation
        {"clerk", 3, 1811, 5, true},     {"clerk", 3, 57664, 1, false}, // no role: allowed
        {"clerk", 3, 1184, 1, true},     {"half", 4, 1073, 1, false},   {"half", 4, 1249, 1, true},
        {"grouped", 5, 1073, 1, true}, // group 1000 has no rows: user 1000's rows are not his
        {"admins", 6, 1073, 1, false},   {"admins", 6, 1249, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.id) + "/" + std::to_string(c.op));
        ASSERT_TRUE(env.loginAs(c.user, QString::fromLatin1(c.who)));
        EXPECT_EQ(mdlSystem::IsNotValidOper(c.id, c.op), c.denied);
    }

    struct AdminCase {
        int user;
        bool admin;
    } admins[] = {{2, true}, {3, false}, {4, false}, {5, false}, {6, true}};
    for (const AdminCase &c : admins) {
        SCOPED_TRACE(c.user);
        env.loginAs(c.user, QStringLiteral("x"));
        EXPECT_EQ(mdlSystem::IsAdministrator(), c.admin);
    }
}

TEST_F(Permissions, TemplateUserAndOldAccountVersion)
{
    env.addUser(7, QStringLiteral("boss"), QString());
    env.setPerm(7, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAAAAAAAA"));
    env.addUser(8, QStringLiteral("deputy"), QString(), 0, 7);

    gUsePermGroup = 0; // templates instead of permission groups
    ASSERT_TRUE(env.loginAs(8, QStringLiteral("deputy")));
    EXPECT_EQ(gCurPermGroupID, 7);
    EXPECT_FALSE(mdlSystem::IsNotValidOper(1073, 1));

    gDBVer = 13; // before holders: everyone is his own holder
    ASSERT_TRUE(env.loginAs(8, QStringLiteral("deputy")));
    EXPECT_EQ(gCurPermGroupID, 8);
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1073, 1));
}

TEST_F(Permissions, DeniedWithoutUserOrAfterFailedLoad)
{
    // Nobody logged in: everything is refused, even commands without a role.
    EXPECT_TRUE(mdlSystem::IsNotValidOper(57664, 1));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1133, 1));
    EXPECT_FALSE(mdlSystem::IsValidRpt(1));

    EXPECT_FALSE(env.loginAs(0, QString()));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1133, 1));

    // A role catalogue that cannot be read must not grant everything.
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    EXPECT_FALSE(mdlSystem::IsNotValidOper(1133, 1));
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table Sys_Roles")));
    EXPECT_FALSE(env.loginAs(2, QStringLiteral("Admin")));
    EXPECT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::Failed);
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1133, 1));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(57664, 1));
    EXPECT_FALSE(env.logLines().isEmpty());
}

TEST_F(Permissions, WarningsNameTheUser)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(mdlSystem::IsNotValidOperMsg(1073, 1));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("用户clerk没有对该操作的权限，请联系管理员为您开通权限！")));
    // He cannot open 用户设置 himself: sent to the administrator, not to a command that refuses him too.
    EXPECT_EQ(msg.last().text, QStringLiteral("用户clerk没有对该操作的权限，请联系管理员为您开通权限！"));

    EXPECT_FALSE(mdlSystem::IsNotValidOperMsg(1133, 1)); // allowed: no box
    EXPECT_EQ(msg.count(), 1);
}

TEST_F(Permissions, ReportRights)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.setPerm(3, mdlSystem::kHolderUser, 100035, QStringLiteral("|3|12|"));
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    EXPECT_TRUE(mdlSystem::IsValidRpt(3));
    EXPECT_TRUE(mdlSystem::IsValidRpt(12));
    EXPECT_FALSE(mdlSystem::IsValidRpt(1));

    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlSystem::IsValidRptMsg(30));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("用户clerk没有对该报表查询的权限")));
}

TEST_F(Permissions, OwnRecordsFilterQuotesTheName)
{
    env.addUser(3, QStringLiteral("O'Brien"), QString());
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("O'Brien")));
    env.setPerm(3, mdlSystem::kHolderUser, 1133, QStringLiteral("AAAAXAAXAA"));
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("O'Brien")));
    EXPECT_EQ(mdlSystem::GetBillManSql(6001, 1133), QStringLiteral("billman = 'O''Brien'"));
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    EXPECT_TRUE(mdlSystem::GetBillManSql(6001, 1133).isEmpty());
    EXPECT_EQ(mdlSystem::GetPropPermID(5, 6005), 16005);
    EXPECT_EQ(mdlSystem::GetPropPermID(1, 6005), 0);
}

TEST_F(Permissions, AnotherUsersStoredRightAndPassword)
{
    env.addUser(3, QStringLiteral("O'Brien"), QStringLiteral("s3cret"));
    env.setPerm(3, mdlSystem::kHolderUser, 1073, QStringLiteral("AXXXXXXXXX"));
    // Only the holder's stored row counts, never the role's default.
    EXPECT_TRUE(mdlSystem::IsValidUserOper(3, 1073, 1));
    EXPECT_FALSE(mdlSystem::IsValidUserOper(3, 1073, 2));
    EXPECT_FALSE(mdlSystem::IsValidUserOper(3, 1133, 1));

    struct Case {
        const char *name;
        const char *pwd;
        int id;
        bool match;
        bool allowedAfter; // the out argument (starts false)
        bool warning;
    } cases[] = {
        {"O'Brien", "s3cret", 1073, true, true, false},
        {"O'Brien", "s3cret", 0, true, false, false}, // command 0: out argument untouched
        {"O'Brien", "S3CRET", 1073, false, false, true},
        {"nobody", "", 1073, false, false, true},
        {"x' or '1'='1", "", 1073, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        if (c.warning)
            msg.answer(lw::vbOK);
        bool allowed = false;
        EXPECT_EQ(mdlSystem::CheckUserPwd(QString::fromUtf8(c.name), QString::fromUtf8(c.pwd), c.id, 1, allowed), c.match);
        EXPECT_EQ(allowed, c.allowedAfter);
        if (c.warning) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text,
                      QStringLiteral("用户") + QString::fromUtf8(c.name) + QStringLiteral("不存在或者密码错误！请重新输入"));
        }
    }
}

TEST_F(Permissions, OldAccountFileGainsTheHolderKind)
{
    // An account file from before the holder kind: its rows are the users' rows.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table Sys_Permission")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table Sys_Permission (ID INTEGER PRIMARY KEY, UserID INTEGER, "
                                        "RoleID INTEGER, PermString TEXT, IsRpt INTEGER, PermID INTEGER)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Unique Index ux_Sys_Permission_Holder On Sys_Permission (UserID, RoleID)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (2, 1073, 'AAAAAAAAAA')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (2, 1249, 'AAAAAAAAAA')")));
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    EXPECT_TRUE(mdlSystem::IsAdministrator());
    // A permission group with the same number can now hold its own row.
    EXPECT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, HolderKind) "
                                        "Values (2, 1073, 'XXXXXXXXXX', 1)")));
}

} // namespace

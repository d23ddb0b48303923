// The rows of Sys_Log for logins, logouts and operations, the session state and the check for a later
// login of the same name elsewhere.
#include "AccountEnv.h"

#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <gtest/gtest.h>

namespace {

class Session : public ::testing::Test {
protected:
    // The fixed session clock makes OccurTime predictable in every row a test writes (08:30:00
    // unless a test moves it). The ASSERT stops the test before any step runs on a broken
    // environment.
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        gCurUserName = QStringLiteral("Admin");
        mdlSystem::SetSessionClock(QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0)));
    }
    // Columns and condition are pasted into the statement unquoted, so callers quote their own
    // literals, e.g. LoginUserName='Admin'. The values that come back are joined with ';' into one
    // string.
    QString row(const QString &columns, const QString &where)
    {
        return env.query(QStringLiteral("Select ") + columns + QStringLiteral(" From Sys_Log Where ") + where).join(QLatin1Char(';'));
    }
    lwtest::AccountEnv env;
};

// The login row's BillCode is 08:00:00, not the clock's 08:30:00; the outage test below keeps
// exactly this row when it deletes every row whose BillCode differs from gStartTime, so that value
// marks this run's login. Each row is found by its Action, bound as a parameter.
TEST_F(Session, RowsOfLoginLogoutAndOperations)
{
    ASSERT_TRUE(mdlJxc::AddLoginLog(QStringLiteral("Admin")));
    ASSERT_TRUE(mdlJxc::AddLogInfoEx(QStringLiteral("ZC-001"), QStringLiteral("报废设备"), QStringLiteral("报废"), true));
    ASSERT_TRUE(mdlJxc::AddLogoutLog());

    // Each case selects one row by its Action value.
    struct Case {
        const char *action;
        // The expected string is the selected columns in this order, joined with '|', compared
        // with the text firstRow returns for the matching row.
        const char *expected; // BillCode|Operation|Resultion|LoginUserName|TJYear|TJMonth|FlagL|FlagO|ComputerIP|OccurTime
    } cases[] = {
        {"Login", "2026-03-01 08:00:00|登陆|1|Admin|2026|3|1|0|10.0.0.5|2026-03-01 08:30:00"},
        {"报废", "ZC-001|报废设备|1|Admin|2026|3|0|1|10.0.0.5|2026-03-01 08:30:00"},
        {"退出", "LoginOut|退出登陆|1|Admin|2026|3|0|0|10.0.0.5|2026-03-01 08:30:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(env.firstRow(QStringLiteral("Select BillCode, Operation, Resultion, LoginUserName, TJYear, TJMonth, "
                                              "FlagL, FlagO, ComputerIP, OccurTime From Sys_Log Where Action=?"),
                               {QString::fromUtf8(c.action)}),
                  QString::fromUtf8(c.expected));
    }
}

// With gAutoLog at 0, an operation row whose last argument is false and the logout row are
// skipped, yet both calls still return true. The login row is written anyway, so exactly one row
// remains and its Action is Login.
TEST_F(Session, OperationLogOffWritesOnlyForcedRowsButAlwaysTheLogin)
{
    gAutoLog = 0;
    EXPECT_TRUE(mdlJxc::AddLogInfoEx(QStringLiteral("X"), QStringLiteral("商品资料"), QStringLiteral("删除"), false));
    EXPECT_TRUE(mdlJxc::AddLogoutLog());
    EXPECT_TRUE(mdlJxc::AddLoginLog(QStringLiteral("Admin")));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select Action From Sys_Log")), QStringLiteral("Login"));
}

// With Sys_Log dropped, each writer returns false rather than reporting success. The failures also
// add lines to the environment's log, at least two of them.
TEST_F(Session, AFailedWriteIsReportedAsFailure)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table Sys_Log")));
    EXPECT_FALSE(mdlJxc::AddLoginLog(QStringLiteral("Admin")));
    EXPECT_FALSE(mdlJxc::AddLogInfoEx(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), true));
    EXPECT_FALSE(mdlSystem::UpdateLoginState(QStringLiteral("Admin"), 0));
    EXPECT_GE(env.logLines().size(), 2);
}

// UpdateLoginState changes Resultion only on the row that has this user's name and this run's
// BillCode. Clerk's row and Admin's row from the earlier start keep 1. Setting 1 again restores
// this run's row.
TEST_F(Session, StateChangesOnlyThisRunsRowsOfThatUser)
{
    mdlJxc::AddLoginLog(QStringLiteral("Admin"));
    mdlJxc::AddLoginLog(QStringLiteral("clerk"));
    // Another run (an earlier start) of the same user.
    env.exec(QStringLiteral("Insert Into Sys_Log (BillCode, Operation, Action, Resultion, LoginUserName) "
                            "Values ('2026-02-28 09:00:00', '登陆', 'Login', '1', 'Admin')"));
    ASSERT_TRUE(mdlSystem::UpdateLoginState(QStringLiteral("Admin"), 0));
    EXPECT_EQ(row(QStringLiteral("Resultion"), QStringLiteral("LoginUserName='Admin' And BillCode='2026-03-01 08:00:00'")),
              QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("Resultion"), QStringLiteral("LoginUserName='clerk'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("Resultion"), QStringLiteral("BillCode='2026-02-28 09:00:00'")), QStringLiteral("1"));
    ASSERT_TRUE(mdlSystem::UpdateLoginState(QStringLiteral("Admin"), 1));
    EXPECT_EQ(row(QStringLiteral("Resultion"), QStringLiteral("LoginUserName='Admin' And BillCode='2026-03-01 08:00:00'")),
              QStringLiteral("1"));
}

// Each case first cuts the table back to this run's row, then inserts one other Admin login. The
// session ends only when that login is later than this run's, comes from another IP and is still
// marked 1. In every case the check writes the clock's 09:01:00 into this run's OccurTime.
TEST_F(Session, LaterLoginElsewhereEndsTheSession)
{
    mdlJxc::AddLoginLog(QStringLiteral("Admin"));
    struct Case {
        const char *what;
        const char *billCode;
        const char *ip;
        const char *state;
        bool goesOn;
    } cases[] = {
        {"later, other computer", "2026-03-01 09:00:00", "10.0.0.9", "1", false},
        {"later, same computer", "2026-03-01 09:00:00", "10.0.0.5", "1", true},
        {"later, already ended", "2026-03-01 09:00:00", "10.0.0.9", "0", true},
        {"earlier, other computer", "2026-03-01 07:00:00", "10.0.0.9", "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From Sys_Log Where BillCode<>?"), {gStartTime});
        env.exec(QStringLiteral("Insert Into Sys_Log (BillCode, Operation, Action, Resultion, LoginUserName, ComputerIP) "
                                "Values (?, '登陆', 'Login', ?, 'Admin', ?)"),
                 {QString::fromLatin1(c.billCode), QString::fromLatin1(c.state), QString::fromLatin1(c.ip)});
        mdlSystem::SetSessionClock(QDateTime(QDate(2026, 3, 1), QTime(9, 1, 0)));
        lw::ScriptedMsgBox msg;
        // The box is answered only when a warning is expected, and the case then requires exactly
        // one box naming the other IP.
        if (!c.goesOn)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlSystem::CheckLoginSession(), c.goesOn);
        if (!c.goesOn) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("系统检测到用户名【Admin】,在IP=[10.0.0.9]上登录！您将被迫下线！"));
        }
        // This run's row shows the session is alive.
        EXPECT_EQ(row(QStringLiteral("OccurTime"), QStringLiteral("BillCode='2026-03-01 08:00:00'")),
                  QStringLiteral("2026-03-01 09:01:00"));
    }
}

// InitCurUserInfo finds the employee by name and takes his NewDepartMent. The department's code
// comes from the entries with ObjID 51, as the test reads them itself.
TEST_F(Session, DepartmentOfTheUser)
{
    // The template holds the employee table and the department list; the test's own row joins them.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into RS_Employee (ID, Name, NewDepartMent) Values (1, 'Admin', '财务部')")));
    const QString code = env.value(QStringLiteral("Select Code From Pub_TypeDetail Where ObjID=51 And Name='财务部'"));
    // When the template's list lacks the department, the test stops here instead of comparing
    // against a missing code.
    ASSERT_NE(code, QStringLiteral("<no row>")) << "the template's department list has no 财务部";
    mdlSystem::InitCurUserInfo(QStringLiteral("Admin"));
    EXPECT_EQ(gCurUserDept, QStringLiteral("财务部"));
    EXPECT_EQ(gCurUserDeptCode, code);
    EXPECT_EQ(gCurBranch, QStringLiteral("财务部"));
    // No employee of that name: the values stay, the branch follows the department.
    gCurUserDept = QStringLiteral("甲");
    // For an unknown name, the department set just before stays ("甲"), and gCurBranch is still set
    // from it.
    mdlSystem::InitCurUserInfo(QStringLiteral("nobody"));
    EXPECT_EQ(gCurUserDept, QStringLiteral("甲"));
    EXPECT_EQ(gCurBranch, QStringLiteral("甲"));
}

// Users 61 and 62 have nonzero AuthGrade; 61 (zzr) has the lower ID, so it leads group 4 even
// though 62 was inserted first. The leader is reported by the Name column ('zzr'), not by
// UserName.
TEST_F(Session, GroupLeaderAndDepartmentOfTheUserAtLogin)
{
    // 设备部 (group 4) has a clerk and two graded users; the first graded one by ID leads it.
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into Sys_Users (ID, Code, Name, UserName, Pwd, ParentID, OrderNo, GroupID, PermID, UserAuthID, IsTemp, AuthGrade) Values "
        "(60, 'wg', 'wg', '王工', '', 1, 60, 4, 0, 0, 0, 0), (62, 'qzr', 'qzr', '钱主任', '', 1, 62, 4, 0, 0, 0, 1), "
        "(61, 'zzr', 'zzr', '赵主任', '', 1, 61, 4, 0, 0, 0, 2), (63, 'skj', 'skj', '孙会计', '', 1, 63, 4, 0, 0, 0, 0), "
        "(64, 'ls', 'ls', '临时', '', 1, 64, 0, 0, 0, 0, 0), (65, 'cc', 'cc', '仓管', '', 1, 65, 5, 0, 0, 0, 0)")));
    // 孙会计's employee record names a listed department, which stands for the user's department.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into RS_Employee (ID, Name, NewDepartMent) Values (1, 'skj', '财务部')")));
    struct Case {
        const char *user;
        // Group ID, group name, leader and department name, joined with '|'.
        const char *expect; // gCurGroupID|gCurGroupName|gCurGroupLeader|gCurDeptName
    } cases[] = {
        {"wg", "4|设备部|zzr|设备部"},
        {"zzr", "4|设备部|zzr|设备部"},
        {"skj", "4|设备部|zzr|财务部"},
        {"cc", "5|仓储部||仓储部"},          // a group without a graded user has no leader
        {"ls", "0|||"},                   // no group: nothing of the previous user's stays
        {"Admin", "2|办公室|Admin|办公室"}, // the shipped administrator leads 办公室
        {"nobody", "0|||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        // The previous case's user was logged in before: a switch of user, as the main window does it.
        mdlSystem::InitCurUserInfo(QString::fromLatin1(c.user));
        // .arg(gCurGroupID) fills %1; the three-string arg then fills %2 to %4 in one pass.
        EXPECT_EQ(QStringLiteral("%1|%2|%3|%4").arg(gCurGroupID).arg(gCurGroupName, gCurGroupLeader, gCurDeptName),
                  QString::fromUtf8(c.expect));
    }
}

} // namespace

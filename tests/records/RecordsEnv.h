#pragma once
// The ground of the record browser tests: an account set with the generated configuration database
// (GridEnv), the administrator logged in, the status notes collected, and a few asset groups and cards of
// the test's own (groups 2 办公 and 3 生产 under the root 1 所有; cards 1 and 3 in group 2, card 2 in group 3,
// with changes of card 1).
#include "../grid/GridEnv.h"

#include "core/mdlSystemProgress.h"
#include "records/browser/BrowserCommands.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <QStringList>

namespace lwtest {

class RecordsEnv : public GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        gSysVer = 2;
        lwrecords::ResetBrowserOpenersForTests();
        mdlSystem::ProgressHooks hooks;
        hooks.status = [this](const QString &text) { notes << text; };
        m_previous = mdlSystem::SetProgressHooks(hooks);
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values "
                                            "(2, 1, 1, '01', '办公'), (3, 1, 2, '02', '生产')")));
        const struct {
            int id;
            const char *code, *name, *dept;
            int group;
            double amount;
        } cards[] = {{1, "ZC001", "办公椅", "财务部", 2, 2}, {2, "ZC002", "车床", "生产部", 3, 1},
                     {3, "ZC003", "O'Neil桌", "财务部", 2, 3}};
        for (const auto &c : cards)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseDepartMent, GroupID, "
                                                "Amount, AmountDJ, DelFlag) Values (?, 0, ?, ?, ?, ?, ?, ?, 0)"),
                                 {c.id, QString::fromLatin1(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.dept),
                                  c.group, c.amount, c.amount}))
                << gDbAdo->GetLastError().toStdString();
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code) Values (1, 1, 'BG1'), (2, 1, 'BG2')")))
            << gDbAdo->GetLastError().toStdString();
    }
    void TearDown() override
    {
        mdlSystem::SetProgressHooks(m_previous);
        lwrecords::ResetBrowserOpenersForTests();
        GridEnv::TearDown();
    }
    // A user who may only open (browse) the records of the asset commands.
    void loginBrowseOnly()
    {
        env.addUser(30, QStringLiteral("viewer"), QString());
        for (int id : {1133, 1302})
            env.setPerm(30, mdlSystem::kHolderUser, id, QStringLiteral("ANNNNNNNNN"));
        ASSERT_TRUE(env.loginAs(30, QStringLiteral("viewer")));
    }

    QStringList notes;

private:
    mdlSystem::ProgressHooks m_previous;
};

} // namespace lwtest

#pragma once
// The rights of the demo's users as data/demo/README.md promises them, and the role rows the loader must pass
// over, on whichever engine holds the account set (gDbAdo, opened by the caller, its version read).
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "startup/mdlSoftParmDef.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

#include <QSet>

namespace lwtest::demorights {

inline bool loginDemo(int userId, const char *name)
{
    gCurUserID = userId;
    gCurUserName = QString::fromLatin1(name);
    gSoftParmRoleStrIndex = QStringLiteral("1,2,3,4,5,6");
    return mdlSystem::LoadUserPermAll(0);
}

// What each demo user may and may not do; "denied" is the answer of the operation check.
inline void CheckPromisedRights()
{
    struct Case {
        int user;
        const char *name;
        int id;
        int op;
        bool denied;
        const char *what;
    } cases[] = {
        // 部门用户: browse and print the asset list only.
        {4, "bmyh", 1133, 1, false, "browse the asset list"},
        {4, "bmyh", 1133, 7, false, "print the asset list"},
        {4, "bmyh", 1714, 1, false, "the asset list from the panel"},
        {4, "bmyh", 16011, 1, false, "the asset's depreciation tab"},
        {4, "bmyh", 1292, 1, false, "his own password"},
        {4, "bmyh", 1133, 2, true, "add an asset"},
        {4, "bmyh", 1133, 3, true, "change an asset"},
        {4, "bmyh", 1714, 2, true, "add from the panel's list"},
        {4, "bmyh", 1244, 1, true, "人事管理"},
        {4, "bmyh", 1043, 1, true, "人事资料 of the tool bar"},
        {4, "bmyh", 1476, 1, true, "合同管理"},
        {4, "bmyh", 1470, 1, true, "合同管理 of the panel"},
        {4, "bmyh", 1186, 1, true, "backup"},
        {4, "bmyh", 1031, 1, true, "操作日志"},
        {4, "bmyh", 1293, 1, true, "日志"},
        {4, "bmyh", 1034, 2, true, "add a group"},
        {4, "bmyh", 1034, 3, true, "rename or move a group"},
        {4, "bmyh", 1154, 1, true, "book the depreciation"},
        {4, "bmyh", 1381, 2, true, "save a 采购收货单"},
        {4, "bmyh", 1056, 1, true, "a new 采购收货单 from the panel"},
        {4, "bmyh", 1077, 1, true, "the reports"},
        {4, "bmyh", 16010, 2, true, "add a lending row"},
        // 资产管理员: the assets, depreciation, repairs, issues and returns.
        {3, "zcgl", 1133, 2, false, "add an asset"},
        {3, "zcgl", 1133, 4, false, "delete an asset"},
        {3, "zcgl", 1154, 1, false, "book the depreciation"},
        {3, "zcgl", 1208, 2, false, "a repair"},
        {3, "zcgl", 1804, 2, false, "an issue"},
        {3, "zcgl", 1805, 2, false, "a return"},
        {3, "zcgl", 1860, 1, false, "the lending list"},
        {3, "zcgl", 1034, 2, false, "add a group"},
        {3, "zcgl", 1077, 1, false, "the reports"},
        {3, "zcgl", 1245, 1, false, "browse the goods"},
        {3, "zcgl", 1245, 2, true, "add goods"},
        {3, "zcgl", 1244, 1, true, "人事管理"},
        {3, "zcgl", 1476, 1, true, "合同管理"},
        {3, "zcgl", 1381, 2, true, "save a 采购收货单"},
        {3, "zcgl", 1186, 1, true, "backup"},
        {3, "zcgl", 1031, 1, true, "操作日志"},
        // 仓库管理员: goods and stock-taking; browses the assets.
        {5, "ckgl", 1245, 2, false, "add goods"},
        {5, "ckgl", 1381, 2, false, "save a 采购收货单"},
        {5, "ckgl", 1382, 2, false, "a stock-taking bill"},
        {5, "ckgl", 1219, 2, false, "资产盘点"},
        {5, "ckgl", 1133, 1, false, "browse the asset list"},
        {5, "ckgl", 1133, 2, true, "add an asset"},
        {5, "ckgl", 1154, 1, true, "book the depreciation"},
        {5, "ckgl", 1804, 2, true, "an issue"},
        {5, "ckgl", 1082, 2, true, "a payment"},
        {5, "ckgl", 1244, 1, true, "人事管理"},
        {5, "ckgl", 1186, 1, true, "backup"},
        {5, "ckgl", 1293, 1, true, "日志"},
        // The administrator keeps everything.
        {2, "Admin", 1031, 1, false, "操作日志"},
        {2, "Admin", 1293, 1, false, "日志"},
        {2, "Admin", 1154, 1, false, "book the depreciation"},
        {2, "Admin", 1186, 1, false, "backup"},
        {2, "Admin", 1381, 2, false, "save a 采购收货单"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.id) + "/" + std::to_string(c.op) + " " + c.what);
        ASSERT_TRUE(loginDemo(c.user, c.name));
        EXPECT_EQ(mdlSystem::IsNotValidOper(c.id, c.op), c.denied);
    }
    ASSERT_TRUE(loginDemo(4, "bmyh"));
    EXPECT_FALSE(mdlSystem::IsValidRpt(5117)) << "bmyh runs no report";
    ASSERT_TRUE(loginDemo(3, "zcgl"));
    EXPECT_TRUE(mdlSystem::IsValidRpt(5117));

    // bmyh opens nothing of the role tree but the asset list, its tabs and his password, and changes nothing.
    ASSERT_TRUE(loginDemo(4, "bmyh"));
    const QSet<int> opens = {1133, 1714, 1292, 16010, 16011, 16012, 10095};
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Code From Sys_Roles Where Code <> '' And Code <> '0' And Code <> '100035'"));
    ASSERT_TRUE(rs);
    int commands = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Fields(0).Text().toInt();
        ++commands;
        SCOPED_TRACE(id);
        EXPECT_EQ(mdlSystem::IsNotValidOper(id, 1), !opens.contains(id));
        for (int op = 2; op <= 6; ++op)
            EXPECT_TRUE(mdlSystem::IsNotValidOper(id, op)) << "operation " << op;
    }
    EXPECT_GT(commands, 150);
}

// Role rows the loader cannot take as a command or a folder, and rights rows naming what is not there, each
// with its defined result: a code that is no whole number guards nothing and is not walked as a folder; a
// code naming a command the program does not have is loaded like any other and asked by nobody; a holder's
// row for a role that does not exist is passed over.
inline void CheckOddRoleRows(int holder)
{
    const struct {
        int id;
        int parent;
        const char *code;
        const char *perm;
    } roles[] = {
        {990001, 6, "12a", "XXXXXXXXXX"},    // would claim command 12 with a leading-number parse
        {990002, 6, "-5", "XXXXXXXXXX"},
        {990003, 6, "abc", ""},              // would be walked as a folder
        {990004, 990003, "990123", "AAAAAAAXAA"},
        {990005, 6, "424242", "AAAAAAAXAA"}, // no such command
    };
    for (const auto &r : roles)
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) "
                                                      "Values (?, ?, ?, ?, 99, ?)"),
                                       {r.id, r.parent, QString::fromLatin1(r.code), QStringLiteral("手工"), QString::fromLatin1(r.perm)}))
            << gDbAdo->GetLastError().toStdString();
    for (const auto &p : {std::pair<int, const char *>{990005, "XAAAAAAXAA"}, {990099, "XXXXXXXXXX"}})
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, HolderKind, PermID) "
                                                      "Values (?, ?, ?, 0, ?)"),
                                       {holder, p.first, QString::fromLatin1(p.second), holder}));
    ASSERT_TRUE(loginDemo(holder, "Admin"));
    const auto has = [holder](int id) { return gDicPerm.contains(clsPerm::MakeKey(holder, id)); };
    EXPECT_FALSE(has(12)) << "\"12a\" is no command id";
    EXPECT_FALSE(mdlSystem::IsNotValidOper(12, 1));
    EXPECT_FALSE(has(-5));
    EXPECT_FALSE(has(990123)) << "a row under a code that is no number is not walked as a folder";
    EXPECT_TRUE(has(424242));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(424242, 1)) << "the holder's own row counts";
    EXPECT_FALSE(mdlSystem::IsNotValidOper(424242, 2));
    EXPECT_FALSE(has(990099));
    // The rest of the tree is loaded as before.
    EXPECT_FALSE(mdlSystem::IsNotValidOper(1073, 1));
    EXPECT_TRUE(mdlSystem::IsAdministrator());
}

} // namespace lwtest::demorights

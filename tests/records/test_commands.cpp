// The browser's command table: every id has its row, its right and its owner; refused rights are told;
// commands of later subsystems say so and change nothing; the context menus offer the table's ids.
#include "RecordsEnv.h"

#include "platform/ui/ScriptedResponder.h"
#include "records/browser/BrowserState.h"

#include <gtest/gtest.h>

namespace {

using lwrecords::CommandOwner;

TEST(BrowserCommandTable, EveryIdHasItsRow)
{
    // The ids the menus, tool bars, keys and the main window send to a browser.
    const int ids[] = {1134, 12,   1135, 1136, 1137, 1138, 1159, -2,   1076, 1075, 1094, 2,    1533, 3,    1066,
                       1067, 1068, 1069, 9,    10,   11,   1152, 0,    1146, 1147, 1148, 1153, 1144, 1142, 1155,
                       1092, 13,   1216, 1080, 1149, 1145, 15,   1901, 1140, 1143, 1515, 1158, 1035, 1036, 1037,
                       1038, 1041, 1042, 1039, 1040, 1034, 1903, 1904, 1123, 1124, 1125, 1126, 14,   1044, 1052,
                       1129, 1127, -3,   7,    20,   1131, 1150, 1855, 1154, 1467, 1468, 1829, 1151, 17,   18,
                       19,   21,   20031, 20032, 20033, 1077, 1031, 65532, 1,  143,  1025, 1026, 1027, 1028, 1029,
                       1030, 1065, 1073, 1078, 1081, 1133, 1156, 1182, 57600, 57601, 57602, 57604, 57664, 57665};
    for (int id : ids) {
        SCOPED_TRACE(id);
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(id);
        ASSERT_NE(row, nullptr);
        if (row->owner != CommandOwner::Nothing) {
            EXPECT_STRNE(row->target, "");
        }
        if (row->guardKind == lwrecords::GuardKind::Checks) {
            EXPECT_NE(row->guards[0].operation, 0);
        }
    }
    EXPECT_EQ(lwrecords::FindBrowserCommand(4242), nullptr);
    // Sorted, one row per id.
    const auto table = lwrecords::BrowserCommandTable();
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].id, table[i].id);
    }
}

TEST(BrowserCommandTable, ContextMenusOfferKnownIds)
{
    const struct Case {
        const char *name;
        int kind, gridType;
        bool tree;
        QList<int> mustHave;
        QList<int> mustNotHave;
    } cases[] = {
        {"group tree", 0, 6001, false, {1035, 1036, 1037, 1038, 1034, 1123}, {1134}},
        {"asset list", 1, 6001, false, {1134, 1135, 1136, 1137, 1151, 1142, 1155, 1092, 1158}, {12, 1145}},
        {"outline list adds a child", 1, 6001, true, {12}, {}},
        {"other record type: no asset commands", 1, 6020, false, {1134}, {1151, 1855}},
        {"picker list offers the pick", 5, 6001, false, {1145}, {}},
        {"tab grid", 2, 6001, false, {1124, 1126, 1127, 1150}, {1134}},
        {"navigation tree", 8, 6001, false, {1123, 1216}, {}},
        {"unknown kind", 3, 6001, false, {}, {1134}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<int> ids = lwrecords::PopupMenuIds(c.kind, c.gridType, c.tree);
        for (int id : c.mustHave) {
            EXPECT_TRUE(ids.contains(id)) << id;
        }
        for (int id : c.mustNotHave) {
            EXPECT_FALSE(ids.contains(id)) << id;
        }
        for (int id : ids)
            if (id != 0) {
                EXPECT_NE(lwrecords::FindBrowserCommand(id), nullptr) << id;
            }
    }
}

class BrowserGuards : public lwtest::RecordsEnv {};

TEST_F(BrowserGuards, ARefusedRightIsToldAndStopsTheCommand)
{
    loginBrowseOnly();
    const struct Case {
        int id;
        int msgId;
        const char *expectedText; // the start of the warning
        int msgIdAfter;
    } cases[] = {
        {1134, 1133, "", 1133},  {1135, 0, "", 0},     {1136, 1133, "", 1133}, {1137, 1133, "", 1133},
        {1138, 0, "", 0},        {1159, 1133, "", 1133}, {1075, 0, "", 0},       {2, 1133, "", 1133},
        // The batch edit and import name the window and make a window command id of 0 into 1133.
        {-2, 0, "用户viewer需要有测试窗口操作【执行】权限,才能批量修改数据！", 1133},
        {1076, 0, "用户viewer需要有测试窗口操作【执行】权限,才能批量导入数据！", 1133},
        {1034, 1133, "用户viewer没有对该操作的权限", 1133},
        {1037, 1133, "您没有权限执行此项操作", 1133},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        lwrecords::BrowserState s;
        s.mstrCaption = QStringLiteral("测试窗口");
        s.mlngMsgID = c.msgId;
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(lwrecords::RunGuards(*row, s));
        ASSERT_EQ(box.calls().size(), 1);
        const QString text = box.calls().first().text;
        if (*c.expectedText) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expectedText))) << text.toStdString();
        }
        else
            EXPECT_EQ(text, mdlSystem::OperWarningText());
        EXPECT_EQ(s.mlngMsgID, c.msgIdAfter);
    }
}

TEST_F(BrowserGuards, AllowedAndUncheckedCommandsPass)
{
    const int ids[] = {1134, 1136, 1137, 1159, -2, 1076, 1034, 1037, 1142, 9, 65532};
    for (int id : ids) {
        SCOPED_TRACE(id);
        lwrecords::BrowserState s;
        s.mlngMsgID = 1133;
        lw::ScriptedMsgBox box;
        EXPECT_TRUE(lwrecords::RunGuards(*lwrecords::FindBrowserCommand(id), s));
        EXPECT_TRUE(box.calls().isEmpty());
    }
}

TEST_F(BrowserGuards, ACommandOfALaterSubsystemSaysSoUntilItsOpenerComes)
{
    const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(1134);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(lwrecords::CallOpener(*row, nullptr, 1134));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("【新增资产】在此版本中尚未提供"));

    int called = 0;
    lwrecords::SetBrowserOpener(QString::fromLatin1(row->target), [&called](const lwrecords::OpenerCall &call) {
        ++called;
        EXPECT_EQ(call.mode, 1134);
        return true;
    });
    notes.clear();
    EXPECT_TRUE(lwrecords::CallOpener(*row, nullptr, 1134));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(notes.isEmpty());
}

} // namespace

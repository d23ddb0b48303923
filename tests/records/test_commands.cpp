// The browser's command table: every id has its row, its right and its owner; refused rights are told;
// commands of later subsystems say so and change nothing; the context menus offer the table's ids.
#include "RecordsEnv.h"

#include "platform/ui/ScriptedResponder.h"
#include "records/browser/BrowserState.h"

#include <gtest/gtest.h>

namespace {

using lwrecords::CommandOwner;

// Each id in the list must resolve to a row. A row with an owner must name a non-empty target, and
// a row guarded by checks must carry a non-zero operation in its first guard. An id outside the
// list, 4242, must resolve to nothing, and the whole table must rise strictly by id.
TEST(BrowserCommandTable, EveryIdHasItsRow)
{
    // The ids the menus, tool bars, keys and the main window send to a browser.
    const int ids[] = {1134, 12,   1135, 1136, 1137, 1138, 1159, -2,   1076, 1075, 1094, 2,    1533, 3,    1066,
                       1067, 1068, 1069, 9,    10,   11,   1152, 0,    1146, 1147, 1148, 1153, 1144, 1142, 1155,
                       1092, 13,   1216, 1080, 1149, 1145, 15,   1901, 1140, 1143, 1515, 1158, 1035, 1036, 1037,
                       1038, 1041, 1042, 1045, 1046, 1050, 1039, 1040, 1034, 1903, 1904, 1123, 1124, 1125, 1126, 14,   1044, 1052,
                       1129, 1127, -3,   7,    20,   1131, 1150, 1855, 1154, 1467, 1468, 1829, 1151, 17,   18,
                       19,   21,   20031, 20032, 20033, 1077, 1031, 65532, 1,  143,  1025, 1026, 1027, 1028, 1029,
                       1030, 1065, 1073, 1078, 1081, 1133, 1156, 1182, 57600, 57601, 57602, 57604, 57664, 57665};
    for (int id : ids) {
        // Tags every failure below with the id, so one failing id in the long list can be told
        // from the rest.
        SCOPED_TRACE(id);
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(id);
        // ASSERT returns from the whole test, so the first id without a row ends it before row is
        // dereferenced below.
        ASSERT_NE(row, nullptr);
        // Rows owned by nothing are exempt from the target check, since they have nothing to open.
        if (row->owner != CommandOwner::Nothing) {
            EXPECT_STRNE(row->target, "");
        }
        // Only rows whose guard kind is Checks must carry an operation; other kinds may leave
        // guards[0] empty.
        if (row->guardKind == lwrecords::GuardKind::Checks) {
            EXPECT_NE(row->guards[0].operation, 0);
        }
    }
    // An unknown id gives null rather than some default row, which is what the menu test below
    // relies on to catch stray entries.
    EXPECT_EQ(lwrecords::FindBrowserCommand(4242), nullptr);
    // Sorted, one row per id.
    const auto table = lwrecords::BrowserCommandTable();
    // A strict less-than between neighbours proves both the order and that no id is listed twice:
    // two adjacent rows with id 12 would fail here. The negative ids such as -3 and -2 therefore
    // come first.
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(table[i - 1].id, table[i].id);
    }
}

// The ids of a menu in order, a submenu's ids after its own, "|" before an entry that begins a group.
QString menuText(const QList<lwrecords::PopupEntry> &entries)
{
    // Renders recursively: an entry 1139 with a submenu of 1152 and 1146 becomes "1139[1152
    // 1146]", and an entry 1142 that starts a group becomes "|1142".
    QStringList out;
    for (const lwrecords::PopupEntry &e : entries) {
        QString t = (e.group ? QStringLiteral("|") : QString()) + QString::number(e.id);
        // Recurses for any depth of submenu, although the cases below nest only one level.
        if (!e.sub.isEmpty())
            t += QStringLiteral("[") + menuText(e.sub) + QStringLiteral("]");
        out << t;
    }
    // An empty list joins to an empty string, which is what the "no menu" cases compare against.
    return out.join(QLatin1Char(' '));
}

// Each case renders the menu for a kind and a context and compares the whole text exactly, so
// order, group marks and submenus all count. Kinds 3 and 2 with an empty context must give no
// entries at all.
TEST(BrowserCommandTable, ContextMenusBySoftIdGridTypeTreeModeAndTab)
{
    // The common ending of the list menus; cases append it after a space or add their own entries
    // after it.
    const QString tail = QStringLiteral("1092 2 3 |9 11 10 |-2");
    // The asset records and the depreciation, a submenu at the end of the asset lists' head.
    const QString kBiz = QStringLiteral(" |0[1861 1862 1864 1860 |1863 1866 1867 |1868 |1865 1869 |1206 1870]");
    // kind selects the menu family. The context fields are filled by position, and the dialog
    // cases add a trailing false.
    const struct Case {
        const char *name;
        int kind;
        lwrecords::PopupContext c;
        QString expected;
    } cases[] = {
        {"group tree", 0, {}, QStringLiteral("1035 1036 1037 1038 1050 |1041 1042 1045 1046 |1034 |1903 1904")},
        {"soft id 0: the tail alone", 1, {0, 0, QString(), 0, 35, -1, -1}, tail},
        {"assets", 1, {35, 6001, QStringLiteral("EquipMent"), 0, 35, -1, -1},
         QStringLiteral("|1134 1135 1137 1155 1139[1152 1146] 1151 1159 |1142 1158 1154 1855 |1467%1 ").arg(kBiz) + tail},
        {"assets of the rental product", 1, {35, 6001, QStringLiteral("EquipMent"), 0, 89, -1, -1},
         QStringLiteral("|1134 1135 1137 1155 1139[1152 1146] 1151 1159 |1142 1158 1154 1855 |1467 |1468%1 ").arg(kBiz) + tail},
        {"the dialog's assets of the rental product: no product entries", 1,
         {35, 6001, QStringLiteral("EquipMent"), 0, 89, -1, -1, false},
         QStringLiteral("|1134 1135 1137 1155 1139[1152 1146] 1151 1159 |1142 1158 1154 1855 |1467%1 ").arg(kBiz) + tail},
        {"the dialog's staff list of product 38 keeps the pinyin codes", 1,
         {0, 6070, QStringLiteral("rs_employee"), 0, 38, 4, -1, false}, QStringLiteral("1092 2 3 |9 11 10 |1515 |-2 |13")},
        {"the dialog's equipment of product 95: no attached equipment", 1, {0, 5101, QStringLiteral("T"), 0, 95, -1, -1, false},
         tail},
        {"the window's equipment of product 95", 1, {0, 5101, QStringLiteral("T"), 0, 95, -1, -1}, tail + QStringLiteral(" |1829")},
        {"contracts in tree mode", 1, {4, 6050, QStringLiteral("HTB"), 1, 35, -1, -1},
         QStringLiteral("|1134 1135 12 |1137 1138 1155 |1142 1158 |1901 ") + tail},
        {"a standard list in tree mode", 1, {7, 6060, QStringLiteral("T"), 1, 35, -1, -1},
         QStringLiteral("|1134 1135 12 |1137 1138 1155 1156 1159 1149 |1142 1158 ") + tail},
        {"soft id 2082 never offers a child", 1, {2082, 6060, QStringLiteral("T"), 1, 35, -1, -1},
         QStringLiteral("|1134 1135 |1137 1138 1155 1156 1159 1149 |1142 1158 ") + tail},
        {"members", 1, {3, 3001, QStringLiteral("Mem_Card"), 0, 35, -1, -1},
         QStringLiteral("20031 20032 20033 |1134 1135 1137 1155 1139[1152 1146 1147 1148 1153] 1156 |1159 |1149 |1142 "
                        "1158 ") + tail},
        {"staff: automatic calculation, attachments", 1, {0, 6070, QStringLiteral("rs_employee"), 0, 38, 4, -1},
         QStringLiteral("2 3 |9 11 10 |1515 |-2 |13")},
        {"grid type 5121 in tree mode", 1, {0, 5121, QStringLiteral("T"), 1, 35, -1, -1}, tail + QStringLiteral(" 12")},
        {"grid type 5301", 1, {0, 5301, QStringLiteral("T"), 0, 35, -1, -1}, tail + QStringLiteral(" |1829")},
        {"picker list", 5, {}, QStringLiteral("1145 1142")},
        {"tab grid", 2, {35, 6001, QString(), 0, 35, -1, 5107}, QStringLiteral("1124 1126 1131 |1129 |1127 |20")},
        {"tab grid of properties", 2, {35, 6001, QString(), 0, 35, -1, 6005},
         QStringLiteral("1124 1126 1131 |1129 |1127 |20 14")},
        {"tab grid of plans", 2, {35, 6001, QString(), 0, 35, -1, 6021},
         QStringLiteral("1124 1126 1131 |1129 |1127 |20 |1044")},
        {"no tab shown: no menu", 2, {}, QString()},
        {"tab strip", 6, {}, QStringLiteral("1150")},
        {"file list", 7, {}, QStringLiteral("1125")},
        {"navigation tree", 8, {}, QStringLiteral("1123")},
        {"child grid", 9, {}, QStringLiteral("-3")},
        {"picture grid", 10, {}, QStringLiteral("1124 1126 1131 |1129 |7")},
        {"unknown kind", 3, {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same entries are both compared as text and then checked against the command table,
        // so a menu cannot offer an id the browser would not find.
        const QList<lwrecords::PopupEntry> entries = lwrecords::PopupMenuEntries(c.kind, c.c);
        EXPECT_EQ(menuText(entries), c.expected);
        // Every entry reaches a command the browser knows (the submenu holder excepted).
        for (const lwrecords::PopupEntry &e : entries) {
            // A submenu holder such as 1139 is skipped, because its own id need not be a command;
            // its children are checked in the loop below.
            if (e.sub.isEmpty()) {
                EXPECT_NE(lwrecords::FindBrowserCommand(e.id), nullptr) << e.id;
            }
            // Only one level of submenu is checked here, matching the menus built above.
            for (const lwrecords::PopupEntry &sub : e.sub)
                EXPECT_NE(lwrecords::FindBrowserCommand(sub.id), nullptr) << sub.id;
        }
    }
}

// Gives the guard tests the fixture's env, notes and loginBrowseOnly.
class BrowserGuards : public lwtest::RecordsEnv {};

// Copying is adding: a user whose right on the list allows adding may copy (letter 8 of a saved right is
// always X), one who may only browse may not.
TEST_F(BrowserGuards, CopyAddNeedsTheAddRight)
{
    // User 31 is created once and re-logged in for each case after its right is changed, so each
    // case sees only its own right string.
    env.addUser(31, QStringLiteral("clerk"), QString());
    const struct Case {
        const char *who;
        const char *right;
        bool allowed;
    } cases[] = {
        {"may add (as the permission manager saves it)", "AAAAAAAXAA", true},
        {"may only browse", "AXXXXXAXSS", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // The right is stored for command 1133, the same id put in mlngMsgID below, so the guard
        // of row 1135 is judged against it.
        env.setPerm(31, mdlSystem::kHolderUser, 1133, QString::fromLatin1(c.right));
        ASSERT_TRUE(env.loginAs(31, QStringLiteral("clerk")));
        lwrecords::BrowserState s;
        s.mlngMsgID = 1133;
        lw::ScriptedMsgBox box;
        // A warning answer is queued only when refusal is expected; the call count below then
        // proves exactly one warning for a refusal and none for a pass.
        if (!c.allowed)
            box.answer(lw::vbOK);
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(1135);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(lwrecords::RunGuards(*row, s), c.allowed);
        EXPECT_EQ(box.calls().size(), c.allowed ? 0u : 1u);
    }
}

// With a browse-only login, each command's guards must refuse and show exactly one warning. The
// message id may also be rewritten, as the last column of each case shows.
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
        // The caption is set because the batch edit and import warnings name the window.
        s.mstrCaption = QStringLiteral("测试窗口");
        s.mlngMsgID = c.msgId;
        lw::ScriptedMsgBox box;
        // Every case expects exactly one warning, so the answer is always queued.
        box.answer(lw::vbOK);
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(lwrecords::RunGuards(*row, s));
        ASSERT_EQ(box.calls().size(), 1);
        const QString text = box.calls().first().text;
        // An empty expected text means the warning must equal the standard OperWarningText in
        // full; a given text is compared only as the start of the warning.
        if (*c.expectedText) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expectedText))) << text.toStdString();
        }
        else
            EXPECT_EQ(text, mdlSystem::OperWarningText());
        // For -2 and 1076 a starting id of 0 must end as 1133. Every other case must leave the id
        // as it was.
        EXPECT_EQ(s.mlngMsgID, c.msgIdAfter);
    }
}

// No login step is made here. Guarded commands with 1133 as message id, and commands without
// checks such as 9 and 65532, must pass silently.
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

// Before an opener is registered under the row's target, CallOpener must fail and leave a status
// note. Afterwards the same call must reach the opener once with the command id as mode, and leave
// no note.
TEST_F(BrowserGuards, ACommandOfALaterSubsystemSaysSoUntilItsOpenerComes)
{
    const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(1134);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(lwrecords::CallOpener(*row, nullptr, 1134));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("【新增资产】在此版本中尚未提供"));

    int called = 0;
    // Registered under the row's own target string, so the key must be exactly what the table
    // stores for 1134.
    lwrecords::SetBrowserOpener(QString::fromLatin1(row->target), [&called](const lwrecords::OpenerCall &call) {
        ++called;
        EXPECT_EQ(call.mode, 1134);
        return true;
    });
    // Cleared so the isEmpty check below proves the second call adds no note.
    notes.clear();
    EXPECT_TRUE(lwrecords::CallOpener(*row, nullptr, 1134));
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(notes.isEmpty());
}

} // namespace

namespace {

// CommandEnabled is judged from the browse state, the approval state and whether the property area
// is shown. Each case lists ids that must be on and ids that must be off.
TEST(BrowserCommandStates, ByModeAndPropertyArea)
{
    const struct Case {
        const char *name;
        int browState, authState;
        bool showProp;
        QList<int> enabled, disabled;
    } cases[] = {
        {"normal window", 0, 0, true, {1134, 1137, 1158, 1039, 65532}, {}},
        {"no property area", 0, 0, false, {1134}, {1158}},
        {"browse only", 1, 0, true, {1034, 1035, 1036, 1037, 1038, 1040, 1042, 1127, 1142, 1155},
         {1134, 1135, 1136, 1137, 1138, 1039, 1041, 1158, 1075}},
        {"submitter", 0, 1, true, {1142, 1155}, {1134, 1137, 1159}},
        {"approver", 0, 2, true, {1134, 1137}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwrecords::BrowserState s;
        // Only these three fields are set; the rest of BrowserState keeps its defaults in every
        // case.
        s.mlngBrowState = c.browState;
        s.mlngAuthState = c.authState;
        s.mbShowProp = c.showProp;
        for (int id : c.enabled)
            EXPECT_TRUE(lwrecords::CommandEnabled(id, s)) << id;
        for (int id : c.disabled)
            EXPECT_FALSE(lwrecords::CommandEnabled(id, s)) << id;
    }
}

} // namespace

// Field keys to their shared drop-down list: the mapping, the look-up, and creating a missing list on request.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"

#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeList.h"
#include "platform/ui/ScriptedResponder.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh account environment, including the Pub_TypeList rows it ships with.
class TypeList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok()); }
    lwtest::AccountEnv env;
};

TEST_F(TypeList, FieldKeysToListCodes)
{
    struct Case {
        QString key, code;
    } cases[] = {
        {QStringLiteral("InDepartment"), QStringLiteral("Department")},
        {QStringLiteral("USEDEPARTMENT"), QStringLiteral("Department")},
        {QStringLiteral("HEADSHIP"), QStringLiteral("HeadShip")},
        {QStringLiteral("newheadship"), QStringLiteral("HeadShip")},
        {QStringLiteral("pyzw"), QStringLiteral("headship")},
        {QStringLiteral("CKName"), QStringLiteral("CkSet")},
        {QStringLiteral("zcname"), QStringLiteral("Tech")},
        {QStringLiteral("zzmm"), QStringLiteral("Visage")},
        {QStringLiteral("fkmode"), QStringLiteral("SFKMode")},
        {QStringLiteral("outaccount"), QStringLiteral("Bank")},
        {QStringLiteral("newbgman"), QStringLiteral("bgman")},
        {QStringLiteral("reqman"), QStringLiteral("empman")},
        {QStringLiteral("j_corpname"), QStringLiteral("customer")},
        {QStringLiteral("y_corpname"), QStringLiteral("vender")},
        {QStringLiteral("idclass"), QStringLiteral("certtype")},
        {QStringLiteral("Unit"), QStringLiteral("Unit")},
        {QStringLiteral("nation"), QStringLiteral("nation")},
        {QStringLiteral("pzempman"), QStringLiteral("pzempman")},
    };
    // Matching ignores case: "USEDEPARTMENT" and "InDepartment" both give Department. A key with
    // no mapping comes back unchanged, as Unit, nation and pzempman show.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(mdlSystem::TypeListCodeOfField(c.key), c.code);
    }
}

TEST_F(TypeList, FoundCreatedOrDeclined)
{
    // The table is replaced by three rows with HeadShip appearing twice (90 and 91), so the
    // look-up's choice between duplicates can be seen.
    env.exec(QStringLiteral("Delete From Pub_TypeList"));
    env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, GridType, OrderNo) Values "
                            "(1, 0, 'Department', '部门', 12, 1), (90, 0, 'HeadShip', '职务', 12, 2), (91, 0, 'HeadShip', '重复', 12, 3)"));
    // The cases run in order on shared rows. Row -1, created in the fourth case, is what the fifth
    // case finds.
    struct Case {
        const char *what;
        QString key;
        int answer; // 0: no question expected
        int id;
        int rows;   // Pub_TypeList rows afterwards
    } cases[] = {
        {"found in any case", QStringLiteral("oldDepartment"), 0, 1, 3},
        {"two rows of one code: the first", QStringLiteral("headship"), 0, 90, 3},
        {"declined: nothing written", QStringLiteral("zzmm"), lw::vbCancel, 0, 3},
        {"created below 1, never 0", QStringLiteral("zzmm"), lw::vbOK, -1, 4},
        {"found afterwards without a question", QStringLiteral("ZZMM"), 0, -1, 4},
        {"the next one lower still", QStringLiteral("O'Neil"), lw::vbOK, -2, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only the answer a case expects is scripted. A case that answers 0 must raise no question
        // at all.
        lw::ScriptedMsgBox msg;
        if (c.answer)
            msg.answer(c.answer);
        // Declining returns 0. A created list gets the next ID below 1: -1 first, then -2.
        EXPECT_EQ(mdlSystem::GetTypeListID(c.key), c.id);
        EXPECT_EQ(msg.count(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("系统中不存在 字段 【")));
            EXPECT_EQ(msg.last().icon, lw::vbQuestion);
        }
        // The row count shows whether a list was created. Cancel leaves 3 rows, and each OK adds
        // one.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeList")), QString::number(c.rows));
    }
    // A created list takes its Code and Name from the mapped code (zzmm gives Visage) and its
    // GridType is 12.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, GridType, Code, Name From Pub_TypeList Where ID=-1")),
              QStringLiteral("-1|12|Visage|Visage"));
    // The apostrophe in "O'Neil" is stored as given in the Code column.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code From Pub_TypeList Where ID=-2")), QStringLiteral("O'Neil"));
    EXPECT_TRUE(gDicTypeList.Exists(QStringLiteral("visage"))) << "the next fill of this run finds the new list";
}

TEST_F(TypeList, EmptyTableAndNoAccountSet)
{
    // With the table empty, creation still starts at -1.
    env.exec(QStringLiteral("Delete From Pub_TypeList"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(mdlSystem::GetTypeListID(QStringLiteral("Tech")), -1);
    }
    // Once the table is gone, the look-up returns 0 and writes one log line without asking.
    env.exec(QStringLiteral("Drop Table Pub_TypeList"));
    const int before = env.logLines().size();
    EXPECT_EQ(mdlSystem::GetTypeListID(QStringLiteral("Tech")), 0);
    EXPECT_EQ(env.logLines().size(), before + 1);
}

} // namespace

namespace {

TEST_F(TypeList, ShippedListsAreFoundWithoutAQuestion)
{
    struct Case {
        QString key;
        QString code;
    } cases[] = {
        {QStringLiteral("department"), QStringLiteral("Department")}, {QStringLiteral("headship"), QStringLiteral("HeadShip")},
        {QStringLiteral("ckset"), QStringLiteral("CkSet")},           {QStringLiteral("zzmm"), QStringLiteral("Visage")},
        {QStringLiteral("fkmode"), QStringLiteral("SFKMode")},        {QStringLiteral("idclass"), QStringLiteral("certtype")},
        {QStringLiteral("reqman"), QStringLiteral("empman")},         {QStringLiteral("customer"), QStringLiteral("customer")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        lw::ScriptedMsgBox msg; // any question fails the test
        const int id = mdlSystem::GetTypeListID(c.key);
        EXPECT_GT(id, 0);
        // The ID found must belong to the row whose Code is the mapped list code, for example zzmm
        // resolving to the Visage row.
        EXPECT_EQ(env.value(QStringLiteral("Select Code From Pub_TypeList Where ID=?"), {id}), c.code);
    }
}

} // namespace

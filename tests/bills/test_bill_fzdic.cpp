// The colour and size groups with their members, loaded when the account set is opened.
#include "BillEnv.h"

#include "bills/mdlJxcFZDic.h"
#include "core/mdlAccountDb.h"
#include "lists/mdlSystemLists.h"
#include "users/AccountSession.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;

QStringList fzMembers(const FZGroupDic &dic, const QString &group)
{
    QStringList out;
    const CalcParmDic *members = dic.Item(group);
    if (!members)
        return {QStringLiteral("<no group>")};
    for (const clsCalcParm &p : members->Items())
        out << p.Key + QLatin1Char('=') + p.Code + QLatin1Char('/') + p.name;
    return out;
}

TEST(ColourSizeGroups, LoadedWithTheAccountSetInTheirShape)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_ColorGroup (ID, Name, OrderNo) Values (2, '冬|季;色', 1), (1, '春', 2), (3, '空', 3)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_Color (ID, Code, Name, OrderNo) Values (10, 'R', '红', 3), (11, 'B', Null, 1), (12, 'W', '白', 2)")));
    // The membership rows of the fixture have no key of their own, so a member can be listed twice.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table FZ_ColorRel")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table FZ_ColorRel (ObjID INTEGER, ID INTEGER)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_ColorRel (ObjID, ID) Values (2, 10), (2, 11), (2, 10), (2, 12), (1, 12)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_SizeGroup (ID, Name, OrderNo) Values (5, 'S-XL', 1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (20, 'S', 'S', 1), (21, 'M', 'M', 2)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_SizeRel (ObjID, ID) Values (5, 21), (5, 20)")));

    const mdlSystem::SessionResult loaded = mdlSystem::AccountSession::LoadAccount();
    EXPECT_TRUE(loaded.ok) << loaded.message.toStdString();

    EXPECT_EQ(gDicColor.Keys(), (QStringList{QStringLiteral("2K"), QStringLiteral("1K"), QStringLiteral("3K")}));
    EXPECT_EQ(fzMembers(gDicColor, QStringLiteral("2K")),
              (QStringList{QStringLiteral("11K=B/"), QStringLiteral("12K=W/白"), QStringLiteral("10K=R/红")}));
    EXPECT_EQ(fzMembers(gDicColor, QStringLiteral("1K")), QStringList{QStringLiteral("12K=W/白")});
    EXPECT_EQ(fzMembers(gDicColor, QStringLiteral("3K")), QStringList());
    EXPECT_EQ(gStrColorGroupList, QStringLiteral("#2;冬|季;色|#1;春|#3;空"));
    EXPECT_EQ(fzMembers(gDicSize, QStringLiteral("5K")), (QStringList{QStringLiteral("20K=S/S"), QStringLiteral("21K=M/M")}));
    EXPECT_EQ(gStrSizeGroupList, QStringLiteral("#5;S-XL"));
    // The size columns of the grids still find their groups.
    EXPECT_TRUE(gDicSizeGroup.Exists(QStringLiteral("K5")));
    EXPECT_FALSE(env.logLines().filter(QStringLiteral("InitColorSizeDicChild")).isEmpty());

    // Rebuilt after the catalogue changed; no groups at all gives empty dictionaries and lists.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From FZ_ColorGroup")));
    mdlSystem::InitFZGroupDic(QStringLiteral("Color"), gDicColorGroup, gStrColorGroupList);
    EXPECT_EQ(gDicColor.Count(), 0);
    EXPECT_EQ(gStrColorGroupList, QString());
    EXPECT_EQ(gDicColorGroup.Count(), 0);
}

} // namespace

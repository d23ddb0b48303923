// Printing from the bill editor and its tool-bar entries on a file account set.
#include "BillEditorEnv.h"
#include "PrintScenarios.h"
#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

TEST(BillEditorPrint, PrintOnceAndExecutedOnPrint)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorPrintOnce(env);
}

TEST(BillEditorPrint, MergedGroupedAndSizeLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorPrintMergedAndGrouped(env);
}

TEST(BillEditorPrint, ToolBarEntriesAndMenus)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    auto d = env.open(1);
    ASSERT_TRUE(d);
    for (const char *key : {"Edit", "Excel", "PrintPreview", "Set", "Design"})
        EXPECT_TRUE(d->Action(QString::fromLatin1(key))) << key;
    struct MenuCase {
        const char *button;
        QStringList keys;
    } menus[] = {{"PrintPreview", {"PrintDirect", "PrintSet"}}, {"Design", {"styleexp", "styleimp"}}};
    for (const MenuCase &m : menus) {
        SCOPED_TRACE(m.button);
        QMenu *menu = d->Action(QString::fromLatin1(m.button))->menu();
        ASSERT_TRUE(menu);
        QStringList keys;
        for (QAction *a : menu->actions())
            keys << a->objectName();
        EXPECT_EQ(keys, m.keys);
    }
    // Set: a user without one of the three rights gets the warning; the others reach the placeholder of the
    // dictionary editor (a note in the status line, no message box).
    struct SetCase {
        const char *name;
        int deny;
        const char *startsWith;
    } cases[] = {{"without 1246", 1246, "用户"}, {"without 1073", 1073, "用户"}, {"without 1249", 1249, "用户"},
                 {"with all", 0, nullptr}};
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.name);
        gDicPerm.clear();
        if (c.deny) {
            clsPerm denied;
            denied.PermString = QStringLiteral("XXXXXXXXXX");
            gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, c.deny), denied);
        }
        lw::ScriptedMsgBox msg;
        if (!c.startsWith) {
            EXPECT_FALSE(d->ProcSetDictionary());
            EXPECT_EQ(msg.count(), 0);
            continue;
        }
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSetDictionary());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.startsWith))) << msg.last().text.toStdString();
    }
    gDicPerm.clear();
    // Export of a changed, unaudited bill: No to the question exports nothing.
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")}, {QStringLiteral("Amount"), QStringLiteral("1")},
                            {QStringLiteral("Price"), QStringLiteral("3")}});
    d->SetChanged(true);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        d->RunCommand(QStringLiteral("Excel"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?"));
        EXPECT_EQ(d->LastPrint().kind, -1);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_Order Where Code = ?"), {d->Order()->Code}), QStringLiteral("0"));
    }
    // The template combo lists the type's template.
    ASSERT_TRUE(d->cmbFile());
    EXPECT_GE(d->cmbFile()->count(), 1);
}

} // namespace

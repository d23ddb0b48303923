// Printing from the bill editor and its tool-bar entries on a file account set.
#include "BillEditorEnv.h"
#include "PrintScenarios.h"
#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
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
    // Set: a user without one of the three rights gets the warning; the others open the code-list editor (no
    // message box).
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
            EXPECT_TRUE(d->ProcSetDictionary());
            EXPECT_EQ(msg.count(), 0);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("dlgTypeSet"))
                    w->close();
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

// Answers a question with `yes` and every other message with OK, keeping the texts.
class QuestionResponder : public lw::DialogResponder {
public:
    explicit QuestionResponder(int yes) : m_answer(yes) { m_previous = lw::setDialogResponder(this); }
    ~QuestionResponder() override { lw::setDialogResponder(m_previous); }
    lw::DialogAnswer respond(const lw::DialogRequest &r) override
    {
        texts << r.text;
        lw::DialogAnswer a;
        a.result = (r.buttons == lw::vbYesNo || r.buttons == lw::vbYesNoCancel) ? m_answer : lw::vbOK;
        a.accepted = false;
        return a;
    }
    QStringList texts;

private:
    int m_answer;
    lw::DialogResponder *m_previous = nullptr;
};

// F10 prints as the box "直接到打印机" says; a changed bill that is not audited is saved first when the user
// agrees, and No prints nothing.
TEST(BillEditorPrint, F10AsksBeforeSavingAndFollowsTheDirectBox)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(1);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")}, {QStringLiteral("Amount"), QStringLiteral("1")},
                            {QStringLiteral("Price"), QStringLiteral("3")}});
    const QString question = QStringLiteral("单据已经改变，需先保存修改才能打印，是否保存当前单据?");
    struct Case {
        const char *name;
        bool changed;
        int answer;       // to the question; 0: no question is asked
        bool directBox;
        int printedKind;  // -1: nothing printed
        int direct;
        const char *stored;
    } cases[] = {
        {"changed, No: nothing saved or printed", true, lw::vbNo, true, -1, 0, "0"},
        {"changed, Yes: saved, then printed straight to the printer", true, lw::vbYes, true, 0, 1, "1"},
        {"unchanged: printed at once, through the preview", false, 0, false, 0, 0, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        d->OptionBox(QStringLiteral("chkPrintDirect"))->setChecked(c.directBox);
        d->SetChanged(c.changed);
        QuestionResponder msg(c.answer ? c.answer : lw::vbNo);  // the other messages: the missing template
        d->ExecuteLineCommand(3);
        EXPECT_EQ(msg.texts.contains(question), c.answer != 0);
        if (c.printedKind < 0) {
            EXPECT_EQ(d->LastPrint().kind, -1);
        } else {
            EXPECT_EQ(d->LastPrint().kind, c.printedKind);
            EXPECT_EQ(d->LastPrint().direct, c.direct);
        }
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_Order Where Code = ?"), {d->Order()->Code}),
                  QString::fromLatin1(c.stored));
    }
    d->SetChanged(false);
}

// OK saves a changed bill and closes the window with mRet 1; a save that fails keeps the window open with
// the bill. "JZ" does the same and flags the follow-up work for the opener.
TEST(BillEditorPrint, OkSavesAndClosesOrKeepsTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    struct Case {
        const char *name;
        const char *key;
        bool withLine;
        bool closed;
        int relOper;
    } cases[] = {
        {"a bill that cannot be saved stays", "OK", false, false, 0},
        {"OK saves and closes", "OK", true, true, 0},
        {"JZ saves, closes and flags the follow-up", "JZ", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(1);
        ASSERT_TRUE(d);
        d->show();
        lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        if (c.withLine)
            lwtest::bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")}, {QStringLiteral("Amount"), QStringLiteral("2")},
                                    {QStringLiteral("Price"), QStringLiteral("3")}});
        d->SetChanged(true);
        QuestionResponder msg(lw::vbNo);
        d->RunCommand(QString::fromLatin1(c.key));
        EXPECT_EQ(d->isVisible(), !c.closed);
        EXPECT_EQ(d->mRet, c.closed ? 1 : 2);
        EXPECT_EQ(d->mlngRelOper, c.relOper);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_Order Where Code = ?"), {d->Order()->Code}),
                  QLatin1String(c.closed ? "1" : "0"));
        d->SetChanged(false);
    }
}

} // namespace

namespace {

// Enter in a header date field completes it as in a text field (the bill is marked changed and the focus
// moves on); while a date is being typed, Enter only ends the typing.
TEST(BillEditorPrint, EnterInAHeaderDateField)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(1);
    ASSERT_TRUE(d);
    lwfields::ControlItem *date = d->CtrlItems()->GetItem(QStringLiteral("BillDate"));
    ASSERT_TRUE(date);
    ASSERT_TRUE(date->mCtrl());
    d->show();
    QApplication::processEvents();
    d->SetChanged(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(date->mCtrl(), &enter);
    QApplication::processEvents();
    EXPECT_TRUE(d->IsChanged());
    d->SetChanged(false);
}

} // namespace

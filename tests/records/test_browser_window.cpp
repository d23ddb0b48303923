// The record browser window offscreen on the asset module: first list, group and search narrowing, the
// row-change pause, the list keys with their rights, F3, the regrouping drop, and the options kept.
#include "RecordsEnv.h"
#include "ModalDriver.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlIcons.h"
#include "core/mdlJxc.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/frmDocument.h"
#include "shell/Subsystems.h"
#include "startup/dlgDBClear.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared helpers for opening the asset browser (soft id 35) and reading its list.
class BrowserWindow : public lwtest::RecordsEnv {
protected:
    // Each call opens a new window owned by the caller. The window is destroyed when its pointer
    // leaves scope, which the remembered-group case relies on to close one window before opening
    // the next.
    std::unique_ptr<frmDocument> open()
    {
        std::unique_ptr<frmDocument> w(frmDocument::Open(35));
        return w;
    }
    // Codes of the data rows, sorted, so these comparisons ignore the order the list shows;
    // codesInOrder below keeps that order.
    static QStringList listedCodes(frmDocument &w)
    {
        QStringList out;
        const int col = w.grdPage->colIndex(u"Code");
        for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r)
            out << w.grdPage->textMatrix(r, col);
        out.sort();
        return out;
    }
    // Counts every card in the table, whatever its DelFlag.
    int cards() { return env.value(QStringLiteral("Select Count(*) From EquipMent")).toInt(); }
    // A key pressed on the list as the user presses it (through the grid's own key handling).
    static void press(frmDocument &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes to the grid's item view so that it takes the grid's own key handling. A
        // failing ASSERT here ends only this helper, not the calling case.
        QAbstractItemView *view = w.grdPage->findChild<QAbstractItemView *>();
        ASSERT_TRUE(view);
        QTest::keyClick(view, key, mods);
    }
};

// The steps share one window and run in order. The search step clicks the root first, and the 所有
// step reuses the Name field and the box that the search step filled.
TEST_F(BrowserWindow, OpensOnTheRememberedGroupAndNarrows)
{
    auto w = open();
    ASSERT_EQ(w->objectName(), QStringLiteral("frmDocument"));
    EXPECT_EQ(w->SoftID(), 35);
    EXPECT_TRUE(w->state().mbFormLoaded);
    EXPECT_NE(w->GetMsgID(), 0);
    // The default remembered group 2 is no root: the first list is its records.
    EXPECT_EQ(listedCodes(*w), (QStringList{QStringLiteral("ZC001"), QStringLiteral("ZC003")}));
    EXPECT_EQ(w->state().mCurGroupIndex, 2);

    const struct Step {
        const char *name;
        std::function<void(frmDocument &)> act;
        QStringList expected;
    } steps[] = {
        {"the single root lists all", [](frmDocument &d) { d.treeGroup_NodeClick(d.treeGroup->node(QStringLiteral("1K"))); },
         {QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}},
        {"a sub-group", [](frmDocument &d) { d.treeGroup_NodeClick(d.treeGroup->node(QStringLiteral("3K"))); },
         {QStringLiteral("ZC002")}},
        {"a name typed with a quote, Enter", [](frmDocument &d) {
             d.treeGroup_NodeClick(d.treeGroup->node(QStringLiteral("1K")));
             // The field is chosen by its item data, the column key, not by its shown caption.
             d.cmbField->setCurrentIndex(d.cmbField->findData(QStringLiteral("Name")));
             // The quote in the typed name must reach the search as text; only ZC003 matches.
             d.cmbValue->setEditText(QStringLiteral("O'N"));
             QTest::keyClick(d.cmbValue->lineEdit(), Qt::Key_Return);
         },
         {QStringLiteral("ZC003")}},
        {"所有 shows the whole list again", [](frmDocument &d) {
             d.cmbValue->setEditText(QStringLiteral("所有"));
             // 所有 in the value box lifts the narrowing.
             d.SearchByBar();
         },
         {QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*w);
        EXPECT_EQ(listedCodes(*w), s.expected);
    }
}

// A window opens with its rows whatever group it remembers: a root lists what a click on it lists, a group
// that is no longer there (or none) opens on the tree's first root.
TEST_F(BrowserWindow, OpensWithItsRowsOnARememberedRootOrAMissingGroup)
{
    // The remembered group is stored under the host form name, "CurGroupIndex" and the grid type.
    // A first window is opened only to read those and is destroyed at the end of the block.
    QString key;
    {
        auto first = open();
        key = first->state().hostFormName + QStringLiteral("CurGroupIndex") + QString::number(first->state().mlngGridType);
    }
    const QStringList all{QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")};
    struct Case {
        const char *name;
        int remembered;
        QStringList expected;
        const char *selected; // the group node shown chosen
    } cases[] = {
        {"the root", 1, all, "1K"},
        {"a group since removed", 99, all, "1K"},
        {"a sub-group", 3, {QStringLiteral("ZC002")}, "3K"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written before each open, so each window starts on that case's group. 99 names no group
        // and falls back to root 1K.
        mdlReg::SetRegSetting(key, c.remembered);
        auto w = open();
        EXPECT_EQ(listedCodes(*w), c.expected);
        ASSERT_NE(w->treeGroup->currentItem(), nullptr);
        // Besides the rows, the chosen node must be the one whose records are listed.
        EXPECT_EQ(lw::KeyedTree::key(w->treeGroup->currentItem()), QString::fromLatin1(c.selected));
    }
}

// Row changes within the pause load the tab page once, after the last change has waited out the
// pause.
TEST_F(BrowserWindow, ARowChangeLoadsTheTabOnceAfterThePause)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 3);
    // Waiting two pauses lets the load started by the group click finish before the count is
    // taken.
    QTest::qWait(frmDocument::kRowChangePauseMs * 2);
    const int before = w->propLoadCount();
    // Three row changes in a row, faster than the pause, as held arrow keys give.
    for (int i = 0; i < 3; ++i) // the keys held over the rows
        w->grdPage->setRow(w->grdPage->fixedRows() + (i % 3));
    // No load yet: the pause restarts with each change.
    EXPECT_EQ(w->propLoadCount(), before);
    QTest::qWait(frmDocument::kRowChangePauseMs * 3);
    // After three pauses, exactly one load has run for the three changes.
    EXPECT_EQ(w->propLoadCount(), before + 1);

    // The changes tab of card 1 lists its two changes.
    const int tab = [&w] {
        for (int i = 0; i < w->mColProp.size(); ++i)
            if (w->mColProp[i].TableName == QLatin1String("Equip_ZCBG"))
                return i;
        return -1;
    }();
    ASSERT_GE(tab, 0);
    const int row = w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code"));
    w->grdPage->setRow(row);
    w->TabPropEx->setCurrentIndex(tab);
    // Card 1 has two rows in its changes tab.
    EXPECT_EQ(w->grdProp->rows() - w->grdProp->fixedRows(), 2);
}

// A browse-only user pressing Insert gets the single operator warning. Neither the list nor the
// table grows past its three cards.
TEST_F(BrowserWindow, InsertNeedsTheAddRight)
{
    loginBrowseOnly();
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int rows = w->grdPage->rows();
    {
        // Scoped so that its scripted answer ends with this press.
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        press(*w, Qt::Key_Insert);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, mdlSystem::OperWarningText());
    }
    EXPECT_EQ(w->grdPage->rows(), rows);
    EXPECT_EQ(cards(), 3);
}

// Insert on group 3's only row adds card 4 to group 3, makes it current, and puts it on the row
// after the existing one.
TEST_F(BrowserWindow, QuickAddByInsertAndByDownOnTheLastRow)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("3K")));
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 1);
    w->grdPage->setRow(w->grdPage->fixedRows());
    press(*w, Qt::Key_Insert);
    EXPECT_EQ(cards(), 4);
    EXPECT_EQ(env.value(QStringLiteral("Select GroupID From EquipMent Where ID=4")), QStringLiteral("3"));
    EXPECT_EQ(w->state().mlngCurID, 4);
    EXPECT_EQ(w->grdPage->row(), w->grdPage->fixedRows() + 1);

    // gKeyDownAppend is a global setting; it is set to 1 only for this press and restored after
    // it.
    const int saved = gKeyDownAppend;
    gKeyDownAppend = 1;
    press(*w, Qt::Key_Down); // the new row is the last one
    gKeyDownAppend = saved;
    // Down on the new last row adds card 5, so the list holds three rows.
    EXPECT_EQ(cards(), 5);
    EXPECT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 3);
}

// Each command id of a later subsystem only leaves its 尚未提供 note. The rows, the cards, the
// navigation tree and the stored SoftParm navigation text stay as they were.
TEST_F(BrowserWindow, CommandsOfLaterSubsystemsChangeNothing)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int rows = w->grdPage->rows();
    const struct Case {
        int id;
        const char *note;
    } cases[] = {{1134, "【新增资产】在此版本中尚未提供"}, {1136, "【资产变更】在此版本中尚未提供"}, {1151, "【资产清理】在此版本中尚未提供"},
                 {1159, "【重新编码】在此版本中尚未提供"}, {1075, "【导出】在此版本中尚未提供"},
                 {1077, "【报表】在此版本中尚未提供"}, {1123, "【导航显示设置】在此版本中尚未提供"}};
    const int navNodes = w->treeNavigate->topLevelItemCount();
    const auto navSettingNow = [] {
        const auto rs = gDbSys->OpenRs(QStringLiteral("Select StrNavIndex From SoftParm Where SoftID=35"));
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    };
    const QString navSetting = navSettingNow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared per case, so `notes.last()` is this command's note.
        notes.clear();
        w->WinCmdMsg(c.id);
        ASSERT_FALSE(notes.isEmpty());
        EXPECT_EQ(notes.last(), QString::fromUtf8(c.note));
        EXPECT_EQ(w->grdPage->rows(), rows);
        EXPECT_EQ(cards(), 3);
        EXPECT_EQ(w->treeNavigate->topLevelItemCount(), navNodes);
        EXPECT_EQ(navSettingNow(), navSetting);
    }
    // The card button stays hidden (no card reader); clicked all the same, it says so.
    EXPECT_TRUE(w->cmdReadCard->isHidden());
    notes.clear();
    w->cmdReadCard->click();
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("【读取卡号】在此版本中尚未提供"));
    EXPECT_EQ(w->grdPage->rows(), rows);
    // The tool bar's keys go the same way.
    notes.clear();
    // The tool bar's Add key ends in the same note as command 1134.
    for (QAction *a : w->tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("Add"))
            a->trigger();
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("【新增资产】在此版本中尚未提供"));
}

// The registry is emptied and given recording handlers for 1156 and 1158. The popup passes 1156 on
// with its caption, while 1158 stays with the browser and records nothing.
TEST_F(BrowserWindow, ContextMenuEntriesOfTheMainWindowRunThere)
{
    auto w = open();
    // Recording handlers stand in for the main window's commands: 提醒显示 (the reminder window) is one the
    // browser leaves empty; 显示隐藏属性 is the browser's own even where the main window has a handler too.
    lwcore::Registry &r = lwcore::Registry::instance();
    r.clear();
    QStringList ran;
    for (int id : {1156, 1158})
        r.addCommand(id, [&ran](const lwcore::CommandRequest &req) {
            ran << QString::number(req.id) + QLatin1Char(' ') + req.caption;
            return true;
        });
    const struct Case {
        int id;
        const char *caption;
        const char *ran;
    } cases[] = {{1156, "提醒显示", "1156 提醒显示"}, {1158, "显示隐藏属性", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ran.clear();
        // A message box with no scripted answer, fresh for each popup command.
        lw::ScriptedMsgBox box;
        w->RunPopupCommand(c.id, QString::fromUtf8(c.caption));
        EXPECT_EQ(ran.join(QLatin1Char('|')), QString::fromUtf8(c.ran));
    }
    // Puts the application's registry back for the cases that follow.
    lwshell::ResetRegistryForTests();
}

// For a browse-only user, each path to a refused command shows exactly one operator warning and no
// 尚未提供 note.
TEST_F(BrowserWindow, ARefusedRightIsToldOnEveryPath)
{
    loginBrowseOnly();
    auto w = open();
    const struct Path {
        const char *name;
        std::function<void(frmDocument &)> act;
    } paths[] = {
        {"command id", [](frmDocument &d) { d.WinCmdMsg(1137); }},
        {"tool-bar key", [](frmDocument &d) {
             // Triggers every tool-bar action whose Key property is Delete; the other paths look
             // their keys up the same way.
             for (QAction *a : d.tbrTop->actions())
                 if (a->property("Key").toString() == QLatin1String("Delete"))
                     a->trigger();
         }},
        {"delete empty records by key", [](frmDocument &d) {
             for (QAction *a : d.tbrTop->actions())
                 if (a->property("Key").toString() == QLatin1String("DelNull"))
                     a->trigger();
         }},
        {"export by key", [](frmDocument &d) {
             for (QAction *a : d.tbrTop->actions())
                 if (a->property("Key").toString() == QLatin1String("Export"))
                     a->trigger();
         }},
    };
    for (const Path &p : paths) {
        SCOPED_TRACE(p.name);
        notes.clear();
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        p.act(*w);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, mdlSystem::OperWarningText());
        EXPECT_TRUE(notes.filter(QStringLiteral("尚未提供")).isEmpty()); // refused before the placeholder
    }
}

// Enter on the list walks it as the user's setting says: to the next column, and from the last one to the
// start of the next row. Both Enter keys do it.
TEST_F(BrowserWindow, EnterWalksTheListByTheSetting)
{
    // The window is shown and made active so that the grid can take the keyboard focus the Enter
    // keys need.
    auto w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_GT(w->grdPage->rows(), w->grdPage->fixedRows() + 1);
    // gKeyEnter is a global setting. Mode 0 is the one checked here, and the saved mode is
    // restored at the end.
    const int savedMode = gKeyEnter;
    gKeyEnter = 0;
    const struct {
        const char *what;
        Qt::Key key;
    } keys[] = {{"Return", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        const int first = w->grdPage->fixedRows();
        w->grdPage->setRow(first);
        w->grdPage->setCol(w->grdPage->fixedCols());
        w->grdPage->setFocus();
        // From the first data column, Enter stays on the row and moves right.
        press(*w, k.key);
        EXPECT_EQ(w->grdPage->row(), first);
        EXPECT_GT(w->grdPage->col(), w->grdPage->fixedCols());
        w->grdPage->setCol(w->grdPage->cols() - 1);
        // From the last column, Enter moves to the next row.
        press(*w, k.key);
        EXPECT_EQ(w->grdPage->row(), first + 1);
    }
    gKeyEnter = savedMode;
}

TEST_F(BrowserWindow, F3PutsTheCursorInTheSearchBox)
{
    auto w = open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->grdPage->setFocus();
    QTest::keyClick(w->grdPage, Qt::Key_F3);
    // The value box is an editable combo, so focus may sit on a widget inside it, such as its line
    // edit.
    EXPECT_TRUE(w->cmbValue->hasFocus() || w->cmbValue->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(BrowserWindow, F3InTheWorkspaceReachesTheSearchBoxThroughTheMainWindow)
{
    // The main window binds F3 for the whole window and hands it to the active browser.
    QMainWindow main;
    // The area, the action and, through addSubWindow, the browser all end up owned by `main`,
    // which deletes them.
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    frmDocument *w = frmDocument::Open(35);
    auto *f3 = new QAction(&main);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    // WindowShortcut makes F3 fire anywhere in the main window, including inside the browser's
    // grid.
    f3->setShortcutContext(Qt::WindowShortcut);
    main.addAction(f3);
    int forwarded = 0;
    QObject::connect(f3, &QAction::triggered, &main, [w, &forwarded] {
        ++forwarded;
        // The action hands the browser command 65532.
        w->WinCmdMsg(65532);
    });
    area->addSubWindow(w)->show();
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    w->grdPage->setFocus();
    QTest::keyClick(w->grdPage, Qt::Key_F3);
    EXPECT_EQ(forwarded, 1); // not ambiguous with a binding of the browser's own
    EXPECT_TRUE(w->cmbValue->hasFocus() || w->cmbValue->isAncestorOf(QApplication::focusWidget()));
}

// A drop from anything but the list is refused. From the list, both cards join ZC002 in group 3,
// and the root's list still shows all three.
TEST_F(BrowserWindow, DroppedRowsMoveToTheGroup)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int codeCol = w->grdPage->colIndex(u"Code");
    QList<int> rows;
    for (const char *code : {"ZC001", "ZC003"})
        rows << w->grdPage->findRow(QString::fromLatin1(code), w->grdPage->fixedRows(), codeCol);
    // nullptr as the source stands for a drop that does not come from the list.
    EXPECT_FALSE(w->DropRowsOnGroup(nullptr, rows, w->treeGroup->node(QStringLiteral("3K")))); // not from the list
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where GroupID=3")), QStringLiteral("1"));
    EXPECT_TRUE(w->DropRowsOnGroup(w->grdPage, rows, w->treeGroup->node(QStringLiteral("3K"))));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where GroupID=3")), QStringLiteral("3"));
    EXPECT_EQ(listedCodes(*w), (QStringList{QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}));
}

// Each drop target is given by a point on the tree. Only another real group allows the drop, and
// the drop highlight follows the answer.
TEST_F(BrowserWindow, RowsAreDroppedOnlyWhereTheDragOverRuleAllows)
{
    // A group numbered 0 takes no rows either; it hangs under the root like any other.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values (0, 1, 3, '00', '待分')")));
    auto w = open();
    // A shown window of real size gives the tree nodes the rectangles that the drag points are
    // taken from.
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->treeGroup->selectNode(w->treeGroup->node(QStringLiteral("2K")));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("2K")));
    ASSERT_GE(w->grdPage->rows(), w->grdPage->fixedRows() + 2);
    // Centre of the node's rectangle, or a null point when the tree has no such node.
    auto over = [&w](const char *key) {
        QTreeWidgetItem *n = w->treeGroup->node(QString::fromLatin1(key));
        return n ? w->treeGroup->visualItemRect(n).center() : QPoint();
    };
    const struct {
        const char *what;
        QPoint at;
        bool fromHeaderRow;
        bool allowed;
    } cases[] = {
        {"another group", over("3K"), false, true},
        {"the root that stands for all records", over("1K"), false, false},
        {"the selected group", over("2K"), false, false},
        {"group 0", over("0K"), false, false},
        {"empty tree space", QPoint(5, w->treeGroup->viewport()->height() - 3), false, false},
        {"a drag from the header row", over("3K"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The header row as current row stands for a drag that starts on the header.
        w->grdPage->setRow(c.fromHeaderRow ? 0 : w->grdPage->fixedRows());
        EXPECT_EQ(w->GroupDragOver(c.at), c.allowed);
        EXPECT_EQ(w->treeGroup->dropHighlight() != nullptr, c.allowed);
    }

    // A drop where the rule refuses moves nothing and says why; the list stays on its group.
    const int codeCol = w->grdPage->colIndex(u"Code");
    const QList<int> rows{w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), codeCol)};
    // Dropping on the root, the current group or group 0 leaves card 1 in group 2 and leaves a
    // note.
    for (const char *key : {"1K", "2K", "0K"}) {
        SCOPED_TRACE(key);
        notes.clear();
        EXPECT_FALSE(w->DropRowsOnGroup(w->grdPage, rows, w->treeGroup->node(QString::fromLatin1(key))));
        EXPECT_EQ(env.value(QStringLiteral("Select GroupID From EquipMent Where ID=1")), QStringLiteral("2"));
        EXPECT_FALSE(notes.isEmpty());
    }
    // The list stays on group 2.
    EXPECT_EQ(w->state().mCurGroupIndex, 2);
}

// A group the user moves up beside the root (分组升级) is a group like the others: it lists its own records and
// takes the cards dropped on it, and so does the old root, which no longer stands for every record.
TEST_F(BrowserWindow, AGroupMovedUpBesideTheRootTakesDroppedCards)
{
    auto w = open();
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->treeGroup->selectNode(w->treeGroup->node(QStringLiteral("3K")));
    // Command 1045 on the selected group 3 moves it to the top level (ParentID 0), so the tree has
    // two top-level groups.
    w->WinCmdMsg(1045);
    ASSERT_EQ(env.value(QStringLiteral("Select ParentID From Equip_Group Where ID=3")), QStringLiteral("0"));
    ASSERT_EQ(w->treeGroup->topLevelItemCount(), 2);
    w->treeGroup->selectNode(w->treeGroup->node(QStringLiteral("2K")));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("2K")));
    const int codeCol = w->grdPage->colIndex(u"Code");
    const struct {
        const char *key;
        const char *card;
        QStringList listedAfter; // what a click on the group lists after the drop
    } drops[] = {
        {"3K", "ZC001", {QStringLiteral("ZC001"), QStringLiteral("ZC002")}},
        {"1K", "ZC003", {QStringLiteral("ZC003")}}, // the old root: its own and its sub-group's (now empty)
    };
    for (const auto &d : drops) {
        SCOPED_TRACE(d.key);
        QTreeWidgetItem *group = w->treeGroup->node(QString::fromLatin1(d.key));
        ASSERT_NE(group, nullptr);
        // Group 2 is listed again before each drop so that the card can be found on the list.
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("2K")));
        w->grdPage->setRow(w->grdPage->findRow(QString::fromLatin1(d.card), w->grdPage->fixedRows(), codeCol));
        EXPECT_TRUE(w->GroupDragOver(w->treeGroup->visualItemRect(group).center()));
        notes.clear();
        // On failure, the notes show why.
        EXPECT_TRUE(w->DropRowsOnGroup(w->grdPage, {w->grdPage->row()}, group)) << notes.join(u'\n').toStdString();
        // The card's GroupID must be the id of the key it was dropped on: 3 for "3K" and 1 for
        // "1K".
        EXPECT_EQ(env.value(QStringLiteral("Select GroupID From EquipMent Where Code=?"), {QString::fromLatin1(d.card)}),
                  QString::number(mdlIndex::NodeIdOfKey(QString::fromLatin1(d.key))));
        w->treeGroup_NodeClick(group);
        EXPECT_EQ(listedCodes(*w), d.listedAfter);
    }
}

// 500 cards, P000 to P499 with ids 100 to 599, join ZC001 and ZC003 in group 2, making 502 rows in
// all. Group 3 holds ZC002 alone at the start.
TEST_F(BrowserWindow, FiveHundredDroppedRowsMoveTogetherOrNotAtAll)
{
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values (?, 0, ?, ?, 2, 0)"),
                             {100 + i, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("批量%1").arg(i)}));
    const QString inGroup3 = QStringLiteral("Select Count(*) From EquipMent Where GroupID=3");
    const struct {
        const char *what;
        bool refuseOne; // the database refuses the update of one record in the middle
        const char *group3After;
    } cases[] = {
        {"one record refused: none moves", true, "1"},
        {"all 502 move", false, "503"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refuseOne) {
            QString why;
            // The trigger aborts the update of card 400 (P300), so the move fails partway and must
            // leave every card where it was.
            ASSERT_TRUE(env.execRaw(QStringLiteral("Create Trigger lw_refuse Before Update On EquipMent When NEW.ID = 400 "
                                                   "Begin Select Raise(Abort, 'refused'); End;"),
                                    &why))
                << why.toStdString();
        }
        // A new window per case lists group 2 again.
        auto w = open();
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("2K")));
        QList<int> rows;
        for (int r = w->grdPage->fixedRows(); r < w->grdPage->rows(); ++r)
            rows << r;
        ASSERT_EQ(rows.size(), 502);
        EXPECT_EQ(w->DropRowsOnGroup(w->grdPage, rows, w->treeGroup->node(QStringLiteral("3K"))), !c.refuseOne);
        // When refused, group 3 still counts 1; when accepted, it counts 1 + 502 = 503.
        EXPECT_EQ(env.value(inGroup3), QString::fromLatin1(c.group3After));
        if (c.refuseOne) {
            // The trigger goes before the next case opens its window.
            ASSERT_TRUE(env.execRaw(QStringLiteral("Drop Trigger lw_refuse;")));
        }
    }
}

// A browse-only user dropping a row gets one warning, and no card moves to group 3.
TEST_F(BrowserWindow, ADropNeedsTheModifyRight)
{
    loginBrowseOnly();
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    EXPECT_FALSE(w->DropRowsOnGroup(w->grdPage, {w->grdPage->fixedRows()}, w->treeGroup->node(QStringLiteral("3K"))));
    EXPECT_EQ(box.calls().size(), 1);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From EquipMent Where GroupID=3")), QStringLiteral("1"));
}

// The first window's check boxes, group and tab are kept through Form_Unload and restored by the
// next open.
TEST_F(BrowserWindow, OptionsGroupAndTabAreKept)
{
    {
        auto w = open();
        w->chkShowSum->setChecked(true);
        w->chkSelType->setChecked(false);
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("3K")));
        // Tab 1 is chosen only where the layout has more than one tab; the check below has the
        // same condition.
        if (w->TabPropEx->count() > 1)
            w->TabPropEx->setCurrentIndex(1);
        w->Form_Unload();
    }
    auto w = open();
    EXPECT_TRUE(w->chkShowSum->isChecked());
    // The check box and the state field agree.
    EXPECT_EQ(w->state().mlngShowSum, 1);
    EXPECT_FALSE(w->chkSelType->isChecked());
    // Reopening lists the kept group 3, which holds only ZC002.
    EXPECT_EQ(listedCodes(*w), QStringList{QStringLiteral("ZC002")});
    if (w->TabPropEx->count() > 1) {
        EXPECT_EQ(w->TabPropEx->currentIndex(), 1);
    }
    // The sum row adds the amounts.
    const int col = w->grdSum->colIndex(u"Amount");
    if (col >= 0) {
        // Group 3's only card, ZC002, has amount 1 (see the sum row case: 6 in all, 15 once it is
        // 10), so the sum shows 1.
        EXPECT_EQ(w->grdSum->valueMatrix(0, col), 1.0);
    }
}

TEST_F(BrowserWindow, ThePlacementInTheWorkspaceIsKept)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Each open adds a new browser to the area as a sub-window and lets the events run so that the
    // placement takes effect.
    const auto openIn = [&area, this] {
        frmDocument *w = frmDocument::Open(35);
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->show();
        QApplication::processEvents();
        return sub;
    };
    // Seen for the first time, the browser fills the workspace; the user then makes it smaller.
    QMdiSubWindow *sub = openIn();
    // The first time, the sub-window opens maximized.
    EXPECT_TRUE(sub->isMaximized());
    sub->showNormal();
    // This normal geometry is what the next open must bring back.
    sub->setGeometry(30, 40, 600, 400);
    QApplication::processEvents();
    ASSERT_TRUE(sub->close());
    delete sub;

    sub = openIn();
    EXPECT_FALSE(sub->isMaximized());
    // One pixel of tolerance on each coordinate and size.
    EXPECT_NEAR(sub->x(), 30, 1);
    EXPECT_NEAR(sub->y(), 40, 1);
    EXPECT_NEAR(sub->width(), 600, 1);
    EXPECT_NEAR(sub->height(), 400, 1);
    // Beside a maximized neighbour (which the workspace then restores), it still comes back at its own size.
    ASSERT_TRUE(sub->close());
    delete sub;
    QWidget *neighbour = new QWidget;
    neighbour->setWindowTitle(QStringLiteral("neighbour"));
    // The neighbour is owned by the area.
    area.addSubWindow(neighbour)->showMaximized();
    QApplication::processEvents();
    sub = openIn();
    // Even beside a maximized neighbour, it comes back normal at 600 by 400.
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_NEAR(sub->width(), 600, 1);
    EXPECT_NEAR(sub->height(), 400, 1);
    // Left maximized, it opens maximized again.
    sub->showMaximized();
    ASSERT_TRUE(sub->close());
    delete sub;
    sub = openIn();
    EXPECT_TRUE(sub->isMaximized());
    delete sub;
}

// Module 9977 has no SoftParm row. The window still counts as loaded, has only its fixed rows, and
// its last note names the missing row.
TEST_F(BrowserWindow, AModuleWithoutItsDefinitionOpensEmptyAndSaysWhy)
{
    std::unique_ptr<frmDocument> w(frmDocument::Open(9977));
    EXPECT_TRUE(w->state().mbFormLoaded);
    EXPECT_EQ(w->grdPage->rows(), w->grdPage->fixedRows());
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.last().contains(QStringLiteral("SoftParm 9977"))) << notes.last().toStdString();
}

} // namespace

namespace {

TEST_F(BrowserWindow, RowsTakeTheColourOfTheirUseState)
{
    // ZC002 (card 2) is marked scrapped; every other card is sound.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set UseState='已报废' Where ID=2")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set UseState='完好' Where ID<>2")));
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int codeCol = w->grdPage->colIndex(u"Code");
    const int scrapped = w->grdPage->findRow(QStringLiteral("ZC002"), w->grdPage->fixedRows(), codeCol);
    const int sound = w->grdPage->findRow(QStringLiteral("ZC001"), w->grdPage->fixedRows(), codeCol);
    ASSERT_GT(scrapped, 0);
    // The scrapped row's Code cell has back colour 14737632; a sound row's cell has another.
    EXPECT_EQ(w->grdPage->cell(lw::ui::FlexCellProp::BackColor, scrapped, codeCol).toLongLong(), 14737632);
    EXPECT_NE(w->grdPage->cell(lw::ui::FlexCellProp::BackColor, sound, codeCol).toLongLong(), 14737632);
}

} // namespace

namespace {

// Bit 1 of `shift` is Shift, 2 is Control and 4 is Alt. Plain Shift or Alt with Insert adds no
// card; Control, with or without Shift, adds one.
TEST_F(BrowserWindow, InsertKeysAndBrowseOnlyMode)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("3K")));
    const struct Case {
        const char *name;
        int shift;
        int added;
    } cases[] = {{"Shift+Insert", 1, 0}, {"Alt+Insert", 4, 0}, {"Ctrl+Shift+Insert", 3, 1}, {"Ctrl+Insert", 2, 1}};
    // `expected` grows with each case, since the cards added stay.
    int expected = cards();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->grdPage->setRow(w->grdPage->fixedRows());
        Qt::KeyboardModifiers mods;
        if (c.shift & 1)
            mods |= Qt::ShiftModifier;
        if (c.shift & 2)
            mods |= Qt::ControlModifier;
        if (c.shift & 4)
            mods |= Qt::AltModifier;
        press(*w, Qt::Key_Insert, mods);
        expected += c.added;
        EXPECT_EQ(cards(), expected);
    }
    // In browse-only mode the record commands cannot be chosen: nothing is said or done.
    w->SetBrowState(1);
    notes.clear();
    w->WinCmdMsg(1134);
    EXPECT_TRUE(notes.isEmpty());
}

} // namespace

namespace {

// Groups 4 under 3 and 5 under 4, with ZC004 in group 5. The tree has not loaded node 5K yet, and
// a click on group 3 still lists ZC004 beside ZC002.
TEST_F(BrowserWindow, AGroupClickListsItsSubGroupsNotYetOpened)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values "
                                        "(4, 3, 1, '0201', '数控'), (5, 4, 1, '020101', '车削')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values "
                                        "(4, 0, 'ZC004', '数控车床', 5, 0)")));
    auto w = open();
    QTreeWidgetItem *group = w->treeGroup->node(QStringLiteral("3K"));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(w->treeGroup->containsKey(QStringLiteral("5K"))); // not loaded yet
    w->treeGroup_NodeClick(group);
    EXPECT_EQ(listedCodes(*w), (QStringList{QStringLiteral("ZC002"), QStringLiteral("ZC004")}));
}

// A tree of several top-level groups side by side (as the monthly wage sheets are): each lists its own
// records, the last one too; only a tree's single root stands for every record.
TEST_F(BrowserWindow, EveryTopLevelGroupOfSeveralListsItsOwnRecords)
{
    // Group 6 is a second top-level group beside root 1, holding ZC004.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values "
                                        "(6, 0, 2, '9', '外借')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values "
                                        "(4, 0, 'ZC004', '借入投影仪', 6, 0)")));
    auto w = open();
    ASSERT_NE(w->treeGroup->node(QStringLiteral("6K")), nullptr);
    // 6K is clicked again after the root, so its list cannot be one left over from the first
    // click.
    const struct {
        const char *key;
        QStringList expected;
    } clicks[] = {
        {"6K", {QStringLiteral("ZC004")}},
        {"1K", {QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}},
        {"6K", {QStringLiteral("ZC004")}},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.key);
        w->treeGroup_NodeClick(w->treeGroup->node(QString::fromLatin1(c.key)));
        EXPECT_EQ(listedCodes(*w), c.expected);
    }
}

} // namespace

namespace {

// Scrapping command 1151 needs a current card, and it files a copy in Equip_BF only when the
// editor reports a save.
TEST_F(BrowserWindow, ScrappingFilesTheCopyOnlyWhenTheEditorSaved)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    // No current row: told, nothing else.
    w->grdPage->setRow(0);
    w->mAdoRs.reset();
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->WinCmdMsg(1151);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, QStringLiteral("请选定要报废的资产设备！"));
    }
    const int row = w->grdPage->findRow(QStringLiteral("ZC002"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code"));
    // The blank line below the data is current while the card read last is still held: that card is not the
    // one the user sees chosen. Told which card to choose; the editor does not open.
    {
        w->grdPage->setRow(row);
        // Card 2's record is held while a blank row appended below the data is made current.
        w->mAdoRs = mdlJxc::OpenRsByID(2, gDbAdo, QStringLiteral("EquipMent"));
        ASSERT_TRUE(w->mAdoRs && !w->mAdoRs->IsEOF());
        w->grdPage->setRows(w->grdPage->rows() + 1);
        w->grdPage->setRow(w->grdPage->rows() - 1);
        int opened = 0;
        // Counts editor openings and reports no save; none may happen.
        lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddEdit"), [&opened](const lwrecords::OpenerCall &) {
            ++opened;
            return false;
        });
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->WinCmdMsg(1151);
        ASSERT_EQ(box.calls().size(), 1);
        EXPECT_EQ(box.calls().first().text, QStringLiteral("请选定要报废的资产设备！"));
        EXPECT_EQ(opened, 0);
        // The blank row is taken off again.
        w->grdPage->setRows(w->grdPage->rows() - 1);
    }
    w->grdPage->setRow(row);
    // The stand-in editor saves as the scrapping entry does when `marks`: the card scrapped on a date.
    const struct Case {
        // The cases run in order on the same card. After the plain save a copy exists, and the
        // scrapping save still leaves one copy, which now shows 已报废.
        const char *name;
        bool saved, marks;
        const char *copies;
        const char *message; // empty: none
    } cases[] = {
        {"the editor cancelled", false, false, "0", ""},
        {"the editor saved", true, false, "1", ""},
        {"the editor saved the scrapping: told, the copy the card as saved", true, true, "1",
         "资产【ZC002 车床】已报废（报废日期 2026-12-13），已存入报废资产表。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox box;
        // An answer is scripted only where a message is expected.
        if (*c.message)
            box.answer(lw::vbOK);
        // Captures the case by reference; with `marks` set, it first writes the scrapped state to
        // card 2.
        lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddEdit"), [&c, this](const lwrecords::OpenerCall &call) {
            if (c.marks)
                env.exec(QStringLiteral("Update EquipMent Set DelFlag=1, UseState='已报废', DelDate='2026-12-13' Where ID=2"));
            // Reports a save only for mode 3 and a saving case.
            return call.mode == 3 && c.saved;
        });
        w->WinCmdMsg(1151);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_BF Where ID=2")), QString::fromLatin1(c.copies));
        EXPECT_EQ(box.count(), *c.message ? 1 : 0);
        // The message and the copy's state are read only when exactly one box appeared.
        if (*c.message && box.count() == 1) {
            EXPECT_EQ(box.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(env.value(QStringLiteral("Select UseState From Equip_BF Where ID=2")), QStringLiteral("已报废"));
        }
    }
}

// A record saved in another window (a scrapping, a transfer, a lending) changes asset cards: every open list
// of the cards shows the change at once, and a card the save removed leaves the list.
TEST_F(BrowserWindow, OpenListsShowWhatAnotherWindowsSaveChanged)
{
    // Each case runs its statement, if it has one, then announces the change of card 2 for a table
    // name.
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int codeCol = w->grdPage->colIndex(u"Code");
    const int nameCol = w->grdPage->colIndex(u"Name");
    ASSERT_GE(codeCol, 0);
    ASSERT_GE(nameCol, 0);
    auto nameOf = [&w, codeCol, nameCol](const char *code) {
        const int r = w->grdPage->findRow(QString::fromLatin1(code), w->grdPage->fixedRows(), codeCol);
        return r < 0 ? QStringLiteral("<none>") : w->grdPage->textMatrix(r, nameCol);
    };
    ASSERT_EQ(nameOf("ZC002"), QStringLiteral("车床"));
    const struct Case {
        const char *name;
        const char *sql;
        const char *table;
        const char *expect;
    } cases[] = {
        {"another table's records leave the list as it is", "Update EquipMent Set Name='数控车床' Where ID=2", "Pub_Customer", "车床"},
        {"the card's own table: the row shows the change", "", "EquipMent", "数控车床"},
        {"a card the save removed leaves the list", "Delete From EquipMent Where ID=2", "equipment", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.sql)
            env.exec(QString::fromUtf8(c.sql));
        // The third case names the table in lower case and still removes the row, so this table
        // match ignores letter case.
        frmDocument::RefreshRowsEverywhere(QString::fromLatin1(c.table), {2});
        EXPECT_EQ(nameOf("ZC002"), QString::fromUtf8(c.expect));
    }
}

} // namespace

namespace {

// 清空数据 empties the asset tables behind the open card list: the list is read again and shows none of the
// cards that are gone, nor the detail pane of the card that was current (a group that is not marked leaves
// the list and the pane as they are).
TEST_F(BrowserWindow, AClearedGroupLeavesNoCardOnTheOpenList)
{
    // gSoftID is set to the asset module before the window opens.
    gSoftID = 35;
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    ASSERT_EQ(listedCodes(*w), QStringList({QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}));
    // The last tab with ControlType 4 and no view is taken as the detail pane.
    int detailTab = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].ControlType == 4 && w->mColProp[i].ViewName.isEmpty())
            detailTab = i;
    ASSERT_GE(detailTab, 0);
    w->grdPage->setRow(w->grdPage->fixedRows());
    // Loads the detail of the first card, ZC001, into txtDetail.
    w->LoadProp(detailTab, w->CurrentRecordId(), true);
    ASSERT_TRUE(w->txtDetail->toPlainText().contains(QStringLiteral("ZC001"))) << w->txtDetail->toPlainText().toStdString();
    const struct Case {
        const char *name;
        const char16_t *group;
        QStringList listed;
        bool detailShown;
    } cases[] = {
        {"the bills: the cards stay", u"单据数据",
         {QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}, true},
        {"the assets: the list is empty", u"资产数据", {}, false},
    };
    // The cases run in order: clearing the bills leaves the cards and the pane, and clearing the
    // assets then empties both.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox box;
        // Two OK answers are scripted for the dialog's message boxes.
        box.answer(lw::vbOK);
        box.answer(lw::vbOK);
        dlgDBClear dlg;
        dlg.Init(gDbAdo);
        ASSERT_TRUE(dlg.Form_Load());
        // The group must appear exactly once in the dialog's list.
        const auto found = dlg.lstTable->findItems(QString::fromUtf16(c.group), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setCheckState(Qt::Checked);
        // cmdOK_Click returns the groups it cleared; on a mismatch, the last box text shows why.
        EXPECT_EQ(dlg.cmdOK_Click(), QStringList(QString::fromUtf16(c.group))) << box.last().text.toStdString();
        EXPECT_EQ(listedCodes(*w), c.listed);
        EXPECT_EQ(w->txtDetail->toPlainText().contains(QStringLiteral("ZC001")), c.detailShown)
            << w->txtDetail->toPlainText().toStdString();
    }
    // No card is left after the asset clear.
    EXPECT_EQ(cards(), 0);
}

TEST_F(BrowserWindow, ARecordTypeWithoutItsLayoutSaysWhichOne)
{
    // Module 9978 exists in SoftParm, but its grid type 9988 has no layout. The note names
    // GridDisp 9988, not SoftParm.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into SoftParm (SoftID, Caption, GridType, TableName) Values "
                                       "(9978, '无布局', 9988, 'EquipMent')")));
    std::unique_ptr<frmDocument> w(frmDocument::Open(9978));
    EXPECT_TRUE(w->state().mbFormLoaded);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.last().contains(QStringLiteral("GridDisp 9988"))) << notes.last().toStdString();
    EXPECT_FALSE(notes.last().contains(QStringLiteral("SoftParm")));
}

} // namespace

namespace {

TEST_F(BrowserWindow, AnOutlineListShowsChildRecordsUnderTheirParent)
{
    // Cards 4 and 5 are children of cards 1 and 3 in group 2. With the outline on, each sits under
    // its parent one level down.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) Values "
                                        "(4, 1, 'ZC004', '椅垫', 2, 0), (5, 3, 'ZC005', '桌脚', 2, 0)")));
    // The window is built by hand so that SetShowTree(1) can come between Init and Form_Load; the
    // unique_ptr owns it.
    auto *doc = new frmDocument;
    std::unique_ptr<frmDocument> w(doc);
    w->SetSoftID(35);
    w->Init(35);
    w->SetShowTree(1);
    w->Form_Load();
    const struct Case {
        const char *name;
        std::function<void(frmDocument &)> act;
        QStringList rows; // code:level
    } cases[] = {
        {"the chosen group", [](frmDocument &d) { d.treeGroup_NodeClick(d.treeGroup->node(QStringLiteral("2K"))); },
         {"ZC001:0", "ZC004:1", "ZC003:0", "ZC005:1"}},
        {"a search keeps the children of the found records", [](frmDocument &d) {
             d.cmbField->setCurrentIndex(d.cmbField->findData(QStringLiteral("Name")));
             d.cmbValue->setEditText(QStringLiteral("桌"));
             // The search for 桌 keeps ZC003 with its child ZC005 below it.
             d.SearchByBar();
         },
         {"ZC003:0", "ZC005:1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act(*w);
        QStringList rows;
        const int col = w->grdPage->colIndex(u"Code");
        // Each row as "code:level", with the level taken from the grid's outline.
        for (int r = w->grdPage->fixedRows(); r < w->grdPage->rows(); ++r)
            rows << w->grdPage->textMatrix(r, col) + QLatin1Char(':') + QString::number(w->grdPage->rowOutlineLevel(r));
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace

namespace {

TEST_F(BrowserWindow, ThePrintTemplateOfTheRecordType)
{
    // ObjID 6001 has two print templates. Without a stored choice, the one with the lower OrderNo,
    // 标签.grf, is taken.
    cfgExec(QStringLiteral("Delete From DBTblDftRpt Where ObjID=6001"));
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into DBTblDftRpt (ObjID, FileName, OrderNo) Values (6001, '卡片.grf', 2), "
                                       "(6001, '标签.grf', 1)")));
    {
        auto w = open();
        EXPECT_EQ(w->state().mstrRptFileName, QStringLiteral("标签.grf"));
    }
    // A choice stored under "frmDocumentcmbFile6001" wins over the order.
    mdlReg::SetRegSetting(QStringLiteral("frmDocumentcmbFile6001"), QStringLiteral("卡片.grf"));
    auto w = open();
    EXPECT_EQ(w->state().mstrRptFileName, QStringLiteral("卡片.grf"));
}

} // namespace

namespace {

TEST_F(BrowserWindow, TheCurrentRecordAsText)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC002"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"Code")));
    // Each field becomes a "caption: value" line ending in CRLF.
    const QString text = w->GetDetailInfo();
    EXPECT_TRUE(text.contains(QStringLiteral("资产编号: ZC002\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(": 车床\r\n"))) << text.toStdString();
    w->grdPage->setRow(0);
    // With the header row current there is no record, and the text is empty.
    EXPECT_EQ(w->GetDetailInfo(), QString());
}

} // namespace

namespace {

TEST_F(BrowserWindow, TheValueListOffersTheColumnsEntries)
{
    // Card 2 is scrapped and the others are sound, so the UseState entries are 已报废 and 完好.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set UseState=Case When ID=2 Then '已报废' Else '完好' End")));
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->cmbField->setCurrentIndex(w->cmbField->findData(QStringLiteral("UseState")));
    // Choosing the field refills the value list: 所有 first, then the column's entries.
    EXPECT_EQ(w->cmbValue->itemText(0), QStringLiteral("所有"));
    const int scrapped = w->cmbValue->findText(QStringLiteral("已报废"));
    // Greater than 0, so the entry comes after 所有.
    ASSERT_GT(scrapped, 0);
    w->cmbValue->setCurrentIndex(scrapped);
    w->SearchByBar();
    EXPECT_EQ(listedCodes(*w), QStringList{QStringLiteral("ZC002")});
}

} // namespace

namespace {

TEST_F(BrowserWindow, TheAssetsIssuedToAProject)
{
    // The project name is written with a doubled quote in SQL, so it is stored as 东'厂. The issue
    // links card 3 (ZC003).
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, ProjName) Values (1, '出库', '东''厂')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 3)")));
    auto w = open();
    const struct Case {
        const char *name;
        const char *project;
        QStringList codes;
    } cases[] = {{"a project with an issued asset", "东'厂", {QStringLiteral("ZC003")}},
                 {"a project without any: an empty list", "西厂", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox box;
        // The input box is answered with the project name.
        box.answerInput(QString::fromUtf8(c.project));
        w->tbrTop_ButtonClick(QStringLiteral("FindProjIO"));
        EXPECT_EQ(listedCodes(*w), c.codes);
    }
    // After the search, the current field is projname.
    EXPECT_EQ(w->state().mstrCurCtrlField, QStringLiteral("projname"));
}

// The AdvSql button's drop-down lists three entries as text=Key, and the one keyed AdvSql opens
// the query dialog.
TEST_F(BrowserWindow, TheAdvancedQueryIsReachableFromItsDropDown)
{
    auto w = open();
    QAction *adv = nullptr;
    for (QAction *a : w->tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("AdvSql"))
            adv = a;
    ASSERT_TRUE(adv && adv->menu());
    QStringList entries;
    QAction *query = nullptr;
    for (QAction *a : adv->menu()->actions()) {
        if (a->isSeparator())
            continue;
        entries << a->text() + QLatin1Char('=') + a->property("Key").toString();
        if (a->property("Key").toString() == QLatin1String("AdvSql"))
            query = a;
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("高级查询=AdvSql"), QStringLiteral("导入主表信息=ImpGroup"),
                                    QStringLiteral("导入数据=ImpTable")}));
    ASSERT_TRUE(query);
    // The entry opens the query dialog (closed here unanswered: the list stays as it was).
    QString shown;
    const int rows = w->grdPage->rows();
    // The dialog is closed unanswered as soon as it shows, and its class name is recorded.
    const lwtest::ModalRun run = lwtest::driveModal([&] { query->trigger(); }, [&shown](QWidget *d) {
        shown = QString::fromLatin1(d->metaObject()->className());
        d->close();
        return true;
    });
    EXPECT_FALSE(run.forced);
    // endsWith allows a namespace before the class name.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("dlgAdvSql"))) << shown.toStdString();
    EXPECT_EQ(w->grdPage->rows(), rows);
}

// 退出 stays in sight however narrow the window: its button stands after the tool bar, never only behind
// the bar's "»"; it is still the bar's action for everything that looks buttons up by key.
TEST_F(BrowserWindow, ExitStaysInSightInANarrowWindow)
{
    auto w = open();
    QAction *exit = nullptr;
    for (QAction *a : w->tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("Exit"))
            exit = a;
    ASSERT_TRUE(exit);
    // The Exit action is also shown by the tool button tbrTopEnd, placed after the bar.
    auto *end = w->findChild<QToolButton *>(QStringLiteral("tbrTopEnd"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->defaultAction(), exit);
    w->show();
    // At each width, the end button is visible inside the window and still says 退出.
    for (int width : {1280, 1000, 760, 520}) {
        SCOPED_TRACE(width);
        w->resize(width, 560);
        QApplication::processEvents();
        EXPECT_TRUE(end->isVisible());
        const QRect at(end->mapTo(w.get(), QPoint(0, 0)), end->size());
        EXPECT_GE(at.left(), 0);
        EXPECT_LE(at.right(), w->width());
        EXPECT_EQ(end->text(), QStringLiteral("退出"));
        // Never twice: the bar's own button for it takes no room.
        if (QWidget *own = w->tbrTop->widgetForAction(exit)) {
            // The bar's own button for the action, if any, has zero width.
            EXPECT_EQ(own->width(), 0);
        }
    }
    // It follows the bar and the command.
    w->tbrTop->hide();
    // The end button hides with the bar and with the action.
    EXPECT_FALSE(end->isVisible());
    w->tbrTop->show();
    EXPECT_TRUE(end->isVisible());
    exit->setVisible(false);
    EXPECT_FALSE(end->isVisible());
    exit->setVisible(true);
    EXPECT_TRUE(end->isVisible());
    // A click closes the window as the bar's 退出 does.
    end->click();
    // Its click closes the window.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(BrowserWindow, TheTabToolBarOpensTheTabSettings)
{
    auto w = open();
    ASSERT_TRUE(w->tbrTab);
    const QList<QAction *> actions = w->tbrTab->actions();
    // The tab tool bar holds exactly one action, keyed Set.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first()->property("Key").toString(), QStringLiteral("Set"));
    // Visible top-level widgets whose class name ends in dlgPropSet.
    const auto settings = [] {
        QList<QWidget *> out;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (QString::fromLatin1(t->metaObject()->className()).endsWith(QStringLiteral("dlgPropSet")) && t->isVisible())
                out << t;
        return out;
    };
    ASSERT_TRUE(settings().isEmpty());
    // Triggering it opens exactly one settings dialog, which is closed again so it does not
    // outlive the case.
    actions.first()->trigger();
    const QList<QWidget *> shown = settings();
    ASSERT_EQ(shown.size(), 1);
    shown.first()->close();
}

} // namespace

namespace {

// The Key property of every tool-bar action, in order, including empty ones.
QStringList browserTopKeys(frmDocument &w)
{
    QStringList keys;
    for (QAction *a : w.tbrTop->actions())
        keys << a->property("Key").toString();
    return keys;
}


// The depreciation list (record type 5076) books the month from its first button, which takes the place of the
// list's first button; other lists keep theirs. Every keyed button has its picture.
TEST_F(BrowserWindow, TheDepreciationListsFirstButtonRunsTheDepreciation)
{
    int runs = 0;
    // Counts depreciation runs instead of running them.
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ"), [&runs](const lwrecords::OpenerCall &) {
        ++runs;
        return true;
    });
    const struct {
        const char *name;
        int typeListId; // 0: the asset module
        QString first;
    } cases[] = {
        {"the depreciation list", 610, QStringLiteral("ZCJT")},
        {"the asset module", 0, QStringLiteral("BatchSubmit")},
    };
    // `count` holds the previous case's own button count, or -1 before the first case.
    qsizetype count = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<frmDocument> w;
        if (c.typeListId) {
            w = std::make_unique<frmDocument>();
            QString table;
            // Type list 610 is opened with an empty table name.
            w->InitEx(c.typeListId, table);
            w->Form_Load();
            // The type list's grid type is 5076, the depreciation list.
            EXPECT_EQ(w->GetGridTye(), 5076);
        } else {
            w = open();
        }
        const QStringList keys = browserTopKeys(*w);
        ASSERT_FALSE(keys.isEmpty());
        EXPECT_EQ(keys.first(), c.first);
        EXPECT_EQ(keys.count(QStringLiteral("ZCJT")), c.typeListId ? 1 : 0);
        // The replaced button leaves the count as it was (the asset list adds its drop-down "资产业务").
        const qsizetype own = keys.size() - keys.count(QStringLiteral("ZCYW"));
        if (count >= 0) {
            EXPECT_EQ(own, count);
        }
        count = own;
        for (QAction *a : w->tbrTop->actions()) {
            const QString key = a->property("Key").toString();
            // Only keys with a known icon must show a picture.
            if (!key.isEmpty() && lwcore::HasIcon(key)) {
                EXPECT_FALSE(a->icon().isNull()) << key.toStdString();
            }
        }
        // Loading the window again does not add a second button.
        if (c.typeListId) {
            // A second Form_Load gives the same keys, and triggering the first action runs the
            // depreciation once.
            w->Form_Load();
            EXPECT_EQ(browserTopKeys(*w), keys);
            w->tbrTop->actions().first()->trigger();
            EXPECT_EQ(runs, 1);
        }
    }
}

// The asset list's tool bar offers the asset records and the depreciation in a drop-down; each entry runs as the
// context menu's does (the main window's command, its right checked first). Other lists have no such button.
TEST_F(BrowserWindow, TheAssetListsDropDownRunsTheAssetCommands)
{
    auto w = open();
    QAction *button = nullptr;
    for (QAction *a : w->tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("ZCYW"))
            button = a;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("资产业务"));
    ASSERT_NE(button->menu(), nullptr);
    // The ZCYW menu lists 1151 first, then the ids of AssetBusinessEntries in their order.
    QList<int> ids;
    for (QAction *a : button->menu()->actions())
        if (!a->isSeparator())
            ids << a->data().toInt();
    QList<int> expected;
    for (const lwrecords::PopupEntry &e : lwrecords::AssetBusinessEntries())
        expected << e.id;
    EXPECT_EQ(ids, QList<int>{1151} + expected);

    lwcore::Registry &r = lwcore::Registry::instance();
    r.clear();
    QStringList ran;
    // Recording handlers for the entries' ids. Triggering entry 1863 passes its id and caption on.
    for (int id : expected)
        r.addCommand(id, [&ran](const lwcore::CommandRequest &req) {
            ran << QString::number(req.id) + QLatin1Char(' ') + req.caption;
            return true;
        });
    for (QAction *a : button->menu()->actions())
        if (a->data().toInt() == 1863)
            a->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("1863 设备调拨")});
    // Refused to a user without the right, with the warning.
    env.addUser(31, QStringLiteral("clerk"), QString());
    // User 31 gets the permission text "XXXXXXXXXX" for 1863 and logs in. Running the command then
    // shows one box, and no handler runs.
    env.setPerm(31, mdlSystem::kHolderUser, 1863, QStringLiteral("XXXXXXXXXX"));
    ASSERT_TRUE(env.loginAs(31, QStringLiteral("clerk")));
    ran.clear();
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    w->RunPopupCommand(1863, QStringLiteral("设备调拨"));
    EXPECT_EQ(box.count(), 1);
    EXPECT_TRUE(ran.isEmpty());
    // Puts the application's registry back.
    lwshell::ResetRegistryForTests();

    // A list of asset records is no asset list: no drop-down.
    frmDocument other;
    QString table = QStringLiteral("DBTblList");
    // Record type 6053 of DBTblList gets no ZCYW button.
    other.InitEx(6053, table);
    other.Form_Load();
    EXPECT_FALSE(browserTopKeys(other).contains(QStringLiteral("ZCYW")));
}

} // namespace

namespace {

// The codes of the list in the order it shows them.
QStringList codesInOrder(frmDocument &w)
{
    QStringList out;
    const int col = w.grdPage->colIndex(u"Code");
    for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r)
        out << w.grdPage->textMatrix(r, col);
    return out;
}

// A click on the list's heading of `key`, as the user clicks it.
void clickHeading(frmDocument &w, const char16_t *key)
{
    // Scrolls the column into view on a data row clamped into range, then clicks the centre of its
    // heading cell on the header's viewport.
    const int c = w.grdPage->colIndex(key);
    ASSERT_GE(c, 0);
    // Only when the list has data rows, since showCell needs one.
    if (w.grdPage->rows() > w.grdPage->fixedRows()) // the column in view
        w.grdPage->showCell(std::max(w.grdPage->fixedRows(), std::min(w.grdPage->row(), w.grdPage->rows() - 1)), c);
    QWidget *header = static_cast<QAbstractScrollArea *>(w.grdPage->headerWidget())->viewport();
    const QRect rect = w.grdPage->cellRect(0, c);
    // The cell rectangle is in grid coordinates, so it is mapped to the header viewport.
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->mapFrom(w.grdPage, rect.center()));
}

// A click on a heading sorts the list by that column and a second click turns the order: in the grid when the
// list holds all its rows, by the statement when it holds only the first of them. The current card stays
// current, the rows are numbered again, the order holds over a reload.
TEST_F(BrowserWindow, AHeadingSortsTheListAndASecondClickTurnsTheOrder)
{
    auto w = open();
    // A shown window of real size gives the headings their geometry.
    w->resize(1000, 600);
    w->show();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 3);
    const int codeCol = w->grdPage->colIndex(u"Code");
    // ZC003, id 3, is current before the steps.
    w->grdPage->setRow(w->grdPage->findRow(QStringLiteral("ZC003"), w->grdPage->fixedRows(), codeCol));
    ASSERT_EQ(w->CurrentRecordId(), 3);
    // The steps run in order on one window. Each expects the codes as shown, the sort key, whether
    // the list holds only part of its rows, the sort column, and row numbers 1 to n in column 0.
    const struct Step {
        const char *name;
        std::function<void(frmDocument &)> act;
        const char *codes;
        const char *sortKey;
        bool partial;
        bool keepsCurrent; // a sort alone: the current card stays current
    } steps[] = {
        {"a text heading", [](frmDocument &d) { clickHeading(d, u"Code"); }, "ZC001,ZC002,ZC003", "Code", false, true},
        {"the same heading again", [](frmDocument &d) { clickHeading(d, u"Code"); }, "ZC003,ZC002,ZC001", "Code", false, true},
        {"a number heading", [](frmDocument &d) { clickHeading(d, u"Amount"); }, "ZC002,ZC001,ZC003", "Amount", false, true},
        {"a group click keeps the order", [](frmDocument &d) { d.treeGroup_NodeClick(d.treeGroup->node(QStringLiteral("1K"))); },
         "ZC002,ZC001,ZC003", "Amount", false, false},
        {"a check-box column: unticked first", [](frmDocument &d) {
             // After the amount sort the first row is ZC002. Ticking its DelFlag and sorting by
             // that column puts it last, giving ZC001,ZC003,ZC002.
             d.grdPage->setTextMatrix(d.grdPage->fixedRows(), d.grdPage->colIndex(u"DelFlag"), QStringLiteral("True"));
             d.SortByHeading(d.grdPage->colIndex(u"DelFlag"));
         },
         "ZC001,ZC003,ZC002", "DelFlag", false, true},
        {"a list holding its first two rows: read again by code", [](frmDocument &d) {
             // Reading only two rows makes the list partial, so sorting by Code reads the first
             // two codes again through the statement. The next click turns that order and reads
             // the last two.
             d.LoadRecordList(lwrecords::SqlCondition(), 2);
             d.SortByHeading(d.grdPage->colIndex(u"Code"));
         },
         "ZC001,ZC002", "Code", true, false},
        {"and again: the last two codes", [](frmDocument &d) { clickHeading(d, u"Code"); }, "ZC003,ZC002", "Code", true, false},
        {"a list without rows", [](frmDocument &d) {
             // A condition no card meets leaves the list empty. The heading click still records
             // Name as the sort key, and an empty list is not partial.
             d.LoadRecordList(lwrecords::SqlCondition{QStringLiteral("Code=?"), {QStringLiteral("none")}}, 0);
             clickHeading(d, u"Name");
         },
         "", "Name", false, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // Recorded before each step for the keepsCurrent check.
        const int current = w->CurrentRecordId();
        s.act(*w);
        EXPECT_EQ(codesInOrder(*w).join(u','), QString::fromLatin1(s.codes));
        EXPECT_EQ(w->HeadingSortKey(), QString::fromLatin1(s.sortKey));
        EXPECT_EQ(w->ListIsPartial(), s.partial);
        EXPECT_EQ(w->grdPage->sortCol(), w->grdPage->colIndex(QString::fromLatin1(s.sortKey)));
        for (int r = w->grdPage->fixedRows(); r < w->grdPage->rows(); ++r)
            EXPECT_EQ(w->grdPage->textMatrix(r, 0), QString::number(r - w->grdPage->fixedRows() + 1));
        if (s.keepsCurrent) {
            EXPECT_EQ(w->CurrentRecordId(), current);
        }
    }
}

// The sum row: computed when it is switched on, numbers only (no "0" under names), and again after a save
// changed the rows.
TEST_F(BrowserWindow, TheSumRowShowsTheListsSumsWhenSwitchedOnAndAfterASave)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    // Switched off first, so that switching it on below is a change.
    w->chkShowSum->setChecked(false);
    const int amount = w->grdPage->colIndex(u"Amount");
    const int name = w->grdPage->colIndex(u"Name");
    const int dept = w->grdPage->colIndex(u"UseDepartMent");
    // The first visible column carries the "合计：" label.
    const int first = mdlGridEx::FirstVisibleCol(w->grdPage);
    ASSERT_GE(amount, 0);
    // The amounts come to 6 in all. Setting card 2 to 10 makes 15, so it had 1.
    const struct Step {
        const char *name;
        std::function<void(frmDocument &)> act;
        const char *amount;
    } steps[] = {
        {"switched on", [](frmDocument &d) { d.chkShowSum->setChecked(true); }, "6"},
        {"a card changed by a save", [this](frmDocument &d) {
             env.exec(QStringLiteral("Update EquipMent Set Amount=10 Where ID=2"));
             frmDocument::RefreshRowsEverywhere(QStringLiteral("EquipMent"), {2});
         },
         "15"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act(*w);
        EXPECT_EQ(w->grdSum->textMatrix(0, amount), QString::fromLatin1(s.amount));
        EXPECT_EQ(w->grdSum->textMatrix(0, first), QStringLiteral("合计："));
        // Name and department show nothing in the sum row, unless one of them is the label column.
        for (int c : {name, dept}) {
            if (c != first) {
                EXPECT_EQ(w->grdSum->textMatrix(0, c), QString());
            }
        }
    }
}

} // namespace

namespace {

// After the record editor saved from the list (a card added, a card changed): the rows are numbered, the new
// card takes its place in the heading order and becomes current, the sum row and the current card's pane show
// the saved figures (they kept the old ones).
TEST_F(BrowserWindow, AfterAnAddAndAnEditTheSumsCountAndPaneFollow)
{
    auto w = open();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->chkShowSum->setChecked(true);
    // The list is sorted by Code twice, which makes it descending, with the sum row on.
    w->SortByHeading(w->grdPage->colIndex(u"Code"));
    w->SortByHeading(w->grdPage->colIndex(u"Code")); // newest code first
    const int amount = w->grdPage->colIndex(u"Amount");
    // The editor as the list meets it: it saves the card and writes the list's row (a new one at the end).
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddEdit"), [this](const lwrecords::OpenerCall &call) {
        // The opener gets the browser window and the command row through `call`.
        auto *doc = static_cast<frmDocument *>(call.window);
        lw::ui::FlexGrid *g = doc->grdPage;
        int row = g->row();
        int id = doc->CurrentRecordId();
        // Command 1134 inserts card 4 (amount 4, price 8900) and appends a grid row for it. Any
        // other command updates the current card to price 9500 and amount 5.
        if (call.row->id == 1134) {
            id = 4;
            env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, Amount, AmountDJ, Price, DelFlag) "
                                    "Values (4, 0, 'ZC004', '服务器', 2, 4, 4, 8900, 0)"));
            // The row index is taken before the grid grows, so it points at the new last row.
            row = g->rows();
            g->setRows(row + 1);
        } else {
            env.exec(QStringLiteral("Update EquipMent Set Price=9500, Amount=5 Where ID=?"), {id});
        }
        // The row is rewritten from the view's row of that id.
        mdlGridEx::RefreshGridRowByRs(g, gDbAdo->OpenRsParams(QStringLiteral("Select * From v_EquipMentEx Where ID=?"), {id}), row);
        return true;
    });
    const struct Step {
        const char *name;
        int command;
        const char *codes;
        int current;
        const char *price; // of the current card, as its pane reads it
        // 新增 adds amount 4 to the sum of 6, giving 10. 修改 then sets card 4's amount to 5, giving
        // 11, and its price to 9500.
        const char *sum;
    } steps[] = {
        {"新增: the new card in the heading's order, current", 1134, "ZC004,ZC003,ZC002,ZC001", 4, "8900", "10"},
        {"修改: the changed card's figures", 1136, "ZC004,ZC003,ZC002,ZC001", 4, "9500", "11"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        w->WinCmdMsg(s.command);
        EXPECT_EQ(codesInOrder(*w).join(u','), QString::fromLatin1(s.codes));
        for (int r = w->grdPage->fixedRows(); r < w->grdPage->rows(); ++r)
            EXPECT_EQ(w->grdPage->textMatrix(r, 0), QString::number(r - w->grdPage->fixedRows() + 1));
        EXPECT_EQ(w->CurrentRecordId(), s.current);
        EXPECT_EQ(w->state().mlngCurID, s.current);
        ASSERT_TRUE(w->mAdoRs && !w->mAdoRs->IsEOF());
        // The price is read from the record the window holds for the current card, as its pane
        // reads it.
        EXPECT_EQ(w->mAdoRs->Text(QStringLiteral("Price")), QString::fromLatin1(s.price));
        EXPECT_EQ(w->grdSum->textMatrix(0, amount), QString::fromLatin1(s.sum));
    }
}

} // namespace

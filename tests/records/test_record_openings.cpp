// How the record browser opens records and what its list does with the mouse: the commands that open the
// record editor with fixed arguments (an asset issue or return, a member's card change), the double click
// by the list's mode with the right it needs, the row change and the mouse on the list, the asset split's
// refusals, the column dialogs of the child and picture grids, and the dialog host's export rights and
// members.
#include "RecordsEnv.h"
#include "ModalDriver.h"

#include "MessageGuard.h"

#include "core/Registry.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "grid/dlgGridSet.h"
#include "records/browser/BrowserCommands.h"
#include "records/dialog/dlgCustomer.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "shell/Subsystems.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using lw::ui::FlexGrid;

class RecordOpenings : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        // The program's openers (the record editor's among them), with a recording editor.
        lwshell::ResetRegistryForTests();
        mdlRpt::SetEditorRunnerForTests([this](mdlRpt::EditorOpening &o) {
            openings << o;
            return answer;
        });
    }
    void TearDown() override
    {
        mdlRpt::SetEditorRunnerForTests({});
        RecordsEnv::TearDown();
    }
    // The asset list on group `groupKey`, its current row the card `code` (none: the header row).
    std::unique_ptr<frmDocument> openOn(const char *groupKey, const char *code)
    {
        std::unique_ptr<frmDocument> w(frmDocument::Open(35));
        w->treeGroup_NodeClick(w->treeGroup->node(QString::fromLatin1(groupKey)));
        selectCode(*w, code);
        return w;
    }
    static void selectCode(frmDocument &w, const char *code)
    {
        const int row = code ? w.grdPage->findRow(QString::fromLatin1(code), w.grdPage->fixedRows(), w.grdPage->colIndex(u"Code"))
                             : 0;
        w.grdPage->setRow(row);
        w.state().mlngCurID = code ? w.CurrentRecordId() : 0;
    }
    // A user with the given rights (command, permission string) and no other.
    void loginWith(int userId, const QList<QPair<int, const char *>> &rights)
    {
        env.addUser(userId, QStringLiteral("u%1").arg(userId), QString());
        for (const auto &r : rights)
            env.setPerm(userId, mdlSystem::kHolderUser, r.first, QString::fromLatin1(r.second));
        ASSERT_TRUE(env.loginAs(userId, QStringLiteral("u%1").arg(userId)));
    }
    static QString rowOf(const mdlRpt::EditorOpening &o)
    {
        return o.rs && !o.rs->IsEOF() ? o.rs->Text(QStringLiteral("ID")) : QStringLiteral("<none>");
    }

    QList<mdlRpt::EditorOpening> openings;
    int answer = 0;
};

TEST_F(RecordOpenings, CommandsWithFixedArgumentsOpenTheEditor)
{
    auto w = openOn("2K", "ZC001");
    const struct Case {
        int id;
        int operType, gridType, msgId, parent;
        bool listGrid;
        const char *row;
    } cases[] = {
        // A new issue and a new return of assets: in no group, on no list row, under their own commands.
        {17, 2, 6073, 1813, 0, false, "<none>"},
        {18, 2, 6027, 1814, 0, false, "<none>"},
        {19, 2, 6027, 1814, 0, false, "<none>"},
        // The card change: the current record on its own screen, in the chosen group, with no right of its own.
        {20033, 3, 3008, 0, 2, true, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        openings.clear();
        w->WinCmdMsg(c.id);
        ASSERT_EQ(openings.size(), 1);
        const mdlRpt::EditorOpening &o = openings[0];
        EXPECT_EQ(o.operType, c.operType);
        EXPECT_EQ(o.gridType, c.gridType);
        EXPECT_EQ(o.msgId, c.msgId);
        EXPECT_EQ(o.parentId, c.parent);
        EXPECT_EQ(o.grid, c.listGrid ? w->grdPage : nullptr);
        EXPECT_EQ(rowOf(o), QString::fromLatin1(c.row));
        if (c.id == 20033) {
            EXPECT_TRUE(o.objDetail.contains(QStringLiteral("办公椅"))) << o.objDetail.toStdString();
        }
    }
    // No group chosen: no group rather than the object picker that -1 would ask the editor for.
    w->state().mCurGroupIndex = -1;
    openings.clear();
    w->WinCmdMsg(20033);
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].parentId, 0);
    // No current member: told, nothing opened.
    selectCode(*w, nullptr);
    openings.clear();
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbOK);
        w->WinCmdMsg(20033);
        ASSERT_EQ(box.count(), 1);
        EXPECT_EQ(box.last().text, QStringLiteral("请先选定要换卡的会员！"));
    }
    EXPECT_TRUE(openings.isEmpty());
}

TEST_F(RecordOpenings, TheIssueAndReturnCommandsNeedTheAddRightOfTheirCommands)
{
    loginWith(31, {{1133, "AAAAAAAAAA"}, {1302, "AAAAAAAAAA"}, {1813, "ANNNNNNNNN"}, {1814, "AANNNNNNNN"}});
    auto w = openOn("2K", "ZC001");
    const struct Case {
        int id;
        bool opens;
    } cases[] = {{17, false}, {18, true}, {19, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        openings.clear();
        lw::ScriptedMsgBox box;
        if (!c.opens)
            box.answer(lw::vbOK);
        w->WinCmdMsg(c.id);
        EXPECT_EQ(openings.size(), c.opens ? 1 : 0);
        EXPECT_EQ(box.count(), c.opens ? 0 : 1);
    }
}

TEST_F(RecordOpenings, ADoubleClickOpensToChangeOrToApproveAndAnApprovalListFollows)
{
    const int msgId = [] {
        std::unique_ptr<frmDocument> probe(frmDocument::Open(35));
        return probe->GetMsgID();
    }();
    ASSERT_NE(msgId, 0);
    const struct Case {
        const char *name;
        int authState;
        bool showNav;
        bool mayApprove;
        int operType; // 0: nothing opened
        bool reloaded;
    } cases[] = {
        {"a list opens the row to change it", 0, true, true, 3, false},
        {"an approval list opens it to approve it", 1, true, true, 5, false},
        {"approving needs the approve right of the list's command", 1, true, false, 0, false},
        {"an approval list without trees is read again after the editor", 1, false, true, 5, true},
        {"a list without trees is not", 0, false, true, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.mayApprove) {
            loginWith(32, {{1133, "AAAANAAAAA"}, {1302, "AAAANAAAAA"}, {msgId, "AAAANAAAAA"}});
        } else {
            ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        }
        auto w = openOn("2K", "ZC001");
        w->SetAuthState(c.authState);
        w->SetShowNav(c.showNav);
        const int rows = w->grdPage->rows();
        // A card of the group added meanwhile shows only when the list is read again.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, Amount, DelFlag) "
                                            "Values (9, 0, 'ZC009', '新卡', 2, 1, 0)")));
        openings.clear();
        lw::ScriptedMsgBox box;
        if (c.operType == 0)
            box.answer(lw::vbOK);
        w->grdPage_DblClick();
        ASSERT_EQ(openings.size(), c.operType == 0 ? 0 : 1);
        if (c.operType != 0) {
            EXPECT_EQ(openings[0].operType, c.operType);
            EXPECT_EQ(openings[0].msgId, msgId);
            EXPECT_EQ(openings[0].gridType, w->GetGridTye());
            EXPECT_EQ(openings[0].grid, w->grdPage);
            EXPECT_EQ(rowOf(openings[0]), QStringLiteral("1"));
        }
        EXPECT_EQ(w->grdPage->rows() != rows, c.reloaded);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From EquipMent Where ID=9")));
    }
}

TEST_F(RecordOpenings, ADoubleClickWithoutTreesHandsTheOwningRecordsText)
{
    auto w = openOn("2K", "ZC001");
    // A list of changes of asset cards: its rows belong to a card (ObjID), whose text the editor shows.
    lwrecords::BrowserState &s = w->state();
    s.mbShowNav = false;
    s.mstrTableName = QStringLiteral("Equip_ZCBG");
    s.mstrTableGroup = QStringLiteral("EquipMent");
    s.mlngGridTypeG = 6001;
    w->mAdoRs.reset();
    w->grdPage_DblClick();
    ASSERT_EQ(openings.size(), 1);
    const mdlRpt::EditorOpening &o = openings[0];
    EXPECT_EQ(o.operType, 3);
    ASSERT_TRUE(o.rsParent);
    EXPECT_EQ(o.rsParent->Text(QStringLiteral("Code")), QStringLiteral("ZC001"));
    EXPECT_TRUE(o.objDetail.contains(QStringLiteral("办公椅"))) << o.objDetail.toStdString();
    EXPECT_EQ(rowOf(o), QStringLiteral("1")); // the change BG1 of card 1
}

TEST_F(RecordOpenings, TheRowChangeSetsTheCurrentRecord)
{
    auto w = openOn("1K", "ZC001");
    QTest::qWait(frmDocument::kRowChangePauseMs * 2);
    const int idCol = w->grdPage->colIndex(u"ID");
    const int codeCol = w->grdPage->colIndex(u"Code");
    const int first = w->grdPage->fixedRows();
    const int zc002 = w->grdPage->findRow(QStringLiteral("ZC002"), first, codeCol);
    const int zc001 = w->grdPage->findRow(QStringLiteral("ZC001"), first, codeCol);
    const int zc003 = w->grdPage->findRow(QStringLiteral("ZC003"), first, codeCol);
    w->grdPage->setTextMatrix(zc003, idCol, QString()); // a row without a record
    const struct Case {
        const char *name;
        int oldRow, oldCol, newRow, newCol;
        int curIdBefore, curIdAfter;
        bool loadsTab;
    } cases[] = {
        {"another row: its record, its tab", zc001, 1, zc002, 1, 1, 2, true},
        {"another column of the same row: nothing", zc002, 1, zc002, 2, 7, 7, false},
        {"a row without an ID: no record, the tab stays", zc002, 1, zc003, 1, 2, 0, false},
        {"the header row: nothing", zc002, 1, 0, 1, 5, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->state().mlngCurID = c.curIdBefore;
        const int loads = w->propLoadCount();
        w->grdPage_AfterRowColChange(c.oldRow, c.oldCol, c.newRow, c.newCol);
        EXPECT_EQ(w->state().mlngCurID, c.curIdAfter);
        QTest::qWait(frmDocument::kRowChangePauseMs * 3);
        EXPECT_EQ(w->propLoadCount() > loads, c.loadsTab);
    }
}

// The menus a step shows, by their entries (the menu is closed unanswered).
QStringList menusShownBy(const std::function<void()> &step)
{
    const lwtest::AllowQtWarnings platform; // the off-screen platform cannot raise a menu or grab the keys
    QStringList shown;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&shown] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            QStringList entries;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    entries << a->text();
            shown << entries.join(QLatin1Char(','));
            menu->close();
        }
    });
    timer.start();
    step();
    QCoreApplication::processEvents();
    return shown;
}

TEST_F(RecordOpenings, TheMouseOnTheListOpensItsMenuOrMarksRows)
{
    auto w = openOn("1K", "ZC001");
    w->resize(1000, 620);
    w->show();
    QApplication::processEvents();
    QWidget *viewport = w->grdPage->view()->viewport();
    const auto at = [&w, viewport](int row, int col) {
        return viewport->mapFrom(w->grdPage, w->grdPage->cellRect(row, col).center());
    };
    const int row = w->grdPage->row();
    // The right button: the list's menu, once.
    const QStringList right = menusShownBy([&] { QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at(row, 2)); });
    ASSERT_EQ(right.size(), 1);
    EXPECT_TRUE(right[0].startsWith(QStringLiteral("新增资产,复制增加,删除"))) << right[0].toStdString();
    // The platform's menu request after that right click shows no second menu; the menu key shows it.
    const auto request = [&w](QContextMenuEvent::Reason reason) {
        return menusShownBy([&w, reason] {
            QContextMenuEvent e(reason, QPoint(5, 5), w->grdPage->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w->grdPage, &e);
        });
    };
    EXPECT_EQ(request(QContextMenuEvent::Mouse).size(), 0);
    EXPECT_EQ(request(QContextMenuEvent::Keyboard).size(), 1);
    // The left button on the mark column toggles the mark of the selected row; elsewhere it marks nothing.
    const auto mark = [this] { return env.value(QStringLiteral("Select Coalesce(MarkF, 0) From EquipMent Where ID=1")); };
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(row, 2));
    EXPECT_EQ(mark(), QStringLiteral("0"));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(row, 0));
    EXPECT_EQ(mark(), QStringLiteral("1"));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(row, 0));
    EXPECT_EQ(mark(), QStringLiteral("0"));
}

TEST_F(RecordOpenings, TheSplitRefusesSmallAndScrappedCards)
{
    auto w = openOn("1K", "ZC001");
    const struct Case {
        const char *name;
        const char *code;
        const char *update; // applied to the card first (none: nullptr)
        const char *message; // nullptr: the split dialog opens
    } cases[] = {
        {"no current card", nullptr, nullptr, "请先选定要拆分的资产！"},
        {"a single unit", "ZC002", nullptr, "资产拆分资产数量必须大于1"},
        {"a scrapped card of three", "ZC003", "Update EquipMent Set DelFlag=1 Where ID=3", "已经报废资产不能再拆分"},
        {"the quantity is told before the scrapping", "ZC003", "Update EquipMent Set Amount=Null Where ID=3",
         "资产拆分资产数量必须大于1"},
        {"a card of two units", "ZC001", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.update) {
            ASSERT_TRUE(env.exec(QString::fromLatin1(c.update)));
        }
        selectCode(*w, c.code);
        QString shown;
        lw::ScriptedMsgBox box;
        if (c.message)
            box.answer(lw::vbOK);
        const lwtest::ModalRun run = lwtest::driveModal([&] { w->WinCmdMsg(1855); }, [&shown](QWidget *d) {
            shown = d->objectName();
            d->close();
            return true;
        });
        EXPECT_FALSE(run.forced);
        QCoreApplication::processEvents();
        if (c.message) {
            ASSERT_EQ(box.count(), 1);
            EXPECT_EQ(box.last().text, QString::fromUtf8(c.message));
            EXPECT_TRUE(shown.isEmpty());
        } else {
            EXPECT_EQ(box.count(), 0);
            EXPECT_EQ(shown, QStringLiteral("dlgSplit"));
        }
    }
}

TEST_F(RecordOpenings, TheChildAndPictureGridsOpenTheirColumnDialogs)
{
    auto w = openOn("1K", "ZC001");
    const auto openDialogs = [] {
        QList<dlgGridSet *> out;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<dlgGridSet *>(top); d && d->isVisible())
                out << d;
        return out;
    };
    // The picture grid: its own layout, in a dialog left open beside the window.
    {
        const lwtest::AllowQtWarnings platform; // the off-screen platform cannot raise the tool window
        w->WinCmdMsg(7);
    }
    QList<dlgGridSet *> shown = openDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->GridType(), 1002);
    shown[0]->close();
    QCoreApplication::processEvents();
    // The child grid before any child rows were shown: nothing to set, and said so.
    notes.clear();
    w->WinCmdMsg(-3);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.last(), QStringLiteral("该表格还没有显示内容，没有可设置的列"));
    // Laid out: its layout in a modal dialog, closed with the command.
    w->grdPropEx->setTag(QStringLiteral("6004"));
    int modalType = 0;
    const lwtest::ModalRun run = lwtest::driveModal([&] { w->WinCmdMsg(-3); }, [&modalType](QWidget *w) {
        auto *d = qobject_cast<dlgGridSet *>(w);
        if (!d)
            return false;
        modalType = d->GridType();
        d->close();
        return true;
    });
    EXPECT_FALSE(run.forced);
    EXPECT_EQ(modalType, 6004);
    EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(RecordOpenings, TheDialogsExportNeedsTheAdministratorsExportRightsToo)
{
    const int msgId = [] {
        std::unique_ptr<frmDocument> probe(frmDocument::Open(35));
        return probe->GetMsgID();
    }();
    int exports = 0;
    const auto recordExports = [&exports] {
        lwrecords::SetBrowserOpener(QStringLiteral("mdlIO.ProcExport"), [&exports](const lwrecords::OpenerCall &) {
            ++exports;
            return true;
        });
    };
    const struct Case {
        const char *name;
        const char *list, *r1073, *r1249;
        bool dialog;
        int messages;
        bool refusal; // the message is the export refusal
        bool exported;
    } cases[] = {
        {"every right", "AAAAAAAAAA", "AAAAAAAAAA", "AAAAAAAAAA", true, 0, false, true},
        {"no export right of the list: the usual warning", "AAAAAANAAA", "AAAAAAAAAA", "AAAAAAAAAA", true, 1, false, false},
        {"no export right of 1073: the refusal", "AAAAAAAAAA", "AAAAAANAAA", "AAAAAAAAAA", true, 1, true, false},
        {"no open right of 1249: the refusal", "AAAAAAAAAA", "AAAAAAAAAA", "NAAAAAAAAA", true, 1, true, false},
        {"the window asks for its list's right only", "AAAAAAAAAA", "AAAAAANAAA", "NAAAAAAAAA", false, 0, false, true},
    };
    int user = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loginWith(++user, {{1133, "AAAAAAAAAA"}, {1302, "AAAAAAAAAA"}, {msgId, c.list}, {1073, c.r1073}, {1249, c.r1249}});
        std::unique_ptr<dlgCustomer> dialog;
        std::unique_ptr<frmDocument> window;
        frmDocument *host = nullptr;
        if (c.dialog) {
            dialog = std::make_unique<dlgCustomer>();
            dialog->Init(35);
            dialog->Show(false);
            host = dialog->core();
        } else {
            window.reset(frmDocument::Open(35));
            host = window.get();
        }
        recordExports();
        exports = 0;
        lw::ScriptedMsgBox box;
        for (int i = 0; i < c.messages; ++i)
            box.answer(lw::vbOK);
        host->tbrTop_ButtonClick(QStringLiteral("Export"));
        EXPECT_EQ(box.count(), c.messages);
        if (c.messages == 1 && box.count() == 1) {
            EXPECT_EQ(box.last().text == lwrecords::ExportRefusalText(), c.refusal) << box.last().text.toStdString();
        }
        EXPECT_EQ(exports, c.exported ? 1 : 0);
        if (dialog)
            dialog->close();
    }
}

TEST_F(RecordOpenings, TheDialogAnswersItsMembersItself)
{
    // The approval list of the command dispatcher sets the batch mode by name: the dialog takes it.
    lwcore::WindowRequest request;
    request.target = QStringLiteral("dlgCustomer");
    request.calls = {{QStringLiteral("Init"), {35}},
                     {QStringLiteral("SetCaption"), {QStringLiteral("待审资产")}},
                     {QStringLiteral("SetAuthAuthBatch"), {1}},
                     {QStringLiteral("SetGroupList"), {QStringLiteral("1,2")}},
                     {QStringLiteral("SetShowToolBar"), {1}}};
    auto dialog = std::make_unique<dlgCustomer>();
    for (const lwcore::SetupCall &call : request.calls) {
        QString why;
        EXPECT_TRUE(dialog->ApplyCall(call, &why)) << why.toStdString();
    }
    EXPECT_EQ(dialog->state().mlngAuthBatch, 1);
    EXPECT_EQ(dialog->state().mstrCaption, QStringLiteral("待审资产"));
    dialog->SetAuthAuthBatch(0);
    dialog->Show(false);
    frmDocument &core = *dialog->core();
    const struct {
        const char *member;
        QString dialog, core;
    } answers[] = {
        {"GetTableName", dialog->GetTableName(), core.GetTableName()},
        {"GetTableGroup", dialog->GetTableGroup(), core.GetTableGroup()},
        {"GetGridTye", QString::number(dialog->GetGridTye()), QString::number(core.GetGridTye())},
        {"GetMsgID", QString::number(dialog->GetMsgID()), QString::number(core.GetMsgID())},
        {"GetAuthState", QString::number(dialog->GetAuthState()), QString::number(core.GetAuthState())},
        {"SoftID", QString::number(dialog->SoftID()), QStringLiteral("35")},
        {"GetTablePropList", dialog->GetTablePropList(), core.GetTablePropList()},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.member);
        EXPECT_EQ(a.dialog, a.core);
    }
    // The list is read again through the dialog with a condition.
    ASSERT_TRUE(dialog->LoadData(QStringLiteral("Code='ZC002'"), 0));
    ASSERT_EQ(core.grdPage->rows() - core.grdPage->fixedRows(), 1);
    EXPECT_EQ(core.grdPage->textMatrix(core.grdPage->fixedRows(), core.grdPage->colIndex(u"Code")), QStringLiteral("ZC002"));
    EXPECT_EQ(dialog->GetActiveGrid(), core.grdPage);
    dialog->close();
}

TEST_F(RecordOpenings, BackspaceOpensAnEmptyEditorOnlyInAnApprovalColumn)
{
    frmDocument w;
    w.SetSoftID(35);
    w.Init(35);
    w.SetAuthAuthBatch(1);
    w.Form_Load();
    w.treeGroup_NodeClick(w.treeGroup->node(QStringLiteral("1K")));
    w.resize(1000, 620);
    w.show();
    QApplication::processEvents();
    // The note column of a batch approval list, as the list carries it.
    const int note = w.grdPage->cols();
    w.grdPage->setCols(note + 1);
    w.grdPage->setColKey(note, QStringLiteral("@AuthNote"));
    const int row = w.grdPage->fixedRows();
    w.grdPage->setTextMatrix(row, note, QStringLiteral("旧意见"));
    QAbstractItemView *view = w.grdPage->findChild<QAbstractItemView *>();
    ASSERT_TRUE(view);
    const struct Case {
        const char *name;
        int col;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool edits;
    } cases[] = {
        {"Backspace in the note column", note, Qt::Key_Backspace, Qt::NoModifier, true},
        {"Delete in the note column", note, Qt::Key_Delete, Qt::NoModifier, true},
        {"Delete with Shift: nothing", note, Qt::Key_Delete, Qt::ShiftModifier, false},
        {"Backspace in a data column: nothing", w.grdPage->colIndex(u"Code"), Qt::Key_Backspace, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.grdPage->select(row, c.col);
        view->setFocus();
        QTest::keyClick(view, c.key, c.mods);
        EXPECT_EQ(w.grdPage->isEditing(), c.edits);
        if (w.grdPage->isEditing()) {
            EXPECT_EQ(w.grdPage->editText(), QString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
    }
    w.Form_Unload();
}

} // namespace

// The command panels: a page's lists from the configuration database and their stored layout (one
// transaction, ordered by number), the report group of a page, the reuse of an open panel, what the
// lists' clicks hand to the dispatcher, and drag mode with the layout it stores when the panel closes.
#include "ShellEnv.h"
#include "TempDataDir.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "shell/CommandList.h"
#include "shell/dlgCommand.h"
#include "shell/frmMain.h"
#include "shell/mdlNav.h"
#include "shell/mdlSystemPanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

// The function entries page 18 (物品管理) ships with.
constexpr int kPage18Entries = 37;
constexpr int kPage16Entries = 16;

// A copy of the generated configuration database opened as gDbSys for one test.
class PanelsCfg {
public:
    // Copies the configuration database into a temporary directory so each test writes only to its
    // own copy, then makes a new connection to that copy the global gDbSys; the previous
    // connection is kept to be put back later.
    PanelsCfg()
    {
        m_saved = gDbSys;
        m_path = m_dir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(m_path);
        // The open result is only recorded, so every test has to check ok() before it touches
        // gDbSys.
        m_ok = gDbSys->OpenDb();
    }
    // The copy is closed before the global is restored; m_dir is destroyed only after this body
    // runs, so the file is closed before its directory goes away.
    ~PanelsCfg()
    {
        // Guarded because a test may leave the global empty.
        if (gDbSys)
            gDbSys->CloseDb();
        gDbSys = m_saved;
    }
    bool ok() const { return m_ok; }
    // A statement the program's dialect does not carry (a trigger), on a connection of its own.
    bool execRaw(const QString &sql) const
    {
        // Uses its own connection through the sqlite3 API rather than gDbSys, so statements the
        // program's layer would not pass (triggers, several statements at once) still reach the
        // file.
        sqlite3 *db = nullptr;
        // sqlite3_exec runs every statement in the string in turn, which lets one call drop two
        // tables; the && skips it when the open failed.
        bool done = sqlite3_open(m_path.toUtf8().constData(), &db) == SQLITE_OK;
        done = done && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // Closed whether or not the open succeeded, because sqlite3_open can hand back a handle
        // even on failure.
        sqlite3_close(db);
        return done;
    }
    // The page's rows of a layout table as "No Key Name Left Top" lines, in the order of their numbers.
    static QStringList rows(const QString &table, int page)
    {
        // The table name is joined into the text because a name cannot be bound; only the page is
        // a bound parameter.
        QStringList out;
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select [No], [Key], Name, [Left], [Top] From ") + table
                                                 + QStringLiteral(" Where CurPage=? Order By [No]"),
                                             {page});
        // A failed query yields a single marker line, so a comparison fails visibly instead of
        // looking like an empty page.
        if (!rs)
            return {QStringLiteral("<query failed>")};
        while (!rs->IsEOF()) {
            // No goes through toInt and the coordinates through 'g' with ten digits, so a stored
            // 1500 prints as "1500" and not in exponent form.
            out << QStringList{QString::number(rs->Value(QStringLiteral("No")).toInt()), rs->Value(QStringLiteral("Key")).toString(),
                               rs->Value(QStringLiteral("Name")).toString(),
                               QString::number(rs->Value(QStringLiteral("Left")).toDouble(), 'g', 10),
                               QString::number(rs->Value(QStringLiteral("Top")).toDouble(), 'g', 10)}
                       .join(u' ');
            rs->MoveNext();
        }
        return out;
    }

private:
    // Declared first, so it is the last member destroyed.
    lwtest::TempDataDir m_dir;
    // The connection that was global before this object, restored by the destructor.
    std::shared_ptr<Quarrydb11> m_saved;
    QString m_path;
    bool m_ok = false;
};

// The list's keys joined by blanks (a readable failure message).
std::string panelsKeys(const CommandList *list)
{
    // Keys in row order, so an unexpected order shows in the failure message.
    QStringList keys;
    for (int i = 0; i < list->count(); ++i)
        keys << CommandList::EntryKey(list->item(i));
    return keys.join(u' ').toStdString();
}

std::string panelsJoined(const QStringList &texts)
{
    return texts.join(u'|').toStdString();
}

QList<dlgCommand *> panelsOpen(frmMain &w)
{
    // CreationOrder makes index 0 the first panel opened; the cast drops the record list and any
    // other window that is not a panel.
    QList<dlgCommand *> panels;
    for (QMdiSubWindow *sub : w.Workspace()->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *p = qobject_cast<dlgCommand *>(sub->widget()))
            panels << p;
    }
    return panels;
}

// Records what the panels hand to the dispatcher, for as long as it lives.
struct PanelsDispatch {
    // One dispatcher call: the command id and its first parameter; the second parameter is not
    // kept.
    struct Call {
        int id;
        QVariant wParam;
    };
    PanelsDispatch()
    {
        // The hook captures this, so the object must stay where it is while registered; the
        // destructor removes the hook again.
        dlgCommand::SetDispatcherForTests([this](int id, const QVariant &w, const QVariant &) { calls << Call{id, w}; });
        // The report window's own opener gives way to the recorder.
        lwcore::Registry::instance().clear();
        lwcore::Registry::instance().addWindowOpener(QStringLiteral("mdlRpt.ShowReport"),
                                                     [this](const lwcore::WindowRequest &r) {
                                                         // Only a request made of exactly one ShowReport call
                                                         // whose second argument is false is counted; its
                                                         // first argument is recorded as the report id.
                                                         if (r.calls.size() == 1 && r.calls.first().member == u"ShowReport"
                                                             && r.calls.first().args.value(1) == QVariant(false))
                                                             reports << r.calls.first().args.value(0).toInt();
                                                         return QString();
                                                     });
    }
    ~PanelsDispatch() { dlgCommand::SetDispatcherForTests({}); }
    QList<Call> calls;
    QList<int> reports;
};

} // namespace

TEST(PanelLayout, LoadsInStoredOrderAndRoundTripsThroughTheTable)
{
    // The environment comes before the database copy, so the copy is closed before the environment
    // is torn down.
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // Rows of a page stored out of their order: the list follows the numbers, not the insertion.
    for (const auto &[no, key, left, top] : {std::tuple{3, "1382K", 3000, 150}, std::tuple{1, "1245K", 150, 150},
                                             std::tuple{2, "1381K", 1500, 1500}})
        ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Insert Into ListViewPos (CurPage, [No], [Key], Name, [Left], [Top]) "
                                                      "Values (77, ?, ?, ?, ?, ?)"),
                                       {no, QString::fromLatin1(key), QStringLiteral("项") + QString::number(no), left, top}));
    // Page 77 was stored as numbers 3, 1, 2; the list has to read 1245K 1381K 1382K, which shows
    // the rows are ordered by their numbers.
    ASSERT_TRUE(mdlNav::ShowCommandPanel(77, QStringLiteral("测试页")));
    // value(0) gives nullptr when nothing opened, which the next check reports.
    dlgCommand *panel = panelsOpen(env.main()).value(0);
    ASSERT_NE(panel, nullptr);
    CommandList *list = panel->lstNav();
    EXPECT_EQ(panelsKeys(list), "1245K 1381K 1382K");
    // Stored places are in twips and converted to pixels for the list: 1381K, stored at 1500 by
    // 1500 twips, sits at index 1.
    EXPECT_EQ(list->EntryPos(list->item(1)),
              QPoint(mdlReg::TwipsToPixels(list, 1500), mdlReg::TwipsToPixels(list, 1500)));
    EXPECT_TRUE(panel->lstRelFunc()->count() == 0) << "a page without related rows shows an empty list";

    // The user moves and reorders entries; storing rewrites the page numbered 1..n in list order.
    list->SetEntryPos(list->item(0), QPoint(200, 100));
    // 1382K is taken from the end and put first, giving 1382K 1245K 1381K.
    list->insertItem(0, list->takeItem(2));
    list->SetEntryPos(list->item(0), QPoint(20, 30));
    ASSERT_TRUE(mdlSystem::SaveListViewPos(list, 77));
    // The untouched third entry is expected at 1500 twips converted to pixels and back, the value
    // the store computes from its pixel place.
    const auto px = [list](int p) { return QString::number(mdlReg::PixelsToTwips(list, p)); };
    // Names stay with their keys while the numbers are rewritten 1..3 in the new list order.
    EXPECT_EQ(panelsJoined(PanelsCfg::rows(QStringLiteral("ListViewPos"), 77)),
              panelsJoined(QStringList{"1 1382K 项3 " + px(20) + ' ' + px(30), "2 1245K 项1 " + px(200) + ' ' + px(100),
                           "3 1381K 项2 " + px(mdlReg::TwipsToPixels(list, 1500)) + ' ' + px(mdlReg::TwipsToPixels(list, 1500))}));
    // Loading again must give back the stored order and the moved place.
    ASSERT_TRUE(mdlSystem::LoadListViewPos(list, 77));
    EXPECT_EQ(panelsKeys(list), "1382K 1245K 1381K");
    EXPECT_EQ(list->EntryPos(list->item(1)), QPoint(200, 100));
    // Other pages are left alone.
    EXPECT_EQ(PanelsCfg::rows(QStringLiteral("ListViewPos"), 18).size(), kPage18Entries);
}

TEST(PanelLayout, AStoreThatFailsLeavesThePageAsItWas)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    ASSERT_TRUE(mdlNav::ShowCommandPanel(18, QStringLiteral("物品管理")));
    dlgCommand *panel = panelsOpen(env.main()).value(0);
    ASSERT_NE(panel, nullptr);
    // The shipped rows serve as the reference for every failing case.
    const QStringList before = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
    ASSERT_EQ(before.size(), kPage18Entries);

    // The cases run in order on one panel and one database and build on each other: the trigger
    // from the first stays until the third drops it, and the bad tag from the second stays until
    // the third restores it.
    struct Case {
        const char *name;
        std::function<void(CommandList *)> spoil;
        bool stored;
        int rows; // rows of the page afterwards
    } cases[] = {
        {"a row cannot be written mid-way",
         [&cfg](CommandList *) {
             // The trigger aborts the insert of 1382K, so the store fails after earlier rows of
             // the page have already been written; the page must still equal the snapshot
             // afterwards.
             ASSERT_TRUE(cfg.execRaw(QStringLiteral(
                 "Create Trigger panels_refuse Before Insert On ListViewPos When NEW.Key='1382K' "
                 "Begin Select Raise(Abort, 'refused'); End")));
         },
         false, kPage18Entries},
        {"the list names no layout table", [](CommandList *l) { l->SetTag(QStringLiteral("ListViewPos; Drop Table X")); },
         false, kPage18Entries},
        {"two entries with one key keep one row, the later one's", [&cfg](CommandList *l) {
             // Clears the first two cases' changes so that this store can succeed.
             ASSERT_TRUE(cfg.execRaw(QStringLiteral("Drop Trigger panels_refuse")));
             l->SetTag(QStringLiteral("ListViewPos"));
             // "1714k" counts as the same key as the shipped "1714K": 38 entries give 37 rows, and
             // the kept row carries the later entry's number 38.
             l->AddEntry(QStringLiteral("1714k"), QStringLiteral("又一个"), QString());
         },
         true, kPage18Entries},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CommandList *list = panel->lstNav();
        // A change each round, so a store that lands only halfway would show in the rows.
        list->SetEntryPos(list->item(0), QPoint(300, 300)); // a change that must not half-land
        c.spoil(list);
        // Every failed store must write exactly one log line.
        const qsizetype logged = env.account().logLines().size();
        QString error;
        EXPECT_EQ(mdlSystem::SaveListViewPos(list, 18, &error), c.stored);
        const QStringList after = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
        EXPECT_EQ(after.size(), c.rows);
        // On failure the rows are unchanged, an error text is given and one line is logged.
        if (!c.stored) {
            EXPECT_EQ(after.join(u'|').toStdString(), before.join(u'|').toStdString());
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(env.account().logLines().size(), logged + 1);
        } else {
            // The later entry takes over the key's row, with its own number.
            EXPECT_TRUE(after.last().startsWith(QString::number(kPage18Entries + 1) + QStringLiteral(" 1714k 又一个")))
                << after.last().toStdString();
        }
    }
}

TEST(PanelRptList, PageGivesReportGroup)
{
    const struct {
        int page;
        int group;
    } cases[] = {{162, 2}, {172, 20}, {161, 1}, {171, 20}, {181, 1}, {182, 11}, {145, 5}, {135, 5}, {156, 156},
                 {155, 5}, {151, 1}, {150, 10}, {141, 1}, {131, 1}, {130, 130}, {16, 16}, {18, 18}, {0, 0}};
    // The table shows 145, 135 and 155 sharing group 5 while 156 and 130 map to themselves, as 16,
    // 18 and 0 do.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(mdlSystem::RptGroupOfPage(c.page), c.group);
    }
}

TEST(PanelRptList, ListsTheGroupsReportsHiddenOnesOnRequest)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // Page 18's group ships with reports; the case of an empty group is made by removing them.
    ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Delete From AnlyList Where ParentID=?"), {18}));
    // In group 5, 902 is ordered before 901 and 903 is hidden; 904 belongs to group 6 and must
    // never appear.
    for (const auto &[id, parent, order, hide] : {std::tuple{901, 5, 2, 0}, std::tuple{902, 5, 1, 0},
                                                  std::tuple{903, 5, 3, 1}, std::tuple{904, 6, 1, 0}})
        ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, IsHide) Values (?, ?, ?, ?, ?)"),
                                       {id, parent, QStringLiteral("报表") + QString::number(id), order, hide}));
    // Keys are the report id followed by "K"; page 145 and page 5 both list group 5, in OrderNo
    // order.
    const struct {
        int page;
        int showHidden;
        QStringList keys;
    } cases[] = {
        {145, 0, {"902K", "901K"}},
        {145, 1, {"902K", "901K", "903K"}},
        {5, 0, {"902K", "901K"}},
        {18, 0, {}},
    };
    // One list serves every case; the empty result after filled ones shows that a load replaces
    // the earlier entries.
    CommandList list;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("page %1 hidden %2").arg(c.page).arg(c.showHidden).toStdString());
        // A global switch, reset after the loop so later tests see hidden reports left out again.
        gShowHideRpt = c.showHidden;
        ASSERT_TRUE(mdlSystem::LoadRptList(&list, c.page));
        EXPECT_EQ(panelsKeys(&list), c.keys.join(u' ').toStdString());
        if (list.count() > 0) {
            // The entry's tag holds the report id and its text the report name.
            EXPECT_EQ(CommandList::EntryTag(list.item(0)).toInt(), 902);
            EXPECT_EQ(list.item(0)->text(), QStringLiteral("报表902"));
        }
    }
    gShowHideRpt = 0;
}

TEST(PanelOpen, OnlyTheFirstOpenPanelIsReused)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // The panels are opened as a logged-in user.
    env.login(2, QStringLiteral("Admin"));
    const QString goods = QStringLiteral("物品管理");
    const QString stock = QStringLiteral("物资管理");
    // Each case starts with no panel open, because the previous case closes all of them at its
    // end.
    const struct {
        const char *name;
        QList<std::pair<int, QString>> requests;
        QStringList titles; // the open panels afterwards, in the order they were opened
    } cases[] = {
        {"the same title twice", {{18, goods}, {18, goods}}, {goods}},
        {"two titles", {{18, goods}, {18, stock}}, {goods, stock}},
        {"the second panel's title again", {{18, goods}, {18, stock}, {16, stock}}, {goods, stock, stock}},
        {"the first panel's title again", {{18, goods}, {18, stock}, {18, goods}}, {goods, stock}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[page, title] : c.requests)
            EXPECT_TRUE(mdlNav::ShowCommandPanel(page, title));
        QStringList titles;
        for (dlgCommand *p : panelsOpen(env.main()))
            titles << p->windowTitle();
        EXPECT_EQ(panelsJoined(titles), panelsJoined(c.titles));
        const auto panels = panelsOpen(env.main());
        // Whenever the last request named the first panel's title, that panel is active, whether
        // it was just opened or reused.
        if (c.requests.last().second == goods) {
            EXPECT_EQ(env.main().Workspace()->activeSubWindow()->widget(), panels.first());
        }
        for (dlgCommand *p : panels)
            p->WinCmdMsg(57665);
        QCoreApplication::processEvents();
        EXPECT_TRUE(panelsOpen(env.main()).isEmpty());
    }
    // The main window's 采购管理 reaches page 18 through the registry.
    env.main().ExecuteCommand(1175, QStringLiteral("采购管理"));
    const auto panels = panelsOpen(env.main());
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels.first()->mcurPage, 18);
    EXPECT_EQ(panels.first()->windowTitle(), goods);
    EXPECT_EQ(panels.first()->lstNav()->count(), kPage18Entries);
    EXPECT_EQ(panels.first()->lstRelFunc()->count(), 12);
    EXPECT_FALSE(panels.first()->TabMain()->tabBar()->isVisible());
}

// Every way to a command panel (the tool bar's 采购管理, the entries of the navigation) leaves the panel in
// front and active, whether it opens or was open behind the record list the user works in, in both window
// states of the work area, also when the main window becomes the active window only after the click: the
// record list, which kept the focus, must not take the activation back.
TEST(PanelOpen, ThePanelComesToTheFrontOverTheActiveWindow)
{
    // The offscreen platform cannot move a panel's window handle into the work area ("does not support
    // setParent"); the desktop platforms can.
    lwtest::AllowQtWarnings offscreen;
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    env.login(2, QStringLiteral("Admin"));
    frmMain &w = env.main();
    w.show();
    // A separate top-level window that takes activation away from the main window.
    QWidget beside; // a list opened beside the main window
    beside.show();
    const struct {
        const char *name;
        std::function<void()> command;
    } ways[] = {
        {"tool bar 采购管理", [&w] { w.ExecuteCommand(1175, QStringLiteral("采购管理")); }},
        {"navigation 物资管理 (page 16)", [] { mdlNav::WinCmdMsg(1175); }},
        {"navigation 物资管理 (page 18)", [] { mdlNav::WinCmdMsg(1826); }},
    };
    // Every way is tried with the record list maximized and in its normal state.
    for (const bool maximized : {true, false}) {
        for (const auto &way : ways) {
            SCOPED_TRACE(testing::Message() << way.name << (maximized ? ", maximized" : ", normal"));
            // Its window is taken as the last sub-window of the work area.
            lwtest::FakeDoc *doc = env.openDoc();
            QMdiSubWindow *docSub = w.Workspace()->subWindowList().last();
            if (maximized)
                docSub->showMaximized();
            QCoreApplication::processEvents();
            // The first round opens the panel; the second finds it already open behind the record
            // list made active again.
            for (const char *round : {"opens", "was open behind"}) {
                SCOPED_TRACE(round);
                // Makes the record list active each round, so in the second round the panel begins
                // behind it.
                w.Workspace()->setActiveSubWindow(docSub);
                ASSERT_EQ(w.Workspace()->activeSubWindow(), docSub);
                // The click on the tool bar reaches the main window before it is the active window again
                // (a list beside it was the active one).
                beside.activateWindow();
                QCoreApplication::processEvents();
                way.command();
                w.activateWindow();
                QCoreApplication::processEvents();
                const auto panels = panelsOpen(w);
                ASSERT_EQ(panels.size(), 1);
                QMdiSubWindow *active = w.Workspace()->activeSubWindow();
                ASSERT_NE(active, nullptr);
                // The object name on failure tells which window took the activation.
                EXPECT_EQ(active->widget(), panels.first()) << active->widget()->objectName().toStdString();
                EXPECT_TRUE(active->isVisible());
                // In front: the last of the stacking order, over the record list.
                EXPECT_EQ(w.Workspace()->subWindowList(QMdiArea::StackingOrder).last(), active);
            }
            // Closes the panel and the record list, so the next way again starts with none and one
            // panel is found.
            for (dlgCommand *p : panelsOpen(w))
                p->WinCmdMsg(57665);
            doc->parentWidget()->close();
            QCoreApplication::processEvents();
        }
    }
}

TEST(PanelClicks, EntriesHandTheirIdsToTheDispatcher)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // Created before the panel opens, so the hook is in place for the first click.
    PanelsDispatch dispatch;
    ASSERT_TRUE(mdlNav::ShowCommandPanel(18, QStringLiteral("物品管理")));
    dlgCommand *panel = panelsOpen(env.main()).value(0);
    ASSERT_NE(panel, nullptr);
    CommandList *nav = panel->lstNav();
    CommandList *rel = panel->lstRelFunc();
    // "abcK" has no leading digits, so its click is handed on as id 0.
    QListWidgetItem *noDigits = nav->AddEntry(QStringLiteral("abcK"), QStringLiteral("坏键"), QString());
    rel->clear();
    // One related entry, tagged "HideProp" and placed at (10, 10); clicks aim at the centre of its
    // rectangle.
    QListWidgetItem *tagged = rel->AddEntry(QStringLiteral("1242K"), QStringLiteral("客户"), QString());
    CommandList::SetEntryTag(tagged, QStringLiteral("HideProp"));
    rel->SetEntryPos(tagged, QPoint(10, 10));
    panel->lstRpt()->clear(); // the shipped reports of the page give way to the test's own
    panel->lstRpt()->AddEntry(QStringLiteral("25K"), QStringLiteral("报表"), QString());
    const QPoint overTagged = rel->visualItemRect(tagged).center();

    // An entry's id is the number its key starts with: the first function entry is 1714K and gives
    // 1714. A related entry also hands on its tag, the right button or a point with no entry hands
    // on nothing, and drag mode stops every click except the report's, which still opens report
    // 25.
    const struct {
        const char *name;
        bool drag;
        std::function<void()> act;
        int id;          // -1: nothing reaches the dispatcher
        QVariant wParam; // what it receives
        int report;      // -1: no report opened
    } cases[] = {
        {"function entry", false, [&] { panel->lstNav_ItemClick(nav->item(0)); }, 1714, QVariant(), -1},
        {"key without leading digits", false, [&] { panel->lstNav_ItemClick(noDigits); }, 0, QVariant(), -1},
        {"function entry in drag mode", true, [&] { panel->lstNav_ItemClick(nav->item(0)); }, -1, QVariant(), -1},
        {"related entry, left button", false, [&] { panel->lstRelFunc_MouseUp(Qt::LeftButton, overTagged); }, 1242,
         QStringLiteral("HideProp"), -1},
        {"related entry, right button", false, [&] { panel->lstRelFunc_MouseUp(Qt::RightButton, overTagged); }, -1,
         QVariant(), -1},
        {"related list, no entry there", false, [&] { panel->lstRelFunc_MouseUp(Qt::LeftButton, QPoint(-50, -50)); }, -1,
         QVariant(), -1},
        {"related entry in drag mode", true, [&] { panel->lstRelFunc_MouseUp(Qt::LeftButton, overTagged); }, -1,
         QVariant(), -1},
        {"report in drag mode", true, [&] { panel->lstRpt_ItemClick(panel->lstRpt()->item(0)); }, -1, QVariant(), 25},
        {"another command sent to the panel", false, [&] { panel->WinCmdMsg(1906, 5); }, 1906, 5, -1},
    };
    // The cases share one panel; drag mode is switched with CmdBars_Execute(3) only when it
    // differs from what the case needs.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dispatch.calls.clear();
        dispatch.reports.clear();
        if (panel->mbCanDrag != c.drag)
            panel->CmdBars_Execute(3);
        c.act();
        if (c.id < 0) {
            EXPECT_TRUE(dispatch.calls.isEmpty());
        } else {
            ASSERT_EQ(dispatch.calls.size(), 1);
            EXPECT_EQ(dispatch.calls.first().id, c.id);
            EXPECT_EQ(dispatch.calls.first().wParam, c.wParam);
        }
        // The recorded reports must match the case exactly, with no report opened twice.
        EXPECT_EQ(dispatch.reports, c.report < 0 ? QList<int>() : QList<int>{c.report});
    }
    // 57665 closes the panel instead of reaching the dispatcher.
    dispatch.calls.clear();
    // Runs after the loop, with drag mode still on from the last drag case.
    panel->WinCmdMsg(57665);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dispatch.calls.isEmpty());
    EXPECT_TRUE(panelsOpen(env.main()).isEmpty());
}

TEST(PanelDrag, TheLayoutIsStoredOnlyWhenClosedInDragMode)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // Snapshots of both layout tables, for the cases that must leave them as shipped.
    const QStringList shipped = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
    const QStringList shippedRel = PanelsCfg::rows(QStringLiteral("ListRelViewPos"), 18);
    // Each case opens a new panel; one toggle leaves drag mode on and two leave it off. Stored
    // "-1" and "abc" both read back as "0" after closing, while "1" stays "1".
    const struct {
        const char *name;
        int toggles; // times 设置拖动 is chosen
        const char *curTab; // stored CurTab before the panel opens
        bool stored;
        const char *curTabAfter;
    } cases[] = {
        {"drag mode never on", 0, "-1", false, "0"},
        {"drag mode on and off again", 2, "abc", false, "0"},
        {"drag mode on at closing", 1, "1", true, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mdlReg::SetRegSetting(QStringLiteral("CurTab"), QString::fromLatin1(c.curTab));
        ASSERT_TRUE(mdlNav::ShowCommandPanel(18, QStringLiteral("物品管理")));
        dlgCommand *panel = panelsOpen(env.main()).value(0);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->mbCanDrag);
        // Only a command that is not the drag entry, to show it leaves drag mode off.
        panel->CmdBars_Execute(7); // not the drag entry: ignored
        for (int i = 0; i < c.toggles; ++i) {
            // The test owns the returned menu; it is deleted again at the end of each round.
            std::unique_ptr<QMenu> menu(panel->BuildDragMenu());
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("设置拖动"));
            // The check mark shows the drag mode in force before this toggle.
            EXPECT_EQ(menu->actions().first()->isChecked(), panel->mbCanDrag);
            panel->CmdBars_Execute(3);
        }
        // Both lists accept drags exactly when drag mode is on.
        EXPECT_EQ(panel->lstNav()->dragEnabled(), c.stored);
        EXPECT_EQ(panel->lstRelFunc()->dragEnabled(), c.stored);
        // Move the first entry to the end, elsewhere; and a related entry.
        CommandList *nav = panel->lstNav();
        // 1714K moves from first to last, so a stored page starts with 1804K and ends with 1714K
        // as number 37.
        nav->addItem(nav->takeItem(0));
        nav->SetEntryPos(nav->item(nav->count() - 1), QPoint(500, 260));
        panel->lstRelFunc()->SetEntryPos(panel->lstRelFunc()->item(0), QPoint(100, 300));
        // Closing is what stores the layout, and only in drag mode.
        panel->WinCmdMsg(57665);
        QCoreApplication::processEvents();
        const QStringList rows = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
        if (!c.stored) {
            EXPECT_EQ(rows.join(u'|').toStdString(), shipped.join(u'|').toStdString());
            EXPECT_EQ(PanelsCfg::rows(QStringLiteral("ListRelViewPos"), 18).join(u'|').toStdString(),
                      shippedRel.join(u'|').toStdString());
        } else {
            ASSERT_EQ(rows.size(), kPage18Entries);
            EXPECT_TRUE(rows.first().startsWith(QStringLiteral("1 1804K "))) << rows.first().toStdString();
            EXPECT_TRUE(rows.last().startsWith(QString::number(kPage18Entries) + QStringLiteral(" 1714K 资产管理 "))) << rows.last().toStdString();
            // The related list's layout is stored together with the function list's.
            EXPECT_NE(PanelsCfg::rows(QStringLiteral("ListRelViewPos"), 18), shippedRel);
        }
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("CurTab"), QString()).toString(), QString::fromLatin1(c.curTabAfter));
    }
    // The stored places come back in the next panel.
    ASSERT_TRUE(mdlNav::ShowCommandPanel(18, QStringLiteral("物品管理")));
    dlgCommand *panel = panelsOpen(env.main()).value(0);
    ASSERT_NE(panel, nullptr);
    CommandList *nav = panel->lstNav();
    EXPECT_EQ(CommandList::EntryKey(nav->item(kPage18Entries - 1)), QStringLiteral("1714K"));
    EXPECT_EQ(nav->EntryPos(nav->item(kPage18Entries - 1)), QPoint(500, 260));
    EXPECT_EQ(panel->lstRelFunc()->EntryPos(panel->lstRelFunc()->item(0)), QPoint(100, 300));
}

TEST(PanelTabs, APanelNotFixedToAPageSwitchesPagesByTab)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    const QStringList shipped18 = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
    // Built directly instead of through the navigation: with an empty title it is not fixed to a
    // page, so its title comes from page 16 and its tab bar is shown.
    dlgCommand panel;
    panel.Init(16, 0, QString());
    panel.Form_Load();
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("商品管理"));
    EXPECT_FALSE(panel.TabMain()->tabBar()->isHidden());
    // Tab 0 shows page 16 and tab 1 page 18; the cases run in order on one panel, so each starts
    // from the page the previous one left.
    const struct {
        const char *name;
        bool drag;
        int tab;
        int page;         // the page shown afterwards
        int entries;      // its function entries
        bool stored18;    // page 18's layout was stored on leaving it
    } cases[] = {
        {"first tab at load", false, 0, 16, kPage16Entries, false},
        {"second tab", false, 1, 18, kPage18Entries, false},
        {"back, drag mode off", false, 0, 16, kPage16Entries, false},
        {"second tab again", true, 1, 18, kPage18Entries, false},
        {"back in drag mode: the page left is stored", true, 0, 16, kPage16Entries, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (panel.mbCanDrag != c.drag)
            panel.CmdBars_Execute(3);
        // While page 18 is shown, its first entry is moved so that a store would differ from the
        // shipped rows.
        if (panel.mcurPage == 18)
            panel.lstNav()->SetEntryPos(panel.lstNav()->item(0), QPoint(400, 250));
        // Changing the tab switches the page; page 18 is stored only when it is left in drag mode,
        // so leaving it with drag mode off in the third case stores nothing.
        panel.TabMain()->setCurrentIndex(c.tab);
        EXPECT_EQ(panel.mcurPage, c.page);
        EXPECT_EQ(panel.lstNav()->count(), c.entries);
        const QStringList rows18 = PanelsCfg::rows(QStringLiteral("ListViewPos"), 18);
        EXPECT_EQ(rows18 != shipped18, c.stored18);
    }
}

TEST(PanelLayout, AListThatCannotBeReadStaysEmptyAndThePanelStillOpens)
{
    lwtest::ShellEnv env;
    PanelsCfg cfg;
    ASSERT_TRUE(cfg.ok());
    // Both tables go in one raw call; the panel then has no related layout and no report
    // catalogue.
    ASSERT_TRUE(cfg.execRaw(QStringLiteral("Drop Table ListRelViewPos; Drop Table AnlyList")));
    // Every failing load must return false, empty the list and log one line.
    const struct {
        const char *name;
        std::function<bool(CommandList *)> load;
    } cases[] = {
        {"layout table missing", [](CommandList *l) {
             l->SetTag(QStringLiteral("ListRelViewPos"));
             return mdlSystem::LoadListViewPos(l, 18);
         }},
        {"list names no layout table", [](CommandList *l) {
             // AnlyList exists but is not a layout table, so loading through it is refused.
             l->SetTag(QStringLiteral("AnlyList"));
             return mdlSystem::LoadListViewPos(l, 18);
         }},
        {"report catalogue missing", [](CommandList *l) { return mdlSystem::LoadRptList(l, 18); }},
        {"no configuration database", [](CommandList *l) {
             l->SetTag(QStringLiteral("ListViewPos"));
             // The global is cleared only for this call and put back at once, so the later load
             // and the destructor see the copy again.
             const auto saved = gDbSys;
             gDbSys.reset();
             const bool loaded = mdlSystem::LoadListViewPos(l, 18);
             gDbSys = saved;
             return loaded;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CommandList list;
        // An entry placed beforehand, so the check shows that a failed load clears what was there.
        list.AddEntry(QStringLiteral("1714K"), QStringLiteral("旧的"), QString());
        const qsizetype logged = env.account().logLines().size();
        EXPECT_FALSE(c.load(&list));
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(env.account().logLines().size(), logged + 1);
    }
    // The panel still opens on page 18 with its 37 function entries, while the lists that cannot
    // be read stay empty.
    ASSERT_TRUE(mdlNav::ShowCommandPanel(18, QStringLiteral("物品管理")));
    dlgCommand *panel = panelsOpen(env.main()).value(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lstNav()->count(), kPage18Entries);
    EXPECT_EQ(panel->lstRelFunc()->count(), 0);
    EXPECT_EQ(panel->lstRpt()->count(), 0);
}

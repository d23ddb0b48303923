// The bill finder's project approval list, pop-up menus and attachment pane.
#include "BillEditorEnv.h"
#include "FinderScenarios.h"

#include "bills/finder/ProjectAuth.h"
#include "bills/finder/dlgFindOrder.h"
#include "bills/finder/dlgRelOrder.h"
#include "fields/mdlControlPickers.h"
#include "grid/mdlGridCache.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Runs the shared project approval scenario on the default environment, not the demo data the next
// two tests use.
TEST(BillFinder, ProjectApproval)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioProjectApproval(env);
}

// Builds the environment on SQLite with the demo source, so the finders see the bill types that
// data ships with.
TEST(BillFinder, DemoFindersListTheirTypes)
{
    BillEditorEnv env(BillEditorEnv::Engine::Sqlite, BillEditorEnv::Source::Demo);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioDemoFindersListTheirTypes(env);
}

TEST(BillFinder, TotalsBelongToTheListShown)
{
    BillEditorEnv env(BillEditorEnv::Engine::Sqlite, BillEditorEnv::Source::Demo);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSharedFinderTotalsFollowTheList(env);
}

// Rows are name, a 0/1 flag and an opinion. A row flagged 0 passes without an opinion, and only
// the opinion 同意 approves a flagged row.
TEST(BillFinder, ProjectSettlementCheck)
{
    using Row = mdlBillFinder::AuthListRow;
    // One case per row list: the project type, the first document expected to be reported as
    // unapproved (empty when none is), and whether the flag column failed to read as a number.
    struct Case {
        const char *name;
        QList<Row> rows;
        const char *gcType;
        const char *missing;
        bool bad;
    } cases[] = {
        {"all approved", {{"分析报告", "1", "同意"}, {"答疑清单", "0", ""}}, "土建", "", false},
        {"optional without opinion", {{"答疑清单", "0", ""}}, "土建", "", false},
        {"first missing named", {{"分析报告", "1", ""}, {"施工方案", "1", "不同意"}}, "土建", "分析报告", false},
        {"other opinion blocks", {{"施工方案", "1", "不同意"}}, "土建", "施工方案", false},
        {"管线 needs no 罐清洗", {{"罐清洗", "1", ""}, {"管线表", "1", "同意"}}, "管线", "", false},
        {"管线 needs its 管线表", {{"罐清洗", "1", "同意"}, {"管线表", "1", ""}}, "管线", "管线表", false},
        {"others need no 管线表", {{"管线表", "1", ""}, {"罐清洗", "1", ""}}, "土建", "罐清洗", false},
        {"not a number stops", {{"分析报告", "x", ""}}, "土建", "", true},
    };
    // Traces "first missing named": 分析报告 is flagged 1 with no opinion, so it is returned before
    // the later 不同意 row is looked at. In "管线 needs no 罐清洗", 罐清洗 is passed over for that type. In
    // "others need no 管线表", 管线表 is passed over and the unapproved 罐清洗 is named.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool bad = false;
        // The flag is written through the pointer, so it is reset before each case. For "not a
        // number stops", the "x" flag sets it and the returned name stays empty.
        EXPECT_EQ(mdlBillFinder::FirstUnapprovedDocument(c.rows, QString::fromUtf8(c.gcType), &bad),
                  QString::fromUtf8(c.missing));
        EXPECT_EQ(bad, c.bad);
    }
    // A document's table must be a plain name before it goes into the statement.
    EXPECT_TRUE(mdlBillFinder::AuthOpinionSql(QStringLiteral("HT_FJ_ANLY; Drop Table HTB"), 1, QStringLiteral("同意"),
                                              QStringLiteral("a"), QDateTime::currentDateTime())
                    .sql.isEmpty());
    // Even with a plain table name, the row id 0 yields no statement.
    EXPECT_TRUE(mdlBillFinder::AuthOpinionSql(QStringLiteral("HT_FJ_ANLY"), 0, QStringLiteral("同意"),
                                              QStringLiteral("a"), QDateTime::currentDateTime())
                    .sql.isEmpty());
}

// The mode picks the initialiser: InitEx gives the picking list, InitAuth the project list, and
// Init the plain one. The message id then adds the receivables or payables entry.
TEST(BillFinder, PopupMenusFollowTheMode)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Turns each (id, caption) pair of a menu kind into "id caption", so the menu's order and
    // numbering are compared as one list.
    const auto captions = [](const dlgFindOrder &f, int kind) {
        QStringList out;
        for (const auto &[id, caption] : f.PopupEntries(kind))
            out << QStringLiteral("%1 %2").arg(id).arg(caption);
        return out;
    };
    struct Case {
        const char *name;
        int msgId;
        int mode; // 0 plain, 1 picking, 2 project
        QStringList list;
    } cases[] = {
        {"plain", 0, 0, {"1 查看", "4 显示隐藏列", "8 附件管理"}},
        {"receivables", 1404, 0, {"1 查看", "4 显示隐藏列", "5 生成收款单", "8 附件管理"}},
        {"payables", 1405, 0, {"1 查看", "4 显示隐藏列", "6 生成付款单", "8 附件管理"}},
        {"picking", 0, 1, {"7 插入", "1 查看", "4 显示隐藏列"}},
        {"project", 1473, 2, {"1 查看", "4 显示隐藏列", "9 审核"}},
    };
    // A new finder per case keeps one mode's entries from leaking into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlgFindOrder f;
        if (c.mode == 1)
            f.InitEx(nullptr, 41);
        else if (c.mode == 2)
            f.InitAuth();
        else
            f.Init(nullptr, 41);
        f.SetMsgID(c.msgId);
        // Picking puts 7 插入 first and drops 8 附件管理. The project mode swaps 8 for 9 审核. Receivables
        // and payables add 5 and 6 before 8.
        EXPECT_EQ(captions(f, 0), c.list);
        // Menu kind 3 is the same five commands in every mode. Its 1124 插入 is the upload command
        // sent below.
        EXPECT_EQ(captions(f, 3), (QStringList{"1124 插入", "1125 修改", "1126 删除", "1131 查看", "1127 显示隐藏列"}));
    }
}

TEST(BillFinder, AttachmentPaneListsTheCurrentBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Permissions count as loaded and the permission dictionary is emptied before the finder runs
    // its commands.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, FlagE, CheckFlag) "
                       "Values (501, 'CG-A', 31, '2026-03-03', '供应商A', 10, 0, 0), (502, 'CG-B', 31, '2026-03-04', "
                       "'供应商A', 20, 0, 0)"),
        {}));
    // Attachments 1 and 3 belong to bill 501 and attachment 2 to 502, so the pane must filter by
    // the current bill.
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, FileName, FileExt) Values (1, 501, '合同扫描', 'pdf'), "
                       "(2, 502, '发票', 'jpg'), (3, 501, '验收单', 'png')"),
        {}));
    lw::ScriptedMsgBox msg;
    dlgFindOrder f;
    // The pane's layout is fixed by the bill type given to Init: 517 here for type 31, and 516 for
    // type 1 at the end.
    f.Init(nullptr, 31);
    f.LoadForm();
    // Receipts are no orders: their attachments have the second layout.
    EXPECT_EQ(f.AttachGridType(), 517);
    f.dtpStart()->setDate(QDate(2026, 3, 1));
    f.dtpEnd()->setDate(QDate(2026, 3, 31));
    f.cmbType()->setCurrentIndex(f.cmbType()->findData(31));
    ASSERT_TRUE(f.LoadRsOrderToGrid());
    lw::ui::FlexGrid &g = *f.grdPage();
    ASSERT_EQ(g.rows() - g.fixedRows(), 2);
    // Without a current bill there is nothing to attach to.
    g.setRow(0);
    msg.answer(lw::vbOK);
    f.WinCmdMsg(1124);
    EXPECT_EQ(msg.last().text, QStringLiteral("未选定左边单据内容，无法上传附件"));
    int rowA = -1;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (g.textMatrix(r, g.colIndex(u"Code")) == QStringLiteral("CG-A"))
            rowA = r;
    ASSERT_GE(rowA, 0);
    g.setRow(rowA);
    // Popup entry 8 (附件管理) fills the property grid from the selected bill's attachments.
    f.ExecPopup(8);
    lw::ui::FlexGrid &p = *f.grdProp();
    QStringList files;
    for (int r = p.fixedRows(); r < p.rows(); ++r)
        files << p.textMatrix(r, p.colIndex(u"FileName"));
    // Only bill 501's files appear, in id order: 1 then 3.
    EXPECT_EQ(files, (QStringList{"合同扫描", "验收单"}));
    // Uploading with the file choice cancelled changes nothing.
    msg.answerFiles({});
    f.WinCmdMsg(1124);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKFJ")), QStringLiteral("3"));
    {
        // An uploaded file is copied into the picture folder; the row names the copy.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString oldFolder = gDftPathPhoto;
        // The copy goes into an Image folder under the temporary directory, so no real picture
        // folder is touched.
        gDftPathPhoto = dir.filePath(QStringLiteral("Image"));
        const QString scan = dir.filePath(QStringLiteral("送货单.pdf"));
        QFile file(scan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 scan");
        file.close();
        msg.answerFiles({scan});
        f.WinCmdMsg(1124);
        // The row's FileName is the file name without its extension. FilePath is the copy's path
        // with native separators.
        EXPECT_EQ(env.value(QStringLiteral("Select FileName From JXC_IOCKFJ Where ObjID=501 And ID>3")), QStringLiteral("送货单"));
        EXPECT_EQ(env.value(QStringLiteral("Select FilePath From JXC_IOCKFJ Where ObjID=501 And ID>3")),
                  QDir::toNativeSeparators(QDir(gDftPathPhoto).filePath(QStringLiteral("送货单.pdf"))));
        EXPECT_TRUE(QFile::exists(QDir(gDftPathPhoto).filePath(QStringLiteral("送货单.pdf"))));
        gDftPathPhoto = oldFolder;
        // Removes the uploaded row so later steps see only the original three ids.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_IOCKFJ Where ID>3"), {}));
    }

    // A list that cannot be read is emptied and its cause named, not left showing the previous bill's files.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table JXC_IOCKFJ")));
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.LoadProp(501));
    EXPECT_EQ(p.rows(), p.fixedRows());
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("读取附件列表失败：")) && msg.last().text.contains(QStringLiteral("JXC_IOCKFJ")))
        << msg.last().text.toStdString();

    dlgFindOrder orders;
    orders.Init(nullptr, 1);
    EXPECT_EQ(orders.AttachGridType(), 516);
}

} // namespace

namespace {

TEST(BillFinder, HiddenBillTypesLeaveTheTypeList)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Reads back which OrderList ids now have a nonzero IsHide, in id order.
    const auto hidden = [] {
        QStringList out;
        auto rs = gDbSys->OpenRs(QStringLiteral("Select ID From OrderList Where IsHide<>0 Order By ID"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    };
    // Pairs each type id with whether it should be hidden; only 31 is marked.
    QList<QPair<qint64, bool>> all;
    {
        auto rs = gDbSys->OpenRs(QStringLiteral("Select ID From OrderList Order By ID"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            all << qMakePair(rs->Fields(0).Text().toLongLong(), rs->Fields(0).Text() == QStringLiteral("31"));
    }
    ASSERT_GT(all.size(), 1);
    lw::ScriptedMsgBox msg;
    dlgFindOrder f;
    // Writes the hidden flags for every listed type at once. The check that follows proves 31 is
    // the only one stored.
    ASSERT_TRUE(f.SetOrderListHidden(all));
    EXPECT_EQ(hidden(), QStringList{QStringLiteral("31")});
    // The next opening lists every other type, and not the hidden one.
    dlgFindOrder next;
    next.Init(nullptr, 41);
    next.LoadForm();
    EXPECT_EQ(next.cmbType()->findData(31), -1);
    // Opening for type 41 lists every stored type except the hidden 31.
    EXPECT_EQ(next.cmbType()->count(), all.size() - 1);
    // Nothing ticked shows every type again.
    for (auto &e : all)
        e.second = false;
    // All flags false clears IsHide everywhere, so the hidden list comes back empty.
    ASSERT_TRUE(f.SetOrderListHidden(all));
    EXPECT_TRUE(hidden().isEmpty());
}

} // namespace

namespace {

TEST(BillFinder, QueryFieldsApplyWhileShown)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    // The doubled quote stores the vendor as 供应商'甲, so a search containing a quote has a real row
    // to find.
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, Vender, TotalPrice, FlagE, CheckFlag) "
                       "Values (601, 'CG-7A', 31, '2026-03-03', '供应商''甲', 10, 0, 0), "
                       "(602, 'CG-7B', 31, '2026-03-04', '供应商乙', 20, 0, 0)"),
        {}));
    // The receipt's panel layout as shipped.
    ASSERT_TRUE(gDbSys->ExecSql(
        QStringLiteral("Update OrderList Set Rows=5, Cols=4, lblWidth=1100, ColWidth=2400, RowHeight=360, "
                       "SpaceColWidth=400, SpaceRowHeight=80 Where ID=31")))
        << gDbSys->GetLastError().toStdString();
    lw::ScriptedMsgBox msg;
    // Rows, columns and widths are set on type 31 so the query panel lays out its fields, Vender
    // among them.
    dlgFindOrder f;
    f.Init(nullptr, 31);
    f.LoadForm();
    f.cmbType()->setCurrentIndex(f.cmbType()->findData(31));
    f.dtpStart()->setDate(QDate(2026, 3, 1));
    f.dtpEnd()->setDate(QDate(2026, 3, 31));
    const auto codes = [&f] {
        QStringList out;
        lw::ui::FlexGrid &g = *f.grdPage();
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            out << g.textMatrix(r, g.colIndex(u"Code"));
        return out;
    };
    EXPECT_FALSE(f.ShowSql());
    // cmdSql_Click toggles the query panel. The first click shows it and builds its control items.
    f.cmdSql_Click();
    ASSERT_TRUE(f.ShowSql());
    ASSERT_NE(f.CtrlItems(), nullptr);
    ASSERT_GT(f.CtrlItems()->Count(), 0);
    lwfields::ControlItem *vender = nullptr;
    QStringList names;
    for (const auto &item : f.CtrlItems()->items()) {
        names << item->FieldName;
        if (item->FieldName.compare(QStringLiteral("Vender"), Qt::CaseInsensitive) == 0 && !vender)
            vender = item.get();
    }
    ASSERT_NE(vender, nullptr) << names.join(u',').toStdString();
    // A part of the name with its quote matches as typed.
    vender->SetText(QStringLiteral("商'甲"));
    ASSERT_TRUE(f.LoadRsOrderToGrid());
    EXPECT_EQ(codes(), QStringList{QStringLiteral("CG-7A")});
    // Hidden, the fields add nothing even though they still hold text.
    f.cmdSql_Click();
    EXPECT_FALSE(f.ShowSql());
    ASSERT_TRUE(f.LoadRsOrderToGrid());
    EXPECT_EQ(codes(), (QStringList{"CG-7A", "CG-7B"}));
}

// Enter in a search box searches; it never presses the first push button of the window as well (the
// finder's filter-panel toggle, the picker's "..." beside its first condition row).
TEST(BillFinder, EnterInASearchBoxPressesNoButton)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    gDicPerm.clear();
    // Every picker is swapped for a counter (customer reuses vender's), so any button that opens
    // one shows up as a nonzero count.
    int pickers = 0;
    const mdlControl::PickerOpeners saved = mdlControl::Pickers();
    mdlControl::Pickers().vender = [&pickers](QWidget *, int, const QString &) { ++pickers; return true; };
    mdlControl::Pickers().customer = mdlControl::Pickers().vender;
    mdlControl::Pickers().goods = [&pickers](QWidget *) { ++pickers; return true; };
    // Events are processed after focusing and after the key pair so that queued handling of
    // Return, such as a default button press, runs before the checks.
    const auto pressEnter = [](QWidget *w) {
        w->setFocus();
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        QApplication::processEvents();
    };
    struct Case {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"the finder's code box",
         [&] {
             dlgFindOrder f;
             f.Init(nullptr, 31);
             f.LoadForm();
             f.cmbType()->setCurrentIndex(f.cmbType()->findData(31));
             f.show();
             // The quotes are searched as literal code text: no bill matches and the list comes
             // back empty.
             f.txtCode()->setText(QStringLiteral("' Or ''='"));
             pressEnter(f.txtCode());
             // ShowSql staying false shows the filter-panel toggle was not pressed by Return.
             EXPECT_FALSE(f.ShowSql());
             EXPECT_EQ(f.grdPage()->rows(), f.grdPage()->fixedRows());  // listed: nothing has that code
         }},
        {"the picker's condition row",
         [&] {
             // A layout whose first condition row is the vendor, with its "..." button.
             ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Update GridDisp Set SQLFlag=0 Where GridType=121 And Key='Code'")));
             // With Code's SQLFlag cleared, the cached layout of grid 121 is dropped so LoadForm
             // reads the changed one and Vender becomes the first condition row.
             mdlGridEx::gGridDisps.remove(121);
             QWidget host;
             dlgRelOrder p;
             p.Init(QStringLiteral("供应商甲"), QString(), 31, 121, &host);
             p.SetRelOrderType(0);
             p.LoadForm();
             p.show();
             QComboBox *first = p.cmbField(0);
             ASSERT_EQ(first->property("Key").toString(), QStringLiteral("Vender"));
             pressEnter(first->lineEdit());
             // The picker still being visible shows Return did not close it.
             EXPECT_TRUE(p.isVisible());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own responder, so the count of boxes shown is per case.
        lw::ScriptedMsgBox msg;
        pickers = 0;
        c.run();
        // No picker was opened and no message shown by either Return.
        EXPECT_EQ(pickers, 0);
        EXPECT_EQ(msg.count(), 0);
    }
    // Puts every picker back, since they are shared by later tests.
    mdlControl::Pickers() = saved;
}

} // namespace

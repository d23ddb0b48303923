// The report window's pop-up commands and filter rows on the generated configuration and demo account set:
// catalogue groups moved and deleted on the window's own catalogue table (and refused without the group
// right), the plan commands of the result grid, and the filter rows with their lists, lock, pickers and
// look-up.
#include "RptEnv.h"
#include "ModalDriver.h"

#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "grid/mdlGridPopup.h"
#include "grid/popBillCode.h"
#include "records/editor/mdlRptRecords.h"
#include "core/Registry.h"
#include "designers/dlgTypeSet.h"
#include "shell/Subsystems.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

namespace {

using RptMenus = lwtest::RptEnv;

// The status texts shown while `run` runs.
QStringList statusDuring(const std::function<void()> &run)
{
    QStringList notes;
    mdlSystem::ProgressHooks hooks;
    hooks.status = [&](const QString &text) { notes << text; };
    const mdlSystem::ProgressHooks kept = mdlSystem::SetProgressHooks(hooks);
    run();
    mdlSystem::SetProgressHooks(kept);
    return notes;
}

TEST_F(RptMenus, CatalogueGroupsMoveAndDeleteOnTheWindowsTable)
{
    env.setPerm(7, mdlSystem::kHolderUser, 1034, QStringLiteral("AAAAAAAAAA"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    const struct {
        const char *table, *other;
        int first, second;
        const char *deleteAsk; // a report under a group is deleted; a top-level row is refused
    } cases[] = {{"AnlyList", "AnlyListEx", 5210, 5211, "确实要删除分组"},
                 {"AnlyListEx", "AnlyList", 2, 3, "根目录不能删除！"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        auto orderOf = [&](const char *t, int id) {
            return cfgQuery(QStringLiteral("Select OrderNo From %1 Where ID=?").arg(QLatin1String(t)), {id})
                .value(0)
                .toInt();
        };
        const int otherFirst = orderOf(c.other, c.first);
        w = std::make_unique<frmReport>();
        w->Init(-1, table, table == QLatin1String("AnlyList") ? gSoftParmRptStrIndex : QString(), true);
        w->Load();
        lw::KeyedTree *tree = w->tree();
        QTreeWidgetItem *second = tree->node(QStringLiteral("%1K").arg(c.second));
        ASSERT_NE(second, nullptr);
        ASSERT_LT(orderOf(c.table, c.first), orderOf(c.table, c.second));

        // Without debug mode the group commands are not offered and change nothing.
        tree->setCurrentItem(second);
        EXPECT_FALSE(w->RunCatalogueCommand(1035));
        EXPECT_FALSE(w->RunCatalogueCommand(1037));

        EXPECT_TRUE(w->RunCatalogueCommand(1041)); // up one place
        EXPECT_GT(orderOf(c.table, c.first), orderOf(c.table, c.second));
        EXPECT_EQ(orderOf(c.other, c.first), otherFirst);
        EXPECT_TRUE(w->RunCatalogueCommand(1042)); // and back
        EXPECT_LT(orderOf(c.table, c.first), orderOf(c.table, c.second));

        // In debug mode a report leaf is deleted after the question, from this catalogue only.
        w->SetParm(1);
        tree->setCurrentItem(tree->node(QStringLiteral("%1K").arg(c.second)));
        const QString otherRows = cfgQuery(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(c.other)))
                                      .value(0);
        const bool deletable = QString::fromUtf8(c.deleteAsk).startsWith(QStringLiteral("确实"));
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_TRUE(w->RunCatalogueCommand(1037));
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.deleteAsk))) << msg.last().text.toStdString();
        }
        EXPECT_EQ(cfgQuery(QStringLiteral("Select ID From %1 Where ID=?").arg(table), {c.second}).isEmpty(), deletable);
        EXPECT_EQ(cfgQuery(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(c.other))).value(0), otherRows);
        EXPECT_EQ(tree->node(QStringLiteral("%1K").arg(c.second)) == nullptr, deletable);
        w.reset();
    }
}

TEST_F(RptMenus, CatalogueMovesNeedTheGroupRight)
{
    env.setPerm(7, mdlSystem::kHolderUser, 1034, QStringLiteral("AAXASSSXSS"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    frmReport &f = open(-1);
    const QStringList before = cfgQuery(QStringLiteral("Select ID From AnlyList Where ParentID=5000 Order By OrderNo"));
    f.tree()->setCurrentItem(f.tree()->node(QStringLiteral("5211K")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(f.RunCatalogueCommand(1041));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("需要有分组管理修改权限")));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select ID From AnlyList Where ParentID=5000 Order By OrderNo")), before);
}

TEST_F(RptMenus, HidingAReportOrGroupOfTheCatalogue)
{
    env.setPerm(7, mdlSystem::kHolderUser, 1034, QStringLiteral("AAAAAAAAAA"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    frmReport &f = open(-1);
    lw::KeyedTree *tree = f.tree();
    const struct {
        const char *what;
        const char *key;
        int answer;
        const char *message; // the start of the only message
        const char *isHide;  // the row's IsHide afterwards
        bool nodeGone;
    } cases[] = {
        {"cancelled", "5211K", lw::vbCancel, "确实要隐藏分组", "0", false},
        {"a report leaves the catalogue", "5211K", lw::vbOK, "确实要隐藏分组", "1", true},
        {"a group with reports stays", "5000K", lw::vbOK, "", "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidgetItem *node = tree->node(QString::fromLatin1(c.key));
        ASSERT_NE(node, nullptr);
        tree->setCurrentItem(node);
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_TRUE(f.RunCatalogueCommand(1048));
        ASSERT_EQ(msg.count(), 1);
        if (*c.message) {
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        }
        const int id = QString::fromLatin1(c.key).chopped(1).toInt();
        EXPECT_EQ(cfgQuery(QStringLiteral("Select IsHide From AnlyList Where ID=?"), {id}).value(0), QString::fromLatin1(c.isHide));
        EXPECT_EQ(tree->node(QString::fromLatin1(c.key)) == nullptr, c.nodeGone);
    }
}

TEST_F(RptMenus, PlanCommandsNeedARowAndOpenTheEditorForItsAsset)
{
    addLayout(6043,
              {QStringLiteral("ID|编号|600|0|1|0|"), QStringLiteral("ObjID|资产|600|0|2|0|"),
               QStringLiteral("Name|名称|1200|0|3|0|")});
    mdlGridEx::InitGridDispFromDB();
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|6043|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    QList<std::pair<int, int>> opened; // the asset and the plan
    mdlRpt::SetEditorRunnerForTests([&opened](mdlRpt::EditorOpening &o) {
        opened.append({o.parentId, o.relId});
        return 0;
    });
    frmReport &f = open(6043, false);
    ASSERT_EQ(f.anlyId(), 6043);
    lw::ui::FlexGrid *g = f.grid();
    g->setRows(g->fixedRows());
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(f.RunGridCommand(15));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("请选定要执行的计划"));
    }
    EXPECT_FALSE(f.RunGridCommand(16)); // an inspection command is no command of a maintenance report
    const int r = g->fixedRows();
    g->setRows(r + 2);
    const int idCol = g->colIndex(u"ID"), objCol = g->colIndex(u"ObjID");
    ASSERT_GE(idCol, 0);
    ASSERT_GE(objCol, 0);
    g->setTextMatrix(r, idCol, QStringLiteral("12"));
    g->setTextMatrix(r, objCol, QStringLiteral("3"));
    g->setTextMatrix(r + 1, idCol, QStringLiteral("13")); // a plan without its asset
    g->setRow(r);
    EXPECT_TRUE(f.RunGridCommand(15));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), (std::pair{3, 12}));
    g->setRow(r + 1);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(f.RunGridCommand(15));
        EXPECT_EQ(msg.count(), 1);
    }
    EXPECT_EQ(opened.size(), 1);
    // The attached file is offered only with a FilePath column: here it is not.
    EXPECT_FALSE(f.RunGridCommand(17));
    mdlRpt::SetEditorRunnerForTests({});
}

class RptFilters : public lwtest::RptEnv {
protected:
    void SetUp() override
    {
        lwtest::RptEnv::SetUp();
        if (HasFatalFailure())
            return;
        // Seven filter columns (only six rows exist) of a report of its own.
        addLayout(99901,
                  {QStringLiteral("GroupID|商品分类|900|0|1|0|"), QStringLiteral("EmpMan|经办人|900|0|2|0|"),
                   QStringLiteral("Customer|客户|900|0|3|0|"), QStringLiteral("CLCode|商品编码|900|0|4|0|"),
                   QStringLiteral("CLName|商品名称|900|0|5|0|"), QStringLiteral("Address|地址|900|0|6|0|"),
                   QStringLiteral("XMName|项目|900|0|7|0|"), QStringLiteral("Money|金额|900|0|8|0|")});
        ASSERT_TRUE(cfgExec(QStringLiteral("Update GridDisp Set SQLFlag=1 Where GridType=99901 And Key<>'Money'")));
        mdlGridEx::InitGridDispFromDB();
        gSoftParmTableGroup.clear();
        for (int id : {99901, 305}) {
            cfgExec(QStringLiteral("Delete From AnlyList Where ID=?"), {id});
            ASSERT_TRUE(
                cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, "
                                       "BuildType, SqlQuery, SqlConType) Values (?, 5000, '筛选测试', 99, 0, 0, "
                                       "99901, 0, 'Select Name From Pub_Customer', -1)"),
                        {id}))
                << gDbSys->GetLastError().toStdString();
        }
        env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|99901|305|"));
        ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    }
    QStringList items(int row) const
    {
        QStringList out;
        for (int i = 0; i < w->filterCombo(row)->count(); ++i)
            out << w->filterCombo(row)->itemText(i);
        return out;
    }
};

TEST_F(RptFilters, RowsListsButtonsAndTheOwnNameLock)
{
    frmReport &f = open(99901, false);
    const struct {
        const char *key;
        bool button;
    } rows[] = {{"GroupID", true}, {"EmpMan", false}, {"Customer", true},
                {"CLCode", true},  {"CLName", true},  {"Address", true}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(f.filterCombo(i)->property("key").toString(), QString::fromLatin1(rows[i].key));
        EXPECT_FALSE(f.filterCombo(i)->isHidden());
        EXPECT_EQ(!f.filterButton(i)->isHidden(), rows[i].button);
        EXPECT_EQ(f.filterCombo(i)->itemText(0), QStringLiteral("所有"));
    }
    // The groups of the goods group table by their order, each with its id.
    const QStringList groups = items(0);
    ASSERT_GE(groups.size(), 3);
    // The root of the group table is no second "所有".
    EXPECT_EQ(groups.first(), QStringLiteral("所有"));
    EXPECT_EQ(groups.value(1), QStringLiteral("办公用品"));
    EXPECT_GT(groups.indexOf(QStringLiteral("维修配件")), 1);
    EXPECT_EQ(groups.count(QStringLiteral("所有")), 1);
    EXPECT_EQ(f.filterCombo(0)->itemData(1).toInt(), 2);
    EXPECT_TRUE(f.filterCombo(1)->isEnabled()); // report 99901 is no personal report

    frmReport &locked = open(305, false);
    EXPECT_EQ(items(1), QStringList{gCurUserName});
    EXPECT_FALSE(locked.filterCombo(1)->isEnabled());
}

TEST_F(RptFilters, PickerResultsGoToTheirRows)
{
    frmReport &f = open(99901, false);
    // Goods come back into both goods rows.
    lwfields::PickedGoods goods;
    goods.code = QStringLiteral("CJ0001");
    goods.name = QStringLiteral("打印纸");
    EXPECT_TRUE(f.SetMtl(goods));
    EXPECT_EQ(f.filterCombo(3)->currentText(), QStringLiteral("CJ0001"));
    EXPECT_EQ(f.filterCombo(4)->currentText(), QStringLiteral("打印纸"));

    // The address picker opens the code-list editor (a recording opener stands in for it), and its row takes
    // the result, the name after the code.
    int addressPickers = 0;
    lwcore::Registry::instance().clear();
    lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgTypeSet"), [&addressPickers](const lwcore::WindowRequest &) {
        ++addressPickers;
        return QString();
    });
    const QStringList notes = statusDuring([&] { f.cmdFieldClick(5); });
    lwshell::ResetRegistryForTests();
    EXPECT_EQ(addressPickers, 1);
    EXPECT_FALSE(notes.join(QString()).contains(QStringLiteral("尚未提供")));
    EXPECT_EQ(f.pickField(), QStringLiteral("Address"));
    f.SetControlText(QString(), QStringLiteral("01|北京|朝阳"), 0);
    EXPECT_EQ(f.filterCombo(5)->currentText(), QStringLiteral("北京|朝阳"));
    EXPECT_EQ(f.filterCombo(2)->currentText(), QStringLiteral("所有")); // other rows untouched
    EXPECT_EQ(f.filterCombo(0)->currentIndex(), 0);

    // The customer picker opens the customer list (a recording opener stands in for the dialog), and its row
    // takes the result.
    int pickers = 0;
    lwcore::Registry::instance().clear();
    lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgCustomer"), [&pickers](const lwcore::WindowRequest &) {
        ++pickers;
        return QString();
    });
    const QStringList customerNotes = statusDuring([&] { f.cmdFieldClick(2); });
    lwshell::ResetRegistryForTests();
    EXPECT_EQ(pickers, 1);
    EXPECT_FALSE(customerNotes.join(QString()).contains(QStringLiteral("尚未提供")));
    EXPECT_EQ(f.pickField(), QStringLiteral("Customer"));
    f.SetControlText(QString(), QStringLiteral("无锡远航机电有限公司"), 2);
    EXPECT_EQ(f.filterCombo(2)->currentText(), QStringLiteral("无锡远航机电有限公司"));
    EXPECT_EQ(f.filterCombo(0)->currentIndex(), 0); // other rows untouched

    // A group picked in the tree selects its entry, so the condition uses its id.
    const lwtest::ModalRun run = lwtest::driveModal([&f] { f.cmdFieldClick(0); }, [&f](QWidget *dialog) {
        f.SetControlText(QString(), QStringLiteral("维修配件"), 3);
        dialog->close();
        return true;
    });
    EXPECT_TRUE(run.shown);
    EXPECT_FALSE(run.forced);
    EXPECT_EQ(f.pickField(), QStringLiteral("GroupID"));
    EXPECT_EQ(f.filterCombo(0)->currentText(), QStringLiteral("维修配件"));
    EXPECT_EQ(f.filterCombo(0)->currentData().toInt(), 3);
}

// 选择地址 through the program's own opener: the code-list editor of the places opens over the report in the
// form the list is kept in, and the entry the user chooses there (a row of the grid, or a node of the tree)
// is the row's filter, its name; leaving the editor without choosing keeps the filter as it was.
TEST_F(RptFilters, TheAddressChosenInTheCodeListEditorIsTheFilter)
{
    frmReport &f = open(99901, false);
    lwshell::ResetRegistryForTests();
    const struct Case {
        const char *what;
        bool tree;          // the places kept as a tree
        const char *entry;  // the entry the user selects
        const char *button; // the editor's button he presses
        const char *filter; // the row's text afterwards
    } cases[] = {
        {"a row of the grid chosen with 选择", false, "办公楼一层", "Select", "办公楼一层"},
        {"left with 退出: the filter stays", false, "仓库", "Exit", "办公楼一层"},
        {"a node of the tree chosen with 选择", true, "车库", "Select", "车库"},
        {"left with 退出 in tree form", true, "仓库", "Exit", "车库"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Update Pub_TypeList Set IsTree=? Where Code='address'"),
                                       {c.tree ? 1 : 0}));
        const QString entry = QString::fromUtf8(c.entry);
        bool shown = false;
        bool found = false;
        QStringList seen;
        lw::ScriptedMsgBox msg;
        // The user acts once the editor is up (it loads its list before it shows); the driver closes the
        // editor, and the test fails, if the button leaves it open.
        const lwtest::ModalRun run = lwtest::driveModal([&] { f.cmdFieldClick(5); }, [&](QWidget *w) {
            auto *d = qobject_cast<dlgTypeSet *>(w);
            if (!d)
                return false;
            seen.clear();
            shown = d->isPicker() && (d->GetGridShowTree() != 0) == c.tree;
            if (c.tree) {
                for (QTreeWidgetItemIterator it(d->treeRight); *it && !found; ++it) {
                    seen << (*it)->text(0);
                    const QString text = (*it)->text(0);
                    if (text == entry || text.endsWith(QLatin1Char('|') + entry)) {
                        d->treeRight->setCurrentItem(*it);
                        found = true;
                    }
                }
            } else {
                const int name = d->grdPage->colIndex(u"Name");
                for (int r = d->grdPage->fixedRows(); r < d->grdPage->rows() && !found; ++r) {
                    if (d->grdPage->textMatrix(r, name) == entry) {
                        d->grdPage->setRow(r);
                        found = true;
                    }
                }
            }
            // A list still being filled is looked at again at the next look.
            if (found)
                d->tbrTop_ButtonClick(QString::fromLatin1(c.button));
            return found;
        });
        EXPECT_FALSE(run.forced);
        EXPECT_EQ(msg.count(), 0);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(found) << seen.join(u' ').toStdString();
        EXPECT_EQ(f.pickField(), QStringLiteral("Address"));
        EXPECT_EQ(f.filterCombo(5)->currentText(), QString::fromUtf8(c.filter));
        EXPECT_EQ(f.filterCombo(2)->currentText(), QStringLiteral("所有")); // other rows untouched
        EXPECT_EQ(dlgTypeSet::current(), nullptr);                       // the editor is gone
    }
}

TEST_F(RptFilters, EnterLooksUpTypedCustomerNamesSafely)
{
    frmReport &f = open(99901, false);
    const int logBefore = env.logLines().size();
    const struct {
        int row;
        const char *typed;
        bool taken;
    } cases[] = {
        {2, "苏州恒通自动化设备有限公司", true}, // exact: nothing changes
        {2, "x' Or '1'='1", true}, // bound: no statement error, no match
        {3, "CJ0001", false}, // not a customer or supplier row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        f.filterCombo(c.row)->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(f.LookUpTypedName(c.row), c.taken);
        EXPECT_EQ(f.filterCombo(c.row)->currentText(), QString::fromUtf8(c.typed));
    }
    EXPECT_EQ(env.logLines().size(), logBefore);

    // Part of a name opens the code list filtered by it; the picked customer's name fills the row.
    const std::function<void(mdlGridEx::popBillCode &)> kept = mdlGridEx::PopBillCodeShow();
    int shown = 0;
    mdlGridEx::PopBillCodeShow() = [&shown](mdlGridEx::popBillCode &dlg) {
        ++shown;
        dlg.ModalResult = 1;
    };
    f.filterCombo(2)->setEditText(QStringLiteral("远航"));
    EXPECT_TRUE(f.LookUpTypedName(2));
    mdlGridEx::PopBillCodeShow() = kept;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.filterCombo(2)->currentText(), QStringLiteral("无锡远航机电有限公司"));
}

} // namespace

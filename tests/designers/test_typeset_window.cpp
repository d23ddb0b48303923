// The code-list editor on an account set: a list's entries in grid form, adding (owned by the list),
// deleting (after the question; custodians still named on an asset card refused), moving, cell edits
// stored with bound values (a vanished row shown and put back), switching a list to tree form on an
// account set whose tables lack the tree columns (existing ParentID values kept) and from the list's menu.
#include "../grid/GridEnv.h"
#include "ModalDriver.h"

#include "core/Registry.h"
#include "core/mdlSettings.h"
#include "designers/RegisterDesigners.h"
#include "designers/dlgTypeSet.h"
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeDetail.h"
#include "lists/mdlSystemTypeList.h"
#include "fields/IPickerHost.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <functional>

namespace {

using lw::ui::FlexGrid;

class TypeSetWindow : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        env.addUser(50, QStringLiteral("clerk"), QString());
        ASSERT_TRUE(env.loginAs(50, QStringLiteral("clerk")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, TblName, GridType, "
                                            "IsTree, OrderNo) Values (900, 0, 'T900', '测试类', '', 0, 0, 1)")));
        const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
        for (int i = 0; i < names.size(); ++i)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, IsSys, "
                                                "ParentID) Values (?, 900, ?, ?, ?, 0, 0)"),
                                 {9001 + i, QStringLiteral("0%1").arg(i + 1), names[i], i + 1}));
    }
    dlgTypeSet *open(const QString &key)
    {
        auto *d = new dlgTypeSet;
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->Init(key, gDbAdo, QStringLiteral("Pub_TypeDetail"), false);
        EXPECT_TRUE(d->Form_Load());
        return d;
    }
    static QStringList column(const FlexGrid *g, const char *key)
    {
        QStringList out;
        const int c = g->colIndex(QString::fromLatin1(key));
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }
    QStringList stored()
    {
        return env.query(QStringLiteral("Select Name From Pub_TypeDetail Where ObjID=900 Order By OrderNo"));
    }
};

TEST_F(TypeSetWindow, OneListInGridForm)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    EXPECT_EQ(d->tableName(), QStringLiteral("Pub_TypeDetail"));
    EXPECT_EQ(d->gridType(), 12);
    EXPECT_EQ(column(d->grdPage, "Name"), (QStringList{"甲", "乙", "丙"}));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("测试类"));
}

TEST_F(TypeSetWindow, TitleNamesTheEditorOverEveryListAndTheListWhenOpenedOnOne)
{
    const struct {
        const char *key;
        bool nav;
        const char *title;
    } cases[] = {
        {"", true, "类别维护"},       // the command: every list, the first one shown
        {"900K", true, "类别维护"},   // every list, this one chosen
        {"900K", false, "测试类"},     // a field's list opened on its own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        auto d = std::make_unique<dlgTypeSet>();
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->Init(QString::fromLatin1(c.key), gDbAdo, QStringLiteral("Pub_TypeDetail"), c.nav);
        ASSERT_TRUE(d->Form_Load());
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(TypeSetWindow, AddBelongsToTheList)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    d->grdPage->setRow(d->grdPage->rows() - 1);
    d->ProcType(2);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=900")), QStringLiteral("4"));
    EXPECT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 4);
}

TEST_F(TypeSetWindow, DeleteAfterTheQuestion)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    FlexGrid *g = d->grdPage;
    g->setRow(g->fixedRows() + 1);
    g->setIsSelected(g->fixedRows() + 1, true);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        d->ProcType(4);
    }
    EXPECT_EQ(stored(), (QStringList{"甲", "乙", "丙"}));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        d->ProcType(4);
    }
    EXPECT_EQ(stored(), (QStringList{"甲", "丙"}));
    EXPECT_EQ(column(g, "Name"), (QStringList{"甲", "丙"}));
}

TEST_F(TypeSetWindow, CustodianStillHoldingAssetsIsKept)
{
    struct Case {
        int list;
        bool holdsAsset;
        bool refused;
    };
    const Case cases[] = {{86, true, true}, {86, false, false}, {900, true, false}};
    for (const Case &c : cases) {
        env.exec(QStringLiteral("Delete From EquipMent"));
        if (c.holdsAsset) {
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, BGMan) Values (1, '乙')")));
        }
        std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
        FlexGrid *g = d->grdPage;
        g->setRow(g->fixedRows() + 1);
        lw::ScriptedMsgBox msg;
        if (c.refused)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->IsNotCanDel(g, c.list), c.refused) << c.list << c.holdsAsset;
        if (c.refused) {
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("保管员【乙】")));
        }
    }
}

TEST_F(TypeSetWindow, MoveRenumbers)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    d->grdPage->setRow(d->grdPage->rows() - 1);
    d->ProcGridMove(4);
    EXPECT_EQ(stored(), (QStringList{"丙", "甲", "乙"}));
}

TEST_F(TypeSetWindow, CellEditsAreBoundAndAVanishedRowIsPutBack)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    FlexGrid *g = d->grdPage;
    g->setEditable(1);
    const int c = g->colIndex(u"Name");
    const int r = g->fixedRows();
    const QString typed = QStringLiteral("O'Neil 办公");
    g->setRow(r);
    g->setCol(c);
    g->setEditText(typed);
    bool cancel = false;
    d->grdPage_ValidateEdit(r, c, &cancel);
    g->setTextMatrix(r, c, g->editText()); // the edit ends as the grid ends it: the cell takes the text
    EXPECT_EQ(env.value(QStringLiteral("Select Name From Pub_TypeDetail Where ID=9001")), typed);
    EXPECT_FALSE(env.value(QStringLiteral("Select SName From Pub_TypeDetail Where ID=9001")).isEmpty());

    // Another user deleted the second row: the edit is refused and the cell shows the old name again.
    env.exec(QStringLiteral("Delete From Pub_TypeDetail Where ID=9002"));
    g->setRow(r + 1);
    g->setEditText(QStringLiteral("新名"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    d->grdPage_ValidateEdit(r + 1, c, &cancel);
    d->grdPage_AfterEdit(r + 1, c);
    EXPECT_EQ(g->textMatrix(r + 1, c), QStringLiteral("乙"));
    EXPECT_EQ(msg.count(), 1);
}

TEST_F(TypeSetWindow, TreeFormOnAnOldAccountSetKeepsParents)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeDetail Set ParentID=9001 Where ID=9003")));
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table Pub_TypeList Drop Column IsTree")));
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    EXPECT_EQ(d->GetGridShowTree(), 0);
    d->ProcSetTree(1);
    EXPECT_EQ(env.value(QStringLiteral("Select IsTree From Pub_TypeList Where ID=900")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select ParentID From Pub_TypeDetail Where ID=9003")), QStringLiteral("9001"));
    d->ProcSetTree(0);
    EXPECT_EQ(env.value(QStringLiteral("Select IsTree From Pub_TypeList Where ID=900")), QStringLiteral("0"));
}

// The list's menu switches its form and shows the list in it at once; the form is kept with the list.
TEST_F(TypeSetWindow, TheListsMenuSwitchesItsFormAtOnce)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeDetail Set ParentID=9001 Where ID=9003")));
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    const struct {
        const char *name;
        bool checkedBefore;
        int form;
        const char *stored;
    } steps[] = {{"grid to tree", false, 1, "1"}, {"tree to grid", true, 0, "0"}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<QMenu> menu(d->BuildPopupMenu(2));
        QAction *toggle = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("树形显示"))
                toggle = a;
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->isChecked(), s.checkedBefore);
        toggle->trigger();
        EXPECT_EQ(d->GetGridShowTree(), s.form);
        EXPECT_EQ(env.value(QStringLiteral("Select IsTree From Pub_TypeList Where ID=900")), QString::fromLatin1(s.stored));
        if (s.form == 1) {
            EXPECT_EQ(d->treeRight->topLevelItemCount(), 2); // 甲 (丙 below it) and 乙
        } else {
            EXPECT_EQ(column(d->grdPage, "Name"), (QStringList{"甲", "乙", "丙"}));
        }
    }
}

// Closing stores the placement when it changed or was never stored; the next opening restores it.
TEST_F(TypeSetWindow, PlacementIsKeptAcrossOpenings)
{
    const struct {
        const char *name;
        QSize expectedAtOpen; // empty: the first opening, nothing to expect
        QSize resizeTo;       // empty: left as it opened
    } steps[] = {
        {"first opening, resized", QSize(), QSize(700, 500)},
        {"reopened at that size, closed unchanged", QSize(700, 500), QSize()},
        {"still that size, resized again", QSize(700, 500), QSize(650, 450)},
        {"the new size", QSize(650, 450), QSize()},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
        if (!s.expectedAtOpen.isEmpty()) {
            EXPECT_EQ(d->size(), s.expectedAtOpen);
        }
        if (!s.resizeTo.isEmpty())
            d->resize(s.resizeTo);
    }
}

// A shipped list with no entries, switched to tree form: the first add makes its root "所有", which stays the
// list's own, so that the next opening shows it (and what is added below it).
TEST_F(TypeSetWindow, TheRootOfAnEmptyListInTreeFormIsTheListsOwn)
{
    const QString id = env.value(QStringLiteral("Select ID From Pub_TypeList Where Name='职务'"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=?"), {id}), QStringLiteral("0"));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeList Set IsTree=1 Where ID=?"), {id}));
    {
        std::unique_ptr<dlgTypeSet> d(open(id + QLatin1Char('K')));
        ASSERT_EQ(d->GetGridShowTree(), 1);
        ASSERT_EQ(d->treeRight->nodeCount(), 0);
        d->WinCmdMsg(9);
        EXPECT_EQ(d->treeRight->topLevelItemCount(), 1);
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name From Pub_TypeDetail Where ObjID=? And ParentID=0"), {id}),
              (QStringList{QStringLiteral("所有")}));
    std::unique_ptr<dlgTypeSet> again(open(id + QLatin1Char('K')));
    ASSERT_EQ(again->treeRight->topLevelItemCount(), 1);
    EXPECT_TRUE(again->treeRight->topLevelItem(0)->text(0).contains(QStringLiteral("所有")));

    // The root holds the tree together and is no entry: no drop-down of the list offers it, only what is
    // below it (and an entry a user named 所有 with a code of its own stays one).
    const QString root = env.value(QStringLiteral("Select ID From Pub_TypeDetail Where ObjID=? And ParentID=0"), {id});
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, IsSys, ParentID) "
                                        "Values (9801, ?, '01', '经理', 1, 0, ?), (9802, ?, '02', '所有', 2, 0, ?)"),
                         {id, root, id, root}));
    const QString code = env.value(QStringLiteral("Select Code From Pub_TypeList Where ID=?"), {id});
    EXPECT_EQ(mdlSystem::GetTypeDetailList(code), QStringLiteral("||经理|所有"));
    QComboBox combo;
    mdlSystem::LoadCmbList(&combo, code, true);
    QStringList offered;
    for (int i = 0; i < combo.count(); ++i)
        offered << combo.itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("经理"), QStringLiteral("所有")}));
}

// The root an empty list in tree form gets at its first add belongs to the list, also to a list made on demand
// for a field that had none (numbered below every other list: -1, -2, ...), so that its next opening shows it.
TEST_F(TypeSetWindow, TheFirstAddInAnEmptyTreeWritesARootTheListShowsAgain)
{
    const struct {
        const char *what;
        std::function<QString()> list; // the list's ID
    } cases[] = {
        {"a shipped list",
         [this] { return env.value(QStringLiteral("Select ID From Pub_TypeList Where Name='职务'")); }},
        {"a list made on demand",
         [] {
             lw::ScriptedMsgBox msg;
             msg.answer(lw::vbOK); // 系统中不存在字段【...】的下拉内容！单击确定将会自动添加下拉内容
             return QString::number(mdlSystem::GetTypeListID(QStringLiteral("ZzOnDemand")));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = c.list();
        ASSERT_NE(id.toInt(), 0);
        ASSERT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=?"), {id}),
                  QStringLiteral("0"));
        ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeList Set IsTree=1 Where ID=?"), {id}));
        {
            std::unique_ptr<dlgTypeSet> d(open(id + QLatin1Char('K')));
            ASSERT_EQ(d->GetGridShowTree(), 1);
            ASSERT_EQ(d->treeRight->nodeCount(), 0);
            d->WinCmdMsg(9);
        }
        EXPECT_EQ(env.query(QStringLiteral("Select Name From Pub_TypeDetail Where ObjID=? And ParentID=0"), {id}),
                  (QStringList{QStringLiteral("所有")}));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID Is Null Or ObjID=0")),
                  QStringLiteral("0"));
        std::unique_ptr<dlgTypeSet> again(open(id + QLatin1Char('K')));
        ASSERT_EQ(again->treeRight->topLevelItemCount(), 1);
        EXPECT_TRUE(again->treeRight->topLevelItem(0)->text(0).contains(QStringLiteral("所有")));
    }
}

TEST_F(TypeSetWindow, TreeFormDeletesLeavesOnly)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeList Set IsTree=1 Where ID=900")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeDetail Set ParentID=9001 Where ID=9003")));
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    ASSERT_EQ(d->GetGridShowTree(), 1);
    ASSERT_EQ(d->treeRight->nodeCount(), 3); // 甲 (with its placeholder), 乙
    struct Case {
        const char *key;
        int answer;
        const char *left;
    };
    const Case cases[] = {{"9001K", lw::vbOK, "9001,9002,9003"}, // has a child: refused
                          {"9002K", lw::vbCancel, "9001,9002,9003"},
                          {"9002K", lw::vbOK, "9001,9003"}};
    for (const Case &c : cases) {
        d->treeRight->setCurrentItem(d->treeRight->node(QString::fromLatin1(c.key)));
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        d->WinCmdMsg(14);
        EXPECT_EQ(env.query(QStringLiteral("Select ID From Pub_TypeDetail Where ObjID=900 Order By ID")).join(','),
                  QString::fromLatin1(c.left))
            << c.key;
    }
}

// The colour and template buttons of a list whose layout shows them: a cancelled colour dialog changes
// nothing, black is stored as 0; a template is checked before it is copied into the list's folder, and
// one that is already there is replaced after the notice.
TEST_F(TypeSetWindow, ColourAndTemplateButtons)
{
    addLayout(9120, {QStringLiteral("ID|编号|600|-1|1|0|"), QStringLiteral("Name|名称|1200|0|2|0|"),
                     QStringLiteral("BackColor|颜色|900|0|3|0|"), QStringLiteral("FileName|模板|1200|0|4|0|")});
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeList Set GridType=9120 Where ID=900")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeDetail Set BackColor=255, FileName='' Where ID=9001")));
    QTemporaryDir rpt;
    ASSERT_TRUE(rpt.isValid());
    const QString savedRpt = gDftPathRpt;
    gDftPathRpt = rpt.path();
    const QString good = rpt.filePath(QStringLiteral("入库单.tab"));
    lwprint::ReportSheet sheet;
    sheet.setRowCount(2);
    sheet.setColCount(2);
    ASSERT_TRUE(sheet.saveTemplateFile(good));
    const QString junk = rpt.filePath(QStringLiteral("别人的.tab"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a template of ours");
    }
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    FlexGrid *g = d->grdPage;
    const int r = g->fixedRows();
    const int colour = g->colIndex(u"BackColor");
    const int file = g->colIndex(u"FileName");
    ASSERT_GE(colour, 0);
    ASSERT_GE(file, 0);
    const QString target = QDir(rpt.path()).filePath(QStringLiteral("测试类/入库单.tab"));
    struct Case {
        const char *name;
        int col;
        std::function<void(lw::ScriptedMsgBox &)> script;
        const char *stored; // "Select ... From Pub_TypeDetail Where ID=9001"
        QString value;
        bool copied;
    };
    const Case cases[] = {
        {"colour cancelled", colour, [](lw::ScriptedMsgBox &m) { m.cancelColor(); }, "Select BackColor", QStringLiteral("255"), false},
        {"black", colour, [](lw::ScriptedMsgBox &m) { m.answerColor(Qt::black); }, "Select BackColor", QStringLiteral("0"), false},
        {"a file that is no template", file, [&](lw::ScriptedMsgBox &m) { m.answerFile(junk).answer(lw::vbOK); },
         "Select FileName", QString(), false},
        {"a template", file, [&](lw::ScriptedMsgBox &m) { m.answerFile(good); }, "Select FileName", QStringLiteral("入库单"), true},
        {"the same again: replaced after the notice", file,
         [&](lw::ScriptedMsgBox &m) { m.answerFile(good).answer(lw::vbOK); }, "Select FileName", QStringLiteral("入库单"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        c.script(msg);
        d->grdPage_CellButtonClick(r, c.col);
        EXPECT_EQ(env.value(QString::fromLatin1(c.stored) + QStringLiteral(" From Pub_TypeDetail Where ID=9001")), c.value);
        EXPECT_EQ(QFile::exists(target), c.copied);
        if (QString::fromUtf8(c.name).startsWith(QStringLiteral("the same"))) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("路径下已经存在文件[入库单]")));
        }
    }
    gDftPathRpt = savedRpt;
}

// The dispatcher's way in: the opener runs the set-up calls in order and shows the one window on that list.
TEST_F(TypeSetWindow, OpenerShowsTheListItIsGiven)
{
    lwcore::Registry::instance().clear();
    lwdesigners::registerDesigners();
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgTypeSet"));
    ASSERT_TRUE(opener);
    lwcore::WindowRequest r;
    r.id = 1067;
    r.target = QStringLiteral("dlgTypeSet");
    r.calls << lwcore::SetupCall{QStringLiteral("Init"), {QStringLiteral("900K"), QStringLiteral("gDbAdo"),
                                                          QStringLiteral("Pub_TypeDetail"), false}}
            << lwcore::SetupCall{QStringLiteral("SetMsgID"), {1246}};
    EXPECT_TRUE(opener(r).isEmpty());
    dlgTypeSet *d = dlgTypeSet::current();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mlngMsgID, 1246);
    EXPECT_EQ(column(d->grdPage, "Name"), (QStringList{"甲", "乙", "丙"}));
    EXPECT_FALSE(d->treeNavigate->isVisibleTo(d));
    d->close();
    lwcore::Registry::instance().clear();
}

// A window that opens the editor as the picker of an entry and takes the entry chosen.
class EntryHost : public QWidget, public lwfields::IPickerHost {
public:
    void SetControlText(const QString &, const QString &text, qint64) override { chosen << text; }
    int GetMsgID() const override { return 0; }
    QStringList chosen;
};

// The editor opened modal as a picker comes back to its caller however it goes: chosen with 选择, left with
// 退出, closed or hidden by the program, destroyed with the window that owns it, and when it is opened while
// an editor closed just before (deleted soon after) is still the active window.
TEST_F(TypeSetWindow, ThePickerComesBackHoweverItGoes)
{
    enum class Ending { Select, Exit, Close, Hide, OwnerDeleted };
    const struct {
        const char *what;
        Ending ending;
        bool afterClosedEditor; // an editor closed just before is still the active window
        QStringList chosen;
    } cases[] = {
        {"选择 hands the row over", Ending::Select, false, {"乙"}},
        {"退出 hands nothing", Ending::Exit, false, {}},
        {"closed by the program", Ending::Close, false, {}},
        {"hidden by the program", Ending::Hide, false, {}},
        {"its owner deleted while it is shown", Ending::OwnerDeleted, false, {}},
        {"opened while the editor closed before it is the active window", Ending::Select, true, {"乙"}},
    };
    lwcore::Registry::instance().clear();
    lwdesigners::registerDesigners();
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgTypeSet"));
    ASSERT_TRUE(opener);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EntryHost host;
        auto owner = std::make_unique<QWidget>();
        owner->show();
        QApplication::setActiveWindow(owner.get());
        lwcore::WindowRequest r;
        r.target = QStringLiteral("dlgTypeSet");
        r.modal = true;
        r.calls << lwcore::SetupCall{QStringLiteral("SetParentInfo"), {QVariant::fromValue<QObject *>(&host)}}
                << lwcore::SetupCall{QStringLiteral("Init"), {QStringLiteral("900K"), QStringLiteral("gDbAdo"),
                                                              QStringLiteral("Pub_TypeDetail"), false}};
        if (c.afterClosedEditor) {
            // Left with 退出 before the window system had made it the active window: the activation comes
            // after it was hidden, and the closed editor (deleted at the next opening's loop) is the active one.
            lwtest::driveModal([&] { opener(r); }, [](QWidget *w) {
                auto *d = qobject_cast<dlgTypeSet *>(w);
                if (!d)
                    return false;
                d->tbrTop_ButtonClick(QStringLiteral("Exit"));
                QApplication::setActiveWindow(d);
                return true;
            });
            ASSERT_NE(qobject_cast<dlgTypeSet *>(QApplication::activeWindow()), nullptr);
        }
        QString failure = QStringLiteral("not run");
        const lwtest::ModalRun run = lwtest::driveModal([&] { failure = opener(r); }, [&](QWidget *w) {
            auto *d = qobject_cast<dlgTypeSet *>(w);
            if (!d)
                return false;
            EXPECT_TRUE(d->isPicker());
            d->grdPage->setRow(d->grdPage->fixedRows() + 1);
            switch (c.ending) {
            case Ending::Select:
                d->tbrTop_ButtonClick(QStringLiteral("Select"));
                break;
            case Ending::Exit:
                d->tbrTop_ButtonClick(QStringLiteral("Exit"));
                break;
            case Ending::Close:
                d->close();
                break;
            case Ending::Hide:
                d->hide();
                break;
            case Ending::OwnerDeleted:
                owner.reset();
                break;
            }
            return true;
        });
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(run.shownClass, QStringLiteral("dlgTypeSet"));
        EXPECT_TRUE(run.acted);
        EXPECT_FALSE(run.forced);
        EXPECT_EQ(host.chosen, c.chosen);
        EXPECT_EQ(dlgTypeSet::current(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    lwcore::Registry::instance().clear();
}

TEST_F(TypeSetWindow, CodesAndNamesTheColumnCannotHoldAreRefusedNamingTheField)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    FlexGrid *g = d->grdPage;
    g->setEditable(1);
    const int r = g->fixedRows() + 2; // 丙, code 03
    struct Case {
        const char *name;
        const char *key;
        QString typed;
        const char16_t *message; // a part of the refusal; empty: stored
        QString stored;          // what the column holds after the edit
    };
    const Case cases[] = {
        {"a code another entry has", "Code", QStringLiteral("01"), u"“01”已经存在", QStringLiteral("03")},
        {"the same code with spaces around it", "Code", QStringLiteral(" 01 "), u"“01”已经存在", QStringLiteral("03")},
        {"a name longer than its column", "Name", QString(4990, QChar(u'名')), u"最多 100 个字符，输入了 4990 个", QStringLiteral("丙")},
        {"a code longer than its column", "Code", QString(60, QChar(u'9')), u"最多 50 个字符，输入了 60 个", QStringLiteral("03")},
        {"a new code with spaces is stored trimmed", "Code", QStringLiteral("  07 "), u"", QStringLiteral("07")},
        {"a name of the column's full length", "Name", QString(100, QChar(u'名')), u"", QString(100, QChar(u'名'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int col = g->colIndex(QString::fromLatin1(c.key));
        ASSERT_GE(col, 0);
        g->setRow(r);
        g->setCol(col);
        g->setEditText(c.typed);
        const QString message = QString::fromUtf16(c.message);
        lw::ScriptedMsgBox msg;
        if (!message.isEmpty())
            msg.answer(lw::vbOK);
        g->setRow(r - 1); // moving off the cell ends the edit as the grid ends it
        ASSERT_FALSE(g->isEditing());
        if (message.isEmpty()) {
            EXPECT_EQ(msg.count(), 0);
        } else {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(message)) << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("【"))) << msg.last().text.toStdString();
        }
        EXPECT_EQ(env.value(QStringLiteral("Select %1 From Pub_TypeDetail Where ID=9003").arg(QLatin1String(c.key))), c.stored);
        EXPECT_EQ(g->textMatrix(r, col), c.stored);
    }
}

// A duplicate-code look-up that fails proves nothing: the edit stops with the reason, as a code already taken
// does, instead of writing on as though no other entry had the code.
TEST_F(TypeSetWindow, ACodeWhoseDuplicateLookUpFailsIsNotStored)
{
    std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
    FlexGrid *g = d->grdPage;
    g->setEditable(1);
    const int r = g->fixedRows() + 2; // 丙, code 03
    // The list's table stops answering: a view of this connection that hides it and reads a table that is gone.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Temp View Pub_TypeDetail As Select * From lw_gone")));
    const int col = g->colIndex(u"Code");
    g->setRow(r);
    g->setCol(col);
    g->setEditText(QStringLiteral("01"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    g->setRow(r - 1);
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop View temp.Pub_TypeDetail")));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("无法检查“01”是否已经存在"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Code From Pub_TypeDetail Where ID=9003")), QStringLiteral("03"));
    EXPECT_EQ(g->textMatrix(r, col), QStringLiteral("03"));
}

TEST_F(TypeSetWindow, AnEmptyRowMadeByAddIsAskedAboutBeforeLeaving)
{
    struct Case {
        const char *name;
        int answer;        // to the question; 0: no question expected
        bool fill;         // a name is typed into the new row
        bool closed;
        const char *count; // entries of the list afterwards
    };
    const Case cases[] = {
        {"是 deletes the empty row", lw::vbYes, false, true, "3"},
        {"否 keeps it", lw::vbNo, false, true, "4"},
        {"取消 stays in the window", lw::vbCancel, false, false, "4"},
        {"a filled row is not asked about", 0, true, true, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID=900 And ID Not In (9001, 9002, 9003)"));
        std::unique_ptr<dlgTypeSet> d(open(QStringLiteral("900K")));
        d->show();
        FlexGrid *g = d->grdPage;
        g->setRow(g->rows() - 1);
        d->ProcType(2);
        ASSERT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=900")), QStringLiteral("4"));
        if (c.fill) {
            g->setEditable(1);
            const int col = g->colIndex(u"Name");
            g->setRow(g->rows() - 1);
            g->setCol(col);
            g->setEditText(QStringLiteral("丁"));
            bool cancel = false;
            d->grdPage_ValidateEdit(g->rows() - 1, col, &cancel);
            g->setTextMatrix(g->rows() - 1, col, g->editText());
        }
        lw::ScriptedMsgBox msg;
        if (c.answer)
            msg.answer(c.answer);
        d->close();
        EXPECT_EQ(msg.count(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("没有输入编码和名称"))) << msg.last().text.toStdString();
        }
        EXPECT_EQ(d->isVisible(), !c.closed);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_TypeDetail Where ObjID=900")), QString::fromLatin1(c.count));
        if (!c.closed) {
            lw::ScriptedMsgBox again;
            again.answer(lw::vbNo);
            d->close();
        }
    }
}

} // namespace

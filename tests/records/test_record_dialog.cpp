// The record browser dialog: the same list as the window host with what differs between the hosts; the
// main window's list commands (会员管理 by caption) and the dispatcher's family through a recording opener;
// the launchers' set-up (UseGroup 0 and 1); a picker handing the double-clicked row to a fake opener and
// leaving it unchanged when cancelled.
#include "RecordsEnv.h"

#include "core/Registry.h"
#include "designers/RegisterDesigners.h"
#include "designers/dlgDBStyle.h"
#include "core/mdlReg.h"
#include "fields/IPickerHost.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "records/PickTargets.h"
#include "records/dialog/RegisterRecordDialog.h"
#include "records/dialog/dlgCustomer.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/frmDocument.h"
#include "shell/Subsystems.h"
#include "shell/mdlNav.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <memory>

namespace {

// An opener that records what the pickers hand back.
class FakeOpener : public QWidget, public lwfields::IPickerHost {
public:
    // Each pick is stored as one "code|text|id" string; a code "ZC001", text "A" and id 7 give
    // "ZC001|A|7". The picker test builds the same shape from the row's Code, Name and ID cells
    // and compares with the joined list.
    void SetControlText(const QString &code, const QString &text, qint64 id) override
    {
        picks << QStringLiteral("%1|%2|%3").arg(code, text).arg(id);
    }
    // Returns 0 whatever was picked; nothing here depends on the message id.
    int GetMsgID() const override { return 0; }
    // Picks pile up in call order and nothing here clears them, so each picker case builds a fresh
    // opener.
    QStringList picks;
};

// Renders setup calls as "Member(arg,arg)" joined by spaces, the form the tables' expected strings
// use. An invalid QVariant prints "-" and a non-null QObject pointer prints "frmP", so
// SetupCall{"Init",{7,QVariant()}} gives "Init(7,-)".
QString callsText(const QList<lwcore::SetupCall> &calls)
{
    QStringList out;
    for (const lwcore::SetupCall &c : calls) {
        QStringList args;
        for (const QVariant &a : c.args)
            args << (a.isValid() ? (a.canConvert<QObject *>() && a.value<QObject *>() ? QStringLiteral("frmP") : a.toString())
                                 : QStringLiteral("-"));
        out << c.member + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return out.join(QLatin1Char(' '));
}

// The cell of a row by its column key.
struct FlexGridCells {
    // Held by reference, so the grid must outlive the helper.
    lw::ui::FlexGrid &g;
    explicit FlexGridCells(lw::ui::FlexGrid &grid) : g(grid) {}
    // A key with no column gives an empty string instead of reading column -1, so a missing column
    // shows up as a plain mismatch.
    QString operator()(int r, const char16_t *key) const
    {
        const int c = g.colIndex(key);
        return c < 0 ? QString() : g.textMatrix(r, c);
    }
};

// Helpers that read either host through its frmDocument, so the window and the dialog's core are
// read the same way.
class RecordDialog : public lwtest::RecordsEnv {
protected:
    // The keys of the top tool bar's buttons that are not hidden.
    static QString shownButtons(frmDocument &w)
    {
        QStringList out;
        // Only actions with a non-empty "Key" property count, so separators and unkeyed items
        // never reach the comparison.
        for (QAction *a : w.tbrTop->actions())
            if (a->isVisible() && !a->property("Key").toString().isEmpty())
                out << a->property("Key").toString();
        return out.join(',');
    }
    // Codes of the data rows, from the first non-fixed row on. They are sorted so that two hosts
    // listing the same records compare equal in any row order.
    static QStringList listedCodes(frmDocument &w)
    {
        QStringList out;
        const int col = w.grdPage->colIndex(u"Code");
        for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r)
            out << w.grdPage->textMatrix(r, col);
        out.sort();
        return out;
    }
};

TEST_F(RecordDialog, BothHostsListTheSameAndDifferOnlyWhereTheyShould)
{
    // Both hosts are opened on the same argument, 35, so every difference in the table comes from
    // the host and not the data.
    std::unique_ptr<frmDocument> window(frmDocument::Open(35));
    auto dialog = std::make_unique<dlgCustomer>();
    dialog->Init(35);
    dialog->Show(false);
    // The dialog's embedded frmDocument. The helpers take it exactly as they take the window.
    frmDocument &core = *dialog->core();
    // Each row pairs the window's value with the dialog's. Whether the pair must match or differ
    // is decided below by name.
    const struct {
        const char *what;
        QString window, dialog;
    } cases[] = {
        {"list", listedCodes(*window).join(','), listedCodes(core).join(',')},
        {"record type", QString::number(window->state().mlngGridType), QString::number(core.state().mlngGridType)},
        {"form name in settings", window->state().hostFormName, core.state().hostFormName},
        {"object name of the host", window->objectName(), dialog->objectName()},
        {"is a dialog", QString::number(qobject_cast<QDialog *>(window.get()) != nullptr), QString::number(qobject_cast<QDialog *>(dialog.get()) != nullptr)},
        {"title", window->windowTitle(), dialog->windowTitle()},
        {"tool-bar buttons shown", shownButtons(*window), shownButtons(core)},
        {"list menu with product entries", QString::number(window->state().productMenuEntries),
         QString::number(core.state().productMenuEntries)},
    };
    // Only the list, the record type and the title must agree. Form name, object name,
    // dialog-ness, shown buttons and the product menu count must all differ.
    const QStringList same{"list", "record type", "title"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (same.contains(QString::fromLatin1(c.what)))
            EXPECT_EQ(c.window, c.dialog);
        else
            EXPECT_NE(c.window, c.dialog);
    }
    // The dialog keys its settings under "dlgCustomer", the prefix the sum-row test below builds
    // its key from.
    EXPECT_EQ(core.state().hostFormName, QStringLiteral("dlgCustomer"));
    EXPECT_FALSE(listedCodes(core).isEmpty());
    // Record navigation, the set command and print preview are hidden in the dialog.
    for (const char *key : {"First", "Next", "Set", "PrintPreview"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(shownButtons(core).split(',').contains(QString::fromLatin1(key)));
    }
    // The ordering buttons follow the layout: they are shown exactly when the grid has an OrderNo
    // column, so the check holds whichever layout type 35 has.
    const bool ordered = core.grdPage->colIndex(u"OrderNo") >= 0;
    for (const char *key : {"Top", "Up", "Down", "Bottom"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(shownButtons(core).split(',').contains(QString::fromLatin1(key)), ordered);
    }
    // Adding and deleting stay available in the dialog.
    for (const char *key : {"Add", "Delete"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(shownButtons(core).split(',').contains(QString::fromLatin1(key)));
    }
    dialog->close();
}

TEST_F(RecordDialog, OnlyTheWindowStoresTheTabSumRow)
{
    // The dialog reads the sum row of the tab grid from the settings but leaves the stored value alone.
    std::unique_ptr<frmDocument> window(frmDocument::Open(35));
    auto dialog = std::make_unique<dlgCustomer>();
    dialog->Init(35);
    dialog->Show(false);
    const struct {
        const char *host;
        frmDocument *core;
        const char *stored;
    } cases[] = {{"frmDocument", window.get(), "1"}, {"dlgCustomer", dialog->core(), "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        // The key is the host's form name plus the control name, for example
        // "dlgCustomerchkShowPropSum".
        const QString key = QString::fromLatin1(c.host) + QStringLiteral("chkShowPropSum");
        // Seeding 0 first means the read after unload can only show "1" if Form_Unload wrote it.
        mdlReg::SetRegSetting(key, 0);
        c.core->chkShowPropSum->setChecked(true);
        // Both hosts take the new state as soon as the box is ticked; only the storing differs.
        EXPECT_EQ(c.core->state().mlngShowPropSum, 1);
        c.core->Form_Unload();
        // The default -1 would show as "-1" if the key were missing altogether.
        EXPECT_EQ(mdlReg::GetRegSetting(key, -1).toString(), QString::fromLatin1(c.stored));
    }
}

// The search fields of a record type, as its layout defines them.
QStringList searchKeysOf(int gridType)
{
    // These are the layout rows flagged SQLFlag = 1, in OrderNo order: the keys the search combo
    // is expected to hold as item data. A null recordset yields an empty list.
    QStringList out;
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select Key From GridDisp Where GridType=? And SQLFlag = 1 Order By OrderNo"),
                                         {gridType});
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        out << rs->Text(QStringLiteral("Key"));
    return out;
}

QStringList comboKeys(const QComboBox &box)
{
    QStringList out;
    // Reads item data, not item text, because the combo's entries are compared by field key.
    for (int i = 0; i < box.count(); ++i)
        out << box.itemData(i).toString();
    return out;
}

TEST_F(RecordDialog, AGroupWithItsOwnRecordTypeSwitchesTheDialogsList)
{
    auto dialog = std::make_unique<dlgCustomer>();
    dialog->Init(35);
    dialog->Show(false);
    frmDocument &core = *dialog->core();
    // The record type the dialog opened with. The steps expect to return to it.
    const int org = core.state().mlngGridType;
    ASSERT_NE(org, 0);
    // Picks a type that differs from the opening one: 5102, or 5103 when the dialog already opened
    // on 5102.
    const int own = org == 5102 ? 5103 : 5102;
    // Both preconditions are needed. Without search fields of its own, or with the same ones, the
    // combo check could not tell whether the switch happened.
    ASSERT_FALSE(searchKeysOf(own).isEmpty());
    ASSERT_NE(searchKeysOf(own), searchKeysOf(org));
    // Group 3 gets its own type. Group 2 gets -1, which the first step expects to be treated as no
    // type of its own.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=? Where ID=3"), {own}));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=-1 Where ID=2")));

    const struct {
        const char *name;
        const char *node;
        int type;
        QStringList codes;
    } steps[] = {
        {"a group without a type of its own keeps the opening type", "2K", org, {"ZC001", "ZC003"}},
        {"a group with its own type switches to it", "3K", own, {"ZC002"}},
        {"the root without one returns to the opening type", "1K", org, {"ZC001", "ZC002", "ZC003"}},
    };
    // The steps run in order, each starting from the state the previous click left. Nodes are
    // keyed "<group id>K".
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        core.treeGroup_NodeClick(core.treeGroup->node(QString::fromLatin1(s.node)));
        EXPECT_EQ(core.state().mlngGridType, s.type);
        EXPECT_EQ(comboKeys(*core.cmbField), searchKeysOf(s.type));
        // listedCodes sorts its result, so each expected code list is written sorted.
        EXPECT_EQ(listedCodes(core), s.codes);
    }
    // Already on the opening type, a group without one rebuilds nothing; the same own type rebuilds anyway.
    EXPECT_FALSE(core.ChangeGridTypeByGroup(2));
    EXPECT_TRUE(core.ChangeGridTypeByGroup(3));
    EXPECT_TRUE(core.ChangeGridTypeByGroup(3));
    EXPECT_EQ(core.state().mlngGridType, own);
    EXPECT_TRUE(core.ChangeGridTypeByGroup(99)); // no such group: back to the opening type
    EXPECT_EQ(core.state().mlngGridType, org);
    dialog->close();

    // The window host keeps its one record type.
    std::unique_ptr<frmDocument> window(frmDocument::Open(35));
    // The same click in the window host leaves its type alone.
    window->treeGroup_NodeClick(window->treeGroup->node(QStringLiteral("3K")));
    EXPECT_EQ(window->state().mlngGridType, org);
}

// What the screen designer showed when a group command opened it, and the type it handed back.
struct GroupDesignerSeen {
    bool opened = false;
    bool groupMode = false;
    int baseType = 0;
    int preselected = 0;
    QString groupName;
    int chosen = 0;
};

// Answers the screen designer that `host` opens next: OK with the last type of its list, or Close. The
// returned timer is the caller's to delete (the designer may never open).
QTimer *answerGroupDesigner(QWidget *host, bool ok, GroupDesignerSeen *seen)
{
    // The timer is parented to the host, so it also goes with the host. The caller's unique_ptr
    // deletes it first in the tests here.
    auto *timer = new QTimer(host);
    timer->setInterval(5);
    // The test reads seen straight after WinCmdMsg returns, so this callback has to run while the
    // command is still executing.
    QObject::connect(timer, &QTimer::timeout, host, [host, ok, seen, timer] {
        dlgDBStyle *d = host->findChild<dlgDBStyle *>();
        // No designer, or one not yet visible: keep polling on the 5 ms interval.
        if (!d || !d->isVisible())
            return;
        // Stopped before anything else, so one designer is answered once.
        timer->stop();
        seen->opened = true;
        // Taken before any row is chosen, so preselected is what the designer opened with.
        seen->groupMode = d->groupMode();
        seen->baseType = d->groupGridType();
        seen->preselected = d->objID();
        seen->groupName = d->groupName();
        // With OK and at least one data row, the last row is chosen. chosen is read after that, so
        // it is the type OK stores; with Close it is just the current selection.
        if (ok && d->grdPage->rows() > d->grdPage->fixedRows())
            d->grdPage->setRow(d->grdPage->rows() - 1);
        seen->chosen = d->objID();
        // Clicking "OK" or "Close" through the tool-bar handler ends the designer.
        d->tbrToolBar_ButtonClick(ok ? QStringLiteral("OK") : QStringLiteral("Close"));
    });
    timer->start();
    return timer;
}

// 设置分组录入界面 (1903) and 设置选定分组录入界面 (1904) from the group tree's menu: the screen designer in
// group mode over the record type the dialog opened with, the group's own type preselected and its name
// shown; OK stores the chosen type in the current group, in the clicked group with its subgroups, or in
// every group from the single root; Close stores nothing; a user who is no administrator is refused first.
TEST_F(RecordDialog, GroupsGetTheEntryScreenChosenInTheDesigner)
{
    // Registers the designers so the group commands can open dlgDBStyle.
    lwdesigners::registerDesigners();
    {
        // An empty popup context must still list both group commands.
        lwrecords::PopupContext none;
        QList<int> ids;
        for (const lwrecords::PopupEntry &e : lwrecords::PopupMenuEntries(0, none))
            ids << e.id;
        EXPECT_TRUE(ids.contains(1903) && ids.contains(1904));
    }
    auto dialog = std::make_unique<dlgCustomer>();
    dialog->Init(35);
    dialog->Show(false);
    frmDocument &core = *dialog->core();
    const int org = core.state().mlngGridType;
    ASSERT_NE(org, 0);
    // Renders groups 1 to 3 as "id:type", with a null type shown as 0, e.g. "1:0 2:0 3:5102".
    auto groupTypes = [this] {
        return env.query(QStringLiteral("Select ID || ':' || Coalesce(GridType, 0) From Equip_Group Where ID In (1, 2, 3) Order By ID"))
            .join(QLatin1Char(' '));
    };
    // The cases depend on each other. The Close case expects group 3 still to hold the type the
    // first case stored.
    const struct {
        const char *name;
        const char *node; // the group clicked before the command
        int command;
        bool ok;
        const char *groupName;
        int preselected; // -1: the designer's own choice
        const char *after; // "<id>:<type>" of groups 1, 2 and 3, with X for the chosen type
    } cases[] = {
        {"1903 on a group with its own type", "3K", 1903, true, "生产", org, "1:0 2:0 3:X"},
        {"1903 closed without a choice", "2K", 1903, false, "办公", -1, "1:0 2:0 3:X"},
        {"1904 on a group: it and its subgroups", "2K", 1904, true, "办公", -1, "1:0 2:X 3:X"},
        {"1904 on the single root: every group", "1K", 1904, true, nullptr, -1, "1:X 2:X 3:X"},
    };
    // Reset first: every group gets 0, then group 3 gets the opening type, which the first case
    // expects preselected.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=0")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=? Where ID=3"), {org}));
    // Declared outside the loop, so a Close case keeps the last OK's type when building its
    // expectation.
    int chosen = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *node = core.treeGroup->node(QString::fromLatin1(c.node));
        ASSERT_TRUE(node);
        core.treeGroup_NodeClick(node);
        core.treeGroup->selectNode(node);
        GroupDesignerSeen seen;
        std::unique_ptr<QTimer> answer(answerGroupDesigner(&core, c.ok, &seen));
        // Records message boxes. The administrator cases expect none.
        lw::ScriptedMsgBox msg;
        dialog->WinCmdMsg(c.command);
        EXPECT_TRUE(msg.calls().isEmpty());
        ASSERT_TRUE(seen.opened);
        EXPECT_TRUE(seen.groupMode);
        EXPECT_EQ(seen.baseType, org);
        // A null groupName marks the root case, where the expected name is the node's own text.
        EXPECT_EQ(seen.groupName, c.groupName ? QString::fromUtf8(c.groupName) : node->text(0));
        if (c.preselected >= 0) {
            EXPECT_EQ(seen.preselected, c.preselected);
        }
        if (c.ok)
            chosen = seen.chosen;
        // Guards the X substitution against a 0 type.
        ASSERT_NE(chosen, 0);
        EXPECT_EQ(groupTypes(), QString::fromLatin1(c.after).replace(QLatin1Char('X'), QString::number(chosen)));
        EXPECT_EQ(core.findChild<dlgDBStyle *>(), nullptr); // the designer is gone
    }

    // A user who is no administrator: the administrator message, no designer, nothing stored.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=0")));
    // From here on the user lacks administrator rights.
    loginBrowseOnly();
    {
        GroupDesignerSeen seen;
        std::unique_ptr<QTimer> answer(answerGroupDesigner(&core, true, &seen));
        lw::ScriptedMsgBox msg;
        // Answers the refusal message so the command can return.
        msg.answer(lw::vbOK);
        dialog->WinCmdMsg(1903);
        // Lets pending events run, so a designer that did appear could be answered and noticed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(seen.opened);
        ASSERT_EQ(msg.calls().size(), 1);
        // Exactly one message, the administrator text, and the group types stay all 0.
        EXPECT_EQ(msg.calls().first().text, lwrecords::AdministratorText());
        EXPECT_EQ(groupTypes(), QStringLiteral("1:0 2:0 3:0"));
    }
    dialog->close();
}

// The window host offers the entry screens of its one record type.
TEST_F(RecordDialog, TheWindowsGroupsGetTheirEntryScreenToo)
{
    lwdesigners::registerDesigners();
    std::unique_ptr<frmDocument> window(frmDocument::Open(35));
    ASSERT_TRUE(window);
    QTreeWidgetItem *node = window->treeGroup->node(QStringLiteral("2K"));
    ASSERT_TRUE(node);
    window->treeGroup_NodeClick(node);
    window->treeGroup->selectNode(node);
    GroupDesignerSeen seen;
    std::unique_ptr<QTimer> answer(answerGroupDesigner(window.get(), true, &seen));
    window->WinCmdMsg(1903);
    ASSERT_TRUE(seen.opened);
    // The window's designer is based on its mlngBaseGridType, not a fixed number.
    EXPECT_EQ(seen.baseType, window->state().mlngBaseGridType);
    // Group 2 now holds the type the designer handed back.
    EXPECT_EQ(env.query(QStringLiteral("Select Coalesce(GridType, 0) From Equip_Group Where ID=2")).join(QString()),
              QString::number(seen.chosen));
}

TEST_F(RecordDialog, KeepsItsSizePerRecordTypeAndOpener)
{
    FakeOpener editor;
    // The opener is identified by this object name, so sizes saved for it are kept apart from
    // those of a dialog opened alone.
    editor.setObjectName(QStringLiteral("dlgInputEx"));
    {
        dlgCustomer first;
        first.Init(35);
        first.Show(false);
        first.resize(731, 457);
        first.close();
    }
    const struct {
        const char *name;
        QWidget *opener;
        // Alone, the dialog reopens at the 731x457 it was left at. Under the named opener it gets
        // 960x620 instead.
        QSize size;
    } cases[] = {
        {"the same record type opened alone again", nullptr, QSize(731, 457)},
        {"the same record type as another opener's picker", &editor, QSize(960, 620)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dlgCustomer again;
        again.Init(35, c.opener);
        again.Show(false);
        EXPECT_EQ(again.size(), c.size);
        again.reject();
    }
}

TEST_F(RecordDialog, MainWindowCommandsSetUpTheSharedDialog)
{
    const struct {
        int id;
        const char *caption;
        const char *calls;
        bool modal, consumed;
    } cases[] = {
        {1043, "人事资料", "Init(7,-)", false, false},
        {1161, "", "InitEx(4018,DBTblList,-) SetShowNav(true) SetShowProp(true)", false, false},
        {1189, "会员管理", "SetMsgID(1189) Init(3,-) SetShowProp(false) SetParm(会员管理)", false, true},
        {1189, "供应商管理", "SetMsgID(1189) Init(1,-) SetShowProp(false) SetParm(供应商管理)", false, true},
        {1189, "医疗机构", "SetMsgID(1189) InitEx(1021,DBTblList,-) SetShowNav(true)", false, true},
        {1189, "别的", "SetMsgID(1189) Init(2,-) SetShowProp(false) SetParm(别的)", false, true},
        {1192, "员工管理", "SetMsgID(1192) Init(7,-) SetShowProp(false)", false, true},
        {1198, "技师管理", "SetMsgID(1198) InitEx(604,DBTblList,-) SetShowProp(false) SetShowNav(true) SetLoadAll(1) SetParm(技师管理)",
         false, true},
        {1213, "客户管理", "Init(2,-)", false, false},
        {1213, "签约单位", "Init(2,-) SetParm(签约单位)", false, false},
        {1219, "PD", "InitEx(5036,DBTblList,-)", true, false},
    };
    // The registered handlers reach the dialog's opener; a recording one stands in for it.
    lwcore::Registry &r = lwcore::Registry::instance();
    // Cleared first, then a recording opener for "dlgCustomer" is added before the handlers are
    // registered. Each request is stored and an empty string is returned.
    r.clear();
    QList<lwcore::WindowRequest> opened;
    r.addWindowOpener(QStringLiteral("dlgCustomer"), [&opened](const lwcore::WindowRequest &w) {
        opened << w;
        return QString();
    });
    mdlSystem::registerRecordDialog();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.caption);
        const lwcore::CommandHandler *handler = r.command(c.id);
        ASSERT_TRUE(handler);
        opened.clear();
        lwcore::CommandRequest req;
        req.id = c.id;
        req.caption = QString::fromUtf8(c.caption);
        // The handler's return value: true for 1189, 1192 and 1198, false for the others.
        EXPECT_EQ((*handler)(req), c.consumed);
        // Exactly one opening per command, whose calls and modality are compared as text.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(callsText(opened.first().calls), QString::fromUtf8(c.calls));
        EXPECT_EQ(opened.first().modal, c.modal);
    }
    // The dispatcher's record lists (family 1) go to the same opener: 资产管理 of page 18 among them.
    for (int id : {1714, 1220, 1310}) {
        SCOPED_TRACE(id);
        opened.clear();
        mdlNav::WinCmdMsg(id);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first().target, QStringLiteral("dlgCustomer"));
        EXPECT_TRUE(callsText(opened.first().calls).contains(QStringLiteral("Init"))) << callsText(opened.first().calls).toStdString();
    }
    // Restores the real registry. The check after it shows the dlgCustomer opener is registered
    // again.
    lwshell::ResetRegistryForTests();
    EXPECT_TRUE(r.windowOpener(QStringLiteral("dlgCustomer")));
}

TEST_F(RecordDialog, LauncherSetUp)
{
    // A non-null opener, so its argument prints as "frmP" in every expected call list.
    FakeOpener opener;
    const struct {
        mdlDoc::PickerKind kind;
        int multi;
        const char *text;
        bool useGroup;
        const char *calls;
        bool ownerIsOpener;
    } cases[] = {
        {mdlDoc::PickerKind::DBTblSel, 0, "", false, "InitEx(4018,DBTblList,frmP) SetShowNav(true) SetHideToolBar(1) SetShowProp(false)", false},
        {mdlDoc::PickerKind::DBTblSelEx, 0, "", false, "InitEx(4139,DBTblList,frmP) SetShowNav(true) SetShowProp(false)", false},
        {mdlDoc::PickerKind::EquipSel, 1, "UseState='在用'", false,
         "Init(6,frmP) SetHideToolBar(1) SetMulInsert(1) SetShowProp(false) SetSqlCont(UseState='在用')", false},
        {mdlDoc::PickerKind::EmpSel, 0, "", false, "Init(7,frmP) SetShowProp(false) SetMulInsert(0)", false},
        {mdlDoc::PickerKind::UserSel, 2, "", true, "InitEx(523,DBTblList,frmP) SetShowNav(true) SetMulInsert(2) SetHideToolBar(1)", false},
        {mdlDoc::PickerKind::UserSel, 2, "", false, "InitEx(533,DBTblList,frmP) SetShowNav(false) SetMulInsert(2) SetHideToolBar(1)", false},
        {mdlDoc::PickerKind::UserSelEx, 0, "", true, "InitEx(5121,DBTblList,frmP) SetShowNav(true) SetShowTree(1) SetHideToolBar(1)", true},
        {mdlDoc::PickerKind::UserSelEx, 0, "", false, "InitEx(533,DBTblList,frmP) SetShowNav(false) SetHideToolBar(1)", true},
        {mdlDoc::PickerKind::CustomerSel, 0, "签约单位", false, "Init(2,frmP) SetParm(签约单位) SetHideToolBar(1) SetMulInsert(0) SetShowProp(false)", false},
        {mdlDoc::PickerKind::CustomerSel, 0, "", false, "Init(2,frmP) SetHideToolBar(1) SetMulInsert(0) SetShowProp(false)", false},
        {mdlDoc::PickerKind::VenderSel, 1, "", false, "Init(1,frmP) SetHideToolBar(1) SetShowProp(false) SetMulInsert(1)", false},
    };
    for (const auto &c : cases) {
        // The trace calls PickerCalls again without the out-parameter, so a failing case shows its
        // own call list.
        SCOPED_TRACE(callsText(mdlDoc::PickerCalls(c.kind, {&opener, c.multi, QString::fromUtf8(c.text), c.useGroup})).toStdString());
        // Starts from the opposite of the expected value, so the check below proves PickerCalls
        // wrote the flag.
        bool ownerIsOpener = !c.ownerIsOpener;
        // The parameter block is opener, multi-insert count, text and use-group flag. With
        // use-group the user pickers switch to 523 and 5121 with navigation, and only UserSelEx
        // makes the opener the owner.
        const auto calls = mdlDoc::PickerCalls(c.kind, {&opener, c.multi, QString::fromUtf8(c.text), c.useGroup}, &ownerIsOpener);
        EXPECT_EQ(callsText(calls), QString::fromUtf8(c.calls));
        EXPECT_EQ(ownerIsOpener, c.ownerIsOpener);
    }
}

// Openers of goods: a bill editor (lines), a window with goods fields, a window with goods lines only.
class GoodsBill : public QWidget, public lwrecords::IGoodsLineTarget {
public:
    // Records a line as code, name, add-row flag and amount. The catalogue case expects "0 1",
    // meaning no new row and one unit.
    bool InsertMtl(const clsMtl &goods, bool bAddRow) override
    {
        got << QStringLiteral("line %1 %2 %3 %4").arg(goods.Code, goods.name).arg(bAddRow).arg(goods.Amount());
        return true;
    }
    // Replace reports failure and SetMtl ignores the goods, so only InsertMtl can show up in got.
    bool ReplaceMtl(const clsMtl &) override { return false; }
    void SetMtl(const clsMtl &) override {}
    QStringList got;
};
// Also a FakeOpener, so it serves as a picker host. m_fields decides whether its goods fields
// accept the item.
class GoodsFields : public FakeOpener, public lwrecords::IInsertMtl {
public:
    explicit GoodsFields(bool hasFields) : m_fields(hasFields) {}
    // Without goods fields the call records nothing and returns false. The cases expect the goods
    // then to arrive through InsertMtl as a tab line.
    bool SetMtl(lwfields::PickedGoods &g) override
    {
        if (m_fields)
            got << QStringLiteral("fields %1 %2 %3").arg(g.code, g.name).arg(g.id);
        return m_fields;
    }
    bool InsertMtl(lwfields::PickedGoods &g) override
    {
        got << QStringLiteral("tab %1 %2").arg(g.code, g.name);
        return true;
    }
    bool InsertMtlEx(const QString &, const QString &, const QString &) override { return false; }
    QStringList got;

private:
    bool m_fields;
};

TEST_F(RecordDialog, AGoodsItemFromTheCatalogueReachesItsOpener)
{
    // Goods 77 with code PJ-01 gives the id the fields case expects.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (77, 'PJ-01', '主轴轴承', 80, 95)")));
    GoodsBill bill;
    GoodsFields fields(true), linesOnly(false);
    const struct {
        const char *name;
        QWidget *opener;
        QStringList *got;
        const char *code;
        bool taken;
        const char *expected;
    } cases[] = {
        {"a bill editor adds one unit, its duplicate test on", &bill, &bill.got, "PJ-01", true,
         "line PJ-01 主轴轴承 0 1"},
        {"goods fields are filled", &fields, &fields.got, "PJ-01", true, "fields PJ-01 主轴轴承 77"},
        {"without goods fields a line of the tab", &linesOnly, &linesOnly.got, "PJ-01", true, "tab PJ-01 主轴轴承"},
        {"a code of no goods changes nothing", &fields, &fields.got, "NO-SUCH", false, ""},
        {"no opener", nullptr, nullptr, "PJ-01", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fields opener serves two cases, so its record is cleared each time.
        if (c.got)
            c.got->clear();
        // DeliverGoods reports whether an opener took the goods. An unknown code and a null opener
        // both give false.
        EXPECT_EQ(mdlDoc::DeliverGoods(c.opener, QString::fromUtf8(c.code)), c.taken);
        if (c.got) {
            EXPECT_EQ(c.got->join(','), QString::fromUtf8(c.expected));
        }
    }
    // The field buttons' goods opener is the catalogue, modal.
    QList<QList<lwcore::SetupCall>> shown;
    // The runner stub records the setup calls instead of showing a picker. It is reset right after
    // the one call.
    mdlDoc::SetPickerRunnerForTests([&shown](const QList<lwcore::SetupCall> &calls, QWidget *) { shown << calls; });
    mdlDoc::RegisterPickers();
    // RegisterPickers installs the goods entry in the field pickers; calling it with the fields
    // opener goes through the stub.
    ASSERT_TRUE(mdlControl::Pickers().goods);
    EXPECT_TRUE(mdlControl::Pickers().goods(&fields));
    mdlDoc::SetPickerRunnerForTests({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(callsText(shown.first()), QStringLiteral("ShowGoodsSel(frmP,1)"));
}

TEST_F(RecordDialog, ACodeListEntryFillsTheFieldOrLeavesIt)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (901, 'JLDW', '计量单位')")));
    // The entries are inserted against their order. TypeListEntries returns them by OrderNo: 台 (1)
    // before 套 (2).
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo) Values (9012, 901, '套', 2), (9011, 901, '台', 1)")));
    EXPECT_EQ(mdlDoc::TypeListEntries(901), (QStringList{QStringLiteral("台"), QStringLiteral("套")}));
    FakeOpener host;
    lwfields::ControlItems panel;
    panel.SetForm(&host, nullptr);
    panel.AddCtrl(0, QStringLiteral("JLDW"), QStringLiteral("单位"), 0, 0, 1000, 300);
    lwfields::ControlItem *field = panel.GetItem(QStringLiteral("JLDW"));
    ASSERT_TRUE(field);
    // The field's tag carries the type list id; the chooser is expected to be asked for 901.
    field->SetTag(QStringLiteral("901"));
    const struct {
        const char *name;
        const char *choice;
        bool taken;
        const char *text;
    } cases[] = {
        {"an entry chosen fills the field", "套", true, "套"},
        {"cancelled leaves it", "", false, "套"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 askedFor = 0;
        QString current;
        // The stub captures the list id and the field's current text and returns the scripted
        // choice. An empty choice stands for cancel.
        mdlDoc::SetTypeListChooserForTests([&](qint64 id, const QString &text) {
            askedFor = id;
            current = text;
            return QString::fromUtf8(c.choice);
        });
        const QString before = field->Text();
        EXPECT_EQ(mdlDoc::EditCtrlTypeList(&host, &panel, field), c.taken);
        EXPECT_EQ(askedFor, 901);
        // The chooser is handed the field's text from before the edit.
        EXPECT_EQ(current, before);
        EXPECT_EQ(field->Text(), QString::fromUtf8(c.text));
    }
    mdlDoc::SetTypeListChooserForTests({});
}

TEST_F(RecordDialog, PickerHandsTheChosenRowToItsOpenerOrNothing)
{
    const struct {
        const char *name;
        bool pick;
        int multi;
        bool closes;
    } cases[] = {
        {"a double click hands the row over and closes", true, 0, true},
        {"multi-insert stays open", true, 1, false},
        {"closed without a choice hands nothing", false, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener opener;
        auto dialog = std::make_unique<dlgCustomer>();
        // The EquipSel calls are applied one by one, the same path the window opener would take.
        // Multi-insert comes from the case.
        for (const lwcore::SetupCall &call : mdlDoc::PickerCalls(mdlDoc::PickerKind::EquipSel, {&opener, c.multi, QString(), false}))
            ASSERT_TRUE(dialog->ApplyCall(call, nullptr)) << call.member.toStdString();
        dialog->Show(false);
        frmDocument &core = *dialog->core();
        ASSERT_TRUE(dialog->isVisible());
        FlexGridCells cells(*core.grdPage);
        // The last data row is the one handed over.
        const int row = core.grdPage->rows() - 1;
        ASSERT_GE(row, core.grdPage->fixedRows()) << "the picker lists the cards";
        // Built in FakeOpener's "code|text|id" form from the row's cells, or empty when nothing
        // should be handed.
        const QString expected = c.pick ? cells(row, u"Code") + QLatin1Char('|') + cells(row, u"Name") + QLatin1Char('|') + cells(row, u"ID")
                                        : QString();
        EXPECT_FALSE(cells(row, u"ID").isEmpty());
        const int before = core.grdPage->rows();
        if (c.pick) {
            core.grdPage->setRow(row);
            core.grdPage_DblClick();
        } else {
            dialog->reject();
        }
        EXPECT_EQ(opener.picks.join(','), expected);
        // A single pick closes the picker; multi-insert keeps it open for further picks.
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        if (c.pick) {
            // After a double-click the handed row is removed from the list, in both modes.
            EXPECT_EQ(core.grdPage->rows(), before - 1); // the handed row leaves the list
        }
    }
}

} // namespace

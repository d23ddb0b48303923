// The "..." buttons of field panels: the action of each list key, the pickers reached through their
// openers with the host and caption they need (and the status note while one is missing), the file
// action with and without the shared folder (same-named files, a folder that cannot be made, cancel),
// code-list and subject choices taken from "code|name" nodes, and the department tree's preselection.
#include "../users/AccountEnv.h"

#include "core/mdlAccountParm.h"
#include "core/mdlSystemProgress.h"
#include "fields/ControlItems.h"
#include "fields/IPickerHost.h"
#include "fields/mdlControlPickers.h"
#include "fields/mdlControlReactions.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;
using mdlControl::ButtonAction;

namespace {

// Test host for the file action: GetRelPath hands back relPath as the share sub-folder, and
// setFileName stores the path it is given. The "<unset>" start value lets a test tell a run that
// never called setFileName from one that set an empty name. 1203 is the message id the department
// test expects the tree picker to receive.
class PickerTestHost : public QWidget, public IPickerHost {
public:
    void SetControlText(const QString &, const QString &, qint64) override {}
    int GetMsgID() const override { return 1203; }
    QString GetRelPath() const override { return relPath; }
    void setFileName(const QString &f) override { fileName = f; }
    QString relPath;
    QString fileName = QStringLiteral("<unset>");
};

// Each test swaps out process-wide state (picker openers, progress hooks, share flag and path, the
// department flag) in SetUp and puts it back in TearDown, so no test leaks settings into the next.
class FieldPickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The panel reports this host as its form; the openers are expected to receive exactly
        // this widget.
        panel.SetForm(&host, nullptr);
        savedOpeners = mdlControl::Pickers();
        // Emptying every opener means any picker a test does not set counts as missing, which is
        // the path that posts a status note.
        mdlControl::Pickers() = {};
        mdlSystem::ProgressHooks hooks;
        // Status notes from the panel are collected here instead of reaching a status bar, so
        // tests can compare them exactly.
        hooks.status = [this](const QString &t) { statusNotes << t; };
        savedHooks = mdlSystem::SetProgressHooks(hooks);
        savedShare = gUseServerShare;
        savedSharePath = gServerSharePath;
        savedDept = gUseSysUGruopDept;
    }
    void TearDown() override
    {
        mdlControl::Pickers() = savedOpeners;
        mdlSystem::SetProgressHooks(savedHooks);
        gUseServerShare = savedShare;
        gServerSharePath = savedSharePath;
        gUseSysUGruopDept = savedDept;
    }
    // Kind -1 adds a label, which is looked up with GetLableItem; any other kind is looked up with
    // GetItem under the same field name.
    ControlItem *add(int kind, const char *field, const QString &caption = QString())
    {
        panel.AddCtrl(kind, QString::fromLatin1(field), caption, 0, 0, 1000, 300);
        return kind == -1 ? panel.GetLableItem(QString::fromLatin1(field)) : panel.GetItem(QString::fromLatin1(field));
    }
    // The field's button (the panel keeps the field item first under the name).
    ControlItem *button(const char *field)
    {
        // The field name is matched case-insensitively and only against button items. With no
        // match this returns nullptr, which the tests guard against before clicking.
        for (const auto &it : panel.items()) {
            if (it->ControlType == kKindButton && it->FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return it.get();
        }
        return nullptr;
    }
    // Goes through CtrlItems_Click, the same route a user's click takes, so the button's key
    // classification and opener lookup are all exercised.
    void click(const char *field) { mdlControl::CtrlItems_Click(&panel, button(field)); }

    lwtest::AccountEnv env;
    PickerTestHost host;
    ControlItems panel;
    QStringList statusNotes;
    mdlControl::PickerOpeners savedOpeners;
    mdlSystem::ProgressHooks savedHooks;
    QString savedShare, savedSharePath;
    int savedDept = 0;
};

// "filepath" and "GDPath" both give File. "address" and the empty key, which appear in no other
// entry, both fall to Dictionary.
TEST(PickerKeys, ActionOfEachListKey)
{
    const struct {
        const char *key;
        ButtonAction action;
    } cases[] = {
        {"filepath", ButtonAction::File},       {"GDPath", ButtonAction::File},
        {"customer", ButtonAction::Customer},   {"vender", ButtonAction::Vender},
        {"y_corpname", ButtonAction::Vender},   {"j_corpname", ButtonAction::CustomerNoCaption},
        {"clcode", ButtonAction::Goods},        {"htcode", ButtonAction::EditTypeList},
        {"projname", ButtonAction::EditTypeList}, {"xmname", ButtonAction::ProjectSel},
        {"zlcode", ButtonAction::ContractSel},  {"zlname", ButtonAction::ContractSel},
        {"empman", ButtonAction::Employee},     {"userlistsee", ButtonAction::Employee},
        {"subname", ButtonAction::Subject},     {"department", ButtonAction::Department},
        {"address", ButtonAction::Dictionary},  {"", ButtonAction::Dictionary},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(mdlControl::ClassifyButton(QString::fromLatin1(c.key)), c.action);
    }
}

// The openers record whether they got the host, the multi-select flag and the caption. A vender
// caption comes from a label named "vender" when the panel has one and is empty otherwise.
// "j_corpname" reaches the customer picker with no caption.
TEST_F(FieldPickers, OpenersGetTheHostAndCaption)
{
    QStringList calls;
    auto &o = mdlControl::Pickers();
    o.customer = [&](QWidget *h, int multi, const QString &cap) {
        calls << QStringLiteral("customer:%1:%2:%3").arg(h == &host).arg(multi).arg(cap);
        return true;
    };
    o.vender = [&](QWidget *h, int multi, const QString &cap) {
        calls << QStringLiteral("vender:%1:%2:%3").arg(h == &host).arg(multi).arg(cap);
        return true;
    };
    o.employee = [&](QWidget *h, int multi) {
        calls << QStringLiteral("employee:%1:%2").arg(h == &host).arg(multi);
        return true;
    };
    const struct {
        const char *field;
        const char *label; // a "vender" label on the panel, or nullptr
        const char *call;
    } cases[] = {
        {"lrman", nullptr, "employee:1:0"},
        {"y_corpname", "供货单位", "vender:1:0:供货单位"},
        {"y_corpname", nullptr, "vender:1:0:"},
        {"j_corpname", nullptr, "customer:1:0:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        // The panel is cleared each time so a "vender" label added for one case cannot give a
        // caption to the next.
        panel.Clear();
        calls.clear();
        if (c.label)
            add(-1, "vender", QString::fromUtf8(c.label));
        add(0, c.field);
        add(kKindButton, c.field);
        ASSERT_NE(button(c.field), nullptr);
        click(c.field);
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(c.call)});
    }
    // With every needed opener set, no missing-picker note is posted.
    EXPECT_TRUE(statusNotes.isEmpty());
}

// No opener is set here, so each click posts exactly one note naming the picker it lacks.
TEST_F(FieldPickers, AMissingPickerSaysSoInTheStatusBar)
{
    const struct {
        const char *field;
        const char *note;
    } cases[] = {{"customer", "【客户选择】在此版本中尚未提供"}, {"clcode", "【商品目录】在此版本中尚未提供"},
                 {"zlcode", "【合同选择】在此版本中尚未提供"}, {"color", "【代码表】在此版本中尚未提供"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        panel.Clear();
        statusNotes.clear();
        ControlItem *f = add(0, c.field);
        add(kKindButton, c.field);
        lw::ScriptedMsgBox msg;
        // The "color" field takes the dictionary path, which first asks whether to create a code
        // list for the field.
        const bool dictionary = QString::fromLatin1(c.field) == QLatin1String("color");
        if (dictionary)
            msg.answer(lw::vbCancel); // the field has no code list yet: the user declines to create one
        click(c.field);
        EXPECT_EQ(statusNotes, QStringList{QString::fromUtf8(c.note)});
        if (dictionary) {
            EXPECT_EQ(msg.count(), 1);
            EXPECT_EQ(f->Tag().toString(), QStringLiteral("0"));
        }
    }
}

// The stub records the request and returns a scripted answer. typeListId gives 37 for "address"
// and 0 for any other name.
TEST_F(FieldPickers, CodeListAndSubjectChoices)
{
    mdlControl::TypeSetRequest seen;
    mdlControl::TypeSetChoice answer;
    mdlControl::Pickers().typeSet = [&](const mdlControl::TypeSetRequest &r) {
        seen = r;
        return answer;
    };
    mdlControl::Pickers().typeListId = [](const QString &name) { return name == QLatin1String("address") ? 37 : 0; };
    const struct {
        const char *field;
        const char *tag;
        bool accepted, hasNode;
        const char *node;
        const char *key;
        bool tree, readMode;
        const char *text;
    } cases[] = {
        {"address", "", true, true, "01|北京", "37K", true, false, "北京"},
        {"address", "", true, true, "上海", "37K", true, false, "上海"},
        {"address", "", false, true, "01|北京", "37K", true, false, "旧值"},
        {"address", "", true, false, "", "37K", true, false, "旧值"},
        {"newaddress", "197", true, true, "", "197K", false, true, "西安"},
        {"subname", "", true, true, "1001|现金", "191K", true, false, "现金"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        panel.Clear();
        ControlItem *f = add(0, c.field);
        f->SetText(QStringLiteral("旧值"));
        f->SetTag(QString::fromLatin1(c.tag));
        add(kKindButton, c.field);
        // Reset for each case so a field set by an earlier case cannot carry over.
        answer = {};
        answer.accepted = c.accepted;
        answer.tree = c.tree;
        answer.hasNode = c.hasNode;
        answer.nodeText = QString::fromUtf8(c.node);
        answer.id = 5;
        answer.name = QStringLiteral("西安"); // the grid's current row
        click(c.field);
        EXPECT_EQ(seen.key, QString::fromLatin1(c.key));
        EXPECT_EQ(seen.showTree, c.tree);
        EXPECT_EQ(seen.readMode, c.readMode);
        EXPECT_EQ(f->Text(), QString::fromUtf8(c.text));
    }
    // After the loop, seen holds the last request, the subject one, which names its own table; the
    // subject field's tag ends empty.
    EXPECT_EQ(seen.table, QStringLiteral("CW_SubjectNew"));
    EXPECT_EQ(panel.GetItem(QStringLiteral("subname"))->Tag().toString(), QString());
}

// With the share flag "0" the field shows the full chosen path. With "1" the file is copied into
// share/rel, and a same-named file raises a question: No copies under "report(1).doc", Yes
// overwrites, and Cancel changes nothing.
TEST_F(FieldPickers, FileAction)
{
    QTemporaryDir src, share;
    ASSERT_TRUE(src.isValid() && share.isValid());
    const QString chosen = src.filePath(QStringLiteral("report.doc"));
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("new");
    }
    const QString rel = QStringLiteral("2024/12");
    const QString existing = share.filePath(QStringLiteral("2024/12/report.doc"));
    const struct Case {
        const char *what;
        const char *useShare;
        bool sameName;
        int answer; // to the replace question, 0 when none is asked
        bool cancelFile;
        const char *text, *fileName;
        bool copied; // the chosen file's content reached the share under the shown name
    } cases[] = {
        {"no share: full path", "0", false, 0, false, "FULL", "report", false},
        {"share: copied", "1", false, 0, false, "report.doc", "report", true},
        {"share: same name kept, new name", "1", true, lw::vbNo, false, "report(1).doc", "report(1)", true},
        {"share: same name replaced", "1", true, lw::vbYes, false, "report.doc", "report", true},
        {"share: same name, cancelled", "1", true, lw::vbCancel, false, "", "", false},
        {"file dialog cancelled", "1", false, 0, true, "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The share is emptied and the rel folder recreated, so no case sees a copy made by an
        // earlier one.
        QDir(share.path()).removeRecursively();
        QDir().mkpath(share.filePath(rel));
        if (c.sameName) {
            QFile f(existing);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        gUseServerShare = QString::fromLatin1(c.useShare);
        gServerSharePath = share.path();
        host.relPath = rel;
        host.fileName = QStringLiteral("<unset>");
        panel.Clear();
        ControlItem *f = add(0, "FilePath");
        add(kKindButton, "FilePath");
        add(0, "FileExt");
        add(0, "FileName");
        add(0, "RelPath");
        lw::ScriptedMsgBox msg;
        if (c.cancelFile)
            msg.cancelFile();
        else
            msg.answerFile(chosen);
        if (c.answer)
            msg.answer(c.answer);
        click("FilePath");
        // "FULL" marks the case whose expected text is the chosen path, which is only known at run
        // time.
        const QString expectText = QString::fromLatin1(c.text) == QLatin1String("FULL") ? chosen : QString::fromUtf8(c.text);
        EXPECT_EQ(f->Text(), expectText);
        EXPECT_EQ(panel.GetItem(QStringLiteral("FileName"))->Text(), QString::fromUtf8(c.fileName));
        // Every case that fills the field also fills the extension and the relative path and
        // passes the full chosen path to the host; the rest leave all of them empty.
        const bool done = !expectText.isEmpty();
        EXPECT_EQ(panel.GetItem(QStringLiteral("FileExt"))->Text(), done ? QStringLiteral("doc") : QString());
        EXPECT_EQ(panel.GetItem(QStringLiteral("RelPath"))->Text(), done ? rel : QString());
        EXPECT_EQ(host.fileName, done ? chosen : QStringLiteral("<unset>"));
        if (c.copied) {
            QFile copy(share.filePath(rel + QLatin1Char('/') + expectText));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), QByteArray("new"));
        }
        // The old file keeps its content unless the replace question was answered Yes.
        if (c.sameName && c.answer != lw::vbYes) {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old"));
        }
    }
}

// The share path names a plain file, so the folder under it cannot be made. Two prompts are
// answered (the file choice and the failure message), and the field and the host keep their old
// values.
TEST_F(FieldPickers, ShareFolderThatCannotBeMade)
{
    QTemporaryDir src;
    const QString chosen = src.filePath(QStringLiteral("a.doc"));
    QFile(chosen).open(QIODevice::WriteOnly);
    gUseServerShare = QStringLiteral("1");
    // A plain file stands where the shared folder should be.
    gServerSharePath = chosen;
    host.relPath = QStringLiteral("sub");
    ControlItem *f = add(0, "FilePath");
    add(kKindButton, "FilePath");
    f->SetText(QStringLiteral("旧文件.doc"));
    lw::ScriptedMsgBox msg;
    msg.answerFile(chosen).answer(lw::vbOK);
    click("FilePath");
    ASSERT_EQ(msg.count(), 2);
    EXPECT_EQ(msg.last().text, QStringLiteral("创建文件失败，请确定服务器是否开放了文件上传权限，正确设置服务器共享问题！"));
    EXPECT_EQ(f->Text(), QStringLiteral("旧文件.doc"));
    EXPECT_EQ(host.fileName, QStringLiteral("<unset>"));
}

// Copying a folder fails. The failure is the second prompt, and the field, FileName and the host
// stay unchanged.
TEST_F(FieldPickers, AFailedCopyIsShownAndChangesNothing)
{
    QTemporaryDir src, share;
    // A folder chosen as the file: it cannot be copied.
    const QString chosen = src.filePath(QStringLiteral("folder.doc"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    gUseServerShare = QStringLiteral("1");
    gServerSharePath = share.path();
    ControlItem *f = add(0, "FilePath");
    add(kKindButton, "FilePath");
    add(0, "FileName");
    f->SetText(QStringLiteral("旧文件.doc"));
    lw::ScriptedMsgBox msg;
    msg.answerFile(chosen).answer(lw::vbOK);
    click("FilePath");
    ASSERT_EQ(msg.count(), 2);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("文件复制失败")));
    EXPECT_EQ(f->Text(), QStringLiteral("旧文件.doc"));
    EXPECT_EQ(panel.GetItem(QStringLiteral("FileName"))->Text(), QString());
    EXPECT_EQ(host.fileName, QStringLiteral("<unset>"));
}

TEST_F(FieldPickers, DepartmentTreePreselectsTheShownGroup)
{
    // With this flag set, the department button opens the tree picker on Sys_UGroup instead of a
    // code list.
    gUseSysUGruopDept = 1;
    QList<qint64> groups;
    mdlControl::Pickers().treeSel = [&](QWidget *h, int msgId, qint64 group, const QString &table, int all) {
        EXPECT_EQ(h, &host);
        EXPECT_EQ(msgId, 1203);
        EXPECT_EQ(table, QStringLiteral("Sys_UGroup"));
        EXPECT_EQ(all, 0);
        groups << group;
        return true;
    };
    // Kind 1 gives a combo-box field. The group passed to the picker is the current item's data, 4
    // for "行政部".
    ControlItem *dept = add(1, "department");
    add(kKindButton, "department");
    ASSERT_TRUE(dept->cmbBox());
    dept->cmbBox()->addItem(QStringLiteral("财务部"), qint64(3));
    dept->cmbBox()->addItem(QStringLiteral("行政部"), qint64(4));
    dept->cmbBox()->setCurrentIndex(1);
    click("department");
    panel.Clear();
    // A plain text field passes group 0, even though its text names a department.
    ControlItem *plain = add(0, "department");
    add(kKindButton, "department");
    plain->SetText(QStringLiteral("财务部"));
    click("department");
    EXPECT_EQ(groups, (QList<qint64>{4, 0}));
}

} // namespace

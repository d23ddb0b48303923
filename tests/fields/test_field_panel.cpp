// The field panel: names of the widgets it creates, look-ups by field name, duplicate codes, multi-line
// fields beyond the host's boxes, enabling and locking, clearing, moving and scrolling.
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "fields/ControlItems.h"
#include "fields/FieldUpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace lwfields;

namespace {

// Fixture that points error logging at a temporary directory. It builds a host form whose frame
// fraMain holds the panel's fields, plus three host plain-text boxes, txtRemark0 to txtRemark2,
// under the form.
class FieldPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logDir.isValid());
        // The temporary directory must exist with its Log subfolder before logging is pointed at
        // it.
        ASSERT_TRUE(QDir(logDir.path()).mkpath(QStringLiteral("Log")));
        mdlFile::SetErrorLogProgramFolder(logDir.path());
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmHost"));
        frame = new QFrame(form.get());
        frame->setObjectName(QStringLiteral("fraMain"));
        for (int i = 0; i < 3; ++i) {
            auto *box = new QPlainTextEdit(form.get());
            box->setObjectName(QStringLiteral("txtRemark%1").arg(i));
        }
        panel.SetForm(form.get(), frame);
        // The host's three plain-text boxes are given to the panel for multi-line fields; the test
        // with four such fields shows the panel making a box of its own beyond them.
        panel.SetRemarkTextBox(form.get(), 3);
    }
    void TearDown() override { mdlFile::SetErrorLogProgramFolder(QString()); }
    // Reads nothing back if the log cannot be opened, so an absent log counts as nothing logged.
    QString errorLog() const
    {
        QFile f(mdlFile::ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Every field is added at the same twips geometry with the caption "标题". The created widget is
    // returned, or null when the add is refused.
    QWidget *add(int kind, const QString &code, int isMul = 0)
    {
        return panel.AddCtrl(kind, code, QStringLiteral("标题"), 120, 240, 1200, 300, isMul);
    }
    QTemporaryDir logDir;
    std::unique_ptr<QWidget> form;
    QFrame *frame = nullptr;
    ControlItems panel;
};

TEST_F(FieldPanel, NamesOfCreatedWidgetsAndLookups)
{
    struct Case {
        int kind;
        const char *name;
    } cases[] = {
        {kKindCaption, "lblfraMainEmpMan"}, {kKindText, "fraMainEmpMan"}, {kKindButton, "cmdfraMainEmpMan"},
        {kKindUpDown, "updfraMainEmpMan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *w = add(c.kind, QStringLiteral("empman"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name).replace(QStringLiteral("EmpMan"), QStringLiteral("empman")));
        // Every created widget is placed in the frame given to SetForm.
        EXPECT_EQ(w->parentWidget(), frame);
    }
    EXPECT_EQ(panel.Count(), 3); // the caption is kept apart
    // Look-ups by code ignore case, so "EmpMan", "EMPMAN" and "empMan" all find it. GetItem
    // returns the first counted item with that code, which is the text field.
    ControlItem *item = panel.GetItem(QStringLiteral("EmpMan"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ControlType, kKindText); // added first
    EXPECT_EQ(panel.GetItemCtrl(QStringLiteral("EMPMAN")), item->txtBox());
    ASSERT_NE(panel.GetLableItem(QStringLiteral("empMan")), nullptr);
    EXPECT_EQ(static_cast<QLabel *>(panel.GetLableItem(QStringLiteral("empman"))->mCtrl())->text(), QStringLiteral("标题"));
    EXPECT_EQ(panel.Item(2)->ControlType, kKindButton);
    // IsExist compares object names with case, so the upper-cased name is not found.
    EXPECT_TRUE(panel.IsExist(QStringLiteral("cmdfraMainempman")));
    EXPECT_FALSE(panel.IsExist(QStringLiteral("CMDFRAMAINEMPMAN")));
    EXPECT_EQ(panel.Item(QStringLiteral("nothing")), nullptr);
    // An index past Count, such as 9 with three items, gives null.
    EXPECT_EQ(panel.Item(9), nullptr);
    EXPECT_FALSE(panel.RemoveCtrl(QStringLiteral("nothing")));
    EXPECT_EQ(panel.GetItem(QStringLiteral("other")), nullptr);
}

TEST_F(FieldPanel, GeometryInTwips)
{
    QWidget *text = add(kKindText, QStringLiteral("assetname"));
    QWidget *combo = add(kKindCombo, QStringLiteral("deptname"));
    // Left, top, width and height are twips converted through TwipsToPixels for the form; for
    // example, 1200 twips becomes the width.
    EXPECT_EQ(text->geometry(), QRect(mdlReg::TwipsToPixels(form.get(), 120), mdlReg::TwipsToPixels(form.get(), 240),
                                      mdlReg::TwipsToPixels(form.get(), 1200), mdlReg::TwipsToPixels(form.get(), 300)));
    EXPECT_EQ(combo->height(), combo->sizeHint().height()); // a drop-down keeps its own height
}

TEST_F(FieldPanel, DuplicateCodesAndKindsWithoutAControl)
{
    ASSERT_NE(add(kKindText, QStringLiteral("assetcode")), nullptr);
    struct Case {
        int kind;
        const char *code;
        bool logged;
    } cases[] = {
        {kKindText, "assetcode", true},  {kKindCombo, "AssetCode", true}, {kKindDate, "assetcode", true},
        {kKindPicture, "photo", false}, {17, "odd", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(add(c.kind, QString::fromLatin1(c.code)), nullptr);
        EXPECT_EQ(errorLog().contains(QString::fromLatin1(c.code)), c.logged);
    }
    // Only the first "assetcode" field remains.
    EXPECT_EQ(panel.Count(), 1);
    // Two panels on one form in frames of different names hold the same codes.
    auto *other = new QFrame(form.get());
    other->setObjectName(QStringLiteral("fraOther"));
    ControlItems second;
    second.SetForm(form.get(), other);
    EXPECT_NE(second.AddCtrl(kKindText, QStringLiteral("assetcode"), QString(), 0, 0, 100, 100), nullptr);
}

TEST_F(FieldPanel, MultiLineFieldsBeyondTheHostsBoxes)
{
    const char *codes[] = {"memo", "remark", "spec", "note"};
    for (const char *code : codes)
        ASSERT_NE(add(kKindText, QString::fromLatin1(code), 1), nullptr);
    // Four multi-line fields are made: three on the host's boxes and one on a box the panel
    // creates, so txtRemark(3) exists as well.
    EXPECT_EQ(panel.RemarkCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ControlItem *item = panel.GetItem(QString::fromLatin1(codes[i]));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Key, QString::fromLatin1(codes[i]));
        EXPECT_EQ(item->txtBoxMul(), panel.txtRemark(i));
        // GetItemCtrl gives null for multi-line fields; they are reached through txtBoxMul.
        EXPECT_EQ(panel.GetItemCtrl(QString::fromLatin1(codes[i])), nullptr);
        EXPECT_FALSE(panel.txtRemark(i)->isHidden());
        item->SetText(QStringLiteral("第%1行\n第二行").arg(i));
        EXPECT_EQ(item->Text(), QStringLiteral("第%1行\n第二行").arg(i));
    }
    // Clear removes the box the panel made, never the host's own.
    QPlainTextEdit *host = panel.txtRemark(0);
    panel.Clear();
    // After Clear, the host's box keeps its parent and its text, and only the three host boxes
    // remain under the form.
    EXPECT_EQ(host->parentWidget(), form.get());
    EXPECT_EQ(host->toPlainText(), QStringLiteral("第0行\n第二行"));
    EXPECT_EQ(form->findChildren<QPlainTextEdit *>().size(), 3);
    EXPECT_EQ(panel.Count(), 0);
}

TEST_F(FieldPanel, EnableByFieldList)
{
    for (const char *code : {"a", "b", "c"})
        add(kKindText, QString::fromLatin1(code));
    struct Case {
        const char *list;
        bool a, b, c;
    } cases[] = {
        {"a|b|c", false, false, false}, {"a|b|c|", false, false, false}, {"", true, true, true},
        {"|B||", true, false, true},    {"x|c", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // Each case starts with every field enabled, so only the listed fields are disabled.
        panel.EnalbleAll(true);
        panel.EnalbleByField(QString::fromLatin1(c.list), false);
        EXPECT_EQ(panel.GetItem(QStringLiteral("a"))->Enabled(), c.a);
        EXPECT_EQ(panel.GetItem(QStringLiteral("b"))->Enabled(), c.b);
        EXPECT_EQ(panel.GetItem(QStringLiteral("c"))->Enabled(), c.c);
    }
}

TEST_F(FieldPanel, EnableAllAndLockAll)
{
    add(kKindCaption, QStringLiteral("qty"));
    // GetItem skips captions, so with only the caption added, "qty" finds nothing.
    ControlItem *text = panel.GetItem(QStringLiteral("qty"));
    EXPECT_EQ(text, nullptr);
    add(kKindText, QStringLiteral("qty"));
    add(kKindUpDown, QStringLiteral("qty"));
    add(kKindCombo, QStringLiteral("unit"));
    add(kKindDate, QStringLiteral("regdate"));
    add(kKindCheck, QStringLiteral("isused"));
    add(kKindButton, QStringLiteral("dept"));
    add(kKindText, QStringLiteral("memo"), 1);
    text = panel.GetItem(QStringLiteral("qty"));
    // The up-down shares "qty" with the text field, so it is fetched by its object name instead.
    ControlItem *updown = panel.Item(QStringLiteral("updfraMainqty"));
    ControlItem *combo = panel.GetItem(QStringLiteral("unit"));
    ControlItem *memo = panel.GetItem(QStringLiteral("memo"));

    // LockAll(true) makes text boxes read-only but leaves them enabled with the window colour.
    // Drop-downs are locked but stay enabled. Dates, check boxes and buttons are disabled. The
    // multi-line field is not made read-only, and the up-down stays enabled.
    panel.LockAll(true);
    EXPECT_TRUE(text->txtBox()->isReadOnly());
    EXPECT_TRUE(text->Enabled());
    EXPECT_TRUE(HasWindowBackground(text->mCtrl()));
    EXPECT_TRUE(combo->Enabled());
    EXPECT_TRUE(combo->editor()->locked());
    EXPECT_FALSE(panel.GetItem(QStringLiteral("regdate"))->Enabled());
    EXPECT_FALSE(panel.GetItem(QStringLiteral("isused"))->Enabled());
    EXPECT_FALSE(panel.GetItem(QStringLiteral("dept"))->Enabled());
    EXPECT_FALSE(memo->txtBoxMul()->isReadOnly());
    EXPECT_TRUE(updown->mCtrl()->isEnabled());
    // A locked drop-down ignores typing.
    const QString before = combo->Text();
    // A key typed into a locked drop-down leaves its text unchanged.
    QTest::keyClick(combo->cmbBox(), 'k');
    EXPECT_EQ(combo->Text(), before);
    panel.LockAll(false);
    EXPECT_FALSE(text->txtBox()->isReadOnly());
    EXPECT_FALSE(combo->editor()->locked());
    EXPECT_TRUE(panel.GetItem(QStringLiteral("regdate"))->Enabled());

    // EnalbleAll(false) greys text fields and drop-downs and disables the check box. Enalble then
    // reads false, and it reads true again after EnalbleAll(true).
    panel.EnalbleAll(false);
    EXPECT_FALSE(panel.Enalble());
    EXPECT_FALSE(text->Enabled());
    EXPECT_FALSE(HasWindowBackground(text->mCtrl()));
    EXPECT_FALSE(HasWindowBackground(combo->mCtrl()));
    EXPECT_FALSE(panel.GetItem(QStringLiteral("isused"))->Enabled());
    EXPECT_TRUE(updown->mCtrl()->isEnabled()); // up-downs and captions stay as they are
    EXPECT_TRUE(panel.GetLableItem(QStringLiteral("qty"))->mCtrl()->isEnabled());
    panel.EnalbleAll(true);
    EXPECT_TRUE(panel.Enalble());
    EXPECT_TRUE(HasWindowBackground(text->mCtrl()));
}

TEST_F(FieldPanel, ClearTextAndClearCombox)
{
    add(kKindText, QStringLiteral("name"));
    add(kKindCombo, QStringLiteral("unit"));
    add(kKindCheck, QStringLiteral("isused"));
    add(kKindText, QStringLiteral("memo"), 1);
    auto fill = [&] {
        panel.GetItem(QStringLiteral("name"))->SetText(QStringLiteral("n"));
        panel.GetItem(QStringLiteral("unit"))->SetText(QStringLiteral("台"));
        panel.GetItem(QStringLiteral("isused"))->SetText(QStringLiteral("1"));
        panel.GetItem(QStringLiteral("memo"))->SetText(QStringLiteral("m"));
    };
    fill();
    // ClearCombox empties drop-downs only; the text field keeps "n".
    panel.ClearCombox();
    EXPECT_EQ(panel.GetItem(QStringLiteral("unit"))->Text(), QString());
    EXPECT_EQ(panel.GetItem(QStringLiteral("name"))->Text(), QStringLiteral("n"));
    fill();
    // ClearText empties single- and multi-line text fields and drop-downs, but the check box keeps
    // "1".
    panel.ClearText();
    EXPECT_EQ(panel.GetItem(QStringLiteral("name"))->Text(), QString());
    EXPECT_EQ(panel.GetItem(QStringLiteral("memo"))->Text(), QString());
    EXPECT_EQ(panel.GetItem(QStringLiteral("unit"))->Text(), QString());
    EXPECT_EQ(panel.GetItem(QStringLiteral("isused"))->Text(), QStringLiteral("1"));
    ControlItems empty;
    // On a panel with no fields, both calls leave Count at 0.
    empty.ClearText();
    empty.Clear();
    EXPECT_EQ(empty.Count(), 0);
}

TEST_F(FieldPanel, MoveStepScrollsFieldsAndCaptions)
{
    QWidget *caption = add(kKindCaption, QStringLiteral("name"));
    QWidget *text = add(kKindText, QStringLiteral("name"));
    panel.RowHeight = 300;
    const int captionY = caption->y();
    const int textY = text->y();
    // Two rows of 300 twips give the 600-twip shift expected here.
    const int step = mdlReg::TwipsToPixels(form.get(), 600);
    // MoveStep(-2) moves fields and captions alike by that shift, and MoveStep(2) brings them
    // back.
    EXPECT_TRUE(panel.MoveStep(-2));
    EXPECT_EQ(caption->y(), captionY - step);
    EXPECT_EQ(text->y(), textY - step);
    EXPECT_TRUE(panel.MoveStep(2));
    EXPECT_EQ(text->y(), textY);
    panel.RowHeight = 1 << 20;
    // A move of 4096 rows of 1048576 twips each is refused with false, and nothing moves.
    EXPECT_FALSE(panel.MoveStep(1 << 12));
    EXPECT_EQ(text->y(), textY);
}

TEST_F(FieldPanel, SetContainerMovesFieldsOnly)
{
    QWidget *caption = add(kKindCaption, QStringLiteral("name"));
    QWidget *text = add(kKindText, QStringLiteral("name"));
    auto *other = new QFrame(form.get());
    // SetContainer moves only the fields to the new container; captions stay in the frame, and
    // frameParent still reports the frame.
    panel.SetContainer(other);
    EXPECT_EQ(text->parentWidget(), other);
    EXPECT_EQ(caption->parentWidget(), frame);
    EXPECT_EQ(panel.frameParent(), frame);
}

TEST_F(FieldPanel, RemoveAndClear)
{
    add(kKindText, QStringLiteral("a"));
    add(kKindButton, QStringLiteral("a"));
    add(kKindText, QStringLiteral("b"));
    add(kKindCaption, QStringLiteral("b"));
    // Counted items here are text "a", button "a" and text "b", so Item(2) is the button and
    // Item(3) is text "b"; the caption is not counted.
    QWidget *button = panel.Item(2)->mCtrl();
    QWidget *b = panel.Item(3)->mCtrl();
    EXPECT_TRUE(panel.Remove(3)); // the item only: the widget stays
    EXPECT_EQ(b->parentWidget(), frame);
    EXPECT_EQ(panel.GetItem(QStringLiteral("b")), nullptr);
    // RemoveCtrl, unlike Remove, also detaches the widget, leaving it with no parent.
    EXPECT_TRUE(panel.RemoveCtrl(2));
    EXPECT_EQ(button->parentWidget(), nullptr);
    EXPECT_EQ(panel.Count(), 1);
    EXPECT_EQ(panel.GetItem(QStringLiteral("a"))->ControlType, kKindText);
    // Clear also removes captions and takes their labels out of the frame.
    panel.Clear();
    EXPECT_EQ(panel.Count(), 0);
    EXPECT_EQ(panel.GetLableItem(QStringLiteral("b")), nullptr);
    EXPECT_EQ(frame->findChild<QLabel *>(), nullptr);
    // The names are free again for the next build.
    EXPECT_NE(add(kKindText, QStringLiteral("a")), nullptr);
}

} // namespace

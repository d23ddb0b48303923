// One field control of each kind: what Text, Value, Enabled, Visible and Tag read and write, the
// background colours, and the events the control passes to its panel (keys the host swallows or
// replaces, Validate that keeps the focus, drop-downs that take no typing, up-down clicks).
#include "fields/ControlItems.h"
#include "fields/FieldUpDown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <QCompleter>
#include <QFocusEvent>
#include <memory>

using namespace lwfields;

namespace {

// Fixture that gives each test its own host form and panel. Every event the panel raises is
// recorded by kind in events, and a test can also inspect or rewrite the same event through
// onEvent.
class FieldControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns the form through unique_ptr, so it is destroyed when the test ends; a
        // test that hands it to another owner must give it back into form before returning.
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("frmHost"));
        form->resize(800, 600);
        // The second argument is null here, whereas the panel tests pass a frame.
        panel.SetForm(form.get(), nullptr);
        // The kind is recorded before onEvent runs, so events lists every event even when no
        // onEvent is set. onEvent takes the event by reference, so it can change keyAscii, keyCode
        // or cancel, and the tests below show the control acting on the changed values.
        panel.setEventHandler([this](FieldEvent &ev) {
            events.push_back(ev.kind);
            if (onEvent)
                onEvent(ev);
        });
    }
    // The code serves as both key and caption. Captions are returned by code through GetLableItem
    // because they are not counted. Every other kind is the newest counted item, Item(Count()), so
    // Item indexes from 1.
    ControlItem *add(int kind, const QString &code, int dataType = 0, int cmbStyle = 0)
    {
        panel.AddCtrl(kind, code, code, 100, 100, 1500, 300, 0, dataType, 0, cmbStyle);
        return kind == kKindCaption ? panel.GetLableItem(code) : panel.Item(panel.Count());
    }
    std::unique_ptr<QWidget> form;
    ControlItems panel;
    std::vector<FieldEventKind> events;
    std::function<void(FieldEvent &)> onEvent;
};

TEST_F(FieldControls, CheckBoxTextWrites)
{
    ControlItem *item = add(kKindCheck, QStringLiteral("isused"));
    ASSERT_NE(item, nullptr);
    // Every case first writes "1", so a refused write shows as Text still reading "1": "5" and
    // "-1" are refused, "1.6" is taken and reads "2", "0.5" reads "0", text with no leading number
    // such as "abc" or "" reads "0", and "1abc" reads "1".
    struct Case {
        const char *text;
        bool taken;
        const char *after; // Text read afterwards, starting from ticked
    } cases[] = {
        {"1", true, "1"},    {"0", true, "0"},      {"", true, "0"},    {"abc", true, "0"},
        {"2", true, "2"},    {"1.6", true, "2"},    {"0.5", true, "0"}, {"5", false, "1"},
        {"-1", false, "1"}, {"1abc", true, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Returning to ticked each round means each case is judged from the same starting state.
        ASSERT_TRUE(item->SetText(QStringLiteral("1")));
        EXPECT_EQ(item->SetText(QString::fromUtf8(c.text)), c.taken);
        EXPECT_EQ(item->Text(), QString::fromLatin1(c.after));
        // Value must agree with Text as an integer; for example, after "1.6" both read 2.
        EXPECT_EQ(item->Value().toInt(), QString::fromLatin1(c.after).toInt());
    }
    // SetValue(3) is refused like SetText("5"), so the unticked state from SetValue(0) remains.
    EXPECT_TRUE(item->SetValue(0));
    EXPECT_EQ(item->chkBox()->checkState(), Qt::Unchecked);
    EXPECT_FALSE(item->SetValue(3));
    EXPECT_EQ(item->Text(), QStringLiteral("0"));
}

// Starting from the third state "2", three clicks give 1, 0 and 1. The user's cycle never returns
// to "2", although a write can set it.
TEST_F(FieldControls, UserClickOnCheckBoxNeverGreys)
{
    ControlItem *item = add(kKindCheck, QStringLiteral("isused"));
    ASSERT_TRUE(item->SetText(QStringLiteral("2")));
    item->chkBox()->click();
    EXPECT_EQ(item->Text(), QStringLiteral("1"));
    item->chkBox()->click();
    EXPECT_EQ(item->Text(), QStringLiteral("0"));
    item->chkBox()->click();
    EXPECT_EQ(item->Text(), QStringLiteral("1"));
}

TEST_F(FieldControls, DateTextWrites)
{
    ControlItem *date = add(kKindDate, QStringLiteral("regdate"));
    ControlItem *stamp = add(kKindDate, QStringLiteral("lastdate"), 1);
    ASSERT_TRUE(date && stamp);
    // A dataType of 1 gives a picker shown down to the second; the field added with the default
    // type reads as a date alone.
    EXPECT_EQ(stamp->dtp()->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Each round starts from 2020-01-02 (08:30 on the stamp). Text that is not a real date, such
    // as month 13, 30 February, letters or an empty string, leaves that value. A plain date gives
    // midnight on the stamp, and a time written to the date-only field is dropped.
    struct Case {
        const char *text;
        const char *dateAfter;
        const char *stampAfter;
    } cases[] = {
        {"2024-03-05", "2024-03-05", "2024-03-05 00:00:00"},
        {"2024-13-01", "2020-01-02", "2020-01-02 08:30:00"},
        {"2024-02-30", "2020-01-02", "2020-01-02 08:30:00"},
        {"letters", "2020-01-02", "2020-01-02 08:30:00"},
        {"", "2020-01-02", "2020-01-02 08:30:00"},
        {"2024-03-05 14:15:16", "2024-03-05", "2024-03-05 14:15:16"},
        {"1901-01-01", "1901-01-01", "1901-01-01 00:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(date->SetValue(QDate(2020, 1, 2)));
        ASSERT_TRUE(stamp->SetValue(QDateTime(QDate(2020, 1, 2), QTime(8, 30))));
        // The result of SetText is not checked here; only what Text reads afterwards is compared.
        date->SetText(QString::fromUtf8(c.text));
        stamp->SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(date->Text(), QString::fromLatin1(c.dateAfter));
        EXPECT_EQ(stamp->Text(), QString::fromLatin1(c.stampAfter));
    }
    // Value's type follows the data type: a date for the plain field, a date-time for the stamp.
    EXPECT_EQ(date->Value().typeId(), QMetaType::QDate);
    EXPECT_EQ(stamp->Value().typeId(), QMetaType::QDateTime);
    // A string that does not parse as a date is refused by SetValue.
    EXPECT_FALSE(date->SetValue(QStringLiteral("no date")));
}

// While a date is typed in its box, the keys the box leaves to its parent (a modifier pressed alone, as
// the first half of Ctrl+A or of a shifted key, a function key) end there: they once went round between
// the box and the picker until the program ran out of stack. The typed date is read afterwards as usual.
TEST_F(FieldControls, KeysTheTypedDateBoxLeavesEndThere)
{
    ControlItem *date = add(kKindDate, QStringLiteral("begindate"));
    ASSERT_TRUE(date);
    form->show();
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Ctrl alone", Qt::Key_Control, Qt::NoModifier},
        {"Shift alone", Qt::Key_Shift, Qt::NoModifier},
        {"Alt alone", Qt::Key_Alt, Qt::NoModifier},
        {"F2", Qt::Key_F2, Qt::NoModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round resets the value, so Text can only read 2020-01-01 if the typed entry was
        // taken.
        ASSERT_TRUE(date->SetValue(QDate(2026, 12, 14)));
        // A partial date typed into the picker brings up a line edit named after the field code
        // plus "_typed", which holds the text being typed.
        QTest::keyClicks(date->dtp(), QStringLiteral("2020-01-0"));
        auto *box = date->dtp()->findChild<QLineEdit *>(QStringLiteral("begindate_typed"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        // Once to the picker (where focus may have stayed) and once to the box itself.
        QTest::keyClick(date->dtp(), c.key, c.modifiers);
        QTest::keyClick(box, c.key, c.modifiers);
        // Replacing the partial text with a full date and pressing Return commits it; the box
        // hides and Text reads the typed date.
        box->setText(QStringLiteral("2020-01-01"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(date->Text(), QStringLiteral("2020-01-01"));
    }
}

TEST_F(FieldControls, EmptyReadsAndIgnoredWritesByKind)
{
    ControlItem *combo = add(kKindCombo, QStringLiteral("deptname"));
    // A button, an up-down and a caption may share the code of a drop-down; all four adds succeed
    // on one panel.
    ControlItem *button = add(kKindButton, QStringLiteral("deptname"));
    ControlItem *updown = add(kKindUpDown, QStringLiteral("deptname"));
    ControlItem *caption = add(kKindCaption, QStringLiteral("deptname"));
    ASSERT_TRUE(combo && button && updown && caption);
    EXPECT_EQ(combo->ControlType, kKindCombo);
    EXPECT_EQ(button->ControlType, kKindButton);
    EXPECT_EQ(updown->ControlType, kKindUpDown);
    EXPECT_EQ(caption->ControlType, kKindCaption);

    // A drop-down's value is its text: Value is empty and writing it changes nothing.
    combo->cmbBox()->addItem(QStringLiteral("财务部"), qint64(5000000000LL));
    combo->SetText(QStringLiteral("财务部"));
    EXPECT_EQ(combo->cmbBox()->currentData().toLongLong(), 5000000000LL);
    EXPECT_FALSE(combo->Value().isValid());
    combo->SetValue(QStringLiteral("别的"));
    EXPECT_EQ(combo->Text(), QStringLiteral("财务部"));
    // Text that is not in the list is kept as written, with no current entry (index -1).
    combo->SetText(QStringLiteral("不在列表中"));
    EXPECT_EQ(combo->Text(), QStringLiteral("不在列表中"));
    EXPECT_EQ(combo->cmbBox()->currentIndex(), -1);

    // For buttons, up-downs and captions, Text, Value and Tag read empty and their writes are
    // ignored. SetVisible(false) is remembered, so Visible reads false, yet the widget itself is
    // not hidden.
    for (ControlItem *item : {button, updown, caption}) {
        SCOPED_TRACE(item->Key.toStdString());
        item->SetText(QStringLiteral("x"));
        item->SetValue(7);
        item->SetTag(QStringLiteral("t"));
        item->SetVisible(false);
        EXPECT_EQ(item->Text(), QString());
        EXPECT_FALSE(item->Value().isValid());
        EXPECT_FALSE(item->Tag().isValid());
        EXPECT_FALSE(item->Visible());
        EXPECT_FALSE(item->mCtrl()->isHidden());
    }
    // The button shows as its text the caption that add passes, which is the code.
    EXPECT_EQ(static_cast<QToolButton *>(button->cmdButton())->text(), QStringLiteral("deptname"));
    EXPECT_TRUE(button->Enabled());
    button->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
    // An up-down reports Enabled as false from the start, and SetEnabled(false) leaves its widget
    // enabled. Its maximum is 10000.
    EXPECT_FALSE(updown->Enabled());
    updown->SetEnabled(false);
    EXPECT_TRUE(updown->mCtrl()->isEnabled());
    EXPECT_EQ(updown->updDown()->maximum(), 10000);
}

TEST_F(FieldControls, BackgroundFollowsEnabledAndVisible)
{
    ControlItem *text = add(kKindText, QStringLiteral("assetname"));
    ControlItem *combo = add(kKindCombo, QStringLiteral("deptname"));
    // For both a single-line box and a drop-down, disabling drops the window background and
    // enabling brings it back.
    for (ControlItem *item : {text, combo}) {
        SCOPED_TRACE(item->Key.toStdString());
        item->SetEnabled(false);
        EXPECT_FALSE(item->Enabled());
        EXPECT_FALSE(HasWindowBackground(item->mCtrl()));
        item->SetEnabled(true);
        EXPECT_TRUE(item->Enabled());
        EXPECT_TRUE(HasWindowBackground(item->mCtrl()));
    }
    // A single-line box also greys when hidden, and shows the window colour again when shown, even
    // while disabled; a drop-down keeps its colour.
    text->SetEnabled(false);
    text->SetVisible(true);
    EXPECT_TRUE(HasWindowBackground(text->mCtrl()));
    text->SetVisible(false);
    EXPECT_FALSE(text->Visible());
    EXPECT_FALSE(HasWindowBackground(text->mCtrl()));
    combo->SetVisible(false);
    EXPECT_TRUE(HasWindowBackground(combo->mCtrl()));
}

TEST_F(FieldControls, TagOfTextDropDownPickerAndCheck)
{
    // For these four kinds a Tag of 42 reads back as "42", unlike buttons, up-downs and captions,
    // whose Tag stays empty.
    for (int kind : {kKindText, kKindCombo, kKindDate, kKindCheck}) {
        SCOPED_TRACE(kind);
        ControlItem *item = add(kind, QStringLiteral("f%1").arg(kind));
        ASSERT_NE(item, nullptr);
        item->SetTag(42);
        EXPECT_EQ(item->Tag().toString(), QStringLiteral("42"));
    }
}

TEST_F(FieldControls, HostSwallowsOrReplacesTypedKeys)
{
    ControlItem *text = add(kKindText, QStringLiteral("assetname"));
    struct Case {
        char typed;
        int hostAscii; // -1: host leaves the key alone
        const char *after;
    } cases[] = {{'a', -1, "a"}, {'b', 0, ""}, {'c', 'X', "X"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        text->SetText(QString());
        int seenAscii = -1;
        // onEvent is replaced each round, so it only ever sees the current case and its own
        // seenAscii.
        onEvent = [&](FieldEvent &ev) {
            if (ev.kind != FieldEventKind::KeyPress)
                return;
            EXPECT_EQ(ev.item, text);
            seenAscii = ev.keyAscii;
            if (c.hostAscii >= 0)
                ev.keyAscii = c.hostAscii;
        };
        QTest::keyClick(text->txtBox(), c.typed);
        EXPECT_EQ(seenAscii, int(c.typed));
        EXPECT_EQ(text->Text(), QString::fromLatin1(c.after));
    }
    // KeyDown and KeyUp carry the key code and the shift mask; a zeroed key code swallows the key.
    int code = 0;
    int shift = -1;
    onEvent = [&](FieldEvent &ev) {
        if (ev.kind == FieldEventKind::KeyDown) {
            code = ev.keyCode;
            shift = ev.shift;
            ev.keyCode = 0;
        }
    };
    text->SetText(QString());
    // Shift+Q reaches the host in KeyDown as code 'Q' (81) with shift mask 1. Zeroing the code
    // leaves the box empty, so nothing is typed.
    QTest::keyClick(text->txtBox(), Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(code, int('Q'));
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(text->Text(), QString());
}

TEST_F(FieldControls, DropDownStyleOneTakesNoTyping)
{
    struct Case {
        int style;
        int putBack; // -1 none
        int expectedAscii;
        const char *after;
    } cases[] = {{0, -1, 'k', "k"}, {1, -1, 0, ""}, {1, 'z', 0, "z"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        // The code carries the style and putBack, so each case adds a drop-down with a code of its
        // own.
        ControlItem *combo = add(kKindCombo, QStringLiteral("unit%1%2").arg(c.style).arg(c.putBack), 0, c.style);
        ASSERT_NE(combo, nullptr);
        int seen = -1;
        onEvent = [&](FieldEvent &ev) {
            if (ev.kind != FieldEventKind::KeyPress)
                return;
            seen = ev.keyAscii;
            if (c.putBack >= 0)
                ev.keyAscii = c.putBack;
        };
        QTest::keyClick(combo->cmbBox(), 'k');
        EXPECT_EQ(seen, c.expectedAscii);
        EXPECT_EQ(combo->Text(), QString::fromLatin1(c.after));
    }
}

TEST_F(FieldControls, DropDownCompletesFromItsListOnceFocused)
{
    ControlItem *item = add(kKindCombo, QStringLiteral("deptname"));
    QComboBox *combo = item->cmbBox();
    ASSERT_NE(combo, nullptr);
    // Before it is focused the text is free: a value outside the list is kept.
    item->SetText(QStringLiteral("外协单位"));
    EXPECT_EQ(item->Text(), QStringLiteral("外协单位"));
    combo->addItems({QStringLiteral("Sales 一部"), QStringLiteral("生产部"), QStringLiteral("sales 二部")});
    // The focus-in is sent straight to the line edit, so no shown window is needed; after it the
    // drop-down has a completer over its list.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(combo->lineEdit(), &focus);
    QCompleter *c = combo->completer();
    ASSERT_NE(c, nullptr);
    struct Case {
        const char *typed, *first;
        int count;
    } cases[] = {{"生", "生产部", 1}, {"SALES", "Sales 一部", 2}, {"财务", "", 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.typed);
        c->setCompletionPrefix(QString::fromUtf8(k.typed));
        EXPECT_EQ(c->completionCount(), k.count);
        EXPECT_EQ(k.count ? c->currentCompletion() : QString(), QString::fromUtf8(k.first));
    }
}

// The wheel over a form scrolls the form: a drop-down under the pointer that the user is not in keeps its value
// (locked or not) and the wheel reaches the scroll area holding the fields.
TEST_F(FieldControls, TheWheelOverAClosedDropDownScrollsTheForm)
{
    QScrollArea area;
    area.resize(400, 300);
    // The form is much taller than the 300-pixel area, so the vertical scroll bar has room to
    // move; the assertion below requires this.
    form->setMinimumSize(800, 3000);
    const struct {
        const char *name;
        bool locked;
    } cases[] = {{"open for entry", false}, {"locked", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The code differs per case, so both drop-downs can sit on the same panel.
        ControlItem *item = add(kKindCombo, QStringLiteral("unit_%1").arg(c.locked));
        QComboBox *combo = item->cmbBox();
        ASSERT_NE(combo, nullptr);
        combo->addItems({QStringLiteral("台"), QStringLiteral("套"), QStringLiteral("件")});
        combo->setCurrentIndex(1);
        if (c.locked)
            item->editor()->setLocked(true);
        // The form is handed to the scroll area only on the first pass. The area owns it until
        // takeWidget at the end.
        if (!area.widget())
            area.setWidget(form.release());
        area.show();
        area.verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        // With focus cleared, the drop-down is not the control the user is in, so the wheel must
        // scroll the form rather than change the entry.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
        const QPoint at = combo->rect().center();
        // One notch down (a delta of -120) at the drop-down's centre; the index must stay at 1
        // while the scroll bar moves.
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_GT(area.verticalScrollBar()->value(), 0);
    }
    // Takes the form back into form so the fixture owns it again before area, a local, is
    // destroyed.
    form.reset(area.takeWidget());
}

TEST_F(FieldControls, ValidateWithCancelKeepsTheFocus)
{
    ControlItem *first = add(kKindText, QStringLiteral("assetcode"));
    ControlItem *second = add(kKindText, QStringLiteral("assetname"));
    ControlItem *check = add(kKindCheck, QStringLiteral("isused"));
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    // The focus moves below need an active window, so the test waits until the form is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    bool cancel = true;
    // Only the first field's Validate is cancelled, and only while cancel is true.
    onEvent = [&](FieldEvent &ev) {
        if (ev.kind == FieldEventKind::Validate && ev.item == first)
            ev.cancel = cancel;
    };
    first->SetFocus();
    QApplication::processEvents();
    // Events from the initial SetFocus are dropped, so the counts below cover only the attempted
    // move.
    events.clear();
    second->txtBox()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A cancelled Validate keeps focus in the first field: Validate is raised once and LostFocus
    // not at all.
    EXPECT_TRUE(first->txtBox()->hasFocus());
    EXPECT_EQ(std::count(events.begin(), events.end(), FieldEventKind::Validate), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), FieldEventKind::LostFocus), 0);

    cancel = false;
    events.clear();
    check->chkBox()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(check->chkBox()->hasFocus());
    // When the move goes through, the field being left raises Validate and then LostFocus, in that
    // order.
    EXPECT_EQ(events, (std::vector<FieldEventKind>{FieldEventKind::Validate, FieldEventKind::LostFocus}));
    // The check box's own loss of focus raises nothing.
    events.clear();
    second->txtBox()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(events.empty());
}

TEST_F(FieldControls, ChangeAndClickEventsByKind)
{
    ControlItem *text = add(kKindText, QStringLiteral("assetname"));
    ControlItem *combo = add(kKindCombo, QStringLiteral("deptname"));
    ControlItem *check = add(kKindCheck, QStringLiteral("isused"));
    ControlItem *button = add(kKindButton, QStringLiteral("deptname"));
    ControlItem *updown = add(kKindUpDown, QStringLiteral("qty"));
    ControlItem *date = add(kKindDate, QStringLiteral("regdate"));
    combo->cmbBox()->addItem(QStringLiteral("甲"), qint64(1));
    // With no current entry, SetText("甲") below is a real change of selection.
    combo->cmbBox()->setCurrentIndex(-1);
    struct Case {
        const char *what;
        std::function<void()> act;
        std::vector<FieldEventKind> expected;
    } cases[] = {
        {"text", [&] { text->SetText(QStringLiteral("新")); }, {FieldEventKind::Change}},
        {"combo", [&] { combo->SetText(QStringLiteral("甲")); }, {FieldEventKind::Click}},
        {"check", [&] { check->chkBox()->click(); }, {FieldEventKind::Click}},
        {"button", [&] { button->cmdButton()->click(); }, {FieldEventKind::Click}},
        {"date", [&] { date->SetText(QStringLiteral("2001-02-03")); }, {FieldEventKind::Change}},
        {"up", [&] { updown->updDown()->upButton()->click(); }, {FieldEventKind::Change, FieldEventKind::UpClick}},
        {"down", [&] { updown->updDown()->downButton()->click(); }, {FieldEventKind::Change, FieldEventKind::DownClick}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // events is cleared per case, so each expected list must match exactly and in order.
        events.clear();
        c.act();
        EXPECT_EQ(events, c.expected);
    }
    // At zero the down arrow still reports its click; the value stays in range.
    events.clear();
    // After the up and down cases the value is back at zero. The down arrow there still raises
    // DownClick but no Change, because the value does not move.
    updown->updDown()->downButton()->click();
    EXPECT_EQ(events, (std::vector<FieldEventKind>{FieldEventKind::DownClick}));
    EXPECT_EQ(updown->updDown()->value(), 0);
}

TEST_F(FieldControls, BindingHostWidgetsByClass)
{
    struct Case {
        const char *what;
        QWidget *widget;
        int isMul;
        int kind;
    };
    auto *label = new QLabel(form.get());
    auto *line = new QLineEdit(form.get());
    auto *remark = new QPlainTextEdit(form.get());
    // This tag, not the object name, becomes the multi-line item's Key, as the check on "memo"
    // below shows.
    SetControlTag(remark, QStringLiteral("memo"));
    auto *check = new QCheckBox(form.get());
    auto *frame = new QFrame(form.get());
    auto *plain = new QWidget(form.get());
    line->setObjectName(QStringLiteral("txtA"));
    // Init chooses the kind from the widget's class: a label becomes a caption, a line edit
    // becomes text, a plain text edit becomes text when IsMul is 1, a check box becomes a check, a
    // frame becomes a picture, and a bare QWidget gets kind 0 while Init still succeeds.
    Case cases[] = {
        {"label", label, 0, kKindCaption}, {"line", line, 0, kKindText},     {"remark", remark, 1, kKindText},
        {"check", check, 0, kKindCheck},   {"frame", frame, 0, kKindPicture}, {"plain", plain, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh item for every case, so no kind is carried over from the last widget.
        ControlItem item;
        item.IsMul = c.isMul;
        ASSERT_TRUE(item.Init(c.widget, &panel));
        EXPECT_EQ(item.ControlType, c.kind);
    }
    ControlItem multi;
    multi.IsMul = 1;
    ASSERT_TRUE(multi.Init(remark, &panel));
    EXPECT_EQ(multi.Key, QStringLiteral("memo"));
    // A multi-line item reaches its widget through txtBoxMul only; txtBox stays null.
    EXPECT_EQ(multi.txtBoxMul(), remark);
    EXPECT_EQ(multi.txtBox(), nullptr);
    ControlItem none;
    // Init refuses a null widget.
    EXPECT_FALSE(none.Init(static_cast<QWidget *>(nullptr), &panel));
}

// A name pasted with a NUL or a tab inside keeps only what can be shown; a multi-line field keeps its line breaks.
TEST_F(FieldControls, TextFieldsDropControlCharacters)
{
    auto *line = new QLineEdit(form.get());
    line->setObjectName(QStringLiteral("txtName"));
    auto *remark = new QPlainTextEdit(form.get());
    SetControlTag(remark, QStringLiteral("memo"));
    ControlItem name;
    ASSERT_TRUE(name.Init(line, &panel));
    ControlItem memo;
    memo.IsMul = 1;
    ASSERT_TRUE(memo.Init(remark, &panel));
    const QString nul(QChar(0));
    const struct {
        const char *what;
        QString typed;
        QString line;  // what the one-line field holds and gives
        QString memo;  // what the multi-line field gives
    } cases[] = {
        {"a NUL inside a name", QStringLiteral("张") + nul + QStringLiteral("三"), QStringLiteral("张三"), QStringLiteral("张三")},
        {"a tab and an escape", QStringLiteral("A\tB\x1b"), QStringLiteral("AB"), QStringLiteral("AB")},
        {"a delete character", QStringLiteral("A\x7f"), QStringLiteral("A"), QStringLiteral("A")},
        {"a line break", QStringLiteral("第一行\n第二行"), QStringLiteral("第一行第二行"), QStringLiteral("第一行\n第二行")},
        {"a plain name", QStringLiteral("李四"), QStringLiteral("李四"), QStringLiteral("李四")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        name.SetText(c.typed);
        EXPECT_EQ(name.Text(), c.line);
        EXPECT_EQ(name.Value().toString(), c.line);
        EXPECT_EQ(line->text(), c.line);
        memo.SetText(c.typed);
        EXPECT_EQ(memo.Text(), c.memo);
        // Pasted into the box itself, past the field's own writer.
        line->clear();
        // insert writes to the box directly rather than through SetText, and the box still ends up
        // without the control characters; the item's Text then agrees with what the box holds.
        line->insert(c.typed);
        EXPECT_EQ(line->text(), c.line);
        EXPECT_EQ(name.Text(), c.line);
    }
}

} // namespace

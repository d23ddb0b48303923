// Moving an entry panel to and from the current row of a record set: the matrix of control kinds and
// field kinds, the field names with rules of their own, the no-date value, the values that stop a save
// (numeric text that is no number) and the ids kept in drop-down item data.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBinding.h"
#include "fields/mdlRptFieldKind.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace lwfields;

namespace {

// Each test starts from row ID 1 of T_Bind, which holds known values of every column kind, and a
// panel on a fresh form.
class FieldBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table T_Bind (ID INTEGER PRIMARY KEY, Name TEXT, Qty REAL, Num INTEGER, BuyDate DATETIME, "
            "IsOk BIT, checkflag INTEGER, groupid INTEGER, pwdex TEXT, zzstate TEXT, LZDate DATETIME)")));
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Insert Into T_Bind (ID, Name, Qty, Num, BuyDate, IsOk, checkflag, groupid, pwdex, zzstate) "
            "Values (1, 'old', 5, 7, '2020-05-06', 1, 1, 42, 'secret', '在职')")));
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
    }
    // Opens a new record set on row 1 on every call, so each load or save starts from what is
    // stored now.
    std::shared_ptr<Recordset> row()
    {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Bind Where ID = 1"));
        EXPECT_TRUE(rs && !rs->IsEOF());
        return rs;
    }
    // Adds a control whose name and caption text are both the field name, in a fixed 1000 × 300
    // box, and fetches it by that name. The item thus binds to the column of that name.
    ControlItem *add(int kind, const QString &field)
    {
        panel.AddCtrl(kind, field, field, 0, 0, 1000, 300);
        return panel.GetItem(field);
    }
    // Reads a column back through IIf so that Null comes back as <null>, which tells a cleared
    // date apart from an empty text.
    QString stored(const QString &column)
    {
        return env.value(QStringLiteral("Select IIf(%1 Is Null, '<null>', %1) From T_Bind Where ID = 1").arg(column));
    }
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(FieldBinding, SaveMatrixOfControlAndFieldKinds)
{
    // The cases show that numbers must be whole once spaces and thousands commas are removed, and
    // that empty text stores 0 into numbers and yes/no but Null into a date. 1901-01-01 from a
    // date picker means no date only for a date column, a ticked box stores -1 into yes/no, and a
    // refused value leaves the stored one as it was.
    struct Case {
        const char *what;
        int kind;
        const char *field;
        const char *input;
        bool ok;
        const char *stored;
    } cases[] = {
        {"text into text, trimmed", kKindText, "Name", "  12abc  ", true, "12abc"},
        {"text into number", kKindText, "Qty", " 12.5 ", true, "12.5"},
        {"grouped number", kKindText, "Qty", "1,234", true, "1234"},
        {"empty text into number", kKindText, "Num", "", true, "0"},
        {"letters after a number", kKindText, "Num", "12abc", false, "7"},
        {"badly grouped number", kKindText, "Qty", "1,23", false, "5"},
        {"empty text into date", kKindText, "BuyDate", "", true, "<null>"},
        {"no date text into date: refused, not stored as no date", kKindText, "BuyDate", "2021-02-30", false, "2020-05-06"},
        {"letters into date: refused", kKindText, "BuyDate", "abc", false, "2020-05-06"},
        {"date text into date", kKindText, "BuyDate", "2021-02-03", true, "2021-02-03"},
        {"empty text into yes/no", kKindText, "IsOk", "", true, "0"},
        {"picker into date", kKindDate, "BuyDate", "2022-03-04", true, "2022-03-04"},
        {"no-date picker into date", kKindDate, "BuyDate", "1901-01-01", true, "<null>"},
        {"no-date picker into text", kKindDate, "Name", "1901-01-01", true, "1901-01-01"},
        {"ticked box into text", kKindCheck, "Name", "1", true, "1"},
        {"ticked box into number", kKindCheck, "Num", "1", true, "1"},
        {"ticked box into yes/no", kKindCheck, "IsOk", "1", true, "-1"},
        {"clear box into yes/no", kKindCheck, "IsOk", "0", true, "0"},
        {"password text never saved", kKindText, "PwdEx", "new", true, "secret"},
    };
    // Each case resets the columns it may change and starts from an empty panel holding a single
    // control. It then saves, with the load flag false.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(env.exec(QStringLiteral("Update T_Bind Set Name = 'old', Qty = 5, Num = 7, BuyDate = '2020-05-06', "
                                            "IsOk = 1, pwdex = 'secret'")));
        panel.Clear();
        ControlItem *item = add(c.kind, QString::fromLatin1(c.field));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->SetText(QString::fromLatin1(c.input)));
        auto rs = row();
        lw::ScriptedMsgBox msg;
        // A refused save shows one message box, which the scripted OK answers; the test then
        // checks that exactly one appeared and that it names the field.
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlControl::SerialAdoRs(&panel, rs.get(), false), c.ok);
        // A refused save may leave no edit pending, so Update runs only when one is.
        if (rs->EditPending())
            rs->Update();
        EXPECT_EQ(stored(QString::fromLatin1(c.field)), QString::fromLatin1(c.stored));
        if (!c.ok) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_TRUE(msg.last().text.contains(QString::fromLatin1(c.field)));
        }
    }
}

TEST_F(FieldBinding, TextLongerThanItsColumnNamesTheCaptionAndTheLimit)
{
    // Title allows 100 characters and Memo 10; a refusal message quotes the caption, the limit and
    // the entered length.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Long (ID INTEGER PRIMARY KEY, Title VARCHAR(100), Memo VARCHAR(10))")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Long (ID, Title, Memo) Values (1, 'old', 'old')")));
    const QString longName(5000, QChar(u'名'));
    struct Case {
        const char *what;
        int kind;
        const char *field;
        QString input;
        bool ok;
        const char *message; // the whole message when refused
    } cases[] = {
        {"5,000 characters into 100, with its caption", kKindText, "Title", longName, false,
         "【资产名称】最多 100 个字符，输入了 5000 个，请缩短后再保存！"},
        {"exactly the limit", kKindText, "Title", QString(100, QChar(u'名')), true, ""},
        {"one over the limit", kKindText, "Title", QString(101, QLatin1Char('x')), false,
         "【资产名称】最多 100 个字符，输入了 101 个，请缩短后再保存！"},
        {"spaces around are not stored and not counted", kKindText, "Memo", QStringLiteral("  0123456789  "), true, ""},
        {"no caption on the form: the field's name", kKindText, "Memo", QStringLiteral("0123456789A"), false,
         "【Memo】最多 10 个字符，输入了 11 个，请缩短后再保存！"},
        {"a drop-down's typed text", kKindCombo, "Memo", QStringLiteral("一二三四五六七八九十百"), false,
         "【Memo】最多 10 个字符，输入了 11 个，请缩短后再保存！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(env.exec(QStringLiteral("Update T_Long Set Title = 'old', Memo = 'old'")));
        panel.Clear();
        // Only Title gets a caption, 资产名称:, and the expected messages show it without the trailing
        // colon. Memo has none, so its messages use the field name.
        if (QLatin1String(c.field) == QLatin1String("Title"))
            panel.AddCtrl(kKindCaption, QStringLiteral("Title"), QStringLiteral("资产名称:"), 0, 0, 1000, 300);
        ControlItem *item = add(c.kind, QString::fromLatin1(c.field));
        ASSERT_NE(item, nullptr);
        // For the drop-down, the input is first added as an item with IsLoadList set, so the
        // test's own list stands when SetText picks it.
        if (c.kind == kKindCombo) {
            item->IsLoadList = true;
            item->cmbBox()->addItem(c.input);
        }
        ASSERT_TRUE(item->SetText(c.input));
        // The log size is taken before the save, so only the lines from this refusal are counted.
        const int logBefore = int(env.logLines().size());
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Long Where ID = 1"));
        ASSERT_TRUE(rs && !rs->IsEOF());
        lw::ScriptedMsgBox msg;
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlControl::SerialAdoRs(&panel, rs.get(), false), c.ok);
        if (rs->EditPending())
            rs->Update();
        const QString stored = env.value(QStringLiteral("Select %1 From T_Long Where ID = 1").arg(QLatin1String(c.field)));
        // A success stores the trimmed input, so "  0123456789  " counts as 10 characters and fits
        // Memo exactly. A refusal keeps old.
        EXPECT_EQ(stored, c.ok ? c.input.trimmed() : QStringLiteral("old"));
        if (c.ok)
            continue;
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        // The log keeps the reason and the start of the value, not all of it.
        const QStringList log = env.logLines().mid(logBefore);
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(log.first().contains(QStringLiteral("个字符"))) << log.first().toStdString();
        // A 5,000-character input must still yield a single log line under 400 characters.
        EXPECT_LT(log.first().size(), 400) << log.first().toStdString();
    }
}

TEST_F(FieldBinding, LoadMatrix)
{
    // The load sees a Null date, a text that looks like a number, and a false truth value.
    ASSERT_TRUE(env.exec(QStringLiteral("Update T_Bind Set BuyDate = Null, Name = '1', IsOk = 0")));
    // The control is named NAME while the column is Name; the load is expected to match them
    // regardless of case.
    ControlItem *name = add(kKindText, QStringLiteral("NAME"));
    ControlItem *date = add(kKindDate, QStringLiteral("BuyDate"));
    ControlItem *qty = add(kKindText, QStringLiteral("Qty"));
    ControlItem *missing = add(kKindText, QStringLiteral("NotThere"));
    ControlItem *pwd = add(kKindText, QStringLiteral("pwdex"));
    ControlItem *check = add(kKindCheck, QStringLiteral("IsOk"));
    ControlItem *caption = panel.GetLableItem(QStringLiteral("Qty"));
    // Preset texts show what a load overwrites: the control with no column is cleared, the
    // password control keeps its typed text, and the check box takes the column's value.
    missing->SetText(QStringLiteral("leftover"));
    pwd->SetText(QStringLiteral("typed"));
    check->SetText(QStringLiteral("1"));
    auto rs = row();
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, rs.get(), true));
    EXPECT_EQ(name->Text(), QStringLiteral("1"));
    // A Null date loads as the no-date value 1901-01-01, the same value a save turns back into
    // Null.
    EXPECT_EQ(date->Text(), QStringLiteral("1901-01-01"));
    EXPECT_EQ(qty->Text(), QStringLiteral("5"));
    EXPECT_EQ(missing->Text(), QString());
    EXPECT_EQ(pwd->Text(), QStringLiteral("typed"));
    EXPECT_EQ(check->Text(), QStringLiteral("0"));
    EXPECT_EQ(caption, nullptr); // captions are not field items and are never loaded

    // Moving past the only row leaves the record set at its end. A load from there fails and
    // changes nothing, as does a load into no panel.
    rs->MoveNext();
    name->SetText(QStringLiteral("kept"));
    EXPECT_FALSE(mdlControl::SerialAdoRs(&panel, rs.get(), true));
    EXPECT_FALSE(mdlControl::SerialAdoRs(nullptr, row().get(), true));
    EXPECT_EQ(name->Text(), QStringLiteral("kept"));
}

TEST_F(FieldBinding, CheckBoxLoadStopsOnAWordThatIsNoTruthValue)
{
    struct Case {
        const char *value;
        bool ok;
        const char *text;
    } cases[] = {{"", true, "0"}, {"0", true, "0"}, {"1", true, "1"}, {"True", true, "1"},
                 {"false", true, "0"}, {"-1", true, "1"}, {"abc", false, "2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        panel.Clear();
        ASSERT_TRUE(env.exec(QStringLiteral("Update T_Bind Set Name = ?"), {QString::fromLatin1(c.value)}));
        ControlItem *check = add(kKindCheck, QStringLiteral("Name"));
        ControlItem *after = add(kKindText, QStringLiteral("Qty"));
        // The presets 2 and untouched show whether the load reached each control. On refusal both
        // stay, so the load stops at the bad field and never reaches Qty, which was added after
        // it.
        check->SetText(QStringLiteral("2"));
        after->SetText(QStringLiteral("untouched"));
        lw::ScriptedMsgBox msg;
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlControl::SerialAdoRs(&panel, row().get(), true), c.ok);
        EXPECT_EQ(check->Text(), QString::fromLatin1(c.text));
        EXPECT_EQ(after->Text(), c.ok ? QStringLiteral("5") : QStringLiteral("untouched"));
        if (!c.ok) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("字段【Name】")));
        }
    }
}

TEST_F(FieldBinding, DropDownsKeepIdsInItemData)
{
    ControlItem *flag = add(kKindCombo, QStringLiteral("checkflag"));
    ControlItem *group = add(kKindCombo, QStringLiteral("groupid"));
    for (ControlItem *item : {flag, group})
        item->IsLoadList = true; // the lists are the test's own
    // Each item carries its id as qint64 item data. Two groups share the text 分部 with ids 42 and
    // 43, so picking index 1 for groupid 42 shows the match goes by id, not by text.
    flag->cmbBox()->addItem(QStringLiteral("未审核"), qint64(0));
    flag->cmbBox()->addItem(QStringLiteral("已审核"), qint64(1));
    group->cmbBox()->addItem(QStringLiteral("总部"), qint64(40));
    group->cmbBox()->addItem(QStringLiteral("分部"), qint64(42));
    group->cmbBox()->addItem(QStringLiteral("分部"), qint64(43));
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, row().get(), true));
    // checkflag 1 selects the item whose data is 1, shown by its text 已审核.
    EXPECT_EQ(flag->Text(), QStringLiteral("已审核"));
    EXPECT_EQ(group->cmbBox()->currentIndex(), 1);

    // Opening and saving keeps both: the audited flag stays 1, not the number of its text.
    auto rs = row();
    // Saving writes the selected items' ids back, 1 and 42.
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, rs.get(), false));
    rs->Update();
    EXPECT_EQ(stored(QStringLiteral("checkflag")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("groupid")), QStringLiteral("42"));

    // A group the user cannot see loads no selection and saves the stored id unchanged.
    ASSERT_TRUE(env.exec(QStringLiteral("Update T_Bind Set groupid = 99")));
    // The selection is cleared before loading id 99, which matches no item; the load leaves
    // nothing selected and the save then keeps 99 as stored.
    group->cmbBox()->setCurrentIndex(-1);
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, row().get(), true));
    EXPECT_EQ(group->cmbBox()->currentIndex(), -1);
    rs = row();
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, rs.get(), false));
    if (rs->EditPending())
        rs->Update();
    EXPECT_EQ(stored(QStringLiteral("groupid")), QStringLiteral("99"));

    // A value no item has leaves the previous selection.
    group->cmbBox()->setCurrentIndex(0);
    // Loading 99 again, this time with index 0 selected, leaves index 0 in place.
    ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, row().get(), true));
    EXPECT_EQ(group->cmbBox()->currentIndex(), 0);
}

TEST_F(FieldBinding, EmploymentStateEnablesTheLeavingDate)
{
    struct Case {
        const char *state;
        bool enabled;
    } cases[] = {{"离职", true}, {"在职", false}, {"", false}};
    ControlItem *state = add(kKindText, QStringLiteral("zzstate"));
    ControlItem *lz = add(kKindDate, QStringLiteral("LZDate"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(env.exec(QStringLiteral("Update T_Bind Set zzstate = ?"), {QString::fromUtf8(c.state)}));
        // The date control starts in the opposite state each time, so the check shows that the
        // load itself set it.
        lz->SetEnabled(!c.enabled);
        ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, row().get(), true));
        EXPECT_EQ(state->Text(), QString::fromUtf8(c.state));
        EXPECT_EQ(lz->Enabled(), c.enabled);
    }
}

TEST(FieldKinds, TypeCodesAndTruthValues)
{
    struct Case {
        int code;
        int kind;
    } cases[] = {{2, 1}, {3, 1}, {6, 1}, {14, 1}, {16, 1}, {21, 1}, {131, 1}, {7, 2}, {133, 2}, {134, 2}, {135, 2},
                 {11, 3}, {202, 0}, {203, 0}, {1, 0}, {22, 0}, {136, 0}, {132, 0}, {8, 0}, {72, 0}, {128, 0}, {130, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(mdlRpt::GetFieldKind(c.code), c.kind);
        EXPECT_EQ(mdlRpt::IsNumericType(c.code), c.kind == 1);
        EXPECT_EQ(mdlRpt::IsDateType(c.code), c.kind == 2);
    }
    struct Entry {
        const char *text;
        bool known;
        double value;
    } entries[] = {{"", true, 0}, {" 12 ", true, 12}, {"1,234", true, 1234}, {"-1,234.50", true, -1234.5},
                   {"12abc", false, 0}, {"1,23", false, 0}, {"abc", false, 0}, {"1,2345", false, 0},
                   {"１２３", true, 123}, {"－１，２３４．５０", true, -1234.5}, {"　１２　", true, 12}, {"１２ａ", false, 0}};
    for (const Entry &e : entries) {
        SCOPED_TRACE(e.text);
        const auto n = mdlControl::NumericEntry(QString::fromUtf8(e.text));
        ASSERT_EQ(n.has_value(), e.known);
        if (n) {
            EXPECT_DOUBLE_EQ(*n, e.value);
        }
    }
    // StrToBool ignores letter case for TRUE and gives false for a word it does not know.
    EXPECT_FALSE(mdlRpt::StrToBool(QStringLiteral("abc")));
    EXPECT_TRUE(mdlRpt::StrToBool(QStringLiteral("TRUE")));
    // ObjName counts as a field that is not moved to or from a record set; an empty name does not.
    EXPECT_TRUE(mdlControl::IsNotSerialField(QStringLiteral("ObjName")));
    EXPECT_FALSE(mdlControl::IsNotSerialField(QString()));
}

} // namespace

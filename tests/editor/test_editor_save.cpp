// The record editor driven through its members without exec(): the save sequence's stops in order, the
// columns it fills on its own, the rollback of a failed unit of work, the duplicate check and the asset
// card of the shipped configuration (captions, proposed code, date, linked values, saved row).
#include "EditorEnv.h"
#include "ErrorLogCapture.h"

#include "core/mdlSession.h"
#include "core/mdlString.h"
#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "records/rollups/RollUpSupport.h"
#include "records/rollups/RollUps.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemStartup.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDate>
#include <QDir>
#include <QScreen>

#include <functional>

namespace {

// Opens a record editor the way the caller's list would, without exec(). For oper 2 the recordset
// is queried on ID -1, so it holds no row and the form starts empty. For any other oper it holds
// the row of the given id. objId is handed to Init unchanged: the tests use it for the list's open
// group, the asset a lending row belongs to, or -3 for a view-only open. The returned pointer owns
// the window, which goes away at the end of the caller's scope or loop pass.
std::unique_ptr<dlgInputEx> openEditor(int oper, int gridType, const QString &table, int id, int objId = 0)
{
    // Example: oper 3, table T_Card and id 2 give "Select * From T_Card Where ID=2 Order By ID".
    // Oper 2 ignores id, so callers pass any id for an add.
    const QString sql = oper == 2 ? QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(table)
                                  : QStringLiteral("Select * From %1 Where ID=%2 Order By ID").arg(table).arg(id);
    auto rs = gDbAdo->OpenRs(sql);
    auto d = std::make_unique<dlgInputEx>();
    // No caller list is passed here (the fourth argument is null). TheCallersRowFollowsTheSave
    // calls Init itself to hand one over.
    d->Init(oper, gridType, objId, nullptr, rs, QString(), nullptr, QString(), gridType);
    // Open is what fills mCtrlItems, which every helper below looks fields up in.
    d->Open();
    return d;
}

void setField(dlgInputEx &d, const char *name, const QString &text)
{
    // A null mCtrlItems and an unknown name both end in the assertion below. An ASSERT in a void
    // helper only leaves the helper, so the calling test records the failure and carries on.
    lwfields::ControlItem *i = d.mCtrlItems ? d.mCtrlItems->GetItem(QString::fromLatin1(name)) : nullptr;
    ASSERT_NE(i, nullptr) << name;
    i->SetText(text);
}

QString fieldText(dlgInputEx &d, const char *name)
{
    lwfields::ControlItem *i = d.mCtrlItems ? d.mCtrlItems->GetItem(QString::fromLatin1(name)) : nullptr;
    return i ? i->Text() : QStringLiteral("<none>");
}

// A value field left by the user: the validate event that carries the linked-value rule.
void leaveField(dlgInputEx &d, const char *name, const QString &text)
{
    lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
    ASSERT_NE(i, nullptr) << name;
    i->SetText(text);
    // A Validate event raised on the item after its text is set stands for the user leaving the
    // field. The asset card relies on it to derive OriginValue: AmountDJ 3 and Price 1200 give
    // 3600.
    lwfields::FieldEvent e;
    e.kind = lwfields::FieldEventKind::Validate;
    e.item = i;
    d.mCtrlItems->raise(e);
}

// Every test of this fixture starts from a fresh EditorEnv holding the two T_Card rows of SetUp.
// Cases that write restore those rows themselves before the next case.
class EditorSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // Row 1 belongs to 'other' and is audited (CheckFlag 1); row 2 belongs to 'clerk' and is
        // not. The audited, edit-right and duplicate cases below depend on exactly these owners,
        // flags and names.
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into T_Card (ID, Code, Name, BillMan, CheckFlag) Values (1, 'A1', '甲', 'other', 1), (2, 'A2', '乙', 'clerk', 0)")));
    }
    lwtest::EditorEnv env;
};

// Each case logs in, scripts the message-box answers, opens a card, fills fields and calls
// ProcSave once. It then compares the boxes shown, in order, with the expected texts, and uses a
// table snapshot to check whether anything was written.
TEST_F(EditorSave, StopsInOrderAndWritesNothingWhenOneFails)
{
    struct Case {
        const char *name;
        const char *user;
        int oper;
        int id;
        int objId;
        const char *checkList;
        const char *group;     // replaces the type's group table when set
        const char *fieldList; // duplicate-check list
        std::vector<std::pair<const char *, const char *>> fields;
        // Answers queued for the boxes the save shows: the first answer goes to the first box.
        std::vector<int> answers;
        std::vector<const char *> messages; // expected texts (a prefix), in order
        // True when the table snapshot differs after the save. It also decides the expected mRet
        // and, except for the view-only case, ProcSave's result.
        bool saved;
    } cases[] = {
        {"audited", "clerk", 3, 1, 0, "9901,", "", "", {{"Name", "改"}}, {lw::vbOK}, {"单据记录已审核，不能再修改！"}, false},
        {"audit switch compares whole ids", "clerk", 3, 2, 0, "19901,", "", "", {{"Name", "改"}}, {}, {}, true},
        {"denied", "viewer", 3, 2, 0, "", "", "", {{"Name", "改"}}, {lw::vbOK}, {"*right*"}, false},
        {"view only", "clerk", 3, 2, -3, "", "", "", {{"Name", "改"}}, {}, {}, false},
        {"required field", "clerk", 2, 0, 0, "", "", "", {{"Name", ""}}, {lw::vbOK}, {"*名称*"}, false},
        {"edit right of another user's record", "keeper", 3, 1, 0, "", "", "", {{"Name", "改"}}, {lw::vbOK},
         {"只有具审核权限能够修改其他人的信息"}, false},
        {"copy of another user's record", "keeper", 8, 1, 0, "", "", "", {{"Name", "复制"}}, {}, {}, true},
        {"passwords differ", "clerk", 2, 0, 0, "", "", "", {{"Name", "新"}, {"Pwd", "a"}, {"PwdEx", "b"}}, {lw::vbOK},
         {"两次密码输入不一致！"}, false},
        {"duplicate asked, no", "clerk", 2, 0, 0, "", "", "Name|", {{"Name", "乙"}}, {lw::vbNo}, {"Name[乙]资料已经存在，是否继续录入？"}, false},
        {"duplicate asked, yes", "clerk", 2, 0, 0, "", "", "Name|", {{"Name", "乙"}}, {lw::vbYes}, {"Name[乙]资料已经存在，是否继续录入？"}, true},
        {"duplicate forced", "clerk", 2, 0, 0, "", "Sys_UGroup", "Name|", {{"Name", "乙"}}, {lw::vbOK},
         {"Name[乙]资料已经存在,不能保存，请修改后再保存!"}, false},
        {"duplicate with a quote is found, not executed", "clerk", 2, 0, 0, "", "", "Name|", {{"Name", "O'Neil #1"}}, {}, {}, true},
        {"existing code, no", "clerk", 2, 0, 0, "", "", "", {{"Code", "A2"}, {"Name", "新"}}, {lw::vbNo},
         {"编码「A2」已被其他记录使用，不能重复。"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // clerk logs in as 50, viewer as 51, and any other name (here keeper) as 52.
        ASSERT_TRUE(env.acct.loginAs(QString::fromLatin1(c.user) == QLatin1String("clerk") ? 50 : (QString::fromLatin1(c.user) == QLatin1String("viewer") ? 51 : 52),
                                     QString::fromLatin1(c.user)));
        // Set on every pass so one case's audit list does not leak into the next. "9901," makes
        // the audited row refuse changes, while "19901," must not: the list is matched by whole
        // id, not as a substring.
        gSoftParmCheckList = QString::fromLatin1(c.checkList);
        // Count, highest ID and all names in one row. An insert changes the count and a change of
        // row 2 changes the names, so any write shows up as a difference.
        const QString before = env.acct.firstRow(QStringLiteral("Select Count(*), Max(ID), Group_Concat(Name) From T_Card"));
        lw::ScriptedMsgBox msg;
        for (int a : c.answers)
            msg.answer(a);
        // The id is ignored for the add cases (oper 2). The copy case uses oper 8, and objId -3
        // opens the card view only.
        auto d = openEditor(c.oper, 9901, QStringLiteral("T_Card"), c.id, c.objId);
        ASSERT_TRUE(d->mCtrlItems);
        // An empty group keeps the type's own group table. "Sys_UGroup" is set only for "duplicate
        // forced", where the duplicate question becomes a refusal answered with OK.
        if (*c.group)
            d->mstrTableGroup = QString::fromLatin1(c.group);
        // Bar-separated names of the fields the duplicate check looks up; with "Name|" a new card
        // named 乙 collides with row 2.
        d->mstrFieldList = QString::fromLatin1(c.fieldList);
        for (const auto &[name, text] : c.fields)
            setField(*d, name, QString::fromUtf8(text));
        const bool result = d->ProcSave(false);
        // Read after the save; the "*right*" pattern is compared with this text as a whole.
        const QString warning = mdlSystem::OperWarningText();
        // Every box shown is counted, so an unexpected question or notice fails here before any
        // text is compared.
        ASSERT_EQ(msg.count(), int(c.messages.size()));
        for (int i = 0; i < msg.count(); ++i) {
            const QString want = QString::fromUtf8(c.messages[size_t(i)]);
            const QString got = msg.calls()[i].text;
            // Three kinds of pattern: "*right*" must equal the permission warning, any other text
            // starting with '*' must occur inside the message, and plain text must be its prefix.
            // Example: "*名称*" through mid(1).chopped(1) becomes "名称".
            const bool match = want == QLatin1String("*right*") ? got == warning
                               : want.startsWith(u'*')          ? got.contains(want.mid(1).chopped(1))
                                                                : got.startsWith(want);
            EXPECT_TRUE(match) << got.toStdString();
        }
        const QString after = env.acct.firstRow(QStringLiteral("Select Count(*), Max(ID), Group_Concat(Name) From T_Card"));
        // A refused save must leave count, max ID and names as they were; a saved one must change
        // at least one of them.
        EXPECT_EQ(after != before, c.saved) << after.toStdString();
        // mRet reads 1 once a record has been written and 2 when nothing was.
        EXPECT_EQ(d->mRet, c.saved ? 1 : 2);
        // A view-only open (objId -3) makes ProcSave return true although nothing is written and
        // no box is shown.
        EXPECT_EQ(result, c.saved || c.objId == -3);
        // A refused save keeps the input in the form.
        for (const auto &[name, text] : c.fields)
            if (QLatin1String(name) != QLatin1String("Pwd") || !c.saved) {
                // The form must still hold each typed value with outer blanks removed. The
                // password field is checked only when the save was refused.
                EXPECT_EQ(fieldText(*d, name), QString::fromUtf8(text).trimmed()) << name;
            }
        // Put back what a saved case wrote, so the next case starts from the two rows.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card Where ID > 2")));
        // Cases such as "audit switch compares whole ids" rename row 2 to 改. Putting 乙 back keeps
        // the later duplicate cases meaningful.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update T_Card Set Name = '乙' Where ID = 2")));
    }
}

// One add with no user choices fills the columns nobody typed: the proposed code, the writer, the
// approval status, the pinyin short name and the bill date, while EndDate stays null. The typed
// amount and password are stored converted.
TEST_F(EditorSave, ColumnsTheEditorFillsOnItsOwn)
{
    // No answers are queued: the check at the end expects the add and the later change to show no
    // box at all.
    lw::ScriptedMsgBox msg;
    auto d = openEditor(2, 9901, QStringLiteral("T_Card"), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("卡片_增加"));
    // The code is proposed on open, before any input.
    EXPECT_EQ(fieldText(*d, "Code"), QStringLiteral("K001"));
    setField(*d, "Name", QStringLiteral("张三"));
    // A quote and a hash in the password must survive encoding and storage unchanged.
    setField(*d, "Pwd", QStringLiteral("s'e#cret"));
    setField(*d, "PwdEx", QStringLiteral("s'e#cret"));
    // The thousands separator is accepted: "1,200" is stored as 1200.0.
    setField(*d, "Amount", QStringLiteral("1,200"));
    ASSERT_TRUE(d->ProcSave(false));
    EXPECT_EQ(d->mRet, 1);
    // After an add, mlngID holds the new row's ID. It is above 2 because the seeded rows take IDs
    // 1 and 2.
    const int id = d->mlngID;
    ASSERT_GT(id, 2);
    auto row = gDbAdo->OpenRs(QStringLiteral("Select * From T_Card Where ID=%1").arg(id));
    ASSERT_TRUE(row && !row->IsEOF());
    EXPECT_EQ(row->Text(QStringLiteral("Code")), QStringLiteral("K001"));
    // BillMan is the user EditorEnv is logged in as, since this test calls no loginAs.
    EXPECT_EQ(row->Text(QStringLiteral("BillMan")), QStringLiteral("clerk"));
    EXPECT_EQ(row->Text(QStringLiteral("AuthStatus")), QStringLiteral("未提交/未通过"));
    // SName is the pinyin code of the name, compared with mdlString::GetPyCode's result for the
    // same text.
    EXPECT_EQ(row->Text(QStringLiteral("SName")), mdlString::GetPyCode(QStringLiteral("张三")));
    EXPECT_FALSE(row->Fields(QStringLiteral("BillDate")).IsNull());
    EXPECT_TRUE(row->Fields(QStringLiteral("EndDate")).IsNull());
    EXPECT_DOUBLE_EQ(row->Value(QStringLiteral("Amount")).toDouble(), 1200.0);
    const QString stored = row->Text(QStringLiteral("Pwd"));
    // The stored password differs from the typed one, and DecodePwd turns it back into it.
    EXPECT_NE(stored, QStringLiteral("s'e#cret"));
    EXPECT_EQ(mdlString::DecodePwd(stored), QStringLiteral("s'e#cret"));

    // Opened for change, the password shows plain; saved untouched, its stored form stays as it was.
    auto m = openEditor(3, 9901, QStringLiteral("T_Card"), id);
    // The new row is opened for a change: the title switches to _修改 and both password fields show
    // the decoded plain text.
    EXPECT_EQ(m->windowTitle(), QStringLiteral("卡片_修改"));
    EXPECT_EQ(fieldText(*m, "Pwd"), QStringLiteral("s'e#cret"));
    EXPECT_EQ(fieldText(*m, "PwdEx"), QStringLiteral("s'e#cret"));
    setField(*m, "Name", QStringLiteral("李四"));
    ASSERT_TRUE(m->ProcSave(false));
    // Only Name changed, so the stored password must stay exactly the earlier encoded text;
    // showing it decoded must not make the save write another form.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Pwd From T_Card Where ID=?"), {id}), stored);
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Name From T_Card Where ID=?"), {id}), QStringLiteral("李四"));
    EXPECT_EQ(msg.count(), 0);
}

// A roll-up branch registered for t_card runs inside the save's unit of work. When it fails,
// nothing the save wrote may remain and the user gets one message. Once the branch is removed, the
// same window saves.
TEST_F(EditorSave, AFailureInsideTheUnitOfWorkRollsEverythingBack)
{
    using Branch = std::function<bool(const mdlRpt::RollUpContext &, QString *)>;
    // Fails with a reason, which is appended to the fixed "保存失败，本次录入未写入：" text.
    const Branch fails = [](const mdlRpt::RollUpContext &, QString *why) {
        *why = QStringLiteral("汇总失败");
        return false;
    };
    // A branch as the shipped ones are written: a read that fails is noted and the branch goes on to
    // say success; the registry's watch must turn that into the save's failure.
    const Branch readFails = [](const mdlRpt::RollUpContext &, QString *why) {
        // The Roll helper is given the table name and the reason pointer, so a failed read notes
        // its reason there, prefixed with the table: "T_CARD：读取失败：".
        lwrollup::Roll roll(QStringLiteral("T_CARD"), why);
        // The table does not exist, so the read fails and number() returns an empty result.
        const auto sum = roll.number(QStringLiteral("Select Sum(Amount) From T_NoSuchTable"));
        // Returning true after a failed read is the pattern the registry must catch: the noted
        // failure still fails the save.
        if (!sum)
            return true;
        return roll.run(QStringLiteral("Update T_Card Set Amount=?"), {*sum});
    };
    // Fails without a reason, so the message falls back to naming the table: "T_Card 的汇总更新失败".
    const Branch failsSilently = [](const mdlRpt::RollUpContext &, QString *) { return false; };
    struct Case {
        const char *name;
        int oper;
        Branch branch;
        bool watched; // registered as the shipped branches are
        const char *message;
    } cases[] = {
        {"add, roll-up fails", 2, fails, false, "保存失败，本次录入未写入：汇总失败"},
        {"change, roll-up fails", 3, fails, false, "保存失败，本次录入未写入：汇总失败"},
        {"change, a read inside the roll-up fails", 3, readFails, true, "保存失败，本次录入未写入：T_CARD：读取失败："},
        {"add, a roll-up fails without a reason", 2, failsSilently, false, "保存失败，本次录入未写入：T_Card 的汇总更新失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the readFails case goes through lwrollup::RegisterBranch, whose watch sees failures
        // noted by Roll; the others are set straight with mdlRpt::SetRollUpBranch. Both are keyed
        // by the lower-case table name.
        if (c.watched)
            lwrollup::RegisterBranch(QStringLiteral("t_card"), c.branch);
        else
            mdlRpt::SetRollUpBranch(QStringLiteral("t_card"), c.branch);
        // Count and names together catch both an inserted row (add cases) and a renamed row 2
        // (change cases).
        const QString before = env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Name) From T_Card"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // For the add cases the id 2 is ignored and the form starts empty.
        auto d = openEditor(c.oper, 9901, QStringLiteral("T_Card"), 2);
        setField(*d, "Name", QStringLiteral("不应写入"));
        EXPECT_FALSE(d->ProcSave(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        // SQLite's own words ("no such table") stay in the error log.
        EXPECT_FALSE(msg.last().text.contains(QStringLiteral("no such table"))) << msg.last().text.toStdString();
        // Nothing of the unit of work remains: the same count and the same names as before the
        // save.
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Name) From T_Card")), before);
        EXPECT_EQ(d->mRet, 2);
        // The typed name stays in the form, so the user can save again without retyping it.
        EXPECT_EQ(fieldText(*d, "Name"), QStringLiteral("不应写入"));
        // Once the fault is gone the same window saves.
        mdlRpt::ResetRollUpsForTests();
        // Same window, same typed name: with the branch gone the save succeeds. It writes exactly
        // one row with that name, a new one for the add and row 2 for the change.
        EXPECT_TRUE(d->ProcSave(false));
        EXPECT_EQ(d->mRet, 1);
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card Where Name='不应写入'")), QStringLiteral("1"));
        // Restores the two seeded rows for the next case.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card Where ID > 2")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update T_Card Set Name = '乙' Where ID = 2")));
    }
}

// Another user's save holds the set's write lock past the wait: the user reads that the record was not
// written and why in Chinese, SQLite's own words go to the error log, and the same window saves once the
// lock is gone.
TEST_F(EditorSave, ASaveThatMeetsAnotherUsersLockSaysSoInChinese)
{
    // Two separate connections on the account file: mine is the one the editor will use, other
    // holds the lock.
    auto mine = std::make_shared<Quarrydb11>();
    mine->SetDbType(0);
    mine->SetDataSource(env.acct.accountPath());
    // A short busy timeout, so the editor's save gives up soon after meeting the other
    // connection's lock.
    mine->SetBusyTimeout(100);
    ASSERT_TRUE(mine->OpenDb());
    auto other = std::make_shared<Quarrydb11>();
    other->SetDbType(0);
    other->SetDataSource(env.acct.accountPath());
    ASSERT_TRUE(other->OpenDb());
    // The global connection is swapped, so the editor opens and saves through mine. The old one is
    // put back at the end.
    const auto saved = gDbAdo;
    gDbAdo = mine;
    // Captures the error log for the rest of the test, so SQLite's own text can be looked for
    // there.
    lwtest::ErrorLogCapture log;
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    auto d = openEditor(3, 9901, QStringLiteral("T_Card"), 2);
    setField(*d, "Name", QStringLiteral("稍后保存"));
    // The other connection opens a transaction and writes row 1, taking the write lock. The
    // editor's save of row 2 then meets that lock.
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->ExecSql(QStringLiteral("Update T_Card Set BillMan='other' Where ID=1")));
    EXPECT_FALSE(d->ProcSave(false));
    // The lock is released before the checks, so the second save below must go through.
    other->RollbackTrans();
    ASSERT_EQ(msg.count(), 1);
    const QString told = msg.last().text;
    // The whole message must be the fixed failure prefix followed by the Chinese text of the Busy
    // category, with nothing else.
    EXPECT_EQ(told, QStringLiteral("保存失败，本次录入未写入：") + DbError::categoryText(DbError::Category::Busy));
    EXPECT_FALSE(lwtest::engineEnglish(told)) << told.toStdString();
    // The engine's "database is locked" appears in the log only.
    EXPECT_TRUE(log.text().contains(QStringLiteral("database is locked"))) << log.text().toStdString();
    EXPECT_EQ(fieldText(*d, "Name"), QStringLiteral("稍后保存"));
    EXPECT_TRUE(d->ProcSave(false));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Name From T_Card Where ID=2")), QStringLiteral("稍后保存"));
    // The editor is destroyed while gDbAdo still points at the connection it was opened on.
    d.reset();
    gDbAdo = saved;
}

// An over-long text is refused before any write. The message names the caption, the 50-character
// limit and the typed length, e.g. 51 for a code one over. The log explains too, with each line
// under 400 characters.
TEST_F(EditorSave, ATextTooLongForItsColumnNamesTheFieldAndItsLimit)
{
    struct Case {
        const char *what;
        int oper;
        const char *field;
        int length;
        const char *message;
    } cases[] = {
        {"a 5,000-character name on a new card", 2, "Name", 5000, "【名称】最多 50 个字符，输入了 5000 个，请缩短后再保存！"},
        {"a code one over its limit on a changed card", 3, "Code", 51, "【编号】最多 50 个字符，输入了 51 个，请缩短后再保存！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Code || Name) From T_Card"));
        // Only log lines written from here on are checked.
        const int logBefore = int(env.acct.logLines().size());
        auto d = openEditor(c.oper, 9901, QStringLiteral("T_Card"), 2);
        // c.length copies of one character, e.g. 5000 for the name case.
        setField(*d, c.field, QString(c.length, QChar(u'长')));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSave(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        // Code and name of every row are concatenated, so neither an inserted card nor a changed
        // code or name of row 2 goes unnoticed.
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Code || Name) From T_Card")), before);
        // The log says why, with the value cut short.
        const QStringList log = env.acct.logLines().mid(logBefore);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("最多 50 个字符")));
        // Each log line stays under 400 characters, so a 5000-character value cannot appear in it
        // whole.
        for (const QString &line : log)
            EXPECT_LT(line.size(), 400) << line.toStdString();
        EXPECT_EQ(d->mRet, 2);
    }
}

// IsValidCrm is called directly with the form's items. The current record does not count as its
// own duplicate, each listed field with content is looked up, and each hit asks a question whose
// No answer makes the check fail.
TEST_F(EditorSave, DuplicateCheckExcludesTheOwnRowAndTestsEveryListedField)
{
    // Row 3 shares code A2 with row 2, so changing row 2 with "Code|" finds a duplicate on another
    // row.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, BillMan) Values (3, 'A2', '丙', 'clerk')")));
    struct Case {
        const char *name;
        int oper;
        int id;
        const char *list;
        std::vector<std::pair<const char *, const char *>> fields;
        int answers;
        const char *question; // empty: none asked
        bool result;
    } cases[] = {
        {"own row unchanged is not a duplicate", 3, 2, "Name|", {}, 0, "", true},
        {"same code on another row is found when changing", 3, 2, "Code|", {}, 1, "Code[A2]资料已经存在", false},
        {"last field without a bar is tested", 2, 0, "Code|Name", {{"Name", "甲"}}, 1, "Name[甲]资料已经存在", false},
        {"blanks and line breaks only are not tested", 2, 0, "Name|", {{"Name", " \r\n "}}, 0, "", true},
    };
    // In "last field without a bar", the new card's proposed code matches no row. Only Name asks,
    // about row 1's 甲, which shows that the last name in "Code|Name" is tested although no bar
    // follows it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        // c.answers is both the number of No answers queued and the number of questions expected.
        for (int i = 0; i < c.answers; ++i)
            msg.answer(lw::vbNo);
        auto d = openEditor(c.oper, 9901, QStringLiteral("T_Card"), c.id);
        d->mstrFieldList = QString::fromLatin1(c.list);
        for (const auto &[name, text] : c.fields)
            setField(*d, name, QString::fromUtf8(text));
        // Expected false after a question answered No, and true when none is asked.
        EXPECT_EQ(d->IsValidCrm(d->mCtrlItems.get(), QStringLiteral("T_Card"), 0), c.result);
        ASSERT_EQ(msg.count(), c.answers);
        if (c.answers) {
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.question))) << msg.last().text.toStdString();
        }
    }
}

// With chkAddType checked, ProcSave(true) saves, keeps the window and proposes the next code.
// Cancelling afterwards must not undo the saves.
TEST_F(EditorSave, ContinuousAddKeepsTheWindowAndCancelKeepsTheSaves)
{
    lw::ScriptedMsgBox msg;
    auto d = openEditor(2, 9901, QStringLiteral("T_Card"), 0);
    d->chkAddType->setChecked(true);
    setField(*d, "Name", QStringLiteral("一"));
    ASSERT_TRUE(d->ProcSave(true));
    // After the first save the form proposes K002, the code after the K001 just written.
    EXPECT_EQ(fieldText(*d, "Code"), QStringLiteral("K002"));
    setField(*d, "Name", QStringLiteral("二"));
    ASSERT_TRUE(d->ProcSave(true));
    // Both records exist with their own codes, in ID order.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Group_Concat(Code || Name) From T_Card Where ID > 2")), QStringLiteral("K001一,K002二"));
    d->CancelEdit();
    // CancelEdit leaves mRet at 1 because this window wrote records.
    EXPECT_EQ(d->mRet, 1);
}

// The caller's list after a save: a changed record rewrites the list's current row (its header never), a new
// one gets a row of its own.
TEST_F(EditorSave, TheCallersRowFollowsTheSave)
{
    // A two-column list stands in for the caller's: a fixed header row, then A1 and A2. setColKey
    // ties each column to the field it shows, and after the save the list is read back row by row.
    struct Case {
        const char *name;
        int oper;
        int id;
        int currentRow; // of the caller's list before the save
        const char *expected; // the list's rows after the save, header first
    } cases[] = {
        {"a change rewrites the current row", 3, 2, 2, "编号 名称|A1 甲|A2 改"},
        {"a change with no current data row leaves the list", 3, 2, 0, "编号 名称|A1 甲|A2 乙"},
        {"an add appends a row", 2, 0, 1, "编号 名称|A1 甲|A2 乙|K001 改"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card Where ID > 2")));
        // Row 2 is reset on each pass: name 乙 again, not audited, written by Admin.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update T_Card Set Name='乙', CheckFlag=0, BillMan='Admin' Where ID=2")));
        lw::ui::FlexGrid list;
        list.setCols(2);
        list.setFixedCols(0);
        list.setRows(3);
        list.setFixedRows(1);
        const char *cells[3][2] = {{"编号", "名称"}, {"A1", "甲"}, {"A2", "乙"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 2; ++col)
                list.setTextMatrix(r, col, QString::fromUtf8(cells[r][col]));
        list.setColKey(0, QStringLiteral("Code"));
        list.setColKey(1, QStringLiteral("Name"));
        // Row 0 is the header. "a change with no current data row" uses it to show the list is
        // left as it was although the record is saved.
        list.setRow(c.currentRow);
        const QString sql = c.oper == 2 ? QStringLiteral("Select * From T_Card Where ID= -1 Order By ID")
                                        : QStringLiteral("Select * From T_Card Where ID=%1 Order By ID").arg(c.id);
        lw::ScriptedMsgBox msg;
        dlgInputEx d;
        // Init is called here directly, unlike in openEditor, to pass the list as the caller's
        // grid.
        d.Init(c.oper, 9901, 0, &list, gDbAdo->OpenRs(sql), QString(), nullptr, QString(), 9901);
        ASSERT_TRUE(d.Open());
        setField(d, "Name", QStringLiteral("改"));
        // On failure the last message is printed, so a refusal is readable in the output.
        ASSERT_TRUE(d.ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        QStringList rows;
        // Each row becomes "code name" and the rows are joined with '|', e.g. "编号 名称|A1 甲|A2 改"
        // when row 2 was current.
        for (int r = 0; r < list.rows(); ++r)
            rows << list.textMatrix(r, 0) + QLatin1Char(' ') + list.textMatrix(r, 1);
        EXPECT_EQ(rows.join(QLatin1Char('|')), QString::fromUtf8(c.expected));
    }
}

// Closing a shown window asks to save only when the form changed since the last save. The answer
// decides whether the window closes and whether a row is written.
TEST_F(EditorSave, ClosingAsksWhenChanged)
{
    struct Case {
        const char *name;
        bool change;
        bool afterContinuousSave;
        int answer; // 0: no question expected
        bool closed;
        int rows;   // new rows written
    } cases[] = {
        {"unchanged closes without a question", false, false, 0, true, 0},
        {"changed, cancel keeps the window", true, false, lw::vbCancel, false, 0},
        {"changed, no closes without saving", true, false, lw::vbNo, true, 0},
        {"changed, yes saves", true, false, lw::vbYes, true, 1},
        {"new input after a continuous-add save asks", true, true, lw::vbNo, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card Where ID > 2")));
        lw::ScriptedMsgBox msg;
        auto d = openEditor(2, 9901, QStringLiteral("T_Card"), 0);
        // Shown, so that close() and isVisible() act on a real window.
        d->show();
        // After a continuous-add save the form is ready for new input. The change that follows
        // counts as new and must raise the question again.
        if (c.afterContinuousSave) {
            d->chkAddType->setChecked(true);
            setField(*d, "Name", QStringLiteral("先存"));
            ASSERT_TRUE(d->ProcSave(true));
        }
        // A Change event stands for the user's typing and is what marks the form changed, so it
        // follows SetText.
        if (c.change) {
            lwfields::ControlItem *name = d->mCtrlItems->GetItem(QStringLiteral("Name"));
            name->SetText(QStringLiteral("未存"));
            lwfields::FieldEvent e;
            e.kind = lwfields::FieldEventKind::Change;
            e.item = name;
            d->mCtrlItems->raise(e);
        }
        // Only cases that expect the question queue an answer.
        if (c.answer)
            msg.answer(c.answer);
        d->close();
        EXPECT_EQ(msg.count(), c.answer ? 1 : 0);
        if (c.answer && msg.count()) {
            EXPECT_EQ(msg.last().text, QStringLiteral("单据已经改变，是否保存当前单据?"));
        }
        // Cancel keeps the window visible; No and Yes close it.
        EXPECT_EQ(d->isVisible(), !c.closed);
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card Where ID > 2")).toInt(), c.rows);
        // mRet is 1 whenever this window wrote a row, including the continuous-add save before a
        // No.
        EXPECT_EQ(d->mRet, c.rows > 0 ? 1 : 2);
    }
}

// The card's category (资产类别) is a list of the asset groups: a new card starts in the group the list had open
// and the user may choose another; a stored card shows and keeps its own group whichever node was open; a card
// without a group (none open, or a stored one whose group is not in the list) is saved only once one is chosen,
// never silently in the list's first group.
TEST_F(EditorSave, TheCardsCategoryIsItsGroup)
{
    // Each case rewrites the one EquipMent row with its stored group and opens the card with the
    // list's open node as objId. It may pick a group in the combo, then saves.
    struct Case {
        const char *name;
        int oper;
        int storedGroup; // of the card changed; unused for an add
        int openGroup;   // the list's open node, handed over as the parent
        int chosen;      // group chosen in the list by the user, 0 none
        const char *shown; // the category shown when the form opens
        bool saved;
        int expected;
    } cases[] = {
        {"a new card starts in the open group", 2, 0, 5, 0, "车床类", true, 5},
        {"a new card in another group chosen", 2, 0, 5, 9, "车床类", true, 9},
        {"a changed card keeps its group", 3, 9, 2, 0, "仪器类", true, 9},
        {"a changed card moved to another group", 3, 9, 2, 5, "仪器类", true, 5},
        {"a new card without an open group asks for one", 2, 0, 0, 0, "", false, 0},
        {"a changed card without a group asks for one", 3, 0, 2, 0, "", false, 0},
    };
    // Three groups: 2 and 9 under node 1, 5 under 2. No group 0 exists, so a card stored with
    // group 0 has none in the list.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) Values "
                                             "(2, 1, '01', '机械', 1), (5, 2, '0101', '车床类', 2), (9, 1, '02', '仪器类', 3)")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From EquipMent")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, GroupID, UseDepartMent, UseState, ZJMethod, "
                                                 "AmountDJ, Price, BeginDate) Values (1, 'ZC1', '车床', ?, '设备部', '完好', '平均年限法', 1, 10, '2024-01-01')"),
                                  {c.storedGroup}));
        lw::ScriptedMsgBox msg;
        if (!c.saved)
            msg.answer(lw::vbOK);
        // For adds the id 1 is ignored. objId is the list's open node, 0 when none is open.
        auto d = openEditor(c.oper, 6001, QStringLiteral("EquipMent"), 1, c.openGroup);
        ASSERT_TRUE(d->mCtrlItems);
        lwfields::ControlItem *group = d->mCtrlItems->GetItem(QStringLiteral("GroupID"));
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->cmbBox(), nullptr);
        // The combo shows the group's name. "a changed card keeps its group" expects 仪器类 (9)
        // although node 2 is open.
        EXPECT_EQ(group->cmbBox()->currentText(), QString::fromUtf8(c.shown));
        if (c.chosen)
            group->cmbBox()->setCurrentIndex(group->cmbBox()->findData(c.chosen));
        if (c.oper == 2) {
            setField(*d, "Name", QStringLiteral("新卡"));
            setField(*d, "UseDepartMent", QStringLiteral("设备部"));
            setField(*d, "UseState", QStringLiteral("完好"));
            setField(*d, "ZJMethod", QStringLiteral("平均年限法"));
            // Quantity and price are left the way a user would leave them, so their validate rules
            // run before the save.
            leaveField(*d, "AmountDJ", QStringLiteral("1"));
            leaveField(*d, "Price", QStringLiteral("10"));
        } else {
            // Only the keeper changes, so the group is the only other thing at stake.
            setField(*d, "BGMan", QStringLiteral("新保管人"));
        }
        const int before = env.acct.value(QStringLiteral("Select Count(*) From EquipMent")).toInt();
        EXPECT_EQ(d->ProcSave(false), c.saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
        if (!c.saved) {
            ASSERT_GT(msg.count(), 0);
            // The refusal must name the group field, as either 分组 or 资产类别.
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("分组")) || msg.last().text.contains(QStringLiteral("资产类别")))
                << msg.last().text.toStdString();
            EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From EquipMent")).toInt(), before);
            // Coalesce turns a null group into 0, so a refused change must leave the stored group,
            // 0 in those cases.
            EXPECT_EQ(env.acct.value(QStringLiteral("Select Coalesce(GroupID, 0) From EquipMent Where ID=1")).toInt(), c.storedGroup);
            continue;
        }
        // mlngID is the new card for an add and row 1 for a change.
        EXPECT_EQ(env.acct.value(QStringLiteral("Select GroupID From EquipMent Where ID=?"), {d->mlngID}).toInt(), c.expected);
    }
}

// A goods item or customer added in its list is stored with its group's name and a short code: the pinyin
// initials of its name when the 简称 field is left empty, the user's own text otherwise.
TEST_F(EditorSave, NewGoodsAndCustomersCarryTheirGroupNameAndShortCode)
{
    // The groups the new items are added in, handed over as objId: 41 for goods, 42 for customers.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (41, 0, '41', '轴承类', 1)")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CusGroup (ID, ParentID, Code, Name, OrderNo) Values (42, 0, '42', '医院客户', 1)")));
    const struct {
        const char *name;
        int gridType;
        const char *table;
        int group;
        const char *code;
        const char *itemName;
        const char *shortCode; // typed into 简称
        const char *stored;    // GroupName|SName
    } cases[] = {
        {"goods, 简称 left empty", 4, "Pub_CJB", 41, "SP-T1", "深沟球轴承", "", "轴承类|SGQZC"},
        {"goods, 简称 typed", 4, "Pub_CJB", 41, "SP-T2", "深沟球轴承", "ZC6204", "轴承类|ZC6204"},
        {"customer, 简称 left empty", 3002, "Pub_Customer", 42, "KH-T1", "省医院", "", "医院客户|SYY"},
        // A name longer than the 50 characters of the short code's column: the initials are cut to it.
        {"goods of a long name, 简称 left empty", 4, "Pub_CJB", 41, "SP-T3", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        auto d = openEditor(2, c.gridType, QString::fromLatin1(c.table), 0, c.group);
        ASSERT_TRUE(d->mCtrlItems);
        setField(*d, "Code", QString::fromUtf8(c.code));
        // An empty item name marks the long-name case, whose name is built here.
        const bool longName = !*c.itemName;
        // 40 × 深 then 40 × 沟 make 80 characters, whose initials would be 40 S and 40 G.
        const QString name = longName ? QString(40, QChar(u'深')) + QString(40, QChar(u'沟')) : QString::fromUtf8(c.itemName);
        setField(*d, "Name", name);
        setField(*d, "SName", QString::fromUtf8(c.shortCode));
        ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        // The initials are cut to the column's 50: 40 S and the first 10 G.
        const QString stored = longName ? QStringLiteral("轴承类|") + QString(40, u'S') + QString(10, u'G') : QString::fromUtf8(c.stored);
        // Expected as "GroupID|GroupName|SName", e.g. "41|轴承类|SGQZC" for goods with 简称 left empty.
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select GroupID, GroupName, SName From %1 Where ID=?").arg(QString::fromLatin1(c.table)),
                                    {d->mlngID}),
                  QString::number(c.group) + QLatin1Char('|') + stored);
    }
}

// The asset card as configured: no category proposed under the root node, a dated code proposal
// and today's begin date. Captions carry required marks, values are derived on leaving quantity,
// price and rate, and the save stores them with the chosen group.
TEST_F(EditorSave, AssetCardOfTheShippedConfiguration)
{
    lw::ScriptedMsgBox msg;
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) Values (2, 1, '01', '机器设备', 1)")));
    // Opened on the root group of the list ("所有"), which is no category: none is proposed.
    auto d = openEditor(2, 6001, QStringLiteral("EquipMent"), 0, 1);
    ASSERT_TRUE(d->mCtrlItems);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("资产卡片_增加"));
    EXPECT_EQ(fieldText(*d, "GroupID"), QString());
    // The code stem is ZC plus the current year and month; the first card gets 0001 after it.
    const QString stem = QStringLiteral("ZC") + QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    EXPECT_EQ(fieldText(*d, "Code"), stem + QStringLiteral("0001"));
    EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("BeginDate"))->Value().toDate(), QDate::currentDate());
    // Captions with the required mark on required fields only.
    for (const auto &[code, text] : {std::pair{"Code", "资产编号*"}, {"XHType", "规格型号"}, {"Price", "单价*"}}) {
        // GetLableItem returns a field's caption item. Its control's text property carries the
        // caption, with the '*' required mark only on required fields.
        lwfields::ControlItem *caption = d->mCtrlItems->GetLableItem(QString::fromLatin1(code));
        ASSERT_NE(caption, nullptr) << code;
        EXPECT_EQ(caption->mCtrl()->property("text").toString(), QString::fromUtf8(text));
    }
    leaveField(*d, "AmountDJ", QStringLiteral("3"));
    leaveField(*d, "Price", QStringLiteral("1200"));
    // Quantity 3 × price 1200 gives the original value 3600 once Price is left.
    EXPECT_EQ(fieldText(*d, "OriginValue"), QStringLiteral("3600"));
    leaveField(*d, "JRate", QStringLiteral("4"));
    // EndValue 144 is 4 percent of 3600 and is set when JRate is left.
    EXPECT_EQ(fieldText(*d, "EndValue"), QStringLiteral("144"));
    // The derived changes count as modifications of the form.
    EXPECT_TRUE(d->mbModified);
    setField(*d, "Name", QStringLiteral("测试设备"));
    setField(*d, "UseDepartMent", QStringLiteral("设备部"));
    setField(*d, "UseState", QStringLiteral("完好"));
    setField(*d, "ZJMethod", QStringLiteral("平均年限法"));
    QComboBox *category = d->mCtrlItems->GetItem(QStringLiteral("GroupID"))->cmbBox();
    ASSERT_NE(category, nullptr);
    category->setCurrentIndex(category->findText(QStringLiteral("机器设备")));
    // The screenshot is taken only when LW_SHOT_DIR is set; otherwise the window is never shown.
    if (const char *dir = std::getenv("LW_SHOT_DIR")) {
        d->resize(820, 620);
        d->show();
        QApplication::processEvents();
        d->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("editor-asset-card-new.png")));
    }
    ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
    // firstRow joins the columns with '|', so the stored row is checked in one comparison.
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Code, Name, AmountDJ, Price, OriginValue, JRate, EndValue From EquipMent Where ID=?"),
                                {d->mlngID}),
              stem + QStringLiteral("0001|测试设备|3|1200|3600|4|144"));
    // The quantity in hand and the amount follow the registered quantity (the list shows them).
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Amount, SumP From EquipMent Where ID=?"), {d->mlngID}), QStringLiteral("3|3600"));
    // The group chosen in the combo, 机器设备, is stored by its ID 2.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select GroupID From EquipMent Where ID=?"), {d->mlngID}), QStringLiteral("2"));
}

// The lending tab of the asset card opens the shipped lending screen on the card's asset: the date starts
// today, the handler is the user, and a saved row belongs to the asset and gives it the lending state (an
// issue "出库" while out, back in store after a return).
TEST_F(EditorSave, LendingRowOfTheShippedConfiguration)
{
    // Registers the shipped roll-ups, so saving a lending row updates the asset's UseState.
    mdlControl::RegisterRollUps();
    // Asset 7 is the card the lending rows are added under; it is passed as objId below.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, GroupID, UseState, AmountDJ, Price) "
                                             "Values (7, 'ZC7', '投影仪', 1, '完好', 1, 10)")));
    // The issue comes first; the return then finds the asset lent out and puts it back to 库存.
    const struct {
        const char *kind;
        const char *state;
    } cases[] = {{"出库", "出库"}, {"入库", "库存"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        lw::ScriptedMsgBox msg;
        auto d = openEditor(2, 6010, QStringLiteral("Equip_IO"), 0, 7);
        ASSERT_TRUE(d->mCtrlItems) << "no entry screen for the lending rows";
        EXPECT_EQ(d->windowTitle(), QStringLiteral("借用记录_增加"));
        // The lending date starts at today and the handler at the logged-in user.
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("JCDate"))->Value().toDate(), QDate::currentDate());
        EXPECT_EQ(fieldText(*d, "EmpMan"), QStringLiteral("clerk"));
        setField(*d, "ZCIOType", QString::fromUtf8(c.kind));
        setField(*d, "SumRent", QStringLiteral("25"));
        ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        // ObjID ties the saved row to asset 7.
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select ObjID, ZCIOType, SumRent, EmpMan From Equip_IO Where ID=?"), {d->mlngID}),
                  QStringLiteral("7|%1|25|clerk").arg(QString::fromUtf8(c.kind)));
        // The roll-up sets the asset's state: 出库 after an issue, 库存 after a return.
        EXPECT_EQ(env.acct.value(QStringLiteral("Select UseState From EquipMent Where ID=7")), QString::fromUtf8(c.state));
    }
}

} // namespace

namespace {

// An asset card of the demo account set, opened for a change: its values in the fields, a changed
// keeper saved, nothing else of the row touched.
TEST(DemoAssetCard, OpensChangesAndSavesTheKeeper)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    auto demo = std::make_shared<Quarrydb11>();
    demo->SetDbType(0);
    // The demo file is copied from the build data into a temporary directory, so the change saved
    // here never reaches the build's copy.
    demo->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
    ASSERT_TRUE(demo->OpenDb());
    const auto saved = gDbAdo;
    gDbAdo = demo;
    // Read now and checked at the end: the account set's own connection still answers while gDbAdo
    // points elsewhere.
    const QString before = env.acct.firstRow(QStringLiteral("Select 1")); // the account set stays open
    // The seven checked columns of asset 1 joined with '|', or an empty string when the row is
    // missing.
    auto row = [&demo] {
        auto rs = demo->OpenRs(QStringLiteral("Select Code, Name, BGMan, UseDepartMent, OriginValue, EndValue, BillMan From EquipMent Where ID=1"));
        QStringList cells;
        for (int i = 0; rs && !rs->IsEOF() && i < rs->FieldCount(); ++i)
            cells << rs->Fields(i).Text();
        return cells.join(QLatin1Char('|'));
    };
    const QString original = row();
    {
        // The inner braces end the editor's life before the row is read back and gDbAdo is
        // restored.
        lw::ScriptedMsgBox msg;
        auto d = openEditor(3, 6001, QStringLiteral("EquipMent"), 1);
        ASSERT_TRUE(d->mCtrlItems);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("资产卡片_修改"));
        EXPECT_EQ(fieldText(*d, "Code"), QStringLiteral("ZC2018070001"));
        EXPECT_EQ(fieldText(*d, "Name"), QStringLiteral("激光打印机"));
        EXPECT_EQ(fieldText(*d, "OriginValue"), QStringLiteral("3290"));
        // Loading the stored values does not count as a change.
        EXPECT_FALSE(d->mbModified);
        setField(*d, "BGMan", QStringLiteral("新保管人"));
        if (const char *shots = std::getenv("LW_SHOT_DIR")) {
            d->resize(820, 620);
            d->show();
            QApplication::processEvents();
            d->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("editor-asset-card-demo.png")));
            d->hide();
        }
        ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        // Neither the open nor the save shows a box.
        EXPECT_EQ(msg.count(), 0);
    }
    // The keeper is the third column; the demo's movements decide who it was.
    QStringList cells = original.split(QLatin1Char('|'));
    // At least the keeper column is needed. The stored keeper must differ from the new one, or the
    // final comparison would prove nothing.
    ASSERT_GE(cells.size(), 3);
    EXPECT_NE(cells[2], QStringLiteral("新保管人"));
    cells[2] = QStringLiteral("新保管人");
    const QString expect = cells.join(QLatin1Char('|'));
    // Only the keeper changed: code, name, department, values and writer are as before.
    EXPECT_EQ(row(), expect);
    gDbAdo = saved;
    EXPECT_EQ(before, QStringLiteral("1"));
}

// The depreciation method of a demo card: a text that is no entry of the list is refused with a message
// and nothing is stored; an entry, chosen or typed, stores its number, which the depreciation run selects by.
// The other party of a demo contract: a sales contract's party is a customer, a purchase contract's a supplier.
TEST(DemoContract, ThePartyListOffersCustomersAndSuppliers)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    auto demo = std::make_shared<Quarrydb11>();
    demo->SetDbType(0);
    demo->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
    ASSERT_TRUE(demo->OpenDb());
    const auto saved = gDbAdo;
    gDbAdo = demo;
    const struct Case {
        const char *name;
        int grid;
        const char *party;
    } cases[] = {
        {"a customer of the sales contract", 4001, "昆山华信模具有限公司"},
        {"a supplier", 4001, "苏州恒信机电设备有限公司"},
        {"a customer in the contract entry", 4048, "苏州恒通自动化设备有限公司"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The contract HTB row 1 of the demo set is opened for a change through each grid of the
        // cases.
        auto d = openEditor(3, c.grid, QStringLiteral("HTB"), 1);
        ASSERT_TRUE(d->mCtrlItems);
        lwfields::ControlItem *party = d->mCtrlItems->GetItem(QStringLiteral("Vender"));
        ASSERT_NE(party, nullptr);
        QComboBox *box = party->cmbBox();
        ASSERT_NE(box, nullptr);
        const QString before = party->Text();
        // The party list is filled when the field is entered; it must then offer the expected
        // party.
        d->OnFieldGotFocus(party); // the user enters the field
        EXPECT_GE(box->findText(QString::fromUtf8(c.party)), 0);
        EXPECT_EQ(party->Text(), before); // the contract's own party stays shown
        // Closed without saving, so the demo row is unchanged for the next case.
        d->CancelEdit();
    }
    gDbAdo = saved;
}

TEST(DemoAssetCard, TakesOnlyADepreciationMethodOfItsList)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    auto demo = std::make_shared<Quarrydb11>();
    demo->SetDbType(0);
    demo->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
    ASSERT_TRUE(demo->OpenDb());
    const auto saved = gDbAdo;
    gDbAdo = demo;
    // Starting state: number 1 with its method text, which the refused first case must keep.
    ASSERT_TRUE(demo->ExecSql(QStringLiteral("Update EquipMent Set ZJType=1, ZJMethod='平均年限法' Where ID=1")));
    const QString stored = QStringLiteral("Select ZJType || '|' || ZJMethod From EquipMent Where ID=1");
    const struct Case {
        const char *name;
        const char *text;
        bool choose;        // picked in the list rather than typed
        bool saved;
        const char *after; // ZJType|ZJMethod
    } cases[] = {
        {"a text of no entry", "按月折旧", false, false, "1|平均年限法"},
        {"an entry typed", "年数总和法", false, true, "2|年数总和法"},
        {"an entry chosen", "双倍余额法", true, true, "3|双倍余额法"},
        {"no depreciation typed", "不计提折旧", false, true, "0|不计提折旧"},
    };
    // The cases share asset 1 and read ZJType|ZJMethod back after each one, so every case starts
    // from what the one before it stored. Example: typing 年数总和法 stores 2|年数总和法.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        if (!c.saved)
            msg.answer(lw::vbOK);
        auto d = openEditor(3, 6001, QStringLiteral("EquipMent"), 1);
        ASSERT_TRUE(d->mCtrlItems);
        lwfields::ControlItem *method = d->mCtrlItems->GetItem(QStringLiteral("ZJMethod"));
        ASSERT_NE(method, nullptr);
        QComboBox *box = method->cmbBox();
        ASSERT_NE(box, nullptr);
        // The list is filled only when the field is entered; the assert below makes sure there is
        // something to choose.
        d->OnFieldGotFocus(method); // the user enters the field
        ASSERT_GT(box->count(), 0);
        if (c.choose)
            box->setCurrentIndex(box->findText(QString::fromUtf8(c.text)));
        else
            box->setEditText(QString::fromUtf8(c.text));
        EXPECT_EQ(d->ProcSave(false), c.saved);
        if (!c.saved) {
            ASSERT_GT(msg.count(), 0);
            // The refusal names the field and quotes both the rejected text and the list's
            // entries.
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("折旧方法")) && msg.last().text.contains(QStringLiteral("按月折旧"))
                        && msg.last().text.contains(QStringLiteral("年数总和法")))
                << msg.last().text.toStdString();
        }
        // Queried on the demo set through the editor's own connection.
        auto rs = demo->OpenRs(stored);
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_EQ(rs->Fields(0).Text(), QString::fromUtf8(c.after));
        // Each case's window is closed before the next one opens on the same row.
        d->CancelEdit();
    }
    gDbAdo = saved;
}

} // namespace

namespace {

// One window on row 2 goes through audit, repeated audit, un-audit and a failed audit in that
// order. The row's CheckFlag, AuthMan and AuthDate, the flag label, the action caption and
// mlngCheckFlag must move together, and only when the update succeeded.
TEST(EditorAuditExecute, StateChangesOnlyAfterASuccessfulUpdate)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    // A plain TEST, so no seeded rows: row 2 is the only record.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, BillMan) Values (2, 'A2', '乙', 'clerk')")));
    // The global captions are saved here and put back at the end, so later tests see them
    // unchanged.
    const QString savedAudit = gAuditCaption, savedUnAudit = gUnAuditCaption;
    gAuditCaption = QStringLiteral("审核");
    gUnAuditCaption = QStringLiteral("反审");
    // Puts grid 9901 in the audit list, so auditing applies to the card.
    gSoftParmCheckList = QStringLiteral("9901,");
    // CheckFlag, AuthMan and 1 or 0 for a null AuthDate, joined with '|', e.g. "1|clerk|0" after
    // an audit.
    auto state = [&env] { return env.acct.firstRow(QStringLiteral("Select CheckFlag, AuthMan, AuthDate Is Null From T_Card Where ID=2")); };
    lw::ScriptedMsgBox msg;
    {
        // Never saved: nothing to audit.
        auto d = openEditor(2, 9901, QStringLiteral("T_Card"), 0);
        // Each command below gets one OK queued for the single box it shows; msg.last() is the
        // latest box.
        msg.answer(lw::vbOK);
        d->ProcAudit(1);
        EXPECT_EQ(msg.last().text, QStringLiteral("还未保存不能审核！"));
    }
    // A table without audit columns.
    {
        auto d = openEditor(3, 9901, QStringLiteral("T_Card"), 2);
        msg.answer(lw::vbOK);
        // The audit columns are added only further down, so here the execute command is refused.
        d->ProcExec(1);
        EXPECT_EQ(msg.last().text, QStringLiteral("不支持执行操作！"));
    }
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Alter Table T_Card Add Column AuthDate DATETIME")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Alter Table T_Card Add Column AuthMan VARCHAR(50)")));
    // Reopened after the columns were added, so the editor sees them.
    auto d = openEditor(3, 9901, QStringLiteral("T_Card"), 2);
    EXPECT_EQ(d->actAudit->text(), QStringLiteral("审核"));
    struct Step {
        const char *name;
        int audit;
        bool failUpdate;
        const char *message;
        const char *stored;
        const char *label;
        const char *caption;
    } steps[] = {
        {"audit", 1, false, "单据审核成功！", "1|clerk|0", "已审核", "反审"},
        {"audit again", 1, false, "已经审核不能再审核！", "1|clerk|0", "已审核", "反审"},
        {"un-audit", 0, false, "单据反审核成功！", "0||1", "未审核", "审核"},
        {"failed audit changes nothing", 1, true, "无法完成此操作", "0||1", "未审核", "审核"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        // The trigger aborts every update of T_Card and stays in place for the rest of the test.
        if (s.failUpdate) {
            QString error;
            ASSERT_TRUE(env.acct.execRaw(QStringLiteral("Create Trigger t_card_no_update Before Update On T_Card "
                                                        "Begin Select Raise(Abort, 'refused'); End;"),
                                         &error))
                << error.toStdString();
        }
        msg.answer(lw::vbOK);
        d->ProcAudit(s.audit);
        // For the failed case, "无法完成此操作" is shown while the row, the label and the caption keep
        // the un-audited state of the step before.
        EXPECT_EQ(msg.last().text, QString::fromUtf8(s.message));
        EXPECT_EQ(state(), QString::fromUtf8(s.stored));
        EXPECT_EQ(d->lblFlag->text(), QString::fromUtf8(s.label));
        EXPECT_EQ(d->actAudit->text(), QString::fromUtf8(s.caption));
        // mlngCheckFlag follows the stored flag: it is 1 exactly when the row's state starts with
        // 1.
        EXPECT_EQ(d->mlngCheckFlag, QString::fromUtf8(s.stored).startsWith(u'1') ? 1 : 0);
    }
    // Without operation 6 the execute command is refused with the permission warning.
    ASSERT_TRUE(env.acct.loginAs(51, QStringLiteral("viewer")));
    msg.answer(lw::vbOK);
    d->ProcExec(1);
    // Compared with the warning text itself, so its wording is not fixed here.
    EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
    gAuditCaption = savedAudit;
    gUnAuditCaption = savedUnAudit;
}

} // namespace

namespace {

// Per-type parameters make Name strict and Amount confidential for grid 9901, and the logged-in
// user's rights decide what follows. clerk (50) may change and see everything. keeper (52) sees
// Amount masked and disabled and does not get the audit action; Name is locked on a stored record
// but not on a new one.
TEST(EditorLockState, StrictAndConfidentialColumnsByRight)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, Amount, BillMan) Values (2, 'A2', '乙', 5, 'keeper')")));
    // The value is a bar-separated field list, like the duplicate-check list.
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("fieldstrict9901"), QStringLiteral("Name|")));
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("fieldcrypt9901"), QStringLiteral("Amount|")));
    struct Case {
        const char *name;
        int user;
        int oper;
        bool nameEnabled, amountMasked, auditShown;
    } cases[] = {
        {"all rights, change", 50, 3, true, false, true},
        {"no rights 5, 6, 10: change", 52, 3, false, true, false},
        {"no rights 5, 6, 10: new record", 52, 2, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.loginAs(c.user, c.user == 50 ? QStringLiteral("clerk") : QStringLiteral("keeper")));
        gSoftParmCheckList = QStringLiteral("9901,");
        lw::ScriptedMsgBox msg;
        auto d = openEditor(c.oper, 9901, QStringLiteral("T_Card"), 2);
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("Name"))->Enabled(), c.nameEnabled);
        lwfields::ControlItem *amount = d->mCtrlItems->GetItem(QStringLiteral("Amount"));
        // Masked means the line edit uses password echo. A masked field is also disabled, and an
        // unmasked one enabled.
        EXPECT_EQ(amount->txtBox()->echoMode() == QLineEdit::Password, c.amountMasked);
        EXPECT_EQ(!amount->Enabled(), c.amountMasked);
        // actAudit is a QAction, so isVisible reads its visibility setting even though the window
        // is never shown.
        EXPECT_EQ(d->actAudit->isVisible(), c.auditShown);
    }
}

} // namespace

namespace {

// A save of a row that no longer exists writes nothing. A window opened after the delete fails its
// save, and one opened before it reports a conflict naming the record.
TEST(EditorMissingRecord, ASaveOfADeletedRecordSaysSoAndWritesNothing)
{
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name) Values (2, 'A2', '乙')")));
    lw::ScriptedMsgBox msg;
    auto d = openEditor(3, 9901, QStringLiteral("T_Card"), 2);
    // Every row is deleted after d loaded row 2, so d still shows it.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card")));
    auto gone = openEditor(3, 9901, QStringLiteral("T_Card"), 2); // opened after the delete: no row
    setField(*gone, "Code", QStringLiteral("A2"));
    setField(*gone, "Name", QStringLiteral("丙"));
    msg.answer(lw::vbOK);
    EXPECT_FALSE(gone->ProcSave(false));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("保存失败"))) << msg.last().text.toStdString();
    // Count 0: the failed save must not turn into an insert.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card")), QStringLiteral("0"));
    EXPECT_EQ(gone->mRet, 2);
    // The window opened before the delete: its write-back finds no row and reports a conflict, which names
    // the record; 取消 keeps what was typed.
    setField(*d, "Name", QStringLiteral("丁"));
    // Cancel on the conflict question keeps the window and what was typed.
    msg.answer(lw::vbCancel);
    EXPECT_FALSE(d->ProcSave(false));
    // The conflict message names the card by its code, A2.
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("卡片「A2」已被其他用户修改或删除"))) << msg.last().text.toStdString();
    EXPECT_EQ(fieldText(*d, "Name"), QStringLiteral("丁"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card")), QStringLiteral("0"));
}

} // namespace

namespace {

// A change window turns into an add of a similar record with 增加类似. It gets a new code and the
// source's other values, and its save leaves the source row untouched.
TEST_F(EditorSave, CopyAddingAModifiedRecordAddsANewOneAndKeepsTheSource)
{
    lw::ScriptedMsgBox msg;
    auto d = openEditor(3, 9901, QStringLiteral("T_Card"), 2);
    EXPECT_FALSE(d->cmdAddLike->isHidden());
    // After the click the operation type is 2, the same as for an add opened from the list.
    d->cmdAddLike->click();
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("_增加类似")));
    EXPECT_EQ(d->mlngOperType, 2);
    EXPECT_NE(fieldText(*d, "Code"), QStringLiteral("A2"));
    const QString newCode = fieldText(*d, "Code");
    ASSERT_TRUE(d->ProcSave(false));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Code || Name From T_Card Where ID=2")), QStringLiteral("A2乙"));
    // Two rows named 乙: the source and the copy.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card Where Name='乙'")).toInt(), 2);
    // The proposed new code is written once, on the copy.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card Where Code='%1'").arg(newCode)).toInt(), 1);
}

// Each click of the code check box writes "0" or "1" into mstrCheckCode, and the template chosen
// in cmbFile becomes mstrRptFileName.
TEST_F(EditorSave, CodeCheckBoxAndTemplateChoiceFollowTheUser)
{
    auto d = openEditor(2, 9901, QStringLiteral("T_Card"), 0);
    // Checked first, so the first click unchecks the box and gives "0".
    d->chkCheckCode->setChecked(true);
    d->chkCheckCode->click();
    EXPECT_EQ(d->mstrCheckCode, QStringLiteral("0"));
    d->chkCheckCode->click();
    EXPECT_EQ(d->mstrCheckCode, QStringLiteral("1"));
    d->cmbFile->addItem(QStringLiteral("卡片二.rpt"));
    // activated is emitted directly with the new entry's index, standing for the user's pick.
    emit d->cmbFile->activated(d->cmbFile->count() - 1); // the user's choice of the template
    EXPECT_EQ(d->mstrRptFileName, QStringLiteral("卡片二.rpt"));
}

} // namespace

namespace {

// Wage lines of the demo set: April is closed, June open; a line's gross, deductions and net follow its items.
TEST(DemoWageLine, ClosedMonthsAreReadOnlyAndTotalsFollowTheItems)
{
    // Opens wage lines of the demo set through grid 8001. A line of the closed April sheet refuses
    // changes with the closing message. In June, leaving JJ or KK recomputes YFGZ, Sum and SJ on
    // the form, and the save stores all six columns.
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    auto demo = std::make_shared<Quarrydb11>();
    demo->SetDbType(0);
    demo->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
    ASSERT_TRUE(demo->OpenDb());
    const auto saved = gDbAdo;
    gDbAdo = demo;
    auto row = [&demo](int id) {
        // "Sum" in double quotes is read as the column, not the aggregate. Each value is formatted
        // with two decimals, so the strings compare exactly.
        auto rs = demo->OpenRsParams(QStringLiteral("Select JJ, KK, QQDays, YFGZ, \"Sum\", SJ From GZ_GZDetail Where ID=?"), {id});
        QStringList cells;
        for (int i = 0; rs && !rs->IsEOF() && i < rs->FieldCount(); ++i)
            cells << QString::number(rs->Fields(i).Value().toDouble(), 'f', 2);
        return cells.join(QLatin1Char('|'));
    };
    // Lowest line ID of a wage sheet, or 0 when it has none; sheets 1 and 3 give april and june.
    auto firstLine = [&demo](int sheet) {
        auto rs = demo->OpenRsParams(QStringLiteral("Select Min(ID) From GZ_GZDetail Where ObjID=?"), {sheet});
        return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : 0;
    };
    const int april = firstLine(1);
    const int june = firstLine(3);
    ASSERT_GT(april, 0);
    ASSERT_GT(june, 0);
    const auto cells = [&row](int id) { return row(id).split(QLatin1Char('|')); };
    // June's line before any change; every expected value is derived from it. Example: with gross
    // 5000 and deductions 800, JJ + 100 gives 5100|800|4300 for YFGZ|Sum|SJ.
    const QStringList juneBefore = cells(june);
    ASSERT_EQ(juneBefore.size(), 6);
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    // Index 0 is JJ, 1 KK, 3 YFGZ and 4 Sum; QQDays at 2 is carried through, and the net SJ at 5
    // is recomputed.
    const double jj = juneBefore[0].toDouble(), kk = juneBefore[1].toDouble(), gross = juneBefore[3].toDouble(),
                 deductions = juneBefore[4].toDouble();

    const struct {
        const char *name;
        int id;
        const char *field;
        QString text;
        const char *refusal;  // nullptr: saved
        QString stored;       // JJ|KK|QQDays|YFGZ|Sum|SJ after
        QString shown;        // YFGZ|Sum|SJ on the form once the field is left, before the save
    } cases[] = {
        {"a deduction in a closed month", april, "KK", QStringLiteral("50"),
         "工资表【2026年4月】已经结账，不能修改！如需修改，请先在月末处理中反结账。", row(april), QString()},
        {"a bonus raised by 100", june, "JJ", money(jj + 100), nullptr,
         QStringList{money(jj + 100), juneBefore[1], juneBefore[2], money(gross + 100), money(deductions),
                     money(gross + 100 - deductions)}
             .join(QLatin1Char('|')),
         QStringList{money(gross + 100), money(deductions), money(gross + 100 - deductions)}.join(QLatin1Char('|'))},
        // 扣款 stands below 应发工资 in the set's items: it is deducted, not earned.
        {"a deduction raised by 50", june, "KK", money(kk + 50), nullptr,
         QStringList{money(jj + 100), money(kk + 50), juneBefore[2], money(gross + 100), money(deductions + 50),
                     money(gross + 100 - deductions - 50)}
             .join(QLatin1Char('|')),
         QStringList{money(gross + 100), money(deductions + 50), money(gross + 100 - deductions - 50)}.join(
             QLatin1Char('|'))},
    };
    // The June cases build on each other: the second expects JJ still 100 higher, as the first
    // saved it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        // Only the refused case shows a box; the saved ones must show none.
        if (c.refusal)
            msg.answer(lw::vbOK);
        auto d = openEditor(3, 8001, QStringLiteral("GZ_GZDetail"), c.id);
        ASSERT_TRUE(d->mCtrlItems);
        ASSERT_NE(d->mCtrlItems->GetItem(QString::fromLatin1(c.field)), nullptr) << c.field;
        // Left the way a user would leave it, so the totals are recomputed on the form before the
        // save.
        leaveField(*d, c.field, c.text);
        // The closed-month case has no form totals to check.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(QStringList({fieldText(*d, "YFGZ"), fieldText(*d, "Sum"), fieldText(*d, "SJ")})
                          .join(QLatin1Char('|')),
                      c.shown);
        }
        EXPECT_EQ(d->ProcSave(false), c.refusal == nullptr) << (msg.count() ? msg.last().text.toStdString() : std::string());
        if (c.refusal) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.refusal));
        } else {
            EXPECT_EQ(msg.count(), 0);
        }
        // For April the expected row is the one read before the cases began, since nothing may be
        // stored.
        EXPECT_EQ(row(c.id), c.stored);
    }
    gDbAdo = saved;
}

} // namespace

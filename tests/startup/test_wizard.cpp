// The account-set wizard in single-user mode, driven through its members: the first-run offer, the code
// check, opening, renaming, the default tick and the deletion with its backup offer and administrator check.
#include "StartupEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/dlgWzdFile.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlSoftParmDef.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Sets up an empty set list: the work folder becomes gDftPathWork, gDBType is 0, and the templates
// are copied. The copied dbmng.sys is opened as gDbMng, which holds the DBList table the tests
// read.
struct WzdFixture {
    lwtest::StartupEnv env;
    QString work;
    QString mng;
    WzdFixture()
    {
        work = env.home() + QStringLiteral("/work");
        QDir().mkpath(work);
        gDftPathWork = work;
        gDBType = 0;
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        env.copyData(QStringLiteral("kvdftmtl.sys"));
        env.copyData(QStringLiteral("kvtmp.sys"));
        mng = env.copyData(QStringLiteral("dbmng.sys"));
        gDbMng = lwtest::StartupEnv::open(mng);
    }
    // The file a set with this code is expected to have: the work folder, then the code, then
    // .sys.
    QString path(const char *code) const { return work + QLatin1Char('/') + QLatin1String(code) + QStringLiteral(".sys"); }
};

// Answers the code-and-name dialog from a list, recording the proposals it was shown.
struct WzdCodeAnswers {
    // Each answer is used once, from the front. When the list runs out, the hook returns false
    // just as a cancel would.
    QList<QPair<QString, QString>> answers; // code, name; an empty list cancels
    // The code the dialog offered, recorded before it is overwritten, so tests can check the
    // suggested codes.
    QStringList proposals;
    void install(dlgWzdFile &w)
    {
        // The first string argument is ignored. The hook only reads and replaces code and name.
        w.askCodeName = [this](const QString &, QString &code, QString &name) {
            proposals << code;
            if (answers.isEmpty())
                return false;
            code = answers.front().first;
            name = answers.front().second;
            answers.pop_front();
            return true;
        };
    }
};

// Searches the data rows by the DBName cell through CellOf and returns -1 when no row matches.
int wzdRowOf(dlgWzdFile &w, const QString &code)
{
    for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r) {
        if (w.CellOf(r, QStringLiteral("DBName")) == code)
            return r;
    }
    return -1;
}

// Reads DBList directly, sorted by DBName, so checks do not depend on grid order. A null recordset
// gives an empty list.
QStringList wzdListCodes()
{
    QStringList codes;
    std::shared_ptr<Recordset> rs = gDbMng->OpenRs(QStringLiteral("Select DBName From DBList Order By DBName"));
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        codes << rs->Text(QStringLiteral("DBName"));
    return codes;
}

} // namespace

TEST(AccountWizard, FirstRunOffersTheFirstSetAndRefusesCodesThatAreNotNames)
{
    struct Case {
        const char *name;
        int answer;                                  // the first-run question
        QList<QPair<QString, QString>> codes;        // what the code dialog returns, in turn
        int refusals;                                // code refusals shown
        QStringList listed;                          // DBList afterwards
    };
    // The cancelled case makes nothing. The accepted case makes Acc1. The third case has "../x"
    // and "a b" refused, each needing an OK, before Good_1 is made. The last has "a'b" refused,
    // then the answers run out, so the hook cancels and nothing is listed.
    const Case cases[] = {
        {"cancelled", lw::vbCancel, {}, 0, {}},
        {"accepted", lw::vbOK, {{QStringLiteral("Acc1"), QStringLiteral("一公司")}}, 0, {QStringLiteral("Acc1")}},
        {"a code with a slash and then a blank, then a good one", lw::vbOK,
         {{QStringLiteral("../x"), QStringLiteral("n")}, {QStringLiteral("a b"), QStringLiteral("n")},
          {QStringLiteral("Good_1"), QStringLiteral("n")}},
         2, {QStringLiteral("Good_1")}},
        {"a quote, then cancelled", lw::vbOK, {{QStringLiteral("a'b"), QStringLiteral("n")}}, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WzdFixture f;
        dlgWzdFile w;
        WzdCodeAnswers codes;
        codes.answers = c.codes;
        codes.install(w);
        lw::ScriptedMsgBox msg;
        // The first scripted answer replies to the first-run question. Each expected refusal then
        // needs one OK.
        msg.answer(c.answer);
        for (int i = 0; i < c.refusals; ++i)
            msg.answer(lw::vbOK);
        w.Form_Load();
        ASSERT_GE(msg.count(), 1);
        // The first message is always the first-run question, whatever the answer.
        EXPECT_TRUE(msg.calls().first().text.contains(QStringLiteral("第一次运行")));
        if (c.answer == lw::vbOK) {
            ASSERT_FALSE(codes.proposals.isEmpty());
            // With nothing listed and no file in the work folder, the first proposal is
            // Ledgerwyn1.
            EXPECT_EQ(codes.proposals.first(), QStringLiteral("Ledgerwyn1"));
        }
        int refused = 0;
        for (const lw::ScriptedMsgBox::Call &call : msg.calls())
            refused += call.text == mdlAccountSets::SetCodeRefusalText() ? 1 : 0;
        EXPECT_EQ(refused, c.refusals);
        EXPECT_EQ(wzdListCodes(), c.listed);
        EXPECT_EQ(w.grdPage->rows() - w.grdPage->fixedRows(), int(c.listed.size()));
        for (const QString &code : c.listed) {
            EXPECT_TRUE(QFileInfo::exists(f.work + QLatin1Char('/') + code + QStringLiteral(".sys")));
            EXPECT_GE(wzdRowOf(w, code), 1);
        }
        // Nothing was written outside the work folder.
        EXPECT_FALSE(QFileInfo::exists(f.env.home() + QStringLiteral("/x.sys")));
        // With no set listed, opening shows a message asking for a set to be chosen and returns
        // false.
        if (c.listed.isEmpty()) {
            lw::ScriptedMsgBox none;
            none.answer(lw::vbOK);
            EXPECT_FALSE(w.ProcOpenFile());
            EXPECT_EQ(none.last().text, QStringLiteral("请选定要打开的帐套！"));
        }
    }
}

TEST(AccountWizard, ProposalsSkipTheListAndTheFilesAndATakenFileIsRefused)
{
    WzdFixture f;
    dlgWzdFile w;
    WzdCodeAnswers codes;
    codes.install(w);
    {
        // Cancelling the first-run question leaves the list empty for the rest of the test.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        w.Form_Load();
    }
    // A file lies in the work folder without a list row.
    QFile::copy(f.env.prog() + QStringLiteral("/Data/kvtmp.sys"), f.path("Ledgerwyn1"));
    codes.answers = {{QStringLiteral("Ledgerwyn2"), QStringLiteral("二")}};
    // A Ledgerwyn1 file now exists, so the proposal skips to Ledgerwyn2, which is the answer
    // taken.
    w.ProcAddDelFile(2);
    // The taken code is typed anyway. The message names the file by its native path, and the list
    // keeps only Ledgerwyn2.
    codes.answers = {{QStringLiteral("Ledgerwyn1"), QStringLiteral("一")}};
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    w.ProcAddDelFile(2);
    // The second proposal skips Ledgerwyn1, whose file exists, and Ledgerwyn2, which is listed,
    // and so becomes Ledgerwyn3.
    EXPECT_EQ(codes.proposals, (QStringList{QStringLiteral("Ledgerwyn2"), QStringLiteral("Ledgerwyn3")}));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(f.path("Ledgerwyn1"))));
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已经存在")));
    EXPECT_EQ(wzdListCodes(), QStringList{QStringLiteral("Ledgerwyn2")});
}

TEST(AccountWizard, OpensRenamesAndMarksTheDefault)
{
    WzdFixture f;
    dlgWzdFile w;
    WzdCodeAnswers codes;
    codes.install(w);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        w.Form_Load();
    }
    EXPECT_FALSE(w.actSet->isVisible()); // the server connection button: network mode only
    codes.answers = {{QStringLiteral("AccA"), QStringLiteral("甲公司")}, {QStringLiteral("AccB"), QStringLiteral("乙公司")}};
    w.ProcAddDelFile(2);
    w.ProcAddDelFile(2);
    ASSERT_EQ(wzdListCodes(), (QStringList{QStringLiteral("AccA"), QStringLiteral("AccB")}));

    // A cancelled login leaves the window open on the chosen set.
    int logins = 0;
    bool accept = false;
    // The reply is accept, which is false on the first open and true on the second. logins counts
    // both calls.
    w.askLogin = [&](QString &user, QString &pwd, int &id) {
        ++logins;
        user = QStringLiteral("Admin");
        pwd.clear();
        id = 2;
        return accept;
    };
    w.grdPage->setRow(wzdRowOf(w, QStringLiteral("AccB")));
    // A cancelled login returns false and leaves ModalResult at 0, yet gDbAdo is already open on
    // AccB.
    EXPECT_FALSE(w.ProcOpenFile());
    EXPECT_EQ(w.ModalResult, 0);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath(), QFileInfo(f.path("AccB")).absoluteFilePath());
    accept = true;
    // An accepted login gives ModalResult 2. gDBChineseName, gCurUserName and gCurUserID come from
    // the row and the login reply.
    EXPECT_TRUE(w.ProcOpenFile());
    EXPECT_EQ(w.ModalResult, 2);
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(gDBChineseName, QStringLiteral("乙公司"));
    EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
    EXPECT_EQ(gCurUserID, 2);

    // A row whose file has vanished is reported, not opened.
    QFile::rename(f.path("AccA"), f.path("AccA") + QStringLiteral(".away"));
    // This makes AccA the current row, and it stays current for the rename that follows.
    w.grdPage->setRow(wzdRowOf(w, QStringLiteral("AccA")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(w.ProcOpenFile());
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("不存在")));
    }
    QFile::rename(f.path("AccA") + QStringLiteral(".away"), f.path("AccA"));

    // Renaming binds the name: quotes are kept and only this row changes.
    {
        lw::ScriptedMsgBox msg;
        // The new name holds both kinds of quote. It must be stored exactly, and only in the AccA
        // row.
        msg.answerInput(QStringLiteral("甲'公司\"新"));
        w.ProcReName();
    }
    EXPECT_EQ(lwtest::StartupEnv::query(f.mng, QStringLiteral("select ChineseName from DBList order by DBName")),
              (QStringList{QStringLiteral("甲'公司\"新"), QStringLiteral("乙公司")}));
    EXPECT_EQ(w.CellOf(wzdRowOf(w, QStringLiteral("AccA")), QStringLiteral("ChineseName")), QStringLiteral("甲'公司\"新"));

    // The default tick: one row on screen and in the list.
    const int col = w.grdPage->colIndex(QStringLiteral("IsDft"));
    ASSERT_GT(col, 0);
    struct Tick {
        const char *code;
        bool on;
        const char *stored; // IsDft in DBName order
    };
    // Ticking AccA stores 1,0. Ticking AccB stores 0,1 and clears AccA both in DBList and on
    // screen. Unticking AccB stores 0,0, so no default is left.
    const Tick ticks[] = {{"AccA", true, "1,0"}, {"AccB", true, "0,1"}, {"AccB", false, "0,0"}};
    for (const Tick &t : ticks) {
        SCOPED_TRACE(std::string(t.code) + (t.on ? " on" : " off"));
        const int r = wzdRowOf(w, QString::fromLatin1(t.code));
        w.grdPage->setCellValue(r, col, t.on);
        w.grdPage_AfterEdit(r, col);
        EXPECT_EQ(lwtest::StartupEnv::query(f.mng, QStringLiteral("select IsDft from DBList order by DBName")).join(QLatin1Char(',')),
                  QString::fromLatin1(t.stored));
        const int other = wzdRowOf(w, QString::fromLatin1(t.code) == QLatin1String("AccA") ? QStringLiteral("AccB") : QStringLiteral("AccA"));
        // The other row's tick reads 0 after every step.
        EXPECT_EQ(w.grdPage->valueMatrix(other, col), 0);
    }
    // The list reloaded from DBList shows what was stored.
    dlgWzdFile again;
    again.Form_Load(false);
    EXPECT_EQ(again.CellOf(wzdRowOf(again, QStringLiteral("AccA")), QStringLiteral("ChineseName")), QStringLiteral("甲'公司\"新"));
}

TEST(AccountWizard, DeletingChecksTheAdministratorOnTheSetAndKeepsTheOpenSet)
{
    struct Case {
        const char *name;
        QString user;
        QString pwd;
        bool takeRights;   // the administrator's stored right of 1249 is taken away in the set being deleted
        bool deleted;
        const char16_t *refusal;
    };
    // The administrator with an empty password deletes the set. The password x is refused with a
    // text that contains 密码. The last case stores the permission string from the test for RoleID
    // 1249 and is refused as well.
    const Case cases[] = {
        {"the administrator", QStringLiteral("Admin"), QString(), false, true, u""},
        {"a wrong password", QStringLiteral("Admin"), QStringLiteral("x"), false, false, u"密码"},
        {"without the right of 1249", QStringLiteral("Admin"), QString(), true, false, u"没有对该操作的权限"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WzdFixture f;
        dlgWzdFile w;
        WzdCodeAnswers codes;
        codes.install(w);
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbCancel);
            w.Form_Load();
        }
        codes.answers = {{QStringLiteral("Keep"), QStringLiteral("留")}, {QStringLiteral("Drop"), QStringLiteral("删")}};
        w.ProcAddDelFile(2);
        w.ProcAddDelFile(2);
        if (c.takeRights) {
            // The change is written into the Drop file itself, so the check has to read rights
            // from the set being deleted, not from the open one.
            ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.path("Drop"),
                                                   QStringLiteral("UPDATE Sys_Permission SET PermString='XXXXXXXXXX' WHERE RoleID=1249;")));
        }
        // The open set and its user.
        w.askLogin = [](QString &user, QString &pwd, int &id) {
            user = QStringLiteral("Keeper");
            pwd.clear();
            id = 77;
            return true;
        };
        w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Keep")));
        ASSERT_TRUE(w.ProcOpenFile());
        // Kept to check that deleting another set leaves the same gDbAdo handle in place.
        const std::shared_ptr<Quarrydb11> open = gDbAdo;

        std::shared_ptr<Quarrydb11> offered;
        // Records the handle offered for backup, which must be the set being deleted.
        w.offerBackup = [&](const std::shared_ptr<Quarrydb11> &db) { offered = db; };
        w.askAdmin = [&](QString &user, QString &pwd) {
            user = c.user;
            pwd = c.pwd;
            return true;
        };
        // The answers are consumed in order: OK for the backup notice, Yes for the delete
        // question, then Yes for the rows' question or OK for the refusal.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);  // back up first
        msg.answer(lw::vbYes); // delete?
        if (c.deleted)
            msg.answer(lw::vbYes); // the rows' question
        else
            msg.answer(lw::vbOK); // the refusal
        w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Drop")));
        w.ProcAddDelFile(4);

        // A backup is offered in every case, including those refused afterwards.
        ASSERT_TRUE(offered);
        EXPECT_EQ(QFileInfo(offered->GetDataSource()).absoluteFilePath(), QFileInfo(f.path("Drop")).absoluteFilePath());
        EXPECT_EQ(QFileInfo::exists(f.path("Drop")), !c.deleted);
        EXPECT_EQ(wzdListCodes().contains(QStringLiteral("Drop")), !c.deleted);
        EXPECT_EQ(wzdRowOf(w, QStringLiteral("Drop")) > 0, !c.deleted);
        if (!c.deleted) {
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.refusal))) << msg.last().text.toStdString();
        }
        // The open set and the current user stay as they were.
        EXPECT_EQ(gDbAdo, open);
        EXPECT_TRUE(gDbAdo->IsOpen());
        EXPECT_EQ(QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath(), QFileInfo(f.path("Keep")).absoluteFilePath());
        EXPECT_EQ(gCurUserName, QStringLiteral("Keeper"));
        EXPECT_EQ(gCurUserID, 77);
    }
}

TEST(AccountWizard, AVanishedSetGoesFromTheListOnlyWhenConfirmed)
{
    for (int answer : {lw::vbNo, lw::vbYes}) {
        SCOPED_TRACE(answer == lw::vbYes ? "confirmed" : "kept");
        WzdFixture f;
        dlgWzdFile w;
        WzdCodeAnswers codes;
        codes.install(w);
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbCancel);
            w.Form_Load();
        }
        codes.answers = {{QStringLiteral("Lost"), QStringLiteral("丢")}};
        w.ProcAddDelFile(2);
        // The file is removed, but its DBList row and its grid row stay.
        QFile::remove(f.path("Lost"));
        lw::ScriptedMsgBox msg;
        msg.answer(answer); // remove the row?
        w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Lost")));
        w.ProcAddDelFile(4);
        // One question that says what happened and what the answer does, nothing else.
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已不存在"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("从帐套列表中删除"))) << msg.last().text.toStdString();
        EXPECT_FALSE(msg.last().text.contains(QStringLiteral("无法删除"))) << msg.last().text.toStdString();
        // Yes removes the row from DBList and the grid; No keeps both.
        EXPECT_EQ(wzdListCodes().isEmpty(), answer == lw::vbYes);
        EXPECT_EQ(wzdRowOf(w, QStringLiteral("Lost")) > 0, answer != lw::vbYes);
    }
}

TEST(AccountWizard, ImportsAFileAndDeletesTheOpenSetAfterClosingIt)
{
    WzdFixture f;
    dlgWzdFile w;
    WzdCodeAnswers codes;
    codes.install(w);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        w.Form_Load();
    }
    codes.answers = {{QStringLiteral("Orig"), QStringLiteral("原")}};
    w.ProcAddDelFile(2);
    // Import a copy kept outside the work folder: it gets the next free code and an empty name.
    const QString outside = f.env.home() + QStringLiteral("/copy.sys");
    ASSERT_TRUE(QFile::copy(f.path("Orig"), outside));
    {
        lw::ScriptedMsgBox msg;
        // answerFile supplies the chosen path. Only one message-box call is expected for the whole
        // import.
        msg.answerFile(outside);
        w.ProcImportDB();
        EXPECT_EQ(msg.count(), 1);
    }
    // The list is sorted by DBName, so the imported Ledgerwyn1 comes before Orig. Its file is
    // copied into the work folder.
    EXPECT_EQ(wzdListCodes(), (QStringList{QStringLiteral("Ledgerwyn1"), QStringLiteral("Orig")}));
    EXPECT_TRUE(QFileInfo::exists(f.path("Ledgerwyn1")));
    EXPECT_EQ(w.CellOf(wzdRowOf(w, QStringLiteral("Ledgerwyn1")), QStringLiteral("ChineseName")), QString());
    // A file that is not a set of ours is refused before anything is listed.
    const QString text = f.env.home() + QStringLiteral("/notes.sys");
    {
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("plain text");
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(text);
        msg.answer(lw::vbOK);
        w.ProcImportDB();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("有效的数据库格式")));
    }
    EXPECT_EQ(wzdListCodes().size(), 2);

    // The open set is closed before its file goes.
    w.askLogin = [](QString &user, QString &pwd, int &id) {
        user = QStringLiteral("Admin");
        pwd.clear();
        id = 2;
        return true;
    };
    w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Orig")));
    // Orig is now the set open in gDbAdo, which the deletion below must close.
    ASSERT_TRUE(w.ProcOpenFile());
    w.offerBackup = [](const std::shared_ptr<Quarrydb11> &) {};
    w.askAdmin = [](QString &user, QString &pwd) {
        user = QStringLiteral("Admin");
        pwd.clear();
        return true;
    };
    // The same three answers as in the administrator test: the backup notice, the delete question
    // and the rows' question.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    msg.answer(lw::vbYes);
    msg.answer(lw::vbYes);
    w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Orig")));
    w.ProcAddDelFile(4);
    // The open handle is closed, and both the file and its -wal file are gone.
    EXPECT_FALSE(gDbAdo->IsOpen());
    EXPECT_FALSE(QFileInfo::exists(f.path("Orig")));
    EXPECT_FALSE(QFileInfo::exists(f.path("Orig") + QStringLiteral("-wal")));
    EXPECT_EQ(wzdListCodes(), QStringList{QStringLiteral("Ledgerwyn1")});
}

TEST(AccountWizard, ASetIsDeletedWhereItsRowSaysItLies)
{
    WzdFixture f;
    // A set made while the work folder was elsewhere.
    const QString old = f.env.home() + QStringLiteral("/oldwork");
    QDir().mkpath(old);
    // The store is rooted at oldwork, so the set's file lies outside the current work folder.
    mdlAccountSets::FileSetStore oldStore(old, f.env.prog() + QStringLiteral("/Data/kvtmp.sys"));
    ASSERT_EQ(oldStore.create(QStringLiteral("Moved")), QString());
    mdlAccountSets::ListRow row;
    row.code = QStringLiteral("Moved");
    row.source = oldStore.pathOf(row.code);
    row.created = QDateTime::currentDateTime();
    // The test treats an empty returned string as success. row.source records the oldwork path in
    // the list.
    ASSERT_EQ(mdlAccountSets::AddListRow(*gDbMng, row), QString());
    dlgWzdFile w;
    w.Form_Load(false);
    w.offerBackup = [](const std::shared_ptr<Quarrydb11> &) {};
    w.askAdmin = [](QString &user, QString &pwd) {
        user = QStringLiteral("Admin");
        pwd.clear();
        return true;
    };
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    msg.answer(lw::vbYes);
    msg.answer(lw::vbYes);
    w.grdPage->setRow(wzdRowOf(w, QStringLiteral("Moved")));
    w.ProcAddDelFile(4);
    // The deletion follows the path stored in the row, not the current work folder.
    EXPECT_FALSE(QFileInfo::exists(row.source));
    EXPECT_TRUE(wzdListCodes().isEmpty());
}

// The list opens on the set open now, else the one last opened here, else the default, else the only one;
// with none of these no row is chosen (the user picks one).
TEST(AccountWizard, TheListPreselectsTheOpenLastDefaultOrOnlySet)
{
    WzdFixture f;
    // The program's settings keys, where the list keeps the set last opened.
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"), QStringLiteral("Setting"),
                        QStringLiteral("Wizard"), QStringLiteral("Recent"));
    {
        dlgWzdFile w;
        WzdCodeAnswers codes;
        codes.install(w);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        w.Form_Load();
        codes.answers = {{QStringLiteral("AccA"), QStringLiteral("甲公司")}};
        w.ProcAddDelFile(2);
    }
    // Loads a fresh list and returns the DBName of its current row, or an empty string when the
    // current row is not a data row.
    auto current = [] {
        dlgWzdFile w;
        w.Form_Load(false);
        const int r = w.grdPage->row();
        return r >= w.grdPage->fixedRows() && r < w.grdPage->rows() ? w.CellOf(r, QStringLiteral("DBName")) : QString();
    };
    // Closing gDbAdo means no set counts as open for the next check.
    if (gDbAdo)
        gDbAdo->CloseDb();
    // Clearing the setting leaves only the single-set rule able to choose a row.
    mdlReg::SetRegSetting(QStringLiteral("dlgWzdFileLastSet"), QString());
    EXPECT_EQ(current(), QStringLiteral("AccA")) << "the only set";
    {
        dlgWzdFile w;
        WzdCodeAnswers codes;
        codes.install(w);
        w.Form_Load(false);
        codes.answers = {{QStringLiteral("AccB"), QStringLiteral("乙公司")}, {QStringLiteral("AccC"), QStringLiteral("丙公司")}};
        w.ProcAddDelFile(2);
        w.ProcAddDelFile(2);
    }
    if (gDbAdo)
        gDbAdo->CloseDb();
    // With three sets and no open, last or default set, no row is chosen.
    EXPECT_EQ(current(), QString()) << "three sets, none open, last or default";
    ASSERT_TRUE(gDbMng->ExecSql(QStringLiteral("Update DBList Set IsDft=1 Where DBName='AccC'")));
    EXPECT_EQ(current(), QStringLiteral("AccC")) << "the default";
    // The last-opened setting ranks above the default AccC.
    mdlReg::SetRegSetting(QStringLiteral("dlgWzdFileLastSet"), QStringLiteral("AccA"));
    ASSERT_EQ(mdlReg::GetRegSetting(QStringLiteral("dlgWzdFileLastSet"), QString()).toString(), QStringLiteral("AccA"));
    EXPECT_EQ(current(), QStringLiteral("AccA")) << "the last opened here";
    {
        // Opening a set through the list makes it the last one, and the open one.
        dlgWzdFile w;
        w.Form_Load(false);
        w.askLogin = [](QString &user, QString &pwd, int &id) {
            user = QStringLiteral("Admin");
            pwd.clear();
            id = 2;
            return true;
        };
        w.grdPage->setRow(wzdRowOf(w, QStringLiteral("AccB")));
        // Opening AccB writes it as the last set and leaves it open. The final check shows that
        // the open set wins.
        ASSERT_TRUE(w.ProcOpenFile());
    }
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("dlgWzdFileLastSet"), QString()).toString(), QStringLiteral("AccB"));
    EXPECT_EQ(current(), QStringLiteral("AccB")) << "the open set";
}

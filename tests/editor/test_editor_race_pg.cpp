// Two users on one account set on the server: a new record's code taken at the save while another user
// saves at the same moment, a typed code that is taken, and a change that meets another user's change
// (刷新 and 取消). Built into the pg_server program (label pg).
#include "PgTestServer.h"
#include "TempDataDir.h"
#include "TestCardType.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/editor/EditorCodes.h"
#include "records/editor/dlgInputEx.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

namespace {

class EditorRacePg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("race"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        ASSERT_TRUE(lwtest::DefineTestCardType(*cfg));
        savedAdo = gDbAdo;
        savedSys = gDbSys;
        savedVer = gSysVer;
        savedPerm = mdlSystem::gPermLoadState;
        gDbAdo = scratch->open();
        ASSERT_TRUE(gDbAdo);
        gDbSys = cfg;
        gSysVer = 5;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gCurUserName = QStringLiteral("clerk");
        ASSERT_TRUE(gDbAdo->ExecSql(lwtest::TestCardTableSql()));
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into T_Card (ID, Code, Name) Values (7, 'A7', '旧')")));
        other = scratch->open();
        ASSERT_TRUE(other);
    }
    void TearDown() override
    {
        gDbAdo = savedAdo;
        gDbSys = savedSys;
        gSysVer = savedVer;
        mdlSystem::gPermLoadState = savedPerm;
    }

    std::unique_ptr<dlgInputEx> editor(int oper, int id)
    {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From T_Card Where ID=?"), {oper == 2 ? -1 : id});
        auto d = std::make_unique<dlgInputEx>();
        d->Init(oper, 9901, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        d->Open();
        return d;
    }
    static QString text(dlgInputEx &d, const char *name) { return d.mCtrlItems->GetItem(QString::fromLatin1(name))->Text(); }
    static void set(dlgInputEx &d, const char *name, const QString &value)
    {
        d.mCtrlItems->GetItem(QString::fromLatin1(name))->SetText(value);
    }
    QStringList codes()
    {
        QStringList out;
        auto rs = other->OpenRs(QStringLiteral("Select Code From T_Card Where Code Like 'K%' Order By Code"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("Code"));
        return out;
    }

    lwtest::TempDataDir dir;
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> cfg, other, savedAdo, savedSys;
    int savedVer = 0;
    mdlSystem::PermLoadState savedPerm{};
};

// The other user's save takes the code shown to both and holds it uncommitted for 0.3 s; this user's save
// waits for it and takes the next one: consecutive codes, no question, nothing refused.
TEST_F(EditorRacePg, TwoUsersSavingAtOnceGetConsecutiveCodes)
{
    auto d = editor(2, 0);
    ASSERT_EQ(text(*d, "Code"), QStringLiteral("K001"));
    set(*d, "Name", QStringLiteral("甲"));
    std::atomic<bool> locked{false};
    std::thread otherUser([&] {
        DbTransaction tx(*other);
        if (!tx.ok() || !other->LockTableForWork(QStringLiteral("T_Card")))
            return;
        const QString code = lweditor::NextCode(other, QStringLiteral("T_Card"), QStringLiteral("Code"), QStringLiteral("K"),
                                                QStringLiteral("000"), QDate::currentDate());
        other->ExecParams(QStringLiteral("Insert Into T_Card (ID, Code, Name) Values (100, ?, '乙')"), {code});
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const bool saved = d->ProcSave(false);
    otherUser.join();
    EXPECT_TRUE(saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
    // The code shown was not the one stored: the user is told which one is.
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("保存成功。编码「K001」已被其他用户同时使用，本记录改用编码「K002」保存。"));
    EXPECT_EQ(text(*d, "Code"), QStringLiteral("K002"));
    EXPECT_EQ(codes(), QStringList({"K001", "K002"}));
}

// A code the user typed over the proposal that is taken already: one question before anything is written;
// 否 keeps the form as typed, 是 saves under the next free code.
TEST_F(EditorRacePg, ATypedCodeThatIsTakenIsAskedAboutOnce)
{
    ASSERT_TRUE(other->ExecSql(QStringLiteral("Insert Into T_Card (ID, Code, Name) Values (100, 'K001', '乙')")));
    struct Case {
        const char *what;
        int answer;
        bool saved;
        const char *codeAfter;
    };
    const Case cases[] = {{"no", lw::vbNo, false, "K001"}, {"yes", lw::vbYes, true, "K002"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = editor(2, 0);
        ASSERT_EQ(text(*d, "Code"), QStringLiteral("K002"));
        set(*d, "Code", QStringLiteral("K001"));
        set(*d, "Name", QStringLiteral("甲"));
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        EXPECT_EQ(d->ProcSave(false), c.saved);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("编码「K001」已被其他记录使用，不能重复。\n是否改用下一个空闲的编码「K002」保存？"));
        EXPECT_EQ(text(*d, "Code"), QString::fromLatin1(c.codeAfter));
        EXPECT_EQ(text(*d, "Name"), QStringLiteral("甲"));
    }
    EXPECT_EQ(codes(), QStringList({"K001", "K002"}));
}

// Another user changed the record while it was open here: the message names the record, 取消 leaves the
// form as typed and the other user's change in place, 刷新 reads the record again and the next save writes
// what was typed.
TEST_F(EditorRacePg, AConflictNamesTheRecordAndOffersRefreshOrCancel)
{
    auto d = editor(3, 7);
    set(*d, "Name", QStringLiteral("我的"));
    ASSERT_TRUE(other->ExecSql(QStringLiteral("Update T_Card Set Name='他的' Where ID=7")));
    const QString asked = QStringLiteral(
        "卡片「A7」已被其他用户修改或删除，您这次的修改没有保存。\n\n"
        "刷新：重新读取这条记录，您输入的内容保留在窗口中，可以再保存一次。\n"
        "取消：不保存，回到编辑窗口。");
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbCancel);
        EXPECT_FALSE(d->ProcSave(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, asked);
        EXPECT_EQ(msg.last().request.buttonTexts, QStringList({QStringLiteral("刷新"), QStringLiteral("取消")}));
        EXPECT_FALSE(gDbAdo->LastError().isError()) << gDbAdo->GetLastError().toStdString();
        EXPECT_EQ(text(*d, "Name"), QStringLiteral("我的"));
        EXPECT_EQ(other->OpenRs(QStringLiteral("Select Name From T_Card Where ID=7"))->Text(QStringLiteral("Name")), QStringLiteral("他的"));
    }
    {
        // Cancelled once, the same save meets the same change again; this time 刷新.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbRetry);
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSave(false));
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.calls().at(0).text, asked);
        // What the other user stored is shown before the next save writes over it.
        const QString shown = msg.last().text;
        EXPECT_TRUE(shown.contains(QStringLiteral("其他用户保存了以下改动"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral(" → 他的"))) << shown.toStdString();
        // Named by the caption the form shows, not by the column.
        EXPECT_TRUE(shown.contains(QStringLiteral("名称：旧 → 他的"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("我的"))) << shown.toStdString();
        EXPECT_EQ(text(*d, "Name"), QStringLiteral("我的"));
    }
    {
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(other->OpenRs(QStringLiteral("Select Name From T_Card Where ID=7"))->Text(QStringLiteral("Name")), QStringLiteral("我的"));
    }
}

// A save whose duplicate check meets a server that is gone, or a set another user restored meanwhile:
// the message names that cause and what to do (never a failed duplicate check of an English column), and
// what was typed stays in the form.
TEST_F(EditorRacePg, ASaveCutOffByTheServerNamesTheCauseAndKeepsTheInput)
{
    QTemporaryDir backups;
    QString error;
    ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).backup(scratch->name(), backups.filePath(QStringLiteral("set.backup")), &error))
        << error.toStdString();
    lwpg::PgConnection admin;
    ASSERT_TRUE(admin.open(lwtest::pgParams()));
    const QString db = scratch->name();
    struct Case {
        const char *what;
        std::function<void()> fault;
        std::function<void()> undo;
        const char *cause;
    };
    const Case cases[] = {
        {"the server is gone",
         [&] {
             admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(db));
             admin.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'").arg(db));
         },
         [&] { admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(db)); },
         "无法连接数据库服务器|与数据库服务器的连接已断开"},
        {"the set was restored",
         [&] {
             QString why;
             EXPECT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).restore(db, backups.filePath(QStringLiteral("set.backup")), &why))
                 << why.toStdString();
         },
         [] {}, "已在服务器上被恢复"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDbAdo = scratch->open();
        ASSERT_TRUE(gDbAdo);
        auto d = editor(3, 7);
        d->mstrFieldList = QStringLiteral("Code");
        set(*d, "Name", QStringLiteral("我的"));
        c.fault();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSave(false));
        c.undo();
        ASSERT_GE(msg.count(), 1);
        const QString told = msg.calls().at(0).text;
        EXPECT_TRUE(told.contains(QRegularExpression(QString::fromUtf8(c.cause)))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("您输入的内容仍在窗口中"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("重复检查失败"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("Code"))) << told.toStdString();
        EXPECT_EQ(text(*d, "Name"), QStringLiteral("我的"));
    }
}

} // namespace

// Saves on the account file as a power cut and a full disk meet them. Each case runs in a copy of this
// test program with the fault shim preloaded (watching the account set's folder once armed):
// - every commit reaches the disk before it returns (the shim counts the file flushes), and a batch of
//   rows written in one transaction costs one flush, not one a row;
// - a bill or a record saved while the disk is full is not written at all, and the message says the disk
//   is full, with the word "保存" once.
#include "../billeditor/BillEditorEnv.h"
#include "../editor/EditorEnv.h"
#include "FaultPaths.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountDb.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/editor/dlgInputEx.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

using DurableArm = long (*)(const char *dir, const char *mode, long at);
using DurableSyncs = long (*)();

DurableArm durableArm()
{
    return reinterpret_cast<DurableArm>(dlsym(RTLD_DEFAULT, "lw_fault_arm"));
}

long durableSyncs()
{
    const auto f = reinterpret_cast<DurableSyncs>(dlsym(RTLD_DEFAULT, "lw_fault_syncs"));
    return f ? f() : -1;
}

// Runs the current test again in a child with the shim preloaded; true when it ran there (the caller
// returns), false when this already is the child.
bool durableRerunUnderShim()
{
    if (durableArm())
        return false;
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), lwtest::faultShimPath());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()))});
    EXPECT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
    return true;
}

QByteArray durableFolder(const Quarrydb11 &db)
{
    return QFileInfo(db.GetDataSource()).absolutePath().toLocal8Bit();
}

// The message of a save that the full disk stopped: it names the disk and says "保存" once.
void expectFullDiskMessage(const QString &text)
{
    EXPECT_TRUE(text.contains(QStringLiteral("磁盘空间不足"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("保存")), 1) << text.toStdString();
}

} // namespace

TEST(SaveDurability, EveryCommitIsOnTheDiskBeforeItReturns)
{
    if (durableRerunUnderShim())
        return;
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    const QByteArray folder = durableFolder(*gDbAdo);
    struct Case {
        const char *what;
        std::function<bool()> work;
        long minFlushes, maxFlushes;
    } cases[] = {
        {"one row written on its own", [] { return gDbAdo->ExecSql(QStringLiteral("Insert Into T_Card (ID, Code) Values (101, 'A')")); }, 1, 2},
        {"500 rows in one transaction: one flush for the batch",
         [] {
             DbTransaction tx(*gDbAdo);
             for (int i = 0; i < 500; ++i)
                 if (!gDbAdo->ExecParams(QStringLiteral("Insert Into T_Card (ID, Code) Values (?, ?)"), {200 + i, QStringLiteral("B%1").arg(i)}))
                     return false;
             return tx.commit();
         },
         1, 2},
        {"a read flushes nothing", [] { return gDbAdo->OpenRs(QStringLiteral("Select Count(*) From T_Card")) != nullptr; }, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        durableArm()(folder.constData(), nullptr, 0);
        ASSERT_TRUE(c.work()) << gDbAdo->GetLastError().toStdString();
        const long flushes = durableSyncs();
        EXPECT_GE(flushes, c.minFlushes);
        EXPECT_LE(flushes, c.maxFlushes);
    }
    durableArm()(nullptr, nullptr, 0);
}

TEST(SaveDurability, ABillSavedOnAFullDiskIsNotWrittenAndTheMessageSaysWhy)
{
    if (durableRerunUnderShim())
        return;
    lwtest::BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    lwtest::bedAddLine(*d, {{QStringLiteral("CLCode"), QStringLiteral("G1")}, {QStringLiteral("Amount"), QStringLiteral("2")},
                            {QStringLiteral("Price"), QStringLiteral("10")}});
    const QString code = d->txtCode()->text();
    durableArm()(durableFolder(*env.db()).constData(), "full", 1);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSaveOrder(false));
        ASSERT_EQ(msg.count(), 1);
        expectFullDiskMessage(msg.last().text);
    }
    durableArm()(nullptr, nullptr, 0);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {code}), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {code}), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode = 'G1'")), QStringLiteral("0"));
    // With room again the same window saves the bill it kept.
    EXPECT_EQ(d->Order()->ID, 0);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(d->ProcSaveOrder(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {d->Order()->Code}), QStringLiteral("1"));
}

TEST(SaveDurability, ARecordSavedOnAFullDiskIsNotWrittenAndTheMessageSaysWhy)
{
    if (durableRerunUnderShim())
        return;
    lwtest::EditorEnv env;
    ASSERT_TRUE(env.ok());
    struct Case {
        const char *what;
        int oper, id;
    } cases[] = {{"a new record", 2, 0}, {"a changed record", 3, 1}};
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, BillMan) Values (1, 'K900', '旧名', 'clerk')")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Name) From T_Card"));
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Card Where ID = %1 Order By ID").arg(c.oper == 2 ? -1 : c.id));
        ASSERT_TRUE(rs);
        dlgInputEx d;
        d.Init(c.oper, 9901, 0, nullptr, rs, QString(), nullptr, QString(), 9901);
        d.Open();
        d.mCtrlItems->GetItem(QStringLiteral("Name"))->SetText(QStringLiteral("新名"));
        if (c.oper == 2)
            d.mCtrlItems->GetItem(QStringLiteral("Code"))->SetText(QStringLiteral("K901"));
        durableArm()(durableFolder(*gDbAdo).constData(), "full", 1);
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_FALSE(d.ProcSave(false));
            ASSERT_EQ(msg.count(), 1);
            expectFullDiskMessage(msg.last().text);
        }
        durableArm()(nullptr, nullptr, 0);
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Count(*), Group_Concat(Name) From T_Card")), before);
        // With room again the same window saves what it kept.
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(d.ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From T_Card Where Name = '新名'")), QStringLiteral("1"));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From T_Card Where ID <> 1")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update T_Card Set Name = '旧名' Where ID = 1")));
    }
}

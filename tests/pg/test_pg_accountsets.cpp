// Account sets in network mode on the test server: the wizard makes a set from the template database and
// opens it, the backup dialog writes the file on this computer and restores it, the wizard imports such a
// file as another set and deletes a set after the administrator's check. Each case makes only the sets and
// the backup it needs: a dump or a restore of a whole set is the slow part on a busy server.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "StartupEnv.h"

#include "core/clsIniFile.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlString.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgWzdFile.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

namespace {

class ServerSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        env.writeKvsys(QStringLiteral("[SysInfo]\r\nRunInfo=0\r\n[DBSet]\r\nDBType=1\r\nDBSource=%1\r\nDBUser=%2\r\nDBPwd=%3\r\nDBProj=lw_mgr\r\n")
                           .arg(s.dataSource(), s.user, mdlString::EncodePwd(s.password)));
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
        mdlSystem::LoadDBSet();
        mdlServer::Install();
        gComputerIP = QStringLiteral("127.0.0.1");
        // The template database from the shipped script.
        env.copyData(QStringLiteral("kvtmp.sys"));
        QProcess mkdata;
        mkdata.start(lwtest::binaryDir() + QStringLiteral("/data/mkdata"),
                     {QStringLiteral("--data"), lwtest::sourceDir() + QStringLiteral("/data"), QStringLiteral("--pg"),
                      mdlServer::ScriptPathFor(QStringLiteral("kvtmp.sys")), QStringLiteral("kvtmp")});
        ASSERT_TRUE(mkdata.waitForFinished(60000));
        ASSERT_EQ(mkdata.exitCode(), 0);
        ASSERT_EQ(mdlServer::EnsureTemplateDb(), QString());
        // The manager database with its list, from the shipped script.
        env.copyData(QStringLiteral("dbmng.sys"));
        env.copyData(QStringLiteral("dbmng.pg.sql"));
        managerName = lwtest::uniquePgName(QStringLiteral("mng")).toLower();
        ASSERT_EQ(mdlServer::CreateManagerDb(managerName), QString());
        gDbMng = lwtest::openPgDatabase(managerName);
        ASSERT_TRUE(gDbMng && gDbMng->IsOpen());
    }
    void TearDown() override
    {
        if (gDbAdo)
            gDbAdo->CloseDb();
        if (gDbMng)
            gDbMng->CloseDb();
        for (const QString &code : made)
            mdlServer::DropAccountDb(code);
        if (!managerName.isEmpty())
            mdlServer::DropAccountDb(managerName);
        mdlSystem::gServerConnectHook = nullptr;
        gDBType = 0;
    }
    static int rowOf(dlgWzdFile &w, const QString &code)
    {
        for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r) {
            if (w.CellOf(r, QStringLiteral("DBName")).compare(code, Qt::CaseInsensitive) == 0)
                return r;
        }
        return -1;
    }

    // The wizard's code question answered from `answers`, first to last; none left: cancelled.
    static void answerCodes(dlgWzdFile &w, QList<QPair<QString, QString>> &answers)
    {
        w.askCodeName = [&answers](const QString &, QString &code, QString &name) {
            if (answers.isEmpty())
                return false;
            code = answers.front().first;
            name = answers.front().second;
            answers.pop_front();
            return true;
        };
    }
    // The wizard's first run on the empty list makes the set `code` (甲公司) from the template database.
    static void makeFirstSet(dlgWzdFile &w, QList<QPair<QString, QString>> &answers, const QString &code)
    {
        answers = {{code, QStringLiteral("甲公司")}};
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // first run
        msg.answer(lw::vbOK); // made
        w.Form_Load();
        ASSERT_EQ(msg.count(), 2);
        ASSERT_TRUE(mdlServer::IsExistDb(code));
        ASSERT_GT(rowOf(w, code), 0);
    }
    // The wizard opens the listed set `code`; the administrator logs in.
    static void openAsAdmin(dlgWzdFile &w, const QString &code)
    {
        w.askLogin = [](QString &user, QString &pwd, int &id) {
            user = QStringLiteral("Admin");
            pwd.clear();
            id = 2;
            return true;
        };
        w.grdPage->setRow(rowOf(w, code));
        ASSERT_TRUE(w.ProcOpenFile());
    }

    // A file that is no backup of any kind.
    QString junkFile()
    {
        const QString junk = env.home() + QStringLiteral("/junk.bak");
        QFile f(junk);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a dump");
        return junk;
    }

    lwtest::StartupEnv env;
    QString managerName;
    QStringList made;
};

// The wizard's first run on an empty list asks for the first set, refuses a code that is no name, makes the
// set from the template database and lists it; the set opens after the login.
TEST_F(ServerSets, TheFirstRunMakesASetFromTheTemplateAndOpensIt)
{
    ASSERT_EQ(gDBType, 1);
    const QString first = lwtest::uniquePgName(QStringLiteral("set")).toLower();
    made << first;

    dlgWzdFile w;
    QStringList proposals;
    QList<QPair<QString, QString>> answers = {{QStringLiteral("bad name"), QString()}, {first, QStringLiteral("甲公司")}};
    w.askCodeName = [&](const QString &, QString &code, QString &name) {
        proposals << code;
        if (answers.isEmpty())
            return false;
        code = answers.front().first;
        name = answers.front().second;
        answers.pop_front();
        return true;
    };
    {
        // The empty list asks the first-run question; the set is made from the template database.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // first run
        msg.answer(lw::vbOK); // the code refused
        msg.answer(lw::vbOK); // made
        w.Form_Load();
        ASSERT_EQ(msg.count(), 3);
        EXPECT_EQ(msg.calls().at(1).text, mdlAccountSets::SetCodeRefusalText());
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("增加成功"))) << msg.last().text.toStdString();
    }
    ASSERT_FALSE(proposals.isEmpty());
    EXPECT_TRUE(proposals.first().startsWith(QStringLiteral("Ledgerwyn")));
    EXPECT_TRUE(mdlServer::IsExistDb(first));
    ASSERT_GT(rowOf(w, first), 0);
    EXPECT_TRUE(mdlAccountSets::ListHasCode(*gDbMng, first.toUpper()));
    EXPECT_TRUE(w.actSet->isVisible()); // the server connection button, network mode only

    // Open it and log in.
    ASSERT_NO_FATAL_FAILURE(openAsAdmin(w, first));
    EXPECT_EQ(w.ModalResult, 2);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(gDbAdo->GetDbName().toLower(), first);
    EXPECT_EQ(gDBChineseName, QStringLiteral("甲公司"));
}

// The backup dialog writes the set's backup on this computer and names the file; a backup that fails says
// so with the reason.
TEST_F(ServerSets, ABackupWritesTheFileOrSaysWhyNot)
{
    const QString first = lwtest::uniquePgName(QStringLiteral("set")).toLower();
    made << first;
    ASSERT_EQ(mdlAccountSets::ServerSetStore(gDBSource).create(first), QString());
    gDBName = first;
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));

    const QString folder = env.home() + QStringLiteral("/backup");
    QDir().mkpath(folder);
    gDftPathBackup = folder;
    QString backupFile;
    {
        dlgBackRestore dlg;
        dlg.Init(gDbAdo, 0);
        dlg.Form_Load();
        EXPECT_TRUE(dlg.cmbDB->findText(first, Qt::MatchFixedString) >= 0);
        EXPECT_TRUE(dlg.txtFileName->text().startsWith(dlg.cmbDB->currentText()));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.cmdBackup_Click());
        backupFile = folder + QLatin1Char('/') + dlg.txtFileName->text();
        // The message says it worked and names the file written.
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("备份成功！"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(backupFile)) || msg.last().text.contains(backupFile))
            << msg.last().text.toStdString();
    }
    ASSERT_TRUE(QFileInfo::exists(backupFile));
    {
        // A backup that fails says so with the reason (never "备份成功").
        auto gone = std::make_shared<Quarrydb11>();
        gone->SetDbType(1);
        gone->SetDataSource(gDbAdo->GetDataSource());
        gone->SetUserID(gDbAdo->GetUserID());
        gone->SetPassword(gDbAdo->GetPassword());
        gone->SetDbName(QStringLiteral("no_such_database_here"));
        dlgBackRestore dlg;
        dlg.Init(gone, 0);
        dlg.Form_Load();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.cmdBackup_Click());
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("数据库备份失败！"))) << msg.last().text.toStdString();
        EXPECT_GT(msg.last().text.size(), QStringLiteral("数据库备份失败！\n").size());
    }
}

// A restore from the dialog puts back what the set held when it was backed up, and ends the program so that
// it starts again on the restored data.
TEST_F(ServerSets, ARestorePutsBackWhatTheSetHeldAtTheBackup)
{
    const QString first = lwtest::uniquePgName(QStringLiteral("set")).toLower();
    made << first;
    ASSERT_EQ(mdlAccountSets::ServerSetStore(gDBSource).create(first), QString());
    gDBName = first;
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='备份时' Where Code='CorpName'")));
    const QString backupFile = env.home() + QStringLiteral("/restore.bak");
    ASSERT_EQ(mdlSystem::DBBackupDatabase(backupFile, first, gDbAdo), QString());
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='之后' Where Code='CorpName'")));
    {
        int ended = 0;
        dlgBackRestore dlg;
        dlg.endProgram = [&ended](int) { ++ended; };
        dlg.Init(gDbAdo, 1);
        dlg.Form_Load();
        dlg.cmbDB->setCurrentIndex(dlg.cmbDB->findText(first, Qt::MatchFixedString));
        dlg.txtFileName->setText(backupFile);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_TRUE(dlg.cmdRestore_Click());
        EXPECT_EQ(ended, 1);
    }
    {
        auto db = lwtest::openPgDatabase(first);
        ASSERT_TRUE(db);
        auto rs = db->OpenRs(QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'"));
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_EQ(rs->Text(QStringLiteral("Cont")), QStringLiteral("备份时"));
    }
}

// The wizard imports a set's backup file as another set, under the code and name asked for, and lists it.
TEST_F(ServerSets, ABackupImportedAsAnotherSetIsListed)
{
    const QString first = lwtest::uniquePgName(QStringLiteral("set")).toLower();
    const QString second = lwtest::uniquePgName(QStringLiteral("imp")).toLower();
    made << first << second;
    dlgWzdFile w;
    QList<QPair<QString, QString>> answers;
    answerCodes(w, answers);
    ASSERT_NO_FATAL_FAILURE(makeFirstSet(w, answers, first));
    const QString backupFile = env.home() + QStringLiteral("/import.bak");
    ASSERT_EQ(mdlSystem::DBBackupDatabase(backupFile, first, lwtest::openPgDatabase(first)), QString());

    answers = {{second, QStringLiteral("乙公司")}};
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(backupFile);
        w.ProcImportDB();
        EXPECT_EQ(msg.count(), 1); // the file dialog only
    }
    EXPECT_TRUE(mdlServer::IsExistDb(second));
    ASSERT_GT(rowOf(w, second), 0);
}

// Deleting a set from the wizard offers a backup first, checks the administrator on that set and removes the
// database and its row; the set that is open stays.
TEST_F(ServerSets, DeletingASetOffersABackupAndChecksTheAdministrator)
{
    const QString first = lwtest::uniquePgName(QStringLiteral("set")).toLower();
    const QString second = lwtest::uniquePgName(QStringLiteral("del")).toLower();
    made << first << second;
    dlgWzdFile w;
    QList<QPair<QString, QString>> answers;
    answerCodes(w, answers);
    ASSERT_NO_FATAL_FAILURE(makeFirstSet(w, answers, first));
    ASSERT_NO_FATAL_FAILURE(openAsAdmin(w, first));
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    answers = {{second, QStringLiteral("乙公司")}};
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // made
        w.ProcAddDelFile(2);
        ASSERT_EQ(msg.count(), 1);
    }
    EXPECT_TRUE(mdlServer::IsExistDb(second));
    ASSERT_GT(rowOf(w, second), 0);
    EXPECT_TRUE(mdlAccountSets::ListHasCode(*gDbMng, second));

    // Delete it: backup offered, administrator checked on that set, database and row gone.
    ASSERT_TRUE(gDbAdo->OpenDb() || gDbAdo->IsOpen());
    std::shared_ptr<Quarrydb11> offered;
    w.offerBackup = [&](const std::shared_ptr<Quarrydb11> &db) { offered = db; };
    w.askAdmin = [](QString &user, QString &pwd) {
        user = QStringLiteral("Admin");
        pwd.clear();
        return true;
    };
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);  // back up first
        msg.answer(lw::vbYes); // delete?
        msg.answer(lw::vbYes); // the row
        w.grdPage->setRow(rowOf(w, second));
        w.ProcAddDelFile(4);
    }
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->GetDbName().toLower(), second);
    EXPECT_FALSE(mdlServer::IsExistDb(second));
    EXPECT_FALSE(mdlAccountSets::ListHasCode(*gDbMng, second));
    EXPECT_TRUE(mdlServer::IsExistDb(first));
    EXPECT_EQ(gCurUserName, QStringLiteral("Admin"));
}

// The wizard's word on a new set names what the set really holds (read from it), and while its asset
// category tree has only "所有" it says so and where categories are made, instead of promising default data
// the first card could be filed under.
TEST_F(ServerSets, ANewSetIsAnnouncedWithWhatItHolds)
{
    const QString code = lwtest::uniquePgName(QStringLiteral("new")).toLower();
    made << code;
    dlgWzdFile w;
    w.askCodeName = [&](const QString &, QString &c, QString &name) {
        c = code;
        name = QStringLiteral("丙公司");
        return true;
    };
    QString told;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // first run
        msg.answer(lw::vbOK); // made
        w.Form_Load();
        ASSERT_EQ(msg.count(), 2);
        told = msg.last().text;
    }
    auto db = lwtest::openPgDatabase(code);
    ASSERT_TRUE(db && db->IsOpen());
    auto names = [&](const QString &sql) {
        QStringList out;
        for (auto rs = db->OpenRs(sql); rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    };
    struct Case {
        const char *what;
        QString category;  // an asset category added before the message is made again (empty: none)
    };
    const Case cases[] = {{"as the wizard made it", QString()}, {"with a category", QStringLiteral("电子设备")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.category.isEmpty()) {
            ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) Values (?, 1, '01', ?, 1)"),
                                       {1001, c.category}));
            told = mdlAccountSets::NewSetMessage(code, *db);
        }
        EXPECT_TRUE(told.startsWith(QStringLiteral("帐套") + code + QStringLiteral("增加成功！"))) << told.toStdString();
        const QStringList departments = names(QStringLiteral("Select Name From Sys_UGroup Where ParentID<>0 Order By OrderNo, ID"));
        ASSERT_FALSE(departments.isEmpty()) << "the template ships departments";
        EXPECT_TRUE(told.contains(QStringLiteral("部门%1个（%2）").arg(departments.size()).arg(departments.join(QStringLiteral("、")))))
            << told.toStdString();
        const QStringList goods = names(QStringLiteral("Select Code From Pub_CJB"));
        EXPECT_EQ(told.contains(QStringLiteral("商品")), !goods.isEmpty()) << told.toStdString();
        if (!goods.isEmpty()) {
            EXPECT_TRUE(told.contains(QStringLiteral("商品%1种").arg(goods.size()))) << told.toStdString();
        }
        const QStringList categories = names(QStringLiteral("Select Name From Equip_Group Where ParentID<>0"));
        EXPECT_EQ(categories.isEmpty(), c.category.isEmpty());
        EXPECT_EQ(told.contains(QStringLiteral("资产类别还只有“所有”")), categories.isEmpty()) << told.toStdString();
        EXPECT_EQ(told.contains(QStringLiteral("增加分组")), categories.isEmpty()) << told.toStdString();
        if (!categories.isEmpty()) {
            EXPECT_TRUE(told.contains(QStringLiteral("资产类别1个（%1）").arg(c.category))) << told.toStdString();
        }
        EXPECT_TRUE(told.contains(QStringLiteral("没有资产卡片"))) << told.toStdString();
    }
}

TEST_F(ServerSets, ARestoreThatFailsLeavesTheDatabaseAsItWas)
{
    const QString code = lwtest::uniquePgName(QStringLiteral("keep")).toLower();
    made << code;
    mdlAccountSets::ServerSetStore store(gDBSource);
    ASSERT_EQ(store.create(code), QString());
    {
        auto db = lwtest::openPgDatabase(code);
        ASSERT_TRUE(db && db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='原样' Where Code='CorpName'")));
    }
    const QString junk = junkFile();
    struct Case {
        const char *name;
        QString file;
    };
    const Case cases[] = {{"not a dump", junk}, {"a missing file", env.home() + QStringLiteral("/none.bak")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gDBName = code;
        ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));
        dlgBackRestore dlg;
        int ended = 0;
        dlg.endProgram = [&ended](int) { ++ended; };
        dlg.Init(gDbAdo, 1);
        dlg.Form_Load();
        dlg.cmbDB->setCurrentIndex(dlg.cmbDB->findText(code, Qt::MatchFixedString));
        dlg.txtFileName->setText(c.file);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.cmdRestore_Click());
        EXPECT_EQ(ended, 0);
        auto db = lwtest::openPgDatabase(code);
        ASSERT_TRUE(db);
        auto rs = db->OpenRs(QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'"));
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_EQ(rs->Text(QStringLiteral("Cont")), QStringLiteral("原样"));
    }
    // Codes that are not names never reach the server.
    for (const char *bad : {"a b", "x;drop", "帐套"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(store.create(QString::fromUtf8(bad)), mdlAccountSets::SetCodeRefusalText());
        EXPECT_EQ(store.importFrom(junk, QString::fromUtf8(bad)), mdlAccountSets::SetCodeRefusalText());
    }
}

// An import as another set says in Chinese why nothing was made: a file that is no server backup, and a
// backup the server could not finish reading (its data spoilt); the tools' English goes to the log.
TEST_F(ServerSets, AnImportThatFailsSaysWhyInChineseAndMakesNoSet)
{
    const QString code = lwtest::uniquePgName(QStringLiteral("keep")).toLower();
    made << code;
    mdlAccountSets::ServerSetStore store(gDBSource);
    ASSERT_EQ(store.create(code), QString());
    const QString junk = junkFile();
    const QString cut = env.home() + QStringLiteral("/cut.bak");
    {
        // Enough data that the backup's data blocks lie behind its list of contents.
        auto db = lwtest::openPgDatabase(code);
        ASSERT_TRUE(db && db->ExecSql(QStringLiteral("Create Table lw_fill (x Text)")));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into lw_fill Select md5(g::text) From generate_series(1, 20000) g")));
    }
    ASSERT_EQ(mdlSystem::DBBackupDatabase(cut, code, lwtest::openPgDatabase(code)), QString());
    {
        // The header and its list stay readable; the data behind them is spoilt.
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        ASSERT_TRUE(f.seek(size - size / 8));
        ASSERT_EQ(f.write(QByteArray(size / 8, 'x')), size / 8);
    }
    struct Import {
        const char *name;
        QString file;
        const char *says;
    } imports[] = {
        {"not a dump", junk, "不是网络版帐套的备份文件"},
        {"spoilt data", cut, "没能把备份文件"},
    };
    for (const Import &c : imports) {
        SCOPED_TRACE(c.name);
        const QString as = lwtest::uniquePgName(QStringLiteral("imp")).toLower();
        made << as;
        const QString why = store.importFrom(c.file, as);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.says))) << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("pg_restore"))) << why.toStdString();
        EXPECT_FALSE(mdlServer::IsExistDb(as));
    }
}

} // namespace

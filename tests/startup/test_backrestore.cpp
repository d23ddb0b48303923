// The backup and restore dialog on a single-user set: what it proposes, the remembered folders, the
// overwrite question, the refusals of a restore and the end of the program after a successful one.
#include "StartupEnv.h"
#include "ModalDriver.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "core/Registry.h"
#include "startup/RegisterStartup.h"
#include "core/mdlSession.h"
#include "startup/dlgBackRestore.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlServer.h"
#include "startup/mdlSoftParmDef.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Sets up a fresh temporary home for each test or case: a work folder, the default material file,
// one account set named LedgerwynData made through FileSetStore, and a backup folder. It also
// points the globals gDftPathWork, gDftPathBackup and gDbAdo at them, so every test starts from
// its own set with the set open.
struct BackRestoreFixture {
    // Declared first, so the temporary home is built before the other members and outlives the
    // destructor body that closes the database in it.
    lwtest::StartupEnv env;
    // Full path of the set as pathOf returns it; the dialog shows it in native separators.
    QString account;
    // The same folder is stored in gDftPathBackup, which is the folder the backup dialog proposes.
    QString backupDir;
    BackRestoreFixture()
    {
        const QString work = env.home() + QStringLiteral("/work");
        QDir().mkpath(work);
        // The global work path is aimed into the temporary home before the set store is built on
        // it.
        gDftPathWork = work;
        // Key names for mdlReg are set before any dialog loads or unloads settings, and before the
        // remembered-folder test writes BackFilePathIndex.
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"), QStringLiteral("Setting"),
                            QStringLiteral("Wizard"), QStringLiteral("Recent"));
        // The default material file is named globally and copied into the home, so both the name
        // and the file exist.
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        env.copyData(QStringLiteral("kvdftmtl.sys"));
        // The store works in the work folder, with the copied kvtmp.sys path that copyData returns
        // as its second argument.
        mdlAccountSets::FileSetStore store(work, env.copyData(QStringLiteral("kvtmp.sys")));
        // create reports success with an empty string; any other text is the failure it met.
        EXPECT_EQ(store.create(QStringLiteral("LedgerwynData")), QString());
        account = store.pathOf(QStringLiteral("LedgerwynData"));
        backupDir = env.home() + QStringLiteral("/backup");
        QDir().mkpath(backupDir);
        gDftPathBackup = backupDir;
        // Opened here so backup tests find the set open; restore tests close it first, as the
        // dialog's caller does.
        gDbAdo = lwtest::StartupEnv::open(account);
    }
    ~BackRestoreFixture()
    {
        // Guarded because the open may have left gDbAdo null, and a test may already have closed
        // it.
        if (gDbAdo)
            gDbAdo->CloseDb();
    }
};

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing file
// reads as empty.
QByteArray brTestRead(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(BackRestoreDialog, BackupProposesTheStampedNameInTheBackupFolderAndKeepsTheSetOpen)
{
    BackRestoreFixture f;
    dlgBackRestore dlg;
    // Mode 0 is the backup mode: the Backup button is shown and the Restore button hidden, as
    // checked just below.
    dlg.Init(gDbAdo, 0);
    dlg.Form_Load();
    EXPECT_EQ(dlg.cmbDB->currentText(), QDir::toNativeSeparators(f.account));
    // The proposed name is the set's file name, then fourteen digits, then .bak, and nothing else;
    // the streamed text shows the name when the match fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LedgerwynData\\.sys\\d{14}\\.bak$")).match(dlg.txtFileName->text()).hasMatch())
        << dlg.txtFileName->text().toStdString();
    // Compared without native separators: the folder is proposed exactly as gDftPathBackup holds
    // it.
    EXPECT_EQ(dlg.cmbFilePath->currentText(), f.backupDir);
    // isVisibleTo judges against the dialog itself, which is never shown, so only the dialog's own
    // choice of buttons counts.
    EXPECT_FALSE(dlg.cmdRestore->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.cmdBackup->isVisibleTo(&dlg));

    // The company name is changed before the backup, so the backup's copy can later be told apart
    // from the live set.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='备份前' Where Code='CorpName'")));
    // The expected file is the proposed folder joined to the proposed name; the message must name
    // it in native separators.
    const QString target = f.backupDir + QLatin1Char('/') + dlg.txtFileName->text();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The queued vbOK answers the success message; cmdBackup_Click returns true only when a
        // file was written.
        EXPECT_TRUE(dlg.cmdBackup_Click());
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("备份成功！")));
        // The message names the file written, not the database.
        EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(target))) << msg.last().text.toStdString();
    }
    // mblnSuccess records that the dialog finished a backup.
    EXPECT_TRUE(dlg.mblnSuccess);
    // The backup file is opened on its own and holds the value it had at backup time.
    EXPECT_EQ(lwtest::StartupEnv::query(target, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")),
              QStringList{QStringLiteral("备份前")});
    // A backup copies the open set without closing it.
    EXPECT_TRUE(gDbAdo->IsOpen());

    // Into an existing file: No leaves both files as they are; Yes replaces the backup.
    const QByteArray old = brTestRead(target);
    // After this change, a Yes overwrite shows the new value in the file and a No leaves the
    // earlier one.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='之后' Where Code='CorpName'")));
    // No runs before Yes. In the other order the No case would find the file already replaced and
    // could not prove it untouched.
    for (int answer : {lw::vbNo, lw::vbYes}) {
        SCOPED_TRACE(answer == lw::vbYes ? "yes" : "no");
        lw::ScriptedMsgBox msg;
        msg.answer(answer);
        // Yes needs a second queued answer for the success message that follows the question; No
        // ends at the question.
        if (answer == lw::vbYes)
            msg.answer(lw::vbOK);
        // The click reports success only for Yes, because No writes nothing.
        EXPECT_EQ(dlg.cmdBackup_Click(), answer == lw::vbYes);
        // In both branches the first box shown is the question about replacing the existing file.
        EXPECT_TRUE(msg.calls().first().text.contains(QStringLiteral("已经存在，确实要覆盖吗")));
        // value(0) yields an empty string if the query returns no row, which fails the comparison
        // instead of crashing.
        const QString stored = lwtest::StartupEnv::query(target, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")).value(0);
        EXPECT_EQ(stored, answer == lw::vbYes ? QStringLiteral("之后") : QStringLiteral("备份前"));
        if (answer == lw::vbNo) {
            EXPECT_EQ(brTestRead(target), old);
        }
    }

    // A folder that cannot be written: the failure is said, nothing is left there.
    const QString locked = f.env.home() + QStringLiteral("/locked");
    QDir().mkpath(locked);
    // Read and execute rights only, so the folder can be listed but no file can be made in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Where the folder stays writable in spite of these rights, the locked case is skipped instead
    // of failing.
    if (!QFileInfo(locked).isWritable()) {
        // Editing the combo's text changes the folder the next backup writes to.
        dlg.cmbFilePath->setEditText(locked);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(dlg.cmdBackup_Click());
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("数据库备份失败！")));
        // Neither the backup nor any partly written file may be left in the folder after the
        // failure.
        EXPECT_TRUE(QDir(locked).entryList(QDir::Files).isEmpty());
    }
    // Write permission is given back whether or not the locked case ran.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(BackRestoreDialog, ABackupNameIsAFileNameInTheChosenFolderAndAFailureIsToldInChinese)
{
    BackRestoreFixture f;
    dlgBackRestore dlg;
    dlg.Init(gDbAdo, 0);
    dlg.Form_Load();
    // Four levels deep, so the name "../../../../x.bak" would resolve exactly to backupDir, one of
    // the folders searched below.
    const QString deep = f.backupDir + QStringLiteral("/a/b/c/d");
    QDir().mkpath(deep);
    dlg.cmbFilePath->setEditText(deep);
    // Searches the home, the backup folder, its "a" subfolder and the chosen folder for any name
    // containing .bak. This also catches partly written copies such as .bak.part files.
    const auto filesUnder = [&] {
        QStringList found;
        for (const QString &dir : {f.env.home(), f.backupDir, f.backupDir + QStringLiteral("/a"), deep})
            found << QDir(dir).entryList({QStringLiteral("*.bak*")}, QDir::Files);
        return found;
    };
    struct Case {
        const char *name;
        QString typed;
        const char16_t *message; // a part of the last message
        // An empty written value means a refusal: the click fails and none of the searched folders
        // gains a file.
        QString written;          // the file made; empty: none
    };
    const Case cases[] = {
        {"climbing out of the folder", QStringLiteral("../../../../x.bak"), u"不能含有路径", {}},
        {"into a sub-folder", QStringLiteral("sub/x.bak"), u"不能含有路径", {}},
        {"a Windows path", QStringLiteral("..\\..\\x.bak"), u"不能含有路径", {}},
        {"a drive", QStringLiteral("C:x.bak"), u"不能含有路径", {}},
        {"the parent alone", QStringLiteral(".."), u"不能含有路径", {}},
        {"a plain name", QStringLiteral("  plain.bak "), u"备份成功", deep + QStringLiteral("/plain.bak")},
    };
    // One dialog serves every case; each case only replaces the typed name, so the chosen folder
    // stays deep.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For "  plain.bak " the expected file is deep/plain.bak, so spaces around a name are
        // dropped before it is used.
        dlg.txtFileName->setText(c.typed);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_EQ(dlg.cmdBackup_Click(), !c.written.isEmpty());
        // An assertion, so msg.last() is never read from an empty list of shown boxes.
        ASSERT_FALSE(msg.calls().isEmpty());
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.message))) << msg.last().text.toStdString();
        if (c.written.isEmpty()) {
            // filesUnder runs a second time only to print what was found when the check fails.
            EXPECT_TRUE(filesUnder().isEmpty()) << filesUnder().join(u',').toStdString();
        } else {
            EXPECT_TRUE(QFileInfo::exists(c.written));
            // The success message names the file written, in native separators.
            EXPECT_TRUE(msg.last().text.contains(QDir::toNativeSeparators(c.written))) << msg.last().text.toStdString();
        }
    }

    // A file that cannot be written there: the cause in Chinese, SQLite's own words only in the log.
    QDir().mkpath(deep + QStringLiteral("/blocked.bak.part")); // a folder where the copy's file would go
    // A folder already holds the path of the copy's file, so the write fails while the name and
    // the folder are both valid.
    dlg.txtFileName->setText(QStringLiteral("blocked.bak"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(dlg.cmdBackup_Click());
    const QString told = msg.last().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("数据库备份失败！"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("无法写入备份文件"))) << told.toStdString();
    // Matched without regard to case, so "Unable" from SQLite is caught as well.
    EXPECT_FALSE(told.contains(QStringLiteral("unable"), Qt::CaseInsensitive)) << told.toStdString();
    // After the failed write, the final name blocked.bak must not exist either.
    EXPECT_FALSE(QFileInfo::exists(deep + QStringLiteral("/blocked.bak")));
}

// What the server's programs print when a backup, a restore or an import of a server set fails is read for
// its cause, which the user is told in Chinese with what became of the file or the database; the programs'
// English and the SQL they quote are for the error log (needs no server: the texts are those pg_dump and
// pg_restore print).
TEST(ServerJobFailure, TheCauseIsToldInChineseWithoutTheToolsWords)
{
    using mdlSystem::ServerJob;
    // Each case pairs a tool's printed output with the job that ran it and a fragment the user's
    // message must contain.
    struct Case {
        const char *what;
        ServerJob job;
        const char *tool; // what the program printed
        const char *says; // a part of what the user reads
    } cases[] = {
        {"server stopped while the dump waited", ServerJob::Backup,
         "pg_dump: error: query failed: FATAL:  terminating connection due to administrator command\n"
         "server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
         "pg_dump: detail: Query was: LOCK TABLE public.equipment IN ACCESS SHARE MODE",
         "备份途中与数据库服务器的连接断开了"},
        {"server stopped during a table's data", ServerJob::Backup,
         "pg_dump: error: Dumping the contents of table \"equipment\" failed: PQgetResult() failed.\n"
         "pg_dump: detail: Error message from server: server closed the connection unexpectedly\n"
         "pg_dump: detail: Command was: COPY public.equipment (id, code, name) TO stdout;",
         "备份途中与数据库服务器的连接断开了"},
        {"server not running", ServerJob::Backup,
         "pg_dump: error: connection to server at \"10.0.0.9\", port 5432 failed: Connection refused\n"
         "\tIs the server running on that host and accepting TCP/IP connections?",
         "无法连接数据库服务器"},
        {"server shutting down", ServerJob::Restore,
         "pg_restore: error: connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  the database system is "
         "shutting down",
         "无法连接数据库服务器"},
        {"password refused", ServerJob::Backup,
         "pg_dump: error: connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  password authentication "
         "failed for user \"lw\"",
         "拒绝了登录"},
        {"no such database", ServerJob::Backup,
         "pg_dump: error: connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  database \"acc\" does not "
         "exist",
         "数据库服务器上没有帐套数据库 acc"},
        {"folder not writable", ServerJob::Backup,
         "pg_dump: error: could not open output file \"/srv/bak/acc.bak.part\": Permission denied", "备份文件无法写入"},
        // A Chinese folder in the tool's words does not make them the program's own.
        {"a Chinese folder that is a file", ServerJob::Backup,
         "pg_dump: error: could not open output file \"/home/用户/备份.bak/acc.bak.part\": Not a directory",
         "备份文件无法写入"},
        {"local disk full", ServerJob::Backup,
         "pg_dump: error: could not write to output file: No space left on device", "磁盘空间不足【"},
        {"server disk full", ServerJob::Restore,
         "pg_restore: error: could not execute query: ERROR:  could not extend file \"base/1/2\": No space left on "
         "device\n"
         "Command was: COPY public.equipment (id) FROM stdin;",
         "数据库服务器的磁盘空间不足"},
        {"restore cut by the server", ServerJob::Restore,
         "pg_restore: error: could not execute query: FATAL:  terminating connection due to administrator command\n"
         "Command was: CREATE TABLE public.equipment (id integer);",
         "恢复途中与数据库服务器的连接断开了"},
        {"program missing", ServerJob::Backup, "pg_dump could not be started: No such file or directory",
         "找不到或无法启动"},
        {"too slow", ServerJob::Backup, "pg_dump did not finish in time", "超过了允许的时间"},
        {"a cause not known", ServerJob::Backup, "pg_dump: error: aborting because of server version mismatch",
         "服务器的备份程序没能完成"},
        {"the program's own words", ServerJob::Restore, "另一个恢复正在进行（数据库 acc），请等它结束后再试",
         "另一个恢复正在进行"},
        // The old database is gone and the restored one kept its scratch name: not "as it was".
        {"restored under another name", ServerJob::Restore,
         "ERROR:  database \"acc\" already exists (the restored data is in database acc_rs123456)", "acc_rs123456"},
    };
    // Every text is made with the backup file /srv/bak/acc.bak and the database acc. The case
    // after the loop uses the last case's output with an empty file path.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString told = mdlSystem::ServerJobFailureText(c.job, QString::fromUtf8(c.tool),
                                                             QStringLiteral("/srv/bak/acc.bak"), QStringLiteral("acc"));
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.says))) << told.toStdString();
        // None of the tool's markers, error words or quoted SQL keywords may reach the user, in
        // any letter case.
        EXPECT_FALSE(
            told.contains(QRegularExpression(QStringLiteral("pg_dump:|pg_restore:|error|FATAL|Command|Query|COPY|LOCK"),
                                             QRegularExpression::CaseInsensitiveOption)))
            << told.toStdString();
        // Only backup cases whose output contains a lowercase "error" must say nothing was backed
        // up to the file. The missing-program and timeout cases print no "error" and are exempt.
        if (c.job == ServerJob::Backup && QString::fromUtf8(c.tool).contains(QLatin1String("error"))) {
            EXPECT_TRUE(told.contains(QStringLiteral("没有备份到文件【"))) << told.toStdString();
        }
    }
    // The database is said to be as it was only where it is.
    EXPECT_FALSE(mdlSystem::ServerJobFailureText(ServerJob::Restore, QString::fromUtf8(std::end(cases)[-1].tool),
                                                 QString(), QStringLiteral("acc"))
                     .contains(QStringLiteral("保持原样")));
}

TEST(BackRestoreDialog, TheRememberedFolderIndexIsKeptWithinTheList)
{
    struct Case {
        int saved;
        int expected;
    };
    // Three folders are stored, so the last valid index is 2. A saved index of 5 is pulled back to
    // 2, and 0 and 1 stand as saved.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        // A new fixture for each case, so one case's remembered folders cannot feed the next.
        BackRestoreFixture f;
        {
            // The first dialog fills the folder list with three entries and saves it on
            // Form_Unload. Its scope ends before the second dialog loads.
            dlgBackRestore first;
            first.Init(gDbAdo, 0);
            first.Form_Load();
            first.cmbFilePath->clear();
            for (const char *folder : {"/a", "/b", "/c"})
                first.cmbFilePath->addItem(QString::fromLatin1(folder));
            first.Form_Unload();
        }
        // Written after the first dialog's Form_Unload, so this index is the one the next
        // Form_Load reads.
        mdlReg::SetRegSetting(QStringLiteral("BackFilePathIndex"), c.saved);
        dlgBackRestore dlg;
        dlg.Init(gDbAdo, 0);
        dlg.Form_Load();
        // An assertion, because the index check means nothing unless all three saved folders came
        // back.
        ASSERT_EQ(dlg.cmbFilePath->count(), 3);
        EXPECT_EQ(dlg.cmbFilePath->currentIndex(), c.expected);
    }
}

TEST(BackRestoreDialog, RestoreRefusesWhatWouldLoseTheSetAndEndsTheProgramAfterSuccess)
{
    BackRestoreFixture f;
    // The old company name goes into good.bak, and the live set then gets a new one. A successful
    // restore therefore shows the old name again.
    const QString backup = f.backupDir + QStringLiteral("/good.bak");
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='旧名称' Where Code='CorpName'")));
    ASSERT_EQ(mdlAccountSets::BackupOpenSet(*gDbAdo, backup), QString());
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='新名称' Where Code='CorpName'")));
    // Holds only the header text of a SQLite file and no database, so it is neither a valid
    // database nor a backup of this set.
    const QString junk = f.backupDir + QStringLiteral("/junk.bak");
    {
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("SQLite format 3");
    }

    struct Case {
        const char *name;
        QString file;
        const char16_t *message;
    };
    const Case cases[] = {
        {"no file chosen", QString(), u"请选需要恢复的库！"},
        {"a missing file", f.backupDir + QStringLiteral("/none.bak"), u"所选择的库不存在，请重新选择！"},
        {"not a backup of ours", junk, u"不是有效的备份文件"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int ended = 0;
        {
            dlgBackRestore dlg;
            // The program's end is replaced by a counter, so a restore that succeeds does not stop
            // the test process; the exit code is ignored.
            dlg.endProgram = [&ended](int) { ++ended; };
            gDbAdo->CloseDb(); // as ShowBackRestore leaves it
            // Mode 1 shows Restore instead of Backup. Here the field starts empty, while the
            // listing test below starts with its newest stamped backup.
            dlg.Init(gDbAdo, 1);
            dlg.Form_Load();
            EXPECT_TRUE(dlg.cmdRestore->isVisibleTo(&dlg));
            EXPECT_FALSE(dlg.cmdBackup->isVisibleTo(&dlg));
            EXPECT_TRUE(dlg.txtFileName->text().isEmpty());
            dlg.txtFileName->setText(c.file);
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            // Each refusal returns false and shows its own message; mblnSuccess stays false.
            EXPECT_FALSE(dlg.cmdRestore_Click());
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.message))) << msg.last().text.toStdString();
            EXPECT_FALSE(dlg.mblnSuccess);
        }
        // Checked after the dialog is destroyed, so a refusal never ends the program, not even
        // while the dialog closes.
        EXPECT_EQ(ended, 0);
        // Closing the dialog without a restore opens the set again, as it was.
        ASSERT_TRUE(gDbAdo->IsOpen());
        // The set holds the new name, so a refused restore left its data untouched.
        EXPECT_EQ(gDbAdo->OpenRs(QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'"))->Text(QStringLiteral("Cont")),
                  QStringLiteral("新名称"));
    }

    // The successful case uses the real backup of the old name.
    int ended = 0;
    dlgBackRestore dlg;
    dlg.endProgram = [&ended](int) { ++ended; };
    gDbAdo->CloseDb();
    dlg.Init(gDbAdo, 1);
    dlg.Form_Load();
    dlg.txtFileName->setText(backup);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(dlg.cmdRestore_Click());
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！")));
    // The program is ended exactly once after the success message.
    EXPECT_EQ(ended, 1);
    // Read from the set's file directly: the restored set holds the name from good.bak.
    EXPECT_EQ(lwtest::StartupEnv::query(f.account, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")),
              QStringList{QStringLiteral("旧名称")});
}

// The restore offers the set's own backups, newest first, and keeps the set it replaces as a backup of its
// own; when that copy cannot be made nothing is restored.
TEST(BackRestoreDialog, RestoreListsTheBackupsAndKeepsTheReplacedSet)
{
    struct Case {
        const char *name;
        bool backupFolderWritable;
        bool restored;
        const char16_t *message;
    };
    const Case cases[] = {
        {"the replaced set is kept", true, true, u"恢复前的帐套已保存为"},
        {"the copy cannot be made", false, false, u"恢复前未能保存当前帐套"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackRestoreFixture f;
        // Both stamps lie in the past, a day apart, so the newer backup has the later stamp in its
        // name.
        const QDateTime t0 = QDateTime::currentDateTime().addDays(-3);
        const QString older = f.backupDir + QLatin1Char('/') + mdlAccountSets::BackupFileName(f.account, t0);
        const QString newer = f.backupDir + QLatin1Char('/') + mdlAccountSets::BackupFileName(f.account, t0.addDays(1));
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='旧名称' Where Code='CorpName'")));
        // The newer backup is written first. The newest-first list below therefore follows the
        // stamps in the names, not the order in which the files were written.
        ASSERT_EQ(mdlAccountSets::BackupOpenSet(*gDbAdo, newer), QString());
        ASSERT_EQ(mdlAccountSets::BackupOpenSet(*gDbAdo, older), QString());
        // A backup of another set is not offered.
        ASSERT_EQ(mdlAccountSets::BackupOpenSet(*gDbAdo, f.backupDir + QStringLiteral("/Other.sys20260101120000.bak")), QString());
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='新名称' Where Code='CorpName'")));
        // The set is closed, as ShowBackRestore leaves it before a restore.
        gDbAdo->CloseDb();

        int ended = 0;
        dlgBackRestore dlg;
        dlg.endProgram = [&ended](int) { ++ended; };
        dlg.Init(gDbAdo, 1);
        dlg.Form_Load();
        EXPECT_TRUE(dlg.cmbBackups->isVisibleTo(&dlg));
        ASSERT_EQ(dlg.cmbBackups->count(), 2);
        EXPECT_EQ(dlg.cmbBackups->itemData(0).toString(), QFileInfo(newer).absoluteFilePath());
        EXPECT_EQ(dlg.cmbBackups->itemData(1).toString(), QFileInfo(older).absoluteFilePath());
        // The newest backup is preselected in the file field, shown with native separators.
        EXPECT_EQ(QDir::fromNativeSeparators(dlg.txtFileName->text()), QFileInfo(newer).absoluteFilePath());
        if (!c.backupFolderWritable) {
            const QString aFile = f.env.home() + QStringLiteral("/plain.txt");
            QFile file(aFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            // The backup folder path now leads through a plain file, so no folder can be made
            // there to hold the copy of the replaced set.
            gDftPathBackup = aFile + QStringLiteral("/backup");
        }
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // A restore goes ahead only after the replaced set has been copied; when that copy fails,
        // the click returns false.
        EXPECT_EQ(dlg.cmdRestore_Click(), c.restored);
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf16(c.message))) << msg.last().text.toStdString();
        EXPECT_EQ(ended, c.restored ? 1 : 0);
        // The dialog may have left the set open, so it is closed before its file is read directly.
        if (gDbAdo->IsOpen())
            gDbAdo->CloseDb();
        EXPECT_EQ(lwtest::StartupEnv::query(f.account, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")),
                  QStringList(c.restored ? QStringLiteral("旧名称") : QStringLiteral("新名称")));
        // After a success there are three backups: the two made above and the copy of the replaced
        // set. The copy is the newest, so it is listed first.
        const QStringList kept = mdlAccountSets::ListBackups(f.account, {f.backupDir});
        ASSERT_EQ(kept.size(), c.restored ? 3 : 2);
        if (c.restored) {
            EXPECT_EQ(kept.first(), QFileInfo(dlg.mstrKeptCopy).absoluteFilePath());
            // The kept copy holds the new name, which was the set's content just before the
            // restore.
            EXPECT_EQ(lwtest::StartupEnv::query(kept.first(), QStringLiteral("select Cont from Sys_Info where Code='CorpName'")),
                      QStringList(QStringLiteral("新名称")));
        }
    }
}

// A backup and a restore are written to the set's own log with who did them and when: the backup into the
// set that was backed up, the restore into the set as restored.
TEST(BackRestoreDialog, BackupAndRestoreAreLoggedWithTheUserAndTheTime)
{
    BackRestoreFixture f;
    gCurUserName = QStringLiteral("管理员甲");
    // Stamps taken a second earlier, in a format whose text order matches time order, so the
    // string comparison in SQL picks out only entries from this test.
    const QString since = QDateTime::currentDateTime().addSecs(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Each match gives the user name and the file name joined by a bar, one row per entry.
    const QString logged = QStringLiteral("select LoginUserName || '|' || BillCode from Sys_Log where Operation='%1' and OccurTime>='%2'");
    struct Case {
        const char *name;
        int operType;
        const char16_t *operation;
    };
    // Backup runs first: the restore uses the file that the backup case named.
    const Case cases[] = {{"backup", 0, u"备份数据"}, {"restore", 1, u"恢复数据"}};
    QString backupName;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dlgBackRestore dlg;
        dlg.endProgram = [](int) {};
        // Restore mode needs the set closed, as ShowBackRestore leaves it.
        if (c.operType == 1)
            gDbAdo->CloseDb();
        dlg.Init(gDbAdo, c.operType);
        dlg.Form_Load();
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        if (c.operType == 0) {
            // The proposed name alone, without a folder; the log's BillCode must equal it for both
            // operations.
            backupName = dlg.txtFileName->text();
            ASSERT_TRUE(dlg.cmdBackup_Click());
        } else {
            dlg.txtFileName->setText(f.backupDir + QLatin1Char('/') + backupName);
            ASSERT_TRUE(dlg.cmdRestore_Click()) << msg.last().text.toStdString();
        }
        // The set is closed so its file can be queried on its own, then reopened at the end of the
        // case for the next one.
        if (gDbAdo->IsOpen())
            gDbAdo->CloseDb();
        EXPECT_EQ(lwtest::StartupEnv::query(f.account, logged.arg(QString::fromUtf16(c.operation), since)),
                  QStringList(QStringLiteral("管理员甲|") + backupName));
        gDbAdo->OpenDb();
    }
    // Cleared so later tests do not run as this user.
    gCurUserName.clear();
}

TEST(BackRestoreDialog, DecliningTheRestoreQuestionLeavesTheSetOpen)
{
    BackRestoreFixture f;
    lw::ScriptedMsgBox msg;
    // vbNo is queued for the restore question, so ShowBackRestore returns without reaching the
    // dialog.
    msg.answer(lw::vbNo);
    mdlSystem::ShowBackRestore(1, 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"));
    EXPECT_TRUE(gDbAdo->IsOpen());
}

namespace {

// A child window that a close question keeps open (a record not saved, kept by the user).
class KeptOpen : public QWidget {
protected:
    // Ignoring the event keeps this window open when the MDI area asks its windows to close.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Every route to a restore (the menu's command with or without an active window, the panels' entry that
// names no window) closes all windows of the set before the set is closed; a window that stays open stops
// the restore with the set still open.
TEST(BackRestoreDialog, EveryRouteToARestoreClosesTheSetsWindowsFirst)
{
    lwcore::Registry &registry = lwcore::Registry::instance();
    // Registers the startup commands only when the command used below is missing, so running this
    // test again in one process does not register them twice.
    if (!registry.command(1187))
        mdlSystem::registerStartup();
    enum Route { MenuCommand, MenuCommandNoWindow, PanelEntry };
    const struct {
        const char *what;
        Route route;
        bool keptOpen;
    } cases[] = {
        {"the menu's command with the list active", MenuCommand, false},
        {"the menu's command without an active window", MenuCommandNoWindow, false},
        {"the panel's entry", PanelEntry, false},
        {"the panel's entry, a window stays open", PanelEntry, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BackRestoreFixture f;
        // A main window with two MDI windows and a modeless dialog, standing in for the windows
        // the restore must close.
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.show();
        QWidget *list = c.keptOpen ? new KeptOpen : new QWidget;
        area->addSubWindow(list)->show();
        area->addSubWindow(new QWidget)->show();
        // A QPointer, so the check at the end still holds if closing the windows deletes this
        // dialog.
        QPointer<QDialog> log = new QDialog(&main); // a modeless window beside the main one (the log viewer)
        log->show();

        lw::ScriptedMsgBox msg;
        // Yes answers the restore question; when a window refuses to close, an OK follows for the
        // message that says so.
        msg.answer(lw::vbYes);
        if (c.keptOpen)
            msg.answer(lw::vbOK);
        bool dialogSeen = false;
        if (c.route == PanelEntry) {
            lwcore::WindowRequest request;
            // The panel's entry names no window: it reaches the restore through the window opener
            // registered for the target, with setup call arguments 1 and 0.
            request.id = 1187;
            request.target = QStringLiteral("mdlSystem.ShowBackRestore");
            request.calls << lwcore::SetupCall{QStringLiteral("ShowBackRestore"), {1, 0}};
            const lwcore::WindowOpener open = registry.windowOpener(request.target);
            ASSERT_TRUE(open);
            open(request);
            // The opener returns with the dialog still shown, so it is looked for among the
            // top-level widgets and closed by hand.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dlg = qobject_cast<dlgBackRestore *>(w); dlg && dlg->isVisible()) {
                    dialogSeen = true;
                    EXPECT_FALSE(gDbAdo->IsOpen()) << "the set is closed while the dialog is open";
                    dlg->close();
                }
            }
        } else {
            lwcore::CommandRequest request;
            request.id = 1187;
            // MenuCommand passes the list as the active window, and MenuCommandNoWindow passes
            // none; both routes must close every window.
            request.activeChild = c.route == MenuCommand ? list : nullptr;
            // The command runs as a modal loop; the callback rejects the restore dialog when it
            // appears and records that it was seen.
            const lwtest::ModalRun run = lwtest::driveModal([&] { (*registry.command(1187))(request); }, [&dialogSeen](QWidget *w) {
                auto *dlg = qobject_cast<dlgBackRestore *>(w);
                if (!dlg)
                    return false;
                dialogSeen = true;
                EXPECT_FALSE(gDbAdo->IsOpen());
                dlg->reject();
                return true;
            });
            // The modal run must end through the callback's reject, not be forced.
            EXPECT_FALSE(run.forced);
        }
        // Runs pending events, so window closes and deletions queued during the restore take
        // effect before the checks.
        QApplication::processEvents();
        if (c.keptOpen) {
            // The window that stayed open stops the restore before the dialog appears, and the set
            // is never closed.
            EXPECT_FALSE(dialogSeen);
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("有窗口没有关闭，没有恢复"))) << msg.last().text.toStdString();
            EXPECT_TRUE(gDbAdo->IsOpen());
            EXPECT_FALSE(area->subWindowList().isEmpty());
        } else {
            EXPECT_TRUE(dialogSeen);
            // Every MDI window is gone and the modeless dialog is hidden or deleted, so no window
            // is left working on a closed connection.
            EXPECT_TRUE(area->subWindowList().isEmpty()) << "a window stayed on the closed connection";
            EXPECT_TRUE(!log || !log->isVisible());
            EXPECT_TRUE(gDbAdo->IsOpen()) << "a restore that did not happen opens the set again";
        }
    }
}

} // namespace

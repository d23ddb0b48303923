// Account sets without windows: codes and their proposal, backup names, the DBList statements, making,
// importing and removing single-user sets, and the online backup and the restore that never loses the old file.
#include "StartupEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlSoftParmDef.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray setsTestRead(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setsTestWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed assertion returns only from this helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString setsTestScalar(const QString &path, const QString &sql)
{
    const QStringList rows = lwtest::StartupEnv::query(path, sql);
    // First column of the first row, or an empty string when there are no rows; open and prepare
    // errors come back as <cannot open> or <error: ...> text and so fail comparisons.
    return rows.isEmpty() ? QString() : rows.first();
}

// A work folder, the template and the default goods in the Data folder, and an open manager database.
struct SetsFixture {
    lwtest::StartupEnv env;
    QString work;
    // Points the program-wide work folder and default goods file at this test's folders, copies
    // the goods, the template and the manager database into Prog/Data, and opens the manager
    // database as the program-wide list.
    SetsFixture()
    {
        work = env.home() + QStringLiteral("/work");
        QDir().mkpath(work);
        gDftPathWork = work;
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        env.copyData(QStringLiteral("kvdftmtl.sys"));
        env.copyData(QStringLiteral("kvtmp.sys"));
        const QString mng = env.copyData(QStringLiteral("dbmng.sys"));
        gDbMng = lwtest::StartupEnv::open(mng);
    }
    // The path copyData gave kvtmp.sys by default.
    QString tmpl() const { return env.prog() + QStringLiteral("/Data/kvtmp.sys"); }
};

} // namespace

TEST(AccountSets, CodesAreNamesThatStayInTheWorkFolder)
{
    struct Case {
        const char *code;
        bool ok;
    };
    // ASCII letters, digits and underscore pass; empty codes, quotes, separators, blanks,
    // non-ASCII, semicolons and dots are refused. The last two rows mark the length bound: 1 + 60
    // + 2 = 63 characters pass, 64 do not.
    const Case cases[] = {
        {"Ledgerwyn1", true}, {"acc_2024", true}, {"_x", true}, {"9", true},
        {"", false}, {"a'b", false}, {"../etc", false}, {"a/b", false}, {"a\\b", false}, {"a b", false},
        {"帐套1", false}, {"a;drop", false}, {"a.sys", false},
        {"a123456789012345678901234567890123456789012345678901234567890ab", true}, // 63
        {"a123456789012345678901234567890123456789012345678901234567890abc", false}, // 64
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(mdlAccountSets::IsValidSetCode(QString::fromUtf8(c.code)), c.ok);
    }
}

TEST(AccountSets, ProposalSearchesTheListThenTheStore)
{
    struct Case {
        const char *name;
        QStringList inList;
        QStringList inStore;
        QString stopAt;
        QString expected;
    };
    // The list search finds the first free number and the store search starts one above it: a list
    // holding 0 and 1 gives 2 free there, then 3 from the store. A stop code ends the store search
    // even at a taken number, so 2 is proposed though a file holds it.
    const Case cases[] = {
        // 0 is found free in the list; the store's search goes on from 1.
        {"empty list and folder", {}, {}, {}, QStringLiteral("Ledgerwyn1")},
        {"list holds the first two", {QStringLiteral("Ledgerwyn0"), QStringLiteral("Ledgerwyn1")}, {}, {}, QStringLiteral("Ledgerwyn3")},
        {"the list ignores case", {QStringLiteral("LEDGERWYN0")}, {}, {}, QStringLiteral("Ledgerwyn2")},
        {"files take the next ones", {}, {QStringLiteral("Ledgerwyn1"), QStringLiteral("Ledgerwyn2")}, {}, QStringLiteral("Ledgerwyn3")},
        {"the chosen file stops the search", {}, {QStringLiteral("Ledgerwyn1"), QStringLiteral("Ledgerwyn2")},
         QStringLiteral("Ledgerwyn2"), QStringLiteral("Ledgerwyn2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a case-insensitive membership test over a captured copy of the list.
        auto has = [](const QStringList &list) {
            return [list](const QString &code) { return list.contains(code, Qt::CaseInsensitive); };
        };
        // Left empty when a case names no stop code.
        mdlAccountSets::CodeTest stop;
        if (!c.stopAt.isEmpty())
            stop = [at = c.stopAt](const QString &code) { return code == at; };
        EXPECT_EQ(mdlAccountSets::ProposeSetCode(QStringLiteral("Ledgerwyn"), has(c.inList), has(c.inStore), stop), c.expected);
    }
}

TEST(AccountSets, BackupNamesCarryTheFileAndTheSecond)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char *source;
        const char *expected;
    };
    // The name is the source's file name without its folder, then the time as yyyyMMddhhmmss, then
    // .bak: 5 March 2024 14:07:09 gives 20240305140709.
    const Case cases[] = {
        {"/home/u/work/LedgerwynData.sys", "LedgerwynData.sys20240305140709.bak"},
        {"LedgerwynData.sys", "LedgerwynData.sys20240305140709.bak"},
        {"acc01", "acc0120240305140709.bak"},
        {"/a/b/no_ext", "no_ext20240305140709.bak"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(mdlAccountSets::BackupFileName(QString::fromUtf8(c.source), at), QString::fromUtf8(c.expected));
    }
    // Hours, minutes and seconds are zero-padded: 9:05:00 gives 090500.
    EXPECT_EQ(mdlAccountSets::BackupFileName(QStringLiteral("x"), QDateTime(QDate(2024, 12, 31), QTime(9, 5, 0))),
              QStringLiteral("x20241231090500.bak"));
}

TEST(AccountSets, TheListBindsItsValuesAndKeepsOneDefault)
{
    SetsFixture f;
    Quarrydb11 &mng = *gDbMng;
    for (const char *code : {"Acc1", "Acc2", "Acc3"}) {
        mdlAccountSets::ListRow row;
        row.code = QString::fromLatin1(code);
        row.name = QStringLiteral("公司'") + row.code;
        // Each row's name carries a single quote, so stored values must be bound, not spliced into
        // SQL.
        row.source = f.work + QLatin1Char('/') + row.code + QStringLiteral(".sys");
        row.created = QDateTime::currentDateTime();
        ASSERT_EQ(mdlAccountSets::AddListRow(mng, row), QString());
    }
    // Code lookup ignores case, and a code shaped like an injected condition matches no row.
    EXPECT_TRUE(mdlAccountSets::ListHasCode(mng, QStringLiteral("acc2")));
    EXPECT_FALSE(mdlAccountSets::ListHasCode(mng, QStringLiteral("Acc2' Or '1'='1")));

    // A name with quotes is stored as typed and touches one row.
    const QString name = QStringLiteral("新'名\"; Delete From DBList; --");
    EXPECT_EQ(mdlAccountSets::RenameListRow(mng, QStringLiteral("ACC2"), name), QString());
    std::shared_ptr<Recordset> rs = mng.OpenRs(QStringLiteral("Select DBName, ChineseName From DBList Order By DBName"));
    QStringList names;
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        names << rs->Text(QStringLiteral("ChineseName"));
    // Three rows remain in code order, and only the renamed one changed.
    EXPECT_EQ(names, (QStringList{QStringLiteral("公司'Acc1"), name, QStringLiteral("公司'Acc3")}));

    struct Step {
        const char *code;
        bool tick;
        const char *defaults; // the rows holding 1, in code order
    };
    // Ticking one code leaves it the sole default, and matching ignores case; clearing a code that
    // is not the default keeps the current one; clearing the default leaves none.
    const Step steps[] = {{"Acc1", true, "Acc1"}, {"acc3", true, "Acc3"}, {"Acc1", false, "Acc3"}, {"Acc3", false, ""}};
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.code) + (s.tick ? " ticked" : " cleared"));
        EXPECT_EQ(mdlAccountSets::SetDefaultRow(mng, QString::fromLatin1(s.code), s.tick), QString());
        std::shared_ptr<Recordset> d = mng.OpenRs(QStringLiteral("Select DBName From DBList Where IsDft=1 Order By DBName"));
        QStringList held;
        for (; d && !d->IsEOF(); d->MoveNext())
            held << d->Text(QStringLiteral("DBName"));
        EXPECT_EQ(held.join(QLatin1Char(',')), QString::fromLatin1(s.defaults));
    }

    // Deletion matches case-insensitively and removes only that row.
    EXPECT_EQ(mdlAccountSets::DeleteListRow(mng, QStringLiteral("acc1")), QString());
    EXPECT_FALSE(mdlAccountSets::ListHasCode(mng, QStringLiteral("Acc1")));
    EXPECT_TRUE(mdlAccountSets::ListHasCode(mng, QStringLiteral("Acc3")));
}

TEST(AccountSets, FilesAreMadeImportedAndRemovedOnlyUnderPlainCodes)
{
    SetsFixture f;
    mdlAccountSets::FileSetStore store(f.work, f.tmpl());
    const QString outside = f.env.home() + QStringLiteral("/outside.sys");

    struct Case {
        const char *code;
        bool made;
    };
    // Only the plain code makes a file; each refused code gets exactly the shared refusal text.
    const Case cases[] = {{"Ledgerwyn1", true}, {"../outside", false}, {"a b", false}, {"a'b", false}, {"帐套", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromUtf8(c.code);
        const QString why = store.create(code);
        EXPECT_EQ(why.isEmpty(), c.made) << why.toStdString();
        if (!c.made) {
            EXPECT_EQ(why, mdlAccountSets::SetCodeRefusalText());
        }
    }
    EXPECT_TRUE(QFileInfo::exists(f.work + QStringLiteral("/Ledgerwyn1.sys")));
    EXPECT_FALSE(QFileInfo::exists(outside));
    // Nothing was made outside the work folder or under a refused name.
    EXPECT_EQ(QDir(f.work).entryList(QDir::Files), QStringList{QStringLiteral("Ledgerwyn1.sys")});
    // A set that exists is never overwritten.
    const QByteArray before = setsTestRead(f.work + QStringLiteral("/Ledgerwyn1.sys"));
    // Creating a code that already has a file is refused and leaves its bytes unchanged.
    EXPECT_TRUE(store.create(QStringLiteral("Ledgerwyn1")).contains(QStringLiteral("已经存在")));
    EXPECT_EQ(setsTestRead(f.work + QStringLiteral("/Ledgerwyn1.sys")), before);

    // Imports: only sound files of ours, of this program's version or older.
    const QString good = f.env.home() + QStringLiteral("/good.sys");
    // A sound set outside the work folder, the source for the import cases.
    QFile::copy(f.work + QStringLiteral("/Ledgerwyn1.sys"), good);
    struct ImportCase {
        const char *name;
        std::function<void(const QString &path)> make;
        const char16_t *message; // a part of the refusal; empty: imported
    };
    const ImportCase imports[] = {
        {"a sound set", [&](const QString &p) { QFile::copy(good, p); }, u""},
        {"a text file", [](const QString &p) { setsTestWrite(p, "not a database"); }, u"有效的数据库格式"},
        {"an empty file", [](const QString &p) { setsTestWrite(p, QByteArray()); }, u"有效的数据库格式"},
        {"a database without Sys_DBInfo",
         [](const QString &p) { ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("CREATE TABLE T (ID INTEGER);"))); },
         u"系列的数据库"},
        {"a set of a newer program",
         [&](const QString &p) {
             QFile::copy(good, p);
             ASSERT_TRUE(lwtest::StartupEnv::makeDb(p, QStringLiteral("UPDATE Sys_DBInfo SET DBVer=DBVer+1;")));
         },
         u"较新版本"},
        {"a missing file", [](const QString &) {}, u"不存在"},
    };
    // Cases use numbers 10 to 15 in order for both the chosen file and the code, so the sound set
    // becomes Imp10, which the removal checks use below.
    int n = 10;
    for (const ImportCase &c : imports) {
        SCOPED_TRACE(c.name);
        const QString chosen = f.env.home() + QStringLiteral("/import%1.sys").arg(n);
        c.make(chosen);
        const QString code = QStringLiteral("Imp%1").arg(n++);
        const QString why = store.importFrom(chosen, code);
        const QString expected = QString::fromUtf16(c.message);
        if (expected.isEmpty()) {
            EXPECT_EQ(why, QString());
            // An accepted import holds the same Sys_Info row count as the sound source.
            EXPECT_EQ(setsTestScalar(store.pathOf(code), QStringLiteral("select count(*) from Sys_Info")),
                      setsTestScalar(good, QStringLiteral("select count(*) from Sys_Info")));
        } else {
            EXPECT_TRUE(why.contains(expected)) << why.toStdString();
            // A refused import leaves no file under the code.
            EXPECT_FALSE(QFileInfo::exists(store.pathOf(code)));
        }
    }
    // A file that already lies in the work folder under the code is taken as it is.
    const QByteArray own = setsTestRead(f.work + QStringLiteral("/Ledgerwyn1.sys"));
    // Importing the file already at the code's path succeeds and leaves its bytes as they were.
    EXPECT_EQ(store.importFrom(f.work + QStringLiteral("/Ledgerwyn1.sys"), QStringLiteral("Ledgerwyn1")), QString());
    EXPECT_EQ(setsTestRead(f.work + QStringLiteral("/Ledgerwyn1.sys")), own);

    // Removal takes the journals with the file; a missing set is no error.
    setsTestWrite(store.pathOf(QStringLiteral("Imp10")) + QStringLiteral("-shm"), "x");
    EXPECT_EQ(store.remove(QStringLiteral("Imp10")), QString());
    EXPECT_FALSE(QFileInfo::exists(store.pathOf(QStringLiteral("Imp10"))));
    EXPECT_FALSE(QFileInfo::exists(store.pathOf(QStringLiteral("Imp10")) + QStringLiteral("-shm")));
    // Removing a code with no file reports no error.
    EXPECT_EQ(store.remove(QStringLiteral("Gone")), QString());
}

TEST(AccountSets, BackupCopiesCommittedRowsWhileTheSetIsWritten)
{
    SetsFixture f;
    mdlAccountSets::FileSetStore store(f.work, f.tmpl());
    ASSERT_EQ(store.create(QStringLiteral("Live")), QString());
    const QString live = store.pathOf(QStringLiteral("Live"));
    std::shared_ptr<Quarrydb11> db = lwtest::StartupEnv::open(live);
    ASSERT_TRUE(db && db->IsOpen());
    // Committed rows that still sit in the write-ahead journal.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table BackupProbe (ID Integer Primary Key, Note Text)")));
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into BackupProbe (Note) Values (?)"), {QStringLiteral("row %1").arg(i)}));
    ASSERT_TRUE(QFileInfo::exists(live + QStringLiteral("-wal")));
    // Another connection is in the middle of a write that is not committed.
    std::shared_ptr<Quarrydb11> writer = lwtest::StartupEnv::open(live);
    // A second connection holds an open write transaction with a row that must not appear in the
    // backup.
    ASSERT_TRUE(writer->BeginTrans());
    ASSERT_TRUE(writer->ExecSql(QStringLiteral("Insert Into BackupProbe (Note) Values ('uncommitted')")));

    const QString backupDir = f.env.home() + QStringLiteral("/backup");
    QDir().mkpath(backupDir);
    struct Case {
        const char *name;
        QString target;
        bool ok;
    };
    // The first two cases share a target, so the second overwrites the first backup; the third
    // names a folder that does not exist and must fail.
    const Case cases[] = {
        {"into the backup folder", backupDir + QStringLiteral("/Live.sys20240305140709.bak"), true},
        {"over an older backup", backupDir + QStringLiteral("/Live.sys20240305140709.bak"), true},
        {"into a folder that does not exist", f.env.home() + QStringLiteral("/nowhere/x.bak"), false},
    };
    QList<int> percents;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        percents.clear();
        // The callback collects progress percentages for each run.
        const QString why = mdlAccountSets::BackupOpenSet(*db, c.target, [&](int p) { percents << p; });
        EXPECT_EQ(why.isEmpty(), c.ok) << why.toStdString();
        if (!c.ok) {
            // A failed backup leaves no file at the target.
            EXPECT_FALSE(QFileInfo::exists(c.target));
            continue;
        }
        // Exactly the 200 committed rows are copied, without the uncommitted one.
        EXPECT_EQ(setsTestScalar(c.target, QStringLiteral("select count(*) from BackupProbe")), QStringLiteral("200"));
        EXPECT_EQ(setsTestScalar(c.target, QStringLiteral("pragma journal_mode")), QStringLiteral("delete"));
        // The finished backup is in rollback-journal mode and no partial file remains beside it.
        EXPECT_FALSE(QFileInfo::exists(c.target + QStringLiteral(".part")));
        ASSERT_FALSE(percents.isEmpty());
        // Progress must end at 100.
        EXPECT_EQ(percents.last(), 100);
    }
    // The writer's transaction is still open after the backups and can be rolled back.
    EXPECT_TRUE(writer->RollbackTrans());
    // The connection stays open and usable.
    EXPECT_TRUE(db->IsOpen());
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Insert Into BackupProbe (Note) Values ('after')")));
}

TEST(AccountSets, ARestoreNeverLosesTheOldFile)
{
    SetsFixture f;
    mdlAccountSets::FileSetStore store(f.work, f.tmpl());
    ASSERT_EQ(store.create(QStringLiteral("Acc")), QString());
    const QString account = store.pathOf(QStringLiteral("Acc"));
    const QString backup = f.env.home() + QStringLiteral("/Acc.bak");
    {
        std::shared_ptr<Quarrydb11> db = lwtest::StartupEnv::open(account);
        // The backup holds the old company name; the set afterwards holds the new one, so a
        // restore that happened can be told from one that did not.
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='旧公司' Where Code='CorpName'")));
        ASSERT_EQ(mdlAccountSets::BackupOpenSet(*db, backup), QString());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='新公司' Where Code='CorpName'")));
        db->CloseDb();
    }
    const QByteArray current = setsTestRead(account);
    // Set by cases that hold the account open, and closed after each such case.
    std::shared_ptr<Quarrydb11> holder; // a connection that has the set open during a case

    struct Case {
        const char *name;
        std::function<QString()> backupFile; // prepares and names the file to restore from
        std::function<void()> around;        // the state beside the account file
        const char16_t *message;             // a part of the refusal; empty: restored
    };
    // Reads the good backup, changes the bytes, writes them under the given name in the home
    // folder and returns that path; name and spoil are captured by copy, the fixture and backup
    // path by reference.
    auto spoiled = [&](const char *name, const std::function<void(QByteArray &)> &spoil) {
        return [&, name, spoil]() {
            QByteArray bytes = setsTestRead(backup);
            spoil(bytes);
            const QString path = f.env.home() + QLatin1Char('/') + QLatin1String(name);
            setsTestWrite(path, bytes);
            return path;
        };
    };
    // Every case must be refused: no path, a missing file, bytes that are no backup, half a
    // backup, a backup with damaged middle pages, and the account held open by another connection,
    // idle or writing.
    const Case cases[] = {
        {"an empty path", [] { return QString(); }, [] {}, u"请选需要恢复的库"},
        {"a missing file", [&] { return f.env.home() + QStringLiteral("/none.bak"); }, [] {}, u"所选择的库不存在"},
        {"a file that is not a backup", spoiled("text.bak", [](QByteArray &b) { b = "hello"; }), [] {}, u"不是有效的备份文件"},
        {"a truncated backup", spoiled("cut.bak", [](QByteArray &b) { b.truncate(b.size() / 2); }), [] {}, u"不是有效的备份文件"},
        {"a damaged backup",
         spoiled("bad.bak", [](QByteArray &b) { b.replace(int(b.size() / 2), 4 * 4096, QByteArray(4 * 4096, '\x5a')); }), [] {},
         u"不是有效的备份文件"},
        {"the set open in another connection", [&] { return backup; },
         [&] { holder = lwtest::StartupEnv::open(account); }, u"正在使用"},
        {"the set open and being written elsewhere", [&] { return backup; },
         [&] {
             holder = lwtest::StartupEnv::open(account);
             ASSERT_TRUE(holder->ExecSql(QStringLiteral("Create Table HeldProbe (ID Integer)")));
         },
         u"正在使用"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The backup file is prepared before the surrounding state, as the case order in each row
        // lists them.
        const QString file = c.backupFile();
        c.around();
        const QString why = mdlAccountSets::RestoreSetFile(file, account);
        EXPECT_TRUE(why.contains(QString::fromUtf16(c.message))) << why.toStdString();
        // Held cases close the holder so the next case starts unheld; its writes may have changed
        // the file, so a byte comparison is made only when nothing held it.
        if (holder) {
            holder->CloseDb();
            holder.reset();
        } else {
            EXPECT_EQ(setsTestRead(account), current);
        }
        // Whatever the refusal, the account still holds the new company name.
        EXPECT_EQ(setsTestScalar(account, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")), QStringLiteral("新公司"));
        EXPECT_FALSE(QFileInfo::exists(account + QStringLiteral(".restoring")));
        // Any journal a holding connection left beside the account is removed before the next
        // case.
        QFile::remove(account + QStringLiteral("-wal"));
    }
    // The account as it stands after the refused restores, written back before each journal case.
    const QByteArray before = setsTestRead(account);

    // A journal no process holds (left by a crash, or a stray file) does not block the user: the backup
    // replaces the file and nothing of the old journal is joined to it.
    QByteArray crashJournal;
    {
        std::shared_ptr<Quarrydb11> db = lwtest::StartupEnv::open(account);
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='崩溃前' Where Code='CorpName'")));
        // The journal is read while the connection is still open, so it holds the committed
        // update.
        crashJournal = setsTestRead(account + QStringLiteral("-wal"));
        db->CloseDb();
    }
    ASSERT_FALSE(crashJournal.isEmpty());
    struct Left {
        const char *name;
        QByteArray wal; // empty: no journal beside the file
    };
    // No journal, 32 zero bytes, and a real journal holding a later update.
    const Left lefts[] = {
        {"no journal", {}},
        {"a stray journal of zeros", QByteArray(32, '\0')},
        {"the journal of a program that crashed", crashJournal},
    };
    for (const Left &c : lefts) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same account bytes, with the given journal placed beside them.
        setsTestWrite(account, before);
        if (!c.wal.isEmpty())
            setsTestWrite(account + QStringLiteral("-wal"), c.wal);
        EXPECT_EQ(mdlAccountSets::RestoreSetFile(backup, account), QString());
        // A successful restore leaves no journal beside the account.
        EXPECT_FALSE(QFileInfo::exists(account + QStringLiteral("-wal")));
        // The backup's old name is restored, not the update from the leftover journal, and the
        // file passes quick_check.
        EXPECT_EQ(setsTestScalar(account, QStringLiteral("select Cont from Sys_Info where Code='CorpName'")), QStringLiteral("旧公司"));
        EXPECT_EQ(setsTestScalar(account, QStringLiteral("pragma quick_check")), QStringLiteral("ok"));
    }
}

// The new set's message counts what each list holds: every row but the tree's single root. A list whose rows
// all stand at the top (categories moved up a level, no 所有 above them) holds them all, and no root is
// counted among them.
TEST(AccountSets, TheNewSetMessageCountsWhatEachListHolds)
{
    SetsFixture f;
    mdlAccountSets::FileSetStore store(f.work, f.tmpl());
    // Cases run in order on one set and one connection, so each case's setup stays in force for
    // the cases after it.
    ASSERT_EQ(store.create(QStringLiteral("Lists1")), QString());
    std::shared_ptr<Quarrydb11> db = lwtest::StartupEnv::open(f.work + QStringLiteral("/Lists1.sys"));
    ASSERT_TRUE(db && db->IsOpen());
    struct Case {
        const char *what;
        QStringList setup;
        QStringList told; // parts the message holds
        QStringList notTold; // parts it must not hold
    } cases[] = {
        {"as the template makes it",
         {},
         {QStringLiteral("部门4个（办公室、财务部、设备部、仓储部）"), QStringLiteral("仓库2个")},
         {QStringLiteral("所有、"), QStringLiteral("资产类别2个")}},
        {"categories and warehouses at the top, without a root",
         {QStringLiteral("Delete From Equip_Group"),
          QStringLiteral(
              "Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '电子设备', 1), "
              "(2, 0, '02', '房屋', 2)"),
          QStringLiteral("Delete From JXC_CK"),
          QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (1, 0, '01', '东仓', 1), "
                         "(2, 0, '02', '西仓', 2), (3, 2, '0201', '西仓货架', 3)")},
         {QStringLiteral("资产类别2个（电子设备、房屋）"), QStringLiteral("仓库3个")},
         {QStringLiteral("资产类别还只有“所有”")}},
        {"lists that cannot be read are not told as empty",
         {QStringLiteral("Alter Table JXC_CK Rename To JXC_CK_Gone"),
          QStringLiteral("Alter Table EquipMent Rename To EquipMent_Gone")},
         {QStringLiteral("帐套Lists1增加成功！")},
         {QStringLiteral("还没有资产卡片"), QStringLiteral("仓库"), QStringLiteral("资产类别")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &sql : c.setup)
            ASSERT_TRUE(db->ExecSql(sql)) << sql.toStdString();
        // The message is built from the set's open connection after the case's setup has run.
        const QString told = mdlAccountSets::NewSetMessage(QStringLiteral("Lists1"), *db);
        for (const QString &part : c.told)
            EXPECT_TRUE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
        for (const QString &part : c.notTold)
            EXPECT_FALSE(told.contains(part)) << part.toStdString() << " in " << told.toStdString();
    }
}

// What single-user mode adds to the contract: files that are missing, not databases, read-only or
// locked; the journal and pragmas; rowid write-back; compaction.
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqliteEngine.h"
#include "platform/db/ValueText.h"

#include "LeadingNumberCases.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using Cat = DbError::Category;

namespace {

// Creates or opens the file directly through SQLite, runs the schema if one is given and returns
// the path; the SQLite results are not checked here, so a broken schema only shows later in the
// test.
QString makeDatabase(const lwtest::TempDataDir &dir, const QString &name, const char *schema)
{
    const QString path = dir.file(name);
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (schema)
        sqlite3_exec(raw, schema, nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return path;
}

// Opens the file through the layer with a 100 ms busy timeout, so lock cases fail quickly; a
// failed open is reported as a test failure, yet the object is still returned.
std::unique_ptr<Quarrydb11> openFile(const QString &path, bool readOnly = false)
{
    auto db = std::make_unique<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    db->SetPassword(QStringLiteral("mqlurt_907381"));  // the system's file password: accepted, not needed
    db->SetReadOnly(readOnly);
    db->SetBusyTimeout(100);
    EXPECT_TRUE(db->OpenDb()) << db->GetLastError().toStdString();
    return db;
}

} // namespace

TEST(SqliteFiles, OpeningWhatIsNoDatabaseFailsClearly)
{
    lwtest::TempDataDir dir;
    // The text file and the empty file are written first; the empty one is tried after the loop,
    // as it opens.
    const QString text = dir.writeText(QStringLiteral("notes.txt"), QStringLiteral("这不是数据库，只是一段文字。").repeated(100));
    const QString empty = dir.writeText(QStringLiteral("empty.sys"), QString());
    struct Case {
        const char *what;
        QString path;
        Cat category;
    };
    // Anything that cannot be opened at all is Connect; only an existing file that is no database
    // is NotADatabase.
    const Case cases[] = {
        {"missing file", dir.file(QStringLiteral("missing.sys")), Cat::Connect},
        {"empty path", QString(), Cat::Connect},
        {"a folder", dir.path(), Cat::Connect},
        {"a text file", text, Cat::NotADatabase},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object per case, so no error from the last case carries over.
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(c.path);
        EXPECT_FALSE(db.OpenDb());
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(db.LastError().category(), c.category) << db.GetLastError().toStdString();
        EXPECT_FALSE(db.GetLastError().isEmpty());
        // Statements on an unopened object fail the same way, without a crash.
        EXPECT_FALSE(db.ExecSql(QStringLiteral("Delete From T")));
        EXPECT_EQ(db.OpenRs(QStringLiteral("Select 1")), nullptr);
        // After the statements the last error is Connect in every case, the text file included,
        // since no connection is open.
        EXPECT_EQ(db.LastError().category(), Cat::Connect);
    }
    // Shows that a failed open does not create the missing file.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("missing.sys"))));  // never created
    // A file of zero bytes is an empty database to SQLite: it opens.
    Quarrydb11 db;
    db.SetDataSource(empty);
    EXPECT_TRUE(db.OpenDb());
}

TEST(SqliteFiles, AReadOnlyDatabaseRefusesChangesAndKeepsItsRows)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("ro.sys"),
                                      "CREATE TABLE T (ID INTEGER PRIMARY KEY, N VARCHAR(10)); INSERT INTO T (N) VALUES ('a');");
    // Shared checks: a direct statement returns false with ReadOnly, reading still works, and a
    // record-set Update throws DbError instead of returning.
    auto check = [](Quarrydb11 &db) {
        EXPECT_FALSE(db.ExecSql(QStringLiteral("Insert Into T (N) Values ('b')")));
        EXPECT_EQ(db.LastError().category(), Cat::ReadOnly) << db.GetLastError().toStdString();
        auto rs = db.OpenRs(QStringLiteral("Select * From T"));
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 1);
        rs->Fields(QStringLiteral("N")) = QStringLiteral("z");
        // Update reports failure by throwing, so reaching the next line means the change was
        // taken.
        try {
            rs->Update();
            ADD_FAILURE() << "a read-only file took a change";
        } catch (const DbError &e) {
            EXPECT_EQ(e.category(), Cat::ReadOnly);
        }
    };
    {
        SCOPED_TRACE("opened for reading only");
        auto db = openFile(path, true);
        check(*db);
    }
    // Root is not held back by file permissions, so the permission case runs only for other users.
    if (geteuid() != 0) {
        SCOPED_TRACE("file without write permission");
        // Write permission is taken from everyone; the layer, opened without readOnly, must still
        // report ReadOnly.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        auto db = openFile(path);
        check(*db);
        // Write permission comes back, so the final open runs on a writable file.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    auto db = openFile(path);
    // The schema's row still reads 'a', so no attempt wrote.
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select N From T"))->Text(QStringLiteral("N")), QStringLiteral("a"));
}

TEST(SqliteFiles, ALockHeldElsewhereIsBusyAndNothingIsWritten)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("lock.sys"), "CREATE TABLE T (ID INTEGER PRIMARY KEY, N INTEGER);");
    auto db = openFile(path);
    sqlite3 *other = nullptr;
    // A second connection made straight with SQLite, outside the layer.
    sqlite3_open(QFile::encodeName(path).constData(), &other);
    // BEGIN EXCLUSIVE with a write holds the lock until ROLLBACK, so the layer's statements wait
    // out their 100 ms and fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO T (N) VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into T (N) Values (2)")));
    EXPECT_EQ(db->LastError().category(), Cat::Busy) << db->GetLastError().toStdString();
    // A failed BeginTrans must leave the nesting level at 0, so no later commit tries to end a
    // transaction that never began.
    EXPECT_FALSE(db->BeginTrans());
    EXPECT_EQ(db->TransLevel(), 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Insert Into T (N) Values (3)")));
    // The sum is 3: the other connection's 1 was rolled back and the layer's 2 never got written.
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Sum(N) From T"))->Fields(0).Text(), QStringLiteral("3"));
}

TEST(SqliteFiles, ResultCodesMapToTheirCategories)
{
    // makeError is called directly with a result code and a message, so categories and user texts
    // are checked without filling a disk or interrupting a statement.
    const struct {
        int code;
        const char *message;
        Cat category;
        const char *prefix;
    } cases[] = {
        {SQLITE_FULL, "database or disk is full", Cat::DiskFull, "磁盘空间不足"},
        // A statement stopped by an interrupt is no full disk.
        {SQLITE_INTERRUPT, "interrupted", Cat::Timeout, "语句执行超时，已撤销"},
        {SQLITE_BUSY, "database is locked", Cat::Busy, "数据库正被其他程序使用"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.ID", Cat::Constraint, "数据违反约束"},
        {SQLITE_ERROR, "no such table: X", Cat::MissingTable, "表或视图不存在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // The third argument is left empty in every case.
        const DbError e = lwdb::SqliteEngine::makeError(c.code, QString::fromLatin1(c.message), QString());
        EXPECT_EQ(e.category(), c.category);
        // Only the start of the text is fixed by the test.
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.prefix))) << e.text().toStdString();
    }
}

TEST(SqliteFiles, ConnectionSettings)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("prag.sys"), "CREATE TABLE T (ID INTEGER PRIMARY KEY);");
    auto db = openFile(path);
    struct Case {
        const char *pragma;
        const char *value;
    };
    // WAL journal, foreign keys off, and synchronous 2, which is FULL in SQLite's numbering.
    const Case cases[] = {{"PRAGMA journal_mode", "wal"}, {"PRAGMA foreign_keys", "0"}, {"PRAGMA synchronous", "2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pragma);
        auto rs = db->OpenRs(QString::fromLatin1(c.pragma));
        ASSERT_TRUE(rs) << db->GetLastError().toStdString();
        EXPECT_EQ(rs->Fields(0).Text(), QString::fromLatin1(c.value));
    }
    // The connect string names the file but must not carry the password.
    EXPECT_TRUE(db->GetConnectString().contains(path));
    EXPECT_FALSE(db->GetConnectString().contains(QStringLiteral("mqlurt")));
    // IsExistDb reports false here for an arbitrary name.
    EXPECT_FALSE(db->IsExistDb(QStringLiteral("anything")));
}

TEST(SqliteFiles, RowsOfATableWithoutKeyAreWrittenBackByRowid)
{
    lwtest::TempDataDir dir;
    // NoKey has two identical rows and no key, so only the rowid tells them apart; K2 has a
    // two-column key and no rowid.
    const QString path = makeDatabase(dir, QStringLiteral("nokey.sys"),
                                      "CREATE TABLE NoKey (A VARCHAR(10), B INTEGER);"
                                      "INSERT INTO NoKey VALUES ('x', 1); INSERT INTO NoKey VALUES ('x', 1);"
                                      "CREATE TABLE K2 (A VARCHAR(10), B INTEGER, C INTEGER, PRIMARY KEY (A, B)) WITHOUT ROWID;"
                                      "INSERT INTO K2 VALUES ('a', 1, 0); INSERT INTO K2 VALUES ('a', 2, 0);");
    auto db = openFile(path);
    // Two equal rows: only the one the record set stands on changes.
    auto rs = db->OpenRs(QStringLiteral("Select A From NoKey Where B = 1"));
    ASSERT_TRUE(rs);
    // Only A was selected; the rowid used for writing back is not counted as a field.
    EXPECT_EQ(rs->FieldCount(), 1);  // the rowid stays hidden
    ASSERT_TRUE(rs->CanUpdate()) << rs->ReadOnlyReason().toStdString();
    rs->Fields(QStringLiteral("A")) = QStringLiteral("y");
    rs->Update();
    // After the first row is updated the set moves to the second, still ('x', 1), and deletes it,
    // leaving one row that reads 'y1'.
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select A || B From NoKey"))->Fields(0).Text(), QStringLiteral("y1"));
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Count(*) From NoKey"))->Fields(0).Text(), QStringLiteral("1"));

    // Where 1=-1 gives an empty set with the table's columns, used only to add a row.
    auto add = db->OpenRs(QStringLiteral("Select * From NoKey Where 1=-1"));
    add->AddNew();
    add->Fields(QStringLiteral("B")) = 5;
    add->Update();
    // The value is read back from the set itself after Update.
    EXPECT_EQ(add->Value(QStringLiteral("B")).toInt(), 5);

    // A composite key, no rowid.
    auto k2 = db->OpenRs(QStringLiteral("Select * From K2 Where B = 2"));
    // With A and B both selected the key is present, so the row can be written back.
    ASSERT_TRUE(k2->CanUpdate());
    k2->Fields(QStringLiteral("C")) = 9;
    k2->Update();
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Sum(C) From K2"))->Fields(0).Text(), QStringLiteral("9"));
    // Without the key columns a WITHOUT ROWID table cannot be written back.
    auto noKey = db->OpenRs(QStringLiteral("Select C From K2"));
    EXPECT_FALSE(noKey->CanUpdate());
    // Assigning to a field of a set that cannot be written back throws at the assignment, before
    // any Update.
    EXPECT_THROW(noKey->Fields(QStringLiteral("C")) = 1, DbError);
}

TEST(SqliteFiles, RowsWrittenBackByRowidAreNotOverwrittenWhenChangedMeanwhile)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("nokey2.sys"),
                                      "CREATE TABLE NoKey (A VARCHAR(10), B INTEGER);"
                                      "INSERT INTO NoKey VALUES ('x', 1); INSERT INTO NoKey VALUES ('z', 2);");
    // Two layer connections on one file: theirs reads the row, mine changes it, then theirs tries
    // to write its outdated copy.
    auto mine = openFile(path);
    auto theirs = openFile(path);
    struct Case {
        const char *what;
        bool deleteIt;
    };
    const Case cases[] = {{"update", false}, {"delete", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto stale = theirs->OpenRs(QStringLiteral("Select A, B From NoKey Where B = 1"));
        ASSERT_TRUE(stale && stale->CanUpdate());
        // & joins texts here, so A turns 'x+' in the first case and 'x++' in the second, both
        // still matching 'x+%'.
        ASSERT_TRUE(mine->ExecSql(QStringLiteral("Update NoKey Set A = A & '+' Where B = 1")));
        try {
            if (c.deleteIt) {
                stale->Delete();
            } else {
                stale->Fields(QStringLiteral("A")) = QStringLiteral("lost");
                stale->Update();
            }
            // Reaching this line means the outdated write was taken.
            ADD_FAILURE() << "a stale write was accepted";
        } catch (const DbError &e) {
            // Conflict is the category for a row that changed after it was read.
            EXPECT_EQ(e.category(), Cat::Conflict);
        }
        // Still one row starting with 'x+': neither the update to 'lost' nor the delete got
        // through.
        EXPECT_EQ(mine->OpenRs(QStringLiteral("Select Count(*) From NoKey Where A Like 'x+%'"))->Fields(0).Text(),
                  QStringLiteral("1"));
    }
}

TEST(SqliteFiles, RecordSetsOutliveTheirConnectionForReading)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("close.sys"),
                                      "CREATE TABLE T (ID INTEGER PRIMARY KEY, N VARCHAR(10)); INSERT INTO T (N) VALUES ('a');");
    auto db = openFile(path);
    auto rs = db->OpenRs(QStringLiteral("Select * From T"));
    // The set already holds its rows, so reading works after CloseDb, while writing needs the
    // connection and fails with Connect.
    db->CloseDb();
    EXPECT_EQ(rs->Text(QStringLiteral("N")), QStringLiteral("a"));
    rs->Fields(QStringLiteral("N")) = QStringLiteral("b");
    try {
        rs->Update();
        ADD_FAILURE() << "no connection, yet saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::Connect);
    }
}

TEST(SqliteFiles, SchemaChangesAreSeenByLaterStatements)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("schema.sys"), "CREATE TABLE T (ID INTEGER PRIMARY KEY);");
    auto db = openFile(path);
    // One column before the change; the query after Alter must not run on an outdated column list.
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select * From T"))->FieldCount(), 1);
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Alter Table T Add Extra DATETIME")));
    auto rs = db->OpenRs(QStringLiteral("Select * From T"));
    ASSERT_EQ(rs->FieldCount(), 2);
    EXPECT_EQ(rs->Fields(1).Type(), 7);
    // Adding the same column again fails and is reported, as upgrades expect.
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Alter Table T Add Extra DATETIME")));
    // A view keeps working with the layer's functions in it.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T (Extra) Values (#2024-05-06#)")));
    // Year() and & in the view must still work when the view is read later, giving '2024年' for the
    // date inserted above.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create View v_T As Select ID, Year(Extra) & '年' As Y From T")));
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Y From v_T"))->Fields(0).Text(), QStringLiteral("2024年"));
}

TEST(SqliteFiles, CompactShrinksAClosedFileAndRefusesBadOnes)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("big.sys"), "CREATE TABLE T (ID INTEGER PRIMARY KEY, N TEXT);");
    {
        auto db = openFile(path);
        // One transaction for the 2000 inserts; afterwards all but the first 10 rows are deleted,
        // leaving free space for compaction to drop.
        DbTransaction tx(*db);
        for (int i = 0; i < 2000; ++i)
            ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into T (N) Values (?)"), {QString(200, QLatin1Char('x'))}));
        ASSERT_TRUE(tx.commit());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From T Where ID > 10")));
        db->CloseDb();
    }
    // Size taken after CloseDb, with the rows deleted but the file not yet shrunk.
    const qint64 before = QFileInfo(path).size();
    // The tool is set up like a connection and reads the 10 rows through OpenRs before compacting
    // the same path.
    Quarrydb11Tool tool;
    tool.SetDbType(0);
    tool.SetDataSource(path);
    tool.SetPassword(QString());
    auto rs = tool.OpenRs(QStringLiteral("Select Count(*) From T"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(0).Text(), QStringLiteral("10"));
    // CompactDb takes the path as argument; afterwards the file must be smaller and a new
    // connection must still count 10 rows.
    EXPECT_TRUE(tool.CompactDb(path, true)) << tool.GetLastError().toStdString();
    EXPECT_LT(QFileInfo(path).size(), before);
    EXPECT_EQ(openFile(path)->OpenRs(QStringLiteral("Select Count(*) From T"))->Fields(0).Text(), QStringLiteral("10"));

    // A missing path and a text file fail with the same categories as opening them.
    EXPECT_FALSE(tool.CompactDb(dir.file(QStringLiteral("missing.sys")), true));
    EXPECT_EQ(tool.LastError().category(), Cat::Connect);
    EXPECT_FALSE(tool.CompactDb(dir.writeText(QStringLiteral("x.sys"), QStringLiteral("plain text, not a database file at all").repeated(50)), true));
    EXPECT_EQ(tool.LastError().category(), Cat::NotADatabase);
}

// The SQL Val of single-user mode reads the leading number as the data layer's rule gives it, on the
// same table of cases as the system's own conversion.
TEST(SqliteFiles, ValReadsTheLeadingNumberOfTheSharedCases)
{
    // Each shared case pairs a text with the number the platform reads from it; leadingNumber must
    // give exactly that number.
    for (const auto &c : lwtest::kLeadingNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(lwdb::valuetext::leadingNumber(QString::fromUtf8(c.text)), c.platform);
    }
}

TEST(SqliteFiles, ViewsWrittenInTheSystemsDialectCanBeRead)
{
    // The shipped views are stored as written, Access function names and all.
    lwtest::TempDataDir dir;
    // DateAdd adds Period months: 2024-01-31 plus 2 is expected as 2024-03-31; Year gives 2024 and
    // Mid from the second character turns 'S1' into '1'.
    const QString path = makeDatabase(
        dir, QStringLiteral("views.sys"),
        "CREATE TABLE Svc (ID INTEGER PRIMARY KEY, Code TEXT, Period INTEGER, BeginDate DATETIME);"
        "INSERT INTO Svc (Code, Period, BeginDate) VALUES ('S1', 2, '2024-01-31');"
        "CREATE VIEW v_Svc AS SELECT S.*, DateAdd('m', S.Period, S.BeginDate) AS DueDate, Year(S.BeginDate) AS Y,"
        " Mid(S.Code, 2) AS N FROM Svc AS S;");
    auto db = openFile(path);
    auto rs = db->OpenRs(QStringLiteral("Select DueDate, Y, N From v_Svc"));
    ASSERT_TRUE(rs) << db->GetLastError().toStdString();
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Fields(0).Text(), QStringLiteral("2024-03-31"));
    EXPECT_EQ(rs->Fields(1).Text(), QStringLiteral("2024"));
    EXPECT_EQ(rs->Fields(2).Text(), QStringLiteral("1"));
}

// On a full disk SQLite may end the whole transaction by itself. The unit of work must then be over: its
// further statements fail instead of being written one by one outside it, and committing it fails.
TEST(SqliteFiles, AUnitOfWorkEndedByAFullDiskWritesNothingAfterwards)
{
    lwtest::TempDataDir dir;
    const QString path = makeDatabase(dir, QStringLiteral("full.sys"), "CREATE TABLE T (ID INTEGER PRIMARY KEY, B BLOB);");
    auto db = openFile(path);
    // max_page_count 20 caps the file at 20 pages, so the 1000-byte blob fits while the
    // 200000-byte one cannot.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("PRAGMA max_page_count = 20")));
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T (ID, B) Values (1, zeroblob(1000))")));
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into T (ID, B) Values (2, zeroblob(200000))")));
    EXPECT_EQ(db->LastError().category(), DbError::Category::DiskFull);
    // After the full-disk error the next insert must fail as well, not be written outside the
    // ended transaction.
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into T (ID, B) Values (3, Null)")));
    // Commit fails; RollbackTrans then ends the unit of work on the layer's side.
    EXPECT_FALSE(db->CommitTrans());
    db->RollbackTrans();
    auto rs = db->OpenRs(QStringLiteral("Select Count(*) From T"));
    ASSERT_TRUE(rs) << db->GetLastError().toStdString();
    // Zero rows: the first insert, made inside the transaction, is gone too.
    EXPECT_EQ(rs->Fields(0).Text(), QStringLiteral("0"));
    // The connection is usable again once the unit of work has been ended.
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Insert Into T (ID, B) Values (4, Null)"))) << db->GetLastError().toStdString();
}

// The account-database helpers (mdlSystem) and the record-set helpers (mdlJxc) on a temporary
// single-user account file.
#include "core/clsUnit.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSystemSql.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/mdlSystemDb.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <ostream>

// gtest uses this PrintTo for QString arguments, so a failed comparison shows the text in quotes
// instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Account file: NOCASE text columns, names holding a quote and a '#', money rows for owners 1 and
// 2, an empty version table, a work table, and a group table whose second member points to group
// 9, which is not there.
const char *const kSchema =
    "CREATE TABLE Pub_Unit (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Name VARCHAR(50) COLLATE NOCASE,"
    "  Remark TEXT COLLATE NOCASE, Pic BLOB, AddDate DATETIME);"
    "INSERT INTO Pub_Unit (Code, Name, Remark, AddDate) VALUES ('01', '个', 'r1', '2024-03-05 10:20:00');"
    "INSERT INTO Pub_Unit (Code, Name, Remark, AddDate) VALUES ('02', 'O''Brien', NULL, NULL);"
    "INSERT INTO Pub_Unit (Code, Name, Remark, AddDate) VALUES ('03', '1#楼', '', '2023-12-31');"
    "CREATE TABLE Fee (ID INTEGER PRIMARY KEY, ObjID INTEGER, Money MONEY, Flag YESNO);"
    "INSERT INTO Fee (ObjID, Money, Flag) VALUES (1, 10.5, -1);"
    "INSERT INTO Fee (ObjID, Money, Flag) VALUES (1, 2, 0);"
    "INSERT INTO Fee (ObjID, Money, Flag) VALUES (2, 100, -1);"
    "CREATE TABLE Sys_DBInfo (ID INTEGER PRIMARY KEY, DBVer INTEGER, Remark VARCHAR(50));"
    "CREATE TABLE Anly_CKCJB (ID INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE NOCASE, Amount REAL);"
    "INSERT INTO Anly_CKCJB (Name, Amount) VALUES ('a', 1);"
    "CREATE TABLE Pub_CJGroup (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50));"
    "INSERT INTO Pub_CJGroup (Code, Name) VALUES ('G1', '五金');"
    "CREATE TABLE Pub_CJ (ID INTEGER PRIMARY KEY, Code VARCHAR(20), GroupID INTEGER);"
    "INSERT INTO Pub_CJ (Code, GroupID) VALUES ('M1', 1);"
    "INSERT INTO Pub_CJ (Code, GroupID) VALUES ('M2', 9);";

// Each test gets a fresh account file in a temp dir, the error log in that dir and gDbAdo
// connected; TearDown resets the globals the tests change, so the next test starts from the same
// state.
class DbHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("KorvaneData.sys"));
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The schema must load in full, otherwise the test stops here with SQLite's message.
        ASSERT_EQ(sqlite3_exec(raw, kSchema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        // Points the error log at the temp dir and creates its Log subfolder before any helper
        // writes a line.
        mdlFile::SetErrorLogProgramFolder(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("Log"));
        // Globals the helpers read: database type, source path, user 7 (so work tables end in 007)
        // and permission groups off.
        gDBType = 0;
        gDBSource = path;
        gCurUserID = 7;
        gUsePermGroup = 0;
        // DBAdoConnect fills gDbAdo from these globals.
        ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));
    }

    void TearDown() override
    {
        // The connection is released before its source path is cleared.
        gDbAdo.reset();
        gDBSource.clear();
        gCurUserID = 0;
        gDBVer = 0;
        gUsePermGroup = 0;
        gDicUnit.Clear();
        gDicMoney.Clear();
        // Drops the lookup a test installs, so its captured locals are never called after that
        // test ends.
        mdlJxc::gGridLayoutLookup = nullptr;
        mdlFile::SetErrorLogProgramFolder(QString());
    }

    // The error log read back whole; logLines counts newlines, so a test compares counts around a
    // call to see that exactly one line was written.
    QString log() const { return lwtest::readText(mdlFile::ErrorLogPath()); }
    int logLines() const { return int(log().count(QLatin1Char('\n'))); }
    QString scalar(const QString &sql)
    {
        auto rs = gDbAdo->OpenRs(sql);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    }

    lwtest::TempDataDir dir;
    QString path;
};


// --- account connection ----------------------------------------------------------------------

TEST_F(DbHelpers, ConnectingABadAccountFileShowsWhyAndLeavesNoObject)
{
    const QString text = dir.writeText(QStringLiteral("text.sys"), QStringLiteral("not a database ").repeated(40));
    // A missing file and a text file must each fail with exactly one message box, answered OK by
    // the scripted responder, and leave gDbAdo null.
    for (const QString &source : {dir.file(QStringLiteral("missing.sys")), text}) {
        SCOPED_TRACE(source.toStdString());
        gDBSource = source;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(mdlSystem::DBAdoConnect(gDbAdo));
        EXPECT_EQ(gDbAdo, nullptr);
        ASSERT_EQ(msg.count(), 1);
        // The message ends with the fixed failure text and is longer than it, so a reason stands
        // before it.
        EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("连接失败！")));
        EXPECT_GT(msg.last().text.size(), QStringLiteral("连接失败！").size());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("missing.sys"))));
}

TEST_F(DbHelpers, DelTableEmptiesTheTableAndNeverThrows)
{
    // Fee had three rows; afterwards none is left.
    mdlSystem::DBAdoDelTable(gDbAdo, QStringLiteral("Fee"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Fee")), QStringLiteral("0"));
    const int before = logLines();
    // A missing table is an error kept by the connection, not a log line; only the null connection
    // writes a line, naming the function.
    mdlSystem::DBAdoDelTable(gDbAdo, QStringLiteral("NoSuchTable"));
    EXPECT_FALSE(gDbAdo->GetLastError().isEmpty());  // kept by the object, not logged
    EXPECT_EQ(logLines(), before);
    mdlSystem::DBAdoDelTable(nullptr, QStringLiteral("Fee"));
    EXPECT_EQ(logLines(), before + 1);
    EXPECT_TRUE(log().contains(QStringLiteral("DBAdoDelTable")));
}

// --- per-user work tables ---------------------------------------------------------------------

TEST_F(DbHelpers, WorkTableNamesCarryTheUserAsThreeDigits)
{
    struct Case {
        int user;
        const char *suffix;
        const char *name;
    };
    // The user is padded to three digits and the suffix follows: 7 with '1' gives 0071, 1234 keeps
    // its four digits, and user 0 gives 000.
    const Case cases[] = {{7, "1", "Anly_CKCJB0071"}, {7, "", "Anly_CKCJB007"}, {1234, "", "Anly_CKCJB1234"}, {0, "x", "Anly_CKCJB000x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gCurUserID = c.user;
        EXPECT_EQ(mdlSystem::UserTmpTableName(QStringLiteral("Anly_CKCJB"), QString::fromLatin1(c.suffix)),
                  QString::fromLatin1(c.name));
    }
}

TEST_F(DbHelpers, WorkTablesAreCopiedOnlyWhenForcedInSingleUserMode)
{
    // Not forced, the base name comes back and no copy is made.
    EXPECT_EQ(mdlSystem::GetUserTmpTable(QStringLiteral("Anly_CKCJB"), false, QStringLiteral("1")), QStringLiteral("Anly_CKCJB"));
    EXPECT_FALSE(gDbAdo->IsExistTable(QStringLiteral("Anly_CKCJB0071")));

    // Forced, the copy named for user 7 and suffix 1 is made holding the base table's one row.
    EXPECT_EQ(mdlSystem::GetUserTmpTable(QStringLiteral("Anly_CKCJB"), true, QStringLiteral("1")), QStringLiteral("Anly_CKCJB0071"));
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Anly_CKCJB0071")), QStringLiteral("1"));
    // A second call drops the copy and takes the base table's rows of now.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Anly_CKCJB (Name, Amount) Values ('b', 2)")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Anly_CKCJB0071 (Name, Amount) Values ('stale', 9)")));
    mdlSystem::GetUserTmpTable(QStringLiteral("Anly_CKCJB"), true, QStringLiteral("1"));
    // 3 is 1 + 2 from the base table; the stale 9 went with the old copy.
    EXPECT_EQ(scalar(QStringLiteral("Select Sum(Amount) From Anly_CKCJB0071")), QStringLiteral("3"));
    // The copy keeps the column types (a text column still ignores case).
    EXPECT_EQ(scalar(QStringLiteral("Select Count(*) From Anly_CKCJB0071 Where Name = 'A'")), QStringLiteral("1"));
    // A base table that is not there is an error, not a table name.
    EXPECT_THROW(mdlSystem::GetUserTmpTable(QStringLiteral("Anly_Missing"), true, QString()), DbError);
}

// --- existence, counts, fields, version, views ------------------------------------------------

TEST_F(DbHelpers, ExistenceAndCounts)
{
    struct Case {
        const char *value;
        bool exists;
    };
    // Names holding a quote or a '#' are found as values; a text that would change the condition
    // if pasted into SQL, and the empty name, match nothing.
    const Case cases[] = {{"个", true}, {"O'Brien", true}, {"1#楼", true}, {"x' Or '1'='1", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mdlSystem::IsExistRs(QStringLiteral("Pub_Unit"), QString::fromUtf8(c.value), QStringLiteral("Name")), c.exists);
    }
    const int before = logLines();
    // A missing table gives false and one log line naming the function and the value.
    EXPECT_FALSE(mdlSystem::IsExistRs(QStringLiteral("NoSuchTable"), QStringLiteral("v1"), QStringLiteral("Name")));
    EXPECT_EQ(logLines(), before + 1);
    EXPECT_TRUE(log().contains(QStringLiteral("IsExistRs(v1)")));

    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Fee")), 3);
    // The table argument may carry a Where clause; a missing table or a broken clause gives 0.
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Fee Where ObjID=1")), 2);
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("NoSuchTable")), 0);
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Fee Where")), 0);
}

TEST_F(DbHelpers, FieldListLeavesOutBinaryFields)
{
    // Pic, the BLOB column, is left out; the other names come in table order, joined by commas
    // without spaces.
    EXPECT_EQ(mdlSystem::GetTableFieldList(QStringLiteral("Pub_Unit")), QStringLiteral("ID,Code,Name,Remark,AddDate"));
    EXPECT_EQ(mdlSystem::GetTableFieldList(QString()), QString());
    EXPECT_THROW(mdlSystem::GetTableFieldList(QStringLiteral("NoSuchTable")), DbError);
}

TEST_F(DbHelpers, DatabaseVersionAndPermissionGroups)
{
    // The version table starts empty, so the version is 0.
    EXPECT_EQ(mdlSystem::GetDBVer(gDbAdo), 0);
    EXPECT_EQ(gUsePermGroup, 0);
    struct Case {
        const char *rows;
        int version;
        int permGroupAfter;
    };
    // With 12 and 14 in the table the version read is 14 and permission groups stay off; after
    // adding 15 it is 15 and gUsePermGroup becomes 1.
    const Case cases[] = {
        {"Insert Into Sys_DBInfo (DBVer) Values (12); Insert Into Sys_DBInfo (DBVer) Values (14)", 14, 0},
        {"Insert Into Sys_DBInfo (DBVer) Values (15)", 15, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        ASSERT_TRUE(gDbAdo->ExecSql(QString::fromLatin1(c.rows)));
        // Reset before each call, so the value checked is the one GetDBVer set.
        gUsePermGroup = 0;
        EXPECT_EQ(mdlSystem::GetDBVer(gDbAdo), c.version);
        EXPECT_EQ(gDBVer, c.version);
        EXPECT_EQ(gUsePermGroup, c.permGroupAfter);
    }
    // Without the table, and with a null connection, the version is 0.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop Table Sys_DBInfo")));
    EXPECT_EQ(mdlSystem::GetDBVer(gDbAdo), 0);
    EXPECT_EQ(mdlSystem::GetDBVer(nullptr), 0);
}

TEST_F(DbHelpers, GroupViewListsEveryMasterRowAndIsNeverReplaced)
{
    mdlSystem::CreateGroupView(gDbAdo, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJ"), QStringLiteral("v_CJ"),
                               QStringLiteral("GroupID"));
    // Each member is joined to its group: M1 gets G1's name, and M2, whose group 9 is not there,
    // is still listed with a null group code.
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Code, GroupCode, GroupName From v_CJ Order By Code"));
    ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Text(QStringLiteral("GroupName")), QStringLiteral("五金"));
    rs->MoveNext();
    EXPECT_TRUE(rs->Fields(QStringLiteral("GroupCode")).IsNull());  // its group is missing

    // An existing view of the same name keeps its old body, Marker 1.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create View v_Old As Select 1 As Marker")));
    mdlSystem::CreateGroupView(gDbAdo, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJ"), QStringLiteral("v_Old"),
                               QStringLiteral("GroupID"));
    EXPECT_EQ(scalar(QStringLiteral("Select Marker From v_Old")), QStringLiteral("1"));
    // An empty view name must not throw.
    mdlSystem::CreateGroupView(gDbAdo, QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJ"), QString(), QStringLiteral("GroupID"));
}

// --- record-set helpers -----------------------------------------------------------------------

TEST_F(DbHelpers, OneRowByIdOrName)
{
    // Left empty on purpose: OpenRsByID fills it with gDbAdo.
    std::shared_ptr<Quarrydb11> db;
    auto rs = mdlJxc::OpenRsByID(2, db, QStringLiteral("Pub_Unit"));
    EXPECT_EQ(db, gDbAdo);  // the empty variable now holds the account database
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("02"));
    // An unknown id gives an empty set, not null; a missing table throws.
    EXPECT_EQ(mdlJxc::OpenRsByID(99, db, QStringLiteral("Pub_Unit"))->RecordCount(), 0);
    EXPECT_THROW(mdlJxc::OpenRsByID(1, db, QStringLiteral("NoSuchTable")), DbError);

    struct Case {
        const char *name;
        int rows;
    };
    // Names are found whatever quote or '#' they hold; an unknown name gives an empty set.
    const Case cases[] = {{"个", 1}, {"O'Brien", 1}, {"1#楼", 1}, {"none", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto byName = mdlJxc::GetRsByName(QString::fromUtf8(c.name), QStringLiteral("Pub_Unit"));
        ASSERT_TRUE(byName);
        EXPECT_EQ(byName->RecordCount(), c.rows);
    }
    const int before = logLines();
    // A missing table gives null and exactly one log line naming the function.
    EXPECT_EQ(mdlJxc::GetRsByName(QStringLiteral("x"), QStringLiteral("NoSuchTable")), nullptr);
    EXPECT_EQ(logLines(), before + 1);
    EXPECT_TRUE(log().contains(QStringLiteral("mdlJXCGetRsByName")));
}

TEST_F(DbHelpers, SumsOfAnOwnersRows)
{
    struct Case {
        const char *condition;
        const char *trimmed;
        double sum;
    };
    // Money for ObjID 1 holds 10.5 (Flag -1) and 2 (Flag 0): no condition gives 12.5, Flag=-1
    // gives 10.5, Flag=0 gives 2, and a condition matching nothing gives 0.
    const Case cases[] = {
        {"", "", 12.5},
        {"  AND Flag=-1 ", "AND Flag=-1", 10.5},
        {"Flag=0", "Flag=0", 2},
        {"and Money > 100", "and Money > 100", 0},  // no rows: Null gives 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        QString condition = QString::fromLatin1(c.condition);
        EXPECT_DOUBLE_EQ(mdlJxc::GetSumByObjID(gDbAdo, QStringLiteral("Fee"), 1, QStringLiteral("Money"), condition), c.sum);
        // The condition is passed by reference and comes back with its outer spaces trimmed.
        EXPECT_EQ(condition, QString::fromLatin1(c.trimmed));
    }
    QString bad = QStringLiteral("NoSuchField = 1");
    const int before = logLines();
    // An unknown field gives 0 and one log line.
    EXPECT_EQ(mdlJxc::GetSumByObjID(gDbAdo, QStringLiteral("Fee"), 1, QStringLiteral("Money"), bad), 0);
    EXPECT_EQ(logLines(), before + 1);

    // Without an owner, Flag=-1 covers owners 1 and 2: 10.5 + 100 = 110.5; no row gives 0 and a
    // missing table throws.
    EXPECT_DOUBLE_EQ(mdlJxc::GetSumByWhere(gDbAdo, QStringLiteral("Fee"), QStringLiteral("Money"), QStringLiteral("Flag=-1")), 110.5);
    EXPECT_DOUBLE_EQ(mdlJxc::GetSumByWhere(gDbAdo, QStringLiteral("Fee"), QStringLiteral("Money"), QStringLiteral("ObjID=5")), 0);
    EXPECT_THROW(mdlJxc::GetSumByWhere(gDbAdo, QStringLiteral("NoSuchTable"), QStringLiteral("Money"), QStringLiteral("1=1")), DbError);
}

TEST_F(DbHelpers, NumberOfAStatement)
{
    struct Case {
        const char *sql;
        double value;
    };
    // The #...# literal matches only the 2024-03-05 row; no row gives 0; '1#楼' reads as its
    // leading 1; a missing table and broken syntax give 0.
    const Case cases[] = {
        {"Select Max(Money) From Fee", 100},
        {"Select Count(*) From Pub_Unit Where AddDate >= #2024-01-01#", 1},
        {"Select Money From Fee Where ObjID = 99", 0},
        {"Select Name From Pub_Unit Where Code = '03'", 1},  // "1#楼" reads as its leading number
        {"Select * From NoSuchTable", 0},
        {"Selec oops", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QString sql = QString::fromUtf8(c.sql);
        EXPECT_DOUBLE_EQ(mdlJxc::GetNumBySql(gDbAdo, sql), c.value);
        EXPECT_EQ(sql, QString::fromUtf8(c.sql));  // single-user mode leaves the text alone
    }
    QString sql = QStringLiteral("Select 1");
    // A null connection gives 0.
    EXPECT_EQ(mdlJxc::GetNumBySql(nullptr, sql), 0);

    // On a server account database the date literals of the caller's text become quoted texts;
    // a '#' inside a value is left as it is.
    auto sqliteDb = gDbAdo;
    // An unopened server-typed object put into gDbAdo makes GetNumBySql rewrite the caller's text
    // as for a server, while the query still runs on the file connection passed in.
    auto server = std::make_shared<Quarrydb11>();
    server->SetDbType(1);
    gDbAdo = server;
    QString serverSql = QStringLiteral("Select Count(*) From Pub_Unit Where AddDate >= #2024-01-01# Or Name = '1#楼'");
    // 2 is one row by date plus the '1#楼' row by name; the '#' inside the quotes stays.
    EXPECT_DOUBLE_EQ(mdlJxc::GetNumBySql(sqliteDb, serverSql), 2);
    EXPECT_EQ(serverSql, QStringLiteral("Select Count(*) From Pub_Unit Where AddDate >= '2024-01-01' Or Name = '1#楼'"));
    // Puts the file connection back for the rest of the test and TearDown.
    gDbAdo = sqliteDb;
}

TEST_F(DbHelpers, OneFieldOfOneRow)
{
    struct Case {
        const char *what;
        QVariant value;
        QVariant expected;
    };
    // The calls run while the array is built, before the loop; a null field gives empty text, no
    // row or no field gives an invalid QVariant, and the date comes back as its stored text with
    // the time.
    const Case cases[] = {
        {"by name", mdlJxc::GetValueByNameEx(QStringLiteral("个"), QStringLiteral("Pub_Unit"), QStringLiteral("Remark")),
         QStringLiteral("r1")},
        {"by name, null field", mdlJxc::GetValueByNameEx(QStringLiteral("O'Brien"), QStringLiteral("Pub_Unit"), QStringLiteral("Remark")),
         QString(QLatin1String(""))},
        {"by name, no row", mdlJxc::GetValueByNameEx(QStringLiteral("none"), QStringLiteral("Pub_Unit"), QStringLiteral("Remark")),
         QVariant()},
        {"by id", mdlJxc::GetValueByName(3, QStringLiteral("Pub_Unit"), QStringLiteral("Name")), QStringLiteral("1#楼")},
        {"by id, date", mdlJxc::GetValueByName(1, QStringLiteral("Pub_Unit"), QStringLiteral("AddDate")),
         QStringLiteral("2024-03-05 10:20:00")},
        {"by id, null field", mdlJxc::GetValueByName(2, QStringLiteral("Pub_Unit"), QStringLiteral("AddDate")),
         QString(QLatin1String(""))},
        {"by id, no row", mdlJxc::GetValueByName(42, QStringLiteral("Pub_Unit"), QStringLiteral("Name")), QVariant()},
        {"by id, no such field", mdlJxc::GetValueByName(1, QStringLiteral("Pub_Unit"), QStringLiteral("Nope")), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.isValid(), c.expected.isValid());
        EXPECT_EQ(c.value.toString(), c.expected.toString());
    }
    // At least one call above wrote a log line naming the function.
    EXPECT_TRUE(log().contains(QStringLiteral("mdlJXCGetValueByName")));
}

TEST_F(DbHelpers, RecordAsCaptionLines)
{
    // Age, GroupName and NotInSet are not in Pub_Unit; the fourth value marks Remark as shown only
    // with allCols 1, and AddDate, given 7, prints as the date alone.
    const QList<mdlJxc::TextColumn> columns = {
        {QStringLiteral("Code"), QStringLiteral("编码"), 0, false},
        {QStringLiteral("Age"), QStringLiteral("年龄"), 0, false},
        {QStringLiteral("GroupName"), QStringLiteral("分组"), 0, false},
        {QStringLiteral("Remark"), QStringLiteral("备注"), 0, true},
        {QStringLiteral("NotInSet"), QStringLiteral("无"), 0, false},
        {QStringLiteral("AddDate"), QStringLiteral("日期"), 7, false},
        {QStringLiteral("Name"), QStringLiteral("名称"), 0, false},
    };
    struct Case {
        int id;
        int allCols;
        const char *text;
    };
    // Columns missing from the set are skipped, Remark appears only with allCols 1, a null AddDate
    // prints an empty value, and each line ends with CRLF.
    const Case cases[] = {
        {1, 0, "编码: 01\r\n日期: 2024-03-05\r\n名称: 个\r\n"},
        {1, 1, "编码: 01\r\n备注: r1\r\n日期: 2024-03-05\r\n名称: 个\r\n"},
        {2, 0, "编码: 02\r\n日期: \r\n名称: O'Brien\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<Quarrydb11> db;
        auto rs = mdlJxc::OpenRsByID(c.id, db, QStringLiteral("Pub_Unit"));
        EXPECT_EQ(mdlJxc::GetTextFromRsColumns(columns, rs, c.allCols).toString(), QString::fromUtf8(c.text));
    }
    std::shared_ptr<Quarrydb11> db;
    // An id without a row gives an invalid result.
    EXPECT_FALSE(mdlJxc::GetTextFromRsColumns(columns, mdlJxc::OpenRsByID(99, db, QStringLiteral("Pub_Unit")), 0).isValid());

    // Only grid type 12 has a layout, the same column list as above, so GetTextFromRs can be
    // compared with the direct call.
    mdlJxc::gGridLayoutLookup = [&](int gridType, QList<mdlJxc::TextColumn> *out) {
        if (gridType != 12)
            return false;
        *out = columns;
        return true;
    };
    auto rs = mdlJxc::OpenRsByID(1, db, QStringLiteral("Pub_Unit"));
    EXPECT_EQ(mdlJxc::GetTextFromRs(12, rs, 0).toString(), QStringLiteral("编码: 01\r\n日期: 2024-03-05\r\n名称: 个\r\n"));
    const int before = logLines();
    // Grid types 0 and 13, which have no layout, and a null set give invalid results, each writing
    // one log line.
    EXPECT_FALSE(mdlJxc::GetTextFromRs(0, rs, 0).isValid());
    EXPECT_FALSE(mdlJxc::GetTextFromRs(13, rs, 0).isValid());
    EXPECT_FALSE(mdlJxc::GetTextFromRs(12, nullptr, 0).isValid());
    EXPECT_EQ(logLines(), before + 3);
}

TEST(RecordSetHelpers, DateIntervalWords)
{
    struct Case {
        const char *word;
        const char *code;
    };
    // Only the four exact words map to codes; 年度, the empty word and English words give an empty
    // code.
    const Case cases[] = {{"年", "yyyy"}, {"月", "m"}, {"日", "d"}, {"小时", "h"}, {"年度", ""}, {"", ""}, {"Year", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(mdlJxc::GetDateInterval(QString::fromUtf8(c.word)), QString::fromUtf8(c.code));
    }
}

TEST(RecordSetHelpers, UnitAndCurrencyFactors)
{
    // Builds a unit with its name, its base unit and its factor to that base.
    auto unit = [](const char *name, const char *base, double factor) {
        clsUnit u;
        u.name = QString::fromUtf8(name);
        u.BaseUnit = QString::fromUtf8(base);
        u.dXS = factor;
        return u;
    };
    gDicUnit.Clear();
    gDicUnit.Add(QStringLiteral("箱K"), unit("箱", "个", 12));
    gDicUnit.Add(QStringLiteral("盒K"), unit("盒", "个", 6));
    gDicUnit.Add(QStringLiteral("个K"), unit("个", "个", 1));
    gDicUnit.Add(QStringLiteral("吨K"), unit("吨", "千克", 1000));
    gDicUnit.Add(QStringLiteral("BoxK"), unit("Box", "个", 24));
    gDicUnit.Add(QStringLiteral("坏K"), unit("坏", "个", 0));
    struct Case {
        const char *from, *to;
        double rate;
    };
    // When both share a base the rate is from-factor over to-factor: 箱 to 盒 is 12 / 6 = 2 and 个 to
    // 箱 is 1 / 12; different bases or an unknown unit give 0, the same name gives 1, and BOX finds
    // Box regardless of case.
    const Case cases[] = {{"箱", "盒", 2},   {"箱", "个", 12}, {"个", "箱", 1.0 / 12}, {"米", "千克", 0},
                          {"米", "米", 1},   {"箱", "箱", 1},  {"箱", "吨", 0},         {"BOX", "个", 24}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_DOUBLE_EQ(mdlJxc::GetUnitRate(QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.rate);
    }
    // A target with factor 0 throws domain_error instead of dividing by zero.
    EXPECT_THROW(mdlJxc::GetUnitRate(QStringLiteral("箱"), QStringLiteral("坏")), std::domain_error);

    QString base;
    // GetUnitBase returns the factor and writes the base name; an unknown unit gives 1 and itself
    // as base.
    EXPECT_DOUBLE_EQ(mdlJxc::GetUnitBase(QStringLiteral("吨"), base), 1000);
    EXPECT_EQ(base, QStringLiteral("千克"));
    EXPECT_DOUBLE_EQ(mdlJxc::GetUnitBase(QStringLiteral("米"), base), 1);
    EXPECT_EQ(base, QStringLiteral("米"));

    gDicMoney.Clear();
    gDicMoney.Add(QStringLiteral("美元K"), unit("美元", "人民币", 7.1));
    // Currencies follow the same rule through gDicMoney.
    EXPECT_DOUBLE_EQ(mdlJxc::GetMoneyBase(QStringLiteral("美元"), base), 7.1);
    EXPECT_EQ(base, QStringLiteral("人民币"));
    EXPECT_DOUBLE_EQ(mdlJxc::GetMoneyBase(QStringLiteral("欧元"), base), 1);
    EXPECT_EQ(base, QStringLiteral("欧元"));
    gDicUnit.Clear();
    gDicMoney.Clear();
}

TEST(RecordSetHelpers, ServerTextOfAStatement)
{
    struct Case {
        const char *in, *out;
    };
    // #date# becomes quoted text and a '#' inside quotes stays; lower-case now() becomes
    // getdate(), while Now() is left as written.
    const Case cases[] = {
        {"Select * From T Where D = #2024-01-31# And N = '1#楼'", "Select * From T Where D = '2024-01-31' And N = '1#楼'"},
        {"Insert Into T (D) Values (now())", "Insert Into T (D) Values (getdate())"},
        {"Select Now() From T", "Select Now() From T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        QString sql = QString::fromUtf8(c.in);
        mdlSystem::SqlToServer(sql);
        EXPECT_EQ(sql, QString::fromUtf8(c.out));
    }
}

} // namespace

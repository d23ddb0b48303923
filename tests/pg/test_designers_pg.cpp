// The screen designer's writes on the server: deriving and deleting entry-screen types and the automatic
// layout as units of work, and a property cell write that meets another user's change (or a deleted row)
// instead of overwriting it.
#include "PgTestServer.h"

#include "core/mdlAccountDb.h"
#include "designers/dlgDBStyleRules.h"
#include "designers/dlgDBStyleStore.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a scratch database with the four tables the designer functions use, one base type
// 5121 with five grid columns (two of them hidden) and one field already placed at row 1, column
// 2.
class DesignersPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without a server.
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("designers"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        // YESNO, COUNTER and the quoted "NotNull" column are left to the engine's translation; the
        // quotes keep NotNull from being read as a PostgreSQL keyword.
        const QStringList ddl = {
            QStringLiteral("Create Table DBTblList (ID INTEGER PRIMARY KEY, ParentID INTEGER, SoftID INTEGER, Name VARCHAR(100), "
                           "Caption VARCHAR(100), GridType INTEGER, tblName VARCHAR(50), AutoCode YESNO, PreCode VARCHAR(20), "
                           "ParentPath VARCHAR(100), Rows INTEGER, Cols INTEGER, RowHeight INTEGER)"),
            QStringLiteral("Create Table DBTblField (ID INTEGER PRIMARY KEY, ObjID INTEGER, GridType INTEGER, Row INTEGER, "
                           "Col INTEGER, RowCount INTEGER, ColCount INTEGER, Title VARCHAR(50), Field VARCHAR(60), "
                           "Code VARCHAR(50), Style INTEGER, HasButton INTEGER, DataType INTEGER, DataFormat INTEGER, "
                           "IsLocked INTEGER, \"NotNull\" INTEGER, CmbStyle INTEGER, IsMultiLine INTEGER)"),
            QStringLiteral("Create Table GridList (GridType INTEGER PRIMARY KEY, TblName VARCHAR(50), ChineseName VARCHAR(100), "
                           "RowHeight INTEGER, FixRows INTEGER)"),
            QStringLiteral("Create Table GridDisp (ID COUNTER PRIMARY KEY, GridType INTEGER, Key VARCHAR(50), Caption VARCHAR(100), "
                           "Width INTEGER, DataType INTEGER, IsHidden YESNO, OrderNo INTEGER)"),
            QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID, Name, Caption, GridType, tblName, AutoCode, Rows, Cols) "
                           "Values (5121, 0, 35, '卡片', '卡片', 5121, 'EquipMent', False, 3, 4)"),
            QStringLiteral("Insert Into GridList (GridType, TblName, ChineseName, RowHeight, FixRows) Values (5121, 'EquipMent', '卡片', 300, 1)"),
            QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Width, DataType, IsHidden, OrderNo) Values "
                           "(5121, 'ID', '编号', 600, 3, False, 1), (5121, 'Name', '名称', 1000, 8, False, 2), "
                           "(5121, 'BuyDate', '购置日期', 1000, 7, False, 3), (5121, 'Remark', '备注', 1000, 8, True, 4), "
                           "(5121, 'GroupID', '分组', 1000, 3, True, 5)"),
            QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, Title, Field, Code) Values "
                           "(1, 5121, 5121, 1, 2, '名称', '@名称', 'Name')"),
        };
        // On failure both the statement and the server's error are printed.
        for (const QString &s : ddl)
            ASSERT_TRUE(db->ExecSql(s)) << s.toStdString() << "\n" << db->GetLastError().toStdString();
    }
    void TearDown() override
    {
        db.reset();
        scratch.reset();
    }
    QString value(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = db->OpenRsParams(sql, params);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
};

TEST_F(DesignersPg, DeriveDeleteAndAutomaticLayout)
{
    QString why;
    // The first type derived from 5121 is 512101; with 512102 already in GridList, the next one is
    // expected to skip it and become 512103.
    EXPECT_EQ(lwdesigners::dbstyle::DeriveType(*db, QStringLiteral("DBTblList"), 5121, &why), 512101) << why.toStdString();
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into GridList (GridType, TblName) Values (512102, 'X')")));
    EXPECT_EQ(lwdesigners::dbstyle::DeriveType(*db, QStringLiteral("DBTblList"), 5121, &why), 512103) << why.toStdString();
    // The derived type is expected to carry copies of all five grid columns of its base and to
    // record 5121 as its parent.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From GridDisp Where GridType=512103")), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("Select ParentID From DBTblList Where ID=512103")), QStringLiteral("5121"));
    // A base type among the chosen: nothing deleted.
    EXPECT_FALSE(lwdesigners::dbstyle::DeleteTypes(*db, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                   {512101, 5121}, &why));
    // Three rows, 5121, 512101 and 512103: refusing the list kept even the derived type that was
    // listed with the base.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From DBTblList")), QStringLiteral("3"));
    EXPECT_TRUE(lwdesigners::dbstyle::DeleteTypes(*db, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                  {512101, 512103}, &why))
        << why.toStdString();
    // With both derived types gone, only the base's five grid columns are left.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From GridDisp")), QStringLiteral("5"));

    // The callback answers false for any name it is given.
    ASSERT_TRUE(lwdesigners::dbstyle::WriteAutoLayout(*db, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"), 5121,
                                                      5121, [](const QString &) { return false; }, &why))
        << why.toStdString();
    const auto rs = db->OpenRs(QStringLiteral("Select Code, Row, Col, Style From DBTblField Where ObjID=5121 Order By Row, Col"));
    ASSERT_TRUE(rs);
    QStringList placed;
    for (; !rs->IsEOF(); rs->MoveNext())
        placed << rs->Fields(0).Text() + QLatin1Char('@') + rs->Fields(1).Text() + QLatin1Char(',') + rs->Fields(2).Text() +
                      QLatin1Char('/') + rs->Fields(3).Text();
    // The existing Name field keeps its cell with an empty style, BuyDate and GroupID are placed,
    // and ID and Remark get no cell.
    EXPECT_EQ(placed, (QStringList{"Name@1,2/", "BuyDate@1,4/2", "GroupID@2,2/1"}));
}

TEST_F(DesignersPg, ACellWriteMeetsAnotherUsersChange)
{
    // A second connection plays the other user; its statements are run before the cell write in
    // each case.
    const auto other = lwtest::openPgDatabase(scratch->name());
    ASSERT_TRUE(other && other->IsOpen());
    const QStringList keys = {QStringLiteral("Caption"), QStringLiteral("Rows"), QStringLiteral("AutoCode")};
    struct Case {
        const char *name;
        const char *key;
        const char *shown;  // what the cell showed
        const char *typed;
        const char *otherUser; // "" none
        lwdesigners::dbstyle::CellWriteOutcome outcome;
        const char *stored;
    };
    using O = lwdesigners::dbstyle::CellWriteOutcome;
    // The cases share row 5121 and run in order, so each shown value is what the earlier cases
    // left: case 2 shows the "O'Neil 卡片" that case 1 wrote, case 4 the 4 that case 3's other user
    // stored; the apostrophe also checks the quoting of the written text.
    const Case cases[] = {
        {"plain write", "Caption", "卡片", "O'Neil 卡片", "", O::Written, "O'Neil 卡片"},
        {"changed meanwhile", "Caption", "O'Neil 卡片", "乙", "Update DBTblList Set Caption='甲' Where ID=5121", O::Conflict, "甲"},
        {"number changed meanwhile", "Rows", "3", "6", "Update DBTblList Set Rows=4 Where ID=5121", O::Conflict, "4"},
        {"number", "Rows", "4", "6", "", O::Written, "6"},
        {"deleted meanwhile", "Caption", "甲", "丙", "Delete From DBTblList Where ID=5121", O::Gone, "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means no other user acts in that case.
        if (*c.otherUser) {
            ASSERT_TRUE(other->ExecSql(QString::fromUtf8(c.otherUser))) << other->GetLastError().toStdString();
        }
        const dlgDBStyleRules::PropertyWrite w = dlgDBStyleRules::TypePropertyStatement(
            QStringLiteral("DBTblList"), QString::fromLatin1(c.key), keys, QString::fromUtf8(c.shown), QString::fromUtf8(c.typed), 5121);
        // The statement must be a write for every case here, otherwise the case stops.
        ASSERT_TRUE(w.write);
        QString why;
        EXPECT_EQ(lwdesigners::dbstyle::RunCellWrite(*db, w.statement, QStringLiteral("DBTblList"), 5121, &why), c.outcome)
            << why.toStdString();
        // The key goes into the query as the column name, so only the keys listed above belong
        // here.
        EXPECT_EQ(value(QStringLiteral("Select %1 From DBTblList Where ID=5121").arg(QLatin1String(c.key))), QString::fromUtf8(c.stored));
    }
}

} // namespace

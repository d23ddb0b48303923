// Writes under concurrency and time limits, on every engine (see DbBackend.h): a record set never
// overwrites a row another user changed meanwhile, a statement past its time limit is stopped with
// nothing of it kept, and the smaller write-path rules (Select .. Into counts, ClearTable names).
#include "DbContract.h"

#include <QDate>
#include <QDateTime>

using Cat = DbError::Category;

namespace {

// Runs for minutes on either engine unless it is stopped: the count of a large recursive series.
const QString kSlowCount = QStringLiteral(
    "Select Count(*) From Goods a, Goods b, Goods c, Goods d, Goods e, Goods f, Goods g, Goods h, Goods i, "
    "Goods j, Goods k, Goods l, Goods m, Goods n, Goods o");

QString slowWrite()
{
    return QStringLiteral("Update Goods Set Qty = Qty + 1000 Where (%1) > 0").arg(kSlowCount);
}

// The category of the exception that `f` throws (None when it throws nothing).
template<typename F>
Cat thrownCategory(F f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.category();
    }
    return Cat::None;
}

} // namespace

// --- no lost update ---------------------------------------------------------------------------

TEST_P(DbContract, TheSecondOfTwoWritersOfAFieldGetsAConflictAndTheFirstValueStands)
{
    struct Case {
        const char *field;
        QVariant first;   // written by the first user
        QVariant second;  // then by the second, who read the row before the first wrote
        QString stands;   // the field afterwards, as rowsOf renders it
    };
    const Case cases[] = {
        {"Qty", 15, 17, "15"},
        {"Price", 2.75, 3.1, "2.75"},
        {"Rate", 0.3, 0.7, "0.3"},
        {"Amount", 10.1234, 20.5, "10.1234"},
        {"Single", 0.5, 0.25, "0.5"},
        {"Name", QStringLiteral("甲"), QStringLiteral("乙"), "甲"},
        {"Note", QStringLiteral("first"), QString(), "first"},
        {"BuyDate", QDate(2024, 5, 1), QDate(2024, 6, 1), "2024-05-01"},
        {"Flag", false, true, "False"},
        {"Big", qlonglong(1) << 40, 7, "1099511627776"},
    };
    auto other = backend()->reopen(*db);
    ASSERT_TRUE(other && other->IsOpen());
    const QString all = QStringLiteral("Select * From Goods Order By ID");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const QString field = QString::fromLatin1(c.field);
        auto mine = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
        auto theirs = other->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
        ASSERT_TRUE(mine && theirs);
        mine->Fields(field) = c.first;
        mine->Update();
        QStringList expected = rowsOf(all);
        theirs->Fields(field) = c.second;
        EXPECT_EQ(thrownCategory([&] { theirs->Update(); }), Cat::Conflict);
        // The second writer keeps the pending edit (to show, correct or cancel) and learns why.
        EXPECT_TRUE(theirs->EditPending());
        EXPECT_EQ(theirs->Value(field), c.second);
        EXPECT_EQ(scalar(QStringLiteral("Select %1 From Goods Where Code = 'A001'").arg(field)), c.stands);
        EXPECT_EQ(rowsOf(all), expected);  // nothing else changed
        theirs->CancelUpdate();
    }
}

TEST_P(DbContract, TheConflictCarriesTheReasonTheUserSees)
{
    auto other = backend()->reopen(*db);
    auto mine = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A002'"));
    auto theirs = other->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A002'"));
    ASSERT_TRUE(mine && theirs);
    mine->Fields(QStringLiteral("Qty")) = 8;
    mine->Update();
    theirs->Fields(QStringLiteral("Qty")) = 10;
    try {
        theirs->Update();
        ADD_FAILURE() << "a lost update was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.category(), Cat::Conflict);
        EXPECT_TRUE(e.text().contains(QStringLiteral("该记录已被其他用户修改，请刷新后重试"))) << e.text().toStdString();
    }
    // Moving on writes the pending edit too: the move is refused and the record set stays on the row.
    EXPECT_EQ(thrownCategory([&] { theirs->MoveNext(); }), Cat::Conflict);
    EXPECT_EQ(theirs->Text(QStringLiteral("Code")), QStringLiteral("A002"));
    theirs->CancelUpdate();
    EXPECT_EQ(scalar(QStringLiteral("Select Qty From Goods Where Code = 'A002'")), QStringLiteral("8"));
}

TEST_P(DbContract, WritersOfDifferentFieldsOfARowBothKeepTheirValues)
{
    auto other = backend()->reopen(*db);
    auto mine = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
    auto theirs = other->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
    ASSERT_TRUE(mine && theirs);
    mine->Fields(QStringLiteral("Qty")) = 15;
    mine->Update();
    theirs->Fields(QStringLiteral("Name")) = QStringLiteral("垫圈");
    EXPECT_NO_THROW(theirs->Update());
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty, Name From Goods Where Code = 'A001'")), QStringList({"15|垫圈"}));
}

TEST_P(DbContract, ARowDeletedMeanwhileIsAConflictForItsWriter)
{
    auto other = backend()->reopen(*db);
    auto theirs = other->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A002'"));
    ASSERT_TRUE(theirs);
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods Where Code = 'A002'")));
    theirs->Fields(QStringLiteral("Qty")) = 1;
    EXPECT_EQ(thrownCategory([&] { theirs->Update(); }), Cat::Conflict);
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 4);
    theirs->CancelUpdate();
    EXPECT_EQ(thrownCategory([&] { theirs->Delete(); }), Cat::Conflict);
}

TEST_P(DbContract, DeletingARowAnotherUserChangedIsAConflictAndKeepsTheRow)
{
    auto other = backend()->reopen(*db);
    auto theirs = other->OpenRs(QStringLiteral("Select * From Goods Order By Code"));
    ASSERT_TRUE(theirs);
    auto mine = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'A001'"));
    ASSERT_TRUE(mine);
    mine->Fields(QStringLiteral("Qty")) = 15;
    mine->Update();
    ASSERT_EQ(theirs->Text(QStringLiteral("Code")), QStringLiteral("A001"));
    EXPECT_EQ(thrownCategory([&] { theirs->Delete(); }), Cat::Conflict);
    EXPECT_EQ(theirs->RecordCount(), 5);  // still in the set, still the current row
    EXPECT_EQ(rowsOf(QStringLiteral("Select Qty From Goods Where Code = 'A001'")), QStringList({"15"}));
    // The rows nobody changed go, whatever they hold (nulls, reals, dates, texts).
    theirs->MoveNext();
    int deleted = 0;
    while (!theirs->IsEOF()) {
        SCOPED_TRACE(theirs->Text(QStringLiteral("Code")).toStdString());
        EXPECT_NO_THROW(theirs->Delete());
        ++deleted;
        theirs->MoveNext();
    }
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(rowsOf(QStringLiteral("Select Code From Goods")), QStringList({"A001"}));
}

TEST_P(DbContract, ARowAddedThroughASetIsChangedAndDeletedThroughItWithoutAConflict)
{
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where 1=-1"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("N001");
    rs->Fields(QStringLiteral("Price")) = QStringLiteral("3.3");
    rs->Fields(QStringLiteral("Single")) = 0.7;
    rs->Fields(QStringLiteral("BuyDate")) = QDateTime(QDate(2024, 3, 5), QTime(9, 15, 30));
    rs->Update();
    // What the set holds of the new row (assigned values, defaults and the key read back) finds it again.
    rs->Fields(QStringLiteral("Price")) = 4.4;
    rs->Fields(QStringLiteral("Single")) = 0.9;
    rs->Fields(QStringLiteral("BuyDate")) = QDate(2024, 4, 1);
    rs->Fields(QStringLiteral("Status")) = 2;
    EXPECT_NO_THROW(rs->Update());
    EXPECT_EQ(rowsOf(QStringLiteral("Select Price, BuyDate, Status From Goods Where Code = 'N001'")),
              QStringList({"4.4|2024-04-01|2"}));
    EXPECT_NO_THROW(rs->Delete());
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
}

// The original values are compared as the engine stored them: a value that went through floating point
// (money, numeric, real, single), a long number, a date-time with a fraction of a second or a null never
// reads as "changed by someone else" to the user who read it.
TEST_P(DbContract, ValuesAsStoredNeverLookChangedToTheirReader)
{
    ASSERT_TRUE(db->ExecSql(QStringLiteral(
        "Update Goods Set Amount = 123456789.1234, Single = 0.1, Rate = 0.1 + 0.2, Price = 1234567.8912, "
        "Stamp = '2024-03-01 10:20:30.123456', Big = 9007199254740993 Where Code = 'b002'")))
        << db->GetLastError().toStdString();
    const char *fields[] = {"Amount", "Single", "Rate", "Price", "Stamp", "Big", "BuyDate", "Note", "Name", "Flag"};
    for (const char *f : fields) {
        SCOPED_TRACE(f);
        const QString field = QString::fromLatin1(f);
        auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'b002'"));
        ASSERT_TRUE(rs);
        const QVariant before = rs->Value(field);
        // Written back unchanged, then changed twice through the same set: each write finds its row.
        rs->Fields(field) = before;
        EXPECT_NO_THROW(rs->Update());
        if (field == QLatin1String("Flag"))
            rs->Fields(field) = true;
        else if (field == QLatin1String("BuyDate") || field == QLatin1String("Stamp"))
            rs->Fields(field) = QDate(2025, 1, 2);
        else
            rs->Fields(field) = QStringLiteral("7");
        EXPECT_NO_THROW(rs->Update());
        rs->Fields(field) = before;
        EXPECT_NO_THROW(rs->Update());
    }
    auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'b002'"));
    ASSERT_TRUE(rs);
    EXPECT_NO_THROW(rs->Delete());
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 4);
}

// --- time limits -----------------------------------------------------------------------------

TEST_P(DbContract, AStatementPastItsTimeLimitIsStoppedAndKeepsNothing)
{
    struct Case {
        const char *what;
        bool write;
        bool connectionDefault;  // the limit comes from SetCommandTimeout, not from the call
    };
    const Case cases[] = {
        {"read with a limit of its own", false, false},
        {"write with a limit of its own", true, false},
        {"read under the connection's limit", false, true},
    };
    const QStringList before = rowsOf(QStringLiteral("Select * From Goods Order By ID"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.connectionDefault)
            db->SetCommandTimeout(1);
        bool ok;
        if (c.write)
            ok = db->ExecSql(slowWrite(), 1);
        else if (c.connectionDefault)
            ok = bool(db->OpenRsParams(kSlowCount, {}));
        else
            ok = bool(db->OpenRs(kSlowCount, 2, 3, 3, 1));
        EXPECT_FALSE(ok);
        EXPECT_EQ(db->LastError().category(), Cat::Timeout) << db->GetLastError().toStdString();
        db->SetCommandTimeout(300);
        // The connection goes on, and nothing of the stopped statement is kept.
        EXPECT_EQ(rowsOf(QStringLiteral("Select * From Goods Order By ID")), before);
    }
}

// A server undoes a limit set inside a transaction when the transaction or savepoint is rolled back; the
// next statement with that limit must still get it.
TEST_P(DbContract, ALimitHoldsAfterTheUnitOfWorkThatSetItWasRolledBack)
{
    struct Case {
        const char *what;
        int levels;  // 1: the transaction, 2: a savepoint inside it
    };
    const Case cases[] = {{"transaction", 1}, {"savepoint", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.levels; ++i)
            ASSERT_TRUE(db->BeginTrans());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1 Where Code = 'A001'"), 1));
        ASSERT_TRUE(db->RollbackTrans());
        EXPECT_FALSE(db->OpenRs(kSlowCount, 2, 3, 3, 1));
        EXPECT_EQ(db->LastError().category(), Cat::Timeout);
        while (db->TransLevel() > 0)
            db->RollbackTrans();
        EXPECT_EQ(scalar(QStringLiteral("Select Qty From Goods Where Code = 'A001'")), QStringLiteral("10"));
    }
}

TEST_P(DbContract, ATimeoutInsideAUnitOfWorkRollsItBackWholeOnEveryEngine)
{
    struct Case {
        const char *what;
        bool write;
    };
    const Case cases[] = {{"a slow write", true}, {"a slow read", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->BeginTrans());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 1 Where Code = 'A001'")));
        ASSERT_TRUE(db->BeginTrans());  // a nested level
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 2 Where Code = 'A002'")));
        if (c.write)
            EXPECT_FALSE(db->ExecSql(slowWrite(), 1));
        else
            EXPECT_FALSE(db->OpenRs(kSlowCount, 2, 3, 3, 1));
        EXPECT_EQ(db->LastError().category(), Cat::Timeout);
        // The rest of the unit of work is refused: nothing of it could be kept on its own.
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 3 Where Code = 'C001'")));
        EXPECT_EQ(db->LastError().category(), Cat::Timeout);
        auto rs = db->OpenRs(QStringLiteral("Select * From Goods Where Code = 'b002'"));
        EXPECT_FALSE(rs);
        EXPECT_TRUE(db->RollbackTrans());  // the inner level: already gone
        EXPECT_FALSE(db->CommitTrans());   // no success to report for the outer one
        EXPECT_EQ(db->LastError().category(), Cat::Timeout);
        EXPECT_EQ(db->TransLevel(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("Select Code, Qty From Goods Where Code In ('A001', 'A002', 'C001') Order By Code")),
                  QStringList({"A001|10", "A002|3", "C001|20"}));
        // The next unit of work runs as usual.
        {
            DbTransaction tx(*db);
            ASSERT_TRUE(tx.ok()) << db->GetLastError().toStdString();
            ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 11 Where Code = 'A001'")));
            EXPECT_TRUE(tx.commit());
        }
        EXPECT_EQ(scalar(QStringLiteral("Select Qty From Goods Where Code = 'A001'")), QStringLiteral("11"));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 10 Where Code = 'A001'")));
    }
}

TEST_P(DbContract, AUnitOfWorkTheCallerRollsBackAfterATimeoutEndsCleanly)
{
    {
        DbTransaction tx(*db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From Goods Where Code = 'A001'")));
        EXPECT_FALSE(db->ExecSql(slowWrite(), 1));
        // Leaving the scope rolls back, as after any failure.
    }
    EXPECT_EQ(db->TransLevel(), 0);
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    EXPECT_TRUE(db->ExecSql(QStringLiteral("Update Goods Set Qty = 4 Where Code = 'A001'")));
    EXPECT_EQ(scalar(QStringLiteral("Select Qty From Goods Where Code = 'A001'")), QStringLiteral("4"));
}

// --- smaller write-path rules ------------------------------------------------------------------

TEST_P(DbContract, SelectIntoReportsTheRowsItWrote)
{
    struct Case {
        const char *sql;
        qint64 rows;
    };
    const Case cases[] = {
        {"Select * Into Goods008 From Goods Where Qty > 5", 3},
        {"Select Code, Qty Into Goods009 From Goods Where 1 = 0", 0},
        {"Select * Into Goods010 From Goods", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        ASSERT_TRUE(db->ExecSql(QString::fromLatin1(c.sql))) << db->GetLastError().toStdString();
        EXPECT_EQ(db->RowsAffected(), c.rows);
    }
}

TEST_P(DbContract, ClearTableTakesItsArgumentAsOneTableName)
{
    const char *names[] = {
        "Goods Where Code = 'A001'",
        "Goods; Delete From Goods",
        "Goods --",
    };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(db->ClearTable(QString::fromLatin1(name)));
        EXPECT_EQ(countOf(QStringLiteral("Goods")), 5);
    }
    EXPECT_TRUE(db->ClearTable(QStringLiteral("Goods")));
    EXPECT_EQ(countOf(QStringLiteral("Goods")), 0);
}

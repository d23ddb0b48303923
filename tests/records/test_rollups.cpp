// The roll-up branches with their worked examples: asset repair dates, the next maintenance by month
// arithmetic, cost lines and their allocation, lending and transfer states, vouchers and hand-overs,
// member totals (voided bills left out), vendor grades, contract money and progress; a sub-record query
// that fails fails the roll-up and leaves the master row alone; a name without a branch changes nothing.
#include "RecordsEnv.h"
#include "RollUpReadFailures.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "records/editor/mdlRptRecords.h"
#include "records/rollups/RollUps.h"

#include <QDate>

namespace {

// Fixture for the roll-up tests. Every test starts and ends with the roll-up registry reset, and
// the branches are registered again between the two, so no test sees registrations left over from
// another.
class RollUps : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        // Resetting before RegisterRollUps lets registration start from an empty registry,
        // whatever the environment's SetUp or an earlier test left behind.
        mdlRpt::ResetRollUpsForTests();
        mdlControl::RegisterRollUps();
    }
    void TearDown() override
    {
        mdlRpt::ResetRollUpsForTests();
        RecordsEnv::TearDown();
    }
    // Runs one roll-up for a table name, a master row (parent) and a sub-record (record, 0 for
    // none), plus a record type (gridType, 0 for none). It returns what UpdateRelDataByTable
    // returns. It also expects the reason string to stay empty, so a call that reports a reason
    // fails the test even when it returns true.
    bool roll(const QString &table, int parent, int record, int gridType = 0)
    {
        QString why;
        const bool ok = mdlRpt::UpdateRelDataByTable({table, parent, record, gridType}, &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return ok;
    }
    QString value(const QString &sql, const QVariantList &params = {}) { return env.value(sql, params); }
    void exec(const QString &sql, const QVariantList &params = {})
    {
        // ASSERT_TRUE in a void helper leaves only this helper, not the calling test. The failure
        // is still recorded, with the statement and the database's last error.
        ASSERT_TRUE(env.exec(sql, params)) << sql.toStdString() << ": " << gDbAdo->GetLastError().toStdString();
    }
    // Keeps the first ten characters, the date part, so "2024-12-31 10:30:00" compares as
    // "2024-12-31". An empty result stays empty.
    static QString day(const QString &stored) { return stored.left(10); }
};

TEST_F(RollUps, NextMaintenanceByMonths)
{
    // Each case gives a start date, a period in months, a repair date ("" for none), and the
    // EditDate and WXDateN the roll-up must write.
    const struct {
        const char *begin;
        int period;
        const char *repair; // "" none
        const char *editDate, *next;
    } cases[] = {
        {"2024-01-15", 6, "", "", "2024-07-15"},
        {"2024-01-15", 6, "2024-03-01", "2024-03-01", "2024-09-01"},
        {"2024-01-31", 1, "", "", "2024-02-29"},
        {"2023-08-31", 6, "", "", "2024-02-29"},
        {"2024-01-15", 12, "2024-12-31 10:30:00", "2024-12-31", "2025-12-31"},
    };
    // Worked cases: 2024-01-15 plus 6 months gives 2024-07-15. With a repair on 2024-03-01 the
    // count starts there, giving 2024-09-01. Month ends clamp: 2024-01-31 plus 1 and 2023-08-31
    // plus 6 both land on 2024-02-29. A timed repair keeps only its day.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " + " + std::to_string(c.period) + " " + c.repair);
        exec(QStringLiteral("Delete From Equip_WX"));
        exec(QStringLiteral("Delete From Equip_FY"));
        // Both dates are cleared to Null first, so each case shows only what this roll-up writes.
        exec(QStringLiteral("Update EquipMent Set BeginDate=?, WXPeriod=?, EditDate=Null, WXDateN=Null Where ID=1"),
             {QString::fromLatin1(c.begin), c.period});
        int record = 0;
        // With no repair row, record stays 0 and the roll-up works from the asset alone.
        if (*c.repair) {
            record = 10;
            exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate, TotalPrice) Values (10, 1, ?, 500)"), {QString::fromLatin1(c.repair)});
        }
        EXPECT_TRUE(roll(QStringLiteral("equip_wx"), 1, record));
        EXPECT_EQ(day(value(QStringLiteral("Select EditDate From EquipMent Where ID=1"))), QString::fromLatin1(c.editDate));
        EXPECT_EQ(day(value(QStringLiteral("Select WXDateN From EquipMent Where ID=1"))), QString::fromLatin1(c.next));
    }
}

TEST_F(RollUps, RepairAndFuelCostLinesAreAddedOnceThenRewritten)
{
    // Each case pairs a source table with the insert that creates its row, the key column on
    // Equip_FY that points back at that row, the cost column, and the expected origin text. The
    // table names differ in case on purpose, so the name lookup must ignore case.
    const struct {
        const char *table, *source, *keyCol, *costCol, *origin, *dateCol;
    } cases[] = {
        {"Equip_WX", "Insert Into Equip_WX (ID, ObjID, WXDate, TotalPrice) Values (7, 2, '2024-04-02', ?)", "WXID", "WXF", "维修费", "WXDate"},
        {"equip_ry", "Insert Into Equip_RY (ID, ObjID, JYDate, SumP) Values (7, 2, '2024-04-02', ?)", "RYID", "RANYOU", "燃油费", "JYDate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        exec(QStringLiteral("Delete From Equip_FY"));
        // A line of another asset with ID 40 and another origin is already present. The new cost
        // line is expected to get ID 41, and row 40 must survive untouched.
        exec(QStringLiteral("Insert Into Equip_FY (ID, ObjID, FYLY) Values (40, 3, '折旧')"));
        exec(QString::fromLatin1(c.source), {120.5});
        EXPECT_TRUE(roll(QString::fromLatin1(c.table), 2, 7));
        // Joins ID, ObjID, cost, origin, IOType and the day of TJDate into one string, so a single
        // compare checks the whole line.
        const QString line = QStringLiteral("Select ID || '|' || ObjID || '|' || %1 || '|' || FYLY || '|' || IOType || '|' || substr(TJDate,1,10) "
                                            "From Equip_FY Where %2=7")
                                 .arg(QString::fromLatin1(c.costCol), QString::fromLatin1(c.keyCol));
        EXPECT_EQ(value(line), QStringLiteral("41|2|120.5|%1|-1|2024-04-02").arg(QString::fromUtf8(c.origin)));
        // Saved again with another amount: the same line changes.
        exec(QStringLiteral("Update %1 Set %2=80 Where ID=7")
                 .arg(QString::fromLatin1(c.table), QLatin1String(QByteArray(c.table).toUpper() == "EQUIP_WX" ? "TotalPrice" : "SumP")));
        EXPECT_TRUE(roll(QString::fromLatin1(c.table), 2, 7));
        EXPECT_EQ(value(line), QStringLiteral("41|2|80|%1|-1|2024-04-02").arg(QString::fromUtf8(c.origin)));
        EXPECT_EQ(value(QStringLiteral("Select Count(*) From Equip_FY")), QStringLiteral("2"));
    }
}

TEST_F(RollUps, CostAllocationSharesEquallyOverItsLines)
{
    const struct {
        int lines;
        const char *ryfy, *gpsf, *wxjjf;
    } cases[] = {{4, "25.0", "7.5", "12.5"}, {3, "33.3333", "10.0", "16.6667"}, {0, "", "", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        exec(QStringLiteral("Delete From Equip_FY"));
        exec(QStringLiteral("Delete From Equip_FYM"));
        exec(QStringLiteral("Insert Into Equip_FYM (ID, RYFY, GPSF, WXJJF, TJDate) Values (5, 100, 30, 50, '2024-05-31')"));
        for (int i = 1; i <= c.lines; ++i)
            exec(QStringLiteral("Insert Into Equip_FY (ID, PID, ObjID) Values (?, 5, 1)"), {i});
        // Row 99 belongs to allocation 6. Its RYFY of 7 must stay, which proves only PID 5 lines
        // are rewritten.
        exec(QStringLiteral("Insert Into Equip_FY (ID, PID, ObjID, RYFY) Values (99, 6, 1, 7)"));
        EXPECT_TRUE(roll(QStringLiteral("EQUIP_FYM"), 1, 5));
        // Every line of allocation 5 must carry the allocation origin, IOType -1 and the
        // allocation's date, and the count must equal the number of lines.
        EXPECT_EQ(value(QStringLiteral("Select Count(*) From Equip_FY Where PID=5 And FYLY='费用分摊' And IOType=-1 And TJDate Like '2024-05-31%'")),
                  QString::number(c.lines));
        if (c.lines > 0) {
            // Compares a seven-character prefix of the four-decimal text with the expected value
            // padded with zeros. For example, "33.3333" matches "33.3333" without depending on
            // rounding past the fourth decimal.
            EXPECT_EQ(value(QStringLiteral("Select printf('%.4f', Min(RYFY)) From Equip_FY Where PID=5")).left(7),
                      QString::fromLatin1(c.ryfy).leftJustified(7, QLatin1Char('0')).left(7));
            // A difference of zero between the largest and smallest share shows that every line
            // got the same share.
            EXPECT_EQ(value(QStringLiteral("Select Max(RYFY)-Min(RYFY) From Equip_FY Where PID=5")), QStringLiteral("0"));
            EXPECT_DOUBLE_EQ(value(QStringLiteral("Select Sum(WXJJF) From Equip_FY Where PID=5")).toDouble(), 50.0);
            // Each total is divided over the lines, so the lines add up to the allocation's own figure.
            EXPECT_NEAR(value(QStringLiteral("Select Sum(GPSF) From Equip_FY Where PID=5")).toDouble(), 30.0, 1e-9);
            // Six characters suffice here: "7.5" pads to "7.5000", and "10.0" pads to "10.000",
            // which matches the prefix of "10.0000".
            EXPECT_EQ(value(QStringLiteral("Select printf('%.4f', Min(GPSF)) From Equip_FY Where PID=5")).left(6),
                      QString::fromLatin1(c.gpsf).leftJustified(6, QLatin1Char('0')).left(6));
        }
        EXPECT_EQ(value(QStringLiteral("Select RYFY From Equip_FY Where ID=99")), QStringLiteral("7")); // another allocation
    }
}

TEST_F(RollUps, AssetStatesFollowTheirLatestRows)
{
    const struct {
        const char *name;
        const char *table;
        const char *rows; // inserted for asset 1
        const char *check;
        const char *expected;
    } cases[] = {
        {"issued", "EQUIP_IO", "Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-01-01', '入库'), (2, 1, '2024-02-01', '出库')",
         "Select UseState From EquipMent Where ID=1", "出库"},
        {"lent is out as well; the latest row by date wins", "EQUIP_IO",
         "Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-03-01', '借出'), (2, 1, '2024-02-01', '归还')",
         "Select UseState From EquipMent Where ID=1", "出库"},
        {"a return after a loan is in store", "EQUIP_IO",
         "Update EquipMent Set UseState='出库' Where ID=1; "
         "Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-03-01', '借出'), (2, 1, '2024-04-01', '归还')",
         "Select UseState From EquipMent Where ID=1", "库存"},
        {"any other word is in store", "EQUIP_IO",
         "Update EquipMent Set UseState='正在维修或检验' Where ID=1; "
         "Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-03-01', '出库'), (2, 1, '2024-04-01', '入库')",
         "Select UseState From EquipMent Where ID=1", "库存"},
        {"an empty kind is in store", "EQUIP_IO",
         "Update EquipMent Set UseState='出库' Where ID=1; Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-03-01', '')",
         "Select UseState From EquipMent Where ID=1", "库存"},
        {"a row without a date does not outrank a dated one", "EQUIP_IO",
         "Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-03-01', '出库'), (2, 1, Null, '归还')",
         "Select UseState From EquipMent Where ID=1", "出库"},
        {"no lending rows keep the state", "EQUIP_IO", "", "Select UseState From EquipMent Where ID=1", "在用"},
        {"transfer", "EQUIP_DBGL",
         "Insert Into Equip_DBGL (ID, ObjID, DBDate, NewDepartment, NewAddress, NewEmpMan) Values (1, 1, '2024-01-01', '甲', '一楼', '张'), "
         "(2, 1, '2024-05-01', '乙', '二楼', '王')",
         "Select UseDepartment || '|' || BGMan || '|' || Address From EquipMent Where ID=1", "乙|王|二楼"},
        {"no transfer keeps department, keeper and place", "EQUIP_DBGL", "",
         "Select UseDepartment || '|' || BGMan || '|' || Address From EquipMent Where ID=1", "财务部|李|仓库"},
        {"maintenance", "EQUIP_BY", "Insert Into Equip_BY (ID, ObjID, BYDateN) Values (1, 1, '2025-01-01'), (2, 1, '2025-06-30'), (3, 1, Null)",
         "Select substr(BYDateN,1,10) From EquipMent Where ID=1", "2025-06-30"},
    };
    // Each case clears all three sub-tables and resets asset 1 to known values. A case's result
    // then depends only on its own rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"Equip_IO", "Equip_DBGL", "Equip_BY"})
            exec(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        exec(QStringLiteral("Update EquipMent Set UseState='在用', UseDepartment='财务部', BGMan='李', Address='仓库', BYDateN=Null Where ID=1"));
        // A case's rows text is split on "; ", so it can update the master before inserting. An
        // empty text yields no statements because SkipEmptyParts drops it.
        for (const QString &statement : QString::fromUtf8(c.rows).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            exec(statement);
        // Record 0 makes the roll-up work from all rows of asset 1, not from a single saved row.
        EXPECT_TRUE(roll(QString::fromLatin1(c.table), 1, 0));
        EXPECT_EQ(value(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
    }
}

TEST_F(RollUps, VoucherMarksOnlyTheListedRecordsOfAnExistingTable)
{
    const struct {
        const char *list, *table, *marked;
    } cases[] = {
        {"12,15", "Equip_ZCIO", "12,15"},
        {"12, 16 ", "equip_zcio", "12,16"},
        {"", "Equip_ZCIO", ""},
        {"12) Or (1=1", "Equip_ZCIO", ""},
        {"12", "Equip_ZCIO; Delete From EquipMent", ""},
        {"12", "NoSuchTable", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.table);
        exec(QStringLiteral("Delete From Equip_ZCIO"));
        exec(QStringLiteral("Delete From Equip_LSM"));
        // Rows 12 and 15 belong to asset 1 and row 16 to asset 2. Marking follows only the
        // voucher's list, not the asset.
        exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, CWFlag) Values (12, 1, 0), (15, 1, 0), (16, 2, 0)"));
        // The table name and ID list are stored as parameters, so text that looks like SQL reaches
        // the roll-up exactly as written.
        exec(QStringLiteral("Insert Into Equip_LSM (ID, tblName, ObjIDList) Values (3, ?, ?)"),
             {QString::fromUtf8(c.table), QString::fromUtf8(c.list)});
        // The roll-up must succeed with an empty reason even for the list with extra text, the
        // table name with a trailing statement, and the unknown table. In those cases nothing is
        // marked.
        EXPECT_TRUE(roll(QStringLiteral("Equip_LSM"), 0, 3));
        QStringList marked;
        // Reads the flagged IDs in order and joins them with commas, so one compare covers both
        // which rows were marked and how many.
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select ID From Equip_ZCIO Where CWFlag=1 Order By ID"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            marked << rs->Fields(0).Text();
        EXPECT_EQ(marked.join(','), QString::fromLatin1(c.marked));
        // EquipMent still holding 3 rows shows the Delete appended to the table name never ran.
        EXPECT_EQ(value(QStringLiteral("Select Count(*) From EquipMent")), QStringLiteral("3"));
    }
}

TEST_F(RollUps, HandOverMovesOnlyTheOldPersonsRows)
{
    const struct {
        const char *name;
        const char *oldBill, *newBill, *oldKeeper, *newKeeper;
        // Five values in order: BillMan of EquipMent rows 1 to 3, then of Equip_ZCBG rows 1 and 2.
        const char *billMen;  // EquipMent 1,2,3 then Equip_ZCBG 1,2
        const char *keepers;  // EquipMent 1,2,3
    } cases[] = {
        {"A to B", "A", "B", "K", "L", "B,B,,B,", "L,,L"},
        {"empty old names hand nothing over", "", "B", "", "L", "A,A,,A,", "K,,K"},
        {"the same name changes nothing", "A", "A", "K", "K", "A,A,,A,", "K,,K"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These updates rebuild the starting rows for each case: rows 1 and 2 with A and K, row 2
        // with no keeper, row 3 with no bill man.
        exec(QStringLiteral("Update EquipMent Set BillMan='A', BGMan='K' Where ID In (1, 2)"));
        exec(QStringLiteral("Update EquipMent Set BGMan='' Where ID=2"));
        exec(QStringLiteral("Update EquipMent Set BillMan='', BGMan='K' Where ID=3"));
        exec(QStringLiteral("Update Equip_ZCBG Set BillMan=Case When ID=1 Then 'A' Else '' End"));
        exec(QStringLiteral("Delete From Equip_ZCJJ"));
        exec(QStringLiteral("Insert Into Equip_ZCJJ (ID, OldBillMan, NewBillMan, OldBGMan, NewBGMan) Values (4, ?, ?, ?, ?)"),
             {QString::fromLatin1(c.oldBill), QString::fromLatin1(c.newBill), QString::fromLatin1(c.oldKeeper), QString::fromLatin1(c.newKeeper)});
        EXPECT_TRUE(roll(QStringLiteral("EQUIP_ZCJJ"), 0, 4));
        QStringList billMen;
        for (const char *sql : {"Select BillMan From EquipMent Order By ID", "Select BillMan From Equip_ZCBG Order By ID"}) {
            const auto rs = gDbAdo->OpenRs(QString::fromLatin1(sql));
            for (; rs && !rs->IsEOF(); rs->MoveNext())
                billMen << rs->Fields(0).Text();
        }
        EXPECT_EQ(billMen.join(','), QString::fromLatin1(c.billMen));
        QStringList keepers;
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select BGMan From EquipMent Order By ID"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            keepers << rs->Fields(0).Text();
        EXPECT_EQ(keepers.join(','), QString::fromLatin1(c.keepers));
    }
}

// Adds member 8, whose four totals start at the marker values 1, 2, 3 and 4. It also adds two
// payments, three IOCK bills and one hotel bill keyed by the member's code.
class MemberRollUp : public RollUps {
protected:
    void SetUp() override
    {
        RollUps::SetUp();
        exec(QStringLiteral("Insert Into Member (ID, Code, Name, TotalJE, TotalJF, TotalXF, TotalXFCZK) Values (8, 'M008', '会员', 1, 2, 3, 4)"));
        exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 8, 500, 50), (2, 8, 300, 30)"));
        // Bill 1 is type 46, 200 paid by card with 20 points. Bill 2 is type 47, 1000 in cash with
        // FlagE -1, the voided bill that must count for nothing. Bill 3 is type 47 with a price of
        // 0 and 7 points.
        exec(QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, OrderType, TotalPrice, InOutType, SKMode, TotalJF, FlagE) Values "
                            "(1, 8, 46, 200, -1, '储值卡扣除', 20, 0), (2, 8, 47, 1000, -1, '现金', 5, -1), (3, 8, 47, 0, -1, '现金', 7, Null)"));
        exec(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, TotalPrice, SKMode) Values (1, 'M008', 100, '现金')"));
    }
    QString totals() { return value(QStringLiteral("Select TotalJE || '|' || TotalJF || '|' || TotalXF || '|' || TotalXFCZK From Member Where ID=8")); }
};

TEST_F(MemberRollUp, TotalsFromPaymentsAndBillsWithoutVoidedOnes)
{
    // Paid 800; spent 200 on the card and 100 otherwise; points 80 + 20 (type 46) - 7 (type 47); the voided bill counts for nothing.
    for (const char *table : {"mem_pay", "JXC_IOCK", "hotel_sfb"}) {
        SCOPED_TRACE(table);
        // The markers are restored before each table name. Each of the three names must therefore
        // recompute all four totals by itself.
        exec(QStringLiteral("Update Member Set TotalJE=1, TotalJF=2, TotalXF=3, TotalXFCZK=4 Where ID=8"));
        EXPECT_TRUE(roll(QString::fromLatin1(table), 8, 0));
        // TotalJE's 600 is the 800 paid less the 200 taken from the card. The 93 points come out
        // as "93.0", so TotalJF is stored as a real.
        EXPECT_EQ(totals(), QStringLiteral("600|93.0|300|200"));
    }
}

TEST_F(MemberRollUp, UnreadableBillsFailTheRollUpAndMissingMemberLeavesTheRowAlone)
{
    // A parent with no member row still succeeds, and member 8 keeps its marker totals.
    EXPECT_TRUE(roll(QStringLiteral("MEM_PAY"), 99, 0)); // no such member
    EXPECT_EQ(totals(), QStringLiteral("1|2.0|3|4"));
    // Once Mem_Pay is dropped, the payment sums can no longer be read.
    exec(QStringLiteral("Drop Table Mem_Pay"));
    // A sum that cannot be read fails the roll-up with the reason, so the save that runs it rolls back.
    QString why;
    EXPECT_FALSE(mdlRpt::UpdateRelDataByTable({QStringLiteral("MEM_PAY"), 8, 0, 0}, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("读取失败"))) << why.toStdString();
    EXPECT_EQ(totals(), QStringLiteral("1|2.0|3|4"));
}

TEST_F(RollUps, VendorGradeCustomerContactAndStaff)
{
    exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (4, 'V4', '供应商')"));
    exec(QStringLiteral("Insert Into VEN_GRADE (ID, ObjID, GradeDate, Grade1, Grade2, Grade3, Grade4, Grade5) Values "
                        "(1, 4, '2024-01-01', 9, 9, 9, 9, 9), (2, 4, '2024-06-01', 4, 5, 3, Null, 2)"));
    EXPECT_TRUE(roll(QStringLiteral("ven_grade"), 4, 0));
    // SumGrade 14 is 4+5+3+2 from the latest grading; the Null grade adds nothing and the earlier
    // 9s are ignored. LastGradeDate is that grading's date.
    EXPECT_EQ(value(QStringLiteral("Select SumGrade || '|' || substr(LastGradeDate,1,10) From Pub_Vender Where ID=4")),
              QStringLiteral("14.0|2024-06-01"));

    exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name) Values (5, 'C5', '客户')"));
    // The latest dated note, 2024-03-09, wins. The undated row does not outrank it.
    exec(QStringLiteral("Insert Into CRM_NOTE (ID, ObjID, RelDate) Values (1, 5, '2024-02-01'), (2, 5, '2024-03-09'), (3, 5, Null)"));
    EXPECT_TRUE(roll(QStringLiteral("CRM_NOTE"), 5, 0));
    EXPECT_EQ(day(value(QStringLiteral("Select LastRelDate From Pub_Customer Where ID=5"))), QStringLiteral("2024-03-09"));

    exec(QStringLiteral("Insert Into RS_Employee (ID, Code, Name, HSTxDays) Values (6, 'E6', '员工', 9)"));
    const QDate today = QDate::currentDate();
    const QDate lastMonth = today.addMonths(-1);
    // One row falls on the first of the current month, the other a month back. The result depends
    // on which month each row lands in.
    exec(QStringLiteral("Insert Into RS_KQB (ID, ObjID, TXDate, JBDays, TXDays) Values (1, 6, ?, 3, 1), (2, 6, ?, 5, 0)"),
         {QDate(today.year(), today.month(), 1), lastMonth});
    EXPECT_TRUE(roll(QStringLiteral("RS_KQB"), 6, 0));
    // The starting 9 is replaced by 2, this month's 3 less its 1. Last month's row adds nothing.
    EXPECT_EQ(value(QStringLiteral("Select HSTxDays From RS_Employee Where ID=6")), QStringLiteral("2"));
    exec(QStringLiteral("Delete From RS_KQB Where ID=1"));
    EXPECT_TRUE(roll(QStringLiteral("RS_KQB"), 6, 0));
    // With this month's row gone, the figure drops to 0 rather than keeping its old value.
    EXPECT_EQ(value(QStringLiteral("Select HSTxDays From RS_Employee Where ID=6")), QStringLiteral("0"));
}

TEST_F(RollUps, ContractMoneyProgressAndProject)
{
    const int year = QDate::currentDate().year();
    exec(QStringLiteral("Insert Into HT_XMB (ID, Name, YearJHExec, YearJHTZ) Values (2, '项目', 0, 100)"));
    exec(QStringLiteral("Insert Into HTB (ID, XMID, Code, Name, TotalPrice, AuthMoney, SumCost, FBF, CLF) Values (3, 2, 'H3', '合同', 1000, 0.05, 10, 0, 0)"));
    // The receipt is stamped at midnight on 1 January of the current year, the earliest moment
    // that still counts for the year.
    exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSDate, SSMoney) Values (1, 3, ?, 400)"), {QStringLiteral("%1-01-01 00:00:00").arg(year)});
    exec(QStringLiteral("Insert Into HT_SKB (ID, ObjID, SSMoney, BillDate) Values (1, 3, 400, ?)"), {QStringLiteral("%1-01-01 00:00:00").arg(year)});
    // The second progress row is dated next year. It counts in SumExec only, so SumExec is
    // 50+70=120 while CurYearExec is 50.
    exec(QStringLiteral("Insert Into HT_JDGL (ID, ObjID, JDDate, CurExec) Values (1, 3, ?, 50), (2, 3, ?, 70)"),
         {QStringLiteral("%1-01-01").arg(year), QStringLiteral("%1-01-01").arg(year + 1)});
    EXPECT_TRUE(roll(QStringLiteral("HTB"), 0, 3));
    // The receipts of midnight on 1 January count in their year; a progress row dated next year only in the whole.
    // A receipt against a plan and a contract receipt are both money received.
    EXPECT_EQ(value(QStringLiteral("Select SumYSFMoney || '|' || SumWSFMoney || '|' || PerYSF || '|' || CurYearYSF From HTB Where ID=3")),
              QStringLiteral("800|200|80.0|800"));
    EXPECT_EQ(value(QStringLiteral("Select SumExec || '|' || CurYearExec From HTB Where ID=3")), QStringLiteral("120|50"));
    // Both figures are rounded to two places so the floating-point results compare as text.
    EXPECT_EQ(value(QStringLiteral("Select round(SumWSMoney, 2) || '|' || round(LR, 2) From HTB Where ID=3")), QStringLiteral("-399.95|-9.95"));
    // The project's figures are the contract's divided by 10000: 800 gives 0.08 and 120 gives
    // 0.012.
    EXPECT_EQ(value(QStringLiteral("Select round(SumYSF, 4) || '|' || round(SumExec, 4) || '|' || round(PerYearTZ, 2) From HT_XMB Where ID=2")),
              QStringLiteral("0.08|0.012|0.08"));
    // The project hands its name to its contracts.
    exec(QStringLiteral("Update HT_XMB Set Name='新项目', HTCust1='甲' Where ID=2"));
    // Rolling up the project itself, with record 2, copies its new name and HTCust1 onto contract
    // 3.
    EXPECT_TRUE(roll(QStringLiteral("ht_xmb"), 0, 2));
    EXPECT_EQ(value(QStringLiteral("Select XMName || '|' || HTCust1 From HTB Where ID=3")), QStringLiteral("新项目|甲"));
}

TEST_F(RollUps, ApprovalReachesOnlyContracts)
{
    exec(QStringLiteral("Insert Into HTB (ID, Code, Name, AuthResult) Values (3, 'H3', '合同', '')"));
    // Two approvals of contract 3. The later one, dated 2024-02-01, is the one expected on the
    // contract.
    exec(QStringLiteral("Insert Into OA_AUTH (ID, ObjID, AuthDate, AuthResult, FlowState, FlowCurStep) Values "
                        "(1, 3, '2024-01-01', '未通过', '退回', '一审'), (2, 3, '2024-02-01', '通过', '结束', '二审')"));
    const struct {
        const char *name;
        int gridType;
        const char *result;
    } cases[] = {
        {"an approval of another record type leaves the contract alone", 6001, ""},
        {"a contract's own approval (contract payments are sub-records of contracts)", 4404, "通过|结束|二审"},
        {"from a contract's tab, no record type", 0, "通过|结束|二审"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The contract's three fields are blanked before each case, so a case that copies nothing
        // leaves them empty.
        exec(QStringLiteral("Update HTB Set AuthResult='', FlowState='', FlowCurStep='' Where ID=3"));
        EXPECT_TRUE(roll(QStringLiteral("OA_AUTH"), 3, 0, c.gridType));
        const QString got = value(QStringLiteral("Select AuthResult || '|' || FlowState || '|' || FlowCurStep From HTB Where ID=3"));
        // Three empty fields joined with '|' read "||".
        EXPECT_EQ(got, *c.result ? QString::fromUtf8(c.result) : QStringLiteral("||"));
    }
}

TEST_F(RollUps, AReadThatFailsFailsTheRollUpAndLeavesTheMasterRow)
{
    // The shared failure cases run their SQL through this lambda, which returns whether env.exec
    // succeeded.
    lwtest::runRollUpReadFailures([this](const QString &sql) { return env.exec(sql); });
}

TEST_F(RollUps, AnApprovalWhoseRecordTypeCannotBeReadFailsTheRollUp)
{
    exec(QStringLiteral("Insert Into HTB (ID, Code, Name, AuthResult) Values (3, 'H3', '合同', '旧')"));
    exec(QStringLiteral("Insert Into OA_AUTH (ID, ObjID, AuthDate, AuthResult) Values (1, 3, '2024-01-01', '通过')"));
    // The configuration database closed under the roll-up: the approval's record type cannot be told.
    const auto cfg = gDbSys;
    // A Quarrydb11 that is never opened stands in for the configuration database during the call.
    auto closed = std::make_shared<Quarrydb11>();
    gDbSys = closed;
    QString why;
    EXPECT_FALSE(mdlRpt::UpdateRelDataByTable({QStringLiteral("OA_AUTH"), 3, 0, 4404}, &why));
    // The original is restored right after the call, before any expectation, so later queries and
    // TearDown use the real configuration database.
    gDbSys = cfg;
    EXPECT_TRUE(why.contains(QStringLiteral("记录类型 4404 的定义读取失败"))) << why.toStdString();
    // The contract keeps its earlier AuthResult, so a failed roll-up writes nothing to the master
    // row.
    EXPECT_EQ(value(QStringLiteral("Select AuthResult From HTB Where ID=3")), QStringLiteral("旧"));
}

TEST_F(RollUps, NameWithoutBranchChangesNothing)
{
    // Snapshot of every EquipMent row's ID, Name and UseState. ifnull keeps a Null state from
    // turning the whole concatenation Null.
    const QString before = value(QStringLiteral("Select group_concat(ID || Name || ifnull(UseState,''), ',') From EquipMent"));
    // A roll-up called under Pub_Customer must still succeed and leave that snapshot unchanged.
    EXPECT_TRUE(roll(QStringLiteral("Pub_Customer"), 1, 1));
    EXPECT_EQ(value(QStringLiteral("Select group_concat(ID || Name || ifnull(UseState,''), ',') From EquipMent")), before);
}

} // namespace

// Shared record operations: the re-code rules and their writes, the id-list merge, a record as text, the
// assets of a project, and the asset quantities with the leave-out rules.
#include "RecordsEnv.h"

#include "core/mdlAccountParm.h"
#include "grid/mdlGridRows.h"
#include "records/mdlDocRecords.h"

#include <gtest/gtest.h>

namespace {

using mdlDoc::ReCodeChange;
using mdlDoc::ReCodeOptions;
using mdlDoc::ReCodeRow;

TEST(ReCodeRules, NewValuesByRule)
{
    // Each row is an ID followed by three strings. The expected values show that rule 3 builds on
    // the second string (C1, empty, C3) and rule 2 on the third (X-7, X-8, empty). The fourth
    // string appears in no expected value.
    const QList<ReCodeRow> rows = {{15, QStringLiteral("C1"), QStringLiteral("X-7"), QStringLiteral("B1")},
                                   {16, QString(), QStringLiteral("X-8"), QString()},
                                   {17, QStringLiteral("C3"), QString(), QStringLiteral("B3")}};
    // Builds options from positional values: type is reCodeType (0, 1 and 2 are rules 1, 2 and 3
    // below), len is codeLen and start is startNo. column goes into the type field, where 0 writes
    // Code and 1 writes BarCode in the expected changes.
    auto opts = [](int type, int len, int start, bool onlyEmpty = false, int column = 0) {
        ReCodeOptions o;
        o.reCodeType = type;
        o.codeLen = len;
        o.startNo = start;
        o.onlyEmpty = onlyEmpty;
        o.type = column;
        return o;
    };
    // With addIdToRule2 the rule 2 value gets "_" and the row ID appended, even when the source is
    // empty (row 17 gives "_17"); rule 3 does the same with addIdToRule3 and writes CodeEx.
    ReCodeOptions rule2Id = opts(1, 6, 1);
    rule2Id.addIdToRule2 = true;
    ReCodeOptions rule3Id = opts(2, 6, 1);
    rule3Id.addIdToRule3 = true;
    // Worked numbers. Start 9 with length 6 gives A000009, and then one more per row. Length 2
    // from 99 gives A99 and then A100, because a number that outgrows the length is not cut. With
    // onlyEmpty only row 16, which has an empty second string, changes, and it still gets A001,
    // since skipped rows use no number. A taken A000002 is stepped over, so row 16 gets A000003.
    const struct Case {
        const char *name;
        ReCodeOptions o;
        QSet<QString> taken;
        QList<ReCodeChange> expected;
    } cases[] = {
        {"rule 1 from a start number", opts(0, 6, 9), {},
         {{15, "Code", "A000009"}, {16, "Code", "A000010"}, {17, "Code", "A000011"}}},
        {"a number longer than the length keeps its digits", opts(0, 2, 99), {},
         {{15, "Code", "A99"}, {16, "Code", "A100"}, {17, "Code", "A101"}}},
        {"length 0: no leading zeros", opts(0, 0, 1), {}, {{15, "Code", "A1"}, {16, "Code", "A2"}, {17, "Code", "A3"}}},
        {"codes of other records are skipped", opts(0, 6, 1), {QStringLiteral("A000002"), QStringLiteral("C1")},
         {{15, "Code", "A000001"}, {16, "Code", "A000003"}, {17, "Code", "A000004"}}},
        {"the rows' own codes are free again", opts(0, 2, 1), {QStringLiteral("A01"), QStringLiteral("C3")},
         {{15, "Code", "A02"}, {16, "Code", "A03"}, {17, "Code", "A04"}}},
        {"bar codes", opts(0, 3, 1, false, 1), {}, {{15, "BarCode", "A001"}, {16, "BarCode", "A002"}, {17, "BarCode", "A003"}}},
        {"only empty codes, numbers not used up", opts(0, 3, 1, true), {}, {{16, "Code", "A001"}}},
        {"rule 2", opts(1, 6, 1), {}, {{15, "Code", "X-7"}, {16, "Code", "X-8"}, {17, "Code", ""}}},
        {"rule 2 with the ID", rule2Id, {}, {{15, "Code", "X-7_15"}, {16, "Code", "X-8_16"}, {17, "Code", "_17"}}},
        {"rule 3 with the ID", rule3Id, {}, {{15, "CodeEx", "C1_15"}, {16, "CodeEx", "_16"}, {17, "CodeEx", "C3_17"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PlanReCode only plans; it is compared against the whole ordered list of (ID, column,
        // value) changes, so an extra, missing or reordered change fails the case.
        EXPECT_EQ(mdlDoc::PlanReCode(c.o, rows, c.taken), c.expected);
    }
}

// MergeIDList appends the items of the second comma list that the first lacks. Items match only as
// whole values, so "2" is added after "12" although it is a substring of it. Repeats inside the
// added list collapse ("7" + "7,7" stays "7"), and an empty side yields the other side.
TEST(RecordOps, MergeIDListComparesWholeItems)
{
    const struct Case {
        const char *list, *added, *expected;
    } cases[] = {{"", "5,6", "5,6"}, {"5", "", "5"}, {"12", "2", "12,2"}, {"1,2", "2,3", "1,2,3"}, {"7", "7,7", "7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " + " + c.added);
        EXPECT_EQ(mdlDoc::MergeIDList(QString::fromLatin1(c.list), QString::fromLatin1(c.added)),
                  QString::fromLatin1(c.expected));
    }
}

// Database fixture. The seeded cards are IDs 1 to 3 with codes ZC001 to ZC003, as the StoredCodes
// case below expects.
class RecordOpsDb : public lwtest::RecordsEnv {};

TEST_F(RecordOpsDb, ReCodeWritesAllOrNothing)
{
    // The value with a quote is expected back exactly as written, so ApplyReCode must pass values
    // to the database without splicing them into the statement text.
    EXPECT_TRUE(mdlDoc::ApplyReCode(QStringLiteral("EquipMent"), {{1, "Code", "N'1"}, {2, "Code", "N2"}}));
    EXPECT_EQ(env.query(QStringLiteral("Select Code From EquipMent Where ID In (1,2) Order By ID")),
              (QStringList{QStringLiteral("N'1"), QStringLiteral("N2")}));
    // The second change names a column that does not exist, so the whole batch fails. Row 1 then
    // still holds N'1, which shows that the first change of the failing batch is not kept either.
    EXPECT_FALSE(mdlDoc::ApplyReCode(QStringLiteral("EquipMent"), {{1, "Code", "Z1"}, {2, "NoSuchColumn", "Z2"}}));
    EXPECT_EQ(env.value(QStringLiteral("Select Code From EquipMent Where ID=1")), QStringLiteral("N'1"));
    // A table argument that carries a clause instead of a plain name is refused outright.
    EXPECT_FALSE(mdlDoc::ApplyReCode(QStringLiteral("EquipMent Where 1=1"), {{1, "Code", "Z1"}}));
    // StoredCodes reads the column as it is after the writes above, so the new code N2 is among
    // the taken codes.
    const auto codes = mdlDoc::StoredCodes(QStringLiteral("EquipMent"), QStringLiteral("Code"));
    ASSERT_TRUE(codes);
    EXPECT_TRUE(codes->contains(QStringLiteral("N2")));
}

TEST_F(RecordOpsDb, StoredCodesSayWhenTheyCannotBeRead)
{
    // A re-code plans its numbers around the codes already taken: codes that cannot be read stop it with
    // the reason instead of planning from none (which would hand out codes other records hold).
    const struct {
        // read tells whether a set of codes is expected; reason must then be a substring of the
        // text StoredCodes writes through its last argument.
        const char *what, *table, *column;
        bool read;
        const char *reason; // part of the reason when not read
    } cases[] = {
        {"the codes of the cards", "EquipMent", "Code", true, ""},
        {"a table that does not exist", "NoSuchTable", "Code", false, "已有编码读取失败【NoSuchTable】"},
        {"a column that does not exist", "EquipMent", "NoSuchColumn", false, "已有编码读取失败【EquipMent】"},
        {"a name that is no plain name", "EquipMent Where 1=1", "Code", false, "表名或字段名无效"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        // why is filled only on failure; it is printed with the assertion so a wrong outcome shows
        // the reason.
        const auto codes = mdlDoc::StoredCodes(QString::fromLatin1(c.table), QString::fromLatin1(c.column), &why);
        ASSERT_EQ(codes.has_value(), c.read) << why.toStdString();
        if (c.read)
            EXPECT_EQ(*codes, (QSet<QString>{QStringLiteral("ZC001"), QStringLiteral("ZC002"), QStringLiteral("ZC003")}));
        else
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << why.toStdString();
    }
}

// FillDetailInfo turns the current row of a recordset into two "label: value\r\n" texts for grid
// type 6001.
TEST_F(RecordOpsDb, ARecordAsTextAndTheAssetsOfAProject)
{
    QString first, second;
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From v_EquipMentEx Where ID=1"));
    // The record's code appears under its label in the first text, while the raw field name
    // GroupName must not appear there.
    ASSERT_TRUE(mdlDoc::FillDetailInfo(rs.get(), 6001, first, second));
    EXPECT_TRUE(first.contains(QStringLiteral("资产编号: ZC001\r\n"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("GroupName")));
    auto none = gDbAdo->OpenRs(QStringLiteral("Select * From v_EquipMentEx Where ID=-1"));
    first = QStringLiteral("kept");
    // On an empty recordset the call returns false and leaves the output strings as they were.
    EXPECT_FALSE(mdlDoc::FillDetailInfo(none.get(), 6001, first, second));
    EXPECT_EQ(first, QStringLiteral("kept"));

    // The doubled quote in the SQL literal stores the project name as 东'厂, which is the form
    // passed to GetEquipOutByProj below.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_IOM (ID, ZCIOType, ProjName) Values (1, '出库', '东''厂'), "
                                        "(2, '入库', '东''厂')")));
    // Header 1 has lines for objects 3 and 2, and header 2 has a line for object 1. Only header
    // 1's objects come back, as "3,2", matching the order of line IDs 1 and 2.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 3), (2, 1, 2), (3, 2, 1)")));
    EXPECT_EQ(mdlDoc::GetEquipOutByProj(QStringLiteral("东'厂")), QStringLiteral("3,2"));
    // A project with no movements gives an empty string, not an error value.
    EXPECT_EQ(mdlDoc::GetEquipOutByProj(QStringLiteral("无此项目")), QString());
}

TEST_F(RecordOpsDb, ARecordAsTextShowsMoneyAndDatesAsTheGridDoes)
{
    // The values test rounding: 343979.166666667 carries many decimals and 0.005 sits exactly on a
    // rounding edge. BeginDate is bound as a parameter with a midnight time.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=343979.166666667, EndValue=0.005, "
                                        "BeginDate=? Where ID=1"),
                         {QDateTime(QDate(2020, 3, 15), QTime(0, 0))}));
    const struct {
        // moneyLen is the MoneyLen text put into the parameter set. With "2", 0.005 shows as 0.01;
        // with "4" the values are padded to 343,979.1667 and 0.0050; with "0" they show as 343,979
        // and 0.
        const char *moneyLen; // nullptr: the set has no such parameter
        const char *origin, *residual;
    } cases[] = {
        {"2", "原值: 343,979.17\r\n", "残值: 0.01\r\n"},
        {"4", "原值: 343,979.1667\r\n", "残值: 0.0050\r\n"},
        {"0", "原值: 343,979\r\n", "残值: 0\r\n"},
        {nullptr, "原值: 343,979.17\r\n", "残值: 0.01\r\n"},
    };
    // The global parameter set and gMoneyLen are saved here and put back after the loop, so later
    // tests see the original settings.
    const QHash<QString, QString> parms = gDicParmSet;
    const int moneyLen = gMoneyLen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moneyLen ? c.moneyLen : "none");
        // The parameter is removed first so the nullptr case really has none. In that case
        // gMoneyLen still holds 0 from the case before, yet two places are expected, so an absent
        // parameter means two places.
        gDicParmSet.remove(QStringLiteral("MoneyLen"));
        if (c.moneyLen) {
            gDicParmSet.insert(QStringLiteral("MoneyLen"), QString::fromLatin1(c.moneyLen));
            gMoneyLen = QString::fromLatin1(c.moneyLen).toInt();
        }
        QString first, second;
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From v_EquipMentEx Where ID=1"));
        ASSERT_TRUE(mdlDoc::FillDetailInfo(rs.get(), 6001, first, second));
        // The money lines may land in either text, so both are searched together.
        const QString all = first + second;
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.origin))) << all.toStdString();
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.residual))) << all.toStdString();
        // The date shows as the date alone; the midnight time is not printed.
        EXPECT_TRUE(all.contains(QStringLiteral("启用日期: 2020-03-15\r\n"))) << all.toStdString();
    }
    gDicParmSet = parms;
    gMoneyLen = moneyLen;
}

// Asset quantities come from the movement tables. Equip_ZCIO row 5 belongs to object 2, and its 50
// appears in no sum for object 1. Equip_ZCBG row 1 is a seeded row whose quantity is set to 2.
TEST_F(RecordOpsDb, AssetQuantities)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set AmountDJ=10, Price=100, AmountIn=99 Where ID=1")));
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into Equip_ZCIO (ID, ObjID, ZCIOType, AmountEx, CWCode) Values (1, 1, '入库', 5, 'C1'), "
        "(2, 1, '入库', 2, ''), (3, 1, '出库', 3, ''), (4, 1, '直接领用', 1, ''), (5, 2, '入库', 50, 'C9')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_ZCBG Set AmountEx=2 Where ID=1")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID, AmountEx) Values (1, 1, 1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, AmountEx) Values (1, 1, 1), (2, 1, 0.5)")));
    const struct Case {
        const char *name;
        int gridType, leaveOut;
        double in, out, stock, change, disposal, items;
        // "99|0|2|0" are the stored values before any write. The validation cases must leave them
        // unchanged, and only the recalculation case rewrites them.
        const char *stored; // AmountIn|AmountKC|Amount|SumP afterwards
    } cases[] = {
        // Validation of an edited line: sums without it, nothing written.
        {"an issue line left out", 5102, 3, 8, 1, 4, 2, 1, 1.5, "99|0|2|0"},
        {"an item line left out of its own sum only", 5106, 2, 8, 4, 1, 2, 1, 1, "99|0|2|0"},
        // The sums of received quantities with a voucher leave the row's ID out whatever its grid type.
        {"a change line left out", 5107, 1, 8, 4, -4, 0, 1, 1.5, "99|0|2|0"},
        // The full recalculation writes every column.
        {"recalculation", 0, 0, 8, 4, 1, 2, 1, 1.5, "8|1|5.5|550"},
    };
    // The cases run in order. The recalculation, which writes, comes last, so the earlier checks
    // still see the untouched stored columns.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlDoc::EquipAmounts a;
        ASSERT_TRUE(mdlDoc::CalcEquipSBAmount(1, c.gridType, c.leaveOut, a));
        EXPECT_DOUBLE_EQ(a.in, c.in);
        EXPECT_DOUBLE_EQ(a.out, c.out);
        EXPECT_DOUBLE_EQ(a.stock, c.stock);
        EXPECT_DOUBLE_EQ(a.change, c.change);
        EXPECT_DOUBLE_EQ(a.disposal, c.disposal);
        EXPECT_DOUBLE_EQ(a.items, c.items);
        // After the recalculation SumP is Amount times Price: 5.5 × 100 = 550.
        EXPECT_EQ(env.firstRow(QStringLiteral("Select AmountIn, AmountKC, Amount, SumP From EquipMent Where ID=1")),
                  QString::fromLatin1(c.stored));
    }
    // An asset without movements: the registered quantity.
    mdlDoc::EquipAmounts none;
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set AmountDJ=4, Price=2.5 Where ID=3")));
    // Asset 3 has no movements. Its Amount is the registered AmountDJ 4, the in and stock columns
    // are 0, and SumP is 4 × 2.5 = 10.
    ASSERT_TRUE(mdlDoc::CalcEquipSBAmount(3, 0, 0, none));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select AmountIn, AmountKC, Amount, SumP From EquipMent Where ID=3")),
              QStringLiteral("0|0|4|10"));
    // Deleting item rows recomputes through the grid's hook.
    ASSERT_TRUE(mdlGridEx::gCalcEquipSBAmountHook);
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Equip_FS Where ID=2")));
    // Removing the 0.5 item row and recomputing through the hook with grid type 5106 raises Amount
    // from 5.5 to 6.
    mdlGridEx::gCalcEquipSBAmountHook(1, 5106);
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From EquipMent Where ID=1")), QStringLiteral("6"));
}

} // namespace

namespace {

TEST_F(RecordOpsDb, AScrappedAssetsCopyKeepsItsValuesAndReplacesAnOldOne)
{
    // The time part of BeginDate, Price 12.5 and a null Remark are set up so the copy can be
    // checked for each of them.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set BeginDate=?, Price=12.5, Remark=Null Where ID=1"),
                         {QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6))}));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_BF (ID, Code, Name) Values (1, 'OLD', '旧')")));
    // Scrapped copy row 1 already exists with code OLD; the copy must replace it rather than add a
    // second row.
    ASSERT_TRUE(mdlDoc::FileScrappedCopy(1));
    // The copy keeps the code and name of asset 1, the full date and time, the price and the null
    // remark, and sets ObjID to the source ID 1.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name, BeginDate, Price, Remark Is Null, ObjID From Equip_BF Where ID=1")),
              QStringLiteral("ZC001|办公椅|2020-02-03 04:05:06|12.5|1|1"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_BF")), QStringLiteral("1"));
    // A missing asset returns false and leaves the table at one row.
    EXPECT_FALSE(mdlDoc::FileScrappedCopy(99));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Equip_BF")), QStringLiteral("1"));
}

} // namespace

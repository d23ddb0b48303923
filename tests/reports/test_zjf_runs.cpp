// The monthly depreciation run, the depreciation report and the plan-state refresh on a fresh account set.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptPlans.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

class DeprRuns : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        gCurUserID = 7;
        gCurUserName = QStringLiteral("analyst");
        // Straight line 190 a month from April 2020; double declining 5 years from February 2023;
        // no depreciation; a scrapped card.
        addCard(1, "A-1", "平均年限法", 1, 12000, 600, 5, 5, "2020-03-15", "财务部", "电脑");
        addCard(2, "A-2", "双倍余额法", 3, 10000, 400, 4, 5, "2023-01-20", "财务部", "车辆");
        addCard(3, "A-3", "不计提折旧", 0, 5000, 250, 5, 5, "2022-05-01", "行政部", "家具");
        addCard(4, "A-4", "平均年限法", 1, 2400, 0, 0, 2, "2023-12-01", "行政部", "电脑", "2024-03-05");
    }
    void addCard(int id, const char *code, const char *method, int type, double o, double e, double rate, double years,
                 const char *begin, const char *dept, const char *kind, const char *del = nullptr)
    {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID,Code,Name,ZJMethod,ZJType,OriginValue,EndValue,JRate,"
                                            "UseYears,BeginDate,UseDepartMent,EquipType,DelFlag,DelDate) "
                                            "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                             {id, QString::fromUtf8(code), QString::fromUtf8(code), QString::fromUtf8(method), type, o, e, rate,
                              years, QDate::fromString(QString::fromLatin1(begin), Qt::ISODate), QString::fromUtf8(dept),
                              QString::fromUtf8(kind), del ? 1 : 0,
                              del ? QVariant(QDate::fromString(QString::fromLatin1(del), Qt::ISODate)) : QVariant()}));
    }
    QString count(const QString &sql, const QVariantList &params = {}) { return env.value(sql, params); }

    lwtest::AccountEnv env;
};

TEST_F(DeprRuns, FilterNormalisation)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"ZJType>0", " And ZJType>0"},
        {"  ZJType>0 ", " And ZJType>0"},
        {"and ZJType>0", "and ZJType>0"},
        {" AND DelFlag=0", "AND DelFlag=0"},
        {"Andrew=1", "Andrew=1"}, // begins with the three letters: used as it stands
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mdlRpt::NormaliseAssetFilter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST_F(DeprRuns, MonthBookedTwiceKeepsOneHeaderAndTheSecondRunsLines)
{
    const QDateTime may(QDate(2024, 5, 31), QTime(18, 0));
    const QDateTime june(QDate(2024, 6, 10), QTime(9, 0));
    mdlRpt::ZJRunResult first, second, other;
    QString why;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(may, QString(), &other, &why)) << why.toStdString();
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &first, &why)) << why.toStdString();
    EXPECT_EQ(first.lines, 4);
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=24000, EndValue=1200 Where ID=1")));
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &second, &why)) << why.toStdString();
    EXPECT_EQ(second.headerId, first.headerId);
    EXPECT_NE(other.headerId, first.headerId);

    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=2024 And ZJMonth=6")), "1");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=?"), {first.headerId}), "4");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {first.headerId}), "4");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=?"), {other.headerId}), "4");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {other.headerId}), "4");

    // June 2024 of A-1 (in use from March 2020: 51 months; 24000 x 0.95 / 60 = 380 a month, the new card).
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SYMonths, CurMonthZJVal, LjZjVal, CurYearZJVal, ZJYear, ZJMonth, "
                                          "OriginValue From Equip_ZJDetail Where PID=? And ObjID=1"),
                           {first.headerId}),
              "51|380|19380|2280|2024|6|24000");
    // A-2, double declining from February 2023: 17 months, use-year 2 at 200 a month: 4000 + 5 x 200.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SYMonths, CurMonthZJVal, LjZjVal From Equip_ZJDetail Where PID=? And ObjID=2"),
                           {first.headerId}),
              "17|200|5000");
    // The cost rows: the month's amount, "折旧费", dated by the run; the card without depreciation books 0.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ZJF, FYLY From Equip_FY Where ZJID=? And ObjID=2"), {first.headerId}),
              "200|折旧费");
    EXPECT_EQ(count(QStringLiteral("Select ZJF From Equip_FY Where ZJID=? And ObjID=3"), {first.headerId}), "0");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=? And TJDate Is Null"), {first.headerId}), "0");
}

TEST_F(DeprRuns, FailureMidRunLeavesTheMonthAsItWas)
{
    const QDateTime june(QDate(2024, 6, 10), QTime(9, 0));
    mdlRpt::ZJRunResult first;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &first));
    const QString before = env.query(QStringLiteral("Select ID || ':' || CurMonthZJVal From Equip_ZJDetail Order By ID")).join(',');
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER fy_fail BEFORE INSERT ON Equip_FY "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=24000 Where ID=1")));
    QString why;
    EXPECT_FALSE(mdlRpt::CalcEquipZJ(june, QString(), nullptr, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("disk full"))) << why.toStdString();
    EXPECT_EQ(env.query(QStringLiteral("Select ID || ':' || CurMonthZJVal From Equip_ZJDetail Order By ID")).join(','), before);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {first.headerId}), "4");
    // A new month that fails gets no header either.
    EXPECT_FALSE(mdlRpt::CalcEquipZJ(june.addMonths(1), QString()));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJMonth=7")), "0");
}

TEST_F(DeprRuns, NoCardPassingTheFilterStillGetsItsHeader)
{
    mdlRpt::ZJRunResult r;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QStringLiteral("ID<0"), &r));
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ID=?"), {r.headerId}), "1");
}

TEST_F(DeprRuns, ReportOverAPeriod)
{
    struct Case {
        const char *name;
        int grouping;
        bool hideScrapped;
        QStringList rows;
    } cases[] = {
        // A-1 at 2024-06 (51 months, 9690) and 2023-12 (45 months, 8550): 1140 in 6 months.
        // A-2 at 17 months (5000) and 11 months (3666.67): 1333.33. A-4 scrapped in March 2024 at 3 months
        // (300), at 2023-12 0 months. A-3 depreciates nothing and is not listed.
        {"per asset", 0, false, {"A-1|1140|6", "A-2|1333.33333333333|6", "A-4|300|6"}},
        {"per asset, scrapped left out", 0, true, {"A-1|1140|6", "A-2|1333.33333333333|6"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString table;
        auto rs = mdlRpt::AnlyEquipZJF(QStringLiteral("2023-12-01"), QStringLiteral("2024-06-30 23:59:59"), QString(),
                                       c.grouping, c.hideScrapped, &table);
        ASSERT_TRUE(rs);
        EXPECT_TRUE(table.startsWith(QStringLiteral("Equip_ZJF")) && table != QStringLiteral("Equip_ZJF"));
        QStringList rows;
        for (; !rs->IsEOF(); rs->MoveNext())
            rows << rs->Text(QStringLiteral("Code")) + QLatin1Char('|') + rs->Text(QStringLiteral("PeriodZJVal"))
                        + QLatin1Char('|') + rs->Text(QStringLiteral("PeriodMonth"));
        rows.sort();
        EXPECT_EQ(rows, c.rows);
    }
    auto byDept = mdlRpt::AnlyEquipZJF(QStringLiteral("2023-12-01"), QStringLiteral("2024-06-30"), QString(), 1, false);
    QStringList depts;
    for (; !byDept->IsEOF(); byDept->MoveNext())
        depts << byDept->Text(QStringLiteral("UseDepartMent")) + QLatin1Char('|') + byDept->Text(QStringLiteral("SumOriginValue"));
    depts.sort();
    EXPECT_EQ(depts, (QStringList{QStringLiteral("行政部|2400"), QStringLiteral("财务部|22000")}));
}

TEST_F(DeprRuns, ReportRefusesABadPeriodAndKeepsUsersApart)
{
    const struct {
        const char *start, *end;
    } bad[] = {{"2024-06-30", "2024-01-01"}, {"abc", "2024-01-01"}, {"2024-01-01", ""}};
    for (const auto &c : bad) {
        SCOPED_TRACE(c.start);
        EXPECT_THROW(mdlRpt::AnlyEquipZJF(QString::fromLatin1(c.start), QString::fromLatin1(c.end), QString(), 0, false),
                     std::runtime_error);
    }
    QString mine, theirs;
    mdlRpt::AnlyEquipZJF(QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"), QString(), 0, false, &mine);
    gCurUserID = 8;
    mdlRpt::AnlyEquipZJF(QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"), QStringLiteral("ID=1"), 0, false, &theirs);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + mine), "3");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + theirs), "1");
}

TEST_F(DeprRuns, SerialReadsWhatTheRowHas)
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select 9 As ID, '平均年限法' As ZJMethod, 5 As UseYears, '2020-03-15' As BeginDate, "
                                            "Null As OriginValue, 600 As EndValue, 5 As JRate, 0 As SYMonths"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    clsZJF z;
    z.OriginValue = 12000; // no value in the row: kept
    z.ZJType = 3;          // no column: kept
    z.CalcDate = QStringLiteral("2021-02-10");
    z.Serial(true, *rs);
    EXPECT_EQ(z.ID, 9);
    EXPECT_EQ(z.ZJType, 3);
    EXPECT_EQ(z.OriginValue, 12000);
    EXPECT_EQ(z.SYMonths, 11);
    EXPECT_NEAR(z.LjZjVal, 2090, 0.005);
    z.Serial(false, *rs); // a row that cannot be changed: each write is skipped, nothing fails

    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID) Values (1)")));
    auto line = gDbAdo->OpenRs(QStringLiteral("Select ID, ObjID, SYMonths, LjZjVal, CurVal From Equip_ZJDetail"));
    ASSERT_TRUE(line && !line->IsEOF());
    z.Serial(false, *line); // writes only the columns the row has
    line->Update();
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SYMonths, LjZjVal, CurVal From Equip_ZJDetail")), "11|2090|9910");
}

TEST_F(DeprRuns, PlanStatesFollowTheDaysAhead)
{
    const QDate today = QDate::currentDate();
    const struct {
        int id, state;
        QVariant next;
        int expect;
    } cases[] = {
        {1, 1, QDateTime(today.addDays(31), QTime(0, 0)), 6},
        {2, 1, QDateTime(today.addDays(30), QTime(23, 0)), 5},
        {3, 1, QDateTime(today.addDays(2), QTime(0, 0)), 5},
        {4, 1, QDateTime(today.addDays(1), QTime(22, 0)), 4},
        {5, 6, QDateTime(today, QTime(23, 59)), 3},
        {6, 6, QDateTime(today.addDays(-1), QTime(12, 0)), 2},
        {7, 0, QDateTime(today.addDays(-1), QTime(12, 0)), 0}, // ended: never moved
        {8, 5, QVariant(), 5},                                // no next date: stays
    };
    for (const auto &c : cases)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_WXJH (ID,ObjID,JHType,JHState,DateN) Values (?,1,0,?,?)"),
                             {c.id, c.state, c.next}));
    QString why;
    ASSERT_TRUE(mdlRpt::UpdateJHStateAll(QStringLiteral("Equip_WXJH"), &why)) << why.toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(count(QStringLiteral("Select JHState From Equip_WXJH Where ID=?"), {c.id}), QString::number(c.expect));
    }
    EXPECT_FALSE(mdlRpt::UpdateJHStateAll(QStringLiteral("Equip_WXJH; Drop Table EquipMent"), &why));
}

} // namespace

// The monthly depreciation run, the depreciation report and the plan-state refresh on a fresh account set.
#include "platform/db/DbError.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptPlans.h"
#include "records/browser/BrowserCommands.h"
#include "reports/RegisterDepreciation.h"
#include "users/mdlSystemPerm.h"
#include "platform/ui/ScriptedResponder.h"
#include "ErrorLogCapture.h"

#include <QDate>
#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Fixture shared by the run and report tests. Google Test builds a new instance per test, so each
// test gets its own AccountEnv, the same four seeded cards and the current user reset to 7,
// "analyst". That reset also undoes a test that switches the user id, such as the per-user
// work-table check.
class DeprRuns : public testing::Test {
protected:
    // An ASSERT here stops the test before its body runs, so no test uses an environment that
    // failed to open. The user globals set here become the BillMan of each header and the owner of
    // the report work tables.
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        gCurUserID = 7;
        gCurUserName = QStringLiteral("analyst");
        // Straight line 190 a month from April 2020; double declining 5 years from February 2023;
        // no depreciation; a scrapped card.
        addCard(1, "A-1", "平均年限法", 1, 12000, 600, 5, 5, "2020-03-15", "财务部", "电脑");
        // A-2 is put into use on 2023-01-20, but its charge counts from February, the month after.
        // The months-in-use figures checked later follow the same rule.
        addCard(2, "A-2", "双倍余额法", 3, 10000, 400, 4, 5, "2023-01-20", "财务部", "车辆");
        // ZJType 0 marks the card without depreciation. A filter of "ZJType>0" leaves out this
        // card only.
        addCard(3, "A-3", "不计提折旧", 0, 5000, 250, 5, 5, "2022-05-01", "行政部", "家具");
        // 2400 with no residual over 2 years is 100 a month. The trailing argument sets DelFlag 1
        // and a DelDate of 2024-03-05, so this is the card treated as scrapped.
        addCard(4, "A-4", "平均年限法", 1, 2400, 0, 0, 2, "2023-12-01", "行政部", "电脑", "2024-03-05");
    }
    // Inserts one EquipMent row with Name equal to Code. The dates are parsed as ISO text. With no
    // del argument, DelFlag is 0 and DelDate is a null QVariant. A failed insert records a fatal
    // failure, but the ASSERT returns only from this helper, not from the calling test.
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
    // Returns the single value of a query as text, so counts and IDs are compared as strings such
    // as "4".
    QString count(const QString &sql, const QVariantList &params = {}) { return env.value(sql, params); }

    // The per-test account set. Every query and exec in these tests goes through it or through
    // gDbAdo.
    lwtest::AccountEnv env;
};

// The expected outputs encode the rule. Blank input gives an empty filter. Any other input is
// trimmed and gets " And " in front, unless it already begins with those three letters in any
// case, in which case it is only trimmed.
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

// Books May, then June twice. Between the June runs card 1 changes, so the second June run must
// reuse June's header and replace its lines rather than add to them. May's header and rows stay
// separate.
TEST_F(DeprRuns, MonthBookedTwiceKeepsOneHeaderAndTheSecondRunsLines)
{
    const QDateTime may(QDate(2024, 5, 31), QTime(18, 0));
    const QDateTime june(QDate(2024, 6, 10), QTime(9, 0));
    mdlRpt::ZJRunResult first, second, other;
    QString why;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(may, QString(), &other, &why)) << why.toStdString();
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &first, &why)) << why.toStdString();
    // All four cards get a line, including the scrapped A-4 and A-3, which has no depreciation.
    EXPECT_EQ(first.lines, 4);
    // Doubling cost and residual makes card 1's line differ between the two June runs. The 380
    // checked below proves the second run's line replaced the first.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=24000, EndValue=1200 Where ID=1")));
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &second, &why)) << why.toStdString();
    EXPECT_EQ(second.headerId, first.headerId);
    // Different months never share a header.
    EXPECT_NE(other.headerId, first.headerId);

    // One header for June, and four detail and four cost rows under it. Eight of each would mean
    // the second run appended instead of replacing. May still has its own four of each.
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
    // A card without depreciation still gets a cost row, with a charge of 0.
    EXPECT_EQ(count(QStringLiteral("Select ZJF From Equip_FY Where ZJID=? And ObjID=3"), {first.headerId}), "0");
    // Every cost row carries a TJDate.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=? And TJDate Is Null"), {first.headerId}), "0");
}

// The trigger makes every insert into Equip_FY abort. A June rerun must therefore fail partway
// through, after it could already have touched the detail lines.
TEST_F(DeprRuns, FailureMidRunLeavesTheMonthAsItWas)
{
    const QDateTime june(QDate(2024, 6, 10), QTime(9, 0));
    mdlRpt::ZJRunResult first;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &first));
    // A snapshot of each detail line's ID and charge. Equality afterwards shows that the failed
    // run rolled back every change.
    const QString before = env.query(QStringLiteral("Select ID || ':' || CurMonthZJVal From Equip_ZJDetail Order By ID")).join(',');
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER fy_fail BEFORE INSERT ON Equip_FY "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
    // With the new cost, a run that went through would change card 1's line. The unchanged
    // snapshot can therefore only come from a rollback.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=24000 Where ID=1")));
    QString why;
    // A null result pointer is accepted. The reason is still filled in.
    EXPECT_FALSE(mdlRpt::CalcEquipZJ(june, QString(), nullptr, &why));
    // The cause in Chinese; the engine's English goes to the error log only.
    EXPECT_TRUE(why.contains(DbError::categoryText(DbError::Category::Constraint))) << why.toStdString();
    EXPECT_FALSE(why.contains(QStringLiteral("disk full"))) << why.toStdString();
    EXPECT_EQ(env.query(QStringLiteral("Select ID || ':' || CurMonthZJVal From Equip_ZJDetail Order By ID")).join(','), before);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {first.headerId}), "4");
    // A new month that fails gets no header either.
    EXPECT_FALSE(mdlRpt::CalcEquipZJ(june.addMonths(1), QString()));
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJMonth=7")), "0");
}

// A filter that matches no card still creates the month's header, with zero lines.
TEST_F(DeprRuns, NoCardPassingTheFilterStillGetsItsHeader)
{
    mdlRpt::ZJRunResult r;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 1), QTime(0, 0)), QStringLiteral("ID<0"), &r));
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ID=?"), {r.headerId}), "1");
}

// A filtered rerun of a booked month deletes and rebooks only the cards the filter selects. Lines
// and cost rows of the other cards keep their row IDs and their contents.
TEST_F(DeprRuns, AFilteredRunReplacesOnlyTheLinesAndCostsOfTheCardsItSelects)
{
    const QDateTime june(QDate(2024, 6, 10), QTime(9, 0));
    mdlRpt::ZJRunResult all, some;
    QString why;
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &all, &why)) << why.toStdString();
    // Row IDs taken before the rerun. An unchanged ID later shows that card 3's rows were not
    // deleted and reinserted.
    const QString lineOf3 = count(QStringLiteral("Select ID From Equip_ZJDetail Where PID=? And ObjID=3"), {all.headerId});
    const QString costOf3 = count(QStringLiteral("Select ID From Equip_FY Where ZJID=? And ObjID=3"), {all.headerId});
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set OriginValue=24000, EndValue=1200 Where ID=1")));
    // Renaming card 3 would show up in its line if the rerun had rewritten it. The check below
    // still expects "A-3".
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Name='改名' Where ID=3")));

    // Card 3 (no depreciation, ZJType 0) is outside the filter: its line and cost row stay as booked.
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QStringLiteral("ZJType>0"), &some, &why)) << why.toStdString();
    EXPECT_EQ(some.headerId, all.headerId);
    // ZJType values are 1, 3, 0 and 1, so "ZJType>0" selects cards 1, 2 and 4.
    EXPECT_EQ(some.lines, 3);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ZJYear=2024 And ZJMonth=6")), "4");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {all.headerId}), "4");
    // Each of the four cards still has exactly one cost row under the header.
    EXPECT_EQ(count(QStringLiteral("Select Count(Distinct ObjID) From Equip_FY Where ZJID=?"), {all.headerId}), "4");
    EXPECT_EQ(count(QStringLiteral("Select ID From Equip_ZJDetail Where PID=? And ObjID=3"), {all.headerId}), lineOf3);
    EXPECT_EQ(count(QStringLiteral("Select Name From Equip_ZJDetail Where PID=? And ObjID=3"), {all.headerId}), "A-3");
    EXPECT_EQ(count(QStringLiteral("Select ID From Equip_FY Where ZJID=? And ObjID=3"), {all.headerId}), costOf3);
    // Card 1 is booked again from its new values, line and cost row alike.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select D.CurMonthZJVal, F.ZJF From Equip_ZJDetail D, Equip_FY F "
                                          "Where D.PID=? And D.ObjID=1 And F.ZJID=D.PID And F.ObjID=1"),
                           {all.headerId}),
              "380|380");
    // A filter that selects nothing books no line and removes none.
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QStringLiteral("ID<0"), &some, &why)) << why.toStdString();
    // After the empty-filter run, the June line and cost counts are still four.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=?"), {all.headerId}), "4");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_FY Where ZJID=?"), {all.headerId}), "4");
}

// Whatever the day and time of the run, ZJDate on the header and on each line, and TJDate on each
// cost row, are the month's last day at midnight. The leap year gives 2024-02-29.
TEST_F(DeprRuns, TheMonthIsBookedOnItsLastDay)
{
    const struct {
        QDateTime run;
        const char *day;
    } cases[] = {
        {QDateTime(QDate(2024, 6, 10), QTime(9, 0)), "2024-06-30"},
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), "2024-02-29"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59)), "2023-12-31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        // One second back, so the BillDate check still holds if the stored time loses its fraction
        // of a second.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        mdlRpt::ZJRunResult r;
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(c.run, QString(), &r));
        const QDate day = QDate::fromString(QString::fromLatin1(c.day), Qt::ISODate);
        const auto head = gDbAdo->OpenRsParams(QStringLiteral("Select ZJDate, BillDate, BillMan From Equip_ZJB Where ID=?"),
                                               {r.headerId});
        ASSERT_TRUE(head && !head->IsEOF());
        EXPECT_EQ(head->Fields(0).Value().toDateTime(), QDateTime(day, QTime(0, 0)));
        // When it was booked stays the moment of the run.
        EXPECT_GE(head->Fields(1).Value().toDateTime(), before);
        EXPECT_EQ(head->Fields(2).Text(), QStringLiteral("analyst"));
        // env.query returns text, so the ISO date string is compared. DISTINCT proves that every
        // line of the run has the same date.
        EXPECT_EQ(env.query(QStringLiteral("Select Distinct ZJDate From Equip_ZJDetail Where PID=?"), {r.headerId}),
                  QStringList{day.toString(Qt::ISODate)});
        for (const auto fy = gDbAdo->OpenRsParams(QStringLiteral("Select TJDate From Equip_FY Where ZJID=?"), {r.headerId});
             fy && !fy->IsEOF(); fy->MoveNext())
            EXPECT_EQ(fy->Fields(0).Value().toDateTime(), QDateTime(day, QTime(0, 0)));
    }
}

// Two cards that get no charge are reported by code in the run result and still booked. A-5 starts
// after the month. A-6 has a residual value of 1500 above its cost of 1000.
TEST_F(DeprRuns, CardsChargedNothingAreNamed)
{
    // A card that goes into use after the month, one whose residual value is above its cost.
    addCard(5, "A-5", "平均年限法", 1, 6000, 0, 0, 5, "2024-09-01", "行政部", "电脑");
    addCard(6, "A-6", "平均年限法", 1, 1000, 1500, 150, 5, "2020-01-01", "行政部", "电脑");
    mdlRpt::ZJRunResult r;
    QString why;
    // SYMonths is the run month less the start month. For A-5 that is June 2024 less September
    // 2024, which gives -3. For A-1 it is June 2024 less March 2020, which gives 51.
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 30), QTime(0, 0)), QString(), &r, &why)) << why.toStdString();
    EXPECT_EQ(r.notInUse, QStringList{QStringLiteral("A-5")});
    EXPECT_EQ(r.residualAboveCost, QStringList{QStringLiteral("A-6")});
    // All of the extra cards' rows could be read, so nothing is listed as unreadable.
    EXPECT_TRUE(r.unreadable.isEmpty());
    // Both are booked, with nothing charged and the net value at the cost.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SYMonths, CurMonthZJVal, LjZjVal, CurVal From Equip_ZJDetail "
                                          "Where PID=? And ObjID=5"), {r.headerId}),
              "-3|0|0|6000");
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CurMonthZJVal, LjZjVal, CurVal From Equip_ZJDetail "
                                          "Where PID=? And ObjID=6"), {r.headerId}),
              "0|0|1000");
    // The card without depreciation: nothing charged, the net value is the cost.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CurMonthZJVal, LjZjVal, CurYearZJVal, CurVal From Equip_ZJDetail "
                                          "Where PID=? And ObjID=3"), {r.headerId}),
              "0|0|0|5000");
}

// Pure month arithmetic, with no database. The fixed "today" makes the nothing-booked case propose
// December 2026.
TEST(DeprMonths, ProposalAndTheMonthsLeftUnbooked)
{
    // Proposal: with no booked month, the first of today's month; otherwise the month after the
    // last one booked. The gap is the months strictly between the last booked month and the chosen
    // one. For example, last June and chosen December leave July to November, five months.
    const QDate today(2026, 12, 13);
    const struct {
        const char *name;
        QDate last, chosen;
        QDate proposal;
        QList<QDate> gap;
        const char *gapText;
    } cases[] = {
        {"nothing booked: this month", QDate(), QDate(2026, 12, 1), QDate(2026, 12, 1), {}, ""},
        {"the month after the last", QDate(2026, 6, 1), QDate(2026, 7, 1), QDate(2026, 7, 1), {}, ""},
        {"June booked, December chosen", QDate(2026, 6, 1), QDate(2026, 12, 1), QDate(2026, 7, 1),
         {QDate(2026, 7, 1), QDate(2026, 8, 1), QDate(2026, 9, 1), QDate(2026, 10, 1), QDate(2026, 11, 1)},
         "2026年7月至2026年11月（5个月）"},
        {"one month between, over the year", QDate(2025, 11, 1), QDate(2026, 1, 1), QDate(2025, 12, 1),
         {QDate(2025, 12, 1)}, "2025年12月"},
        {"an earlier month again", QDate(2026, 6, 1), QDate(2026, 3, 1), QDate(2026, 7, 1), {}, ""},
        {"the last month again", QDate(2026, 6, 1), QDate(2026, 6, 1), QDate(2026, 7, 1), {}, ""},
        {"December booked: January next", QDate(2026, 12, 1), QDate(2027, 1, 1), QDate(2027, 1, 1), {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A chosen month at or before the last booked one leaves no gap. The proposal still
        // follows the last booked month.
        EXPECT_EQ(mdlRpt::ProposedMonth(c.last, today), c.proposal);
        const QList<QDate> gap = mdlRpt::MonthsLeftUnbooked(c.last, c.chosen);
        EXPECT_EQ(gap, c.gap);
        // One month prints alone. Several print as the first and last with the count, and an empty
        // gap prints as an empty string.
        EXPECT_EQ(mdlRpt::MonthRangeText(gap), QString::fromUtf8(c.gapText));
    }
}

// Adds a scripted month picker to the run fixture. The picker records the month it was offered, so
// tests can check the proposal.
class DeprBooking : public DeprRuns {
protected:
    // The month the asker is offered, and what it answers.
    QDate offered;
    // Returns a picker that stores the proposal in offered and answers with the given month.
    // std::nullopt stands for the user cancelling.
    std::function<std::optional<QDate>(const QDate &)> choose(std::optional<QDate> answer)
    {
        return [this, answer](const QDate &proposal) {
            offered = proposal;
            return answer;
        };
    }
    // Booked months as "year-month" text, in numeric order. Months are not zero-padded, so the
    // text is "2024-6" rather than "2024-06".
    QStringList months()
    {
        return env.query(QStringLiteral("Select ZJYear || '-' || ZJMonth From Equip_ZJB Order By ZJYear, ZJMonth"));
    }
};

// June is booked and December is chosen, which leaves July to November unbooked. The single gap
// question decides: Cancel books nothing, No books December alone, and Yes books the gap first.
TEST_F(DeprBooking, TheMonthsBetweenAreNamedAndBookedFirstOnlyWhenAsked)
{
    const QDate today(2024, 12, 13);
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 30), QTime(0, 0)), QString()));
    const struct {
        const char *name;
        int answer;
        QStringList booked;
    } cases[] = {
        {"cancel: nothing", lw::vbCancel, {QStringLiteral("2024-6")}},
        {"no: the chosen month alone", lw::vbNo, {QStringLiteral("2024-6"), QStringLiteral("2024-12")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scripted box per case. Its one answer goes to the gap question.
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        mdlRpt::BookDepreciationAsked(choose(QDate(2024, 12, 1)), today);
        // The offer follows the last booked month, June, and not today's December.
        EXPECT_EQ(offered, QDate(2024, 7, 1));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("上次计提的月份是2024年6月，2024年7月至2024年11月（5个月）尚未计提")))
            << msg.last().text.toStdString();
        EXPECT_EQ(msg.last().buttons, lw::vbYesNoCancel);
        EXPECT_EQ(months(), c.booked);
    }
    // Removes December's header left by the No case, so the Yes run again finds June as the last
    // booked month.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Equip_ZJB Where ZJMonth=12")));
    // Yes: July to November in order, then December; each on its last day.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes);
    const QList<QDate> booked = mdlRpt::BookDepreciationAsked(choose(QDate(2024, 12, 1)), today);
    // Six months from July to December.
    EXPECT_EQ(booked.size(), 6);
    EXPECT_EQ(months(), (QStringList{QStringLiteral("2024-6"), QStringLiteral("2024-7"), QStringLiteral("2024-8"),
                                     QStringLiteral("2024-9"), QStringLiteral("2024-10"), QStringLiteral("2024-11"),
                                     QStringLiteral("2024-12")}));
    // Each header, including June's, is dated the last day of its own month.
    for (const auto head = gDbAdo->OpenRs(QStringLiteral("Select ZJYear, ZJMonth, ZJDate From Equip_ZJB")); head && !head->IsEOF();
         head->MoveNext()) {
        const QDate first(head->Fields(0).Value().toInt(), head->Fields(1).Value().toInt(), 1);
        EXPECT_EQ(head->Fields(2).Value().toDateTime().date(), first.addMonths(1).addDays(-1));
    }
    // Six months times four cards gives 24 lines.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where ZJYear=2024 And ZJMonth Between 7 And 12")), "24");
    // The next proposal follows the last booked month.
    lw::ScriptedMsgBox none;
    mdlRpt::BookDepreciationAsked(choose(std::nullopt), today);
    EXPECT_EQ(offered, QDate(2025, 1, 1));
    EXPECT_EQ(none.count(), 0);
}

// Each choice either asks first or is refused with a message. A month already booked asks Yes/No,
// and so does a month later than the current month. A null date or an out-of-range year gets an OK
// message. A cancelled picker asks nothing.
TEST_F(DeprBooking, ABookedMonthAFutureMonthAndABadMonthAreAskedOrRefused)
{
    const QDate today(2024, 6, 13);
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 30), QTime(0, 0)), QString()));
    // ID and BillDate of June's header. They stay the same in each case that books nothing, so a
    // refused run does not even touch the header.
    const QString june = count(QStringLiteral("Select ID || ':' || BillDate From Equip_ZJB Where ZJMonth=6"));
    struct Case {
        const char *name;
        std::optional<QDate> chosen;
        QList<int> answers;
        const char *asked;  // the first question or message
        int booked;         // months booked
    } cases[] = {
        {"a booked month: no", QDate(2024, 6, 1), {lw::vbNo}, "2024年6月已计提过", 0},
        {"a month after this one: no", QDate(2024, 7, 1), {lw::vbNo}, "计提月份2024年7月晚于本月", 0},
        {"no year the date can hold", QDate(), {lw::vbOK}, "计提月份无效", 0},
        {"year 1800", QDate(1800, 1, 1), {lw::vbOK}, "计提月份无效", 0},
        {"cancelled: nothing asked", std::nullopt, {}, "", 0},
        {"a booked month: yes", QDate(2024, 6, 1), {lw::vbYes}, "2024年6月已计提过", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        // Answers are consumed in order, one for each message the call raises.
        for (int a : c.answers)
            msg.answer(a);
        EXPECT_EQ(mdlRpt::BookDepreciationAsked(choose(c.chosen), today).size(), c.booked);
        // Each case raises exactly as many messages as it has scripted answers.
        EXPECT_EQ(msg.count(), int(c.answers.size()));
        if (msg.count() > 0) {
            EXPECT_TRUE(msg.calls().first().text.contains(QString::fromUtf8(c.asked))) << msg.calls().first().text.toStdString();
        }
        // Even the Yes case leaves only June, because rebooking June reuses its header.
        EXPECT_EQ(months(), QStringList{QStringLiteral("2024-6")});
        if (c.booked == 0) {
            EXPECT_EQ(count(QStringLiteral("Select ID || ':' || BillDate From Equip_ZJB Where ZJMonth=6")), june);
        }
    }
}

// Nothing was booked before, so there is no gap question. The only message is the information
// after the run, naming the card that is not yet in use.
TEST_F(DeprBooking, CardsChargedNothingAreToldAfterTheRun)
{
    addCard(5, "A-5", "平均年限法", 1, 6000, 0, 0, 5, "2024-09-01", "行政部", "电脑");
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_EQ(mdlRpt::BookDepreciationAsked(choose(QDate(2024, 6, 1)), QDate(2024, 6, 20)).size(), 1);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbInformation);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("1项资产在2024年6月尚未启用，不计提折旧：A-5"))) << msg.last().text.toStdString();
}

// Yes books July, August and September, then October. August's lines hit the trigger, so the run
// stops there.
TEST_F(DeprBooking, AFailedMonthStopsTheRestAndSaysWhatWasBooked)
{
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 6, 30), QTime(0, 0)), QString()));
    // August cannot be written.
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER zj_aug BEFORE INSERT ON Equip_ZJDetail WHEN NEW.ZJMonth=8 "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
    lw::ScriptedMsgBox msg;
    // Yes answers the gap question and OK the closing message.
    msg.answer(lw::vbYes).answer(lw::vbOK);
    EXPECT_EQ(mdlRpt::BookDepreciationAsked(choose(QDate(2024, 10, 1)), QDate(2024, 10, 5)),
              QList<QDate>{QDate(2024, 7, 1)});
    ASSERT_EQ(msg.count(), 2);
    const QString told = msg.last().text;
    EXPECT_TRUE(told.contains(QStringLiteral("已计提2024年7月。"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("2024年8月的计提未能完成"))) << told.toStdString();
    // The closing message gives the database cause by category and not in the trigger's own words.
    // It also names the months that were left out.
    EXPECT_TRUE(told.contains(DbError::categoryText(DbError::Category::Constraint))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("disk full"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("2024年9月至2024年10月（2个月）没有计提"))) << told.toStdString();
    EXPECT_EQ(months(), (QStringList{QStringLiteral("2024-6"), QStringLiteral("2024-7")}));
}

// Two connections to one account file. The first run waits on the other's write transaction and
// then reuses the header that transaction committed. The second uses a short busy timeout and
// gives up.
TEST_F(DeprRuns, AnotherUsersRunOfTheMonthIsWaitedForOrTold)
{
    // A second connection to the same file, standing for another user.
    auto other = std::make_shared<Quarrydb11>();
    other->SetDbType(0);
    other->SetDataSource(env.accountPath());
    ASSERT_TRUE(other->OpenDb()) << other->GetLastError().toStdString();
    const QDateTime july(QDate(2024, 7, 31), QTime(0, 0));
    // The other user's run of July holds the set's write lock: this run waits for its end, then books
    // July over the other's header.
    ASSERT_TRUE(other->BeginTrans());
    // The open write transaction holds the file's write lock until the thread commits.
    ASSERT_TRUE(other->ExecParams(QStringLiteral("Insert Into Equip_ZJB (ID,ZJYear,ZJMonth,BillMan) Values (77,2024,7,'other')"), {}));
    // The commit comes 400 ms later on another thread, so CalcEquipZJ on the main thread has to
    // wait for it.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other->CommitTrans();
    });
    QElapsedTimer t;
    t.start();
    mdlRpt::ZJRunResult r;
    QString why;
    const bool ok = mdlRpt::CalcEquipZJ(july, QString(), &r, &why);
    // Joined before any ASSERT. An early return would otherwise destroy a joinable std::thread,
    // which terminates the program.
    commit.join();
    ASSERT_TRUE(ok) << why.toStdString();
    // A bound of 300 rather than 400 leaves slack for timer granularity while still proving that
    // the run waited.
    EXPECT_GE(t.elapsed(), 300);
    // Once unblocked, the run finds July's header 77, committed by the other connection, and books
    // under it instead of adding a second header.
    EXPECT_EQ(r.headerId, 77);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=2024 And ZJMonth=7")), "1");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=77")), "4");

    // A run that cannot get the lock within its wait is told why and changes nothing.
    auto mine = std::make_shared<Quarrydb11>();
    mine->SetDbType(0);
    mine->SetDataSource(env.accountPath());
    // A 200 ms busy timeout. The other connection's open update outlasts it.
    mine->SetBusyTimeout(200);
    ASSERT_TRUE(mine->OpenDb());
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->ExecParams(QStringLiteral("Update Equip_ZJB Set BillMan='other' Where ID=77"), {}));
    const auto saved = gDbAdo;
    // CalcEquipZJ works through the global gDbAdo, so the global is swapped for the short-timeout
    // connection. It is restored below, before any ASSERT could leave it swapped.
    gDbAdo = mine;
    {
        lwtest::ErrorLogCapture log;
        EXPECT_FALSE(mdlRpt::CalcEquipZJ(july, QString(), nullptr, &why));
        // The cause in Chinese; SQLite's own words go to the error log only.
        EXPECT_TRUE(why.contains(DbError::categoryText(DbError::Category::Busy))) << why.toStdString();
        EXPECT_FALSE(lwtest::engineEnglish(why)) << why.toStdString();
        // SQLite's own "database is locked" appears only in the captured error log, while why
        // holds the category text.
        EXPECT_TRUE(log.text().contains(QStringLiteral("database is locked"))) << log.text().toStdString();
    }
    gDbAdo = saved;
    EXPECT_TRUE(why.contains(QStringLiteral("另一用户正在计提或修改2024年7月的折旧"))) << why.toStdString();
    other->RollbackTrans();
    // After the rollback, header 77 still has its four lines, so the failed run changed nothing.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=77")), "4");
    mine->CloseDb();
    other->CloseDb();
}

// AnlyEquipZJF writes into a per-user work table whose name starts with Equip_ZJF, and returns a
// recordset over it. The grouping selects per asset, per department or per type. hideScrapped
// leaves out scrapped cards.
TEST_F(DeprRuns, ReportOverAPeriod)
{
    struct Case {
        const char *name;
        int grouping;
        bool hideScrapped;
        QStringList rows;
    } cases[] = {
        // December 2023 to June 2024, seven months. A-1 at 2024-06 (51 months, 9690) less at the end of
        // November 2023 (44 months, 8360): 1330. A-2 at 17 months (5000) less at 10 months (3333.33):
        // two months of 333.33 and five of 200. A-4, in use from January and scrapped in March 2024: three
        // months of 100. A-3 depreciates nothing and is not listed.
        {"per asset", 0, false, {"A-1|1330|7", "A-2|1666.66666666667|7", "A-4|300|3"}},
        {"per asset, scrapped left out", 0, true, {"A-1|1330|7", "A-2|1666.66666666667|7"}},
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
        // Sorted because the test does not rely on the recordset's row order.
        rows.sort();
        EXPECT_EQ(rows, c.rows);
    }
    // By department, A-3 adds nothing, so 行政部 is A-4's 2400 alone. 财务部 is 12000 plus 10000, which
    // gives 22000.
    auto byDept = mdlRpt::AnlyEquipZJF(QStringLiteral("2023-12-01"), QStringLiteral("2024-06-30"), QString(), 1, false);
    QStringList depts;
    for (; !byDept->IsEOF(); byDept->MoveNext())
        depts << byDept->Text(QStringLiteral("UseDepartMent")) + QLatin1Char('|') + byDept->Text(QStringLiteral("SumOriginValue"));
    depts.sort();
    EXPECT_EQ(depts, (QStringList{QStringLiteral("行政部|2400"), QStringLiteral("财务部|22000")}));
}

// A report or a monthly run over more cards than one statement writes: every card has its row once, with its
// own figures, whether its row went with a full statement or with the last, shorter one.
TEST_F(DeprRuns, AReportOverManyCardsHasEveryCardOnce)
{
    // Straight line with no residual: card i costs 1200 * i over 5 years, 20 * i a month, in use from
    // January 2025; a period of three months charges 60 * i.
    const int first = 1000, cards = 230;
    // Cards 1001 to 1230, coded M-1 to M-230, so the loop index i gives each card's expected
    // figures.
    for (int i = 1; i <= cards; ++i) {
        const QByteArray code = "M-" + QByteArray::number(i);
        addCard(first + i, code.constData(), "平均年限法", 1, 1200.0 * i, 0, 0, 5, "2025-01-01", "工程部", "设备");
    }
    for (int grouping : {0, 1}) {
        SCOPED_TRACE(grouping);
        QString table;
        auto rs = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-07-01"), QStringLiteral("2026-09-30"),
                                       QStringLiteral("Code Like 'M-%'"), grouping, false, &table);
        ASSERT_TRUE(rs);
        // Row count and distinct IDs are both 230, so no card is missing or repeated.
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + table), QString::number(cards));
        EXPECT_EQ(count(QStringLiteral("Select Count(Distinct ID) From ") + table), QString::number(cards));
        // All of these cards share one department, so the first grouped row holds the total. That
        // is 60 × 230 × 231 / 2 = 1 593 900.
        if (grouping == 1) {
            ASSERT_FALSE(rs->IsEOF());
            // 60 * (1 + ... + 230)
            EXPECT_NEAR(rs->Fields(QStringLiteral("SumPeriodZJVal")).Value().toDouble(), 60.0 * cards * (cards + 1) / 2,
                        0.01);
            continue;
        }
        int rows = 0;
        for (; !rs->IsEOF(); rs->MoveNext(), ++rows) {
            // The card's index, recovered from its ID.
            const int i = rs->Fields(QStringLiteral("ID")).Value().toInt() - first;
            EXPECT_EQ(rs->Text(QStringLiteral("Code")), QStringLiteral("M-%1").arg(i));
            EXPECT_NEAR(rs->Fields(QStringLiteral("PeriodZJVal")).Value().toDouble(), 60.0 * i, 0.005) << i;
            EXPECT_NEAR(rs->Fields(QStringLiteral("OriginValue")).Value().toDouble(), 1200.0 * i, 0.005) << i;
            EXPECT_EQ(rs->Text(QStringLiteral("PeriodMonth")), QStringLiteral("3")) << i;
        }
        EXPECT_EQ(rows, cards);
    }
    // The monthly run writes its lines the same way: each card's line once, with its own month's charge.
    mdlRpt::ZJRunResult run;
    QString why;
    // August 2026, restricted to the M cards. Card i is charged 20 × i.
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2026, 8, 1), QTime(0, 0)), QStringLiteral("Code Like 'M-%'"), &run,
                                    &why))
        << why.toStdString();
    EXPECT_EQ(run.lines, cards);
    EXPECT_EQ(count(QStringLiteral("Select Count(Distinct ObjID) From Equip_ZJDetail Where PID=?"), {run.headerId}),
              QString::number(cards));
    // Counts lines whose charge differs from 20 × (ObjID − 1000) by more than half a cent. The
    // expected count is 0.
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJDetail Where PID=? And Abs(CurMonthZJVal - 20 * (ObjID - ?)) > 0.005"),
                    {run.headerId, first}),
              QStringLiteral("0"));
}

// The report per asset given the fields a window reads: the card's ID and the card columns named (in any
// letter case) come with every figure, each value as in the whole result, and the statement of the whole
// result comes back for a print; the other card columns are not read.
TEST_F(DeprRuns, AReportGivenItsFieldsReadsOnlyThoseCardColumns)
{
    // F-2 uses a third method, 年数总和法, and is scrapped in the period. Card 21 gets XHType and
    // Remark values, so an unread column can be told apart from an empty one.
    addCard(21, "F-1", "平均年限法", 1, 12000, 0, 0, 5, "2025-03-10", "工程部", "设备");
    addCard(22, "F-2", "年数总和法", 2, 6000, 300, 5, 4, "2024-01-05", "后勤部", "电脑", "2026-08-10");
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set XHType='X-9', Remark='备注' Where ID=21")));
    const QString start = QStringLiteral("2026-07-01"), end = QStringLiteral("2026-09-30"),
                  filter = QStringLiteral("Code Like 'F-%'");
    // "ID|value" of a field over every row, in ID order.
    const auto column = [](Recordset &rs, const QString &field) {
        QStringList out;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            out << rs.Text(QStringLiteral("ID")) + QLatin1Char('|') + rs.Text(field);
        out.sort();
        return out;
    };
    // Pre-filled, so the check below shows the call clears it when no fields are named.
    QString wholeSql = QStringLiteral("left from before");
    // The arguments are no work-table out-parameter, an empty field list and an out-parameter for
    // the whole result's statement.
    auto whole = mdlRpt::AnlyEquipZJF(start, end, filter, 0, false, nullptr, {}, &wholeSql);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->RecordCount(), 2);
    EXPECT_TRUE(wholeSql.isEmpty()); // nothing was left out
    // The fields that a per-asset window uses.
    const QStringList layout = {"ID",          "Code",        "Name",        "UseDepartMent", "EquipType", "ZJMethod",
                                "BeginDate",   "UseYears",    "OriginValue", "EndValue",      "SYMonths",  "LJZJVal1",
                                "PeriodMonth", "PeriodZJVal", "CurMonthZJVal", "CurYearZJVal", "LJZJVal",  "CurVal"};
    const struct {
        const char *name;
        QStringList fields, read, notRead;
    } cases[] = {
        {"the shipped layout's keys", layout, layout, {"XHType", "Remark", "GroupID", "Price"}},
        {"keys in another letter case, a column the user added to the layout",
         {"code", "USEDEPARTMENT", "xhtype"},
         {"ID", "Code", "UseDepartMent", "XHType", "PeriodZJVal", "CurVal1", "SYYears1"},
         {"Name", "OriginValue", "Remark"}},
        {"keys that name no card column: the card's ID and the figures",
         {"SumCount", "Nothing"},
         {"ID", "PeriodZJVal", "PeriodMonth", "CurMonthZJVal1"},
         {"Code", "Name", "SumCount", "Nothing"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString sql;
        auto rs = mdlRpt::AnlyEquipZJF(start, end, filter, 0, false, nullptr, c.fields, &sql);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 2);
        for (const QString &f : c.read) {
            EXPECT_TRUE(rs->HasField(f)) << f.toStdString();
            EXPECT_EQ(column(*rs, f), column(*whole, f)) << f.toStdString();
        }
        for (const QString &f : c.notRead)
            EXPECT_FALSE(rs->HasField(f)) << f.toStdString();
        // A trimmed result has at least 50 fewer columns than the whole one.
        EXPECT_LT(rs->FieldCount(), whole->FieldCount() - 50);
        // The statement of the whole result, for a print template that names any card column.
        auto again = gDbAdo->OpenRs(sql);
        ASSERT_TRUE(again) << sql.toStdString();
        EXPECT_EQ(again->FieldCount(), whole->FieldCount());
        EXPECT_EQ(column(*again, QStringLiteral("Remark")), column(*whole, QStringLiteral("Remark")));
        EXPECT_EQ(column(*again, QStringLiteral("PeriodZJVal")), column(*whole, QStringLiteral("PeriodZJVal")));
    }
    // The groupings sum the figures whatever fields are named.
    for (int grouping : {1, 2}) {
        SCOPED_TRACE(grouping);
        QString sql;
        auto grouped = mdlRpt::AnlyEquipZJF(start, end, filter, grouping, false, nullptr, {QStringLiteral("Code")}, &sql);
        auto all = mdlRpt::AnlyEquipZJF(start, end, filter, grouping, false);
        ASSERT_TRUE(grouped && all);
        EXPECT_TRUE(sql.isEmpty());
        EXPECT_EQ(grouped->FieldCount(), all->FieldCount());
        EXPECT_EQ(grouped->RecordCount(), all->RecordCount());
    }
}

// The period's depreciation is that of the calendar months it touches, whatever days it starts and ends on:
// a period inside one month shows the month's charge, not 0.
TEST_F(DeprRuns, APeriodHoldsTheDepreciationOfItsMonths)
{
    // Straight line with no residual: S-1 200 a month from April 2025; S-2 100 a month, in use from
    // 2026-07-20 (charged from August); S-3 100 a month from February 2025, scrapped 2026-08-10 (charged
    // up to August).
    addCard(11, "S-1", "平均年限法", 1, 12000, 0, 0, 5, "2025-03-10", "工程部", "设备");
    // In use from July 20, so it is charged from August: 2400 over 24 months is 100 a month.
    addCard(12, "S-2", "平均年限法", 1, 2400, 0, 0, 2, "2026-07-20", "工程部", "电脑");
    // 3600 over 36 months is 100 a month. It is scrapped on August 10 and still charged for
    // August.
    addCard(13, "S-3", "平均年限法", 1, 3600, 0, 0, 3, "2025-01-05", "后勤部", "设备", "2026-08-10");
    const struct {
        const char *name, *start, *end;
        QStringList rows; // code|period depreciation|months in use within the period
    } cases[] = {
        {"one month", "2026-07-01", "2026-07-31", {"S-1|200|1", "S-2|0|0", "S-3|100|1"}},
        {"a quarter: S-2 from August, S-3 up to August", "2026-07-01", "2026-09-30",
         {"S-1|600|3", "S-2|200|2", "S-3|200|2"}},
        {"across the year end", "2025-12-01", "2026-01-31", {"S-1|400|2", "S-2|0|0", "S-3|200|2"}},
        {"starting and ending mid-month: both months in full", "2026-07-15", "2026-08-10",
         {"S-1|400|2", "S-2|100|1", "S-3|200|2"}},
        {"one day", "2026-08-10", "2026-08-10", {"S-1|200|1", "S-2|100|1", "S-3|100|1"}},
        {"before S-2 goes into use", "2026-01-01", "2026-06-30", {"S-1|1200|6", "S-2|0|0", "S-3|600|6"}},
        {"after S-3 is scrapped", "2026-10-01", "2026-12-31", {"S-1|600|3", "S-2|300|3", "S-3|0|0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = mdlRpt::AnlyEquipZJF(QString::fromLatin1(c.start), QString::fromLatin1(c.end),
                                       QStringLiteral("Code Like 'S-%'"), 0, false);
        ASSERT_TRUE(rs);
        QStringList rows;
        for (; !rs->IsEOF(); rs->MoveNext())
            rows << rs->Text(QStringLiteral("Code")) + QLatin1Char('|')
                    + QString::number(std::round(rs->Fields(QStringLiteral("PeriodZJVal")).Value().toDouble() * 100) / 100)
                    + QLatin1Char('|') + rs->Text(QStringLiteral("PeriodMonth"));
        rows.sort();
        // Joined into one string, so a mismatch prints a single readable line.
        EXPECT_EQ(rows.join(QLatin1Char(' ')), c.rows.join(QLatin1Char(' ')));
    }

    // By department and by asset type over one month: the period's column is the month's column.
    for (int grouping : {1, 2}) {
        SCOPED_TRACE(grouping);
        auto rs = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-07-01"), QStringLiteral("2026-07-31"), QString(), grouping,
                                       false);
        ASSERT_TRUE(rs);
        int groups = 0;
        for (; !rs->IsEOF(); rs->MoveNext(), ++groups)
            EXPECT_NEAR(rs->Fields(QStringLiteral("SumPeriodZJVal")).Value().toDouble(),
                        rs->Fields(QStringLiteral("SumCurMonthZJVal")).Value().toDouble(), 0.005)
                << rs->Text(0).toStdString();
        EXPECT_GE(groups, 3);
    }

    // What the monthly runs of a period's months book, every method and the scrapped cards included.
    for (int m = 7; m <= 9; ++m) {
        QString why;
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2026, m, 1), QTime(0, 0)), QString(), nullptr, &why))
            << why.toStdString();
    }
    auto rs = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-07-01"), QStringLiteral("2026-09-30"), QString(), 0, false);
    ASSERT_TRUE(rs);
    int cards = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++cards) {
        const QString booked = count(QStringLiteral("Select Sum(CurMonthZJVal) From Equip_ZJDetail Where ObjID=? "
                                                    "And ZJYear=2026 And ZJMonth Between 7 And 9"),
                                     {rs->Fields(QStringLiteral("ID")).Value()});
        EXPECT_NEAR(rs->Fields(QStringLiteral("PeriodZJVal")).Value().toDouble(), booked.toDouble(), 0.005)
            << rs->Text(QStringLiteral("Code")).toStdString();
    }
    // Six cards are listed.
    EXPECT_EQ(cards, 6);
}

// Three bad periods make the call throw std::runtime_error: a start after the end, an unreadable
// start and an empty end.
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
    // Another user id gives another work table. The first user's three rows survive the second
    // user's run with a different filter.
    gCurUserID = 8;
    mdlRpt::AnlyEquipZJF(QStringLiteral("2024-01-01"), QStringLiteral("2024-06-30"), QStringLiteral("ID=1"), 0, false, &theirs);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + mine), "3");
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From ") + theirs), "1");
}

// Serial(true) loads the calculation object from whatever columns a row has. Serial(false) writes
// back only the columns a row has.
TEST_F(DeprRuns, SerialReadsWhatTheRowHas)
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select 9 As ID, '平均年限法' As ZJMethod, 5 As UseYears, '2020-03-15' As BeginDate, "
                                            "Null As OriginValue, 600 As EndValue, 5 As JRate, 0 As SYMonths"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    clsZJF z;
    // OriginValue is Null in the row, so the value set here stays.
    z.OriginValue = 12000; // no value in the row: kept
    // The row has no ZJType column, so 3 stays.
    z.ZJType = 3;          // no column: kept
    z.CalcDate = QStringLiteral("2021-02-10");
    z.Serial(true, *rs);
    EXPECT_EQ(z.ID, 9);
    EXPECT_EQ(z.ZJType, 3);
    EXPECT_EQ(z.OriginValue, 12000);
    // SYMonths is worked out from CalcDate and not read from the row's 0: February 2021 less March
    // 2020 is 11 months. LjZjVal is 11 × (12000 − 600) / 60 = 2090.
    EXPECT_EQ(z.SYMonths, 11);
    EXPECT_NEAR(z.LjZjVal, 2090, 0.005);
    // The row comes from a select of literals. Each write to it is skipped without any failure.
    z.Serial(false, *rs); // a row that cannot be changed: each write is skipped, nothing fails

    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_ZJDetail (ObjID) Values (1)")));
    auto line = gDbAdo->OpenRs(QStringLiteral("Select ID, ObjID, SYMonths, LjZjVal, CurVal From Equip_ZJDetail"));
    ASSERT_TRUE(line && !line->IsEOF());
    // CurVal is 12000 − 2090 = 9910.
    z.Serial(false, *line); // writes only the columns the row has
    // Update stores the edited row, so the check reads the written values.
    line->Update();
    EXPECT_EQ(env.firstRow(QStringLiteral("Select SYMonths, LjZjVal, CurVal From Equip_ZJDetail")), "11|2090|9910");
}

// The new JHState depends on how far away DateN is, in calendar days, whatever the time of day. 31
// days gives 6, 2 to 30 days give 5, tomorrow gives 4, today gives 3 and a past date gives 2.
// State 0 and a null date stay as they are.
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
    // A table argument that carries a second statement makes the call return false.
    EXPECT_FALSE(mdlRpt::UpdateJHStateAll(QStringLiteral("Equip_WXJH; Drop Table EquipMent"), &why));
}

} // namespace

namespace {

// The run is an operation of the log like a save: one row per booked month, none when nothing was booked.
TEST_F(DeprBooking, EachBookedMonthWritesItsLogRow)
{
    // Log rows of the run, as "billcode|action", in bill-code order.
    const auto logged = [this] {
        return env.query(QStringLiteral("Select BillCode || '|' || Action From Sys_Log Where Operation='资产计提' Order By BillCode"));
    };
    // A direct CalcEquipZJ writes no log row. Only the booking through BookDepreciationAsked does.
    ASSERT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2024, 4, 30), QTime(0, 0)), QString()));
    EXPECT_TRUE(logged().isEmpty()) << "the calculation alone is no user's operation";
    {
        lw::ScriptedMsgBox msg;
        // April is booked and June chosen, so May is in the gap. No books June only.
        msg.answer(lw::vbNo); // May left unbooked: only June
        EXPECT_EQ(mdlRpt::BookDepreciationAsked(choose(QDate(2024, 6, 1)), QDate(2024, 6, 20)).size(), 1);
    }
    // One row for June. The bill code is the zero-padded month, and the action counts four assets.
    EXPECT_EQ(logged(), QStringList{QStringLiteral("2024-06|计提2024年6月的折旧：4项资产")});
    {
        lw::ScriptedMsgBox msg;
        // A cancelled picker books nothing and logs nothing.
        mdlRpt::BookDepreciationAsked(choose(std::nullopt), QDate(2024, 6, 20)); // cancelled
    }
    EXPECT_EQ(logged().size(), 1);
}

// "资产计提" on any list asks the role tree's "计提折旧" (1154) first: refused, nothing is asked or booked.
TEST_F(DeprBooking, TheRunFromAListNeedsTheDepreciationRight)
{
    // Registers the depreciation opener only when the lookup finds none, so it is not registered
    // twice when another test has already done so.
    if (!lwrecords::GetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ")))
        mdlSystem::registerDepreciation();
    const lwrecords::BrowserOpener run = lwrecords::GetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ"));
    ASSERT_TRUE(run);
    // User 7 matches the fixture's current user and name.
    env.addUser(7, QStringLiteral("analyst"), QString());
    // Each string is one that right 1154 refuses.
    for (const char *perm : {"XSSSSSSXSS", "XAAAAAAAAA"}) {
        SCOPED_TRACE(perm);
        env.setPerm(7, mdlSystem::kHolderUser, 1154, QString::fromLatin1(perm));
        ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        lwrecords::OpenerCall call;
        // The opener returns false and shows only the warning. No header and no log row are
        // written.
        EXPECT_FALSE(run(call));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_ZJB")), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("Select Count(*) From Sys_Log Where Operation='资产计提'")), QStringLiteral("0"));
    }
}

} // namespace

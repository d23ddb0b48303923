// The asset analyses of the report window on a fresh account set: the maintenance and service due lists,
// the cost statistics, the in/out registers with their running balances, and the month rows of the
// availability figures.
#include "../users/AccountEnv.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "TempDataDir.h"
#include "reports/mdlRptAssetAnalyses.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptSchema.h"
#include "reports/mdlRptStats.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

QVariant anlyDate(const char *text)
{
    if (!text)
        return QVariant();
    const QString t = QString::fromLatin1(text);
    return t.size() > 10 ? QVariant(QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                         : QVariant(QDate::fromString(t, Qt::ISODate));
}

QDateTime lwconvDate(const QString &text)
{
    const auto d = lwconv::dateFromText(text);
    return d ? *d : QDateTime();
}

// "col|col|..." of every row of a record set, numbers as the record set gives them.
QStringList anlyRows(Recordset &rs, const QStringList &cols)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &c : cols)
            cells << rs.Text(c);
        out << cells.join(u'|');
    }
    return out;
}

class AssetAnalyses : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        gCurUserID = 7;
        gCurUserName = QStringLiteral("analyst");
    }
    void addCard(int id, const char *code, const char *name, const char *model, const char *kind = "固定资产")
    {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID,Code,Name,XHType,EquipType,LJYZHours,InMoney,"
                                            "OutMoney) Values (?,?,?,?,?,7,7,7)"),
                             {id, QString::fromUtf8(code), name ? QVariant(QString::fromUtf8(name)) : QVariant(),
                              model ? QVariant(QString::fromUtf8(model)) : QVariant(), QString::fromUtf8(kind)}));
    }
    QString value(const QString &sql, const QVariantList &params = {}) { return env.value(sql, params); }

    lwtest::AccountEnv env;
};

TEST_F(AssetAnalyses, MaintenanceDueListCountsFromTheStartOrTheLastMaintenance)
{
    const struct {
        const char *begin, *edit;
        int period;
        const char *next; // the next maintenance date the list writes
        bool listed; // due by 2026-03-31 (today 2026-03-01, 30 days ahead)
    } cases[] = {
        {"2026-01-31", nullptr, 1, "2026-02-28", true}, // the end of the month, not 3 March
        {"2026-01-31", "2026-03-10", 1, "2026-04-10", false}, // counted from the last maintenance
        {"2026-02-28 18:00:00", nullptr, 1, "2026-03-28 18:00:00", true},
        {"2026-03-01", nullptr, 1, "2026-04-01", false}, // the 31st day ahead
        {"2025-12-31 18:00:00", nullptr, 3, "2026-03-31 18:00:00", true}, // late on the last day
        {"2026-01-15", nullptr, 0, "2026-01-15", false}, // no interval: never due
    };
    int id = 1;
    for (const auto &c : cases) {
        ASSERT_TRUE(
            env.exec(QStringLiteral("Insert Into EquipMent (ID,Code,BeginDate,EditDate,WXPeriod) Values (?,?,?,?,?)"),
                     {id, QStringLiteral("M%1").arg(id), anlyDate(c.begin), anlyDate(c.edit), c.period}));
        ++id;
    }
    QDate bound;
    const auto rs = mdlRpt::AnlyEquipWX(QDate(2026, 3, 1), 30, &bound);
    ASSERT_TRUE(rs);
    EXPECT_EQ(bound, QDate(2026, 3, 31));
    const QStringList listed = anlyRows(*rs, {QStringLiteral("Code")});
    id = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("M%1").arg(id).toStdString());
        const auto next = lwconvDate(value(QStringLiteral("Select WXDateN From EquipMent Where ID=?"), {id}));
        EXPECT_EQ(next, anlyDate(c.next).toDateTime());
        EXPECT_EQ(listed.contains(QStringLiteral("M%1").arg(id)), c.listed);
        ++id;
    }
}

TEST_F(AssetAnalyses, ServiceDueListStartsFromTheInstallation)
{
    const struct {
        int id;
        const char *installed, *last;
        int period;
        const char *counted; // BYDate1 after the run
        bool listed; // due by 2026-04-30 (from 2026-04-01, 29 days)
    } cases[] = {
        {1, "2026-01-20", nullptr, 3, "2026-01-20", true}, // empty: from the installation, due 20 April
        {2, "2026-02-10", "2025-12-01", 2, "2026-02-10", true}, // before the installation: moved to it
        {3, "2025-11-01", "2026-03-05", 2, "2026-03-05", false}, // due 5 May
        {4, "2025-11-30", "2026-01-31", 3, "2026-01-31", true}, // due 30 April, the last day
    };
    for (const auto &c : cases)
        ASSERT_TRUE(
            env.exec(QStringLiteral("Insert Into Crm_SaleSvc (ID,Code,AZDate,BYDate1,BYPeriod1) Values (?,?,?,?,?)"),
                     {c.id, QStringLiteral("S%1").arg(c.id), anlyDate(c.installed), anlyDate(c.last), c.period}));
    const auto rs = mdlRpt::AnlyCrmWX(QStringLiteral("BYDate1"), QStringLiteral("BYPeriod1"), QDate(2026, 4, 1), 29);
    ASSERT_TRUE(rs);
    const QStringList listed = anlyRows(*rs, {QStringLiteral("Code")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(lwconvDate(value(QStringLiteral("Select BYDate1 From Crm_SaleSvc Where ID=?"), {c.id})).date(),
                  anlyDate(c.counted).toDate());
        EXPECT_EQ(listed.contains(QStringLiteral("S%1").arg(c.id)), c.listed);
    }
    // The second schedule is untouched by the first one's list; a column pair of another kind is refused.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Crm_SaleSvc Where BYDate2 Is Not Null")), "0");
    for (const auto &[d, p] :
         {std::pair{"BYDate1", "BYPeriod2"}, {"AZDate", "BYPeriod1"}, {"BYDate1;Drop", "BYPeriod1"}}) {
        SCOPED_TRACE(d);
        EXPECT_THROW(mdlRpt::AnlyCrmWX(QString::fromLatin1(d), QString::fromLatin1(p), QDate(2026, 4, 1), 30),
                     std::runtime_error);
    }
}

TEST_F(AssetAnalyses, CostStatisticsCountBothPickerDaysAndLeaveTheCardsAlone)
{
    addCard(1, "A-1", "车床", "C6140");
    addCard(2, "A-2", "铣床", "X62");
    const struct {
        int obj;
        const char *day;
        double hours;
    } runs[] = {{1, "2010-04-01 00:00:00", 2},
                {1, "2010-04-15 10:00:00", 3},
                {1, "2010-04-30 23:30:00", 5},
                {1, "2010-05-01 00:00:00", 100},
                {1, "2010-03-31 23:59:00", 100}};
    int id = 1;
    for (const auto &r : runs)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_YX (ID,ObjID,DateN,Period) Values (?,?,?,?)"),
                             {id++, r.obj, anlyDate(r.day), r.hours}));
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into HT_YJS (ID,ObjID,JSMoney,JSDate) Values (1,1,300,?),(2,1,200,?),(3,1,999,?)"),
        {anlyDate("2010-04-01"), anlyDate("2010-04-30"), anlyDate("2010-05-01")}));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_FY (ID,ObjID,ZJF,GPSF,RYFY,RANYOU,WXF,TJDate) Values "
                                        "(1,1,100,200,0,0,0,?),(2,1,500,Null,0,0,0,?),(3,1,50,0,0,0,0,?)"),
                         {anlyDate("2010-04-30"), anlyDate("2010-04-10"), anlyDate("2010-05-01")}));
    QString table;
    const auto rs = mdlRpt::AnlySBFYTJ(QStringLiteral("2010-04-01 00:00:00"), QStringLiteral("2010-04-30 00:00:00"),
                                       QString(), &table);
    ASSERT_TRUE(rs);
    EXPECT_EQ(table, QStringLiteral("Anly_SBFYTJ007"));
    const QStringList cols{QStringLiteral("Code"), QStringLiteral("LJYZHours"), QStringLiteral("InMoney"),
                           QStringLiteral("OutMoney"), QStringLiteral("YKMoney")};
    // hours 2+3+5, income 300+200, costs 300+500 (an empty amount counts 0): a loss of 300.
    EXPECT_EQ(anlyRows(*rs, cols), (QStringList{QStringLiteral("A-1|10|500|800|-300"), QStringLiteral("A-2|0|0|0|0")}));
    EXPECT_EQ(value(QStringLiteral("Select Cast(LJYZHours As Integer) || '/' || Cast(InMoney As Integer) || '/' || "
                                   "Cast(OutMoney As Integer) From EquipMent Where ID=1")),
              QStringLiteral("7/7/7"));
    // A condition on the source rows; one that a source cannot read ends the analysis with the reason.
    const auto only2 = mdlRpt::AnlySBFYTJ(QStringLiteral("2010-04-01"), QStringLiteral("2010-04-30"),
                                          QStringLiteral("ObjID=2"));
    EXPECT_EQ(anlyRows(*only2, cols), (QStringList{QStringLiteral("A-1|0|0|0|0"), QStringLiteral("A-2|0|0|0|0")}));
    EXPECT_THROW(mdlRpt::AnlySBFYTJ(QStringLiteral("2010-04-01"), QStringLiteral("2010-04-30"),
                                    QStringLiteral("NoSuchColumn=1")),
                 std::runtime_error);
    EXPECT_THROW(mdlRpt::AnlySBFYTJ(QStringLiteral("2010-04-30"), QStringLiteral("2010-04-01"), QString()),
                 std::runtime_error);
    EXPECT_THROW(mdlRpt::AnlySBFYTJ(QStringLiteral("abc"), QStringLiteral("2010-04-01"), QString()),
                 std::runtime_error);
}

TEST_F(AssetAnalyses, CostStatisticsCondition)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"ObjID<100", " and ObjID<100"},
        {"  ObjID<100 ", " and ObjID<100"},
        {"and ObjID<100", "  and ObjID<100"},
        {"AND Name='车床'", "  AND Name='车床'"}, // values keep their letters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mdlRpt::SBFYTJCondition(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

class AssetRegister : public AssetAnalyses {
protected:
    void SetUp() override
    {
        AssetAnalyses::SetUp();
        // Stock items: Pump A1 in 10 (100) then out 4 (40), Pump B2 in 5 (60); a pump without a model; records
        // that must stay out: not approved, outside the period, of the other kind.
        addCard(1, "P-1", "Pump", "A1", "库存物资");
        addCard(2, "P-2", "Pump", "B2", "库存物资");
        addCard(3, "P-3", "Pump", nullptr, "库存物资");
        addCard(4, "F-1", "Lathe", "L1", "固定资产");
        move(1, 1, "入库", 10, 100, "2010-04-02");
        move(2, 1, "出库", 4, 40, "2010-04-20 17:00:00");
        move(3, 2, "入库", 5, 60, "2010-04-10");
        move(4, 3, "入库", 2, 30, "2010-04-12");
        move(5, 1, "入库", 1, 10, "2010-04-25", "未提交/未通过");
        move(6, 1, "入库", 1, 10, "2010-05-01");
        move(7, 4, "入库", 1, 9000, "2010-04-05");
    }
    void move(int id, int obj, const char *type, double n, double sum, const char *day, const char *auth = "办理审结")
    {
        ASSERT_TRUE(
            env.exec(QStringLiteral("Insert Into Equip_ZCIO (ID,ObjID,ZCIOType,AmountEx,SumP,BillDate,AuthStatus) "
                                    "Values (?,?,?,?,?,?,?)"),
                     {id, obj, QString::fromUtf8(type), n, sum, anlyDate(day), QString::fromUtf8(auth)}));
    }
    const QStringList cols{QStringLiteral("NameX"), QStringLiteral("Amount3"), QStringLiteral("SumP3")};
};

TEST_F(AssetRegister, StockItemsKeepABalancePerNameAndModel)
{
    QString table;
    const auto rs = mdlRpt::AnlyEquipIO(QStringLiteral("2010-04-01"), QStringLiteral("2010-04-30"),
                                        QStringLiteral("库存物资"), QString(), &table);
    ASSERT_TRUE(rs);
    EXPECT_EQ(table, QStringLiteral("Anly_EquipIO007"));
    // The pump without a model is an item of its own, not the continuation of the one before it.
    EXPECT_EQ(anlyRows(*rs, cols),
              (QStringList{QStringLiteral("Pump_|2|30"), QStringLiteral("Pump_A1|10|100"),
                           QStringLiteral("Pump_A1|6|60"), QStringLiteral("Pump_B2|5|60")}));
}

TEST_F(AssetRegister, FixedAssetsRunOneBalanceAndTheFilterApplies)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set EquipType='固定资产' Where ID<=2")));
    const struct {
        const char *filter;
        QStringList rows;
    } cases[] = {
        {"",
         {QStringLiteral("Lathe_L1|1|9000"), QStringLiteral("Pump_A1|11|9100"), QStringLiteral("Pump_A1|7|9060"),
          QStringLiteral("Pump_B2|12|9120")}},
        {"  Name='Pump' ",
         {QStringLiteral("Pump_A1|10|100"), QStringLiteral("Pump_A1|6|60"), QStringLiteral("Pump_B2|11|120")}},
        {"and XHType='B2'", {QStringLiteral("Pump_B2|5|60")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        const auto rs = mdlRpt::AnlyEquipIO(QStringLiteral("2010-04-01"), QStringLiteral("2010-04-30"),
                                            QStringLiteral("固定资产"), QString::fromUtf8(c.filter));
        ASSERT_TRUE(rs);
        EXPECT_EQ(anlyRows(*rs, cols), c.rows);
    }
    EXPECT_THROW(mdlRpt::AnlyEquipIO(QStringLiteral("2010-04-30"), QStringLiteral("2010-04-01"),
                                     QStringLiteral("固定资产"), QString()),
                 std::runtime_error);
}

class AvailabilityMonths : public AssetAnalyses {
protected:
    QString monthRows(int year, int month)
    {
        return env
            .query(QStringLiteral("Select ObjID || ':' || Cast(ZDDays As Integer) || '/' || Cast(WHDays As Integer) || "
                                  "'/' || Cast(LYDays As Integer) From Equip_TJD "
                                  "Where TJYear=? And TJMonth=? Order By ObjID"),
                   {year, month})
            .join(u',');
    }
};

TEST_F(AvailabilityMonths, EveryAssetWithoutARowGetsOneRolledUp)
{
    addCard(1, "A-1", "车床", "C6140");
    addCard(2, "A-2", "铣床", "X62");
    addCard(3, "A-3", "钻床", "Z35");
    // A-2 has its own figures for May already; they stay.
    ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 2, 2026, 5).has_value());
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_TJD Set WHDays=15 Where ObjID=2")));
    ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 1, 2026, 4).has_value());
    QString why;
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 0, &why), 0);
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 13, &why), 0);
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 5, &why), 2) << why.toStdString();
    EXPECT_EQ(monthRows(2026, 5), QStringLiteral("1:22/22/0,2:22/15/0,3:22/22/0"));
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 5, &why), 0);
    // Quarter 2 of A-1: April 22 + May 22 good days, May in the second place; the year row sums the quarter.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ZDDays, WHDays, WHDays1, WHDays2, XCGZDays, XCWHDays From Equip_TJS "
                                          "Where ObjID=1 And TJYear=2026 And TJSeason=2")),
              QStringLiteral("44|44|22|22|0|0"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select WHDays, WHDays2 From Equip_TJY Where ObjID=1 And TJYear=2026")),
              QStringLiteral("44|44"));
    EXPECT_EQ(
        env.firstRow(QStringLiteral("Select ZDDays, WHDays, WHDays2 From Equip_TJS Where ObjID=3 And TJYear=2026")),
        QStringLiteral("22|22|22"));
}

TEST_F(AvailabilityMonths, AFailureAddsNothing)
{
    addCard(1, "A-1", "车床", "C6140");
    addCard(2, "A-2", "铣床", "X62");
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER tjy_fail BEFORE INSERT ON Equip_TJY WHEN NEW.ObjID=2 "
                                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")));
    QString why;
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 7, &why), -1);
    EXPECT_TRUE(why.contains(QStringLiteral("disk full"))) << why.toStdString();
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Equip_TJD")), "0");
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Equip_TJS")), "0");
}

// An account set made before the month rows kept their first day as a date, before the cost rows' header
// index, and with the earlier service and settlement views, is brought up to date when opened.
TEST_F(AssetAnalyses, AnEarlierSetIsUpgradedOnceAndKeepsItsRows)
{
    const struct {
        const char *what;
        const char *script; // turns the fresh set back into an earlier one
        int steps;
    } cases[] = {
        {"month rows' first day as text",
         "ALTER TABLE Equip_TJD DROP COLUMN TJDate; ALTER TABLE Equip_TJD ADD COLUMN TJDate VARCHAR(10);"
         "UPDATE Equip_TJD SET TJDate='2026-05-01';",
         1},
        {"no index of the cost rows' header", "DROP INDEX ix_Equip_FY_ZJID;", 0},
        {"earlier views",
         "DROP VIEW v_Crm_SaleSvc; CREATE VIEW v_Crm_SaleSvc AS SELECT S.* FROM Crm_SaleSvc AS S;"
         "DROP VIEW v_HT_SBJS; CREATE VIEW v_HT_SBJS AS SELECT ObjID, SUM(JSMoney) AS SumJS FROM HT_YJS GROUP BY ObjID;"
         "DROP VIEW v_Equip_IOD; CREATE VIEW v_Equip_IOD AS SELECT D.ID, D.PID, D.ObjID, D.IOState, D.AmountEx, M.BillDate, "
         "M.ZCIOType, M.Code, M.ProjName, M.EmpMan, M.DepartMent FROM Equip_IOD AS D INNER JOIN Equip_IOM AS M ON M.ID = D.PID;"
         "DROP VIEW v_Equip_DBD;",
         4},
        {"no scrapping record tables", "DROP TABLE Equip_BFD; DROP TABLE Equip_BFM;", 2},
        {"up to date", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lwtest::AccountEnv fresh;
        ASSERT_TRUE(fresh.ok());
        addCard(1, "A-1", "车床", "C6140");
        ASSERT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_TJD (ID,ObjID,TJYear,TJMonth,TJSeason,TJDate,WHDays) "
                                              "Values (1,1,2026,5,2,?,22)"),
                               {QDate(2026, 5, 1)}));
        gDbAdo->CloseDb();
        QString error;
        ASSERT_TRUE(fresh.execRaw(QString::fromLatin1(c.script), &error)) << error.toStdString();
        ASSERT_TRUE(gDbAdo->OpenDb());
        QString why;
        EXPECT_EQ(mdlRpt::UpgradeAssetSchema(*gDbAdo, &why), c.steps) << why.toStdString();
        EXPECT_EQ(mdlRpt::UpgradeAssetSchema(*gDbAdo, &why), 0) << why.toStdString();
        // The scrapping records' tables take a record with its line.
        EXPECT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_BFM (ID, Code, DelFlag) Values (1, 'BF1', 1)")));
        EXPECT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_BFD (ID, PID, ObjID, Code, UseState, DelReason) "
                                              "Values (1, 1, 1, 'A-1', '已报废', '老化')")));
        EXPECT_EQ(fresh.value(QStringLiteral("Select D.Code From Equip_BFD As D Inner Join Equip_BFM As M On M.ID=D.PID Where M.Code='bf1'")),
                  QStringLiteral("A-1"));
        // The month row is kept and found by a date condition; the views give their present columns.
        EXPECT_EQ(fresh.value(QStringLiteral("Select ObjID From Equip_TJD Where TJDate>=? And TJDate<?"),
                              {QDate(2026, 5, 1), QDate(2026, 6, 1)}),
                  QStringLiteral("1"));
        const auto month = gDbAdo->OpenRs(QStringLiteral("Select TJDate, WHDays From Equip_TJD"));
        ASSERT_TRUE(month && !month->IsEOF());
        EXPECT_EQ(month->Fields(0).Type(), 7);
        EXPECT_EQ(month->Fields(0).Value().toDate(), QDate(2026, 5, 1));
        EXPECT_EQ(month->Fields(1).Text(), QStringLiteral("22"));
        EXPECT_EQ(fresh.value(QStringLiteral("Select Count(*) From sqlite_master Where name='ix_Equip_FY_ZJID'")),
                  QStringLiteral("1"));
        EXPECT_EQ(fresh.firstRow(QStringLiteral("Select CustCode, CustName From v_Crm_SaleSvc")),
                  QStringLiteral("<no row>"));
        EXPECT_EQ(fresh.firstRow(QStringLiteral("Select ID, ObjID, SumJS, JSDate From v_HT_SBJS")),
                  QStringLiteral("<no row>"));
        // The lines of issue and transfer records with their asset's code and name.
        EXPECT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, ZCIOType) Values (1, 'SC1', '出库')")));
        EXPECT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, AmountEx) Values (1, 1, 1, 1)")));
        EXPECT_TRUE(fresh.exec(QStringLiteral("Insert Into Equip_DBD (ID, PID, ObjID, AmountEx) Values (1, 1, 1, 1)")));
        EXPECT_EQ(fresh.firstRow(QStringLiteral("Select ObjCode, ObjName From v_Equip_IOD")), QStringLiteral("A-1|车床"));
        EXPECT_EQ(fresh.firstRow(QStringLiteral("Select ObjCode, ObjName From v_Equip_DBD")), QStringLiteral("A-1|车床"));
    }
}

// Every row of the three statistics tables but its id, in key order.
QStringList statsTables()
{
    QStringList out;
    for (const char *sql : {"Select * From Equip_TJD Order By ObjID, TJYear, TJMonth",
                            "Select * From Equip_TJS Order By ObjID, TJYear, TJSeason",
                            "Select * From Equip_TJY Order By ObjID, TJYear"}) {
        const auto rs = gDbAdo->OpenRs(QString::fromLatin1(sql));
        if (!rs)
            return {gDbAdo->GetLastError()};
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                if (rs->Fields(i).Name().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                    cells << rs->Fields(i).Name() + QLatin1Char('=') + rs->Fields(i).Text();
            out << cells.join(u'|');
        }
    }
    return out;
}

TEST_F(AvailabilityMonths, FillingAMonthGivesWhatOneRollUpPerAssetGives)
{
    // Assets in every state a month can meet: nothing yet; a month of the same quarter; a month of another
    // quarter only; the month itself already there; quarter and year rows with figures of other kinds.
    const auto arrange = [this] {
        for (const char *t : {"Equip_TJD", "Equip_TJS", "Equip_TJY"})
            ASSERT_TRUE(env.exec(QStringLiteral("Delete From ") + QString::fromLatin1(t)));
        ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 2, 2026, 4).has_value());
        ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_TJD Set WHDays=15.5, CKDays=4 Where ObjID=2")));
        ASSERT_TRUE(mdlRpt::CalcEquipTJRollUp(2, 2026, 4, 4, QStringLiteral("CKDays")));
        ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 3, 2026, 1).has_value());
        ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 4, 2026, 5).has_value());
        ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("yzhours"), 5, 2026, 6).has_value());
        // Half days make the quarter's and the year's good days end in a half: 20.5 + 22.
        ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_TJD Set YZHours=10.5, WHDays=20.5 Where ObjID=5")));
        ASSERT_TRUE(mdlRpt::CalcEquipTJRollUp(5, 2026, 6, 10.5, QStringLiteral("YZHours")));
        ASSERT_TRUE(mdlRpt::CalcEquipTJ(QStringLiteral("whdays"), 5, 2025, 5).has_value());
    };
    for (int id = 1; id <= 6; ++id)
        addCard(id, QByteArray("A-" + QByteArray::number(id)).constData(), "设备", "M");

    // One asset at a time: its row with the default figures, then the good days and the two repair figures
    // rolled up as a saved repair record rolls them.
    arrange();
    const QStringList missing = env.query(QStringLiteral("Select ID From EquipMent Where ID Not In (Select ObjID From "
                                                         "Equip_TJD Where TJYear=2026 And TJMonth=5) Order By ID"));
    ASSERT_EQ(missing, QStringList({"1", "2", "3", "5", "6"}));
    for (const QString &asset : missing) {
        const int id = asset.toInt();
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_TJD (ID,ObjID,TJYear,TJMonth,TJSeason,TJDate,ZDDays,WHDays,"
                                            "CKDays,SYDays,LYDays,XCGZDays,XCWHDays) Values (?,?,2026,5,2,?,22,22,0,0,0,0,0)"),
                             {gDbAdo->NextId(QStringLiteral("Equip_TJD")), id, QDate(2026, 5, 1)}));
        for (const char *column : {"WHDays", "XCGZDays", "XCWHDays"}) {
            QString why;
            ASSERT_TRUE(mdlRpt::CalcEquipTJRollUp(id, 2026, 5, QString::fromLatin1(column) == QLatin1String("WHDays") ? 22 : 0,
                                                  QString::fromLatin1(column), &why))
                << why.toStdString();
        }
    }
    const QStringList expected = statsTables();

    arrange();
    QString why;
    EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 5, &why), 5) << why.toStdString();
    const QStringList filled = statsTables();
    EXPECT_EQ(filled.size(), expected.size());
    for (int i = 0; i < qMin(filled.size(), expected.size()); ++i)
        EXPECT_EQ(filled[i].toStdString(), expected[i].toStdString());
}

} // namespace

namespace {

// The demo's booked months are the program's own: a month booked again on a copy of the demo gives the
// lines and cost rows that the demo ships.
TEST(DemoDepreciation, ABookedMonthBookedAgainGivesTheSameRows)
{
    lwtest::TempDataDir dir;
    auto demo = std::make_shared<Quarrydb11>();
    demo->SetDbType(0);
    demo->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
    ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
    const auto saved = gDbAdo;
    gDbAdo = demo;
    gCurUserName = QStringLiteral("Admin");
    const auto rows = [&](const char *sql) {
        QStringList out;
        const auto rs = demo->OpenRs(QString::fromLatin1(sql));
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << QString::number(rs->Fields(i).Value().toDouble(), 'f', 2);
            out << cells.join(u'|');
        }
        return out.join(u'\n').toStdString();
    };
    const char *lines = "Select ObjID, SYMonths, CurMonthZJVal, CurVal, LjZjVal, CurYearZJVal From Equip_ZJDetail "
                        "Where ZJYear=2026 And ZJMonth=3 Order By ObjID";
    const char *costs = "Select F.ObjID, F.ZJF From Equip_FY F Inner Join Equip_ZJB B On B.ID=F.ZJID "
                        "Where B.ZJYear=2026 And B.ZJMonth=3 Order By F.ObjID";
    const std::string shippedLines = rows(lines), shippedCosts = rows(costs);
    // A line per card of the demo (the card a scrapping removed has none).
    EXPECT_EQ(QString::number(std::count(shippedLines.begin(), shippedLines.end(), '\n') + 1).toStdString() + ".00",
              rows("Select Count(*) From EquipMent"));
    EXPECT_EQ(rows("Select Count(*) From Equip_ZJB"), "12.00");
    mdlRpt::ZJRunResult r;
    QString why;
    EXPECT_TRUE(mdlRpt::CalcEquipZJ(QDateTime(QDate(2026, 3, 31), QTime(17, 30)), QString(), &r, &why))
        << why.toStdString();
    EXPECT_EQ(rows(lines), shippedLines);
    EXPECT_EQ(rows(costs), shippedCosts);
    EXPECT_EQ(rows("Select Count(*) From Equip_ZJB"), "12.00");
    gDbAdo = saved;
    demo->CloseDb();
}

// Days out of the depot in a month: an issue starts them and a return ends them, whether the return is
// stored with the return record's own word (归还) or as a receipt (入库); without a return they run on.
TEST_F(AvailabilityMonths, ADayOutEndsWithTheReturn)
{
    addCard(1, "A-1", "车床", "C6140");
    const auto daysOut = [this](const char *returnWord) {
        env.exec(QStringLiteral("Delete From Equip_IOD"));
        env.exec(QStringLiteral("Delete From Equip_IOM"));
        env.exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, BillDate, ZCIOType) Values (1, 'SC1', '2026-05-04', '出库')"));
        env.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (1, 1, 1)"));
        if (*returnWord) {
            env.exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, BillDate, ZCIOType) Values (2, 'GH1', '2026-05-08', ?)"),
                     {QString::fromUtf8(returnWord)});
            env.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID) Values (2, 2, 1)"));
        }
        QString why;
        const std::optional<double> v = mdlRpt::CalcEquipTJ(QStringLiteral("ckdays"), 1, 2026, 5, 0, &why);
        EXPECT_TRUE(v) << why.toStdString();
        return v.value_or(-1);
    };
    const double returned = daysOut("归还");
    EXPECT_GT(returned, 0);
    EXPECT_EQ(daysOut("入库"), returned);
    EXPECT_GT(daysOut(""), returned);
}

} // namespace

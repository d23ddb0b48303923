// The goods line's row mapping on an SQLite account set: round trips of every column in any order, the
// code and name pairs, the date rules of saving, refused columns and values that do not fit.
#include "GoodsEnv.h"
#include "GoodsSerialCases.h"

#include <QDate>

namespace {

// The fixture adds nothing; the cases rely on the SQLite account set GoodsEnv prepares.
class GoodsSerial : public lwtest::GoodsEnv {};

TEST_F(GoodsSerial, EveryColumnRoundTripsInAnyOrder)
{
    lwtest::goodsSerialRoundTrips(gDbAdo);
}

TEST_F(GoodsSerial, StoredPricesAndQuantitiesLoadAsStored)
{
    lwtest::goodsSerialPriceOrder(gDbAdo);
}

TEST_F(GoodsSerial, CodeAndNamePairs)
{
    // Non-empty CLCode and CLName win over Code and Name. Column names match regardless of case,
    // and empty CL columns fall back to Code and Name. A trailing blank or an extra character
    // matches no column.
    struct Case {
        const char *select;
        const char *code, *name;
    } cases[] = {
        {"Select 'C' As code, 'L' As CLCode, 'N' As name, 'M' As CLName", "L", "M"},
        {"Select 'L' As CLCode, 'C' As Code, 'M' As clname, 'N' As NAME", "L", "M"},
        {"Select '' As CLCode, 'C' As Code, '' As CLName, 'N' As Name", "C", "N"}, // catalogue rows
        {"Select 'C' As Code, Null As CLCode", "C", ""},
        {"Select 'C' As [Code ], 'X' As CLCode2", "", ""}, // a blank or extra character matches nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.select);
        clsMtl m;
        const auto rs = gDbAdo->OpenRs(QString::fromLatin1(c.select));
        ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
        // The empty result means no column was refused while loading.
        EXPECT_TRUE(m.Serial(true, *rs).isEmpty());
        EXPECT_EQ(m.Code, QString::fromLatin1(c.code));
        EXPECT_EQ(m.name, QString::fromLatin1(c.name));
    }
}

TEST_F(GoodsSerial, LoadingConversions)
{
    clsMtl m;
    m.ObjID = 77;
    // Halves go to even: RowLevel 2.5 gives 2 and ParentID 3.5 gives 4. Only leading digits count
    // ("12abc" gives 12, " 7" gives 7). Nulls and texts that are not numbers load as 0 or empty.
    const auto rs = gDbAdo->OpenRs(QStringLiteral(
        "Select '12abc' As OrderNo, 2.5 As RowLevel, 3.5 As ParentID, Null As MtlType, Null As Remark, "
        "'True' As TDFlag, 5000000000 As ObjID, ' 7' As UseDate, 'x' As Cess"));
    ASSERT_TRUE(rs);
    const int logged = int(env.logLines().size());
    // 5000000000 does not fit in 32 bits, so ObjID is refused and named. It keeps 77 and adds
    // exactly one log line.
    EXPECT_EQ(m.Serial(true, *rs), QStringList{QStringLiteral("ObjID")});
    EXPECT_EQ(m.OrderNo, 12);
    EXPECT_EQ(m.RowLevel, 2);
    EXPECT_EQ(m.ParentID, 4);
    EXPECT_EQ(m.MtlType, 0);
    EXPECT_TRUE(m.Remark.isEmpty());
    EXPECT_EQ(m.TDFlag, 0);
    EXPECT_EQ(m.ObjID, 77); // beyond 32 bits: logged, kept
    EXPECT_EQ(m.UseDate, 7);
    EXPECT_DOUBLE_EQ(m.Cess, 0);
    ASSERT_EQ(int(env.logLines().size()), logged + 1);
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("clsMtl.Serial(sFiled=ObjID)")))
        << env.logLines().last().toStdString();

    clsMtl untouched = lwtest::goodsSerialFullLine(1);
    const QStringList before = lwtest::goodsSerialSnapshot(untouched);
    // A row with no known column must leave every field as it was.
    const auto none = gDbAdo->OpenRs(QStringLiteral("Select 1 As Nada, 'x' As Other"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(untouched.Serial(true, *none).isEmpty());
    EXPECT_EQ(lwtest::goodsSerialSnapshot(untouched), before);
}

TEST_F(GoodsSerial, SavingDatesAndRefusedColumns)
{
    // RelBillDate is null when empty, today when not a date, and otherwise normalised to ISO.
    // ExpDate is null unless it is a date. An XFDate that is empty or not a date takes the time
    // written, and so does the line.
    struct Case {
        const char *name;
        const char *relBillDate, *expDate, *xfDate;
        bool relNull, expNull, relNow, xfNow;
    } cases[] = {
        {"empty dates", "", "", "", true, true, false, true},
        {"texts that are no dates", "abc", "abc", "abc", false, true, true, true},
        {"dates", "2024/2/28", "2025-01-15", "2024-03-01 08:30:00", false, false, false, false},
    };
    int id = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl m;
        m.ID = ++id;
        m.Code = QStringLiteral("D1");
        m.RelBillDate = QString::fromLatin1(c.relBillDate);
        m.ExpDate = QString::fromLatin1(c.expDate);
        m.XFDate = QString::fromLatin1(c.xfDate);
        // A cleared XQDate is saved as today, as checked below.
        m.XQDate.clear();
        ASSERT_TRUE(lwtest::goodsSerialSaveNew(gDbAdo, QStringLiteral("JXC_IOCKCJB"), m).isEmpty());
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select AuthDate, BillDate, RelBillDate, ExpDate, XFDate, "
                                                            "XQDate, SJJHDate From JXC_IOCKCJB Where ID=?"), {id});
        ASSERT_TRUE(rs && !rs->IsEOF());
        // AuthDate and BillDate are always written as null here.
        EXPECT_TRUE(rs->Fields(0).IsNull());
        EXPECT_TRUE(rs->Fields(1).IsNull());
        EXPECT_EQ(rs->Fields(2).IsNull(), c.relNull);
        if (c.relNow) {
            EXPECT_TRUE(rs->Fields(2).Text().startsWith(QDate::currentDate().toString(Qt::ISODate)));
        } else if (!c.relNull) {
            EXPECT_EQ(rs->Fields(2).Text(), QStringLiteral("2024-02-28"));
        }
        EXPECT_EQ(rs->Fields(3).IsNull(), c.expNull);
        if (c.xfNow) { // the line itself takes the time written
            EXPECT_TRUE(m.XFDate.startsWith(QDate::currentDate().toString(Qt::ISODate)));
            EXPECT_TRUE(rs->Fields(4).Text().startsWith(QDate::currentDate().toString(Qt::ISODate)));
        } else {
            EXPECT_EQ(m.XFDate, QString::fromLatin1(c.xfDate));
        }
        EXPECT_EQ(rs->Fields(5).Text(), QDate::currentDate().toString(Qt::ISODate));
        // SJJHDate, never set on the line, reads back as 1901-01-01 in every case.
        EXPECT_EQ(rs->Fields(6).Text(), QStringLiteral("1901-01-01"));
    }

    // A text too long for its column: that column is refused and named, the others are written.
    clsMtl longUnit;
    // Unit gets 30 characters, more than its column takes. That column alone is refused, named and
    // logged once, and the other columns are still written.
    longUnit.ID = 600;
    longUnit.Code = QStringLiteral("L1");
    longUnit.Unit = QString(30, QLatin1Char('u'));
    longUnit.Remark = QStringLiteral("written");
    const int logged = int(env.logLines().size());
    EXPECT_EQ(lwtest::goodsSerialSaveNew(gDbAdo, QStringLiteral("JXC_IOCKCJB"), longUnit),
              QStringList{QStringLiteral("Unit")});
    EXPECT_EQ(int(env.logLines().size()), logged + 1);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select CLCode, Remark, Unit From JXC_IOCKCJB Where ID=600")),
              QStringLiteral("L1|written|"));
}

} // namespace

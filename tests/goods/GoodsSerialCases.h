/*
 * Checks clsMtl's Serial row mapping against the real goods tables on whatever engine the caller
 * opened. A line with a value in most mapped members is built, saved as a new row with
 * Serial(false, ...), read back with Serial(true, ...) under several column orders, and compared
 * as a goodsSerialSnapshot string list. A second case inserts price rows by plain SQL and reads
 * them back, so the read is tested on rows it did not write. Every helper reports through gtest
 * assertions, so they must run inside a test body.
 */
#pragma once
// Row-mapping cases of the goods line that run on any engine: the caller opens the account set (gDbAdo,
// SQLite file or the PostgreSQL test server) and calls these from its tests.
#include "core/mdlAccountDb.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace lwtest {

// Every member the row mapping moves, as "member=value", in a fixed order.
inline QStringList goodsSerialSnapshot(const clsMtl &m)
{
    // Fifteen significant digits let figures such as 8.25 or 10.5 compare as exact text, and a
    // mismatch shows the member and both values in the failure output.
    const auto n = [](double v) { return QString::number(v, 'g', 15); };
    // Quantity, prices, discount and the unit figures are taken through their accessors, not
    // fields, so the snapshot holds what a caller sees after loading.
    return {
        "OrderNo=" + QString::number(m.OrderNo), "ID=" + QString::number(m.ID), "ObjID=" + QString::number(m.ObjID),
        "CheckFlag=" + QString::number(m.CheckFlag), "AuthMan=" + m.AuthMan, "AuthDate=" + m.AuthDate,
        "BillMan=" + m.BillMan, "BillDate=" + m.BillDate, "RowLevel=" + QString::number(m.RowLevel),
        "ParentID=" + QString::number(m.ParentID), "IOType=" + QString::number(m.IOType), "Code=" + m.Code,
        "ParentCode=" + m.ParentCode, "MtlType=" + QString::number(m.MtlType), "BarCode=" + m.BarCode,
        "Color=" + m.Color, "SizeEx=" + m.SizeEx, "PinPai=" + m.PinPai, "PiHao=" + m.PiHao, "FCode=" + m.FCode,
        "SNPre=" + m.SNPre, "SNLen=" + m.SNLen, "PosCode=" + m.PosCode, "MoneyType=" + m.MoneyType,
        "sName=" + m.sName, "name=" + m.name, "GroupID=" + QString::number(m.GroupID), "GroupName=" + m.GroupName,
        "BillCode=" + m.BillCode, "RelBillCode=" + m.RelBillCode, "RelBillDate=" + m.RelBillDate,
        "RelOrderType=" + QString::number(m.RelOrderType), "ProductArea=" + m.ProductArea,
        "Provide=" + m.Provide, "XHType=" + m.XHType, "Unit=" + m.Unit, "CodeEx=" + m.CodeEx,
        "Amount=" + n(m.Amount()), "AmountExec=" + n(m.AmountExec), "PDAmount=" + n(m.PDAmount),
        "UpAmount=" + n(m.UpAmount), "DownAmount=" + n(m.DownAmount), "CJPrice=" + n(m.CJPrice()),
        "OriginPrice=" + n(m.OriginPrice()), "BuyPrice=" + n(m.BuyPrice), "CostPrice=" + n(m.CostPrice),
        "SalePrice=" + n(m.SalePrice), "Price1=" + n(m.Price1), "Price2=" + n(m.Price2), "Agio=" + n(m.Agio()),
        "Cess=" + n(m.Cess), "DefaultCK=" + m.DefaultCK, "AgioFlag=" + QString::number(m.AgioFlag),
        "TDFlag=" + QString::number(m.TDFlag), "EmpMan=" + m.EmpMan, "IsRoom=" + QString::number(m.IsRoom),
        "RateType=" + QString::number(m.RateType), "Remark=" + m.Remark, "Memos=" + m.Memos,
        "UseDate=" + QString::number(m.UseDate), "ExpDate=" + m.ExpDate, "XFDate=" + m.XFDate,
        "CKName=" + m.CKName, "JF=" + n(m.JF), "CusVal1=" + n(m.CusVal1), "CusVal2=" + n(m.CusVal2),
        "CusVal3=" + n(m.CusVal3), "CusText1=" + m.CusText1, "CusText2=" + m.CusText2, "CusText3=" + m.CusText3,
        "CusText4=" + m.CusText4, "CusText5=" + m.CusText5, "XQDate=" + m.XQDate, "SJJHDate=" + m.SJJHDate,
        "StopJS=" + QString::number(m.StopJS), "HourJF=" + QString::number(m.HourJF),
        "ColorID=" + QString::number(m.ColorID), "SizeGroupID=" + QString::number(m.SizeGroupID),
        "ColorGroupID=" + QString::number(m.ColorGroupID), "JS=" + n(m.JS), "FZUnit=" + m.FZUnit(),
        "UAmount1=" + n(m.UAmount1()), "UAmount2=" + n(m.UAmount2()), "UBAmount=" + n(m.UBAmount()),
        "PrintFlag=" + QString::number(m.PrintFlag), "EditFlag=" + QString::number(m.EditFlag),
    };
}

// A line with a distinct value in every mapped member, in the forms the tables give back.
inline clsMtl goodsSerialFullLine(int id)
{
    // Most members get a non-zero, non-empty value, so a member the mapping drops shows as a
    // snapshot difference; AgioFlag is the one left at 0.
    clsMtl m;
    m.OrderNo = 3;
    m.ID = id;
    m.ObjID = 11;
    m.CheckFlag = 1;
    m.AuthMan = QStringLiteral("审核人");
    m.AuthDate = QStringLiteral("2024-03-01");
    m.BillMan = QStringLiteral("制单人");
    m.BillDate = QStringLiteral("2024-03-02 10:20:30");
    m.RowLevel = 2;
    m.ParentID = 5;
    m.IOType = -1;
    // The quote in the code checks that text is stored and read back unchanged; the round trip
    // expects A'1 in both Code and CLCode.
    m.Code = QStringLiteral("A'1");
    m.ParentCode = QStringLiteral("P1");
    m.MtlType = 4;
    m.BarCode = QStringLiteral("6901234");
    m.Color = QStringLiteral("红");
    m.SizeEx = QStringLiteral("XL");
    m.PinPai = QStringLiteral("牌");
    m.PiHao = QStringLiteral("20240115A");
    m.FCode = QStringLiteral("F1");
    m.SNPre = QStringLiteral("SN");
    m.SNLen = QStringLiteral("8");
    m.PosCode = QStringLiteral("B-2");
    m.MoneyType = QStringLiteral("人民币");
    m.sName = QStringLiteral("ls");
    m.name = QStringLiteral("螺丝");
    m.GroupID = 6;
    m.GroupName = QStringLiteral("五金");
    m.BillCode = QStringLiteral("CK-001");
    m.RelBillCode = QStringLiteral("DD-009");
    m.RelBillDate = QStringLiteral("2024-02-28");
    m.RelOrderType = 41;
    m.ProductArea = QStringLiteral("上海");
    m.Provide = QStringLiteral("供方");
    m.XHType = QStringLiteral("M8x20");
    m.Unit = QStringLiteral("个");
    m.CodeEx = QStringLiteral("X1");
    m.SetFZUnit(QStringLiteral("箱=10=100"));
    m.SetUBAmount(7);
    m.SetUAmount1(5);
    m.SetUAmount2(2);
    m.SetAmount(257);
    m.AmountExec = 5;
    m.PDAmount = 260;
    m.UpAmount = 1000;
    m.DownAmount = 10;
    // With Cess 13 and Amount 257 these match the derived columns the round trip expects: deal
    // price 10 × 0.9 = 9, Price 9 × 1.13 = 10.17, SumP 257 × 10.17 = 2613.69, SumCess 2613.69 −
    // 257 × 9 = 300.69.
    m.SetOriginPrice(10);
    m.SetAgio(0.9);
    m.BuyPrice = 7.5;
    m.CostPrice = 8.25;
    m.SalePrice = 12.5;
    m.Price1 = 11;
    m.Price2 = 10.5;
    m.Cess = 13;
    m.DefaultCK = QStringLiteral("主仓");
    m.AgioFlag = 0;
    m.TDFlag = 1;
    m.EmpMan = QStringLiteral("张三");
    m.IsRoom = 1;
    m.RateType = 2;
    m.Remark = QStringLiteral("备注");
    m.Memos = QStringLiteral("说明");
    m.UseDate = 12;
    m.ExpDate = QStringLiteral("2025-01-15");
    m.XFDate = QStringLiteral("2024-03-01 08:30:00");
    m.CKName = QStringLiteral("二仓");
    m.JF = 2;
    m.CusVal1 = 1.5;
    m.CusVal2 = 2.5;
    m.CusVal3 = 3.5;
    m.CusText1 = QStringLiteral("t1");
    m.CusText2 = QStringLiteral("t2");
    m.CusText3 = QStringLiteral("t3");
    m.CusText4 = QStringLiteral("t4");
    m.CusText5 = QStringLiteral("t5");
    m.XQDate = QStringLiteral("2024-03-05");
    m.SJJHDate = QStringLiteral("2024-04-01");
    m.StopJS = 1;
    m.HourJF = 2;
    m.ColorID = 7;
    m.SizeGroupID = 8;
    m.ColorGroupID = 9;
    m.JS = 4;
    m.PrintFlag = 1;
    m.EditFlag = 1;
    return m;
}

// Saves the line as a new row of `table` (the caller's own columns are only ID).
inline QStringList goodsSerialSaveNew(const std::shared_ptr<Quarrydb11> &db, const QString &table, clsMtl &m)
{
    // A Where clause that is never true opens the table's columns with no rows, giving AddNew an
    // empty row of every column without reading data.
    const auto rs = db->OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
    EXPECT_TRUE(rs) << db->GetLastError().toStdString();
    // EXPECT_TRUE has already recorded the failure; the one-item list also makes the caller's
    // isEmpty assertion fail.
    if (!rs)
        return {QStringLiteral("<no record set>")};
    rs->AddNew();
    // Writes the members into the new row; the caller requires the returned list to be empty, and
    // Update then stores the row with these values.
    const QStringList refused = m.Serial(false, *rs);
    rs->Update();
    return refused;
}

// Reads the first row of a parameterised query into a fresh clsMtl and requires Serial(true, ...)
// to return an empty list. With no row or no record set the failure is recorded and a default line
// comes back, so the caller's snapshot comparison fails too.
inline clsMtl goodsSerialLoad(const std::shared_ptr<Quarrydb11> &db, const QString &sql, const QVariantList &params)
{
    clsMtl m;
    const auto rs = db->OpenRsParams(sql, params);
    EXPECT_TRUE(rs && !rs->IsEOF()) << sql.toStdString() << db->GetLastError().toStdString();
    if (rs && !rs->IsEOF()) {
        EXPECT_TRUE(m.Serial(true, *rs).isEmpty());
    }
    return m;
}

// Every column of the field table survives a save and a load, with the columns in table order, reversed
// and shuffled; derived figures are written from the line.
inline void goodsSerialRoundTrips(const std::shared_ptr<Quarrydb11> &db)
{
    // The four tables share the mapping; each gets its own row id, 901 to 904, since id is raised
    // before each line is built.
    const char *tables[] = {"JXC_IOCKCJB", "JXC_OrderCJB", "Pub_CJB", "Pub_CJPrice"};
    int id = 900;
    for (const char *t : tables) {
        SCOPED_TRACE(t);
        const QString table = QString::fromLatin1(t);
        clsMtl line = goodsSerialFullLine(++id);
        ASSERT_TRUE(goodsSerialSaveNew(db, table, line).isEmpty());
        const QStringList want = goodsSerialSnapshot(line);

        // The same empty query as the save lists the column names in table order.
        const auto cols = db->OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
        ASSERT_TRUE(cols);
        QStringList names;
        for (int i = 0; i < cols->FieldCount(); ++i)
            names << cols->Fields(i).Name();
        QStringList reversed = names;
        std::reverse(reversed.begin(), reversed.end());
        QStringList shuffled;
        // Picks index (i × 37) mod n; for 5 columns that is 0, 2, 4, 1, 3. When n is a multiple of
        // 37 the picks repeat, and removeDuplicates keeps each name once, so the list gets
        // shorter.
        for (int i = 0; i < names.size(); ++i)
            shuffled << names[(i * 37) % names.size()];
        shuffled.removeDuplicates();
        // Each order must load to exactly the saved snapshot; the first column name is streamed so
        // a failure shows which order it was.
        for (const QStringList &order : {names, reversed, shuffled}) {
            const clsMtl back = goodsSerialLoad(
                db, QStringLiteral("Select %1 From %2 Where ID=?").arg(order.join(QLatin1Char(',')), table), {id});
            EXPECT_EQ(goodsSerialSnapshot(back), want) << order.first().toStdString();
        }
        // Price, SumP, SumCess, CLCode and CLName are not in the snapshot; they are written from
        // the line on save. CLCode and CLName must repeat Code and name, and SNLen, set as the
        // text 8, reads as the number 8.
        const auto rs = db->OpenRsParams(QStringLiteral("Select Price, SumP, SumCess, Code, CLCode, Name, CLName, "
                                                        "SNLen From %1 Where ID=?").arg(table), {id});
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_NEAR(rs->Fields(0).Value().toDouble(), 10.17, 1e-9); // 9 x 1.13
        EXPECT_NEAR(rs->Fields(1).Value().toDouble(), 2613.69, 1e-6);
        EXPECT_NEAR(rs->Fields(2).Value().toDouble(), 300.69, 1e-6);
        EXPECT_EQ(rs->Fields(3).Text(), QStringLiteral("A'1"));
        EXPECT_EQ(rs->Fields(4).Text(), QStringLiteral("A'1"));
        EXPECT_EQ(rs->Fields(5).Text(), QStringLiteral("螺丝"));
        EXPECT_EQ(rs->Fields(6).Text(), QStringLiteral("螺丝"));
        EXPECT_EQ(rs->Fields(7).Value().toDouble(), 8);
    }
}

// Stored prices come back as stored, whichever order the chain columns have.
inline void goodsSerialPriceOrder(const std::shared_ptr<Quarrydb11> &db)
{
    // In two cases the deal price cannot be worked from the other two (0 × 1 = 0, not 5; 10 × 0 =
    // 0, not 10), so getting all three back unchanged shows the read keeps stored prices whichever
    // column comes first.
    struct Case {
        const char *name;
        double origin, agio, cj;
    } cases[] = {
        {"list 10, discount 0.9, deal 9", 10, 0.9, 9},
        {"list 0, ratio 1, deal 5", 0, 1, 5},
        {"discount 0", 10, 0, 10},
    };
    // Rows 701 to 703 go into JXC_IOCKCJB by plain SQL, so Serial only reads in this case.
    int id = 700;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Amount 3 and UAmount2 9 under the same unit text are stored side by side; every read
        // expects both back as stored.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, CLCode, OriginPrice, Agio, CJPrice, "
                                                  "Amount, UAmount2, FZUnit) Values (?, 'K', ?, ?, ?, 3, 9, '箱=10=100')"),
                                   {++id, c.origin, c.agio, c.cj}));
        // Each order puts a different one of CJPrice, OriginPrice and Agio first and moves Amount,
        // UAmount2 and FZUnit around them.
        for (const char *cols : {"CJPrice, OriginPrice, Agio, UAmount2, Amount, FZUnit",
                                 "OriginPrice, Agio, CJPrice, FZUnit, Amount, UAmount2",
                                 "Agio, FZUnit, UAmount2, CJPrice, Amount, OriginPrice"}) {
            SCOPED_TRACE(cols);
            const clsMtl m = goodsSerialLoad(
                db, QStringLiteral("Select %1 From JXC_IOCKCJB Where ID=?").arg(QLatin1String(cols)), {id});
            EXPECT_DOUBLE_EQ(m.OriginPrice(), c.origin);
            EXPECT_DOUBLE_EQ(m.Agio(), c.agio);
            EXPECT_DOUBLE_EQ(m.CJPrice(), c.cj);
            EXPECT_DOUBLE_EQ(m.Amount(), 3); // the stored quantity, never recomputed from the units
            EXPECT_DOUBLE_EQ(m.UAmount2(), 9);
        }
    }
}

} // namespace lwtest

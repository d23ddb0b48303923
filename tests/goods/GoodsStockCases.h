#pragma once
// Stock cases of the goods lines that run on any engine (SQLite file or the PostgreSQL test server): the
// caller opens the account set as gDbAdo and calls these from its tests.
//
// The fixture: goods A1 (螺丝) in 主仓库 and 配件仓库 (warehouses of the template).
//   B1 receipt        主仓库 +10
//   B2 void receipt   主仓库 +100   (the bill is void: never counts)
//   B3 sale           主仓库 -3, and a void line -50 (never counts), and a line without flags -1
//   B4 transfer       主仓库 -2, 配件仓库 +2 (two stored lines of opposite IOType)
// Stock: 主仓库 4, 配件仓库 2.
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtlStock.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace lwtest {

inline const QString kGoodsMainCk = QStringLiteral("主仓库");
inline const QString kGoodsPartsCk = QStringLiteral("配件仓库");

inline void goodsStockFixture(const std::shared_ptr<Quarrydb11> &db)
{
    struct Bill {
        const char *code;
        int type, flagE;
    } bills[] = {{"B1", 31, 0}, {"B2", 31, -1}, {"B3", 41, 0}, {"B4", 57, 0}};
    int id = 0;
    for (const Bill &b : bills)
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE, CheckFlag) "
                                                  "Values (?, ?, ?, ?, 0)"),
                                   {++id, QString::fromLatin1(b.code), b.type, b.flagE}))
            << db->GetLastError().toStdString();
    struct Line {
        const char *bill;
        const QString &ck;
        double amount;
        int io;
        QVariant editFlag;
    } lines[] = {
        {"B1", kGoodsMainCk, 10, 1, 0},  {"B2", kGoodsMainCk, 100, 1, 0}, {"B3", kGoodsMainCk, 3, -1, 0},
        {"B3", kGoodsMainCk, 50, -1, -1}, {"B3", kGoodsMainCk, 1, -1, QVariant()},
        {"B4", kGoodsMainCk, 2, -1, 0},  {"B4", kGoodsPartsCk, 2, 1, 0},
    };
    id = 0;
    for (const Line &l : lines)
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, "
                                                  "Amount, IOType, EditFlag) Values (?, ?, ?, 'A1', ?, ?, ?, ?)"),
                                   {++id, QString::fromLatin1(l.bill), l.ck, QStringLiteral("螺丝"), l.amount, l.io,
                                    l.editFlag}))
            << db->GetLastError().toStdString();
}

inline std::shared_ptr<clsMtl> goodsStockLine(const QString &code, double amount, const QString &bill = {})
{
    auto m = std::make_shared<clsMtl>();
    m->Code = code;
    m->name = QStringLiteral("螺丝");
    m->SetAmount(amount);
    m->BillCode = bill.isEmpty() ? QStringLiteral("NEW") : bill;
    return m;
}

inline QString goodsStockRefusal(const char *code, const char *ck, const char *before, const char *after)
{
    return QStringLiteral("  商品[%1  螺丝]在仓库 [%2]中当前库存为 [ %3],将出现负库存%4小于零!")
               .arg(QString::fromUtf8(code), QString::fromUtf8(ck), QString::fromLatin1(before),
                    QString::fromLatin1(after)) +
           QStringLiteral("\n\n 因为您在系统选项中设置了不允许零库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！"
                          "\n\n您可以在【工具】-【系统选项】中的【常规】设置中 【仓库选项设置】中设置 是否运行负库存出库！");
}

// The check and the stock rows give the same figure for every pair, voids never counting.
inline void goodsStockAgreement(const std::shared_ptr<Quarrydb11> &db)
{
    goodsStockFixture(db);
    struct Case {
        const QString &ck;
        double stock;
    } cases[] = {{kGoodsMainCk, 4}, {kGoodsPartsCk, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ck.toStdString());
        const auto checked = goodsStockLine(QStringLiteral("A1"), 0);
        const mdlMtl::MtlStockVerdict v = mdlMtl::IsValidMtlEx(c.ck, *checked, -1);
        EXPECT_TRUE(v.ok) << v.error.toStdString();
        EXPECT_DOUBLE_EQ(checked->CurCkSumAmount, c.stock);
        const auto posted = goodsStockLine(QStringLiteral("A1"), 0);
        QString error;
        ASSERT_TRUE(mdlMtl::UpdateCKAmount(c.ck, *posted, &error)) << error.toStdString();
        EXPECT_DOUBLE_EQ(posted->CurCkSumAmount, c.stock);
        const auto rs = db->OpenRsParams(QStringLiteral("Select Amount, GG From JXC_CKCJB Where CKName=? And CLCode='A1'"),
                                         {c.ck});
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), c.stock);
        EXPECT_EQ(rs->Fields(1).Text(), QStringLiteral("1"));
    }
}

// The check of one line and of a whole bill, with its exact refusal text.
inline void goodsStockChecks(const std::shared_ptr<Quarrydb11> &db)
{
    goodsStockFixture(db);
    ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                              "Values (1, ?, 'A1', 0, 6, 1)"),
                               {kGoodsMainCk}));
    struct Case {
        const char *name;
        const char *code;
        double amount;
        int sign, mtlType, allowZero;
        const char *bill;
        bool ok;
        double after;
        QString refusal;
        QString warning;
    } cases[] = {
        {"out 3 of 4 leaves 1", "A1", 3, -1, 0, 0, "", true, 1, {}, {}},
        {"out 4 of 4 leaves 0 and warns of the lower limit", "A1", 4, -1, 0, 0, "", true, 0, {},
         QStringLiteral("商品[A1]在仓库 [主仓库]中下限是1新库存量0")},
        {"out 5 of 4 is refused", "A1", 5, -1, 0, 0, "", false, -1, goodsStockRefusal("A1", "主仓库", "4", "-1"), {}},
        {"goods kind 2 is never refused", "A1", 5, -1, 2, 0, "", true, -1, {},
         QStringLiteral("商品[A1]在仓库 [主仓库]中下限是1新库存量-1")},
        {"negative stock allowed", "A1", 5, -1, 0, 1, "", true, -1, {},
         QStringLiteral("商品[A1]在仓库 [主仓库]中下限是1新库存量-1")},
        {"in above the upper limit", "A1", 3, 1, 0, 0, "", true, 7, {},
         QStringLiteral("商品[A1]在仓库 [主仓库]中上限是6新库存将超过1")},
        {"the bill's own lines are left out", "A1", 8, -1, 0, 0, "B3", true, 0, {},
         QStringLiteral("商品[A1]在仓库 [主仓库]中下限是1新库存量0")},
        {"a code with a quote is an ordinary unknown code", "A'1", 0.5, -1, 0, 0, "", false, -0.5,
         goodsStockRefusal("A'1", "主仓库", "0", "-0.5"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gAllowZeroKC = c.allowZero;
        const auto line = goodsStockLine(QString::fromUtf8(c.code), c.amount, QString::fromLatin1(c.bill));
        line->MtlType = c.mtlType;
        const mdlMtl::MtlStockVerdict v = mdlMtl::IsValidMtlEx(kGoodsMainCk, *line, c.sign);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_TRUE(v.error.isEmpty());
        EXPECT_DOUBLE_EQ(line->CurCkSumAmount, c.after);
        EXPECT_EQ(v.refusal, c.refusal);
        EXPECT_EQ(v.warnings.join(QLatin1Char('|')), c.warning);
    }
    gAllowZeroKC = 0;

    // A whole bill: two outgoing lines of 2 and 3 on a stock of 4 refuse the second; a transfer's legs are
    // checked per warehouse.
    const auto first = goodsStockLine(QStringLiteral("A1"), 2);
    const auto second = goodsStockLine(QStringLiteral("A1"), 3);
    mdlMtl::MtlStockVerdict v = mdlMtl::IsValidMtlLines({{kGoodsMainCk, first, -1}, {kGoodsMainCk, second, -1}});
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.refusal, goodsStockRefusal("A1", "主仓库", "2", "-1"));
    const auto out = goodsStockLine(QStringLiteral("A1"), 2);
    const auto in = goodsStockLine(QStringLiteral("A1"), 2);
    v = mdlMtl::IsValidMtlLines({{kGoodsPartsCk, out, -1}, {kGoodsMainCk, in, 1}});
    EXPECT_TRUE(v.ok);
    EXPECT_DOUBLE_EQ(out->CurCkSumAmount, 0);
    EXPECT_DOUBLE_EQ(in->CurCkSumAmount, 6);
}

} // namespace lwtest

// The rules of bill lines without a window: goods cell edits, the stored-line lock, settlement amounts,
// voucher sides, the bar-code box's lists and codes, the line grid's pop-up menus, the finder's statement
// and the grouping of settlements.
#include "bills/finder/FinderQuery.h"
#include "bills/lines/BarCodes.h"
#include "bills/lines/ScanImport.h"
#include "bills/lines/LineMenus.h"
#include "bills/lines/LineRules.h"
#include "goods/clsMtl.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using mdlBillLines::CellVerdict;

clsMtl lrLine(const QString &code, double amount, double originPrice)
{
    clsMtl m;
    m.Code = code;
    m.Unit = QStringLiteral("个");
    m.SetAgio(1);
    m.SetOriginPrice(originPrice);
    m.SetAmount(amount);
    return m;
}

// Each case pairs a column key with whether the line is stored and its MtlType, and gives the lock
// IsGoodsCellLocked must report. Price locks only on a saved line. Amount on a saved line locks
// only when MtlType is 2. CLName, SumP, FZUnit and SumCess lock even on a new line.
TEST(BillLineRules, StoredLineLockAndReadOnlyColumns)
{
    struct Case {
        const char *key;
        bool saved;
        int mtlType;
        bool locked;
    } cases[] = {
        {"Price", true, 0, true},       {"Price", false, 0, false},   {"Amount", true, 0, false},
        {"Amount", true, 2, true},      {"Agio", true, 0, false},     {"Remark", true, 2, false},
        {"RateType", true, 0, false},   {"CLCode", true, 0, true},    {"CLName", false, 0, true},
        {"SumP", false, 0, true},       {"FZUnit", false, 0, true},   {"SumCess", false, 0, true},
    };
    // The trace carries the key and the saved state, because several cases share a key such as
    // Price and would otherwise give the same failure text.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.saved ? " saved" : " new"));
        // A fresh line for each case, so one case's IsSaved or MtlType cannot leak into the next.
        clsMtl m = lrLine(QStringLiteral("A1"), 1, 10);
        m.IsSaved = c.saved;
        m.MtlType = c.mtlType;
        EXPECT_EQ(mdlBillLines::IsGoodsCellLocked(m, QString::fromLatin1(c.key)), c.locked);
    }
}

// ApplyGoodsCell gets the typed text and the cell's previous text, and the test checks the
// verdict, the text left in the cell, and the line's quantity and list price. Full-width digits
// and commas are normalised: "1,500" reads as 1500 and "1,5" as 1.5, while "1,5,0" is refused. An
// empty quantity becomes 0. Text equal to the cell, or a sum typed as 0, gives Stop and leaves the
// line unchanged.
TEST(BillLineRules, GoodsCellEdits)
{
    struct Case {
        const char *name;
        const char *key;
        const char *typed;
        const char *cell;
        CellVerdict verdict;
        const char *text;  // the cell's text after the edit
        double amount;     // the line's quantity after it
        double origin;     // its list price after it
    } cases[] = {
        {"quantity normalised", "Amount", "2.50", "1", CellVerdict::Accept, "2.5", 2.5, 10},
        // A number cell takes a number as typed, or refuses the text and keeps the line as it was.
        {"letters refused", "Amount", "abc", "1", CellVerdict::Cancel, "abc", 1, 10},
        {"a number with a unit refused", "Amount", "3kg", "1", CellVerdict::Cancel, "3kg", 1, 10},
        {"a division refused, not read as its 1", "Amount", "1/0", "2", CellVerdict::Cancel, "1/0", 1, 10},
        {"two points refused", "Price", "1.2.3", "10", CellVerdict::Cancel, "1.2.3", 1, 10},
        {"a list price refused", "OriginPrice", "约100", "10", CellVerdict::Cancel, "约100", 1, 10},
        {"a counted quantity refused", "PDAmount", "１２３x", "1", CellVerdict::Cancel, "１２３x", 1, 10},
        {"full-width digits", "Amount", "１２３", "1", CellVerdict::Accept, "123", 123, 10},
        {"full-width decimal and minus", "Amount", "－１．５", "1", CellVerdict::Accept, "-1.5", -1.5, 10},
        {"full-width thousands", "OriginPrice", "１，０００", "10", CellVerdict::Accept, "1000", 1, 1000},
        {"decimal comma", "Amount", "1,5", "1", CellVerdict::Accept, "1.5", 1.5, 10},
        {"thousands comma", "Amount", "1,500", "1", CellVerdict::Accept, "1500", 1500, 10},
        {"a comma out of place refused", "Amount", "1,5,0", "1", CellVerdict::Cancel, "1,5,0", 1, 10},
        {"empty quantity", "Amount", "", "1", CellVerdict::Accept, "0", 0, 10},
        {"a text cell takes any text", "Remark", "1/0", "", CellVerdict::Accept, "1/0", 1, 10},
        {"unchanged text", "Amount", "1", "1", CellVerdict::Stop, "1", 1, 10},
        {"list price", "OriginPrice", "12.00", "10", CellVerdict::Accept, "12", 1, 12},
        {"sum typed as zero", "SumP", "0", "10", CellVerdict::Stop, "0", 1, 10},
        {"sum equal to the cell", "SumP", "10.0", "10", CellVerdict::Stop, "10.0", 1, 10},
        {"remark trimmed", "Remark", "  x  ", "", CellVerdict::Accept, "x", 1, 10},
        {"expiry date", "XQDate", "2026-12-31", "", CellVerdict::Accept, "2026-12-31", 1, 10},
        {"same code", "CLCode", "A1", "A0", CellVerdict::Stop, "A1", 1, 10},
        {"code sharing nine characters", "CLCode", "ABCDEFGHIJ2", "ABCDEFGHIJ1", CellVerdict::LookupCode, "ABCDEFGHIJ2",
         1, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the CLCode case whose name mentions nine starts from ABCDEFGHIJ1, so the typed
        // ABCDEFGHIJ2 differs only in its last character and yields LookupCode. The other CLCode
        // case types A1 over a line coded A1 with the cell showing A0 and yields Stop, so the
        // line's own code decides, not the cell text.
        clsMtl m = lrLine(QString::fromLatin1(c.key) == QLatin1String("CLCode") && QString::fromLatin1(c.name).contains(QLatin1String("nine"))
                              ? QStringLiteral("ABCDEFGHIJ1")
                              : QStringLiteral("A1"),
                          1, 10);
        // Every case starts saved so the check below can tell an accepted edit, which clears
        // IsSaved, from Cancel and Stop, which leave it true.
        m.IsSaved = true;
        mdlBillLines::LineContext ctx;
        // Order type 31 never asks about open order quantities, as the next test shows, so no
        // confirm callback is set here.
        ctx.orderType = 31;
        ctx.inOutType = 1;
        ctx.operType = 3;
        const auto out = mdlBillLines::ApplyGoodsCell(m, QString::fromLatin1(c.key), QString::fromUtf8(c.typed),
                                                      QString::fromUtf8(c.cell), ctx);
        EXPECT_EQ(out.verdict, c.verdict);
        // In this table every Cancel is a refused number, so notNumber must be set exactly for the
        // Cancel cases.
        EXPECT_EQ(out.notNumber, c.verdict == CellVerdict::Cancel);
        EXPECT_EQ(out.editText, QString::fromUtf8(c.text));
        // A refused edit keeps the line's quantity of 1 even where the cell showed 2, as in the
        // "1/0" case: the line, not the cell text, holds the value.
        EXPECT_DOUBLE_EQ(m.Amount(), c.amount);
        EXPECT_DOUBLE_EQ(m.OriginPrice(), c.origin);
        // Only an accepted edit unlocks the line and marks it edited.
        EXPECT_EQ(m.IsSaved, c.verdict != CellVerdict::Accept);
        EXPECT_EQ(m.EditFlag, c.verdict == CellVerdict::Accept ? 1 : 0);
    }
    // A date chosen in the expiry cell reaches the line the save writes.
    clsMtl dated = lrLine(QStringLiteral("A1"), 1, 10);
    mdlBillLines::LineContext ctx;
    mdlBillLines::ApplyGoodsCell(dated, QStringLiteral("XQDate"), QStringLiteral("2026-12-31"), QString(), ctx);
    EXPECT_EQ(dated.XQDate, QStringLiteral("2026-12-31"));
}

// A line copied from an order (RelBillCode set) with order type 41 or 48 asks once when quantity 5
// exceeds the open quantity 4. No gives Cancel and keeps quantity 1, Yes gives Accept with 5.
// Order type 31, or a line without RelBillCode, accepts without asking.
TEST(BillLineRules, QuantityAboveTheOpenOrderQuantityAsks)
{
    struct Case {
        int orderType;
        bool fromOrder;
        bool answer;
        CellVerdict verdict;
        int questions;
    } cases[] = {{41, true, false, CellVerdict::Cancel, 1}, {41, true, true, CellVerdict::Accept, 1},
                 {48, true, false, CellVerdict::Cancel, 1}, {31, true, false, CellVerdict::Accept, 0},
                 {41, false, false, CellVerdict::Accept, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orderType);
        clsMtl m = lrLine(QStringLiteral("A1"), 1, 10);
        m.UnAmountExec = 4;
        if (c.fromOrder)
            m.RelBillCode = QStringLiteral("XD-1");
        int asked = 0;
        QString question;
        mdlBillLines::LineContext ctx;
        ctx.orderType = c.orderType;
        // The callback counts its calls and keeps the question, so the test can check both how
        // often it was asked and the wording.
        ctx.confirm = [&](const QString &q) {
            ++asked;
            question = q;
            return c.answer;
        };
        const auto out = mdlBillLines::ApplyGoodsCell(m, QStringLiteral("Amount"), QStringLiteral("5"), QStringLiteral("1"), ctx);
        EXPECT_EQ(out.verdict, c.verdict);
        EXPECT_EQ(asked, c.questions);
        if (asked) {
            // The question embeds the typed quantity 5 and the open quantity 4 in brackets.
            EXPECT_EQ(question, QStringLiteral("您输入的出库数量[5]已超出该订单的未执行数量[4]您确认保存吗？"));
        }
        EXPECT_DOUBLE_EQ(m.Amount(), c.verdict == CellVerdict::Accept ? 5 : 1);
    }
}

// With a known rate of 12, 2 of the old unit at list price 120 become 24 at 10: quantity is
// multiplied by the rate and price divided by it. With rate 0 the confirm answer decides. No
// cancels and keeps the old unit. Yes switches the unit but leaves quantity 2 and price 120 as
// they were.
TEST(BillLineRules, UnitChangeByRateOrQuestion)
{
    struct Case {
        const char *name;
        double rate;
        bool answer;
        CellVerdict verdict;
        double amount, origin;
        const char *unit;
    } cases[] = {{"known rate", 12, false, CellVerdict::Accept, 24, 10, "件"},
                 {"no rate, No", 0, false, CellVerdict::Cancel, 2, 120, "箱"},
                 {"no rate, Yes", 0, true, CellVerdict::Accept, 2, 120, "件"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsMtl m = lrLine(QStringLiteral("A1"), 2, 120);
        m.Unit = QStringLiteral("箱");
        mdlBillLines::LineContext ctx;
        // The rate lookup ignores both unit arguments and returns the case's rate.
        ctx.unitRate = [&](const QString &, const QString &) { return c.rate; };
        ctx.confirm = [&](const QString &) { return c.answer; };
        const auto out = mdlBillLines::ApplyGoodsCell(m, QStringLiteral("Unit"), QStringLiteral("件"), QStringLiteral("箱"), ctx);
        EXPECT_EQ(out.verdict, c.verdict);
        EXPECT_DOUBLE_EQ(m.Amount(), c.amount);
        EXPECT_DOUBLE_EQ(m.OriginPrice(), c.origin);
        EXPECT_EQ(m.Unit, QString::fromUtf8(c.unit));
    }
}

// Typing 8 into CJPrice sets the cost to 8 on order type 31 with inOut 1. It leaves it at 5 on
// type 41 with inOut -1, and on type 42 even with inOut 1. CostPrice typed on type 56 with inOut 0
// also sets it, so both direction and order type decide.
TEST(BillLineRules, PricesOfIncomingBillsSetTheCost)
{
    struct Case {
        const char *key;
        int inOut;
        int orderType;
        double cost;
    } cases[] = {{"CJPrice", 1, 31, 8}, {"CJPrice", -1, 41, 5}, {"CJPrice", 1, 42, 5}, {"CostPrice", 0, 56, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.orderType));
        clsMtl m = lrLine(QStringLiteral("A1"), 1, 10);
        // A starting cost of 5 makes an unchanged cost visible, as opposed to one overwritten with
        // 8.
        m.CostPrice = 5;
        mdlBillLines::LineContext ctx;
        ctx.inOutType = c.inOut;
        ctx.orderType = c.orderType;
        mdlBillLines::ApplyGoodsCell(m, QString::fromLatin1(c.key), QStringLiteral("8"), QStringLiteral("10"), ctx);
        EXPECT_DOUBLE_EQ(m.CostPrice, c.cost);
    }
    // With autoCalcCMtlAmount on, CusText1 1001 and CusText2 1010 give quantity 10, i.e. 1010 −
    // 1001 + 1, counting both ends of the range.
    clsMtl range = lrLine(QStringLiteral("A1"), 1, 10);
    range.CusText1 = QStringLiteral("1001");
    mdlBillLines::LineContext ctx;
    ctx.autoCalcCMtlAmount = 1;
    mdlBillLines::ApplyGoodsCell(range, QStringLiteral("CusText2"), QStringLiteral("1010"), QString(), ctx);
    EXPECT_DOUBLE_EQ(range.Amount(), 10);
}

// CheckFeeLineAmount takes the typed text, whether the line settles a source, and the unpaid
// amount. Equal to unpaid (550) is accepted, and 550.01 is refused. Without a source, 900 passes
// against unpaid 0. Every Cancel returns empty edit text with its message, and the non-number
// message quotes the typed text. Empty input is accepted as "0".
TEST(BillLineRules, SettlementAmounts)
{
    using mdlBillLines::FeeVerdict;
    struct Case {
        const char *name;
        const char *typed;
        bool settles;
        double unpaid;
        FeeVerdict verdict;
        const char *text;
        const char *message;
    } cases[] = {
        {"within", "550", true, 550, FeeVerdict::Accept, "550", ""},
        {"above", "550.01", true, 550, FeeVerdict::Cancel, "", "本次收付金额不能大于未收付的金额"},
        {"fee without source", "900", false, 0, FeeVerdict::Accept, "900", ""},
        {"negative", "-5", true, 550, FeeVerdict::Cancel, "", "本次收付金额不能为负数"},
        {"letters", "abc", true, 550, FeeVerdict::Cancel, "", "【本次收付金额】输入的“abc”不是数字，请重新输入！"},
        {"a division", "1/0", false, 0, FeeVerdict::Cancel, "", "【本次收付金额】输入的“1/0”不是数字，请重新输入！"},
        {"full-width digits", "５５０", true, 550, FeeVerdict::Accept, "550", ""},
        {"empty", "", false, 0, FeeVerdict::Accept, "0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = mdlBillLines::CheckFeeLineAmount(QString::fromUtf8(c.typed), c.settles, c.unpaid);
        EXPECT_EQ(out.verdict, c.verdict);
        EXPECT_EQ(out.editText, QString::fromUtf8(c.text));
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    }
    // CheckSettleAmount adds a Clear verdict, which the test expects for 10 typed against an
    // unpaid amount of 0. Its messages differ in wording from the fee line's. The letter O in
    // "5O0" makes it a non-number.
    struct ListCase {
        const char *typed;
        double unpaid;
        FeeVerdict verdict;
        const char *message;
    } list[] = {{"550", 550, FeeVerdict::Accept, ""},
                {"550.01", 550, FeeVerdict::Cancel, "收付款金额不能大于未收付金额，请重新输入！"},
                {"10", 0, FeeVerdict::Clear, "无未收付款金额不能收付！"},
                {"-1", 550, FeeVerdict::Cancel, "收付款金额不能为负数，请重新输入！"},
                {"5O0", 550, FeeVerdict::Cancel, "【收付款金额】输入的“5O0”不是数字，请重新输入！"},
                {"５００", 550, FeeVerdict::Accept, ""}};
    for (const ListCase &c : list) {
        SCOPED_TRACE(c.typed);
        const auto out = mdlBillLines::CheckSettleAmount(QString::fromUtf8(c.typed), c.unpaid);
        EXPECT_EQ(out.verdict, c.verdict);
        EXPECT_EQ(out.message, QString::fromUtf8(c.message));
    }
    // VoucherOtherSide names the opposite money column, matching the key regardless of case. It
    // returns empty when the value is empty or the key is not a money column, as with CertMemo.
    EXPECT_EQ(mdlBillLines::VoucherOtherSide(QStringLiteral("DebitMoney"), QStringLiteral("5")), QStringLiteral("CreditMoney"));
    EXPECT_EQ(mdlBillLines::VoucherOtherSide(QStringLiteral("creditmoney"), QStringLiteral("5")), QStringLiteral("DebitMoney"));
    EXPECT_TRUE(mdlBillLines::VoucherOtherSide(QStringLiteral("DebitMoney"), QString()).isEmpty());
    EXPECT_TRUE(mdlBillLines::VoucherOtherSide(QStringLiteral("CertMemo"), QStringLiteral("x")).isEmpty());
}

// The separator comes from its label through CodeListSeparator. Under the comma label "A1,3" gives
// code A1 and quantity 3; under the Tab label the comma stays in the code. A line without a
// quantity counts 1. CR LF and bare LF both end a line, and empty lines are skipped. On failure
// the call returns false, leaves out empty and reports the 1-based line, e.g. 2 for "code,".
TEST(BillLineRules, CodeListsOfTheBarCodeBox)
{
    struct Case {
        const char *name;
        const char *text;
        const char *sep;
        bool ok;
        int badLine;
        QStringList codes;
        QList<double> amounts;
    } cases[] = {
        {"comma list", "A1,3\r\nB2", "逗号", true, 0, {"A1", "B2"}, {3, 1}},
        {"comma under tab", "A1,3\r\nB2", "Tab键", true, 0, {"A1,3", "B2"}, {1, 1}},
        {"tab list, bare LF", "A1\t2.5\nB2\t1", "Tab键", true, 0, {"A1", "B2"}, {2.5, 1}},
        {"empty lines skipped", "\r\nA1\r\n\r\n", "逗号", true, 0, {"A1"}, {1}},
        {"empty box", "", "逗号", true, 0, {}, {}},
        {"amount missing", "A1,3\r\ncode,", "逗号", false, 2, {}, {}},
        {"amount no number", "A1,x", "逗号", false, 1, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<mdlBillLines::CodeAmount> out;
        // Starting at -1 shows the call writes 0 to bad on success rather than leaving it.
        int bad = -1;
        EXPECT_EQ(mdlBillLines::SplitCodeList(QString::fromUtf8(c.text), mdlBillLines::CodeListSeparator(QString::fromUtf8(c.sep)),
                                              out, &bad),
                  c.ok);
        EXPECT_EQ(bad, c.badLine);
        // ASSERT stops the case before the loop could index past c.codes.
        ASSERT_EQ(int(out.size()), int(c.codes.size()));
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].code, c.codes[int(i)]);
            EXPECT_DOUBLE_EQ(out[i].amount, c.amounts[int(i)]);
        }
    }
}

// The expected count depends on the code's length, its leading digits and whether the bill is
// incoming. An eight-digit code starting with 8 counts 48 in and 20 out. A ten-digit code starting
// 11 counts 36 out, and one starting 21 counts 36 in. Twelve digits ending 00 count 12, or 5 when
// starting with 9, and ending 01 count 1. "123" counts 0.
TEST(BillLineRules, PackageAntiCounterfeitBatchAndPositionCodes)
{
    struct Pack {
        const char *code;
        bool in;
        int units;
    } packs[] = {{"91234567", true, 20},  {"81234567", true, 48},    {"81234567", false, 20},  {"1100000001", false, 36},
                 {"2100000001", true, 36}, {"1200000001", false, 24}, {"2200000001", false, 24}, {"3300000001", false, 12},
                 {"912345678900", false, 5}, {"112345678900", false, 12}, {"112345678901", false, 1}, {"123", false, 0}};
    for (const Pack &p : packs) {
        SCOPED_TRACE(p.code);
        EXPECT_EQ(mdlBillLines::PackageCodeUnits(QString::fromLatin1(p.code), p.in), p.units);
    }
    // By code length: 8 gives 48, 9 gives 96, 10 and 11 give 12, and 7 or 12 give 0.
    const int anti[][2] = {{8, 48}, {9, 96}, {10, 12}, {11, 12}, {12, 0}, {7, 0}};
    for (const auto &a : anti)
        EXPECT_EQ(mdlBillLines::AntiCodeUnits(a[0]), a[1]) << a[0];
    // In these examples eight digits classify as a batch number, a letter followed by ten digits
    // as a position, and nine digits as ignored.
    EXPECT_EQ(mdlBillLines::ClassifyBatchScan(QStringLiteral("20240101")), mdlBillLines::BatchScan::BatchNumber);
    EXPECT_EQ(mdlBillLines::ClassifyBatchScan(QStringLiteral("A0102030405")), mdlBillLines::BatchScan::Position);
    // The position is the scan without its last character: 11 characters become the first 10.
    EXPECT_EQ(mdlBillLines::PositionOf(QStringLiteral("A0102030405")), QStringLiteral("A010203040"));
    EXPECT_EQ(mdlBillLines::ClassifyBatchScan(QStringLiteral("123456789")), mdlBillLines::BatchScan::Ignored);
    // The log name is two-digit year, month and day, an underscore, then hours, minutes and
    // seconds, with .txt.
    EXPECT_EQ(mdlBillLines::ScanLogName(QDateTime(QDate(2026, 3, 5), QTime(17, 8, 9))), QStringLiteral("26-03-05_170809.txt"));
    // The refusal text embeds the row number for an empty code and the code itself for one not yet
    // booked in.
    EXPECT_EQ(mdlBillLines::ScanRefusalText(mdlBillLines::ScanRefusal::Empty, 4, QString()), QStringLiteral("行号[4]条码为空！"));
    EXPECT_EQ(mdlBillLines::ScanRefusalText(mdlBillLines::ScanRefusal::NotBookedIn, 1, QStringLiteral("X")),
              QStringLiteral("条码X还未入库，请先做入库操作，再出库!"));

    // On a stock-out bill an item of a pack or case already scanned is not counted again.
    struct Covered {
        const char *code;
        const char *scanned;
        int units;
    } covered[] = {
        {"1100000001", "", 36},                      // a case of 36, nothing scanned before
        {"1100000001", "1100000001", 0},             // the same case twice
        {"112345678901", "112345678900", 0},         // an item of a pack already scanned
        {"112345678901", "11234567", 0},             // an item of a case already scanned
        {"112345678900", "11234567", 0},             // a pack of a case already scanned
        {"112345678901", "112345678800", 1},         // another pack's item counts one
        {"912345678900", "", 5},                     // a pack starting with 9 holds five
        {"123456789", "", 0},                        // no package code
    };
    for (const Covered &c : covered) {
        SCOPED_TRACE(std::string(c.code) + " after " + c.scanned);
        // SkipEmptyParts turns an empty scanned string into an empty list, not a list holding one
        // empty code.
        const QStringList scanned = QString::fromLatin1(c.scanned).split(QLatin1Char(','), Qt::SkipEmptyParts);
        EXPECT_EQ(mdlBillLines::PackageUnitsToCount(QString::fromLatin1(c.code), scanned), c.units);
    }
}

// CodesOfScanFile returns the first cell of each non-blank row, trimmed and unquoted. A lone CR
// ends a row, and an empty first cell keeps an empty entry. In the second and third cases the
// first row gives no code, and the byte-order mark does not reach any code.
TEST(BillLineRules, CodesOfAScannedCodeFile)
{
    struct Case {
        const char *text;
        QStringList codes;
    } cases[] = {
        {"SN1\r\nSN2\r\n", {QStringLiteral("SN1"), QStringLiteral("SN2")}},
        {"\xEF\xBB\xBF条码,数量\nSN1,3\n", {QStringLiteral("SN1")}},           // a heading and its byte-order mark
        {"BarCode\tX\n SN1 \tY\n\n\n", {QStringLiteral("SN1")}},             // Tab cells, blank lines skipped
        {"SN1\n,no code\nSN2", {QStringLiteral("SN1"), QString(), QStringLiteral("SN2")}}, // an empty code keeps its row
        {"\"SN3\",a\r", {QStringLiteral("SN3")}},                                // quoted cell, a lone CR
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mdlBillLines::CodesOfScanFile(QString::fromUtf8(c.text)), c.codes);
    }
}

// On the Lines grid, gridC picks the kind (6→0, 7→1, 10→2, 28→9, 2105→6, 2207→5), and the unlisted
// 4242 falls back to 0. msgId 1162 turns gridC 6 into kind 7. The Left grid gives 3, and the
// Detail grid gives 8, or 10 when gridD is 92.
TEST(BillLineRules, PopupMenusByGridAndBill)
{
    using mdlBillLines::MenuGrid;
    struct KindCase {
        MenuGrid grid;
        int msgId, gridC, gridD, kind;
    } kinds[] = {{MenuGrid::Lines, 0, 6, 90, 0},    {MenuGrid::Lines, 1162, 6, 90, 7}, {MenuGrid::Lines, 0, 7, 90, 1},
                 {MenuGrid::Lines, 0, 10, 90, 2},   {MenuGrid::Lines, 0, 28, 90, 9},   {MenuGrid::Lines, 0, 2105, 90, 6},
                 {MenuGrid::Lines, 0, 2207, 90, 5}, {MenuGrid::Lines, 0, 4242, 90, 0}, {MenuGrid::Left, 0, 6, 90, 3},
                 {MenuGrid::Detail, 0, 6, 90, 8},   {MenuGrid::Detail, 0, 6, 92, 10}};
    for (const KindCase &c : kinds) {
        SCOPED_TRACE(c.gridC);
        EXPECT_EQ(mdlBillLines::PopupMenuKind(c.grid, c.msgId, c.gridC, c.gridD), c.kind);
    }
    // The helper flattens a menu to its ids, negating an id that begins a group, so one list
    // compares both order and grouping.
    const auto ids = [](int kind, int propType, int orderType, int hideBOM) {
        mdlBillLines::MenuContext ctx;
        ctx.propType = propType;
        ctx.orderType = orderType;
        ctx.hideBOM = hideBOM;
        QList<int> out;
        for (const auto &item : mdlBillLines::PopupMenuItems(kind, ctx))
            out << (item.beginGroup ? -item.id : item.id);
        return out;
    };
    // A negative id marks an item that starts a group.
    EXPECT_EQ(ids(0, 1, 31, 1), (QList<int>{1060, 1062, 1061, -1262, 1261, -31, 32, 38, 15}));
    EXPECT_EQ(ids(0, 1, 41, 0), (QList<int>{1060, 1062, 1061, -1262, 1261, 14, -31, 32, 38}));
    EXPECT_EQ(ids(0, 2, 71, 1), (QList<int>{1060, 1062, 1061, -1262, 1261, 38}));
    EXPECT_EQ(ids(2, 2, 71, 1), (QList<int>{11, 12, -13, 1261}));
    EXPECT_EQ(ids(9, 1, 56, 1), (QList<int>{1060, 1062, 1061, -1262, 1261, -33, 34, -31, 32}));
    EXPECT_EQ(ids(8, 1, 31, 1), (QList<int>{1126, 1127}));
    EXPECT_TRUE(ids(42, 1, 31, 1).isEmpty());
}

// The consumption menu follows the current line: refund only for a saved line that is neither refunded nor a refund,
// delete only for a new line, the time billing only for time-billed kinds, captioned by its state.
TEST(BillLineRules, ConsumptionMenuByLine)
{
    struct Case {
        const char *name;
        bool hasLine;
        int kind, stopJS;
        bool saved;
        double amount;
        int tdFlag;
        QStringList items;  // caption, "-" before an item that starts a group, "(x)" for a disabled one
    } cases[] = {
        {"caption row", false, 0, 0, false, 0, 0, {}},
        {"saved dish", true, 0, 0, true, 2, 0, {"增加消费", "消费退单", "消费赠单", "(删除消费)", "-(停止计时)", "-上移", "下移", "显示隐藏列"}},
        {"new dish", true, 0, 0, false, 2, 0, {"增加消费", "(消费退单)", "消费赠单", "删除消费", "-(停止计时)", "-上移", "下移", "显示隐藏列"}},
        {"refunded service", true, 1, 1, true, 1, 1, {"增加消费", "(消费退单)", "消费赠单", "(删除消费)", "-重新计时", "-上移", "下移", "显示隐藏列"}},
        {"refund line", true, 0, 0, true, -1, 1, {"增加消费", "(消费退单)", "消费赠单", "(删除消费)", "-(停止计时)", "-上移", "下移", "显示隐藏列"}},
        {"running room", true, 2, 0, true, 1, 0, {"增加消费", "消费退单", "消费赠单", "(删除消费)", "-停止计时", "-上移", "下移", "修改数量", "显示隐藏列"}},
        {"stopped kind 6", true, 6, 1, true, 1, 0, {"增加消费", "消费退单", "消费赠单", "(删除消费)", "-重新计时", "-上移", "下移", "显示隐藏列"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlBillLines::MenuContext ctx;
        ctx.hasLine = c.hasLine;
        ctx.lineKind = c.kind;
        ctx.lineStopJS = c.stopJS;
        ctx.lineSaved = c.saved;
        ctx.lineAmount = c.amount;
        ctx.lineTDFlag = c.tdFlag;
        QStringList items;
        // Each item is rendered as "-" when it starts a group, then its caption, bracketed when
        // disabled, matching the notation of the case table.
        for (const auto &item : mdlBillLines::PopupMenuItems(6, ctx))
            items << (item.beginGroup ? QStringLiteral("-") : QString()) + (item.enabled ? item.caption : QLatin1Char('(') + item.caption + QLatin1Char(')'));
        EXPECT_EQ(items, c.items);
    }
    // msgId 1164 leaves gridC 2105 at kind 6, unlike 1162, which turned gridC 6 into kind 7.
    EXPECT_EQ(mdlBillLines::PopupMenuKind(mdlBillLines::MenuGrid::Lines, 1164, 2105, 90), 6);
}

// The list holds "group:factor;" entries matched by exact, case-sensitive group name. A match
// returns its factor, otherwise the bill's factor applies. An entry without a colon never matches,
// and a last entry without a semicolon still counts (0.6). A factor that is not a number falls
// back to the bill's, and an empty group takes the first entry's 0.8.
TEST(BillLineRules, DiscountOfTheGoodsGroup)
{
    struct Case {
        const char *name;
        const char *group;
        double factor;
        const char *list;
        double agio;
    } cases[] = {
        {"group in the list", "饮料", 0.9, "食品:0.8;饮料:0.7;", 0.7},
        {"group not in the list", "烟酒", 0.9, "食品:0.8;饮料:0.7;", 0.9},
        {"empty list", "饮料", 0.95, "", 0.95},
        {"no colon after the group", "饮料", 0.9, "食品:0.8;饮料", 0.9},
        {"last entry without a semicolon", "饮料", 0.9, "食品:0.8;饮料:0.6", 0.6},
        {"entry that is no number keeps the bill's factor", "饮料", 0.9, "饮料:abc;", 0.9},
        {"empty group takes the first entry", "", 1, "食品:0.8;", 0.8},
        {"case counts", "Food", 0.9, "food:0.5;", 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(mdlBillLines::GroupAgio(QString::fromUtf8(c.group), c.factor, QString::fromUtf8(c.list)), c.agio);
    }
}

// Every user value becomes a ? parameter in the order its condition appears, seven in all. The
// code is trimmed. The Like value gets % and _ escaped with a backslash and is wrapped in %. The
// end date is bound as the next day and compared with <, so 31 March is included whole. Bad Name
// and the SKType field add nothing. FKType binds its attached value 2, not its text. unpaidOnly
// and settlementOrder add literal SQL only.
TEST(BillFinderQuery, StatementsBindEveryValue)
{
    mdlBillFinder::FinderFilter f;
    f.table = QStringLiteral("JXC_IOCK");
    f.orderType = 41;
    f.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    f.end = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    f.billMan = QStringLiteral("O'Brien");
    f.code = QStringLiteral(" XS'; Drop Table JXC_IOCK; -- ");
    f.auditIndex = 2;
    f.unpaidOnly = true;
    f.settlementOrder = true;
    f.showSql = true;
    f.fields = {{QStringLiteral("Remark"), 0, QStringLiteral("50%_off'"), false, {}},
                {QStringLiteral("SKType"), 0, QStringLiteral("1 Or 1=1"), false, {}},
                {QStringLiteral("FKType"), 1, QStringLiteral("现金"), true, QVariant(2)},
                {QStringLiteral("Bad Name"), 0, QStringLiteral("x"), false, {}}};
    const mdlBillFinder::BoundSql q = mdlBillFinder::BuildFinderSql(f);
    EXPECT_EQ(q.sql, QStringLiteral("Select * From JXC_IOCK Where OrderType=? And BillDate>=? And BillDate<? And CheckFlag=0 "
                                    "And BillMan=? And Code=? And (TotalPrice-YSFMoney-YTMoney)>0 And FlagE>-1 "
                                    "And Remark Like ? ESCAPE '\\' And FKType=? Order By CustomerCode, Customer, Vender, BillDate"));
    // ASSERT guards the indexing of params below.
    ASSERT_EQ(q.params.size(), 7);
    EXPECT_EQ(q.params[0].toInt(), 41);
    EXPECT_EQ(q.params[1].toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(q.params[2].toDate(), QDate(2026, 4, 1));  // the whole end day
    EXPECT_EQ(q.params[3].toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.params[4].toString(), QStringLiteral("XS'; Drop Table JXC_IOCK; --"));
    EXPECT_EQ(q.params[5].toString(), QStringLiteral("%50\\%\\_off'%"));
    EXPECT_EQ(q.params[6].toDouble(), 2.0);

    // With order type and dates left at their defaults and showSql off, only literal conditions
    // remain and nothing is bound. A bill man of 所有 or empty adds nothing. Audit index 1 adds
    // CheckFlag>0, and showVoided switches FlagE>-1 to FlagE=-1. unpaidOnly adds nothing on
    // JXC_Order.
    struct Case {
        const char *name;
        int audit;
        const char *man;
        bool voided;
        bool unpaid;
        const char *table;
        const char *tail;
    } cases[] = {{"all, valid", 0, "所有", false, false, "JXC_IOCK", " And FlagE>-1"},
                 {"audited, voided", 1, "", true, false, "JXC_IOCK", " And CheckFlag>0 And FlagE=-1"},
                 {"unpaid ignored elsewhere", 0, "", false, true, "JXC_Order", " And FlagE>-1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlBillFinder::FinderFilter g;
        g.table = QString::fromLatin1(c.table);
        g.auditIndex = c.audit;
        g.billMan = QString::fromUtf8(c.man);
        g.showVoided = c.voided;
        g.unpaidOnly = c.unpaid;
        g.showSql = false;
        g.fields = f.fields;  // a hidden panel adds nothing
        QVariantList params;
        EXPECT_EQ(mdlBillFinder::FinderConditions(g, params), QString::fromLatin1(c.tail));
        EXPECT_TRUE(params.isEmpty());
    }
}

// Only rows with a positive amount are marked. Consecutive marked rows of one party form a group,
// so A,A,B gives two groups and A,B,A three. Unmarked rows between do not break a run: A 10, B 0,
// A −3, A 5 give one group {0,3}. The total sums marked amounts, 15 there, and 0 when nothing is
// marked.
TEST(BillFinderQuery, SettlementGroupsFollowRunsOfOneParty)
{
    const auto row = [](const char *party, double amount) {
        mdlBillFinder::SettleRow r;
        r.party = QString::fromUtf8(party);
        // Building the code from party and amount gives each row in a case its own code, so
        // firstCode shows which row opened the group.
        r.code = r.party + QString::number(amount);
        r.amount = amount;
        return r;
    };
    struct Case {
        const char *name;
        QList<mdlBillFinder::SettleRow> rows;
        QList<QList<int>> groups;
        double total;
    } cases[] = {
        {"A,A,B", {row("A", 10), row("A", 20), row("B", 5)}, {{0, 1}, {2}}, 35},
        {"A,B,A", {row("A", 10), row("B", 20), row("A", 5)}, {{0}, {1}, {2}}, 35},
        {"unmarked rows between", {row("A", 10), row("B", 0), row("A", -3), row("A", 5)}, {{0, 3}}, 15},
        {"nothing marked", {row("A", 0), row("B", 0)}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double total = -1;
        const auto groups = mdlBillFinder::GroupSettlements(c.rows, &total);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (int i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].rows, c.groups[i]);
            EXPECT_EQ(groups[i].firstCode, c.rows[c.groups[i].first()].code);
        }
        EXPECT_DOUBLE_EQ(total, c.total);
    }
    // 1000 − 100 − 300 − 50 = 550, and 1000 − 100 − 850 − 50 = 0.
    EXPECT_DOUBLE_EQ(mdlBillFinder::UnpaidAmount(1000, 100, 300, 50), 550);
    EXPECT_DOUBLE_EQ(mdlBillFinder::UnpaidAmount(1000, 100, 850, 50), 0);
}

} // namespace

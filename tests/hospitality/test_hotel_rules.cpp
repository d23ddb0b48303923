// The steps that differ by product code, and the bill type of each stage of a consumption bill.
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelEdition.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlHotel;

// Each row gives a message number, the isHotel flag and a product code with the bill type
// GetHotelOrderListID must return. In the rows, 1164 gives a type ending in 03 and 1166 one ending
// in 05. Any nonzero isHotel, including -1, gives the 21 family whatever the product code. With
// isHotel 0, code 29 falls into the 26 family, as does 35. Messages 1162 and 1165 give 0.
TEST(HotelRules, BillTypeOfAStage)
{
    // The initializers below are positional, so these four fields must keep this order; swapping
    // two ints would still compile and silently test other meanings.
    const struct {
        int msg, isHotel, soft, id;
    } cases[] = {
        {1164, 0, 21, 2103}, {1166, 0, 21, 2105}, {1164, 0, 22, 2203}, {1166, 0, 22, 2205},
        {1164, 0, 24, 2403}, {1166, 0, 24, 2405}, {1164, 0, 26, 2603}, {1166, 0, 29, 2605},
        {1164, 0, 35, 2603}, {1166, 0, 35, 2605}, {1164, 1, 35, 2103}, {1166, 1, 22, 2105},
        {1166, -1, 24, 2105}, {1162, 0, 35, 0},   {1165, 1, 21, 0},
    };
    // The values streamed after the check name the failing row; a loop of EXPECT_EQ would
    // otherwise report only the line.
    for (const auto &c : cases)
        EXPECT_EQ(GetHotelOrderListID(c.msg, c.isHotel, c.soft), c.id) << c.msg << ' ' << c.isHotel << ' ' << c.soft;
}

// Per the rows, code 21 gives the room word and the Hotel table for both flags. Code 22 with
// isHotel 1 gives the dining-table word and CY_Table. Code 24 with isHotel 0 gives YL_Hotel. Codes
// 27, 29 and 35 with isHotel 0 give the hand-tag word and YL_SP.
TEST(HotelRules, ObjectWordAndTable)
{
    const struct {
        int soft, isHotel;
        const char *name, *table;
    } cases[] = {
        {21, 0, "房间", "Hotel"},    {21, 1, "房间", "Hotel"},   {22, 1, "餐桌", "CY_Table"}, {24, 1, "房间", "Hotel"},
        {24, 0, "房间", "YL_Hotel"}, {26, 1, "房间", "Hotel"},   {27, 0, "手牌", "YL_SP"},    {29, 0, "手牌", "YL_SP"},
        {35, 1, "房间", "Hotel"},    {35, 0, "手牌", "YL_SP"},
    };
    for (const auto &c : cases) {
        // One edition value feeds both helpers, so the word and the table in a row always come
        // from the same product code's settings.
        const HotelEdition &e = HotelEditionFor(c.soft);
        EXPECT_EQ(HotelObjName(e, c.isHotel), QString::fromUtf8(c.name)) << c.soft << ' ' << c.isHotel;
        EXPECT_EQ(HotelObjTable(e, c.isHotel), QString::fromUtf8(c.table)) << c.soft << ' ' << c.isHotel;
    }
}

// One row per code: every flag of the table, so a change of one branch shows here.
TEST(HotelRules, StepsByProductCode)
{
    // Initialized by position like the other tables: the field order must match the columns of
    // rows below, and a swapped pair of bools would compile unnoticed.
    struct Row {
        int soft;
        bool booking, daysAlways, dayPrice, relOper;
        double hold;
        bool minDel, minCheck, mergeRoom, forceRoom, changeDetailed, days, table;
    };
    // Code 1 appears in no other table here and expects every flag false with a hold of 0.02, the
    // same row as code 35.
    const Row rows[] = {
        {21, false, true, true, false, 1.2, true, true, false, true, true, true, false},
        {22, false, false, false, true, 0.02, true, true, false, false, false, false, true},
        {24, false, false, false, true, 0.02, true, true, true, false, false, false, false},
        {26, true, false, false, true, 0.02, false, false, false, false, false, false, false},
        {27, true, false, false, true, 0.02, false, false, false, false, false, false, false},
        {29, true, false, false, true, 1.2, false, true, false, false, true, false, false},
        {35, false, false, false, false, 0.02, false, false, false, false, false, false, false},
        {1, false, false, false, false, 0.02, false, false, false, false, false, false, false},
    };
    for (const auto &r : rows) {
        // The twelve checks below carry no message of their own; the trace adds the product code
        // to any failure among them.
        SCOPED_TRACE(r.soft);
        const HotelEdition &e = HotelEditionFor(r.soft);
        EXPECT_EQ(e.bookingMakesRoom, r.booking);
        EXPECT_EQ(e.openSetsDaysAlways, r.daysAlways);
        EXPECT_EQ(e.openPriceFromDay, r.dayPrice);
        EXPECT_EQ(e.openOffersRelOper, r.relOper);
        // holdDays is a double, and EXPECT_DOUBLE_EQ allows for the rounding of values such as
        // 0.02 that have no exact binary form.
        EXPECT_DOUBLE_EQ(e.holdDays, r.hold);
        EXPECT_EQ(e.removeMinConsumeFirst, r.minDel);
        EXPECT_EQ(e.checkoutMinConsumeCheck, r.minCheck);
        EXPECT_EQ(e.mergeUsesRoomTable, r.mergeRoom);
        EXPECT_EQ(e.saveForcesRoom, r.forceRoom);
        EXPECT_EQ(e.detailedRoomChange, r.changeDetailed);
        EXPECT_EQ(e.elapsedWithDays, r.days);
        EXPECT_EQ(e.tableLayout, r.table);
    }
}

// HotelApplies combines an edition flag with kdModal. relOperFromBox holds only for 22 and 29 with
// kdModal 0 and for 24 with kdModal 1. The room fee line holds for 21 with either kind, and for
// 24, 26 and 29 with kdModal 1. It never holds for 35.
TEST(HotelRules, StepsByObjectKind)
{
    const struct {
        int soft, kdModal;
        bool relOperFromBox, roomFee;
    } cases[] = {
        {21, 0, false, true}, {21, 1, false, true}, {22, 0, true, false}, {24, 1, true, true},
        {26, 0, false, false}, {26, 1, false, true}, {29, 0, true, false}, {29, 1, false, true},
        {35, 0, false, false}, {35, 1, false, false},
    };
    for (const auto &c : cases) {
        const HotelEdition &e = HotelEditionFor(c.soft);
        EXPECT_EQ(HotelApplies(e.relOperFromBox, c.kdModal), c.relOperFromBox) << c.soft << ' ' << c.kdModal;
        EXPECT_EQ(HotelApplies(e.roomFeeLine, c.kdModal), c.roomFee) << c.soft << ' ' << c.kdModal;
    }
}

TEST(HotelBillingSettings, DefaultsAndChecks)
{
    // The array has eleven entries, so the loop below reads past it if kHotelJFCount grows beyond
    // eleven.
    const char *defaults[] = {"06:00", "12:00", "18:00", "30", "1", "5", "00:00", "5", "20", "", ""};
    for (int i = 0; i < kHotelJFCount; ++i) {
        EXPECT_EQ(HotelJFDefault(i), QString::fromUtf8(defaults[i])) << i;
        // HotelJFCheck returns an empty optional for accepted text and the reason otherwise, so
        // EXPECT_FALSE here means each default passes its own check.
        EXPECT_FALSE(HotelJFCheck(i, HotelJFDefault(i))) << i;
        EXPECT_EQ(HotelJFSettingName(i), QStringLiteral("HotelJFSet%1").arg(i));
    }
    // Indexes 0, 1, 2 and 6 take H:MM times, with a one-digit hour accepted. They refuse 24:00,
    // 25:00 and minute 60, and accept text with spaces around it. Indexes 3, 4 and 8 take whole
    // numbers from 0 up, refusing letters, signs, fractions and a unit suffix. Empty text is
    // refused, and so is index 11.
    const struct {
        int index;
        const char *text;
        bool ok;
    } cases[] = {
        {0, "06:00", true}, {0, "6:30", true},  {0, "23:59", true}, {0, "00:00", true}, {0, "25:00", false},
        {0, "24:00", false}, {1, "12:60", false}, {2, "abc", false}, {6, "", false},    {6, " 18:00 ", true},
        {3, "30", true},    {3, "abc", false},  {3, "-5", false},   {3, "1.5", false},  {4, "0", true},
        {5, "", false},     {8, "0", true},     {8, "20分", false},  {11, "1", false},
    };
    for (const auto &c : cases) {
        const auto why = HotelJFCheck(c.index, QString::fromUtf8(c.text));
        EXPECT_EQ(!why.has_value(), c.ok) << c.index << ' ' << c.text;
        // The guard keeps HotelJFCaption from being asked for index 11, which may lie at or beyond
        // kHotelJFCount; for the others the reason must name the setting's caption.
        if (why && c.index < kHotelJFCount) {
            EXPECT_TRUE(why->contains(HotelJFCaption(c.index))) << why->toStdString();
        }
    }
    // Dereferencing is sound only because the table above already asserts that 25:00 is refused;
    // the reason must also quote the refused text.
    EXPECT_TRUE(HotelJFCheck(0, QStringLiteral("25:00"))->contains(QStringLiteral("25:00")));
}

// State -1 means no object is chosen. Per the rows, 1162 needs state 0 or 2, and 1163 and 1180
// need 0. 1164 through 1173 need 1. 1194 is allowed with or without an object, and 1001 is
// refused.
TEST(HotelDeskRules, CommandsByState)
{
    const struct {
        int msg;
        int state;  // -1: no object chosen
        bool allowed;
    } cases[] = {
        {1162, 0, true},  {1162, 2, true},  {1162, 1, false}, {1162, 3, false}, {1162, -1, false},
        {1163, 0, true},  {1163, 5, false}, {1164, 1, true},  {1164, 0, false}, {1165, 1, true},
        {1166, 1, true},  {1166, 3, false}, {1166, 6, false}, {1167, 1, true},  {1168, 1, true},
        {1171, 1, true},  {1171, 4, false}, {1173, 1, true},  {1173, 2, false}, {1180, 0, true},
        {1180, 1, false}, {1194, -1, true}, {1194, 4, true},  {1001, 0, false},
    };
    for (const auto &c : cases) {
        // A fresh object per row, so a state set by one case cannot reach the next.
        clsHotel h;
        h.Code = QStringLiteral("101");
        h.State = c.state;
        // A negative state passes nullptr instead of the object, which drives the no-selection
        // refusal.
        const clsHotel *object = c.state < 0 ? nullptr : &h;
        const QString why = HotelCommandRefusal(c.msg, object);
        // An empty refusal text means allowed; HotelCommandAllowed must agree with
        // HotelCommandRefusal on every row.
        EXPECT_EQ(why.isEmpty(), c.allowed) << c.msg << ' ' << c.state << ' ' << why.toStdString();
        EXPECT_EQ(HotelCommandAllowed(c.msg, object), c.allowed);
    }
    clsHotel open;
    open.Code = QStringLiteral("102");
    open.State = 1;
    // Without an object the refusal names the command in brackets and asks for a room or tag to be
    // chosen; with the wrong state it names the object's code and its current state name (3 is the
    // cleaning state).
    EXPECT_EQ(HotelCommandRefusal(1166, nullptr), QStringLiteral("【结账】需要先选择一个房间或手牌"));
    open.State = 3;
    EXPECT_EQ(HotelCommandRefusal(1166, &open), QStringLiteral("【结账】只能用于“开单”状态，102当前是“清洁”"));
    open.State = 1;
    open.ParentCode = QStringLiteral("101");
    // State 1 alone allows 1167 (see the table), so the refusal here comes from ParentCode being
    // set.
    EXPECT_FALSE(HotelCommandAllowed(1167, &open));
}

// Per the rows, 1162 gives 2103 or 2603 by isHotel, where GetHotelOrderListID gives 0 for that
// message. 1171 gives 2110 for a room but 2603 otherwise, and 1194 with isHotel 0 gives 2603.
TEST(HotelDeskRules, BillTypeOfADeskCommand)
{
    const struct {
        int msg, isHotel, soft, type;
    } cases[] = {
        {1162, 1, 35, 2103}, {1162, 0, 35, 2603}, {1166, 1, 35, 2105}, {1166, 0, 35, 2605}, {1171, 1, 35, 2110},
        {1171, 0, 35, 2603}, {1164, 0, 22, 2203}, {1166, 0, 24, 2405}, {1194, 0, 35, 2603},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotelDeskOrderType(c.msg, c.isHotel, c.soft), c.type) << c.msg << ' ' << c.isHotel << ' ' << c.soft;
}

}  // namespace

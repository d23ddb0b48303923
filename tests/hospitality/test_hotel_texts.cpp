// The texts of the object map: state names, time used (minute and hour boundaries), the over-time test, the
// cell text, the detail text layouts and the list of merged objects.
#include "hospitality/clsHotel.h"

#include <gtest/gtest.h>

namespace {

const QString CR = QStringLiteral("\r");

// Builds a moment on a fixed day of a fixed month, the day defaulting to 5, so a case crossing
// midnight passes day 6.
QDateTime at(int h, int m, int s = 0, int day = 5)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m, s));
}

// States 0 to 6 have names; 7 and -1 both give an empty string.
TEST(HotelTexts, StateNames)
{
    const struct {
        int state;
        const char *name;
    } cases[] = {{0, "可供"}, {1, "开单"}, {2, "预订"}, {3, "清洁"}, {4, "维修"}, {5, "保留"}, {6, "停用"}, {7, ""}, {-1, ""}};
    for (const auto &c : cases) {
        clsHotel h;
        h.State = c.state;
        EXPECT_EQ(h.GetStrState(), QString::fromUtf8(c.name)) << c.state;
    }
}

// GetYYTime counts whole minutes. For example, 1565 minutes is 1440 + 120 + 5, which lType 21
// writes as 1 day 2 hours 5 minutes, and 35 and 22 write with hours only. Seconds are cut from
// both ends, so 10:00:59 to 10:01:00 is one minute. Under a minute, or a begin time in the future,
// gives empty text.
TEST(HotelTexts, TimeUsed)
{
    const struct {
        const char *name;
        QDateTime begin, now;
        int lType;
        const char *text;
    } cases[] = {
        {"1565 minutes with days", at(10, 0), at(12, 5, 0, 6), 21, "1天2小时5分"},
        {"1565 minutes in hours", at(10, 0), at(12, 5, 0, 6), 35, "26小时5分"},
        {"five minutes, zero parts written", at(10, 0), at(10, 5), 21, "0天0小时5分"},
        {"59 minutes with days", at(10, 0), at(10, 59), 21, "0天0小时59分"},
        {"59 minutes, table edition", at(10, 0), at(10, 59), 22, "0小时59分"},
        {"an hour boundary", at(10, 0), at(11, 0), 35, "1小时0分"},
        {"a minute boundary counts, seconds do not", at(10, 0, 59), at(10, 1, 0), 35, "0小时1分"},
        {"59 seconds within one minute", at(10, 0, 0), at(10, 0, 59), 35, ""},
        {"in the future", at(11, 0), at(10, 0), 35, ""},
        {"a day boundary", at(23, 30), at(0, 30, 0, 6), 21, "0天1小时0分"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsHotel h;
        // BeginDate is stored as text in this format, which GetYYTime parses.
        h.BeginDate = c.begin.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(h.GetYYTime(c.lType, c.now), QString::fromUtf8(c.text));
    }
    // An empty BeginDate gives empty text and is filled with the passed moment; unparsable text
    // also gives empty text.
    clsHotel empty;
    EXPECT_EQ(empty.GetYYTime(35, at(9, 15)), QString());
    EXPECT_EQ(empty.BeginDate, QStringLiteral("2026-03-05 09:15:00"));
    clsHotel bad;
    bad.BeginDate = QStringLiteral("not a date");
    EXPECT_EQ(bad.GetYYTime(35, at(9, 15)), QString());
}

// Only an open (state 1) object with IsKTV set and booked hours in YZDays can be over time. The
// rows put the limit for 2 hours between 100 and 101 minutes.
TEST(HotelTexts, OverTime)
{
    const struct {
        const char *name;
        bool ktv;
        int state, hours;
        int minutesAgo;
        bool over;
    } cases[] = {
        {"101 minutes of two hours", true, 1, 2, 101, true},
        {"100 minutes of two hours", true, 1, 2, 100, false},
        {"not counted in hours", false, 1, 2, 500, false},
        {"not open", true, 2, 2, 500, false},
        {"no booked time", true, 1, 0, 500, false},
    };
    const QDateTime now = at(15, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsHotel h;
        h.IsKTV = c.ktv;
        h.State = c.state;
        h.YZDays = c.hours;
        // The begin time is now less minutesAgo minutes, written in the stored text format.
        h.BeginDate = now.addSecs(-60 * c.minutesAgo).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(h.IsOverTime(now), c.over);
    }
}

// Lines are joined by \r. Show 1 adds the state name and group; an empty name still leaves its
// line. The parent goes in as 主: plus its code, followed by customer and remark, with empty ones
// skipped. In these rows the hourly or full-day label follows HourJF only when show is 1 and state
// is 1.
TEST(HotelTexts, CellText)
{
    const struct {
        const char *name;
        int state, hourJF, show;
        const char *parent, *customer, *remark;
        QString text;
    } cases[] = {
        {"open hourly room", 1, 1, 1, "", "王明", "", QStringLiteral("8201\r开单\r标准间\r王明\r钟点房")},
        {"open day room with main and remark", 1, 0, 1, "8200", "王明", "VIP",
         QStringLiteral("8201\r开单\r标准间\r主:8200\r王明\rVIP\r全天房")},
        {"state without a name", 7, 0, 1, "", "", "", QStringLiteral("8201\r\r标准间")},
        {"without state", 1, 1, 0, "8200", "王明", "VIP", QStringLiteral("8201\r主:8200\r王明\rVIP")},
        {"available", 0, 0, 1, "", "", "", QStringLiteral("8201\r可供\r标准间")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsHotel h;
        h.Code = QStringLiteral("8201");
        h.GroupName = QStringLiteral("标准间");
        h.State = c.state;
        h.HourJF = c.hourJF;
        h.ParentCode = QString::fromUtf8(c.parent);
        h.Customer = QString::fromUtf8(c.customer);
        h.Remark = QString::fromUtf8(c.remark);
        EXPECT_EQ(h.GetCellText(c.show), c.text);
    }
}

// A child source stub: it records the view it was asked for when viewSeen is given and returns the
// fixed codes, ignoring the int argument.
HotelChildSource childrenOf(const QStringList &codes, QString *viewSeen = nullptr)
{
    return [codes, viewSeen](const QString &view, int) -> std::optional<QStringList> {
        if (viewSeen)
            *viewSeen = view;
        return codes;
    };
}

// Codes are joined by commas and FJCount set to their number. After the sixth code a comma and \r
// break the line, so six codes end with ",\r" and a seventh follows the break. An empty list sets
// FJCount to 0.
TEST(HotelTexts, ChildCodeList)
{
    const struct {
        QStringList codes;
        QString text;
        int count;
    } cases[] = {
        {{}, QString(), 0},
        {{QStringLiteral("8202"), QStringLiteral("8203"), QStringLiteral("8204")}, QStringLiteral("8202,8203,8204"), 3},
        {QStringList{"a", "b", "c", "d", "e", "f"}, QStringLiteral("a,b,c,d,e,f,\r"), 6},
        {QStringList{"a", "b", "c", "d", "e", "f", "g"}, QStringLiteral("a,b,c,d,e,f,\rg"), 7},
    };
    for (const auto &c : cases) {
        clsHotel h;
        h.FJCount = 99;
        EXPECT_EQ(h.GetChildCodeList(childrenOf(c.codes)), c.text);
        EXPECT_EQ(h.FJCount, c.count);
    }
    QString view;
    clsHotel room;
    // IsHotel 1 reads children from v_Hotel; a default object reads from v_YL_SP.
    room.IsHotel = 1;
    room.GetChildCodeList(childrenOf({}, &view));
    EXPECT_EQ(view, QStringLiteral("v_Hotel"));
    clsHotel tag;
    tag.GetChildCodeList(childrenOf({}, &view));
    EXPECT_EQ(view, QStringLiteral("v_YL_SP"));

    clsHotel failing;
    failing.FJCount = 4;
    // A source returning nullopt gives empty text and leaves FJCount at its old 4.
    EXPECT_EQ(failing.GetChildCodeList([](const QString &, int) { return std::optional<QStringList>(); }), QString());
    EXPECT_EQ(failing.FJCount, 4);
}

TEST(HotelTexts, DetailText)
{
    clsHotel base;
    base.Code = QStringLiteral("12");
    base.MinConsume = 300;
    base.Address = QStringLiteral("大厅");
    base.Customer = QStringLiteral("王明");
    base.Tel = QStringLiteral("139");
    base.RoomTel = QStringLiteral("8012");
    base.BeginDate = QStringLiteral("2026-03-05 10:00:00");
    base.EndDate = QStringLiteral("2026-03-06 12:00:00");
    base.RemainTimes = QStringLiteral("2026-03-05 18:00:00");
    base.PriceDay = 288;
    base.PriceHour = 40;
    base.Price = 259.2;
    base.YJMoney = 200;
    base.TotalPrice = 518.4;
    const QDateTime now = at(12, 5);
    const struct {
        const char *name;
        int lType, state, canHour;
        QStringList children;
        QString text;
    } cases[] = {
        {"free table", 22, 0, 0, {}, QStringLiteral("餐桌编号:12\r\r最低消费:300\r\r所在区域:大厅\r\r")},
        {"open table", 22, 1, 0, {},
         QStringLiteral("餐桌编号:12\r\r最低消费:300\r\r所在区域:大厅\r\r进店时间:2026-03-05 10:00:00\r\r已用时间:2小时5分\r\r应收金额:518.4\r\r")},
        {"booked table", 22, 2, 0, {},
         QStringLiteral("餐桌编号:12\r\r预定宾客:王明\r\r宾客电话:139\r\r预抵时间:2026-03-05 10:00:00\r\r保留时间:2026-03-05 18:00:00\r\r"
                        "最低消费:300\r\r所在区域:大厅\r\r")},
        {"free room", 35, 0, 0, {}, QStringLiteral("房间编号:12\r\r标准单价:288\r\r房间电话:8012\r\r所在区域:大厅\r\r")},
        {"booked room", 35, 2, 0, {},
         QStringLiteral("房间编号:12\r\r预定宾客:王明\r\r宾客电话:139\r\r房间电话:8012\r\r所在区域:大厅\r\r预抵时间:2026-03-05 10:00:00\r\r"
                        "预离时间:2026-03-06 12:00:00\r\r保留时间:2026-03-05 18:00:00\r\r")},
        {"open room without merged rooms", 35, 1, 0, {},
         QStringLiteral("房间编号:12\r\r宾客姓名:王明\r标准单价:288\r折后单价:259.2\r\r房间电话:8012\r所在区域:大厅\r\r"
                        "进店时间:2026-03-05 10:00:00\r已用时间:2小时5分\r\r已交押金:200\r应收金额:518.4\r\r全天房:518.4\r\r子房间号:\r")},
        {"open hourly room with one merged room", 21, 1, 1, {QStringLiteral("13")},
         QStringLiteral("房间编号:12\r\r宾客姓名:王明\r标准单价:288\r折后单价:259.2\r\r房间电话:8012\r所在区域:大厅\r\r"
                        "进店时间:2026-03-05 10:00:00\r已用时间:0天2小时5分\r\r已交押金:200\r应收金额:518.4\r\r钟点计费:518.4\r\r子房间号:13\r")},
        {"open room with two merged rooms", 35, 1, 0, {QStringLiteral("13"), QStringLiteral("14")},
         QStringLiteral("房间编号:12\r\r宾客姓名:王明\r标准单价:288\r折后单价:259.2\r\r房间电话:8012\r所在区域:大厅\r\r"
                        "进店时间:2026-03-05 10:00:00\r已用时间:2小时5分\r\r已交押金:200\r应收金额:518.4\r\r全天房:518.4\r\r"
                        "子房间号:13,14\r子房间数:2\r\r")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clsHotel h = base.Clone();
        // MinConsume is set on each copy, so the 最低消费 line shows 300 whatever Clone carries over.
        h.MinConsume = base.MinConsume;
        h.State = c.state;
        h.CanHourJF = c.canHour;
        // With begin 10:00 and now 12:05 the time used is 2小时5分, or 0天2小时5分 under lType 21.
        // CanHourJF 1 labels the amount as hourly instead of full day. Merged rooms follow 子房间号,
        // and the count line appears only with two or more.
        EXPECT_EQ(h.GetDetailText(c.lType, childrenOf(c.children), now), c.text);
    }
    // An open room with no BeginDate prints empty time lines and has BeginDate filled from now,
    // 12:05.
    clsHotel fresh = base.Clone();
    fresh.State = 1;
    fresh.BeginDate.clear();
    const QString t = fresh.GetDetailText(35, childrenOf({}), now);
    EXPECT_TRUE(t.contains(QStringLiteral("进店时间:\r已用时间:\r\r"))) << t.toStdString();
    EXPECT_EQ(fresh.BeginDate, QStringLiteral("2026-03-05 12:05:00"));
}

}  // namespace

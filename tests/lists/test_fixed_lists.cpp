// Every row of the built-in drop-down table: entries and their item data, whether the first entry is
// selected, whether the dictionary look-up follows; and the computed rows (years, months, hours).
#include "../db/QtPrint.h"

#include "lists/mdlSystemLists.h"

#include <QComboBox>
#include <QDate>

#include <gtest/gtest.h>

namespace {

// "text=data" per entry; data 0 when the entry has none.
QStringList fixedListEntries(const QComboBox &combo, int from)
{
    // Items before from are skipped, so callers pass 1 to leave out the seed item each case adds;
    // itemData goes through toInt, so an entry without data and one with data 0 both read as =0.
    QStringList out;
    for (int i = from; i < combo.count(); ++i)
        out << combo.itemText(i) + QLatin1Char('=') + QString::number(combo.itemData(i).toInt());
    return out;
}

} // namespace

// Each case runs one key of the fixed table through AddFixedList into a box that already holds one
// item. It then checks the appended entries, which index is current afterwards and the dictionary
// flag written back.
TEST(FixedLists, EveryRowOfTheTable)
{
    struct Case {
        const char *key;
        QStringList entries;
        // True when index 0 is current afterwards, false when the box keeps index -1.
        bool selectsFirst;
        // Value AddFixedList must write into its out flag; in this table only jcflag, jctype,
        // jcexecflag, execflag, agiotype, agioflag and htsftype set it.
        bool dictionary;
    } cases[] = {
        {"clgy", {"有=0", "无=0"}, false, false},
        {"authstatus", {"未提交/未通过=0", "等待办理=0", "办理审结=0"}, false, false},
        {"jffrom", {"上级调拨=0", "本级自筹=1"}, false, false},
        {"checkflag", {"未审核=0", "已审核=1"}, false, false},
        {"action", {"Login=1", "增加操作=2", "修改操作=2", "删除操作=2"}, false, false},
        {"jcstate", {"进行中=1", "已完成=2"}, false, false},
        {"dftpricetype", {"缺省售价=0", "价格1=1", "价格2=2", "最近客户售价=3"}, false, false},
        {"jsstate", {"闲=0", "忙=0", "休假=0"}, false, false},
        {"periodunit", {"日=0", "月=0", "年=0", "小时=0", "公里=0"}, true, false},
        {"bytype", {"一保=0", "二保=0"}, false, false},
        {"yxstate", {"正在运行=0", "结束=1"}, false, false},
        {"jhtype", {"固定时间循环=0", "按运转时间循环=1", "单次计划=2"}, false, false},
        {"jhstate", {"结束=0", "有效=1", "已过期计划=2", "今日计划=3", "明日计划=4", "30日内计划=5", "更长时间计划=6"}, false, false},
        {"fttype", {"按材料金额=0", "按产品数量=1", "手动分摊=2", "按耗用工时=3"}, false, false},
        {"rzstate", {"已经离店=0", "正在消费=1"}, false, false},
        {"sex", {"男=0", "女=0"}, true, false},
        {"mtltype", {"一般商品类=0", "菜品类(经营性)=3", "费用类=7"}, true, false},
        {"useflag", {"可用=0", "不可用=0"}, true, false},
        {"jstype", {"往来结算=0", "现款结算=1"}, true, false},
        {"jcflag", {"奖励=1", "惩罚=-1", "请假=-2"}, true, true},
        {"jctype", {"奖励=1", "惩罚=-1", "请假=-2"}, true, true},
        {"jcexecflag", {"计划=0", "执行=1", "取消=-1"}, true, true},
        {"execflag", {"计划=0", "执行=1", "取消=-1"}, true, true},
        {"sktype", {"应收款=0", "预收款=1", "预收冲应收=2", "应收转预收=3"}, true, false},
        {"fktype", {"应付款=0", "预付款=1", "预付冲应付=2", "应付转预付=3"}, true, false},
        {"zjtype", {"不计提折旧=0", "平均年限法=1", "年数总和法=2", "双倍余额法=3"}, true, false},
        {"zjmethod", {"不计提折旧=0", "平均年限法=1", "年数总和法=2", "双倍余额法=3"}, true, false},
        {"inouttype", {"入仓类=1", "出仓类=-1"}, true, false},
        {"invoicetype", {"收据=0", "普通发票=1", "增值税发票=2"}, true, false},
        {"agiotype", {" =-1"}, true, true},
        {"agioflag", {"1 不启用打折=0", "0 启用打折=1"}, true, true},
        {"zzcxtype", {"组装单=0", "拆卸单=1"}, true, false},
        {"tktype", {"冲抵往来=0", "退还货款=1"}, true, false},
        {"htsftype", {"收款=1", "付款=-1"}, true, true},
        {"zciotype", {"出库=-1", "入库=1"}, false, false},
        {"marrystate", {"未婚=0", "已婚=1", "离异=2"}, false, false},
        {"zzstate", {"在职=0", "离职=1", "复职=2"}, false, false},
        {"clcode", {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // One entry already there and nothing selected: "selects the first" means index 0 of all entries.
        QComboBox combo;
        combo.addItem(QStringLiteral("旧"));
        combo.setCurrentIndex(-1);
        // Seeding the flag with the opposite of the expected value shows that AddFixedList writes
        // it for every key rather than leaving it as it was.
        bool dictionary = !c.dictionary;
        // The number argument is 0 for every row here; ComputedRows shows it narrowing periodunit.
        ASSERT_TRUE(lwlists::AddFixedList(&combo, QString::fromLatin1(c.key), 0, dictionary));
        EXPECT_EQ(fixedListEntries(combo, 1), c.entries);
        EXPECT_EQ(combo.currentIndex(), c.selectsFirst ? 0 : -1);
        EXPECT_EQ(dictionary, c.dictionary);
    }
    // An unknown key reports false and leaves an empty box empty.
    QComboBox none;
    bool dictionary = false;
    EXPECT_FALSE(lwlists::AddFixedList(&none, QStringLiteral("nosuchkey"), 0, dictionary));
    EXPECT_EQ(none.count(), 0);
}

// Rows whose entries are computed: years from the current one, months, hours, and periodunit
// narrowed by its number argument. Each case starts from the same one-item box as
// EveryRowOfTheTable.
TEST(FixedLists, ComputedRows)
{
    const int year = QDate::currentDate().year();
    QStringList years, months, hours;
    // Thirteen years, from the current year through twelve after it, each entry carrying its year
    // as item data.
    for (int y = year; y <= year + 12; ++y)
        years << QString::number(y) + QLatin1Char('=') + QString::number(y);
    for (int m = 1; m <= 12; ++m)
        months << QString::number(m) + QLatin1Char('=') + QString::number(m);
    // Hours 0 through 24, zero-padded to two digits: h = 7 gives 07:00:00=7 and h = 24 gives
    // 24:00:00=24.
    for (int h = 0; h <= 24; ++h)
        hours << QStringLiteral("%1:00:00=%2").arg(h, 2, 10, QLatin1Char('0')).arg(h);
    struct Case {
        const char *key;
        int number;
        QStringList entries;
        bool selectsFirst;
        // tjmonth and gzmonth add the same twelve months; only gzmonth sets the dictionary flag.
        bool dictionary;
    } cases[] = {
        {"tjyear", 0, years, false, false},
        {"tjmonth", 0, months, false, false},
        {"gzmonth", 0, months, false, true},
        {"pointtimea", 0, hours, false, false},
        {"pointtimec", 0, hours, false, false},
        {"periodunit", 6060, {"小时=0", "公里=0"}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QComboBox combo;
        combo.addItem(QStringLiteral("旧"));
        combo.setCurrentIndex(-1);
        bool dictionary = !c.dictionary;
        // With number 6060, periodunit adds only 小时 and 公里, the last two of the five entries it
        // adds with 0.
        ASSERT_TRUE(lwlists::AddFixedList(&combo, QString::fromLatin1(c.key), c.number, dictionary));
        EXPECT_EQ(fixedListEntries(combo, 1), c.entries);
        EXPECT_EQ(combo.currentIndex(), c.selectsFirst ? 0 : -1);
        EXPECT_EQ(dictionary, c.dictionary);
    }
}

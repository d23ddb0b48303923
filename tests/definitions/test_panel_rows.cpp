// The shipped command-panel pages: every entry runs a command the panels' dispatcher carries out and has a
// picture in the program's icon set; each page the program opens has its entries and its report group.
#include "ShippedDb.h"
#include "core/mdlIcons.h"
#include "shell/mdlNavDispatch.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QRegularExpression>

namespace {

using lwtest::s;

TEST(PanelRows, EntriesNameDispatcherCommandsAndHaveIcons)
{
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    static const QRegularExpression key(QStringLiteral("^(\\d+)K$"));
    for (const char *table : {"ListViewPos", "ListRelViewPos"}) {
        for (const auto &r : cfg.rows(QStringLiteral("SELECT CurPage, Key, Name FROM ") + QLatin1String(table))) {
            const QString k = r[1].toString();
            SCOPED_TRACE(QStringLiteral("%1 page %2 key %3").arg(QLatin1String(table)).arg(r[0].toInt()).arg(k).toStdString());
            const auto m = key.match(k);
            ASSERT_TRUE(m.hasMatch());
            const mdlNav::NavEntry *entry = mdlNav::FindEntry(m.captured(1).toInt());
            ASSERT_NE(entry, nullptr) << "no command of the panels' dispatcher";
            EXPECT_NE(entry->family, mdlNav::NavFamily::Reserved) << "a reserved command does nothing";
            EXPECT_FALSE(r[2].toString().trimmed().isEmpty()) << "entry without a caption";
            EXPECT_TRUE(lwcore::HasIcon(k)) << "no icon of that key";
            EXPECT_FALSE(lwcore::IconForKey(k).pixmap(16, 16).isNull());
        }
    }
}

TEST(PanelRows, OpenedPagesHaveEntriesReportGroupAndTheLock)
{
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    struct Case {
        int page;
        const char *group;
    } cases[] = {{16, "物资管理"}, {18, "物品管理"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_GT(cfg.value(QStringLiteral("SELECT Count(*) FROM ListViewPos WHERE CurPage=%1").arg(c.page)).toInt(), 0);
        EXPECT_EQ(cfg.value(QStringLiteral("SELECT Name FROM AnlyList WHERE ID=%1 AND ParentID=0").arg(c.page)).toString(),
                  QString::fromUtf8(c.group));
        // The lock is reached from the panels only.
        EXPECT_EQ(cfg.value(QStringLiteral("SELECT Count(*) FROM ListRelViewPos WHERE CurPage=%1 AND Key='1906K'").arg(c.page))
                      .toInt(),
                  1);
        // Numbers 1..n in order, as the panel stores them.
        const auto nos = cfg.rows(QStringLiteral("SELECT No FROM ListViewPos WHERE CurPage=%1 ORDER BY No").arg(c.page));
        for (int i = 0; i < nos.size(); ++i)
            EXPECT_EQ(nos[i].value(0).toInt(), i + 1);
    }
}

TEST(PanelRows, TheSalesBillsLossesAndSuppliersAreReachedFromBothPages)
{
    // Nothing else leads to these commands: the navigation bar opens modules, the menus and tool bar hold none.
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    struct Case {
        int id;
        mdlNav::NavFamily family;
        int number;  // the bill type, or the module of the list
        const char *bill;  // the bill type's name, found again in 单据查询; empty: a list
    } cases[] = {
        {1083, mdlNav::NavFamily::NewBill, 2, "销售订单"},
        {1084, mdlNav::NavFamily::NewBill, 41, "销售出库单"},
        {1086, mdlNav::NavFamily::NewBill, 42, "销售退货单"},
        {1080, mdlNav::NavFamily::NewBill, 33, "采购退货单"},
        {1089, mdlNav::NavFamily::NewBill, 44, "报损单"},
        {1243, mdlNav::NavFamily::RecordList, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const mdlNav::NavEntry *entry = mdlNav::FindEntry(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->family, c.family);
        EXPECT_EQ(entry->number, c.number);
        for (int page : {16, 18})
            EXPECT_EQ(cfg.value(QStringLiteral("SELECT Count(*) FROM ListViewPos WHERE CurPage=%1 AND Key='%2K'").arg(page).arg(c.id))
                          .toInt(),
                      1)
                << "page " << page;
        if (*c.bill)
            EXPECT_EQ(cfg.value(QStringLiteral("SELECT Name FROM OrderList WHERE ID=%1 AND IsHide=0").arg(c.number)).toString(),
                      QString::fromUtf8(c.bill));
        else
            EXPECT_EQ(cfg.value(QStringLiteral("SELECT Name FROM SoftParm WHERE SoftID=%1").arg(c.number)).toString(),
                      QStringLiteral("供应商"));
    }
}

} // namespace

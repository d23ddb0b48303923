// The row cache of record sets: a released set leaves only a small, fixed amount of memory behind on its
// thread, whatever its size, and what is kept serves the next set with the right values.
#include "platform/db/RowSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

constexpr std::size_t kMostKeptBytes = std::size_t(4) << 20;

std::shared_ptr<lwdb::RowSet> filledRowSet(int rows, int cols, int textBytes)
{
    auto rs = std::make_shared<lwdb::RowSet>();
    rs->columns.resize(std::size_t(cols) + 1);
    rs->columnsDone();
    const std::string text(std::size_t(textBytes), 'x');
    for (int r = 0; r < rows; ++r) {
        rs->beginRow();
        for (int c = 0; c < cols; ++c)
            rs->addInt(qint64(r) * cols + c);
        rs->addText(text.data(), int(text.size()));
    }
    rs->rowsDone();
    return rs;
}

} // namespace

TEST(RowSetMemory, AReleasedSetLeavesASmallFixedAmountBehind)
{
    struct Case {
        const char *what;
        int rows;
        int cols;
        int textBytes;
    };
    const Case cases[] = {
        {"a few rows", 10, 12, 20},
        {"100,000 x 12 numbers", 100000, 12, 0},
        {"300,000 rows with 40-byte texts", 300000, 4, 40},
        {"rows with large texts", 2000, 2, 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        filledRowSet(c.rows, c.cols, c.textBytes).reset();
        EXPECT_LE(lwdb::RowSet::pooledBytes(), kMostKeptBytes);
    }
}

TEST(RowSetMemory, KeptBlocksServeTheNextSetWithItsOwnValues)
{
    // The first set leaves blocks behind; the second reuses them and must read its own values only.
    filledRowSet(50000, 12, 30).reset();
    EXPECT_GT(lwdb::RowSet::pooledBytes(), 0u);
    auto rs = filledRowSet(40000, 3, 5);
    for (int r : {0, 1, 20000, 39999}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rs->value(r, 0).toLongLong(), qint64(r) * 3);
        EXPECT_EQ(rs->value(r, 2).toLongLong(), qint64(r) * 3 + 2);
        EXPECT_EQ(rs->value(r, 3).toString(), QStringLiteral("xxxxx"));
    }
}

TEST(RowSetMemory, EachThreadKeepsNoMoreThanTheSmallAmount)
{
    std::size_t keptThere = 0;
    std::thread worker([&keptThere] {
        filledRowSet(200000, 12, 10).reset();
        keptThere = lwdb::RowSet::pooledBytes();
    });
    worker.join();
    EXPECT_LE(keptThere, kMostKeptBytes);
}

// The row cache of record sets: a released set leaves only a small, fixed amount of memory behind on its
// thread, whatever its size, and what is kept serves the next set with the right values.
#include "platform/db/RowSet.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// Upper bound the tests allow for the bytes a thread keeps after its sets are released: 4 << 20 is
// 4,194,304 bytes, that is 4 MiB.
constexpr std::size_t kMostKeptBytes = std::size_t(4) << 20;

// Builds a set with cols integer columns and one extra text column; row r holds the numbers r*cols
// up to r*cols+cols-1 and then textBytes 'x' characters, so row 2 of a 3-column set holds 6, 7, 8
// and the text.
std::shared_ptr<lwdb::RowSet> filledRowSet(int rows, int cols, int textBytes)
{
    auto rs = std::make_shared<lwdb::RowSet>();
    // One column more than cols for the text added after the numbers of each row; columnsDone
    // follows the sizing and comes before any row is begun.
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
    // The cases span a tiny set, many numbers, many short texts and few very large texts, so the
    // bound must hold whichever of them fills the memory.
    const Case cases[] = {
        {"a few rows", 10, 12, 20},
        {"100,000 x 12 numbers", 100000, 12, 0},
        {"300,000 rows with 40-byte texts", 300000, 4, 40},
        {"rows with large texts", 2000, 2, 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Dropping the only owner releases the set at once, so pooledBytes is read on this thread
        // after its memory went back.
        filledRowSet(c.rows, c.cols, c.textBytes).reset();
        EXPECT_LE(lwdb::RowSet::pooledBytes(), kMostKeptBytes);
    }
}

TEST(RowSetMemory, KeptBlocksServeTheNextSetWithItsOwnValues)
{
    // The first set leaves blocks behind; the second reuses them and must read its own values only.
    filledRowSet(50000, 12, 30).reset();
    // A nonzero amount shows something was kept, so the second set really runs on reused blocks.
    EXPECT_GT(lwdb::RowSet::pooledBytes(), 0u);
    // Its layout differs from the first set (3 numbers and a 5-byte text), so a value left from
    // the first set would show as a wrong number; in row 20000 column 0 must hold 60000 and column
    // 2 must hold 60002.
    auto rs = filledRowSet(40000, 3, 5);
    // The first rows, a middle row and the last row.
    for (int r : {0, 1, 20000, 39999}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rs->value(r, 0).toLongLong(), qint64(r) * 3);
        EXPECT_EQ(rs->value(r, 2).toLongLong(), qint64(r) * 3 + 2);
        // Column 3 is the extra text column of filledRowSet.
        EXPECT_EQ(rs->value(r, 3).toString(), QStringLiteral("xxxxx"));
    }
}

TEST(RowSetMemory, EachThreadKeepsNoMoreThanTheSmallAmount)
{
    std::size_t keptThere = 0;
    // The kept amount is per thread, so it is read inside the worker and handed out through
    // keptThere; join orders that write before the check reads it.
    std::thread worker([&keptThere] {
        filledRowSet(200000, 12, 10).reset();
        keptThere = lwdb::RowSet::pooledBytes();
    });
    worker.join();
    EXPECT_LE(keptThere, kMostKeptBytes);
}

TEST(RowSetTyped, EveryCellReadWithoutAVariantIsTheValueItGives)
{
    // Every stored kind under every column type: readTyped must tell the very value value() makes, so that
    // a bulk reader taking cells this way shows what one taking QVariants shows.
    namespace T = lwdb::AdoType;
    // 0 gives a column without a type; with the layer's type codes beside it, each stored kind
    // meets each conversion by column type.
    const int types[] = {0,        T::SmallInt, T::Integer, T::TinyInt,  T::UnsignedTinyInt, T::BigInt,
                         T::Single, T::Double,  T::Currency, T::Decimal, T::Numeric,         T::Boolean,
                         T::Date,   T::DbDate,  T::DbTime,   T::DbTimeStamp, T::VarChar,     T::VarWChar,
                         T::LongVarWChar, T::LongVarBinary};
    // Dates, date-times, booleans with spaces and mixed case, non-Latin text, the empty text,
    // numbers, plain words, a repeated word and an impossible date, so that every conversion by
    // type meets texts it accepts and texts it refuses.
    const char *const texts[] = {"2024-01-15", "2024-02-10 08:30:00", "2024-01-31 00:00:00", "true", " False ",
                                 "螺丝", "", "123", "1.5", "abc", "abd", "abd", "2024-13-45"};
    lwdb::RowSet rs;
    rs.columns.resize(std::size(types));
    for (std::size_t c = 0; c < std::size(types); ++c)
        rs.columns[c].adoType = types[c];
    rs.columnsDone();
    // Begins one row and calls add once per column, so every column of that row stores the same
    // value.
    const auto row = [&](const std::function<void()> &add) {
        rs.beginRow();
        for (std::size_t c = 0; c < std::size(types); ++c)
            add();
    };
    row([&] { rs.addNull(); });
    row([&] { rs.addInt(7); });
    row([&] { rs.addInt(0); });
    row([&] { rs.addInt(qint64(1) << 40); });
    row([&] { rs.addReal(2.5); });
    row([&] { rs.addReal(0.0); });
    // One row per text; t is captured by reference, which holds because the row is filled before
    // the loop moves on.
    for (const char *t : texts)
        row([&] { rs.addText(t, int(std::strlen(t))); });
    row([&] { rs.addBlob("\x01\x02", 2); });
    rs.rowsDone();

    // With one cell reused, a part left from an earlier cell would show up as a mismatch wherever
    // readTyped does not overwrite the part its kind uses.
    lwdb::TypedCell cell; // reused from cell to cell, as the grid's loader does
    for (int r = 0; r < rs.rowCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column type " << types[c]);
            // value() is the reference; the kind readTyped chooses decides which QVariant type and
            // which cell field are compared.
            const QVariant want = rs.value(r, c);
            rs.readTyped(r, c, cell);
            using K = lwdb::TypedCell::Kind;
            switch (cell.kind) {
            case K::Null:
                EXPECT_FALSE(want.isValid());
                break;
            case K::Int:
                // An Int cell may match a 32-bit or a 64-bit QVariant, as value() can give either.
                EXPECT_TRUE(want.typeId() == QMetaType::Int || want.typeId() == QMetaType::LongLong) << want.typeName();
                EXPECT_EQ(want.toLongLong(), cell.i);
                break;
            case K::Real:
                EXPECT_EQ(want.typeId(), QMetaType::Double) << want.typeName();
                EXPECT_EQ(want.toDouble(), cell.d);
                break;
            case K::Text:
                EXPECT_EQ(want.typeId(), QMetaType::QString) << want.typeName();
                EXPECT_EQ(want.toString(), cell.text);
                // Null-ness is compared too, so an empty text and a null text are told apart.
                EXPECT_EQ(want.toString().isNull(), cell.text.isNull());
                break;
            case K::Date:
                EXPECT_EQ(want.typeId(), QMetaType::QDate) << want.typeName();
                EXPECT_EQ(want.toDate(), cell.date);
                break;
            // Other holds kinds without a field of their own; the QVariant it carries must equal
            // value()'s in type and content.
            case K::Other:
                EXPECT_EQ(want.typeId(), cell.other.typeId());
                EXPECT_EQ(want, cell.other);
                break;
            }
        }
    }
}

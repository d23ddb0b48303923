#pragma once
// RowSet: the materialised rows of one query, shared by a Recordset and its clones.
//
// Role: engines fill it (columns first, then rows cell by cell through the builder calls); record sets
//       read and change it. Cells are kept compactly (integers, reals, and the bytes of texts and blobs
//       in one arena) and converted to a QVariant of the column's type when read, so opening a large
//       result costs little more than stepping through it.
//       Write-back information (the table, its key columns or rowid) is filled by the engine when every
//       column of the result that comes from a table comes from the same one.
// Threading: owned by the UI thread; not thread-safe.
// Error contract: accessors take valid indexes (the Recordset checks them); nothing throws here.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lwdb {

// ADO data type codes reported by Field::Type.
namespace AdoType {
constexpr int SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7, Boolean = 11,
              Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17, BigInt = 20, Numeric = 131, DbDate = 133,
              DbTime = 134, DbTimeStamp = 135, VarChar = 200, VarWChar = 202, LongVarWChar = 203,
              LongVarBinary = 205;
}

// The ADO code of a declared column type (INTEGER -> 3, VARCHAR(50) -> 202, DATETIME -> 7, ...),
// 0 when the declaration names no type (an expression column: the caller derives it from the values).
// *size receives the declared length of a VARCHAR(n)/CHAR(n)/TEXT(n) (0 otherwise).
int adoTypeFromDeclared(const QString &declaredType, int *size = nullptr);

struct Column {
    QString name;          // as the statement names it (alias or column name)
    QString declaredType;  // the column's declared type, empty for expressions
    int adoType = AdoType::VarWChar;
    int definedSize = 0;   // n of VARCHAR(n); 0 = no limit
    QString table;         // the table the value comes from (empty for expressions)
    QString origin;        // the column's name in that table
    bool isKey = false;    // part of the table's primary key (or the rowid)
    bool hidden = false;   // added by the layer for write-back (a rowid); not shown as a field
    bool writable = false; // a column of the write-back table
};

// A cell's value as RowSet::value types it, for bulk readers that would only take a QVariant apart again:
// the usual kinds come without one (an integer of any width, a real, a text, a date without a time),
// everything else (Yes/No, a date with a time, numbers in a text column, blobs) as `other`.
struct TypedCell {
    enum class Kind : std::uint8_t { Null, Int, Real, Text, Date, Other };
    Kind kind = Kind::Null;
    qint64 i = 0;
    double d = 0;
    QString text;
    QDate date;
    QVariant other;
    // Where `text` was read from: a cell with the same bytes in the same row set shares it instead of
    // decoding them again (units, categories, departments repeat down a list).
    quint64 textSet = 0;
    const char *textBytes = nullptr;
    std::uint32_t textLen = 0;
};

class RowSet {
public:
    enum class CellKind : std::uint8_t { Null, Int, Real, Text, Blob };

    RowSet();
    ~RowSet();
    RowSet(const RowSet &) = delete;
    RowSet &operator=(const RowSet &) = delete;

    // --- columns ---
    std::vector<Column> columns;
    int columnCount() const { return int(columns.size()); }
    // Visible columns (not hidden) in order; field index -> column index.
    const std::vector<int> &visibleColumns() const { return m_visible; }
    // Index of the visible column named `name` (case-insensitive), -1 when none.
    int findColumn(const QString &name) const;
    // Call after the columns are set (builds the name index).
    void columnsDone();

    // --- building (engines) ---
    void reserveRows(int n);
    void beginRow();
    void addNull();
    void addInt(qint64 v);
    void addReal(double v);
    void addText(const char *utf8, int len);
    void addBlob(const void *data, int len);
    // After the last row: derives the ADO type of expression columns from their values (integers -> 3,
    // or 20 beyond 32 bits; reals -> 5; texts that are all ISO dates -> 7; other texts -> 202; blobs -> 205).
    void rowsDone();

    // --- reading and changing ---
    int rowCount() const { return m_rowCount; }
    CellKind kind(int row, int col) const { return cell(row, col).kind; }
    // The value typed by the column's ADO type: integers -> int/qlonglong, reals -> double, Yes/No -> bool,
    // dates -> QDate when stored without a time, else QDateTime (a stored text that is no date comes back
    // as text), texts -> QString (empty text distinct from null), blobs -> QByteArray; Null -> QVariant().
    QVariant value(int row, int col) const;
    // The same value into `out` (see TypedCell); `out` may be reused from cell to cell.
    void readTyped(int row, int col, TypedCell &out) const;
    // The raw stored value (no typing by the column): what an engine binds when it writes a key back.
    QVariant rawValue(int row, int col) const;
    qint64 byteSize(int row, int col) const;  // length in bytes of a text or blob, of the text of a number
    // Stores a value already converted for the column (see Recordset): bool -> -1/0, dates -> ISO text.
    void setValue(int row, int col, const QVariant &v);
    int appendRow();  // a row of nulls; returns its index
    bool isDeleted(int row) const { return m_deleted[std::size_t(row)]; }
    void markDeleted(int row);
    void unmarkDeleted(int row);
    int liveRowCount() const { return m_rowCount - m_deletedCount; }
    int deletedCount() const { return m_deletedCount; }

    // --- write-back (filled by the engine) ---
    QString writeTable;       // empty: the rows cannot be written back (joins, expressions only)
    QString readOnlyReason;   // why, for the error text
    bool keyIsRowid = false;  // the key is the hidden rowid column
    std::vector<int> keyColumns;  // column indexes of the key
    bool detached = false;    // changes stay in memory
    // A number unique to this row set in the process (engines key their prepared write-back on it).
    const quint64 serial;

    // Bytes of released row sets kept by this thread for the next ones (a small, fixed amount at most).
    static std::size_t pooledBytes();

private:
public:
    // One stored value: a kind, a length and either the number or where the bytes are. Trivial, so that a
    // block of them is allocated without touching it.
    struct Cell {
        CellKind kind;
        std::uint32_t len;
        union {
            qint64 i;
            double d;
            std::uint64_t off;
        };
    };

private:
    static Cell nullCell()
    {
        Cell c;
        c.kind = CellKind::Null;
        c.len = 0;
        c.i = 0;
        return c;
    }
    // Cells and bytes live in fixed blocks: growing never copies what is stored.
    static constexpr std::size_t kCellBlockBits = 15;  // 32K cells of 16 bytes per block
    static constexpr std::size_t kCellBlock = std::size_t(1) << kCellBlockBits;
    static constexpr std::size_t kByteBlock = std::size_t(1) << 20;
    const Cell &cell(int row, int col) const
    {
        const std::size_t i = std::size_t(row) * m_stride + std::size_t(col);
        return m_cellBlocks[i >> kCellBlockBits][i & (kCellBlock - 1)];
    }
    Cell &cell(int row, int col)
    {
        const std::size_t i = std::size_t(row) * m_stride + std::size_t(col);
        return m_cellBlocks[i >> kCellBlockBits][i & (kCellBlock - 1)];
    }
    void pushCell(const Cell &c)
    {
        if ((m_cellCount & (kCellBlock - 1)) == 0 && (m_cellCount >> kCellBlockBits) == m_cellBlocks.size())
            m_cellBlocks.push_back(takeCellBlock());
        m_cellBlocks[m_cellCount >> kCellBlockBits][m_cellCount & (kCellBlock - 1)] = c;
        ++m_cellCount;
    }
    std::uint64_t storeBytes(const char *data, std::size_t len);
    // Blocks are recycled between record sets of a thread, so that a query's rows land in memory that is
    // already mapped.
    static std::unique_ptr<Cell[]> takeCellBlock();
    static std::unique_ptr<char[]> takeByteBlock();
    const char *bytesAt(std::uint64_t ref) const { return m_byteBlocks[std::size_t(ref >> 32)].get() + (ref & 0xffffffffu); }
    QVariant typed(const Cell &c, const Column &col) const;

    std::vector<std::unique_ptr<Cell[]>> m_cellBlocks;
    std::size_t m_cellCount = 0;
    std::vector<std::unique_ptr<char[]>> m_byteBlocks;
    std::vector<bool> m_byteBlockFull;  // a block of the standard size (may be recycled)
    std::size_t m_byteUsed = 0;  // in the last byte block
    std::vector<bool> m_deleted;
    std::vector<int> m_visible;
    std::vector<std::pair<QString, int>> m_nameIndex;  // lower-cased name -> visible index, sorted
    std::size_t m_stride = 0;
    int m_rowCount = 0;
    int m_deletedCount = 0;
};

} // namespace lwdb

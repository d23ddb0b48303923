/*
 * Stores the rows of one query result compactly and types each value only when it is read. Engines
 * call columnsDone, then for each row beginRow plus one add call per column, then rowsDone;
 * readers use value, readTyped or rawValue, and setValue, appendRow and the delete marks change
 * rows in place. Each cell is a Cell in blocks of 32,768, found at row × stride + column, while
 * the bytes of texts and blobs sit in 1 MiB byte blocks reached through a 64-bit block-and-offset
 * reference, so stored data never moves as the set grows. When a row set is destroyed it hands a
 * few standard blocks to a per-thread pool, and later row sets on that thread draw from it.
 */
#include "platform/db/RowSet.h"

#include "platform/db/ValueText.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace lwdb {

namespace {

// One spelling of a declared type and its ADO code. The whole first word of the declaration must
// equal the name, so DATE does not match DATETIME; the table is searched front to back and the
// first equal name wins.
struct DeclaredTypeEntry {
    const char *name;
    int ado;
};

// Declared column types of the shipped schema and the ADO code each reports.
constexpr DeclaredTypeEntry kDeclaredTypes[] = {
    {"INTEGER", AdoType::Integer},   {"INT", AdoType::Integer},        {"LONG", AdoType::Integer},
    {"COUNTER", AdoType::Integer},   {"AUTOINCREMENT", AdoType::Integer}, {"SERIAL", AdoType::Integer},
    {"INT4", AdoType::Integer},      {"SMALLINT", AdoType::SmallInt}, {"INT2", AdoType::SmallInt},
    {"SHORT", AdoType::SmallInt},    {"TINYINT", AdoType::UnsignedTinyInt}, {"BYTE", AdoType::UnsignedTinyInt},
    {"BIGINT", AdoType::BigInt},     {"INT8", AdoType::BigInt},       {"BIGSERIAL", AdoType::BigInt},
    {"FLOAT", AdoType::Single},      {"SINGLE", AdoType::Single},     {"FLOAT4", AdoType::Single},
    {"REAL", AdoType::Double},       {"DOUBLE", AdoType::Double},     {"FLOAT8", AdoType::Double},
    {"MONEY", AdoType::Currency},    {"CURRENCY", AdoType::Currency}, {"NUMERIC", AdoType::Numeric},
    {"DECIMAL", AdoType::Numeric},   {"DATETIME", AdoType::Date},     {"DATE", AdoType::Date},
    {"SMALLDATETIME", AdoType::Date}, {"TIMESTAMP", AdoType::DbTimeStamp}, {"YESNO", AdoType::Boolean},
    {"BOOLEAN", AdoType::Boolean},   {"BOOL", AdoType::Boolean},      {"BIT", AdoType::Boolean},
    {"LOGICAL", AdoType::Boolean},   {"VARCHAR", AdoType::VarWChar},  {"CHAR", AdoType::VarWChar},
    {"NVARCHAR", AdoType::VarWChar}, {"NCHAR", AdoType::VarWChar},    {"CHARACTER", AdoType::VarWChar},
    {"CITEXT", AdoType::VarWChar},   {"STRING", AdoType::VarWChar},   {"TEXT", AdoType::LongVarWChar},
    {"MEMO", AdoType::LongVarWChar}, {"LONGTEXT", AdoType::LongVarWChar}, {"NTEXT", AdoType::LongVarWChar},
    {"CLOB", AdoType::LongVarWChar}, {"BLOB", AdoType::LongVarBinary}, {"LONGBINARY", AdoType::LongVarBinary},
    {"IMAGE", AdoType::LongVarBinary}, {"BYTEA", AdoType::LongVarBinary}, {"VARBINARY", AdoType::LongVarBinary},
    {"BINARY", AdoType::LongVarBinary}, {"OLEOBJECT", AdoType::LongVarBinary},
};

} // namespace

// Matches the upper-cased first word against kDeclaredTypes, then falls back to substring tests;
// the parenthesised length is kept only for text types. Traces: 'varchar(50)' gives 202 with size
// 50; 'DECIMAL(10,2)' reads 10 but returns 131 with size 0; 'DATETIME2' misses the table, contains
// none of INT, CHAR, CLOB, TEXT, BLOB, REAL, FLOA or DOUB, and gives 7 through DATE; 'GUID' gives
// 131.
int adoTypeFromDeclared(const QString &declaredType, int *size)
{
    // Clearing size first leaves it defined on every return path, including the empty declaration.
    if (size)
        *size = 0;
    // Trimming and upper-casing make ' integer ' compare equal to the table's INTEGER.
    const QString decl = declaredType.trimmed().toUpper();
    if (decl.isEmpty())
        return 0;
    // The first word names the type ("DOUBLE PRECISION", "VARCHAR(50)", "CHARACTER VARYING(20)").
    int end = 0;
    // The word stops at the first character that is not a letter, digit or underscore, so 'DOUBLE
    // PRECISION' gives DOUBLE and 'VARCHAR(50)' gives VARCHAR.
    while (end < decl.size() && (decl[end].isLetterOrNumber() || decl[end] == QLatin1Char('_')))
        ++end;
    const QString word = decl.left(end);
    // Only the first number inside the parentheses counts, and with no ')' the rest of the text is
    // read. A length that is not a number, such as (MAX), leaves hasLength false and size 0.
    const int open = decl.indexOf(QLatin1Char('('));
    bool hasLength = false;
    if (open >= 0) {
        const int close = decl.indexOf(QLatin1Char(')'), open);
        const QString inside = decl.mid(open + 1, close < 0 ? -1 : close - open - 1);
        const int n = inside.section(QLatin1Char(','), 0, 0).trimmed().toInt(&hasLength);
        if (size && hasLength)
            *size = n;
    }
    // Access spells a short text TEXT(n); TEXT without a length is a memo.
    if (word == QLatin1String("TEXT") && hasLength)
        return AdoType::VarWChar;
    for (const auto &e : kDeclaredTypes) {
        if (word == QLatin1String(e.name)) {
            // Only VarWChar keeps the parsed length: CHARACTER VARYING(20) returns 202 with size
            // 20, while NUMERIC(8) returns 131 with size 0.
            if (size && e.ado != AdoType::VarWChar)
                *size = 0;
            return e.ado;
        }
    }
    // Other spellings by SQLite's affinity rules.
    if (size)
        *size = 0;
    // The tests run in this order, so any name containing INT becomes 3 before the others are
    // tried ('POINT' gives 3), and CHAR or CLOB is tested before TEXT.
    if (decl.contains(QLatin1String("INT")))
        return AdoType::Integer;
    if (decl.contains(QLatin1String("CHAR")) || decl.contains(QLatin1String("CLOB")))
        return AdoType::VarWChar;
    if (decl.contains(QLatin1String("TEXT")))
        return AdoType::LongVarWChar;
    if (decl.contains(QLatin1String("BLOB")))
        return AdoType::LongVarBinary;
    if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA")) || decl.contains(QLatin1String("DOUB")))
        return AdoType::Double;
    if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME")))
        return AdoType::Date;
    // Any declaration that no test matches is reported as Numeric (131); only an empty declaration
    // gives 0.
    return AdoType::Numeric;
}

namespace {

// Recycled blocks of the thread: at most this many of each kind are kept (2 MiB in all), enough for the
// many small record sets of a screen; the blocks of a large set go back to the allocator when it is
// released, so a report of 100,000 rows does not leave tens of MiB behind on every thread that read one.
constexpr std::size_t kPoolCellBlocks = 2;  // 2 x 512 KiB
constexpr std::size_t kPoolByteBlocks = 1;  // 1 x 1 MiB

// The free blocks of one thread. A RowSet takes blocks from, and returns them to, the pool of
// whichever thread runs the call.
struct RowSetBlockPool {
    std::vector<std::unique_ptr<RowSet::Cell[]>> cells;
    std::vector<std::unique_ptr<char[]>> bytes;
};

// Counts up from 1 across all threads, so a default TypedCell, whose textSet is 0, matches no row
// set.
quint64 nextRowSetSerial()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

RowSetBlockPool &rowSetPool()
{
    // thread_local gives each thread its own pool, so taking and returning blocks needs no lock,
    // and a block freed on one thread is reused only on that thread.
    thread_local RowSetBlockPool pool;
    return pool;
}

} // namespace

RowSet::RowSet() : serial(nextRowSetSerial())
{
    valuetext::readTimeZoneOnce();
}

std::size_t RowSet::pooledBytes()
{
    const RowSetBlockPool &pool = rowSetPool();
    // With the pool at its limits this is 2 × 32,768 × sizeof(Cell) + 1 × 1,048,576. At 16 bytes a
    // cell that gives 1 MiB + 1 MiB = 2 MiB.
    return pool.cells.size() * kCellBlock * sizeof(Cell) + pool.bytes.size() * kByteBlock;
}

// Moves cell blocks into the pool until it holds two, and standard byte blocks until it holds one.
// Every block not moved is freed with the member vectors. The pool that receives them belongs to
// the destroying thread.
RowSet::~RowSet()
{
    RowSetBlockPool &pool = rowSetPool();
    for (auto &b : m_cellBlocks)
        if (pool.cells.size() < kPoolCellBlocks)
            pool.cells.push_back(std::move(b));
    // Only whole-size byte blocks go back (a large value has a block of its own size).
    for (std::size_t i = 0; i < m_byteBlocks.size(); ++i)
        if (m_byteBlockFull[i] && pool.bytes.size() < kPoolByteBlocks)
            pool.bytes.push_back(std::move(m_byteBlocks[i]));
}

// A recycled block still holds another row set's cells. pushCell writes each slot before it is
// counted as stored, so those old cells are only overwritten.
std::unique_ptr<RowSet::Cell[]> RowSet::takeCellBlock()
{
    RowSetBlockPool &pool = rowSetPool();
    if (!pool.cells.empty()) {
        auto b = std::move(pool.cells.back());
        pool.cells.pop_back();
        return b;
    }
    // new Cell[] leaves these trivial cells unwritten, so a fresh block of 32,768 cells costs no
    // stores until pushCell fills it.
    return std::unique_ptr<Cell[]>(new Cell[kCellBlock]);
}

std::unique_ptr<char[]> RowSet::takeByteBlock()
{
    RowSetBlockPool &pool = rowSetPool();
    if (!pool.bytes.empty()) {
        auto b = std::move(pool.bytes.back());
        pool.bytes.pop_back();
        return b;
    }
    return std::unique_ptr<char[]>(new char[kByteBlock]);
}

// Returns a field index, a position in m_visible, not an index into columns, so hidden columns are
// never found. With duplicate names, the first one wins within each pass.
int RowSet::findColumn(const QString &name) const
{
    // Exact spelling first (the usual case, no allocation), then ignoring case.
    const int n = int(m_visible.size());
    for (int i = 0; i < n; ++i)
        if (columns[std::size_t(m_visible[std::size_t(i)])].name == name)
            return i;
    // Runs only when no visible name matches exactly; here 'qty' finds 'Qty'.
    for (int i = 0; i < n; ++i)
        if (columns[std::size_t(m_visible[std::size_t(i)])].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Must run after columns is filled and before the first cell is added, because cell() places (row,
// col) at row × m_stride + col and the stride counts hidden columns too. With 10 columns, row 4000
// col 3 is cell 40003: block 1, slot 7235.
void RowSet::columnsDone()
{
    m_stride = columns.size();
    m_visible.clear();
    for (int i = 0; i < int(columns.size()); ++i)
        if (!columns[std::size_t(i)].hidden)
            m_visible.push_back(i);
}

// Reserves only the per-row deleted flags; cell and byte blocks are taken as cells arrive.
void RowSet::reserveRows(int n)
{
    m_deleted.reserve(std::size_t(n));
}

// Adds no cells. The engine must follow with exactly m_stride add calls, one per column, so that
// each later row starts at row × m_stride.
void RowSet::beginRow()
{
    ++m_rowCount;
    m_deleted.push_back(false);
}

// Returns the block index in the upper 32 bits and the offset in the lower 32, as bytesAt decodes
// it: offset 100 in the third block gives (2 << 32) | 100. A value over 262,144 bytes, a quarter
// of a block, gets a block of exactly its length at offset 0.
std::uint64_t RowSet::storeBytes(const char *data, std::size_t len)
{
    if (len > kByteBlock / 4) {
        // A large value gets a block of its own; the next small value opens a fresh block.
        auto block = std::make_unique<char[]>(len);
        std::memcpy(block.get(), data, len);
        m_byteBlocks.push_back(std::move(block));
        m_byteBlockFull.push_back(false);
        // Marking the fill as a full block makes the next small value of one byte or more open a
        // new standard block instead of writing into this one.
        m_byteUsed = kByteBlock;
        return std::uint64_t(m_byteBlocks.size() - 1) << 32;
    }
    // A standard block is opened when there is none yet or the value would not fit, and the
    // previous block's tail stays unused. With 1,048,000 bytes used, a 1,000-byte value starts a
    // new block at offset 0.
    if (m_byteBlocks.empty() || m_byteUsed + len > kByteBlock) {
        m_byteBlocks.push_back(takeByteBlock());
        // true marks a standard-size block, the only kind ~RowSet returns to the pool.
        m_byteBlockFull.push_back(true);
        m_byteUsed = 0;
    }
    const std::uint64_t ref = (std::uint64_t(m_byteBlocks.size() - 1) << 32) | m_byteUsed;
    // An empty text still gets a reference but copies nothing.
    if (len)
        std::memcpy(m_byteBlocks.back().get() + m_byteUsed, data, len);
    m_byteUsed += len;
    return ref;
}

void RowSet::addNull()
{
    pushCell(nullCell());
}

void RowSet::addInt(qint64 v)
{
    Cell c = nullCell();
    c.kind = CellKind::Int;
    c.i = v;
    pushCell(c);
}

void RowSet::addReal(double v)
{
    Cell c = nullCell();
    c.kind = CellKind::Real;
    c.d = v;
    pushCell(c);
}

// len counts UTF-8 bytes, not characters. The bytes are copied into the arena, so the caller may
// reuse its buffer at once.
void RowSet::addText(const char *utf8, int len)
{
    Cell c = nullCell();
    c.kind = CellKind::Text;
    c.len = std::uint32_t(len);
    c.off = storeBytes(utf8, std::size_t(len));
    pushCell(c);
}

void RowSet::addBlob(const void *data, int len)
{
    Cell c = nullCell();
    c.kind = CellKind::Blob;
    c.len = std::uint32_t(len);
    c.off = storeBytes(static_cast<const char *>(data), std::size_t(len));
    pushCell(c);
}

// Types only the columns whose adoType is still 0, looking at every stored row. A blob anywhere
// gives 205. Otherwise any text gives 202, or 7 when every text is an ISO date and no number
// appears. Otherwise any real gives 5, otherwise integers give 3, or 20 when one falls outside 32
// bits (for example 3000000000). A column of nulls only becomes 202.
void RowSet::rowsDone()
{
    for (int col = 0; col < int(columns.size()); ++col) {
        Column &column = columns[std::size_t(col)];
        if (column.adoType != 0)
            continue;
        // An expression: its type follows its values.
        bool anyInt = false, anyReal = false, anyText = false, anyBlob = false, big = false, allDates = true;
        // Rows marked deleted are scanned too, since the loop runs up to m_rowCount.
        for (int row = 0; row < m_rowCount; ++row) {
            const Cell &c = cell(row, col);
            switch (c.kind) {
            case CellKind::Null:
                break;
            case CellKind::Int:
                anyInt = true;
                if (c.i > std::numeric_limits<int>::max() || c.i < std::numeric_limits<int>::min())
                    big = true;
                break;
            case CellKind::Real:
                anyReal = true;
                break;
            case CellKind::Text:
                anyText = true;
                // Once one text fails the date test, later texts are no longer parsed.
                if (allDates && !valuetext::isIsoDateText(bytesAt(c.off), int(c.len)))
                    allDates = false;
                break;
            case CellKind::Blob:
                anyBlob = true;
                break;
            }
        }
        if (anyBlob)
            column.adoType = AdoType::LongVarBinary;
        else if (anyText)
            column.adoType = (allDates && !anyInt && !anyReal) ? AdoType::Date : AdoType::VarWChar;
        else if (anyReal)
            column.adoType = AdoType::Double;
        else if (anyInt)
            column.adoType = big ? AdoType::BigInt : AdoType::Integer;
        else
            column.adoType = AdoType::VarWChar;
    }
}

// Gives the stored value without the column's type: an integer in a Yes/No column comes back as
// qint64, not bool.
QVariant RowSet::rawValue(int row, int col) const
{
    const Cell &c = cell(row, col);
    switch (c.kind) {
    case CellKind::Null:
        return QVariant();
    case CellKind::Int:
        return QVariant(c.i);
    case CellKind::Real:
        return QVariant(c.d);
    case CellKind::Text:
        return QVariant(QString::fromUtf8(bytesAt(c.off), qsizetype(c.len)));
    case CellKind::Blob:
        return QVariant(QByteArray(bytesAt(c.off), qsizetype(c.len)));
    }
    return QVariant();
}

// Numbers are measured by their text: -42 gives 3, the length QByteArray::number produces. Reals
// use the length of valuetext::realText.
qint64 RowSet::byteSize(int row, int col) const
{
    const Cell &c = cell(row, col);
    switch (c.kind) {
    case CellKind::Null:
        return 0;
    case CellKind::Text:
    case CellKind::Blob:
        return c.len;
    case CellKind::Int:
        return QByteArray::number(c.i).size();
    case CellKind::Real:
        return valuetext::realText(c.d).size();
    }
    return 0;
}

// col indexes columns, hidden ones included, not visible fields; the column's adoType decides the
// conversion.
QVariant RowSet::value(int row, int col) const
{
    return typed(cell(row, col), columns[std::size_t(col)]);
}

// Gives the same value as value() but builds no QVariant for plain kinds. Whatever typed()
// converts on its own goes through typed() into other with kind Other: Yes/No values, numbers in
// text columns, texts in binary columns, blobs and dates with a time.
void RowSet::readTyped(int row, int col, TypedCell &out) const
{
    const Cell &c = cell(row, col);
    const Column &column = columns[std::size_t(col)];
    using K = TypedCell::Kind;
    // The kinds typed() gives without a conversion of its own; the rest is typed() itself.
    bool floatColumn = false;
    bool special = false; // Yes/No and text columns convert numbers; binary columns keep texts as bytes
    bool dateColumn = false;
    switch (column.adoType) {
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
    case AdoType::Decimal:
    case AdoType::Numeric:
        floatColumn = true;
        break;
    case AdoType::Boolean:
        special = true;
        break;
    case AdoType::Date:
    case AdoType::DbDate:
    case AdoType::DbTime:
    case AdoType::DbTimeStamp:
        dateColumn = true;
        break;
    default:
        break;
    }
    const bool textColumn = column.adoType == AdoType::VarChar || column.adoType == AdoType::VarWChar
                            || column.adoType == AdoType::LongVarWChar;
    switch (c.kind) {
    case CellKind::Null:
        out.kind = K::Null;
        return;
    case CellKind::Int:
        // A number in a Yes/No or text column leaves the switch for typed(), which makes it a bool
        // or a string.
        if (special || textColumn)
            break;
        // Integers in numeric columns are widened to double, as typed() does, so 7 in a Currency
        // column reads as 7.0.
        if (floatColumn) {
            out.kind = K::Real;
            out.d = double(c.i);
        } else {
            out.kind = K::Int;
            out.i = c.i;
        }
        return;
    case CellKind::Real:
        if (special || textColumn)
            break;
        out.kind = K::Real;
        out.d = c.d;
        return;
    case CellKind::Text: {
        if (special || column.adoType == AdoType::LongVarBinary)
            break;
        const char *bytes = bytesAt(c.off);
        // A text that parses as a date without a time becomes Date. One with a time goes to
        // typed() to become a QDateTime, and one that does not parse stays Text.
        if (dateColumn) {
            QDate d;
            QTime t;
            bool hasTime = false;
            if (valuetext::parseIsoParts(bytes, int(c.len), &d, &t, &hasTime)) {
                if (hasTime)
                    break;
                out.kind = K::Date;
                out.date = d;
                return;
            }
        }
        out.kind = K::Text;
        // The bytes of a row set stay where they are while it lives (its serial is never reused), so the
        // last text's bytes can be compared in place.
        if (out.textSet == serial && out.textLen == c.len && out.textBytes
            && (out.textBytes == bytes || std::memcmp(out.textBytes, bytes, c.len) == 0))
            return;
        // Otherwise decodes the bytes and records where they came from, so a following cell with
        // equal bytes keeps this QString.
        out.text = QString::fromUtf8(bytes, qsizetype(c.len));
        out.textSet = serial;
        out.textBytes = bytes;
        out.textLen = c.len;
        return;
    }
    case CellKind::Blob:
        break;
    }
    out.kind = K::Other;
    out.other = typed(c, column);
}

// First tries the conversion the column type asks for. Every case not handled there falls through
// to the stored kind's own QVariant, so a text in an Integer column stays a QString.
QVariant RowSet::typed(const Cell &c, const Column &col) const
{
    if (c.kind == CellKind::Null)
        return QVariant();
    const char *bytes = c.kind == CellKind::Text || c.kind == CellKind::Blob ? bytesAt(c.off) : nullptr;
    switch (col.adoType) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::TinyInt:
    case AdoType::UnsignedTinyInt:
        if (c.kind == CellKind::Int) {
            // Values within 32 bits come back as int and others as qlonglong: 5 gives int 5,
            // 5000000000 gives qlonglong.
            if (c.i >= std::numeric_limits<int>::min() && c.i <= std::numeric_limits<int>::max())
                return QVariant(int(c.i));
            return QVariant(qlonglong(c.i));
        }
        break;
    case AdoType::BigInt:
        if (c.kind == CellKind::Int)
            return QVariant(qlonglong(c.i));
        break;
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
    case AdoType::Decimal:
    case AdoType::Numeric:
        if (c.kind == CellKind::Int)
            return QVariant(double(c.i));
        break;
    // Any non-zero number is true, so the -1 that setValue stores for true reads back as true.
    // Texts must be true or false, ignoring case and surrounding spaces; any other text stays a
    // string.
    case AdoType::Boolean:
        if (c.kind == CellKind::Int)
            return QVariant(c.i != 0);
        if (c.kind == CellKind::Real)
            return QVariant(c.d != 0.0);
        if (c.kind == CellKind::Text) {
            const QString t = QString::fromUtf8(bytes, qsizetype(c.len)).trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        break;
    case AdoType::Date:
    case AdoType::DbDate:
    case AdoType::DbTime:
    case AdoType::DbTimeStamp:
        if (c.kind == CellKind::Text) {
            // A date alone comes back as a QDate (no time-zone work), a date with a time as a QDateTime.
            QDate d;
            QTime t;
            bool hasTime = false;
            if (valuetext::parseIsoParts(bytes, int(c.len), &d, &t, &hasTime))
                return hasTime ? QVariant(QDateTime(d, t)) : QVariant(d);
        }
        break;
    case AdoType::VarChar:
    case AdoType::VarWChar:
    case AdoType::LongVarWChar:
        // Numbers in text columns read as their decimal text, so 12 becomes "12".
        if (c.kind == CellKind::Int)
            return QVariant(QString::number(c.i));
        if (c.kind == CellKind::Real)
            return QVariant(valuetext::realText(c.d));
        break;
    case AdoType::LongVarBinary:
        if (c.kind == CellKind::Text)
            return QVariant(QByteArray(bytes, qsizetype(c.len)));
        break;
    default:
        break;
    }
    switch (c.kind) {
    case CellKind::Int:
        return QVariant(qlonglong(c.i));
    case CellKind::Real:
        return QVariant(c.d);
    case CellKind::Text:
        return QVariant(QString::fromUtf8(bytes, qsizetype(c.len)));
    case CellKind::Blob:
        return QVariant(QByteArray(bytes, qsizetype(c.len)));
    case CellKind::Null:
        break;
    }
    return QVariant();
}

// Each non-null write appends fresh bytes to the arena, and the replaced value's bytes stay there
// until the row set is destroyed.
void RowSet::setValue(int row, int col, const QVariant &v)
{
    Cell c = nullCell();
    if (!v.isValid()) {
        cell(row, col) = c;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        c.kind = CellKind::Int;
        // true is stored as -1 and false as 0.
        c.i = v.toBool() ? -1 : 0;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        c.kind = CellKind::Int;
        c.i = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = CellKind::Real;
        c.d = v.toDouble();
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        c.kind = CellKind::Blob;
        c.len = std::uint32_t(b.size());
        c.off = storeBytes(b.constData(), std::size_t(b.size()));
        break;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QByteArray t = valuetext::dateStorageText(v).toUtf8();
        // A date that yields no storage text is stored as null rather than as an empty text.
        if (t.isEmpty()) {
            cell(row, col) = c;
            return;
        }
        c.kind = CellKind::Text;
        c.len = std::uint32_t(t.size());
        c.off = storeBytes(t.constData(), std::size_t(t.size()));
        break;
    }
    // Every other type, QString included, is stored as the UTF-8 of toString().
    default: {
        const QByteArray t = v.toString().toUtf8();
        c.kind = CellKind::Text;
        c.len = std::uint32_t(t.size());
        c.off = storeBytes(t.constData(), std::size_t(t.size()));
        break;
    }
    }
    cell(row, col) = c;
}

// Pushes one null cell per column, hidden ones included, after the last stored cell, so every
// earlier row must already hold its full set. Returns the index from before the count grows: with
// 10 rows it returns 10.
int RowSet::appendRow()
{
    for (std::size_t i = 0; i < m_stride; ++i)
        pushCell(nullCell());
    m_deleted.push_back(false);
    return m_rowCount++;
}

// Marking a row twice counts it once, so liveRowCount stays rowCount minus the number of distinct
// deleted rows.
void RowSet::markDeleted(int row)
{
    if (!m_deleted[std::size_t(row)]) {
        m_deleted[std::size_t(row)] = true;
        ++m_deletedCount;
    }
}

// Mirrors markDeleted: only a marked row lowers the count.
void RowSet::unmarkDeleted(int row)
{
    if (m_deleted[std::size_t(row)]) {
        m_deleted[std::size_t(row)] = false;
        --m_deletedCount;
    }
}

} // namespace lwdb

/*
 * Keeps the grid's cells as a vector of pointers to FlexRow blocks, each a single allocation
 * holding a header, one kind byte per cell slot and one payload per slot. Columns name slots
 * rather than positions, so moving a column moves no cell data, and removed columns return their
 * slots to a free list for reuse. Rows created before a column was added stay short until
 * writableRow grows them to the current slot count. Setters store text that reads as a canonical
 * number, date or time as a typed value, and readers turn it back into text or a number. Column
 * keys are looked up case-insensitively through a probing hash table rebuilt lazily after any
 * column change.
 */
#include "FlexStore.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

namespace lw::ui::detail {

namespace {

// Packs a Julian day and a millisecond of that day into one qint64 for DateTime payloads.
constexpr qint64 kFlexMsPerDay = 86400000;

qint64 flexStoreDateTimeKey(const QDateTime &dt)
{
    // For example, day 2451545 at 12:00 gives 2451545 * 86400000 + 43200000.
    return dt.date().toJulianDay() * kFlexMsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime flexStoreDateTimeFromKey(qint64 key)
{
    // Floor division, so negative keys still leave ms in 0..86399999; key -1 gives day -1 and ms
    // 86399999.
    const qint64 day = key >= 0 ? key / kFlexMsPerDay : -((-key + kFlexMsPerDay - 1) / kFlexMsPerDay);
    const qint64 ms = key - day * kFlexMsPerDay;
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace

// ------------------------------------------------------------------------------------------------ FlexRow

FlexRow *FlexRow::create(int cellSlots)
{
    // Layout is header, then kind bytes, then payloads; destroy and grow rely on this single
    // block.
    const std::size_t bytes = headerSize() + kindsSize(cellSlots) + std::size_t(cellSlots) * sizeof(Payload);
    void *mem = ::operator new(bytes);
    auto *row = new (mem) FlexRow(cellSlots);
    // Payloads stay raw memory; only a slot whose kind byte says Text holds a live QString, so the
    // kind bytes must be set before anything reads a payload.
    if (cellSlots > 0)
        std::memset(row->kinds(), 0, std::size_t(cellSlots));
    return row;
}

void FlexRow::destroy(FlexRow *row)
{
    if (!row)
        return;
    // Walks every slot up to capacity, not the column count, because freed slots can still hold
    // strings.
    const int n = row->m_capacity;
    for (int s = 0; s < n; ++s)
        if (row->kinds()[s] == quint8(CellKind::Text))
            row->payloads()[s].text.~QString();
    row->~FlexRow();
    ::operator delete(row);
}

FlexRow *FlexRow::grow(FlexRow *old, int cellSlots)
{
    // Callers must keep the returned pointer: when the row grows, old is freed.
    if (cellSlots <= old->m_capacity)
        return old;
    FlexRow *row = create(cellSlots);
    row->data = std::move(old->data);
    row->extras = std::move(old->extras);
    row->heightTwips = old->heightTwips;
    row->level = old->level;
    row->flags = old->flags;
    const int n = old->m_capacity;
    // The old row's Text payloads are not destroyed, because their bytes now belong to the new
    // row; only the header destructor runs below.
    if (n > 0) {
        // QString is relocatable: moving its bytes moves the string.
        std::memcpy(static_cast<void *>(row->payloads()), old->payloads(), std::size_t(n) * sizeof(Payload));
        std::memcpy(row->kinds(), old->kinds(), std::size_t(n));
    }
    old->~FlexRow();
    ::operator delete(old);
    return row;
}

QString FlexRow::text(int slot) const
{
    switch (kind(slot)) {
    case CellKind::Empty:
        return QString();
    case CellKind::Text:
        return payloads()[slot].text;
    case CellKind::Double:
        return flextext::numberText(payloads()[slot].d);
    case CellKind::Int:
        return QString::number(payloads()[slot].i);
    case CellKind::Bool:
        return flextext::boolText(payloads()[slot].i != 0);
    case CellKind::Date:
        return flextext::dateText(QDate::fromJulianDay(payloads()[slot].i));
    case CellKind::DateTime:
        return flextext::dateTimeText(flexStoreDateTimeFromKey(payloads()[slot].i));
    }
    return QString();
}

double FlexRow::number(int slot) const
{
    switch (kind(slot)) {
    case CellKind::Empty:
    case CellKind::Bool: // "True"/"False" read as 0, as every other non-numeric text
        return 0.0;
    case CellKind::Text:
        return flextext::leadingNumber(payloads()[slot].text);
    case CellKind::Double:
        return payloads()[slot].d;
    case CellKind::Int:
        return double(payloads()[slot].i);
    case CellKind::Date:
        // A Date or DateTime cell reads as its year.
        return QDate::fromJulianDay(payloads()[slot].i).year();
    case CellKind::DateTime:
        return flexStoreDateTimeFromKey(payloads()[slot].i).date().year();
    }
    return 0.0;
}

// Text cells compare the stored string without building a copy; other typed kinds compare their
// formatted text.
bool FlexRow::textEquals(int slot, QStringView s, Qt::CaseSensitivity cs) const
{
    const CellKind k = kind(slot);
    if (k == CellKind::Empty)
        return s.isEmpty();
    if (k == CellKind::Text)
        return payloads()[slot].text.compare(s, cs) == 0;
    return text(slot).compare(s, cs) == 0;
}

// Must run before a payload of another kind is written, or a live QString would be overwritten and
// leak.
void FlexRow::clear(int slot)
{
    if (kinds()[slot] == quint8(CellKind::Text))
        payloads()[slot].text.~QString();
    setKind(slot, CellKind::Empty);
}

void FlexRow::setText(int slot, const QString &text)
{
    if (text.isEmpty()) {
        clear(slot);
        return;
    }
    // Keep a typed value only when its text form is exactly this text: sums then read no text.
    const QChar c0 = text.at(0);
    // The order matters: "12" passes the integer check first and becomes Int, never Double.
    if (c0.isDigit() || c0 == u'-') {
        qint64 iv = 0;
        double dv = 0;
        QDate d;
        QDateTime dt;
        if (flextext::canonicalInt(text, &iv)) {
            setInt(slot, iv);
            return;
        }
        if (flextext::canonicalDouble(text, &dv)) {
            clear(slot); // the text is already the value's 15-digit form
            payloads()[slot].d = dv;
            setKind(slot, CellKind::Double);
            return;
        }
        if (flextext::canonicalDate(text, &d)) {
            setDate(slot, d);
            return;
        }
        if (flextext::canonicalDateTime(text, &dt)) {
            setDateTime(slot, dt);
            return;
        }
    } else if (text.size() <= 5 && (text == u"True" || text == u"False")) {
        setBool(slot, text.size() == 4);
        return;
    }
    // An existing string is reassigned; otherwise the payload is raw memory and needs placement
    // new.
    if (kinds()[slot] == quint8(CellKind::Text)) {
        payloads()[slot].text = text;
        return;
    }
    new (&payloads()[slot].text) QString(text);
    setKind(slot, CellKind::Text);
}

namespace {
// A double as its 15-digit text reads back: the value a sum of the cell's text would see.
double flexStoreRound15(double v)
{
    // Zero and non-finite values pass through, with -0 turned into +0.
    if (v == 0.0 || !std::isfinite(v))
        return v == 0.0 ? 0.0 : v; // -0 is written "0"
    // Whole numbers below 1e15 already have at most 15 significant digits.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return v;
    // most values have a few decimals: v is the double of m / 10^6 exactly when that division gives v back
    if (std::fabs(v) < 1e9) {
        // For 0.1, m is 100000 and 100000 / 1e6 gives 0.1 back, so the value is kept as is.
        const double m = std::nearbyint(v * 1e6);
        if (m / 1e6 == v)
            return v;
    }
    char buf[40];
    // to_chars with no format gives the shortest text that reads back as v; its significant digits
    // are counted below, skipping sign, point and leading zeros and stopping at the exponent.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    int digits = 0;
    bool leading = true;
    for (const char *p = buf; p < res.ptr && *p != 'e' && *p != 'E'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        if (leading && *p == '0')
            continue;
        leading = false;
        ++digits;
    }
    // For 1/3 the shortest text has 16 digits, so it is rounded to 0.333333333333333.
    if (digits <= 15)
        return v;
    std::snprintf(buf, sizeof buf, "%.15G", v);
    return std::strtod(buf, nullptr);
}
} // namespace

void FlexRow::setDouble(int slot, double v)
{
    clear(slot);
    // The stored double is the value the cell's 15-digit text would parse to.
    payloads()[slot].d = flexStoreRound15(v);
    setKind(slot, CellKind::Double);
}

void FlexRow::setInt(int slot, qint64 v)
{
    clear(slot);
    payloads()[slot].i = v;
    setKind(slot, CellKind::Int);
}

void FlexRow::setBool(int slot, bool v)
{
    clear(slot);
    payloads()[slot].i = v ? 1 : 0;
    setKind(slot, CellKind::Bool);
}

void FlexRow::setDate(int slot, const QDate &d)
{
    clear(slot);
    payloads()[slot].i = d.toJulianDay();
    setKind(slot, CellKind::Date);
}

void FlexRow::setDateTime(int slot, const QDateTime &dt)
{
    // A DateTime at exactly midnight is stored as a Date, so its kind reads back as Date.
    if (dt.time() == QTime(0, 0)) {
        setDate(slot, dt.date());
        return;
    }
    clear(slot);
    payloads()[slot].i = flexStoreDateTimeKey(dt);
    setKind(slot, CellKind::DateTime);
}

void FlexRow::setVariant(int slot, const QVariant &v)
{
    // Null and invalid variants both leave the slot empty.
    if (v.isNull() || !v.isValid()) {
        clear(slot);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::QString:
        setText(slot, *static_cast<const QString *>(v.constData()));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        setInt(slot, v.toLongLong());
        return;
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // Values above the qint64 maximum go through setText as decimal text instead of wrapping
        // to negative.
        if (u <= qulonglong(std::numeric_limits<qint64>::max()))
            setInt(slot, qint64(u));
        else
            setText(slot, QString::number(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(slot, v.toDouble());
        return;
    case QMetaType::Bool:
        setBool(slot, v.toBool());
        return;
    case QMetaType::QDate:
        setDate(slot, v.toDate());
        return;
    case QMetaType::QDateTime:
        setDateTime(slot, v.toDateTime());
        return;
    // Any other type is stored through its toString form and so still gets setText's typing.
    default:
        setText(slot, v.toString());
        return;
    }
}

void FlexRow::swapCells(int a, int b)
{
    if (a == b)
        return;
    // Payloads are swapped as raw bytes, which relocates QStrings without copying; the kind bytes
    // follow their payloads.
    Payload tmp;
    std::memcpy(static_cast<void *>(&tmp), &payloads()[a], sizeof(Payload));
    std::memcpy(static_cast<void *>(&payloads()[a]), &payloads()[b], sizeof(Payload));
    std::memcpy(static_cast<void *>(&payloads()[b]), &tmp, sizeof(Payload));
    std::swap(kinds()[a], kinds()[b]);
}

// ---------------------------------------------------------------------------------------------- FlexStore

FlexStore::FlexStore() = default;

FlexStore::~FlexStore()
{
    for (FlexRow *r : m_rows)
        FlexRow::destroy(r);
}

void FlexStore::resizeRows(int n)
{
    // Shrinking destroys the tail rows; new rows get the current slot count, so they need no later
    // growth.
    const int old = rowCount();
    if (n < old) {
        for (int r = n; r < old; ++r)
            FlexRow::destroy(m_rows[std::size_t(r)]);
        m_rows.resize(std::size_t(n));
    } else if (n > old) {
        if (std::size_t(n) > m_rows.capacity()) // grow geometrically: rows are often added one at a time
            m_rows.reserve(std::max(std::size_t(n), m_rows.capacity() * 2));
        for (int r = old; r < n; ++r)
            m_rows.push_back(FlexRow::create(m_slotCount));
    }
}

// All new rows are built first so the vector shifts its tail only once; at must be within
// 0..rowCount.
void FlexStore::insertRows(int at, int count)
{
    std::vector<FlexRow *> fresh;
    fresh.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        fresh.push_back(FlexRow::create(m_slotCount));
    m_rows.insert(m_rows.begin() + at, fresh.begin(), fresh.end());
}

void FlexStore::removeRows(int at, int count)
{
    // Blocks are destroyed before their pointers are erased; the range must lie inside the vector.
    for (int r = at; r < at + count; ++r)
        FlexRow::destroy(m_rows[std::size_t(r)]);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
}

void FlexStore::moveRows(int first, int count, int dest)
{
    // dest is where the first moved row ends up: rows A B C D E with first 1, count 2, dest 2 give
    // A D B C E; dest + count must not pass rowCount.
    if (count <= 0 || dest == first)
        return;
    auto b = m_rows.begin();
    if (dest < first)
        std::rotate(b + dest, b + first, b + first + count);
    else
        std::rotate(b + first, b + first + count, b + dest + count);
}

void FlexStore::resizeCols(int n)
{
    const int old = colCount();
    if (n < old) {
        for (int c = n; c < old; ++c) {
            const int s = m_cols[std::size_t(c)].slot;
            for (FlexRow *r : m_rows) {
                // Rows not yet grown have no storage for this slot, so there is nothing to clear.
                if (s < r->capacity())
                    r->clear(s);
                if (r->extras) {
                    auto &cells = r->extras->cells;
                    cells.erase(std::remove_if(cells.begin(), cells.end(),
                                               [s](const CellExtra &e) { return e.slot == s; }),
                                cells.end());
                }
            }
            // A freed slot is reused by the next added column: removing slots 1 and 2 and then
            // adding two columns gives them slots 2 and 1.
            m_freeSlots.push_back(s);
        }
        m_cols.resize(std::size_t(n));
    } else {
        for (int c = old; c < n; ++c) {
            FlexColumn col;
            if (!m_freeSlots.empty()) {
                col.slot = m_freeSlots.back();
                m_freeSlots.pop_back();
            } else {
                col.slot = m_slotCount++;
            }
            m_cols.push_back(std::move(col));
        }
    }
    // Any column change invalidates the key table and bumps the revision.
    markKeysDirty();
}

void FlexStore::moveColumn(int from, int to)
{
    if (from == to)
        return;
    auto b = m_cols.begin();
    if (from < to)
        std::rotate(b + from, b + from + 1, b + to + 1);
    else
        std::rotate(b + to, b + from, b + from + 1);
    markKeysDirty();
}

FlexRow *FlexStore::writableRow(int r)
{
    // A reference into the vector, so the grown block replaces the old pointer in place.
    FlexRow *&row = m_rows[std::size_t(r)];
    if (row->capacity() < m_slotCount)
        row = FlexRow::grow(row, m_slotCount);
    return row;
}

// Folds case before mixing each UTF-16 unit, so keys differing only in ASCII letter case hash
// alike and land in the same probe chain.
std::size_t flexKeyHash(QStringView key)
{
    std::size_t h = 1469598103934665603ull;
    for (QChar c : key) {
        char16_t u = c.unicode();
        if (u < 128) {
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + 32);
        } else {
            u = QChar(u).toCaseFolded().unicode();
        }
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

void FlexStore::rebuildKeys() const
{
    // Size is a power of two of at least 2 * columns + 2, and at least 16, so a free entry always
    // ends probing; 10 columns give 32.
    std::size_t size = 16;
    while (size < m_cols.size() * 2 + 2)
        size *= 2;
    m_keyTable.assign(size, KeyEntry{});
    for (int c = 0; c < colCount(); ++c) {
        const QString &key = m_cols[std::size_t(c)].key;
        // Columns with an empty key are never found by key.
        if (key.isEmpty())
            continue;
        const std::size_t h = flexKeyHash(key);
        std::size_t i = h & (size - 1);
        bool duplicate = false;
        while (m_keyTable[i].col >= 0) {
            if (m_keyTable[i].hash == h
                && m_cols[std::size_t(m_keyTable[i].col)].key.compare(key, Qt::CaseInsensitive) == 0) {
                duplicate = true; // the first column keeps the key
                break;
            }
            i = (i + 1) & (size - 1);
        }
        if (!duplicate)
            m_keyTable[i] = KeyEntry{h, c};
    }
    m_keysDirty = false;
}

std::uint64_t FlexStore::nextKeysRevision()
{
    // One counter across the whole process, so revision numbers differ even between stores.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void FlexStore::markKeysDirty()
{
    m_keysDirty = true;
    m_keysRevision = nextKeysRevision();
}

// Empty keys and absent keys both give -1; the table is rebuilt on first lookup after a column
// change, even though the method is const.
int FlexStore::colIndex(QStringView key) const
{
    if (key.isEmpty())
        return -1;
    if (m_keysDirty)
        rebuildKeys();
    const std::size_t size = m_keyTable.size();
    const std::size_t h = flexKeyHash(key);
    std::size_t i = h & (size - 1);
    while (m_keyTable[i].col >= 0) {
        const KeyEntry &e = m_keyTable[i];
        if (e.hash == h && m_cols[std::size_t(e.col)].key.compare(key, Qt::CaseInsensitive) == 0)
            return e.col;
        i = (i + 1) & (size - 1);
    }
    return -1;
}

} // namespace lw::ui::detail

#pragma once
// The grid's data: row records that own their cells, and column descriptions that map a column's position
// to the storage slot of its cells. Moving, inserting or removing a row moves one pointer; moving a column
// moves one description. Cells are typed (text, double, integer, Boolean, date, date-time) and keep their
// exact text: a value is stored typed only when its text form is exactly the text written.
// Internal to the grid control (namespace detail); FlexGrid is its only user.
// Threading: UI thread only. Errors: none here; FlexGrid checks indexes before calling.
#include "FlexComboList.h"
#include "FlexText.h"
#include "FlexTypes.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace lw::ui::detail {

enum class CellKind : quint8 { Empty = 0, Text, Double, Int, Bool, Date, DateTime };

// Optional look of one cell, kept only for cells that have one.
struct CellExtra {
    int slot = -1;
    bool hasBack = false;
    bool hasFore = false;
    qint8 bold = -1;         // -1: not set
    quint32 back = 0;
    quint32 fore = 0;
    float fontSize = 0;      // 0: not set
    int pictureAlignment = -1;
    QVariant picture;
    QVariant data;
    bool isEmpty() const
    {
        return !hasBack && !hasFore && bold < 0 && fontSize == 0 && pictureAlignment < 0 && !picture.isValid()
            && !data.isValid();
    }
};

// Per-row look: the whole-row colours written by a range that covers the row, and the sparse cell looks.
struct RowExtras {
    bool hasRowBack = false;
    bool hasRowFore = false;
    quint32 rowBack = 0;
    quint32 rowFore = 0;
    std::vector<CellExtra> cells;

    CellExtra *find(int slot)
    {
        for (CellExtra &e : cells)
            if (e.slot == slot)
                return &e;
        return nullptr;
    }
    const CellExtra *find(int slot) const { return const_cast<RowExtras *>(this)->find(slot); }
    CellExtra &get(int slot)
    {
        if (CellExtra *e = find(slot))
            return *e;
        cells.push_back(CellExtra{});
        cells.back().slot = slot;
        return cells.back();
    }
};

namespace RowFlag {
constexpr quint8 Node = 1;          // IsSubtotal
constexpr quint8 Collapsed = 2;     // IsCollapsed = 2
constexpr quint8 Hidden = 4;        // RowHidden by the caller
constexpr quint8 Selected = 8;
constexpr quint8 OutlineHidden = 16; // inside a collapsed node
constexpr quint8 MergeRow = 32;
}

// One row: its cells follow the record in the same allocation.
class FlexRow {
public:
    union Payload {
        Payload() {}
        ~Payload() {}
        QString text;
        double d;
        qint64 i;
    };
    static_assert(sizeof(QString) <= 24, "cell payload layout");

    static FlexRow *create(int cellSlots);
    static void destroy(FlexRow *row);
    // A copy of the row with room for `cellSlots` cells; the old record is freed.
    static FlexRow *grow(FlexRow *row, int cellSlots);

    int capacity() const { return m_capacity; }
    CellKind kind(int slot) const { return slot < m_capacity ? CellKind(kinds()[slot]) : CellKind::Empty; }

    QString text(int slot) const;
    double number(int slot) const;
    bool isEmpty(int slot) const { return kind(slot) == CellKind::Empty; }
    // Exact text comparison without building the text of a text cell.
    bool textEquals(int slot, QStringView s, Qt::CaseSensitivity cs) const;
    const QString *textPtr(int slot) const
    {
        return kind(slot) == CellKind::Text ? &payloads()[slot].text : nullptr;
    }
    double doubleAt(int slot) const { return payloads()[slot].d; }
    qint64 intAt(int slot) const { return payloads()[slot].i; }

    // Writers; the slot must be below capacity().
    void clear(int slot);
    void setText(int slot, const QString &text);
    void setDouble(int slot, double v);
    void setInt(int slot, qint64 v);
    void setBool(int slot, bool v);
    void setDate(int slot, const QDate &d);
    void setDateTime(int slot, const QDateTime &dt);
    void setVariant(int slot, const QVariant &v);
    void swapCells(int a, int b);

    FlexRowData data;
    std::unique_ptr<RowExtras> extras;
    qint32 heightTwips = -1; // -1: the default height
    qint16 level = 0;
    quint8 flags = 0;

    bool has(quint8 f) const { return flags & f; }
    void set(quint8 f, bool on) { flags = on ? quint8(flags | f) : quint8(flags & ~f); }

private:
    explicit FlexRow(int capacity) : m_capacity(capacity) {}
    ~FlexRow() = default;
    static std::size_t headerSize();
    // Layout after the record: the kinds (one byte per cell, next to the record so that a read touches
    // few cache lines), padded to 8, then the payloads.
    static std::size_t kindsSize(int n) { return (std::size_t(n) + 7) / 8 * 8; }
    quint8 *kinds() { return reinterpret_cast<quint8 *>(this) + headerSize(); }
    const quint8 *kinds() const { return reinterpret_cast<const quint8 *>(this) + headerSize(); }
    Payload *payloads() { return reinterpret_cast<Payload *>(kinds() + kindsSize(m_capacity)); }
    const Payload *payloads() const { return reinterpret_cast<const Payload *>(kinds() + kindsSize(m_capacity)); }
    void setKind(int slot, CellKind k) { kinds()[slot] = quint8(k); }

    int m_capacity = 0;
};

// Inline: every cell read goes through it.
inline std::size_t FlexRow::headerSize()
{
    constexpr std::size_t a = alignof(Payload);
    return (sizeof(FlexRow) + a - 1) / a * a;
}

struct FlexColumn {
    int slot = -1;
    QString key;
    int widthTwips = -1; // -1: default width
    bool hidden = false;
    int dataType = 0;
    QString format;
    flextext::FlexFormat compiledFormat;
    int alignment = -1;      // -1: general (numbers right, texts left)
    int fixedAlignment = -1; // -1: as the column
    QString comboText;
    FlexComboList combo;
    bool mergeCol = false;
};

class FlexStore {
public:
    FlexStore();
    ~FlexStore();
    FlexStore(const FlexStore &) = delete;
    FlexStore &operator=(const FlexStore &) = delete;

    // rows
    int rowCount() const { return int(m_rows.size()); }
    FlexRow *row(int r) const { return m_rows[std::size_t(r)]; }
    void resizeRows(int n);
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    // Moves rows [first, first+count) so that they start at `dest` in the result.
    void moveRows(int first, int count, int dest);
    std::vector<FlexRow *> &rows() { return m_rows; }
    void reserveRows(int n) { m_rows.reserve(std::size_t(n)); }

    // columns
    int colCount() const { return int(m_cols.size()); }
    FlexColumn &column(int c) { return m_cols[std::size_t(c)]; }
    const FlexColumn &column(int c) const { return m_cols[std::size_t(c)]; }
    void resizeCols(int n);
    void moveColumn(int from, int to);
    int slotCount() const { return m_slotCount; }

    // cells by position
    int slot(int c) const { return m_cols[std::size_t(c)].slot; }
    QString text(int r, int c) const { return row(r)->text(slot(c)); }
    double number(int r, int c) const { return row(r)->number(slot(c)); }
    CellKind kind(int r, int c) const { return row(r)->kind(slot(c)); }
    // A row with room for every slot (grown when needed).
    FlexRow *writableRow(int r);
    void setText(int r, int c, const QString &text) { writableRow(r)->setText(slot(c), text); }
    void setVariant(int r, int c, const QVariant &v) { writableRow(r)->setVariant(slot(c), v); }

    // keys: case-insensitive, first column with the key, -1 when none
    int colIndex(QStringView key) const;
    void keysChanged() { markKeysDirty(); }
    // Changes whenever a column key or the columns' order may have changed; never the same for two
    // different layouts, of this store or another, so a column index looked up once can be kept with it.
    std::uint64_t keysRevision() const { return m_keysRevision; }

private:
    void rebuildKeys() const;
    void markKeysDirty();

    std::vector<FlexRow *> m_rows;
    std::vector<FlexColumn> m_cols;
    int m_slotCount = 0;
    std::vector<int> m_freeSlots;

    struct KeyEntry {
        std::size_t hash = 0;
        int col = -1;
    };
    mutable std::vector<KeyEntry> m_keyTable; // open addressing, power-of-two size
    mutable bool m_keysDirty = true;
    std::uint64_t m_keysRevision = nextKeysRevision();

    static std::uint64_t nextKeysRevision();
};

// Hash of a key folded to lower case, the same for "Code" and "CODE".
std::size_t flexKeyHash(QStringView key);

} // namespace lw::ui::detail

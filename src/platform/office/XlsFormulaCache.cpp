#include "platform/office/XlsFormulaCache.h"

#include <cstdint>
#include <cstring>

namespace lwoffice {

namespace {

// Every read is checked against the buffer: a damaged file must never read past its end.
struct XfcBytes {
    const char *data = nullptr;
    qsizetype size = 0;
    bool has(qsizetype off, qsizetype n) const { return off >= 0 && n >= 0 && off <= size && n <= size - off; }
    quint16 u16(qsizetype off) const
    {
        return has(off, 2) ? quint16(quint8(data[off]) | quint8(data[off + 1]) << 8) : 0;
    }
    quint32 u32(qsizetype off) const { return has(off, 4) ? quint32(u16(off)) | quint32(u16(off + 2)) << 16 : 0; }
};

constexpr quint32 xfcEndOfChain = 0xFFFFFFFEu;
constexpr quint32 xfcMaxSector = 0xFFFFFFFAu;   // above it the ids are markers, not sectors

// The OLE2 compound file as far as reading one stream needs: the FAT, the mini FAT and the directory.
class XfcCompoundFile {
public:
    explicit XfcCompoundFile(const QByteArray &file) { m_file = {file.constData(), file.size()}; }

    bool open()
    {
        static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (!m_file.has(0, 512) || std::memcmp(m_file.data, signature, 8) != 0)
            return false;
        const quint16 shift = m_file.u16(0x1E);
        const quint16 miniShift = m_file.u16(0x20);
        if (shift < 7 || shift > 16 || miniShift < 2 || miniShift >= shift)
            return false;
        m_sectorSize = qsizetype(1) << shift;
        m_miniSectorSize = qsizetype(1) << miniShift;
        m_miniCutoff = m_file.u32(0x38);
        if (!readFat())
            return false;
        m_directory = readChain(m_fat, m_file.u32(0x30), -1, false);
        if (m_directory.size() < 128)
            return false;
        const XfcBytes root{m_directory.constData(), m_directory.size()};
        if (root.has(0x42, 1) && quint8(root.data[0x42]) == 5)   // the root entry holds the mini stream
            m_miniStream = readChain(m_fat, root.u32(0x74), root.u32(0x78), false);
        m_miniFat = toIds(readChain(m_fat, m_file.u32(0x3C), -1, false));
        return true;
    }

    // The stream of that name anywhere in the directory, compared case-insensitively; empty when missing.
    QByteArray stream(const QString &name) const
    {
        const XfcBytes dir{m_directory.constData(), m_directory.size()};
        for (qsizetype off = 0; dir.has(off, 128); off += 128) {
            if (quint8(dir.data[off + 0x42]) != 2)
                continue;
            const int bytes = dir.u16(off + 0x40);
            if (bytes < 2 || bytes > 64)
                continue;
            QString entry;
            for (int i = 0; i < bytes - 2; i += 2)   // the length counts the closing null
                entry.append(QChar(dir.u16(off + i)));
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = dir.u32(off + 0x74);
            const qint64 size = dir.u32(off + 0x78);
            return size < m_miniCutoff ? readChain(m_miniFat, start, size, true) : readChain(m_fat, start, size, false);
        }
        return {};
    }

private:
    static std::vector<quint32> toIds(const QByteArray &bytes)
    {
        const XfcBytes b{bytes.constData(), bytes.size()};
        std::vector<quint32> ids;
        ids.reserve(size_t(bytes.size() / 4));
        for (qsizetype off = 0; b.has(off, 4); off += 4)
            ids.push_back(b.u32(off));
        return ids;
    }

    bool sectorInFile(quint32 id) const
    {
        return id <= xfcMaxSector && m_file.has((qsizetype(id) + 1) * m_sectorSize, m_sectorSize);
    }

    // The sectors the file holds whole: no FAT, and no list of FAT sectors, needs more entries than that.
    qsizetype sectorCount() const { return m_file.size / m_sectorSize - 1; }

    bool readFat()
    {
        // The FAT's own sectors: 109 in the header, the rest in the chain of DIFAT sectors. A damaged
        // chain may loop or go on through the whole file: it ends at a sector met before, and neither
        // list grows past what the file's size allows, so a small file never builds a huge table.
        const qsizetype sectors = sectorCount();
        if (sectors <= 0)
            return false;
        const qsizetype perFat = m_sectorSize / 4;
        const size_t maxFatSectors = size_t((sectors + perFat - 1) / perFat);
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(m_file.u32(0x4C + 4 * i));
        quint32 difat = m_file.u32(0x44);
        const qsizetype perDifat = perFat - 1;
        std::vector<bool> seen(size_t(sectors), false);
        while (difat <= xfcMaxSector && sectorInFile(difat) && difat < quint32(sectors) && !seen[difat]
               && fatSectors.size() < 109 + maxFatSectors) {
            seen[difat] = true;
            const qsizetype base = (qsizetype(difat) + 1) * m_sectorSize;
            for (qsizetype i = 0; i < perDifat; ++i)
                fatSectors.push_back(m_file.u32(base + 4 * i));
            difat = m_file.u32(base + 4 * perDifat);
        }
        for (quint32 id : fatSectors) {
            if (m_fat.size() >= size_t(sectors))
                break;
            if (!sectorInFile(id))
                continue;   // free slots end the list, a damaged one is passed over
            const qsizetype base = (qsizetype(id) + 1) * m_sectorSize;
            for (qsizetype i = 0; i < perFat && m_fat.size() < size_t(sectors); ++i)
                m_fat.push_back(m_file.u32(base + 4 * i));
        }
        return !m_fat.empty();
    }

    // Follows a chain of sectors (or of mini sectors in the mini stream); `size` < 0 reads the whole chain.
    // A chain that loops or leaves the file ends where it goes wrong.
    QByteArray readChain(const std::vector<quint32> &table, quint32 start, qint64 size, bool mini) const
    {
        QByteArray out;
        const qsizetype unit = mini ? m_miniSectorSize : m_sectorSize;
        quint32 id = start;
        for (size_t steps = 0; id <= xfcMaxSector && id < table.size() && steps <= table.size(); ++steps) {
            const qsizetype off = mini ? qsizetype(id) * unit : (qsizetype(id) + 1) * unit;
            if (mini ? (off < 0 || off > m_miniStream.size() - unit) : !m_file.has(off, unit))
                break;
            out.append((mini ? m_miniStream.constData() : m_file.data) + off, unit);
            if (size >= 0 && out.size() >= size)
                break;
            id = table[id];
        }
        if (size >= 0 && out.size() > size)
            out.truncate(qsizetype(size));
        return out;
    }

    XfcBytes m_file;
    qsizetype m_sectorSize = 512, m_miniSectorSize = 64;
    qint64 m_miniCutoff = 4096;
    std::vector<quint32> m_fat, m_miniFat;
    QByteArray m_directory, m_miniStream;
};

constexpr quint16 xfcBof = 0x0809, xfcEof = 0x000A, xfcBoundSheet = 0x0085, xfcFilePass = 0x002F;
constexpr quint16 xfcFormula = 0x0006, xfcString = 0x0207, xfcContinue = 0x003C;

struct XfcRecord {
    quint16 type = 0;
    qsizetype data = 0, length = 0;   // where the record's data lies in the stream
};

bool xfcNextRecord(const XfcBytes &s, qsizetype &pos, XfcRecord &r)
{
    if (!s.has(pos, 4))
        return false;
    r.type = s.u16(pos);
    r.length = s.u16(pos + 2);
    r.data = pos + 4;
    if (!s.has(r.data, r.length))
        return false;
    pos = r.data + r.length;
    return true;
}

// Characters of a BIFF8 string: 8-bit ones are the low bytes of UTF-16, 16-bit ones are UTF-16LE.
void xfcAppendChars(const XfcBytes &s, qsizetype &off, qsizetype end, bool wide, int &left, QString &out)
{
    while (left > 0 && off + (wide ? 2 : 1) <= end) {
        out.append(wide ? QChar(s.u16(off)) : QChar(quint8(s.data[off])));
        off += wide ? 2 : 1;
        --left;
    }
}

// A STRING record's text; a long one goes on in CONTINUE records, each opening with its own width flag.
QString xfcStringResult(const XfcBytes &s, const XfcRecord &rec, qsizetype pos)
{
    if (rec.length < 3)
        return {};
    int left = s.u16(rec.data);
    qsizetype off = rec.data + 3;
    QString out;
    xfcAppendChars(s, off, rec.data + rec.length, (quint8(s.data[rec.data + 2]) & 1) != 0, left, out);
    XfcRecord next;
    while (left > 0 && xfcNextRecord(s, pos, next) && next.type == xfcContinue && next.length >= 1) {
        off = next.data + 1;
        xfcAppendChars(s, off, next.data + next.length, (quint8(s.data[next.data]) & 1) != 0, left, out);
    }
    return out;
}

QString xfcErrorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

// A BOUNDSHEET's name (ShortXLUnicodeString).
QString xfcSheetName(const XfcBytes &s, const XfcRecord &rec)
{
    if (rec.length < 8)
        return {};
    int left = quint8(s.data[rec.data + 6]);
    qsizetype off = rec.data + 8;
    QString name;
    xfcAppendChars(s, off, rec.data + rec.length, (quint8(s.data[rec.data + 7]) & 1) != 0, left, name);
    return name;
}

} // namespace

namespace {

constexpr quint16 xfcFormat = 0x041E, xfcXf = 0x00E0, xfcNumber = 0x0203, xfcRk = 0x027E, xfcMulRk = 0x00BD;

// The workbook stream and where the chosen sheet's substream starts (after its BOF), with the custom
// number formats of the globals by the index of each XF record; false when the file cannot be read so.
struct XfcBook {
    QByteArray workbook;
    qsizetype sheetPos = 0;
    std::vector<QString> xfFormats;   // per XF: the custom format code, empty for a built-in one
};

// A FORMAT record's code (XLUnicodeString after the format's number).
QString xfcFormatCode(const XfcBytes &s, const XfcRecord &rec)
{
    if (rec.length < 5)
        return {};
    int left = s.u16(rec.data + 2);
    qsizetype off = rec.data + 5;
    QString code;
    xfcAppendChars(s, off, rec.data + rec.length, (quint8(s.data[rec.data + 4]) & 1) != 0, left, code);
    return code;
}

bool xfcOpenSheet(const QByteArray &file, int sheetIndex, const QString &sheetName, XfcBook &book)
{
    XfcCompoundFile cf(file);
    if (!cf.open())
        return false;
    book.workbook = cf.stream(QStringLiteral("Workbook"));
    const XfcBytes s{book.workbook.constData(), book.workbook.size()};
    qsizetype pos = 0;
    XfcRecord rec;
    // The globals: BIFF8 only (older versions keep their texts in a code page), not encrypted.
    if (!xfcNextRecord(s, pos, rec) || rec.type != xfcBof || rec.length < 2 || s.u16(rec.data) != 0x0600)
        return false;
    struct Sheet {
        QString name;
        quint32 offset;
    };
    std::vector<Sheet> sheets;
    std::vector<std::pair<quint16, QString>> formats;
    while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof) {
        if (rec.type == xfcFilePass)
            return false;
        if (rec.type == xfcBoundSheet && rec.length >= 6)
            sheets.push_back({xfcSheetName(s, rec), s.u32(rec.data)});
        else if (rec.type == xfcFormat && rec.length >= 5)
            formats.emplace_back(s.u16(rec.data), xfcFormatCode(s, rec));
        else if (rec.type == xfcXf && rec.length >= 4) {
            const quint16 id = s.u16(rec.data + 2);
            QString code;
            for (const auto &[fid, fcode] : formats)
                if (fid == id && id >= 164)
                    code = fcode;
            book.xfFormats.push_back(code);
        }
    }
    const Sheet *sheet = nullptr;
    for (const Sheet &x : sheets)
        if (!sheetName.isEmpty() && x.name == sheetName && !sheet)
            sheet = &x;
    if (!sheet && sheetIndex >= 0 && size_t(sheetIndex) < sheets.size())
        sheet = &sheets[size_t(sheetIndex)];
    if (!sheet)
        return false;
    pos = qsizetype(sheet->offset);
    if (!xfcNextRecord(s, pos, rec) || rec.type != xfcBof)
        return false;
    book.sheetPos = pos;
    return true;
}

double xfcDouble(const XfcBytes &s, qsizetype off)
{
    double d = 0;
    const quint64 bits = quint64(s.u32(off)) | quint64(s.u32(off + 4)) << 32;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK value: a 30-bit integer or the high bits of a double, either perhaps in hundredths.
double xfcRkValue(quint32 rk)
{
    double d = 0;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100.0 : d;
}

} // namespace

QStringList readXlsHiddenSheets(const QByteArray &file)
{
    QStringList hidden;
    XfcCompoundFile cf(file);
    if (!cf.open())
        return hidden;
    const QByteArray workbook = cf.stream(QStringLiteral("Workbook"));
    const XfcBytes s{workbook.constData(), workbook.size()};
    qsizetype pos = 0;
    XfcRecord rec;
    if (!xfcNextRecord(s, pos, rec) || rec.type != xfcBof || rec.length < 2 || s.u16(rec.data) != 0x0600)
        return hidden;
    while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof)
        if (rec.type == xfcBoundSheet && rec.length >= 8 && (quint8(s.data[rec.data + 4]) & 3) != 0)
            hidden.append(xfcSheetName(s, rec));
    return hidden;
}

std::vector<XlsNumberFormat> readXlsNumberFormats(const QByteArray &file, int sheetIndex, const QString &sheetName)
{
    std::vector<XlsNumberFormat> out;
    XfcBook book;
    if (!xfcOpenSheet(file, sheetIndex, sheetName, book))
        return out;
    const XfcBytes s{book.workbook.constData(), book.workbook.size()};
    qsizetype pos = book.sheetPos;
    XfcRecord rec;
    const auto add = [&](int row, int col, quint16 xf, double value) {
        if (xf < book.xfFormats.size() && !book.xfFormats[xf].isEmpty())
            out.push_back({row, col, value, book.xfFormats[xf]});
    };
    while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof) {
        if (rec.type == xfcBof) {   // an embedded chart's substream: skip to its end
            while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof) {
            }
            continue;
        }
        if (rec.type == xfcNumber && rec.length >= 14)
            add(s.u16(rec.data), s.u16(rec.data + 2), s.u16(rec.data + 4), xfcDouble(s, rec.data + 6));
        else if (rec.type == xfcRk && rec.length >= 10)
            add(s.u16(rec.data), s.u16(rec.data + 2), s.u16(rec.data + 4), xfcRkValue(s.u32(rec.data + 6)));
        else if (rec.type == xfcMulRk && rec.length >= 6) {
            const int row = s.u16(rec.data);
            const int first = s.u16(rec.data + 2);
            const qsizetype cells = (rec.length - 6) / 6;
            for (qsizetype i = 0; i < cells; ++i) {
                const qsizetype at = rec.data + 4 + 6 * i;
                add(row, first + int(i), s.u16(at), xfcRkValue(s.u32(at + 2)));
            }
        } else if (rec.type == xfcFormula && rec.length >= 14 && s.u16(rec.data + 12) != 0xFFFF)
            add(s.u16(rec.data), s.u16(rec.data + 2), s.u16(rec.data + 4), xfcDouble(s, rec.data + 6));
    }
    return out;
}

std::vector<XlsFormulaResult> readXlsFormulaResults(const QByteArray &file, int sheetIndex, const QString &sheetName)
{
    std::vector<XlsFormulaResult> results;
    XfcBook book;
    if (!xfcOpenSheet(file, sheetIndex, sheetName, book))
        return results;
    const XfcBytes s{book.workbook.constData(), book.workbook.size()};
    qsizetype pos = book.sheetPos;
    XfcRecord rec;
    // The result of a formula giving text is in the STRING record that follows it.
    int pendingRow = -1, pendingCol = -1;
    while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof) {
        if (rec.type == xfcBof) {   // an embedded chart's substream: skip to its end
            while (xfcNextRecord(s, pos, rec) && rec.type != xfcEof) {
            }
            continue;
        }
        if (rec.type == xfcString) {
            if (pendingRow >= 0)
                results.push_back({pendingRow, pendingCol, xfcStringResult(s, rec, pos)});
            pendingRow = pendingCol = -1;
            continue;
        }
        if (rec.type != xfcFormula || rec.length < 14)
            continue;
        pendingRow = pendingCol = -1;
        const int row = s.u16(rec.data), col = s.u16(rec.data + 2);
        const qsizetype value = rec.data + 6;
        if (s.u16(value + 6) != 0xFFFF) {
            double d = 0;
            const quint64 bits = quint64(s.u32(value)) | quint64(s.u32(value + 4)) << 32;
            std::memcpy(&d, &bits, sizeof d);
            results.push_back({row, col, d});
            continue;
        }
        switch (quint8(s.data[value])) {
        case 0:
            pendingRow = row;
            pendingCol = col;
            break;
        case 1:
            results.push_back({row, col, quint8(s.data[value + 2]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
            break;
        case 2:
            results.push_back({row, col, xfcErrorText(quint8(s.data[value + 2]))});
            break;
        default:   // 3: an empty text, shown as an empty cell
            break;
        }
    }
    return results;
}

} // namespace lwoffice

/*
 * Builds or reads one sectioned file held whole in m_bytes, with m_pos as the cursor that each
 * Read* and Write* call advances. OpenFileForWrite reserves a zeroed header and puts the cursor
 * after it; writes then overwrite or append at the cursor. CloseFile appends the index, fills the
 * header, copies any existing file to its backup name and saves the new bytes. OpenFileForRead
 * loads the file, checks the signature and reads the header fields and the index; reads then
 * consume values in the order they were written, failing with ErrorText instead of running past
 * the end. m_open and m_loading select the mode: reading needs both set, writing needs m_open
 * without m_loading, and reset clears both.
 */
#include "core/clsBinaryFile.h"

#include "platform/os/FileSave.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace {

// These are offsets into the 1024-byte header. The data area starts at kHeaderSize, so the first
// possible section position is 1025.
constexpr qint64 kHeaderSize = 1024;
constexpr qint64 kSlotSize = 16;
// The file type is a short text, a length byte at 16 followed by at most 15 bytes, so it ends at
// 31, before the version pair at 32 and 36.
constexpr qint64 kTypeOffset = 16;
constexpr qint64 kVerOffset = 32;
constexpr qint64 kCountOffset = 64;
constexpr qint64 kIndexPosOffset = 68;
// Two short texts follow each other from here, each at most 1 + 255 bytes, so they end by offset
// 704, inside the header.
constexpr qint64 kPwdOffset = 192;
constexpr int kMaxFileType = 15;
// A slot holds the name's length byte and up to 11 bytes at offsets 0 to 11, before the position
// at 12 to 15.
constexpr int kMaxSectName = 11;
constexpr int kMaxShortText = 255;
// OpenFileForRead compares just these 11 bytes, and CloseFile copies them without the terminating
// zero.
const char kSignature[] = "Tolvek DATA"; // 11 bytes, then 5 zero bytes
// The scrambler's key: ten ASCII characters of our own.
const char kScrambleKey[] = "k7v2q9m4x1";

} // namespace

clsBinaryFile::~clsBinaryFile()
{
    // A file being written that was never closed is dropped: the previous file on disk stays as it was.
}

QByteArray clsBinaryFile::ScrambleText(const QByteArray &text)
{
    // XOR against the key byte at i modulo the key length keeps the length unchanged, so
    // CloseFile's 255-byte limit means the same for the plain and the scrambled password.
    const int keyLen = int(std::strlen(kScrambleKey));
    QByteArray out = text;
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(uchar(out[i]) ^ uchar(kScrambleKey[i % keyLen]));
    return out;
}

QString clsBinaryFile::BackupName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    return fileName.left(fileName.size() - 1) + QLatin1Char('$');
}

void clsBinaryFile::reset()
{
    // This clears the file state only. The public header fields and ErrorText survive, so a write
    // after a read carries the previous FileType, versions and passwords unless the caller sets
    // them.
    m_fileName.clear();
    m_bytes.clear();
    m_pos = 0;
    m_sections.clear();
    m_open = false;
    m_loading = false;
}

QString clsBinaryFile::SectName(long iBlock) const
{
    if (iBlock < 1 || iBlock > m_sections.size())
        return QString();
    return QString::fromUtf8(m_sections.at(int(iBlock - 1)).name);
}

bool clsBinaryFile::IndexBlock(long iBlock)
{
    if (!m_open || iBlock < 1 || iBlock > m_sections.size())
        return false;
    // Stored positions are 1-based while the cursor is a 0-based offset, hence the minus one. This
    // works in both modes, since only m_open is checked.
    m_pos = m_sections.at(int(iBlock - 1)).position - 1;
    return true;
}

bool clsBinaryFile::GotoSect(const QString &sSectName)
{
    if (!m_open) {
        ErrorText = QStringLiteral("没有打开的文件");
        return false;
    }
    const QByteArray name = sSectName.toUtf8();
    // Names compare as exact UTF-8 bytes, so letter case matters, and with duplicate names the one
    // added earliest wins.
    for (const Section &s : m_sections) {
        if (s.name == name) {
            m_pos = s.position - 1;
            return true;
        }
    }
    return false;
}

bool clsBinaryFile::AddSect(const QString &sSectName, long sSectPosi)
{
    if (!canWrite("AddSect"))
        return false;
    const QByteArray name = sSectName.toUtf8();
    if (name.size() > kMaxSectName) {
        ErrorText = QStringLiteral("段名【%1】超过 %2 个字节").arg(sSectName).arg(kMaxSectName);
        return false;
    }
    // A position of 1024 or less would put data over the header, since 1025 is the first data
    // byte. For example, right after OpenFileForWrite the cursor is 1024, so AddSect with 0
    // records 1025.
    if (sSectPosi != 0) {
        if (sSectPosi <= kHeaderSize) {
            ErrorText = QStringLiteral("段的位置 %1 在文件头之内").arg(sSectPosi);
            return false;
        }
        m_pos = sSectPosi - 1;
    }
    m_sections.append(Section{name, qint32(m_pos + 1)});
    return true;
}

long clsBinaryFile::OpenFileForWrite(const QString &sFileName)
{
    ErrorText.clear();
    // A file still being written is finished first rather than left without its header and index.
    if (m_open && !m_loading)
        CloseFile();
    reset();
    const QFileInfo info(sFileName);
    // Only the name and its folder are checked here; nothing on disk is touched until CloseFile.
    if (sFileName.isEmpty() || info.isDir() || !info.absoluteDir().exists()) {
        ErrorText = QStringLiteral("不能写入文件【%1】").arg(sFileName);
        return kErrAccess;
    }
    m_fileName = sFileName;
    m_bytes = QByteArray(kHeaderSize, '\0');
    m_pos = kHeaderSize;
    m_open = true;
    m_loading = false;
    return 0;
}

long clsBinaryFile::OpenFileForRead(const QString &sFileName)
{
    ErrorText.clear();
    if (m_open && !m_loading)
        CloseFile();
    reset();
    QFile f(sFileName);
    if (!f.exists()) {
        ErrorText = QStringLiteral("文件【%1】不存在").arg(sFileName);
        return kErrNotFound;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        ErrorText = QStringLiteral("不能读取文件【%1】：%2").arg(sFileName, f.errorString());
        return kErrAccess;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        ErrorText = QStringLiteral("不能读取文件【%1】：%2").arg(sFileName, f.errorString());
        return kErrAccess;
    }
    // A file shorter than the header, or one without the signature, is refused before any header
    // field is read, so the fixed offsets below always lie inside the bytes.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kSignature, 11) != 0) {
        ErrorText = QStringLiteral("文件类型错误");
        return kErrFileType;
    }
    m_fileName = sFileName;
    m_bytes = std::move(bytes);
    m_open = true;
    m_loading = true;
    FileType = QString::fromUtf8(ReadShortText(kTypeOffset));
    VerMajor = qFromLittleEndian<qint32>(m_bytes.constData() + kVerOffset);
    VerMinor = qFromLittleEndian<qint32>(m_bytes.constData() + kVerOffset + 4);
    const QByteArray all = ReadShortText(kPwdOffset);
    PwdAccessAll = QString::fromUtf8(ScrambleText(all));
    // The second password starts right after the first one's length byte and bytes. all holds the
    // scrambled bytes as stored, so its size matches the stored count.
    PwdReadOnly = QString::fromUtf8(ScrambleText(ReadShortText(kPwdOffset + 1 + all.size())));
    if (!ReadIndex()) {
        reset();
        ErrorText = QStringLiteral("文件类型错误");
        return kErrFileType;
    }
    m_pos = kHeaderSize;
    return 0;
}

bool clsBinaryFile::ReadIndex()
{
    const qint32 count = qFromLittleEndian<qint32>(m_bytes.constData() + kCountOffset);
    const qint32 indexPos = qFromLittleEndian<qint32>(m_bytes.constData() + kIndexPosOffset);
    const qint64 indexOffset = qint64(indexPos) - 1;
    // A count or a position the file cannot hold is a broken index, not a reason to read past the end.
    if (count < 0 || indexOffset < kHeaderSize || indexOffset + qint64(count) * kSlotSize > m_bytes.size())
        return false;
    m_sections.clear();
    m_sections.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const qint64 slot = indexOffset + i * kSlotSize;
        Section s;
        s.name = ReadShortText(slot);
        s.position = qFromLittleEndian<qint32>(m_bytes.constData() + slot + 12);
        // A position may equal size + 1, the offset just past the last byte, for a section that
        // starts where the data ends and holds nothing.
        if (s.name.size() > kMaxSectName || s.position < 1 || s.position > m_bytes.size() + 1)
            return false;
        m_sections.append(s);
    }
    return true;
}

void clsBinaryFile::WriteIndex()
{
    // The index ends the file: whatever lay beyond the current position is cut off.
    m_bytes.truncate(int(m_pos));
    // The sixteen 0xFF bytes separate the data from the index. For example, data ending at offset
    // 1500 puts the marker at 1500 to 1515 and the index at 1516, which is stored as 1517.
    m_bytes.append(QByteArray(int(kSlotSize), char(0xFF)));
    const qint64 indexOffset = m_bytes.size();
    qToLittleEndian<qint32>(qint32(m_sections.size()), m_bytes.data() + kCountOffset);
    qToLittleEndian<qint32>(qint32(indexOffset + 1), m_bytes.data() + kIndexPosOffset);
    // The slots are zero-filled first, so the unused bytes after a short name read as zero.
    m_bytes.append(QByteArray(int(m_sections.size() * kSlotSize), '\0'));
    for (int i = 0; i < m_sections.size(); ++i) {
        const qint64 slot = indexOffset + i * kSlotSize;
        WriteShortText(slot, m_sections.at(i).name);
        qToLittleEndian<qint32>(m_sections.at(i).position, m_bytes.data() + slot + 12);
    }
}

bool clsBinaryFile::CloseFile()
{
    if (!m_open) {
        reset();
        return true;
    }
    if (m_loading) {
        reset();
        return true;
    }
    const QByteArray type = FileType.toUtf8();
    const QByteArray all = ScrambleText(PwdAccessAll.toUtf8());
    const QByteArray readOnly = ScrambleText(PwdReadOnly.toUtf8());
    // All limits are checked before the index or header is touched. On failure the built bytes are
    // dropped and the file on disk is left alone.
    if (type.size() > kMaxFileType || all.size() > kMaxShortText || readOnly.size() > kMaxShortText) {
        ErrorText = type.size() > kMaxFileType ? QStringLiteral("文件类型【%1】超过 %2 个字节").arg(FileType).arg(kMaxFileType)
                                                : QStringLiteral("密码超过 %1 个字节").arg(kMaxShortText);
        reset();
        return false;
    }
    WriteIndex();
    std::memcpy(m_bytes.data(), kSignature, 11);
    WriteShortText(kTypeOffset, type);
    qToLittleEndian<qint32>(qint32(VerMajor), m_bytes.data() + kVerOffset);
    qToLittleEndian<qint32>(qint32(VerMinor), m_bytes.data() + kVerOffset + 4);
    WriteShortText(kPwdOffset, all);
    WriteShortText(kPwdOffset + 1 + all.size(), readOnly);

    // The name and bytes are copied before reset, so the object ends closed whatever the outcome
    // of the save.
    const QString name = m_fileName;
    const QByteArray bytes = m_bytes;
    reset();
    // The previous file becomes the backup by a copy, so that until the new file is renamed into place
    // the name still holds the previous content whole.
    if (QFileInfo::exists(name)) {
        const QString backup = BackupName(name);
        QFile::remove(backup);
        QFile old(name);
        if (!old.open(QIODevice::ReadOnly)) {
            ErrorText = QStringLiteral("不能读取文件【%1】：%2").arg(name, old.errorString());
            return false;
        }
        const lw::FileSaveResult kept = lw::saveFileWhole(backup, old.readAll());
        // A failed backup copy returns before the save below, so the new bytes are written only
        // after the previous content has been copied to the backup name.
        if (!kept) {
            ErrorText = kept.error;
            return false;
        }
    }
    const lw::FileSaveResult saved = lw::saveFileWhole(name, bytes);
    if (!saved) {
        ErrorText = saved.error;
        return false;
    }
    ErrorText.clear();
    return true;
}

QByteArray clsBinaryFile::ReadShortText(qint64 offset) const
{
    // An offset outside the bytes, or a length byte that runs past the end, gives an empty text
    // rather than a partial one.
    if (offset < 0 || offset >= m_bytes.size())
        return QByteArray();
    const int n = uchar(m_bytes.at(int(offset)));
    if (offset + 1 + n > m_bytes.size())
        return QByteArray();
    return m_bytes.mid(int(offset + 1), n);
}

void clsBinaryFile::WriteShortText(qint64 offset, const QByteArray &text)
{
    const int n = qMin(int(text.size()), kMaxShortText); // longer texts are refused before they get here
    if (offset + 1 + n > m_bytes.size())
        m_bytes.resize(int(offset + 1 + n));
    m_bytes[int(offset)] = char(n);
    std::memcpy(m_bytes.data() + offset + 1, text.constData(), size_t(n));
}

bool clsBinaryFile::canRead(const char *what)
{
    if (m_open && m_loading)
        return true;
    ErrorText = QStringLiteral("%1：没有打开要读取的文件").arg(QLatin1String(what));
    return false;
}

bool clsBinaryFile::canWrite(const char *what)
{
    if (m_open && !m_loading)
        return true;
    ErrorText = QStringLiteral("%1：没有打开要写入的文件").arg(QLatin1String(what));
    return false;
}

bool clsBinaryFile::readBytes(void *into, qint64 count)
{
    // On failure the cursor does not move, so later reads start where the data ran out.
    if (count < 0 || m_pos < 0 || m_pos + count > m_bytes.size()) {
        ErrorText = QStringLiteral("读取超出文件末尾");
        return false;
    }
    std::memcpy(into, m_bytes.constData() + m_pos, size_t(count));
    m_pos += count;
    return true;
}

void clsBinaryFile::writeBytes(const void *from, qint64 count)
{
    // Writing before the end overwrites existing bytes, as happens after IndexBlock or AddSect to
    // an earlier position; writing past the end grows the buffer.
    if (m_pos + count > m_bytes.size())
        m_bytes.resize(int(m_pos + count));
    std::memcpy(m_bytes.data() + m_pos, from, size_t(count));
    m_pos += count;
}

bool clsBinaryFile::ReadBool()
{
    uchar b[2] = {0, 0};
    if (!canRead("ReadBool") || !readBytes(b, 2))
        return false;
    // Any non-zero pair reads as true; WriteBool stores -1, which is 0xFF 0xFF.
    return qFromLittleEndian<qint16>(b) != 0;
}

void clsBinaryFile::WriteBool(bool blnValue)
{
    if (!canWrite("WriteBool"))
        return;
    uchar b[2];
    qToLittleEndian<qint16>(blnValue ? qint16(-1) : qint16(0), b);
    writeBytes(b, 2);
}

qint32 clsBinaryFile::ReadLong()
{
    uchar b[4] = {0, 0, 0, 0};
    if (!canRead("ReadLong") || !readBytes(b, 4))
        return 0;
    return qFromLittleEndian<qint32>(b);
}

void clsBinaryFile::WriteLong(qint32 lngValue)
{
    if (!canWrite("WriteLong"))
        return;
    uchar b[4];
    qToLittleEndian<qint32>(lngValue, b);
    writeBytes(b, 4);
}

double clsBinaryFile::ReadDouble()
{
    uchar b[8] = {};
    if (!canRead("ReadDouble") || !readBytes(b, 8))
        return 0.0;
    // memcpy reinterprets the 64 bits as a double without the aliasing problems of a pointer cast.
    const quint64 bits = qFromLittleEndian<quint64>(b);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void clsBinaryFile::WriteDouble(double dblValue)
{
    if (!canWrite("WriteDouble"))
        return;
    quint64 bits;
    std::memcpy(&bits, &dblValue, sizeof bits);
    uchar b[8];
    qToLittleEndian<quint64>(bits, b);
    writeBytes(b, 8);
}

QString clsBinaryFile::ReadString()
{
    return QString::fromUtf8(ReadBinary());
}

void clsBinaryFile::WriteString(const QString &strValue)
{
    WriteBinary(strValue.toUtf8());
}

QByteArray clsBinaryFile::ReadBinary()
{
    if (!canRead("ReadBinary"))
        return QByteArray();
    const qint64 at = m_pos;
    uchar b[4] = {0, 0, 0, 0};
    if (!readBytes(b, 4))
        return QByteArray();
    // For example, a count of 10 with only 6 bytes left fails, and the cursor returns to before
    // the count, so a failed block read consumes nothing.
    const qint32 n = qFromLittleEndian<qint32>(b);
    // A count the file cannot hold means the reader is out of step with the writer or the file is damaged.
    if (n < 0 || m_pos + n > m_bytes.size()) {
        ErrorText = QStringLiteral("读取超出文件末尾");
        m_pos = at;
        return QByteArray();
    }
    const QByteArray out = m_bytes.mid(int(m_pos), n);
    m_pos += n;
    return out;
}

void clsBinaryFile::WriteBinary(const QByteArray &binValue)
{
    if (!canWrite("WriteBinary"))
        return;
    uchar b[4];
    qToLittleEndian<qint32>(qint32(binValue.size()), b);
    writeBytes(b, 4);
    if (!binValue.isEmpty())
        writeBytes(binValue.constData(), binValue.size());
}

QImage clsBinaryFile::ReadPicture()
{
    const QByteArray bytes = ReadBinary();
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes); // any failure gives a null picture
    return image;
}

void clsBinaryFile::WritePicture(const QImage &picture)
{
    QByteArray bytes;
    // A null picture is written as an empty block, which ReadPicture turns back into a null
    // picture; any other picture is encoded as PNG in memory.
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    WriteBinary(bytes);
}

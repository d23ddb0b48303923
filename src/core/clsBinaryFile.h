#pragma once
// clsBinaryFile: one sectioned binary data file. A 1024-byte header (signature "Tolvek DATA", a file type,
// a two-part version, two scrambled passwords), then the data area of untagged values written one after
// another (Booleans as 0/0xFFFF, 32-bit integers and doubles little-endian, texts and byte blocks with a
// 32-bit length, pictures as PNG blocks), then 16 bytes of 0xFF and the index of named sections, 16 bytes
// per section (a short text of at most 11 bytes, the section's 1-based position at slot offset 12).
// Reader and writer agree on the order of the values; nothing in the file says their kinds.
//
// Writing: OpenFileForWrite, AddSect and Write* calls, CloseFile. The file is built in memory and written
// whole at CloseFile through a temporary file renamed into place, so a crash or a full disk leaves the
// previous file as it was; the previous file is kept as "<name minus its last character>$".
// Reading: OpenFileForRead (the whole file is loaded), GotoSect or IndexBlock, Read* calls in the order of
// the writes, CloseFile.
//
// Texts are UTF-8; the limits count bytes: a FileType of more than 15 bytes, a section name of more than
// 11 or a password of more than 255 is refused (AddSect or CloseFile fails, nothing is written), so that no
// count in the file disagrees with its bytes. Opening a file while another is being written finishes that
// one first.
//
// Threading: one object per thread. Errors: nothing throws. The two opens return an error number (0 on
// success, 1101 "文件类型错误" for a foreign or damaged file); other failures leave ErrorText set and give
// the read's empty value.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

class clsBinaryFile {
public:
    static constexpr long kErrFileType = 1101;   // not a file of this format
    static constexpr long kErrNotFound = 53;     // no such file
    static constexpr long kErrAccess = 75;       // cannot be read or written
    static constexpr long kErrTooLong = 1102;    // a text over its byte limit

    // The header's fields: filled by OpenFileForRead, written by CloseFile after writing.
    QString FileType;
    long VerMajor = 0;
    long VerMinor = 0;
    QString PwdReadOnly;  // stored scrambled, never checked
    QString PwdAccessAll; // stored scrambled, never checked

    // Why the last operation failed; empty after one that succeeded.
    QString ErrorText;

    clsBinaryFile() = default;
    ~clsBinaryFile();
    clsBinaryFile(const clsBinaryFile &) = delete;
    clsBinaryFile &operator=(const clsBinaryFile &) = delete;

    long SectCount() const { return m_sections.size(); }
    QString FileName() const { return m_fileName; }
    bool IsOpening() const { return m_open; }
    bool IsLoading() const { return m_open && m_loading; }

    // Name of section iBlock (1 to SectCount); empty for another number.
    QString SectName(long iBlock) const;
    // Moves to the start of section iBlock; false for an invalid number.
    bool IndexBlock(long iBlock);
    // Moves to the first section of exactly that name; false when none (or no file is open).
    bool GotoSect(const QString &sSectName);
    // Appends a section at sSectPosi (a 1-based position; the current position when 0) and moves there.
    // False, with nothing added, when no file is open for writing or the name is over 11 bytes.
    bool AddSect(const QString &sSectName, long sSectPosi = 0);

    long OpenFileForRead(const QString &sFileName);
    long OpenFileForWrite(const QString &sFileName);
    // Finishes a written file (header, index, the backup and the file itself) and closes. False, with
    // ErrorText set, when the file could not be written: the previous file stays as it was.
    bool CloseFile();

    bool ReadBool();
    void WriteBool(bool blnValue);
    qint32 ReadLong();
    void WriteLong(qint32 lngValue);
    double ReadDouble();
    void WriteDouble(double dblValue);
    QString ReadString();
    void WriteString(const QString &strValue);
    QByteArray ReadBinary();
    void WriteBinary(const QByteArray &binValue);
    QImage ReadPicture();
    void WritePicture(const QImage &picture);

    // The password scrambler: its own inverse, byte by byte of the UTF-8 form against a fixed key.
    static QByteArray ScrambleText(const QByteArray &text);
    // The backup name of a file: its last character replaced by "$".
    static QString BackupName(const QString &fileName);

private:
    struct Section {
        QByteArray name;
        qint32 position = 0; // 1-based
    };

    bool ReadIndex();
    void WriteIndex();
    QByteArray ReadShortText(qint64 offset) const;
    void WriteShortText(qint64 offset, const QByteArray &text);
    bool readBytes(void *into, qint64 count);
    void writeBytes(const void *from, qint64 count);
    bool canRead(const char *what);
    bool canWrite(const char *what);
    void reset();

    QString m_fileName;
    QByteArray m_bytes; // the whole file: read on opening, built while writing
    qint64 m_pos = 0;   // byte offset of the next read or write
    QVector<Section> m_sections;
    bool m_open = false;
    bool m_loading = false;
};

// The sectioned binary data file: its bytes against a hand-made file of the format, every value kind
// written and read back, the backup of the previous file, foreign and damaged files, and the texts too
// long for their counts.
#include "TempDataDir.h"

#include "core/clsBinaryFile.h"
#include "core/clsDbList.h"
#include "platform/db/Quarrydb11.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file simply
// compares unequal to the expected bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open stops the write but
// the calling test carries on.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every count and position in the format is a signed 32-bit little-endian value; le32(1025) gives
// the bytes 01 04 00 00.
QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// A file of the format made by hand: type "T", version 2.7, no passwords, one section "S" holding the
// Long 5 and the text "ab".
QByteArray handMadeFile()
{
    // The header fills the first 1024 bytes and is zero except for fixed fields: the signature at
    // 0, the type as a length byte then its characters at 16, the major and minor versions at 32
    // and 36, the section count at 64 and the index position at 68.
    QByteArray b(1024, '\0');
    b.replace(0, 11, "Tolvek DATA");
    b[16] = 1;
    b[17] = 'T';
    b.replace(32, 4, le32(2));
    b.replace(36, 4, le32(7));
    b.replace(64, 4, le32(1));
    // data: Long 5 (4 bytes), text "ab" (4 + 2 bytes) = 10 bytes at offset 1024; separator; index
    b += le32(5) + le32(2) + QByteArray("ab");
    // Sixteen 0xFF bytes separate the data from the index.
    b += QByteArray(16, char(0xFF));
    // Positions in the file count from 1: the header (1024), the data (10) and the separator (16)
    // make 1050 bytes, so the index starting at offset 1050 is stored as 1051.
    b.replace(68, 4, le32(b.size() + 1));
    // An index slot is 16 bytes: the name as a length byte and its characters in bytes 0 to 11,
    // then the section's data position, here 1025 for offset 1024, where the Long 5 starts.
    QByteArray slot(16, '\0');
    slot[0] = 1;
    slot[1] = 'S';
    slot.replace(12, 4, le32(1025));
    b += slot;
    return b;
}

TEST(BinaryFile, WritesTheBytesOfTheFormat)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("data.dat"));
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForWrite(path), 0);
    f.FileType = QStringLiteral("T");
    f.VerMajor = 2;
    f.VerMinor = 7;
    ASSERT_TRUE(f.AddSect(QStringLiteral("S")));
    f.WriteLong(5);
    f.WriteString(QStringLiteral("ab"));
    ASSERT_TRUE(f.CloseFile()) << f.ErrorText.toStdString();
    // Comparing hex text makes a failure print the differing bytes.
    EXPECT_EQ(fileBytes(path).toHex().toStdString(), handMadeFile().toHex().toStdString());
    EXPECT_FALSE(f.IsOpening());
    EXPECT_TRUE(f.FileName().isEmpty());
}

TEST(BinaryFile, ReadsAHandMadeFile)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("hand.dat"));
    putFile(path, handMadeFile());
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForRead(path), 0) << f.ErrorText.toStdString();
    EXPECT_TRUE(f.IsLoading());
    EXPECT_EQ(f.FileType, QStringLiteral("T"));
    EXPECT_EQ(f.VerMajor, 2);
    EXPECT_EQ(f.VerMinor, 7);
    EXPECT_EQ(f.SectCount(), 1);
    ASSERT_TRUE(f.GotoSect(QStringLiteral("S")));
    EXPECT_EQ(f.ReadLong(), 5);
    EXPECT_EQ(f.ReadString(), QStringLiteral("ab"));
}

TEST(BinaryFile, AnEmptyFileIsHeaderSeparatorAndNoIndex)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("empty.dat"));
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForWrite(path), 0);
    ASSERT_TRUE(f.CloseFile());
    const QByteArray b = fileBytes(path);
    // 1024 header bytes plus the 16-byte separator; the index position 1041 points just past the
    // end, which means an index with no slots.
    ASSERT_EQ(b.size(), 1040);
    EXPECT_EQ(qFromLittleEndian<qint32>(b.constData() + 68), 1041);
    EXPECT_EQ(b.right(16), QByteArray(16, char(0xFF)));
    ASSERT_EQ(f.OpenFileForRead(path), 0);
    EXPECT_EQ(f.SectCount(), 0);
}

TEST(BinaryFile, EveryValueKindRoundTrips)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("round.dat"));
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    const QByteArray block("\x00\x01\xFF\x7F", 4);
    // The smallest subnormal double checks that a value at the edge of the double range comes back
    // exactly.
    const double tiny = std::numeric_limits<double>::denorm_min();

    clsBinaryFile w;
    ASSERT_EQ(w.OpenFileForWrite(path), 0);
    // The type, the passwords and one text hold Chinese characters, so their lengths in UTF-8
    // bytes differ from their character counts.
    w.FileType = QStringLiteral("资产");
    w.PwdAccessAll = QStringLiteral("全部pw");
    w.PwdReadOnly = QStringLiteral("ro");
    ASSERT_TRUE(w.AddSect(QStringLiteral("A")));
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteLong(std::numeric_limits<qint32>::min());
    w.WriteDouble(-1234.5678);
    w.WriteDouble(tiny);
    w.WriteString(QString());
    w.WriteString(QStringLiteral("设备'\"x"));
    ASSERT_TRUE(w.AddSect(QStringLiteral("B")));
    w.WriteBinary(block);
    w.WriteBinary(QByteArray());
    w.WritePicture(picture);
    w.WritePicture(QImage());
    w.WriteLong(42);
    ASSERT_TRUE(w.CloseFile()) << w.ErrorText.toStdString();
    // The passwords are not in the file as they were typed.
    EXPECT_FALSE(fileBytes(path).contains(QStringLiteral("全部pw").toUtf8()));

    clsBinaryFile r;
    ASSERT_EQ(r.OpenFileForRead(path), 0);
    EXPECT_EQ(r.FileType, QStringLiteral("资产"));
    EXPECT_EQ(r.PwdAccessAll, QStringLiteral("全部pw"));
    EXPECT_EQ(r.PwdReadOnly, QStringLiteral("ro"));
    EXPECT_EQ(r.SectCount(), 2);
    // Sections are numbered from 1; 0 and numbers past the count give an empty name instead of
    // failing.
    EXPECT_EQ(r.SectName(2), QStringLiteral("B"));
    EXPECT_EQ(r.SectName(3), QString());
    EXPECT_EQ(r.SectName(0), QString());
    // IndexBlock moves to a section by number, as GotoSect does by name, and the reads then follow
    // the write order exactly.
    ASSERT_TRUE(r.IndexBlock(1));
    EXPECT_TRUE(r.ReadBool());
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadLong(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(r.ReadDouble(), -1234.5678);
    EXPECT_EQ(r.ReadDouble(), tiny);
    EXPECT_EQ(r.ReadString(), QString());
    EXPECT_EQ(r.ReadString(), QStringLiteral("设备'\"x"));
    ASSERT_TRUE(r.GotoSect(QStringLiteral("B")));
    EXPECT_EQ(r.ReadBinary(), block);
    EXPECT_TRUE(r.ReadBinary().isEmpty());
    const QImage back = r.ReadPicture();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 200, 30));
    EXPECT_TRUE(r.ReadPicture().isNull());
    EXPECT_EQ(r.ReadLong(), 42);
    // A reader out of step with the writer (here at the separator, whose count reads as -1): the read's
    // empty value and a reason, never a read beyond the file.
    EXPECT_TRUE(r.ReadBinary().isEmpty());
    EXPECT_FALSE(r.ErrorText.isEmpty());
    // Four ReadBinary calls step over section B's two blocks and two pictures, and one ReadLong
    // over the 42, leaving the reader at the separator; twelve more Long reads pass the separator
    // and the two slots to the end of the file.
    ASSERT_TRUE(r.IndexBlock(2));
    r.ReadBinary();
    r.ReadBinary();
    r.ReadBinary();
    r.ReadBinary();
    r.ReadLong();
    for (int i = 0; i < 12; ++i)
        r.ReadLong(); // the separator (4) and the two index slots (8)
    // Cleared so the check below sees only the reason from the read at the end of the file, which
    // returns 0.
    r.ErrorText.clear();
    EXPECT_EQ(r.ReadLong(), 0);
    EXPECT_FALSE(r.ErrorText.isEmpty());
    // Neither an unknown name nor a section number past the count is found.
    EXPECT_FALSE(r.GotoSect(QStringLiteral("C")));
    EXPECT_FALSE(r.IndexBlock(3));
}

// Each value is written alone, so its bytes start at offset 1024 and the separator must follow at
// once, which rules out padding. A Bool takes two bytes, all ones for True; a text is a count of
// its UTF-8 bytes followed by those bytes, so "资" has count 3 and an empty text is a bare count of
// 0.
TEST(BinaryFile, SingleValueEncodings)
{
    struct Case {
        const char *name;
        std::function<void(clsBinaryFile &)> write;
        QByteArray bytes;
    } cases[] = {
        {"True", [](clsBinaryFile &f) { f.WriteBool(true); }, QByteArray("\xFF\xFF", 2)},
        {"False", [](clsBinaryFile &f) { f.WriteBool(false); }, QByteArray("\x00\x00", 2)},
        {"empty text", [](clsBinaryFile &f) { f.WriteString(QString()); }, QByteArray(4, '\0')},
        {"three ASCII characters", [](clsBinaryFile &f) { f.WriteString(QStringLiteral("abc")); }, le32(3) + "abc"},
        {"a Chinese character counts its UTF-8 bytes", [](clsBinaryFile &f) { f.WriteString(QStringLiteral("资")); },
         le32(3) + QStringLiteral("资").toUtf8()},
        {"Long -1", [](clsBinaryFile &f) { f.WriteLong(-1); }, QByteArray(4, char(0xFF))},
    };
    lwtest::TempDataDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("v.dat"));
        clsBinaryFile f;
        ASSERT_EQ(f.OpenFileForWrite(path), 0);
        c.write(f);
        ASSERT_TRUE(f.CloseFile());
        EXPECT_EQ(fileBytes(path).mid(1024, c.bytes.size()).toHex().toStdString(), c.bytes.toHex().toStdString());
        EXPECT_EQ(fileBytes(path).mid(1024 + c.bytes.size(), 16), QByteArray(16, char(0xFF)));
    }
}

TEST(BinaryFile, APreviousFileBecomesTheBackup)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("data.dat"));
    putFile(path, QByteArray("previous"));
    // An older backup is overwritten, not kept beside the new one.
    putFile(dir.file(QStringLiteral("data.da$")), QByteArray("older backup"));
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForWrite(path), 0);
    f.WriteLong(1);
    ASSERT_TRUE(f.CloseFile());
    EXPECT_EQ(fileBytes(dir.file(QStringLiteral("data.da$"))), QByteArray("previous"));
    EXPECT_TRUE(fileBytes(path).startsWith("Tolvek DATA"));
    // BackupName replaces the last character of the path with "$", turning ".b" into ".$" and
    // ".dat" into ".da$".
    EXPECT_EQ(clsBinaryFile::BackupName(QStringLiteral("/x/a.b")), QStringLiteral("/x/a.$"));
}

TEST(BinaryFile, ForeignAndDamagedFilesAreRefused)
{
    const QByteArray good = handMadeFile();
    // Each variant damages one field of the good file: a count of a million slots would need 16 MB
    // of index, the index position lands 100 bytes past the end, and the last four bytes, the only
    // slot's data position, point 500 bytes past it.
    QByteArray hugeCount = good;
    hugeCount.replace(64, 4, le32(1000000));
    QByteArray indexPastEnd = good;
    indexPastEnd.replace(68, 4, le32(good.size() + 100));
    QByteArray sectionPastEnd = good;
    sectionPastEnd.replace(good.size() - 4, 4, le32(good.size() + 500));
    struct Case {
        const char *name;
        QByteArray bytes;
        long error;
    } cases[] = {
        {"a text file", QByteArray("just some text\n"), clsBinaryFile::kErrFileType},
        {"another signature", QByteArray(1100, 'x'), clsBinaryFile::kErrFileType},
        {"cut inside the header", good.left(500), clsBinaryFile::kErrFileType},
        {"a section count beyond the file", hugeCount, clsBinaryFile::kErrFileType},
        {"an index position beyond the file", indexPastEnd, clsBinaryFile::kErrFileType},
        {"a section position beyond the file", sectionPastEnd, clsBinaryFile::kErrFileType},
        {"the index cut off", good.left(good.size() - 8), clsBinaryFile::kErrFileType},
    };
    lwtest::TempDataDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("bad.dat"));
        putFile(path, c.bytes);
        clsBinaryFile f;
        // Every kind of damage is reported with the same code and text as a foreign file, and
        // leaves the object closed with no sections.
        EXPECT_EQ(f.OpenFileForRead(path), c.error);
        EXPECT_FALSE(f.IsOpening());
        EXPECT_EQ(f.SectCount(), 0);
        EXPECT_EQ(f.ErrorText, QStringLiteral("文件类型错误"));
    }
    clsBinaryFile f;
    // A missing file has its own code rather than kErrFileType.
    EXPECT_EQ(f.OpenFileForRead(dir.file(QStringLiteral("none.dat"))), clsBinaryFile::kErrNotFound);
    EXPECT_FALSE(f.IsOpening());
}

TEST(BinaryFile, TextsTooLongForTheirCountsAreRefusedAndNothingIsWritten)
{
    // Twelve bytes is one more than a slot's name field holds, and four Chinese characters are
    // three UTF-8 bytes each, so the limit counts bytes; 16 bytes is likewise one more than the
    // type field from offset 16 to 31 holds beside its length byte.
    struct Case {
        const char *name;
        std::function<bool(clsBinaryFile &)> act; // false when refused
    } cases[] = {
        {"a section name of 12 bytes", [](clsBinaryFile &f) { return f.AddSect(QStringLiteral("ABCDEFGHIJKL")); }},
        {"a section name of four Chinese characters (12 bytes)",
         [](clsBinaryFile &f) { return f.AddSect(QStringLiteral("固定资产")); }},
        {"a file type of 16 bytes",
         [](clsBinaryFile &f) {
             f.FileType = QStringLiteral("0123456789ABCDEF");
             return f.CloseFile();
         }},
        {"a password of 256 bytes",
         [](clsBinaryFile &f) {
             f.PwdReadOnly = QString(256, QLatin1Char('p'));
             return f.CloseFile();
         }},
    };
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("keep.dat"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, so the check after closing can tell a refused header, which
        // leaves these bytes in place, from a refused section.
        putFile(path, QByteArray("previous"));
        clsBinaryFile f;
        ASSERT_EQ(f.OpenFileForWrite(path), 0);
        EXPECT_FALSE(c.act(f));
        EXPECT_FALSE(f.ErrorText.isEmpty());
        // CloseFile's result is ignored here; for the header cases it was already checked as the
        // act itself.
        f.CloseFile();
        // A refused section leaves the file without it; a refused header leaves the previous file.
        if (fileBytes(path) != QByteArray("previous")) {
            clsBinaryFile r;
            ASSERT_EQ(r.OpenFileForRead(path), 0);
            EXPECT_EQ(r.SectCount(), 0);
        }
    }
    // Eleven bytes are the most a section name holds.
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForWrite(path), 0);
    EXPECT_TRUE(f.AddSect(QStringLiteral("ABCDEFGHIJK")));
    ASSERT_TRUE(f.CloseFile());
    // The same object can be reopened for reading once CloseFile has finished the write.
    ASSERT_EQ(f.OpenFileForRead(path), 0);
    EXPECT_EQ(f.SectName(1), QStringLiteral("ABCDEFGHIJK"));
}

TEST(BinaryFile, OpeningAnotherFileFinishesTheOneBeingWritten)
{
    lwtest::TempDataDir dir;
    clsBinaryFile f;
    ASSERT_EQ(f.OpenFileForWrite(dir.file(QStringLiteral("first.dat"))), 0);
    f.AddSect(QStringLiteral("X"));
    f.WriteLong(9);
    // Opening a second file finishes the first one, with its section and value, instead of
    // dropping it.
    ASSERT_EQ(f.OpenFileForWrite(dir.file(QStringLiteral("second.dat"))), 0);
    f.CloseFile();
    clsBinaryFile r;
    ASSERT_EQ(r.OpenFileForRead(dir.file(QStringLiteral("first.dat"))), 0);
    ASSERT_TRUE(r.GotoSect(QStringLiteral("X")));
    EXPECT_EQ(r.ReadLong(), 9);
}

TEST(BinaryFile, WritesAndReadsNeedAFileOpenTheRightWay)
{
    clsBinaryFile f;
    // With no file open, AddSect and GotoSect return false, writes set ErrorText, reads return 0,
    // and an empty path is refused with kErrAccess.
    EXPECT_FALSE(f.AddSect(QStringLiteral("A")));
    f.WriteLong(1);
    EXPECT_FALSE(f.ErrorText.isEmpty());
    EXPECT_EQ(f.ReadLong(), 0);
    EXPECT_FALSE(f.GotoSect(QStringLiteral("A")));
    EXPECT_EQ(f.OpenFileForWrite(QString()), clsBinaryFile::kErrAccess);
}

// FileName joins Province and the base name of name with ".cfg": either kind of slash ends the
// folder, only the last extension is dropped, as in Plant.v2, and an empty Province still leaves a
// leading "/".
TEST(DbList, FileNameKeysAndSharedEntries)
{
    struct Case {
        const char *province;
        const char *name;
        const char *fileName;
    } cases[] = {
        {"C:\\Sets", "D:\\Data\\Plant.mdb", "C:\\Sets\\Plant.cfg"},
        {"/srv/sets", "/data/Plant.sys", "/srv/sets/Plant.cfg"},
        {"", "Plant.v2.mdb", "/Plant.v2.cfg"},
    };
    for (const Case &c : cases) {
        clsDbList e;
        e.Province = QString::fromLatin1(c.province);
        e.name = QString::fromLatin1(c.name);
        EXPECT_EQ(e.FileName(), QString::fromLatin1(c.fileName)) << c.name;
    }

    // Entries are keyed by ID followed by "K": lookup by key ignores case, lookup by position
    // counts from 1, a bare "7" is no key, and a second entry with ID 7 is refused.
    auto three = std::make_shared<clsDbList>();
    three->ID = 3;
    auto seven = std::make_shared<clsDbList>();
    seven->ID = 7;
    clsDbLists list;
    ASSERT_TRUE(list.Add(three));
    ASSERT_TRUE(list.Add(seven));
    auto again = std::make_shared<clsDbList>();
    again->ID = 7;
    EXPECT_FALSE(list.Add(again));
    EXPECT_EQ(list.Item(QStringLiteral("7K")), list.Item(2));
    EXPECT_EQ(list.Item(QStringLiteral("7k")), seven);
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(QStringLiteral("7")), nullptr);
    // Clone gives a new list over the same entries: a change made through the copy shows in the
    // original, while removing from the original leaves the copy's count at 2.
    const clsDbLists copy = list.Clone();
    copy.Item(1)->Year = QStringLiteral("2026");
    EXPECT_EQ(list.Item(1)->Year, QStringLiteral("2026"));
    EXPECT_TRUE(list.Remove(QStringLiteral("7K")));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Remove(5));
    EXPECT_EQ(copy.Count(), 2);
}

TEST(DbList, DbToolOpensOnceAndKeepsAnObjectSetFromOutside)
{
    lwtest::TempDataDir dir;
    clsDbList e;
    e.Connect = dir.file(QStringLiteral("missing.sys"));
    // DbTool makes its object on the first call and returns that same one later; SetDbTool
    // replaces it, and the replacement is returned as given, unopened.
    const auto first = e.DbTool();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsOpen()); // a missing file is not created
    EXPECT_EQ(e.DbTool(), first);
    auto other = std::make_shared<Quarrydb11>();
    e.SetDbTool(other);
    EXPECT_EQ(e.DbTool(), other);
    EXPECT_FALSE(other->IsOpen());
}

} // namespace

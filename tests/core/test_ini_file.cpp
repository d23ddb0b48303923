/*
 * Exercises clsIniFile through its public calls against INI files written into a temporary folder:
 * SpecifyIni points an instance at a file, and ReadString, ReadStringEx, ReadInt and WriteString
 * then run against it. Each test also checks the ErrorMsg text a call leaves behind. The cases
 * cover key lookup that ignores case, the length caps on read strings, defaults for empty or
 * missing keys, what happens when no file is set, and two instances sharing one file on disk.
 */
#include "core/clsIniFile.h"

#include "TempDataDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// The exact ErrorMsg texts the tests compare against: no file specified, a failed write, and an
// integer key that cannot be read.
const QString kNoFile = QStringLiteral("没有指定 INI 文件");
const QString kWriteFailed = QStringLiteral("写入失败");
const QString kCannotRead = QStringLiteral("不能读取");
} // namespace

TEST(clsIniFile, ReadsStringsWithTheirCaps)
{
    lwtest::TempDataDir dir;
    const QString a300(300, QLatin1Char('a'));
    const QString b600(600, QLatin1Char('b'));
    // Text made of one non-ASCII character, 127 and 200 long, shows that ReadString caps such text
    // at 127, not at the 255 it applies to ASCII.
    const QString zh127(127, QChar(0x8D44));
    const QString zh200(200, QChar(0x8D44));
    const QString file = dir.writeText(
        QStringLiteral("kvsys.ini"),
        QStringLiteral("[SysInfo]\nURL=http://www.example.com\nEmpty=\nPadded=\"  x  \"\nA300=") + a300
            + QStringLiteral("\nB600=") + b600 + QStringLiteral("\nZh127=") + zh127 + QStringLiteral("\nZh200=")
            + zh200 + QStringLiteral("\n"));
    clsIniFile ini;
    ini.SpecifyIni(file, true);
    struct Case {
        const char *key;
        QString readString;
        QVariant readStringEx; // with the default "D"
    };
    // ReadString keeps the spaces inside the quotes and returns an empty string for an empty or
    // missing key. ReadStringEx trims the padding, keeps up to 511 characters and returns the
    // default instead. Example: B600 gives 255 b's from ReadString and 511 from ReadStringEx.
    const Case cases[] = {
        {"URL", QStringLiteral("http://www.example.com"), QStringLiteral("http://www.example.com")},
        {"url", QStringLiteral("http://www.example.com"), QStringLiteral("http://www.example.com")},
        {"Empty", QString(), QStringLiteral("D")},
        {"Missing", QString(), QStringLiteral("D")},
        {"Padded", QStringLiteral("  x  "), QStringLiteral("x")},
        {"A300", a300.left(255), a300},
        {"B600", b600.left(255), b600.left(511)},
        {"Zh127", zh127, zh127},
        {"Zh200", zh200.left(127), zh200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadString(QStringLiteral("SysInfo"), QString::fromUtf8(c.key)), c.readString);
        EXPECT_EQ(ini.ReadStringEx(QStringLiteral("SysInfo"), QString::fromUtf8(c.key), QStringLiteral("D")),
                  c.readStringEx);
        // No read in this table sets ErrorMsg, not even a missing key; ReadInt below behaves
        // differently.
        EXPECT_TRUE(ini.ErrorMsg.isEmpty());
    }
}

TEST(clsIniFile, ReadStringExGivesTheDefaultAsPassed)
{
    lwtest::TempDataDir dir;
    clsIniFile ini;
    ini.SpecifyIni(dir.writeText(QStringLiteral("a.ini"), QStringLiteral("[S]\nEmpty=\n")), true);
    // The default comes back with its own type, so an int default yields QVariant(5), not a
    // string.
    EXPECT_EQ(ini.ReadStringEx(QStringLiteral("S"), QStringLiteral("Empty"), 5), QVariant(5));
    EXPECT_EQ(ini.ReadStringEx(QStringLiteral("S"), QStringLiteral("Missing"), QVariant()), QVariant());
}

TEST(clsIniFile, ReadsIntegers)
{
    lwtest::TempDataDir dir;
    clsIniFile ini;
    ini.SpecifyIni(dir.writeText(QStringLiteral("a.ini"), QStringLiteral("[S]\nZero=0\nOne=1\nText=abc\nNum=42x\n")), true);
    struct Case {
        const char *key;
        int expected;
        // ReadInt leaves ErrorMsg as it was whenever the key exists, and overwrites it only when
        // the key is missing.
        const char *errorAfter; // ErrorMsg starts as "before"
    };
    const Case cases[] = {
        {"Zero", 0, "before"}, {"One", 1, "before"}, {"Num", 42, "before"}, {"Text", 0, "before"}, {"Missing", 0, "不能读取"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ini.ErrorMsg = QStringLiteral("before");
        EXPECT_EQ(ini.ReadInt(QStringLiteral("S"), QString::fromUtf8(c.key)), c.expected);
        EXPECT_EQ(ini.ErrorMsg, QString::fromUtf8(c.errorAfter));
    }
}

TEST(clsIniFile, WithoutAFileNothingIsReadOrWritten)
{
    clsIniFile ini;
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QString());
    EXPECT_EQ(ini.ErrorMsg, kNoFile);
    ini.ErrorMsg.clear();
    // Without a file, ReadStringEx returns an empty string rather than the default D.
    EXPECT_EQ(ini.ReadStringEx(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("D")), QVariant(QString()));
    EXPECT_EQ(ini.ErrorMsg, kNoFile);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, kNoFile);
    // The force flag lets the write through to the platform, which has no file to write.
    ini.SpecifyIni(QString(), true);
    // ErrorMsg now reports a failed write rather than a missing file.
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, kWriteFailed);
}

TEST(clsIniFile, WritesAndSharesTheFileWithOtherInstances)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("kvcfg.ini"));
    clsIniFile a;
    clsIniFile b;
    // The spaces around the path are trimmed, as FilePath shows, so both instances name the same
    // file.
    a.SpecifyIni(QStringLiteral("  ") + file + QStringLiteral("  "), true);
    b.SpecifyIni(file, true);
    EXPECT_EQ(a.FilePath(), file);
    EXPECT_TRUE(a.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBSource"), QStringLiteral("服务器")));
    EXPECT_TRUE(a.ErrorMsg.isEmpty());
    // b sees a's write at once, even with section and key in another case, and a later sees b's
    // overwrite. Neither instance reads a stale copy of its own.
    EXPECT_EQ(b.ReadString(QStringLiteral("dbset"), QStringLiteral("dbsource")), QStringLiteral("服务器"));
    EXPECT_TRUE(b.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBSource"), QStringLiteral("other")));
    EXPECT_EQ(a.ReadStringEx(QStringLiteral("DBSet"), QStringLiteral("DBSource"), QString()), QVariant(QStringLiteral("other")));
}

TEST(clsIniFile, AFailedWriteSaysSo)
{
    lwtest::TempDataDir dir;
    clsIniFile ini;
    // A path inside folders that do not exist makes the write fail; the folders are not created.
    ini.SpecifyIni(dir.file(QStringLiteral("missing/folder/kvcfg.ini")), true);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, kWriteFailed);
}

/*
 * Checks lw::IniProfile, which reads and writes key=value lines grouped under bracketed sections.
 * A read takes a file, section, key, default and buffer size, and returns the value, its byte
 * count and whether the key was found. writeString and writeStrings rewrite the file in place.
 * Each test writes a sample into a TempDataDir, calls the profile, and then compares either the
 * result or the file's text.
 */
#include "platform/os/IniProfile.h"

#include "TempDataDir.h"

#include <QFile>
#include <gtest/gtest.h>

using lw::IniProfile;

namespace {

// The sample covers padded names and values, quotes that keep inner blanks, an empty value,
// Chinese text, a repeated key, a commented-out key, a value holding = and backslashes, and a
// section whose name is a prefix of the first one's path.
const char kSample[] =
    "; settings of the program\n"
    "[SOFTWARE\\KVSoft\\Ledgerwyn\\Setting]\n"
    "Name=Value\n"
    "  Spaced  =   padded value   \n"
    "Quoted=\"  in quotes  \"\n"
    "Single='x'\n"
    "Empty=\n"
    "Chinese=固定资产\n"
    "Dup=first\n"
    "Dup=second\n"
    ";Commented=no\n"
    "Path=C:\\data\\x=y\n"
    "\n"
    "[Other]\n"
    "Name=Other\n"
    "Number=12abc\n"
    "Negative=-3\n"
    "Text=abc\n"
    "Blank=\n";

const QString kSetting = QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting");

} // namespace

TEST(IniProfile, ReadsValuesAsThePlatformReaderDoes)
{
    lwtest::TempDataDir dir;
    const QString file = dir.writeText(QStringLiteral("kvcfg.ini"), QString::fromUtf8(kSample));
    struct Case {
        const char *section;
        const char *key;
        const char *defaultValue;
        const char *expected;
        int bytes;
        bool found;
    };
    // Sections and keys match without regard to case or outer blanks. Surrounding quotes are
    // dropped but their inner blanks stay, the first Dup line wins, only the first = splits the
    // line, and a section path's prefix matches nothing. bytes uses the ANSI measure, so four
    // Chinese characters count as 8. A missing key returns the default with found false.
    const Case cases[] = {
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Name", "d", "Value", 5, true},
        {"software\\kvsoft\\LEDGERWYN\\setting", "NAME", "d", "Value", 5, true},
        {"  SOFTWARE\\KVSoft\\Ledgerwyn\\Setting ", " Name ", "d", "Value", 5, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Spaced", "d", "padded value", 12, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Quoted", "d", "  in quotes  ", 13, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Single", "d", "x", 1, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Empty", "d", "", 0, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Chinese", "d", "固定资产", 8, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Dup", "d", "first", 5, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Commented", "d", "d", 1, false},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Path", "d", "C:\\data\\x=y", 11, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Missing", "", "", 0, false},
        {"SOFTWARE\\KVSoft\\Ledgerwyn\\Setting", "Missing", "dflt", "dflt", 4, false},
        {"Other", "Name", "d", "Other", 5, true},
        {"SOFTWARE\\KVSoft\\Ledgerwyn", "Name", "d", "d", 1, false},
        {"NoSuchSection", "Name", "d", "d", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        const auto r = IniProfile::readString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                              QString::fromUtf8(c.defaultValue), 256);
        EXPECT_EQ(r.value, QString::fromUtf8(c.expected));
        EXPECT_EQ(r.bytes, c.bytes);
        EXPECT_EQ(r.found, c.found);
    }
}

TEST(IniProfile, MissingOrUnreadableFileReadsAsMissingKey)
{
    lwtest::TempDataDir dir;
    const QString missing = dir.file(QStringLiteral("nothing.ini"));
    const QString folder = dir.path(); // a folder cannot be read as a file
    // A missing file, a folder and an empty name must all read as a missing key: the string
    // default with found false, and readInt's default of 42.
    for (const QString &file : {missing, folder, QString()}) {
        SCOPED_TRACE(file.toStdString());
        const auto r = IniProfile::readString(file, kSetting, QStringLiteral("Name"), QStringLiteral("dflt"), 256);
        EXPECT_EQ(r.value, QStringLiteral("dflt"));
        EXPECT_FALSE(r.found);
        EXPECT_EQ(IniProfile::readInt(file, kSetting, QStringLiteral("Name"), 42), 42);
    }
    // Reading must not create the file it looked for.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(IniProfile, CapsValuesToTheBufferAsTheAnsiCodePageCountsThem)
{
    lwtest::TempDataDir dir;
    const QString ascii300(300, QLatin1Char('a'));
    const QString ascii600(600, QLatin1Char('b'));
    const QString chinese200(200, QChar(0x8D44)); // 资: two bytes in the ANSI measure
    const QString file = dir.writeText(QStringLiteral("caps.ini"),
                                       QStringLiteral("[S]\nA=") + ascii300 + QStringLiteral("\nB=") + ascii600
                                           + QStringLiteral("\nC=") + chinese200 + QStringLiteral("\nD=a\U0001F600b\n"));
    struct Case {
        const char *key;
        int buffer;
        int chars;
        int bytes;
    };
    // One byte of the buffer is kept for a terminator, so at most buffer-1 bytes come back. A in
    // 256 gives 255, and buffer 1 gives nothing. No character is ever cut: C in 256 stops at 127
    // two-byte characters (254 bytes). D's emoji counts as 4 bytes, so buffer 4 gives only a,
    // buffer 6 gives a and the surrogate pair (3 QChars, 5 bytes), and buffer 7 gives all 6 bytes.
    const Case cases[] = {
        {"A", 256, 255, 255}, {"A", 512, 300, 300}, {"B", 512, 511, 511},
        {"C", 256, 127, 254}, {"C", 512, 200, 400}, {"A", 1, 0, 0},
        {"D", 4, 1, 1},       {"D", 6, 3, 5},       {"D", 7, 4, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " buffer " + std::to_string(c.buffer));
        const auto r = IniProfile::readString(file, QStringLiteral("S"), QString::fromUtf8(c.key), QString(), c.buffer);
        EXPECT_EQ(r.value.size(), c.chars);
        EXPECT_EQ(r.bytes, c.bytes);
    }
}

TEST(IniProfile, ReadsIntegersByTheirLeadingNumber)
{
    lwtest::TempDataDir dir;
    const QString file = dir.writeText(QStringLiteral("kvcfg.ini"), QString::fromUtf8(kSample));
    struct Case {
        const char *key;
        int defaultValue;
        int expected;
    };
    // Only a leading number is read: 12abc gives 12, and Text gives 0 rather than the default. The
    // default comes back only for an empty value or a missing key. The section is asked for as
    // lower-case other.
    const Case cases[] = {
        {"Number", 9, 12}, {"Negative", 9, -3}, {"Text", 9, 0}, {"Blank", 9, 9}, {"Missing", 9, 9}, {"Missing", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniProfile::readInt(file, QStringLiteral("other"), QString::fromUtf8(c.key), c.defaultValue),
                  c.expected);
    }
}

TEST(IniProfile, WriteCreatesFileSectionAndKey)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(IniProfile::writeString(file, kSetting, QStringLiteral("SysFontSize"), QStringLiteral("LargeSize")));
    ASSERT_TRUE(IniProfile::writeString(file, QStringLiteral("DBSet"), QStringLiteral("DBType"), QStringLiteral("1")));
    // The file is created and each new section is appended at the end with plain \n line ends. The
    // key is then found under a lower-case spelling.
    EXPECT_EQ(lwtest::readText(file),
              QStringLiteral("[SOFTWARE\\KVSoft\\Ledgerwyn\\Setting]\nSysFontSize=LargeSize\n[DBSet]\nDBType=1\n"));
    EXPECT_EQ(IniProfile::readString(file, kSetting, QStringLiteral("sysfontsize"), QString(), 256).value,
              QStringLiteral("LargeSize"));
}

TEST(IniProfile, WriteKeepsOtherContentAndOrder)
{
    lwtest::TempDataDir dir;
    struct Case {
        const char *name;
        const char *before;
        const char *section;
        const char *key;
        const char *value;
        const char *after;
    };
    // A rewrite touches only the target line. The file's own spelling of section and key stays,
    // and a new key goes after the section's last key, ahead of the blank line. The file's own
    // line ends are kept, a missing final line end is added, and line breaks inside a value become
    // blanks.
    const Case cases[] = {
        {"replace in place, spelling of the file kept", "; c\n[A]\nKey=1\nOther=2\n[B]\nKey=3\n", "a", "KEY", "9",
         "; c\n[A]\nKey=9\nOther=2\n[B]\nKey=3\n"},
        {"new key after the section's last line", "[A]\nK1=1\n\n[B]\nK2=2\n", "A", "New", "x",
         "[A]\nK1=1\nNew=x\n\n[B]\nK2=2\n"},
        {"new section at the end", "[A]\nK1=1\n", "B", "K", "v", "[A]\nK1=1\n[B]\nK=v\n"},
        {"file without a final line end", "[A]\nK1=1", "A", "K2", "2", "[A]\nK1=1\nK2=2\n"},
        {"windows line ends are kept", "[A]\r\nK1=1\r\n", "A", "K1", "5", "[A]\r\nK1=5\r\n"},
        {"line breaks in a value become blanks", "[A]\n", "A", "K", "one\r\ntwo\nthree", "[A]\nK=one two three\n"},
        {"chinese text", "[A]\n", "A", "名称", "固定资产", "[A]\n名称=固定资产\n"},
        {"empty value", "[A]\nK=1\n", "A", "K", "", "[A]\nK=\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.writeText(QStringLiteral("w.ini"), QString::fromUtf8(c.before));
        ASSERT_TRUE(IniProfile::writeString(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                            QString::fromUtf8(c.value)));
        EXPECT_EQ(lwtest::readText(file), QString::fromUtf8(c.after));
    }
}

TEST(IniProfile, WriteKeepsAByteOrderMark)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("bom.ini"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The UTF-8 byte order mark sits ahead of [A], and the read still finds the section.
        f.write("\xEF\xBB\xBF[A]\nK=1\n");
    }
    EXPECT_EQ(IniProfile::readString(file, QStringLiteral("A"), QStringLiteral("K"), QString(), 256).value,
              QStringLiteral("1"));
    ASSERT_TRUE(IniProfile::writeString(file, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The mark is written back unchanged.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF[A]\nK=2\n"));
}

TEST(IniProfile, WriteRefusesWhatTheFileCannotHold)
{
    lwtest::TempDataDir dir;
    const QString file = dir.writeText(QStringLiteral("x.ini"), QStringLiteral("[A]\nK=1\n"));
    struct Case {
        const char *name;
        QString file;
        const char *section;
        const char *key;
    };
    // Each of these is refused: = would end the key early, ] would end the section, a leading ;
    // would read as a comment, and an empty or blank name or a missing folder cannot be written.
    const Case cases[] = {
        {"folder missing", dir.file(QStringLiteral("no/such/folder/x.ini")), "A", "K"},
        {"no file name", QString(), "A", "K"},
        {"empty section", file, "", "K"},
        {"empty key", file, "A", " "},
        {"key with =", file, "A", "a=b"},
        {"section with ]", file, "A]B", "K"},
        {"key that reads as a comment", file, "A", ";K"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(IniProfile::writeString(c.file, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                             QStringLiteral("v")));
    }
    // Refused writes leave the file as it was and create no folders.
    EXPECT_EQ(lwtest::readText(file), QStringLiteral("[A]\nK=1\n"));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("no"))));
}

TEST(IniProfile, SeveralKeysGoInOneRewriteOrNotAtAll)
{
    // writeStrings writes all keys in one rewrite of one section, with existing keys replaced in
    // place and new ones after them. One bad key, or an empty list, returns false with the file
    // unchanged.
    struct Case {
        const char *name;
        QList<QPair<QString, QString>> keys;
        bool written;
        const char *after; // the file afterwards
    } cases[] = {
        {"new and existing keys",
         {{QStringLiteral("ToolBarCount"), QStringLiteral("2")}, {QStringLiteral("ToolBar1"), QStringLiteral("a")},
          {QStringLiteral("ToolBar2"), QStringLiteral("b")}},
         true, "[ToolBar]\nToolBarCount=2\nToolBar1=a\nToolBar2=b\n\n[Other]\nX=1\n"},
        {"a key the syntax cannot carry refuses all",
         {{QStringLiteral("ToolBarCount"), QStringLiteral("9")}, {QStringLiteral("Bad=Key"), QStringLiteral("b")}},
         false, "[ToolBar]\nToolBarCount=1\nToolBar1=old\n\n[Other]\nX=1\n"},
        {"nothing to write", {}, false, "[ToolBar]\nToolBarCount=1\nToolBar1=old\n\n[Other]\nX=1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::TempDataDir dir;
        const QString file = dir.writeText(QStringLiteral("kvsys.ini"),
                                           QStringLiteral("[ToolBar]\nToolBarCount=1\nToolBar1=old\n\n[Other]\nX=1\n"));
        EXPECT_EQ(IniProfile::writeStrings(file, QStringLiteral("ToolBar"), c.keys), c.written);
        EXPECT_EQ(lwtest::readText(file), QString::fromUtf8(c.after));
    }
}

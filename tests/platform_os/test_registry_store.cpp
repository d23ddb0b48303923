/*
 * Checks lw::RegistryStore, which keeps registry-style keys with typed values, text or a 32-bit
 * number, in a JSON file. The fixture points the store at a file in a temporary folder before each
 * test and clears the path afterwards. text() and dword() build one value of each type. The tests
 * cover case-insensitive lookup, the key tree, refused roots, replacing a value, a damaged file,
 * and a file changed by another program.
 */
#include "platform/os/RegistryStore.h"

#include "TempDataDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using lw::RegistryStore;

namespace {

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegistryStore::setFilePath(m_dir.file(QStringLiteral("cfg/registry.json"))); }
    // The file path is static and shared by every store call, so clearing it keeps it from
    // outliving this test's temporary folder.
    void TearDown() override { RegistryStore::setFilePath(QString()); }

    static RegistryStore::Value text(const QString &t)
    {
        RegistryStore::Value v;
        v.type = RegistryStore::Type::Text;
        v.text = t;
        return v;
    }
    static RegistryStore::Value dword(qint32 n)
    {
        RegistryStore::Value v;
        v.type = RegistryStore::Type::DWord;
        v.number = n;
        return v;
    }

    lwtest::TempDataDir m_dir;
};

const QString kPos = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion");


TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndIgnoreLetterCase)
{
    ASSERT_TRUE(RegistryStore::setValue(kPos + QStringLiteral("\\frmLogin"), QStringLiteral("cmbUser"),
                                        text(QStringLiteral("张三\r李四\r"))));
    ASSERT_TRUE(RegistryStore::setValue(kPos + QStringLiteral("\\frmLogin"), QStringLiteral("Left"), dword(-1)));

    struct Case {
        const char *path;
        const char *name;
        bool present;
        RegistryStore::Type type;
        const char *textValue;
        qint32 number;
    };
    // Path and name match without regard to case, HKCU stands for HKEY_CURRENT_USER, and a
    // trailing backslash is ignored. Text keeps its \r characters. HKEY_LOCAL_MACHINE is a
    // separate tree, so it finds nothing.
    const Case cases[] = {
        {"HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmLogin", "cmbUser", true,
         RegistryStore::Type::Text, "张三\r李四\r", 0},
        {"hkey_current_user\\software\\kvsoft\\LEDGERWYN\\postion\\FRMLOGIN", "CMBUSER", true,
         RegistryStore::Type::Text, "张三\r李四\r", 0},
        {"HKCU\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmLogin\\", "left", true, RegistryStore::Type::DWord, "", -1},
        {"HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmLogin", "Missing", false,
         RegistryStore::Type::Text, "", 0},
        {"HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmOther", "cmbUser", false,
         RegistryStore::Type::Text, "", 0},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\frmLogin", "cmbUser", false,
         RegistryStore::Type::Text, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.name);
        const auto v = RegistryStore::value(QString::fromUtf8(c.path), QString::fromUtf8(c.name));
        ASSERT_EQ(v.has_value(), c.present);
        if (!v)
            continue;
        EXPECT_EQ(v->type, c.type);
        if (c.type == RegistryStore::Type::Text)
            EXPECT_EQ(v->text, QString::fromUtf8(c.textValue));
        else
            EXPECT_EQ(v->number, c.number);
    }
}

TEST_F(RegistryStoreTest, KeysFormATree)
{
    // createKey also makes the keys above the new one, so kPos and frmA exist. subKeys lists only
    // the direct children.
    ASSERT_TRUE(RegistryStore::createKey(kPos + QStringLiteral("\\frmA\\Sub")));
    ASSERT_TRUE(RegistryStore::setValue(kPos + QStringLiteral("\\frmB"), QStringLiteral("v"), dword(1)));

    EXPECT_TRUE(RegistryStore::keyExists(kPos));
    EXPECT_TRUE(RegistryStore::keyExists(kPos + QStringLiteral("\\frmA")));
    EXPECT_EQ(RegistryStore::subKeys(kPos), (QStringList{QStringLiteral("frmA"), QStringLiteral("frmB")}));
    // A key with sub-keys cannot be deleted; a leaf can.
    EXPECT_FALSE(RegistryStore::deleteKey(kPos + QStringLiteral("\\frmA")));
    EXPECT_TRUE(RegistryStore::deleteKey(kPos + QStringLiteral("\\frmA\\Sub")));
    EXPECT_TRUE(RegistryStore::deleteKey(kPos + QStringLiteral("\\frmA")));
    EXPECT_FALSE(RegistryStore::keyExists(kPos + QStringLiteral("\\frmA")));
    EXPECT_FALSE(RegistryStore::deleteKey(kPos + QStringLiteral("\\frmA")));
    // The key's values go with it.
    EXPECT_TRUE(RegistryStore::deleteKey(kPos + QStringLiteral("\\frmB")));
    EXPECT_FALSE(RegistryStore::value(kPos + QStringLiteral("\\frmB"), QStringLiteral("v")).has_value());
}

TEST_F(RegistryStoreTest, RefusesUnknownRootsAndTheRootItself)
{
    // An unknown root, a bare root and a path with no root are all refused, and the refusals never
    // create the file.
    EXPECT_FALSE(RegistryStore::setValue(QStringLiteral("HKEY_NOWHERE\\A"), QStringLiteral("v"), dword(1)));
    EXPECT_FALSE(RegistryStore::setValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("v"), dword(1)));
    EXPECT_FALSE(RegistryStore::createKey(QStringLiteral("SOFTWARE\\KVSoft")));
    EXPECT_FALSE(RegistryStore::deleteKey(QStringLiteral("HKEY_CURRENT_USER")));
    EXPECT_FALSE(QFile::exists(RegistryStore::filePath()));
}

TEST_F(RegistryStoreTest, ReplacingAValueKeepsOneValue)
{
    const QString key = kPos + QStringLiteral("\\frmX");
    ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("v"), text(QStringLiteral("a"))));
    // V names the same value as v, so it replaces the value, type and all, instead of adding a
    // second one.
    ASSERT_TRUE(RegistryStore::setValue(key, QStringLiteral("V"), dword(7)));
    const auto v = RegistryStore::value(key, QStringLiteral("v"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, RegistryStore::Type::DWord);
    EXPECT_EQ(v->number, 7);
    EXPECT_TRUE(RegistryStore::deleteValue(key, QStringLiteral("v")));
    EXPECT_FALSE(RegistryStore::value(key, QStringLiteral("v")).has_value());
}

TEST_F(RegistryStoreTest, ADamagedFileReadsAsEmptyAndIsReplacedOnWrite)
{
    // Invalid JSON reads as no keys at all, and the next write replaces it with a valid file.
    m_dir.writeText(QStringLiteral("cfg/registry.json"), QStringLiteral("{ not json"));
    EXPECT_FALSE(RegistryStore::keyExists(kPos));
    ASSERT_TRUE(RegistryStore::setValue(kPos, QStringLiteral("v"), dword(3)));
    EXPECT_EQ(RegistryStore::value(kPos, QStringLiteral("v"))->number, 3);
}

// Reads keep the parsed file; a file another program rewrote (even to the same size) must be read again,
// and one that went away reads as empty.
TEST_F(RegistryStoreTest, AFileChangedOrRemovedByAnotherProgramIsReadAgain)
{
    ASSERT_TRUE(RegistryStore::setValue(kPos, QStringLiteral("v"), text(QStringLiteral("11"))));
    ASSERT_EQ(RegistryStore::value(kPos, QStringLiteral("v"))->text, QStringLiteral("11"));
    const QString path = RegistryStore::filePath();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QFileInfo info(path);
    const QDateTime stamp = info.lastModified();

    struct Case {
        const char *what;
        const char *value; // the value the other program writes; nullptr removes the file
        qint64 secondsLater;
    };
    // A same-size rewrite with a later time shows that the time is checked. A longer rewrite with
    // the unchanged time shows that the size is checked. Removing the file shows that a vanished
    // file reads as empty.
    const Case cases[] = {
        {"same size, later time", "22", 1},
        {"longer value, same time", "333", 0},
        {"removed", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.value) {
            ASSERT_TRUE(QFile::remove(path));
            EXPECT_FALSE(RegistryStore::value(kPos, QStringLiteral("v")).has_value());
            continue;
        }
        QByteArray after = before;
        // The edit is made on the stored JSON text, so only the value changes and the file still
        // parses.
        after.replace("\"11\"", QByteArray("\"") + c.value + "\"");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(after), after.size());
        // The write is buffered: flushed at close(), after the stamp, it would stamp the file with the time of
        // the close, which within the same millisecond as the first write is the time the store already knows.
        ASSERT_TRUE(out.flush());
        // The time is set to the stamp the store already saw plus secondsLater, so in the zero
        // case only the size can reveal the change.
        ASSERT_TRUE(out.setFileTime(stamp.addSecs(c.secondsLater), QFileDevice::FileModificationTime));
        out.close();
        EXPECT_EQ(RegistryStore::value(kPos, QStringLiteral("v"))->text, QString::fromLatin1(c.value));
    }
}

} // namespace

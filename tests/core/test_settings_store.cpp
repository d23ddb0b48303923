/*
 * Tests the settings store of mdlReg in its two modes. By default, values go to the key-value
 * store of lw::RegistryStore, which is kept in a JSON file under a temporary directory. After
 * SetRegIniFile, values go to an INI file whose section names are key paths. InitRegKeys must run
 * before the other calls, because it fills the root, position and setting key paths that they use.
 * The fixture resets the global INI flag and INI file around each test, so no test inherits
 * another test's mode.
 */
#include "core/clsIniFile.h"
#include "core/mdlReg.h"
#include "platform/os/RegistryStore.h"

#include "TempDataDir.h"

#include <QDate>
#include <QFile>
#include <QPoint>
#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store path is set first, so every registry-mode write below lands in this test's
        // temporary directory.
        lw::RegistryStore::setFilePath(m_dir.file(QStringLiteral("config/registry.json")));
        // gRegInIni and gRegIniFile are globals; without this reset, a test that switched to INI
        // mode would send the next test's values to its file.
        gRegInIni = 0;
        gRegIniFile.reset();
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                            QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    }
    void TearDown() override
    {
        gRegInIni = 0;
        gRegIniFile.reset();
        // The empty path detaches the store from this test's file once the test is over.
        lw::RegistryStore::setFilePath(QString());
    }
    QString iniPath() const { return m_dir.file(QStringLiteral("kvcfg.ini")); }
    // Switching to INI mode sets gRegInIni to 1 and keeps the given file path, as KeyPaths checks.
    void useIni() { mdlReg::SetRegIniFile(iniPath()); }

    lwtest::TempDataDir m_dir;
};


TEST_F(SettingsStoreTest, KeyPaths)
{
    // Each sub-key path is the root joined to the sub-key name with a backslash.
    EXPECT_EQ(gRegRootKey, QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"));
    EXPECT_EQ(gRegPosKey, QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Postion"));
    EXPECT_EQ(gRegSetKey, QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting"));
    useIni();
    EXPECT_EQ(gRegInIni, 1);
    ASSERT_TRUE(gRegIniFile);
    EXPECT_EQ(gRegIniFile->FilePath(), iniPath());
}

TEST_F(SettingsStoreTest, IniModeKeepsTextsInTheSettingSection)
{
    useIni();
    struct Case {
        const char *name;
        QVariant written; // invalid = nothing written
        QVariant defaultValue;
        QVariant expected;
    };
    // In INI mode every read gives a QString. A missing value gives the default converted to text,
    // an empty text counts as missing, a Boolean reads back as True, and a date reads back in ISO
    // form.
    const Case cases[] = {
        {"missing gives the default as text", QVariant(), 5, QStringLiteral("5")},
        {"a number comes back as text", 7, 5, QStringLiteral("7")},
        {"a text", QStringLiteral("LargeSize"), QStringLiteral("NormalSize"), QStringLiteral("LargeSize")},
        {"an empty text reads as the default", QStringLiteral(""), QStringLiteral("dflt"), QStringLiteral("dflt")},
        {"a Boolean", true, false, QStringLiteral("True")},
        {"a double", 0.25, 0, QStringLiteral("0.25")},
        {"a date", QDate(2024, 2, 29), QString(), QStringLiteral("2024-02-29")},
        {"a Chinese path", QStringLiteral("/home/张三/数据"), QString(), QStringLiteral("/home/张三/数据")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own name (Value1, Value2 and so on), so no case reads a value an
        // earlier case wrote.
        const QString name = QStringLiteral("Value%1").arg(++n);
        if (c.written.isValid())
            mdlReg::SetRegSetting(name, c.written);
        const QVariant v = mdlReg::GetRegSetting(name, c.defaultValue);
        EXPECT_EQ(v.typeId(), QMetaType::QString);
        EXPECT_EQ(v, c.expected);
    }
    // Everything went to the INI file, nothing to the registry stand-in.
    EXPECT_TRUE(lwtest::readText(iniPath()).startsWith(QStringLiteral("[SOFTWARE\\KVSoft\\Ledgerwyn\\Setting]\n")));
    // In INI mode the registry store's file is never even created.
    EXPECT_FALSE(QFile::exists(lw::RegistryStore::filePath()));
}

TEST_F(SettingsStoreTest, RegistryModeKeepsNumbersAndTexts)
{
    struct Case {
        const char *name;
        QVariant written;
        QVariant defaultValue;
        QVariant expected;
    };
    // In registry mode, whole numbers and Booleans come back as 32-bit integers, with True as -1
    // and a qint64 narrowed to qint32. A double comes back as text. An empty text stays empty
    // instead of giving the default. A QPoint or a null variant writes nothing, so the read gives
    // the default.
    const Case cases[] = {
        {"a long", qint64(123456), 0, QVariant(qint32(123456))},
        {"an int", -5, 0, QVariant(qint32(-5))},
        {"True is all bits set", true, 0, QVariant(qint32(-1))},
        {"False", false, 7, QVariant(qint32(0))},
        {"a text", QStringLiteral("abc"), 0, QStringLiteral("abc")},
        {"a double as text", 1.5, 0, QStringLiteral("1.5")},
        {"an empty text stays empty", QStringLiteral(""), QStringLiteral("d"), QStringLiteral("")},
        {"a kind the registry cannot hold is not written", QPoint(1, 2), 9, 9},
        {"null is not written", QVariant(), QStringLiteral("d"), QStringLiteral("d")},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Value%1").arg(++n);
        mdlReg::SetRegSetting(name, c.written);
        EXPECT_EQ(mdlReg::GetRegSetting(name, c.defaultValue), c.expected);
    }
    // GetRegLong reads the same key directly. Value1 holds 123456. Value5 holds the text abc, so
    // the default 77 comes back. A missing name gives its default, 78.
    EXPECT_EQ(mdlReg::GetRegLong(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Value1"), 0), 123456);
    EXPECT_EQ(mdlReg::GetRegLong(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Value5"), 77), 77);
    EXPECT_EQ(mdlReg::GetRegLong(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Missing"), 78), 78);
    // Registry mode never creates the INI file.
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(SettingsStoreTest, ForcedCallsUseTheRegistryEvenInIniMode)
{
    useIni();
    // The last argument forces the registry: Forced is written to the registry even though INI
    // mode is on, while Plain goes to the INI file.
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Forced"), 3, true);
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Plain"), 4, false);
    // Each read sees only the store its flag picks. An unforced read of Forced finds nothing in
    // the INI file and gives the default as the text 0. A forced read of Plain finds nothing in
    // the registry and gives 0.
    EXPECT_EQ(mdlReg::GetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Forced"), 0, true), QVariant(3));
    EXPECT_EQ(mdlReg::GetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Forced"), 0, false),
              QVariant(QStringLiteral("0")));
    EXPECT_EQ(mdlReg::GetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Plain"), 0, true), QVariant(0));
    EXPECT_EQ(mdlReg::GetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey, QStringLiteral("Plain"), 0, false),
              QVariant(QStringLiteral("4")));
}

TEST_F(SettingsStoreTest, AnUnknownRootGivesTheDefault)
{
    // The store does not handle this root value, so the write is dropped and the read gives the
    // default 9.
    mdlReg::SetRegValue(0x80000003u, QStringLiteral("X"), QStringLiteral("v"), 1, true);
    EXPECT_EQ(mdlReg::GetRegValue(0x80000003u, QStringLiteral("X"), QStringLiteral("v"), 9, true), QVariant(9));
}

TEST_F(SettingsStoreTest, DeletingKeys)
{
    const QString pos = gRegPosKey;
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, pos + QStringLiteral("\\frmA"), QStringLiteral("cmb"), QStringLiteral("x\r"), true);
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, pos + QStringLiteral("\\frmA\\Deeper"), QStringLiteral("v"), 1, true);
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, pos + QStringLiteral("\\frmB"), QStringLiteral("v"), 2, true);
    mdlReg::SetRegSetting(QStringLiteral("S"), 1);

    // DelRegTree removes frmA together with its sub-key Deeper and leaves the sibling frmB. A
    // second delete of frmA returns false because the key is gone, and an empty key path returns
    // false too.
    EXPECT_TRUE(mdlReg::DelRegTree(mdlReg::HKEY_CURRENT_USER, pos + QStringLiteral("\\frmA")));
    EXPECT_FALSE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\") + pos + QStringLiteral("\\frmA\\Deeper")));
    EXPECT_TRUE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\") + pos + QStringLiteral("\\frmB")));
    EXPECT_FALSE(mdlReg::DelRegTree(mdlReg::HKEY_CURRENT_USER, pos + QStringLiteral("\\frmA")));
    EXPECT_FALSE(mdlReg::DelRegTree(mdlReg::HKEY_CURRENT_USER, QString()));

    // DelPostionKey removes the whole position key. DelSettingKey empties the settings, so S reads
    // as the default 0, while the root key itself stays.
    mdlReg::DelPostionKey();
    EXPECT_FALSE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\") + pos));
    mdlReg::DelSettingKey();
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("S"), 0), QVariant(0));
    // The rest of the program's key stays.
    EXPECT_TRUE(lw::RegistryStore::keyExists(QStringLiteral("HKEY_CURRENT_USER\\") + gRegRootKey));
}

TEST_F(SettingsStoreTest, TheSettingKeyWithSubKeysIsNotDeleted)
{
    mdlReg::SetRegSetting(QStringLiteral("S"), 1);
    mdlReg::SetRegValue(mdlReg::HKEY_CURRENT_USER, gRegSetKey + QStringLiteral("\\Sub"), QStringLiteral("v"), 1, true);
    // DelSettingKey leaves a setting key that still has sub-keys, so S keeps its value 1.
    mdlReg::DelSettingKey();
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("S"), 0), QVariant(1));
}

} // namespace

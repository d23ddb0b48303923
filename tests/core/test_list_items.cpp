/*
 * Checks that mdlReg saves a combo box's entries under a registry key named after its form, and
 * loads them back into another combo box of the same name. SetUp redirects RegistryStore to a JSON
 * file in a temporary folder and sets the key names before any save. TearDown undoes the global
 * INI settings and the redirect, so later tests see neither.
 */
#include "core/mdlReg.h"
#include "platform/os/RegistryStore.h"

#include "TempDataDir.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class ListItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lw::RegistryStore::setFilePath(m_dir.file(QStringLiteral("registry.json")));
        // These names build the key checked in the first test: the root path, then the Postion
        // subkey, then the form's object name.
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                            QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // Lists always go to the registry stand-in, even when settings are in the INI file.
        mdlReg::SetRegIniFile(m_dir.file(QStringLiteral("kvcfg.ini")));
        // The form's object name is the last part of the key each list is stored under.
        m_form.setObjectName(QStringLiteral("dlgBackup"));
    }
    void TearDown() override
    {
        gRegInIni = 0;
        gRegIniFile.reset();
        lw::RegistryStore::setFilePath(QString());
    }
    QComboBox *combo(const char *name, const QStringList &items)
    {
        // Each combo box is a child of m_form and is destroyed with the fixture. Several boxes may
        // share a name, and that name is the value under which the list is stored.
        auto *c = new QComboBox(&m_form);
        c->setObjectName(QString::fromUtf8(name));
        c->addItems(items);
        return c;
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
        return out;
    }

    lwtest::TempDataDir m_dir;
    QWidget m_form;
};


TEST_F(ListItemsTest, SavedEntriesComeBackInOrder)
{
    QComboBox *saved = combo("cmbPath", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    mdlReg::SaveListItems(&m_form, saved);
    const auto raw = lw::RegistryStore::value(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\KVSoft\\Ledgerwyn\\Postion\\dlgBackup"),
                                              QStringLiteral("cmbPath"));
    ASSERT_TRUE(raw.has_value());
    // Every entry is followed by a carriage return, the last one too, so three entries give
    // A\rB\rC\r.
    EXPECT_EQ(raw->text, QStringLiteral("A\rB\rC\r"));

    struct Case {
        const char *name;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        {"into an empty combo box", {}, {"A", "B", "C"}},
        {"after the entries already there", {"X"}, {"X", "A", "B", "C"}},
    };
    // Loading appends after what the box already holds rather than replacing it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox *loaded = combo("cmbPath", c.before);
        mdlReg::LoadListItems(&m_form, loaded);
        EXPECT_EQ(items(loaded), c.after);
    }
}

TEST_F(ListItemsTest, EmptyAndChineseEntriesSurvive)
{
    mdlReg::SaveListItems(&m_form, combo("cmbUser", {QStringLiteral("张三"), QString(), QStringLiteral("李四")}));
    QComboBox *loaded = combo("cmbUser", {});
    mdlReg::LoadListItems(&m_form, loaded);
    // The empty entry keeps its place between the other two.
    EXPECT_EQ(items(loaded), (QStringList{QStringLiteral("张三"), QString(), QStringLiteral("李四")}));
}

TEST_F(ListItemsTest, NothingSavedAddsNothing)
{
    // Nothing was ever saved under cmbNever, so the box keeps only its own entry.
    QComboBox *loaded = combo("cmbNever", {QStringLiteral("X")});
    mdlReg::LoadListItems(&m_form, loaded);
    EXPECT_EQ(items(loaded), QStringList{QStringLiteral("X")});
    // An empty list is stored as an empty text and loads as nothing.
    mdlReg::SaveListItems(&m_form, combo("cmbEmpty", {}));
    QComboBox *again = combo("cmbEmpty", {});
    mdlReg::LoadListItems(&m_form, again);
    EXPECT_EQ(again->count(), 0);
    // A list emptied by the user replaces the one saved before.
    mdlReg::SaveListItems(&m_form, combo("cmbCleared", {QStringLiteral("old")}));
    mdlReg::SaveListItems(&m_form, combo("cmbCleared", {}));
    QComboBox *cleared = combo("cmbCleared", {});
    mdlReg::LoadListItems(&m_form, cleared);
    EXPECT_EQ(cleared->count(), 0);
}

} // namespace

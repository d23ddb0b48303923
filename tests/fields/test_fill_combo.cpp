// The shared body of the list fillers: entries from the current row on, the shown column by name or by
// position, item data from ID (0 without one), and the remembered entry (key defaulting to form and
// combo names, negative and too large indexes, a setting that is no number).
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class FillCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Fill (ID INTEGER, Name TEXT, Memo TEXT, OrderNo INTEGER)")));
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Insert Into T_Fill Values (7, '甲', 'a', 1), (8, Null, 'b', 2), (Null, '丙', 'c', 3)")));
        form.setObjectName(QStringLiteral("frmFillTest"));
        combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("cmbKind"));
    }
    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i) + QLatin1Char('=') + combo->itemData(i).toString();
        return out;
    }
    lwtest::AccountEnv env;
    QWidget form;
    QComboBox *combo = nullptr;
};

TEST_F(FillCombo, EntriesByNameOrPosition)
{
    const struct {
        const char *column;
        bool skipFirst;
        QStringList entries;
    } cases[] = {
        {"Name", false, {"甲=7", "=8", "丙=0"}},
        {"name", true, {"=8", "丙=0"}},
        {"2", false, {"a=7", "b=8", "c=0"}},
        {"NoSuchField", false, {"=7", "=8", "=0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        combo->clear();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Fill Order By OrderNo"));
        ASSERT_TRUE(rs);
        if (c.skipFirst)
            rs->MoveNext();
        QString key;
        lwlists::FillComboByRs(combo, *rs, QString::fromLatin1(c.column), key, false);
        EXPECT_EQ(texts(), c.entries);
        EXPECT_TRUE(key.isEmpty());
    }
}

TEST_F(FillCombo, RemembersTheChoice)
{
    const struct {
        const char *key;    // passed in; empty: the form's and combo's names
        const char *stored; // setting under the resulting key; nullptr: none
        int selected;
    } cases[] = {
        {"", nullptr, 0}, {"", "1", 1}, {"", "-4", 0}, {"", "9", 2}, {"", "abc", 0}, {"myKey", "2", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + (c.stored ? c.stored : "none"));
        const QString expectedKey = *c.key ? QString::fromLatin1(c.key) : QStringLiteral("frmFillTestcmbKind");
        mdlReg::SetRegSetting(expectedKey, c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant(0));
        combo->clear();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Fill Order By OrderNo"));
        ASSERT_TRUE(rs);
        QString key = QString::fromLatin1(c.key);
        lwlists::FillComboByRs(combo, *rs, QStringLiteral("Name"), key, true);
        EXPECT_EQ(key, expectedKey);
        EXPECT_EQ(combo->currentIndex(), c.selected);
    }
}

} // namespace

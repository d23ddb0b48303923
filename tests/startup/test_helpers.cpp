// The bar-code split, attachment addresses, the font-size chooser, the system version table and a
// progress display that fails.
#include "StartupEnv.h"

#include "core/mdlSystemProgress.h"
#include "core/mdlSystemWeb.h"
#include "startup/mdlSystemEnv.h"
#include "startup/mdlSystemParm.h"

#include <QComboBox>

#include <stdexcept>

#include <gtest/gtest.h>

// The empty pattern traces the default "FFWWWWWNNNNNC" on "2100123012347": "21", then goods
// "00123", then "01234" read as 12.34, then "7". "FWWWEEEEENNNNN" on "9ABC0012300250" gives goods
// "ABC", amount "00123" read as 1.23 and quantity "00250" read as 2.5.
TEST(BarCode, SplitByPattern)
{
    struct Case {
        const char *pattern, *code, *goods;
        double quantity, amount;
    } cases[] = {
        {"", "2100123012347", "00123", 12.34, 0},
        {"FFWWWWWNNNNNC", "21001", "001", 0, 0},                 // shorter than the pattern
        {"FWWWEEEEENNNNN", "9ABC0012300250", "ABC", 2.5, 1.23},
        {"WW", "12345", "12", 0, 0},                             // positions beyond the pattern add nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        gStrBarCodeMode = QString::fromUtf8(c.pattern);
        QString goods;
        // Starting at -1 shows that the function itself wrote the zeros expected in some cases.
        double q = -1, a = -1;
        mdlSystem::ParseBarCode(QString::fromUtf8(c.code), goods, q, a);
        EXPECT_EQ(goods, QString::fromUtf8(c.goods));
        EXPECT_DOUBLE_EQ(q, c.quantity);
        EXPECT_DOUBLE_EQ(a, c.amount);
    }
    gStrBarCodeMode.clear();
    QString goods;
    double q, a;
    mdlSystem::ParseBarCode(QStringLiteral("21"), goods, q, a);
    // Even with a code too short to use, calling with an empty pattern stores the default in the
    // global.
    EXPECT_EQ(gStrBarCodeMode, QStringLiteral("FFWWWWWNNNNNC")); // the default is kept once used
}

TEST(WebHelpers, AttachmentAddress)
{
    struct Case {
        const char *server, *expected;
    } cases[] = {
        {"files.example", "http://files.example/p/a.jpg"},
        {"https://files.example", "https://files.example/p/a.jpg"},
        {"HTTP://files.example", "http://HTTP://files.example/p/a.jpg"}, // the test is case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        EXPECT_EQ(mdlSystem::GridFileUrl(QString::fromUtf8(c.server), QStringLiteral("p"), QStringLiteral("a"),
                                         QStringLiteral("jpg")),
                  QString::fromUtf8(c.expected));
    }
}

TEST(Environment, FontSizesWithChineseNames)
{
    QComboBox combo;
    // Each call adds 30 entries and selects index 11. The second call below leaves 60 entries, so
    // the old ones are not removed.
    mdlSystem::InitFontSizeCmb(&combo);
    ASSERT_EQ(combo.count(), 30);
    EXPECT_EQ(combo.currentIndex(), 11);
    EXPECT_EQ(combo.currentText(), QStringLiteral("小五"));
    EXPECT_EQ(combo.currentData().toInt(), 36);
    EXPECT_EQ(combo.itemText(2), QStringLiteral("一号"));
    EXPECT_EQ(combo.itemData(2).toInt(), 105);
    EXPECT_EQ(combo.itemText(29), QStringLiteral("36"));
    EXPECT_EQ(combo.itemData(29).toInt(), 144);

    mdlSystem::InitFontSizeCmb(&combo);
    EXPECT_EQ(combo.count(), 60);
    EXPECT_EQ(combo.currentIndex(), 11);
}

// Platform 2 with version 10.0 gives number 10 and an empty name. Platform 3 gives 0 and "Failed".
TEST(Environment, WindowsVersionTable)
{
    struct Case {
        int platform, major, minor, number;
        const char *name;
    } cases[] = {
        {2, 6, 1, 6, "Windows 7"}, {2, 5, 1, 5, "Windows XP"}, {2, 6, 0, 6, "Windows Vista"},
        {2, 10, 0, 10, ""},        {1, 4, 10, 1, "Windows 98"}, {3, 1, 0, 0, "Failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mdlSystem::WinVerNumber(c.platform, c.major, c.minor), c.number);
        EXPECT_EQ(mdlSystem::WinVerName(c.platform, c.major, c.minor), QString::fromUtf8(c.name));
    }
#if !defined(Q_OS_WIN)
    // Off Windows there is no 64-bit check and the version number is 0, yet the name is still
    // non-empty.
    EXPECT_FALSE(mdlSystem::IsWow64());
    EXPECT_EQ(mdlSystem::GetWinVer(), 0);
    EXPECT_FALSE(mdlSystem::GetWinVerName().isEmpty());
#endif
}

TEST(Progress, AFailingDisplayIsWrittenDownAndTheJobGoesOn)
{
    lwtest::StartupEnv env;
    mdlSystem::ProgressHooks failing;
    failing.on = [](const QString &) { throw std::runtime_error("no bar"); };
    // Throws a plain int, so the logging must handle more than std::exception.
    failing.value = [](int) { throw 7; }; // not even an exception class
    failing.off = [] { throw std::runtime_error("no bar"); };
    // SetProgressHooks returns the hooks it replaces, which are restored before the log is read.
    const mdlSystem::ProgressHooks previous = mdlSystem::SetProgressHooks(failing);
    mdlSystem::ProgressOn(QStringLiteral("复制"));
    mdlSystem::ProgressValue(50);
    mdlSystem::ProgressOff();
    mdlSystem::SetProgressHooks(previous);
    const QStringList log = env.logLines();
    // Each of the three failing calls writes exactly one line, in call order, naming its
    // procedure.
    ASSERT_EQ(log.size(), 3);
    const char *procedures[] = {"mdlSystemProgressOn()", "mdlSystemProgressValue()", "mdlSystemProgressOff()"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(procedures[i]);
        EXPECT_TRUE(log[i].contains(QLatin1String(procedures[i]))) << log[i].toStdString();
    }
    // Only the first line is checked for the exception's message.
    EXPECT_TRUE(log[0].contains(QStringLiteral("no bar")));
}

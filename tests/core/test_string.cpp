#include "core/mdlString.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(mdlString, PinyinInitials)
{
    struct Case {
        const char *name;
        QString text;
        const char *expected;
    };
    const Case cases[] = {
        {"asset words", QStringLiteral("固定资产"), "GDZC"},
        {"equipment", QStringLiteral("设备"), "SB"},
        {"first level-1 character", QStringLiteral("啊"), "A"},
        {"boundaries of the ranges", QStringLiteral("芭擦蛾发哦啪昔匝"), "BCEFOPXZ"},
        {"last level-1 character", QStringLiteral("座"), "Z"},
        {"level-2 characters", QStringLiteral("亍吖"), "ZZ"},
        {"ASCII letters keep their case", QStringLiteral("ABCabc"), "ABCabc"},
        {"digits, blanks and brackets", QStringLiteral("123 [{"), "******"},
        {"full-width bracket and comma", QStringLiteral("（，"), "**"},
        {"GB2312 symbols below the level-1 block", QStringLiteral("あé"), "**"},
        {"characters GB2312 cannot hold", QStringLiteral("€㐀珺"), "***"},
        {"outside the basic plane: one mark per unit", QStringLiteral("a\U0001F600b"), "a**b"},
        {"mixed", QStringLiteral("资产A1号"), "ZCA*H"},
        {"empty", QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = mdlString::GetPyCode(c.text);
        EXPECT_EQ(code, QString::fromUtf8(c.expected));
        EXPECT_EQ(code.size(), c.text.size());
    }
}

TEST(mdlString, NextCodeOfASeries)
{
    struct Case {
        const char *code;
        const char *expected;
    };
    const Case cases[] = {
        {"A0009", "A0010"}, {"A99", "A100"},   {"007", "008"},   {"X12Y3", "X0013"}, {"ABC", "1"},
        {"", "1"},          {"ZC-2024-0001", "ZC-000002025"},  {"R0", "R1"},       {"9", "10"},
        {"A99999999999999999999", "A100000000000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(mdlString::GetNextCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.expected));
    }
}

TEST(mdlString, DelCrLfRemovesLineBreaks)
{
    EXPECT_EQ(mdlString::DelCrLf(QStringLiteral("a\r\nb\nc\r\r\nd")), QStringLiteral("abcd"));
    EXPECT_EQ(mdlString::DelCrLf(QStringLiteral("no breaks")), QStringLiteral("no breaks"));
    EXPECT_EQ(mdlString::DelCrLf(QString()), QString());
}

TEST(mdlString, PasswordsRoundTrip)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz");
    const QString cases[] = {
        QStringLiteral("a"), QStringLiteral("123456"), QStringLiteral("密码"), QStringLiteral("pässwörd"),
        QStringLiteral("with blank and \"quotes\""), QString(100, QLatin1Char('z')), QStringLiteral("\U0001F600"),
    };
    for (const QString &plain : cases) {
        SCOPED_TRACE(plain.toStdString());
        const QString stored = mdlString::EncodePwd(plain);
        EXPECT_EQ(stored.size(), 2 * plain.toUtf8().size());
        for (int i = 0; i < stored.size(); ++i) {
            const int idx = int(alphabet.indexOf(stored.at(i)));
            ASSERT_GE(idx, 0);
            if (i % 2 == 1) {
                EXPECT_LT(idx, 38); // the second of a pair carries at most 8 * 4 + 5
            }
        }
        EXPECT_EQ(mdlString::DecodePwd(stored), plain);
    }
    EXPECT_EQ(mdlString::EncodePwd(QString()), QString());
}

TEST(mdlString, EncodingMixesInARandomNumber)
{
    const QString plain = QStringLiteral("the same password twice");
    QSet<QString> seen;
    for (int i = 0; i < 3; ++i)
        seen.insert(mdlString::EncodePwd(plain));
    EXPECT_GT(seen.size(), 1);
    for (const QString &s : seen)
        EXPECT_EQ(mdlString::DecodePwd(s), plain);
}

// A file of users may hold a password in the stored form (as this system exports it) or as typed (a file
// made by hand): the stored forms of any password are told from typed passwords, as people choose them.
TEST(mdlString, StoredFormsAreToldFromTypedPasswords)
{
    for (const char *plain : {"zcgl123", "d3pwd", "password", "123456", "Admin123", "88888888", "密码1", "a"}) {
        SCOPED_TRACE(plain);
        const QString typed = QString::fromUtf8(plain);
        EXPECT_FALSE(mdlString::IsStoredPwd(typed));
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(mdlString::IsStoredPwd(mdlString::EncodePwd(typed)));
    }
    // Empty, an odd length, a pair whose mixed-in number EncodePwd never draws, a control character.
    for (const char *text : {"", "CUbIfIgMnAnDm", "AG", "AB"})
        EXPECT_FALSE(mdlString::IsStoredPwd(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(mdlString::IsStoredPwd(QStringLiteral("CUbIfIgMnAnDmD"))); // the demo's zcgl123
}

TEST(mdlString, StoredFormsStayReadable)
{
    // Fixed pairs: what an installation stored must decode the same in every later version.
    struct Case {
        const char *stored;
        const char *plain;
    };
    const Case cases[] = {
        {"DI", "A"},          // 65: index 3, then 8 * 1 + 0
        {"CJ", "A"},          // the same byte with the random number 1: 64 gives C, 8 + 1 gives J
        {"nAoApA", "123"},    // bytes below 62: 49, 50, 51
        {"c3kVHV", "密"},     // three UTF-8 bytes, each with the random number 5
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(mdlString::DecodePwd(QString::fromUtf8(c.stored)), QString::fromUtf8(c.plain));
    }
}

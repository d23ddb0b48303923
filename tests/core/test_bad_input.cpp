// Bad input to the core services gives their defined result -- a default, an empty text, 0 or "*" --
// and never a crash.
#include "core/clsCalc.h"
#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlString.h"

#include "TempDataDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

TEST(CoreBadInput, EachGivesItsDefinedResult)
{
    lwtest::TempDataDir dir;
    // Used only by the unreadable-INI case, where opening a directory as a file fails even though
    // the path exists.
    const QString folderAsFile = dir.path(); // exists, but cannot be read as a file
    struct Case {
        const char *name;
        std::function<void()> check;
    };
    // The cases share dir, so the file cases capture it by reference, while the pure string and
    // calculator cases capture nothing.
    const Case cases[] = {
        {"missing INI file: the default",
         [&] {
             clsIniFile ini;
             ini.SpecifyIni(dir.file(QStringLiteral("missing.ini")), true);
             EXPECT_EQ(ini.ReadStringEx(QStringLiteral("SysInfo"), QStringLiteral("URL"), QStringLiteral("dflt")),
                       QVariant(QStringLiteral("dflt")));
             EXPECT_EQ(ini.ReadString(QStringLiteral("SysInfo"), QStringLiteral("URL")), QString());
             EXPECT_EQ(ini.ReadInt(QStringLiteral("SysInfo"), QStringLiteral("RunInfo")), 0);
             // Reading from a missing file must leave it missing, even with true passed to
             // SpecifyIni.
             EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("missing.ini"))));
         }},
        {"unreadable INI file: the default",
         [&] {
             clsIniFile ini;
             ini.SpecifyIni(folderAsFile, true);
             EXPECT_EQ(ini.ReadStringEx(QStringLiteral("SysInfo"), QStringLiteral("URL"), 7), QVariant(7));
             EXPECT_EQ(ini.ReadInt(QStringLiteral("SysInfo"), QStringLiteral("RunInfo")), 0);
             // A failed write is reported as false rather than thrown.
             EXPECT_FALSE(ini.WriteString(QStringLiteral("SysInfo"), QStringLiteral("URL"), QStringLiteral("x")));
         }},
        {"missing Log folder: the call returns, nothing is created",
         [&] {
             mdlFile::SetErrorLogProgramFolder(dir.file(QStringLiteral("program")));
             // The program folder is made only after it is set, and without a Log folder inside
             // it.
             QDir().mkpath(dir.file(QStringLiteral("program")));
             mdlFile::SaveErrorLog(QStringLiteral("mdlTest"), QStringLiteral("Proc"), QString(), QStringLiteral("d"));
             EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("program/Log"))));
             // The folder is set on mdlFile, not on a local object, so it is cleared here before
             // the next case runs.
             mdlFile::SetErrorLogProgramFolder(QString());
         }},
        {"malformed expression: 0",
         [] {
             clsCalc calc;
             calc.Add(QStringLiteral("A"), 2);
             // Incomplete text, an unknown operator or name, division by zero and overflow to
             // infinity all count as malformed and must give 0.
             for (const char *e : {"A+", "((A", "A**2", "A/0", "1e999*1e999", "A$B", ")("})
                 EXPECT_EQ(calc.Value(QString::fromUtf8(e)), 0.0) << e;
         }},
        {"non-GB2312 character in a name: \"*\"",
         [] {
             // Each character outside GB2312 gives one "*" in place of its initial; the emoji is
             // two UTF-16 units, and the expected "**" gives each unit its own star.
             EXPECT_EQ(mdlString::GetPyCode(QStringLiteral("资€产")), QStringLiteral("Z*C"));
             EXPECT_EQ(mdlString::GetPyCode(QStringLiteral("\U0001F600")), QStringLiteral("**"));
         }},
        {"invalid encoded password: an empty text",
         [] {
             // An encoded password that is invalid at any point yields an empty text, never a
             // partly decoded one.
             for (const char *s : {"A B", "**", "9z", "JY", "DI*", "\xE5\xAF\x86"})
                 EXPECT_EQ(mdlString::DecodePwd(QString::fromUtf8(s)), QString()) << s;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// Program settings: names with the soft id, conversions, defaults, and the default folders made below
// the home folder (in place of the program drive's root) and in the program folder.
#include "StartupEnv.h"

#include "core/mdlReg.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemSetting.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void useSettingsFile(const lwtest::StartupEnv &env, const QString &text = QString())
{
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                        QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    const QString path = env.progFile(QStringLiteral("kvcfg.ini"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write((QStringLiteral("[SOFTWARE\\KVSoft\\Ledgerwyn\\Setting]\n") + text).toUtf8());
    f.close();
    mdlReg::SetRegIniFile(path);
}

bool isDir(const QString &path)
{
    return QFileInfo(path).isDir();
}

} // namespace

TEST(ProgramSettings, EmptySettingsFileMakesTheDefaultFolders)
{
    lwtest::StartupEnv env;
    useSettingsFile(env);
    mdlSystem::LoadSysSetting();

    const QString corp = env.home() + QLatin1Char('/') + gSoftCorpName;
    const QString work = corp + QLatin1Char('/') + mdlSoftParm::AppTitle();
    EXPECT_EQ(gDftPathWork, work);
    for (const QString &p : {corp, work, work + QStringLiteral("/Data"), work + QStringLiteral("/Image"),
                             work + QStringLiteral("/Price"), work + QStringLiteral("/Output"),
                             work + QStringLiteral("/Backup"), env.progFile(QStringLiteral("Log"))}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_TRUE(isDir(p));
    }
    EXPECT_EQ(gDftPathPhoto, work + QStringLiteral("/Image"));
    EXPECT_EQ(gDftPathLog, env.progFile(QStringLiteral("Log")));
    EXPECT_EQ(gDftPathRpt, env.progFile(QStringLiteral("Report")));
    EXPECT_FALSE(isDir(gDftPathRpt)); // named, not made

    EXPECT_EQ(gRemindMinutes, 10);
    EXPECT_EQ(gShowSysIcon, 1);
    EXPECT_EQ(gSkinType, 0);
    EXPECT_EQ(gSkinFile, 1);
    EXPECT_EQ(gSkinColor, QStringLiteral("Blue"));
    EXPECT_EQ(gSysFontSize, QStringLiteral("NormalSize"));
    EXPECT_EQ(gVisualTheme, 2);
    EXPECT_EQ(gAutoLog, 1);
    EXPECT_EQ(gAutoCKTip, 1);
    EXPECT_EQ(gImgBrowMode, 1);
}

TEST(ProgramSettings, NamesAndConversions)
{
    lwtest::StartupEnv env;
    gKeyEnter = 2;
    useSettingsFile(env, QStringLiteral("RemindMinutes=99\nRemindMinutes35=5\nKeyEnter=x\nAutoLog=2abc\n"
                                        "DftPriceType=2.5\nSkinColor=Silver\nImgBrowMode=3\n"));
    mdlSystem::LoadSysSetting();
    EXPECT_EQ(gRemindMinutes, 5);   // the name carries the soft id
    EXPECT_EQ(gKeyEnter, 2);        // not a number: the value stays
    EXPECT_EQ(gAutoLog, 2);         // a number by its leading part
    EXPECT_EQ(gDftPriceType, 2);    // halves to the even neighbour
    EXPECT_EQ(gSkinColor, QStringLiteral("Silver"));
    EXPECT_EQ(gImgBrowMode, 3);
}

TEST(ProgramSettings, WorkFolderWithoutParentIsNotMade)
{
    lwtest::StartupEnv env;
    const QString work = env.root() + QStringLiteral("/no/such/work");
    useSettingsFile(env, QStringLiteral("DftPathWork=") + work + QStringLiteral("\nShowRemind35=1\n"));
    mdlSystem::LoadSysSetting();
    EXPECT_EQ(gDftPathWork, work);
    EXPECT_FALSE(isDir(work));
    EXPECT_FALSE(isDir(work + QStringLiteral("/Image")));
    EXPECT_EQ(gShowRemind, 1); // the other settings are still read
}

TEST(ProgramSettings, MovedWorkFolderIsWrittenBackWhenTheCompanyFolderIsGone)
{
    lwtest::StartupEnv env;
    const QString moved = env.root() + QStringLiteral("/moved");
    QDir().mkpath(moved);
    useSettingsFile(env, QStringLiteral("DftPathWork=") + moved + QLatin1Char('\n'));
    mdlSystem::LoadSysSetting();
    ASSERT_EQ(gDftPathWork, moved);

    const QString corp = env.home() + QLatin1Char('/') + gSoftCorpName;
    ASSERT_TRUE(QDir(corp).removeRecursively());
    // The settings file loses the work folder; the second load finds the company folder gone.
    useSettingsFile(env);
    mdlSystem::LoadSysSetting();
    EXPECT_TRUE(isDir(corp));
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("DftPathWork"), QString()).toString(), moved);
    EXPECT_EQ(gDftPathWork, moved);
}

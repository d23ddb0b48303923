// How a module is named to the user: by the caption of its SoftParm row, never by its number.
#include "StartupEnv.h"

#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleCaption, FromTheModuleRowNeverTheNumber)
{
    lwtest::StartupEnv env;
    const QString cfg = env.copyData(QStringLiteral("kvcfg.sys"));
    QString error;
    // Rows 4 and 80 are deleted before the inserts so the copied configuration cannot already hold
    // them; row 80 gets a caption of only spaces, which the cases expect to count as blank.
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(
        cfg, QStringLiteral("DELETE FROM SoftParm WHERE SoftID IN (4, 80);"
                            "INSERT INTO SoftParm (SoftID, Name, Caption) VALUES (4, 'HT', '合同管理');"
                            "INSERT INTO SoftParm (SoftID, Name, Caption) VALUES (80, 'Empty', '  ');"),
        &error))
        << error.toStdString();
    struct Case {
        const char *what;
        int softId;
        bool configOpen;
        const char *loadedCaption; // gSoftParmCaption of the running product
        const char *expected;
    } cases[] = {
        {"the running product, loaded", 35, true, "资产系统", "资产系统"},
        {"the running product, not loaded yet", 35, true, "", "固定资产管理系统"},
        {"another module with a row", 4, true, "资产系统", "合同管理"},
        {"a module with a blank caption", 80, true, "资产系统", "所选模块"},
        {"a module without a row", 79, true, "资产系统", "所选模块"},
        {"no configuration database", 4, false, "资产系统", "所选模块"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets gDbSys afresh, so the case with configOpen false sees no configuration
        // database even though earlier cases opened one.
        gDbSys = c.configOpen ? lwtest::StartupEnv::open(cfg) : nullptr;
        // gSoftID stays 35, so only the first two cases name the running product; in the others
        // the loaded caption is set but never expected to appear.
        gSoftID = 35;
        gSoftParmCaption = QString::fromUtf8(c.loadedCaption);
        EXPECT_EQ(mdlSoftParm::ModuleCaption(c.softId), QString::fromUtf8(c.expected));
    }
}

} // namespace

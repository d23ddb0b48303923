/*
 * Checks that start-up identity setup yields the expected program number and a title made of the
 * brand joined straight to the edition caption, with no blank between them.
 */
#include "shell/mdlSoftParm.h"

#include <gtest/gtest.h>

TEST(SoftIdentity, TitleIsBrandFollowedByEditionWithoutBlank)
{
    mdlSoftParm::InitSoftIdentity();
    EXPECT_EQ(gSoftID, 35);
    EXPECT_EQ(mdlSoftParm::AppTitle(), gSoftBrand + gSoftParmCaption);
    EXPECT_TRUE(mdlSoftParm::AppTitle().startsWith(QStringLiteral("Korvane")));
    EXPECT_FALSE(mdlSoftParm::AppTitle().contains(QLatin1Char(' ')));
}

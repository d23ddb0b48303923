// Bill numbering: every pattern with its example, department prefixes, collisions, the first bill of a
// new period, odd dates and number formats.
#include "BillEnv.h"
#include "BillScenarios.h"

#include "bills/mdlSystemOrderCode.h"

#include <gtest/gtest.h>

namespace {

// The cases fix how FormatSerial pads. A run of zeros sets the minimum width, so 7 with "0000"
// gives "0007" and 42 with "00000" gives "00042". A longer serial is not cut: 123 with "00" gives
// "123", and 1234 with "A-000" gives "A-1234". Text before the zeros is kept, "#" adds no padding,
// and a format with no zeros is used as a prefix, so "abc" gives "abc7" and an empty format gives
// the bare number.
TEST(BillCodes, SerialWithANumberFormat)
{
    struct Case {
        qint64 serial;
        const char *format;
        const char *expect;
    } cases[] = {
        {7, "0000", "0007"}, {123, "00", "123"}, {100, "00", "100"}, {42, "00000", "00042"}, {5, "#", "5"},
        {5, "###", "5"},     {7, "A-000", "A-007"}, {1234, "A-000", "A-1234"}, {7, "abc", "abc7"}, {7, "", "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(mdlSystem::FormatSerial(c.serial, QString::fromLatin1(c.format)), QString::fromLatin1(c.expect));
    }
}

// The placeholder is replaced only when written "[DeptCode]" or "[deptcode]"; "[Deptcode]X" is
// returned unchanged. An empty department removes the placeholder, leaving "CG". A prefix without
// a placeholder ignores the department.
TEST(BillCodes, PrefixWithTheDepartment)
{
    struct Case {
        const char *pre, *dept, *expect;
    } cases[] = {{"CG[DeptCode]", "D01", "CGD01"}, {"CG[deptcode]-", "D01", "CGD01-"}, {"CG[DeptCode]", "", "CG"},
                 {"CG", "D01", "CG"},              {"[Deptcode]X", "D01", "[Deptcode]X"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pre);
        EXPECT_EQ(mdlSystem::OrderCodePrefix(QString::fromLatin1(c.pre), QString::fromLatin1(c.dept)),
                  QString::fromLatin1(c.expect));
    }
}

// The pattern examples, the collisions and the first bill of a period are checked against a real
// account file by the shared scenario.
TEST(BillCodes, PatternsOnAFile)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioCodePatterns(env);
}

} // namespace

// How CTest sees the test programs: every test carries its area label and the extra labels of its program,
// the time limit and the environment, so that `ctest -L <label>` selects what scripts/test and the README
// promise and no test runs without a limit or with the machine's locale.
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <map>
#include <set>

namespace {

struct CtestEntry {
    QString name;
    std::set<QString> labels;
    QStringList environment;
    double timeout = 0;
};

// The tests of the build tree as `ctest -N` lists them (with extra arguments such as -L pg).
std::vector<CtestEntry> listTests(const QStringList &extra, std::string *error)
{
    QProcess ctest;
    ctest.setWorkingDirectory(lwtest::binaryDir());
    ctest.start(QStringLiteral(LW_CTEST_COMMAND),
                QStringList{QStringLiteral("-N"), QStringLiteral("--show-only=json-v1")} + extra);
    if (!ctest.waitForFinished(120000) || ctest.exitCode() != 0) {
        *error = "ctest -N failed: " + ctest.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(ctest.readAllStandardOutput(), &parse);
    if (doc.isNull()) {
        *error = "ctest -N printed no JSON: " + parse.errorString().toStdString();
        return {};
    }
    std::vector<CtestEntry> out;
    for (const QJsonValue &t : doc.object().value(QLatin1String("tests")).toArray()) {
        CtestEntry e;
        e.name = t.toObject().value(QLatin1String("name")).toString();
        for (const QJsonValue &p : t.toObject().value(QLatin1String("properties")).toArray()) {
            const QString name = p.toObject().value(QLatin1String("name")).toString();
            const QJsonValue value = p.toObject().value(QLatin1String("value"));
            if (name == QLatin1String("LABELS"))
                for (const QJsonValue &l : value.toArray())
                    e.labels.insert(l.toString());
            else if (name == QLatin1String("ENVIRONMENT"))
                for (const QJsonValue &v : value.toArray())
                    e.environment << v.toString();
            else if (name == QLatin1String("TIMEOUT"))
                e.timeout = value.toDouble();
        }
        out.push_back(e);
    }
    return out;
}

QString areaOf(const QString &testName) { return testName.section(u'.', 0, 0); }

class Registration : public ::testing::Test {
protected:
    static void SetUpTestSuite() { all = listTests({}, &error); }
    void SetUp() override { ASSERT_FALSE(all.empty()) << error; }

    static std::vector<CtestEntry> all;
    static std::string error;
};

std::vector<CtestEntry> Registration::all;
std::string Registration::error;

TEST_F(Registration, EveryTestHasItsAreaLabelTimeLimitAndEnvironment)
{
    for (const CtestEntry &t : all) {
        SCOPED_TRACE(t.name.toStdString());
        if (t.name.endsWith(QLatin1String("_NOT_BUILT"))) {
            ADD_FAILURE() << "a test program is not built: its tests cannot be listed";
            continue;
        }
        // A name is the same in every build, so that -R and --rerun-failed find the test again.
        EXPECT_FALSE(t.name.contains(u'#') || t.name.contains(u' ')) << "name carries a parameter's printed value";
        EXPECT_TRUE(t.labels.count(areaOf(t.name))) << "no label " << areaOf(t.name).toStdString();
        EXPECT_EQ(t.timeout, 120);
        EXPECT_TRUE(t.environment.contains(QLatin1String("QT_QPA_PLATFORM=offscreen")));
        EXPECT_TRUE(t.environment.contains(QLatin1String("LC_ALL=C.UTF-8")));
    }
}

// The extra labels of the programs that need a widget application or the PostgreSQL server.
TEST_F(Registration, ProgramsCarryTheirExtraLabels)
{
    const struct {
        const char *area;
        std::set<QString> labels;
    } cases[] = {
        {"pg", {"pg"}},
        {"pg_server", {"pg", "gui"}},
        {"shell_pg", {"pg", "gui"}},
        {"core_widgets", {"core", "gui"}},
        {"shell", {"gui"}},
        {"users", {"gui"}},
        {"startup", {"gui"}},
        {"flexgrid", {"gui"}},
        {"platform_ui", {"gui"}},
        {"db", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.area);
        int seen = 0;
        for (const CtestEntry &t : all) {
            if (areaOf(t.name) != QLatin1String(c.area))
                continue;
            ++seen;
            for (const QString &l : c.labels)
                EXPECT_TRUE(t.labels.count(l)) << t.name.toStdString() << " lacks " << l.toStdString();
            if (c.labels.empty()) {
                EXPECT_EQ(t.labels.size(), 1u) << t.name.toStdString();
            }
        }
        EXPECT_GT(seen, 0) << "no tests of this program";
    }
}

// `ctest -L pg` is how the server tests are run or left out: it must select every test of the programs that
// talk to the server, and nothing else.
TEST_F(Registration, LabelPgSelectsEveryServerTest)
{
    std::string pgError;
    const std::vector<CtestEntry> pg = listTests({QStringLiteral("-L"), QStringLiteral("^pg$")}, &pgError);
    ASSERT_FALSE(pg.empty()) << pgError;
    std::map<QString, int> expected, selected;
    for (const CtestEntry &t : all)
        if (t.labels.count(QStringLiteral("pg")))
            ++expected[areaOf(t.name)];
    for (const CtestEntry &t : pg)
        ++selected[areaOf(t.name)];
    EXPECT_EQ(selected, expected);
    const char *const areas[] = {"pg", "pg_server", "shell_pg", "approval_pg", "hospitality_pg", "designers_pg", "hotel_lines_pg", "hotel_mode_pg",
                                 "hotel_reports_pg"};
    for (const char *area : areas) {
        SCOPED_TRACE(area);
        EXPECT_GT(selected[QString::fromLatin1(area)], 0);
        int total = 0;
        for (const CtestEntry &t : all)
            total += areaOf(t.name) == QLatin1String(area);
        EXPECT_EQ(selected[QString::fromLatin1(area)], total);
    }
    EXPECT_EQ(selected.size(), std::size(areas));
}

} // namespace

// Without a server the tests that need one fail and say how to start it. A fixture's SetUp that stops at the
// check must keep its test's body from running on connections that were never made (that crashed the test
// program instead of failing it): the check's failure is a fatal one. Needs no server itself.
#include "PgTestServer.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// EXPECT_FATAL_FAILURE's statement sees no local variables.
lwtest::PgServerInfo gServer;

class Environment {
public:
    Environment()
    {
        for (const char *name : kNames)
            m_saved.push_back(qgetenv(name));
    }
    ~Environment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i].isNull())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], m_saved[i]);
        }
    }
    static void set(const char *name, const char *value)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

private:
    static constexpr const char *kNames[] = {"PGPORT", "LW_PGPASSWORD", "LW_PG_UNAVAILABLE"};
    std::vector<QByteArray> m_saved;
};

TEST(PgTestHarness, WithoutAServerATestStopsWithAFatalFailureThatSaysHowToStartOne)
{
    struct Case {
        const char *what;
        const char *port;
        const char *password;
        const char *unavailable;
        const char *told; // a part of the failure; null: the server is there, no failure
    };
    const Case cases[] = {
        {"nothing describes a server", nullptr, nullptr, nullptr, "scripts/pg-test-server start"},
        {"a port without a password", "5432", nullptr, nullptr, "scripts/pg-test-server start"},
        {"the test script could not start one", nullptr, nullptr, "initdb failed", "initdb failed"},
        {"a server is described", "5432", "secret", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Environment env;
        Environment::set("PGPORT", c.port);
        Environment::set("LW_PGPASSWORD", c.password);
        Environment::set("LW_PG_UNAVAILABLE", c.unavailable);
        gServer = lwtest::readPgServer();
        if (c.told) {
            EXPECT_FATAL_FAILURE(EXPECT_FALSE(lwtest::requirePgServer(gServer)), c.told);
        } else {
            EXPECT_TRUE(lwtest::requirePgServer(gServer));
        }
    }
}

} // namespace

/*
 * Checks lw::userName, lw::firstIPv4 and lw::hostName. EnvVar sets each environment variable for
 * one case and restores it when it goes out of scope, so cases cannot leak into one another or
 * into later tests.
 */
#include "platform/os/MachineInfo.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets or removes an environment variable for the lifetime of the object.
class EnvVar {
public:
    // m_had records whether the variable was set at all, because qgetenv alone cannot tell an
    // unset variable from an empty one.
    EnvVar(const char *name, std::optional<QByteArray> value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvVar()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(MachineInfo, UserNameComesFromTheEnvironment)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> username, user, logname;
        const char *expected;
    };
    // USERNAME, USER and LOGNAME are tried in that order, and one set to empty is passed over.
    // With none set the result is empty.
    const Case cases[] = {
        {"USERNAME first", QByteArray("wang"), QByteArray("li"), QByteArray("zhao"), "wang"},
        {"then USER", std::nullopt, QByteArray("li"), QByteArray("zhao"), "li"},
        {"then LOGNAME", std::nullopt, std::nullopt, QByteArray("zhao"), "zhao"},
        {"none set", std::nullopt, std::nullopt, std::nullopt, ""},
        {"empty USERNAME passes on", QByteArray(""), QByteArray("li"), std::nullopt, "li"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EnvVar a("USERNAME", c.username);
        EnvVar b("USER", c.user);
        EnvVar d("LOGNAME", c.logname);
        EXPECT_EQ(lw::userName(), QString::fromUtf8(c.expected));
    }
}

TEST(MachineInfo, AddressesOfHosts)
{
    EXPECT_EQ(lw::firstIPv4(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lw::firstIPv4(QStringLiteral("  localhost  ")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(lw::firstIPv4(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    // Outer blanks are trimmed, and a host that cannot be resolved gives an empty string.
    EXPECT_EQ(lw::firstIPv4(QStringLiteral("no-such-host.invalid")), QString());
}

TEST(MachineInfo, ThisMachineHasANameAndAnIPv4AddressWhenItHasOne)
{
    EXPECT_FALSE(lw::hostName().isEmpty());
    const QString ip = lw::firstIPv4();
    if (!ip.isEmpty()) {
        QHostAddress a;
        ASSERT_TRUE(a.setAddress(ip));
        EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
    }
}

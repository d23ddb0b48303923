/*
 * Tests three helpers of mdlMachine: turning a host name into an IPv4 text, getting the computer
 * name, and splitting a 16-bit word into its low and high bytes. The host lookup trims blanks, and
 * it gives an empty text for a name that does not resolve; the reserved .invalid domain never
 * resolves.
 */
#include "core/mdlMachine.h"

#include <gtest/gtest.h>

TEST(mdlMachine, AddressOfAHost)
{
    struct Case {
        const char *host;
        const char *expected;
    };
    const Case cases[] = {
        {"localhost", "127.0.0.1"},
        {"  localhost  ", "127.0.0.1"},
        {"no-such-host.invalid", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(mdlMachine::GetLocalIP(QString::fromUtf8(c.host)), QString::fromUtf8(c.expected));
    }
}

TEST(mdlMachine, ComputerName)
{
    EXPECT_FALSE(mdlMachine::GetPcName().isEmpty());
}

TEST(mdlMachine, BytesOfAWord)
{
    struct Case {
        int word, low, high;
    };
    // 257 is 0x0101, so both bytes are 1. For 0xFF the high byte is 0, and for 0 both bytes are 0.
    const Case cases[] = {{257, 1, 1}, {0x1234, 0x34, 0x12}, {0, 0, 0}, {0xFFFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(mdlMachine::LowByte(c.word), c.low);
        EXPECT_EQ(mdlMachine::HighByte(c.word), c.high);
    }
}

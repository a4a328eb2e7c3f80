// The pre server's port setting: only a plain port number moves the updater off 15100.
#include "updater/PreServerProtocol.h"

#include <gtest/gtest.h>

TEST(PreServerPort, OnlyAPlainPortNumberMovesItOff15100)
{
    const struct {
        const char* setting;
        uint16_t port;
    } cases[] = {
        {nullptr, 15100}, {"", 15100},     {"15200", 15200}, {"1", 1},          {"65535", 65535},
        {"0", 15100},     {"65536", 15100}, {"99999999999", 15100}, {"-5", 15100}, {"+80", 15100},
        {" 80", 15100},   {"80 ", 15100},  {"80x", 15100},   {"0x50", 15100},   {"00080", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
        EXPECT_EQ(PreServerPortFrom(c.setting), c.port);
    }
}

#include "updater/LauncherVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionCase
{
    const char* stored;
    uint16_t parts[4];
    const char* text;
};

const VersionCase kCases[] = {
    {"0.0.0.1", {0, 0, 0, 1}, "0.0.0.1"},
    {"1.2", {1, 2, 0, 0}, ""},                    // too few tokens: the text stays empty
    {"1.2.3.4.5", {1, 2, 3, 4}, "1.2.3.4"},       // a fifth token is not read
    {"01..2.3.4", {1, 2, 3, 4}, "1.2.3.4"},       // a run of dots separates once
    {"70000.0.0.1", {4464, 0, 0, 1}, "4464.0.0.1"},
    {"..3a.x7.9.", {3, 0, 9, 0}, ""},             // leading digits only; three tokens
    {"a.b.c.d", {0, 0, 0, 0}, "0.0.0.0"},
    {"", {0, 0, 0, 0}, ""},
};

} // namespace

TEST(LauncherVersion, ParsesStoredTexts)
{
    for (const VersionCase& c : kCases) {
        SCOPED_TRACE(c.stored);
        LauncherVersionInfo v = CLauncherVersion::Parse(c.stored);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.parts[i], v.parts[i]) << "part " << i;
        EXPECT_STREQ(c.text, v.text);
    }
}

TEST(LauncherVersion, HugeNumbersWrapWithoutOverflow)
{
    // Parts far past 32 bits keep their low 16 bits: 10^20 - 1 is 2^16 * 5^20 * 16 - 1, so
    // all of them are set; 2^32 + 1 leaves 1 and 2^16 * 3 + 7 leaves 7.
    const VersionCase cases[] = {
        {"99999999999999999999.1.2.3", {65535, 1, 2, 3}, "65535.1.2.3"},
        {"4294967297.0.196615.18446744073709551617", {1, 0, 7, 1}, "1.0.7.1"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.stored);
        LauncherVersionInfo v = CLauncherVersion::Parse(c.stored);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.parts[i], v.parts[i]) << "part " << i;
        EXPECT_STREQ(c.text, v.text);
    }
}

TEST(LauncherVersion, ReadsAtMostSixtyThreeCharacters)
{
    // The fourth token starts at character 62 (the 63rd): only its first digit is kept.
    std::string stored = std::string(56, '.') + "1.2.3.456";
    ASSERT_EQ(65u, stored.size());
    LauncherVersionInfo v = CLauncherVersion::Parse(stored.c_str());
    EXPECT_EQ(1, v.parts[0]);
    EXPECT_EQ(4, v.parts[3]);
    EXPECT_STREQ("1.2.3.4", v.text);
}

TEST(LauncherVersion, SaveMakesTheTextOfAShortVersion)
{
    LauncherVersionInfo v = CLauncherVersion::Parse("1.2");
    CLauncherVersion::EnsureText(&v);
    EXPECT_STREQ("1.2.0.0", v.text);

    const uint16_t parts[4] = {65535, 0, 7, 12};
    CLauncherVersion::SetParts(&v, parts);
    EXPECT_STREQ("65535.0.7.12", v.text);
    CLauncherVersion::EnsureText(&v);   // a text that stands is kept
    EXPECT_STREQ("65535.0.7.12", v.text);
}

// The brigade on the real client: YvexClient against the native stand-in and its brigade
// answers under Wine, looked at through the client's own F12 screenshots while the
// stand-in's log shows what went out. Lyra commands brigade 7: after the IM login the
// client hears the brigades are loaded and asks for its own; a rename prints its line; an
// invitation's question, answered with its OK button, accepts it and asks for nothing more while
// the record is held.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The chat's fading lines above the typing strip.
constexpr int kLines[4] = {5, 440, 420, 562};
// The brigade lines' colour (red in the low byte, so 0xFF00FF either way).
constexpr uint32_t kBrigadeLine = 0xFF00FF;
constexpr int kTextPixels = 25;

// A rename of the brigade, then an invitation to brigade 9 "Red Sun" from Wingman, each once
// the test has made its file.
std::string Script()
{
    const uint32_t redSun = 9;
    return "im wait-file rename.go\n"
           "im send 0x8218 " + HexField("Steel Wake", 30) + "\n"
           "im wait-file invite.go\n"
           "im send 0x8207 " + HexOf(&redSun, 4) + HexField("Red Sun", 30) + HexField("Wingman", 20) + "0000\n";
}

void Touch(const Road& road, const char* name)
{
    std::ofstream(road.work + "/" + name) << "go\n";
}

int Lines(const Shot& shot)
{
    return shot.CountNear(kLines[0], kLines[1], kLines[2], kLines[3], kBrigadeLine, 10);
}

}  // namespace

TEST(BrigadeClient, TheCommanderLoadsHerBrigadeSeesItRenamedAndAcceptsAnInvitation)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.script = Script();
    setup.environment = {{"YVEX_STANDIN_BRIGADE", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/brigade.csv"}};
    ASSERT_TRUE(road.Start("brigade", "pilot", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);

    // Enter with Lyra: the loaded notice brings the request for brigade 7 and its record.
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("-> T_IC_GUILD_LOADING_GUILD_DONE (0x8220)", 1, 120000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_IC_GUILD_GET_GUILD_INFO (0x8202)", 1, 120000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_GUILD_GET_GUILD_INFO").at(0), (std::vector<uint8_t>{7, 0, 0, 0}));
    ASSERT_TRUE(road.WaitFor("-> T_IC_GUILD_GET_GUILD_INFO_OK (0x8203)", 1, 30000)) << road.Log();
    Press("mousemove 400 200");

    // The rename: its line in the brigade colour.
    const Shot before = road.Screenshot();
    Touch(road, "rename.go");
    ASSERT_TRUE(road.WaitFor("-> T_IC_GUILD_CHANGE_GUILD_NAME_OK (0x8218)", 1, 30000)) << road.Log();
    const Shot renamed = road.ScreenshotUntil([&](const Shot& s) { return Lines(s) > Lines(before) + kTextPixels; });
    EXPECT_GT(Lines(renamed), Lines(before) + kTextPixels) << "\"Name of the flight brigade has changed to 'Steel Wake'.\"";

    // The invitation's question, a two-button box in the middle of the screen: a click on its
    // OK accepts. The answer names brigade 9, and the record held already keeps the client
    // from asking for it again.
    Touch(road, "invite.go");
    ASSERT_TRUE(road.WaitFor("-> T_IC_GUILD_REQUEST_INVITE_QUESTION (0x8207)", 1, 30000)) << road.Log();
    Sleep(1000);
    road.Click(377, 315);
    ASSERT_TRUE(road.WaitFor("<- T_IC_GUILD_ACCEPT_INVITE (0x8208)", 1, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_GUILD_ACCEPT_INVITE").at(0), (std::vector<uint8_t>{9, 0, 0, 0}));
    ASSERT_TRUE(road.WaitFor("-> T_IC_GUILD_ACCEPT_INVITE_OK (0x8209)", 1, 30000)) << road.Log();
    Sleep(1000);
    EXPECT_EQ(road.Count("<- T_IC_GUILD_GET_GUILD_INFO (0x8202)"), 1u) << road.Log();
}

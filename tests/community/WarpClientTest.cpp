// Warps on the real client: YvexClient against the native stand-in under Wine, clicked
// with xdotool and looked at through its own F12 screenshots, while the stand-in's log shows
// what went out. The sample pilot enters the game on 3001; a scripted channel suggestion
// opens the channel box (state 17) with its zones and loads; a double click on the second
// channel sends the choice, and the stand-in's warp loads the map again (the loading
// screen's done message and map-info request follow). Then a scripted warp to the second
// field server on a free port closes the connection, logs in there again and, after that
// server's confirmation, the craft flies (its position reports reach the new server).
#include "tests/frontend/ClientRoad.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The channel box at 800 x 600: 233 x 201, centred.
constexpr int L = 283, T = 199;
constexpr uint32_t kRowText = 0xDEDEDE;

// The suggestion: map 3001, the value 0x04030201, channels 1, 2, 3 with loads 10, 40, 70.
// The warp: map 3001, channel 0, "127.0.0.1", the second field server's port.
std::string Script(int secondPort)
{
    char port[16];
    std::snprintf(port, sizeof port, "%02X%02X0000", unsigned(secondPort & 0xFF), unsigned(secondPort >> 8));
    return std::string("field wait-file channels.go\n"
                       "field send T_FC_EVENT_SUGGEST_CHANNELS B90B0000 01020304 03000000 "
                       "01000000 0A000000 02000000 28000000 03000000 46000000\n"
                       "field wait-file server.go\n"
                       "field send T_FC_EVENT_WARP B90B0000 3132372E302E302E3100000000000000 ") +
           port + " 00000000\n";
}

void Touch(const Road& road, const char* name)
{
    std::ofstream(road.work + "/" + name) << "go\n";
}

// The rightmost column of a row band holding row-text pixels; -1 when none.
int RightmostText(const Shot& shot, int x0, int x1, int y0, int y1)
{
    for (int x = x1; x >= x0; --x)
        for (int y = y0; y <= y1; ++y)
            if (shot.CountNear(x, y, x + 1, y + 1, kRowText, 12) > 0)
                return x;
    return -1;
}

// The top of the box's background (a gradient from 0x3A2E5C, warp-windows.txt "chbk").
bool ChannelBoxShown(const Shot& shot)
{
    return shot.CountNear(L + 12, T + 27, L + 221, T + 34, 0x3A2E5C, 14) > 300;
}

// The client takes no screenshot of its own in the channel-choice state: the test display
// is captured instead (the client's window covers it from its top-left corner).
Shot DisplayShot(const Road& road, int n)
{
    const std::string path = road.work + "/display" + std::to_string(n) + ".bmp";
    Shot shot;
    if (RunUnix("import -window root 'bmp3:" + path + "'", road.work + "/display.status") == 0)
        ReadBmp(path, &shot);
    return shot;
}

// The row-text pixels of a band as a mask, laid from the band's left edge: two bands hold
// the same text only when their masks match.
std::vector<bool> TextMask(const Shot& shot, int x0, int x1, int y0, int y1)
{
    std::vector<bool> mask;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            mask.push_back(shot.CountNear(x, y, x + 1, y + 1, kRowText, 12) > 0);
    return mask;
}

template <class Pred>
Shot DisplayShotUntil(const Road& road, Pred shows, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (int n = 0;; ++n) {
        Shot shot = DisplayShot(road, n);
        if ((shot.width > 0 && shows(shot)) || GetTickCount() - start > timeoutMs)
            return shot;
        Sleep(300);
    }
}

size_t Position(const std::string& log, const std::string& needle)
{
    return log.find(needle);
}

}  // namespace

TEST(WarpClient, ChannelChoiceWarpAndAWarpToTheSecondFieldServer)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    // A free port, so that runs of this test on other display slots or in other build
    // trees never meet on one.
    const int secondPort = FreeLoopbackPort();
    ASSERT_GT(secondPort, 0) << "no free loopback port";
    StandinSetup setup;
    setup.script = Script(secondPort);
    setup.arguments = "--lifetime-ms 240000 --second-field-port " + std::to_string(secondPort);
    ASSERT_TRUE(road.Start("warp", "pilot", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);

    // Enter with Lyra on 3001.
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GAMESTART_OK", 1, 120000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_MOVE (", 1, 120000)) << road.Log();
    Sleep(1000);

    // State 17: the channel box with three rows.
    Touch(road, "channels.go");
    ASSERT_TRUE(road.WaitFor("-> T_FC_EVENT_SUGGEST_CHANNELS", 1, 30000)) << road.Log();
    const Shot box = DisplayShotUntil(road, ChannelBoxShown, 30000);
    ASSERT_TRUE(ChannelBoxShown(box)) << "no channel box at (" << L << ", " << T << ")";
    // Rows at T + 70 + 17 i: the channel texts from L + 32, the loads from L + 142. On a map
    // with a home city the first reads "1(Battle zone)", the others "2(Safe zone)" and
    // "3(Safe zone)": the first is the widest.
    int channelRight[3], loadRight[3];
    for (int i = 0; i < 3; ++i) {
        const int y0 = T + 70 + 17 * i, y1 = y0 + 14;
        channelRight[i] = RightmostText(box, L + 32, L + 140, y0, y1);
        loadRight[i] = RightmostText(box, L + 142, L + 200, y0, y1);
        EXPECT_GT(channelRight[i], L + 32) << "channel row " << i;
        EXPECT_GT(loadRight[i], L + 142) << "load row " << i;
    }
    EXPECT_GT(channelRight[0], channelRight[1]) << "\"1(Battle zone)\" is wider than \"2(Safe zone)\"";
    EXPECT_NEAR(channelRight[1], channelRight[2], 3) << "\"2(Safe zone)\" and \"3(Safe zone)\"";
    // "Smooth" (10) and "Crowded" (70) differ in width; "Normal" (40) is a third text.
    EXPECT_NE(loadRight[0], loadRight[2]) << "\"Smooth\" and \"Crowded\"";
    // The three loads read three different words: "Normal" (40) differs from both.
    std::vector<bool> loadText[3];
    for (int i = 0; i < 3; ++i)
        loadText[i] = TextMask(box, L + 142, L + 200, T + 70 + 17 * i, T + 70 + 17 * i + 14);
    EXPECT_NE(loadText[1], loadText[0]) << "\"Normal\" and \"Smooth\"";
    EXPECT_NE(loadText[1], loadText[2]) << "\"Normal\" and \"Crowded\"";

    // A double click on the second channel sends the 12-byte choice.
    const int rowY = T + 70 + 17 + 8;
    Press("mousemove " + std::to_string(L + 60) + " " + std::to_string(rowY));
    Sleep(300);
    Press("click --repeat 2 --delay 120 1");
    ASSERT_TRUE(road.WaitFor("<- T_FC_EVENT_SELECT_CHANNEL (0x3611)", 1, 30000)) << road.Log();
    const auto choices = Bodies(road.Log(), "T_FC_EVENT_SELECT_CHANNEL");
    ASSERT_FALSE(choices.empty());
    ASSERT_EQ(choices[0].size(), 12u);
    EXPECT_EQ(U32(choices[0], 4), 0x04030201u);
    EXPECT_EQ(choices[0][8] | choices[0][9] << 8, 3001);
    EXPECT_EQ(choices[0][10] | choices[0][11] << 8, 2);

    // The stand-in warps on the same server: the map loads again, then the loading screen
    // reports the warp done and asks for the map's information.
    ASSERT_TRUE(road.WaitFor("-> T_FC_EVENT_WARP_SAME_FIELD_SERVER (0x3603)", 1, 30000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE (0x3604)", 1, 120000)) << road.Log();
    // The game entry asked once already: the warp's request is the second.
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 2, 30000)) << road.Log();
    const std::string afterWarp = road.Log();
    const size_t done = Position(afterWarp, "<- T_FC_EVENT_WARP_SAME_FIELD_SERVER_DONE");
    ASSERT_NE(done, std::string::npos);
    EXPECT_NE(afterWarp.find("<- T_FC_INFO_GET_CURRENT_MAP_INFO", done), std::string::npos)
        << "the map information is asked for after the warp's done message";
    Sleep(2000);

    // A warp to the second field server: the client logs in there again, and the server
    // confirms at once, while the client is still loading the map. The client keeps the
    // confirmation until the map has loaded, then flies on: its position reports reach the
    // new connection.
    Touch(road, "server.go");
    ASSERT_TRUE(road.WaitFor("-> T_FC_EVENT_WARP (0x3600)", 1, 30000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("connected to the second field server", 1, 60000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CONNECT_LOGIN (0x1204)", 2, 60000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("-> T_FC_EVENT_WARP_CONNECT_OK (0x3607)", 1, 60000)) << road.Log();
    const DWORD start = GetTickCount();
    bool flying = false;
    while (!flying && GetTickCount() - start < 60000) {
        const std::string log = road.Log();
        const size_t confirmed = Position(log, "-> T_FC_EVENT_WARP_CONNECT_OK (0x3607)");
        flying = confirmed != std::string::npos && log.find("<- T_FC_MOVE (", confirmed) != std::string::npos;
        if (!flying)
            Sleep(500);
    }
    EXPECT_TRUE(flying) << "no position report after the confirmation (state 7)\n" << road.Log();
}

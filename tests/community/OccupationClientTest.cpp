// The capital's sign board on the real client: YvexClient against the native stand-in
// under Wine. The sample mayor flies over map 2001, whose board the client builds at the
// map's load: it asks for the board's strings holding none (-1), the stand-in answers with
// its sign-board file's strings and the contribution points, and the chat's
// "/Noticeboard" lists them.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <string>
#include <vector>

TEST(OccupationClient, TheMayorsCapitalBoardAsksForItsStrings)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.environment = {
        {"YVEX_STANDIN_SIGNBOARD", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/signboard.csv"},
        {"YVEX_STANDIN_OCCUPATION", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/occupation.csv"}};
    ASSERT_TRUE(road.Start("occupation", "mayor", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);

    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("<- T_FC_WAR_REQ_SIGN_BOARD_STRING_LIST (0x4A22)", 1, 120000)) << road.Log();
    const std::vector<std::vector<uint8_t>> requests = Bodies(road.Log(), "T_FC_WAR_REQ_SIGN_BOARD_STRING_LIST");
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF})) << "no string held yet";
    ASSERT_TRUE(road.WaitFor("-> T_FC_WAR_REQ_SIGN_BOARD_STRING_LIST_OK (0x4A23)", 1, 30000)) << road.Log();
    EXPECT_TRUE(road.WaitFor("-> T_FC_WAR_UPDATE_CONTRIBUTION_POINT_OK (0x4A24)", 1, 30000)) << road.Log();
}

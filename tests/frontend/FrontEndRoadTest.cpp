// The front end's road, played on the real client under Wine: YvexClient at 800 x 600 on
// the test display against the native stand-in, driven by xdotool (mouse moves, clicks,
// typing, keys) and looked at through its own F12 screenshots. Checks read the
// screenshots' pixels against the flat colours of the sample pictures and the message
// bodies the stand-in logged.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

}  // namespace

// The sample pilot: the select screen with its panel and cursor, a turn that asks for the
// other character, the creation screen with its tips and the create request, the delete
// question answered with the name in another case, and the double click in the centre
// that enters the game through the loading screen.
TEST(FrontEndRoad, SelectTurnDeleteAndEnter)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.Start("road-pilot", "pilot", &why, "field hold T_FC_CHARACTER_GAMESTART_OK 8000\n")) << why;
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)")) << road.Log();
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen";

    Press("mousemove 690 90");
    Sleep(100);
    Press("mousemove 700 100");
    Sleep(300);
    // The panel: "seltitle" at (253, 0), "selback" at (25, 452), the selected character's
    // face (0 for the sample pilots) at (53, 478); the screen's own cursor at the mouse. A
    // loaded machine may still be fading the screen in: shots are taken until all show.
    const uint32_t title = SampleColour("frontend/select-panels.txt", "seltitle");
    const uint32_t panel = SampleColour("frontend/select-panels.txt", "selback");
    const uint32_t face = SampleColour("frontend/face.txt", "%04d", "0");
    const uint32_t arrow = SampleColour("frontend/select.txt", "arrow1");
    const Shot select = road.ScreenshotUntil([&](const Shot& shot) {
        return shot.CountNear(253, 0, 253 + 294, 40, title) > 11000 && shot.CountNear(25, 452, 53, 478, panel) > 700 &&
               shot.CountNear(53, 478, 117, 542, face) > 4000 && shot.CountNear(700, 100, 712, 112, arrow) > 100;
    });
    ASSERT_EQ(select.width, kWidth) << "no screenshot";
    ASSERT_EQ(select.height, kHeight);
    EXPECT_GT(select.CountNear(253, 0, 253 + 294, 40, title), 11000);
    EXPECT_GT(select.CountNear(25, 452, 53, 478, panel), 700);
    EXPECT_GT(select.CountNear(53, 478, 117, 542, face), 4000);
    EXPECT_GT(select.CountNear(700, 100, 712, 112, arrow), 100) << "the select screen's own cursor";
    EXPECT_EQ(select.CountNear(0, 0, kWidth, kHeight, arrow), select.CountNear(700, 100, 712, 112, arrow))
        << "the cursor picture only at the mouse";

    // Over the central circle the cursor is the second picture.
    Press("mousemove 400 300");
    Sleep(300);
    const uint32_t overCircle = SampleColour("frontend/select.txt", "arrow2");
    const Shot centre =
        road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(400, 300, 412, 312, overCircle) > 100; });
    EXPECT_GT(centre.CountNear(400, 300, 412, 312, overCircle), 100);

    // The left arrow turns to the second character, whose record is asked for.
    Press("key Left");
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)", 2)) << road.Log();
    const auto requests = Bodies(road.Log(), "T_FC_CHARACTER_GET_CHARACTER");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(U32(requests[1], 0), 1001u);
    EXPECT_EQ(U32(requests[1], 4), 2002u);
    Sleep(2500);    // the turn ends

    // Create (button 0): the creation bar, and the first gear's name fading in.
    road.Click(664, 521);
    const uint32_t bar = SampleColour("frontend/select-create.txt", "creback");
    const uint32_t gearName = SampleColour("frontend/select-panels.txt", "B");
    const Shot create = road.ScreenshotUntil([&](const Shot& shot) {
        return shot.CountNear(80, 452, 80 + 640, 600, bar) > 40000 && shot.CountNear(200, 100, 600, 160, gearName) > 20000 &&
               shot.CountNear(25, 452, 80, 600, panel) == 0;
    });
    ASSERT_EQ(create.width, kWidth) << "no screenshot of the creation screen";
    EXPECT_GT(create.CountNear(80, 452, 80 + 640, 600, bar), 40000);
    EXPECT_GT(create.CountNear(200, 100, 600, 160, gearName), 20000);
    EXPECT_EQ(create.CountNear(25, 452, 80, 600, panel), 0) << "the select panel is gone";

    // Create with an empty name: the tip, nothing sent. Create is x in (528, 605), y in
    // (519, 555); the tip stands at (287, 442).
    // Each tip is looked for until it shows (or the time is up); so is each screen after
    // a click, instead of a fixed wait.
    auto tipShot = [&](const char* tip) {
        const uint32_t colour = SampleColour("frontend/select-create.txt", tip);
        return road.ScreenshotUntil(
            [&](const Shot& shot) { return shot.CountNear(287, 442, 287 + 226, 458, colour) > 3000; });
    };
    road.Click(566, 537);
    const Shot empty = tipShot("selfocn");
    EXPECT_GT(empty.CountNear(287, 442, 287 + 226, 458, SampleColour("frontend/select-create.txt", "selfocn")), 3000);
    // A banned word: the other tip, nothing sent.
    Press("type --delay 120 darn");
    Sleep(300);
    road.Click(566, 537);
    const Shot banned = tipShot("selfoc1");
    EXPECT_GT(banned.CountNear(287, 442, 287 + 226, 458, SampleColour("frontend/select-create.txt", "selfoc1")), 3000);
    EXPECT_EQ(road.Count("<- T_FC_CHARACTER_CREATE (0x3200)"), 0u);
    // A taken name: the server refuses it and the third tip shows.
    Press("type --delay 120 Lyra");
    Sleep(300);
    road.Click(566, 537);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_CREATE (0x3200)")) << road.Log();
    const Shot taken = tipShot("selfoc2");
    EXPECT_GT(taken.CountNear(287, 442, 287 + 226, 458, SampleColour("frontend/select-create.txt", "selfoc2")), 3000);

    // "Nova_7" goes out exactly: account, name, B-Gear, race 2, two zero bytes, its six
    // start stats, face group 1, face 101, four zero bytes.
    Press("type --delay 120 Nova_7");
    Sleep(300);
    road.Click(566, 537);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_CREATE (0x3200)", 2)) << road.Log();
    const auto creates = Bodies(road.Log(), "T_FC_CHARACTER_CREATE");
    ASSERT_EQ(creates.size(), 2u);
    const std::vector<uint8_t>& c = creates[1];
    ASSERT_EQ(c.size(), 48u);
    EXPECT_EQ(U32(c, 0), 1001u);
    EXPECT_EQ(Text(c, 4, 20), "Nova_7");
    for (size_t i = 4 + 6; i < 24; ++i)
        EXPECT_EQ(c[i], 0) << i;
    const uint8_t tail[] = {1, 0, 2, 0, 0, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 3, 0, 1, 101, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 24, c.end()), std::vector<uint8_t>(tail, tail + sizeof tail));
    // The answer brings the select screen back with the new character in the free slot.
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_CREATE_OK")) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)", 3)) << road.Log();
    EXPECT_EQ(U32(Bodies(road.Log(), "T_FC_CHARACTER_GET_CHARACTER")[2], 4), 5000u);
    Sleep(2000);
    const Shot back = road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(25, 452, 53, 478, panel) > 700; });
    EXPECT_GT(back.CountNear(25, 452, 53, 478, panel), 700);

    // The carousel stands on the first character again; turn to the second.
    Press("key Left");
    Sleep(2500);

    // Delete (button 4): the question, the name in another case, OK.
    road.Click(718, 521);
    Sleep(500);
    Press("type --delay 120 oRRIN");
    Sleep(500);
    // OK of the centred box (95 pixels high): x in (359, 395), y in (313, 329).
    road.Click(377, 321);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_DELETE (0x3202)")) << road.Log();
    const auto deletes = Bodies(road.Log(), "T_FC_CHARACTER_DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    ASSERT_EQ(deletes[0].size(), 8u);
    EXPECT_EQ(U32(deletes[0], 0), 1001u);
    EXPECT_EQ(U32(deletes[0], 4), 2002u);
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_DELETE_OK")) << road.Log();
    Sleep(2500);    // back to the first character

    // A double click in the centre enters the game. Once the map has loaded, the IM
    // login, the game start and the date-and-time request go out.
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_SERVER_DATE_TIME (0x3814)", 1, 90000)) << road.Log();
    const std::string log = road.Log();
    const auto logins = Bodies(log, "T_IC_CONNECT_LOGIN");
    ASSERT_EQ(logins.size(), 1u);
    const std::vector<uint8_t>& login = logins[0];
    ASSERT_EQ(login.size(), 94u);
    EXPECT_EQ(Text(login, 0, 20), "pilot");
    for (size_t i = 5; i < 40; ++i)
        EXPECT_EQ(login[i], 0) << i;
    EXPECT_EQ(Text(login, 40, 20), "Lyra");
    EXPECT_EQ(login[93], 0);
    const auto starts = Bodies(log, "T_FC_CHARACTER_GAMESTART");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].size(), 8u);
    EXPECT_GE(starts[0][0] | (starts[0][1] << 8), 50) << "the client index the stand-in gave";
    EXPECT_EQ(starts[0][2] | (starts[0][3] << 8), 0);
    EXPECT_EQ(U32(starts[0], 4), 2001u);
    EXPECT_LT(log.find("(0x1604)"), log.find("(0x3206)"));
    EXPECT_LT(log.find("<- T_FC_CHARACTER_GAMESTART (0x3206)"), log.find("(0x3814)"));

    // While the answer is held back: a load background and, from the tenth frame on, the
    // full bar from x 22 to 773 at y 561 (the map may load in fewer frames than that).
    // A slow machine may take a while to reach the tenth frame: the screen is watched
    // until both show rather than after a fixed wait.
    const uint32_t fill = SampleColour("frontend/load.txt", "loadbar01");
    const auto background = [](const Shot& shot) {
        int most = 0;
        for (const char* number : {"0", "1", "2"})
            most = std::max(most, shot.CountNear(0, 0, kWidth, 520,
                                                 SampleColour("frontend/load.txt", "load%02d", number)));
        return most;
    };
    const Shot loading = road.ScreenshotUntil([&](const Shot& shot) {
        return background(shot) > 300000 && shot.CountNear(22, 561, 773, 567, fill) > 4400;
    }, 30000);
    ASSERT_EQ(loading.width, kWidth) << "no screenshot of the loading screen";
    EXPECT_GT(background(loading), 300000);
    EXPECT_GT(loading.CountNear(22, 561, 773, 567, fill), 4400);    // 751 x 6 pixels
    EXPECT_EQ(loading.CountNear(0, 555, 22, 575, fill), 0);
    EXPECT_EQ(loading.CountNear(774, 555, kWidth, 575, fill), 0);

    // The answer brings the world: the entry asks for the map's information.
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GAMESTART_OK", 1, 30000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 1, 30000)) << road.Log();
}

// The cadet's first character is still on the tutorial map beside one elsewhere: starting
// it shows the prompt; skip plays the prologue, sends the skip, and its answer leads
// through loading into the world.
TEST(FrontEndRoad, TutorialPromptAndSkip)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.Start("road-cadet", "cadet", &why)) << why;
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GET_CHARACTER_OK")) << road.Log();
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen";

    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    Sleep(800);
    Press("mousemove 100 500");
    Sleep(300);
    // "INTRO" at (w/2 - 248, h/3 - 59), the start button at (w/2 - 81, h/3 + 60).
    const uint32_t intro = SampleColour("frontend/select.txt", "INTRO");
    const Shot prompt =
        road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(152, 141, 152 + 496, 141 + 110, intro) > 40000; });
    ASSERT_EQ(prompt.width, kWidth) << "no screenshot";
    EXPECT_GT(prompt.CountNear(152, 141, 152 + 496, 141 + 110, intro), 40000);
    EXPECT_GT(prompt.CountNear(319, 260, 381, 296, SampleColour("frontend/select.txt", "st_dflt")), 2000);
    EXPECT_GT(prompt.CountNear(418, 260, 480, 296, SampleColour("frontend/select.txt", "skip_dft")), 2000);
    EXPECT_EQ(road.Count("<- T_FC_CHARACTER_GAMESTART"), 0u);

    // Hovering the skip button lights it.
    Press("mousemove 449 278");
    Sleep(300);
    const uint32_t lit = SampleColour("frontend/select.txt", "skip_ov");
    const Shot hover = road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(425, 262, 445, 294, lit) > 500; });
    EXPECT_GT(hover.CountNear(425, 262, 445, 294, lit), 500);

    road.Click(449, 278);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_TUTORIAL_SKIP (0x3242)", 1, 60000)) << road.Log();
    const auto skips = Bodies(road.Log(), "T_FC_CHARACTER_TUTORIAL_SKIP");
    ASSERT_EQ(skips.size(), 1u);
    ASSERT_EQ(skips[0].size(), 4u);
    EXPECT_EQ(U32(skips[0], 0), 2401u);
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_TUTORIAL_SKIP_OK")) << road.Log();

    // The answer leads through loading into the world, on the field map.
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMESTART (0x3206)", 1, 90000)) << road.Log();
    const auto starts = Bodies(road.Log(), "T_FC_CHARACTER_GAMESTART");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(U32(starts[0], 4), 2401u);
    EXPECT_EQ(Text(Bodies(road.Log(), "T_IC_CONNECT_LOGIN")[0], 40, 20), "Tyro");
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 1, 30000)) << road.Log();
}

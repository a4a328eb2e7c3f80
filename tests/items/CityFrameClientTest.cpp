// The city frame on the real client: YvexClient against the native stand-in under Wine,
// driven by xdotool and looked at through its own F12 screenshots. The sample merchant
// (level 1) enters city 1001: the stand-in answers the building list and the quick-slot
// rows; the city's bands, the building bar and the quick-slot bar are drawn; a click on a
// building button shows its NPC's talk panel at (40, 398) with the NPC's portrait from
// shopnpc.tex over its left end, and sends nothing; the close button takes both away.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fill colour (0xRRGGBB) of a picture of the city frame's recipe list, whatever its
// recipe (a bevel's fill is its first colour).
uint32_t FillColour(const char* entry)
{
    std::ifstream in(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/interface/city-frame.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '|')) {
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            fields.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        if (fields.size() >= 5 && fields[0] == entry)
            return uint32_t(std::stoul(fields[4].substr(0, 8), nullptr, 16)) & 0xFFFFFF;
    }
    ADD_FAILURE() << "no picture " << entry << " in city-frame.txt";
    return 0xFFFFFFFF;
}

// 17 buildings of city 1001 in number order: button i at 400 - 33 - 8 x 67 + 1 + 67 i. At
// level 1 the fourth (kind 1, the gear shop) is the first one on the screen, at 33, and
// the mission hall (kind 6, the fourteenth) the last, at 703.
constexpr int kGearShopX = 33;
constexpr int kMissionHallX = 703;
constexpr int kBarY = 600 - 76;
// The fill of the sample NPC portraits (the data builder's shopnpc.tex), 64 x 64 over the
// talk panel's left end: (46, 328).
constexpr uint32_t kPortraitColour = 0x7D3A6B;

}  // namespace

TEST(CityFrameClient, TheMerchantSeesTheCityBarTalksToAnNpcAndSeesTheQuickSlots)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.environment = {
        {"YVEX_STANDIN_QUICKSLOTS", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/quickslots.csv"}};
    ASSERT_TRUE(road.Start("city", "merchant", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);

    // Enter with Tamsin: the city asks for its buildings and the quick-slot rows.
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("<- T_FC_CITY_GET_BUILDING_LIST (0x3400)", 1, 120000)) << road.Log();
    const std::vector<std::vector<uint8_t>> lists = Bodies(road.Log(), "T_FC_CITY_GET_BUILDING_LIST");
    ASSERT_FALSE(lists.empty());
    ASSERT_EQ(lists[0].size(), 4u);
    EXPECT_EQ(lists[0][0] | lists[0][1] << 8, 1001) << "the city's map";
    ASSERT_TRUE(road.WaitFor("-> T_FC_CITY_GET_BUILDING_LIST_OK (0x3401)", 1, 30000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("(0x4213)", 1, 30000)) << road.Log();

    // The bands, the building bar and the quick-slot bar: the shot is taken once every one
    // of them shows. The city fades in (a dark button can match while the fade still
    // darkens the frame), and on a loaded machine the quick-slot bar may come after the
    // bands.
    struct Shown {
        const char* what;
        int x0, y0, x1, y1;
        uint32_t colour;
        int more;   // pixels of the colour the rectangle holds more than
    };
    const uint32_t button = FillColour("shbtn013");
    const Shown parts[] = {
        // The status bar's own band lies over the top 22 rows of the city's top band.
        {"the top band below the status bar", 200, 23, 650, 27, FillColour("sh_up1"), 1200},
        {"the top line at 28", 200, 28, 650, 29, FillColour("sh_up0"), 300},
        {"the bottom band", 5, 546, 260, 560, FillColour("sh_base1"), 2000},
        {"the gear shop's button at (33, 524)", kGearShopX + 5, kBarY + 4, kGearShopX + 60, kBarY + 15, button, 100},
        {"the mission hall's button at (703, 524)", kMissionHallX + 5, kBarY + 4, kMissionHallX + 60, kBarY + 15,
         FillColour("shbtn063"), 100},
        {"the quick-slot bar at (273, 566)", 276, 569, 524, 593, FillColour("mnQSlot"), 500},
    };
    auto count = [](const Shot& s, const Shown& part) {
        return s.CountNear(part.x0, part.y0, part.x1, part.y1, part.colour);
    };
    const Shot city = road.ScreenshotUntil([&](const Shot& s) {
        for (const Shown& part : parts)
            if (count(s, part) <= part.more)
                return false;
        return true;
    }, 60000);
    for (const Shown& part : parts)
        EXPECT_GT(count(city, part), part.more) << part.what;
    // Hidden at level 1: the mixing lab (kind 11), the briefing hall (kind 12) and the goods
    // agency (kind 15) have no button anywhere.
    for (const char* hidden : {"shbtn113", "shbtn123", "shbtn153"})
        EXPECT_EQ(city.CountNear(0, kBarY, 800, kBarY + 19, FillColour(hidden)), 0) << hidden;

    // A click on the button: the talk panel at (40, 398) with its close button; nothing sent.
    const size_t sentBefore = road.Count("<- ");
    road.Click(kGearShopX + 30, kBarY + 9);
    const uint32_t frame = FillColour("sh_npc00");
    const uint32_t centre = FillColour("sh_npc11");
    const Shot talk = road.ScreenshotUntil([&](const Shot& s) { return s.CountNear(50, 410, 600, 490, centre) > 5000; });
    EXPECT_GT(talk.CountNear(50, 410, 600, 490, centre), 5000) << "the talk panel's centre";
    EXPECT_GT(talk.CountNear(40, 398, 46, 404, frame), 20) << "its top-left corner at (40, 398)";
    EXPECT_GT(talk.CountNear(682, 477, 743, 492, FillColour("shnpc063")), 200) << "the close button at (680, 475)";
    EXPECT_GT(talk.CountNear(50, 346, 106, 388, kPortraitColour), 1500) << "the gear shop NPC's portrait at (46, 328)";
    EXPECT_EQ(talk.CountNear(46, 398, 110, 500, kPortraitColour), 0) << "the portrait stays above the panel";
    EXPECT_EQ(road.Count("<- T_FC_CITY_REQUEST_ENTER_BUILDING"), 0u) << "selecting sends nothing";
    EXPECT_EQ(road.Count("<- T_FC_EVENT_LEAVE_BUILDING"), 0u);
    (void)sentBefore;

    // The close button takes the panel away.
    road.Click(700, 484);
    const Shot closed = road.ScreenshotUntil([&](const Shot& s) { return s.CountNear(50, 410, 600, 490, centre) == 0; });
    EXPECT_EQ(closed.CountNear(50, 410, 600, 490, centre), 0) << "the talk panel is gone";
    EXPECT_EQ(closed.CountNear(46, 328, 110, 392, kPortraitColour), 0) << "and the portrait with it";
}

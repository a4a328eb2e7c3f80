// The city on the real client: YvexClient against the native stand-in, the sample citizen
// entering the city of map 1001, driven by xdotool and looked at through the client's own
// F12 screenshots. The entry's camera shows the landed craft and the city's square under
// it, and Escape opens the system menu there as it does on the ground in the field; its
// log-off ends the game.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/StandinLauncher.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kWidth = 800, kHeight = 600;

int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

// Pixels of a rectangle that a predicate accepts.
template <class Pred>
int Count(const Shot& shot, int x0, int y0, int x1, int y1, Pred accept)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += accept(shot.At(x, y)) ? 1 : 0;
    return n;
}

// The picture's day light follows the machine's clock, so the checks ask for drawn (not
// black) pixels and for the craft's blue against the square's sand, not for exact colours.
bool Drawn(uint32_t c) { return Red(c) + Green(c) + Blue(c) > 24; }

// The craft stands 30 units before the camera and a little below it: the middle of the
// picture's lower half. The square lies below the horizon on both sides of it; left of it
// the chat's lines of the city base lie over it (each screenshot prints one), so it is
// looked at right of the craft, near the horizon and below.
struct Box {
    int x0, y0, x1, y1;
};
const Box kCraftBox = {250, 380, 550, 470};
const Box kGroundBoxes[] = {{615, 360, 760, 398}, {650, 400, 780, 540}};

int Area(const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

int DrawnIn(const Shot& shot, const Box& b) { return Count(shot, b.x0, b.y0, b.x1, b.y1, Drawn); }

// How much bluer than red a box is on average.
float Blueness(const Shot& shot, const Box& b)
{
    long sum = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            sum += Blue(shot.At(x, y)) - Red(shot.At(x, y));
    return float(sum) / float(Area(b));
}

// Once the entry's fade from black has run: the craft and the square drawn, the craft
// bluer than the square beside it.
bool CityShown(const Shot& shot)
{
    bool ground = true;
    for (const Box& b : kGroundBoxes)
        ground = ground && DrawnIn(shot, b) > Area(b) * 9 / 10 &&
                 Blueness(shot, kCraftBox) > Blueness(shot, b) + 15.0f;
    return ground && DrawnIn(shot, kCraftBox) > Area(kCraftBox) * 9 / 10;
}

// The system menu opens as the right panel with its "logout" page over the menu's frame.
bool MenuShown(const Shot& shot)
{
    return shot.CountNear(604, 379, 784, 599, 0x2E4A3A, 0) > 20000 && shot.CountNear(589, 354, 604, 599, 0x202838, 0) > 2000;
}

}  // namespace

TEST(CityClient, TheCitizenSeesItsCraftOnTheCitySquareAndEscapeOpensTheSystemMenu)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    ASSERT_TRUE(road.Start("city", "citizen", &why)) << why;
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)")) << road.Log();
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen";
    Sleep(1500);

    // Enter: the double click in the centre; the game start lands the craft in the city,
    // which the client tells the server at the city's landing point (2400, 19, 2400).
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMESTART (0x3206)", 1, 90000)) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_MOVE_LANDING_DONE (0x3B08)", 1, 60000)) << road.Log();
    const auto landings = Bodies(road.Log(), "T_FC_MOVE_LANDING_DONE");
    ASSERT_FALSE(landings.empty());
    EXPECT_EQ(landings[0], (std::vector<uint8_t>{0x60, 0x09, 0x13, 0x00, 0x60, 0x09}));
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 1, 60000)) << road.Log();

    // Once the entry has faded in, the picture is not black: the square below and the
    // craft standing on it before the camera.
    const Shot city = road.ScreenshotUntil(CityShown, 60000);
    ASSERT_EQ(city.width, kWidth) << "no screenshot of the city";
    ASSERT_EQ(city.height, kHeight);
    EXPECT_GT(DrawnIn(city, kCraftBox), Area(kCraftBox) * 9 / 10) << "the craft before the camera";
    for (const Box& b : kGroundBoxes) {
        EXPECT_GT(DrawnIn(city, b), Area(b) * 9 / 10) << "the square beside the craft";
        EXPECT_GT(Blueness(city, kCraftBox), Blueness(city, b) + 15.0f) << "the craft's blue plating on the sand";
    }
    EXPECT_FALSE(MenuShown(city)) << "no menu before Escape";

    // Escape opens the system menu on its "logout" page. The press is repeated should the
    // first one come while the entry still held the input.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        Press("mousemove 400 300");
        Sleep(300);
        Press("key Escape");
        opened = MenuShown(road.ScreenshotUntil(MenuShown, 20000));
    }
    ASSERT_TRUE(opened) << "Escape did not open the system menu in the city";

    // The menu takes its clicks in the city too: log off, and after the countdown the game
    // end goes out.
    road.Click(690, 475);
    EXPECT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMEEND (0x320A)", 1, 60000)) << road.Log();
}

// Chat on the real client: YvexClient against the native stand-in and its chat module under
// Wine, typed into with xdotool and looked at through the client's own F12 screenshots,
// while the stand-in's log shows what went out. The sample pilot enters the game, sees the
// server's notice, talks on the map channel, sends a formation line outside a formation,
// refuses fights, counts down a scripted duel, types a line at once after Return while the
// server's question box opens in the middle of it (the line goes out whole), whispers to
// Wingman and answers from the whisper window his reply opened, which opens inside its
// own 300 x 200 and leaves the HUD around it as it was; then the server closes and the
// client ends with its box.
// A second run takes the chat into the city base: the pilot hides the interface in the
// field and warps into the city of map 1001, where the chat bar and the facility shortcut
// (at its city place, 45 pixels higher) are drawn, the main menu takes its clicks again,
// the side menu opens over the strip, a typed line and its echo are seen above the
// city's chat strip, and Wingman's whisper is seen among the lines and as his whisper
// bar, which opens his window.
#include "tests/community/SystemMenuShot.h"
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ProcessBoxes.h"
#include "tests/support/StandinLauncher.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Chat colours are given red in the low byte; screenshots hold 0xRRGGBB.
constexpr uint32_t Rgb(uint32_t chatColour)
{
    return (chatColour & 0xFF) << 16 | (chatColour & 0xFF00) | (chatColour >> 16 & 0xFF);
}

// The notice's own text at (5, 440); the chat's fading lines above the typing strip,
// newest at the bottom (5, 545 - 15 r).
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kNoticeArea = {5, 438, 420, 456};
constexpr Area kLinesArea = {5, 440, 420, 562};

int Pixels(const Shot& shot, const Area& a, uint32_t chatColour)
{
    return shot.CountNear(a.x0, a.y0, a.x1, a.y1, Rgb(chatColour), 10);
}

// A whole line of text leaves at least this many pixels of its exact colour.
constexpr int kTextPixels = 25;

// The server's side: a duel countdown of three seconds, a warp-event question (event 1, an
// eight-second time-out), then the closing notice, each once the test has made its file.
std::string Script()
{
    std::string question(128, '\0');
    const std::string asked = "Join the warp event?";
    std::copy(asked.begin(), asked.end(), question.begin());
    std::string hex = "01000000" "401f0000";
    char two[3];
    for (char c : question) {
        std::snprintf(two, sizeof two, "%02x", uint8_t(c));
        hex += two;
    }
    return "field wait-file countdown.go\n"
           "field send T_FC_COUNTDOWN_START 03000000 00 000000\n"
           "field wait-file question.go\n"
           "field send T_FC_EVENT_CALL_WARP_EVENT_REQUEST " + hex + "\n"
           "field wait-file close.go\n"
           "field send T_FC_CONNECT_CLOSE 07000000\n";
}

// A box of two buttons in the middle of the screen: its OK button's green fill (sok3).
bool BoxShown(const Shot& s)
{
    return s.CountNear(250, 200, 550, 400, 0x40A040, 8) > 300;
}

// The whisper window's inside (the item windows' w_w11), and its 300 x 200 at (200, 200).
constexpr uint32_t kWhisperInside = 0x22313F;
constexpr Area kWhisperWindow = {200, 200, 500, 400};
// The main-menu buttons along the bottom right: five of 47 x 18, 50 apart (mnbtn%d3,
// normal: 0x2050A0).
constexpr Area kMenuButtons = {549, 578, 800, 596};

// The city base (game state 9): the chat window's top is 89 pixels higher than in the
// field, so its fading lines lie above y 511 (newest at 496); the typing strip stays at
// the bottom, where the typed line shows at (31, 576).
constexpr Area kCityLinesArea = {5, 420, 420, 512};
constexpr Area kTypingArea = {31, 574, 250, 592};
// The side-menu button of the chat bar at (4, 573), normal (c_nme0, bevelled).
constexpr uint32_t kSideButton = 0x507090;
// The check mark of a side-menu filter row (c_nchk), 10 x 10 at (13, H - 18b - 46).
constexpr uint32_t kCheckMark = 0xFFFF00;
// The facility shortcut, normal (shbtn1003, bevelled), 65 x 19 at (W - 68, H - offset - 61):
// offset 45 in the city base, 0 where the city's offset would not apply.
constexpr uint32_t kShortcut = 0x3BD46F;
constexpr Area kCityShortcut = {732, 494, 797, 513};
constexpr Area kFieldShortcut = {732, 539, 797, 558};
// A minimised whisper bar in the city: 140 x 19 at (W - 140, H - 108), its top row's
// middle piece (w_w01, nearly opaque).
constexpr Area kCityWhisperBar = {660, 492, 800, 511};
constexpr uint32_t kWhisperBarMiddle = 0x683878;

int MenuButtonPixels(const Shot& s)
{
    return s.CountNear(kMenuButtons.x0, kMenuButtons.y0, kMenuButtons.x1, kMenuButtons.y1, 0x2050A0, 8);
}

// Opens typing and types the line; with `dropPrefix` the channel prefix kept from the
// line before is taken away first.
void Type(const std::string& line, bool dropPrefix = false)
{
    Press("key Return");
    Sleep(300);
    if (dropPrefix)
        Press("key BackSpace");
    Press("type --delay 60 '" + line + "'");
    Sleep(300);
}

// The same, then sent with Return.
void Say(const std::string& line, bool dropPrefix = false)
{
    Type(line, dropPrefix);
    Press("key Return");
}

void Touch(const Road& road, const char* name)
{
    std::ofstream(road.work + "/" + name) << "go\n";
}

std::vector<uint8_t> ChatBody(const char* name, const std::string& text)
{
    std::vector<uint8_t> body(20, 0);
    std::copy(name, name + std::strlen(name), body.begin());
    body.push_back(uint8_t(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return body;
}

std::vector<uint8_t> WhisperBody(const char* from, const char* to, const std::string& text)
{
    std::vector<uint8_t> body(40, 0);
    std::copy(from, from + std::strlen(from), body.begin());
    std::copy(to, to + std::strlen(to), body.begin() + 20);
    body.push_back(uint8_t(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return body;
}

// "!hello" sent on the map channel: the IM server gets the line whole, the field server
// echoes it, and the echo shows among the lines of `lines`.
void ExpectMapEcho(Road& road, const Area& lines)
{
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_MAP (0x8101)", 1, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_MAP").at(0), ChatBody("Lyra", "hello"));
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHAT_MAP (0x3300)", 1, 30000)) << road.Log();
    const Shot echo = road.ScreenshotUntil([&](const Shot& s) { return Pixels(s, lines, 0x6DFF33) > kTextPixels; });
    EXPECT_GT(Pixels(echo, lines, 0x6DFF33), kTextPixels) << "the echo \"![Lyra] hello\" in (" << lines.x0 << ", "
                                                          << lines.y0 << ", " << lines.x1 << ", " << lines.y1 << ")";
}

// "Wingman hi" whispered: the IM server gets it, then the echo and his reply come back.
void ExpectWhisperAndReply(Road& road)
{
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_PTOP (0x8103)", 1, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_PTOP").at(0), WhisperBody("Lyra", "Wingman", "hi"));
    ASSERT_TRUE(road.WaitFor("-> T_IC_CHAT_PTOP (0x8103)", 2, 30000)) << road.Log();
}

HWND WaitForBox(DWORD process, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        const std::vector<HWND> boxes = VisibleBoxesOf(process);
        if (!boxes.empty())
            return boxes.front();
        Sleep(100);
    }
    return nullptr;
}

}  // namespace

TEST(ChatClient, TheSamplePilotTalksWhispersCountsDownAndIsClosedByTheServer)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.script = Script();
    setup.environment = {{"YVEX_STANDIN_CHAT", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/chat.txt"}};
    ASSERT_TRUE(road.Start("chat", "pilot", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);

    // Enter with Lyra; the game entry's list request brings the notice.
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    ASSERT_TRUE(road.WaitFor("-> T_IC_CHAT_ALL (0x8100)", 1, 120000)) << road.Log();
    const Shot notice = road.ScreenshotUntil(
        [](const Shot& s) { return Pixels(s, kNoticeArea, 0xFFA8) > kTextPixels; }, 60000);
    EXPECT_GT(Pixels(notice, kNoticeArea, 0xFFA8), kTextPixels) << "the notice at (5, 440)";
    EXPECT_GT(Pixels(notice, kLinesArea, 0xFFA8), 2 * kTextPixels) << "the notice and its chat line";
    Press("mousemove 400 200");
    Sleep(500);

    // The map channel: the line goes to the IM server whole, the field server echoes it.
    Say("!hello");
    ASSERT_NO_FATAL_FAILURE(ExpectMapEcho(road, kLinesArea));

    // Outside a formation "#" is no channel: the whole line goes out as region chat; the
    // map prefix kept from the line before is taken away first.
    Say("#hi", true);
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_REGION (0x8102)", 1, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_REGION").at(0), ChatBody("Lyra", "#hi"));

    // A command every account may send: to the server, and the switch's line.
    Say("/refusefight");
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_REGION (0x8102)", 2, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_REGION").at(1), ChatBody("Lyra", "/refusefight"));
    const Shot refused = road.ScreenshotUntil(
        [](const Shot& s) { return Pixels(s, kLinesArea, 0xFFB4FF) > kTextPixels; });
    EXPECT_GT(Pixels(refused, kLinesArea, 0xFFB4FF), kTextPixels) << "\"At fight refusal state.\"";

    // The duel countdown: 2, 1, 0 in red, then the done message with its type.
    Touch(road, "countdown.go");
    ASSERT_TRUE(road.WaitFor("<- T_FC_COUNTDOWN_DONE (0x4601)", 1, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_FC_COUNTDOWN_DONE").at(0), std::vector<uint8_t>{0});
    const Shot counted = road.ScreenshotUntil(
        [](const Shot& s) { return Pixels(s, kLinesArea, 0x0000FF) > 3 * kTextPixels; });
    EXPECT_GT(Pixels(counted, kLinesArea, 0x0000FF), 3 * kTextPixels) << "three count lines in red";

    // A line typed at once after Return, with the server's warp-event question opening
    // half-way through: the box leaves the typed text alone, and the whole line goes out.
    Press("key Return");
    Press("type --delay 60 'hello'");
    Touch(road, "question.go");
    ASSERT_TRUE(road.WaitFor("-> T_FC_EVENT_CALL_WARP_EVENT_REQUEST (0x3620)", 1, 30000)) << road.Log();
    const Shot asked = road.ScreenshotUntil(BoxShown);
    EXPECT_TRUE(BoxShown(asked)) << "the question box in the middle of the screen";
    Press("type --delay 60 ' sky 42'");
    Press("key Return");
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_REGION (0x8102)", 3, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_REGION").at(2), ChatBody("Lyra", "hello sky 42"));
    // The question times out unanswered before the whisper below clicks in the middle.
    EXPECT_FALSE(BoxShown(road.ScreenshotUntil([](const Shot& s) { return !BoxShown(s); }, 30000)));

    // A whisper to Wingman: the echo and his reply; the reply opens his whisper bar above
    // (660, 537). Opened and typed into, the window sends its line to him.
    Say("\"Wingman hi");
    ASSERT_NO_FATAL_FAILURE(ExpectWhisperAndReply(road));
    const Shot replied = road.ScreenshotUntil(
        [](const Shot& s) { return Pixels(s, kLinesArea, 0xDC92DC) > 2 * kTextPixels; });
    EXPECT_GT(Pixels(replied, kLinesArea, 0xDC92DC), 2 * kTextPixels) << "the echo and \"Copy: hi\"";
    road.Click(700, 546);
    // The window opens at (200, 200), 300 x 200: its inside fills it and nothing of it
    // reaches the HUD around it, whose menu buttons at the bottom right stay as they were.
    const Shot opened = road.ScreenshotUntil(
        [](const Shot& s) { return s.CountNear(219, 219, 481, 395, kWhisperInside, 0) > 20000; });
    EXPECT_GT(opened.CountNear(219, 219, 481, 395, kWhisperInside, 0), 20000) << "the window's inside";
    const int outside = opened.CountNear(0, 0, 800, 600, kWhisperInside, 0) -
                        opened.CountNear(kWhisperWindow.x0, kWhisperWindow.y0, kWhisperWindow.x1,
                                         kWhisperWindow.y1, kWhisperInside, 0);
    EXPECT_EQ(outside, 0) << "none of the window's inside outside its 300 x 200";
    int changed = 0;
    for (int k = 0; k < 5; ++k)
        for (int y = kMenuButtons.y0; y < kMenuButtons.y1; ++y)
            for (int x = kMenuButtons.x0 + 50 * k; x < kMenuButtons.x0 + 50 * k + 47; ++x)
                changed += (opened.At(x, y) & 0xFFFFFF) != (replied.At(x, y) & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "the menu buttons at the bottom right as before the window opened";
    EXPECT_GT(opened.CountNear(kMenuButtons.x0, kMenuButtons.y0, kMenuButtons.x1, kMenuButtons.y1, 0x2050A0, 8), 2000)
        << "the menu buttons are there";
    road.Click(350, 300);
    Sleep(500);
    Press("type --delay 60 'thanks'");
    Sleep(300);
    Press("key Return");
    ASSERT_TRUE(road.WaitFor("<- T_IC_CHAT_PTOP (0x8103)", 2, 30000)) << road.Log();
    EXPECT_EQ(Bodies(road.Log(), "T_IC_CHAT_PTOP").at(1), WhisperBody("Lyra", "Wingman", "thanks"));

    // The server closes: the client ends the game and shows why in its box.
    Touch(road, "close.go");
    const HWND box = WaitForBox(road.client.info.dwProcessId, 60000);
    ASSERT_NE(box, nullptr) << "no closing box\n" << road.Log();
    char text[512] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_STREQ(text, "Server has been closed. Game will be terminated.  [7]");
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_NE(STILL_ACTIVE, road.client.WaitExit(15000)) << "the client did not end after its box";
}

TEST(ChatClient, TheChatOfTheCityBaseAfterAWarpFromTheFieldWithTheInterfaceHidden)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    // The warp into the city once the test makes "city.go": 0x3603 {map 1001, channel 0,
    // weather 1, 2400 19 2400, in the craft}.
    setup.script = "field wait-file city.go\n"
                   "field send T_FC_EVENT_WARP_SAME_FIELD_SERVER E9030000 0100 6009 1300 6009 0000\n";
    setup.environment = {{"YVEX_STANDIN_CHAT", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/chat.txt"}};
    ASSERT_TRUE(road.Start("chat-city", "pilot", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);
    ASSERT_TRUE(road.EnterSelected(1)) << road.Log();
    ASSERT_TRUE(road.WaitFor("-> T_IC_CHAT_ALL (0x8100)", 1, 120000)) << road.Log();
    Press("mousemove 400 200");

    // In the field the interface is shown with its menu buttons; F hides it (the compact
    // HUD has no menu bar).
    const Shot field = road.ScreenshotUntil([](const Shot& s) { return MenuButtonPixels(s) > 2000; }, 60000);
    ASSERT_GT(MenuButtonPixels(field), 2000) << "the menu buttons in the field";
    bool hidden = false;
    for (int attempt = 0; attempt < 3 && !hidden; ++attempt) {
        Press("key f");
        hidden = MenuButtonPixels(road.ScreenshotUntil([](const Shot& s) { return MenuButtonPixels(s) == 0; }, 10000)) == 0;
    }
    ASSERT_TRUE(hidden) << "F did not hide the interface";

    // The warp into the city; the craft lands at the city's landing point.
    Touch(road, "city.go");
    ASSERT_TRUE(road.WaitFor("<- T_FC_MOVE_LANDING_DONE (0x3B08)", 1, 120000)) << road.Log();

    // The city draws the chat: its bar at the bottom, the interface shown again, and the
    // facility shortcut at its city place.
    const Shot city = road.ScreenshotUntil(
        [](const Shot& s) {
            return s.CountNear(4, 573, 25, 595, kSideButton, 0) > 200 &&
                   s.CountNear(kCityShortcut.x0, kCityShortcut.y0, kCityShortcut.x1, kCityShortcut.y1, kShortcut, 0) > 500;
        },
        60000);
    EXPECT_GT(city.CountNear(4, 573, 25, 595, kSideButton, 0), 200) << "the chat bar's side-menu button";
    EXPECT_GT(city.CountNear(kCityShortcut.x0, kCityShortcut.y0, kCityShortcut.x1, kCityShortcut.y1, kShortcut, 0), 500)
        << "the facility shortcut at (732, 494)";
    EXPECT_EQ(city.CountNear(kFieldShortcut.x0, kFieldShortcut.y0, kFieldShortcut.x1, kFieldShortcut.y1, kShortcut, 0), 0)
        << "no shortcut at the field's place";

    // The main menu takes its clicks again: its last button opens the system menu, which
    // Escape closes.
    EXPECT_TRUE(OpenSystemMenuByButton(road)) << "the menu button did not open the system menu";
    Press("key Escape");
    EXPECT_FALSE(SystemMenuShown(road.ScreenshotUntil([](const Shot& s) { return !SystemMenuShown(s); })));

    // The chat bar's side-menu button opens its menu above the strip, its five filter rows
    // with their check marks (c_nchk, yellow); a second click closes it.
    auto sideMenu = [](const Shot& s) { return s.CountNear(13, 482, 23, 564, kCheckMark, 0) >= 400; };
    road.Click(14, 584);
    Press("mousemove 400 200");
    EXPECT_TRUE(sideMenu(road.ScreenshotUntil(sideMenu))) << "the side menu's check marks";
    road.Click(14, 584);
    Press("mousemove 400 200");
    EXPECT_FALSE(sideMenu(road.ScreenshotUntil([&](const Shot& s) { return !sideMenu(s); })));

    // A line typed in the city: seen in the strip while typed, then the map channel's echo
    // among the lines above the city's strip.
    Type("!hello");
    const Shot typing = road.ScreenshotUntil([](const Shot& s) { return Pixels(s, kTypingArea, 0x00FFFF) > kTextPixels; });
    EXPECT_GT(Pixels(typing, kTypingArea, 0x00FFFF), kTextPixels) << "the typed line at (31, 576)";
    Press("key Return");
    ASSERT_NO_FATAL_FAILURE(ExpectMapEcho(road, kCityLinesArea));

    // A whisper to Wingman (the map prefix kept from the line before taken away first):
    // the echo and his reply among the lines, and his whisper bar at (660, 492).
    Say("\"Wingman hi", true);
    ASSERT_NO_FATAL_FAILURE(ExpectWhisperAndReply(road));
    auto whispered = [](const Shot& s) {
        return Pixels(s, kCityLinesArea, 0xDC92DC) > 2 * kTextPixels &&
               s.CountNear(kCityWhisperBar.x0, kCityWhisperBar.y0, kCityWhisperBar.x1, kCityWhisperBar.y1,
                           kWhisperBarMiddle, 16) > 1000;
    };
    const Shot replied = road.ScreenshotUntil(whispered);
    EXPECT_GT(Pixels(replied, kCityLinesArea, 0xDC92DC), 2 * kTextPixels) << "the echo and \"Copy: hi\" in the city";
    EXPECT_GT(replied.CountNear(kCityWhisperBar.x0, kCityWhisperBar.y0, kCityWhisperBar.x1, kCityWhisperBar.y1,
                                kWhisperBarMiddle, 16),
              1000)
        << "Wingman's whisper bar";

    // The bar opens his window at (200, 200) over the city.
    road.Click(700, 501);
    Press("mousemove 400 450");
    const Shot opened = road.ScreenshotUntil(
        [](const Shot& s) { return s.CountNear(219, 219, 481, 395, kWhisperInside, 0) > 20000; });
    EXPECT_GT(opened.CountNear(219, 219, 481, 395, kWhisperInside, 0), 20000) << "the whisper window's inside";
    EXPECT_TRUE(road.client.Running());
}

// The front end's road, played on the real client under Wine: YvexClient at 800 x 600 on
// the test display against the native stand-in, driven by xdotool (mouse moves, clicks,
// typing, keys) and looked at through its own F12 screenshots. Checks read the
// screenshots' pixels against the flat colours of the sample pictures and the message
// bodies the stand-in logged.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnboundHookCheck.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <windows.h>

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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The colour (0xRRGGBB) of a flat sample picture, read from the recipe list that makes it
// (entry name and number column as written there).
uint32_t SampleColour(const char* list, const char* entry, const char* number = "-")
{
    std::istringstream lines(ReadText(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/" + list));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '|')) {
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            fields.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
        }
        if (fields.size() >= 5 && fields[0] == entry && fields[1] == number && fields[3] == "fill")
            return uint32_t(std::stoul(fields[4], nullptr, 16)) & 0xFFFFFF;
    }
    ADD_FAILURE() << "no flat picture " << entry << " in " << list;
    return 0xFFFFFFFF;
}

// Runs xdotool on the test display and waits for it; a failure to start it fails the test.
void Press(const std::string& args)
{
    if (!Xdotool(args, 15000))
        ADD_FAILURE() << "xdotool did not start: " << args;
}

// A screenshot: 0xRRGGBB pixels, top row first.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : 0xFF000000u;
    }
    // Pixels of a rectangle within `tolerance` of a colour in every channel.
    int CountNear(int x0, int y0, int x1, int y1, uint32_t colour, int tolerance = 12) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = At(x, y);
                bool alike = c <= 0xFFFFFF;
                for (int shift = 0; shift < 24 && alike; shift += 8)
                    alike = std::abs(int((c >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= tolerance;
                n += alike ? 1 : 0;
            }
        return n;
    }
};

bool ReadBmp(const std::string& path, Shot* shot)
{
    const std::string bytes = ReadText(path);
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const uint32_t offset = u32(10);
    const int32_t width = int32_t(u32(18));
    const int32_t rawHeight = int32_t(u32(22));
    const int bits = uint8_t(bytes[28]) | (uint8_t(bytes[29]) << 8);
    if (width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32))
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t stride = (size_t(width) * (bits / 8) + 3) & ~size_t(3);
    if (offset + stride * size_t(height) > bytes.size())
        return false;
    shot->width = width;
    shot->height = height;
    shot->pixels.assign(size_t(width) * height, 0);
    for (int row = 0; row < height; ++row) {
        const int y = rawHeight > 0 ? height - 1 - row : row;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data()) + offset + stride * row;
        for (int x = 0; x < width; ++x, p += bits / 8)
            shot->pixels[size_t(y) * width + x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    return true;
}

// The bodies (after the 2-byte type) of the messages the stand-in logged under a name,
// oldest first. Bytes the stand-in masks show as '*'.
std::vector<std::vector<uint8_t>> Bodies(const std::string& log, const std::string& name)
{
    std::vector<std::vector<uint8_t>> bodies;
    std::istringstream lines(log);
    std::string line;
    const std::string needle = "<- " + name + " (";
    while (std::getline(lines, line)) {
        const size_t at = line.find(needle);
        if (at == std::string::npos)
            continue;
        const size_t close = line.find(") ", at);
        const size_t colon = line.find(": ", at);
        if (close == std::string::npos || colon == std::string::npos)
            continue;
        // The logged size counts the body; the hex that follows starts with the type.
        const size_t size = size_t(std::strtoul(line.c_str() + close + 2, nullptr, 10)) + 2;
        std::vector<uint8_t> body;
        for (size_t i = colon + 2, n = 0; i + 1 < line.size() && n < size; i += 2, ++n) {
            if (n < 2)
                continue;
            body.push_back(line[i] == '*' ? uint8_t('*') : uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
        }
        bodies.push_back(body);
    }
    return bodies;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size())
        std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::string Text(const std::vector<uint8_t>& b, size_t at, size_t size)
{
    std::string text;
    for (size_t i = at; i < at + size && i < b.size() && b[i] != 0; ++i)
        text.push_back(char(b[i]));
    return text;
}

// The client of one account with its stand-in, in a fresh sample folder.
class Road {
public:
    bool Start(const std::string& name, const char* account, std::string* why, const std::string& script = "")
    {
        StandinSetup setup;
        setup.script = script;
        setup.arguments = "--lifetime-ms 240000";
        setup.readyTimeoutMs = 15000;
        if (!standin.Start(TestEnv("YVEX_BINARY_DIR") + "/frontend/" + name, setup, why))
            return false;
        work = standin.work;
        folder = standin.folder;
        const std::string line = "\"" + WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " +
                                 std::to_string(standin.fieldPort) + " 127.0.0.1 " + std::to_string(standin.imPort) +
                                 " " + account + " sample 0 800 600 1";
        if (!client.Start(line, folder)) {
            *why = "the client did not start";
            return false;
        }
        return true;
    }

    std::string Log() const { return standin.Log(); }

    // Waits until the log holds at least `count` lines with the needle.
    bool WaitFor(const std::string& needle, size_t count = 1, DWORD timeoutMs = 30000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            if (Count(needle) >= count)
                return true;
            if (GetTickCount() - start > timeoutMs || !client.Running())
                return false;
            Sleep(100);
        }
    }
    size_t Count(const std::string& needle) const
    {
        const std::string log = Log();
        size_t n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    }

    // Holds F12 until the next screenshot file is complete and reads it.
    Shot Screenshot()
    {
        Shot shot;
        char name[32];
        std::snprintf(name, sizeof name, "/YVX%05d.bmp", shots);
        const std::string path = work + name;
        const std::string windowsPath = folder + "\\" + (name + 1);
        // A loaded machine can take seconds to draw and save the frame; giving up early left
        // the late file to the next call, which then read every shot one screen behind.
        Press("keydown F12");
        for (int i = 0; i < 150; ++i) {
            Sleep(100);
            if (GetFileAttributesA(windowsPath.c_str()) != INVALID_FILE_ATTRIBUTES)
                break;
        }
        Press("keyup F12");
        if (GetFileAttributesA(windowsPath.c_str()) == INVALID_FILE_ATTRIBUTES)
            return shot;
        for (int i = 0; i < 50 && !ReadBmp(path, &shot); ++i)
            Sleep(100);
        ++shots;
        return shot;
    }

    // Screenshots until one shows what `shows` looks for, or the time is up; the last one.
    // A loaded machine may take seconds to bring up what a click opened.
    template <class Pred>
    Shot ScreenshotUntil(Pred shows, DWORD timeoutMs = 20000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            Shot shot = Screenshot();
            if ((shot.width > 0 && shows(shot)) || GetTickCount() - start > timeoutMs || !client.Running())
                return shot;
            Sleep(200);
        }
    }

    // The splash gives way to the select screen once its picture has run and the login
    // answer came; screenshots exist only from then on. Then the screen fades in.
    bool WaitForSelectScreen()
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 60000 && client.Running()) {
            if (Screenshot().width > 0) {
                Sleep(1500);
                return true;
            }
        }
        return false;
    }

    void Click(int x, int y)
    {
        Press("mousemove " + std::to_string(x) + " " + std::to_string(y));
        Sleep(150);
        Press("mousedown 1");
        Sleep(150);
        Press("mouseup 1");
        Sleep(150);
    }

    std::string work, folder;
    // Before the client, so that it checks the trace after the client has gone.
    UnboundHookCheck hooks{UnboundHookCheck::Source::ClientTrace};
    ChildProcess client;
    StandinLauncher standin;   // stopped first, as the client's servers go before the client
    int shots = 0;
};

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
    Sleep(2500);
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
    // Each tip is looked for until it shows (or the time is up).
    auto tipShot = [&](const char* tip) {
        const uint32_t colour = SampleColour("frontend/select-create.txt", tip);
        return road.ScreenshotUntil(
            [&](const Shot& shot) { return shot.CountNear(287, 442, 287 + 226, 458, colour) > 3000; });
    };
    road.Click(566, 537);
    Sleep(500);
    const Shot empty = tipShot("selfocn");
    EXPECT_GT(empty.CountNear(287, 442, 287 + 226, 458, SampleColour("frontend/select-create.txt", "selfocn")), 3000);
    // A banned word: the other tip, nothing sent.
    Press("type --delay 120 darn");
    Sleep(300);
    road.Click(566, 537);
    Sleep(500);
    const Shot banned = tipShot("selfoc1");
    EXPECT_GT(banned.CountNear(287, 442, 287 + 226, 458, SampleColour("frontend/select-create.txt", "selfoc1")), 3000);
    EXPECT_EQ(road.Count("<- T_FC_CHARACTER_CREATE (0x3200)"), 0u);
    // A taken name: the server refuses it and the third tip shows.
    Press("type --delay 120 Lyra");
    Sleep(300);
    road.Click(566, 537);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_CREATE (0x3200)")) << road.Log();
    Sleep(1000);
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
    Sleep(3000);
    const Shot loading = road.Screenshot();
    ASSERT_EQ(loading.width, kWidth) << "no screenshot of the loading screen";
    int background = 0;
    for (const char* number : {"0", "1", "2"})
        background = std::max(background, loading.CountNear(0, 0, kWidth, 520,
                                                           SampleColour("frontend/load.txt", "load%02d", number)));
    EXPECT_GT(background, 300000);
    const uint32_t fill = SampleColour("frontend/load.txt", "loadbar01");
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

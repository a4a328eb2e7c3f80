// The road from the select screen into the field in the running application against the
// native stand-in under Wine: the sample pilot logs in; the prologue plays over the select
// screen through a lost device and back; the game is started the way the select screen
// starts it, and the stand-in holds its game-start answer back. Checks read the captured
// back buffer (saved as BMPs beside the test log) and the bytes the stand-in logged. A warp
// loads the map again: the box of a question the server sent with it shows over the loading
// screen.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/support/NativeTools.h"
#include "tests/support/WarpQuestion.h"

#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "frontend/LoadingScreen.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr const char* kQuestion = "Do you want to go to the event's gate?";
// The sample load.tex's colours (data/sample/frontend/load.txt).
const uint32_t kBackgrounds[] = {0x203060, 0x206030, 0x602030};
constexpr uint32_t kBarFrame = 0x303090, kBarFill = 0x30D0F0;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The requests the stand-in received, in order: "NAME HEX" (type first; credential bytes
// show as "**").
std::vector<std::string> Requests(const std::string& log)
{
    std::vector<std::string> requests;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t arrow = line.find("<- ");
        const size_t colon = line.find(": ", arrow == std::string::npos ? 0 : arrow);
        if (arrow == std::string::npos || colon == std::string::npos)
            continue;
        const std::string name = line.substr(arrow + 3, line.find(' ', arrow + 3) - arrow - 3);
        requests.push_back(name + " " + Upper(line.substr(colon + 2)));
    }
    return requests;
}

size_t IndexOf(const std::vector<std::string>& requests, const std::string& prefix)
{
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].compare(0, prefix.size(), prefix) == 0)
            return i;
    return requests.size();
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("frontend") {}

    // The sample folder, the stand-in with the script, the application connected to it.
    bool Start(const std::string& name, const std::string& script, std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.script = script;
        const bool started = ClientTestHarness::Start(name, setup, why);
        // The client's string table (resource folder 4) is not in this test program.
        g_uiContext.textureFolder = ".\\Res-Tex\\";
        return started && app.interfaceRoot != nullptr;
    }

    // What the select screen's start does with the selected character's record.
    void StartGame() { StartGameFromSelectScreen(); }
};

uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * kWidth + x]; }

// The first and last column of the row in that colour; -1 when none.
std::pair<int, int> Span(const std::vector<uint32_t>& p, int y, uint32_t colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < kWidth; ++x)
        if (At(p, x, y) == colour) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// Pixels of a rectangle that differ by more than `tolerance` in some channel.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1, int y1,
              int tolerance)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = At(a, x, y), q = At(b, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}


}  // namespace

TEST(LoadingScreenClient, APrologueOutlivesALostDeviceThenTheGameStartIsHeldWhileTheFullBarShows)
{
    Client client;
    std::string why;
    // The game start's answer held; later, once the test writes "warp.go", a warp on the
    // same server to the same map and point (3001, channel 1, at (2400, 300, 2400)), and in
    // the same packet, so that it is read while the map loads, the warp event's question.
    ASSERT_TRUE(client.Start("loading-hold",
                             "field hold T_FC_CHARACTER_GAMESTART_OK 6000\n"
                             "field wait-file warp.go\n"
                             "field packet 0336 b90b 0100 00 00 6009 2c01 6009 00 00 " +
                                 WarpQuestionMessage(7, 600000, kQuestion) + "\n",
                             &why))
        << why;
    CGameApp& app = client.app;
    ASSERT_TRUE(client.StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000))
        << client.Log();
    const CharacterRecord own = app.ship->character;

    // The prologue over the select screen (without an end action: the road goes on from
    // the select screen). The device is lost and reset while its first picture shows: the
    // picture comes back and the sequence plays on until Escape ends it; then the select
    // screen shows again, restored.
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_SELECT; }, 20000));
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::vector<uint32_t> select = client.Capture("prologue-select");
    ASSERT_EQ(0, app.interfaceRoot->PlayFrameAnimation(0, "Prolog.tex", nullptr, 0, 1));
    ASSERT_EQ(app.gameState, GAMESTATE_ANIMATION);
    for (int i = 0; i < 30; ++i)
        client.Step();
    const std::vector<uint32_t> picture = client.Capture("prologue-picture");
    ASSERT_GT(Differing(picture, select, 0, 0, kWidth, kHeight, 40), kWidth * kHeight / 2) << "the prologue covers the screen";
    ASSERT_EQ(S_OK, app.Reset3DEnvironment());
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_EQ(app.gameState, GAMESTATE_ANIMATION) << "the prologue plays on";
    EXPECT_EQ(app.interfaceRoot->frameAnimation.playing, 1);
    const std::vector<uint32_t> restored = client.Capture("prologue-restored");
    EXPECT_LT(Differing(restored, picture, 0, 0, kWidth, kHeight, 8), kWidth * kHeight / 100) << "its picture again";
    SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_SELECT; }, 5000));
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::vector<uint32_t> back = client.Capture("prologue-select-again");
    EXPECT_LT(Differing(back, select, 0, 0, kWidth, kHeight, 40), kWidth * kHeight / 10) << "the select screen again";

    client.StartGame();
    // Nine frames: the bar is not full yet; the tenth fills it.
    for (int frame = 1; frame <= 9; ++frame)
        client.Step();
    const std::vector<uint32_t> ninth = client.Capture("loading-frame9");
    client.Step();
    const std::vector<uint32_t> tenth = client.Capture("loading-frame10");
    ASSERT_EQ(ninth.size(), size_t(kWidth) * kHeight);
    ASSERT_EQ(tenth.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(At(ninth, 760, 563), kBarFrame);
    EXPECT_EQ(At(ninth, 100, 563), kBarFill);
    EXPECT_EQ(At(tenth, 760, 563), kBarFill);

    // The game start goes out once the map has loaded; its answer is held.
    ASSERT_TRUE(client.StepUntil([&] { return client.Log().find("<- T_FC_CHARACTER_GAMESTART (") != std::string::npos; },
                                 60000))
        << client.Log();
    client.Step();
    ASSERT_EQ(app.gameState, GAMESTATE_LOADING) << "the answer was not held";
    const std::vector<uint32_t> held = client.Capture("loading-held");
    // One of the three backgrounds fills the screen above the footer strip.
    const uint32_t background = At(held, 400, 300);
    EXPECT_NE(std::find(std::begin(kBackgrounds), std::end(kBackgrounds), background), std::end(kBackgrounds))
        << std::hex << background;
    EXPECT_EQ(At(held, 5, 5), background);
    EXPECT_EQ(At(held, 795, 500), background);
    // The full bar from x 22 to 773 (28 k to 990 k: 21.9 to 773.4, so the last pixel whose
    // centre it covers is column 772) on the rows from y 561.
    for (int y : {561, 564}) {
        const std::pair<int, int> bar = Span(held, y, kBarFill);
        EXPECT_EQ(bar.first, 22) << "row " << y;
        EXPECT_EQ(bar.second, 772) << "row " << y;
    }
    EXPECT_EQ(Span(held, 555, kBarFill).first, -1);


    // The answer enters the field.
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_FIELD; }, 20000)) << client.Log();
    ASSERT_NE(app.interfaceRoot->loadingScreen, nullptr);
    EXPECT_EQ(app.interfaceRoot->loadingScreen->bannerShown, 1);

    // At the stand-in: the IM login (the login text masked in the log), then the game start,
    // then the date request, each once.
    const std::vector<std::string> requests = Requests(client.Log());
    const std::string name(own.name, strnlen(own.name, sizeof own.name));
    std::string login = "T_IC_CONNECT_LOGIN 0416" + HexUpperOf("pilot", 5) + std::string(30, '0') + std::string(40, '0') +
                        HexUpperOf(name.data(), name.size()) + std::string(40 - 2 * name.size(), '0');
    for (int i = 0; i < 33; ++i)
        login += "**";
    login += "00";
    const uint8_t start[8] = {uint8_t(own.clientIndex), uint8_t(own.clientIndex >> 8), 0, 0,
                              uint8_t(own.characterUniqueNumber), uint8_t(own.characterUniqueNumber >> 8),
                              uint8_t(own.characterUniqueNumber >> 16), uint8_t(own.characterUniqueNumber >> 24)};
    const std::string gameStart = "T_FC_CHARACTER_GAMESTART 0632" + HexUpperOf(start, sizeof start);
    const size_t loginAt = IndexOf(requests, "T_IC_CONNECT_LOGIN ");
    const size_t startAt = IndexOf(requests, "T_FC_CHARACTER_GAMESTART ");
    const size_t dateAt = IndexOf(requests, "T_FC_INFO_GET_SERVER_DATE_TIME ");
    ASSERT_LT(loginAt, requests.size()) << client.Log();
    ASSERT_LT(startAt, requests.size()) << client.Log();
    ASSERT_LT(dateAt, requests.size()) << client.Log();
    EXPECT_EQ(requests[loginAt], login);
    EXPECT_EQ(requests[startAt], gameStart);
    EXPECT_EQ(requests[dateAt], "T_FC_INFO_GET_SERVER_DATE_TIME 1438");
    EXPECT_LT(loginAt, startAt);
    EXPECT_LT(startAt, dateAt);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("T_FC_CHARACTER_GAMESTART ", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("T_IC_CONNECT_LOGIN ", 0) == 0; }),
              1);
    // The IM server accepted the login: its answer moved the stage on.
    EXPECT_NE(client.Log().find("T_IC_CONNECT_LOGIN_OK"), std::string::npos);
    // The entry is complete: the pictures are released, the banner is up, and the screen
    // waits in its last stage.
    const CLoadingScreen* screen = app.interfaceRoot->loadingScreen;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->entryStage, CLoadingScreen::kStageInGame);
    EXPECT_EQ(screen->waitingForServer, 1u);
    EXPECT_EQ(screen->pictures[CLoadingScreen::kBackground], nullptr);

    // A warp on the same server loads the map again (state 6) with the in-game interface
    // kept: the box of the question read with it is drawn over the loading screen at once,
    // not kept back until the field.
    std::ofstream(client.work + "/warp.go") << "1";
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == GAMESTATE_LOADING && !boxes->boxes.empty(); }, 20000))
        << "state " << app.gameState << "\n" << client.Log();
    ASSERT_EQ(boxes->boxes.size(), 1u) << "the question came with the warp";
    const CMessageBox* box = boxes->boxes.back();
    EXPECT_STREQ(box->text, kQuestion);
    const int bx0 = std::max(0, box->x), by0 = std::max(0, box->y);
    const int bx1 = std::min(kWidth, box->x + box->width), by1 = std::min(kHeight, box->y + box->height);
    client.Step();
    ASSERT_EQ(app.gameState, GAMESTATE_LOADING) << "the frame was drawn while loading";
    const std::vector<uint32_t> boxed = client.Capture("loading-warp-box");
    // Around the box the loading screen's background, which the box covers.
    const uint32_t behind = At(boxed, 5, 5);
    EXPECT_NE(std::find(std::begin(kBackgrounds), std::end(kBackgrounds), behind), std::end(kBackgrounds))
        << std::hex << behind;
    const std::vector<uint32_t> loading(boxed.size(), behind);
    EXPECT_GT(Differing(boxed, loading, bx0, by0, bx1, by1, 40), (bx1 - bx0) * (by1 - by0) / 4)
        << "the box at (" << bx0 << ", " << by0 << ") - (" << bx1 << ", " << by1 << ")";
}

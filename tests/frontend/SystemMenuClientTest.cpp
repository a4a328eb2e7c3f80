// The system menu in the running application against the native stand-in under Wine: the
// sample member lands in the field, Escape opens the menu, real clicks (xdotool) change an
// option that "option.sys" then holds, the brightness goes to the device's gamma ramp,
// and log-off and exit count down in box 81 and end the game on the wire (the window item
// list, then T_FC_CHARACTER_GAMEEND) as the stand-in's log shows.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "frontend/SystemMenu.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/SplashImage.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "tools/standin/StandinInventoryFile.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The menu opens only while the craft is landed, so the road is played by the member's
// A-Gear, which lands on the ground by itself. The sample store lists give nothing to
// that character: it gets the second pilot's list, so that the leaving client has items
// whose window positions it reports.
bool GiveStoreListsToTheAccounts(const std::string& work)
{
    return MoveStandinStoreList(work, 2002, 2101);
}

// The lines of the stand-in's log for received messages ("<- NAME (0x...) ...: hex").
std::vector<std::string> Received(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("<- ") != std::string::npos)
            out.push_back(line.substr(line.find("<- ")));
    return out;
}

std::vector<uint8_t> HexBody(const std::string& line)
{
    std::vector<uint8_t> body;
    const size_t colon = line.find(": ");
    for (size_t i = colon == std::string::npos ? line.size() : colon + 2; i + 1 < line.size(); i += 2)
        body.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
    return body;
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("frontend") {}

    bool Start(const std::string& name, std::string* why)
    {
        ClientRunSetup setup;
        setup.account = "member";
        setup.standin.prepare = [](const std::string& work, const std::string&, std::string* why) {
            if (GiveStoreListsToTheAccounts(work))
                return true;
            *why = "the sample store lists could not be given to the accounts";
            return false;
        };
        const bool started = ClientTestHarness::Start(name, setup, why);
        // The picture folder is a string of the client's resources, which reached the
        // application only after its start-up read it.
        char textures[256] = {};
        if (strings != nullptr && LoadStringA(strings, 4, textures, sizeof textures) > 0)
            g_uiContext.textureFolder = textures;
        return started;
    }

    // Login, the record, the map load and the game start, as the character screens lead
    // through them.
    bool EnterGame(std::string* why)
    {
        if (!StepUntil([&] { return TakeFirstSlotRecord(app); }, 20000)) {
            *why = "no character record arrived: " + Log();
            return false;
        }
        app.ship->mapIndex = app.ship->character.mapIndex;
        app.SetGameState(GAMESTATE_LOADING);
        if (!app.StartMapLoader(new CMapLoadThread)) {
            *why = "the map loader did not start";
            return false;
        }
        if (!StepUntil([&] { return app.mapLoader == nullptr || !app.mapLoader->IsStarted(); }, 60000) ||
            app.scene == nullptr || app.scene->terrain == nullptr) {
            *why = "the sample map did not load";
            return false;
        }
        // The in-game group as the interface tests make it: the game-start answer restores it.
        if (g_pMainInterface == nullptr)
            app.interfaceRoot->CreateInGameInterface();
        const uint16_t own = app.ship->character.clientIndex;
        const uint32_t character = app.ship->character.characterUniqueNumber;
        uint8_t start[8] = {uint8_t(own), uint8_t(own >> 8), 0, 0};
        std::memcpy(start + 4, &character, 4);
        app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start);
        if (!StepUntil([&] { return app.gameState == GAMESTATE_FIELD && g_pMainInterface != nullptr; }, 20000)) {
            *why = "the game did not start: " + Log();
            return false;
        }
        StandAtFullDay();
        // The character requests of the login hold the input until the select screen has
        // its answers; that screen is not part of this road.
        app.waitMarkHidden = 1;
        for (int i = 0; i < 10; ++i)
            Step();
        return Land(why);
    }

    // Windows do not open in flight: C lands the A-Gear on the ground first.
    bool Land(std::string* why)
    {
        if (!app.ship->IsAGear()) {
            *why = "the member's craft is no A-Gear";
            return false;
        }
        if (!Xdotool("mousemove 400 300"))
            return false;
        for (int i = 0; i < 40; ++i)
            Step();
        if (!Xdotool("keydown c"))
            return false;
        const bool landed = StepUntil([&] { return app.ship->IsLanded() != 0; }, 20000);
        Xdotool("keyup c");
        if (!landed) {
            *why = "the craft did not land: " + Log();
            return false;
        }
        for (int i = 0; i < 10; ++i)
            Step();
        return true;
    }

    // Escape opens the menu as the right panel of type 2; it is used once the panel has
    // slid open.
    bool OpenMenu()
    {
        if (!Xdotool("mousemove 400 300") || !Xdotool("key Escape"))
            return false;
        const bool ok = StepUntil(
            [&] { return g_pMainInterface->right.type == 2 && !g_pMainInterface->right.sliding; }, 5000);
        return ok;
    }

    bool Click(int x, int y)
    {
        char args[64];
        std::snprintf(args, sizeof args, "mousemove %d %d", x, y);
        if (!Xdotool(args))
            return false;
        // The press and the release each reach the window in their own frames, a little
        // apart, so that no two clicks make a double click.
        for (int i = 0; i < 3; ++i) {
            Sleep(20);
            Step();
        }
        const bool down = Xdotool("mousedown 1");
        for (int i = 0; i < 3; ++i) {
            Sleep(20);
            Step();
        }
        const bool up = Xdotool("mouseup 1");
        for (int i = 0; i < 4; ++i) {
            Sleep(20);
            Step();
        }
        Sleep(600);
        Step();
        return down && up;
    }

    CSystemMenu* Menu() const { return g_pMainInterface != nullptr ? g_pMainInterface->systemMenu.get() : nullptr; }

    // The countdown reads the menu's millisecond timer. On a loaded machine one frame can
    // take longer than a second of the machine's clock, and a second's text is then never
    // shown; the menu is given a clock that moves 250 ms per counted frame instead, so the
    // test sees every second's text whatever the machine's speed.
    uint32_t frameClockMs = 0;
    void UseFrameClock()
    {
        frameClockMs = uint32_t(GetTickCount());
        // Each reading moves it 1 ms, so that the frames of the click that starts the
        // countdown already show its first second.
        Menu()->host.timeMs = [this] { return ++frameClockMs; };
    }

    // The box-81 texts seen while stepping until the game state is 11.
    std::vector<std::string> CountDown()
    {
        std::vector<std::string> texts;
        StepUntil(
            [&] {
                if (g_pMessageBoxManager != nullptr)
                    for (const CMessageBox* box : g_pMessageBoxManager->boxes)
                        if (box->kind == 81 && (texts.empty() || texts.back() != box->text))
                            texts.push_back(box->text);
                frameClockMs += 250;
                // The answer can come within the frame that sent the game end.
                return app.gameState == 11 || app.gameState == 3;
            },
            15000);
        return texts;
    }
};

#ifndef YVEX_MENU_EXIT_ROAD   // only the log-off road reads the menu's colours
int CountColour(const std::vector<uint32_t>& p, uint32_t colour, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (p[size_t(y) * kWidth + x] == colour)
                ++n;
    return n;
}
#endif

// The game end on the wire: the window item list (16 bytes per item, positions rising)
// right before T_FC_CHARACTER_GAMEEND with the client index.
void ExpectGameEndOnTheWire(const std::string& log, uint16_t clientIndex)
{
    const std::vector<std::string> lines = Received(log);
    size_t end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("T_FC_CHARACTER_GAMEEND (0x320A)") != std::string::npos)
            end = i;
    ASSERT_LT(end, lines.size()) << log;
    ASSERT_GT(end, 0u);
    const std::string& list = lines[end - 1];
    ASSERT_NE(list.find("T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST (0x390A)"), std::string::npos) << log;
    const std::vector<uint8_t> items = HexBody(list);
    ASSERT_GE(items.size(), 6u);
    uint32_t count = 0;
    std::memcpy(&count, items.data() + 2, 4);
    EXPECT_GT(count, 0u) << "the member's store has items";
    ASSERT_EQ(items.size(), 6u + 16u * count);
    int32_t previous = INT32_MIN;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t position;
        std::memcpy(&position, items.data() + 6 + 16 * i + 12, 4);
        EXPECT_GT(position, previous);
        previous = position;
    }
    const std::vector<uint8_t> gameEnd = HexBody(lines[end]);
    ASSERT_EQ(gameEnd.size(), 4u);
    EXPECT_EQ(gameEnd[2] | gameEnd[3] << 8, clientIndex);
}

}  // namespace

// The client is made once per process, as the program does: the log-off road and the exit
// road are two test programs built from this file.
#ifndef YVEX_MENU_EXIT_ROAD
TEST(SystemMenuClient, OptionsSaveAtOnceAndLogOffReturnsToSelection)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("menu-logoff", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.OpenMenu()) << "Escape did not open the system menu";
    CSystemMenu* menu = client.Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->layout.T, 349);

    // The "logout" page over the menu's frame picture.
    // The entry's fade from black has run out before the capture.
    for (int i = 0; i < 30; ++i)
        client.Step();
    std::vector<uint32_t> shot = client.Capture("menu-logout");
    ASSERT_EQ(shot.size(), size_t(kWidth) * kHeight);
    EXPECT_GT(CountColour(shot, 0x2E4A3A, 604, 379, 784, 599), 20000) << "the \"logout\" page picture";
    EXPECT_GT(CountColour(shot, 0x202838, 589, 354, 604, 599), 2000) << "the \"Op_Log\" frame";

    // Tab "option", row 1's list, entry 5: word 1 of "option.sys" is 5 at once.
    ASSERT_TRUE(client.Click(650, 385));
    EXPECT_EQ(menu->currentPage, 1);
    ASSERT_TRUE(client.Click(720, 445));
    EXPECT_EQ(menu->optionListOpen[1], 1);
    shot = client.Capture("menu-option-list");
    EXPECT_GT(CountColour(shot, 0x184060, 702, 451, 753, 580), 3000) << "ten \"s_combo\" entries";
    ASSERT_TRUE(client.Click(720, 451 + 13 * 5 + 6));
    const std::string options = ReadTextFile(client.work + "/option.sys");
    ASSERT_EQ(options.size(), 112u);
    int32_t word1 = 0;
    std::memcpy(&word1, options.data() + 4, 4);
    EXPECT_EQ(word1, 5);
    EXPECT_EQ(g_pGameOptions->words[1], 5);

    // Brightness -2 lies below the screen's edge at 600 lines (row 5's entry 7 is at
    // y 621); the same click goes through the window procedure.
    D3DGAMMARAMP initial{};
    client.app.device->GetGammaRamp(0, &initial);
    bool keepsRamp = false;
    for (int i = 0; i < 256; ++i)
        keepsRamp = keepsRamp || initial.red[i] != 0;
    ASSERT_TRUE(client.Click(720, 525));
    ASSERT_EQ(menu->optionListOpen[5], 1);
    const int y = 349 + 81 + 100 + 13 * 7 + 4;
    EXPECT_EQ(menu->WndProc(WM_LBUTTONDOWN, 0, MAKELPARAM(720, y)), 2);
    EXPECT_EQ(g_pGameOptions->words[0], -2);
    D3DGAMMARAMP ramp{};
    client.app.device->GetGammaRamp(0, &ramp);
    if (keepsRamp) {
        for (int i : {1, 100, 255}) {
            EXPECT_EQ(ramp.red[i], uint16_t(i * 192)) << i;
            EXPECT_EQ(ramp.green[i], uint16_t(i * 192)) << i;
            EXPECT_EQ(ramp.blue[i], uint16_t(i * 192)) << i;
        }
    } else {
        // Wine on Xvfb keeps no gamma ramp (it reads back zeros before and after).
        std::printf("platform limit: the device reads back no gamma ramp\n");
        RecordProperty("platform_limit", "GetGammaRamp returns zeros");
    }
    const std::string saved = ReadTextFile(client.work + "/option.sys");
    ASSERT_EQ(saved.size(), 112u);
    int32_t word0 = 0;
    std::memcpy(&word0, saved.data(), 4);
    EXPECT_EQ(word0, -2);

    // Tab "logout", log off: box 81 counts down, then the game end goes out.
    ASSERT_TRUE(client.Click(620, 385));
    ASSERT_EQ(menu->currentPage, 0);
    const uint16_t own = client.app.ship->character.clientIndex;
    client.UseFrameClock();
    ASSERT_TRUE(client.Click(690, 475));
    ASSERT_NE(g_pMessageBoxManager, nullptr);
    EXPECT_TRUE(g_pMessageBoxManager->IsBoxOpen(81));
    EXPECT_EQ(g_pMainInterface->right.type, 0) << "the panels close for the countdown";
    const std::vector<std::string> texts = client.CountDown();
    EXPECT_EQ(texts, (std::vector<std::string>{"\\r 5 sec\\r      until log off.", "\\r 4 sec\\r      until log off.",
                                               "\\r 3 sec\\r      until log off.", "\\r 2 sec\\r      until log off.",
                                               "\\r 1 sec\\r      until log off."}));
    EXPECT_FALSE(client.app.quitRequested);

    // The answer brings the select state back, which asks for the character again.
    ASSERT_TRUE(client.StepUntil([&] { return client.app.gameState == 3; }, 10000)) << client.Log();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const std::string log = client.Log();
            const size_t end = log.find("<- T_FC_CHARACTER_GAMEEND (0x320A)");
            return end != std::string::npos &&
                   log.find("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)", end) != std::string::npos;
        },
        10000))
        << client.Log();
    ExpectGameEndOnTheWire(client.Log(), own);
}

#else
// The exit is chosen while a log-off counts down: the menu, opened again with F9 over the
// log-off's box, starts the exit; the log-off is cancelled with its box, and the exit counts
// down in its own box as an exit and ends the program; it does not log off.
TEST(SystemMenuClient, ExitEndsTheProgramWithCodeZeroAfterTheEndingSplash)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("menu-exit", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.OpenMenu()) << "Escape did not open the system menu";
    const uint16_t own = client.app.ship->character.clientIndex;
    client.UseFrameClock();
    ASSERT_TRUE(client.Click(690, 475));
    ASSERT_TRUE(g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(81));
    ASSERT_EQ(g_pMainInterface->right.type, 0) << "the panels close for the log-off";
    ASSERT_TRUE(Xdotool("key F9"));
    ASSERT_TRUE(client.StepUntil(
        [&] { return g_pMainInterface->right.type == 2 && !g_pMainInterface->right.sliding; }, 5000))
        << "F9 did not open the system menu again";
    ASSERT_TRUE(client.Click(690, 503));
    ASSERT_TRUE(g_pMessageBoxManager->IsBoxOpen(81));
    const std::vector<std::string> texts = client.CountDown();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts)
        EXPECT_NE(text.find("until game exit."), std::string::npos) << text;
    EXPECT_EQ(texts.back(), "\\r 1 sec\\r      until game exit.");
    ASSERT_EQ(client.app.gameState, 11) << client.Log();
    EXPECT_TRUE(client.app.quitRequested);
    ASSERT_NE(client.app.splash, nullptr) << "the ending splash";
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("-> T_FC_CHARACTER_GAMEEND_OK") != std::string::npos; }, 10000))
        << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ExpectGameEndOnTheWire(client.Log(), own);
    EXPECT_EQ(client.app.gameState, 11) << "the ending splash runs until it ends or a key skips it";

    // A key skips the ending splash (of 247 s); the state that follows ends the frame loop,
    // which closes the window and posts the quit message whose value the program returns.
    ASSERT_NE(client.app.splash, nullptr);
    EXPECT_EQ(client.app.splash->running, 1) << "the ending splash shows";
    ASSERT_TRUE(Xdotool("key space"));
    ASSERT_TRUE(client.StepUntil([&] { return client.app.gameState == 15; }, 20000)) << "the key skipped the splash";
    EXPECT_EQ(client.app.splash, nullptr);
    EXPECT_TRUE(FAILED(client.app.FrameMove())) << "state 15 ends the frame loop";
    SendMessageA(client.app.mainWindow, WM_CLOSE, 0, 0);   // what the loop does then
    MSG msg{};
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            break;
        }
    ASSERT_TRUE(quit);
    EXPECT_EQ(msg.wParam, 0u) << "the program's exit code";
    EXPECT_EQ(client.app.mainWindow, nullptr) << "the window closed";
}
#endif

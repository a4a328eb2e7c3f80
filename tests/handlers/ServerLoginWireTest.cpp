// The application's handlers against the native stand-in under Wine: the login bytes
// as the stand-in receives them, the answers that follow, the game entry's requests, the
// game end's new character request and the body-condition reports of falling HP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppSelectScreen.h"
#include "handlers/MessageBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/SplashImage.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "units/PlayerShip.h"

namespace
{
// An application without device, logged in as the sample pilot, with an own craft and
// the start-up splash.
struct LoggedInApp
{
    AppHarness harness;
    // Bound to a member of `harness`, which must therefore stay declared first.
    CGameApp& app = harness.app;

    LoggedInApp()
    {
        // The texts must be in place before a test connects, because the login goes out on its own
        // once the field link is up.
        std::strcpy(app.loginTexts[0], "pilot");
        std::strcpy(app.loginTexts[1], "sample");
        app.ship = new CPlayerShip;
        app.interfaceRoot = new CInterfaceRoot;
        BindSelectScreen(app);
        app.interfaceRoot->CreateSelectScreen();
        app.splash = new CSplashImage(2, 2.0f, 0);
        // State 2 is the splash; the tests below see it give way to the selection, state 3.
        app.gameState = 2;
    }
};

// Returns the result instead of asserting, since a gtest ASSERT cannot leave a function that
// returns a value; callers wrap it in ASSERT_TRUE to end the test.
bool Start(CStandinScenario& standin, const char* name, const std::string& script)
{
    std::string why;
    const bool started = standin.Start(name, script, &why);
    EXPECT_TRUE(started) << why;
    return started;
}

// Copies the four bytes, so `at` needs no alignment; they are read in the machine's order, low
// byte first on Windows. Nothing checks the length: `at` + 4 must lie within the body.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Low byte first: E9 03 gives 0x03E9, or 1001. Both bytes must lie within the body.
uint16_t U16(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

// Frame steps of 50 ms while pumping, until the predicate holds or the time runs out.
template <typename Pred>
bool StepUntil(CGameApp& app, Pred pred, DWORD milliseconds)
{
    // The frame runs inside the predicate, so game time grows by 0.05 s per poll whatever the
    // clock says, while the limit counts real milliseconds.
    return PumpUntil([&] {
        app.elapsedTime = 0.05f;
        app.FrameMove();
        return pred();
    }, milliseconds);
}
}  // namespace

TEST(ServerLoginWire, LoginBytesAndTheFirstCharacterRequest)
{
    CStandinScenario standin;
    ASSERT_TRUE(Start(standin, "login-bytes", ""));
    LoggedInApp client;
    // The socket reports to the harness window by message, so its events are handled while
    // PumpUntil runs the message loop, not during the plain checks in between.
    client.app.fieldSocket = new CFieldWinSocket(client.harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ASSERT_EQ(1, client.app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));

    ASSERT_TRUE(PumpUntil([&] { return !standin.Lines("(0x1204)").empty(); }, 5000)) << standin.Log();
    // The log counts the body after the type, as the requests' lengths are given.
    EXPECT_EQ(standin.Lines("<- T_FC_CONNECT_LOGIN (0x1204) 69 bytes: ").size(), 1u) << standin.Log();
    const auto logins = standin.Bodies("<- T_FC_CONNECT_LOGIN (0x1204)");
    ASSERT_EQ(logins.size(), 1u);
    const std::vector<uint8_t>& login = logins[0];
    // The checks below split the 69 bytes as 20 for the first text, 20 for the second, 13 zero
    // bytes and 16 for the address. The size is asserted first because they index without a bound.
    ASSERT_EQ(login.size(), 69u);
    EXPECT_EQ(std::string(login.begin(), login.begin() + 5), "pilot");
    // The rest of the first text's 20 bytes must be zero, so nothing left over in memory goes out
    // behind "pilot".
    for (size_t i = 5; i < 20; ++i)
        EXPECT_EQ(login[i], 0) << i;
    for (size_t i = 20; i < 40; ++i)
        EXPECT_EQ(login[i], '*') << "the second text never shows in the log";
    for (size_t i = 40; i < 53; ++i)
        EXPECT_EQ(login[i], 0) << i;
    // The local address: a dotted text, or zero when the lookup failed.
    const std::string address(reinterpret_cast<const char*>(login.data() + 53));
    // The text was read up to its zero byte; the 16 bytes hold the longest dotted address, 15
    // characters, and its terminator.
    EXPECT_TRUE(address.empty() || std::count(address.begin(), address.end(), '.') == 3) << address;
    // Searches the whole log, not just the login line, for the second text.
    EXPECT_EQ(standin.Log().find("sample"), std::string::npos);

    // Two characters: only the first slot's record is asked for.
    ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(client.app); }, 5000))
        << standin.Log();
    const auto requests = standin.Bodies("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)");
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the account number and then the character's unique number, four bytes
    // each; the checks below find the same two values in the client's own state.
    EXPECT_EQ(U32(requests[0], 0), 1001u);
    EXPECT_EQ(U32(requests[0], 4), 2001u);
    EXPECT_EQ(client.app.ship->character.characterUniqueNumber, 2001u);
    EXPECT_STREQ(client.app.ship->character.name, "Lyra");
    EXPECT_EQ(client.app.HandlerHost().App().accountNumber, 1001u);
    EXPECT_STREQ(client.app.voiceChat.servers.address[0], "127.0.0.1");
    ASSERT_NE(client.app.splash, nullptr);
    EXPECT_EQ(client.app.splash->applicationWord, 1) << "the login answer lets the splash go on";
    EXPECT_EQ(client.app.waitMarkHidden, 1) << "the select screen ends the character request's wait";
}

TEST(ServerLoginWire, GameStartAndGameEndRequests)
{
    CStandinScenario standin;
    ASSERT_TRUE(Start(standin, "game-entry", ""));
    LoggedInApp client;
    CGameApp& app = client.app;
    app.fieldSocket = new CFieldWinSocket(client.harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    app.imSocket = new CIMWinSocket(client.harness.window, WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
    ASSERT_EQ(1, app.imSocket->Connect("127.0.0.1", standin.imPort));
    ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(app); }, 5000)) << standin.Log();
    // The index comes from the server with the character record, so it can be read only after the
    // wait above.
    const uint16_t own = app.ship->character.clientIndex;
    EXPECT_GE(own, 50);

    // What the loading screen sends to start the game.
    const uint8_t start[8] = {uint8_t(own), uint8_t(own >> 8), 0, 0, 0xD1, 0x07, 0, 0};
    // The body is the own index, two zero bytes and a four-byte number, low byte first: D1 07 00
    // 00 is 0x07D1, or 2001, the unique number of the first slot's character.
    app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start);
    // The two requests travel on different links with no order between them, so the wait needs
    // both.
    ASSERT_TRUE(PumpUntil([&] { return standin.Lines("(0x3810)").size() == 1 &&
                                       standin.Lines("(0x8112)").size() == 1; }, 5000))
        << standin.Log();
    EXPECT_EQ(app.gameState, 7) << "the sample map is open field";
    // In a city the landing goes out before the 0x3810 request, as the city test shows. That
    // request has arrived here, so a landing would already be in the log.
    EXPECT_TRUE(standin.Lines("(0x3B08)").empty()) << "no landing outside a city";
    EXPECT_TRUE(standin.Bodies("<- T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING (0x8112)")[0].empty());
    // The start position must reach both the ship's own coordinates and its character record.
    EXPECT_EQ(app.ship->position[0], 2400.0f);
    EXPECT_EQ(int(app.ship->character.position[2]), 2400);

    // The own game end: back to the selection, the character asked for again.
    const uint8_t end[2] = {uint8_t(own), uint8_t(own >> 8)};
    app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMEEND, end, sizeof end);
    // The count is 2 because the first request, made after the login, is still in the log.
    ASSERT_TRUE(PumpUntil([&] { return standin.Lines("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)").size() == 2; },
                          5000))
        << standin.Log();
    EXPECT_EQ(app.gameState, 3);
}

TEST(ServerLoginWire, FallingHpReportsTheBodyConditionBits)
{
    // HP 1000 of 1000, then 500 (50 %), then 300 (30 %).
    MsgFcCharacterChangeCurrentHp half = {};
    // The other members stay zero; the test sets nothing but the new HP.
    half.hp = 500.0f;
    MsgFcCharacterChangeCurrentHp low = {};
    low.hp = 300.0f;
    const std::string script = "field wait-for T_FC_CHARACTER_GET_CHARACTER\n"
                               "field sleep 300\n"
                               "field send 0x3220 " + HexOf(&half, sizeof half) + "\n"
                               "field send 0x3220 " + HexOf(&low, sizeof low) + "\n";
    CStandinScenario standin;
    ASSERT_TRUE(Start(standin, "hp-warnings", script));
    LoggedInApp client;
    CGameApp& app = client.app;
    app.fieldSocket = new CFieldWinSocket(client.harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
    ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(app); }, 5000)) << standin.Log();
    // The limit has to cover the login and two messages that the script sends 300 ms after the
    // character request.
    ASSERT_TRUE(PumpUntil([&] { return standin.Lines("(0x321A)").size() >= 2; }, 6000)) << standin.Log();
    // Goes on pumping after the second report so that a surplus third would arrive and fail the
    // exact count below.
    PumpFor(300);
    const auto reports = standin.Bodies("<- T_FC_CHARACTER_CHANGE_BODYCONDITION (0x321A)");
    ASSERT_EQ(reports.size(), 2u);
    // A report is 16 bytes: the own index at 0, the low half of the condition bits at 8 and the
    // high half, zero here, at 12.
    for (const auto& report : reports) {
        ASSERT_EQ(report.size(), 16u);
        EXPECT_EQ(U16(report, 0), app.ship->character.clientIndex);
        EXPECT_EQ(U32(report, 12), 0u);
    }
    // Bit 0x0001 stays set in both reports, while the warning bit changes: 0x2000 at 50 % is
    // replaced by 0x4000 at 30 %, not added to.
    EXPECT_EQ(U32(reports[0], 8), 0x2001u);
    EXPECT_EQ(U32(reports[1], 8), 0x4001u);
    EXPECT_EQ(float(app.ship->character.hp), 300.0f);
}

TEST(ServerLoginWire, SplashGivesWayOnlyOnceTheLoginAnswerArrived)
{
    // The stand-in holds the login answer back for 1.5 s.
    CStandinScenario standin;
    ASSERT_TRUE(Start(standin, "held-login", "field hold T_FC_CONNECT_LOGIN_OK 1500\n"));
    LoggedInApp client;
    CGameApp& app = client.app;
    // Replaces the fixture's 2 s splash with a short one, so that the missing answer, not the
    // picture, is what keeps the splash up.
    delete app.splash;
    app.splash = new CSplashImage(2, 0.3f, 0);   // no picture here: it ends at once
    app.fieldSocket = new CFieldWinSocket(client.harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
    // Once this line is logged the login has arrived and the hold has begun, so the 800 ms of
    // frames below fall within its 1500 ms.
    ASSERT_TRUE(PumpUntil([&] { return !standin.Lines("held back T_FC_CONNECT_LOGIN_OK").empty(); }, 5000))
        << standin.Log();

    // The picture has ended, but without the answer the splash stays.
    EXPECT_FALSE(StepUntil(app, [&] { return app.gameState != 2; }, 800));
    // The wait above is meant to time out: a change of state within it would mean the splash went
    // without the answer.
    EXPECT_NE(app.splash, nullptr);
    // Shows that the 800 ms did not outlast the hold; had the answer gone out by then, the checks
    // above would prove nothing.
    EXPECT_TRUE(standin.Lines("-> T_FC_CONNECT_LOGIN_OK").empty()) << "still held back";

    ASSERT_TRUE(StepUntil(app, [&] { return app.gameState == 3; }, 5000)) << standin.Log();
    EXPECT_EQ(standin.Lines("-> T_FC_CONNECT_LOGIN_OK").size(), 1u);
    // Leaving the splash must also clear the pointer, not just change the state.
    EXPECT_EQ(app.splash, nullptr);
    EXPECT_EQ(app.HandlerHost().App().accountNumber, 1001u);
}

TEST(ServerLoginWire, CityEntryAsksForTheBuildingsAndLands)
{
    CStandinScenario standin;
    ASSERT_TRUE(Start(standin, "city-entry", ""));
    LoggedInApp client;
    CGameApp& app = client.app;
    // Replaces "pilot" before connecting, since the login sends this text; the character that
    // comes back for it stands on map 1001.
    std::strcpy(app.loginTexts[0], "citizen");
    app.fieldSocket = new CFieldWinSocket(client.harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    app.imSocket = new CIMWinSocket(client.harness.window, WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
    ASSERT_EQ(1, app.fieldSocket->Connect("127.0.0.1", standin.fieldPort));
    ASSERT_EQ(1, app.imSocket->Connect("127.0.0.1", standin.imPort));
    ASSERT_TRUE(PumpUntil([&] { return TakeFirstSlotRecord(app); }, 5000)) << standin.Log();
    EXPECT_EQ(app.ship->character.mapIndex, 1001);
    // What the map loader sets for a city map (the loader itself runs with the loading
    // screen).
    app.restrictedMap = 1;

    const uint16_t own = app.ship->character.clientIndex;
    const uint8_t start[8] = {uint8_t(own), uint8_t(own >> 8), 0, 0, 0xFD, 0x08, 0, 0};
    // The same layout as in the open field start: the own index, two zero bytes, then FD 08 00 00,
    // which is 0x08FD or 2301.
    app.fieldSocket->WriteMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start);
    // 0x3810 is the last of the three field requests compared below, so its arrival means the
    // other two are in the log as well.
    ASSERT_TRUE(PumpUntil([&] { return standin.Lines("(0x3810)").size() == 1; }, 5000)) << standin.Log();
    EXPECT_EQ(app.gameState, 9) << "a city map";

    // On the field link in this order: the building list {map, channel}, the landing
    // {2400, 19, 2400}, the map info; the IM lists on the other link.
    std::vector<std::string> order;
    // Keeps the three types of interest in log order and skips other traffic. Comparing the whole
    // list also fails when one of them is missing or sent twice.
    for (const std::string& line : standin.Lines("field#1 <- "))
        for (const char* type : {"(0x3400)", "(0x3B08)", "(0x3810)"})
            if (line.find(type) != std::string::npos)
                order.push_back(type);
    EXPECT_EQ(order, (std::vector<std::string>{"(0x3400)", "(0x3B08)", "(0x3810)"})) << standin.Log();
    EXPECT_EQ(standin.Lines("<- T_IC_CHAT_FRIENDLIST_AND_REJECTLIST_LOADING (0x8112)").size(), 1u);
    const auto buildings = standin.Bodies("<- T_FC_CITY_GET_BUILDING_LIST (0x3400)");
    ASSERT_EQ(buildings.size(), 1u);
    // The size is asserted before the reads because U16 does not check it: two bytes of map, then
    // two of channel.
    ASSERT_EQ(buildings[0].size(), 4u);
    EXPECT_EQ(U16(buildings[0], 0), 1001);
    EXPECT_EQ(U16(buildings[0], 2), 1);
    const auto landing = standin.Bodies("<- T_FC_MOVE_LANDING_DONE (0x3B08)");
    ASSERT_EQ(landing.size(), 1u);
    ASSERT_EQ(landing[0].size(), 6u);
    EXPECT_EQ(U16(landing[0], 0), 2400);
    EXPECT_EQ(U16(landing[0], 2), 19);
    EXPECT_EQ(U16(landing[0], 4), 2400);
    // Tests the landed bit alone, so other condition bits may be set without failing.
    EXPECT_EQ(app.ship->bodyCondition & 4u, 4u) << "landed";
}

// A whole game on the real client, from the login to the program's end: YvexClient against
// the native stand-in under Wine, driven by xdotool and looked at through its own F12
// screenshots, while the stand-in's log shows what it sent. The stand-in's script holds
// each of its server events (damage, repair, the death notice, the game start that brings
// the pilot back) until the test has seen the step before it on the screen and makes the
// file the script waits for.
//
// Both characters fly A-Gears on the field map, which land by themselves (the system menu
// opens only on the ground). Each has a store list of its own, so the window item list
// that each game end sends tells whose items the store held.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/NativeTools.h"
#include "tests/support/StandinLauncher.h"

#include "tools/standin/StandinInventoryFile.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

// The accounts of the run: the pilot's Lyra (2001) becomes the member's second character,
// flying an A-Gear like the member's first, Vesna (2101), so that both land by themselves
// on the field map.
bool MoveLyraToTheMember(const std::string& work)
{
    const std::string path = work + "/standin/accounts.csv";
    std::istringstream lines(ReadTextFile(path));
    std::string line, kept;
    bool moved = false;
    while (std::getline(lines, line)) {
        if (line.rfind("pilot,sample,1001,0,2001,Lyra,", 0) == 0) {
            moved = true;
            continue;
        }
        kept += line + "\n";
    }
    kept += "member,sample,1002,1,2001,Lyra,256,8,3001,2400,300,2400,1000,500,100,400\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kept;
    return moved && bool(out);
}

// The member's A-Gear has no store list of its own in the sample: it takes Orrin's (2002),
// whose three equipped items and stack are told apart from Lyra's by their numbers.
bool GiveOrrinsItemsToVesna(const std::string& work)
{
    return MoveStandinStoreList(work, 2002, 2101);
}

// The server's side of the first game. The login hands out client index 50 to the
// member's first character. Values are Vesna's maxima (900 HP, 450 DP, 110 SP, 450 EP).
const char kScript[] =
    "field wait-for T_FC_INFO_GET_CURRENT_MAP_INFO\n"
    // Hit: HP 270 (three tenths), DP 100.
    "field wait-file damage.go\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP 3200 0000 00008743 0000c842 6e00 0000 0000e143\n"
    // Repaired: HP 900, DP 450.
    "field wait-file repair.go\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP 3200 0000 00006144 0000e143 6e00 0000 0000e143\n"
    // Shot down: the last hit takes HP and DP to 0, then the death notice.
    "field wait-file death.go\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP 3200 0000 00000000 00000000 6e00 0000 0000e143\n"
    "field send T_FC_CHARACTER_DEAD_NOTIFY 3200 0000 00000000\n"
    // The game start answer places the pilot again at the start point (2500, 310, 2500),
    // weather 1, with full values.
    "field wait-file again.go\n"
    "field send T_FC_CHARACTER_GAMESTART_OK 000000000000000000000000 000000000000000000000000 0000 c409 3601 c409 "
    "0100 0000 00000000\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP 3200 0000 00006144 0000e143 6e00 0000 0000e143\n";

// The HP gauge of the field layout: its 60 x 48 pictures are drawn at (15, 29) and fill
// (frame + 1) / 20 of their width from the left in the recipe's fill colour.
uint32_t HpGaugeFill()
{
    std::istringstream lines(ReadTextFile(TestEnv("YVEX_SOURCE_DIR") + "/data/sample/interface/hud.txt"));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("ene%02d ", 0) == 0 && line.find("gauge:20") != std::string::npos) {
            std::istringstream colours(line.substr(line.find("gauge:20") + 8));
            std::string bar, fill;
            colours >> bar >> fill;
            return uint32_t(std::stoul(fill, nullptr, 16)) & 0xFFFFFF;
        }
    ADD_FAILURE() << "no HP gauge recipe in hud.txt";
    return 0xFFFFFFFF;
}

// The filled columns of the HP gauge. The low-HP warning blinks a checker over the gauge,
// so a column counts when any of its pixels shows the fill.
int HpColumns(const Shot& shot, uint32_t fill)
{
    int columns = 0;
    for (int x = 15; x < 15 + 60; ++x)
        columns += shot.CountNear(x, 29, x + 1, 29 + 48, fill, 8) > 0 ? 1 : 0;
    return columns;
}

// The unique numbers of a window item list body (u32 count, 16 bytes per item: u64
// unique number, kind, wear, two bytes, i32 window position).
std::set<uint64_t> ListedItems(const std::vector<uint8_t>& list)
{
    std::set<uint64_t> items;
    const uint32_t count = U32(list, 0);
    EXPECT_EQ(list.size(), 4u + 16u * count) << "whole records";
    for (uint32_t i = 0; i < count && 4 + 16 * (i + 1) <= list.size(); ++i) {
        uint64_t unique = 0;
        std::memcpy(&unique, list.data() + 4 + 16 * i, sizeof unique);
        items.insert(unique);
    }
    return items;
}

// The lines the stand-in logged as received, in order ("<- NAME (0x...) ...").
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

// The game end on the wire: the window item list right before the n-th (from 1)
// T_FC_CHARACTER_GAMEEND, whose body is the client index. Returns the list's items.
std::set<uint64_t> ItemsAtGameEnd(const std::string& log, size_t nth, uint16_t clientIndex)
{
    const std::vector<std::string> lines = Received(log);
    size_t seen = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("T_FC_CHARACTER_GAMEEND (0x320A)") == std::string::npos || ++seen < nth)
            continue;
        EXPECT_GT(i, 0u);
        if (i == 0)
            return {};
        EXPECT_NE(lines[i - 1].find("T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST (0x390A)"), std::string::npos)
            << "the window item list goes right before the game end:\n" << log;
        const std::vector<std::vector<uint8_t>> ends = Bodies(log, "T_FC_CHARACTER_GAMEEND");
        EXPECT_GE(ends.size(), nth);
        if (ends.size() >= nth) {
            EXPECT_EQ(ends[nth - 1].size(), 2u);
            EXPECT_EQ(ends[nth - 1][0] | ends[nth - 1][1] << 8, clientIndex);
        }
        // One list goes with each game end.
        const std::vector<std::vector<uint8_t>> lists = Bodies(log, "T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST");
        EXPECT_EQ(lists.size(), nth);
        return lists.size() >= nth ? ListedItems(lists[nth - 1]) : std::set<uint64_t>();
    }
    ADD_FAILURE() << "no game end number " << nth << ":\n" << log;
    return {};
}

// The change requests of the own body condition (u16 index, six bytes, u64 bits; bit 0
// set: the other bits are set), from the `from`-th on.
std::vector<uint64_t> BodyConditionRequests(const std::string& log, size_t from = 0)
{
    std::vector<uint64_t> bits;
    const std::vector<std::vector<uint8_t>> bodies = Bodies(log, "T_FC_CHARACTER_CHANGE_BODYCONDITION");
    for (size_t i = from; i < bodies.size(); ++i) {
        uint64_t value = 0;
        if (bodies[i].size() == 16)
            std::memcpy(&value, bodies[i].data() + 8, sizeof value);
        bits.push_back(value);
    }
    return bits;
}

bool Holds(const std::vector<uint64_t>& values, uint64_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Waits until the client has asked, from the `from`-th request on, for every one of the
// changes (the craft's throttle reports its own conditions in between); the requests seen.
std::vector<uint64_t> WaitForConditions(const Road& road, size_t from, const std::vector<uint64_t>& wanted)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const std::vector<uint64_t> seen = BodyConditionRequests(road.Log(), from);
        bool all = true;
        for (uint64_t value : wanted)
            all = all && Holds(seen, value);
        if (all || GetTickCount() - start > 30000)
            return seen;
        Sleep(200);
    }
}

// The points (x, y, z as logged hex) of the move reports logged after the line with `from`
// and before the next line with `to` (to the end when empty). A report's body: u16 client
// index, four bytes, then the three i16 coordinates.
std::vector<std::string> MovePoints(const std::string& log, const std::string& from, const std::string& to)
{
    std::vector<std::string> points;
    const size_t start = log.find(from);
    if (start == std::string::npos)
        return points;
    const size_t end = to.empty() ? std::string::npos : log.find(to, start);
    std::istringstream lines(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    std::string line;
    const std::string needle = "<- T_FC_MOVE (0x3B00) 24 bytes: ";
    while (std::getline(lines, line)) {
        const size_t at = line.find(needle);
        if (at != std::string::npos && line.size() >= at + needle.size() + 2 * (2 + 12))
            points.push_back(line.substr(at + needle.size() + 2 * (2 + 6), 12));
    }
    return points;
}

// Waits until the log holds `count` lines with `needle` after the first line with `from`.
bool WaitForLinesAfter(const Road& road, const std::string& from, const std::string& needle, size_t count)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const std::string log = road.Log();
        const size_t at = log.find(from);
        size_t n = 0;
        for (size_t i = at == std::string::npos ? at : log.find(needle, at); i != std::string::npos;
             i = log.find(needle, i + 1))
            ++n;
        if (n >= count)
            return true;
        if (GetTickCount() - start > 30000)
            return false;
        Sleep(200);
    }
}

// Tells the stand-in's script that its next event may go.
bool Signal(const Road& road, const char* name)
{
    std::ofstream(road.work + "/" + name) << "go\n";
    return GetFileAttributesA((road.folder + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The system menu opens as the right panel with its "logout" page over the menu's frame.
bool MenuShown(const Shot& shot)
{
    return shot.CountNear(604, 379, 784, 599, 0x2E4A3A, 0) > 20000 && shot.CountNear(589, 354, 604, 599, 0x202838, 0) > 2000;
}

// C brings an A-Gear down to the ground: the landing request, then the landing's end.
bool Land(Road& road)
{
    const size_t requests = road.Count("<- T_FC_MOVE_LANDING (0x3B06)");
    const size_t landings = road.Count("<- T_FC_MOVE_LANDING_DONE (0x3B08)");
    Press("mousemove 400 300");
    Sleep(500);
    Press("keydown c");
    const bool landed = road.WaitFor("<- T_FC_MOVE_LANDING (0x3B06)", requests + 1, 60000) &&
                        road.WaitFor("<- T_FC_MOVE_LANDING_DONE (0x3B08)", landings + 1, 60000);
    Press("keyup c");
    if (!landed)
        return false;
    const std::string log = road.Log();
    EXPECT_NE(log.find("<- T_FC_MOVE_LANDING_DONE (0x3B08)", log.rfind("<- T_FC_MOVE_LANDING (0x3B06)")),
              std::string::npos)
        << "the landing ends after its request";
    Sleep(1000);
    return true;
}

// Escape opens the menu while the craft stands landed; the press is repeated should the
// first one come while the craft was still settling.
bool OpenMenu(Road& road)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        Press("mousemove 400 300");
        Sleep(300);
        Press("key Escape");
        if (MenuShown(road.ScreenshotUntil(MenuShown, 20000)))
            return true;
    }
    return false;
}

}  // namespace

TEST(WholeGameClient, TwoCharactersFromLoginToExit)
{
    Road road;
    std::string why;
    StandinSetup setup;
    setup.script = kScript;
    setup.arguments = "--lifetime-ms 600000";
    setup.prepare = [](const std::string& work, const std::string&, std::string* why) {
        if (MoveLyraToTheMember(work) && GiveOrrinsItemsToVesna(work))
            return true;
        *why = "the run's accounts and store lists could not be made";
        return false;
    };
    // The client's "unbound hook" lines reach the test's trace window, which checks them
    // against the list when the road ends.
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    ASSERT_TRUE(road.Start("whole-game", "member", &why, setup)) << why;

    // Login: the account's first character is asked for, the select screen shows.
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)")) << road.Log();
    const auto firstAsked = Bodies(road.Log(), "T_FC_CHARACTER_GET_CHARACTER");
    ASSERT_EQ(firstAsked.size(), 1u);
    EXPECT_EQ(U32(firstAsked[0], 0), 1002u);
    EXPECT_EQ(U32(firstAsked[0], 4), 2101u);
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen";
    const uint32_t panel = SampleColour("frontend/select-panels.txt", "selback");
    const Shot select = road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(25, 452, 53, 478, panel) > 700; });
    ASSERT_GT(select.CountNear(25, 452, 53, 478, panel), 700) << "the select panel";

    // Enter as the first character: the double click in the centre.
    ASSERT_TRUE(road.EnterSelected(1)) << "the select screen never took the double click\n" << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMESTART (0x3206)", 1, 90000)) << road.Log();
    const auto starts = Bodies(road.Log(), "T_FC_CHARACTER_GAMESTART");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].size(), 8u);
    const uint16_t own = uint16_t(starts[0][0] | starts[0][1] << 8);
    ASSERT_EQ(own, 50) << "the script's messages name client index 50";
    EXPECT_EQ(U32(starts[0], 4), 2101u);
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 1, 60000)) << road.Log();

    // In the field, once the entry's fade from black has run, the HP gauge is full: its
    // 60 columns in the fill colour.
    const uint32_t fill = HpGaugeFill();
    const Shot field = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) >= 58; }, 60000);
    ASSERT_EQ(field.width, kWidth) << "no screenshot of the field";
    ASSERT_EQ(field.height, kHeight);
    ASSERT_GE(HpColumns(field, fill), 58) << "the full HP gauge";

    // Damage: the gauge falls to three tenths of its width, and the client reports the
    // damage conditions of HP below 35 % (0x2000 and 0x4000 set, each with bit 0).
    size_t conditionsBefore = BodyConditionRequests(road.Log()).size();
    ASSERT_TRUE(Signal(road, "damage.go"));
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP", 1)) << road.Log();
    const Shot hit = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) < 30; });
    const int damaged = HpColumns(hit, fill);
    EXPECT_GE(damaged, 15) << "the HP gauge fell to three tenths";
    EXPECT_LE(damaged, 24) << "the HP gauge fell to three tenths";
    std::vector<uint64_t> reported = WaitForConditions(road, conditionsBefore, {0x2001, 0x4001});
    EXPECT_TRUE(Holds(reported, 0x2001)) << road.Log();
    EXPECT_TRUE(Holds(reported, 0x4001)) << road.Log();
    EXPECT_FALSE(Holds(reported, 0x8001)) << "HP is not below a quarter";

    // Repair: the craft raises its HP towards the new value; the gauge rises back to
    // full and the damage conditions are cleared.
    conditionsBefore = BodyConditionRequests(road.Log()).size();
    ASSERT_TRUE(Signal(road, "repair.go"));
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP", 2)) << road.Log();
    const Shot repaired = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) >= 58; }, 60000);
    EXPECT_GE(HpColumns(repaired, fill), 58) << "the HP gauge rose back";
    reported = WaitForConditions(road, conditionsBefore, {0x2000, 0x4000});
    EXPECT_TRUE(Holds(reported, 0x2000)) << road.Log();
    EXPECT_TRUE(Holds(reported, 0x4000)) << road.Log();

    // Shot down: the last hit empties the HP gauge and raises the warning of HP below a
    // quarter; after the death notice the craft falls along its fall path and then lies
    // where it came down (the last move reports name the same point); its gauge stays empty.
    conditionsBefore = BodyConditionRequests(road.Log()).size();
    ASSERT_TRUE(Signal(road, "death.go"));
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_DEAD_NOTIFY")) << road.Log();
    reported = WaitForConditions(road, conditionsBefore, {0x2001, 0x4001, 0x8001});
    EXPECT_TRUE(Holds(reported, 0x2001)) << road.Log();
    EXPECT_TRUE(Holds(reported, 0x4001)) << road.Log();
    EXPECT_TRUE(Holds(reported, 0x8001)) << road.Log();
    const Shot down = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) == 0; });
    EXPECT_EQ(HpColumns(down, fill), 0) << "the HP gauge is empty";
    ASSERT_TRUE(WaitForLinesAfter(road, "-> T_FC_CHARACTER_DEAD_NOTIFY", "<- T_FC_MOVE (0x3B00)", 20)) << road.Log();
    const std::vector<std::string> flying = MovePoints(road.Log(), "script: repair.go is there", "script: death.go is there");
    EXPECT_GT(std::set<std::string>(flying.begin(), flying.end()).size(), 1u) << "the craft flew before";
    std::vector<std::string> stopped = MovePoints(road.Log(), "-> T_FC_CHARACTER_DEAD_NOTIFY", "");
    ASSERT_GE(stopped.size(), 20u);
    EXPECT_GT(std::set<std::string>(stopped.begin(), stopped.end()).size(), 1u) << "the craft fell";
    stopped.erase(stopped.begin(), stopped.end() - 3);
    EXPECT_EQ(std::set<std::string>(stopped.begin(), stopped.end()).size(), 1u) << "the craft lies where it fell";
    EXPECT_EQ(HpColumns(road.Screenshot(), fill), 0) << "the HP gauge stays empty";

    // Enter again: the server's game start answer places the pilot at the start point with
    // full values; the entry asks for the map's information again and the gauge fills.
    ASSERT_TRUE(Signal(road, "again.go"));
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 2, 60000)) << road.Log();
    const Shot again = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) >= 58; }, 60000);
    EXPECT_GE(HpColumns(again, fill), 58) << "the HP gauge is full again";

    // Land: C brings the A-Gear down to the ground.
    ASSERT_TRUE(Land(road)) << road.Log();

    // Escape opens the system menu on its "logout" page.
    ASSERT_TRUE(OpenMenu(road)) << "Escape did not open the system menu";

    // Log off: after the countdown the window item list and the game end go out; the
    // list holds the first character's items only (Orrin's, given to Vesna, with his mine weapon).
    road.Click(690, 475);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMEEND (0x320A)", 1, 60000)) << road.Log();
    const std::set<uint64_t> firstItems = ItemsAtGameEnd(road.Log(), 1, own);
    EXPECT_EQ(firstItems,
              (std::set<uint64_t>{2000000001ull, 2000000002ull, 2000000003ull, 2000000004ull, 2000000005ull}));

    // The select screen returns and asks for the first character again.
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GAMEEND_OK")) << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)", 2, 60000)) << road.Log();
    const Shot back = road.ScreenshotUntil([&](const Shot& shot) { return shot.CountNear(25, 452, 53, 478, panel) > 700; }, 60000);
    ASSERT_GT(back.CountNear(25, 452, 53, 478, panel), 700) << "the select screen after the log-off";

    // Enter as the second character: Left turns to Lyra, whose record is asked for, and
    // the double click starts her game.
    Press("mousemove 400 300");
    Sleep(200);
    Press("key Left");
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GET_CHARACTER (0x3204)", 3)) << road.Log();
    const auto asked = Bodies(road.Log(), "T_FC_CHARACTER_GET_CHARACTER");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(U32(asked[2], 4), 2001u);
    // Her record must have come before the double click can start her game.
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GET_CHARACTER_OK", 3)) << road.Log();
    ASSERT_TRUE(road.EnterSelected(2)) << "the select screen never took the double click\n" << road.Log();
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMESTART (0x3206)", 2, 90000)) << road.Log();
    const auto secondStarts = Bodies(road.Log(), "T_FC_CHARACTER_GAMESTART");
    ASSERT_EQ(secondStarts.size(), 2u);
    const uint16_t second = uint16_t(secondStarts[1][0] | secondStarts[1][1] << 8);
    EXPECT_EQ(second, 51);
    EXPECT_EQ(U32(secondStarts[1], 4), 2001u);
    ASSERT_TRUE(road.WaitFor("<- T_FC_INFO_GET_CURRENT_MAP_INFO (0x3810)", 3, 60000)) << road.Log();
    const Shot secondField = road.ScreenshotUntil([&](const Shot& shot) { return HpColumns(shot, fill) >= 58; }, 60000);
    EXPECT_GE(HpColumns(secondField, fill), 58) << "the second character's full HP gauge";

    // Land, Escape, then exit: the second character's window item list holds only her
    // items, the game ends and the ending splash follows; a key skips it and the program
    // ends.
    ASSERT_TRUE(Land(road)) << road.Log();
    ASSERT_TRUE(OpenMenu(road)) << "Escape did not open the system menu of the second game";
    road.Click(690, 503);
    ASSERT_TRUE(road.WaitFor("<- T_FC_CHARACTER_GAMEEND (0x320A)", 2, 60000)) << road.Log();
    const std::set<uint64_t> secondItems = ItemsAtGameEnd(road.Log(), 2, second);
    std::set<uint64_t> lyraItems{1000000001ull, 1000000002ull, 1000000003ull, 1000000004ull,
                                 1000000005ull, 1000000006ull, 1000000007ull, 1000000008ull};
    // Her sample store also fills the inventory's grid with goods (1000000201 to 1000000223).
    for (uint64_t unique = 1000000201ull; unique <= 1000000223ull; ++unique)
        lyraItems.insert(unique);
    // And the laboratories' cards (1000000301 to 1000000303).
    for (uint64_t unique = 1000000301ull; unique <= 1000000303ull; ++unique)
        lyraItems.insert(unique);
    EXPECT_EQ(secondItems, lyraItems)
        << "only the second character's items; her skill and her money are no window items";
    ASSERT_TRUE(road.WaitFor("-> T_FC_CHARACTER_GAMEEND_OK", 2)) << road.Log();
    Sleep(2000);
    const DWORD start = GetTickCount();
    DWORD code = STILL_ACTIVE;
    while (code == STILL_ACTIVE && GetTickCount() - start < 60000) {
        Press("key space");
        code = road.client.WaitExit(2000);
    }
    EXPECT_EQ(code, 0u) << DescribeExit(code);
}

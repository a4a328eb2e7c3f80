// The city's answers on a fake host: the building list, entering and leaving buildings
// and the quick-slot rows.
#include "FakeHandlerHost.h"

#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Stands in for the city side of the client. Queries are answered from the public fields a test
// sets beforehand, actions become text lines in the inherited log, and quick-slot writes land in
// two arrays. A test compares those lines in order, so the wording of each line is part of what
// the tests expect.
class CityHost : public CFakeHandlerHost
{
public:
    bool HasCityFrame() const override { return hasFrame; }
    bool CashShopDisabled() const override { return cashDisabled; }
    void CityAddBuilding(uint32_t b, uint8_t k) override
    {
        Log("AddBuilding " + std::to_string(b) + " " + std::to_string(k));
    }
    // Reads the first four bytes without looking at the length, so it relies on the handler
    // passing only bodies that hold them. The length is logged so that a test can see the whole
    // record was handed on.
    void CityEnterBuilding(const uint8_t* body, size_t length) override
    {
        uint32_t b = 0;
        std::memcpy(&b, body, 4);
        Log("EnterBuilding " + std::to_string(b) + " " + std::to_string(length));
    }
    void CityEnterBuildingOk(uint32_t b, float tax) override
    {
        // Random bodies bring any float: one beyond an int's range is logged as such.
        const float tenths = tax * 10;
        // Converting a float outside int's range is undefined behaviour in C++, so NaN, infinities
        // and anything from 2.0e9 up, just under the int limit of 2147483647, never reach the
        // cast. A tax of 2.5 becomes 25 tenths and is logged as "25".
        const bool fits = std::isfinite(tenths) && std::fabs(tenths) < 2.0e9f;
        Log("EnterBuildingOk " + std::to_string(b) + " " + (fits ? std::to_string(int(tenths)) : "out of range"));
    }
    void CityLeaveBuildingOk() override { Log("LeaveBuildingOk"); }
    void CityChangeBuilding(int32_t from, int32_t to) override
    {
        Log("ChangeBuilding " + std::to_string(from) + " " + std::to_string(to));
    }
    void CapturePreviewEquipment() override { Log("CapturePreview"); }
    int TutorialMissionFlag() const override { return tutorialFlag; }
    void ClearTutorialMissionFlag() override { Log("ClearTutorialFlag"); }
    bool MissionNationChoiceMode() const override { return nationChoice; }
    // The slot indexes the array unchecked: it must be 0 to 23, row times 8 plus the place in the
    // row.
    void SetQuickSlotNumber(int slot, int32_t number) override { numbers[slot] = number; }
    // Owns exactly one item number and leaves the output untouched for any other. The skill lookup
    // below knows a different number and gives a different key, so a stored key shows which of the
    // two lookups supplied it.
    bool InventoryUniqueOfNumber(uint32_t number, uint64_t* unique) const override
    {
        if (number != 7000790)
            return false;
        *unique = 0x1122334455667788ull;
        return true;
    }
    bool SkillUniqueOfNumber(uint32_t number, uint64_t* unique) const override
    {
        if (number != 7800010)
            return false;
        *unique = 99;
        return true;
    }
    void SetQuickSlotUnique(int slot, uint64_t unique) override { uniques[slot] = unique; }
    void LoadQuickSlotBar() override { Log("LoadQuickSlots"); }

    bool hasFrame = true;
    bool cashDisabled = false;
    int tutorialFlag = 0;
    bool nationChoice = false;
    // Three rows of eight slots. Both arrays start at zero, so a test can tell a written slot from
    // one left alone.
    int32_t numbers[24] = {};
    uint64_t uniques[24] = {};

private:
    void Log(const std::string& line) { log.push_back(line); }
};

// Builds a list body: a four-byte count, then eight bytes per entry with the building number at 4
// + 8 * i and the kind at 8 + 8 * i. The count is a separate argument so that a test can claim
// more entries than the body holds.
std::vector<uint8_t> BuildingList(const std::vector<std::pair<uint32_t, uint8_t>>& entries, uint32_t count)
{
    std::vector<uint8_t> body(4 + 8 * entries.size());
    std::memcpy(body.data(), &count, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(&body[4 + 8 * i], &entries[i].first, 4);
        body[8 + 8 * i] = entries[i].second;
        // Kind 2 read as a 32-bit value would come out as 0xEE02, so a handler that takes more
        // than the one byte fails the comparison.
        body[9 + 8 * i] = 0xEE;   // the three bytes after the kind are not part of it
    }
    return body;
}

// Builds the smallest whole enter record, 1084 bytes: building number at 0, kind at 24, and the
// tax as a float in the last four bytes. Everything else is zero.
std::vector<uint8_t> EnterBody(uint32_t building, uint8_t kind)
{
    std::vector<uint8_t> body(1084, 0);
    std::memcpy(body.data(), &building, 4);
    body[24] = kind;
    const float tax = 5.0f;
    std::memcpy(&body[1080], &tax, 4);
    return body;
}

// Keeps the log lines that begin with one of the listed prefixes, in their order, so that the
// host's other entries don't disturb exact comparisons. rfind with position 0 can match only at
// the start of a line. The prefix "EnterBuilding" also lets the "EnterBuildingOk" lines through.
std::vector<std::string> CityLines(const CFakeHandlerHost& host)
{
    std::vector<std::string> out;
    for (const std::string& line : host.log)
        if (line.rfind("AddBuilding", 0) == 0 || line.rfind("MarkBuildings", 0) == 0 ||
            line.rfind("EnterBuilding", 0) == 0 || line.rfind("ChangeBuilding", 0) == 0 ||
            line.rfind("LeaveBuildingOk", 0) == 0 || line.rfind("CapturePreview", 0) == 0 ||
            line.rfind("ClearTutorialFlag", 0) == 0 || line.rfind("SetGameState", 0) == 0 ||
            line.rfind("LoadQuickSlots", 0) == 0)
            out.push_back(line);
    return out;
}

}  // namespace

// The mark line must come last and carry the record's level, here 9. Kind 100 is listed like the
// others because the cash shop is not disabled on this host.
TEST(CityHandlers, BuildingListAddsEachEntryThenMarksByTheOwnLevel)
{
    CityHost host;
    host.record.level = 9;
    const auto body = BuildingList({{1084, 2}, {1090, 13}, {1099, 100}}, 3);
    Handlers::OnCityGetBuildingListOk(host, body.data(), int(body.size()));
    EXPECT_EQ(CityLines(host), (std::vector<std::string>{"AddBuilding 1084 2", "AddBuilding 1090 13",
                                                         "AddBuilding 1099 100", "MarkBuildings 9"}));
}

TEST(CityHandlers, BuildingListSkipsTheCashShopWhileItIsDisabled)
{
    CityHost host;
    host.cashDisabled = true;
    host.record.level = 1;
    // The kind 100 entry stands first, so the test also shows that skipping it does not end the
    // walk: 1084 is still added and the marking still follows.
    const auto body = BuildingList({{1099, 100}, {1084, 2}}, 2);
    Handlers::OnCityGetBuildingListOk(host, body.data(), int(body.size()));
    EXPECT_EQ(CityLines(host), (std::vector<std::string>{"AddBuilding 1084 2", "MarkBuildings 1"}));
}

TEST(CityHandlers, BuildingListCountPastTheBodyReadsOnlyWholeRecords)
{
    CityHost host;
    auto body = BuildingList({{1084, 2}, {1085, 3}}, 1000000);
    // Two entries make 20 bytes, and 17 remain. (17 - 4) / 8 gives one whole record, so despite
    // the count of 1000000 only building 1084 is added, and the second log line is the marking.
    body.resize(body.size() - 3);   // the second record cut short
    Handlers::OnCityGetBuildingListOk(host, body.data(), int(body.size()));
    const auto lines = CityLines(host);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AddBuilding 1084 2");
    // Without a frame nothing is marked.
    CityHost none;
    // The missing frame holds back only the marking; the handler still passes the entry on.
    none.hasFrame = false;
    const auto whole = BuildingList({{1084, 2}}, 1);
    Handlers::OnCityGetBuildingListOk(none, whole.data(), int(whole.size()));
    EXPECT_EQ(CityLines(none), (std::vector<std::string>{"AddBuilding 1084 2"}));
}

// Four calls leave two lines. Building 1084 gets through in game state 9 but not in 7, while 9999
// gets through in 7 as well. The tax of 2.5 appears as 25 tenths in both.
TEST(CityHandlers, EnterBuildingOkReachesTheFrameInTheCityOrForTheCashShop)
{
    CityHost host;
    uint8_t body[8];
    const uint32_t building = 1084;
    const float tax = 2.5f;
    std::memcpy(body, &building, 4);
    std::memcpy(body + 4, &tax, 4);
    host.gameState = 9;
    Handlers::OnCityRequestEnterBuildingOk(host, body, 8);
    host.gameState = 7;
    Handlers::OnCityRequestEnterBuildingOk(host, body, 8);
    const uint32_t cash = 9999;
    std::memcpy(body, &cash, 4);
    Handlers::OnCityRequestEnterBuildingOk(host, body, 8);
    Handlers::OnCityRequestEnterBuildingOk(host, body, 7);   // short: ignored
    EXPECT_EQ(CityLines(host), (std::vector<std::string>{"EnterBuildingOk 1084 25", "EnterBuildingOk 9999 25"}));
}

TEST(CityHandlers, EnterBuildingOnTheLandedCraftGoesInside)
{
    CityHost host;
    host.gameState = 7;
    host.craft.flightState = 5;
    const auto body = EnterBody(1084, 2);
    Handlers::OnEventEnterBuilding(host, body.data(), int(body.size()));
    EXPECT_EQ(host.craft.state, 5);
    EXPECT_EQ(host.gameState, 8);
    const auto lines = CityLines(host);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "CapturePreview");
    // The two equal numbers differ in meaning: the first is the building, the second the length of
    // the record. Only the first and last lines are checked, which fixes that the preview is
    // captured before the building reaches the frame without tying down what happens between.
    EXPECT_EQ(lines.back(), "EnterBuilding 1084 1084");
}

TEST(CityHandlers, EnterBuildingInFlightLeavesAgainAndKind16CapturesNothing)
{
    CityHost host;
    host.gameState = 7;
    host.craft.flightState = 1;
    // The high byte is 0 here, so this craft counts as not being a ground gear and is turned back
    // from flight. The handler answers with a change from 1086 to -1, and the game state stays at
    // 7.
    host.record.unitKind = 0x0001;
    const auto body = EnterBody(1086, 16);
    Handlers::OnEventEnterBuilding(host, body.data(), int(body.size()));
    EXPECT_EQ(CityLines(host), (std::vector<std::string>{"ChangeBuilding 1086 -1"}));
    EXPECT_EQ(host.gameState, 7);

    // A ground gear (high byte's low bits) goes in from flight.
    CityHost ground;
    ground.gameState = 7;
    ground.craft.flightState = 1;
    // 0x0100 has 1 in its high byte. Body and flight state are the same as above, so the unit kind
    // alone decides that this craft goes inside.
    ground.record.unitKind = 0x0100;
    Handlers::OnEventEnterBuilding(ground, body.data(), int(body.size()));
    EXPECT_EQ(ground.gameState, 8);
}

// Four cases that stop short of entering, each on its own host so that no log or state carries
// over. The first three use flight state 5, which on its own would let the craft in.
TEST(CityHandlers, EnterBuildingInTheCityOrDuringTheTutorialNoticeOnlyCaptures)
{
    CityHost city;
    city.gameState = 9;
    city.craft.flightState = 5;
    const auto body = EnterBody(1084, 2);
    Handlers::OnEventEnterBuilding(city, body.data(), int(body.size()));
    EXPECT_EQ(CityLines(city), (std::vector<std::string>{"CapturePreview"}));

    CityHost tutorial;
    tutorial.gameState = 7;
    tutorial.craft.flightState = 5;
    // A set flag uses up this enter message: the preview is captured, the flag is cleared and no
    // building is entered. The fake only logs the clearing, so its own field stays at 1.
    tutorial.tutorialFlag = 1;
    Handlers::OnEventEnterBuilding(tutorial, body.data(), int(body.size()));
    EXPECT_EQ(CityLines(tutorial), (std::vector<std::string>{"CapturePreview", "ClearTutorialFlag"}));

    CityHost nation;
    nation.gameState = 7;
    nation.craft.flightState = 5;
    // Choosing a nation keeps the game state at 7, yet the craft's state must still read 5, as it
    // does after a real entry.
    nation.nationChoice = true;
    Handlers::OnEventEnterBuilding(nation, body.data(), int(body.size()));
    EXPECT_EQ(nation.gameState, 7);
    EXPECT_EQ(nation.craft.state, 5);

    CityHost shortBody;
    shortBody.gameState = 7;
    // One byte less than the 1084 of a whole record, so not even the preview is captured.
    Handlers::OnEventEnterBuilding(shortBody, body.data(), 1083);
    EXPECT_TRUE(CityLines(shortBody).empty());
}

// The outcome depends on the game state and the map, not on the body, which is why null and length
// 0 are passed throughout. From 9 the leave is reported and the state stays, from 7 nothing
// happens, and from 8 the state becomes 7, or 9 on a city's map.
TEST(CityHandlers, LeaveBuildingOkByGameState)
{
    CityHost city;
    city.gameState = 9;
    Handlers::OnEventLeaveBuildingOk(city, nullptr, 0);
    EXPECT_EQ(CityLines(city), (std::vector<std::string>{"LeaveBuildingOk"}));
    EXPECT_EQ(city.gameState, 9);

    CityHost field;
    field.gameState = 7;
    Handlers::OnEventLeaveBuildingOk(field, nullptr, 0);
    EXPECT_TRUE(CityLines(field).empty());

    CityHost inside;
    inside.gameState = 8;
    Handlers::OnEventLeaveBuildingOk(inside, nullptr, 0);
    EXPECT_EQ(inside.gameState, 7);
    EXPECT_EQ(CityLines(inside).front(), "LeaveBuildingOk");

    // A building the facility shortcut opened from the city base (game state 8 on a city's
    // map) is left for the city base, not for the open field.
    CityHost shortcut;
    shortcut.gameState = 8;
    shortcut.mapIsCity = true;
    Handlers::OnEventLeaveBuildingOk(shortcut, nullptr, 0);
    EXPECT_EQ(shortcut.gameState, 9);
    EXPECT_EQ(CityLines(shortcut).front(), "LeaveBuildingOk");
}

TEST(CityHandlers, QuickSlotListStoresNumbersAndKeysThenReloadsTheBar)
{
    CityHost host;
    host.uniques[2] = 555;   // kept: nothing of its number is owned
    // Three rows of nine 32-bit values, 108 bytes: each row has one leading value and then its
    // eight slot numbers. Row 1 therefore starts at index 9, and its slot 7 lies at 9 + 1 + 7 =
    // 17, which the host stores as slot 1 * 8 + 7 = 15.
    uint32_t rows[27] = {};
    rows[1 + 0] = 7000790;    // row 0 slot 0: an inventory item
    rows[1 + 1] = 7800010;    // row 0 slot 1: a skill
    rows[1 + 2] = 4242;       // row 0 slot 2: unknown
    rows[9 + 1 + 7] = 7000790;   // row 1 slot 7
    Handlers::OnQuickSlotList(host, reinterpret_cast<const uint8_t*>(rows), int(sizeof rows));
    EXPECT_EQ(host.numbers[0], 7000790);
    EXPECT_EQ(host.numbers[1], 7800010);
    EXPECT_EQ(host.numbers[2], 4242);
    EXPECT_EQ(host.numbers[15], 7000790);
    EXPECT_EQ(host.uniques[0], 0x1122334455667788ull);
    EXPECT_EQ(host.uniques[1], 99u);
    EXPECT_EQ(host.uniques[2], 555u);
    EXPECT_EQ(host.uniques[15], 0x1122334455667788ull);
    EXPECT_EQ(CityLines(host).back(), "LoadQuickSlots");

    CityHost shortHost;
    // One byte short of the 108, so the rows are dropped whole and the bar is not reloaded.
    Handlers::OnQuickSlotList(shortHost, reinterpret_cast<const uint8_t*>(rows), 107);
    EXPECT_TRUE(CityLines(shortHost).empty());
}

// Copies the bytes because an offset into the body need not be aligned for T. There is no bounds
// check: the caller must already know that at + sizeof(T) lies within the body.
template <class T>
T ValueAt(const std::vector<uint8_t>& body, size_t at)
{
    T value;
    std::memcpy(&value, body.data() + at, sizeof value);
    return value;
}

// Random bodies of every length through the city handlers in random order, on a host in
// any game state: a body shorter than its record changes nothing; a whole one lists no
// more buildings than it holds whole, each as its bytes say, and hands on the quick-slot
// numbers it carries; the game state only ever becomes the city base, the open field or
// the inside of a building. (The native build runs under ASan and UBSan: a read past a
// body fails the run.)
TEST(CityHandlers, RandomBodiesInRandomOrder)
{
    // One host serves all rounds, so quick-slot contents and the craft's state carry over from one
    // message to the next. Only the log, the game state, the flight state and the tutorial flag
    // are set afresh.
    CityHost host;
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    // Adding or moving a call to next() changes all the rounds after it.
    uint32_t seed = 777;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after very few steps; the very lowest just
        // alternates. Dropping eight of them keeps the small remainders taken below from following
        // that pattern.
        return seed >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 1199, so about one body in ten reaches the 1084 bytes of an enter
        // record, and the shorter records are met both cut off and whole.
        std::vector<uint8_t> body(next() % 1200);
        for (uint8_t& b : body)
            b = uint8_t(next());
        host.gameState = int(next() % 12);
        host.craft.flightState = int(next() % 8);
        host.tutorialFlag = int(next() % 3);
        host.log.clear();
        const int stateBefore = host.gameState;
        const int craftBefore = host.craft.state;
        const size_t length = body.size();
        // An empty body arrives as a null pointer, so each handler has to check the length before
        // it reads.
        const uint8_t* data = body.empty() ? nullptr : body.data();
        const uint32_t handler = next() % 5;
        SCOPED_TRACE("round " + std::to_string(round) + ", handler " + std::to_string(handler) + ", " +
                     std::to_string(length) + " bytes, state " + std::to_string(stateBefore));
        switch (handler) {
        case 0: {
            Handlers::OnCityGetBuildingListOk(host, data, int(length));
            if (length < 4) {
                EXPECT_TRUE(CityLines(host).empty());
                break;
            }
            // The smaller of the claimed count and the whole records present: 30 bytes hold (30 -
            // 4) / 8 = 3, whatever larger count the body claims. Lengths under 4 have left the
            // case already, as the unsigned subtraction would wrap.
            const size_t listed = std::min<size_t>(ValueAt<uint32_t>(body, 0), (length - 4) / 8);
            std::vector<std::string> expected;
            for (size_t i = 0; i < listed; ++i) {
                const uint8_t kind = body[8 + 8 * i];
                if (kind != 100 || !host.cashDisabled)
                    expected.push_back("AddBuilding " + std::to_string(ValueAt<uint32_t>(body, 4 + 8 * i)) + " " +
                                       std::to_string(kind));
            }
            EXPECT_EQ(host.LogStartingWith("AddBuilding"), expected);
            // The marking comes exactly once for any body that holds a count, even when no entry
            // is listed.
            EXPECT_EQ(host.LogStartingWith("MarkBuildings").size(), 1u);
            break;
        }
        case 1:
            Handlers::OnCityRequestEnterBuildingOk(host, data, int(length));
            // Only the number of lines is checked, since the tax may be any float. Random bytes
            // hardly ever spell 9999, so nearly all accepted rounds come from game state 9.
            EXPECT_EQ(host.LogStartingWith("EnterBuildingOk").size(),
                      length >= 8 && (stateBefore == 9 || ValueAt<uint32_t>(body, 0) == 9999) ? 1u : 0u);
            break;
        case 2: {
            Handlers::OnEventEnterBuilding(host, data, int(length));
            if (length < 1084) {
                EXPECT_TRUE(CityLines(host).empty());
                EXPECT_EQ(host.craft.state, craftBefore);
                break;
            }
            // The trailing space keeps "EnterBuildingOk" lines out of this list.
            const std::vector<std::string> entered = host.LogStartingWith("EnterBuilding ");
            EXPECT_EQ(entered.size(), host.LogStartingWith("GameState 8").size())
                << "the frame gets the building exactly when the craft goes inside";
            for (const std::string& line : entered)
                EXPECT_EQ(line, "EnterBuilding " + std::to_string(ValueAt<uint32_t>(body, 0)) + " 1084")
                    << "the whole record goes to the frame";
            break;
        }
        case 3:
            Handlers::OnEventLeaveBuildingOk(host, data, int(length));
            EXPECT_EQ(host.LogStartingWith("LeaveBuildingOk").size(), stateBefore == 7 ? 0u : 1u);
            break;
        default:
            Handlers::OnQuickSlotList(host, data, int(length));
            if (length < 108) {
                EXPECT_TRUE(CityLines(host).empty());
                break;
            }
            // Slot 8 opens row 1 and is read at 4 * (1 + 9 + 0) = 40; slot 23 is read at 4 * (1 +
            // 18 + 7) = 104, the last four of the 108 bytes. The stored number is compared as
            // unsigned because random bytes often set its sign bit.
            for (int slot = 0; slot < 24; ++slot)
                EXPECT_EQ(uint32_t(host.numbers[slot]), ValueAt<uint32_t>(body, 4 * (1 + (slot / 8) * 9 + slot % 8)))
                    << "slot " << slot;
            EXPECT_EQ(CityLines(host).back(), "LoadQuickSlots");
            break;
        }
        EXPECT_TRUE(host.gameState == stateBefore || host.gameState == 7 || host.gameState == 8 ||
                    host.gameState == 9)
            << "state " << host.gameState;
        // A failed EXPECT does not end the test, and later rounds build on this host's state, so
        // the run stops at the first bad round and its trace stays the only one reported.
        if (HasFailure())
            return;
    }
}

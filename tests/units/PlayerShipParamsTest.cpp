// The own craft's option bookkeeping and engine values over a recording host.
#include "OwnCraftTestHost.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Checks how the craft turns worn items, item options and its own counters into speeds, warnings,
// status bits and messages. A case writes the ship's fields or the host's equipment directly,
// calls a ship method, and then reads the ship's fields or what the host recorded. The host's
// records pile up across calls, so a step that counts its own output has to clear them first. The
// fixture gives each of its tests a new ship and host; the status icon tests further down build
// their own.
class ShipParams : public ::testing::Test {
protected:
    // Declared before the ship so that it is destroyed after it: the ship holds a pointer to this
    // host for its whole life.
    RecordingCraftHost host;
    CPlayerShip ship;

    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;   // B-Gear
    }
    // Fills both sides the recalculation reads: the items worn on the host, which decide whether a
    // part is missing, and the ship's base speeds, written here directly instead of through
    // ApplyEngineItem. It recalculates nothing itself, so the caller must call RecalcEngineValues.
    void WearEngineAndArmour(float cruise, float minimum = 20.0f, uint16_t boost = 300)
    {
        host.Wear(kEquipEngine, MakeEngine(cruise, minimum, boost, 3000));
        host.Wear(kEquipArmour, MakeItem(7002000, 16));
        ship.engineCruiseBase = cruise;
        ship.engineMinSpeed = minimum;
        ship.engineBoostBase = boost;
    }
};

// Fills the pairs from index 0 in the order given. The list must not be longer than the item's
// option array, as the index is not checked.
ItemInfo ItemWithOptions(std::initializer_list<std::pair<uint8_t, float>> options)
{
    ItemInfo item = MakeItem(8000, 3);
    int i = 0;
    for (const auto& o : options) {
        item.options[i].code = o.first;
        item.options[i].value = o.second;
        ++i;
    }
    return item;
}

TEST_F(ShipParams, RangeNoticeSendsOneSelectorByTheFirstGroupThatMatches)
{
    // Codes 31 and 45 lead to selector 2, and codes 69, 70 and 32 to selector 4. The first row has
    // a code of each group and still expects a single notice, with 2; codes 28 and 20 belong to
    // neither group.
    const struct {
        std::initializer_list<std::pair<uint8_t, float>> options;
        int selector;   // -1: nothing sent
    } cases[] = {
        {{{31, 0.1f}, {69, 1.0f}}, 2},
        {{{69, 1.0f}, {70, 1.0f}}, 4},
        {{{45, 1.0f}}, 2},
        {{{32, 0.5f}}, 4},
        {{{28, 0.1f}, {20, 3.0f}}, -1},
        {{}, -1},
    };
    for (const auto& c : cases) {
        host.sent.clear();
        const ItemInfo item = ItemWithOptions(c.options);
        ship.ApplyItemOptions(kEquipAccessory3, &item);
        auto notices = host.OfType(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE);
        if (c.selector < 0) {
            EXPECT_TRUE(notices.empty());
        } else {
            ASSERT_EQ(notices.size(), 1u);
            ASSERT_EQ(notices[0].body.size(), 1u);
            EXPECT_EQ(notices[0].body[0], c.selector);
        }
        // Removal sends the same notice once more.
        host.sent.clear();
        // Only the slot is passed, so the ship has to know by itself which options it added there.
        // This also empties the slot for the next row, which uses the same ship.
        ship.RemoveItemOptions(kEquipAccessory3);
        EXPECT_EQ(host.OfType(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE).size(), c.selector < 0 ? 0u : 1u);
    }
}

TEST_F(ShipParams, RemovalTakesOffWhatWasAddedEvenAfterTheRecordChanged)
{
    // The pair with code 0 in the middle is a gap, not an end: the turning angle in the fourth
    // pair must still be added.
    ItemInfo item = ItemWithOptions({{28, 0.25f}, {20, 7.0f}, {0, 0.0f}, {155, 0.5f}});
    ship.ApplyItemOptions(kEquipAccessory7, &item);
    EXPECT_FLOAT_EQ(ship.paramFactor.movementSpeed, 0.25f);
    EXPECT_EQ(ship.paramFactor.standardHitRate, 7);
    EXPECT_FLOAT_EQ(ship.paramFactor.engineTurnAngle, 0.5f);
    item.options[0].value = 9.0f;   // the item's record is replaced meanwhile
    item.options[1].code = 21;
    // Removal has to work from the pairs the ship stored when it added them. Reading the changed
    // record would leave movementSpeed at 0.25 - 9.0 = -8.75 and standardHitRate still at 7.
    ship.RemoveItemOptions(kEquipAccessory7);
    EXPECT_FLOAT_EQ(ship.paramFactor.movementSpeed, 0.0f);
    EXPECT_EQ(ship.paramFactor.standardHitRate, 0);
    EXPECT_EQ(ship.paramFactor.advancedHitRate, 0);
    EXPECT_FLOAT_EQ(ship.paramFactor.engineTurnAngle, 0.0f);
    // The stored pairs are blanked too, so nothing is left for a second removal to subtract.
    for (const auto& pair : ship.equipOptions[kEquipAccessory7].pairs) {
        EXPECT_EQ(pair.code, 0);
        EXPECT_EQ(pair.value, 0.0f);
    }
}

TEST_F(ShipParams, EngineSpeedsFollowTheRatioWheneverItChanges)
{
    WearEngineAndArmour(100.0f);
    ship.RecalcEngineValues();
    EXPECT_FLOAT_EQ(ship.cruiseSpeed, 100.0f);
    EXPECT_FLOAT_EQ(ship.boostSpeed, 300.0f);
    EXPECT_FLOAT_EQ(ship.minSpeed, 20.0f);
    // A speed option in the last pair takes effect at once.
    ItemInfo last = ItemWithOptions({{0, 0}, {0, 0}, {0, 0}, {28, 0.5f}});
    // No RecalcEngineValues call follows, so applying the options must recalculate by itself: 100
    // x (1 + 0.5) = 150.
    ship.ApplyItemOptions(kEquipAccessory8, &last);
    EXPECT_FLOAT_EQ(ship.cruiseSpeed, 150.0f);
    ship.RemoveItemOptions(kEquipAccessory8);
    EXPECT_FLOAT_EQ(ship.cruiseSpeed, 100.0f);
    // A turning-angle option changes the turn speed at once: (1 + 0.5) x 0.5.
    ItemInfo turn = ItemWithOptions({{155, 0.5f}});
    ship.ApplyItemOptions(kEquipAccessory3, &turn);
    EXPECT_FLOAT_EQ(ship.turnSpeed, 0.75f);
}

TEST_F(ShipParams, EngineSpeedFloorsAndMissingParts)
{
    // In the first row both speeds fall to 300 x (1 - 0.9) = 30 and are lifted to their floors, 40
    // for cruise and 50 for boost. With the skill the minimum becomes the negated cruise speed,
    // -120. If either the engine or the armour is missing, the bases are ignored and the result is
    // 40, 40 and no boost.
    const struct {
        bool engine, armour;
        float ratio, cruiseBase;
        bool skill;
        float cruise, minimum, boost;
    } cases[] = {
        {true, true, -0.9f, 300.0f, false, 40.0f, 20.0f, 50.0f},
        {true, true, 0.0f, 120.0f, true, 120.0f, -120.0f, 300.0f},
        {true, false, 0.0f, 120.0f, false, 40.0f, 40.0f, 0.0f},
        {false, true, 0.0f, 120.0f, false, 40.0f, 40.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Puts both parts on again in each row, since an earlier row may have taken one off.
        WearEngineAndArmour(c.cruiseBase);
        if (!c.engine)
            host.TakeOff(kEquipEngine);
        if (!c.armour)
            host.TakeOff(kEquipArmour);
        host.engineSkill = c.skill;
        ship.paramFactor.movementSpeed = c.ratio;
        // Needed here because the factor was written directly, without ApplyItemOptions.
        ship.RecalcEngineValues();
        EXPECT_FLOAT_EQ(ship.cruiseSpeed, c.cruise);
        EXPECT_FLOAT_EQ(ship.minSpeed, c.minimum);
        EXPECT_FLOAT_EQ(ship.boostSpeed, c.boost);
    }
}

TEST_F(ShipParams, EngineItemSetsBasesAndBooster)
{
    // No engine: bases of 10, a full one-second booster, turn speed 0.5.
    ship.speed = 80.0f;
    ship.ApplyEngineItem(static_cast<const ItemInfo*>(nullptr), 0);
    EXPECT_FLOAT_EQ(ship.engineCruiseBase, 10.0f);
    EXPECT_FLOAT_EQ(ship.engineBoostBase, 10.0f);
    EXPECT_FLOAT_EQ(ship.boosterCapacity, 1.0f);
    EXPECT_FLOAT_EQ(ship.boosterRemaining, 1.0f);
    EXPECT_FLOAT_EQ(ship.turnSpeed, 0.5f);
    EXPECT_FLOAT_EQ(ship.speed, 0.0f);

    // With a capacity of 3000 / 1000 = 3 seconds, a charge of 1.5 fits and is kept. A charge above
    // the capacity is not cut down to 3 but restarts at 1, and so does an empty one.
    const struct {
        float remainingBefore, remainingAfter;
    } cases[] = {{1.5f, 1.5f}, {4.0f, 1.0f}, {0.0f, 1.0f}};
    const ItemInfo engine = MakeEngine(150.0f, 45.0f, 320, 3000, 0.8f);
    for (const auto& c : cases) {
        ship.boosterRemaining = c.remainingBefore;
        ship.ApplyEngineItem(&engine, 1);
        EXPECT_FLOAT_EQ(ship.boosterCapacity, 3.0f);
        EXPECT_FLOAT_EQ(ship.boosterRemaining, c.remainingAfter) << c.remainingBefore;
        EXPECT_FLOAT_EQ(ship.engineCruiseBase, 150.0f);
        EXPECT_FLOAT_EQ(ship.engineMinSpeed, 45.0f);
        EXPECT_FLOAT_EQ(ship.engineBoostBase, 320.0f);
        EXPECT_FLOAT_EQ(ship.engineGroundBase, 60.0f);
        EXPECT_FLOAT_EQ(ship.turnSpeed, 0.8f);
    }
    // A booster time of 0 is no booster: an empty gauge that is never ready.
    const ItemInfo noBooster = MakeEngine(150.0f, 45.0f, 320, 0);
    // The gauge still holds 1.0 from the last row, so the call has to empty it; the restart at 1
    // second must not apply to an engine without a booster.
    ship.ApplyEngineItem(&noBooster, 1);
    EXPECT_EQ(ship.boosterCapacity, 0.0f);
    EXPECT_EQ(ship.boosterRemaining, 0.0f);
    EXPECT_EQ(ship.boosterReady, 0);
}

TEST_F(ShipParams, DamageLevelBoundariesAndConditionBits)
{
    // The limits are strict: exactly 40, 35 or 25 percent still belongs to the milder level. Bits
    // add up with the level, 0x2000, then 0x6000, then 0xE000. A maximum of 0 or 0x8000 counts as
    // undamaged, although 10 / 32768 would otherwise be far below 25 percent. These rows come
    // right after a level 3 row, so they also show the bits being taken back.
    const struct {
        float hp;
        int hpMax, level;
        uint32_t bits;
    } cases[] = {
        {40.0f, 100, 0, 0},         {39.9f, 100, 1, 0x2000}, {35.0f, 100, 1, 0x2000},
        {34.9f, 100, 2, 0x6000},    {25.0f, 100, 2, 0x6000}, {24.9f, 100, 3, 0xE000},
        {10.0f, 0, 0, 0},           {10.0f, 0x8000, 0, 0},   {100.0f, 100, 0, 0},
    };
    for (const auto& c : cases) {
        ship.character.hp = c.hp;
        ship.character.hpMax = static_cast<uint16_t>(c.hpMax);
        ship.UpdateDamageLevel();
        EXPECT_EQ(ship.damageLevel, c.level) << c.hp << "/" << c.hpMax;
        EXPECT_EQ(host.appBits, c.bits) << c.hp << "/" << c.hpMax;
    }
    // Level 3 plays sound 72; in character mode no sound plays.
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), 72), host.sounds.end());
    host.sounds.clear();
    host.characterMode = true;
    // The last row left the level at 0, so this is a new rise to level 3, and only character mode
    // keeps sound 72 from playing.
    ship.character.hp = 20.0f;
    ship.character.hpMax = 100;
    ship.UpdateDamageLevel();
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(ShipParams, SavedWeaponTimersAgeOutAndTheOldestIsFoundFirst)
{
    ItemInfo gun = MakeItem(7000100, 1);
    gun.overheatTime = 2000;
    WeaponTimerSource weapon;
    // The low half is 2 and the high half is 1, the order in which the search takes them. Both
    // must match, which is why looking for (2, 0) finds nothing.
    weapon.uniqueNumber = 0x100000002ull;
    weapon.record = &gun;
    weapon.heat = 0.5f;
    ship.SaveWeaponTimers(weapon);
    weapon.heat = 1.5f;
    // Saving the same weapon again adds a second record instead of overwriting the first, so the
    // search has two to choose from.
    ship.SaveWeaponTimers(weapon);
    SavedWeaponTimer* found = ship.FindSavedWeaponTimers(2, 1);
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->heat, 0.5f);
    EXPECT_EQ(found, ship.savedWeaponTimers[0]);
    EXPECT_EQ(ship.FindSavedWeaponTimers(2, 0), nullptr);
    // heat grows by overheat x 0.1 per second: the second record (1.5 of its overheat
    // time) runs out first and the first moves up.
    const float overheat = ship.savedWeaponTimers[0]->overheat;
    // The overheat time is a divisor in the next step.
    ASSERT_GT(overheat, 0.0f);
    // The time the second record needs to reach its limit, plus a small margin. If overheat were
    // 2.0, heat would grow by 0.2 per second: 0.5 / 0.2 + 0.01 = 2.51 seconds, after which the
    // first record stands at about 1.0 and stays.
    ship.AgeSavedWeaponTimers((overheat - 1.5f) / (overheat * 0.1f) + 0.01f);
    ASSERT_EQ(ship.savedWeaponTimers.size(), 1u);
    EXPECT_LT(ship.savedWeaponTimers[0]->heat, overheat);
}

TEST_F(ShipParams, MissingEquipmentWarningEverySixtySeconds)
{
    host.Wear(kEquipArmour, MakeItem(7002000, 16));
    ship.CheckRequiredEquipment(59.9f);
    EXPECT_TRUE(host.systemMessages.empty());
    // The elapsed times add up across calls, and the warning comes when the sum reaches 60. Armour
    // is worn, so only the engine and the radar are reported, in that order.
    ship.CheckRequiredEquipment(0.1f);
    ASSERT_EQ(host.systemMessages.size(), 2u);
    EXPECT_EQ(host.systemMessages[0], "Please equip an engine.");
    EXPECT_EQ(host.systemMessages[1], "No radar has been fitted.");
    // Back at 0, so the next warning is a full interval away.
    EXPECT_FLOAT_EQ(ship.equipWarningTimer, 0.0f);
}

TEST_F(ShipParams, WeaponVelocityAndSelectSummary)
{
    ship.weaponVelocity = Vec3(1.5f, -2.0f, 3.25f);
    ship.SendWeaponVelocity();
    auto vel = host.OfType(T_FC_MOVE_WEAPON_VEL);
    ASSERT_EQ(vel.size(), 1u);
    // Three floats in the order x, y, z with nothing before or between them. They are copied
    // unchanged, so the comparisons below can be exact.
    ASSERT_EQ(vel[0].body.size(), 12u);
    float values[3];
    std::memcpy(values, vel[0].body.data(), 12);
    EXPECT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], -2.0f);
    EXPECT_EQ(values[2], 3.25f);

    // Six bytes, so that the terminating zero is copied along with the name.
    std::memcpy(ship.character.name, "Pilot", 6);
    ship.character.characterUniqueNumber = 4242;
    ship.character.unitKind = 1;
    ship.character.summaryByte52 = 9;
    host.Wear(kEquipPrimary, MakeItem(7000100, 1));
    host.Wear(kEquipArmour, MakeItem(7002000, 16));
    host.Wear(kEquipEngine, MakeEngine(100, 40, 200, 3000));
    ship.StoreSelectSlotSummary();
    // Read by byte offset because the layout of the summary is itself under test, not just its
    // field values.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&host.summary);
    EXPECT_STREQ(host.summary.name, "Pilot");
    EXPECT_EQ(host.summary.characterUniqueNumber, 4242u);
    EXPECT_EQ(bytes[29], 9);
    uint32_t words[11];
    std::memcpy(words, bytes + 32, sizeof words);
    // One word per position, 0 where nothing is worn: the primary weapon at 32 + 4 x 2 = 40, the
    // armour at 52 and the engine at 60.
    const uint32_t expected[11] = {0, 0, 7000100, 0, 0, 7002000, 0, 7001000, 0, 0, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(words[i], expected[i]) << "word at " << 32 + 4 * i;
}

}  // namespace

namespace {

TEST(ShipStatusIcons, LoadLevelsKeepOnlyTheHighest)
{
    // A value exactly on a limit still belongs to the lower step: 0.8 gives 0x40 and 0.81 gives
    // 0x80. The bits replace each other instead of adding up, and the top step has no upper end.
    const struct {
        float ratio;
        uint32_t bits;
    } cases[] = {{0.0f, 0}, {0.7f, 0}, {0.71f, 0x40}, {0.8f, 0x40}, {0.81f, 0x80}, {0.9f, 0x80}, {0.95f, 0x100}, {3.0f, 0x100}};
    for (const auto& c : cases)
        EXPECT_EQ(CPlayerShip::LoadStatusBits(c.ratio), c.bits) << c.ratio;
}

TEST(ShipStatusIcons, BoosterWarningReachesTheIconsOnlyWhenItChanges)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.boosterReady = 1;
    ship.UpdateStatusIcons();
    EXPECT_TRUE(host.statusIconCalls.empty());
    ship.boosterReady = 0;
    ship.UpdateStatusIcons();
    // The second call with nothing changed must stay silent; the list below would otherwise hold
    // "set 2" twice.
    ship.UpdateStatusIcons();
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"set 2"}));
    ship.boosterReady = 1;
    ship.UpdateStatusIcons();
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"set 2", "clear 2"}));
}

TEST(ShipStatusIcons, EveryConditionHasItsBit)
{
    using Facts = CPlayerShip::StatusIconFacts;
    // Starts from the default facts and changes only what the row is about. The "calm" row shows
    // that the defaults ask for no bit, so each expected value comes from the change alone.
    const auto facts = [](auto change) {
        Facts f;
        change(f);
        return f;
    };
    const struct {
        const char* name;
        Facts facts;
        uint32_t bits;
    } cases[] = {
        {"calm", Facts{}, 0},
        {"booster spent", facts([](Facts& f) { f.boosterReady = 0; }), 0x2},
        {"near the ceiling", facts([](Facts& f) { f.aboveAltitudeLimit = true; }), 0x10},
        {"climbing", facts([](Facts& f) { f.flightState = 6; }), 0x10000},
        {"stopped", facts([](Facts& f) { f.throttleMode = -1; }), 0x20000},
        {"formation flight", facts([](Facts& f) { f.formationFlight = true; }), 0x80000},
        {"landed", facts([](Facts& f) { f.flightState = 5; }), 0x100000},
        {"heavy and landed", facts([](Facts& f) { f.loadRatio = 0.85f; f.flightState = 5; }), 0x80 | 0x100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPlayerShip::StatusBitsWanted(c.facts), c.bits) << c.name;
}

TEST(ShipStatusIcons, QuietBitsJoinTheBlinkAndTheSteerLockWarningGoes)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    // Keeps the booster warning out of the recorded calls.
    ship.boosterReady = 1;
    ship.state = 5;
    ship.UpdateStatusIcons();
    // The host records bits in decimal: 1048576 is 0x100000 for landed, 131072 is 0x20000 for
    // stopped and 262144 is 0x40000 for the steering lock. These go through "add", unlike the
    // booster warning's "set".
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"add 1048576"}));
    host.statusIconCalls.clear();
    ship.state = 2;
    ship.throttleMode = -1;
    // Two conditions change within one update, and the old bit is cleared before the new one is
    // added.
    ship.UpdateStatusIcons();
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"clear 1048576", "add 131072"}));
    host.statusIconCalls.clear();
    // The lock held, then let go: the warning goes once.
    ship.steerLock = 1;
    // This update reports nothing but must not be left out: it is where the ship notes that the
    // lock is held, so that a later update can see it end.
    ship.UpdateStatusIcons();
    EXPECT_TRUE(host.statusIconCalls.empty());
    ship.steerLock = 0;
    ship.UpdateStatusIcons();
    ship.UpdateStatusIcons();
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"clear 262144"}));
    host.statusIconCalls.clear();
    // Held again, and a stop by hand takes it down as well.
    ship.steerLock = 1;
    ship.UpdateStatusIcons();
    // The lock itself stays at 1, so the clear must come from the manual stop. The throttle is
    // still at -1 and its bit already shown, so no other call is recorded.
    ship.manualStop = 1;
    ship.UpdateStatusIcons();
    EXPECT_EQ(host.statusIconCalls, (std::vector<std::string>{"clear 262144"}));
}

}  // namespace

// Other characters and monsters as the field server reports them: creation from their
// information, smoothing and silence, deaths and fades, equipment mounts, the own
// craft's handling of unknown units and the unit message handlers. A fake world records
// requests and sent bodies; models come from an object-info archive written here.

#include "core/services/ArchiveWriter.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "handlers/UnitHandlers.h"
#include "units/FieldDropObject.h"
#include "net/MessageTypes.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/ObjectInfoFormat.h"
#include "tests/support/UnitWorldDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace unit_info_fixture;

// A test sets the plain fields to choose what the units see and reads the recording vectors
// afterwards. The records grow until a test clears them, so clear the one you measure just before
// the step. All drawing calls share the list `draws`, which is what lets a test check their order.
class FakeWorld : public CUnitWorldDefaults {
public:
    CNodeBase* EffectRoot() override { return &root; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return 77; }
    int OwnState() override { return ownState; }
    Vec3 OwnPosition() override { return ownPosition; }
    uint8_t OwnInfluence() override { return 2; }
    int OwnLevel() override { return 10; }
    // Lets go of the lock-on only when it is this unit, so a unit that disappears does not cost
    // the player another target.
    void ForgetLockOn(CNodeBase* unit) override
    {
        if (lockOn == unit)
            lockOn = nullptr;
    }
    CNodeBase* OwnLockOnTarget() override { return lockOn; }
    void SetOwnLockOnTarget(CNodeBase* unit) override { lockOn = unit; }
    // The pointer leads into the map, where it stays valid while other items are added, but not
    // once its own entry is erased.
    const ItemInfo* FindItem(uint32_t n) override
    {
        auto found = items.find(n);
        return found != items.end() ? &found->second : nullptr;
    }
    const MonsterInfo* FindMonster(uint32_t n) override { return n == kMonsterNumber ? &monster : nullptr; }
    // Keeps two records: `lists` holds each index once, while `queued` counts every call. Only the
    // counter can show that a unit asked twice, so the test for the single request reads that one.
    void QueueRequest(UnitRequestList list, uint16_t index) override
    {
        auto& l = lists[list];
        if (std::find(l.begin(), l.end(), index) == l.end())
            l.push_back(index);
        ++queued[list];
    }
    void SendField(uint16_t type, const void* body, int length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + length)});
    }
    void AddUnitToCell(CNodeBase* unit) override { filed.push_back(unit); }
    void ForgetObject(CNodeBase* unit) override { forgotten.push_back(unit); }
    int GridCellsX() override { return 10; }
    int GridCellsZ() override { return 10; }
    float GroundHeightAt(const Vec3&) override { return ground; }
    uint32_t OwnEnemyFlags() override { return ownEnemyFlags; }
    bool TerrainNormalAt(const Vec3&, Vec3* normal) override
    {
        *normal = terrainNormal;
        return true;
    }
    void RequestBrigadeName(uint32_t brigade) override { brigades.push_back(brigade); }
    int OwnVisibilityMode() override { return ownCloaked; }
    void CancelOwnSkillsByCode(uint32_t code, uint32_t skillNumber) override
    {
        cancelledCodes.push_back(code);
        cancelledBySkills.push_back(skillNumber);
    }
    bool IsCharacterAttackable(CNodeBase*) override { return attackable; }
    bool OwnRadarWorn() override { return radarWorn; }
    bool IsNight() override { return night; }
    bool MapHasTerrain() override { return terrain; }
    void LightUnit(bool lamp) override { draws.push_back(lamp ? "lights 0 1" : "lights 0"); }
    // Only object type 2 is a character, so the type is tested before the cast; monsters come
    // through here too. The opacity is taken at the moment of the draw, which shows whether a
    // cloak was applied before it or after.
    void DrawUnit(CUnitObject* unit) override
    {
        draws.push_back("draw");
        if (unit->objectType == 2)
            drawnAlpha.push_back(static_cast<COtherCharacter*>(unit)->opacity);
    }
    void DrawCharacterAvatar(COtherCharacter*) override { draws.push_back("avatar"); }
    void SetUnitSpecular(bool on) override { draws.push_back(on ? "specular on" : "specular off"); }
    std::vector<int> drawnAlpha;   // a character's opacity at each of its draws
    CUnitObject* OwnCraft() override { return ownCraft; }
    void ReleaseShotsAimedAt(CUnitObject* unit) override { released.push_back(unit); }

    CUnitObject* ownCraft = nullptr;
    std::vector<CUnitObject*> released;   // the units whose incoming shots were released
    bool radarWorn = false, night = false, terrain = false;
    std::vector<std::string> draws;
    CNodeBase root;
    float dt = 0.1f;
    int ownState = 0;
    Vec3 ownPosition;
    // Far below the units, which start at heights of 50 and 80, so a falling one stays in the air
    // until a test raises the ground above it.
    float ground = -1000.0f;
    uint32_t ownEnemyFlags = 0;
    int ownCloaked = 0;
    Vec3 terrainNormal{0.0f, 1.0f, 0.0f};
    std::vector<uint32_t> brigades;
    std::vector<uint32_t> cancelledCodes;
    std::vector<uint32_t> cancelledBySkills;   // the skill number passed with each code
    bool attackable = false;
    CNodeBase* lockOn = nullptr;
    std::map<uint32_t, ItemInfo> items;
    MonsterInfo monster = {};
    std::map<int, std::vector<uint16_t>> lists;
    std::map<int, int> queued;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    std::vector<CNodeBase*> filed, forgotten;
};

// Every bit has a condition that holds for 100 s (there are no effect instances to keep
// a condition running).
OtherCharacterInfo Character(uint16_t index, uint32_t number, int16_t x = 100, int16_t z = 100)
{
    OtherCharacterInfo info = PilotInfo(index, number, "pilot", 2);
    std::strcpy(info.brigadeName, "brigade");
    // Replaces x and z only; the height remains the one PilotInfo gave.
    info.position[0] = x;
    info.position[2] = z;
    return info;
}

MonsterUnitInfo Monster(uint16_t index, uint32_t number = kMonsterNumber)
{
    return MonsterUnit(index, number);
}

MoveInfo Move(uint16_t index, int16_t x, int16_t y, int16_t z)
{
    MoveInfo move = {};
    move.clientIndex = index;
    move.position[0] = x;
    move.position[1] = y;
    move.position[2] = z;
    // Directions travel as whole numbers in thousandths, so these two lines mean forward (0, 0, 1)
    // and up (0, 1, 0).
    move.forward[2] = 1000;
    move.up[1] = 1000;
    return move;
}

// Copies the object's memory as the message body. That is right only for plain structs laid out
// without padding, which is why the bodies defined inside the tests are packed.
template <class T>
std::vector<uint8_t> Bytes(const T& body)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&body);
    return std::vector<uint8_t>(b, b + sizeof body);
}

class OtherUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = ::testing::TempDir() + "units2-otherunits.inf";
        ASSERT_TRUE(WriteUnitObjectInfo(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        FillScoutMonster(&world_.monster);
        // Must be in place before the first message, because handlers create units and these use
        // the world from their constructors on.
        CUnitObject::world = &world_;
        context_.maps.characters = &characters_;
        context_.maps.monsters = &monsters_;
        // The three throttle variables live in the fixture and the handlers get pointers to them,
        // so a test can read or reset the throttle between messages.
        context_.maps.throttlePending = &pending_;
        context_.maps.throttleTimer = &timer_;
        context_.maps.throttleIndex = &index_;
        context_.gameState = 7;
        context_.hasOwnCraft = true;
        context_.effectRoot = &world_.root;
    }
    void TearDown() override
    {
        // Whatever is still in the maps is deleted here. A test that deletes a unit itself must
        // therefore erase its entry too, or the unit would be freed twice.
        for (auto& c : characters_)
            delete c.second;
        for (auto& m : monsters_)
            delete m.second;
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }
    void Send(uint16_t type, const std::vector<uint8_t>& body)
    {
        // A failed ASSERT in a helper leaves only the helper: the test goes on, with the failure
        // recorded.
        ASSERT_TRUE(UnitHandlers::Dispatch(context_, type, body.data(), int(body.size())));
    }
    // Ticks a unit for `seconds` in steps of the fake frame time.
    void Run(CNodeBase* unit, float seconds, float dt)
    {
        world_.dt = dt;
        // The margin of 1e-4 absorbs the rounding of repeated additions: 0.5 s in steps of 0.1
        // must be five ticks, not six. The loop also ends when the unit dies, so a long run does
        // not tick a dead unit.
        for (float t = 0.0f; t < seconds - 1e-4f && unit->alive; t += dt)
            unit->Tick();
    }

    CEffectManager manager_;
    FakeWorld world_;
    std::string path_;
    std::map<int, COtherCharacter*> characters_;
    std::map<int, CMonsterUnit*> monsters_;
    int32_t pending_ = 0;
    float timer_ = 0.0f;
    int32_t index_ = 0;
    UnitHandlerContext context_;
};

TEST_F(OtherUnits, NewCharacterIsMadeFiledAndAsksForItsParameters)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    ASSERT_EQ(characters_.count(60), 1u);
    COtherCharacter* c = characters_[60];
    EXPECT_EQ(c->objectType, 2);
    EXPECT_EQ(c->unitType, 2);
    EXPECT_NE(c->effectSet, nullptr);
    EXPECT_FLOAT_EQ(c->position.x, 100.0f);
    // Compares the whole list, so filing the unit twice would fail as well.
    EXPECT_EQ(world_.filed, std::vector<CNodeBase*>{c});
    ASSERT_EQ(world_.sent.size(), 1u);
    EXPECT_EQ(world_.sent[0].first, T_FC_CHARACTER_GET_OTHER_PARAMFACTOR);
    // The request carries the index 60 and then a 2, each as two bytes with the low one first.
    EXPECT_EQ(world_.sent[0].second, (std::vector<uint8_t>{60, 0, 2, 0}));
    EXPECT_EQ(c->equipmentBuilt, 1);
}

TEST_F(OtherUnits, ACharacterArrivingDeadIsAWreck)
{
    OtherCharacterInfo info = Character(61, 1002);
    info.bodyLow = 0x8;
    BodyConditionMask body = 0;
    // The constructor reports the resulting body condition through its second argument. The
    // incoming bit 0x8 comes back with 0xE000 added, giving 0xE008. The unit lives on the stack
    // and is not in the map, so TearDown leaves it alone.
    COtherCharacter c(info, &body);
    EXPECT_EQ(c.state, 3);
    EXPECT_EQ(body, MakeMask(0xE008, 0));
}

TEST_F(OtherUnits, CellsAreClampedFromTheStart)
{
    // Both coordinates lie off the ten-by-ten grid. The upper limit is the cell count itself, 10
    // and not 9, so arrays indexed by these cells need one more entry than the count; the negative
    // z ends at 0.
    COtherCharacter far(Character(62, 1003, 30000, -500));
    EXPECT_EQ(far.cellX, 10);
    EXPECT_EQ(far.cellZ, 0);
    CMonsterUnit m(Monster(10001));
    EXPECT_EQ(m.cellX, 1);
    EXPECT_EQ(m.cellZ, 1);
}

TEST_F(OtherUnits, ACharacterGlidesAsksOnceAfterFiveSecondsAndLeavesAfterTen)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    Send(T_FC_MOVE_OK, Bytes(Move(60, 110, 50, 100)));   // 10 ahead: twice the gap per second
    Run(c, 0.5f, 0.1f);
    EXPECT_NEAR(c->position.x, 100.0f + 20.0f * 0.5f, 0.6f);
    EXPECT_TRUE(world_.lists[kRequestOtherMove].empty());
    // Brings the silence to 5.1 s, just past the request. The next two runs go to 9.9 s and 10.1
    // s, on either side of the removal.
    Run(c, 4.6f, 0.1f);
    EXPECT_EQ(world_.queued[kRequestOtherMove], 1);
    EXPECT_EQ(c->alive, 1);
    Run(c, 4.8f, 0.1f);   // 9.9 s of silence
    EXPECT_EQ(c->alive, 1);
    Run(c, 0.2f, 0.1f);
    EXPECT_EQ(world_.queued[kRequestOtherMove], 1);
    EXPECT_EQ(c->alive, 0);
}

TEST_F(OtherUnits, AKilledCharacterFallsToTheGroundAsAWreck)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    world_.lockOn = c;
    // The kill bit 0x8 starts the fall (state 2), drops the lock-on at once and makes the unit set
    // 0x1000 on itself.
    c->OnBodyConditionChanged(0x8, 0);
    EXPECT_EQ(c->state, 2);
    EXPECT_EQ(world_.lockOn, nullptr);
    EXPECT_TRUE(MaskLow(c->GetBodyCondition()) & 0x1000);
    world_.ground = 60.0f;   // above the unit: it is down at the next tick
    c->Tick();
    EXPECT_EQ(c->state, 3);
    // A second tick, since the wreck has to keep its kill bit after it has landed.
    c->Tick();
    EXPECT_TRUE(MaskLow(c->GetBodyCondition()) & 0x8);
}

TEST_F(OtherUnits, EquipmentPositionsRebuildOnlyTheirMount)
{
    ItemInfo radar = {};
    radar.itemNumber = 7000001;
    radar.modelNumber = 1234;
    ItemInfo ring = {};
    ring.itemNumber = 7000002;
    ring.modelNumber = 4321;
    world_.items[radar.itemNumber] = radar;
    world_.items[ring.itemNumber] = ring;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    ASSERT_EQ(c->Mount(kMountRadar), nullptr);

#pragma pack(push, 1)
    // Twelve bytes: the unit's index, the equipment position, a filler byte, the item number and a
    // value these tests leave at zero.
    struct ItemPos {
        uint16_t index;
        uint8_t position, reserved;
        uint32_t item, value;
    };
#pragma pack(pop)
    Send(T_FC_ITEM_UPDATE_ITEM_POS, Bytes(ItemPos{60, 0, 0, radar.itemNumber, 0}));
    ASSERT_NE(c->Mount(kMountRadar), nullptr);
    // A radar's effect number is its model number plus 500000, here 501234, while the accessory
    // below uses its model number as it is.
    EXPECT_EQ(c->Mount(kMountRadar)->effectNumber, 1234 + 500000);
    // Kept for comparison: if changing an accessory rebuilt the radar as well, the pointer would
    // differ or the old mount would be dead.
    CEffectObject* radarMount = c->Mount(kMountRadar);

    Send(T_FC_ITEM_UPDATE_ITEM_POS, Bytes(ItemPos{60, 7, 0, ring.itemNumber, 0}));
    // Position 7 belongs to the mount kMountAccessory6, so position and mount numbers must not be
    // mixed up; the neighbouring accessory mounts stay empty.
    ASSERT_NE(c->Mount(kMountAccessory6), nullptr);
    EXPECT_EQ(c->Mount(kMountAccessory6)->effectNumber, 4321);
    EXPECT_EQ(c->Mount(kMountAccessory8), nullptr);
    EXPECT_EQ(c->Mount(kMountAccessory9), nullptr);
    EXPECT_EQ(c->Mount(kMountRadar), radarMount);   // untouched
    EXPECT_EQ(radarMount->alive, 1);

    // Positions above 8 have no mount and are ignored.
    Send(T_FC_ITEM_UPDATE_ITEM_POS, Bytes(ItemPos{60, 9, 0, ring.itemNumber, 0}));
    EXPECT_EQ(c->Mount(kMountRadar), radarMount);
    EXPECT_EQ(c->info.render[9], 0u);
}

TEST_F(OtherUnits, ParameterAnswersMustHoldTheirPairs)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    // Twelve bytes of head and then eight per pair. The count stands at offset 8; the first pair
    // has its code at 12 and its float at 16.
    std::vector<uint8_t> body(12 + 8, 0);
    body[0] = 60;
    body[8] = 2;   // claims two pairs, holds one
    body[12] = 7;
    const float value = 5.0f;
    std::memcpy(&body[16], &value, 4);
    // A count that does not fit the body refuses the whole answer. The pair that is present is not
    // applied either, so the endurance stays 0.
    EXPECT_FALSE(c->SetParamFactors(body.data(), int(body.size())));
    EXPECT_FLOAT_EQ(c->paramFactor.standardEndurance, 0.0f);
    body[8] = 1;
    EXPECT_TRUE(c->SetParamFactors(body.data(), int(body.size())));
    EXPECT_FLOAT_EQ(c->paramFactor.standardEndurance, 5.0f);
    // Together with the next line this makes the count 0xFF0000FF. Times eight bytes a pair, it no
    // longer fits 32 bits, so the length check must hold for such a product too.
    body[8] = 0xFF;
    body[11] = 0xFF;   // a huge count never reads past the body
    EXPECT_FALSE(c->SetParamFactors(body.data(), int(body.size())));
}

TEST_F(OtherUnits, ANewCharacterNumberUnderAKnownIndexReleasesTheOldUnit)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* old = characters_[60];
    world_.lockOn = old;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001, 150, 150)));
    EXPECT_EQ(characters_[60], old);   // same number: updated in place
    EXPECT_FLOAT_EQ(old->position.x, 150.0f);
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 2002)));
    EXPECT_EQ(characters_[60]->info.characterNumber, 2002u);
    // `old` serves only as an address to compare from here on; it must not be dereferenced after
    // the character with the other number took its place.
    EXPECT_EQ(world_.forgotten, std::vector<CNodeBase*>{old});
    EXPECT_EQ(world_.lockOn, nullptr);
}

TEST_F(OtherUnits, OtherInfluenceShowsNoBrigadeNameAndAnotherMapRemoves)
{
    OtherCharacterInfo info = Character(60, 1001);
    // The own influence is 2 in this world, so 4 makes the character a stranger: the brigade name
    // is emptied and the enemy flag 8 set.
    info.influence = 4;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(info));
    COtherCharacter* c = characters_[60];
    EXPECT_EQ(c->info.brigadeName[0], '\0');
    EXPECT_TRUE(c->HasEnemyFlag(8));
    // The known character now reports another map: it goes instead of being updated.
    info.mapIndex = 5;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(info));
    // Removal only clears `alive`. The object remains readable here and is still deleted through
    // the map at the end.
    EXPECT_EQ(c->alive, 0);
    // An unknown one on another map is created.
    OtherCharacterInfo other = Character(61, 1005);
    other.mapIndex = 5;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(other));
    EXPECT_EQ(characters_.count(61), 1u);
}

TEST_F(OtherUnits, UnknownUnitsAreAskedForOnceAndMonstersThrottled)
{
    world_.ownState = 5;   // landed: characters also go to the move-target list
    // Three reports for the same unknown index must leave one entry in each of the two lists, and
    // a move alone must not create a character.
    for (int i = 0; i < 3; ++i)
        Send(T_FC_MOVE_OK, Bytes(Move(70, 1, 2, 3)));
    EXPECT_EQ(world_.lists[kRequestOtherInfo], std::vector<uint16_t>{70});
    EXPECT_EQ(world_.lists[kRequestMoveTarget], std::vector<uint16_t>{70});
    EXPECT_TRUE(characters_.empty());

    world_.lists.clear();
    pending_ = 0;
    Send(T_FC_MOVE_OK, Bytes(Move(10005, 1, 2, 3)));
    // The second unknown monster is not listed, because the request for 10005 is still open;
    // index_ names the one being waited for.
    Send(T_FC_MOVE_OK, Bytes(Move(10006, 1, 2, 3)));
    EXPECT_EQ(world_.lists[kRequestOtherInfo], std::vector<uint16_t>{10005});
    EXPECT_EQ(index_, 10005);
    // Its information clears the throttle.
    Send(T_FC_CHARACTER_GET_MONSTER_INFO_OK, Bytes(Monster(10005)));
    EXPECT_EQ(pending_, 0);
    EXPECT_EQ(monsters_.count(10005), 1u);

    // Two monster move answers for one unknown monster list it once.
    world_.lists.clear();
    // The throttle is free again after the answer for 10005, so the first of these two reports
    // gets through.
    MonsterMoveInfo mm = {};
    mm.clientIndex = 10009;
    Send(T_FC_MONSTER_MOVE_OK, Bytes(mm));
    Send(T_FC_MONSTER_MOVE_OK, Bytes(mm));
    EXPECT_EQ(world_.lists[kRequestOtherInfo], std::vector<uint16_t>{10009});
}

TEST_F(OtherUnits, MonsterRecordsOutsideTheRangeAndSecondCreationsChangeNothing)
{
    // This monster number is outside the accepted range, so the record is dropped before a unit is
    // made.
    Send(T_FC_CHARACTER_GET_MONSTER_INFO_OK, Bytes(Monster(10002, 3000000)));
    EXPECT_TRUE(monsters_.empty());
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));
    CMonsterUnit* m = monsters_[10003];
    MonsterUnitInfo again = Monster(10003);
    again.position[0] = 900;
    // A creation for a known index is ignored altogether: same object, and x stays at 200 instead
    // of going to 900.
    Send(T_FC_MONSTER_CREATED, Bytes(again));
    EXPECT_EQ(monsters_[10003], m);
    EXPECT_FLOAT_EQ(m->position.x, 200.0f);
    EXPECT_EQ(m->nameColour, 0xC8C8FFu);   // five levels above the own character
}

TEST_F(OtherUnits, MonsterSilenceKillsAndFades)
{
    struct Case {
        uint32_t low;          // the body condition sent (0 = silence)
        float within;          // gone within this many seconds
        int stateAfterKill;
    };
    const Case cases[] = {
        {0, 5.05f, 0},            // silence: state 8 after 5 s
        {0x8 | 0x1000, 1.05f, 7}, // kill with 0x1000: fades in 1 s
    };
    for (const Case& k : cases) {
        CMonsterUnit* m = new CMonsterUnit(Monster(10004));
        monsters_[10004] = m;
        ASSERT_NE(m->effectSet, nullptr);
        if (k.low != 0) {
            m->OnBodyConditionChanged(k.low, 0);
            EXPECT_EQ(m->state, k.stateAfterKill);
        }
        // Brackets the end from both sides, 0.15 s each way. For the silent monster that is alive
        // at 4.9 s and gone by 5.2 s, for the killed one alive at 0.9 s and gone by 1.2 s.
        Run(m, k.within - 0.15f, 0.05f);
        EXPECT_EQ(m->alive, 1) << k.low;
        Run(m, 0.3f, 0.05f);
        EXPECT_EQ(m->alive, 0) << k.low;
        // Deleted and erased together, so the next case can reuse the index and TearDown does not
        // find a stale pointer.
        delete m;
        monsters_.erase(10004);
    }
}

// A monster that starts vanishing (high 0x1) or is killed (low 0x8) is no lock-on target
// and no shot's target any longer; a vanishing bit it already had changes nothing.
TEST_F(OtherUnits, AVanishingOrKilledMonsterReleasesTheLockOnAndTheShotsAimedAtIt)
{
    struct Case {
        const char* what;
        uint32_t low, high;
    };
    const Case cases[] = {{"vanishing", 0, 0x1}, {"killed", 0x8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMonsterUnit* m = new CMonsterUnit(Monster(10005));
        monsters_[10005] = m;
        world_.lockOn = m;
        // The world is shared by the cases, so the record of the previous one has to go first.
        world_.released.clear();
        m->OnBodyConditionChanged(c.low, c.high);
        EXPECT_EQ(world_.lockOn, nullptr);
        // Checks that there is an entry and that the first is this monster, not how many there
        // are: a unit may be released more than once.
        ASSERT_FALSE(world_.released.empty());
        EXPECT_EQ(world_.released.front(), m);
        if (c.high != 0) {
            world_.released.clear();
            // The same vanishing bit again. Only a bit that was clear before counts, so a repeated
            // message must not release shots a second time.
            m->OnBodyConditionChanged(c.low, c.high);
            EXPECT_TRUE(world_.released.empty()) << "not newly set";
        }
        delete m;
        monsters_.erase(10005);
    }
}

TEST_F(OtherUnits, AMonsterKilledWithoutTheFadeBitFallsThenFades)
{
    CMonsterUnit* m = new CMonsterUnit(Monster(10004));
    monsters_[10004] = m;
    // The kill bit comes without 0x1000 this time, which leads to the fall of state 2 instead of
    // the quick fade of state 7.
    m->OnBodyConditionChanged(0x8, 0);
    EXPECT_EQ(m->state, 2);
    EXPECT_TRUE(MaskLow(m->GetBodyCondition()) & 0x9000);
    // The fall clock starts at -1: the wreck first rises for a second, then drops.
    const float y0 = m->position.y;
    Run(m, 1.0f, 0.05f);
    EXPECT_GT(m->position.y, y0);
    Run(m, 2.0f, 0.05f);
    EXPECT_LT(m->position.y, y0);
    // Lifts the ground above the wreck, so the next tick lands it, however far it has fallen.
    world_.ground = m->position.y + 100.0f;
    m->Tick();
    EXPECT_EQ(m->state, 3);
    // The fade takes 2.0 / 0.5 = 4 s, so the monster is still there after 3.9 s and gone by 4.2 s.
    Run(m, 3.9f, 0.05f);   // the wreck fades from 2.0 at 0.5 per second
    EXPECT_EQ(m->alive, 1);
    Run(m, 0.3f, 0.05f);
    EXPECT_EQ(m->alive, 0);
}

TEST_F(OtherUnits, MonsterHpHitFlashAndHideShow)
{
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));
    CMonsterUnit* m = monsters_[10003];
#pragma pack(push, 1)
    struct Hp {
        uint16_t index;
        uint16_t reserved;
        int32_t hp;
    };
#pragma pack(pop)
    Send(T_FC_MONSTER_CHANGE_HP, Bytes(Hp{10003, 0, 25}));
    // The three bits of 0xE000 show the damage and are worked out anew from each hit point report:
    // 25 sets two of them, nothing left sets all three, and 40 clears them again.
    EXPECT_EQ(MaskLow(m->GetBodyCondition()) & 0xE000, 0x6000u);
    Send(T_FC_MONSTER_CHANGE_HP, Bytes(Hp{10003, 0, -5}));
    // Hit points below zero are stored as 0, so a negative value never reaches the rest of the
    // unit.
    EXPECT_EQ(m->info.hp, 0);
    EXPECT_EQ(MaskLow(m->GetBodyCondition()) & 0xE000, 0xE000u);
    Send(T_FC_MONSTER_CHANGE_HP, Bytes(Hp{10003, 0, 40}));
    EXPECT_EQ(MaskLow(m->GetBodyCondition()) & 0xE000, 0u);

    m->hitFlash = 1;
    m->hitFlashClock = 1.0f;
    // The flash lasts longer than 0.3 s and no longer than 0.4 s. When it ends, the clock goes
    // back to 1.0, ready for the next hit.
    Run(m, 0.3f, 0.05f);
    EXPECT_EQ(m->hitFlash, 1);
    Run(m, 0.1f, 0.05f);
    EXPECT_EQ(m->hitFlash, 0);
    EXPECT_FLOAT_EQ(m->hitFlashClock, 1.0f);

    const uint8_t index[2] = {0x13, 0x27};   // 10003
    Send(T_FC_MONSTER_HIDE, std::vector<uint8_t>(index, index + 2));
    EXPECT_EQ(m->shown, 0);
    Send(T_FC_MONSTER_SHOW, std::vector<uint8_t>(index, index + 2));
    EXPECT_EQ(m->shown, 1);
}

TEST_F(OtherUnits, MonsterMovesBetweenReportsAndMovementType8Snaps)
{
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));
    CMonsterUnit* m = monsters_[10003];
    MonsterMoveInfo mm = {};
    mm.clientIndex = 10003;
    // Only x differs from the monster's place, so the gap is 20 and the speed 1.5 x 20 = 30 per
    // second. Half a second adds 15, from 200 to 215.
    mm.position[0] = 220;
    mm.position[1] = 80;
    mm.position[2] = 200;
    mm.forward[0] = 1000;
    Send(T_FC_MONSTER_MOVE_OK, Bytes(mm));
    // The report itself does not move the monster; it only sets the velocity that the ticks then
    // apply.
    EXPECT_FLOAT_EQ(m->position.x, 200.0f);
    Run(m, 0.5f, 0.05f);
    EXPECT_NEAR(m->position.x, 215.0f, 1.5f);   // 1.5 x the gap per second

    MonsterUnitInfo snapping = Monster(10008);
    snapping.moveType = 8;
    Send(T_FC_MONSTER_CREATED, Bytes(snapping));
    // The same report sent to a monster of movement type 8 puts it at 220 straight away, without a
    // tick.
    mm.clientIndex = 10008;
    Send(T_FC_MONSTER_MOVE_OK, Bytes(mm));
    EXPECT_FLOAT_EQ(monsters_[10008]->position.x, 220.0f);
}

TEST_F(OtherUnits, LockOnsAndDeletes)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    world_.sent.clear();
#pragma pack(push, 1)
    // The first twenty bytes play no part in this test; the two indices that decide follow them.
    struct Lock {
        uint8_t reserved[20];
        uint16_t first, second;
    };
#pragma pack(pop)
    Lock other = {};
    other.first = 60;
    other.second = 61;   // another player locked: nothing changes
    Send(T_FC_MOVE_LOCKON_OK, Bytes(other));
    EXPECT_EQ(c->lockOnMark, 0);
    EXPECT_TRUE(world_.sent.empty());
    Lock own = {};
    own.first = 60;
    // The second index is now the own one. The character is marked with 77 and becomes the own
    // lock-on target, and a message goes out with the pair the other way round, 77 and then 60.
    own.second = 77;
    Send(T_FC_MOVE_LOCKON_OK, Bytes(own));
    EXPECT_EQ(c->lockOnMark, 77);
    EXPECT_EQ(world_.lockOn, c);
    ASSERT_EQ(world_.sent.size(), 1u);
    EXPECT_EQ(world_.sent[0].second, (std::vector<uint8_t>{77, 0, 60, 0}));
    Send(T_FC_MOVE_UNLOCKON_OK, Bytes(own));
    EXPECT_EQ(c->lockOnMark, 0);

    // Render information in the city base is ignored; in the field it rebuilds.
    std::vector<uint8_t> render(48, 0);
    render[0] = 60;
    context_.gameState = 9;
    // Cleared by hand, so the flag shows whether the next message rebuilt the equipment.
    c->equipmentBuilt = 0;
    Send(T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, render);
    EXPECT_EQ(c->equipmentBuilt, 0);
    context_.gameState = 7;
    Send(T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, render);
    EXPECT_EQ(c->equipmentBuilt, 1);

    // An effect for an unknown index shows nothing; a known one gets an effect object.
    const uint8_t unknownEffect[8] = {99, 0, 0, 0, 1, 0, 0, 0};
    Send(T_FC_CHARACTER_SHOW_EFFECT_OK, std::vector<uint8_t>(unknownEffect, unknownEffect + 8));
    // A new effect becomes the root's first child, so comparing that one pointer is enough to
    // notice it.
    CNodeBase* before = world_.root.firstChild;
    const uint8_t knownEffect[8] = {60, 0, 0, 0, 1, 0, 0, 0};
    Send(T_FC_CHARACTER_SHOW_EFFECT_OK, std::vector<uint8_t>(knownEffect, knownEffect + 8));
    EXPECT_NE(world_.root.firstChild, before);

    const uint8_t del[2] = {60, 0};
    Send(T_FC_CHARACTER_DELETE_OTHER_INFO, std::vector<uint8_t>(del, del + 2));
    // The delete message only marks the character dead; the fixture still frees it.
    EXPECT_EQ(c->alive, 0);
}

// The own character's index (77 here) is one the show-effect message may name: the effect
// rides on the own craft's object.
TEST_F(OtherUnits, AnEffectShownOnTheOwnCharacterRidesOnTheOwnCraft)
{
    // On the stack and in neither unit map, so the handler can find it only through
    // context_.ownUnit.
    CObject3D own;
    own.position = Vec3(300.0f, 40.0f, -20.0f);
    context_.ownUnit = &own;
    const uint8_t ownEffect[8] = {77, 0, 0, 0, 0x16, 0xCC, 0x10, 0x00};   // 1100822
    Send(T_FC_CHARACTER_SHOW_EFFECT_OK, std::vector<uint8_t>(ownEffect, ownEffect + 8));
    CEffectObject* shown = dynamic_cast<CEffectObject*>(world_.root.firstChild);
    ASSERT_NE(shown, nullptr) << "an effect object for the own character";
    EXPECT_EQ(shown->effectNumber, 1100822);
    EXPECT_EQ(shown->parent, &own) << "carried by the own craft's object";
    EXPECT_FLOAT_EQ(shown->position.x, 300.0f);
    EXPECT_FLOAT_EQ(shown->position.z, -20.0f);
    // Taken off the root before `own` goes out of scope, or the root would be left with an effect
    // whose parent no longer exists.
    world_.root.RemoveChild(shown);
}

TEST_F(OtherUnits, ShortBodiesDoNothing)
{
    for (uint16_t type : {T_FC_CHARACTER_GET_OTHER_INFO_OK, T_FC_CHARACTER_GET_MONSTER_INFO_OK, T_FC_MOVE_OK,
                          T_FC_MONSTER_MOVE_OK, T_FC_MONSTER_CREATED, T_FC_MONSTER_CHANGE_HP,
                          T_FC_MONSTER_CHANGE_BODYCONDITION, T_FC_ITEM_UPDATE_ITEM_POS, T_FC_MOVE_ROLLING_OK}) {
        // One byte cannot hold even a unit index. Dispatch still returns true, because the type is
        // known and the message counts as handled.
        const std::vector<uint8_t> shortBody(1, 0x50);
        Send(type, shortBody);
        EXPECT_TRUE(UnitHandlers::Dispatch(context_, type, nullptr, 0));
    }
    EXPECT_TRUE(characters_.empty());
    EXPECT_TRUE(monsters_.empty());
    // Nothing is requested either: half an index must not be taken for an unknown unit.
    EXPECT_TRUE(world_.lists.empty());
}

TEST_F(OtherUnits, BazaarTitles)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    // Two bytes of index, the kind, then the title. With kind 0 the text is ignored and the title
    // stays empty.
    const uint8_t kindZero[] = {60, 0, 0, 'x', 'y'};
    SetBazaarTitle(context_.maps, kindZero, sizeof kindZero);
    EXPECT_EQ(c->bazaarKind, 0);
    EXPECT_EQ(c->bazaarTitle[0], '\0');
    std::vector<uint8_t> sell = {60, 0, 1};
    // The copy has to stop at the buffer's size and set the final zero itself, since the message
    // brings none.
    sell.insert(sell.end(), 60, 'a');   // no terminator, longer than the buffer
    SetBazaarTitle(context_.maps, sell.data(), int(sell.size()));
    EXPECT_EQ(c->bazaarKind, 1);
    EXPECT_EQ(std::strncmp(c->bazaarTitle, "[WTS] aaa", 9), 0);
    EXPECT_EQ(c->bazaarTitle[kBazaarTitleSize - 1], '\0');
    EXPECT_EQ(c->bazaarColour, 0xFF00u);
}

TEST_F(OtherUnits, RollingTurnsTheMatrixButNotTheUpVector)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    std::vector<uint8_t> roll(22, 0);
    roll[0] = 60;
    // A value other than zero at offset 20 makes it a roll to the left.
    roll[20] = 1;
    Send(T_FC_MOVE_ROLLING_OK, roll);
    EXPECT_EQ(c->rolling, 1);
    EXPECT_EQ(c->rollLeft, 1);
    Run(c, 0.2f, 0.1f);
    // The roll goes into the world matrix alone. The up vector stays upright, so code that needs
    // the visible tilt must read row 1 of the matrix.
    EXPECT_NEAR(c->up.y, 1.0f, 1e-4f);
    EXPECT_GT(std::fabs(c->worldMatrix.m[1][0]), 0.1f);   // the matrix up is rolled
    // After 1.2 s in all, the roll has finished by itself, with no closing message.
    Run(c, 1.0f, 0.1f);
    EXPECT_EQ(c->rolling, 0);
}

}  // namespace

namespace {

// A world that records the shots of the factory.
class ShotWorld : public FakeWorld {
public:
    void CreateShot(ShotKind kind, CUnitObject*, const AttackSlot& slot, const ItemInfo*) override
    {
        // Stores the side toggle as it stands when the shot is made, so two shots from one call
        // can show different sides.
        shots.push_back({kind, slot.sideToggle});
        times.push_back(clock);
    }
    int EffectReductionOption() override { return reduction; }
    float FrameRate() override { return fps; }
    std::vector<std::pair<ShotKind, int>> shots;
    std::vector<float> times;
    // The test moves this clock forward itself, in step with the time it gives TickAttacks;
    // nothing in the world advances it.
    float clock = 0.0f;
    int reduction = 0;
    float fps = 60.0f;
};

std::vector<uint8_t> AttackBody(uint8_t weaponSlot, uint32_t weapon, uint16_t target = 500, int16_t side = 0)
{
    // The message is the leading kAttackBodySize bytes of an AttackSlot, so the layout of the
    // first fields is the wire format. Moving a field there would change the message.
    AttackSlot a = {};
    a.attackerIndex = 10001;
    a.targetIndex = target;
    a.launchOffset[0] = side;
    a.weaponSlot = weaponSlot;
    a.weaponItemNumber = weapon;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&a);
    return std::vector<uint8_t>(b, b + kAttackBodySize);
}

TEST(UnitAttacks, BurstIntervalsByFlightType)
{
    const std::pair<uint8_t, float> cases[] = {{32, 0.1f}, {35, 0.15f}, {2, 0.2f},  {17, 0.2f}, {9, 0.25f},
                                               {24, 0.27f}, {11, 0.32f}, {6, 0.35f}, {31, 0.4f}, {1, 0.3f},
                                               {26, 0.3f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BurstShotInterval(c.first), c.second) << int(c.first);
    ItemInfo item = {};
    ParamFactor block = {};
    item.continuousFireCount = 250;
    block.standardContinuousFire = 100;   // 350 does not wrap into the byte
    // The sum of weapon and modifier is limited before it goes into a byte: 250 + 100 = 350 gives
    // 255, where plain wrapping would give 94. Below zero, 250 - 300 gives 0.
    EXPECT_EQ(ShotCountOf(item, block), 255);
    block.standardContinuousFire = -300;
    EXPECT_EQ(ShotCountOf(item, block), 0);
    item.multiShotCount = 200;
    block.standardMultiShot = 100;
    // The same limit for the shots per interval: 200 + 100 gives 255, not the 44 left after
    // wrapping.
    EXPECT_EQ(MultiShotCountOf(item, block), 255);
}

TEST(UnitAttacks, TheFactoryMakesShotsByFlightType)
{
    ShotWorld world;
    CUnitObject::world = &world;
    struct Case {
        uint8_t flightType;
        int16_t side;
        std::vector<std::pair<ShotKind, int>> shots;   // kind and the side toggle it left
    };
    // Type 7 fires two bullets, one for each side. For type 14 the sign of the side offset picks
    // the toggle: -1 leaves 1, and 1 leaves 0. The types with an empty list are handled without
    // creating a shot.
    const Case cases[] = {
        {1, 0, {{kShotBullet, 0}}},
        {7, 0, {{kShotBullet, 0}, {kShotBullet, 1}}},
        {13, 0, {{kShotBullet, 1}}},
        {14, -1, {{kShotTrackingPath, 1}}},
        {14, 1, {{kShotTrackingPath, 0}}},
        {20, -1, {{kShotPath, 0}}},
        {25, 0, {{kShotPath, 0}}},
        {105, 0, {{kShotEffect, 0}}},
        {26, 0, {}}, {28, 0, {}}, {31, 0, {}}, {102, 0, {}},
    };
    for (const Case& c : cases) {
        // A new unit for each case, so a toggle left by the case before cannot change the result.
        CUnitObject unit;
        unit.unitType = 3;
        ItemInfo item = {};
        item.flightType = c.flightType;
        AttackSlot slot = {};
        slot.launchOffset[0] = c.side;
        world.shots.clear();
        unit.FireShot(&slot, &item);
        EXPECT_EQ(world.shots, c.shots) << int(c.flightType);
    }
    // The world is a local variable; the static pointer must not outlive it.
    CUnitObject::world = nullptr;
}

TEST(UnitAttacks, ThirdPartySecondaryFireIsDroppedWhenEffectsAreReduced)
{
    ShotWorld world;
    world.items[7000110] = ItemInfo{};
    world.items[7000110].kind = 9;
    world.items[7000110].flightType = 1;
    world.items[7000110].continuousFireCount = 1;
    CUnitObject::world = &world;
    struct Case {
        int reduction;
        float fps;
        uint16_t target;
        bool shown;
    };
    // Either reason alone drops the shot: the reduction option, or a frame rate under 20, with
    // 20.0 itself still shown. The last case has both and still fires, because index 77 is the own
    // craft.
    const Case cases[] = {
        {0, 60.0f, 500, true}, {1, 60.0f, 500, false}, {0, 19.9f, 500, false},
        {0, 20.0f, 500, true}, {1, 10.0f, 77, true},   // aimed at the own craft: always
    };
    for (const Case& c : cases) {
        world.reduction = c.reduction;
        world.fps = c.fps;
        world.shots.clear();
        CUnitObject monster;
        monster.unitType = 3;
        const std::vector<uint8_t> body = AttackBody(150, 7000110, c.target);
        // No tick follows, so a shot of this weapon has to be created while the message is
        // handled.
        monster.OnBattleAttack(body.data(), int(body.size()));
        EXPECT_EQ(!world.shots.empty(), c.shown) << c.reduction << " " << c.fps << " " << c.target;
    }
    CUnitObject::world = nullptr;
}

TEST(UnitAttacks, ABurstFiresItsShotsApartAndWaitsForTheReattackTime)
{
    ShotWorld world;
    ItemInfo gun = {};
    gun.kind = 0;
    gun.flightType = 2;            // a burst type, 0.2 s between shots
    gun.continuousFireCount = 3;   // three shots per burst
    gun.multiShotCount = 1;        // one shot per interval
    gun.reattackTime = 2000;       // 2 s between bursts
    world.items[7000010] = gun;
    CUnitObject::world = &world;
    CUnitObject monster;
    monster.unitType = 3;
    const std::vector<uint8_t> body = AttackBody(5, 7000010);
    monster.OnBattleAttack(body.data(), int(body.size()));
    const float dt = 0.01f;
    // 3 s is longer than the re-attack time of 2 s. If a burst repeated by itself, more than three
    // shots would be counted.
    for (int i = 0; i < 300; ++i) {
        // The clock moves before the tick, so a shot made in that tick carries the time at its
        // end.
        world.clock += dt;
        monster.TickAttacks(dt, true);
    }
    ASSERT_GE(world.times.size(), 3u);
    EXPECT_NEAR(world.times[1] - world.times[0], 0.2f, 0.02f);
    EXPECT_NEAR(world.times[2] - world.times[1], 0.2f, 0.02f);
    EXPECT_EQ(world.shots.size(), 3u);   // one burst: the attack ended with its last shot
    // A report 1 s after the burst began waits for the 2-s re-attack time.
    world.clock = 0.0f;
    world.times.clear();
    CUnitObject second;
    second.unitType = 3;
    second.OnBattleAttack(body.data(), int(body.size()));
    // One second is enough for all three shots, the last of them about 0.4 s after the first.
    for (int i = 0; i < 100; ++i) {
        world.clock += dt;
        second.TickAttacks(dt, true);
    }
    ASSERT_EQ(world.times.size(), 3u);
    second.OnBattleAttack(body.data(), int(body.size()));
    // Goes on to 3 s. The waiting burst may start at 2 s and needs another 0.4 s, so all six shots
    // fall inside.
    for (int i = 0; i < 200; ++i) {
        world.clock += dt;
        second.TickAttacks(dt, true);
    }
    ASSERT_EQ(world.times.size(), 6u);
    // Slightly under 2 s, because the times are sums of many steps of 0.01 and carry their
    // rounding.
    EXPECT_GE(world.times[3], 1.98f);
    EXPECT_LT(world.times[3], 2.05f);
    CUnitObject::world = nullptr;
}

}  // namespace

namespace {

// Mines: triggering with its cooldown, victims, the delete and attack bodies, homing.
class Mines : public OtherUnits {
protected:
    MineDropBody Drop(uint16_t owner, int16_t x, int16_t y, int16_t z)
    {
        MineDropBody body = {};
        body.ownerIndex = owner;
        // Four different bytes, so a wrong byte order shows when a message is compared.
        body.uniqueNumber = 0x11223344;
        body.weaponItemNumber = 7000140;
        body.landing[0] = x;
        body.landing[1] = y;
        body.landing[2] = z;
        return body;
    }
    std::vector<std::vector<uint8_t>> Sent(uint16_t type) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : world_.sent)
            if (m.first == type)
                out.push_back(m.second);
        return out;
    }
    void Tick(CFieldDropObject& mine, float seconds, float dt = 0.1f)
    {
        world_.dt = dt;
        // Stops when the mine dies, since several tests tick past its end; the margin keeps
        // rounding from adding a tick.
        for (float t = 0.0f; t < seconds - 1e-4f && mine.alive; t += dt)
            mine.Tick();
    }
};

TEST_F(Mines, ADropAtTheOwnersPositionFacesForward)
{
    // Landing point and owner's position are the same, so there is no direction between them to
    // normalise. The mine must then fall back to +z instead of holding an invalid vector.
    CFieldDropObject mine(Drop(77, 0, 0, 0), context_.maps);
    EXPECT_EQ(mine.objectType, 8);
    EXPECT_FLOAT_EQ(mine.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(mine.reactionRange, 100.0f);   // no weapon record
}

// The reaction range is the weapon's with the own craft's modifiers (the owning client
// decides when its mine triggers), the weapon's alone without a craft.
TEST_F(Mines, TheReactionRangeAddsTheOwnCraftsModifierToTheWeapons)
{
    ItemInfo weapon = {};
    weapon.itemNumber = 7000140;
    weapon.kind = 11;
    weapon.reactionDistance = 150;
    world_.items[7000140] = weapon;
    // Built before a craft exists, so it shows the weapon's range alone.
    CFieldDropObject bare(Drop(77, 0, 0, 0), context_.maps);
    EXPECT_FLOAT_EQ(bare.reactionRange, 150.0f);
    CUnitObject craft;
    craft.unitType = 1;
    craft.paramFactor.reactionDistance = 60;
    world_.ownCraft = &craft;
    CFieldDropObject mine(Drop(77, 0, 0, 0), context_.maps);
    CFieldDropObject shown(0x55, 7000140, Vec3(10.0f, 0.0f, 10.0f), context_.maps);
    // The range is fixed in the constructor, so the checks below still see 150 + 60 = 210 after
    // the craft is gone. The pointer is cleared because the craft is a local variable.
    world_.ownCraft = nullptr;
    EXPECT_FLOAT_EQ(mine.reactionRange, 210.0f);
    EXPECT_FLOAT_EQ(shown.reactionRange, 210.0f);
    world_.items.erase(7000140);
}

TEST_F(Mines, AnEnemyInRangeTriggersOncePerCooldown)
{
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));   // at (200, 80, 200)
    CFieldDropObject mine(Drop(77, 0, 0, 0), context_.maps);
    mine.position = Vec3(230.0f, 80.0f, 200.0f);         // 30 away, inside 100
    // Set by hand so that the mine is armed at once, without a flight to its landing point.
    mine.landed = 1;
    world_.ownPosition = Vec3(100.0f, 0.0f, 100.0f);
    world_.sent.clear();
    Tick(mine, 0.2f);
    auto attacks = Sent(T_FC_BATTLE_MINE_ATTACK);
    ASSERT_EQ(attacks.size(), 1u);
    MineAttackBody body;
    ASSERT_EQ(attacks[0].size(), 16u);
    std::memcpy(&body, attacks[0].data(), 16);
    EXPECT_EQ(body.uniqueNumber, 0x11223344u);
    EXPECT_EQ(body.victimIndex, 10003);
    // The position sent is the victim's 200, not the mine's 230.
    EXPECT_EQ(body.position[0], 200);
    EXPECT_EQ(body.dummyIndex, 0u);
    // Brings the total to 2.0 s, when the cooldown still holds; with 0.4 s more it has run out and
    // the same monster triggers again.
    Tick(mine, 1.8f);
    EXPECT_EQ(Sent(T_FC_BATTLE_MINE_ATTACK).size(), 1u);   // the 2-s cooldown
    Tick(mine, 0.4f);
    EXPECT_EQ(Sent(T_FC_BATTLE_MINE_ATTACK).size(), 2u);
}

TEST_F(Mines, CharactersFlaggedOnlyAsMonstersAreVictimsOnlyWhenLockedOn)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));   // at (100, 50, 100)
    COtherCharacter* c = characters_[60];
    // The character's flag 16 shares no bit with the own flags of 8, so being ten units away is
    // not enough to make it a victim.
    c->enemyFlags = 16;
    world_.ownEnemyFlags = 8;
    CFieldDropObject mine(Drop(77, 0, 0, 0), context_.maps);
    mine.position = Vec3(110.0f, 50.0f, 100.0f);
    mine.landed = 1;
    world_.sent.clear();
    Tick(mine, 0.2f);
    EXPECT_TRUE(Sent(T_FC_BATTLE_MINE_ATTACK).empty());
    // The exception needs the lock-on, and here the world also answers that the character may be
    // attacked.
    world_.lockOn = c;
    world_.attackable = true;
    Tick(mine, 0.2f);
    EXPECT_EQ(Sent(T_FC_BATTLE_MINE_ATTACK).size(), 1u);
}

TEST_F(Mines, TheOwnerReportsAnExpiredMineWithTheRawDeleteMessage)
{
    CFieldDropObject mine(Drop(77, 10, 20, 30), context_.maps);
    mine.position = Vec3(10.0f, 20.0f, 30.0f);
    mine.landed = 1;
    // Less than one tick of 0.1 s, so the mine expires on the first one.
    mine.lifetime = 0.05f;
    world_.sent.clear();
    Tick(mine, 0.3f);
    EXPECT_EQ(mine.alive, 0);
    const auto deletes = Sent(T_FC_ITEM_DELETE_DROP_ITEM);
    ASSERT_EQ(deletes.size(), 1u);
    // With its type, the message is 14 bytes: number, position and two zero bytes.
    std::vector<uint8_t> whole = {0x17, 0x39};
    // SendField gets the body without its type, so the test puts the two type bytes in front to
    // check the complete message.
    whole.insert(whole.end(), deletes[0].begin(), deletes[0].end());
    EXPECT_EQ(whole, (std::vector<uint8_t>{0x17, 0x39, 0x44, 0x33, 0x22, 0x11, 10, 0, 20, 0, 30, 0, 0, 0}));
    // The number is given up once the mine is reported, so a later message with the old number
    // cannot match this one.
    EXPECT_EQ(mine.uniqueNumber, 0xFFFFFFFFu);
}

TEST_F(Mines, AMineHomesOnItsVictimAndReportsTheHit)
{
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));   // at (200, 80, 200)
    ItemInfo weapon = {};
    weapon.itemNumber = 7000140;
    weapon.kind = 11;
    weapon.explosionRadius = 20;
    world_.items[weapon.itemNumber] = weapon;
    CFieldDropObject mine(Drop(77, 0, 0, 0), context_.maps);
    // 50 away from the monster and outside the explosion radius of 20, so the mine must travel
    // before it can hit.
    mine.position = Vec3(150.0f, 80.0f, 200.0f);
    mine.landed = 1;
    // Keeps the mine from triggering by itself while the test follows the attack.
    mine.triggerCooldown = 5.0f;
    MineAttackBody ok = {0x11223344, {0, 0, 0}, 10003, 0};
    mine.OnMineAttackOk(ok);
    // State 7 is the chase and 8 the hit, in which the mine waits for its effects to finish before
    // it goes.
    EXPECT_EQ(mine.mineState, 7);
    world_.sent.clear();
    Tick(mine, 1.0f, 0.05f);
    EXPECT_EQ(mine.mineState, 8);
    const auto finds = Sent(T_FC_BATTLE_MINE_ATTACK_FIND);
    ASSERT_EQ(finds.size(), 1u);
    // The victim's index follows four bytes of number and six of position, so it starts at byte
    // 10: 0x2713 is 10003.
    EXPECT_EQ(finds[0][10], 0x13);   // 10003
    EXPECT_EQ(finds[0][11], 0x27);
    EXPECT_EQ(mine.uniqueNumber, 0xFFFFFFFFu);
    Tick(mine, 0.1f);
    EXPECT_EQ(mine.alive, 0);   // no effects left to finish

    // An attack answer naming a monster that is not there removes the mine.
    CFieldDropObject other(Drop(77, 0, 0, 0), context_.maps);
    MineAttackBody missing = {0x11223344, {0, 0, 0}, 10999, 0};
    other.OnMineAttackOk(missing);
    EXPECT_EQ(other.alive, 0);
}

TEST_F(Mines, AMineWhoseOwnerIsGoneIsRemoved)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    CFieldDropObject mine(Drop(60, 0, 0, 0), context_.maps);
    EXPECT_FLOAT_EQ(mine.startPoint.x, 100.0f);   // from its owner
    Tick(mine, 0.1f);
    EXPECT_EQ(mine.alive, 1);
    // Deleting and erasing belong together: with only the delete, the map would still offer the
    // freed owner to the mine and to TearDown.
    delete characters_[60];
    characters_.erase(60);
    Tick(mine, 0.1f);
    EXPECT_EQ(mine.alive, 0);
}

}  // namespace

namespace {

TEST_F(OtherUnits, ACloakedEnemyIsHiddenAndAFriendTranslucent)
{
    ItemInfo cloak = {};
    cloak.itemNumber = 7820100;
    cloak.options[1].code = 172;
    cloak.options[2].code = 144;
    world_.items[cloak.itemNumber] = cloak;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));   // same influence
    OtherCharacterInfo enemyInfo = Character(61, 1002);
    enemyInfo.influence = 4;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(enemyInfo));
    COtherCharacter* friendly = characters_[60];
    COtherCharacter* enemy = characters_[61];
    world_.lockOn = enemy;
    world_.ownCloaked = 1;
    // Both use the same skill and get the same visibility mode. Only the relation to the player
    // decides the alpha: 135 for a friend, 0 for an enemy.
    friendly->OnSkillUsed(cloak.itemNumber);
    enemy->OnSkillUsed(cloak.itemNumber);
    EXPECT_EQ(friendly->visibilityMode, 2);
    EXPECT_EQ(friendly->alpha, 135);
    EXPECT_EQ(enemy->visibilityMode, 2);
    EXPECT_EQ(enemy->alpha, 0);
    // A hidden enemy cannot remain the target, so the lock-on set above must be gone.
    EXPECT_EQ(world_.lockOn, nullptr);
    EXPECT_EQ(world_.cancelledCodes, std::vector<uint32_t>{144});   // only the hostile one ends the own cloak
    // The breaking skill's number goes with the code, for the cancel requests it causes.
    EXPECT_EQ(world_.cancelledBySkills, std::vector<uint32_t>{7820100});
    enemy->OnSkillCancelled(cloak.itemNumber);
    // Cancelling puts back all that the cloak changed: the mode, the full alpha of 255 and the
    // flag.
    EXPECT_EQ(enemy->visibilityMode, 0);
    EXPECT_EQ(enemy->alpha, 255);
    EXPECT_EQ(enemy->cloaked, 0);
}

}  // namespace

namespace {

// Another character's draw: a near model (variant 2) shines, a character on foot draws its
// avatar without shine, and a cloaked gear takes up the cloak of the frame's relation
// before it is drawn (a friend who becomes an enemy vanishes at the next draw).
TEST_F(OtherUnits, ACharactersDrawShinesNearDrawsItsAvatarOnFootAndReappliesTheCloak)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    struct Case {
        int32_t variant;
        int32_t characterMode;
        std::vector<std::string> draws;
    };
    // Variant 2 wraps the draw in specular on and off. On foot the shine is switched off just
    // before the avatar, which is why the third case lists it twice; the avatar also replaces the
    // normal draw.
    const Case cases[] = {
        {0, 0, {"draw"}},
        {2, 0, {"specular on", "draw", "specular off"}},
        {2, 1, {"specular on", "specular off", "avatar", "specular off"}},
        {0, 1, {"specular off", "avatar"}},
    };
    for (const Case& k : cases) {
        c->variant = k.variant;
        c->characterMode = k.characterMode;
        world_.draws.clear();
        c->Render();
        EXPECT_EQ(world_.draws, k.draws) << k.variant << " " << k.characterMode;
    }
    c->variant = 0;
    c->characterMode = 0;

    c->ApplyInvisibility();   // a friend: translucent
    world_.drawnAlpha.clear();
    c->Render();
    world_.lockOn = c;
    // Changes the relation while the cloak is on. The alpha of 0 is read at the following draw, so
    // Render has to work out the cloak again before it draws.
    c->SetEnemyFlag(1, 1);    // a duel begins
    c->Render();
    EXPECT_EQ(world_.drawnAlpha, (std::vector<int>{135, 0}));
    EXPECT_EQ(world_.lockOn, nullptr) << "a hidden character is no lock-on target";
}

// The armour's colour value picks the model's colour variant: its last two digits, 1 for
// a value ending in 00, 0 (the model's own) without a value.
TEST_F(OtherUnits, TheArmoursColourValuePicksTheColourVariant)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));
    COtherCharacter* c = characters_[60];
    // The remainder by 100 decides: 102 gives 2 and 1299 gives 99, while 300 leaves 0 and becomes
    // 1. A value of 0 is the one case that stays 0.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {102, 2}, {300, 1}, {1299, 99}};
    for (const auto& k : cases) {
        c->info.render[kRenderArmourColour] = k.first;
        EXPECT_EQ(c->ArmourColourIndex(), k.second) << k.first;
    }
}

TEST_F(OtherUnits, FirePointsFollowTheWorldMatrixAndTheirMirrors)
{
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(60, 1001)));   // at (100, 50, 100), facing +z
    COtherCharacter* c = characters_[60];
    c->secondaryAttack.muzzle[0] = 3.0f;
    c->secondaryAttack.muzzle[1] = 1.0f;
    c->primaryAttack.muzzle[0] = 2.0f;
    // The tick works out the fire points from the offsets and the world matrix, so the offsets
    // must be set before it.
    c->Tick();
    // Facing +z with up +y, the side (x) axis stays x: mirrors swap the side.
    EXPECT_NEAR(c->secondaryMuzzle.x, 103.0f, 1e-3f);
    EXPECT_NEAR(c->secondaryMuzzle.y, 51.0f, 1e-3f);
    // The launcher is the muzzle mirrored in x: 100 + 3 = 103 on one side, 100 - 3 = 97 on the
    // other.
    EXPECT_NEAR(c->secondaryLauncher.x, 97.0f, 1e-3f);
    EXPECT_NEAR(c->primaryMuzzle.x, 102.0f, 1e-3f);
    EXPECT_NEAR(c->primaryMuzzle.z, c->position.z + 5.0f, 1e-3f);   // five ahead
    EXPECT_NEAR(c->primaryLauncher.x, 98.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(OtherUnits, AGroundMonsterStandsOnTheTerrainAndBrigadesAreAskedFor)
{
    MonsterUnitInfo info = Monster(10003);
    info.bodyLow = 0x4;   // on the ground
    Send(T_FC_MONSTER_CREATED, Bytes(info));
    CMonsterUnit* m = monsters_[10003];
    EXPECT_EQ(m->state, 5);
    // A slope normal of length 1, since 0.8 x 0.8 + 0.6 x 0.6 = 1. The monster's up vector must
    // become exactly this, and its forward must be turned to lie at a right angle to it.
    world_.terrainNormal = Vec3(0.0f, 0.8f, 0.6f);
    m->Tick();
    EXPECT_NEAR(m->up.y, 0.8f, 1e-4f);
    EXPECT_NEAR(m->up.z, 0.6f, 1e-4f);
    EXPECT_NEAR(Vec3Dot(m->direction, m->up), 0.0f, 1e-4f);   // forward lies in the slope

    OtherCharacterInfo withBrigade = Character(60, 1001);
    withBrigade.brigadeNumber = 4242;
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(withBrigade));
    Send(T_FC_CHARACTER_GET_OTHER_INFO_OK, Bytes(Character(61, 1002)));   // no brigade: nothing asked
    // One entry for two characters: a brigade number of zero asks for nothing.
    EXPECT_EQ(world_.brigades, std::vector<uint32_t>{4242});
}

// A monster with its record is drawn in the lights of its rule: the own craft's lamp too
// while the radar is worn and it is night or the map has no ground, then only the sun's
// light again; one without its record just goes to the draw.
TEST_F(OtherUnits, AMonsterIsLitByTheOwnLampByItsRule)
{
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10003)));
    CMonsterUnit* m = monsters_[10003];
    ASSERT_NE(m->record, nullptr);
    struct Case {
        bool radar, night, terrain, lamp;
    } cases[] = {
        {true, true, true, true},     // night
        {true, false, false, true},   // no ground
        {true, true, false, true},
        {true, false, true, false},   // day over ground
        {false, true, false, false},  // no radar
    };
    for (const Case& c : cases) {
        world_.radarWorn = c.radar;
        world_.night = c.night;
        world_.terrain = c.terrain;
        world_.draws.clear();
        m->Render();
        // The closing "lights 0" matters whether or not the lamp was on: what is drawn next must
        // not inherit the lamp.
        EXPECT_EQ(world_.draws, (std::vector<std::string>{c.lamp ? "lights 0 1" : "lights 0", "draw", "lights 0"}))
            << c.radar << c.night << c.terrain;
    }
    // The world knows a single monster number, so this one has no record. The unit is created all
    // the same, and code using `record` must allow for null.
    Send(T_FC_MONSTER_CREATED, Bytes(Monster(10004, kMonsterNumber + 1)));
    CMonsterUnit* unknown = monsters_[10004];
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(unknown->record, nullptr);
    world_.draws.clear();
    unknown->Render();
    EXPECT_EQ(world_.draws, std::vector<std::string>{"draw"});
}

}  // namespace

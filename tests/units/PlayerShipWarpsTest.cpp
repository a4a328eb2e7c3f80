// The craft's warp gates, warp-object paths, return-to-city offer and warp resets
// natively: event objects from a table, tracks from keys, boxes and messages recorded.
#include "SkillTestFixture.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"
#include "world/TerrainQueries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One recorded message box. The two numeric arguments that follow the kind in AddMessageBox are
// dropped, so no test can check them.
struct Box {
    std::string text;
    int kind;
};

// Answers the craft's questions from tables a test fills beforehand and records the calls the
// craft makes, so a test sets up the world, runs one ship method and then reads the records.
class WarpHost : public SkillCraftHost {
public:
    // Because a handle is an entry's address, the vector must not reallocate once objects are in
    // it. WarpFixture reserves 16 entries for that reason; a 17th could leave the earlier handles
    // dangling.
    std::vector<EventObjectView> objects;   // handles are the addresses of these entries
    std::vector<EventObjectView> gates;
    // The value is the distance of the last key down -z, and a name absent from the map means that
    // the track does not exist.
    std::map<std::string, int> trackLength;   // names of the tracks there are
    std::vector<Box> boxes;
    std::vector<std::pair<const void*, uint32_t>> objectConditions;
    std::vector<std::pair<int, const void*>> objectEffects;
    std::vector<int> objectEvents;
    std::vector<int> stoppedSounds;
    int away = 1;
    int deadNotifyCleared = 0;
    bool tutorial = false;
    bool questMove = false;
    uint32_t questIndex = 0;
    int setViews = 0;

    // The host keeps no pointer to the track it creates, so releasing it is up to the caller. An
    // unknown name gives null, which lets a test decide which paths can start.
    CCinemaTrack* CreateCinemaTrack(const char* name) override
    {
        auto it = trackLength.find(name);
        if (it == trackLength.end())
            return nullptr;
        CCinemaTrack* track = new CCinemaTrack;
        // The end is included: a length of 400 gives five keys, at z 0, -100, -200, -300 and -400.
        for (int i = 0; i <= it->second; i += 100) {
            CinemaKey key;
            key.position = Vec3(0, 0, -float(i));
            // This is a point one unit beyond the key, not a unit direction: the key at z -100
            // gets z -101 here and z -160 in extra.
            key.heading = Vec3(0, 0, -float(i) - 1.0f);
            key.up = Vec3(0, 1, 0);
            key.extra = Vec3(0, 0, -float(i) - 60.0f);
            key.speed = 200.0f;
            key.turnFactor = 2.0f;
            track->AddKey(key);
        }
        return track;
    }
    // Matches by address alone and looks only in objects, not in gates. On a miss the output is
    // left untouched.
    bool DescribeEventObject(const void* handle, EventObjectView* out) override
    {
        for (const EventObjectView& o : objects)
            if (o.handle == handle) {
                *out = o;
                return true;
            }
        return false;
    }
    // The comparison is strict, so of two objects equally far away the one added first wins.
    bool FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out) override
    {
        const EventObjectView* best = nullptr;
        for (const EventObjectView& o : objects)
            if (o.eventIndex == eventIndex &&
                (best == nullptr || Vec3Length(o.position - at) < Vec3Length(best->position - at)))
                best = &o;
        if (best != nullptr)
            *out = *best;
        return best != nullptr;
    }
    // Takes the first match in the order of adding, not the nearest one. An object exactly at the
    // radius still counts.
    bool FindEventObjectInRange(int type, const Vec3& at, float radius, EventObjectView* out) override
    {
        for (const EventObjectView& o : objects)
            if (o.eventType == type && Vec3Length(o.position - at) <= radius) {
                *out = o;
                return true;
            }
        return false;
    }
    // The first gate in the list within the radius is returned, so with several gates in reach the
    // order of adding would decide.
    bool FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out) override
    {
        for (const EventObjectView& g : gates)
            if (Vec3Length(g.position - at) <= radius) {
                *out = g;
                return true;
            }
        return false;
    }
    // Walks the table backwards, so among several objects of type 1 the one added last is found.
    bool LastEventObjectOfType1(EventObjectView* out) override
    {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (it->eventType == 1) {
                *out = *it;
                return true;
            }
        return false;
    }
    void AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t) override
    {
        objectConditions.push_back({handle, low});
    }
    void AddEffectOnObject(int number, const void* handle) override { objectEffects.push_back({number, handle}); }
    void RequestObjectEvent(int number) override { objectEvents.push_back(number); }
    void AddMessageBox(const char* text, int kind, uint32_t, uint32_t) override { boxes.push_back({text, kind}); }
    int AwayFromHomeCity(uint8_t, uint16_t) override { return away; }
    void ClearDeadNotify() override { ++deadNotifyCleared; }
    bool TutorialActive() override { return tutorial; }
    void StopSound(int number) override { stoppedSounds.push_back(number); }
    // The index is written even when the answer is false, so only the return value tells whether a
    // move is pending.
    bool PendingQuestMapMove(uint32_t* index) override
    {
        *index = questIndex;
        return questMove;
    }
    void CameraSetView(const Vec3&, const Vec3&, float, float) override { ++setViews; }
    void CameraSetLookAt(const Vec3&, const Vec3&, const Vec3&) override {}
    void CenterCursor() override {}
};

// The host is declared before the ship, so it is built first and destroyed last, and the ship's
// raw host pointer stays valid for the ship's whole life.
struct WarpFixture {
    WarpHost host;
    CPlayerShip ship;
    WarpFixture()
    {
        ship.host = &host;
        ship.clientIndex = 12;
        ship.SetPos(Vec3(500, 200, 500));
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        // The matrix is built from the position, direction and up vector, so it has to come after
        // the three setters. A test that moves the craft later must rebuild it if it needs the
        // matrix.
        ship.SetWorldMatrix(MatObjectWorld(ship.Pos(), ship.Dir(), ship.UpVec()));
        ship.engineBoostBase = 86.0f;
        ship.bodyCondition = 0x4;   // landed: the airborne reaction answers with 0x80
        // Keeps handles and the references returned by AddObject valid while a test adds up to 16
        // objects.
        host.objects.reserve(16);
    }
    // The target is the event index of the linked object, not a handle. A link is complete only if
    // another object carries that index.
    EventObjectView& AddObject(int type, int index, int target, const Vec3& at, int number = 0)
    {
        EventObjectView o;
        o.position = at;
        o.vector = Vec3(0, 1, 0);
        o.eventType = static_cast<uint8_t>(type);
        o.eventIndex = index;
        o.targetEventIndex = target;
        o.objectNumber = number;
        host.objects.push_back(o);
        // The handle can be set only after the push, since it must be the address of the stored
        // copy and not of the local object.
        host.objects.back().handle = &host.objects.back();
        return host.objects.back();
    }
};

}  // namespace

TEST(ShipWarps, TheGateBodyIsTwentyFourBytes)
{
    uint8_t body[24];
    BuildGateConditionBody(body, 3003500, Vec3(1234.9f, -56.7f, 40000.0f), 8);
    // Numbers are little endian: 3003500 is 0x2DD46C, sent as 6C D4 2D 00. Coordinates lose their
    // fraction toward zero, so -56.7 becomes -56 (C8 FF), and 40000 is capped at 32767 (FF 7F).
    // The condition 8 starts at byte 16, after six zero bytes.
    const uint8_t expected[24] = {0x6C, 0xD4, 0x2D, 0x00,   // 3003500
                                  0xD2, 0x04,               // 1234
                                  0xC8, 0xFF,               // -56
                                  0xFF, 0x7F,               // saturated
                                  0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(body, body + 24), std::vector<uint8_t>(expected, expected + 24));
}

TEST(ShipWarps, EnteringAGateStartsItsPathOpensTheGateAndTellsTheServer)
{
    WarpFixture f;
    // The track name is the number later found in effectState, padded to eight digits: 1000003
    // becomes 01000003.
    f.host.trackLength["01000003"] = 400;
    f.host.trackLength["08000004"] = 200;
    EventObjectView& touched = f.AddObject(8, 5, 6, Vec3(500, 200, 520));
    f.AddObject(1, 6, 0, Vec3(500, 200, 900));
    EventObjectView gate;
    // The copy in gates keeps this local's address as its handle, which stays valid because the
    // local lives until the test ends.
    gate.handle = &gate;
    gate.position = Vec3(510.6f, 190.2f, 700.0f);
    gate.objectNumber = 3003500;
    f.host.gates.push_back(gate);
    f.ship.touchedEventObject = const_cast<void*>(touched.handle);
    f.ship.EnterWarpGate();
    EXPECT_EQ(f.ship.specialMoveActive, 1);
    EXPECT_EQ(f.ship.effectState, 1000003);
    EXPECT_NE(f.ship.pathTrack, nullptr);
    EXPECT_EQ(f.ship.cameraTrackActive, 1);
    EXPECT_EQ(f.host.sounds, std::vector<int>{82});
    // The assertion stops the test here if nothing was recorded, since the next line indexes the
    // first entry.
    ASSERT_EQ(f.host.objectConditions.size(), 1u);
    EXPECT_EQ(f.host.objectConditions[0].second, 8u);
    const auto sent = f.host.OfType(T_FC_OBJECT_CHANGE_BODYCONDITION);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].body.size(), 24u);
    EXPECT_EQ(BodyValue<uint32_t>(sent[0].body, 0), 3003500u);
    // The gate stands at x 510.6 and y 190.2, so 510 and 190 show that the body carries the gate's
    // own position with the fractions cut off, not the craft's.
    EXPECT_EQ(BodyValue<int16_t>(sent[0].body, 4), 510);
    EXPECT_EQ(BodyValue<int16_t>(sent[0].body, 6), 190);
    EXPECT_EQ(BodyValue<int16_t>(sent[0].body, 8), 700);
    // Read as eight bytes, so that stray bits in the upper half of the condition would show up
    // too.
    EXPECT_EQ(BodyValue<uint64_t>(sent[0].body, 16), 8u);
    // The craft was turned towards the gate's end before its path started.
    EXPECT_FLOAT_EQ(f.ship.speed, 86.0f);
    EXPECT_EQ(f.ship.throttleMode, 1);
}

TEST(ShipWarps, AGateWithoutItsLinkedObjectOnlySetsSpeedAndTheAirborneReaction)
{
    WarpFixture f;
    f.host.trackLength["01000003"] = 400;
    // No object has event index 99, so the link leads nowhere. The track does exist, which leaves
    // the missing link as the only reason for the path not to start.
    EventObjectView& touched = f.AddObject(8, 5, 99, Vec3(500, 200, 520));
    f.ship.touchedEventObject = const_cast<void*>(touched.handle);
    f.ship.EnterWarpGate();
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_EQ(f.ship.pathTrack, nullptr);
    EXPECT_TRUE(f.host.sent.empty());
    EXPECT_FLOAT_EQ(f.ship.speed, 86.0f);
    EXPECT_EQ(f.ship.throttleMode, 1);
    EXPECT_EQ(f.ship.bodyCondition & 0x80, 0x80u) << "a landed craft answers the airborne reaction with 0x80";
}

TEST(ShipWarps, NoGateWithinReachStillStartsThePathWithoutAMessage)
{
    WarpFixture f;
    f.host.trackLength["01000003"] = 400;
    EventObjectView& touched = f.AddObject(8, 5, 6, Vec3(500, 200, 520));
    f.AddObject(1, 6, 0, Vec3(500, 200, 900));
    // This gate is more than 6000 units from the craft. The path depends on the linked object
    // alone, while the sound and the message need a gate in reach.
    EventObjectView far;
    far.position = Vec3(5000, 0, 5000);
    f.host.gates.push_back(far);
    f.ship.touchedEventObject = const_cast<void*>(touched.handle);
    f.ship.EnterWarpGate();
    EXPECT_EQ(f.ship.effectState, 1000003);
    EXPECT_TRUE(f.host.OfType(T_FC_OBJECT_CHANGE_BODYCONDITION).empty());
    EXPECT_TRUE(f.host.sounds.empty());
}

TEST(ShipWarps, AWarpObjectPathRunsFromTheFirstObjectTowardsItsLink)
{
    WarpFixture f;
    f.host.trackLength["01000002"] = 600;
    f.host.trackLength["08000003"] = 200;
    // The object lies 5 units from the craft (3 in x, 4 in z) and links to event index 8, the
    // object added next.
    EventObjectView& first = f.AddObject(2, 7, 8, Vec3(503, 200, 504));
    f.AddObject(3, 8, 0, Vec3(500, 200, 900));
    f.ship.StartWarpObjectPath(0);
    EXPECT_EQ(f.ship.effectState, 1000002);
    EXPECT_EQ(f.ship.specialMoveActive, 1);
    // This equals the distance from the craft at z 500 to the linked object at z 900. Measured
    // from the first object it would be about 396, although warpPathStart is that object's
    // position.
    EXPECT_FLOAT_EQ(f.ship.warpPathDistance, 400.0f);
    EXPECT_FLOAT_EQ(f.ship.warpPathStart.x, 503.0f);
    ASSERT_EQ(f.host.objectEffects.size(), 1u);
    EXPECT_EQ(f.host.objectEffects[0].first, 1100011);
    EXPECT_EQ(f.host.objectEffects[0].second, first.handle);
    EXPECT_EQ(f.host.setViews, 1);
    EXPECT_EQ(f.ship.cameraTrackActive, 1);
    EXPECT_FLOAT_EQ(f.ship.speed, 86.0f);
}

TEST(ShipWarps, NoWarpObjectNearbyDoesNothingAtAll)
{
    WarpFixture f;
    f.host.trackLength["01000002"] = 600;
    f.AddObject(1, 7, 8, Vec3(530, 200, 500));   // 30 away
    // An unusual speed shows that nothing was touched. A gate with a broken link still sets the
    // speed to 86, but here even that must not happen.
    f.ship.speed = 12.0f;
    f.ship.StartWarpObjectPath(1);
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_FLOAT_EQ(f.ship.speed, 12.0f);
    EXPECT_EQ(f.host.setViews, 0);
}

TEST(ShipWarps, AdvancingAnUnarmedPathChangesNothing)
{
    WarpFixture f;
    f.ship.warpPathStage = 1;
    f.ship.warpPathArmed = 0;
    f.ship.SetState(0);
    EXPECT_EQ(f.ship.AdvanceWarpPath(), 0);
    EXPECT_EQ(f.ship.warpPathStage, 1);
    EXPECT_EQ(f.ship.moveState, 0);
    // Now the path is armed, so the refusals that follow come from the stage alone: 0 and 5 are
    // both outside the stages that can advance.
    f.ship.warpPathArmed = 1;
    f.ship.warpPathStage = 0;
    EXPECT_EQ(f.ship.AdvanceWarpPath(), 0);
    f.ship.warpPathStage = 5;
    EXPECT_EQ(f.ship.AdvanceWarpPath(), 0);
}

TEST(ShipWarps, StageOneAdvancesToTheHangarArrivalByTwoHops)
{
    WarpFixture f;
    EventObjectView& start = f.AddObject(10, 20, 21, Vec3(0, 0, 0));
    f.AddObject(11, 21, 22, Vec3(100, 0, 0));
    f.ship.pathStartObject = const_cast<void*>(start.handle);
    f.ship.warpPathStage = 1;
    f.ship.warpPathArmed = 1;
    EXPECT_EQ(f.ship.AdvanceWarpPath(), 1);
    EXPECT_EQ(f.ship.warpPathStage, 2);
    EXPECT_EQ(f.ship.moveState, 4);
    EXPECT_EQ(f.ship.touchedEventObject, start.handle);
    // The start object (20) links to 21, and object 21 links to 22, so 22 is the second hop. No
    // object with index 22 is needed, as only the number is kept.
    EXPECT_EQ(f.ship.warpPathNextIndex, 22);
    // Advancing uses up the armed flag, so one arming carries the path through a single stage.
    EXPECT_EQ(f.ship.warpPathArmed, 0);
    EXPECT_EQ(f.ship.inputBlocked, 1);
    EXPECT_EQ(f.ship.pathArrived, 1);
}

TEST(ShipWarps, StageThreeEndsThePathAsksForTheObjectEventAndTheQuestMapMove)
{
    WarpFixture f;
    f.AddObject(1, 30, 0, Vec3(0, 0, 0), 3001501);
    f.AddObject(1, 31, 0, Vec3(10, 0, 0), 3001502);
    f.host.questMove = true;
    // Four different bytes make the byte order visible: the message body must be 4, 3, 2, 1,
    // lowest byte first.
    f.host.questIndex = 0x01020304;
    f.ship.warpPathStage = 3;
    f.ship.warpPathArmed = 1;
    f.ship.warpPathActive = 1;
    f.ship.SetState(4);
    EXPECT_EQ(f.ship.AdvanceWarpPath(), 1);
    EXPECT_EQ(f.ship.warpPathStage, 4);
    EXPECT_EQ(f.ship.moveState, 0);
    EXPECT_EQ(f.ship.warpPathActive, 0);
    const auto moves = f.host.OfType(T_FC_QUEST_MOVE_QUEST_MAP);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].body, (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(f.host.objectEvents, std::vector<int>{3001502}) << "the last event object of type 1";
}

TEST(ShipWarps, TheReturnToCityBoxesFollowHomeNumberInfluenceAndState)
{
    // One case of the table: away and home feed the host (home goes into mapKind), state and
    // influence go to the ship, and the rest is expected. A nonzero clears also means that
    // deadNoRevival must drop to 0.
    struct Row {
        const char* name;
        int away, home, state;
        uint8_t influence;
        int kind;
        const char* text;
        int clears;
    };
    // The two texts differ in more than one word, Previous Map against Present map, and the
    // comparison is exact, so the capital letter matters.
    const char* previous = "Would you like to return to your home city? (Accept: City, Cancel: Previous Map)";
    const char* present = "Would you like to return to your home city? (Accept: City, Cancel: Present map)";
    // The first rows show which rule wins: being at home comes before the map number, and state 14
    // before the event map. The influence then chooses the text, so influence 4 gives a different
    // offer on 1500 than on 2500.
    const Row rows[] = {
        {"at home", 0, 1500, 3, 4, 90, "Returning to city.", 0},
        {"crashed away", 1, 8500, 14, 4, 89, "Moving to hangar.", 0},
        {"event map", 1, 8500, 3, 4, 90, "Returning to city.", 0},
        {"influence 4 on a 1500 map", 1, 1500, 3, 4, 32, previous, 0},
        {"influence 4 on a 2500 map", 1, 2500, 3, 4, 32, present, 1},
        {"influence 2 on a 2500 map", 1, 2500, 3, 2, 32, previous, 0},
        {"influence 1 on a 1500 map", 1, 1500, 3, 1, 32, present, 1},
    };
    for (const Row& row : rows) {
        // A new fixture for each row keeps the boxes and the clear counter from adding up across
        // cases.
        WarpFixture f;
        f.host.away = row.away;
        f.host.mapKind = row.home;
        f.ship.influence = row.influence;
        f.ship.SetState(row.state);
        // 7 is a marker: it must survive in the rows where nothing is cleared and become 0 in the
        // others.
        f.ship.deadNoRevival = 7;
        f.ship.OfferReturnToCity();
        ASSERT_EQ(f.host.boxes.size(), 1u) << row.name;
        EXPECT_EQ(f.host.boxes[0].kind, row.kind) << row.name;
        EXPECT_EQ(f.host.boxes[0].text, row.text) << row.name;
        EXPECT_EQ(f.host.deadNotifyCleared, row.clears) << row.name;
        EXPECT_EQ(f.ship.deadNoRevival, row.clears ? 0 : 7) << row.name;
    }
}

TEST(ShipWarps, WarpingToACityOrTheBattleMapsEndsKindThreeSkills)
{
    for (uint16_t map : {2001, 1001, 3005}) {
        SkillFixture f;
        f.ship.skills = &f.manager;
        // The second argument makes this a kind 3 skill, the kind whose ending is tested.
        CSkillInstance* kind3 = f.Learn(SkillInfo(7801400, 3, 0));
        f.manager.UseSkill(kind3);
        ASSERT_EQ(f.manager.inUse.size(), 1u);
        f.ship.steerLock = 1;
        f.ship.incomingShotWarning = 1;
        f.ship.incomingShotCount = 3;
        f.ship.specialMoveActive = 1;
        f.ship.OnWarpToMap(map);
        // Only the skill depends on the map. The steer lock, the shot warning with its count and
        // the special move are reset for all three maps.
        const bool ends = map != 3005;
        EXPECT_EQ(f.manager.inUse.empty(), ends) << map;
        EXPECT_EQ(f.ship.steerLock, 0);
        EXPECT_EQ(f.ship.incomingShotWarning, 0);
        EXPECT_EQ(f.ship.incomingShotCount, 0);
        EXPECT_EQ(f.ship.specialMoveActive, 0);
        // Detaches the manager, so the craft does not keep a pointer to it while the fixture's
        // members are destroyed one after another.
        f.ship.skills = nullptr;
    }
}

TEST(ShipWarps, TheSteerLockIsRefusedWhileAimingOrInTraining)
{
    WarpFixture f;
    f.ship.bankAngle = 0.3f;
    f.ship.skillMode = 2;
    f.ship.SetSteerLock(1);
    EXPECT_EQ(f.ship.steerLock, 0);
    // A refused lock must leave the bank as it was; only an accepted one levels the craft, as the
    // later check for 0 shows.
    EXPECT_FLOAT_EQ(f.ship.bankAngle, 0.3f);
    // The skill mode is cleared before the tutorial is switched on, so each of the two refusals is
    // tested by itself.
    f.ship.skillMode = 0;
    f.host.tutorial = true;
    f.ship.SetSteerLock(1);
    EXPECT_EQ(f.ship.steerLock, 0);
    f.host.tutorial = false;
    f.ship.SetSteerLock(1);
    EXPECT_EQ(f.ship.steerLock, 1);
    EXPECT_EQ(f.ship.steerLockCamera, 1);
    EXPECT_FLOAT_EQ(f.ship.bankAngle, 0.0f);
    f.ship.SetSteerLock(7);
    EXPECT_EQ(f.ship.steerLock, 1) << "other values change nothing";
    f.ship.SetSteerLock(0);
    EXPECT_EQ(f.ship.steerLock, 0);
    EXPECT_EQ(f.ship.steerLockCamera, 0);
}

TEST(ShipWarps, TheCombatResetReportsTheTwoConditionsAndClearsTheLock)
{
    WarpFixture f;
    // Only the address of this int is used. It is not a unit, so the reset has to drop both target
    // pointers without reading through them.
    int target = 0;
    f.ship.lockOnTarget = &target;
    f.ship.candidateTarget = reinterpret_cast<CUnitObject*>(&target);
    f.ship.incomingShotWarning = 1;
    f.ship.incomingShotCount = 2;
    f.ship.throttleMode = 2;
    f.ship.ResetCombatState();
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.candidateTarget, nullptr);
    EXPECT_TRUE(f.host.OfType(T_FC_MOVE_UNLOCKON).empty()) << "the target goes without a word";
    EXPECT_TRUE(f.host.systemMessages.empty());
    EXPECT_EQ(f.ship.incomingShotWarning, 0);
    EXPECT_EQ(f.ship.incomingShotCount, 0);
    // This reset leaves the throttle at 0, while ResetControlState sets it to 1.
    EXPECT_EQ(f.ship.throttleMode, 0);
    const auto reports = f.host.OfType(T_FC_CHARACTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(BodyValue<uint16_t>(reports[0].body, 0), 12u);
    // The order of the two reports matters, because they are checked by position. Bytes 8 to 15
    // are read as two words: 4 and 0 in the first report, 1 and 0x400 in the second.
    EXPECT_EQ(BodyValue<uint32_t>(reports[0].body, 8), 4u);
    EXPECT_EQ(BodyValue<uint32_t>(reports[0].body, 12), 0u);
    EXPECT_EQ(BodyValue<uint32_t>(reports[1].body, 8), 1u);
    EXPECT_EQ(BodyValue<uint32_t>(reports[1].body, 12), 0x400u);
}

// The control reset of a landing request or a released stop: cruise again, no stop, the
// mouse steers again, no steer lock, no chat mode, the panels closed.
TEST(ShipWarps, TheControlResetGivesTheMouseBackItsSteering)
{
    class PanelHost : public WarpHost {
    public:
        int chatCleared = 0, panelsClosed = 0;
        void ClearChatMode() override { ++chatCleared; }
        void CloseAllPanels() override { ++panelsClosed; }
    };
    PanelHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.throttleMode = -1;
    // All four flags start at 1, so each one that reads 0 afterwards was really cleared.
    ship.manualStop = ship.stopRelease = ship.mouseSteerOff = ship.steerLock = 1;
    ship.ResetControlState();
    EXPECT_EQ(ship.throttleMode, 1);
    EXPECT_EQ(ship.manualStop + ship.stopRelease + ship.steerLock, 0);
    EXPECT_EQ(ship.mouseSteerOff, 0);
    EXPECT_EQ(host.chatCleared, 1);
    EXPECT_EQ(host.panelsClosed, 1);
}

// Where players may fight, a warp gate within 500 units marks the craft as near it (the
// weapons then leave other players alone); elsewhere, or without a fight, it never is.
TEST(ShipWarps, NearAWarpGateOnlyWherePlayersFight)
{
    class GateHost : public WarpHost {
    public:
        bool pk = false;
        Vec3 gate{1000, 200, 1000};
        std::vector<float> radii;
        bool IsPkMap() override { return pk; }
        // Replaces the table lookup with one fixed gate and notes each radius asked for, so the
        // test can check the reach itself as well as the answer.
        bool WarpGateWithin(const Vec3& at, float radius) override
        {
            radii.push_back(radius);
            return Vec3Length(at - gate) <= radius;
        }
    };
    GateHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.SetPos(Vec3(1000, 200, 1400));
    struct Case {
        const char* what;
        bool pk;
        int countdown;
        float z;
        int near;
    };
    // The gate is at z 1000, so z 1400 is 400 away and z 1600 is 600 away, either side of the 500
    // limit. The last case shows that a running countdown is enough without a fighting map.
    const Case cases[] = {
        {"peaceful map, no countdown", false, 0, 1400, 0},
        {"fighting map, 400 from the gate", true, 0, 1400, 1},
        {"fighting map, 600 from the gate", true, 0, 1600, 0},
        {"peaceful map while the attack countdown runs", false, 1, 1400, 1},
    };
    for (const Case& c : cases) {
        host.pk = c.pk;
        // The test never sets this pointer, so the craft must already have a countdown object once
        // it is constructed.
        ship.attackCountdown->running = c.countdown;
        ship.SetPos(Vec3(1000, 200, c.z));
        // Starts from the opposite of the expected value, so a method that wrote nothing would
        // fail in every case.
        ship.nearWarpGate = 1 - c.near;
        ship.UpdateWarpGateProximity();
        EXPECT_EQ(ship.nearWarpGate, c.near) << c.what;
    }
    for (float radius : host.radii)
        EXPECT_EQ(radius, 500.0f);
    // The frame step keeps it, even while the craft stands landed.
    host.pk = true;
    ship.attackCountdown->running = 0;
    ship.SetPos(Vec3(1000, 200, 1100));
    ship.SetState(5);
    ship.nearWarpGate = 0;
    ship.Tick(0.05f);
    EXPECT_EQ(ship.nearWarpGate, 1);
}

TEST(ShipWarps, LeavingFormationFlightOnlyWhileInIt)
{
    class FormationHost : public WarpHost {
    public:
        bool flying = false;
        int leaves = 0;
        bool IsFormationFlight() override { return flying; }
        void LeaveFormationFlight() override { ++leaves; }
    };
    FormationHost host;
    CPlayerShip ship;
    ship.host = &host;
    // A nonzero yaw tells the two calls apart: outside formation flight it stays at 0.5, and
    // leaving the formation sets it to 0.
    ship.steerYaw = 0.5f;
    ship.LeaveFormationFlight();
    EXPECT_EQ(host.leaves, 0);
    EXPECT_FLOAT_EQ(ship.steerYaw, 0.5f);
    host.flying = true;
    ship.LeaveFormationFlight();
    EXPECT_EQ(host.leaves, 1);
    EXPECT_FLOAT_EQ(ship.steerYaw, 0.0f);
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].text, "Out of formation flight.");
    EXPECT_EQ(host.lines[0].colour, 0xFFB4FFu);
}

TEST(ShipWarps, CrossingIntoAWarpAreaAsksForTheWarpOnce)
{
    class ZoneHost : public WarpHost {
    public:
        // The ground and the water both lie at 0 and the scene limit at 1600, so the craft at 300
        // is clear of all three in the ordinary steps.
        TerrainData terrain = FlatTerrain(60, 0.0f);
        int reportsNow = 0;
        bool formationFlight = false;
        const TerrainData* Terrain() override { return &terrain; }
        float WaterLevel() override { return 0.0f; }
        float SceneHeightLimit() override { return 1600.0f; }
        void SendMoveReportNow() override { ++reportsNow; }
        bool IsFormationFlight() override { return formationFlight; }
        int FormationRole() override { return 0; }
    };
    ZoneHost host;
    // Column 30 (x 1200..1240) and beyond is a warp area.
    for (int i = 30; i < 60; ++i)
        for (int k = 0; k < 60; ++k)
            host.terrain.tiles[static_cast<size_t>(i) * 60 + k].byte20 = 1;
    CPlayerShip ship;
    ship.host = &host;
    ship.clientIndex = 0x1234;
    // The cells are updated after the check, so CheckWarpZone sees the new position together with
    // the cell of the step before. Updating them first would hide the crossing.
    auto stepTo = [&](float x) {
        ship.SetPos(Vec3(x, 300.0f, 1000.0f));
        ship.CheckWarpZone();
        ship.cellX = TileIndexOf(ship.position[0]);
        ship.cellZ = TileIndexOf(ship.position[2]);
    };
    // With tiles 40 units wide, 1150 is column 28 and 1190 is column 29, both still outside the
    // area.
    stepTo(1150.0f);
    stepTo(1190.0f);
    EXPECT_EQ(host.reportsNow, 0);
    // Column 29 to 30 enters the area and triggers the request. The next two steps, to columns 31
    // and 32, start from a warp tile and must not ask again.
    stepTo(1210.0f);   // into the warp area
    stepTo(1250.0f);   // and on inside it
    stepTo(1290.0f);
    EXPECT_EQ(host.reportsNow, 1);
    const auto warps = host.OfType(T_FC_EVENT_REQUEST_WARP);
    ASSERT_EQ(warps.size(), 1u);
    // The body is just the client index 0x1234, low byte first.
    EXPECT_EQ(warps[0].body, (std::vector<uint8_t>{0x34, 0x12}));

    // Out and in again in formation flight: the report, but no warp request of its own.
    host.formationFlight = true;
    // Leaving the area sends nothing, so the second report can come only from entering again.
    stepTo(1150.0f);
    stepTo(1210.0f);
    EXPECT_EQ(host.reportsNow, 2);
    EXPECT_EQ(host.OfType(T_FC_EVENT_REQUEST_WARP).size(), 1u);

    // Near the ceiling (less than 20 below it) nothing is asked.
    host.formationFlight = false;
    stepTo(1150.0f);
    // The position is set directly because stepTo always flies at 300. At 1590 the craft is 10
    // below the limit of 1600, so the same crossing into column 30 now stays silent.
    ship.SetPos(Vec3(1210.0f, 1590.0f, 1000.0f));
    ship.CheckWarpZone();
    EXPECT_EQ(host.reportsNow, 2);
}

// The own craft's event objects and the training sweep natively: the object-event bodies,
// the per-frame type-3 request, the gate's entry angle, the hangar paths' stages, the
// waves of practice monsters with their grades and indices, and the monsters' motion.
#include "OwnCraftTestHost.h"
#include "gamedata/FormationManager.h"
#include "handlers/UnitBodies.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class EventHost : public RecordingCraftHost {
public:
    std::vector<EventObjectView> objects;
    int touched = -1;                          // index into objects, -1: none
    bool meshes = true;
    bool formationFlight = false;
    int lesson = -1;
    int gameState = 7;
    std::vector<int> nearestAsked;
    struct Quest {
        uint32_t number;
        uint8_t state;
    };
    std::vector<Quest> quests;
    std::vector<MonsterPlacementRecord> placements;
    std::vector<std::unique_ptr<CMonsterUnit>> monsters;
    std::vector<float> clockCalls;
    std::vector<std::pair<int, int>> attached;
    // The hangar arrival's calls, in order.
    std::vector<std::string> arrival;
    Vec3 avatarAt;
    int formationLeaves = 0;

    bool PickEventObjectOfType(int eventType, bool random, EventObjectView* out) override
    {
        arrival.push_back("pick " + std::to_string(eventType) + (random ? " at random" : ""));
        for (const EventObjectView& o : objects)
            if (o.eventType == eventType) {
                *out = o;
                return true;
            }
        return false;
    }
    void StartScreenFade(int mode, float seconds, uint32_t colour) override
    {
        arrival.push_back("fade " + std::to_string(mode) + " " + std::to_string(int(seconds)) + " " +
                          std::to_string(colour));
    }
    void PlaceAvatar(const Vec3& at) override
    {
        arrival.push_back("avatar placed");
        avatarAt = at;
    }
    void SetCharacterMode(bool on) override
    {
        arrival.push_back(on ? "character mode" : "flight mode");
        characterMode = on;
    }
    void ResetAvatar() override { arrival.push_back("avatar reset"); }
    void LeaveFormationFlight() override
    {
        ++formationLeaves;
        formationFlight = false;
    }
    bool HasMapObjectMeshes() override { return meshes; }
    bool TouchedEventObject(float distance, EventObjectView* out) override
    {
        if (distance != 500.0f || touched < 0)
            return false;
        *out = objects[size_t(touched)];
        return true;
    }
    bool FindNearestEventObject(const Vec3&, int eventIndex, EventObjectView* out) override
    {
        nearestAsked.push_back(eventIndex);
        return EventObjectByIndex(eventIndex, out);
    }
    bool EventObjectByIndex(int eventIndex, EventObjectView* out) override
    {
        for (const EventObjectView& o : objects)
            if (o.eventIndex == eventIndex) {
                *out = o;
                return true;
            }
        return false;
    }
    bool DescribeEventObject(const void* handle, EventObjectView* out) override
    {
        for (const EventObjectView& o : objects)
            if (o.handle == handle) {
                *out = o;
                return true;
            }
        return false;
    }
    uint16_t pathNumber = 0;
    uint16_t EventObjectPathNumber(const void*) override { return pathNumber; }
    // Tracks of the names in `tracks`: keys every 100 units along +z (towards the object the
    // path leads to) with the nose aimed a little to the side, at 200 units a second.
    std::vector<std::string> tracks;
    int tracksMade = 0;
    CCinemaTrack* CreateCinemaTrack(const char* name) override
    {
        if (std::find(tracks.begin(), tracks.end(), name) == tracks.end())
            return nullptr;
        ++tracksMade;
        CCinemaTrack* track = new CCinemaTrack;
        const int32_t lookAtAimPoint = 1;
        std::memcpy(track->header + 4, &lookAtAimPoint, sizeof lookAtAimPoint);
        for (int i = 0; i <= 300; i += 100) {
            CinemaKey key;
            key.position = Vec3(0, 0, float(i));
            key.heading = Vec3(0, 0, float(i) + 1.0f);
            key.up = Vec3(0, 1, 0);
            key.extra = Vec3(-12.0f, 0, float(i) + 60.0f);   // the nose a little to the side
            key.speed = 200.0f;
            key.turnFactor = 2.0f;
            track->AddKey(key);
        }
        return track;
    }
    bool IsFormationFlight() override { return formationFlight; }
    int TutorialLesson() override { return lesson; }
    int GameState() override { return gameState; }
    void CloseAllPanels() override {}
    bool PendingQuestMapMove(uint32_t*) override { return false; }
    bool QuestAt(int i, uint32_t* number, uint8_t* state) override
    {
        if (i < 0 || size_t(i) >= quests.size())
            return false;
        *number = quests[size_t(i)].number;
        *state = quests[size_t(i)].state;
        return true;
    }
    void SetQuestState(uint32_t number, uint8_t state) override
    {
        for (Quest& q : quests)
            if (q.number == number)
                q.state = state;
    }
    void ClampMapObjectClocks(float ceiling) override { clockCalls.push_back(ceiling); }
    const MonsterPlacementRecord* MonsterPlacements(size_t* count) override
    {
        *count = placements.size();
        return placements.empty() ? nullptr : placements.data();
    }
    size_t MonsterCount() override { return monsters.size(); }
    CMonsterUnit* MonsterAt(size_t i) override { return i < monsters.size() ? monsters[i].get() : nullptr; }
    bool AddTrainingMonster(CMonsterUnit* monster) override
    {
        monsters.emplace_back(monster);
        return true;
    }

    std::vector<std::string> Lines(const std::string& start) const
    {
        std::vector<std::string> out;
        for (const std::string& line : systemMessages)
            if (line.compare(0, start.size(), start) == 0 || line.find(start) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

EventObjectView Object(int number, int index, int target, uint8_t type, Vec3 at)
{
    EventObjectView o;
    o.handle = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 + index));
    o.objectNumber = number;
    o.eventIndex = index;
    o.targetEventIndex = target;
    o.eventType = type;
    o.position = at;
    return o;
}

MonsterPlacementRecord Placement(uint32_t monster, int16_t cellX, int16_t cellZ, uint16_t wave, uint16_t height,
                                 uint8_t pattern = 0)
{
    MonsterPlacementRecord r;
    std::memset(&r, 0, sizeof r);
    r.monsterNumber = monster;
    r.cellX = cellX;
    r.cellZ = cellZ;
    r.wave = wave;
    r.height = height;
    r.pattern = pattern;
    return r;
}

class ShipEvents : public ::testing::Test {
protected:
    EventHost host;
    CPlayerShip ship;
    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;
        ship.clientIndex = 0x0203;
        ship.SetState(0);
        ship.SetPos(Vec3(1000.0f, 200.0f, 1000.0f));
        ship.SetDir(Vec3(0, 0, 1));
        std::srand(7);
    }
    void Frame(float dt)
    {
        ship.frameSeconds = dt;
        ship.RunTrainingSweep();
    }
};

TEST_F(ShipEvents, ObjectEventRequestBody)
{
    const EventObjectView o = Object(3003500, 5, 0, 15, Vec3(-120.7f, 33.2f, 4000.9f));
    ship.RequestObjectEvent(o);
    const auto sent = host.OfType(T_FC_EVENT_REQUEST_OBJECT_EVENT);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> expected = {0x6C, 0xD4, 0x2D, 0x00, 0x88, 0xFF, 0x21, 0x00, 0xA0, 0x0F, 0x00, 0x00};
    EXPECT_EQ(sent[0].body, expected);
    // In formation flight nothing goes; a leader asks through the formation instead.
    host.sent.clear();
    host.formationFlight = true;
    ship.RequestObjectEvent(o);
    EXPECT_TRUE(host.sent.empty());
    host.formationFlight = false;
    ship.CreateFormation();
    ship.formation->role = 1;
    ship.RequestObjectEvent(o);
    EXPECT_TRUE(host.OfType(T_FC_EVENT_REQUEST_OBJECT_EVENT).empty());
    ship.formation->role = 0;
}

TEST_F(ShipEvents, ATypeThreeObjectSendsOnEveryFrameItIsTouched)
{
    host.objects = {Object(77, 1, 0, 3, Vec3(10, 20, 30))};
    host.touched = 0;
    for (int i = 0; i < 3; ++i)
        ship.CheckEventObjects();
    ASSERT_EQ(host.sent.size(), 3u);
    for (const SentMessage& m : host.sent) {
        EXPECT_EQ(m.type, T_FC_EVENT_REQUEST_OBJECT_EVENT);
        EXPECT_EQ(m.body.size(), 12u) << "a raw packet of 14 bytes with its type";
    }
    host.sent.clear();
    host.gameState = 8;
    ship.CheckEventObjects();
    EXPECT_TRUE(host.sent.empty()) << "not inside a facility";
}

TEST_F(ShipEvents, NothingWithoutMeshesOrWithAnEnemyFlag)
{
    host.objects = {Object(77, 1, 0, 15, Vec3(10, 20, 30))};
    host.touched = 0;
    host.meshes = false;
    ship.CheckEventObjects();
    host.meshes = true;
    ship.SetEnemyFlag(2, 1);
    ship.CheckEventObjects();
    EXPECT_TRUE(host.sent.empty());
    ship.SetEnemyFlag(2, 0);
    ship.CheckEventObjects();
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(ShipEvents, AGateIsNotEnteredHeadOnButAHundredthOfARadianOffItIs)
{
    // The gate at the origin links to its end straight ahead along +z.
    host.objects = {Object(3003500, 10, 11, 8, Vec3(0, 0, 0)), Object(3003501, 11, 0, 1, Vec3(0, 0, 500))};
    host.touched = 0;
    ship.effectState = 0;
    ship.CheckEventObjects();
    ASSERT_EQ(host.nearestAsked, std::vector<int>{11});
    EXPECT_EQ(ship.touchedEventObject, host.objects[0].handle);
    EXPECT_FLOAT_EQ(std::acos(std::fmin(1.0f, Vec3Dot(ship.Dir(), Vec3(0, 0, 1)))), 0.0f);
    // The gate's entry rule as the step applies it: above 0 and below a quarter turn.
    const float angles[] = {0.0f, 0.01f, 1.5f, 1.5707964f, 2.0f};
    const bool enters[] = {false, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        const Vec3 dir(std::sin(angles[i]), 0.0f, std::cos(angles[i]));
        const float angle = ClampedAcos(Vec3Dot(dir, Vec3(0, 0, 1)));
        EXPECT_EQ(angle > 0.0f && angle < 1.5707964f, enters[i]) << angles[i];
    }
    // A hundredth of a radian off the line the craft flies into the gate: the gate's own
    // step looks up the linked end once more.
    host.nearestAsked.clear();
    ship.SetDir(Vec3(std::sin(0.01f), 0.0f, std::cos(0.01f)));
    ship.CheckEventObjects();
    EXPECT_EQ(host.nearestAsked.size(), 2u) << "entered";
    ship.SetDir(Vec3(0, 0, 1));
    ship.effectState = 0;
    // During the tutorial (other than the gate lesson) the gate is not looked at.
    host.nearestAsked.clear();
    host.lesson = 3;
    ship.CheckEventObjects();
    EXPECT_TRUE(host.nearestAsked.empty());
}

TEST_F(ShipEvents, TheHangarArrivalAndPathEndStages)
{
    host.objects = {Object(1, 20, 21, 11, Vec3(0, 0, 0)), Object(2, 22, 0, 13, Vec3(0, 0, 0))};
    host.touched = 0;
    ship.CheckEventObjects();
    EXPECT_EQ(ship.warpPathStage, 0) << "not armed: nothing";
    ship.warpPathArmed = 1;
    ship.CheckEventObjects();
    EXPECT_EQ(ship.warpPathStage, 2);
    EXPECT_EQ(ship.moveState, 4);
    EXPECT_EQ(ship.warpPathNextIndex, 21);
    EXPECT_EQ(ship.warpPathArmed, 0);
    EXPECT_EQ(ship.inputBlocked, 1);
    // The end of a path out of a hangar: stage 4 unless the path just began (stage 1).
    host.touched = 1;
    ship.warpPathArmed = 1;
    ship.warpPathStage = 1;
    ship.CheckEventObjects();
    EXPECT_EQ(ship.warpPathStage, 1);
    ship.warpPathStage = 3;
    ship.warpPathActive = 1;
    ship.CheckEventObjects();
    EXPECT_EQ(ship.warpPathStage, 4);
    EXPECT_EQ(ship.moveState, 0);
    EXPECT_EQ(ship.warpPathArmed + ship.warpPathActive, 0);
}

// Into a hangar: once the craft has come to rest after the hangar object (type 11), or at
// once when the path has arrived, the player leaves it near a spawn point (type 14) and
// walks; the server hears of character mode, the avatar is placed.
TEST_F(ShipEvents, TheHangarArrivalPutsThePlayerOnFootNearASpawnPoint)
{
    host.objects = {Object(1, 20, 21, 11, Vec3(1000, 200, 1000)), Object(3001400, 41, 0, 14, Vec3(500, 30, 700))};
    host.touched = 0;
    ship.warpPathArmed = 1;
    ship.CheckEventObjects();
    ASSERT_EQ(ship.moveState, 4);
    ASSERT_EQ(ship.warpPathNextIndex, 21);
    host.touched = -1;
    int target = 0;
    ship.lockOnTarget = &target;
    ship.candidateTarget = reinterpret_cast<CUnitObject*>(&target);
    ship.speed = 40.0f;
    ship.gravitySpeed = 0.0f;
    // Still moving: nothing yet. The landing step brings the craft to rest (no pad ahead).
    ship.Tick(0.05f);
    EXPECT_TRUE(host.arrival.empty());
    EXPECT_EQ(ship.warpPathNextIndex, 21);
    ASSERT_LT(ship.speed, 1.0f);
    host.sent.clear();
    ship.Tick(0.05f);
    EXPECT_EQ(host.arrival, (std::vector<std::string>{"pick 14 at random", "fade 1 3 0", "avatar placed",
                                                      "character mode", "avatar reset"}));
    EXPECT_EQ(ship.warpPathNextIndex, 0);
    EXPECT_EQ(ship.pathArrived, 0);
    EXPECT_EQ(ship.warpPathActive, 0);
    EXPECT_EQ(ship.inputBlocked, 0);
    EXPECT_EQ(ship.lockOnTarget, nullptr);
    EXPECT_EQ(ship.candidateTarget, nullptr);
    // Craft and avatar stand at the same point, a whole number of units within 30 of the
    // spawn point on x and z, at its height.
    EXPECT_EQ(ship.Pos().x, host.avatarAt.x);
    EXPECT_EQ(ship.Pos().z, host.avatarAt.z);
    EXPECT_FLOAT_EQ(host.avatarAt.y, 30.0f);
    EXPECT_LE(std::fabs(host.avatarAt.x - 500.0f), 30.0f);
    EXPECT_LE(std::fabs(host.avatarAt.z - 700.0f), 30.0f);
    EXPECT_EQ(host.avatarAt.x, std::floor(host.avatarAt.x));
    // The character-mode message: mode 1, the new position, the heading x 1000; then the
    // body-condition report (own index, 1, 0).
    ASSERT_GE(host.sent.size(), 2u);
    const SentMessage& mode = host.sent[0];
    EXPECT_EQ(mode.type, T_FC_CHARACTER_CHANGE_CHARACTER_MODE);
    ASSERT_EQ(mode.body.size(), 14u);
    EXPECT_EQ(mode.body[0], 1);
    EXPECT_EQ(mode.body[1], 0);
    auto word = [&](size_t at) { return int16_t(uint16_t(mode.body[at] | (mode.body[at + 1] << 8))); };
    EXPECT_EQ(word(2), int16_t(host.avatarAt.x));
    EXPECT_EQ(word(4), 30);
    EXPECT_EQ(word(6), int16_t(host.avatarAt.z));
    EXPECT_EQ(word(8), int16_t(ship.Dir().x * 1000.0f));
    EXPECT_EQ(word(12), int16_t(ship.Dir().z * 1000.0f));
    const SentMessage& condition = host.sent[1];
    EXPECT_EQ(condition.type, T_FC_CHARACTER_CHANGE_BODYCONDITION);
    EXPECT_EQ(condition.body, (std::vector<uint8_t>{0x03, 0x02, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(host.characterMode);

    // The path has arrived (the main interface advanced it): at once, however fast; in
    // formation flight the formation is left first.
    host.arrival.clear();
    host.sent.clear();
    host.characterMode = false;
    host.formationFlight = true;
    ship.SetState(4);
    ship.warpPathNextIndex = 5;
    ship.pathArrived = 1;
    ship.speed = 150.0f;
    ship.Tick(0.05f);
    EXPECT_EQ(host.arrival.size(), 5u);
    EXPECT_EQ(host.formationLeaves, 1);
    EXPECT_EQ(host.Lines("Out of formation flight.").size(), 1u);
    ASSERT_FALSE(host.OfType(T_IC_PARTY_CANCEL_FLIGHT_POSITION).empty());
    EXPECT_TRUE(host.OfType(T_IC_PARTY_CANCEL_FLIGHT_POSITION)[0].im);

    // A map without spawn points: the path is over, the craft stays a craft.
    host.arrival.clear();
    host.objects.pop_back();
    host.characterMode = false;
    ship.SetState(4);
    ship.warpPathNextIndex = 5;
    ship.pathArrived = 1;
    ship.Tick(0.05f);
    EXPECT_EQ(host.arrival, std::vector<std::string>{"pick 14 at random"});
    EXPECT_EQ(ship.warpPathNextIndex, 0);
    EXPECT_EQ(ship.pathArrived, 0);
    EXPECT_FALSE(host.characterMode);
}

// The entry object of a hangar stays touched for some frames after its path has begun: the
// running path (of the object's path number) goes on rather than starting again where the
// craft is, which would hold the craft at the entry. The same for the way out (type 12).
TEST_F(ShipEvents, AHangarPathGoesOnWhileItsObjectIsStillTouched)
{
    host.tracks = {"01700001", "08700000", "01800001", "05020001"};
    host.pathNumber = 1;
    host.objects = {Object(1, 30, 31, 10, Vec3(1000, 200, 1040)), Object(2, 31, 0, 0, Vec3(1005, 200, 1400))};
    host.touched = 0;
    ship.SetWorldMatrix(MatObjectWorld(ship.Pos(), ship.Dir(), Vec3(0, 1, 0)));
    ship.CheckEventObjects();
    ASSERT_EQ(ship.effectState, 1700001);
    ASSERT_EQ(ship.specialMoveActive, 1);
    EXPECT_EQ(host.tracksMade, 2) << "the path and its camera";
    for (int frame = 0; frame < 4; ++frame) {
        ship.StepPathTrack(0.1f);
        ship.CheckEventObjects();
    }
    EXPECT_EQ(host.tracksMade, 2) << "the same path runs on";
    EXPECT_GT(ship.Pos().z, 1040.0f) << "and carries the craft on past the object";

    // Out of a hangar: the way-out path of the object's number runs on the same way.
    ship.EndTracks();
    host.objects = {Object(3, 40, 41, 12, Vec3(1000, 200, 1040)), Object(4, 41, 0, 13, Vec3(1000, 200, 1400))};
    ship.warpPathArmed = 1;
    ship.CheckEventObjects();
    ASSERT_EQ(ship.effectState, 1800001);
    EXPECT_EQ(host.tracksMade, 4);
    host.sent.clear();
    ship.CheckEventObjects();
    EXPECT_EQ(host.tracksMade, 4);
    EXPECT_TRUE(host.OfType(T_FC_CHARACTER_CHANGE_CHARACTER_MODE).empty()) << "nothing is sent again";
}

TEST_F(ShipEvents, AHangarPathWithoutItsTrackLeavesThePathUnstarted)
{
    host.objects = {Object(1, 30, 31, 10, Vec3(1000, 200, 990)), Object(2, 31, 0, 0, Vec3(1005, 200, 1400))};
    host.touched = 0;
    ship.CheckEventObjects();
    EXPECT_EQ(ship.warpPathArmed, 1);
    EXPECT_EQ(ship.warpPathStage, 1);
    EXPECT_FLOAT_EQ(ship.speed, 150.0f);
    EXPECT_EQ(ship.pathStartObject, host.objects[0].handle);
    // No cinema tracks here: no path, no camera.
    EXPECT_EQ(ship.specialMoveActive, 0);
    EXPECT_EQ(ship.warpPathActive, 0);
}

// ---- The training sweep ----

TEST_F(ShipEvents, QuestTwoGradesFromWaveOneAndIgnoresWaveZerosTime)
{
    host.quests = {{1, 2}, {2, 1}};
    for (uint16_t w = 0; w < 6; ++w)
        host.placements.push_back(Placement(9000, 10, 12, w, 100));
    // Wave 0 appears and lingers for a minute: its time is not counted.
    Frame(0.1f);
    ASSERT_EQ(host.monsters.size(), 1u);
    EXPECT_EQ(ship.sweepWave, 1);
    for (int i = 0; i < 600; ++i)
        Frame(0.1f);
    // Waves 1 to 5, each cleared within three seconds.
    for (int wave = 0; wave < 6; ++wave) {
        host.monsters.clear();
        Frame(0.1f);
        for (int i = 0; i < 30; ++i)
            Frame(0.1f);
    }
    host.monsters.clear();
    Frame(0.1f);
    const auto success = host.OfType(T_FC_QUEST_REQUEST_SUCCESS);
    ASSERT_EQ(success.size(), 1u);
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(success[0].body, expected);
    EXPECT_EQ(host.quests[1].state, 2);
    EXPECT_EQ(host.Lines("Beat sweeping completed").size(), 1u);
    EXPECT_EQ(ship.landingPending, 1);
    EXPECT_FLOAT_EQ(ship.landingSpot.x, 2702.0f);
    EXPECT_FLOAT_EQ(ship.landingSpot.z, 516.5f);
    // Completed on the client: the sweep stops.
    Frame(0.1f);
    EXPECT_EQ(host.OfType(T_FC_QUEST_REQUEST_SUCCESS).size(), 1u);
}

TEST_F(ShipEvents, QuestTwoGradesBySweepTime)
{
    const struct {
        float seconds;
        uint32_t grade;
    } cases[] = {{19.0f, 10}, {39.0f, 11}, {79.0f, 12}, {81.0f, 13}};
    for (const auto& c : cases) {
        host.sent.clear();
        host.quests = {{2, 1}};
        host.monsters.clear();
        ship.sweepWave = 6;
        ship.sweepRunTime = c.seconds;
        Frame(0.5f);
        const auto success = host.OfType(T_FC_QUEST_REQUEST_SUCCESS);
        ASSERT_EQ(success.size(), 1u);
        EXPECT_EQ(success[0].body[4], c.grade) << c.seconds;
    }
}

TEST_F(ShipEvents, QuestThreeNeverSpawnsBelowWaveSix)
{
    host.quests = {{3, 1}};
    for (uint16_t w = 0; w < 8; ++w)
        host.placements.push_back(Placement(9000 + w, 3, 4, w, 120));
    ship.sweepWave = 2;
    Frame(0.1f);
    ASSERT_EQ(host.monsters.size(), 1u);
    EXPECT_EQ(host.monsters[0]->info.monsterNumber, 9006u);
    EXPECT_EQ(ship.sweepWave, 7);
    ASSERT_FALSE(host.clockCalls.empty());
    EXPECT_FLOAT_EQ(host.clockCalls.back(), 450.0f);
}

TEST_F(ShipEvents, QuestOneOnlyAsksForTheLanding)
{
    host.quests = {{1, 1}, {2, 1}};
    host.placements.push_back(Placement(9000, 3, 4, 0, 120));
    Frame(0.1f);
    EXPECT_EQ(ship.landingPending, 1);
    EXPECT_TRUE(host.monsters.empty());
}

TEST_F(ShipEvents, EachWaveNumbersItsMonstersFrom10001AndSaysHowMany)
{
    host.placements = {Placement(9001, 2, 3, 1, 90), Placement(9002, 2, 3, 2, 90), Placement(9003, 5, 6, 1, 90)};
    EXPECT_EQ(ship.SpawnTrainingWave(1), 2);
    ASSERT_EQ(host.monsters.size(), 2u);
    EXPECT_EQ(host.monsters[0]->clientIndex, 10001);
    EXPECT_EQ(host.monsters[1]->clientIndex, 10002);
    EXPECT_EQ(host.monsters[1]->info.monsterNumber, 9003u);
    EXPECT_EQ(host.monsters[0]->info.hp, 45);
    EXPECT_EQ(host.monsters[0]->info.bodyLow, 0x10000u);
    EXPECT_GE(host.monsters[0]->position[0], 80.0f);
    EXPECT_LT(host.monsters[0]->position[0], 120.0f);
    EXPECT_FLOAT_EQ(host.monsters[0]->position[1], 90.0f);
    EXPECT_GE(host.monsters[1]->position[2], 240.0f);
    EXPECT_LT(host.monsters[1]->position[2], 280.0f);
    host.monsters.clear();
    EXPECT_EQ(ship.SpawnTrainingWave(2), 1);
    EXPECT_EQ(host.monsters[0]->clientIndex, 10001);
    const auto lines = host.Lines("number of beat machines has been summoned");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "2 number of beat machines has been summoned");
    EXPECT_EQ(lines[1], "1 number of beat machines has been summoned");
    // A wave without records spawns nothing and says nothing.
    EXPECT_EQ(ship.SpawnTrainingWave(7), 0);
    EXPECT_EQ(host.Lines("summoned").size(), 2u);
}

TEST_F(ShipEvents, AWaveNeverNumbersAMonsterAbove19999)
{
    host.placements.assign(10050, Placement(9001, 2, 3, 4, 90));
    EXPECT_EQ(ship.SpawnTrainingWave(4), 9999);
    EXPECT_EQ(host.monsters.back()->clientIndex, 19999);
}

TEST_F(ShipEvents, TheMonsterStepLocksOnAndMovesEveryFifthOfASecond)
{
    host.quests = {{2, 1}};
    host.placements = {Placement(9001, 2, 3, 0, 90, 1)};
    Frame(0.1f);   // wave 0 appears
    ASSERT_EQ(host.monsters.size(), 1u);
    Frame(0.1f);
    EXPECT_EQ(ship.lockOnTarget, host.monsters[0].get());
    EXPECT_EQ(host.sounds, std::vector<int>{36});
    EXPECT_FLOAT_EQ(ship.sweepStepTimer, 0.2f);
}

// ---- Training monster motion ----

class MonsterMotionCase : public ShipEvents {
protected:
    std::unique_ptr<CMonsterUnit> Monster(uint8_t pattern, Vec3 at)
    {
        MonsterUnitInfo info;
        std::memset(&info, 0, sizeof info);
        info.clientIndex = 10001;
        info.position[0] = int16_t(at.x);
        info.position[1] = int16_t(at.y);
        info.position[2] = int16_t(at.z);
        std::unique_ptr<CMonsterUnit> m(new CMonsterUnit(info));
        m->trainingPattern = pattern;
        return m;
    }
};

TEST_F(MonsterMotionCase, ABobTurnsDownAt250AndUpAt80)
{
    ship.frameSeconds = 0.0f;   // no movement: only the turning points
    auto high = Monster(1, Vec3(100, 250, 300));
    high->verticalSign = 1;
    ship.MoveTrainingMonster(high.get());
    EXPECT_EQ(high->verticalSign, -1);
    auto low = Monster(1, Vec3(100, 80, 300));
    low->verticalSign = -1;
    ship.MoveTrainingMonster(low.get());
    EXPECT_EQ(low->verticalSign, 1);
    auto middle = Monster(1, Vec3(100, 81, 300));
    middle->verticalSign = -1;
    ship.MoveTrainingMonster(middle.get());
    EXPECT_EQ(middle->verticalSign, -1);
    // The lengthwise run turns at 77 and 957.
    auto near = Monster(2, Vec3(100, 100, 77));
    near->lengthwiseSign = -1;
    ship.MoveTrainingMonster(near.get());
    EXPECT_EQ(near->lengthwiseSign, 1);
    auto far = Monster(3, Vec3(100, 100, 957));
    far->lengthwiseSign = 1;
    ship.MoveTrainingMonster(far.get());
    EXPECT_EQ(far->lengthwiseSign, -1);
}

TEST_F(MonsterMotionCase, ABobMovesWithinItsSpeedRangeAndFacesTheCraft)
{
    ship.frameSeconds = 0.1f;
    ship.SetPos(Vec3(100, 150, 1000));
    auto m = Monster(1, Vec3(100, 150, 300));
    m->verticalSign = 1;
    // The step reaches the monster as a move report: its motion's reported point.
    ship.MoveTrainingMonster(m.get());
    const float rise = m->motion.reportedPosition.y - 150.0f;
    EXPECT_GE(rise, 6.0f);      // (0 + 70) x 0.1, truncated
    EXPECT_LE(rise, 27.0f);     // (199 + 70) x 0.1
    EXPECT_NEAR(m->direction[2], 1.0f, 0.05f);
}

TEST_F(MonsterMotionCase, PatternZeroSendsItsPositionAndAZeroFacingKeepsTheOldOne)
{
    ship.frameSeconds = 0.5f;
    ship.SetPos(Vec3(100, 150, 300));
    auto m = Monster(0, Vec3(100, 150, 300));
    m->direction = Vec3(1, 0, 0);
    ship.MoveTrainingMonster(m.get());
    EXPECT_FLOAT_EQ(m->motion.reportedPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(m->motion.reportedPosition.z, 300.0f);
    EXPECT_FLOAT_EQ(m->direction[0], 1.0f) << "the craft stands on it: the heading stays";
    EXPECT_TRUE(std::isfinite(m->direction[2]));
}

}  // namespace

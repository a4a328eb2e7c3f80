// The own craft's flight rules natively: message bodies, steering, banking, terrain
// queries, the landing approach's spiral and the state queries.
#include "OwnCraftTestHost.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Supplies the map the craft flies over: flat ground at 100 with the water level below it at 50,
// and a cursor at (400, 300). Tests change the public fields directly, and the craft sees the
// change at its next query.
class TerrainHost : public RecordingCraftHost {
public:
    TerrainData terrain = FlatTerrain(10, 100.0f);
    float water = 50.0f;
    int cursorX = 400, cursorY = 300;
    bool cursorKnown = false;
    const TerrainData* Terrain() override { return &terrain; }
    float WaterLevel() override { return water; }
    // A flat solid object (not a building) over the whole map with its top at this height;
    // none when below -1000.
    float objectTop = -10000.0f;
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) override
    {
        // Level and climbing rays miss, as do rays that start below the top. Building rays miss
        // too, so the object supports the craft without counting as a building.
        if (objectTop < -1000.0f || kind == MapObjectRay::Building || direction.y >= 0.0f || origin.y < objectTop)
            return kNoRayHit;
        if (normal != nullptr)
            *normal = Vec3(0, 1, 0);
        // The height difference divided by the downward part of a unit direction gives the length
        // along the ray: from y 200 to a top at 100 with direction.y -0.5 that is 200.
        return (origin.y - objectTop) / -direction.y;
    }
    // The coordinates are written even when the answer is false, so a caller has to go by the
    // return value.
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return cursorKnown;
    }
};

// The host is declared before the craft, so it is built first and destroyed last, and the pointer
// set in SetUp stays valid for the craft's whole life.
class ShipFlight : public ::testing::Test {
protected:
    TerrainHost host;
    CPlayerShip ship;
    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;
        // The two bytes differ, so the byte order shows in a message body: 0x34 comes first, then
        // 0x12.
        ship.clientIndex = 0x1234;
    }
};

// Takes ints and keeps the low byte of each, so expected message bodies can be written as plain
// number lists.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST_F(ShipFlight, ReportBodies)
{
    // Coordinates are cut towards zero, not rounded: -12.9 becomes -12 (F4 FF), -0.5 becomes 0 and
    // 32767.9 becomes 32767 (FF 7F). 40000 does not fit a signed 16-bit field; its low 16 bits,
    // 0x9C40, are sent as they are.
    const struct {
        float x, y, z;
        std::vector<uint8_t> landing;   // i16 x, y, z as sent
    } cases[] = {
        {-12.9f, 40000.0f, 7.5f, Bytes({0xF4, 0xFF, 0x40, 0x9C, 0x07, 0x00})},
        {300.99f, -0.5f, 32767.9f, Bytes({0x2C, 0x01, 0x00, 0x00, 0xFF, 0x7F})},
    };
    for (const auto& c : cases) {
        host.sent.clear();
        ship.SetPos(Vec3(c.x, c.y, c.z));
        ship.SendMoveMessage(T_FC_MOVE_LANDING, 0, 0);
        ship.SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
        ship.SendMoveMessage(T_FC_MOVE_TAKEOFF, 0, 0);
        // The size is asserted, not just expected, because the lines below index into the list and
        // must not run past its end.
        ASSERT_EQ(host.sent.size(), 3u);
        std::vector<uint8_t> withIndex = Bytes({0x34, 0x12});
        withIndex.insert(withIndex.end(), c.landing.begin(), c.landing.end());
        EXPECT_EQ(host.sent[0].body, withIndex);
        EXPECT_EQ(host.sent[1].body, c.landing);   // no client index
        EXPECT_EQ(host.sent[2].body, withIndex);
    }
    // LANDING_DONE lands the craft; TAKEOFF lifts it.
    EXPECT_EQ(ship.airborne, 1);
    // The last message of the loop was a take-off, so the craft is in the air here and the landing
    // has a visible effect.
    ship.SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
    EXPECT_EQ(ship.airborne, 0);
    EXPECT_TRUE(ship.bodyCondition & 0x4);
    EXPECT_GE(host.countdown, 5.0f);

    // Collision damage: zero, the effective speed, the kind, zero.
    host.sent.clear();
    // The sinking speed adds to the flight speed: 200.7 and -10 give 210.7, which is sent as 210
    // with the fraction cut off.
    ship.speed = 200.7f;
    ship.gravitySpeed = -10.0f;
    ship.SendMoveMessage(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE, 1, 0);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].body, Bytes({0, 0, 210, 0, 1, 0}));

    // The formation cancel goes to the IM server with the character number.
    host.sent.clear();
    // Four different bytes make the order visible: the number goes out low byte first, as 4, 3, 2,
    // 1.
    ship.character.characterUniqueNumber = 0x01020304;
    ship.SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(host.sent[0].im);
    EXPECT_EQ(host.sent[0].body, Bytes({4, 3, 2, 1}));
}

TEST_F(ShipFlight, BodyConditionMessageSetsOrClearsByBitZero)
{
    // The index is followed by six zero bytes, so the flags start at byte 8: 0x201 as 01 02 00 00,
    // then 0x400 as 00 04 00 00. The second call differs in bit 0 of the first value, and that bit
    // must reach the body unchanged.
    SendChangeBodyCondition(&host, 0x0102, 0x201, 0x400);
    SendChangeBodyCondition(&host, 0x0102, 0x200, 0);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].type, T_FC_CHARACTER_CHANGE_BODYCONDITION);
    EXPECT_EQ(host.sent[0].body, Bytes({2, 1, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0x04, 0, 0}));
    EXPECT_EQ(host.sent[1].body, Bytes({2, 1, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ShipFlight, MouseDeadZoneAndInputLimits)
{
    host.Wear(kEquipEngine, MakeEngine(200, 40, 300, 3000, 1.0f));
    host.items[kEquipEngine].strafeSpeed = 100;
    host.cursorKnown = true;
    ship.SetState(0);
    ship.throttleMode = 1;
    ship.turnSpeed = 1.0f;
    // The yaw input grows linearly with the distance from the centre at x 400: 0.7 x 2 / 400 =
    // 0.0035 and 0.7 x 4 / 400 = 0.007. The dead zone stops the turn but not the input, so the
    // 2-pixel case still expects 0.0035.
    const struct {
        int x, y;
        bool turns;
        float yawInput;
    } cases[] = {
        {402, 300, false, 0.0035f},   // 2 pixels off: inside the 3-pixel dead zone
        {400, 298, false, 0.0f},
        {404, 300, true, 0.007f},
        {800, 300, true, 0.7f},       // the right edge
        {0, 300, true, -0.7f},
    };
    for (const auto& c : cases) {
        // Direction, up vector and turn rates are put back for each case; a rate left from the
        // case before would turn the craft even inside the dead zone.
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.pitchRate = ship.yawRate = 0.0f;
        host.cursorX = c.x;
        host.cursorY = c.y;
        // The aim has to be updated first: it turns the cursor position into the inputs that the
        // steering step then works with.
        ship.UpdateMouseAim();
        ship.SteerWithMouse(0.02f);
        EXPECT_NEAR(ship.yawInput, c.yawInput, 1e-4f) << c.x;
        EXPECT_EQ(std::fabs(ship.direction[0]) > 1e-6f || std::fabs(ship.direction[1]) > 1e-6f, c.turns)
            << c.x << "," << c.y << ": " << ship.direction[0] << " " << ship.direction[1];
    }
    // Held long enough, the pitch rate settles at the input and never beyond: 0.5 at the
    // bottom edge.
    host.cursorX = 400;
    // 300 pixels below the centre is the full vertical deflection. The 500 steps of 0.02 make ten
    // seconds, ample time for an overshoot to show.
    host.cursorY = 600;
    ship.UpdateMouseAim();
    for (int i = 0; i < 500; ++i)
        ship.SteerWithMouse(0.02f);
    EXPECT_FLOAT_EQ(ship.pitchRate, 0.5f);
}

TEST_F(ShipFlight, BankCapAndLandedBank)
{
    ship.SetState(0);
    ship.bankFactor = 2.0f;
    // The target is the yaw input x the bank factor x -2, here 0.7 x 2 x -2 = -2.8. The 400 steps
    // of 0.05 cover 20 seconds, so the angle has settled by the time it is compared.
    ship.yawInput = 0.7f;
    for (int i = 0; i < 400; ++i)
        ship.ApplyTurnAndBank(0.05f);
    // Target -2.8 rad is held at -72 degrees.
    EXPECT_NEAR(ship.bankAngle, -1.2566371f, 1e-5f);
    // The keys' turn rate takes over when it lies further out: 0.9 x 0.5 against 0.2.
    ship.yawInput = 0.2f;
    ship.turnRate = 0.9f;
    ship.bankAngle = 0.0f;
    ship.ApplyTurnAndBank(0.5f);
    // The target is 0.45 x 2 x -2 = -1.8, inside the cap. One step covers the share dt of the way
    // there, so half a second from level gives -0.9.
    EXPECT_NEAR(ship.bankAngle, 2.0f * 0.45f * -2.0f * 0.5f, 1e-5f);
    ship.SetState(5);
    // Once landed the bank is dropped in a single short step instead of easing out, hence the
    // exact comparison with zero.
    ship.ApplyTurnAndBank(0.02f);
    EXPECT_EQ(ship.bankAngle, 0.0f);
}

TEST_F(ShipFlight, AutoLevelGetsTimeByTheCursorDistance)
{
    struct AutoLevelHost : TerrainHost {
        int AutoLevelOption() override { return 1; }
    } autoHost;
    autoHost.cursorKnown = true;
    ship.host = &autoHost;
    ship.SetState(4);   // no yaw: only the levelling runs
    ship.landingPending = 1;
    // The far corner leaves no levelling at all, while the centre gives it the full frame time:
    // 0.5 - 0.5 x 0.5 = 0.25 rad.
    const struct {
        int x, y;
        bool rolls;
    } cases[] = {{800, 600, false}, {400, 300, true}};
    for (const auto& c : cases) {
        ship.SetDir(Vec3(0, 0, 1));
        const float a = 0.5f;
        // Tilts the up vector by 0.5 rad about the flight direction, so the craft is rolled but
        // its heading is unchanged.
        ship.SetUp(Vec3(std::sin(a), std::cos(a), 0));
        autoHost.cursorX = c.x;
        autoHost.cursorY = c.y;
        ship.UpdateMouseAim();
        ship.SteerWithMouse(0.5f);
        // The y part of the up vector is the cosine of the roll. Rounding could lift it just above
        // 1, where acos gives NaN, so it is capped first.
        const float roll = std::acos(std::fmin(ship.up[1], 1.0f));
        if (c.rolls)
            EXPECT_NEAR(roll, 0.25f, 1e-3f);   // r x dt towards upright
        else
            EXPECT_NEAR(roll, 0.5f, 1e-3f);
    }
}

TEST_F(ShipFlight, TerrainQueriesAndBounds)
{
    // Flat ground at 100: height, touch within one unit, slope class 3.
    EXPECT_FLOAT_EQ(ship.GroundHeightAt(Vec3(200, 150, 200)), 100.0f);
    EXPECT_EQ(ship.slopeClass, 3);
    // Cleared so that the next query has to set it itself: 100.9 lies 0.9 above the ground, inside
    // the one-unit limit.
    ship.groundTouch = 0;
    ship.GroundHeightAt(Vec3(200, 100.9f, 200));
    EXPECT_EQ(ship.groundTouch, 1);
    // A point beyond the grid is clamped to the last cell.
    EXPECT_FLOAT_EQ(ship.GroundHeightAt(Vec3(900, 150, 200)), 100.0f);
    EXPECT_FLOAT_EQ(ship.GroundHeightAt(Vec3(-50, 150, -50)), 100.0f);
    // Water tile whose ground lies below the water level: the water level, class 3.
    host.terrain = FlatTerrain(10, 20.0f);
    // Tiles are 40 units wide and indexed x first: the point (100, 130) falls in column 2, row 3,
    // so its index is 2 x 10 + 3.
    host.terrain.tiles[2 * 10 + 3].type = 1;
    ship.slopeClass = 0;
    EXPECT_FLOAT_EQ(ship.GroundHeightAt(Vec3(100, 80, 130)), 50.0f);
    EXPECT_EQ(ship.slopeClass, 3);
    // This tile is dry, so its ground height of 20 is returned although the water level of 50 lies
    // above it. The water level counts just where the tile type says water.
    EXPECT_FLOAT_EQ(ship.GroundHeightAt(Vec3(300, 80, 300)), 20.0f);
    // A ray along the ground stops at the grid's edge.
    EXPECT_FLOAT_EQ(ship.TerrainDistanceAlong(Vec3(200, 80, 200), Vec3(0, -1, 0), 3), 60.0f);
    EXPECT_FLOAT_EQ(ship.TerrainDistanceAlong(Vec3(200, 80, 200), Vec3(1, 0, 0), 50), 0.0f);
    // Map bounds.
    ship.SetPos(Vec3(-100, 5000, 1000));
    // The map is 10 x 40 = 400 units wide and the craft is kept one tile inside it, between 40 and
    // 360. The ceiling is 1600 above the water level of 50.
    ship.ClampToMapBounds();
    EXPECT_FLOAT_EQ(ship.position[0], 40.0f);
    EXPECT_FLOAT_EQ(ship.position[2], 360.0f);
    EXPECT_FLOAT_EQ(ship.position[1], 1600.0f + 50.0f);
    // This map uses a fixed box of its own instead of the terrain grid: x from 2660 to 3760,
    // height from 0 to 400, z up to 967. Each case leaves the box on at least one side and keeps
    // its valid coordinates.
    ship.character.mapIndex = 100;
    const struct {
        Vec3 in, out;
    } training[] = {{{2000, 200, 500}, {2660, 200, 500}}, {{3000, -5, 500}, {3000, 0, 500}},
                    {{4000, 500, 1000}, {3760, 400, 967}}};
    for (const auto& c : training) {
        ship.SetPos(c.in);
        ship.ClampToMapBounds();
        EXPECT_FLOAT_EQ(ship.position[0], c.out.x);
        EXPECT_FLOAT_EQ(ship.position[1], c.out.y);
        EXPECT_FLOAT_EQ(ship.position[2], c.out.z);
    }
}

TEST_F(ShipFlight, TrainingMapResetAndStartValues)
{
    ship.character.mapIndex = 100;
    // A position far from the start point, so the values below can only come from the reset.
    ship.SetPos(Vec3(10, 20, 30));
    ship.ResetForMap();
    EXPECT_FLOAT_EQ(ship.position[0], 2702.0f);
    EXPECT_FLOAT_EQ(ship.position[1], 178.0f);
    EXPECT_FLOAT_EQ(ship.position[2], 516.5f);
    EXPECT_FLOAT_EQ(ship.direction[0], 1.0f);
    EXPECT_EQ(ship.moveState, 0);
    EXPECT_EQ(ship.throttleMode, 1);
    EXPECT_EQ(ship.stopAllowed, 1);
    // A second craft that SetUp has not touched, so these are the values the constructor leaves.
    CPlayerShip fresh;
    EXPECT_FLOAT_EQ(fresh.position[0], 150.0f);
    EXPECT_EQ(fresh.boosterHold, -1);
    EXPECT_EQ(fresh.objectCollisionOn, 1);
    EXPECT_FLOAT_EQ(fresh.takeoffLock, 2.0f);
    EXPECT_FLOAT_EQ(fresh.previewYaw, -0.65f);
    EXPECT_EQ(fresh.effectSlots[5].key, -1);
}

TEST_F(ShipFlight, SpiralLandingSinksAQuarterOfItsHeightPerSecond)
{
    const struct {
        float height;
        // The approach kind depends on the height above the landing surface: 200 and more gives
        // kind 2, and 199.9 already gives kind 1.
        uint8_t kind;
    } cases[] = {{240.0f, 2}, {300.0f, 2}, {199.9f, 1}, {200.0f, 2}};
    host.objectTop = 100.0f;
    for (const auto& c : cases) {
        host.sent.clear();
        ship.SetState(0);
        // 7.087 is the height at which the craft rests above the surface, so c.height is exactly
        // the distance left to sink. The final position check expects 107.087 for the same reason.
        ship.SetPos(Vec3(200, 100 + 7.087f + c.height, 200));
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.worldUp = Vec3(0, 1, 0);
        ship.OnLandingOk(200, 300, 200);
        ASSERT_EQ(ship.moveState, 4);
        EXPECT_EQ(ship.landingKind, c.kind) << c.height;
        if (c.kind != 2)
            continue;
        const float y0 = ship.position[1];
        // The rate is taken from the starting height and stays constant: from 240 the craft sinks
        // 60 in this second. The remaining three quarters then take about 150 steps of 0.02, four
        // seconds in all whatever the height.
        ship.StepLandingApproach(2, 1.0f);
        EXPECT_NEAR(y0 - ship.position[1], c.height * 0.25f, 1e-3f);
        int landedAfter = 0;
        // The limit of 400 steps, eight seconds, ends the loop if the approach never lands; the
        // state check after it then fails instead of the test hanging.
        for (int i = 0; i < 400 && ship.moveState == 4; ++i) {
            ship.StepLandingApproach(2, 0.02f);
            ++landedAfter;
        }
        EXPECT_EQ(ship.moveState, 5);
        EXPECT_NEAR(1.0f + landedAfter * 0.02f, 4.0f, 0.05f) << c.height;
        EXPECT_NEAR(ship.position[1], 107.087f, 1e-3f);
        EXPECT_EQ(host.OfType(T_FC_MOVE_LANDING_DONE).size(), 1u);
    }
}

TEST_F(ShipFlight, StateQueriesAndPartShift)
{
    // The answer has three values: 1 for helpless, 0 for not, and -1 for a state the query does
    // not know, such as 9. A plain truth test would take -1 for helpless.
    const int helpless[][2] = {{2, 1}, {3, 1}, {7, 1}, {8, 1}, {14, 1}, {0, 0}, {1, 0}, {4, 0},
                               {5, 0}, {6, 0}, {9, -1}, {-1, -1}};
    for (const auto& c : helpless) {
        ship.SetState(c[0]);
        EXPECT_EQ(ship.IsHelplessState(), c[1]) << c[0];
    }
    // When several kind bits are set the lowest group decides: 0x0011 gives 0, although 0x0010
    // alone gives 10.
    const int shifts[][2] = {{0x0011, 0}, {0x1000, 30}, {0x0010, 10}, {0x0100, 20}, {0, 0}};
    for (const auto& c : shifts) {
        ship.character.unitKind = static_cast<uint16_t>(c[0]);
        EXPECT_EQ(ship.GetPartShift(), c[1]) << c[0];
    }
    ship.airborne = 1;
    EXPECT_EQ(ship.IsLanded(), 0);
    // In character mode the craft counts as landed even though airborne is still 1, so the mode is
    // decided before the flag.
    host.characterMode = true;
    EXPECT_EQ(ship.IsLanded(), 1);
}

TEST_F(ShipFlight, FormationMouseSteeringFollowsTwentyPixelsAFrame)
{
    ship.mouseOffsetX = 100;
    // The smoothed offset approaches the real one by 20 pixels a call, so 100 pixels are reached
    // after exactly five frames.
    for (int frame = 1; frame <= 5; ++frame) {
        ship.ApplyMouseSteering(0.02f);
        EXPECT_EQ(ship.smoothedOffsetX, 20 * frame);
    }
    ship.mouseOffsetX = 400;   // the right edge
    // From 100 to 400 takes 15 frames; the other 15 show that the offset stays there. Full
    // deflection gives a yaw input of just 0.1 here.
    for (int i = 0; i < 30; ++i)
        ship.ApplyMouseSteering(0.02f);
    EXPECT_FLOAT_EQ(ship.yawInput, 0.1f);
    EXPECT_FLOAT_EQ(ship.steerYaw, 0.1f);
}

TEST_F(ShipFlight, BoosterGaugeRefillsInTenSecondsReadyAtNinety)
{
    ship.boosterCapacity = 3.0f;
    ship.boosterRemaining = 0.0f;
    ship.boosterReady = 0;
    ship.throttleMode = 1;
    float t = 0.0f;
    // A full gauge of 3.0 takes ten seconds, so 0.3 comes back per second and 90 percent, 2.7, is
    // reached after nine. The 20-second limit ends the loop if the gauge never gets ready.
    while (!ship.boosterReady && t < 20.0f) {
        ship.UpdateBoosterGauge(0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 9.0f, 0.02f);
    EXPECT_NEAR(ship.boosterRemaining, 2.7f, 0.01f);
    // No booster time: never ready, no division.
    ship.boosterCapacity = 0.0f;
    ship.boosterRemaining = 0.0f;
    ship.boosterReady = 0;
    ship.UpdateBoosterGauge(1.0f);
    EXPECT_EQ(ship.boosterReady, 0);
    EXPECT_EQ(ship.boosterRemaining, 0.0f);
}

// Landing (state 4) and landed (state 5) the craft lets its lock-on go, except on another
// player's character, on a walking gear, and at a duel or formation battle (relation word 1
// or 2).
TEST_F(ShipFlight, OnTheGroundTheLockOnGoesUnlessItsTargetOrTheFightKeepsIt)
{
    struct CharacterHost : TerrainHost {
        const void* character = nullptr;
        // Any index other than -1 marks the unit as a player's character; the value 61 itself has
        // no further meaning in this test.
        int CharacterIndexOf(const void* unit) override { return unit == character ? 61 : -1; }
    } charHost;
    ship.host = &charHost;
    // The two variables merely provide distinct addresses to lock on to; their values are not
    // used.
    int monster = 0, pilot = 0;
    charHost.character = &pilot;
    const struct {
        const char* name;
        void* target;
        uint16_t unitKind;
        uint32_t relation;
        bool kept;
    } cases[] = {
        {"a monster", &monster, 1, 0, false},
        {"another player's character", &pilot, 1, 0, true},
        {"a walking gear's target", &monster, 0x0100, 0, true},
        {"a duel", &monster, 1, 1, true},
        {"a formation battle", &monster, 1, 2, true},
        {"a brigade war", &monster, 1, 4, false},
    };
    for (int state : {4, 5})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in state " + std::to_string(state));
            ship.character.unitKind = c.unitKind;
            ship.enemyFlags = c.relation;
            // Set again for every case, because a case that lets the lock-on go leaves it null.
            ship.lockOnTarget = c.target;
            ship.SetPos(Vec3(200.0f, 300.0f, 200.0f));
            ship.SetState(state);
            ship.UpdateFlightState(0.05f);
            EXPECT_EQ(ship.lockOnTarget, c.kept ? c.target : nullptr);
        }
    // charHost is a local and is destroyed before the fixture's craft, so the craft is pointed
    // back at the fixture's host.
    ship.host = &host;
}

// The take-off climb (state 6) ends any roll and its pending taps.
TEST_F(ShipFlight, TheTakeOffClimbResetsTheRoll)
{
    ship.SetPos(Vec3(200.0f, 300.0f, 200.0f));
    ship.SetState(6);
    ship.climbTimer = 1.0f;
    // A roll to the left in progress and a tap to the right are both set, so each zero checked
    // below has to come from the update.
    ship.rollLeft = ship.rollActive = ship.rollTapRight = 1;
    ship.rollAngle = 90.0f;
    ship.tapTimerRight = 0.1f;
    ship.UpdateFlightState(0.05f);
    EXPECT_EQ(ship.moveState, 6);
    EXPECT_EQ(ship.rollLeft, 0);
    EXPECT_EQ(ship.rollActive, 0);
    EXPECT_EQ(ship.rollTapRight, 0);
    EXPECT_EQ(ship.rollAngle, 0.0f);
    EXPECT_EQ(ship.tapTimerRight, 0.5f) << "no double tap pending";
}

TEST_F(ShipFlight, SpRefillRoundsUp)
{
    ship.character.sp = 10;
    ship.gaugeTargets[1] = 100.0f;
    // 3 per second x 0.1 s adds 0.3, and 10.3 is rounded up to 11. Cutting the fraction off would
    // lose such small steps, and the value would not rise at short frame times.
    ship.gaugeRates[1] = 3.0f;
    ship.RefillGauges(0.1f);
    EXPECT_EQ(ship.character.sp, 11);
}

// The terrain host with one building under (100..200, *, 100..200) up to height 150, and a
// monster test that answers with a set hit.
class CollisionHost : public TerrainHost {
public:
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) override
    {
        // Counted before any hit test, so building rays that miss are included; the caching test
        // relies on this count.
        if (kind == MapObjectRay::Building)
            ++buildingRays;
        if (!buildingThere || direction.y >= 0.0f || origin.x < 100 || origin.x > 200 || origin.z < 100 ||
            origin.z > 200 || origin.y < 150)
            return TerrainHost::RayMapObjects(kind, origin, direction, normal);
        if (normal != nullptr)
            *normal = Vec3(0, 1, 0);
        // The plain height difference is the ray length for a ray pointing straight down.
        return origin.y - 150.0f;
    }
    float RayMonsters(const Vec3&, const Vec3 (&)[6], const float (&lengths)[6], Vec3* normal,
                      int32_t* clientIndex) override
    {
        ++monsterTests;
        firstLength = lengths[0];
        // On a miss the normal and the index are left unwritten, so the caller may use them only
        // after a hit.
        if (monsterDistance >= kNoRayHit)
            return kNoRayHit;
        *normal = monsterNormal;
        *clientIndex = monsterIndex;
        return monsterDistance;
    }
    void CameraShake() override { ++shakes; }
    void CameraCollisionJolt() override { ++jolts; }
    void AddSpark(const Vec3& at, bool) override { sparks.push_back(at); }
    void CenterCursor() override { ++centred; }

    bool buildingThere = false;
    int buildingRays = 0;
    float monsterDistance = kNoRayHit;
    Vec3 monsterNormal{0, 0, -1};
    int32_t monsterIndex = 10005;
    int monsterTests = 0;
    float firstLength = 0;
    int shakes = 0, jolts = 0, centred = 0;
    std::vector<Vec3> sparks;
};

// The craft hovers 100 above the ground, clear of terrain contact. It flies along z and was one
// unit further back in the frame before, so a push back shows in the position. The negative
// cool-down means that a first hit may claim damage at once.
class ShipCollision : public ::testing::Test {
protected:
    CollisionHost host;
    CPlayerShip ship;
    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;
        ship.character.level = 20;
        ship.SetPos(Vec3(300, 200, 300));
        ship.previousPosition = Vec3(300, 200, 299);
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.side = Vec3(1, 0, 0);
        ship.travelHeading = Vec3(0, 0, 1);
        ship.speed = 100.0f;
        ship.minSpeed = 20.0f;
        ship.collisionDamageCooldown = -0.1f;
    }
};

TEST_F(ShipCollision, TheMonsterTestRunsOnlyWhenAMonsterIsNearAndTheGroundIsNotTouched)
{
    // A hit is always on offer, so the number of tests depends on the craft's own conditions
    // alone.
    host.monsterDistance = 5.0f;
    struct Case {
        uint8_t nearMonsters;
        int32_t groundTouch;
        int tests;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}};
    for (const Case& c : cases) {
        host.monsterTests = 0;
        ship.nearMonsterCount = c.nearMonsters;
        ship.groundTouch = c.groundTouch;
        ship.CollideWithObjects(0.05f);
        EXPECT_EQ(host.monsterTests, c.tests) << int(c.nearMonsters) << " near, touch " << c.groundTouch;
    }
    // Only the last case gets as far as the monster test, so the speed is still 100 when the rays
    // are measured: 0.05 x 100 + 10 = 15.
    EXPECT_FLOAT_EQ(host.firstLength, 0.05f * 100.0f + 10.0f) << "the object test's rays: ahead dt x speed + 10";
}

TEST_F(ShipCollision, AMonsterHitClaimsDamageOncePerCooldownAndTurnsTheCraftAway)
{
    ship.nearMonsterCount = 1;
    host.monsterDistance = 5.0f;   // a near hit: turned, not pushed back
    host.monsterNormal = Vec3(1, 0, 0);
    ship.CollideWithObjects(0.05f);
    const auto claims = host.OfType(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE);
    ASSERT_EQ(claims.size(), 1u);
    // The monster's index in the first field, the speed at the hit, kind 3.
    EXPECT_EQ(claims[0].body, (std::vector<uint8_t>{0x15, 0x27, 100, 0, 3, 0}));
    EXPECT_FLOAT_EQ(ship.collisionDamageCooldown, 1.0f);
    EXPECT_FLOAT_EQ(ship.speed, 30.0f) << "the minimum speed, but at least 30";
    EXPECT_EQ(host.shakes, 1);
    EXPECT_EQ(host.jolts, 1);
    EXPECT_FLOAT_EQ(ship.position[2], 300.0f) << "0.01 x 5 is no push";
    // Turned by the normal x 0.01 x the distance.
    const Vec3 turned = Vec3Normalize(Vec3(0.05f, 0, 1), Vec3());
    EXPECT_NEAR(ship.direction[0], turned.x, 1e-5f);
    EXPECT_NEAR(ship.direction[2], turned.z, 1e-5f);
    ASSERT_EQ(host.sparks.size(), 1u);
    EXPECT_FLOAT_EQ(host.sparks[0].z, 300.0f) << "the spark at the craft";
    EXPECT_EQ(host.centred, 1);

    // Within the cool-down a far hit claims nothing and keeps the speed, but pushes the craft
    // back from where the frame started and turns it.
    host.monsterDistance = 150.0f;
    // Straight ahead again, so the second turn is measured from a known heading: (1.5, 0, 1)
    // normalized has an x of about 0.83.
    ship.SetDir(Vec3(0, 0, 1));
    ship.CollideWithObjects(0.05f);
    EXPECT_EQ(host.OfType(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE).size(), 1u);
    EXPECT_FLOAT_EQ(ship.speed, 30.0f);
    EXPECT_EQ(host.shakes, 1);
    // The push starts from the previous position (300, 200, 299) and moves along the normal by
    // half the speed x dt: 30 x 0.5 x 0.05 = 0.75.
    EXPECT_FLOAT_EQ(ship.position[0], 300.0f + 30.0f * 0.5f * 0.05f);
    EXPECT_FLOAT_EQ(ship.position[2], 299.0f);
    EXPECT_GT(ship.direction[0], 0.8f) << "turned by 1.5 x the normal";
    // No monster hit: nothing.
    host.monsterDistance = kNoRayHit;
    // With the cool-down run out a claim would be allowed, so its absence is due to the missing
    // hit alone.
    ship.collisionDamageCooldown = -1.0f;
    ship.CollideWithObjects(0.05f);
    EXPECT_EQ(host.OfType(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE).size(), 1u);
}

TEST_F(ShipCollision, ABuildingBelowTheCraftBlocksEveryPointItIsAskedAbout)
{
    // With tiles 40 units wide, column 7 and row 7 cover 280 to 320 on both axes.
    host.terrain.tiles[7 * 10 + 7].type = 1;   // water under (280..320, 280..320)
    // Over dry ground without a building: not blocked; over the water tile: blocked.
    EXPECT_EQ(ship.IsPositionBlocked(50, 0, 50), 0);
    EXPECT_EQ(ship.IsPositionBlocked(300, 0, 300), 1);
    // The craft over a building: every point counts as blocked, dry ground too, and the
    // terrain's height query then takes the water level there.
    host.buildingThere = true;
    ship.SetPos(Vec3(150, 400, 150));
    EXPECT_EQ(ship.IsPositionBlocked(50, 0, 50), 1);
    EXPECT_EQ(ship.IsPositionBlocked(Vec3(50, 0, 50)), true);
    // The ray is cast once for the craft where it is, again only once it moved.
    const int rays = host.buildingRays;
    // The points asked about change while the craft stays put. The stored answer belongs to the
    // craft's position, not to the point, so neither call may cast a new ray.
    ship.IsPositionBlocked(60, 0, 60);
    ship.IsPositionBlocked(70, 0, 70);
    EXPECT_EQ(host.buildingRays, rays);
    ship.SetPos(Vec3(250, 400, 250));
    EXPECT_EQ(ship.IsPositionBlocked(50, 0, 50), 0) << "moved off the building";
    EXPECT_EQ(host.buildingRays, rays + 1);
}

}  // namespace

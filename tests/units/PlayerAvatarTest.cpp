// The walking avatar natively: runs to clicked points (short clicks, overshoots, tiles that
// may not be walked on), the wheel's zoom steps, the talk key, the view turn at a screen
// edge, building entrances by their distances, lift rides and random input.
#include "AvatarTestHosts.h"
#include "net/MessageTypes.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// Runs the walking avatar against fake hosts that record what it sends and asks for, so each rule
// can be read back from plain fields. A click or key goes in through WndProc or a fixture helper,
// StepMovement, StepLifts, UpdateCamera or Update then advances time, and the test checks
// position, state, running and the recorded messages. A click merely sets a target: the first step
// turns the avatar and the next one moves or stops it. In these tests state 11 is standing, 13
// running and 1 riding a lift. The fixture stands the avatar at (200, 0, 200) with a view distance
// of 30.
TEST(PlayerAvatar, PlacementStandsTheAvatarAndTheCraftLanded)
{
    AvatarFixture f;
    EXPECT_EQ(f.avatar.state, 11);
    EXPECT_EQ(f.avatar.running, 0);
    EXPECT_EQ(f.ship.moveState, 5);
    EXPECT_EQ(f.host.rootCharacterMode, 1);
    EXPECT_FLOAT_EQ(f.host.distance, 30.0f);
    EXPECT_FLOAT_EQ(f.avatar.speed, 50.0f);   // the run speed of kind 0, from the placement
    f.avatar.StepMovement(0.1f);
    EXPECT_FLOAT_EQ(f.avatar.speed, 0.0f);    // standing
    EXPECT_FLOAT_EQ(f.ship.position[0], 200.0f);
}

// Leaving the craft resets its combat state: the lock-on goes without a word to its
// pilot, the weapons' targets go, and the server hears the two character-mode conditions
// (4, 0) and (1, 0x400).
TEST(PlayerAvatar, PlacementResetsTheCraftsCombatState)
{
    AvatarFixture f;
    int target = 0;
    // The address of a plain int stands in for a locked target; the test compares nothing but the
    // pointer, so nothing behind it may be read as a unit.
    f.ship.lockOnTarget = &target;
    f.ship.throttleMode = 2;
    // Both records are emptied here so that the counts below belong to this one Reset and not to
    // anything the fixture did before.
    f.craftHost.sent.clear();
    f.craftHost.systemMessages.clear();
    f.avatar.Reset();
    EXPECT_EQ(f.ship.lockOnTarget, nullptr);
    EXPECT_EQ(f.ship.throttleMode, 0);
    EXPECT_TRUE(f.craftHost.OfType(T_FC_MOVE_UNLOCKON).empty());
    EXPECT_TRUE(f.craftHost.systemMessages.empty()) << "no \"Lock on released\"";
    const auto reports = f.craftHost.OfType(T_FC_CHARACTER_CHANGE_BODYCONDITION);
    ASSERT_EQ(reports.size(), 2u);
    uint32_t words[2][2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(reports[size_t(i)].body.size(), 16u);
        // The two condition words fill the last 8 bytes of the 16-byte body, so the copy starts at
        // offset 8. The size is asserted first because a shorter body would be read past its end.
        std::memcpy(words[i], reports[size_t(i)].body.data() + 8, 8);
    }
    EXPECT_EQ(words[0][0], 4u);
    EXPECT_EQ(words[0][1], 0u);
    EXPECT_EQ(words[1][0], 1u);
    EXPECT_EQ(words[1][1], 0x400u);
}

// Built by hand because the fixture already places its avatar. Without a Reset the state stays -1,
// and Update must then leave the craft's pose alone; otherwise a craft in flight would be pulled
// to the avatar's unset position.
TEST(PlayerAvatar, AnAvatarNeverPlacedLeavesTheCraftWhereItIs)
{
    AvatarCraftHost craftHost;
    FakeAvatarHost host;
    CPlayerShip ship;
    ship.host = &craftHost;
    ship.SetPos(Vec3(500.0f, 80.0f, 600.0f));
    CPlayerAvatar avatar;
    avatar.ship = &ship;
    avatar.host = &host;
    avatar.Update(0.1f);
    EXPECT_EQ(avatar.state, -1);
    EXPECT_FLOAT_EQ(ship.position[0], 500.0f);
    EXPECT_FLOAT_EQ(ship.position[1], 80.0f);
    EXPECT_FLOAT_EQ(ship.position[2], 600.0f);
}

TEST(PlayerAvatar, PlacementLeavesTheFirstPersonView)
{
    AvatarFixture f;
    f.craftHost.firstPerson = true;
    // The two flags start opposite to where they must end: the camera's first person goes off,
    // while the craft's firstPersonOn goes from 0 to 1.
    f.ship.firstPersonOn = 0;
    f.avatar.Reset();
    EXPECT_FALSE(f.craftHost.firstPerson);
    EXPECT_EQ(f.ship.firstPersonOn, 1);
}

TEST(PlayerAvatar, AClickCloserThanHalfAUnitStopsInTheFirstRunningFrame)
{
    AvatarFixture f;
    // The target is 0.4 units away. A running step of 0.05 s would cover 50 x 0.05 = 2.5 units, so
    // the distance has to be tested before moving or the avatar would jump past the point.
    f.ClickFloorAt(Vec3(200.4f, 0.0f, 200.0f));
    EXPECT_EQ(f.avatar.running, 1);
    f.avatar.StepMovement(0.05f);   // turns to the target
    EXPECT_EQ(f.avatar.state, 13);
    f.avatar.StepMovement(0.05f);
    EXPECT_EQ(f.avatar.running, 0);
    EXPECT_EQ(f.avatar.state, 11);
    EXPECT_FLOAT_EQ(f.avatar.position[0], 200.0f);
    EXPECT_FLOAT_EQ(f.avatar.position[2], 200.0f);
}

TEST(PlayerAvatar, AnOvershootStopsWithoutWalkingBack)
{
    AvatarFixture f;
    f.ClickFloorAt(Vec3(208.0f, 0.0f, 200.0f));
    f.avatar.StepMovement(0.4f);   // turn
    // The run goes from x 200 to 220 while the target is at 208. The distance left rises from 8 to
    // 12, but that is noticed in the following step, which is why running is still 1 here.
    f.avatar.StepMovement(0.4f);   // 20 units: 12 past the target
    const float past = f.avatar.position[0];
    EXPECT_NEAR(past, 220.0f, 1e-3f);
    EXPECT_EQ(f.avatar.running, 1);
    f.avatar.StepMovement(0.4f);   // the distance grew: it stops
    EXPECT_EQ(f.avatar.running, 0);
    EXPECT_FLOAT_EQ(f.avatar.position[0], past);
}

TEST(PlayerAvatar, TheCraftFollowsTheWalk)
{
    AvatarFixture f;
    f.ClickFloorAt(Vec3(300.0f, 0.0f, 200.0f));
    // At 50 units a second each step covers 5 units, so the 100 units take about 20 steps and the
    // rest of the 100 are spent standing. The tolerance of 5 below is one step, while the craft
    // must match the avatar's position exactly.
    f.Walk(0.1f, 100);
    EXPECT_NEAR(f.avatar.position[0], 300.0f, 5.0f);
    EXPECT_FLOAT_EQ(f.ship.position[0], f.avatar.position[0]);
    EXPECT_FLOAT_EQ(f.ship.position[2], f.avatar.position[2]);
    EXPECT_NEAR(f.ship.direction[0], 1.0f, 1e-4f);
}

TEST(PlayerAvatar, ATileOfAnotherWalkKindStopsTheAvatarAtItsLastPosition)
{
    AvatarFixture f;
    // Tiles 6 along x (x 240..280) are blocked; the avatar walks from x 200 towards 300.
    for (int k = 0; k < 20; ++k)
        f.craftHost.SetWalkKind(6, k, 0);
    // The target lies behind the blocked strip, so reaching it is impossible and the run has to be
    // ended by the tile check instead of by arrival.
    f.ClickFloorAt(Vec3(300.0f, 0.0f, 200.0f));
    f.Walk(0.1f, 100);
    EXPECT_EQ(f.avatar.running, 0);
    // Steps are 5 units long, so the last allowed position is less than one step before the edge
    // at 240: the avatar keeps its last good position and is not moved up to the border.
    EXPECT_LT(f.avatar.position[0], 240.0f);
    EXPECT_GE(f.avatar.position[0], 235.0f);
}

TEST(PlayerAvatar, AShopSpotMayBeWalkedOnAndIsNoted)
{
    AvatarFixture f;
    // The same strip of tiles as in the blocked case, now of kind 23, which is let through
    // although it differs from the floor around it. The target at x 260 is the middle of the
    // strip, so the avatar ends up standing on it.
    for (int k = 0; k < 20; ++k)
        f.craftHost.SetWalkKind(6, k, 23);
    f.ClickFloorAt(Vec3(260.0f, 0.0f, 200.0f));
    // Steps of 0.05 s are 2.5 units long, which keeps the stopping point within the 3 units
    // allowed below.
    f.Walk(0.05f, 100);
    EXPECT_NEAR(f.avatar.position[0], 260.0f, 3.0f);
    EXPECT_EQ(f.avatar.onShopSpot, 1);
}

TEST(PlayerAvatar, ClicksOnSteepFloorOrTheBottomBarDoNothing)
{
    AvatarFixture f;
    f.host.floorPoint = Vec3(300.0f, 0.0f, 200.0f);
    // This normal leans about 46 degrees from upright (its y is 0.7), which is too steep to walk
    // to.
    f.host.floorNormal = Vec3(0.0f, 0.7f, 0.714f);
    f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(400, 300));
    EXPECT_EQ(f.avatar.running, 0);
    // The floor is level again from here on, so the refusals that follow come from the mouse point
    // or the input lock and not from the slope.
    f.host.floorNormal = Vec3(0.0f, 1.0f, 0.0f);
    f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(10, 561));    // the character-mode bar
    EXPECT_EQ(f.avatar.running, 0);
    f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(517, 549));   // within 117 of the centre
    EXPECT_EQ(f.avatar.running, 0);
    f.host.inputAllowed = false;
    f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(400, 300));
    EXPECT_EQ(f.avatar.running, 0);
    f.host.inputAllowed = true;
    // x 518 is 118 from the centre at 400, one more than the refused 517 at the same height. This
    // accepted click comes last because a running avatar would hide whether the earlier ones were
    // refused.
    f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(518, 549));   // beside the centre piece
    EXPECT_EQ(f.avatar.running, 1);
}

TEST(PlayerAvatar, TheWheelZoomsInStepsOfSixWithinTenToAHundred)
{
    AvatarFixture f;
    std::vector<float> out;
    for (int i = 0; i < 14; ++i) {
        // The wheel delta sits in the high word, and +120 moves the camera out by 6. From 30 the
        // eleventh notch gives 30 + 66 = 96; the twelfth would give 102 and is cut to 100.
        f.avatar.WndProc(kAvWheel, 120u << 16, 0);
        out.push_back(f.host.distance);
    }
    EXPECT_FLOAT_EQ(out[0], 36.0f);
    EXPECT_FLOAT_EQ(out[10], 96.0f);
    EXPECT_FLOAT_EQ(out[11], 100.0f);
    EXPECT_FLOAT_EQ(out[13], 100.0f);
    const uintptr_t towards = static_cast<uintptr_t>(static_cast<uint32_t>(-120) << 16);
    std::vector<float> in;
    for (int i = 0; i < 20; ++i) {
        // Going through int32_t extends the sign of 0xFF880000 into a 64-bit wParam. The high word
        // has to be read as signed: taken as 65416 instead of -120, it would zoom out.
        f.avatar.WndProc(kAvWheel, static_cast<uintptr_t>(static_cast<int32_t>(towards)), 0);
        in.push_back(f.host.distance);
    }
    EXPECT_FLOAT_EQ(in[0], 94.0f);
    // Counted down from 100: fourteen notches give 100 - 84 = 16, the fifteenth reaches 10
    // exactly, and further ones stay there.
    EXPECT_FLOAT_EQ(in[13], 16.0f);
    EXPECT_FLOAT_EQ(in[14], 10.0f);
    EXPECT_FLOAT_EQ(in[19], 10.0f);
    EXPECT_EQ(f.avatar.wheelUsed, 1);
}

TEST(PlayerAvatar, AnObstacleHoldingTheCameraSetsWhereTheWheelStarts)
{
    AvatarFixture f;
    const uintptr_t towards = static_cast<uintptr_t>(static_cast<int32_t>(static_cast<uint32_t>(-120) << 16));
    f.host.distance = 40.0f;
    f.host.obstructed = 20.0f;
    // The step starts from the 20 units the obstacle leaves, not from the chosen 40, so the result
    // is 20 - 6 = 14. Starting from 40 would give 34, still behind the obstacle, and the wheel
    // would seem dead.
    f.avatar.WndProc(kAvWheel, towards, 0);
    EXPECT_FLOAT_EQ(f.host.distance, 14.0f);
    f.host.distance = 40.0f;
    // Here the held distance is already below the lower limit of 10. The result stays at 8: it is
    // neither reduced to 2 nor pushed out to 10 through the obstacle.
    f.host.obstructed = 8.0f;
    f.avatar.WndProc(kAvWheel, towards, 0);
    EXPECT_FLOAT_EQ(f.host.distance, 8.0f);
    f.host.distance = 40.0f;
    f.host.obstructed = 20.0f;
    f.avatar.WndProc(kAvWheel, 120u << 16, 0);   // out: refused while held in
    EXPECT_FLOAT_EQ(f.host.distance, 40.0f);
}

TEST(PlayerAvatar, TheTalkKeySendsOnItsFirstPressAndItsRelease)
{
    AvatarFixture f;
    f.avatar.WndProc(kAvKeyDown, 'Z', 0x002C0001);
    // Bit 30 of lParam says the key was already down, which marks an automatic repeat. Without
    // that test a held key would send 676 again and again.
    f.avatar.WndProc(kAvKeyDown, 'Z', 0x402C0001);   // a repeat
    // A release has bits 30 and 31 set, so the value is negative as 32 bits and is sign-extended
    // here. Bit 30 must therefore not suppress a release.
    f.avatar.WndProc(kAvKeyUp, 'Z', static_cast<intptr_t>(static_cast<int32_t>(0xC02C0001u)));
    EXPECT_EQ(f.host.voice, (std::vector<uint32_t>{676, 677}));
    f.host.voiceOpen = false;
    f.avatar.WndProc(kAvKeyDown, 'Z', 0x002C0001);
    // The size is still 2 from the press and release above, so this press added nothing while
    // voiceOpen is false.
    EXPECT_EQ(f.host.voice.size(), 2u);
    f.host.voiceOpen = true;
    f.host.textInput = true;   // the chat line has the keyboard
    f.avatar.WndProc(kAvKeyDown, 'Z', 0x002C0001);
    EXPECT_EQ(f.host.voice.size(), 2u);
}

TEST(PlayerAvatar, ACursorOnTheLeftEdgeTurnsTheViewEveryFrame)
{
    AvatarFixture f;
    f.avatar.WndProc(kAvRightDown, 0, AvatarMousePoint(300, 300));
    EXPECT_TRUE(f.host.drag);
    f.craftHost.cursorX = 0;
    f.craftHost.cursorY = 300;
    f.host.turns.clear();
    // The move message and the polled cursor position both say x 0, so the first frame counts as a
    // moved one. Its way from 300 would be -300, yet at the edge the fixed turn of -10 takes the
    // place of the way.
    f.avatar.WndProc(kAvMouseMove, 0, AvatarMousePoint(0, 300));
    f.avatar.UpdateCamera();   // moved
    f.avatar.UpdateCamera();   // resting
    f.avatar.UpdateCamera();
    ASSERT_EQ(f.host.turns.size(), 3u);
    for (const auto& turn : f.host.turns) {
        EXPECT_FLOAT_EQ(turn.first, -10.0f);
        EXPECT_FLOAT_EQ(turn.second, 0.0f);
    }
    // Away from the edges a resting cursor turns nothing; a moved one by its way.
    f.craftHost.cursorX = 350;
    f.craftHost.cursorY = 280;
    f.host.turns.clear();
    // No move message has come, so this frame turns by 0 although the polled cursor differs. It
    // also leaves the last seen point at (0, 300), from which the next frame measures.
    f.avatar.UpdateCamera();
    f.avatar.mouseMoved = 1;
    f.avatar.UpdateCamera();
    EXPECT_FLOAT_EQ(f.host.turns[0].first, 0.0f);
    EXPECT_FLOAT_EQ(f.host.turns[1].first, 350.0f);    // from the x of 0 last seen
    // The vertical turn has the opposite sense to the horizontal one: it is last minus new, 300 -
    // 280 = 20, while the horizontal is new minus last.
    EXPECT_FLOAT_EQ(f.host.turns[1].second, 20.0f);
    f.avatar.WndProc(kAvRightUp, 0, 0);
    EXPECT_FALSE(f.host.drag);
    EXPECT_EQ(f.avatar.rightButtonHeld, 0);
}

TEST(PlayerAvatar, AnObstacleCloserThanTenHidesTheAvatar)
{
    AvatarFixture f;
    f.host.obstructed = 9.0f;
    f.avatar.UpdateCamera();
    EXPECT_EQ(f.avatar.visible, 0);
    // 0 means that nothing stands in the way, so although it is below 10 it must show the avatar
    // again.
    f.host.obstructed = 0.0f;
    f.avatar.UpdateCamera();
    EXPECT_EQ(f.avatar.visible, 1);
}

TEST(PlayerAvatar, AnEntranceIsEnteredOnlyWithinFiftyOfWhereThePickHitIt)
{
    struct Case {
        const char* what;
        bool map;           // the map-object pick, else the NPC search
        float distance;     // from the avatar to the hit point (map) or the object (NPC)
        bool entered;
    };
    const Case cases[] = {
        {"map pick 49 away", true, 49.0f, true},
        {"map pick 51 away", true, 51.0f, false},
        {"NPC 49 away", false, 49.0f, true},
        {"NPC 51 away", false, 51.0f, false},
    };
    for (const Case& c : cases) {
        // Each case needs a new fixture, since an entry closes the input and a refused one leaves
        // the avatar running, and either would carry over into the next case.
        AvatarFixture f;
        AvatarPick pick;
        pick.object = &f;
        pick.eventType = 9;
        // 1084 is 0x043C, which gives the body 3C 04 00 00: four bytes, lowest first. A value
        // above 255 makes a wrong byte order or a cut-off number show up.
        pick.buildingIndex = 1084;
        pick.point = f.avatar.Pos() + Vec3(c.distance, 0.0f, 0.0f);
        if (c.map) {
            f.host.objectHit = true;
            f.host.object = pick;
        } else {
            f.host.npcHit = true;
            f.host.npc = pick;
        }
        f.avatar.WndProc(kAvLeftDown, 0, AvatarMousePoint(400, 300));
        const auto sent = f.craftHost.OfType(T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING);
        // The object is marked in the refused cases too: at 51 units it is still noted as hovered,
        // although it is too far away to enter.
        EXPECT_EQ(f.avatar.hoveredObject, &f) << c.what;
        if (c.entered) {
            ASSERT_EQ(sent.size(), 1u) << c.what;
            EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x3C, 0x04, 0, 0})) << c.what;
            EXPECT_FALSE(f.host.inputAllowed) << c.what;
            // The click that enters is used up by the entrance and must not also start a walk.
            EXPECT_EQ(f.avatar.running, 0) << c.what;
        } else {
            EXPECT_TRUE(sent.empty()) << c.what;
            EXPECT_EQ(f.avatar.running, 1) << c.what;   // the click walks instead
        }
    }
}

TEST(PlayerAvatar, AHoverOnlyMarksTheEntranceAndAPanelTakesThePick)
{
    AvatarFixture f;
    f.host.objectHit = true;
    f.host.object.object = &f;
    f.host.object.eventType = 9;
    f.host.object.buildingIndex = 7;
    f.host.object.point = f.avatar.Pos() + Vec3(20.0f, 0.0f, 0.0f);
    f.avatar.WndProc(kAvMouseMove, 0, AvatarMousePoint(400, 300));
    EXPECT_EQ(f.avatar.hoveredObject, &f);
    EXPECT_TRUE(f.craftHost.sent.empty());
    // At 120 units the entrance is out of marking range as well, and the earlier mark has to be
    // cleared, not left on an object the cursor no longer reaches.
    f.host.object.point = f.avatar.Pos() + Vec3(120.0f, 0.0f, 0.0f);
    f.avatar.WndProc(kAvMouseMove, 0, AvatarMousePoint(400, 300));
    EXPECT_EQ(f.avatar.hoveredObject, nullptr);
    f.host.panelMode = 2;
    // The hit point is the avatar's own position, so distance cannot be the reason for the 0
    // below; the open panel is.
    f.host.object.point = f.avatar.Pos();
    EXPECT_EQ(f.avatar.PickEntrance(400, 300, 50.0f, 1), 0);
    EXPECT_TRUE(f.craftHost.sent.empty());
}

TEST(PlayerAvatar, ALiftRideGoesUpAndBackDownEndingWithTheObjectEvent)
{
    AvatarFixture f;
    AvatarEventObject bottom, top;
    bottom.object = &bottom;
    bottom.eventType = 21;
    bottom.objectNumber = 3001021;
    bottom.position = f.avatar.Pos();
    top.object = &top;
    top.eventType = 22;
    top.objectNumber = 3001022;
    top.position = f.avatar.Pos() + Vec3(0.0f, 100.0f, 0.0f);
    // The list holds copies, so the objects have to be filled in before this line. Each one's
    // object pointer is its own address, which keeps the two apart.
    f.host.eventObjects = {bottom, top};

    f.avatar.StepLifts(0.1f);   // on the type-21 object: up towards 22
    EXPECT_EQ(f.avatar.rideStage, 21);
    EXPECT_EQ(f.avatar.state, 1);
    EXPECT_FLOAT_EQ(f.avatar.rideVelocity.y, CPlayerAvatar::kLiftSpeed);
    // Clicks are not taken while riding.
    f.ClickFloorAt(Vec3(300.0f, 0.0f, 200.0f));
    EXPECT_EQ(f.avatar.running, 0);
    // The limit of 200 steps ends the test if the ride never arrives. The craft is moved by hand
    // after every step because StepMovement and StepLifts are called directly here, without
    // Update.
    for (int i = 0; i < 200 && f.avatar.rideStage == 21; ++i) {
        f.avatar.StepMovement(0.1f);
        f.ship.SetPos(f.avatar.Pos());
        f.avatar.StepLifts(0.1f);
    }
    EXPECT_EQ(f.avatar.rideStage, -1);
    EXPECT_EQ(f.avatar.state, 11);
    // Arrival is noticed after a step, so the height may lie a little above the top object's 100
    // but not below it.
    EXPECT_GE(f.avatar.position[1], 100.0f);

    // Standing on the top object, close: the ride back down.
    f.avatar.SetPos(top.position);
    f.ship.SetPos(top.position);
    // The ride up ended at stage -1. The test sets 0, the value a finished ride down leaves,
    // before it asks for the next ride.
    f.avatar.rideStage = 0;
    f.avatar.StepLifts(0.1f);
    EXPECT_EQ(f.avatar.rideStage, 22);
    EXPECT_LT(f.avatar.rideVelocity.y, 0.0f);
    for (int i = 0; i < 200 && f.avatar.rideStage == 22; ++i) {
        f.avatar.StepMovement(0.1f);
        f.ship.SetPos(f.avatar.Pos());
        f.avatar.StepLifts(0.1f);
    }
    EXPECT_EQ(f.avatar.rideStage, 0);
    EXPECT_FLOAT_EQ(f.avatar.rideTimer, 10.0f);
    const auto sent = f.craftHost.OfType(T_FC_EVENT_REQUEST_OBJECT_EVENT);
    // The count covers both rides, yet there is a single request, and it carries the number of the
    // bottom object although the second ride began at the top.
    ASSERT_EQ(sent.size(), 1u);
    AvatarObjectEventBody body{};
    ASSERT_EQ(sent[0].body.size(), sizeof body);
    std::memcpy(&body, sent[0].body.data(), sizeof body);
    EXPECT_EQ(body.objectNumber, 3001021u);
    EXPECT_EQ(body.x, 200);
    EXPECT_EQ(body.y, 0);
    EXPECT_EQ(body.z, 200);
    EXPECT_EQ(body.zero, 0);
}

TEST(PlayerAvatar, RightAfterPlacementALiftOnlyStopsTheFloorSnap)
{
    AvatarFixture f;
    AvatarEventObject bottom;
    bottom.eventType = 21;
    bottom.position = f.avatar.Pos();
    f.host.eventObjects = {bottom};
    // Reset comes after the object is in the list and directly before the step, so the lift is met
    // in the first step after placement. The floor snap goes off, but the stage stays 0 and no
    // ride begins.
    f.avatar.Reset();
    f.avatar.StepLifts(0.1f);
    EXPECT_EQ(f.avatar.noFloorSnap, 1);
    EXPECT_EQ(f.avatar.rideStage, 0);
}

TEST(PlayerAvatar, InsideAFacilityTheAvatarStandsAndEntrancesAnswerOne)
{
    AvatarFixture f;
    f.ClickFloorAt(Vec3(300.0f, 0.0f, 200.0f));
    // Game state 8 is being inside a facility. The change comes during a run, so Update has to end
    // that run itself.
    f.craftHost.gameState = 8;
    f.avatar.Update(0.1f);
    EXPECT_EQ(f.avatar.running, 0);
    EXPECT_EQ(f.avatar.inFacility, 1);
    // No pick was set up, so the 1 is given for the facility alone; an open panel gives 0 instead.
    EXPECT_EQ(f.avatar.PickEntrance(400, 300, 50.0f, 1), 1);
}

TEST(PlayerAvatar, TheShadowIsATwelveUnitSquareTurnedWithTheAvatar)
{
    AvatarFixture f;
    f.avatar.UpdateShadow();
    const Vec3* c = f.avatar.shadowCorners;
    // Strip order: front-left, front-right, back-left, back-right.
    EXPECT_NEAR(Vec3Length(c[0] - c[1]), 12.0f, 1e-3f);
    EXPECT_NEAR(Vec3Length(c[0] - c[2]), 12.0f, 1e-3f);
    // Two sides of 12 with a diagonal of 12 times the root of 2, about 16.97, prove the right
    // angle; equal sides alone would also fit a slanted shape.
    EXPECT_NEAR(Vec3Length(c[0] - c[3]), 12.0f * 1.41421356f, 1e-3f);
    // The edge from back to front has its full length along Forward, so the square is turned with
    // the avatar and is not fixed to the world axes.
    EXPECT_NEAR(Vec3Dot(c[0] - c[2], f.avatar.Forward()), 12.0f, 1e-3f);
}

// Random messages never leave the zoom range, never send anything but the two requests
// and never make the pose stop being finite.
TEST(PlayerAvatar, RandomMessagesKeepTheAvatarSound)
{
    AvatarFixture f;
    // The entrance pick hits in every round, so random left clicks can reach the entering code as
    // well as the walking code.
    f.host.objectHit = true;
    f.host.object.eventType = 9;
    f.host.object.buildingIndex = 3;
    // The fixed seed repeats the same sequence, so a failing round can be run again.
    std::mt19937 random(1234);
    const uint32_t messages[] = {kAvKeyDown, kAvKeyUp, kAvMouseMove, kAvLeftDown, kAvRightDown, kAvRightUp, kAvWheel, 0x0202, 0};
    for (int i = 0; i < 20000; ++i) {
        const uint32_t message = messages[random() % (sizeof messages / sizeof messages[0])];
        const uintptr_t w = random();
        const intptr_t l = static_cast<intptr_t>(static_cast<int32_t>(random()));
        f.host.floorPoint = Vec3(float(random() % 800), 0.0f, float(random() % 800));
        // The hit point is 0 to 119 units away, on both sides of the entering limit of 50.
        f.host.object.point = f.avatar.Pos() + Vec3(float(random() % 120), 0.0f, 0.0f);
        // Input is set anew each round and is open in about three of four. Without this the first
        // entry would close it, and the remaining rounds would test very little.
        f.host.inputAllowed = (random() % 4) != 0;
        // The cursor runs from -50 to 849 across and -50 to 649 down, so positions at and beyond
        // the screen edges are included.
        f.craftHost.cursorX = int(random() % 900) - 50;
        f.craftHost.cursorY = int(random() % 700) - 50;
        f.avatar.WndProc(message, w, l);
        f.avatar.Update(0.016f);
        // Checked after every message and not once at the end, so the round that breaks a limit is
        // the one that fails.
        ASSERT_GE(f.host.distance, 10.0f);
        ASSERT_LE(f.host.distance, 100.0f);
        ASSERT_TRUE(Vec3IsFinite(f.avatar.Pos()));
        ASSERT_TRUE(Vec3IsFinite(f.avatar.Forward()));
    }
    for (const SentMessage& m : f.craftHost.sent)
        ASSERT_TRUE(m.type == T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING || m.type == T_FC_EVENT_REQUEST_OBJECT_EVENT);
}

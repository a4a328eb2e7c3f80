// The own craft's window input, barrel roll and grid manoeuvres natively: the message and
// key tables, double taps, the roll request's bytes, the roll itself, the stop question,
// the 45-degree turn, a step into a wall, the map-edge turn and the landed-grid steps.
#include "OwnCraftTestHost.h"
#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kKeyDown = 0x0100, kKeyUp = 0x0101, kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201, kLeftUp = 0x0202, kLeftDouble = 0x0203;
constexpr uint32_t kRightDown = 0x0204, kRightUp = 0x0205, kMiddleDown = 0x0207, kMiddleUp = 0x0208;
// The arrows and Ctrl are told apart by their virtual key in wParam, the letters below by the scan
// code in lParam. This is why the fixture has both an Arrow and a Key helper.
constexpr uintptr_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkControl = 0x11;
constexpr uint32_t kScanA = 0x1E, kScanD = 0x20, kScanE = 0x12, kScanZ = 0x2C, kScanB = 0x30;
constexpr float kPi = 3.14159265f;

// These three build the lParam of a Windows key message: the repeat count 1 in the low word, the
// scan code from bit 16, bit 30 for a key that was already down and bit 31 for a release. Scan
// code 0x2C gives 0x002C0001 when pressed and 0xC02C0001 when released.
intptr_t Press(uint32_t scan) { return static_cast<intptr_t>((scan << 16) | 1u); }
intptr_t Repeat(uint32_t scan) { return static_cast<intptr_t>(0x40000000u | (scan << 16) | 1u); }
intptr_t Release(uint32_t scan) { return static_cast<intptr_t>(0xC0000000u | (scan << 16) | 1u); }
// x goes in the low word and y in the high one. The casts to 16 bits keep a negative x from
// spilling its sign bits into y.
intptr_t Point(int x, int y) { return static_cast<intptr_t>((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

class ManoeuvreHost : public RecordingCraftHost {
public:
    // 20 x 20 cells of 40 units at height 0, so the map runs from 0 to 800 and cell 5 (200 to 240)
    // has its centre at 220.
    TerrainData terrain = FlatTerrain(20, 0.0f);
    bool textEntry = false;
    bool messageBox = false;
    bool formationFlight = false;
    bool firstPerson = false;
    bool lookAround = false;
    int gameState = 7;
    // -1 means no tutorial. TutorialMode below is derived from this value, so the two answers
    // cannot disagree.
    int lesson = -1;
    int step = 0;
    std::vector<std::pair<std::string, int>> boxes;
    std::vector<std::pair<bool, uint32_t>> talk;
    int panelsClosed = 0;
    int pitch = 0, yaw = 0;
    int edgeNotices = 0;
    // Far outside the map, so no cell counts as taken until a test moves it.
    Vec3 occupied{-1000, 0, -1000};
    float wallAhead = kNoRayHit;   // distance to a wall along +x, facing the craft

    const TerrainData* Terrain() override { return &terrain; }
    bool TextEntryActive() override { return textEntry; }
    bool MessageBoxOpen() override { return messageBox; }
    bool IsFormationFlight() override { return formationFlight; }
    bool CameraFirstPerson() override { return firstPerson; }
    bool CameraFreeLook() override { return lookAround; }
    void SetCameraLookAround(bool on) override { lookAround = on; }
    void CameraAddPitch(int delta) override { pitch += delta; }
    // Summed like the pitch, so a test reads the total of the moves so far and not just the last
    // one.
    void CameraSetYawOffset(int delta) override { yaw += delta; }
    void MirrorPoint(int*, int*) override {}
    int GameState() override { return gameState; }
    int TutorialLesson() override { return lesson; }
    int TutorialStep() override { return step; }
    int TutorialMode() override { return lesson != -1 ? 1 : 0; }
    int restartsDone = 0;
    void MarkTutorialRestartDone() override { ++restartsDone; }
    void AddMessageBox(const char* text, int kind, uint32_t, uint32_t) override { boxes.emplace_back(text, kind); }
    void TalkKey(bool down, uint32_t lParam) override { talk.emplace_back(down, lParam); }
    void CloseAllPanels() override { ++panelsClosed; }
    void ShowMapEdgeNotice() override { ++edgeNotices; }
    // A fixed cursor, so a test can work out where the craft moves it to: a push of 100 to the
    // right ends at 500, 250.
    bool CursorPoint(int* x, int* y) override
    {
        *x = 400;
        *y = 250;
        return true;
    }
    bool HasMapObjectMeshes() override { return true; }
    // Only rays that lead mainly along +x meet the wall, whose normal points back at the craft.
    // Rays to the sides, down or backward miss, so walls cannot stop a craft that faces another
    // way.
    float RayMapObjects(MapObjectRay, const Vec3&, const Vec3& direction, Vec3* normal) override
    {
        if (direction.x <= 0.5f)
            return kNoRayHit;
        *normal = Vec3(-1, 0, 0);
        return wallAhead;
    }
    bool CharacterNear(const Vec3& at, float radius) override { return Vec3Length(at - occupied) <= radius; }
};

// Starts each test with an airborne craft in free flight (state 0) that is allowed to stop, with
// no tutorial, window or text entry in the way. A test then changes just the condition it is
// about.
class ShipInput : public ::testing::Test {
protected:
    ManoeuvreHost host;
    CPlayerShip ship;
    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;
        // Above the levels that still get the help tip; the tip's test lowers it to 5.
        ship.character.level = 10;
        ship.clientIndex = 0x0102;
        ship.SetState(0);
        ship.throttleMode = 1;
        ship.airborne = 1;
        ship.stopAllowed = 1;
    }
    void Key(uint32_t message, uint32_t scan) { ship.WndProc(message, 0, message == kKeyDown ? Press(scan) : Release(scan)); }
    void Arrow(uint32_t message, uintptr_t vk) { ship.WndProc(message, vk, message == kKeyDown ? 1 : Release(0)); }
    // Frames of the roll request step.
    void Run(float seconds, float dt = 0.01f)
    {
        // SendRollRequest also advances the tap and request timers, so these frames are the tests'
        // clock. The small slack keeps rounding in the summed t from adding a frame: 0.2 s is 20
        // frames of 0.01.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            ship.SendRollRequest(dt);
    }
    std::vector<SentMessage> Rolls() const { return host.OfType(T_FC_MOVE_ROLLING); }
};

// The second press must follow the first by less than the window: 0.2 s is accepted, 0.25 s is
// already too late.
TEST_F(ShipInput, TwoLeftArrowTapsRollOnlyWithinTheWindow)
{
    const struct {
        float gap;
        size_t requests;
    } cases[] = {{0.2f, 1}, {0.25f, 0}, {0.3f, 0}};
    for (const auto& c : cases) {
        // Clears the request left open by the case before. An open request blocks new taps, so the
        // later cases would otherwise count 0 for the wrong reason.
        ship.ResetRoll();
        host.sent.clear();
        Arrow(kKeyDown, kVkLeft);
        Arrow(kKeyUp, kVkLeft);
        Run(c.gap);
        Arrow(kKeyDown, kVkLeft);
        // A double tap only sets a flag; the request goes out in a later SendRollRequest. Five
        // frames also show that it goes out just once.
        Run(0.05f);
        EXPECT_EQ(Rolls().size(), c.requests) << "gap " << c.gap;
        if (c.requests != 0) {
            EXPECT_EQ(ship.rollRequestLeft, 1);
            EXPECT_EQ(Rolls()[0].body[18], 1) << "a left roll";
        }
    }
}

TEST_F(ShipInput, DTapsRollRightAndAKeyRepeatIsNoTap)
{
    Key(kKeyDown, kScanD);
    Run(0.1f);
    ship.WndProc(kKeyDown, 0, Repeat(kScanD));   // the key held: no second tap
    Run(0.05f);
    EXPECT_TRUE(Rolls().empty());
    // A real press 0.15 s after the first still lies within the window, so the repeat has neither
    // counted as a tap nor used up the first one.
    Key(kKeyDown, kScanD);
    Run(0.05f);
    ASSERT_EQ(Rolls().size(), 1u);
    EXPECT_EQ(Rolls()[0].body[18], 0) << "a right roll";
    EXPECT_EQ(ship.rollRequestRight, 1);
}

// The presses come in pairs with no time between them, which would be a double tap if taps were
// taken at all. State 5 and lesson 4 ignore them; lesson 5 takes them.
TEST_F(ShipInput, TapsOutsideFreeFlightOrBeforeLessonFiveDoNothing)
{
    ship.SetState(5);
    Key(kKeyDown, kScanA);
    Key(kKeyDown, kScanA);
    EXPECT_EQ(ship.rollTapLeft, 0);
    ship.SetState(0);
    host.lesson = 4;
    Key(kKeyDown, kScanA);
    Key(kKeyDown, kScanA);
    EXPECT_EQ(ship.rollTapLeft, 0);
    host.lesson = 5;
    Key(kKeyDown, kScanA);
    Key(kKeyDown, kScanA);
    EXPECT_EQ(ship.rollTapLeft, 1);
}

TEST_F(ShipInput, RollRequestBytes)
{
    // The fractions show that the coordinates are cut toward zero and not floored: -56.7 becomes
    // -56, which is 0xFFC8 and goes out low byte first as C8 FF.
    ship.SetPos(Vec3(1234.9f, -56.7f, 300.0f));
    ship.SetWorldMatrix(MatObjectWorld(ship.Pos(), Vec3(0.6f, 0.0f, 0.8f), Vec3(0, 1, 0)));
    ship.SetDir(Vec3(0.6f, 0.0f, 0.8f));
    // The flag is set by hand, so the bytes are tested apart from the key handling.
    ship.rollTapLeft = 1;
    ship.SendRollRequest(0.01f);
    ASSERT_EQ(Rolls().size(), 1u);
    // The raw packet is 22 bytes: the type, then these 20.
    const std::vector<uint8_t> expected = {
        0xD2, 0x04, 0xC8, 0xFF, 0x2C, 0x01,   // 1234, -56, 300
        0x58, 0x02, 0x00, 0x00, 0x20, 0x03,   // forward x 1000: 600, 0, 800
        0x00, 0x00, 0xE8, 0x03, 0x00, 0x00,   // up x 1000: 0, 1000, 0
        0x01, 0x00,                           // left, padding
    };
    EXPECT_EQ(Rolls()[0].body, expected);
}

// A refused step keeps the tap flag. It is set once here, survives the three blocked calls and is
// sent as soon as the last block is gone.
TEST_F(ShipInput, NoRequestWhileABoxIsOpenSpaceIsHeldOrTheCraftIsStopped)
{
    ship.rollTapLeft = 1;
    host.messageBox = true;
    ship.SendRollRequest(0.01f);
    host.messageBox = false;
    // The craft's key table is indexed by scan code, and 0x80 marks a key as held; 0x39 is Space.
    ship.keys[0x39] = 0x80;
    ship.SendRollRequest(0.01f);
    ship.keys[0x39] = 0;
    ship.manualStop = 1;
    ship.SendRollRequest(0.01f);
    EXPECT_TRUE(Rolls().empty());
    ship.manualStop = 0;
    ship.SendRollRequest(0.01f);
    EXPECT_EQ(Rolls().size(), 1u);
}

TEST_F(ShipInput, ATapDuringAnOutstandingRequestWaitsForTheTwoSecondAbandonment)
{
    ship.rollTapLeft = 1;
    ship.SendRollRequest(0.1f);
    ASSERT_EQ(Rolls().size(), 1u);
    // A new double tap while the request is out is no tap at all.
    Key(kKeyDown, kScanA);
    Run(0.1f);
    Key(kKeyDown, kScanA);
    EXPECT_EQ(ship.rollTapLeft, 0);
    // About 1.9 s in all since the request went out, just short of the limit; the 0.3 s below
    // carry it past 2 s.
    Run(1.7f);
    EXPECT_EQ(Rolls().size(), 1u);
    Run(0.3f);   // past 2 s: abandoned
    // The abandoned request has to be cleared here, since taps stay blocked as long as it stands.
    EXPECT_EQ(ship.rollRequestLeft, 0);
    Key(kKeyDown, kScanA);
    Run(0.1f);
    Key(kKeyDown, kScanA);
    Run(0.02f);
    EXPECT_EQ(Rolls().size(), 2u);
}

TEST_F(ShipInput, ARollAtThirtyFramesTurnsAFullCircleAndRestoresTheLeadersShape)
{
    ship.CreateFormation();
    // Role 1 together with ownInFlight makes the craft the leader whose shape is saved. The roll
    // stores shape 3, flies with shape 0 and puts 3 back when it ends.
    ship.formation->role = 1;
    ship.formation->ownInFlight = 1;
    ship.formation->shape = 3;
    ship.speed = 300.0f;
    ship.rollRequestLeft = 1;
    ship.StartRolling(1);
    EXPECT_EQ(ship.rollActive, 1);
    EXPECT_EQ(ship.mouseSteerOff, 1);
    EXPECT_EQ(ship.rollRequestLeft, 0);
    EXPECT_FLOAT_EQ(ship.rollSpeed, 200.0f);
    EXPECT_EQ(ship.rollSavedFormation, 3);
    EXPECT_EQ(ship.formation->shape, 0) << "the formation is broken up for the roll";
    const float dt = 1.0f / 30.0f;
    int frames = 0;
    float last = 0.0f;
    // The frame limit ends the loop if the roll never finishes; the count of 30 below would then
    // fail.
    while (ship.rollActive && frames < 40) {
        const float a = ship.StepRoll(dt);
        ++frames;
        // The frame that ends the roll is left out, so last keeps the angle of frame 29. At 12
        // degrees a frame that is 348 degrees, or 29/30 of 2 pi.
        if (ship.rollActive) {
            EXPECT_GT(a, last) << "a left roll turns one way";
            last = a;
        }
    }
    EXPECT_EQ(frames, 30);
    // rollAngle counts in degrees, while StepRoll returns radians.
    EXPECT_NEAR(ship.rollAngle, 360.0f, 0.01f);
    EXPECT_NEAR(last, 29.0f / 30.0f * 2.0f * kPi, 1e-3f);
    EXPECT_EQ(ship.rollLeft, 0);
    EXPECT_EQ(ship.mouseSteerOff, 0);
    EXPECT_EQ(ship.formation->shape, 3);
}

// ApplyTurnAndBank steps the roll itself, so the test needs no call to StepRoll. The craft ends
// upright, and comparing just the first and last up vectors would show no turn; the angles between
// frames are summed instead.
TEST_F(ShipInput, TheMoveReportsUpVectorTurnsAFullCircleWithTheRoll)
{
    ship.SetPos(Vec3(400, 300, 400));
    ship.SetDir(Vec3(0, 0, 1));
    ship.SetUp(Vec3(0, 1, 0));
    ship.StartRolling(1);
    float turned = 0.0f;
    Vec3 previous(0, 1, 0);
    for (int frame = 0; frame < 30; ++frame) {
        ship.ApplyTurnAndBank(1.0f / 30.0f);
        const Vec3 now = ship.reportedUp;
        EXPECT_NEAR(now.z, 0.0f, 1e-4f) << "about the forward vector";
        // The arc cosine gives an angle without a sign, which is enough because each step is only
        // 12 degrees and all go one way. The clamp takes care of a dot product that rounding
        // pushes just above 1.
        turned += ClampedAcos(Vec3Dot(previous, now));
        previous = now;
    }
    EXPECT_NEAR(turned, 2.0f * kPi, 0.01f);
    EXPECT_NEAR(ship.reportedUp.y, 1.0f, 1e-4f) << "upright again after the roll";
    EXPECT_EQ(ship.rollActive, 0);
}

TEST_F(ShipInput, ARightRollTurnsNegativeAndResetRollAbortsIt)
{
    ship.StartRolling(0);
    EXPECT_LT(ship.StepRoll(0.1f), 0.0f);
    ship.incomingShotWarning = 1;
    ship.ResetRoll();
    EXPECT_EQ(ship.rollRight, 0);
    EXPECT_EQ(ship.rollActive, 0);
    EXPECT_EQ(ship.incomingShotWarning, 0);
    // Half a second is longer than the tap window, so the next press counts as a first tap and
    // cannot complete one from before the reset.
    EXPECT_FLOAT_EQ(ship.tapTimerLeft, 0.5f);
    EXPECT_FLOAT_EQ(ship.tapTimerRight, 0.5f);
    EXPECT_FLOAT_EQ(ship.StepRoll(0.1f), 0.0f);
}

// The skill's target pick is asked first and uses up the click. Only the next click, with no skill
// waiting, pulls the trigger.
TEST_F(ShipInput, ALeftClickWhileASkillWaitsForItsTargetPicksAndDoesNotFire)
{
    CSkillManager manager(&ship);
    ship.skills = &manager;
    manager.awaitingTarget = 1;
    ship.WndProc(kLeftDown, 0, Point(400, 300));
    EXPECT_EQ(manager.awaitingTarget, 0) << "the pick took the click";
    EXPECT_EQ(ship.primaryTrigger, 0);
    ship.WndProc(kLeftDown, 0, Point(400, 300));
    EXPECT_EQ(ship.primaryTrigger, 1);
    ship.WndProc(kLeftUp, 0, Point(400, 300));
    EXPECT_EQ(ship.primaryTrigger, 0);
    EXPECT_EQ(ship.leftButtonReleased, 1);
    // The manager is local to this test and is destroyed before the fixture's craft, so the craft
    // must let go of it here.
    ship.skills = nullptr;
}

TEST_F(ShipInput, TheRightButtonsReleaseAlwaysClearsTheTrigger)
{
    ship.SetState(5);   // landed: the fire gate is shut
    // Set beforehand so that the release is seen to clear it along with the trigger.
    ship.secondaryAttack.targetIndex = 77;
    ship.WndProc(kRightDown, 0, Point(100, 120));
    EXPECT_EQ(ship.secondaryTrigger, 1);
    EXPECT_TRUE(host.lookAround) << "landed, the right button looks around";
    EXPECT_EQ(ship.lastMouseX, 100);
    EXPECT_EQ(ship.lastMouseY, 120);
    ship.WndProc(kMouseMove, 0, Point(110, 100));
    // The camera gets the distance from the last stored point: 110 - 100 = 10 in yaw and 100 - 120
    // = -20 in pitch.
    EXPECT_EQ(host.yaw, 10);
    EXPECT_EQ(host.pitch, -20);
    ship.WndProc(kRightUp, 0, Point(110, 100));
    EXPECT_EQ(ship.secondaryTrigger, 0);
    EXPECT_EQ(ship.secondaryAttack.targetIndex, 0);
    EXPECT_FALSE(host.lookAround);
}

// In state 0 the button only works the trigger. Mouse moves leave the camera alone but still
// update the stored point.
TEST_F(ShipInput, InFreeFlightTheRightButtonDoesNotLookAround)
{
    ship.WndProc(kRightDown, 0, Point(100, 120));
    EXPECT_FALSE(host.lookAround);
    EXPECT_EQ(ship.secondaryTrigger, 1);
    ship.WndProc(kMouseMove, 0, Point(150, 150));
    EXPECT_EQ(host.yaw, 0);
    EXPECT_EQ(ship.lastMouseX, 150);
    EXPECT_EQ(ship.lastMouseY, 150);
}

TEST_F(ShipInput, KeyTable)
{
    Arrow(kKeyDown, kVkUp);
    Arrow(kKeyDown, kVkDown);
    Arrow(kKeyDown, kVkRight);
    EXPECT_EQ(ship.keyUpHeld, 1);
    EXPECT_EQ(ship.keyDownHeld, 1);
    EXPECT_EQ(ship.keyRightHeld, 1);
    Arrow(kKeyUp, kVkUp);
    Arrow(kKeyUp, kVkDown);
    Arrow(kKeyUp, kVkRight);
    // The three flags are 0 or 1, so a sum of 0 means that each has been released.
    EXPECT_EQ(ship.keyUpHeld + ship.keyDownHeld + ship.keyRightHeld, 0);
    ship.WndProc(kKeyDown, kVkControl, 1);
    EXPECT_EQ(ship.ctrlHeld, 1);
    ship.WndProc(kKeyUp, kVkControl, Release(0));
    EXPECT_EQ(ship.ctrlHeld, 0);
    Key(kKeyDown, kScanE);
    EXPECT_EQ(ship.secondaryTrigger, 1);
    Key(kKeyUp, kScanE);
    EXPECT_EQ(ship.secondaryTrigger, 0);
    ship.WndProc(kMiddleDown, 0, 0);
    EXPECT_EQ(ship.middleButtonHeld, 1);
    ship.WndProc(kMiddleUp, 0, 0);
    EXPECT_EQ(ship.middleButtonHeld, 0);
}

TEST_F(ShipInput, ZGoesToTheVoiceBridgeDownAndUp)
{
    Key(kKeyDown, kScanZ);
    Key(kKeyUp, kScanZ);
    ASSERT_EQ(host.talk.size(), 2u);
    EXPECT_TRUE(host.talk[0].first);
    // The message's lParam is handed on unchanged, including the state bits of the release.
    EXPECT_EQ(host.talk[0].second, 0x002C0001u);
    EXPECT_FALSE(host.talk[1].first);
    EXPECT_EQ(host.talk[1].second, 0xC02C0001u);
}

// Covers each kind of input once: an arrow, the voice key, the stop question and both mouse
// buttons. None may leave a trace while text is being typed.
TEST_F(ShipInput, NothingIsTakenWhileATextEntryHasTheKeyboard)
{
    host.textEntry = true;
    Arrow(kKeyDown, kVkUp);
    Key(kKeyDown, kScanZ);
    Key(kKeyDown, kScanB);
    ship.WndProc(kLeftDown, 0, 0);
    ship.WndProc(kRightDown, 0, 0);
    EXPECT_EQ(ship.keyUpHeld, 0);
    EXPECT_TRUE(host.talk.empty());
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(ship.primaryTrigger + ship.secondaryTrigger, 0);
}

// The key has two meanings. With the craft moving it only opens box 83, and the stop itself waits
// for StartManualStop. With the craft stopped it starts the release at once, without a question.
TEST_F(ShipInput, BTwiceAsksFirstThenReleasesTheStop)
{
    Key(kKeyDown, kScanB);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, "You can still be attacked by monsters. Are you sure you want to stop?");
    EXPECT_EQ(host.boxes[0].second, 83);
    EXPECT_EQ(ship.manualStop, 0) << "only the answer stops the craft";
    ship.StartManualStop();   // the box's OK
    EXPECT_EQ(ship.manualStop, 1);
    EXPECT_EQ(ship.throttleMode, -1);
    Key(kKeyDown, kScanB);
    // Still the one box from the first press.
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(ship.manualStop, 0);
    EXPECT_EQ(ship.stopRelease, 1);
    EXPECT_EQ(ship.mouseSteerOff, 0);
    EXPECT_EQ(ship.throttleMode, 1);
    EXPECT_EQ(host.panelsClosed, 1);
}

// Each case gets a fresh craft and host and then changes them through its function, so no
// condition carries over into the next case.
TEST_F(ShipInput, TheStopIsRefusedWhereItMayNotRun)
{
    const struct {
        const char* what;
        void (*set)(CPlayerShip&, ManoeuvreHost&);
    } cases[] = {
        {"dead", [](CPlayerShip& s, ManoeuvreHost&) { s.SetState(3); }},
        {"landing run down", [](CPlayerShip& s, ManoeuvreHost&) { s.groundReached = 1; }},
        {"aiming", [](CPlayerShip& s, ManoeuvreHost&) { s.skillMode = 2; }},
        {"in a facility", [](CPlayerShip&, ManoeuvreHost& h) { h.gameState = 8; }},
        {"formation flight", [](CPlayerShip&, ManoeuvreHost& h) { h.formationFlight = true; }},
        {"tutorial lesson 3", [](CPlayerShip&, ManoeuvreHost& h) { h.lesson = 3; }},
        {"lesson 4 before step 4", [](CPlayerShip&, ManoeuvreHost& h) {
             h.lesson = 4;
             // One step short of the first that allows the stop; the check after the loop uses
             // step 4.
             h.step = 3;
         }},
        {"walking on the ground", [](CPlayerShip& s, ManoeuvreHost&) {
             s.character.unitKind = 0x0100;
             // The loop sets airborne to 1 before it runs the case, so a walker on the ground has
             // to take that back here.
             s.airborne = 0;
         }},
    };
    for (const auto& c : cases) {
        ManoeuvreHost fresh;
        CPlayerShip craft;
        craft.host = &fresh;
        craft.SetState(0);
        craft.airborne = 1;
        c.set(craft, fresh);
        craft.WndProc(kKeyDown, 0, Press(kScanB));
        EXPECT_TRUE(fresh.boxes.empty()) << c.what;
    }
    // Uses the fixture's craft, which the cases never touched, to show that the same key does open
    // the box once it is allowed.
    host.lesson = 4;
    host.step = 4;
    Key(kKeyDown, kScanB);
    EXPECT_EQ(host.boxes.size(), 1u) << "lesson 4 from step 4 teaches the stop";
}

// Without the permission the key does neither of its two jobs: the stop stays and no new question
// is asked.
TEST_F(ShipInput, AStopWithoutPermissionIsNotReleased)
{
    ship.manualStop = 1;
    ship.stopAllowed = 0;
    Key(kKeyDown, kScanB);
    EXPECT_EQ(ship.manualStop, 1);
    EXPECT_EQ(ship.stopRelease, 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ShipInput, TheHelpTipOnADoubleClickIsForLowLevelsOnly)
{
    class TipHost : public ManoeuvreHost {
    public:
        std::vector<std::pair<int, int>> tips;
        // Packs the point into one number, so the expected 180, 130 reads as 180130. This works
        // while y stays below 1000.
        void ShowHelpTip(int tip, int x, int y) override { tips.emplace_back(tip, x * 1000 + y); }
    } tipHost;
    ship.host = &tipHost;
    ship.WndProc(kLeftDouble, 0, 0);
    EXPECT_TRUE(tipHost.tips.empty());
    ship.character.level = 5;
    ship.WndProc(kLeftDouble, 0, 0);
    ASSERT_EQ(tipHost.tips.size(), 1u);
    EXPECT_EQ(tipHost.tips[0].first, 14);
    EXPECT_EQ(tipHost.tips[0].second, 180 * 1000 + 130);
}

// ---- Grid manoeuvres ----

float HeadingDegrees(const Vec3& v)
{
    // Measured from +z toward +x: 0 is along +z, 90 along +x and a left turn from +z is negative.
    // Straight back may come out as 180 or -180, so the heading test compares absolute values.
    return std::atan2(v.x, v.z) * 180.0f / kPi;
}

// The turn slows down as it goes: the increments are 9, 8, 7 and so on down to 0 degrees, and 9 +
// 8 + ... + 1 + 0 = 45.
TEST_F(ShipInput, ALeftTurnIsFortyFiveDegreesInTenIncrements)
{
    ship.SetPos(Vec3(220.0f, 10.0f, 220.0f));
    ship.SetDir(Vec3(0, 0, 1));
    ship.gridStepKind = 2.0f;
    ship.gridStepActive = 1;
    ship.gridTurnTimer = 0.0f;
    std::vector<float> steps;
    float before = HeadingDegrees(ship.Dir());
    for (int frame = 0; frame < 40 && ship.gridStepKind != 0.0f; ++frame) {
        ship.StepGridManoeuvre(0.011f);
        const float now = HeadingDegrees(ship.Dir());
        // The tenth increment is 0 degrees and changes no heading. It is counted through the
        // second condition, as the frame in which the manoeuvre ends.
        if (std::fabs(now - before) > 1e-4f || ship.gridStepKind == 0.0f)
            steps.push_back(before - now);
        before = now;
    }
    ASSERT_EQ(steps.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(steps[size_t(i)], 9.0f - i, 1e-3f) << "increment " << i;
    EXPECT_NEAR(HeadingDegrees(ship.Dir()), -45.0f, 1e-3f);
    EXPECT_EQ(ship.gridStepActive, 0);
    EXPECT_FLOAT_EQ(host.countdown, 5.0f) << "the position report follows";
}

TEST_F(ShipInput, AStepIntoAWallReturnsToTheStartCellCentre)
{
    ship.SetPos(Vec3(220.0f, 10.0f, 220.0f));
    ship.SetDir(Vec3(1, 0, 0));
    ship.speed = 40.0f;
    ship.gridStepKind = 1.0f;
    ship.gridStepStart = ship.Pos();
    ship.gridStepTarget = Vec3(260.0f, 10.0f, 220.0f);
    // A wall 60 ahead does not stop a step of 40. Bringing it to 20 later puts it in the way while
    // the step is already under way.
    host.wallAhead = 60.0f;   // out of reach at first
    ship.StepGridManoeuvre(0.1f);
    ship.StepGridManoeuvre(0.1f);
    // Proves that the craft had left the start, so that the return to 220 below means something.
    EXPECT_GT(ship.position[0], 220.0f);
    host.wallAhead = 20.0f;
    ship.StepGridManoeuvre(0.1f);
    EXPECT_EQ(ship.gridStepKind, 0.0f);
    EXPECT_FLOAT_EQ(ship.position[0], 220.0f);
    EXPECT_FLOAT_EQ(ship.position[2], 220.0f);
}

// The target is one cell of 40 units ahead. 20 frames of 0.05 s make the one second, and the end
// position is exactly the target and not merely close to it.
TEST_F(ShipInput, AFreeStepTakesOneSecondAndSnapsToTheTargetCell)
{
    ship.SetPos(Vec3(220.0f, 10.0f, 220.0f));
    ship.SetDir(Vec3(1, 0, 0));
    ship.gridStepKind = 1.0f;
    ship.gridStepStart = ship.Pos();
    ship.gridStepTarget = Vec3(260.0f, 10.0f, 220.0f);
    int frames = 0;
    while (ship.gridStepKind != 0.0f && frames < 100) {
        ship.StepGridManoeuvre(0.05f);
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_FLOAT_EQ(ship.position[0], 260.0f);
    EXPECT_NEAR(ship.direction[0], 1.0f, 1e-6f);
}

// The craft at 233, 251 is in the cell with centre 220, 260. The heading comes from the cell 40
// units ahead of that centre, not of the old position: for the second case this is about 248, 289,
// one cell on along both axes, hence 45 degrees. From 233, 251 it would be about 261, 280, just
// inside the next cell along x only.
TEST_F(ShipInput, SnapToCellCentreGivesOneOfTheEightHeadings)
{
    const struct {
        Vec3 forward;
        float heading;
    } cases[] = {
        {Vec3(0.9f, 0.0f, 0.5f), 90.0f},     // forty units ahead lies in the next cell along x
        {Vec3(0.7f, 0.0f, 0.72f), 45.0f},    // ... in the diagonal cell
        {Vec3(-0.2f, 0.0f, -0.98f), 180.0f},
    };
    for (const auto& c : cases) {
        ship.SetPos(Vec3(233.0f, 5.0f, 251.0f));
        ship.SetDir(Vec3Normalize(c.forward, Vec3(0, 0, 1)));
        ship.SnapToCellCentre();
        EXPECT_FLOAT_EQ(ship.position[0], 220.0f);
        EXPECT_FLOAT_EQ(ship.position[2], 260.0f);
        EXPECT_NEAR(std::fabs(HeadingDegrees(ship.Dir())), c.heading, 1e-3f) << c.heading;
    }
}

TEST_F(ShipInput, TheLandedGridStepsForwardOnPadCellsAndNotOntoAnother)
{
    // Marks every tile as a pad cell, since the landed grid steps only from pad cell to pad cell.
    for (TerrainTile& tile : host.terrain.tiles)
        tile.byte14 = 1;
    ship.SetState(5);
    ship.SetPos(Vec3(220.0f, 7.0f, 220.0f));
    ship.SetDir(Vec3(0, 0, 1));
    ship.keys[0x11] = 0x80;   // W
    ship.StepLandedGrid(0.1f);
    EXPECT_EQ(ship.gridStepKind, 1.0f);
    EXPECT_FLOAT_EQ(ship.gridStepTarget.z, 260.0f);
    ship.keys[0x11] = 0;
    // Two seconds with the key up, enough for the one-second step to finish and to show that no
    // second one follows.
    for (int i = 0; i < 20; ++i)
        ship.StepLandedGrid(0.1f);
    EXPECT_FLOAT_EQ(ship.position[2], 260.0f);
    EXPECT_EQ(ship.gridStepKind, 0.0f);
    // Another character on the cell behind: S does not step there.
    host.occupied = Vec3(220.0f, 7.0f, 220.0f);
    // Runs out the key's waiting time, so the refusal below comes from the occupied cell and not
    // from the timer.
    ship.gridKeyTimer = 0.0f;
    ship.keys[0x1F] = 0x80;   // S
    ship.StepLandedGrid(0.1f);
    EXPECT_EQ(ship.gridStepKind, 0.0f);
    EXPECT_NEAR(ship.direction[2], 1.0f, 1e-6f) << "reversing keeps the nose";
}

// The turn takes the controls over: it raises speed from 0 to 10, sets the throttle from -1 to 1
// and moves the cursor 100 to the right of its fixed 400, so that the steering points away from
// the edge too.
TEST_F(ShipInput, AtTheMapsEdgeTheCraftTurnsBack)
{
    ship.SetPos(Vec3(30.0f, 50.0f, 400.0f));   // cell 0 of 20 along x
    ship.SetDir(Vec3(0, 0, 1));                 // along the edge, s = -forward.z = -1
    ship.speed = 0.0f;
    ship.throttleMode = -1;
    ship.SteerAwayFromMapEdge(0.1f);
    EXPECT_EQ(host.edgeNotices, 1);
    EXPECT_EQ(ship.gridStepKind, 5.0f);
    EXPECT_GT(ship.direction[0], 0.0f) << "turning away from the edge at x = 0";
    EXPECT_FLOAT_EQ(ship.speed, 10.0f);
    EXPECT_EQ(ship.throttleMode, 1);
    ASSERT_EQ(host.cursorMoves.size(), 1u);
    EXPECT_EQ(host.cursorMoves[0], std::make_pair(500, 250));
    // Away from the edges nothing turns; on maps 6000-6999 nothing at all.
    host.cursorMoves.clear();
    ship.SetPos(Vec3(400.0f, 50.0f, 400.0f));
    // Set by hand to show that a step away from the edges ends the path move.
    ship.pathMoveActive = 1;
    ship.SteerAwayFromMapEdge(0.1f);
    EXPECT_EQ(ship.pathMoveActive, 0);
    EXPECT_TRUE(host.cursorMoves.empty());
    ship.character.mapIndex = 6001;
    ship.SetPos(Vec3(30.0f, 50.0f, 400.0f));
    ship.SteerAwayFromMapEdge(0.1f);
    // The second notice came from the step at 400, 400, where nothing turned. The notice therefore
    // reaches farther in from the edge than the turn does.
    EXPECT_EQ(host.edgeNotices, 2) << "a small map: its middle is still near the edge; map 6001 shows none";
    EXPECT_TRUE(host.cursorMoves.empty());
}

TEST_F(ShipInput, TheForwardKeysDoubleTapStates)
{
    ship.TrackForwardTap(0.05f, 1);
    EXPECT_EQ(ship.forwardTapState, 1);
    // A held key must bring the throttle back to 1 on its own, so it is set to 0 between two
    // steps.
    ship.throttleMode = 0;
    ship.TrackForwardTap(0.05f, 1);
    EXPECT_EQ(ship.throttleMode, 1);
    ship.TrackForwardTap(0.05f, 0);
    EXPECT_EQ(ship.forwardTapState, 2);
    ship.TrackForwardTap(0.05f, 1);
    EXPECT_EQ(ship.forwardTapState, 3);
    ship.TrackForwardTap(0.1f, 0);
    EXPECT_EQ(ship.forwardTapState, 3);
    ship.TrackForwardTap(0.15f, 0);
    EXPECT_EQ(ship.forwardTapState, 0);
    EXPECT_FLOAT_EQ(ship.forwardTapWindow, 0.2f);
}

// The throttle opens with lesson 4, the turn keys with lesson 5 and the booster with lesson 10.
// Each case runs one frame with D held and then one with Space held.
TEST_F(ShipInput, TutorialLessonsOpenTheFlightControlsOneByOne)
{
    // Lesson (-1: no tutorial) -> throttle taken, turn keys read, booster allowed.
    struct Case {
        int lesson;
        bool throttle, turns, booster;
    } const cases[] = {
        {-1, true, true, true}, {0, false, false, false}, {3, false, false, false}, {4, true, false, false},
        {5, true, true, false}, {9, true, true, false}, {10, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        host.lesson = c.lesson;
        // The same craft serves all the cases, so whatever a frame may change is set again here. A
        // booster or turn rate left from the case before would hide a closed control.
        ship.SetState(0);
        ship.character.ep = 100.0f;
        ship.boosterReady = 1;
        ship.boosterRearmed = 1;
        ship.turnRate = 0.0f;
        ship.throttleMode = 0;
        ship.keys[0x20] = 0x80;   // D
        ship.UpdateFlightState(0.1f);
        EXPECT_EQ(c.throttle ? 1 : 0, ship.throttleMode);
        EXPECT_EQ(c.turns, ship.turnRate != 0.0f);
        ship.keys[0x20] = 0;
        ship.throttleMode = 0;
        // Cleared so that a value of 10 below can only come from a start in this frame.
        ship.boostTimer = 0.0f;
        ship.keys[0x39] = 0x80;   // Space
        ship.UpdateFlightState(0.1f);
        // The booster's start is its ten-second timer.
        EXPECT_EQ(c.booster, ship.boostTimer == 10.0f);
        ship.keys[0x39] = 0;
    }
}

TEST_F(ShipInput, NoLandingRequestWhileATutorialLessonRuns)
{
    // In formation flight a landing request also leaves the formation: during a lesson
    // nothing at all happens.
    host.formationFlight = true;
    host.lesson = 5;
    // Opens the take-off lock, so that the lesson is the only thing left to hold the request back.
    // The same call without a lesson then sends the cancel message.
    ship.takeoffLock = 0.0f;
    ship.RequestLanding();
    EXPECT_TRUE(host.sent.empty());
    host.lesson = -1;
    ship.RequestLanding();
    EXPECT_EQ(1u, host.OfType(T_IC_PARTY_CANCEL_FLIGHT_POSITION).size());
}

// The restart is reported when the release ends at cruise speed, and once only, though the release
// takes many frames. Without a tutorial (-1) or in lesson 3 the release runs the same way and
// reports nothing.
TEST_F(ShipInput, AStopReleaseRunToCruiseDoesTheTutorialsRestartFromLessonFour)
{
    for (int lesson : {-1, 3, 4, 6}) {
        SCOPED_TRACE(lesson);
        host.lesson = lesson;
        host.restartsDone = 0;
        ship.SetState(0);
        ship.SetPos(Vec3(400.0f, 500.0f, 400.0f));   // high above the ground
        ship.SetDir(Vec3(0, 0, 1));
        ship.cruiseSpeed = 100.0f;
        ship.speed = 0.0f;
        ship.manualStop = 0;
        ship.stopRelease = 1;
        // Gives the craft up to 10 s to get from 0 to its cruise speed of 100. If it does not, the
        // loop still ends and the check below fails.
        for (int i = 0; i < 100 && ship.stopRelease; ++i)
            ship.UpdateFlightAttitude(0.1f, 0);
        EXPECT_EQ(0, ship.stopRelease);
        EXPECT_EQ(lesson >= 4 ? 1 : 0, host.restartsDone);
    }
}

}  // namespace

// The tutorial manager over a fake ship, scene, keyboard and canvas: the buttons and Escape
// move the lessons, a fade locks the clicks, the overlay and highlight draw their pictures at
// their places and leave out a picture the archive lacks, and the checkpoints of the course.
#include "frontend/TutorialManager.h"

#include "interface/HudCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// These are the standard Windows mouse and keyboard message numbers, passed to WndProc directly so
// the tests need neither a window nor a message loop.
constexpr uint32_t kMouseMove = 0x0200, kLeftDown = 0x0201, kLeftUp = 0x0202;
constexpr uint32_t kRightDown = 0x0204, kRightUp = 0x0205, kKeyDown = 0x0100;

// Packs a position the way Windows packs a mouse message's lParam, with y in the high 16 bits and
// x in the low 16. Point(320, 261) gives 0x01050140. The uint16_t casts keep the sign bits of a
// negative x from spilling into the y half.
intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

// One recorded DrawImage call. Positions are cut to whole pixels, so the tests can compare them
// exactly.
struct Drawn {
    std::string name;
    int x, y;
    uint32_t colour;
};

// The manager takes ownership of this canvas, so the canvas writes into a vector the fixture owns
// and the test can still read what was drawn. That vector must outlive the canvas.
class RecordingCanvas : public CHudCanvas {
public:
    explicit RecordingCanvas(std::vector<Drawn>* drawn, std::set<std::string> missing = {})
        : drawn_(drawn), missing_(std::move(missing)) {}
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char* name, int* w, int* h) override
    {
        *w = *h = 10;
        // The return value alone tells a missing picture; the 10 by 10 size is written in both
        // cases.
        return missing_.count(name) == 0;
    }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect*, float, float) override
    {
        // The missing set is not consulted here. If the manager draws a picture that ImageSize
        // refused, it is recorded and the test that expects it left out fails.
        drawn_->push_back(Drawn{name, int(x), int(y), colour});
    }
    // Text is dropped, so the counts and orders the tests check are those of pictures alone.
    void DrawTextLine(int, float, float, const char*, uint32_t) override {}
    int TextWidth(const char*) override { return 0; }

private:
    std::vector<Drawn>* drawn_;
    std::set<std::string> missing_;
};

// A host without a game behind it. Tests steer it through monsters, keysDown and fade, and read
// back calls, sent and traces. Most other methods do nothing or return a fixed value. A method
// that adds to calls also shows up in FrameHoldsOrFliesTheShip, which compares the whole list, so
// recording a further call can change that test's result.
class FakeHost : public ITutorialHost {
public:
    // What the manager asked for.
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> sent;   // type (2 bytes) then body
    std::vector<uint16_t> monsters;
    // Holds Windows virtual-key codes, which for letters equal the capital's ASCII code: 0x53 is
    // S.
    std::set<int> keysDown;
    // Handed out by ScreenFadeProgress. The default of 0 leaves the buttons unlocked;
    // AFadeLocksTheButtons shows 0.31 locking them and 0.3 not.
    float fade = 0.0f;

    TutorialVec3 ShipPosition() override { return {}; }
    TutorialVec3 ShipHeading() override { return {0, 0, 1}; }
    TutorialVec3 ShipSide() override { return {1, 0, 0}; }
    void PlaceShip(const TutorialVec3&, const TutorialVec3&, const TutorialVec3&) override {}
    void LandShipForOpening() override {}
    void StartOpeningClimb() override {}
    int ShipFlightState() override { return 0; }
    void RunShipFullUpdate(float) override {}
    void StepShip(float) override {}
    void ResetShipToCourse(float) override { calls.push_back("ResetShipToCourse"); }
    void HoldShipSteady() override {}
    void SetBaseSpeed(bool) override {}
    void EnsureCruiseBody() override {}
    void ClearShipStopWord() override { calls.push_back("ClearShipStopWord"); }
    void UpdateFlightAttitude(float) override {}
    void FollowTrack(uint32_t) override {}
    bool ShipFollowsTrack() override { return false; }
    void PlaceEffectAhead(uint32_t) override {}
    void ClearEffectObjects() override {}
    bool ShipHasTarget() override { return false; }
    void ClearShipTarget() override {}
    void UpdateVisibleObjects() override {}
    void ReactivateCheckpoints() override {}
    int ActiveCheckpointCount() override { return 0; }
    std::vector<uint16_t> SceneMonsterIndices() override { return monsters; }
    std::vector<TutorialVec3> SceneUnitPositions() override { return {}; }
    void TargetFirstIdleMonster() override {}
    void TickTrainingMonsters() override {}
    void PointAtWorldPosition(const TutorialVec3&) override {}
    uint16_t OwnClientIndex() override { return 77; }
    void SendFieldMessage(uint16_t type, const void* body, int length) override
    {
        // The type goes in low byte first, so 0x3A0B is stored as 0B 3A. Storing type and body in
        // one byte vector lets a test compare whole messages with one equality.
        std::vector<uint8_t> bytes{uint8_t(type & 0xFF), uint8_t(type >> 8)};
        const auto* b = static_cast<const uint8_t*>(body);
        bytes.insert(bytes.end(), b, b + length);
        sent.push_back(bytes);
    }
    bool KeyDown(int key) override { return keysDown.count(key) != 0; }
    void FadeFromBlack() override { calls.push_back("FadeFromBlack"); }
    void PlaySoundAtShip(int sound) override { calls.push_back("Sound " + std::to_string(sound)); }
    void StopSound(int) override {}

    int ScreenWidth() override { return 800; }
    int ScreenHeight() override { return 600; }
    float ScreenFadeProgress() override { return fade; }
    void MirrorPoint(int*, int*) override {}
    void ClearShipMouseHeld() override { calls.push_back("ClearShipMouseHeld"); }
    void ClearShipRollInput() override { calls.push_back("ClearShipRollInput"); }
    void RunShipFrame(float) override { calls.push_back("RunShipFrame"); }
    void ProbeShipTerrain() override { calls.push_back("ProbeShipTerrain"); }
    int LeftPanelTop() override { return 400; }
    int RightPanelTop() override { return 410; }
    void CheckpointReached(const TutorialVec3& at) override
    {
        // Only x goes into the entry, cut to a whole number: a checkpoint at x 100.5 is recorded
        // as "CheckpointReached 100".
        calls.push_back("CheckpointReached " + std::to_string(int(at.x)));
    }
    // A folder that is not there, so a manager that looks for its archive finds none. The
    // fixture's own manager gets its canvas through AdoptCanvas instead.
    std::string TextureFolder() override { return "no-such-folder/"; }
    void Trace(const char* line) override { traces.push_back(line); }
    std::vector<std::string> traces;
};

class TutorialManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        tutorial.SetHost(&host);
        tutorial.AdoptCanvas(std::make_unique<RecordingCanvas>(&drawn));
        tutorial.RestoreDeviceObjects();
        // Set directly, so the tests start from a fresh manager without going through a tutorial
        // start. Tests that don't set lesson or step rely on their initial values.
        tutorial.running = 1;
    }
    // A full click at one point: the move comes first so the hover is up to date, then press and
    // release. The 1 is the wParam flag for a held left button, which is gone again on the
    // release.
    void Click(int x, int y)
    {
        tutorial.WndProc(kMouseMove, 0, Point(x, y));
        tutorial.WndProc(kLeftDown, 1, Point(x, y));
        tutorial.WndProc(kLeftUp, 0, Point(x, y));
    }
    // Returns the first picture of that name, or null. The pointer goes into drawn, so it is valid
    // only until drawn is cleared or grows.
    const Drawn* Find(const std::string& name) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name)
                return &d;
        return nullptr;
    }
    // The order of these members matters. The manager points at host, and its canvas points at
    // drawn; members are destroyed in reverse order, so tutorial goes first while both are still
    // alive.
    FakeHost host;
    std::vector<Drawn> drawn;
    CTutorialManager tutorial;
};

TEST_F(TutorialManagerTest, ButtonsMoveTheLesson)
{
    const TutorialLayout& l = tutorial.layout;
    // Mode 1 is a title with start and skip, mode 2 a page with next, mode 3 a picture without
    // buttons. Start and next raise the step and close the overlay. Skip goes to the next lesson's
    // title, 4/0 to 5/0, but there is nothing after lesson 10, so 10/0 becomes 10/5.
    const struct {
        const char* name;
        uint32_t lesson;
        int32_t step;
        uint32_t overlayMode;
        int clickX, clickY;
        uint32_t lessonAfter;
        int32_t stepAfter;
        uint32_t overlayAfter;
        bool resetsShip;
    } cases[] = {
        {"start on a title", 4, 0, 1, l.startX + 5, l.startY + 5, 4, 1, 0, false},
        {"next on a page", 4, 2, 2, l.nextX + 40, l.nextY + 5, 4, 3, 0, false},
        {"skip on a title", 4, 0, 1, l.skipX + 40, l.skipY + 5, 5, 0, 0, true},
        {"skip from lesson 10 stays on its free flight", 10, 0, 1, l.skipX + 40, l.skipY + 5, 10, 5, 0, true},
        // Buttons that are not shown do nothing.
        {"start on a page", 4, 2, 2, l.startX + 5, l.startY + 5, 4, 2, 2, false},
        {"next on a title", 4, 0, 1, l.nextX + 40, l.nextY + 5, 4, 0, 1, false},
        {"skip on a picture without buttons", 4, 2, 3, l.skipX + 40, l.skipY + 5, 4, 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        tutorial.lesson = c.lesson;
        tutorial.step = c.step;
        tutorial.overlayMode = c.overlayMode;
        // A value other than zero, so that the zero expected after a working button proves a
        // reset.
        tutorial.stepTimer = 2.5f;
        Click(c.clickX, c.clickY);
        EXPECT_EQ(tutorial.lesson, c.lessonAfter);
        EXPECT_EQ(tutorial.step, c.stepAfter);
        EXPECT_EQ(tutorial.overlayMode, c.overlayAfter);
        // Both comparisons are needed: skipping from 4/0 to 5/0 leaves the step alone, while start
        // and the skip in lesson 10 leave the lesson alone.
        const bool acted = c.stepAfter != c.step || c.lessonAfter != c.lesson;
        if (acted) {
            EXPECT_EQ(tutorial.stepTimer, 0.0f);
        }
        const auto has = [&](const std::string& call) {
            return std::find(host.calls.begin(), host.calls.end(), call) != host.calls.end();
        };
        // Compared with acted rather than just expected, so a click on a button that is not shown
        // must also stay silent.
        EXPECT_EQ(has("Sound 75"), acted);
        EXPECT_EQ(has("ResetShipToCourse"), c.resetsShip);
        EXPECT_EQ(has("FadeFromBlack"), c.resetsShip);
        EXPECT_EQ(has("ClearShipStopWord"), c.resetsShip);
        // Holds for the rows without effect too: a click always ends with the ship's held mouse
        // and the buttons' pressed flags cleared, whether or not it hit a shown button.
        EXPECT_TRUE(has("ClearShipMouseHeld"));
        EXPECT_EQ(tutorial.leftHeld, 0u);
        for (int b = 0; b < kTutorialButtonCount; ++b)
            EXPECT_EQ(tutorial.buttons.pressed[b], 0u) << b;
    }
}

TEST_F(TutorialManagerTest, AFadeLocksTheButtons)
{
    const TutorialLayout& l = tutorial.layout;
    tutorial.lesson = 3;
    tutorial.overlayMode = 1;
    // Pressed while no fade runs, so the button reaches state 2, pressed. Without that the blocked
    // release below would prove nothing.
    tutorial.WndProc(kLeftDown, 1, Point(l.startX + 5, l.startY + 5));
    ASSERT_EQ(tutorial.buttons.state[kTutorialStart], 2u);
    // The fade starts between press and release: the release only clears the buttons.
    host.fade = 0.31f;
    tutorial.WndProc(kLeftUp, 0, Point(l.startX + 5, l.startY + 5));
    EXPECT_EQ(tutorial.step, 0);
    EXPECT_EQ(tutorial.buttons.state[kTutorialStart], 0u);
    EXPECT_EQ(tutorial.buttons.pressed[kTutorialStart], 0u);
    EXPECT_EQ(tutorial.leftHeld, 1u) << "a locked release is not seen at all";
    // At 0.3 exactly clicks count again.
    host.fade = 0.3f;
    // The lock is a strict comparison: 0.31 blocks and 0.3 does not. The full click also shows
    // that the leftHeld flag left over from the locked release does not get in the way.
    Click(l.startX + 5, l.startY + 5);
    EXPECT_EQ(tutorial.step, 1);
}

TEST_F(TutorialManagerTest, EscapeGivesUpALessonAfterItsTitle)
{
    // Each index becomes the body of one message, low byte first: 10001 is 0x2711 and follows the
    // type as 11 27, 10002 is 0x2712 and follows as 12 27.
    host.monsters = {10001, 10002};
    const struct {
        uint32_t lesson;
        int32_t step;
        uint32_t lessonAfter;
        int32_t stepAfter;
    } cases[] = {
        {4, 0, 4, 0},      // the title page keeps its buttons
        {0, 2, 0, 2},      // the opening flight cannot be left
        {4, 3, 5, 0},
        {8, -1, 9, 0},     // the failure page counts as a later step
        {10, 5, 10, 5},    // past the last lesson: its free flight again
        {9, 10, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lesson) + "/" + std::to_string(c.step));
        // Messages pile up in the host, so each row starts from an empty list.
        host.sent.clear();
        tutorial.lesson = c.lesson;
        tutorial.step = c.step;
        tutorial.countdown = 12.0f;
        tutorial.killCount = 3;
        tutorial.overlayMode = 2;
        tutorial.WndProc(kKeyDown, 0x1B, 0);
        EXPECT_EQ(tutorial.lesson, c.lessonAfter);
        EXPECT_EQ(tutorial.step, c.stepAfter);
        // Taken from the starting state and not from a change of lesson: 10/5 ends at 10/5, yet
        // Escape still clears the countdown, kills and overlay there and deletes the monsters.
        // Only the opening flight and a title page leave everything as it was.
        const bool moved = c.lesson != 0 && c.step != 0;
        if (!moved) {
            EXPECT_TRUE(host.sent.empty());
            EXPECT_EQ(tutorial.countdown, 12.0f);
            continue;
        }
        EXPECT_EQ(tutorial.countdown, 0.0f);
        EXPECT_EQ(tutorial.overlayMode, 0u);
        EXPECT_EQ(tutorial.killCount, 0);
        // Every training monster of the scene is deleted on the server.
        const std::vector<std::vector<uint8_t>> expected = {{0x0B, 0x3A, 0x11, 0x27}, {0x0B, 0x3A, 0x12, 0x27}};
        EXPECT_EQ(host.sent, expected);
    }
    // Other keys do nothing.
    tutorial.lesson = 4;
    tutorial.step = 3;
    // 0x0D is Enter. The state 4/3 is one that Escape would leave, so the unchanged lesson comes
    // from the key.
    tutorial.WndProc(kKeyDown, 0x0D, 0);
    EXPECT_EQ(tutorial.lesson, 4u);
}

TEST_F(TutorialManagerTest, MouseButtonsHeld)
{
    tutorial.WndProc(kRightDown, 2, Point(1, 1));
    EXPECT_EQ(tutorial.rightHeld, 1u);
    // The left button goes down while the right is still held, so the two flags are seen to
    // overlap and are then released one after the other.
    tutorial.WndProc(kLeftDown, 1, Point(1, 1));
    EXPECT_EQ(tutorial.leftHeld, 1u);
    tutorial.WndProc(kRightUp, 0, Point(1, 1));
    EXPECT_EQ(tutorial.rightHeld, 0u);
    EXPECT_EQ(tutorial.WndProc(kLeftUp, 0, Point(1, 1)), 1) << "input always goes on";
    EXPECT_EQ(tutorial.leftHeld, 0u);
}

TEST_F(TutorialManagerTest, OverlayDrawsPagesButtonsAndCountdown)
{
    tutorial.lesson = 5;
    tutorial.overlayMode = 1;
    // Drawn as the pictures 1, 2, CL and 3: the whole part, a separator and the tenth. The digits
    // advance 34 pixels (327, 361, 395) and CL only 11, which puts the 3 at 406.
    tutorial.countdown = 12.3f;
    tutorial.stepTimer = 2.0f;   // faded in
    tutorial.RenderOverlay();
    const struct {
        const char* name;
        int x, y;
    } expected[] = {
        {"lsn_03", 229, 134}, {"st_dflt", 319, 260}, {"skip_dft", 418, 260},
        {"1", 327, 56},       {"2", 361, 56},        {"CL", 395, 56}, {"3", 406, 56},
    };
    // Must be an ASSERT: the loop below indexes expected by the size of drawn and would run past
    // its end on an extra picture. The table also fixes the order of drawing.
    ASSERT_EQ(drawn.size(), std::size(expected));
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].name, expected[i].name) << i;
        EXPECT_EQ(drawn[i].x, expected[i].x) << expected[i].name;
        EXPECT_EQ(drawn[i].y, expected[i].y) << expected[i].name;
    }
    EXPECT_EQ(drawn[0].colour, 0xFFFFFFFFu);

    // A hovered start button shows its hover picture; a page shows its picture and next.
    drawn.clear();
    // One pixel inside the start button's corner at (319, 260). No press follows, so this is the
    // hover picture alone.
    tutorial.WndProc(kMouseMove, 0, Point(320, 261));
    tutorial.RenderOverlay();
    ASSERT_NE(Find("st_ov"), nullptr);
    drawn.clear();
    tutorial.overlayMode = 2;
    // Without a countdown no digits are drawn, which leaves exactly the page picture and the next
    // button.
    tutorial.countdown = 0.0f;
    tutorial.currentPicture = "welcome";
    tutorial.RenderOverlay();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].name, "welcome");
    EXPECT_EQ(drawn[0].x, 152);
    EXPECT_EQ(drawn[0].y, 141);
    EXPECT_EQ(drawn[1].name, "nxt_dfl");
    EXPECT_EQ(drawn[1].x, 369);
    // Mode 3: the picture alone; mode 0: nothing.
    drawn.clear();
    tutorial.overlayMode = 3;
    tutorial.RenderOverlay();
    ASSERT_EQ(drawn.size(), 1u);
    drawn.clear();
    tutorial.overlayMode = 0;
    tutorial.RenderOverlay();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(TutorialManagerTest, HintsAndCounters)
{
    // The pictures column is the complete list in drawing order, so an extra hint fails as well as
    // a missing one. The suffix 01 is a key that is up, 02 one held down. The restart key replaces
    // the stop key at step 4 with a hold time of 3, but at step 2 the same hold time still shows
    // the stop key.
    const struct {
        const char* name;
        uint32_t lesson;
        int32_t step;
        float stopHold;
        uint32_t mouseHint, spaceHint, left, right;
        std::set<int> keys;
        std::vector<std::string> pictures;
    } cases[] = {
        {"stop key up", 4, 3, 1.0f, 0, 0, 0, 0, {}, {"s01"}},
        {"stop key down", 4, 3, 1.0f, 0, 0, 0, 0, {0x53}, {"s02"}},
        {"restart key after the stop", 4, 4, 3.0f, 0, 0, 0, 0, {0x42}, {"b02"}},
        {"early steps keep the stop key", 4, 2, 3.0f, 0, 0, 0, 0, {}, {"s01"}},
        {"rolls", 5, 2, 0, 0, 0, 0, 0, {0x41}, {"a02", "d01"}},
        {"mouse move", 3, 1, 0, 1, 0, 0, 0, {}, {"move"}},
        {"left click from lesson 6", 6, 4, 0, 1, 0, 1, 0, {}, {"L_click"}},
        {"left click before lesson 6 shows the move", 5, 4, 0, 1, 0, 1, 0, {}, {"a01", "d01", "move"}},
        {"both buttons", 7, 4, 0, 1, 0, 1, 1, {}, {"d_click"}},
        {"right button", 7, 4, 0, 1, 0, 0, 1, {}, {"R_click"}},
        {"space", 10, 5, 0, 0, 1, 0, 0, {0x20}, {"space_02"}},
        {"checkpoints left", 3, 2, 0, 0, 0, 0, 0, {}, {"2", "gaten"}},
        {"kills", 9, 3, 0, 0, 0, 0, 0, {}, {"1", "monster5"}},
        {"no counter on the title", 9, 0, 0, 0, 0, 0, 0, {}, {}},
    };
    // Set once for all rows: two open checkpoints give the 2 beside gaten in lesson 3, and one
    // kill gives the 1 beside monster5 in lesson 9. The other rows show that these counts stay
    // hidden outside their own lesson steps.
    tutorial.AddCheckpoint(1, 2, 3);
    tutorial.AddCheckpoint(4, 5, 6);
    tutorial.killCount = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawn.clear();
        tutorial.lesson = c.lesson;
        tutorial.step = c.step;
        tutorial.stopHoldTime = c.stopHold;
        tutorial.mouseHintOn = c.mouseHint;
        tutorial.spaceHintOn = c.spaceHint;
        tutorial.leftHeld = c.left;
        tutorial.rightHeld = c.right;
        host.keysDown = c.keys;
        tutorial.RenderOverlay();
        std::vector<std::string> names;
        for (const Drawn& d : drawn)
            names.push_back(d.name);
        EXPECT_EQ(names, c.pictures);
    }
    // Places: the S key left of the key base, the mouse picture around its centre, the
    // counter's digit right of its label.
    const struct {
        uint32_t lesson;
        int32_t step;
        uint32_t mouseHint;
        const char* picture;
        int x, y;
    } places[] = {
        {4, 3, 0, "s01", 78, 530}, {5, 1, 0, "d01", 122, 530}, {5, 1, 0, "a01", 34, 530},
        {3, 1, 1, "move", 666, 481}, {3, 2, 0, "2", 420, 547}, {3, 2, 0, "gaten", 229, 530},
    };
    // The manager and host keep what the first table left in them, so the inputs this table does
    // not list are put back to neutral.
    host.keysDown.clear();
    tutorial.leftHeld = tutorial.rightHeld = 0;
    tutorial.spaceHintOn = 0;
    tutorial.stopHoldTime = 0.0f;
    for (const auto& p : places) {
        drawn.clear();
        tutorial.lesson = p.lesson;
        tutorial.step = p.step;
        tutorial.mouseHintOn = p.mouseHint;
        tutorial.RenderOverlay();
        // Looked up by name because a row may draw more than its own picture: lesson 5 shows both
        // a01 and d01.
        const Drawn* d = Find(p.picture);
        ASSERT_NE(d, nullptr) << p.picture;
        EXPECT_EQ(d->x, p.x) << p.picture;
        EXPECT_EQ(d->y, p.y) << p.picture;
    }
}

TEST_F(TutorialManagerTest, HighlightBlinksAtItsPlace)
{
    tutorial.highlightOn = 1;
    tutorial.highlightIndex = 8;
    tutorial.stepTimer = 0.5f;
    tutorial.RenderHighlight();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].name, "shield");
    EXPECT_EQ(drawn[0].x, 76);
    EXPECT_EQ(drawn[0].y, 21);
    // Half way through the blink period the outline is at its brightest.
    EXPECT_EQ(drawn[0].colour >> 24, 0xFFu);
    drawn.clear();
    // Highlight 6 follows this point instead of a fixed place. Its corner lands 32 pixels left of
    // and above the target: (300, 200) gives (268, 168).
    tutorial.SetTargetScreenPos(300, 200);
    tutorial.highlightIndex = 6;
    tutorial.RenderHighlight();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 268);
    EXPECT_EQ(drawn[0].y, 168);
    drawn.clear();
    tutorial.highlightOn = 0;
    // Drawn is not cleared between this call and the one for index 13, so the one check at the end
    // covers both cases.
    tutorial.RenderHighlight();
    tutorial.highlightOn = 1;
    tutorial.highlightIndex = 13;   // a picture without a place
    tutorial.RenderHighlight();
    EXPECT_TRUE(drawn.empty());
}

// An archive without a picture: the rest draws, the missing one is left out and traced.
TEST_F(TutorialManagerTest, AMissingPictureDrawsNothing)
{
    // Replaces the fixture's canvas with one that records into the same vector but lacks a page
    // picture, a digit and a highlight.
    tutorial.AdoptCanvas(std::make_unique<RecordingCanvas>(&drawn, std::set<std::string>{"welcome", "3", "shield"}));
    EXPECT_FALSE(tutorial.HasPicture("welcome"));
    EXPECT_TRUE(tutorial.HasPicture("nxt_dfl"));
    tutorial.overlayMode = 2;
    tutorial.currentPicture = "welcome";
    tutorial.countdown = 12.3f;
    tutorial.highlightOn = 1;
    tutorial.highlightIndex = 8;
    tutorial.RenderHighlight();
    tutorial.RenderOverlay();
    std::vector<std::string> names;
    for (const Drawn& d : drawn)
        names.push_back(d.name);
    // The missing 3 drops out of 12.3 without taking the rest of the countdown with it, and the
    // next button is drawn although its page picture is not.
    EXPECT_EQ(names, (std::vector<std::string>{"nxt_dfl", "1", "2", "CL"}));
    // No picture at all (nothing before the first page) draws nothing either.
    drawn.clear();
    tutorial.currentPicture = nullptr;
    tutorial.countdown = 0.0f;
    tutorial.overlayMode = 3;
    tutorial.RenderOverlay();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(TutorialManagerTest, NoArchiveIsTracedAndDrawsNothing)
{
    // A manager of its own, since the fixture's already has a canvas. This one gets no AdoptCanvas
    // and has to look for its archive in the host's folder.
    CTutorialManager other;
    other.SetHost(&host);
    other.InitDeviceObjects();
    other.RestoreDeviceObjects();
    // A title overlay is switched on so that RenderOverlay has something to draw and must cope
    // with having no pictures.
    other.overlayMode = 1;
    other.lesson = 3;
    other.RenderOverlay();
    EXPECT_FALSE(other.HasPicture("lsn_01"));
    ASSERT_FALSE(host.traces.empty());
    EXPECT_NE(host.traces[0].find("tutorial.tex"), std::string::npos);
}

TEST_F(TutorialManagerTest, CheckpointsOfTheCourse)
{
    tutorial.AddCheckpoint(100.5f, 20, 300);
    tutorial.AddCheckpoint(200, 20, 300);
    EXPECT_EQ(tutorial.ActiveCheckpointCount(), 2);
    // Only the exact position counts.
    tutorial.ReachCheckpoint(100.50001f, 20, 300);
    EXPECT_EQ(tutorial.ActiveCheckpointCount(), 2);
    tutorial.ReachCheckpoint(100.5f, 20, 300);
    EXPECT_EQ(tutorial.IsCheckpointActive(100.5f, 20, 300), 0);
    EXPECT_EQ(tutorial.ActiveCheckpointCount(), 1);
    // A flown checkpoint sounds and leaves the scene once.
    tutorial.ReachCheckpoint(100.5f, 20, 300);
    // Counted rather than searched for, because the second ReachCheckpoint at the same place must
    // add no further entry.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "CheckpointReached 100"), 1);
    // Brings the flown checkpoint back without adding it again: the count returns to 2.
    tutorial.ReactivateCheckpoints();
    EXPECT_EQ(tutorial.ActiveCheckpointCount(), 2);
    tutorial.OnTutorialMonsterDead();
    tutorial.OnTutorialMonsterDead();
    EXPECT_EQ(tutorial.killCount, 2);
}

TEST_F(TutorialManagerTest, FrameHoldsOrFliesTheShip)
{
    tutorial.lesson = 11;   // no lesson runs: only the manager's own frame
    tutorial.hudVisible = 0;
    tutorial.FrameMove(0.02f);
    EXPECT_EQ(tutorial.hudVisible, 1u);
    tutorial.shipFlies = 1;
    tutorial.FrameMove(0.02f);
    // One entry for each frame: with shipFlies still unset the first only probes the terrain, and
    // the second runs the ship's frame instead. Comparing the whole list shows that neither frame
    // does both.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ProbeShipTerrain", "RunShipFrame"}));
}

}  // namespace

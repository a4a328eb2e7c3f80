// The select carousel: layouts, turns and their delay, spin and unwind, the direction
// rule of a chosen slot, frozen frames, keys and picking on fixed camera matrices.
#include "SelectSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kDoubleClick = 0x0203;

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.scene = &scene;
        scene.InitDeviceObjects();   // no stage hooks: no meshes
    }
    // Three characters, records of the first only.
    void ThreeCharacters()
    {
        owner.UseSlot(0, 101, true);
        owner.UseSlot(1, 102, false);
        owner.UseSlot(2, 103, false);
        for (int s = 0; s < 3; ++s)
            scene.selectUnits[s].modelNumber = 5000 + s;
    }
    int Count(int sound) const
    {
        int n = 0;
        for (int s : owner.sounds)
            n += s == sound;
        return n;
    }

    FakeSelectOwner owner;
    CCharacterSelectScene scene{&owner};
};

TEST_F(SceneFixture, LayoutsPutEveryUnitOnTheCircleFacingTheCamera)
{
    struct Case {
        int count;
    } cases[] = {{3}, {4}};
    for (const Case& c : cases) {
        scene.SetMode(c.count);
        EXPECT_EQ(c.count, scene.unitCount);
        EXPECT_EQ(0, scene.selectedIndex);
        for (int k = 0; k < c.count; ++k) {
            const float a = 2.0f * kPi * k / c.count;
            const Vec3 p = scene.UnitPosition(k);
            EXPECT_NEAR(36.411f * std::sin(a), p.x, 1e-3f) << c.count << " unit " << k;
            EXPECT_NEAR(-36.411f * std::cos(a), p.y, 1e-3f) << c.count << " unit " << k;
            EXPECT_NEAR(22.889f, p.z, 1e-4f);
            // Top piece 8.889 lower, the pedestal's slot rotated by k steps.
            EXPECT_NEAR(p.x, scene.topMatrices[k].m[3][0], 1e-3f);
            EXPECT_NEAR(14.0f, scene.topMatrices[k].m[3][2], 1e-3f);
            EXPECT_NEAR(std::cos(a), scene.slotMatrices[k].m[0][0], 1e-5f);
            // Facing -Y, upright.
            const Mat4& m = (c.count == 3 ? scene.selectUnits : scene.createUnits)[k].unitMatrix;
            EXPECT_NEAR(-1.0f, m.m[2][1], 1e-5f);
            EXPECT_NEAR(1.0f, m.m[1][2], 1e-5f);
        }
    }
    // Mode 4 hands the creation window the first gear and clears its name.
    EXPECT_EQ(1, owner.createGear);
    EXPECT_EQ(1, owner.nameClears);
}

TEST_F(SceneFixture, TurnsWaitHalfASecondThenMoveAtTheirModesSpeed)
{
    struct Case {
        int count;
        float speed;
    } cases[] = {{3, 2.0f}, {4, 1.5f}};
    ThreeCharacters();
    for (const Case& c : cases) {
        owner.sounds.clear();
        scene.SetMode(c.count);
        scene.WndProc(kKeyDown, 0x25, 0);   // left: the angle decreases
        ASSERT_TRUE(scene.IsTurning());
        EXPECT_EQ(1, scene.turnDirection);
        EXPECT_EQ(1, scene.selectedIndex);
        const float step = 2.0f * kPi / c.count;
        EXPECT_NEAR(-step, scene.targetAngle, 1e-5f);
        EXPECT_EQ(0.0f, scene.cameraEye.x);
        EXPECT_NEAR(-105.536f, scene.eyeTarget.y, 1e-4f);   // the camera backs off

        scene.TickBy(0.25f);
        scene.TickBy(0.2f);
        EXPECT_EQ(0.0f, scene.carouselAngle);   // still waiting
        EXPECT_EQ(0, Count(57));
        scene.TickBy(0.1f);                    // the delay runs out: the whole frame moves
        EXPECT_EQ(1, Count(57));
        EXPECT_NEAR(-c.speed * 0.1f, scene.carouselAngle, 1e-5f);
        int frames = 0;
        while (scene.IsTurning() && frames < 1000) {
            scene.TickBy(0.01f);
            ++frames;
        }
        EXPECT_NEAR((step - c.speed * 0.1f) / (c.speed * 0.01f), frames, 1.5f);
        EXPECT_EQ(-step, scene.carouselAngle);   // lands exactly, never past
        EXPECT_EQ(1, Count(56));
        EXPECT_NEAR(-90.536f, scene.eyeTarget.y, 1e-4f);
        // The chosen unit now stands in front.
        const Vec3 p = scene.UnitPosition(1);
        EXPECT_NEAR(0.0f, p.x, 1e-3f);
        EXPECT_NEAR(-36.411f, p.y, 1e-3f);
    }
}

TEST_F(SceneFixture, TheSelectedUnitSpinsAndUnwindsWhenTheTurnStarts)
{
    ThreeCharacters();
    scene.SetMode(3);
    for (int i = 0; i < 5; ++i)
        scene.TickBy(0.1f);
    EXPECT_NEAR(0.5f, scene.spinAngle, 1e-5f);
    const Mat4& m = scene.selectUnits[0].unitMatrix;
    EXPECT_NEAR(std::sin(0.5f), std::fabs(m.m[2][0]), 1e-4f);   // no longer facing straight -Y
    EXPECT_NEAR(-36.411f, m.m[3][1], 1e-4f);                      // but in its place

    scene.SelectSlot(1);
    EXPECT_EQ(0, scene.previousIndex);
    EXPECT_NEAR(0.5f, scene.unwindAngle, 1e-5f);
    EXPECT_EQ(0.0f, scene.spinAngle);
    scene.TickBy(0.1f);
    EXPECT_NEAR(0.2f, scene.unwindAngle, 1e-5f);
    EXPECT_EQ(0, scene.previousIndex);
    scene.TickBy(0.1f);
    EXPECT_EQ(-1, scene.previousIndex);
    EXPECT_EQ(0.0f, scene.unwindAngle);
}

TEST_F(SceneFixture, UnwindTakesTheSpinModuloAWholeTurn)
{
    ThreeCharacters();
    scene.SetMode(3);
    for (int i = 0; i < 100; ++i)
        scene.TickBy(0.07f);   // 7 rad
    scene.SelectSlot(2);
    EXPECT_NEAR(7.0f - 2.0f * kPi, scene.unwindAngle, 1e-3f);
}

TEST_F(SceneFixture, SelectSlotTurnsOneStepInTheShorterDirection)
{
    struct Case {
        int count, from, to, direction;
    } cases[] = {
        {3, 0, 1, 1}, {3, 0, 2, 2}, {3, 1, 0, 2}, {3, 2, 0, 1}, {3, 1, 2, 1}, {3, 2, 1, 2},
        {4, 0, 1, 1}, {4, 0, 3, 2}, {4, 1, 0, 2}, {4, 3, 0, 1}, {4, 0, 2, 1}, {4, 2, 0, 1},
    };
    ThreeCharacters();
    for (const Case& c : cases) {
        scene.SetMode(c.count);
        scene.selectedIndex = c.from;
        scene.SelectSlot(c.to);
        EXPECT_EQ(c.direction, scene.turnDirection) << c.count << ": " << c.from << " -> " << c.to;
        EXPECT_EQ(c.to, scene.selectedIndex);
        // One step whatever the distance.
        EXPECT_NEAR(2.0f * kPi / c.count, std::fabs(scene.targetAngle), 1e-5f);
    }
    // During a turn SelectSlot still changes the selection but starts nothing more.
    scene.SetMode(3);
    scene.SelectSlot(1);
    const float target = scene.targetAngle;
    scene.SelectSlot(2);
    EXPECT_EQ(2, scene.selectedIndex);
    EXPECT_EQ(target, scene.targetAngle);
    // Choosing the unit already in front turns nothing.
    scene.SetMode(3);
    scene.SelectSlot(0);
    EXPECT_FALSE(scene.IsTurning());
}

TEST_F(SceneFixture, AFrameOfHalfASecondChangesNothing)
{
    ThreeCharacters();
    scene.SetMode(3);
    scene.SelectSlot(1);
    scene.TickBy(0.3f);
    scene.TickBy(0.3f);   // past the delay: moving
    const CCharacterSelectScene::PreviewUnit before = scene.selectUnits[1];
    const Vec3 eye = scene.cameraEye;
    const float angle = scene.carouselAngle, delay = scene.turnDelay, unwind = scene.unwindAngle;
    const size_t sounds = owner.sounds.size();
    scene.TickBy(0.5f);
    EXPECT_EQ(angle, scene.carouselAngle);
    EXPECT_EQ(delay, scene.turnDelay);
    EXPECT_EQ(unwind, scene.unwindAngle);
    EXPECT_EQ(eye.y, scene.cameraEye.y);
    EXPECT_EQ(0, std::memcmp(&before.unitMatrix, &scene.selectUnits[1].unitMatrix, sizeof(Mat4)));
    EXPECT_EQ(sounds, owner.sounds.size());
    // 0.41 s still moves.
    scene.TickBy(0.41f);
    EXPECT_NE(angle, scene.carouselAngle);
}

TEST_F(SceneFixture, ArrowKeysSkipEmptySlotsAndAskForMissingRecords)
{
    owner.UseSlot(0, 101, true);
    scene.SetMode(3);
    scene.WndProc(kKeyDown, 0x25, 0);
    scene.WndProc(kKeyDown, 0x27, 0);
    EXPECT_FALSE(scene.IsTurning());   // one character: nothing to turn to
    EXPECT_TRUE(owner.sent.empty());

    ThreeCharacters();
    scene.WndProc(kKeyDown, 0x27, 0);   // right: slot 2, increasing
    EXPECT_EQ(2, scene.selectedIndex);
    EXPECT_EQ(2, scene.turnDirection);
    ASSERT_EQ(1u, owner.sent.size());
    EXPECT_EQ(0x3204, owner.sent[0].type);
    const std::vector<uint8_t> body = {0x04, 0x03, 0x02, 0x01, 103, 0, 0, 0};
    EXPECT_EQ(body, owner.sent[0].body);
    EXPECT_EQ(0, owner.inputReady);
    EXPECT_EQ(54, owner.sounds.back());
    scene.WndProc(kKeyDown, 0x27, 0);   // ignored during the turn
    EXPECT_EQ(2, scene.selectedIndex);
    EXPECT_EQ(1u, owner.sent.size());

    // The creation carousel always turns and tells the creation window and the fade.
    scene.SetMode(4);
    scene.WndProc(kKeyDown, 0x27, 0);
    EXPECT_EQ(3, scene.selectedIndex);
    EXPECT_EQ(4096, owner.createGear);
    EXPECT_EQ(1, owner.fadeRestarts);
    EXPECT_EQ(1u, owner.sent.size());
}

TEST_F(SceneFixture, TheCentreCircleOwnsTheCursorAndTheDoubleClick)
{
    ThreeCharacters();
    scene.SetMode(3);
    EXPECT_EQ(2, scene.WndProc(kMouseMove, 0, MousePoint(400 + 199, 300)));
    EXPECT_EQ(1u, owner.cursor);
    EXPECT_EQ(1, scene.WndProc(kMouseMove, 0, MousePoint(400 + 200, 300)));
    EXPECT_EQ(0u, owner.cursor);
    scene.WndProc(kDoubleClick, 0, MousePoint(400, 300));
    EXPECT_EQ(1, owner.starts);
    owner.deleteOpen = true;
    scene.WndProc(kDoubleClick, 0, MousePoint(400, 300));
    EXPECT_EQ(1, owner.starts);
    owner.deleteOpen = false;
    scene.WndProc(kDoubleClick, 0, MousePoint(700, 300));
    EXPECT_EQ(1, owner.starts);
    scene.SetMode(4);
    scene.WndProc(kDoubleClick, 0, MousePoint(400, 300));
    EXPECT_EQ(1, owner.starts);
}

// A camera on the Y axis looking along +Y from (0, -90, height): the centre ray meets the
// pick plane Y = -3 at (0, -3, height).
Mat4 ViewFrom(float height) { return MatLookAtLH(Vec3(0, -90, height), Vec3(0, 0, height), Vec3(0, 0, 1)); }

Mat4 Projection()
{
    Mat4 p{};
    p.m[0][0] = 2.4142135f / 1.333f;
    p.m[1][1] = 2.4142135f;
    p.m[2][2] = 1.0f;
    p.m[2][3] = 1.0f;
    return p;
}

TEST_F(SceneFixture, PickUnitFindsUnitsOnThePickPlane)
{
    scene.SetMode(4);
    scene.cameraEye = Vec3(0, -90, 22.889f);
    // The centre: unit 0, the selected one, is returned and nothing turns.
    EXPECT_EQ(0, scene.PickUnitAt(400, 300, ViewFrom(22.889f), Projection()));
    EXPECT_FALSE(scene.IsTurning());
    // Left of the centre (looking along +Y with +Z up, screen right is world -X), unit 1
    // at x 36.4: a one-step turn towards it.
    EXPECT_EQ(1, scene.PickUnitAt(97, 300, ViewFrom(22.889f), Projection()));
    EXPECT_EQ(1, scene.turnDirection);
    EXPECT_EQ(1, owner.fadeRestarts);
    // Far above the units: nothing.
    scene.SetMode(4);
    EXPECT_EQ(-1, scene.PickUnitAt(400, 300, ViewFrom(60.0f), Projection()));
    // The select slots are marked 19 lower.
    scene.SetMode(3);
    scene.selectUnits[0].modelNumber = 1;
    EXPECT_EQ(-1, scene.PickUnitAt(400, 300, ViewFrom(22.889f), Projection()));
    EXPECT_EQ(0, scene.PickUnitAt(400, 300, ViewFrom(3.889f), Projection()));
}

TEST_F(SceneFixture, PickUnitPassesOverUnitsWithoutModels)
{
    scene.SetMode(4);
    scene.createUnits[1].modelNumber = 0;
    scene.cameraEye = Vec3(0, -90, 22.889f);
    EXPECT_EQ(-1, scene.PickUnitAt(97, 300, ViewFrom(22.889f), Projection()));
    EXPECT_FALSE(scene.IsTurning());
    // Unit 3 on the other side has its model.
    EXPECT_EQ(3, scene.PickUnitAt(703, 300, ViewFrom(22.889f), Projection()));
    EXPECT_EQ(2, scene.turnDirection);
}

TEST_F(SceneFixture, ARayAlongThePickPlanePicksNothing)
{
    scene.SetMode(4);
    struct Case {
        Vec3 eye, at;
    } cases[] = {
        {Vec3(-90, -3, 22.889f), Vec3(0, -3, 22.889f)},           // exactly along the plane
        {Vec3(-90, -3, 22.889f), Vec3(0, -3.00005f, 22.889f)},    // nearly so
    };
    for (const Case& c : cases) {
        const Mat4 view = MatLookAtLH(c.eye, c.at, Vec3(0, 0, 1));
        EXPECT_EQ(-1, scene.PickUnitAt(400, 300, view, Projection()));
        EXPECT_FALSE(scene.IsTurning());
    }
    // A degenerate projection picks nothing either.
    EXPECT_EQ(-1, scene.PickUnitAt(400, 300, ViewFrom(22.889f), Mat4{}));
}

TEST_F(SceneFixture, ClickingPicksOnlyWhenNoTurnRuns)
{
    scene.SetMode(4);
    scene.TickBy(0.01f);   // the scene's own camera
    const int before = owner.tipResets;
    // Whatever the pick, a click during a turn is ignored.
    scene.SelectSlot(1);
    scene.WndProc(kLeftDown, 0, MousePoint(400, 300));
    EXPECT_EQ(before, owner.tipResets);
    EXPECT_EQ(1, scene.selectedIndex);
}

TEST_F(SceneFixture, TheCameraGlidesAtOneHundredTwentyUnitsASecond)
{
    scene.SetMode(3);
    // From (0, -105.536, 65.844) to (0, -90.536, 55.844): 18.03 units away.
    scene.TickBy(0.1f);
    const Vec3 d = scene.cameraEye - Vec3(0, -105.536f, 65.844f);
    EXPECT_NEAR(12.0f, Vec3Length(d), 1e-3f);
    scene.TickBy(0.1f);
    EXPECT_NEAR(-90.536f, scene.cameraEye.y, 1e-5f);
    EXPECT_NEAR(55.844f, scene.cameraEye.z, 1e-5f);
    // The view looks from the eye to the fixed look-at point.
    Mat4 inverse;
    ASSERT_TRUE(MatInverse(scene.viewMatrix, &inverse));
    EXPECT_NEAR(-90.536f, inverse.m[3][1], 1e-3f);
    EXPECT_NEAR(2.4142135f / 1.333f, scene.projectionMatrix.m[0][0], 1e-4f);
}

}  // namespace

// The own craft's aim natively: the ray through the cursor, the weapon mount points the
// attitude step and the walking gear's pose place, the walking gear's weapon aim after a
// step, and its aim in the skill mode that holds it (snapping onto a locked unit, easing
// back toward the cursor ray, the lowest aim allowed).
#include "OwnCraftTestHost.h"
#include "RecordingUnitWorld.h"
#include "TargetingTestWorld.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const Vec3& got, const Vec3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

Vec3 Unit(float x, float y, float z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    return Vec3(x / l, y / l, z / l);
}

// A camera at the origin looking along `forward`, with a projection scaling x by 2 and y
// by 1.5 (what a 60-degree view at 4:3 roughly gives).
void SetCamera(RecordingCraftHost& host, const Vec3& forward)
{
    host.cameraKnown = true;
    host.cameraView = MatLookAtLH(Vec3(0, 0, 0), forward, Vec3(0, 1, 0));
    host.cameraProjection = MatIdentity();
    host.cameraProjection.m[0][0] = 2.0f;
    host.cameraProjection.m[1][1] = 1.5f;
}

TEST(PlayerShipAim, CursorRayThroughTheCamera)
{
    TargetingFixture f;
    SetCamera(f.host, Vec3(0, 0, 1));
    const struct {
        int x, y;
        Vec3 aim;
    } cases[] = {
        {400, 300, Vec3(0, 0, 1)},                 // the centre: straight ahead
        {800, 300, Unit(0.5f, 0, 1)},              // the right edge: x 1 / 2
        {0, 300, Unit(-0.5f, 0, 1)},
        {400, 0, Unit(0, 1.0f / 1.5f, 1)},         // the top edge looks up
        {400, 600, Unit(0, -1.0f / 1.5f, 1)},
        {600, 450, Unit(0.25f, -0.5f / 1.5f, 1)},
    };
    for (const auto& c : cases) {
        f.host.cursorX = c.x;
        f.host.cursorY = c.y;
        f.ship.UpdateMouseAim();
        ExpectNear(f.ship.aimDirection, c.aim, "ahead");
        EXPECT_EQ(f.ship.mouseOffsetX, c.x - 400);
        EXPECT_EQ(f.ship.mouseOffsetY, c.y - 300);
    }
    // A camera looking along +x turns the same ray with it.
    SetCamera(f.host, Vec3(1, 0, 0));
    f.host.cursorX = 400;
    f.host.cursorY = 300;
    f.ship.UpdateMouseAim();
    ExpectNear(f.ship.aimDirection, Vec3(1, 0, 0), "camera along x");
    f.host.cursorX = 800;
    f.ship.UpdateMouseAim();
    ExpectNear(f.ship.aimDirection, Unit(1, 0, -0.5f), "right of a camera along x");
    // The reverse-aim flag points the ray backwards.
    f.ship.reverseAim = 1;
    f.ship.UpdateMouseAim();
    ExpectNear(f.ship.aimDirection, Unit(-1, 0, 0.5f), "reversed");
}

TEST(PlayerShipAim, WithoutACameraTheRayIsKept)
{
    TargetingFixture f;
    f.ship.aimDirection = Vec3(0, 1, 0);
    f.host.cursorX = 700;
    f.ship.UpdateMouseAim();
    ExpectNear(f.ship.aimDirection, Vec3(0, 1, 0), "no camera");
    EXPECT_EQ(f.ship.mouseOffsetX, 300) << "the offsets do not need the camera";
    // A degenerate projection (no scale) gives no ray either.
    SetCamera(f.host, Vec3(0, 0, 1));
    f.host.cameraProjection.m[0][0] = 0.0f;
    f.ship.UpdateMouseAim();
    ExpectNear(f.ship.aimDirection, Vec3(0, 1, 0), "no scale");
}

// The attitude step's last step: both primary mount points 3 ahead, the secondary ones
// where the model puts them, each pair mirrored in x.
TEST(PlayerShipAim, TurnAndBankPlacesTheFourMountPoints)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    const float primary[3] = {2.0f, 0.5f, 1.0f};
    const float secondary[3] = {4.0f, -1.0f, -2.0f};
    for (int i = 0; i < 3; ++i) {
        ship.primaryAttack.muzzle[i] = primary[i];
        ship.secondaryAttack.muzzle[i] = secondary[i];
    }
    ship.SetPos(Vec3(100, 50, 200));
    ship.SetDir(Vec3(0, 0, 1));
    ship.SetUp(Vec3(0, 1, 0));
    ship.ApplyTurnAndBank(0.02f);
    ExpectNear(ship.primaryMuzzle, Vec3(102, 50.5f, 204), "primary");
    ExpectNear(ship.primaryLauncher, Vec3(98, 50.5f, 204), "primary mirrored");
    ExpectNear(ship.secondaryMuzzle, Vec3(104, 49, 198), "secondary");
    ExpectNear(ship.secondaryLauncher, Vec3(96, 49, 198), "secondary mirrored");

    // Heading along +x the side axis is -z: the points turn with the craft.
    ship.SetDir(Vec3(1, 0, 0));
    ship.ApplyTurnAndBank(0.02f);
    ExpectNear(ship.primaryMuzzle, Vec3(100 + 1 + 3, 50.5f, 200 - 2), "primary along x");
    ExpectNear(ship.primaryLauncher, Vec3(100 + 1 + 3, 50.5f, 200 + 2), "mirrored along x");
    ExpectNear(ship.secondaryMuzzle, Vec3(100 - 2, 49, 200 - 4), "secondary along x");
}

// A walking gear on the ground points its primary barrels along the weapon aim, as far out
// as its two mount offsets lie apart; a flying one keeps the attitude step's points.
TEST(PlayerShipAim, WalkingGearOnTheGroundAimsItsBarrels)
{
    TargetingFixture f;
    CPlayerShip& ship = f.ship;
    ship.character.unitKind = kUnitKindAGear;
    ship.airborne = 0;
    const float first[3] = {1.0f, 0.0f, 0.0f};
    const float second[3] = {1.0f, 3.0f, 4.0f};   // 5 from the first
    for (int i = 0; i < 3; ++i) {
        ship.primaryAttack.muzzle[i] = first[i];
        ship.primaryAttack.secondMuzzle[i] = second[i];
    }
    ship.SetPos(Vec3(10, 20, 30));
    ship.SetDir(Vec3(0, 0, 1));
    ship.SetUp(Vec3(0, 1, 0));
    ship.UpdateOrientationMatrix();
    ship.weaponVelocity = Vec3(0, 2, 0);
    ship.UpdateModelAndCamera(0.0f);
    ExpectNear(ship.weaponVelocity, Vec3(0, 1, 0), "normalised in place");
    ExpectNear(ship.primaryMuzzle, Vec3(11, 25, 30), "first barrel");
    ExpectNear(ship.primaryLauncher, Vec3(9, 28, 34), "second barrel, mirrored");

    ship.primaryMuzzle = Vec3(-1, -1, -1);
    ship.airborne = 1;
    ship.UpdateModelAndCamera(0.0f);
    ExpectNear(ship.primaryMuzzle, Vec3(-1, -1, -1), "flying: left alone");
}

// In the skill mode that holds the ground aim, a locked unit within 50 pixels of the
// cursor draws the cursor onto its screen point and the aim onto the unit.
TEST(PlayerShipAim, GroundAimSnapsOntoALockedUnitNearTheCursor)
{
    TargetingFixture f;
    f.ship.SetPos(Vec3(0, 0, 0));
    f.ship.SetDir(Vec3(0, 0, 1));
    f.ship.SetUp(Vec3(0, 1, 0));
    CMonsterUnit* monster = f.world.AddMonster(10001, 440.0f, 250.0f);
    monster->position = Vec3(30, 40, 0);
    f.ship.lockOnTarget = monster;
    f.ship.aimDirection = Vec3(0, 0, 1);
    f.ship.mouseX = 400;
    f.ship.mouseY = 300;   // 40 and 50 pixels off: near enough
    f.ship.UpdateGroundWeaponAim();
    ASSERT_EQ(f.host.cursorMoves.size(), 1u);
    EXPECT_EQ(f.host.cursorMoves[0], std::make_pair(440, 250));
    ExpectNear(f.ship.weaponVelocity, Vec3(0.6f, 0.8f, 0), "at the monster");

    // 51 pixels off: the cursor stays and the aim follows the cursor ray instead.
    f.host.cursorMoves.clear();
    f.ship.weaponVelocity = Vec3(0, 0, 1);
    f.ship.mouseX = 389;
    f.ship.mouseY = 250;
    f.ship.UpdateGroundWeaponAim();
    EXPECT_TRUE(f.host.cursorMoves.empty());
    ExpectNear(f.ship.weaponVelocity, Vec3(0, 0, 1), "the cursor ray");

    // A locked unit far below, with the cursor in the lower half: the aim is held at the
    // lowest the gear may point (up . aim = -0.3), keeping its heading.
    monster->position = Vec3(0, -100, 10);
    monster->screenY = 500.0f;
    f.ship.mouseX = 440;
    f.ship.mouseY = 520;
    f.ship.UpdateGroundWeaponAim();
    EXPECT_NEAR(f.ship.weaponVelocity.y, -0.3f, 1e-5f);
    EXPECT_NEAR(f.ship.weaponVelocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(f.ship.weaponVelocity.z, std::sqrt(1.0f - 0.09f), 1e-5f);
}

// Without a lock, by the aim's height a = (up . aim) x 90: above 60 and at -30 or below the
// aim eases a tenth of the way back toward the cursor ray each frame; in between it is the
// ray.
TEST(PlayerShipAim, GroundAimEasesBackIntoItsBand)
{
    TargetingFixture f;
    f.ship.SetDir(Vec3(0, 0, 1));
    f.ship.SetUp(Vec3(0, 1, 0));
    const Vec3 ray = Unit(0.3f, -0.2f, 1.0f);
    f.ship.aimDirection = ray;

    // Inside the band: the ray.
    f.ship.weaponVelocity = Unit(0, 0.5f, 1);   // a = 40
    f.ship.mouseY = 100;
    f.ship.UpdateGroundWeaponAim();
    ExpectNear(f.ship.weaponVelocity, ray, "in the band");

    // Too high, cursor in the upper half: a tenth of the way.
    const Vec3 high = Unit(0, 0.9f, 0.3f);       // a about 85
    f.ship.weaponVelocity = high;
    f.ship.UpdateGroundWeaponAim();
    ExpectNear(f.ship.weaponVelocity, Vec3Normalize(Vec3Lerp(high, ray, 0.1f), ray), "too high");

    // Too high, cursor in the lower half: the ray's height is taken too.
    f.ship.weaponVelocity = high;
    f.ship.mouseY = 400;
    f.ship.UpdateGroundWeaponAim();
    Vec3 eased = Vec3Lerp(high, ray, 0.1f);
    eased.y = ray.y;
    ExpectNear(f.ship.weaponVelocity, Vec3Normalize(eased, ray), "too high, lower half");

    // Too low: eased, never below the ray's height, then held at the lowest aim.
    const Vec3 low = Unit(0, -0.9f, 0.3f);        // a about -85
    f.ship.weaponVelocity = low;
    f.ship.mouseY = 100;
    f.ship.UpdateGroundWeaponAim();
    eased = Vec3Lerp(low, ray, 0.1f);
    eased.y = ray.y;
    ExpectNear(f.ship.weaponVelocity, Vec3Normalize(eased, ray), "too low, upper half");

    const Vec3 steepRay = Unit(0, -0.9f, 0.2f);
    f.ship.aimDirection = steepRay;
    f.ship.weaponVelocity = low;
    f.ship.mouseY = 500;
    f.ship.UpdateGroundWeaponAim();
    EXPECT_NEAR(f.ship.weaponVelocity.y, -0.3f, 1e-5f) << "the lowest aim in the lower half";
    EXPECT_GT(f.ship.weaponVelocity.z, 0.9f);
}

}  // namespace

// Effect objects: where each form places its set, when it ends, the falling form and
// the ground, the mounts, and the skill effect list of a unit.
#include "EffectTestSupport.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectObject.h"
#include "world/MeshEffect.h"
#include "world/Object3D.h"
#include "world/PoseMatrix.h"
#include "world/SkillEffectList.h"
#include "world/SkillRecordAnswers.h"
#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Passed for both vector arguments of each AddEffect call in SetUp, so a set's effects add no
// offset of their own and the tests can compare matrices with the object's position directly.
const float kZero[3] = {0.0f, 0.0f, 0.0f};

// Matrices here follow the row-vector convention: the translation sits in the fourth row, m[3][0]
// to m[3][2], not in the fourth column.
Vec3 Translation(const Mat4& m) { return Vec3(m.m[3][0], m.m[3][1], m.m[3][2]); }

// Compares each component with an absolute tolerance. The checks are EXPECT, not ASSERT, so one
// failure still reports the other two components.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A fixture whose effect numbers 1100001.., 7100000.. all show one endless sprite.
class EffectObjects : public ::testing::Test {
protected:
    // The order matters: records are added first, because f.Open() writes the archives and has the
    // manager read them; anything added later would not be in the files. The global context is
    // reset before that so a test starts without hooks, camera or own craft from elsewhere.
    void SetUp() override
    {
        g_effectContext = EffectContext();
        // One tick is a tenth of a second in these tests, which is where figures such as 10 units
        // a frame for 100 units/s come from.
        g_effectContext.elapsed = 0.1f;
        SpriteEffectDefinition endless = SpriteBlock(4, 1, "06700001");
        f.AddDefinition("06500001", EffectEntry(1, endless));
        MeshEffectDefinition barrel = MeshBlock("", 0, 1);
        // Overrides the mode 1 that MeshBlock sets. The turret test reads this mesh's animationMin
        // after a tick.
        barrel.animationMode = 0;
        f.AddDefinition("06500002", EffectEntry(0, barrel));
        {
            // 7100001 differs from the numbers below: condition 2 holds a mesh effect (kind 0)
            // instead of a sprite, and there is no condition 4.
            CObjectInfoEntryWriter w;
            w.AddCondition(2);
            w.AddEffect(0, "06500002.eff", kZero, kZero);
            f.AddObjectInfo("07100001", w.Build());
        }
        // Archive entries are named by the effect number padded to eight digits: 1100001 becomes
        // "01100001", while 10100000 already fills the width. Both conditions 2 and 4 are given
        // because objects switch between these masks, for instance when the falling form lands. A
        // number missing from this list, such as 1999999 or 1100000, yields no set.
        for (int n : {1100001, 1100010, 1100002, 1100003, 1100013, 1100019, 1100039, 1100040, 1100072, 7100000, 7200000,
                      7300000, 10100000, 10200000}) {
            CObjectInfoEntryWriter w;
            w.AddCondition(2);
            w.AddEffect(1, "06500001.eff", kZero, kZero);
            w.AddCondition(4);
            w.AddEffect(1, "06500001.eff", kZero, kZero);
            char name[16];
            std::snprintf(name, sizeof(name), "%08d", n);
            f.AddObjectInfo(name, w.Build());
        }
        f.Open();
    }
    // Runs after the test body's locals are gone but before f is destroyed. Resetting drops the
    // hooks and the ownCraft pointer, which would otherwise still point at a local of the finished
    // test.
    void TearDown() override { g_effectContext = EffectContext(); }

    // Owns the manager that the effect objects draw their sets from. As a fixture member it
    // outlives the objects a test body creates, so they are destroyed while the manager still
    // exists.
    EffectFixture f;
};

// A flat map at height 0, reaching 100 units from the origin along x and z with the edges
// included. Outside it answers -1 and leaves *y untouched, so a caller must look at the result
// before using the height.
int GroundAtZero(const Vec3& p, float* y)
{
    if (std::fabs(p.x) > 100.0f || std::fabs(p.z) > 100.0f)
        return -1;
    *y = 0.0f;
    return 1;
}

// The object is made with new because the holder takes it over and deletes it once it has ended. A
// missing set does not stop construction: the object is linked with a null effectSet and goes at
// the first Tick of its holder.
TEST_F(EffectObjects, WithoutASetTheObjectEndsAtItsFirstTick)
{
    CNodeBase root;
    root.AddChild(new CEffectObject(1999999, 1.0f, 2.0f, 3.0f));
    ASSERT_NE(root.firstChild, nullptr) << "the holder can still add it";
    EXPECT_EQ(static_cast<CEffectObject*>(root.firstChild)->effectSet, nullptr);
    root.Tick();
    EXPECT_EQ(root.firstChild, nullptr);
}

TEST_F(EffectObjects, APointEffectSitsAtItsPoint)
{
    CEffectObject at(1100001, 1.0f, 2.0f, 3.0f);
    ASSERT_NE(at.effectSet, nullptr);
    EXPECT_EQ(at.mask, 2u);
    EXPECT_EQ(at.objectType, kEffectObjectType);
    // The constructor already places the object, before any tick. The Tick below then hands that
    // placement on to the set, whose running condition 2 must carry the same translation.
    ExpectNear(Translation(at.worldMatrix), Vec3(1, 2, 3));
    at.Tick();
    EXPECT_EQ(at.alive, 1);
    ExpectNear(Translation(at.effectSet->FindCondition(2)->matrix), Vec3(1, 2, 3));
}

// The offset (2, 7, 3) is laid along the owner's side and direction, here the x and z axes. In the
// first frame the owner moves to (10, 50, 30), so the plain effect stands at (12, 50, 33): its
// height is the owner's, and the 7 is not added. The spray takes the 7 as an absolute height, and
// the dust takes the ground height 0 plus 1.
TEST_F(EffectObjects, AnOwnedEffectFollowsItsOwnerWithItsOffset)
{
    g_effectContext.hooks.groundBelow = GroundAtZero;
    CObject3D owner;
    owner.position = Vec3(10, 50, 20);
    owner.direction = Vec3(0, 0, 1);
    owner.side = Vec3(1, 0, 0);
    CEffectObject plain(&owner, 1100001, 2.0f, 7.0f, 3.0f);
    CEffectObject spray(&owner, 1100002, 2.0f, 7.0f, 3.0f);
    CEffectObject dust(&owner, 1100003, 2.0f, 7.0f, 3.0f);
    for (int frame = 0; frame < 3; ++frame) {
        // The owner moves before the effects tick, so the checks also prove that an effect reads
        // its owner's position of the same frame. A frame's delay would show as an error of 10
        // units in z.
        owner.position = owner.position + Vec3(0, 0, 10);  // 100 units/s at 0.1 s a frame
        plain.Tick();
        spray.Tick();
        dust.Tick();
        ExpectNear(plain.position, owner.position + Vec3(2, 0, 3));
        ExpectNear(Translation(plain.worldMatrix), plain.position);
        EXPECT_FLOAT_EQ(spray.position.y, 7.0f) << "1100002 holds the offset's height";
        EXPECT_FLOAT_EQ(dust.position.y, 1.0f) << "1100003 sits one unit above the ground";
    }
    // GroundAtZero answers -1 here, so there is no ground height to build on; the dust takes 50 as
    // it is, without the extra unit.
    owner.position = Vec3(500, 50, 500);  // off the map
    dust.Tick();
    EXPECT_FLOAT_EQ(dust.position.y, 50.0f) << "outside the map it keeps the owner's height";
}

// A craft's ground contact: water gives one spray at the contact height, ground three dust
// objects on the ground under it; each change ends the owner's earlier spray and dust (not
// another owner's, not other effects), and objects already ending stay as they are.
TEST_F(EffectObjects, GroundContactSwapsTheOwnersSprayAndDust)
{
    g_effectContext.hooks.groundBelow = GroundAtZero;
    CObject3D craft, other;
    craft.position = Vec3(10, 12, 20);
    craft.direction = Vec3(0, 0, 1);
    craft.side = Vec3(1, 0, 0);
    other.position = Vec3(-10, 12, -20);
    CNodeBase root;
    // These two are controls: the same effect on another owner, and another effect on the same
    // owner. Neither may end when the craft's contact changes.
    root.AddChild(new CEffectObject(&other, kGroundDustEffect, 0.0f, -20.0f, 0.0f));
    root.AddChild(new CEffectObject(&craft, 1100001, 0.0f, 0.0f, 0.0f));
    // Counts by owner, number and the alive flag. The flag is needed because an ended object stays
    // linked under root until root ticks. The cast relies on root holding nothing but effect
    // objects in this test.
    auto live = [&](const CNodeBase* owner, int32_t number) {
        std::vector<CEffectObject*> out;
        for (CNodeBase* n = root.firstChild; n != nullptr; n = n->next)
            if (n->alive && n->parent == owner && static_cast<CEffectObject*>(n)->effectNumber == number)
                out.push_back(static_cast<CEffectObject*>(n));
        return out;
    };

    // The contact argument is 1 for water, 2 for ground and 0 for neither; the result is the
    // number of objects created, here 1, then 3, then 0.
    EXPECT_EQ(ChangeGroundContactEffects(&root, &craft, 1, 3.0f), 1);
    ASSERT_EQ(live(&craft, kWaterSprayEffect).size(), 1u);
    CEffectObject* spray = live(&craft, kWaterSprayEffect)[0];
    ASSERT_NE(spray->effectSet, nullptr) << "1100002 has its entry";
    EXPECT_FLOAT_EQ(spray->position.y, 3.0f) << "the spray sits at the water's height";

    EXPECT_EQ(ChangeGroundContactEffects(&root, &craft, 2, 0.0f), 3);
    // The pointer can still be read because ending an object just clears alive; deletion waits for
    // root.Tick() at the end of the test.
    EXPECT_EQ(spray->alive, 0) << "the spray ends when the craft leaves the water";
    const std::vector<CEffectObject*> dust = live(&craft, kGroundDustEffect);
    ASSERT_EQ(dust.size(), 3u);
    for (CEffectObject* d : dust)
        EXPECT_FLOAT_EQ(d->position.y, 1.0f) << "dust lies one unit above the ground";
    EXPECT_EQ(live(&other, kGroundDustEffect).size(), 1u) << "another owner's dust stays";
    EXPECT_EQ(live(&craft, 1100001).size(), 1u) << "other effects of the craft stay";

    // With contact 0 the three dust objects end and nothing replaces them.
    EXPECT_EQ(ChangeGroundContactEffects(&root, &craft, 0, 0.0f), 0);
    EXPECT_TRUE(live(&craft, kGroundDustEffect).empty());
    EXPECT_EQ(EndOwnerEffectObjects(&root, &craft, kGroundDustEffect), 0) << "ending ones are not counted again";
    EXPECT_EQ(EndOwnerEffectObjects(&root, &other, kGroundDustEffect), 1);
    // A missing holder or a missing owner is accepted and creates nothing.
    EXPECT_EQ(ChangeGroundContactEffects(nullptr, &craft, 1, 0.0f), 0);
    EXPECT_EQ(ChangeGroundContactEffects(&root, nullptr, 1, 0.0f), 0);
    root.Tick();  // the holder deletes the ended objects
    EXPECT_EQ(live(&craft, 1100001).size(), 1u);
}

// The first object heads straight down from height 20 above the map; the second starts at x = 500,
// outside the map, heading along +x. The two cover both answers of the ground hook.
TEST_F(EffectObjects, AFallingObjectBurstsOnTheGroundOrSwitchesOffTheMap)
{
    g_effectContext.hooks.groundBelow = GroundAtZero;
    g_effectContext.camera.eye = Vec3(0, 100, -100);
    CEffectObject falling(1100040, 0.0f, 20.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f);
    // The limit of 100 ticks, ten seconds of effect time, keeps an object that never lands from
    // hanging the test; the placementStop check below would then fail instead.
    for (int i = 0; i < 100 && falling.placementStop == 0; ++i)
        falling.Tick();
    EXPECT_EQ(falling.placementStop, 7);
    // The object is set to the ground's height itself, not left wherever its last step ended. The
    // change to mask 4 comes with the landing.
    EXPECT_FLOAT_EQ(falling.position.y, 0.0f);
    EXPECT_EQ(falling.mask, 4u);
    // Landing is final: a further tick must not move the object, though its set goes on under mask
    // 4.
    const Vec3 rest = falling.position;
    falling.Tick();
    ExpectNear(falling.position, rest);

    CEffectObject away(1100040, 500.0f, 20.0f, 0.0f, 5.0f, 1.0f, 0.0f, 0.0f);
    away.Tick();
    EXPECT_EQ(away.mask, 4u) << "off the map: mask 4 at once";
    // Taken after the tick that switched the mask, so the comparison proves movement under mask 4
    // and not just the first step.
    const Vec3 before = away.position;
    away.Tick();
    EXPECT_GT(away.position.x, before.x) << "and it keeps moving";
    EXPECT_TRUE(Vec3IsFinite(away.position));
}

TEST_F(EffectObjects, CameraEffectsAndTheTiltOf1100019And1100039)
{
    EffectCamera& cam = g_effectContext.camera;
    cam.eye = Vec3(0, 10, 0);
    cam.view = Vec3(0, 0, 1);
    cam.cross = Vec3(1, 0, 0);
    // The three numbers are distances along view, cross and U, in that order, starting at the eye:
    // (0, 10, 0) + 50 view + 2 cross + 3 U = (2, 7, 50). U points down with these axes, hence 10 -
    // 3.
    CEffectObject before(&cam, 1100001, 50.0f, 2.0f, 3.0f);
    // U = normalise(cross x view) = (0, -1, 0) with these axes.
    ExpectNear(before.position, Vec3(2, 10 - 3, 50));
    before.Tick();
    ExpectNear(Translation(before.worldMatrix), before.position);
    CEffectObject tilted(&cam, 1100019, 50.0f, 0.0f, 0.0f);
    tilted.Tick();
    // Rebuilds the expected matrix from the object's own position and up vector. The tilt of
    // 1.1170107 radians (64 degrees) about -x is the left factor: with row vectors it acts first,
    // turning the effect in its own space before the look-at pose places it. Swapping the factors
    // would swing the position as well.
    const Mat4 plain = MatPoseLookAtRH(tilted.position, tilted.position + cam.view, tilted.up);
    const Mat4 expected = MatMultiply(MatRotationAxis(Vec3(-1, 0, 0), 1.1170107f), plain);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(tilted.worldMatrix.m[r][c], expected.m[r][c], 1e-4f);
    // 1100039's set is never ticked: it lives until killed.
    CEffectObject held(&cam, 1100039, 50.0f, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        held.Tick();
    EXPECT_EQ(held.alive, 1);
}

// The object keeps the address of the pose, not a copy, so 1100001 sees the later change and the
// matrix must outlive it. 1100013 keeps the placement it had before the change.
TEST_F(EffectObjects, PoseMatrixEffectsFollowTheirMatrixExcept1100013)
{
    Mat4 pose = MatTranslation(5, 6, 7);
    CEffectObject follows(&pose, 1100001);
    CEffectObject stays(&pose, 1100013);
    EXPECT_EQ(follows.mask, 0u) << "the creator applies the first mask";
    follows.SetBodyCondition(2);
    stays.SetBodyCondition(2);
    pose = MatTranslation(50, 60, 70);
    follows.Tick();
    stays.Tick();
    ExpectNear(Translation(follows.worldMatrix), Vec3(50, 60, 70));
    ExpectNear(Translation(stays.worldMatrix), Vec3(5, 6, 7));
    // Unlike the two above, a 72xxxxx effect already has a mask when the constructor returns, and
    // it is 4.
    CEffectObject secondary(&pose, 7200000);
    EXPECT_EQ(secondary.mask, 4u);
}

// Stands in for the item records: two item numbers have a kind, and any other number answers -1.
int32_t KindOfItem(int32_t item)
{
    switch (item) {
    case 7000000: return 3;
    case 7900000: return 9;
    default: return -1;
    }
}

// The slots are filled by hand, since constructing an effect for an owner does not mount it: loose
// has primary's number and owner but is in no slot, and that alone makes it fail.
TEST_F(EffectObjects, StillMountedByEffectNumberAndSlot)
{
    g_effectContext.hooks.itemKindOf = KindOfItem;
    CObject3D owner;
    owner.objectType = 2;
    CEffectObject primary(&owner, 7100000);
    CEffectObject secondary(&owner, 7200000);
    CEffectObject gear(&owner, 10200000);
    CEffectObject loose(&owner, 7100000);
    CEffectObject free(1100001, 0, 0, 0);
    owner.mountObjects[kMountPrimary0] = &primary;
    owner.mountObjects[kMountSecondary0] = &secondary;
    owner.mountObjects[kMountType1] = &gear;
    EXPECT_TRUE(primary.IsStillMounted());
    EXPECT_FALSE(loose.IsStillMounted()) << "not in the slot";
    EXPECT_TRUE(gear.IsStillMounted()) << "digit 2: the type-1 mount";
    EXPECT_FALSE(free.IsStillMounted()) << "no owner";
    // This call changes state: it answers true once more and empties the slot, so the next call
    // for the same object finds itself unmounted. The order of these three checks is therefore
    // part of the test.
    EXPECT_TRUE(secondary.IsStillMounted());
    EXPECT_EQ(owner.mountObjects[kMountSecondary0], nullptr) << "a finished 72xxxxx clears its slot";
    EXPECT_FALSE(secondary.IsStillMounted()) << "and ends a tick later";
    // The primary object is still in its slot, so the slot alone is not enough: without an item
    // kind it does not count as mounted.
    g_effectContext.hooks.itemKindOf = nullptr;
    EXPECT_FALSE(primary.IsStillMounted()) << "no item record";
    // Locals are destroyed in reverse order, so the effects go before the owner. Emptying the
    // slots keeps the owner from holding pointers to effects that are already gone.
    for (int i = 0; i < kMountSlotCount; ++i)
        owner.mountObjects[i] = nullptr;
}

// Position 6 is the one place with an item; the other positions count as empty.
bool OwnItemAtSix(int32_t position) { return position == 6; }

// For an owner of type 1 the worn items decide, through ownItemAt; no itemKindOf hook is set here.
// Both effects share one number, so the differing answers come from the mount slot: type 7 asks
// for position 6, type 4 for position 0.
TEST_F(EffectObjects, OwnCraftGearIsStillMountedWhileItsItemIsWorn)
{
    g_effectContext.hooks.ownItemAt = OwnItemAtSix;
    CObject3D own;
    own.objectType = 1;
    CEffectObject worn(&own, 7300000);
    CEffectObject other(&own, 7300000);
    own.mountObjects[kMountType7] = &worn;
    own.mountObjects[kMountType4] = &other;
    EXPECT_TRUE(worn.IsStillMounted()) << "position 6 holds an item and this is the type-7 mount";
    EXPECT_FALSE(other.IsStillMounted()) << "position 0 is empty";
    for (int i = 0; i < kMountSlotCount; ++i)
        own.mountObjects[i] = nullptr;
}

// Lies 45 degrees to the right of the view used below, at the eye's height, so the expected marker
// shift is purely sideways.
bool TargetAhead(Vec3* at)
{
    *at = Vec3(100.0f, 0.0f, 100.0f);
    return true;
}

TEST_F(EffectObjects, LockOnMarkerSitsBeforeTheCameraTowardsTheTarget)
{
    CObject3D own;
    own.objectType = 1;
    own.side = Vec3(1, 0, 0);
    own.mountPose.direction = Vec3(0, 0, 1);
    g_effectContext.ownCraft = &own;
    EffectCamera& cam = g_effectContext.camera;
    cam.eye = Vec3(0, 0, 0);
    cam.view = Vec3(0, 0, 1);
    cam.cross = Vec3(1, 0, 0);
    cam.up = Vec3(0, 1, 0);
    // All three offsets are 0, so the marker is born exactly at the eye.
    CEffectObject marker(&cam, 1100070, 0.0f, 0.0f, 0.0f);
    marker.parent = &own;
    marker.Tick();
    // No target: no placement this tick; it stays where it was born (the eye).
    ExpectNear(marker.position, Vec3(0, 0, 0), 1e-3f);
    g_effectContext.hooks.lockOnTarget = TargetAhead;
    // The sideways shift has a fixed length. The straight line from the eye to (100, 0, 100)
    // passes x = 50 at 50 units ahead, yet the marker stands at x = 11.5.
    marker.Tick();
    // The target lies to the right: 11.5 units that way, 50 ahead.
    ExpectNear(marker.position, Vec3(11.5f, 0, 50), 1e-3f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(std::isfinite(marker.worldMatrix.m[r][c]));
    marker.parent = nullptr;
}

// Ignores its argument, so both the other unit and the own craft below have the same turret kind.
uint32_t TurretKind(const CObject3D*) { return 0x100; }

// Identity matrices put the mount at the origin with the world's axes, so the aim vectors below
// can be read directly as angles: (0, 0.5, 0.866) is the sine and cosine of 30 degrees.
TEST_F(EffectObjects, TurretElevationAndTurn)
{
    g_effectContext.hooks.unitKindOf = TurretKind;
    g_effectContext.backBufferWidth = 800;
    CObject3D owner;
    owner.objectType = 2;
    owner.worldMatrix = MatIdentity();
    owner.attachMatrices[0] = MatIdentity();
    CEffectObject turret(&owner, 7100000);
    owner.mountObjects[kMountPrimary0] = &turret;
    // Aim 30 degrees up from the mount's plane (up = y): elevation 30.
    owner.mountPose.direction = Vec3(0.0f, 0.5f, 0.8660254f);
    turret.Tick();
    // The turret's direction is the aim without its part along the up vector, brought back to
    // length 1: (0, 0.5, 0.866) becomes (0, 0, 1).
    ExpectNear(turret.direction, Vec3(0, 0, 1));
    const int up = 30;
    (void)up;
    // Aim below the plane: the angle does not count.
    owner.mountPose.direction = Vec3(0.0f, -0.5f, 0.8660254f);
    turret.Tick();
    EXPECT_TRUE(Vec3IsFinite(turret.position));
    // The elevation reaches the mesh effects of a turret's set as their animation start.
    CEffectObject barrel(&owner, 7100001);
    // The barrel takes over the primary slot from turret, because an effect that is not in its
    // slot does not count as mounted. The turret is put back further down.
    owner.mountObjects[kMountPrimary0] = &barrel;
    // Reaches the live mesh through condition 2, whose single effect SetUp made a mesh; for the
    // sprite entries this cast would be wrong.
    CMeshEffect* mesh = static_cast<CMeshEffect*>(barrel.effectSet->FindCondition(2)->effects[0]->instance);
    ASSERT_NE(mesh, nullptr);
    owner.mountPose.direction = Vec3(0.0f, 0.5f, 0.8660254f);
    barrel.Tick();
    // The start is ten times the whole degrees plus 0.1, so 30 degrees give 300.1. Rounding may
    // leave the angle just under 30, which truncates to 29 and gives 290.1; the tolerance of 10.01
    // and the lower bound of 290 admit that value too.
    EXPECT_NEAR(mesh->definition.animationMin, 300.1f, 10.01f) << "30 degrees, truncated";
    EXPECT_GT(mesh->definition.animationMin, 290.0f);
    owner.mountPose.direction = Vec3(0.0f, -0.5f, 0.8660254f);
    barrel.Tick();
    EXPECT_FLOAT_EQ(mesh->definition.animationMin, 0.1f) << "below the mount's plane the angle is 0";
    owner.mountObjects[kMountPrimary0] = &turret;
    // Aim straight along the up vector: no horizontal direction, no NaN.
    owner.mountPose.direction = Vec3(0.0f, 1.0f, 0.0f);
    turret.Tick();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(std::isfinite(turret.worldMatrix.m[r][c]));

    // The own craft outside weapon mode 2 turns towards the aim point's side.
    CObject3D own;
    own.objectType = 1;
    // From here on this craft is the own one, and its turret also depends on the aim point on the
    // screen.
    g_effectContext.ownCraft = &own;
    CEffectObject ownTurret(&own, 7100000);
    own.mountObjects[kMountPrimary0] = &ownTurret;
    own.worldMatrix = MatIdentity();
    own.attachMatrices[0] = MatIdentity();
    own.mountPose.direction = Vec3(0.5f, 0.0f, -0.8660254f);
    float turns[2];
    for (int side = 0; side < 2; ++side) {
        // With a back buffer 800 wide the centre is 400, so 100 and 700 lie 300 to either side and
        // must give turns of equal size and opposite sign.
        g_effectContext.aimPointX = side == 0 ? 100.0f : 700.0f;
        ownTurret.Tick();
        // The turn about y through (0, 0, 2.843) shows as the rotated x axis.
        turns[side] = std::atan2(-ownTurret.worldMatrix.m[0][2], ownTurret.worldMatrix.m[0][0]);
    }
    EXPECT_NEAR(turns[0], -turns[1], 1e-4f) << "left of the centre turns the other way";
    // Needed beside the mirror check, which two turns of zero would also pass.
    EXPECT_GT(std::fabs(turns[0]), 0.1f);
    for (int i = 0; i < kMountSlotCount; ++i)
        owner.mountObjects[i] = own.mountObjects[i] = nullptr;
}

// --- the skill effect list --------------------------------------------------------------

bool SkillEffect(int32_t skill, int32_t* out)
{
    if (skill / 10 == 780001) {
        *out = 1100017;  // rounded down to 1100010, whose set exists
        return true;
    }
    if (skill / 10 == 780002) {
        *out = 1234560;  // no set of that name
        return true;
    }
    return false;
}

// The four additions cover two levels of one skill, a skill whose effect has no set, and a skill
// without an effect number. Each appends an entry: equal base numbers are not merged, and a
// missing set does not prevent the entry.
TEST_F(EffectObjects, SkillEffectListKeysByBaseNumber)
{
    // The answers are static and shared by every list, so the test puts the default back at its
    // end; otherwise later tests would ask this function.
    CSkillEffectList::answers.effectNumber = SkillEffect;
    CObject3D unit;
    unit.worldMatrix = MatTranslation(1, 2, 3);
    CSkillEffectList list(&unit);
    list.AddSkillEffect(7800011, 2, 0);
    list.AddSkillEffect(7800019, 2, 0);
    list.AddSkillEffect(7800021, 2, 0);
    list.AddSkillEffect(9999999, 2, 0);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].skillBase, 7800010);
    EXPECT_EQ(list.FindSkillEffect(7800015), list.entries[0].set) << "levels address the same entry";
    EXPECT_EQ(list.FindSkillEffect(7800020), nullptr) << "no set for a missing entry";
    // Kept as a pointer because removing entry 0 moves the later entries forward. The set itself
    // stays where it is, so the same pointer must turn up at index 0.
    CBodyConditionEffectSet* newer = list.entries[1].set;
    list.RemoveSkillEffect(7800012);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].set, newer) << "the older of two goes first";
    // The sprite is endless, so five ticks end nothing; they also carry the unit's matrix on to
    // the set, which is checked below.
    for (int i = 0; i < 5; ++i)
        list.Tick(0.1f);
    EXPECT_EQ(list.entries.size(), 3u) << "entries without a set stay";
    ExpectNear(Translation(list.entries[0].set->FindCondition(2)->matrix), Vec3(1, 2, 3));
    // Mask 0 switches off both conditions. The entry is still there until the next Tick finds
    // nothing running and drops it, leaving the two entries without a set.
    list.SetSkillCondition(7800010, 0, 0);
    list.Tick(0.1f);
    EXPECT_EQ(list.entries.size(), 2u) << "a set with nothing running is dropped";
    // Entries without a set do not go by themselves and must be removed by number. The level digit
    // is again ignored: 7800020 removes the entry added as 7800021.
    list.RemoveSkillEffect(7800020);
    list.RemoveSkillEffect(9999990);
    EXPECT_TRUE(list.entries.empty());
    // Called while the fixture's manager still exists, before the list goes out of scope.
    list.DeleteDeviceObjects();
    CSkillEffectList::answers = SkillRecordAnswers();
}

// Every skill is of kind 4 here, so whether an entry stays depends on its mask and its set alone.
int32_t KindFour(int32_t) { return 4; }

// The list has no unit, which suffices because it is never ticked. 0x80000 is bit 19 and 0x40000
// is bit 18; either one protects an entry from the removal.
TEST_F(EffectObjects, SkillRemovalRuleKeepsBit19AndBit18)
{
    CSkillEffectList::answers.effectNumber = SkillEffect;
    CSkillEffectList::answers.skillKind = KindFour;
    CSkillEffectList list(nullptr);
    list.AddSkillEffect(7800011, 2, 0);             // removed
    list.AddSkillEffect(7800011, 2 | 0x80000, 0);   // bit 19 stays
    list.AddSkillEffect(7800011, 2 | 0x40000, 0);   // bit 18 stays
    list.AddSkillEffect(7800021, 2, 0);             // no set: stays
    list.RemoveKind4SkillEffects();
    ASSERT_EQ(list.entries.size(), 3u);
    // The removed entry was the first, so the one with bit 19 has moved up to index 0.
    EXPECT_EQ(list.entries[0].set->mask & 0x80000, 0x80000u);
    list.DeleteDeviceObjects();
    CSkillEffectList::answers = SkillRecordAnswers();
}

// Item records of two skills: 7800011 (effect number 1100013, skill kind 4, timed, desired
// parameter 144 in its third option) and 7800021 (effect 1100001, nothing else).
const ItemInfo* TwoSkillRecords(int32_t number)
{
    // Static, so the returned pointers stay valid after the call. Both records are rebuilt on each
    // call and therefore have the same content every time.
    static ItemInfo first, second;
    first = ItemInfo();
    first.itemNumber = 7800011;
    first.modelNumber = 1100013;
    first.skillKind = 4;
    first.activityTime = 3000;
    // Placed in the third option so that a search which looks at the first one alone would miss
    // it.
    first.options[2].code = 144;
    second = ItemInfo();
    second.itemNumber = 7800021;
    second.modelNumber = 1100001;
    if (number == 7800011)
        return &first;
    if (number == 7800021)
        return &second;
    return nullptr;
}

// The skill list's questions read the item records: the effect number names the set
// (rounded down to a multiple of 10), skill kind 4 and a timed record end their entries,
// desired parameter 144 is found in any of the four options; no record answers nothing.
TEST_F(EffectObjects, SkillRecordsAnswerFromTheItemRecords)
{
    // Installs a lookup from which all the answers are derived. 7800031 has no record and shows
    // the defaults.
    AnswerSkillRecordsFrom(TwoSkillRecords);
    int32_t effect = 0;
    ASSERT_NE(CSkillEffectList::answers.effectNumber, nullptr);
    EXPECT_TRUE(CSkillEffectList::answers.effectNumber(7800011, &effect));
    EXPECT_EQ(effect, 1100013);
    EXPECT_FALSE(CSkillEffectList::answers.effectNumber(7800031, &effect));
    EXPECT_EQ(CSkillEffectList::answers.skillKind(7800011), 4);
    EXPECT_EQ(CSkillEffectList::answers.skillKind(7800021), 0);
    // No record gives -1, which keeps it apart from the 0 of a record whose kind is simply not
    // set.
    EXPECT_EQ(CSkillEffectList::answers.skillKind(7800031), -1);
    EXPECT_EQ(CSkillEffectList::answers.timedWord(7800011), 3000);
    EXPECT_EQ(CSkillEffectList::answers.timedWord(7800031), 0);
    EXPECT_TRUE(SkillHasDesiredParam144(7800011));
    EXPECT_FALSE(SkillHasDesiredParam144(7800021));
    EXPECT_FALSE(SkillHasDesiredParam144(7800031));

    CObject3D unit;
    CSkillEffectList list(&unit);
    list.AddSkillEffect(7800011, 2, 0);  // 1100013 -> entry 01100010
    list.AddSkillEffect(7800021, 2, 0);  // 1100001 -> entry 01100000: none in the fixture
    list.AddSkillEffect(7800031, 2, 0);  // no record
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_NE(list.entries[0].set, nullptr);
    EXPECT_EQ(list.entries[1].set, nullptr);
    EXPECT_EQ(list.entries[2].set, nullptr);
    list.DeleteDeviceObjects();
    // With a null lookup the answers remain callable and behave as if no record existed, so
    // callers need no check of their own for this case.
    AnswerSkillRecordsFrom(nullptr);
    EXPECT_FALSE(CSkillEffectList::answers.effectNumber(7800011, &effect)) << "no lookup, no record";
    CSkillEffectList::answers = SkillRecordAnswers();
}

}  // namespace

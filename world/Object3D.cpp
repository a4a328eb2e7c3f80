/*
 * Sets up and tears down the state common to units and derives attachment points from the loaded
 * effect set. UpdateAttachMatrices has nothing to read until LoadEffectSet has installed a set; it
 * then fills the four matrices and passes two of their translations on to the attack records. The
 * destructor only detaches the mounts, which their holder deletes.
 */
#include "world/Object3D.h"

#include "world/EffectBearingObject.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectObject.h"
#include "world/PoseMatrix.h"

#include <cstring>

namespace {

const uint64_t kAttachCondition = 32;

} // namespace

// Shared by CObject3D and CEffectBearingObject: a new set of that name, or null.
int32_t LoadBodyConditionSet(CBodyConditionEffectSet*& set, const char* name)
{
    // The old set goes before the new one is tried, so a failed load leaves no set rather than the
    // previous one. Once Load succeeds the set stays installed, even if RestoreDeviceObjects then
    // returns 0.
    FreeEffectSet(set);
    CBodyConditionEffectSet* fresh = new CBodyConditionEffectSet;
    if (!fresh->Load(name)) {
        delete fresh;
        return 0;
    }
    set = fresh;
    set->InitDeviceObjects();
    return set->RestoreDeviceObjects();
}

void ReleaseBodyConditionSet(CBodyConditionEffectSet*& set) { FreeEffectSet(set); }

CObject3D::CObject3D()
{
    std::memset(&primaryAttack, 0, sizeof(primaryAttack));
    std::memset(&secondaryAttack, 0, sizeof(secondaryAttack));
    mountPose.position = Vec3(0.0f, 0.0f, 0.0f);
    // direction and up already hold their in-class defaults here, so the first matrix looks from
    // the origin towards (1, 0, 1).
    mountPose.direction = direction;
    mountPose.up = up;
    mountPoseMatrix = MatPoseLookAtRH(mountPose.position, mountPose.position + mountPose.direction,
                                      mountPose.up);
    for (Mat4& m : attachMatrices)
        m = MatIdentity();
}

CObject3D::~CObject3D()
{
    CEffectBearingObject::ForgetObject(this);
    FreeEffectSet(effectSet);
    // Released in the order type 0 (both), 1, 2 (both), 3, 7, 4, 6, 8, 9.
    static const int kOrder[kMountSlotCount] = {
        kMountPrimary0, kMountPrimary1, kMountType1, kMountSecondary0, kMountSecondary1,
        kMountType3, kMountType7, kMountType4, kMountType6, kMountType8, kMountType9};
    for (int slot : kOrder) {
        CEffectObject* mount = mountObjects[slot];
        if (mount == nullptr)
            continue;
        mount->parent = nullptr;
        mount->alive = 0;
        mountObjects[slot] = nullptr;
    }
}

int32_t CObject3D::LoadEffectSet(const char* name) { return LoadBodyConditionSet(effectSet, name); }

int32_t CObject3D::UpdateAttachMatrices()
{
    if (effectSet == nullptr)
        return 0;
    static const char* const kNames[4] = {"00000000.eff", "00000001.eff", "00000002.eff", "00000003.eff"};
    for (int i = 0; i < 4; ++i)
        attachMatrices[i] = effectSet->GetEffectMatrix(kAttachCondition, kNames[i]);
    for (int i = 0; i < 3; ++i) {
        // Row 3 of a matrix holds its translation, so the muzzle takes the position and none of
        // the rotation.
        primaryAttack.muzzle[i] = attachMatrices[0].m[3][i];
        secondaryAttack.muzzle[i] = attachMatrices[2].m[3][i];
    }
    return 1;
}

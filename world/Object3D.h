#pragma once
// The base of every unit: the own craft, the avatar, other characters and monsters. Adds
// to a node the unit's pose, its world matrices, its body-condition effect set, the
// equipment mount objects, the last attack of each weapon and four attachment matrices
// that the effect set supplies. Portable.
#include "units/VectorMath.h"
#include "world/AttackRecord.h"
#include "world/NodeBase.h"

class CBodyConditionEffectSet;
class CEffectObject;
class CSkillEffectList;

// Mount slots, one per equipment mount type; type 5 has none.
enum MountSlot {
    kMountType1 = 0, kMountType3, kMountType7, kMountType4, kMountType6, kMountType8, kMountType9,
    kMountPrimary0, kMountPrimary1, kMountSecondary0, kMountSecondary1, kMountSlotCount
};

struct MountPose {
    Vec3 position;
    Vec3 direction;
    Vec3 up;
};

class CObject3D : public CNodeBase {
public:
    CObject3D();
    // Frees the effect set and releases the mount objects to their holder (parent
    // cleared, alive 0); the holder deletes them at its next Tick.
    ~CObject3D() override;

    // Replaces the effect set by the one of that "%08d" name; `effectSet` stays null when
    // the entry is missing. Returns the new set's RestoreDeviceObjects result, else 0.
    int32_t LoadEffectSet(const char* name);
    // Attachment matrices 0 to 3 from the effects "00000000.eff" .. "00000003.eff" of
    // condition 32, and the weapon muzzles from matrices 0 and 2; 0 without a set.
    int32_t UpdateAttachMatrices();
    // The enemy-relation bits of the unit (none for a bare object).
    virtual uint32_t EnemyRelationBits() const { return 0; }

    Vec3 position;
    Vec3 movePoint;
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 direction{1.0f, 0.0f, 1.0f};
    Vec3 side;
    Vec3 primaryMuzzle;
    Vec3 auxPoint;
    Vec3 secondaryMuzzle;
    Vec3 primaryLauncher;
    Vec3 secondaryLauncher;
    float radius = 0.0f;
    int32_t moveState = 0;     // 0, 4, 5 and 6 are the states in which shots may hit
    Mat4 worldMatrix = MatIdentity();
    int32_t shieldUp = 0;      // 1 while the unit's shield holds
    CBodyConditionEffectSet* effectSet = nullptr;
    CEffectObject* mountObjects[kMountSlotCount] = {};
    AttackRecord primaryAttack;
    AttackRecord secondaryAttack;
    Mat4 mountPoseMatrix;
    MountPose mountPose;
    Mat4 attachMatrices[4];
    // The effects of the unit's running skills; the units make and free it, null for a
    // bare object.
    CSkillEffectList* skillEffects = nullptr;
};

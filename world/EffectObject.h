#pragma once
// CEffectObject: one numbered effect shown in the world (an explosion where a unit was
// hit, a glow on a weapon, a marker before the camera, a falling object bursting on the
// ground). A child of the application's effect root that owns the body-condition effect
// set of its number, places it every frame (at a point, on its owner unit, on the
// camera, on a pose matrix, or falling) and ends itself when the set has nothing left to
// show and it is no longer mounted. Portable: the world answers through EffectContext.
#include "units/VectorMath.h"
#include "world/BodyConditionEffectSet.h"
#include "world/NodeBase.h"

class CObject3D;
struct EffectCamera;

constexpr int32_t kEffectObjectType = 100;

class CEffectObject : public CNodeBase {
public:
    // On an owner unit (null: a free effect at the offset taken as a point), mask 2.
    CEffectObject(CObject3D* owner, int32_t effectNumber, float offsetX = 0.0f, float offsetY = 0.0f,
                  float offsetZ = 0.0f, int32_t cockpitSlot = 0);
    // Before the camera at forward, side and up distances, mask 2.
    CEffectObject(const EffectCamera* camera, int32_t effectNumber, float forward, float side, float up);
    // Moving along a direction (the falling form uses the fall speed), mask 2.
    CEffectObject(int32_t effectNumber, float x, float y, float z, float fallSpeed, float dx, float dy, float dz);
    // At a point, mask 2.
    CEffectObject(int32_t effectNumber, float x, float y, float z);
    // On a pose matrix (not owned); the creator applies the first mask.
    CEffectObject(const Mat4* pose, int32_t effectNumber);
    ~CEffectObject() override;

    void LoadEffectSet(const char* name);
    // Changes only the effects of bits that changed.
    void SetBodyCondition(BodyConditionMask newMask);
    // Starts every effect of the mask again.
    void RestartBodyCondition(BodyConditionMask newMask);
    void Tick() override;
    // True keeps an object whose effects have ended alive (its owner still wears it).
    bool IsStillMounted();

    int32_t placementStop = 0;
    const EffectCamera* camera = nullptr;
    BodyConditionMask mask = 0;   // the last mask given
    CBodyConditionEffectSet* effectSet = nullptr;
    Vec3 position;
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 offset;
    Mat4 worldMatrix = MatIdentity();
    int32_t effectNumber;
    float cameraOffsets[3] = {};
    float fallSpeed = 0.0f;
    const Mat4* poseMatrix = nullptr;
    int32_t word = 0;

private:
    void Begin(BodyConditionMask startMask);
    // RH placement; a zero-length or broken direction keeps the last placement.
    void Place(const Vec3& target, const Vec3& upVector);
    void PlaceOnCamera();
    void PlaceLockOnMarker(CObject3D* owner);
    void TurnToOwnerHeading(CObject3D* owner);
    void PlaceOnOwner(CObject3D* owner);
    void PlaceOnMount(CObject3D* owner);
    void PlaceFalling(float dt);
    void PutOnGround();
    int MountSlotOf(const CObject3D* owner) const;
    // Ends the object and empties the owner's mount slots that hold it.
    void EndOnOwner();
    CObject3D* Owner() const;
};

// Item effects carry 7 in the millions place or 1 in the ten-millions place.
bool IsItemEffectNumber(int32_t n);

// Effect numbers of a craft's ground effects: the spray over water and the dust near the ground.
constexpr int32_t kWaterSprayEffect = 1100002;
constexpr int32_t kGroundDustEffect = 1100003;

// Ends (alive 0) the live effect objects of that number under `root` whose owner is
// `owner`; objects already ending are left alone. Returns how many it ended.
int EndOwnerEffectObjects(CNodeBase* root, const CNodeBase* owner, int32_t effectNumber);

// A low-flying craft's contact changed: its running spray and dust end, then contact 1
// (water, at the height `height`) adds one spray on it and contact 2 (ground) three dust
// objects under it; any other contact adds nothing. Returns how many objects it added.
int ChangeGroundContactEffects(CNodeBase* root, CObject3D* owner, int contact, float height);

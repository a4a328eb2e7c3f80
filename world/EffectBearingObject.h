#pragma once
// The base of the objects that fly or lie in the world without being units: weapon
// shots, dropped items and mines. Adds an owner and a target, a pose with its world
// matrix, the shot parameters and a body-condition effect set. Portable.
#include "units/VectorMath.h"
#include "world/BodyConditionEffectSet.h"
#include "world/NodeBase.h"

class CObject3D;

class CEffectBearingObject : public CNodeBase {
public:
    CEffectBearingObject();
    ~CEffectBearingObject() override;

    int32_t LoadEffectSet(const char* name);
    void SetBodyCondition(BodyConditionMask mask);
    // The skill forwarding goes to the owner's skill effect list; the units hold none
    // yet, so these keep only the mask.
    void SetOwnerSkillMatrix(BodyConditionMask mask, Mat4 matrix);
    void SetOwnerSkillCondition(uint32_t skill, BodyConditionMask mask);
    void RemoveOwnerSkillEffect(uint32_t skill);
    void RemoveOwnerEndedSkillEffects();
    // Kind 0 moves by direction x speed x dt, kind 1 twice as far; `dt` is the frame time.
    void MoveStep(uint8_t kind, float dt);

    CObject3D* owner = nullptr;
    CObject3D* target = nullptr;
    Vec3 position;
    Vec3 tailPoint;
    Vec3 previousPosition;
    Vec3 launchPosition;
    Vec3 direction;
    Vec3 up;
    Mat4 worldMatrix = {};
    Vec3 targetPoint;
    Vec3 startPoint;
    Vec3 launchOffset;
    int32_t state = 0;
    float timer = 0.0f;
    float flightTime = 0.0f;
    float speed = 0.0f;
    float targetDistance = 0.0f;
    int32_t armed = 0;
    uint8_t sideByte = 0;
    const void* weaponInfo = nullptr;
    BodyConditionMask skillConditionMask = 0;
    CBodyConditionEffectSet* effectSet = nullptr;
    uint32_t skillNumber = 0;
};

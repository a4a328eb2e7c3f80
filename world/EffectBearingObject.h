#pragma once
// The base of the objects that fly or lie in the world without being units: weapon
// shots, dropped items and mines. Adds an owner and a target, a pose with its world
// matrix, the shot parameters and a body-condition effect set. Portable.
#include "world/Hook.h"
#include "units/VectorMath.h"
#include "world/BodyConditionEffectSet.h"
#include "world/NodeBase.h"

class CObject3D;

// What an attack on the own craft needs of it; unset members mean "not there".
struct OwnShipAttackAnswers {
    // The own craft as shots name their target (null without one).
    CHook<const void*()> ownCraft{"OwnShip.ownCraft"};
    CHook<bool()> hasLockOnTarget{"OwnShip.hasLockOnTarget"};
    // The own craft's visibility byte (1: it cannot be seen).
    CHook<int()> visibility{"OwnShip.visibility"};
    // Whether the own map allows combat between players.
    CHook<bool()> isPkMap{"OwnShip.isPkMap"};
    CHook<void(CObject3D* attacker)> setLockOnTarget{"OwnShip.setLockOnTarget"};
    CHook<void()> stopAttackCountdown{"OwnShip.stopAttackCountdown"};
    // Plays a sound at the own craft's position.
    CHook<void(int number, int positional)> playSound{"OwnShip.playSound"};
};

class CEffectBearingObject : public CNodeBase {
public:
    CEffectBearingObject();
    ~CEffectBearingObject() override;

    int32_t LoadEffectSet(const char* name);
    void SetBodyCondition(BodyConditionMask mask);
    static OwnShipAttackAnswers ownShip;

    // The skill forwarding goes to the owner's skill effect list, when it has one.
    void SetOwnerSkillMatrix(BodyConditionMask mask, Mat4 matrix);
    void SetOwnerSkillCondition(uint32_t skill, BodyConditionMask mask);
    void RemoveOwnerSkillEffect(uint32_t skill);
    void RemoveOwnerEndedSkillEffects();
    // An attack aimed at the own craft makes the attacker its lock-on target (once it has
    // none), stops its attack countdown and plays sound 36.
    void NoteAttackOnOwnShip();
    // The same for an object that names its target by client index (`aimedAtOwnCraft`).
    void NoteAttackOnOwnShip(bool aimedAtOwnCraft);
    // Kind 0 moves by direction x speed x dt, kind 1 twice as far; `dt` is the frame time.
    void MoveStep(uint8_t kind, float dt);

    // Every living object of this kind drops an owner or target that is going away, so
    // that no shot, mine or item reaches a deleted unit whichever way the unit went (the
    // 3-D base's destructor calls it). An object that loses its owner ends itself.
    static void ForgetObject(const CObject3D* gone);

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

private:
    // The list of living objects that ForgetObject walks.
    CEffectBearingObject* m_prevLiving = nullptr;
    CEffectBearingObject* m_nextLiving = nullptr;
    static CEffectBearingObject* s_living;
};

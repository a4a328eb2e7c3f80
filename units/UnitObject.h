#pragma once
// The common base of the flying and walking units in the scene: other players' units and
// monsters (and, through them, the rules the own craft shares). Turns server facts into
// visible behaviour: the 64-bit body condition becomes effects and poses on the model's
// effect set and on the equipment mount objects. Portable: the device side (the shadow
// quad) is drawn by the scene's unit renderer.
#include "world/BodyConditionEffectSet.h"
#include "world/Object3D.h"

#include <cstdint>

class CEffectObject;

// What the units need of the running application; the client sets one, tests their own.
class IUnitWorld {
public:
    virtual ~IUnitWorld() = default;
    // The holder of effect objects (mounts are added here and deleted by it).
    virtual CNodeBase* EffectRoot() = 0;
    // True while the application shows walking characters instead of gears.
    virtual bool IsCharacterMode() = 0;
    // Ends the effect object of that number owned by the unit, if there is one.
    virtual void EndOwnedEffect(CNodeBase* owner, uint32_t effectNumber) = 0;
    // Gives the scene's effect object of that number the mask, if there is one.
    virtual void SetSceneEffectCondition(uint32_t effectNumber, BodyConditionMask mask) = 0;
};

// Mount kinds: the equipment mount types (kind 5 does not exist).
enum MountKind {
    kMountPrimary = 0, kMountPrimaryExtra = 1, kMountSecondary = 2, kMountSecondaryExtra = 3,
    kMountRadar = 4, kMountAccessory6 = 6, kMountEngine = 7, kMountAccessory8 = 8, kMountAccessory9 = 9
};

// The controlled groups of the body condition and the damage bits.
constexpr uint32_t kControlledLow = 0x17DE;
constexpr uint32_t kControlledHigh = 0x73C00;
constexpr uint32_t kDamageLowBits = 0x800 | 0x2000 | 0x4000 | 0x8000;

inline BodyConditionMask MakeMask(uint32_t low, uint32_t high)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}
inline uint32_t MaskLow(BodyConditionMask m) { return static_cast<uint32_t>(m); }
inline uint32_t MaskHigh(BodyConditionMask m) { return static_cast<uint32_t>(m >> 32); }

class CUnitObject : public CObject3D {
public:
    static IUnitWorld* world;

    CUnitObject();
    ~CUnitObject() override;

    virtual int32_t GetPartShift() const { return 0; }
    // The unit-kind word whose gear effect ends when the unit stops flying; 0 for units
    // without one.
    virtual uint16_t GetGearUnitKind() const { return 0; }

    int32_t SetState(int32_t value) { return state = value; }

    BodyConditionMask GetBodyCondition() const;
    void SetBodyCondition(uint32_t low, uint32_t high);
    void ChangeBodyCondition(uint32_t low, uint32_t high);
    void SetDamageBits(uint32_t low, uint32_t high);
    void SetModelBodyBits(uint32_t low, uint32_t high, int set);
    void RestartControlledBodyCondition(uint32_t low, uint32_t high);
    void ReplaceControlledBodyCondition(uint32_t low, uint32_t high);

    uint32_t ModelNumberFor(uint32_t armourEffect, uint16_t unitKind, int variant, int avatarFlag) const;
    void ChangeModel(uint32_t armourEffect, uint16_t unitKind, uint32_t low, uint32_t high, int avatarFlag);

    void CreateMountEffects(int kind, int32_t effectNumber, int accessoryFlag);
    CEffectObject* RemoveMount(int kind);
    void RemoveAllMounts();
    CEffectObject* Mount(int kind, int which = 0) const;
    void SetAccessoryCondition(int kind, uint32_t low, uint32_t high);
    void SetMountCondition(uint32_t low, uint32_t high, int first);
    void FlashPrimaryMounts(uint32_t low, uint32_t high);
    void FlashPrimaryMount(uint32_t low, uint32_t high, int side);

    void SetVisibility(uint8_t mode, int32_t alphaValue)
    {
        visibilityMode = mode;
        alpha = alphaValue;
    }
    void SetEnemyFlag(uint32_t bits, int set) { enemyFlags = set ? (enemyFlags | bits) : (enemyFlags & ~bits); }
    int HasEnemyFlag(uint32_t bits) const { return (enemyFlags & bits) != 0 ? 1 : 0; }

    int32_t unitType = 0;      // 0 bare object, 1 own craft, 2 other player, 3 monster
    int32_t state = 0;
    int32_t variant = 0;       // model variant (2 near, 0 far)
    int32_t alpha = 255;
    uint8_t visibilityMode = 0;
    int32_t modelNumber = 0;
    int32_t avatarModelNumber = 0;
    uint32_t enemyFlags = 0;

private:
    BodyConditionMask Shifted(BodyConditionMask m) const;
    CEffectObject* MakeMount(int32_t effectNumber, BodyConditionMask startMask);
    static int SlotOf(int kind, int which);
    void ApplyControlled(uint32_t low, uint32_t high, bool restart);
};

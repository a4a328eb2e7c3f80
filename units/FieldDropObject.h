#pragma once
// A mine in the field: dropped by a unit's secondary weapon, it flies to its landing
// point, lies armed until an enemy comes within its reaction range, then homes in on that
// enemy and explodes. The client that owns a mine decides when it triggers and reports
// the trigger and the hit; every client shows every mine. Lives in the scene's shot list
// (object type 8). Portable: the application comes in through CUnitObject::world.
#include "units/OtherUnitReports.h"
#include "world/EffectBearingObject.h"

#include <cstddef>
#include <cstdint>

struct ItemInfo;

#include "handlers/BattleResultBodies.h"   // MineDropBody, MineAttackBody

#pragma pack(push, 1)
// T_FC_ITEM_DELETE_DROP_ITEM as the mine writes it: the whole 14-byte message.
struct MineDeleteMessage {
    uint16_t type;
    uint32_t uniqueNumber;
    int16_t position[3];
    uint8_t zero[2];
};
#pragma pack(pop)
static_assert(sizeof(MineDeleteMessage) == 14, "mine delete message");

class CFieldDropObject : public CEffectBearingObject {
public:
    // A dropped mine; `maps` are the scene's unit maps the mine looks its owner, target
    // and victims up in (they outlive the mine).
    CFieldDropObject(const MineDropBody& body, const UnitMaps& maps);
    // A mine that becomes visible (T_FC_ITEM_SHOW_ITEM with byte 22 set): already landed.
    CFieldDropObject(uint32_t uniqueNumber, uint32_t itemNumber, const Vec3& at, const UnitMaps& maps);
    ~CFieldDropObject() override;

    void Tick() override;
    // T_FC_BATTLE_MINE_ATTACK_OK for this mine (an armed mine starts homing).
    void OnMineAttackOk(const MineAttackBody& body);

    void SendDeleteDropItem();
    void SendMineAttack(uint16_t victim, const Vec3& at, uint32_t dummy);
    void SendMineAttackFind(uint16_t victim, const Vec3& at, uint32_t dummy);

    int32_t mineState = 0;            // 0 armed, 7 homing, 8 exploding
    float lifetime = 30.0f;
    const ItemInfo* weapon = nullptr;
    BodyConditionMask conditionMask = 0;
    int32_t landed = 0;
    uint16_t ownerIndex = 0;
    uint32_t dummyIndex = 0;
    uint16_t targetIndex = 0;
    float flightDistance = 0.0f;
    uint32_t uniqueNumber = 0;        // 0xFFFFFFFF once reported deleted
    int32_t onScreen = 0;
    float screenX = 0.0f, screenY = 0.0f, screenDepth = 0.0f;   // the label point
    float screenMargin = 5.0f;
    int32_t cellX = 0, cellZ = 0;
    float triggerCooldown = 0.0f;
    float reactionRange = 100.0f;
    Vec3 landingPoint;
    bool ownedByOwnCraft = false;     // the own craft is the owner
    bool targetIsOwnCraft = false;    // homing on the own craft

private:
    void Init(uint32_t itemNumber);
    bool OwnerPresent() const;
    void ResolveTarget();
    bool IsOwnMine() const;
    void SetLook(uint32_t low);
    void TickArmed(float dt);
    void TickHoming(float dt);
    void FindVictim();
    Vec3 TargetPosition() const;
    uint16_t TargetIndexForReport() const;

    UnitMaps m_maps;
    uint32_t m_random = 12345;
};

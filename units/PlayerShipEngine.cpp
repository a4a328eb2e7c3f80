// The engine values and the models the equipment shows.
#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"

// A new engine mount shows the throttle the craft shows already (the unit base's engine
// mask: dead or dying 0x4, else the flight bits), not only from the next change on.
static void ShowEngineBits(CEffectObject* engine, uint64_t bodyCondition)
{
    if (engine == nullptr)
        return;
    const uint32_t low = static_cast<uint32_t>(bodyCondition), high = static_cast<uint32_t>(bodyCondition >> 32);
    const BodyConditionMask mask = (low & (0x8 | 0x1000)) != 0 ? MakeMask(0x4, 0) : MakeMask(low & 0x7C4, high & 0x3C00);
    if (mask != 0)
        engine->RestartBodyCondition(mask);
}

void CPlayerShip::ApplyEngineItem(CItemInstance* engine, int32_t count)
{
    engineItem = engine;
    // An engine whose effective record cannot be made counts as no engine.
    const ItemInfo* record = engine != nullptr ? engine->GetRealInfo() : nullptr;
    ApplyEngineItem(record, count);
}

void CPlayerShip::ApplyEngineItem(const ItemInfo* engine, int32_t boosterStart)
{
    if (engine == nullptr) {
        speed = 0.0f;
        engineCruiseBase = 10.0f;
        engineBoostBase = 10.0f;
        engineMinSpeed = 0.0f;
        boosterCapacity = 1.0f;
        boosterRemaining = 1.0f;
        turnSpeed = 0.5f;
        return;
    }
    // The engine shows as the engine mount (a bare object shows none).
    RemoveMount(kMountEngine);
    if (unitType != 0) {
        CreateMountEffects(kMountEngine, static_cast<int32_t>(engine->modelNumber), 0);
        ShowEngineBits(Mount(kMountEngine), bodyCondition);
    }
    speed = 0.0f;
    engineCruiseBase = engine->maxValue;
    engineBoostBase = static_cast<float>(engine->range);
    engineMinSpeed = engine->minValue;
    engineGroundBase = static_cast<float>(engine->bulletsOrGroundSpeed);
    boosterCapacity = static_cast<float>(engine->overheatTime) * 0.001f;
    const float start = static_cast<float>(boosterStart);
    if (boosterRemaining == 0.0f || boosterRemaining > boosterCapacity)
        boosterRemaining = start;
    // An engine without booster time has no booster at all: the gauge stays empty and is
    // never ready (the refill divides by the capacity).
    if (!(boosterCapacity > 0.0f)) {
        boosterCapacity = 0.0f;
        boosterRemaining = 0.0f;
        boosterReady = 0;
    }
    turnSpeed = CalcEngineTurnRate(*engine, paramFactor);
    if (host != nullptr) {
        host->SetBoosterGauge(boosterRemaining, boosterCapacity);
        host->SetSpeedGauge(speed, minSpeed, engineBoostBase);
    }
}

// The armour's model number (0 without armour, or when its record cannot be made).
static uint32_t ArmourModelOf(const ItemInfo* armour)
{
    return armour != nullptr ? armour->modelNumber : 0;
}

void CPlayerShip::ApplyArmourModel()
{
    if ((character.race & 0x100) != 0)
        unitType = 0;
    ChangeModel(ArmourModelOf(EquippedRecord(kEquipArmour)), character.unitKind, static_cast<uint32_t>(bodyCondition),
                static_cast<uint32_t>(bodyCondition >> 32), 0);
    craftModel = CUnitObject::modelNumber;
}

void CPlayerShip::RefreshEquipmentModels()
{
    RemoveAllMounts();
    const bool characterMode = host != nullptr && host->CharacterMode();
    if (!characterMode) {
        MountPrimaryWeapon(EquippedRecord(kEquipPrimary));
        MountSecondaryWeapon(EquippedRecord(kEquipSecondary));
        if (const ItemInfo* radar = EquippedRecord(kEquipRadar))
            CreateMountEffects(kMountRadar, static_cast<int32_t>(radar->modelNumber) + 500000, 0);
        if (const ItemInfo* engine = EquippedRecord(kEquipEngine)) {
            CreateMountEffects(kMountEngine, static_cast<int32_t>(engine->modelNumber), 0);
            ShowEngineBits(Mount(kMountEngine), bodyCondition);
        }
    }
    const struct {
        int position;
        int kind;
    } accessories[] = {{kEquipAccessory3, kMountAccessory9}, {kEquipAccessory7, kMountAccessory6},
                       {kEquipAccessory8, kMountAccessory8}};
    for (const auto& accessory : accessories)
        if (const ItemInfo* item = EquippedRecord(accessory.position))
            CreateMountEffects(accessory.kind, static_cast<int32_t>(item->modelNumber), characterMode ? 1 : 0);
    ChangeModel(ArmourModelOf(EquippedRecord(kEquipArmour)), character.unitKind, character.bodyCondition[0],
                character.bodyCondition[1], 0);
    craftModel = CUnitObject::modelNumber;
}

void CPlayerShip::RefreshInventory()
{
    if (itemStore)
        itemStore->CompactGridPositions();
}

// One derived value group by code, 0 for all of them; the item handlers ask for the load
// (5) after every change of the store.
void CPlayerShip::RecalcParameter(int kind)
{
    const bool all = kind == 0;
    if (all || kind == 1) {
        derived.armourDefense = 0.0f;
        if (itemStore)
            for (const auto& entry : itemStore->Positions()) {
                CItemInstance* item = entry.second;
                if (item == nullptr || entry.first >= kPositionAnywhere || item->wear == 0 ||
                    item->kind != ITEMKIND_DEFENSE)
                    continue;
                if (const ItemInfo* real = item->GetRealInfo())
                    derived.armourDefense += float(real->defense);
            }
    }
    if (all || kind == 2)
        derived.baseStats = character.baseStats;
    if (all || kind == 3)
        derived.statPart = character.totalStats;
    if (all || kind == 4) {
        const StatBlock& s = character.totalStats;
        const CharacterStatParts parts = {int16_t(s.values[0]), int16_t(s.values[1]), int16_t(s.values[2]),
                                          int16_t(s.values[3]), int16_t(s.values[4]), int16_t(s.values[5])};
        derived.carryCapacity = CarryCapacity(parts);
    }
    if (all || kind == 5)
        derived.load = itemStore ? float(itemStore->TotalWeight()) : 0.0f;
}

// The engine values and the models the equipment shows.
#include "core/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"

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
    // The engine mount object comes with the unit base's mounts; the craft draws its
    // engine through its model until then.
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

void CPlayerShip::ApplyArmourModel()
{
    if ((character.race & 0x100) != 0)
        unitType = 0;
    const ItemInfo* armour = EquippedRecord(kEquipArmour);
    craftModel = armour != nullptr ? static_cast<int32_t>(armour->modelNumber) : 0;
}

void CPlayerShip::RefreshEquipmentModels()
{
    // Mount objects come with the unit base; the model follows the armour.
    const ItemInfo* armour = EquippedRecord(kEquipArmour);
    craftModel = armour != nullptr ? static_cast<int32_t>(armour->modelNumber) : 0;
}

// The slots go with the old mounts' meshes; the mounts themselves come with the weapons.
void CPlayerShip::RefreshWeaponMount(int, int) { ClearEffectSlots(); }

void CPlayerShip::RefreshInventory()
{
    if (itemStore)
        itemStore->CompactGridPositions();
}

void CPlayerShip::RecalcParameter(int) {}

// The weapon objects come with the weapon work: without one there is nothing to save.
void CPlayerShip::SaveWeaponTimers(int) {}

/*
 * Shows an area weapon as one firing effect plus a separate hit effect for each unit in range. The
 * constructor does nearly all the work: it finds the weapon, places the shot, loads the effects
 * and, for the firing shot, creates further shots of this same class. Those carry a target and the
 * hit mask, so they spawn nothing themselves. Tick only advances the effects and ends the shot
 * when they stop.
 */
#include "units/EffectShot.h"

#include "gamedata/InfoRecords.h"
#include "units/OtherCharacter.h"
#include "units/ShotRules.h"
#include "units/UnitObject.h"

#include <cstdio>

namespace {
const BodyConditionMask kFiringMask = 0x20000;
const BodyConditionMask kHitMask = 0x80000;
const float kShieldGap = 15.0f;

IUnitWorld* World() { return CUnitObject::world; }
} // namespace

CEffectShot::CEffectShot(CUnitObject* ownerUnit, CUnitObject* targetUnit, BodyConditionMask mask, uint32_t itemNumber)
    : m_itemNumber(itemNumber)
{
    owner = ownerUnit;
    target = targetUnit;
    skillConditionMask = mask;
    state = 0;
    IUnitWorld* w = World();
    const ItemInfo* weapon = w != nullptr && itemNumber != 0 ? w->FindItem(itemNumber) : nullptr;
    weaponInfo = weapon;
    // A weapon whose record has not reached the cache yet makes no shot and no area hits:
    // the record comes later and the next attack shows; ending the game here would punish
    // a slow answer.
    if (weapon == nullptr || owner == nullptr) {
        alive = 0;
        return;
    }
    PlaceOnTarget();
    char name[16];
    std::snprintf(name, sizeof name, "%08u", weapon->modelNumber);
    LoadEffectSet(name);
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->ChangeBodyCondition(mask);
    }
    // Both tests matter: a shot with a target or another mask must not spawn, or hit effects would
    // breed more hit effects.
    if (target == nullptr && mask == kFiringMask)
        SpawnAreaHits();
}

void CEffectShot::PlaceOnTarget()
{
    // Without a target, or with one of a type above 3, the effect sits on the owner and faces its
    // way.
    if (target == nullptr || target->objectType > 3) {
        direction = owner->direction;
        position = owner->position;
    } else {
        direction = Vec3Normalize(target->position - owner->position, owner->direction);
        const Vec3 d = Vec3Normalize(owner->position - target->position, Vec3());
        if (!target->shieldUp) {
            // Each axis moves 0 to 9 times its share of d towards the owner: d = (0, 0, 1) and a z
            // draw of 7 put the effect 7 units in front of the target.
            const float x = static_cast<float>(ShotRandom(10));
            const float y = static_cast<float>(ShotRandom(10));
            const float z = static_cast<float>(ShotRandom(10));
            position = target->position + Vec3(d.x * x, d.y * y, d.z * z);
        } else {
            position = target->position + d * kShieldGap;
            if (CUnitObject* unit = dynamic_cast<CUnitObject*>(target))
                unit->CreateShot(owner->position);
        }
    }
    up = Vec3(0.0f, 1.0f, 0.0f);
    worldMatrix = ShotWorldRH(position, position + direction, up);
}

// Relies on the constructor having found the weapon, which proves that the world, weaponInfo and
// owner are all set.
void CEffectShot::SpawnAreaHits()
{
    IUnitWorld* w = World();
    const float range = static_cast<float>(static_cast<const ItemInfo*>(weaponInfo)->range);
    CUnitObject* own = w->OwnCraft();
    // The own craft is tested apart from the character map. Distances run from the owner, and a
    // unit exactly at the range is left out.
    if (own != nullptr && Vec3Length(own->position - owner->position) < range)
        SpawnHitEffect(own);
    const std::map<int, COtherCharacter*>* characters = w->SceneCharacters();
    if (characters == nullptr)
        return;
    for (const auto& entry : *characters) {
        CUnitObject* unit = entry.second;
        if (unit == nullptr)
            continue;
        if (Vec3Length(unit->position - owner->position) < range)
            SpawnHitEffect(unit);
    }
}

void CEffectShot::SpawnHitEffect(CUnitObject* unit)
{
    IUnitWorld* w = World();
    if (w != nullptr)
        w->AddShot(new CEffectShot(static_cast<CUnitObject*>(owner), unit, kHitMask, m_itemNumber));
}

void CEffectShot::Tick()
{
    // Also ends a shot whose effect set failed to load.
    if (effectSet == nullptr) {
        alive = 0;
        return;
    }
    IUnitWorld* w = World();
    effectSet->SetWorldMatrix(worldMatrix);
    effectSet->Tick(w != nullptr ? w->FrameTime() : 0.0f);
    if (!effectSet->HasRunningEffects())
        alive = 0;
}

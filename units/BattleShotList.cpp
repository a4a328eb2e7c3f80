/*
 * Searches the direct children of a shot-list node in list order and marks mines and monsters as
 * hit. The finders filter on objectType before the dynamic_cast and return null for a null root or
 * no match. ExplodeMineObject also affects FindMine: it replaces the mine's number, so a later
 * search for the old one passes that mine over.
 */
#include "units/BattleShotList.h"

#include "units/FieldDropObject.h"
#include "units/MonsterUnit.h"
#include "units/PathShotBase.h"

namespace {
const uint32_t kExplosionLook = 0x80000;
}

CPathShotBase* FindMissile(CNodeBase* shotRoot, uint16_t attacker, uint16_t serial)
{
    if (shotRoot == nullptr)
        return nullptr;
    for (CNodeBase* node = shotRoot->firstChild; node != nullptr; node = node->next) {
        if (node->objectType != 5 && node->objectType != 6)
            continue;
        CPathShotBase* shot = dynamic_cast<CPathShotBase*>(node);
        if (shot != nullptr && shot->attackerIndex == attacker && shot->attackSerial == serial)
            return shot;
    }
    return nullptr;
}

CFieldDropObject* FindMine(CNodeBase* shotRoot, uint32_t number, bool armedOnly)
{
    if (shotRoot == nullptr)
        return nullptr;
    for (CNodeBase* node = shotRoot->firstChild; node != nullptr; node = node->next) {
        if (node->objectType != 8)
            continue;
        CFieldDropObject* mine = dynamic_cast<CFieldDropObject*>(node);
        if (mine == nullptr || mine->uniqueNumber != number)
            continue;
        if (armedOnly && mine->mineState != 0)
            continue;
        return mine;
    }
    return nullptr;
}

void ExplodeMineObject(CFieldDropObject* mine)
{
    if (mine == nullptr)
        return;
    if (MaskLow(mine->conditionMask) & kExplosionLook) {
        mine->conditionMask = kExplosionLook;
    } else {
        // SetBodyCondition is called only on the change to this look; a mine that already shows it
        // just loses its other bits.
        mine->conditionMask = kExplosionLook;
        mine->SetBodyCondition(mine->conditionMask);
    }
    mine->mineState = 8;
    mine->uniqueNumber = 0xFFFFFFFFu;
}

void StartMonsterHitReaction(CMonsterUnit* monster, const Vec3& from)
{
    if (monster == nullptr)
        return;
    // Points from the hit towards the monster; if the two positions coincide, the previous
    // hitDirection is kept.
    monster->hitDirection = Vec3Normalize(monster->position - from, monster->hitDirection);
    monster->hitFlash = 1;
    monster->hitFlashClock = 1.0f;
}

#pragma once
// The own craft's handling of the other units the field server reports: characters and
// monsters are created, updated and moved in the scene's two unit maps, and units the
// client does not know yet are asked for. Portable: the maps and the craft's request
// throttle are handed in; the rest goes through CUnitObject::world.
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"

#include <cstdint>
#include <map>

// The scene's unit maps and the own craft's request throttle (at most one new monster
// asked for per 0.5 s).
struct UnitMaps {
    std::map<int, COtherCharacter*>* characters = nullptr;
    std::map<int, CMonsterUnit*>* monsters = nullptr;
    int32_t* throttlePending = nullptr;
    float* throttleTimer = nullptr;
    int32_t* throttleIndex = nullptr;

    void ClearThrottle();
    void SetThrottle(uint16_t index);
    bool ThrottleRunning() const { return throttlePending != nullptr && *throttlePending != 0; }
    int32_t ThrottleIndex() const { return throttleIndex != nullptr ? *throttleIndex : 0; }
    COtherCharacter* FindCharacter(int index) const;
    CMonsterUnit* FindMonster(int index) const;
};

// Takes a unit out of the scene as a removal does (grid cell, lock-on, mounts ended) and
// deletes it.
void ReleaseUnit(CUnitObject* unit);

// T_FC_CHARACTER_GET_OTHER_INFO_OK after the handler's map check.
void AddOrUpdateOtherCharacter(UnitMaps& maps, const OtherCharacterInfo& info);
// T_FC_CHARACTER_GET_MONSTER_INFO_OK for a monster number in range.
void AddOrUpdateMonster(UnitMaps& maps, const MonsterUnitInfo& info);
// T_FC_MOVE_OK.
void ApplyOtherMove(UnitMaps& maps, const MoveInfo& move);
// T_FC_BAZAAR_INFO_OK: u16 client index, kind byte, title text from byte 3 (not
// necessarily ending in a zero within the body).
void SetBazaarTitle(UnitMaps& maps, const uint8_t* body, int length);

#pragma once
// What the weapon's source files share: the item kinds they tell apart, the wire form of
// coordinates and the units' client indices.
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/VectorMath.h"

#include <cstdint>

namespace WeaponDetail {

constexpr uint8_t kKindMissileLast = 10;
constexpr uint8_t kKindMine = 11;
constexpr uint8_t kKindShield = 12;
constexpr uint8_t kKindDummy = 13;
constexpr uint8_t kKindFixer = 14;
constexpr uint8_t kKindDecoy = 15;
constexpr uint32_t kWeaponNoticeColour = 0xFFB4FF;

// A value the server reads as a 16-bit coordinate: clamped, a non-number goes as 0.
inline int16_t Wire16(float v)
{
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    if (v > 32767.0f)
        return 32767;
    return static_cast<int16_t>(v);
}

inline void WireVector(const Vec3& v, int16_t (&out)[3])
{
    out[0] = Wire16(v.x);
    out[1] = Wire16(v.y);
    out[2] = Wire16(v.z);
}

inline IUnitWorld* World() { return CUnitObject::world; }

// The client index of another character or a monster; 0 for anything else.
inline uint16_t IndexOf(const CUnitObject* unit)
{
    if (unit == nullptr)
        return 0;
    if (unit->unitType == 2)
        return static_cast<const COtherCharacter*>(unit)->clientIndex;
    if (unit->unitType == 3)
        return static_cast<const CMonsterUnit*>(unit)->clientIndex;
    return 0;
}

} // namespace WeaponDetail

#pragma once
// Rules the weapon shots share: the states in which a unit can be hit, the reach of a
// weapon, the shots' random numbers, their look-at frames and the hit-direction arrow
// of an attacker. Portable.
#include "units/VectorMath.h"

#include <cstdint>

struct ItemInfo;

// Movement states in which a unit can be hit: 0, 4, 5 and 6.
bool ShotHittableState(int32_t moveState);
// Weapon kinds 150 to 161: the monsters' weapons, whose shots the own craft tests.
bool IsMonsterWeaponKind(uint8_t kind);
// How far a path shot flies: the weapon's range, three times it for monster weapons.
float PathShotReach(const ItemInfo& weapon);

// A random integer from 0 to n - 1 (0 for n below 1) from the shots' own generator, so
// that tests can seed it and every client scatters alike.
int ShotRandom(int n);
void SeedShotRandom(uint32_t seed);

// Where a shot leaves its unit: the given fire point, or the unit's centre when the unit's
// model never gave that point (it is still (0, 0, 0): a monster's primary points, a unit
// without its model), so that no shot starts at the world's origin.
Vec3 ShotFirePoint(const Vec3& unitPosition, const Vec3& point);

// The world matrix of a shot at `position` looking along `direction`: the inverse of the
// right-handed (RH) or left-handed (LH) look-at view. A degenerate frame gives identity.
Mat4 ShotWorldRH(const Vec3& position, const Vec3& at, const Vec3& up);
Mat4 ShotWorldLH(const Vec3& position, const Vec3& at, const Vec3& up);

// The hit-direction arrow (0 to 7) for an attacker at `v` from the own craft, seen with
// the camera's up, view and cross vectors; -1 when the attacker is not behind the camera
// (v . view >= 0) or v has no (x, y) part.
int HitArrowFor(const Vec3& v, const Vec3& cameraUp, const Vec3& view, const Vec3& cross);

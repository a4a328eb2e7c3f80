/*
 * Small rules for shots: what can be hit, reach, starting point, orientation, random numbers and
 * the arrow for a hit's direction. Only the random generator keeps state, one seed shared by its
 * callers, so a draw anywhere shifts the numbers that follow.
 */
#include "units/ShotRules.h"

#include "gamedata/InfoRecords.h"

#include <cmath>

namespace {
uint32_t g_shotRandom = 1;
const float kPi = 3.14159265358979f;

Mat4 InverseOrIdentity(const Mat4& view)
{
    Mat4 out;
    if (!MatInverse(view, &out))
        return MatIdentity();
    return out;
}
} // namespace

bool ShotHittableState(int32_t s) { return s == 0 || s == 4 || s == 5 || s == 6; }

bool IsMonsterWeaponKind(uint8_t kind) { return kind >= 150 && kind <= 161; }

float PathShotReach(const ItemInfo& weapon)
{
    const float range = static_cast<float>(weapon.range);
    return IsMonsterWeaponKind(weapon.kind) ? range * 3.0f : range;
}

Vec3 ShotFirePoint(const Vec3& unitPosition, const Vec3& point)
{
    if (point.x == 0.0f && point.y == 0.0f && point.z == 0.0f)
        return unitPosition;
    return point;
}

int ShotRandom(int n)
{
    if (n < 1)
        return 0;
    // Relies on unsigned wraparound. The upper bits are used because the low ones repeat quickly;
    // seed 1 with n = 100 gives 16838 % 100 = 38.
    g_shotRandom = g_shotRandom * 1103515245u + 12345u;
    return static_cast<int>((g_shotRandom >> 16) % static_cast<uint32_t>(n));
}

void SeedShotRandom(uint32_t seed) { g_shotRandom = seed; }

Mat4 ShotWorldRH(const Vec3& position, const Vec3& at, const Vec3& up)
{
    // A view matrix maps world to eye, so its inverse places the object in the world.
    return InverseOrIdentity(MatLookAtRH(position, at, up));
}

Mat4 ShotWorldLH(const Vec3& position, const Vec3& at, const Vec3& up)
{
    return InverseOrIdentity(MatLookAtLH(position, at, up));
}

int HitArrowFor(const Vec3& v, const Vec3& cameraUp, const Vec3& view, const Vec3& cross)
{
    if (!(Vec3Dot(v, view) < 0.0f))
        return -1;
    // Only the (x, y) parts are compared; a part of zero length has no direction.
    const float vl = std::sqrt(v.x * v.x + v.y * v.y);
    const float ul = std::sqrt(cameraUp.x * cameraUp.x + cameraUp.y * cameraUp.y);
    if (!(vl > 0.0f) || !(ul > 0.0f))
        return -1;
    float dot = (v.x * cameraUp.x + v.y * cameraUp.y) / (vl * ul);
    if (dot > 1.0f)
        dot = 1.0f;
    const float a = ClampedAcos(dot);
    int step = 4;
    if (a <= kPi / 8.0f)
        step = 0;
    else if (a <= 3.0f * kPi / 8.0f)
        step = 1;
    else if (a <= 5.0f * kPi / 8.0f)
        step = 2;
    else if (a <= 7.0f * kPi / 8.0f)
        step = 3;
    if (Vec3Dot(v, cross) < 0.0f)
        return step;
    // The angle alone covers half a circle in 45-degree steps; the sign against cross picks the
    // side. At 90 degrees step 2 stays 2 or becomes 6, while 4 is the same either way.
    return step == 0 ? 0 : 8 - step;
}

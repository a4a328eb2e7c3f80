#pragma once
// The craft pose that shows the day sun in the follow view, shared by the world client tests
// and the frame benchmark.
#include "units/PlayerShip.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstring>

namespace sunward {

// Puts the craft at `place` heading for the sun's bearing, pitched 15 degrees below the sun
// (so the sun stands above the screen centre in the follow view).
inline void AimCraftBelowTheSun(CPlayerShip& ship, const float (&place)[3], const D3DXVECTOR3& toSun)
{
    D3DXVECTOR3 heading(toSun.x, 0.0f, toSun.z);
    D3DXVec3Normalize(&heading, &heading);
    const float pitch = std::asin(toSun.y) - 15.0f * 3.14159265f / 180.0f;
    const D3DXVECTOR3 forward = heading * std::cos(pitch) + D3DXVECTOR3(0, 1, 0) * std::sin(pitch);
    const D3DXVECTOR3 up = D3DXVECTOR3(0, 1, 0) * std::cos(pitch) - heading * std::sin(pitch);
    std::memcpy(ship.position.data(), place, sizeof place);
    for (float* v : {ship.direction.data(), ship.secondForward}) {
        v[0] = forward.x;
        v[1] = forward.y;
        v[2] = forward.z;
    }
    for (float* v : {ship.up.data(), ship.secondUp}) {
        v[0] = up.x;
        v[1] = up.y;
        v[2] = up.z;
    }
}

}  // namespace sunward

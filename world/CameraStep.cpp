// The game camera's per-frame follow step: eases the eye behind and above the own craft,
// looks far ahead, handles first-person, rear and mounted views, free look and the landed
// craft, keeps the eye off the ground and adds the shake.
#include "world/GameCamera.h"

#include "core/app/GameApp.h"
#include "frontend/TutorialManager.h"
#include "units/PlayerShip.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <algorithm>
#include <cmath>

namespace {

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &v);
    return n;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 c;
    D3DXVec3Cross(&c, &a, &b);
    return c;
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle)
{
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

D3DXVECTOR3 Vec(const float* v)
{
    return D3DXVECTOR3(v[0], v[1], v[2]);
}

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that.
float SafeAcos(float c)
{
    return std::acos(std::max(-1.0f, std::min(1.0f, c)));
}

D3DXVECTOR3 Translation(const float* m)
{
    return D3DXVECTOR3(m[12], m[13], m[14]);
}

}  // namespace

// Tests four probes, 10 units before, behind and to either side of the point as seen from the
// craft, so a slope beside the eye counts too. One probe less than 10 units up is enough: at
// height 108 over ground at 100 the gap is 8, giving true. Without a ship, a terrain map or
// terrain on this map the answer is false.
bool CGameCamera::IsBelowGroundClearance(const D3DXVECTOR3& point)
{
    CPlayerShip* ship = g_pPlayerShip;
    if (ship == nullptr || g_pTerrainMap == nullptr || !MapHasTerrain(ship->mapIndex, GameMaps()))
        return false;
    const D3DXVECTOR3 v = Normalised(point - Vec(ship->position.data()));
    const D3DXVECTOR3 side(v.z, 0.0f, -v.x);
    const D3DXVECTOR3 probes[4] = {point + v * 10.0f, point - v * 10.0f, point + side * 10.0f, point - side * 10.0f};
    for (const D3DXVECTOR3& probe : probes) {
        const float ground = ship->IsPositionBlocked(probe.x, probe.y, probe.z)
                                 ? g_pTerrainMap->mapRecord.waterLevel
                                 : GetCameraGroundHeight(probe);
        if (probe.y - ground < 10.0f)
            return true;
    }
    return false;
}

// The eased state lives in the members eye and lookAt, while E, L and U are this frame's working
// view. Shake and mode corrections touch only the working view, so they never feed back into the
// easing.
void CGameCamera::Tick()
{
    CPlayerShip* ship = g_pPlayerShip;
    if (ship == nullptr)
        return;
    const float dt = CameraFrameTime();
    const D3DXVECTOR3 craft = Vec(ship->position.data());
    const bool landed = ship->moveState == 5;
    const bool booster = ship->thrustMode == 2;

    // 1. Follow rate.
    const float cap = booster ? 4.0f : 3.0f;
    // Climbs by one per second up to the cap. When the booster ends, a rate of 4 is above the new
    // cap and drops to 3 at once.
    if (followRate < cap)
        followRate += dt;
    else if (followRate > cap)
        followRate = cap;
    // 2. Axes.
    D3DXVECTOR3 up = Vec(ship->up.data());
    if (up.x == 0.0f && up.y == 0.0f && up.z == 0.0f)
        up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 f = Normalised(Vec(ship->direction.data()));
    // 3. Yaw return.
    if (freeLook == 0 && !landed) {
        // Each frame keeps four fifths of the yaw, so 1.0 goes to 0.8, then 0.64, and is zeroed
        // once within 0.011.
        if (yawOffset > 0.011f || yawOffset < -0.011f)
            yawOffset *= 0.8f;
        else
            yawOffset = 0.0f;
    }
    // 4.
    f = Turned(f, up, yawOffset);
    // 5. Ideal points.
    idealEye = craft - f * distance + up * height;
    const bool groundGear = (ship->unitKind & 0x0F00) != 0 && !ship->airborne;
    if (groundGear) {
        const float backBufferHeight = g_pGameApp != nullptr ? float(g_pGameApp->backBufferDesc.Height) : 600.0f;
        // Scales the cursor height from a 600-line screen to the back buffer: height 300 with 1200
        // lines gives 300 * 1200 / 600 = 600 units of lift.
        const float k = float(600 - ship->aimCursorHeight) * backBufferHeight / 600.0f;
        idealLookAt = craft + f * 10000.0f + up * k;
    } else {
        idealLookAt = craft + f * 10000.0f;
    }
    // 6. Typing jolts the look-at.
    if (g_pGameApp != nullptr && (g_pGameApp->textInputActive || g_pGameApp->chatInputLength > 0))
        StartCollisionJolt();
    // 7. Eye easing.
    const D3DXVECTOR3 candidate = eye + (idealEye - eye) * followRate * dt;
    // Detects overshoot. While both directions to the ideal eye agree the sum has length 2, but a
    // step past it (rate 3 with dt 0.4 covers 1.2 of the way) makes them cancel to 0, and the eye
    // snaps to the ideal point.
    const D3DXVECTOR3 sum = Normalised(idealEye - eye) + Normalised(idealEye - candidate);
    eye = D3DXVec3Length(&sum) > 1.5f ? candidate : idealEye;
    // 8. Look-at point.
    if (firstPerson == 1) {
        eye = craft + f + up * 5.0f;
        lookAt = idealLookAt + f + up * 5.0f;
    } else {
        if (dt > 0.5f)
            eye = idealEye;
        if (lookAtLagActive == 1) {
            const D3DXVECTOR3 a3 = Normalised(lookAt), b3 = Normalised(idealLookAt);
            const float a = SafeAcos(std::min(1.0f, D3DXVec3Dot(&a3, &b3)));
            // The lag ends when the angle is down to dt * 4 or its time is used up. With an angle
            // of 0.5 and dt 0.02 the limit is 0.08, and the point closes 0.04 of the gap.
            if (dt * 4.0f < a && a < 3.1415927f && lookAtLagTime > 0.0f) {
                lookAtLagTime -= dt;
                lookAt += (idealLookAt - lookAt) * std::min(1.0f, a * dt * 4.0f);
            } else {
                lookAtLagActive = 0;
                lookAt = idealLookAt;
            }
        }
        if (lookAtLagActive == 0)
            lookAt = idealLookAt;
    }
    // 9. View source.
    D3DXVECTOR3 E = candidate, L = lookAt, U = up;
    const D3DXVECTOR3 s2 = Vec(ship->secondForward);
    if (ship->rearView) {
        const D3DXVECTOR3 toEye = craft - eye;
        const float d = D3DXVec3Length(&toEye);
        if (firstPerson == 1 && ship->weaponMode == 2) {
            E = craft;
            L = craft + s2 * 7.0f;
            U = Vec(ship->secondUp);
        } else if (firstPerson == 1) {
            E = craft - f * d;
            L = craft - f * 60.0f;
        } else {
            // Mirrors the chase view: the eye goes as far ahead of the craft as the eased eye is
            // from it, looking back.
            E = craft + f * d;
            L = craft - f * 20.0f;
        }
    } else if (ship->weaponMode == 2) {
        D3DXMATRIX mount(ship->weaponMountMatrix), world(&ship->worldMatrix.m[0][0]), m;
        // Row-vector order: the mount is applied first, then the craft's world matrix, so the
        // fourth row is the mount's world position.
        D3DXMatrixMultiply(&m, &mount, &world);
        E = D3DXVECTOR3(m._41, m._42, m._43) + s2 * 5.0f;
        L = E + s2 * 7.0f;
    }
    // 10. Shake.
    const bool shakeRuns = g_pTutorialManager == nullptr || g_pTutorialManager->running == 0 ||
                           g_pTutorialManager->shipFlies == 1;
    if (shakeRuns) {
        // The amplitude doubles as the shake's clock, losing 10 per second, with its fraction as
        // the wave phase. At 0.25 a running pattern ends; with none running it wraps to 10.75,
        // which keeps the booster wobble going. The first wave is 0 at both values, so it does not
        // jump at the wrap.
        if (shakeAmplitude > 0.25f)
            shakeAmplitude -= dt * 10.0f;
        if (shakeAmplitude <= 0.25f) {
            shakeAmplitude = 0.25f;
            if (shakePattern != 0) {
                shakePattern = 0;
                lookAtLagActive = 0;
            } else {
                shakeAmplitude = 10.75f;
            }
        }
        const float A = shakeAmplitude, g = A - std::trunc(A);
        // A triangle wave between -0.25 and 0.25: phase 0 gives 0.25, phase 0.5 gives -0.25.
        const float w1 = std::fabs(g - 0.5f) - 0.25f;
        const float w2 = std::fabs(g - 0.16f - 0.5f) - 0.25f;
        const float w3 = std::fabs(g - 0.8f - 0.5f) - 0.25f;
        const D3DXVECTOR3 fv = Normalised(L - E);
        const D3DXVECTOR3 r = Normalised(Cross(U, fv));
        // Makes up perpendicular to the line of sight, so the offsets below move across the view
        // and not along it.
        U = Cross(fv, r);
        const float s = ship->weaponMode == 2 ? 0.1f : 1.0f;
        switch (shakePattern) {
        case 1: U = Turned(U, fv, s * w1 * 0.1f); break;
        case 2: E += r * 5.0f * s * w1; break;
        case 3: E += U * 5.0f * s * w1; break;
        case 4: E += r * 5.0f * s * w1; L += r * 2.0f * s * w1; break;
        case 5: E += U * 5.0f * s * w1; L += U * 2.0f * s * w1; break;
        case 6: E += r * 5.0f * s * w1; E += U * 5.0f * s * w2; break;
        case 7: E += r * 5.0f * s * w1; E += U * 5.0f * s * w2; U = Turned(U, fv, w3 * s * 0.1f); break;
        case 0:
            if (booster) {
                // The wobble grows with speed: at speed 100, a is 2 and the sideways shift peaks
                // at 0.25 units.
                const float a = ship->speed * 0.02f;
                E += r * (a / 2.0f) * w1;
                L += r * (a / 2.0f) * w1;
                E += U * 0.2f * a * w2;
                L += U * 0.2f * a * w3;
            }
            break;
        default: break;
        }
    }
    // 11. Mode corrections.
    if (ship->landingManoeuvre) {
        U = Vec(ship->up.data());
        L = craft;
        const D3DXVECTOR3 c = craft - f * distance + Vec(ship->up.data()) * height;
        const D3DXVECTOR3 p = view.eye;
        E = p + (c - p) * dt;
        lookAtBlend = 0.0f;
    } else if (freeLook || landed) {
        U = Vec(ship->up.data());
        L = craft;
        const D3DXVECTOR3 fl = Turned(Normalised(Vec(ship->direction.data())), U, yawOffset);
        E = craft - fl * distance + U * height;
        lookAtBlend = 0.0f;
        // Too low an eye is replaced by the last stored one, and the early return keeps the
        // rejected position out of lastEye.
        if (IsBelowGroundClearance(E)) {
            view.SetViewParams(lastEye, L, U);
            return;
        }
    } else if (ship->weaponMode != 2) {
        auto ease = [dt](float& value, float target) {
            if (std::fabs(target - value) > 0.01f)
                value += (target - value) * dt;
            else
                value = target;
        };
        // Read before the easing, which may reach the targets in this very frame.
        const bool settling = distance != targetDistance || height != targetHeight;
        ease(distance, targetDistance);
        ease(height, targetHeight);
        const D3DXVECTOR3 away = E - craft;
        if (D3DXVec3Length(&away) > 60.0f)
            E = craft + Normalised(away) * 60.0f;
        // The blend moves the look-at from the craft (0) to the far point (1). It takes five
        // seconds at 0.2 per second, and is far slower while distance or height still settles.
        lookAtBlend = std::min(1.0f, lookAtBlend + dt * (settling ? 0.005f : 0.2f));
        L = craft + (L - craft) * lookAtBlend;
    }
    // 12. First-person eye.
    if (firstPerson == 1 && ((ship->unitKind & 0x0F00) == 0 || ship->airborne)) {
        // Replaces only the eye and up vector; the look-at chosen above stays, so a rear view
        // still looks back.
        E = Translation(&ship->worldMatrix.m[0][0]);
        U = D3DXVECTOR3(ship->worldMatrix.m[1][0], ship->worldMatrix.m[1][1], ship->worldMatrix.m[1][2]);
    }
    // 13. Store and set.
    baseHeight = height;
    baseDistance = distance;
    lastEye = E;
    baseYaw = yawOffset;
    view.SetViewParams(E, L, U);
}

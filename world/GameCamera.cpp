/*
 * Places the game's view for following, free look, the city base and the avatar orbit, and passes
 * each result to view.SetViewParams. Distance and height are the working values, and their base
 * copies are the starting point for a mouse drag. The orbit keeps idealEye at full distance along
 * orbitDirection, while eye may be pulled in by an obstruction. Pitch, yaw and the view plane read
 * the axes or idealEye left by the previous placement, so a view must be set before they are used.
 */
#include "world/GameCamera.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "world/LifecycleTrace.h"
#include "interface/GameOptions.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/TerrainQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

CGameCamera* g_pGameCamera = nullptr;

namespace {

constexpr float kHalfPi = 1.5707964f;
const D3DXVECTOR3 kUp(0.0f, 1.0f, 0.0f);
const D3DXVECTOR3 kCityCentre(2400.0f, 19.0f, 2400.0f);

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &v);
    return n;
}

// Arc cosine of a value clamped to [-1, 1], so rounding never gives NaN.
float SafeAcos(float c)
{
    return std::acos(std::max(-1.0f, std::min(1.0f, c)));
}

D3DXVECTOR3 Turned(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle)
{
    // D3DXVec3TransformNormal ignores translation, so v is treated as an offset and keeps its
    // length.
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

// The signed low 16 bits of a mouse delta.
float LowDelta(int32_t delta)
{
    // A delta of 65535 (0xFFFF) becomes -1; whatever the upper 16 bits hold is dropped.
    return float(int16_t(uint16_t(uint32_t(delta) & 0xFFFF)));
}

float AvatarHeight()
{
    return GetAvatarModelHeight(g_pPlayerAvatar != nullptr ? g_pPlayerAvatar->modelNumber : 20000000);
}

}  // namespace

float CameraFrameTime()
{
    return g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f;
}

CGameCamera::CGameCamera()
{
    g_pGameCamera = this;
    TraceLifecycle("CGameCamera", "construct");
}

CGameCamera::~CGameCamera()
{
    TraceLifecycle("CGameCamera", "destroy");
    // A newer camera may have taken over the global pointer, and destroying an older one must not
    // clear it.
    if (g_pGameCamera == this)
        g_pGameCamera = nullptr;
}

void CGameCamera::SetView(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float angle, float newDistance)
{
    distance = baseDistance = targetDistance = newDistance;
    // The angle is the elevation of the eye: 0.5 at distance 100 gives a height of about 54.6. An
    // angle of 0 leaves height at 0, which makes AddPitch and Zoom refuse to act.
    height = baseHeight = targetHeight = std::tan(angle) * newDistance;
    yawOffset = baseYaw = 0.0f;
    freeLook = 0;
    idealEye = eye = position - direction * distance + D3DXVECTOR3(0.0f, height, 0.0f);
    idealLookAt = lookAt = position + direction * 10000.0f;
    view.SetViewParams(eye, lookAt, kUp);
}

void CGameCamera::SetFollowView(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    targetDistance = baseDistance = distance;
    targetHeight = baseHeight = height;
    yawOffset = baseYaw = orbitPitch = 0.0f;
    freeLook = 0;
    // The 0.1 lifts the eye slightly: for a horizontal unit direction the elevation is atan(0.1),
    // about 0.1 radians. That becomes orbitBasePitch below, and orbitPitch restarts at 0, so later
    // pitch is counted from this pose.
    const D3DXVECTOR3 back = Normalised(D3DXVECTOR3(-direction.x, 0.1f, -direction.z));
    idealEye = position + back * distance;
    idealLookAt = position;
    orbitDirection = Normalised(idealEye - position);
    idealEye = position + orbitDirection * distance;
    const D3DXVECTOR3 h = Normalised(D3DXVECTOR3(orbitDirection.x, 0.0f, orbitDirection.z));
    orbitBasePitch = SafeAcos(std::min(1.0f, D3DXVec3Dot(&orbitDirection, &h)));
    const float d = GetObstructedDistance(position, idealEye);
    eye = d != 0.0f ? position + orbitDirection * d : idealEye;
    lookAt = position;
    view.SetViewParams(eye, lookAt, kUp);
}

void CGameCamera::SetLookAt(D3DXVECTOR3 newEye, D3DXVECTOR3 direction, D3DXVECTOR3 up)
{
    // Only eye, lookAt and the view change; the ideal points, distance and height keep their
    // values.
    const D3DXVECTOR3 target = newEye + direction;
    view.SetViewParams(newEye, target, up);
    eye = newEye;
    lookAt = target;
}

void CGameCamera::SetYawOffset(int32_t delta)
{
    // The delta counts from baseYaw and does not accumulate: repeating a delta of 50 gives baseYaw
    // + 0.5 each time.
    yawOffset = baseYaw + LowDelta(delta) * 0.01f;
}

void CGameCamera::AddPitch(int32_t delta)
{
    // Each call restarts from the base values, so delta is the whole drag so far. The turn keeps
    // the radius: base distance and height of 100 with a delta of 10 become about 89.5 and 109.5.
    height = baseHeight;
    distance = baseDistance;
    // A zero distance or height has no angle to turn: the turn is refused.
    if (distance == 0.0f || height == 0.0f)
        return;
    const float r = std::sqrt(height * height + distance * distance);
    const float a = std::atan(height / distance);
    float b = a + LowDelta(delta) * 0.01f;
    // A turn reaching straight up or down is dropped whole, not clamped, because the cosine would
    // make distance zero or negative.
    if (b >= kHalfPi || b <= -kHalfPi)
        b = a;
    height = std::sin(b) * r;
    distance = std::cos(b) * r;
}

void CGameCamera::Zoom(int32_t wheel)
{
    if (distance == 0.0f || height == 0.0f)
        return;
    const float s = wheel >= 1 ? 1.0f : -1.0f;
    const float step = s * CameraFrameTime() * 300.0f;
    // Both references are bound before either value changes. Scaling the other by the same ratio
    // keeps the viewing angle: with a frame time of 0.02, distance 100 and height 50 become 106
    // and 53.
    float& larger = distance >= height ? distance : height;
    float& other = distance >= height ? height : distance;
    const float old = larger;
    const float next = old + step;
    if ((step > 0.0f && next > 1000.0f) || (step < 0.0f && next < 10.0f))
        return;
    larger = next;
    other *= next / old;
}

void CGameCamera::TogglePersonView()
{
    // SetPersonView can store values other than 0 and 1; those are left as they are here and
    // labelled "3_RD".
    if (firstPerson == 0 || firstPerson == 1)
        firstPerson = uint8_t(firstPerson ^ 1);
    if (g_pGameOptions != nullptr)
        g_pGameOptions->words[kOptionViewMode] = firstPerson;
    if (viewModeLabel != nullptr && viewModeLabelSize > 0)
        std::snprintf(viewModeLabel, viewModeLabelSize, "%s", firstPerson == 1 ? "1_ST" : "3_RD");
}

void CGameCamera::SetPersonView(int flag)
{
    if (flag == 0) {
        firstPerson = 0;
        return;
    }
    // The ship's lock blocks only nonzero flags; going back to 0 above works at any time.
    if (g_pPlayerShip == nullptr || g_pPlayerShip->firstPersonLock == 0)
        firstPerson = uint8_t(flag);
}

void CGameCamera::Shake()
{
    shakeAmplitude = 7.0f;
    // The pattern runs from 1 to 7, never the 0 that the field starts with.
    shakePattern = uint8_t(1 + std::rand() % 7);
}

void CGameCamera::StartCollisionJolt()
{
    lookAtLagActive = 1;
    lookAtLagTime = 3.0f;
}

void CGameCamera::UpdateViewPlane()
{
    const D3DXVECTOR3& d = view.direction;
    // For a point p the plane gives the dot product of direction and (p - eye), so it is zero at
    // the eye. It must be refreshed after the view moves.
    viewPlane = D3DXPLANE(d.x, d.y, d.z, -D3DXVec3Dot(&d, &view.eye));
}

void CGameCamera::ZoomCityView(int32_t wheel)
{
    const D3DXVECTOR3 u = Normalised(eye - kCityCentre);
    const float s = wheel <= 0 ? -1.0f : 1.0f;
    eye += u * s * 10.0f;
    const D3DXVECTOR3 offset = eye - kCityCentre;
    const float d = D3DXVec3Length(&offset);
    // The farthest distance is about 111.6. A step in from 20 lands at 10 and is pushed back to
    // 20; the box limits below come last and can still change that distance.
    const float farthest = std::sqrt(55.0f * 55.0f + 55.0f * 55.0f + 80.0f * 80.0f);
    if (d < 20.0f)
        eye += u * (20.0f - d);
    else if (d > farthest)
        eye -= u * (d - farthest);
    if (eye.x - 2400.0f < -80.0f) eye.x = 2320.0f;
    if (eye.x - 2400.0f > 80.0f) eye.x = 2480.0f;
    eye.y = std::max(14.0f, std::min(55.0f, eye.y));
    if (eye.z - 2400.0f < -93.0f) eye.z = 2307.0f;
    if (eye.z - 2400.0f > 93.0f) eye.z = 2493.0f;
    view.SetViewParams(eye, kCityCentre, kUp);
}

void CGameCamera::OrbitCityView(float dx, float dy)
{
    // The offset is taken from height 0, so v.y is the world height and its limits match
    // ZoomCityView. Only the turn scales with frame time; dy moves the eye by a fixed amount per
    // call.
    D3DXVECTOR3 v = eye - D3DXVECTOR3(2400.0f, 0.0f, 2400.0f);
    v = Turned(v, kUp, CameraFrameTime() * dx * 0.2f);
    v.y += dy * 0.5f;
    v.x = std::max(-80.0f, std::min(80.0f, v.x));
    v.y = std::max(14.0f, std::min(55.0f, v.y));
    v.z = std::max(-93.0f, std::min(93.0f, v.z));
    eye = v + D3DXVECTOR3(2400.0f, 0.0f, 2400.0f);
    view.SetViewParams(eye, kCityCentre, kUp);
}

D3DXVECTOR3 CGameCamera::AvatarPivot() const
{
    const float* p = g_pPlayerShip != nullptr ? g_pPlayerShip->position.data() : nullptr;
    D3DXVECTOR3 pivot = p != nullptr ? D3DXVECTOR3(p[0], p[1], p[2]) : D3DXVECTOR3(0, 0, 0);
    pivot.y += AvatarHeight();
    return pivot;
}

void CGameCamera::Orbit(const D3DXVECTOR3& pivot)
{
    const float d = GetObstructedDistance(pivot, idealEye);
    // Callers zero obstructedDistance first, so it stays 0 when the path is clear. Only eye is
    // pulled in, so the full distance returns once the obstruction is gone.
    if (d != 0.0f)
        obstructedDistance = d;
    eye = d != 0.0f ? pivot + orbitDirection * d : idealEye;
    view.SetViewParams(eye, pivot, kUp);
}

void CGameCamera::OrbitAvatar(int busy1, int busy2, int busy3)
{
    const D3DXVECTOR3 pivot = AvatarPivot();
    obstructedDistance = 0.0f;
    idealEye = pivot + orbitDirection * distance;
    Orbit(pivot);
    if (busy1 != 0 || busy2 != 0 || busy3 != 0 || g_pPlayerAvatar == nullptr)
        return;
    const float* facing = g_pPlayerAvatar->facing;
    const D3DXVECTOR3 f = Normalised(D3DXVECTOR3(-facing[0], 0.0f, -facing[2]));
    const D3DXVECTOR3 t = Normalised(D3DXVECTOR3(eye.x - pivot.x, 0.0f, eye.z - pivot.z));
    float c = D3DXVec3Dot(&f, &t);
    if (c >= 0.999f)
        return;
    // Capping the cosine by the frame time keeps the turn from fading out near the end: at 0.02
    // the angle is at least about 0.2.
    c = std::min(c, 1.0f - CameraFrameTime());
    const float a = SafeAcos(std::min(c, 1.0f));
    // The sign turns the eye back behind the avatar. With f = (0, 0, 1) and t = (1, 0, 0) the
    // angle is 1.571 and pendingYaw about -3.14, which YawAroundAvatar scales to -0.0314 radians.
    pendingYaw = f.z * t.x - t.z * f.x >= 0.0f ? -2.0f * a : 2.0f * a;
}

void CGameCamera::ApplyPendingTurn()
{
    if (pendingPitch != 0.0f)
        PitchAroundAvatar(pendingPitch);
    if (pendingYaw != 0.0f)
        YawAroundAvatar(pendingYaw);
}

void CGameCamera::PitchAroundAvatar(float amount)
{
    obstructedDistance = 0.0f;
    const D3DXVECTOR3 pivot = AvatarPivot();
    float step = amount * 0.01f;
    const float n = orbitPitch + step;
    // An overshooting step is cut to the room left, so orbitPitch lands on the limit. With a base
    // of 0.1 and distance 50 the range is -1.4 to 1.0; at distance 10 or less the top drops to
    // 0.7.
    if (n < orbitBasePitch - 1.5f)
        step = orbitBasePitch - 1.5f - orbitPitch;
    if (distance > 10.0f && n > orbitBasePitch + 0.9f)
        step = orbitBasePitch + 0.9f - orbitPitch;
    if (distance <= 10.0f && n > orbitBasePitch + 0.6f)
        step = orbitBasePitch + 0.6f - orbitPitch;
    orbitPitch += step;
    idealEye = pivot + Turned(idealEye - pivot, Normalised(view.cross), step);
    // Storing the turned direction lets OrbitAvatar rebuild the same angle around a pivot that has
    // moved.
    orbitDirection = Normalised(idealEye - pivot);
    Orbit(pivot);
}

void CGameCamera::YawAroundAvatar(float amount)
{
    obstructedDistance = 0.0f;
    const D3DXVECTOR3 pivot = AvatarPivot();
    idealEye = pivot + Turned(idealEye - pivot, kUp, amount * 0.01f);
    orbitDirection = Normalised(idealEye - pivot);
    Orbit(pivot);
}

float CGameCamera::GetObstructedDistance(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    const D3DXVECTOR3 u = Normalised(to - from);
    const float h = AvatarHeight();
    // Returning 0 means no obstruction or no way to test, and a height of exactly 3 would divide
    // by zero below.
    if (h == 3.0f || g_pScene == nullptr || g_pScene->mapObjectMeshes == nullptr)
        return 0.0f;
    // The ray is lengthened and the hit shortened by the same ratio, which leaves a margin before
    // the obstacle. With h = 12 and distance 30 it reaches 40, and a hit at 20 returns 15.
    const float reach = h * distance / (h - 3.0f);
    const float origin[3] = {from.x, from.y, from.z};
    const float direction[3] = {u.x, u.y, u.z};
    float t = 0.0f;
    if (g_pScene->mapObjectMeshes->IntersectRayWithMargin(origin, direction, reach, &t) && t != 0.0f && t <= reach)
        return (h - 3.0f) * t / h;
    return 0.0f;
}

float GetCameraGroundHeight(const D3DXVECTOR3& point)
{
    if (g_pTerrainMap == nullptr)
        return 0.0f;
    return CameraGroundOnGrid(g_pTerrainMap->Grid(), point.x, point.z);
}

// The craft's path and camera tracks: a path track moves the craft itself along a track of
// the cinema archive, a camera track moves the camera while the craft is watched. The
// front end and the answers reach them as effect objects: the path attached, the camera
// track placed ahead of the craft, the city arrival's landing approach, and the leave
// flight whose end ends the game.
#include "units/PlayerShip.h"

#include "world/CinemaTrack.h"

#include <cstdio>

namespace {

constexpr int kLandingPath = 1000005;
constexpr int kLandingMarkEffect = 1100014;
constexpr int kLeaveFlightAction = 5;
const Vec3 kCityLandingPoint(2400.0f, 19.0f, 2400.0f);

// The track of a number's eight-digit name; null when the archive lacks it.
CCinemaTrack* MakeTrack(IOwnCraftHost* host, int number)
{
    if (host == nullptr)
        return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "%08d", number);
    return host->CreateCinemaTrack(name);
}

// Starts a track at a pose. The tracks are authored with up vectors as directions and the
// first key's heading as a point ahead of it; the start carries every word as a point, so
// the start's translation is taken off the up vectors again and the first heading becomes
// the direction from its key towards that point. Aim points (the extra words) stay points.
void StartTrack(CCinemaTrack* track, const Vec3& origin, const Vec3& direction, const Vec3& up)
{
    CinemaKey start;
    start.position = origin;
    start.heading = direction;
    start.up = up;
    start.extra = Vec3();
    start.speed = 100.0f;
    start.turnFactor = 1.0f;
    track->Start(start, 1);
    for (size_t i = 0; i < track->keys.size(); ++i) {
        CinemaKey& key = track->keys[i];
        key.up = Vec3Normalize(key.up - origin, up);
        if (i == 0)
            key.heading = Vec3Normalize(key.heading - key.position, direction);
    }
}

}  // namespace

bool CPlayerShip::BeginPathTrack(int effectNumber, int useUp)
{
    delete pathTrack;
    pathTrack = MakeTrack(host, effectNumber);
    if (pathTrack == nullptr)
        return false;
    const Mat4 m = WorldMatrix();
    const Vec3 origin(m.m[3][0], m.m[3][1], m.m[3][2]);
    const Vec3 direction = Vec3Normalize(Vec3(-m.m[2][0], -m.m[2][1], -m.m[2][2]), Vec3(0, 0, -1));
    const Vec3 upVector = useUp == 1 ? Vec3(m.m[1][0], m.m[1][1], m.m[1][2]) : Vec3(0, 1, 0);
    StartTrack(pathTrack, origin, direction, upVector);
    return true;
}

bool CPlayerShip::BeginCameraTrack(int trackNumber)
{
    // The level forward direction; straight up or down keeps the previous level one.
    const Vec3 d = Vec3Normalize(Vec3(direction[0], 0.0f, direction[2]), Vec3(0, 0, 1));
    delete cameraTrack;
    cameraTrack = MakeTrack(host, trackNumber);
    if (cameraTrack == nullptr) {
        cameraTrackActive = 0;
        return false;
    }
    cameraTrackActive = 1;
    StartTrack(cameraTrack, Pos() - d * 100.0f + Vec3(0.0f, 100.0f, 0.0f), d, Vec3(0, 1, 0));
    return true;
}

int CPlayerShip::StartPathTrack(int number)
{
    skillPathFlag = 1;
    if (BeginPathTrack(number, 1)) {
        effectState = number;
        specialMoveActive = 1;
        return 1;
    }
    effectState = 0;
    specialMoveActive = 0;
    return 0;
}

void CPlayerShip::CenterCursor()
{
    if (host != nullptr)
        host->CenterCursor();
}

int CPlayerShip::PlaceEffectAhead(int number)
{
    return BeginCameraTrack(number) ? 1 : 0;
}

int CPlayerShip::AttachEffectObject(int number, int useUp)
{
    if (!BeginPathTrack(number, useUp))
        return 0;
    specialMoveActive = 1;
    return 1;
}

void CPlayerShip::DropPlacedEffect()
{
    delete cameraTrack;
    cameraTrack = nullptr;
    cameraTrackActive = 0;
}

void CPlayerShip::EndTracks()
{
    // A fall keeps its camera.
    if (cameraTrackActive == 1 && moveState == 2)
        return;
    effectState = 0;
    bankAngle = 0.0f;
    CenterCursor();
    delete pathTrack;
    pathTrack = nullptr;
    specialMoveActive = 0;
    delete cameraTrack;
    cameraTrack = nullptr;
    skillPathFlag = 0;
    cameraTrackActive = 0;
}

void CPlayerShip::ClearEffectObjects()
{
    EndTracks();
}

int CPlayerShip::AttachLandingEffect()
{
    return AttachEffectObject(kLandingPath, 1);
}

void CPlayerShip::StartLandingApproach()
{
    effectState = kLandingPath;
    if (host != nullptr) {
        const Vec3 at = Pos();
        host->PlaySound(68, &at);
    }
    SetState(4);
    ShowThrottleBits(0x40);
    if (host != nullptr)
        host->AddEffectAt(kLandingMarkEffect, kCityLandingPoint);
}

void CPlayerShip::LandAtOnce()
{
    SetState(5);
    ShowThrottleBits(0x4);
}

void CPlayerShip::FollowLeaveTrack()
{
    pathEndAction = kLeaveFlightAction;
    SetState(1);
}

void CPlayerShip::RunPathEndAction()
{
    switch (pathEndAction) {
    case 0:
        if (pathEndObject != 0) {
            if (host != nullptr)
                host->RequestObjectEvent(pathEndObject);
            pathEndObject = 0;
        }
        break;
    case 1:
    case 4:
        cameraTrackActive = 0;
        SetState(0);
        break;
    case kLeaveFlightAction:
        StoreSelectSlotSummary();
        if (host != nullptr)
            host->SendGameEnd();
        break;
    default:   // 2 and 3: the craft stays on the path's last pose
        break;
    }
}

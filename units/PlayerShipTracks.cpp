// The craft's effect objects as the front end and the answers use them: the path track it
// follows (attached), the camera track placed ahead of it, the city arrival's landing
// approach, and the leave flight whose end ends the game. The tracks themselves are made
// by BeginPathTrack and BeginCameraTrack.
#include "units/PlayerShip.h"

namespace {

constexpr int kLandingPath = 1000005;
constexpr int kLandingMarkEffect = 1100014;
constexpr int kLeaveFlightAction = 5;
const Vec3 kCityLandingPoint(2400.0f, 19.0f, 2400.0f);

}  // namespace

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
    cameraTrack = nullptr;   // tracks are owned by their maker until they come
    cameraTrackActive = 0;
}

void CPlayerShip::EndTracks()
{
    // A fall keeps its camera.
    if (cameraTrackActive == 1 && moveState == 2)
        return;
    effectState = 0;
    bankAngle = 0.0f;
    if (host != nullptr)
        host->CenterCursor();
    pathTrack = nullptr;
    specialMoveActive = 0;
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

// The walking avatar's input: clicks on the floor, the view's drag and zoom, the voice
// program's talk key, and the picks of building entrances and private shops.
#include "units/PlayerAvatar.h"

#include "core/services/GameRules.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"

#include <algorithm>
#include <cstdlib>

namespace {

// These are the Win32 values of WM_KEYDOWN, WM_KEYUP, WM_MOUSEMOVE and the other messages handled
// below, spelled out so that no Windows header is needed here.
constexpr uint32_t kAvatarKeyDownMessage = 0x0100;
constexpr uint32_t kAvatarKeyUpMessage = 0x0101;
constexpr uint32_t kAvatarMouseMoveMessage = 0x0200;
constexpr uint32_t kAvatarLeftDownMessage = 0x0201;
constexpr uint32_t kAvatarRightDownMessage = 0x0204;
constexpr uint32_t kAvatarRightUpMessage = 0x0205;
constexpr uint32_t kAvatarWheelMessage = 0x020A;

// The Z key's first press and its release (scan code 0x2C); a repeated press carries
// another repeat state and is not forwarded.
constexpr intptr_t kAvatarTalkKeyDown = 0x002C0001;
// A release carries bits 30 and 31 (key was down, key goes up) on top of the scan code, so the
// value is negative as a 32-bit word and widens with its sign.
constexpr intptr_t kAvatarTalkKeyUp = static_cast<intptr_t>(static_cast<int32_t>(0xC02C0001u));
constexpr uint32_t kAvatarTalkOn = 676;
constexpr uint32_t kAvatarTalkOff = 677;

constexpr float kAvatarZoomStep = 6.0f;
constexpr float kAvatarZoomNearest = 10.0f;
constexpr float kAvatarZoomFarthest = 100.0f;

// The signed client-area point of a mouse message's lParam.
void AvatarPointOf(intptr_t lParam, int* x, int* y)
{
    *x = static_cast<int16_t>(lParam & 0xFFFF);
    *y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}

bool IsAvatarTalkKey(uint32_t message, intptr_t lParam)
{
    // Only the low 32 bits count, so a release matches whether or not its lParam was sign-extended
    // to 64 bits.
    const int32_t word = static_cast<int32_t>(lParam);
    return (message == kAvatarKeyDownMessage && word == static_cast<int32_t>(kAvatarTalkKeyDown)) ||
           (message == kAvatarKeyUpMessage && word == static_cast<int32_t>(kAvatarTalkKeyUp));
}

}  // namespace

void CPlayerAvatar::PlaceClickMarker(const Vec3& at)
{
    // The matrix is also kept in the field because RefreshModel rebuilds the marker set and starts
    // it from there.
    markerMatrix = MatTranslation(at.x, at.y + 0.3f, at.z);
    // Condition 4 is the one RefreshModel switches on in the marker set.
    if (markerEffects != nullptr)
        markerEffects->SetConditionMatrix(4, markerMatrix);
}

// Turns input into fields and host calls; a floor click leaves a target and a direction but does
// not itself move the avatar. Cursor points go through MirrorPoint before any pick or comparison.
int CPlayerAvatar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    // While riding a lift (state 1) or typing text, every message passes through unhandled.
    if (state == 1 || host == nullptr || host->TextInputActive())
        return 1;
    int x = 0, y = 0;
    switch (message) {
    case kAvatarKeyDownMessage:
    case kAvatarKeyUpMessage:
        if (IsAvatarTalkKey(message, lParam) && host->VoiceChatOpen())
            host->SendVoiceCommand(message == kAvatarKeyDownMessage ? kAvatarTalkOn : kAvatarTalkOff);
        break;
    case kAvatarMouseMoveMessage:
        AvatarPointOf(lParam, &x, &y);
        host->MirrorPoint(&x, &y);
        // With click 0 this refreshes the hovered object and enters no building; the radius
        // matters only for clicks.
        PickEntrance(x, y, 50.0f, 0);
        mouseMoved = 1;
        break;
    case kAvatarLeftDownMessage: {
        AvatarPointOf(lParam, &x, &y);
        host->MirrorPoint(&x, &y);
        if ((craftHost != nullptr && craftHost->AltHeld()) || !host->InputAllowed())
            break;
        // This size stands in when there is no craft host to ask.
        int width = 800, height = 600;
        if (craftHost != nullptr)
            craftHost->ScreenSize(&width, &height);
        // The bottom bar takes its own clicks.
        if (host->RootCharacterMode() != 0 && x >= 0 && x <= width && y >= height - 39)
            break;
        // The middle of the bottom edge is kept from the floor too: on an 800 by 600 screen, x
        // from 283 to 517 with y from 549 down.
        if (y >= height - 51 && std::abs(x - width / 2) <= 117)
            break;
        state = 11;
        Vec3 point, normal;
        const bool floor = host->PickFloor(x, y, &point, &normal);
        // The entrance test comes first so that it runs even when the floor pick missed, and a
        // used click never starts a walk. For a unit normal, 0.7 admits slopes up to about 45
        // degrees.
        if (PickEntrance(x, y, 50.0f, 1) != 0 || !floor || !(normal.y > 0.7f))
            break;
        target = point;
        running = 1;
        PlaceClickMarker(point);
        // Height is dropped and the length kept: from (0, 0, 0) to (30, 5, 40) gives (30, 0, 40).
        walkDirection = Vec3(target.x - position[0], 0.0f, target.z - position[2]);
        break;
    }
    case kAvatarRightDownMessage:
        // First-person view starts no drag, yet the button still counts as held.
        if (craftHost == nullptr || !craftHost->CameraFirstPerson()) {
            host->CameraSetDrag(true);
            AvatarPointOf(lParam, &x, &y);
            host->MirrorPoint(&x, &y);
            lastCursor[0] = x;
            lastCursor[1] = y;
        }
        rightButtonHeld = 1;
        break;
    case kAvatarRightUpMessage:
        host->CameraSetDrag(false);
        rightButtonHeld = 0;
        break;
    case kAvatarWheelMessage: {
        wheelUsed = 1;
        const float d = host->CameraDistance();
        const float held = host->CameraObstructedDistance();
        // A held distance of 0 means that nothing obstructs the camera.
        const bool heldIn = held != 0.0f && held < d;
        // The wheel delta sits in the high word, so the sign of the low 32 bits is the delta's
        // sign whatever key flags lie below it. With the distance at 40 and an obstacle holding
        // the camera at 25, a step goes to 19; held at 8, it stays at 8 rather than being pushed
        // out to 10.
        if (static_cast<int32_t>(wParam) <= 0) {
            // Nearer: from where an obstacle holds the camera, if it does.
            if (heldIn && held < kAvatarZoomNearest)
                host->SetCameraDistance(held);
            else
                host->SetCameraDistance(std::max((heldIn ? held : d) - kAvatarZoomStep, kAvatarZoomNearest));
        } else if (!heldIn) {
            // Zooming out does nothing while an obstacle holds the camera; otherwise 97 becomes
            // 100, not 103.
            host->SetCameraDistance(std::min(d + kAvatarZoomStep, kAvatarZoomFarthest));
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// Tries a building entrance first, then a private shop. Hovering reaches 100 units, while entering
// needs a click within `radius`.
int CPlayerAvatar::PickEntrance(int x, int y, float radius, int click)
{
    if (host == nullptr)
        return 0;
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    if (host->PanelMode() == 2)
        return 0;
    // Reporting the click as used inside a facility keeps WndProc from starting a walk.
    if (craftHost != nullptr && craftHost->GameState() == 8)
        return 1;

    hoveredObject = nullptr;
    uint16_t building = 0;
    bool found = false;
    // An entrance under the cursor, judged by where the pick hit it; failing that, the
    // NPC nearest the cursor on screen, judged by its own position.
    AvatarPick pick;
    // An entrance 70 units away is hovered but not entered by a click of radius 50; it still
    // counts as found, so no NPC is searched for.
    if (host->PickObjectAtScreen(x, y, &pick) && pick.eventType == 9 && Vec3Length(Pos() - pick.point) < 100.0f) {
        found = true;
        hoveredObject = pick.object;
        if (click && Vec3Length(Pos() - pick.point) < radius)
            building = pick.buildingIndex;
    }
    if (!found && host->PickNpcNear(x, y, 100.0f, &pick) && pick.eventType == 9 &&
        Vec3Length(Pos() - pick.point) < 100.0f) {
        hoveredObject = pick.object;
        if (click && Vec3Length(Pos() - pick.point) < radius)
            building = pick.buildingIndex;
    }

    // Index 0 means no building was chosen.
    if (building != 0) {
        AvatarEnterBuildingBody body{building};
        if (craftHost != nullptr)
            craftHost->WriteFieldMessage(T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING, &body, sizeof body);
        // Further floor clicks are held off through InputAllowed once the request has gone out.
        host->SetInputAllowed(false);
        return 1;
    }
    // Characters of the general army open no private shop by a click.
    if (craft != nullptr && InfluenceMatches(craft->character.influence, 1, 0))
        return 0;
    shopCharacter = nullptr;
    return host->VisitCharacterShop(x, y, Pos(), 100.0f, click);
}

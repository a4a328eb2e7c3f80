// The craft's scripted manoeuvres: the barrel roll (asked for by a double tap, granted by
// the server, flown here in one second) and the moves on the 40-unit terrain cells (one-cell
// steps and 45-degree turns on a landing pad, and the turn back at the map's edge).
#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/TerrainQueries.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kKeySpace = 0x39;
constexpr uint8_t kKeyW = 0x11, kKeyS = 0x1F, kKeyA = 0x1E, kKeyD = 0x20;
constexpr float kRollRequestPatience = 2.0f;
constexpr float kRollDegreesPerSecond = 360.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kCell = 40.0f;

#pragma pack(push, 1)
// T_FC_MOVE_ROLLING as it goes on the wire, the type included.
struct RollRequestPacket {
    // Packed so that the fields add up to 22 bytes with no gaps; the assertion below catches a
    // change of layout.
    uint16_t type;
    int16_t position[3];
    int16_t forward[3];     // x 1000
    int16_t up[3];          // x 1000
    uint8_t left;           // 1 left, 0 right
    uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(RollRequestPacket) == 22, "RollRequestPacket size");

// Clamps before the cast, since converting a float outside the 16-bit range is undefined. The
// negated first test also sends NaN to -32768.
int16_t RollShort(float v)
{
    if (!(v > -32768.0f))
        return -32768;
    if (!(v < 32767.0f))
        return 32767;
    return static_cast<int16_t>(v);
}

// The factor 0.025 is one over kCell: 95 gives cell 2 and centre 100. Truncation goes towards
// zero, so coordinates are expected to be non-negative.
float CellCentre(float coordinate)
{
    return std::trunc(coordinate * 0.025f) * kCell + 20.0f;
}

// The heading turned about the world's vertical by a yaw angle in radians (positive turns
// to the right, as the left-handed world does).
Vec3 Yawed(const Vec3& v, float angle)
{
    return Vec3TransformNormal(v, MatRotationY(angle));
}

Vec3 Turned(const Vec3& v, const Vec3& axis, float angle)
{
    return Vec3TransformNormal(v, MatRotationAxisOrIdentity(axis, angle));
}

bool LeadsFlyingFormation(const CFormationManager* formation)
{
    return formation != nullptr && formation->role == 1 && formation->ownInFlight != 0;
}

}  // namespace

void CPlayerShip::ResetRoll()
{
    rollLeft = rollRight = 0;
    rollRequestLeft = rollRequestRight = 0;
    rollTapLeft = rollTapRight = 0;
    // No double tap may be pending after a reset: the tap timers start past the window.
    tapTimerLeft = tapTimerRight = 0.5f;
    rollElapsed = rollAngle = rollSpeed = rollRequestTimer = 0.0f;
    rollActive = 0;
    incomingShotWarning = 0;
}

void CPlayerShip::ResetAim()
{
    ResetRoll();
    int width = 800, height = 600;
    if (host != nullptr)
        host->ScreenSize(&width, &height);
    mouseX = width / 2;
    mouseY = height / 2;
    mouseOffsetX = mouseOffsetY = smoothedOffsetX = smoothedOffsetY = 0;
    yawInput = 0.0f;
}

// Turns a double tap noted by RollTap into one request. The tap timers advance before any return,
// because RollTap measures the gap between taps with them even while no request may go out.
void CPlayerShip::SendRollRequest(float dt)
{
    tapTimerLeft += dt;
    tapTimerRight += dt;
    if (rollActive || rollLeft || rollRight || moveState != 0 || manualStop || stopRelease || KeyHeld(kKeySpace))
        return;
    if (host != nullptr && (host->TextEntryActive() || host->ChatMode() || host->MessageBoxOpen() ||
                            host->LeaveCountdownRunning()))
        return;
    // One request waits at a time. After more than two seconds it lapses, and a tap noted
    // meanwhile for the other side can be sent in this same call.
    if (rollRequestLeft || rollRequestRight) {
        rollRequestTimer += dt;
        if (rollRequestTimer <= kRollRequestPatience)
            return;
        // No answer: the request is given up and may be made again.
        rollRequestTimer = 0.0f;
        rollRequestLeft = rollRequestRight = 0;
    }
    uint8_t left;
    if (rollTapLeft) {
        rollRequestLeft = 1;
        left = 1;
    } else if (rollTapRight) {
        rollRequestRight = 1;
        left = 0;
    } else {
        return;
    }
    rollTapLeft = rollTapRight = 0;
    RollRequestPacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.type = T_FC_MOVE_ROLLING;
    const Vec3 upRow(worldMatrix.m[1][0], worldMatrix.m[1][1], worldMatrix.m[1][2]);
    for (int i = 0; i < 3; ++i) {
        packet.position[i] = RollShort(position[i]);
        packet.forward[i] = RollShort(direction[i] * 1000.0f);
        packet.up[i] = RollShort(upRow[i] * 1000.0f);
    }
    packet.left = left;
    if (host != nullptr)
        host->WriteFieldPacket(&packet, sizeof packet);
}

// Clears the pending request along with its timer, so SendRollRequest doesn't later treat the
// granted roll as unanswered. Mouse steering stays off until StepRoll finishes the turn.
void CPlayerShip::StartRolling(uint8_t left)
{
    if (left != 0)
        rollLeft = 1;
    else
        rollRight = 1;
    rollElapsed = 0.0f;
    rollRequestLeft = rollRequestRight = 0;
    rollRequestTimer = 0.0f;
    rollAngle = 0.0f;
    rollStart = Pos();
    mouseSteerOff = 1;
    rollActive = 1;
    // Two thirds of the speed at the start of the roll: 300 gives about 200.
    rollSpeed = speed * 0.6666667f;
    // A leader flying its formation breaks it up for the roll; the shape kept is the one
    // flown before it (the manager takes the new shape as it sends the request).
    if (LeadsFlyingFormation(formation)) {
        rollSavedFormation = formation->shape;
        formation->ChangeFlightFormation(0);
    }
}

// Returns the roll angle in radians for this frame, positive to the left and negative to the
// right. After 0.25 seconds it is 90 degrees, about 1.57. The frame that completes the circle
// returns 0 and hands steering back.
float CPlayerShip::StepRoll(float dt)
{
    if (!rollLeft && !rollRight)
        return 0.0f;
    rollElapsed += dt;
    rollAngle += dt * kRollDegreesPerSecond;
    const float a = rollAngle * kDegreesToRadians;
    if (a < kFullTurn)
        return rollLeft ? a : -a;
    // Read before the flags are cleared, since the tutorial needs the side that was rolled.
    const bool wasLeft = rollLeft != 0;
    rollLeft = rollRight = 0;
    mouseSteerOff = 0;
    rollActive = 0;
    steerYaw = 0.0f;
    if (host != nullptr && host->TutorialMode() == 1 && host->TutorialLesson() >= 5)
        host->MarkTutorialRoll(wasLeft);
    if (LeadsFlyingFormation(formation))
        formation->ChangeFlightFormation(rollSavedFormation);
    return 0.0f;
}

void CPlayerShip::SnapToCellCentre()
{
    Vec3 at = Pos();
    at.x = CellCentre(at.x);
    at.z = CellCentre(at.z);
    SetPos(at);
    // The heading becomes one of the eight cell directions: towards the centre of the cell
    // forty units ahead.
    const Vec3 forward = Dir();
    // From the centre (100, 100), heading (0.8, 0, 0.6) reaches (132, 124), whose cell centre is
    // (140, 140), so the craft faces diagonally. Heading (0.95, 0, 0.31) reaches (138, 112.4) and
    // cell centre (140, 100), so it faces straight along x.
    const Vec3 ahead = at + forward * kCell;
    const Vec3 towards(CellCentre(ahead.x) - at.x, forward.y * kCell, CellCentre(ahead.z) - at.z);
    SetDir(Vec3Normalize(towards, forward));
}

// Looks both ahead and behind, because a grid step may run backwards with the nose still forward.
void CPlayerShip::CheckGridStepBlocked(float dt)
{
    if (host == nullptr || !host->HasMapObjectMeshes())
        return;
    const float reach = dt * speed + 25.0f;
    const Vec3 forward = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    const Vec3 origins[2] = {Pos(), Pos() - forward * 5.0f};
    const Vec3 rays[2] = {forward, -forward};
    for (int i = 0; i < 2; ++i) {
        Vec3 normal;
        const float distance = host->RayMapObjects(MapObjectRay::WithMargin, origins[i], rays[i], &normal);
        // A surface facing away from the ray (its back) does not stop the step.
        if (distance <= reach && Vec3Dot(normal, rays[i]) <= 0.0f) {
            // Full progress makes StepGridManoeuvre end the step in the same call, so this check
            // has to come before its test for the end. The craft goes back to where the step
            // began.
            gridStepProgress = 1.0f;
            SetPos(gridStepStart);
            return;
        }
    }
}

int CPlayerShip::IsGridTargetOccupied()
{
    return host != nullptr && host->CharacterNear(gridStepTarget, 5.0f) ? 1 : 0;
}

// Advances the manoeuvre named by gridStepKind: 1 moves one cell, 2 and 3 turn left and right on
// the pad, 4 and 5 turn away from the map edge.
void CPlayerShip::StepGridManoeuvre(float dt)
{
    const int kind = static_cast<int>(gridStepKind);
    if (kind == 1) {
        // Progress runs from 0 to 1 in one second whatever the distance, so 0.25 puts the craft a
        // quarter of the way. The exact end position comes from SnapToCellCentre.
        SetPos(gridStepStart + (gridStepTarget - gridStepStart) * gridStepProgress);
        CheckGridStepBlocked(dt);
        gridStepProgress += dt;
        if (gridStepProgress >= 1.0f) {
            gridStepKind = 0.0f;
            gridStepProgress = 0.0f;
            gridStepActive = 0;
            SnapToCellCentre();
        }
    } else if (kind == 2 || kind == 3) {
        // Ten increments, 0.01 s apart, of 9, 8, ..., 0 degrees: 45 degrees in all.
        gridTurnTimer -= dt;
        // At most one increment is made per call, so at low frame rates the turn takes ten frames
        // rather than a tenth of a second. The first gives progress 0.1 and 9 degrees.
        if (gridTurnTimer < 0.0f) {
            gridStepProgress += 0.1f;
            gridTurnTimer = 0.01f;
            const float step = (1.0f - gridStepProgress) * 10.0f * kDegreesToRadians;
            SetDir(Vec3Normalize(Yawed(Dir(), kind == 2 ? -step : step), Dir()));
            if (gridStepProgress > 1.0f) {
                gridStepKind = 0.0f;
                gridStepProgress = 0.0f;
                gridStepActive = 0;
            }
        }
    } else if (kind == 4 || kind == 5) {
        // The axis is the craft's own up, so the same sign turns the other way in the world when
        // the craft is inverted. SteerAwayFromMapEdge swaps kinds 4 and 5 for that reason.
        const Vec3 axis = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
        if (kind == 4) {
            if (!IsAGear())
                SetDir(Vec3Normalize(Turned(Dir(), axis, -0.1f), Dir()));
            else if (!airborne)
                SetDir(Vec3Normalize(Turned(Dir(), axis, -0.08f), Dir()));
        } else {
            SetDir(Vec3Normalize(Turned(Dir(), axis, IsAGear() ? 0.08f : 0.1f), Dir()));
            gridStepProgress += dt;
            const float yaw = IsAGear() ? 0.02617994f : 0.06544985f;
            // This extra yaw fades out as progress nears 1: at 0.25, three quarters of it is
            // applied.
            SetDir(Vec3Normalize(Yawed(Dir(), yaw * (1.0f - gridStepProgress)), Dir()));
            if (gridStepProgress > 1.0f) {
                gridStepKind = 0.0f;
                gridStepProgress = 0.0f;
                gridStepActive = 0;
            }
        }
        // A craft standing still would turn without leaving the edge, so it gets some speed and a
        // braking throttle is set forward.
        if (speed <= 0.0f)
            speed = 10.0f;
        if (throttleMode == -1)
            throttleMode = 1;
    }
    // The heading has changed, so the side vector is rebuilt to stay perpendicular to it; the old
    // one is kept if the cross product vanishes.
    side = Vec3Normalize(Vec3Cross(UpVec(), Dir()), side);
    // The position report follows the manoeuvre.
    if (host != nullptr)
        host->RaiseMoveSendCountdown(5.0f);
}

void CPlayerShip::SteerAwayFromMapEdge(float dt)
{
    if (character.mapIndex >= 6000 && character.mapIndex <= 6999)
        return;
    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    if (t == nullptr)
        return;
    const int ix = TileIndexOf(position[0]), iz = TileIndexOf(position[2]);
    const int w = t->tileCountX, h = t->tileCountZ;
    if (moveState == 2 || moveState == 3) {
        pathMoveActive = 0;
        return;
    }
    if (effectState == 0 && (ix < 12 || iz < 12 || ix >= w - 11 || iz >= h - 11))
        host->ShowMapEdgeNotice();
    const Vec3 forward = Dir();
    float s;
    // The sign of s tells which turn leads inwards sooner. At the low x edge, heading +z gives s =
    // -1 and a right turn towards +x, while heading -z gives 1 and a left turn. In a corner the x
    // edges are tested first.
    if (ix < 2)
        s = -forward.z;
    else if (iz < 2)
        s = forward.x;
    else if (ix >= w - 1)
        s = forward.z;
    else if (iz >= h - 1)
        s = -forward.x;
    else {
        pathMoveActive = 0;
        return;
    }
    const bool upright = up[1] > 0.0f;
    int width = 800, height = 600;
    host->ScreenSize(&width, &height);
    int cursorX = width / 2, cursorY = height / 2;
    host->CursorPoint(&cursorX, &cursorY);
    // An eighth of the screen width, 100 pixels at 800. The cursor goes to the side of the turn
    // and keeps its height.
    const int shift = width * 100 / 800;
    if (s * 100.0f <= -1.0f) {
        gridStepKind = upright ? 5.0f : 4.0f;
        host->MoveCursorTo(width / 2 + shift, cursorY);
    } else {
        gridStepKind = upright ? 4.0f : 5.0f;
        host->MoveCursorTo(width / 2 - shift, cursorY);
    }
    StepGridManoeuvre(dt);
}

// Takes a key command at most every half second, and only on a tile whose byte14 is 1. A manoeuvre
// once begun runs on after the key is released.
void CPlayerShip::StepLandedGrid(float dt)
{
    if ((host != nullptr && host->TutorialActive()) || warpPathActive)
        return;
    gridKeyTimer -= dt;
    const bool s = KeyHeld(kKeyS), w = KeyHeld(kKeyW), a = KeyHeld(kKeyA), d = KeyHeld(kKeyD);
    const int gameState = host != nullptr ? host->GameState() : 7;
    if ((s || w || a || d) && !pathMoveActive && gameState != 8) {
        const TerrainTile* cell = CellAt(position[0], position[2]);
        tileKind = cell != nullptr ? cell->byte14 : 0;
        const bool text = host != nullptr && host->TextEntryActive();
        if (tileKind == 1 && gridKeyTimer <= 0.0f && !text) {
            gridKeyTimer = 0.5f;
            const bool idle = gridStepKind == 0.0f;
            if ((s || w) && idle) {
                // S reverses onto the cell behind without turning about; W drives onto the
                // cell ahead. Both face along the step first, then aim at the cell centre.
                const float sense = s ? -1.0f : 1.0f;
                const Vec3 at = Pos();
                const Vec3 reach = at + Dir() * (kCell * sense);
                const Vec3 first(CellCentre(reach.x), at.y, CellCentre(reach.z));
                // The first centre only settles the heading; the target is then worked out again
                // along it. For S the vector points from the cell behind to the craft, so the nose
                // stays forward while the craft backs up.
                SetDir(Vec3Normalize(s ? at - first : first - at, Dir()));
                gridStepActive = 1;
                const Vec3 again = at + Dir() * (kCell * sense);
                gridStepTarget = Vec3(CellCentre(again.x), at.y, CellCentre(again.z));
                const TerrainTile* target = CellAt(gridStepTarget.x, gridStepTarget.z);
                tileKind = target != nullptr ? target->byte14 : 0;
                // The target tile must be of the same kind and free of other characters. Otherwise
                // no step starts, though the heading set above remains.
                if (tileKind == 1 && !IsGridTargetOccupied()) {
                    gridStepKind = 1.0f;
                    gridStepStart = at;
                    gridStepProgress = 0.0f;
                }
            } else if ((a || d) && idle) {
                gridStepActive = 1;
                gridStepKind = a ? 2.0f : 3.0f;
                gridStepProgress = 0.0f;
                gridTurnTimer = 0.0f;
                // The turn thus begins from one of the eight cell directions, and its 45 degrees
                // lead to the next one.
                SnapToCellCentre();
            } else {
                gridStepActive = 0;
            }
        }
    }
    if (gridStepKind != 0.0f)
        StepGridManoeuvre(dt);
}

// Follows the forward key: 0 idle, 1 first press, 2 released, 3 pressed again in time. A second
// press 0.15 seconds after release reaches 3; after 0.25 the state has fallen back to 0 and the
// press counts as a first one.
void CPlayerShip::TrackForwardTap(float dt, int held)
{
    switch (forwardTapState) {
    case 0:
        if (held)
            forwardTapState = 1;
        break;
    case 1:
        if (held) {
            // Reached from the second call with the key held, as the first only leaves state 0.
            // The window is refilled here so that its 0.2 seconds count from the release.
            throttleMode = 1;
            forwardTapWindow = 0.2f;
        } else {
            forwardTapState = 2;
        }
        break;
    case 2:
    case 3:
        if (held) {
            forwardTapState = 3;
            forwardTapWindow = 0.2f;
        } else {
            forwardTapWindow -= dt;
            if (forwardTapWindow <= 0.0f) {
                forwardTapWindow = 0.2f;
                forwardTapState = 0;
            }
        }
        break;
    default:
        forwardTapState = 0;
        break;
    }
}

// The walking avatar's frame: lift rides, the run to a clicked point with its wall, drop
// and tile checks, the floor under its feet, the shadow quad and the orbiting camera.
#include "units/PlayerAvatar.h"

#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"

#include <cmath>

namespace {

// A float to a 16-bit word, as the request carries positions: truncated, saturating.
int16_t AvatarWord16(float v)
{
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    if (v >= 32767.0f)
        return 32767;
    return static_cast<int16_t>(v);
}

float AvatarFlatDistance(const Vec3& a, const Vec3& b)
{
    return Vec3Length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

}  // namespace

void CPlayerAvatar::SendObjectEvent(const AvatarEventObject& object)
{
    CPlayerShip* craft = Craft();
    if (craft == nullptr || craft->host == nullptr)
        return;
    AvatarObjectEventBody body{};
    body.objectNumber = static_cast<uint32_t>(object.objectNumber);
    body.x = AvatarWord16(object.position.x);
    body.y = AvatarWord16(object.position.y);
    body.z = AvatarWord16(object.position.z);
    craft->host->WriteFieldMessage(T_FC_EVENT_REQUEST_OBJECT_EVENT, &body, sizeof body);
}

// A lift moves straight up or down: only the vertical part of the way, at lift speed.
void CPlayerAvatar::StartRide(const Vec3& towards)
{
    const float dy = towards.y - position[1];
    rideVelocity = Vec3(0.0f, dy > 0.0f ? kLiftSpeed : dy < 0.0f ? -kLiftSpeed : 0.0f, 0.0f);
    SetPoseCondition(kIdleCondition);
}

void CPlayerAvatar::StepLifts(float dt)
{
    CPlayerShip* craft = Craft();
    if (host == nullptr || craft == nullptr || craft->host == nullptr || !craft->host->SceneLoaded())
        return;
    AvatarEventObject touched;
    if (!host->TouchedEventObject(craft->Pos(), 40.0f, &touched))
        return;
    if (state == 10) {
        noFloorSnap = 1;
        return;
    }
    rideTimer -= dt;
    if (rideTimer > 0.0f)
        return;
    rideTimer = 0.0f;
    const float distance = Vec3Length(touched.position - Pos());
    AvatarEventObject other;
    if (touched.eventType == 21) {
        if (rideStage == 22 && distance < 15.0f) {
            rideVelocity = Vec3();
            running = 0;
            rideTimer = 10.0f;
            SendObjectEvent(touched);
            rideStage = 0;
            state = 11;
        } else if (rideStage == 0 && host->FindEventObjectInRange(22, Pos(), 500.0f, &other)) {
            StartRide(other.position);
            rideStage = 21;
            state = 1;
        }
    } else if (touched.eventType == 22) {
        if (rideStage == 21) {
            if (position[1] >= touched.position.y) {
                state = 11;
                rideStage = -1;
                rideVelocity = Vec3();
            }
        } else if (rideStage == -1) {
            if (distance > 30.0f)
                rideStage = 0;
        } else if (rideStage == 0 && distance < 10.0f && host->FindEventObjectInRange(21, Pos(), 500.0f, &other)) {
            StartRide(other.position);
            rideStage = 22;
            state = 1;
            running = 0;
        }
    }
}

// Turns about the up axis so that forward points along the horizontal way (no turn when
// the way is already ahead); the arc cosine is clamped against rounding.
void CPlayerAvatar::TurnTowards(const Vec3& way)
{
    const Vec3 forward = Forward();
    const Vec3 w = Vec3Normalize(Vec3(way.x, 0.0f, way.z), forward);
    const float cosine = Vec3Dot(w, forward);
    if (cosine >= 1.0f)
        return;
    const float side = w.x * forward.z - w.z * forward.x;
    const float angle = side < 0.0f ? -ClampedAcos(cosine) : ClampedAcos(cosine);
    const Mat4 turn = MatRotationAxis(Up(), angle);
    SetForward(Vec3Normalize(Vec3TransformNormal(forward, turn), forward));
}

void CPlayerAvatar::StepMovement(float dt)
{
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    // The unit vectors are kept square.
    const Vec3 upAxis = Vec3Normalize(Up(), Vec3(0.0f, 1.0f, 0.0f));
    SetForward(Vec3Normalize(Forward(), Vec3(0.0f, 0.0f, 1.0f)));
    const Vec3 side = Vec3Cross(Forward(), upAxis);
    right[0] = side.x;
    right[1] = side.y;
    right[2] = side.z;
    const Vec3 start = Pos();
    const Vec3 head = start + Vec3(0.0f, kHeadHeight, 0.0f);
    if (state == 11)
        speed = 0.0f;

    // 1. Running to the target.
    if (running) {
        if (state != 13) {
            TurnTowards(walkDirection);
            bestDistance = 10000.0f;
            state = 13;
            SetPoseCondition(kRunCondition);
        } else {
            const float d = AvatarFlatDistance(target, Pos());
            if (d < 10.0f && d > 0.5f)
                TurnTowards(target - Pos());
            if (d < 0.5f || d > bestDistance) {
                StopWalking();
            } else {
                speed = GetAvatarRunSpeed(craft != nullptr ? craft->character.avatarKind : 0);
                nextPoint = Pos() + Forward() * speed;
                SetPos(Pos() + (nextPoint - Pos()) * dt);
                bestDistance = d;
            }
        }
    }

    if (state == 1) {
        // 2. Riding a lift.
        SetPos(Pos() + rideVelocity * dt);
    } else if (!noFloorSnap && craftHost != nullptr) {
        // 3. The feet onto the floor below the head.
        Vec3 normal;
        const Vec3 headNow = Pos() + Vec3(0.0f, kHeadHeight, 0.0f);
        const float h = craftHost->RayMapObjects(MapObjectRay::WithMargin, headNow, Vec3(0.0f, -1.0f, 0.0f), &normal);
        if (h < kNoRayHit && normal.y > 0.7f && h - kHeadHeight < position[1])
            position[1] -= h - kHeadHeight;
    }

    if (state == 10) {
        // 4. The end of the placement.
        state = 11;
        running = 0;
        noFloorSnap = 0;
        if (host != nullptr)
            host->SetCameraDistance(30.0f);
        if (craftHost != nullptr)
            craftHost->SetupCamera();
    } else if (state != 1 && craftHost != nullptr && craftHost->SceneLoaded()) {
        // 5. A wall ahead or a drop stops the avatar where it stood.
        Vec3 normal;
        const float wall = craftHost->RayMapObjects(MapObjectRay::WithMargin, head, Forward(), &normal);
        const bool wallHit = wall < kNoRayHit && Vec3Dot(normal, Forward()) <= 0.0f && normal.y <= 0.7f &&
                             wall < dt * speed + 7.0f;
        const Vec3 ahead = head + Forward() * 5.0f;
        const float floor = craftHost->RayMapObjects(MapObjectRay::WithMargin, ahead, Vec3(0.0f, -1.0f, 0.0f), &normal);
        // The floor more than 11.087 below the feet; no floor object at all is the terrain's.
        const bool drop = floor < kNoRayHit && floor - kHeadHeight > 11.087f;
        if ((wallHit || drop) && (running || state == 13)) {
            SetPos(Vec3(head.x, head.y - kHeadHeight, head.z));
            StopWalking();
        } else if (!drop && position[1] < start.y - 5.0f) {
            const Vec3 way = Vec3Normalize(nextPoint - Pos(), Vec3());
            SetPos(Pos() + way * dt);
            position[1] = start.y - dt * kSinkSpeed;
        }
    }

    // 6. Only town floor (walk kind 3) and shop spots (23) may be walked on.
    if (craft != nullptr && state != 1) {
        const TerrainTile* tile = craft->CellAt(position[0], position[2]);
        if (tile != nullptr) {
            const uint8_t kind = tile->byte20;
            if (kind != 3 && kind != 23 && (running || state == 13)) {
                SetPos(start);
                StopWalking();
            }
            onShopSpot = kind == 23 ? 1 : 0;
        }
    }

    // 7. The world matrix, and the craft follows.
    Mat4 scale = MatIdentity();
    scale.m[0][0] = scale.m[1][1] = scale.m[2][2] = 1.5f;
    worldMatrix = MatMultiply(scale, MatObjectWorld(Pos(), Forward(), Up()));
    nextPoint = Pos();
    FollowWithCraft();
}

void CPlayerAvatar::FollowWithCraft()
{
    CPlayerShip* craft = Craft();
    if (craft == nullptr)
        return;
    craft->SetPos(Pos());
    craft->SetDir(Forward());
    craft->SetUp(Up());
    craft->UpdateOrientationMatrix();
}

void CPlayerAvatar::StepCameraTrack(float dt)
{
    CPlayerShip* craft = Craft();
    if (craft == nullptr || craft->moveState != 1 || craft->cameraTrackActive != 1 || craft->cameraTrack == nullptr)
        return;
    craft->cameraTrack->dt = dt;
    const int ended = craft->cameraTrack->Tick();
    CinemaKey key;
    craft->cameraTrack->GetCurrentKey(&key);
    if (host != nullptr)
        host->CameraLookAt(key.position, Pos() - key.position, key.up);
    if (!ended)
        return;
    if (craft->pathEndAction == 5) {
        craft->StoreSelectSlotSummary();
        if (craft->host != nullptr)
            craft->host->SendGameEnd();
        return;
    }
    // The craft's own step, which ends a finished camera track in flight, does not run on
    // foot: the finished track (the entry sweep of a walker) is dropped here, so the camera
    // follows the avatar again and the craft stands landed beside it as the placement left it.
    craft->DropPlacedEffect();
    craft->SetState(5);
}

void CPlayerAvatar::UpdateShadow()
{
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    const Vec3 f = Forward(), r = Right();
    const Vec3 offsets[4] = {(f - r) * 6.0f, (f + r) * 6.0f, -(f + r) * 6.0f, -(f - r) * 6.0f};
    const float lift = host != nullptr && host->FloorOffsetOption() == -1 ? 6.987f : kHeadHeight;
    for (int i = 0; i < 4; ++i) {
        Vec3 corner = Pos() + offsets[i];
        if (craftHost != nullptr) {
            const Vec3 from = corner + Vec3(0.0f, kHeadHeight, 0.0f);
            Vec3 normal;
            const float h = craftHost->RayMapObjects(MapObjectRay::WithMargin, from, Vec3(0.0f, -1.0f, 0.0f), &normal);
            if (h < kNoRayHit)
                corner.y = position[1] + lift - h;
        }
        shadowCorners[i] = corner;
    }
    if (host != nullptr)
        host->WriteAvatarShadow(shadowCorners);
}

void CPlayerAvatar::UpdateCamera()
{
    visible = 1;
    if (host == nullptr)
        return;
    CPlayerShip* craft = Craft();
    float yaw = 0.0f, pitch = 0.0f;
    if (rightButtonHeld) {
        int x = 0, y = 0, width = 800, height = 600;
        if (craft != nullptr && craft->host != nullptr) {
            craft->host->CursorPoint(&x, &y);
            craft->host->ScreenSize(&width, &height);
        }
        const bool top = y <= 0, bottom = y >= height - 1, left = x <= 0, rightEdge = x >= width - 1;
        if (mouseMoved) {
            pitch = top ? 10.0f : bottom ? -10.0f : float(lastCursor[1] - y);
            yaw = left ? -10.0f : rightEdge ? 10.0f : float(x - lastCursor[0]);
            lastCursor[0] = x;
            lastCursor[1] = y;
        } else {
            // A cursor resting on an edge keeps turning the view.
            pitch = top ? 10.0f : bottom ? -10.0f : 0.0f;
            yaw = left ? -10.0f : rightEdge ? 10.0f : 0.0f;
        }
    }
    host->CameraTurnInput(yaw, pitch);
    if (running == 1 || wheelUsed || rideStage != 0)
        host->CameraOrbitAvatar(rightButtonHeld, wheelUsed, rideStage != 0 ? 1 : 0);
    const float held = host->CameraObstructedDistance();
    if (held != 0.0f && held < 10.0f)
        visible = 0;
    mouseMoved = 0;
    wheelUsed = 0;
}

// The landing approach: the request, the placement on the ground or an object below, the
// per-frame descent of the three landing kinds, and the probes for objects below and
// around the craft.
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <cmath>

namespace {

// Height the craft's origin keeps above the surface it rests on. PlaceOnGround and the kind 1
// descent both add it, so they agree on where the craft stands.
constexpr float kClearance = 7.087f;
constexpr uint32_t kWarningColour = 0xFFB4FF;

Vec3 Turn(const Vec3& v, const Vec3& axis, float angle)
{
    return Vec3TransformNormal(v, MatRotationAxis(axis, angle));
}

}  // namespace

void CPlayerShip::RequestLanding()
{
    // The tutorial flies the craft itself: no landing while a lesson runs.
    if (host != nullptr && host->TutorialMode() == 1)
        return;
    // The block runs once. A refusal breaks out instead of returning, because the formation part
    // below must run whether or not the landing goes ahead.
    do {
        if (takeoffLock > 0.0f)
            break;
        const TerrainTile* cell = CellAt(position[0], position[2]);
        const bool landable = cell != nullptr && cell->word16 != 0;
        if (!landable && !(IsAGear() && airborne))
            break;
        const int requireObject = IsAGear() && host != nullptr && host->MapHasTerrain() ? 0 : 1;
        if (!PlaceOnGround(requireObject))
            break;
        // The kind 2 descent drops a quarter of this per second: from 200 down to a spot at 80 it
        // is 120, so 30 units per second. The negated test that follows also refuses a NaN height.
        landingHeight = position[1] - landingSpot.y;
        if (!(landingHeight < 180.0f))
            break;
        if (host != nullptr && host->CameraFirstPerson()) {
            host->CameraTogglePersonView();
            firstPersonOn = 1;
        }
        gridStepKind = 0.0f;
        takeoffLock = 2.0f;
        SendMoveMessage(T_FC_MOVE_LANDING, 0, 0);
        if (IsAGear())
            SetState(4);
    } while (false);
    if (host != nullptr && host->IsFormationFlight()) {
        SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
        host->LeaveFormationFlight();
        host->AddSystemMessage("Out of formation flight.", kWarningColour, 0);
    }
}

// Fills the landing fields that StepLandingApproach flies to. When requireObject is 1 and nothing
// lies below, it returns 0 with landingSpot and landingDirection already overwritten, so callers
// can't count on the old values.
int CPlayerShip::PlaceOnGround(int requireObject)
{
    if ((host == nullptr || !host->MapHasTerrain()) && !objectCollisionOn)
        return 0;
    landingSpot = Pos();
    landingDirection = Vec3Normalize(Vec3(direction[0], 0.0f, direction[2]), Vec3(0, 0, 1));
    float objectTop = -10000.0f;
    const float hit = host != nullptr
                          ? host->RayMapObjects(MapObjectRay::NonBuilding, Pos(), Vec3(0, -1, 0), nullptr)
                          : kNoRayHit;
    if (hit < kNoRayHit)
        objectTop = position[1] - hit;
    else if (requireObject == 1)
        return 0;
    const float ground = GroundHeightAt(Pos());
    // The higher surface wins, and the -10000 start leaves the ground in charge when no object was
    // hit. At height 150 with a hit 40 below and ground at 90, the object top is 110 and the spot
    // 117.087.
    landingSpot.y = std::fmax(ground, objectTop) + kClearance;
    sinkFactor = 0.0f;
    return 1;
}

// Turns heading and up together by the remaining angle times dt, so the turn slows as it closes
// in: 1 radian at dt 0.02 turns 0.02. Under 0.01 radian the rest is taken at once. The target must
// have unit length for the arc cosine to give the angle.
void CPlayerShip::TurnTowards(const Vec3& target, float dt)
{
    Vec3 dir = Dir(), upv = UpVec();
    const float angle = ClampedAcos(Vec3Dot(target, dir));
    const Vec3 axis = Vec3Cross(dir, target);
    // Parallel or opposite vectors leave no usable axis in their cross product, so the turn is
    // skipped.
    if (angle > 0.0f && Vec3Length(axis) > 1e-6f) {
        const float step = angle > 0.01f ? angle * dt : angle;
        dir = Turn(dir, axis, step);
        upv = Turn(upv, axis, step);
    }
    // The upright up vector: perpendicular to the new direction in its vertical plane.
    const Vec3 horizontalSide = Vec3Cross(Vec3(0, 1, 0), dir);
    const Vec3 upright = Vec3Normalize(Vec3Cross(dir, horizontalSide), Vec3(0, 1, 0));
    const float roll = ClampedAcos(Vec3Dot(upv, upright));
    const Vec3 rollAxis = Vec3Cross(upv, upright);
    if (roll > 0.0f && Vec3Length(rollAxis) > 1e-6f)
        upv = Turn(upv, rollAxis, roll > 0.01f ? roll * dt : roll);
    SetDir(Vec3Normalize(dir, Dir()));
    SetUp(Vec3Normalize(upv, UpVec()));
}

// Returns 1 once the approach is over and 0 while it needs more frames. Kind 1 sinks while flying
// on, kind 2 circles down, and other values fly to landingSpot.
int CPlayerShip::StepLandingApproach(uint8_t kind, float dt)
{
    if (kind == 1) {
        if (bankFactor > 0.0f)
            bankFactor = std::fmax(0.0f, bankFactor - dt * 0.5f);
        if (speed < 0.0f)
            speed = 0.0f;
        LevelOut(dt, true);
        UpdateFlightAttitude(dt, 0);
        SetPos(Pos() + Dir() * (speed * dt));
        // PlaceOnGround zeroes this factor; it grows to 1 in about a second, easing the sink in up
        // to 50 units per second.
        if (sinkFactor < 1.0f)
            sinkFactor += dt;
        position[1] -= dt * sinkFactor * 50.0f;
        float surface = 0.0f;
        const float hit = objectCollisionOn && host != nullptr
                              ? host->RayMapObjects(MapObjectRay::WithMargin, Pos(), Vec3(0, -1, 0), nullptr)
                              : kNoRayHit;
        if (hit < kNoRayHit)
            surface = position[1] - hit;
        else
            surface = GroundHeightAt(Pos());
        if (position[1] <= surface + kClearance) {
            position[1] = surface + kClearance;
            SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
            SetState(5);
            return 1;
        }
        return 0;
    }
    if (kind == 2) {
        LevelOut(dt, true);
        if (landingTimer > 0.0f)
            landingTimer -= dt;
        // While the timer runs, the craft circles a quarter turn per second at 100 units per
        // second and loses height. Reaching the spot's height ends the timer early, and the next
        // frame goes on to the final settling.
        if (landingTimer > 0.0f) {
            const Vec3 axis = worldUp.y != 0.0f ? worldUp : Vec3(0, 1, 0);
            const float quarter = dt * 1.5707964f;
            const Vec3 f = Turn(Vec3Normalize(Vec3(direction[0], 0.0f, direction[2]), Vec3(0, 0, 1)), axis, quarter);
            SetDir(Turn(Dir(), axis, quarter));
            SetUp(Turn(UpVec(), axis, quarter));
            SetPos(Pos() + f * (100.0f * dt));
            if (position[1] > landingSpot.y) {
                position[1] -= landingHeight * 0.25f * dt;
                if (position[1] < landingSpot.y) {
                    position[1] = landingSpot.y;
                    landingTimer = 0.0f;
                }
            }
            const float angle = ClampedAcos(Vec3Dot(f, Dir()));
            const Vec3 pull = Vec3Cross(Dir(), f);
            if (angle != 0.0f && Vec3Length(pull) > 1e-6f) {
                SetDir(Turn(Dir(), pull, angle * dt));
                SetUp(Turn(UpVec(), pull, angle * dt));
            }
            return 0;
        }
        if (position[1] <= landingSpot.y + 5.0f) {
            position[1] = landingSpot.y;
            SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
            SetState(5);
            speed = 100.0f;
            return 1;
        }
        SetPos(Pos() + (landingSpot - Pos()) * (0.5f * dt));
        TurnTowards(landingDirection, dt);
        return 0;
    }
    // Kind 0: the scripted spot.
    LevelOut(dt, true);
    const float sideY = Vec3Cross(UpVec(), Dir()).y;
    // Position and heading must both have arrived first, because PlaceOnGround replaces
    // landingSpot and landingDirection with values taken from the craft itself.
    if (Vec3Length(landingSpot - Pos()) < 0.5f && ClampedAcos(Vec3Dot(landingDirection, Dir())) < 0.01f &&
        sideY < 0.01f) {
        const TerrainTile* cell = CellAt(position[0], position[2]);
        if (cell != nullptr && cell->word16 != 0 && PlaceOnGround(1)) {
            takeoffLock = 2.0f;
            SendMoveMessage(T_FC_MOVE_LANDING, 0, 0);
        }
        return 1;
    }
    const Vec3 flat(landingSpot.x - position[0], 0.0f, landingSpot.z - position[2]);
    const float horizontal = Vec3Length(flat);
    if (horizontal > 0.5f) {
        const Vec3 h = Vec3Normalize(flat, Vec3(0, 0, 1));
        // The craft aims 20 units above the spot while crossing. With the spot at 100 and the
        // craft at 105, dy is 15 and it only climbs; from just above 110 it also moves sideways.
        const float dy = landingSpot.y + 20.0f - position[1];
        if (dy < 10.0f) {
            position[0] += cruiseSpeed * h.x * dt;
            position[2] += cruiseSpeed * h.z * dt;
        }
        position[1] += dy * dt;
        const float after = Vec3Length(Vec3(landingSpot.x - position[0], 0.0f, landingSpot.z - position[2]));
        // Ending farther away than before means the step overshot: with 3 units left, a step of 8
        // ends 5 beyond, so the craft is put on the spot.
        if (after > horizontal) {
            position[0] = landingSpot.x;
            position[2] = landingSpot.z;
        }
        TurnTowards(h, dt);
        return 0;
    }
    position[1] += (landingSpot.y - position[1]) * dt * 0.5f;
    TurnTowards(landingDirection, dt);
    return 0;
}

void CPlayerShip::ProbeObjectBelow()
{
    if (host == nullptr || !host->SceneLoaded())
        return;
    const Vec3 down = -Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    // The ray follows the craft's own down, not the world's. PlaceOnGround and the kind 1 descent
    // read this flag, which keeps its old value while no scene is loaded.
    objectCollisionOn = host->RayMapObjects(MapObjectRay::WithMargin, Pos(), down, nullptr) < kNoRayHit ? 1 : 0;
}

int CPlayerShip::TestCollisionRays(float dt)
{
    if (host == nullptr || !host->SceneLoaded())
        return 0;
    const Vec3 dir = Dir(), upv = UpVec();
    const Vec3 rays[6] = {dir, -dir, side, -side, upv, -upv};
    // The reach ahead grows by this frame's travel and the reach behind shrinks by it: speed 200
    // at dt 0.02 gives 14 and 6.
    const float lengths[6] = {speed * dt + 10.0f, 10.0f - speed * dt, 10.0f, 10.0f, 5.0f, 5.0f};
    for (int i = 0; i < 6; ++i)
        if (host->RayMapObjects(MapObjectRay::Any, Pos(), rays[i], nullptr) < lengths[i])
            return 1;
    return 0;
}

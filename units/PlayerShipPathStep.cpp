// One frame of the craft on its path track: the pose from the track's current key, the
// camera from the camera track, and the guards that end a path against the terrain, the
// map objects, the map edge and blocked cells. Also the scripted state's track step, in
// which a camera track alone may run (the game entry's sweep, the leave flight).
#include "units/PlayerShip.h"

#include "units/SkillManager.h"
#include "world/CinemaTrack.h"

namespace {

constexpr int kWarpObjectPath = 1000002;
constexpr int kWarpGatePath = 1000003;
constexpr int kCityTakeOffPath = 1000004;
constexpr int kContactSpark = 1100001;
constexpr float kCellSize = 40.0f;

}  // namespace

// The camera from the camera track's current key, looking at the craft.
void CPlayerShip::FollowCameraTrack(float dt, bool lookAtCraft)
{
    if (cameraTrack == nullptr || cameraTrackActive != 1)
        return;
    cameraTrack->dt = dt;
    const int ended = cameraTrack->Tick();
    CinemaKey key;
    cameraTrack->GetCurrentKey(&key);
    const Vec3 look = lookAtCraft ? Pos() - key.position : key.heading;
    if (host != nullptr)
        host->CameraSetLookAt(key.position, Vec3Normalize(look, Vec3(0, 0, 1)), Vec3Normalize(key.up, Vec3(0, 1, 0)));
    lastCameraTrackEnded = ended;
}

// The world matrix of the path's look mode: mode 1 looks at the aim point (and forward
// follows it), mode 2 looks from the position towards position - forward.
void CPlayerShip::OrientOnPath(int lookMode)
{
    const Vec3 pos = Pos();
    const Vec3 upVector = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    Vec3 at;
    if (lookMode == 1) {
        const Vec3 toAim = pathAimPoint - pos;
        SetDir(Vec3Normalize(toAim, Dir()));
        at = pos + Dir();
    } else {
        at = pos - Dir();
    }
    // A look along the up vector has no side: the previous matrix stays.
    if (Vec3LengthSq(Vec3Cross(at - pos, upVector)) <= 1e-12f)
        return;
    Mat4 world;
    if (!MatInverse(MatLookAtLH(pos, at, upVector), &world))
        return;
    SetWorldMatrix(world);
    side = Vec3(world.m[0][0], world.m[0][1], world.m[0][2]);
}

// Step 7's probes and rays: true when the path touched the ground or a map object.
bool CPlayerShip::PathTouchesWorld(const Vec3& oldPosition)
{
    const Vec3 pos = Pos(), fwd = Dir();
    const Vec3 probes[4] = {pos + fwd * 8.0f, pos - fwd * 3.0f, pos - side * 7.0f, pos + side * 7.0f};
    for (const Vec3& probe : probes) {
        if (GroundHeightAt(probe) > probe.y) {
            if (host != nullptr)
                host->AddEffectAt(kContactSpark, probe);
            return true;
        }
    }
    if (host == nullptr)
        return false;
    const Vec3 upVector = UpVec();
    const float moved = Vec3Length(pos - oldPosition);
    const Vec3 rays[6] = {fwd, -fwd, -side, side, upVector, -upVector};
    const float lengths[6] = {moved + 10.0f, moved + 10.0f, moved + 10.0f, moved + 10.0f, moved + 5.0f, moved + 5.0f};
    return host->RayMapObjectsAroundShip(pos, rays, lengths) < kNoRayHit;
}

void CPlayerShip::StepPathTrack(float dt)
{
    boostTimer = 10.0f;
    // The path's kind as the frame began decides the guard: a warp path that ends this
    // frame (inside its gate) still passes.
    const int runningPath = effectState;
    int lookMode = 2;
    Vec3 oldPosition = Pos();
    if (pathTrack != nullptr) {
        lookMode = pathTrack->LookMode();
        CinemaKey key;
        const int ended = TickPathTrackPose(dt, &key);
        speed = key.speed;
        FollowCameraTrack(dt, true);
        if (ended) {
            EndTracks();
            warpPathStage = 0;
        }
    }

    // The warp path's own stages need no guard against the world.
    bool guard = false;
    if (warpPathStage == 0) {
        warpPathNextIndex = 0;
    } else if (warpPathStage == 1) {
        warpPathNextIndex = 0;
        guard = true;
    } else if (warpPathStage >= 2 && warpPathStage <= 4) {
        guard = true;
    }

    OrientOnPath(lookMode);

    if (skills != nullptr && skills->IsSpecialChargeRunning()) {
        throttleMode = 2;
        SyncThrottleCondition();
    }

    PlaceWeaponMountPoints();
    if (IsAGear())
        weaponVelocity = Dir();

    if (runningPath != kWarpObjectPath && runningPath != kWarpGatePath && !guard && PathTouchesWorld(oldPosition)) {
        EndTracks();
        warpPathActive = 0;
        SetPos(oldPosition);
    }

    if (effectState == kWarpObjectPath && Vec3Length(Pos() - warpPathStart) > warpPathDistance) {
        warpPathDistance = 0.0f;
        EndTracks();
        warpPathActive = 0;
    }

    const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
    if (t != nullptr) {
        const float maxX = t->tileCountX * kCellSize, maxZ = t->tileCountZ * kCellSize;
        if (position[0] < 0.0f || position[0] > maxX || position[2] < 0.0f || position[2] > maxZ) {
            EndTracks();
            SetPos(oldPosition);
        }
    }

    const TerrainTile* cell = CellAt(position[0], position[2]);
    tileKind = cell != nullptr ? cell->byte14 : 0;
    if (tileKind == 2) {
        EndTracks();
        SetPos(oldPosition);
    }
    // The matrix follows a restored position; the body-condition set takes it and is
    // advanced by the tick's pose refresh that follows.
    worldMatrix.m[3][0] = position[0];
    worldMatrix.m[3][1] = position[1];
    worldMatrix.m[3][2] = position[2];
    // The city take-off's climb has ended (its track ran out or a guard cut it short): the
    // warp it was started for goes out now.
    if (runningPath == kCityTakeOffPath && effectState != kCityTakeOffPath && host != nullptr)
        host->RequestDeparture(pendingDeparture);
}

// One step of the path track: the craft takes the pose of the track's current key and
// aims at its aim point. A zero or broken vector keeps the previous one. Reports whether
// the track ended with this step.
int CPlayerShip::TickPathTrackPose(float dt, CinemaKey* key)
{
    pathTrack->dt = dt;
    const int ended = pathTrack->Tick();
    pathTrack->GetCurrentKey(key);
    SetPos(key->position);
    SetDir(Vec3Normalize(key->heading, Dir()));
    SetUp(Vec3Normalize(key->up, UpVec()));
    pathAimPoint = key->extra;
    return ended;
}

// The scripted state: the path track (when one runs without the path move) moves the
// craft, the camera track the camera along its own direction; the end of the track that
// leads (the path, or the camera track alone) runs the path end action once: the ended
// track stops there, so the action (a game end among them) is not repeated next frame.
void CPlayerShip::StepScriptedPath(float dt)
{
    lastCameraTrackEnded = 0;
    if (pathTrack != nullptr) {
        CinemaKey key;
        const int ended = TickPathTrackPose(dt, &key);
        SetWorldMatrix(MatObjectWorld(Pos(), Dir(), UpVec()));
        FollowCameraTrack(dt, false);
        if (ended) {
            delete pathTrack;
            pathTrack = nullptr;
            RunPathEndAction();
        }
        return;
    }
    if (cameraTrack == nullptr || cameraTrackActive != 1)
        return;
    FollowCameraTrack(dt, false);
    if (lastCameraTrackEnded) {
        cameraTrackActive = 0;
        RunPathEndAction();
    }
}

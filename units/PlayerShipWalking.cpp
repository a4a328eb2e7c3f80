// The walking gear on the ground: it turns with A/D, drives with W/S, hovers ten units
// over the terrain and the map objects, slides off steep slopes, reports the cells that
// fire landing events and takes off with C or space.
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/TerrainQueries.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint8_t kKeyA = 0x1E, kKeyD = 0x20, kKeyW = 0x11, kKeyS = 0x1F, kKeySpace = 0x39, kKeyC = 0x2E;
// The least height kept when sinking towards the ground, the distance at which an object below
// carries the craft, and the tolerance of the landing test.
constexpr float kClearance = 7.087f;

Vec3 Turn(const Vec3& v, const Vec3& axis, float angle)
{
    return Vec3TransformNormal(v, MatRotationAxis(axis, angle));
}

}  // namespace

// One ground frame, in a fixed order: keys set the heading, UpdateFlightAttitude runs, the slope
// may redirect nextPosition, and MoveByNext then carries out the move. Hovering, tilting and
// collisions correct the result, and the cell events come last so that they report the corrected
// position. Take-off and state 9 leave before any movement.
void CPlayerShip::IntegrateMovement(float dt)
{
    const Vec3 at = Pos();
    // 1. State and fuel.
    if (moveState == 0 || moveState == 5) {
        // State 5, as set by LandAtOnce, is turned into 0 here on the next ground frame.
        SetState(0);
        cameraTrackActive = 0;
        mouseSteerOff = 0;
        if (character.ep <= 0.0f) {
            speed = 0.0f;
            if (host != nullptr)
                host->AddMessageBox("Warped to the city due to fuel loss.", 84, 0, 0);
            // With state 9 set, later frames take the other branch, so the message box is not
            // raised again. This frame still handles the keys but stops before the movement.
            SetState(9);
        }
        rollLeft = rollRight = rollRequestLeft = rollRequestRight = 0;
        bankAngle = 0.0f;
    } else {
        airborne = 1;
        if (character.ep <= 0.0f) {
            if (host != nullptr)
                host->StopSound(91);
            airborne = 0;
        }
    }
    // 2.
    Vec3 dir = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    Vec3 upv = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    // With up (0,1,0) and heading (0,0,1) this gives (1,0,0). If the two are parallel the cross
    // product vanishes and the previous side is kept.
    side = Vec3Normalize(Vec3Cross(upv, dir), side);
    // 3. Keys.
    const bool text = host != nullptr && host->TextEntryActive();
    const bool chat = host != nullptr && host->ChatMode();
    const int gameState = host != nullptr ? host->GameState() : 7;
    const bool keysAllowed =
        !inputBlocked && !chat && !text && !pathMoveActive && skillMode != 2 && gameState != 8 && TutorialReached(2);
    if (keysAllowed) {
        throttleMode = 1;
        // The turn rate is one radian per second. A letter key and its arrow count once together,
        // and opposite keys cancel out.
        float turn = 0.0f;
        if (KeyHeld(kKeyD) || keyRightHeld)
            turn += dt;
        if (KeyHeld(kKeyA) || keyLeftHeld)
            turn -= dt;
        if (turn != 0.0f) {
            dir = Turn(dir, upv, turn);
            upv = Turn(upv, upv, turn);
        }
        const bool forward = KeyHeld(kKeyW) || keyUpHeld;
        // Called with 0 as well, so that the tap tracking sees the key released.
        TrackForwardTap(dt, forward ? 1 : 0);
        const bool driving = forward || KeyHeld(kKeyS) || (keyDownHeld && !gridStepActive);
        // The driving sound starts only from a standstill, not on every frame a key is held.
        if (driving && speed == 0.0f && host != nullptr)
            host->PlaySound(91, &at);
        // Driving uncloaks: the cloak's skills end.
        if (driving && visibilityMode != 0 && skills != nullptr)
            skills->CancelSkillsByCode(172);
    } else if (throttleMode != -1) {
        // Blocked keys drop the throttle mode to 0, but a mode of -1 is left alone.
        throttleMode = 0;
    }
    SetDir(dir);
    SetUp(upv);
    // 4. Take-off.
    const uint16_t map = character.mapIndex;
    if (map != 2001 && map != 2002 && !inputBlocked && !text && !pathMoveActive && skillMode != 2 &&
        character.ep > 0.0f && (KeyHeld(kKeyC) || KeyHeld(kKeySpace))) {
        if (host != nullptr)
            host->CloseAllPanels();
        // The panels are closed even when the take-off lock or a running lesson then refuses the
        // take-off.
        if (takeoffLock <= 0.0f && TutorialLessonNow() == -1) {
            TakeOffFromGround();
            return;
        }
    }
    if (moveState == 9)
        return;
    // 6.
    UpdateFlightAttitude(dt, 0);
    yawInput = 0.0f;
    // 7. Ground probes.
    const Vec3 probes[4] = {Pos() + Dir() * 6.0f, Pos() - Dir() * 3.0f, Pos() - side * 6.0f, Pos() + side * 6.0f};
    bool touched = false;
    for (const Vec3& probe : probes) {
        // Cleared before each query so that a touch at one probe is not counted for the next.
        groundTouch = 0;
        GroundHeightAt(probe);
        if (groundTouch) {
            touched = true;
            if (host != nullptr)
                host->AddSpark(probe, false);
        }
    }
    // 8. The ground below: terrain, or an object on top of it.
    groundTouch = 0;
    float g = GroundHeightAt(Pos());
    if (objectCollisionOn && host != nullptr) {
        const float hit =
            host->RayMapObjects(MapObjectRay::Any, Pos() - Vec3(0, 1, 0), Vec3(0, -1, 0), nullptr);
        // The ray starts one unit below the craft, hence the extra 1. At height 50 a hit at 12
        // puts the object's top at 37, which wins over terrain at 30.
        if (hit < kNoRayHit)
            g = std::fmax(g, position[1] - 1.0f - hit);
    }
    // 9. Sliding off a steep slope.
    if (position[1] - g < 5.0f && slopeClass == 0 && (position[1] < nextPosition.y || touched)) {
        // The horizontal part of the ground normal points downhill; on level ground it is zero and
        // pushes nowhere.
        const Vec3 h = Vec3Normalize(Vec3(groundNormal.x, 0.0f, groundNormal.z), Vec3(0, 0, 0));
        // The heading keeps most of the weight, so it bends gradually: with dt 0.02 the downward
        // pull is 2 against 20, a dip of about six degrees.
        SetDir(Vec3Normalize(Dir() * 20.0f + h - worldUp * (100.0f * dt), Dir()));
        const Vec3 s = Vec3Normalize(h * 1.5f + Dir(), Dir());
        // The length of the planned step is kept, so driving forward on a slope changes the
        // direction of the step and not its size.
        const float l = Vec3Length(nextPosition - Pos());
        if (speed > 0.0f)
            nextPosition = Pos() + s * l;
        else {
            // Standing or reversing, the craft is thrown downhill instead: the step is twenty
            // times as long and the speed changes sign, -10 becoming 8.
            speed *= -0.8f;
            nextPosition = Pos() + s * (20.0f * l);
        }
        turnRate *= -0.3f;
    }
    // 10.
    MoveByNext(dt);
    // 11. Hover ten units above the ground.
    const float e = position[1] - g - 10.0f;
    if (e > 0.2f)
        position[1] = std::fmax(position[1] - std::fmin(e, 10.0f) * dt * 5.0f, g + kClearance);
    else if (e < -0.2f)
        position[1] += std::fmin(-e, 10.0f) * dt * 10.0f;
    // 12. The up vector follows the ground.
    Vec3 target = UpVec();
    {
        // Three points around the craft, raised by five units so that the downward search starts
        // above the ground, span the plane the craft should stand on.
        const Vec3 lift = Pos() + UpVec() * 5.0f;
        const Vec3 samples[3] = {lift + Dir() * 6.0f, lift + side * 6.0f, lift - side * 6.0f};
        Vec3 ground[3];
        bool usable = true;
        const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
        for (int i = 0; i < 3; ++i) {
            const Vec3& p = samples[i];
            const float objectHit =
                host != nullptr ? host->RayMapObjects(MapObjectRay::WithMargin, p, -worldUp, nullptr) : kNoRayHit;
            // A miss puts this point far below, so the terrain wins the comparison further down.
            const Vec3 h = p - worldUp * objectHit;
            bool terrainHit = false;
            Vec3 tpoint;
            if (t != nullptr && host->MapHasTerrain()) {
                float height = 0.0f;
                WorldVec3 n;
                if (GroundOnGrid(*t, p.x, p.y, p.z, &height, &n) == GroundHit::Hit) {
                    tpoint = Vec3(p.x, height, p.z);
                    // Over blocked water the surface counts as the ground, not the bed beneath it.
                    if (tpoint.y < host->WaterLevel() && IsPositionBlocked(tpoint))
                        tpoint.y = host->WaterLevel();
                    terrainHit = true;
                }
            }
            if (terrainHit)
                ground[i] = h.y < tpoint.y ? tpoint : h;
            else if (objectHit < kNoRayHit)
                ground[i] = h;
            else
                usable = false;
        }
        // All three points are needed, and a height step above 50 from the second point to either
        // other one counts as an edge and not a slope; the cast lets 50.9 pass. Otherwise the
        // craft keeps its present up vector.
        if (usable && !(static_cast<int>(std::fabs(ground[0].y - ground[1].y)) > 50 ||
                        static_cast<int>(std::fabs(ground[1].y - ground[2].y)) > 50))
            target = Vec3Normalize(Vec3Cross(ground[2] - ground[1], ground[0] - ground[1]), UpVec());
        if (target.y < 0.0f)
            target = -target;
    }
    bool resting = false;
    if (objectCollisionOn && host != nullptr) {
        const float t = host->RayMapObjects(MapObjectRay::Any, Pos(), -worldUp, nullptr);
        // An object nearer than the clearance lifts the craft: at distance 5 it rises by 2.087.
        // Setting g to the new height marks it as standing there, which also lets the landing test
        // below succeed.
        if (t <= kClearance && position[1] - t > g) {
            position[1] += kClearance - t;
            g = position[1];
            resting = true;
        }
    }
    // More than 17.087 units above the ground the slope no longer matters and the craft rights
    // itself.
    if (!resting && position[1] - g > 10.0f + kClearance)
        target = Vec3(0, 1, 0);
    // Only the fraction dt of the difference is applied, 2 percent in a frame of 0.02 s, so the
    // craft tilts smoothly over uneven ground.
    SetUp(Vec3Normalize(UpVec() + (target - UpVec()) * dt, UpVec()));
    // 13. - 14.
    CollideWithObjects(dt);
    ClampToMapBounds();
    ApplyBlockedCell(dt);
    UpdateOrientationMatrix();
    // 15. Cell events.
    const TerrainTile* cell = CellAt(position[0], position[2]);
    const TerrainTile* stored = CellAt(cellX * 40.0f, cellZ * 40.0f);
    const uint8_t area = cell != nullptr ? cell->byte20 : 0;
    const uint8_t storedArea = stored != nullptr ? stored->byte20 : 0;
    // The application's last reported position follows the position before each report,
    // so the next periodic report measures from where the event fired.
    if (area != storedArea && (area == 3 || area == 4)) {
        if (host != nullptr)
            host->SetLastSentPosition(Pos());
        cellEventCooldown = 0.01f;
        SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
    } else if (cell != nullptr && cell->word16 != 0) {
        // The normal hover height of ten is above this limit, so the craft has to be lower or
        // carried by an object. The cooldown set by an area event runs down only over cells with
        // neither event, so it also holds this report back until the craft has crossed such a
        // cell.
        if (!(bodyCondition & 0x4) && cellEventCooldown <= 0.0f && position[1] <= g + kClearance) {
            if (host != nullptr)
                host->SetLastSentPosition(Pos());
            SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
        }
    } else {
        cellEventCooldown -= dt;
    }
    // 16. The weapon aim: the ground aim while the skill mode holds it, else the cursor
    // ray; a steer lock points the weapons where the gear faces.
    if (skillMode == 2)
        UpdateGroundWeaponAim();
    else
        weaponVelocity = aimDirection;
    if (steerLock)
        weaponVelocity = Dir();
}

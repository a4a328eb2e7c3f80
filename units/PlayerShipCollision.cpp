// The craft against the terrain, the solid map objects and the monsters around it: pushed
// back along the surface normal, turned away from it, slowed to a fixed collision speed,
// the camera shaken and damage claimed at most once per cool-down.
#include "core/app/FrameRequests.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t kWarningColour = 0xFFB4FF;
constexpr uint8_t kMonsterCollision = 3;

void LeaveFormationAfterCollision(CPlayerShip& ship)
{
    if (ship.host == nullptr || !ship.host->IsFormationFlight())
        return;
    ship.SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
    ship.host->LeaveFormationFlight();
    ship.host->AddSystemMessage("You have been removed from the formation flight due to a collision.", kWarningColour,
                                0);
}

// The collision damage claim for a monster: written directly, with the monster's client
// index in the first field.
void ClaimMonsterCollision(CPlayerShip& ship, int32_t monster)
{
    uint8_t packet[2 + 6] = {};
    packet[0] = uint8_t(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE & 0xFF);
    packet[1] = uint8_t(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE >> 8);
    const uint16_t index = uint16_t(monster);
    const uint16_t speed = uint16_t(TruncateToWire16(ship.speed - ship.gravitySpeed));
    packet[2] = uint8_t(index & 0xFF);
    packet[3] = uint8_t(index >> 8);
    packet[4] = uint8_t(speed & 0xFF);
    packet[5] = uint8_t(speed >> 8);
    packet[6] = kMonsterCollision;
    ship.host->WriteFieldPacket(packet, sizeof packet);
}

}  // namespace

void CPlayerShip::CollideWithTerrain(float dt)
{
    if (host == nullptr || !host->MapHasTerrain())
        return;
    const Vec3 dir = Dir(), upv = UpVec();
    const Vec3 matrixSide(worldMatrix.m[0][0], worldMatrix.m[0][1], worldMatrix.m[0][2]);
    const Vec3 probes[6] = {Pos() + dir * 8.0f,        Pos() - dir * 3.0f,       Pos() - matrixSide * 7.0f,
                            Pos() + matrixSide * 7.0f, Pos() - upv * 7.087f,     Pos() + upv * 7.087f};
    bool hit = false;
    for (int i = 0; i < 6; ++i) {
        groundTouch = 0;
        GroundHeightAt(probes[i]);
        if (!groundTouch)
            continue;
        hit = true;
        const Vec3 n = groundNormal;
        host->AddSpark(probes[i], true);
        const float push = i == 0 ? speed * 0.5f : 5.0f;
        SetPos(Pos() + n * (push * dt));
        Vec3 reflected;
        Vec3Reflect(&reflected, Dir(), n, up[1] >= 0.0f);
        SetDir(reflected);
    }
    if (!hit)
        return;
    speed = std::fmax(minSpeed, 60.0f);
    host->CameraShake();
    if (collisionDamageCooldown < 0.0f && character.hp > 0.0f && character.level > 5 && speed != 0.0f) {
        SendMoveMessage(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE, 0, 0);
        collisionDamageCooldown = 0.5f;
    }
    LeaveFormationAfterCollision(*this);
}

void CPlayerShip::ObjectResponse(const Vec3& normal, float approach, float dt)
{
    if (character.level > 5 && collisionDamageCooldown < 0.0f && speed != 0.0f) {
        SendMoveMessage(T_FC_CHARACTER_APPLY_COLLISION_DAMAGE, 1, 0);
        collisionDamageCooldown = 1.0f;
    }
    speed = std::fmax(minSpeed, airborne ? 60.0f : 20.0f);
    if (host != nullptr) {
        host->CameraShake();
        host->CameraCollisionJolt();
    }
    SetPos(previousPosition + normal * (speed * 0.5f * dt));
    if (position[1] <= AltitudeLimit()) {
        SetDir(Vec3Normalize(Dir() + normal * (2.0f * approach), Dir()));
    } else {
        // Above the altitude limit the craft turns towards a point near the map centre,
        // seen from the craft and kept level.
        const TerrainData* t = host != nullptr ? host->Terrain() : nullptr;
        const float cx = t != nullptr ? t->tileCountX * 20.0f + static_cast<float>(std::rand() % 100) : 0.0f;
        const float cz = t != nullptr ? t->tileCountZ * 20.0f + static_cast<float>(std::rand() % 100) : 0.0f;
        Vec3 toCentre = Vec3(cx, 0.0f, cz) - Pos();
        toCentre.y = 0.0f;
        SetDir(Vec3Normalize(toCentre, Dir()));
    }
    side = Vec3Normalize(Vec3Cross(UpVec(), Dir()), side);
    SetUp(Vec3Normalize(Vec3Cross(Dir(), side), UpVec()));
    if (host != nullptr) {
        host->AddSpark(Pos() + Dir() * 8.0f, false);
        host->CenterCursor();
        LeaveFormationAfterCollision(*this);
    }
    if (stopRelease)
        ResetControlState();
}

void CPlayerShip::MonsterResponse(const Vec3& normal, float distance, int32_t monster, float dt)
{
    if (collisionDamageCooldown < 0.0f) {
        ClaimMonsterCollision(*this, monster);
        collisionDamageCooldown = 1.0f;
        speed = std::fmax(minSpeed, 30.0f);
        host->CameraShake();
        host->CameraCollisionJolt();
    }
    // Pushed back only by a far hit; turned away from the monster by the hit's distance.
    const float push = 0.01f * distance;
    if (push > 1.0f)
        SetPos(previousPosition + normal * (speed * 0.5f * dt));
    SetDir(Vec3Normalize(Dir() + normal * push, Dir()));
    side = Vec3Normalize(Vec3Cross(UpVec(), Dir()), side);
    SetUp(Vec3Normalize(Vec3Cross(Dir(), side), UpVec()));
    host->AddSpark(Pos(), false);
    host->CenterCursor();
    LeaveFormationAfterCollision(*this);
    if (stopRelease)
        ResetControlState();
}

int CPlayerShip::SweepObjectCollision(const Vec3& from, const Vec3& to, float dt)
{
    if (host == nullptr || !host->SceneLoaded())
        return 0;
    const Vec3 move = to - from;
    const float moved = Vec3Length(move);
    if (!(moved > 0.0f))
        return 0;
    const Vec3 dir = move * (1.0f / moved);
    Vec3 normal(0, 1, 0);
    const float hit = host->RayMapObjects(MapObjectRay::Any, from, dir, &normal);
    if (!(hit < moved))
        return 0;
    ObjectResponse(normal, Vec3Dot(normal, -dir), dt);
    return 1;
}

void CPlayerShip::CollideWithObjects(float dt)
{
    if (previousPosition.x != -1.0f || previousPosition.y != -1.0f || previousPosition.z != -1.0f)
        if (SweepObjectCollision(previousPosition, Pos(), dt))
            return;
    if (host == nullptr || !host->SceneLoaded())
        return;
    const Vec3 dir = Dir(), upv = UpVec();
    const Vec3 rays[6] = {dir, -dir, side, -side, upv, -upv};
    const float lengths[6] = {dt * speed + 10.0f, 10.0f - dt * speed, 10.0f, 10.0f, 5.0f, 5.0f};
    for (int i = 0; i < 6; ++i) {
        Vec3 normal(0, 1, 0);
        if (!(host->RayMapObjects(MapObjectRay::Any, Pos(), rays[i], &normal) < lengths[i]))
            continue;
        const float approach = Vec3Dot(normal, -travelHeading);
        if (approach <= 0.0f)
            return;   // moving away from what the ray still touches
        ObjectResponse(normal, approach, dt);
        return;
    }
    // No map object in the way: the monsters, when one reported itself near the craft this
    // frame and the last ground query found no ground touching.
    if (groundTouch || nearMonsterCount == 0)
        return;
    Vec3 normal(0, 1, 0);
    int32_t monster = 0;
    const float distance = host->RayMonsters(Pos(), rays, lengths, &normal, &monster);
    if (distance < kNoRayHit)
        MonsterResponse(normal, distance, monster, dt);
}

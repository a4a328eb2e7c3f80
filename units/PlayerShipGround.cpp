// The craft's ground effects: spray over water and dust near the ground while it flies
// low. The kind of contact is worked out every frame; the effects change only when it does.
#include "units/PlayerShip.h"
#include "world/TerrainQueries.h"

namespace {

bool InGroundlessState(int32_t state)
{
    // Landing, landed and the states that hold the craft in place throw no spray or dust.
    return state == 8 || state == 3 || state == 5;
}

}  // namespace

int CPlayerShip::GroundContactBelow(float* height)
{
    *height = 0.0f;
    const float probe = objectCollisionOn ? 15.0f : 30.0f;
    const Vec3 p = Pos();
    overBlockedTile = IsPositionBlocked(p) ? 1 : 0;
    int contact = 0;
    if (overBlockedTile && host != nullptr) {
        const float hit = host->RayMapObjects(MapObjectRay::Building, p, Vec3(0, -1, 0), nullptr);
        if (hit < kNoRayHit && hit < probe) {
            contact = 1;
            *height = p.y - hit + 1.0f;
        }
    }
    const TerrainData* terrain = host != nullptr ? host->Terrain() : nullptr;
    float ground = 0.0f;
    if (terrain != nullptr && GroundOnGrid(*terrain, p.x, p.y, p.z, &ground, nullptr) == GroundHit::Hit) {
        const float water = host->WaterLevel();
        if (overBlockedTile && ground <= water) {
            if (water + probe >= p.y) {
                contact = 1;
                *height = water + 1.0f;
            }
        } else if (ground + probe >= p.y) {
            contact = 2;
            *height = ground + 1.0f;
        }
    }
    return contact;
}

void CPlayerShip::UpdateGroundEffects()
{
    if (character.mapIndex == 100 || InGroundlessState(moveState)) {
        if (host != nullptr)
            host->EndGroundEffects();
        groundContact = 0;
        return;
    }
    float height = 0.0f;
    const int contact = GroundContactBelow(&height);
    if (host == nullptr || !host->MapHasTerrain() || contact == groundContact)
        return;
    groundContact = static_cast<uint8_t>(contact);
    host->ChangeGroundEffects(contact, height);
}

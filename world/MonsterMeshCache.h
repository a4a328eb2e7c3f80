#pragma once
// The monster mesh cache, owned by the scene: the models of the current map's monsters,
// preloaded from the map model list when the map loads.
#include "world/MeshObject.h"
#include "world/NumberedMeshCache.h"
#include "world/UnitShadowQuads.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

// What a monster draw takes of the monster: the cache does not know the unit classes.
struct MonsterDrawRecord {
    int32_t modelNumber = 0;     // of its record; 0 or less: no record, nothing drawn
    uint8_t textureNumber = 0;   // of its record: texture of subsets without their own
    int32_t kindWord = 0;        // 8, 9 and 10 never take the additive look
    int32_t state = 0;           // 2, 3, 7 and 8 take the additive look
    int32_t translucent = 0;
    int32_t highlight = 0;       // a red point light in front of it
    float animationTime = 0.0f;
    D3DXMATRIX world;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 direction{0.0f, 0.0f, 1.0f};
    float size = 0.0f;
};

class CMonsterMeshCache : public CNumberedMeshCache {
public:
    CMonsterMeshCache();

    // Preloads the map's monsters (PreloadMapMonsters).
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // For each monster number of the own map's entry in the map model list whose record
    // has arrived with a positive model number, loads that model. E_FAIL when the list or
    // the map's entry is missing or unreadable (the models then load on first use).
    int32_t PreloadMapMonsters();
    // Draws a monster's model with its blend look; a model not loaded yet is queued.
    void RenderMonster(const MonsterDrawRecord& monster);
    // The monster's ground quad with the last texture of its model (a record's model number
    // above 0), as the unit quad: ground flag set, not in state 7 or 8; never queues.
    void DrawMonsterQuad(const UnitQuadRecord& monster);

    // The own craft's six rays (look-at pick matrices from its position) against the models
    // of the scene's monsters in states 0, 4, 5 and 6 that lie closer than their model
    // radius + lengths[0]. The first ray of a monster that hits within its own length ends
    // the search: the result is that hit with `index` = the ray number, `radius` gets the
    // monster's model radius and `clientIndex` its client index, and the monster's position
    // becomes the own craft's last collided one. Without such a hit `index` is -1 and
    // `clientIndex` 0.
    RayHit IntersectMonstersAroundShip(const D3DXMATRIX pickMatrices[6], const float lengths[6], float* radius,
                                       int32_t* clientIndex);
};

// The monster cache's ray question: the own craft's six collision rays against the models of
// the monsters around it.
#include "world/MonsterMeshCache.h"

#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/MapObjectMeshCache.h"
#include "world/MatrixConvert.h"
#include "world/MeshObject.h"
#include "world/Scene.h"

namespace {

// States in which a monster can be flown into: 0, 4, 5 and 6 (not dying, dead or fading).
bool CollidableState(int32_t state)
{
    return state == 0 || state == 4 || state == 5 || state == 6;
}

}  // namespace

RayHit CMonsterMeshCache::IntersectMonstersAroundShip(const D3DXMATRIX pickMatrices[6], const float lengths[6],
                                                      float* radius, int32_t* clientIndex)
{
    RayHit result;
    if (clientIndex != nullptr)
        *clientIndex = 0;
    if (g_pScene == nullptr || g_pPlayerShip == nullptr)
        return result;
    const D3DXVECTOR3 ship(g_pPlayerShip->position[0], g_pPlayerShip->position[1], g_pPlayerShip->position[2]);
    // The scene keeps its monsters by client index, so the walk runs in that order.
    for (const auto& entry : g_pScene->monsters) {
        CMonsterUnit* monster = entry.second;
        if (monster == nullptr || monster->record == nullptr || !CollidableState(monster->state))
            continue;
        const auto found = models.find(int32_t(monster->record->modelNumber));
        CMeshObject* mesh = found != models.end() ? found->second : nullptr;
        if (mesh == nullptr)
            continue;
        const float modelRadius = CMapObjectMeshCache::MeshRadius(mesh);
        const D3DXVECTOR3 at(monster->position.x, monster->position.y, monster->position.z);
        const D3DXVECTOR3 apart = at - ship;
        if (D3DXVec3Length(&apart) >= modelRadius + lengths[0])
            continue;
        mesh->SetAnimationTime(monster->GetAnimationTime());
        mesh->worldMatrix = ToD3DMatrix(monster->worldMatrix);
        for (int ray = 0; ray < 6; ++ray) {
            const RayHit hit = mesh->IntersectRay(pickMatrices[ray], ship.x, ship.y, ship.z, lengths[ray], 0, 1);
            if (hit.distance >= lengths[ray])
                continue;
            // The first hit shorter than its ray ends the search, nearer monsters later in
            // the walk notwithstanding.
            g_pPlayerShip->lastCollidedMonster = monster->position;
            if (radius != nullptr)
                *radius = modelRadius;
            if (clientIndex != nullptr)
                *clientIndex = int32_t(monster->clientIndex);
            result = hit;
            result.index = ray;
            return result;
        }
    }
    result.index = -1;
    return result;
}

// The scene's two numbered caches: monsters and map objects, preloaded from the map model
// list ".\Res-Map\omd.tex" when the map loads.
#include "world/MapObjectMeshCache.h"
#include "world/MonsterMeshCache.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "gamedata/InfoCache.h"
#include "world/MapModelList.h"
#include "world/MeshObject.h"
#include "units/PlayerShip.h"

#include <cstdio>
#include <memory>

namespace {

// The value of E_FAIL as a signed 32-bit number, therefore negative.
const int32_t kFail = (int32_t)0x80004005;

// The own map's entry of the map model list; false when the list or entry is missing or
// its counts do not fit its bytes.
bool ReadOwnMapModels(MapModelList* out)
{
    if (!g_pGameApp || !g_pPlayerShip)
        return false;
    // Starts empty so that a path LoadResourcePath does not fill in is caught by the test below.
    char path[260] = {};
    g_pGameApp->LoadResourcePath(path, sizeof path, 2, "omd.tex");
    if (!path[0])
        return false;
    auto list = std::make_unique<CGameData>();
    if (list->SetFile(path, 0, nullptr, 0, 1) != 1)
        return false;
    char key[16];
    // Entries are keyed by the map index padded to four digits: map 7 looks up "0007". Sixteen
    // bytes hold any 32-bit index with its sign.
    std::snprintf(key, sizeof key, "%04d", (int)g_pPlayerShip->mapIndex);
    CGameDataEntry* entry = list->Find(key);
    // The decoder copies the numbers into `out`, so the result does not depend on `list`, which is
    // destroyed on return.
    return entry && entry->data &&
           DecodeMapModelList(reinterpret_cast<const uint8_t*>(entry->data), entry->size, out);
}

}  // namespace

CMonsterMeshCache::CMonsterMeshCache() : CNumberedMeshCache(nullptr) {}

int32_t CMonsterMeshCache::InitDeviceObjects() { return PreloadMapMonsters(); }
int32_t CMonsterMeshCache::RestoreDeviceObjects() { return RestoreMeshes(); }
int32_t CMonsterMeshCache::InvalidateDeviceObjects() { return InvalidateMeshes(); }
int32_t CMonsterMeshCache::DeleteDeviceObjects() { return DeleteMeshes(); }

int32_t CMonsterMeshCache::PreloadMapMonsters()
{
    MapModelList models;
    // Fails before any mesh is requested. An entry whose counts are both 0 is no failure: the loop
    // then has nothing to load and the result is 0.
    if (!ReadOwnMapModels(&models))
        return kFail;
    CInfoCache* info = g_pGameApp->infoCache;
    for (uint32_t number : models.monsters) {
        const MonsterInfo* record = info ? info->GetMonsterInfo(number) : nullptr;
        // Monsters are listed by monster number but meshes are cached by model number, so the
        // record translates between them. The signed test skips 0 and values above 0x7FFFFFFF.
        if (record && (int32_t)record->modelNumber > 0)
            GetMesh((int32_t)record->modelNumber);
    }
    return 0;
}

CMapObjectMeshCache::CMapObjectMeshCache() : CNumberedMeshCache(nullptr) {}

int32_t CMapObjectMeshCache::InitDeviceObjects() { return PreloadMapObjects(); }
int32_t CMapObjectMeshCache::RestoreDeviceObjects() { return RestoreMeshes(); }
int32_t CMapObjectMeshCache::InvalidateDeviceObjects() { return InvalidateMeshes(); }
int32_t CMapObjectMeshCache::DeleteDeviceObjects() { return DeleteMeshes(); }

int32_t CMapObjectMeshCache::PreloadMapObjects()
{
    MapModelList models;
    if (!ReadOwnMapModels(&models))
        return kFail;
    CInfoCache* info = g_pGameApp->infoCache;
    for (uint32_t number : models.mapObjects) {
        const MapObjectInfo* record = info ? info->GetMapObjectInfo(number) : nullptr;
        // A number without a record is skipped and does not fail the preload.
        if (record)
            GetMesh((int32_t)record->objectNumber);
    }
    return 0;
}

float CMapObjectMeshCache::MeshRadius(const CMeshObject* mesh)
{
    // The 0 for a missing mesh makes a test such as "distance < 2 * radius" fail.
    return mesh ? mesh->modelRadius : 0.0f;
}

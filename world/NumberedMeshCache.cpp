/*
 * Keeps one owned mesh object per model number and loads it from its archive. GetMesh loads at
 * once, while FindMesh only queues a missing number for a later LoadPendingMeshes. Pointers handed
 * out stay valid until ReleaseMesh, DeleteMeshes or the destructor deletes the object.
 */
#include "world/NumberedMeshCache.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "world/MeshObject.h"

#include <cstdio>
#include <memory>

CNumberedMeshCache::CNumberedMeshCache(const char* name) : CLifecycleNode(name) {}

CNumberedMeshCache::~CNumberedMeshCache()
{
    for (auto& entry : models)
        delete entry.second;
    models.clear();
}

std::string CNumberedMeshCache::ModelPath(int32_t number)
{
    char folder[260] = {};
    if (g_pGameApp)
        g_pGameApp->LoadResourcePath(folder, sizeof folder, 3, "");
    // The folder is joined to the file name as it stands, so it must end in a separator: number 42
    // gives .\Res-Obj\00000042.obj here.
    if (!folder[0])
        std::snprintf(folder, sizeof folder, ".\\Res-Obj\\");
    char path[300];
    std::snprintf(path, sizeof path, "%s%08d.obj", folder, number);
    return path;
}

CMeshObject* CNumberedMeshCache::GetMesh(int32_t number)
{
    auto found = models.find(number);
    if (found != models.end())
        return found->second;
    auto archive = std::make_unique<CGameData>();
    if (archive->SetFile(ModelPath(number).c_str(), 0, nullptr, 0, 1) != 1)
        return nullptr;
    CMeshObject* mesh = new CMeshObject(0);
    mesh->InitDeviceObjects();
    mesh->LoadFromArchive(archive.get());
    // Stored whatever the load returned, so a broken archive is not read again on each request.
    models[number] = mesh;
    return mesh;
}

void CNumberedMeshCache::ReleaseMesh(int32_t number)
{
    auto found = models.find(number);
    if (found == models.end())
        return;
    found->second->InvalidateDeviceObjects();
    found->second->DeleteDeviceObjects();
    delete found->second;
    models.erase(found);
}

void CNumberedMeshCache::LoadPendingMeshes()
{
    // Moved out first: GetMesh never queues, but a caller's hook might.
    std::vector<int32_t> numbers;
    numbers.swap(pending);
    // Repeats are harmless: for 7, 7, 9 the second 7 is found in the map. A number whose archive
    // does not open leaves the queue until FindMesh asks again.
    for (int32_t n : numbers)
        GetMesh(n);
}

CMeshObject* CNumberedMeshCache::FindMesh(int32_t number)
{
    auto found = models.find(number);
    if (found != models.end())
        return found->second;
    pending.push_back(number);
    return nullptr;
}

int32_t CNumberedMeshCache::RestoreMeshes()
{
    for (auto& entry : models)
        entry.second->RestoreDeviceObjects();
    return 0;
}

int32_t CNumberedMeshCache::InvalidateMeshes()
{
    for (auto& entry : models)
        entry.second->InvalidateDeviceObjects();
    return 0;
}

int32_t CNumberedMeshCache::DeleteMeshes()
{
    for (auto& entry : models) {
        entry.second->DeleteDeviceObjects();
        delete entry.second;
    }
    // Emptying the map keeps the destructor from deleting the same objects twice.
    models.clear();
    return 0;
}

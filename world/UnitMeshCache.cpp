/*
 * Carries the device's restore, invalidate and delete steps to the cached unit models, running the
 * node's own step first each time.
 */
#include "world/UnitMeshCache.h"

#include "world/MeshObject.h"

CUnitMeshCache::CUnitMeshCache() : CNumberedMeshCache("CUnitMeshCache") {}

CUnitMeshCache::~CUnitMeshCache() = default;

int32_t CUnitMeshCache::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    return RestoreMeshes();
}

int32_t CUnitMeshCache::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    return InvalidateMeshes();
}

int32_t CUnitMeshCache::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    return DeleteUnitMeshes();
}

int32_t CUnitMeshCache::DeleteUnitMeshes()
{
    for (auto& entry : models) {
        entry.second->InvalidateDeviceObjects();
        entry.second->DeleteDeviceObjects();
        delete entry.second;
    }
    // The entries hold deleted pointers until this point; with the map empty, a second call finds
    // nothing to delete.
    models.clear();
    return 0;
}

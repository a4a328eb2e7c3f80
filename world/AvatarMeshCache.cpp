/*
 * Passes each device event of the avatar model cache to the lifecycle node first and then to the
 * cached meshes, whose result is the one returned.
 */
#include "world/AvatarMeshCache.h"

CAvatarMeshCache::CAvatarMeshCache() : CNumberedMeshCache("CAvatarMeshCache") {}

CAvatarMeshCache::~CAvatarMeshCache() = default;

int32_t CAvatarMeshCache::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    return RestoreMeshes();
}

int32_t CAvatarMeshCache::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    return InvalidateMeshes();
}

int32_t CAvatarMeshCache::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    return DeleteMeshes();
}

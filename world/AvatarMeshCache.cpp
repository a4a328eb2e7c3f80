#include "world/AvatarMeshCache.h"

CAvatarMeshCache::CAvatarMeshCache() : CLifecycleNode("CAvatarMeshCache") {}

CAvatarMeshCache::~CAvatarMeshCache() = default;

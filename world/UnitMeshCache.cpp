#include "world/UnitMeshCache.h"

CUnitMeshCache::CUnitMeshCache() : CLifecycleNode("CUnitMeshCache") {}

CUnitMeshCache::~CUnitMeshCache() = default;

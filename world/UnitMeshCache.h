#pragma once
// Cache of the craft and unit models by number. Holds no model yet: loading comes with the mesh work.
#include "world/LifecycleNode.h"

class CUnitMeshCache : public CLifecycleNode {
public:
    CUnitMeshCache();
    ~CUnitMeshCache() override;
};

#pragma once
// Cache of the walking avatars' models by number. Holds no model yet: loading comes with the mesh work.
#include "world/LifecycleNode.h"

class CAvatarMeshCache : public CLifecycleNode {
public:
    CAvatarMeshCache();
    ~CAvatarMeshCache() override;
};

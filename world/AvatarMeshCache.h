#pragma once
// Cache of the walking avatars' models by number, owned by the application object: models
// load on first use (queued by FindMesh, loaded between frames) and follow the device.
#include "world/NumberedMeshCache.h"

class CAvatarMeshCache : public CNumberedMeshCache {
public:
    CAvatarMeshCache();
    ~CAvatarMeshCache() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
};

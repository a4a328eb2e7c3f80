#pragma once
// Cache of the craft and unit models by number, owned by the application object: models
// load on first use (queued by FindMesh, loaded between frames) and follow the device.
#include "world/NumberedMeshCache.h"

class CUnitMeshCache : public CNumberedMeshCache {
public:
    CUnitMeshCache();
    ~CUnitMeshCache() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Invalidates each mesh object before deleting it.
    int32_t DeleteUnitMeshes();

    // The colour variant chosen on the character screens, used by the variant draws.
    int32_t currentVariant = 0;
};

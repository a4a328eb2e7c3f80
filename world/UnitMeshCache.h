#pragma once
// Cache of the craft and unit models by number, owned by the application object: models
// load on first use (queued by FindMesh, loaded between frames) and follow the device.
#include "world/NumberedMeshCache.h"
#include "world/UnitShadowQuads.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

// What a unit draw takes of the unit: the cache does not know the unit classes.
struct UnitDrawRecord {
    int32_t objectType = 0;      // 1 the own craft, 2 another character, 0 a plain unit
    int32_t modelNumber = 0;
    float animationTime = 0.0f;
    D3DXMATRIX world;
    int32_t fading = 0;          // the fade flag: drawn blended by `alpha`
    uint8_t alpha = 255;
};

class CUnitMeshCache : public CNumberedMeshCache {
public:
    CUnitMeshCache();
    ~CUnitMeshCache() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Invalidates each mesh object before deleting it.
    int32_t DeleteUnitMeshes();

    // Draws a unit's model with the states of its object type (nothing for other types);
    // a model not loaded yet is queued and drawn from the next frame on.
    void RenderUnit(const UnitDrawRecord& unit, int32_t variant);
    // The unit's ground quad with the last texture of its craft model, only while its
    // ground flag is set and it is in neither hold state (7, 8); never queues the model.
    void DrawUnitQuad(const UnitQuadRecord& unit);
};

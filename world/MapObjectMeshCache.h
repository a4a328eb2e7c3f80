#pragma once
// The map-object mesh cache, owned by the scene: the models of the current map's objects,
// preloaded from the map model list when the map loads. Drawing and picking of the map
// objects through their meshes are not here yet: every ray still runs free.
#include "world/NumberedMeshCache.h"

#include <cstdint>

class CMeshObject;

class CMapObjectMeshCache : public CNumberedMeshCache {
public:
    CMapObjectMeshCache();

    // Preloads the map's objects (PreloadMapObjects).
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // For each map-object number of the own map's entry in the map model list whose
    // record has arrived, loads the model of that number. E_FAIL as for the monsters.
    int32_t PreloadMapObjects();

    // Bounding radius of a mesh (0 without one).
    static float MeshRadius(const CMeshObject* mesh);
    // The nearest hit of a ray from `from` along `direction` up to `reach`; 0 without a hit.
    int IntersectRayWithMargin(const float from[3], const float direction[3], float reach, float* distance)
    {
        (void)from; (void)direction; (void)reach; (void)distance;
        return 0;
    }
};

#pragma once
// The map-object mesh cache: meshes and picking of the map objects. Holds no meshes yet:
// the meshes, their drawing and picking come with the map-object mesh work, so every
// look-up misses and every ray runs free.
#include "world/NodeBase.h"

#include <cstdint>

class CMeshObject;

class CMapObjectMeshCache : public CNodeBase {
public:
    // The mesh of a map object, or null.
    CMeshObject* GetMesh(int32_t objectNumber) { (void)objectNumber; return nullptr; }
    // Bounding radius of a mesh (0 without one).
    static float MeshRadius(const CMeshObject* mesh) { (void)mesh; return 0.0f; }
    // The nearest hit of a ray from `from` along `direction` up to `reach`; 0 without a hit.
    int IntersectRayWithMargin(const float from[3], const float direction[3], float reach, float* distance)
    {
        (void)from; (void)direction; (void)reach; (void)distance;
        return 0;
    }
};

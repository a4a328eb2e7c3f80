#pragma once
// The map-object mesh cache, owned by the scene: the models of the current map's objects,
// preloaded from the map model list when the map loads. It draws a map object and answers
// the ray, screen and event questions about the map's solid objects: every ray operation
// takes candidates from the scene's sets, passes each through a cheap sphere test and
// asks the survivors' meshes (with the object's animation time and world matrix) for the
// exact hit.
#include "world/Hook.h"
#include "world/MeshObject.h"
#include "world/NumberedMeshCache.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9math.h>

#include <cstdint>
#include <functional>
#include <vector>

class CMapObject;

// The monster a shot flies at, as the map's placeholders name monsters: its monster number
// and its model number (0 while its record has not arrived).
struct SegmentTargetMonster {
    uint32_t monsterNumber = 0;
    uint32_t modelNumber = 0;
};

// A ray hit and the object that gave it (null when none).
struct MapObjectPick {
    RayHit hit;
    CMapObject* object = nullptr;
};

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
    // A name balloon shows while the camera is farther from the object than this (its
    // mesh's radius: not from inside the object) and nearer than `nameRange`.
    static float MinimumNameDistance(const CMeshObject* mesh) { return MeshRadius(mesh); }
    float nameRange = 2000.0f;

    // Ray questions; a ray is a left-handed look-at matrix from its start towards start +
    // direction. Index -1 and distance 10000 when nothing qualifies; otherwise the index
    // of the winning object in its candidate list (the ray number for the ship rays).
    RayHit IntersectRay(D3DXMATRIX pickMatrix, D3DXVECTOR3 point);
    RayHit IntersectRayNonBuilding(D3DXMATRIX pickMatrix, D3DXVECTOR3 point);
    RayHit IntersectRayBuilding(D3DXMATRIX pickMatrix, D3DXVECTOR3 point);
    RayHit IntersectRayWithMargin(D3DXMATRIX pickMatrix, D3DXVECTOR3 point, float margin);
    RayHit IntersectRayAll(D3DXMATRIX pickMatrix, D3DXVECTOR3 point);
    // A shot's step: the solid map objects of the near set, then, only without a hit, the
    // monsters' placeholders (the event companions, which the near set holds too but this
    // first pass leaves to the second). A placeholder standing for the monster the shot
    // flies at (its linked number is that monster's number or model) never stops the shot.
    // Asks the hit triangle's normal.
    RayHit IntersectSegment(D3DXMATRIX pickMatrix, D3DXVECTOR3 point, float margin,
                            const SegmentTargetMonster* monster);
    RayHit IntersectShipRays(const D3DXMATRIX pickMatrices[6], const float lengths[6]);
    // The camera's obstacle question: a ray from `from` along `direction` (unit length)
    // with the reach as margin; 1 and the hit distance on a hit.
    int IntersectRayWithMargin(const float from[3], const float direction[3], float reach, float* distance);

    // Screen and event questions.
    RayHit PickAtScreen(float x, float y);
    MapObjectPick PickObjectAtScreen(float x, float y);
    CMapObject* FindEventObjectTouchedByShip(float distance);
    CMapObject* FindEventObjectNear(D3DXVECTOR3 point, D3DXVECTOR3 direction, D3DXVECTOR3 up, float radius,
                                    int eventType);
    CMapObject* PickNpcByScreenDistance(float x, float y);

    // Draws one map object through its mesh with its time and world matrix.
    virtual void RenderMapObject(CMapObject* object);

    // A left-handed look-at matrix for a ray from `start` along `direction`.
    static D3DXMATRIX RayMatrix(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                const D3DXVECTOR3& up = D3DXVECTOR3(0, 1, 0));

    // Whether the mini-map's toggled view is on (the first ship ray then recomputes the
    // frame matrices); the interface keeps it.
    static CHook<int()> miniMapToggledView;

private:
    // The candidate test of one object: time and matrix into its mesh, then its ray pick.
    static RayHit TestObject(CMapObject* object, const D3DXMATRIX& pickMatrix, const D3DXVECTOR3& point,
                             float radius, int updateFrames, int wantNormal);
    static bool HasSolidInfo(const CMapObject* object);
    // The nearest hit over the collision candidates the filter takes.
    static RayHit NearestCandidateHit(const D3DXMATRIX& pickMatrix, const D3DXVECTOR3& point, float radius,
                                      int wantNormal, const std::function<bool(const CMapObject*)>& takes);
    static int InfoKindOf(const CMapObject* object);
};

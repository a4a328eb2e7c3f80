// The map-object mesh cache's drawing of one object and its ray, screen and event
// questions. Every ray question walks a candidate set of the scene, drops objects that
// fail its filter or a cheap sphere test, and asks the rest's meshes for the exact hit.
#include "world/MapObjectMeshCache.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

#include <cmath>
#include <functional>

CHook<int()> CMapObjectMeshCache::miniMapToggledView{"MapObjectMeshCache.miniMapToggledView"};

namespace {

// Distance that means no hit. IntersectSegment compares its best distance with it for equality, so
// a default RayHit has to start at exactly this value. It is also passed as the radius of mesh
// tests that have no limit of their own.
constexpr float kNoHit = 10000.0f;
constexpr int kBuildingKind = 9;
constexpr int kNpcKind = 11;
constexpr int kNpcEventType = 9;

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// Without a ship the origin stands in, and IntersectShipRays then measures its sphere test from
// there.
D3DXVECTOR3 ShipPosition()
{
    return g_pPlayerShip != nullptr
               ? D3DXVECTOR3(g_pPlayerShip->position[0], g_pPlayerShip->position[1], g_pPlayerShip->position[2])
               : D3DXVECTOR3(0, 0, 0);
}

// Points at the scene's own vector, not a copy, so an index taken from it holds only until that
// vector changes.
const std::vector<CMapObject*>* CollisionCandidates()
{
    return g_pScene != nullptr ? &g_pScene->collisionObjects : nullptr;
}

// Whether a placeholder stands for the monster: its linked number is the monster's number
// (the placeholder's own number is that plus 90000000) or the number of its model.
bool StandsFor(const CMapObject* placeholder, const SegmentTargetMonster& monster)
{
    const uint32_t linked = static_cast<uint32_t>(placeholder->linkedObjectNumber);
    // The test for 0 matters because a monster's model number is 0 until its record arrives;
    // without it, an unlinked placeholder would match such a monster.
    return linked != 0 && (linked == monster.monsterNumber || linked == monster.modelNumber);
}

// Keeps `candidate` (with `index`) when strictly nearer than `best`.
void KeepNearest(RayHit* best, const RayHit& candidate, int32_t index)
{
    // On equal distances the earlier candidate stays. `best` must start at the no-hit distance, so
    // that a miss cannot replace it.
    if (candidate.distance < best->distance) {
        *best = candidate;
        // Set after the copy, which would otherwise overwrite it with the index the mesh test
        // returned.
        best->index = index;
    }
}

}  // namespace

D3DXMATRIX CMapObjectMeshCache::RayMatrix(const D3DXVECTOR3& start, const D3DXVECTOR3& direction,
                                          const D3DXVECTOR3& up)
{
    const D3DXVECTOR3 at = start + direction;
    D3DXVECTOR3 upVector = up;
    // A ray along the up vector would make a degenerate look-at: take another up then.
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, &direction, &upVector);
    // The limit applies to the squared length, so it catches cross products shorter than 0.000001.
    // A direction of (0, -1, 0) with the default up gives 0 and switches to the z axis.
    if (D3DXVec3LengthSq(&cross) < 1e-12f)
        upVector = D3DXVECTOR3(0, 0, 1);
    D3DXMATRIX m;
    D3DXMatrixLookAtLH(&m, &start, &at, &upVector);
    return m;
}

// Must come first in a filter: it rejects null objects and missing meshes, which the kind and
// distance tests after it would dereference.
bool CMapObjectMeshCache::HasSolidInfo(const CMapObject* object)
{
    return object != nullptr && object->info != nullptr && object->info->collision != 0 && object->mesh != nullptr;
}

// The -1 equals neither the building kind nor the NPC kind, so an object without info matches
// neither. `object` itself must not be null.
int CMapObjectMeshCache::InfoKindOf(const CMapObject* object)
{
    return object->info != nullptr ? int(object->info->kind) : -1;
}

RayHit CMapObjectMeshCache::TestObject(CMapObject* object, const D3DXMATRIX& pickMatrix, const D3DXVECTOR3& point,
                                       float radius, int updateFrames, int wantNormal)
{
    CMeshObject* mesh = object->mesh;
    // Meshes come from the cache by object number, so objects with the same number can share one.
    // Time and matrix therefore have to be set before each test, or the ray would meet the mesh
    // where another object left it. They stay set afterwards, which FindEventObjectTouchedByShip
    // uses for its second ray.
    mesh->SetAnimationTime(object->animationTime);
    mesh->worldMatrix = object->worldMatrix;
    return mesh->IntersectRay(pickMatrix, point.x, point.y, point.z, radius, updateFrames, wantNormal);
}

// ---- Ray questions over the collision candidates ---------------------------------------

RayHit CMapObjectMeshCache::NearestCandidateHit(const D3DXMATRIX& pickMatrix, const D3DXVECTOR3& point, float radius,
                                                int wantNormal, const std::function<bool(const CMapObject*)>& takes)
{
    RayHit best;
    const std::vector<CMapObject*>* candidates = CollisionCandidates();
    if (candidates == nullptr)
        return best;
    for (size_t i = 0; i < candidates->size(); ++i) {
        CMapObject* object = (*candidates)[i];
        // The filter sees each entry as it is, null included, and runs before the costly mesh
        // test. `i` counts rejected entries too, so the index fits the scene's candidate vector
        // directly.
        if (takes(object))
            KeepNearest(&best, TestObject(object, pickMatrix, point, radius, 1, wantNormal), int32_t(i));
    }
    return best;
}

RayHit CMapObjectMeshCache::IntersectRay(D3DXMATRIX pickMatrix, D3DXVECTOR3 point)
{
    // The sphere is measured from the ray's start, not along the ray: with a mesh radius of 50, an
    // object is tested only when its anchor is less than 100 from `point`, however far the ray
    // would reach.
    return NearestCandidateHit(pickMatrix, point, kNoHit, 1, [&](const CMapObject* object) {
        return HasSolidInfo(object) && Distance(point, object->anchor) < 2.0f * MeshRadius(object->mesh);
    });
}

RayHit CMapObjectMeshCache::IntersectRayNonBuilding(D3DXMATRIX pickMatrix, D3DXVECTOR3 point)
{
    // Same sphere as IntersectRay, but buildings are left out and no normal is asked for.
    return NearestCandidateHit(pickMatrix, point, kNoHit, 0, [&](const CMapObject* object) {
        return HasSolidInfo(object) && InfoKindOf(object) != kBuildingKind &&
               Distance(point, object->anchor) < 2.0f * MeshRadius(object->mesh);
    });
}

RayHit CMapObjectMeshCache::IntersectRayBuilding(D3DXMATRIX pickMatrix, D3DXVECTOR3 point)
{
    // Uses one radius where the other filters use two, so the start has to lie within the
    // building's own bounding sphere. With radius 50, a building 60 away is dropped.
    return NearestCandidateHit(pickMatrix, point, kNoHit, 0, [&](const CMapObject* object) {
        return HasSolidInfo(object) && InfoKindOf(object) == kBuildingKind &&
               Distance(point, object->anchor) < MeshRadius(object->mesh);
    });
}

RayHit CMapObjectMeshCache::IntersectRayWithMargin(D3DXMATRIX pickMatrix, D3DXVECTOR3 point, float margin)
{
    // The margin counts twice: it widens the sphere and is the radius handed to the mesh test.
    // Radius 50 with margin 30 takes anchors less than 130 away.
    return NearestCandidateHit(pickMatrix, point, margin, 1, [&](const CMapObject* object) {
        return HasSolidInfo(object) && Distance(point, object->anchor) < 2.0f * MeshRadius(object->mesh) + margin;
    });
}

RayHit CMapObjectMeshCache::IntersectRayAll(D3DXMATRIX pickMatrix, D3DXVECTOR3 point)
{
    // Has neither a sphere test nor a collision test, so each candidate with info and a mesh gets
    // the exact ray test, at a higher cost than the other questions.
    return NearestCandidateHit(pickMatrix, point, kNoHit, 0, [](const CMapObject* object) {
        return object != nullptr && object->info != nullptr && object->mesh != nullptr;
    });
}

int CMapObjectMeshCache::IntersectRayWithMargin(const float from[3], const float direction[3], float reach,
                                                float* distance)
{
    const D3DXVECTOR3 start(from[0], from[1], from[2]);
    const RayHit hit =
        IntersectRayWithMargin(RayMatrix(start, D3DXVECTOR3(direction[0], direction[1], direction[2])), start, reach);
    // On a miss `*distance` is left untouched, so the caller must look at the return value first.
    if (hit.index < 0)
        return 0;
    *distance = hit.distance;
    return 1;
}

RayHit CMapObjectMeshCache::IntersectSegment(D3DXMATRIX pickMatrix, D3DXVECTOR3 point, float margin,
                                             const SegmentTargetMonster* monster)
{
    RayHit best;
    if (g_pScene == nullptr)
        return best;
    // The index of a hit counts positions in this vector for the first pass, but positions in the
    // companion list for the second.
    const std::vector<CMapObject*>& nearby = g_pScene->nearObjects;
    for (size_t i = 0; i < nearby.size(); ++i) {
        CMapObject* object = nearby[i];
        // The placeholders among the near objects are the second pass's: there a shot passes
        // the placeholder of its own target.
        if (!HasSolidInfo(object) || object->isCompanion ||
            Distance(point, object->anchor) >= 2.0f * MeshRadius(object->mesh) + margin)
            continue;
        // Unlike in IntersectRayWithMargin, the margin only widens the sphere test; the mesh is
        // asked with the no-hit distance as radius.
        KeepNearest(&best, TestObject(object, pickMatrix, point, kNoHit, 1, 1), int32_t(i));
    }
    // The placeholders only when no map object was hit at all.
    if (best.distance != kNoHit || g_pScene->terrain == nullptr || g_pScene->terrain->eventCompanionList == nullptr)
        return best;
    // Advanced in the loop header, so that placeholders skipped with `continue` still count and
    // the index remains the position in the list.
    int32_t index = 0;
    for (CNodeBase* node = g_pScene->terrain->eventCompanionList->firstChild; node != nullptr;
         node = node->next, ++index) {
        CMapObject* object = static_cast<CMapObject*>(node);
        // The collision flag is not asked for here, so a placeholder can stop a shot even when its
        // info has no collision.
        if (object->info == nullptr || object->mesh == nullptr || !object->isCompanion)
            continue;
        // With a null `monster` no placeholder is exempt.
        if (monster != nullptr && StandsFor(object, *monster))
            continue;
        if (Distance(point, object->anchor) >= 2.0f * MeshRadius(object->mesh) + margin)
            continue;
        KeepNearest(&best, TestObject(object, pickMatrix, point, kNoHit, 1, 1), index);
    }
    return best;
}

RayHit CMapObjectMeshCache::IntersectShipRays(const D3DXMATRIX pickMatrices[6], const float lengths[6])
{
    RayHit best;
    const std::vector<CMapObject*>* candidates = CollisionCandidates();
    if (candidates == nullptr)
        return best;
    const D3DXVECTOR3 ship = ShipPosition();
    for (CMapObject* object : *candidates) {
        // lengths[0] widens the sphere for all six rays, so it should be the longest; otherwise an
        // object only a longer ray could reach may be dropped here.
        if (!HasSolidInfo(object) || Distance(ship, object->anchor) >= 2.0f * MeshRadius(object->mesh) + lengths[0])
            continue;
        CMeshObject* mesh = object->mesh;
        // Set once per object, since all six rays meet the mesh in the same pose.
        mesh->SetAnimationTime(object->animationTime);
        mesh->worldMatrix = object->worldMatrix;
        for (int ray = 0; ray < 6; ++ray) {
            // Only the first ray may recompute the frames, and only under the mini-map's
            // toggled view; the others reuse the matrices of the last draw.
            const int update = ray == 0 && miniMapToggledView != nullptr && miniMapToggledView() ? 1 : 0;
            const RayHit hit = mesh->IntersectRay(pickMatrices[ray], ship.x, ship.y, ship.z, lengths[ray], update, 1);
            // A hit counts only within its own ray's length: at length 20, a hit at 25 is ignored.
            // Among the valid hits the smallest distance wins, so 12 on ray 3 beats 15 on ray 0.
            if (hit.distance < lengths[ray] && hit.distance < best.distance) {
                best = hit;
                // Tells the caller which ray struck, not which object.
                best.index = ray;
            }
        }
    }
    return best;
}

// ---- Screen and event questions --------------------------------------------------------

RayHit CMapObjectMeshCache::PickAtScreen(float x, float y)
{
    return PickObjectAtScreen(x, y).hit;
}

MapObjectPick CMapObjectMeshCache::PickObjectAtScreen(float x, float y)
{
    MapObjectPick best;
    const std::vector<CMapObject*>* candidates = CollisionCandidates();
    if (candidates == nullptr)
        return best;
    for (size_t i = 0; i < candidates->size(); ++i) {
        CMapObject* object = (*candidates)[i];
        // Objects without collision can be picked too; only info and a mesh are required.
        if (object == nullptr || object->info == nullptr || object->mesh == nullptr)
            continue;
        object->mesh->SetAnimationTime(object->animationTime);
        object->mesh->worldMatrix = object->worldMatrix;
        const RayHit hit = object->mesh->PickAtScreen(x, y, 1);
        // The hit and its object are replaced together, so `object` stays null exactly when
        // nothing was nearer than the starting distance.
        if (hit.distance < best.hit.distance) {
            best.hit = hit;
            best.hit.index = int32_t(i);
            best.object = object;
        }
    }
    return best;
}

CMapObject* CMapObjectMeshCache::FindEventObjectTouchedByShip(float distance)
{
    if (g_pScene == nullptr || g_pScene->terrain == nullptr || g_pScene->terrain->eventList == nullptr ||
        g_pPlayerShip == nullptr)
        return nullptr;
    const D3DXVECTOR3 ship = ShipPosition();
    const D3DXVECTOR3 direction(g_pPlayerShip->direction[0], g_pPlayerShip->direction[1], g_pPlayerShip->direction[2]);
    const D3DXVECTOR3 up(g_pPlayerShip->up[0], g_pPlayerShip->up[1], g_pPlayerShip->up[2]);
    const D3DXMATRIX forward = RayMatrix(ship, direction, up);
    // The second ray looks behind the ship, so an object is also found when the ship has its back
    // to it.
    const D3DXMATRIX backward = RayMatrix(ship, -direction, up);
    for (CNodeBase* node = g_pScene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        // Ends the walk instead of skipping the node: objects after the first one without a mesh
        // or with event flag 0 are not examined, which makes the list's order matter.
        if (object->mesh == nullptr || object->eventFlag == 0)
            break;
        if (Distance(object->anchor, ship) >= distance)
            continue;
        // Returns the first object in list order with a surface less than 30 away, which need not
        // be the nearest.
        if (TestObject(object, forward, ship, kNoHit, 1, 0).distance < 30.0f)
            return object;
        // Relies on the time and matrix TestObject has just set, and passes 0 for the frame update
        // because the forward ray already asked for it.
        if (object->mesh->IntersectRay(backward, ship.x, ship.y, ship.z, kNoHit, 0, 0).distance < 30.0f)
            return object;
    }
    return nullptr;
}

CMapObject* CMapObjectMeshCache::FindEventObjectNear(D3DXVECTOR3 point, D3DXVECTOR3 direction, D3DXVECTOR3 up,
                                                     float radius, int eventType)
{
    (void)direction;
    (void)up;
    if (g_pScene == nullptr || g_pScene->terrain == nullptr || g_pScene->terrain->eventList == nullptr)
        return nullptr;
    for (CNodeBase* node = g_pScene->terrain->eventList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->mesh == nullptr || object->eventFlag == 0)
            break;
        // The first match in list order is returned, not the nearest. The distance runs to the
        // anchor, with no mesh test.
        if (int(object->eventType) == eventType && Distance(object->anchor, point) < radius)
            return object;
    }
    return nullptr;
}

CMapObject* CMapObjectMeshCache::PickNpcByScreenDistance(float x, float y)
{
    const std::vector<CMapObject*>* candidates = CollisionCandidates();
    if (candidates == nullptr || g_pGameApp == nullptr)
        return nullptr;
    // Also the pick limit: an NPC whose projected point is 100 pixels or more from the given
    // position is not picked.
    float bestDistance = 100.0f;
    CMapObject* result = nullptr;
    const int width = int(g_pGameApp->backBufferDesc.Width), height = int(g_pGameApp->backBufferDesc.Height);
    for (CMapObject* object : *candidates) {
        if (object == nullptr || object->mesh == nullptr)
            continue;
        // Aims above the anchor by half the mesh radius: an anchor height of 10 with radius 40
        // projects the point at height 30.
        const float raised[3] = {object->anchor.x, object->anchor.y + MeshRadius(object->mesh) * 0.5f,
                                 object->anchor.z};
        int sx = 0, sy = 0, depth = 0;
        g_pGameApp->WorldToScreen(raised, width, height, &sx, &sy, &depth);
        // Event type and info kind must both match, and a depth of 0 or less is rejected before
        // its screen position is compared.
        if (object->eventType != kNpcEventType || InfoKindOf(object) != kNpcKind || depth <= 0)
            continue;
        // Distance in pixels: a point projected to (323, 244) is 5 away from (320, 240).
        const float d = std::hypot(float(sx) - x, float(sy) - y);
        if (d < bestDistance) {
            bestDistance = d;
            result = object;
        }
    }
    return result;
}

// ---- Drawing ---------------------------------------------------------------------------

void CMapObjectMeshCache::RenderMapObject(CMapObject* object)
{
    if (object == nullptr || object->mesh == nullptr || g_pD3DDevice == nullptr)
        return;
    IDirect3DDevice9* device = g_pD3DDevice;
    DWORD blending = FALSE;
    // Has to be read before the next call switches blending off, or the restore at the end would
    // put back the wrong value. Blending is the only state restored; the others stay as set here.
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    if (object->info != nullptr && object->info->alphaTest != 0) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        // With the greater-or-equal test, pixels of alpha 127 and up are drawn and those of 126
        // and below are dropped. The survivors are still blended by their alpha.
        device->SetRenderState(D3DRS_ALPHAREF, 127);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else {
        // Switched off explicitly because an alpha-tested object drawn earlier leaves the test on.
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
    CMeshObject* mesh = object->mesh;
    // The mesh may last have been posed for another object or a ray test, so its time and matrix
    // are set again before drawing.
    mesh->SetAnimationTime(object->animationTime);
    mesh->worldMatrix = object->worldMatrix;
    mesh->kind = 0;
    mesh->defaultTextureIndex = 1;
    // RenderName leaves the depth test off, so drawing turns it on itself.
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Fog follows the map the player's ship is on; without a ship it is off.
    const int fog = g_pPlayerShip != nullptr ? MapFogEnabled(g_pPlayerShip->mapIndex, GameMaps()) : 0;
    device->SetRenderState(D3DRS_FOGENABLE, fog ? TRUE : FALSE);
    mesh->RenderModel(0, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, blending);
}

// The scene's per-frame sets of map objects (near, collision, visible) and its grid of
// units in 120-unit cells.
#include "world/Scene.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "core/services/ViewFrustum.h"
#include "frontend/TutorialManager.h"
#include "interface/GameOptions.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/EffectBearingObject.h"
#include "world/MapObject.h"
#include "world/SceneRules.h"
#include "world/Object3D.h"
#include "world/MapObjectMeshCache.h"
#include "world/TerrainMap.h"
#include "world/TerrainQueries.h"

#include <algorithm>
#include <cmath>

namespace {

bool TutorialRuns()
{
    return g_pTutorialManager != nullptr && g_pTutorialManager->running != 0;
}

// While the tutorial runs, its checkpoints show only in step 3 and until flown through,
// its exit gate only in step 10.
bool LeftOutByTutorial(const CMapObject* object)
{
    if (!TutorialRuns())
        return false;
    if (object->objectNumber == 3024500)
        return g_pTutorialManager->step != 3 ||
               g_pTutorialManager->IsCheckpointActive(object->position.x, object->position.y, object->position.z) == 0;
    if (object->objectNumber == 3003500)
        return g_pTutorialManager->step != 10;
    return false;
}

float Distance(const D3DXVECTOR3& a, const float* b)
{
    const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The mesh's radius, which callers subtract from a centre distance so that large objects count
// from their edge.
float Radius(const CMapObject* object)
{
    return CMapObjectMeshCache::MeshRadius(object->mesh);
}

// Characters and monsters each declare their own cell fields, hence the template. `cell` points to
// where the unit is now, `filed` to the cell whose list holds it. Pointers are returned so that
// AddUnitToCell can write the filed pair. Unit must be the class that objectType stands for.
template <typename Unit>
void CellsOf(CNodeBase* unit, int** cell, int** filed)
{
    Unit* u = static_cast<Unit*>(unit);
    cell[0] = &u->cellX;
    cell[1] = &u->cellZ;
    filed[0] = &u->filedX;
    filed[1] = &u->filedZ;
}

// Objects without an info record are left out, and a null list adds nothing.
void AppendListObjects(CNodeBase* list, std::vector<CMapObject*>& out, bool companionsOnly)
{
    if (list == nullptr)
        return;
    for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->info != nullptr && (!companionsOnly || object->isCompanion == 1))
            out.push_back(object);
    }
}

}  // namespace

// Leaves both grids empty at the new size, so units have to be added again. Their filed indexes
// are not reset here; a removal looks for the pointer in the cell, so an outdated index finds
// nothing.
void CScene::ResizeUnitGrids(int tileCountX, int tileCountZ)
{
    for (auto& cell : characterGrid)
        cell.clear();
    for (auto& cell : monsterGrid)
        cell.clear();
    gridCellsX = UnitGridCells(tileCountX);
    gridCellsZ = UnitGridCells(tileCountZ);
    // One flat array per grid, indexed as x times gridCellsZ plus z; the filing methods below use
    // the same formula.
    characterGrid.assign(size_t(gridCellsX) * size_t(gridCellsZ), {});
    monsterGrid.assign(size_t(gridCellsX) * size_t(gridCellsZ), {});
}

// Collects candidates coarsely: whole blocks inside the window, then objects of three scene-wide
// lists whatever their distance. The exact distance and frustum tests are left to BuildVisibleSet.
// The tutorial rule is applied to objectList only.
void CScene::BuildNearSet(float x, float z, float radius, bool tutorialRule)
{
    nearObjects.clear();
    if (terrain == nullptr)
        return;
    const BlockWindow w = GetBlockWindowFor(x, z, radius, terrain->blockCountX, terrain->blockCountZ);
    for (int p = w.firstX; p <= w.lastX; ++p)
        for (int q = w.firstZ; q <= w.lastZ; ++q)
            AppendListObjects(terrain->Block(p, q), nearObjects, false);
    for (CNodeBase* node = terrain->objectList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->info == nullptr)
            continue;
        if (tutorialRule && LeftOutByTutorial(object))
            continue;
        nearObjects.push_back(object);
    }
    AppendListObjects(terrain->waterPassList, nearObjects, false);
    AppendListObjects(terrain->eventCompanionList, nearObjects, true);
}

// Refreshes the sets around the player's craft. The costly near set is kept while the craft stays
// in its 640-unit block, unless the argument is 0; the collision and visible sets are rebuilt on
// each call that gets past the checks.
void CScene::UpdateVisibleObjects(int onlyOnBlockChange)
{
    ++visibleRebuilds;
    CPlayerShip* ship = g_pPlayerShip;
    if (ship == nullptr || terrain == nullptr)
        return;
    const float x = ship->position[0], z = ship->position[2];
    // The near set is rebuilt when the craft enters another block (or when asked).
    const int32_t bx = int32_t(x) / 640, bz = int32_t(z) / 640;
    if (!onlyOnBlockChange || bx != lastBlockX_ || bz != lastBlockZ_) {
        float r = viewDistance;
        if (!TutorialRuns()) {
            const int level = g_pGameOptions != nullptr ? g_pGameOptions->words[1] : 9;
            // Scales the view distance by a detail level in ninths, 0.11111111 being 1/9, so level
            // 9 means the full distance. Level 3 at a view distance of 1500 gives about 500, which
            // the next step raises to 640.
            r = float(level) * viewDistance * 0.11111111f;
        }
        // Never less than one block's width, so nearby blocks are still gathered in dense fog.
        r = float(int(std::max(r, 640.0f)));
        BuildNearSet(x, z, r, true);
        lastBlockX_ = bx;
        lastBlockZ_ = bz;
    }
    BuildCollisionSet(GetCraftQuadrant());
    // Filters nearObjects, so it must run after any rebuild of the near set.
    BuildVisibleSet(true);
    // A tile is 40 units wide, 0.025 being 1/40: x = 1000 is tile 25. This records where the sets
    // were last brought up to date.
    ship->lastTileX = int32_t(x * 0.025f);
    ship->lastTileZ = int32_t(z * 0.025f);
}

// Rebuilds the three sets unconditionally with other rules: the radius comes from the fog start,
// tutorial objects stay in the near set, distances are taken from the craft and the result is not
// sorted. The remembered block is not updated, so a following UpdateVisibleObjects that finds the
// same block keeps this near set.
void CScene::RebuildVisibleObjects()
{
    ++visibleRebuilds;
    Trace("RebuildVisibleObjects");
    CPlayerShip* ship = g_pPlayerShip;
    if (ship == nullptr || terrain == nullptr)
        return;
    BuildNearSet(ship->position[0], ship->position[2], float(int(std::max(currentFogStart, 640.0f))), false);
    BuildCollisionSet(GetCraftQuadrant());
    BuildVisibleSet(false);
    ship->lastTileX = int32_t(ship->position[0] * 0.025f);
    ship->lastTileZ = int32_t(ship->position[2] * 0.025f);
}

// Without a ship the answer is quadrant 1, which is only a placeholder as BuildCollisionSet then
// stops at its own check.
int CScene::GetCraftQuadrant()
{
    if (g_pPlayerShip == nullptr)
        return 1;
    return CraftQuadrantOf(g_pPlayerShip->position[0], g_pPlayerShip->position[2]);
}

// Gathers what the craft could soon touch. It walks the terrain itself instead of nearObjects, so
// it does not depend on BuildNearSet having run. The quadrant of the craft within its surroundings
// decides which blocks are searched.
void CScene::BuildCollisionSet(int quadrant)
{
    collisionObjects.clear();
    CPlayerShip* ship = g_pPlayerShip;
    if (ship == nullptr || terrain == nullptr)
        return;
    const BlockWindow w =
        CollisionBlocksFor(ship->position[0], ship->position[2], quadrant, terrain->widthUnits, terrain->depthUnits);
    // Measured to the object's edge: one 500 units away with a radius of 200 counts as 300 and is
    // taken, since the limit is 320.
    auto isNear = [&](const CMapObject* object) { return Distance(object->position, ship->position.data()) - Radius(object) < 320.0f; };
    for (int p = w.firstX; p <= w.lastX; ++p)
        for (int q = w.firstZ; q <= w.lastZ; ++q)
            for (CNodeBase* node = terrain->Block(p, q) ? terrain->Block(p, q)->firstChild : nullptr; node; node = node->next) {
                CMapObject* object = static_cast<CMapObject*>(node);
                if (object->info != nullptr && isNear(object))
                    collisionObjects.push_back(object);
            }
    for (CNodeBase* list : {terrain->objectList, terrain->waterPassList}) {
        for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next) {
            CMapObject* object = static_cast<CMapObject*>(node);
            // Kinds 3 and 10 are refused only in these two lists; the blocks above take them. The
            // info test must come first because the kind is read through it.
            if (object->info == nullptr || object->info->kind == 3 || object->info->kind == 10 || !isNear(object))
                continue;
            // An object the tutorial hides must not be hit either, so the same rule applies here
            // as in the near set.
            if (list == terrain->objectList && LeftOutByTutorial(object))
                continue;
            collisionObjects.push_back(object);
        }
    }
    for (CNodeBase* node = terrain->eventCompanionList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->info != nullptr && object->isCompanion == 1 && isNear(object))
            collisionObjects.push_back(object);
    }
}

// Filters the near set into the visible one. From the camera, distances start at the eye;
// otherwise, or without a camera, they start at the ship.
void CScene::BuildVisibleSet(bool fromCamera)
{
    visibleObjects.clear();
    const bool thinOut = g_pGameOptions != nullptr && g_pGameOptions->words[6] != 0;
    for (CMapObject* object : nearObjects) {
        const float radius = Radius(object);
        // Stays zero when there is neither camera nor ship, which counts as in range for any
        // positive view distance.
        float d = 0.0f;
        if (fromCamera && g_pGameCamera != nullptr) {
            const D3DXVECTOR3 v = g_pGameCamera->view.eye - object->position;
            d = D3DXVec3Length(&v) - radius;
        } else if (g_pPlayerShip != nullptr) {
            d = Distance(object->position, g_pPlayerShip->position.data()) - radius;
        }
        const int kind = object->InfoKind();
        // Evaluated left to right: a kind exempt from the test and a scene without a frustum both
        // pass before CheckSphere is reached.
        const bool passesFrustum =
            VisibleWithoutFrustum(kind, fromCamera) || viewFrustum == nullptr ||
            viewFrustum->CheckSphere(object->position.x, object->position.y, object->position.z, radius);
        const bool taken =
            TakenIntoVisibleSet(kind, d, viewDistance, passesFrustum, thinOut, object->isCompanion, fromCamera);
        if (taken)
            visibleObjects.push_back(object);
    }
    // Farthest first, with equal distances kept in near-set order. The key is the cameraDistance
    // stored in the object, not the `d` computed above, so it has to be current before this runs.
    if (fromCamera)
        std::stable_sort(visibleObjects.begin(), visibleObjects.end(),
                         [](const CMapObject* a, const CMapObject* b) { return a->cameraDistance > b->cameraDistance; });
}

// Files a character or monster under its current cell and remembers that cell in the unit. It does
// not look for an existing entry, so a unit already filed must go through MoveUnitToCell or it
// would be listed twice.
void CScene::AddUnitToCell(CNodeBase* unit)
{
    int* cell[2] = {};
    int* filed[2] = {};
    std::vector<std::vector<CNodeBase*>>* grid = nullptr;
    if (unit->objectType == 2) {
        CellsOf<COtherCharacter>(unit, cell, filed);
        grid = &characterGrid;
    } else if (unit->objectType == 3) {
        CellsOf<CMonsterUnit>(unit, cell, filed);
        grid = &monsterGrid;
    } else {
        return;
    }
    const int a = *cell[0], b = *cell[1];
    // Outside the grid the unit is not filed and its filed pair keeps the old value; a later
    // removal then searches that cell and finds nothing. Inside, cell (3, 2) with gridCellsZ of 10
    // is entry 32.
    if (a < 0 || b < 0 || a >= gridCellsX || b >= gridCellsZ)
        return;
    (*grid)[size_t(a) * gridCellsZ + b].push_back(unit);
    *filed[0] = a;
    *filed[1] = b;
}

// Takes the unit out of the cell it was filed under and files it under the current one. The caller
// updates cellX and cellZ beforehand, which is why the removal must use the filed pair.
void CScene::MoveUnitToCell(CNodeBase* unit)
{
    int* cell[2] = {};
    int* filed[2] = {};
    std::vector<std::vector<CNodeBase*>>* grid = nullptr;
    if (unit->objectType == 2) {
        CellsOf<COtherCharacter>(unit, cell, filed);
        grid = &characterGrid;
    } else if (unit->objectType == 3) {
        CellsOf<CMonsterUnit>(unit, cell, filed);
        grid = &monsterGrid;
    } else {
        return;
    }
    const int fa = *filed[0], fb = *filed[1];
    // The filed pair may lie outside the grid, for instance after a resize to a smaller map, so it
    // is checked before indexing.
    if (fa >= 0 && fb >= 0 && fa < gridCellsX && fb < gridCellsZ) {
        auto& list = (*grid)[size_t(fa) * gridCellsZ + fb];
        auto found = std::find(list.begin(), list.end(), unit);
        if (found != list.end())
            list.erase(found);
    }
    AddUnitToCell(unit);
}

// Cuts the scene's ties to an object that is about to go: shots, the player's selections, effects,
// field items and its grid cell. It must run while the object still exists, because objectType and
// the filed cell are read from it.
void CScene::ForgetObject(CNodeBase* object)
{
    // Shots aimed at the object fly on without a target; its own shots end.
    for (CNodeBase* node = shotRoot != nullptr ? shotRoot->firstChild : nullptr; node != nullptr; node = node->next) {
        CEffectBearingObject* shot = dynamic_cast<CEffectBearingObject*>(node);
        if (shot == nullptr)
            continue;
        // A shot a unit fired at itself loses both.
        if (shot->target != nullptr && static_cast<CNodeBase*>(shot->target) == object)
            shot->target = nullptr;
        // The shot is only marked dead and stays linked, so the walk can continue through it.
        if (shot->owner != nullptr && static_cast<CNodeBase*>(shot->owner) == object) {
            shot->owner = nullptr;
            shot->alive = 0;
        }
    }
    // Neither the lock-on, the second target nor the candidate under the cursor may keep it.
    if (g_pPlayerShip != nullptr)
        g_pPlayerShip->ForgetUnit(object);
    KillEffectObjectsOf(object);
    // Items it dropped, circles or collects end with it: none keeps a pointer to it.
    KillFieldItemsOf(object);
    // Only characters and monsters are in a grid; other types are finished here, which is why this
    // part comes last.
    int* cell[2] = {};
    int* filed[2] = {};
    std::vector<std::vector<CNodeBase*>>* grid = nullptr;
    if (object->objectType == 2) {
        CellsOf<COtherCharacter>(object, cell, filed);
        grid = &characterGrid;
    } else if (object->objectType == 3) {
        CellsOf<CMonsterUnit>(object, cell, filed);
        grid = &monsterGrid;
    } else {
        return;
    }
    // Uses the filed cell, since the current one may already differ from the list that holds the
    // pointer.
    const int a = *filed[0], b = *filed[1];
    if (a < 0 || b < 0 || a >= gridCellsX || b >= gridCellsZ)
        return;
    auto& list = (*grid)[size_t(a) * gridCellsZ + b];
    auto found = std::find(list.begin(), list.end(), object);
    if (found != list.end())
        list.erase(found);
}

/*
 * Builds, refills, ticks, draws and tears down the game world. InitDeviceObjects makes the
 * long-lived helpers, then LoadMap, on the loading thread, creates the per-world objects and
 * exchanges the terrain under the application's lock. Each frame Tick advances the units and
 * orders unitDrawList, and Render walks that list and the other sets in numbered passes, putting
 * translucent units aside in lateDrawList. Three flags tie the device callbacks to map changes:
 * worldObjectsDeleted asks the next LoadMap to create again, worldObjectsHeld says there is
 * something to release, and worldObjectsLost asks the next restore to bring it back.
 */
#include "world/Scene.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "core/services/GameData.h"
#include "core/services/ViewFrustum.h"
#include "frontend/TutorialManager.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/EffectBearingObject.h"
#include "world/GameCamera.h"
#include "world/LensFlare.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/MarkerLines.h"
#include "world/MonsterMeshCache.h"
#include "world/SkyDome.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/TerrainQuadTree.h"
#include "world/WorldMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

CScene* g_pScene = nullptr;
int g_drawingSceneObjects = 0;

namespace {

// The world stands still only when a tutorial manager exists, its running is not 0 and its
// shipFlies is not 1. With no manager at all the first test ends the expression, so the pointer is
// not followed.
bool WorldRuns()
{
    return g_pTutorialManager == nullptr || g_pTutorialManager->running == 0 || g_pTutorialManager->shipFlies == 1;
}

// Takes the pointer by reference so the member itself becomes null. The "== nullptr" tests in
// InitDeviceObjects and CreateWorldObjects rely on that to build the object again, and a second
// call on the same member does nothing.
template <typename T>
void DeleteNode(T*& node)
{
    delete node;
    node = nullptr;
}

// Flags all direct children first and then ticks the root once, so the root meets the cleared
// flags now and not at the next frame, when Tick may skip it because the world stands still. The
// root itself is kept for new children.
void KillChildren(CNodeBase* root)
{
    if (root == nullptr)
        return;
    for (CNodeBase* child = root->firstChild; child != nullptr; child = child->next)
        child->alive = 0;
    root->Tick();
}

// Without an own craft this gives map 0, so callers need no null test of their own.
uint16_t OwnMap()
{
    return g_pPlayerShip != nullptr ? g_pPlayerShip->mapIndex : 0;
}

}  // namespace

CScene::CScene() : CLifecycleNode("CScene")
{
    g_pScene = this;
}

// Field items and shots go before the units, because field items point at units. DeleteNode
// accepts members that were never created, so a scene that loaded no map can be destroyed too.
CScene::~CScene()
{
    DeleteNode(viewFrustum);
    DeleteNode(fieldItemRoot);
    DeleteNode(shotRoot);
    DeleteNode(markerLines);
    DeleteNode(particleRoot);
    DeleteNode(lensFlare);
    DeleteNode(sun);
    DeleteNode(terrain);
    DeleteNode(mapObjectMeshes);
    DeleteNode(monsterMeshes);
    DeleteNode(skyDome);
    characterGrid.clear();
    monsterGrid.clear();
    for (auto& m : monsters) {
        // The own craft must drop its pointer while the unit still exists; after the delete it
        // would be left pointing at freed memory.
        if (g_pPlayerShip != nullptr)
            g_pPlayerShip->ForgetUnit(m.second);
        delete m.second;
    }
    monsters.clear();
    DeleteCharacters();
    delete cinemaArchive;
    cinemaArchive = nullptr;
    // A scene constructed later has already put itself in g_pScene, and destroying the older one
    // must not clear that.
    if (g_pScene == this)
        g_pScene = nullptr;
}

// Each object is made only when its pointer is null, so a repeated call keeps the existing ones.
// The mesh caches, flare, markers and sky are only constructed here; their own InitDeviceObjects
// runs from CreateWorldObjects or LoadMap.
int32_t CScene::InitDeviceObjects()
{
    Trace("InitDeviceObjects");
    if (mapObjectMeshes == nullptr)
        mapObjectMeshes = new CMapObjectMeshCache;
    if (monsterMeshes == nullptr)
        monsterMeshes = new CMonsterMeshCache;
    if (lensFlare == nullptr)
        lensFlare = new CLensFlare;
    if (markerLines == nullptr)
        markerLines = new CMarkerLines;
    if (skyDome == nullptr)
        skyDome = new CSkyDome;
    if (viewFrustum == nullptr)
        viewFrustum = new CViewFrustum;
    LoadCinemaArchive();
    return 0;
}

int32_t CScene::RestoreDeviceObjects()
{
    Trace("RestoreDeviceObjects");
    const int state = g_pGameApp != nullptr ? g_pGameApp->gameState : 0;
    // Outside states 6 to 9 only the lost flag leads in here. Without an application the state
    // counts as 0, so the flag alone decides.
    if ((state >= 6 && state <= 9) || worldObjectsLost) {
        if (terrain != nullptr)
            terrain->RestoreDeviceObjects();
        if (skyDome != nullptr)
            skyDome->RestoreDeviceObjects();
        RestoreWorldObjects();
        worldObjectsHeld = 1;
        worldObjectsLost = 0;
    }
    // Units get their device objects back in states 7 and 8 only, a narrower range than the
    // world's 6 to 9, and after the mesh caches have been restored above.
    if (state == 7 || state == 8) {
        for (auto& m : monsters)
            m.second->RestoreDeviceObjects();
        for (auto& c : characters)
            c.second->RestoreDeviceObjects();
        weatherActive = 1;
    }
    return 0;
}

int32_t CScene::InvalidateDeviceObjects()
{
    Trace("InvalidateDeviceObjects");
    const int state = g_pGameApp != nullptr ? g_pGameApp->gameState : 0;
    const bool worldState = state >= 6 && state <= 9;
    if (worldState || worldObjectsHeld) {
        InvalidateWorldObjects();
        // Outside the world states the next restore could not tell from the state that it has
        // work, so the flag records it. For example, a reset in state 5 with worldObjectsHeld at 1
        // sets lost to 1 and held to 0; the restore, still in state 5, sees lost, restores, and
        // sets held to 1 and lost to 0. In state 7 the state itself triggers the restore, so lost
        // stays 0.
        worldObjectsLost = worldState ? 0 : 1;
        worldObjectsHeld = 0;
    }
    for (auto& entry : effectSetList)
        entry = std::make_pair(nullptr, 255);
    effectSetList.clear();
    lateDrawList.clear();
    return 0;
}

// The field items are deleted with their root before DeleteWorldObjects frees the units. That
// method tests fieldItemRoot for null, so it copes with the root already gone, and
// CreateWorldObjects makes both roots anew.
int32_t CScene::DeleteDeviceObjects()
{
    Trace("DeleteDeviceObjects");
    DeleteNode(fieldItemRoot);
    DeleteNode(shotRoot);
    ReleaseCinemaArchive();
    DeleteWorldObjects();
    if (terrain != nullptr)
        terrain->DeleteDeviceObjects();
    return 0;
}

// Pairs with DeleteWorldObjects and is run by LoadMap when worldObjectsDeleted is set. The null
// tests matter because some objects, such as the sun and the shot root, can outlive
// DeleteWorldObjects and are then reused.
void CScene::CreateWorldObjects()
{
    if (mapObjectMeshes != nullptr)
        mapObjectMeshes->InitDeviceObjects();
    if (monsterMeshes != nullptr)
        monsterMeshes->InitDeviceObjects();
    if (shotRoot == nullptr)
        shotRoot = new CEffectBearingObject;
    if (fieldItemRoot == nullptr)
        fieldItemRoot = new CNodeBase;
    if (lensFlare != nullptr)
        lensFlare->InitDeviceObjects();
    if (sun == nullptr)
        sun = new CSun;
    if (markerLines != nullptr)
        markerLines->InitDeviceObjects();
    if (particleRoot == nullptr)
        particleRoot = new CNodeBase;
}

// Terrain and sky are left out: RestoreDeviceObjects restores them just before calling this, and
// LoadMap does so after exchanging the terrain. InvalidateWorldObjects, by contrast, covers them
// itself.
void CScene::RestoreWorldObjects()
{
    // The casts give the braced list a single element type; pointers to different classes would
    // not form one list. Members that are still null are skipped.
    for (CNodeBase* node : {static_cast<CNodeBase*>(mapObjectMeshes), static_cast<CNodeBase*>(monsterMeshes),
                            static_cast<CNodeBase*>(lensFlare), static_cast<CNodeBase*>(markerLines)})
        if (node != nullptr)
            node->RestoreDeviceObjects();
}

// Field items and shots are ended, not merely released, so a device reset removes those in flight.
// Monsters and characters survive and only give up their device objects, ahead of the mesh caches.
void CScene::InvalidateWorldObjects()
{
    KillChildren(fieldItemRoot);
    KillChildren(shotRoot);
    for (auto& m : monsters)
        m.second->InvalidateDeviceObjects();
    for (auto& c : characters)
        c.second->InvalidateDeviceObjects();
    for (CNodeBase* node : {static_cast<CNodeBase*>(mapObjectMeshes), static_cast<CNodeBase*>(monsterMeshes),
                            static_cast<CNodeBase*>(lensFlare), static_cast<CNodeBase*>(markerLines),
                            static_cast<CNodeBase*>(terrain), static_cast<CNodeBase*>(skyDome)})
        if (node != nullptr)
            node->InvalidateDeviceObjects();
}

// Empties the world for a map change but keeps the terrain, which LoadMap or DeleteDeviceObjects
// handles. Units are deleted first, then the lists that may still hold their addresses are
// cleared, and the meshes release their device objects last.
void CScene::DeleteWorldObjects()
{
    // The field items go before the units they point at, and now: a fixer's options come
    // off the craft that has them (none when the craft has already gone).
    while (fieldItemRoot != nullptr && fieldItemRoot->firstChild != nullptr)
        fieldItemRoot->RemoveChild(fieldItemRoot->firstChild);
    for (auto& m : monsters) {
        if (g_pPlayerShip != nullptr)
            g_pPlayerShip->ForgetUnit(m.second);
        delete m.second;
    }
    monsters.clear();
    DeleteCharacters();
    unitDrawList.clear();
    characterListA.clear();
    characterListB.clear();
    monsterListA.clear();
    monsterListB.clear();
    // Only the cells' contents go; the grid keeps its dimensions until LoadMap calls
    // ResizeUnitGrids for the new map.
    for (auto& cell : characterGrid)
        cell.clear();
    for (auto& cell : monsterGrid)
        cell.clear();
    nearObjects.clear();
    collisionObjects.clear();
    visibleObjects.clear();
    for (CNodeBase* node : {static_cast<CNodeBase*>(mapObjectMeshes), static_cast<CNodeBase*>(monsterMeshes),
                            static_cast<CNodeBase*>(lensFlare)})
        if (node != nullptr)
            node->DeleteDeviceObjects();
    if (g_pGameApp != nullptr) {
        g_pGameApp->KillEffectObjects();
        if (g_pGameApp->effectRoot != nullptr)
            g_pGameApp->effectRoot->Tick();
    }
    if (skyDome != nullptr)
        skyDome->DeleteDeviceObjects();
    if (particleRoot != nullptr) {
        KillChildren(particleRoot);
        DeleteNode(particleRoot);
    }
    if (markerLines != nullptr)
        markerLines->DeleteDeviceObjects();
    // Set so that the next LoadMap runs CreateWorldObjects and RestoreWorldObjects before it reads
    // the map list. The member starts at 1, so the first load takes the same path.
    worldObjectsDeleted = 1;
}

void CScene::DeleteCharacters()
{
    for (auto& c : characters) {
        if (g_pPlayerShip != nullptr)
            g_pPlayerShip->ForgetUnit(c.second);
        delete c.second;
    }
    characters.clear();
}

// Work is split into two locked sections with the file reading between them, so the lock is not
// held during disk access. Failures before the second section return 0 and leave the old terrain
// in place.
int CScene::LoadMap()
{
    CGameApp* app = g_pGameApp;
    if (app == nullptr)
        return 0;
    if (worldObjectsDeleted) {
        EnterCriticalSection(&app->lock);
        CreateWorldObjects();
        RestoreWorldObjects();
        worldObjectsHeld = 1;
        LeaveCriticalSection(&app->lock);
        worldObjectsDeleted = 0;
    }

    // The map list; a list that cannot be opened is refused like an empty path.
    char path[256] = {};
    app->LoadResourcePath(path, sizeof path, 2, "ms.wok");
    if (path[0] == '\0')
        return 0;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes))
        return 0;
    char key[16];
    // The lookup key is the map index padded to at least four digits: map 7 gives "0007" and map
    // 123 gives "0123". The index is 16 bits wide, so at most five digits are written and the
    // buffer is large enough.
    std::snprintf(key, sizeof key, "%04d", int(OwnMap()));
    MapListRecord record{};
    uint8_t kind = 3;
    if (FindMapListRecord(bytes.data(), bytes.size(), key, &record, &kind) != MapListResult::Found) {
        app->FatalClose("Failed in map loading. Client will be terminated.");
        return 0;
    }

    // The unit grid and the terrain exchange happen under the lock: the main thread's
    // render and the application's state changes never see them half done.
    EnterCriticalSection(&app->lock);
    mapKind = kind;
    ResizeUnitGrids(record.tileCountX, record.tileCountZ);
    // The old terrain gives up its device objects before it is destroyed, and the member is null
    // until the new one is assigned.
    if (terrain != nullptr) {
        terrain->DeleteDeviceObjects();
        DeleteNode(terrain);
    }
    if (skyDome != nullptr)
        skyDome->DeleteDeviceObjects();
    terrain = new CTerrainMap(record);
    if (terrain->InitDeviceObjects() < 0) {
        DeleteNode(terrain);
        // This early return leaves from inside the locked section, so it must release the lock
        // itself; otherwise a thread that waits for it would hang.
        LeaveCriticalSection(&app->lock);
        return 1;
    }
    terrain->RestoreDeviceObjects();
    if (skyDome != nullptr) {
        skyDome->InitDeviceObjects();
        skyDome->RestoreDeviceObjects();
    }
    worldObjectsHeld = 1;
    LeaveCriticalSection(&app->lock);
    return 1;
}

void CScene::Tick()
{
    const float dt = g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f;
    // Counts the seconds up to a ceiling of 2: from 1.99 with a frame of 0.03 it becomes 2.0, not
    // 2.02.
    pickUpTimer = std::min(pickUpTimer + dt, 2.0f);
    if (WorldRuns()) {
        if (fieldItemRoot != nullptr)
            fieldItemRoot->Tick();
        if (shotRoot != nullptr)
            shotRoot->Tick();
    }
    // Water, the day clock, weather and particles advance even while WorldRuns is false; only
    // field items, shots and units stop.
    if (terrain != nullptr) {
        terrain->AnimateWater(dt);
        if (terrain->quadTree != nullptr && MapHasTerrain(OwnMap(), GameMaps()))
            terrain->quadTree->Cull();
    }
    UpdateDayClock();
    UpdateWeather();
    if (sun != nullptr && weather != 2 && weather != 4 && weather != 16 && MapHasSun(OwnMap(), GameMaps()))
        sun->Tick();
    if (particleRoot != nullptr)
        particleRoot->Tick();
    const bool characterMode = g_pGameApp != nullptr && g_pGameApp->characterMode;
    if (WorldRuns()) {
        TickUnits();
        // The own craft is added after TickUnits, which empties unitDrawList at its start, and
        // before the sort, so it takes its place by distance among the others.
        if (!characterMode && g_pPlayerShip != nullptr) {
            unitDrawList.push_back(g_pPlayerShip);
            // Greater distance sorts first, so units at 300, 900 and 500 are drawn as 900, 500,
            // 300. The stable sort keeps units at equal distance in their previous order, which
            // avoids them swapping from frame to frame.
            std::stable_sort(unitDrawList.begin(), unitDrawList.end(), [](CNodeBase* a, CNodeBase* b) {
                return UnitCameraDistance(a) > UnitCameraDistance(b);
            });
        }
    }
    // While the world stands still TickUnits does not run and the last list remains. If that list
    // is empty, this still gets the own craft drawn.
    if (unitDrawList.empty() && !characterMode && g_pPlayerShip != nullptr)
        unitDrawList.push_back(g_pPlayerShip);
}

// Ticks every character and monster in index order; one dead one of each kind (the last
// in index order) leaves per frame.
void CScene::TickUnits()
{
    unitDrawList.clear();
    characterListA.clear();
    characterListB.clear();
    // Only the index is noted in the loop, since erasing the current entry would invalidate the
    // iterator. If 4 and 9 are both dead, 9 leaves in this frame and 4 in the next.
    int deadCharacter = -1;
    for (auto& c : characters) {
        c.second->Tick();
        if (c.second->alive == 0)
            deadCharacter = c.first;
    }
    if (deadCharacter >= 0) {
        COtherCharacter* dead = characters[deadCharacter];
        // The scene's references are dropped while the object still exists; then it is deleted,
        // and last its map entry goes.
        ForgetObject(dead);
        delete dead;
        characters.erase(deadCharacter);
    }
    monsterListA.clear();
    monsterListB.clear();
    int deadMonster = -1;
    for (auto& m : monsters) {
        m.second->Tick();
        if (m.second->alive == 0)
            deadMonster = m.first;
    }
    if (deadMonster >= 0) {
        CMonsterUnit* dead = monsters[deadMonster];
        ForgetObject(dead);
        delete dead;
        monsters.erase(deadMonster);
    }
}

void CScene::Render()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    const bool fog = MapFogEnabled(OwnMap(), GameMaps()) != 0;
    const bool characterMode = g_pGameApp != nullptr && g_pGameApp->characterMode;
    const bool detail = g_pGameOptions != nullptr && g_pGameOptions->words[kOptionDetail] != 0;
    // A null selection highlights nothing, because the loops below pass only real objects to
    // drawLit.
    CNodeBase* selected = drawHooks.avatarSelection != nullptr ? drawHooks.avatarSelection() : nullptr;
    // Draws one object, with lights 2 and 3 on when it is the walking avatar's selection.
    auto drawLit = [&](CNodeBase* object) {
        const bool highlight = object == selected;
        if (highlight) {
            device->LightEnable(2, TRUE);
            device->LightEnable(3, TRUE);
        }
        object->Render();
        // The lights go off again at once, or the next object would be lit as if it were selected
        // too.
        if (highlight) {
            device->LightEnable(2, FALSE);
            device->LightEnable(3, FALSE);
        }
    };
    float depthBias = 0.0f;
    // Each call moves the bias a further 0.00002 towards the viewer, so the first gives -0.00002
    // and the second -0.00004, and later figures win over earlier ones at equal depth. Direct3D
    // takes render states as 32-bit integers, hence the float's bit pattern.
    auto lowerBias = [&] {
        depthBias -= 0.00002f;
        device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(depthBias));
    };

    // 1. Lights 2 and 3 off, the map's fog.
    device->LightEnable(2, FALSE);
    device->LightEnable(3, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, fog);
    device->SetRenderState(D3DRS_FOGCOLOR, fogColour);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);

    // 2. The monsters of the detail list redraw their models, blended, without depth.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Stage 0 passes the texture colour through and ignores the diffuse colour; step 3 goes back
    // to modulate so that lighting shows again.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (g_pGameOptions != nullptr && g_pGameOptions->words[kOptionDetail] > 0 && drawHooks.monsterModel != nullptr)
        for (CMonsterUnit* monster : monsterListB)
            drawHooks.monsterModel(monster);

    // 3. Map objects, far to near.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, fog);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    // Raised for this loop only, so that code testing it does not treat the units drawn later as
    // map objects.
    g_drawingSceneObjects = 1;
    for (CMapObject* object : visibleObjects)
        drawLit(object);
    g_drawingSceneObjects = 0;

    // 4. The sign boards, each a little in front of the one before.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    // With this function an alpha of 8 is rejected and 9 passes, while the one set in step 3
    // accepts 8 as well.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f));
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f));
    if (g_pMainInterface != nullptr && drawHooks.signBoards != nullptr)
        drawHooks.signBoards(&depthBias);

    // 5. The walking avatar in character mode, else the own craft when it is opaque.
    if (characterMode) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, FloatBits(0.0f));
        lowerBias();
        // The avatar tests depth but does not write it, so it cannot hide what is drawn
        // afterwards. Writing is switched on again right after the draw because the later passes
        // do not set it themselves.
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        if (drawHooks.avatar != nullptr)
            drawHooks.avatar(nullptr);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    } else if (g_pPlayerShip != nullptr && g_pPlayerShip->opacity == 255 && drawHooks.ownCraft != nullptr) {
        drawHooks.ownCraft();
    }

    // 6. The other characters of the detail list: avatars in front of each other.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f));
    if (detail) {
        for (COtherCharacter* character : characterListB) {
            // Repeated for each character because an avatar drawn in the previous round leaves
            // depth testing on and a bias set. Only the device state is reset; depthBias keeps its
            // value, so the next avatar still comes in front of the last.
            device->SetRenderState(D3DRS_ZENABLE, FALSE);
            device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f));
            if (drawHooks.showsAvatar != nullptr && drawHooks.showsAvatar(character)) {
                device->SetRenderState(D3DRS_ZENABLE, TRUE);
                lowerBias();
                device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
                if (drawHooks.avatar != nullptr)
                    drawHooks.avatar(character);
                device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            } else if (character->opacity == 255 && drawHooks.characterUnit != nullptr) {
                drawHooks.characterUnit(character);
            }
        }
    }

    // 7. The units, far to near; translucent ones wait for the late pass.
    SetUnitPassStates();
    lateDrawList.clear();
    for (CNodeBase* unit : unitDrawList) {
        // An opacity of 254 waits and 255 is drawn now. As unitDrawList runs far to near,
        // lateDrawList comes out in the same order, which blending needs.
        if (UnitOpacity(unit) < 255)
            lateDrawList.push_back(unit);
        else
            drawLit(unit);
    }

    // 8. In character mode the walking avatar draws itself.
    if (characterMode && g_pPlayerAvatar != nullptr)
        g_pPlayerAvatar->Render();

    // 9 to 11. The water pass, the markers, the sun by day in clear weather.
    RenderWaterPass();
    if (markerLines != nullptr)
        markerLines->Render();
    // The flare has one more exclusion than the sun's tick: in weather 8 the sun still ticks but
    // shows no flare.
    if (weather != 2 && weather != 4 && weather != 8 && weather != 16 && sun != nullptr && !isNight &&
        MapHasSun(OwnMap(), GameMaps()))
        sun->RenderFlare();
    // 12. The ground target of an area weapon.
    if (drawHooks.secondWeaponKind != nullptr && drawHooks.groundTarget != nullptr) {
        const int kind = drawHooks.secondWeaponKind();
        if (kind == 102 || kind == 103)
            drawHooks.groundTarget();
    }
    // 13. The names of the map objects.
    for (CMapObject* object : visibleObjects)
        object->RenderName();
}

// The blend factors take effect only where blending is enabled. That switch and depth writing are
// not touched here, so both keep whatever the caller last set.
void CScene::SetUnitPassStates()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(0.0f));
}

void CScene::RenderWaterPass()
{
    if (terrain != nullptr)
        terrain->RenderWaterPass();
}

// Draws only the visible map objects and the own craft; monsters, other characters and water do
// not appear. It sets its own fog, so it does not depend on Render having run.
void CScene::RenderObjects()
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr)
        return;
    device->LightEnable(1, FALSE);
    device->LightEnable(2, FALSE);
    device->LightEnable(3, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    // Fog is computed per vertex from the true distance to the viewer; range-based fog needs
    // vertex fog, so table fog is off. With the starting values 1900 and 2500, a vertex at 2200 is
    // half fogged: (2500 - 2200) / 600 = 0.5.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, FloatBits(fogStart));
    device->SetRenderState(D3DRS_FOGEND, FloatBits(fogEnd));
    device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    const MapInfo* map = GameMaps().GetMapInfo(OwnMap());
    if (map != nullptr) {
        uint32_t colours[2];
        // Copies eight bytes from fogColor onwards as two colours, the first for day and the
        // second for night. When the map has no record, the previous fogColour stays in use.
        std::memcpy(colours, reinterpret_cast<const uint8_t*>(map) + offsetof(MapInfo, fogColor), sizeof colours);
        fogColour = isNight ? colours[1] : colours[0];
    }
    device->SetRenderState(D3DRS_FOGCOLOR, fogColour);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    for (CMapObject* object : visibleObjects)
        object->Render();
    // The craft is drawn blended, unlit and without a depth test, so it covers the map objects
    // whatever their distance. It must therefore come after them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (drawHooks.ownCraft != nullptr)
        drawHooks.ownCraft();
}

#pragma once
// The scene: the world container. It owns the terrain map of the current map, the mesh
// caches, sky, sun and markers, the roots of field items and shots, the other characters
// and the monsters, the unit grid and the per-frame sets that decide what is drawn; it
// ticks and draws the world in a fixed order and empties and refills its map data around
// every map change. Lighting, the day clock, fog and weather live in SceneLighting.cpp,
// the unit grid and the sets in SceneSets.cpp, the queries in SceneQueries.cpp.
#include "core/services/GameRules.h"
#include "world/Hook.h"
#include "world/LifecycleNode.h"

#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct WeatherSpawn;

class CCinemaTrack;
class CEffectObject;
class CFieldItemObject;
class CObject3D;
class CGameData;
class CLensFlare;
class CMapObject;
class CMapObjectMeshCache;
class CMarkerLines;
class CMonsterMeshCache;
class CMonsterUnit;
class COtherCharacter;
class CSkyDome;
class CSun;
class CTerrainMap;
class CViewFrustum;

class CScene : public CLifecycleNode, public CFogTarget {
public:
    CScene();
    ~CScene() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;

    // The city state's drawing of the scene.
    void RenderObjects();
    // The map-change steps.
    void CreateWorldObjects();
    void RestoreWorldObjects();
    void InvalidateWorldObjects();
    void DeleteWorldObjects();
    // Deletes every other character and empties the map (a warp to another map); nothing
    // of the own craft keeps pointing at them.
    void DeleteCharacters();
    // On the map-loading thread: 1 when the map's record was found and the terrain
    // exchanged, 0 when the map list is unusable.
    int LoadMap();
    // The terrain's water pass, after the units.
    void RenderWaterPass();
    // The states the units are drawn in (the unit pass of Render and the application's
    // late pass of the translucent ones): depth test and lighting on, no alpha test,
    // blend factors one and one, stage 0 modulate, no depth bias.
    void SetUnitPassStates();

    // ---- Lighting, day clock, fog and weather (SceneLighting.cpp) ----
    void SetupLights();
    void SetFog(uint32_t colour, float start, float end) override;
    void UpdateDayClock();
    void UpdateWeather();
    D3DVECTOR GetSunDirection();
    void AddAmbientBoost(int level);
    // The day clock's seconds in the four-hour cycle, 64-bit so no tick count overflows.
    uint32_t ClockSeconds() const;
    // Sets the fog render states of the frame.
    void ApplyFogStates();
    // One beat of rain particles (weather 2) or of the weather-4 effect, in front of the camera.
    void SpawnWeather();

    // ---- Unit grid and sets (SceneSets.cpp) ----
    void UpdateVisibleObjects(int onlyOnBlockChange);
    void RebuildVisibleObjects();
    int GetCraftQuadrant();
    void BuildCollisionSet(int quadrant);
    void AddUnitToCell(CNodeBase* unit);
    void MoveUnitToCell(CNodeBase* unit);
    void ForgetObject(CNodeBase* object);
    // Frees both unit grids and allocates them for the given tile counts.
    void ResizeUnitGrids(int tileCountX, int tileCountZ);

    // ---- Queries (SceneQueries.cpp) ----
    CNodeBase* FindUnit(int clientIndex);
    // 1 when the character map holds the index.
    int HasCharacter(int clientIndex);
    // 1 when the character of that index is in the scene and the own craft may attack it
    // (its countdown allows it, or the own craft is at war); 0 otherwise.
    int IsCharacterAttackable(int clientIndex);
    int GetUnitIndex(CNodeBase* unit);
    CMapObject* FindNearestWarpGate(float x, float y, float z, float radius);
    CMapObject* FindNearestEventObject(float x, float y, float z, int eventIndex);
    CMapObject* FindEventObjectOfType1();
    CMapObject* FindEventObjectByIndex(int eventIndex);
    CMapObject* PickEventObjectOfType(int eventType, int pickRandom);
    CMapObject* FindEventObjectInRange(int eventType, float x, float y, float z, float radius);
    // The event object of that type nearest to the point, closer than radius; null when none.
    CMapObject* FindNearestEventObjectInRange(int eventType, float x, float y, float z, float radius);
    CMapObject* FindMapObject(int objectNumber, float x, float y, float z);
    void SetGuildWarFlag(uint32_t guildNumber, int value);
    void SetCityWarFlag(int value);
    // The on-screen character whose last drawn position is nearest to (x, y), within 50
    // pixels; null otherwise.
    COtherCharacter* FindCharacterAtScreenPoint(int x, int y);
    // T_FC_CHARACTER_CHANGE_CHARACTER_MODE_OK: a known character walks (mode not 0) or
    // flies again, standing where the body says. Short bodies and unknown indices are ignored.
    void ChangeCharacterMode(const uint8_t* body, size_t length);
    // Effect objects of the application's effect-object root.
    CEffectObject* FindEffectObject(int32_t effectNumber);
    void KillEffectObjectsOf(CNodeBase* object);
    void LoadCinemaArchive();
    void ReleaseCinemaArchive();
    // A new cinema track (the caller owns it): with fromArchive the cinema archive's entry
    // of exactly that name, null when there is none; otherwise an empty homing track.
    CCinemaTrack* CreateCinemaTrack(const char* name, int fromArchive);

    // ---- Field items (SceneFieldItems.cpp): dropped items and fixers of `fieldItemRoot` ----
    void AddDroppedItem(const uint8_t* showItemBody, size_t length);
    void AddFixerItem(CObject3D* owner, CObject3D* other, const uint8_t* dropFixerBody, size_t length);
    void RemoveFixerBonus(uint32_t uniqueNumber);
    CFieldItemObject* FindFieldItem(uint32_t uniqueNumber);
    CFieldItemObject* FindFieldItemAtScreen(int x, int y, float radius);
    CFieldItemObject* FindFieldItemOfOwner(int objectType, CNodeBase* owner);
    void KillFieldItemsOf(CNodeBase* object);
    CFieldItemObject* HideFieldItem(uint32_t uniqueNumber);
    CFieldItemObject* ExplodeFieldItem(uint32_t uniqueNumber);
    void PickUpNearbyItems();
    void RequestDeleteItemAt(int screenX, int screenY);

    // ---- Hooks for the objects other parts of the client make and draw ----
    // The weather's falling objects: rain particles into `particleRoot`, the weather-4
    // effect into the application's effect-object root. Unset, nothing is made.
    CHook<void(CNodeBase* root, const WeatherSpawn& spawn)> makeWeatherParticle{"Scene.makeWeatherParticle"};
    CHook<void(int32_t effectNumber, const WeatherSpawn& spawn)> makeWeatherEffect{"Scene.makeWeatherEffect"};
    // The glow's grey level (0..255) that darkens the fog colours; unset reads 0.
    CHook<int()> darkeningSource{"Scene.darkeningSource"};
    // The random numbers of the weather spawns; unset uses rand.
    int (*weatherRandom)() = nullptr;
    // The draws of Render that go through the units, avatars and interface: each is set
    // by the part that owns the drawing; unset ones draw nothing and name themselves once
    // in the trace.
    struct DrawHooks {
        CHook<void(CMonsterUnit* monster)> monsterModel{"Scene.drawHooks.monsterModel"};     // redraws its model
        CHook<void(float* depthBias)> signBoards{"Scene.drawHooks.signBoards"};              // lowers the bias it uses
        CHook<void()> ownCraft{"Scene.drawHooks.ownCraft"};   // through the unit mesh cache
        CHook<void(CNodeBase* unit)> avatar{"Scene.drawHooks.avatar"};   // a walking avatar (null: own)
        CHook<int(COtherCharacter* character)> showsAvatar{"Scene.drawHooks.showsAvatar"};   // walks, not flies
        // Through the unit mesh cache.
        CHook<void(COtherCharacter* character)> characterUnit{"Scene.drawHooks.characterUnit"};
        // What the walking avatar selected.
        CHook<CNodeBase*()> avatarSelection{"Scene.drawHooks.avatarSelection"};
        // The kind byte of the own second weapon, 0 none.
        CHook<int()> secondWeaponKind{"Scene.drawHooks.secondWeaponKind"};
        CHook<void()> groundTarget{"Scene.drawHooks.groundTarget"};   // the timed item bar's ground target
    } drawHooks;

    // ---- Members ----
    CViewFrustum* viewFrustum = nullptr;
    CNodeBase* fieldItemRoot = nullptr;
    CNodeBase* shotRoot = nullptr;
    CTerrainMap* terrain = nullptr;
    CMapObjectMeshCache* mapObjectMeshes = nullptr;
    CMonsterMeshCache* monsterMeshes = nullptr;
    CSkyDome* skyDome = nullptr;
    std::map<int, CMonsterUnit*> monsters;
    std::vector<CMonsterUnit*> monsterListA, monsterListB;
    std::map<int, COtherCharacter*> characters;
    std::vector<COtherCharacter*> characterListA, characterListB;
    std::vector<CNodeBase*> unitDrawList;

    uint32_t fogColour = 0;
    float fogStart = 1900.0f;
    float fogEnd = 2500.0f;
    float currentFogStart = 1900.0f;
    float viewDistance = 2500.0f;
    float fogFromStart = 0.0f;
    float fogFromEnd = 0.0f;

    D3DLIGHT9 lights[4] = {};
    int32_t isNight = 0;
    CLensFlare* lensFlare = nullptr;
    CSun* sun = nullptr;
    int32_t worldObjectsDeleted = 1;
    CMarkerLines* markerLines = nullptr;
    CNodeBase* particleRoot = nullptr;
    uint8_t weather = 0;
    uint32_t clockBaseTick = 0;
    uint32_t clockBaseSeconds = 0;
    uint8_t mapKind = 0;                // 0 while no map is loaded: no position reports

    std::vector<std::vector<CNodeBase*>> characterGrid, monsterGrid;
    int gridCellsX = 0, gridCellsZ = 0;
    std::vector<CMapObject*> nearObjects, visibleObjects, collisionObjects;
    int32_t heightMargin = 1600;
    int32_t weatherActive = 1;
    // The world's device objects (terrain, sky, map-object and monster meshes) are restored
    // in the world states 6 to 9 only, yet the state may have moved on (waiting for an
    // object event, an animation) when the device goes: they are released whenever they are
    // held, or the device outlives its release and the program's end.
    int32_t worldObjectsHeld = 0;
    // Released by a device reset outside the world states: the reset's restore brings them
    // back, so the world is whole again when its state returns.
    int32_t worldObjectsLost = 0;
    float weatherTimer = 0.0f;
    float dayBlend = 1.0f;
    float spawnCountdown = 0.0f;
    std::vector<std::pair<CNodeBase*, int>> effectSetList;
    std::vector<CNodeBase*> lateDrawList;
    float pickUpTimer = 0.0f;
    CGameData* cinemaArchive = nullptr;

    uint32_t clearColor = 0;            // colour the frame is cleared to (0x00RRGGBB)
    int visibleRebuilds = 0;
    // The tick count the day clock reads; tests set it, 0 means the system's.
    uint32_t (*tickSource)() = nullptr;

private:
    void BuildNearSet(float x, float z, float radius, bool tutorialRule);
    void BuildVisibleSet(bool fromCamera);
    void TickUnits();
    int32_t lastBlockX_ = -1, lastBlockZ_ = -1;
};

extern CScene* g_pScene;

// The first effect object of the application's effect-object root with that number whose
// owner (`parent`) is `owner`; null when none.
CEffectObject* FindUnitEffectObject(int32_t effectNumber, CNodeBase* owner);

// Set to 1 while the scene draws its map objects (the mesh code culls by it).
extern int g_drawingSceneObjects;

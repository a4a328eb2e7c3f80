#pragma once
// A craft host and a unit world for the targeting tests: the host keeps the cursor, the
// screen and the root's cursor word, the world keeps other characters and monsters by
// client index and, as the client's scene does, makes the craft forget a unit it removes.
#include "OwnCraftTestHost.h"
#include "RecordingUnitWorld.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/OtherUnitReports.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "gamedata/ItemInstance.h"

#include <memory>

#include <map>

class TargetingHost : public RecordingCraftHost {
public:
    int cursorX = 400, cursorY = 300;
    int width = 800, height = 600;
    int cursorKind = 0;
    int cursorWrites = 0;
    bool holdsCursor = false;
    bool pkMap = false;
    bool textEntry = false;
    int gameState = 7;
    TerrainData terrain;
    bool terrainOn = false;
    float objectHit = kNoRayHit;
    MapObjectRay rayKind = MapObjectRay::Any;
    const void* character = nullptr;   // the unit CharacterIndexOf knows

    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    void ScreenSize(int* w, int* h) override
    {
        *w = width;
        *h = height;
    }
    int CursorKind() override { return cursorKind; }
    void SetCursorKind(int kind) override
    {
        cursorKind = kind;
        ++cursorWrites;
    }
    bool InterfaceHoldsCursor() override { return holdsCursor; }
    bool IsPkMap() override { return pkMap; }
    bool TextEntryActive() override { return textEntry; }
    int GameState() override { return gameState; }
    const TerrainData* Terrain() override { return terrainOn ? &terrain : nullptr; }
    bool MapHasTerrain() override { return terrainOn; }
    float WaterLevel() override { return -100.0f; }
    float RayMapObjects(MapObjectRay kind, const Vec3&, const Vec3&, Vec3*) override
    {
        rayKind = kind;
        return objectHit;
    }
    int CharacterIndexOf(const void* unit) override
    {
        if (unit == nullptr || unit != character)
            return -1;
        return static_cast<const COtherCharacter*>(static_cast<const CNodeBase*>(unit))->clientIndex;
    }
};

class TargetingWorld : public RecordingUnitWorld {
public:
    CPlayerShip* ship = nullptr;
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;

    ~TargetingWorld() override
    {
        for (auto& c : characters)
            delete c.second;
        for (auto& m : monsters)
            delete m.second;
    }
    COtherCharacter* AddCharacter(uint16_t index, float screenX = -1000.0f, float screenY = -1000.0f)
    {
        auto* c = new COtherCharacter;
        c->clientIndex = index;
        c->screenX = screenX;
        c->screenY = screenY;
        characters[index] = c;
        return c;
    }
    CMonsterUnit* AddMonster(uint16_t index, float screenX = -1000.0f, float screenY = -1000.0f)
    {
        auto* m = new CMonsterUnit;
        m->clientIndex = index;
        m->screenX = screenX;
        m->screenY = screenY;
        monsters[index] = m;
        return m;
    }
    // The unit leaves as the client releases one: forgotten, then deleted.
    void Remove(int index)
    {
        CUnitObject* unit = nullptr;
        if (auto c = characters.find(index); c != characters.end()) {
            unit = c->second;
            characters.erase(c);
        } else if (auto m = monsters.find(index); m != monsters.end()) {
            unit = m->second;
            monsters.erase(m);
        }
        ReleaseUnit(unit);
    }

    CUnitObject* FindUnit(int index) override
    {
        if (ship != nullptr && index == ship->clientIndex)
            return ship;
        if (auto c = characters.find(index); c != characters.end())
            return c->second;
        if (auto m = monsters.find(index); m != monsters.end())
            return m->second;
        return nullptr;
    }
    const std::map<int, COtherCharacter*>* SceneCharacters() override { return &characters; }
    const std::map<int, CMonsterUnit*>* SceneMonsters() override { return &monsters; }
    // As the client's unit world: only the lock-on and the second target.
    void ForgetLockOn(CNodeBase* unit) override
    {
        if (ship != nullptr && ship->lockOnTarget == unit)
            ship->lockOnTarget = nullptr;
        if (ship != nullptr && ship->secondTarget == unit)
            ship->secondTarget = nullptr;
    }
    // As the client's scene: every pointer of the craft to the unit.
    void ForgetObject(CNodeBase* unit) override
    {
        if (ship != nullptr)
            ship->ForgetUnit(unit);
    }
};

struct TargetingFixture {
    TargetingHost host;
    TargetingWorld world;
    CPlayerShip ship;
    IUnitWorld* previousWorld = CUnitObject::world;

    TargetingFixture()
    {
        CUnitObject::world = &world;
        world.ship = &ship;
        ship.host = &host;
        ship.clientIndex = 50;
        ship.character.clientIndex = 50;
        ship.SetState(0);
    }
    ~TargetingFixture() { CUnitObject::world = previousWorld; }
    void WearPrimary() { host.Wear(kEquipPrimary, MakeItem(7000010, 1)); }
    // The frame step's two readers of the cursor: the mouse aim, then the lock-on.
    void Frame()
    {
        ship.UpdateMouseAim();
        ship.UpdateLockOn();
    }
    // A primary weapon object whose target list the test writes (the craft deletes it).
    CPlayerWeapon& MountPrimary()
    {
        WearPrimary();
        primaryRecord = MakeItem(7000010, 1);
        ItemRecord record = {};
        record.itemNumber = primaryRecord.itemNumber;
        primaryItem = std::make_unique<CItemInstance>(record);
        primaryItem->baseInfo = &primaryRecord;
        ship.primaryWeapon = new CPlayerWeapon(&ship, primaryItem.get(), &ship.paramFactor, 0.0f, 0);
        return *ship.primaryWeapon;
    }
    ItemInfo primaryRecord = {};
    std::unique_ptr<CItemInstance> primaryItem;
};

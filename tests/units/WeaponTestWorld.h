/*
 * Lets a test script what a weapon sees and read back what it did. The test sets the public fields
 * of the craft host and the world, runs the weapon, and then looks at the vectors they filled.
 * LocalItemCache and MakeInstance supply the item to mount: the record goes into the cache first,
 * then an instance with the same number is built. AttackBody turns a recorded message back into a
 * struct for comparing fields.
 */
#pragma once
// The own weapons' native test bench: a craft host that records what leaves the craft
// and answers the fire gates, a scene of monsters and characters the weapons look up, and
// weapon items built from plain records.
#include "OwnCraftTestHost.h"
#include "RecordingUnitWorld.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStoreHost.h"
#include "units/FieldItemObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "tests/gamedata/QuietStoreHost.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The fields are the answers, and a test may change them between two calls. Sounds and system
// messages still go to the base class, with the details it is not asked for kept here.
class WeaponCraftHost : public RecordingCraftHost {
public:
    int gameState = 7;
    bool altHeld = false;
    bool freeLook = false;
    int lesson = -1;
    bool firedFlags[2] = {false, false};
    uint32_t clock = 1000;
    bool pkMap = false;
    std::vector<Vec3> gates;
    std::vector<uint64_t> usedItems;
    int cursorKind = 0;
    int cursorX = 400, cursorY = 300;
    // The same distance answers each ray, whatever its kind or direction.
    float objectHit = kNoRayHit;         // the distance of the map object in the way
    bool terrain = false;
    std::vector<uint32_t> messageColours;
    std::vector<std::pair<int, bool>> soundsAt;   // number, positional

    int GameState() override { return gameState; }
    bool AltHeld() override { return altHeld; }
    bool CameraFreeLook() override { return freeLook; }
    int TutorialLesson() override { return lesson; }
    void SetTutorialWeaponFired(bool secondary) override { firedFlags[secondary ? 1 : 0] = true; }
    // Time moves only when the test changes the clock.
    uint32_t MilliTime() override { return clock; }
    bool IsPkMap() override { return pkMap; }
    // A gate exactly at the radius still counts. With no gates the answer is false.
    bool WarpGateWithin(const Vec3& at, float radius) override
    {
        for (const Vec3& g : gates)
            if (Vec3Length(g - at) <= radius)
                return true;
        return false;
    }
    void UseInventoryItem(uint64_t unique) override { usedItems.push_back(unique); }
    int CursorKind() override { return cursorKind; }
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    void ScreenSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    float RayMapObjects(MapObjectRay, const Vec3&, const Vec3&, Vec3*) override { return objectHit; }
    bool MapHasTerrain() override { return terrain; }
    bool TextEntryActive() override { return false; }
    bool InterfaceHoldsKeyboard() override { return false; }
    void AddSystemMessage(const char* text, uint32_t colour, int kind) override
    {
        RecordingCraftHost::AddSystemMessage(text, colour, kind);
        messageColours.push_back(colour);
    }
    void PlaySound(int number, const Vec3* at) override
    {
        RecordingCraftHost::PlaySound(number, at);
        // Notes only whether a position was given; the pointer itself is not kept, as it may not
        // outlive the call.
        soundsAt.push_back({number, at != nullptr});
    }
};

class WeaponWorld : public RecordingUnitWorld {
public:
    // The maps do not own their units; whoever fills them must keep the units alive while the
    // world is in use.
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;
    std::map<CNodeBase*, CFieldItemObject*> dummies;
    bool attackable = true;
    // Far below the scene, so nothing meets the ground until a test puts in its own function.
    std::function<float(const Vec3&)> ground = [](const Vec3&) { return -1.0e9f; };
    std::vector<uint32_t> cancelledCodes;
    std::vector<uint32_t> cancelledBySkills;   // the skill number passed with each code
    std::vector<AttackSlot> shots;
    std::vector<CNodeBase*> forgottenMines;

    // Characters are searched first, so a character hides a monster stored under the same index.
    CUnitObject* FindUnit(int index) override
    {
        auto c = characters.find(index);
        if (c != characters.end())
            return c->second;
        auto m = monsters.find(index);
        return m != monsters.end() ? m->second : nullptr;
    }
    const std::map<int, COtherCharacter*>* SceneCharacters() override { return &characters; }
    const std::map<int, CMonsterUnit*>* SceneMonsters() override { return &monsters; }
    bool IsCharacterAttackable(CNodeBase*) override { return attackable; }
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase* unit) override
    {
        auto found = dummies.find(unit);
        return found != dummies.end() ? found->second : nullptr;
    }
    float GroundHeightAt(const Vec3& p) override { return ground(p); }
    // Both lists grow together: entry i of each belongs to the same call.
    void CancelOwnSkillsByCode(uint32_t code, uint32_t skillNumber) override
    {
        cancelledCodes.push_back(code);
        cancelledBySkills.push_back(skillNumber);
    }
    // Keeps a copy of the slot, so it can be examined after the weapon has changed its own.
    void CreateShot(ShotKind, CUnitObject*, const AttackSlot& slot, const ItemInfo*) override { shots.push_back(slot); }
    bool CameraEyeFrame(Vec3*, Vec3*, Vec3*) override { return false; }
    void ForgetOwnMine(CNodeBase* mine) override { forgottenMines.push_back(mine); }
    const ItemInfo* FindItem(uint32_t) override { return nullptr; }
    int GridCellsX() override { return 0; }
    int GridCellsZ() override { return 0; }
    uint16_t OwnClientIndex() override { return 7; }
    Vec3 OwnPosition() override { return Vec3(); }
    void SetMapPlaceholderShown(CNodeBase*, uint32_t, const Vec3&, int) override {}
    void AddMessage(const char*, uint32_t) override {}
    void FatalClose(const char*) override {}
};

// A game-info cache that knows only the records the test stores in it; it asks nobody.
class LocalItemCache {
public:
    LocalItemCache() : cache(lock, InfoRequestQueues{&a, &b, &c, &d}, host, "./no-cache-folder/") {}
    // The record as the server's answer: item instances look it up from now on.
    void Store(const ItemInfo& record) { cache.StoreItemInfo(&record, ItemInfo::kWireSize); }

private:
    // The lock, the host and the queues must stay declared above the cache. Members are built in
    // that order and destroyed in reverse, so the cache never outlives what it was given.
    CNoInfoLock lock;
    CQuietInfoCacheHost host;
    std::vector<uint32_t> a, b, c, d;

public:
    CInfoCache cache;
};

// An item instance of a record the cache knows.
inline std::unique_ptr<CItemInstance> MakeInstance(LocalItemCache& cache, const ItemInfo& record, uint64_t unique,
                                                   int32_t count)
{
    // Stored before the instance is built, so that the lookup by item number can succeed.
    cache.Store(record);
    ItemRecord r;
    // Fields not set below are zero. Kind and number come from the record, so instance and record
    // agree.
    std::memset(&r, 0, sizeof r);
    r.kind = record.kind;
    r.uniqueNumber = unique;
    r.itemNumber = record.itemNumber;
    r.count = count;
    return std::unique_ptr<CItemInstance>(new CItemInstance(r));
}

// The item store's host for a craft that only needs the store's lookups.
using QuietStoreHost = CQuietStoreHost;

// The 24-byte attack request as sent.
inline WeaponAttackBody AttackBody(const SentMessage& m)
{
    WeaponAttackBody body;
    std::memset(&body, 0, sizeof body);
    std::memcpy(&body, m.body.data(), std::min(m.body.size(), sizeof body));
    return body;
}

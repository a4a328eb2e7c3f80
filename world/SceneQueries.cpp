// What the handlers, the units and the interface ask the scene: units by client index, map
// and event objects by their selection rules, and the cinema archive.
#include "world/Scene.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/CinemaArchive.h"
#include "world/EffectObject.h"
#include "world/MapObject.h"
#include "world/SceneRules.h"
#include "world/TerrainMap.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Measured to the object's position; its radius is not taken off, unlike in the set building of
// the scene.
float Distance(const CMapObject* object, float x, float y, float z)
{
    const float dx = object->position.x - x, dy = object->position.y - y, dz = object->position.z - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Visits the whole list and cannot stop early, so a caller that wants the first match has to guard
// for it. The callback must not unlink the node, because its `next` is read afterwards.
template <typename Fn>
void ForEachEvent(CTerrainMap* terrain, Fn fn)
{
    if (terrain == nullptr || terrain->eventList == nullptr)
        return;
    for (CNodeBase* node = terrain->eventList->firstChild; node != nullptr; node = node->next)
        fn(static_cast<CMapObject*>(node));
}

// The object of `list` nearest to the point among those that pass `match`, closer than
// `radius`; the earlier one of two at the same distance.
template <typename Fn>
CMapObject* NearestObject(CNodeBase* list, float x, float y, float z, float radius, Fn match)
{
    if (list == nullptr)
        return nullptr;
    CMapObject* best = nullptr;
    // Starting at the radius lets one comparison serve both as the range limit and as the search
    // for the minimum.
    float bestDistance = radius;
    for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (!match(object))
            continue;
        const float d = Distance(object, x, y, z);
        if (d < bestDistance) {
            bestDistance = d;
            best = object;
        }
    }
    return best;
}

// The same among the map's event objects.
template <typename Fn>
CMapObject* NearestEvent(CTerrainMap* terrain, float x, float y, float z, float radius, Fn match)
{
    return terrain == nullptr ? nullptr : NearestObject(terrain->eventList, x, y, z, radius, match);
}

// The first effect object of the application's root that passes `match`.
template <typename Fn>
CEffectObject* FirstEffectObject(Fn match)
{
    if (g_pGameApp == nullptr || g_pGameApp->effectRoot == nullptr)
        return nullptr;
    for (CNodeBase* node = g_pGameApp->effectRoot->firstChild; node != nullptr; node = node->next) {
        // This root can hold nodes of other classes; the cast gives null for those and they are
        // skipped.
        CEffectObject* effect = dynamic_cast<CEffectObject*>(node);
        if (effect != nullptr && match(effect))
            return effect;
    }
    return nullptr;
}

}  // namespace

// Checks the player's own index first, then lets the number range pick the map: 50 to 9999 for
// characters, 10000 to 19999 for monsters. Index 10025 is thus looked up among the monsters only.
// Other numbers give null, and so does any index while there is no player ship.
CNodeBase* CScene::FindUnit(int clientIndex)
{
    if (g_pPlayerShip == nullptr)
        return nullptr;
    if (clientIndex == g_pPlayerShip->clientIndex)
        return g_pPlayerShip;
    if (clientIndex >= 50 && clientIndex <= 9999) {
        auto found = characters.find(clientIndex);
        return found != characters.end() ? found->second : nullptr;
    }
    if (clientIndex >= 10000 && clientIndex <= 19999) {
        auto found = monsters.find(clientIndex);
        return found != monsters.end() ? found->second : nullptr;
    }
    return nullptr;
}

// Looks only in the character map: the player's own ship is not considered, and the number ranges
// of FindUnit do not apply.
int CScene::HasCharacter(int clientIndex)
{
    return characters.find(clientIndex) != characters.end() ? 1 : 0;
}

int CScene::IsCharacterAttackable(int clientIndex)
{
    return CharacterAttackable(characters, clientIndex,
                               g_pPlayerShip != nullptr ? g_pPlayerShip->attackCountdown : nullptr);
}

// The reverse of FindUnit. The casts are unchecked, so objectType must match the real class and
// the unit must not be null. Type 1 takes its index from the global ship, not from the argument,
// and 0 stands for an unknown type.
int CScene::GetUnitIndex(CNodeBase* unit)
{
    switch (unit->objectType) {
    case 0:
    case 2: return static_cast<COtherCharacter*>(unit)->clientIndex;
    case 1: return g_pPlayerShip != nullptr ? g_pPlayerShip->clientIndex : 0;
    case 3: return static_cast<CMonsterUnit*>(unit)->clientIndex;
    default: return 0;
    }
}

CMapObject* CScene::FindNearestWarpGate(float x, float y, float z, float radius)
{
    if (terrain == nullptr)
        return nullptr;
    return NearestObject(terrain->objectList, x, y, z, radius, [](const CMapObject* object) {
        // The info pointer is tested first because an object can lack its record; such an object
        // never matches.
        return object->info != nullptr && object->info->objectNumber == 3003500;
    });
}

// Nearest object with this index, but only closer than 10000 units; farther ones count as not
// found.
CMapObject* CScene::FindNearestEventObject(float x, float y, float z, int eventIndex)
{
    return NearestEvent(terrain, x, y, z, 10000.0f,
                        [&](const CMapObject* object) { return object->eventIndex == eventIndex; });
}

// Each match overwrites the one before, so the last in list order wins when several have type 1.
CMapObject* CScene::FindEventObjectOfType1()
{
    CMapObject* last = nullptr;
    ForEachEvent(terrain, [&](CMapObject* object) {
        if (object->eventType == 1)
            last = object;
    });
    return last;
}

// Several objects may share an index; the last in the list is returned, whereas
// FindNearestEventObject decides by distance.
CMapObject* CScene::FindEventObjectByIndex(int eventIndex)
{
    CMapObject* last = nullptr;
    ForEachEvent(terrain, [&](CMapObject* object) {
        if (object->eventIndex == eventIndex)
            last = object;
    });
    return last;
}

// Collects the matches first so that one can be drawn at random. With pickRandom 0 the first in
// list order is returned, unlike the two searches above, which keep the last.
CMapObject* CScene::PickEventObjectOfType(int eventType, int pickRandom)
{
    std::vector<CMapObject*> found;
    ForEachEvent(terrain, [&](CMapObject* object) {
        if (object->eventType == eventType)
            found.push_back(object);
    });
    // Also protects the remainder below, which would divide by zero on an empty list.
    if (found.empty())
        return nullptr;
    if (pickRandom == 0)
        return found.front();
    return found[size_t(std::rand()) % found.size()];
}

// Returns the first match in list order inside the radius, not the nearest one; use
// FindNearestEventObjectInRange for that. The null test in the callback keeps later matches from
// replacing it.
CMapObject* CScene::FindEventObjectInRange(int eventType, float x, float y, float z, float radius)
{
    CMapObject* first = nullptr;
    ForEachEvent(terrain, [&](CMapObject* object) {
        if (first == nullptr && object->eventType == eventType && Distance(object, x, y, z) < radius)
            first = object;
    });
    return first;
}

CMapObject* CScene::FindNearestEventObjectInRange(int eventType, float x, float y, float z, float radius)
{
    return NearestEvent(terrain, x, y, z, radius,
                        [&](const CMapObject* object) { return object->eventType == eventType; });
}

// The number alone does not identify an object, since the same one can stand in several places, so
// the position must agree to within 10 units. The terrain blocks are searched first, then the
// three scene-wide lists, and the first match ends the search.
CMapObject* CScene::FindMapObject(int objectNumber, float x, float y, float z)
{
    if (terrain == nullptr)
        return nullptr;
    auto search = [&](CNodeBase* list) -> CMapObject* {
        // A block or list may be null; it is then treated as empty.
        for (CNodeBase* node = list != nullptr ? list->firstChild : nullptr; node != nullptr; node = node->next) {
            CMapObject* object = static_cast<CMapObject*>(node);
            if (object->objectNumber == objectNumber && Distance(object, x, y, z) < 10.0f)
                return object;
        }
        return nullptr;
    };
    for (int p = 0; p < terrain->blockCountX; ++p)
        for (int q = 0; q < terrain->blockCountZ; ++q)
            if (CMapObject* object = search(terrain->Block(p, q)))
                return object;
    for (CNodeBase* list : {terrain->objectList, terrain->waterPassList, terrain->eventCompanionList})
        if (CMapObject* object = search(list))
            return object;
    return nullptr;
}

// Sets or clears bit 4 and leaves the other bits alone: flags of 1 become 5 and go back to 1. Only
// characters present at the time of the call are changed.
void CScene::SetGuildWarFlag(uint32_t guildNumber, int value)
{
    // The enemy flags take effect with the unit work; the flag word is kept already.
    for (auto& c : characters)
        if (c.second->guildNumber == guildNumber)
            c.second->enemyFlags = value != 0 ? (c.second->enemyFlags | 4) : (c.second->enemyFlags & ~4);
}

// Applies to the characters now in the scene; one added later does not get the value from here.
void CScene::SetCityWarFlag(int value)
{
    for (auto& c : characters)
        c.second->cityWar = uint8_t(value);
}

// Deleting first means a repeated load replaces the archive instead of leaking it; on the first
// load the pointer is expected to be null, which delete ignores.
void CScene::LoadCinemaArchive()
{
    delete cinemaArchive;
    cinemaArchive = new CGameData;
    cinemaArchive->SetFile(".\\Res-Tex\\cinema.tex", 0, nullptr, 0, 1);
}

void CScene::ReleaseCinemaArchive()
{
    delete cinemaArchive;
    // Cleared so that a second release, or the delete in the next load, does not free the same
    // archive twice.
    cinemaArchive = nullptr;
}

CCinemaTrack* CScene::CreateCinemaTrack(const char* name, int fromArchive)
{
    return CreateCinemaTrackFromArchive(cinemaArchive, name, fromArchive);
}

// Builds two lists in the same order, one with screen positions for the portable rule and one with
// the characters, so the index the rule returns fits both. Equal distances are settled by the
// order of the map.
COtherCharacter* CScene::FindCharacterAtScreenPoint(int x, int y)
{
    std::vector<ScreenCandidate> candidates;
    std::vector<COtherCharacter*> order;
    candidates.reserve(characters.size());
    order.reserve(characters.size());
    for (auto& c : characters) {
        candidates.push_back(ScreenCandidate{c.second->screenX, c.second->screenY, c.second->onScreen});
        order.push_back(c.second);
    }
    const int found = PickNearestOnScreen(candidates, float(x), float(y));
    return found >= 0 ? order[size_t(found)] : nullptr;
}

// Applies a mode message to a character already in the scene. A short body or an unknown index is
// dropped before anything is changed.
void CScene::ChangeCharacterMode(const uint8_t* body, size_t length)
{
    CharacterModeBody decoded;
    if (!DecodeCharacterModeBody(body, length, &decoded))
        return;
    auto found = characters.find(decoded.clientIndex);
    if (found == characters.end())
        return;
    COtherCharacter* character = found->second;
    if (character == nullptr)
        return;
    if (decoded.mode != 0) {
        // Switching the mode on also sets the character upright; switching it off leaves `up` as
        // it was.
        character->up = Vec3(0.0f, 1.0f, 0.0f);
        character->characterMode = 1;
    } else {
        character->characterMode = 0;
    }
    character->position = Vec3(float(decoded.position[0]), float(decoded.position[1]), float(decoded.position[2]));
    // A zero direction stays zero (no division by zero): the character keeps its facing.
    float direction[3];
    CharacterModeDirection(decoded, direction);
    if (direction[0] != 0.0f || direction[1] != 0.0f || direction[2] != 0.0f)
        character->direction = Vec3(direction[0], direction[1], direction[2]);
    // Called last, once the mode, position and direction are in place.
    character->InitFromInfo();
}

// Takes the first effect with this number whoever it belongs to; FindUnitEffectObject also
// compares the owner.
CEffectObject* CScene::FindEffectObject(int32_t effectNumber)
{
    return FirstEffectObject([&](CEffectObject* effect) { return effect->effectNumber == effectNumber; });
}

// A null owner matches effects without a parent, including those that KillEffectObjectsOf has
// detached but the root has not yet deleted.
CEffectObject* FindUnitEffectObject(int32_t effectNumber, CNodeBase* owner)
{
    return FirstEffectObject(
        [&](CEffectObject* effect) { return effect->effectNumber == effectNumber && effect->parent == owner; });
}

// Marks and detaches the object's effects but leaves them in the list, so the walk can go on
// through `next`. ForgetObject calls it when a unit leaves.
void CScene::KillEffectObjectsOf(CNodeBase* object)
{
    if (g_pGameApp == nullptr || g_pGameApp->effectRoot == nullptr || object == nullptr)
        return;
    // The object goes before the root's next tick deletes these: none may keep pointing
    // at it (a later unit at the same address would find them as its own).
    for (CNodeBase* node = g_pGameApp->effectRoot->firstChild; node != nullptr; node = node->next)
        if (node->parent == object) {
            node->alive = 0;
            node->parent = nullptr;
        }
}

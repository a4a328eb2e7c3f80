// libFuzzer target of the other units: random sequences of the unit messages (random
// types of the unit handlers' set, random bodies and lengths), attack bodies, mine
// bodies, decoy dummies and field items (dropped items and fixers on a field-item list,
// hidden, exploded and collected by units) into a headless world, with the scene's unit
// tick and removal between them. The models come from an
// object-info archive written at start-up, so body conditions reach real effect sets.
// Every unit's position and vectors must stay finite, and every body a unit sends must
// have its type's layout.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "handlers/UnitHandlers.h"
#include "units/FieldDropObject.h"
#include "units/FieldItemList.h"
#include "units/FieldItemObject.h"
#include "net/MessageTypes.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "world/CinemaTrack.h"
#include "world/EffectManager.h"
#include "world/ObjectInfoFormat.h"
#include "tests/support/UnitWorldDefaults.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const uint16_t kTypes[] = {
    T_FC_CHARACTER_GET_OTHER_INFO_OK, T_FC_CHARACTER_GET_MONSTER_INFO_OK, T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK,
    T_FC_MOVE_OK, T_FC_MONSTER_MOVE_OK, T_FC_MOVE_LOCKON_OK, T_FC_MOVE_UNLOCKON_OK, T_FC_MOVE_ROLLING_OK,
    T_FC_MONSTER_CREATED, T_FC_MONSTER_HIDE, T_FC_MONSTER_SHOW, T_FC_MONSTER_CHANGE_HP,
    T_FC_MONSTER_CHANGE_BODYCONDITION, T_FC_MONSTER_SKILL_USE_SKILL, T_FC_MONSTER_SKILL_END_SKILL,
    T_FC_CHARACTER_DELETE_OTHER_INFO, T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK, T_FC_ITEM_UPDATE_ITEM_POS,
    T_FC_CHARACTER_SHOW_EFFECT_OK,
};

struct FuzzWorld : CUnitWorldDefaults {
    CNodeBase root;
    CNodeBase* lockOn = nullptr;
    ItemInfo item = {};
    MonsterInfo monster = {};
    float dt = 0.05f;

    CNodeBase* EffectRoot() override { return &root; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return 77; }
    uint32_t OwnEnemyFlags() override { return 8; }
    int OwnState() override { return 5; }
    uint8_t OwnInfluence() override { return 2; }
    void ForgetLockOn(CNodeBase* unit) override
    {
        if (lockOn == unit)
            lockOn = nullptr;
    }
    // As the scene does: the effects a unit owns end with it (the effect root's next
    // tick removes them before anything reads their owner), and so do the field items
    // that it owns or collects.
    void ForgetObject(CNodeBase* unit) override
    {
        for (CNodeBase* node = root.firstChild; node != nullptr; node = node->next)
            if (node->parent == unit)
                node->alive = 0;
        FieldItems::KillItemsOf(&fieldItems, unit);
    }
    CNodeBase fieldItems;
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase* unit) override
    {
        return FieldItems::FindOfOwner(&fieldItems, CFieldItemObject::kDecoyDummy, unit);
    }
    Vec3 OwnPosition() override { return Vec3(); }
    void WriteFieldRaw(const void*, int length) override
    {
        if (length != 10)
            std::abort();   // only the pick-up request goes out whole
    }
    int MapSightDistance() override { return 1000; }
    uint32_t OwnCharacterNumber() override { return 4242; }
    bool TutorialRunning() override { return false; }
    int OwnLevel() override { return 10; }
    void FatalClose(const char*) override {}
    void AddOwnDesiredParameter(uint8_t, float) override {}
    void RemoveOwnDesiredParameter(uint8_t, float) override {}
    bool WorldToScreen(const Vec3& p, float* x, float* y, float* depth) override
    {
        *x = p.x, *y = p.y, *depth = p.z;
        return true;
    }
    void BackBufferSize(int* width, int* height) override
    {
        *width = 800;
        *height = 600;
    }
    CNodeBase* OwnLockOnTarget() override { return lockOn; }
    void SetOwnLockOnTarget(CNodeBase* unit) override { lockOn = unit; }
    const ItemInfo* FindItem(uint32_t n) override { return n % 3 == 0 ? &item : nullptr; }
    const MonsterInfo* FindMonster(uint32_t n) override { return n % 2 == 0 ? &monster : nullptr; }
    void SendField(uint16_t type, const void*, int length) override
    {
        if (type == T_FC_CHARACTER_GET_OTHER_PARAMFACTOR && length == 4)
            return;
        if (type == T_FC_MOVE_LOCKON && length == 4)
            return;
        if ((type == T_FC_BATTLE_MINE_ATTACK || type == T_FC_BATTLE_MINE_ATTACK_FIND) && length == 16)
            return;
        if ((type == T_FC_ITEM_GET_ITEM && length == 8) || (type == T_FC_ITEM_DELETE_ITEM_ADMIN && length == 12))
            return;
        if (type == T_FC_ITEM_DELETE_DROP_ITEM && length == 12)
            return;
        if (type == T_FC_MONSTER_SKILL_END_SKILL && length == 14)
            return;
        std::abort();   // nothing else leaves the units
    }
    int GridCellsX() override { return 40; }
    int GridCellsZ() override { return 40; }
    float GroundHeightAt(const Vec3&) override { return 0.0f; }
    // Skill paths: skills of odd number have a track of their own, the others take the
    // default track.
    bool StartSkillPath(CNodeBase* unit, uint32_t number) override
    {
        return static_cast<CMonsterUnit*>(unit)->TakeSkillPath(number);
    }
    CCinemaTrack* CreateCinemaTrack(const char* name, int) override
    {
        const size_t n = std::strlen(name);
        const bool odd = n > 0 && (name[n - 1] - '0') % 2 == 1;
        if (!odd && std::strcmp(name, "99999999") != 0)
            return nullptr;
        CCinemaTrack* track = new CCinemaTrack;
        for (int i = 0; i < 4; ++i) {
            CinemaKey k;
            k.position = Vec3(odd ? 40.0f * (i % 2) : 0.0f, -30.0f * i, 90.0f * i);
            k.heading = k.position + Vec3(0, 0, 1);
            k.up = Vec3(0, 1, 0);
            k.speed = 80.0f + 40.0f * i;
            k.turnFactor = 2.0f;
            track->AddKey(k);
        }
        return track;
    }
};

FuzzWorld* g_world = nullptr;
CEffectManager* g_manager = nullptr;

void CheckFinite(const CUnitObject* unit)
{
    if (!Vec3IsFinite(unit->position) || !Vec3IsFinite(unit->direction) || !Vec3IsFinite(unit->up))
        std::abort();
}

// The scene's tick: every unit ticks, the dead ones leave.
template <class Map>
void TickMap(Map& map)
{
    for (auto it = map.begin(); it != map.end();) {
        it->second->Tick();
        CheckFinite(it->second);
        if (!it->second->alive) {
            ReleaseUnit(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

CUnitObject* UnitAt(UnitHandlerContext& context, const uint8_t* body, size_t length, size_t offset)
{
    if (length < offset + 2)
        return nullptr;
    const int index = body[offset] | (body[offset + 1] << 8);
    CUnitObject* unit = context.maps.FindCharacter(index);
    return unit != nullptr ? unit : context.maps.FindMonster(index);
}

uint32_t WordAt(const uint8_t* body, size_t length, size_t offset)
{
    uint32_t word = 0;
    if (length >= offset + 4)
        std::memcpy(&word, body + offset, 4);
    return word;
}

// Decoy dummies on a unit, and the field-item list's orders (a few items at most).
void FieldItemStep(UnitHandlerContext& context, int step, const uint8_t* body, size_t length)
{
    CNodeBase* list = &g_world->fieldItems;
    int items = 0;
    for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next)
        ++items;
    const uint8_t order = length > 0 ? body[length - 1] : 0;
    switch (step) {
    case 0:   // a dummy dropped (the unit reads its index and item)
        if (CUnitObject* unit = UnitAt(context, body, length, 0))
            if (unit->DummyCount() < 8)
                unit->AddDummy(body, int(length));
        break;
    case 1:   // a dummy deleted or exploded
        if (CUnitObject* unit = UnitAt(context, body, length, 0))
            unit->RemoveDummy(WordAt(body, length, 4));
        break;
    case 2:   // an item dropped, or a fixer of a unit (or of none) starting at another
        if (items >= 16)
            break;
        if (order & 1)
            FieldItems::AddDroppedItem(list, body, length);
        else
            FieldItems::AddFixerItem(list, UnitAt(context, body, length, 2), UnitAt(context, body, length, 0), body,
                                     length);
        break;
    default: {   // hidden, exploded, collected by a unit, the bonus taken off, the keys
        const uint32_t unique = WordAt(body, length, 0);
        switch (order % 6) {
        case 0: FieldItems::Hide(list, unique); break;
        case 1: FieldItems::Explode(list, unique); break;
        case 2:
            if (CFieldItemObject* item = FieldItems::Find(list, unique)) {
                item->state = CFieldItemObject::kCollected;
                item->collector = UnitAt(context, body, length, 4);
            }
            break;
        case 3: FieldItems::RemoveFixerBonus(list, unique); break;
        case 4: {
            float timer = 1.0f;
            FieldItems::PickUpNearbyItems(list, &timer);
            break;
        }
        default: FieldItems::RequestDeleteItemAt(list, int(int16_t(unique)), int(int16_t(unique >> 16))); break;
        }
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_world = new FuzzWorld;
    g_world->item.kind = 0;
    g_world->item.modelNumber = 7000010;
    g_world->monster.monsterNumber = 2000100;
    g_world->monster.maxHp = 100;
    g_world->monster.scale = 1.0f;
    g_world->monster.modelNumber = 12000100;
    const std::string path = "/tmp/units-messages-fuzz-" + std::to_string(getpid()) + ".inf";
    unit_info_fixture::WriteEntryArchive(path, unit_info_fixture::MixedBitEntry(3.0f),
                                         {12000100u, GetUnitModelNumber(0, 0, 1, 0), GetUnitModelNumber(2, 0, 1, 0)});
    g_manager = new CEffectManager;
    g_manager->LoadObjectInfo(path.c_str());
    std::remove(path.c_str());
    CUnitObject::world = g_world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;
    int32_t pending = 0, index = 0;
    float timer = 0.0f;
    UnitHandlerContext context;
    context.maps.characters = &characters;
    context.maps.monsters = &monsters;
    context.maps.throttlePending = &pending;
    context.maps.throttleTimer = &timer;
    context.maps.throttleIndex = &index;
    context.hasOwnCraft = true;
    context.effectRoot = &g_world->root;
    std::vector<CFieldDropObject*> mines;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t op = data[at];
        size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        const uint8_t* body = data + at;
        at += length;
        context.gameState = (op & 0x80) ? 9 : 7;
        const uint8_t kind = op & 0x7F;
        if (kind < sizeof kTypes / sizeof kTypes[0]) {
            UnitHandlers::Dispatch(context, kTypes[kind], body, int(length));
        } else if (kind < 32) {
            uint32_t words[3] = {};
            std::memcpy(words, body, length < sizeof words ? length : sizeof words);
            UnitHandlers::OnOtherBodyCondition(context, uint16_t(words[0]), words[1], words[2]);
        } else if (kind < 36) {
            // An attack report for a unit of the first byte's index.
            const int index = length > 1 ? (body[0] | (body[1] << 8)) : 0;
            CUnitObject* unit = context.maps.FindCharacter(index);
            if (unit == nullptr)
                unit = context.maps.FindMonster(index);
            if (unit != nullptr && length > 2)
                unit->OnBattleAttack(body + 2, int(length) - 2);
        } else if (kind < 38) {
            MineDropBody drop = {};
            std::memcpy(&drop, body, length < sizeof drop ? length : sizeof drop);
            if (mines.size() < 16)
                mines.push_back(new CFieldDropObject(drop, context.maps));
        } else if (kind < 40) {
            MineAttackBody attack = {};
            std::memcpy(&attack, body, length < sizeof attack ? length : sizeof attack);
            for (CFieldDropObject* mine : mines)
                mine->OnMineAttackOk(attack);
        } else if (kind < 44) {
            FieldItemStep(context, kind - 40, body, length);
        } else {
            // Frames of the scene: a few to many, at a random frame time.
            g_world->dt = float(kind - 43) * 0.01f;
            const int frames = length > 0 ? body[0] : 1;
            for (int i = 0; i < frames; ++i) {
                TickMap(characters);
                TickMap(monsters);
                for (auto it = mines.begin(); it != mines.end();) {
                    (*it)->Tick();
                    if (!Vec3IsFinite((*it)->position))
                        std::abort();
                    if (!(*it)->alive) {
                        delete *it;
                        it = mines.erase(it);
                    } else {
                        ++it;
                    }
                }
            }
            g_world->root.Tick();
            g_world->fieldItems.Tick();
            for (CNodeBase* node = g_world->fieldItems.firstChild; node != nullptr; node = node->next)
                if (!Vec3IsFinite(static_cast<CFieldItemObject*>(node)->position))
                    std::abort();
        }
    }
    for (CFieldDropObject* mine : mines)
        delete mine;
    while (g_world->fieldItems.firstChild != nullptr)
        g_world->fieldItems.RemoveChild(g_world->fieldItems.firstChild);
    for (auto& c : characters)
        ReleaseUnit(c.second);
    for (auto& m : monsters)
        ReleaseUnit(m.second);
    g_world->lockOn = nullptr;
    g_world->root.Tick();   // the ended mounts and effects go
    return 0;
}

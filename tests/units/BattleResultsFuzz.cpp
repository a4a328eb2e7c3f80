// libFuzzer target of the battle results: random sequences of the seven battle-result
// messages (random bodies, attackers and serials drawn from the units in play) into a
// headless scene with characters, monsters, the own craft and a shot list, with the
// scene's ticks and the units' removals (by the unit handlers, directly, and by the
// shots' release) between them. Every shot's pose must stay finite, the reports the shots
// send must be 24 bytes, and a deleted unit is never reached (the sanitizers watch).
#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "handlers/BattleResultBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/UnitHandlers.h"
#include "net/MessageTypes.h"
#include "tests/units/UnitObjectInfoFixture.h"
#include "units/BattleShotList.h"
#include "units/BulletShot.h"
#include "units/EffectShot.h"
#include "units/FieldDropObject.h"
#include "units/PathShot.h"
#include "units/TrackingPathShot.h"
#include "world/CinemaTrack.h"
#include "world/EffectManager.h"
#include "world/ObjectInfoFormat.h"
#include "tests/support/HandlerHostDefaults.h"
#include "tests/support/UnitWorldDefaults.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Plays a byte string as a battle: each op byte makes units appear, feeds a battle answer to its
// handler, removes a unit, moves the ground or runs frames. The answers act through the host on
// one world object, whose shot list, effect root and unit maps are shared by handlers, units and
// shots. Setup must run before the first input, since it builds the weapons, the models and the
// world pointer. Each input makes its own craft and must leave the lists and maps empty, because
// the world is kept for the next one. The own index, 77, lies outside the characters' 50 to 57 and
// the monsters' 10000 to 10007.
const uint16_t kOwnIndex = 77;
// Weapons by flight type: bullets, twin bullets, alternating, tracking, path, path 25,
// area; the even kinds are monster weapons.
const uint8_t kFlightTypes[] = {1, 7, 13, 14, 20, 25, 105};

// The own craft as a bare unit with only its two types set. It is held by the world's craft
// pointer and stands in neither unit map, so the removal ops cannot reach it.
class Craft : public CUnitObject {
public:
    Craft()
    {
        objectType = 1;
        unitType = 1;
    }
};

// The scene that units and shots see through CUnitObject::world. The maps hold plain pointers:
// whoever erases an entry must also release or delete the unit, and erasing alone would leak it.
struct BattleWorld : CUnitWorldDefaults {
    CNodeBase effects, shots;
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;
    Craft* craft = nullptr;
    ItemInfo weapons[sizeof kFlightTypes];
    MonsterInfo monster = {};
    float dt = 0.05f;
    int incoming = 0;
    // Far below the -1.0e8 bound of MapHasTerrain, so the map starts without terrain.
    float ground = -1.0e9f;

    CNodeBase* EffectRoot() override { return &effects; }
    float FrameTime() override { return dt; }
    uint16_t OwnClientIndex() override { return kOwnIndex; }
    int OwnState() override { return 0; }
    // Reads through the craft pointer, so it may be asked only while an input has its craft; the
    // pointer is null between inputs.
    Vec3 OwnPosition() override { return craft->position; }
    uint32_t OwnEnemyFlags() override { return 8; }
    uint8_t OwnInfluence() override { return 2; }
    int OwnVisibilityMode() override { return 0; }
    CNodeBase* OwnLockOnTarget() override { return nullptr; }
    bool IsCharacterAttackable(CNodeBase*) override { return true; }
    void ForgetLockOn(CNodeBase*) override {}
    // Marks the unit's effects dead instead of unlinking them, so the list keeps its shape and the
    // walk along next stays valid.
    void ForgetObject(CNodeBase* unit) override
    {
        for (CNodeBase* node = effects.firstChild; node != nullptr; node = node->next)
            if (node->parent == unit)
                node->alive = 0;
    }
    const ItemInfo* FindItem(uint32_t n) override
    {
        // Item numbers count from 1, and sizeof gives the entry count because the flight types are
        // single bytes: 1 to 7 find weapons 0 to 6, while 0 and 8 find nothing.
        return n >= 1 && n <= sizeof kFlightTypes ? &weapons[n - 1] : nullptr;
    }
    const MonsterInfo* FindMonster(uint32_t) override { return &monster; }
    // The list of all that may be sent: each accepted type is tied to its exact body length, and
    // anything else aborts the run. A new report from a unit or shot needs its type and length
    // added here. The bodies themselves are not read.
    void SendField(uint16_t type, const void*, int length) override
    {
        if ((type == T_FC_BATTLE_ATTACK_FIND || type == T_FC_BATTLE_ATTACK_EVASION) && length == 24)
            return;
        if ((type == T_FC_BATTLE_MINE_ATTACK || type == T_FC_BATTLE_MINE_ATTACK_FIND) && length == 16)
            return;
        if (type == T_FC_ITEM_DELETE_DROP_ITEM && length == 12)
            return;
        if ((type == T_FC_CHARACTER_GET_OTHER_PARAMFACTOR || type == T_FC_MOVE_LOCKON) && length == 4)
            return;
        std::abort();
    }
    int GridCellsX() override { return 40; }
    int GridCellsZ() override { return 40; }
    float GroundHeightAt(const Vec3&) override { return ground; }
    // The ground height doubles as the switch for terrain: -1.0e9 means none, while any height op
    // 12 can set, -1280 to 1270, counts as terrain.
    bool MapHasTerrain() override { return ground > -1.0e8f; }
    bool TerrainNormalAt(const Vec3&, Vec3* n) override
    {
        *n = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    bool IntersectMapObjects(const Vec3&, const Vec3&, float, const CObject3D*, Vec3*, Vec3*) override { return false; }
    // The index decides the answer, so one scene can hold both sorts: monster 10002 gets 200,
    // monster 10003 gets -1.
    float MonsterMeshRadius(CMonsterUnit* m) override { return m->clientIndex % 2 == 0 ? 200.0f : -1.0f; }
    // Every ray hits, whatever its direction, at the distance from its start to the monster's
    // position.
    bool IntersectMonsterMesh(CMonsterUnit* m, const Vec3& from, const Vec3&, float* distance) override
    {
        *distance = Vec3Length(m->position - from);
        return true;
    }
    bool CameraEyeFrame(Vec3* up, Vec3* view, Vec3* cross) override
    {
        *up = Vec3(0.0f, 1.0f, 0.0f);
        *view = Vec3(0.0f, 0.0f, 1.0f);
        *cross = Vec3(-1.0f, 0.0f, 0.0f);
        return true;
    }
    void FlashHitArrow(int arrow) override
    {
        if (arrow < 0 || arrow > 7)
            std::abort();
    }
    void FatalClose(const char*) override {}
    CCinemaTrack* CreateCinemaTrack(const char*, int) override
    {
        // A new track for each call, in homing mode whatever name is asked for. The world keeps no
        // pointer to it, so it belongs to the caller.
        CCinemaTrack* track = new CCinemaTrack;
        track->SetHomingMode();
        return track;
    }
    CFieldItemObject* FindFieldItem(uint32_t) override { return nullptr; }
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase*) override { return nullptr; }
    // A null shot is ignored; any other joins the shot list, where the frames tick it and the
    // missile searches find it.
    void AddShot(CNodeBase* shot) override
    {
        if (shot != nullptr)
            shots.AddChild(shot);
    }
    // Builds the shot class that belongs to the kind and puts it on the shot list. An unlisted
    // kind adds nothing.
    void CreateShot(ShotKind kind, CUnitObject* owner, const AttackSlot& slot, const ItemInfo* info) override
    {
        switch (kind) {
        case kShotBullet: AddShot(new CBulletShot(owner, info, slot)); break;
        case kShotPath: AddShot(new CPathShot(owner, info, slot)); break;
        case kShotTrackingPath: AddShot(new CTrackingPathShot(owner, info, slot)); break;
        case kShotEffect: AddShot(new CEffectShot(owner, nullptr, 0x20000, info->itemNumber)); break;
        }
    }
    void ReleaseShotsAimedAt(CUnitObject* unit) override
    {
        // Only path shots have their target cleared here; other nodes on the list fail the cast
        // and are passed over. The unit is compared by address and not read.
        for (CNodeBase* node = shots.firstChild; node != nullptr; node = node->next)
            if (CPathShotBase* shot = dynamic_cast<CPathShotBase*>(node))
                if (shot->target == unit)
                    shot->target = nullptr;
    }
    // Looks at the own index first, then the characters, then the monsters; null for an index that
    // is not in play, which callers must expect because stray indices are drawn on purpose.
    CUnitObject* FindUnit(int index) override
    {
        if (index == kOwnIndex)
            return craft;
        if (auto c = characters.find(index); c != characters.end())
            return c->second;
        if (auto m = monsters.find(index); m != monsters.end())
            return m->second;
        return nullptr;
    }
    CUnitObject* OwnCraft() override { return craft; }
    const std::map<int, COtherCharacter*>* SceneCharacters() override { return &characters; }
    const std::map<int, CMonsterUnit*>* SceneMonsters() override { return &monsters; }
    void ChangeIncomingShots(int delta) override
    {
        // Shots raise and release their warnings here. The count is held at 0 or above and must be
        // back at 0 when the input ends.
        incoming += delta;
        if (incoming < 0)
            incoming = 0;
    }
    bool OwnRolling(float*) override { return false; }
    int OwnFlyingState() override { return 0; }
    float OwnRadarRange() override { return 0.0f; }
    uint8_t OwnSecondaryWeaponMode() override { return 0; }
    int OwnWeaponMode() override { return 0; }
};

BattleWorld* g_world = nullptr;
CEffectManager* g_manager = nullptr;

// The battle answers on the headless scene, as the application's host does them.
class BattleHost : public CHandlerHostDefaults {
public:
    // Keeps a reference to the maps, so the context that holds them must outlive the host. The
    // record carries index 77, the same one the world answers for the own craft.
    explicit BattleHost(UnitMaps& maps) : maps_(maps) { record_.clientIndex = kOwnIndex; }
    HandlerAppState& App() override { return state_; }
    CharacterRecord* OwnRecord() override { return &record_; }
    bool UnitBattleAttack(uint16_t attacker, const uint8_t* body, int length) override
    {
        // The body goes unchanged to the attacking unit, which makes its shots from it; false when
        // the attacker is not in play.
        CUnitObject* unit = g_world->FindUnit(attacker);
        if (unit != nullptr)
            unit->OnBattleAttack(body, length);
        return unit != nullptr;
    }
    bool MarkShotEvaded(uint16_t attacker, uint16_t serial) override
    {
        CPathShotBase* shot = FindMissile(&g_world->shots, attacker, serial);
        if (shot != nullptr)
            shot->evaded = 1;
        return shot != nullptr;
    }
    // Finds the missile by attacker and serial, sets its state to 7 and hands back where it was.
    // When there is no such missile, p is left as it came.
    bool MarkShotHit(uint16_t attacker, uint16_t serial, float (&p)[3]) override
    {
        CPathShotBase* shot = FindMissile(&g_world->shots, attacker, serial);
        if (shot == nullptr)
            return false;
        shot->state = 7;
        p[0] = shot->position.x, p[1] = shot->position.y, p[2] = shot->position.z;
        return true;
    }
    bool MonsterHitReaction(uint16_t index, const float (&from)[3]) override
    {
        CMonsterUnit* m = maps_.FindMonster(index);
        StartMonsterHitReaction(m, Vec3(from[0], from[1], from[2]));
        return m != nullptr;
    }
    bool AddDroppedMine(const MineDropBody& body) override
    {
        // A mine goes on the same list as the shots, so it ticks with them, its pose can be
        // checked, and FindMine searches there.
        g_world->shots.AddChild(new CFieldDropObject(body, maps_));
        return true;
    }
    void SetOwnMountCondition(uint32_t, uint32_t, int) override {}
    bool StartMineAttack(const MineAttackBody& body) override
    {
        CFieldDropObject* mine = FindMine(&g_world->shots, body.uniqueNumber, true);
        if (mine != nullptr)
            mine->OnMineAttackOk(body);
        return mine != nullptr;
    }
    bool ExplodeMine(uint32_t number) override
    {
        CFieldDropObject* mine = FindMine(&g_world->shots, number, false);
        ExplodeMineObject(mine);
        return mine != nullptr;
    }
    void SetBulletCount(int, int) override {}
    void AddMine(uint32_t) override {}
    void AddDamage(uint16_t, uint16_t, uint8_t) override {}

private:
    UnitMaps& maps_;
    HandlerAppState state_;
    CharacterRecord record_ = {};
};

// Runs after every frame, so a broken pose is caught in the frame that made it. Dead nodes and
// nodes that bear no effects are passed over.
void CheckShots()
{
    for (CNodeBase* node = g_world->shots.firstChild; node != nullptr; node = node->next) {
        const CEffectBearingObject* shot = dynamic_cast<const CEffectBearingObject*>(node);
        if (shot != nullptr && node->alive && (!Vec3IsFinite(shot->position) || !Vec3IsFinite(shot->direction)))
            std::abort();
    }
}

// Ticks each unit and removes those that died in the tick. The shots let go of a dead unit before
// it is released, since they hold plain pointers to it. The erase comes last and supplies the next
// iterator, because the erased one can no longer be advanced.
template <class Map>
void TickMap(Map& map)
{
    for (auto it = map.begin(); it != map.end();) {
        it->second->Tick();
        if (!it->second->alive) {
            g_world->ReleaseShotsAimedAt(it->second);
            ReleaseUnit(it->second);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// An index of a unit in play (or a stray one), picked by a byte.
uint16_t PickIndex(uint8_t pick)
{
    std::vector<uint16_t> all = {kOwnIndex};
    for (const auto& c : g_world->characters)
        all.push_back(uint16_t(c.first));
    for (const auto& m : g_world->monsters)
        all.push_back(uint16_t(m.first));
    // Picks below 240 wrap around the units in play: with two characters and no monster, pick 4
    // gives 4 % 3 = 1, the first character. Picks from 240 up give 8880 to 9435, which no unit
    // uses, so the handlers also meet unknown indices.
    return pick < 240 ? all[pick % all.size()] : uint16_t(pick * 37);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_world = new BattleWorld;
    for (size_t i = 0; i < sizeof kFlightTypes; ++i) {
        ItemInfo& w = g_world->weapons[i];
        w = ItemInfo{};
        // Must stay one above the slot, as FindItem takes 1 off again.
        w.itemNumber = uint32_t(i + 1);
        // Slots 0, 2, 4 and 6 get kinds 150 to 156; slots 1, 3 and 5 get 9, 11 and 13.
        w.kind = i % 2 == 0 ? uint8_t(150 + i) : uint8_t(8 + i);
        w.flightType = kFlightTypes[i];
        w.range = uint16_t(300 + 200 * i);
        w.explosionRadius = 100;
        w.projectileSpeed = uint16_t(200 + 100 * i);
        w.turnAngle = 90.0f;
        w.modelNumber = 7000001;
        w.cameraTrackNumber = i % 3 == 0 ? 0 : 1;
        w.multiShotCount = 1;
        w.continuousFireCount = 1;
    }
    g_world->monster.monsterNumber = 2000100;
    g_world->monster.maxHp = 100;
    g_world->monster.scale = 1.0f;
    g_world->monster.modelNumber = 12000100;
    // The process number in the name keeps fuzz processes running side by side from overwriting
    // each other's archive. It is deleted once loaded.
    const std::string path = "/tmp/units-battle-fuzz-" + std::to_string(getpid()) + ".inf";
    unit_info_fixture::WriteEntryArchive(path, unit_info_fixture::MixedBitEntry(1.0f),
                                         {12000100u, 7000001u, 1200016u, 1100050u, GetUnitModelNumber(0, 0, 1, 0)});
    g_manager = new CEffectManager;
    g_manager->LoadObjectInfo(path.c_str());
    std::remove(path.c_str());
    // Must be set before the first input, since units and shots reach the scene through this one
    // static pointer.
    CUnitObject::world = g_world;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_world->craft = new Craft;
    g_world->craft->position = Vec3(100.0f, 50.0f, 100.0f);
    int32_t pending = 0, throttleIndex = 0;
    float timer = 0.0f;
    UnitHandlerContext context;
    context.maps.characters = &g_world->characters;
    context.maps.monsters = &g_world->monsters;
    context.maps.throttlePending = &pending;
    context.maps.throttleTimer = &timer;
    context.maps.throttleIndex = &throttleIndex;
    context.hasOwnCraft = true;
    context.gameState = 7;
    context.effectRoot = &g_world->effects;
    BattleHost host(context.maps);
    size_t at = 0;
    // Each op is a three-byte head (op, pick, length) and then its body. Fewer than three bytes
    // left end the input, which also keeps size - at from wrapping below.
    while (at + 3 <= size) {
        const uint8_t op = data[at], pick = data[at + 1];
        size_t length = data[at + 2];
        at += 3;
        // A length beyond the input is cut to what is left: 200 with 12 bytes remaining becomes
        // 12.
        if (length > size - at)
            length = size - at;
        // Never empty, so that its bytes can be copied from.
        std::vector<uint8_t> body(data + at, data + at + length);
        // The extra zero makes the body one byte longer than the length read. Length 0 thus gives
        // a single byte, too short for the index below, and length 1 already has room for it.
        body.push_back(0);
        at += length;
        // The first word names a unit in play, so that the answers meet their shots.
        if (body.size() >= 2) {
            const uint16_t index = PickIndex(pick);
            std::memcpy(body.data(), &index, sizeof index);
        }
        // Twelve of the sixteen values are single events on the scene, one sets the ground, and 13
        // to 15 let time pass.
        switch (op % 16) {
        case 0: {   // a monster appears
            MonsterUnitInfo info = {};
            // Copies no more than either side holds, so a short body leaves the rest of the record
            // zero. The fields set afterwards keep the index in the monsters' own range.
            std::memcpy(&info, body.data(), body.size() < sizeof info ? body.size() : sizeof info);
            info.clientIndex = uint16_t(10000 + pick % 8);
            info.monsterNumber = 2000100;
            info.bodyLow &= ~0x8u;
            UnitHandlers::Dispatch(context, T_FC_MONSTER_CREATED, reinterpret_cast<uint8_t*>(&info), sizeof info);
            break;
        }
        case 1: {   // a character appears
            OtherCharacterInfo info = {};
            std::memcpy(&info, body.data(), body.size() < sizeof info ? body.size() : sizeof info);
            info.clientIndex = uint16_t(50 + pick % 8);
            info.unitKind = 1;
            UnitHandlers::Dispatch(context, T_FC_CHARACTER_GET_OTHER_INFO_OK, reinterpret_cast<uint8_t*>(&info),
                                   sizeof info);
            break;
        }
        case 2: {   // an attack: the weapon and the target from the body, the attacker picked
            MsgFcBattleAttackOk attack = {};
            std::memcpy(&attack, body.data(), body.size() < sizeof attack ? body.size() : sizeof attack);
            // Always one of the seven known weapons: pick 9 gives 1 + 2 = 3. The same pick also
            // chose the attacker, and times 7 it chooses the target, so one byte settles all
            // three.
            attack.weaponItemNumber = 1 + pick % sizeof kFlightTypes;
            attack.targetIndex = PickIndex(uint8_t(pick * 7));
            Handlers::OnBattleAttackOk(host, reinterpret_cast<uint8_t*>(&attack), int(sizeof attack));
            break;
        }
        // These answers get the raw body with its true length, 1 to 256 bytes, so the handlers
        // also meet bodies shorter than their message.
        case 3: Handlers::OnBattleAttackEvasionOk(host, body.data(), int(body.size())); break;
        case 4: Handlers::OnBattleAttackFindOk(host, body.data(), int(body.size())); break;
        case 5: Handlers::OnBattleDropMineOk(host, body.data(), int(body.size())); break;
        case 6: Handlers::OnBattleMineAttackOk(host, body.data(), int(body.size())); break;
        case 7: Handlers::OnBattleMineAttackFindOk(host, body.data(), int(body.size())); break;
        case 8: Handlers::OnBattleShowDamage(host, body.data(), int(body.size())); break;
        case 9: {   // a unit leaves by the unit handlers' removal
            const uint16_t index = PickIndex(pick);
            if (index == kOwnIndex)
                break;
            if (CMonsterUnit* m = context.maps.FindMonster(index)) {
                // Out of the map first, so that FindUnit no longer returns the unit while it is
                // being released.
                g_world->monsters.erase(index);
                ReleaseUnit(m);
            } else if (COtherCharacter* c = context.maps.FindCharacter(index)) {
                g_world->characters.erase(index);
                ReleaseUnit(c);
            }
            break;
        }
        case 10: {   // a unit deleted outright, as a map change clears the maps
            const uint16_t index = PickIndex(pick);
            if (CMonsterUnit* m = context.maps.FindMonster(index)) {
                g_world->monsters.erase(index);
                // No shot is told from here that its target goes, unlike in TickMap; a later tick
                // that follows a stale pointer is what the sanitizers would report.
                delete m;
            } else if (COtherCharacter* c = context.maps.FindCharacter(index)) {
                g_world->characters.erase(index);
                delete c;
            }
            break;
        }
        case 11:   // a killed unit's shots released
            if (CUnitObject* unit = g_world->FindUnit(PickIndex(pick)))
                g_world->ReleaseShotsAimedAt(unit);
            break;
        case 12:
            // With a body length of 1 or more, the first byte is the low byte of the index written
            // above, read as signed: the own craft's 77 gives 770, the stray 8880 gives -800.
            // Length 0 gives 0.
            g_world->ground = body.empty() ? -1.0e9f : float(int8_t(body[0])) * 10.0f;
            break;
        default: {   // frames of the scene
            // Ops 13, 14 and 15 give frames of 0.02, 0.04 and 0.06 seconds.
            g_world->dt = float(op % 16 - 12) * 0.02f;
            // From 1 to 32 frames: pick 33 gives 2.
            const int frames = 1 + pick % 32;
            for (int i = 0; i < frames; ++i) {
                TickMap(g_world->characters);
                TickMap(g_world->monsters);
                g_world->shots.Tick();
                CheckShots();
            }
            // Once for the whole op, not once a frame.
            g_world->effects.Tick();
            break;
        }
        }
    }
    // The scene empties: the shots first, then the units and the craft.
    while (CNodeBase* shot = g_world->shots.firstChild)
        g_world->shots.RemoveChild(shot);
    for (auto& c : g_world->characters)
        ReleaseUnit(c.second);
    for (auto& m : g_world->monsters)
        ReleaseUnit(m.second);
    // The loops above leave the released pointers in the maps. They must go before the next input,
    // which uses the same maps.
    g_world->characters.clear();
    g_world->monsters.clear();
    delete g_world->craft;
    g_world->craft = nullptr;
    // Ticked after the units and the craft are gone, so an effect that still followed one of them
    // would be caught here.
    g_world->effects.Tick();
    if (g_world->incoming != 0)
        std::abort();   // every warning a missile raised was released with it
    return 0;
}

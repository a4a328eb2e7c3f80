// libFuzzer target of the own weapons: a weapon of a random record (kind, flight type,
// counts, times, ranges, reaction distance; zero and negative factors included) worn by a
// craft among random monsters and characters, ticked with random frame times, fire
// inputs, modes, rounds and reloads. Every gauge stays finite and every body the weapon
// sends has the layout of its type and fits one message.
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "tests/support/InfoCacheHostDefaults.h"
#include "tests/support/OwnCraftHostDefaults.h"
#include "tests/support/UnitWorldDefaults.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Hands out the fuzzer's bytes one after another. Past the end a read gives zero, so an input of
// any length, even an empty one, still sets up a full run. The setup and the operations share one
// stream, so adding, dropping or moving a read changes what saved inputs mean.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t U16() { return uint16_t(Byte() | (Byte() << 8)); }
    uint32_t U32() { return uint32_t(U16()) | (uint32_t(U16()) << 16); }
    // A float in [lo, hi] in 1/256 steps of the span.
    float Real(float lo, float hi) { return lo + (hi - lo) * float(Byte()) / 255.0f; }
    // Ends the operation loop. Each operation takes at least its own byte, so the loop always
    // comes to an end.
    bool More() const { return at_ < size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

bool Finite(float v) { return std::isfinite(v); }

// Answers the weapon's questions and judges what it sends. An abort here is what libFuzzer reports
// as a failure, together with the input that led to it. The operations change only the game state
// and the free look; the other answers stay constant.
struct Host : COwnCraftHostDefaults {
    int gameState = 7;
    bool freeLook = false;
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        size_t expected = 0;
        switch (type) {
        case T_FC_BATTLE_ATTACK: {
            // Copied into a local struct because the body is a plain byte pointer that promises no
            // alignment.
            expected = sizeof(WeaponAttackBody);
            WeaponAttackBody a;
            std::memcpy(&a, b, sizeof a);
            if (a.reserved != 0)
                std::abort();
            break;
        }
        case T_FC_BATTLE_DROP_MINE:
            // The length is tested first so that both header bytes exist before they are read. A
            // count of zero is a failure too.
            if (length < 4 || b[1] != 0 || b[0] == 0)
                std::abort();
            // Four header bytes and six for each entry, so 3 entries need 22 bytes. The count is a
            // byte and could reach 255: 247 entries make 1486 bytes and pass, 248 make 1492 and
            // abort.
            expected = 4 + 6 * size_t(b[0]);
            if (expected > 1490)
                std::abort();
            break;
        case T_FC_ITEM_DELETE_DROP_ITEM: expected = 12; break;
        case T_FC_BATTLE_DROP_DUMMY: expected = 8; break;
        case T_FC_BATTLE_DROP_FIXER: expected = 16; break;
        // These types carry no body, so the pointer is not read and a length other than zero fails
        // below.
        case T_FC_BATTLE_TOGGLE_SHIELD: case T_FC_BATTLE_TOGGLE_DECOY: expected = 0; break;
        default: std::abort();   // a weapon sends nothing else
        }
        if (length != expected)
            std::abort();
    }
    int GameState() override { return gameState; }
    bool CameraFreeLook() override { return freeLook; }
    bool AltHeld() override { return false; }
    int TutorialLesson() override { return -1; }
    // The clock stands still; the time that varies is the frame time handed to Tick.
    uint32_t MilliTime() override { return 1; }
    bool IsPkMap() override { return true; }
    bool WarpGateWithin(const Vec3&, float) override { return false; }
    void UseInventoryItem(uint64_t) override {}
    int CursorKind() override { return 0; }
    // The middle of the 800 by 600 screen. Units get screen points within the same area, so some
    // can lie near the cursor.
    bool CursorPoint(int* x, int* y) override
    {
        *x = 400;
        *y = 300;
        return true;
    }
    void ScreenSize(int* w, int* h) override
    {
        *w = 800;
        *h = 600;
    }
    // No map object is ever in the way, and the hit point is left unwritten.
    float RayMapObjects(MapObjectRay, const Vec3&, const Vec3&, Vec3*) override { return kNoRayHit; }
    bool MapHasTerrain() override { return false; }
    const TerrainData* Terrain() override { return nullptr; }
    float WaterLevel() override { return 0.0f; }
    void PlaySound(int, const Vec3*) override {}
    void AddSystemMessage(const char*, uint32_t, int) override {}
    bool TextEntryActive() override { return false; }
    bool InterfaceHoldsKeyboard() override { return false; }
};

// The scene the weapon searches. Its maps hold bare pointers to units owned by the vector in the
// entry function, and it is declared outside the block of that vector so that it outlives them.
struct World : CUnitWorldDefaults {
    CNodeBase root;
    std::map<int, COtherCharacter*> characters;
    std::map<int, CMonsterUnit*> monsters;
    CNodeBase* EffectRoot() override { return &root; }
    // Character and monster indices lie in separate ranges, so the order of the two lookups does
    // not matter here. An unknown index gives null.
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
    bool IsCharacterAttackable(CNodeBase*) override { return true; }
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase*) override { return nullptr; }
    float GroundHeightAt(const Vec3&) override { return 0.0f; }
    void CancelOwnSkillsByCode(uint32_t, uint32_t) override {}
    void CreateShot(ShotKind, CUnitObject*, const AttackSlot&, const ItemInfo*) override {}
    bool CameraEyeFrame(Vec3*, Vec3*, Vec3*) override { return false; }
    void ForgetOwnMine(CNodeBase*) override {}
    void SetMapPlaceholderShown(CNodeBase*, uint32_t, const Vec3&, int) override {}
    void FormationMemberGone(uint32_t) override {}
};

// Draws the fields with no regard to each other, so minValue may exceed maxValue and counts or
// times may be zero.
ItemInfo RandomRecord(Input& in, uint32_t number, uint8_t kind)
{
    ItemInfo r;
    // Clears the fields that are not drawn below, so the same input gives the same record.
    std::memset(&r, 0, sizeof r);
    r.itemNumber = number;
    r.kind = kind;
    r.flightType = in.Byte();
    r.reattackTime = in.U16();
    r.overheatTime = in.U16();
    r.activityTime = in.U16();
    r.continuousFireCount = in.Byte();
    r.multiShotCount = in.Byte();
    r.concurrentTargets = in.Byte();
    r.reactionDistance = in.U16();
    r.range = in.U16();
    // Byte 0 gives -1, byte 51 gives 0 and byte 255 gives 4, so negative angles are tried as well.
    r.validAngle = in.Real(-1.0f, 4.0f);
    r.bulletMatchCode = in.Byte();
    r.minValue = in.Real(-100.0f, 3000.0f);
    r.maxValue = in.Real(-100.0f, 3000.0f);
    return r;
}

// Catches NaN and infinity in the gauges and in the candidates' distances soon after they arise,
// before later operations can hide them.
void CheckWeapon(const CPlayerWeapon& w)
{
    if (!Finite(w.heat) || !Finite(w.charge) || !Finite(w.reattack) || !Finite(w.shotTimer))
        std::abort();
    for (const CPlayerWeapon::Candidate& c : w.candidates)
        if (!Finite(c.distance))
            std::abort();
}

} // namespace

// libFuzzer calls this many times in one process, so everything is built anew for each input and
// the shared world pointer is put back at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    CNoInfoLock lock;
    CQuietInfoCacheHost cacheHost;
    std::vector<uint32_t> qa, qb, qc, qd;
    // The cache gets the lock, the host and the queues' addresses. They are declared before it, so
    // they are destroyed after it.
    CInfoCache cache(lock, InfoRequestQueues{&qa, &qb, &qc, &qd}, cacheHost, "./no-cache-folder/");
    Host host;
    World world;
    IUnitWorld* saved = CUnitObject::world;
    CUnitObject::world = &world;
    {
        // Owns the units. The ship lives in an inner block and goes first, because its lock-on
        // target is a bare pointer into this set.
        std::vector<std::unique_ptr<CUnitObject>> units;
        const int count = in.Byte() % 6;
        for (int i = 0; i < count; ++i) {
            const Vec3 at(in.Real(-2000, 2000), in.Real(-500, 500), in.Real(-2000, 2000));
            if (in.Byte() & 1) {
                auto* c = new COtherCharacter();
                // The loop index keeps the numbers unique: unit 2 becomes either character 52 or
                // monster 10003.
                c->clientIndex = uint16_t(50 + i);
                c->position = at;
                c->enemyFlags = in.Byte();
                c->screenX = in.Real(0, 800);
                c->screenY = in.Real(0, 600);
                c->state = in.Byte() % 8;
                units.emplace_back(c);
                world.characters[c->clientIndex] = c;
            } else {
                auto* m = new CMonsterUnit();
                m->clientIndex = uint16_t(10001 + i);
                m->position = at;
                m->screenX = in.Real(0, 800);
                m->screenY = in.Real(0, 600);
                m->state = in.Byte() % 8;
                units.emplace_back(m);
                world.monsters[m->clientIndex] = m;
            }
        }
        {
            CPlayerShip ship;
            ship.host = &host;
            ship.character.unitKind = 1;
            // No byte gives exactly 0 here; 127 gives about -0.004. The direction is therefore
            // never the zero vector, but it is not of unit length either.
            ship.SetDir(Vec3(in.Real(-1, 1), in.Real(-1, 1), in.Real(-1, 1)));
            ship.weaponVelocity = Vec3(in.Real(-1, 1), in.Real(-1, 1), in.Real(-1, 1));
            ship.groundTargetPoint = Vec3(in.Real(-3000, 3000), in.Real(-100, 300), in.Real(-3000, 3000));
            // Factors: zero and negative ones included.
            ship.paramFactor.standardOverheatTime = in.Real(-2.0f, 2.0f);
            // The smallest factors come from bytes 127 and 128: about -0.008 and 0.008.
            ship.paramFactor.advancedOverheatTime = in.Real(-2.0f, 2.0f);
            ship.paramFactor.standardReattackTime = in.Real(-2.0f, 2.0f);
            ship.paramFactor.advancedReattackTime = in.Real(-2.0f, 2.0f);
            // Runs from -128 to 127, while the standard count below runs from -4 to 3.
            ship.paramFactor.advancedMultiShot = int32_t(in.Byte()) - 128;
            ship.paramFactor.standardMultiShot = int32_t(in.Byte() % 8) - 4;
            ship.paramFactor.reactionDistance = in.U16();

            // Drawn even when the radar ends up not worn, so the choice does not shift the bytes
            // that follow.
            ItemInfo radarRecord = RandomRecord(in, 7005000, 25);
            cache.StoreItemInfo(&radarRecord, ItemInfo::kWireSize);
            ItemRecord radarHeld;
            std::memset(&radarHeld, 0, sizeof radarHeld);
            radarHeld.kind = 25;
            radarHeld.itemNumber = 7005000;
            CItemInstance radar(radarHeld);
            if (in.Byte() & 1)
                ship.radarItem = &radar;

            const uint8_t kind = in.Byte() % 16;
            ItemInfo record = RandomRecord(in, 7000100, kind);
            cache.StoreItemInfo(&record, ItemInfo::kWireSize);
            ItemRecord held;
            std::memset(&held, 0, sizeof held);
            held.kind = kind;
            held.uniqueNumber = 77;
            held.itemNumber = 7000100;
            // Runs from -100 to 65435, so empty and negative stocks occur.
            held.count = int32_t(in.U16()) - 100;
            CItemInstance item(held);
            // Kinds 0 to 7 go to slot 0 and kinds 8 to 15 to slot 1. The next line must split them
            // the same way, or it would look at the wrong weapon.
            ship.MountWeapon(kind >= 8 ? 1 : 0, &item, in.Real(-5.0f, 30.0f), false);
            CPlayerWeapon* weapon = kind >= 8 ? ship.secondaryWeapon : ship.primaryWeapon;
            if (weapon == nullptr)
                std::abort();
            static const uint8_t kModes[] = {1, 4, 101, 102, 103, 104};
            // The low three bits choose the operation. Values 6 and 7 both tick, and bit 3 is the
            // fire input: operation 6 ticks without fire, 14 with it.
            while (in.More()) {
                const uint8_t op = in.Byte();
                switch (op % 8) {
                case 0: weapon->mode = kModes[in.Byte() % 6]; break;
                case 1: weapon->SetBulletCount(int32_t(in.U16()) - 100); break;
                case 2: {
                    const uint8_t body[2] = {in.Byte(), in.Byte()};
                    // The length is 0 to 2 and so never exceeds the body, but it can be shorter
                    // than the body.
                    weapon->OnReloaded(body, in.Byte() % 3);
                    break;
                }
                case 3: host.gameState = (in.Byte() & 1) ? 7 : 8; break;
                case 4: host.freeLook = (in.Byte() & 7) == 0; break;
                // Asks for one of six indices though at most five units exist. A miss gives null,
                // which clears the lock.
                case 5: ship.lockOnTarget = world.FindUnit(in.Byte() & 1 ? 50 + in.Byte() % 6 : 10001 + in.Byte() % 6); break;
                default: weapon->Tick(in.Real(0.0f, 0.5f), op & 8 ? 1 : 0); break;
                }
                CheckWeapon(*weapon);
            }
            // The items are declared after the ship and so are destroyed before it. The weapons
            // and the radar pointer must be gone by then, or the ship would be left holding dead
            // items.
            ship.lockOnTarget = nullptr;
            ship.DeleteWeapon(0);
            ship.DeleteWeapon(1);
            ship.radarItem = nullptr;
        }
    }
    // Only now, with the ship and the units destroyed, can the local world be taken away.
    CUnitObject::world = saved;
    return 0;
}

#pragma once
// One equipped weapon of the own craft: the primary weapon or the secondary one (missiles,
// mines, shield, dummy, fixer, decoy). It keeps the firing gauges (heat, charge, burst),
// picks its targets every frame, decides when a shot or a burst goes and sends the attack
// requests to the field server; the server's answers come back through the craft's
// handlers. The item store's equip bookkeeping makes one when a weapon is put on and
// deletes it when the weapon comes off. Portable: the craft's host (IOwnCraftHost) and the
// units' world (IUnitWorld) bring the sockets, the scene, the camera and the clock.
#include "units/MineList.h"
#include "units/VectorMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct ItemInfo;
struct ParamFactor;
class CItemInstance;
class CPlayerShip;
class CUnitObject;
class CFieldDropObject;
class CNodeBase;

#pragma pack(push, 1)
// T_FC_BATTLE_ATTACK: one shot or projectile.
struct WeaponAttackBody {
    int16_t aim[3];            // truncated aim point
    uint16_t targetIndex;      // 0 for none
    uint32_t dummyIndex;       // the aimed decoy dummy, 0 for none
    int16_t offset[3];         // the projectile's side offset (missiles), else 0
    uint8_t mode;              // 1, 4, 101, 102, 103, 104
    uint8_t reserved;
    uint32_t skillNumber;      // the skill riding on the shot, 0 for none
};
// T_FC_BATTLE_DROP_MINE: the header; n mine points (three int16 each) follow.
struct MineDropRequestHeader {
    uint8_t count;
    uint8_t zero;
    uint16_t targetIndex;
};
// T_FC_ITEM_DELETE_DROP_ITEM: a mine the weapon gives up.
struct DropItemDeleteBody {
    uint32_t uniqueNumber;
    int16_t position[3];
    uint16_t zero;
};
// T_FC_BATTLE_DROP_DUMMY.
struct DummyDropBody {
    uint64_t itemUniqueNumber;
};
// T_FC_BATTLE_DROP_FIXER.
struct FixerDropBody {
    uint64_t itemUniqueNumber;
    uint16_t targetIndex;
    uint8_t reserved[6];
};
#pragma pack(pop)
static_assert(sizeof(WeaponAttackBody) == 24, "attack request");
static_assert(sizeof(MineDropRequestHeader) == 4, "mine drop header");
static_assert(sizeof(DropItemDeleteBody) == 12, "drop item delete");
static_assert(sizeof(DummyDropBody) == 8, "dummy drop");
static_assert(sizeof(FixerDropBody) == 16, "fixer drop");

// The largest number of mines one drop request carries: the count is a byte and the
// body must stay inside the message frame (4 + 6 x 247 = 1486 bytes).
constexpr int kMaxMinesPerDrop = 247;

// Weapon modes of the attack request.
enum WeaponMode : uint8_t {
    kModePrimary = 1,
    kModePrimaryVelocity = 4,     // primary shots along the weapon direction
    kModeSecondary = 101,
    kModeGroundBombing = 102,
    kModeGroundTilted = 103,
    kModeSecondarySkill = 104,
};

class CPlayerWeapon {
public:
    // `ship` is the craft that wears the weapon (its host, scene links and fields); the
    // weapon keeps the item and the craft's factor block without owning them. A mine
    // weapon gets its mine list, limited to the weapon's mine limit.
    CPlayerWeapon(CPlayerShip* ship, CItemInstance* item, const ParamFactor* factors, float initialHeat,
                  int32_t initialOverheated);
    // A mine weapon gives up every mine it still lists (the server hears of each).
    virtual ~CPlayerWeapon();
    CPlayerWeapon(const CPlayerWeapon&) = delete;
    CPlayerWeapon& operator=(const CPlayerWeapon&) = delete;

    // ---- The frame ----
    // Kinds 12 (shield) and 15 (decoy) switch; every other kind runs the gauges. `fire`
    // is 0 whenever the craft blocks firing.
    void Tick(float dt, int32_t fire);
    void TickGauges(float dt, int32_t fire);
    void TickDevice(float dt, int32_t fire);

    // ---- Firing ----
    void Fire();
    void FirePrimary();
    // One primary shot: untargeted (3000 ahead) or aimed at `aim` with its target and
    // dummy index; map objects and terrain end it early.
    void FirePrimaryShot(bool aimed, const Vec3& aim, uint16_t targetIndex, uint32_t dummyIndex);
    void FireSecondary();
    void FireMissiles();
    void SendSecondaryShot(uint16_t targetIndex, uint32_t dummyIndex, const Vec3& aim, const Vec3& offset);
    void DropMines();
    void DropDummy();
    void DropFixer();
    // A shield or decoy that is on is switched off (the game state changes).
    void SendToggle();

    // ---- Rounds and mines ----
    void SetBulletCount(int32_t rounds);
    void OnReloaded(const uint8_t* body, size_t length);
    void AddMine(CFieldDropObject* mine);
    void RemoveMine(CFieldDropObject* mine);
    // 0x10 shows the weapon unusable, 0x02 ready, on its mounts.
    void SetMountCondition(uint64_t condition);

    // ---- Target choice ----
    void UpdateTargets();
    // The distance to a unit the primary weapon may aim at, -1 when it may not.
    float PrimaryAimDistance(CUnitObject* unit);
    bool IsSecondaryTarget(CUnitObject* unit);
    bool IsOutsideGateSafeArea(const Vec3& position);
    void SortCandidates();
    void AddLockOnTarget(int32_t slotsLeft, uint32_t clientIndex);
    void RemoveTarget(uint32_t clientIndex);

    // ---- The item's rules with the craft's factors ----
    uint8_t Kind() const;
    bool IsSecondary() const { return Kind() >= 8; }
    const ItemInfo* Record() const;       // the effective record, null while unknown
    float OverheatTime() const;
    float BurstInterval() const;
    float AttackTime() const;
    float ShotInterval() const;
    int32_t ShotsPerBurst() const;
    int32_t MultiTargetCount() const;
    int32_t ProjectilesPerFire() const;
    int32_t MineLimit() const;
    float ConeAngle() const;
    float PrimaryRadarRange() const;
    float SecondaryRadarRange() const;
    uint8_t FlightType() const;

    // ---- Fields ----
    std::vector<uint32_t> targets;          // this frame's targets, firing order
    std::unique_ptr<MineList> mines;        // mine weapons only
    CItemInstance* item = nullptr;          // not owned; its count is the rounds left
    const ParamFactor* factors = nullptr;   // the craft's block, not owned
    int32_t overheated = 0;
    float heat = 0.0f;                      // seconds of fire left
    float reattack = 0.0f;                  // seconds since the last shot (or switch)
    float charge = 0.0f;                    // seconds the fire input has been held
    float shotTimer = 0.0f;                 // seconds until the burst's next shot
    int32_t burstLeft = 0;
    uint8_t mode = kModePrimary;
    uint32_t lastFireTime = 0;              // milliseconds
    std::vector<uint32_t> previousTargets;  // secondary weapons: last frame's targets
    int32_t on = 0;                         // a shield or decoy is switched on
    struct Candidate {
        uint32_t clientIndex;
        float distance;
    };
    // The primary weapon's candidates this frame; after the search the nearest ones, as many
    // as the weapon has target slots, lead in order.
    std::vector<Candidate> candidates;

    CPlayerShip* ship = nullptr;            // the wearer, not owned

private:
    bool PrimaryFireAllowed();
    bool SecondaryFireAllowed();
    bool AimAtUnit(CUnitObject* unit, Vec3* aim, uint32_t* dummyIndex) const;
    bool CharacterShootable(CUnitObject* unit) const;
    bool DropTargetQualifies(CUnitObject* unit) const;
    // What a target search reads of the craft, its host and the camera: the same for every
    // unit, so it is gathered once per search (PlayerWeaponTargets.cpp).
    struct SearchFrame;
    SearchFrame MakeSearchFrame();
    float PrimaryAimDistance(const CUnitObject* unit, const SearchFrame& frame) const;
    bool IsSecondaryTarget(const CUnitObject* unit, const SearchFrame& frame);
    void SearchCharacters(const SearchFrame& frame, int32_t* slots, bool* searched, bool* blocked, bool* added);
    void SearchMonsters(const SearchFrame& frame, int32_t* slots);
    void Consider(const SearchFrame& frame, CUnitObject* unit, uint32_t clientIndex, int32_t* slots, bool* added);
    // Puts the nearest `count` candidates first, nearest first (the rest stay unordered).
    void SortNearestCandidates(size_t count);
    void GiveUpMine(CFieldDropObject* mine);
    void WriteField(uint16_t type, const void* body, size_t length);
    uint32_t NowMilliseconds() const;
    // The craft's skill manager's side of a shot (no manager: no skill rides on it).
    uint32_t TakeShotSkill();
    void AfterShot();
    uint32_t ModeSkillNumber();
};

// Every own missile (scene kinds 5 and 6) in the shot list forgets its target: the
// secondary weapon it was fired from has gone.
void ClearOwnShotTargets(CNodeBase* shotRoot, uint16_t ownClientIndex);

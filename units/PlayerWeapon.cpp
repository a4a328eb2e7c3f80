// The weapon object's life, its gauges (heat, charge, bursts), the shield and decoy
// switches, its rounds and its mine list. Firing is in PlayerWeaponFire.cpp, the target
// choice in PlayerWeaponTargets.cpp.
#include "units/PlayerWeapon.h"

#include "core/services/ParamFactor.h"
#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "units/FieldDropObject.h"
#include "units/PathShotBase.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeaponDetail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace WeaponDetail;

namespace {

constexpr uint64_t kConditionUnusable = 0x10;
constexpr uint64_t kConditionReady = 0x02;
constexpr float kSwitchSeconds = 1.5f;
constexpr int kSoundReloaded = 7;

// A weapon made without a factor block points at this one cleared block, so `factors` is never
// null and the rule calls can dereference it without a test.
const ParamFactor& NoFactors()
{
    static const ParamFactor block = [] {
        ParamFactor b;
        ParamFactor::Clear(b);
        return b;
    }();
    return block;
}

} // namespace

CPlayerWeapon::CPlayerWeapon(CPlayerShip* wearer, CItemInstance* weaponItem, const ParamFactor* block,
                             float initialHeat, int32_t initialOverheated)
    : item(weaponItem), factors(block != nullptr ? block : &NoFactors()), overheated(initialOverheated),
      heat(initialHeat), ship(wearer)
{
    // `IsSecondary` reads `item`, which the initialiser list has already set. A null item has kind
    // 0 and so counts as primary. For a secondary weapon, skill mode 1 gives attack mode 102, 3
    // gives 103 and anything else, or no craft, gives 101.
    if (IsSecondary()) {
        const uint8_t skillMode = ship != nullptr ? ship->skillMode : 0;
        mode = skillMode == 1 ? kModeGroundBombing : skillMode == 3 ? kModeGroundTilted : kModeSecondary;
    } else {
        mode = kModePrimary;
    }
    const ItemInfo* base = item != nullptr ? item->GetItemInfo() : nullptr;
    // The kind is tested on the base record, while `MineLimit` works from the effective one. If
    // that is still unknown the limit starts at 0, and `DropMines` sets it again before each drop.
    if (base != nullptr && base->kind == kKindMine)
        mines.reset(new MineList(static_cast<uint32_t>(std::max(0, MineLimit()))));
}

// Needs the craft and its host still alive, since the delete messages go out through them.
CPlayerWeapon::~CPlayerWeapon()
{
    if (!mines)
        return;
    // The front mine is taken each time, so the loop ends only because `Remove` takes it off the
    // list.
    while (!mines->mines.empty()) {
        CFieldDropObject* mine = mines->mines.front();
        DropItemDeleteBody body = {};
        body.uniqueNumber = mine->uniqueNumber;
        body.position[0] = Wire16(mine->position.x);
        body.position[1] = Wire16(mine->position.y);
        body.position[2] = Wire16(mine->position.z);
        WriteField(T_FC_ITEM_DELETE_DROP_ITEM, &body, sizeof body);
        mine->alive = 0;
        mines->Remove(mine);
    }
}

// ---- The item's rules ----

uint8_t CPlayerWeapon::Kind() const
{
    return item != nullptr ? item->kind : 0;
}

const ItemInfo* CPlayerWeapon::Record() const
{
    return item != nullptr ? item->GetRealInfo() : nullptr;
}

// This getter and those below work the value out on each call and cache nothing, so a change in
// the craft's factor block counts from the next frame. Without a record they give 0.
float CPlayerWeapon::OverheatTime() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcOverheatTime(*r, *factors) : 0.0f;
}

float CPlayerWeapon::BurstInterval() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcShotInterval(*r, *factors) : 0.0f;
}

float CPlayerWeapon::AttackTime() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcAttackTime(*r, *factors) : 0.0f;
}

float CPlayerWeapon::ShotInterval() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcShotIntervalPerShot(*r, *factors) : 0.0f;
}

int32_t CPlayerWeapon::ShotsPerBurst() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? ShotCountOf(*r, *factors) : 0;
}

int32_t CPlayerWeapon::MultiTargetCount() const
{
    const ItemInfo* r = Record();
    // The smaller of the two counts rules, so a weapon never gets more target slots than it has
    // projectiles per fire.
    return r != nullptr ? std::min(CalcItemValueAC(*r, *factors), CalcSecondaryMultiCount(*r, *factors)) : 0;
}

int32_t CPlayerWeapon::ProjectilesPerFire() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcSecondaryMultiCount(*r, *factors) : 0;
}

int32_t CPlayerWeapon::MineLimit() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcSecondaryMultiCountTimes3(*r, *factors) : 0;
}

float CPlayerWeapon::ConeAngle() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? CalcValidAngle(*r, *factors) : 0.0f;
}

// The range comes from the craft's radar item, not from the weapon. With no radar it is 0, and
// `FirePrimary` then aims only at a unit at distance 0 and otherwise shoots straight ahead.
float CPlayerWeapon::PrimaryRadarRange() const
{
    CItemInstance* radar = ship != nullptr ? ship->radarItem : nullptr;
    const ItemInfo* r = radar != nullptr ? radar->GetRealInfo() : nullptr;
    return r != nullptr ? CalcValueMinWithFactor(*r, *factors) : 0.0f;
}

float CPlayerWeapon::SecondaryRadarRange() const
{
    CItemInstance* radar = ship != nullptr ? ship->radarItem : nullptr;
    const ItemInfo* r = radar != nullptr ? radar->GetRealInfo() : nullptr;
    return r != nullptr ? CalcValueMaxWithFactor(*r, *factors) : 0.0f;
}

uint8_t CPlayerWeapon::FlightType() const
{
    const ItemInfo* r = Record();
    return r != nullptr ? r->flightType : 0;
}

// ---- The frame ----

void CPlayerWeapon::Tick(float dt, int32_t fire)
{
    const uint8_t kind = Kind();
    if (kind == kKindShield || kind == kKindDecoy)
        TickDevice(dt, fire);
    else
        TickGauges(dt, fire);
}

// A shot goes when three gauges agree: `charge` has reached the attack time, `burstLeft` holds a
// shot and `shotTimer` has run out. `Fire` zeroes `reattack`, so a new burst is loaded only a full
// burst interval after the last shot that went through.
void CPlayerWeapon::TickGauges(float dt, int32_t fire)
{
    // Runs before the early returns, so the target list stays current while the weapon is
    // overheated or empty.
    UpdateTargets();
    const float overheatTime = OverheatTime();
    const float burstInterval = BurstInterval();
    const float attackTime = AttackTime();
    const bool roundsLeft = item != nullptr && item->count > 0;
    // Heat refills at a tenth of its capacity per second: ten seconds from empty.
    const float refill = overheatTime * 0.1f * dt;

    // No shot can leave in this branch. Heat refills and `charge` drains even while the input is
    // held, and the rest of a burst is dropped.
    if (overheated || !roundsLeft) {
        heat += refill;
        // Overheating ends only once the heat passes full capacity, not as soon as some is back.
        // With 20 seconds of capacity, an overheated weapon is blocked for about ten seconds.
        if (heat > overheatTime) {
            heat = overheatTime;
            if (overheated) {
                overheated = 0;
                // An empty weapon stays marked unusable when it has cooled down; `OnReloaded`
                // marks it ready.
                if (roundsLeft)
                    SetMountCondition(kConditionReady);
            }
        }
        charge = std::max(charge - dt, 0.0f);
        reattack = std::min(reattack + dt, burstInterval);
        burstLeft = 0;
        return;
    }

    if (fire) {
        // Heat falls for as long as the input is held, whether or not a shot goes in this frame.
        heat -= dt;
        if (heat < 0.0f) {
            heat = 0.0f;
            overheated = 1;
            SetMountCondition(kConditionUnusable);
        }
        charge = std::min(charge + dt, attackTime);
    } else {
        heat = std::min(heat + refill, overheatTime);
        charge = std::max(charge - dt, 0.0f);
    }
    // `std::min` returns the limit itself once it is reached, so the exact float comparisons with
    // `burstInterval` and `attackTime` below hold. Without the clamp they would almost never
    // match.
    reattack = std::min(reattack + dt, burstInterval);
    // The burst is filled up, not added to. While `reattack` stays full and the input is held, it
    // is set to the full count again each frame.
    if (fire && reattack == burstInterval)
        burstLeft = ShotsPerBurst();
    if (shotTimer > 0.0f)
        shotTimer -= dt;
    // After release `charge` falls below an attack time above 0, and the shots left wait. With an
    // attack time of 0 it still matches, which lets a burst go on without the input.
    if (!(charge == attackTime && burstLeft >= 1 && !(shotTimer > 0.0f)))
        return;
    // A secondary weapon holds its fire while the camera looks around the craft.
    if (IsSecondary() && ship != nullptr && ship->host != nullptr && ship->host->CameraFreeLook()) {
        // The shots are dropped rather than kept for when the camera returns. `reattack` is left
        // alone, so if it is full a held input loads the burst again in the next frame.
        burstLeft = 0;
        return;
    }
    const uint8_t flightType = FlightType();
    // A single skill shot may have ended the burst inside the fire (it is 0 then).
    if (IsBurstFlightType(flightType)) {
        // A burst runs on by itself once started.
        Fire();
        burstLeft = std::max(burstLeft - 1, 0);
        // The shorter of the two intervals sets the pace inside a burst.
        shotTimer = std::min(BurstShotInterval(flightType), ShotInterval());
    } else if (fire) {
        Fire();
        burstLeft = std::max(burstLeft - 1, 0);
        shotTimer = ShotInterval();
    }
}

// Shields and decoys switch at most once every 1.5 s, only in the open field.
void CPlayerWeapon::TickDevice(float dt, int32_t fire)
{
    // Counted without a cap and also while the input is up. It starts at 0, so a newly mounted
    // device waits too. The comparison is strict: with frames of 0.5 s, the third reaches 1.5 and
    // is refused, the fourth passes.
    reattack += dt;
    if (!fire || ship == nullptr || ship->host == nullptr)
        return;
    IOwnCraftHost* host = ship->host;
    if (host->CameraFreeLook() || host->GameState() != 7 || !(reattack > kSwitchSeconds))
        return;
    // This is only a request; `on` is not changed here.
    WriteField(Kind() == kKindShield ? T_FC_BATTLE_TOGGLE_SHIELD : T_FC_BATTLE_TOGGLE_DECOY, nullptr, 0);
    reattack = 0.0f;
}

void CPlayerWeapon::SendToggle()
{
    // The message is a toggle, so sending it for a device that is off would switch it on.
    if (on != 1)
        return;
    if (Kind() == kKindShield)
        WriteField(T_FC_BATTLE_TOGGLE_SHIELD, nullptr, 0);
    else if (Kind() == kKindDecoy)
        WriteField(T_FC_BATTLE_TOGGLE_DECOY, nullptr, 0);
}

// ---- Rounds ----

void CPlayerWeapon::SetBulletCount(int32_t rounds)
{
    if (item == nullptr || Kind() > 15)
        return;
    item->count = rounds;
    // A count above 0 leaves the mounts as they are; only zero or less goes on to mark the weapon
    // and look for bullets.
    if (rounds > 0)
        return;
    SetMountCondition(kConditionUnusable);
    // An empty weapon loads the first bullets that fit it at once.
    const ItemInfo* r = Record();
    if (r == nullptr || ship == nullptr || !ship->itemStore)
        return;
    CItemInstance* bullets = ship->itemStore->FindBullet(r->bulletMatchCode);
    if (bullets != nullptr && ship->host != nullptr)
        ship->host->UseInventoryItem(bullets->uniqueNumber);
}

void CPlayerWeapon::OnReloaded(const uint8_t* body, size_t length)
{
    // The body must hold at least the 16-bit round count; bytes after it are ignored.
    if (body == nullptr || length < sizeof(uint16_t) || item == nullptr)
        return;
    uint16_t rounds = 0;
    std::memcpy(&rounds, body, sizeof rounds);
    // The next burst waits its full interval after a reload.
    reattack = 0.0f;
    item->count = rounds;
    SetMountCondition(kConditionReady);
    if (ship == nullptr || ship->host == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "Reloaded %d rounds", static_cast<int>(rounds));
    ship->host->AddSystemMessage(text, kWeaponNoticeColour, 0);
    ship->host->PlaySound(kSoundReloaded, nullptr);
}

void CPlayerWeapon::SetMountCondition(uint64_t condition)
{
    if (ship == nullptr)
        return;
    // The 64-bit condition is split into two words for the craft: 0x10 gives low 0x10 and high 0.
    // A secondary weapon is set on both of its sides, 1 and then 0.
    const uint32_t low = static_cast<uint32_t>(condition), high = static_cast<uint32_t>(condition >> 32);
    if (!IsSecondary()) {
        ship->FlashPrimaryMounts(low, high);
    } else {
        ship->SetMountCondition(low, high, 1);
        ship->SetMountCondition(low, high, 0);
    }
}

// ---- Mines ----

void CPlayerWeapon::AddMine(CFieldDropObject* mine)
{
    // Without a mine list the call does nothing.
    if (mines)
        mines->Add(mine);
}

void CPlayerWeapon::RemoveMine(CFieldDropObject* mine)
{
    if (mines)
        mines->Remove(mine);
}

// The mine is reported deleted and ends: its number is no longer the server's.
void CPlayerWeapon::GiveUpMine(CFieldDropObject* mine)
{
    DropItemDeleteBody body = {};
    // The number must be copied into the message before it is overwritten below. `mines` is used
    // without a test, so the caller must have a list.
    body.uniqueNumber = mine->uniqueNumber;
    body.position[0] = Wire16(mine->position.x);
    body.position[1] = Wire16(mine->position.y);
    body.position[2] = Wire16(mine->position.z);
    WriteField(T_FC_ITEM_DELETE_DROP_ITEM, &body, sizeof body);
    mine->mineState = 8;
    mine->uniqueNumber = 0xFFFFFFFFu;
    mine->alive = 0;
    mines->Remove(mine);
}

// ---- Links ----

void CPlayerWeapon::WriteField(uint16_t type, const void* body, size_t length)
{
    // Without a craft or host the message is dropped silently, and callers are not told.
    if (ship != nullptr && ship->host != nullptr)
        ship->host->WriteFieldMessage(type, body, length);
}

uint32_t CPlayerWeapon::NowMilliseconds() const
{
    return ship != nullptr && ship->host != nullptr ? ship->host->MilliTime() : 0;
}

void ClearOwnShotTargets(CNodeBase* shotRoot, uint16_t ownClientIndex)
{
    if (shotRoot == nullptr)
        return;
    for (CNodeBase* node = shotRoot->firstChild; node != nullptr; node = node->next) {
        // The cheap type test comes before the cast. Only direct children of the root are looked
        // at.
        if (node->objectType != 5 && node->objectType != 6)
            continue;
        auto* shot = dynamic_cast<CPathShotBase*>(node);
        if (shot == nullptr || shot->attackerIndex != ownClientIndex)
            continue;
        // Pointer and index are cleared together so that neither still names the old target. The
        // shot itself stays in the list.
        shot->target = nullptr;
        shot->targetIndex = 0;
    }
}

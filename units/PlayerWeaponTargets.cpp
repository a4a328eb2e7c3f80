// The weapon's target choice, run at the start of every gauge tick: primary weapons take
// the units inside the aiming circle on the screen, nearest first; secondary weapons the
// units inside the cone ahead and within the radar's reach; the lock-on target joins
// last. Characters that are no enemies, that stand in a warp gate's safe area, that are
// invisible or walk in a town are left out.
#include "units/PlayerWeapon.h"

#include "gamedata/AttackCountdown.h"
#include "gamedata/InfoRecords.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeaponDetail.h"

#include <algorithm>
#include <cmath>

using namespace WeaponDetail;

namespace {

constexpr float kGateSafeRadius = 500.0f;
constexpr uint32_t kSafeAreaColour = 0xFFF6;
constexpr int kSoundNewTarget = 76;

bool Flying(int32_t state) { return state == 0 || state == 4 || state == 5 || state == 6; }

// The unit's screen point as its last draw left it.
bool ScreenPointOf(const CUnitObject* unit, float* x, float* y)
{
    if (unit->unitType == 2) {
        *x = static_cast<const COtherCharacter*>(unit)->screenX;
        *y = static_cast<const COtherCharacter*>(unit)->screenY;
        return true;
    }
    if (unit->unitType == 3) {
        *x = static_cast<const CMonsterUnit*>(unit)->screenX;
        *y = static_cast<const CMonsterUnit*>(unit)->screenY;
        return true;
    }
    return false;
}

CUnitObject* LockOnUnit(const CPlayerShip* ship)
{
    return static_cast<CUnitObject*>(static_cast<CNodeBase*>(ship->lockOnTarget));
}

} // namespace

void CPlayerWeapon::UpdateTargets()
{
    if (IsSecondary())
        previousTargets = targets;
    targets.clear();
    candidates.clear();
    if (ship == nullptr || ship->steerLockCamera || ship->radarItem == nullptr)
        return;
    int32_t slots = MultiTargetCount();

    bool searched = false, blocked = false, added = false;
    SearchCharacters(&slots, &searched, &blocked, &added);

    // The safe area kept the weapon from a character: say so once per press of Ctrl on a
    // map where players fight.
    IOwnCraftHost* host = ship->host;
    if ((!searched || (blocked && !added)) && ship->ctrlHeld == 1 && ship->attackCountdown != nullptr &&
        host != nullptr && (host->IsPkMap() || ship->attackCountdown->war != 0)) {
        host->AddSystemMessage("This is a safe area around the warp gate.", kSafeAreaColour, 0);
        ship->ctrlHeld = 0;
    }

    if (ship->visibilityMode != 1)
        SearchMonsters(&slots);

    SortCandidates();
    for (const Candidate& c : candidates) {
        if (slots <= 0)
            break;
        targets.push_back(c.clientIndex);
        --slots;
    }

    CUnitObject* lock = LockOnUnit(ship);
    if (lock == nullptr || !Flying(lock->state))
        return;
    const uint16_t index = IndexOf(lock);
    if (!IsSecondary()) {
        if (slots >= 1 && PrimaryAimDistance(lock) != -1.0f)
            AddLockOnTarget(slots, index);
    } else if (MultiTargetCount() <= 1 && slots >= 1 && IsSecondaryTarget(lock)) {
        AddLockOnTarget(slots, index);
    }
}

void CPlayerWeapon::SearchCharacters(int32_t* slots, bool* searched, bool* blocked, bool* added)
{
    IUnitWorld* w = World();
    const bool enemyOwn = (ship->enemyFlags & 3) != 0;
    if (!(enemyOwn || ship->nearWarpGate == 0) || ship->visibilityMode == 1 || w == nullptr)
        return;
    const auto* characters = w->SceneCharacters();
    if (characters == nullptr)
        return;
    *searched = true;
    for (const auto& entry : *characters) {
        COtherCharacter* c = entry.second;
        if (c == nullptr || c->enemyFlags == 0)
            continue;
        const bool declared = (c->enemyFlags & 3) != 0;
        if ((!declared && !IsOutsideGateSafeArea(c->position)) || c->characterMode != 0 || c->visibilityMode != 0 ||
            c->cloaked != 0) {
            *blocked = true;
            continue;
        }
        if (!Flying(c->state))
            continue;
        if (*slots == 0)
            break;
        Consider(c, c->clientIndex, slots, added);
    }
}

void CPlayerWeapon::SearchMonsters(int32_t* slots)
{
    IUnitWorld* w = World();
    const auto* monsters = w != nullptr ? w->SceneMonsters() : nullptr;
    if (monsters == nullptr)
        return;
    const uint8_t influence = ship->influence;
    bool added = false;
    for (const auto& entry : *monsters) {
        if (*slots <= 0)
            break;
        CMonsterUnit* m = entry.second;
        if (m == nullptr || !Flying(m->state))
            continue;
        // Influence monsters (class 10-19) are fought only by the other side.
        const uint8_t cls = m->record != nullptr ? m->record->classCode : 0;
        const bool fits = cls < 10 || cls > 19 ||
                          (((influence & 3) == 0 || (cls & 1) != 0) && ((influence & 5) == 0 || (cls & 1) == 0));
        if (!fits)
            continue;
        Consider(m, m->clientIndex, slots, &added);
    }
}

// The primary weapon gathers candidates by distance; a secondary weapon that fires at
// several takes each unit in its cone at once.
void CPlayerWeapon::Consider(CUnitObject* unit, uint32_t clientIndex, int32_t* slots, bool* added)
{
    if (!IsSecondary()) {
        const float distance = PrimaryAimDistance(unit);
        if (distance != -1.0f) {
            candidates.push_back({clientIndex, distance});
            *added = true;
        }
    } else if (MultiTargetCount() > 1 && IsSecondaryTarget(unit)) {
        targets.push_back(clientIndex);
        --*slots;
        *added = true;
    }
}

float CPlayerWeapon::PrimaryAimDistance(CUnitObject* unit)
{
    if (unit == nullptr || ship == nullptr || ship->host == nullptr)
        return -1.0f;
    IOwnCraftHost* host = ship->host;
    CUnitObject* lock = LockOnUnit(ship);
    // While the cursor steers the craft only the lock-on target may be aimed at.
    if (host->CursorKind() == 1 && lock != nullptr && lock != unit)
        return -1.0f;
    int width = 800, height = 600;
    host->ScreenSize(&width, &height);
    const float scale = static_cast<float>(width) * 0.00125f;
    float sx = 0.0f, sy = 0.0f;
    if (!ScreenPointOf(unit, &sx, &sy))
        return -1.0f;
    if (ship->IsAGear() && ship->airborne != 1) {
        int cx = 0, cy = 0;
        if (!host->CursorPoint(&cx, &cy))
            return -1.0f;
        const float dx = sx - static_cast<float>(cx), dy = sy - static_cast<float>(cy);
        if (!(std::sqrt(dx * dx + dy * dy) <= 25.0f * scale))
            return -1.0f;
    } else {
        Vec3 look = ship->Dir();
        Vec3 upVector, cross;
        if (IUnitWorld* w = World())
            w->CameraEyeFrame(&upVector, &look, &cross);
        if (Vec3Dot(unit->position - ship->Pos(), look) < 0.0f)
            return -1.0f;
        const float dx = sx - static_cast<float>(width / 2), dy = sy - static_cast<float>(height / 2);
        if (!(std::sqrt(dx * dx + dy * dy) <= 30.0f * scale))
            return -1.0f;
    }
    return Vec3Length(unit->position - ship->Pos());
}

bool CPlayerWeapon::IsSecondaryTarget(CUnitObject* unit)
{
    if (unit == nullptr || ship == nullptr)
        return false;
    const Vec3 to = unit->position - ship->Pos();
    const float distance = Vec3Length(to);
    if (!(distance <= SecondaryRadarRange()))
        return false;
    // The weapon direction; a craft that keeps none aims along its forward axis. A unit
    // at the craft's own position lies on that axis.
    const Vec3 aim = Vec3Normalize(ship->weaponVelocity, Vec3Normalize(ship->Dir(), Vec3(0, 0, 1)));
    float angle = 0.0f;
    if (distance > 0.0f) {
        const float dot = std::max(-1.0f, std::min(1.0f, Vec3Dot(aim, to * (1.0f / distance))));
        angle = std::acos(dot);
    }
    if (!(angle <= ConeAngle()))
        return false;
    const uint32_t index = IndexOf(unit);
    if (std::find(previousTargets.begin(), previousTargets.end(), index) == previousTargets.end() &&
        ship->host != nullptr) {
        const Vec3 at = ship->Pos();
        ship->host->PlaySound(kSoundNewTarget, &at);
    }
    return true;
}

bool CPlayerWeapon::IsOutsideGateSafeArea(const Vec3& position)
{
    IOwnCraftHost* host = ship != nullptr ? ship->host : nullptr;
    if (ship == nullptr || ship->attackCountdown == nullptr || host == nullptr)
        return true;
    if (!host->IsPkMap() && ship->attackCountdown->war == 0)
        return true;
    return !host->WarpGateWithin(position, kGateSafeRadius);
}

void CPlayerWeapon::SortCandidates()
{
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
}

void CPlayerWeapon::AddLockOnTarget(int32_t, uint32_t clientIndex)
{
    if (std::find(targets.begin(), targets.end(), clientIndex) == targets.end())
        targets.push_back(clientIndex);
}

void CPlayerWeapon::RemoveTarget(uint32_t clientIndex)
{
    auto found = std::find(targets.begin(), targets.end(), clientIndex);
    if (found != targets.end())
        targets.erase(found);
}

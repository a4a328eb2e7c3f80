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

// Gathered once per search: every unit is then judged against the same cursor, camera
// and weapon values without asking the host again.
struct CPlayerWeapon::SearchFrame {
    IOwnCraftHost* host = nullptr;
    CUnitObject* lock = nullptr;
    bool steering = false;          // the cursor steers: only the lock may be aimed at
    bool groundAim = false;         // a walking gear on the ground aims at the cursor
    bool cursorKnown = false;
    float cursorX = 0.0f, cursorY = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float aimRadius = 0.0f;         // pixels around the cursor or the screen centre
    float aimRadiusSqBound = 0.0f;  // beyond this squared distance no square root is needed
    Vec3 origin;                    // the craft's position
    Vec3 look;                      // the camera's view direction
    // Secondary weapons.
    Vec3 aim;                       // the weapon direction
    float radarRange = 0.0f;
    float cone = 0.0f;
    int32_t multiTargets = 0;
    bool gateRule = false;          // the warp gates' safe areas apply on this map
};

CPlayerWeapon::SearchFrame CPlayerWeapon::MakeSearchFrame()
{
    SearchFrame f;
    if (ship == nullptr)
        return f;
    f.host = ship->host;
    f.lock = LockOnUnit(ship);
    f.origin = ship->Pos();
    if (f.host != nullptr) {
        f.steering = f.host->CursorKind() == 1;
        int width = 800, height = 600;
        f.host->ScreenSize(&width, &height);
        const float scale = static_cast<float>(width) * 0.00125f;
        f.groundAim = ship->IsAGear() && ship->airborne != 1;
        if (f.groundAim) {
            int cx = 0, cy = 0;
            f.cursorKnown = f.host->CursorPoint(&cx, &cy);
            f.cursorX = static_cast<float>(cx);
            f.cursorY = static_cast<float>(cy);
            f.aimRadius = 25.0f * scale;
        } else {
            f.look = ship->Dir();
            Vec3 upVector, cross;
            if (IUnitWorld* w = World())
                w->CameraEyeFrame(&upVector, &f.look, &cross);
            f.centreX = static_cast<float>(width / 2);
            f.centreY = static_cast<float>(height / 2);
            f.aimRadius = 30.0f * scale;
        }
        // Generous beside the rounding of the square root: a unit past it fails the exact
        // test too, so the cheap test only spares the root.
        f.aimRadiusSqBound = f.aimRadius * f.aimRadius * 1.001f + 1.0e-3f;
        f.gateRule = ship->attackCountdown != nullptr && (f.host->IsPkMap() || ship->attackCountdown->war != 0);
    }
    f.aim = Vec3Normalize(ship->weaponVelocity, Vec3Normalize(ship->Dir(), Vec3(0, 0, 1)));
    if (IsSecondary()) {
        f.radarRange = SecondaryRadarRange();
        f.cone = ConeAngle();
        f.multiTargets = MultiTargetCount();
    }
    return f;
}

void CPlayerWeapon::UpdateTargets()
{
    if (IsSecondary())
        previousTargets = targets;
    targets.clear();
    candidates.clear();
    if (ship == nullptr || ship->steerLockCamera || ship->radarItem == nullptr)
        return;
    int32_t slots = MultiTargetCount();
    const SearchFrame frame = MakeSearchFrame();

    bool searched = false, blocked = false, added = false;
    SearchCharacters(frame, &slots, &searched, &blocked, &added);

    // The safe area kept the weapon from a character: say so once per press of Ctrl on a
    // map where players fight.
    IOwnCraftHost* host = ship->host;
    if ((!searched || (blocked && !added)) && ship->ctrlHeld == 1 && ship->attackCountdown != nullptr &&
        host != nullptr && (host->IsPkMap() || ship->attackCountdown->war != 0)) {
        host->AddSystemMessage("This is a safe area around the warp gate.", kSafeAreaColour, 0);
        ship->ctrlHeld = 0;
    }

    if (ship->visibilityMode != 1)
        SearchMonsters(frame, &slots);

    SortNearestCandidates(slots > 0 ? static_cast<size_t>(slots) : 0);
    for (const Candidate& c : candidates) {
        if (slots <= 0)
            break;
        targets.push_back(c.clientIndex);
        --slots;
    }

    CUnitObject* lock = frame.lock;
    if (lock == nullptr || !Flying(lock->state))
        return;
    const uint16_t index = IndexOf(lock);
    if (!IsSecondary()) {
        if (slots >= 1 && PrimaryAimDistance(lock, frame) != -1.0f)
            AddLockOnTarget(slots, index);
    } else if (MultiTargetCount() <= 1 && slots >= 1 && IsSecondaryTarget(lock, frame)) {
        AddLockOnTarget(slots, index);
    }
}

void CPlayerWeapon::SearchCharacters(const SearchFrame& frame, int32_t* slots, bool* searched, bool* blocked,
                                     bool* added)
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
        const bool inSafeArea = !declared && frame.gateRule && frame.host->WarpGateWithin(c->position, kGateSafeRadius);
        if (inSafeArea || c->characterMode != 0 || c->visibilityMode != 0 || c->cloaked != 0) {
            *blocked = true;
            continue;
        }
        if (!Flying(c->state))
            continue;
        if (*slots == 0)
            break;
        Consider(frame, c, c->clientIndex, slots, added);
    }
}

void CPlayerWeapon::SearchMonsters(const SearchFrame& frame, int32_t* slots)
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
        Consider(frame, m, m->clientIndex, slots, &added);
    }
}

// The primary weapon gathers candidates by distance; a secondary weapon that fires at
// several takes each unit in its cone at once.
void CPlayerWeapon::Consider(const SearchFrame& frame, CUnitObject* unit, uint32_t clientIndex, int32_t* slots,
                             bool* added)
{
    if (!IsSecondary()) {
        const float distance = PrimaryAimDistance(unit, frame);
        if (distance != -1.0f) {
            candidates.push_back({clientIndex, distance});
            *added = true;
        }
    } else if (frame.multiTargets > 1 && IsSecondaryTarget(unit, frame)) {
        targets.push_back(clientIndex);
        --*slots;
        *added = true;
    }
}

float CPlayerWeapon::PrimaryAimDistance(CUnitObject* unit)
{
    if (unit == nullptr || ship == nullptr || ship->host == nullptr)
        return -1.0f;
    return PrimaryAimDistance(unit, MakeSearchFrame());
}

float CPlayerWeapon::PrimaryAimDistance(const CUnitObject* unit, const SearchFrame& frame) const
{
    if (unit == nullptr || frame.host == nullptr)
        return -1.0f;
    // While the cursor steers the craft only the lock-on target may be aimed at.
    if (frame.steering && frame.lock != nullptr && frame.lock != unit)
        return -1.0f;
    float sx = 0.0f, sy = 0.0f;
    if (!ScreenPointOf(unit, &sx, &sy))
        return -1.0f;
    float dx = 0.0f, dy = 0.0f;
    if (frame.groundAim) {
        if (!frame.cursorKnown)
            return -1.0f;
        dx = sx - frame.cursorX;
        dy = sy - frame.cursorY;
    } else {
        if (Vec3Dot(unit->position - frame.origin, frame.look) < 0.0f)
            return -1.0f;
        dx = sx - frame.centreX;
        dy = sy - frame.centreY;
    }
    const float squared = dx * dx + dy * dy;
    if (squared > frame.aimRadiusSqBound || !(std::sqrt(squared) <= frame.aimRadius))
        return -1.0f;
    return Vec3Length(unit->position - frame.origin);
}

bool CPlayerWeapon::IsSecondaryTarget(CUnitObject* unit)
{
    if (unit == nullptr || ship == nullptr)
        return false;
    return IsSecondaryTarget(unit, MakeSearchFrame());
}

bool CPlayerWeapon::IsSecondaryTarget(const CUnitObject* unit, const SearchFrame& frame)
{
    if (unit == nullptr || ship == nullptr)
        return false;
    const Vec3 to = unit->position - frame.origin;
    const float distance = Vec3Length(to);
    if (!(distance <= frame.radarRange))
        return false;
    // The weapon direction; a craft that keeps none aims along its forward axis. A unit
    // at the craft's own position lies on that axis.
    float angle = 0.0f;
    if (distance > 0.0f) {
        const float dot = std::max(-1.0f, std::min(1.0f, Vec3Dot(frame.aim, to * (1.0f / distance))));
        angle = std::acos(dot);
    }
    if (!(angle <= frame.cone))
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
    SortNearestCandidates(candidates.size());
}

// Only the nearest few become targets: a partial sort orders those and leaves the rest.
// Equal distances go by client index, so the choice never depends on the sort's steps.
void CPlayerWeapon::SortNearestCandidates(size_t count)
{
    count = std::min(count, candidates.size());
    if (count == 0)
        return;
    auto nearer = [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance || (!(b.distance < a.distance) && a.clientIndex < b.clientIndex);
    };
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end(),
                      nearer);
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

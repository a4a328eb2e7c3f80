// The craft's targeting: the cursor kind and the lock-on of every frame, the ground marker
// of the ground-aimed secondary modes, the forced enemies of player-combat maps, and the
// rules that keep the target pointers from outliving their units.
#include "core/services/ParamFactorRules.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillManager.h"
#include "world/TerrainQueries.h"

#include <cmath>

namespace {

// Cursor kinds of the root's mouse-cursor word.
constexpr int kCursorPlain = 0;
constexpr int kCursorSteer = 1;
constexpr int kCursorAim = 3;
constexpr int kCursorFire = 4;
constexpr int kCursorFireSearch = 5;
constexpr int kCursorSkillTarget = 11;
// The cursor's own kind when nothing else applies: the blue lock mark the target
// indicator starts with.
constexpr int kCursorDefault = 3;

constexpr int kLockOnSound = 36;
constexpr float kGroundSampleStep = 40.0f;

// Window messages and keys the targeting reads (the craft builds without Windows headers).
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uintptr_t kShiftKey = 0x10;
constexpr uintptr_t kControlKey = 0x11;

// The point a unit was last drawn at on the screen (object types 2 and 3 are the other
// characters and the monsters, as the scene files them); false for a unit that keeps none.
bool LastScreenPoint(const CUnitObject* unit, float* x, float* y)
{
    if (unit->objectType == 2) {
        const auto* character = static_cast<const COtherCharacter*>(unit);
        *x = character->screenX;
        *y = character->screenY;
        return true;
    }
    if (unit->objectType == 3) {
        const auto* monster = static_cast<const CMonsterUnit*>(unit);
        *x = monster->screenX;
        *y = monster->screenY;
        return true;
    }
    return false;
}

float Distance2D(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

uint16_t ClientIndexOf(const CUnitObject* unit)
{
    if (unit->objectType == 2)
        return static_cast<const COtherCharacter*>(unit)->clientIndex;
    if (unit->objectType == 3)
        return static_cast<const CMonsterUnit*>(unit)->clientIndex;
    return 0;
}

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Steps in order: a skill waiting for its target, a cursor the interface holds, no weapon
// object, then the walk over the primary weapon's targets and the lock-on.
void CPlayerShip::UpdateLockOn()
{
    if (host == nullptr)
        return;
    if (primaryWeapon == nullptr && EquippedNumber(kEquipPrimary) == 0)
        return;
    if (skills != nullptr && skills->awaitingTarget != 0) {
        host->SetCursorKind(kCursorSkillTarget);
        return;
    }
    if (host->InterfaceHoldsCursor() || host->GameState() == 8 || manualStop != 0 || moveState == 5) {
        host->SetCursorKind(kCursorPlain);
        return;
    }
    int width = 800, height = 600;
    host->ScreenSize(&width, &height);
    // The cursor as the frame step's mouse aim read it this frame (client area, mirrored as
    // the options say): one reading of the pointer per frame serves steering and aiming.
    const float cx = static_cast<float>(width / 2), cy = static_cast<float>(height / 2);
    const float x = static_cast<float>(mouseX), y = static_cast<float>(mouseY);
    // Distances in pixels of an 800-pixel-wide screen, scaled to this one (exactly 30 and
    // 20 at 800).
    const float steerDistance = static_cast<float>(width) * 30.0f / 800.0f;
    const float pickDistance = static_cast<float>(width) * 20.0f / 800.0f;
    const bool steering = Distance2D(x, y, cx, cy) >= steerDistance;
    const bool walkingOnGround = IsAGear() && airborne == 0;
    const bool fire = primaryTrigger != 0;

    if (primaryWeapon == nullptr) {
        if (!walkingOnGround && steering)
            host->SetCursorKind(kCursorSteer);
        else
            host->SetCursorKind(fire ? kCursorFire : kCursorAim);
        return;
    }

    candidateTarget = nullptr;
    bool walkEnded = false;
    IUnitWorld* units = CUnitObject::world;
    for (uint32_t entry : primaryWeapon->targets) {
        CUnitObject* unit = units != nullptr ? units->FindUnit(static_cast<int>(entry & 0xFFFF)) : nullptr;
        if (unit == nullptr)
            continue;
        float ux = -1.0e9f, uy = -1.0e9f;
        LastScreenPoint(unit, &ux, &uy);
        const bool underCursor = Distance2D(x, y, ux, uy) <= pickDistance;
        if (walkingOnGround) {
            if (underCursor)
                candidateTarget = unit;
            host->SetCursorKind(fire ? kCursorFire : kCursorDefault);
            walkEnded = true;
            break;
        }
        if (steering) {
            // Steering hard keeps an existing lock: only the locked unit can be the candidate.
            host->SetCursorKind(kCursorSteer);
            if (lockOnTarget != nullptr && lockOnTarget != static_cast<void*>(unit))
                continue;
            candidateTarget = unit;
            walkEnded = true;
            break;
        }
        if (underCursor || Distance2D(x, y, cx, cy) <= pickDistance) {
            candidateTarget = unit;
            host->SetCursorKind(fire ? kCursorFire : kCursorDefault);
        } else if (fire) {
            host->SetCursorKind(kCursorFire);
            leftButtonReleased = 0;
        } else {
            host->SetCursorKind(kCursorDefault);
        }
        walkEnded = true;
        break;
    }
    if (!walkEnded) {
        if (!walkingOnGround && steering)
            host->SetCursorKind(kCursorSteer);
        else
            host->SetCursorKind(fire ? kCursorFireSearch : kCursorDefault);
    }

    // A lock that exists is never replaced here; only its release frees the slot. Every new
    // lock is announced the same way, also one taken while the trigger is held.
    if (candidateTarget == nullptr || lockOnTarget != nullptr)
        return;
    lockOnTarget = candidateTarget;
    const bool war = attackCountdown != nullptr && attackCountdown->war != 0;
    if (candidateTarget->unitType == 2 && !war) {
        uint8_t body[4];
        Put16(body, clientIndex);
        Put16(body + 2, ClientIndexOf(candidateTarget));
        host->WriteFieldMessage(T_FC_MOVE_LOCKON, body, sizeof body);
    }
    const Vec3 at = Pos();
    host->PlaySound(kLockOnSound, &at);
}

// Mode 102: the weapon's reach (its effective record, without the craft's factors) along
// the level heading, half of it down.
void CPlayerShip::UpdateGroundTarget()
{
    if (secondaryWeapon == nullptr || secondaryWeapon->item == nullptr)
        return;
    const ItemInfo* record = secondaryWeapon->item->GetRealInfo();
    if (record == nullptr)
        return;
    const float reach = static_cast<float>(record->range);
    const Vec3 level = Vec3Normalize(Vec3(direction[0], 0.0f, direction[2]), Vec3(0, 0, 1));
    groundTargetPoint = NearestGroundHit(Pos() + level * reach - Vec3(0.0f, reach * 0.5f, 0.0f));
}

// Mode 103: the radar's reach with the craft's factors along the nose. Without a radar
// there is no reach and no marker.
void CPlayerShip::UpdateGroundTargetTilted()
{
    if (radarItem == nullptr)
        return;
    const ItemInfo* radar = radarItem->GetItemInfo();
    if (radar == nullptr)
        return;
    const float reach = CalcValueMaxWithFactor(*radar, paramFactor);
    const Vec3 nose = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    groundTargetPoint = NearestGroundHit(Pos() + nose * reach);
}

// The nearer of the first map object on the line from the craft to the aim point and the
// first terrain sample (every 40 units) that lies under the ground; the aim point itself
// when neither is met. A tie goes to the object.
Vec3 CPlayerShip::NearestGroundHit(const Vec3& aim)
{
    const Vec3 from = Pos();
    const Vec3 line = aim - from;
    const float length = Vec3Length(line);
    if (!(length > 0.0f) || !std::isfinite(length))
        return aim;
    const Vec3 unit = line * (1.0f / length);
    Vec3 objectPoint = aim;
    if (host != nullptr) {
        Vec3 normal;
        const float hit = host->RayMapObjects(MapObjectRay::WithMargin, from, unit, &normal);
        if (hit < length)
            objectPoint = from + unit * hit;
    }
    Vec3 terrainPoint = aim;
    const TerrainData* terrain = host != nullptr ? host->Terrain() : nullptr;
    if (terrain != nullptr) {
        const bool hasTerrain = host->MapHasTerrain();
        const float water = host->WaterLevel();
        for (float t = 0.0f; t < length; t += kGroundSampleStep) {
            const Vec3 q = from + unit * t;
            const float ground = TerrainGroundHeight(*terrain, hasTerrain, IsWaterTileAt(*terrain, q.x, q.z), water, q.x, q.y,
                                                     q.z, nullptr);
            if (ground > q.y) {
                terrainPoint = q;
                break;
            }
        }
    }
    return Vec3Length(terrainPoint - from) >= Vec3Length(objectPoint - from) ? objectPoint : terrainPoint;
}

int CharacterAttackable(const std::map<int, COtherCharacter*>& characters, int clientIndex,
                        const CAttackCountdown* own)
{
    const auto found = characters.find(clientIndex);
    if (found == characters.end() || found->second == nullptr)
        return 0;
    const CAttackCountdown* theirs = found->second->attackCountdown.get();
    if (theirs != nullptr && theirs->IsAttackAllowed())
        return 1;
    return own != nullptr && own->war != 0 ? 1 : 0;
}

void CPlayerShip::SetEnemyFlagForAll(int flag)
{
    IUnitWorld* units = CUnitObject::world;
    const auto* characters = units != nullptr ? units->SceneCharacters() : nullptr;
    if (characters == nullptr)
        return;
    for (const auto& entry : *characters) {
        COtherCharacter* character = entry.second;
        if (character == nullptr)
            continue;
        if (flag == 1)
            character->SetEnemyFlag(16, 1);
        else if (character->enemyFlags != 0)
            character->SetEnemyFlag(16, 0);
    }
}

void CPlayerShip::ClearLockOnMarks()
{
    IUnitWorld* units = CUnitObject::world;
    const auto* characters = units != nullptr ? units->SceneCharacters() : nullptr;
    if (characters == nullptr)
        return;
    for (const auto& entry : *characters)
        if (entry.second != nullptr)
            entry.second->lockOnMark = 0;
}

void CPlayerShip::ForgetUnit(const void* unit)
{
    if (unit == nullptr)
        return;
    if (lockOnTarget == unit)
        lockOnTarget = nullptr;
    if (secondTarget == unit)
        secondTarget = nullptr;
    if (static_cast<const void*>(candidateTarget) == unit)
        candidateTarget = nullptr;
}

void CPlayerShip::HandleTargetingInput(uint32_t message, uintptr_t wParam)
{
    // A text entry has the keyboard: its keys are not the craft's.
    if (host != nullptr && host->TextEntryActive())
        return;
    switch (message) {
    case kKeyDown:
        if (wParam == kShiftKey) {
            ReleaseLockOn();
            if (host != nullptr && host->IsPkMap())
                SetEnemyFlagForAll(0);
        } else if (wParam == kControlKey) {
            if (host != nullptr && host->IsPkMap())
                SetEnemyFlagForAll(1);
            ctrlHeld = 1;
        }
        break;
    case kKeyUp:
        if (wParam == kControlKey)
            ctrlHeld = 0;
        break;
    default:
        break;
    }
}

namespace {

// The ground aim may point this far below the up plane (up . aim) while the cursor sits in
// the lower half of the screen.
constexpr float kLowestGroundAim = -0.3f;
constexpr float kAimSnapPixels = 50.0f;
constexpr float kAimEase = 0.1f;

// An aim that dips below the limit is turned up onto it, keeping its heading: its part
// along the up vector becomes the limit, its level part takes the rest of the unit length.
Vec3 LiftToLimit(const Vec3& aim, const Vec3& upv)
{
    const float along = Vec3Dot(upv, aim);
    if (along >= kLowestGroundAim)
        return aim;
    const Vec3 level = aim - upv * along;
    if (Vec3Length(level) <= 0.0f)
        return aim;
    const float levelLength = std::sqrt(1.0f - kLowestGroundAim * kLowestGroundAim);
    return Vec3Normalize(level, aim) * levelLength + upv * kLowestGroundAim;
}

}  // namespace

// The walking gear's aim in the skill mode that holds it: a locked unit near the cursor
// draws the cursor and the aim onto it; otherwise the aim eases back toward the cursor ray
// when it points too high or too low, and follows the ray in between.
void CPlayerShip::UpdateGroundWeaponAim()
{
    int width = 800, height = 600;
    if (host != nullptr)
        host->ScreenSize(&width, &height);
    const bool lowerHalf = mouseY > height / 2;
    const Vec3 upv = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    const Vec3 forward = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    auto* target = static_cast<CUnitObject*>(lockOnTarget);
    if (target != nullptr) {
        float tx = 0.0f, ty = 0.0f;
        if (LastScreenPoint(target, &tx, &ty) && std::fabs(mouseX - tx) <= kAimSnapPixels &&
            std::fabs(mouseY - ty) <= kAimSnapPixels) {
            const int sx = static_cast<int>(tx), sy = static_cast<int>(ty);
            if (host != nullptr)
                host->MoveCursorTo(sx, sy);
            mouseX = sx;
            mouseY = sy;
            const Vec3 aim = Vec3Normalize(target->position - Pos(), forward);
            weaponVelocity = (sy > height / 2) ? LiftToLimit(aim, upv) : aim;
            return;
        }
    }
    const Vec3 ray = aimDirection;
    Vec3 aim = Vec3Normalize(weaponVelocity, forward);
    const float a = Vec3Dot(upv, aim) * 90.0f;
    if (a > 60.0f) {
        aim = Vec3Lerp(aim, ray, kAimEase);
        if (lowerHalf)
            aim.y = ray.y;
    } else if (a > -30.0f) {
        aim = ray;
    } else {
        aim = Vec3Lerp(aim, ray, kAimEase);
        if (aim.y < ray.y)
            aim.y = ray.y;
        aim = Vec3Normalize(aim, ray);
        if (lowerHalf)
            aim = LiftToLimit(aim, upv);
    }
    weaponVelocity = Vec3Normalize(aim, ray);
}

// The application side of the weapon shots: the unit weapon factory's shots into the
// scene's shot list, the shots' questions about the own craft, the scene, the camera and
// the map objects, and the release of shots aimed at a unit that goes.
#include "core/hosts/GameAppUnitWorld.h"

#include "core/app/GameApp.h"
#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "units/BulletShot.h"
#include "units/EffectShot.h"
#include "units/FieldDropObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PathShot.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/TrackingPathShot.h"
#include "world/GameCamera.h"
#include "world/MapObjectMeshCache.h"
#include "world/MatrixConvert.h"
#include "world/MeshObject.h"
#include "world/MonsterMeshCache.h"
#include "world/Scene.h"

#include <cmath>

namespace {
// A distance counts as a hit only below this value. The tests are written as !(distance < kNoHit),
// so a distance that is not a number is a miss too.
const float kNoHit = 10000.0f;

// The mesh is looked up by the model number alone, so monsters of one model get the same mesh, and
// a caller has to set the pose before it tests against it. Null when the scene, its mesh cache,
// the monster or its record is missing.
CMeshObject* MonsterMesh(CScene* scene, CMonsterUnit* monster)
{
    if (scene == nullptr || scene->monsterMeshes == nullptr || monster == nullptr || monster->record == nullptr)
        return nullptr;
    return scene->monsterMeshes->FindMesh(static_cast<int32_t>(monster->record->modelNumber));
}
} // namespace

void CGameAppUnitWorld::CreateShot(ShotKind kind, CUnitObject* owner, const AttackSlot& slot, const ItemInfo* info)
{
    if (owner == nullptr || info == nullptr)
        return;
    // A kind outside the switch leaves this null, and AddShot ignores null.
    CNodeBase* shot = nullptr;
    switch (kind) {
    case kShotBullet: shot = new CBulletShot(owner, info, slot); break;
    case kShotPath: shot = new CPathShot(owner, info, slot); break;
    case kShotTrackingPath: shot = new CTrackingPathShot(owner, info, slot); break;
    // This shot gets only the item number; the attack slot is not passed on.
    case kShotEffect: shot = new CEffectShot(owner, nullptr, 0x20000, info->itemNumber); break;
    }
    AddShot(shot);
}

void CGameAppUnitWorld::AddShot(CNodeBase* shot)
{
    if (shot == nullptr)
        return;
    CNodeBase* root = m_app.scene != nullptr ? m_app.scene->shotRoot : nullptr;
    // The shot is owned here from the call on: it goes to the root or is deleted. Since AddChild
    // may delete it too, neither this method nor its caller may use the pointer afterwards.
    if (root == nullptr) {
        delete shot;
        return;
    }
    // AddChild deletes a shot that died while it was made.
    root->AddChild(shot);
}

// The missiles aimed at the unit by its index lose it, and a mine homing on it lies down
// again; the kept pointers of every other shot are dropped when the unit is deleted.
void CGameAppUnitWorld::ReleaseShotsAimedAt(CUnitObject* unit)
{
    CNodeBase* root = m_app.scene != nullptr ? m_app.scene->shotRoot : nullptr;
    if (root == nullptr || unit == nullptr)
        return;
    uint32_t index = 0;
    // The unit type decides which class the unchecked cast takes, so type 2 must be a
    // COtherCharacter and type 3 a CMonsterUnit. Units of another type release nothing.
    if (unit->unitType == 2)
        index = static_cast<COtherCharacter*>(unit)->clientIndex;
    else if (unit->unitType == 3)
        index = static_cast<CMonsterUnit*>(unit)->clientIndex;
    else
        return;
    // The loop changes fields only and unlinks no node, so following next stays valid throughout.
    for (CNodeBase* node = root->firstChild; node != nullptr; node = node->next) {
        if (node->objectType == 5 || node->objectType == 6) {
            if (CPathShotBase* shot = dynamic_cast<CPathShotBase*>(node))
                if (shot->targetIndex == index)
                    shot->target = nullptr;
        } else if (node->objectType == 8) {
            // Only a mine in state 7 is reset. For a unit with index 42, a mine in state 7 with
            // target index 42 goes to state 0 and loses its target pointer, while one in another
            // state stays as it is even if its index matches.
            if (CFieldDropObject* mine = dynamic_cast<CFieldDropObject*>(node))
                if (mine->mineState == 7 && mine->targetIndex == index) {
                    mine->mineState = 0;
                    mine->target = nullptr;
                }
        }
    }
}

CUnitObject* CGameAppUnitWorld::FindUnit(int clientIndex)
{
    // The own craft is compared first, so it is found even when there is no scene.
    if (m_app.ship != nullptr && clientIndex == m_app.ship->clientIndex)
        return m_app.ship;
    if (m_app.scene == nullptr)
        return nullptr;
    // A found object that is not a CUnitObject becomes null here, the same answer as for an
    // unknown index.
    return dynamic_cast<CUnitObject*>(m_app.scene->FindUnit(clientIndex));
}

CUnitObject* CGameAppUnitWorld::OwnCraft() { return m_app.ship; }

// Hands out the scene's own map, not a copy, so the pointer must not be kept beyond the scene.
const std::map<int, COtherCharacter*>* CGameAppUnitWorld::SceneCharacters()
{
    return m_app.scene != nullptr ? &m_app.scene->characters : nullptr;
}

const std::map<int, CMonsterUnit*>* CGameAppUnitWorld::SceneMonsters()
{
    return m_app.scene != nullptr ? &m_app.scene->monsters : nullptr;
}

void CGameAppUnitWorld::ChangeIncomingShots(int delta)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    // Each rise switches the warning on again, even when shots were already counted.
    if (delta > 0) {
        ship->incomingShotWarning = 1;
        ship->incomingShotCount += delta;
        return;
    }
    // A fall ends the warning only when no shot is left: from 3 with a delta of -1 the count is 2
    // and the warning stays. From 1 with a delta of -2 it would be -1, so it is set to 0 and the
    // warning goes off. A delta of 0 takes this path too.
    ship->incomingShotCount += delta;
    if (ship->incomingShotCount <= 0) {
        ship->incomingShotCount = 0;
        ship->incomingShotWarning = 0;
    }
}

// The time is written only while the craft rolls, and a caller that needs just the answer may pass
// null.
bool CGameAppUnitWorld::OwnRolling(float* rollTime)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || !ship->rollActive)
        return false;
    if (rollTime != nullptr)
        *rollTime = ship->rollElapsed;
    return true;
}

// Without a craft the answer is -1, which is not zero, so a plain truth test would take it for
// flying.
int CGameAppUnitWorld::OwnFlyingState() { return m_app.ship != nullptr ? m_app.ship->IsFlyingState() : -1; }

float CGameAppUnitWorld::OwnRadarRange()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || ship->radarItem == nullptr)
        return 0.0f;
    const ItemInfo* radar = ship->radarItem->GetItemInfo();
    return radar != nullptr ? CalcValueMaxWithFactor(*radar, ship->paramFactor) : 0.0f;
}

uint8_t CGameAppUnitWorld::OwnSecondaryWeaponMode()
{
    CPlayerShip* ship = m_app.ship;
    return ship != nullptr && ship->secondaryWeapon != nullptr ? ship->secondaryWeapon->mode : 0;
}

void CGameAppUnitWorld::ForgetOwnMine(CNodeBase* mine)
{
    // The cast is unchecked, so the node passed in must really be a CFieldDropObject.
    CPlayerShip* ship = m_app.ship;
    if (ship != nullptr && ship->secondaryWeapon != nullptr)
        ship->secondaryWeapon->RemoveMine(static_cast<CFieldDropObject*>(mine));
}

int CGameAppUnitWorld::OwnWeaponMode() { return m_app.ship != nullptr ? m_app.ship->weaponMode : 0; }

// The segment test over the near map objects (the whole near set, not only the few near
// the own craft: a shot flies far beyond them), then the monsters' placeholders, with the
// hit triangle's normal. A shot at a monster passes the placeholders that stand for it.
bool CGameAppUnitWorld::IntersectMapObjects(const Vec3& from, const Vec3& direction, float length,
                                            const CObject3D* target, Vec3* hit, Vec3* normal)
{
    CMapObjectMeshCache* cache = m_app.scene != nullptr ? m_app.scene->mapObjectMeshes : nullptr;
    // The comparisons below are negated so that a value that is not a number fails them: NaN > 0
    // is false, and the method returns. A zero direction is turned away as well, since it gives no
    // ray.
    const float lengthSquared = Vec3Dot(direction, direction);
    if (cache == nullptr || !(lengthSquared > 0.0f) || !std::isfinite(lengthSquared) || !Vec3IsFinite(from) ||
        !(length >= 0.0f) || !std::isfinite(length))
        return false;
    const CMonsterUnit* monster =
        target != nullptr && target->objectType == 3 ? dynamic_cast<const CMonsterUnit*>(target) : nullptr;
    // Filled only for a monster target; for other targets the cache gets null and no placeholder
    // is passed over on the target's account. A monster without a record is described with model
    // number 0.
    SegmentTargetMonster aimedAt;
    if (monster != nullptr) {
        aimedAt.monsterNumber = monster->info.monsterNumber;
        aimedAt.modelNumber = monster->record != nullptr ? monster->record->modelNumber : 0;
    }
    const D3DXVECTOR3 start(from.x, from.y, from.z);
    const D3DXMATRIX ray = CMapObjectMeshCache::RayMatrix(start, D3DXVECTOR3(direction.x, direction.y, direction.z));
    const RayHit found = cache->IntersectSegment(ray, start, length, monster != nullptr ? &aimedAt : nullptr);
    // A find beyond the segment is a miss: with a length of 500, a distance of 620 returns false
    // and leaves hit and normal untouched.
    if (found.index < 0 || !(found.distance < kNoHit) || !(found.distance <= length))
        return false;
    // The distance multiplies the direction as given, so the direction should have length 1: with
    // length 2, a distance of 10 would put the point 20 units away.
    if (hit != nullptr)
        *hit = from + direction * found.distance;
    if (normal != nullptr)
        *normal = Vec3Normalize(Vec3(found.normal.x, found.normal.y, found.normal.z), Vec3(0.0f, 1.0f, 0.0f));
    return true;
}

// A radius of -1 tells the caller that there is no mesh, so it has to be tested before it is used
// as a size.
float CGameAppUnitWorld::MonsterMeshRadius(CMonsterUnit* monster)
{
    CMeshObject* mesh = MonsterMesh(m_app.scene, monster);
    return mesh != nullptr ? CMapObjectMeshCache::MeshRadius(mesh) : -1.0f;
}

bool CGameAppUnitWorld::IntersectMonsterMesh(CMonsterUnit* monster, const Vec3& from, const Vec3& direction,
                                             float* distance)
{
    CMeshObject* mesh = MonsterMesh(m_app.scene, monster);
    // A mesh was found, so the monster is not null and its pose can be read below.
    if (mesh == nullptr || !Vec3IsFinite(from) || !(Vec3Dot(direction, direction) > 0.0f))
        return false;
    const D3DXVECTOR3 start(from.x, from.y, from.z);
    const D3DXMATRIX ray = CMapObjectMeshCache::RayMatrix(start, D3DXVECTOR3(direction.x, direction.y, direction.z));
    // The mesh in the monster's current pose.
    mesh->SetAnimationTime(monster->GetAnimationTime());
    mesh->worldMatrix = ToD3DMatrix(monster->worldMatrix);
    // The ray test must follow both pose settings, because the mesh may still hold the pose of
    // another monster of the same model. This monster's pose stays on it afterwards.
    const RayHit hit = mesh->IntersectRay(ray, start.x, start.y, start.z, kNoHit, 0, 0);
    if (!(hit.distance < kNoHit))
        return false;
    if (distance != nullptr)
        *distance = hit.distance;
    return true;
}

bool CGameAppUnitWorld::CameraEyeFrame(Vec3* up, Vec3* view, Vec3* cross)
{
    // On false the three vectors are left alone; on true all three are written, so none of the
    // pointers may be null.
    if (m_app.camera == nullptr)
        return false;
    const CViewCamera& c = m_app.camera->view;
    *up = Vec3(c.up.x, c.up.y, c.up.z);
    *view = Vec3(c.direction.x, c.direction.y, c.direction.z);
    *cross = Vec3(c.cross.x, c.cross.y, c.cross.z);
    return true;
}

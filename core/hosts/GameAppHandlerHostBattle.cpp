// The handlers' host on the battle results: attack reports to the units that fire, the
// server's evasion and hit answers to the missiles, mines into the scene's shot list and
// their triggers and explosions, a monster's hit reaction.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "units/BattleShotList.h"
#include "units/FieldDropObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PathShotBase.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

namespace
{
// Without a scene the result is null, which goes straight on to FindMissile and FindMine, while
// AddDroppedMine tests it before adding.
CNodeBase* ShotList(const CGameApp& app) { return app.scene != nullptr ? app.scene->shotRoot : nullptr; }
}  // namespace

bool CGameAppHandlerHost::UnitBattleAttack(uint16_t attacker, const uint8_t* body, int length)
{
    CUnitObject* unit = nullptr;
    // The own ship is matched by its client index before the maps are searched, so its reports
    // arrive even while there is no scene.
    if (m_app.ship != nullptr && attacker == m_app.ship->clientIndex) {
        unit = m_app.ship;
    } else if (m_app.scene != nullptr) {
        // Characters below the first monster index, monsters from it on.
        if (attacker < 10000) {
            // The index picks the map: 9999 is looked up among the characters, 10000 among the
            // monsters.
            auto found = m_app.scene->characters.find(attacker);
            unit = found != m_app.scene->characters.end() ? found->second : nullptr;
        } else {
            auto found = m_app.scene->monsters.find(attacker);
            unit = found != m_app.scene->monsters.end() ? found->second : nullptr;
        }
    }
    // Covers a missing scene, an index that is not in its map and a null pointer stored under it.
    if (unit == nullptr)
        return false;
    unit->OnBattleAttack(body, length);
    return true;
}

bool CGameAppHandlerHost::MarkShotEvaded(uint16_t attacker, uint16_t serial)
{
    // A missile is identified by the pair of attacker and serial, so both must match the values it
    // was fired with.
    CPathShotBase* shot = FindMissile(ShotList(m_app), attacker, serial);
    if (shot == nullptr)
        return false;
    shot->evaded = 1;
    return true;
}

bool CGameAppHandlerHost::MarkShotHit(uint16_t attacker, uint16_t serial, float (&position)[3])
{
    CPathShotBase* shot = FindMissile(ShotList(m_app), attacker, serial);
    if (shot == nullptr)
        return false;
    shot->state = 7;
    // The caller gets the missile's own position. When no missile is found the array keeps what
    // the caller put in it.
    position[0] = shot->position.x;
    position[1] = shot->position.y;
    position[2] = shot->position.z;
    return true;
}

bool CGameAppHandlerHost::MonsterHitReaction(uint16_t monster, const float (&from)[3])
{
    if (m_app.scene == nullptr)
        return false;
    auto found = m_app.scene->monsters.find(monster);
    if (found == m_app.scene->monsters.end() || found->second == nullptr)
        return false;
    StartMonsterHitReaction(found->second, Vec3(from[0], from[1], from[2]));
    return true;
}

bool CGameAppHandlerHost::AddDroppedMine(const MineDropBody& body)
{
    CNodeBase* list = ShotList(m_app);
    if (list == nullptr)
        return false;
    const UnitMaps maps = m_units.Context().maps;
    // The new mine is handed to the scene's shot list and no pointer to it is kept here; later
    // notices find it again through FindMine.
    list->AddChild(new CFieldDropObject(body, maps));
    return true;
}

void CGameAppHandlerHost::SetOwnMountCondition(uint32_t low, uint32_t high, int first)
{
    if (m_app.ship != nullptr)
        m_app.ship->SetMountCondition(low, high, first);
}

bool CGameAppHandlerHost::StartMineAttack(const MineAttackBody& body)
{
    // The last argument is true here and false in ExplodeMine, so the two lookups are not
    // interchangeable.
    CFieldDropObject* mine = FindMine(ShotList(m_app), body.uniqueNumber, true);
    if (mine == nullptr)
        return false;
    mine->OnMineAttackOk(body);
    return true;
}

bool CGameAppHandlerHost::ExplodeMine(uint32_t number)
{
    CFieldDropObject* mine = FindMine(ShotList(m_app), number, false);
    if (mine == nullptr)
        return false;
    ExplodeMineObject(mine);
    return true;
}

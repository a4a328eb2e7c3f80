// The handlers' host on the own weapons: the rounds the attack and mine answers report,
// the own mines into the secondary weapon's list, the shield's and decoy's switch and the
// reload answers.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "units/BattleShotList.h"
#include "units/FieldDropObject.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "gamedata/InfoRecords.h"

#include <vector>
#include "world/Scene.h"

void CGameAppHandlerHost::SetBulletCount(int secondary, int rounds)
{
    CPlayerShip* ship = m_app.ship;
    CPlayerWeapon* weapon = ship == nullptr ? nullptr : secondary ? ship->secondaryWeapon : ship->primaryWeapon;
    if (weapon != nullptr)
        weapon->SetBulletCount(rounds);
}

// The mine the drop answer made is already in the shot list: the weapon keeps it by its
// number.
void CGameAppHandlerHost::AddMine(uint32_t unique)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || ship->secondaryWeapon == nullptr || m_app.scene == nullptr)
        return;
    if (CFieldDropObject* mine = FindMine(m_app.scene->shotRoot, unique, false))
        ship->secondaryWeapon->AddMine(mine);
}

void CGameAppHandlerHost::SetOwnSecondaryWeaponOn(int on)
{
    if (m_app.ship != nullptr && m_app.ship->secondaryWeapon != nullptr)
        m_app.ship->secondaryWeapon->on = on;
}

void CGameAppHandlerHost::OwnPrimaryReloaded(const uint8_t* body, int length)
{
    if (m_app.ship != nullptr && length > 0)
        m_app.ship->OnPrimaryReloaded(body, static_cast<size_t>(length));
}

void CGameAppHandlerHost::OwnSecondaryReloaded(const uint8_t* body, int length)
{
    if (m_app.ship != nullptr && length > 0)
        m_app.ship->OnSecondaryReloaded(body, static_cast<size_t>(length));
}

void CGameAppHandlerHost::SetUnitWeaponVelocity(uint16_t index, const float (&velocity)[3])
{
    CUnitObject* unit = CUnitObject::world != nullptr ? CUnitObject::world->FindUnit(index) : nullptr;
    if (unit != nullptr && unit != m_app.ship)
        unit->SetWeaponVelocity(velocity[0], velocity[1], velocity[2]);
}

// The own decoy skills (option 124 in their record) follow the craft's last dummy.
void CGameAppHandlerHost::SetOwnDecoySkillsState(int state, int value)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || ship->skills == nullptr)
        return;
    constexpr uint8_t kDecoyOption = 124;
    // A state change may take the skill off the running list: walk a copy.
    const std::vector<CSkillInstance*> running = ship->skills->inUse;
    for (CSkillInstance* skill : running) {
        const ItemInfo* record = skill != nullptr ? skill->record : nullptr;
        if (record == nullptr)
            continue;
        bool decoy = false;
        for (const ItemOption& option : record->options)
            decoy = decoy || option.code == kDecoyOption;
        if (decoy)
            skill->ChangeState(state, static_cast<uint32_t>(value));
    }
}

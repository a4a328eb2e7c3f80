// The handlers' host on the other characters (influence, unit kind, enemy flags and the
// relation a cloak shows), the own craft's war mode and city-war mark, and its formation
// flight.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include <cstdio>

#include "core/services/GameRules.h"
#include "core/services/ParamFactorRules.h"
#include "frontend/TutorialManager.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

namespace
{
// The enemy-relation bit of a character of another influence.
constexpr uint32_t kOtherInfluenceFlag = 8;

COtherCharacter* FindCharacter(const CGameApp& app, uint16_t index)
{
    if (app.scene == nullptr)
        return nullptr;
    auto found = app.scene->characters.find(index);
    return found != app.scene->characters.end() ? found->second : nullptr;
}
}  // namespace

bool CGameAppHandlerHost::InfluenceMatches(uint32_t a, uint32_t b, int mode) const
{
    return ::InfluenceMatches(a, b, mode) != 0;
}

// The nation's name as the error texts give it: any influence mask has one ("ALL USER",
// the army of its first bit, or "Unknown Influence").
bool CGameAppHandlerHost::CopyInfluenceName(char* buffer, int size, uint32_t influence) const
{
    if (buffer == nullptr || size <= 0)
        return false;
    std::snprintf(buffer, size_t(size), "%s", InfluenceName(influence));
    return true;
}

uint8_t CGameAppHandlerHost::OtherInfluence(uint16_t index) const
{
    const COtherCharacter* character = FindCharacter(m_app, index);
    return character != nullptr ? character->info.influence : 0;
}

void CGameAppHandlerHost::SetOtherInfluence(uint16_t index, uint8_t influence)
{
    if (COtherCharacter* character = FindCharacter(m_app, index))
        character->info.influence = influence;
}

void CGameAppHandlerHost::SetEnemyFlag(uint16_t index, int enemy)
{
    if (COtherCharacter* character = FindCharacter(m_app, index))
        character->SetEnemyFlag(kOtherInfluenceFlag, enemy);
}

// A cloaked character shows its relation: friends see it faintly, foes not at all (and lose
// their lock on it). The cloak is worked out again from the new relation; an uncloaked one
// shows no relation.
void CGameAppHandlerHost::UpdateRelation(uint16_t index)
{
    COtherCharacter* character = FindCharacter(m_app, index);
    if (character == nullptr || !character->cloaked)
        return;
    // The cloak reads the craft's copy of the own nation, which otherwise follows the
    // record only after the handler: an own nation change has to reach it first.
    if (m_app.ship != nullptr && m_app.ship->character.characterUniqueNumber != 0)
        m_app.ship->influence = m_app.ship->character.influence;
    character->ApplyInvisibility();
}

uint16_t CGameAppHandlerHost::OtherUnitKind(uint16_t index) const
{
    const COtherCharacter* character = FindCharacter(m_app, index);
    return character != nullptr ? character->info.unitKind : 0;
}

void CGameAppHandlerHost::SetOtherUnitKind(uint16_t index, uint16_t unitKind)
{
    if (COtherCharacter* character = FindCharacter(m_app, index))
        character->info.unitKind = unitKind;
}

void CGameAppHandlerHost::ListOtherCharacters(std::vector<uint16_t>* out) const
{
    out->clear();
    if (m_app.scene == nullptr)
        return;
    for (const auto& entry : m_app.scene->characters)
        if (entry.second != nullptr)
            out->push_back(uint16_t(entry.first));
}

// The own craft's byte is the handlers' (OwnCraft); here every other character gets it.
void CGameAppHandlerHost::SetCityWarFlag(int value)
{
    if (m_app.scene != nullptr)
        m_app.scene->SetCityWarFlag(value);
}

bool CGameAppHandlerHost::WarModeAvailable() const
{
    return m_app.ship != nullptr && m_app.ship->attackCountdown != nullptr;
}

void CGameAppHandlerHost::SetWarMode(int on)
{
    if (!WarModeAvailable())
        return;
    if (on)
        m_app.ship->attackCountdown->SetWarMode();
    else
        m_app.ship->attackCountdown->ClearWarMode();
}

bool CGameAppHandlerHost::IsFormationFlight() const
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr && m_app.ship->formation->IsFormationFlight() != 0;
}

// The cancel of the craft's place in the formation goes to the IM server.
void CGameAppHandlerHost::SendFormationCancel()
{
    if (m_app.ship != nullptr)
        m_app.ship->SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
}

void CGameAppHandlerHost::LeaveFormationFlight()
{
    if (m_app.ship != nullptr && m_app.ship->formation != nullptr)
        m_app.ship->formation->LeaveFormationFlight();
}

void CGameAppHandlerHost::OnTutorialMonsterDead(uint16_t)
{
    if (m_app.tutorial != nullptr)
        m_app.tutorial->OnTutorialMonsterDead();
}

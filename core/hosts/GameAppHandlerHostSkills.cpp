// The handlers' host on skills: the own craft's skill manager, the skill effect lists of
// the own craft and of the other units, the skill effects shown on them, the summon
// question's box and the private-shop windows a skill opens or ends.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "core/services/DateTime.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "world/EffectObject.h"
#include "world/Scene.h"
#include "world/SkillEffectList.h"

#include <algorithm>
#include <cstring>

namespace
{
CSkillManager* Skills(const CGameApp& app) { return app.ship != nullptr ? app.ship->skills : nullptr; }

bool IsOwn(const CGameApp& app, uint16_t index) { return app.ship != nullptr && app.ship->clientIndex == index; }

COtherCharacter* Character(const CGameApp& app, uint16_t index)
{
    if (app.scene == nullptr)
        return nullptr;
    auto found = app.scene->characters.find(index);
    return found != app.scene->characters.end() ? found->second : nullptr;
}

// The own craft for the own index, else the scene's character or monster of that index.
CUnitObject* Unit(const CGameApp& app, uint16_t index)
{
    if (IsOwn(app, index))
        return app.ship;
    if (COtherCharacter* character = Character(app, index))
        return character;
    if (app.scene == nullptr)
        return nullptr;
    auto found = app.scene->monsters.find(index);
    return found != app.scene->monsters.end() ? found->second : nullptr;
}

CSkillEffectList* EffectList(const CGameApp& app, uint16_t index)
{
    CUnitObject* unit = Unit(app, index);
    return unit != nullptr ? unit->skillEffects : nullptr;
}

// What an effect shown on a unit rides on: for the own craft the object the effects take as
// the craft (it follows the craft's pose), else the unit itself.
// One of the manager's lookups by skill number; null without an own craft's manager.
CSkillInstance* LookUp(const CGameApp& app, CSkillInstance* (CSkillManager::*lookup)(uint32_t) const,
                       uint32_t number)
{
    CSkillManager* skills = Skills(app);
    return skills != nullptr ? (skills->*lookup)(number) : nullptr;
}

CObject3D* EffectCarrier(CGameApp& app, uint16_t index)
{
    if (IsOwn(app, index))
        return OwnCraftObject(app);
    return Unit(app, index);
}
}  // namespace

CSkillInstance* CGameAppHandlerHost::AddSkill(const SkillRecord& record)
{
    CSkillManager* skills = Skills(m_app);
    if (skills == nullptr)
        return nullptr;
    // The record keeps the game-info record with it, as the item store's skills do.
    return skills->AddSkill(record, ItemRecord(record.skillNumber));
}

CSkillInstance* CGameAppHandlerHost::FindSkill(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindSkill, number);
}

CSkillInstance* CGameAppHandlerHost::FindUsedSkill(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindUsedSkill, number);
}

CSkillInstance* CGameAppHandlerHost::FindUsedSkillBase(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindUsedSkillBase, number);
}

CSkillInstance* CGameAppHandlerHost::FindReceivedSkill(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindReceivedSkill, number);
}

CSkillInstance* CGameAppHandlerHost::FindReceivedSkillBase(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindReceivedSkillBase, number);
}

CSkillInstance* CGameAppHandlerHost::FindReceivedSkillObject(uint32_t number)
{
    return LookUp(m_app, &CSkillManager::FindReceivedSkillObject, number);
}

// The received map owns the new instance; one already there under the number is ended
// first (a caller asks only after finding none).
CSkillInstance* CGameAppHandlerHost::EnterReceivedSkill(const SkillRecord& record)
{
    CSkillManager* skills = Skills(m_app);
    if (skills == nullptr)
        return nullptr;
    if (CSkillInstance* old = skills->FindReceivedSkillObject(record.skillNumber))
        skills->DeleteReceivedObject(old);
    CSkillInstance* skill = new CSkillInstance(record, ItemRecord(record.skillNumber), skills);
    skills->received[record.skillNumber] = skill;
    return skill;
}

void CGameAppHandlerHost::AppendReceivedInUse(CSkillInstance* skill)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->receivedInUse.push_back(skill);
}

void CGameAppHandlerHost::ResumeRunningSkill(CSkillInstance* skill, float leftMs)
{
    CSkillManager* skills = Skills(m_app);
    if (skills == nullptr || skill == nullptr)
        return;
    // A repeated record finds the skill running already: it is listed once.
    if (std::find(skills->inUse.begin(), skills->inUse.end(), skill) == skills->inUse.end())
        skills->inUse.push_back(skill);
    skill->reuseLeft = leftMs;
    skill->state = kSkillEnding;
}

void CGameAppHandlerHost::ResetSkillTimers(CSkillInstance* skill)
{
    if (skill != nullptr)
        skill->ResetTimers();
}

void CGameAppHandlerHost::ReleaseSkillParamFactors(CSkillInstance* skill)
{
    if (skill != nullptr)
        skill->ReleaseParamFactors();
}

void CGameAppHandlerHost::SetSkillUserAndTarget(CSkillInstance* skill, uint16_t user, uint16_t target)
{
    if (skill != nullptr)
        skill->SetUserAndTarget(user, target);
}

void CGameAppHandlerHost::ActivateSkill(CSkillInstance* skill)
{
    if (skill != nullptr)
        skill->Activate();
}

void CGameAppHandlerHost::SkillPrepareUseOk(CSkillInstance* skill)
{
    if (skill != nullptr)
        skill->OnPrepareUseOk();
}

void CGameAppHandlerHost::RemoveSkillFromList(CSkillInstance* skill, int receivedList)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->RemoveFromList(skill, receivedList);
}

void CGameAppHandlerHost::RemoveOwnSkill(uint64_t uniqueNumber)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->RemoveSkill(uniqueNumber);
}

void CGameAppHandlerHost::RemoveSkillFromTimedBar(CSkillInstance* skill, int key)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->RemoveTimed(skill, key);
}

void CGameAppHandlerHost::CancelOtherChargeSkills(uint32_t number)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->CancelOtherChargeSkills(number);
}

void CGameAppHandlerHost::EndSkillEffect(uint16_t unit, int32_t effectBase)
{
    CSkillManager* skills = Skills(m_app);
    if (skills == nullptr)
        return;
    // The manager takes a null owner as the own craft.
    skills->EndSkillEffect(IsOwn(m_app, unit) ? nullptr : Unit(m_app, unit), effectBase);
}

void CGameAppHandlerHost::StoreConfirmUse(const MsgFcSkillConfirmUse& request)
{
    if (CSkillManager* skills = Skills(m_app))
        skills->StoreConfirmUse(reinterpret_cast<const uint8_t*>(&request));
}

bool CGameAppHandlerHost::HasStoredConfirmUse() const
{
    const CSkillManager* skills = Skills(m_app);
    return skills != nullptr && skills->confirmStored != 0;
}

// The asked member said yes: the summon goes on with that member as its pick.
void CGameAppHandlerHost::ConfirmUseAccepted(CSkillInstance* owned, uint32_t member)
{
    CSkillManager* skills = Skills(m_app);
    if (skills == nullptr)
        return;
    skills->awaitingTarget = 0;
    skills->pickedNumber = member;
    if (owned != nullptr)
        owned->answerWait = 0.0f;
}

bool CGameAppHandlerHost::FormationMemberName(uint32_t number, char (&name)[20]) const
{
    CFormationManager* formation = m_app.ship != nullptr ? m_app.ship->formation : nullptr;
    const FormationMember* member = formation != nullptr ? formation->FindMember(number) : nullptr;
    if (member == nullptr)
        return false;
    std::memcpy(name, member->info.name, sizeof name);
    name[sizeof name - 1] = '\0';
    return true;
}

int64_t CGameAppHandlerHost::ServerTimeNow() const { return int64_t(GetServerTimeNow().GetTime()); }

bool CGameAppHandlerHost::BazaarWindowOpen() const
{
    const CInterfaceRoot* root = m_app.interfaceRoot;
    return root != nullptr && (root->ownShop != nullptr || root->visitedShop != nullptr);
}

void CGameAppHandlerHost::OpenOwnBazaar(const ItemInfo& info)
{
    if (m_app.interfaceRoot == nullptr)
        return;
    int32_t codes[4];
    for (int i = 0; i < 4; ++i)
        codes[i] = info.options[i].code;
    m_app.interfaceRoot->OpenOwnBazaar(codes);
}

void CGameAppHandlerHost::AddTimedBox(const char* text, int kind, int seconds)
{
    if (g_pMessageBoxManager != nullptr && text != nullptr)
        g_pMessageBoxManager->AddBox(text, kind, 0, 0, seconds, 0, 0, "");
}

bool CGameAppHandlerHost::HasSkillEffectList(uint16_t unit) const { return EffectList(m_app, unit) != nullptr; }

bool CGameAppHandlerHost::HasSkillEffect(uint16_t unit, int32_t skill) const
{
    const CSkillEffectList* list = EffectList(m_app, unit);
    return list != nullptr && list->FindSkillEffect(skill) != nullptr;
}

void CGameAppHandlerHost::AddSkillEffect(uint16_t unit, int32_t skill, uint32_t low, uint32_t high)
{
    if (CSkillEffectList* list = EffectList(m_app, unit))
        list->AddSkillEffect(skill, low, high);
}

void CGameAppHandlerHost::SetSkillCondition(uint16_t unit, int32_t skill, uint32_t low, uint32_t high)
{
    if (CSkillEffectList* list = EffectList(m_app, unit))
        list->SetSkillCondition(skill, low, high);
}

void CGameAppHandlerHost::RemoveSkillEffect(uint16_t unit, int32_t skill)
{
    if (CSkillEffectList* list = EffectList(m_app, unit))
        list->RemoveSkillEffect(skill);
}

// An effect object on the unit; one that loaded no effect set shows nothing and goes at once.
void CGameAppHandlerHost::ShowSkillEffect(uint16_t unit, int32_t effect, uint32_t condition)
{
    CObject3D* carrier = EffectCarrier(m_app, unit);
    if (m_app.effectRoot == nullptr || carrier == nullptr)
        return;
    CEffectObject* shown = new CEffectObject(carrier, effect);
    if (condition != 0)
        shown->SetBodyCondition(BodyConditionMask(condition));
    if (shown->effectSet == nullptr) {
        delete shown;
        return;
    }
    shown->objectType = kEffectObjectType;
    m_app.effectRoot->AddChild(shown);
}

void CGameAppHandlerHost::OtherSkillUsed(uint16_t unit, uint32_t number)
{
    if (COtherCharacter* character = Character(m_app, unit))
        character->OnSkillUsed(number);
}

void CGameAppHandlerHost::OtherSkillCancelled(uint16_t unit, uint32_t number)
{
    if (COtherCharacter* character = Character(m_app, unit))
        character->OnSkillCancelled(number);
}

bool CGameAppHandlerHost::OtherHasBazaarTitle(uint16_t unit) const
{
    const COtherCharacter* character = Character(m_app, unit);
    return character != nullptr && character->bazaarKind != 0;
}

void CGameAppHandlerHost::ClearOtherBazaarTitle(uint16_t unit)
{
    if (COtherCharacter* character = Character(m_app, unit))
        character->ClearBazaarTitle();
}

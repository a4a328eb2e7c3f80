// The skill manager's cancellations (by option code, weapon change, error, invalidation,
// game-state change, take-off, interrupted preparation, another charge) and the skills
// that ride on the primary weapon's shots.
#include "units/SkillManager.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "world/SkillEffectList.h"

#include <algorithm>
#include <cstdio>

namespace {
// CancelToggleSkills and CancelSkillsForWeapon both test against this limit. Exactly 600000 counts
// as long for the weapon change (the skill stays) but not for CancelToggleSkills (the skill is
// dropped).
constexpr uint32_t kSkillLongReuse = 600000;   // ms: skills that outlive a game-state change

// A cancel on a skill already ending would send a second cancel request.
void CancelSkillOnce(CSkillInstance* skill, uint32_t argument = 0)
{
    // States are ordered, so this passes each state before ending and turns a repeated cancel into
    // a no-op.
    if (skill->state < kSkillEnding)
        skill->ChangeState(kSkillEnding, argument);
}
} // namespace

// An unlisted code does nothing. The meaning of `argument` depends on the code: 144 hands it on to
// the state change, 153 reads it as the number of the skill to spare, and the other codes ignore
// it.
void CSkillManager::CancelSkillsByCode(uint32_t code, uint32_t argument)
{
    // Cancelling may drop entries: walk a copy and check each is still listed.
    const std::vector<CSkillInstance*> used = inUse;
    // Compares pointers only. The callers test it before touching the skill, because an earlier
    // cancel in the same walk may have removed that entry.
    auto listed = [&](CSkillInstance* skill) {
        return std::find(inUse.begin(), inUse.end(), skill) != inUse.end();
    };
    switch (code) {
    case 144:
        for (CSkillInstance* skill : used)
            if (listed(skill) && (skill->Base() == 7823040 || skill->Base() == 7803030))
                CancelSkillOnce(skill, argument);
        break;
    case 172:
        for (CSkillInstance* skill : used)
            if (listed(skill) && skill->Base() == 7823040)
                CancelSkillOnce(skill);
        break;
    case 153: {
        // Every other running skill ends (the argument is the skill that ends them).
        auto end = [&](CSkillInstance* skill) {
            // Without the number test the skill that triggered the code would end itself as well.
            if (skill->number == argument || skill->state >= kSkillEnding)
                return;
            if (skill->PrepareTime() != 0 && ship != nullptr && ship->skillEffects != nullptr)
                ship->skillEffects->RemoveEndedSkillEffects();
            skill->ChangeState(kSkillEnding);
        };
        for (CSkillInstance* skill : used)
            if (listed(skill))
                end(skill);
        // This copy is taken after the first walk, so received entries which that walk removed are
        // not in it.
        const std::vector<CSkillInstance*> receivedUsed = receivedInUse;
        for (CSkillInstance* skill : receivedUsed)
            if (std::find(receivedInUse.begin(), receivedInUse.end(), skill) != receivedInUse.end())
                end(skill);
        break;
    }
    case 7833050:
        for (CSkillInstance* skill : used)
            if (listed(skill) && skill->Base() == 7830030)
                CancelSkillOnce(skill);
        break;
    default:
        break;
    }
}

// Ends the running skills tied to the given weapon kind. Required kind 40 is exempt here, while
// UsePassiveSkills treats it as fitting every kind.
void CSkillManager::CancelSkillsForWeapon(uint8_t kind)
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (skill->RequiredKind() != 40 && ItemKindMatches(skill->RequiredKind(), kind) &&
            skill->ReuseTime() < kSkillLongReuse) {
            CancelSkillOnce(skill);
            if (ship != nullptr && ship->skillEffects != nullptr)
                ship->skillEffects->RemoveSkillEffect(static_cast<int32_t>(skill->number));
            // Clears the remaining reuse time, so the dropped skill carries no wait over from this
            // use.
            skill->reuseLeft = 0;
            DropEntry(inUse, skill, -1);
            // The index stays put because the next entry moves into slot i. The loop relies on
            // DropEntry having taken the skill out of the list; otherwise it would meet the same
            // entry again.
            continue;
        }
        ++i;
    }
}

void CSkillManager::UsePassiveSkills(uint8_t kind)
{
    // The matches are gathered first and used afterwards, so nothing UseSkill does can disturb the
    // walk over the owned map.
    std::vector<CSkillInstance*> passives;
    for (const auto& entry : owned) {
        CSkillInstance* skill = entry.second;
        if (skill->record == nullptr || !skill->IsPassive())
            continue;
        if (kind == 40 || skill->RequiredKind() == 40 || ItemKindMatches(skill->RequiredKind(), kind))
            passives.push_back(skill);
    }
    for (CSkillInstance* skill : passives)
        UseSkill(skill);
}

// Takes back a skill after an error. One with active time left goes back to active, and any other
// leaves the list. The received entry, when asked for, is removed whatever its time left.
void CSkillManager::CancelByError(uint32_t number, int alsoReceived)
{
    CSkillInstance* skill = FindUsedSkill(number);
    if (skill != nullptr) {
        if (skill->activeLeft > 0.0f) {
            // The state is set directly, not through ChangeState, so none of the work of a state
            // change runs again for a skill that is merely resuming.
            skill->state = kSkillActive;
            // For kind 4 prepareState mirrors the skill's state, and TakeShotSkill and AfterShot
            // decide by it.
            if (skill->Kind() == 4)
                prepareState = skill->state;
        } else {
            if (skill->Kind() == 4 && ship != nullptr && ship->skillEffects != nullptr)
                ship->skillEffects->RemoveEndedSkillEffects();
            RemoveTimed(skill, OwnNumberKey());
            inUse.erase(std::find(inUse.begin(), inUse.end(), skill));
        }
    }
    if (alsoReceived) {
        CSkillInstance* other = FindReceivedSkill(number);
        if (other != nullptr) {
            RemoveTimed(other, -1);
            // Only the list entry goes; the received map owns the instance.
            receivedInUse.erase(std::find(receivedInUse.begin(), receivedInUse.end(), other));
        }
    }
}

void CSkillManager::EndSkillByBase(uint32_t number, int alsoReceived)
{
    // Integer division clears the last digit, so 7823043 gives 7823040 and every number sharing
    // that base is ended.
    const uint32_t base = number / 10 * 10;
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (skill->Base() != base) {
            ++i;
            continue;
        }
        if (skill->Kind() == 4 && ship != nullptr && ship->skillEffects != nullptr)
            ship->skillEffects->RemoveEndedSkillEffects();
        // No ChangeState here: the entries are simply taken off the timers and the list.
        RemoveTimed(skill, OwnNumberKey());
        inUse.erase(inUse.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!alsoReceived)
        return;
    for (size_t i = 0; i < receivedInUse.size();) {
        CSkillInstance* skill = receivedInUse[i];
        if (skill->Base() != base) {
            ++i;
            continue;
        }
        RemoveTimed(skill, -1);
        receivedInUse.erase(receivedInUse.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Ends every running skill that is not passive, own and received alike, not just toggles.
void CSkillManager::CancelToggleSkills()
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (skill->IsPassive()) {
            ++i;
            continue;
        }
        CancelSkillOnce(skill);
        if (skill->PrepareTime() != 0 && ship != nullptr && ship->skillEffects != nullptr)
            ship->skillEffects->RemoveEndedSkillEffects();
        // A long skill stays listed until its reuse time runs out.
        if (skill->ReuseTime() > kSkillLongReuse) {
            ++i;
            continue;
        }
        // Puts the active time back to its full length and clears the reuse wait, so the instance
        // is ready for another use.
        skill->activeLeft = static_cast<float>(skill->ActiveTime());
        skill->reuseLeft = 0;
        DropEntry(inUse, skill, -1);
    }
    for (size_t i = 0; i < receivedInUse.size();) {
        CSkillInstance* skill = receivedInUse[i];
        if (skill->IsPassive()) {
            ++i;
            continue;
        }
        CancelSkillOnce(skill);
        // Received skills have no long-reuse exception and are always dropped.
        DropEntry(receivedInUse, skill, -1);
    }
}

// Unlike CancelToggleSkills, this leaves the active and reuse times as they are, so a reuse wait
// goes on counting as before.
void CSkillManager::CancelKind3Skills()
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (skill->Kind() != 3) {
            ++i;
            continue;
        }
        CancelSkillOnce(skill);
        DropEntry(inUse, skill, -1);
    }
}

void CSkillManager::CancelOnTakeoff()
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        const uint32_t base = skill->Base();
        if (!(base == 7822010 || base == 7822030 || base == 7820050 || base == 7823040 || base == 7821040)) {
            ++i;
            continue;
        }
        CancelSkillOnce(skill);
        RemoveTimed(skill, -1);
        // Searched for again by pointer, since the cancel or the timer removal may already have
        // changed the list. If the entry is gone, nothing is erased and slot i is examined afresh.
        auto it = std::find(inUse.begin(), inUse.end(), skill);
        if (it != inUse.end())
            inUse.erase(it);
    }
}

// Selects by kind 4 alone, whatever the skill's state. It does not write prepareState itself;
// AfterShot resets that after the call.
void CSkillManager::CancelPreparing()
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (skill->Kind() != 4) {
            ++i;
            continue;
        }
        // The request and the line are made from the skill's fields before it is cancelled and
        // dropped.
        MsgFcSkillCancelPrepare body = {};
        body.uniqueNumber = skill->unique;
        body.skillNumber = skill->number;
        SendField(T_FC_SKILL_CANCEL_PREPARE, &body, sizeof(body));
        char line[128];
        std::snprintf(line, sizeof(line), "Cancelling activation of [%s] skill.", skill->Name());
        ShowLine(line, kSkillLineGrey);
        CancelSkillOnce(skill);
        DropEntry(inUse, skill, -1);
    }
}

// Ends each running charge skill except the one with the given number. The tracks and
// chargeEffectBase are touched only when another one was actually found.
void CSkillManager::CancelOtherChargeSkills(uint32_t number)
{
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        if (!skill->IsChargeSkill() || skill->number == number) {
            ++i;
            continue;
        }
        // Read before the drop, as the effect is ended only after the skill has left the list.
        const int32_t effectBase = skill->EffectBase();
        CancelSkillOnce(skill);
        DropEntry(inUse, skill, -1);
        if (ship != nullptr)
            ship->EndTracks();
        chargeEffectBase = 0;
        EndSkillEffect(nullptr, effectBase);
    }
}

void CSkillManager::EndPendingSkill(uint32_t number)
{
    CSkillInstance* skill = FindUsedSkill(number);
    if (skill != nullptr) {
        // Goes straight to ended and skips the ending state that the other cancellations use.
        skill->ChangeState(kSkillEnded);
        RemoveTimed(skill, -1);
        inUse.erase(std::find(inUse.begin(), inUse.end(), skill));
        // Comes last, once neither the timers nor the list refer to the skill.
        DeleteReceivedObject(skill);
    }
    // The target pick is forgotten even when no running skill has that number.
    pickedIndex = 0;
    pickedNumber = 0;
    awaitingTarget = 0;
}

// ---- Shot skills ----

uint32_t CSkillManager::TakeShotSkill()
{
    switch (prepareState) {
    case 1:
    case 2:
    case 3:
        CancelPreparing();
        return 0;
    case 4:
        // The pending skill is kept here so that AfterShot can still find and end it.
        if (pendingSkill != nullptr)
            return pendingSkill->number;
        prepareState = 0;
        return 0;
    case 5:
    case 6:
        pendingSkill = nullptr;
        return 0;
    default:
        return 0;
    }
}

// Follows up on a shot according to prepareState. In state 4 the pending skill is told to end but
// stays set; a later call clears it in state 5, and state 6 also returns prepareState to 0.
void CSkillManager::AfterShot()
{
    switch (prepareState) {
    case 1:
    case 2:
    case 3:
        CancelPreparing();
        prepareState = 0;
        pendingSkill = nullptr;
        break;
    case 4:
        if (pendingSkill != nullptr)
            CancelSkillOnce(pendingSkill);
        else
            prepareState = 0;
        break;
    case 5:
        pendingSkill = nullptr;
        break;
    case 6:
        prepareState = 0;
        pendingSkill = nullptr;
        break;
    default:
        break;
    }
}

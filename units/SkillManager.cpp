// The skill manager: owned and received skills, the use with its preconditions, the tick,
// the lookups and the list removals. The cancellations, the shot skills, the target pick
// and the confirm use are in SkillManagerCancel.cpp and SkillManagerPick.cpp.
#include "units/SkillManager.h"

#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint8_t kSkillAnyWeapon = 40;     // '(' : a skill that needs no particular weapon

// Compares without the level digit, so 7800043 matches 7800040. The listed bases must end in 0 or
// they never match.
bool SkillHasBase(uint32_t number, std::initializer_list<uint32_t> bases)
{
    const uint32_t base = number / 10 * 10;
    return std::find(bases.begin(), bases.end(), base) != bases.end();
}

bool IsBombingSkillOf(const CSkillInstance& skill)
{
    return SkillHasBase(skill.number, {7800040, 7800070}) || skill.HasOption(39) || skill.HasOption(66);
}
} // namespace

CSkillManager::CSkillManager(CPlayerShip* craft, ISkillHost* skillHost) : ship(craft), host(skillHost) {}

CSkillManager::~CSkillManager()
{
    // The use lists and the two pointers only borrow their skills; owned and received hold the
    // objects, which are deleted from there once each.
    inUse.clear();
    receivedInUse.clear();
    pendingSkill = modeSkill = nullptr;
    for (auto& entry : owned)
        delete entry.second;
    for (auto& entry : received)
        delete entry.second;
    owned.clear();
    received.clear();
}

// ---- What the skills reach through the craft ----

void CSkillManager::ShowLine(const char* text, uint32_t colour)
{
    if (ship != nullptr && ship->host != nullptr)
        ship->host->AddSystemMessage(text, colour, 0);
}

void CSkillManager::SendField(uint16_t type, const void* body, size_t length)
{
    if (ship != nullptr && ship->host != nullptr)
        ship->host->WriteFieldMessage(type, body, length);
}

void CSkillManager::AddTimed(CSkillInstance* skill)
{
    if (host != nullptr)
        host->AddTimedSkill(skill);
}

void CSkillManager::RemoveTimed(CSkillInstance* skill, int64_t key)
{
    if (host != nullptr)
        host->RemoveTimedSkill(skill, key);
}

int64_t CSkillManager::OwnNumberKey() const
{
    return ship != nullptr ? static_cast<int64_t>(ship->character.characterUniqueNumber) : 0;
}

uint16_t CSkillManager::OwnIndex() const { return ship != nullptr ? ship->clientIndex : 0; }

int CSkillManager::SkillPoints() const { return ship != nullptr ? ship->character.sp : 0; }

void CSkillManager::TakeSkillPoints(int cost)
{
    if (ship == nullptr || cost == 0)
        return;
    // Points may go below 0; the clamp keeps the cast to int16_t from wrapping. With -32700 points
    // and a cost of 100 the result would be -32800, so -32768 is stored.
    const int left = std::max(ship->character.sp - cost, -32768);
    ship->character.sp = static_cast<int16_t>(left);
}

bool CSkillManager::HasEquippedOfKind(uint8_t kind) const
{
    if (ship == nullptr)
        return false;
    // The item store answers when the craft has one; the loop over the worn records is the
    // substitute without it.
    if (ship->itemStore)
        return ship->itemStore->HasEquippedOfKind(kind);
    for (int position = 0; position < kEquipPositions; ++position) {
        const ItemInfo* worn = ship->EquippedRecord(position);
        if (worn != nullptr && ItemKindMatches(kind, worn->kind))
            return true;
    }
    return false;
}

bool CSkillManager::IsInvisible() const { return ship != nullptr && ship->visibilityMode != 0; }

// ---- Owned skills ----

CSkillInstance* CSkillManager::AddSkill(const uint8_t* record48, const ItemInfo* info)
{
    if (record48 == nullptr)
        return nullptr;
    // record48 must hold at least sizeof(SkillRecord) bytes. The copy also spares the caller an
    // alignment rule.
    SkillRecord record;
    std::memcpy(&record, record48, sizeof(record));
    return AddSkill(record, info);
}

CSkillInstance* CSkillManager::AddSkill(const SkillRecord& record, const ItemInfo* info)
{
    auto found = owned.find(record.skillNumber);
    if (found != owned.end()) {
        // A skill number that is already owned keeps its object, because the use list and the
        // pointers may refer to it; only a missing record is filled in.
        found->second->ResolveRecord(info);
        return found->second;
    }
    CSkillInstance* skill = new CSkillInstance(record, info, this);
    // Must be stored before UseSkill, which looks the skill up with FindSkill.
    owned[record.skillNumber] = skill;
    // A passive skill works at once when the weapon it needs is worn (or it needs none).
    if (skill->record != nullptr && skill->IsPassive()) {
        bool use = skill->RequiredKind() == kSkillAnyWeapon;
        for (int position = 0; !use && ship != nullptr && position < kEquipPositions; ++position) {
            const ItemInfo* worn = ship->EquippedRecord(position);
            use = worn != nullptr && ItemKindMatches(skill->RequiredKind(), worn->kind);
        }
        if (use)
            UseSkill(skill);
    }
    return skill;
}

void CSkillManager::RemoveSkill(uint64_t uniqueNumber)
{
    // The map is keyed by skill number, so the unique number needs a search. An unknown one
    // changes nothing.
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const auto& entry) { return entry.second->unique == uniqueNumber; });
    if (it == owned.end())
        return;
    CSkillInstance* skill = it->second;
    // A running use is ended while the object still exists, so its options and effects come off
    // the craft before the deletion.
    if (std::find(inUse.begin(), inUse.end(), skill) != inUse.end() && skill->state < kSkillEnding)
        skill->ChangeState(kSkillEnding);
    EndSkillByBase(skill->number, 1);
    // Nothing may keep pointing at the deleted skill.
    inUse.erase(std::remove(inUse.begin(), inUse.end(), skill), inUse.end());
    if (pendingSkill == skill)
        pendingSkill = nullptr;
    if (modeSkill == skill)
        modeSkill = nullptr;
    owned.erase(it);
    delete skill;
}

// ---- Use ----

void CSkillManager::UseSkill(CSkillInstance* skill)
{
    if (skill == nullptr)
        return;
    // Comes first because a skill without its record reads as passive and would skip the checks
    // meant for the other kinds.
    skill->ResolveRecord();
    const bool passive = skill->IsPassive();
    if (ship != nullptr) {
        if (!passive && ship->host != nullptr && ship->host->GameState() == 9)
            return;
        if (ship->effectState == 1000002 || ship->effectState == 1000003)
            return;
    }
    if (!passive) {
        // A used skill of the same number is not added a second time: a timed skill whose reuse
        // time is over restarts, the others only report the cooldown.
        CSkillInstance* running = FindUsedSkill(skill->number);
        if (running != nullptr && running->userIndex == OwnIndex()) {
            if (running->Kind() == 2 && running->CanRestart()) {
                running->Restart();
                if (IsInvisible())
                    CancelSkillsByCode(172);
            } else {
                ShowLine("Cooldown time is still remaining.", kSkillLineGrey);
            }
            return;
        }
    }
    if (CheckUsable(skill) != 0)
        return;
    if (IsInvisible())
        CancelSkillsByCode(172);
    // From here on the owned object is used, whichever object was passed in. The list must hold it
    // once only, since each entry is ticked.
    CSkillInstance* own = FindSkill(skill->number);
    if (own == nullptr || std::find(inUse.begin(), inUse.end(), own) != inUse.end())
        return;
    // Puts the skill back to new, so that its next tick sends the request or starts the
    // preparation.
    own->ResetTimers();
    if (own->PrepareTime() != 0)
        AddTimed(own);
    inUse.push_back(own);
    if (!own->IsPassive())
        ShowLine("Activating skill.", kSkillLineGreen);
    if (own->NeedsPickedTarget()) {
        pendingSkill = own;
        awaitingTarget = 1;
    }
}

// Returns 0 when the skill may be used, and 1 for a null skill or after showing the first reason
// against it. It is more than a test, since it can leave a formation or its flight on the way, so
// call it only when the use is to follow.
int CSkillManager::CheckUsable(CSkillInstance* skill)
{
    if (skill == nullptr)
        return 1;
    char line[160];
    auto refuse = [&](const char* text) {
        ShowLine(text, kSkillLineGrey);
        return 1;
    };
    const int kind = skill->Kind();
    const int group = skill->Group();
    const int type = skill->TargetType();
    const uint32_t base = skill->Base();
    const bool airborne = ship == nullptr || ship->airborne != 0;
    const char* stateLine = "You are in a state where skills cannot be used.";
    // A charge skill starts only in move state 0 with no stop set and the ground not reached; an
    // A-Gear must be airborne as well.
    if (ship != nullptr && kind == 1 && group == 2 &&
        (ship->moveState != 0 || ship->manualStop == 1 || ship->stopRelease == 1 || ship->groundReached == 1 ||
         (ship->IsAGear() && !airborne)))
        return refuse(stateLine);
    if (ship != nullptr && group == 2 && ship->specialMoveActive)
        return refuse(stateLine);
    // Only target type 0 is held to its weapon here; the skill's own tick ends the other types in
    // the ready state when the weapon is missing.
    if (type == 0 && skill->RequiredKind() != kSkillAnyWeapon && !HasEquippedOfKind(skill->RequiredKind()) && kind != 0)
        return refuse("The weapon this skill requires is not equipped.");
    if (airborne && IsGroundOnlySkill(skill))
        return refuse("This skill is only available while on the ground.");
    if (!airborne && base == 7820060)
        return refuse("This skill is only to be used in the air");
    if (base == 7820060 && ship != nullptr && ship->manualStop == 1) {
        std::snprintf(line, sizeof(line), "[%s] skill cannot be used in stop mode", skill->Name());
        return refuse(line);
    }
    CFormationManager* formation = ship != nullptr ? ship->formation : nullptr;
    // Target types 2 and 4 need a formation that has members; an empty one counts as none.
    if ((type == 2 || type == 4) && (formation == nullptr || formation->Members().empty()))
        return refuse("This skill is only available while in a formation.");
    // Two exclusive skills cannot run together. The same number is skipped, and so is a group 2
    // skill from the ending state on, since only its reuse time is left.
    if (IsExclusiveSkill(skill->number)) {
        for (CSkillInstance* running : inUse) {
            if (running == skill || running->number == skill->number || !IsExclusiveSkill(running->number))
                continue;
            if (running->Group() == 2 && running->state >= kSkillEnding)
                continue;
            std::snprintf(line, sizeof(line), "Skill cannot be used with [%s] at the same time.", running->Name());
            return refuse(line);
        }
    }
    // The manager holds a single pick, so two skills waiting for a target would compete for it.
    if (skill->NeedsPickedTarget() && HasPendingTargetSkill())
        return refuse("Another target type skill is active.");
    // 1 to 4 are the states requested to active of a kind 4 skill, copied here by its ChangeState.
    if (prepareState >= 1 && prepareState <= 4 && skill->NeedsPickedTarget())
        return refuse("You cannot use both of charging and targeting skill.");
    if (SkillPoints() < skill->SpCost())
        return refuse("Insufficient skill points.");
    // A charge skill takes the craft out of its formation flight first.
    if (kind == 1 && group == 2 && formation != nullptr && ship != nullptr) {
        if (formation->IsFormationFlight()) {
            ship->SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
            formation->LeaveFormationFlight();
        } else if (formation->shape == 1 && formation->ownInFlight != 0) {
            formation->ChangeFlightFormation(0);
        }
    }
    if (IsBombingSkillOf(*skill) && HasBombingSkillRunning())
        return refuse("Multi-target and ground bombing mode cannot be used at the same time.");
    const bool shopSkill = skill->HasOption(163) || skill->HasOption(164);
    const bool characterMode = ship != nullptr && ship->host != nullptr && ship->host->CharacterMode();
    if (characterMode && shopSkill) {
        const bool onSpot = host != nullptr && host->OnShopSpot();
        if (!onSpot)
            return refuse("The shop cannot be opened here.");
        if (formation != nullptr && formation->inFormation != 0) {
            formation->Leave();
            ShowLine("Withdrawn from the formation.", kSkillLineGrey);
        }
    }
    if (!IsAllowedOnMap(skill)) {
        std::snprintf(line, sizeof(line), "You cannot use %s in an event map.", skill->Name());
        return refuse(line);
    }
    if (!IsInvisibleSkillOff())
        return refuse("Skill cannot be used while [invisible] skill is being used");
    // Of the frenzy skill only the states before ending count, so its reuse wait does not block
    // 7830030.
    if (base == 7830030)
        for (const CSkillInstance* running : inUse)
            if (running->Base() == 7833050 && running->state < kSkillEnding)
                return refuse("This skill cannot be used with frenzy skill");
    return 0;
}

void CSkillManager::Tick(float seconds)
{
    // A charge skill ends with its path.
    if (chargeEffectBase != 0 && (ship == nullptr || !ship->specialMoveActive)) {
        // ChangeState clears chargeEffectBase through the ending state, so this happens once per
        // charge and the walk stops at the first match.
        for (CSkillInstance* skill : inUse)
            if (skill->IsChargeSkill() && static_cast<int32_t>(skill->Base()) == chargeEffectBase &&
                skill->state < kSkillEnding) {
                skill->ChangeState(kSkillEnding);
                break;
            }
    }
    // A tick may drop entries (a skill that cancels others): the walk re-checks the end.
    for (size_t i = 0; i < inUse.size();) {
        CSkillInstance* skill = inUse[i];
        // An ended skill is removed the next time the walk meets it. i stays, because the erase
        // moves the following entry into its place: dropping index 1 of three entries turns index
        // 2 into index 1.
        if (skill->state == kSkillEnded) {
            Drop(inUse, i, OwnNumberKey());
            continue;
        }
        skill->Tick(seconds);
        ++i;
    }
    for (size_t i = 0; i < receivedInUse.size();) {
        CSkillInstance* skill = receivedInUse[i];
        if (skill->state == kSkillEnded) {
            // Received skills leave the bar whatever their key, and Drop deletes them, so skill
            // must not be used afterwards.
            Drop(receivedInUse, i, -1);
            continue;
        }
        skill->Tick(seconds);
        ++i;
    }
}

// Leaves the bar, leaves the list and, for a received skill, is deleted.
void CSkillManager::Drop(std::vector<CSkillInstance*>& list, size_t at, int64_t key)
{
    CSkillInstance* skill = list[at];
    // The bar lets go first, while the object still exists; a received skill is deleted by the
    // last call, an owned one is left alone there.
    RemoveTimed(skill, key);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    DeleteReceivedObject(skill);
}

void CSkillManager::DropEntry(std::vector<CSkillInstance*>& list, CSkillInstance* skill, int64_t key)
{
    auto it = std::find(list.begin(), list.end(), skill);
    if (it != list.end())
        Drop(list, static_cast<size_t>(it - list.begin()), key);
}

// ---- Lookups ----

CSkillInstance* CSkillManager::FindSkill(uint32_t number) const
{
    auto it = owned.find(number);
    return it != owned.end() ? it->second : nullptr;
}

CSkillInstance* CSkillManager::FindUsedSkill(uint32_t number) const
{
    for (CSkillInstance* skill : inUse)
        if (skill->number == number)
            return skill;
    return nullptr;
}

// Finds a level of the skill whatever the last digit asked for, but passes over one that is
// ending: 7803032 finds a running 7803031, not one in its reuse wait.
CSkillInstance* CSkillManager::FindUsedSkillBase(uint32_t number) const
{
    for (CSkillInstance* skill : inUse)
        if (skill->Base() == number / 10 * 10 && skill->state < kSkillEnding)
            return skill;
    return nullptr;
}

// Unlike FindUsedSkillBase this also returns a skill that is ending and waits for its reuse time.
CSkillInstance* CSkillManager::FindUsedSkillBaseAny(uint32_t number) const
{
    for (CSkillInstance* skill : inUse)
        if (skill->Base() == number / 10 * 10)
            return skill;
    return nullptr;
}

CSkillInstance* CSkillManager::FindReceivedSkill(uint32_t number) const
{
    for (CSkillInstance* skill : receivedInUse)
        if (skill->number == number)
            return skill;
    return nullptr;
}

CSkillInstance* CSkillManager::FindReceivedSkillBase(uint32_t number) const
{
    for (CSkillInstance* skill : receivedInUse)
        if (skill->Base() == number / 10 * 10)
            return skill;
    return nullptr;
}

CSkillInstance* CSkillManager::FindReceivedSkillObject(uint32_t number) const
{
    auto it = received.find(number);
    return it != received.end() ? it->second : nullptr;
}

// The level is the last digit of the owned number: 7820053 is level 3 of 7820050. 0 is returned
// when none is owned.
int CSkillManager::GetSkillLevel(uint32_t base) const
{
    for (const auto& entry : owned)
        if (entry.second->Base() == base / 10 * 10)
            return entry.second->Level();
    return 0;
}

const ItemInfo* CSkillManager::GetSkillInfo(uint32_t number)
{
    return host != nullptr ? host->FindSkillInfo(number) : nullptr;
}

// Gives null for an unknown skill, so the caller must test the name before printing it.
const char* CSkillManager::GetSkillName(uint32_t number)
{
    const ItemInfo* info = GetSkillInfo(number);
    return info != nullptr ? info->name : nullptr;
}

// ---- List removal ----

void CSkillManager::RemoveFromList(CSkillInstance* skill, int flag)
{
    if (skill == nullptr)
        return;
    std::vector<CSkillInstance*>& list = flag == 0 ? inUse : receivedInUse;
    const uint32_t number = skill->number;
    // Matched by number, so the entry removed can be another object than the one passed in.
    auto it = std::find_if(list.begin(), list.end(), [&](CSkillInstance* s) { return s->number == number; });
    if (it == list.end())
        return;
    CSkillInstance* entry = *it;
    list.erase(it);
    DeleteReceivedObject(entry);
}

// Takes the entry off the list only: no state change, no cancel request, and the options stay on
// the craft.
void CSkillManager::RemoveUsedByNumber(uint32_t number)
{
    auto it = std::find_if(inUse.begin(), inUse.end(), [&](CSkillInstance* s) { return s->number == number; });
    if (it != inUse.end())
        inUse.erase(it);
}

void CSkillManager::RemoveUsedByBase(uint32_t number)
{
    const uint32_t base = number / 10 * 10;
    auto it = std::find_if(inUse.begin(), inUse.end(), [&](CSkillInstance* s) { return s->Base() == base; });
    if (it != inUse.end())
        inUse.erase(it);
}

// The object stays in received, which still owns it; it is freed by DeleteReceivedObject or the
// destructor.
void CSkillManager::RemoveReceivedByNumber(uint32_t number)
{
    auto it = std::find_if(receivedInUse.begin(), receivedInUse.end(),
                           [&](CSkillInstance* s) { return s->number == number; });
    if (it != receivedInUse.end())
        receivedInUse.erase(it);
}

void CSkillManager::RemoveReceivedByBase(uint32_t number)
{
    const uint32_t base = number / 10 * 10;
    auto it = std::find_if(receivedInUse.begin(), receivedInUse.end(),
                           [&](CSkillInstance* s) { return s->Base() == base; });
    if (it != receivedInUse.end())
        receivedInUse.erase(it);
}

void CSkillManager::DeleteReceivedObject(CSkillInstance* skill)
{
    if (skill == nullptr)
        return;
    // Only received skills are deleted here. The search goes by pointer, so an owned skill is not
    // found and stays alive, which lets Drop and RemoveFromList pass both sorts.
    for (auto it = received.begin(); it != received.end(); ++it) {
        if (it->second != skill)
            continue;
        // A deleted skill leaves every list and pointer first.
        inUse.erase(std::remove(inUse.begin(), inUse.end(), skill), inUse.end());
        receivedInUse.erase(std::remove(receivedInUse.begin(), receivedInUse.end(), skill), receivedInUse.end());
        if (pendingSkill == skill)
            pendingSkill = nullptr;
        if (modeSkill == skill)
            modeSkill = nullptr;
        received.erase(it);
        delete skill;
        return;
    }
}

// ---- Tests of the preconditions ----

bool CSkillManager::IsExclusiveSkill(uint32_t number)
{
    // The thousands digit is the group: 7832031 / 1000 is 7832, whose last digit is 2.
    if ((number / 1000) % 10 == 2)
        return true;
    return SkillHasBase(number, {7820050, 7821040, 7820060, 7800040, 7822010, 7800070});
}

bool CSkillManager::HasExclusiveSkillRunning() const
{
    for (const CSkillInstance* skill : inUse) {
        if (!const_cast<CSkillManager*>(this)->IsExclusiveSkill(skill->number))
            continue;
        if (skill->Group() == 2 && skill->state >= kSkillEnding)
            continue;
        return true;
    }
    return false;
}

bool CSkillManager::HasPendingTargetSkill() const
{
    // From active on the target has been sent, so the skill no longer competes for the pick.
    for (const CSkillInstance* skill : inUse)
        if (skill->NeedsPickedTarget() && skill->state < kSkillActive)
            return true;
    return false;
}

bool CSkillManager::HasBombingSkillRunning() const
{
    // The state is not looked at, so a skill in its reuse wait still blocks the other one.
    for (const CSkillInstance* skill : inUse)
        if (IsBombingSkillOf(*skill))
            return true;
    return false;
}

bool CSkillManager::IsGroundOnlySkill(const CSkillInstance* skill) const
{
    if (skill == nullptr)
        return false;
    return SkillHasBase(skill->number, {7822010, 7822030, 7820050, 7821040}) || skill->HasOption(172) ||
           skill->HasOption(173);
}

bool CSkillManager::IsInvisibleSkillOff() const
{
    // Counts in every state, so the answer is false until the skill has left the use list.
    for (const CSkillInstance* skill : inUse)
        if (skill->Base() == 7803030)
            return false;
    return true;
}

bool CSkillManager::IsAllowedOnMap(const CSkillInstance* skill) const
{
    if (skill == nullptr || ship == nullptr || ship->host == nullptr)
        return true;
    // Option 149 bars a skill from maps whose kind number is 8000 to 8999; at 9000 it is allowed
    // again. Without a craft or host nothing is barred.
    const int event = ship->host->MapKindNumber();
    return !(event >= 8000 && event <= 8999 && skill->HasOption(149));
}

bool CSkillManager::IsSpecialChargeRunning() const
{
    // The level digit counts here: 7832032 would not match.
    for (const CSkillInstance* skill : inUse)
        if (skill->number == 7832031)
            return true;
    return false;
}

void CSkillManager::EndSkillEffect(CNodeBase* owner, int32_t effectBase)
{
    if (host != nullptr)
        host->EndEffectNode(owner, effectBase);
}

void CSkillManager::SendPrepareUse(CSkillInstance* skill)
{
    if (skill == nullptr)
        return;
    MsgFcSkillPrepareUse body = {};
    body.uniqueNumber = skill->unique;
    body.skillNumber = skill->number;
    SendField(T_FC_SKILL_PREPARE_USE, &body, sizeof(body));
    // The points are taken with the request and not with the answer, which is why SendUseRequest
    // charges only skills without preparation.
    TakeSkillPoints(skill->SpCost());
    char line[128];
    std::snprintf(line, sizeof(line), "[%s] has been activated.", skill->Name());
    ShowLine(line, kSkillLineGreen);
}

// The field server's skill messages: a skill learned or restored, used, cancelled or ended
// by any unit in range, a skill's preparation and its cancellation, and the summon
// question ("call of hero") with its answer. They keep the own skill manager in step and
// show the skill effects on the units concerned; the manager, the units and the windows
// are reached through the host.
#include "handlers/BodyReader.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/SkillBodies.h"
#include "handlers/TradeStoreBodies.h"

#include "core/services/DateTime.h"
#include "gamedata/InfoRecords.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kNoticeColour = 0xFFF6;
constexpr uint32_t kPurchaseColour = 0xFFFF;
constexpr uint8_t kReasonBoughtInShop = 4;
constexpr int32_t kPurchaseEffect = 1100078;
constexpr uint32_t kLongSkillMs = 600000;        // longer skills survive a relog while time is left
constexpr uint16_t kRaceAdministrator = 0x0080;  // administrators start without running skills
constexpr int kSkillShopBuilding = 14;
constexpr uint8_t kSkillKindInstant = 1;
constexpr uint8_t kSkillKindTimed = 2;
constexpr int kChargeGroup = 2;
constexpr uint8_t kSellingShopCode = 163;
constexpr uint8_t kBuyingShopCode = 164;
constexpr uint8_t kCloakBreakCode = 144;          // shows its side effect on the own craft too
constexpr int kSummonBox = 88;
constexpr int kSummonBoxSeconds = 10;
// Skill effect conditions: running, being prepared, ending (or a side effect).
constexpr uint32_t kConditionRunning = 2;
constexpr uint32_t kConditionPreparing = 4;
constexpr uint32_t kConditionEnding = 8;
// The level shown sits in a record byte the item fields leave unnamed.
constexpr size_t kShownLevelOffset = 192;

int32_t EffectBase(const ItemInfo& info) { return int32_t(info.modelNumber / 10 * 10); }

bool IsChargeSkill(uint32_t number, const ItemInfo& info)
{
    return info.skillKind == kSkillKindInstant && int((number / 1000) % 10) == kChargeGroup;
}

bool HasOptionCode(const ItemInfo& info, uint8_t code)
{
    for (const ItemOption& option : info.options)
        if (option.code == code)
            return true;
    return false;
}

bool IsShopSkill(const ItemInfo& info)
{
    return HasOptionCode(info, kSellingShopCode) || HasOptionCode(info, kBuyingShopCode);
}

uint8_t ShownLevel(const ItemInfo& info)
{
    static_assert(kShownLevelOffset >= offsetof(ItemInfo, reserved183) &&
                      kShownLevelOffset < offsetof(ItemInfo, reserved183) + sizeof(ItemInfo::reserved183),
                  "the shown level lies in the unnamed bytes after the skill points");
    return info.reserved183[kShownLevelOffset - offsetof(ItemInfo, reserved183)];
}

// The record's name, cut to its field (a record from the server need not end it).
void CopyName(char (&out)[sizeof ItemInfo::name], const ItemInfo& info)
{
    CopyFieldText(out, sizeof out, info.name, sizeof info.name);
}

bool OwnIndex(IHandlerHost& host, uint16_t* index)
{
    const CharacterRecord* own = host.OwnRecord();
    if (own == nullptr)
        return false;
    *index = own->clientIndex;
    return true;
}

bool IsOwnIndex(IHandlerHost& host, uint16_t index)
{
    uint16_t own = 0;
    return OwnIndex(host, &own) && own == index;
}

int64_t SecondsOf(const WireDateTime& when)
{
    CDateTime date = {};
    date.year = when.year;
    date.month = when.month;
    date.day = when.day;
    date.hour = when.hour;
    date.minute = when.minute;
    date.second = when.second;
    return int64_t(date.GetTime());
}

// A skill running before the relog keeps running for what is left of it. A last use
// later than the server's time counts as just used.
void ResumeLongSkill(IHandlerHost& host, CSkillInstance* skill, const ItemInfo& info, const SkillRecord& record)
{
    const CharacterRecord* own = host.OwnRecord();
    if (info.reattackTime <= kLongSkillMs || own == nullptr || (own->race & kRaceAdministrator) != 0)
        return;
    int64_t elapsedSeconds = host.ServerTimeNow() - SecondsOf(record.lastUsed);
    if (elapsedSeconds < 0)
        elapsedSeconds = 0;
    const int64_t elapsedMs = elapsedSeconds * 1000;
    if (int64_t(info.reattackTime) > elapsedMs)
        host.ResumeRunningSkill(skill, float(int64_t(info.reattackTime) - elapsedMs));
}

// Sets an existing effect set of the skill to the condition, or shows the skill's effect
// object on the unit (with that body condition; 0 its first).
void ShowOrSetCondition(IHandlerHost& host, uint16_t unit, uint32_t skill, const ItemInfo& info, uint32_t condition,
                        uint32_t newObjectCondition)
{
    if (host.HasSkillEffect(unit, int32_t(skill)))
        host.SetSkillCondition(unit, int32_t(skill), condition, 0);
    else
        host.ShowSkillEffect(unit, EffectBase(info), newObjectCondition);
}

// The own character is the target of a skill it or another unit used.
void UsedOnOwn(IHandlerHost& host, const MsgFcSkillUseSkillOk& use, uint16_t ownIndex, const ItemInfo& info)
{
    const uint32_t number = use.skillNumber;
    const bool timed = info.skillKind == kSkillKindTimed;
    const bool byOwn = use.userIndex == ownIndex;
    // A new use replaces an older level of the same skill.
    if (timed || byOwn) {
        if (CSkillInstance* old = host.FindUsedSkillBase(number)) {
            host.RemoveSkillFromTimedBar(old, -1);
            host.ReleaseSkillParamFactors(old);
        }
    }
    if (timed || !byOwn) {
        if (CSkillInstance* old = host.FindReceivedSkillBase(number)) {
            host.RemoveSkillFromTimedBar(old, -1);
            host.ReleaseSkillParamFactors(old);
            host.RemoveSkillFromList(old, 1);
        }
    }
    if (byOwn) {
        // The manager holds every skill the player can use; a report of one it does not
        // hold changes nothing.
        CSkillInstance* skill = host.FindSkill(number);
        if (skill == nullptr)
            return;
        host.ResetSkillTimers(skill);
        if (IsChargeSkill(number, info))
            host.CancelOtherChargeSkills(number);
        if (host.FindUsedSkill(number) == nullptr)
            return;
        host.ActivateSkill(skill);
        if (IsShopSkill(info))
            host.OpenOwnBazaar(info);
    } else {
        CSkillInstance* skill = host.FindReceivedSkill(number);
        if (skill != nullptr) {
            host.ResetSkillTimers(skill);
            host.SetSkillUserAndTarget(skill, use.userIndex, use.targetIndex);
            host.ActivateSkill(skill);
        } else {
            skill = host.FindReceivedSkillObject(number);
            if (skill == nullptr) {
                SkillRecord record = {};
                record.kind = info.kind;
                record.uniqueNumber = use.uniqueNumber;
                record.skillNumber = number;
                skill = host.EnterReceivedSkill(record);
            }
            if (skill != nullptr) {
                host.SetSkillUserAndTarget(skill, use.userIndex, use.targetIndex);
                host.ActivateSkill(skill);
                host.AppendReceivedInUse(skill);
            }
        }
    }
    if (host.HasSkillEffectList(ownIndex))
        ShowOrSetCondition(host, ownIndex, number, info, kConditionRunning, 0);
}

// Another unit is the target: its effect, and the own craft's side effect of skills that
// break the own cloak.
void UsedOnOther(IHandlerHost& host, const MsgFcSkillUseSkillOk& use, uint16_t ownIndex, const ItemInfo& info)
{
    const uint32_t number = use.skillNumber;
    if (!host.UnitExists(use.targetIndex))
        return;
    host.OtherSkillUsed(use.targetIndex, number);
    if (host.HasSkillEffectList(use.targetIndex))
        ShowOrSetCondition(host, use.targetIndex, number, info, kConditionRunning, 0);
    if (host.HasSkillEffectList(ownIndex) && HasOptionCode(info, kCloakBreakCode))
        ShowOrSetCondition(host, ownIndex, number, info, kConditionEnding, kConditionEnding);
}

// The unit of a preparation message: the own craft for the own index, else a unit in the
// scene; false when there is none.
bool PreparingUnit(IHandlerHost& host, uint16_t index)
{
    return IsOwnIndex(host, index) || host.UnitExists(index);
}
}  // namespace

namespace Handlers
{

void OnSkillSetupSkillOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillSetupSkillOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const ItemInfo* info = host.ItemRecord(message.skill.skillNumber);
    if (CSkillInstance* skill = host.AddSkill(message.skill)) {
        if (info != nullptr)
            ResumeLongSkill(host, skill, *info, message.skill);
    }
    host.RefreshSkillList();
    if (message.reason != kReasonBoughtInShop)
        return;
    host.ShowGearEffect(host.CharacterMode() != 0 ? kEffectOnAvatar : kEffectOnCraft, 0, kPurchaseEffect);
    if (host.IsBuildingWindowOpen(kSkillShopBuilding))
        host.RefreshSkillShop();
    char line[128];
    char name[sizeof ItemInfo::name];
    if (info != nullptr)
        CopyName(name, *info);
    else
        std::snprintf(name, sizeof name, "%u", message.skill.skillNumber);
    std::snprintf(line, sizeof line, "%s(Skill Lv%d) has been purchased.", name,
                  info != nullptr ? int(ShownLevel(*info)) : int(message.skill.skillNumber % 10));
    host.AddMessage(line, kPurchaseColour, 0);
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
}

void OnSkillUseSkillOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillUseSkillOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    uint16_t own = 0;
    const ItemInfo* info = host.ItemRecord(message.skillNumber);
    // Without its record the skill can be neither kept nor shown; the record is asked for
    // and the next use finds it.
    if (info == nullptr || !OwnIndex(host, &own))
        return;
    if (message.targetIndex == own)
        UsedOnOwn(host, message, own, *info);
    else
        UsedOnOther(host, message, own, *info);
}

void OnSkillCancelSkillOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillCancelSkillOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (IsOwnIndex(host, message.clientIndex) || !host.UnitExists(message.clientIndex))
        return;
    host.OtherSkillCancelled(message.clientIndex, message.cancelledSkill);
    if (message.endingSkill == 0 || !host.HasSkillEffectList(message.clientIndex))
        return;
    const ItemInfo* ending = host.ItemRecord(message.endingSkill);
    if (host.HasSkillEffect(message.clientIndex, int32_t(message.endingSkill)))
        host.SetSkillCondition(message.clientIndex, int32_t(message.endingSkill), kConditionEnding, 0);
    else if (ending != nullptr)
        host.ShowSkillEffect(message.clientIndex, EffectBase(*ending), kConditionEnding);
}

void OnSkillInvalidateSkill(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillInvalidateSkill message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    const int32_t skill = int32_t(message.skillNumber);
    if (IsOwnIndex(host, message.clientIndex)) {
        if (host.HasSkillEffectList(message.clientIndex))
            host.RemoveSkillEffect(message.clientIndex, skill);
        return;
    }
    if (!host.UnitExists(message.clientIndex) || !host.HasSkillEffectList(message.clientIndex))
        return;
    const ItemInfo* info = host.ItemRecord(message.skillNumber);
    if (info != nullptr && IsShopSkill(*info) && host.OtherHasBazaarTitle(message.clientIndex)) {
        host.ClearOtherBazaarTitle(message.clientIndex);
        if (host.VisitingBazaarOf(message.clientIndex)) {
            host.CloseBazaar(1);
            host.AddMessage("Private shop has been closed.", kNoticeColour, 0);
        }
    }
    host.RemoveSkillEffect(message.clientIndex, skill);
    if (info != nullptr)
        host.EndSkillEffect(message.clientIndex, EffectBase(*info));
}

void OnSkillPrepareUseOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillPrepareUseOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (!PreparingUnit(host, message.clientIndex))
        return;
    if (IsOwnIndex(host, message.clientIndex)) {
        if (CSkillInstance* skill = host.FindSkill(message.skillNumber))
            host.SkillPrepareUseOk(skill);
    }
    if (host.HasSkillEffectList(message.clientIndex))
        host.AddSkillEffect(message.clientIndex, int32_t(message.skillNumber), kConditionPreparing, 0);
}

void OnSkillCancelPrepareOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillCancelPrepareOk message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    if (PreparingUnit(host, message.clientIndex) && host.HasSkillEffectList(message.clientIndex))
        host.RemoveSkillEffect(message.clientIndex, int32_t(message.skillNumber));
}

void OnSkillConfirmUse(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillConfirmUse message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    // One question at a time: a second summon while the first is unanswered is dropped
    // (its asker's wait runs out), and the first stays as it was.
    if (host.BazaarWindowOpen() || host.HasStoredConfirmUse())
        return;
    host.StoreConfirmUse(message);
    char name[sizeof message.summonerName];
    CopyFieldText(name, sizeof name, message.summonerName, sizeof message.summonerName);
    char line[128];
    std::snprintf(line, sizeof line, "%s has used call of hero. Do you accept the summon?", name);
    host.AddTimedBox(line, kSummonBox, kSummonBoxSeconds);
}

void OnSkillConfirmUseAck(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcSkillConfirmUseAck message;
    if (!CBodyReader(body, length).Read(&message))
        return;
    char member[20] = {};
    if (!host.FormationMemberName(message.memberNumber, member))
        member[0] = '\0';
    member[sizeof member - 1] = '\0';
    const ItemInfo* info = host.ItemRecord(message.skillNumber);
    if (info == nullptr)
        return;
    char name[sizeof ItemInfo::name];
    CopyName(name, *info);
    CSkillInstance* owned = host.FindSkill(message.skillNumber);
    char line[160];
    if (message.accepted != 0) {
        host.ConfirmUseAccepted(owned, message.memberNumber);
        std::snprintf(line, sizeof line, "%s has accepted [%s].", member, name);
        host.AddMessage(line, kNoticeColour, 0);
        return;
    }
    std::snprintf(line, sizeof line, "%s has refused [%s].", member, name);
    host.AddMessage(line, kNoticeColour, 0);
    if (owned != nullptr) {
        host.RemoveSkillFromTimedBar(owned, -1);
        host.ReleaseSkillParamFactors(owned);
        host.RemoveSkillFromList(owned, 0);
    }
}


}  // namespace Handlers

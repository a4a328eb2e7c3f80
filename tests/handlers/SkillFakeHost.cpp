/*
 * Answers the skill handlers' questions from plain lists and logs the orders they give. Skills are
 * created in one place, kept in a container that does not move them, and passed around as opaque
 * handles that convert back to the same objects. Owned and received skills are found by number in
 * maps, running ones by a search through vectors, either by exact number or by base. Effect sets
 * are stored by unit and base number, so all levels of a skill share one set.
 */
#include "tests/handlers/SkillFakeHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Integer division drops the last digit, the level: 7812020, 7812021 and 7812022 all give 7812020.
uint32_t BaseOf(uint32_t number) { return number / 10 * 10; }

// Returns the first match in list order, or null. By base, an older level that entered the list
// earlier is found before the exact number.
template <class List>
CSkillInstance* FindIn(const List& list, uint32_t number, bool byBase)
{
    for (CSkillFakeHost::FakeSkill* skill : list)
        if (byBase ? BaseOf(skill->number) == BaseOf(number) : skill->number == number)
            return CSkillFakeHost::Handle(skill);
    return nullptr;
}
}  // namespace

// A null skill prints as "null", so a handler that passes on a failed lookup still leaves a
// readable line.
std::string CSkillFakeHost::Name(CSkillInstance* skill)
{
    return skill != nullptr ? std::to_string(Of(skill)->number) : std::string("null");
}

// Pointers to the new element go into the maps and vectors. push_back on a deque leaves existing
// elements where they are, so earlier pointers stay valid; a vector could move them.
CSkillFakeHost::FakeSkill* CSkillFakeHost::Make(uint32_t number, uint64_t unique, uint8_t kind, const char* where)
{
    instances.push_back(FakeSkill{number, unique, kind, where});
    return &instances.back();
}

// Makes the skill owned but not running; pass the result to Use for that.
CSkillFakeHost::FakeSkill* CSkillFakeHost::Own(uint32_t number, uint8_t kind)
{
    FakeSkill* skill = Make(number, 1000 + number, kind, "owned");
    owned[number] = skill;
    return skill;
}

CSkillFakeHost::FakeSkill* CSkillFakeHost::Receive(uint32_t number)
{
    FakeSkill* skill = Make(number, 2000 + number, 52, "received");
    received[number] = skill;
    receivedInUse.push_back(skill);
    return skill;
}

// Logs before the manager check, so the line appears even when null is returned. For a number
// already owned, the existing object comes back with its old unique number.
CSkillInstance* CSkillFakeHost::AddSkill(const SkillRecord& record)
{
    Log("AddSkill " + std::to_string(record.skillNumber) + " " + std::to_string(record.uniqueNumber));
    if (!hasManager)
        return nullptr;
    auto found = owned.find(record.skillNumber);
    if (found != owned.end())
        return Handle(found->second);
    FakeSkill* skill = Make(record.skillNumber, record.uniqueNumber, record.kind, "owned");
    owned[record.skillNumber] = skill;
    return Handle(skill);
}

CSkillInstance* CSkillFakeHost::FindSkill(uint32_t number)
{
    auto found = owned.find(number);
    return found != owned.end() ? Handle(found->second) : nullptr;
}

CSkillInstance* CSkillFakeHost::FindUsedSkill(uint32_t number) { return FindIn(inUse, number, false); }
CSkillInstance* CSkillFakeHost::FindUsedSkillBase(uint32_t number) { return FindIn(inUse, number, true); }
CSkillInstance* CSkillFakeHost::FindReceivedSkill(uint32_t number) { return FindIn(receivedInUse, number, false); }
CSkillInstance* CSkillFakeHost::FindReceivedSkillBase(uint32_t number) { return FindIn(receivedInUse, number, true); }

// Searches the map and not the running list, so it also finds a received skill whose use has ended
// but whose object was kept.
CSkillInstance* CSkillFakeHost::FindReceivedSkillObject(uint32_t number)
{
    auto found = received.find(number);
    return found != received.end() ? Handle(found->second) : nullptr;
}

// Creates the object without marking it as running; AppendReceivedInUse does that. An entry of the
// same number is replaced in the map.
CSkillInstance* CSkillFakeHost::EnterReceivedSkill(const SkillRecord& record)
{
    Log("EnterReceived " + std::to_string(record.skillNumber) + " kind " + std::to_string(record.kind) + " unique " +
        std::to_string(record.uniqueNumber));
    FakeSkill* skill = Make(record.skillNumber, record.uniqueNumber, record.kind, "received");
    received[record.skillNumber] = skill;
    return Handle(skill);
}

void CSkillFakeHost::AppendReceivedInUse(CSkillInstance* skill)
{
    Log("AppendReceivedInUse " + Name(skill));
    receivedInUse.push_back(Of(skill));
}

void CSkillFakeHost::ResumeRunningSkill(CSkillInstance* skill, float leftMs)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", double(leftMs));
    Log("Resume " + Name(skill) + " " + text);
    inUse.push_back(Of(skill));
}

void CSkillFakeHost::SetSkillUserAndTarget(CSkillInstance* skill, uint16_t user, uint16_t target)
{
    Log("UserAndTarget " + Name(skill) + " " + std::to_string(user) + " " + std::to_string(target));
}

// Takes the skill out of the list chosen by receivedList. The map entry goes only if it points to
// this very object, so removing an owned skill leaves a received one of the same number in place.
// The instance itself survives in the deque, and the handle stays usable.
void CSkillFakeHost::RemoveSkillFromList(CSkillInstance* skill, int receivedList)
{
    Log("RemoveFromList " + Name(skill) + " " + std::to_string(receivedList));
    std::vector<FakeSkill*>& list = receivedList != 0 ? receivedInUse : inUse;
    list.erase(std::remove(list.begin(), list.end(), Of(skill)), list.end());
    // The manager deletes the received object of that number with it.
    auto object = received.find(Of(skill)->number);
    if (object != received.end() && object->second == Of(skill))
        received.erase(object);
}

void CSkillFakeHost::RemoveSkillFromTimedBar(CSkillInstance* skill, int key)
{
    Log("TimedBarRemove " + Name(skill) + " " + std::to_string(key));
}

void CSkillFakeHost::EndSkillEffect(uint16_t unit, int32_t base)
{
    Log("EndSkillEffect " + std::to_string(unit) + " " + std::to_string(base));
}

// Nothing here clears the flag again, so after the first request the host keeps reporting an
// unanswered one.
void CSkillFakeHost::StoreConfirmUse(const MsgFcSkillConfirmUse& request)
{
    Log("StoreConfirmUse");
    storedConfirm = true;
    storedRequest = request;
}

void CSkillFakeHost::ConfirmUseAccepted(CSkillInstance* skill, uint32_t member)
{
    Log("ConfirmUseAccepted " + Name(skill) + " " + std::to_string(member));
}

// An unknown number leaves the buffer as the caller prepared it. Known names are cut to 19
// characters.
bool CSkillFakeHost::FormationMemberName(uint32_t number, char (&name)[20]) const
{
    auto found = members.find(number);
    if (found == members.end())
        return false;
    std::snprintf(name, sizeof name, "%s", found->second.c_str());
    return true;
}

void CSkillFakeHost::AddTimedBox(const char* text, int kind, int seconds)
{
    Log("TimedBox " + std::to_string(kind) + " " + std::to_string(seconds) + " " + text);
}

bool CSkillFakeHost::HasSkillEffect(uint16_t unit, int32_t skill) const
{
    return effectSets.count({unit, int32_t(BaseOf(uint32_t(skill)))}) != 0;
}

// Logs the full number but stores the base, so HasSkillEffect then answers true for other levels
// too.
void CSkillFakeHost::AddSkillEffect(uint16_t unit, int32_t skill, uint32_t low, uint32_t high)
{
    Log("AddSkillEffect " + std::to_string(unit) + " " + std::to_string(skill) + " " + std::to_string(low) + " " +
        std::to_string(high));
    effectSets.insert({unit, int32_t(BaseOf(uint32_t(skill)))});
}

void CSkillFakeHost::SetSkillCondition(uint16_t unit, int32_t skill, uint32_t low, uint32_t high)
{
    Log("SetSkillCondition " + std::to_string(unit) + " " + std::to_string(skill) + " " + std::to_string(low) + " " +
        std::to_string(high));
}

void CSkillFakeHost::RemoveSkillEffect(uint16_t unit, int32_t skill)
{
    Log("RemoveSkillEffect " + std::to_string(unit) + " " + std::to_string(skill));
    effectSets.erase({unit, int32_t(BaseOf(uint32_t(skill)))});
}

// Logs without adding a set: after a shown effect HasSkillEffect still gives its earlier answer.
void CSkillFakeHost::ShowSkillEffect(uint16_t unit, int32_t effect, uint32_t condition)
{
    Log("ShowSkillEffect " + std::to_string(unit) + " " + std::to_string(effect) + " " + std::to_string(condition));
}

void CSkillFakeHost::OtherSkillUsed(uint16_t unit, uint32_t number)
{
    Log("OtherSkillUsed " + std::to_string(unit) + " " + std::to_string(number));
}

void CSkillFakeHost::OtherSkillCancelled(uint16_t unit, uint32_t number)
{
    Log("OtherSkillCancelled " + std::to_string(unit) + " " + std::to_string(number));
}

void CSkillFakeHost::ClearOtherBazaarTitle(uint16_t unit)
{
    Log("ClearBazaarTitle " + std::to_string(unit));
    bazaarTitles.erase(unit);
}

/*
 * Gives skill handler tests a host whose state they can set up and inspect directly. A test fills
 * the public lists, dispatches a message, then compares the log and the lists. Questions such as
 * the Find and Has methods are answered silently, while orders leave a log line and some of them
 * also change the lists. Handlers see skills as CSkillInstance pointers that really address
 * FakeSkill objects owned by the host.
 */
#pragma once
// The recording host with a small skill manager of its own, for the skill handlers: owned,
// in-use, received and received-in-use skills by number, the skill effect sets of the
// units by base number, and every order the handlers give logged as one line
// ("Activate 7812021", "SetSkillCondition 60 7812020 2").
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/handlers/FakeHandlerHost.h"

// The maps and vectors point into the host's own instances, so a copied host would still refer to
// the skills of the first one. Build one host per scenario and do not copy it.
class CSkillFakeHost : public CFakeHandlerHost
{
public:
    // Log lines identify a skill by its number alone; unique number and kind are kept for tests to
    // inspect.
    struct FakeSkill
    {
        uint32_t number = 0;
        uint64_t unique = 0;
        uint8_t kind = 0;
        std::string where;   // "owned" or "received"
    };

    // The manager's lists; the instances live in `instances`.
    std::deque<FakeSkill> instances;
    // Keyed by the full number, so two levels of one skill can be owned side by side.
    std::map<uint32_t, FakeSkill*> owned;
    // Holds received objects whether or not they are running; receivedInUse holds the running
    // ones.
    std::map<uint32_t, FakeSkill*> received;
    // Order matters: a search by base returns the earliest entry.
    std::vector<FakeSkill*> inUse;
    std::vector<FakeSkill*> receivedInUse;
    // Set to false, it makes AddSkill return null after logging its line.
    bool hasManager = true;
    // Units (client indices) with a skill effect list, and the sets they hold (unit, base).
    std::set<uint16_t> effectLists;
    // Insert base numbers ending in 0, such as 7840010. Lookups reduce the level to its base
    // first, so a set entered under 7840011 would not be found.
    std::set<std::pair<uint16_t, int32_t>> effectSets;
    std::set<uint16_t> bazaarTitles;
    std::map<uint32_t, std::string> members;   // formation members by character number
    bool bazaarWindowOpen = false;
    bool storedConfirm = false;
    MsgFcSkillConfirmUse storedRequest = {};
    // In the unit of CDateTime::GetTime; the setup tests fill it through their Seconds helper.
    int64_t serverTime = 0;

    FakeSkill* Own(uint32_t number, uint8_t kind = 52);          // an owned skill
    // Returns its argument so that calls nest, as in Use(Own(number)). It does not check whether
    // the skill is already in the list.
    FakeSkill* Use(FakeSkill* skill) { inUse.push_back(skill); return skill; }
    FakeSkill* Receive(uint32_t number);                          // received and running
    // The handle is a FakeSkill address under another type. It may be compared and converted back,
    // but not used as a real CSkillInstance.
    static FakeSkill* Of(CSkillInstance* skill) { return reinterpret_cast<FakeSkill*>(skill); }
    static CSkillInstance* Handle(FakeSkill* skill) { return reinterpret_cast<CSkillInstance*>(skill); }

    CSkillInstance* AddSkill(const SkillRecord& record) override;
    CSkillInstance* FindSkill(uint32_t number) override;
    CSkillInstance* FindUsedSkill(uint32_t number) override;
    CSkillInstance* FindUsedSkillBase(uint32_t number) override;
    CSkillInstance* FindReceivedSkill(uint32_t number) override;
    CSkillInstance* FindReceivedSkillBase(uint32_t number) override;
    CSkillInstance* FindReceivedSkillObject(uint32_t number) override;
    CSkillInstance* EnterReceivedSkill(const SkillRecord& record) override;
    void AppendReceivedInUse(CSkillInstance* skill) override;
    void ResumeRunningSkill(CSkillInstance* skill, float leftMs) override;
    void ResetSkillTimers(CSkillInstance* skill) override { Log("ResetTimers " + Name(skill)); }
    void ReleaseSkillParamFactors(CSkillInstance* skill) override { Log("ReleaseParamFactors " + Name(skill)); }
    void SetSkillUserAndTarget(CSkillInstance* skill, uint16_t user, uint16_t target) override;
    // Leaves the running lists alone; a skill counts as in use through Use, Receive,
    // ResumeRunningSkill or AppendReceivedInUse.
    void ActivateSkill(CSkillInstance* skill) override { Log("Activate " + Name(skill)); }
    void SkillPrepareUseOk(CSkillInstance* skill) override { Log("PrepareUseOk " + Name(skill)); }
    void RemoveSkillFromList(CSkillInstance* skill, int receivedList) override;
    void RemoveSkillFromTimedBar(CSkillInstance* skill, int key) override;
    // Works by unique number and just logs, so the owned map still holds the skill afterwards.
    void RemoveOwnSkill(uint64_t unique) override { Log("RemoveSkill " + std::to_string(unique)); }
    void CancelOtherChargeSkills(uint32_t number) override { Log("CancelOtherChargeSkills " + std::to_string(number)); }
    void EndSkillEffect(uint16_t unit, int32_t base) override;
    void StoreConfirmUse(const MsgFcSkillConfirmUse& request) override;
    bool HasStoredConfirmUse() const override { return storedConfirm; }
    void ConfirmUseAccepted(CSkillInstance* skill, uint32_t member) override;
    bool FormationMemberName(uint32_t number, char (&name)[20]) const override;
    void RefreshSkillList() override { Log("RefreshSkillList"); }
    void RefreshSkillShop() override { Log("RefreshSkillShop"); }
    int64_t ServerTimeNow() const override { return serverTime; }
    bool BazaarWindowOpen() const override { return bazaarWindowOpen; }
    void OpenOwnBazaar(const ItemInfo& info) override { Log("OpenOwnBazaar " + std::to_string(info.itemNumber)); }
    void AddTimedBox(const char* text, int kind, int seconds) override;
    // Having a list and having a set in it are separate facts: a unit may be in effectLists with
    // no entry in effectSets.
    bool HasSkillEffectList(uint16_t unit) const override { return effectLists.count(unit) != 0; }
    bool HasSkillEffect(uint16_t unit, int32_t skill) const override;
    void AddSkillEffect(uint16_t unit, int32_t skill, uint32_t low, uint32_t high) override;
    void SetSkillCondition(uint16_t unit, int32_t skill, uint32_t low, uint32_t high) override;
    void RemoveSkillEffect(uint16_t unit, int32_t skill) override;
    void ShowSkillEffect(uint16_t unit, int32_t effect, uint32_t condition) override;
    void OtherSkillUsed(uint16_t unit, uint32_t number) override;
    void OtherSkillCancelled(uint16_t unit, uint32_t number) override;
    bool OtherHasBazaarTitle(uint16_t unit) const override { return bazaarTitles.count(unit) != 0; }
    void ClearOtherBazaarTitle(uint16_t unit) override;

private:
    static std::string Name(CSkillInstance* skill);
    FakeSkill* Make(uint32_t number, uint64_t unique, uint8_t kind, const char* where);
};

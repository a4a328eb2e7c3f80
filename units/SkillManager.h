#pragma once
// The skills of the own character: the learned skills it owns, the skills it uses right
// now, and the skills other units have put on it. It decides whether a skill may be used
// (a fixed list of preconditions, each with its own line), starts the use, picks the target
// of target-type skills from a click, carries the confirm-use exchange in which another
// player is asked to accept a skill, runs every skill's per-frame timers and cancels
// skills when the game situation demands it. The own craft makes it with its device
// objects and ticks it; the walking avatar ticks it too. Portable: no Windows header.
#include "handlers/SkillBodies.h"
#include "units/SkillHost.h"
#include "units/SkillInstance.h"

#include <cstdint>
#include <map>
#include <vector>

struct ItemInfo;
class CNodeBase;
class CPlayerShip;

class CSkillManager {
public:
    // `ship` is the own craft (its host, item store, formation and words); `host` the rest
    // of the application. Either may be null: what it would reach is then left out.
    explicit CSkillManager(CPlayerShip* ship = nullptr, ISkillHost* host = nullptr);
    virtual ~CSkillManager();
    CSkillManager(const CSkillManager&) = delete;
    CSkillManager& operator=(const CSkillManager&) = delete;

    // ---- Owned skills ----
    // A learned skill from its 48-byte record (info: its game-info record; null asks the
    // host). Returns the owned instance (the old one when the number is owned already).
    CSkillInstance* AddSkill(const SkillRecord& record, const ItemInfo* info = nullptr);
    CSkillInstance* AddSkill(const uint8_t* record48, const ItemInfo* info = nullptr);
    void RemoveSkill(uint64_t uniqueNumber);

    // ---- Use ----
    void UseSkill(CSkillInstance* skill);
    void UseSkill(uint32_t number) { UseSkill(FindSkill(number)); }
    // 0 when usable; 1 after the refusal's line.
    int CheckUsable(CSkillInstance* skill);
    void Tick(float seconds);

    // ---- Lookups ----
    CSkillInstance* FindSkill(uint32_t number) const;
    CSkillInstance* FindUsedSkill(uint32_t number) const;
    CSkillInstance* FindUsedSkillBase(uint32_t number) const;      // below state 5
    CSkillInstance* FindUsedSkillBaseAny(uint32_t number) const;
    CSkillInstance* FindReceivedSkill(uint32_t number) const;
    CSkillInstance* FindReceivedSkillBase(uint32_t number) const;
    CSkillInstance* FindReceivedSkillObject(uint32_t number) const;
    int GetSkillLevel(uint32_t base) const;
    const ItemInfo* GetSkillInfo(uint32_t number);
    const char* GetSkillName(uint32_t number);

    // ---- List removal ----
    // flag 0: inUse, 1: receivedInUse; the matching received object is deleted.
    void RemoveFromList(CSkillInstance* skill, int flag);
    void RemoveUsedByNumber(uint32_t number);
    void RemoveUsedByBase(uint32_t number);
    void RemoveReceivedByNumber(uint32_t number);
    void RemoveReceivedByBase(uint32_t number);
    void DeleteReceivedObject(CSkillInstance* skill);

    // ---- Cancellation family ----
    void CancelSkillsByCode(uint32_t code, uint32_t argument = 0);
    void CancelSkillsForWeapon(uint8_t kind);
    void UsePassiveSkills(uint8_t kind);
    void CancelByError(uint32_t number, int alsoReceived);
    void EndSkillByBase(uint32_t number, int alsoReceived);
    void CancelToggleSkills();
    void CancelKind3Skills();
    void CancelOnTakeoff();
    void CancelPreparing();
    void CancelOtherChargeSkills(uint32_t number);
    void EndPendingSkill(uint32_t number);

    // ---- Target pick and confirm use ----
    // 1 when a target was taken or a confirm request sent, 0 when the skill was dropped.
    int PickSkillTarget();
    int PickFormationMember(int x, int y);
    CSkillInstance* FindConfirmSkill() const;
    void SendConfirmRequest(CSkillInstance* skill, uint32_t targetNumber);
    // Keeps a received request; false (nothing kept) while an earlier one is unanswered.
    bool StoreConfirmUse(const uint8_t* body36);
    // Answers the kept request (answer 0: accepted) and forgets it.
    void AnswerConfirmUse(int answer);

    // ---- Shot skills (the primary weapon) ----
    uint32_t TakeShotSkill();
    void AfterShot();

    // ---- Tests of the preconditions ----
    void EndSkillEffect(CNodeBase* owner, int32_t effectBase);
    bool IsExclusiveSkill(uint32_t number);
    bool HasExclusiveSkillRunning() const;
    bool HasPendingTargetSkill() const;
    bool HasBombingSkillRunning() const;
    bool IsGroundOnlySkill(const CSkillInstance* skill) const;
    bool IsInvisibleSkillOff() const;
    bool IsAllowedOnMap(const CSkillInstance* skill) const;
    bool IsSpecialChargeRunning() const;

    // The prepare request (state 1) of a skill: sent, its skill points taken, its line.
    void SendPrepareUse(CSkillInstance* skill);

    // ---- Fields ----
    std::map<uint32_t, CSkillInstance*> owned;       // owns the instances
    std::map<uint32_t, CSkillInstance*> received;    // owns the instances
    std::vector<CSkillInstance*> inUse;              // not owning, in start order
    std::vector<CSkillInstance*> receivedInUse;      // not owning
    int32_t engineSkillOn = 0;
    int32_t chargeEffectBase = 0;
    int32_t prepareState = 0;
    CSkillInstance* pendingSkill = nullptr;
    CSkillInstance* modeSkill = nullptr;
    int32_t awaitingTarget = 0;
    uint16_t pickedIndex = 0;
    uint32_t pickedNumber = 0;
    uint8_t confirmRequest[36] = {};
    int32_t confirmStored = 0;          // 1 while the kept request waits for its answer

    CPlayerShip* ship = nullptr;        // not owned
    ISkillHost* host = nullptr;         // not owned

    // ---- What the skills reach through the craft (safe without one) ----
    void ShowLine(const char* text, uint32_t colour);
    void SendField(uint16_t type, const void* body, size_t length);
    void AddTimed(CSkillInstance* skill);
    void RemoveTimed(CSkillInstance* skill, int64_t key);
    int64_t OwnNumberKey() const;
    uint16_t OwnIndex() const;
    int SkillPoints() const;
    void TakeSkillPoints(int cost);
    bool HasEquippedOfKind(uint8_t kind) const;
    bool IsInvisible() const;

private:
    void Drop(std::vector<CSkillInstance*>& list, size_t at, int64_t key);
    void DropEntry(std::vector<CSkillInstance*>& list, CSkillInstance* skill, int64_t key);
    bool IsOwnOnScreen(int x, int y, int radius) const;
    int FailPick(const char* format, CSkillInstance* skill);
    void SendOrPick(CSkillInstance* confirm, uint16_t index, uint32_t number);
};

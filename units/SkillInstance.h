#pragma once
// One skill of the own character: a learned skill the skill manager owns, or a skill that
// another unit used on the own character. It carries the skill's state (requested,
// preparing, ready, active, ending, ended), its millisecond timers and the user and
// target of the current use; it sends the skill requests, applies and takes off the
// skill's effects on the craft and its weapons, and runs its per-kind timers from the
// manager's tick. Portable: no Windows header.
#include "handlers/SkillBodies.h"

#include <cstddef>
#include <cstdint>

struct ItemInfo;
class CSkillManager;

// The colours of the skills' system-message lines.
constexpr uint32_t kSkillLineGrey = 0xC8C8C8;
constexpr uint32_t kSkillLineGreen = 0xFF00;

// The skill states.
enum SkillState : int32_t {
    kSkillNew = 0,
    kSkillRequested = 1,
    kSkillPreparing = 2,
    kSkillReady = 3,
    kSkillActive = 4,
    kSkillEnding = 5,
    kSkillEnded = 6,
};

// The wire bodies the skill sends.
#pragma pack(push, 1)
struct MsgFcSkillPrepareUse {           // T_FC_SKILL_PREPARE_USE
    uint64_t uniqueNumber;
    uint32_t skillNumber;
    uint32_t reserved;
};
struct MsgFcSkillUseSkill {             // T_FC_SKILL_USE_SKILL
    uint64_t uniqueNumber;
    uint32_t skillNumber;
    uint32_t reserved;
    uint16_t userIndex;
    uint16_t targetIndex;
    uint32_t targetNumber;
};
struct MsgFcSkillCancelSkill {          // T_FC_SKILL_CANCEL_SKILL
    uint64_t uniqueNumber;
    uint32_t skillNumber;
    uint32_t reserved12;
    uint32_t argument;
    uint32_t reserved20;
};
using MsgFcSkillCancelPrepare = MsgFcSkillPrepareUse;   // T_FC_SKILL_CANCEL_PREPARE
#pragma pack(pop)
static_assert(sizeof(MsgFcSkillPrepareUse) == 16, "prepare-use body");
static_assert(sizeof(MsgFcSkillUseSkill) == 24 && offsetof(MsgFcSkillUseSkill, userIndex) == 16 &&
                  offsetof(MsgFcSkillUseSkill, targetNumber) == 20,
              "use-skill body");
static_assert(sizeof(MsgFcSkillCancelSkill) == 24 && offsetof(MsgFcSkillCancelSkill, argument) == 16,
              "cancel-skill body");

class CSkillInstance {
public:
    // Copies the record's fields, takes the skill's game-info record (`info`; when null the
    // manager's lookup is asked), resets the timers: state 0, options not applied, user
    // and target 0.
    CSkillInstance(const SkillRecord& serverRecord, const ItemInfo* info, CSkillManager* owner);
    virtual ~CSkillInstance();
    CSkillInstance(const CSkillInstance&) = delete;
    CSkillInstance& operator=(const CSkillInstance&) = delete;

    // Every timer and answerWait 0, state 0.
    void ResetTimers();
    // Moves to a new state with its actions; `argument` goes into the cancel request of
    // state 5.
    void ChangeState(int32_t newState, uint32_t argument = 0);
    // The per-kind timers of one frame.
    void Tick(float seconds);
    // The server confirmed the use: the skill becomes active with its effects.
    void Activate();
    // The server confirmed the preparation.
    void OnPrepareUseOk();
    void ApplyParamFactors();
    void ReleaseParamFactors();
    // Uses a timed skill again: back to state 3 with a new use request.
    void Restart();
    // A kind-2 skill whose reuse time has run out.
    bool CanRestart() const;
    void SetUserAndTarget(uint16_t user, uint16_t target);
    void SendUseRequest();
    void SendCancelRequest(uint32_t argument);
    // A skill learned before its game-info record was known takes it once it is (`info`,
    // or the manager's lookup); true when the skill has its record.
    bool ResolveRecord(const ItemInfo* info = nullptr);

    // ---- What the record says (0 for every field without a record) ----
    uint32_t Base() const { return number / 10 * 10; }
    int Level() const { return static_cast<int>(number % 10); }
    int Group() const { return static_cast<int>((number / 1000) % 10); }
    int Kind() const;                   // 0 passive .. 4 prepared attack
    int TargetType() const;
    uint8_t RequiredKind() const;       // 40: any weapon
    uint32_t ReuseTime() const;         // ms
    uint32_t ActiveTime() const;        // ms
    uint32_t PrepareTime() const;       // ms, 0: none
    uint8_t SpCost() const;
    uint32_t CameraTrackNumber() const;
    uint32_t EffectNumber() const;
    int32_t EffectBase() const { return static_cast<int32_t>(EffectNumber() / 10 * 10); }
    bool HasOption(uint8_t code) const;
    bool IsPassive() const { return Kind() == 0; }
    // Kind 1 of group 2.
    bool IsChargeSkill() const { return Kind() == 1 && Group() == 2; }
    // Target types 1, 11, 21, 22 and 24: a target is picked before the use request.
    bool NeedsPickedTarget() const;
    static bool IsPickedTargetType(int targetType);
    // The record's name, or the skill number as text when the record is unknown.
    const char* Name() const;

    // ---- Fields ----
    uint8_t itemKind = 0;
    uint64_t unique = 0;
    uint32_t number = 0;
    const ItemInfo* record = nullptr;   // not owned
    // Bytes 24, 28 and 32 of the server record, carried as they came; the second is the
    // key under which the timed-item bar lists the skill.
    uint32_t serverWords[3] = {};
    float readyWait = 0;                // ms, counts down from 0 in state 3
    float requestWait = 0;              // ms, counts down from 0 in state 1
    float reuseLeft = 0;                // ms
    float activeLeft = 0;               // ms
    float prepareLeft = 0;              // ms
    float answerWait = 0;               // seconds; 0: no confirm request waits
    int32_t state = kSkillNew;
    int32_t paramsApplied = 0;
    uint16_t userIndex = 0;
    uint16_t targetIndex = 0;
    CSkillManager* manager = nullptr;   // not owned

private:
    void TickPrepare(float ms, float seconds);
    void TickChargePrepare(float ms, float seconds);
    void RunStartActions();
    void RunEndActions();
    void SendRangeNotice();
    void StartAimingMode();
    void EndAimingMode();
    char nameText[48] = {};
};

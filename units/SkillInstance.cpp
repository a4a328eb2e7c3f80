// The skill instance: its states, timers, requests and the effects it puts on the craft.
#include "units/SkillInstance.h"

#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "units/SkillWeaponLinks.h"

#include <cstdio>
#include <cstring>

namespace {
// A request the server leaves unanswered this long (ms below 0) moves the skill on.
constexpr float kSkillRequestTimeout = -2000.0f;

// The bases whose activation and end change the craft.
enum : uint32_t {
    // Each value is a skill number with its last digit, the level, set to 0, since RunStartActions
    // and RunEndActions switch on Base(): 7800043 gives 7800040 with level 3.
    kBaseMultiTarget = 7800040,
    kBaseGroundBombing = 7800070,
    kBaseInvisible = 7803030,
    kBaseStopRelease = 7803040,
    kBaseWeaponHold = 7811100,
    kBaseReverseEngine = 7812020,
    kBaseAiming = 7820050,
    kBaseAimingAir = 7820060,
    kBaseAimingB = 7821040,
    kBaseGroundEngine = 7822010,
    kBaseCloak = 7823040,
    kBaseMissileWarning = 7833040,
    kBaseFrenzy = 7833050,
};
} // namespace

CSkillInstance::CSkillInstance(const SkillRecord& serverRecord, const ItemInfo* info, CSkillManager* owner)
    : manager(owner)
{
    itemKind = serverRecord.kind;
    unique = serverRecord.uniqueNumber;
    number = serverRecord.skillNumber;
    std::memcpy(serverWords, serverRecord.reserved24, sizeof(serverWords));
    std::snprintf(nameText, sizeof(nameText), "%u", number);
    ResolveRecord(info);
    ResetTimers();
}

bool CSkillInstance::ResolveRecord(const ItemInfo* info)
{
    // A record once taken is kept, so ReleaseParamFactors takes off the same options that
    // ApplyParamFactors added.
    if (record != nullptr)
        return true;
    record = info != nullptr ? info : (manager != nullptr ? manager->GetSkillInfo(number) : nullptr);
    if (record == nullptr)
        return false;
    // The name as the lines print it: the record's (bounded); without a record the number.
    const size_t length = strnlen(record->name, sizeof(record->name));
    // strnlen also copes with a name that fills its field without a terminator. nameText must stay
    // longer than that field, because the terminator goes one byte past the copied name.
    std::memcpy(nameText, record->name, length);
    nameText[length] = '\0';
    return true;
}

CSkillInstance::~CSkillInstance() = default;

int CSkillInstance::Kind() const { return record != nullptr ? record->skillKind : 0; }
int CSkillInstance::TargetType() const { return record != nullptr ? record->skillTargetType : 0; }
uint8_t CSkillInstance::RequiredKind() const { return record != nullptr ? record->targetKind : 0; }
uint32_t CSkillInstance::ReuseTime() const { return record != nullptr ? record->reattackTime : 0; }
uint32_t CSkillInstance::ActiveTime() const { return record != nullptr ? record->overheatTime : 0; }
uint32_t CSkillInstance::PrepareTime() const { return record != nullptr ? record->activityTime : 0; }
uint8_t CSkillInstance::SpCost() const { return record != nullptr ? record->skillPoints : 0; }
uint32_t CSkillInstance::CameraTrackNumber() const { return record != nullptr ? record->cameraTrackNumber : 0; }
uint32_t CSkillInstance::EffectNumber() const { return record != nullptr ? record->modelNumber : 0; }
const char* CSkillInstance::Name() const { return nameText; }

bool CSkillInstance::HasOption(uint8_t code) const
{
    // Code 0 marks an unused option slot, which the parameter loops skip as well, so it never
    // counts as an option.
    if (record == nullptr || code == 0)
        return false;
    for (const ItemOption& option : record->options)
        if (option.code == code)
            return true;
    return false;
}

bool CSkillInstance::IsPickedTargetType(int type)
{
    return type == 1 || type == 11 || type == 21 || type == 22 || type == 24;
}

bool CSkillInstance::NeedsPickedTarget() const { return IsPickedTargetType(TargetType()); }

void CSkillInstance::ResetTimers()
{
    // Leaves paramsApplied alone, so options already on the craft are not added again by the next
    // activation. The state is written directly and not through ChangeState: nothing is sent and
    // the manager's prepareState keeps its value.
    readyWait = requestWait = reuseLeft = activeLeft = prepareLeft = 0.0f;
    answerWait = 0.0f;
    state = kSkillNew;
}

bool CSkillInstance::CanRestart() const { return Kind() == 2 && !(reuseLeft > 0.0f); }

void CSkillInstance::SetUserAndTarget(uint16_t user, uint16_t target)
{
    userIndex = user;
    targetIndex = target;
}

// Sets the state first and then runs its actions, which may call ChangeState again, so one call
// can pass through several states. A skill without preparation goes from requested to preparing,
// and a passive one from ready to active, before the outer call returns.
void CSkillInstance::ChangeState(int32_t newState, uint32_t argument)
{
    char line[128];
    switch (newState) {
    case kSkillRequested:
        state = kSkillRequested;
        // No preparation means no prepare request: prepareLeft becomes 0 and the next tick can
        // move the skill to ready.
        if (PrepareTime() == 0) {
            ChangeState(kSkillPreparing);
        } else if (manager != nullptr && manager->SkillPoints() < SpCost()) {
            if (manager != nullptr)
                manager->ShowLine("Insufficient skill points.", kSkillLineGrey);
            ChangeState(kSkillEnded);
        } else if (manager != nullptr) {
            manager->SendPrepareUse(this);
        }
        break;
    case kSkillPreparing:
        state = kSkillPreparing;
        prepareLeft = static_cast<float>(PrepareTime());
        break;
    case kSkillReady:
        state = kSkillReady;
        if (IsPassive()) {
            Activate();
        } else if (PrepareTime() == 0 && manager != nullptr && manager->SkillPoints() < SpCost()) {
            // Checked here only for skills without preparation; the others paid in SendPrepareUse,
            // so their reduced points must not be compared with the cost again.
            manager->ShowLine("Insufficient skill points.", kSkillLineGrey);
            ChangeState(kSkillEnded);
        } else {
            SendUseRequest();
        }
        break;
    case kSkillActive:
        state = kSkillActive;
        activeLeft = static_cast<float>(ActiveTime());
        reuseLeft = static_cast<float>(ReuseTime());
        break;
    case kSkillEnding:
        state = kSkillEnding;
        SendCancelRequest(argument);
        if ((Kind() == 2 || Kind() == 3) && manager != nullptr) {
            manager->RemoveTimed(this, -1);
            std::snprintf(line, sizeof(line), "[%s] has been cancelled.", Name());
            manager->ShowLine(line, kSkillLineGrey);
        }
        // The options come off before the end actions, so that an engine recalculation in
        // RunEndActions comes after their removal.
        ReleaseParamFactors();
        RunEndActions();
        if (IsChargeSkill() && manager != nullptr) {
            if (manager->ship != nullptr)
                manager->ship->EndTracks();
            // Clearing this stops the manager's tick from looking for a charge skill whose path is
            // over.
            manager->chargeEffectBase = 0;
            manager->EndSkillEffect(nullptr, EffectBase());
        }
        break;
    case kSkillEnded:
        state = kSkillEnded;
        break;
    default:
        return;   // no such state: nothing changes
    }
    // Takes state and not newState, because a nested call may have moved the skill further.
    // CheckUsable refuses skills with a picked target while this value is 1 to 4.
    if (Kind() == 4 && manager != nullptr)
        manager->prepareState = state;
}

void CSkillInstance::Tick(float seconds)
{
    const float ms = seconds * 1000.0f;
    const int kind = Kind();
    switch (state) {
    case kSkillNew:
        ChangeState(kSkillRequested);
        break;
    case kSkillRequested:
        // Counts down from 0 and must fall below the limit, not just reach it: with frames of 250
        // ms the eighth gives -2000 and still waits, the ninth gives -2250 and ends the skill.
        requestWait -= ms;
        if (requestWait < kSkillRequestTimeout)
            ChangeState(kSkillEnded);
        break;
    case kSkillPreparing:
        if (kind == 1)
            TickChargePrepare(ms, seconds);
        else
            TickPrepare(ms, seconds);
        break;
    case kSkillReady:
        // An unanswered use request moves a timed or instant skill on without its
        // activation: the server has the authority over the effects.
        if (kind == 1 || kind == 2) {
            readyWait -= ms;
            if (readyWait < kSkillRequestTimeout)
                ChangeState(kSkillActive);
        }
        break;
    case kSkillActive:
        if (kind == 1) {
            // Outside group 2 the skill leaves this state after one tick and only its reuse time
            // runs on. A charge skill of group 2 stays until the manager's tick sees that its path
            // is over.
            reuseLeft -= ms;
            if (Group() != 2)
                ChangeState(kSkillEnding);
        } else if (kind == 2) {
            // Both timers run together. With an active time of 10000 ms and a reuse time of 30000
            // ms the skill ends after about 10 s and spends the remaining 20 s in the ending
            // state.
            activeLeft -= ms;
            reuseLeft -= ms;
            if (activeLeft <= 0.0f)
                ChangeState(kSkillEnding);
        } else if (kind == 4) {
            reuseLeft -= ms;
        }
        break;
    case kSkillEnding:
        if (kind != 0) {
            // The skill stays in the use list while the reuse time runs, which is how UseSkill
            // finds it and reports the cooldown.
            reuseLeft -= ms;
            if (reuseLeft <= 0.0f)
                ChangeState(kSkillEnded);
        }
        break;
    default:
        break;
    }
    // A skill that needs a weapon ends once that weapon is no longer worn.
    if (kind != 0 && state == kSkillReady && RequiredKind() != 40 && manager != nullptr &&
        !manager->HasEquippedOfKind(RequiredKind()))
        ChangeState(kSkillEnded);
}

void CSkillInstance::TickPrepare(float ms, float)
{
    prepareLeft -= ms;
    if (prepareLeft > 0.0f)
        return;
    // A timed skill that needs a target waits for the pick.
    if (Kind() == 2 && NeedsPickedTarget() && (manager == nullptr || manager->pickedIndex == 0))
        return;
    ChangeState(kSkillReady);
}

void CSkillInstance::TickChargePrepare(float ms, float seconds)
{
    // Two waits run side by side here: prepareLeft in milliseconds and answerWait in seconds. Both
    // must be over before the use request goes out.
    prepareLeft -= ms;
    // A wait that runs out exactly at 0 has run out too: 0 would read as "no request".
    const bool waiting = answerWait > 0.0f;
    if (answerWait != 0.0f)
        answerWait -= seconds;
    // With answerWait at 0.5 and a frame of 0.5 s the result is exactly 0; only waiting still
    // tells that a request was open, so the skill ends and is not taken as answered.
    if (answerWait < 0.0f || (waiting && answerWait <= 0.0f)) {
        char line[128];
        std::snprintf(line, sizeof(line), "[%s] has been cancelled due to time elapse.", Name());
        if (manager != nullptr)
            manager->ShowLine(line, kSkillLineGrey);
        ChangeState(kSkillEnded);
        return;
    }
    if (prepareLeft > 0.0f || answerWait != 0.0f)
        return;
    // Here a target counts as picked by its index or by its character number alone.
    if (NeedsPickedTarget() && (manager == nullptr || (manager->pickedIndex == 0 && manager->pickedNumber == 0)))
        return;
    ChangeState(kSkillReady);
    if (manager != nullptr) {
        // The use request has already copied the pick. SendUseRequest clears it only when the
        // index is set, so a pick by number alone is cleared here.
        manager->pickedIndex = 0;
        manager->pickedNumber = 0;
    }
}

void CSkillInstance::Activate()
{
    // A confirmation that arrives after the skill has ended must not put its effects back on the
    // craft.
    if (state == kSkillEnding || state == kSkillEnded)
        return;
    // Clears the waits and the old countdowns; ChangeState then loads the full active and reuse
    // times.
    ResetTimers();
    ChangeState(kSkillActive);
    ApplyParamFactors();
    if (!IsPassive() && manager != nullptr) {
        manager->AddTimed(this);
        char line[128];
        std::snprintf(line, sizeof(line), "[%s] has been activated.", Name());
        manager->ShowLine(line, kSkillLineGreen);
    }
    RunStartActions();
    if (Kind() == 1 && manager != nullptr) {
        if (Group() == 2) {
            CPlayerShip* ship = manager->ship;
            if (ship != nullptr && ship->StartPathTrack(static_cast<int>(EffectBase())))
                ship->BeginCameraTrack(static_cast<int>(CameraTrackNumber()));
            // Holds the skill's base, not the effect's: the manager's tick compares it with Base()
            // to find the skill to end.
            manager->chargeEffectBase = static_cast<int32_t>(Base());
        } else if (Group() == 3 && HasOption(153)) {
            manager->CancelSkillsByCode(153, number);
        }
    }
}

void CSkillInstance::OnPrepareUseOk()
{
    ChangeState(kSkillPreparing);
    // Option 123 without option 174 puts the craft into stop mode during the preparation. While
    // manualStop or stopRelease is 1, CheckUsable refuses charge skills.
    if (HasOption(123) && !HasOption(174)) {
        if (manager != nullptr && manager->ship != nullptr) {
            CPlayerShip* ship = manager->ship;
            ship->manualStop = 1;
            ship->stopRelease = 1;
            ship->mouseSteerOff = 1;
            ship->stopAllowed = 0;
        }
        reuseLeft = static_cast<float>(ReuseTime());
    }
}

void CSkillInstance::SendRangeNotice()
{
    if (manager == nullptr)
        return;
    uint8_t selector = 0;
    // The first group wins when a skill has options of both; with none of them nothing is sent.
    // The same notice goes out when the options are put on and when they are taken off.
    if (HasOption(44) || HasOption(45) || HasOption(31))
        selector = 2;
    else if (HasOption(69) || HasOption(70) || HasOption(32))
        selector = 4;
    if (selector != 0)
        manager->SendField(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE, &selector, 1);
}

void CSkillInstance::ApplyParamFactors()
{
    // Guards against adding the options twice, for instance when a second confirmation calls
    // Activate on a skill that is already active.
    if (paramsApplied)
        return;
    CPlayerShip* ship = manager != nullptr ? manager->ship : nullptr;
    if (record != nullptr && ship != nullptr)
        for (const ItemOption& option : record->options)
            if (option.code != 0)
                ship->AddDesiredParameter(ship->paramFactor, option.code, option.value);
    SendRangeNotice();
    paramsApplied = 1;
}

void CSkillInstance::ReleaseParamFactors()
{
    // Makes the release run once per application: Restart releases first, and a later ending state
    // must not subtract the options again.
    if (!paramsApplied)
        return;
    CPlayerShip* ship = manager != nullptr ? manager->ship : nullptr;
    if (record != nullptr && ship != nullptr)
        for (const ItemOption& option : record->options)
            if (option.code != 0)
                ship->RemoveDesiredParameter(ship->paramFactor, option.code, option.value);
    SendRangeNotice();
    paramsApplied = 0;
}

void CSkillInstance::Restart()
{
    ReleaseParamFactors();
    if (state == kSkillActive) {
        if (manager != nullptr)
            manager->RemoveTimed(this, -1);
        // In the ending state the cancel request has been sent already, so it is sent here only
        // from the active state.
        SendCancelRequest(0);
    }
    if (state == kSkillActive || state == kSkillEnding || state == kSkillEnded)
        ChangeState(kSkillReady);
}

void CSkillInstance::SendUseRequest()
{
    if (manager == nullptr)
        return;
    // The unique number comes from the owned skill of this number, so a received skill that the
    // character has not learned sends nothing.
    const CSkillInstance* ownedSkill = manager->FindSkill(number);
    if (ownedSkill == nullptr)
        return;
    // Zeroed, so target types that are neither the own craft nor a pick send target index and
    // number 0.
    MsgFcSkillUseSkill body = {};
    body.uniqueNumber = ownedSkill->unique;
    body.skillNumber = number;
    body.userIndex = manager->OwnIndex();
    if (TargetType() == 0) {
        body.targetIndex = manager->OwnIndex();
    } else if (NeedsPickedTarget()) {
        body.targetIndex = manager->pickedIndex;
        body.targetNumber = manager->pickedNumber;
    }
    manager->SendField(T_FC_SKILL_USE_SKILL, &body, sizeof(body));
    userIndex = body.userIndex;
    targetIndex = body.targetIndex;
    if (PrepareTime() == 0)
        manager->TakeSkillPoints(SpCost());
    if (Kind() == 4 && PrepareTime() != 0) {
        manager->pendingSkill = this;
        SkillWeaponLinks::ClearPrimarySlotTargets(manager->ship);
    }
    // The pick is used up, so the next skill has to get its own.
    if (manager->pickedIndex != 0) {
        manager->pickedIndex = 0;
        manager->pickedNumber = 0;
    }
}

void CSkillInstance::SendCancelRequest(uint32_t argument)
{
    const int kind = Kind();
    if (!(kind == 2 || kind == 3 || kind == 4 || IsChargeSkill()) || manager == nullptr)
        return;
    MsgFcSkillCancelSkill body = {};
    body.uniqueNumber = unique;
    body.skillNumber = number;
    body.argument = argument;
    manager->SendField(T_FC_SKILL_CANCEL_SKILL, &body, sizeof(body));
    if ((HasOption(163) || HasOption(164)) && manager->host != nullptr)
        manager->host->CloseBazaarWindow();
}

// The aiming mode: the craft hovers with its weapons in their aiming modes, and its
// body condition switches from the flying pose (0x2000) to the aiming pose (0x1000).
void CSkillInstance::StartAimingMode()
{
    // manager and ship are used unchecked; RunStartActions and RunEndActions test both before they
    // call.
    CPlayerShip* ship = manager->ship;
    // Read before ChangeBodyCondition changes it, because the clearing of 0x2000 is reported only
    // when the craft had it.
    const bool hadFlying = (MaskHigh(ship->GetBodyCondition()) & 0x2000) != 0;
    ship->ChangeBodyCondition(0, 0x1000);
    if (hadFlying)
        SendChangeBodyCondition(ship->host, ship->clientIndex, 0, 0x2000);
    SendChangeBodyCondition(ship->host, ship->clientIndex, 1, 0x1000);
    ship->skillMode = 2;
    SkillWeaponLinks::SetMode(ship, 0, 4);
    SkillWeaponLinks::SetMode(ship, 1, 104);
}

void CSkillInstance::EndAimingMode()
{
    CPlayerShip* ship = manager->ship;
    const bool hadAiming = (MaskHigh(ship->GetBodyCondition()) & 0x1000) != 0;
    ship->ChangeBodyCondition(0, 0x2000);
    if (hadAiming)
        SendChangeBodyCondition(ship->host, ship->clientIndex, 0, 0x1000);
    SendChangeBodyCondition(ship->host, ship->clientIndex, 1, 0x2000);
    ship->skillMode = 0;
    SkillWeaponLinks::SetMode(ship, 0, 1);
    SkillWeaponLinks::SetMode(ship, 1, 101);
}

void CSkillInstance::RunStartActions()
{
    if (manager == nullptr || manager->ship == nullptr)
        return;
    CPlayerShip* ship = manager->ship;
    switch (Base()) {
    case kBaseMultiTarget:
    case kBaseGroundBombing:
        ship->skillMode = Base() == kBaseMultiTarget ? 1 : 3;
        if (SkillWeaponLinks::SetMode(ship, 1, Base() == kBaseMultiTarget ? 102 : 103))
            manager->modeSkill = this;
        break;
    case kBaseInvisible:
        ship->SetVisibility(1, 0x87);
        ship->ReleaseLockOn();
        ship->candidateTarget = nullptr;
        SkillWeaponLinks::ClearTargets(ship);
        ship->weaponTickOn = 0;
        break;
    case kBaseWeaponHold:
        ship->weaponTickOn = 0;
        break;
    case kBaseReverseEngine:
        manager->engineSkillOn = 1;
        ship->RecalcEngineValues();
        break;
    case kBaseAimingAir:
        if (manager->host != nullptr)
            manager->host->SetChatMode(1);
        StartAimingMode();
        break;
    case kBaseAiming:
    case kBaseAimingB:
        StartAimingMode();
        break;
    case kBaseGroundEngine:
        // The options are already on the craft here, as Activate applies them before the start
        // actions.
        ship->RecalcEngineValues();
        break;
    case kBaseCloak:
        ship->SetVisibility(2, 0x87);
        break;
    case kBaseMissileWarning:
        ship->paramFlags.hideMissileWarning = 1;
        break;
    case kBaseFrenzy:
        manager->CancelSkillsByCode(kBaseFrenzy);
        break;
    default:
        break;
    }
}

void CSkillInstance::RunEndActions()
{
    if (manager == nullptr)
        return;
    // Done before the test for the craft, so the manager keeps no pointer to an ended skill even
    // without one.
    if (manager->modeSkill == this)
        manager->modeSkill = nullptr;
    if (manager->ship == nullptr)
        return;
    CPlayerShip* ship = manager->ship;
    switch (Base()) {
    case kBaseMultiTarget:
    case kBaseGroundBombing:
        ship->skillMode = 0;
        SkillWeaponLinks::SetMode(ship, 1, 101);
        break;
    case kBaseInvisible:
        ship->SetVisibility(0, 0xFF);
        ship->weaponTickOn = 1;
        break;
    case kBaseStopRelease:
        // RunStartActions has no case for this base. manualStop, mouseSteerOff and stopAllowed get
        // the opposite of what OnPrepareUseOk sets.
        ship->manualStop = 0;
        ship->stopRelease = 1;
        ship->mouseSteerOff = 0;
        ship->stopAllowed = 1;
        ship->throttleMode = 1;
        break;
    case kBaseWeaponHold:
        ship->weaponTickOn = 1;
        break;
    case kBaseReverseEngine:
        manager->engineSkillOn = 0;
        ship->RecalcEngineValues();
        break;
    case kBaseAimingAir:
        ship->SetState(0);
        if (manager->host != nullptr)
            manager->host->SetChatMode(0);
        EndAimingMode();
        break;
    case kBaseAiming:
    case kBaseAimingB:
        EndAimingMode();
        break;
    case kBaseGroundEngine:
        ship->RecalcEngineValues();
        break;
    case kBaseCloak:
        ship->SetVisibility(0, 0xFF);
        break;
    case kBaseMissileWarning:
        ship->paramFlags.hideMissileWarning = 0;
        break;
    default:
        break;
    }
}

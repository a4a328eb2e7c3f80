// libFuzzer target of the own skills: skills with random game-info records (kinds, target
// types, times, costs, required weapons and options, 0 and extremes included), learned
// and received, driven by random uses, answers, cancellations, clicks, shots and summon
// requests and ticked with random frame times, on a craft with both weapons worn. Every
// timer must stay finite, every body sent must have its type's length, and nothing may
// keep a skill the manager deleted (the sanitizers see a stale one).
#include "gamedata/FormationManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillManager.h"
#include "tests/support/OwnCraftHostDefaults.h"
#include "tests/support/SkillHostDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Turns the fuzzer's bytes into a script for a skill manager on a bare craft. The first bytes set
// up the craft, the skill records and the pick candidates. After that each step chooses a skill
// number, one action on the manager and possibly a change to the craft. The hosts check every
// outgoing body's length, and CheckManager tests the manager's lists after every step; a broken
// rule aborts, which libFuzzer reports as a crash. Reads past the end give 0, so the setup
// completes even on empty input.
struct SkillsFuzzReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    uint32_t Long() { return static_cast<uint32_t>(Word() | (uint32_t(Word()) << 16)); }
    bool Done() const { return at >= size; }
};

// The length is that of the body alone, without the two type bytes. Types not listed take any
// length, so a new skill message needs its own case here to be checked.
void CheckSkillBody(uint16_t type, size_t length)
{
    size_t expected = 0;
    switch (type) {
    case T_FC_SKILL_PREPARE_USE: case T_FC_SKILL_CANCEL_PREPARE: case T_FC_SKILL_CONFIRM_USE_ACK: expected = 16; break;
    case T_FC_SKILL_USE_SKILL: case T_FC_SKILL_CANCEL_SKILL: expected = 24; break;
    case T_FC_SKILL_CONFIRM_USE: expected = 36; break;
    case T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE: expected = 1; break;
    case T_FC_CHARACTER_CHANGE_BODYCONDITION: expected = 16; break;
    case T_IC_PARTY_CANCEL_FLIGHT_POSITION: expected = 4; break;
    default: expected = length; break;   // the craft's own reports are the flight fuzzer's
    }
    if (length != expected)
        std::abort();
}

struct SkillsFuzzCraftHost : COwnCraftHostDefaults {
    int cursorX = 0, cursorY = 0;
    int gameState = 7, mapKind = 0;
    bool characterMode = false;
    void WriteFieldMessage(uint16_t type, const void*, size_t length) override { CheckSkillBody(type, length); }
    void WriteFieldPacket(const void* bytes, size_t length) override
    {
        // Tested first because length - 2 is unsigned and would wrap to a huge value for a shorter
        // packet.
        if (length < 2)
            std::abort();
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        // A packet starts with its type, low byte first, and the body follows.
        CheckSkillBody(static_cast<uint16_t>(b[0] | (b[1] << 8)), length - 2);
    }
    // Both kinds of packet share the same two-byte type header, so one check serves both.
    void WriteImPacket(const void* bytes, size_t length) override { WriteFieldPacket(bytes, length); }
    void AddSystemMessage(const char* text, uint32_t, int) override
    {
        if (text == nullptr)
            std::abort();
    }
    bool CursorPoint(int* x, int* y) override
    {
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    int GameState() override { return gameState; }
    int MapKindNumber() override { return mapKind; }
    bool CharacterMode() override { return characterMode; }
    void ChangeBodyCondition(uint32_t, uint32_t, bool) override {}
    void PlaySound(int, const Vec3*) override {}
    void StopSound(int) override {}
};

struct SkillsFuzzSkillHost : CSkillHostDefaults {
    std::map<uint32_t, ItemInfo> infos;
    std::vector<SkillPickCandidate> candidates;
    bool shopSpot = false;
    const ItemInfo* FindSkillInfo(uint32_t number) override
    {
        auto it = infos.find(number);
        return it != infos.end() ? &it->second : nullptr;
    }
    // Reading the number touches the skill's memory, so a deleted skill passed here is caught by
    // the address sanitizer.
    void AddTimedSkill(CSkillInstance* skill) override { (void)skill->number; }
    void RemoveTimedSkill(CSkillInstance* skill, int64_t) override { (void)skill->number; }
    void EndEffectNode(CNodeBase*, int32_t) override {}
    void CollectPickCandidates(std::vector<SkillPickCandidate>& out) override { out = candidates; }
    void SetChatMode(int) override {}
    bool OnShopSpot() override { return shopSpot; }
    void CloseBazaarWindow() override {}
};

// Bases whose activation and end touch the craft, and option codes the rules test.
const uint32_t kFuzzBases[] = {7800040, 7800070, 7803030, 7803040, 7811100, 7812020, 7820050, 7820060,
                               7821040, 7822010, 7822030, 7823040, 7830030, 7833040, 7833050, 7832030,
                               7802010, 7803050, 7801000, 7841000};
// The tables of codes and target types are indexed modulo sizeof, which equals the element count
// only while the elements are single bytes.
const uint8_t kFuzzOptions[] = {0, 31, 32, 39, 44, 45, 66, 69, 70, 123, 144, 149, 153, 163, 164, 172, 173, 174, 7};
const uint8_t kFuzzTargetTypes[] = {0, 1, 2, 4, 5, 11, 21, 22, 24, 3};

// Builds a record purely from input bytes. The order of the reads gives each byte its meaning, so
// adding or moving one changes what existing corpus inputs do.
ItemInfo RandomSkillRecord(SkillsFuzzReader& in, uint32_t number)
{
    ItemInfo info;
    std::memset(&info, 0, sizeof info);
    info.itemNumber = number;
    info.kind = static_cast<uint8_t>(50 + in.Byte() % 4);
    // The name is filled to its last byte with no terminator, so code that copies it must bound
    // the copy itself. CheckSkill tests the result.
    for (size_t i = 0; i < sizeof(info.name); ++i)
        info.name[i] = static_cast<char>('A' + in.Byte() % 26);   // not always ended
    info.skillKind = static_cast<uint8_t>(in.Byte() % 6);
    info.skillTargetType = kFuzzTargetTypes[in.Byte() % sizeof(kFuzzTargetTypes)];
    // The low three bits choose the size of the times. With 5 (binary 101), reattackTime gets 32
    // random bits, overheatTime only 16, and activityTime 16 instead of 0.
    const uint8_t timeShape = in.Byte();
    info.reattackTime = timeShape & 1 ? in.Long() : in.Word();
    info.overheatTime = timeShape & 2 ? in.Long() : in.Word();
    info.activityTime = timeShape & 4 ? in.Word() : 0;
    info.skillPoints = in.Byte();
    // About a third of the records get 40, the value SkillInfo uses by default. The others get 0
    // to 29.
    info.targetKind = in.Byte() % 3 == 0 ? 40 : static_cast<uint8_t>(in.Byte() % 30);
    for (ItemOption& option : info.options) {
        option.code = kFuzzOptions[in.Byte() % sizeof(kFuzzOptions)];
        // Raw bits reach tiny, huge and negative floats that a scaled integer would miss.
        // Infinities and NaN are replaced by 0 below.
        const uint32_t bits = in.Long();
        std::memcpy(&option.value, &bits, 4);
        if (!std::isfinite(option.value))
            option.value = 0.0f;   // the craft's option block is the parameter rules' to guard
    }
    info.cameraTrackNumber = in.Long();
    info.modelNumber = in.Long();
    return info;
}

void CheckSkill(const CSkillInstance* skill)
{
    // One NaN or infinity would stick: subtracting frame times never brings it to zero, so the
    // skill would wait forever.
    const float timers[] = {skill->readyWait, skill->requestWait, skill->reuseLeft,
                            skill->activeLeft, skill->prepareLeft, skill->answerWait};
    for (float t : timers)
        if (!std::isfinite(t))
            std::abort();
    if (skill->state < 0 || skill->state > kSkillEnded)
        std::abort();
    // The name has to be terminated within 48 bytes. If it is not, strlen itself reads too far,
    // which the sanitizer can report.
    if (std::strlen(skill->Name()) >= 48)
        std::abort();
}

// Every skill the manager's lists and single pointers refer to must still be in owned or received.
// The pointers are compared without being dereferenced, so a stale one is found by its absence
// from both maps. The skills' own fields are checked last.
void CheckManager(const CSkillManager& manager)
{
    auto known = [&](const CSkillInstance* skill) {
        for (const auto& entry : manager.owned)
            if (entry.second == skill)
                return true;
        for (const auto& entry : manager.received)
            if (entry.second == skill)
                return true;
        return false;
    };
    for (const CSkillInstance* skill : manager.inUse)
        if (!known(skill))
            std::abort();
    for (const CSkillInstance* skill : manager.receivedInUse)
        if (!known(skill))
            std::abort();
    // A null pointer is the normal idle value here; only a non-null one has to be a known skill.
    // The same holds for modeSkill.
    if (manager.pendingSkill != nullptr && !known(manager.pendingSkill))
        std::abort();
    if (manager.modeSkill != nullptr && !known(manager.modeSkill))
        std::abort();
    for (const auto& entry : manager.owned)
        CheckSkill(entry.second);
    for (const auto& entry : manager.received)
        CheckSkill(entry.second);
}

}  // namespace

// libFuzzer calls this many times in one process, so all state is local and rebuilt for each
// input. The same bytes then give the same run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SkillsFuzzReader in{data, size};
    // The hosts are declared before the ship so that they outlive it, and calls made during its
    // destruction still find them.
    SkillsFuzzCraftHost craftHost;
    SkillsFuzzSkillHost skillHost;
    CPlayerShip ship;
    ship.host = &craftHost;
    ship.clientIndex = 77;
    ship.character.characterUniqueNumber = 5001;
    ship.character.sp = static_cast<int16_t>(in.Word());
    ship.airborne = in.Byte() & 1;
    ship.influence = in.Byte() % 4;
    // The formation exists but gets no members, so the formation paths run on an empty list.
    ship.CreateFormation();
    ship.skillHost = &skillHost;
    ship.CreateSkills();
    CSkillManager& manager = *ship.skills;

    ItemRecord missileRecord = {};
    missileRecord.kind = 9;
    CItemInstance missile(missileRecord);
    // The weapons are always built, but only one input in two attaches them. The craft has either
    // both or neither.
    CPlayerWeapon primary(&ship, nullptr, nullptr, 0.0f, 0);
    CPlayerWeapon secondary(&ship, &missile, nullptr, 0.0f, 0);
    if (in.Byte() & 1) {
        ship.primaryWeapon = &primary;
        ship.secondaryWeapon = &secondary;
    }

    // The skills: numbers near the bases that act, with random records (some unknown).
    std::vector<uint32_t> numbers;
    // At least one skill is made, so the modulo by numbers.size() in the loop never divides by
    // zero.
    const int count = 1 + in.Byte() % 8;
    for (int i = 0; i < count; ++i) {
        // The bases end in 0, so adding 0 to 9 changes only the last digit: 7800040 plus 3 gives
        // 7800043. The same number may come up twice.
        const uint32_t number = kFuzzBases[in.Byte() % (sizeof(kFuzzBases) / sizeof(kFuzzBases[0]))] + in.Byte() % 10;
        numbers.push_back(number);
        // One byte value in eight skips the record, and FindSkillInfo then returns null for that
        // number unless an earlier round stored one.
        if (in.Byte() % 8 != 0)
            skillHost.infos[number] = RandomSkillRecord(in, number);
    }
    const int candidates = in.Byte() % 4;
    for (int i = 0; i < candidates; ++i) {
        SkillPickCandidate c;
        c.clientIndex = in.Word();
        c.characterNumber = in.Long();
        // The candidates and the cursor use the same 800 by 600 range, so some clicks land near a
        // candidate.
        c.screenX = in.Word() % 800;
        c.screenY = in.Word() % 600;
        c.screenDepth = in.Byte() % 3;
        c.visibilityMode = in.Byte() % 2;
        c.influence = in.Byte() % 4;
        c.enemyFlags = in.Byte() % 2 ? 0x10000 : 0;
        skillHost.candidates.push_back(c);
    }

    // Shared by owned and received skills and never reused within a run, so two records cannot
    // carry the same unique number.
    uint64_t unique = 1;
    // The 400 steps bound the run time for long inputs. If the input ends in the middle of a step,
    // the rest of that step reads zeros.
    for (int step = 0; step < 400 && !in.Done(); ++step) {
        const uint32_t number = numbers[in.Byte() % numbers.size()];
        // Null when the number is not owned. It is looked up afresh in each step because the
        // previous action may have deleted the skill.
        CSkillInstance* owned = manager.FindSkill(number);
        switch (in.Byte() % 24) {
        // The number may already be owned, so this also tries a second record for the same skill
        // under a new unique number.
        case 0: {
            SkillRecord record = {};
            record.kind = 50;
            record.uniqueNumber = unique++;
            record.skillNumber = number;
            manager.AddSkill(record);
            break;
        }
        // Null is passed on purpose when the skill is not owned. The direct calls on the skill
        // below are guarded instead.
        case 1: manager.UseSkill(owned); break;
        case 2: {
            float dt = 0.0f;
            const uint8_t shape = in.Byte();
            // Three ranges of frame time: 0 to 0.199 s in milliseconds, 0.5 to 25 s in half
            // seconds (200 gives 0.5, 249 gives 25), and a million seconds for the last six
            // values.
            dt = shape < 200 ? shape / 1000.0f : (shape < 250 ? (shape - 199) * 0.5f : 1.0e6f);
            manager.Tick(dt);
            break;
        }
        case 3: if (owned != nullptr) owned->Activate(); break;
        case 4: if (owned != nullptr) owned->OnPrepareUseOk(); break;
        case 5: if (owned != nullptr) owned->ChangeState(in.Byte() % 8, in.Long()); break;
        case 6: manager.CancelSkillsByCode(in.Byte() % 2 ? 144 : (in.Byte() % 2 ? 172 : (in.Byte() % 2 ? 153 : 7833050)), in.Long()); break;
        case 7: manager.CancelToggleSkills(); break;
        case 8: manager.CancelKind3Skills(); break;
        case 9: manager.CancelOnTakeoff(); break;
        case 10: manager.CancelByError(number, in.Byte() & 1); break;
        case 11: manager.EndSkillByBase(number, in.Byte() & 1); break;
        case 12: manager.CancelSkillsForWeapon(in.Byte()); break;
        case 13: manager.UsePassiveSkills(in.Byte() % 2 ? 40 : in.Byte()); break;
        case 14:
            craftHost.cursorX = in.Word() % 800;
            craftHost.cursorY = in.Word() % 600;
            // A waiting skill gets the click through the ship's own handler. Otherwise only the
            // formation row lookup is tried.
            if (manager.awaitingTarget)
                ship.PickSkillTargetOnClick();
            else
                manager.PickFormationMember(craftHost.cursorX, craftHost.cursorY);
            break;
        case 15: (void)manager.TakeShotSkill(); break;
        case 16: manager.AfterShot(); break;
        case 17: {
            // The 36 bytes are the length of a confirm request. They are fully random, so the name
            // inside may have no terminator.
            uint8_t body[36];
            for (uint8_t& b : body)
                b = in.Byte();
            manager.StoreConfirmUse(body);
            break;
        }
        case 18: manager.AnswerConfirmUse(in.Byte() % 3); break;
        // After this call owned may point to a deleted skill, so nothing later in the step may use
        // it.
        case 19: if (owned != nullptr) manager.RemoveSkill(owned->unique); break;
        case 20: {
            // A skill another unit used on the own craft.
            CSkillInstance* other = manager.FindReceivedSkillObject(number);
            if (other == nullptr) {
                SkillRecord record = {};
                record.skillNumber = number;
                record.uniqueNumber = unique++;
                // It has no info record, even if the host knows the number. The received map holds
                // it from here on, and nothing in this function deletes it.
                other = new CSkillInstance(record, nullptr, &manager);
                manager.received[number] = other;
            }
            // The user is random, but the target is always 77, the own craft's index.
            other->SetUserAndTarget(in.Word(), 77);
            other->Activate();
            // Listed only if the lookup does not find the number already, so that using it again
            // does not add a second entry.
            if (manager.FindReceivedSkill(number) == nullptr)
                manager.receivedInUse.push_back(other);
            break;
        }
        case 21: {
            CSkillInstance* other = manager.FindReceivedSkillBase(number);
            if (other != nullptr)
                manager.RemoveFromList(other, 1);
            break;
        }
        case 22: manager.CancelOtherChargeSkills(number); break;
        case 23:
            if (manager.pendingSkill != nullptr)
                manager.EndPendingSkill(manager.pendingSkill->number);
            else if (CSkillInstance* confirm = manager.FindConfirmSkill())
                manager.SendConfirmRequest(confirm, in.Long());
            break;
        }
        // The craft's state moves under the skills too.
        switch (in.Byte() % 8) {
        case 0: ship.airborne = !ship.airborne; break;
        case 1: ship.manualStop = in.Byte() & 1; break;
        case 2: ship.specialMoveActive = in.Byte() & 1; break;
        case 3: craftHost.mapKind = in.Byte() % 2 ? 8500 : 0; break;
        // Covers the whole signed 16-bit range, so negative points occur as well.
        case 4: ship.character.sp = static_cast<int16_t>(in.Word()); break;
        default: break;
        }
        // Checked after every step, so a failure points at the action that caused it rather than
        // at a later one.
        CheckManager(manager);
    }
    // Runs the toggle cancellation at least once per input, even if no step chose it, and checks
    // the lists again afterwards.
    manager.CancelToggleSkills();
    CheckManager(manager);
    // The weapons are locals declared after the ship and are destroyed before it, so the ship must
    // let go of them first.
    ship.primaryWeapon = ship.secondaryWeapon = nullptr;
    return 0;
}

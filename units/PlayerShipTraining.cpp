// The training map's sweep: the client itself lands the craft for the first training
// quest and, for the second and third, spawns waves of practice monsters, moves them,
// times the run and reports the grade.
#include "handlers/UnitBodies.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Every wave numbers its monsters from 10001 again, so the numbers stay distinct only because
// RunTrainingSweep spawns a wave when the host counts no monsters.
constexpr uint16_t kFirstPracticeIndex = 10001;
constexpr uint16_t kLastPracticeIndex = 19999;
constexpr float kMonsterStepSeconds = 0.2f;
constexpr uint32_t kSummonColour = 0xFFB4FF;
constexpr uint32_t kCompletedColour = 0xFF00;
constexpr int kLockOnSound = 36;

#pragma pack(push, 1)
// The body goes out as raw bytes, so the packing and the 20-byte size (4 + 4 + 12) are part of the
// message format.
struct QuestSuccessBody {
    uint32_t questNumber;
    uint32_t grade;
    uint8_t zero[12];
};
#pragma pack(pop)
static_assert(sizeof(QuestSuccessBody) == 20, "QuestSuccessBody size");

// Truncates towards zero and saturates: 40000 becomes 32767, -1.9 becomes -1. The negated first
// test also catches NaN, which ends as -32768; a plain cast of such values would be undefined.
int16_t TrainingShort(float v)
{
    if (!(v > -32768.0f))
        return -32768;
    if (!(v < 32767.0f))
        return 32767;
    return static_cast<int16_t>(v);
}

// Grades run from 10 for the fastest to 13, and each limit belongs to the better grade: with 20,
// 40 and 80, a run of exactly 40 seconds gets 11 and a slightly longer one gets 12.
uint32_t GradeOf(float seconds, float best, float good, float fair)
{
    if (seconds <= best)
        return 10;
    if (seconds <= good)
        return 11;
    if (seconds <= fair)
        return 12;
    return 13;
}

}  // namespace

// Works on the first quest in state 1 and then returns, so one call serves at most one quest.
// Waves are paced by the monster count: the next one is spawned only once the host holds no
// monsters, and a wave without placement records is passed over on a following call.
void CPlayerShip::RunTrainingSweep()
{
    if (host == nullptr)
        return;
    const float dt = frameSeconds;
    if (sweepStepTimer > 0.0f)
        sweepStepTimer -= dt;
    // Moves all monsters together when the step timer has run out. Frames in between leave them
    // where they are.
    auto monsterStep = [this] {
        if (sweepStepTimer > 0.0f)
            return;
        for (size_t i = 0; i < host->MonsterCount(); ++i) {
            CMonsterUnit* monster = host->MonsterAt(i);
            if (monster == nullptr)
                continue;
            const int32_t s = monster->state;
            // The first monster in one of these states becomes the target, and only if there is
            // none yet, so the lock sound plays once per lock and not once per monster.
            if (lockOnTarget == nullptr && (s == 0 || s == 4 || s == 6 || s == 5)) {
                lockOnTarget = monster;
                const Vec3 at = Pos();
                host->PlaySound(kLockOnSound, &at);
            }
            MoveTrainingMonster(monster);
        }
        // The timer restarts at the full interval instead of carrying over the overshoot. With
        // frames of 0.15 s it goes 0.2, 0.05, -0.1, so steps come 0.3 s apart.
        sweepStepTimer = kMonsterStepSeconds;
    };
    uint32_t quest = 0;
    uint8_t state = 0;
    for (int i = 0; host->QuestAt(i, &quest, &state); ++i) {
        if (state != 1)
            continue;
        if (quest == 1) {
            host->ClampMapObjectClocks(-1.0f);
            landingPending = 1;
            return;
        }
        if (quest == 2) {
            // Here the landing approach runs alongside the waves; the third quest instead waits
            // for it to finish.
            if (landingPending && StepLandingApproach(landingKind, dt) == 1)
                landingPending = 0;
            // The clock is held at zero while the wave counter is 1 and starts on the call after
            // wave 1 was spawned, when the counter is already 2.
            sweepRunTime = sweepWave == 1 ? 0.0f : sweepRunTime + dt;
            if (host->MonsterCount() != 0) {
                monsterStep();   // the clocks run while monsters remain
                return;
            }
            host->ClampMapObjectClocks(-1.0f);
            // The counter names the next wave to spawn, so wave 5 is the last one here. The grade
            // falls due once it is cleared and the counter stands at 6.
            if (sweepWave < 6) {
                SpawnTrainingWave(sweepWave);
                ++sweepWave;
            } else {
                EndTrainingQuest(2, GradeOf(sweepRunTime, 20.0f, 40.0f, 80.0f));
            }
            return;
        }
        if (quest == 3) {
            if (landingPending) {
                // Until the approach reports 1 nothing below runs: no wave is spawned and the run
                // time does not advance.
                if (StepLandingApproach(landingKind, dt) != 1)
                    return;
                landingPending = 0;
            }
            // The third quest starts at wave 6 whatever came before.
            if (sweepWave <= 6) {
                sweepWave = 6;
                sweepRunTime = 0.0f;
            } else {
                sweepRunTime += dt;
            }
            if (host->MonsterCount() == 0) {
                // Waves 6 to 19 belong to this quest. The counter becomes 7 as wave 6 is spawned,
                // which starts the clock on the next call.
                if (sweepWave < 20) {
                    SpawnTrainingWave(sweepWave);
                    ++sweepWave;
                } else {
                    EndTrainingQuest(3, GradeOf(sweepRunTime, 60.0f, 90.0f, 120.0f));
                }
            } else {
                monsterStep();
            }
            host->ClampMapObjectClocks(450.0f);
        }
        return;
    }
}

// Returns how many monsters the host accepted, which can be fewer than the wave has records. A
// null host or a missing placement table gives 0.
int CPlayerShip::SpawnTrainingWave(int wave)
{
    size_t count = 0;
    const MonsterPlacementRecord* records = host != nullptr ? host->MonsterPlacements(&count) : nullptr;
    int made = 0;
    for (size_t i = 0; records != nullptr && i < count; ++i) {
        const MonsterPlacementRecord& record = records[i];
        if (record.wave != wave)
            continue;
        // Practice monsters keep to their own index range.
        if (kFirstPracticeIndex + made > kLastPracticeIndex)
            break;
        MonsterUnitInfo info;
        std::memset(&info, 0, sizeof info);
        // Only accepted monsters are counted in made, so the index of a refused one goes to the
        // next record and the numbering has no gaps.
        info.clientIndex = static_cast<uint16_t>(kFirstPracticeIndex + made);
        info.hp = 45;
        info.monsterNumber = record.monsterNumber;
        info.moveType = 0;
        // Cells are 40 units wide and the random part is 0 to 39, so the monster stays in its
        // cell: cellX 3 gives x from 120 to 159.
        info.position[0] = TrainingShort(record.cellX * 40.0f + static_cast<float>(std::rand() % 40));
        info.position[1] = TrainingShort(static_cast<float>(record.height));
        info.position[2] = TrainingShort(record.cellZ * 40.0f + static_cast<float>(std::rand() % 40));
        info.bodyLow = 0x10000;
        info.bodyHigh = 0;
        auto* monster = new CMonsterUnit(info);
        const int32_t turn = (std::rand() % 2) == 0 ? 1 : -1;
        monster->verticalSign = turn;
        monster->lengthwiseSign = turn;
        monster->trainingPattern = record.pattern;
        std::memcpy(monster->placementRecord, &record, sizeof record);
        if (monster->record != nullptr)
            monster->ApplyBodyCondition(0x10000, 0);
        // On success the host holds the monster; on refusal it is still owned here and must be
        // deleted.
        if (!host->AddTrainingMonster(monster)) {
            delete monster;
            continue;
        }
        ++made;
    }
    if (made > 0 && host != nullptr) {
        char text[96];
        std::snprintf(text, sizeof text, "%d number of beat machines has been summoned", made);
        host->AddSystemMessage(text, kSummonColour, 0);
    }
    return made;
}

// Needs a non-null host, which RunTrainingSweep has checked. Besides reporting the grade it sets
// up a new landing approach, which a following third quest completes before its first wave. State
// 2 takes the quest out of the sweep, which acts only on state 1.
void CPlayerShip::EndTrainingQuest(uint32_t quest, uint32_t grade)
{
    QuestSuccessBody body;
    std::memset(&body, 0, sizeof body);
    body.questNumber = quest;
    body.grade = grade;
    host->WriteFieldMessage(T_FC_QUEST_REQUEST_SUCCESS, &body, sizeof body);
    host->AddSystemMessage("Beat sweeping completed", kCompletedColour, 0);
    landingPending = 1;
    if (IsAGear())
        airborne = 1;
    landingSpot = Vec3(2702.0f, 178.0f, 516.5f);
    landingKind = 0;
    landingDirection = Vec3(1.0f, 0.0f, 0.0f);
    host->SetQuestState(quest, 2);
}

// The new position is worked out on a local copy and handed over through OnMonsterMoveOk; only the
// direction and the travel signs are written to the monster here.
void CPlayerShip::MoveTrainingMonster(CMonsterUnit* monster)
{
    if (monster == nullptr)
        return;
    const float t = frameSeconds;
    Vec3 at(monster->position[0], monster->position[1], monster->position[2]);
    // Moves up and down between heights 80 and 250. The sign is kept on the monster, so it holds
    // its course until it passes a limit, and one that starts outside the band is steered back
    // into it. With a spread of 70 the speed is drawn anew each step from 70 to 269 units per
    // second.
    auto bob = [&](int spread) {
        if (at.y >= 250.0f)
            monster->verticalSign = -1;
        else if (at.y <= 80.0f)
            monster->verticalSign = 1;
        at.y += static_cast<float>(monster->verticalSign) * static_cast<float>(std::rand() % 200 + spread) * t;
    };
    // The same scheme along z, turning at 77 and 957.
    auto run = [&](int spread) {
        if (at.z <= 77.0f)
            monster->lengthwiseSign = 1;
        else if (at.z >= 957.0f)
            monster->lengthwiseSign = -1;
        at.z += static_cast<float>(monster->lengthwiseSign) * static_cast<float>(std::rand() % 200 + spread) * t;
    };
    // A monster with another pattern number stays in place but still turns towards the craft and
    // gets its move record.
    switch (monster->trainingPattern) {
    case 1: bob(70); break;
    case 2: run(100); break;
    case 3:
        run(120);
        bob(150);
        break;
    default: break;
    }
    // The monster faces the craft; standing on the craft it keeps its heading.
    const Vec3 previous(monster->direction[0], monster->direction[1], monster->direction[2]);
    const Vec3 facing = Vec3Normalize(Pos() - at, previous);
    for (int i = 0; i < 3; ++i)
        monster->direction[i] = facing[i];
    MonsterMoveInfo move;
    std::memset(&move, 0, sizeof move);
    move.clientIndex = monster->clientIndex;
    for (int i = 0; i < 3; ++i) {
        move.position[i] = TrainingShort(at[i]);
        // The unit vector is carried in thousandths, so a component of 0.5 becomes 500.
        move.forward[i] = TrainingShort(facing[i] * 1000.0f);
    }
    monster->OnMonsterMoveOk(move);
}

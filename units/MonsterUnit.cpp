/*
 * Runs one server-controlled monster from birth to removal. Incoming reports write the pose,
 * health and body condition; ApplyBodyCondition turns condition bits into a state, and Tick acts
 * on that state each frame. Tick copies the pose into motion, lets the state move it, copies it
 * back and lets a running skill path override it, before the world matrix, visibility, shadow and
 * effects are derived from it. A killed monster passes through state 7, or through 2 and 3, and a
 * vanishing one through 15, until alive is cleared and Tick does nothing more. The world may be
 * null, so calls to it are guarded.
 */
#include "units/MonsterUnit.h"

#include "core/app/FrameRequests.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/UnitRules.h"
#include "world/CinemaArchive.h"
#include "world/CinemaTrack.h"
#include "world/SkillEffectList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char kTargetCancelled[] = "2type target cancelled";
// The map object's number is this base plus the monster number, so monster 2001 has placeholder
// 90002001.
const uint32_t kPlaceholderBase = 90000000;
const uint32_t kDeathPath = 1000001;
const uint32_t kTargetCancelledColour = 0xFFB4FF;
// A skill path never takes the monster closer to the ground (or water) than this.
const float kSkillPathGroundClearance = 30.0f;

IUnitWorld* World() { return CUnitObject::world; }

// One-shot poses that carry their own secondary muzzle.
bool IsFiringPose(uint32_t pose)
{
    // The six values are the single bits 21, 23, 25, 27, 29 and 31, compared whole, so two poses
    // set together do not match.
    switch (pose) {
    case 0x200000: case 0x800000: case 0x2000000: case 0x8000000: case 0x20000000: case 0x80000000:
        return true;
    default:
        return false;
    }
}

} // namespace

CMonsterUnit::CMonsterUnit()
{
    objectType = 3;
    unitType = 3;
    direction = Vec3(0.0f, 0.0f, 1.0f);
    SetEnemyFlag(16, 1);
}

// The pose has to be complete before LoadModel, which builds the world matrix from it. The cell is
// only noted here; UpdateCell calls the world once a later position falls into another one.
CMonsterUnit::CMonsterUnit(const MonsterUnitInfo& source) : CMonsterUnit()
{
    info = source;
    clientIndex = info.clientIndex;
    position = movePoint = WireVector(info.position);
    direction = Vec3Normalize(WireVector(info.forward), Vec3(0.0f, 0.0f, 1.0f));
    up = Vec3(0.0f, 1.0f, 0.0f);
    motion.position = motion.reportedPosition = motion.lastPosition = position;
    motion.forward = motion.reportedForward = direction;
    motion.up = up;
    motion.moveTimer = 5.0f;
    // The same clamp as the tick's: a monster outside the map files under an edge cell.
    cellX = UnitGridCell(position.x, World() != nullptr ? World()->GridCellsX() : 0);
    cellZ = UnitGridCell(position.z, World() != nullptr ? World()->GridCellsZ() : 0);
    // The map's placeholder object of this monster hides while the monster exists.
    if (World() != nullptr)
        World()->SetMapPlaceholderShown(this, kPlaceholderBase + info.monsterNumber, position, 0);
    LoadModel();
}

CMonsterUnit::~CMonsterUnit()
{
    // Number 0 belongs to a monster built without server information, which hid no placeholder.
    if (info.monsterNumber != 0 && World() != nullptr)
        World()->SetMapPlaceholderShown(this, kPlaceholderBase + info.monsterNumber, position, 1);
    EndDeathTarget();
    RemoveAllMounts();
    DeleteSkillPath();
}

float CMonsterUnit::ContactRadius() const
{
    // LoadModel takes the radius from the record; 20 units serve while it is not positive.
    return radius > 0.0f ? radius : 20.0f;
}

void CMonsterUnit::UpdateWorldMatrix()
{
    // The scale is multiplied in first, so the rows carry it and side need not have length 1.
    // UpdateGroundShadow normalizes it for that reason.
    worldMatrix = MatMultiply(scaleMatrix, MatObjectWorld(position, direction, up));
    side = Vec3(worldMatrix.m[0][0], worldMatrix.m[0][1], worldMatrix.m[0][2]);
}

// Runs at birth and again from Render when the record turns up late. Without a record the scale is
// 1 and no effect set, radius or name is loaded. The position goes back to the one in info, so a
// caller that reloads a moved monster has to restore it.
void CMonsterUnit::LoadModel()
{
    record = World() != nullptr ? World()->FindMonster(info.monsterNumber) : nullptr;
    const float scale = record != nullptr ? record->scale : 1.0f;
    scaleMatrix = MatIdentity();
    scaleMatrix.m[0][0] = scaleMatrix.m[1][1] = scaleMatrix.m[2][2] = scale;
    UpdateWorldMatrix();
    if (record != nullptr) {
        char name[16];
        // Model 1234 becomes 00001234; even the ten digits of the largest 32-bit number fit the
        // buffer.
        std::snprintf(name, sizeof name, "%08u", record->modelNumber);
        modelNumber = static_cast<int32_t>(record->modelNumber);
        LoadEffectSet(name);
        if (effectSet != nullptr) {
            effectSet->animationMask = MakeMask(0xFFF017C4, 0x3401);
            effectSet->SetWorldMatrix(worldMatrix);
            effectSet->ResetBodyCondition(MakeMask(info.bodyLow, info.bodyHigh));
            const Vec3 muzzle = effectSet->GetEffectPosition(MakeMask(0x200000, 0), "00000001.eff");
            const float xyz[3] = {muzzle.x, muzzle.y, muzzle.z};
            std::memcpy(secondaryAttack.muzzle, xyz, sizeof xyz);
        }
        // The first matching bit wins: 0x2 before 0x4 before 0x8. A monster that is already dead
        // on arrival gets state 8, so its first Tick removes it.
        if (info.bodyLow & 0x2)
            state = 0;
        else if (info.bodyLow & 0x4)
            state = 5;
        else if (info.bodyLow & 0x8)
            state = 8;
        recordByte54 = record->stateValue;
        maxHp = static_cast<float>(record->maxHp);
        radius = static_cast<float>(record->radius);
        const int own = World() != nullptr ? World()->OwnLevel() : 0;
        // The difference is the monster's level minus the own level: 30 against 25 gives 5. The
        // colour must be set before MakeNameTag reads it.
        nameColour = MonsterNameColour(static_cast<int32_t>(record->level) - own,
                                       World() != nullptr && World()->IsTrainingMap(), record->flags);
        MakeNameTag();
    }
    position = movePoint = WireVector(info.position);
    motion.position = position;
}

// The name over the monster in the colour of the level difference; a reload replaces it.
void CMonsterUnit::MakeNameTag()
{
    if (nameTag != nullptr) {
        RemoveChild(nameTag);
        nameTag = nullptr;
    }
    if (record == nullptr || World() == nullptr)
        return;
    // One byte longer than the record's field and zeroed, so a name that fills the field still
    // ends in a zero.
    char name[sizeof record->name + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    nameTag = World()->MakeTextBalloon(this, name, nameColour, 9, 256, 32, 0, 0, 0);
    if (nameTag != nullptr)
        AddChild(nameTag);
}

// The number is stored only after StartSkillPath returns, because TakeSkillPath clears it through
// DeleteSkillPath. If no path starts, it stays 0.
void CMonsterUnit::AttachSkillEffect(uint32_t number)
{
    DeleteSkillPath();
    if (World() != nullptr && World()->StartSkillPath(this, number))
        skillPathNumber = number;
}

// The start pose comes from worldMatrix, not from position and direction, so a caller that wants
// another start has to change the matrix first, as the fall in ApplyBodyCondition does.
bool CMonsterUnit::TakeSkillPath(uint32_t number)
{
    DeleteSkillPath();
    IUnitWorld* w = World();
    if (w == nullptr)
        return false;
    char name[16];
    std::snprintf(name, sizeof name, "%08u", number);
    CCinemaTrack* track = w->CreateCinemaTrack(name, 1);
    if (track == nullptr)
        track = w->CreateCinemaTrack(kDefaultCinemaTrack, 1);
    if (track == nullptr)
        return false;
    // The path starts at the world pose: its translation row, its forward row negated and
    // its up row.
    CinemaKey start;
    start.position = Vec3(worldMatrix.m[3][0], worldMatrix.m[3][1], worldMatrix.m[3][2]);
    start.heading = Vec3(-worldMatrix.m[2][0], -worldMatrix.m[2][1], -worldMatrix.m[2][2]);
    start.up = Vec3(worldMatrix.m[1][0], worldMatrix.m[1][1], worldMatrix.m[1][2]);
    start.speed = 100.0f;
    start.turnFactor = 1.0f;
    track->Start(start, 1);
    skillPath = track;
    return true;
}

// May be called without a path. moveMode is left alone; TickSkillPath sets it itself when a path
// ends.
void CMonsterUnit::DeleteSkillPath()
{
    delete skillPath;
    skillPath = nullptr;
    skillPathNumber = 0;
}

// Needs a path: both callers test skillPath first. The key is read after the step, so the step
// that ends the path still yields a pose.
bool CMonsterUnit::FollowSkillPath(float dt, Vec3* pos, Vec3* forward, Vec3* upVector)
{
    skillPath->dt = dt;
    const int ended = skillPath->Tick();
    CinemaKey key;
    skillPath->GetCurrentKey(&key);
    *pos = key.position;
    *forward = key.heading;
    *upVector = key.up;
    return ended != 0;
}

// Runs after the state has moved the monster and overrides that movement. Mode 2 leaves the pose
// to the state; mode 3 writes the held pose again each frame, so that motion cannot carry the
// monster away.
void CMonsterUnit::TickSkillPath(float dt)
{
    if (moveMode == 2)
        return;
    if (moveMode == 3) {
        position = restPosition;
        direction = restForward;
        up = restUp;
        return;
    }
    if (skillPath == nullptr)
        return;
    const bool ended = FollowSkillPath(dt, &position, &direction, &up);
    if (IUnitWorld* w = World()) {
        // Where the position is blocked the water level counts instead of the ground. With ground
        // at 100, a path point at y 110 is lifted to 130.
        const float ground = w->IsPositionBlocked(position) ? w->WaterLevel() : w->GroundHeightAt(position);
        if (position.y < ground + kSkillPathGroundClearance)
            position.y = ground + kSkillPathGroundClearance;
    }
    motion.position = position;
    motion.forward = direction;
    motion.up = up;
    if (!ended)
        return;
    // The mode set below makes later calls return before this point, so the end is reported once
    // per path.
    SendSkillPathEnd();
    restPosition = position;
    restForward = direction;
    restUp = up;
    moveMode = 3;
    motion.bank = 0.0f;
    DeleteSkillPath();
}

// T_FC_MONSTER_SKILL_END_SKILL: the monster index, its position and its forward vector
// times 1000, each a 16-bit wire field.
void CMonsterUnit::SendSkillPathEnd()
{
    if (World() == nullptr)
        return;
    // Two bytes of index and six 16-bit fields make 14, with the fields starting at offset 2. A
    // forward component of 0.5 goes out as 500.
    uint8_t body[14];
    const int16_t fields[6] = {TruncateToWire16(position.x),          TruncateToWire16(position.y),
                               TruncateToWire16(position.z),          TruncateToWire16(direction.x * 1000.0f),
                               TruncateToWire16(direction.y * 1000.0f), TruncateToWire16(direction.z * 1000.0f)};
    std::memcpy(body, &clientIndex, 2);
    std::memcpy(body + 2, fields, sizeof fields);
    World()->SendField(T_FC_MONSTER_SKILL_END_SKILL, body, sizeof body);
}

void CMonsterUnit::UpdateGroundShadow()
{
    IUnitWorld* w = World();
    if (w == nullptr || !w->MapHasTerrain()) {
        shadowVisible = 0;
        return;
    }
    // The corners run round the centre in order, each one radius along both axes, so a radius of
    // 10 gives a square 20 units wide. Every corner then gets its own height, which lets the
    // shadow follow a slope.
    const Vec3 s = Vec3Normalize(side, Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 f = direction;
    const float r = radius;
    const Vec3 offsets[4] = {(s + f) * r, (f - s) * r, (s + f) * -r, (f - s) * -r};
    for (int k = 0; k < 4; ++k) {
        Vec3 corner = position + offsets[k];
        float ground = w->GroundHeightAt(corner);
        if (w->IsPositionBlocked(corner) && ground < w->WaterLevel())
            ground = w->WaterLevel();
        corner.y = ground;
        shadowCorners[k] = corner;
    }
    WriteShadowQuad(shadowCorners);
}

// Uses the default jump limit of 250. The position may jump here, but direction is not copied
// back: Tick turns it towards the reported forward.
void CMonsterUnit::ApplyMove(const Vec3& reported, const Vec3& reportedForward)
{
    motion.position = position;
    motion.forward = direction;
    const bool moving = state == 0 || state == 5;
    const bool freeze = (MaskLow(GetBodyCondition()) & 0x10000) != 0;
    motion.ApplyReport(reported, reportedForward, moving, freeze);
    position = motion.position;
    up = motion.up;
}

void CMonsterUnit::OnMonsterMoveOk(const MonsterMoveInfo& move)
{
    // Even a report that is ignored below counts as a sign of life, so a monster on a skill path
    // is not removed for silence.
    motion.moveTimer = 5.0f;
    if (moveMode != 2)
        return;
    const Vec3 reported = WireVector(move.position);
    const Vec3 reportedForward = WireVector(move.forward);
    if (info.moveType == 8) {
        // Everything snaps to the report.
        motion.reportedPosition = motion.position = position = reported;
        direction = motion.forward = motion.reportedForward = Vec3Normalize(reportedForward, direction);
        up = motion.up = Vec3(0.0f, 1.0f, 0.0f);
        // With no velocity left, StepMoving keeps the monster on the reported spot until the next
        // report.
        motion.moveVelocity = Vec3();
        motion.forwardTurnRate = Vec3();
        return;
    }
    if (state != 0 && state != 5)
        return;
    motion.position = position;
    motion.forward = direction;
    const bool freeze = (MaskLow(GetBodyCondition()) & 0x10000) != 0;
    const Vec3 before = motion.position;
    // The timer was just refilled, so only distance can cause a jump here: 1.5 times the gap must
    // exceed 500, which means a gap above about 333 units.
    motion.ApplyReport(reported, reportedForward, true, freeze, 500.0f);
    if (!(motion.position.x == before.x && motion.position.y == before.y && motion.position.z == before.z))
        motion.forward = motion.reportedForward;   // a jump takes the forward at once
    if (state == 5) {
        motion.up = TerrainNormalAt(motion.position);
        // Taking away the part along up leaves the forward in the terrain plane, so the later turn
        // aims along the slope. If nothing remains, the unprojected forward stays.
        motion.reportedForward = Vec3Normalize(
            motion.reportedForward - motion.up * Vec3Dot(motion.reportedForward, motion.up), motion.reportedForward);
        motion.forwardTurnRate = motion.reportedForward - motion.forward;
    }
    position = motion.position;
    direction = motion.forward;
    up = motion.up;
}

void CMonsterUnit::OnBodyConditionChanged(uint32_t low, uint32_t high)
{
    // Killed (low 0x8) or vanishing (high 0x1): nothing aims at the monster any longer.
    const bool newlyDead = ((low & 0x8) && !(info.bodyLow & 0x8)) || ((high & 0x1) && !(info.bodyHigh & 0x1));
    // The comparison above needs the old bits in info, so it has to come before ApplyBodyCondition
    // overwrites them.
    if (newlyDead && World() != nullptr) {
        World()->ForgetLockOn(this);
        ReleaseShotsAimedAtSelf();
    }
    const uint32_t pose = low & 0xFFF00000;
    if (effectSet != nullptr && IsFiringPose(pose)) {
        // The effect position is in model space; negating x mirrors it to the other side for the
        // launcher. Both points use the world matrix as last computed.
        const Vec3 s = effectSet->GetEffectPosition(MakeMask(pose, 0), "00000001.eff");
        secondaryMuzzle = Vec3TransformCoord(s, worldMatrix);
        secondaryLauncher = Vec3TransformCoord(Vec3(-s.x, s.y, s.z), worldMatrix);
    }
    ApplyBodyCondition(low, high);
}

// Stores the bits as received and edits only its own copies for the effect set. Without an effect
// set the state does not change. 0x2 is tested before 0x4, and both before the killed bit 0x8. The
// killed and vanishing branches return with masks of their own, so the shared change at the end
// does not replace them.
void CMonsterUnit::ApplyBodyCondition(uint32_t low, uint32_t high)
{
    info.bodyLow = low;
    info.bodyHigh = high;
    if (effectSet == nullptr)
        return;
    const BodyConditionMask shown = effectSet->mask;
    if (low & 0x2) {
        state = 0;
        low &= ~0x2u;
        // If 0x200 is showing and the new condition lacks it, 0x400 is set and a group of other
        // bits is cleared along with it.
        if ((MaskLow(shown) & 0x200) && !(low & 0x200)) {
            low = (low & 0xFFFEEC21) | 0x400;
            high &= 0xFFF8CBFE;
        }
    } else if (low & 0x4) {
        state = 5;
    } else if ((low & 0x8) && !(MaskLow(shown) & 0x8)) {
        ReleaseShotsAimedAtSelf();
        // A kill that comes with 0x1000 goes straight to state 7; without it the fall begins in
        // state 2.
        if (low & 0x1000) {
            effectSet->ChangeBodyCondition(MakeMask((low & 0xFFFEF821) | 0x1000, high & 0xFFF8CBFE));
            state = 7;
        } else {
            effectSet->ChangeBodyCondition(MakeMask((low & 0xFFFEF821) | 0x9000, high & 0xFFF8CBFE));
            state = 2;
            // The fall starts level, on the death path when there is one.
            worldMatrix.m[1][0] = 0.0f;
            worldMatrix.m[1][1] = 1.0f;
            worldMatrix.m[1][2] = 0.0f;
            worldMatrix.m[2][1] = 0.0f;
            AttachSkillEffect(kDeathPath);
        }
        return;
    } else if ((high & 0x1) && !(MaskHigh(shown) & 0x1)) {
        effectSet->ChangeBodyCondition(MakeMask(low & 0xFFFEE821, (high & 0xFFF8CBFF) | 1));
        state = 15;
        return;
    }
    if (info.moveType >= 8 && info.moveType <= 10)
        effectSet->ChangeBodyCondition(MakeMask(low, high));
    else
        effectSet->RestartBodyCondition(MakeMask(low, high));
}

Vec3 CMonsterUnit::TerrainNormalAt(const Vec3& point) const
{
    Vec3 normal(0.0f, 1.0f, 0.0f);
    if (World() != nullptr && World()->TerrainNormalAt(point, &normal))
        return Vec3Normalize(normal, Vec3(0.0f, 1.0f, 0.0f));
    return Vec3(0.0f, 1.0f, 0.0f);
}

void CMonsterUnit::SetHp(int32_t hp)
{
    // Negative health is stored as 0. Without a record there is no maximum to measure it against,
    // so the damage bits stay as they are.
    info.hp = hp < 0 ? 0 : hp;
    if (record == nullptr)
        return;
    const uint32_t bits = MonsterDamageBitsForHp(info.hp, maxHp);
    SetDamageBits(bits, 0);
}

// Tick calls this in every frame of several dying states; clearing the pointer makes the message
// appear once. The effect is only marked as no longer alive, not deleted here.
void CMonsterUnit::EndDeathTarget()
{
    if (deathTargetEffect == nullptr)
        return;
    deathTargetEffect->alive = 0;
    deathTargetEffect = nullptr;
    if (World() != nullptr)
        World()->AddMessage(kTargetCancelled, kTargetCancelledColour);
}

void CMonsterUnit::UpdateCell()
{
    const int x = UnitGridCell(position.x, World() != nullptr ? World()->GridCellsX() : 0);
    const int z = UnitGridCell(position.z, World() != nullptr ? World()->GridCellsZ() : 0);
    if (x == cellX && z == cellZ)
        return;
    // Stored before the call, so the monster already holds its new cell when the world is told.
    cellX = x;
    cellZ = z;
    if (World() != nullptr)
        World()->MoveUnitToCell(this);
}

// fadeValue starts at 2 and the colour darkens only below 1, so the first half of a fade shows no
// change. Rate 2 takes 1 second in all, rate 0.5 takes 4.
void CMonsterUnit::Fade(float rate, float dt)
{
    fadeValue -= rate * dt;
    if (fadeValue < 1.0f) {
        const float f = fadeValue > 0.0f ? fadeValue : 0.0f;
        material[0] = material[1] = material[2] = f;
        material[3] = 1.0f;
    }
}

void CMonsterUnit::UpdateAnimation(float dt)
{
    if (effectSet == nullptr) {
        // Without an effect set a plain counter runs: 70 frames at 20 a second, starting over
        // about every 3.5 seconds.
        animationFrame += 20.0f * dt;
        if (animationFrame >= 70.0f)
            animationFrame = 0.0f;
        return;
    }
    animationFrame = GetAnimationTime();
    const uint32_t oneShot = info.bodyLow & 0xFFF00000;
    // The upper 12 bits hold one-shot poses. Once the animation time equals the length they are
    // dropped, and the remaining bits are applied again.
    if (oneShot != 0 && GetAnimationLength() == animationFrame)
        ApplyBodyCondition(info.bodyLow & ~oneShot, info.bodyHigh);
}

void CMonsterUnit::Tick()
{
    if (!alive)
        return;
    IUnitWorld* w = World();
    const float dt = w != nullptr ? w->FrameTime() : 0.0f;
    if (skillEffects != nullptr)
        skillEffects->Tick(dt);
    underWater = 0;
    // Reports and skill paths write the monster's own pose, so motion is brought in line with it
    // before it steps.
    motion.position = position;
    motion.forward = direction;
    motion.up = up;
    // In states 7 and 2 the timer stands still, so silence cannot cut a death short there. In
    // other states 5 seconds without a report lead to state 8, which the switch below handles in
    // this same frame.
    if (state != 7 && state != 2 && motion.StepTimer(dt))
        state = 8;

    switch (state) {
    case 0:
    case 5: {
        TickAttacks(dt, true);
        // 0xAAA00000 gathers the six pose bits that IsFiringPose lists; while one is set the
        // monster faces the reported forward at once instead of turning gradually.
        const bool snap = (MaskLow(GetBodyCondition()) & 0xAAA00000) != 0;
        const bool level = state == 5 || info.moveType == 8 || info.moveType == 9;
        motion.StepMoving(dt, snap, level);
        // StepMoving leaves a level pose with up at (0, 1, 0), so the slope can only be applied
        // after it.
        if (state == 5) {
            // On the ground: up follows the terrain, forward lies in its plane.
            motion.up = TerrainNormalAt(motion.position);
            motion.forward = Vec3Normalize(motion.forward - motion.up * Vec3Dot(motion.forward, motion.up),
                                           motion.forward);
        }
        break;
    }
    case 7:
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        if (effectSet != nullptr && !(MaskLow(effectSet->mask) & 0x1000))
            ApplyBodyCondition(info.bodyLow | 0x1000, info.bodyHigh);
        // From a fadeValue of 2 this takes 1 second, or half a second on the training map. State 8
        // then removes the monster in the next frame.
        Fade(w != nullptr && w->IsTrainingMap() ? 4.0f : 2.0f, dt);
        if (fadeValue <= 0.0f)
            state = 8;
        break;
    case 8:
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        alive = 0;
        // Leaves before the visibility and shadow steps, so a removed monster is not listed for
        // drawing again.
        return;
    case 2:
        // Coming within the contact radius of the ground counts as landing. State 3 is set by hand
        // because ApplyBodyCondition picks no state for 0x1000 alone.
        if (groundCheck && w != nullptr &&
            motion.position.y < w->GroundHeightAt(motion.position) + ContactRadius()) {
            ApplyBodyCondition(0x1000, 0);
            state = 3;
            DeleteSkillPath();
        } else if (skillPath != nullptr && moveMode == 2) {
            // The fall follows the death path (a running skill path steps in TickSkillPath).
            FollowSkillPath(dt, &motion.position, &motion.forward, &motion.up);
        } else if (skillPath == nullptr) {
            // Without a skill path the monster drops: pushed back, then falling faster.
            fallTime += dt;
            // fallTime starts at -1, so the monster first rises while it is pushed back: at -0.5
            // it goes back at 60 and up at 20 units a second. From 0 it sinks, and at 1 the push
            // ends and it falls at 40.
            if (1.0f - fallTime > 0.0f)
                motion.position = motion.position - motion.forward * ((1.0f - fallTime) * 40.0f * dt);
            motion.position.y -= fallTime * 40.0f * dt;
        }
        break;
    case 3:
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        // The silence timer runs again in this state, so it can end the fade early if no report
        // refills it.
        Fade(0.5f, dt);
        if (fadeValue <= 0.0f) {
            alive = 0;
            return;
        }
        break;
    case 15:
        EndDeathTarget();
        if (w != nullptr)
            w->ForgetLockOn(this);
        if (effectSet != nullptr && !(MaskHigh(effectSet->mask) & 0x1))
            ApplyBodyCondition(info.bodyLow, info.bodyHigh | 0x1);
        // Vanishing lasts as long as effects are running; without an effect set the monster goes
        // at once.
        if (effectSet == nullptr || !effectSet->HasRunningEffects()) {
            alive = 0;
            return;
        }
        break;
    default:
        break;
    }
    position = motion.position;
    direction = motion.forward;
    up = motion.up;
    if (w != nullptr && w->IsPositionBlocked(position) && position.y < w->WaterLevel())
        underWater = 1;

    if (hitFlash && (state == 0 || state == 5)) {
        // A flash lasts a third of a second: the clock runs from 1 down at 3 per second and is
        // refilled for the next hit.
        hitFlashClock -= 3.0f * dt;
        if (hitFlashClock < 0.0f) {
            hitFlashClock = 1.0f;
            hitFlash = 0;
        }
    }
    // Has to follow the copy back from motion, which would otherwise overwrite the path's pose,
    // and to precede the world matrix, which is built from the final pose.
    TickSkillPath(dt);
    UpdateWorldMatrix();
    if (w != nullptr && !w->WorldToScreen(position, &screenX, &screenY, &screenDepth))
        screenX = screenY = screenDepth = 0.0f;
    if (w != nullptr) {
        nearOwnCraft = groundCheck && Vec3Length(position - w->OwnPosition()) < ContactRadius() + 20.0f ? 1 : 0;
        if (nearOwnCraft)
            w->CountNearOwnCraft(true);
        cameraDistance = Vec3Length(position - w->CameraPosition());
        if (w->InViewFrustum(position, ContactRadius())) {
            w->AddVisibleUnit(this);
            const float d = cameraDistance;
            // Only a monster in view gets a new level: at 250 units it is 2, from 330 units on it
            // is 5.
            levelOfDetail = d < 150.0f ? 0 : d < 200.0f ? 1 : d < 290.0f ? 2 : d < 310.0f ? 3 : d < 330.0f ? 4 : 5;
        }
        // The ground shadow: on the water level over water, else on the ground the camera sees.
        if (groundCheck && alive) {
            const float level =
                w->IsPositionBlocked(position) ? w->WaterLevel() : w->CameraGroundHeight(position);
            shadowVisible = 0;
            const Vec3 ground(position.x, level, position.z);
            const int shadowWord = w->ShadowOption();
            // An option value of 3 shows shadows up to about 333 units from the camera; 0 shows
            // none.
            if (shadowWord > 0 && w->InViewFrustum(ground, radius) &&
                Vec3Length(ground - w->CameraPosition()) < static_cast<float>(shadowWord) * 111.111115f) {
                // Must be set before UpdateGroundShadow, which takes it back on a map without
                // terrain.
                shadowVisible = 1;
                w->AddShadowUnit(this);
                UpdateGroundShadow();
            }
        }
    }
    // A monster sunk below the ground by more than its radius cannot stay the lock-on
    // target, and casts no shadow.
    if (w != nullptr && !w->IsTrainingMap()) {
        const float bound = record != nullptr ? static_cast<float>(record->radius) : 20.0f;
        if (position.y < w->GroundHeightAt(position) - bound && w->OwnLockOnTarget() == this) {
            w->ForgetLockOn(this);
            shadowVisible = 0;
        }
    }
    // The training map marks the own craft's candidate target.
    if (w != nullptr && w->IsTrainingMap() && effectSet != nullptr) {
        const bool marked = (MaskLow(effectSet->mask) & 0x4000000) != 0;
        // Testing the shown bit keeps the mark from being applied again every frame. When the
        // target changes, 0x8000000 is applied to the monster that still shows it.
        if (w->OwnCandidateTarget() == this) {
            if (!marked)
                ApplyBodyCondition(0x4000000, 0);
        } else if (marked) {
            ApplyBodyCondition(0x8000000, 0);
        }
    }
    CNodeBase::Tick();
    if (effectSet != nullptr) {
        // The effect set needs this frame's matrix before it steps, and the animation time is read
        // only after that step.
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
    UpdateAnimation(dt);
    UpdateCell();
    // Clamped before narrowing to a byte: 300 becomes 255 and -5 becomes 0 instead of wrapping.
    opacity = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
}

// Looks for a missing record in each frame until it arrives. The monster itself is drawn only
// while alive and with a world, but its children are rendered in either case.
void CMonsterUnit::Render()
{
    // A record that arrived since birth gives the monster its model now; while it is
    // still missing the monster keeps its pose (a reload would put it back at birth).
    if (record == nullptr && World() != nullptr && World()->FindMonster(info.monsterNumber) != nullptr) {
        const Vec3 keep = position;
        LoadModel();
        position = motion.position = keep;
    }
    IUnitWorld* w = World();
    if (w != nullptr && alive) {
        // Where the own craft's lamp lights the way (its radar worn, at night or over a map
        // without ground) it lights a monster with its record too; after the monster only
        // the sun's light stays on.
        const bool lit = record != nullptr;
        if (lit)
            w->LightUnit(w->OwnRadarWorn() && (w->IsNight() || !w->MapHasTerrain()));
        w->DrawUnit(this);
        if (lit)
            w->LightUnit(false);
    }
    CNodeBase::Render();
}

/*
 * Runs a dropped mine from its flight to its burst, driven by mineState: 0 armed, 7 homing, 8
 * bursting. TickArmed flies the mine to its landing point and, on the client that owns it, looks
 * for a victim and reports it. The mine stays armed until OnMineAttackOk names the victim;
 * TickHoming then chases that unit or its dummy, bursts and, for an own mine, reports the hit.
 * Other clients run the same movement but send nothing. Units are kept by index and resolved anew
 * each Tick, with the own craft handled by the targetIsOwnCraft flag.
 */
#include "units/FieldDropObject.h"

#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "units/FieldItemObject.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const float kMaxOwnerDistance = 1000.0f;
const uint32_t kArmedLook = 0x40000;
const uint32_t kHomingLook = 0x2000;
const uint32_t kExplosionLook = 0x80000;

IUnitWorld* World() { return CUnitObject::world; }

// The unit states in which a mine may be triggered by a unit; other states are passed over.
bool Hittable(int32_t state) { return state == 0 || state == 4 || state == 5 || state == 6; }

int16_t Wire16(float v)
{
    // Written as a negation so that NaN lands here too and becomes 0. Clamping comes before the
    // cast because converting an out-of-range float is undefined: 40000 gives 32767, -40000 gives
    // -32768, and 12.9 is cut to 12.
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    if (v > 32767.0f)
        return 32767;
    return static_cast<int16_t>(v);
}

} // namespace

CFieldDropObject::CFieldDropObject(const MineDropBody& body, const UnitMaps& maps) : m_maps(maps)
{
    landingPoint = WireVector(body.landing);
    // Stays the start when the owner cannot be found, which makes the flight distance 0 and lands
    // the mine on its first armed tick.
    startPoint = landingPoint;
    IUnitWorld* w = World();
    if (w != nullptr && body.ownerIndex == w->OwnClientIndex()) {
        ownedByOwnCraft = true;
        startPoint = w->OwnPosition();
        ownerIndex = body.ownerIndex;
        // Characters are searched before monsters. The index is stored only when a unit was found,
        // so an unknown target leaves the mine free to look for any victim.
        if (body.targetIndex != 0) {
            if (COtherCharacter* c = m_maps.FindCharacter(body.targetIndex))
                target = c;
            else if (CMonsterUnit* m = m_maps.FindMonster(body.targetIndex))
                target = m;
            if (target != nullptr)
                targetIndex = body.targetIndex;
        }
    } else {
        ownerIndex = body.ownerIndex;
        // Indices below 10000 belong to characters, the rest to monsters; OwnerPresent and
        // ResolveTarget split them the same way.
        CUnitObject* found = body.ownerIndex < 10000
                                 ? static_cast<CUnitObject*>(m_maps.FindCharacter(body.ownerIndex))
                                 : static_cast<CUnitObject*>(m_maps.FindMonster(body.ownerIndex));
        if (found != nullptr)
            startPoint = found->position;
        // A mine of another unit aimed at the own craft: the own craft answers.
        CObject3D* const keptOwner = owner;
        // The found unit stands in as owner for this one call and is then taken out again, since
        // the mine keeps no pointer to its owner.
        owner = found;
        NoteAttackOnOwnShip(w != nullptr && body.targetIndex != 0 && body.targetIndex == w->OwnClientIndex());
        owner = keptOwner;
    }
    position = startPoint;
    uniqueNumber = body.uniqueNumber;
    flightDistance = Vec3Length(landingPoint - startPoint);
    // A mine dropped where its owner stands faces (0, 0, 1).
    direction = Vec3Normalize(landingPoint - startPoint, Vec3(0.0f, 0.0f, 1.0f));
    up = Vec3(0.0f, 1.0f, 0.0f);
    Init(body.weaponItemNumber);
}

CFieldDropObject::CFieldDropObject(uint32_t unique, uint32_t itemNumber, const Vec3& at, const UnitMaps& maps)
    : m_maps(maps)
{
    // A mine that already lies in the field: start, landing point and position are the same and
    // landed is set, so TickArmed does not move it.
    position = startPoint = landingPoint = at;
    landed = 1;
    uniqueNumber = unique;
    direction = Vec3(0.0f, 0.0f, 1.0f);
    up = Vec3(0.0f, 1.0f, 0.0f);
    Init(itemNumber);
}

// Both constructors call this last, because the grid cells are worked out from the position they
// set.
void CFieldDropObject::Init(uint32_t itemNumber)
{
    objectType = 8;
    mineState = 0;
    speed = 100.0f;
    screenMargin = 5.0f;
    lifetime = 30.0f;
    IUnitWorld* w = World();
    // Without a weapon record the mine still exists, but it loads no effect set and its reaction
    // range is not worked out.
    weapon = w != nullptr && itemNumber != 0 ? w->FindItem(itemNumber) : nullptr;
    if (weapon != nullptr) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u", weapon->modelNumber);
        LoadEffectSet(name);
        // The range the own craft's modifiers give the weapon (the owning client is the one
        // that decides when the mine triggers).
        const CUnitObject* own = w->OwnCraft();
        reactionRange = static_cast<float>(CalcReactionRange(*weapon, own != nullptr ? own->paramFactor : ParamFactor{}));
    }
    SetLook(kArmedLook);
    cellX = UnitGridCell(position.x, w != nullptr ? w->GridCellsX() : 0);
    cellZ = UnitGridCell(position.z, w != nullptr ? w->GridCellsZ() : 0);
}

CFieldDropObject::~CFieldDropObject()
{
    // The world is told before an own mine goes, so that it does not keep a pointer to a deleted
    // object.
    if (ownedByOwnCraft && World() != nullptr)
        World()->ForgetOwnMine(this);
}

void CFieldDropObject::SetLook(uint32_t low)
{
    conditionMask = MakeMask(low, 0);
    SetBodyCondition(conditionMask);
}

// Owner and target are looked up by index every time: a unit the scene deleted is never
// reached through a kept pointer.
bool CFieldDropObject::OwnerPresent() const
{
    // The own craft is not looked up in the maps, so an own mine counts its owner as present.
    if (ownedByOwnCraft)
        return true;
    return ownerIndex < 10000 ? m_maps.FindCharacter(ownerIndex) != nullptr
                              : m_maps.FindMonster(ownerIndex) != nullptr;
}

void CFieldDropObject::ResolveTarget()
{
    target = nullptr;
    // A mine homing on the own craft keeps target null; TargetPosition and TickHoming reach the
    // craft through the world instead.
    if (targetIndex == 0 || targetIsOwnCraft)
        return;
    if (targetIndex < 10000)
        target = m_maps.FindCharacter(targetIndex);
    else
        target = m_maps.FindMonster(targetIndex);
}

bool CFieldDropObject::IsOwnMine() const
{
    return ownedByOwnCraft && World() != nullptr && ownerIndex == World()->OwnClientIndex();
}

void CFieldDropObject::SendDeleteDropItem()
{
    // Only the owning client reports the removal, so that the other clients showing this mine do
    // not repeat it.
    if (!IsOwnMine())
        return;
    MineDeleteMessage message = {};
    message.type = T_FC_ITEM_DELETE_DROP_ITEM;
    message.uniqueNumber = uniqueNumber;
    message.position[0] = Wire16(position.x);
    message.position[1] = Wire16(position.y);
    message.position[2] = Wire16(position.z);
    // SendField takes the type as its own argument, so the body starts after the two type bytes
    // and is two bytes shorter.
    World()->SendField(T_FC_ITEM_DELETE_DROP_ITEM, reinterpret_cast<const uint8_t*>(&message) + 2,
                       static_cast<int>(sizeof message - 2));
    // Cleared only after the message has copied it; from here a search for the old number misses
    // this mine.
    uniqueNumber = 0xFFFFFFFF;
}

void CFieldDropObject::SendMineAttack(uint16_t victim, const Vec3& at, uint32_t dummy)
{
    if (World() == nullptr)
        return;
    // The number is kept here, unlike in SendMineAttackFind, so the mine can still be found by it
    // when the answer arrives.
    MineAttackBody body = {uniqueNumber, {Wire16(at.x), Wire16(at.y), Wire16(at.z)}, victim, dummy};
    World()->SendField(T_FC_BATTLE_MINE_ATTACK, &body, sizeof body);
}

void CFieldDropObject::SendMineAttackFind(uint16_t victim, const Vec3& at, uint32_t dummy)
{
    if (World() == nullptr)
        return;
    MineAttackBody body = {uniqueNumber, {Wire16(at.x), Wire16(at.y), Wire16(at.z)}, victim, dummy};
    World()->SendField(T_FC_BATTLE_MINE_ATTACK_FIND, &body, sizeof body);
    // The find report is the mine's last, so its number is given up once the body has been sent.
    uniqueNumber = 0xFFFFFFFF;
}

void CFieldDropObject::OnMineAttackOk(const MineAttackBody& body)
{
    // A mine already homing or bursting ignores a second answer and keeps its first victim.
    if (mineState != 0)
        return;
    IUnitWorld* w = World();
    const uint16_t victim = body.victimIndex;
    target = nullptr;
    targetIsOwnCraft = false;
    // Victims 50 to 9999 are characters, and others are looked up as monsters. An unknown
    // character leaves the mine armed, and the next Tick resolves the old targetIndex again; an
    // unknown monster ends the mine.
    if (victim >= 50 && victim <= 9999) {
        if (w != nullptr && victim == w->OwnClientIndex()) {
            targetIsOwnCraft = true;
        } else {
            COtherCharacter* c = m_maps.FindCharacter(victim);
            if (c == nullptr)
                return;
            target = c;
        }
    } else {
        CMonsterUnit* m = m_maps.FindMonster(victim);
        if (m == nullptr) {
            alive = 0;
            return;
        }
        target = m;
    }
    targetIndex = victim;
    dummyIndex = body.dummyIndex;
    // Set last, so homing starts only with the victim and dummy in place.
    mineState = 7;
}

Vec3 CFieldDropObject::TargetPosition() const
{
    if (targetIsOwnCraft)
        return World() != nullptr ? World()->OwnPosition() : position;
    // With no target the mine's own position is returned.
    return target != nullptr ? target->position : position;
}

uint16_t CFieldDropObject::TargetIndexForReport() const
{
    const CUnitObject* unit = static_cast<const CUnitObject*>(target);
    // The own craft is not held in target, so it gives 0, which TickHoming takes as nothing to
    // report.
    if (unit == nullptr)
        return 0;
    if (unit->unitType == 2 || unit->unitType == 0)
        return static_cast<const COtherCharacter*>(unit)->clientIndex;
    if (unit->unitType == 3)
        return static_cast<const CMonsterUnit*>(unit)->clientIndex;
    return 0;
}

void CFieldDropObject::FindVictim()
{
    IUnitWorld* w = World();
    const Vec3 own = w->OwnPosition();
    auto inReach = [&](const Vec3& p) {
        const float d = Vec3Length(p - position);
        // The unit must be near the mine and also within 1000 of the own craft. With a reaction
        // range of 150, a mine 900 away from the craft ignores a unit 140 farther out on the same
        // line, since that one is 1040 away.
        return d <= reactionRange && d <= kMaxOwnerDistance && Vec3Length(p - own) <= kMaxOwnerDistance;
    };
    // Characters are considered only while the own craft has enemy flags itself; monsters below
    // are tried regardless.
    if (w->OwnEnemyFlags() != 0 && m_maps.characters != nullptr) {
        for (auto& entry : *m_maps.characters) {
            COtherCharacter* c = entry.second;
            if (c == nullptr || !Hittable(c->state) || !inReach(c->position))
                continue;
            // Flag values 0 and 16 do not make an enemy. Such a character can still trigger the
            // mine when it is the locked target and may be attacked.
            const bool enemy = c->enemyFlags != 0 && c->enemyFlags != 16;
            const bool lockedAndAttackable = w->OwnLockOnTarget() == c && w->IsCharacterAttackable(c);
            if (!enemy && !lockedAndAttackable)
                continue;
            landed = 1;
            // A character with a decoy dummy is reported with it: the mine goes for the dummy.
            const CFieldItemObject* dummy = w->FindFieldItemOfOwner(c);
            if (dummy != nullptr)
                SendMineAttack(c->clientIndex, dummy->position, dummy->uniqueNumber);
            else
                SendMineAttack(c->clientIndex, c->position, 0);
            // The mine stays armed until the answer comes, so this pause keeps it from sending the
            // same report every frame.
            triggerCooldown = 2.0f;
            // The first match in map order is taken, not the nearest, and one search sends at most
            // one report.
            return;
        }
    }
    if (m_maps.monsters != nullptr) {
        for (auto& entry : *m_maps.monsters) {
            CMonsterUnit* m = entry.second;
            if (m == nullptr || !Hittable(m->state) || !inReach(m->position))
                continue;
            landed = 1;
            SendMineAttack(m->clientIndex, m->position, 0);
            triggerCooldown = 2.0f;
            return;
        }
    }
}

void CFieldDropObject::TickArmed(float dt)
{
    // Counts until just below zero and then stops, which is why the trigger tests for less than
    // zero.
    if (triggerCooldown >= 0.0f)
        triggerCooldown -= dt;
    if (!(MaskLow(conditionMask) & kArmedLook))
        SetLook(kArmedLook);
    if (!landed) {
        MoveStep(0, dt);
        // Measured from the start, so a long frame may carry the mine slightly past its landing
        // point; it is not pulled back.
        if (Vec3Length(position - startPoint) >= flightDistance) {
            landed = 1;
            // Turns the mine a little about its up axis on landing: a frame of 0.02 seconds gives
            // 0.01 radians.
            direction = Vec3Normalize(Vec3TransformNormal(direction, MatRotationAxis(up, -0.5f * dt)), direction);
        }
    }
    IUnitWorld* w = World();
    cellX = UnitGridCell(position.x, w != nullptr ? w->GridCellsX() : 0);
    cellZ = UnitGridCell(position.z, w != nullptr ? w->GridCellsZ() : 0);
    // Everything below decides and reports, which is left to the owning client; other clients only
    // move and show the mine.
    if (!IsOwnMine())
        return;
    // An own mine is given up when the craft is more than 1000 away or its 30 seconds have run
    // out. The message goes out first, while the number is still valid.
    if (Vec3Length(position - w->OwnPosition()) > kMaxOwnerDistance || lifetime < 0.0f) {
        SendDeleteDropItem();
        alive = 0;
        return;
    }
    lifetime -= dt;
    const bool hasTarget = target != nullptr;
    // A mine without a target searches even in flight, and a landed one searches for any victim.
    // One still flying at a chosen target reacts to that unit alone.
    if ((!hasTarget || landed) && triggerCooldown < 0.0f) {
        FindVictim();
    } else if (hasTarget && !landed) {
        const CUnitObject* unit = static_cast<const CUnitObject*>(target);
        if (Hittable(unit->state) && Vec3Length(unit->position - position) <= reactionRange) {
            // Stops the flight here, so later ticks take the search branch and this report is not
            // sent again from this one.
            landed = 1;
            SendMineAttack(targetIndex, unit->position, 0);
            triggerCooldown = 2.0f;
        }
    }
}

void CFieldDropObject::TickHoming(float dt)
{
    // The victim has left the maps, so the mine ends without the explosion look.
    if (target == nullptr && !targetIsOwnCraft) {
        mineState = 8;
        return;
    }
    if (!(MaskLow(conditionMask) & kHomingLook))
        SetLook(kHomingLook);
    // From 100 units per second the mine reaches the limit of 300 after about 1.3 seconds.
    speed += 150.0f * dt;
    if (speed > 300.0f)
        speed = 300.0f;
    // A victim reported with a decoy dummy: the mine aims at that dummy, and bursts where it
    // is when the dummy has gone.
    Vec3 aim = TargetPosition();
    if (dummyIndex != 0) {
        const CFieldItemObject* dummy = nullptr;
        // A dummy is looked up through the unit it belongs to: the world for the own craft, the
        // target itself for others.
        if (targetIsOwnCraft)
            dummy = World() != nullptr ? World()->FindOwnDummy(dummyIndex) : nullptr;
        else if (target != nullptr)
            dummy = static_cast<const CUnitObject*>(target)->FindDummy(dummyIndex);
        if (dummy == nullptr) {
            if (!(MaskLow(conditionMask) & kExplosionLook))
                SetLook(kExplosionLook);
            mineState = 8;
            return;
        }
        aim = dummy->position;
    }
    // The aim is taken again each tick, so the mine follows a moving victim; if it sits exactly on
    // the aim it keeps its old direction.
    direction = Vec3Normalize(aim - position, direction);
    MoveStep(1, dt);
    const float radius = weapon != nullptr ? static_cast<float>(weapon->explosionRadius) : 0.0f;
    // Checked after the move, so the burst happens in the same tick the mine comes within the
    // explosion radius.
    if (Vec3Length(aim - position) > radius)
        return;
    // Points from the victim back to the mine's start, so the burst shows on the side it came
    // from.
    const Vec3 u = Vec3Normalize(startPoint - aim, Vec3(0.0f, 0.0f, 1.0f));
    // The unit homed on: the target, or the own craft (reached by index only).
    CObject3D* unit = target;
    if (unit == nullptr && targetIsOwnCraft && World() != nullptr)
        unit = World()->OwnCraft();
    if (unit != nullptr && unit->shieldUp) {
        // A raised shield holds the burst 15 units away from the aim.
        position = aim + u * 15.0f;
        // The raised shield answers with its beam towards where the mine came from.
        if (CUnitObject* shielded = dynamic_cast<CUnitObject*>(unit))
            shielded->CreateShot(startPoint);
    } else {
        float scale[3];
        for (float& s : scale) {
            // Each step advances the mine's own random state, and the upper half is used because
            // the low bits of such a generator repeat quickly. Each axis gets 0 to 4, so u = (0,
            // 0, 1) with a third draw of 3 shifts the burst 3 units along z.
            m_random = m_random * 1103515245u + 12345u;
            s = static_cast<float>((m_random >> 16) % 5);
        }
        position = aim + Vec3(u.x * scale[0], u.y * scale[1], u.z * scale[2]);
    }
    if (!(MaskLow(conditionMask) & kExplosionLook))
        SetLook(kExplosionLook);
    mineState = 8;
    // Comes after the burst position is final, because that position is sent. Only the owning
    // client reports the hit.
    if (IsOwnMine()) {
        const uint16_t victim = TargetIndexForReport();
        if (victim != 0)
            SendMineAttackFind(victim, position, dummyIndex);
    }
}

void CFieldDropObject::Tick()
{
    if (!alive)
        return;
    // A mine goes with its owner: once the index is no longer in the maps, it ends without a
    // burst.
    if (!OwnerPresent()) {
        alive = 0;
        return;
    }
    const float dt = World() != nullptr ? World()->FrameTime() : 0.0f;
    // Must come before the state steps, which read target and would otherwise use the pointer from
    // the last frame.
    ResolveTarget();
    owner = nullptr;   // the owner is reached by its index only
    // In state 8 the mine waits for its effects to finish, or ends at once when it has no effect
    // set.
    if (mineState == 0)
        TickArmed(dt);
    else if (mineState == 7)
        TickHoming(dt);
    else if (mineState == 8 && (effectSet == nullptr || !effectSet->HasRunningEffects()))
        alive = 0;
    // A mine that ended in this tick needs no new matrix, screen position or effect step.
    if (!alive)
        return;
    // Built after the movement, so the effects below are drawn at this frame's place.
    worldMatrix = MatObjectWorld(position, direction, up);
    if (IUnitWorld* w = World()) {
        // On the screen (within the margin) and near the own craft.
        w->WorldToScreen(position, &screenX, &screenY, &screenDepth);
        int width = 0, height = 0;
        w->BackBufferSize(&width, &height);
        const float m = screenMargin;
        // The margin widens each edge: 5 units on a screen 800 wide accept x from just above -5 to
        // just below 805.
        const bool inside = screenX > -m && screenX < float(width) + m && screenY > -m && screenY < float(height) + m &&
                            screenDepth > -m;
        onScreen = inside && Vec3Length(position - w->OwnPosition()) < 250.0f ? 1 : 0;
    }
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(worldMatrix);
        effectSet->Tick(dt);
    }
}

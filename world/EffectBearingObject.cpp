/*
 * Links every object into one static list on construction and takes it out on destruction, so that
 * ForgetObject can clear owner and target pointers to a unit that goes away. The skill methods
 * pass their work to the owner's skill effect list and skip it without an owner or a list. The
 * attack notices work through the static ownShip hooks, which may be unset. The list has no lock,
 * so creation, destruction and ForgetObject must not overlap.
 */
#include "world/EffectBearingObject.h"

#include "world/Object3D.h"
#include "world/SkillEffectList.h"

OwnShipAttackAnswers CEffectBearingObject::ownShip;

int32_t LoadBodyConditionSet(CBodyConditionEffectSet*& set, const char* name);
void ReleaseBodyConditionSet(CBodyConditionEffectSet*& set);

CEffectBearingObject* CEffectBearingObject::s_living = nullptr;

CEffectBearingObject::CEffectBearingObject()
{
    // The new object becomes the head; its own m_prevLiving stays null, which is how the
    // destructor recognises the head.
    m_nextLiving = s_living;
    if (s_living != nullptr)
        s_living->m_prevLiving = this;
    s_living = this;
}

CEffectBearingObject::~CEffectBearingObject()
{
    // Without a predecessor this object is the head, so s_living itself has to move on.
    if (m_prevLiving != nullptr)
        m_prevLiving->m_nextLiving = m_nextLiving;
    else
        s_living = m_nextLiving;
    if (m_nextLiving != nullptr)
        m_nextLiving->m_prevLiving = m_prevLiving;
    ReleaseBodyConditionSet(effectSet);
}

void CEffectBearingObject::ForgetObject(const CObject3D* gone)
{
    if (gone == nullptr)
        return;
    for (CEffectBearingObject* o = s_living; o != nullptr; o = o->m_nextLiving) {
        if (o->target == gone)
            o->target = nullptr;
        if (o->owner == gone) {
            o->owner = nullptr;
            // Only the flag changes and nothing is deleted here, so the links of this walk stay
            // valid. Losing just the target leaves the object alive.
            o->alive = 0;
        }
    }
}

int32_t CEffectBearingObject::LoadEffectSet(const char* name) { return LoadBodyConditionSet(effectSet, name); }

void CEffectBearingObject::SetBodyCondition(BodyConditionMask mask)
{
    if (effectSet != nullptr)
        effectSet->ChangeBodyCondition(mask);
}

void CEffectBearingObject::SetOwnerSkillMatrix(BodyConditionMask mask, Mat4 matrix)
{
    if (owner != nullptr && owner->skillEffects != nullptr)
        owner->skillEffects->SetConditionMatrix(static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32),
                                                matrix);
}

void CEffectBearingObject::SetOwnerSkillCondition(uint32_t skill, BodyConditionMask mask)
{
    // The mask is kept on the object even when no owner list takes it.
    skillConditionMask = mask;
    if (owner != nullptr && owner->skillEffects != nullptr)
        owner->skillEffects->SetSkillCondition(CSkillEffectList::BaseOf(static_cast<int32_t>(skill)),
                                               static_cast<uint32_t>(mask), static_cast<uint32_t>(mask >> 32));
}

void CEffectBearingObject::RemoveOwnerSkillEffect(uint32_t skill)
{
    if (owner != nullptr && owner->skillEffects != nullptr)
        owner->skillEffects->RemoveSkillEffect(CSkillEffectList::BaseOf(static_cast<int32_t>(skill)));
}

void CEffectBearingObject::RemoveOwnerEndedSkillEffects()
{
    if (owner != nullptr && owner->skillEffects != nullptr)
        owner->skillEffects->RemoveKind4SkillEffects();
}

void CEffectBearingObject::NoteAttackOnOwnShip()
{
    const OwnShipAttackAnswers& own = ownShip;
    // The null test on target matters: without an own craft the hook yields null, and a shot
    // without a target would otherwise match it.
    NoteAttackOnOwnShip(target != nullptr && own.ownCraft != nullptr &&
                        static_cast<const void*>(target) == own.ownCraft());
}

void CEffectBearingObject::NoteAttackOnOwnShip(bool aimedAtOwnCraft)
{
    const OwnShipAttackAnswers& own = ownShip;
    if (!aimedAtOwnCraft)
        return;
    if (own.hasLockOnTarget != nullptr && own.hasLockOnTarget())
        return;
    if (own.visibility != nullptr && own.visibility() == 1)
        return;
    const bool pk = own.isPkMap != nullptr && own.isPkMap();
    if (!pk && (owner == nullptr || owner->EnemyRelationBits() == 0))
        return;
    if (own.setLockOnTarget != nullptr)
        own.setLockOnTarget(owner);
    if (own.stopAttackCountdown != nullptr)
        own.stopAttackCountdown();
    if (own.playSound != nullptr)
        own.playSound(36, 0);
}

void CEffectBearingObject::MoveStep(uint8_t kind, float dt)
{
    // With speed 100 and dt 0.02, kind 0 moves 2 units along a unit direction and kind 1 moves 4;
    // other kinds stay put.
    if (kind == 0)
        position = position + direction * (speed * dt);
    else if (kind == 1)
        position = position + direction * (2.0f * speed * dt);
}

/*
 * Keeps one unit's running skill effects as a list of entries, each pairing a skill's base number
 * with an effect set the list owns, or with null. Adding a skill loads a set, prepares its device
 * objects and gives it a condition mask; Tick then moves it with the owner and frees it once
 * nothing in it runs. Lookups by skill stop at the first entry with a matching base. Record
 * questions go through static hooks shared by all lists, and without the effect-number hook an
 * added skill gets no set.
 */
#include "world/SkillEffectList.h"

#include "world/Object3D.h"

#include <cstdio>

SkillRecordAnswers CSkillEffectList::answers;

namespace {
BodyConditionMask MaskOf(uint32_t low, uint32_t high)
{
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // Low 2 and high 1 give 0x100000002.
    return (static_cast<BodyConditionMask>(high) << 32) | low;
}
}  // namespace

// The unit is borrowed: it is never freed here, yet Tick reads its matrix, so it must outlive the
// list's last Tick.
CSkillEffectList::CSkillEffectList(CObject3D* unit) : owner(unit) {}

CSkillEffectList::~CSkillEffectList()
{
    // The sets are gone after DeleteDeviceObjects; any left are freed here so none leak.
    for (Entry& e : entries)
        FreeSet(e.set);
}

void CSkillEffectList::FreeSet(CBodyConditionEffectSet* set)
{
    if (set == nullptr)
        return;
    set->InvalidateDeviceObjects();
    set->DeleteDeviceObjects();
    delete set;
}

int32_t CSkillEffectList::InitDeviceObjects()
{
    for (Entry& e : entries)
        if (e.set != nullptr)
            e.set->InitDeviceObjects();
    return 0;
}

int32_t CSkillEffectList::RestoreDeviceObjects()
{
    for (Entry& e : entries)
        if (e.set != nullptr)
            e.set->RestoreDeviceObjects();
    return 0;
}

int32_t CSkillEffectList::InvalidateDeviceObjects()
{
    for (Entry& e : entries)
        if (e.set != nullptr)
            e.set->InvalidateDeviceObjects();
    return 0;
}

int32_t CSkillEffectList::DeleteDeviceObjects()
{
    // Sets are deleted without the invalidate step that FreeSet includes; here that is a separate
    // call.
    for (Entry& e : entries) {
        if (e.set != nullptr) {
            e.set->DeleteDeviceObjects();
            delete e.set;
        }
    }
    // Clearing drops the pointers just deleted, so the destructor finds nothing to free a second
    // time.
    entries.clear();
    return 0;
}

void CSkillEffectList::AddSkillEffect(int32_t skill, uint32_t maskLow, uint32_t maskHigh)
{
    Entry entry{BaseOf(skill), nullptr};
    int32_t effect = 0;
    if (answers.effectNumber != nullptr && answers.effectNumber(skill, &effect)) {
        char name[16];
        // The last digit is dropped, so effect 1100047 loads "01100040".
        std::snprintf(name, sizeof(name), "%08d", effect / 10 * 10);
        CBodyConditionEffectSet* set = new CBodyConditionEffectSet;
        if (set->Load(name)) {
            set->InitDeviceObjects();
            set->RestoreDeviceObjects();
            if (owner != nullptr)
                set->SetWorldMatrix(owner->worldMatrix);
            set->ChangeBodyCondition(MaskOf(maskLow, maskHigh));
            entry.set = set;
        } else {
            delete set;
        }
    }
    // The entry is stored even when no set was loaded. Tick and the removal rule pass over such an
    // entry, so it stays until RemoveSkillEffect or DeleteDeviceObjects.
    entries.push_back(entry);
}

void CSkillEffectList::RemoveSkillEffect(int32_t skill)
{
    const int32_t base = BaseOf(skill);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].skillBase == base) {
            FreeSet(entries[i].set);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CSkillEffectList::SetSkillCondition(int32_t skill, uint32_t maskLow, uint32_t maskHigh)
{
    const int32_t base = BaseOf(skill);
    for (Entry& e : entries)
        if (e.skillBase == base) {
            if (e.set != nullptr)
                e.set->ChangeBodyCondition(MaskOf(maskLow, maskHigh));
            return;
        }
}

CBodyConditionEffectSet* CSkillEffectList::FindSkillEffect(int32_t skill) const
{
    // Null means either that no entry matches or that the matching entry has no set.
    const int32_t base = BaseOf(skill);
    for (const Entry& e : entries)
        if (e.skillBase == base)
            return e.set;
    return nullptr;
}

void CSkillEffectList::SetConditionMatrix(uint32_t maskLow, uint32_t maskHigh, const Mat4& matrix)
{
    for (Entry& e : entries)
        if (e.set != nullptr)
            e.set->SetConditionMatrix(MaskOf(maskLow, maskHigh), matrix);
}

template <typename Pred>
void CSkillEffectList::RemoveWhere(Pred pred)
{
    for (size_t i = 0; i < entries.size();) {
        Entry& e = entries[i];
        // The predicate is asked about base + 1, so base 1230 is judged by record 1231. Entries
        // without a set are kept unasked.
        if (e.set != nullptr && pred(e.skillBase + 1)) {
            const uint32_t low = static_cast<uint32_t>(e.set->mask);
            // Only a set with bit 0x2 or 0x4 and neither 0x40000 nor 0x80000 goes: mask 0x2 is
            // removed, 0x40002 stays.
            if ((low & 0x6) != 0 && (low & 0x40000) == 0 && (low & 0x80000) == 0) {
                FreeSet(e.set);
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                // Erasing moves the next entry into slot i, so the index must not advance.
                continue;
            }
        }
        ++i;
    }
}

void CSkillEffectList::RemoveKind4SkillEffects()
{
    RemoveWhere([](int32_t levelOne) { return answers.skillKind != nullptr && answers.skillKind(levelOne) == 4; });
}

void CSkillEffectList::RemoveEndedSkillEffects()
{
    // The test is a nonzero timed word in the record; no elapsed time is looked at.
    RemoveWhere([](int32_t levelOne) { return answers.timedWord != nullptr && answers.timedWord(levelOne) != 0; });
}

void CSkillEffectList::Tick(float dt)
{
    for (size_t i = 0; i < entries.size();) {
        Entry& e = entries[i];
        if (e.set == nullptr) {
            ++i;
            continue;
        }
        // Checked before the set advances, so a set that plays out during this Tick is freed by
        // the next one.
        if (!e.set->HasRunningEffects()) {
            FreeSet(e.set);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (owner != nullptr) {
            // Conditions 4 and 2 follow the unit, and get its matrix before the set advances so
            // that the step uses this frame's place.
            e.set->SetConditionMatrix(4, owner->worldMatrix);
            e.set->SetConditionMatrix(2, owner->worldMatrix);
        }
        e.set->Tick(dt);
        ++i;
    }
}

bool SkillHasDesiredParam144(int32_t skill)
{
    return CSkillEffectList::answers.desiredParam144 != nullptr && CSkillEffectList::answers.desiredParam144(skill);
}

/*
 * Runs the effects of body conditions, each condition being one bit of a 64-bit mask. LoadEntry
 * builds the conditions and their effect records from an object info entry; the mask methods start
 * and stop them, and Tick advances the active ones and drops those that have ended. `conditions`
 * owns the objects by key, while activeKeys names the bits that are ticked and follow the device.
 * An active key may have no condition loaded, so lookups are checked for null. A start has two
 * steps, Start and then RestoreAll, and the device events repeat them separately.
 */
#include "world/BodyConditionEffectSet.h"

#include "core/services/GameDataEntry.h"
#include "world/EffectDefinition.h"
#include "world/EffectManager.h"
#include "world/MeshEffect.h"
#include "world/PoseMatrix.h"

#include <cstring>

CHook<void(const char* name, float x, float y, float z, int positional)> CBodyConditionEffectSet::playSoundByName{
    "BodyConditionEffectSet.playSoundByName"};

// --- conditions ------------------------------------------------------------------------

CBodyCondition::~CBodyCondition()
{
    // Instances go before their records, because each instance holds a pointer back to its record.
    for (CBodyConditionEffect* e : effects) {
        if (e->instance != nullptr) {
            e->Invalidate();
            e->Delete();
        }
        delete e;
    }
}

CBodyConditionEffect* CBodyCondition::FindEffect(const char* name) const
{
    for (CBodyConditionEffect* e : effects)
        if (std::strcmp(e->file.name, name) == 0)
            return e;
    return nullptr;
}

void CBodyCondition::Start()
{
    animationTime = 0.0f;
    for (CBodyConditionEffect* e : effects)
        e->Start();
    startedFlag = 1;
    // The sound is placed at the translation row of the matrix, so the matrix has to be set before
    // the condition starts.
    if (file.soundName[0] != '\0' && set != nullptr && set->soundOn &&
        CBodyConditionEffectSet::playSoundByName != nullptr)
        CBodyConditionEffectSet::playSoundByName(file.soundName, matrix.m[3][0], matrix.m[3][1],
                                                 matrix.m[3][2], 1);
}

// Returns false while particle systems are still running out. With one mesh and one particle
// system the mesh is deleted at once, the particles live on, and the caller must keep the key
// active so that Tick can finish them.
bool CBodyCondition::Stop()
{
    bool allGone = true;
    for (CBodyConditionEffect* e : effects) {
        if (e->instance == nullptr)
            continue;
        e->Stop();
        if (e->instance != nullptr && e->IsParticleSystem())
            allGone = false;
    }
    if (!allGone)
        startedFlag = 0;
    return allGone;
}

bool CBodyCondition::HasInstances() const
{
    for (const CBodyConditionEffect* e : effects)
        if (e->instance != nullptr)
            return true;
    return false;
}

// Returns 0 when the condition is over.
int CBodyCondition::Tick(float dt)
{
    const float start = file.animationStart;
    const float end = file.animationEnd;
    // A range of 0 to 0 means no animation range. With a range of 2 to 5 the first small step from
    // 0 is lifted to 2; a step past 5 stays at 5 with holdAtEnd, or else returns to exactly 2,
    // dropping the overshoot.
    if (file.animationOn && (start != 0.0f || end != 0.0f)) {
        animationTime += dt * file.animationSpeed;
        if (animationTime < start)
            animationTime = start;
        else if (animationTime > end)
            animationTime = file.holdAtEnd ? end : start;
    }
    for (CBodyConditionEffect* e : effects)
        e->Tick(dt);
    if (HasInstances())
        return 1;
    // Without instances only an unfinished hold range keeps the condition alive: at time 3 of a
    // range ending at 5 it stays, at 5 it ends.
    const bool noRange = start == 0.0f && end == 0.0f;
    if (noRange || !file.holdAtEnd || animationTime >= end)
        return 0;
    return 1;
}

void CBodyCondition::RestoreAll()
{
    for (CBodyConditionEffect* e : effects)
        e->Restore();
}

// Unlike Stop, this also removes particle systems at once, with the particles they still have.
void CBodyCondition::InvalidateAndDeleteAll()
{
    for (CBodyConditionEffect* e : effects) {
        e->Invalidate();
        e->Delete();
    }
}

// --- the set ---------------------------------------------------------------------------

CBodyConditionEffectSet::CBodyConditionEffectSet() { std::memset(&header, 0, sizeof(header)); }

CBodyConditionEffectSet::~CBodyConditionEffectSet() { Clear(); }

// The active keys and animationCondition are reset with the objects they refer to; `mask` keeps
// its value.
void CBodyConditionEffectSet::Clear()
{
    for (auto& kv : conditions)
        delete kv.second;
    activeKeys.clear();
    conditions.clear();
    animationCondition = nullptr;
}

int CBodyConditionEffectSet::Load(const char* name)
{
    if (g_pEffectManager == nullptr || name == nullptr)
        return 0;
    CGameDataEntry* entry = g_pEffectManager->FindObjectInfoEntry(name);
    if (entry == nullptr || entry->data == nullptr)
        return 0;
    return LoadEntry(entry->data, entry->size);
}

int CBodyConditionEffectSet::LoadEntry(const void* data, size_t size)
{
    // The entry is read into a local first, so data that cannot be read leaves the present
    // conditions untouched.
    ObjectInfoEntry entry;
    if (!ReadObjectInfoEntry(data, size, &entry))
        return 0;
    Clear();
    header = entry.header;
    for (const ObjectInfoCondition& source : entry.conditions) {
        CBodyCondition* c = new CBodyCondition;
        c->file = source.record;
        c->set = this;
        for (const BodyConditionEffectRecord& record : source.effects) {
            CBodyConditionEffect* e = new CBodyConditionEffect;
            e->file = record;
            e->condition = c;
            c->effects.push_back(e);
        }
        // A later condition of the same key replaces the earlier one, which is freed
        // here instead of lingering unreachable.
        auto it = conditions.find(c->Key());
        if (it != conditions.end()) {
            delete it->second;
            it->second = c;
        } else {
            conditions[c->Key()] = c;
        }
    }
    return 1;
}

// The key has to match exactly: a mask of several bits does not find the conditions of its single
// bits.
CBodyCondition* CBodyConditionEffectSet::FindCondition(BodyConditionMask key) const
{
    auto it = conditions.find(key);
    return it == conditions.end() ? nullptr : it->second;
}

void CBodyConditionEffectSet::StartCondition(CBodyCondition* c)
{
    c->Start();
    c->RestoreAll();
}

// Returns whether the bit should stay in the mask. One-shot conditions are not stopped but left to
// end in Tick; with keepOneShot their bit, and that of a condition whose particles are running
// out, stays until then.
bool CBodyConditionEffectSet::ClearOne(uint64_t key, bool keepOneShot)
{
    CBodyCondition* c = FindCondition(key);
    if (c == nullptr)
        return false;
    if (!IsRepeatableCondition(key))
        return keepOneShot;
    if (c->HasInstances() && !c->Stop())
        return keepOneShot;
    if (activeKeys.erase(key) > 0)
        c->InvalidateAndDeleteAll();
    return false;
}

// Works on the difference to the old mask. From 0110 to 0011, bit 0001 is added, 0010 is kept
// without a restart and 0100 is cleared; if 0100 belongs to a loaded one-shot condition, the
// stored mask becomes 0111.
void CBodyConditionEffectSet::ChangeBodyCondition(BodyConditionMask newMask)
{
    const BodyConditionMask old = mask;
    const BodyConditionMask added = newMask & ~old;
    const BodyConditionMask kept = newMask & old;
    const BodyConditionMask cleared = old & ~newMask;
    animationCondition = nullptr;
    BodyConditionMask stored = newMask;
    for (int i = 0; i < 64; ++i) {
        const uint64_t key = 1ull << i;
        if ((cleared & key) && ClearOne(key, true))
            stored |= key;
    }
    for (int i = 0; i < 64; ++i) {
        const uint64_t key = 1ull << i;
        if (!(added & key))
            continue;
        activeKeys.insert(key);
        if (CBodyCondition* c = FindCondition(key)) {
            StartCondition(c);
            // Bits are walked upwards, so the highest added animation bit with a condition wins.
            if (animationMask & key)
                animationCondition = c;
        }
    }
    PickAnimationFromKept(kept, added);
    mask = stored;
}

// Applies only when no added bit is an animation bit. Here the lowest kept bit with a condition
// wins, the reverse of the choice among added bits.
void CBodyConditionEffectSet::PickAnimationFromKept(BodyConditionMask kept, BodyConditionMask added)
{
    if (kept == 0 || (added & animationMask) != 0 || (kept & animationMask) == 0)
        return;
    for (int i = 0; i < 64; ++i) {
        const uint64_t key = 1ull << i;
        if (!(kept & animationMask & key))
            continue;
        if (CBodyCondition* c = FindCondition(key)) {
            animationCondition = c;
            return;
        }
    }
}

// Starts the whole mask, restarting in place what already runs. Without includeOneShot a one-shot
// key becomes active unstarted; having no instances, it is dropped by the next Tick together with
// its bit, unless a hold range is unfinished.
void CBodyConditionEffectSet::AddAndStartAll(BodyConditionMask newMask, bool includeOneShot)
{
    mask = newMask;
    activeKeys.clear();
    animationCondition = nullptr;
    for (int i = 0; i < 64; ++i) {
        const uint64_t key = 1ull << i;
        if (!(newMask & key))
            continue;
        activeKeys.insert(key);
        CBodyCondition* c = FindCondition(key);
        if (c == nullptr || (!includeOneShot && !IsRepeatableCondition(key)))
            continue;
        StartCondition(c);
        if (animationMask & key)
            animationCondition = c;
    }
}

void CBodyConditionEffectSet::ResetBodyCondition(BodyConditionMask newMask)
{
    AddAndStartAll(newMask, false);
}

void CBodyConditionEffectSet::RestartBodyCondition(BodyConditionMask newMask)
{
    const BodyConditionMask cleared = mask & ~newMask;
    for (int i = 0; i < 64; ++i) {
        const uint64_t key = 1ull << i;
        // The result is not needed, since AddAndStartAll overwrites the mask.
        if (cleared & key)
            ClearOne(key, false);
    }
    AddAndStartAll(newMask, true);
}

// Takes a single bit. When the condition is missing or has no effects, the bit is set but the key
// does not become active, so Tick will not clear it.
void CBodyConditionEffectSet::AddConditionBits(BodyConditionMask key)
{
    mask |= key;
    CBodyCondition* c = FindCondition(key);
    if (c == nullptr || c->effects.empty())
        return;
    activeKeys.insert(key);
    StartCondition(c);
    if (animationMask & key)
        animationCondition = c;
}

// The bit leaves the mask at once, even if the effects still have to finish; ChangeBodyCondition
// keeps it until they have.
void CBodyConditionEffectSet::ClearConditionBits(BodyConditionMask key)
{
    mask &= ~key;
    if (activeKeys.count(key) == 0)
        return;
    if (animationMask & key)
        animationCondition = nullptr;
    activeKeys.erase(key);
    CBodyCondition* c = FindCondition(key);
    if (c == nullptr)
        return;
    if (!IsRepeatableCondition(key)) {
        // The key goes back in so that Tick can run the one-shot condition to its end; the same is
        // done below for particles running out.
        activeKeys.insert(key);
        return;
    }
    if (!c->Stop()) {
        activeKeys.insert(key);
        return;
    }
    c->InvalidateAndDeleteAll();
}

int CBodyConditionEffectSet::Tick(float dt)
{
    for (auto it = activeKeys.begin(); it != activeKeys.end();) {
        const uint64_t key = *it;
        // The successor is taken before the erase, which invalidates `it`.
        auto next = std::next(it);
        CBodyCondition* c = FindCondition(key);
        if (c != nullptr && c->Tick(dt) == 0) {
            c->InvalidateAndDeleteAll();
            activeKeys.erase(it);
            mask &= ~key;
        }
        it = next;
    }
    return 1;
}

int CBodyConditionEffectSet::HasRunningEffects() const
{
    for (uint64_t key : activeKeys) {
        CBodyCondition* c = FindCondition(key);
        if (c != nullptr && c->HasInstances())
            return 1;
    }
    return 0;
}

// Inactive conditions get the matrix too, so one started later already has its place.
void CBodyConditionEffectSet::SetWorldMatrix(const Mat4& m)
{
    for (auto& kv : conditions)
        kv.second->matrix = m;
}

void CBodyConditionEffectSet::SetConditionMatrix(BodyConditionMask key, const Mat4& m)
{
    if (CBodyCondition* c = FindCondition(key))
        c->matrix = m;
}

// The position is the one stored in the record, without the condition's matrix. A missing effect
// gives the origin, which looks the same as an effect placed there.
Vec3 CBodyConditionEffectSet::GetEffectPosition(BodyConditionMask key, const char* name) const
{
    CBodyCondition* c = FindCondition(key);
    CBodyConditionEffect* e = c ? c->FindEffect(name) : nullptr;
    if (e == nullptr)
        return Vec3(0.0f, 0.0f, 0.0f);
    return Vec3(e->file.position[0], e->file.position[1], e->file.position[2]);
}

Mat4 CBodyConditionEffectSet::GetEffectMatrix(BodyConditionMask key, const char* name) const
{
    CBodyCondition* c = FindCondition(key);
    CBodyConditionEffect* e = c ? c->FindEffect(name) : nullptr;
    if (e == nullptr)
        return MatIdentity();
    const Vec3 eye(e->file.position[0], e->file.position[1], e->file.position[2]);
    // The stored direction is used as the point looked at, not as an offset from the position.
    const Vec3 target(e->file.direction[0], e->file.direction[1], e->file.direction[2]);
    return MatPoseLookAtRH(eye, target, Vec3(0.0f, 1.0f, 0.0f));
}

void CBodyConditionEffectSet::RemoveEffectsByName(int32_t soundFlag)
{
    soundOn = soundFlag;
    static const char* const kNames[] = {"06400125.eff", "06400126.eff", "06400127.eff"};
    for (auto& kv : conditions) {
        CBodyCondition* c = kv.second;
        for (size_t i = 0; i < c->effects.size();) {
            CBodyConditionEffect* e = c->effects[i];
            bool match = false;
            for (const char* n : kNames)
                match = match || std::strcmp(e->file.name, n) == 0;
            if (!match) {
                ++i;
                continue;
            }
            e->Invalidate();
            e->Delete();
            delete e;
            // The index stays put after an erase, because the next effect has moved into its
            // place; effectCount follows the list.
            c->effects.erase(c->effects.begin() + static_cast<std::ptrdiff_t>(i));
            c->file.effectCount -= 1;
        }
    }
}

// Written to every record, running or not, so effects started later carry it too.
void CBodyConditionEffectSet::SetEffectMark(int32_t value)
{
    for (auto& kv : conditions)
        for (CBodyConditionEffect* e : kv.second->effects)
            e->cockpitSlot = value;
}

// Reaches only meshes that are running now, in active repeatable conditions, and rewinds those
// conditions' animation time.
void CBodyConditionEffectSet::SetMeshParameter(float value)
{
    for (uint64_t key : activeKeys) {
        CBodyCondition* c = FindCondition(key);
        if (c == nullptr || !IsRepeatableCondition(key))
            continue;
        c->animationTime = 0.0f;
        for (CBodyConditionEffect* e : c->effects)
            if (e->file.kind == EFFECT_KIND_MESH && e->instance != nullptr)
                static_cast<CMeshEffect*>(e->instance)->SetAnimationStart(value);
    }
}

// One-shot conditions are not replayed for a new device. RestoreDeviceObjects must follow to
// complete the start.
int32_t CBodyConditionEffectSet::InitDeviceObjects()
{
    for (uint64_t key : activeKeys)
        if (CBodyCondition* c = FindCondition(key))
            if (IsRepeatableCondition(key))
                c->Start();
    return 0;
}

int32_t CBodyConditionEffectSet::RestoreDeviceObjects()
{
    for (uint64_t key : activeKeys)
        if (CBodyCondition* c = FindCondition(key))
            if (IsRepeatableCondition(key))
                c->RestoreAll();
    return 0;
}

int32_t CBodyConditionEffectSet::InvalidateDeviceObjects()
{
    for (uint64_t key : activeKeys)
        if (CBodyCondition* c = FindCondition(key))
            for (CBodyConditionEffect* e : c->effects)
                e->Invalidate();
    return 0;
}

// The keys stay active, which lets InitDeviceObjects create the repeatable conditions' instances
// again.
int32_t CBodyConditionEffectSet::DeleteDeviceObjects()
{
    for (uint64_t key : activeKeys)
        if (CBodyCondition* c = FindCondition(key))
            for (CBodyConditionEffect* e : c->effects)
                e->Delete();
    return 0;
}

// The device calls reach active conditions only; the destructor frees the rest. The caller's
// pointer is nulled, so a second call does nothing.
void FreeEffectSet(CBodyConditionEffectSet*& set)
{
    if (set == nullptr)
        return;
    set->InvalidateDeviceObjects();
    set->DeleteDeviceObjects();
    delete set;
    set = nullptr;
}

#pragma once
// CSkillEffectList: the effects of the skills one unit prepares or uses, one
// body-condition effect set per running skill keyed by the skill's base number (number
// / 10 x 10), placed on the unit every frame and dropped once played out. Portable: the
// skills' item records are read through SkillRecordAnswers.
#include "world/Hook.h"
#include "units/VectorMath.h"
#include "world/BodyConditionEffectSet.h"

#include <vector>

class CObject3D;

// What the skill records say; the application points these at its game-info cache.
struct SkillRecordAnswers {
    // The effect number of the skill's item record; false without a record.
    CHook<bool(int32_t skill, int32_t* out)> effectNumber{"SkillRecords.effectNumber"};
    // The skill kind of an item record, -1 without one.
    CHook<int32_t(int32_t skill)> skillKind{"SkillRecords.skillKind"};
    // The 16-bit timed-skill word of an item record, 0 without one.
    CHook<int32_t(int32_t skill)> timedWord{"SkillRecords.timedWord"};
    // True when one of the record's four desired-parameter codes is 144.
    CHook<bool(int32_t skill)> desiredParam144{"SkillRecords.desiredParam144"};
};

class CSkillEffectList {
public:
    struct Entry {
        int32_t skillBase;
        CBodyConditionEffectSet* set;  // owned, may be null
    };

    static SkillRecordAnswers answers;

    explicit CSkillEffectList(CObject3D* owner);
    virtual ~CSkillEffectList();
    CSkillEffectList(const CSkillEffectList&) = delete;
    CSkillEffectList& operator=(const CSkillEffectList&) = delete;

    virtual int32_t InitDeviceObjects();
    virtual int32_t RestoreDeviceObjects();
    virtual int32_t InvalidateDeviceObjects();
    // Deletes every set and empties the list.
    virtual int32_t DeleteDeviceObjects();

    void AddSkillEffect(int32_t skill, uint32_t maskLow, uint32_t maskHigh);
    void RemoveSkillEffect(int32_t skill);
    void SetSkillCondition(int32_t skill, uint32_t maskLow, uint32_t maskHigh);
    CBodyConditionEffectSet* FindSkillEffect(int32_t skill) const;
    void SetConditionMatrix(uint32_t maskLow, uint32_t maskHigh, const Mat4& matrix);
    void RemoveKind4SkillEffects();
    void RemoveEndedSkillEffects();
    void Tick(float dt);

    static int32_t BaseOf(int32_t skill) { return skill / 10 * 10; }

    std::vector<Entry> entries;
    CObject3D* owner;

private:
    static void FreeSet(CBodyConditionEffectSet* set);
    // The removal rule of the two removal operations.
    template <typename Pred>
    void RemoveWhere(Pred pred);
};

// True when one of the skill record's desired parameters is 144; false without a record.
bool SkillHasDesiredParam144(int32_t skill);

#pragma once
// The body-condition effect set of a unit, shot, field item or effect object: the
// conditions of one object-info entry, each selected by one bit of a 64-bit mask and
// owning the effect records it shows. The owner drives the set with masks, copies its
// world matrix in and ticks it every frame; conditions whose effects have all ended drop
// out of the mask by themselves.
//
// Portable. Effect instances are made from the effect definitions; until a definition
// can be found a record starts without an instance, which never keeps its condition
// from ending.
#include "units/VectorMath.h"
#include "world/Hook.h"
#include "world/ObjectInfoFormat.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

typedef uint64_t BodyConditionMask;

class CBodyCondition;
class CBodyConditionEffectSet;

class CBodyConditionEffect {
public:
    BodyConditionEffectRecord file;  // the 96 bytes of the entry
    void* instance = nullptr;        // the running effect of its kind; null while not running
    int32_t started = 0;
    float delayLeft = 0.0f;
    CBodyCondition* condition = nullptr;
    // A texture of its user's (not owned, never kept past its frame) that the draws use
    // instead of the definition's textures; null for none.
    void* overrideTexture = nullptr;
    int32_t cockpitSlot = 0;
    int32_t alpha = 255;

    void Start();
    int Tick(float dt);
    void Stop();
    void Restore();
    void Invalidate();
    void Delete();
    bool IsParticleSystem() const { return file.kind == 2; }
};

class CBodyCondition {
public:
    ~CBodyCondition();

    BodyConditionRecord file;                  // the 88 bytes of the entry
    std::vector<CBodyConditionEffect*> effects;  // file order, owned
    CBodyConditionEffectSet* set = nullptr;
    float animationTime = 0.0f;
    Mat4 matrix = MatIdentity();
    int32_t startedFlag = 1;

    uint64_t Key() const { return (static_cast<uint64_t>(file.keyHigh) << 32) | file.keyLow; }
    CBodyConditionEffect* FindEffect(const char* name) const;
    void Start();
    // True when every effect is gone; false when a particle system was left fading.
    bool Stop();
    bool HasInstances() const;
    int Tick(float dt);
    void RestoreAll();
    void InvalidateAndDeleteAll();
};

class CBodyConditionEffectSet {
public:
    // Plays a condition's sound by entry name at a point (the application's sound system).
    static CHook<void(const char* name, float x, float y, float z, int positional)> playSoundByName;

    CBodyConditionEffectSet();
    ~CBodyConditionEffectSet();
    CBodyConditionEffectSet(const CBodyConditionEffectSet&) = delete;
    CBodyConditionEffectSet& operator=(const CBodyConditionEffectSet&) = delete;

    // Loads the entry of that name through the effect manager: 1 on success (also with
    // no conditions), 0 without a manager, archive or valid entry.
    int Load(const char* name);
    // The same from the entry's bytes (the manager-free path the loader above uses).
    int LoadEntry(const void* data, size_t size);

    void ChangeBodyCondition(BodyConditionMask newMask);
    void ResetBodyCondition(BodyConditionMask newMask);
    void RestartBodyCondition(BodyConditionMask newMask);
    void AddConditionBits(BodyConditionMask key);
    void ClearConditionBits(BodyConditionMask key);
    int Tick(float dt);
    int HasRunningEffects() const;
    void SetWorldMatrix(const Mat4& m);
    void SetConditionMatrix(BodyConditionMask key, const Mat4& m);
    CBodyCondition* FindCondition(BodyConditionMask key) const;
    Vec3 GetEffectPosition(BodyConditionMask key, const char* name) const;
    Mat4 GetEffectMatrix(BodyConditionMask key, const char* name) const;
    void RemoveEffectsByName(int32_t soundFlag);
    void SetEffectMark(int32_t value);
    void SetMeshParameter(float value);

    int32_t InitDeviceObjects();
    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();
    int32_t DeleteDeviceObjects();

    static bool IsRepeatableCondition(BodyConditionMask key)
    {
        return key != 0x1000 && key != 0x20000 && key != 0x80000;
    }

    ObjectInfoHeader header;
    int32_t soundOn = 1;
    std::map<uint64_t, CBodyCondition*> conditions;  // owned
    BodyConditionMask mask = 0;
    std::set<uint64_t> activeKeys;
    CBodyCondition* animationCondition = nullptr;
    BodyConditionMask animationMask = 0;

private:
    void Clear();
    void StartCondition(CBodyCondition* c);
    // The clearing treatment of one bit; returns true when the bit must stay in the mask.
    bool ClearOne(uint64_t key, bool keepOneShot);
    void PickAnimationFromKept(BodyConditionMask kept, BodyConditionMask added);
    void AddAndStartAll(BodyConditionMask newMask, bool includeOneShot);
};

// Releases a set's device objects, deletes it and leaves the pointer null; null is a no-op.
void FreeEffectSet(CBodyConditionEffectSet*& set);

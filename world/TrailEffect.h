#pragma once
// CTrailEffect: a ribbon that follows its effect record's point, leaving a ring of
// straight segments behind. Portable.
#include "units/VectorMath.h"
#include "world/EffectDefinition.h"

#include <vector>

class CBodyConditionEffect;
class CTrailSegment;

constexpr int TRAIL_MAX_SEGMENTS = 1024;

class CTrailEffect {
public:
    CTrailEffect();
    ~CTrailEffect();
    CTrailEffect(const CTrailEffect&) = delete;
    CTrailEffect& operator=(const CTrailEffect&) = delete;

    // Holds the definition's counts to what the ring and the texture table can take.
    void ClampDefinition();
    void AllocateSlots();
    void FreeSlots();
    void Start();
    void Stop();
    // Always 1: a trail ends only when its record deletes it.
    int Tick(float dt);
    // The record's position placed by its condition (A and B follow it).
    Vec3 HeadPosition() const;
    // The number of slots of the ring (0: no trail).
    int SlotCount() const { return static_cast<int>(slots.size()); }
    const char* CurrentTextureName() const;

    TrailEffectDefinition definition = {};
    float sinceLastSegment = 0.0f;
    int32_t liveCount = 0;
    int32_t textureFrame = 0;
    float textureTimer = 0.0f;
    int32_t growing = 0;
    CBodyConditionEffect* record = nullptr;
    std::vector<CTrailSegment*> slots;  // owned
    int32_t headIndex = 0;
    int32_t lastStarted = 0;
    int32_t tailIndex = 0;
    Vec3 pointA;
    Vec3 pointB;
    int32_t active = 0;
    float extent = 0.0f;

private:
    void ClearSlot(int index);
    int Wrap(int index) const { return index + 1 > definition.segmentCount - 1 ? 0 : index + 1; }
};

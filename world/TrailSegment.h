#pragma once
// CTrailSegment: one straight piece of a trail between two path points, drawn as a cross
// of four textured fins (16 groups of 4 vertices in one strip of 32 triangles). Keeps its
// vertices on the CPU and in its own small vertex buffer. Portable.
#include "units/VectorMath.h"
#include "world/EffectDevice.h"
#include "world/SheetQuadLayout.h"

class CTrailEffect;

constexpr int TRAIL_SEGMENT_VERTICES = 64;
constexpr uint32_t TRAIL_SEGMENT_BYTES = TRAIL_SEGMENT_VERTICES * sizeof(SheetQuadVertex);
constexpr uint32_t TRAIL_VERTEX_COLOUR = 0x33333333u;

// The 64 vertices of a segment from a to b with half width r around the base axis
// (normalised; groups turn it about b - a by (g div 2) x 90 degrees).
void BuildTrailSegmentVertices(const Vec3& a, const Vec3& b, float r, const Vec3& base,
                               SheetQuadVertex out[TRAIL_SEGMENT_VERTICES]);

class CTrailSegment : public EffectDrawItem {
public:
    explicit CTrailSegment(CTrailEffect* owner);
    ~CTrailSegment();
    CTrailSegment(const CTrailSegment&) = delete;
    CTrailSegment& operator=(const CTrailSegment&) = delete;

    // False when the device cannot make the buffer.
    bool CreateBuffer();
    // Fixes the near end at the trail's point A and the far end at its point B.
    void Build(int32_t activeFlag);
    // The two vertices at A of every group become transparent black: the oldest end fades in.
    void MakeTail();
    // While active, the far end follows the trail's current head.
    void UpdateHead();
    void ReleaseBuffer();

    CTrailEffect* trail;
    void* buffer = nullptr;
    int32_t active = 0;
    int32_t depthTest = 0;
    Vec3 start;                                     // point A at the last Build
    SheetQuadVertex vertices[TRAIL_SEGMENT_VERTICES] = {};

private:
    void Upload();
    bool tail_ = false;
};

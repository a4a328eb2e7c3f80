/*
 * Turns a trail's two path points into fin vertices on the CPU and copies them to a device buffer.
 * Build computes the vertices from the owner's current points, MakeTail then clears colours in
 * that same array, and both end in an upload. An upload does nothing without a buffer or device,
 * so the CPU copy stays the master.
 */
#include "world/TrailSegment.h"

#include "world/BodyConditionEffectSet.h"
#include "world/EffectManager.h"
#include "world/TrailEffect.h"

#include <cmath>

namespace {
IEffectDevice* Device()
{
    return g_pEffectManager != nullptr ? g_pEffectManager->device : nullptr;
}

void Put(SheetQuadVertex* v, const Vec3& p, float u, float t)
{
    v->x = p.x;
    v->y = p.y;
    v->z = p.z;
    v->colour = TRAIL_VERTEX_COLOUR;
    v->u = u;
    v->v = t;
}
}  // namespace

void BuildTrailSegmentVertices(const Vec3& a, const Vec3& b, float r, const Vec3& base,
                               SheetQuadVertex out[TRAIL_SEGMENT_VERTICES])
{
    const float quarter = 1.5707964f;
    const Vec3 axis = b - a;
    // Groups go in pairs: g / 2 picks the angle, and the odd group repeats the even one's fin with
    // opposite winding, so it shows from both sides under culling. Eight quarter turns go round
    // twice: g = 9 gives 4 x 90 = 360 degrees, the fin of g = 1 again.
    for (int g = 0; g < 16; ++g) {
        // A segment of no length has no axis to turn about: its fins keep the base axis.
        const Vec3 d = Vec3TransformNormal(base, MatRotationAxisOrIdentity(axis, float(g / 2) * quarter));
        const Vec3 ad = a + d * r, bd = b + d * r;
        SheetQuadVertex* v = out + g * 4;
        if (g % 2 == 0) {
            Put(v + 0, a, 0, 1);
            Put(v + 1, b, 1, 1);
            Put(v + 2, ad, 0, 0);
            Put(v + 3, bd, 1, 0);
        } else {
            Put(v + 0, a, 0, 1);
            Put(v + 1, ad, 0, 0);
            Put(v + 2, b, 1, 1);
            Put(v + 3, bd, 1, 0);
        }
    }
}

CTrailSegment::CTrailSegment(CTrailEffect* owner) : trail(owner)
{
    kindTag = 3;
    depthTest = owner != nullptr ? owner->definition.depthTest : 0;
}

CTrailSegment::~CTrailSegment()
{
    ReleaseBuffer();
}

bool CTrailSegment::CreateBuffer()
{
    IEffectDevice* device = Device();
    if (device == nullptr)
        return false;
    buffer = device->CreateVertexBuffer(vertices, TRAIL_SEGMENT_BYTES);
    return buffer != nullptr;
}

void CTrailSegment::Build(int32_t activeFlag)
{
    active = activeFlag;
    start = trail->pointA;
    tail_ = false;
    Vec3 base(1.0f, 0.0f, 0.0f);
    if (trail->record != nullptr && trail->record->condition != nullptr) {
        const Mat4& m = trail->record->condition->matrix;
        base = Vec3Normalize(Vec3(m.m[0][0], m.m[0][1], m.m[0][2]), base);
    }
    BuildTrailSegmentVertices(start, trail->pointB, trail->definition.halfWidth, base, vertices);
    Upload();
}

void CTrailSegment::MakeTail()
{
    tail_ = true;
    for (int g = 0; g < 16; ++g) {
        SheetQuadVertex* v = vertices + g * 4;
        v[0].colour = 0;
        // The outer vertex at A sits at index 2 in even groups and 1 in odd ones, as the builder
        // orders them.
        v[g % 2 == 0 ? 2 : 1].colour = 0;
    }
    Upload();
}

void CTrailSegment::UpdateHead()
{
    if (!active)
        return;
    // Build clears the tail flag and rewrites all colours, so the flag is saved first and the fade
    // applied again.
    const bool tail = tail_;
    Build(1);
    if (tail)
        MakeTail();
}

void CTrailSegment::ReleaseBuffer()
{
    if (buffer != nullptr) {
        if (IEffectDevice* device = Device())
            device->ReleaseVertexBuffer(buffer);
        buffer = nullptr;
    }
}

void CTrailSegment::Upload()
{
    if (buffer != nullptr)
        if (IEffectDevice* device = Device())
            device->FillVertexBuffer(buffer, vertices, TRAIL_SEGMENT_BYTES);
}

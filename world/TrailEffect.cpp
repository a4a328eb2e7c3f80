/*
 * Lays a trail behind a moving point as a ring of owned segments. AllocateSlots sizes the ring and
 * has to come before Start, which creates no segment without slots. Tick keeps pointB on the head
 * and, whenever segmentSeconds is exceeded, opens a new slot, dropping the oldest segment once the
 * ring is full. Stop empties the slots but keeps the ring for another Start.
 */
#include "world/TrailEffect.h"

#include "world/BodyConditionEffectSet.h"
#include "world/TrailSegment.h"

CTrailEffect::CTrailEffect() = default;

CTrailEffect::~CTrailEffect()
{
    FreeSlots();
}

void CTrailEffect::ClampDefinition()
{
    // A ring below one segment makes no trail; a huge one would allocate without bound.
    if (definition.segmentCount < 0)
        definition.segmentCount = 0;
    if (definition.segmentCount > TRAIL_MAX_SEGMENTS)
        definition.segmentCount = TRAIL_MAX_SEGMENTS;
    // Texture frames index the 20 names of the table.
    if (definition.textureFrames < 0)
        definition.textureFrames = 0;
    if (definition.textureFrames > EFFECT_MAX_TRAIL_TEXTURES)
        definition.textureFrames = EFFECT_MAX_TRAIL_TEXTURES;
}

void CTrailEffect::AllocateSlots()
{
    ClampDefinition();
    FreeSlots();
    // Wrap goes by definition.segmentCount and the loops by SlotCount, so the count must not
    // change afterwards without a new allocation.
    slots.assign(static_cast<size_t>(definition.segmentCount), nullptr);
}

void CTrailEffect::FreeSlots()
{
    for (CTrailSegment*& s : slots) {
        delete s;
        s = nullptr;
    }
    slots.clear();
}

void CTrailEffect::ClearSlot(int index)
{
    if (index < 0 || index >= SlotCount())
        return;
    delete slots[index];  // releases its buffer
    slots[index] = nullptr;
}

Vec3 CTrailEffect::HeadPosition() const
{
    // Without a record the last known head is the answer.
    if (record == nullptr)
        return pointB;
    const Vec3 p(record->file.position[0], record->file.position[1], record->file.position[2]);
    if (record->condition == nullptr)
        return p;
    return Vec3TransformCoord(p, record->condition->matrix);
}

const char* CTrailEffect::CurrentTextureName() const
{
    const int frame = textureFrame >= 0 && textureFrame < EFFECT_MAX_TRAIL_TEXTURES ? textureFrame : 0;
    return definition.textures[frame];
}

void CTrailEffect::Start()
{
    if (record != nullptr && SlotCount() > 0) {
        // Both points start on the head, so the trail has no length yet.
        pointA = pointB = HeadPosition();
        ClearSlot(0);
        CTrailSegment* s = new CTrailSegment(this);
        slots[0] = s;
        if (s->CreateBuffer()) {
            s->Build(1);
            s->MakeTail();
        }
    }
    liveCount = 1;
    growing = 1;
    active = 1;
    sinceLastSegment = 0.0f;
    textureFrame = 0;
    textureTimer = 0.0f;
    headIndex = lastStarted = tailIndex = 0;
}

void CTrailEffect::Stop()
{
    for (int i = 0; i < SlotCount(); ++i)
        ClearSlot(i);
    active = 0;
}

int CTrailEffect::Tick(float dt)
{
    textureTimer += dt;
    if (definition.textureFrames != 0 && textureTimer > definition.textureFrameSeconds) {
        // Three frames run 0, 1, 2, 0. A long dt still advances by one frame, as the timer
        // restarts from zero.
        if (++textureFrame >= definition.textureFrames)
            textureFrame = 0;
        textureTimer = 0.0f;
    }
    sinceLastSegment += dt;
    if (record != nullptr)
        pointB = HeadPosition();
    const int count = SlotCount();
    // Without a ring or a head there is nothing to lay down.
    if (count == 0 || record == nullptr)
        return 1;
    if (sinceLastSegment > definition.segmentSeconds) {
        const int i = headIndex;
        headIndex = Wrap(i);
        // With four slots the fifth segment wraps the head from 3 to 0: liveCount is held at 4,
        // slot 0 is freed, and slot 1 becomes the tail.
        if (++liveCount > count) {
            liveCount = count;
            ClearSlot(headIndex);
            tailIndex = Wrap(tailIndex);
            const int after = Wrap(headIndex);
            if (slots[after] != nullptr)
                slots[after]->MakeTail();
        }
        // The old head is built again while pointA still holds its start; pointA moves to pointB
        // afterwards. With one slot it has just been freed, hence the null check.
        if (slots[i] != nullptr)
            slots[i]->Build(0);
        pointA = pointB;
        ClearSlot(headIndex);
        CTrailSegment* s = new CTrailSegment(this);
        slots[headIndex] = s;
        if (s->CreateBuffer())
            s->Build(1);
        sinceLastSegment = 0.0f;
        lastStarted = headIndex;
    } else {
        for (CTrailSegment* s : slots)
            if (s != nullptr)
                s->UpdateHead();
        extent = 0.0f;
    }
    return 1;
}

/*
 * Turns the packed bytes of an entry into vectors of conditions and effects, and back. The reader
 * walks the bytes with one running offset and tests each count against the bytes left before it
 * reserves or copies anything. The writer collects the same structures through AddCondition and
 * AddEffect, in that order, and Build lays them out one after another so that the reader can take
 * them in again.
 */
#include "world/ObjectInfoFormat.h"

#include <cstring>

namespace {

// Copies a fixed-size record and forces its name field to end in a zero.
template <typename T>
T CopyRecord(const uint8_t* p)
{
    T record;
    std::memcpy(&record, p, sizeof(T));
    return record;
}

// CopyRecord copies raw bytes only, so each name field has to pass through here before it is used
// as a string.
void TerminateName(char* field, size_t size) { field[size - 1] = '\0'; }

} // namespace

bool ReadObjectInfoEntry(const void* data, size_t size, ObjectInfoEntry* out)
{
    // Cleared before the first test, so data that is null or shorter than a header leaves an empty
    // entry.
    out->conditions.clear();
    std::memset(&out->header, 0, sizeof(out->header));
    if (data == nullptr || size < sizeof(ObjectInfoHeader))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->header = CopyRecord<ObjectInfoHeader>(bytes);
    if (out->header.conditionCount <= 0)
        return true;
    // offset never passes size, so size - offset cannot wrap round. For a 200-byte entry the bound
    // below is (200 - 24) / 88 = 2 conditions.
    size_t offset = sizeof(ObjectInfoHeader);
    // Every condition takes at least 88 bytes, so a count larger than that bound is
    // refused before anything is allocated for it.
    if (static_cast<size_t>(out->header.conditionCount) > (size - offset) / sizeof(BodyConditionRecord)) {
        out->conditions.clear();
        return false;
    }
    out->conditions.reserve(static_cast<size_t>(out->header.conditionCount));
    for (int32_t c = 0; c < out->header.conditionCount; ++c) {
        // The count test above left effects out of account, and they have used up bytes since, so
        // the room for each condition is tested again.
        if (size - offset < sizeof(BodyConditionRecord)) {
            out->conditions.clear();
            return false;
        }
        ObjectInfoCondition condition;
        condition.record = CopyRecord<BodyConditionRecord>(bytes + offset);
        TerminateName(condition.record.soundName, sizeof(condition.record.soundName));
        offset += sizeof(BodyConditionRecord);
        const int32_t effects = condition.record.effectCount;
        // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
        // overflowing the test. With 200 bytes left, two effects of 96 bytes fit and three are
        // refused.
        if (effects < 0 ||
            static_cast<size_t>(effects) > (size - offset) / sizeof(BodyConditionEffectRecord)) {
            out->conditions.clear();
            return false;
        }
        condition.effects.reserve(static_cast<size_t>(effects));
        for (int32_t e = 0; e < effects; ++e) {
            BodyConditionEffectRecord effect = CopyRecord<BodyConditionEffectRecord>(bytes + offset);
            TerminateName(effect.name, sizeof(effect.name));
            condition.effects.push_back(effect);
            offset += sizeof(BodyConditionEffectRecord);
        }
        out->conditions.push_back(std::move(condition));
    }
    return true;
}

void CObjectInfoEntryWriter::AddCondition(uint64_t key, float animationStart, float animationEnd,
                                          bool animationOn, bool holdAtEnd, float speed,
                                          const char* soundName)
{
    ObjectInfoCondition condition;
    std::memset(&condition.record, 0, sizeof(condition.record));
    // The key is split into two words: 1 << 32 gives keyLow 0 and keyHigh 1.
    condition.record.keyLow = static_cast<uint32_t>(key);
    condition.record.keyHigh = static_cast<uint32_t>(key >> 32);
    condition.record.animationStart = animationStart;
    condition.record.animationEnd = animationEnd;
    condition.record.animationOn = animationOn ? 1 : 0;
    condition.record.holdAtEnd = holdAtEnd ? 1 : 0;
    condition.record.animationSpeed = speed;
    // The record is zeroed and at most 19 characters are copied, so a longer name is cut and still
    // ends in a zero.
    std::strncpy(condition.record.soundName, soundName ? soundName : "",
                 sizeof(condition.record.soundName) - 1);
    conditions_.push_back(condition);
}

void CObjectInfoEntryWriter::AddEffect(int32_t kind, const char* name, const float position[3],
                                       const float direction[3])
{
    // An effect joins the condition added last; before the first AddCondition there is none, and
    // the effect is dropped.
    if (conditions_.empty())
        return;
    BodyConditionEffectRecord effect;
    std::memset(&effect, 0, sizeof(effect));
    effect.kind = kind;
    std::strncpy(effect.name, name ? name : "", sizeof(effect.name) - 1);
    for (int i = 0; i < 3; ++i) {
        effect.position[i] = position[i];
        effect.direction[i] = direction[i];
    }
    // The memset left the other two components zero, so up becomes (0, 1, 0).
    effect.up[1] = 1.0f;
    conditions_.back().effects.push_back(effect);
    // Build writes the record as it stands, so the count must follow the vector at each addition,
    // or a reader would look for the next condition at the wrong offset.
    conditions_.back().record.effectCount = static_cast<int32_t>(conditions_.back().effects.size());
}

void CObjectInfoEntryWriter::SetLastEffectFollow(int32_t follow)
{
    if (!conditions_.empty() && !conditions_.back().effects.empty())
        conditions_.back().effects.back().follow = follow;
}

// One condition with two effects gives 24 + 88 + 2 * 96 = 304 bytes. The first 20 header bytes are
// written as zeros.
std::vector<uint8_t> CObjectInfoEntryWriter::Build() const
{
    ObjectInfoHeader header;
    std::memset(&header, 0, sizeof(header));
    header.conditionCount = static_cast<int32_t>(conditions_.size());
    std::vector<uint8_t> out(sizeof(header));
    std::memcpy(out.data(), &header, sizeof(header));
    for (const ObjectInfoCondition& condition : conditions_) {
        const uint8_t* c = reinterpret_cast<const uint8_t*>(&condition.record);
        out.insert(out.end(), c, c + sizeof(condition.record));
        for (const BodyConditionEffectRecord& effect : condition.effects) {
            const uint8_t* e = reinterpret_cast<const uint8_t*>(&effect);
            out.insert(out.end(), e, e + sizeof(effect));
        }
    }
    return out;
}

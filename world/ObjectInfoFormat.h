#pragma once
// The entries of the object-info archive: one body-condition effect list per model,
// shot or effect. Portable: no Windows header, so the reader runs natively under the
// sanitizers and the fuzzer.
//
// An entry is a 24-byte header whose last word counts the conditions, then each
// condition record (88 bytes) directly followed by its effect records (96 bytes each).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct ObjectInfoHeader {
    uint8_t unread[20];
    int32_t conditionCount;  // 0 or less: no conditions
};

struct BodyConditionRecord {
    uint32_t keyLow;          // the condition's bit, low word
    uint32_t keyHigh;         // high word
    uint8_t unread[36];
    int32_t effectCount;
    float animationStart;
    float animationEnd;
    int32_t animationOn;      // nonzero: the owner's model follows the time range
    int32_t holdAtEnd;        // nonzero keeps the time at the end, zero wraps to the start
    float animationSpeed;     // time units per second
    char soundName[20];       // zero-terminated eight-digit sound name; empty = none
};

struct BodyConditionEffectRecord {
    int32_t kind;             // 0 mesh, 1 sprite, 2 particles, 3 trail
    char name[20];            // e.g. "00000000.eff"; the first 8 characters pick the definition
    float position[3];
    float direction[3];
    float up[3];
    float startDelay;
    int32_t billboard;
    float angle;
    float spinStep;
    float spinInterval;
    float randomRange[2];
    int32_t follow;
    int32_t axisMode;
};
#pragma pack(pop)

static_assert(sizeof(ObjectInfoHeader) == 24, "ObjectInfoHeader");
static_assert(offsetof(ObjectInfoHeader, conditionCount) == 20, "conditionCount");
static_assert(sizeof(BodyConditionRecord) == 88, "BodyConditionRecord");
static_assert(offsetof(BodyConditionRecord, effectCount) == 44, "effectCount");
static_assert(offsetof(BodyConditionRecord, animationStart) == 48, "animationStart");
static_assert(offsetof(BodyConditionRecord, animationSpeed) == 64, "animationSpeed");
static_assert(offsetof(BodyConditionRecord, soundName) == 68, "soundName");
static_assert(sizeof(BodyConditionEffectRecord) == 96, "BodyConditionEffectRecord");
static_assert(offsetof(BodyConditionEffectRecord, position) == 24, "position");
static_assert(offsetof(BodyConditionEffectRecord, startDelay) == 60, "startDelay");
static_assert(offsetof(BodyConditionEffectRecord, randomRange) == 80, "randomRange");
static_assert(offsetof(BodyConditionEffectRecord, axisMode) == 92, "axisMode");

// One condition of a checked entry, with its effects, copied out of the entry's bytes.
// The names are cut to their fields and always end in a zero.
struct ObjectInfoCondition {
    BodyConditionRecord record;
    std::vector<BodyConditionEffectRecord> effects;
};

struct ObjectInfoEntry {
    ObjectInfoHeader header;
    std::vector<ObjectInfoCondition> conditions;
};

// Checks and copies one entry. False (and `out` emptied) when the header, a condition or
// an effect count does not fit the entry's length or a count is negative: a bad entry
// loads nothing rather than part of itself. A conditionCount of 0 or less is a valid
// entry without conditions.
bool ReadObjectInfoEntry(const void* data, size_t size, ObjectInfoEntry* out);

// Builds entry bytes in the same layout (the data builder and tests write fixtures with it).
class CObjectInfoEntryWriter {
public:
    // Starts a condition; its effects follow through AddEffect. Keys are 64-bit masks.
    void AddCondition(uint64_t key, float animationStart = 0.0f, float animationEnd = 0.0f,
                      bool animationOn = false, bool holdAtEnd = false, float speed = 1.0f,
                      const char* soundName = "");
    void AddEffect(int32_t kind, const char* name, const float position[3],
                   const float direction[3]);
    // Sets the follow word of the effect added last (particles that move with their carrier).
    void SetLastEffectFollow(int32_t follow);
    std::vector<uint8_t> Build() const;

private:
    std::vector<ObjectInfoCondition> conditions_;
};

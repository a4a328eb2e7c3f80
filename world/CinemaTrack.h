#pragma once
// Cinema key-frame tracks: a point flown along a path of keys authored in local
// coordinates, placed in the world at a start pose, steered from key to key with a speed
// blended between them. Monsters fly their skill paths on it; shots fly it and home on a
// moving target point (TickTowards, TickHoming), or home with no keys at all.
//
// Portable (no Windows header): entries of the cinema archive are decoded here, so the
// decoding runs natively under the sanitizers and the fuzzer.
//
// Frame time: every step uses the public member `dt` (seconds). The owner sets it before
// each Tick, TickTowards or TickHoming (a monster from the application's frame time, a
// shot from its own); it starts at 0, which makes a step steer and move nothing.
//
// A step never leaves a non-finite current key: a step whose result would not be finite
// (keys with huge or broken numbers) is dropped and the track ends (it counts as past
// its last key) with the last finite key.
#include "units/VectorMath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
// One key of a track, and the moving point's current state: 14 little-endian words, the
// same in the archive, in memory and as the current key.
struct CinemaKey {
    Vec3 position;
    Vec3 heading;      // the direction of travel; in archive keys a point carried like the others
    Vec3 up;
    Vec3 extra;        // a further vector carried along and blended like `up` (not normalised)
    float speed = 0.0f;       // world units per second when passing this key
    float turnFactor = 0.0f;  // the steering strength of the segment that starts at this key
};
#pragma pack(pop)
static_assert(sizeof(CinemaKey) == 56, "a cinema key is 14 words");

// Bytes of an archive entry before its keys: the key count, the look mode and 120 bytes
// kept but not read.
constexpr size_t kCinemaHeaderSize = 128;

class CCinemaTrack {
public:
    CCinemaTrack();
    virtual ~CCinemaTrack();
    CCinemaTrack(const CCinemaTrack&) = delete;
    CCinemaTrack& operator=(const CCinemaTrack&) = delete;

    // Takes an archive entry: the 128-byte header, then its keys. False (nothing taken)
    // when the entry is shorter than the header: such an entry counts as missing. Only
    // the keys the entry really holds are taken: min(count, (size - 128) / 56), none for
    // a negative count.
    bool Load(const uint8_t* data, size_t size);
    // Appends one key as it is.
    void AddKey(const CinemaKey& key);
    // A track with no archive entry: a homing flight at the end speed from the start pose.
    void SetHomingMode();
    // Places the track at the start key (which becomes the current key): every key's four
    // vectors are carried as points from the track's local frame into the world. With
    // keepHandedness 0 the keys are first mirrored across the plane of the first key (its
    // heading and up), which turns the track into its mirror image.
    void Start(const CinemaKey& startKey, int keepHandedness);
    // Start for a homing flight: the speed past the last key and the largest turn in
    // degrees per second.
    void StartHoming(const CinemaKey& startKey, int keepHandedness, int endSpeed, float turnRate);
    void GetCurrentKey(CinemaKey* out) const;

    // One step along the keys; 1 once the point has passed the last key (it then flies
    // straight on), else 0.
    int Tick();
    // One step that ends at a moving point instead of flying on; 1 on the first step and
    // while steering is on and keys remain. A point of (0, 0, 0) turns steering off for
    // good.
    int TickTowards(const Vec3& point);
    // As TickTowards, but past the last key the point is homed on at the end speed,
    // turning at most turnRate x dt degrees a step.
    int TickHoming(const Vec3& point);
    // The header's second word (2: a shot looks along its flight direction).
    int LookMode() const;

    // Seconds of the next step (see the file comment).
    float dt = 0.0f;

    // ---- State; read by tests and by the owners that follow the point ----
    std::vector<CinemaKey> keys;   // world coordinates after Start
    CinemaKey current;             // the moving point
    CinemaKey segmentStart;        // `current` when the running segment began
    CinemaKey target;              // the key approached (its heading holds scratch data)
    int32_t nextIndex = 0;         // the key approached; 0 before the first step
    int32_t newSegment = 1;        // 1: the next step begins a segment
    Vec3 steerVector;
    int32_t minSpeed = 0, maxSpeed = 0;
    float segmentLength = 0.0f;
    int32_t steering = 1;          // 0 once a target-following step was given (0, 0, 0)
    uint8_t header[kCinemaHeaderSize] = {};
    int32_t endSpeed = 0;
    float turnRate = 0.0f;         // degrees per second
    int32_t homing = 0;
    // The pose the track was placed at by its last Start, and that Start's handedness:
    // a fresh track loaded from the same entry and started from them flies the same run
    // (tests replay a missile's flight this way).
    CinemaKey placedKey;
    int32_t placedHandedness = 1;

private:
    enum StepKind { kPlain, kTowards, kHoming };
    int Step(StepKind kind, const Vec3& point);
    // The step's work on `next`; its result value.
    int StepKeys(StepKind kind, const Vec3& point, CinemaKey& next);
    void BeginSegment(const CinemaKey& from);
    void Arrive(CinemaKey& next);
    void TurnTowards(CinemaKey& next, const Vec3& point) const;
    int KeyCount() const { return static_cast<int>(keys.size()); }
};

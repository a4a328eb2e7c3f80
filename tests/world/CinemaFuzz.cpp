// libFuzzer target of the cinema tracks: the bytes after a 24-byte control block are a
// cinema archive entry, decoded by CCinemaTrack::Load; the control block gives the start
// pose, the speeds, the frame time and the seed of the target points; then Tick,
// TickTowards and TickHoming run in a mixed order on random points (some (0, 0, 0), some
// on the moving point itself, some far away). Traps when the current key stops being
// finite: a step that would leave the numbers must end the track instead.
#include "tests/world/CinemaKeyChecks.h"
#include "world/CinemaTrack.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const size_t kControl = 24;

int16_t Word(const uint8_t* c, int at)
{
    int16_t v;
    std::memcpy(&v, c + at, 2);
    return v;
}

// A small generator for the target points, seeded from the control block.
struct Points {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    Vec3 Point(const CinemaKey& current)
    {
        switch (Next() % 8) {
        case 0:
            return Vec3();   // switches steering off
        case 1:
            return current.position;   // on the point itself: no direction
        case 2:
            return current.position - current.heading * 500.0f;   // straight behind
        case 3: {
            const float big = 1.0e30f;
            return Vec3((Next() & 1) ? big : -big, 0.0f, (Next() & 1) ? big : -big);
        }
        default: {
            const auto c = [this]() { return (static_cast<float>(Next() % 20001) - 10000.0f) * 0.5f; };
            return Vec3(c(), c(), c());
        }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kControl)
        return 0;
    const uint8_t* c = data;
    CCinemaTrack track;
    track.Load(data + kControl, size - kControl);
    if (c[0] & 1)
        track.SetHomingMode();
    CinemaKey start;
    start.position = Vec3(Word(c, 2), Word(c, 4), Word(c, 6));
    start.heading = Vec3(static_cast<int8_t>(c[8]), static_cast<int8_t>(c[9]), static_cast<int8_t>(c[10]));
    start.up = Vec3(static_cast<int8_t>(c[11]), static_cast<int8_t>(c[12]), static_cast<int8_t>(c[13]));
    start.speed = static_cast<float>(Word(c, 14));
    start.turnFactor = static_cast<float>(static_cast<int8_t>(c[16])) * 0.25f;
    const int endSpeed = Word(c, 17) * ((c[0] & 4) ? 60000 : 1);   // up to about 2e9, still an int
    const float turnRate = static_cast<float>(Word(c, 19)) * ((c[0] & 8) ? 1.0e20f : 1.0f);
    track.StartHoming(start, (c[0] >> 1) & 1, endSpeed, turnRate);
    if (!CinemaKeyFinite(track.current))
        std::abort();
    Points points{static_cast<uint32_t>(c[21] | (c[22] << 8))};
    const int steps = 50 + c[23];
    for (int i = 0; i < steps; ++i) {
        track.dt = static_cast<float>(points.Next() % 200) * 0.001f;
        switch ((c[1] >> (2 * (i % 4))) & 3) {
        case 0:
            track.Tick();
            break;
        case 1:
            track.TickTowards(points.Point(track.current));
            break;
        default:
            track.TickHoming(points.Point(track.current));
            break;
        }
        CinemaKey k;
        track.GetCurrentKey(&k);
        if (!CinemaKeyFinite(k))
            std::abort();
    }
    (void)track.LookMode();
    return 0;
}

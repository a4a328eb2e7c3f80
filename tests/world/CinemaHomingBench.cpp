// Benchmark of the homing flight: 100,000 TickHoming steps along a weaving track of 400
// keys (homing on a moving point past its end), against 100,000 straight moves of a point
// over the same keys (the baseline, measured in the same run). Compare the two times as a
// ratio; build without sanitizers (the bench preset) for meaningful numbers.
#include "world/CinemaTrack.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const int kSteps = 100000;
const int kKeys = 400;
const float kDt = 1.0f / 60.0f;

std::vector<CinemaKey> WeavingKeys()
{
    std::vector<CinemaKey> keys;
    for (int i = 0; i < kKeys; ++i) {
        CinemaKey k;
        const float z = 60.0f * i;
        k.position = Vec3(80.0f * std::sin(z / 300.0f), 10.0f * std::cos(z / 200.0f), z);
        k.heading = k.position + Vec3(0, 0, 1);
        k.up = Vec3(0, 1, 0);
        k.extra = k.position + Vec3(0, 0, 60);
        k.speed = 400.0f;
        k.turnFactor = 3.0f;
        keys.push_back(k);
    }
    return keys;
}

CinemaKey StartKey()
{
    CinemaKey start;
    start.position = Vec3(1500, 300, 900);
    start.heading = Vec3(0.6f, 0, 0.8f);
    start.up = Vec3(0, 1, 0);
    start.speed = 100.0f;
    start.turnFactor = 1.0f;
    return start;
}

std::unique_ptr<CCinemaTrack> NewTrack(const std::vector<CinemaKey>& keys)
{
    std::unique_ptr<CCinemaTrack> track(new CCinemaTrack);
    for (const CinemaKey& k : keys)
        track->AddKey(k);
    track->StartHoming(StartKey(), 1, 600, 120.0f);
    track->dt = kDt;
    return track;
}

void HomingSteps(benchmark::State& state)
{
    const std::vector<CinemaKey> keys = WeavingKeys();
    int passed = 0;
    for (auto _ : state) {
        std::unique_ptr<CCinemaTrack> track = NewTrack(keys);
        for (int i = 0; i < kSteps; ++i) {
            // The target point circles ahead of the track's far end.
            const float a = i * 0.001f;
            track->TickHoming(Vec3(2000.0f * std::cos(a), 500.0f, 30000.0f + 2000.0f * std::sin(a)));
        }
        benchmark::DoNotOptimize(track->current);
        passed = track->nextIndex;
    }
    state.counters["keys passed"] = passed;
}
BENCHMARK(HomingSteps)->Unit(benchmark::kMillisecond);

// Baseline: a point moved straight along each key's heading in turn, as many times.
void StraightMoves(benchmark::State& state)
{
    const std::vector<CinemaKey> keys = WeavingKeys();
    for (auto _ : state) {
        CinemaKey point = StartKey();
        for (int i = 0; i < kSteps; ++i) {
            const CinemaKey& k = keys[(i / 10) % kKeys];
            point.heading = Vec3Normalize(k.heading - k.position, point.heading);
            point.position = point.position + point.heading * (k.speed * kDt);
        }
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(StraightMoves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// What the frame benchmark's scenarios share: the screen size, the CPU and wall clocks,
// the timed loop over frames, the printed figures and ratios, and the game-info cache of
// the bench's own.
#include "core/services/WindowsHeaders.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace framebench {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;

inline double FileTimeSeconds(const FILETIME& t) {
    ULARGE_INTEGER value;
    value.LowPart = t.dwLowDateTime;
    value.HighPart = t.dwHighDateTime;
    return double(value.QuadPart) * 1e-7;
}

// Every thread of the process: ours, and whatever the Direct3D layer runs (under Wine that
// is also the software rasteriser, which on a real card would not be the game's CPU).
inline double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

// The calling thread alone: the client's frame step, scene walk and Direct3D calls, plus
// whatever the Direct3D layer does on this thread inside those calls.
inline double ThreadCpuSeconds() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

inline double WallSeconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

inline void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Per frame: `cpu` is the whole process, `thread` the thread running the frames (the
// client's render/main thread), `wall` the elapsed time.
struct Measure {
    double cpu = 0.0;
    double thread = 0.0;
    double wall = 0.0;
};

template <typename Frame>
Measure Run(int frames, Frame frame) {
    for (int i = 0; i < 20; ++i) frame();   // warm up
    const double cpu0 = ProcessCpuSeconds();
    const double thread0 = ThreadCpuSeconds();
    const double wall0 = WallSeconds();
    for (int i = 0; i < frames; ++i) {
        PumpMessages();
        frame();
    }
    const double wall1 = WallSeconds();
    const double thread1 = ThreadCpuSeconds();
    const double cpu1 = ProcessCpuSeconds();
    return Measure{(cpu1 - cpu0) / frames, (thread1 - thread0) / frames, (wall1 - wall0) / frames};
}

// The same without the window's message pump in the timed loop: for calls of the frame
// step that read no window message, whose figures the pump's own cost would swamp.
template <typename Frame>
Measure RunWithoutPump(int frames, Frame frame) {
    for (int i = 0; i < 20; ++i) frame();
    PumpMessages();
    const double cpu0 = ProcessCpuSeconds();
    const double thread0 = ThreadCpuSeconds();
    const double wall0 = WallSeconds();
    for (int i = 0; i < frames; ++i) frame();
    const double wall1 = WallSeconds();
    const double thread1 = ThreadCpuSeconds();
    const double cpu1 = ProcessCpuSeconds();
    PumpMessages();
    return Measure{(cpu1 - cpu0) / frames, (thread1 - thread0) / frames, (wall1 - wall0) / frames};
}

// Two phases measured in alternating blocks of frames, so that a change in the machine's
// load during the run weighs on both alike and their ratio stays steady: `frames` frames
// of each in all. `enter` is called with true before a block of the second phase and with
// false before one of the first, for a scenario that switches something on and off.
template <typename Frame, typename Enter>
void RunAlternating(int frames, Frame frame, Enter enter, Measure* first, Measure* second) {
    constexpr int kBlock = 100;
    enter(false);
    for (int i = 0; i < 20; ++i) frame(false);
    enter(true);
    for (int i = 0; i < 20; ++i) frame(true);
    Measure sum[2];
    int counted[2] = {0, 0};
    while (counted[0] < frames || counted[1] < frames) {
        for (int phase = 0; phase < 2; ++phase) {
            const int block = std::min(kBlock, frames - counted[phase]);
            if (block <= 0)
                continue;
            enter(phase == 1);
            PumpMessages();
            const double cpu0 = ProcessCpuSeconds();
            const double thread0 = ThreadCpuSeconds();
            const double wall0 = WallSeconds();
            for (int i = 0; i < block; ++i) {
                PumpMessages();
                frame(phase == 1);
            }
            sum[phase].wall += WallSeconds() - wall0;
            sum[phase].thread += ThreadCpuSeconds() - thread0;
            sum[phase].cpu += ProcessCpuSeconds() - cpu0;
            counted[phase] += block;
        }
    }
    for (int phase = 0; phase < 2; ++phase) {
        Measure& out = phase == 0 ? *first : *second;
        const double n = counted[phase] > 0 ? counted[phase] : 1;
        out = Measure{sum[phase].cpu / n, sum[phase].thread / n, sum[phase].wall / n};
    }
}

inline double Ratio(double value, double base) { return base > 0 ? value / base : 0.0; }

// One phase's figures: process CPU, client-thread CPU and wall time per frame.
inline void PrintMeasure(const char* what, const Measure& m) {
    std::printf("%s: %.1f us process CPU/frame, %.1f us client-thread CPU/frame, %.1f us wall/frame\n", what,
                m.cpu * 1e6, m.thread * 1e6, m.wall * 1e6);
}

// Both CPU ratios of a phase against its baseline, labelled, then the wall ratio.
inline void PrintRatio(const char* what, const Measure& value, const Measure& base, const char* bound) {
    std::printf("ratio %s: process CPU %.2f%s, client-thread CPU %.2f%s, wall %.2f\n", what,
                Ratio(value.cpu, base.cpu), bound, Ratio(value.thread, base.thread), bound,
                Ratio(value.wall, base.wall));
}

inline void PrintFloor(int frames, const Measure& floor) {
    std::printf("frames: %d (%ux%u)\n", frames, kWidth, kHeight);
    PrintMeasure("empty present (floor)", floor);
}

// A game-info cache of the bench's own (no application cache): no lock needed, requests
// go nowhere.

}  // namespace framebench

#pragma once
// The system menu's rules without its window: the hit areas of its pages (all strict, a
// point on an edge is outside), the option steps, the low-detail switch, the brightness
// ramp and the log-off / exit countdown on the millisecond timer. Portable.
#include "interface/GameOptions.h"

#include <cstddef>
#include <cstdint>

// W is the screen width, T the top of the main interface's panel area (the integer part
// of the screen height x 0.5833333).
struct SystemMenuLayout {
    int W = 800;
    int T = 349;

    static SystemMenuLayout ForScreen(int width, int height);

    // The window's whole area.
    bool InWindow(int x, int y) const;
    // The tab under the point: 0 "logout", 1 "option", 2 "mode", -1 none.
    int TabAt(int x, int y) const;

    // "logout" page: both buttons share one x range.
    bool InLogoutButtonColumn(int x) const;
    bool OnLogOffButton(int x, int y) const;
    bool OnExitButton(int x, int y) const;

    // "option" page: the row (1-7) whose list toggle is under the point, 8 for the
    // low-detail check box, -1 none.
    int OptionRowAt(int x, int y) const;
    // The entry (0-9) of row `row`'s open list under the point, -1 outside the list.
    int OptionListEntryAt(int row, int x, int y) const;

    // "mode" page: the row (0-8) under the point, -1 none.
    int ModeRowAt(int x, int y) const;
    // The entry of the camera list (row 0) or the volume list (row 1), -1 outside.
    int ModeListEntryAt(int row, int x, int y) const;
    // The gear notice's area (row 2).
    bool OnGearRow(int x, int y) const;
};

// Effect volume (option word 10) of the volume list's entry k (0-9), in hundredths of a
// decibel; the step shown for a stored volume (-1 for a value no step gives).
int32_t EffectVolumeOfStep(int step);
int EffectStepOfVolume(int32_t volume);

// Brightness (option word 0) to the gamma ramp step: 256 for 0 and above, 216, 192, 176
// for -1, -2, -3, 168 for -4 and below.
uint16_t GammaRampStep(int32_t brightness);
// Entry i of the red, green and blue curves (768 words: red, then green, then blue) set
// to i x step, in 16 bits.
void FillGammaRamp(uint16_t step, uint16_t ramp[768]);

// The low-detail switch (word 6). On: the whole record goes into `saved` first, then word
// 6 is 1 and words 1, 2, 4, 5, 7, 8 are 0. Off: `saved` comes back and word 6 is 0.
void ToggleLowDetail(GameOptions& options, GameOptions& saved);

// The log-off and exit countdown. Times are the millisecond timer's values; elapsed time
// is their unsigned 32-bit difference, so the timer's wrap after 49.7 days is harmless.
struct LeaveCountdown {
    static constexpr uint32_t kLengthMs = 5000;
    int active = 0;
    int isLogOff = 0;       // 1 log off, 0 game exit
    uint32_t startMs = 0;
    uint32_t shownMs = 0;   // milliseconds already announced
    int expireNow = 0;      // the next step ends the countdown (a forced log-off)

    enum Step { kNothing = 0, kCounted = 1, kExpired = 2 };
    // One frame at `nowMs`. kCounted writes the box text for the new second into `text`
    // (bounded, terminated); kExpired leaves the countdown idle.
    Step Advance(uint32_t nowMs, char* text, size_t textSize);
    void Stop();
};

// The box texts: the first one of StartLeaveCountdown and the counting ones (seconds
// left, with the box's colour escapes). Both are bounded and terminated; the length
// written is returned.
const char* LeaveStartText(int isLogOff);
size_t FormatLeaveCountText(int seconds, int isLogOff, char* text, size_t textSize);
